// Distribution of documents, CSC administration and the free-form send.
#include "fiscal/dfe/messages/csc.h"
#include "fiscal/dfe/messages/distribuicao.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

QString DataHoraOuVazio(TDateTime d) { return d.value() == 0 ? QString() : DataHoraParaTexto(d); }

// File name of a returned document, built from checked fields only: the 44 digits of a key,
// the digits of an event Id, the known schema names. Anything else gives no name, so nothing
// the authority (or someone in its place) sends can steer where a file is written.
QString NomeDoDocumento(const TdocZipCollectionItem& d) {
  // An empty result stands for a key that is not exactly 44 digits after trimming, and each caller
  // turns it into an empty file name.
  auto chave = [](const QString& c) {
    const QString t = c.trimmed();
    return (t.size() == 44 && TemSoAlgarismos(t)) ? t : QString();
  };
  switch (d.schema) {
    case schresNFe: {
      const QString c = chave(d.resDFe.chDFe);
      return c.isEmpty() ? QString() : c + QStringLiteral("-resNFe.xml");
    }
    case schprocNFe: {
      const QString c = chave(d.resDFe.chDFe);
      return c.isEmpty() ? QString() : c + QStringLiteral("-nfe.xml");
    }
    case schresEvento: {
      const QString c = chave(d.resEvento.chDFe);
      const QString codigo = TpEventoParaCodigo(d.resEvento.tpEvento);
      if (c.isEmpty() || !TemSoAlgarismos(codigo)) return {};
      // The sequence is padded to two digits: type 110111 with sequence 1 gives "110111", the key,
      // then "01-resEventoNFe.xml".
      return codigo + c + QString::number(d.resEvento.nSeqEvento).rightJustified(2, QLatin1Char('0')) +
             QStringLiteral("-resEventoNFe.xml");
    }
    case schprocEventoNFe: {
      // Type and key alone make 6 + 44 = 50 digits, so a shorter Id cannot hold both and gives no
      // name. Dropping the other characters also removes the "ID" prefix.
      const QString id = ExtrairAlgarismos(d.procEvento.Id);
      return id.size() < 50 ? QString() : id + QStringLiteral("-procEventoNFe.xml");
    }
    default:
      return {};
  }
}

}  // namespace

// ---- TDistribuicaoDFe ----------------------------------------------------------------------

TDistribuicaoDFe::TDistribuicaoDFe(TOvNFe* AOwner) : TNFeWebService(AOwner) { TDistribuicaoDFe::Clear(); }

// Placed here because the answer type is only forward-declared in the header and must be complete
// to be destroyed.
TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
  TNFeWebService::Clear();
  FPStatus = stDistDFeInt;
  FPLayout = LayDistDFeInt;
  ArqEnv = QStringLiteral("con-dist-dfe");
  ArqResp = QStringLiteral("dist-dfe");
  BodyElement = QStringLiteral("nfeDistDFeInteresse");
  HeaderElement.clear();
  // References obtained from retDistDFeInt() before this point become invalid. The query fields,
  // such as ultNSU and chNFe, are not reset here and keep what the caller set.
  FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
  FListaArqs.clear();
  FNomeArq.clear();
}

void TDistribuicaoDFe::DefinirURL() {
  const TConfiguracoesNFe& c = *ConfiguracoesNFe();
  FPLayout = LayDistDFeInt;
  // The old values are emptied first so that nothing from an earlier lookup survives one that
  // finds no entry.
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  double versao = VersaoDFParaNumero(c.Geral().VersaoDF());
  // The national environment "AN" is asked for whatever the company's state, with the configured
  // environment and the layout set above.
  OvNFe()->TOvDFe::LerServicoDeParams(OvNFe()->GetNomeModeloDFe(), QStringLiteral("AN"),
                                      c.WebServices().Ambiente, NomeServicoDoLayOut(FPLayout), versao, URL,
                                      Servico, SoapAction);
  // Taken from versao after the lookup, which receives that variable. DefinirDadosMsg builds the
  // request with this version, so the address must be resolved first.
  VersaoServico = VersaoComoTexto(versao);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  // Replaces the names read by DefinirURL with fixed ones; SoapAction is derived from Servico, so
  // the order matters.
  Servico = NameSpaceWSDL() + QStringLiteral("NFeDistribuicaoDFe");
  SoapAction = Servico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  // The body element nfeDistDFeInteresse holds the outer group nfeDadosMsg around distDFeInt, as
  // the service definition has it.
  TDistDFeInt d(VersaoServico, true, QStringLiteral("chNFe"), QStringLiteral("consChNFe"),
                QStringLiteral("nfeDadosMsg"),
                QStringLiteral("xmlns=\"") + NFeXml::NamespaceNFe() + QLatin1Char('"'));
  d.tpAmb = ConfiguracoesNFe()->WebServices().Ambiente;
  d.cUFAutor = cUFAutor;
  d.CNPJCPF = CNPJCPF;
  // Surrounding spaces in the NSU values and the key are removed because they would otherwise go
  // into the request as part of the value.
  d.ultNSU = ultNSU.trimmed();
  d.NSU = NSU.trimmed();
  d.Chave = chNFe.trimmed();
  ConfigurarOpcoesGerador(d.Gerador.Opcoes);
  d.GerarXML();
  DadosMsg = d.Gerador.ArquivoFormatoXML.toUtf8();
}

bool TDistribuicaoDFe::TratarResposta() {
  ExtrairRetWS({QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
  ExigirResposta();
  TArquivosConfNFe& arq = ConfiguracoesNFe()->Arquivos();
  {
    // The documents, as they came (their text is not touched by the entity conversion).
    TRetDistDFeInt bruto(QStringLiteral("NFe"));
    // The answer is read twice: here from RetWS for the files, and further down from
    // RetWSParaLeitor() for the object the caller sees. Saving from the second reading would write
    // converted text, which may no longer match a document's signature.
    bruto.Leitor.Arquivo = RetWS;
    ExigirLeitura(bruto.LerXml(), QStringLiteral("retDistDFeInt"), bruto.Leitor.UltimoErro);
    for (int i = 0; i < bruto.docZip.Count(); ++i) {
      const TdocZipCollectionItem& d = *bruto.docZip.Items(i);
      // Cleared for each document, so after the loop NomeArq() holds the name of the last one, or
      // nothing when that one had no content or no acceptable name.
      FNomeArq.clear();
      if (d.XML.isEmpty()) continue;
      FNomeArq = NomeDoDocumento(d);
      if (FNomeArq.isEmpty()) continue;
      // Listed before the save settings are looked at: with saving off, three named documents give
      // three names in ListaArqs() and no files. Names are appended, and only Clear empties the
      // list.
      FListaArqs << FNomeArq;
      if (!arq.Salvar) continue;
      const bool evento = d.schema == schresEvento || d.schema == schprocEventoNFe;
      // An event needs both settings, Salvar and SalvarEvento; a note or its summary needs only
      // the first.
      if (evento && !arq.SalvarEvento) continue;
      TDateTime data = TDateTime::Now();
      if (arq.EmissaoPathNFe) {
        // A zero date means absent, so the first date present wins: the note's issue, the event
        // summary, then the full event. Without EmissaoPathNFe the folder follows the current
        // time.
        data = d.resDFe.dhEmi;
        if (data.value() == 0) data = d.resEvento.dhEvento;
        if (data.value() == 0) data = d.procEvento.dhEvento;
      }
      QString pasta;
      // Event type and CNPJ come from the part that matches the schema, while name and IE are
      // taken from resDFe in the three branches.
      if (d.schema == schresEvento)
        pasta = arq.GetPathDownloadEvento(d.resEvento.tpEvento, d.resDFe.xNome, d.resEvento.CNPJCPF,
                                          d.resDFe.IE, data);
      else if (d.schema == schprocEventoNFe)
        pasta = arq.GetPathDownloadEvento(d.procEvento.tpEvento, d.resDFe.xNome, d.procEvento.CNPJ,
                                          d.resDFe.IE, data);
      else
        pasta = arq.GetPathDownload(d.resDFe.xNome, d.resDFe.CNPJCPF, d.resDFe.IE, data);
      OvNFe()->Gravar(FNomeArq, d.XML, pasta);
    }
  }
  // A new object, so no documents from an earlier answer mix with these.
  FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
  FretDistDFeInt->Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(FretDistDFeInt->LerXml(), QStringLiteral("retDistDFeInt"), FretDistDFeInt->Leitor.UltimoErro);
  Msg = FretDistDFeInt->xMotivo;
  // A document that could not be read does not fail the call; its error is added to Msg on a line
  // of its own.
  for (int i = 0; i < FretDistDFeInt->docZip.Count(); ++i)
    if (!FretDistDFeInt->docZip.Items(i)->Erro.isEmpty())
      Msg += QStringLiteral("\r\n") + FretDistDFeInt->docZip.Items(i)->Erro;
  // Both 137 and 138 count as success, so a true result alone does not prove that documents came;
  // docZip tells that.
  return FretDistDFeInt->cStat == 137 || FretDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::TextoDoResultado() {
  const TRetDistDFeInt& r = *FretDistDFeInt;
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
             "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
      .arg(r.versao, TipoAmbienteParaCodigo(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
           DataHoraOuVazio(r.dhResp), r.ultNSU, r.maxNSU);
}

QString TDistribuicaoDFe::TextoDoErro(const std::exception&) {
  // The exception is ignored and a fixed text is returned, so its details do not appear here.
  return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---- TAdministrarCSCNFCe -------------------------------------------------------------------

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TOvNFe* AOwner) : TNFeWebService(AOwner) {
  TAdministrarCSCNFCe::Clear();
}

TAdministrarCSCNFCe::~TAdministrarCSCNFCe() = default;

void TAdministrarCSCNFCe::Clear() {
  // RaizCNPJ, indOP, idCsc and codigoCsc are not reset in this method, so a reused object keeps
  // the values of its previous request until the caller changes them.
  TNFeWebService::Clear();
  FPStatus = stAdmCSCNFCe;
  FPLayout = LayAdministrarCSCNFCe;
  ArqEnv = QStringLiteral("ped-csc");
  ArqResp = QStringLiteral("csc");
  FretAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  Servico = NameSpaceWSDL() + QStringLiteral("CscNFCe");
  SoapAction = Servico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe a;
  a.tpAmb = ConfiguracoesNFe()->WebServices().Ambiente;
  a.raizCNPJ = RaizCNPJ;
  a.indOP = indOP;
  a.idCsc = idCsc;
  a.codigoCsc = codigoCsc;
  // VersaoServico must already be set when the message is built. This class has no DefinirURL of
  // its own, so it relies on the inherited one.
  a.Versao = VersaoServico;
  ConfigurarOpcoesGerador(a.Gerador.Opcoes);
  a.GerarXML();
  DadosMsg = a.Gerador.ArquivoFormatoXML.toUtf8();
}

bool TAdministrarCSCNFCe::TratarResposta() {
  ExtrairRetWS({QStringLiteral("cscNFCeResult"), QStringLiteral("nfeResultMsg")});
  ExigirResposta();
  // Reads into the object that Clear created instead of making a new one, unlike the distribution
  // service.
  FretAdmCSCNFCe->Leitor.Arquivo = RetWSParaLeitor();
  ExigirLeitura(FretAdmCSCNFCe->LerXml(), QStringLiteral("retAdmCscNFCe"), FretAdmCSCNFCe->Leitor.UltimoErro);
  Msg = FretAdmCSCNFCe->xMotivo;
  // The range is inclusive: 150 and 153 are successes, 149 and 154 are not.
  return FretAdmCSCNFCe->cStat >= 150 && FretAdmCSCNFCe->cStat <= 153;
}

QString TAdministrarCSCNFCe::TextoDoResultado() {
  const TRetAdmCSCNFCe& r = *FretAdmCSCNFCe;
  return QStringLiteral(
             "Versão Layout: %1 \r\nAmbiente: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n")
      .arg(r.versao, TipoAmbienteParaCodigo(r.tpAmb), QString::number(r.cStat), r.xMotivo);
}

QString TAdministrarCSCNFCe::TextoDoErro(const std::exception&) {
  return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---- TNFeEnvioWebService -------------------------------------------------------------------

TNFeEnvioWebService::TNFeEnvioWebService(TOvNFe* AOwner) : TNFeWebService(AOwner) {
  TNFeEnvioWebService::Clear();
  FPStatus = stEnvioWebService;
}

void TNFeEnvioWebService::Clear() {
  TNFeWebService::Clear();
  // Only the version derived from the message is dropped. XMLEnvio, URLEnvio and SoapActionEnvio
  // are the caller's input and are not reset here.
  FVersao.clear();
}

void TNFeEnvioWebService::DefinirURL() { URL = URLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction() {
  // Both names get the caller's action; Servico is also what TextoDoErro shows to identify the
  // failed service.
  Servico = SoapActionEnvio;
  SoapAction = SoapActionEnvio;
}

void TNFeEnvioWebService::DefinirDadosMsg() {
  TLeitor l;
  l.Grupo = XMLEnvio;
  // The version is read from the message's own "versao" attribute and kept for
  // GerarVersaoDadosSoap, which would write an empty or old version if it ran before this method.
  FVersao = l.rAtributo(QStringLiteral("versao")).toString();
  DadosMsg = XMLEnvio.toUtf8();
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap() {
  return QStringLiteral("<versaoDados>") + FVersao + QStringLiteral("</versaoDados>");
}

bool TNFeEnvioWebService::TratarResposta() {
  ExtrairRetWS({QStringLiteral("soap:Body")});
  ExigirResposta();
  // No status is read from the content, so true means only that an answer arrived; the caller has
  // to interpret it.
  return true;
}

QString TNFeEnvioWebService::TextoDoErro(const std::exception&) {
  return QStringLiteral("WebService: ") + Servico +
         QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}
