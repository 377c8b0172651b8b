#pragma once
// A test suite over the shared data module on a database of its own: the program folder is a
// new temporary folder, whose default database "dados/comercial.fdb" the data module makes from
// db/base-schema.sql with the embedded engine and upgrades; the store table holds one row
// (codloja 0, "LOJA TESTE LTDA", "LOJA TESTE"); the workstation settings live in that folder too.
// The database is copied once per suite from a template that each build of the test program
// makes once.
//
//   class CadastroCidades : public zuntest::DadosSuite {};
//   TEST_F(CadastroCidades, Grava) { TCadastroCidades logica(Dados()); ... }
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

class TRQDados;

namespace zuntest {

class DadosSuite : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  static TRQDados& Dados();
  // The data module's program folder.
  static QString Pasta();
  // Runs a statement of the test's own on the connection (committed).
  static void Executa(const QString& sql);
  // The first column of the first row of a query; empty when it returns no row.
  static QVariant Valor(const QString& sql);
};

}  // namespace zuntest
