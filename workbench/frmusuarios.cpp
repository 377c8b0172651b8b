/*
 * Maintains the users and their rights: a list on the left, the chosen user's data and a table of
 * actions on the right. `usuarios_` follows the list's rows and `acoes_` the table's rows, so a
 * row number is the index in both. carregaLista reads the users and selects one, mostraUsuario
 * fills the form and stores the code in `atual_`, and gravar sends the form under that code, then
 * reloads the list. The operator's own rights limit which boxes can be changed, and are passed on
 * with each save.
 */
#include "workbench/frmusuarios.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/messagedlgs.h"
#include "core/recusa.h"

TfrmUsuarios::TfrmUsuarios(TControleUsuarios& controle, const QStringList& acoes,
                           const TControleUsuarios::TOperador& operador, QWidget* parent)
    : QDialog(parent), controle_(controle), acoes_(acoes), operador_(operador) {
  setObjectName(QStringLiteral("frmUsuarios"));
  setWindowTitle(QStringLiteral("Usuários"));
  lstUsuarios = new QListWidget(this);
  lstUsuarios->setObjectName(QStringLiteral("lstUsuarios"));
  const auto caixa = [this](const char* nome, int max) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(max);
    return e;
  };
  edLoginUsuario = caixa("edLoginUsuario", 15);
  edNomeUsuario = caixa("edNomeUsuario", 50);
  edEmailUsuario = caixa("edEmailUsuario", 60);
  edSenhaUsuario = caixa("edSenhaUsuario", 60);
  edSenhaUsuario->setEchoMode(QLineEdit::Password);
  edSenhaUsuario->setPlaceholderText(QStringLiteral("em branco: não muda"));
  chkPrivilegiado = new QCheckBox(QStringLiteral("Privilegiado (todos os direitos)"), this);
  chkPrivilegiado->setObjectName(QStringLiteral("chkPrivilegiado"));
  // An operator without the privilege still sees the state of this box but cannot change it.
  chkPrivilegiado->setEnabled(operador_.privilegiado);
  chkInativo = new QCheckBox(QStringLiteral("Inativo"), this);
  chkInativo->setObjectName(QStringLiteral("chkInativo"));
  // Each action by the caption the operator knows it by (that of the window's action of that
  // name) beside the name the rights are kept under.
  grdDireitos = new QTableWidget(int(acoes_.size()), 2, this);
  grdDireitos->setObjectName(QStringLiteral("grdDireitos"));
  grdDireitos->setHorizontalHeaderLabels({QStringLiteral("Ação"), QStringLiteral("Nome")});
  grdDireitos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grdDireitos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  grdDireitos->verticalHeader()->hide();
  for (int i = 0; i < acoes_.size(); ++i) {
    const QAction* acao =
        parent ? parent->findChild<QAction*>(acoes_[i], Qt::FindDirectChildrenOnly) : nullptr;
    // A right of its own is named by its menu entry.
    if (!acao && parent) acao = parent->findChild<QAction*>(acoes_[i]);
    // The ampersand marks the shortcut letter in a caption, so "&Salvar" is listed as "Salvar". An
    // action that was not found, or has a blank caption, is listed by its name.
    QString legenda = acao ? acao->text() : QString();
    legenda.remove(QLatin1Char('&'));
    auto* item = new QTableWidgetItem(legenda.trimmed().isEmpty() ? acoes_[i] : legenda);
    // A right the operator does not hold is shown disabled: its check mark is visible but cannot
    // be toggled. gravar still collects it when it is checked, so a user's existing rights of that
    // kind remain in the list that is sent.
    item->setFlags(operador_.privilegiado || operador_.direitos.contains(acoes_[i])
                       ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                       : Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    grdDireitos->setItem(i, 0, item);
    auto* nome = new QTableWidgetItem(acoes_[i]);
    // Without the editable flag the name can be read but not typed over.
    nome->setFlags(Qt::ItemIsEnabled);
    grdDireitos->setItem(i, 1, nome);
  }
  btnNovoUsuario = new QPushButton(QStringLiteral("&Novo"), this);
  btnNovoUsuario->setObjectName(QStringLiteral("btnNovoUsuario"));
  btnGravarUsuario = new QPushButton(QStringLiteral("&Gravar"), this);
  btnGravarUsuario->setObjectName(QStringLiteral("btnGravarUsuario"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Login:"), edLoginUsuario);
  form->addRow(QStringLiteral("Nome:"), edNomeUsuario);
  form->addRow(QStringLiteral("E-mail:"), edEmailUsuario);
  form->addRow(QStringLiteral("Senha:"), edSenhaUsuario);
  form->addRow(chkPrivilegiado);
  form->addRow(chkInativo);
  auto* direita = new QVBoxLayout;
  direita->addLayout(form);
  direita->addWidget(grdDireitos, 1);
  auto* centro = new QHBoxLayout;
  centro->addWidget(lstUsuarios, 1);
  centro->addLayout(direita, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnNovoUsuario);
  botoes->addStretch(1);
  botoes->addWidget(btnGravarUsuario);
  botoes->addWidget(btnFechar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(centro, 1);
  l->addLayout(botoes);
  connect(lstUsuarios, &QListWidget::currentRowChanged, this, &TfrmUsuarios::mostraUsuario);
  // The explicit mostraUsuario(-1) is needed because setCurrentRow sends no signal when no row was
  // selected; the form is blanked in that case as well.
  connect(btnNovoUsuario, &QPushButton::clicked, this, [this] {
    lstUsuarios->setCurrentRow(-1);
    mostraUsuario(-1);
    edLoginUsuario->setFocus();
  });
  connect(btnGravarUsuario, &QPushButton::clicked, this, &TfrmUsuarios::gravar);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
  // A privileged user has all the rights, so the table is disabled while the box is checked.
  // toggled also fires when mostraUsuario sets the box, so the table follows the user shown.
  connect(chkPrivilegiado, &QCheckBox::toggled, grdDireitos, &QWidget::setDisabled);
  resize(760, 520);
  carregaLista(0);
}

// Selects the user whose code is `selecionar`. With codes 3, 7 and 9, asking for 7 gives row 1; a
// code not in the list gives row 0, and an empty list gives -1.
void TfrmUsuarios::carregaLista(int selecionar) {
  usuarios_ = controle_.ListaUsuarios();
  // Signals are held back while the list is rebuilt, so that mostraUsuario does not run on a
  // half-filled list.
  lstUsuarios->blockSignals(true);
  lstUsuarios->clear();
  int linha = usuarios_.isEmpty() ? -1 : 0;
  for (int i = 0; i < usuarios_.size(); ++i) {
    const auto& u = usuarios_[i];
    lstUsuarios->addItem(u.nome + QStringLiteral(" (") + u.login + QLatin1Char(')'));
    if (u.codusuario == selecionar) linha = i;
  }
  lstUsuarios->blockSignals(false);
  lstUsuarios->setCurrentRow(linha);
  // Called directly because an empty list stays at row -1, which sends no signal, and the form
  // must still be blanked.
  mostraUsuario(linha);
}

// A row outside the list, such as the -1 of a new user, shows a default record, and `atual_` takes
// that record's code. The password box is cleared for whoever is shown, so a password typed for
// one user is not saved to another.
void TfrmUsuarios::mostraUsuario(int linha) {
  const TControleUsuarios::TDadosUsuario u =
      linha >= 0 && linha < usuarios_.size() ? usuarios_[linha] : TControleUsuarios::TDadosUsuario{};
  atual_ = u.codusuario;
  edLoginUsuario->setText(u.login);
  edNomeUsuario->setText(u.nome);
  edEmailUsuario->setText(u.email);
  edSenhaUsuario->clear();
  chkPrivilegiado->setChecked(u.privilegiado);
  chkInativo->setChecked(u.inativo);
  // Rights are queried only for a user with a code and without the privilege. A privileged user
  // gets every box checked without a query, and a new one gets none.
  const QSet<QString> direitos =
      u.codusuario && !u.privilegiado ? controle_.Direitos(u.codusuario, acoes_) : QSet<QString>();
  for (int i = 0; i < acoes_.size(); ++i)
    grdDireitos->item(i, 0)->setCheckState(u.privilegiado || direitos.contains(acoes_[i]) ? Qt::Checked
                                                                                          : Qt::Unchecked);
}

void TfrmUsuarios::gravar() {
  TControleUsuarios::TDadosUsuario u;
  u.codusuario = atual_;
  u.login = edLoginUsuario->text();
  u.nome = edNomeUsuario->text();
  u.email = edEmailUsuario->text();
  u.privilegiado = chkPrivilegiado->isChecked();
  u.inativo = chkInativo->isChecked();
  try {
    QStringList concedidas;
    for (int i = 0; i < acoes_.size(); ++i)
      if (grdDireitos->item(i, 0)->checkState() == Qt::Checked) concedidas << acoes_[i];
    // A privileged user is saved with an empty list, since the privilege covers every action and
    // the boxes are checked only for display. An empty password is passed on as it is. The
    // returned code lets carregaLista select the saved user, including one just created.
    const int cod = controle_.GravaUsuario(u, edSenhaUsuario->text(),
                                           u.privilegiado ? QStringList() : concedidas, operador_);
    carregaLista(cod);
  } catch (const ERecusa& r) {
    // A refusal skips the reload, so what was typed stays in the form to be corrected and saved
    // again.
    MostrarRecusa(*this, r);
  }
}
