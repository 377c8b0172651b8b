/*
 * Validates XML in memory with libxml2 and collects the messages as text lines. errosDoNfeProc
 * builds on errosDeEsquema, adding a check on the element name.
 */
#include "esquema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "tests/support/testenv.h"

namespace zuntest {

QStringList errosDeEsquema(const QByteArray& xml, const QString& esquema) {
  QStringList erros;
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(esquema.toUtf8().constData());
  xmlSchemaPtr schema = xmlSchemaParse(pctx);
  // The parsed schema stands apart from its parser context, so the context can go at once, also
  // when parsing failed.
  xmlSchemaFreeParserCtxt(pctx);
  if (!schema) return {QStringLiteral("esquema não carregado: ") + esquema};
  xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
  if (!doc) {
    xmlSchemaFree(schema);
    return {QStringLiteral("documento mal formado")};
  }
  xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
  // The lambda captures nothing, so it converts to the C callback libxml2 wants; the list reaches
  // it through ctx.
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

QString esquemaNFe400() { return fixturesDir() + QStringLiteral("/schemas/PL_009_V4/nfe_v4.00.xsd"); }

QStringList errosDoNfeProc(const QByteArray& xml) {
  QStringList erros =
      errosDeEsquema(xml, fixturesDir() + QStringLiteral("/schemas/PL_009_V4/procNFe_v4.00.xsd"));
  // Looked at only after a clean validation, so schema errors are not followed by this line.
  if (erros.isEmpty() && !xml.contains("<nfeProc")) erros << QStringLiteral("a raiz não é nfeProc");
  return erros;
}

}  // namespace zuntest
