/*
 * Asks for a month and a year and hands both back as plain values. The constructor fills the month
 * list in calendar order and preselects today's month and year, so an untouched form already
 * answers with the current period. OK and Cancel close the dialog as accepted or rejected; the
 * getters read the controls at the moment of the call, so the caller checks the result first and
 * reads them while the dialog still exists.
 */
#include "registry/pickers/frmrq_selecionarmesano.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "registry/base/controles.h"

tfrmrq_selecionarmesano::tfrmrq_selecionarmesano(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmrq_selecionarmesano"));
  setWindowTitle(QStringLiteral("Selecionar Ano/Mês"));
  cbMes = Controle<QComboBox>(this, "cbMes");
  cbMes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                   QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                   QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                   QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
  edAno = Edit(this, "edAno", 4);
  const QDate hoje = QDate::currentDate();
  // QDate counts months from 1 and the list from 0: in March month() is 3 and index 2 is "Março".
  // Mes() adds the 1 back.
  cbMes->setCurrentIndex(hoje.month() - 1);
  edAno->setText(QString::number(hoje.year()));

  btOK = Botao(this, "btOK", QStringLiteral("&OK"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar "));
  // Kept from the original form, where they do nothing.
  btFechar = Botao(this, "btFechar", QStringLiteral("Fechar"));
  btRelatorio = Botao(this, "btRelatorio", QStringLiteral("Relatório"));

  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Mês:"), cbMes);
  campos->addRow(QStringLiteral("Ano:"), edAno);
  auto* barraTopo = new QHBoxLayout;
  barraTopo->addWidget(btRelatorio);
  barraTopo->addStretch();
  barraTopo->addWidget(btFechar);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(barraTopo);
  l->addLayout(campos);
  l->addStretch();
  l->addLayout(botoes);
  resize(320, 170);

  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Relies on the twelve items standing in calendar order with nothing before "Janeiro"; an extra
// first item would shift every month by one.
int tfrmrq_selecionarmesano::Mes() const { return cbMes->currentIndex() + 1; }

QString tfrmrq_selecionarmesano::NomeMes() const { return cbMes->currentText(); }

QString tfrmrq_selecionarmesano::Ano() const { return edAno->text(); }
