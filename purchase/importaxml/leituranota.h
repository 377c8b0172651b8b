#pragma once
// Reading a supplier's note file for the purchase import: the text layout's reader first, then
// the XML loader, then what a purchase needs of the note (one note of the NF-e namespace, with
// items numbered once each, unit prices the item table holds). Nothing here touches the
// database: a refused file leaves it as it was.
#include <QByteArray>
#include <QString>

class TNFe;
class TNotasFiscais;

class TConferenciaArquivoNota {
 public:
  // The reason an XML text the loader accepted is no note a purchase can take; empty when it is.
  static QString ConfereXML(const QByteArray& conteudo);
  // The reason the loaded note's items refuse it (none, a number missing or repeated, a unit
  // price past 8 integer digits); empty when they are fine.
  static QString ConfereItens(const TNFe& nfe);
};

// Loads the file into the list as its one note. Returns the reason of a refusal (the readers'
// own message, or the checks above), empty when the note was read; the list then holds it.
QString CarregaNotaImportada(TNotasFiscais& notas, const QString& arquivo);
