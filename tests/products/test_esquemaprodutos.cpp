// The product columns and tables on a new database and on one made by the previous release: the
// upgrade at start-up gives both the same, and a second start changes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/registroestacao.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/qtapp.h"
#include "tests/support/testenv.h"

using zun::platform::TRegistroEstacao;

namespace {

// Used twice: to check that a new database has these tables, and to drop them when imitating the
// previous release. Names are in upper case, as the catalogue stores unquoted identifiers.
const char* kTabelas[] = {"REFERENCIAPROD", "FABRICANTE", "AUDITAPRECO", "ETIQUETAIMPR"};
const char* kColunas[] = {"BALANC_VALIDADE",
                          "PERMITE_DESCONTO",
                          "PERMITE_ACRESCIMO",
                          "ID_REFERENCIA",
                          "CODFAB",
                          "PRECOQUANTIDADEITENS",
                          "RESP_CADASTRO",
                          "TIPOCODIGO",
                          "PRECOQUANTIDADE",
                          "DATA_CADASTRADO",
                          "ESTOQUECADASTRO",
                          "DATAALTPRECOCUSTO",
                          "DATAALTPRECOVENDA",
                          "PRECOCUSTOANTERIOR",
                          "PRECOVENDAANTERIOR"};

// Turns each row into one text such as "PRODUTOS|CODFAB|...", so whole results can be compared as
// lists. The trim is needed because catalogue names come padded with blanks.
QStringList linhas(TRQDados& dm, const QString& sql) {
  TLXQuery q(&dm, dm.ZConnection1);
  q.SetSQL(sql);
  q.Open();
  QStringList r;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList l;
    for (int i = 0; i < q.FieldCount(); ++i) l << q.Fields(i).AsString().trimmed();
    r << l.join(QLatin1Char('|'));
  }
  return r;
}

// The columns of the product table and of the new tables, with their types.
QStringList estrutura(TRQDados& dm) {
  // Ordering by table and column name keeps column position out of the comparison: columns added
  // back by the upgrade land at the end of the table, not where a new database has them.
  return linhas(dm,
                QStringLiteral(
                    "select rf.rdb$relation_name, rf.rdb$field_name, f.rdb$field_type, f.rdb$field_scale, "
                    "f.rdb$field_precision from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name "
                    "= rf.rdb$field_source where rf.rdb$relation_name in ('PRODUTOS', 'REFERENCIAPROD', "
                    "'FABRICANTE', 'AUDITAPRECO', 'ETIQUETAIMPR') order by 1, 2"));
}

// Commits after each statement, since a structure change takes effect at commit and the next
// statement must find it done.
void executa(TRQDados& dm, const QString& sql) {
  TLXCommand c(&dm, dm.ZConnection1);
  c.SetCommandText(sql);
  c.Execute();
  dm.ZConnection1->Commit();
}

// Constructing TRQDados creates or upgrades the database in its folder, so each block is one
// program start. The braces close one before the next opens the same folder.
TEST(EsquemaProdutos, PreviousReleaseAndNewDatabaseEndTheSame) {
  zuntest::qtApp();
  const QString nova = zuntest::makeTempDir(QStringLiteral("prodnova"));
  const QString antiga = zuntest::makeTempDir(QStringLiteral("prodantiga"));
  TRegistroEstacao::DefinirArquivo(nova + QStringLiteral("/registro.ini"));
  QStringList esperado;
  {
    TRQDados dm(nullptr, nova);
    esperado = estrutura(dm);
    for (const char* t : kTabelas)
      EXPECT_TRUE(esperado.join(QLatin1Char(' ')).contains(QLatin1String(t))) << t;
    // The bar after the name makes the match exact: without it, PRECOQUANTIDADE would also find
    // PRECOQUANTIDADEITENS and the count would be 2.
    for (const char* c : kColunas)
      EXPECT_EQ(esperado.filter(QStringLiteral("PRODUTOS|%1|").arg(QLatin1String(c))).size(), 1) << c;
  }
  {
    // The previous release: none of the product columns and tables of this one, and no record
    // of the upgrade's version.
    TRQDados dm(nullptr, antiga);
    for (const char* t : kTabelas) executa(dm, QStringLiteral("drop table %1").arg(QLatin1String(t)));
    for (const char* c : kColunas)
      executa(dm, QStringLiteral("alter table produtos drop %1").arg(QLatin1String(c)));
    executa(dm, QStringLiteral("delete from versaoestrutura"));
    // Proves that the drops took effect; otherwise the equality after the next start would show
    // nothing about the upgrade.
    EXPECT_NE(estrutura(dm), esperado);
  }
  qint64 formatos = 0;
  {
    TRQDados dm(nullptr, antiga);
    EXPECT_EQ(estrutura(dm), esperado);
    // The database adds a row to rdb$formats when a table's structure is altered, so the count
    // reveals changes that the column list cannot show.
    formatos = linhas(dm, QStringLiteral("select count(*) from rdb$formats")).value(0).toLongLong();
  }
  {
    TRQDados dm(nullptr, antiga);
    // An equal count means that the second start altered no table, not even to the same
    // definition. The structure log must be absent too; if it exists, its beginning is printed
    // with the failure.
    EXPECT_EQ(linhas(dm, QStringLiteral("select count(*) from rdb$formats")).value(0).toLongLong(), formatos);
    EXPECT_FALSE(QFile::exists(dm.ArquivoLogEstrutura()))
        << zuntest::readFile(dm.ArquivoLogEstrutura()).left(2000).constData();
  }
  TRegistroEstacao::DefinirArquivo(QString());
  // The blocks above have destroyed every TRQDados by now, so the database files are no longer
  // open when their folders are deleted.
  QDir(nova).removeRecursively();
  QDir(antiga).removeRecursively();
}

}  // namespace
