// Monochrome images: recognition, the bitmap raster with its padding, the downloads of the
// label languages, the text and column rasters, and the formatting-tag translator.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

#include "devices/ovetq.h"
#include "devices/ovimage.h"
#include "devices/ovtags.h"
#include "mensagemerro.h"
#include "testenv.h"

namespace {

// Tests the image helpers, the download command of each label language and the tag translator with
// small inputs built in memory, so each expected byte can be worked out by hand. This function
// writes a number with its lowest byte first, as bitmap headers require, and the bitmap builder
// uses it for the header fields. The resulting file goes through recognition, then conversion to
// rows of dots, and finally into a printer download, where the same two rows appear again in each
// language's form. The last test is separate and covers text with formatting tags.
void le32(QByteArray& b, int pos, quint32 v) {
  for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// A bitmap file of the given bits per pixel; rows are given top first and stored bottom first,
// each padded to four bytes.
QByteArray bitmap(int largura, const QList<QByteArray>& linhasDoTopo, int bitsPorPixel = 1) {
  // The pixels start after the 14-byte file header and the 40-byte information header. One-bit
  // images also have two palette entries of 4 bytes, so they start at 62 and colour ones at 54.
  const int inicio = 14 + 40 + (bitsPorPixel == 1 ? 8 : 0);
  // Rounds the row up to whole groups of 32 bits: 10 dots take 4 bytes, and 2 pixels of 24 bits
  // take 8.
  const int linha = ((largura * bitsPorPixel + 31) / 32) * 4;
  QByteArray b(inicio, '\0');
  b[0] = 'B';
  b[1] = 'M';
  le32(b, 10, static_cast<quint32>(inicio));
  le32(b, 14, 40);
  le32(b, 18, static_cast<quint32>(largura));
  le32(b, 22, static_cast<quint32>(linhasDoTopo.size()));
  b[26] = 1;
  b[28] = static_cast<char>(bitsPorPixel);
  le32(b, 34, static_cast<quint32>(linha * linhasDoTopo.size()));
  if (bitsPorPixel == 1) {  // black, white
    // Entry 1 is white, so a set bit means an unprinted dot. Printers that mark set bits need the
    // raster inverted.
    b[inicio - 4] = b[inicio - 3] = b[inicio - 2] = static_cast<char>(0xFF);
  }
  for (qsizetype r = linhasDoTopo.size() - 1; r >= 0; --r) {
    QByteArray l = linhasDoTopo[r];
    l.resize(linha, '\0');
    b += l;
  }
  // The total size is filled in last, when the rows have been added.
  le32(b, 2, static_cast<quint32>(b.size()));
  return b;
}

}  // namespace

TEST(Imagem, BitmapMonocromaticoEmRaster) {
  QByteArray bmp = bitmap(10, {QByteArray("\xAA\x80", 2), QByteArray("\xFF\xC0", 2)});
  QBuffer s(&bmp);
  s.open(QIODevice::ReadOnly);
  // Starting away from the beginning shows that recognition reads the header from position 0 and
  // then restores the caller's position.
  s.seek(5);
  ASSERT_TRUE(ImagemEhBMP(s));
  EXPECT_EQ(s.pos(), 5);
  int largura = 0, altura = 0;
  QByteArray raster;
  ConverterBMPEmRaster(s, false, largura, raster, altura);
  // The width is reported in whole bytes, 16 for an image of 10 dots, and the four-byte padding of
  // the file is cut to two bytes per row.
  EXPECT_EQ(largura, 16);
  EXPECT_EQ(altura, 2);
  // The six unused dots of each row are set before the inversion.
  EXPECT_EQ(raster, QByteArray("\xAA\xBF\xFF\xFF", 4));
  // With inversion BF becomes 40: the unused dots were set first, so they end as 0 and do not
  // print. The same stream is converted twice without being rewound here.
  ConverterBMPEmRaster(s, true, largura, raster, altura);
  EXPECT_EQ(raster, QByteArray("\x55\x40\x00\x00", 4));

  QByteArray cor = bitmap(2, {QByteArray(6, '\x10')}, 24);
  QBuffer c(&cor);
  c.open(QIODevice::ReadOnly);
  EXPECT_FALSE(ImagemEhBMP(c));
  EXPECT_TRUE(ImagemEhBMP(c, false));
  EXPECT_EQ(erroDe([&] { ConverterBMPEmRaster(c, true, largura, raster, altura); }),
            QStringLiteral("Imagem não é BMP Monocromática"));
  QByteArray deCimaParaBaixo = bitmap(8, {QByteArray(1, '\0')});
  // A negative height marks a bitmap stored from the top down. It passes as monochrome and is
  // refused only at the height check.
  le32(deCimaParaBaixo, 22, static_cast<quint32>(-1));
  QBuffer t(&deCimaParaBaixo);
  t.open(QIODevice::ReadOnly);
  EXPECT_EQ(erroDe([&] { ConverterBMPEmRaster(t, true, largura, raster, altura); }),
            QStringLiteral("Altura do Bitmap [-1] inválida"));
}

TEST(Imagem, PcxPelosBytesZeroTresESessentaECinco) {
  QByteArray pcx(128, '\0');
  pcx[0] = 10;
  pcx[3] = 1;
  pcx[65] = 1;
  struct Caso {
    int posicao;
    char valor;
    // The first case repeats the valid header as a reference. Byte 3 holds the bits per pixel and
    // byte 65 the colour planes, so 8 bits or 3 planes are still PCX but not monochrome; a wrong
    // byte 0 fails both ways.
    bool mono, qualquer;
  } casos[] = {{3, 1, true, true}, {3, 8, false, true}, {65, 3, false, true}, {0, 11, false, false}};
  for (const Caso& k : casos) {
    QByteArray b = pcx;
    b[k.posicao] = k.valor;
    QBuffer s(&b);
    s.open(QIODevice::ReadOnly);
    EXPECT_EQ(ImagemEhPCX(s, true), k.mono) << k.posicao << " " << int(k.valor);
    EXPECT_EQ(ImagemEhPCX(s, false), k.qualquer) << k.posicao << " " << int(k.valor);
  }
}

TEST(Imagem, DownloadsDasLinguagens) {
  const QString pasta = zuntest::makeTempDir(QStringLiteral("zuntest-img"));
  const QString saida = pasta + QStringLiteral("/job.prn");
  QByteArray bmp = bitmap(10, {QByteArray("\xAA\x80", 2), QByteArray("\xFF\xC0", 2)});
  zuntest::writeFile(pasta + QStringLiteral("/nome.bmp"), bmp);

  TOvETQ ppla;
  ppla.SetModelo(etqPpla);
  ppla.SetPorta(QStringLiteral("FILE:") + saida);
  ppla.CarregarImagem(pasta + QStringLiteral("/nome.bmp"), QStringLiteral("nome"));
  // Each row is 80, the byte count 02 and the inverted dots in hexadecimal, with the bottom row
  // first: FFC0 gives 0000 and AA80 gives 5540. FFFF closes the image.
  EXPECT_EQ(zuntest::readFile(saida), QByteArray("\x02IAFNOME\r80020000\r80025540\rFFFF\r"));
  ppla.Desativar();

  TOvETQ zpl;
  zpl.SetModelo(etqZPLII);
  zpl.SetPorta(QStringLiteral("FILE:") + saida);
  QBuffer s(&bmp);
  s.open(QIODevice::ReadOnly);
  zpl.CarregarImagem(s, QStringLiteral("nome"), false, QStringLiteral("BMP"));
  // Here the total of 4 bytes and the 2 bytes per row precede the data, and the rows go from the
  // top: 5540, then 0000.
  EXPECT_EQ(zuntest::readFile(saida), QByteArray("^IDE:NOME.GRF^FS~DGE:NOME.GRF,4,2,55400000"));
  // The content is checked against the stated format, so a bitmap announced as PCX is refused. An
  // unknown format such as JPG is refused by its name.
  EXPECT_EQ(erroDe([&] { zpl.CarregarImagem(s, QStringLiteral("nome"), false, QStringLiteral("PCX")); }),
            QStringLiteral("Imagem não é PCX Monocromática"));
  EXPECT_EQ(erroDe([&] { zpl.CarregarImagem(s, QStringLiteral("nome"), false, QStringLiteral("JPG")); }),
            QStringLiteral("Formato de Imagem deve ser: BMP ou PCX e Monocromática"));

  TOvETQ epl;
  epl.SetModelo(etqEpl2);
  epl.SetPorta(QStringLiteral("FILE:") + saida);
  EXPECT_EQ(erroDe([&] { epl.CarregarImagem(s, QStringLiteral("nome"), false, QStringLiteral("BMP")); }),
            QStringLiteral("Imagem não é PCX Monocromática"));
  // Seventy bytes are just enough to reach byte 65, and the filler makes it visible that the data
  // is copied unchanged.
  QByteArray pcx(70, 'x');
  pcx[0] = 10;
  pcx[3] = 1;
  pcx[65] = 1;
  QBuffer p(&pcx);
  p.open(QIODevice::ReadOnly);
  // An empty format is accepted for this language, which takes PCX. The name loses its hyphen both
  // here and when printing, so the two calls refer to the same image.
  epl.CarregarImagem(p, QStringLiteral("lo-go"), false, QString());
  EXPECT_EQ(zuntest::readFile(saida), "GK\"LOGO\"\nGK\"LOGO\"\nGM\"LOGO\"70\n" + pcx);
  // The multiplier 3 leaves no trace in the command.
  epl.ImprimirImagem(3, 0, 0, QStringLiteral("lo-go"));
  EXPECT_EQ(epl.ListaCmd.last(), QStringLiteral("GG0,0,\"LOGO\""));

  TOvETQ ppla24;
  ppla24.SetModelo(etqPpla);
  ppla24.SetPorta(QStringLiteral("FILE:") + saida);
  QByteArray cor = bitmap(2, {QByteArray(6, '\x10')}, 24);
  QBuffer c(&cor);
  c.open(QIODevice::ReadOnly);
  EXPECT_EQ(erroDe([&] { ppla24.CarregarImagem(c, QStringLiteral("x"), false, QStringLiteral("bmp")); }),
            QStringLiteral("Imagem não é BMP Monocromática"));
  EXPECT_EQ(erroDe([&] { ppla24.CarregarImagem(c, QStringLiteral("x"), false, QStringLiteral("gif")); }),
            QStringLiteral("Formato de Imagem deve ser: BMP, PCX, IMG ou HEX, e Monocromática"));
  // The format may carry a dot and be in lower case. The stream was already read for EPL2 and
  // still yields all its bytes, and the flag set to true does not alter PCX data.
  ppla24.CarregarImagem(p, QStringLiteral("x"), true, QStringLiteral(".pcx"));
  EXPECT_TRUE(zuntest::readFile(saida).endsWith("\x02IAPX\r" + pcx));
  QDir(pasta).removeRecursively();
}

TEST(Imagem, RastersDeTextoEColunas) {
  QStringList l;
  RasterStrToAscII(QByteArray("\xF0\x0F", 2), 8, false, l);
  EXPECT_EQ(l, (QStringList{QStringLiteral("11110000"), QStringLiteral("00001111")}));
  // The list is replaced, not extended, so it can be reused between calls.
  RasterStrToAscII(QByteArray("\xF0\x0F", 2), 8, true, l);
  EXPECT_EQ(l, (QStringList{QStringLiteral("00001111"), QStringLiteral("11110000")}));
  EXPECT_EQ(erroDe([&] { RasterStrToAscII("x", 0, false, l); }),
            QStringLiteral("RasterStrToAscII: AWidth é obrigatório"));

  int largura = 0, altura = 0;
  QByteArray raster;
  // The width stays 3, not rounded to a byte, and the missing dots are filled with zeros: 101
  // becomes 10100000, or A0.
  ConverterAscIIEmRaster({QStringLiteral("101")}, largura, altura, raster);
  EXPECT_EQ(largura, 3);
  EXPECT_EQ(altura, 1);
  EXPECT_EQ(raster, QByteArray("\xA0", 1));

  // Ten rows of one dot column at the left: one band of two bytes per column.
  QStringList linhas;
  for (int i = 0; i < 10; ++i) linhas << (i % 2 ? QStringLiteral("0") : QStringLiteral("1"));
  QStringList colunas;
  // Each column is read downwards, eight rows to a byte: rows 0 to 7 alternate to give AA, and
  // rows 8 and 9 give 80 after filling. The short lines are widened to 8 columns.
  ConverterAscIIEmColunas(linhas, largura, altura, 0, colunas);
  ASSERT_EQ(colunas.size(), 1);
  const QByteArray banda = colunas.first().toLatin1();
  ASSERT_EQ(banda.size(), 16);  // 8 columns x 2 bytes
  EXPECT_EQ(banda.left(2), QByteArray("\xAA\x80", 2));
  EXPECT_EQ(banda.mid(2), QByteArray(14, '\0'));
  // With one byte per column, the first column of the three rows reads 1, 0, 1 and gives A0.
  ConverterRasterEmColunas(QByteArray("\x80\x00\x80", 3), 8, colunas, 1);
  EXPECT_EQ(colunas.first().toLatin1().left(1), QByteArray("\xA0", 1));

  quint8 r = 0, g = 0, b = 0;
  // Red is in the lowest byte and blue in the third, the reverse of the usual RGB notation.
  DecomporCor(0x00332211, r, g, b);
  EXPECT_EQ(std::tuple(r, g, b), std::tuple(quint8(0x11), quint8(0x22), quint8(0x33)));

  QImage img(10, 1, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setPixel(0, 0, qRgb(0, 0, 0));
  img.setPixel(9, 0, qRgb(100, 100, 100));
  // Pixels darker than the limit count as black, so the grey of 100 falls under 127. Dots 0 and 9
  // are then set, giving 80 40.
  ConverterBitmapEmRaster(img, true, 127, largura, altura, raster);
  EXPECT_EQ(std::tuple(largura, altura), std::tuple(10, 1));
  EXPECT_EQ(raster, QByteArray("\x80\x40", 2));
  ConverterBitmapEmRaster(img, false, 127, largura, altura, raster);
  // Without inversion the white dots are set, but the six filler bits stay 0, so the second byte
  // is 80 and not BF.
  EXPECT_EQ(raster, QByteArray("\x7F\x80", 2));
  QImage mono = img.convertToFormat(QImage::Format_Mono);
  // An image that is already monochrome reports its width in whole bytes, 16 in place of 10.
  ConverterBitmapEmRaster(mono, false, 127, largura, altura, raster);
  EXPECT_EQ(largura, 16);
  EXPECT_EQ(raster.size(), 2);
}

TEST(Tags, TraduzMarcasEBlocos) {
  TOvTagProcessor p;
  p.AddTags({QStringLiteral("B")}, {QStringLiteral("negrito")}, false);
  // Names are trimmed, put in lower case and wrapped in angle brackets when added, and numbered
  // from 1. The last argument makes it a block tag with a closing form.
  p.AddTags({QStringLiteral(" code ")}, {}, true);
  EXPECT_EQ(p.Tags[1]->Nome(), QStringLiteral("<code>"));
  EXPECT_EQ(p.Tags[1]->Sequencia, 2);
  QStringList ajuda;
  p.RetornarTags(ajuda, true);
  EXPECT_EQ(ajuda, (QStringList{QStringLiteral("<b> - negrito"), QStringLiteral("<code> - Bloco - ")}));
  // The handler receives the tag with its brackets, already in lower case, which is why <B> comes
  // out as [b].
  p.OnTraduzirTag = [](const QByteArray& tag, QByteArray& r) { r = "[" + tag.mid(1, tag.size() - 2) + "]"; };
  p.OnTraduzirTagBloco = [](const QByteArray&, const QByteArray& conteudo, QByteArray& r) {
    r = "{" + conteudo + "}";
  };
  // Tags inside a block are translated first, so the block handler receives 1[b]3. An unregistered
  // tag such as <i> is left as it is.
  EXPECT_EQ(p.DecodificarTagsFormatacao("x<b>y<code>1<B>3</code>z<i>w"), QByteArray("x[b]y{1[b]3}z<i>w"));
  // A block that is not closed loses its opening tag and keeps its text, without going through the
  // block handler.
  EXPECT_EQ(p.DecodificarTagsFormatacao("a<code>sem fim"), QByteArray("asem fim"));
  p.IgnorarTags = true;
  EXPECT_EQ(p.DecodificarTagsFormatacao("x<b>y"), QByteArray("xy"));
  // Turning translation off takes precedence over IgnorarTags, which is still true here, so the
  // text comes back unchanged.
  p.TraduzirTags = false;
  EXPECT_EQ(p.DecodificarTagsFormatacao("x<b>y"), QByteArray("x<b>y"));
}
