/*
 * Asks the authoriser for its status and keeps the answer in public fields. The overrides are the
 * steps of the base's call: prepare, find address and action, build the message, read the reply.
 * What a call changes on the shared component is saved in private fields and restored at the end.
 */
#pragma once
// Service status of the authoriser (consStatServ / retConsStatServ).
#include "fiscal/dfe/ovdfessl.h"
#include "fiscal/dfe/ovdfewebservice.h"
#include "fiscal/util/pcnconversao.h"
#include "fiscal/util/pcnconversaonfe.h"
#include "fiscal/util/tdatetime.h"

class TOvNFe;

class TNFeStatusServico : public TDFeWebService {
 public:
  explicit TNFeStatusServico(TOvNFe* AOwner);
  QString ClassName() const override { return QStringLiteral("TNFeStatusServico"); }
  void Clear() override;

  QString versao, verAplic, xMotivo, xObs;
  // Stays at taHomologacao until Clear finds settings or an answer is read.
  TfisTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, TMed = 0;
  TDateTime dhRecbto, dhRetorno;

 protected:
  void PrepararServico() override;
  void EncerrarServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  QString GerarVersaoDadosSoap() override;
  QString TextoDoResultado() override;
  QString TextoDoErro(const std::exception& E) override;

 private:
  TOvNFe* FOvNFe;
  TSSLType FOldSSLType = LT_all;
  QString FOldHeaderElement;
};
