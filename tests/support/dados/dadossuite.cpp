#include "tests/support/dados/dadossuite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <stdexcept>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/registroestacao.h"
#include "tests/support/qtapp.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace zuntest {

namespace {
struct TEstado {
  QString pasta;
  TRQDados* dados = nullptr;
};
TEstado& estado() {
  static TEstado e;
  return e;
}

// The default database as the data module makes it (base schema and upgrade), kept in the
// temporary folder for this build of the test program: making it takes seconds of disk writes,
// copying it a fraction of one. The key is the program's path, size and modification time, so a
// rebuilt program (a changed schema or upgrade list) makes its own; older copies of the same
// program are removed. Programs running side by side wait on a lock file; a lock left by a program
// that died is taken over.
QString ModeloBancoPadrao() {
  const QFileInfo programa(QCoreApplication::applicationFilePath());
  const QByteArray chave =
      QCryptographicHash::hash(
          (programa.absoluteFilePath() + QLatin1Char('|') + QString::number(programa.size()) +
           QLatin1Char('|') + QString::number(programa.lastModified().toMSecsSinceEpoch()))
              .toUtf8(),
          QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  const QString nome = programa.fileName();
  const QString pastaModelos = QDir::tempPath() + QStringLiteral("/zun-modelos");
  QDir().mkpath(pastaModelos);
  const QString modelo = pastaModelos + QLatin1Char('/') + nome + QLatin1Char('-') +
                         QString::fromLatin1(chave) + QStringLiteral(".fdb");
  if (QFileInfo::exists(modelo)) return modelo;

  QLockFile trava(modelo + QStringLiteral(".lock"));
  trava.setStaleLockTime(0);
  if (!trava.lock()) throw std::runtime_error("não foi possível travar o modelo do banco de testes");
  if (QFileInfo::exists(modelo)) return modelo;

  const QString pasta = makeTempDir(QStringLiteral("dados-modelo"));
  zun::platform::TRegistroEstacao::DefinirArquivo(pasta + QStringLiteral("/registro.ini"));
  {
    TRoteiroUI semPerguntas;
    TRQDados dados(nullptr, pasta);
  }
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
  const QString parcial = modelo + QStringLiteral(".parcial");
  QFile::remove(parcial);
  if (!QFile::copy(pasta + QStringLiteral("/dados/comercial.fdb"), parcial) ||
      !QFile::rename(parcial, modelo))
    throw std::runtime_error("não foi possível guardar o modelo do banco de testes");
  QDir(pasta).removeRecursively();
  const QStringList antigos = QDir(pastaModelos).entryList({nome + QStringLiteral("-*.fdb")}, QDir::Files);
  for (const QString& antigo : antigos)
    if (pastaModelos + QLatin1Char('/') + antigo != modelo)
      QFile::remove(pastaModelos + QLatin1Char('/') + antigo);
  return modelo;
}
}  // namespace

void DadosSuite::SetUpTestSuite() {
  qtApp();
  TEstado& e = estado();
  const QString modelo = ModeloBancoPadrao();
  e.pasta = makeTempDir(QStringLiteral("dados"));
  QDir(e.pasta).mkpath(QStringLiteral("dados"));
  if (!QFile::copy(modelo, e.pasta + QStringLiteral("/dados/comercial.fdb")))
    throw std::runtime_error("não foi possível copiar o modelo do banco de testes");
  zun::platform::TRegistroEstacao::DefinirArquivo(e.pasta + QStringLiteral("/registro.ini"));
  {
    // The start-up asks nothing of a new database; a question would fail the suite.
    TRoteiroUI semPerguntas;
    e.dados = new TRQDados(nullptr, e.pasta);
  }
  Executa(QStringLiteral("update or insert into confsistema (codloja, razaosocial, nomefantasia) "
                         "values (%1, 'LOJA TESTE LTDA', 'LOJA TESTE') matching (codloja)")
              .arg(e.dados->varcodigolojaatual));
  e.dados->TBConfig->Close();
  e.dados->TBConfig->Open();
  e.dados->TBLojas->Close();
  e.dados->TBLojas->Open();
}

void DadosSuite::TearDownTestSuite() {
  TEstado& e = estado();
  delete e.dados;
  e.dados = nullptr;
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
  if (!e.pasta.isEmpty()) QDir(e.pasta).removeRecursively();
  e.pasta.clear();
}

TRQDados& DadosSuite::Dados() { return *estado().dados; }

QString DadosSuite::Pasta() { return estado().pasta; }

void DadosSuite::Executa(const QString& sql) {
  TLXCommand c(&Dados(), Dados().ZConnection1);
  c.SetCommandText(sql);
  c.Execute();
}

QVariant DadosSuite::Valor(const QString& sql) {
  TLXQuery q(&Dados(), Dados().ZConnection1);
  q.SetSQL(sql);
  q.Open();
  const QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0).Value();
  q.Close();
  return v;
}

}  // namespace zuntest
