// The data module's services on a new database: pricing formulas, fiscal reference data,
// shared datasets with their rules, product codes and digests.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <cmath>

#include "core/codigoproduto.h"
#include "core/ligacaorelatorio.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "firebirddb.h"
#include "platform/data/dbdataset.h"
#include "platform/registroestacao.h"
#include "qtapp.h"
#include "standincerts.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"

using zun::platform::TRegistroEstacao;

namespace {

// Settings key under which the product code generator and the rate service keep their workstation
// values. Tests write it through TRegistroEstacao, which the suite set-up points at an ini file in
// the temporary folder.
const QString kConfig = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config");

// One data module, one database and one scripted UI serve the whole suite, so what a test leaves
// behind is seen by those after it. That is why the tests use separate key ranges (8001, 8101,
// 8201, 8301), delete their products and put back module fields such as varcodigolojaatual. A
// leftover product code matters most: one that is not a number stops the code generator in a later
// test.
class ServicosTest : public ::testing::Test {
 protected:
  // The order matters: the Qt application first, then the folder, the settings file and the UI
  // script, and the module last, because it is built on that folder and may already need the
  // others while it is constructed.
  static void SetUpTestSuite() {
    zuntest::qtApp();
    pasta() = zuntest::makeTempDir(QStringLiteral("rqservicos"));
    TRegistroEstacao::DefinirArquivo(pasta() + QStringLiteral("/registro.ini"));
    ui() = new zuntest::TRoteiroUI;
    dm() = new TRQDados(nullptr, pasta());
    // The current store's configuration row.
    sql(QStringLiteral("update or insert into confsistema (codloja, nomefantasia) values (%1, 'Loja') "
                       "matching (codloja)")
            .arg(dm()->varcodigolojaatual));
    // The row was written by a separate command, so the dataset is reopened to show it. Later
    // tests take CODLOJA and NOMEFANTASIA from this open dataset.
    dm()->TBConfig->Close();
    dm()->TBConfig->Open();
  }
  // Tears down in reverse: the module goes while the UI script and its folder still exist, and the
  // settings file is switched away before the folder that holds it is removed.
  static void TearDownTestSuite() {
    delete dm();
    delete ui();
    ui() = nullptr;
    TRegistroEstacao::DefinirArquivo(QString());
    QDir(pasta()).removeRecursively();
  }
  // Drops answers and messages left by the previous test, so checks such as Mensagens()[0] or a
  // message count of 1 speak of the current test alone.
  void SetUp() override { ui()->Limpar(); }
  // The shared objects live in function-local statics returned by reference. The static set-up can
  // assign through them and every test sees the same object, with no definitions needed outside
  // the class.
  static QString& pasta() {
    static QString p;
    return p;
  }
  static TRQDados*& dm() {
    static TRQDados* d = nullptr;
    return d;
  }
  static zuntest::TRoteiroUI*& ui() {
    static zuntest::TRoteiroUI* r = nullptr;
    return r;
  }
  // Runs one statement on the module's own connection, so the rows prepared here are the ones its
  // methods work with. A statement that fails raises and ends the test.
  static void sql(const QString& s) {
    TLXCommand c(dm(), dm()->ZConnection1);
    c.SetCommandText(s);
    c.Execute();
  }
  // Gives the first column of the first row, or an invalid QVariant when there is no row. toInt()
  // then reads 0 and toString() an empty text, so a check against 0 or empty cannot tell a missing
  // row from a stored zero. The value is taken before Close, while the row is still there.
  static QVariant valor(const QString& s) {
    TLXQuery q(dm(), dm()->ZConnection1);
    q.SetSQL(s);
    q.Open();
    const QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    q.Close();
    return v;
  }
};

}  // namespace

TEST_F(ServicosTest, FormulasEvaluateOverNamedNumbers) {
  TRQDados& d = *dm();
  const QString custo = d.formulaprecocusto();
  // With the default cost formula the result is 100 - 18 + 10 + 5 = 97.
  EXPECT_DOUBLE_EQ(d.calcula_preco_custo(custo, 5, 100, 18, 10), 97);
  const QString comer = d.formulacustocomercializacao();
  // A zero commercialisation cost stays 0.
  EXPECT_DOUBLE_EQ(d.calcula_custo_comercializacao(comer, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  // The eight percentages are added and turned into a fraction: 1.65 + 7.6 + 0 + 0 + 5 + 3 + 30 +
  // 18 = 65.25, which gives 0.6525.
  EXPECT_DOUBLE_EQ(d.calcula_custo_comercializacao(comer, 1.65, 7.6, 0, 0, 5, 3, 30, 18), 0.6525);
  // The suggested price is the cost of 97 raised by the fraction 0.5: 97 x 1.5 = 145.5. The
  // purchase price of 100 does not enter the result.
  EXPECT_DOUBLE_EQ(d.calcula_preco_venda(d.formulaprecosugerido(), 100, 97, 10, 18, 0.5), 145.5);
  // The margin: a zero sale price gives -1; names in any case.
  EXPECT_DOUBLE_EQ(d.calcula_margem_bruta(d.formulamargembruta(), 80, 18, 0, 10), -1);
  // (80 - 100) x 100 / 100 x -1 = 20. The mixed-case names must find the same bound values as the
  // lower-case ones of the default formula.
  EXPECT_DOUBLE_EQ(
      d.calcula_margem_bruta(QStringLiteral("(((Preco_Compra - Preco_Venda) * 100 / Preco_Venda) * -1)"), 80,
                             0, 100, 0),
      20);
  // The arguments are positional while the formula picks them by name: 1000 for the products, less
  // the 30 discount, plus 50 and 100 for tax and freight, gives 1120. Swapping two arguments in
  // the binding would change the sum.
  EXPECT_DOUBLE_EQ(
      d.calcula_total_nota(QStringLiteral("Total_Produtos - Desconto_Nota + Valor_IPI + Valor_Frete"), 0, 0,
                           0, 0, 1000, 50, 0, 0, 0, 100, 30, 0, 0),
      1120);
  // 500 - 200 = 300. The second argument is also 300 but has no name in this formula; binding it
  // as the exempt total would give 200.
  EXPECT_DOUBLE_EQ(
      d.calcula_base_calculo_icms(QStringLiteral("total_dos_produtos - total_de_produtos_com_isencao"), 500,
                                  300, 200, 0),
      300);
  // A value that is not a number gives -1.
  EXPECT_DOUBLE_EQ(d.calcula_preco_custo(QStringLiteral("sqrt(-1)"), 0, 0, 0, 0), -1);
  // The bound values cannot be assigned: "x = 5" is an error, not 5.
  for (const char* ruim :
       {"", "preco_compra +", "preco_compra * desconhecida", "preco_compra = 5", "preco_compra := 5"})
    EXPECT_THROW(d.calcula_preco_custo(QLatin1String(ruim), 0, 100, 0, 0), EOvException) << ruim;
  // Each calculation binds its own set of names, so the ban on assignment is checked on a second
  // one. If "=" assigned, the total would quietly become 5 instead of raising.
  EXPECT_THROW(
      d.calcula_total_nota(QStringLiteral("Total_Produtos = 5"), 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0),
      EOvException);
  // Comparisons still give 0 or 1.
  EXPECT_DOUBLE_EQ(d.calcula_preco_custo(QStringLiteral("preco_compra >= 100"), 0, 100, 0, 0), 1);
  EXPECT_DOUBLE_EQ(d.calcula_preco_custo(QStringLiteral("preco_compra < 100"), 0, 100, 0, 0), 0);
}

// A numeric code counts hundredths of a percent whatever its length: "1800" is 18, "700" is 7,
// "18" is 0.18 and "07" is 0.07. A code that is neither a plain number nor one of the exempt codes
// must raise, since returning 0 would pass it off as exempt.
TEST_F(ServicosTest, TaxRateCodes) {
  struct Caso {
    const char* codigo;
    double esperado;
  } casos[] = {{"FF", 0},    {"I", 0},     {"NN", 0},  {"1800", 18},
               {"1200", 12}, {"07", 0.07}, {"700", 7}, {"18", 0.18}};
  for (const Caso& c : casos)
    EXPECT_DOUBLE_EQ(dm()->retornavaloraliquota(QLatin1String(c.codigo)), c.esperado) << c.codigo;
  // Only the exact exempt codes are 0 %: a part of "FFIINN" is not a code.
  for (const char* ruim : {"T18", "FFI", "IN", "", "18,5"})
    EXPECT_THROW(dm()->retornavaloraliquota(QLatin1String(ruim)), EConvertError) << ruim;
}

TEST_F(ServicosTest, StoredFormulasGetTheirDefaultWhenBlank) {
  TRQDados& d = *dm();
  const int loja = d.varcodigolojaatual;
  // Two spaces rather than null: a formula made of blanks must count as missing too.
  sql(QStringLiteral("update confsistema set formprecocusto = '  ' where codloja=%1").arg(loja));
  const QString f = d.formulaprecocusto();
  EXPECT_TRUE(f.startsWith(QStringLiteral("preco_compra - (preco_compra * icms_entrada / 100)")));
  // The getter has a side effect: it writes the default it returned back to the store's row, so
  // the row and the returned text must be equal.
  EXPECT_EQ(
      valor(QStringLiteral("select formprecocusto from confsistema where codloja=%1").arg(loja)).toString(),
      f);
  // A store without a row gets the default and nothing is written.
  d.varcodigolojaatual = 9999;
  EXPECT_EQ(d.formulamargembruta(),
            QStringLiteral("(((preco_compra - preco_venda) * 100 / preco_venda) * -1)"));
  EXPECT_EQ(valor(QStringLiteral("select count(*) from confsistema where codloja=9999")).toInt(), 0);
  // The module is shared, so the real store has to come back before the next test; otherwise later
  // lookups would run for store 9999, which has no row.
  d.varcodigolojaatual = loja;
}

TEST_F(ServicosTest, SuggestedPriceByDivisionOrByMargin) {
  TRQDados& d = *dm();
  const int loja = d.varcodigolojaatual;
  // Sets every percentage the calculation reads from the store and clears the stored cost formula,
  // so the cost comes from the default one and not from what an earlier test saved.
  sql(QStringLiteral("update confsistema set pis=1, cofins=2, imp_renda=3, contr_social=4, despe_operar=5, "
                     "calcmarg_real_estimado='r', formprecocusto=null where codloja=%1")
          .arg(loja));
  // s = 1+2+3+4+5 + 10 + 20 + 18 = 63; d = 0,37; cost 97.
  EXPECT_NEAR(d.calcula_preco_sugerido(10, 20, QStringLiteral("1800"), 100, 18, 10), 97 / 0.37, 1e-9);
  // With 'e' the price is no longer a division: 120 is 100 plus 20 percent. It starts from 100 and
  // not from the cost of 97, which would give 116.4.
  sql(QStringLiteral("update confsistema set calcmarg_real_estimado='e' where codloja=%1").arg(loja));
  EXPECT_DOUBLE_EQ(d.calcula_preco_sugerido(10, 20, QStringLiteral("1800"), 100, 18, 10), 120);
}

// Covers the fee and the key lookup of payment forms. Both answer 0 when nothing matches, so
// callers cannot tell an unknown form from one without a fee by the result alone.
TEST_F(ServicosTest, PaymentFormLookups) {
  TRQDados& d = *dm();
  const int loja = d.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  sql(QStringLiteral("insert into formaspagam (codfmpag, forma, codloja, fin_valorperterceiro, "
                     "fin_tipolancamentodatacartao) values (901, 'Cartão Visa', %1, 3.5, 1)")
          .arg(loja));
  // This form stores a rate of 2 on purpose: the 0 expected below then shows that the rate is
  // withheld for it, and not that it was simply absent.
  sql(QStringLiteral("insert into formaspagam (codfmpag, forma, codloja, fin_valorperterceiro, "
                     "fin_tipolancamentodatacartao) values (902, 'Boleto X', %1, 2, 0)")
          .arg(loja));
  EXPECT_DOUBLE_EQ(d.percentualtaxa(901), 3.5);
  EXPECT_DOUBLE_EQ(d.percentualtaxa(902), 0);  // not a card form
  EXPECT_DOUBLE_EQ(d.percentualtaxa(12345), 0);
  // The name is matched without regard to case: the stored text is 'Boleto X'.
  EXPECT_EQ(d.retorna_codigo_forma_pagamento(QStringLiteral("boleto x")), 902);
  EXPECT_EQ(d.retorna_codigo_forma_pagamento(QStringLiteral("nenhuma")), 0);
  // IBOQuery1 is a query shared across the module, and the GERAL report link reads from it as
  // well, so a lookup must not leave it open with its own rows.
  EXPECT_FALSE(d.IBOQuery1->Active());
}

TEST_F(ServicosTest, OperationCodesLoadTwiceWithoutDuplicates) {
  TRQDados& d = *dm();
  // A code outside the standard list, entered by a user. The load must neither remove nor rewrite
  // it.
  sql(QStringLiteral("insert into cefop (codcefop, descricao) values (1999, 'Código do usuário')"));
  // A code of the standard list with a changed title. The load is expected to bring the standard
  // title back, which shows that it updates existing rows as well as inserting missing ones.
  sql(
      QStringLiteral("update or insert into cefop (codcefop, descricao) values (1102, 'Título mudado') "
                     "matching (codcefop)"));
  // The second run meets the rows of the first. A plain insert would fail or double them here; the
  // counts below must be those of a single load.
  d.LancaCFOP();
  d.LancaCFOP();
  EXPECT_EQ(valor(QStringLiteral("select count(*) from cefop where codcefop <> 1999")).toInt(), 163);
  EXPECT_EQ(valor(QStringLiteral("select descricao from cefop where codcefop=1999")).toString(),
            QStringLiteral("Código do usuário"));
  EXPECT_EQ(valor(QStringLiteral("select descricao from cefop where codcefop=1102")).toString(),
            QStringLiteral("Compra para comercialização"));
  // The three flags are joined into one text: 103 reads saida 1, mesmoestado 0, tipo 3. In SQL a
  // null part makes the whole text null, so the check also shows that none of the three is
  // missing.
  EXPECT_EQ(
      valor(QStringLiteral("select saida || mesmoestado || tipo from cefop where codcefop=6905")).toString(),
      QStringLiteral("103"));
  // The opposite case: 010 reads saida 0, mesmoestado 1, tipo 0.
  EXPECT_EQ(
      valor(QStringLiteral("select saida || mesmoestado || tipo from cefop where codcefop=1102")).toString(),
      QStringLiteral("010"));
  // coalesce lets a null and an empty text pass alike: what counts is that this code carries no
  // long description.
  EXPECT_EQ(
      valor(QStringLiteral("select coalesce(descricoes, '') from cefop where codcefop=2912")).toString(),
      QString());
  EXPECT_EQ(valor(QStringLiteral("select descricao from cefop where codcefop=5110")).toString(),
            QStringLiteral(
                "Venda de mercadoria, adquirida ou recebida de terceiros, destinada à Zona Franca de Manaus "
                "ou Áreas de Livre Comércio"));
  EXPECT_EQ(valor(QStringLiteral("select count(*) from cefop where tipo=3")).toInt(), 61);
  EXPECT_EQ(d.PegaCFOPPadrao(), QStringLiteral("5102"));
}

// Plants a state with a wrong name and a wrong IBGE code but with a rate of 12 in alrj.
// insereestados must correct the first two and leave the rate, since rates may come from the
// operator or from the remote table.
TEST_F(ServicosTest, UnitsKeepTheirRates) {
  TRQDados& d = *dm();
  sql(QStringLiteral(
      "update or insert into estados (estado, extenso, codigoibge, alrj) values ('SP', 'OUTRO', 1, 12) "
      "matching (estado)"));
  d.insereestados();
  // 26 states and the Federal District. The row planted above must be updated in place, or the
  // count would be 28.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from estados")).toInt(), 27);
  // The rate reads 12.00 because the database turns a numeric column into text with all its
  // decimals.
  EXPECT_EQ(valor(QStringLiteral(
                      "select extenso || '/' || codigoibge || '/' || alrj from estados where estado='SP'"))
                .toString(),
            QStringLiteral("SÃO PAULO/35/12.00"));
}

TEST_F(ServicosTest, CityScriptFromTheProgramFolderAndLookups) {
  TRQDados& d = *dm();
  // Makes sure the list is absent, so the first call meets a missing file and must raise instead
  // of reporting an empty load.
  QFile::remove(pasta() + QStringLiteral("/municipios.sql"));
  EXPECT_THROW(d.CarregaCidades(), EOvException);
  // The script holds a comment line and a semicolon inside a quoted name. Splitting the text at
  // every semicolon would cut the first insert in two and the load would fail.
  zuntest::writeFile(pasta() + QStringLiteral("/municipios.sql"),
                     "-- municípios\n"
                     "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (9001, 'São "
                     "José; SC', 'SC', 4216602);\n"
                     "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (9002, "
                     "'Fortaleza', 'CE', 2304400);\n");
  d.CarregaCidades();
  // Turns the IBGE code into the city's own key, cod_cidade; 0 stands for not found.
  EXPECT_EQ(d.Retorna_Cidade_IBGE(2304400), 9002);
  EXPECT_EQ(d.Retorna_Cidade_IBGE(1), 0);
  EXPECT_EQ(d.RetornaCidadeEstado(QStringLiteral("fortaleza"), QStringLiteral("ce")), 9002);
  // Matching ignores case for accented letters too, in both the city and the state.
  EXPECT_EQ(d.RetornaCidadeEstado(QStringLiteral("são josé; sc"), QStringLiteral("Sc")), 9001);
  // The city exists, but in CE: name and state must match together.
  EXPECT_EQ(d.RetornaCidadeEstado(QStringLiteral("Fortaleza"), QStringLiteral("SP")), 0);
  // The tilde of Ñ stays while the accents of ç, ã, ú and ü go, so the result is not pure ASCII.
  EXPECT_EQ(d.RemoveAcento(QStringLiteral("Ação Ñandú ü")), QStringLiteral("Acao Ñandu u"));
  // A list that fails halfway loads no city and names the statement that failed.
  zuntest::writeFile(pasta() + QStringLiteral("/municipios.sql"),
                     "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (9003, 'Natal', "
                     "'RN', 2408102);\n"
                     "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (9004, 'Recife', "
                     "'PE', 2611606);\n"
                     "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (9003, 'Natal', "
                     "'RN', 2408102);\n");
  // The third insert repeats key 9003, and the message must name it as "comando 3", counting
  // statements from 1. The two inserts before it had succeeded, so the count below shows that they
  // were undone.
  try {
    d.CarregaCidades();
    ADD_FAILURE() << "a failing list was reported as loaded";
  } catch (const EOvException& e) {
    EXPECT_TRUE(TAplicacao::MensagemDe(e).contains(QStringLiteral("comando 3"))) << e.what();
  }
  // Undoing the rows is not enough: the transaction has to be closed as well, because the
  // following tests use this same connection.
  EXPECT_FALSE(d.ZConnection1->InTransaction());
  EXPECT_EQ(valor(QStringLiteral("select count(*) from cidades where cod_cidade in (9003, 9004)")).toInt(),
            0);
}

// Follows one account through its life: defaults on Append, two refused posts, then a good one.
// The same record is corrected step by step, so the order of the steps cannot be changed.
TEST_F(ServicosTest, AccountDefaultsAndChecks) {
  TRQDados& d = *dm();
  TLXQuery& c = *d.TBContas;
  c.Open();
  c.Append();
  EXPECT_EQ(c.FieldByName(QStringLiteral("BOL_ESPECIE")).AsString(), QStringLiteral("DM"));
  EXPECT_EQ(c.FieldByName(QStringLiteral("BOL_CARTEIRA")).AsInteger(), 9);
  EXPECT_EQ(c.FieldByName(QStringLiteral("CODLOJA")).AsInteger(), d.varcodigolojaatual);
  // Blanks count as an empty account number.
  c.FieldByName(QStringLiteral("CONTA")).SetAsString(QStringLiteral("   "));
  // One answer for each of the two posts that will be refused, since each shows a message box.
  ui()->Responder(mrOk).Responder(mrOk);
  // The check has already told the operator what is wrong, so it stops the post with the silent
  // exception, which avoids a second message.
  EXPECT_THROW(c.Post(), EAbortSilencioso);
  EXPECT_EQ(ui()->Mensagens(), QStringList{QStringLiteral("O número da conta é inválido.")});
  EXPECT_EQ(ui()->Vistos()[0].tipo, mtError);
  // A refused post leaves the record in insert state with its values, so the operator can correct
  // it and post again, as the next lines do.
  EXPECT_EQ(c.State(), zun::data::TDataSetState::dsInsert);
  c.FieldByName(QStringLiteral("CONTA")).SetAsString(QStringLiteral("12345-6"));
  // The account number is valid now, so the check moves on to the next field and complains about
  // the missing RESP.
  EXPECT_THROW(c.Post(), EAbortSilencioso);
  EXPECT_EQ(ui()->Mensagens().last(), QStringLiteral("O nome do responsável pela conta é inválido."));
  c.FieldByName(QStringLiteral("RESP")).SetAsInteger(1);
  c.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Caixa"));
  c.FieldByName(QStringLiteral("SALDOINICIAL")).SetAsFloat(1500);
  c.Post();
  const int chave = c.FieldByName(QStringLiteral("CODCC")).AsInteger();
  EXPECT_GT(chave, 0);
  // DESCRICAOTOTAL is put together from the description and the balance, in Brazilian format: 1500
  // becomes R$ 1.500,00.
  EXPECT_EQ(c.FieldByName(QStringLiteral("DESCRICAOTOTAL")).AsString(),
            QStringLiteral("Caixa Saldo:R$ 1.500,00"));
  c.Close();
  // Reads the row through a separate query, to show that it reached the table and not just the
  // dataset.
  EXPECT_EQ(valor(QStringLiteral("select conta from contacorren where codcc=%1").arg(chave)).toString(),
            QStringLiteral("12345-6"));
}

TEST_F(ServicosTest, PromotionPricesKitsAndPriceLists) {
  TRQDados& d = *dm();
  const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // Three prices that cannot be confused: 10 is the normal one, 7 the promotional one and 9 the
  // one of another price list. The promotion covers today from midnight to 18:00:00.
  sql(QStringLiteral(
          "insert into produtos (codproduto, codigo, nome, precovenda, precoprom, prevendab, prominicdata, "
          "prominichora, promfimdata, promfimhora, kit, estoque) values (8001, 'A1', 'Promo', 10, 7, 9, "
          "'%1', '00:00:00', '%1', '18:00:00', 0, 4)")
          .arg(hoje));
  // Fixes the module's clock at a time of the current day, so the edges of the promotion can be
  // tested to the second. A TDateTime is a day number plus a fraction of a day, hence the sum.
  auto em = [&](int h, int m, int s) {
    d.Relogio = [=] {
      return TDateTime(TDateTime::Today().value() + TDateTime::EncodeTime(h, m, s).value());
    };
  };
  TLXQuery& p = *d.TBProdutos;
  p.SetSQL(p.SQL());
  // Closes and reopens the dataset so its rows are read again under the clock and price list now
  // set. The cursor stays on the product, which lets the caller check other fields of the same
  // row.
  auto precoDe = [&](TLXQuery& q, const char* codigo) {
    q.Close();
    q.Open();
    EXPECT_TRUE(q.Locate(QStringLiteral("CODIGO"), QLatin1String(codigo)));
    return q.FieldByName(QStringLiteral("PRECOVENDA")).AsFloat();
  };
  // The product view reads the first row only: look at this product through the full list.
  TLXQuery& o = *d.TBProdOrigem;
  // The end time belongs to the promotion: at 18:00:00 the price is still 7, and one second later
  // it is 10.
  em(18, 0, 0);
  EXPECT_DOUBLE_EQ(precoDe(o, "A1"), 7);
  EXPECT_EQ(o.FieldByName(QStringLiteral("PROMOCAO")).AsInteger(), 1);
  EXPECT_DOUBLE_EQ(o.FieldByName(QStringLiteral("ESTOQUE")).AsFloat(), 4);
  em(18, 0, 1);
  EXPECT_DOUBLE_EQ(precoDe(o, "A1"), 10);
  EXPECT_EQ(o.FieldByName(QStringLiteral("PROMOCAO")).AsInteger(), 0);
  // With another price list selected, its own price of 9 counts even at noon, inside the
  // promotion, and the row is not marked as promotional.
  d.campotabeladepreco = QStringLiteral("prevendab");
  em(12, 0, 0);
  EXPECT_DOUBLE_EQ(precoDe(o, "A1"), 9);
  EXPECT_EQ(o.FieldByName(QStringLiteral("PROMOCAO")).AsInteger(), 0);
  d.campotabeladepreco = QStringLiteral("precovenda");
  o.Close();

  // A kit to be decomposed shows the sum of its items, even during a promotion.
  sql(QStringLiteral(
          "insert into produtos (codproduto, codigo, nome, precovenda, precoprom, prominicdata, "
          "prominichora, promfimdata, promfimhora, kit, decomporkit) values (8000, '0000KIT', 'Kit', 50, 1, "
          "'%1', '00:00:00', '%1', '23:00:00', 1, 1)")
          .arg(hoje));
  // Three units of product 8001, with 2 added and 1 taken off. The clock still stands at noon,
  // when that item is on promotion, yet the kit uses its normal price of 10 and not 7.
  sql(QStringLiteral(
      "insert into prodkit (id, cprodmestre, codproduto, quantidade, acrescimo, desconto) values "
      "(1, 8000, 8001, 3, 2, 1)"));
  p.Close();
  p.Open();
  // The kit's code begins with zeros so that it sorts ahead of the others and is the one row this
  // view reads. If another product came first, the price checks below would mean nothing.
  ASSERT_EQ(p.FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("0000KIT"));
  EXPECT_DOUBLE_EQ(p.FieldByName(QStringLiteral("PRECOVENDA")).AsFloat(), 31);  // 10 x 3 + 2 - 1
  sql(QStringLiteral("delete from prodkit where cprodmestre=8000"));
  p.Close();
  p.Open();
  // Without items the sum is 0. The kit's own price of 50 is not used as a fallback.
  EXPECT_DOUBLE_EQ(p.FieldByName(QStringLiteral("PRECOVENDA")).AsFloat(), 0);
  p.Close();
  sql(QStringLiteral("delete from produtos where codproduto in (8000, 8001)"));
  // Takes the fixed time out of the shared module so it does not reach later tests.
  d.Relogio = nullptr;

  // The search list tells cancelled products.
  sql(QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja, desativado) values (8002, "
                     "'S1', 'S', %1, 1)")
          .arg(d.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger()));
  TLXQuery& s = *d.TBProdPesquisa;
  s.Open();
  ASSERT_TRUE(s.Locate(QStringLiteral("CODIGO"), QStringLiteral("S1")));
  // The text follows the desativado column set in the insert above, although the field's name
  // speaks of cancelling.
  EXPECT_EQ(s.FieldByName(QStringLiteral("CANCELADOSN")).AsString(), QStringLiteral("Sim"));
  s.Close();
  sql(QStringLiteral("delete from produtos where codproduto=8002"));
}

TEST_F(ServicosTest, Ean13CodesUnderTheStorePrefixes) {
  TRQDados& d = *dm();
  const int loja = d.varcodigolojaatual;
  // Selects the EAN-13 mode and sets the counter to 41, the last item number used.
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("GeraDigitoEan13"), QStringLiteral("1"));
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("Digito Inicial de Contagem"), QStringLiteral("41"));
  sql(QStringLiteral("update confsistema set gtin_pais='789', gtin_empresa='1234' where codloja=%1")
          .arg(loja));
  QString codigo;
  ASSERT_TRUE(d.GeraCodigoAutomaticoProdutos(codigo, 0));
  // Country 789, company 1234 and the item number filled to 00042 make 12 digits. The check digit
  // weighs them 1 and 3 in turn: 26 + 14 x 3 = 68, and 2 more reach 70.
  EXPECT_EQ(codigo, QStringLiteral("7891234000422"));
  // The counter is raised before use and saved, so it holds the number just issued and the next
  // call goes on from there.
  EXPECT_EQ(TRegistroEstacao::LerValor(kConfig, QStringLiteral("Digito Inicial de Contagem"), QString()),
            QStringLiteral("42"));
  // An issued code is skipped.
  sql(QStringLiteral("insert into produtos (codproduto, codigo, nome) values (8101, '7891234000439', 'x')"));
  // Number 43 is taken by the product inserted above, so the generator moves on to 44.
  ASSERT_TRUE(d.GeraCodigoAutomaticoProdutos(codigo, 0));
  EXPECT_EQ(codigo.left(12), QStringLiteral("789123400044"));
  EXPECT_EQ(codigo.size(), 13);
  // No company prefix: 000 and a six-digit item number.
  sql(QStringLiteral("update confsistema set gtin_empresa=null where codloja=%1").arg(loja));
  ASSERT_TRUE(d.GeraCodigoAutomaticoProdutos(codigo, 0));
  EXPECT_EQ(codigo.left(12), QStringLiteral("789000000045"));
  sql(QStringLiteral("delete from produtos where codproduto=8101"));

  // Edge cases of the check digit. For ...046 the sum is 80, already a multiple of ten, so the
  // digit is 0 and not 10. Weights run from the right starting with 3, which is why "7" gives 21
  // and then 9. An empty text gives 0.
  struct Caso {
    const char* dados;
    const char* digito;
  } casos[] = {{"789123400042", "2"}, {"789123400046", "0"}, {"", "0"}, {"7", "9"}};
  for (const Caso& c : casos)
    EXPECT_EQ(d.DigitoEAN13(QLatin1String(c.dados)), QLatin1String(c.digito)) << c.dados;
}

TEST_F(ServicosTest, NumericCodesOfTheStore) {
  TRQDados& d = *dm();
  const int loja = d.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  // Turns the EAN-13 mode off: the next code is now the highest number in use plus one, with the
  // setting below as the lowest start.
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("GeraDigitoEan13"), QStringLiteral("0"));
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("Digito Inicial de Contagem"), QStringLiteral("1"));
  sql(QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja, cancelado) values (8201, "
                     "'1234', 'a', %1, 0)")
          .arg(loja));
  // A cancelled product with a higher code. It must not push the sequence up to 10000.
  sql(QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja, cancelado) values (8202, "
                     "'9999', 'b', %1, 1)")
          .arg(loja));
  sql(QStringLiteral(
          "insert into produtos (codproduto, codigo, nome, codloja) values (8203, '7890000000001', 'c', %1)")
          .arg(loja));
  QString codigo;
  ASSERT_TRUE(d.GeraCodigoAutomaticoProdutos(codigo, 0));
  // 1234 + 1. Neither the cancelled 9999 nor the 13-digit code counts as the highest number.
  EXPECT_EQ(codigo, QStringLiteral("1235"));
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("Digito Inicial de Contagem"),
                                QStringLiteral("5000"));
  ASSERT_TRUE(d.GeraCodigoAutomaticoProdutos(codigo, 0));
  // 5000 lies above the next free number, 1235, so the start value itself is issued. In EAN-13
  // mode the setting is the last number used instead, and the issue begins one above it.
  EXPECT_EQ(codigo, QStringLiteral("5000"));
  // A code that is not a number stops the generation after the operator's answer.
  sql(QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja) values (8204, 'AB1', 'd', %1)")
          .arg(loja));
  // Emptied first, so the check after the exception can show that a failed call leaves the
  // caller's variable alone.
  codigo.clear();
  ui()->Responder(mrNo);
  EXPECT_THROW(d.GeraCodigoAutomaticoProdutos(codigo, 0), EAbortSilencioso);
  EXPECT_TRUE(codigo.isEmpty());
  ASSERT_EQ(ui()->Mensagens().size(), 1);
  EXPECT_TRUE(ui()->Mensagens()[0].startsWith(QStringLiteral("Erro ao Gerar código dos produtos.")));
  EXPECT_TRUE(ui()->Vistos()[0].botoes.contem(mbYes));
  // "12.5" is not a number for the code check, so the generator stops on it too; " 12 " and
  // "1E5" are numbers.
  sql(QStringLiteral("update produtos set codigo=' 12 ' where codproduto=8204"));
  sql(QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja) values (8205, '1E5', 'e', %1)")
          .arg(loja));
  ASSERT_TRUE(d.GeraCodigoAutomaticoProdutos(codigo, 0));
  // 1E5 is read as 100000, so the next code is 100001, well above the start value of 5000.
  EXPECT_EQ(codigo, QStringLiteral("100001"));
  sql(QStringLiteral("update produtos set codigo='12.5' where codproduto=8205"));
  ui()->Responder(mrNo);
  EXPECT_THROW(d.GeraCodigoAutomaticoProdutos(codigo, 0), EAbortSilencioso);
  // 12.5 would stop the generator for any later test, so these products have to go.
  sql(QStringLiteral("delete from produtos where codproduto between 8201 and 8205"));
}

// Needs no database, so it does not use the fixture. Blanks around a number, a sign and an
// exponent are accepted; a comma, a thousands point, letters and blank text are not. This reading
// decides at which codes the generator stops.
TEST(CodigoProduto, NumericReading) {
  struct Caso {
    const char* codigo;
    bool numero;
  } casos[] = {{"12", true},     {" 12 ", true}, {"1E5", true}, {"-3", true},   {"12,5", false},
               {"1.000", false}, {"", false},    {"  ", false}, {"ABC", false}, {"12A", false}};
  for (const Caso& c : casos)
    EXPECT_EQ(CodigoProdutoNumerico(QString::fromUtf8(c.codigo)), c.numero) << c.codigo;
}

TEST_F(ServicosTest, ProductDigestFollowsItsFields) {
  TRQDados& d = *dm();
  EXPECT_EQ(d.md5string(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
  // A letter the digest's character set cannot hold is hashed as "?", so texts that differ only in
  // such letters share a digest. Changing this conversion would change the digests of products
  // with accented names.
  EXPECT_EQ(d.md5string(QStringLiteral("é")), d.md5string(QStringLiteral("?")));
  sql(QStringLiteral(
      "insert into produtos (codproduto, codigo, nome, tributosaida, precovenda, estoque) values "
      "(8301, '55', 'Cafe', '1800', 10.5, 3)"));
  // gravamd5 returns nothing: it computes the digest and stores it in the row. The helper
  // therefore recomputes first and then reads the column.
  auto digest = [&] {
    d.gravamd5(8301, QStringLiteral("produtos"));
    return valor(QStringLiteral("select md5 from produtos where codproduto=8301")).toString();
  };
  const QString inicial = digest();
  // The digest covers code, tax code, price, name and stock joined without separators, here
  // "55180010,5Cafe3". Numbers use a decimal comma and no trailing zeros; the stock date, still
  // null, adds nothing.
  EXPECT_EQ(inicial, d.md5string(QStringLiteral("551800") + QStringLiteral("10,5Cafe3")));
  sql(QStringLiteral("update produtos set precovenda=10.501 where codproduto=8301"));
  EXPECT_EQ(digest(), inicial);  // below the cent
  // Changes one covered field at a time, and each change must alter the digest. The changes pile
  // up on the same row, so the loop takes the digest afresh before each one.
  for (const char* mudanca : {"precovenda=10.6", "nome='Cha'", "estoque=3.01", "codigo='56'",
                              "tributosaida='FF'", "dtalteraestoque='2024-01-02 10:00:00'"}) {
    const QString antes = digest();
    sql(QStringLiteral("update produtos set %1 where codproduto=8301").arg(QLatin1String(mudanca)));
    EXPECT_NE(digest(), antes) << mudanca;
  }
  const QString antes = valor(QStringLiteral("select md5 from produtos where codproduto=8301")).toString();
  // Another table name or a product that does not exist must leave the stored digest as it was,
  // without raising.
  d.gravamd5(8301, QStringLiteral("clientes"));
  d.gravamd5(424242, QStringLiteral("produtos"));
  EXPECT_EQ(valor(QStringLiteral("select md5 from produtos where codproduto=8301")).toString(), antes);
  sql(QStringLiteral("delete from produtos where codproduto=8301"));
  // The product has just been deleted: an unknown product gets the unit UN rather than an empty
  // text.
  EXPECT_EQ(d.unidadeproduto(8301), QStringLiteral("UN"));
}

namespace {

// The stand-in service on a loopback port, with its login and rows; HTTPS with a server
// certificate and its key, plain HTTP without.
class Servico {
 public:
  // Writes the rows to a file, starts the Python service on it and reads the port the service
  // prints on its first line, waiting up to 20 seconds. If it does not start, the port stays 0,
  // which the tests check before going on.
  Servico(const QString& pasta, const QByteArray& linhas, const QString& certificado = {},
          const QString& chave = {})
      : arquivo_(pasta + QStringLiteral("/aliquotas.json")) {
    zuntest::writeFile(arquivo_, linhas);
    // Every instance uses the same file name, so the log of an earlier one is removed; otherwise
    // its requests would show up in the checks of the next.
    QFile::remove(arquivo_ + QStringLiteral(".log"));
    QStringList args{zuntest::supportDir() + QStringLiteral("/aliquotas_standin.py"),
                     QStringLiteral("usuario"), QStringLiteral("s3nh@Secreta"), arquivo_};
    if (!certificado.isEmpty()) args << certificado << chave;
    proc_.start(zuntest::systemPython(), args);
    if (proc_.waitForReadyRead(20000)) porta_ = proc_.readLine().trimmed().toInt();
  }
  // Waits until the process has really ended, since the next instance writes the same files.
  ~Servico() {
    proc_.kill();
    proc_.waitForFinished();
  }
  int porta() const { return porta_; }
  // What reached the service: each request's Authorization header and the query texts.
  QByteArray consultas() const { return zuntest::readFile(arquivo_ + QStringLiteral(".log")); }

 private:
  QString arquivo_;
  QProcess proc_;
  int porta_ = 0;
};

// Writes just the settings. A client takes them when it is created, so this has to run before
// clienteDoTeste. A server name without a scheme is treated as HTTPS.
void configuraServico(int porta, const QString& senha,
                      const QString& servidor = QStringLiteral("127.0.0.1")) {
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("TabelaST_Servidor"), servidor);
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("TabelaST_Porta"), QString::number(porta));
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("TabelaST_Caminho"), QStringLiteral("/tabela"));
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("TabelaST_Usuario"), QStringLiteral("usuario"));
  TRegistroEstacao::GravarValor(kConfig, QStringLiteral("TabelaST_Senha"), senha);
}

// The SP row has fewer columns than the CE one, so the import also has to cope with rates that a
// state does not carry.
const char* kDuasLinhas =
    R"([{"ESTADO":"CE","EXTENSO":"CEARÁ","ALIQUOTA":18,"CODIGOIBGE":23,"ALSP":7,"ALCE":18,"ALIM":4},
        {"ESTADO":"SP","EXTENSO":"SÃO PAULO","ALIQUOTA":18,"CODIGOIBGE":35,"ALCE":7}])";

// The HTTPS client of the workstation settings, trusting the test CA.
std::unique_ptr<TServicoAliquotasHttp> clienteDoTeste(TRQDados& d) {
  // Reads the settings as they are now and adds the test CA. The caller owns the client, while the
  // module holds a bare pointer to it, so ServicoAliquotas must be set to null before the client
  // goes out of scope.
  TConfServicoAliquotas c = d.ConfServicoAliquotas();
  c.ArquivoCAs = zuntest::standInCerts().caPem;
  return std::make_unique<TServicoAliquotasHttp>(c);
}

}  // namespace

TEST_F(ServicosTest, RateTableFromTheRemoteServiceOverHttps) {
  TRQDados& d = *dm();
  d.insereestados();
  const auto& certs = zuntest::standInCerts();
  Servico s(pasta(), kDuasLinhas, certs.serverPem, certs.serverKey);
  ASSERT_GT(s.porta(), 0);
  // A wrong password first: the server is reachable and its certificate valid, so the login is the
  // one reason for the refusal.
  configuraServico(s.porta(), QStringLiteral("errada"));
  // The engine's time-out, in seconds, unless the settings say otherwise.
  EXPECT_EQ(d.ConfServicoAliquotas().TempoLimiteMs, 5000);
  auto errado = clienteDoTeste(d);
  d.ServicoAliquotas = errado.get();
  try {
    d.ImportaTabelaSTdasNuvens();
    ADD_FAILURE() << "a wrong password connected";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível conectar com o servidor"));
  }
  configuraServico(s.porta(), QStringLiteral("s3nh@Secreta"));
  // A new client is needed because the first one was built with the settings that held the wrong
  // password.
  auto certo = clienteDoTeste(d);
  d.ServicoAliquotas = certo.get();
  int avisos = 0;
  // The callback is called while the import waits and returns true to go on; here it also counts
  // the calls, to show that a waiting form would get them.
  d.ImportaTabelaSTdasNuvens([&](qint64, qint64) {
    ++avisos;
    return true;
  });
  d.ServicoAliquotas = nullptr;
  EXPECT_GT(avisos, 0);
  // The service's log shows the query text that arrived: the column list ends with ALIM and the
  // rows are asked for in state order.
  EXPECT_TRUE(s.consultas().contains("ALTO, ALIM FROM ESTADOS order by estado"));
  EXPECT_EQ(
      valor(
          QStringLiteral(
              "select alsp || '/' || alce || '/' || alim || '/' || aliquota from estados where estado='CE'"))
          .toString(),
      QStringLiteral("7.00/18.00/4.00/18.00"));
  EXPECT_EQ(valor(QStringLiteral("select alce from estados where estado='SP'")).toDouble(), 7);
}

// The login travels only over a verified HTTPS connection; nothing at all reaches a server that
// would see it in the clear or that the program cannot trust.
TEST_F(ServicosTest, RateTableLoginNeverInTheClear) {
  TRQDados& d = *dm();
  d.insereestados();
  // Sets a known value that the service's rows would change: they carry ALSP 7 for CE, so the 0
  // expected at the end shows that no case stored anything.
  sql(QStringLiteral("update estados set alsp = 0"));
  const auto& certs = zuntest::standInCerts();
  struct Caso {
    const char* nome;
    bool https;
    bool certificadoDeOutraAc;
    QString servidor;
    QString erro;
  };
  const QString semConexao = QStringLiteral("Não foi possível conectar com o servidor");
  const Caso casos[] = {
      {"http:// explícito", false, false, QStringLiteral("http://127.0.0.1"),
       QStringLiteral("O servidor da tabela de alíquotas está configurado sem HTTPS (http://127.0.0.1): o "
                      "usuário e a senha não são enviados sem criptografia.")},
      {"servidor sem HTTPS", false, false, QStringLiteral("127.0.0.1"), semConexao},
      {"certificado de outra AC", true, true, QStringLiteral("https://127.0.0.1"), semConexao},
  };
  // A new service for each case gives each its own log, so a login that slipped through can be
  // laid to the right case.
  for (const Caso& c : casos) {
    Servico s(pasta(), kDuasLinhas,
              c.https ? (c.certificadoDeOutraAc ? certs.foreignPem : certs.serverPem) : "",
              c.https ? (c.certificadoDeOutraAc ? certs.foreignKey : certs.serverKey) : "");
    ASSERT_GT(s.porta(), 0) << c.nome;
    configuraServico(s.porta(), QStringLiteral("s3nh@Secreta"), c.servidor);
    auto cliente = clienteDoTeste(d);
    d.ServicoAliquotas = cliente.get();
    try {
      d.ImportaTabelaSTdasNuvens();
      ADD_FAILURE() << c.nome << ": imported";
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), c.erro) << c.nome;
    }
    d.ServicoAliquotas = nullptr;
    // The login would travel as an HTTP Basic header. The log keeps the Authorization header of
    // each request, so the word must not appear in it.
    EXPECT_FALSE(s.consultas().contains("Basic")) << c.nome << ": " << s.consultas().constData();
  }
  EXPECT_EQ(valor(QStringLiteral("select alsp from estados where estado='CE'")).toDouble(), 0);
}

// A server that takes the connection and never answers: the call ends at the time-out, or as
// soon as the waiting form cancels it.
TEST_F(ServicosTest, RateTableServiceThatNeverAnswers) {
  // The system completes the connection to a listening socket by itself. Nothing here reads or
  // answers, so the client is left waiting for a reply.
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
  TConfServicoAliquotas conf;
  conf.Servidor = QStringLiteral("127.0.0.1");
  conf.Porta = mudo.serverPort();
  conf.Caminho = QStringLiteral("/tabela");
  // Short, so the test does not wait long. Running out of time is an ordinary failure: Conectar
  // returns false and does not raise.
  conf.TempoLimiteMs = 300;
  TServicoAliquotasHttp esgotado(conf);
  EXPECT_FALSE(esgotado.Conectar());

  // Ten minutes, so that the time-out cannot be what ends this call: the test finishes early only
  // if the cancelling callback works.
  conf.TempoLimiteMs = 600000;
  TServicoAliquotasHttp cancelado(conf);
  cancelado.Progresso = [](qint64, qint64) { return false; };
  try {
    // Cancelling raises with its own message, unlike the time-out, so the caller can tell the
    // operator's choice from a server that is down.
    cancelado.Conectar();
    ADD_FAILURE() << "not cancelled";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A consulta à tabela de alíquotas foi cancelada."));
  }
}

TEST_F(ServicosTest, RateTableOutOfRangeIsNotStored) {
  TRQDados& d = *dm();
  d.insereestados();
  // A known rate that must survive all four replies below.
  sql(QStringLiteral("update estados set alrs = 12 where estado = 'RS'"));
  const auto& certs = zuntest::standInCerts();
  // A negative rate, one above 100, a text in place of a number, and a state code with a quote in
  // it. In the last reply the first row is valid, yet its rate of 10 must not be stored either:
  // one bad row refuses the whole table.
  for (const char* linhas :
       {R"([{"ESTADO":"RS","EXTENSO":"RS","ALIQUOTA":17,"CODIGOIBGE":43,"ALRS":-3}])",
        R"([{"ESTADO":"RS","EXTENSO":"RS","ALIQUOTA":170,"CODIGOIBGE":43}])",
        R"([{"ESTADO":"RS","EXTENSO":"RS","ALIQUOTA":17,"CODIGOIBGE":43,"ALRS":"doze"}])",
        R"([{"ESTADO":"RS","ALRS":10},{"ESTADO":"X'; drop table estados; --","ALRS":10}])"}) {
    Servico s(pasta(), linhas, certs.serverPem, certs.serverKey);
    ASSERT_GT(s.porta(), 0);
    configuraServico(s.porta(), QStringLiteral("s3nh@Secreta"));
    auto cliente = clienteDoTeste(d);
    d.ServicoAliquotas = cliente.get();
    EXPECT_THROW(d.ImportaTabelaSTdasNuvens(), EOvException) << linhas;
    d.ServicoAliquotas = nullptr;
    // Still 12 after every reply. The query also shows that the table itself is still there.
    EXPECT_EQ(valor(QStringLiteral("select alrs from estados where estado='RS'")).toDouble(), 12) << linhas;
  }
}

TEST_F(ServicosTest, PostalCodeFromTheCepDatabase) {
  TRQDados& d = *dm();
  QString cidade, estado, endereco, bairro;
  int codcidade = -1;
  // Without dados/CEP.fdb beside the program: not found, nothing raised.
  EXPECT_FALSE(d.pegacep(QStringLiteral("60000000"), cidade, estado, endereco, bairro, codcidade, nullptr));

  // Builds a small database with the three tables the lookup joins: streets, districts and cities.
  // Names are in mixed case and one state is in lower case, so the upper-casing of the results can
  // be seen.
  const QString cep = zuntest::criaBancoTeste(
      QStringLiteral(
          "CREATE TABLE TBLCIDADES (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(60), UF VARCHAR(2));\n"
          "CREATE TABLE TBLBAIRROS (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(60), IDCIDADE "
          "INTEGER);\n"
          "CREATE TABLE TBLLOGRADOUROS (CEP VARCHAR(8) NOT NULL PRIMARY KEY, DESCRICAONAOABREVIADA "
          "VARCHAR(100),"
          " UF VARCHAR(2), IDCIDADE INTEGER, IDBAIRRO INTEGER);\n"
          "INSERT INTO TBLCIDADES VALUES (1, 'Caucaia', 'ce');\n"
          "INSERT INTO TBLCIDADES VALUES (2, 'Sobral', 'CE');\n"
          "INSERT INTO TBLBAIRROS VALUES (10, 'Aldeota', 1);\n"
          "INSERT INTO TBLBAIRROS VALUES (11, 'Centro', 2);\n"
          "INSERT INTO TBLLOGRADOUROS VALUES ('60150160', 'Avenida Santos Dumont', 'ce', 1, 10);\n"
          "INSERT INTO TBLLOGRADOUROS VALUES ('62010000', 'Rua Coronel José Sabóia', 'CE', 2, 11);\n"),
      false);
  QDir().mkpath(pasta() + QStringLiteral("/dados"));
  // The same module found no file a moment ago and must find it now, so it has to look for the
  // file at each call and not remember the first miss.
  ASSERT_TRUE(QFile::copy(cep, pasta() + QStringLiteral("/dados/CEP.fdb")));

  sql(QStringLiteral(
      "update or insert into cidades (cod_cidade, cidade, estado) values (9101, 'CAUCAIA', 'CE') "
      "matching (cod_cidade)"));
  // Stands for the city list a form keeps open while it asks for a postal code. Its row count is
  // taken before the lookups, to be compared afterwards.
  TLXQuery origem(dm(), dm()->ZConnection1);
  origem.SetSQL(QStringLiteral("select cod_cidade from cidades"));
  origem.Open();
  const int antes = origem.RecordCount();

  // A known city keeps its key; texts come upper-cased.
  ASSERT_TRUE(d.pegacep(QStringLiteral("60150160"), cidade, estado, endereco, bairro, codcidade, &origem));
  EXPECT_EQ(endereco, QStringLiteral("AVENIDA SANTOS DUMONT"));
  EXPECT_EQ(cidade, QStringLiteral("CAUCAIA"));
  EXPECT_EQ(estado, QStringLiteral("CE"));
  EXPECT_EQ(bairro, QStringLiteral("ALDEOTA"));
  // The lookup gives 'Caucaia' and 'ce', the table holds 'CAUCAIA' and 'CE'. Comparing after
  // upper-casing finds key 9101, where comparing the raw texts would add the city a second time.
  EXPECT_EQ(codcidade, 9101);

  // An unknown city is added to CIDADES and the caller's dataset sees it.
  ASSERT_TRUE(d.pegacep(QStringLiteral("62010000"), cidade, estado, endereco, bairro, codcidade, &origem));
  EXPECT_EQ(endereco, QStringLiteral("RUA CORONEL JOSÉ SABÓIA"));
  EXPECT_GT(codcidade, 0);
  EXPECT_EQ(
      valor(
          QStringLiteral("select cidade || '/' || estado from cidades where cod_cidade = %1").arg(codcidade))
          .toString(),
      QStringLiteral("SOBRAL/CE"));
  // The caller's dataset is refreshed and left open. Exactly one more row shows that Sobral was
  // added once and that Caucaia, found before it, added nothing.
  EXPECT_TRUE(origem.Active());
  EXPECT_EQ(origem.RecordCount(), antes + 1);

  // An unknown code, and a code that would break the statement, are just not found.
  EXPECT_FALSE(d.pegacep(QStringLiteral("99999999"), cidade, estado, endereco, bairro, codcidade, nullptr));
  EXPECT_FALSE(
      d.pegacep(QStringLiteral("1' or '1'='1"), cidade, estado, endereco, bairro, codcidade, nullptr));
  QFile::remove(pasta() + QStringLiteral("/dados/CEP.fdb"));
}

// Reports reach data through links looked up by name. The pointers are compared with the module's
// own members, so each name must lead to that very object and not to a copy.
TEST_F(ServicosTest, ReportLinksPublishTheirDatasets) {
  TRQDados& d = *dm();
  TLigacaoRelatorio* conf = TLigacaoRelatorio::Procurar(QStringLiteral("conf"));
  ASSERT_EQ(conf, d.frxDSConf);
  ASSERT_TRUE(d.TBConfig->Active());
  EXPECT_TRUE(conf->TemCampo(QStringLiteral("NOMEFANTASIA")));
  // Field names are matched in any case. The value comes from the row written in the suite set-up,
  // through the TBConfig dataset left open there.
  EXPECT_EQ(conf->Valor(QStringLiteral("nomefantasia")).toString(), QStringLiteral("Loja"));

  TLigacaoRelatorio* usuarios = TLigacaoRelatorio::Procurar(QStringLiteral("USUARIOS"));
  ASSERT_EQ(usuarios, d.frxDBDataset1);
  EXPECT_EQ(usuarios->DataSet(), d.TBUsuarios);
  // The link leaves the password column out, so a report cannot print it even though its dataset
  // is the users table.
  EXPECT_FALSE(usuarios->TemCampo(QStringLiteral("SENHA")));

  TLigacaoRelatorio* geral = TLigacaoRelatorio::Procurar(QStringLiteral("GERAL"));
  ASSERT_EQ(geral, d.frxDBDatasetRELGERAL);
  EXPECT_EQ(geral->Campos().size(), 16);
  // The GERAL link reads whatever IBOQuery1 holds at the moment, so each report sets its own query
  // first. This one returns three columns, fewer than the 16 published.
  d.IBOQuery1->SetSQL(QStringLiteral("select codloja, nomefantasia, cnpj from confsistema where codloja = %1")
                          .arg(d.varcodigolojaatual));
  d.IBOQuery1->Open();
  EXPECT_EQ(geral->Valor(QStringLiteral("NOMEFANTASIA")).toString(), QStringLiteral("Loja"));
  // Only the published fields are readable.
  EXPECT_THROW(geral->Valor(QStringLiteral("CONTAPADRAO")), EOvException);
  d.IBOQuery1->Close();
  // The field is published, but its dataset is closed: the link must raise rather than give an
  // empty value that a report would print as if it were data.
  EXPECT_THROW(geral->Valor(QStringLiteral("NOMEFANTASIA")), EOvException);
  EXPECT_EQ(TLigacaoRelatorio::Procurar(QStringLiteral("NADA")), nullptr);
}
