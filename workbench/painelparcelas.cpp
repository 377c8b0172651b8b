/*
 * Lets the user set the payment plan of a document and shows the resulting installments. Changes
 * in the controls lead to CalculaParcelasNota, which gathers the panel's values, runs the plan
 * calculation over the header dataset and writes the outcome back to the header while it is being
 * edited. Opening the installment query also reopens the total query for the same document and
 * refreshes the total label. The chosen payment method lives in the one-row table TBMFpag, which
 * has to be filled before a calculation reads it. The flag preenchendo_ is raised while code fills
 * the controls, so that their signals do not start another calculation.
 */
#include "workbench/painelparcelas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/venda.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/memtable.h"

using zun::data::TDataSet;
using zun::data::TFieldType;

namespace {
// Money with its cents and the payment method's name in full, once the rows are open.
void formataGrade(TDataSet& parcelas, QTableView& grade) {
  // The field is looked up rather than assumed, so a result without VALOR is left unformatted.
  if (zun::data::TField* v = parcelas.FindField(QStringLiteral("VALOR")))
    v->DisplayFormat = QStringLiteral("#,##0.00");
  // Column 1 is FORMADESCRITIVA in the list given to SetColumns; the count check covers a model
  // that has no such column yet.
  if (grade.model() && grade.model()->columnCount() > 1) grade.setColumnWidth(1, 170);
}
}  // namespace

// Both datasets may be null: without a header nothing is bound or calculated, and without the
// payment methods the box stays empty. The queries and tables come before the controls because the
// grid, the binder and the controller use them.
TPainelParcelas::TPainelParcelas(TRQDados& dados, TDataSet* cabecalho, TDataSet* formas, QWidget* parent)
    : QWidget(parent), dados_(dados), cabecalho_(cabecalho), formas_(formas) {
  setObjectName(QStringLiteral("pnParcelas"));
  TBTotalParcelas = new TLXQuery(this, dados_.ZConnection1);
  TBTotalParcelas->setObjectName(QStringLiteral("TBTotalParcelas"));
  // A sum over no rows, or over nulls alone, is null; coalesce makes it 0, so a document without
  // installments still gives a total. With VALOR 100 and 50 and JUROS null in both, the result is
  // 150 + 0 = 150.
  TBTotalParcelas->SetSQL(
      QStringLiteral("select coalesce(sum(VALOR), 0) + coalesce(sum(JUROS), 0) as TOTAL from PARCELNTE where "
                     "COD_NOTA = :cod_nota"));
  TBTotalParcelas->UpdatesEnabled = false;

  TBParcelasNota = new TLXQuery(this, dados_.ZConnection1);
  TBParcelasNota->setObjectName(QStringLiteral("TBParcelasNota"));
  TBParcelasNota->SetSQL(
      QStringLiteral("select * from PARCELNTE where COD_NOTA = :cod_nota order by DATA, PARCELA"));
  TBParcelasNota->AddCalcField(QStringLiteral("TOTALPARCELA"), TFieldType::ftFloat);
  TBParcelasNota->AddCalcField(QStringLiteral("DIASEMANA"), TFieldType::ftString, 10);
  TBParcelasNota->AddCalcField(QStringLiteral("FORMADESCRITIVA"), TFieldType::ftString, 60);
  // Fills the three fields that are not stored in PARCELNTE. TOTALPARCELA is value plus interest,
  // so 100 and 2.50 give 102.50, and the weekday comes from DATA.
  TBParcelasNota->OnCalcFields = [this](TDataSet& d) {
    d.FieldByName(QStringLiteral("TOTALPARCELA"))
        .SetAsFloat(d.FieldByName(QStringLiteral("VALOR")).AsFloat() +
                    d.FieldByName(QStringLiteral("JUROS")).AsFloat());
    d.FieldByName(QStringLiteral("DIASEMANA"))
        .SetValue(NomeDiaSemana(d.FieldByName(QStringLiteral("DATA")).Value().toDate()));
    QVariant forma;
    // With the methods' dataset absent or closed, forma stays an invalid variant and the
    // description is left without a value instead of the lookup being tried.
    if (formas_ && formas_->Active())
      forma = formas_->Lookup(QStringLiteral("CODFMPAG"),
                              {d.FieldByName(QStringLiteral("CODFINALIZADORA")).Value()},
                              QStringLiteral("FORMA"));
    d.FieldByName(QStringLiteral("FORMADESCRITIVA")).SetValue(forma);
  };
  // A new row takes the header's CODVENDA as its COD_NOTA, which is the column the query filters
  // by; without it the row would not belong to the document when the list is reopened.
  TBParcelasNota->OnNewRecord = [this](TDataSet& d) {
    if (cabecalho_ && cabecalho_->Active())
      d.FieldByName(QStringLiteral("COD_NOTA"))
          .SetValue(cabecalho_->FieldByName(QStringLiteral("CODVENDA")).Value());
  };
  // The total query is closed, given the document number of the rows just opened and reopened, so
  // list and total refer to the same document. The label is refreshed after that, since it reads
  // the open result.
  TBParcelasNota->AfterOpen = [this](TDataSet&) {
    TBTotalParcelas->Close();
    TBTotalParcelas->ParamByName(QStringLiteral("cod_nota")).Value =
        TBParcelasNota->ParamByName(QStringLiteral("cod_nota")).Value;
    TBTotalParcelas->Open();
    atualizaTotal();
    // The handler is installed before the grid is created, hence the test.
    if (gridFinanceiro) formataGrade(*TBParcelasNota, *gridFinanceiro);
  };

  TBParcelasBC = new zun::data::TMemTable(this);
  TBParcelasBC->setObjectName(QStringLiteral("TBParcelasBC"));
  for (const char* c : {"COD_NOTA", "PARCELA", "TOTALPARCELAS", "IDBANCO", "TIPOENTRADA", "CODFINALIZADORA"})
    TBParcelasBC->AddField(QLatin1String(c), TFieldType::ftInteger);
  for (const char* c : {"VALORENTRADA", "VALOR", "JUROS", "VALORTOTAL", "TOTALPARCELA"})
    TBParcelasBC->AddField(QLatin1String(c), TFieldType::ftFloat);
  TBParcelasBC->AddField(QStringLiteral("BANCONUMCHEQUE"), TFieldType::ftString, 20);
  TBParcelasBC->AddField(QStringLiteral("CHEQUE_AGENCIA"), TFieldType::ftString, 10);
  TBParcelasBC->AddField(QStringLiteral("NUMDOC"), TFieldType::ftString, 40);
  TBParcelasBC->AddField(QStringLiteral("DATA"), TFieldType::ftDate);
  TBParcelasBC->AddField(QStringLiteral("DIASEMANA"), TFieldType::ftString, 10);
  TBParcelasBC->AddField(QStringLiteral("FORMADESCRITIVA"), TFieldType::ftString, 60);
  TBParcelasBC->AfterOpen = [this](TDataSet&) {
    // A total that was open is run again with the number it already has; a closed one stays
    // closed, as it may not have been given a document yet.
    if (TBTotalParcelas->Active()) {
      TBTotalParcelas->Close();
      TBTotalParcelas->Open();
    }
  };

  // Holds the payment method now chosen, its code and its name, apart from the combo box;
  // escolheForma writes it and CalculaParcelasNota reads the code.
  TBMFpag = new zun::data::TMemTable(this);
  TBMFpag->setObjectName(QStringLiteral("TBMFpag"));
  TBMFpag->AddField(QStringLiteral("IDFPAG"), TFieldType::ftInteger);
  TBMFpag->AddField(QStringLiteral("FORMA"), TFieldType::ftString, 60);
  TBMFpag->CreateDataSet();
  // The one row is created here and afterwards edited in place, so escolheForma can call Edit and
  // the calculation can read IDFPAG without checking for an empty table.
  TBMFpag->Append();
  TBMFpag->Post();

  // --- the panel
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  raiz->addLayout(topo);
  cbTipoPagamento = new QGroupBox(QStringLiteral("TIpo de Pagamento"), this);
  cbTipoPagamento->setObjectName(QStringLiteral("cbTipoPagamento"));
  auto* lt = new QVBoxLayout(cbTipoPagamento);
  grupoTipo = new QButtonGroup(this);
  const char* tipos[] = {"À vista", "Com entrada", "Sem Entrada"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(tipos[i]), cbTipoPagamento);
    r->setObjectName(QStringLiteral("rbTipoPagamento%1").arg(i));
    r->installEventFilter(this);
    // The button ids 0, 1 and 2 are the values stored in TIPOPAGAMENTO, so the order of the
    // captions cannot change freely.
    grupoTipo->addButton(r, i);
    lt->addWidget(r);
  }
  topo->addWidget(cbTipoPagamento);

  auto* meio = new QFormLayout;
  topo->addLayout(meio, 1);
  pnEntrada = new QWidget(this);
  pnEntrada->setObjectName(QStringLiteral("pnEntrada"));
  auto* le = new QHBoxLayout(pnEntrada);
  le->setContentsMargins(0, 0, 0, 0);
  le->addWidget(new QLabel(QStringLiteral("Entrada"), pnEntrada));
  edEntrada = new QLineEdit(pnEntrada);
  edEntrada->setObjectName(QStringLiteral("edEntrada"));
  edEntrada->installEventFilter(this);
  le->addWidget(edEntrada);
  meio->addRow(pnEntrada);

  auto* lf = new QHBoxLayout;
  ComboForma = new QComboBox(this);
  ComboForma->setObjectName(QStringLiteral("ComboForma"));
  // Shown while the index is -1, which is the state carregaFormas leaves the box in.
  ComboForma->setPlaceholderText(QStringLiteral("<Forma de Pagamento>"));
  lf->addWidget(ComboForma, 1);
  btnFormasPagamento = new QPushButton(QStringLiteral("..."), this);
  btnFormasPagamento->setObjectName(QStringLiteral("btnFormasPagamento"));
  lf->addWidget(btnFormasPagamento);
  meio->addRow(QStringLiteral("Forma de Pagamento"), lf);

  edParcelas = new QSpinBox(this);
  edParcelas->setObjectName(QStringLiteral("edParcelas"));
  edParcelas->setRange(0, 999);
  edParcelas->installEventFilter(this);
  meio->addRow(QStringLiteral("Parcelas"), edParcelas);

  Label9 = new QLabel(QStringLiteral("Primeira parcela"), this);
  Label9->setObjectName(QStringLiteral("Label9"));
  dtInicio = new QDateEdit(this);
  dtInicio->setObjectName(QStringLiteral("dtInicio"));
  dtInicio->setCalendarPopup(true);
  dtInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  dtInicio->installEventFilter(this);
  // Makes the letter after "&" in the label's later texts a shortcut to the date field.
  Label9->setBuddy(dtInicio);
  meio->addRow(Label9, dtInicio);

  pnvencimentos = new QWidget(this);
  pnvencimentos->setObjectName(QStringLiteral("pnvencimentos"));
  auto* lv = new QHBoxLayout(pnvencimentos);
  lv->setContentsMargins(0, 0, 0, 0);
  rdVencFixo = new QCheckBox(QStringLiteral("Vencimento &Fixo"), pnvencimentos);
  rdVencFixo->setObjectName(QStringLiteral("rdVencFixo"));
  rdVencFixo->setChecked(true);
  lv->addWidget(rdVencFixo);
  lv->addWidget(new QLabel(QStringLiteral("Intervalo (dias)"), pnvencimentos));
  edInterDias = new QSpinBox(pnvencimentos);
  edInterDias->setObjectName(QStringLiteral("edInterDias"));
  edInterDias->setRange(1, 999);
  // Set before the signals are connected, so the starting value does not cause a calculation.
  edInterDias->setValue(30);
  lv->addWidget(edInterDias);
  meio->addRow(pnvencimentos);

  auto* numero = new QGroupBox(QStringLiteral("Número Documento"), this);
  auto* ln = new QFormLayout(numero);
  edNumAntes = new QLineEdit(numero);
  edNumAntes->setObjectName(QStringLiteral("edNumAntes"));
  ln->addRow(QStringLiteral("Antes"), edNumAntes);
  edContadorNumDOC = new QSpinBox(numero);
  edContadorNumDOC->setObjectName(QStringLiteral("edContadorNumDOC"));
  edContadorNumDOC->setRange(0, 999999);
  ln->addRow(QStringLiteral("Número"), edContadorNumDOC);
  topo->addWidget(numero);

  auto* botoes = new QHBoxLayout;
  RzBitBtn1 = new QPushButton(QStringLiteral("[F6] - Gerar parcelas"), this);
  RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
  botoes->addWidget(RzBitBtn1);
  lbSemEntrada = new QLabel(this);
  lbSemEntrada->setObjectName(QStringLiteral("lbSemEntrada"));
  lbSemEntrada->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
  lbSemEntrada->setVisible(false);
  botoes->addWidget(lbSemEntrada, 1);
  lbTotalParcelas = new QLabel(this);
  lbTotalParcelas->setObjectName(QStringLiteral("lbTotalParcelas"));
  botoes->addWidget(lbTotalParcelas);
  raiz->addLayout(botoes);

  gridFinanceiro = new QTableView(this);
  gridFinanceiro->setObjectName(QStringLiteral("gridFinanceiro"));
  // The grid shows the installment query read-only; the rows change through the calculation or the
  // repository, not by typing here.
  modelo_ = new zun::data::TDataSetModel(TBParcelasNota, gridFinanceiro);
  modelo_->SetColumns(QStringLiteral("PARCELA;FORMADESCRITIVA;DATA;DIASEMANA;NUMDOC;VALOR"));
  modelo_->SetCaption(QStringLiteral("PARCELA"), QStringLiteral("Parcela"));
  modelo_->SetCaption(QStringLiteral("FORMADESCRITIVA"), QStringLiteral("Forma de Pagamento"));
  modelo_->SetCaption(QStringLiteral("DATA"), QStringLiteral("Data"));
  modelo_->SetCaption(QStringLiteral("DIASEMANA"), QStringLiteral("Dia Semana"));
  modelo_->SetCaption(QStringLiteral("NUMDOC"), QStringLiteral("Núm Doc"));
  modelo_->SetCaption(QStringLiteral("VALOR"), QStringLiteral("Valor"));
  modelo_->ReadOnly = true;
  gridFinanceiro->setModel(modelo_);
  gridFinanceiro->horizontalHeader()->setStretchLastSection(true);
  gridFinanceiro->verticalHeader()->setVisible(false);
  gridFinanceiro->setSelectionBehavior(QAbstractItemView::SelectRows);
  raiz->addWidget(gridFinanceiro, 1);

  // Four controls are tied to header fields by the binder. TIPOPAGAMENTO is not among them: the
  // radio buttons are set by mostraDoCabecalho when the header opens or moves, and written back by
  // the click handler below.
  if (cabecalho_) {
    binder_ = new zun::data::TDataBinder(cabecalho_, this);
    binder_->Bind(edEntrada, QStringLiteral("ENTRADA"));
    binder_->Bind(edParcelas, QStringLiteral("NUMEROPARCELAS"));
    binder_->Bind(dtInicio, QStringLiteral("PRIMEIRAPARCELA"));
    binder_->Bind(edNumAntes, QStringLiteral("PREFIXOPARCELA"));
    connect(cabecalho_, &TDataSet::scrolled, this, &TPainelParcelas::mostraDoCabecalho);
    connect(cabecalho_, &TDataSet::opened, this, &TPainelParcelas::mostraDoCabecalho);
  }
  // The controller reports its messages through the callback, which shows them in the warning
  // label, and works on the same query the grid displays.
  Parcelamento =
      std::make_unique<TControllerParcelas>(dados_, nullptr, [this](const QString& t) { mostraAviso(t); });
  Parcelamento->Tabela = TBParcelasNota;
  // Loaded at once because the methods may already be open, and again whenever that dataset is
  // reopened.
  carregaFormas();
  if (formas_) connect(formas_, &TDataSet::opened, this, &TPainelParcelas::carregaFormas);

  // The events that recompute the plan.
  connect(RzBitBtn1, &QPushButton::clicked, this, &TPainelParcelas::RecalculaParcelas);
  connect(rdVencFixo, &QCheckBox::clicked, this, &TPainelParcelas::RecalculaParcelas);
  connect(ComboForma, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Stored whatever caused the change, and before the calculation, which takes the method from
    // TBMFpag and not from the box. The focus test keeps changes made by code from recalculating.
    escolheForma(i);
    if (ComboForma->hasFocus()) RecalculaParcelas();
  });
  connect(edParcelas, &QSpinBox::valueChanged, this, [this] {
    // Moving to another header record also changes this bound value; requiring edit mode keeps
    // mere browsing from recalculating.
    if (emEdicao() && !preenchendo_) RecalculaParcelas();
  });
  connect(edParcelas, &QSpinBox::editingFinished, this, &TPainelParcelas::RecalculaParcelas);
  connect(edInterDias, &QSpinBox::valueChanged, this, [this] {
    // The interval is not a header field, so there is no edit-mode test here as there is for the
    // count.
    if (!preenchendo_) RecalculaParcelas();
  });
  connect(edEntrada, &QLineEdit::textEdited, this, [this] {
    if (edEntrada->hasFocus()) RecalculaParcelas();
  });
  connect(dtInicio, &QDateEdit::dateChanged, this, [this] {
    if (dtInicio->hasFocus()) RecalculaParcelas();
  });
  connect(edContadorNumDOC, &QSpinBox::editingFinished, this, &TPainelParcelas::RecalculaParcelas);
  connect(edNumAntes, &QLineEdit::editingFinished, this, &TPainelParcelas::RecalculaParcelas);
  // idClicked is emitted for clicks by the user, not for setChecked, so SetTipoPagamento does not
  // come back here. The type is written to the header before the panel is rearranged for it.
  connect(grupoTipo, &QButtonGroup::idClicked, this, [this](int i) {
    if (emEdicao()) cabecalho_->FieldByName(QStringLiteral("TIPOPAGAMENTO")).SetValue(i);
    PreparaPainelParcelas();
  });
  connect(btnFormasPagamento, &QPushButton::clicked, this, [this] {
    // The callback is optional; the button does nothing until one is assigned.
    if (EditaFormasPagamento) EditaFormasPagamento();
  });
}

TPainelParcelas::~TPainelParcelas() = default;

// True while the header is being edited or inserted, the condition under which this panel writes
// to its fields.
bool TPainelParcelas::emEdicao() const {
  return cabecalho_ && (cabecalho_->State() == zun::data::TDataSetState::dsEdit ||
                        cabecalho_->State() == zun::data::TDataSetState::dsInsert);
}

// An assigned clock replaces the system date, which lets the default due dates be computed for a
// chosen day.
QDate TPainelParcelas::hoje() const { return Relogio ? Relogio() : QDate::currentDate(); }

// With no button checked the group returns -1, which is read as 0, "À vista".
int TPainelParcelas::TipoPagamento() const { return qMax(0, grupoTipo->checkedId()); }

void TPainelParcelas::SetTipoPagamento(int indice) {
  // Values outside the three types are pulled to the nearest one: 7 selects 2 and -3 selects 0.
  if (QAbstractButton* b = grupoTipo->button(qBound(0, indice, 2))) b->setChecked(true);
}

// An empty text hides the label, so callers clear a warning by passing an empty string.
void TPainelParcelas::mostraAviso(const QString& texto) {
  lbSemEntrada->setText(texto);
  lbSemEntrada->setVisible(!texto.isEmpty());
}

// Shows 0 when the total query is closed or empty. The Brazilian format is fixed whatever the
// system's settings are: 1234.5 appears as "Total: 1.234,50".
void TPainelParcelas::atualizaTotal() {
  const double total =
      TBTotalParcelas->Active() && !TBTotalParcelas->IsEmpty() ? TBTotalParcelas->Fields(0).AsFloat() : 0;
  lbTotalParcelas->setText(QStringLiteral("Total: ") +
                           QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total, 'f', 2));
}

// Walks the methods' dataset from first to last, which leaves its cursor at the end. The code is
// kept as item data, where AbreParcelasNota searches for it and escolheForma reads it. The flag
// stops calculations while the box is emptied and refilled, and no method is selected afterwards.
void TPainelParcelas::carregaFormas() {
  preenchendo_ = true;
  ComboForma->clear();
  if (formas_ && formas_->Active())
    for (formas_->First(); !formas_->Eof(); formas_->Next())
      ComboForma->addItem(formas_->FieldByName(QStringLiteral("FORMA")).AsString(),
                          formas_->FieldByName(QStringLiteral("CODFMPAG")).AsInteger());
  ComboForma->setCurrentIndex(-1);
  preenchendo_ = false;
}

// Copies the box's item into the single row of TBMFpag. An index of -1 clears both the code and
// the name, so an earlier method does not remain in use.
void TPainelParcelas::escolheForma(int indice) {
  TBMFpag->Edit();
  TBMFpag->FieldByName(QStringLiteral("IDFPAG"))
      .SetValue(indice >= 0 ? ComboForma->itemData(indice) : QVariant());
  TBMFpag->FieldByName(QStringLiteral("FORMA"))
      .SetValue(indice >= 0 ? ComboForma->itemText(indice) : QString());
  TBMFpag->Post();
}

// Brings the radio buttons and the visible parts into line with the header record without changing
// its fields, unlike PreparaPainelParcelas, which also sets defaults. The down payment shows for
// type 1, the due-date options for types 1 and 2.
void TPainelParcelas::mostraDoCabecalho() {
  if (!cabecalho_ || !cabecalho_->Active() || cabecalho_->IsEmpty()) return;
  preenchendo_ = true;
  SetTipoPagamento(cabecalho_->FieldByName(QStringLiteral("TIPOPAGAMENTO")).AsInteger());
  const bool entrada = TipoPagamento() == 1;
  pnEntrada->setVisible(entrada);
  pnvencimentos->setVisible(TipoPagamento() != 0);
  preenchendo_ = false;
}

// The query is closed before its parameter changes and reopened after, which also triggers the
// AfterOpen handler for total and format. With no rows the method chosen earlier stays in the box.
void TPainelParcelas::AbreParcelasNota(int codvenda) {
  TBParcelasNota->Close();
  TBParcelasNota->ParamByName(QStringLiteral("cod_nota")).SetAsInteger(codvenda);
  TBParcelasNota->Open();
  // The rows' payment method shows on the box.
  if (!TBParcelasNota->IsEmpty()) {
    const int i =
        ComboForma->findData(TBParcelasNota->FieldByName(QStringLiteral("CODFINALIZADORA")).AsInteger());
    preenchendo_ = true;
    ComboForma->setCurrentIndex(i);
    // Called directly because setCurrentIndex emits nothing when the index is unchanged. A code
    // missing from the box gives -1, which shows the placeholder and clears TBMFpag.
    escolheForma(i);
    preenchendo_ = false;
  }
}

// The stored rows are opened first, so the calculation starts with the document's own payment
// method. Outside edit mode the stored plan is just shown.
void TPainelParcelas::AtualizaParcelasNota(int codvenda) {
  AbreParcelasNota(codvenda);
  if (!gridFinanceiro->hasFocus() && emEdicao()) CalculaParcelasNota();
}

// Common entry for the control events. While the user is in the grid the rows are left as they
// are.
void TPainelParcelas::RecalculaParcelas() {
  if (!gridFinanceiro->hasFocus()) CalculaParcelasNota();
}

// Asks the repository for the header's document instead of reading TBTotalParcelas, so it does not
// depend on the list being open; without a current header record the result is 0.
double TPainelParcelas::TotalParcelasNota() const {
  if (!cabecalho_ || !cabecalho_->Active() || cabecalho_->IsEmpty()) return 0;
  return TRepositorioParcelas(dados_).Total(cabecalho_->FieldByName(QStringLiteral("CODVENDA")).AsInteger());
}

void TPainelParcelas::ApagaParcelasNota() {
  if (!cabecalho_ || !cabecalho_->Active() || cabecalho_->IsEmpty()) return;
  TRepositorioParcelas(dados_).Apaga(cabecalho_->FieldByName(QStringLiteral("CODVENDA")).AsInteger());
  // The list is reopened with the parameter it already has, so the deleted rows leave the grid and
  // the AfterOpen handler brings the total up to date. A closed list stays closed.
  if (TBParcelasNota->Active()) {
    TBParcelasNota->Close();
    TBParcelasNota->Open();
  }
}

// Returns without calculating while code is filling the controls or when there is no header
// record. Otherwise the values come from the controls, so text just typed counts even if the
// header has not received it yet.
void TPainelParcelas::CalculaParcelasNota() {
  if (preenchendo_ || !cabecalho_ || !cabecalho_->Active() || cabecalho_->IsEmpty()) return;
  TPainelParcelasValores p;
  p.TipoPagamento = TipoPagamento();
  p.VencimentoFixo = rdVencFixo->isChecked();
  p.IntervalodeDias = edInterDias->value();
  p.Prefixo = edNumAntes->text();
  p.Contador = edContadorNumDOC->value();
  // Read in the Brazilian format first, where "12,50" is 12.5 and "1.234" is 1234. A text that
  // does not fit it, such as "12.50", gives 0 and is tried again with a point as decimal
  // separator. An empty text stays 0.
  p.Entrada = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(edEntrada->text().trimmed());
  if (p.Entrada == 0) p.Entrada = edEntrada->text().trimmed().toDouble();
  p.Inicio = dtInicio->date();
  p.IDFPAG = TBMFpag->FieldByName(QStringLiteral("IDFPAG")).AsInteger();
  p.Parcelas = edParcelas->value();
  // Passed on before each calculation, so a clock assigned after the panel was built reaches the
  // controller too.
  Parcelamento->Relogio = Relogio;
  TCamposVendaDataSet venda(*cabecalho_);
  // The leading "::" selects the free function; without it the member of the same name would hide
  // it.
  const TResultadoPlano r = ::CalculaParcelasNota(dados_, *Parcelamento, p, venda);
  // The results go back to the header while it is in edit or insert mode. The flag is raised
  // because the bound controls may change in response and their signals would start the
  // calculation again.
  if (emEdicao()) {
    preenchendo_ = true;
    // A control the user is in is not overwritten, so typing is not disturbed; the three tests
    // below follow the same rule for date, down payment and count.
    if (!cbTipoPagamento->isAncestorOf(QApplication::focusWidget())) {
      cabecalho_->FieldByName(QStringLiteral("TIPOPAGAMENTO")).SetValue(int(r.TipoPagamento));
      SetTipoPagamento(int(r.TipoPagamento));
    }
    if (!dtInicio->hasFocus())
      cabecalho_->FieldByName(QStringLiteral("PRIMEIRAPARCELA")).SetValue(r.DataPrimeiraParcela);
    if (!edEntrada->hasFocus()) cabecalho_->FieldByName(QStringLiteral("ENTRADA")).SetValue(r.Entrada);
    if (!edParcelas->hasFocus())
      cabecalho_->FieldByName(QStringLiteral("NUMEROPARCELAS")).SetValue(r.Parcelas);
    preenchendo_ = false;
  }
}

// Sets the header's defaults and shows the parts that suit the chosen type. Everything optional is
// hidden first, so the cases need only show what they use.
void TPainelParcelas::PreparaPainelParcelas() {
  if (!emEdicao()) return;
  // Taken before the changes below, because type 2 can move the focus to ComboForma and the test
  // at the end would then fail.
  const bool focoNoGrupo = cbTipoPagamento->isAncestorOf(QApplication::focusWidget());
  preenchendo_ = true;
  pnEntrada->setVisible(false);
  pnvencimentos->setVisible(false);
  lbSemEntrada->setVisible(false);
  zun::data::TField& parcelas = cabecalho_->FieldByName(QStringLiteral("NUMEROPARCELAS"));
  if (parcelas.AsInteger() <= 0) parcelas.SetValue(1);
  Label9->setText(QStringLiteral("&Data pagamento"));
  zun::data::TField& primeira = cabecalho_->FieldByName(QStringLiteral("PRIMEIRAPARCELA"));
  // Today is the starting date for the types; type 2 replaces it further down.
  primeira.SetValue(hoje());
  switch (TipoPagamento()) {
    case 0:
      // Cash payment is one installment, whatever count the header had.
      parcelas.SetValue(1);
      break;
    case 1:
      pnEntrada->setVisible(true);
      pnvencimentos->setVisible(true);
      edParcelas->setEnabled(true);
      Label9->setText(QStringLiteral("P&rimeira parcela"));
      primeira.SetValue(hoje());
      // The warning appears as soon as the type is chosen with no down payment in the header, and
      // is cleared when there is one.
      mostraAviso(cabecalho_->FieldByName(QStringLiteral("ENTRADA")).AsFloat() == 0 ? TextoEntradaInvalida()
                                                                                    : QString());
      break;
    case 2:
      lbSemEntrada->setVisible(false);
      pnEntrada->setVisible(false);
      cabecalho_->FieldByName(QStringLiteral("ENTRADA")).SetValue(0);
      edParcelas->setEnabled(true);
      Label9->setText(QStringLiteral("p&rimeira parcela"));
      // Without a down payment the first installment falls one month from today. addMonths stays
      // inside the target month, so 31 January gives the last day of February.
      primeira.SetValue(hoje().addMonths(1));
      pnvencimentos->setVisible(true);
      if (ComboForma->isEnabled() && ComboForma->isVisible()) ComboForma->setFocus();
      break;
  }
  preenchendo_ = false;
  // Runs after the flag is lowered, since CalculaParcelasNota returns at once while it is raised.
  // When the focus was outside the group, as in a call from code, the panel is arranged without
  // calculating.
  if (focoNoGrupo) RecalculaParcelas();
}

// Watches the controls on which the filter was installed. Apart from the decimal key, events go on
// to their control after being looked at.
bool TPainelParcelas::eventFilter(QObject* alvo, QEvent* evento) {
  // Entering the installment count with type 1 checks the down payment again: zero or less shows
  // the warning, a positive value clears it.
  if (alvo == edParcelas && evento->type() == QEvent::FocusIn && TipoPagamento() == 1 && cabecalho_ &&
      cabecalho_->Active())
    mostraAviso(cabecalho_->FieldByName(QStringLiteral("ENTRADA")).AsFloat() <= 0 ? TextoEntradaInvalida()
                                                                                  : QString());
  if (evento->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evento);
    if (alvo == dtInicio && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) RecalculaParcelas();
    // Both "." and "," type the decimal separator of the default locale, so the numeric keypad
    // works with either. Returning true swallows the key; otherwise the typed character would be
    // added as well.
    if (alvo == edEntrada && (k->text() == QLatin1String(".") || k->text() == QLatin1String(","))) {
      edEntrada->insert(QLocale().decimalPoint());
      return true;
    }
  }
  return QWidget::eventFilter(alvo, evento);
}
