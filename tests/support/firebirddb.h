#pragma once
// Temporary Firebird databases for tests, made with the embedded engine from the project's
// base schema (db/base-schema.sql). Header-only: a test that includes it links
// zun_platform_data.
//
//   class MinhaSuite : public zuntest::FirebirdSuite {};      // one database per suite
//   TEST_F(MinhaSuite, Algo) { zun::data::TDBConnection c; zuntest::ConfiguraEmbutido(c, dbPath()); ... }
//
// or, for a database of one's own: QString caminho = zuntest::criaBancoTeste("CREATE TABLE ...;");
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "platform/data/criabanco.h"
#include "platform/data/dbconnection.h"
#include "tests/support/testenv.h"

namespace zuntest {

// The base schema script of the project.
inline QString baseSchemaPath() { return supportDir() + QStringLiteral("/../../db/base-schema.sql"); }

// Creates a fresh database file (base schema, then extraSql) in a new temporary folder and
// returns its path. Raises EDatabaseError when a statement fails.
inline QString criaBancoTeste(const QString& extraSql = {}, bool comBase = true) {
  const QString pasta = makeTempDir(QStringLiteral("zunfb"));
  const QString caminho = pasta + QStringLiteral("/teste.fdb");
  QString script = comBase ? QString::fromUtf8(readFile(baseSchemaPath())) : QString();
  if (comBase && script.isEmpty()) throw std::runtime_error("db/base-schema.sql não foi lido");
  zun::data::CriaBancoFirebird(caminho, script + QLatin1Char('\n') + extraSql);
  return caminho;
}

// Parameter lines of an embedded connection to a database file.
inline void ConfiguraEmbutido(zun::data::TDBConnection& c, const QString& caminho) {
  c.Params = QStringList{QStringLiteral("Database=") + caminho, QStringLiteral("User_Name=SYSDBA"),
                         QStringLiteral("Password=masterkey"), QStringLiteral("Server="),
                         QStringLiteral("DriverID=FB")};
  c.ForceEmbedded = true;
}

// A suite with one database made from the base schema before its first test; dbPath() gives it.
class FirebirdSuite : public ::testing::Test {
 public:
  static void SetUpTestSuite() { caminho() = criaBancoTeste(); }
  static void TearDownTestSuite() {
    if (!caminho().isEmpty()) QDir(QFileInfo(caminho()).absolutePath()).removeRecursively();
    caminho().clear();
  }

 protected:
  static QString dbPath() { return caminho(); }

 private:
  static QString& caminho() {
    static QString s;
    return s;
  }
};

}  // namespace zuntest
