/*
 * Shows a state's cities and serves both to maintain them and to pick one. Two panels share the
 * top of the form: the search panel while browsing and the edit panel while a record is edited,
 * swapped by AtualizaEstado. A search passes the mode, text and state to Filtrar, and OK accepts
 * the current row, which CodCidade and CodMunicipio then read. The flag pesquisando, kept in the
 * logic object, decides whether Enter in the search text searches or confirms.
 */
#include "registry/master/frmrq_cadastro_cidades.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/memtable.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"
#include "registry/master/cadastrocidades.h"

tfrmrq_cadastro_cidades::tfrmrq_cadastro_cidades(QWidget* dono)
    : RegistryForm(dono, std::make_unique<TCadastroCidades>(*RQDados)) {
  setObjectName(QStringLiteral("frmrq_cadastro_cidades"));
  setWindowTitle(QStringLiteral("Cadastro de Cidades"));
  resize(640, 480);
  InsereAcima(montaPesquisa());
  InsereAcima(montaEdicao());
  // Fields and titles are paired by position, so both lists must change together.
  MontaGrade({QStringLiteral("CIDADE"), QStringLiteral("ESTADO"), QStringLiteral("CODMUNICIPIO")},
             {QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Código IBGE")});
  gradeLista->setColumnWidth(0, 380);
  gradeLista->setColumnWidth(1, 70);

  pnOK = PainelOK(btOK, btCancelar, QStringLiteral("&OK"), QStringLiteral("&Cancelar"));
  // F8 is the only way to add and save a city: the pattern's buttons are not offered here.
  pnBotoes->hide();

  connect(btPesquisar, &QPushButton::clicked, this, &tfrmrq_cadastro_cidades::pesquisar);
  connect(btCarregar, &QPushButton::clicked, this, &tfrmrq_cadastro_cidades::carregarCidades);
  connect(btOK, &QPushButton::clicked, this, &tfrmrq_cadastro_cidades::confirmar);
  // activated comes from a choice by the user, not from setCurrentIndex, so filling the combo in
  // code starts no search.
  connect(cbEstado, &QComboBox::activated, btPesquisar, &QPushButton::click);
  // textChanged also fires when the text is set from code, so a caller that presets a different
  // text marks a search as pending too.
  connect(edPesquisa, &QLineEdit::textChanged, this, [this] { Cidades().pesquisando = true; });

  TCadastroCidades& c = Cidades();
  c.Abrir();
  // The state list needs the open dataset, and the combos need their items before the bindings
  // below can show a value in them.
  preencheEstados();
  // The searched state lives in its own dataset, ESTADO, apart from the city record, whose state
  // is bound to cbEstadoEdita below.
  auto* ligacaoEstado = new zun::data::TDataBinder(c.ESTADO, this);
  ligacaoEstado->Bind(cbEstado, QStringLiteral("ESTADO"));
  ligacoes->Bind(edCodigo, QStringLiteral("COD_CIDADE"));
  ligacoes->Bind(edUnidade, QStringLiteral("CIDADE"));
  ligacoes->Bind(edCodigoIBGE, QStringLiteral("CODMUNICIPIO"));
  ligacoes->Bind(cbEstadoEdita, QStringLiteral("ESTADO"));
  cbPesquisa->setCurrentIndex(TCadastroCidades::pcCidade);
  AtualizaEstado();
}

QWidget* tfrmrq_cadastro_cidades::montaPesquisa() {
  pnPesquisa = Controle<QWidget>(this, "pnPesquisa");
  auto* l = new QHBoxLayout(pnPesquisa);
  l->setContentsMargins(0, 0, 0, 0);
  cbEstado = Controle<QComboBox>(pnPesquisa, "cbEstado");
  cbPesquisa = Controle<QComboBox>(pnPesquisa, "cbPesquisa");
  // The item's index goes to Filtrar as the search mode, so this order must agree with constants
  // such as pcCidade.
  cbPesquisa->addItems({QStringLiteral("Cidade"), QStringLiteral("Código IBGE")});
  edPesquisa = Controle<QLineEdit>(pnPesquisa, "edPesquisa");
  btPesquisar = Botao(pnPesquisa, "btPesquisar", QStringLiteral("&Pesquisar"));
  btCarregar = Botao(pnPesquisa, "btCarregar", QStringLiteral("&Carregar Cidades"));
  auto* rotulo = new QLabel(QStringLiteral("&Estado"), pnPesquisa);
  rotulo->setBuddy(cbEstado);
  l->addWidget(rotulo);
  l->addWidget(cbEstado);
  l->addWidget(cbPesquisa);
  l->addWidget(edPesquisa, 1);
  l->addWidget(btPesquisar);
  l->addWidget(btCarregar);
  return pnPesquisa;
}

QWidget* tfrmrq_cadastro_cidades::montaEdicao() {
  pnEdicao = Controle<QWidget>(this, "pnEdicao");
  auto* g = new QGridLayout(pnEdicao);
  g->setContentsMargins(0, 0, 0, 0);
  edCodigo = Controle<QLineEdit>(pnEdicao, "edCodigo");
  // The code is shown but not typed: the edit is read-only and takes no focus, so Tab passes over
  // it.
  edCodigo->setReadOnly(true);
  edCodigo->setFocusPolicy(Qt::NoFocus);
  edUnidade = Controle<QLineEdit>(pnEdicao, "edUnidade");
  edUnidade->setMaxLength(50);
  TValidadorMaiusculas::Aplicar(edUnidade);
  edCodigoIBGE = Controle<QLineEdit>(pnEdicao, "edCodigoIBGE");
  // Limits the code to whole numbers of at most seven digits.
  edCodigoIBGE->setValidator(new QIntValidator(0, 9999999, edCodigoIBGE));
  cbEstadoEdita = Controle<QComboBox>(pnEdicao, "cbEstadoEdita");
  cbEstadoEdita->setPlaceholderText(QStringLiteral("<Estado>"));
  const QStringList rotulos = {QStringLiteral("Código"), QStringLiteral("Cidade"),
                               QStringLiteral("Código IBGE"), QStringLiteral("UF")};
  const QList<QWidget*> edits = {edCodigo, edUnidade, edCodigoIBGE, cbEstadoEdita};
  for (int i = 0; i < edits.size(); ++i) {
    g->addWidget(new QLabel(rotulos[i], pnEdicao), 0, i);
    g->addWidget(edits[i], 1, i);
  }
  g->setColumnStretch(1, 1);
  return pnEdicao;
}

TCadastroCidades& tfrmrq_cadastro_cidades::Cidades() const {
  // The cast holds because the constructor gives the base form a TCadastroCidades.
  return static_cast<TCadastroCidades&>(Logica());
}

// Fills both state combos from TBEstados and restores the choice. It runs when the form is built
// and again after a load, which may have changed the states.
void tfrmrq_cadastro_cidades::preencheEstados() {
  QStringList ufs;
  TLXQuery* e = Cidades().TBEstados;
  // Controls tied to the dataset stay still while the loop walks it; the cursor is back on the
  // first row before they are enabled again.
  e->DisableControls();
  for (e->First(); !e->Eof(); e->Next()) ufs << e->FieldByName(QStringLiteral("ESTADO")).AsString();
  e->First();
  e->EnableControls();
  const QString escolhido = Cidades().EstadoPesquisado();
  // Clearing a combo changes its current index. With signals blocked, that passing empty state
  // does not reach the binders or a connected slot.
  const QSignalBlocker b1(cbEstado), b2(cbEstadoEdita);
  cbEstado->clear();
  cbEstado->addItems(ufs);
  // findText gives -1 when the state is not in the list; the combo then shows no choice, and
  // pesquisar asks for one.
  cbEstado->setCurrentIndex(cbEstado->findText(escolhido));
  cbEstadoEdita->clear();
  cbEstadoEdita->addItems(ufs);
  // Refilling dropped what cbEstadoEdita showed, and its signals were blocked, so the bound
  // controls are refreshed from the record.
  ligacoes->Refresh();
}

void tfrmrq_cadastro_cidades::filtrar() {
  Cidades().Filtrar(cbPesquisa->currentIndex(), edPesquisa->text(), cbEstado->currentText());
  // The text is left selected, so the next typing replaces it.
  edPesquisa->selectAll();
}

int tfrmrq_cadastro_cidades::CodCidade() const {
  TLXQuery* t = Cidades().TBUnidades;
  // Returns 0 when the query is closed or has no row, so callers can take 0 as no city; Active is
  // tested before the rows are looked at.
  return t->Active() && !t->IsEmpty() ? t->FieldByName(QStringLiteral("COD_CIDADE")).AsInteger() : 0;
}

int tfrmrq_cadastro_cidades::CodMunicipio() const {
  TLXQuery* t = Cidades().TBUnidades;
  return t->Active() && !t->IsEmpty() ? t->FieldByName(QStringLiteral("CODMUNICIPIO")).AsInteger() : 0;
}

// The user's search insists on a state. filtrar itself does not check, so callers and showEvent
// can run it with none chosen.
void tfrmrq_cadastro_cidades::pesquisar() {
  if (cbEstado->currentText().isEmpty()) {
    messagedlgs(QStringLiteral("É necessário escolher um estado para pesquisar."), mtInformation, {mbOK});
    return;
  }
  filtrar();
}

void tfrmrq_cadastro_cidades::carregarCidades() {
  btCarregar->setEnabled(false);
  // Enabled again however the load ends; a failure goes on to the application's handler.
  struct Reabilita {
    // The destructor runs when the function is left, after the success box is closed, so the
    // button stays disabled until then and a second load cannot be started from it.
    QPushButton* b;
    ~Reabilita() { b->setEnabled(true); }
  } reabilita{btCarregar};
  Cidades().CarregarCidades();
  preencheEstados();
  messagedlgs(QStringLiteral("Cidades atualizadas com sucesso"), mtInformation, {mbOK});
}

void tfrmrq_cadastro_cidades::confirmar() {
  TLXQuery* t = Cidades().TBUnidades;
  // Without a current row there is nothing to pick, so the dialog stays open instead of closing as
  // accepted.
  if (!t->Active() || t->IsEmpty()) {
    TUIServicos::Atual().MensagemPadrao(QStringLiteral("é necessário escolher uma cidade primeiro."), mtError,
                                        {mbOK});
    return;
  }
  accept();
}

void tfrmrq_cadastro_cidades::AtualizaEstado() {
  RegistryForm::AtualizaEstado();
  const bool editando = Logica().Editando();
  pnPesquisa->setVisible(!editando);
  pnEdicao->setVisible(editando);
  // Hiding the panel is not enough: click() does nothing on a disabled button, so a key that
  // clicks OK or search has no effect during an edit.
  for (QWidget* w :
       std::initializer_list<QWidget*>{btOK, btCancelar, cbEstado, edPesquisa, cbPesquisa, btPesquisar})
    w->setEnabled(!editando);
}

bool tfrmrq_cadastro_cidades::Tecla(QWidget* alvo, QKeyEvent* e) {
  const int k = e->key();
  // Both the main and the keypad Enter count. With Alt or Ctrl held the key goes to the base form
  // instead.
  if (alvo == edPesquisa && (k == Qt::Key_Return || k == Qt::Key_Enter) &&
      !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
    // Text changed since the flag was last cleared makes Enter search; otherwise Enter confirms
    // the current city.
    if (Cidades().pesquisando)
      btPesquisar->click();
    else
      btOK->click();
    return true;
  }
  return RegistryForm::Tecla(alvo, e);
}

void tfrmrq_cadastro_cidades::showEvent(QShowEvent* e) {
  RegistryForm::showEvent(e);
  // Runs the query at each show, so settings a caller preset after construction are applied when
  // the form appears.
  filtrar();
}
