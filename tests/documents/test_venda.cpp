// The documents of VENDA: the authorised test and the kinds' texts, the defaults of a new
// document in both modes, the purchase sequence, deleting, the repository, and the CFOP's
// remark text.
#include <gtest/gtest.h>

#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/cfopvenda.h"
#include "documents/repositoriovenda.h"
#include "documents/venda.h"
#include "tests/support/dados/dadossuite.h"

// Status 100 and 150 count as authorised. Spaces around the code are ignored, but the whole code
// must match, so "1000" does not pass for "100".
TEST(Venda, AutorizadaEDescricao) {
  struct Caso {
    int tipo;
    const char* status;
    bool autorizada;
    const char* texto;
  };
  // Type 0 is where the status changes the text: "NF-e" becomes "NF-e Emitida" once authorised.
  // Type 9 with status 100 is authorised too, yet keeps its own text. Types without a text, here
  // 10 and -1, give an empty string.
  const Caso casos[] = {
      {0, "100", true, "NF-e Emitida"},
      {0, " 150 ", true, "NF-e Emitida"},
      {0, "", false, "NF-e"},
      {0, "110", false, "NF-e"},
      {0, "1000", false, "NF-e"},
      {4, "135", false, "Venda - Cancelada"},
      {9, "100", true, "Compra - Excluída"},
      {12, "", false, "Compra - Importada"},
      {13, "", false, "Venda - Importada"},
      {10, "", false, ""},
      {-1, "", false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    EXPECT_EQ(NotaAutorizada(QString::fromUtf8(c.status)), c.autorizada) << c.status;
    EXPECT_EQ(DescricaoTipoRegistro(c.tipo, QString::fromUtf8(c.status)), QString::fromUtf8(c.texto));
  }
}

// Changing the CFOP swaps its remark: the previous CFOP's text is taken out together with one line
// break, then the new text goes on the end after a break. What the user typed stays.
TEST(Venda, ObservacaoDoCFOP) {
  const QString A = QStringLiteral("Texto do CFOP A"), B = QStringLiteral("Texto do CFOP B");
  struct Caso {
    QString obs, anterior, nova, esperado;
  };
  const QString q = QStringLiteral("\r\n");
  // The last row has the old text in front, so the break after it must go, leaving "X" without an
  // empty first line. In the edited row the old text is no longer there to find, so nothing is
  // removed and the new one is just added. Empty remarks take the text without a leading break.
  const Caso casos[] = {
      {QStringLiteral("X"), {}, A, QStringLiteral("X") + q + A},         // first CFOP
      {QStringLiteral("X") + q + A, A, B, QStringLiteral("X") + q + B},  // another one
      {QStringLiteral("X") + q + B, B, B, QStringLiteral("X") + q + B},  // the same again
      {QStringLiteral("X"), {}, {}, QStringLiteral("X")},                // no text adds nothing
      {QStringLiteral("X") + q + A, A, {}, QStringLiteral("X")},         // a CFOP without text
      {QStringLiteral("X editado"), A, B,
       QStringLiteral("X editado") + q + B},  // the old text was edited away
      {{}, {}, A, A},                         // empty remarks
      {A + q + QStringLiteral("X"), A, {}, QStringLiteral("X")},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TrocaObservacaoCFOP(c.obs, c.anterior, c.nova), c.esperado) << c.obs.toStdString();
}

// Both tables are emptied before each test, which the row counts and the choice of the default
// CFOP rely on.
class RepositorioVenda : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from venda"));
    Executa(QStringLiteral("delete from cefop"));
  }
};

TEST_F(RepositorioVenda, PadroesDeUmNovoDocumentoNosDoisModos) {
  // Two CFOPs exist, and padrao = 1 on 5102 is what makes it the default; its description and obs
  // fill the nature of operation and the remarks.
  Executa(QStringLiteral(
      "insert into cefop (codcefop, descricao, obs, padrao) values (5102, 'VENDA DE MERCADORIA', "
      "'Documento emitido por ME', 1)"));
  Executa(
      QStringLiteral("insert into cefop (codcefop, descricao, obs, padrao) values (5405, 'OUTRA', 'X', 0)"));
  const QDateTime agora(QDate(2026, 3, 4), QTime(10, 20, 30));
  struct Caso {
    const char* modo;
    int tipo, saidaentrada, tipocliforn, operador;
  };
  // The mode decides the record type, the direction and the kind of party: "S" gives 3, 1, 1 and
  // "E" gives 6, 0, 0. The operator is simply passed through, 0 included.
  const Caso casos[] = {{"S", 3, 1, 1, 7}, {"E", 6, 0, 0, 0}};
  int chaveAnterior = 0;
  qint64 loteAnterior = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    TVenda v;
    PadroesNovaVenda(Dados(), v, {QString::fromLatin1(c.modo), 2, c.operador, agora});
    EXPECT_EQ(v.TIPOREGISTRO(), c.tipo);
    EXPECT_EQ(v.Inteiro(QStringLiteral("SAIDAENTRADA")), c.saidaentrada);
    EXPECT_EQ(v.Inteiro(QStringLiteral("TIPOCLIFORN")), c.tipocliforn);
    EXPECT_EQ(v.Inteiro(QStringLiteral("CEFOP")), 5102);
    EXPECT_EQ(v.Texto(QStringLiteral("NATUREZAOPERACAO")), QStringLiteral("VENDA DE MERCADORIA"));
    EXPECT_EQ(v.Texto(QStringLiteral("OBSERVACOES")), QStringLiteral("Documento emitido por ME"));
    EXPECT_EQ(v.Texto(QStringLiteral("MODELOS")), QStringLiteral("55"));
    EXPECT_EQ(v.Texto(QStringLiteral("SERIE")), QStringLiteral("1"));
    EXPECT_EQ(v.Texto(QStringLiteral("MODELOFRETE")), QStringLiteral("0"));
    EXPECT_EQ(v.Inteiro(QStringLiteral("CODOPERADOR")), c.operador);
    EXPECT_EQ(v.Inteiro(QStringLiteral("CODLOJA")), 2);
    EXPECT_EQ(v.Valor(QStringLiteral("NOTA_EMISSAO_DATA")).toDate(), agora.date());
    EXPECT_EQ(v.Valor(QStringLiteral("ENTRADASAIDA")).toDate(), agora.date());
    EXPECT_EQ(v.Inteiro(QStringLiteral("TIPOATENDIMENTO")), 1);
    EXPECT_EQ(v.Inteiro(QStringLiteral("CONSUFINAL")), 1);
    // The key and the lot number are already there before anything is inserted, and each new
    // document gets higher ones. The test compares with the previous document and not with fixed
    // numbers, because SetUp deletes rows but does not reset any counter.
    EXPECT_GT(v.CODVENDA(), chaveAnterior);
    EXPECT_GT(v.Valor(QStringLiteral("LOTE")).toLongLong(), loteAnterior);
    chaveAnterior = v.CODVENDA();
    loteAnterior = v.Valor(QStringLiteral("LOTE")).toLongLong();
    TRepositorioVenda(Dados()).Inserir(v);
  }
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from venda")).toInt(), 2);
  // Without a default CFOP the CFOP and nature stay empty.
  Executa(QStringLiteral("update cefop set padrao = 0"));
  // With no CFOP marked as default the field stays null, not 0, so "none chosen" can be told from
  // a code.
  TVenda sem;
  PadroesNovaVenda(Dados(), sem, {QStringLiteral("E"), 0, 0, agora});
  EXPECT_TRUE(sem.Valor(QStringLiteral("CEFOP")).isNull());
  EXPECT_TRUE(sem.Texto(QStringLiteral("NATUREZAOPERACAO")).isEmpty());
}

// The purchase sequence is taken once, when the document is new. Loading, changing and saving it
// again must keep the number, or the purchase numbering would get gaps.
TEST_F(RepositorioVenda, GravarDuasVezesMantemASequencia) {
  TRepositorioVenda repo(Dados());
  TVenda v;
  PadroesNovaVenda(Dados(), v, {QStringLiteral("E"), 0, 3, {}});
  const int chave = repo.Inserir(v);
  const int sequencia = v.Inteiro(QStringLiteral("SEQUENCIACOMPRA"));
  EXPECT_GT(sequencia, 0);
  std::optional<TVenda> lida = repo.Carregar(chave);
  ASSERT_TRUE(lida);
  EXPECT_EQ(lida->Inteiro(QStringLiteral("SEQUENCIACOMPRA")), sequencia);
  EXPECT_EQ(lida->Inteiro(QStringLiteral("CODOPERADOR")), 3);
  lida->Definir(QStringLiteral("NOTA_NUMERO"), 1234);
  // Run with false on a document that is already stored; called this way it must leave
  // SEQUENCIACOMPRA alone.
  AntesDeGravarVenda(Dados(), *lida, false);
  repo.Atualizar(*lida);
  lida = repo.Carregar(chave);
  EXPECT_EQ(lida->Inteiro(QStringLiteral("SEQUENCIACOMPRA")), sequencia);
  EXPECT_EQ(lida->Valor(QStringLiteral("NOTA_NUMERO")).toLongLong(), 1234);
  // A second new document takes the next number.
  TVenda outro;
  PadroesNovaVenda(Dados(), outro, {QStringLiteral("E"), 0, 3, {}});
  repo.Inserir(outro);
  // Exactly one more than the first document, which also proves that the update in between used up
  // no number.
  EXPECT_EQ(outro.Inteiro(QStringLiteral("SEQUENCIACOMPRA")), sequencia + 1);
  // An unknown key gives an empty optional, not an exception.
  EXPECT_FALSE(repo.Carregar(99999));
  // The filter is a piece of SQL with its own leading space and named parameters; without one,
  // Listar returns both documents.
  EXPECT_EQ(repo.Listar(QStringLiteral(" where codvenda=:c"), {{QStringLiteral("c"), chave}}).size(), 1u);
  EXPECT_EQ(repo.Listar().size(), 2u);
}

// Deleting here means changing the type to 9 on the object; no row is removed. An authorised
// status (100 or 150) is refused by throwing ERecusa, while 110 or an empty status lets the
// deletion through.
TEST_F(RepositorioVenda, ExcluirMarcaOTipoNoveENaoTocaNotaAutorizada) {
  struct Caso {
    int tipo;
    const char* status;
    bool recusada;
  };
  const Caso casos[] = {
      {3, "", false}, {0, "110", false}, {2, "", false}, {0, "100", true}, {0, "150", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    TVenda v;
    v.Definir(QStringLiteral("TIPOREGISTRO"), c.tipo);
    v.Definir(QStringLiteral("STATUSNFE"), QString::fromLatin1(c.status));
    if (c.recusada) {
      // The exception is caught by hand so that its message can be compared; an exception of
      // another type would still fail the test.
      try {
        MarcaVendaExcluida(v);
        ADD_FAILURE() << "não recusou";
      } catch (const ERecusa& r) {
        EXPECT_EQ(r.Message(), QString::fromUtf8(MensagemNotaAutorizadaNaoExclui));
      }
      // The refusal comes before any change, so the caller can keep using the document with its
      // old type.
      EXPECT_EQ(v.TIPOREGISTRO(), c.tipo);
    } else {
      MarcaVendaExcluida(v);
      EXPECT_EQ(v.TIPOREGISTRO(), 9);
    }
  }
}

// The same document goes through four CFOP choices in a row, so each step starts from the remarks
// and code left by the step before: add a text, swap it, choose the same again without doubling
// it, and drop it for a CFOP that has none.
TEST_F(RepositorioVenda, CFOPEscolhidoVaiParaOsItensEParaOCabecalho) {
  Executa(QStringLiteral("insert into cefop (codcefop, descricao, obs) values (5102, 'VENDA', 'Texto A')"));
  Executa(
      QStringLiteral("insert into cefop (codcefop, descricao, obs) values (5405, 'VENDA ST', 'Texto B')"));
  // obs is not given, so it is null in the database and must count as no text.
  Executa(QStringLiteral("insert into cefop (codcefop, descricao) values (5929, 'SEM TEXTO')"));
  TRepositorioVenda repo(Dados());
  TVenda v;
  v.Definir(QStringLiteral("OBSERVACOES"), QStringLiteral("X"));
  const int chave = repo.Inserir(v);
  // The fixture does not clear the items, and rows left under the same key would upset the counts
  // below.
  Executa(QStringLiteral("delete from prodvenda"));
  const QString item = QStringLiteral(
      "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, cefop) "
      "values (%1, -1, 1, %2, -1, '2026-12-17', 1)");
  Executa(item.arg(chave).arg(1));
  Executa(item.arg(chave).arg(2));
  // This item belongs to another document and is the control: at the end it must still have its
  // first cefop, 1.
  Executa(item.arg(chave + 1).arg(3));
  const QString q = QStringLiteral("\r\n");
  struct Passo {
    int cfop;
    QString obs;
    const char* natureza;
  };
  const Passo passos[] = {{5102, QStringLiteral("X") + q + QStringLiteral("Texto A"), "VENDA"},
                          {5405, QStringLiteral("X") + q + QStringLiteral("Texto B"), "VENDA ST"},
                          {5405, QStringLiteral("X") + q + QStringLiteral("Texto B"), "VENDA ST"},
                          {5929, QStringLiteral("X"), "SEM TEXTO"}};
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.cfop);
    // LeCFOP returns something that may be empty and is dereferenced unchecked, so every code in
    // the steps must have been inserted above.
    AplicaCFOPNaVenda(Dados(), v, *LeCFOP(Dados(), p.cfop));
    EXPECT_EQ(v.Texto(QStringLiteral("OBSERVACOES")), p.obs);
    EXPECT_EQ(v.Texto(QStringLiteral("NATUREZAOPERACAO")), QString::fromLatin1(p.natureza));
    EXPECT_EQ(v.Inteiro(QStringLiteral("CEFOP")), p.cfop);
    // The header is checked on the object in memory and the items in the table: the call itself
    // writes both items of this document to prodvenda.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodvenda where codvenda=%1 and cefop=%2")
                        .arg(chave)
                        .arg(p.cfop))
                  .toInt(),
              2);
  }
  EXPECT_EQ(Valor(QStringLiteral("select cefop from prodvenda where indicevenda=3")).toInt(), 1);
}
