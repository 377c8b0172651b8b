/*
 * Runs a search dialog over one store's payment methods. The constructor builds the widgets, hands
 * the box, query and grid to the base dialog, then fills the grid with the whole list ordered by
 * name. A later search goes through Pesquisar, which passes the typed text to Procura; that builds
 * a filtered statement and reopens the same query. Both statements extend the prefix in base_, so
 * the store filter holds for each.
 */
#include "registry/finance/frmpesquisaformaspagamento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/search/largurasgrade.h"

TfrmPesquisaFormasPagamento::TfrmPesquisaFormasPagamento(QWidget* dono) : TDialogoPesquisa(dono) {
  setObjectName(QStringLiteral("frmPesquisaFormasPagamento"));
  setWindowTitle(QStringLiteral("Pesquisar Formas de Pagamento"));
  TBFormas = new TLXQuery(this);
  TBFormas->setObjectName(QStringLiteral("TBFormas"));
  // Ends inside the WHERE clause on purpose: callers append further "and" conditions and their own
  // ORDER BY.
  base_ = QStringLiteral("select CODFMPAG, FORMA from FORMASPAGAM where CODLOJA = %1")
              .arg(CodigoLojaConfigurada());
  edPesq = Edit(this, "edPesq");
  TValidadorMaiusculas::Aplicar(edPesq);
  auto* caixa = new QGroupBox(QStringLiteral("Pesquisar por..."), this);
  rbNome = Controle<QRadioButton>(caixa, "rbNome");
  rbNome->setText(QStringLiteral("&1 - Nome"));
  // One button starts checked, and the two exclude each other as siblings in the group box, so a
  // search has a column from the start.
  rbNome->setChecked(true);
  rbCodigo = Controle<QRadioButton>(caixa, "rbCodigo");
  rbCodigo->setText(QStringLiteral("&2 - Código"));
  auto* lc = new QHBoxLayout(caixa);
  lc->addWidget(rbNome);
  lc->addWidget(rbCodigo);
  btnPesquisar = Botao(this, "btnPesquisar", QStringLiteral("&Pesquisar"));
  btnOK = Botao(this, "btnOK", QStringLiteral("OK"));
  btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
  // An explicit hide() survives being added to the layout below, so both buttons stay out of sight
  // until something shows them.
  btnOK->hide();
  btnCancelar->hide();
  grade = new TGradeLista(this, TBFormas, "gradeFormas");
  grade->Colunas({QStringLiteral("CODFMPAG"), QStringLiteral("FORMA")},
                 {QStringLiteral("Código"), QStringLiteral("Forma")});
  grade->setSortingEnabled(true);
  // Has to follow the creation of the box, query and grid, since it receives their pointers.
  DefinePartes(edPesq, TBFormas, grade, TEnter::PesquisaOuConfirma);

  connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(grade, &QAbstractItemView::doubleClicked, this, [this] { done(QDialog::Accepted); });
  for (QRadioButton* r : {rbNome, rbCodigo})
    connect(r, &QRadioButton::clicked, this, [this] { FocaCaixa(); });

  auto* topo = new QHBoxLayout;
  topo->addWidget(edPesq, 1);
  topo->addWidget(btnPesquisar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(topo);
  l->addWidget(caixa);
  l->addWidget(grade, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  l->addLayout(botoes);
  LargurasEmCaracteres(grade, {10, 40});
  resize(520, 420);
  Reabre(base_ + QStringLiteral(" and CODFMPAG > 0 order by FORMA"));
}

void TfrmPesquisaFormasPagamento::Procura(int CampoProcura, const QString& CampoPesquisa) {
  // Only these two column names reach the statement; the text is a parameter.
  QString campo = CampoProcura == 1 ? QStringLiteral("CODFMPAG") : QStringLiteral("FORMA");
  // The checked radio button overrides CampoProcura, which decides only if neither is checked.
  if (rbCodigo->isChecked())
    campo = QStringLiteral("CODFMPAG");
  else if (rbNome->isChecked())
    campo = QStringLiteral("FORMA");
  QString texto = CampoPesquisa.toUpper();
  // Without a wildcard the search is by prefix: "din" becomes "DIN%", and empty text becomes "%".
  // Text holding a "%" is kept as typed, so "%vis" matches only names ending in VIS.
  if (!texto.contains(QLatin1Char('%'))) texto += QLatin1Char('%');
  // LIKE needs text, so the code is cast: "1" finds 1, 10 and 15. The ORDER BY still uses the bare
  // column, not the cast text.
  const QString coluna =
      campo == QLatin1String("CODFMPAG") ? QStringLiteral("cast(CODFMPAG as varchar(11))") : campo;
  Reabre(base_ + QStringLiteral(" and CODFMPAG > 0 and upper(%1) like :texto order by %2").arg(coluna, campo),
         {{QStringLiteral("texto"), texto}});
}

void TfrmPesquisaFormasPagamento::Pesquisar() { Procura(rbCodigo->isChecked() ? 1 : 2, edPesq->text()); }

QString TfrmPesquisaFormasPagamento::MensagemSemEscolha() const {
  return QStringLiteral("É necessário selecionar uma forma de pagamento ou pressionar ESC para cancelar.");
}
