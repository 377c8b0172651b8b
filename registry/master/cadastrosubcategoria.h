#pragma once
// The subcategories of the current category of the current sector: a new
// subcategory belongs to that category, a category is required and so is a
// name.
#include "registry/master/cadastroporsetor.h"

class TCadastroSubcategoria : public TCadastroPorSetor {
  Q_OBJECT
 public:
  explicit TCadastroSubcategoria(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBCategoria;
  TLXQuery* TBSubCategoria;

  void Abrir() override;
  QString TituloImpressao() const override;
  int CategoriaAtual() const;

 protected:
  void NovoRegistro(zun::data::TDataSet& d) override;
  void Verificar(zun::data::TDataSet& d) override;
};
