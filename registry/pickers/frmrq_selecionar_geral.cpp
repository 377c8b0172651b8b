/*
 * Builds a text panel and a date panel into one dialog and leaves it to the caller to hide the one
 * not wanted. OK, by mouse or F8, goes through accept to done, which checks the period only when
 * the date panel is in use. A refused period leaves the dialog open with its entries.
 */
#include "registry/pickers/frmrq_selecionar_geral.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/messagedlgs.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"

tfrmrq_selecionar_geral::tfrmrq_selecionar_geral(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmrq_selecionar_geral"));
  lbTitulo = Controle<QLabel>(this, "lbTitulo");
  pnTexto = Controle<QWidget>(this, "pnTexto");
  edTexto = Edit(pnTexto, "edTexto");
  TValidadorMaiusculas::Aplicar(edTexto);
  auto* lt = new QVBoxLayout(pnTexto);
  lt->setContentsMargins(0, 0, 0, 0);
  lt->addWidget(edTexto);

  pnData = Controle<QWidget>(this, "pnData");
  dtInicio = Data("dtInicio");
  dtFim = Data("dtFim");
  tmInicio = Controle<QTimeEdit>(pnData, "tmInicio");
  tmFim = Controle<QTimeEdit>(pnData, "tmFim");
  for (QTimeEdit* t : {tmInicio, tmFim}) t->setDisplayFormat(QStringLiteral("HH:mm"));
  // A new time edit starts at 00:00, so with both dates on today the default period covers the
  // whole day.
  tmFim->setTime(QTime(23, 59));
  auto* g = new QGridLayout(pnData);
  g->setContentsMargins(0, 0, 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Início"), pnData), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Fim"), pnData), 0, 1);
  // Data created the date edits under the dialog; adding them to this layout moves them into
  // pnData, so they hide together with the panel.
  g->addWidget(dtInicio, 1, 0);
  g->addWidget(dtFim, 1, 1);
  g->addWidget(tmInicio, 2, 0);
  g->addWidget(tmFim, 2, 1);

  btOK = Botao(this, "btOK", QStringLiteral("OK - [F8]"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("Cancelar - [Esc]"));
  DefineBotaoF8(btOK);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lbTitulo);
  l->addWidget(pnTexto);
  l->addWidget(pnData);
  l->addStretch();
  l->addLayout(botoes);

  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void tfrmrq_selecionar_geral::done(int r) {
  // isHidden tells whether the panel itself was hidden, whatever the dialog's state. Equal dates
  // pass, and a cancel skips the check.
  if (r == QDialog::Accepted && !pnData->isHidden() && dtInicio->date() > dtFim->date()) {
    messagedlgs(QStringLiteral("a data de início não pode ser maior que a data de fim"), mtWarning, {mbOK});
    return;
  }
  TDialogoSeletor::done(r);
}
