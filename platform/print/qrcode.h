#pragma once
// QR Code (ISO/IEC 18004) of the NFC-e DANFE: the module matrix of a text and its picture.
#include <QBitArray>
#include <QImage>
#include <QString>

class QPainter;
class QRectF;

struct TOvQRCode {
  int Tamanho = 0;    // modules per side, without the quiet zone
  QBitArray Modulos;  // row by row, true for a dark module

  bool Escuro(int linha, int coluna) const { return Modulos.testBit(linha * Tamanho + coluna); }

  // The symbol of the text's UTF-8 bytes (no byte-order mark), error correction level M;
  // raises EOvException when the text does not fit a QR Code.
  static TOvQRCode Gerar(const QString& texto);

  // Draws the symbol with a quiet zone of zonaQuieta modules, square, centred in the area.
  void Desenhar(QPainter& painter, const QRectF& area, int zonaQuieta = 1) const;
};

// Paints the QR Code of the text into the picture (quiet zone 1, one pixel per module scaled
// to the picture's size; a null picture becomes one of 4 pixels per module).
void DesenharQRCode(const QString& texto, QImage& imagem);
