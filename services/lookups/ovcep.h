#pragma once
// Postal-code lookup: the address of a Brazilian CEP through a postal-code web service, handed
// to the calling form through OnBuscaEfetuada.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "services/lookups/ovhttp.h"

class EOvCEPException : public EOvException {
 public:
  using EOvException::EOvException;
};

class TOvCEPEndereco {
 public:
  QString CEP, Tipo_Logradouro, Logradouro, Complemento, Bairro, Municipio, UF, IBGE_Municipio;
  QString Altitude, Latitude, Longitude;
  QString IBGE_UF() const { return IBGE_Municipio.left(2); }
};

// An owning list of addresses.
class TOvCEPEnderecos {
 public:
  TOvCEPEndereco& New();
  void Add(std::unique_ptr<TOvCEPEndereco> e) { itens_.push_back(std::move(e)); }
  TOvCEPEndereco& Objects(int i) const { return *itens_.at(size_t(i)); }
  int Count() const { return int(itens_.size()); }
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::unique_ptr<TOvCEPEndereco>> itens_;
};

enum TOvCEPWebService {
  wsNenhum,
  wsBuscarCep,
  wsCepLivre,
  wsRepublicaVirtual,
  wsBases4you,
  wsRNSolucoes,
  wsKingHost,
  wsByJG,
  wsCorreios,
  wsDevMedia,
  wsViaCep,
  wsCorreiosSIGEP,
  wsCepAberto,
  wsWSCep
};

class TOvCEP;

// One postal-code service: its owner and base address, and the two searches. The base class
// refuses both; services that need credentials check them with the Verifica... routines.
class TOvCEPWSClass {
 public:
  TOvCEPWSClass(TOvCEP& dono, QString url = {}) : FOwner(dono), FURL(std::move(url)) {}
  virtual ~TOvCEPWSClass() = default;
  virtual QString ClassName() const { return QStringLiteral("TOvCEPWSClass"); }
  virtual void BuscarPorCEP(const QString& cep);
  virtual void BuscarPorLogradouro(const QString& cidade, const QString& tipo, const QString& logradouro,
                                   const QString& uf, const QString& bairro);
  const QString& URL() const { return FURL; }

 protected:
  void VerificaChaveAcesso() const;
  void VerificaUsuarioESenha() const;
  TOvCEP& FOwner;
  QString FURL;
};

// The public postal-code service: GET <base>web_cep.php?cep=<digits>&formato=xml. Its base
// address is the workstation setting "URL CEP Republica Virtual" (see enderecosservicos.h).
class TOvWSRepublicaVirtual : public TOvCEPWSClass {
 public:
  explicit TOvWSRepublicaVirtual(TOvCEP& dono);
  QString ClassName() const override { return QStringLiteral("TOvWSRepublicaVirtual"); }
  void BuscarPorCEP(const QString& cep) override;
  void BuscarPorLogradouro(const QString& cidade, const QString& tipo, const QString& logradouro,
                           const QString& uf, const QString& bairro) override;

 private:
  void ProcessaResposta();
  QString FCepBusca;
};

class TOvCEP : public TOvHTTP {
  Q_OBJECT
 public:
  explicit TOvCEP(QObject* dono = nullptr);
  ~TOvCEP() override;

  TOvCEPWebService WebService() const { return FWebService; }
  void SetWebService(TOvCEPWebService ws);
  // The base address of the selected service.
  QString URL() const { return FServico->URL(); }

  QString ChaveAcesso, Usuario, Senha;
  bool PesquisarIBGE = true;
  std::function<void(TOvCEP&)> OnBuscaEfetuada;
  TOvCEPEnderecos Enderecos;

  int BuscarPorCEP(const QString& cep);
  int BuscarPorLogradouro(const QString& cidade, const QString& tipo, const QString& logradouro,
                          const QString& uf, const QString& bairro);
  // Fires OnBuscaEfetuada (the services call it after each answer).
  void BuscaEfetuada();

 private:
  TOvCEPWebService FWebService = wsNenhum;
  std::unique_ptr<TOvCEPWSClass> FServico;
};
