// The program in a folder of its own, under the offscreen platform: it starts without a word on
// the console and ends cleanly when the system asks (SIGTERM, SIGINT), its database intact.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/testenv.h"

namespace {

QProcessEnvironment ambiente(const QString& pasta) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZUN_REGISTRO"), pasta + QStringLiteral("/registro.ini"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta + QStringLiteral("/run"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), pasta + QStringLiteral("/cache"));
  // The single-instance socket lives in the temporary folder: a folder of its own keeps this
  // program apart from the other tests that start it at the same time.
  env.insert(QStringLiteral("TMPDIR"), pasta + QStringLiteral("/tmp"));
  return env;
}

// Starts the program twice in a folder of its own and ends the second run with the signal.
void encerraComSinal(int sinal);

// One signal after the other: the program is a single instance per machine, so two starts at once
// would meet each other.
TEST(Zunnfe, EndsCleanlyWhenToldAndStartsSilently) {
  for (const int sinal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sinal == SIGTERM ? "SIGTERM" : "SIGINT");
    encerraComSinal(sinal);
    if (HasFatalFailure() || IsSkipped()) return;
  }
}

void encerraComSinal(int sinal) {
  const QString pasta = zuntest::makeTempDir(QStringLiteral("zunnfe"));
  QDir(pasta).mkpath(QStringLiteral("run"));
  QDir(pasta).mkpath(QStringLiteral("tmp"));
  QFile::setPermissions(pasta + QStringLiteral("/run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString exe = pasta + QStringLiteral("/zunnfe");
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_ZUNNFE_EXE), exe));
  const QString banco = pasta + QStringLiteral("/dados/comercial.fdb");

  // The first start makes the database and its store and asks for a new start (a modal message,
  // which the signal also ends); the second one is up with its main window when the signal comes.
  for (int partida = 0; partida < 2; ++partida) {
    SCOPED_TRACE(partida == 0 ? "primeira partida" : "segunda partida");
    QProcess p;
    p.setProcessEnvironment(ambiente(pasta));
    p.setWorkingDirectory(pasta);
    p.start(exe, {});
    ASSERT_TRUE(p.waitForStarted(30000));
    const bool terminou = p.waitForFinished(partida == 0 ? 60000 : 15000);
    if (partida == 1) {
      EXPECT_FALSE(terminou) << p.readAllStandardError().toStdString();
    }
    if (!terminou) {
      QElapsedTimer relogio;
      relogio.start();
      ::kill(pid_t(p.processId()), sinal);
      EXPECT_TRUE(p.waitForFinished(partida == 0 ? 120000 : 5000));
      if (partida == 1) {
        EXPECT_LT(relogio.elapsed(), 5000);
      }
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardError().toStdString(), "");
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "");
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
    ASSERT_TRUE(QFileInfo::exists(banco));
  }

  // The database validates clean.
  QProcess gfix;
  QProcessEnvironment env = ambiente(pasta);
  QDir(pasta).mkpath(QStringLiteral("trava-gfix"));
  env.insert(QStringLiteral("FIREBIRD_LOCK"), pasta + QStringLiteral("/trava-gfix"));
  gfix.setProcessEnvironment(env);
  gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                      QStringLiteral("SYSDBA"), banco});
  if (!gfix.waitForStarted(10000)) GTEST_SKIP() << "gfix não está instalado";
  ASSERT_TRUE(gfix.waitForFinished(120000));
  EXPECT_EQ(gfix.exitCode(), 0);
  EXPECT_EQ((gfix.readAllStandardOutput() + gfix.readAllStandardError()).toStdString(), "");
  QDir(pasta).removeRecursively();
}

}  // namespace
