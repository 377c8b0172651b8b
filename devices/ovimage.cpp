// Monochrome image recognition and raster conversions.
#include "devices/ovimage.h"

#include <QBuffer>

#include "fiscal/util/ovtexto.h"

namespace {

// The bytes at a position of the stream; the position is restored.
QByteArray lerEm(QIODevice& s, qint64 pos, qint64 n) {
  const qint64 antes = s.pos();
  QByteArray r;
  // A failed seek gives an empty array and a short stream fewer than n bytes, so callers check the
  // size before indexing.
  if (s.seek(pos)) r = s.read(n);
  s.seek(antes);
  return r;
}

// Lowest byte first. The casts to quint8 keep bytes above 127 from spreading their sign, and the
// top byte is widened to quint32 so that the shift by 24 cannot overflow an int. The caller
// guarantees four bytes from i on.
quint32 le32(const QByteArray& b, int i) {
  return static_cast<quint8>(b[i]) | static_cast<quint8>(b[i + 1]) << 8 |
         static_cast<quint8>(b[i + 2]) << 16 | static_cast<quint32>(static_cast<quint8>(b[i + 3])) << 24;
}

// Rounds up to whole bytes: 12 dots take 2 bytes.
int bytesDaLargura(int largura) { return (largura + 7) / 8; }

QString msg(const char* texto) { return TextoNativo(QString::fromUtf8(texto)); }

}  // namespace

bool ImagemEhPCX(QIODevice& aStream, bool checarMonocromatico) {
  const QByteArray c = lerEm(aStream, 0, 66);
  if (c.isEmpty() || static_cast<quint8>(c[0]) != 10) return false;
  if (!checarMonocromatico) return true;
  // Byte 3 holds the bits per pixel and byte 65 the colour planes; monochrome is one of each. The
  // size is tested first so that a short stream is never indexed.
  return c.size() >= 66 && c[3] == 1 && c[65] == 1;
}

bool ImagemEhBMP(QIODevice& aStream, bool checarMonocromatico) {
  const QByteArray c = lerEm(aStream, 0, 30);
  if (!c.startsWith("BM")) return false;
  if (!checarMonocromatico) return true;
  auto le16 = [&](int i) { return static_cast<quint8>(c[i]) | static_cast<quint8>(c[i + 1]) << 8; };
  // Offsets 26 and 28 hold the planes and the bits per pixel. The size test must stay first, since
  // le16 does not check its index.
  return c.size() >= 30 && le16(26) == 1 && le16(28) == 1;
}

void ConverterBMPEmRaster(QIODevice& aStream, bool inverter, int& aWidth, QByteArray& aRasterStr,
                          int& aHeight) {
  if (!ImagemEhBMP(aStream, true)) throw EOvImage(msg("Imagem não é BMP Monocromática"));
  const QByteArray c = lerEm(aStream, 0, 38);
  if (c.size() < 38) throw EOvImage(msg("Imagem não é BMP Monocromática"));
  const quint32 inicio = le32(c, 10);
  const int largura = static_cast<int>(le32(c, 18));
  // Read as signed: a bitmap stored from the top row down has a negative height, and is refused
  // below.
  const int altura = static_cast<int>(le32(c, 22));
  quint32 tamanho = le32(c, 34);
  if (altura < 1) throw EOvImage(msg("Altura do Bitmap [%1] inválida").arg(altura));
  const int b = bytesDaLargura(largura);
  const int sobra = b * 8 - largura;
  // Covers the unused low bits of the last byte in a row: a width of 12 takes 2 bytes, leaves 4
  // bits over and gives the mask 0x0F.
  const quint8 mascara = sobra > 0 ? static_cast<quint8>((1u << sobra) - 1) : 0;
  // An uncompressed bitmap may state an image size of 0; everything after the start of the pixels
  // then counts.
  if (tamanho == 0) tamanho = static_cast<quint32>(aStream.size() - inicio);
  // The length of a stored row, including its padding to 4 bytes, comes from the image size: 40
  // bytes over 10 rows give 32 bits, or 4 bytes, although a width of 12 uses only 2 of them.
  const qint64 linha = ((static_cast<qint64>(tamanho) * 8 / altura) + 7) / 8;

  aRasterStr.clear();
  aRasterStr.reserve(static_cast<qsizetype>(b) * altura);
  // A bitmap keeps its bottom row first: reading from the last row gives the rows from the top.
  for (int r = altura - 1; r >= 0; --r) {
    QByteArray bytes = lerEm(aStream, inicio + r * linha, b);
    // Keeps every row at b bytes even if the stream ends early.
    bytes.resize(b, '\0');
    // Has to come before the inversion, which then clears the unused dots: 0xA0 with the mask 0x0F
    // becomes 0xAF, and 0x50 when inverted.
    if (mascara) bytes[b - 1] = static_cast<char>(static_cast<quint8>(bytes[b - 1]) | mascara);
    if (inverter)
      for (char& x : bytes) x = static_cast<char>(~static_cast<quint8>(x));
    aRasterStr += bytes;
  }
  aWidth = b * 8;
  aHeight = altura;
}

// Each text has the padded width: 4 bytes at width 12 give two texts of 16 characters. Bytes at
// the end that do not fill a row are left out.
void RasterStrToAscII(const QByteArray& aRasterStr, int aWidth, bool inverter, QStringList& aStringList) {
  aStringList.clear();
  if (aWidth < 1) throw EOvImage(msg("RasterStrToAscII: AWidth é obrigatório"));
  const int b = bytesDaLargura(aWidth);
  QString linha;
  for (qsizetype i = 0; i < aRasterStr.size(); ++i) {
    quint8 x = static_cast<quint8>(aRasterStr[i]);
    if (inverter) x = static_cast<quint8>(~x);
    for (int bit = 7; bit >= 0; --bit) linha += (x >> bit & 1) ? u'1' : u'0';
    if ((i + 1) % b == 0) {
      aStringList << linha;
      linha.clear();
    }
  }
}

void ConverterAscIIEmRaster(const QStringList& aStringList, int& aWidth, int& aHeight,
                            QByteArray& aRasterStr) {
  aRasterStr.clear();
  aHeight = static_cast<int>(aStringList.size());
  aWidth = 0;
  if (aHeight == 0) return;
  aWidth = static_cast<int>(aStringList.first().size());
  const int pontos = bytesDaLargura(aWidth) * 8;
  for (const QString& l : aStringList) {
    // The first text sets the width; shorter ones are filled with "0" and longer ones cut. A
    // single "101" gives the byte 0xA0, while aWidth stays 3.
    const QString linha = l.leftJustified(pontos, u'0', true);
    for (int i = 0; i < pontos; i += 8) {
      quint8 x = 0;
      for (int j = 0; j < 8; ++j) x = static_cast<quint8>(x << 1 | (linha.at(i + j) == u'1' ? 1 : 0));
      aRasterStr += static_cast<char>(x);
    }
  }
}

void ConverterRasterEmColunas(const QByteArray& aRasterStr, int aWidth, QStringList& aStringList,
                              int bytesPorColuna) {
  QStringList linhas;
  RasterStrToAscII(aRasterStr, aWidth, false, linhas);
  int largura = 0, altura = 0;
  ConverterAscIIEmColunas(linhas, largura, altura, bytesPorColuna, aStringList);
}

// Cuts the image into horizontal bands of 8 * n rows, one text per band. Inside a band the bytes
// go column by column, from top to bottom, with the upper dot in the highest bit.
void ConverterAscIIEmColunas(const QStringList& linhas, int& aWidth, int& aHeight, int bytesPorColuna,
                             QStringList& aStringList) {
  aStringList.clear();
  aHeight = static_cast<int>(linhas.size());
  aWidth = aHeight ? static_cast<int>(linhas.first().size()) : 0;
  if (aHeight == 0) return;
  const int colunas = bytesDaLargura(aWidth) * 8;
  int n = bytesPorColuna;
  // With 0 the whole image becomes one band: a height of 20 takes 3 bytes per column.
  if (n == 0 || n > aHeight) n = bytesDaLargura(aHeight);
  const int faixa = 8 * n;
  auto ponto = [&](int linha, int coluna) {
    // Rows past the end read as blank, which fills the last band: with 30 rows and 3 bytes per
    // column, the second band covers rows 24 to 47.
    if (linha >= aHeight) return 0;
    const QString& l = linhas.at(linha);
    return coluna < l.size() && l.at(coluna) == u'1' ? 1 : 0;
  };
  for (int topo = 0; topo < aHeight; topo += faixa) {
    QByteArray bytes;
    for (int c = 0; c < colunas; ++c) {
      for (int g = 0; g < n; ++g) {
        quint8 x = 0;
        for (int j = 0; j < 8; ++j) x = static_cast<quint8>(x << 1 | ponto(topo + g * 8 + j, c));
        bytes += static_cast<char>(x);
      }
    }
    // Latin-1 maps each byte to the character of the same value, so toLatin1 gives the bytes back.
    aStringList << QString::fromLatin1(bytes);
  }
}

// Red is in the lowest byte, the reverse of QRgb: 0x0000FF is pure red.
void DecomporCor(quint32 aCor, quint8& vermelho, quint8& verde, quint8& azul) {
  vermelho = static_cast<quint8>(aCor & 0xFF);
  verde = static_cast<quint8>(aCor >> 8 & 0xFF);
  azul = static_cast<quint8>(aCor >> 16 & 0xFF);
}

void ConverterBitmapEmRaster(const QImage& aBitmap, bool inverter, int limiarLuminosidade, int& aWidth,
                             int& aHeight, QByteArray& aRasterStr) {
  if (aBitmap.depth() == 1) {
    QByteArray bmp;
    QBuffer memoria(&bmp);
    memoria.open(QIODevice::WriteOnly);
    aBitmap.save(&memoria, "BMP");
    memoria.close();
    // Reopening puts the position back at the start for reading.
    memoria.open(QIODevice::ReadOnly);
    ConverterBMPEmRaster(memoria, true, aWidth, aRasterStr, aHeight);
    return;
  }
  aWidth = aBitmap.width();
  aHeight = aBitmap.height();
  aRasterStr.clear();
  for (int y = 0; y < aHeight; ++y) {
    quint8 x = 0;
    int bits = 0;
    for (int c = 0; c < aWidth; ++c) {
      const QRgb p = aBitmap.pixel(c, y);
      // Green weighs most: pure green gives 150 and pure red 76, so a threshold of 127 takes the
      // first as light and the second as dark.
      const int luminosidade = static_cast<int>(qRed(p) * 0.3 + qGreen(p) * 0.59 + qBlue(p) * 0.11);
      const bool claro = luminosidade > limiarLuminosidade;
      x = static_cast<quint8>(x << 1 | ((claro != inverter) ? 1 : 0));
      if (++bits == 8) {
        aRasterStr += static_cast<char>(x);
        x = 0;
        bits = 0;
      }
    }
    // Moves the dots of an incomplete byte up to the high bits: a last group of 1010 becomes 0xA0.
    if (bits > 0) aRasterStr += static_cast<char>(x << (8 - bits));
  }
}
