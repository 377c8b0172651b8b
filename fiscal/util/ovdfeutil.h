#pragma once
// Utilities shared by the DF-e engine, the note writer and the document reports: the empty
// XML-DSig signature template, the Id the signature references, the signed test, the
// document-number mask, the municipality files and the digest of the technical responsible.
#include <QString>

#include "fiscal/util/ovdfeexception.h"

// The empty Signature element (no whitespace between elements) that the signing back ends
// fill: RSA-SHA256/SHA-256 for dgstSHA256, RSA-SHA512/SHA-512 for dgstSHA512, RSA-SHA1/SHA-1
// otherwise. atributosExtras (beginning with a space) go into the Signature start tag.
QString MontarModeloAssinatura(const QString& uri, bool comCertificado = true,
                               const QString& atributosExtras = {}, TSSLDgst digest = dgstSHA1);

// Value of the attribute (default "Id") of the first element of the name; empty when either
// is missing. Raises EOvDFeException when the value is not in double quotes.
QString LocalizarIdURI(const QString& xml, const QString& elemento,
                       const QString& atributo = QStringLiteral("Id"));
// The same on the UTF-8 bytes of an XML; an empty attribute name means "Id".
QString LocalizarIdURI(const QByteArray& xml, const QString& elemento,
                       const QString& atributo = QStringLiteral("Id"));

bool TemAssinatura(const QString& xml);

// "123" -> "000.000.123".
QString MascararNumeroDFe(const QString& numero);

// Municipality files "MunIBGE-UF<state code>.txt" (code in columns 1-7, the name from column
// 9) in the folder, by default "MunIBGE" in the program's folder.
QString PastaMunicipiosPadrao();
QString MunicipioPeloCodigo(const QString& uf, int codigo, const QString& pasta = {});
int CodigoPeloMunicipio(const QString& nome, const QString& uf, const QString& pasta = {});

// Base64 of the SHA-1 of the two texts joined, in the single-byte code page (28 characters).
QString ResumoSHA1Base64(const QString& primeiro, const QString& segundo);
