#pragma once
// The form shared by the categories and subcategories registries: the sector
// grid "Setor" and the box "&Pesquisar setor" above the member's own lists. Up
// and Down move the sectors while that box has the focus, and otherwise the
// list (in browse, when its grid lacks the focus).
#include "registry/base/registryform.h"

class QLineEdit;
class TCadastroPorSetor;

class RegistroPorSetorForm : public RegistryForm {
  Q_OBJECT
 public:
  RegistroPorSetorForm(QWidget* dono, std::unique_ptr<TCadastroPorSetor> logica);

  TCadastroPorSetor& PorSetor() const;

  TGradeLista* gradeSetor;
  QLineEdit* edPesquisaSetor;

 protected:
  // A search box with its caption, locating the list's field by prefix, placed
  // above the grid.
  QLineEdit* CaixaPesquisa(const char* nome, const QString& rotulo, TLXQuery* lista, const QString& campo);
  void AtualizaEstado() override;
  bool Tecla(QWidget* alvo, QKeyEvent* e) override;
  // The controls disabled while a row is edited, besides the pattern's own.
  QList<QWidget*> travados_;
};
