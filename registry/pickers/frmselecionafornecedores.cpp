/*
 * Collects the filter of a supplier report: period, supplier, purchase situation and which date
 * the period applies to. The constructor loads the suppliers once, with each code kept as the data
 * of its list item, and sets the widest choices for supplier and situation. Nothing is copied on
 * OK: the getters translate the present state of the controls into dates, codes and enum values,
 * so they can be read after the dialog closes for as long as it exists.
 */
#include "registry/pickers/frmselecionafornecedores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "registry/base/controles.h"
#include "registry/pickers/listaseletor.h"

TfrmSelecionaFornecedores::TfrmSelecionaFornecedores(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmSelecionaFornecedores"));
  setWindowTitle(QStringLiteral("Compras/Orçamentos por Fornecedores"));
  dtInicio = Data("dtInicio");
  dtFim = Data("dtFim");
  cbFornecedor = Controle<QComboBox>(this, "cbFornecedor");
  cbFornecedor->setMinimumWidth(300);
  cbSituacao = Controle<QComboBox>(this, "cbSituacao");
  // The order of these texts has to match the sit... values of the header, because Situacao()
  // returns the bare list position: "Cancelada" is third, so it gives 2, sitCancelada.
  cbSituacao->addItems({QStringLiteral("Orçamento"), QStringLiteral("Compra (Confirmada)"),
                        QStringLiteral("Cancelada"), QStringLiteral("Nota Fiscal Eletrônica Importada"),
                        QStringLiteral("<Todas situações>")});
  cbSituacao->setCurrentIndex(sitTodas);
  gbDataDe = Controle<QGroupBox>(this, "gbDataDe");
  gbDataDe->setTitle(QStringLiteral("Data de"));
  rbEntrada = Controle<QRadioButton>(gbDataDe, "rbEntrada");
  rbEntrada->setText(QStringLiteral("Entrada"));
  // The two buttons share the group box as parent, which makes them exclude each other; checking
  // one here means a choice exists from the start.
  rbEntrada->setChecked(true);
  rbEmissao = Controle<QRadioButton>(gbDataDe, "rbEmissao");
  rbEmissao->setText(QStringLiteral("Emissão (Lançamento)"));
  auto* ld = new QHBoxLayout(gbDataDe);
  ld->addWidget(rbEntrada);
  ld->addWidget(rbEmissao);
  chkExibirItens = Controle<QCheckBox>(this, "chkExibirItens");
  chkExibirItens->setText(QStringLiteral("Exibir itens "));
  // Hidden but still placed in the grid, where a hidden widget takes no room, so a caller that
  // needs the option can simply show it.
  chkExibirItens->hide();
  btOK = Botao(this, "btOK", QStringLiteral("OK"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("Cancelar - [ESC]"));

  TBFornecedores = new TLXQuery(this);
  TBFornecedores->setObjectName(QStringLiteral("TBFornecedores"));
  TBFornecedores->SetSQL(
      QStringLiteral("select COD_FORN, NOME_RAZAOSOCIAL from FORNECEDORES order by NOME_RAZAOSOCIAL"));
  // Needs the statement set just above, since the helper opens the query, copies the rows and
  // closes it. The list is therefore a snapshot from when the dialog was created; suppliers added
  // later appear in a new dialog.
  PreencheLista(*cbFornecedor, *TBFornecedores, QStringLiteral("<Todos fornecedores>"),
                QStringLiteral("COD_FORN"), QStringLiteral("NOME_RAZAOSOCIAL"));

  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Início"), this), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Fim"), this), 0, 1);
  g->addWidget(dtInicio, 1, 0);
  g->addWidget(dtFim, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Fornecedores"), this), 2, 0, 1, 2);
  g->addWidget(cbFornecedor, 3, 0, 1, 2);
  auto* lbSituacao = new QLabel(QStringLiteral("Situação da Compra"), this);
  lbSituacao->setObjectName(QStringLiteral("lbSituacao"));
  g->addWidget(lbSituacao, 4, 0, 1, 2);
  g->addWidget(cbSituacao, 5, 0, 1, 2);
  g->addWidget(gbDataDe, 6, 0, 1, 2);
  g->addWidget(chkExibirItens, 7, 0, 1, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(g);
  l->addStretch();
  l->addLayout(botoes);

  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QDate TfrmSelecionaFornecedores::DataInicio() const { return dtInicio->date(); }

QDate TfrmSelecionaFornecedores::DataFim() const { return dtFim->date(); }

// The code travels as item data, so sorting or renaming the items does not affect it. With no
// current item the data is an invalid QVariant, which also converts to 0, the value for all
// suppliers.
int TfrmSelecionaFornecedores::CodFornecedor() const { return cbFornecedor->currentData().toInt(); }

QString TfrmSelecionaFornecedores::NomeFornecedor() const {
  return CodFornecedor() == 0 ? QString() : cbFornecedor->currentText();
}

int TfrmSelecionaFornecedores::Situacao() const { return cbSituacao->currentIndex(); }

// Entry is the fallback: whenever the issue button is not checked, the answer is dataEntrada.
int TfrmSelecionaFornecedores::TipoData() const { return rbEmissao->isChecked() ? dataEmissao : dataEntrada; }
