#pragma once
// "Cadastro de Unidades": the current store's units; also the unit picker of
// the note item editor (it presets edPesquisa, locates codunidade and reads
// codunidade after OK). The edit panel shows while a unit is edited, the
// OK/Cancel panel while browsing. F3 adds and saves, F2 edits, F8 confirms
// (saving a pending edit first), Page Down/Up move the list.
#include "registry/base/registryform.h"

class QCheckBox;
class QLineEdit;
class TCadastroUnidades;

class tfrmrqcadastrounidades : public RegistryForm {
  Q_OBJECT
  Q_PROPERTY(int codunidade READ CodUnidade)
 public:
  explicit tfrmrqcadastrounidades(QWidget* dono = nullptr);

  TCadastroUnidades& Unidades() const;
  int CodUnidade() const;

  QWidget *pnEdicao, *pnOK;
  QLineEdit *edUnidade, *edFator, *edDescricaoSped, *edPesquisa;
  QCheckBox* ckParticionar;
  QPushButton *btEditar, *btOK, *btCancelar;

 protected:
  void AtualizaEstado() override;
  bool Tecla(QWidget* alvo, QKeyEvent* e) override;

 private:
  void editar();
  void confirmar();
  void gravarEConfirmar();
};
