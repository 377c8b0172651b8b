#pragma once
// Linear bar codes of the printouts: Code 128 (the access key of the DANFE, the event and the
// voiding prints; digits-only texts of even length come out in subset C, two digits per symbol),
// EAN-13 (product codes) and Code 39 with its modulo-43 check character. The bars of a text as
// module positions, and their drawing in a rectangle.
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

struct TOvBarra {
  double Inicio = 0;   // in modules, from the left end of the symbol
  double Largura = 0;  // in modules
};

enum class TOvSimbologia { Code128, EAN13, Code39 };

struct TOvCodigoBarras {
  QList<TOvBarra> Barras;
  int Modulos = 0;  // width of the symbol in modules, without quiet zones

  bool Vazio() const { return Barras.isEmpty(); }

  // The Code-128 symbol of texto; raises EOvException when the text cannot be encoded.
  static TOvCodigoBarras Code128(const QString& texto);
  // The symbol of texto in the given symbology; raises EOvException when the text cannot be
  // encoded. EAN-13 takes 12 digits (the check digit is added) or 13 with the right check digit;
  // Code 39 takes its 43 characters (letters are taken in upper case) and adds the check character.
  static TOvCodigoBarras Gerar(TOvSimbologia simbologia, const QString& texto);
  // The EAN-13 check digit of the first 12 digits.
  static int DigitoEAN13(const QString& doze);

  // Draws the bars stretched over the rectangle (device units), black on the background.
  void Desenhar(QPainter& painter, const QRectF& area) const;
};
