/*
 * Turns the rows of the caller's open dataset into a modal pick list and gives back only the
 * dialog result, so the choice is read from that dataset's current row. Widths are fixed at
 * construction from the font, while the height waits for the show, when the screen is measured.
 */
#include "registry/search/frmresultadopesquisa.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "registry/base/controles.h"
#include "registry/base/gradelista.h"

TfrmResultadoPesquisa::TfrmResultadoPesquisa(QWidget* dono, zun::data::TDataSet* produtos)
    : QDialog(dono, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmResultadoPesquisa"));
  cxGrid1 = new TGradeLista(this, produtos, "cxGrid1");
  cxGrid1->Colunas(
      {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"),
       QStringLiteral("PRECOVENDA"), QStringLiteral("TRIBUTOSAIDA"), QStringLiteral("ESTOQUE"),
       QStringLiteral("RESERVADO")},
      {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Un"), QStringLiteral("Preço"),
       QStringLiteral("Tributo"), QStringLiteral("Estoque"), QStringLiteral("Reservado")});
  cxGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #d4d4d4; }"));
  // Widths are counted in characters plus 8 pixels of margin, so they follow the font. With
  // 7-pixel characters the code column takes 17 * 7 + 8 = 127 pixels and all seven 847.
  const int letra = cxGrid1->fontMetrics().averageCharWidth();
  const int larguras[] = {17, 53, 6, 9, 8, 9, 11};
  int total = 0;
  for (int i = 0; i < 7; ++i) {
    cxGrid1->setColumnWidth(i, larguras[i] * letra + 8);
    total += larguras[i] * letra + 8;
  }
  btOK = Botao(this, "btOK", QStringLiteral("&OK"));
  // Hidden but still enabled, so keyPressEvent can click it to accept.
  btOK->hide();
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(1, 1, 1, 1);
  l->addWidget(cxGrid1);
  resize(total + 24, 400);
}

void TfrmResultadoPesquisa::showEvent(QShowEvent* e) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    // The work area ends at the task bar.
    const QRect tela = s->geometry(), util = s->availableGeometry();
    // Counts only a bar at the bottom edge. On a 1080-pixel screen with a 40-pixel bar the height
    // is 1080 - 90 - 40 - 10 = 940; it never goes under 100.
    const int barra = tela.bottom() - util.bottom();
    const int altura = std::max(100, tela.height() - 90 - barra - 10);
    setGeometry(tela.left() + (tela.width() - width()) / 2, tela.top() + 90, width(), altura);
  }
  cxGrid1->setFocus();
  QDialog::showEvent(e);
}

void TfrmResultadoPesquisa::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    btOK->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
