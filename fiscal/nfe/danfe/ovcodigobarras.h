#pragma once
// Code-128 bar codes for the printed documents (the access key of the DANFE, the event and the
// voiding prints): the bars of a text as module positions, and their drawing in a rectangle.
// Digits-only texts of even length come out in subset C, two digits per symbol.
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

struct TOvBarra {
  double Inicio = 0;   // in modules, from the left end of the symbol
  double Largura = 0;  // in modules
};

struct TOvCodigoBarras {
  QList<TOvBarra> Barras;
  int Modulos = 0;  // width of the symbol in modules, without quiet zones

  bool Vazio() const { return Barras.isEmpty(); }

  // The Code-128 symbol of texto; raises EOvException when the text cannot be encoded.
  static TOvCodigoBarras Code128(const QString& texto);

  // Draws the bars stretched over the rectangle (device units), black on the background.
  void Desenhar(QPainter& painter, const QRectF& area) const;
};
