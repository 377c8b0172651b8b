// The finish of an import into a purchase document: the header of kind 12 and one item per note
// item with its unit cost, the products' prices and the last purchases, the substitution only
// between states; and, as a table, the refusals, a failure or a cancel that keeps nothing, a
// second finish into the same document, a confirmed document refused, a note without protocol,
// the back-office build's sale prices, the empty CEST and the cut lines of a layout.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/lxquery.h"
#include "core/modoprograma.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "importacaoteste.h"
#include "purchase/importaxml/finalizacaoimportacao.h"
#include "purchase/importaxml/frmimportaxml.h"
#include "purchase/importaxml/gravacaonota.h"
#include "purchase/importaxml/itensimportados.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

namespace {

// The three notes are picked for what they carry: this one goes from SP to MG and has a protocol,
// the second stays within PR, and the third has no protocol.
const QString kNfelib = QStringLiteral("nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml");
const QString kDevolucao = QStringLiteral("nfe/uninfe_DEVOLUCAO_VENDA_REGIME_SIMPES_COM_ICMS_ST-nfe.xml");
const QString kSemProtocolo = QStringLiteral("nfe/spednfe_nfe_layout4.xml");

// Each test records a sample note through the form, relates its items to products made here and
// then runs the finish. The scripted user in ui_ answers the dialogs and keeps the messages for
// the checks.
class Finalizacao : public zuntest::ImportacaoSuite {
 protected:
  // Tests also call this themselves between cases, to start again from empty tables within one
  // test.
  void SetUp() override {
    ImportacaoSuite::SetUp();
    Executa(QStringLiteral("delete from produtos"));
    Executa(QStringLiteral("delete from unidades"));
    Executa(QStringLiteral("delete from confdesossaitens"));
    Executa(QStringLiteral("delete from confdesossa"));
    Unidade(1, QStringLiteral("KG"), Dados().varcodigolojaatual);
    // Unit 2 belongs to another store than the current one; the refusal of a foreign unit depends
    // on that difference.
    Unidade(2, QStringLiteral("UN"), Dados().varcodigolojaatual + 7);
  }
  // Records the note and relates item n to product 100 + n (price 0, cost 1), unit KG.
  std::unique_ptr<TfrmImportaXML> Importa(const QString& arquivo) {
    ui_.ResponderSempre(mrYes);
    auto f = std::make_unique<TfrmImportaXML>(nullptr, &Dados());
    EXPECT_TRUE(f->Abre_XML(Amostra(arquivo)));
    TLXQuery q(nullptr, Dados().ZConnection1);
    q.SetSQL(QStringLiteral("select sequenciacompra from prodimpxml"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const int n = q.Fields(0).AsInteger();
      // The product is made just once per code, so a note imported a second time in the same test
      // keeps the costs and prices that an earlier finish wrote.
      if (Valor(QStringLiteral("select count(*) from produtos where codproduto = %1").arg(100 + n)).toInt() ==
          0) {
        Produto(100 + n, QStringLiteral("P%1").arg(n), QStringLiteral("PRODUTO %1").arg(n), 1, 0);
        // Cost 1 is the untouched state that Documentos counts against, so another starting cost
        // here would have to be changed there too.
        Executa(QStringLiteral("update produtos set precocompra = 1 where codproduto = %1").arg(100 + n));
      }
      Executa(QStringLiteral("update prodimpxml set codproduto = %1, codunidadedestino = 1, forn_unidade = 1 "
                             "where sequenciacompra = %2")
                  .arg(100 + n)
                  .arg(n));
    }
    // The relations were written straight to the table, so the form's items are read again before
    // a finish works on them. The tests do the same after their own updates.
    f->Itens().Atualiza();
    return f;
  }
  // Takes five numbers that a finish moves: rows of the three document tables, the sum of SITUACAO
  // over the imports, and the products marked as updated or with a cost other than 1. Equal
  // results before and after a call show that these were left alone.
  static std::vector<int> Documentos() {
    std::vector<int> r;
    for (const char* t : {"venda", "prodvenda", "proddesossa"})
      r.push_back(Valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt());
    // A sum over no rows is null in SQL, so coalesce gives 0 for an empty table.
    r.push_back(Valor(QStringLiteral("select coalesce(sum(situacao), 0) from importaxml")).toInt());
    r.push_back(
        Valor(QStringLiteral("select count(*) from produtos where chkatualizado = 1 or precocompra <> 1"))
            .toInt());
    return r;
  }
  static QString Texto(const QString& sql) { return Valor(sql).toString(); }
  TRoteiroUI ui_;
};

}  // namespace

TEST_F(Finalizacao, DocumentoDeCompraImportada) {
  Dados().insereestados();
  // The two rates are set 18 - 7 = 11 points apart, which is the figure the substitution of item 1
  // is checked with further down.
  Executa(QStringLiteral("update estados set almg = 7 where estado = 'SP'"));
  Executa(QStringLiteral("update estados set almg = 18 where estado = 'MG'"));
  auto f = Importa(kNfelib);
  // A factor other than 1 makes the stored quantity depend on the conversion; with 1, a finish
  // that ignored the factor would give the same result.
  Executa(QStringLiteral("update prodimpxml set fator = 12 where sequenciacompra = 1"));
  f->Itens().Atualiza();
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0)) << ui_.Mensagens().join(QLatin1Char('|'));
  const int k = f->vIDNotadeRetorno;
  ASSERT_GT(k, 0);
  const QString arquivo = Amostra(kNfelib);
  const auto x = [&](const QString& e) { return zuntest::XPath(arquivo, e).value(0); };
  // Joining the columns checks them in one comparison, and a null in one of them makes the whole
  // text null, so it fails too. The header has a single CFOP, expected to be that of the last item
  // in the note.
  EXPECT_EQ(Texto(QStringLiteral("select tiporegistro || '/' || nota_numero || '/' || arquivonfe || '/' || "
                                 "saidaentrada || '/' || cefop from venda where codvenda = %1")
                      .arg(k)),
            QStringLiteral("12/%1/%2/0/%3")
                .arg(x(QStringLiteral("//n:ide/n:nNF")), x(QStringLiteral("//n:protNFe/n:infProt/n:chNFe")),
                     zuntest::XPath(arquivo, QStringLiteral("//n:det/n:prod/n:CFOP")).last()));
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select valortotalnota from venda")).toDouble(),
                   x(QStringLiteral("//n:ICMSTot/n:vNF")).toDouble());
  EXPECT_EQ(Texto(QStringLiteral("select naturezaoperacao from venda")),
            x(QStringLiteral("//n:ide/n:natOp")));
  // Items: the quantity in the product's unit with 4 decimals, the unit cost, F 1, the rates as read.
  const int itens = zuntest::XPath(arquivo, QStringLiteral("//n:det")).size();
  // The conditions are inside the count, so an item with another value in one of these columns is
  // missing from the total and the comparison fails.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select count(*) from prodvenda where codvenda = %1 and itembalagen = 1 and codpdv "
                      "= -5 and codmovpdv = -5")
                      .arg(k))
                .toInt(),
            itens);
  // Places the item list on item 1, whose final cost is then the expected value for the document
  // line, the substitution and the product.
  f->Itens().TBItensXML->Locate(QStringLiteral("SEQUENCIACOMPRA"), QVariant(1));
  const double custoFinal = f->Itens().TBItensXML->FieldByName(QStringLiteral("CUSTOFINAL")).AsFloat();
  // Cast to text, the value also shows its scale: 72 and 72.0000 are equal as numbers but not as
  // strings.
  EXPECT_EQ(
      Texto(QStringLiteral("select cast(quantidade as varchar(20)) from prodvenda where indicevenda = 1")),
      QStringLiteral("72.0000"));  // 6 × 12
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select precocusto from prodvenda where indicevenda = 1")).toDouble(),
                   custoFinal);
  // The step "*" stands for the group inside ICMS, whose element name changes with the tax
  // situation of the item.
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select aliqicms from prodvenda where indicevenda = 1")).toDouble(),
                   x(QStringLiteral("//n:det[@nItem='1']/n:imposto/n:ICMS/*/n:pICMS")).toDouble());
  // SP to MG: the substitution at the 11 points of difference.
  EXPECT_NEAR(Valor(QStringLiteral("select substituicao from prodvenda where indicevenda = 1")).toDouble(),
              custoFinal * 11 / 100, 1e-4);
  // The products and the last purchases, and the import marked.
  EXPECT_DOUBLE_EQ(
      Valor(QStringLiteral("select precocompra from produtos where codproduto = 101")).toDouble(),
      custoFinal);
  // The cost before the finish is kept as the earlier one.
  EXPECT_DOUBLE_EQ(
      Valor(QStringLiteral("select precocustoanterior from produtos where codproduto = 101")).toDouble(), 1);
  // Importa gives every item a product of its own, so the number of updated products has to equal
  // the number of items.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select count(*) from produtos where chkatualizado = 1 and dataaltprecocusto is not "
                      "null"))
                .toInt(),
            itens);
  // Importa relates the items by a direct update and writes no supplier link itself, so these rows
  // are taken as the last purchases, one for each item.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select count(*) from fornprod where ultima_compra is not null and codigofornecedor "
                      "is null and entradaousaida = 0"))
                .toInt(),
            itens);
  // The import keeps the code of the document it went into, next to its changed status.
  EXPECT_EQ(Texto(QStringLiteral("select situacao || '/' || idexportada from importaxml")),
            QStringLiteral("1/%1").arg(k));

  // PR to PR: no substitution.
  SetUp();
  // SetUp does not touch the states, so the rates set above still hold. Within one state there is
  // no difference between rates to charge.
  f = Importa(kDevolucao);
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0)) << ui_.Mensagens().join(QLatin1Char('|'));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodvenda where substituicao is not null")).toInt(),
            0);
}

// Each case spoils one thing after the note is recorded. The finish must then return false, show
// the expected text in its last message, and leave the numbers of Documentos as they were.
TEST_F(Finalizacao, RecusasFalhasECancelarNaoDeixamNada) {
  struct Caso {
    const char* nome;
    std::function<void(TfrmImportaXML&)> prepara;
    const char* mensagem;
  } casos[] = {
      {"sem produto",
       [](TfrmImportaXML&) {
         Executa(QStringLiteral("update prodimpxml set codproduto = null where sequenciacompra = 2"));
       },
       TFinalizacaoImportacao::MensagemSemRelacionamento},
      {"unidade de outra loja",
       [](TfrmImportaXML&) {
         // The item still has a unit, but one of the other store, so a check for a missing unit
         // alone would let it through.
         Executa(QStringLiteral("update prodimpxml set codunidadedestino = 2 where sequenciacompra = 2"));
       },
       TFinalizacaoImportacao::MensagemSemUnidade},
      {"falha no item 2",
       [](TfrmImportaXML&) {
         // The trigger raises at the second line of the document. With the items written in order,
         // the header and the first line are already in by then, so the case shows that they are
         // undone and not merely that nothing was begun.
         Dados().scripts_atualizacao_dados("create exception E_TESTE_PRODVENDA 'falha do teste no item 2'");
         Dados().scripts_atualizacao_dados(
             "create trigger TESTE_PRODVENDA for prodvenda before insert as begin if (new.indicevenda = 2) "
             "then "
             "exception E_TESTE_PRODVENDA; end");
       },
       "falha do teste no item 2"},
      {"cancelar no item 2",
       [](TfrmImportaXML& f) {
         // Sender and receiver live in the same thread, so the click runs inside the emission,
         // while the finish is still at work on item 2. Clicking before the call would not test a
         // cancel in the middle.
         QObject::connect(&f, &TfrmImportaXML::ProgressoImportacao, &f, [&f](int i) {
           if (i == 2) f.btnCancelaProgresso->click();
         });
       },
       "Importação cancelada; nada foi gravado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SetUp();
    auto f = Importa(kNfelib);
    c.prepara(*f);
    f->Itens().Atualiza();
    // Taken after the preparation and the refresh, so a difference can come from the finish alone.
    const std::vector<int> antes = Documentos();
    // Drops the messages of the recording, so that the last one checked below belongs to the
    // finish.
    ui_.Limpar();
    EXPECT_FALSE(f->FinalizaImportacaoParaVenda(0));
    // Stops the test here if there is no message, because last() may not be called on an empty
    // list.
    ASSERT_FALSE(ui_.Mensagens().isEmpty());
    EXPECT_TRUE(ui_.Mensagens().last().contains(QString::fromUtf8(c.mensagem))) << ui_.Mensagens().last();
    EXPECT_EQ(Documentos(), antes);
    // Runs after every case, also where no trigger was made, and must come before the next one: a
    // trigger left behind would make later finishes fail at their second item.
    Dados().scripts_atualizacao_dados("drop trigger TESTE_PRODVENDA");
  }
  // OK with an unrelated item keeps the form open.
  SetUp();
  auto f = Importa(kNfelib);
  Executa(QStringLiteral("update prodimpxml set codproduto = null where sequenciacompra = 1"));
  f->Itens().Atualiza();
  f->show();
  f->btnOK->click();
  // QDialog::Rejected is 0 as well, so the result alone could not tell an open form from a
  // cancelled one; the visibility does.
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->result(), 0);
}

// Follows one note through repeated finishes: from the same form, from a new recording, and after
// its document has become a confirmed purchase. The first two must end in the same document, the
// last must be refused.
TEST_F(Finalizacao, SegundaFinalizacaoEDocumentoConfirmado) {
  auto f = Importa(kNfelib);
  const QString cfop = zuntest::XPath(Amostra(kNfelib), QStringLiteral("//n:det/n:prod/n:CFOP")).last();
  // The code may already be in the table, so it is removed before the row with the known text goes
  // in.
  Executa(QStringLiteral("delete from cefop where codcefop = %1").arg(cfop));
  Executa(QStringLiteral("insert into cefop (codcefop, descricao, obs) values (%1, 'COMPRA', 'OBS DO CFOP')")
              .arg(cfop));
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0));
  const int k = f->vIDNotadeRetorno;
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0));
  EXPECT_EQ(f->vIDNotadeRetorno, k);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from venda")).toInt(), 1);
  // The CFOP's text goes into the document's remarks, and the second finish must not add it again.
  EXPECT_EQ(Texto(QStringLiteral("select observacoes from venda")).count(QStringLiteral("OBS DO CFOP")), 1);
  // Recorded again, the note still finds its document.
  f = Importa(kNfelib);
  // The new form holds nothing of the earlier one, so the document has to be found through the
  // database.
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0));
  EXPECT_EQ(f->vIDNotadeRetorno, k);
  // Confirmed by the workbench (kind 2): refused, nothing written.
  Executa(QStringLiteral("update venda set tiporegistro = 2"));
  // The numbers are taken after the change of kind, so the test's own update is not counted as a
  // write by the finish.
  const std::vector<int> antes = Documentos();
  ui_.Limpar();
  EXPECT_FALSE(f->FinalizaImportacaoParaVenda(0));
  EXPECT_EQ(ui_.Mensagens().last(),
            QStringLiteral(
                "Esta nota já foi confirmada como compra (documento %1) e não pode ser importada novamente.")
                .arg(k));
  EXPECT_EQ(Documentos(), antes);
  // Documentos does not look at the kind, so a finish that turned the document back into kind 12
  // has to be caught here.
  EXPECT_EQ(Valor(QStringLiteral("select tiporegistro from venda")).toInt(), 2);
}

// Two purchases of other origin, one confirmed and one imported, are there to be mistaken for this
// note's document. Without a protocol the finish has to make a document of its own and leave both
// as they are.
TEST_F(Finalizacao, NotaSemProtocoloNaoTocaOutraCompra) {
  Executa(QStringLiteral(
      "insert into venda (codvenda, tiporegistro, arquivonfe, observacoes) values (9000, 2, '', "
      "'OUTRA')"));
  Executa(
      QStringLiteral("insert into venda (codvenda, tiporegistro, observacoes) values (9001, 12, 'OUTRA')"));
  auto f = Importa(kSemProtocolo);
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0)) << ui_.Mensagens().join(QLatin1Char('|'));
  EXPECT_GT(f->vIDNotadeRetorno, 0);
  EXPECT_NE(f->vIDNotadeRetorno, 9000);
  EXPECT_NE(f->vIDNotadeRetorno, 9001);
  // Both rows must still exist with their remarks; an overwritten or deleted one brings the count
  // below 2.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select count(*) from venda where observacoes = 'OUTRA' and codvenda in (9000, 9001) "
                      "and tiporegistro in (2, 12)"))
                .toInt(),
            2);
  // The headers could stay intact while items were added to them, so the lines are checked
  // separately.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodvenda where codvenda in (9000, 9001)")).toInt(),
            0);
}

TEST_F(Finalizacao, PrecoDeVendaNoProgramaDeRetaguarda) {
  // The program is told by its file name, with or without a folder and in either case of letters.
  EXPECT_TRUE(ProgramaRetaguarda(QStringLiteral("zunmaster.exe")));
  EXPECT_TRUE(ProgramaRetaguarda(QStringLiteral("C:/LOJA/ZUNMASTER.EXE")));
  EXPECT_FALSE(ProgramaRetaguarda(QStringLiteral("ZUNNFE.EXE")));
  // The same note is finished once as each kind of program, so the sale prices can be compared
  // with nothing else changed.
  for (bool retaguarda : {false, true}) {
    SCOPED_TRACE(retaguarda);
    SetUp();
    auto f = Importa(kNfelib);
    Executa(QStringLiteral("update produtos set precovenda = 5"));
    Executa(QStringLiteral("update prodimpxml set precovendanovo = 9.9 where sequenciacompra = 1"));
    // A new price of 0 means that none was given: those products have to stay at 5 in both runs,
    // even in the back-office one.
    Executa(QStringLiteral("update prodimpxml set precovendanovo = 0 where sequenciacompra <> 1"));
    Executa(QStringLiteral("update prodimpxml set cest = null"));
    f->Itens().Atualiza();
    // The context is filled by hand because the flag for the back-office program has to change
    // within one test executable. The codes still come from the form, so the finish works on the
    // import just recorded.
    TContextoFinalizacao c;
    c.idMaster = f->vIDMaster;
    c.codFornecedor = f->vCodFornAtual;
    c.retaguarda = retaguarda;
    c.atualizaTributos = true;
    TFinalizacaoImportacao fin(Dados(), f->Itens());
    fin.FinalizaImportacaoParaVenda(0, c);
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from produtos where precovenda = 9.9 and modificado = 1"))
                  .toInt(),
              retaguarda ? 1 : 0);
    // With the flag set, one product leaves the price of 5 and the others keep it; without it, all
    // of them do.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from produtos where precovenda = 5")).toInt(),
              Valor(QStringLiteral("select count(*) from produtos")).toInt() - (retaguarda ? 1 : 0));
    // An empty CEST with the box ticked.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from produtos where cest = '0000000'")).toInt(),
              Valor(QStringLiteral("select count(*) from produtos")).toInt());
  }
}

// Relates a layout of three cuts to the product of item 1 and checks that the finish writes one
// line per cut, with quantity and cost derived from the item.
TEST_F(Finalizacao, CortesDoLayoutEmTresLinhas) {
  auto f = Importa(kNfelib);
  Produto(201, QStringLiteral("C1"), QStringLiteral("PICANHA"), 1, 60);
  Produto(202, QStringLiteral("C2"), QStringLiteral("ALCATRA"), 1, 40);
  // The third cut has no sale price, so a price of 0 is checked as well as the two real ones.
  Produto(203, QStringLiteral("C3"), QStringLiteral("OSSO"), 1, 0);
  // Product 101 is the one Importa relates to item 1, which is how the layout comes to apply to
  // that item.
  Executa(QStringLiteral("insert into confdesossa (id, nome, id_produto) values (1, 'BOI', 101)"));
  Executa(QStringLiteral(
      "insert into confdesossaitens (id, id_desossa, id_produto, percentual, quebracusto) values "
      "(1, 1, 201, 30, 0.5)"));
  Executa(QStringLiteral(
      "insert into confdesossaitens (id, id_desossa, id_produto, percentual, quebracusto) values "
      "(2, 1, 202, 50, 0)"));
  Executa(QStringLiteral(
      "insert into confdesossaitens (id, id_desossa, id_produto, percentual, quebracusto) values "
      "(3, 1, 203, 20, 1.25)"));
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0)) << ui_.Mensagens().join(QLatin1Char('|'));
  const int k = f->vIDNotadeRetorno;
  f->Itens().TBItensXML->Locate(QStringLiteral("SEQUENCIACOMPRA"), QVariant(1));
  const Currency custo(f->Itens().TBItensXML->FieldByName(QStringLiteral("CUSTOFINAL")).AsFloat());
  const Currency q(f->Itens().TBItensXML->FieldByName(QStringLiteral("QUANTIDADEESTOQUECALC")).AsFloat());
  // An assertion that ends the test, because the loop below reads a row for each cut without
  // checking that there is one.
  ASSERT_EQ(Valor(QStringLiteral("select count(*) from proddesossa where idvenda = %1 and indice = 1").arg(k))
                .toInt(),
            3);
  struct Corte {
    int produto;
    const char *percentual, *quebra;
    double preco;
  } cortes[] = {{201, "30", "0.5", 60}, {202, "50", "0", 40}, {203, "20", "1.25", 0}};
  // The percentages and losses repeat the inserted layout and have to be changed together with it.
  for (const Corte& c : cortes) {
    SCOPED_TRACE(c.produto);
    const Currency p(QString::fromLatin1(c.percentual).toDouble()),
        qb(QString::fromLatin1(c.quebra).toDouble());
    TLXQuery r(nullptr, Dados().ZConnection1);
    r.SetSQL(
        QStringLiteral("select quantidade, custo, precovendaatual, lucro, id from proddesossa where "
                       "idprodutodesossa = :p"));
    r.ParamByName(QStringLiteral("p")).SetAsInteger(c.produto);
    r.Open();
    // The loss is taken off the percentage before it is applied: 30 - 0.5 = 29.5, 50 - 0 = 50 and
    // 20 - 1.25 = 18.75 percent. An item quantity of 6 would give 1.77, 3 and 1.125. The
    // arithmetic is done in Currency with half-even rounding, as a plain double product could
    // differ in the last decimal.
    EXPECT_DOUBLE_EQ(r.Fields(0).AsFloat(), Currency::mulDivHalfEven(q, p - qb, Currency(100)).toDouble());
    // The cost follows the full percentage, without the loss: a final cost of 10 would give 3 for
    // the first cut, not 2.95.
    EXPECT_DOUBLE_EQ(r.Fields(1).AsFloat(), Currency::mulDivHalfEven(p, custo, Currency(100), 3).toDouble());
    EXPECT_DOUBLE_EQ(r.Fields(2).AsFloat(), c.preco);
    EXPECT_EQ(r.Fields(3).AsFloat(), 0);
    EXPECT_GT(r.Fields(4).AsInteger(), 0);
  }
  // A second finish rewrites the same three lines and keeps their new sale prices.
  Executa(QStringLiteral("update proddesossa set precovendanovo = 77, quantidade = 0"));
  ASSERT_TRUE(f->FinalizaImportacaoParaVenda(0));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from proddesossa")).toInt(), 3);
  // The quantities were set to 0 beforehand, so a value above 0 proves the rewrite, while 77
  // proves that the price typed for the cut survived it.
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from proddesossa where precovendanovo = 77 and quantidade > 0"))
          .toInt(),
      3);
}
