// The suppliers and carriers registries' logic on a real database: the save rules in their
// order, the duplicate document by its digits, the search kinds over the fields, the one key
// sequence of both tables, the carrier's document label, and the history and figures that read
// only the person's own rows.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/base/registro.h"
#include "registry/people/fichapessoa.h"
#include "registry/suppliers/cadastrofornecedores.h"
#include "registry/suppliers/historicofornecedor.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Every test starts with empty people, account and sale tables, one city and user 7. The helpers
// write rows by plain SQL, past the registry's rules, which allows rows such as key 0; GravaNovo
// and Grava go through the registry and turn the outcome into one string to compare.
class CadastroFornecedores : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"fornecedores", "transportadora", "clientes", "contaspr", "venda", "cidades"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // With 0 a repeated document asks before saving; the duplicate test later switches to 1 to see
    // that the question disappears.
    Executa(QStringLiteral("update confsistema set validacpfcnpj = 0"));
    // The users table is not emptied, so a plain insert would collide with user 7 from the test
    // before. Matching on codusuario makes the statement repeatable.
    Executa(QStringLiteral(
        "update or insert into usuarios (codusuario, nome, tipo) values (7, 'VERA VENDAS', 'U') matching "
        "(codusuario)"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (1, 'CURITIBA', 'PR')"));
    // New records are stamped with this user: it is the 7 expected later in vendedorresp and
    // cadastradopor.
    Dados().codigousuarioatual = 7;
  }
  // Extra columns and their values come as two matching lists without a leading comma, and the
  // caller writes the SQL quotes in valores. The name goes into both name columns.
  static void Fornecedor(int cod, const QString& nome, const QString& colunas = {},
                         const QString& valores = {}, const char* tabela = "fornecedores") {
    // Chained arg calls fill the lowest marker still left, so their order is table, columns, key,
    // name, values. Quotes in the name are doubled: D'AGUA becomes D''AGUA. Because of the
    // chaining, no argument may itself contain a marker such as %5.
    Executa(QStringLiteral(
                "insert into %1 (cod_forn, nome_razaosocial, nome_fantasia, ativo, bloqueado%2) values "
                "(%3, '%4', '%4', 0, 0%5)")
                .arg(QLatin1String(tabela))
                .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
                .arg(cod)
                .arg(QString(nome).replace(QLatin1Char('\''), QStringLiteral("''")))
                .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
  }
  // Returns the names in the order of the list, so comparing the result checks sorting as well as
  // content. It leaves the cursor at the end of the list.
  static QStringList Nomes(TCadastroFornecedores& c) {
    QStringList r;
    TLXQuery& l = *c.TBCliBrowse;
    for (l.First(); !l.Eof(); l.Next()) r << l.FieldByName(QStringLiteral("NOME")).AsString();
    return r;
  }
  // A new person with the fields given, saved; the refusal's text, empty when saved.
  static QString GravaNovo(TCadastroFornecedores& c, const QVariantMap& campos) {
    // The fields are set on the dataset as a form would leave them. When the save is refused the
    // record stays open, so the caller has to call Cancelar before the next one.
    c.Novo();
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      c.TBClientes->FieldByName(it.key()).SetValue(it.value());
    return Grava(c);
  }
  // An empty string means saved, "message@control" a refusal, and "<abortado>" a silent abort
  // after the user said no. Joining the message and the control, as in "...@edNome", lets one
  // comparison check both.
  static QString Grava(TCadastroFornecedores& c) {
    try {
      c.Gravar();
      return {};
    } catch (const ERecusa& r) {
      return r.Message() + QLatin1Char('@') + r.Controle();
    } catch (const EAbortSilencioso&) {
      return QStringLiteral("<abortado>");
    }
  }
  static int Linhas(const char* tabela = "fornecedores") {
    return Valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
  }
};

TEST_F(CadastroFornecedores, RegrasAntesDeGravarNaOrdem) {
  // Seeded in mixed case: the first case types ACME LTDA, so it is refused only if the name
  // comparison ignores case.
  Fornecedor(3, QStringLiteral("Acme Ltda"));
  TCadastroFornecedores c(Dados());
  const QString nome = QStringLiteral("NOME_RAZAOSOCIAL"), fantasia = QStringLiteral("NOME_FANTASIA"),
                doc = QStringLiteral("CPF_CNPJ");
  // Each row gives the typed fields and the refusal expected, with the fields of the earlier rules
  // filled in when a later rule is the target. "-./" has no digits but is not empty, so it is
  // refused. For 11.222.333/0001 the second check digit comes from a sum of 120; 120 mod 11 is 10
  // and 11 - 10 is 1, so the number ends in 81 and 80 fails.
  const struct {
    QVariantMap campos;
    QString recusa;
  } casos[] = {
      {{{nome, "ACME LTDA"}, {fantasia, "ACME"}}, "Já existe um fornecedor cadastrado com este nome!@edNome"},
      {{{nome, "   "}, {fantasia, "X"}}, "O nome do fornecedor é inválido@edNome"},
      // The name comes first: both empty name the name.
      {{{nome, ""}, {fantasia, ""}}, "O nome do fornecedor é inválido@edNome"},
      {{{nome, "BETA"}, {fantasia, " "}}, "O nome fantasia do fornecedor é inválido@edNomeFantasia"},
      {{{nome, "BETA"}, {fantasia, "BETA"}, {doc, "-./"}}, "CPF ou CNPJ inválidos@edCPF"},
      {{{nome, "BETA"}, {fantasia, "BETA"}, {doc, "11.222.333/0001-80"}}, "CPF ou CNPJ inválidos@edCPF"},
      // A document is checked by the kind of person: this CPF is no CNPJ.
      {{{nome, "BETA"}, {fantasia, "BETA"}, {doc, "123.456.789-09"}}, "CPF ou CNPJ inválidos@edCPF"},
  };
  for (const auto& k : casos) {
    EXPECT_EQ(GravaNovo(c, k.campos), k.recusa) << k.campos.value(nome).toString();
    EXPECT_TRUE(c.Editando());  // the typed data stays
    // Drops the refused record, so that the next case starts from a new one.
    c.Cancelar();
  }
  // None of the refused records reached the table; the one row is the seeded supplier.
  EXPECT_EQ(Linhas(), 1);
  // An empty document is not checked; the supplier is saved with its stamps and a new key.
  EXPECT_EQ(GravaNovo(c, {{nome, "BETA"}, {fantasia, "BETA"}, {doc, "11.222.333/0001-81"}}), QString());
  const int chave = c.codigocliente;
  EXPECT_GT(chave, 3);
  // In SQL a null joined with || makes the whole text null, so this one comparison also proves
  // that no stamp was left empty. The expected text reads: changed flag 1, today, J, seller 7,
  // three zeros, registered by 7, today. One arg call fills both %1 marks.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select modificado || '|' || data_modificado || '|' || fisica_juridica || '|' || "
                      "vendedorresp || '|' || ativo || '|' || bloqueado || '|' || end_cob_mesmo || '|' || "
                      "cadastradopor || '|' || data_cadastrado from fornecedores where cod_forn = %1")
                      .arg(chave))
                .toString(),
            QStringLiteral("1|%1|J|7|0|0|0|7|%1").arg(QDate::currentDate().toString(Qt::ISODate)));
  // Editing keeps its name and key; the name check looks at new suppliers only.
  c.Pesquisar(TCadastroPessoa::pcNome, QStringLiteral("Acme"));
  // Editar works on the row the search left current, so Acme has to be found first.
  c.Editar();
  EXPECT_EQ(Grava(c), QString());
  EXPECT_EQ(c.codigocliente, 3);
}

// The stored document is bare digits and the typed one has dots and a dash. They can match only if
// both are compared by digits.
TEST_F(CadastroFornecedores, DocumentoRepetidoPeloSeusAlgarismos) {
  Fornecedor(5, QStringLiteral("JOAO DA SILVA"), QStringLiteral("cpf_cnpj, fisica_juridica"),
             QStringLiteral("'12345678909', 'F'"));
  TCadastroFornecedores c(Dados());
  QStringList perguntas;
  bool resposta = false;
  // Confirmar stands in for the question box. It captures resposta by reference, so changing the
  // variable later changes the answer without setting the callback again.
  c.Confirmar = [&](const QString& p) {
    perguntas << p;
    return resposta;
  };
  const QVariantMap novo = {{"NOME_RAZAOSOCIAL", "JOAO S"},
                            {"NOME_FANTASIA", "JOAO"},
                            {"FISICA_JURIDICA", "F"},
                            {"CPF_CNPJ", "123.456.789-09"}};
  // Answering no aborts silently: no refusal message, and no row written, as the count below
  // confirms.
  EXPECT_EQ(GravaNovo(c, novo), QStringLiteral("<abortado>"));
  EXPECT_EQ(perguntas,
            QStringList{"O CPF/CNPJ lançado já está cadastrado em nome de (JOAO DA SILVA), deseja gravar "
                        "mesmo assim?"});
  EXPECT_EQ(Linhas(), 1);
  c.Cancelar();
  // The same data again, now answered with yes: the duplicate is accepted and the table holds two
  // rows with this document.
  resposta = true;
  EXPECT_EQ(GravaNovo(c, novo), QString());
  EXPECT_EQ(Linhas(), 2);
  // Any other setting saves without asking.
  Executa(QStringLiteral("update confsistema set validacpfcnpj = 1"));
  // The list still holds the earlier questions, so it is emptied to make the final check speak for
  // this save alone.
  perguntas.clear();
  EXPECT_EQ(GravaNovo(c, {{"NOME_RAZAOSOCIAL", "JOAO T"},
                          {"NOME_FANTASIA", "JOAO"},
                          {"FISICA_JURIDICA", "F"},
                          {"CPF_CNPJ", "12345678909"}}),
            QString());
  EXPECT_TRUE(perguntas.isEmpty());
}

TEST_F(CadastroFornecedores, PesquisaPorTipoECampo) {
  // Active, but with key 0. No search may return it, not even the blank one that lists all the
  // others.
  Fornecedor(0, QStringLiteral("ZERO"));
  // The phones are spread over different columns, commercial, contact, fax, mobile and home, so a
  // phone search that skips one of the columns loses an expected name.
  Fornecedor(1, QStringLiteral("SILVA MATERIAIS"), QStringLiteral("fone_comercial, cod_cidade, contato_nome"),
             QStringLiteral("'4133', 1, 'PEDRO'"));
  Fornecedor(2, QStringLiteral("CASA DA SILVA"), QStringLiteral("fone_contato"), QStringLiteral("'4133'"));
  Fornecedor(3, QStringLiteral("SILVANA TECIDOS"), QStringLiteral("fone_fax, vendedorresp"),
             QStringLiteral("'99', 7"));
  Fornecedor(4, QStringLiteral("SILVA INATIVA"), QStringLiteral("fone_celular"), QStringLiteral("'4133'"));
  // In ativo, 0 means active and 1 inactive. This row matches both SILVA and 4133, so its absence
  // from the results comes from the flag and not from its data.
  Executa(QStringLiteral("update fornecedores set ativo = 1 where cod_forn = 4"));
  Fornecedor(6, QStringLiteral("D'AGUA SILVA"), QStringLiteral("fone_residencial"), QStringLiteral("'41'"));
  TCadastroFornecedores c(Dados());
  using M = TModoPesquisaPessoa;
  // The expected lists show how the modes differ. Starting with SILVA finds SILVA MATERIAIS and
  // SILVANA TECIDOS but not CASA DA SILVA, which needs the containing mode. "%" finds nothing, so
  // it is taken as a plain character and not as a wildcard that would match every name. Phones
  // starting with 4 match 4133 and 41 but not 99.
  const struct {
    M modo;
    int campo;
    QString texto;
    QStringList nomes;
  } casos[] = {
      {M::Inicio, TCadastroPessoa::pcNome, "SILVA", {"SILVA MATERIAIS", "SILVANA TECIDOS"}},
      {M::ContendoSemCaixa,
       TCadastroPessoa::pcNome,
       "silva",
       {"CASA DA SILVA", "D'AGUA SILVA", "SILVA MATERIAIS", "SILVANA TECIDOS"}},
      {M::Exata, TCadastroPessoa::pcNome, "SILVA", {}},
      {M::Exata, TCadastroPessoa::pcNome, "CASA DA SILVA", {"CASA DA SILVA"}},
      {M::Inicio, TCadastroPessoa::pcNome, "D'AGUA", {"D'AGUA SILVA"}},
      {M::ContendoSemCaixa, TCadastroPessoa::pcNome, "%", {}},
      // "Telefone": any of the five phones, the inactive supplier never.
      {M::Exata, TCadastroPessoa::pcTelefone, "4133", {"CASA DA SILVA", "SILVA MATERIAIS"}},
      {M::Inicio, TCadastroPessoa::pcTelefone, "4", {"CASA DA SILVA", "D'AGUA SILVA", "SILVA MATERIAIS"}},
      {M::ContendoSemCaixa, TCadastroPessoa::pcTelefone, "9", {"SILVANA TECIDOS"}},
      {M::Inicio, TCadastroPessoa::pcCidade, "CURI", {"SILVA MATERIAIS"}},
      {M::Exata, TCadastroPessoa::pcVendedor, "VERA VENDAS", {"SILVANA TECIDOS"}},
      {M::Inicio, TCadastroPessoa::pcContato, "PED", {"SILVA MATERIAIS"}},
      // A blank text lists every active supplier by name; key 0 never.
      {M::Exata,
       TCadastroPessoa::pcTelefone,
       " ",
       {"CASA DA SILVA", "D'AGUA SILVA", "SILVA MATERIAIS", "SILVANA TECIDOS"}},
  };
  for (const auto& k : casos) {
    // The mode is kept by the registry between searches, so it is set again before each case.
    c.DefinirModo(k.modo);
    c.Pesquisar(k.campo, k.texto);
    EXPECT_EQ(Nomes(c), k.nomes) << int(k.modo) << " " << k.campo << " " << k.texto.toStdString();
  }
}

TEST_F(CadastroFornecedores, ListaInicialDosPrimeirosDez) {
  // Padding to two digits makes the text order follow the numbers: F01 to F12. Without it F10
  // would sort before F2.
  for (int i = 1; i <= 12; ++i) Fornecedor(i, QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
  TCadastroFornecedores c(Dados());
  EXPECT_FALSE(c.TBCliBrowse->Active());
  // A save before any search reopens the first ten.
  c.Novo();
  c.TBClientes->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).SetAsString(QStringLiteral("A PRIMEIRO"));
  c.TBClientes->FieldByName(QStringLiteral("NOME_FANTASIA")).SetAsString(QStringLiteral("A"));
  c.Gravar();
  const QStringList l = Nomes(c);
  // Stops here on a wrong size, because first and last must not be called on an empty list. The
  // ten are A PRIMEIRO and F01 to F09, out of 13 rows in all.
  ASSERT_EQ(l.size(), 10);
  EXPECT_EQ(l.first(), QStringLiteral("A PRIMEIRO"));
  EXPECT_EQ(l.last(), QStringLiteral("F09"));
  // An empty text lifts the limit of ten and lists the 12 seeded suppliers and the new one.
  c.Pesquisar(TCadastroPessoa::pcNome, QString());
  EXPECT_EQ(Nomes(c).size(), 13);
}

// Carriers go through the same GravaNovo and Grava helpers as suppliers but live in their own
// table, so the seeded rows put one name in each table to show which of them the duplicate check
// reads.
TEST_F(CadastroFornecedores, TransportadoraTemSuasRegras) {
  Fornecedor(40, QStringLiteral("RAPIDO SUL"));
  Fornecedor(55, QStringLiteral("LEVA E TRAZ"), {}, {}, "transportadora");
  TCadastroTransportadoras t(Dados());
  // A carrier named like a supplier is another registry's person; like a carrier, refused.
  EXPECT_EQ(GravaNovo(t, {{"NOME_RAZAOSOCIAL", "Rapido Sul"}}), QString());
  // A new carrier starts as a natural person, F, where a new supplier starts as J; the 1 is the
  // changed flag.
  EXPECT_EQ(
      Valor(QStringLiteral("select fisica_juridica || modificado from transportadora where cod_forn = %1")
                .arg(t.codigocliente))
          .toString(),
      QStringLiteral("F1"));
  EXPECT_EQ(GravaNovo(t, {{"NOME_RAZAOSOCIAL", "leva e traz"}}),
            QStringLiteral("Já existe um fornecedor cadastrado com este nome!@edNome"));
  t.Cancelar();
  // The carrier's text begins with a lower-case letter and the supplier's with a capital, so the
  // two messages must not be merged.
  EXPECT_EQ(GravaNovo(t, {{"NOME_RAZAOSOCIAL", ""}}),
            QStringLiteral("o nome do fornecedor é inválido@edNome"));
  t.Cancelar();
  // No trade name and no valid document needed.
  EXPECT_EQ(GravaNovo(t, {{"NOME_RAZAOSOCIAL", "CARGAS X"}, {"CPF_CNPJ", "123"}}), QString());
  // The seeded carrier, Rapido Sul and CARGAS X make 3. The refused ones left nothing, and the
  // suppliers table still has its single row.
  EXPECT_EQ(Linhas("transportadora"), 3);
  EXPECT_EQ(Linhas("fornecedores"), 1);
}

// The result has three meanings: a text to show, an empty string to clear the label, and no value
// at all to leave the label as it is. A document without digits, "" or "-./", gives no value.
TEST_F(CadastroFornecedores, LegendaDoDocumentoDaTransportadora) {
  const struct {
    QString documento;
    bool fisica;
    std::optional<QString> legenda;
  } casos[] = {
      {"123.456.789-09", true, QString()},
      {"123.456.789-09", false, QStringLiteral("cnpj inválido")},
      {"123.456.789-08", true, QStringLiteral("cpf inválido")},
      {"11.222.333/0001-81", false, QString()},
      {"11.222.333/0001-81", true, QStringLiteral("cpf inválido")},
      {"-./", true, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const auto& k : casos)
    EXPECT_EQ(TCadastroTransportadoras::LegendaDocumentoTransportadora(k.documento, k.fisica), k.legenda)
        << k.documento.toStdString();
}

// A client and a supplier share key 7, so the key alone cannot tell their rows apart. The type
// column does, and its codes differ by table: the supplier is 0 in venda and 2 in contaspr, while
// the client is 1 in both.
TEST_F(CadastroFornecedores, HistoricoEFigurasSoDaPessoa) {
  Fornecedor(7, QStringLiteral("FORNECEDOR SETE"));
  Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial) values (7, 'CLIENTE SETE')"));
  const QString hoje = QDate::currentDate().toString(Qt::ISODate);
  // Sale 1 is the client's (TIPOCLIFORN 1 in VENDA and CONTASPR), sale 2 the supplier's.
  for (int v : {1, 2})
    Executa(QStringLiteral(
                "insert into venda (codvenda, cod_cli, tipocliforn, tiporegistro, datavenda, valortotal, "
                "cancelada, codcliente, emissao, numeronota) values (%1, 7, %2, 1, '%3', %4, 0, 7, '%3', "
                "%1)")
                .arg(v)
                .arg(v == 1 ? 1 : 0)
                .arg(hoje)
                .arg(v * 100));
  for (int v : {1, 2})
    Executa(QStringLiteral(
                "insert into contaspr (codconta, cod_forn, tipocliforn, codorigem, rd, fechoucaixa, valor) "
                "values (%1, 7, %2, %1, 0, 0, %3)")
                .arg(v)
                .arg(v == 1 ? 1 : 2)
                .arg(v * 10));
  // The second argument chooses whose history is read: false for a supplier, true for a carrier.
  THistoricoFornecedor h(Dados(), false);
  // The period includes both its ends: from today to today finds a sale dated today. The assertion
  // stops the test before fields of an empty result are read.
  ASSERT_TRUE(h.CarregarPDV(7, QDate::currentDate(), QDate::currentDate()));
  EXPECT_EQ(h.tbHistCliente->RecordCount(), 1);
  EXPECT_EQ(h.tbHistCliente->FieldByName(QStringLiteral("CODVENDA")).AsInteger(), 2);
  EXPECT_EQ(h.tbHistCliente->FieldByName(QStringLiteral("NOME")).AsString(),
            QStringLiteral("FORNECEDOR SETE"));
  ASSERT_TRUE(h.CarregarNotas(7, QDate::currentDate(), QDate::currentDate()));
  EXPECT_EQ(h.tbNfeMaster->RecordCount(), 1);
  EXPECT_EQ(h.tbNfeMaster->FieldByName(QStringLiteral("NUMERONOTA")).AsInteger(), 2);
  // The same person with a period starting tomorrow: the result is false when no row falls inside
  // it.
  EXPECT_FALSE(h.CarregarPDV(7, QDate::currentDate().addDays(1), QDate::currentDate().addDays(2)));
  // A carrier of key 7 has none of them.
  THistoricoFornecedor ht(Dados(), true);
  EXPECT_FALSE(ht.CarregarPDV(7, QDate::currentDate(), QDate::currentDate()));
  EXPECT_FALSE(ht.CarregarNotas(7, QDate::currentDate(), QDate::currentDate()));

  TCadastroFornecedores c(Dados());
  // Sale 2 is worth 2 * 100 = 200 and its open account 2 * 10 = 20. The open figure is the one
  // that would betray the client's rows, since mixing them in would give (2) R$ 30,00; the largest
  // purchase would stay at 200 either way.
  const TEstatisticasPessoa e = c.CalculaEstatisticas(7);
  EXPECT_EQ(e.maiorCompra, QStringLiteral("R$ 200,00"));
  EXPECT_EQ(e.emAberto, QStringLiteral("(1) R$ 20,00"));
  // The printed sheet computes the same figures in its own SQL, and as plain numbers where the
  // screen has formatted text. The two have to agree.
  auto q = ConsultaRelatorio(SqlFichaPessoa(TTabelaPessoas::Fornecedores), {{QStringLiteral("codigo"), 7}});
  EXPECT_EQ(q->FieldByName(QStringLiteral("nomerazaosocial")).AsString(), QStringLiteral("FORNECEDOR SETE"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("valormaiorcompra")).AsFloat(), 200);
  EXPECT_EQ(q->FieldByName(QStringLiteral("contasemaberto")).AsFloat(), 20);
}

// Its own suite: the generator is raised above the tables once per session.
class ChaveFornecedores : public zuntest::DadosSuite {};

// Both tables draw on one generator, so a new key must lie above the highest of either table, here
// 55 in transportadora and not 40 in fornecedores.
TEST_F(ChaveFornecedores, TransportadoraAcimaDasDuasTabelas) {
  Executa(QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial) values (40, 'F')"));
  Executa(QStringLiteral("insert into transportadora (cod_forn, nome_razaosocial) values (55, 'T')"));
  // Puts the generator below the existing keys. Taken as it stands it would give 11; the expected
  // 56 is 55 + 1, which shows that it was raised first.
  Executa(QStringLiteral("set generator clientes_COD_FORN_gen to 10"));
  TCadastroTransportadoras t(Dados());
  t.Novo();
  t.TBClientes->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).SetAsString(QStringLiteral("NOVA"));
  t.Gravar();
  EXPECT_EQ(t.codigocliente, 56);
  // The next supplier continues the same sequence.
  TCadastroFornecedores f(Dados());
  f.Novo();
  f.TBClientes->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).SetAsString(QStringLiteral("OUTRO"));
  f.TBClientes->FieldByName(QStringLiteral("NOME_FANTASIA")).SetAsString(QStringLiteral("OUTRO"));
  f.Gravar();
  // The highest supplier key is 40, yet the new supplier gets 57, right after the carrier's 56.
  EXPECT_EQ(f.codigocliente, 57);
}

}  // namespace
