/*
 * Runs the product code scan with visible progress and shows the matches in a grid for correction
 * and printing. The first show queues Verificar, which calls the logic's scan; its callback moves
 * the bar and keeps the window responsive so that the cancel button can set a flag. The grid works
 * directly on the logic's in-memory table, so posting a row there writes the code to the database.
 * Scanning again, printing and closing therefore first settle any edit still open in that table.
 */
#include "products/codigos/frmprodcodcaracter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/messagedlgs.h"
#include "core/report/frmpreviewmodal.h"
#include "core/report/modelorelatorio.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/memtable.h"
#include "platform/ui/uiservicos.h"
#include "products/codigos/codigosalfanumericos.h"
#include "registry/base/controles.h"

namespace {

// Takes the colour with red in the lowest byte and blue in the third, the reverse of the usual RGB
// order. For example 7929856 is 0x790000, which gives red 0, green 0, blue 121; read as RGB it
// would be a red.
QColor corWindows(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Read-only columns dark blue with white text; selected cells in white bold.
class TCoresCodigos : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Column 1 is the code, the one column that can be edited, so it keeps the normal background.
  // Changing the order in SetColumns means changing this index as well.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    const bool selecionado = o->state & QStyle::State_Selected;
    if (i.column() != 1) {
      o->backgroundBrush = corWindows(selecionado ? 3604480 : 7929856);
      o->palette.setColor(QPalette::Text, Qt::white);
      o->palette.setColor(QPalette::HighlightedText, Qt::white);
      o->palette.setColor(QPalette::Highlight, corWindows(3604480));
    } else {
      o->palette.setColor(QPalette::Text, Qt::black);
    }
    o->font.setBold(selecionado);
    if (selecionado) o->palette.setColor(QPalette::HighlightedText, Qt::white);
  }
};

}  // namespace

tfrmprodcodcaracter::tfrmprodcodcaracter(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmprodcodcaracter"));
  setWindowTitle(QStringLiteral("Gerando relatorio - Isso pode levar alguns minutos"));
  logica_ = new TCodigosAlfanumericos(*RQDados, this);

  grCodigos = Controle<QTableView>(this, "grCodigos");
  auto* modelo = new zun::data::TDataSetModel(logica_->TBPM, this);
  modelo->SetColumns(QStringLiteral("CODPRODUTO;CODIGO;NOME"));
  modelo->SetCaption(QStringLiteral("CODPRODUTO"), QStringLiteral("Id"));
  modelo->SetCaption(QStringLiteral("CODIGO"), QStringLiteral("Código"));
  modelo->SetCaption(QStringLiteral("NOME"), QStringLiteral("Nome"));
  // Leaves only CODIGO open to typing; CODPRODUTO must not change because the update uses it to
  // find the product.
  for (const char* c : {"CODPRODUTO", "NOME"}) logica_->TBPM->FieldByName(QLatin1String(c)).ReadOnly = true;
  grCodigos->setModel(modelo);
  grCodigos->setItemDelegate(new TCoresCodigos(grCodigos));
  grCodigos->setSelectionMode(QAbstractItemView::SingleSelection);
  grCodigos->verticalHeader()->hide();
  grCodigos->setColumnWidth(0, 70);
  grCodigos->setColumnWidth(1, 160);
  grCodigos->horizontalHeader()->setStretchLastSection(true);
  // Shows the reason when the model reports a failed post, such as an error from the database
  // update.
  connect(modelo, &zun::data::TDataSetModel::postFailed, this,
          [](const QString& m) { messagedlgs(m, mtError, {mbOK}); });
  lbNenhum = Controle<QLabel>(this, "lbNenhum");
  lbNenhum->setText(QStringLiteral("Não existem produtos com códigos do tipo string"));
  lbNenhum->setAlignment(Qt::AlignCenter);
  pbProgresso = Controle<QProgressBar>(this, "pbProgresso");
  pbProgresso->hide();
  btCancelarVarredura = Botao(this, "btCancelarVarredura", QStringLiteral("Cancelar"));
  btCancelarVarredura->hide();
  btImprimir = Botao(this, "btImprimir", QStringLiteral("Imprimir"));
  btNovaFiltragem = Botao(this, "btNovaFiltragem", QStringLiteral("Nova Filtragem"));
  btFechar = Botao(this, "btFechar", QStringLiteral("Fechar"));

  auto* area = new QWidget(this);
  auto* pilha = new QStackedLayout(area);
  // StackAll keeps both widgets visible at once, with the raised grid covering the label. Hiding
  // the grid is thus enough to reveal the "no products" text.
  pilha->setStackingMode(QStackedLayout::StackAll);
  pilha->addWidget(grCodigos);
  pilha->addWidget(lbNenhum);
  grCodigos->raise();
  grCodigos->hide();
  auto* progresso = new QHBoxLayout;
  progresso->addWidget(pbProgresso, 1);
  progresso->addWidget(btCancelarVarredura);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btImprimir);
  botoes->addWidget(btNovaFiltragem);
  botoes->addStretch();
  botoes->addWidget(btFechar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(area, 1);
  l->addLayout(progresso);
  l->addLayout(botoes);
  resize(680, 480);

  connect(btCancelarVarredura, &QPushButton::clicked, this, [this] { cancelar_ = true; });
  connect(btNovaFiltragem, &QPushButton::clicked, this, [this] {
    // Posts an edit in progress before the new scan, so that its correction is in the database
    // when the products are read again.
    logica_->TBPM->CheckBrowseMode();
    Verificar();
  });
  connect(btImprimir, &QPushButton::clicked, this, &tfrmprodcodcaracter::Imprimir);
  connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
}

// Qt sends this event on each show, so the flag limits the automatic scan to the first. The zero
// timer delays the scan until control returns to the event loop, instead of blocking inside the
// show event.
void tfrmprodcodcaracter::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!verificado_) {
    verificado_ = true;
    QTimer::singleShot(0, this, &tfrmprodcodcaracter::Verificar);
  }
}

void tfrmprodcodcaracter::Verificar() {
  // Also set here, so a call made before the dialog is shown is not followed by an automatic
  // second scan.
  verificado_ = true;
  cancelar_ = false;
  pbProgresso->setValue(0);
  pbProgresso->show();
  btCancelarVarredura->show();
  // The callback processes events during the scan, so these buttons would otherwise respond and
  // could start another scan or close the dialog in the middle of this one.
  for (QPushButton* b : {btImprimir, btNovaFiltragem, btFechar}) b->setEnabled(false);
  bool achou = false;
  try {
    achou = logica_->Verifica([this](int atual, int total) {
      // The maximum is kept at 1 or more because Qt turns a bar with a range of 0 to 0 into a busy
      // indicator.
      pbProgresso->setMaximum(qMax(1, total));
      pbProgresso->setValue(atual);
      // Without this the click on the cancel button would wait until the scan ended, and the flag
      // returned below could never change in time.
      QApplication::processEvents();
      return !cancelar_;
    });
  } catch (const std::exception& e) {
    // The error stops here so that the lines below still run, hiding the progress widgets and
    // enabling the buttons again.
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  grCodigos->setVisible(achou ||
                        (logica_->TBPM->Active() && !logica_->TBPM->IsEmpty() && grCodigos->isVisible()));
  if (!achou) grCodigos->hide();
  pbProgresso->hide();
  btCancelarVarredura->hide();
  for (QPushButton* b : {btImprimir, btNovaFiltragem, btFechar}) b->setEnabled(true);
  setWindowTitle(QStringLiteral("Produtos com códigos do tipo string"));
}

// Looks for the template first and leaves with a warning if there is none. A pending edit is
// posted before the report reads the table, so the printed codes match the saved ones; if that
// post fails, no preview opens.
void tfrmprodcodcaracter::Imprimir() {
  const QString nome = TCodigosAlfanumericos::NomeModelo();
  const QString arquivo = LocalizarModeloRelatorio(nome);
  if (arquivo.isEmpty()) {
    messagedlgs(
        QStringLiteral("o arquivo ( ") + nome + QStringLiteral(" ) deste relatório não foi encontrado"),
        mtWarning, {mbOK});
    return;
  }
  try {
    logica_->TBPM->CheckBrowseMode();
    TRelatorio r = CarregarModeloRelatorio(arquivo);
    logica_->TBPM->First();
    r.RegistrarDataSet(QStringLiteral("TBPM"), logica_->TBPM);
    tfrmPREVIEWModal preview(this);
    preview.SetRelatorio(r);
    TUIServicos::Atual().ExecutarModal(preview);
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
}

// Closing posts a pending correction.
void tfrmprodcodcaracter::done(int r) {
  // Both accept and reject end here, so Escape settles a pending edit just as "Fechar" does.
  try {
    logica_->TBPM->CheckBrowseMode();
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  QDialog::done(r);
}
