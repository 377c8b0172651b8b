// The item editor's logic on a real database: the product-to-item fill (PIS/COFINS by side,
// units, the supplier link's unit, the empty CST, the price table), the unit buttons, the
// confirmation checks in their order, the fiscal write-back, the cut preview and the fuel
// codes.
#include <gtest/gtest.h>

#include <QTimer>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "purchase/desossa/desossa.h"
#include "purchase/itemnota/editoritemnota.h"
#include "purchase/itemnota/previadesossa.h"
#include "purchase/itemnota/tabelaanp.h"
#include "tests/support/dados/dadossuite.h"

using zun::itemnota::TEditorItemNota;

// Fills a memory table, walks it from top to bottom to check the order, then looks up three codes
// to tie each to its description.
TEST(TabelaANP, CentoESetentaCodigosPorDescricao) {
  zun::data::TMemTable t;
  zun::itemnota::PreencheTabelaANP(t);
  EXPECT_EQ(t.RecordCount(), 170);
  QString anterior;
  for (t.First(); !t.Eof(); t.Next()) {
    const QString d = t.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    // QString::compare goes by character code and not by locale, so "Ó" sorts after "Z". Equal
    // neighbours pass, and the first row passes because anterior is still empty.
    EXPECT_LE(anterior.compare(d), 0) << d.toStdString();
    anterior = d;
  }
  ASSERT_TRUE(t.Locate(QStringLiteral("CODIGO"), qint64(210203001)));
  EXPECT_EQ(t.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("GLP"));
  ASSERT_TRUE(t.Locate(QStringLiteral("CODIGO"), qint64(820101034)));
  EXPECT_EQ(t.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
            QStringLiteral("ÓLEO DIESEL B S10 - COMUM"));
  ASSERT_TRUE(t.Locate(QStringLiteral("CODIGO"), qint64(550101004)));
  EXPECT_EQ(t.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
            QStringLiteral("RESÍDUO DE VÁCUO DE ALTO TEOR DE ENXOGRE"));
}

namespace {

// The tests share a database, so SetUp rebuilds the same units and two products before each one.
// Product 1 has its own value for each tax side and price table, so a value taken from the wrong
// column shows up; product 2 leaves columns out to reach the fallbacks.
class EditorItemNota : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Links, cuts and layouts that a test inserts are removed here before the next one, so the
    // tests don't depend on their order.
    for (const char* t :
         {"produtos", "unidades", "fornprod", "confdesossa", "confdesossaitens", "proddesossa"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (2, 'CX', 12, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (3, 'KG', 1, 0)"));
    // The only unit with store 7. BotoesDeUnidade needs it to differ from the others, which have
    // store 0.
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (4, 'FD', 6, 7)"));
    // Product 1: purchase unit KG, no taxable unit, every price table apart.
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, codunidade, unidadecompra, precovenda, prevendaa, "
        "prevendab, prevendac, prevendad, precocompra, cstpis, pis, cstcofins, cofins, cstpisentrada, "
        "pisentrada, "
        "cstcofinsentrada, cofinsentrada, situacaotributaria, codigoncm, cest, cstipi, icmssubst, estoque) "
        "values "
        "(1, '1001', 'ALCATRA', 1, 3, 10, 11, 12, 13, 14, 5, 1, 1.65, 1, 7.6, 50, 1.1, 50, 5.5, '', "
        "'02013000', "
        "'1234567', 99, 18, 40)"));
    // Product 2: no purchase unit, a taxable unit of its own.
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, codigoeannfe, nome, codunidade, "
        "idunidadetributavel, situacaotributaria) values (2, '2002', '7891000000002', 'COPO', 1, "
        "2, '060')"));
  }

  // Sets the inputs first and runs atualizadadosproduto last, because the fill works from them.
  // Rows the fill should find must therefore be inserted before this call. Supplier 5 is fixed and
  // matches the fornprod row that CadastroParaOItem adds.
  static std::unique_ptr<TEditorItemNota> editor(int produto, QChar lado = QLatin1Char('V'), int tabela = 0) {
    auto e = std::make_unique<TEditorItemNota>(Dados());
    e->codproduto = produto;
    e->VendendoComprando = lado;
    e->vTabelaPrecoInicial = tabela;
    e->codigofornecedor = 5;
    e->atualizadadosproduto();
    return e;
  }
};

TEST_F(EditorItemNota, CadastroParaOItem) {
  {
    // No supplier link exists yet, so the entry unit comes from the product itself. The same
    // product is opened again at the end, once the link is there.
    auto e = editor(1, QLatin1Char('C'));
    const auto& r = e->v.TBProduto;
    // Side 'C' reads the entry columns (50 and 1.1), while side 'V' reads the sale columns (1 and
    // 1.65).
    EXPECT_EQ(r.CSTPIS, 50);
    EXPECT_DOUBLE_EQ(r.PIS_ALIQUOTA, 1.1);
    EXPECT_EQ(r.CSTCOFINS, 50);
    EXPECT_DOUBLE_EQ(r.COFINS_ALIQUOTA, 5.5);
    EXPECT_EQ(e->v.cbCSTPIS, QStringLiteral("50"));
    EXPECT_EQ(r.PIS_BASE, 0);
    EXPECT_EQ(r.UNIDADEENTRADA, 3);       // the purchase unit
    EXPECT_EQ(r.IDUNIDADETRIBUTAVEL, 3);  // none of its own: the purchase unit
    EXPECT_EQ(r.UNIDADEENTRADA_STR, QStringLiteral("KG"));
    EXPECT_EQ(r.UNIDADESAIDA, 1);
    EXPECT_EQ(r.SITTRIBUTARIA, QStringLiteral("000"));  // empty CST
    EXPECT_EQ(r.CODIGONCM, QStringLiteral("02013000"));
    EXPECT_EQ(e->v.cbCSTIPI, QStringLiteral("99"));
    EXPECT_DOUBLE_EQ(e->v.edAliquotaSubst, 18);
    EXPECT_EQ(e->v.edCEST, QStringLiteral("1234567"));
    // Product 1 has no codigoeannfe, so its codigo is shown instead. Product 2 has one, and that
    // wins over its codigo 2002.
    EXPECT_EQ(e->v.edEAN, QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(e->v.edEstoque, 40);
    EXPECT_DOUBLE_EQ(e->v.edCompra, 5);
  }
  {
    auto e = editor(1, QLatin1Char('V'));
    EXPECT_EQ(e->v.TBProduto.CSTPIS, 1);
    EXPECT_DOUBLE_EQ(e->v.TBProduto.COFINS_ALIQUOTA, 7.6);
  }
  {
    auto e = editor(2);
    EXPECT_EQ(e->v.TBProduto.UNIDADEENTRADA, 1);  // no purchase unit: the stock unit
    EXPECT_EQ(e->v.TBProduto.IDUNIDADETRIBUTAVEL, 2);
    // The taxable unit CX has factor 12 and the entry unit UN has factor 1, which gives 12 here.
    EXPECT_DOUBLE_EQ(e->v.TBProduto.FATORNOTA, 12);
    EXPECT_EQ(e->v.TBProduto.SITTRIBUTARIA, QStringLiteral("060"));
    EXPECT_EQ(e->v.edEAN, QStringLiteral("7891000000002"));
  }
  // The supplier's link: its entry unit wins, and the price follows its factor.
  Executa(QStringLiteral("insert into fornprod (cod_forn, cod_prod, unidadeentrada) values (5, 1, 2)"));
  // The link gives CX although the product's purchase unit is KG. The base price stays at 5 and
  // only the unit price is multiplied: 5 × 12 = 60.
  auto e = editor(1, QLatin1Char('C'), 5);
  EXPECT_EQ(e->v.TBProduto.UNIDADEENTRADA, 2);
  EXPECT_DOUBLE_EQ(e->varPrecoBase, 5);
  EXPECT_DOUBLE_EQ(e->v.edUnitario, 60);
  EXPECT_DOUBLE_EQ(e->FatorEntrada(), 12);
}

TEST_F(EditorItemNota, PrecoDaTabelaEscolhida) {
  // The position is the table number: 0 is precovenda, 1 to 4 are prevendaa to prevendad, and 5 is
  // precocompra.
  const double esperado[] = {10, 11, 12, 13, 14, 5};
  for (int t = 0; t <= 5; ++t) {
    SCOPED_TRACE(t);
    EXPECT_DOUBLE_EQ(editor(1, QLatin1Char('V'), t)->varPrecoBase, esperado[t]);
  }
  // A number outside 0 to 5 falls back to the normal sale price column.
  EXPECT_EQ(TEditorItemNota::ColunaPrecoTabela(9), QStringLiteral("PRECOVENDA"));
}

TEST_F(EditorItemNota, BotoesDeUnidade) {
  auto e = editor(1, QLatin1Char('C'), 5);
  e->v.edQuantidade = 2;
  // The fill had put the purchase unit KG here. Clearing it sets up the case in which the taxable
  // unit follows the entry unit.
  e->v.TBProduto.IDUNIDADETRIBUTAVEL = 0;
  e->EscolheUnidadeEntrada(2);
  EXPECT_EQ(e->v.TBProduto.IDUNIDADETRIBUTAVEL, 2);  // a taxable unit 0 follows
  // Purchase price 5 × factor 12 = 60, and with quantity 2 the total is 120.
  EXPECT_DOUBLE_EQ(e->v.edUnitario, 60);
  EXPECT_DOUBLE_EQ(e->v.edTotal, 120);
  EXPECT_DOUBLE_EQ(e->v.edBaseICMSValor, 120);  // the bases follow the price
  // A taxable unit keeps the commercial price of the entry unit.
  e->EscolheUnidadeTributavel(1);
  EXPECT_DOUBLE_EQ(e->v.edUnitario, 60);
  EXPECT_EQ(e->v.TBProduto.UNIDADETRIBUTAVEL_STR, QStringLiteral("UN"));
  // A unit of another store is no unit here.
  e->EscolheUnidadeEntrada(4);
  EXPECT_TRUE(e->v.TBProduto.UNIDADEENTRADA_STR.isEmpty());
  // The unit is not found, so the factor is the neutral 1 and not the 6 stored in its row.
  EXPECT_DOUBLE_EQ(e->FatorEntrada(), 1);
}

// Several rows break more than one rule, and the expected message shows which check comes first:
// fuel state, NCM, unit, quantity. In the first row both the state and the seven-digit NCM are
// wrong, and the state is reported.
TEST_F(EditorItemNota, ConferenciasEmOrdem) {
  struct Caso {
    int especifico;
    const char* uf;
    const char* ncm;
    int unidade;
    double quantidade;
    const char* mensagem;
    int pagina;
  };
  const Caso casos[] = {
      {4, "", "1234567", 1, 1, "O estado de consumo do Combustível está faltando.", 1},
      {4, "", "12345678", 1, 1, "O estado de consumo do Combustível está faltando.", 1},
      {4, "SP", "1234567", 1, 1, "O código NCM é inválido.", -1},
      {0, "", "123456789", 1, 1, "O código NCM é inválido.", -1},
      {0, "", " 12345678 ", 0, 1, "É necessário escolher uma unidade.", -1},
      {0, "", "12345678", 1, 0, "A quantidade é inválida.", -1},
      {0, "", "12345678", 1, -2, "A quantidade é inválida.", -1},
      {0, "", " 12345678 ", 1, 1, nullptr, -1},
  };
  // One editor serves all the cases, so each round must set every field that the table varies;
  // otherwise a value from the previous row would leak into the next.
  auto e = editor(2);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ncm);
    e->v.TBProduto.PRODESPECIFICO = c.especifico;
    e->v.TBProduto.UFCONS = QString::fromLatin1(c.uf);
    e->v.TBProduto.CODIGONCM = QString::fromLatin1(c.ncm);
    e->v.TBProduto.UNIDADEENTRADA = c.unidade;
    // The unit was written straight into the record, so the record is recalculated before the
    // check. The quantity is set afterwards, so Confere sees exactly the number of the case.
    e->RecalculaRegistro();
    e->v.edQuantidade = c.quantidade;
    const auto r = e->Confere();
    if (!c.mensagem) {
      // An empty result means that no check objected. Only the last row gets here.
      EXPECT_FALSE(r);
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem));
    // Page 1 is where the missing fuel state is filled in; -1 is expected for the messages that
    // name no page.
    EXPECT_EQ(r->pagina, c.pagina);
    // Unit and quantity messages ask for the standard message box, the fuel and NCM ones do not.
    EXPECT_EQ(r->caixaPadrao, c.unidade == 0 || c.quantidade <= 0);
  }
  // This relies on the last row being the accepted one: its NCM was given with blanks around it
  // and comes out without them.
  EXPECT_EQ(e->Resultado().TBProduto.CODIGONCM, QStringLiteral("12345678"));
}

TEST_F(EditorItemNota, GravaDadosFiscaisERenomeiaNoCadastro) {
  auto e = editor(1);
  e->v.cbCSTIPI = QStringLiteral("50");
  e->v.edBaseIPI_Percentual = 80;
  e->v.edCEST = QStringLiteral("0300100");
  e->v.TBProduto.CODIGONCM = QStringLiteral(" 02023000 ");
  e->v.cbModBaseCST = 4;
  e->v.TBProduto.IDUNIDADETRIBUTAVEL = 2;
  e->v.TBProduto.PRODESPECIFICO = 4;
  e->v.TBProduto.ANP = 210203001;
  e->v.edEAN = QStringLiteral("789");
  e->v.edEANTrib = QStringLiteral("SEM GTIN");
  e->v.TBProduto.descANP = QStringLiteral("GLP");
  e->v.TBProduto.UFCONS = QStringLiteral("SP");
  e->v.edMVA = 35;
  e->v.chkICMSSubstituicao = true;
  e->v.TBProduto.SITTRIBUTARIA = QStringLiteral("010");
  e->v.edAliquotaSubst = 17;
  e->v.cbCSOSN = 0;  // "Vazio"
  e->v.edNome = QStringLiteral("ALCATRA MIOLO");
  e->v.chkMudaNomeCadastro = true;
  // The short name is changed but its own box is not ticked, unlike the full name above, so only
  // the full name may reach the product.
  e->v.edNomeResumido = QStringLiteral("ALC");
  // The query below is opened after this call, so it reads what was stored and not the editor's
  // values.
  zun::itemnota::GravaDadosNoCadastro(Dados(), 1, e->v);
  TLXQuery q(nullptr, Dados().ZConnection1);
  q.SetSQL(QStringLiteral("select * from produtos where codproduto = 1"));
  q.Open();
  auto f = [&q](const char* n) { return q.FieldByName(QLatin1String(n)).Value(); };
  EXPECT_EQ(f("CSTIPI").toInt(), 50);
  EXPECT_DOUBLE_EQ(f("IPIPERCENTUAL").toDouble(), 80);
  EXPECT_EQ(f("CEST").toString(), QStringLiteral("0300100"));
  EXPECT_EQ(f("CODIGONCM").toString(), QStringLiteral("02023000"));
  EXPECT_EQ(f("MODELOBASECALCST").toInt(), 4);
  EXPECT_EQ(f("IDUNIDADETRIBUTAVEL").toInt(), 2);
  EXPECT_EQ(f("PRODESPECIFICO").toInt(), 4);
  EXPECT_EQ(f("ANP").toLongLong(), 210203001);
  EXPECT_EQ(f("CODIGOEANNFE").toString(), QStringLiteral("789"));
  EXPECT_EQ(f("CODIGOEANTRIB").toString(), QStringLiteral("SEM GTIN"));
  EXPECT_EQ(f("DESCANP").toString(), QStringLiteral("GLP"));
  EXPECT_EQ(f("UFCONS").toString(), QStringLiteral("SP"));
  EXPECT_DOUBLE_EQ(f("MVA").toDouble(), 35);
  EXPECT_EQ(f("TEMSUBSTITUICAOTRIBUTARIA").toInt(), 1);
  EXPECT_EQ(f("SITUACAOTRIBUTARIA").toString(), QStringLiteral("010"));
  EXPECT_DOUBLE_EQ(f("ICMSSUBST").toDouble(), 17);
  EXPECT_EQ(f("CSOSN_I").toInt(), 0);
  // toInt() also returns 0 for a null, so the line above can't tell a stored 0 from an empty
  // column; this one does.
  EXPECT_FALSE(f("CSOSN_I").isNull());
  EXPECT_EQ(f("MODIFICADO").toInt(), 1);
  EXPECT_EQ(f("NOME").toString(), QStringLiteral("ALCATRA MIOLO"));
  EXPECT_TRUE(f("NOMEPEQ").isNull());                // its box was not ticked
  EXPECT_DOUBLE_EQ(f("PRECOVENDA").toDouble(), 10);  // the others stay
}

// A product with a three-cut layout: the preview is built at once, rebuilt once after a burst
// of price changes, and a typed new sale price shows the profit of the model.
TEST_F(EditorItemNota, PreviaDeDesossa) {
  Executa(QStringLiteral("insert into confdesossa (id, nome, id_produto, grupo) values (1, 'BOI', 1, 1)"));
  struct Corte {
    int id, produto;
    const char* nome;
    double percentual, quebra;
  };
  // The percentages add up to 100. The cut with product -1 stands for one linked to no product.
  const Corte cortes[] = {
      {1, 11, "PICANHA", 12, 1}, {2, 12, "OSSO", 30, 0}, {3, 13, "ACEM", 50, 2}, {4, -1, "X", 8, 0}};
  for (const Corte& c : cortes) {
    Executa(
        QStringLiteral("insert into confdesossaitens (id, id_desossa, nomesugerido, id_produto, percentual, "
                       "quebracusto) values (%1, 1, '%2', %3, %4, %5)")
            .arg(c.id)
            .arg(QLatin1String(c.nome))
            .arg(c.produto)
            .arg(c.percentual)
            .arg(c.quebra));
    if (c.produto > 0)
      Executa(QStringLiteral(
                  "insert into produtos (codproduto, codigo, nome, precovenda) values (%1, '%1', '%2', 30)")
                  .arg(c.produto)
                  .arg(QLatin1String(c.nome)));
  }
  // The layout and cuts must already be stored, because the fill inside editor() builds the
  // preview for the first time.
  auto e = editor(1, QLatin1Char('C'), 5);
  zun::itemnota::TPreviaDesossa& p = *e->Desossa();
  EXPECT_EQ(p.Reconstrucoes(), 1);
  ASSERT_EQ(p.Linhas().size(), 3);  // the unlinked cut has no product
  // Stops a timer the fill may have started, so that the isActive() check below can only be met by
  // the price changes.
  e->TimerDesossa->stop();

  // Three changes in a row must only restart the wait; the count stays at 1 until the timer's
  // handler runs.
  for (double u : {18.0, 19.0, 20.0}) {
    e->v.edQuantidade = 100;
    e->v.edUnitario = u;
    e->calculavalores(zun::itemnota::CampoEditado::Unitario);
  }
  EXPECT_EQ(p.Reconstrucoes(), 1);
  EXPECT_TRUE(e->TimerDesossa->isActive());
  EXPECT_TRUE(e->TimerDesossa->isSingleShot());
  EXPECT_EQ(e->TimerDesossa->interval(), 600);
  e->TimerDesossa->stop();
  // The handler is called directly instead of waiting 600 ms. The rebuild uses the last price, 20.
  e->TimerDesossaTimer();
  EXPECT_EQ(p.Reconstrucoes(), 2);

  const QVector<zun::itemnota::TLinhaDesossa> linhas = p.Linhas();
  EXPECT_EQ(linhas[0].ITEM, QStringLiteral("PICANHA"));
  // 12% less 1 of loss on 100 gives 11. The cost is 12% of the unit price 20, which is 2.4.
  EXPECT_DOUBLE_EQ(linhas[0].QUANTIDADE, 11);
  EXPECT_DOUBLE_EQ(linhas[0].CUSTO, 2.4);
  EXPECT_DOUBLE_EQ(linhas[0].PRECOVENDAATUAL, 30);
  EXPECT_EQ(linhas[0].LUCRO, 0);

  zun::data::TMemTable& t = *p.TBDesossa;
  t.First();
  t.Edit();
  t.FieldByName(QStringLiteral("PRECOVENDANOVO")).SetAsFloat(5);
  // Posting the row makes the preview work out the profit, so LUCRO is read only after this.
  t.Post();
  // The model gets the same quantity, price, percentage, loss and new sale price as the row, so
  // the preview must agree with it: 5 − 2.4 = 2.6.
  TDesossa d;
  d.Quantidade = 100;
  d.SetValorUnitario(Currency(20.0));
  d.TotalItem(12, 1, 5);
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("LUCRO")).AsFloat(), d.LucroItemReal.toDouble());
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("LUCRO")).AsFloat(), 2.6);
  // The percentage is taken on the unit price 20 and not on the cost 2.4: 2.6 / 20 = 13%.
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("LUCROPERCENTUAL")).AsFloat(), 13);

  // Without a layout the preview is empty.
  EXPECT_TRUE(editor(2)->Desossa()->Linhas().isEmpty());
}

}  // namespace
