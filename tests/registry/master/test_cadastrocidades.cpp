// The cities registry's logic on a database of its own: the search by state, name and IBGE
// code, the save rules in their order, SEMACENTO, the keys, and a city load that fails.
#include <gtest/gtest.h>

#include <QFile>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/master/cadastrocidades.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Checks the search, save, key and load logic of the cities without a form, on seven cities
// inserted once for the whole suite. After Abrir, Filtrar fills TBUnidades; NovoOuGravar then
// starts a record when none is being edited and saves it when one is, so a new city takes two
// calls with the fields set in between. A broken rule arrives as ERecusa with a message and the
// name of a control. TearDown removes added rows, since the expected lists name every city found.
class CadastroCidades : public zuntest::DadosSuite {
 protected:
  // The base class runs first because Dados() and Executa are needed from the next line on.
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Executa(QStringLiteral("update confsistema set estado = 'SP'"));
    // The state was changed by SQL, so the configuration is closed and reopened to read it again.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
    // Adds the state only if it is missing, so a database that already has it causes no key error.
    Executa(QStringLiteral("update or insert into estados (estado) values ('SP') matching (estado)"));
    Executa(QStringLiteral("update or insert into estados (estado) values ('MG') matching (estado)"));
    // SAO JOAO DEL REI shares its first word with two cities of SP, so a search that ignored the
    // state would show it.
    const char* cidades[][3] = {{"SAO PAULO", "SP", "3550308"},     {"CAMPINAS", "SP", "3509502"},
                                {"SAO CARLOS", "SP", "3548906"},    {"ARARAQUARA", "SP", "3503208"},
                                {"SANTOS", "SP", "3548500"},        {"SAO JOAO DEL REI", "MG", "3162500"},
                                {"BELO HORIZONTE", "MG", "3106200"}};
    // The number is raised before use, so the cities get 101 to 107, the range TearDown spares.
    int cod = 100;
    for (const auto& c : cidades)
      Executa(
          QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (%1, '%2', "
                         "'%3', %4)")
              .arg(++cod)
              .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2])));
  }
  void TearDown() override {
    Executa(QStringLiteral("delete from cidades where cod_cidade > 107 or cod_cidade < 100"));
  }

  // Collects one field from the first row to the last in the dataset's own order, and leaves the
  // cursor at the end.
  static QStringList coluna(TLXQuery* t, const char* campo) {
    QStringList r;
    for (t->First(); !t->Eof(); t->Next()) r << t->FieldByName(QLatin1String(campo)).AsString();
    return r;
  }
};

TEST_F(CadastroCidades, AbreNoEstadoDaLojaPorNome) {
  TCadastroCidades c(Dados());
  c.Abrir();
  // The starting state comes from the store's configuration, set to SP above.
  EXPECT_EQ(c.EstadoPesquisado(), QStringLiteral("SP"));
  EXPECT_TRUE(c.TBUnidades->IsEmpty());  // nothing until the first search
  // Text made only of blanks is no filter: all five cities of SP come back, sorted by name.
  c.Filtrar(TCadastroCidades::pcCidade, QStringLiteral("  "), c.EstadoPesquisado());
  EXPECT_EQ(coluna(c.TBUnidades, "CIDADE"),
            (QStringList{"ARARAQUARA", "CAMPINAS", "SANTOS", "SAO CARLOS", "SAO PAULO"}));
}

TEST_F(CadastroCidades, PesquisaPorNomeEPorCodigo) {
  TCadastroCidades c(Dados());
  c.Abrir();
  // The flag is raised by hand here. A search that finds rows clears it; one that finds none
  // leaves it raised, as checked further down.
  c.pesquisando = true;
  // The state may come as a list entry with its name; only the leading "SP" counts.
  c.Filtrar(TCadastroCidades::pcCidade, QStringLiteral("SAO"), QStringLiteral("SP - São Paulo"));
  EXPECT_EQ(coluna(c.TBUnidades, "CIDADE"), (QStringList{"SAO CARLOS", "SAO PAULO"}));
  EXPECT_FALSE(c.pesquisando);
  // The code is matched from its beginning and the rows are sorted by it: "35" fits all five
  // cities of SP, "3550" only 3550308.
  c.Filtrar(TCadastroCidades::pcCodigoIBGE, QStringLiteral("35"), QStringLiteral("SP"));
  EXPECT_EQ(coluna(c.TBUnidades, "CODMUNICIPIO"),
            (QStringList{"3503208", "3509502", "3548500", "3548906", "3550308"}));
  c.Filtrar(TCadastroCidades::pcCodigoIBGE, QStringLiteral("3550"), QStringLiteral("SP"));
  EXPECT_EQ(coluna(c.TBUnidades, "CIDADE"), QStringList{"SAO PAULO"});
  // The text is taken as typed: a blank after it is part of what is looked for.
  c.pesquisando = true;
  c.Filtrar(TCadastroCidades::pcCidade, QStringLiteral("SAO "), QStringLiteral("MG"));
  EXPECT_EQ(coluna(c.TBUnidades, "CIDADE"), QStringList{"SAO JOAO DEL REI"});
  c.pesquisando = true;
  // The quote and what follows are looked for as plain text, so no city matches and SAO PAULO is
  // not returned.
  c.Filtrar(TCadastroCidades::pcCidade, QStringLiteral("SAO PAULO'; --"), QStringLiteral("SP"));
  EXPECT_TRUE(c.TBUnidades->IsEmpty());
  EXPECT_TRUE(c.pesquisando);
  // A name kept with its accents (as the shipped city script has them) is found typed either way.
  Executa(
      QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio, semacento) values "
                     "(108, 'SÃO JOSÉ DOS CAMPOS', 'SP', 3549904, 'SAO JOSE DOS CAMPOS')"));
  for (const QString& digitado : {QStringLiteral("SAO JOSE"), QStringLiteral("SÃO JOSÉ")}) {
    c.Filtrar(TCadastroCidades::pcCidade, digitado, QStringLiteral("SP"));
    EXPECT_EQ(coluna(c.TBUnidades, "CIDADE"), QStringList{QStringLiteral("SÃO JOSÉ DOS CAMPOS")}) << digitado;
  }
}

TEST_F(CadastroCidades, GravacaoVerificaNaOrdemERemoveAcentos) {
  TCadastroCidades c(Dados());
  c.Abrir();
  c.Filtrar(TCadastroCidades::pcCidade, QString(), QStringLiteral("SP"));
  c.NovoOuGravar();
  try {
    // State and name are both missing, and the message is about the state, so that rule comes
    // first.
    c.NovoOuGravar();
    FAIL() << "gravou sem estado";
  } catch (const ERecusa& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("o estado é inválido."));
    EXPECT_EQ(r.Controle(), QStringLiteral("cbEstadoEdita"));
  }
  c.TBUnidades->FieldByName(QStringLiteral("ESTADO")).SetAsString(QStringLiteral("SP"));
  // A name of blanks counts as empty. With the state now filled in, the second rule is reached.
  c.TBUnidades->FieldByName(QStringLiteral("CIDADE")).SetAsString(QStringLiteral("   "));
  try {
    c.NovoOuGravar();
    FAIL() << "gravou sem nome";
  } catch (const ERecusa& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("a cidade é inválida."));
    EXPECT_EQ(r.Controle(), QStringLiteral("edUnidade"));
  }
  // A refusal keeps the record open, so the user can correct it.
  EXPECT_TRUE(c.Editando());

  // The last row marks the limit of the replacement: È, Ì, Ò, Ù and Ñ stay as they are, while the
  // accented letters of the rows above lose their marks.
  const struct {
    const char* nome;
    const char* semAcento;
  } casos[] = {{"SÃO JOÃO", "SAO JOAO"},
               {"ÁGUA BOA", "AGUA BOA"},
               {"àâêôûãõáéíóúçü", "aaeouaoaeioucu"},
               {"PÈ MÌ ÒÙ Ñ", "PÈ MÌ ÒÙ Ñ"}};
  // Drops the refused record; otherwise the first NovoOuGravar of the loop would try to save it
  // instead of starting a new one.
  c.ExcluirOuCancelar();
  for (const auto& caso : casos) {
    c.NovoOuGravar();
    c.TBUnidades->FieldByName(QStringLiteral("ESTADO")).SetAsString(QStringLiteral("SP"));
    c.TBUnidades->FieldByName(QStringLiteral("CIDADE")).SetAsString(QString::fromUtf8(caso.nome));
    c.NovoOuGravar();
    const int cod = c.TBUnidades->FieldByName(QStringLiteral("COD_CIDADE")).AsInteger();
    // The test never sets SEMACENTO, so its value comes from the save.
    EXPECT_EQ(
        Valor(QStringLiteral("select semacento from cidades where cod_cidade = %1").arg(cod)).toString(),
        QString::fromUtf8(caso.semAcento))
        << caso.nome;
  }
}

TEST_F(CadastroCidades, ChaveNovaAcimaDaTabelaEDoGeradorEEditadaFica) {
  TCadastroCidades c(Dados());
  c.Abrir();
  c.Filtrar(TCadastroCidades::pcCidade, QString(), QStringLiteral("MG"));
  // Read without advancing, so that the check itself does not move the next key.
  const qint64 gerador = Dados().GeradorBancoSemSomar(QStringLiteral("CIDADES_COD_CIDADE_GEN"));
  const int maior = Valor(QStringLiteral("select max(cod_cidade) from cidades")).toInt();
  c.NovoOuGravar();
  c.TBUnidades->FieldByName(QStringLiteral("ESTADO")).SetAsString(QStringLiteral("MG"));
  c.TBUnidades->FieldByName(QStringLiteral("CIDADE")).SetAsString(QStringLiteral("UBERABA"));
  c.NovoOuGravar();
  const int nova = c.TBUnidades->FieldByName(QStringLiteral("COD_CIDADE")).AsInteger();
  // The suite inserted its cities with codes of their own, so the generator may lag behind the
  // table. The new key has to exceed both to avoid a clash.
  EXPECT_GT(nova, maior);
  EXPECT_GT(nova, gerador);
  // The record is opened for editing directly, so the next NovoOuGravar saves it, and under the
  // same key.
  c.TBUnidades->Edit();
  c.TBUnidades->FieldByName(QStringLiteral("CIDADE")).SetAsString(QStringLiteral("UBERLANDIA"));
  c.NovoOuGravar();
  EXPECT_EQ(Valor(QStringLiteral("select cod_cidade from cidades where cidade = 'UBERLANDIA'")).toInt(),
            nova);
}

TEST_F(CadastroCidades, CargaQueFalhaNoMeioNaoGravaNada) {
  // The load is given no path: it picks up municipios.sql from this folder.
  const QString script = Pasta() + QStringLiteral("/municipios.sql");
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The second line repeats key 9001, so the load fails after one row has gone in and before the
  // third is reached.
  f.write(
      "INSERT INTO CIDADES (COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (9001, 'A', 'SP', 1);\n"
      "INSERT INTO CIDADES (COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (9001, 'B', 'SP', 2);\n"
      "INSERT INTO CIDADES (COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (9003, 'C', 'SP', 3);\n");
  // Closing writes the buffered text to disk before the load reads it.
  f.close();
  const int antes = Valor(QStringLiteral("select count(*) from cidades")).toInt();
  TCadastroCidades c(Dados());
  c.Abrir();
  EXPECT_ANY_THROW(c.CarregarCidades());
  // An unchanged count means that the first row, accepted before the failure, was undone too.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from cidades")).toInt(), antes);
  // The script is removed so that a later load does not pick it up.
  QFile::remove(script);
}

}  // namespace
