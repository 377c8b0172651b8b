/*
 * Offers three exclusive status choices in a small modal dialog and hands the chosen one back as a
 * TStatus number. The caller runs it, goes on only if it was accepted, and then reads Escolha,
 * which takes its answer straight from the radio buttons.
 */
#include "registry/clients/frmrelatoriotiopcliente.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "registry/base/controles.h"

TfrmRelatorioTiopCliente::TfrmRelatorioTiopCliente(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmRelatorioTiopCliente"));
  setWindowTitle(QStringLiteral("Relatórios de Status de clientes"));
  auto* grupo = Controle<QGroupBox>(this, "rgClientes");
  grupo->setTitle(QStringLiteral("Clientes..."));
  auto* lg = new QVBoxLayout(grupo);
  rbAtivos = Controle<QRadioButton>(grupo, "rbAtivos");
  rbAtivos->setText(QStringLiteral("Ativos"));
  rbDesativados = Controle<QRadioButton>(grupo, "rbDesativados");
  rbDesativados->setText(QStringLiteral("Desativados"));
  rbBloqueados = Controle<QRadioButton>(grupo, "rbBloqueados");
  rbBloqueados->setText(QStringLiteral("Bloqueados"));
  for (QRadioButton* r : {rbAtivos, rbDesativados, rbBloqueados}) lg->addWidget(r);
  // One button is checked from the start, and radio buttons under one parent exclude each other,
  // so Escolha has an answer even when the user just presses OK.
  rbAtivos->setChecked(true);

  btOK = Botao(this, "btOK", QStringLiteral("OK - [F8]"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("Cancelar - [Esc]"));
  DefineBotaoF8(btOK);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(grupo);
  l->addLayout(botoes);
  resize(320, 180);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Tests blocked, then deactivated; whatever is left is stAtivos, so there is no value for "nothing
// chosen".
int TfrmRelatorioTiopCliente::Escolha() const {
  if (rbBloqueados->isChecked()) return stBloqueados;
  return rbDesativados->isChecked() ? stDesativados : stAtivos;
}
