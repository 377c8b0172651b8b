#pragma once
// Three NF-e services called one at a time: the status of one access key (which brings the
// loaded note with that key up to date), the voiding of a range of numbers (signed request,
// processed voiding document) and the taxpayer registry of a state.
#include <QString>
#include <memory>

#include "base/tdatetime.h"
#include "fiscal/dfe/messages/consultacadastro.h"
#include "fiscal/dfe/messages/retornoevento.h"
#include "fiscal/dfe/messages/retornosituacao.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/procnfe.h"

class TNotasFiscais;

// The processed events (procEventoNFe) of a key-status answer, each read on its own.
class TRetEventoNFeCollectionItem {
 public:
  TRetEventoNFe RetEventoNFe;
};
using TRetEventoNFeCollection = TNFeColecao<TRetEventoNFeCollectionItem>;
// Reads every procEventoNFe of the answer text, in document order, into the list (emptied first).
void LerEventosDaResposta(const QString& resposta, TRetEventoNFeCollection& eventos);

class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(TOvNFe* AOwner, TNotasFiscais* ANotasFiscais);
  QString ClassName() const override { return QStringLiteral("TNFeConsulta"); }
  void Clear() override;

  const QString& NFeChave() const { return FNFeChave; }
  // Keeps the 44 digits of a valid key; raises "Chave "<valor>" inválida." otherwise.
  void SetNFeChave(const QString& AValue);

  QString Protocolo, XMotivo, versao, verAplic;
  // The note and its events in one document (UTF-8 bytes), when the answer carried events.
  QByteArray RetNFeDFe;
  TDateTime DhRecbto;
  TfisTipoAmbiente TpAmb = taHomologacao;
  int cStat = 0, cUF = 0;
  TProcNFe protNFe;
  TRetCancNFe retCancNFe;
  TRetEventoNFeCollection procEventoNFe;
  // True when the last answer told the key's outcome: a protocol, a cancellation, or the key
  // unknown to the authority (a send of it never arrived).
  bool SituacaoConhecida() const;

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  QString TextoDoResultado() override;
  QString ElementoUFSoap() override;
  QString PrefixoArquivo() override;

 private:
  void CopiarResposta(const TRetConsSitNFe& ret, const TRetEventoNFeCollection& eventos, bool& cancelamento);
  void AtualizarNota(const TRetConsSitNFe& ret, bool resultado);
  TNotasFiscais* FNotasFiscais;
  QString FNFeChave;
};

class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(TOvNFe* AOwner);
  QString ClassName() const override { return QStringLiteral("TNFeInutilizacao"); }
  void Clear() override;

  // Inputs.
  QString ID, Protocolo, CNPJ, NomeArquivo;
  int Modelo = 55, Serie = 0, Ano = 0, NumeroInicial = 0, NumeroFinal = 0;
  const QString& Justificativa() const { return FJustificativa; }
  // Trimmed; refuses an empty reason or one shorter than 15 characters.
  void SetJustificativa(const QString& AValue);

  // Answer.
  QString versao, verAplic, xMotivo;
  // The processed voiding document (UTF-8 bytes), once the voiding was accepted.
  QByteArray XML_ProcInutNFe;
  TfisTipoAmbiente TpAmb = taHomologacao;
  int cStat = 0, cUF = 0;
  TDateTime dhRecbto;

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  void GravarEnvio() override;
  void TransmitirEnvelope() override;
  bool TratarResposta() override;
  void GravarResposta() override;
  QString TextoDoResultado() override;
  QString PrefixoArquivo() override;

 private:
  friend class TWebServices;
  QString GerarPathInutilizacao() const;
  bool FTransmitido = false;
  QString FJustificativa;
};

class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(TOvNFe* AOwner);
  QString ClassName() const override { return QStringLiteral("TNFeConsultaCadastro"); }
  void Clear() override;

  QString UF;
  const QString& IE() const { return FIE; }
  const QString& CNPJ() const { return FCNPJ; }
  const QString& CPF() const { return FCPF; }
  // Writing a non-empty document empties the other two.
  void SetIE(const QString& AValue);
  void SetCNPJ(const QString& AValue);
  void SetCPF(const QString& AValue);

  QString versao, verAplic, xMotivo;
  int cStat = 0, cUF = 0;
  TDateTime DhCons;
  std::unique_ptr<TRetConsCad> RetConsCad;

 protected:
  void PrepararServico() override;
  void EncerrarServico() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  QString TextoDoResultado() override;
  QString ElementoUFSoap() override;

 private:
  QString FIE, FCNPJ, FCPF;
  QString FOldBodyElement;
};
