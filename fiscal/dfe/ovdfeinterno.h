#pragma once
// Byte-string forms of the shared XML helpers, for the signature units (XML travels as UTF-8 bytes).
#include <QByteArray>
#include <QString>

#include "fiscal/dfe/ovdfetipos.h"

namespace dfeinterno {

// True when the first 50 characters declare UTF-8.
bool CabecalhoIndicaUTF8(const QByteArray& xml);
// The XML declaration ("<?" to the next "?>") or empty.
QByteArray DeclaracaoXML(const QByteArray& xml);
// Value of the attribute (default "Id") that follows the first "<" + element.
QString LocalizarIdURI(const QByteArray& xml, const QString& elemento, const QString& atributo);
// Enveloped XML-DSig template on one line.
QByteArray MontarModeloAssinatura(const QString& uri, bool comX509, const QString& idSignature, TSSLDgst dgst);

}  // namespace dfeinterno
