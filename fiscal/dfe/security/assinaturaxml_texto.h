#pragma once
// Where a signature goes in the bytes of a document that libxml2 would write back unchanged, so
// that signing inserts it there instead of writing the whole document again.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

struct TPosicoesNoTexto {
  qsizetype inicioRaiz = -1;  // the root element's "<"
  qsizetype fimRaiz = -1;     // just after the root element's end tag
  qsizetype insercao = -1;    // the "<" of the end tag of the element that receives the signature
};

// `xml` must start with its XML declaration. Returns nothing when writing the parsed document
// back without formatting (empty elements with start and end tags, UTF-8) could change any byte
// of the root element: a self-closing element, single quotes, a comment, a processing
// instruction, a DOCTYPE, a carriage return (also in CDATA), a ">" or a character reference in text, spacing
// inside a tag, a namespace declaration after an attribute, a prefixed element name, or
// anything but blanks after the root. Also nothing when no element named `elemento` (the root
// when empty) exists.
std::optional<TPosicoesNoTexto> LocalizarInsercaoNoTexto(const QByteArray& xml, QByteArrayView elemento);
