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
  // %1 is the item number, put in both nItem and cProd, so the two items share the same product
  // text and amount. The columns the table expects come from this layout: with CANETA, 58
  // characters stand before the qCom tag, which is column 59, and the 19 characters of that
  // element put vProd at column 78.
  const QByteArray det =
      "<det nItem=\"%1\"><prod><cProd>%1</cProd><xProd>" + xProd + "</xProd><qCom>1.0000</qCom><vProd>" +
      vProd +
      "</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS></imposto></det>\n";
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n"
         "<infNFe Id=\"NFe35240311222333000181550010000012341123456706\" versao=\"4.00\">\n"
         "<ide><cUF>35</cUF><nNF>1234</nNF><dhEmi>" +
         dhEmi + "</dhEmi></ide>\n<emit><xNome>Loja de S\xc3\xa3o Paulo</xNome></emit>\n" +
         QByteArray(det).replace("%1", "1") + QByteArray(det).replace("%1", "2") +
         "<total><ICMSTot><vProd>20.00</vProd><vNF>20.00</vNF></ICMSTot></total>\n"
         "</infNFe>\n</NFe>\n";
}

// A row fills either recusa or conferir. The loop calls conferir only after a successful read with
// an empty recusa, so a refusal row can leave the function empty.
struct Caso {
  const char* nome;
  QByteArray xml;
  // The beginning of the message of the refusal; empty when the note reads.
  QString recusa;
  // Runs only after the loop has asserted that there are two items, so it can index Det[0] and
  // Det[1].
  std::function<void(const TNFe&, const QStringList& alertas)> conferir;
};

// Every occurrence is replaced, so a new qCom reaches both items. A text that is not found would
// leave the note unchanged and the row would test something else, hence the expectation. It runs
// while the table is being built, before any trace names the row, so the failure prints the text
// it looked for.
QByteArray trocar(QByteArray xml, const QByteArray& de, const QByteArray& para) {
  EXPECT_TRUE(xml.contains(de)) << de.toStdString();
  return xml.replace(de, para);
}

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
       QStringLiteral("Tag <vProd> com valor fora dos limites: 1e309 (linha 5, coluna 78;"),
       {}},
      {"1e20 in an amount",
       nota("CANETA", "1e20"),
       QStringLiteral("Tag <vProd> com valor fora dos limites: 1e20 (linha 5, coluna 78;"),
       {}},
      {"abc in vProd",
       nota("CANETA", "abc"),
       QStringLiteral(
           "Tag <vProd> com conteúdo não numérico: \"abc\" (linha 5, coluna 78; esperado um número "
           "decimal)"),
       {}},
      {"0x10 in vNF",
       trocar(inteira, "<vNF>20.00</vNF>", "<vNF>0x10</vNF>"),
       QStringLiteral("Tag <vNF> com conteúdo não numérico: \"0x10\" (linha 7, coluna 37;"),
       {}},
      {"400 nines in qCom",
       trocar(inteira, "<qCom>1.0000</qCom>", "<qCom>" + QByteArray(400, '9') + "</qCom>"),
       QStringLiteral("Tag <qCom> com valor fora dos limites: 9999999999999999999999999999999999999999... "
                      "(linha 5, coluna 59;"),
       {}},
      {"an amount past the lowest in vNF",
       trocar(inteira, "<vNF>20.00</vNF>", "<vNF>-922337203685477.59</vNF>"),
       QStringLiteral("Tag <vNF> com valor fora dos limites: -922337203685477.59"),
       {}},
      {"zero-padded amounts and the lowest amount",
       trocar(trocar(nota("CANETA", "000000000000000000000000000000000010.50"), "<qCom>1.0000</qCom>",
                     "<qCom>00001.5000</qCom>"),
              "<vNF>20.00</vNF>", "<vNF>-922337203685477.58</vNF>"),
       {},
       [](const TNFe& n, const QStringList& alertas) {
         EXPECT_EQ(n.Det[0]->Prod.vProd, Currency(10.5));
         // The second item is enough to check, since the replacement changed qCom in both.
         EXPECT_EQ(n.Det[1]->Prod.qCom, Currency(1.5));
         // Compared as text because near 9.2e14 a double moves in steps of 0.125 and cannot hold
         // the 58 cents. One cent lower is refused by the row before this one.
         EXPECT_EQ(n.Total.ICMSTot.vNF.toString(2), QStringLiteral("-922337203685477.58"));
         EXPECT_TRUE(alertas.isEmpty());
       }},
      {"an nfeProc with two NFe",
       "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">\n" + inteira + inteira +
           "</nfeProc>",
       QStringLiteral(
           "XML inválido na linha 11, coluna 1: um segundo <NFe>; o arquivo deve conter uma única NF-e"),
       {}},
      {"two infNFe in one NFe",
       trocar(inteira, "</infNFe>\n", "</infNFe>\n<infNFe Id=\"NFe1\" versao=\"4.00\"/>\n"),
       QStringLiteral("XML inválido na linha 9, coluna 1: um segundo <infNFe>"),
       {}},
      {"text after the root", inteira + "<NFe/>", QStringLiteral("XML inválido na linha 10, coluna "), {}},
      {"an encoding that is not known",
       "<?xml version=\"1.0\" encoding=\"x-desconhecida\"?>" + inteira,
       QStringLiteral(
           "XML inválido na linha 1: a codificação \"x-desconhecida\" da declaração é desconhecida"),
       {}},
      {"an integer that is not one, read as 0 with an alert",
       trocar(inteira, "<nNF>1234</nNF>", "<nNF>abc</nNF>"),
       {},
       [](const TNFe& n, const QStringList& alertas) {
         // A note that was not read also has 0 here, so only the alert below tells the two apart.
         // Amounts are stricter: the same abc in vProd refuses the whole note.
         EXPECT_EQ(n.Ide.nNF, 0);
         EXPECT_EQ(alertas,
                   QStringList{QStringLiteral("Tag <nNF> com conteúdo não numérico \"abc\": lido como 0")});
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
         // 199 and hexadecimal E3 are Ç and ã. The name ccedil is not among the five that XML
         // predefines and the note has no document type to declare it, so the reader has to know
         // it by itself.
         EXPECT_EQ(n.Det[1]->Prod.xProd, QStringLiteral("CANÇÃO & Ação"));
       }},
      {"a day/month/year date-time",
       nota("CANETA", "10.00", "10/05/2019 14:30:07"),
       {},
       [](const TNFe& n, const QStringList&) {
         // The day comes first: 10/05 is 10 May, not 5 October.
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
  // Each row gets its own note and reader, so nothing carries over. A failed ASSERT leaves the
  // whole test and the later rows do not run; a failed EXPECT lets the loop go on.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    TNFeR r(&nfe);
    try {
      ASSERT_TRUE(r.LerXmlDeBytes(c.xml));
      ASSERT_TRUE(c.recusa.isEmpty()) << "lida sem recusa";
      ASSERT_EQ(nfe.Det.Count(), 2);
      c.conferir(nfe, r.Alertas());
    } catch (const EOvException& e) {
      // Catches the refusal of a note that should read. The prefix check below cannot do it,
      // because any text starts with an empty one.
      EXPECT_FALSE(c.recusa.isEmpty()) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(c.recusa)) << e.Message().toStdString();
      // A refused document reads nothing into the note, also when the fault lies after the items.
      EXPECT_EQ(nfe.Det.Count(), 0);
      EXPECT_EQ(nfe.Ide.nNF, 0);
      EXPECT_TRUE(nfe.infNFe.ID.isEmpty());
    }
  }
}

// A date-time read with an offset is written back with it ("Z" as +00:00, the form the notes
// write); one the program sets carries the configured offset.
TEST(NFeREntradas, DataHoraLidaVoltaComSeuFuso) {
  zuntest::FusoFixo fuso;  // the configured offset is -03:00
  for (const char* lido : {"+00:00", "Z", "+05:00"}) {
    SCOPED_TRACE(lido);
    const QString esperado = qstrcmp(lido, "Z") == 0 ? QStringLiteral("+00:00") : QString::fromLatin1(lido);
    TNFe nfe;
    TNFeR r(&nfe);
    ASSERT_TRUE(r.LerXmlDeBytes(nota("CANETA", "10.00", QByteArray("2018-08-08T10:25:10") + lido)));
    // The clock time is kept as written, with no conversion between offsets: all three inputs give
    // 10:25:10, and the offset is held apart in dEmiFuso.
    EXPECT_EQ(nfe.Ide.dEmi, TDateTime::EncodeDateTime(2018, 8, 8, 10, 25, 10));
    EXPECT_EQ(nfe.Ide.dEmiFuso.fuso, esperado);
    // A new writer for each call, so the second text is generated from the changed note.
    const auto escrito = [&] {
      TNFeW w(&nfe);
      w.GerarXml();
      return w.Gerador.ArquivoFormatoXML;
    };
    EXPECT_TRUE(escrito().contains(QStringLiteral("<dhEmi>2018-08-08T10:25:10") + esperado));
    // Only dEmi is set and dEmiFuso is left alone, yet +05:00 must not come back: an offset that
    // was read counts only for the date-time it came with.
    nfe.Ide.dEmi = TDateTime::EncodeDateTime(2018, 8, 9, 7, 0, 0);
    EXPECT_TRUE(escrito().contains(QLatin1String("<dhEmi>2018-08-09T07:00:00-03:00</dhEmi>")));
  }
}

// Lists longer than the layout allows are read to the end, with an alert each.
TEST(NFeREntradas, GruposAlemDoMaximoDoLeiauteSaoAlertas) {
  // 991 items and 101 payments are each one above the maximum. Codes and amounts repeat the
  // counter, so the last element shows that none was skipped.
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
  // infAdic comes after both lists, so its text shows that reading went on past them.
  EXPECT_EQ(nfe.InfAdic.infCpl, QStringLiteral("fim"));
  // One alert for each group, not for each element in excess, in the order of the groups in the
  // note.
  EXPECT_EQ(
      r.Leitor.Alertas,
      QStringList({QStringLiteral("O grupo <det> aparece 991 vezes, acima do máximo de 990 do leiaute; todas "
                                  "foram lidas"),
                   QStringLiteral("O grupo <detPag> aparece 101 vezes, acima do máximo de 100 do leiaute; "
                                  "todas foram lidas")}));
}

}  // namespace
