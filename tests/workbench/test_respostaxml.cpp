// The answer reader and the answer viewer's texts: signatures left out, the UTF-8 file text and
// the status line of an event's answer.
#include <gtest/gtest.h>

#include "respostaseventos.h"
#include "tests/support/qt_gtest_print.h"
#include "workbench/respostaxml.h"

namespace {

// The block carries a namespace of its own and nested children, so a reader that dropped just the
// outer tag would leave SignatureValue behind and fail.
const QString kAssinatura = QStringLiteral(
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#x\"/></SignedInfo>"
    "<SignatureValue>abc</SignatureValue></Signature>");

TEST(RespostaXML, DropsEverySignatureAndIndents) {
  // One signature sits inside evento and the other inside retEvento, so the removal has to reach
  // both branches, not stop at the first match.
  const QString texto = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe xmlns=\"http://"
                            "www.portalfiscal.inf.br/nfe\"><evento><infEvento Id=\"x\"><chNFe>1</chNFe></"
                            "infEvento>") +
                        kAssinatura +
                        QStringLiteral("</evento><retEvento><infEvento><cStat>135</cStat></infEvento>") +
                        kAssinatura + QStringLiteral("</retEvento></procEventoNFe>");
  const QString xml = CarregaRetornoXML(texto);
  EXPECT_FALSE(xml.contains(QStringLiteral("Signature"))) << xml;
  EXPECT_FALSE(xml.contains(QStringLiteral("SignatureValue")));
  // Four spaces are two levels at two spaces each: infEvento lies below procEventoNFe and evento.
  // The input has no line breaks, so the indentation comes from the reader.
  EXPECT_TRUE(xml.contains(QStringLiteral("\n    <infEvento Id=\"x\">"))) << xml;
  EXPECT_TRUE(xml.contains(QStringLiteral("<cStat>135</cStat>")));
  // The root's own namespace declaration must survive although the signatures' one goes with them.
  EXPECT_TRUE(xml.contains(QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"")));
  EXPECT_TRUE(xml.endsWith(QStringLiteral("</procEventoNFe>")));

  // Text that does not parse gives an empty string, be it crossed tags or a plain error message.
  EXPECT_TRUE(CarregaRetornoXML(QStringLiteral("<a><b></a>")).isEmpty());
  EXPECT_TRUE(CarregaRetornoXML(QStringLiteral("Erro de comunicação")).isEmpty());
}

TEST(RespostaXML, TempFileTextIsUtf8WithItsDeclaration) {
  // A missing declaration is added, one that already says UTF-8 stays as written, even with single
  // quotes and lower case, and another encoding is replaced, because the bytes returned are UTF-8
  // whatever the text declared.
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"<a>ç</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"},
      {"<?xml version='1.0' encoding='utf-8'?><a/>", "<?xml version='1.0' encoding='utf-8'?><a/>"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ç</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TextoRespostaUTF8(QString::fromUtf8(c.texto)), QByteArray(c.esperado)) << c.texto;
}

TEST(RespostaXML, StatusLineIsTheEventsNotTheLots) {
  EXPECT_EQ(LinhaStatusResposta(zuntest::RetEnvEvento(135, QStringLiteral("Evento registrado"), "1")),
            QStringLiteral("135 - Evento registrado"));
  EXPECT_EQ(
      LinhaStatusResposta(zuntest::RetConsSitNFe(QStringLiteral("1"), 217, QStringLiteral("Não consta"))),
      QStringLiteral("217 - Não consta"));
  // Well-formed XML without a status gives an empty line, not a bare separator.
  EXPECT_TRUE(LinhaStatusResposta(QStringLiteral("<a/>")).isEmpty());
}

}  // namespace
