#pragma once
// The authority's answers as the workbench shows them: the answer reader (the answer parsed, its
// signatures left out, indented), the text written to "temp.xml" and the answer's status line.
#include <QByteArray>
#include <QString>

// CarregaRetornoXML: the answer text parsed as XML without any "Signature" element (of any
// namespace), indented by two blanks; empty when the text is not well-formed XML.
QString CarregaRetornoXML(const QString& resposta);

// The bytes of "temp.xml": the text in UTF-8, with the UTF-8 declaration in front when the text
// does not declare that encoding (an older declaration is replaced).
QByteArray TextoRespostaUTF8(const QString& resposta);

// "<cStat> - <xMotivo>" of the answer's first status that is not the lot's (an event's own
// status rather than its lot's 128); empty when the answer carries none.
QString LinhaStatusResposta(const QString& resposta);
