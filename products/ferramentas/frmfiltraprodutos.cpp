/*
 * Builds the product filter dialog in code and keeps its grid in step with five drop-downs. A
 * change of category, maker, unit or weighing goes straight to FiltraDados, which packs the
 * choices into a TFiltroProdutos and hands it to logica_. A change of sector goes through
 * setorMudou first, because the category list depends on it, and setorMudou then calls FiltraDados
 * itself. The grid, the total and the caller of Produtos share one dataset, logica_->TBProdutos,
 * so the rows read after OK are those of the last filter run.
 */
#include "products/ferramentas/frmfiltraprodutos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "products/ferramentas/filtraprodutos.h"
#include "registry/base/controles.h"
#include "registry/pickers/listaseletor.h"

namespace {

// The key of a drop-down's choice; none at its empty text (the first item).
std::optional<int> escolha(const QComboBox* c) {
  // Qt gives -1 for a combo with no selection, so the test covers that case as well as the
  // placeholder at index 0. Item 1 is the first real choice, and its data is returned as the key.
  if (c->currentIndex() <= 0) return std::nullopt;
  return c->currentData().toInt();
}

}  // namespace

TfrmFiltraProdutos::TfrmFiltraProdutos(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmFiltraProdutos"));
  setWindowTitle(QStringLiteral("Filtrar produtos"));
  // Created before the lists and the grid, since both are built on its datasets.
  logica_ = new TFiltraProdutos(*RQDados, this);

  cbSetor = Controle<QComboBox>(this, "cbSetor");
  cbCategoria = Controle<QComboBox>(this, "cbCategoria");
  cbFabricante = Controle<QComboBox>(this, "cbFabricante");
  cbUnidade = Controle<QComboBox>(this, "cbUnidade");
  cbPesagem = Controle<QComboBox>(this, "cbPesagem");
  // FiltraDados casts the index of this list straight to TPesagem, so the order of these texts
  // must stay that of the enum's values.
  cbPesagem->addItems({QStringLiteral("{Todos}"), QStringLiteral("Pesagem"), QStringLiteral("Sem pesagem")});
  PreencheLista(*cbSetor, *logica_->TBSetor, QStringLiteral("{Todos setores}"), QStringLiteral("CODSETOR"),
                QStringLiteral("NOMESETOR"));
  PreencheLista(*cbFabricante, *logica_->TBFabricante, QStringLiteral("{Filtrar marca/fabricante}"),
                QStringLiteral("CODFAB"), QStringLiteral("NOME"));
  PreencheLista(*cbUnidade, *logica_->TBUnidades, QStringLiteral("{Filtrar unidade}"),
                QStringLiteral("CODUNIDADE"), QStringLiteral("UNIDADE"));

  grProdutos = Controle<QTableView>(this, "grProdutos");
  modelo = new zun::data::TDataSetModel(logica_->TBProdutos, this);
  modelo->ReadOnly = true;
  const QStringList campos = {QStringLiteral("CODIGO"),     QStringLiteral("NOME"),
                              QStringLiteral("PRECOVENDA"), QStringLiteral("PESAGEM"),
                              QStringLiteral("NOMESETOR"),  QStringLiteral("CATEGORIA"),
                              QStringLiteral("MARCA"),      QStringLiteral("UNIDADE")};
  const QStringList titulos = {QStringLiteral("Código"),      QStringLiteral("Nome"),
                               QStringLiteral("Preço venda"), QStringLiteral("Pesagem"),
                               QStringLiteral("Setor"),       QStringLiteral("Categoria"),
                               QStringLiteral("Marca"),       QStringLiteral("Unidade")};
  modelo->SetColumns(campos.join(QLatin1Char(';')));
  // Fields and captions are paired by position: campos[2], PRECOVENDA, gets titulos[2], "Preço
  // venda". The two lists must keep the same length and order, as the loop counts campos only.
  for (int i = 0; i < campos.size(); ++i) modelo->SetCaption(campos[i], titulos[i]);
  grProdutos->setModel(modelo);
  grProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
  grProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
  grProdutos->verticalHeader()->hide();
  grProdutos->horizontalHeader()->setStretchLastSection(true);

  lbTotal = Controle<QLabel>(this, "lbTotal");
  btConfirmar = Botao(this, "btConfirmar", QStringLiteral("[F8] - Confirmar"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("[Esc] - Cancelar"));

  auto* filtros = new QGridLayout;
  const std::pair<const char*, QComboBox*> rotulos[] = {{"Setor", cbSetor},
                                                        {"Categoria", cbCategoria},
                                                        {"Marca/Fabricante", cbFabricante},
                                                        {"Unidade", cbUnidade},
                                                        {"Pesagem", cbPesagem}};
  int col = 0;
  // Each filter takes one column, with its label in row 0 and its combo in row 1, so a new pair in
  // rotulos is enough to place another filter.
  for (const auto& [rotulo, combo] : rotulos) {
    filtros->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, col);
    filtros->addWidget(combo, 1, col);
    ++col;
  }
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(lbTotal);
  rodape->addStretch();
  rodape->addWidget(btConfirmar);
  rodape->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(filtros);
  l->addWidget(grProdutos, 1);
  l->addLayout(rodape);
  resize(900, 520);

  connect(btConfirmar, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // The signals are connected after the lists above are filled, so that filling them runs no
  // query. The sector has its own slot because its categories must be reloaded before the products
  // are filtered.
  connect(cbSetor, &QComboBox::currentIndexChanged, this, &TfrmFiltraProdutos::setorMudou);
  for (QComboBox* c : {cbCategoria, cbFabricante, cbUnidade, cbPesagem})
    connect(c, &QComboBox::currentIndexChanged, this, &TfrmFiltraProdutos::FiltraDados);
  // The total also follows the dataset itself, so it stays right if the query is opened or closed
  // by something other than FiltraDados.
  connect(logica_->TBProdutos, &zun::data::TDataSet::opened, this, &TfrmFiltraProdutos::atualizaTotal);
  connect(logica_->TBProdutos, &zun::data::TDataSet::closed, this, &TfrmFiltraProdutos::atualizaTotal);
  // The first run by hand: it gives the category list its placeholder and makes the first product
  // query.
  setorMudou();
}

TfrmFiltraProdutos::~TfrmFiltraProdutos() = default;

// The caller gets the form's own query, not a copy, so a later filter changes the rows under it.
TLXQuery* TfrmFiltraProdutos::Produtos() const { return logica_->TBProdutos; }

// The categories follow the sector; then the products are filtered again.
void TfrmFiltraProdutos::setorMudou() {
  // Comes first because the list below is filled from TBCategoria. With no sector chosen it
  // receives nullopt.
  logica_->AbreCategorias(escolha(cbSetor));
  if (escolha(cbSetor))
    PreencheLista(*cbCategoria, *logica_->TBCategoria, QStringLiteral("{Filtrar categoria}"),
                  QStringLiteral("CODCATEGORIA"), QStringLiteral("CATEGORIA"));
  else {
    // clear() and addItem() both move the current index, and that signal is connected to
    // FiltraDados. Without the blocker the products would be queried for each move, before the
    // call at the end. The placeholder lands at index 0, which escolha reads as no category.
    QSignalBlocker b(cbCategoria);
    cbCategoria->clear();
    cbCategoria->addItem(QStringLiteral("{Filtrar categoria}"), 0);
  }
  FiltraDados();
}

void TfrmFiltraProdutos::FiltraDados() {
  TFiltroProdutos f;
  f.setor = escolha(cbSetor);
  f.categoria = escolha(cbCategoria);
  f.fabricante = escolha(cbFabricante);
  f.unidade = escolha(cbUnidade);
  f.pesagem = TFiltroProdutos::TPesagem(qMax(0, cbPesagem->currentIndex()));
  logica_->FiltraDados(f);
  atualizaTotal();
}

void TfrmFiltraProdutos::atualizaTotal() {
  lbTotal->setText(QStringLiteral("Total encontrado: ") + QString::number(logica_->Total()));
}

void TfrmFiltraProdutos::keyPressEvent(QKeyEvent* e) {
  // Only the plain keys are taken. F8 with Ctrl or Alt held goes on to QDialog.
  if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
    if (e->key() == Qt::Key_F8) {
      // Going through click() keeps the key and the mouse on one path, and a disabled button
      // ignores both.
      btConfirmar->click();
      return;
    }
    if (e->key() == Qt::Key_Escape) {
      btCancelar->click();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}
