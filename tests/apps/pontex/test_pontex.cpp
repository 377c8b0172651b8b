// Pontex started in an empty folder writes CONEXAO.INI with the seven enciphered defaults
// before the operator does anything.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include "base/ovinifile.h"
#include "connector/conexaoini.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"

namespace {

using namespace conexao;

QMap<QString, QString> Chaves(const QString& arquivo) {
  QMap<QString, QString> r;
  const TOvIniFile ini(arquivo);
  for (const QString& k : ini.ReadSection(QStringLiteral("CONEXAO")))
    r.insert(DecifraTexto(k), DecifraTexto(ini.ReadString(QStringLiteral("CONEXAO"), k)));
  return r;
}

// Without OpenSSL's legacy provider the program runs on its own Blowfish, and the file it
// writes must read the same here.
class ConectorPontex : public ::testing::TestWithParam<bool> {};

TEST_P(ConectorPontex, PrimeiraExecucaoCriaOArquivoComOsPadroes) {
  // A copy of the program in an empty folder: its folder is where it looks for the file.
  const QString pasta = zuntest::makeTempDir(QStringLiteral("pontex"));
  const QString exe = pasta + QStringLiteral("/pontex");
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_PONTEX_EXE), exe));
  const QString arq = pasta + QStringLiteral("/CONEXAO.INI");

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (!GetParam()) env.insert(QStringLiteral("OPENSSL_MODULES"), pasta + QStringLiteral("/sem-provedores"));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QStringLiteral("/"));
  p.start(exe, {});
  ASSERT_TRUE(p.waitForStarted(30000));
  // The form is created (and the file completed) before the event loop runs; wait for it.
  QDeadlineTimer prazo(60000);
  while (Chaves(arq).size() < 7 && p.state() == QProcess::Running && !prazo.hasExpired()) QThread::msleep(50);
  EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
  p.terminate();
  p.waitForFinished(30000);

  const QMap<QString, QString> esperado = {
      {QStringLiteral("BANCO"), pasta + QStringLiteral("/dados/comercial.fdb")},
      {QStringLiteral("SERVIDOR"), QStringLiteral("127.0.0.1")},
      {QStringLiteral("SENHA"), SenhaPadraoBanco()},
      {QStringLiteral("USUARIO"), QStringLiteral("SYSDBA")},
      {QStringLiteral("PORTA"), QStringLiteral("3050")},
      {QStringLiteral("PROTOCOLO"), QStringLiteral("firebird-2.1")},
      {QStringLiteral("PortaWeb"), QStringLiteral("8083")},
  };
  EXPECT_EQ(Chaves(arq), esperado);
  const TOvIniFile ini(arq);
  EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("CONEXAO")});
  for (const QString& k : ini.ReadSection(QStringLiteral("CONEXAO"))) {
    EXPECT_EQ(k, k.toUpper());
    EXPECT_FALSE(esperado.contains(k)) << "plain key name " << k.toStdString();
  }
  QDir(pasta).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Motor, ConectorPontex, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("OpenSSL") : std::string("SemProvedorLegado");
});

}  // namespace
