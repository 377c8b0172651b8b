// The NF-e reader on crafted inputs, as a supplier's note or a hostile file reaches the
// workstation: each input either reads into the note exactly as written, or is refused with
// a message that says where, and then nothing is read.
#include <gtest/gtest.h>

#include <functional>

#include "base/excecoes.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"

namespace {

// A 4.00 note with two items; the item texts and the product value can be changed.
QByteArray nota(const QByteArray& xProd = "CANETA", const QByteArray& vProd = "10.00",
                const QByteArray& dhEmi = "2019-05-10T14:30:07-03:00") {
  const QByteArray det =
      "<det nItem=\"%1\"><prod><cProd>%1</cProd><xProd>" + xProd + "</xProd><vProd>" + vProd +
      "</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS></imposto></det>\n";
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n"
         "<infNFe Id=\"NFe35240311222333000181550010000012341123456706\" versao=\"4.00\">\n"
         "<ide><cUF>35</cUF><nNF>1234</nNF><dhEmi>" +
         dhEmi + "</dhEmi></ide>\n<emit><xNome>Loja de S\xc3\xa3o Paulo</xNome></emit>\n" +
         QByteArray(det).replace("%1", "1") + QByteArray(det).replace("%1", "2") +
         "<total><ICMSTot><vProd>20.00</vProd><vNF>20.00</vNF></ICMSTot></total>\n"
         "</infNFe>\n</NFe>\n";
}

struct Caso {
  const char* nome;
  QByteArray xml;
  // The beginning of the message of the refusal; empty when the note reads.
  QString recusa;
  std::function<void(const TNFe&, const QStringList& alertas)> conferir;
};

TEST(NFeREntradas, CadaEntradaLidaComoEscritaOuRecusadaComLinhaEColuna) {
  const QByteArray inteira = nota();
  const Caso casos[] = {
      {"truncated after its first </det>",
       inteira.left(inteira.indexOf("</det>") + 7),
       QStringLiteral("XML inválido na linha 6, coluna 1: "),
       {}},
      {"not well-formed",
       QByteArray(inteira).replace("</nNF>", "</nnf>"),
       QStringLiteral("XML inválido na linha 3, coluna "),
       {}},
      {"unknown root",
       "<?xml version=\"1.0\"?>\n  <CTe><infCte Id=\"CTe1\" versao=\"4.00\"/></CTe>",
       QStringLiteral("XML inválido na linha 2, coluna 3: o elemento raiz <CTe> não é de uma NF-e"),
       {}},
      {"empty text", "", QStringLiteral("XML inválido: o texto está vazio"), {}},
      {"a document type with entities",
       "<!DOCTYPE NFe [<!ENTITY x \"y\">]>\n" + inteira,
       QStringLiteral("XML inválido na linha 1, coluna 1: declaração de tipo de documento"),
       {}},
      {"1e309 in an amount",
       nota("CANETA", "1e309"),
       QStringLiteral("Tag <vProd> com valor fora dos limites: 1e309"),
       {}},
      {"1e20 in an amount",
       nota("CANETA", "1e20"),
       QStringLiteral("Valor fora dos limites do tipo monetário"),
       {}},
      {"abc in an amount",
       nota("CANETA", "abc"),
       {},
       [](const TNFe& n, const QStringList& alertas) {
         EXPECT_EQ(n.Det[0]->Prod.vProd, Currency(0));
         ASSERT_EQ(alertas.size(), 2);
         EXPECT_EQ(alertas[0], QStringLiteral("Tag <vProd> com conteúdo não numérico \"abc\": lido como 0"));
       }},
      {"a UTF-8 note without declaration",
       inteira,
       {},
       [](const TNFe& n, const QStringList& alertas) {
         EXPECT_EQ(n.Emit.xNome, QStringLiteral("Loja de São Paulo"));
         EXPECT_EQ(n.Det.Count(), 2);
         EXPECT_EQ(n.Total.ICMSTot.vNF, Currency(20));
         EXPECT_TRUE(alertas.isEmpty()) << alertas.join(QLatin1Char('\n')).toStdString();
       }},
      {"numeric and named character references",
       nota("CAN&#199;ÃO &amp; A&ccedil;&#xE3;o"),
       {},
       [](const TNFe& n, const QStringList&) {
         EXPECT_EQ(n.Det[1]->Prod.xProd, QStringLiteral("CANÇÃO & Ação"));
       }},
      {"a day/month/year date-time",
       nota("CANETA", "10.00", "10/05/2019 14:30:07"),
       {},
       [](const TNFe& n, const QStringList&) {
         EXPECT_EQ(n.Ide.dEmi, TDateTime::EncodeDateTime(2019, 5, 10, 14, 30, 7));
       }},
      {"Windows-1252 as declared",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + nota("P\xc3O"),
       {},
       [](const TNFe& n, const QStringList&) { EXPECT_EQ(n.Det[0]->Prod.xProd, QStringLiteral("PÃO")); }},
      {"Windows-1252 without declaration",
       nota("P\xc3O"),
       QStringLiteral("XML inválido na linha 5, coluna "),
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    TNFeR r(&nfe);
    try {
      ASSERT_TRUE(r.LerXmlDeBytes(c.xml));
      ASSERT_TRUE(c.recusa.isEmpty()) << "lida sem recusa";
      ASSERT_EQ(nfe.Det.Count(), 2);
      c.conferir(nfe, r.Leitor.Alertas);
    } catch (const EOvException& e) {
      EXPECT_FALSE(c.recusa.isEmpty()) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(c.recusa)) << e.Message().toStdString();
      // A refused document reads nothing into the note, also when the fault lies after the items.
      if (c.recusa.startsWith(QLatin1String("XML inválido"))) {
        EXPECT_EQ(nfe.Det.Count(), 0);
        EXPECT_EQ(nfe.Ide.nNF, 0);
        EXPECT_TRUE(nfe.infNFe.ID.isEmpty());
      }
    }
  }
}

// A date-time read with an offset is written back with it; one the program sets carries the
// configured offset.
TEST(NFeREntradas, DataHoraLidaVoltaComSeuFuso) {
  zuntest::FusoFixo fuso;  // the configured offset is -03:00
  TNFe nfe;
  TNFeR r(&nfe);
  ASSERT_TRUE(r.LerXmlDeBytes(nota("CANETA", "10.00", "2018-08-08T10:25:10+00:00")));
  EXPECT_EQ(nfe.Ide.dEmi, TDateTime::EncodeDateTime(2018, 8, 8, 10, 25, 10));
  EXPECT_EQ(nfe.Ide.dEmiFuso.fuso, QStringLiteral("+00:00"));
  const auto escrito = [&] {
    TNFeW w(&nfe);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
  };
  EXPECT_TRUE(escrito().contains(QLatin1String("<dhEmi>2018-08-08T10:25:10+00:00</dhEmi>")));
  nfe.Ide.dEmi = TDateTime::EncodeDateTime(2018, 8, 9, 7, 0, 0);
  EXPECT_TRUE(escrito().contains(QLatin1String("<dhEmi>2018-08-09T07:00:00-03:00</dhEmi>")));
}

// Lists longer than the layout allows are read to the end, with an alert each.
TEST(NFeREntradas, GruposAlemDoMaximoDoLeiauteSaoAlertas) {
  QByteArray det;
  for (int k = 1; k <= 991; ++k)
    det += "<det nItem=\"" + QByteArray::number(k) + "\"><prod><cProd>" + QByteArray::number(k) +
           "</cProd></prod></det>";
  QByteArray pag = "<pag>";
  for (int k = 1; k <= 101; ++k)
    pag += "<detPag><tPag>01</tPag><vPag>" + QByteArray::number(k) + ".00</vPag></detPag>";
  pag += "</pag>";
  const QByteArray xml =
      "<NFe><infNFe Id=\"NFe35240311222333000181550010000012341123456706\" versao=\"4.00\">"
      "<ide/>" +
      det + "<total/>" + pag + "<infAdic><infCpl>fim</infCpl></infAdic></infNFe></NFe>";
  TNFe nfe;
  TNFeR r(&nfe);
  ASSERT_TRUE(r.LerXmlDeBytes(xml));
  EXPECT_EQ(nfe.Det.Count(), 991);
  EXPECT_EQ(nfe.Det[990]->Prod.cProd, QStringLiteral("991"));
  EXPECT_EQ(nfe.pag.Count(), 101);
  EXPECT_EQ(nfe.pag[100]->vPag, Currency(101));
  EXPECT_EQ(nfe.InfAdic.infCpl, QStringLiteral("fim"));
  EXPECT_EQ(
      r.Leitor.Alertas,
      QStringList({QStringLiteral("O grupo <det> aparece 991 vezes, acima do máximo de 990 do leiaute; todas "
                                  "foram lidas"),
                   QStringLiteral("O grupo <detPag> aparece 101 vezes, acima do máximo de 100 do leiaute; "
                                  "todas foram lidas")}));
}

}  // namespace
