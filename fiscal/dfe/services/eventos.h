#pragma once
// The event, distribution, CSC and free-form services of the NF-e container.
#include <QString>
#include <QStringList>
#include <memory>

#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/enumeracoes.h"

class TRetEventoNFe;
class TInfEvento;
class TRetInfEvento;

// The authority's answer to one event copied into the event's answer part: environment,
// protocol, registration time, status and reason.
void CopiarRespostaDoEvento(const TRetInfEvento& resposta, TRetInfEvento& parte);
class TRetDistDFeInt;
class TRetAdmCSCNFCe;

// Sends the component's event request: each event signed, the message and each event detail
// checked against their schemas, each answer copied into its own event and the processed
// event (procEventoNFe) built and saved.
class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(TOvNFe* AOwner, TEventoNFe* AEvento);
  ~TNFeEnvEvento() override;
  QString ClassName() const override { return QStringLiteral("TNFeEnvEvento"); }
  void Clear() override;

  int idLote = 0;
  int cStat = 0;
  QString xMotivo;
  TfisTipoAmbiente TpAmb = taHomologacao;
  TRetEventoNFe& EventoRetorno() const { return *FEventoRetorno; }
  // True once the last call recorded its events in the record of sends without an answer, just
  // before the request left.
  bool Transmitido() const { return FTransmitido; }
  // The record's kind of one event of the request.
  static QString TipoNoRegistro(const TInfEvento& e);

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void GravarEnvio() override;
  void TransmitirEnvelope() override;
  bool TratarResposta() override;
  void GravarResposta() override;
  QString TextoDoResultado() override;
  QString PrefixoArquivo() override;

 private:
  QString GerarPathEvento(const QString& CNPJ, const QString& IE) const;
  QString MontarProcEvento(int I, int J) const;
  TEventoNFe* FEvento;
  std::unique_ptr<TRetEventoNFe> FEventoRetorno;
  QString FCNPJ, FIE;
  bool FTransmitido = false;
};

// Documents and events of interest to a company from the national environment (by last NSU,
// one NSU or an access key), each saved under a name built from its checked fields.
class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(TOvNFe* AOwner);
  ~TDistribuicaoDFe() override;
  QString ClassName() const override { return QStringLiteral("TDistribuicaoDFe"); }
  void Clear() override;

  int cUFAutor = 0;
  QString CNPJCPF, ultNSU, NSU, chNFe;
  const QString& NomeArq() const { return FNomeArq; }
  const QStringList& ListaArqs() const { return FListaArqs; }
  TRetDistDFeInt& retDistDFeInt() const { return *FretDistDFeInt; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  QString TextoDoResultado() override;
  QString TextoDoErro(const std::exception& E) override;

 private:
  QString FNomeArq;
  QStringList FListaArqs;
  std::unique_ptr<TRetDistDFeInt> FretDistDFeInt;
};

// Query, creation or revocation of the NFC-e security code (CSC).
class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TOvNFe* AOwner);
  ~TAdministrarCSCNFCe() override;
  QString ClassName() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
  void Clear() override;

  QString RaizCNPJ;
  TfisIndOperacao indOP = ioConsultaCSC;
  int idCsc = 0;
  QString codigoCsc;
  TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *FretAdmCSCNFCe; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  QString TextoDoResultado() override;
  QString TextoDoErro(const std::exception& E) override;

 private:
  std::unique_ptr<TRetAdmCSCNFCe> FretAdmCSCNFCe;
};

// Sends a prepared message unchanged to a given address.
class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TOvNFe* AOwner);
  QString ClassName() const override { return QStringLiteral("TNFeEnvioWebService"); }
  void Clear() override;
  bool Executar() override { return TNFeWebService::Executar(); }

  QString XMLEnvio, URLEnvio, SoapActionEnvio;
  const QString& Versao() const { return FVersao; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  QString TextoDoErro(const std::exception& E) override;
  QString GerarVersaoDadosSoap() override;

 private:
  QString FVersao;
};
