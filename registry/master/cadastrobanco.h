#pragma once
// The banks by name with the agreements of the current bank: a bank needs a
// name; deleting a bank deletes its agreements with it. A new agreement belongs
// to the current bank, takes its key when it is saved and keeps its number in
// upper case.
#include "registry/base/registro.h"

class TCadastroBanco : public TRegistro {
  Q_OBJECT
 public:
  explicit TCadastroBanco(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBBancos;
  TLXQuery* TBConvenios;

  void Abrir() override;
  // A new agreement of the current bank, saved at once so that its number is
  // typed in the grid.
  void NovoConvenio();
  // Saves the agreement being edited, and reads the list again in its order.
  void GravarConvenio();
  void ExcluirConvenio();

 protected:
  void Verificar(zun::data::TDataSet& d) override;
  void AntesDeExcluir(zun::data::TDataSet& d) override;

 private:
  void reabreConvenios();
};
