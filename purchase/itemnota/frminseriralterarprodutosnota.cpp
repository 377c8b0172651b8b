/*
 * Binds the widgets of a dialog for one item of a purchase note to the record `v` of a
 * TEditorItemNota, which does the arithmetic. Typing flows from widget to record: a handler stores
 * the parsed value and, where amounts depend on it, asks the logic to recalculate. The logic's
 * valoresMudaram signal leads back to Mostra, which copies the record into the controls with their
 * signals blocked, so the copy doesn't start another round. Lookups open other forms by name, read
 * back named values and hand the choice on; a form that can't be opened is passed over silently.
 * OK closes the dialog once the logic's Confere refuses nothing.
 */
#include "purchase/itemnota/frminseriralterarprodutosnota.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QUrl>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/memtable.h"
#include "platform/ui/uiservicos.h"
#include "purchase/itemnota/cadastrorapido.h"
#include "purchase/itemnota/numeroedit.h"
#include "purchase/itemnota/previadesossa.h"
#include "ui_frminseriralterarprodutosnota.h"

using zun::itemnota::CampoEditado;
using zun::itemnota::ItemEditorResult;
using zun::itemnota::LeNumero;
using zun::itemnota::MostraNumero;
using zun::itemnota::TRegistroItem;

namespace {

// The cut preview's grid: its captions and colours; only the unit cost and the new sale price
// are edited.
class TModeloDesossa : public zun::data::TDataSetModel {
 public:
  using TDataSetModel::TDataSetModel;
  // Cells are tinted by field name, not by column number, so the columns can be reordered without
  // touching this. A column without a field gets an empty name, matches none of the tests and
  // falls through to the base model.
  QVariant data(const QModelIndex& i, int role) const override {
    if (role == Qt::BackgroundRole) {
      const QString f = FieldAt(i.column()) ? FieldAt(i.column())->FieldName() : QString();
      if (f == QLatin1String("PERCENTUAL") || f == QLatin1String("QUEBRA") || f == QLatin1String("ITEM"))
        return QColor(220, 226, 239);
      if (f == QLatin1String("CUSTO") || f == QLatin1String("QUANTIDADE") ||
          f == QLatin1String("PRECOVENDAATUAL"))
        return QColor(193, 205, 227);
      // The sign is read from the EditRole value, not from the formatted text. A loss of -0.01
      // gives the reddish fill, while 0 already counts as not negative and gives the blue one.
      if (f == QLatin1String("LUCRO") || f == QLatin1String("LUCROPERCENTUAL"))
        return TDataSetModel::data(index(i.row(), i.column()), Qt::EditRole).toDouble() < 0
                   ? QColor(255, 199, 198)
                   : QColor(205, 233, 254);
    }
    // The fills above are fixed light colours, so the text colour is fixed too; with a dark
    // palette's light text they would be hard to read.
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    return TDataSetModel::data(i, role);
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    const QString f = FieldAt(i.column()) ? FieldAt(i.column())->FieldName() : QString();
    Qt::ItemFlags r = TDataSetModel::flags(i);
    // The editable bit is only taken away, never added: a cell that the base model holds read-only
    // stays so, even in these two columns.
    if (f != QLatin1String("CUSTO") && f != QLatin1String("PRECOVENDANOVO")) r &= ~Qt::ItemIsEditable;
    return r;
  }
};

// The two members are decoded differently: codigo is plain ASCII read with fromLatin1, texto is
// UTF-8 read with fromUtf8. Reading texto as Latin-1 would garble its accents.
struct TCodigoTexto {
  const char* codigo;
  const char* texto;
};

// Shared by the PIS and the COFINS combos. The code stays a two-character string because combo
// items are matched by that text: "01" must keep its zero to be found, although the record also
// gets it as the number 1.
const TCodigoTexto kCSTPisCofins[] = {
    {"01", "Operação Tributável com Alíquota Básica"},
    {"02", "Operação Tributável com Alíquota Diferenciada"},
    {"03", "Operação Tributável com Alíquota por Unidade de Medida de Produto"},
    {"04", "Operação Tributável Monofásica - Revenda a Alíquota Zero"},
    {"05", "Operação Tributável por Substituição Tributária"},
    {"06", "Operação Tributável a Alíquota Zero"},
    {"07", "Operação Isenta da Contribuição"},
    {"08", "Operação sem Incidência da Contribuição"},
    {"09", "Operação com Suspensão da Contribuição"},
    {"49", "Outras Operações de Saída"},
    {"50",
     "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno"},
    {"51",
     "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno"},
    {"52", "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação"},
    {"53",
     "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"},
    {"54",
     "Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"},
    {"55",
     "Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
     "Exportação"},
    {"56",
     "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, "
     "e "
     "de Exportação"},
    {"60",
     "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado "
     "Interno"},
    {"61",
     "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado "
     "Interno"},
    {"62", "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação"},
    {"63",
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
     "Interno"},
    {"64",
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de "
     "Exportação"},
    {"65",
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
     "Exportação"},
    {"66",
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
     "Interno, e de Exportação"},
    {"67", "Crédito Presumido - Outras Operações"},
    {"70", "Operação de Aquisição sem Direito a Crédito"},
    {"71", "Operação de Aquisição com Isenção"},
    {"72", "Operação de Aquisição com Suspensão"},
    {"73", "Operação de Aquisição a Alíquota Zero"},
    {"74", "Operação de Aquisição sem Incidência da Contribuição"},
    {"75", "Operação de Aquisição por Substituição Tributária"},
    {"98", "Outras Operações de Entrada"},
    {"99", "Outras Operações"},
};

// The array order is the order shown in the combo. What goes into the record is the two-letter
// code, so reordering the entries doesn't change stored values.
const TCodigoTexto kEstados[] = {
    {"AC", "Acre"},
    {"AL", "Alagoas"},
    {"AP", "Amapá"},
    {"AM", "Amazonas"},
    {"BA", "Bahia"},
    {"CE", "Ceará"},
    {"DF", "Distrito Federal"},
    {"ES", "Espírito Santo"},
    {"GO", "Goiás"},
    {"MA", "Maranhão"},
    {"MT", "Mato Grosso"},
    {"MS", "Mato Grosso do Sul"},
    {"MG", "Minas Gerais"},
    {"PA", "Pará"},
    {"PB", "Paraíba"},
    {"PR", "Paraná"},
    {"PE", "Pernambuco"},
    {"PI", "Piauí"},
    {"RJ", "Rio de Janeiro"},
    {"RN", "Rio Grande do Norte"},
    {"RS", "Rio Grande do Sul"},
    {"RO", "Rondônia"},
    {"RR", "Roraima"},
    {"SC", "Santa Catarina"},
    {"SP", "São Paulo"},
    {"SE", "Sergipe"},
    {"TO", "Tocantins"},
};

// Matched by position with the items that the form already holds in cbCSOSN: value i belongs to
// item i. Change both together, and keep the combo at no more than these 11 items, because
// montaListas indexes this array with the combo's count.
const int kCSOSN[] = {0, 101, 102, 103, 201, 202, 203, 300, 400, 500, 900};

// The value of a combo whose items carry their code as data (empty when none is chosen).
QString valorCombo(const QComboBox* c) { return c->currentData().toString(); }
// findData gives -1 for a value that isn't in the list, and index -1 clears the selection, so an
// unknown or empty code shows as nothing chosen instead of leaving the previous item standing.
void escolheValor(QComboBox* c, const QVariant& valor) { c->setCurrentIndex(c->findData(valor)); }

}  // namespace

tfrminseriralterarprodutosnota::tfrminseriralterarprodutosnota(QWidget* parent,
                                                               zun::itemnota::TEditorItemNota* editor)
    : QDialog(parent), ui(std::make_unique<Ui::tfrminseriralterarprodutosnota>()) {
  ui->setupUi(this);
  // The dialog doesn't delete editor_ itself. A logic passed in must stay alive as long as the
  // dialog is used, since liga() keeps addresses of fields inside its `v`.
  editor_ = editor ? editor : new zun::itemnota::TEditorItemNota(*RQDados, this);
  // Hidden but still needed: Mostra goes on filling the five edits, so they can't be dropped from
  // the form alone. The casts give the list a single element type, which the loop over a braced
  // list requires.
  for (QWidget* oculto :
       {static_cast<QWidget*>(ui->edBaseICMS), static_cast<QWidget*>(ui->edBaseICMSSubstPercentual),
        static_cast<QWidget*>(ui->edBaseIPI_Percentual), static_cast<QWidget*>(ui->edVenda),
        static_cast<QWidget*>(ui->edPrecoVendaNOVO), static_cast<QWidget*>(ui->gbLancamentos)})
    oculto->hide();
  // These show results. liga() connects no handler to them, so whatever they contain is never read
  // back into the record.
  for (QLineEdit* valor :
       {ui->edTotal, ui->edValorICMS, ui->edValorICMSSubst, ui->edValorIPI, ui->edPISValor, ui->edCOFINSValor,
        ui->edValorCIDE, ui->edEstoque, ui->edCompra, ui->edCustoMedio}) {
    zun::itemnota::PreparaEditNumerico(valor);
    valor->setMinimumWidth(80);
  }
  ui->cbModBaseCST->setMinimumWidth(170);
  // The position in this list is the page number: MostraPagina and eventFilter both use it as an
  // index into pgPaginas, so the order must follow the order of the pages.
  paineis_ = {ui->pnTributos, ui->pnCombustivel, ui->pnDesossaEditor, ui->pnDetalhes};
  // A QLabel has no clicked signal, so mouse presses on the side panels are caught in eventFilter.
  for (QLabel* p : paineis_) p->installEventFilter(this);
  // The order matters. Adding the first item to an empty combo selects it and emits
  // currentIndexChanged; with the handlers already connected, that would overwrite the record.
  // Mostra comes last because it looks codes up in the filled lists.
  montaListas();
  liga();
  MostraPagina(zun::itemnota::pgTributos);
  Mostra();
}

tfrminseriralterarprodutosnota::~tfrminseriralterarprodutosnota() = default;

// Meant to run once, from the constructor, with editor_ already set: it appends to most lists
// without clearing them, so a second run would double their entries.
void tfrminseriralterarprodutosnota::montaListas() {
  for (const TCodigoTexto& c : kCSTPisCofins) {
    // The code appears twice: in the visible text, as in "07 - Operação Isenta da Contribuição",
    // and alone as the item's data, which is what gets read and searched.
    const QString t = QString::fromLatin1(c.codigo) + QStringLiteral(" - ") + QString::fromUtf8(c.texto);
    ui->cbCSTPIS->addItem(t, QString::fromLatin1(c.codigo));
    ui->cbCSTCOFINS->addItem(t, QString::fromLatin1(c.codigo));
  }
  for (const TCodigoTexto& e : kEstados)
    ui->cbEstadosCombustivel->addItem(QString::fromUtf8(e.texto), QString::fromLatin1(e.codigo));
  // Undoes the automatic selection of the first item added, so that no state appears chosen before
  // the record says so.
  ui->cbEstadosCombustivel->setCurrentIndex(-1);
  // Stored as int, the same type as v.cbCSOSN, which Mostra passes to findData.
  for (int i = 0; i < ui->cbCSOSN->count(); ++i) ui->cbCSOSN->setItemData(i, kCSOSN[i]);
  // The code is cut from the item's own caption, so every caption in the form must begin with its
  // two-character code.
  for (int i = 0; i < ui->cbCSTIPI->count(); ++i)
    ui->cbCSTIPI->setItemData(i, ui->cbCSTIPI->itemText(i).left(2));
  // The walk moves the cursor of the logic's own table and leaves it at the end. The code is
  // attached as a 64-bit number, and the activated handler reads it back with toLongLong.
  zun::data::TMemTable& anp = *editor_->TBANP;
  for (anp.First(); !anp.Eof(); anp.Next())
    ui->cbANP->addItem(anp.FieldByName(QStringLiteral("CODIGO")).AsString() + QStringLiteral(" - ") +
                           anp.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                       anp.FieldByName(QStringLiteral("CODIGO")).AsLargeInt());
  ui->cbANP->setCurrentIndex(-1);
  // No data is attached here: the edit's text is itself the value, and both the handler and Mostra
  // work with that text. A code outside this list can therefore still be shown.
  TLXQuery& ncm = *editor_->TBNCM;
  for (ncm.First(); !ncm.Eof(); ncm.Next())
    ui->edCodigoNCM->addItem(ncm.FieldByName(QStringLiteral("NCM")).AsString().trimmed());
  recarregaSituacoes();

  // The view doesn't take ownership of its model, so the model is given the dialog as its parent.
  auto* modelo = new TModeloDesossa(editor_->Desossa()->TBDesossa, this);
  modelo->SetColumns(
      QStringLiteral("PERCENTUAL;QUEBRA;ITEM;CUSTO;QUANTIDADE;PRECOVENDAATUAL;PRECOVENDANOVO;LUCRO;"
                     "LUCROPERCENTUAL"));
  ui->grdDesossa->setModel(modelo);
  // Section 2, counted from 0, is ITEM in the column list above (PERCENTUAL, QUEBRA, ITEM); keep
  // the number in step with that list. The call must follow setModel, since the header has no
  // sections before it.
  ui->grdDesossa->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

// Rebuilds the list from a fresh run of the query while keeping the item's present code selected.
// It serves both the first fill and the return from the registration form.
void tfrminseriralterarprodutosnota::recarregaSituacoes() {
  // The code is copied and the signals blocked before the clear. Otherwise clearing the combo
  // would run its handler, which would write an empty SITTRIBUTARIA into the record.
  const QString atual = editor_->v.TBProduto.SITTRIBUTARIA;
  QSignalBlocker b(ui->edSITTrib);
  ui->edSITTrib->clear();
  TLXQuery& s = *editor_->TBSituacoes;
  // An open query keeps its old rows; closing and opening it brings in those added in the
  // registration form.
  s.Close();
  s.Open();
  for (s.First(); !s.Eof(); s.Next())
    ui->edSITTrib->addItem(s.FieldByName(QStringLiteral("CLFISCAL")).AsString(),
                           s.FieldByName(QStringLiteral("CLFISCAL")).AsString());
  // A code that the table doesn't know is added rather than lost. With "000" and "060" listed and
  // "090" in the record, "090" becomes the third item and is selected. An empty code adds nothing
  // and leaves no selection.
  if (ui->edSITTrib->findData(atual) < 0 && !atual.isEmpty()) ui->edSITTrib->addItem(atual, atual);
  escolheValor(ui->edSITTrib, atual);
}

// Called once; a second call would connect every handler twice. The handlers keep pointers and
// references to fields of editor_->v, so that object must stay at the same address. Capturing the
// local references v and r by reference is sound, because it binds to the objects they name and
// not to the locals.
void tfrminseriralterarprodutosnota::liga() {
  ItemEditorResult& v = editor_->v;
  TRegistroItem& r = v.TBProduto;
  // One row per numeric edit: where its value goes, and which field calculavalores is told has
  // been edited.
  struct TNumero {
    QLineEdit* edit;
    double* valor;
    CampoEditado campo;
  };
  // The last two rows pass Nenhum: they store their value and recalculate without naming an edited
  // field. The last one shares v.edQuantidade with edQuantidade, but its handler leaves the
  // taxable quantity alone.
  const TNumero numeros[] = {
      {ui->edUnitario, &v.edUnitario, CampoEditado::Unitario},
      {ui->edOutros, &v.edOutros, CampoEditado::Outros},
      {ui->edFrete, &v.edFrete, CampoEditado::Frete},
      {ui->edSeguro, &v.edSeguro, CampoEditado::Seguro},
      {ui->edQuantidadeTrib, &v.edQuantidadeTrib, CampoEditado::QuantidadeTrib},
      {ui->edAliquota, &v.edAliquota, CampoEditado::Aliquota},
      {ui->edBaseICMSValor, &v.edBaseICMSValor, CampoEditado::BaseICMSValor},
      {ui->edAliquotaSubst, &v.edAliquotaSubst, CampoEditado::AliquotaSubst},
      {ui->edBaseICMSSubstValor, &v.edBaseICMSSubstValor, CampoEditado::BaseSTValor},
      {ui->edMVA, &v.edMVA, CampoEditado::MVA},
      {ui->edAliquotaIPI, &v.edAliquotaIPI, CampoEditado::AliquotaIPI},
      {ui->edBaseIPI_VALOR, &v.edBaseIPI_VALOR, CampoEditado::BaseIPIValor},
      {ui->edUnitarioDestino, &v.edUnitarioDestino, CampoEditado::Nenhum},
      {ui->edQuantidadeDNAOPRECISAMAIS, &v.edQuantidade, CampoEditado::Nenhum},
  };
  for (const TNumero& n : numeros) {
    zun::itemnota::PreparaEditNumerico(n.edit);
    // textEdited fires for the operator's typing and not for setText, so filling the edit from
    // code never counts as an edit. The row is captured by value because the table is gone when
    // liga() returns.
    connect(n.edit, &QLineEdit::textEdited, this, [this, n](const QString& t) {
      // Marks this edit while the recalculation may call Mostra, and restores the former mark on
      // leaving. Without it, an edit just emptied to type a new number would be filled again at
      // once.
      const QScopedValueRollback<QLineEdit*> digitando(editando_, n.edit);
      *n.valor = LeNumero(t);
      editor_->calculavalores(n.campo);
    });
  }
  zun::itemnota::PreparaEditNumerico(ui->edQuantidade);
  // A quantity typed by the operator is the taxable quantity too.
  connect(ui->edQuantidade, &QLineEdit::textEdited, this, [this, &v](const QString& t) {
    const QScopedValueRollback<QLineEdit*> digitando(editando_, ui->edQuantidade);
    v.edQuantidade = LeNumero(t);
    // Both quantities are set before the recalculation, so it sees them equal: typing 12 here
    // stores 12 twice. The handler of edQuantidadeTrib stores only its own value, so a different
    // taxable quantity has to be typed after this one.
    v.edQuantidadeTrib = v.edQuantidade;
    editor_->calculavalores(CampoEditado::Quantidade);
  });
  zun::itemnota::PreparaEditNumerico(ui->edDesconto);
  connect(ui->edDesconto, &QLineEdit::textEdited, this, [this, &v](const QString& t) {
    const QScopedValueRollback<QLineEdit*> digitando(editando_, ui->edDesconto);
    v.edDesconto = LeNumero(t);
    // The logic holds the discount in two places; both must have the new value before
    // calculavalores runs.
    editor_->varDesconto = v.edDesconto;
    editor_->calculavalores(CampoEditado::Desconto);
  });
  // For edits that don't go through calculavalores: `depois` is the logic's method to run once the
  // value is stored, and null means that storing is enough.
  struct TSoValor {
    QLineEdit* edit;
    double* valor;
    void (zun::itemnota::TEditorItemNota::*depois)();
  };
  const TSoValor outros[] = {
      {ui->edBASEPIS, &v.edBASEPIS, &zun::itemnota::TEditorItemNota::AtualizaPIS},
      {ui->edPISPercentual, &v.edPISPercentual, &zun::itemnota::TEditorItemNota::AtualizaPIS},
      {ui->edCOFINSBase, &v.edCOFINSBase, &zun::itemnota::TEditorItemNota::AtualizaCOFINS},
      {ui->edCOFINSPercentual, &v.edCOFINSPercentual, &zun::itemnota::TEditorItemNota::AtualizaCOFINS},
      {ui->edTemperadura, &r.QTEMP, nullptr},
      {ui->edQTDGasNatural, &r.QTDGASNATURAL, nullptr},
      {ui->edBaseCIDE, &r.CIDEBASECALCULO, &zun::itemnota::TEditorItemNota::RecalculaRegistro},
      {ui->edALiquotaCIDE, &r.CIDEALIQUOTA, &zun::itemnota::TEditorItemNota::RecalculaRegistro},
  };
  for (const TSoValor& n : outros) {
    zun::itemnota::PreparaEditNumerico(n.edit);
    connect(n.edit, &QLineEdit::textEdited, this, [this, n](const QString& t) {
      const QScopedValueRollback<QLineEdit*> digitando(editando_, n.edit);
      *n.valor = LeNumero(t);
      if (n.depois) (editor_->*n.depois)();
      // The two CIDE rows refresh the dialog from here, which brings the new CIDEVALOR into
      // edValorCIDE. editando_ is still set at this point, so the edit being typed in keeps its
      // text.
      if (n.depois == &zun::itemnota::TEditorItemNota::RecalculaRegistro) Mostra();
    });
  }
  struct TTexto {
    QLineEdit* edit;
    QString* valor;
  };
  const TTexto textos[] = {{ui->edNome, &v.edNome},
                           {ui->edNomeResumido, &v.edNomeResumido},
                           {ui->edEAN, &v.edEAN},
                           {ui->edEANTrib, &v.edEANTrib},
                           {ui->edClasFiscal, &r.CLASFISCAL},
                           {ui->edCEFOP, &r.CEFOP},
                           {ui->eddescANP, &r.descANP},
                           {ui->edCODIF, &r.CODIF}};
  // textChanged, unlike textEdited, also fires on setText. The EAN buttons, the upper-casing below
  // and the CFOP lookup depend on that: they only set the edit's text, and this handler carries it
  // into the record.
  for (const TTexto& t : textos)
    connect(t.edit, &QLineEdit::textChanged, this, [t](const QString& s) { *t.valor = s; });
  ui->edClasFiscal->setValidator(nullptr);
  // Typing "ab1" ends up as "AB1" in the edit and in the record. The setText doesn't raise
  // textEdited again, so the handler doesn't call itself.
  connect(ui->edClasFiscal, &QLineEdit::textEdited, this, [this](const QString& s) {
    if (s != s.toUpper()) ui->edClasFiscal->setText(s.toUpper());
  });
  struct TMarca {
    QCheckBox* caixa;
    bool* valor;
  };
  const TMarca marcas[] = {{ui->chkMudaNomeCadastro, &v.chkMudaNomeCadastro},
                           {ui->chkNomeResumidoMuda, &v.chkNomeResumidoMuda},
                           {ui->chkNomeResumido, &v.chkNomeResumido},
                           {ui->chkMudatodosCST, &v.chkMudatodosCST}};
  for (const TMarca& m : marcas) connect(m.caixa, &QCheckBox::toggled, this, [m](bool b) { *m.valor = b; });
  // Kept out of the table above because this box also changes the amounts and needs a
  // recalculation.
  connect(ui->chkICMSSubstituicao, &QCheckBox::toggled, this, [this, &v](bool b) {
    v.chkICMSSubstituicao = b;
    editor_->calculavalores(CampoEditado::Substituicao);
  });
  // Fires both for typed text and for an item picked from the list.
  connect(ui->edCodigoNCM, &QComboBox::editTextChanged, this, [&r](const QString& s) { r.CODIGONCM = s; });
  connect(ui->edSITTrib, &QComboBox::currentIndexChanged, this,
          [this, &r] { r.SITTRIBUTARIA = valorCombo(ui->edSITTrib); });
  // The record holds the combo's index itself; no selection (-1) is stored as 0.
  connect(ui->cbEspecifico, &QComboBox::currentIndexChanged, this,
          [&r](int i) { r.PRODESPECIFICO = qMax(i, 0); });
  connect(ui->cbEstadosCombustivel, &QComboBox::currentIndexChanged, this,
          [this, &r] { r.UFCONS = valorCombo(ui->cbEstadosCombustivel); });
  // activated fires when the operator picks an item, not when code changes the index, so showing a
  // record never runs EscolheANP.
  connect(ui->cbANP, &QComboBox::activated, this,
          [this] { editor_->EscolheANP(ui->cbANP->currentData().toLongLong()); });
  connect(ui->cbCSOSN, &QComboBox::currentIndexChanged, this,
          [this, &v] { v.cbCSOSN = ui->cbCSOSN->currentData().toInt(); });
  connect(ui->cbModBaseCST, &QComboBox::currentIndexChanged, this, [&v](int i) { v.cbModBaseCST = i; });
  connect(ui->cbCSTIPI, &QComboBox::currentIndexChanged, this,
          [this, &v] { v.cbCSTIPI = valorCombo(ui->cbCSTIPI); });
  // The code is kept in two forms: the text "01", with which Mostra finds the item again, and the
  // number 1 in the item record. With nothing chosen they become an empty text and 0. The COFINS
  // handler below does the same.
  connect(ui->cbCSTPIS, &QComboBox::currentIndexChanged, this, [this, &v, &r] {
    v.cbCSTPIS = valorCombo(ui->cbCSTPIS);
    r.CSTPIS = v.cbCSTPIS.toInt();
  });
  connect(ui->cbCSTCOFINS, &QComboBox::currentIndexChanged, this, [this, &v, &r] {
    v.cbCSTCOFINS = valorCombo(ui->cbCSTCOFINS);
    r.CSTCOFINS = v.cbCSTCOFINS.toInt();
  });

  connect(editor_, &zun::itemnota::TEditorItemNota::valoresMudaram, this,
          &tfrminseriralterarprodutosnota::Mostra);
  connect(ui->btnOK, &QPushButton::clicked, this, &tfrminseriralterarprodutosnota::Confirma);
  connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnUnidade, &QPushButton::clicked, this, [this] { escolheUnidade(false); });
  connect(ui->btnUnidadeTrib, &QPushButton::clicked, this, [this] { escolheUnidade(true); });
  connect(ui->btnNCM, &QPushButton::clicked, this, &tfrminseriralterarprodutosnota::abreNCM);
  connect(ui->btnCEST, &QPushButton::clicked, this, &tfrminseriralterarprodutosnota::abreCEST);
  // Without an open product table the edit is cleared instead of keeping its old code.
  connect(ui->btnGTIN, &QPushButton::clicked, this, [this] {
    ui->edEANTrib->setText(editor_->TBPCadastro->Active()
                               ? editor_->TBPCadastro->FieldByName(QStringLiteral("CODIGO")).AsString()
                               : QString());
  });
  connect(ui->btnSemGTIN, &QPushButton::clicked, this,
          [this] { ui->edEANTrib->setText(QStringLiteral("SEM GTIN")); });
  connect(ui->btnSitTrib, &QPushButton::clicked, this, [this] {
    try {
      abremodaljanela(QStringLiteral("tfrmcadastrositributaria"), editor_->TBSituacoes);
    } catch (const EFormularioIndisponivel&) {
    }
    // Outside the try, so it also runs when the form couldn't be opened; the present code is
    // selected again either way.
    recarregaSituacoes();
  });
  connect(ui->btnEditarProduto, &QPushButton::clicked, this, &tfrminseriralterarprodutosnota::editaProduto);
  connect(ui->btnEditarDesossa, &QPushButton::clicked, this, &tfrminseriralterarprodutosnota::editaDesossa);
  connect(ui->btnSiteANP, &QPushButton::clicked, this, &tfrminseriralterarprodutosnota::abreSiteANP);
  ui->edCEFOP->installEventFilter(this);
}

// Copies the whole record into the controls, whatever field has changed. It can be called at any
// time after the constructor has filled the lists, and it writes nothing back to the record.
void tfrminseriralterarprodutosnota::Mostra() {
  if (mostrando_) return;
  mostrando_ = true;
  const ItemEditorResult& v = editor_->v;
  const TRegistroItem& r = v.TBProduto;
  // Covers all descendants, including the line edits inside combos. QSignalBlocker can't be
  // copied, hence the shared pointers. The blocks are lifted when the list is destroyed on return,
  // after the last control has been set.
  const QList<QWidget*> todos = findChildren<QWidget*>();
  QList<std::shared_ptr<QSignalBlocker>> bloqueios;
  for (QWidget* w : todos) bloqueios.append(std::make_shared<QSignalBlocker>(w));
  // The edit the operator is typing in keeps its text as typed.
  auto numero = [this](QLineEdit* e, double x) {
    // A text that already reads as x is left as it is, so the operator's way of writing a number
    // survives a refresh. An empty edit is always filled, unless it is the one being typed in.
    if (e != editando_ && (LeNumero(e->text()) != x || e->text().isEmpty())) e->setText(MostraNumero(x));
  };
  ui->edNome->setText(v.edNome);
  ui->edNomeResumido->setText(v.edNomeResumido);
  ui->lbNomeCadastro->setText(v.lbNomeCadastro);
  ui->lbNomeCadastroR->setText(v.lbNomeCadastroR);
  ui->chkMudaNomeCadastro->setChecked(v.chkMudaNomeCadastro);
  ui->chkNomeResumidoMuda->setChecked(v.chkNomeResumidoMuda);
  ui->chkNomeResumido->setChecked(v.chkNomeResumido);
  ui->edUnidade->setText(r.UNIDADEENTRADA_STR);
  ui->edUnidadeTrib->setText(r.UNIDADETRIBUTAVEL_STR);
  numero(ui->edQuantidade, v.edQuantidade);
  numero(ui->edUnitario, v.edUnitario);
  numero(ui->edDesconto, v.edDesconto);
  numero(ui->edOutros, v.edOutros);
  numero(ui->edFrete, v.edFrete);
  numero(ui->edSeguro, v.edSeguro);
  numero(ui->edQuantidadeTrib, v.edQuantidadeTrib);
  // Written directly because it has a mask of its own, with thousands groups and two decimals,
  // which numero() wouldn't apply.
  ui->edTotal->setText(MostraNumero(v.edTotal, QStringLiteral("###,###,###,##0.00")));
  // Setting an equal text again would still move the cursor to the end of the edit.
  if (ui->edCodigoNCM->currentText() != r.CODIGONCM) ui->edCodigoNCM->setEditText(r.CODIGONCM);
  ui->edCEST->setText(v.edCEST);
  ui->edEAN->setText(v.edEAN);
  ui->edEANTrib->setText(v.edEANTrib);
  ui->lbEAN->setText(QStringLiteral("Código EAN ID:(%1)").arg(editor_->codproduto));
  ui->edClasFiscal->setText(r.CLASFISCAL);
  ui->edCEFOP->setText(r.CEFOP);
  ui->cbEspecifico->setCurrentIndex(r.PRODESPECIFICO);
  // The logic can put a code in the record after the list was built. It is added here, as in
  // recarregaSituacoes, because selecting a missing code would leave the combo blank.
  if (ui->edSITTrib->findData(r.SITTRIBUTARIA) < 0 && !r.SITTRIBUTARIA.isEmpty())
    ui->edSITTrib->addItem(r.SITTRIBUTARIA, r.SITTRIBUTARIA);
  escolheValor(ui->edSITTrib, r.SITTRIBUTARIA);
  ui->chkMudatodosCST->setChecked(v.chkMudatodosCST);
  // Hiding affects the display only: the combo's value is still set from the record below.
  ui->lbCSOSQN->setVisible(editor_->varSimplesNacional);
  ui->cbCSOSN->setVisible(editor_->varSimplesNacional);
  escolheValor(ui->cbCSOSN, v.cbCSOSN);
  numero(ui->edAliquota, v.edAliquota);
  numero(ui->edBaseICMS, v.edBaseICMS);
  numero(ui->edBaseICMSValor, v.edBaseICMSValor);
  numero(ui->edValorICMS, v.edValorICMS);
  ui->cbModBaseCST->setCurrentIndex(v.cbModBaseCST);
  ui->chkICMSSubstituicao->setChecked(v.chkICMSSubstituicao);
  numero(ui->edAliquotaSubst, v.edAliquotaSubst);
  numero(ui->edBaseICMSSubstPercentual, v.edBaseICMSSubstPercentual);
  numero(ui->edBaseICMSSubstValor, v.edBaseICMSSubstValor);
  numero(ui->edMVA, v.edMVA);
  numero(ui->edValorICMSSubst, v.edValorICMSSubst);
  escolheValor(ui->cbCSTIPI, v.cbCSTIPI);
  numero(ui->edAliquotaIPI, v.edAliquotaIPI);
  numero(ui->edBaseIPI_Percentual, v.edBaseIPI_Percentual);
  numero(ui->edBaseIPI_VALOR, v.edBaseIPI_VALOR);
  numero(ui->edValorIPI, v.edValorIPI);
  escolheValor(ui->cbCSTPIS, v.cbCSTPIS);
  escolheValor(ui->cbCSTCOFINS, v.cbCSTCOFINS);
  numero(ui->edBASEPIS, v.edBASEPIS);
  numero(ui->edPISPercentual, v.edPISPercentual);
  numero(ui->edPISValor, v.edPISValor);
  numero(ui->edCOFINSBase, v.edCOFINSBase);
  numero(ui->edCOFINSPercentual, v.edCOFINSPercentual);
  numero(ui->edCOFINSValor, v.edCOFINSValor);
  escolheValor(ui->cbANP, r.ANP);
  ui->eddescANP->setText(r.descANP);
  ui->edCODIF->setText(r.CODIF);
  escolheValor(ui->cbEstadosCombustivel, r.UFCONS);
  numero(ui->edTemperadura, r.QTEMP);
  numero(ui->edQTDGasNatural, r.QTDGASNATURAL);
  numero(ui->edBaseCIDE, r.CIDEBASECALCULO);
  numero(ui->edALiquotaCIDE, r.CIDEALIQUOTA);
  numero(ui->edValorCIDE, r.CIDEVALOR);
  numero(ui->edEstoque, v.edEstoque);
  numero(ui->edCompra, v.edCompra);
  numero(ui->edCustoMedio, v.edCustoMedio);
  numero(ui->edVenda, v.edVenda);
  numero(ui->edPrecoVendaNOVO, v.edPrecoVendaNOVO);
  numero(ui->edUnitarioDestino, v.edUnitarioDestino);
  // Second edit over v.edQuantidade. editando_ shields just the one being typed in, so the other
  // follows it.
  numero(ui->edQuantidadeDNAOPRECISAMAIS, v.edQuantidade);
  mostrando_ = false;
}

// Restyles all the panels on each call, so the previously chosen one loses its highlight without
// having to be remembered.
void tfrminseriralterarprodutosnota::MostraPagina(int pagina) {
  ui->pgPaginas->setCurrentIndex(pagina);
  for (int i = 0; i < paineis_.size(); ++i) {
    const bool escolhido = i == pagina;
    paineis_[i]->setStyleSheet(escolhido
                                   ? QStringLiteral("background-color: rgb(254, 222, 120); color: black;")
                                   : QStringLiteral("background-color: white; color: grey;"));
  }
}

int tfrminseriralterarprodutosnota::PaginaAtual() const { return ui->pgPaginas->currentIndex(); }

// Confere returns either nothing, meaning the item can be accepted, or one refusal that carries
// the message, the kind of box, the page and the control to return to.
void tfrminseriralterarprodutosnota::Confirma() {
  const std::optional<zun::itemnota::TRecusaEditor> recusa = editor_->Confere();
  if (!recusa) {
    accept();
    return;
  }
  if (recusa->caixaPadrao)
    TUIServicos::Atual().MensagemPadrao(recusa->mensagem, mtError, {mbOK});
  else
    messagedlgs(recusa->mensagem, mtError, {mbOK});
  // The page comes before the focus, as a control on a page that isn't shown can't take it
  // visibly. A negative page means staying on the current one.
  if (recusa->pagina >= 0) MostraPagina(recusa->pagina);
  // Looked up by object name, so the names used by Confere must match those in the form. If no
  // widget has the name, the focus stays where it is.
  if (QWidget* w = findChild<QWidget*>(recusa->controle)) w->setFocus();
}

bool tfrminseriralterarprodutosnota::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonPress) {
    // The pointer is only compared, never read through, so another filtered object such as edCEFOP
    // simply yields -1.
    const int i = int(paineis_.indexOf(static_cast<QLabel*>(alvo)));
    if (i >= 0) {
      MostraPagina(i);
      ui->pgPaginas->setFocus();
      return true;
    }
  }
  if (alvo == ui->edCEFOP && evento->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(evento);
    // Keys that keep their usual effect: leaving the field, the dialog's own F8 and F3,
    // combinations with a modifier, and keys without text such as the arrows.
    const bool passa = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                       k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_F8 ||
                       k->key() == Qt::Key_F3 || k->modifiers() != Qt::NoModifier || k->text().isEmpty();
    if (!passa) {
      // The lookup starts with the text the edit would have had: "11" in the edit and a typed "0"
      // search for "110". Returning true keeps the character out of the edit, which changes only
      // if a code is chosen.
      abreCFOP(ui->edCEFOP->text() + k->text());
      return true;
    }
  }
  return QDialog::eventFilter(alvo, evento);
}

// Receives the keys that the focused widget didn't use. F8 and F3 go through click(), so a
// disabled button also disables its key.
void tfrminseriralterarprodutosnota::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8:
      ui->btnOK->click();
      return;
    case Qt::Key_F3:
      ui->btnEditarProduto->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Moves on like Tab. Passed to QDialog, Enter would press the default button and could close
      // the dialog in the middle of typing.
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);  // Esc cancels
  }
}

// One path for both units: the flag decides which code is located in the list, which method of the
// logic receives the choice and which quantity gets the focus afterwards.
void tfrminseriralterarprodutosnota::escolheUnidade(bool tributavel) {
  const TRegistroItem& r = editor_->v.TBProduto;
  TPreparoFormulario p;
  const QString texto = r.UNIDADEENTRADA_STR;
  const int atual = tributavel ? r.IDUNIDADETRIBUTAVEL : r.UNIDADEENTRADA;
  // The lambda holds copies, so it doesn't depend on the record while the form is being prepared.
  p.preparar = [texto, atual](QWidget& w) {
    if (auto* e = w.findChild<QLineEdit*>(QStringLiteral("edPesquisa"))) e->setText(texto);
    ChamarRotina(w, "Localizar", {QStringLiteral("codunidade"), atual});
  };
  p.ler = {QStringLiteral("codunidade")};
  try {
    const TResultadoFormulario res = abremodal(QStringLiteral("tfrmrqcadastrounidades"), p);
    if (res.resultado != QDialog::Accepted) return;
    const int cod = res.lidos.value(QStringLiteral("codunidade")).toInt();
    if (tributavel)
      editor_->EscolheUnidadeTributavel(cod);
    else
      editor_->EscolheUnidadeEntrada(cod);
    (tributavel ? ui->edQuantidadeTrib : ui->edQuantidade)->setFocus();
  } catch (const EFormularioIndisponivel&) {
  }
}

void tfrminseriralterarprodutosnota::abreNCM() {
  TPreparoFormulario p;
  // Searches by the first 8 characters at most; a shorter text is used whole, so a partly typed
  // code works as well.
  const QString texto = ui->edCodigoNCM->currentText().left(8);
  p.preparar = [texto](QWidget& w) {
    if (auto* e = w.findChild<QLineEdit*>(QStringLiteral("edPesquisa"))) e->setText(texto);
    ChamarRotina(w, "Pesquisa");
  };
  p.ler = {QStringLiteral("TBTIPIncm"), QStringLiteral("TBTIPICEST")};
  try {
    const TResultadoFormulario res = abremodal(QStringLiteral("tfrmSelecionaNCM"), p);
    if (res.resultado != QDialog::Accepted) return;
    // The form may have changed the table, so the query is run again before the logic gets the
    // choice.
    editor_->TBNCM->Close();
    editor_->TBNCM->Open();
    editor_->EscolheNCM(res.lidos.value(QStringLiteral("TBTIPIncm")).toString(),
                        res.lidos.value(QStringLiteral("TBTIPICEST")).toString());
  } catch (const EFormularioIndisponivel&) {
  }
}

// Opens with nothing prepared. The row chosen supplies both codes, so picking a CEST replaces the
// NCM too, through the same method as abreNCM.
void tfrminseriralterarprodutosnota::abreCEST() {
  TPreparoFormulario p;
  p.ler = {QStringLiteral("TBCESTncm"), QStringLiteral("TBCESTcest")};
  try {
    const TResultadoFormulario res = abremodal(QStringLiteral("TfrmFCEST"), p);
    if (res.resultado != QDialog::Accepted) return;
    editor_->EscolheNCM(res.lidos.value(QStringLiteral("TBCESTncm")).toString(),
                        res.lidos.value(QStringLiteral("TBCESTcest")).toString());
  } catch (const EFormularioIndisponivel&) {
  }
}

void tfrminseriralterarprodutosnota::abreCFOP(const QString& texto) {
  TPreparoFormulario p;
  p.preparar = [texto](QWidget& w) {
    if (auto* e = w.findChild<QLineEdit*>(QStringLiteral("edPesquisa"))) e->setText(texto);
  };
  p.ler = {QStringLiteral("CODCEFOP")};
  try {
    const TResultadoFormulario res = abremodal(QStringLiteral("TfrmRQ_Cadastro_CEFOP"), p);
    // Only the edit is set; its textChanged handler from liga() writes r.CEFOP. After a cancel the
    // old code stays.
    if (res.resultado == QDialog::Accepted)
      ui->edCEFOP->setText(res.lidos.value(QStringLiteral("CODCEFOP")).toString());
  } catch (const EFormularioIndisponivel&) {
  }
}

void tfrminseriralterarprodutosnota::editaProduto() {
  const QString codigo = editor_->TBPCadastro->Active()
                             ? editor_->TBPCadastro->FieldByName(QStringLiteral("CODIGO")).AsString()
                             : QString();
  // The product's data is read again only when the registration reports true. An empty code goes
  // in when no product table is open.
  if (zun::itemnota::AbreCadastroRapido(codigo)) editor_->atualizadadosproduto();
}

void tfrminseriralterarprodutosnota::editaDesossa() {
  TPreparoFormulario p;
  const int layout = editor_->Desossa()->IdLayout();
  p.preparar = [layout](QWidget& w) {
    // With no layout chosen (0 or less) there is no row to locate, and the form opens where it
    // stands by default.
    if (layout > 0) ChamarRotina(w, "Localizar", {QStringLiteral("ID"), layout});
  };
  try {
    abremodal(QStringLiteral("tfrmgradedesossas"), p);
    // The form's result isn't tested: layouts can change there whichever way it is closed, so the
    // current one is loaded again in either case.
    editor_->Desossa()->CarregaLayout();
  } catch (const EFormularioIndisponivel&) {
  }
}

void tfrminseriralterarprodutosnota::abreSiteANP() {
  TRQDados& d = editor_->Dados();
  // The address comes from the configuration key, with the literal passed along as the default, so
  // it can be changed without a new build.
  const QString site =
      d.lechavestring(d.registromestre + QStringLiteral("config"), QStringLiteral("https://www.gov.br/anp/"),
                      QStringLiteral("SiteCodigosANP"));
  QDesktopServices::openUrl(QUrl(site));
}
