// The NF-e component: status, status-code classes, schema choice and endpoint lookups by layout.
#include "fiscal/dfe/ovnfe.h"

#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/util/ovxmlutil.h"

// Answers for NF-e what the generic TOvDFe engine leaves open: model name, namespace, schema
// names, and endpoint and version lookups, where a layout is first turned into a service name and
// the base does the search. The constructor holds the base back with SemIniciar and calls Iniciar
// itself, because virtual calls reach the overrides of TOvNFe only once the base constructor has
// ended. SetDANFE and Notification together keep the two-way link to the report free of dangling
// pointers. The status-code functions are static and use no component state.
TOvNFe::TOvNFe() : TOvDFe(SemIniciar{}) {
  Iniciar();
  FNotasFiscais = std::make_unique<TNotasFiscais>(this);
}

TOvNFe::~TOvNFe() {
  // The note list goes first; the DANFE learns of the removal through its notice.
  FNotasFiscais.reset();
}

void TOvNFe::SetDANFE(TOvDFeDANFeReport* danfe) {
  if (danfe == FDANFE) return;
  TOvDFeDANFeReport* antigo = FDANFE;
  if (antigo) antigo->RemoveFreeNotification(this);
  // The member changes before either SetOvNFe call, so a call that came back into SetDANFE with
  // the same report would stop at the equality test instead of looping.
  FDANFE = danfe;
  // The old report is unlinked only while it still points here; one that has already moved to
  // another component keeps its new link.
  if (antigo && antigo->OvNFe() == this) antigo->SetOvNFe(nullptr);
  if (danfe) {
    danfe->FreeNotification(this);
    danfe->SetOvNFe(this);
  }
}

void TOvNFe::Notification(TOvComponente* removido) {
  TOvNFeBase::Notification(removido);
  // Only the address is compared and dropped; the report is going away, so nothing is called on
  // it.
  if (FDANFE && removido == FDANFE) FDANFE = nullptr;
}

// The list is null until the constructor's last step and again in the destructor, since reset()
// stores null before it deletes the notes. Calls made at those moments get 0.
int TOvNFe::NotasFiscaisCount() const { return FNotasFiscais ? FNotasFiscais->Count() : 0; }

TNFe* TOvNFe::NotaFiscalNFe(int indice) const {
  // The returned pointer is borrowed from the list. A bad index or a list not yet created gives
  // null, so callers must test it.
  if (!FNotasFiscais || indice < 0 || indice >= FNotasFiscais->Count()) return nullptr;
  return &FNotasFiscais->GetItem(indice)->NFe();
}

bool TOvNFe::EmissaoPathNFe() const { return Configuracoes().Arquivos().EmissaoPathNFe; }

bool TOvNFe::AdicionarLiteral() const { return Configuracoes().Arquivos().AdicionarLiteral; }

QString TOvNFe::GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ, const QString& IE,
                        TDateTime Data, const QString& ModeloDescr) {
  return Configuracoes().Arquivos().GetPath(APath, ALiteral, CNPJ, IE, Data, ModeloDescr);
}

void TOvNFe::SetStatus(TStatusOvNFe stNewStatus) {
  if (stNewStatus == FStatus) return;
  // The new value is stored before the handler runs, so a handler that reads Status() sees it.
  // Setting the current value again fires nothing.
  FStatus = stNewStatus;
  if (OnStatusChange) OnStatusChange(this);
}

QString TOvNFe::GetNomeModeloDFe() const {
  // Without a configuration there is no model to read, and the name falls back to NFe.
  if (!TemConfiguracoes()) return QStringLiteral("NFe");
  return Configuracoes().Geral().ModeloDF() == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

QString TOvNFe::GetNameSpaceURI() const { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }

QString TOvNFe::NomeSchemaDoServico(const QString& NomeServico) const {
  bool ok = false;
  // The name goes from service to layout to schema. An unknown service gives an empty text, which
  // GerarNomeArqSchema takes as "no schema" before it looks for a file.
  const TLayOut lay = LayOutDoNomeServico(ok, NomeServico);
  if (!ok) return {};
  return NomeDoSchemaNFe(SchemaNFeDoLayOut(lay));
}

void TOvNFe::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                         const QStringList* sCC, const QStringList* Anexos, QIODevice* StreamNFe,
                         const QString& NomeArq, const QStringList* sReplyTo) {
  SetStatus(stNFeEmail);
  try {
    TOvDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo);
  } catch (...) {
    // Back to idle before the exception goes on, so a failed e-mail does not leave the component
    // showing stNFeEmail.
    SetStatus(stIdle);
    throw;
  }
  SetStatus(stIdle);
}

// Denied codes count as confirmed too: 302 is true here and in CstatDenegada, while 100 is true
// only here. Code that needs an authorised note must ask both.
bool TOvNFe::CstatConfirmada(int AValue) {
  switch (AValue) {
    case 100:
    case 110:
    case 150:
    case 301:
    case 302:
    case 303:
      return true;
    default:
      return false;
  }
}

bool TOvNFe::CstatProcessado(int AValue) { return CstatConfirmada(AValue); }

bool TOvNFe::CstatDenegada(int AValue) { return AValue == 110 || (AValue >= 301 && AValue <= 303); }

bool TOvNFe::CstatCancelada(int AValue) {
  switch (AValue) {
    case 101:
    case 135:
    case 151:
    case 155:
      return true;
    default:
      return false;
  }
}

bool TOvNFe::EhAutorizacao(TfisVersaoDF AVersao, TfisModeloDF AModelo, int AUFCodigo) {
  // State code 13 is an exception for NFC-e at exactly ve310: that trio gives false, while NF-e
  // with the same version and state gives true. Later versions fall to the plain comparison, which
  // relies on the order of the enumeration.
  if (AModelo == moNFCe && AVersao == ve310) return AUFCodigo != 13;
  return AVersao >= ve310;
}

TSchemaNFe TOvNFe::IdentificaSchema(const QString& AXML) {
  // The first marker found decides, so a text holding both a note and an event is taken as a note.
  // A text with none of the markers is also treated as a note.
  if (AXML.contains(QLatin1String("<infNFe"))) return schNfe;
  if (AXML.contains(QLatin1String("<infCanc"))) return schcancNFe;
  if (AXML.contains(QLatin1String("<infInut"))) return schInutNFe;
  if (!AXML.contains(QLatin1String("<infEvento"))) return schNfe;
  const int ini = AXML.indexOf(QLatin1String("<tpEvento>"));
  QString tp;
  if (ini >= 0) {
    // The opening tag has 10 characters. In "<tpEvento>110111</tpEvento>" ini is 0, the value
    // starts at 10, the closing tag is found at 16, and mid(10, 6) gives "110111". Without a
    // closing tag the rest of the text is taken.
    const int a = ini + 10;
    const int fim = AXML.indexOf(QLatin1String("</tpEvento>"), a);
    tp = (fim < 0 ? AXML.mid(a) : AXML.mid(a, fim - a)).trimmed();
  }
  if (tp == QLatin1String("110111")) return schEnvEventoCancNFe;
  if (tp == QLatin1String("210200") || tp == QLatin1String("210210") || tp == QLatin1String("210220") ||
      tp == QLatin1String("210240"))
    return schEnvConfRecebto;
  if (tp == QLatin1String("110140")) return schEnvEPEC;
  // Every other event type, and an event without a type tag, ends here.
  return schEnvCCe;
}

QString TOvNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) {
  const QString raiz = NomeSchemaDoServico(NomeServicoDoLayOut(ALayOut));
  if (raiz.isEmpty()) return {};
  double v = VersaoServico;
  QString arq;
  LocalizarArquivoSchema(raiz, v, arq);
  return arq;
}

QString TOvNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) {
  // Version 0 means no version was given, and no file name can be built from it.
  if (VersaoServico == 0) return {};
  QString nome = Configuracoes().Arquivos().PathSchemas();
  if (!nome.isEmpty() && !nome.endsWith(QLatin1Char('/'))) nome += QLatin1Char('/');
  nome += TpEventoParaSchemaNFe(ASchemaEventoNFe);
  // EPEC is the one event whose file name also carries the model, NFe or NFCe, so it depends on
  // the configured model.
  if (ASchemaEventoNFe == schEnvEPEC) nome += GetNomeModeloDFe();
  return nome + SeparadorVersaoSchema + VersaoParaTexto(VersaoServico) + QStringLiteral(".xsd");
}

void TOvNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& URL, QString& Servico,
                                QString& SoapAction) {
  const TConfiguracoesNFe& c = Configuracoes();
  QString uf;
  // In the two SVC contingency forms the endpoint belongs to the virtual authority, so its name
  // replaces the state as the search key.
  switch (c.Geral().FormaEmissao) {
    case teSVCAN:
      uf = QStringLiteral("SVC-AN");
      break;
    case teSVCRS:
      uf = QStringLiteral("SVC-RS");
      break;
    default:
      uf = c.WebServices().UF();
      break;
  }
  // Versao is both input and output: the configured layout version goes into the base lookup. The
  // texts are emptied so that nothing from the caller's earlier service is left when the search
  // begins.
  Versao = VersaoDFParaNumero(c.Geral().VersaoDF());
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  TOvDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, c.WebServices().Ambiente,
                             NomeServicoDoLayOut(LayOutServico), Versao, URL, Servico, SoapAction);
}

QString TOvNFe::LerVersaoDeParams(TLayOut LayOutServico) {
  const TConfiguracoesNFe& c = Configuracoes();
  const double v =
      TOvDFe::LerVersaoDeParams(GetNomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente,
                                NomeServicoDoLayOut(LayOutServico), VersaoDFParaNumero(c.Geral().VersaoDF()));
  // Two decimals and a point whatever the locale: 4 becomes "4.00" and 3.1 becomes "3.10".
  return QString::number(v, 'f', 2);
}
