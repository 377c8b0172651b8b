#pragma once
// "Segurança" > "&Usuários": the users list and, per user, the login columns and a grid of the
// workbench's rights to grant. The operator edits only what he may (TControleUsuarios::TOperador):
// the privileged flag and the rights he does not hold are locked for him.
#include <QDialog>
#include <QList>
#include <QStringList>

#include "workbench/controleusuarios.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmUsuarios : public QDialog {
  Q_OBJECT
 public:
  TfrmUsuarios(TControleUsuarios& controle, const QStringList& acoes,
               const TControleUsuarios::TOperador& operador, QWidget* parent = nullptr);
  QListWidget* lstUsuarios;
  QLineEdit *edLoginUsuario, *edNomeUsuario, *edEmailUsuario, *edSenhaUsuario;
  QCheckBox *chkPrivilegiado, *chkInativo;
  QTableWidget* grdDireitos;
  QPushButton *btnNovoUsuario, *btnGravarUsuario, *btnFechar;

 private:
  void carregaLista(int selecionar);
  void mostraUsuario(int linha);
  void gravar();
  TControleUsuarios& controle_;
  QStringList acoes_;
  TControleUsuarios::TOperador operador_;
  QList<TControleUsuarios::TDadosUsuario> usuarios_;
  int atual_ = 0;
};
