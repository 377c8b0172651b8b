/*
 * Guards the NF-e number sequence in two ways: voiding numbers at the authority and moving the
 * generator GEN_NFE. Inutiliza makes its local checks first, then sends, and builds its text from
 * the answer kept by the web service object. Renumera expects a number already passed through
 * ConfereNumero, and stores in the document what the reservation returns. Queries on authorised
 * notes are limited to the store given at construction.
 */
#include "workbench/numeracaonfe.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovtexto.h"
#include "workbench/cancelamentonfe.h"
#include "workbench/emissaonfe.h"

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;

TNumeracaoNFe::TNumeracaoNFe(TRQDados& dados, TOvNFe& nfe, int codloja)
    : dados_(dados), nfe_(nfe), codloja_(codloja) {}

// The range is filtered in SQL, the series here, because SERIE is compared as a number: "001"
// matches series 1. A reversed range finds nothing.
bool TNumeracaoNFe::NumeroAutorizado(int serie, int inicial, int final) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(
      QStringLiteral("select SERIE from VENDA where CODLOJA = :l and NOTA_NUMERO between :i and :f and "
                     "trim(STATUSNFE) in ('100', '150')"));
  q.ParamByName(QStringLiteral("l")).SetAsInteger(codloja_);
  q.ParamByName(QStringLiteral("i")).SetAsInteger(inicial);
  q.ParamByName(QStringLiteral("f")).SetAsInteger(final);
  q.Open();
  // A document without a series is taken as of the series asked.
  for (q.First(); !q.Eof(); q.Next()) {
    const QString s = q.FieldByName(QStringLiteral("SERIE")).AsString().trimmed();
    if (s.isEmpty() || s.toInt() == serie) return true;
  }
  return false;
}

QString TNumeracaoNFe::Inutiliza(const TInutilizacao& p) {
  bool ok = false;
  int ano = p.Ano.trimmed().toInt(&ok);
  // The length is tested besides the value: "026" converts to 26 but has three characters and is
  // refused, while "26" becomes 2026 below.
  if (!ok || ano <= 0 || (p.Ano.trimmed().size() != 2 && p.Ano.trimmed().size() != 4))
    throw ERecusa(QStringLiteral("O ano é inválido."), QStringLiteral("edAno"));
  if (ano < 100) ano += 2000;
  // The text is checked before the database is asked, and both before anything is sent, as the
  // request cannot be taken back from here.
  const QString justificativa = TCancelamentoNFe::ConfereJustificativa(p.Justificativa);
  if (NumeroAutorizado(p.Serie, p.Inicial, p.Final))
    throw ERecusa(QStringLiteral("Esta numeração pertence a uma NF-e autorizada e não pode ser inutilizada."),
                  QStringLiteral("edInicio"));
  nfe_.WebServices().Inutiliza(p.CNPJ, justificativa, ano, p.Modelo, p.Serie, p.Inicial, p.Final);
  return RespostaInutilizacao();
}

// Reads what the last call left in the service object, so it can be called again without sending.
// A zero receipt date gives an empty value, and the lines are joined by a lone CR.
QString TNumeracaoNFe::RespostaInutilizacao() const {
  const TNFeInutilizacao& i = nfe_.WebServices().Inutilizacao();
  const QStringList linhas = {
      QStringLiteral("cStat: ") + QString::number(i.cStat),
      QStringLiteral("xMotivo: ") + i.xMotivo,
      QStringLiteral("cUF: ") + QString::number(i.cUF),
      QStringLiteral("Ano: ") + QString::number(i.Ano),
      QStringLiteral("CNPJ: ") + i.CNPJ,
      QStringLiteral("Modelo: ") + QString::number(i.Modelo),
      QStringLiteral("Serie: ") + QString::number(i.Serie),
      QStringLiteral("NumeroInicial: ") + QString::number(i.NumeroInicial),
      QStringLiteral("dhRecbto: ") + (i.dhRecbto.value() == 0 ? QString() : DataHoraParaTexto(i.dhRecbto)),
      QStringLiteral("Protocolo: ") + i.Protocolo,
  };
  return linhas.join(QLatin1Char('\r'));
}

// Ranges from 1 at 00:00 to 29 at 23:50 (23 + 5 + 1), and changes every ten minutes.
int TNumeracaoNFe::CodigoServico(const QTime& hora) { return hora.hour() + hora.minute() / 10 + 1; }

qint64 TNumeracaoNFe::ProximoNumero() const {
  return dados_.GeradorBancoSemSomar(QStringLiteral("GEN_NFE")) + 1;
}

qint64 TNumeracaoNFe::MaiorNumeroAutorizado() const {
  return ValorConsulta(
             dados_,
             QStringLiteral("select coalesce(max(NOTA_NUMERO), 0) from VENDA where CODLOJA = :l and "
                            "trim(STATUSNFE) in ('100', '150')"),
             {codloja_})
      .toLongLong();
}

int TNumeracaoNFe::ConfereNumero(const QString& texto) {
  QString t = texto.trimmed();
  // Dots are taken as thousands separators: "1.234" becomes 1234. The upper limit of nine digits
  // also keeps the cast to int within range.
  t.remove(QLatin1Char('.'));
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  if (!ok || n < 1 || n > 999999999)
    throw ERecusa(QStringLiteral("O número informado é inválido."), QStringLiteral("edNota"));
  return int(n);
}

void TNumeracaoNFe::Renumera(int codvenda, int numero) {
  // Only the checked whole number goes into the statement; its failure is raised.
  TLXCommand gerador(nullptr, dados_.ZConnection1);
  // The reservation advances the generator by one, so for 500 it is set to 499 and the next call
  // returns 500. The number is put in the text because this statement takes no parameters.
  gerador.SetCommandText(QStringLiteral("set generator GEN_NFE to %1").arg(qint64(numero) - 1));
  gerador.Execute();
  const qint64 reservado = TEmissaoNFe::ReservaNumeroNFe(dados_);
  // Writes the number actually reserved, not the one asked for, so the document agrees with the
  // generator even if another station reserved in between.
  Executa(dados_, QStringLiteral("update VENDA set NOTA_NUMERO = :n where CODVENDA = :v"),
          {reservado, codvenda});
}
