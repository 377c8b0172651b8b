#pragma once
// Where a signature goes in the bytes of a document that libxml2 would write back unchanged, so
// that signing inserts it there instead of writing the whole document again.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

struct TPosicoesNoTexto {
  qsizetype inicioRaiz = -1;  // the root element's "<"
  qsizetype fimRaiz = -1;     // just after the root element's end tag
  qsizetype insercao = -1;    // the "<" of the end tag of the element that receives the signature
  // References that libxml2 writes as the character itself ("&quot;" in text, "&#39;").
  struct Troca {
    qsizetype posicao;
    int tamanho;
    char caractere;
  };
  std::vector<Troca> trocas;
};

// `xml` must start with its XML declaration. Returns nothing when writing the parsed document
// back without formatting (empty elements with start and end tags, UTF-8) would change the root
// element beyond the references of quotes and apostrophes (which become the characters, listed
// in `trocas`): a self-closing element, single quotes, a comment, a processing instruction, a
// DOCTYPE, a carriage return (also in CDATA), a ">" or another character reference in text,
// spacing inside a tag, a namespace declaration after an attribute, a prefixed element name, or
// anything but blanks after the root. Also nothing when no element named `elemento` (the root
// when empty) exists.
std::optional<TPosicoesNoTexto> LocalizarInsercaoNoTexto(const QByteArray& xml, QByteArrayView elemento);

// The root element as libxml2 writes it, with `assinatura` at the insertion point.
QByteArray TextoComAssinatura(const QByteArray& xml, const TPosicoesNoTexto& pos,
                              const QByteArray& assinatura);
