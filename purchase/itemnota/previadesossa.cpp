/*
 * Keeps an in-memory table of the cuts a product yields, with the cost, quantity and profit that
 * TDesossa computes for each. CarregaLayout finds the product's layout, opens both sources of cuts
 * and calls Reconstroi, which fills the table from one of them. Later edits of a line pass through
 * the BeforePost handler, which refreshes that line's profit. The quantity and unit price are read
 * from the editor at each computation, so Reconstroi has to be called again after they change.
 * Linhas copies the table out for the caller.
 */
#include "purchase/itemnota/previadesossa.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "purchase/desossa/desossa.h"
#include "purchase/itemnota/editoritemnota.h"

namespace zun::itemnota {

using zun::data::TFieldType;

namespace {
// Builds a fresh TDesossa from the editor's current quantity and unit price, so that a rebuild and
// a single line's recalculation start from the same figures.
TDesossa modelo(const TEditorItemNota& e) {
  TDesossa d;
  d.Quantidade = e.v.edQuantidade;
  d.SetValorUnitario(Currency(e.v.edUnitario));
  return d;
}
}  // namespace

TPreviaDesossa::TPreviaDesossa(TEditorItemNota& editor) : editor_(editor) {
  // The table is created with the editor as its owner; this class holds a plain pointer and
  // doesn't delete it.
  TBDesossa = new zun::data::TMemTable(&editor);
  struct Campo {
    const char* nome;
    TFieldType tipo;
    int tamanho;
    const char* rotulo;
  };
  static const Campo campos[] = {{"PERCENTUAL", TFieldType::ftFloat, 0, "Percentual"},
                                 {"QUEBRA", TFieldType::ftFloat, 0, "Quebra"},
                                 {"ITEM", TFieldType::ftString, 120, "Corte"},
                                 {"CUSTO", TFieldType::ftCurrency, 0, "Custo"},
                                 {"QUANTIDADE", TFieldType::ftFloat, 0, "Quantidade"},
                                 {"PRECOVENDAATUAL", TFieldType::ftCurrency, 0, "Pr. Venda Atual"},
                                 {"PRECOVENDANOVO", TFieldType::ftCurrency, 0, "Pr. Venda Novo"},
                                 {"LUCRO", TFieldType::ftCurrency, 0, "Lucro $"},
                                 {"LUCROPERCENTUAL", TFieldType::ftFloat, 0, "Lucro %"},
                                 {"IDPRODUTO", TFieldType::ftInteger, 0, ""}};
  for (const Campo& c : campos) TBDesossa->AddField(QLatin1String(c.nome), c.tipo, c.tamanho);
  TBDesossa->CreateDataSet();
  // The labels need a second pass because FieldByName can find the fields only once the data set
  // has been created.
  for (const Campo& c : campos)
    TBDesossa->FieldByName(QLatin1String(c.nome)).DisplayLabel = QString::fromUtf8(c.rotulo);
  // Runs before the row is stored, so the profit fields it sets are saved by the same Post.
  TBDesossa->BeforePost = [this](zun::data::TDataSet&) { recalculaLinha(); };

  TRQDados& dados = editor.Dados();
  layout_ = std::make_unique<TLXQuery>(nullptr, dados.ZConnection1);
  // Both cut queries give their columns the same names, so Reconstroi can read either one with the
  // same code. The layout has no new sale price, hence the typed null in its place.
  layout_->SetSQL(
      QStringLiteral("select PERCENTUAL, QUEBRACUSTO as QUEBRA, ID_PRODUTO as PRODUTO, "
                     "cast(null as numeric(18,3)) as PRECOVENDANOVO from CONFDESOSSAITENS "
                     "where ID_DESOSSA = :ID order by ID"));
  cortes_ = std::make_unique<TLXQuery>(nullptr, dados.ZConnection1);
  cortes_->SetSQL(
      QStringLiteral("select PERCENTUAL, QUEBRA, IDPRODUTODESOSSA as PRODUTO, PRECOVENDANOVO "
                     "from PRODDESOSSA where IDVENDA = :IDVENDA and INDICE = :INDICE order by ID"));
  produto_ = std::make_unique<TLXQuery>(nullptr, dados.ZConnection1);
  produto_->SetSQL(QStringLiteral("select NOME, PRECOVENDA from PRODUTOS where CODPRODUTO = :P"));
}

TPreviaDesossa::~TPreviaDesossa() = default;

void TPreviaDesossa::CarregaLayout() {
  TLXQuery q(nullptr, editor_.Dados().ZConnection1);
  q.SetSQL(QStringLiteral("select first 1 ID from CONFDESOSSA where ID_PRODUTO = :P order by ID"));
  q.ParamByName(QStringLiteral("P")).SetAsInteger(editor_.codproduto);
  q.Open();
  // Only the layout with the lowest ID counts when a product has several; 0 stands for none.
  idLayout_ = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
  // Emptied before the early return, so that a product without a layout doesn't keep the previous
  // product's cuts.
  TBDesossa->EmptyDataSet();
  if (idLayout_ < 1) return;
  layout_->Close();
  layout_->ParamByName(QStringLiteral("ID")).SetAsInteger(idLayout_);
  layout_->Open();
  cortes_->Close();
  cortes_->ParamByName(QStringLiteral("IDVENDA")).SetAsInteger(editor_.IDVenda);
  cortes_->ParamByName(QStringLiteral("INDICE")).SetAsInteger(editor_.Indice);
  cortes_->Open();
  Reconstroi();
}

void TPreviaDesossa::Reconstroi() {
  // Without a layout CarregaLayout returns before it opens the cut queries, so there is nothing to
  // walk through here, for an edited item as well.
  if (idLayout_ < 1) return;
  ++reconstrucoes_;
  // Keeps recalculaLinha out while the lines are posted below; otherwise it would overwrite the
  // zero profits whenever an existing line is edited.
  reconstruindo_ = true;
  TLXQuery& origem = editor_.inserindo ? *layout_ : *cortes_;
  TDesossa d = modelo(editor_);
  for (origem.First(); !origem.Eof(); origem.Next()) {
    const int produto = origem.FieldByName(QStringLiteral("PRODUTO")).AsInteger();
    // A cut not linked to a product (-1 or 0) has no product to price or to stock.
    if (produto <= 0) continue;
    const double percentual = origem.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat();
    const double quebra = origem.FieldByName(QStringLiteral("QUEBRA")).AsFloat();
    produto_->Close();
    produto_->ParamByName(QStringLiteral("P")).SetAsInteger(produto);
    produto_->Open();
    // The sale price is passed as 0 because only the cut's unit cost and quantity are taken from
    // this result.
    d.TotalItem(percentual, quebra, 0);
    // One line is kept per product: if two source rows name product 12, the second overwrites the
    // first's values instead of adding a line. A repeated rebuild therefore updates the lines in
    // place.
    if (TBDesossa->Locate(QStringLiteral("IDPRODUTO"), produto))
      TBDesossa->Edit();
    else
      TBDesossa->Append();
    auto f = [this](const char* n) -> zun::data::TField& { return TBDesossa->FieldByName(QLatin1String(n)); };
    f("ITEM").SetAsString(produto_->IsEmpty() ? QString() : produto_->Fields(0).AsString());
    f("PERCENTUAL").SetAsFloat(percentual);
    f("QUEBRA").SetAsFloat(quebra);
    f("CUSTO").SetAsCurrency(d.ValorUnitariodoItem);
    f("PRECOVENDAATUAL").SetAsFloat(produto_->IsEmpty() ? 0 : produto_->Fields(1).AsFloat());
    f("QUANTIDADE").SetAsFloat(d.QuantidadeItem);
    // For a new item the field is left alone, so a price already typed in an existing line
    // survives the rebuild. For an edited item the stored price is put back each time.
    if (!editor_.inserindo)
      f("PRECOVENDANOVO").SetAsFloat(origem.FieldByName(QStringLiteral("PRECOVENDANOVO")).AsFloat());
    f("LUCRO").SetAsFloat(0);
    f("LUCROPERCENTUAL").SetAsFloat(0);
    f("IDPRODUTO").SetAsInteger(produto);
    TBDesossa->Post();
  }
  reconstruindo_ = false;
  TBDesossa->First();
}

void TPreviaDesossa::recalculaLinha() {
  // Acts only on a change to an existing line; rows being inserted, and those written by
  // Reconstroi, keep the values they were given.
  if (reconstruindo_ || TBDesossa->State() == zun::data::TDataSetState::dsInsert) return;
  TDesossa d = modelo(editor_);
  d.TotalItem(TBDesossa->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat(),
              TBDesossa->FieldByName(QStringLiteral("QUEBRA")).AsFloat(),
              TBDesossa->FieldByName(QStringLiteral("PRECOVENDANOVO")).AsFloat());
  TBDesossa->FieldByName(QStringLiteral("LUCRO")).SetAsCurrency(d.LucroItemReal);
  TBDesossa->FieldByName(QStringLiteral("LUCROPERCENTUAL")).SetAsFloat(d.LucroItemPercentual);
}

// Although const, this moves the table's cursor through all the rows and leaves it on the first,
// so the caller loses the row it was on.
QVector<TLinhaDesossa> TPreviaDesossa::Linhas() const {
  QVector<TLinhaDesossa> r;
  for (TBDesossa->First(); !TBDesossa->Eof(); TBDesossa->Next()) {
    auto f = [this](const char* n) { return TBDesossa->FieldByName(QLatin1String(n)).AsFloat(); };
    TLinhaDesossa l;
    l.PERCENTUAL = f("PERCENTUAL");
    l.QUEBRA = f("QUEBRA");
    l.ITEM = TBDesossa->FieldByName(QStringLiteral("ITEM")).AsString();
    l.CUSTO = f("CUSTO");
    l.QUANTIDADE = f("QUANTIDADE");
    l.PRECOVENDAATUAL = f("PRECOVENDAATUAL");
    l.PRECOVENDANOVO = f("PRECOVENDANOVO");
    l.LUCRO = f("LUCRO");
    l.LUCROPERCENTUAL = f("LUCROPERCENTUAL");
    l.IDPRODUTO = TBDesossa->FieldByName(QStringLiteral("IDPRODUTO")).AsInteger();
    r.append(l);
  }
  TBDesossa->First();
  return r;
}

}  // namespace zun::itemnota
