/*
 * Pairs a read-only NCM code with an editable description and turns each way of closing into a
 * result code for the caller. Nothing here fills edNCM or stores the description, so the opener
 * does both through the public edits. F8 clicks btOK and so shares the check in confirma, while
 * Esc and the cancel button leave without it.
 */
#include "products/precos/frmnovoncm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/messagedlgs.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"

TfrmNovoNCM::TfrmNovoNCM(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmNovoNCM"));
  setWindowTitle(QStringLiteral("Novo Código NCM"));
  edNCM = Edit(this, "edNCM", 15);
  edNCM->setReadOnly(true);
  // Keeps the code out of the focus chain, so Enter does not stop on it.
  edNCM->setFocusPolicy(Qt::NoFocus);
  edDescricao = Edit(this, "edDescricao", 1100);
  TValidadorMaiusculas::Aplicar(edDescricao);
  btOK = Botao(this, "btOK", QStringLiteral("OK - [F8]"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("Cancelar - [Esc]"));
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("NCM"), this), 0, 0);
  g->addWidget(edNCM, 1, 0);
  g->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 1);
  g->addWidget(edDescricao, 1, 1);
  g->setColumnStretch(1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  g->addLayout(botoes, 2, 0, 1, 2);
  resize(520, 120);
  connect(btOK, &QPushButton::clicked, this, &TfrmNovoNCM::confirma);
  // QDialog::reject would return 0, so the cancel code is passed explicitly.
  connect(btCancelar, &QPushButton::clicked, this, [this] { done(7); });
}

void TfrmNovoNCM::confirma() {
  // The trim serves the test alone; the text in the edit keeps its outer blanks.
  if (edDescricao->text().trimmed().isEmpty()) {
    messagedlgs(QStringLiteral("A descrição é inválida"), mtError, {mbOK});
    edDescricao->setFocus();
    return;
  }
  done(1);
}

void TfrmNovoNCM::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F8) {
    btOK->click();
    return;
  }
  // Caught before QDialog, whose own Esc handling would end with 0 instead of 7.
  if (e->key() == Qt::Key_Escape) {
    done(7);
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
