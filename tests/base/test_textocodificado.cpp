// The bytes of an encoded XML text: the UTF-8 bytes that the engine keeps one per character.
#include <gtest/gtest.h>

#include "base/textocodificado.h"

TEST(TextoCodificado, BytesUmPorCaractereOuUtf8) {
  // "Ç" in UTF-8 is C3 87; held as text, 0x87 is the Windows-1252 double dagger (U+2021).
  const QString codificado = QString(QChar(0xC3)) + QChar(0x2021) + QStringLiteral("AO");
  EXPECT_EQ(BytesDoTextoCodificado(codificado), QByteArray("\xC3\x87"
                                                           "AO"));
  // Capitals whose second UTF-8 byte falls in 0x80-0x9F ("É" C3 89, "Ú" C3 9A) keep their bytes.
  EXPECT_EQ(BytesDoTextoCodificado(QString(QChar(0xC3)) + QChar(0x2030)), QByteArray("\xC3\x89"));
  EXPECT_EQ(BytesDoTextoCodificado(QString(QChar(0xC3)) + QChar(0x0161)), QByteArray("\xC3\x9A"));
  // A text not yet encoded (a character outside the code page) goes whole as UTF-8.
  EXPECT_EQ(BytesDoTextoCodificado(QStringLiteral("ação ✓")), QStringLiteral("ação ✓").toUtf8());
  EXPECT_EQ(BytesDoTextoCodificado(QStringLiteral("<a>x</a>")), QByteArray("<a>x</a>"));
}
