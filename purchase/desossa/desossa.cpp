/*
 * Splits the weight and cost of a piece of meat among its cuts. The two setters keep unit price
 * and total in step through Quantidade, which must therefore be set before them. TotalItem works
 * out one cut in memory, while GravaCortesDesossa runs through the source lines and writes each to
 * PRODDESOSSA. Both leave their last result in the same public item fields.
 */
#include "purchase/desossa/desossa.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"

void TDesossa::SetValorUnitario(Currency valor) {
  FValorUnitario = valor;
  FValorTotal = Currency::fromDoubleHalfEven(Quantidade * valor.toDouble());
}

// The given total is kept as it is and not remade from the rounded unit price: 10 over a
// Quantidade of 3 gives 3.3333, while the total stays 10.
void TDesossa::SetValorTotal(Currency valor) {
  FValorTotal = valor;
  if (Quantidade != 0) FValorUnitario = Currency::fromDoubleHalfEven(valor.toDouble() / Quantidade);
}

// For a piece of 100 at 10, total 1000, a cut with share 20, loss 2 and sale price 3 weighs 20 - 2
// = 18, costs 2 per unit and 200 in all, and earns 3 - 2 = 1, which is 100 × 1 × 100 / 1000 = 10
// percent.
void TDesossa::TotalItem(double Percentual, double Quebra, double PrecodeVenda) {
  const double q = Quantidade;
  QuantidadeItem = q * Percentual / 100 - q * Quebra / 100;
  ValorUnitariodoItem = Currency::fromDoubleHalfEven(FValorUnitario.toDouble() * Percentual / 100);
  ValorTotaldoItem = Currency::fromDoubleHalfEven(FValorTotal.toDouble() * Percentual / 100);
  // Without a sale price there is no profit to work out; both fields are cleared so that no figure
  // of an earlier cut remains.
  if (PrecodeVenda == 0) {
    LucroItemReal = Currency();
    LucroItemPercentual = 0;
    return;
  }
  LucroItemReal = Currency::fromDoubleHalfEven(PrecodeVenda - ValorUnitariodoItem.toDouble());
  // A piece without value has no profit percentage (the division would be by zero).
  LucroItemPercentual =
      FValorTotal.isZero() ? 0 : q * LucroItemReal.toDouble() * 100 / FValorTotal.toDouble();
}

void TDesossa::GravaCortesDesossa(TRQDados& dados, bool itemNovo, int codvenda, int indice, int layout) {
  TLXQuery fonte(nullptr, dados.ZConnection1);
  if (itemNovo) {
    fonte.SetSQL(
        QStringLiteral("select PERCENTUAL, QUEBRACUSTO as QUEBRA, ID_PRODUTO as IDPRODUTODESOSSA from "
                       "CONFDESOSSAITENS where ID_DESOSSA = :L order by ID"));
    fonte.ParamByName(QStringLiteral("L")).SetAsInteger(layout);
  } else {
    fonte.SetSQL(
        QStringLiteral("select PERCENTUAL, QUEBRA, IDPRODUTODESOSSA from PRODDESOSSA where IDVENDA = :K "
                       "and INDICE = :I order by ID"));
    fonte.ParamByName(QStringLiteral("K")).SetAsInteger(codvenda);
    fonte.ParamByName(QStringLiteral("I")).SetAsInteger(indice);
  }
  fonte.Open();
  const Currency q = Currency::fromDoubleHalfEven(Quantidade), c = FValorUnitario, cem(100);
  for (fonte.First(); !fonte.Eof(); fonte.Next()) {
    const Currency percentual(fonte.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat());
    const Currency quebra(fonte.FieldByName(QStringLiteral("QUEBRA")).AsFloat());
    const int corte = fonte.FieldByName(QStringLiteral("IDPRODUTODESOSSA")).AsInteger();
    // Multiplying and dividing in one call rounds once: a piece of 50 with share 20 and loss 2
    // gives 50 × 18 ÷ 100 = 9.
    QuantidadeItem = Currency::mulDivHalfEven(q, percentual - quebra, cem).toDouble();
    ValorUnitariodoItem = Currency::mulDivHalfEven(percentual, c, cem, 3);
    ValorTotaldoItem = Currency::mulDivHalfEven(FValorTotal, percentual, cem);
    LucroItemReal = Currency();
    LucroItemPercentual = 0;
    const QVariant preco = zun::documentos::ValorConsulta(
        dados, QStringLiteral("select PRECOVENDA from PRODUTOS where CODPRODUTO = :p"), {corte});
    // Document, item and cut product identify the line to rewrite; a null ID leads to the insert
    // below.
    const QVariant id = zun::documentos::ValorConsulta(
        dados,
        QStringLiteral("select first 1 ID from PRODDESOSSA where IDVENDA = :k and INDICE = :i and "
                       "IDPRODUTODESOSSA = :p order by ID"),
        {codvenda, indice, corte});
    // The order follows :a to :h in both statements below, and the row's key is appended as :i; a
    // change of order must be made in all three places.
    const QVariantList valores{percentual.roundHalfEven(3).toDouble(),
                               quebra.roundHalfEven(3).toDouble(),
                               corte,
                               ValorUnitariodoItem.toDouble(),
                               Currency(preco.toDouble()).roundHalfEven(3).toDouble(),
                               QuantidadeItem,
                               codvenda,
                               indice};
    if (id.isNull()) {
      const int novo = dados.GravaCampoMestre_2(QStringLiteral("GEN_PRODDESOSSA"),
                                                QStringLiteral("PRODDESOSSA"), QStringLiteral("ID"));
      zun::documentos::Executa(
          dados,
          QStringLiteral(
              "insert into PRODDESOSSA (PERCENTUAL, QUEBRA, IDPRODUTODESOSSA, CUSTO, PRECOVENDAATUAL, "
              "QUANTIDADE, IDVENDA, INDICE, LUCRO, LUCROPERCENTUAL, ID) values (:a, :b, :c, :d, :e, :f, "
              ":g, :h, 0, 0, :i)"),
          valores + QVariantList{novo});
    } else {
      zun::documentos::Executa(
          dados,
          QStringLiteral(
              "update PRODDESOSSA set PERCENTUAL = :a, QUEBRA = :b, IDPRODUTODESOSSA = :c, CUSTO = :d, "
              "PRECOVENDAATUAL = :e, QUANTIDADE = :f, IDVENDA = :g, INDICE = :h, LUCRO = 0, "
              "LUCROPERCENTUAL = 0 where ID = :i"),
          valores + QVariantList{id});
    }
  }
}
