/*
 * Lists the registered terminals and accepts the dialog only with a valid one. The constructor
 * fills the combo from TBPDV and clears the selection, done refuses an acceptance without a
 * positive code, and the caller reads the choice from CodPDV.
 */
#include "registry/pickers/frmrq_selecionar_pdv.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "registry/base/controles.h"
#include "registry/pickers/listaseletor.h"

tfrmrq_selecionar_pdv::tfrmrq_selecionar_pdv(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmrq_selecionar_pdv"));
  setWindowTitle(QStringLiteral("Selecionar PDV Local"));
  auto* texto = new QLabel(
      QStringLiteral(
          "Para realizar vendas através deste terminal, é necessário selecionar um PDV cadastrado."),
      this);
  texto->setWordWrap(true);
  cbPDV = Controle<QComboBox>(this, "cbPDV");
  btOK = Botao(this, "btOK", QStringLiteral("&OK"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar"));
  TBPDV = new TLXQuery(this);
  TBPDV->setObjectName(QStringLiteral("TBPDV"));
  TBPDV->SetSQL(QStringLiteral("select CODPDV, NOME from PDV order by CODPDV"));
  PreencheLista(*cbPDV, *TBPDV, QString(), QStringLiteral("CODPDV"), QStringLiteral("NOME"));
  // A combo box selects its first entry by itself when filled. Clearing that makes the user
  // choose, so OK pressed at once is refused and does not take the first terminal.
  cbPDV->setCurrentIndex(-1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(texto);
  l->addWidget(new QLabel(QStringLiteral("PDV"), this));
  l->addWidget(cbPDV);
  l->addStretch();
  l->addLayout(botoes);
  resize(380, 170);

  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

int tfrmrq_selecionar_pdv::CodPDV() const {
  // An entry whose data is not a number also gives 0, which done treats as no choice.
  return cbPDV->currentIndex() < 0 ? 0 : cbPDV->currentData().toInt();
}

void tfrmrq_selecionar_pdv::done(int r) {
  if (r == QDialog::Accepted && CodPDV() <= 0) {
    messagedlgs(QStringLiteral("o pdv selecionado é inválido"), mtError, {mbOK});
    cbPDV->setFocus();
    // Leaving without the base call keeps the dialog open; Cancel does not enter this branch.
    return;
  }
  TDialogoSeletor::done(r);
}
