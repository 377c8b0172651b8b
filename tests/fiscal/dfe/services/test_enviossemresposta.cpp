// The record of sends without an answer: durable across objects (runs), one entry per note and
// kind, and safe when two processes change it at once (lock file and atomic rewrite).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QSet>

#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/util/ovdfeexception.h"
#include "qt_gtest_print.h"
#include "tests/support/testenv.h"

namespace {

QString Chave(int processo, int i) {
  return QStringLiteral("3524031122233300018155001%1%2")
      .arg(processo, 9, 10, QLatin1Char('0'))
      .arg(i, 10, 10, QLatin1Char('0'));
}

TEnvioSemResposta Nota(const QString& chave, const QString& lote = QStringLiteral("1")) {
  return TEnvioSemResposta{chave, TEnviosSemResposta::TipoNFe(), lote, {}, {}};
}

// Runs f in `quantos` child processes at once; the exit code of each.
QList<int> EmProcessos(int quantos, const std::function<int(int)>& f) {
  QList<pid_t> filhos;
  for (int p = 0; p < quantos; ++p) {
    const pid_t pid = fork();
    if (pid == 0) _exit(f(p));
    filhos << pid;
  }
  QList<int> saidas;
  for (pid_t pid : filhos) {
    int status = 0;
    waitpid(pid, &status, 0);
    saidas << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return saidas;
}

}  // namespace

TEST(RegistroSemResposta, DuraEntreObjetosEUmaEntradaPorNotaETipo) {
  const QString pasta = zuntest::makeTempDir(QStringLiteral("registro")) + QStringLiteral("/docs");
  const QString a = Chave(1, 1), b = Chave(1, 2);
  {
    TEnviosSemResposta r(pasta);
    EXPECT_TRUE(r.Ler().isEmpty());
    EXPECT_TRUE(r.Reservar({Nota(a, QStringLiteral("7")), Nota(b, QStringLiteral("7"))}).isEmpty());
    r.Reservar(
        {TEnvioSemResposta{a, TEnviosSemResposta::TipoEvento(QStringLiteral("110111"), 1), {}, {}, {}}});
  }
  TEnviosSemResposta r(pasta);
  // Listed already: nothing is added and the caller learns which.
  const auto ja = r.Reservar({Nota(a, QStringLiteral("8")), Nota(Chave(1, 3))});
  ASSERT_EQ(ja.size(), 1);
  EXPECT_EQ(ja[0].Chave, a);
  EXPECT_EQ(ja[0].Lote, QStringLiteral("7"));
  EXPECT_FALSE(r.Contem(Chave(1, 3), TEnviosSemResposta::TipoNFe()));
  r.AnotarRecibo({a, b}, TEnviosSemResposta::TipoNFe(), QStringLiteral("351000000012345"));
  EXPECT_EQ(r.DaChave(a).size(), 2);
  EXPECT_EQ(r.DaChave(a)[0].Recibo, QStringLiteral("351000000012345"));
  EXPECT_TRUE(r.DaChave(a)[1].Recibo.isEmpty());  // the event keeps its own entry
  r.Remover(a, TEnviosSemResposta::TipoNFe());
  EXPECT_FALSE(r.Contem(a, TEnviosSemResposta::TipoNFe()));
  EXPECT_TRUE(r.Contem(a, TEnviosSemResposta::TipoEvento(QStringLiteral("110111"), 1)));
  EXPECT_TRUE(r.Contem(b, TEnviosSemResposta::TipoNFe()));
  // One line per entry, readable by a person: key, kind, batch, receipt, time.
  const QStringList linhas =
      QString::fromUtf8(zuntest::readFile(r.Arquivo())).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_TRUE(linhas[0].startsWith(QLatin1Char('#')));
  EXPECT_TRUE(linhas[1].startsWith(b + QStringLiteral("\tNFe\t7\t351000000012345\t"))) << linhas[1];
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("envios-sem-resposta.txt")});
}

TEST(RegistroSemResposta, DoisProcessosAoMesmoTempoNaoSePerdem) {
  const QString pasta = zuntest::makeTempDir(QStringLiteral("registro"));
  constexpr int kNotas = 30;
  // Each process records its own notes and lets every third go: nothing is lost or doubled.
  const QList<int> saidas = EmProcessos(2, [&](int p) {
    TEnviosSemResposta r(pasta);
    int falhas = 0;
    for (int i = 0; i < kNotas; ++i) {
      try {
        if (!r.Reservar({Nota(Chave(p, i))}).isEmpty()) ++falhas;
        if (i % 3 == 0) r.Remover(Chave(p, i), TEnviosSemResposta::TipoNFe());
      } catch (const EOvException&) {
        ++falhas;
      }
    }
    return falhas;
  });
  EXPECT_EQ(saidas, (QList<int>{0, 0}));
  QSet<QString> esperadas, achadas;
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kNotas; ++i)
      if (i % 3 != 0) esperadas << Chave(p, i);
  const auto lista = TEnviosSemResposta(pasta).Ler();
  for (const auto& e : lista) achadas << e.Chave;
  EXPECT_EQ(lista.size(), esperadas.size());
  EXPECT_EQ(achadas, esperadas);

  // The same notes reserved by two processes at once: each note goes to exactly one of them.
  const QString outra = zuntest::makeTempDir(QStringLiteral("registro"));
  const QList<int> ganhas = EmProcessos(2, [&](int) {
    TEnviosSemResposta r(outra);
    int minhas = 0;
    for (int i = 0; i < kNotas; ++i) minhas += r.Reservar({Nota(Chave(9, i))}).isEmpty() ? 1 : 0;
    return minhas;
  });
  ASSERT_EQ(ganhas.size(), 2);
  EXPECT_EQ(ganhas[0] + ganhas[1], kNotas);
  EXPECT_EQ(TEnviosSemResposta(outra).Ler().size(), kNotas);
  EXPECT_EQ(QDir(outra).entryList(QDir::Files), QStringList{QStringLiteral("envios-sem-resposta.txt")});
}
