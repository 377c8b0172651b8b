// The quick registration's logic on a Firebird database: the searches of the list, opening a
// code within the current store, the checks and change stamp of a save from the card and from
// the list, blocking, the grid flag and stock, and the CST insert.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "products/cadastro/cadastroprodutos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Every test gets the same five products in a clean table. Values are prepared with direct SQL and
// read back the same way, so what the class keeps in its datasets is compared with what really
// reached the database.
class CadastroProdutos : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from gradeprod"));
    Executa(QStringLiteral("delete from produtos"));
    // Product 3 has a null kit and must count as an ordinary one, 4 is a kit, and 5 belongs to
    // store 2 with its flag at 0, so a change made to it by mistake can be seen.
    const char* linhas[] = {
        "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, desativado) "
        "values (1, '10', 'ARROZ', 0, 0, '1700', 5, 0)",
        "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, desativado) "
        "values (2, '20', 'FEIJAO', 0, 0, '1700', 6, 0)",
        "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, desativado) "
        "values (3, '21', 'FARINHA', 0, null, '1700', 7, 0)",
        "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, desativado) "
        "values (4, '22', 'KIT CESTA', 0, 1, '1700', 8, 0)",
        "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, desativado, "
        "modificado) values (5, '555', 'DE OUTRA LOJA', 2, 0, '1700', 9, 0, 0)",
    };
    for (const char* l : linhas) Executa(QString::fromUtf8(l));
  }

  // Reads from the table and not from the datasets of the class, so an edit not yet saved is not
  // visible here. The column name is put into the SQL text, so it must be a literal of the test.
  static QVariant coluna(int id, const char* campo) {
    return Valor(
        QStringLiteral("select %1 from produtos where codproduto=%2").arg(QLatin1String(campo)).arg(id));
  }
};

TEST_F(CadastroProdutos, SearchesOfTheList) {
  TCadastroProdutos c(Dados());
  c.Abrir();
  // Digits and "%" make a code, and a letter is enough to make the text something else.
  // PesquisaNome relies on the same distinction further down.
  EXPECT_TRUE(TCadastroProdutos::EhCodigo(QStringLiteral("%")));
  EXPECT_TRUE(TCadastroProdutos::EhCodigo(QStringLiteral("2%1")));
  EXPECT_FALSE(TCadastroProdutos::EhCodigo(QStringLiteral("A1")));

  // "%" alone: every product of the store that is not a kit, by code.
  auto p = c.PesquisaCodigo(QStringLiteral("%"));
  EXPECT_EQ(p.acao, TCadastroProdutos::TProximo::Nada);
  // The three are codes 10, 20 and 21. The kit 22 and the product of store 2 are left out, and the
  // null kit of 21 does not exclude it.
  ASSERT_EQ(c.TBProdutos->RecordCount(), 3);
  EXPECT_EQ(c.TBProdutos->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("10"));
  EXPECT_TRUE(c.Pesquisou);

  // A pattern with one match opens that product by its real code.
  p = c.PesquisaCodigo(QStringLiteral("1%"));
  EXPECT_EQ(p.acao, TCadastroProdutos::TProximo::Editar);
  // The caller opens the product by this code, so it has to be the one found and not the pattern
  // "1%".
  EXPECT_EQ(p.codigo, QStringLiteral("10"));
  // An exact code opens it; an unknown one starts a product with it; a pattern finding nothing
  // starts none.
  EXPECT_EQ(c.PesquisaCodigo(QStringLiteral("20")).acao, TCadastroProdutos::TProximo::Editar);
  p = c.PesquisaCodigo(QStringLiteral("7891"));
  EXPECT_EQ(p.acao, TCadastroProdutos::TProximo::Novo);
  EXPECT_EQ(p.codigo, QStringLiteral("7891"));
  EXPECT_FALSE(c.Pesquisou);
  EXPECT_EQ(c.PesquisaCodigo(QStringLiteral("12%")).acao, TCadastroProdutos::TProximo::Nada);
  // The pattern is refused here as well, so a caller that ignores the result of the search cannot
  // create a product with "%" in its code. The refusal leaves no insert open.
  EXPECT_FALSE(c.NovoProduto(QStringLiteral("12%")));
  EXPECT_FALSE(c.Editando());
  // A kit is not listed.
  EXPECT_EQ(c.PesquisaCodigo(QStringLiteral("22")).acao, TCadastroProdutos::TProximo::Novo);

  // Names: upper-case prefix, or the pattern as typed; a code does nothing in the name search.
  c.PesquisaNome(QStringLiteral("fa"));
  // "fa" is searched as a prefix in capitals, which matches FARINHA and not FEIJAO.
  ASSERT_EQ(c.TBProdutos->RecordCount(), 1);
  EXPECT_EQ(c.TBProdutos->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("FARINHA"));
  c.PesquisaNome(QStringLiteral("%JAO"));
  ASSERT_EQ(c.TBProdutos->RecordCount(), 1);
  // "10" has the form of a code, so no search is run and the list still shows the FEIJAO found by
  // the previous pattern.
  c.PesquisaNome(QStringLiteral("10"));
  EXPECT_EQ(c.TBProdutos->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("FEIJAO"));

  c.PesquisaPreco(6);
  ASSERT_EQ(c.TBProdutos->RecordCount(), 1);
  EXPECT_EQ(c.TBProdutos->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("20"));
}

TEST_F(CadastroProdutos, SaveChecksAndStamp) {
  TCadastroProdutos c(Dados());
  c.Abrir();
  // Taken before any save because only the difference matters: the rows inserted by SetUp may
  // already count.
  const int antes = c.ContaItensPDV();
  ASSERT_TRUE(c.AbreProduto(QStringLiteral("10")));
  EXPECT_EQ(c.UltimoID, 1);
  // The reference is read again after the loop, so the field object has to stay the same through
  // the edits and saves in between.
  zun::data::TField& venda = c.TBPEdit->FieldByName(QStringLiteral("PRECOVENDA"));

  // The limits themselves pass, 99999 for the prices and 100 for the commission, and a value above
  // them is refused with its own message. The sale price of -1 is accepted, so the check on it is
  // an upper limit.
  struct Caso {
    const char* campo;
    double valor;
    const char* recusa;  // empty: accepted
  } casos[] = {{"PRECOVENDA", 99999.01, "Preço de venda é inválido"},
               {"PRECOCOMPRA", 99999.01, "Preço de compra é inválido"},
               {"COMISSAO", 100.5, "Comissão inválida"},
               {"PRECOCOMPRA", 99999, ""},
               {"COMISSAO", 100, ""},
               {"PRECOVENDA", -1, ""},
               {"PRECOVENDA", 99999, ""}};
  for (const Caso& k : casos) {
    // A refused save leaves the record in edit, while an accepted one ends the edit, so Edit() is
    // called only when it is needed.
    if (!c.Editando()) c.TBPEdit->Edit();
    c.TBPEdit->FieldByName(QLatin1String(k.campo)).SetAsFloat(k.valor);
    if (*k.recusa) {
      // A try block is used because the message is compared too. The line after Grava() is reached
      // only if nothing was refused.
      try {
        c.Grava();
        ADD_FAILURE() << k.campo << " " << k.valor;
      } catch (const ERecusa& r) {
        EXPECT_EQ(r.Message(), QString::fromUtf8(k.recusa));
      }
      // The refused value is replaced before the next case, which would otherwise be refused for
      // this field and not for its own.
      c.TBPEdit->FieldByName(QLatin1String(k.campo)).SetAsFloat(0);
    } else {
      EXPECT_NO_THROW(c.Grava()) << k.campo << " " << k.valor;
    }
  }
  EXPECT_DOUBLE_EQ(venda.AsFloat(), 99999);
  // The save itself sets these columns, as the test assigned only prices and commission.
  EXPECT_EQ(coluna(1, "MODIFICADO").toInt(), 1);
  EXPECT_EQ(coluna(1, "KIT").toInt(), 0);
  EXPECT_EQ(coluna(1, "CHKATUALIZADO").toInt(), 1);
  EXPECT_EQ(coluna(1, "CODLOJA").toInt(), 0);
  EXPECT_EQ(coluna(1, "DESATIVADO").toInt(), 0);
  // The purchase price was changed in the loop, and its own date has to be filled besides the
  // general modification date.
  EXPECT_FALSE(coluna(1, "DATAALTPRECOCUSTO").isNull());
  EXPECT_EQ(coluna(1, "DATAMODIFICACAO").toDate(), QDate::currentDate());
  EXPECT_EQ(coluna(1, "IDGRADE").toInt(), 0);
  // Four saves were accepted, yet the count grows by one: a product changed several times is one
  // item.
  EXPECT_EQ(c.ContaItensPDV(), antes + 1);

  // The name and the output tax are required.
  c.TBPEdit->Edit();
  c.TBPEdit->FieldByName(QStringLiteral("NOME")).SetAsString(QString());
  EXPECT_THROW(c.Grava(), ERecusa);
  // The name is put back first, so the next refusal can only come from the tax.
  c.TBPEdit->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ARROZ"));
  // Two spaces count as an empty tax, so the value is not merely compared with "".
  c.TBPEdit->FieldByName(QStringLiteral("TRIBUTOSAIDA")).SetAsString(QStringLiteral("  "));
  try {
    c.Grava();
    ADD_FAILURE();
  } catch (const ERecusa& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("ICMS de venda inválido"));
    // The refusal also carries the name of a control, with which a form can tell where the problem
    // is.
    EXPECT_EQ(r.Controle(), QStringLiteral("cbICMS"));
  }
  // The refused record is still in edit, and this drops it without saving.
  c.Cancela();
}

TEST_F(CadastroProdutos, ACodeIsOpenedInTheCurrentStoreOnly) {
  TCadastroProdutos c(Dados());
  c.Abrir();
  // The code exists, but only in store 2, so for the current store it is not found and the same
  // code can be started as a new product.
  EXPECT_FALSE(c.AbreProduto(QStringLiteral("555")));
  ASSERT_TRUE(c.NovoProduto(QStringLiteral("555")));
  EXPECT_TRUE(c.Inserindo());
  // The id is known as soon as the insert starts, before the save. It is kept here because the
  // product is looked up by it afterwards.
  const int novo = c.UltimoID;
  EXPECT_GT(novo, 5);
  // Name and output tax are the two fields that a save requires, so a new product needs both.
  c.TBPEdit->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOVO"));
  c.TBPEdit->FieldByName(QStringLiteral("TRIBUTOSAIDA")).SetAsString(QStringLiteral("FF"));
  c.Grava();
  EXPECT_EQ(coluna(novo, "CODIGO").toString(), QStringLiteral("555"));
  EXPECT_EQ(coluna(novo, "CODLOJA").toInt(), 0);
  // Product 5 must be untouched: a save that located the row by code alone would have changed its
  // name or set its flag.
  EXPECT_EQ(coluna(5, "CODLOJA").toInt(), 2);
  EXPECT_EQ(coluna(5, "NOME").toString(), QStringLiteral("DE OUTRA LOJA"));
  EXPECT_EQ(coluna(5, "MODIFICADO").toInt(), 0);
  // Opened again, the product of this store is found.
  ASSERT_TRUE(c.AbreProduto(QStringLiteral("555")));
  EXPECT_EQ(c.UltimoID, novo);
  c.Cancela();
}

TEST_F(CadastroProdutos, ListEditsPassTheCardChecks) {
  TCadastroProdutos c(Dados());
  c.Abrir();
  c.PesquisaCodigo(QStringLiteral("%"));
  // The list is ordered by code, so the first row is code 10, which is product 1.
  c.TBProdutos->First();
  c.TBProdutos->Edit();
  c.TBProdutos->FieldByName(QStringLiteral("PRECOVENDA")).SetAsFloat(999999);
  try {
    // The check runs from the Post of the list's own dataset. Edits made there do not go through
    // Grava, so without it they would skip the limits.
    c.TBProdutos->Post();
    ADD_FAILURE();
  } catch (const ERecusa& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("Preço de venda é inválido"));
  }
  // A refused Post leaves the row in edit, and it has to be cancelled before the next edit begins.
  c.TBProdutos->Cancel();
  EXPECT_DOUBLE_EQ(coluna(1, "PRECOVENDA").toDouble(), 5);
  c.TBProdutos->Edit();
  c.TBProdutos->FieldByName(QStringLiteral("PRECOVENDA")).SetAsFloat(5.5);
  c.TBProdutos->Post();
  EXPECT_DOUBLE_EQ(coluna(1, "PRECOVENDA").toDouble(), 5.5);
  EXPECT_EQ(coluna(1, "MODIFICADO").toInt(), 1);
  EXPECT_EQ(coluna(1, "CHKATUALIZADO").toInt(), 1);
}

TEST_F(CadastroProdutos, BlockGridAndCST) {
  TCadastroProdutos c(Dados());
  c.Abrir();
  ASSERT_TRUE(c.AbreProduto(QStringLiteral("20")));
  // The return value is the new state, 1 for blocked. It changes only the record being edited, so
  // the Cancela below leaves 0 in the table.
  EXPECT_EQ(c.AlternaBloqueio(), 1);
  c.Cancela();
  EXPECT_EQ(coluna(2, "DESATIVADO").toInt(), 0);
  ASSERT_TRUE(c.AbreProduto(QStringLiteral("20")));
  // Gives 1 again and not 0, because the cancelled change left no trace. This time it is saved.
  EXPECT_EQ(c.AlternaBloqueio(), 1);
  c.Grava();
  EXPECT_EQ(coluna(2, "DESATIVADO").toInt(), 1);

  // The grid: with rows the stock is their sum; without, the stock stays.
  Executa(QStringLiteral("update produtos set estoque = 4 where codproduto = 2"));
  // Opened after the direct update, so that the record loaded holds the stock of 4.
  ASSERT_TRUE(c.AbreProduto(QStringLiteral("20")));
  c.AtualizaGrade();
  EXPECT_EQ(c.TBPEdit->FieldByName(QStringLiteral("IDGRADE")).AsInteger(), 0);
  EXPECT_DOUBLE_EQ(c.TBPEdit->FieldByName(QStringLiteral("ESTOQUE")).AsFloat(), 4);
  // The rows are inserted while the product is open, so AtualizaGrade has to query the table at
  // the moment it is called.
  Executa(QStringLiteral(
      "insert into gradeprod (id, codproduto, descricao, quantidade) values (1, 2, 'P', 2.5)"));
  Executa(
      QStringLiteral("insert into gradeprod (id, codproduto, descricao, quantidade) values (2, 2, 'M', 3)"));
  c.AtualizaGrade();
  EXPECT_EQ(c.TBPEdit->FieldByName(QStringLiteral("IDGRADE")).AsInteger(), 1);
  // 2.5 + 3 = 5.5 replaces the previous 4 and is not added to it. The table changes only with the
  // save below.
  EXPECT_DOUBLE_EQ(c.TBPEdit->FieldByName(QStringLiteral("ESTOQUE")).AsFloat(), 5.5);
  c.Grava();
  EXPECT_EQ(coluna(2, "IDGRADE").toInt(), 1);
  EXPECT_DOUBLE_EQ(coluna(2, "ESTOQUE").toDouble(), 5.5);

  Executa(QStringLiteral("delete from clasfiscal where clfiscal = '160'"));
  // The row was deleted by direct SQL, so the open dataset could still hold it. Closing and
  // opening reads the table again.
  c.TBCadSibTrib->Close();
  c.TBCadSibTrib->Open();
  EXPECT_FALSE(c.CSTExiste(QStringLiteral("160")));
  EXPECT_TRUE(c.InsereCST(QStringLiteral("160")));
  EXPECT_TRUE(c.CSTExiste(QStringLiteral("160")));
  // The code is split when inserted: from 160, the first digit 1 goes to the origin and the
  // remaining 60 to the taxation.
  EXPECT_EQ(Valor(QStringLiteral("select origemmercadoria || '/' || tributacaoicms from clasfiscal where "
                                 "clfiscal = '160'"))
                .toString(),
            QStringLiteral("1/60"));
}

}  // namespace
