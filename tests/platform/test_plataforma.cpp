// Workstation settings, the process list and the single-instance check.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "platform/instanciaunica.h"
#include "platform/processos.h"
#include "platform/registroestacao.h"
#include "testenv.h"

using namespace zun::platform;

namespace {
// Key path shared by the settings tests. The settings file is chosen through a static call, so
// each test sets its own file first and sets an empty path as its last step.
const QString kChave = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config");
}

TEST(RegistroEstacao, MissingOrEmptyValuesGetTheirDefaultWrittenBack) {
  const QString dir = zuntest::makeTempDir();
  TRegistroEstacao::DefinirArquivo(dir + QStringLiteral("/registro.ini"));
  EXPECT_FALSE(TRegistroEstacao::ExisteValor(kChave, QStringLiteral("decimais_preco")));
  EXPECT_EQ(TRegistroEstacao::LerValor(kChave, QStringLiteral("decimais_preco"), QStringLiteral("2")),
            QStringLiteral("2"));
  // The read above stored its default under the lower-case name; finding it in upper case shows
  // that value names ignore case.
  EXPECT_TRUE(TRegistroEstacao::ExisteValor(kChave, QStringLiteral("DECIMAIS_PRECO")));
  ASSERT_TRUE(TRegistroEstacao::GravarValor(kChave, QStringLiteral("Decimais_Preco"), QStringLiteral("4")));
  EXPECT_EQ(TRegistroEstacao::LerValor(kChave, QStringLiteral("decimais_preco"), QStringLiteral("2")),
            QStringLiteral("4"));
  // A value stored as empty counts as missing, so the read below gives "-1" rather than an empty
  // text.
  ASSERT_TRUE(TRegistroEstacao::GravarValor(kChave, QStringLiteral("cod_pdv_local"), QString()));
  EXPECT_EQ(TRegistroEstacao::LerValor(kChave, QStringLiteral("cod_pdv_local"), QStringLiteral("-1")),
            QStringLiteral("-1"));
  // Another key path keeps its own values.
  EXPECT_EQ(
      TRegistroEstacao::LerValor(QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\orcamento\\config"),
                                 QStringLiteral("decimais_preco"), QStringLiteral("3")),
      QStringLiteral("3"));
  // The three spellings of decimais_preco are one value and cod_pdv_local is the second; the value
  // read under the orcamento path is not counted here.
  EXPECT_EQ(TRegistroEstacao::Valores(kChave).size(), 2);
  TRegistroEstacao::DefinirArquivo(QString());
}

TEST(RegistroEstacao, AnUnwritableFileStillGivesTheDefault) {
  // Nothing can be created under /proc, even by root, so the write fails whichever user runs the
  // test.
  TRegistroEstacao::DefinirArquivo(QStringLiteral("/proc/zun-nao-existe/registro.ini"));
  EXPECT_EQ(TRegistroEstacao::LerValor(kChave, QStringLiteral("decimais_preco"), QStringLiteral("2")),
            QStringLiteral("2"));
  EXPECT_FALSE(TRegistroEstacao::GravarValor(kChave, QStringLiteral("decimais_preco"), QStringLiteral("5")));
  TRegistroEstacao::DefinirArquivo(QString());
}

TEST(Processos, FindsRunningProgramsByNameWithoutCase) {
  // The test's own executable is the one program sure to be running, whatever its file is called.
  const QString proprio = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
  EXPECT_TRUE(ProcessoEmExecucao(proprio.toUpper()));
  EXPECT_TRUE(ProcessoEmExecucao(proprio + QStringLiteral(".EXE")));
  EXPECT_FALSE(ProcessoEmExecucao(QStringLiteral("XmlPosta.exe")));
  EXPECT_FALSE(ProcessoEmExecucao(QString()));
}

TEST(Processos, StartsProgramsWithoutAShell) {
  // A program that cannot be started gives 0, while a started one gives its positive process id.
  EXPECT_EQ(ExecutaPrograma(QStringLiteral("/nao/existe/XmlPosta.exe"), QStringLiteral("MINIMIZA"), 6), 0);
  const QString dir = zuntest::makeTempDir();
  // A shell would end the command at the semicolon, and splitting at blanks would make several
  // files; only one intact argument creates this exact name.
  const QString marca = dir + QStringLiteral("/marca; rm -rf x");
  const qint64 pid =
      ExecutaPrograma(QStringLiteral("/usr/bin/touch"), QLatin1Char('"') + marca + QLatin1Char('"'), 6);
  EXPECT_GT(pid, 0);
  // touch runs as a separate process, so its file may appear only after the call returns; the wait
  // ends after five seconds.
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(marca) && t.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_TRUE(QFile::exists(marca));  // the quoted text is one argument, not a command line
}

TEST(InstanciaUnica, ASecondStartAsksTheFirstToComeForward) {
  // QCoreApplication keeps a reference to argc, so the variable must outlive app.
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  // The process id keeps test runs going on at the same time from meeting under one name.
  const QString nome = QStringLiteral("teste-%1").arg(QCoreApplication::applicationPid());
  TInstanciaUnica primeira(nome);
  ASSERT_FALSE(primeira.OutraEmExecucao());
  // The spy must be connected before segunda exists, or a request delivered early would go
  // unrecorded.
  QSignalSpy pedido(&primeira, &TInstanciaUnica::ativacaoSolicitada);
  TInstanciaUnica segunda(nome);
  EXPECT_TRUE(segunda.OutraEmExecucao());
  EXPECT_TRUE(pedido.wait(5000));
  // primeira is still alive here, so a name that merely begins with its name must count as a
  // different program.
  TInstanciaUnica outroPrograma(nome + QStringLiteral("-b"));
  EXPECT_FALSE(outroPrograma.OutraEmExecucao());
}
