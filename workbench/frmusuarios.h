#pragma once
// "Segurança" > "&Usuários": the users list and, per user, the login columns and a grid of the
// workbench's actions to grant.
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
  TfrmUsuarios(TControleUsuarios& controle, const QStringList& acoes, QWidget* parent = nullptr);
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
  QList<TControleUsuarios::TDadosUsuario> usuarios_;
  int atual_ = 0;
};
