#pragma once
// One SEFAZ web-service call: endpoint, request message, SOAP 1.2 envelope, saved request,
// HTTPS send with the client certificate, answer treatment and saved answer, in that order.
// The service classes fill the steps that depend on the service.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class TOvDFe;
class TConfiguracoes;

class TDFeWebService {
 public:
  explicit TDFeWebService(TOvDFe* AOwner);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  // Run-time class name used in the messages.
  virtual QString ClassName() const { return QStringLiteral("TDFeWebService"); }

  virtual void Clear();
  virtual bool Executar();

  QString SoapVersion, SoapEnvelopeAtributtes, HeaderElement, BodyElement, CabMsg;
  // The XML of the call as UTF-8 bytes, from the message to the HTTPS body and back: the
  // request message, the envelope sent, the whole answer as received and the service's result
  // inside it. They are decoded only where a reader or a form takes the text.
  QByteArray DadosMsg, EnvelopeSoap, RetornoWS, RetWS;
  QString Msg;
  QString URL, VersaoServico, ArqEnv, ArqResp, Servico, SoapAction, MimeType;

  TOvDFe* Owner() const { return FPDFeOwner; }
  TConfiguracoes* Configuracoes() const { return FPConfiguracoes; }

  // Shows a message of the web-service log when WebServices.Visualizar is on (the program
  // registers its message box; none is shown without it).
  static std::function<void(const QString&)>& ExibirMensagem();

 protected:
  virtual void FazerLog(const QString& Msg, bool Exibir);
  virtual void GerarException(const QString& Msg, const std::exception* E = nullptr);
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void DefinirParamsIntegrador() {}
  virtual void MontarEnvelopeSoap();
  virtual void GravarEnvio();
  virtual void TransmitirEnvelope();
  virtual bool TratarResposta();
  virtual void GravarResposta();
  virtual void EncerrarServico() {}
  virtual void ExigirResposta();
  virtual QString NameSpaceWSDL();
  // Signs the message (UTF-8 bytes) into DadosMsg.
  virtual void AssinarDadosMsg(const QByteArray& ConteudoXML, const QString& docElement,
                               const QString& infElement, const QString& MsgErro,
                               const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                               const QString& IdSignature = {});
  virtual QString TextoDoResultado() { return {}; }
  virtual QString TextoDoErro(const std::exception& E) { return {}; }
  virtual QString CabecalhoSoap();
  virtual QString GerarVersaoDadosSoap();
  virtual QString ElementoUFSoap();
  virtual QString PrefixoArquivo();
  // RetWS := the content of the first of the result elements found in the answer, read in
  // the answer's own encoding, as UTF-8 bytes. The answer is parsed whole first: a text that
  // is not well-formed XML (cut, invalid UTF-8, a damaged declaration) or that holds the SOAP
  // Body more than once raises EOvDFeException (RespostaMalformada), so that nothing of it is
  // taken as the authority's word.
  void ExtrairRetWS(const QStringList& elementos);
  // Raises RespostaMalformada when the answer reader could not read the answer (lido false):
  // a group missing, a status that is not three digits, a value that does not read.
  void ExigirLeitura(bool lido, const QString& grupo, const QString& erroDoLeitor);
  // "Resposta malformada do autorizador (HTTP n): motivo. Início da resposta: ..."
  [[noreturn]] void RespostaMalformada(const QString& motivo) const;

  // The most attempts a transmit-error handler can ask for, so that a handler that always
  // asks again cannot hang the call.
  static constexpr int kMaxTentativas = 10;

 private:
  TOvDFe* FPDFeOwner;
  TConfiguracoes* FPConfiguracoes;
};
