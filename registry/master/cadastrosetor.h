#pragma once
// The product sectors' logic: every sector by name, the key taken as soon as a
// new sector starts, a required name, and the sector's picture, which must be a
// JPEG (kept as it is).
#include "registry/base/registro.h"

class TCadastroSetor : public TRegistro {
  Q_OBJECT
 public:
  explicit TCadastroSetor(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBSetor;

  // Stores the file as the current sector's picture (a new sector when there is
  // none); a file that is not a JPEG is refused and the picture stays as it
  // was.
  void CarregarFoto(const QString& arquivo);
  // The stored picture of the current row (empty when none).
  QByteArray Foto() const;

 protected:
  void Verificar(zun::data::TDataSet& d) override;
};
