#pragma once
// The postal-code lookup as the registries see it: a CEP in, its addresses out. The program
// installs the online lookup behind it at start; tests install a scripted one.
#include <QList>
#include <QString>
#include <memory>

struct TEnderecoCEP {
  QString Logradouro, Complemento, Bairro, Municipio, UF;
};

class IServicoCEP {
 public:
  virtual ~IServicoCEP() = default;
  // The addresses of the CEP (digits, or with "-" and "."); empty when the service knows none.
  // A failure of the service raises its error.
  virtual QList<TEnderecoCEP> BuscarPorCEP(const QString& cep) = 0;
};

// The installed lookup; null while none is.
IServicoCEP* ServicoCEP();
// Installs a lookup (null: none) and returns the one it replaces.
std::unique_ptr<IServicoCEP> DefineServicoCEP(std::unique_ptr<IServicoCEP> servico);
