#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <string>

namespace {

struct Saida {
  int codigo = -1;
  QString texto;
};

Saida Executar(const char* filtro) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(ZUN_GUARDA_AMOSTRA), {QStringLiteral("--gtest_filter=") + QLatin1String(filtro)});
  EXPECT_TRUE(p.waitForFinished(30000));
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The program's output as a failure message: without the skip mark, which would make the runner
// count this very test as skipped.
std::string Mostrar(const Saida& s) {
  QString t = s.texto;
  return t.replace(QStringLiteral("[  SKIPPED ]"), QStringLiteral("[ (pulado) ]")).toStdString();
}

}  // namespace

// The runner counts a test as skipped when "[  SKIPPED ]" is in its output, whatever the exit code.
TEST(GuardaPreparacao, SuiteCujaPreparacaoFalhaTerminaComFalhaSemMarcaDePulado) {
  const Saida s = Executar("PreparacaoQueFalha.*");
  EXPECT_NE(s.codigo, 0);
  EXPECT_FALSE(s.texto.contains(QStringLiteral("[  SKIPPED ]"))) << Mostrar(s);
  EXPECT_TRUE(s.texto.contains(QStringLiteral("banco de teste não foi criado"))) << Mostrar(s);
  EXPECT_TRUE(s.texto.contains(QStringLiteral("a preparação da suíte (SetUpTestSuite) falhou")));
}

// GTEST_SKIP in a suite's preparation is no failure: its tests run and the program ends well.
TEST(GuardaPreparacao, SuiteQuePulaNaPreparacaoNaoEFalha) {
  const Saida s = Executar("PreparacaoQuePula.*");
  EXPECT_EQ(s.codigo, 0) << Mostrar(s);
  EXPECT_TRUE(s.texto.contains(QStringLiteral("[       OK ] PreparacaoQuePula.Caso"))) << Mostrar(s);
}
