#pragma once
// Small helpers of the DF-e engine's security units.
#include <QByteArray>
#include <QString>

#include "fiscal/dfe/ovdfetipos.h"

namespace dfeinterno {

QString SoDigitos(const QString& texto);
bool CNPJValido(const QString& digitos);
bool CPFValido(const QString& digitos);
// Key-repeating XOR that leaves a byte equal to its key byte unchanged; applied twice it restores the text.
QByteArray Embaralhar(const QByteArray& texto, const QByteArray& chave);
// True when, in the first 50 characters lower-cased, "encoding" occurs with "utf-8" after it.
bool CabecalhoIndicaUTF8(const QByteArray& xml);
// The XML declaration ("<?" to the next "?>") or empty.
QByteArray DeclaracaoXML(const QByteArray& xml);
// Value of the attribute (default "Id") that follows the first "<" + element.
QString LocalizarIdURI(const QByteArray& xml, const QString& elemento, const QString& atributo);
// Enveloped XML-DSig template on one line.
QByteArray MontarModeloAssinatura(const QString& uri, bool comX509, const QString& idSignature, TSSLDgst dgst);

}  // namespace dfeinterno
