// The row rules of the terminal load: the tax-situation code, the 25-character code rule, the
// typed values and the generic copy's statement.
#include <gtest/gtest.h>

#include <QDateTime>

#include "services/pdv/valorespdv.h"
#include "tests/support/qt_gtest_print.h"

using namespace zun::pdv;

// Tables and single calls pin down how values are shaped before they go to the terminal. Each test
// feeds literal inputs to the free functions of `zun::pdv` and compares the exact result, so even
// blanks and carriage returns in the built SQL count. No state is shared and no database is
// opened, so the tests can run in any order.
TEST(ValoresPDV, SituacaoTributaria) {
  const struct {
    const char *de, *para;
  } casos[] = {{"", "000"},   {"0", "000"},   {"00", "000"},  {" 0 ", "000"}, {"5", "005"},
               {"40", "040"}, {" 41", "041"}, {"060", "060"}, {"101", "101"}, {"1234", "1234"}};
  // Blanks are trimmed and short codes padded with zeros to three digits: " 41" gives "041". Four
  // digits stay whole, as "1234" does.
  for (const auto& c : casos)
    EXPECT_EQ(SituacaoTributariaPDV(QString::fromLatin1(c.de)), QLatin1String(c.para)) << c.de;
}

TEST(ValoresPDV, CodigoDeAte25Caracteres) {
  const QString c25(25, QLatin1Char('7'));
  EXPECT_EQ(CodigoProdutoPDV(c25), c25);
  EXPECT_EQ(CodigoProdutoPDV(QString()), QString());
  // 26 characters give no value at all instead of a cut code, while an empty code is still a
  // value.
  EXPECT_FALSE(CodigoProdutoPDV(c25 + QLatin1Char('8')).has_value());
}

TEST(ValoresPDV, ValoresTipadosEVazios) {
  // Day zero of the Delphi date type, which an empty date becomes.
  const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
  EXPECT_EQ(ValorTipado(QVariant(), TTipoPDV::Numero).toDouble(), 0.0);
  EXPECT_EQ(ValorTipado(QVariant(), TTipoPDV::Inteiro).toInt(), 0);
  EXPECT_FALSE(ValorTipado(QVariant(), TTipoPDV::Inteiro).isNull());
  EXPECT_EQ(ValorTipado(QVariant(), TTipoPDV::Texto).toString(), QString());
  EXPECT_FALSE(ValorTipado(QVariant(), TTipoPDV::Texto).isNull());
  EXPECT_EQ(ValorTipado(QVariant(), TTipoPDV::DataHora).toDateTime(), zero);
  EXPECT_EQ(ValorTipado(QDate(2026, 5, 1), TTipoPDV::DataHora).toDateTime(),
            QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
  EXPECT_EQ(ValorTipado(QStringLiteral("12.5"), TTipoPDV::Numero).toDouble(), 12.5);
  EXPECT_TRUE(ValorTipado(QVariant(), TTipoPDV::Simples).isNull());
}

TEST(ValoresPDV, UpdateOrInsertDoUltimoAoPrimeiroSemDbKey) {
  // Columns come out last to first, and `DB_KEY` is left out of both lists.
  EXPECT_EQ(
      MontaUpdateOrInsert({QStringLiteral("codsetor"), QStringLiteral("foto"), QStringLiteral("DB_KEY")},
                          QStringLiteral("setores"), QStringLiteral("codsetor")),
      QStringLiteral("update or insert into setores (foto, \rcodsetor)  values (:foto, \r:codsetor)  "
                     "MATCHING (codsetor); "));
  EXPECT_EQ(LinhaContagem(QStringLiteral("x ("), QStringLiteral("), y ("), 2, 3),
            QStringLiteral("x (2), y (3). total (5)"));
}
