// Record layouts of the NF-e text format: line counts, fixed lines and field positions.
#include <gtest/gtest.h>

#include "fiscal/nfe/nfelayouttxt.h"
#include "fiscal/nfe/nfew.h"

namespace {

QStringList linhas(const QString& versao) {
  QStringList r = CarregarLayoutTXT(versao).split(QStringLiteral("\n\r"));
  if (!r.isEmpty() && r.back().isEmpty()) r.removeLast();
  return r;
}

// The position of a field in the data line of a record, as a consumer finds it; -1 when the
// version's record does not name it.
int posicao(const QString& versao, const QString& registro, const QString& campo) {
  for (const QString& l : linhas(versao)) {
    if (!l.mid(l.indexOf(u'>') + 1).trimmed().startsWith(registro + u'|')) continue;
    const qsizetype p = l.indexOf(u'|' + campo.toUpper() + QChar(0x00A8));
    return p < 0 ? -1 : int(l.left(p + 1).count(u'|'));
  }
  return -1;
}

TEST(LayoutTXT, LinhasPorVersao) {
  const struct {
    const char* versao;
    int linhas;
  } casos[] = {{"1.10", 87}, {"2.00", 105}, {"3.10", 118}, {"4.00", 122}, {"4.0", 0}, {"", 0}};
  for (const auto& c : casos) EXPECT_EQ(linhas(QString::fromLatin1(c.versao)).size(), c.linhas) << c.versao;

  const QStringList l4 = linhas(QStringLiteral("4.00"));
  EXPECT_EQ(l4[0], QStringLiteral("<B>       NOTA FISCAL|1"));
  EXPECT_EQ(l4[1], QStringLiteral("<B01>     A|4.00|^ID^"));
  EXPECT_TRUE(l4[2].startsWith(QStringLiteral("<B01>     B|CUF¨|CNF¨|NATOP¨")));
  EXPECT_EQ(linhas(QStringLiteral("2.00"))[0], QStringLiteral("<B01>       NOTA FISCAL|1"));
  // Every line ends with LF and CR, in that order.
  const QString texto = CarregarLayoutTXT(QStringLiteral("3.10"));
  EXPECT_TRUE(texto.endsWith(QStringLiteral("\n\r")));
  EXPECT_EQ(texto.count(u'\n'), texto.count(u'\r'));
  EXPECT_FALSE(texto.contains(QStringLiteral("\r\n<")));
  // Record names end in column 11, the foreign id of 3.10 and 4.00 in column 10.
  for (const QString& l : l4.mid(2)) {
    const QString nome = l.section(u'|', 0, 0);
    if (nome.endsWith(QLatin1String("E03A")))
      EXPECT_EQ(nome, QStringLiteral("<E01> E03A"));
    else
      EXPECT_EQ(nome.size(), 11) << l.toStdString();
  }
}

TEST(LayoutTXT, PosicoesDosCampos) {
  const struct {
    const char* versao;
    const char* registro;
    const char* campo;
    int posicao;
  } casos[] = {
      {"4.00", "B", "nNF", 6},         {"3.10", "B", "nNF", 7},      {"3.10", "LA", "pMixGN", 2},
      {"4.00", "LA", "pMixGN", -1},    {"3.10", "ZB", "XPed", 2},    {"4.00", "ZC", "QTotGer", 5},
      {"2.00", "N10a", "PRedBC", 4},   {"2.00", "N10a", "VBC", 5},   {"3.10", "N10a", "VBC", 4},
      {"4.00", "N10a", "PRedBC", 5},   {"4.00", "N", "Orig", -1},    {"1.10", "ZA", "XLocEmbarq", 2},
      {"4.00", "ZD07", "hashCSRT", 2}, {"4.00", "I80", "cAgreg", 5},
  };
  for (const auto& c : casos)
    EXPECT_EQ(posicao(QString::fromLatin1(c.versao), QString::fromLatin1(c.registro).toUpper(),
                      QString::fromLatin1(c.campo)),
              c.posicao)
        << c.versao << " " << c.registro << " " << c.campo;
}

// The writer keeps the layout of its note's version when its text twin is asked for.
TEST(LayoutTXT, CopiaDoEscritor) {
  TNFe nfe;
  nfe.infNFe.setVersao(4.0);
  TNFeW w(&nfe);
  w.Opcoes.GerarTXTSimultaneamente = true;
  w.GerarXml();
  const QStringList& l = w.Gerador.LayoutArquivoTXT;
  ASSERT_EQ(l.size(), 122);
  EXPECT_EQ(l.front(), QStringLiteral("<B>       NOTA FISCAL|1"));
  EXPECT_FALSE(l.join(QString()).contains(u'\r'));
}

}  // namespace
