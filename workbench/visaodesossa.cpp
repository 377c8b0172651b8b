/*
 * Keeps the cuts into which one document item was divided, with computed cost, sale, margin and
 * share per cut, and the totals of them all. Abre stores the item's keys, price and quantity,
 * opens the cuts and then the totals. The calculated fields read that stored price and quantity,
 * so these must be set before the query opens. Posting a cut reopens the totals, and totaisMudaram
 * tells the listeners to fetch the texts again. EditaProdutoDesossa uses the same path after
 * changing a cut's price.
 */
#include "workbench/visaodesossa.h"

#include <QDialog>
#include <QLineEdit>

#include "base/formato.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/prodvenda.h"
#include "purchase/itemnota/cadastrorapido.h"

using zun::data::TFieldType;

TVisaoDesossa::TVisaoDesossa(TRQDados& dados, QObject* parent) : QObject(parent), dados_(dados) {
  TBDesossa = new TLXQuery(this, dados.ZConnection1);
  TBDesossa->SetSQL(
      QStringLiteral("select d.ID, d.IDVENDA, d.IDPRODUTODESOSSA, d.INDICE, d.PERCENTUAL, d.QUEBRA, d.CUSTO, "
                     "d.PRECOVENDAATUAL, "
                     "d.QUANTIDADE, d.LUCRO, d.LUCROPERCENTUAL, d.PRECOVENDANOVO from PRODDESOSSA d "
                     "where d.IDVENDA = :IDVENDA and d.INDICE = :INDICE order by d.ID"));
  // Posts go to this table by ID; the calculated fields below have no column in it.
  TBDesossa->UpdateTableName = QStringLiteral("PRODDESOSSA");
  TBDesossa->KeyFields = QStringLiteral("ID");
  TBDesossa->AddCalcField(QStringLiteral("ITEM"), TFieldType::ftString, 120);
  TBDesossa->AddCalcField(QStringLiteral("CODIGO"), TFieldType::ftString, 60);
  TBDesossa->AddCalcField(QStringLiteral("TOTALCUSTO"), TFieldType::ftCurrency);
  TBDesossa->AddCalcField(QStringLiteral("TOTALVENDA"), TFieldType::ftCurrency);
  TBDesossa->AddCalcField(QStringLiteral("MARGEM"), TFieldType::ftFloat);
  TBDesossa->AddCalcField(QStringLiteral("FATOR"), TFieldType::ftFloat);
  // Runs per row and looks the product up with its own query; a product not found leaves name and
  // code empty.
  TBDesossa->OnCalcFields = [this](zun::data::TDataSet& d) {
    TLXQuery p(nullptr, dados_.ZConnection1);
    p.SetSQL(QStringLiteral("select NOME, CODIGO from PRODUTOS where CODPRODUTO = :P"));
    p.ParamByName(QStringLiteral("P"))
        .SetAsInteger(d.FieldByName(QStringLiteral("IDPRODUTODESOSSA")).AsInteger());
    p.Open();
    d.FieldByName(QStringLiteral("ITEM")).SetAsString(p.IsEmpty() ? QString() : p.Fields(0).AsString());
    d.FieldByName(QStringLiteral("CODIGO")).SetAsString(p.IsEmpty() ? QString() : p.Fields(1).AsString());
    const double kg = d.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat();
    // With a unit price of 12, 10 kg and a sale price of 15, the cost is 120 and the sale 150, so
    // the margin is (150 - 120) / 150 = 20 %.
    const double custo = precoUnitario_ * kg;
    const double venda = d.FieldByName(QStringLiteral("PRECOVENDAATUAL")).AsFloat() * kg;
    d.FieldByName(QStringLiteral("TOTALCUSTO")).SetAsFloat(custo);
    d.FieldByName(QStringLiteral("TOTALVENDA")).SetAsFloat(venda);
    d.FieldByName(QStringLiteral("MARGEM")).SetAsFloat(venda == 0 ? 0 : (venda - custo) / venda * 100);
    // The cut's share of the item's weight: 10 kg out of 40 gives 25. A zero quantity gives 0
    // instead of a division by zero.
    d.FieldByName(QStringLiteral("FATOR")).SetAsFloat(quantidade_ == 0 ? 0 : kg / quantidade_ * 100);
  };
  // The sums come from the database, so they are read again once the row is posted.
  TBDesossa->AfterPost = [this](zun::data::TDataSet&) { abreTotais(); };
  // The cost uses the price stored in PRODVENDA, while the rows use the one handed to Abre. For 10
  // kg at PRECOCUSTO 2 with ITEMBALAGEN 5 it is 100; a zero or null ITEMBALAGEN counts as 1 and
  // gives 20.
  TBDesSUM = new TLXQuery(this, dados.ZConnection1);
  // The cost of a cut is its weight at the item's entry-unit price (PRECOCUSTO × F).
  TBDesSUM->SetSQL(QStringLiteral(
      "select sum(d.QUANTIDADE * d.PRECOVENDAATUAL) as VENDATOTAL, "
      "sum(d.QUANTIDADE * pv.PRECOCUSTO * case when pv.ITEMBALAGEN > 0 then pv.ITEMBALAGEN else 1 end) as "
      "TOTALCUSTO "
      "from PRODDESOSSA d join PRODVENDA pv on pv.CODVENDA = d.IDVENDA and pv.INDICEVENDA = d.INDICE "
      "where d.IDVENDA = :IDVENDA and d.INDICE = :INDICE"));
  // Sums over a join have no single row to write back to.
  TBDesSUM->UpdatesEnabled = false;
  TBDesSUM->AddCalcField(QStringLiteral("MARGEMGERAL"), TFieldType::ftFloat);
  TBDesSUM->OnCalcFields = [](zun::data::TDataSet& d) {
    const double venda = d.FieldByName(QStringLiteral("VENDATOTAL")).AsFloat();
    const double custo = d.FieldByName(QStringLiteral("TOTALCUSTO")).AsFloat();
    d.FieldByName(QStringLiteral("MARGEMGERAL")).SetAsFloat(venda == 0 ? 0 : (venda - custo) / venda * 100);
  };
}

// Can be called again for another item: the cuts are closed, given the new keys and reopened. The
// result tells whether the item has cuts; the totals are opened either way, as the text methods
// read their fields.
bool TVisaoDesossa::Abre(int codvenda, int indice, double precocusto, double itembalagen, double quantidade) {
  codvenda_ = codvenda;
  indice_ = indice;
  precoUnitario_ = PrecoUnitarioItem(precocusto, itembalagen);
  quantidade_ = quantidade;
  TBDesossa->Close();
  TBDesossa->ParamByName(QStringLiteral("IDVENDA")).SetAsInteger(codvenda);
  TBDesossa->ParamByName(QStringLiteral("INDICE")).SetAsInteger(indice);
  TBDesossa->Open();
  static const char* const rotulos[][2] = {{"CODIGO", "Código"},
                                           {"ITEM", "Corte"},
                                           {"QUANTIDADE", "Kg"},
                                           {"TOTALCUSTO", "Total Custo"},
                                           {"PRECOVENDAATUAL", "Pr. Venda"},
                                           {"TOTALVENDA", "Total Venda"},
                                           {"MARGEM", "Margem"},
                                           {"FATOR", "Fator"}};
  for (const auto& r : rotulos)
    TBDesossa->FieldByName(QLatin1String(r[0])).DisplayLabel = QString::fromUtf8(r[1]);
  for (const char* c : {"TOTALCUSTO", "TOTALVENDA", "PRECOVENDAATUAL"})
    TBDesossa->FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral("#,##0.00");
  TBDesossa->FieldByName(QStringLiteral("QUANTIDADE")).DisplayFormat = QStringLiteral("#,##0.000");
  TBDesossa->FieldByName(QStringLiteral("MARGEM")).DisplayFormat = QStringLiteral("0.00");
  TBDesossa->FieldByName(QStringLiteral("FATOR")).DisplayFormat = QStringLiteral("0.000");
  abreTotais();
  return TemCortes();
}

bool TVisaoDesossa::TemCortes() const { return TBDesossa->Active() && !TBDesossa->IsEmpty(); }

// Uses the keys kept by Abre because it also runs after a post, when no caller supplies them. The
// signal comes last, so listeners read the new sums.
void TVisaoDesossa::abreTotais() {
  TBDesSUM->Close();
  TBDesSUM->ParamByName(QStringLiteral("IDVENDA")).SetAsInteger(codvenda_);
  TBDesSUM->ParamByName(QStringLiteral("INDICE")).SetAsInteger(indice_);
  TBDesSUM->Open();
  emit totaisMudaram();
}

QString TVisaoDesossa::TextoVenda() const {
  return FormatFloat(QStringLiteral("R$ #,##0.00"),
                     TBDesSUM->FieldByName(QStringLiteral("VENDATOTAL")).AsFloat());
}

QString TVisaoDesossa::TextoCusto() const {
  return FormatFloat(QStringLiteral("R$ #,##0.00"),
                     TBDesSUM->FieldByName(QStringLiteral("TOTALCUSTO")).AsFloat());
}

// The margin is computed from the two sums, not averaged over the cuts: sales of 150 and 50 with
// costs of 120 and 20 give (200 - 140) / 200 = 30 %, although the cuts have 20 % and 60 %.
QString TVisaoDesossa::TextoMargemGeral() const {
  return FormatFloat(QStringLiteral("#,##0.00"),
                     TBDesSUM->FieldByName(QStringLiteral("MARGEMGERAL")).AsFloat()) +
         QStringLiteral(" %");
}

// Opens the quick product registration for the current cut's code and brings back the sale price
// entered there. Without cuts there is no current row to take a code from.
void TVisaoDesossa::EditaProdutoDesossa() {
  if (!TemCortes()) return;
  const QString codigo = TBDesossa->FieldByName(QStringLiteral("CODIGO")).AsString();
  const std::optional<TResultadoFormulario> r =
      zun::itemnota::AbreCadastroRapido(codigo, {QStringLiteral("TBPEditPRECOVENDA")});
  // Only a registration closed with OK gives the line its price: a cancelled one changed nothing.
  if (!r || r->resultado != QDialog::Accepted) return;
  // A row already in edit or insertion keeps its pending values.
  if (TBDesossa->State() == zun::data::TDataSetState::dsBrowse) TBDesossa->Edit();
  TBDesossa->FieldByName(QStringLiteral("PRECOVENDAATUAL"))
      .SetAsFloat(r->lidos.value(QStringLiteral("TBPEditPRECOVENDA")).toDouble());
  // Posting triggers AfterPost, so the totals follow the new price without a further call here.
  TBDesossa->Post();
}
