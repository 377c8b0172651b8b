#pragma once
// The output tax codes: every code by index; a rate above 0, an index and a
// rate (to two decimals) that no other code has, and one default at most:
// saving a default clears the others in the same transaction. After a save the
// list is read again in its order.
#include "registry/base/registro.h"

class TCadastroTributos : public TRegistro {
  Q_OBJECT
 public:
  explicit TCadastroTributos(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBTributos;

 protected:
  void Gravar() override;
  void NovoRegistro(zun::data::TDataSet& d) override;
  void Verificar(zun::data::TDataSet& d) override;

 private:
  int outros(const QString& condicao, const QVariant& valor, const QVariant& codigo) const;
};
