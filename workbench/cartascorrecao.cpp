/*
 * Keeps the correction letters of one document in a dataset and takes each from a blank row to a
 * registered event. AbreCartas has to run first: it sets the document number the other steps read
 * from codvenda_ and leaves the last letter current. NovaCarta adds a numbered row and leaves it
 * in edit; once the text is checked and posted, Transmite sends the current row for the note
 * loaded in the component. Both reopen the dataset after changing a row, so field values read
 * before the call must be read again.
 */
#include "workbench/cartascorrecao.h"

#include <QDir>
#include <QFile>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/util/ovtexto.h"
#include "platform/data/transacao.h"
#include "workbench/envioevento.h"
#include "workbench/eventospendentes.h"
#include "workbench/rotinasbancada.h"

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;

// dados and nfe are held as references and must outlive this object. Agora can be replaced, which
// fixes the moment used by the deadline check and the transmission.
TCartasCorrecao::TCartasCorrecao(TRQDados& dados, TOvNFe& nfe, int codloja)
    : Agora([] { return QDateTime::currentDateTime(); }),
      dados_(dados),
      nfe_(nfe),
      codloja_(codloja),
      cce_(std::make_unique<TLXQuery>(nullptr, dados.ZConnection1)) {
  // TBCCE only points at the query owned by cce_; callers use it but must not delete it.
  TBCCE = cce_.get();
  TBCCE->setObjectName(QStringLiteral("TBCCE"));
  TBCCE->SetSQL(QStringLiteral("select * from CARTACORRECAO where IDNOTA=:IDNOTA order by IDNOTA, ID"));
}

// Defined here because the header only forward-declares TLXQuery, and unique_ptr needs the
// complete type to delete it.
TCartasCorrecao::~TCartasCorrecao() = default;

void TCartasCorrecao::AbreCartas(int codvenda) {
  codvenda_ = codvenda;
  TBCCE->Close();
  TBCCE->ParamByName(QStringLiteral("IDNOTA")).SetAsInteger(codvenda);
  TBCCE->Open();
  // With the rows ordered by ID this is the letter with the highest ID, whose status PodeCriar
  // then examines.
  TBCCE->Last();
}

bool TCartasCorrecao::PodeTransmitir() const { return TBCCE->Active() && !TBCCE->IsEmpty(); }

bool TCartasCorrecao::PodeCriar() const {
  if (codvenda_ == 0) return false;
  if (!TBCCE->Active() || TBCCE->IsEmpty()) return true;
  return TBCCE->FieldByName(QStringLiteral("IDSTATUS")).AsInteger() != 0;
}

int TCartasCorrecao::ProximaSequenciaCarta() const {
  // Takes the highest number and not the row count, so a gap is not refilled: after letters 1 and
  // 3 comes 4. Without letters, coalesce makes it 1.
  return ValorConsulta(
             dados_,
             QStringLiteral("select coalesce(max(SEQUENCIA), 0) + 1 from CARTACORRECAO where IDNOTA = :n"),
             {codvenda_})
      .toInt();
}

int TCartasCorrecao::NovaCarta() {
  int sequencia = 0;
  // Another connection can insert between the draw and the insert below. A failed insert is
  // repeated only when the next number has moved past the one used; otherwise the cause is
  // something else and the error goes on to the caller. tentativa runs from 0 to 5, so there are
  // at most six tries.
  for (int tentativa = 0;; ++tentativa) {
    sequencia = ProximaSequenciaCarta();
    if (AntesDeInserir) AntesDeInserir(sequencia);
    const int id = dados_.GravaCampoMestre_2(QStringLiteral("gen_carta"), QStringLiteral("CARTACORRECAO"),
                                             QStringLiteral("id"));
    try {
      Executa(dados_,
              QStringLiteral(
                  "insert into CARTACORRECAO (ID, IDNOTA, SEQUENCIA, IDSTATUS) values (:i, :n, :s, 0)"),
              {id, codvenda_, sequencia});
    } catch (const std::exception&) {
      // Another workstation took the number: the next one is drawn.
      if (tentativa < 5 && ProximaSequenciaCarta() > sequencia) continue;
      throw;
    }
    AbreCartas(codvenda_);
    TBCCE->Locate(QStringLiteral("ID"), id);
    TBCCE->Edit();
    return sequencia;
  }
}

int TCartasCorrecao::HorasDecorridas(const QDateTime& de, const QDateTime& ate) {
  return int(qAbs(de.secsTo(ate)) / 3600);
}

QString TCartasCorrecao::TempoDecorrido(const QDateTime& de, const QDateTime& ate) {
  const qint64 s = qAbs(de.secsTo(ate));
  // Hours do not wrap at a day: 93784 seconds give 26:03:04.
  return QString::asprintf("%0.2d:%0.2d:%0.2d", int(s / 3600), int(s / 60 % 60), int(s % 60));
}

bool TCartasCorrecao::PrazoVencido(const QDateTime& emissao) const {
  // 719 hours and 59 minutes round down to 719 and still pass; the warning starts at 720 hours,
  // which is 30 days. An invalid date gives no warning.
  return emissao.isValid() && HorasDecorridas(emissao, Agora()) > 719;
}

void TCartasCorrecao::ConfereTexto(const QString& texto) {
  const int n = int(TrocaAcentos(texto).size());
  if (n <= 14 || n > 500)
    throw ERecusa(
        QStringLiteral("O número de caracteres da CCe está errado, favor digitar novamente entre 15 a "
                       "500 caracteres. "),
        QStringLiteral("edMemoCCe"));
}

TCartasCorrecao::TResultado TCartasCorrecao::Transmite(int lote, const QString& pastaCCe) {
  TResultado r;
  const int idcarta = TBCCE->FieldByName(QStringLiteral("ID")).AsInteger();
  const int sequencia = TBCCE->FieldByName(QStringLiteral("SEQUENCIA")).AsInteger();
  const QString texto = TBCCE->FieldByName(QStringLiteral("CARTA")).AsString();
  // Taken once, so that the event and the letter's DATAHORA carry the same moment.
  const QDateTime tentativa = Agora();
  const QString chave = nfe_.NotasFiscais().Count() > 0 ? nfe_.NotasFiscais().Items(0)->NumID() : QString();

  TEventosPendentes pendentes(dados_, nfe_, codloja_);
  TEventoPendente pendente;
  pendente.CODVENDA = codvenda_;
  pendente.CHAVE = chave;
  pendente.TPEVENTO = TEventosPendentes::kCartaCorrecao;
  pendente.NSEQEVENTO = sequencia;
  pendente.IDCARTA = idcarta;
  pendente.DETALHE = texto;
  // Repeats the key, type and sequence outside the callback because the file name is built from
  // them after the answer.
  TInfEvento modelo;
  modelo.chNFe = chave;
  modelo.tpEvento = teCCe;
  modelo.nSeqEvento = sequencia;
  const TEnvioEvento e = EnviaEventoPendente(pendentes, nfe_, pendente, lote, [&](TEventoNFe& ev) {
    ev.idLote = lote;
    TInfEvento& i = ev.Evento.New()->InfEvento;
    i.dhEvento = TDateTime::fromQDateTime(tentativa);
    i.tpEvento = teCCe;
    i.nSeqEvento = sequencia;
    i.versaoEvento = QStringLiteral("1.00");
    i.detEvento.versao = QStringLiteral("1.00");
    i.detEvento.xCorrecao = texto;
  });
  r.RetWS = e.RetWS;
  if (e.Resultado == TEnvioEvento::TResultado::SemResposta ||
      e.Resultado == TEnvioEvento::TResultado::ConsultaFalhou) {
    // The outcome is unknown here, so neither the letter nor its pending rows are changed by this
    // method.
    r.Mensagem = e.Mensagem;
    return r;
  }
  if (e.Resultado == TEnvioEvento::TResultado::NaoEnviado) {
    // Not sent: the attempt's moment is kept, the answer columns stay as they were.
    Executa(dados_, QStringLiteral("update CARTACORRECAO set DATAHORA = :d where ID = :i"),
            {tentativa, idcarta});
    r.Mensagem = e.Mensagem;
    AbreCartas(codvenda_);
    return r;
  }
  r.Registrada = e.Aceito({135, 136});
  // A registered letter keeps its processed event; otherwise the service's answer.
  const QString xml = r.Registrada && !e.Evento.XML.isEmpty() ? e.Evento.XML : e.RetWS;
  {
    // The answer and the settling of the pending rows share one commit, so that neither is kept
    // without the other.
    zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
    Executa(
        dados_,
        QStringLiteral("update CARTACORRECAO set PROTOCOLO = :p, IDSTATUS = :c, STATUS = :s, DATAHORA = :d, "
                       "XML = :x where ID = :i"),
        {e.Evento.nProt, e.Evento.cStat, e.Evento.xMotivo.left(100), tentativa, xml, idcarta});
    for (int id : e.Pendentes) pendentes.Liquida(id);
    escopo.Commit();
  }
  AbreCartas(codvenda_);
  TBCCE->Locate(QStringLiteral("ID"), idcarta);
  if (!r.Registrada) {
    r.Mensagem = QString::number(e.Evento.cStat) + QStringLiteral(" - ") + e.Evento.xMotivo;
    if (e.Evento.cStat == 297) {
      r.Certificado = true;
      r.Mensagem += QStringLiteral("\r\nVerifique seu certificado");
    }
    return r;
  }
  // The name keeps only the digits of the event's id.
  r.Arquivo = QDir(pastaCCe).filePath(ExtrairAlgarismos(TEventoNFe::MontarId(modelo)) +
                                      QStringLiteral("-procEventoNFe.xml"));
  QDir().mkpath(pastaCCe);
  QFile f(r.Arquivo);
  // The registration is already committed at this point. A failed save therefore leaves Registrada
  // true and only clears Arquivo.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(e.Evento.XML.toUtf8()) < 0) {
    r.Mensagem = QStringLiteral("A carta foi registrada, mas não foi possível salvar o arquivo ") + r.Arquivo;
    r.Arquivo.clear();
    return r;
  }
  r.Mensagem = QStringLiteral("Carta salva em ") + r.Arquivo;
  return r;
}
