// The clients registry's logic on a real database: the save rules in order, the search over
// its eight fields with the text taken literally, the block toggle and the purchase figures.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "registry/base/registro.h"
#include "registry/clients/cadastroclientes.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Runs the clients logic against the suite's database with no form on top, and checks each outcome
// through the object's datasets or by reading the tables back. SetUp empties the tables and resets
// the settings that the rules read, so a test inserts just the rows it needs. Cliente writes rows
// straight by SQL, past the save rules, while GravaNovo goes through the object and ends in Grava,
// which turns a refused save into text that can be compared. The document, pattern and money
// helpers are tested last but one, as static functions without the fixture.
class CadastroClientes : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // The tests insert fixed keys such as 1, 8 and 70 and compare whole lists and totals, so rows
    // left by an earlier test would show up in the results.
    for (const char* t : {"clientes", "contasreceber", "contaspr", "venda", "cidades"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // Zero here leaves the document check and the duplicate-name refusal on;
    // RegrasDeGravacaoEmOrdem sets both to 1 to turn them off.
    Executa(QStringLiteral(
        "update confsistema set validacpfcnpj = 0, permiteduplicarfantasia = 0, ocultaclibloqueados = 0"));
    // The users table is not emptied, so the row is matched by key and may already exist. The
    // search by seller relies on this name.
    Executa(QStringLiteral(
        "update or insert into usuarios (codusuario, nome, tipo) values (7, 'VERA VENDAS', 'U') "
        "matching (codusuario)"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (1, 'CURITIBA', 'PR')"));
    // The user that a new client gets as seller and as the one who registered it. It is set before
    // each test because one of them switches to user 9.
    Dados().codigousuarioatual = 7;
  }
  // The two optional arguments go together: a list of column names and the matching SQL values,
  // already quoted by the caller. Everything is spliced in as it stands, so an apostrophe in a
  // name must come doubled, as in O''BRIEN. The row is written with ativo 0, which means active,
  // and not blocked.
  static void Cliente(int cod, const QString& nome, const QString& extra = {}, const QString& valores = {}) {
    // Each arg() fills the lowest marker left in the text, so the order of the calls matters and a
    // value must not itself hold a percent sign followed by a digit. "ANA 100% PURA" passes
    // because a space follows the sign.
    Executa(QStringLiteral(
                "insert into clientes (cod_cli, nome_razaosocial, ativo, bloqueado%1) values (%2, '%3', 0, "
                "0%4)")
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
                .arg(cod)
                .arg(nome)
                .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
  }
  // The walk leaves the list past its last row, so a caller that needs a current client must call
  // First() again.
  static QStringList Nomes(TCadastroClientes& c) {
    QStringList r;
    TLXQuery& l = *c.TBPesquisa;
    for (l.First(); !l.Eof(); l.Next()) r << l.FieldByName(QStringLiteral("NOME")).AsString();
    return r;
  }
  // Starts a new client with a name and document, and saves it; the refusal's text, empty when saved.
  static QString GravaNovo(TCadastroClientes& c, const QString& nome, const QString& doc,
                           const QString& pessoa = "F") {
    c.Pesquisar(0, QString());
    c.Novo();
    c.TBClientes->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).SetAsString(nome);
    c.TBClientes->FieldByName(QStringLiteral("CPF_CNPJ")).SetAsString(doc);
    c.TBClientes->FieldByName(QStringLiteral("FISICA_JURIDICA")).SetAsString(pessoa);
    return Grava(c);
  }
  // Empty text means saved, a refusal gives its message, and a question answered with "Não" gives
  // the marker, as that exception is not a refusal with a text. Other exceptions pass through and
  // fail the test.
  static QString Grava(TCadastroClientes& c) {
    try {
      c.Gravar();
      return {};
    } catch (const ERecusa& r) {
      return r.Message();
    } catch (const EAbortSilencioso&) {
      return QStringLiteral("<abortado>");
    }
  }
};

TEST_F(CadastroClientes, NovoClienteRecebeChavePadroesECadastro) {
  TCadastroClientes c(Dados());
  EXPECT_EQ(GravaNovo(c, QStringLiteral("ANA SILVA"), QString()), QString());
  const int cod = c.codigocliente;
  ASSERT_GT(cod, 0);
  // The columns are joined so that one comparison covers all nine. A null in an SQL concatenation
  // makes the whole result null, so a default that was not written fails here too.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select vendedorresp || '|' || ativo || '|' || bloqueado || '|' || end_cob_mesmo "
                      "|| '|' || fisica_juridica || '|' || tabelaprecopadrao || '|' || naopermitirdesconto "
                      "|| '|' || modificado || '|' || cadastradopor from clientes where cod_cli = %1")
                      .arg(cod))
                .toString(),
            QStringLiteral("7|0|0|0|F|0|0|1|7"));
  EXPECT_EQ(
      Valor(QStringLiteral("select data_cadastrado from clientes where cod_cli = %1").arg(cod)).toDate(),
      QDate::currentDate());
  // The time of the save can't be predicted, so it is only checked for presence; the update below
  // then fixes it at a known value that can be compared exactly.
  EXPECT_FALSE(
      Valor(QStringLiteral("select horacadastro from clientes where cod_cli = %1").arg(cod)).isNull());

  // A later save keeps who registered the client and when, even by another user.
  Executa(QStringLiteral("update clientes set horacadastro = '08:00:00' where cod_cli = %1").arg(cod));
  // With another user current, a save that wrote the registering user again would leave 9 instead
  // of 7. The record is opened after the SQL update, so the dataset holds the fixed time.
  Dados().codigousuarioatual = 9;
  c.AbrirRegistro(cod);
  c.TBClientes->Edit();
  c.TBClientes->FieldByName(QStringLiteral("BAIRRO")).SetAsString(QStringLiteral("CENTRO"));
  EXPECT_EQ(Grava(c), QString());
  EXPECT_EQ(c.codigocliente, cod);
  EXPECT_EQ(
      Valor(QStringLiteral("select cadastradopor || ' ' || horacadastro from clientes where cod_cli = %1")
                .arg(cod))
          .toString(),
      QStringLiteral("7 08:00:00.0000"));
}

TEST_F(CadastroClientes, RegrasDeGravacaoEmOrdem) {
  TCadastroClientes c(Dados());
  QStringList perguntas;
  bool resposta = false;
  // The captures are by reference: changing resposta later changes the answer without a new
  // callback, and the copy given to semCheque adds to the same list of questions.
  c.Confirmar = [&](const QString& p) {
    perguntas << p;
    return resposta;
  };
  // Stored as digits only, while the test types it with punctuation. Its check digits are right,
  // so it passes the validity rule and reaches the question about duplicates.
  Cliente(50, QStringLiteral("JOSE ANTIGO"), QStringLiteral("cpf_cnpj"), QStringLiteral("'12345678909'"));

  // Each row is stopped by one rule. For 123.456.789 the check digits are 09 and for
  // 12.345.678/0001 they are 95, so the two documents ending in 00 are invalid. The empty document
  // passes that rule and lets the repeated name be reached, and the lower-case row shows that
  // names are compared without regard to case.
  struct Caso {
    const char* nome;
    const char* documento;
    const char* pessoa;
    const char* recusa;
  } casos[] = {
      {"   ", "", "F", "O nome do cliente é inválido"},
      {"MARIA", "123.456.789-00", "F", "CPF ou CNPJ inválidos"},
      {"EMPRESA", "12.345.678/0001-00", "J", "CPF ou CNPJ inválidos"},
      {"JOSE ANTIGO", "", "F", "já existe um cliente cadastrado com este nome!"},
      {"jose antigo", "", "F", "já existe um cliente cadastrado com este nome!"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    EXPECT_EQ(
        GravaNovo(c, QString::fromUtf8(k.nome), QString::fromUtf8(k.documento), QString::fromUtf8(k.pessoa)),
        QString::fromUtf8(k.recusa));
    // A refused save keeps the typing and the edit.
    EXPECT_TRUE(c.Editando());
    EXPECT_EQ(c.TBClientes->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString(),
              QString::fromUtf8(k.nome));
    // The refusal left the edit open, so it is dropped before the next case starts a new record.
    c.Cancelar();
  }

  // The same document with its punctuation asks with the stored client's name; "Não" keeps the edit.
  EXPECT_EQ(GravaNovo(c, QStringLiteral("JOSE NOVO"), QStringLiteral("123.456.789-09")),
            QStringLiteral("<abortado>"));
  // Asserted rather than expected, because first() on an empty list is not allowed.
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_EQ(
      perguntas.first(),
      QStringLiteral(
          "O CPF/CNPJ lançado já está cadastrado em nome de (JOSE ANTIGO), deseja gravar mesmo assim?"));
  EXPECT_TRUE(c.Editando());
  const int chaveRecusada = c.TBClientes->FieldByName(QStringLiteral("COD_CLI")).AsInteger();
  EXPECT_GT(chaveRecusada, 0);  // the key already given stays in the record
  resposta = true;
  // Saves the same pending edit again without retyping; only the answer has changed.
  EXPECT_EQ(Grava(c), QString());
  EXPECT_EQ(perguntas.size(), 2);             // asked again at the retry
  EXPECT_GT(c.codigocliente, chaveRecusada);  // the next save took the next key
  c.Cancelar();

  // With the check off, no question.
  Executa(QStringLiteral("update confsistema set validacpfcnpj = 1, permiteduplicarfantasia = 1"));
  // A second object is built after the update, so the new settings hold whether they are read on
  // construction or at the save.
  TCadastroClientes semCheque(Dados());
  semCheque.Confirmar = c.Confirmar;
  // Name and document both repeat client 50, so either rule would stop this save if it were still
  // on.
  EXPECT_EQ(GravaNovo(semCheque, QStringLiteral("JOSE ANTIGO"), QStringLiteral("12345678909")), QString());
  EXPECT_EQ(perguntas.size(), 2);
}

TEST_F(CadastroClientes, DocumentoConferidoQuandoMuda) {
  // The right check digits for 111.111.111 are 11, so this stored document is invalid. It gets in
  // because the insert bypasses the save rules.
  Cliente(60, QStringLiteral("LEGADO"), QStringLiteral("cpf_cnpj"), QStringLiteral("'111.111.111-12'"));
  TCadastroClientes c(Dados());
  c.AbrirRegistro(60);
  c.TBClientes->Edit();
  c.TBClientes->FieldByName(QStringLiteral("BAIRRO")).SetAsString(QStringLiteral("X"));
  EXPECT_EQ(Grava(c), QString());  // an untouched invalid legacy document saves
  c.AbrirRegistro(60);
  c.TBClientes->Edit();
  // Now the document itself changes, which brings the validity rule in; the digits for 222.222.222
  // would be 22, not 23.
  c.TBClientes->FieldByName(QStringLiteral("CPF_CNPJ")).SetAsString(QStringLiteral("222.222.222-23"));
  EXPECT_EQ(Grava(c), QStringLiteral("CPF ou CNPJ inválidos"));
  // The refused edit is still open, so correcting this one field is enough to save.
  c.TBClientes->FieldByName(QStringLiteral("CPF_CNPJ")).SetAsString(QStringLiteral("529.982.247-25"));
  EXPECT_EQ(Grava(c), QString());
}

TEST_F(CadastroClientes, DesativacaoComPendenciaBloqueioSempre) {
  Cliente(70, QStringLiteral("DEVEDOR"));
  // One unsettled receivable (quitado 0) is enough to hold back the deactivation.
  Executa(
      QStringLiteral("insert into contasreceber (cod_c_r, cod_cli, valor, quitado) values (1, 70, 50, 0)"));
  TCadastroClientes c(Dados());
  c.AbrirRegistro(70);
  c.TBClientes->Edit();
  c.TBClientes->FieldByName(QStringLiteral("ATIVO")).SetAsInteger(1);
  EXPECT_EQ(Grava(c),
            QStringLiteral("este cliente possui pendências de cheques-pré ou promissórias. não é possível "
                           "desativá-lo."));
  // The refused value is still in the record, so ATIVO must go back to 0 before the save can show
  // that blocking is allowed despite the debt.
  c.TBClientes->FieldByName(QStringLiteral("ATIVO")).SetAsInteger(0);
  c.TBClientes->FieldByName(QStringLiteral("BLOQUEADO")).SetAsInteger(1);
  EXPECT_EQ(Grava(c), QString());
  Executa(QStringLiteral("update contasreceber set quitado = 1"));
  c.AbrirRegistro(70);
  c.TBClientes->Edit();
  c.TBClientes->FieldByName(QStringLiteral("ATIVO")).SetAsInteger(1);
  EXPECT_EQ(Grava(c), QString());
  // Both flags are read together: the first 1 is the deactivation just saved, the second the block
  // kept from the earlier save.
  EXPECT_EQ(Valor(QStringLiteral("select ativo || bloqueado from clientes where cod_cli = 70")).toString(),
            QStringLiteral("11"));
}

TEST_F(CadastroClientes, PesquisaPorCadaCampoComTextoLiteral) {
  // This client has a value in each searched field except the fax, so most cases below should find
  // it alone.
  Cliente(1, QStringLiteral("ANA 100% PURA"),
          QStringLiteral("cpf_cnpj, fone_celular, contato_nome, vendedorresp, endereco, bairro, cod_cidade"),
          QStringLiteral("'529.982.247-25', '41 9999-1234', 'PEDRO', 7, 'RUA DAS FLORES', 'BATEL', 1"));
  Cliente(2, QStringLiteral("BETO D_AGUA"), QStringLiteral("fone_fax"), QStringLiteral("'41 3333-0000'"));
  Cliente(3, QStringLiteral("CAIO O''BRIEN"));
  // The decoy for "100%": if the percent sign acted as a wildcard, "1000" would match as well.
  Cliente(4, QStringLiteral("DANI 1000 PUROS"));
  // Inserted directly because Cliente writes ativo 0 and this row needs 1.
  Executa(
      QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, ativo) values (5, 'ANA INATIVA', 1)"));
  // Active, yet missing from the list expected for an empty search: key 0 is left out of the
  // results.
  Executa(
      QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, ativo) values (0, 'ANA ZERO', 0)"));
  TCadastroClientes c(Dados());
  // The texts are taken from the middle of the values, such as EDR in PEDRO and ATE in BATEL, so
  // matching must work anywhere in the field. The phone cases hit two columns, fax and mobile.
  // Seller and city are stored as codes but searched by name: VENDAS leads to user 7 and CURIT to
  // city 1.
  struct Caso {
    int campo;
    const char* texto;
    QStringList nomes;
  } casos[] = {
      {TCadastroClientes::pcNome, "", {"ANA 100% PURA", "BETO D_AGUA", "CAIO O'BRIEN", "DANI 1000 PUROS"}},
      {TCadastroClientes::pcNome, "100%", {"ANA 100% PURA"}},
      {TCadastroClientes::pcNome, "D_A", {"BETO D_AGUA"}},
      {TCadastroClientes::pcNome, "O'B", {"CAIO O'BRIEN"}},
      {TCadastroClientes::pcCPFCNPJ, "982.247", {"ANA 100% PURA"}},
      {TCadastroClientes::pcTelefone, "3333", {"BETO D_AGUA"}},
      {TCadastroClientes::pcTelefone, "9999-1234", {"ANA 100% PURA"}},
      {TCadastroClientes::pcContato, "EDR", {"ANA 100% PURA"}},
      {TCadastroClientes::pcVendedor, "VENDAS", {"ANA 100% PURA"}},
      {TCadastroClientes::pcEndereco, "FLORES", {"ANA 100% PURA"}},
      {TCadastroClientes::pcBairro, "ATE", {"ANA 100% PURA"}},
      {TCadastroClientes::pcCidade, "CURIT", {"ANA 100% PURA"}},
      {TCadastroClientes::pcNome, "INATIVA", {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.texto);
    c.Pesquisar(k.campo, QString::fromUtf8(k.texto));
    // Compares the order too: the list comes sorted by name.
    EXPECT_EQ(Nomes(c), k.nomes);
  }
}

TEST_F(CadastroClientes, BloqueioNaListaGravaEOcultaNaProximaPesquisa) {
  Cliente(1, QStringLiteral("ANA"));
  Cliente(2, QStringLiteral("BIA"));
  Executa(QStringLiteral("update confsistema set ocultaclibloqueados = 1"));
  TCadastroClientes c(Dados());
  c.Pesquisar(0, QString());
  ASSERT_EQ(Nomes(c), (QStringList{"ANA", "BIA"}));
  // Nomes left the list at its end; this puts it back on ANA, the row that the question and the
  // toggle act on.
  c.TBPesquisa->First();
  EXPECT_EQ(c.PerguntaBloqueio(true), QStringLiteral("Confirma Bloqueio deste cliente?"));
  c.AlternarBloqueio(true);
  // The argument true means the list page, where the toggle reaches the table without a call to
  // Gravar.
  EXPECT_EQ(Valor(QStringLiteral("select bloqueado from clientes where cod_cli = 1")).toInt(), 1);
  // The blocked client stays listed until the search runs again, and only then does the hiding
  // setting drop it.
  c.PesquisarNovamente();
  EXPECT_EQ(Nomes(c), QStringList{"BIA"});

  // On the edit page the record's field is set and saved with it.
  c.AbrirRegistro(2);
  c.TBClientes->Edit();
  c.AlternarBloqueio(false);
  // The question follows the current state. The toggle has just set the field to 1, so it now
  // offers to unblock, although the table still holds 0 until the save.
  EXPECT_EQ(c.PerguntaBloqueio(false), QStringLiteral("Confirma Desbloqueio deste cliente?"));
  EXPECT_EQ(Valor(QStringLiteral("select bloqueado from clientes where cod_cli = 2")).toInt(), 0);
  EXPECT_EQ(Grava(c), QString());
  EXPECT_EQ(Valor(QStringLiteral("select bloqueado from clientes where cod_cli = 2")).toInt(), 1);
}

TEST_F(CadastroClientes, EstatisticasIgnoramFornecedorDeMesmaChave) {
  Cliente(8, QStringLiteral("ANA"));
  // The amount and the type go in unquoted, so the text "null" becomes an SQL null; only the date
  // is quoted.
  auto venda = [](int cod, const char* data, const char* valor, const char* tipo) {
    Executa(QStringLiteral(
                "insert into venda (codvenda, cod_cli, datavenda, valortotal, tipocliforn) values (%1, 8, "
                "'%2', %3, %4)")
                .arg(cod)
                .arg(QLatin1String(data))
                .arg(QLatin1String(valor))
                .arg(QLatin1String(tipo)));
  };
  venda(1, "2025-01-10", "100", "1");
  venda(2, "2025-03-05", "40", "null");
  // Type 1 and null count as the client's and 0 does not. If this row were counted, it would
  // become both the last and the largest purchase.
  venda(3, "2025-06-01", "9000", "0");  // a purchase from a supplier of the same key
  Executa(
      QStringLiteral("insert into contaspr (codconta, cod_forn, rd, fechoucaixa, valor, tipocliforn) values "
                     "(1, 8, 0, 0, 30, 1)"));
  Executa(
      QStringLiteral("insert into contaspr (codconta, cod_forn, rd, fechoucaixa, valor, tipocliforn) values "
                     "(2, 8, 0, 0, 20, null)"));
  Executa(
      QStringLiteral("insert into contaspr (codconta, cod_forn, rd, fechoucaixa, valor, tipocliforn) values "
                     "(3, 8, 0, 0, 700, 0)"));
  // Left out of the open total because fechoucaixa is 1. What remains is 30 + 20 = 50 in two
  // accounts, as the row of 700 has type 0.
  Executa(
      QStringLiteral("insert into contaspr (codconta, cod_forn, rd, fechoucaixa, valor, tipocliforn) values "
                     "(4, 8, 0, 1, 5, 1)"));
  TCadastroClientes c(Dados());
  c.AbrirRegistro(8);
  const TEstatisticasPessoa e = c.Estatisticas();
  EXPECT_EQ(e.ultimaCompra, QStringLiteral("05/03/2025"));
  EXPECT_EQ(e.primeiraCompra, QStringLiteral("10/01/2025"));
  EXPECT_EQ(e.maiorCompra, QStringLiteral("R$ 100,00"));
  EXPECT_EQ(e.menorCompra, QStringLiteral("R$ 40,00"));
  EXPECT_EQ(e.emAberto, QStringLiteral("(2) R$ 50,00"));
}

TEST(DocumentoPessoa, DigitosValidacaoEIdade) {
  EXPECT_TRUE(
      TCadastroPessoa::MesmoDocumento(QStringLiteral("123.456.789-09"), QStringLiteral("12345678909")));
  // Two empty documents are not the same document, so clients without one don't count as
  // duplicates of each other.
  EXPECT_FALSE(TCadastroPessoa::MesmoDocumento(QString(), QString()));
  // The flag is true for a CPF and false for a CNPJ: the same valid CPF fails when it is checked
  // as the other kind.
  EXPECT_TRUE(TCadastroPessoa::DocumentoValido(QStringLiteral("529.982.247-25"), true));
  EXPECT_FALSE(TCadastroPessoa::DocumentoValido(QStringLiteral("529.982.247-25"), false));
  EXPECT_TRUE(TCadastroPessoa::DocumentoValido(QStringLiteral("11.222.333/0001-81"), false));
  // The caption calls an empty document wrong, although the save accepts a client without one.
  EXPECT_EQ(TCadastroPessoa::LegendaDocumento(QString(), true), QStringLiteral("CPF/CNPJ Errado"));
  EXPECT_EQ(TCadastroPessoa::LegendaDocumento(QStringLiteral("52998224725"), true),
            QStringLiteral("CPF/CNPJ OK"));
  // The wildcards and the backslash typed by the user each get a backslash in front, and then the
  // text is wrapped in percent signs to match anywhere.
  EXPECT_EQ(TCadastroPessoa::PadraoPesquisa(TModoPesquisaPessoa::Contendo, QStringLiteral("a%b_c\\")),
            QStringLiteral("%a\\%b\\_c\\\\%"));
  EXPECT_EQ(TCadastroPessoa::PadraoPesquisa(TModoPesquisaPessoa::PrefixoComCuringa, QStringLiteral("AN")),
            QStringLiteral("AN%"));
  // A percent sign typed by the user is kept as a wildcard in this mode, and none is added at the
  // end, unlike "AN" above.
  EXPECT_EQ(TCadastroPessoa::PadraoPesquisa(TModoPesquisaPessoa::PrefixoComCuringa, QStringLiteral("%NA")),
            QStringLiteral("%NA"));
  EXPECT_EQ(TCadastroPessoa::TextoMoeda(1234.5, 3), QStringLiteral("(3) R$ 1.234,50"));
}

TEST_F(CadastroClientes, TabelasDePrecoETextoDaIdade) {
  // One description set and one null: the first is shown as stored, the second falls back to
  // "Revenda B".
  Executa(QStringLiteral("update confsistema set descprecoa = 'ATACADO', descprecob = null"));
  TCadastroClientes c(Dados());
  QStringList tabelas;
  for (c.TBTabelaPrecos->First(); !c.TBTabelaPrecos->Eof(); c.TBTabelaPrecos->Next())
    tabelas << c.TBTabelaPrecos->FieldByName(QStringLiteral("DESCRICAO")).AsString();
  EXPECT_EQ(tabelas, (QStringList{"PREÇO DE VENDA", "ATACADO", "Revenda B", "Revenda C", "Revenda D"}));
  // Built back from today so the expected age holds on whatever day the test runs. Months differ
  // in length, so the count of days may vary and is left out of the comparison below.
  const QDate nascimento = QDate::currentDate().addYears(-30).addMonths(-2).addDays(-5);
  Cliente(9, QStringLiteral("IDOSO"), QStringLiteral("datanascimento, cod_cidade"),
          QStringLiteral("'%1', 1").arg(nascimento.toString(Qt::ISODate)));
  c.AbrirRegistro(9);
  EXPECT_TRUE(c.TBClientes->FieldByName(QStringLiteral("idade"))
                  .AsString()
                  .startsWith(QStringLiteral("30 Anos, 2 Meses e ")));
  EXPECT_EQ(c.TBClientes->FieldByName(QStringLiteral("cidadeestado")).AsString(),
            QStringLiteral("CURITIBA / PR"));
}

}  // namespace
