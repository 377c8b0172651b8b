/*
 * Builds the account dialog, wires its toolbar and keys, and leaves the account rules to
 * TCadastroContas. The state of the account data set drives the screen: its signals call atualiza,
 * which picks the list or the edit card and enables the actions, so the handlers change the data
 * set and do not switch cards themselves. Line edits go through the data binder, while the option
 * lists and the bank are written by their own handlers and shown by mostraBanco. The constructor
 * must open the accounts and create the binder before montaEdicao, which uses both. Saving and
 * deleting run inside executa, which turns a refusal into a message.
 */
#include "registry/finance/frmrq_cadastro_contas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/filtrodecimal.h"
#include "core/grupoopcoes.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/report/makereport.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/finance/cadastrocontas.h"
#include "registry/suppliers/frmrq_editarfornecedoresmdi.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

// The position of each item is the number stored in the account, so the order of itens is part of
// the saved data.
QComboBox* Lista(QWidget* dono, const char* nome, const QStringList& itens) {
  auto* c = Controle<QComboBox>(dono, nome);
  c->addItems(itens);
  return c;
}

// A right-aligned amount editor with a typing filter.
QLineEdit* Decimal(QWidget* dono, const char* nome) {
  QLineEdit* e = Edit(dono, nome, 24);
  e->setAlignment(Qt::AlignRight);
  // Accepts an optional "R$", an optional minus, digits with dots, and a comma with at most two
  // decimals: "R$ 1.234,56" and "12," fit, "1,234" does not, because three digits follow the
  // comma. An empty text also fits.
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("(R\\$ ?)?-?[0-9.]*(,[0-9]{0,2})?")), e));
  TFiltroDecimal::Instalar(e);
  return e;
}

}  // namespace

tfrmrq_cadastro_contas::tfrmrq_cadastro_contas(QWidget* dono)
    : QDialog(dono), logica_(std::make_unique<TCadastroContas>(*RQDados)) {
  setObjectName(QStringLiteral("frmrq_cadastro_contas"));
  setWindowTitle(QStringLiteral("Cadastro de Contas"));
  TCadastroContas& l = *logica_;
  // Opened before the widgets are built: montaEdicao sets the display formats only on an active
  // data set.
  l.Abrir();
  TLXQuery& contas = l.Contas();
  // Created before montaEdicao, which adds its bindings to it.
  ligacoes_ = new zun::data::TDataBinder(&contas, this);

  auto* barra = new QToolBar(this);
  barra->setObjectName(QStringLiteral("barraCadastro"));
  barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Makes an action owned by the dialog and puts it on the toolbar in call order, so the order of
  // the calls below is the order of the buttons.
  const auto acao = [this, barra](const char* nome, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(nome));
    barra->addAction(a);
    return a;
  };
  actNovo = acao("actNovo", QStringLiteral("&Novo"));
  actEdita = acao("actEdita", QStringLiteral("&Editar"));
  actGravar = acao("actGravar", QStringLiteral("Gravar"));
  actCancelar = acao("actCancelar", QStringLiteral("&Cancelar"));
  actExcluir = acao("actExcluir", QStringLiteral("Excluir"));
  actImprimir = acao("actImprimir", QStringLiteral("Imprimir"));
  // Built without the acao helper, since that would add a second Recalcular entry beside the
  // btnRecalcula button placed on the bar.
  actRecalcular = new QAction(QStringLiteral("Recalcular"), this);
  actRecalcular->setObjectName(QStringLiteral("actRecalcular"));
  btnRecalcula = Botao(barra, "btnRecalcula", QStringLiteral("Recalcular"));
  barra->addWidget(btnRecalcula);
  barra->addSeparator();
  actPrimeiro = acao("actPrimeiro", QStringLiteral("|<"));
  actAnterior = acao("actAnterior", QStringLiteral("<"));
  actProximo = acao("actProximo", QStringLiteral(">"));
  actUltimo = acao("actUltimo", QStringLiteral(">|"));
  barra->addSeparator();
  actFechar = acao("actFechar", QStringLiteral("&Fechar"));

  CardPanel1 = Controle<QStackedWidget>(this, "CardPanel1");
  cardLista = new QWidget(CardPanel1);
  cardLista->setObjectName(QStringLiteral("cardLista"));
  wwDBGrid1 = new TGradeLista(cardLista, &contas, "wwDBGrid1");
  wwDBGrid1->Colunas({QStringLiteral("CODCC"), QStringLiteral("DESCRICAO")},
                     {QStringLiteral("Código"), QStringLiteral("Descrição")});
  wwDBGrid1->setSortingEnabled(true);
  dbgrid1 = Controle<QTableView>(cardLista, "dbgrid1");
  // The model gets the view as its parent because setModel does not take ownership.
  dbgrid1->setModel(new zun::data::TDataSetModel(&contas, dbgrid1));
  dbgrid1->hide();
  auto* ll = new QVBoxLayout(cardLista);
  ll->addWidget(wwDBGrid1);
  cardEditar = montaEdicao();
  CardPanel1->addWidget(cardLista);
  CardPanel1->addWidget(cardEditar);
  auto* l0 = new QVBoxLayout(this);
  l0->addWidget(barra);
  l0->addWidget(CardPanel1, 1);
  resize(820, 600);

  // No card is switched here: atualiza follows the state of the data set. The focus is set last,
  // after NovaConta has returned.
  connect(actNovo, &QAction::triggered, this, [this] {
    logica_->NovaConta();
    edConta->setFocus();
  });
  connect(actEdita, &QAction::triggered, this, [this] {
    // With no account there is no row to put in edit.
    if (!logica_->Contas().IsEmpty()) logica_->Contas().Edit();
  });
  connect(actGravar, &QAction::triggered, this, &tfrmrq_cadastro_contas::gravar);
  connect(actCancelar, &QAction::triggered, this, [this] { logica_->Cancelar(); });
  connect(actExcluir, &QAction::triggered, this, &tfrmrq_cadastro_contas::excluir);
  connect(actImprimir, &QAction::triggered, this,
          [this] { makereport(dbgrid1, QStringLiteral("contas de caixa"), true); });
  connect(actRecalcular, &QAction::triggered, this, &tfrmrq_cadastro_contas::recalcular);
  // The click goes through the action, so a disabled actRecalcular also stops the button.
  connect(btnRecalcula, &QPushButton::clicked, actRecalcular, &QAction::trigger);
  connect(actFechar, &QAction::triggered, this, &QDialog::reject);
  connect(actPrimeiro, &QAction::triggered, this, [this] { logica_->Contas().First(); });
  connect(actAnterior, &QAction::triggered, this, [this] { logica_->Contas().Prior(); });
  connect(actProximo, &QAction::triggered, this, [this] { logica_->Contas().Next(); });
  connect(actUltimo, &QAction::triggered, this, [this] { logica_->Contas().Last(); });
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so
  // mostraBanco can set the box without coming back to bancoEscolhido.
  connect(cbBanco, &QComboBox::activated, this, &tfrmrq_cadastro_contas::bancoEscolhido);
  // A change of account type must show or hide the bank pages at once, before anything is saved.
  connect(suiDBRadioGroup1, &TGrupoOpcoes::escolhido, this, [this] { atualiza(); });
  connect(suiButton1, &QPushButton::clicked, this,
          [this] { tfrmRQ_EditarFornecedoresMDI::NovoUsuarioNaLista(logica_->TBUsuarios); });
  connect(suiButton2, &QPushButton::clicked, this, [this] {
    if (!logica_->TBUsuarios->IsEmpty())
      tfrmRQ_EditarFornecedoresMDI::EditaUsuarioNaLista(
          logica_->TBUsuarios->FieldByName(QStringLiteral("CODUSUARIO")).AsInteger(), logica_->TBUsuarios);
  });
  // Moving, changing state, opening and changing rows all lead to the same full refresh, so no
  // handler has to update the buttons by itself.
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::stateChanged, &TDataSet::opened, &TDataSet::rowsChanged})
    connect(&contas, sinal, this, [this] { atualiza(); });
  connect(&contas, &TDataSet::fieldChanged, this, [this] { atualiza(); });
  // Installed on the application so that the shortcuts are seen before the focused child handles
  // the key. The filter therefore also receives the events of other windows and has to pass those
  // on.
  qApp->installEventFilter(this);
  CardPanel1->setCurrentIndex(0);
  pgBanco->setCurrentIndex(0);
  // The accounts were opened before the signals were connected, so the first state has to be
  // applied by hand. It comes last because it touches widgets and actions created above.
  atualiza();
}

// The filter reads logica_, which is destroyed after this body, so it is taken off the application
// first.
tfrmrq_cadastro_contas::~tfrmrq_cadastro_contas() { qApp->removeEventFilter(this); }

// Builds the edit card with its two bank pages, binds the editors to the account fields and
// returns the card for the caller to put in CardPanel1. It needs CardPanel1, ligacoes_ and the
// opened queries of logica_.
QWidget* tfrmrq_cadastro_contas::montaEdicao() {
  auto* card = new QWidget(CardPanel1);
  card->setObjectName(QStringLiteral("cardEditar"));
  TCadastroContas& l = *logica_;
  // The first value of each pair belongs to the option: 0 is a local account, 1 a bank account.
  // atualiza compares the index with 1 to show the bank pages.
  suiDBRadioGroup1 = new TGrupoOpcoes(
      QStringLiteral("Conta do tipo"),
      {{0, QStringLiteral("&1 - Conta Local")}, {1, QStringLiteral("&2 - Conta Bancária")}}, true, card);
  suiDBRadioGroup1->setObjectName(QStringLiteral("suiDBRadioGroup1"));
  edCodigo = Edit(card, "edCodigo");
  // The code is shown for reference and cannot be typed.
  edCodigo->setReadOnly(true);
  edConta = Edit(card, "edConta", 20);
  edDigitoConta = Edit(card, "edDigitoConta", 5);
  edDescricao = Edit(card, "edDescricao", 50);
  edSaldoInicial = Decimal(card, "edSaldoInicial");
  ComboResp = Controle<QComboBox>(card, "ComboResp");
  suiButton1 = Botao(card, "suiButton1", QStringLiteral("Adicionar"));
  suiButton2 = Botao(card, "suiButton2", QStringLiteral("Editar"));
  suiButton1->hide();
  suiButton2->hide();

  pgBanco = Controle<QTabWidget>(card, "pgBanco");
  auto* detalhes = new QWidget(pgBanco);
  cbBanco = Controle<QComboBox>(detalhes, "cbBanco");
  // The caption is what the user reads and valor is the item data. mostraBanco finds the bank by
  // that data, and bancoEscolhido hands both to the logic.
  for (const TBancoConta& b : BancosDasContas())
    cbBanco->addItem(QString::fromUtf8(b.caption), QString::fromLatin1(b.valor));
  edCodigoCedente = Edit(detalhes, "edCodigoCedente", 10);
  edAgencia = Edit(detalhes, "edAgencia", 20);
  edBancoDigito = Edit(detalhes, "edBancoDigito");
  edBancoNumero = Edit(detalhes, "edBancoNumero");
  edNumeroCorrespondente = Edit(detalhes, "edNumeroCorrespondente");
  edTamanhoNossoNumero = Edit(detalhes, "edTamanhoNossoNumero");
  edConvenio = Edit(detalhes, "edConvenio", 20);
  auto* ld = new QGridLayout(detalhes);
  // Each logical column takes two grid columns, label then field: c = 0 uses 0 and 1, c = 1 uses 2
  // and 3. The label gets the parent of the field, so w must already have one.
  const auto linha = [](QGridLayout* g, int r, int c, const QString& rotulo, QWidget* w) {
    g->addWidget(new QLabel(rotulo, w->parentWidget()), r, c * 2);
    g->addWidget(w, r, c * 2 + 1);
  };
  linha(ld, 0, 0, QStringLiteral("Banco"), cbBanco);
  linha(ld, 0, 1, QStringLiteral("Agência"), edAgencia);
  linha(ld, 1, 0, QStringLiteral("Número Banco"), edBancoNumero);
  linha(ld, 1, 1, QStringLiteral("Dígito"), edBancoDigito);
  linha(ld, 2, 0, QStringLiteral("Código Cedente"), edCodigoCedente);
  linha(ld, 2, 1, QStringLiteral("Convênio"), edConvenio);
  linha(ld, 3, 0, QStringLiteral("Número Correspondente"), edNumeroCorrespondente);
  linha(ld, 3, 1, QStringLiteral("Tamanho máximo Nosso Número"), edTamanhoNossoNumero);
  ld->setRowStretch(4, 1);

  auto* boleto = new QWidget(pgBanco);
  // The index is stored in LAYOUTVERSAOARQUIVO, so "Fatura" is saved as 2. New layouts belong at
  // the end, or accounts already saved would show another one.
  cbLayout = Lista(
      boleto, "cbLayout",
      {QStringLiteral("Padrão"), QStringLiteral("Carnê"), QStringLiteral("Fatura"),
       QStringLiteral("Padrão Entrega"), QStringLiteral("Recibo Topo"), QStringLiteral("Padrão Entrega 2")});
  // In the four lists built from this, "Sim" is stored as 0 and "Não" as 1, the reverse of a usual
  // boolean.
  const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
  cbHomologacao = Lista(boleto, "cbHomologacao", simNao);
  cbImprimeMsg = Lista(boleto, "cbImprimeMsg", simNao);
  cbLeCedente = Lista(boleto, "cbLeCedente", simNao);
  cbAceite = Lista(boleto, "cbAceite", simNao);
  cbLayoutRemessa = Lista(boleto, "cbLayoutRemessa", {QStringLiteral("C400"), QStringLiteral("C240")});
  edDirRemessa = Edit(boleto, "edDirRemessa", 200);
  edDirRetorno = Edit(boleto, "edDirRetorno", 200);
  edNumeroRemessa = Edit(boleto, "edNumeroRemessa");
  edMensagem = Controle<QPlainTextEdit>(boleto, "edMensagem");
  edInstrucao1 = Edit(boleto, "edInstrucao1", 200);
  edInstrucao2 = Edit(boleto, "edInstrucao2", 200);
  edEspecie = Edit(boleto, "edEspecie", 10);
  edEspecieMoeda = Edit(boleto, "edEspecieMoeda", 5);
  edMensagemLocal = Edit(boleto, "edMensagemLocal", 50);
  edCarteira = Edit(boleto, "edCarteira");
  edNossoNumero = Edit(boleto, "edNossoNumero");
  edNumeroDocumento = Edit(boleto, "edNumeroDocumento");
  edMultas = Decimal(boleto, "edMultas");
  edJuros = Decimal(boleto, "edJuros");
  auto* lb = new QGridLayout(boleto);
  linha(lb, 0, 0, QStringLiteral("Layout do Boleto"), cbLayout);
  linha(lb, 0, 1, QStringLiteral("Layout Remessa"), cbLayoutRemessa);
  linha(lb, 1, 0, QStringLiteral("Homologação"), cbHomologacao);
  linha(lb, 1, 1, QStringLiteral("Imprime Msg Padrão"), cbImprimeMsg);
  linha(lb, 2, 0, QStringLiteral("Lê cedente retorno"), cbLeCedente);
  linha(lb, 2, 1, QStringLiteral("Aceite"), cbAceite);
  linha(lb, 3, 0, QStringLiteral("Diretório de Remessa"), edDirRemessa);
  linha(lb, 3, 1, QStringLiteral("Diretório de Retorno"), edDirRetorno);
  linha(lb, 4, 0, QStringLiteral("Número Remessa"), edNumeroRemessa);
  linha(lb, 4, 1, QStringLiteral("Carteira"), edCarteira);
  linha(lb, 5, 0, QStringLiteral("Nosso número"), edNossoNumero);
  linha(lb, 5, 1, QStringLiteral("Número do documento"), edNumeroDocumento);
  linha(lb, 6, 0, QStringLiteral("Espécie"), edEspecie);
  linha(lb, 6, 1, QStringLiteral("Espécie Moeda"), edEspecieMoeda);
  linha(lb, 7, 0, QStringLiteral("Multas por dias de atraso"), edMultas);
  linha(lb, 7, 1, QStringLiteral("Juros por dia de atraso"), edJuros);
  linha(lb, 8, 0, QStringLiteral("Instrução 1"), edInstrucao1);
  linha(lb, 8, 1, QStringLiteral("Instrução 2"), edInstrucao2);
  linha(lb, 9, 0, QStringLiteral("Mensagem do local de pagamento"), edMensagemLocal);
  lb->addWidget(new QLabel(QStringLiteral("Mensagem"), boleto), 10, 0);
  // Spans grid columns 1 to 3, the width left beside its label.
  lb->addWidget(edMensagem, 10, 1, 1, 3);
  pgBanco->addTab(detalhes, QStringLiteral("Detalhes do Banco"));
  pgBanco->addTab(boleto, QStringLiteral("Emissão de Boleto"));

  auto* g = new QGridLayout(card);
  g->addWidget(suiDBRadioGroup1, 0, 0, 1, 4);
  linha(g, 1, 0, QStringLiteral("Código"), edCodigo);
  linha(g, 1, 1, QStringLiteral("Título da Conta"), edDescricao);
  linha(g, 2, 0, QStringLiteral("Nº da Conta"), edConta);
  linha(g, 2, 1, QStringLiteral("Dígito"), edDigitoConta);
  linha(g, 3, 0, QStringLiteral("Saldo inicial"), edSaldoInicial);
  g->addWidget(new QLabel(QStringLiteral("Conta em nome de (CEDENTE)..."), card), 4, 0);
  g->addWidget(ComboResp, 4, 1, 1, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(suiButton1);
  botoes->addWidget(suiButton2);
  g->addLayout(botoes, 4, 3);
  g->addWidget(pgBanco, 5, 0, 1, 4);
  g->setRowStretch(5, 1);

  // Bindings and formats.
  TLXQuery& contas = l.Contas();
  suiDBRadioGroup1->Ligar(&contas, QStringLiteral("TIPO"));
  // Field names are plain strings resolved at run time, so a wrong one is not caught when
  // compiling. A new bound line edit needs just one more pair here.
  const QList<QPair<QLineEdit*, const char*>> campos = {
      {edCodigo, "CODCC"},
      {edConta, "CONTA"},
      {edDigitoConta, "DIGITOCONTA"},
      {edDescricao, "DESCRICAO"},
      {edSaldoInicial, "SALDOINICIAL"},
      {edCodigoCedente, "BOL_CODIGOCEDENTE"},
      {edAgencia, "AGENCIA"},
      {edBancoDigito, "BANCO_DIGITO"},
      {edBancoNumero, "BANCO_NUMERO"},
      {edNumeroCorrespondente, "BANCO_NUMEROCORRESPONDENTE"},
      {edTamanhoNossoNumero, "BANCO_TAMANHOMAXIMONOSSONUMERO"},
      {edConvenio, "BOL_CONVENIO"},
      {edDirRemessa, "BOL_DIRETORIOREMESSA"},
      {edDirRetorno, "BOL_DIRETORIORETORNO"},
      {edNumeroRemessa, "BOL_NUMEROREMESSA"},
      {edInstrucao1, "BOL_INSTRUCAO1"},
      {edInstrucao2, "BOL_INSTRUCAO2"},
      {edEspecie, "BOL_ESPECIE"},
      {edEspecieMoeda, "BOL_ESPECIEMODEDA"},
      {edMensagemLocal, "BOL_MENSAGEMLOCALPAGAMENTO"},
      {edCarteira, "BOL_CARTEIRA"},
      {edNossoNumero, "BOL_NOSSONUMERO"},
      {edNumeroDocumento, "BOL_NUMERODOCUMENTO"},
      {edMultas, "BOL_MULTASDIAATRASO"},
      {edJuros, "JUROSDIAATRASO"}};
  for (const auto& [e, campo] : campos) ligacoes_->Bind(e, QLatin1String(campo));
  ligacoes_->Bind(edMensagem, QStringLiteral("BOL_MENSAGEM"));
  // RESP holds the CODUSUARIO of the person while the box lists NOME. gravar reads that visible
  // name from the box.
  ligacoes_->BindLookup(ComboResp, QStringLiteral("RESP"), l.TBUsuarios, QStringLiteral("CODUSUARIO"),
                        QStringLiteral("NOME"));
  // These boxes are not given to the binder. The handler below writes the chosen index, and
  // mostraBanco reads it back.
  const QList<QPair<QComboBox*, const char*>> listas = {{cbLayout, "LAYOUTVERSAOARQUIVO"},
                                                        {cbHomologacao, "BOL_HOMOLOGACAO"},
                                                        {cbImprimeMsg, "BOL_IMPRIMIRMENSAGEMPADRAO"},
                                                        {cbLeCedente, "BOL_LECEDENTERETORNO"},
                                                        {cbAceite, "BOL_ACEITE"},
                                                        {cbLayoutRemessa, "BOL_LAYOUTREMESSA"}};
  // campo is copied into the handler as a pointer to a string literal, so it stays valid after
  // this list is gone.
  for (const auto& [c, campo] : listas)
    connect(c, &QComboBox::activated, this, [this, campo](int i) {
      TDataSet& d = logica_->Contas();
      // Outside an edit there is no open record to write to, so the choice is not stored.
      if (d.State() == TDataSetState::dsBrowse) return;
      d.FieldByName(QLatin1String(campo)).SetAsInteger(i);
    });
  const auto formatos = [](TDataSet& d) {
    // The section after the semicolon is for negative amounts and puts the minus before "R$".
    d.FieldByName(QStringLiteral("SALDOINICIAL")).DisplayFormat =
        QStringLiteral("R$ ###,###,###,###,##0.00; -R$ ###,###,###,###,##0.00");
    for (const char* campo : {"BOL_MULTASDIAATRASO", "JUROSDIAATRASO"})
      d.FieldByName(QLatin1String(campo)).DisplayFormat = QStringLiteral("###,###,###,##0.00");
  };
  if (contas.Active()) formatos(contas);
  return card;
}

// Brings the cards, actions and bank boxes in line with the state of the data set. It can be
// called at any moment and any number of times, since it derives everything from the current
// state.
void tfrmrq_cadastro_contas::atualiza() {
  TDataSet& d = logica_->Contas();
  // A closed data set counts as not editing, so it shows the list card.
  const bool editando = d.State() == TDataSetState::dsEdit || d.State() == TDataSetState::dsInsert;
  CardPanel1->setCurrentWidget(editando ? cardEditar : cardLista);
  for (QAction* a : {actNovo, actEdita, actExcluir, actFechar, actImprimir}) a->setEnabled(!editando);
  // These two also need a row. They must come after the loop above, which would otherwise enable
  // them again on an empty list.
  actEdita->setEnabled(!editando && !d.IsEmpty());
  actExcluir->setEnabled(!editando && !d.IsEmpty());
  for (QAction* a : {actGravar, actCancelar}) a->setEnabled(editando);
  for (QAction* a : {actPrimeiro, actAnterior, actProximo, actUltimo})
    a->setEnabled(!editando && !d.IsEmpty());
  // Stays available while an existing account is edited, but not while a new one is being
  // inserted.
  actRecalcular->setEnabled(d.State() != TDataSetState::dsInsert);
  btnRecalcula->setEnabled(actRecalcular->isEnabled() && !d.IsEmpty());
  // Index 1 is the bank account; a local account has no use for the two bank pages.
  pgBanco->setVisible(suiDBRadioGroup1->Indice() == 1);
  mostraBanco();
}

// Shows the bank and the option lists of the current account, the fields the binder does not
// handle. mostrando_ stops a nested call, should a signal come back here while the boxes are being
// set.
void tfrmrq_cadastro_contas::mostraBanco() {
  TDataSet& d = logica_->Contas();
  if (!d.Active() || mostrando_) return;
  mostrando_ = true;
  // With no row and no insert under way there is no record to show. During an insert into an empty
  // table the new record is read as usual.
  const QString valor = d.IsEmpty() && d.State() == TDataSetState::dsBrowse
                            ? QString()
                            : d.FieldByName(QStringLiteral("NUMEROBANCO")).AsString();
  // findData gives -1 for a bank that is not in the list, which leaves the box blank instead of
  // showing a wrong bank.
  cbBanco->setCurrentIndex(cbBanco->findData(valor));
  // Gives the stored index, or -1 for a blank box when there is no record or the field is null.
  // Null is tested apart so that it is not taken for 0, the first item: BOL_ACEITE 0 shows "Sim",
  // null shows nothing.
  const auto indice = [&d](const char* campo) {
    if (d.IsEmpty() && d.State() == TDataSetState::dsBrowse) return -1;
    const zun::data::TField& f = d.FieldByName(QLatin1String(campo));
    return f.IsNull() ? -1 : f.AsInteger();
  };
  cbLayout->setCurrentIndex(indice("LAYOUTVERSAOARQUIVO"));
  cbHomologacao->setCurrentIndex(indice("BOL_HOMOLOGACAO"));
  cbImprimeMsg->setCurrentIndex(indice("BOL_IMPRIMIRMENSAGEMPADRAO"));
  cbLeCedente->setCurrentIndex(indice("BOL_LECEDENTERETORNO"));
  cbAceite->setCurrentIndex(indice("BOL_ACEITE"));
  cbLayoutRemessa->setCurrentIndex(indice("BOL_LAYOUTREMESSA"));
  mostrando_ = false;
}

// Hands the caption and the code of the picked bank to the logic, then refreshes the bound editors
// so that they pick up whatever that changed in the record. Does nothing in browse.
void tfrmrq_cadastro_contas::bancoEscolhido(int indice) {
  if (logica_->Contas().State() == TDataSetState::dsBrowse) return;
  logica_->AplicaBanco(cbBanco->itemText(indice), cbBanco->itemData(indice).toString());
  ligacoes_->Refresh();
}

// Runs one step and tells whether it finished. A silent abort gives false with no message, a
// refusal is shown first and then gives false; other exceptions pass through to the caller.
bool tfrmrq_cadastro_contas::executa(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const EAbortSilencioso&) {
    return false;
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return false;
  }
}

void tfrmrq_cadastro_contas::gravar() {
  if (!actGravar->isEnabled()) return;
  // Read before the save starts and copied into the step, so a refresh of the box during the save
  // cannot change the name passed on.
  const QString nome = ComboResp->currentText();
  executa([this, nome] { logica_->Gravar(nome); });
}

// Asks before deleting and runs the deletion through executa, so that a refusal by the logic
// reaches the user as a message.
void tfrmrq_cadastro_contas::excluir() {
  if (logica_->Contas().IsEmpty()) return;
  if (messagedlgs(QStringLiteral("tem certeza que deseja excluir este registro?"), mtWarning,
                  {mbYes, mbNo}) == mrNo)
    return;
  executa([this] { logica_->Excluir(); });
}

void tfrmrq_cadastro_contas::recalcular() {
  // Keeps the button from being clicked again while the calculation runs.
  btnRecalcula->setEnabled(false);
  logica_->Recalcular();
  btnRecalcula->setEnabled(true);
  // The bound editors are refreshed afterwards so that they do not keep showing values from before
  // the calculation.
  ligacoes_->Refresh();
}

// Handles the shortcuts of the dialog ahead of its children. Returning true consumes the key;
// returning false or calling the base lets the target have it.
bool tfrmrq_cadastro_contas::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress || !isActiveWindow() && !isAncestorOf(qobject_cast<QWidget*>(alvo)))
    return QDialog::eventFilter(alvo, evento);
  auto* w = qobject_cast<QWidget*>(alvo);
  // isAncestorOf stops at the window boundary, so keys meant for a message box or another form are
  // left alone even when this dialog owns it. Targets that are not widgets are passed on too.
  if (!w || (w != this && !isAncestorOf(w))) return QDialog::eventFilter(alvo, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  // Combinations with Shift, Ctrl or Alt keep their normal meaning. The keypad flag is let
  // through, or the Enter of the numeric keypad would not work.
  if (k->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(alvo, evento);
  TDataSet& d = logica_->Contas();
  const bool editando = d.State() != TDataSetState::dsBrowse;
  switch (k->key()) {
    // Consumed even when there is nothing to save, so F8 does not reach the focused control.
    case Qt::Key_F8:
      if (actGravar->isEnabled()) actGravar->trigger();
      return true;
    // reject ends in done, which cancels an open edit before the dialog closes.
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The message is multi-line text, so Enter must reach it as a line break. Elsewhere Enter
      // moves on to the next field, as Tab does.
      if (qobject_cast<QPlainTextEdit*>(w)) return false;
      focusNextChild();
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
      // The grid, the boxes and the message use the arrows themselves, and during an edit a move
      // would leave the record being changed. In other cases the arrows step through the accounts.
      if (w == wwDBGrid1 || editando || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return false;
      k->key() == Qt::Key_Down ? d.Next() : d.Prior();
      return true;
    default:
      return QDialog::eventFilter(alvo, evento);
  }
}

// Closing by Esc or by Fechar passes through here. An unfinished edit or insert is cancelled
// first, so the data set is not left in an editing state after the dialog has gone.
void tfrmrq_cadastro_contas::done(int r) {
  TDataSet& d = logica_->Contas();
  if (d.Active() && d.State() != TDataSetState::dsBrowse) logica_->Cancelar();
  QDialog::done(r);
}
