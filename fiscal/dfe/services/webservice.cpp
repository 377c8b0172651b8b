// The steps of one SOAP call and the envelope form.
#include "fiscal/dfe/services/webservice.h"

#include "fiscal/dfe/ovdfe.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Runs one SOAP call as a fixed sequence in Executar, whose virtual steps the service classes
// override. PrepararServico settles the address and names, the message is wrapped into
// EnvelopeSoap, TransmitirEnvelope puts the raw answer in RetornoWS, and TratarResposta reads the
// result from RetWS. Failures in sending or in reading the answer come together in Executar, which
// adds the service's own error text. Settings, logging, file saving and the HTTPS connection all
// belong to the owner, so a call needs one.
bool TemAssinaturaTexto(const QByteArray& s) { return s.toLower().contains("<signature"); }

}  // namespace

// One function object is shared by all service objects. It is returned by reference so that the
// program can assign it, and it stays empty until then.
std::function<void(const QString&)>& TDFeWebService::ExibirMensagem() {
  static std::function<void(const QString&)> exibir;
  return exibir;
}

TDFeWebService::TDFeWebService(TOvDFe* AOwner)
    : FPDFeOwner(AOwner), FPConfiguracoes(AOwner ? &AOwner->Configuracoes() : nullptr) {
  // This prefix must match the xmlns:soap12 declaration in the envelope attributes below; changing
  // one without the other leaves the envelope's prefix undeclared.
  SoapVersion = QStringLiteral("soap12");
  HeaderElement = QStringLiteral("nfeCabecMsg");
  BodyElement = QStringLiteral("nfeDadosMsg");
  SoapEnvelopeAtributtes = QStringLiteral(
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
  TDFeWebService::Clear();
}

// Empties the message and answer buffers only. The address, the SOAP names and EnvelopeSoap keep
// their values until their own steps replace them.
void TDFeWebService::Clear() {
  DadosMsg.clear();
  RetornoWS.clear();
  RetWS.clear();
  Msg.clear();
}

void TDFeWebService::FazerLog(const QString& Msg, bool Exibir) {
  bool tratado = false;
  FPDFeOwner->FazerLog(Msg, tratado);
  // The owner's log handler goes first and can suppress the message box by setting tratado.
  if (!tratado && Exibir && FPConfiguracoes->WebServices().Visualizar && !Msg.isEmpty() && ExibirMensagem())
    ExibirMensagem()(Msg);
}

void TDFeWebService::GerarException(const QString& Msg, const std::exception* E) {
  FPDFeOwner->GerarException(Msg, E);
}

void TDFeWebService::PrepararServico() {
  Clear();
  // The address step comes before the names because an override may fill Servico and SoapAction
  // from the same lookup, as TNFeWebService does.
  DefinirURL();
  if (URL.isEmpty()) GerarException(QStringLiteral("URL não definida para: ") + ClassName());
  DefinirServicoEAction();
  if (Servico.isEmpty()) GerarException(QStringLiteral("Servico não definido para: ") + ClassName());
  if (SoapAction.isEmpty()) GerarException(QStringLiteral("SoapAction não definido para: ") + ClassName());
  // "*" in the table asks for no SOAP action at all.
  if (SoapAction == QLatin1String("*")) SoapAction.clear();
}

// The default steps from here to GerarVersaoDadosSoap report the run-time class name, so a service
// that lacks a needed override is identified in the error.
void TDFeWebService::DefinirServicoEAction() {
  Servico.clear();
  SoapAction.clear();
  GerarException(QStringLiteral("DefinirServicoEAction não implementado para: ") + ClassName());
}

void TDFeWebService::DefinirURL() {
  GerarException(QStringLiteral("DefinirURL não implementado para: ") + ClassName());
}

void TDFeWebService::DefinirDadosMsg() {
  DadosMsg.clear();
  GerarException(QStringLiteral("DefinirDadosMsg não implementado para: ") + ClassName());
}

bool TDFeWebService::TratarResposta() {
  GerarException(QStringLiteral("TratarResposta não implementado para: ") + ClassName());
  return false;
}

QString TDFeWebService::GerarVersaoDadosSoap() {
  GerarException(QStringLiteral("GerarVersaoDadosSoap não implementado para: ") + ClassName());
  return {};
}

QString TDFeWebService::ElementoUFSoap() {
  return QStringLiteral("<cUF>") + QString::number(FPConfiguracoes->WebServices().UFCodigo()) +
         QStringLiteral("</cUF>");
}

// For state code 35 and version 3.10 in an NF-e service this gives
// <cUF>35</cUF><versaoDados>3.10</versaoDados>.
QString TDFeWebService::CabecalhoSoap() { return ElementoUFSoap() + GerarVersaoDadosSoap(); }

// Resolution is one second: 14:05:09 on 20 March 2024 gives 20240320140509. Request and answer
// each ask for their own prefix, so the two files of one call can carry different times.
QString TDFeWebService::PrefixoArquivo() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString TDFeWebService::NameSpaceWSDL() { return FPDFeOwner->GetNameSpaceURI() + QStringLiteral("/wsdl/"); }

void TDFeWebService::ExigirResposta() {
  if (!RetWS.isEmpty()) return;
  QString m = QStringLiteral("Erro ao obter resposta do webservice.");
  // RetornoWS may hold text even though no result was extracted, such as an error page, so it is
  // added to the message.
  if (!RetornoWS.isEmpty()) m += QStringLiteral("\r\n") + RetornoWS;
  throw EOvDFeException(m);
}

void TDFeWebService::AssinarDadosMsg(const QByteArray& ConteudoXML, const QString& docElement,
                                     const QString& infElement, const QString& MsgErro,
                                     const QString& SignatureNode, const QString& SelectionNamespaces,
                                     const QString& IdSignature) {
  try {
    DadosMsg = FPDFeOwner->SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                         SelectionNamespaces, IdSignature);
  } catch (const std::exception& e) {
    // The library's own exceptions carry their text as a QString, which is taken directly; others
    // offer only the bytes of what().
    const auto* ov = dynamic_cast<const EOvException*>(&e);
    const QString falha = ov ? ov->Message() : QString::fromUtf8(e.what());
    GerarException(MsgErro.isEmpty() ? falha : MsgErro + QStringLiteral("\r\n") + falha);
  }
}

void TDFeWebService::MontarEnvelopeSoap() {
  // Servico serves as the XML namespace of both the header and body elements, so it must be
  // settled before the envelope is built.
  const QString ns = QLatin1Char('"') + Servico + QLatin1Char('"');
  QString inicio = QLatin1Char('<') + SoapVersion + QStringLiteral(":Envelope ") + SoapEnvelopeAtributtes +
                   QLatin1Char('>');
  // An empty HeaderElement leaves out the whole Header block, which is how TNFeWebService drops it
  // for newer layouts.
  if (!HeaderElement.isEmpty())
    inicio += QLatin1Char('<') + SoapVersion + QStringLiteral(":Header>") + QLatin1Char('<') + HeaderElement +
              QStringLiteral(" xmlns=") + ns + QLatin1Char('>') + CabecalhoSoap() + QStringLiteral("</") +
              HeaderElement + QLatin1Char('>') + QStringLiteral("</") + SoapVersion +
              QStringLiteral(":Header>");
  inicio += QLatin1Char('<') + SoapVersion + QStringLiteral(":Body>") + QLatin1Char('<') + BodyElement +
            QStringLiteral(" xmlns=") + ns + QLatin1Char('>');
  const QString fim = QStringLiteral("</") + BodyElement + QLatin1Char('>') + QStringLiteral("</") +
                      SoapVersion + QStringLiteral(":Body>") + QStringLiteral("</") + SoapVersion +
                      QStringLiteral(":Envelope>");
  // The message goes in as the bytes it is (a signed message must keep them).
  EnvelopeSoap = inicio.toUtf8() + DadosMsg + fim.toUtf8();
}

void TDFeWebService::RespostaMalformada(const QString& motivo) const {
  const int http = FPDFeOwner ? FPDFeOwner->SSL().HTTPResultCode() : 0;
  throw EOvDFeException(
      QStringLiteral("Resposta malformada do autorizador (HTTP %1): %2. Início da resposta: \"%3\"")
          .arg(http)
          .arg(motivo, TrechoParaMensagem(QString::fromUtf8(RetornoWS.left(400)).simplified(), 120)));
}

void TDFeWebService::ExtrairRetWS(const QStringList& elementos) {
  RetWS.clear();
  // A blank answer is not treated as malformed here; RetWS stays empty and ExigirResposta reports
  // it.
  if (RetornoWS.trimmed().isEmpty()) return;
  TLeitor envelope;
  QString texto;
  try {
    envelope.CarregarBytes(RetornoWS);
    texto = envelope.Arquivo;
    envelope.Raiz();
  } catch (const EOvException& e) {
    RespostaMalformada(e.Message());
  }
  envelope.Grupo = envelope.Arquivo;
  const int corpos = envelope.Contar(QStringLiteral("Body"));
  // RetWS is still empty at this point, so a rejected envelope leaves no partial result behind.
  if (corpos > 1) RespostaMalformada(QStringLiteral("o envelope SOAP tem %1 elementos Body").arg(corpos));
  RetWS = PrimeiroConteudoTag(elementos, texto).toUtf8();
}

void TDFeWebService::ExigirLeitura(bool lido, const QString& grupo, const QString& erroDoLeitor) {
  if (lido) return;
  RespostaMalformada(erroDoLeitor.isEmpty()
                         ? QStringLiteral("o grupo <%1> não pôde ser lido").arg(grupo)
                         : QStringLiteral("o grupo <%1> não pôde ser lido: %2").arg(grupo, erroDoLeitor));
}

// Runs before transmission, so the request is on disk even if the send fails. The two switches are
// independent: with ArqEnv "ped-sta" one writes prefix-ped-sta.xml with the message, the other
// prefix-ped-sta-soap.xml with the envelope.
void TDFeWebService::GravarEnvio() {
  if (ArqEnv.isEmpty()) return;
  const QString prefixo = PrefixoArquivo();
  if (FPConfiguracoes->Geral().Salvar)
    FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml"), DadosMsg);
  if (FPConfiguracoes->WebServices().Salvar)
    FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral("-soap.xml"), EnvelopeSoap);
}

void TDFeWebService::GravarResposta() {
  if (ArqResp.isEmpty()) return;
  const QString prefixo = PrefixoArquivo();
  if (FPConfiguracoes->Geral().Salvar)
    FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"), RetWS);
  if (FPConfiguracoes->WebServices().Salvar)
    FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral("-soap.xml"), RetornoWS);
}

void TDFeWebService::TransmitirEnvelope() {
  RetWS.clear();
  RetornoWS.clear();
  TCertificadosConf& cert = FPConfiguracoes->Certificados();
  TDFeSSL& ssl = FPDFeOwner->SSL();
  // Any one of the three certificate sources counts as a configured certificate.
  const bool temCertificado =
      !cert.NumeroSerie().isEmpty() || !cert.DadosPFX().isEmpty() || !cert.ArquivoPFX().isEmpty();
  // The expiry test comes before the first attempt and outside the retry loop, so OnTransmitError
  // is not called for an expired certificate.
  if (temCertificado && cert.VerificarValidade()) {
    const TDateTime venc = ssl.CertDataVenc();
    if (TDateTime::Now().value() > venc.value())
      throw EOvDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ") +
                            DataParaTexto(venc));
  }
  // Envelopes containing a signature are left untouched. GravarEnvio has already run, so its saved
  // copy shows the envelope as it was before this step.
  if ((MimeType.isEmpty() || MimeType.toLower().contains(QLatin1String("xml"))) &&
      !TemAssinaturaTexto(EnvelopeSoap))
    EnvelopeSoap = ComDeclaracaoUTF8(EnvelopeSoap);

  bool retentar = true;
  int tentativas = 0;
  while (retentar) {
    // Reset on each attempt, so the handler has to ask again after every failure.
    retentar = false;
    bool tratado = false;
    RetWS.clear();
    RetornoWS.clear();
    int httpCode = 0, internalCode = 0;
    ++tentativas;
    try {
      if (FPDFeOwner->OnTransmit) {
        FPDFeOwner->OnTransmit(EnvelopeSoap, URL, SoapAction, MimeType, RetornoWS, httpCode, internalCode);
        // A handler that returns a nonzero internal code without throwing is brought into the same
        // error path as a failed send.
        if (internalCode != 0) throw EOvDFeException(QStringLiteral("Erro ao Transmitir"));
      } else {
        try {
          RetornoWS = ssl.Enviar(EnvelopeSoap, URL, SoapAction, MimeType);
        } catch (...) {
          // The codes are read before rethrowing because the outer catch passes them to
          // OnTransmitError; without this it would receive zeros.
          httpCode = ssl.HTTPResultCode();
          internalCode = ssl.InternalErrorCode();
          throw;
        }
        httpCode = ssl.HTTPResultCode();
        internalCode = ssl.InternalErrorCode();
      }
    } catch (const std::exception&) {
      if (FPDFeOwner->OnTransmitError)
        FPDFeOwner->OnTransmitError(httpCode, internalCode, URL, EnvelopeSoap, SoapAction, retentar, tratado);
      // With the limit of 10, a failure on attempt 9 may still lead to a tenth send, but a failure
      // on the tenth cannot lead to another.
      if (retentar && tentativas < kMaxTentativas) continue;
      if (!tratado) throw;
      // The handler may have left retentar true on the last attempt, which would restart the loop.
      // A handled failure instead ends here with an empty answer, which TratarResposta then
      // receives.
      retentar = false;
      RetornoWS.clear();
    }
  }
}

bool TDFeWebService::Executar() {
  FazerLog(QStringLiteral("Inicio ") + ClassName(), false);
  PrepararServico();
  bool result = false;
  // Runs EncerrarServico on every way out, exceptions included. It is created after
  // PrepararServico because the NF-e override restores values saved there.
  struct Encerrar {
    TDFeWebService* s;
    ~Encerrar() { s->EncerrarServico(); }
  } encerrar{this};
  // Errors while building or saving the request leave directly, without the service's TextoDoErro.
  DefinirDadosMsg();
  MontarEnvelopeSoap();
  GravarEnvio();
  try {
    TransmitirEnvelope();
    try {
      // If reading the answer fails, the log entry and the saved answer are still produced before
      // the error goes on; a failed transmission skips both.
      result = TratarResposta();
    } catch (...) {
      FazerLog(TextoDoResultado(), true);
      GravarResposta();
      throw;
    }
    FazerLog(TextoDoResultado(), true);
    GravarResposta();
  } catch (const std::exception& e) {
    // An error while logging or saving can arrive after TratarResposta returned true, so the
    // result is withdrawn.
    result = false;
    GerarException(TextoDoErro(e), &e);
  }
  return result;
}
