/*
 * Builds the header panel of a note and ties its boxes, combos and buttons to the current row of
 * TBNotas_Lancadas. Text boxes go through the data binder, while the index combos are wired by
 * hand in the constructor. A key in a CFOP or person box is caught by eventFilter, which opens a
 * picker; the chosen code then goes into the row, through EscolheCFOP or EscolhePessoa for the
 * main CFOP and the person. Changes in TBForn redraw the person's text. The owner supplies
 * MostraItens and AtualizaTotais, which are tested before each call because they may be unset.
 */
#include "workbench/painelcabecalho.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "documents/cfopvenda.h"
#include "documents/venda.h"
#include "platform/data/databinder.h"
#include "workbench/notaslancadas.h"

namespace {
// Keys that leave a lookup box or cancel, so eventFilter must let them through. Swallowing them
// would trap the focus in the box.
bool teclaQueSegue(int tecla) {
  return tecla == Qt::Key_Escape || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab;
}

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression. The object name is what findChild and style sheets look for.
template <class W>
W* nomeado(W* w, const char* nome) {
  w->setObjectName(QLatin1String(nome));
  return w;
}
}  // namespace

// The lambdas below capture the dataset pointer and the data module by reference, so notas and
// both of these must outlive the panel.
TPainelCabecalho::TPainelCabecalho(TNotasLancadas& notas, QWidget* parent) : QWidget(parent), notas_(notas) {
  setObjectName(QStringLiteral("pnCabecalho"));
  auto* d = notas_.TBNotas_Lancadas;
  binder_ = new zun::data::TDataBinder(d, this);

  lbPessoa = nomeado(new QLabel(QStringLiteral("Fornecedor:"), this), "lbPessoa");
  lbDataEntradaSaida = nomeado(new QLabel(QStringLiteral("Entrada:"), this), "lbDataEntradaSaida");
  lbTabelaPreco = nomeado(new QLabel(QStringLiteral("Tabela de Preços"), this), "lbTabelaPreco");
  cbTabelaPreco = nomeado(new QComboBox(this), "cbTabelaPreco");
  cbTabelaPreco->addItems({QStringLiteral("PREÇO DE VENDA"), QStringLiteral("REVENDA A"),
                           QStringLiteral("REVENDA B"), QStringLiteral("REVENDA C"),
                           QStringLiteral("REVENDA D")});
  lbDadosPessoa = nomeado(new QLabel(this), "lbDadosPessoa");
  // Plain text keeps the label from reading a "<" in a registered name as markup, and the line
  // feeds from mostraPessoa still break the lines.
  lbDadosPessoa->setTextFormat(Qt::PlainText);
  edFornecedorCliente = nomeado(new QLineEdit(this), "edFornecedorCliente");
  btnEditaPessoa = nomeado(new QPushButton(QStringLiteral("..."), this), "btnEditaPessoa");
  edCEFOP = nomeado(new QLineEdit(this), "edCEFOP");
  btnLimpaCFOP1 = nomeado(new QPushButton(QStringLiteral("X"), this), "btnLimpaCFOP1");
  bsSkinDBEdit10 = nomeado(new QLineEdit(this), "bsSkinDBEdit10");
  btnLimpaCFOPSubst = nomeado(new QPushButton(QStringLiteral("X"), this), "btnLimpaCFOPSubst");
  edNaturezaOperacao = nomeado(new QLineEdit(this), "edNaturezaOperacao");
  edVendaCompra = nomeado(new QComboBox(this), "edVendaCompra");
  // The position is the stored value, here and in the other index combos: Compra is 0 and Venda is
  // 1 in SAIDAENTRADA. Reordering or inserting items would change the meaning of rows already
  // saved.
  edVendaCompra->addItems({QStringLiteral("Compra"), QStringLiteral("Venda")});
  // The object name differs from the member's name, so a lookup by name has to use
  // "cbFormaEmissaoNota".
  cbFormaEmissao = nomeado(new QComboBox(this), "cbFormaEmissaoNota");
  cbFormaEmissao->addItems({QStringLiteral("Normal"), QStringLiteral("Contingencia"), QStringLiteral("SCAN"),
                            QStringLiteral("DPEC"), QStringLiteral("FSDA"), QStringLiteral("SVCAN"),
                            QStringLiteral("SVCRS"), QStringLiteral("SVCSP"), QStringLiteral("OffLine")});
  pnJustificativa = nomeado(new QWidget(this), "pnJustificativa");
  edJustificativa = nomeado(new QLineEdit(pnJustificativa), "edJustificativa");
  // The panel holds its label, so that both hide together.
  auto* lj = new QFormLayout(pnJustificativa);
  lj->setContentsMargins(0, 0, 0, 0);
  lj->addRow(QStringLiteral("Justificativa"), edJustificativa);
  cbFinalidade = nomeado(new QComboBox(this), "cbFinalidade");
  cbFinalidade->addItems({QStringLiteral("Normal"), QStringLiteral("Complementar"), QStringLiteral("Ajuste"),
                          QStringLiteral("Devolução")});
  cbDestino = nomeado(new QComboBox(this), "cbDestino");
  cbDestino->addItems(
      {QStringLiteral("Interna"), QStringLiteral("Interestadual"), QStringLiteral("Exterior")});
  edEntradaSaida = nomeado(new QDateEdit(this), "edEntradaSaida");
  edEntradaSaida->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edEntradaSaida->setCalendarPopup(true);
  edSerie = nomeado(new QLineEdit(this), "edSerie");
  edLote = nomeado(new QLineEdit(this), "edLote");
  mmObservacoes = nomeado(new QPlainTextEdit(this), "mmObservacoes");
  chkTotalizarICMSXX = nomeado(new QCheckBox(QStringLiteral("Totalizar ICMS"), this), "chkTotalizarICMSXX");
  chkTotalizarICMSXX->hide();
  // The hidden box mirrors SOMAICMSTOTALNOTA when the row changes and is unchecked when there is
  // no row. Nothing here writes it back to the field.
  connect(d, &zun::data::TDataSet::scrolled, chkTotalizarICMSXX, [this, d] {
    chkTotalizarICMSXX->setChecked(d->Active() && !d->IsEmpty() &&
                                   d->FieldByName(QStringLiteral("SOMAICMSTOTALNOTA")).AsInteger() == 1);
  });

  binder_->Bind(edFornecedorCliente, QStringLiteral("COD_CLI"));
  binder_->Bind(edCEFOP, QStringLiteral("CEFOP"));
  binder_->Bind(bsSkinDBEdit10, QStringLiteral("CEFOPSUBST"));
  binder_->Bind(edNaturezaOperacao, QStringLiteral("NATUREZAOPERACAO"));
  binder_->Bind(edJustificativa, QStringLiteral("JUSTIFICATIVACONTINGENCIA"));
  binder_->Bind(edEntradaSaida, QStringLiteral("ENTRADASAIDA"));
  binder_->Bind(edSerie, QStringLiteral("SERIE"));
  binder_->Bind(edLote, QStringLiteral("LOTE"));
  binder_->Bind(mmObservacoes, QStringLiteral("OBSERVACOES"));
  // The index combos store their position.
  auto porIndice = [this, d](QComboBox* c, const char* campo) {
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so showing
    // a row never writes to it. While browsing the choice is not stored, because a field can be
    // set only in edit or insert state.
    connect(c, &QComboBox::activated, this, [d, c, campo](int i) {
      if (!d->Active() || d->State() == zun::data::TDataSetState::dsBrowse) return;
      d->FieldByName(QLatin1String(campo)).SetAsInteger(i);
      Q_UNUSED(c);
    });
    // Runs on a row change and on a field change, so a value set by other code, such as a CFOP
    // being applied, also reaches the combo. Without a row the combo keeps its last position.
    auto mostra = [d, c, campo] {
      if (d->Active() && !d->IsEmpty()) c->setCurrentIndex(d->FieldByName(QLatin1String(campo)).AsInteger());
    };
    connect(d, &zun::data::TDataSet::scrolled, c, mostra);
    connect(d, &zun::data::TDataSet::fieldChanged, c, mostra);
  };
  porIndice(edVendaCompra, "SAIDAENTRADA");
  porIndice(cbFormaEmissao, "FORMADEEMISSAO");
  porIndice(cbFinalidade, "FINALIDADEDAEMISSAO");
  // Connected after porIndice on purpose: Qt calls slots in connection order, so
  // FINALIDADEDAEMISSAO is already written when the totals are recalculated.
  connect(cbFinalidade, &QComboBox::activated, this, [this] {
    if (AtualizaTotais) AtualizaTotais();
  });
  porIndice(cbDestino, "DESTINO");
  // Purchase or sale while editing: the kind follows (3 sale quote, 6 purchase quote).
  connect(edVendaCompra, &QComboBox::activated, this, [d](int i) {
    if (!d->Active() || d->State() == zun::data::TDataSetState::dsBrowse) return;
    d->FieldByName(QStringLiteral("TIPOREGISTRO"))
        .SetAsInteger(i == 1 ? trVendaOrcamento : trCompraOrcamento);
  });
  // The justification shows only for a contingency emission.
  auto justificativa = [this] { pnJustificativa->setVisible(cbFormaEmissao->currentIndex() == 1); };
  // Uses currentIndexChanged rather than activated, so the panel also follows a value loaded from
  // the row. Position 1 shows it; 0 (Normal) and 2 (SCAN) hide it.
  connect(cbFormaEmissao, &QComboBox::currentIndexChanged, this, justificativa);
  // The combo already stands at 0 before the connection, so no signal would hide the panel at the
  // start.
  justificativa();

  connect(btnLimpaCFOP1, &QPushButton::clicked, this, [d] {
    if (!d->Active() || d->IsEmpty()) return;
    // A row being browsed must enter edit state before its field can be cleared; one already being
    // edited or inserted is left in its state.
    if (d->State() == zun::data::TDataSetState::dsBrowse) d->Edit();
    d->FieldByName(QStringLiteral("CEFOP")).Clear();
  });
  connect(btnLimpaCFOPSubst, &QPushButton::clicked, this, [d] {
    if (!d->Active() || d->IsEmpty()) return;
    if (d->State() == zun::data::TDataSetState::dsBrowse) d->Edit();
    d->FieldByName(QStringLiteral("CEFOPSUBST")).Clear();
  });
  // These three boxes open a picker on a key press instead of taking typed text; see eventFilter.
  for (QWidget* w : std::initializer_list<QWidget*>{edCEFOP, bsSkinDBEdit10, edFornecedorCliente})
    w->installEventFilter(this);
  connect(btnEditaPessoa, &QPushButton::clicked, this, &TPainelCabecalho::EditaClienteFornecedor);
  // The data module's searches and editors of the person.
  TRQDados& dados = notas_.Dados();
  // Default searches, which the owner may replace after construction. They return 0 when nothing
  // was chosen, and callers accept only codes above 0.
  PesquisaCliente = [&dados] {
    qint64 codigo = 0;
    QString nome;
    return dados.PesquisaCliente(codigo, nome) ? int(codigo) : 0;
  };
  PesquisaFornecedor = [&dados](int atual) {
    qint64 codigo = 0;
    QString nome;
    return dados.pesquisa_fornecedor(atual, codigo, nome) ? int(codigo) : 0;
  };
  EditaCliente = [&dados](int codigo) { dados.EditaCliente(codigo); };
  EditaFornecedor = [&dados](int codigo) { dados.EditaFornecedor(codigo); };
  // The closed signal is included so that the previous person's data does not stay on the label.
  for (auto sinal :
       {&zun::data::TDataSet::opened, &zun::data::TDataSet::scrolled, &zun::data::TDataSet::closed})
    connect(notas_.TBForn, sinal, this, &TPainelCabecalho::mostraPessoa);

  auto* f = new QFormLayout(this);
  auto linha = [this](std::initializer_list<QWidget*> ws) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : ws) l->addWidget(w);
    return l;
  };
  f->addRow(QStringLiteral("Compra/Venda"), edVendaCompra);
  f->addRow(lbPessoa, linha({edFornecedorCliente, btnEditaPessoa}));
  f->addRow(QString(), lbDadosPessoa);
  f->addRow(lbDataEntradaSaida, edEntradaSaida);
  f->addRow(lbTabelaPreco, cbTabelaPreco);
  f->addRow(QStringLiteral("CFOP"), linha({edCEFOP, btnLimpaCFOP1, edNaturezaOperacao}));
  f->addRow(QStringLiteral("CFOP Subst."), linha({bsSkinDBEdit10, btnLimpaCFOPSubst}));
  f->addRow(QStringLiteral("Série / Lote"), linha({edSerie, edLote}));
  f->addRow(QStringLiteral("Destino"), cbDestino);
  f->addRow(QStringLiteral("Forma de emissão"), cbFormaEmissao);
  f->addRow(pnJustificativa);
  f->addRow(QStringLiteral("Finalidade"), cbFinalidade);
  f->addRow(QStringLiteral("Inf Complementares"), mmObservacoes);
}

// btnEditaPessoa is left out of the list, so the person's record can still be opened from a locked
// note. The date has its own rule: with bloqueado and datasLiberadas both true, it alone of the
// boxes here stays editable.
void TPainelCabecalho::BloqueiaCabecalho(bool bloqueado, bool datasLiberadas) {
  for (QWidget* w : std::initializer_list<QWidget*>{btnLimpaCFOP1, btnLimpaCFOPSubst, edCEFOP, bsSkinDBEdit10,
                                                    edVendaCompra, edFornecedorCliente, cbDestino, edSerie,
                                                    edLote, mmObservacoes, cbFormaEmissao, cbFinalidade,
                                                    edJustificativa, cbTabelaPreco})
    w->setEnabled(!bloqueado);
  edEntradaSaida->setEnabled(!bloqueado || datasLiberadas);
}

// Tests the text in the box, not the field, and blanks count as empty. On failure it shows the
// error and returns false; the focus moves only if the box is enabled.
bool TPainelCabecalho::VaiParaItens() {
  if (!edCEFOP->text().trimmed().isEmpty()) return true;
  messagedlgs(QStringLiteral("Está faltando o CFOP da nota, lance ele antes de incluir produtos. "), mtError,
              {mbOK});
  if (edCEFOP->isEnabled()) edCEFOP->setFocus();
  return false;
}

// Does nothing if the CFOP is not found or the dataset is closed. The row must be in edit state
// before AplicaCFOPNaVenda writes through the field adapter, and the totals come last because they
// depend on the reopened items.
void TPainelCabecalho::EscolheCFOP(int codcefop) {
  auto* d = notas_.TBNotas_Lancadas;
  const std::optional<TCFOP> cfop = LeCFOP(notas_.Dados(), codcefop);
  if (!cfop || !d->Active()) return;
  if (d->State() == zun::data::TDataSetState::dsBrowse) d->Edit();
  TCamposVendaDataSet campos(*d);
  AplicaCFOPNaVenda(notas_.Dados(), campos, *cfop);
  // The items took the CFOP: their views reopen, then the totals.
  notas_.AbreDetalhesNota();
  if (AtualizaTotais) AtualizaTotais();
}

// Returns the chosen code, or 0 if the form is not registered or was not accepted. PickerCFOP,
// when set, takes the place of the form. CODCEFOP is read back from the form after it closes.
int TPainelCabecalho::escolheNoRegistro(const QString& pesquisa) {
  if (PickerCFOP) return PickerCFOP(pesquisa);
  const QString classe = QStringLiteral("TfrmRQ_Cadastro_CEFOP");
  if (!TRegistroFormularios::Registrado(classe)) return 0;
  TPreparoFormulario preparo;
  preparo.propriedades = {{QStringLiteral("Pesquisa"), pesquisa}, {QStringLiteral("Selecao"), true}};
  preparo.ler = {QStringLiteral("CODCEFOP")};
  const TResultadoFormulario r = abremodal(classe, preparo);
  return r.resultado == QDialog::Accepted ? r.lidos.value(QStringLiteral("CODCEFOP")).toInt() : 0;
}

// Returning true consumes the key, so the typed character never enters the box and the picker
// receives the text as it was before the key. Returning false lets the box handle it.
bool TPainelCabecalho::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(alvo, evento);
  const int tecla = static_cast<QKeyEvent*>(evento)->key();
  if (teclaQueSegue(tecla)) return false;
  if (alvo == edCEFOP) {
    // F5 goes on unhandled from this box only; in the other two it opens the search.
    if (tecla == Qt::Key_F5) return false;
    if (const int c = escolheNoRegistro(edCEFOP->text()); c > 0) EscolheCFOP(c);
    return true;
  }
  if (alvo == bsSkinDBEdit10) {
    // The substitution CFOP only fills its own field; unlike EscolheCFOP, it does not touch the
    // items or the totals.
    if (const int c = escolheNoRegistro(bsSkinDBEdit10->text()); c > 0) {
      auto* d = notas_.TBNotas_Lancadas;
      if (d->Active() && d->State() == zun::data::TDataSetState::dsBrowse) d->Edit();
      if (d->Active()) d->FieldByName(QStringLiteral("CEFOPSUBST")).SetAsInteger(c);
    }
    return true;
  }
  if (alvo != edFornecedorCliente) return false;
  // The person code opens the client or the supplier search; without them the key does nothing.
  auto* d = notas_.TBNotas_Lancadas;
  // A nonzero TIPOCLIFORN means a client. With no row this is false, so the supplier search opens
  // with 0 as the current code.
  const bool cliente =
      d->Active() && !d->IsEmpty() && d->FieldByName(QStringLiteral("TIPOCLIFORN")).AsInteger() != 0;
  const int atual = d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("COD_CLI")).AsInteger() : 0;
  int codigo = 0;
  if (cliente && PesquisaCliente)
    codigo = PesquisaCliente();
  else if (!cliente && PesquisaFornecedor)
    codigo = PesquisaFornecedor(atual);
  if (codigo > 0) EscolhePessoa(codigo);
  return true;
}

// COD_CLI is written before AbrePessoa, which reopens the person for the new code. If the CFOP is
// still empty, VaiParaItens shows its message and the items are not opened, but the chosen person
// stays in the row.
void TPainelCabecalho::EscolhePessoa(int codigo) {
  auto* d = notas_.TBNotas_Lancadas;
  if (!d->Active()) return;
  if (d->State() == zun::data::TDataSetState::dsBrowse) d->Edit();
  d->FieldByName(QStringLiteral("COD_CLI")).SetAsInteger(codigo);
  notas_.AbrePessoa();
  if (VaiParaItens() && MostraItens) MostraItens();
}

void TPainelCabecalho::EditaClienteFornecedor() {
  auto* d = notas_.TBNotas_Lancadas;
  if (!d->Active() || d->IsEmpty()) return;
  const int codigo = d->FieldByName(QStringLiteral("COD_CLI")).AsInteger();
  if (codigo <= 0) return;
  const bool cliente = d->FieldByName(QStringLiteral("TIPOCLIFORN")).AsInteger() != 0;
  const auto& editor = cliente ? EditaCliente : EditaFornecedor;
  if (!editor) return;
  editor(codigo);
  // Reopens the person after the editor returns, so that changed data reaches the label through
  // the TBForn signals.
  notas_.AbrePessoa();
}

// Puts one item on each line and skips the empty ones, except the name, which is always the first
// line. For example, endereco "Rua A", numero "10" and bairro "Centro" give "Rua A, 10 - Centro".
void TPainelCabecalho::mostraPessoa() {
  auto* p = notas_.TBForn;
  if (!p->Active() || p->IsEmpty()) {
    lbDadosPessoa->clear();
    return;
  }
  auto campo = [p](const char* nome) { return p->FieldByName(QLatin1String(nome)).AsString().trimmed(); };
  QStringList linhas{campo("nome_razaosocial")};
  if (!campo("nome_fantasia").isEmpty()) linhas << campo("nome_fantasia");
  // The person's kind (the suppliers' table does not keep it yet).
  const bool cliente = notas_.TBNotas_Lancadas->Active() && !notas_.TBNotas_Lancadas->IsEmpty() &&
                       notas_.TBNotas_Lancadas->FieldByName(QStringLiteral("TIPOCLIFORN")).AsInteger() != 0;
  if (cliente && !campo("PESSOA").isEmpty()) linhas << campo("PESSOA");
  QString endereco = campo("endereco");
  if (!campo("numero").isEmpty()) endereco += QStringLiteral(", ") + campo("numero");
  if (!campo("bairro").isEmpty()) endereco += QStringLiteral(" - ") + campo("bairro");
  if (!endereco.isEmpty()) linhas << endereco;
  if (!campo("cidade").isEmpty()) linhas << campo("cidade") + QStringLiteral("/") + campo("estado");
  if (!campo("email").isEmpty()) linhas << campo("email");
  lbDadosPessoa->setText(linhas.join(QLatin1Char('\n')));
}
