/*
 * Builds the CFOP picking window and turns its controls into calls on TCadastroCEFOP, whose query
 * feeds both the grid and, through the data binder, the observation memo. Direction, destination
 * and kind pass through Filtrar into the query, while typing in the search box only moves the
 * current row of the list already loaded. Confirming posts the pending observation and needs a
 * current row; cancelling or filtering again discards the pending edit.
 */
#include "purchase/cfop/frmrq_cadastro_cefop.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "purchase/cfop/cadastrocefop.h"
#include "purchase/cfop/frmrq_func_total_nota.h"
#include "registry/base/filtroaceleradores.h"
#include "registry/base/gradelista.h"

// Without a data module argument the global RQDados is dereferenced, so it must exist by then. The
// logic object is created before the widgets because the grid and the binder take its query.
TfrmRQ_Cadastro_CEFOP::TfrmRQ_Cadastro_CEFOP(QWidget* dono, TRQDados* dados)
    : QDialog(dono),
      logica_(std::make_unique<TCadastroCEFOP>(dados ? *dados : *RQDados)),
      dados_(dados ? *dados : *RQDados) {
  setObjectName(QStringLiteral("frmRQ_Cadastro_CEFOP"));
  setWindowTitle(QStringLiteral("CFOP"));
  resize(720, 520);
  auto* raiz = new QVBoxLayout(this);

  auto* filtros = new QHBoxLayout;
  filtros->addWidget(new QLabel(QStringLiteral("Pesquisar"), this));
  edPesquisa = new QLineEdit(this);
  edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
  // The filter lets the arrow keys move through the list while the focus stays in the search box.
  edPesquisa->installEventFilter(this);
  filtros->addWidget(edPesquisa, 1);
  filtros->addWidget(new QLabel(QStringLiteral("Operação"), this));
  cbOperacao = new QComboBox(this);
  cbOperacao->setObjectName(QStringLiteral("cbOperacao"));
  // Filtrar tests for index 0, so "Saída" must stay first here, and "Mesmo Estado" first in
  // cbDestino.
  cbOperacao->addItems({QStringLiteral("Saída"), QStringLiteral("Entrada")});
  filtros->addWidget(cbOperacao);
  filtros->addWidget(new QLabel(QStringLiteral("Destino"), this));
  cbDestino = new QComboBox(this);
  cbDestino->setObjectName(QStringLiteral("cbDestino"));
  cbDestino->addItems({QStringLiteral("Mesmo Estado"), QStringLiteral("Outro Estado")});
  filtros->addWidget(cbDestino);
  raiz->addLayout(filtros);

  auto* tipos = new QHBoxLayout;
  auto* grupo = new QButtonGroup(this);
  auto opcao = [&](const char* nome, const QString& texto, int valor) {
    auto* r = new QRadioButton(texto, this);
    r->setObjectName(QLatin1String(nome));
    // The button's id in the group is its TIPO value, which tipo() reads back for the query.
    grupo->addButton(r, valor);
    tipos->addWidget(r);
    // Only the operator's click filters.
    connect(r, &QRadioButton::clicked, this, &TfrmRQ_Cadastro_CEFOP::Filtrar);
    return r;
  };
  rbGeral = opcao("rbGeral", QStringLiteral("Geral"), TCadastroCEFOP::tcGeral);
  rbDevolucao = opcao("rbDevolucao", QStringLiteral("Devolução"), TCadastroCEFOP::tcDevolucao);
  rbConsignacao = opcao("rbConsignacao", QStringLiteral("Consignação"), TCadastroCEFOP::tcConsignacao);
  rbIndustrializacao = opcao("rbIndustrializacao", QStringLiteral("Industrialização / Outros"),
                             TCadastroCEFOP::tcIndustrializacao);
  rbTransferencia =
      opcao("rbTransferencia", QStringLiteral("Transferência"), TCadastroCEFOP::tcTransferencia);
  // setChecked() does not emit clicked, so no filter runs while the window is still being built.
  rbGeral->setChecked(true);
  tipos->addStretch(1);
  btCarregar = new QPushButton(QStringLiteral("Carregar CFOP"), this);
  btCarregar->setObjectName(QStringLiteral("btCarregar"));
  btCarregar->setAutoDefault(false);
  tipos->addWidget(btCarregar);
  raiz->addLayout(tipos);

  grdCEFOP = new TGradeLista(this, logica_->tbcefop, "grdCEFOP");
  grdCEFOP->Colunas({QStringLiteral("CODCEFOP"), QStringLiteral("DESCRICAO")},
                    {QStringLiteral("CFOP"), QStringLiteral("Natureza da Operação")});
  raiz->addWidget(grdCEFOP, 1);

  raiz->addWidget(new QLabel(QStringLiteral("Descrição"), this));
  mmDescricao = new QPlainTextEdit(this);
  mmDescricao->setObjectName(QStringLiteral("mmDescricao"));
  mmDescricao->setMaximumHeight(90);
  raiz->addWidget(mmDescricao);
  ligacoes_ = new zun::data::TDataBinder(logica_->tbcefop, this);
  // The memo edits OBS, although its label says "Descrição"; the DESCRICAO column appears in the
  // grid.
  ligacoes_->Bind(mmDescricao, QStringLiteral("OBS"));

  auto* rodape = new QHBoxLayout;
  btFormula = new QPushButton(QStringLiteral("Fórmula do total da nota"), this);
  btFormula->setObjectName(QStringLiteral("btFormula"));
  btFormula->setAutoDefault(false);
  rodape->addWidget(btFormula);
  rodape->addStretch(1);
  // OK and Cancel share this panel so that SetSelecao can hide them together; btFormula stays
  // outside and remains visible.
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* botoes = new QHBoxLayout(Panel1);
  botoes->setContentsMargins(0, 0, 0, 0);
  btOK = new QPushButton(QStringLiteral("&OK - [F8]"), Panel1);
  btOK->setObjectName(QStringLiteral("btOK"));
  btOK->setAutoDefault(false);
  btCancelar = new QPushButton(QStringLiteral("&Cancelar - [Esc]"), Panel1);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  btCancelar->setAutoDefault(false);
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  rodape->addWidget(Panel1);
  raiz->addLayout(rodape);

  // Changes of the operator only (activated); programmatic ones do not filter.
  connect(cbOperacao, &QComboBox::activated, this, &TfrmRQ_Cadastro_CEFOP::Filtrar);
  connect(cbDestino, &QComboBox::activated, this, &TfrmRQ_Cadastro_CEFOP::Filtrar);
  // textChanged also fires for setText(), so a search text preset by the caller moves the row too.
  // Without a match the row stays where it is, and the result is ignored.
  connect(edPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) { logica_->Pesquisar(t); });
  connect(btCarregar, &QPushButton::clicked, this, &TfrmRQ_Cadastro_CEFOP::carregar);
  connect(btFormula, &QPushButton::clicked, this, &TfrmRQ_Cadastro_CEFOP::abreFormula);
  connect(btOK, &QPushButton::clicked, this, &TfrmRQ_Cadastro_CEFOP::confirma);
  connect(btCancelar, &QPushButton::clicked, this, &TfrmRQ_Cadastro_CEFOP::reject);
  connect(grdCEFOP, &QAbstractItemView::doubleClicked, this, [this] {
    // On an empty list confirma would show its error message, so the double click is ignored.
    if (!logica_->Vazio()) confirma();
  });
  TFiltroAceleradores::Instalar(this);
  // Comes last because it reads the combos and the option buttons. The first list is exit, same
  // state, general: parameters 1, 1 and 0.
  Filtrar();
}

// Defined here because unique_ptr needs the complete TCadastroCEFOP to delete it, and the header
// only declares the class.
TfrmRQ_Cadastro_CEFOP::~TfrmRQ_Cadastro_CEFOP() = default;

QString TfrmRQ_Cadastro_CEFOP::Pesquisa() const { return edPesquisa->text(); }
void TfrmRQ_Cadastro_CEFOP::SetPesquisa(const QString& texto) { edPesquisa->setText(texto); }
// isHidden() reflects the panel's own setting; isVisible() would be false until the dialog itself
// is shown.
bool TfrmRQ_Cadastro_CEFOP::Selecao() const { return !Panel1->isHidden(); }
void TfrmRQ_Cadastro_CEFOP::SetSelecao(bool visivel) { Panel1->setVisible(visivel); }
int TfrmRQ_Cadastro_CEFOP::tbcefopCODCEFOP() const { return logica_->CODCEFOP(); }

int TfrmRQ_Cadastro_CEFOP::tipo() const {
  for (QRadioButton* r : {rbGeral, rbDevolucao, rbConsignacao, rbIndustrializacao, rbTransferencia})
    if (r->isChecked()) return qobject_cast<QButtonGroup*>(r->group())->id(r);
  return TCadastroCEFOP::tcGeral;
}

void TfrmRQ_Cadastro_CEFOP::Filtrar() {
  // "Entrada", "Outro Estado" and "Devolução" give false, false and 2, for example.
  logica_->Filtrar(cbOperacao->currentIndex() == 0, cbDestino->currentIndex() == 0, tipo());
  // With the text selected, the next key typed replaces it and starts a new search in the new
  // list.
  edPesquisa->selectAll();
  edPesquisa->setFocus();
}

void TfrmRQ_Cadastro_CEFOP::carregar() {
  logica_->CarregarCFOP();
  // The list is reopened so that it shows the table as the load left it.
  Filtrar();
}

void TfrmRQ_Cadastro_CEFOP::abreFormula() {
  const int codigo = logica_->CODCEFOP();
  // 0 means there is no current row, hence no CFOP whose formula could be edited.
  if (codigo == 0) return;
  abremodal([this, codigo](QWidget* dono) -> QDialog* {
    auto* f = new tfrmrq_func_total_nota(dono, &dados_);
    // Set before the dialog is returned for showing, since this call also loads the formula text.
    f->SetCODCEFOP(codigo);
    return f;
  });
}

void TfrmRQ_Cadastro_CEFOP::confirma() {
  // The binder goes first; GravarObservacao then posts only if the query is still out of browse
  // state. Both run before the check for an empty list.
  ligacoes_->Post();
  logica_->GravarObservacao();
  if (logica_->Vazio()) {
    messagedlgs(QStringLiteral("É necessário escolher um CEFOP"), mtError, {mbOK});
    return;
  }
  accept();
}

// Cancel, Esc and the window's close button all end here, because QDialog routes closing through
// reject().
void TfrmRQ_Cadastro_CEFOP::reject() {
  logica_->DescartarObservacao();
  QDialog::reject();
}

bool TfrmRQ_Cadastro_CEFOP::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo == edPesquisa && evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    auto* d = logica_->tbcefop;
    switch (tecla->key()) {
      case Qt::Key_Down:
        if (d->Active() && !d->IsEmpty()) d->Next();
        // Returning true consumes the key even on an empty list, so neither the edit nor the
        // dialog handles it again.
        return true;
      case Qt::Key_Up:
        if (d->Active() && !d->IsEmpty()) d->Prior();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter in the search box picks the current row at once, instead of moving the focus as
        // keyPressEvent does for other controls.
        if (!logica_->Vazio()) confirma();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(alvo, evento);
}

void TfrmRQ_Cadastro_CEFOP::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter clicks the focused button; on any other control that lets the key through, it moves
      // the focus on like Tab.
      if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
        b->click();
        return;
      }
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
