// The cut view of an item: three fixture cut lines of an item with F = 1 and of one with F = 12
// give each line's cost, margin and share and the totals with the overall margin; the edit of
// a cut product's registration changes the line only when it closes with OK.
#include <gtest/gtest.h>

#include <QDialog>

#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/visaodesossa.h"

namespace {

// The quick product registration's stand-in: its edited sale price.
class TCadastroRapidoSubstituto : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int ApenasUmItem MEMBER ApenasUmItem)
  Q_PROPERTY(double TBPEditPRECOVENDA MEMBER preco)
 public:
  using QDialog::QDialog;
  // Invokable, so it can be called by name through the meta-object; it keeps the product code it
  // was given for the test to check.
  Q_INVOKABLE void EditaProdutodoCodigo(const QString& c) { codigo = c; }
  int ApenasUmItem = 0;
  // Differs from the fixture's 50, so a price taken over from the dialog shows up in the table and
  // in the totals.
  double preco = 33.3;
  // Static because the test never holds a pointer to the dialog, which the registered factory
  // creates.
  static inline QString codigo;
};

class VisaoDesossa : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Starts from empty tables, so the lines inserted below are the only ones the totals can add
    // up.
    for (const char* t : {"prodvenda", "produtos", "proddesossa"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // The first arg() fills both places of %1, so product 11 gets the code C11; the second fills
    // the name.
    for (auto [p, nome] : {std::pair{11, "PICANHA"}, std::pair{12, "OSSO"}, std::pair{13, "ACEM"}})
      Executa(QStringLiteral("insert into produtos (codproduto, codigo, nome) values (%1, 'C%1', '%2')")
                  .arg(p)
                  .arg(QLatin1String(nome)));
    // Item 1: 100 kg at 20.00 (F 1); item 2: 2 boxes of 12 at 10.00 a unit (120.00 a box).
    Executa(QStringLiteral(
        "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
        "quantidade, precocusto, itembalagen) values (7, -1, 1, 1, -1, '2026-12-17', 100, 20, 1)"));
    Executa(QStringLiteral(
        "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
        "quantidade, precocusto, itembalagen) values (7, -1, 1, 2, -1, '2026-12-17', 2, 10, 12)"));
    for (int i : {1, 2}) {
      // The factor 0.02 is 2 / 100, the ratio of the two item quantities. The first cut weighs 11
      // of 100 or 0.22 of 2, so its share is 11 % in both items.
      const double f = i == 1 ? 1 : 0.02;  // the weights follow the item's quantity
      linha(i, 11, 11 * f, 50);
      linha(i, 12, 30 * f, 0);
      linha(i, 13, 48 * f, 25);
    }
  }
  // The sale is fixed at 7, the codvenda of both items inserted in SetUp; indice ties the cut to
  // its item.
  static void linha(int indice, int produto, double kg, double preco) {
    Executa(QStringLiteral(
                "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade, precovendaatual) "
                "values (7, %1, %2, %3, %4)")
                .arg(indice)
                .arg(produto)
                .arg(kg)
                .arg(preco));
  }
  static double campo(TLXQuery* q, const char* n) { return q->FieldByName(QLatin1String(n)).AsFloat(); }
};

TEST_F(VisaoDesossa, CustoMargemEFatorDasLinhasETotais) {
  TVisaoDesossa v(Dados());
  struct Caso {
    int indice;
    double precocusto, fator, quantidade, custoUnitario;
  };
  // The cost of a cut is its weight times precocusto times fator: 20 × 1 = 20 for item 1 and 10 ×
  // 12 = 120 for item 2. PICANHA sold at 50 thus has a margin of 60 % in the first and of -140 %
  // in the second, so negative margins are covered too.
  for (const Caso& c : {Caso{1, 20, 1, 100, 20}, Caso{2, 10, 12, 2, 120}}) {
    SCOPED_TRACE(c.indice);
    ASSERT_TRUE(v.Abre(7, c.indice, c.precocusto, c.fator, c.quantidade));
    TLXQuery* d = v.TBDesossa;
    const double w = c.indice == 1 ? 1 : 0.02;
    // The checks depend on the row order: PICANHA first, then OSSO, the line without a price.
    d->First();
    EXPECT_EQ(d->FieldByName(QStringLiteral("ITEM")).AsString(), QStringLiteral("PICANHA"));
    EXPECT_EQ(d->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("C11"));
    EXPECT_NEAR(campo(d, "TOTALCUSTO"), 11 * w * c.custoUnitario, 1e-9);
    EXPECT_NEAR(campo(d, "TOTALVENDA"), 11 * w * 50, 1e-9);
    EXPECT_NEAR(campo(d, "MARGEM"), (50 - c.custoUnitario) / 50 * 100, 1e-9);
    EXPECT_NEAR(campo(d, "FATOR"), 11 * w / c.quantidade * 100, 1e-9);
    d->Next();
    // The margin divides by the sale price, so a price of 0 has to give 0 here.
    EXPECT_EQ(campo(d, "MARGEM"), 0);  // a sale price of 0
    // The bone earns nothing but still costs: item 1 sells for 550 + 1200 = 1750 and costs 89 × 20
    // = 1780, an overall margin of about -1.7 %. It comes from the totals, not from averaging the
    // lines.
    const double venda = (11 * 50 + 48 * 25) * w, custo = (11 + 30 + 48) * w * c.custoUnitario;
    EXPECT_NEAR(campo(v.TBDesSUM, "VENDATOTAL"), venda, 1e-6);
    EXPECT_NEAR(campo(v.TBDesSUM, "TOTALCUSTO"), custo, 1e-6);
    EXPECT_NEAR(campo(v.TBDesSUM, "MARGEMGERAL"), (venda - custo) / venda * 100, 1e-6);
    EXPECT_TRUE(v.TextoMargemGeral().endsWith(QStringLiteral(" %")));
  }
  // The view still shows item 2, the last one opened by the loop, so this must come before the
  // next Abre.
  EXPECT_EQ(v.TextoVenda(), QStringLiteral("R$ 35,00"));  // (0.22 × 50 + 0.96 × 25)
  // An item of quantity 0 gives every line a share of 0; an item without lines has none.
  v.Abre(7, 1, 20, 1, 0);
  EXPECT_EQ(campo(v.TBDesossa, "FATOR"), 0);
  // No cut was inserted for index 3, so Abre reports false and the margin text falls back to zero
  // instead of keeping the previous item's.
  EXPECT_FALSE(v.Abre(7, 3, 20, 1, 1));
  EXPECT_EQ(v.TextoMargemGeral(), QStringLiteral("0,00 %"));
}

TEST_F(VisaoDesossa, CadastroDoCorteSoComOK) {
  zuntest::TRoteiroUI ui;
  TRegistroFormularios::Registrar(QStringLiteral("TfrmCad_Produtos_Fast"), [](QWidget* dono) -> QWidget* {
    return new TCadastroRapidoSubstituto(dono);
  });
  TVisaoDesossa v(Dados());
  v.Abre(7, 1, 20, 1, 100);
  // An answer other than Accepted: the dialog does open and receive the code C11, but the stored
  // price stays 50.
  ui.Responder(QVariant());
  v.EditaProdutoDesossa();
  EXPECT_EQ(TCadastroRapidoSubstituto::codigo, QStringLiteral("C11"));
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovendaatual from proddesossa where indice = 1 and "
                                        "idprodutodesossa = 11"))
                       .toDouble(),
                   50);
  ui.Responder(QDialog::Accepted);
  v.EditaProdutoDesossa();
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precovendaatual from proddesossa where indice = 1 and "
                                        "idprodutodesossa = 11"))
                       .toDouble(),
                   33.3);
  // The totals are recalculated after the accepted edit: 366.3 + 1200 = 1566.3 instead of 1750.
  EXPECT_NEAR(campo(v.TBDesSUM, "VENDATOTAL"), 11 * 33.3 + 48 * 25, 1e-6);
  TRegistroFormularios::Remover(QStringLiteral("TfrmCad_Produtos_Fast"));
}

}  // namespace

#include "test_visaodesossa.moc"
