/*
 * Turns an answer's XML text into three forms: an indented copy, UTF-8 bytes with a matching
 * declaration, and a one-line status. The functions share no state and each starts from the
 * original text. The copy demands well-formed XML, whereas the bytes are made without parsing it.
 */
#include "workbench/respostaxml.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

QString CarregaRetornoXML(const QString& resposta) {
  QXmlStreamReader r(resposta);
  QString saida;
  QXmlStreamWriter w(&saida);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  // Depth inside a skipped Signature: its start sets 1, a child raises it to 2, the child's end
  // returns it to 1, and its own end gives 0, where copying resumes.
  int pulando = 0;
  bool temRaiz = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.hasError()) break;
    if (pulando > 0) {
      if (r.isStartElement()) ++pulando;
      if (r.isEndElement()) --pulando;
      continue;
    }
    if (r.isStartElement() && r.name() == QLatin1String("Signature")) {
      pulando = 1;
      continue;
    }
    // Blanks between elements are the indentation's business.
    if (r.isWhitespace() || r.isStartDocument() || r.isEndDocument() || r.isDTD()) continue;
    // The names as written in the answer (prefixes and declarations kept, none invented).
    if (r.isStartElement()) {
      temRaiz = true;
      w.writeStartElement(r.qualifiedName().toString());
      for (const QXmlStreamNamespaceDeclaration& n : r.namespaceDeclarations())
        w.writeAttribute(
            n.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + n.prefix().toString(),
            n.namespaceUri().toString());
      for (const QXmlStreamAttribute& a : r.attributes())
        w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    } else if (r.isEndElement()) {
      w.writeEndElement();
    } else if (r.isCharacters()) {
      w.writeCharacters(r.text().toString());
    } else if (r.isComment()) {
      w.writeComment(r.text().toString());
    }
  }
  // A partial copy is never returned: a parse error discards what was written, as does a text
  // whose root is itself a Signature.
  if (r.hasError() || !temRaiz) return {};
  return saida.trimmed();
}

QByteArray TextoRespostaUTF8(const QString& resposta) {
  static const QRegularExpression declaracao(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)"));
  static const QRegularExpression utf8(QStringLiteral(R"(encoding\s*=\s*["']utf-8["'])"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = declaracao.match(resposta);
  if (m.hasMatch() && utf8.match(m.captured()).hasMatch()) return resposta.toUtf8();
  // The old declaration is cut and the rest trimmed, so that the new one is followed directly by
  // the root.
  const QString corpo = m.hasMatch() ? resposta.mid(m.capturedEnd()).trimmed() : resposta;
  return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + corpo.toUtf8();
}

QString LinhaStatusResposta(const QString& resposta) {
  QXmlStreamReader r(resposta);
  // Pairs in document order; an xMotivo counts only after a cStat. A parse error ends the loop,
  // but pairs already gathered are still used.
  QList<QPair<QString, QString>> status;
  QString cStat;
  while (!r.atEnd() && !r.hasError()) {
    if (r.readNext() != QXmlStreamReader::StartElement) continue;
    if (r.name() == QLatin1String("cStat")) {
      cStat = r.readElementText();
    } else if (r.name() == QLatin1String("xMotivo") && !cStat.isEmpty()) {
      status.append({cStat, r.readElementText()});
      cStat.clear();
    }
  }
  if (status.isEmpty()) return {};
  // A lot of events (128) is followed by the events' own answers.
  auto escolhido = status.first();
  // With 128 followed by 135, the line shows 135 and its reason; a lone 128 is shown itself.
  if (escolhido.first == QLatin1String("128") && status.size() > 1) escolhido = status.at(1);
  return escolhido.first + QStringLiteral(" - ") + escolhido.second;
}
