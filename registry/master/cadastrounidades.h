#pragma once
// The units registry's logic: the current store's units by name, the two
// repairs at opening (a missing or zero factor becomes 1, a missing SPED
// description the unit itself), the prefix locate of the search box, and the
// save rules: a unit is required and its factor, when given, must be above 0
// (an empty factor is saved as 1).
#include "registry/base/registro.h"

class TCadastroUnidades : public TRegistro {
  Q_OBJECT
 public:
  explicit TCadastroUnidades(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBUnidades;

  // The first opening repairs the whole table, then lists the current store's units.
  void Abrir() override;
  // Puts the current row into edit (F2).
  void Editar();
  // Makes the first unit that starts with the text current, ignoring case.
  void LocalizaPrefixo(const QString& texto);

 protected:
  void NovoRegistro(zun::data::TDataSet& d) override;
  void Verificar(zun::data::TDataSet& d) override;

 private:
  int loja() const;
};
