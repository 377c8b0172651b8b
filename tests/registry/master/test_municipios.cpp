// The city script shipped beside the program, loaded twice into a fresh database: the 27
// states, one city per IBGE code of the official list, the same keys after the second run,
// and the names without accents as the program folds them.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/testenv.h"

namespace {

class Municipios : public zuntest::DadosSuite {};

QHash<int, QString> chavesPorCodigo(TRQDados& dados) {
  QHash<int, QString> r;
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(QStringLiteral("select codmunicipio, cod_cidade, estado, cidade, semacento from cidades"));
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const QString cidade = q.FieldByName(QStringLiteral("cidade")).AsString();
    EXPECT_EQ(q.FieldByName(QStringLiteral("semacento")).AsString(), dados.RemoveAcento(cidade))
        << cidade.toStdString();
    r.insert(q.FieldByName(QStringLiteral("codmunicipio")).AsInteger(),
             q.FieldByName(QStringLiteral("cod_cidade")).AsString() + QLatin1Char(' ') +
                 q.FieldByName(QStringLiteral("estado")).AsString());
  }
  return r;
}

TEST_F(Municipios, DuasCargasDaoOsEstadosEUmaCidadePorCodigo) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/db/municipios.sql"),
                          Pasta() + QStringLiteral("/municipios.sql")));
  // A city typed before the load keeps its key; its name becomes the official one.
  Executa(
      QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (7000, 'S "
                     "PAULO', 'SP', 3550308)"));
  Dados().CarregaCidades();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from estados")).toInt(), 27);
  EXPECT_EQ(Valor(QStringLiteral("select extenso from estados where estado = 'SP'")).toString(),
            QStringLiteral("SÃO PAULO"));
  const QHash<int, QString> primeira = chavesPorCodigo(Dados());

  const QStringList lista =
      QString::fromUtf8(
          zuntest::readFile(zuntest::fixturesDir() + QStringLiteral("/municipios-ibge/municipios.tsv")))
          .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
          .mid(1);
  ASSERT_EQ(lista.size(), 5570);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from cidades")).toInt(), lista.size());
  for (const QString& linha : lista) {
    const QStringList c = linha.split(QLatin1Char('\t'));
    ASSERT_TRUE(primeira.contains(c[0].toInt())) << linha.toStdString();
    EXPECT_TRUE(primeira.value(c[0].toInt()).endsWith(QLatin1Char(' ') + c[1])) << linha.toStdString();
  }
  EXPECT_EQ(primeira.value(3550308), QStringLiteral("7000 SP"));
  EXPECT_EQ(Valor(QStringLiteral("select cidade from cidades where cod_cidade = 7000")).toString(),
            QStringLiteral("SÃO PAULO"));
  EXPECT_EQ(Valor(QStringLiteral("select cidade from cidades where codmunicipio = 1100015")).toString(),
            QStringLiteral("ALTA FLORESTA D'OESTE"));

  Dados().CarregaCidades();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from estados")).toInt(), 27);
  EXPECT_EQ(chavesPorCodigo(Dados()), primeira);
  // A key taken afterwards lies above every city of the load.
  const int maior = Valor(QStringLiteral("select max(cod_cidade) from cidades")).toInt();
  EXPECT_GT(Dados().GravaCampoMestre_2(QStringLiteral("cidades_cod_cidade_gen"), QStringLiteral("cidades"),
                                       QStringLiteral("cod_cidade")),
            maior);
}

}  // namespace
