/*
 * Finds addresses by postal code, passing each search to the service object that TOvCEP currently
 * holds. A search empties the list, delegates and returns the resulting count; the working service
 * downloads through its owner, parses the owner's RespHTTP, fills the list and fires the callback.
 * Until SetWebService selects wsRepublicaVirtual, a base service stands in and refuses both
 * searches.
 */
#include "services/lookups/ovcep.h"

#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"
#include "services/lookups/enderecosservicos.h"

// The returned reference survives growth of the list, since the vector holds pointers to
// separately allocated addresses; Clear ends its life.
TOvCEPEndereco& TOvCEPEnderecos::New() {
  itens_.push_back(std::make_unique<TOvCEPEndereco>());
  return *itens_.back();
}

void TOvCEPWSClass::BuscarPorCEP(const QString&) {
  throw EOvCEPException(QStringLiteral("WebService %1 não implementa o método: %2")
                            .arg(ClassName(), QStringLiteral("BuscarPorCEP")));
}

void TOvCEPWSClass::BuscarPorLogradouro(const QString&, const QString&, const QString&, const QString&,
                                        const QString&) {
  throw EOvCEPException(QStringLiteral("WebService %1 não implementa o método: %2")
                            .arg(ClassName(), QStringLiteral("BuscarPorLogradouro")));
}

void TOvCEPWSClass::VerificaChaveAcesso() const {
  if (FOwner.ChaveAcesso.isEmpty()) throw EOvCEPException(QStringLiteral("Chave de acesso não informada."));
}

void TOvCEPWSClass::VerificaUsuarioESenha() const {
  if (FOwner.Usuario.isEmpty()) throw EOvCEPException(QStringLiteral("Usuario não informado."));
  if (FOwner.Senha.isEmpty()) throw EOvCEPException(QStringLiteral("Senha não informada."));
}

TOvWSRepublicaVirtual::TOvWSRepublicaVirtual(TOvCEP& dono)
    : TOvCEPWSClass(dono, zun::servicos::EnderecoServicoCEP()) {}

void TOvWSRepublicaVirtual::BuscarPorCEP(const QString& cep) {
  FCepBusca = ExtrairAlgarismos(cep);
  FOwner.HTTPGet(FURL + QStringLiteral("web_cep.php?cep=") + FCepBusca + QStringLiteral("&formato=xml"));
  ProcessaResposta();
}

void TOvWSRepublicaVirtual::BuscarPorLogradouro(const QString&, const QString&, const QString&,
                                                const QString&, const QString&) {
  throw EOvCEPException(QStringLiteral("Busca por Logradouro não disponível no site Republica Virtual."));
}

void TOvWSRepublicaVirtual::ProcessaResposta() {
  FOwner.Enderecos.Clear();
  const QString resposta = FOwner.RespHTTP.join(QLatin1Char('\n'));
  auto tag = [&](const char* nome) {
    return ConteudoDaTag(resposta, QString::fromLatin1(nome), true).trimmed();
  };
  // toInt gives 0 for empty or non-numeric text, so such an answer adds no address, yet the
  // callback still fires with an empty list.
  if (tag("resultado").toInt() > 0) {
    TOvCEPEndereco& e = FOwner.Enderecos.New();
    // The CEP is taken from the digits asked for, not from the answer.
    e.CEP = FCepBusca;
    e.Tipo_Logradouro = tag("tipo_logradouro");
    e.Logradouro = tag("logradouro");
    e.Complemento = tag("complemento");
    e.Bairro = tag("bairro");
    e.Municipio = tag("cidade");
    e.UF = tag("uf");
  }
  FOwner.BuscaEfetuada();
}

// The base service is created at once so that URL() and the searches have an object to call. It
// only stores the reference to this owner.
TOvCEP::TOvCEP(QObject* dono) : TOvHTTP(dono), FServico(std::make_unique<TOvCEPWSClass>(*this)) {}

TOvCEP::~TOvCEP() = default;

void TOvCEP::SetWebService(TOvCEPWebService ws) {
  // Selecting the current service again keeps its object, along with the base address that was
  // read when it was built.
  if (ws == FWebService) return;
  FServico.reset();
  FWebService = ws;
  if (ws == wsRepublicaVirtual)
    FServico = std::make_unique<TOvWSRepublicaVirtual>(*this);
  else
    FServico = std::make_unique<TOvCEPWSClass>(*this);  // the other services are not offered
}

int TOvCEP::BuscarPorCEP(const QString& cep) {
  Enderecos.Clear();
  const QString digitos = ExtrairAlgarismos(cep).trimmed();
  if (digitos.isEmpty()) throw EOvCEPException(QStringLiteral("CEP deve ser informado"));
  FServico->BuscarPorCEP(digitos);
  return Enderecos.Count();
}

int TOvCEP::BuscarPorLogradouro(const QString& cidade, const QString& tipo, const QString& logradouro,
                                const QString& uf, const QString& bairro) {
  Enderecos.Clear();
  FServico->BuscarPorLogradouro(cidade, tipo, logradouro, uf, bairro);
  return Enderecos.Count();
}

// Runs inside the search, before the count is returned, so the handler already finds Enderecos
// filled.
void TOvCEP::BuscaEfetuada() {
  if (OnBuscaEfetuada) OnBuscaEfetuada(*this);
}
