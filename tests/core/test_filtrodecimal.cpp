// The decimal entry: a point or a comma typed into a money or percentage edit is the comma.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>

#include "core/filtrodecimal.h"
#include "tests/support/qtapp.h"

TEST(FiltroDecimal, PontoEVirgulaViramVirgula) {
  zuntest::qtApp();
  QLineEdit e;
  TFiltroDecimal::Instalar(&e);
  TFiltroDecimal::Instalar(&e);  // a second install changes nothing
  for (const char* digitado : {"12.5", "12,5"}) {
    e.clear();
    QTest::keyClicks(&e, QString::fromLatin1(digitado));
    EXPECT_EQ(e.text(), QStringLiteral("12,5")) << digitado;
  }
  e.clear();
  QTest::keyClick(&e, Qt::Key_Period, Qt::KeypadModifier);
  EXPECT_EQ(e.text(), QStringLiteral(","));
  QLineEdit semFiltro;
  QTest::keyClicks(&semFiltro, QStringLiteral("1.5"));
  EXPECT_EQ(semFiltro.text(), QStringLiteral("1.5"));
}
