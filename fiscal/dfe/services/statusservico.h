#pragma once
// Service status of the authoriser (consStatServ / retConsStatServ): whether the service runs
// and its average processing time.
#include "base/tdatetime.h"
#include "fiscal/dfe/services/webservices.h"

class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TOvNFe* AOwner);
  QString ClassName() const override { return QStringLiteral("TNFeStatusServico"); }
  void Clear() override;

  QString versao, verAplic, xMotivo, xObs;
  TfisTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, TMed = 0;
  TDateTime dhRecbto, dhRetorno;

  // Host-name fragment of the virtual authoriser of Rio Grande do Sul, whose answers were an
  // hour off outside summer time.
  QString HostSVRS = QStringLiteral("svrs.rs.gov.br");

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  QString TextoDoResultado() override;
  QString TextoDoErro(const std::exception& E) override;
};
