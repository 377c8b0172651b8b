/*
 * Shows the grid rows of one product in a read-only table and edits the current row in fields
 * bound to the same dataset. TGradeProdutos holds the data and the rules; the form asks the
 * questions and runs the logic's steps, mostly through executa, which turns an exception into a
 * message. F2 and F6 each have two meanings, chosen by logica_->Editando(), and atualizaEstado
 * redraws the buttons and fields whenever the dataset signals a change. AbreGrade has to run
 * before the rows can be worked on.
 */
#include "products/ferramentas/frmgradeprodutos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/filtrodecimal.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "products/ferramentas/gradeprodutos.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"

namespace {
// The number has red in its lowest byte, then green, then blue, while QColor takes them in the
// order red, green, blue. For example, 5475999 splits into red 159, green 142 and blue 83.
QColor corWindows(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
}  // namespace

TfrmGradeProdutos::TfrmGradeProdutos(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmGradeProdutos"));
  setWindowTitle(QStringLiteral("Grade do produto"));
  logica_ = new TGradeProdutos(*RQDados, this);
  lbCodigoProduto = Controle<QLabel>(this, "lbCodigoProduto");
  lbNome = Controle<QLabel>(this, "lbNome");
  QFont f = lbNome->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  lbCodigoProduto->setFont(f);
  lbNome->setFont(f);
  grGrade = Controle<QTableView>(this, "grGrade");
  auto* modelo = new zun::data::TDataSetModel(logica_->TBGradeProdutos, this);
  // The table is for choosing a row only; values are typed in the fields below it.
  modelo->ReadOnly = true;
  modelo->SetColumns(QStringLiteral("DESCRICAO;COR;QUANTIDADE;LOTE"));
  modelo->SetCaption(QStringLiteral("DESCRICAO"), QStringLiteral("Tamanho/Descrição"));
  modelo->SetCaption(QStringLiteral("COR"), QStringLiteral("Cor"));
  modelo->SetCaption(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"));
  modelo->SetCaption(QStringLiteral("LOTE"), QStringLiteral("Lote"));
  grGrade->setModel(modelo);
  grGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grGrade->setSelectionMode(QAbstractItemView::SingleSelection);
  grGrade->verticalHeader()->hide();
  // The widths again after each reopening, which resets the columns.
  auto larguras = [this] {
    grGrade->setColumnWidth(0, 220);
    grGrade->setColumnWidth(1, 140);
    grGrade->setColumnWidth(2, 100);
  };
  // Called once directly, because the connection below covers only later resets. LOTE, column 3,
  // gets no width since the last section stretches.
  larguras();
  connect(modelo, &QAbstractItemModel::modelReset, this, larguras);
  grGrade->horizontalHeader()->setStretchLastSection(true);
  // Passes the selected row on to the model, so that the dataset's current row follows the table.
  // It must come after setModel, which gives the view a new selection model. The index is invalid
  // when nothing is current, as in an emptied grid, and is then ignored.
  connect(grGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [modelo](const QModelIndex& i) {
            if (i.isValid()) modelo->SetCurrentRow(i.row());
          });
  edDescricao = Edit(this, "edDescricao", 40);
  TValidadorMaiusculas::Aplicar(edDescricao);
  edCor = Edit(this, "edCor", 25);
  TValidadorMaiusculas::Aplicar(edCor);
  edQuantidade = Edit(this, "edQuantidade");
  TFiltroDecimal::Instalar(edQuantidade);
  edLote = Edit(this, "edLote", 30);
  btNovo = Botao(this, "btNovo", QStringLiteral("[F2] Novo"));
  btExcluir = Botao(this, "btExcluir", QStringLiteral("[F6] Excluir"));
  btLimpar = Botao(this, "btLimpar", QStringLiteral("Limpar Grade"));
  lbLimpar = Controle<QLabel>(this, "lbLimpar");
  lbLimpar->setText(QStringLiteral("[F9] Limpar Grade"));
  btFechar = Botao(this, "btFechar", QStringLiteral("[ESC] Fechar"));
  // The binder works on the dataset that also feeds the table, so both show the same current row.
  auto* ligacoes = new zun::data::TDataBinder(logica_->TBGradeProdutos, this);
  ligacoes->Bind(edDescricao, QStringLiteral("DESCRICAO"));
  ligacoes->Bind(edCor, QStringLiteral("COR"));
  ligacoes->Bind(edQuantidade, QStringLiteral("QUANTIDADE"));
  ligacoes->Bind(edLote, QStringLiteral("LOTE"));

  auto* cabecalho = new QHBoxLayout;
  cabecalho->addWidget(lbCodigoProduto);
  cabecalho->addWidget(lbNome, 1);
  auto* edicao = new QGridLayout;
  const std::pair<const char*, QLineEdit*> campos[] = {
      {"Tamanho/Descrição", edDescricao}, {"Cor", edCor}, {"Quantidade", edQuantidade}, {"Lote", edLote}};
  int c = 0;
  for (const auto& [r, e] : campos) {
    edicao->addWidget(new QLabel(QString::fromUtf8(r), this), 0, c);
    edicao->addWidget(e, 1, c++);
  }
  // The other columns keep stretch 0, so the spare width goes to the description.
  edicao->setColumnStretch(0, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btNovo);
  botoes->addWidget(btExcluir);
  botoes->addWidget(btLimpar);
  botoes->addWidget(lbLimpar);
  botoes->addStretch();
  botoes->addWidget(btFechar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(cabecalho);
  l->addWidget(grGrade, 1);
  l->addLayout(edicao);
  l->addLayout(botoes);
  resize(640, 420);

  connect(btNovo, &QPushButton::clicked, this, &TfrmGradeProdutos::NovoOuSalva);
  connect(btExcluir, &QPushButton::clicked, this, &TfrmGradeProdutos::ExcluiOuCancela);
  connect(btLimpar, &QPushButton::clicked, this, &TfrmGradeProdutos::LimpaGrade);
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
  // All four signals lead to one slot, as each may mean a new mode or another current row. The
  // list needs them to share one signature, so a signal with other parameters has to be connected
  // apart.
  for (auto sinal : {&zun::data::TDataSet::stateChanged, &zun::data::TDataSet::opened,
                     &zun::data::TDataSet::rowsChanged, &zun::data::TDataSet::scrolled})
    connect(logica_->TBGradeProdutos, sinal, this, &TfrmGradeProdutos::atualizaEstado);
  atualizaEstado();
}

// A failure to open is shown as a message and is not reported to the caller.
void TfrmGradeProdutos::AbreGrade(int codproduto) {
  executa([&] { logica_->Abre(codproduto); });
}

int TfrmGradeProdutos::IDProduto() const { return logica_->varIDProduto; }
// Stores the key only and leaves the rows on screen as they are. New rows and LimpaGrade use this
// key, so it must be the product that was last opened; AbreGrade sets both together.
void TfrmGradeProdutos::SetIDProduto(int v) { logica_->varIDProduto = v; }
QString TfrmGradeProdutos::CodigoProduto() const { return lbCodigoProduto->text(); }
// The label is the only place the code is kept, and the name works the same way: what is read back
// is what is shown.
void TfrmGradeProdutos::SetCodigoProduto(const QString& v) { lbCodigoProduto->setText(v); }
QString TfrmGradeProdutos::NomeProduto() const { return lbNome->text(); }
void TfrmGradeProdutos::SetNomeProduto(const QString& v) { lbNome->setText(v); }

// Runs one step of the logic and tells whether it ended without an exception. A refusal is caught
// on its own because it carries the name of the field at fault, such as edDescricao, and
// MostrarRecusa gets the form along with it. Exceptions not derived from std::exception pass
// through.
bool TfrmGradeProdutos::executa(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  return false;
}

void TfrmGradeProdutos::NovoOuSalva() {
  // Read before the call, since the call itself changes the mode. The focus moves to the
  // description only when a row was started, not after a save or a refusal.
  const bool novo = !logica_->Editando();
  if (executa([this] { logica_->NovoOuSalva(); }) && novo) edDescricao->setFocus();
}

void TfrmGradeProdutos::ExcluiOuCancela() {
  // Cancelling an edit asks nothing; only a deletion does. An empty grid returns before the
  // question, as there would be nothing to delete.
  if (!logica_->Editando()) {
    if (logica_->Vazia()) return;
    if (messagedlgs(QStringLiteral("Confirma apagar o item de grade?"), mtWarning, {mbYes, mbNo}) != mrYes)
      return;
  }
  executa([this] { logica_->ExcluiOuCancela(); });
}

void TfrmGradeProdutos::LimpaGrade() {
  // The logic makes the same test, but here it comes before the question, so the user is not asked
  // about something that would then be ignored.
  if (logica_->Editando()) return;
  if (messagedlgs(QStringLiteral("Deseja apagar toda a grade deste produto?"), mtWarning, {mbYes, mbNo}) !=
      mrYes)
    return;
  executa([this] { logica_->LimpaGrade(); });
}

// Reads everything from the dataset's mode and keeps no flag of its own, so it can be called at
// any time and more than once.
void TfrmGradeProdutos::atualizaEstado() {
  const bool editando = logica_->Editando();
  btNovo->setText(editando ? QStringLiteral("[F2] Salvar") : QStringLiteral("[F2] Novo"));
  btExcluir->setText(editando ? QStringLiteral("[F6] Cancelar") : QStringLiteral("[F6] Excluir"));
  btNovo->setIcon(style()->standardIcon(editando ? QStyle::SP_DialogSaveButton : QStyle::SP_FileIcon));
  btExcluir->setIcon(style()->standardIcon(editando ? QStyle::SP_DialogCancelButton : QStyle::SP_TrashIcon));
  btLimpar->setStyleSheet(QStringLiteral("background-color: %1;")
                              .arg(editando ? corWindows(5475999).name() : QStringLiteral("white")));
  // The fields and the table take turns: while a row is being edited the table is disabled, so no
  // other row can be picked there before the edit is saved or cancelled.
  for (QLineEdit* e : {edDescricao, edCor, edQuantidade, edLote}) e->setEnabled(editando);
  grGrade->setEnabled(!editando);
}

void TfrmGradeProdutos::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F2:
      NovoOuSalva();
      return;
    case Qt::Key_F6:
      ExcluiOuCancela();
      return;
    case Qt::Key_F9:
      LimpaGrade();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Return:
    // Enter moves to the next field like Tab. Left to QDialog, it would press the default button.
    case Qt::Key_Enter:
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// A row being edited is saved or dropped before the form closes; a refused save keeps it open.
void TfrmGradeProdutos::done(int r) {
  // QDialog brings accept, reject and the window's close button here, so this one test covers the
  // Fechar button, Esc and closing the window.
  if (logica_->Editando()) {
    if (messagedlgs(QStringLiteral("Deseja salvar antes de sair? "), mtConfirmation, {mbYes, mbNo}) ==
        mrYes) {
      if (!executa([this] { logica_->NovoOuSalva(); })) return;
    } else {
      // The row is being edited, so this call cancels and cannot delete. It goes to the logic, not
      // to the form's method of the same name.
      logica_->ExcluiOuCancela();
    }
  }
  QDialog::done(r);
}
