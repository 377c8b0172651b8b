#pragma once
// The categories of the current sector: a new category belongs to it, a sector
// is required and so is a name; a category that a subcategory or product uses
// is not deleted.
#include "registry/master/cadastroporsetor.h"

class TCadastroCategoria : public TCadastroPorSetor {
  Q_OBJECT
 public:
  explicit TCadastroCategoria(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBCategoria;

  void Abrir() override;
  QString TituloImpressao() const override;

 protected:
  void NovoRegistro(zun::data::TDataSet& d) override;
  void Verificar(zun::data::TDataSet& d) override;
};
