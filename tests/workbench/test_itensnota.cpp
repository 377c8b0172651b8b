// The item road of the workbench on a real database, with a scripted editor: units and factors,
// the tax burden, the cut ICMS value, numbering after deletions with the item's grade rows and
// cut lines, the refusals before the editor, a failure inside the item's transaction, the
// supplier link by document side, the document-wide tax columns and the grade step.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "purchase/itemnota/editoritemnota.h"
#include "purchase/itemnota/previadesossa.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/frmrq_graden_nota_entrada.h"
#include "workbench/itensnota.h"

using zun::itemnota::TEditorItemNota;

namespace {

// Every test starts from document 10, an entry from supplier 5 with no items. Product 1 is kept in
// UN and bought in CX of 12, product 2 is kept in PC with factor 0. TItensNota runs against the
// real tables, and the MostraEditor callback stands in for the operator, so a test sets the
// callback, calls InsereAlteraProduto and reads back what was stored.
class ItensDaNota : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Emptied completely, so document 10 is the only one and the queries below can leave out the
    // document's number.
    for (const char* t : {"prodvenda", "venda", "produtos", "unidades", "tipi", "gradenota", "gradeprod",
                          "proddesossa", "fornprod"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(QStringLiteral(
        "insert into venda (codvenda, nota_emissao_data, cefop, saidaentrada, tipocliforn, cod_cli) "
        "values (10, '2026-12-01', 1102, 0, 0, 5)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (2, 'CX', 12, 0)"));
    // A factor of 0 cannot divide a price. This unit is here to show what is stored in its place.
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (3, 'PC', 0, 0)"));
    // The 10 % rate belongs to product 1's NCM and feeds the tax burden checked below. Product 2's
    // NCM has no row in this table.
    Executa(QStringLiteral(
        "insert into tipi (ncm, descricao, aliquotanacional) values ('22030000', 'CERVEJA', 10)"));
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, nomepeq, codunidade, idunidadetributavel, "
        "precocompra, codigoncm, situacaotributaria) values (1, '100', 'CERVEJA LATA', 'CERV', 1, 1, "
        "10, '22030000', '000')"));
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, codunidade, precocompra, codigoncm) values "
        "(2, '200', 'COPO', 3, 7.5, '70131000')"));
    // This link makes the editor open product 1 in unit 2, the box, although the product itself is
    // kept in unit 1.
    Executa(
        QStringLiteral("insert into fornprod (cod_forn, cod_prod, unidadeentrada, codigofornecedor) values "
                       "(5, 1, 2, 'X1')"));
    cabecalho_ = std::make_unique<TLXQuery>(nullptr, Dados().ZConnection1);
    cabecalho_->SetSQL(QStringLiteral("select * from venda where codvenda = 10"));
    cabecalho_->Open();
    // TItensNota receives the open header query and goes on using it, so the query must exist
    // first and live longer.
    itens_ = std::make_unique<TItensNota>(Dados(), cabecalho_.get());
    itens_->AbreItens(10);
  }
  void TearDown() override {
    // The items go before the header query, because they were built on a plain pointer to it.
    itens_.reset();
    cabecalho_.reset();
  }

  // The editor as the operator leaves it: `acao` changes it, then OK (or cancel).
  void editor(std::function<void(TEditorItemNota&)> acao, bool ok = true) {
    // The action and the answer are captured by copy, since the callback runs long after this
    // function has returned. It stays in place for later items until editor is called again.
    itens_->MostraEditor = [acao, ok](TEditorItemNota& e) {
      if (acao) acao(e);
      return ok;
    };
  }
  // Reads one column of one item of document 10 straight from the database, past the open dataset.
  // It returns a QVariant so that a null can be told from a zero.
  static QVariant item(int indice, const char* coluna) {
    return Valor(QStringLiteral("select %1 from prodvenda where codvenda = 10 and indicevenda = %2")
                     .arg(QLatin1String(coluna))
                     .arg(indice));
  }
  // Counts the whole table, whatever the document, which works because SetUp empties the tables
  // the tests count.
  static int contagem(const char* tabela) {
    return Valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
  }

  std::unique_ptr<TLXQuery> cabecalho_;
  std::unique_ptr<TItensNota> itens_;
};

// Entered in boxes of 12 at 120.00: the base unit's price is stored with the box's factor, and
// editing opens at the box's price again and keeps it.
TEST_F(ItensDaNota, CaixaDeDozeNoLancamentoENaEdicao) {
  zuntest::TRoteiroUI ui;
  editor([](TEditorItemNota& e) {
    EXPECT_EQ(e.v.TBProduto.UNIDADEENTRADA_STR, QStringLiteral("CX"));
    EXPECT_EQ(e.v.TBProduto.UNIDADETRIBUTAVEL_STR, QStringLiteral("UN"));
    EXPECT_DOUBLE_EQ(e.v.edUnitario, 120);  // the box's price of the purchase price 10
    // Two boxes at 120 make 240, and the discount of 5 leaves the 235 expected in TOTAL. The
    // stored cost is 120 / 12 = 10 for one unit.
    e.v.edQuantidade = 2;
    e.v.edUnitario = 120;
    e.varDesconto = e.v.edDesconto = 5;
    // Tells the editor which field was changed, so that it recalculates the amounts that depend on
    // the unit price.
    e.calculavalores(zun::itemnota::CampoEditado::Unitario);
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  EXPECT_DOUBLE_EQ(item(1, "QUANTIDADE").toDouble(), 2);
  EXPECT_DOUBLE_EQ(item(1, "ITEMBALAGEN").toDouble(), 12);
  EXPECT_DOUBLE_EQ(item(1, "PRECOCUSTO").toDouble(), 10);
  EXPECT_DOUBLE_EQ(item(1, "TOTAL").toDouble(), 235);
  EXPECT_EQ(item(1, "CODUNIDADE").toInt(), 2);
  EXPECT_EQ(item(1, "IDUNIDADETRIBUTAVEL").toInt(), 1);
  EXPECT_EQ(item(1, "CODPDV").toInt(), -1);
  EXPECT_EQ(item(1, "CEFOP").toInt(), 1102);  // the product has none: the document's
  // A new item leaves CST and FRETE null. The edit further down fills them, so both states are
  // pinned here.
  EXPECT_TRUE(item(1, "CST").isNull());
  EXPECT_TRUE(item(1, "FRETE").isNull());
  ASSERT_EQ(itens_->TBProdEntrada->RecordCount(), 1);
  // (240 − 5) × 10 %
  EXPECT_DOUBLE_EQ(itens_->TBProdEntrada->FieldByName(QStringLiteral("TOTALTRIBUTO")).AsFloat(), 23.5);

  // This editor changes nothing: it checks that the stored 10 × 12 is shown as 120 again, and
  // pressing OK must then write back the same price and factor.
  editor([](TEditorItemNota& e) {
    EXPECT_DOUBLE_EQ(e.v.edUnitario, 120);
    EXPECT_DOUBLE_EQ(e.v.edQuantidade, 2);
    EXPECT_DOUBLE_EQ(e.varDesconto, 5);
  });
  // With true the item the dataset stands on is edited, so no product code is needed.
  itens_->InsereAlteraProduto(true, QString());
  EXPECT_DOUBLE_EQ(item(1, "PRECOCUSTO").toDouble(), 10);
  EXPECT_DOUBLE_EQ(item(1, "ITEMBALAGEN").toDouble(), 12);
  EXPECT_EQ(item(1, "CST").toString(), QStringLiteral("000"));  // an edit fills it
  EXPECT_FALSE(item(1, "FRETE").isNull());
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
}

TEST_F(ItensDaNota, FatorZeroEICMSCortado) {
  zuntest::TRoteiroUI ui;
  editor([](TEditorItemNota& e) {
    e.v.edQuantidade = 3;
    e.v.edUnitario = 7.5;
    e.calculavalores(zun::itemnota::CampoEditado::Unitario);
    // Typed after the recalculation, so this is the amount the editor holds when OK is pressed.
    e.v.edValorICMS = 10.499;
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  // The unit's factor of 0 is stored as 1, so the cost stays 7.5 / 1 = 7.5.
  EXPECT_DOUBLE_EQ(item(1, "ITEMBALAGEN").toDouble(), 1);
  EXPECT_DOUBLE_EQ(item(1, "PRECOCUSTO").toDouble(), 7.5);
  // The third decimal is cut off, not rounded: rounding 10.499 would give 10.50. ICMSCALCULADO
  // keeps the uncut amount.
  EXPECT_DOUBLE_EQ(item(1, "VALORICMS").toDouble(), 10.49);
  EXPECT_DOUBLE_EQ(item(1, "ICMSCALCULADO").toDouble(), 10.499);
}

TEST_F(ItensDaNota, ApagarENumerar) {
  zuntest::TRoteiroUI ui;
  // With no action the editor is simply confirmed as it opened.
  editor(nullptr);
  for (int i = 0; i < 3; ++i) itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  // Each of the three items gets one grade row and one cut line, so that rows left behind by a
  // deletion can be detected by index.
  for (int i = 1; i <= 3; ++i) {
    Executa(
        QStringLiteral(
            "insert into gradenota (cod_not_e, cod_prod, indice, id, quantidade) values (10, 2, %1, 1, 1)")
            .arg(i));
    Executa(
        QStringLiteral(
            "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade) values (10, %1, 1, 1)")
            .arg(i));
  }
  itens_->AbreItens(10);
  itens_->TBProdEntrada->Last();
  // Answering no must leave the three items in place. The same deletion is then repeated with yes.
  ui.Responder(mrNo);
  itens_->ApagaItemNota();
  EXPECT_EQ(itens_->TBProdEntrada->RecordCount(), 3);
  ui.Responder(mrYes);
  itens_->TBProdEntrada->Last();
  itens_->ApagaItemNota();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Deseja apagar o produto [COPO]?"));
  // The last item is gone, so the new one takes number 3 again. Had the old item's grade rows and
  // cut lines survived, they would now belong to the new item.
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  EXPECT_EQ(Valor(QStringLiteral("select max(indicevenda) from prodvenda")).toInt(), 3);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 3")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from proddesossa where indice = 3")).toInt(), 0);

  // Moves to the second item, to delete from the middle this time.
  itens_->TBProdEntrada->First();
  itens_->TBProdEntrada->Next();
  ui.Responder(mrYes);
  itens_->ApagaItemNota();
  // Items 1 and 3 remain, so the next index is 4: it follows the highest number, and the gap at 2
  // is neither filled nor closed.
  EXPECT_EQ(itens_->ProximoIndiceItem(), 4);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 2")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from proddesossa where indice = 2")).toInt(), 0);
}

TEST_F(ItensDaNota, RecusasAntesDoEditor) {
  zuntest::TRoteiroUI ui;
  // The callbacks only count, so the test can tell which steps each refusal reached.
  int editores = 0, cabecalhos = 0, totais = 0;
  editor([&editores](TEditorItemNota&) { ++editores; });
  itens_->MostraCabecalho = [&cabecalhos] { ++cabecalhos; };
  itens_->AtualizaTotaisNota = [&totais] { ++totais; };

  Executa(QStringLiteral("update venda set cefop = null where codvenda = 10"));
  // The header query still holds the row it read earlier. It has to be reopened to see a change
  // made by a separate statement.
  cabecalho_->Close();
  cabecalho_->Open();
  ui.Responder(mrOk);
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  // value() returns an empty text when the message is missing, so the comparison fails without
  // reading past the end of the list.
  EXPECT_EQ(ui.Mensagens().value(0),
            QStringLiteral("É necessário escolher um CEFOP antes de inserir um produto"));
  // The refusal for the missing CEFOP also takes the operator to the header, where the field is
  // filled in.
  EXPECT_EQ(cabecalhos, 1);

  Executa(QStringLiteral("update venda set cefop = 1102 where codvenda = 10"));
  cabecalho_->Close();
  cabecalho_->Open();
  ui.Responder(mrNo);
  itens_->InsereAlteraProduto(false, QStringLiteral("ABC"));
  EXPECT_EQ(ui.Mensagens().value(1),
            QStringLiteral("Código \"ABC\" não foi encontrado, deseja cadastrar ele? "));
  // "Sim" without the quick registration: nothing either.
  ui.Responder(mrYes);
  itens_->InsereAlteraProduto(false, QStringLiteral("ABC"));
  ui.Responder(mrOk);
  // The document has no items yet, so there is nothing to edit.
  itens_->InsereAlteraProduto(true, QString());
  EXPECT_EQ(ui.Mensagens().value(3), QStringLiteral("Sem produto para alterar"));
  EXPECT_EQ(editores, 0);
  // Each of the four refused calls still refreshed the document's totals, though none of them
  // opened the editor.
  EXPECT_EQ(totais, 4);
  EXPECT_EQ(contagem("prodvenda"), 0);

  // The editor cancelled: nothing written.
  editor([&editores](TEditorItemNota&) { ++editores; }, false);
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  // This time the editor did open, once, so it is the cancel that kept the item from being
  // written.
  EXPECT_EQ(editores, 1);
  EXPECT_EQ(contagem("prodvenda"), 0);
  EXPECT_EQ(Valor(QStringLiteral("select modificado from produtos where codproduto = 1")).toInt(), 0);
}

// A cut line the database refuses after the row (a trigger of the test refuses negative
// weights): the whole item is undone, product data and supplier link included, and the
// operator is told.
TEST_F(ItensDaNota, FalhaNoMeioDesfazOItemInteiro) {
  zuntest::TRoteiroUI ui;
  ui.Responder(mrOk);
  Executa(QStringLiteral("create exception E_CORTE_RECUSADO 'corte recusado'"));
  Executa(
      QStringLiteral("create trigger PRODDESOSSA_RECUSA for PRODDESOSSA before insert as begin "
                     "if (new.QUANTIDADE < 0) then exception E_CORTE_RECUSADO; end"));
  // With the supplier link gone, saving the item has to create it, so finding none at the end
  // proves that it was undone as well.
  Executa(QStringLiteral("delete from fornprod"));
  // The editor renames the product and adds a cut line of −1, which the trigger refuses. The
  // rename checks that product data written in the same transaction is rolled back too.
  editor([](TEditorItemNota& e) {
    e.v.chkMudaNomeCadastro = true;
    e.v.edNome = QStringLiteral("OUTRO NOME");
    zun::data::TMemTable& t = *e.Desossa()->TBDesossa;
    t.Append();
    t.FieldByName(QStringLiteral("IDPRODUTO")).SetAsInteger(2);
    t.FieldByName(QStringLiteral("QUANTIDADE")).SetAsFloat(-1);
    t.Post();
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  ASSERT_EQ(ui.Mensagens().size(), 1);
  // The message is a fixed prefix followed by the database's text. Both are checked loosely, since
  // the wording in between belongs to the database.
  EXPECT_TRUE(ui.Mensagens().first().startsWith(QStringLiteral("???? ")))
      << ui.Mensagens().first().toStdString();
  EXPECT_TRUE(ui.Mensagens().first().contains(QStringLiteral("corte recusado")));
  EXPECT_EQ(contagem("prodvenda"), 0);
  EXPECT_EQ(contagem("proddesossa"), 0);
  EXPECT_EQ(contagem("fornprod"), 0);
  EXPECT_EQ(Valor(QStringLiteral("select nome from produtos where codproduto = 1")).toString(),
            QStringLiteral("CERVEJA LATA"));
  EXPECT_TRUE(Valor(QStringLiteral("select modificado from produtos where codproduto = 1")).isNull());
  // The list of items must be open again after the rollback, so that the operator can carry on.
  EXPECT_TRUE(itens_->TBProdEntrada->Active());
  // The trigger goes first because it uses the exception. Both are removed so that later tests
  // meet the plain table.
  Executa(QStringLiteral("drop trigger PRODDESOSSA_RECUSA"));
  Executa(QStringLiteral("drop exception E_CORTE_RECUSADO"));
}

TEST_F(ItensDaNota, VinculoComFornecedorSoEmDocumentoDeFornecedor) {
  zuntest::TRoteiroUI ui;
  // Starts without links, so whatever is found afterwards was created by the items entered here.
  Executa(QStringLiteral("delete from fornprod"));
  editor(nullptr);
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  // The new link takes the product's own unit, 3, since no earlier link gives another.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornprod where cod_forn = 5 and cod_prod = 2 and "
                                 "unidadeentrada = 3"))
                .toInt(),
            1);
  // A sale document: its client is no supplier of the product.
  Executa(
      QStringLiteral("update venda set saidaentrada = 1, tipocliforn = 1, cod_cli = 9 where codvenda = 10"));
  cabecalho_->Close();
  cabecalho_->Open();
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  // The sale's item is saved as usual. Just the supplier link is left out, so fornprod still has
  // the one row from the entry.
  EXPECT_EQ(contagem("prodvenda"), 2);
  EXPECT_EQ(contagem("fornprod"), 1);
}

TEST_F(ItensDaNota, SituacaoECSOSNEmTodosOsItens) {
  zuntest::TRoteiroUI ui;
  editor([](TEditorItemNota& e) { e.v.cbCSOSN = 102; });
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  // A third item is written behind the open dataset with other tax codes. It shows that the change
  // reaches the document's rows in the database and not just those entered through the editor.
  Executa(QStringLiteral(
      "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
      "situacaotributaria, csosn_i) values (10, -1, 2, 3, -1, '2026-12-01', '040', 500)"));
  itens_->MudaSituacaoTributaria(QStringLiteral("060"));
  itens_->MudaCSOSN(0);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from prodvenda where situacaotributaria = '060' and csosn_i = 0"))
          .toInt(),
      3);
  // The dataset now counts the row inserted behind it, so it was read again after the change.
  EXPECT_EQ(itens_->TBProdEntrada->RecordCount(), 3);
}

// The operator at the grade dialog: stands on a row, types its quantity in the edit and
// presses Enter.
void Digita(tfrmrq_graden_nota_entrada& g, int linha, const QString& teclas) {
  // Column 3 holds the quantity. Making the row current decides which cell the typed number is
  // saved to.
  g.grdGrade->setCurrentIndex(g.grdGrade->model()->index(linha, 3));
  // The edit may already show the row's present quantity, so it is emptied before typing.
  g.edQuantidade->clear();
  QTest::keyClicks(g.edQuantidade, teclas);
  QTest::keyClick(g.edQuantidade, Qt::Key_Return);
}
// Reads the text the grid displays, so numbers come back formatted with the decimal comma.
QString Celula(tfrmrq_graden_nota_entrada& g, int linha, int coluna) {
  return g.grdGrade->model()->index(linha, coluna).data().toString();
}
// F8, and whether the dialog closed with OK.
int Confirma(QDialog& d) {
  // A refused F8 leaves the dialog open with its result still 0, the same value as Rejected. The
  // tests therefore read 0 as not accepted.
  QTest::keyClick(&d, Qt::Key_F8);
  return d.result();
}

// Gives product 2 a grade with two cells, so confirming its item leads on to the grade dialog. The
// scripted answer receives that dialog and drives it with real key presses.
class GradeDaNota : public ItensDaNota {
 protected:
  void SetUp() override {
    ItensDaNota::SetUp();
    // The item road gets the dialog through the form registry, so the class must be registered
    // before an item is entered. TearDown removes it again.
    TRegistroFormularios::Registrar<tfrmrq_graden_nota_entrada>();
    Executa(QStringLiteral("update produtos set idgrade = 1 where codproduto = 2"));
    Executa(QStringLiteral(
        "insert into gradeprod (id, codproduto, lote, cor, descricao) values (1, 2, 'L1', 'AZUL', 'P')"));
    Executa(QStringLiteral(
        "insert into gradeprod (id, codproduto, lote, cor, descricao) values (2, 2, 'L1', 'VERDE', 'G')"));
  }
  void TearDown() override {
    TRegistroFormularios::Remover(QStringLiteral("tfrmrq_graden_nota_entrada"));
    ItensDaNota::TearDown();
  }
  // With no rows the sum would be null, and coalesce turns that into 0.
  static double soma(int indice) {
    return Valor(QStringLiteral("select coalesce(sum(quantidade), 0) from gradenota where indice = %1")
                     .arg(indice))
        .toDouble();
  }
  // Tells an item without grade rows from one whose rows hold 0, which soma cannot do.
  static int linhas(int indice) {
    return Valor(QStringLiteral("select count(*) from gradenota where indice = %1").arg(indice)).toInt();
  }
};

const QString kSomaDiferente =
    QStringLiteral("a quantidade distribuida na grade deve ser igual à solicitada");

// A new item of 3: the cells looked up in the grid, OK refused before any row is saved and for a
// spread that misses by 0.1, then accepted once the rows add up; "." types the decimal comma.
TEST_F(GradeDaNota, QuantidadeEspalhadaPelasCelulas) {
  zuntest::TRoteiroUI ui;
  // A standing answer for the message boxes. The grade dialog gets its own scripted answer below.
  ui.ResponderSempre(mrOk);
  editor([](TEditorItemNota& e) { e.v.edQuantidade = 3; });
  ui.Responder([](QDialog& d) {
    // The cast is to a reference, so a dialog of another class throws here instead of being driven
    // by mistake.
    auto& g = dynamic_cast<tfrmrq_graden_nota_entrada&>(d);
    EXPECT_EQ(g.windowTitle(), QStringLiteral("Caixa novo"));
    EXPECT_EQ(g.lbnome->text(), QStringLiteral("COPO"));
    EXPECT_EQ(g.grdGrade->model()->rowCount(), 2);
    EXPECT_EQ(QStringList({Celula(g, 1, 0), Celula(g, 1, 1), Celula(g, 1, 2), Celula(g, 1, 3)}),
              QStringList({"L1", "VERDE", "G", "0"}));
    EXPECT_EQ(g.lbQuantidadeComprar->text(), QStringLiteral("3,00"));
    EXPECT_EQ(Confirma(g), 0);
    Digita(g, 0, QStringLiteral("1.5"));
    EXPECT_EQ(g.edQuantidade->text(), QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(g.totalinserido, 1.5);
    EXPECT_EQ(g.lbQuantidadeDigitada->text(), QStringLiteral("1,50"));
    Digita(g, 1, QStringLiteral("1,4"));
    // 1.5 + 1.4 is 2.9 against the 3 bought, so OK is refused and the dialog stays open for the
    // correction.
    EXPECT_EQ(Confirma(g), 0);
    // Typed and not yet saved: OK saves the row first.
    g.grdGrade->setCurrentIndex(g.grdGrade->model()->index(1, 3));
    g.edQuantidade->clear();
    // No Enter follows. F8 itself must save this row, which brings the sum to 1.5 + 1.5 = 3.
    QTest::keyClicks(g.edQuantidade, QStringLiteral("1,5"));
    return Confirma(g);
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  // Exactly two refusals: the one before any row was saved and the one at 2.9.
  EXPECT_EQ(ui.Mensagens(), QStringList({kSomaDiferente, kSomaDiferente}));
  EXPECT_DOUBLE_EQ(soma(1), 3);
  EXPECT_DOUBLE_EQ(
      Valor(QStringLiteral("select quantidade from gradenota where indice = 1 and id = 2")).toDouble(), 1.5);
}

// The sum is compared at the column's four decimals in fixed point: 0,1 + 0,2 is 0,3, and
// 0,1 + 0,1 is refused (the item stays, without grade rows); what is accepted stays with the item.
TEST_F(GradeDaNota, SomaEmPontoFixo) {
  struct Caso {
    const char* primeira;
    const char* segunda;
    bool aceita;
  };
  // Each round adds an item, including the refused one, so the round's number is also the index of
  // its item.
  int indice = 0;
  // As doubles, 0.1 + 0.2 is slightly more than 0.3, so a direct comparison would refuse the first
  // case. At four decimals 0.0001 + 0.2999 is exactly 0.3.
  for (const Caso& c :
       {Caso{"0,1", "0,2", true}, Caso{"0,1", "0,1", false}, Caso{"0.0001", "0,2999", true}}) {
    SCOPED_TRACE(
        QStringLiteral("%1 + %2").arg(QLatin1String(c.primeira), QLatin1String(c.segunda)).toStdString());
    zuntest::TRoteiroUI ui;
    ui.ResponderSempre(mrOk);
    editor([](TEditorItemNota& e) { e.v.edQuantidade = 0.3; });
    ui.Responder([&c](QDialog& d) {
      auto& g = dynamic_cast<tfrmrq_graden_nota_entrada&>(d);
      Digita(g, 0, QLatin1String(c.primeira));
      Digita(g, 1, QLatin1String(c.segunda));
      const int r = Confirma(g);
      // A refused dialog is still open and would go on waiting, so the test closes it as a cancel.
      if (r != QDialog::Accepted) g.reject();
      return r;
    });
    itens_->InsereAlteraProduto(false, QStringLiteral("200"));
    ++indice;
    EXPECT_EQ(ui.Mensagens(), c.aceita ? QStringList() : QStringList({kSomaDiferente}));
    // An accepted spread leaves one row for each of the two cells, a refused one leaves none.
    EXPECT_EQ(linhas(indice), c.aceita ? 2 : 0);
    if (c.aceita) EXPECT_DOUBLE_EQ(soma(indice), 0.3);
  }
}

// An edited item opens on the spread it has, and OK compares with 0 until a row is saved; a new
// cell of the product gets its row, and a cancelled edit leaves the rows as they were before the
// dialog. A new item cancelled loses every row, those saved in the dialog too.
TEST_F(GradeDaNota, CancelarDesfazOQueODialogoGravou) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  editor([](TEditorItemNota& e) { e.v.edQuantidade = 3; });
  ui.Responder([](QDialog& d) {
    auto& g = dynamic_cast<tfrmrq_graden_nota_entrada&>(d);
    Digita(g, 0, QStringLiteral("1"));
    Digita(g, 1, QStringLiteral("2"));
    return Confirma(g);
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  ASSERT_DOUBLE_EQ(soma(1), 3);

  ui.Responder([](QDialog& d) {
    auto& g = dynamic_cast<tfrmrq_graden_nota_entrada&>(d);
    EXPECT_EQ(Celula(g, 1, 3), QStringLiteral("2"));
    // The stored rows already add up to 1 + 2 = 3, yet OK is refused because nothing has been
    // saved in this opening.
    EXPECT_EQ(Confirma(g), 0);
    // Saving the same 2 again changes no quantity but makes the dialog add up the rows, after
    // which OK passes.
    Digita(g, 1, QStringLiteral("2"));
    return Confirma(g);
  });
  itens_->InsereAlteraProduto(true, QString());
  EXPECT_DOUBLE_EQ(soma(1), 3);
  EXPECT_EQ(ui.Mensagens(), QStringList({kSomaDiferente}));
  ui.Limpar();
  // The standing answer is set again after the script has been cleared.
  ui.ResponderSempre(mrOk);

  // This cell is added after the item was saved, so the item has no grade row for it until the
  // dialog opens again.
  Executa(QStringLiteral("insert into gradeprod (id, codproduto) values (3, 2)"));
  ui.Responder([](QDialog& d) {
    auto& g = dynamic_cast<tfrmrq_graden_nota_entrada&>(d);
    EXPECT_EQ(g.grdGrade->model()->rowCount(), 3);
    // The new spread, 0 + 0 + 3, matches the quantity and would be accepted. It is therefore Esc,
    // and not a refusal, that brings the old rows back.
    Digita(g, 0, QStringLiteral("0"));
    Digita(g, 1, QStringLiteral("0"));
    Digita(g, 2, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(g.totalinserido, 3);
    QTest::keyClick(&g, Qt::Key_Escape);
    return g.result();
  });
  itens_->InsereAlteraProduto(true, QString());
  // The row made for the third cell is gone again, and the second cell is back at 2.
  EXPECT_EQ(linhas(1), 2);
  EXPECT_DOUBLE_EQ(
      Valor(QStringLiteral("select quantidade from gradenota where indice = 1 and id = 2")).toDouble(), 2);

  ui.Responder([](QDialog& d) {
    auto& g = dynamic_cast<tfrmrq_graden_nota_entrada&>(d);
    Digita(g, 0, QStringLiteral("3"));
    g.btnCancelar->click();
    return g.result();
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  // The row saved in the dialog is removed by the cancel, but the item itself stays, so prodvenda
  // has two.
  EXPECT_EQ(linhas(2), 0);
  EXPECT_EQ(contagem("prodvenda"), 2);
  EXPECT_TRUE(ui.Mensagens().isEmpty());
}

// The dialog on its own: without cells it confirms only a quantity of 0; a quantity typed in
// the grid is summed; the amount to buy follows `quantidade`; the delete command removes the
// item's rows and no other item's.
TEST_F(GradeDaNota, DialogoSemCelulasGradeEComando) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmrq_graden_nota_entrada g;
  // Opened for document 10, product 1 and item 1. Product 1 has no cells, so the grid is empty and
  // the quantity edit is disabled.
  g.AbreGrade(10, 1, 1);
  EXPECT_EQ(g.grdGrade->model()->rowCount(), 0);
  EXPECT_FALSE(g.edQuantidade->isEnabled());
  // Nothing can be spread, so the sum stays 0: a quantity of 2 is refused and a quantity of 0
  // accepted.
  g.setProperty("quantidade", 2.0);
  EXPECT_EQ(Confirma(g), 0);
  g.setProperty("quantidade", 0.0);
  EXPECT_EQ(Confirma(g), int(QDialog::Accepted));
  EXPECT_EQ(ui.Mensagens(), QStringList({kSomaDiferente}));

  // Items 1 and 2 get the same two cells, so that a delete reaching too far would be noticed.
  for (int i : {1, 2})
    for (int id : {1, 2})
      Executa(QStringLiteral("insert into gradenota (cod_not_e, cod_prod, indice, id, quantidade) values "
                             "(10, 2, %1, %2, 0)")
                  .arg(i)
                  .arg(id));
  tfrmrq_graden_nota_entrada h;
  h.quantidade = 1234.5;
  h.AbreGrade(10, 2, 1);
  // The label follows the quantity through the event loop, so the test waits up to two seconds for
  // it.
  QTest::qWaitFor([&] { return h.lbQuantidadeComprar->text() == QStringLiteral("1.234,50"); }, 2000);
  EXPECT_EQ(h.lbQuantidadeComprar->text(), QStringLiteral("1.234,50"));
  // Writes through the model, as editing inside the grid does, without going through the quantity
  // edit.
  ASSERT_TRUE(h.grdGrade->model()->setData(h.grdGrade->model()->index(1, 3), 1234.5));
  EXPECT_DOUBLE_EQ(h.totalinserido, 1234.5);
  EXPECT_EQ(h.lbQuantidadeDigitada->text(), QStringLiteral("1.234,50"));
  EXPECT_EQ(Confirma(h), int(QDialog::Accepted));
  // The command runs with the document and item given to AbreGrade, so item 1 loses its rows and
  // item 2 keeps both.
  h.ib_dsql_apagatudo->Execute();
  EXPECT_EQ(linhas(1), 0);
  EXPECT_EQ(linhas(2), 2);
}

}  // namespace
