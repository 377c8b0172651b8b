// The product search and the data module's product lookups on a small catalogue: codes before
// names, prefixes unless the text holds "%", the price column of campoatual, the current store
// only and never a deactivated product; the exact code found without a dialog, the deactivated
// product refused with its message, shared and missing codes, the blank text of ProcuraProduto_RQ
// and a name with a quote.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "registry/formularioscadastros.h"
#include "registry/search/frmresultadopesquisa.h"
#include "registry/search/frmrq_pesquisa_produtos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

namespace {

// The ten products go in once for the whole suite, so a row added for one test can change the list
// another test expects. Several rows are there to be left out: 4 and 7 are deactivated and 5
// belongs to store 2.
class PesquisaProdutos : public zuntest::DadosSuite {
 protected:
  // This static function hides the base's, and the framework calls the one found through the
  // fixture class, so the base set-up must be called here, before the first insert.
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
    Executa(QStringLiteral("insert into unidades (codunidade, unidade) values (1, 'KG')"));
    // Each string holds the first seven columns, through precocompra; the insert adds unit 1,
    // cancelado 0 and stock 3. Strings carry their own SQL quotes, so the doubled quote in row 6
    // stores D'AGUA.
    const char* produtos[] = {
        "1, '7891000', 'ARROZ TIPO 1', 0, 0, 10, 6", "2, '7892000', 'ARROZ INTEGRAL', 0, 0, 12, 7",
        "3, '100', 'FEIJAO PRETO', 0, 0, 8, 5",      "4, '101', 'ARROZ VELHO', 1, 0, 9, 4",
        "5, '102', 'ARROZ DA LOJA 2', 0, 2, 9, 4",   "6, '103', 'D''AGUA', 0, 0, 3, 1",
        "7, '555', 'SABAO EM PO', 1, 0, 5, 2",       "8, 'DUP', 'PRIMEIRO', 0, 0, 1, 1",
        "9, 'DUP', 'SEGUNDO', 0, 0, 1, 1",           "10, '104', 'CALDO DE FEIJAO', 0, 0, 4, 2"};
    for (const char* p : produtos)
      Executa(
          QStringLiteral("insert into produtos (codproduto, codigo, nome, desativado, codloja, precovenda, "
                         "precocompra, codunidade, cancelado, estoque) values (%1, 1, 0, 3)")
              .arg(QLatin1String(p)));
  }

  // The rows of the search's list: "code name".
  static QStringList linhas(TLXQuery& q) {
    QStringList r;
    // The walk leaves the query past its last row, so a caller that then needs a current row has
    // to move it back.
    for (q.First(); !q.Eof(); q.Next())
      r << q.FieldByName(QStringLiteral("CODIGO")).AsString() + QLatin1Char(' ') +
               q.FieldByName(QStringLiteral("NOME")).AsString();
    return r;
  }
};

// "ARROZ" begins no code, so the names are searched and come in name order. "789" begins two
// codes, which come in code order, the reverse of their names. "%FEIJAO" is used as written, with
// no "%" added at its end, so FEIJAO PRETO does not match. "10" skips 101, which is deactivated,
// and 102, which is in store 2.
TEST_F(PesquisaProdutos, CodigoAntesDoNomePrefixoELojaAtual) {
  const struct {
    const char* texto;
    QStringList esperado;
  } casos[] = {
      {"ARROZ", {QStringLiteral("7892000 ARROZ INTEGRAL"), QStringLiteral("7891000 ARROZ TIPO 1")}},
      {"789", {QStringLiteral("7891000 ARROZ TIPO 1"), QStringLiteral("7892000 ARROZ INTEGRAL")}},
      {"%FEIJAO", {QStringLiteral("104 CALDO DE FEIJAO")}},
      {"10",
       {QStringLiteral("100 FEIJAO PRETO"), QStringLiteral("103 D'AGUA"),
        QStringLiteral("104 CALDO DE FEIJAO")}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    TRoteiroUI ui;
    tfrmrq_pesquisa_produtos f;
    f.show();
    QStringList vistas;
    // The reply has to be queued before Enter, because the list runs as a modal dialog inside that
    // key press.
    ui.Responder([&](QDialog& lista) {
      EXPECT_NE(qobject_cast<TfrmResultadoPesquisa*>(&lista), nullptr);
      vistas = linhas(*f.TBProdutos);
      // Reading the rows left the query at its end; accepting takes the current row, so the cursor
      // goes back to the first.
      f.TBProdutos->First();
      return int(QDialog::Accepted);
    });
    QTest::keyClicks(f.edPesquisa, QString::fromLatin1(c.texto));
    // Typing marks the text as not yet searched, which is why the Enter that follows searches
    // instead of confirming.
    EXPECT_TRUE(f.Pesquisando);
    QTest::keyClick(f.edPesquisa, Qt::Key_Return);
    EXPECT_EQ(vistas, c.esperado);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.vCodigo, f.TBProdutos->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger());
  }
}

TEST_F(PesquisaProdutos, NadaEncontradoEEscNaListaVoltamAoTexto) {
  TRoteiroUI ui;
  tfrmrq_pesquisa_produtos f;
  f.show();
  QTest::keyClicks(f.edPesquisa, QStringLiteral("XYZ"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  // With no row found no list opens, hence no reply is queued before this Enter. The form stays up
  // and shows its label instead.
  EXPECT_TRUE(f.lbNenhum->isVisible());
  EXPECT_FALSE(f.Pesquisando);
  EXPECT_TRUE(f.isVisible());
  zuntest::Captura(f, QStringLiteral("pesquisa_produtos_nenhum"));

  f.edPesquisa->clear();
  QTest::keyClicks(f.edPesquisa, QStringLiteral("FEIJAO"));
  EXPECT_FALSE(f.lbNenhum->isVisible());
  ui.Responder([](QDialog& lista) {
    lista.resize(lista.width(), 300);
    zuntest::Captura(lista, QStringLiteral("pesquisa_produtos_lista"));
    return int(QDialog::Rejected);
  });
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_TRUE(f.isVisible());
  // Leaving the list with a rejection counts as still searching: the text is selected, ready to be
  // typed over, and another Enter would search again.
  EXPECT_TRUE(f.Pesquisando);
  EXPECT_EQ(f.edPesquisa->selectedText(), QStringLiteral("FEIJAO"));
  // Down moves through the rows found and makes Enter confirm.
  QTest::keyClick(f.edPesquisa, Qt::Key_Down);
  EXPECT_FALSE(f.Pesquisando);
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(PesquisaProdutos, CampoAtualEscolheAColunaDoPreco) {
  TRoteiroUI ui;
  tfrmrq_pesquisa_produtos f;
  // For product 3 the sale price is 8 and the purchase price 5. With this value the purchase price
  // comes back under the name PRECOVENDA, so the check below expects 5.0.
  f.campoatual = 5;
  f.show();
  ui.Responder([&](QDialog&) {
    EXPECT_DOUBLE_EQ(f.TBProdutos->FieldByName(QStringLiteral("PRECOVENDA")).AsFloat(), 5.0);
    EXPECT_EQ(f.TBProdutos->FieldByName(QStringLiteral("UNIDADE")).AsString(), QStringLiteral("KG"));
    return int(QDialog::Rejected);
  });
  QTest::keyClicks(f.edPesquisa, QStringLiteral("100"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  // The price checks sit inside the reply. No pending reply proves that the list opened and they
  // ran.
  EXPECT_EQ(ui.Pendentes(), 0);
}

TEST_F(PesquisaProdutos, ProcuraProdutoPeloCodigoSemDialogo) {
  TRoteiroUI ui;
  // The result is the product's key, 3, and not the code that was searched.
  EXPECT_EQ(Dados().ProcuraProduto(0, QStringLiteral("100")), 3);
  EXPECT_EQ(Dados().TBProdPesquisa->FieldByName(QStringLiteral("nome")).AsString(),
            QStringLiteral("FEIJAO PRETO"));
  for (const auto& v : ui.Vistos()) EXPECT_NE(v.pergunta, TRoteiroUI::TPergunta::Modal);
  // A deactivated product found by its code is refused with its message.
  ui.Responder(mrOk);
  EXPECT_EQ(Dados().ProcuraProduto(0, QStringLiteral("555")), 0);
  // This has to stop the test on failure, since first() on an empty list is not allowed.
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_EQ(ui.Mensagens().first(),
            QStringLiteral("O produto \r\ncódigo: \"555\" \r\nnome: \"SABAO EM PO\" \r\nestá cancelado, por "
                           "favor, desbloqueie ele para continuar."));
}

TEST_F(PesquisaProdutos, ProcuraProdutoPelaPesquisa) {
  TRoteiroUI ui;
  // Replies are used in the order queued. This one plays the search form, and its Enter opens the
  // list that the second reply answers while this one is still running.
  ui.Responder([](QDialog& d) {
    auto* f = qobject_cast<tfrmrq_pesquisa_produtos*>(&d);
    EXPECT_NE(f, nullptr);
    if (!f) return 0;
    EXPECT_EQ(f->edPesquisa->text(), QStringLiteral("ARROZ"));
    // The text handed over by the caller is still pending, so a single Enter runs the search.
    EXPECT_TRUE(f->Pesquisando);
    f->show();
    QTest::keyClick(f->edPesquisa, Qt::Key_Return);
    return f->result();
  });
  // The list: the second row, ARROZ TIPO 1.
  ui.Responder([](QDialog& lista) {
    // The list is a child of the search form, and that is how the reply reaches the query to
    // choose a row.
    auto* f = qobject_cast<tfrmrq_pesquisa_produtos*>(lista.parentWidget());
    f->TBProdutos->Last();
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(Dados().ProcuraProduto(0, QStringLiteral("ARROZ")), 1);
  EXPECT_EQ(Dados().TBProdPesquisa->FieldByName(QStringLiteral("codigo")).AsString(),
            QStringLiteral("7891000"));
  // Cancelled: 0.
  ui.Responder(0);
  EXPECT_EQ(Dados().ProcuraProduto(0, QStringLiteral("ARROZ")), 0);
}

TEST_F(PesquisaProdutos, SemAPesquisaRegistradaSoOCodigoExato) {
  TRoteiroUI ui;
  // The form registry is shared by the tests, so the class is registered again at the end. The
  // checks between are non-fatal, which lets that last line run even when one of them fails.
  TRegistroFormularios::Remover(QStringLiteral("tfrmrq_pesquisa_produtos"));
  EXPECT_EQ(Dados().ProcuraProduto(0, QStringLiteral("ARROZ")), 0);
  EXPECT_TRUE(ui.Vistos().isEmpty());
  RegistrarFormulariosCadastros();
}

TEST_F(PesquisaProdutos, CodigoParaChave) {
  EXPECT_EQ(Dados().ConverteCodigoProdutoparaID(QStringLiteral("100")), 3);
  // Two products carry the code DUP, so no single key can be given: -2 tells this apart from -1
  // for a code that does not exist.
  EXPECT_EQ(Dados().ConverteCodigoProdutoparaID(QStringLiteral("DUP")), -2);
  EXPECT_EQ(Dados().ConverteCodigoProdutoparaID(QStringLiteral("NENHUM")), -1);
}

TEST_F(PesquisaProdutos, ProcuraProdutoRQ) {
  TLXQuery banco(nullptr, Dados().ZConnection1);
  // Despite its name, the parameter :codigo is compared with the key codproduto, so this statement
  // finds a product by key and not by its code.
  banco.SetSQL(QStringLiteral(
      "select codproduto, codigo, nome from produtos where codproduto=cast(:codigo as integer)"));
  TRoteiroUI ui;
  // A blank text searches "0": no product, the search opens on the text "0".
  ui.Responder([](QDialog& d) {
    auto* f = qobject_cast<tfrmrq_pesquisa_produtos*>(&d);
    EXPECT_EQ(f->edPesquisa->text(), QStringLiteral("0"));
    return 0;
  });
  // Starting from 99 shows that the call itself writes the -1 when nothing is chosen.
  int codigo = 99;
  EXPECT_FALSE(Dados().ProcuraProduto_RQ(&banco, QStringLiteral("  "), codigo));
  EXPECT_EQ(codigo, -1);
  // "103" is no key: the search runs on the text, its list is picked before the dialog shows, and
  // the chosen product's key stands the dataset on D'AGUA.
  ui.Responder([](QDialog& lista) {
    EXPECT_NE(qobject_cast<TfrmResultadoPesquisa*>(&lista), nullptr);
    return int(QDialog::Accepted);
  });
  ui.Responder([](QDialog& d) {
    auto* f = qobject_cast<tfrmrq_pesquisa_produtos*>(&d);
    EXPECT_EQ(f->edPesquisa->text(), QStringLiteral("103"));
    // The row was already picked in the list, so the form opens with no search pending and can be
    // accepted at once.
    EXPECT_FALSE(f->Pesquisando);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(Dados().ProcuraProduto_RQ(&banco, QStringLiteral("103"), codigo));
  // Keys run from 1 to 10, so 103 fails as a key, but it is the code of product 6, and that key is
  // what comes back.
  EXPECT_EQ(codigo, 6);
  EXPECT_EQ(banco.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("D'AGUA"));
}

TEST_F(PesquisaProdutos, PesquisaPeloNomeComAspas) {
  EXPECT_TRUE(Dados().PesquisaProduto_NOME(QStringLiteral("D'AG")));
  EXPECT_EQ(Dados().TBProdutos->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("D'AGUA"));
  // The quote stays part of the searched name. Were it to end the literal, "or 1=1" would match
  // the whole table and the result would be true.
  EXPECT_FALSE(Dados().PesquisaProduto_NOME(QStringLiteral("' or 1=1 --")));
}

}  // namespace
