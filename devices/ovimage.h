#pragma once
// Monochrome images for label and receipt printers: recognising monochrome PCX and BMP
// streams, and turning images into rasters (rows of dots, the leftmost dot in the most
// significant bit), rasters of "0"/"1" texts and column slices.
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QStringList>

#include "base/excecoes.h"

class EOvImage : public EOvException {
 public:
  using EOvException::EOvException;
};

bool ImagemEhPCX(QIODevice& aStream, bool checarMonocromatico = true);
bool ImagemEhBMP(QIODevice& aStream, bool checarMonocromatico = true);
// The monochrome bitmap's rows from the top, each padded to whole bytes with the unused dots
// set; inverted on request. The width given back is the padded one.
void ConverterBMPEmRaster(QIODevice& aStream, bool inverter, int& aWidth, QByteArray& aRasterStr,
                          int& aHeight);
void RasterStrToAscII(const QByteArray& aRasterStr, int aWidth, bool inverter, QStringList& aStringList);
void ConverterAscIIEmRaster(const QStringList& aStringList, int& aWidth, int& aHeight,
                            QByteArray& aRasterStr);
void ConverterRasterEmColunas(const QByteArray& aRasterStr, int aWidth, QStringList& aStringList,
                              int bytesPorColuna);
void ConverterAscIIEmColunas(const QStringList& linhas, int& aWidth, int& aHeight, int bytesPorColuna,
                             QStringList& aStringList);
void DecomporCor(quint32 aCor, quint8& vermelho, quint8& verde, quint8& azul);
void ConverterBitmapEmRaster(const QImage& aBitmap, bool inverter, int limiarLuminosidade, int& aWidth,
                             int& aHeight, QByteArray& aRasterStr);
