// The workbench's events and queries at the authority: the cancellations with their record, the
// correction letters of the " Carta de Correção " tab, the recipient's confirmation and the
// queries of "Gerenciar NFE", the voiding of numbers and the renumbering behind the number label.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/venda.h"
#include "fiscal/dfe/messages/distribuicao.h"
#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"
#include "platform/data/dbdataset.h"
#include "platform/ui/uiservicos.h"
#include "workbench/cancelamentonfe.h"
#include "workbench/cartascorrecao.h"
#include "workbench/configloja.h"
#include "workbench/configuracaonfe.h"
#include "workbench/dialogosnfe.h"
#include "workbench/emissaonfe.h"
#include "workbench/envioevento.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/guardas.h"
#include "workbench/notaslancadas.h"
#include "workbench/numeracaonfe.h"
#include "workbench/paginaconfiguracoesnfe.h"
#include "workbench/painelcartacorrecao.h"
#include "workbench/rotinasbancada.h"

namespace {

bool temDocumento(zun::data::TDataSet* d) { return d && d->Active() && !d->IsEmpty(); }

// A click on a label (the number label of the editor's top bar).
class TCliqueRotulo : public QObject {
 public:
  // The filter is a child of the label, so Qt deletes it together with the label and the creator
  // does not have to keep a pointer.
  TCliqueRotulo(QLabel* rotulo, std::function<void()> clique) : QObject(rotulo), clique_(std::move(clique)) {
    rotulo->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override {
    // Acts on the release of the left button and returns true, which stops the event there. Other
    // events go on to the base class, so the label otherwise behaves as usual.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      clique_();
      return true;
    }
    return QObject::eventFilter(alvo, e);
  }

 private:
  std::function<void()> clique_;
};

// The answers to a chain of prompts; empty when one was cancelled.
std::optional<QStringList> Pergunta(const QString& titulo, const QList<QPair<QString, QString>>& perguntas) {
  QStringList r;
  // Each question adds one answer in the order asked, so callers can index the list by position.
  // An empty text still counts as an answer; only a cancelled prompt ends the chain, and then the
  // earlier answers are discarded.
  for (const auto& [rotulo, inicial] : perguntas) {
    const std::optional<QString> t = TUIServicos::Atual().PedirTexto(titulo, rotulo, inicial);
    if (!t) return std::nullopt;
    r << *t;
  }
  return r;
}

// An event's prompt chain: the key, checked, then the lot, the author (the key's CNPJ) and the
// event's own questions; the key first in the answers. Empty when one was cancelled.
std::optional<QStringList> PerguntaEvento(const QString& titulo,
                                          const QList<QPair<QString, QString>>& proprias) {
  const std::optional<QString> chaveTexto =
      TUIServicos::Atual().PedirTexto(titulo, QStringLiteral("Chave da NF-e"));
  if (!chaveTexto) return std::nullopt;
  // The key is checked before the other questions are put, both to spare the user a chain that
  // would be refused and because the author's default is cut out of it.
  const QString chave = TCancelamentoNFe::ConfereChave(*chaveTexto);
  // In an access key the issuer's 14 digits follow two digits of state and four of year and month,
  // hence mid(6, 14). With the key put in front, the answers are 0 key, 1 lot, 2 author, and the
  // event's own questions from 3 on.
  std::optional<QStringList> r = Pergunta(
      titulo,
      QList<QPair<QString, QString>>{
          {QStringLiteral("Identificador de controle do Lote de envio do Evento"), QStringLiteral("1")},
          {QStringLiteral("CNPJ ou o CPF do autor do Evento"), chave.mid(6, 14)}} +
          proprias);
  if (r) r->prepend(chave);
  return r;
}

void erro(const QString& m) { messagedlgs(m, mtError, {mbOK}); }
void informa(const QString& m) { messagedlgs(m, mtInformation, {mbOK}); }

}  // namespace

int TfrmRQ_Entr_Nota_Fiscal::LojaAtual() const { return RQDados ? RQDados->varcodigolojaatual : 0; }

// The sources are tried in order: the RelogioEventos hook when one is set, the machine's clock
// when there is no component, and otherwise the component's zone settings.
QDateTime TfrmRQ_Entr_Nota_Fiscal::AgoraDaLoja() const {
  if (RelogioEventos) return RelogioEventos();
  if (!OvNFe1) return QDateTime::currentDateTime();
  // The store's clock in the component's zone, whatever the machine's own.
  FusoHorarioConf().Assign(OvNFe1->Configuracoes().WebServices().TimeZoneConf());
  // The zone settings have to be assigned before this call, because the only thing passed to it is
  // the state.
  return AgoraNoFuso(OvNFe1->Configuracoes().WebServices().UF()).toQDateTime();
}

// The cancellation routes of this window all get their object here, so they date the event by the
// same clock and share the same AposEstorno hook. The lambda captures this, so the object must not
// outlive the window.
std::unique_ptr<TCancelamentoNFe> TfrmRQ_Entr_Nota_Fiscal::NovoCancelamento() {
  auto c = std::make_unique<TCancelamentoNFe>(*RQDados, *OvNFe1, LojaAtual());
  c->Agora = [this] { return TDateTime::fromQDateTime(AgoraDaLoja()); };
  c->AposEstorno = AposEstornoCancelamento;
  return c;
}

void TfrmRQ_Entr_Nota_Fiscal::montaEventos() {
  // Nothing is linked without data access and the component, which is why the operations below
  // dereference both without testing them.
  if (!RQDados || !OvNFe1) return;
  // " Carta de Correção ": the letters of the current document.
  Cartas = std::make_unique<TCartasCorrecao>(*RQDados, *OvNFe1, LojaAtual());
  Cartas->Agora = [this] { return AgoraDaLoja(); };
  PainelCarta = new TPainelCartaCorrecao(*Cartas, tabCartaCorrecao);
  tabCartaCorrecao->layout()->addWidget(PainelCarta);
  // Keeps the letters in step with the current note: the callback receives its codvenda and opens
  // the letters of that document.
  if (Notas) Notas->RegistrarDetalhe([this](int codvenda) { Cartas->AbreCartas(codvenda); });
  // The two letter buttons and the number label are connected directly, outside the wrapper used
  // for the table below, so they do not pass through its guards and catches.
  connect(PainelCarta->btnNovaCarta, &QPushButton::clicked, this, [this] { btnNovaCartaClick(); });
  connect(PainelCarta->btnTransmiteCCE, &QPushButton::clicked, this, [this] { btnTransmiteCCEClick(); });
  if (lbNumeroNota) new TCliqueRotulo(lbNumeroNota, [this] { lbNumeroNotaClick(); });

  // Ties the name of each menu item or action to its operation; a new operation needs only a line
  // here. Cancelling by key appears twice: the menu entry passes true, which also shows the raw
  // answer in the correction letter panel.
  const QList<QPair<const char*, std::function<void()>>> portas = {
      {"mnCancelarNFe", [this] { CancelarNotaAtual(); }},
      {"mnInutilizar", [this] { InutilizaNumeracao(); }},
      {"mnCancelarNFePorXML", [this] { CancelarNFePorXML(); }},
      {"mnCancelarNFePelaChave", [this] { CancelaPelaChavePerguntas(true); }},
      {"mnAlterarStatus", [this] { AlterarStatusNFe(); }},
      {"mnMarcarNaoCancelada", [this] { MarcarNaoCancelada(); }},
      {"actConsultarChave", [this] { ConsultarChave(); }},
      {"actCancelarNFEcomXML", [this] { CancelarNFEcomXML(); }},
      {"actCancelarNFEpelaChave", [this] { CancelaPelaChavePerguntas(false); }},
      {"actImprimirEvento", [this] { ImprimirEvento(); }},
      {"actInutilizarNumeracao", [this] { InutilizarNumeracaoPerguntas(); }},
      {"actConsultarReciboLote", [this] { ConsultarReciboLote(); }},
      {"actConsultaCadastro", [this] { ConsultaCadastro(); }},
      {"actManifDestConfOperacao", [this] { ManifDestConfOperacao(); }},
      {"actEnviarEventoEmail", [this] { EnviarEventoEmail(); }},
      {"actConsultarDPEC", [this] { informa(QStringLiteral("Recurso não disponível.")); }},
      {"actConsultaNFEDestinadas", [this] { ConsultaNFEDestinadas(); }},
      {"actDistrDocFiscais", [this] { DistrDocFiscais(); }},
      {"actEnviaDEPC", [this] { EnviaDEPC(); }},
      {"actCartadeCorrecao", [this] { CartadeCorrecao(); }},
  };
  for (const auto& [porta, operacao] : portas) {
    const QString nome = QLatin1String(porta);
    // The operation is captured by copy because the table is local to montaEventos and is gone by
    // the time the user clicks.
    LigaPorta(nome, [this, operacao] {
      // The engine's calls take the application's handler off and keep other operations out.
      const TGuardaTratadorErros tratador;
      const TGuardaOcupado ocupado(acoes_.values());
      // The operations report refused input and failed calls by throwing, and an exception must
      // not escape into Qt's event loop. ERecusa comes first so that its own message is shown; the
      // others show what().
      try {
        operacao();
      } catch (const ERecusa& r) {
        erro(r.Message());
      } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
      }
    });
  }
}

// ---- cancellation --------------------------------------------------------------------------

void TfrmRQ_Entr_Nota_Fiscal::CancelarNotaAtual() {
  // For entries, or on a page other than the search, the same menu item abandons the edit in
  // progress and leaves the note itself alone.
  if (TipoEntrada_Saida == QLatin1String("E") || PaginaAtual() != QLatin1String("PESQUISA")) {
    CancelaEdicao();
    return;
  }
  if (!temDocumento(TBNotas_Lancadas)) return;
  // The stored file is found from the note: the folder configured for its issue date, then the
  // digits of ARQUIVONFE, then the suffix. A value such as "NFe35..." therefore leads to
  // "35...-nfe.xml".
  const TDateTime emissao = TBNotas_Lancadas->FieldByName(QStringLiteral("NOTA_EMISSAO_DATA")).AsDateTime();
  const QString pasta = ComBarraFinal(OvNFe1->Configuracoes().Arquivos().GetPathNFe(emissao).trimmed());
  CancelaNotaFiscal(
      pasta + ExtrairAlgarismos(TBNotas_Lancadas->FieldByName(QStringLiteral("ARQUIVONFE")).AsString()) +
          QStringLiteral("-nfe.xml"),
      true);
}

void TfrmRQ_Entr_Nota_Fiscal::CancelarNFePorXML() {
  const QString arquivo = EscolheArquivoNFe();
  if (!arquivo.isEmpty()) CancelaNotaFiscal(arquivo, false);
}

void TfrmRQ_Entr_Nota_Fiscal::CancelaNotaFiscal(const QString& ArquivoaCarregar, bool BasedeDados) {
  TfrmEscolheTipoCancelamentoNFe escolha(this);
  TUIServicos::Atual().ExecutarModal(escolha);
  // An empty type means that nothing was chosen, and the operation ends. "XML" takes the file
  // route, and any other value takes the key route.
  if (escolha.vTipo.trimmed().isEmpty()) return;
  if (escolha.vTipo == QLatin1String("XML"))
    CancelaComXML(ArquivoaCarregar, BasedeDados);
  else
    CancelaPelaChave(ArquivoaCarregar, BasedeDados);
}

void TfrmRQ_Entr_Nota_Fiscal::CancelaComXML(const QString& ArquivoaCarregar, bool) {
  // The given path is offered as the suggestion, and it is also the fallback: choosing no file
  // continues with that path and does not end the operation.
  QString arquivo = EscolheArquivoNFe(ArquivoaCarregar);
  if (arquivo.isEmpty()) arquivo = ArquivoaCarregar;
  // Both lists are emptied before loading, so that Items(0) is the file just chosen and no event
  // of an earlier operation is still in the batch.
  OvNFe1->NotasFiscais().Clear();
  OvNFe1->EventoNFe().Evento.Clear();
  OvNFe1->NotasFiscais().LoadFromFile(arquivo);
  // These are references into the component's list, and the loop below still reads them, so the
  // list must not be cleared while the dialog is in use.
  NotaFiscal& nota = *OvNFe1->NotasFiscais().Items(0);
  const TProcNFe& proc = nota.NFe().procNFe;

  TfrmCancelaNFE d(this);
  // Shown in Brazilian format with two decimals: 1234.5 becomes "1.234,50".
  d.edValor->setText(QLocale(QLocale::Portuguese, QLocale::Brazil)
                         .toString(nota.NFe().Total.ICMSTot.vNF.toDouble(), 'f', 2));
  // A file with an authorisation protocol gives the key from there; one without it falls back to
  // the note's own identifier.
  d.edChave->setText(proc.chNFe.isEmpty() ? nota.NumID() : proc.chNFe);
  d.edLote->setText(QStringLiteral("1"));
  // A receipt value of 0 means the file carries none, and then today at 00:00 is shown. Date and
  // time are for display: neither goes into the request.
  const QDateTime recebido = proc.dhRecbto.value() == 0 ? QDateTime() : proc.dhRecbto.toQDateTime();
  d.edData->setDate(recebido.isValid() ? recebido.date() : QDate::currentDate());
  d.edHora->setTime(recebido.isValid() ? recebido.time() : QTime(0, 0));
  if (ModoDesenvolvedor()) d.edJusiticativa->setText(QStringLiteral("TESTE DE CANCELAMENTO DA NFE"));
  d.Confere = [&d] { TCancelamentoNFe::ConfereJustificativa(d.edJusiticativa->text()); };
  // The same dialog is shown again after a request that was not sent, so what was typed is kept
  // for another try. Any other outcome leaves the loop, because by then the request has gone out
  // and a repeat could send it twice.
  for (;;) {
    if (TUIServicos::Atual().ExecutarModal(d) != QDialog::Accepted) return;
    TCancelamentoNFe::TPedido p;
    p.Chave = d.edChave->text();
    // The author is the issuer named in the loaded file; the key route uses CNPJDaLoja instead.
    p.CNPJ = nota.NFe().Emit.CNPJCPF;
    // The note's own authorisation; the moment is now, by the store's clock.
    p.Protocolo = proc.nProt;
    p.Justificativa = d.edJusiticativa->text().trimmed();
    p.Versao100 = true;
    const TCancelamentoNFe::TResultado r = NovoCancelamento()->Cancela(p);
    if (r.Situacao == TCancelamentoNFe::TSituacao::NaoEnviada) {
      QApplication::clipboard()->setText(r.Mensagem);
      erro(r.Mensagem);
      continue;
    }
    GravaCancelamento(r);
    return;
  }
}

// Both arguments are ignored: this route works from the current note and what the user types, not
// from a file.
void TfrmRQ_Entr_Nota_Fiscal::CancelaPelaChave(const QString&, bool) {
  TfrmCancelaNFEPelaChave d(this);
  if (temDocumento(TBNotas_Lancadas)) {
    d.edChave->setText(TBNotas_Lancadas->FieldByName(QStringLiteral("ARQUIVONFE")).AsString().trimmed());
    d.edLote->setText(TBNotas_Lancadas->FieldByName(QStringLiteral("LOTE")).AsString().trimmed());
    OvNFe1->NotasFiscais().Clear();
    OvNFe1->EventoNFe().Evento.Clear();
    const QString chave = ExtrairAlgarismos(d.edChave->text());
    // The authority is asked only when the key passes its check, so an empty or malformed
    // ARQUIVONFE costs no call. A query that returns false leaves the protocol blank for the user
    // to fill in.
    if (ChaveAcessoConfere(chave)) {
      // The settings' environment is the component's; no note is left loaded.
      TNFeConsulta& consulta = OvNFe1->WebServices().Consulta();
      consulta.Clear();
      consulta.SetNFeChave(chave);
      if (consulta.Executar()) d.edProtocolo->setText(consulta.Protocolo);
    }
  }
  if (ModoDesenvolvedor()) d.edJusiticativa->setText(QStringLiteral("TESTE DE CANCELAMENTO DE NFE"));
  // The first check that fails throws, so one problem is reported at a time, in the order
  // justification, lot, key, protocol. The second argument of ERecusa carries the name of the
  // field concerned.
  d.Confere = [&d] {
    TCancelamentoNFe::ConfereJustificativa(d.edJusiticativa->text());
    if (d.edLote->text().trimmed().isEmpty())
      throw ERecusa(QStringLiteral("O lote é inválido"), QStringLiteral("edLote"));
    TCancelamentoNFe::ConfereInteiro(d.edLote->text(), QStringLiteral("edLote"));
    TCancelamentoNFe::ConfereChave(d.edChave->text());
    if (d.edProtocolo->text().trimmed().isEmpty())
      throw ERecusa(QStringLiteral("O protocolo é inválido"), QStringLiteral("edProtocolo"));
  };
  if (TUIServicos::Atual().ExecutarModal(d) != QDialog::Accepted) return;
  TCancelamentoNFe::TPedido p;
  p.Chave = d.edChave->text();
  p.CNPJ = CNPJDaLoja();
  p.Protocolo = d.edProtocolo->text().trimmed();
  p.Justificativa = d.edJusiticativa->text().trimmed();
  // The lot has already passed ConfereInteiro in the dialog's check, so the conversion receives a
  // whole number.
  p.Lote = d.edLote->text().trimmed().toInt();
  OvNFe1->NotasFiscais().Clear();
  const TCancelamentoNFe::TResultado r = NovoCancelamento()->Cancela(p);
  // Unlike the XML route, a request that was not sent ends here with its message, and the dialog
  // is not shown again.
  if (r.Situacao == TCancelamentoNFe::TSituacao::NaoEnviada) {
    TUIServicos::Atual().MensagemPadrao(r.Mensagem, mtError, {mbOK});
    return;
  }
  GravaCancelamento(r);
}

// Gives the store's CNPJ without punctuation: "12.345.678/0001-90" becomes "12345678000190".
// Without an open settings row the result is empty.
QString TfrmRQ_Entr_Nota_Fiscal::CNPJDaLoja() const {
  QString cnpj;
  if (ConfigLoja && temDocumento(ConfigLoja->TBConfig))
    cnpj = ConfigLoja->TBConfig->FieldByName(QStringLiteral("CNPJ")).AsString();
  for (const QChar c : {u',', u':', u'.', u'-', u'/', u'\\', u'='}) cnpj.remove(c);
  return cnpj.trimmed();
}

void TfrmRQ_Entr_Nota_Fiscal::CancelaPelaChavePerguntas(bool menu) {
  const std::optional<QStringList> r = PerguntaEvento(
      QStringLiteral("WebServices Eventos: Cancelamento"),
      {{QStringLiteral("Protocolo de Autorização"), QString()},
       {QStringLiteral("Justificativa do Cancelamento"), QStringLiteral("Justificativa do Cancelamento")}});
  if (!r) return;
  // The answers are 0 key, 1 lot, 2 author, 3 protocol and 4 justification. A refused value
  // throws, and the wrapper set up in montaEventos shows the message.
  TCancelamentoNFe::TPedido p;
  p.Chave = r->at(0);
  p.Lote = TCancelamentoNFe::ConfereInteiro(r->at(1));
  p.CNPJ = r->at(2).trimmed();
  p.Protocolo = r->at(3).trimmed();
  if (p.Protocolo.isEmpty()) throw ERecusa(QStringLiteral("O protocolo é inválido"), QString());
  p.Justificativa = TCancelamentoNFe::ConfereJustificativa(r->at(4));
  // A note left loaded by an earlier operation must not stand in for the key.
  OvNFe1->NotasFiscais().Clear();
  const TCancelamentoNFe::TResultado res = NovoCancelamento()->Cancela(p);
  // The raw answer is put on screen before the result is judged, so it stays readable when the
  // next line throws.
  if (menu && PainelCarta) PainelCarta->MemoResp->setPlainText(res.RetWS);
  if (res.Situacao == TCancelamentoNFe::TSituacao::NaoEnviada) throw EOvException(res.Mensagem);
  GravaCancelamento(res);
}

void TfrmRQ_Entr_Nota_Fiscal::CancelarNFEcomXML() {
  const QString arquivo = EscolheArquivoNFe();
  // The file is loaded before the questions, so an unreadable one fails before the user has typed
  // anything. The note stays loaded, because the cancellation works from it.
  if (arquivo.isEmpty()) return;
  OvNFe1->NotasFiscais().Clear();
  OvNFe1->NotasFiscais().LoadFromFile(arquivo);
  const std::optional<QStringList> r =
      Pergunta(QStringLiteral("WebServices Eventos: Cancelamento"),
               {{QStringLiteral("Identificador de controle do Lote de envio do Evento"), QStringLiteral("1")},
                {QStringLiteral("Justificativa"), QString()}});
  if (!r) return;
  const NotaFiscal& nota = *OvNFe1->NotasFiscais().Items(0);
  TCancelamentoNFe::TPedido p;
  p.Lote = TCancelamentoNFe::ConfereInteiro(r->at(0));
  p.Justificativa = TCancelamentoNFe::ConfereJustificativa(r->at(1));
  // The loaded note gives the key, the author and its own authorisation.
  p.Chave = nota.NumID();
  p.Protocolo = nota.NFe().procNFe.nProt;
  const TCancelamentoNFe::TResultado res = NovoCancelamento()->Cancela(p);
  if (res.Situacao == TCancelamentoNFe::TSituacao::NaoEnviada) throw EOvException(res.Mensagem);
  GravaCancelamento(res);
}

void TfrmRQ_Entr_Nota_Fiscal::GravaCancelamento(const TCancelamentoNFe::TResultado& r) {
  // The answer is shown first, whatever the outcome, and the message box follows. A cStat of 0
  // means that there is no event status to quote, so the status line stays empty.
  if (!r.RetornoWS.isEmpty())
    MostraRespostaXML(r.RetornoWS, nullptr,
                      r.Evento.cStat
                          ? QString::number(r.Evento.cStat) + QStringLiteral(" - ") + r.Evento.xMotivo
                          : QString());
  using S = TCancelamentoNFe::TSituacao;
  switch (r.Situacao) {
    case S::Gravada:
      // The dataset is reopened before the message appears, so the screen behind it already shows
      // the note as it is now stored.
      ReabreDocumento(r.CODVENDA);
      informa(r.Mensagem);
      break;
    case S::SemDocumento:
    case S::SemResposta:
      messagedlgs(r.Mensagem, mtWarning, {mbOK});
      break;
    default:
      erro(r.Mensagem);
  }
}

// Reads the rows again from the database and returns to one of them: the given document, or the
// current one when codvenda is 0. Unsaved changes are discarded, so callers with an edit worth
// keeping must not use it.
void TfrmRQ_Entr_Nota_Fiscal::ReabreDocumento(int codvenda) {
  if (!TBNotas_Lancadas || !TBNotas_Lancadas->Active()) return;
  // Read before the dataset is closed, since afterwards there is no current row to take the number
  // from.
  const int atual = temDocumento(TBNotas_Lancadas)
                        ? TBNotas_Lancadas->FieldByName(QStringLiteral("CODVENDA")).AsInteger()
                        : 0;
  // An edit in progress is cancelled explicitly, so that closing the dataset does not depend on
  // what it does with pending changes.
  if (TBNotas_Lancadas->State() != zun::data::TDataSetState::dsBrowse) TBNotas_Lancadas->Cancel();
  TBNotas_Lancadas->Close();
  TBNotas_Lancadas->Open();
  TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), codvenda ? codvenda : atual);
}

void TfrmRQ_Entr_Nota_Fiscal::MarcarNaoCancelada() {
  if (!temDocumento(TBNotas_Lancadas)) return;
  const int codvenda = TBNotas_Lancadas->FieldByName(QStringLiteral("CODVENDA")).AsInteger();
  QString mensagem;
  // A false result with an empty message ends quietly; only a false result with a text is reported
  // as an error.
  if (!NovoCancelamento()->MarcaNaoCancelada(codvenda, mensagem)) {
    if (!mensagem.isEmpty()) erro(mensagem);
    return;
  }
  ReabreDocumento(codvenda);
}

// ---- correction letters ----------------------------------------------------------------------

void TfrmRQ_Entr_Nota_Fiscal::btnNovaCartaClick() {
  if (!temDocumento(TBNotas_Lancadas) || !Cartas) return;
  // Date and time are stored in separate fields and joined here to measure the deadline. A time
  // value of 0 counts as 00:00, the earliest moment of that day.
  const QDate data =
      TBNotas_Lancadas->FieldByName(QStringLiteral("NOTA_EMISSAO_DATA")).AsDateTime().toQDateTime().date();
  const TDateTime hora = TBNotas_Lancadas->FieldByName(QStringLiteral("NOTA_EMISSAO_HORA")).AsDateTime();
  const QDateTime emissao(data, hora.value() == 0 ? QTime(0, 0) : hora.toQDateTime().time());
  // The deadline of 720 hours warns but does not block: answering yes goes on to the new letter.
  if (Cartas->PrazoVencido(emissao) &&
      messagedlgs(
          QStringLiteral("O prazo para emissão de CCe é de 720horas (30 dias). ") + QStringLiteral("\r\n") +
              QStringLiteral("Consta que esta nota já ultrapassou este prazo, deseja tentar transmitir a "
                             "CCe mesmo assim?"),
          mtWarning, {mbYes, mbNo}) != mrYes)
    return;
  // The letters are reopened only when they belong to another note, so the new one is attached to
  // the document on screen.
  if (Cartas->CodVenda() != TBNotas_Lancadas->FieldByName(QStringLiteral("CODVENDA")).AsInteger())
    Cartas->AbreCartas(TBNotas_Lancadas->FieldByName(QStringLiteral("CODVENDA")).AsInteger());
  Cartas->NovaCarta();
  PainelCarta->edMemoCCe->setFocus();
}

void TfrmRQ_Entr_Nota_Fiscal::btnTransmiteCCEClick() {
  if (!temDocumento(TBNotas_Lancadas) || !Cartas) return;
  zun::data::TDataSet* cce = Cartas->TBCCE;
  if (!cce->Active() || cce->IsEmpty()) {
    erro(QStringLiteral("É necessário digitar a carta primeiro. "));
    return;
  }
  // A letter still being typed is posted first, so that CARTA holds the complete text before it is
  // read.
  if (cce->State() != zun::data::TDataSetState::dsBrowse) cce->Post();
  OvNFe1->Configuracoes().Geral().Salvar = true;
  const QString texto = TrocaAcentos(cce->FieldByName(QStringLiteral("CARTA")).AsString());
  // The converted text is written back because Transmite is not given any text: the stored letter
  // has to be the one that is checked next.
  cce->Edit();
  cce->FieldByName(QStringLiteral("CARTA")).SetAsString(texto);
  cce->Post();
  try {
    // The refusal is handled here because this button does not run inside the wrapper of
    // montaEventos. Nothing has been sent yet, and the letter stays saved for correction.
    TCartasCorrecao::ConfereTexto(texto);
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return;
  }
  // The list is emptied so that the only note present for the letter is the one loaded below.
  OvNFe1->NotasFiscais().Clear();
  const QString chave = TBNotas_Lancadas->FieldByName(QStringLiteral("ARQUIVONFE")).AsString().trimmed();
  const QString nome = ExtrairAlgarismos(chave) + QStringLiteral("-nfe.xml");
  QString arquivo = PainelCarta->edArquivoCCE->text().trimmed();
  // The path in the field counts only when the box is ticked and the field is not empty. Ticked
  // but empty uses the note's default file and leaves the field alone; unticked uses the default
  // and also writes it into the field.
  if (!PainelCarta->chkEditado->isChecked() || arquivo.isEmpty()) {
    arquivo = ArquivoNFeNotaAtual();
    if (!PainelCarta->chkEditado->isChecked()) PainelCarta->edArquivoCCE->setText(arquivo);
  }
  // A file that cannot be found, chosen or loaded ends the operation here, before anything goes to
  // the authority.
  try {
    if (QFileInfo::exists(arquivo)) {
      OvNFe1->NotasFiscais().LoadFromFile(arquivo);
    } else {
      if (messagedlgs(
              QStringLiteral("O arquivo XML ") + nome + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("da nota para fazer a CCe não foi encontrado, deseja procurar ele agora?"),
              mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
      if (!EscolheXMLNotaAtual()) return;
    }
  } catch (const std::exception&) {
    return;
  }
  const int lote = TBNotas_Lancadas->FieldByName(QStringLiteral("LOTE")).AsInteger();
  const QString pastaCCe = PaginaConfiguracoes ? PaginaConfiguracoes->Valores().PathCCe : QString();
  const TCartasCorrecao::TResultado r = Cartas->Transmite(lote, pastaCCe);
  // The answer is displayed before the outcome is examined, so it can be read for a registered
  // letter and for a rejected one.
  if (!r.RetWS.isEmpty()) {
    PainelCarta->MemoResp->setPlainText(r.RetWS);
    MostraRespostaXML(r.RetWS);
  }
  if (r.Registrada) {
    informa(r.Mensagem);
    return;
  }
  // The certificate settings are opened first, so the error message appears over the page where
  // the user can act on it.
  if (r.Certificado) AbreAbaCertificado();
  erro(r.Mensagem);
}

void TfrmRQ_Entr_Nota_Fiscal::ImprimirEvento() {
  if (!escolheNotaEEvento(QStringLiteral("Selecione o Evento"))) return;
  OvNFe1->ImprimirEvento();
}

// Loads what printing and mailing an event need. The note is optional: with none chosen the list
// stays empty and the event is still read. Without an event the result is false, and the events
// already in the component are untouched.
bool TfrmRQ_Entr_Nota_Fiscal::escolheNotaEEvento(const QString& tituloEvento) {
  const QString nota = EscolheArquivoNFe({}, QStringLiteral("Selecione a NFE"), true);
  OvNFe1->NotasFiscais().Clear();
  if (!nota.isEmpty()) OvNFe1->NotasFiscais().LoadFromFile(nota);
  const QString evento = EscolheArquivoNFe({}, tituloEvento, true);
  if (evento.isEmpty()) return false;
  // Emptied before reading, so the batch does not keep events of an earlier operation that would
  // be printed or mailed along.
  OvNFe1->EventoNFe().Evento.Clear();
  OvNFe1->EventoNFe().LerXML(evento);
  return true;
}

void TfrmRQ_Entr_Nota_Fiscal::EnviarEventoEmail() {
  const std::optional<QString> para =
      TUIServicos::Atual().PedirTexto(QStringLiteral("Enviar Email"), QStringLiteral("Email de destino"));
  if (!para || para->trimmed().isEmpty()) return;
  if (!escolheNotaEEvento(QStringLiteral("Selecione ao Evento"))) return;
  // The mail link as the note's e-mail sets it, then the event's PDF to the typed address.
  const TConfigEmailNFe email = ConfigEmail();
  // The account has to be set on the component before the mail goes out; a false result means the
  // settings are incomplete, and nothing is sent.
  if (!TEmissaoNFe::ConfiguraCorreio(*RQDados, *OvNFe1, email)) {
    erro(QStringLiteral("Configure o servidor, o usuário e a senha do e-mail nas configurações da NF-e."));
    return;
  }
  // The message is passed by pointer to the local configuration, which therefore has to stay in
  // scope during the call.
  OvNFe1->EnviarEmailEvento(para->trimmed(), email.Assunto, &email.Mensagem);
  informa(QStringLiteral("Email enviado para ") + para->trimmed());
}

void TfrmRQ_Entr_Nota_Fiscal::CartadeCorrecao() {
  const std::optional<QStringList> r = PerguntaEvento(
      QStringLiteral("WebServices Eventos: Carta de Correção"),
      {{QStringLiteral("Sequencial do evento para o mesmo tipo de evento"), QStringLiteral("1")},
       {QStringLiteral("Correção a ser considerada"),
        QStringLiteral("Correção a ser considerada, texto livre. A correção mais recente substitui as "
                       "anteriores.")}});
  if (!r) return;
  // The answers are 0 key, 1 lot, 2 author, 3 sequence and 4 text. The text is checked as typed,
  // and the converted form is what gets recorded and sent.
  const QString chave = r->at(0);
  const int lote = TCancelamentoNFe::ConfereInteiro(r->at(1));
  const int seq = TCancelamentoNFe::ConfereInteiro(r->at(3));
  TCartasCorrecao::ConfereTexto(r->at(4));
  const QString texto = TrocaAcentos(r->at(4));
  OvNFe1->NotasFiscais().Clear();
  TEventosPendentes pendentes(*RQDados, *OvNFe1, LojaAtual());
  // The pending record and the event built below have to describe the same letter, so key,
  // sequence and text come from the same variables in both.
  TEventoPendente pendente;
  pendente.CHAVE = chave;
  pendente.TPEVENTO = TEventosPendentes::kCartaCorrecao;
  pendente.NSEQEVENTO = seq;
  pendente.DETALHE = texto;
  pendente.CODVENDA = NovoCancelamento()->DocumentoDaChave(chave);
  // Read once, outside the lambda, so the event carries the same moment however many times it is
  // filled in.
  const TDateTime agora = TDateTime::fromQDateTime(AgoraDaLoja());
  const QString autor = r->at(2).trimmed();
  // The lambda only fills in the event; recording and sending are left to EnviaEventoPendente. It
  // captures by reference, so it is meant to run within this call.
  const TEnvioEvento e = EnviaEventoPendente(pendentes, *OvNFe1, pendente, lote, [&](TEventoNFe& ev) {
    ev.idLote = lote;
    TInfEvento& i = ev.Evento.New()->InfEvento;
    i.chNFe = chave;
    i.CNPJ = autor;
    i.dhEvento = agora;
    i.tpEvento = teCCe;
    i.nSeqEvento = seq;
    i.detEvento.xCorrecao = texto;
  });
  mostraEvento(pendentes, e);
}

void TfrmRQ_Entr_Nota_Fiscal::mostraEvento(TEventosPendentes& pendentes, const TEnvioEvento& e) {
  // Only an answer, or the finding that the event is already registered, settles the pending
  // records. After any other outcome they stay open, because it is not yet known what became of
  // the event.
  if (e.Resultado == TEnvioEvento::TResultado::Respondido ||
      e.Resultado == TEnvioEvento::TResultado::JaRegistrado)
    for (int id : e.Pendentes) pendentes.Liquida(id);
  const QString linha =
      e.Evento.cStat ? QString::number(e.Evento.cStat) + QStringLiteral(" - ") + e.Evento.xMotivo : QString();
  // The service's answer is preferred, and the event's own XML stands in when there is none. With
  // neither, the status line alone goes to the memo.
  if (!e.RetornoWS.isEmpty() || !e.Evento.XML.isEmpty())
    MostraRespostaXML(e.RetornoWS.isEmpty() ? e.Evento.XML : e.RetornoWS, nullptr, linha);
  else if (!linha.isEmpty() && memoResposta)
    memoResposta->appendPlainText(linha);
  if (e.Resultado == TEnvioEvento::TResultado::SemResposta) messagedlgs(e.Mensagem, mtWarning, {mbOK});
  if (e.Resultado == TEnvioEvento::TResultado::NaoEnviado ||
      e.Resultado == TEnvioEvento::TResultado::ConsultaFalhou)
    erro(e.Mensagem);
}

// ---- recipient's confirmation and queries ------------------------------------------------------

void TfrmRQ_Entr_Nota_Fiscal::ManifDestConfOperacao() {
  // The plain chain is used here, not PerguntaEvento, because the author of this event is the
  // recipient: the CNPJ inside the key is the issuer's and would be a wrong default. The key is
  // therefore checked after the prompts.
  const std::optional<QStringList> r =
      Pergunta(QStringLiteral("WebServices Eventos: Manif. Destinatario - Conf. Operacao"),
               {{QStringLiteral("Chave da NF-e"), QString()},
                {QStringLiteral("Identificador de controle do Lote de envio do Evento"), QStringLiteral("1")},
                {QStringLiteral("CNPJ ou o CPF do autor do Evento"), QString()}});
  if (!r) return;
  const QString chave = TCancelamentoNFe::ConfereChave(r->at(0));
  const int lote = TCancelamentoNFe::ConfereInteiro(r->at(1));
  const QString autor = r->at(2).trimmed();
  OvNFe1->NotasFiscais().Clear();
  TEventosPendentes pendentes(*RQDados, *OvNFe1, LojaAtual());
  TEventoPendente pendente;
  pendente.CHAVE = chave;
  pendente.TPEVENTO = TEventosPendentes::kConfirmacaoOperacao;
  pendente.CODVENDA = NovoCancelamento()->DocumentoDaChave(chave);
  const TDateTime agora = TDateTime::fromQDateTime(AgoraDaLoja());
  const TEnvioEvento e = EnviaEventoPendente(pendentes, *OvNFe1, pendente, lote, [&](TEventoNFe& ev) {
    ev.idLote = lote;
    TInfEvento& i = ev.Evento.New()->InfEvento;
    i.SetcOrgao(91);
    i.chNFe = chave;
    i.CNPJ = autor;
    i.dhEvento = agora;
    i.tpEvento = teManifDestConfirmacao;
    // The user is not asked for a sequence here, unlike for the correction letter, so it is fixed
    // at 1.
    i.nSeqEvento = 1;
  });
  mostraEvento(pendentes, e);
}

void TfrmRQ_Entr_Nota_Fiscal::ConsultarChave() {
  const std::optional<QString> chave = TUIServicos::Atual().PedirTexto(
      QStringLiteral("WebServices Consultar"), QStringLiteral("Chave da NF-e:"));
  if (!chave) return;
  TNFeConsulta& c = OvNFe1->WebServices().Consulta();
  // Clears the previous query, so the status and reason shown below belong to this key. They are
  // displayed whatever Executar returns, since a negative answer is also what the user wants to
  // see.
  c.Clear();
  c.SetNFeChave(*chave);
  c.Executar();
  MostraRespostaXML(QString::fromUtf8(c.RetWS), nullptr,
                    QString::number(c.cStat) + QStringLiteral(" - ") + c.XMotivo);
}

void TfrmRQ_Entr_Nota_Fiscal::ConsultarReciboLote() {
  const std::optional<QString> recibo = TUIServicos::Atual().PedirTexto(
      QStringLiteral("Consultar Recibo Lote"), QStringLiteral("Número do Recibo"));
  if (!recibo) return;
  TNFeRecibo& r = OvNFe1->WebServices().Recibo();
  r.Recibo = recibo->trimmed();
  r.Executar();
  MostraRespostaXML(QString::fromUtf8(r.RetWS), nullptr,
                    QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo);
}

void TfrmRQ_Entr_Nota_Fiscal::ConsultaCadastro() {
  const std::optional<QStringList> r =
      Pergunta(QStringLiteral("WebServices Consulta Cadastro "),
               {{QStringLiteral("UF do Documento a ser Consultado:"), QString()},
                {QStringLiteral("Documento(CPF/CNPJ)"), QString()}});
  if (!r) return;
  // Punctuation is dropped before the length decides the type: "123.456.789-09" leaves 11 digits
  // and is sent as a CPF, while 14 digits are sent as a CNPJ. Any other length is refused before
  // the service is called.
  const QString documento = ExtrairAlgarismos(r->at(1));
  if (documento.size() != 11 && documento.size() != 14)
    throw ERecusa(QStringLiteral("Documento inválido."), QString());
  TNFeConsultaCadastro& c = OvNFe1->WebServices().ConsultaCadastro();
  // The state is accepted in small letters too: " sp " becomes "SP".
  c.UF = r->at(0).trimmed().toUpper();
  if (documento.size() == 11)
    c.SetCPF(documento);
  else
    c.SetCNPJ(documento);
  c.Executar();
  MostraRespostaXML(QString::fromUtf8(c.RetWS), nullptr,
                    QString::number(c.cStat) + QStringLiteral(" - ") + c.xMotivo);
}

void TfrmRQ_Entr_Nota_Fiscal::ConsultaNFEDestinadas() {
  const std::optional<QStringList> r =
      Pergunta(QStringLiteral("WebServices Consulta NFe Destinadas"),
               {{QStringLiteral("CNPJ do destinatário da NFe"), QString()},
                {QStringLiteral("Indicador de NF-e consultada"), QStringLiteral("0")},
                {QStringLiteral("Indicador do Emissor da NF-e"), QStringLiteral("0")},
                {QStringLiteral("Último NSU recebido pela Empresa"), QStringLiteral("0")}});
  if (!r) return;
  informa(QStringLiteral("Recurso não disponível."));
}

void TfrmRQ_Entr_Nota_Fiscal::DistrDocFiscais() {
  const std::optional<QStringList> r =
      Pergunta(QStringLiteral("WebServices Distribuição Documentos Fiscais"),
               {{QStringLiteral("Código da UF do Autor"), QString()},
                {QStringLiteral("CNPJ/CPF do interessado no DF-e"), QString()},
                {QStringLiteral("Último NSU recebido pelo ator"), QString()},
                {QStringLiteral("NSU específico"), QString()}});
  if (!r) return;
  // Only the state code has to be a whole number. The document and both NSU values go as typed,
  // without outer spaces, and may be empty.
  const int uf = TCancelamentoNFe::ConfereInteiro(r->at(0));
  OvNFe1->DistribuicaoDFe(uf, r->at(1).trimmed(), r->at(2).trimmed(), r->at(3).trimmed(), QString());
  TDistribuicaoDFe& d = OvNFe1->WebServices().DistribuicaoDFe();
  MostraRespostaXML(
      QString::fromUtf8(d.RetWS), nullptr,
      QString::number(d.retDistDFeInt().cStat) + QStringLiteral(" - ") + d.retDistDFeInt().xMotivo);
  // The names in ListaArqs are added to the memo after the answer, one per line.
  if (memoResposta)
    for (const QString& a : d.ListaArqs()) memoResposta->appendPlainText(a);
}

void TfrmRQ_Entr_Nota_Fiscal::EnviaDEPC() {
  const std::optional<QString> numero =
      TUIServicos::Atual().PedirTexto(QStringLiteral("WebServices DPEC"), QStringLiteral("Numero da Nota"));
  if (!numero) return;
  const int n = TCancelamentoNFe::ConfereInteiro(*numero);
  if (!temDocumento(TBNotas_Lancadas)) return;
  OvNFe1->NotasFiscais().Clear();
  NovaEmissao()->MontaNFe(QString::number(n));
}

void TfrmRQ_Entr_Nota_Fiscal::btnDPECClick() {
  const int total = zun::documentos::ValorConsulta(
                        *RQDados,
                        QStringLiteral("select count(1) as total from venda where tiporegistro=0 and "
                                       "FORMADEEMISSAO=3 and codloja=:codloja"),
                        {LojaAtual()})
                        .toInt();
  if (total == 0) {
    informa(QStringLiteral("Não existem DPECs pendentes."));
    return;
  }
  messagedlgs(QStringLiteral("Deseja tentar transmitir as ") + QString::number(total) +
                  QStringLiteral(" DPEC(s) do sistema?"),
              mtConfirmation, {mbYes, mbNo});
}

void TfrmRQ_Entr_Nota_Fiscal::AlterarStatusNFe() {
  TfrmStatusNFE f(this);
  TUIServicos::Atual().ExecutarModal(f);
  informa(QStringLiteral("Recurso não disponível."));
}

// ---- voiding and renumbering -------------------------------------------------------------------

std::unique_ptr<TNumeracaoNFe> TfrmRQ_Entr_Nota_Fiscal::NovaNumeracao() {
  return std::make_unique<TNumeracaoNFe>(*RQDados, *OvNFe1, LojaAtual());
}

// Runs a voiding and shows its outcome. The status is read from the component after envia returns
// or throws, so envia has to finish its call before returning.
void TfrmRQ_Entr_Nota_Fiscal::mostraInutilizacao(const std::function<QString()>& envia) {
  QString texto;
  try {
    texto = envia();
  } catch (const ERecusa&) {
    // Refused input is not an answer of the authority, so it goes on to the wrapper in
    // montaEventos without any status being added.
    throw;
  } catch (const std::exception& e) {
    // A rejection: its status and reason.
    const TNFeInutilizacao& i = OvNFe1->WebServices().Inutilizacao();
    QString m = QString::fromUtf8(e.what());
    // The status is put in front only when the exception does not already mention it. With cStat
    // 999 and the text "Falha", the message starts with "999 - " and the reason, then "Falha"; a
    // text that contains 999 is shown unchanged. A cStat of 0 means there is no status to quote.
    if (i.cStat != 0 && !m.contains(QString::number(i.cStat)))
      m = QString::number(i.cStat) + QStringLiteral(" - ") + i.xMotivo + QStringLiteral("\r") + m;
    if (memoResposta && i.cStat != 0)
      memoResposta->appendPlainText(QString::number(i.cStat) + QStringLiteral(" - ") + i.xMotivo);
    erro(m);
    return;
  }
  const TNFeInutilizacao& i = OvNFe1->WebServices().Inutilizacao();
  MostraRespostaXML(QString::fromUtf8(i.RetWS), nullptr,
                    QString::number(i.cStat) + QStringLiteral(" - ") + i.xMotivo);
  informa(texto);
}

void TfrmRQ_Entr_Nota_Fiscal::InutilizaNumeracao() {
  // The current note supplies the series and number proposed in the dialog, so one is required
  // even though both can be changed.
  if (!temDocumento(TBNotas_Lancadas)) return;
  TfrmInutilizarNFe d(this);
  d.edCNPJ->setText(PaginaConfiguracoes ? PaginaConfiguracoes->edtEmitCNPJ->text() : QString());
  // The year comes from the store's clock, which around New Year can differ from the year on a
  // machine set to another zone.
  d.edAno->setText(QString::number(AgoraDaLoja().date().year()));
  d.edSerie->setText(TBNotas_Lancadas->FieldByName(QStringLiteral("SERIE")).AsString().trimmed());
  d.edInicio->setText(TBNotas_Lancadas->FieldByName(QStringLiteral("NOTA_NUMERO")).AsString().trimmed());
  d.Confere = [&d] { TCancelamentoNFe::ConfereJustificativa(d.edJusiticativa->text()); };
  if (TUIServicos::Atual().ExecutarModal(d) != QDialog::Accepted) return;
  TNumeracaoNFe::TInutilizacao p;
  p.CNPJ = d.edCNPJ->text();
  p.Justificativa = d.edJusiticativa->text();
  p.Ano = d.edAno->text();
  p.Serie = d.edSerie->text().remove(QLatin1Char('.')).toInt();
  // This dialog voids a single number, so the range starts and ends with it. Thousands dots are
  // removed first: "1.234" becomes 1234.
  p.Inicial = p.Final = d.edInicio->text().remove(QLatin1Char('.')).toInt();
  mostraInutilizacao([&] { return NovaNumeracao()->Inutiliza(p); });
}

void TfrmRQ_Entr_Nota_Fiscal::InutilizarNumeracaoPerguntas() {
  const std::optional<QStringList> r =
      Pergunta(QStringLiteral("WebServices Inutilização "), {{QStringLiteral("Ano"), QString()},
                                                             {QStringLiteral("Modelo"), QString()},
                                                             {QStringLiteral("Serie"), QString()},
                                                             {QStringLiteral("Número Inicial"), QString()},
                                                             {QStringLiteral("Número Final"), QString()},
                                                             {QStringLiteral("Justificativa"), QString()}});
  if (!r) return;
  TNumeracaoNFe::TInutilizacao p;
  // Called only to refuse a year that is not a whole number; its result is dropped because Ano is
  // kept as text.
  TCancelamentoNFe::ConfereInteiro(r->at(0));
  p.Ano = r->at(0).trimmed();
  p.Modelo = TCancelamentoNFe::ConfereInteiro(r->at(1));
  p.Serie = TCancelamentoNFe::ConfereInteiro(r->at(2));
  p.Inicial = TCancelamentoNFe::ConfereInteiro(r->at(3));
  p.Final = TCancelamentoNFe::ConfereInteiro(r->at(4));
  p.Justificativa = r->at(5);
  p.CNPJ = PaginaConfiguracoes ? PaginaConfiguracoes->edtEmitCNPJ->text() : QString();
  mostraInutilizacao([&] { return NovaNumeracao()->Inutiliza(p); });
}

void TfrmRQ_Entr_Nota_Fiscal::lbNumeroNotaClick() {
  if (!temDocumento(TBNotas_Lancadas) || !RQDados) return;
  // The number of an authorised note is part of what was authorised, so the click does nothing for
  // it.
  if (NotaAutorizada(TBNotas_Lancadas->FieldByName(QStringLiteral("STATUSNFE")).AsString())) return;
  if (!ModoDesenvolvedor()) {
    // The code depends on the time, so the moment of opening is kept: a code that was current then
    // is still accepted if the time moves on while it is being typed.
    const QTime aberta = HoraServico ? HoraServico() : QTime::currentTime();
    TfrmSenhaNota s(this);
    if (TUIServicos::Atual().ExecutarModal(s) != QDialog::Accepted) return;
    const int digitado = s.edSenha->text().trimmed().toInt();
    const QTime agora = HoraServico ? HoraServico() : QTime::currentTime();
    if (digitado != TNumeracaoNFe::CodigoServico(agora) && digitado != TNumeracaoNFe::CodigoServico(aberta))
      return;
  }
  // One numbering object serves the whole dialogue: it proposes the next number, gives the highest
  // authorised one and carries out the change.
  std::unique_ptr<TNumeracaoNFe> numeracao = NovaNumeracao();
  TfrmAjustaNumeroNota a(this);
  a.edNota->setText(QString::number(numeracao->ProximoNumero()));
  a.Confere = [&a] { TNumeracaoNFe::ConfereNumero(a.edNota->text()); };
  if (TUIServicos::Atual().ExecutarModal(a) != QDialog::Accepted) return;
  const int numero = TNumeracaoNFe::ConfereNumero(a.edNota->text());
  // Numbers up to and including the highest authorised one need a confirmation. If that is 120,
  // then 120 asks and 121 goes straight on.
  if (numero <= numeracao->MaiorNumeroAutorizado() &&
      messagedlgs(
          QStringLiteral("O número informado já foi usado por uma NF-e autorizada. Deseja continuar?"),
          mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  const int codvenda = TBNotas_Lancadas->FieldByName(QStringLiteral("CODVENDA")).AsInteger();
  // The label's click is not covered by the wrapper of montaEventos, so a failure is reported
  // here, and the dataset on screen is left as it was.
  try {
    numeracao->Renumera(codvenda, numero);
  } catch (const std::exception& e) {
    erro(QString::fromUtf8(e.what()));
    return;
  }
  // With an edit in progress the number is set in the open row, so a later save does not bring the
  // old one back and the other unsaved changes survive. ReabreDocumento would discard them, so it
  // is used only in browse state.
  if (TBNotas_Lancadas->State() != zun::data::TDataSetState::dsBrowse)
    TBNotas_Lancadas->FieldByName(QStringLiteral("NOTA_NUMERO")).SetValue(numero);
  else
    ReabreDocumento(codvenda);
}
