/*
 * Shared form of the people searches, built in two steps. The constructor creates the query, the
 * grid and the buttons with their connections; Monta then supplies the choices, columns, captions
 * and details of one search and lays everything out. Monta has to run before a search, because
 * Pesquisar takes the field number from the buttons it creates. From then on TBClientes drives the
 * form: its signals refresh the detail labels and the state of the edit button.
 */
#include "registry/search/pesquisacadastro.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/search/largurasgrade.h"

using zun::data::TDataSet;

TPesquisaCadastro::TPesquisaCadastro(QWidget* dono, TEnter enter) : TDialogoPesquisa(dono) {
  TBClientes = new TLXQuery(this);
  TBClientes->setObjectName(QStringLiteral("TBClientes"));
  edPesq = Edit(this, "edPesq");
  grupoCampos = new QButtonGroup(this);
  grade = new TGradeLista(this, TBClientes, "gradeClientes");
  btnPesquisar = Botao(this, "btnPesquisar", QStringLiteral("&Pesquisar"));
  btnNovo = Botao(this, "btnNovo", QString());
  btnAlterar = Botao(this, "btnAlterar", QString());
  btnOK = Botao(this, "btnOK", QStringLiteral("&OK - [F8]"));
  btnCancelar = Botao(this, "btnCancelar", QStringLiteral("&Cancelar - [Esc]"));
  DefinePartes(edPesq, TBClientes, grade, enter);
  connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
  connect(btnNovo, &QPushButton::clicked, this, [this] { Novo(); });
  // The button state may lag behind the data, so the row is checked again here; Alterar may count
  // on a current row.
  connect(btnAlterar, &QPushButton::clicked, this, [this] {
    if (TemEscolha()) Alterar();
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // These signals share one member-pointer type, which lets one loop connect them. Together they
  // cover moving, opening, closing, changed rows and a change of editing state.
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::opened, &TDataSet::closed, &TDataSet::rowsChanged,
                     &TDataSet::stateChanged})
    connect(TBClientes, sinal, this, [this] {
      mostraDetalhes();
      atualizaBotoes();
    });
}

void TPesquisaCadastro::Monta(const QString& caption, const QList<TEscolha>& escolhas, bool marcacoes,
                              const QList<TColuna>& colunas, const QString& captionNovo,
                              const QString& captionAlterar, const QList<TColuna>& detalhes,
                              const QString& pagina) {
  setWindowTitle(caption);
  btnNovo->setText(captionNovo);
  btnAlterar->setText(captionAlterar);

  auto* grupo = Controle<QGroupBox>(this, "grpPesquisarPor");
  grupo->setTitle(QStringLiteral("Pesquisar por..."));
  auto* lg = new QHBoxLayout(grupo);
  for (int i = 0; i < escolhas.size(); ++i) {
    // The casts give both branches of the conditional one type, which C++ needs here.
    QAbstractButton* b = marcacoes
                             ? static_cast<QAbstractButton*>(new QCheckBox(escolhas[i].caption, grupo))
                             : static_cast<QAbstractButton*>(new QRadioButton(escolhas[i].caption, grupo));
    b->setObjectName(QStringLiteral("rbCampo%1").arg(i + 1));
    grupoCampos->addButton(b, escolhas[i].campo);
    lg->addWidget(b);
  }
  lg->addStretch(1);
  // Exclusivity makes check boxes behave like radio buttons. The list of choices must not be
  // empty, since its first button is checked next.
  grupoCampos->setExclusive(true);
  grupoCampos->buttons().constFirst()->setChecked(true);
  // idClicked comes from clicks and not from setChecked, so the initial choice does not move the
  // focus.
  connect(grupoCampos, &QButtonGroup::idClicked, this, [this] {
    if (isVisible()) FocaCaixa();
  });

  QStringList campos, titulos;
  QList<int> larguras;
  for (const TColuna& c : colunas) {
    campos << c.campo;
    titulos << c.titulo;
    larguras << c.largura;
  }
  grade->Colunas(campos, titulos);
  LargurasEmCaracteres(grade, larguras);

  // The details, two to a line.
  auto* painel = Controle<QWidget>(this, "pnDetalhes");
  auto* ld = new QGridLayout(painel);
  for (int i = 0; i < detalhes.size(); ++i) {
    auto* valor = new QLabel(painel);
    valor->setObjectName(QStringLiteral("lb") + detalhes[i].campo);
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* titulo = new QLabel(detalhes[i].titulo, painel);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    // Each detail takes a caption and a value cell: detail 3 goes to row 1, columns 2 and 3.
    ld->addWidget(titulo, i / 2, (i % 2) * 2);
    ld->addWidget(valor, i / 2, (i % 2) * 2 + 1);
    detalhes_.append({valor, detalhes[i].campo});
  }
  ld->setColumnStretch(1, 2);
  ld->setColumnStretch(3, 1);
  QWidget* areaDetalhes = painel;
  if (!pagina.isEmpty()) {
    auto* paginas = Controle<QTabWidget>(this, "pgDetalhes");
    paginas->addTab(painel, pagina);
    areaDetalhes = paginas;
  }

  auto* topo = new QHBoxLayout;
  topo->addWidget(edPesq, 1);
  topo->addWidget(btnPesquisar);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnNovo);
  botoes->addWidget(btnAlterar);
  botoes->addStretch(1);
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(topo);
  l->addWidget(grupo);
  l->addWidget(grade, 1);
  l->addWidget(areaDetalhes);
  l->addLayout(botoes);
  resize(720, 480);
  edPesq->setFocus();
  // No dataset signal may have come yet, so the labels and the edit button get their first state
  // here.
  mostraDetalhes();
  atualizaBotoes();
}

// Without a row, or when the result lacks the field, the label is cleared so that no earlier
// person's data stays visible.
void TPesquisaCadastro::mostraDetalhes() {
  const bool linha = TemEscolha();
  for (const auto& [rotulo, campo] : detalhes_) {
    const zun::data::TField* f = linha ? TBClientes->FindField(campo) : nullptr;
    rotulo->setText(f ? f->AsString() : QString());
  }
}

void TPesquisaCadastro::atualizaBotoes() {
  btnAlterar->setEnabled(TBClientes->Active() && TBClientes->State() == zun::data::TDataSetState::dsBrowse &&
                         !TBClientes->IsEmpty());
}

// checkedId gives -1 when nothing is checked; the first choice then counts. Field numbers must be
// positive, because 0 would also fall back to the first.
int TPesquisaCadastro::CampoEscolhido() const {
  const int id = grupoCampos->checkedId();
  return id > 0 ? id : grupoCampos->id(grupoCampos->buttons().constFirst());
}

void TPesquisaCadastro::Pesquisar() { Procura(CampoEscolhido(), edPesq->text()); }

bool TPesquisaCadastro::Tecla(QKeyEvent* e) {
  const bool f2 = e->key() == Qt::Key_F2;
  if (!f2 && !(e->key() == Qt::Key_F3 && TeclaAlterar())) return false;
  // Before the first opening, with the focus outside the grid, the key counts as handled but
  // presses nothing, unless the derived search allows it.
  if (!TeclasAntesDaPesquisa() && !TBClientes->Active() && !grade->hasFocus()) return true;
  QPushButton* b = f2 ? btnNovo : btnAlterar;
  // Clicking the button, not calling Novo or Alterar directly, keeps its enabled state and its row
  // check in force for the keys.
  if (b->isEnabled()) b->click();
  return true;
}

void TPesquisaCadastro::AbreRegistro(const QString& classe, const std::function<void()>& abrir) {
  if (TRegistroFormularios::Registrado(classe)) abrir();
}
