// The written note against the official layout 4.00 schema (libxml2). The tax, totals and
// closing groups are written by the groups that follow the items; until they are all in,
// the only errors allowed are the ones their absence causes.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

QStringList errosDeEsquema(const QByteArray& xml, const QString& esquema) {
  QStringList erros;
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(esquema.toUtf8().constData());
  xmlSchemaPtr schema = xmlSchemaParse(pctx);
  xmlSchemaFreeParserCtxt(pctx);
  if (!schema) return {QStringLiteral("esquema não carregado: ") + esquema};
  xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
  if (!doc) {
    xmlSchemaFree(schema);
    return {QStringLiteral("documento mal formado")};
  }
  xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(
      vctx,
      [](void* ctx, xmlErrorPtr e) {
        static_cast<QStringList*>(ctx)->append(QString::fromUtf8(e->message).trimmed());
      },
      &erros);
  xmlSchemaValidateDoc(vctx, doc);
  xmlSchemaFreeValidCtxt(vctx);
  xmlFreeDoc(doc);
  xmlSchemaFree(schema);
  return erros;
}

// An error caused only by a group that the later writers add.
bool faltaDeGrupoPosterior(const QString& erro) {
  return erro.contains(QStringLiteral("imposto': Missing child element(s)")) ||
         (erro.contains(QStringLiteral("infNFe': Missing child element(s)")) &&
          erro.contains(QStringLiteral("det"))) ||
         (erro.contains(QStringLiteral("NFe': Missing child element(s)")) &&
          erro.contains(QStringLiteral("Signature")));
}

TEST(NFeWEsquema, CabecalhoEItensValidamNoLeiaute400) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 3);
  zuntest::acrescentarGruposDeProduto(nfe);
  zuntest::acrescentarReferenciasELocais(nfe);
  nfe.Det.Items(0)->Prod.DI.Items(0)->nDi =
      QStringLiteral("2612345678");  // valid for the schema (1-12 chars)
  TNFeW w(&nfe);
  w.GerarXml();
  const QString esquema = zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4/nfe_v4.00.xsd");
  const QStringList erros = errosDeEsquema(w.Gerador.ArquivoFormatoXML.toUtf8(), esquema);
  ASSERT_FALSE(erros.isEmpty()) << "the later groups are missing: the schema must notice";
  for (const QString& e : erros) EXPECT_TRUE(faltaDeGrupoPosterior(e)) << e.toStdString();
}

TEST(NFeWEsquema, ErroDeCabecalhoEhApontado) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.Ide.cMunFG = 123;  // written as 0000123: fine for the schema, but cUF 99 is not
  nfe.Ide.cUF = 99;
  TNFeW w(&nfe);
  w.GerarXml();
  const QStringList erros =
      errosDeEsquema(w.Gerador.ArquivoFormatoXML.toUtf8(),
                     zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4/nfe_v4.00.xsd"));
  bool achou = false;
  for (const QString& e : erros)
    achou = achou || (!faltaDeGrupoPosterior(e) && e.contains(QStringLiteral("cUF")));
  EXPECT_TRUE(achou) << erros.join(u'\n').toStdString();
}

}  // namespace
