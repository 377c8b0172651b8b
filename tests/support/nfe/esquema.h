#pragma once
// Checks an XML text against an XSD schema with libxml2 (no network, no DTD).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zuntest {

// The schema errors of the document, empty when it validates; a schema or document that
// cannot be read gives one line saying so.
QStringList errosDeEsquema(const QByteArray& xml, const QString& caminhoEsquema);
// The NF-e 4.00 schema of the fixtures folder.
QString esquemaNFe400();
// The check of every processed note a test writes: its errors against procNFe_v4.00.xsd (a
// document whose root is not nfeProc says so), empty when it is a valid processed note.
QStringList errosDoNfeProc(const QByteArray& xml);

}  // namespace zuntest
