/*
 * Builds a small modal question with two ticked boxes and two buttons. The buttons and the keys
 * both end in done() with mrOk or mrNo, and the boxes are public so the caller can read them after
 * exec() returns. Closing the window by its frame goes through QDialog::reject instead, so a
 * caller should test for mrOk before acting.
 */
#include "workbench/frmconfirmacompra.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/tiposmensagem.h"

namespace {

// A box with its explanation below, indented.
QCheckBox* caixa(QVBoxLayout* l, QWidget* dono, const char* nome, const QString& texto,
                 const QString& ajuda) {
  auto* c = new QCheckBox(texto, dono);
  c->setObjectName(QString::fromLatin1(nome));
  // Ticked from the start, so confirming at once means doing both steps.
  c->setChecked(true);
  l->addWidget(c);
  auto* a = new QLabel(ajuda, dono);
  a->setWordWrap(true);
  a->setContentsMargins(22, 0, 0, 8);
  l->addWidget(a);
  return c;
}

}  // namespace

TfrmConfirmaCompra::TfrmConfirmaCompra(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmConfirmaCompra"));
  setWindowTitle(QStringLiteral("Confirmar Compra"));
  auto* l = new QVBoxLayout(this);
  chkEstoque = caixa(l, this, "chkEstoque", QStringLiteral("Entrada de estoque"),
                     QStringLiteral("As quantidades desta compra serão acrecentadas ao estoque."));
  chkPrecovenda = caixa(l, this, "chkPrecovenda", QStringLiteral("Alterar preços de Compra"),
                        QStringLiteral("Os preços de compra serão atualizados no cadastro do produto."));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  l->addLayout(botoes);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { done(mrNo); });
}

// Only keys that the focused control leaves unhandled arrive here. Escape is caught because
// QDialog would answer it with reject(), whose result is QDialog::Rejected rather than mrNo.
void TfrmConfirmaCompra::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      done(mrOk);
      return;
    case Qt::Key_Escape:
      done(mrNo);
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
