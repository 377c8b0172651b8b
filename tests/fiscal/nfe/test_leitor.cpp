/*
 * Exercises a reader that works on XML as text: a group is cut out of the loaded document, then
 * fields and attributes are read from that group alone. rExtrai comes before rCampo and rAtributo
 * because it leaves its result in Grupo, which some tests assign directly when they need no
 * document. For nested groups the enclosing one is extracted at level 1 before the inner one at
 * level 2. The conversion cases pin which contents give a value, a zero or an exception, and the
 * last test covers loading from a file and from a stream.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "base/excecoes.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/leitor.h"
#include "tests/support/testenv.h"

namespace {

const QString kNota = QStringLiteral(
    "<NFe><infNFe versao=\"4.00\" Id=\"NFe3524\"><ide><cUF>35</cUF><natOp>A &amp; B</natOp>"
    "<dhEmi>2024-03-15T10:30:05-03:00</dhEmi></ide><emit><CPF>12345678909</CPF><xNome>Loja</xNome></emit>"
    "<cobr><dup><nDup>001</nDup></dup><dup><nDup>002</nDup></dup></cobr></infNFe></NFe>");

TEST(Leitor, ExtraiGrupoENivelSeguinteLeDentroDele) {
  TLeitor l;
  l.Arquivo = kNota;
  EXPECT_EQ(l.rExtrai(1, QStringLiteral("ide")),
            QStringLiteral("<ide><cUF>35</cUF><natOp>A &amp; B</natOp>"
                           "<dhEmi>2024-03-15T10:30:05-03:00</dhEmi></ide>"));
  EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("cUF")).toInt(), 35);
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xNome")).toString(), QString());  // outside ide
  // tcStr turns the entity back into a plain ampersand, while tcEsp on the same tag hands over the
  // raw text.
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("natOp")).toString(), QStringLiteral("A & B"));
  EXPECT_EQ(l.rCampo(tcEsp, QStringLiteral("natOp")).toString(), QStringLiteral("A &amp; B"));
  // The offset after the seconds is ignored.
  EXPECT_EQ(TDateTime(l.rCampo(tcDatHor, QStringLiteral("dhEmi")).toDouble()),
            TDateTime::EncodeDateTime(2024, 3, 15, 10, 30, 5));
}

TEST(Leitor, ListasPorOcorrenciaEGrupoVazioDepoisDeFalha) {
  TLeitor l;
  l.Arquivo = kNota;
  ASSERT_FALSE(l.rExtrai(1, QStringLiteral("cobr")).isEmpty());
  // The fourth argument is the occurrence, counted from 1, so 2 picks the dup with 002. With an
  // empty third argument the closing tag has the opening tag's name.
  EXPECT_FALSE(l.rExtrai(2, QStringLiteral("dup"), QString(), 2).isEmpty());
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("nDup")).toString(), QStringLiteral("002"));
  // There are two dup elements, so asking for a third fails and must also clear Grupo; otherwise
  // the reads below would still find the 002 of the previous one.
  EXPECT_EQ(l.rExtrai(2, QStringLiteral("dup"), QString(), 3), QString());
  EXPECT_TRUE(l.Grupo.isEmpty());
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("nDup")).toString(), QString());
  EXPECT_EQ(l.rCampo(tcDe2, QStringLiteral("vDup")).toDouble(), 0.0);
}

TEST(Leitor, AtributosDaTagDeAbertura) {
  TLeitor l;
  l.Arquivo = kNota;
  ASSERT_FALSE(l.rExtrai(1, QStringLiteral("infNFe")).isEmpty());  // opening tag followed by a blank
  EXPECT_EQ(l.rAtributo(QStringLiteral("Id="), QStringLiteral("infNFe")).toString(),
            QStringLiteral("NFe3524"));
  EXPECT_EQ(l.rAtributo(QStringLiteral("versao="), QStringLiteral("infNFe")).toString(),
            QStringLiteral("4.00"));
  l.Grupo = QStringLiteral("<obsCont xCampo='Placa &amp; cor'><xTexto>x</xTexto></obsCont>");
  // The attribute name works with or without its equals sign, the value may stand in apostrophes,
  // and its entities are decoded.
  EXPECT_EQ(l.rAtributo(QStringLiteral("xCampo"), QStringLiteral("obsCont")).toString(),
            QStringLiteral("Placa & cor"));
  EXPECT_EQ(l.rAtributo(QStringLiteral("nada="), QStringLiteral("obsCont")).toString(), QString());
}

TEST(Leitor, ItemPeloAtributoDaTagDeAbertura) {
  TLeitor l;
  // The search never passes the first closing tag: the element is found by its attributes
  // when it is the first of its name, which is how the note reader hands each item over.
  l.Arquivo = QStringLiteral("<det nItem=\"2\"><cProd>B</cProd></det>");
  // The opening tag is matched together with its attribute, but a closing tag carries none, so its
  // bare name goes in the third argument.
  EXPECT_EQ(l.rExtrai(1, QStringLiteral("det nItem=\"2\""), QStringLiteral("det")), l.Arquivo);
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("cProd")).toString(), QStringLiteral("B"));
  EXPECT_EQ(l.rExtrai(1, QStringLiteral("det nItem=\"3\""), QStringLiteral("det")), QString());
  l.Arquivo = QStringLiteral(
      "<infNFe><det nItem=\"1\"><cProd>A</cProd></det><det nItem=\"2\"><cProd>B</cProd></det></infNFe>");
  EXPECT_EQ(l.rExtrai(1, QStringLiteral("det"), QString(), 2),
            QStringLiteral("<det nItem=\"2\"><cProd>B</cProd></det>"));
}

TEST(Leitor, CNPJouCPFeMaiusculas) {
  TLeitor l;
  l.Arquivo = kNota;
  l.rExtrai(1, QStringLiteral("emit"));
  EXPECT_EQ(l.rCampoCNPJCPF(), QStringLiteral("12345678909"));
  // Tag names are matched without regard to case.
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xnome")).toString(), QStringLiteral("Loja"));
}

TEST(Leitor, TagDeParada) {
  TLeitor l;
  l.Grupo = QStringLiteral("<prod><cProd>1</cProd><DI><xPed>X</xPed></DI></prod>");
  // The third argument ends the search where that tag opens: xPed lies inside DI and reads as
  // empty, while cProd stands before it and is still found.
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xPed"), QStringLiteral("DI")).toString(), QString());
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("cProd"), QStringLiteral("DI")).toString(), QStringLiteral("1"));
}

TEST(Leitor, ConversoesPorTipo) {
  // A damaged amount or status is refused (the message's start given) instead of read as 0.
  struct Caso {
    TfisTipoCampo tipo;
    const char* tag;
    QByteArray conteudo;
    double esperado;
    // Null when the conversion must succeed with esperado; otherwise the beginning of the expected
    // message.
    const char* recusa;
  };
  // 400 digits exceed the range of a double, and a message quoting them whole would break the
  // 200-character limit checked below.
  const QByteArray noves(400, '9');
  // Amounts take a point or a comma as decimal mark, but not both, and leading zeros do not count
  // against the size. The largest accepted magnitude lies between 922337203685477.58 and
  // 922337203685478. tcInt keeps just the digits, so 1.5 gives 15 and -3 gives 3. cStat is an
  // exception by tag name: it needs exactly three digits, so even an empty one is refused.
  const Caso casos[] = {
      {tcDe2, "v", "10.50", 10.5, nullptr},
      {tcDe2, "v", "10,50", 10.5, nullptr},
      {tcDe2, "v", "0000000000000000000000000000000012.50", 12.5, nullptr},
      {tcDe2, "v", "-922337203685477.58", -922337203685477.58, nullptr},
      {tcDe2, "v", "", 0, nullptr},
      {tcDe2, "v", "1.234,56", 0, "Tag <v> com conteúdo não numérico: \"1.234,56\" (linha 1, coluna 1;"},
      {tcDe4, "v", "abc", 0, "Tag <v> com conteúdo não numérico: \"abc\""},
      {tcDe2, "v", "0x10", 0, "Tag <v> com conteúdo não numérico: \"0x10\""},
      {tcDe2, "v", noves, 0,
       "Tag <v> com valor fora dos limites: 9999999999999999999999999999999999999999..."},
      {tcDe2, "v", "922337203685478", 0, "Tag <v> com valor fora dos limites: 922337203685478"},
      {tcInt, "v", "1.5", 15, nullptr},
      {tcInt, "v", "-3", 3, nullptr},
      {tcInt, "v", "", 0, nullptr},
      {tcInt, "cStat", "100", 100, nullptr},
      {tcInt, "cStat", "1OO", 0, "Resposta malformada: a tag <cStat> deve ter três algarismos e tem \"1OO\""},
      {tcInt, "cStat", "-100", 0, "Resposta malformada: a tag <cStat>"},
      {tcInt, "cStat", "", 0, "Resposta malformada: a tag <cStat>"},
  };
  TLeitor l;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.conteudo.left(40).toStdString());
    const QString tag = QString::fromLatin1(c.tag);
    l.Grupo = QLatin1Char('<') + tag + QLatin1Char('>') + QString::fromUtf8(c.conteudo) +
              QStringLiteral("</") + tag + QLatin1Char('>');
    try {
      EXPECT_DOUBLE_EQ(l.rCampo(c.tipo, tag).toDouble(), c.esperado);
      EXPECT_EQ(c.recusa, nullptr);
    } catch (const EConvertError& e) {
      ASSERT_NE(c.recusa, nullptr) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.recusa))) << e.Message().toStdString();
      EXPECT_LT(e.Message().size(), 200);
    }
  }
  l.Grupo = QStringLiteral(
      "<g><d>2024-02-30</d><h>07:08:09</h><c>20240102</c><t>15/03/2024</t><dh>10/05/2019 14:30:07</dh></g>");
  EXPECT_THROW(l.rCampo(tcDat, QStringLiteral("d")), EConvertError);
  EXPECT_EQ(TDateTime(l.rCampo(tcHor, QStringLiteral("h")).toDouble()), TDateTime::EncodeTime(7, 8, 9));
  EXPECT_EQ(TDateTime(l.rCampo(tcDatCFe, QStringLiteral("c")).toDouble()), TDateTime::EncodeDate(2024, 1, 2));
  EXPECT_EQ(TDateTime(l.rCampo(tcDatVcto, QStringLiteral("t")).toDouble()),
            TDateTime::EncodeDate(2024, 3, 15));
  // day/month/year: the time stands after one blank, at 12, 15 and 18.
  EXPECT_EQ(TDateTime(l.rCampo(tcDatHor, QStringLiteral("dh")).toDouble()),
            TDateTime::EncodeDateTime(2019, 5, 10, 14, 30, 7));
  // These types throw although the tag is absent, a case in which tcStr returns an empty string.
  for (TfisTipoCampo t : {tcBoolStr, tcStrOrig, tcNumStr})
    EXPECT_THROW(l.rCampo(t, QStringLiteral("ausente")), EOvException);
}

TEST(Leitor, PosLastECarregarArquivo) {
  // Positions count from 1: the last ab in abxab starts at the fourth character. 0 means not
  // found.
  EXPECT_EQ(TLeitor::PosLast(QStringLiteral("ab"), QStringLiteral("abxab")), 4);
  EXPECT_EQ(TLeitor::PosLast(QStringLiteral("z"), QStringLiteral("abxab")), 0);
  const QString dir = zuntest::makeTempDir();
  const QString arq = dir + QStringLiteral("/n.xml");
  // Windows-1252 as its declaration says
  zuntest::writeFile(
      arq, QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\n<b>S\xe3o</b>\n</a>"));
  TLeitor l;
  ASSERT_TRUE(l.CarregarArquivo(arq));
  // The byte E3 is decoded by the declared encoding, each lone line feed becomes CR LF, and the
  // last line gains a line end that the file did not have.
  EXPECT_EQ(
      l.Arquivo,
      QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a>\r\n<b>São</b>\r\n</a>\r\n"));
  l.rExtrai(1, QStringLiteral("a"));
  EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("b")).toString(), QStringLiteral("São"));
  EXPECT_THROW(l.CarregarArquivo(dir + QStringLiteral("/nada.xml")), EOvException);
  QBuffer fluxo;
  fluxo.setData(QByteArray("<a>S\xc3\xa3o</a>"));
  fluxo.open(QIODevice::ReadOnly);
  // Without a declaration the stream's bytes are read as UTF-8, and here no line end is appended.
  ASSERT_TRUE(l.CarregarArquivo(fluxo));
  EXPECT_EQ(l.Arquivo, QStringLiteral("<a>São</a>"));
  EXPECT_THROW(l.rExtrai(11, QStringLiteral("a")), std::out_of_range);
}

}  // namespace
