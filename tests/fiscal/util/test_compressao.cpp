/*
 * Tests compression and decompression of gzip, zlib and zip data held in memory, with format
 * detection and checksums. The library's results are compared with outside references: the gzip
 * program, zlib itself and Python's zipfile. Data mostly goes in through ComprimirTextoGZip or the
 * comprimirZ helper and back through DescomprimirTexto, which finds the format by itself and
 * throws EOvException on bad input. Other tests use the stream functions directly, because there
 * the position left in the buffer is part of the contract.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>

#include "base/excecoes.h"
#include "fiscal/util/ovcompressao.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// The fixed seed gives the same bytes on each run. Repeated words make the data compressible,
// while the random byte after each one brings in arbitrary values, NUL included. The loop may
// overshoot, so the result is cut to the exact size.
QByteArray amostra(int tamanho) {
  QByteArray b;
  b.reserve(tamanho);
  QRandomGenerator gen(1234);
  const QByteArray palavras[] = {"<det nItem=\"", "<prod>", "<xProd>CAFÉ", "</prod>", "\r\n", "1234567890"};
  while (b.size() < tamanho) {
    b += palavras[gen.bounded(6)];
    b += char(gen.bounded(256));
  }
  b.truncate(tamanho);
  return b;
}

// Makes zlib streams without the code under test. compressBound gives the worst-case size;
// compress2 then puts the real length in n, and the unused tail is cut off.
QByteArray zlibCompress(const QByteArray& dados, int nivel) {
  uLongf n = compressBound(uLong(dados.size()));
  QByteArray out(int(n), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(dados.constData()),
            uLong(dados.size()), nivel);
  out.truncate(int(n));
  return out;
}

QByteArray comprimirZ(const QByteArray& dados, int nivel, int tipo) {
  // QBuffer needs a modifiable array that outlives it, hence the local copy of the input.
  QByteArray entrada = dados, saida;
  QBuffer in(&entrada), out(&saida);
  in.open(QIODevice::ReadOnly);
  out.open(QIODevice::ReadWrite);
  ComprimirZ(in, out, nivel, tipo);
  // ComprimirZ must leave the output rewound, so that a caller can read it straight away.
  EXPECT_EQ(out.pos(), 0);
  return saida;
}

// A zip archive written by Python's zipfile with the given entries (name, data, compression).
QByteArray zipComPython(const QString& pasta, const QString& programa) {
  // The names are fixed, so a second call with the same folder replaces both script and archive.
  // The bytes of the earlier archive were already returned and are not affected.
  const QString script = pasta + QStringLiteral("/mkzip.py");
  const QString arquivo = pasta + QStringLiteral("/a.zip");
  zuntest::writeFile(script, programa.toUtf8());
  const auto r = zuntest::run(zuntest::systemPython(), {script, arquivo});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return zuntest::readFile(arquivo);
}

}  // namespace

TEST(Compressao, GzipMemberLayoutAndSystemGzip) {
  const QByteArray dados = amostra(300000);
  const QByteArray gz = ComprimirTextoGZip(dados);
  // 18 bytes are the 10-byte header plus the 8-byte trailer, so more than that means there is
  // compressed data between them.
  ASSERT_GT(gz.size(), 18);
  // Flags and time are zero and the system byte is FF (unknown), so equal input gives an equal
  // header. The explicit length is needed because the literal contains NUL bytes.
  EXPECT_EQ(gz.left(10), QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10));
  const auto r = zuntest::run(QStringLiteral("gzip"), {QStringLiteral("-dc")}, 60000, gz);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, dados);
  EXPECT_EQ(DescomprimirTexto(gz), dados);

  // What gzip itself writes (with the file name in the header) is read too.
  const QString pasta = zuntest::makeTempDir();
  zuntest::writeFile(pasta + QStringLiteral("/nota.xml"), dados);
  ASSERT_EQ(zuntest::run(QStringLiteral("gzip"),
                         {QStringLiteral("-9"), QStringLiteral("-N"), pasta + QStringLiteral("/nota.xml")})
                .exitCode,
            0);
  const QByteArray doGzip = zuntest::readFile(pasta + QStringLiteral("/nota.xml.gz"));
  // Flag 8 announces a stored file name. Without it the next check would not exercise the skipping
  // of that field.
  ASSERT_TRUE(quint8(doGzip.at(3)) & 8);
  EXPECT_EQ(DescomprimirTexto(doGzip), dados);
  QDir(pasta).removeRecursively();
}

TEST(Compressao, EmptyInputAndLevels) {
  const QByteArray gz = ComprimirTextoGZip(QByteArray());
  // The trailer is CRC-32 and length, both 0 for empty data. Empty content in a valid gzip member
  // is fine, whereas an input of no bytes at all is refused in DamagedDataIsRefused.
  EXPECT_EQ(gz.right(8), QByteArray(8, '\0'));
  EXPECT_EQ(DescomprimirTexto(gz), QByteArray());
  // Byte 8 of the header tells how hard the compressor worked: 4 for fastest, 2 for maximum, 0
  // otherwise.
  EXPECT_EQ(quint8(comprimirZ("abc", ncRapido, tfGZip).at(8)), 4);
  EXPECT_EQ(quint8(comprimirZ("abc", ncMaximo, tfGZip).at(8)), 2);
  EXPECT_EQ(quint8(comprimirZ("abc", ncNenhum, tfGZip).at(8)), 0);
  const QByteArray dados = amostra(70000);
  // Twelve combinations of level and kind, each read back without telling DescomprimirTexto which
  // was used.
  for (int nivel : {ncNenhum, ncRapido, ncPadrao, ncMaximo})
    for (int tipo : {tfZlib, tfZlibCabecalho, tfGZip})
      EXPECT_EQ(DescomprimirTexto(comprimirZ(dados, nivel, tipo)), dados) << nivel << tipo;
}

TEST(Compressao, GzipHeaderFields) {
  const QByteArray base = ComprimirTextoGZip("conteúdo da nota");
  QByteArray gz = base.left(10);
  // Sets the flags for extra field, name, comment and header CRC. The fields must follow in
  // exactly this order, as the format has no other marker for them.
  gz[3] = char(4 | 8 | 16 | 2);
  // A two-byte length, low byte first, and three bytes of data. The literal is split because
  // "\x00abc" would be read as one hexadecimal escape.
  gz += QByteArray(
      "\x03\x00"
      "abc",
      5);                                // extra field
  gz += QByteArray("nota.xml\0", 9);     // name
  gz += QByteArray("comentário\0", 12);  // comment
  gz += QByteArray("\x12\x34", 2);       // header CRC, not checked
  // The compressed data and trailer still fit, since the gzip CRC covers the uncompressed content
  // and not the header.
  gz += base.mid(10);
  EXPECT_EQ(DescomprimirTexto(gz), QByteArray("conteúdo da nota"));
}

TEST(Compressao, DamagedDataIsRefused) {
  const QByteArray dados = amostra(5000);
  const QByteArray gz = ComprimirTextoGZip(dados);
  QByteArray crc = gz;
  // The trailer holds the CRC in its first four bytes and the size in its last four. Index size -
  // 6 therefore hits the CRC and size - 2 the length, each leaving the other intact.
  crc[crc.size() - 6] = char(crc.at(crc.size() - 6) ^ 0x55);
  QByteArray tamanho = gz;
  tamanho[tamanho.size() - 2] = char(tamanho.at(tamanho.size() - 2) ^ 1);
  QByteArray meio = gz;
  meio[meio.size() / 2] = char(meio.at(meio.size() / 2) ^ 0xFF);
  const QByteArray z2 = comprimirZ(dados, ncPadrao, tfZlibCabecalho);
  QByteArray adler = z2;
  // A zlib stream ends with its Adler-32, so changing the last byte leaves the compressed data
  // itself readable.
  adler[adler.size() - 1] = char(adler.at(adler.size() - 1) ^ 1);
  QByteArray zlib = zlibCompress(dados, 9);
  zlib[zlib.size() - 1] = char(zlib.at(zlib.size() - 1) ^ 1);
  struct Caso {
    const char* nome;
    QByteArray dados;
  } casos[] = {
      {"gzip CRC-32", crc},
      {"gzip size", tamanho},
      {"gzip deflate data", meio},
      {"gzip cut short", gz.left(gz.size() / 2)},
      {"gzip header only", gz.left(7)},
      {"78 9C Adler-32", adler},
      {"78 DA Adler-32", zlib},
      {"plain text", QByteArray("nao compactado")},
      {"empty", QByteArray()},
  };
  for (const Caso& c : casos) EXPECT_THROW(DescomprimirTexto(c.dados), EOvException) << c.nome;
}

TEST(Compressao, ZlibStreams) {
  const QByteArray dados = amostra(100000);
  const QByteArray z2 = comprimirZ(dados, ncPadrao, tfZlibCabecalho);
  EXPECT_EQ(z2.left(2), QByteArray("\x78\x9C", 2));
  // Our 78 9C stream is an ordinary zlib stream.
  uLongf n = uLongf(dados.size());
  QByteArray volta(dados.size(), Qt::Uninitialized);
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(volta.data()), &n,
                       reinterpret_cast<const Bytef*>(z2.constData()), uLong(z2.size())),
            Z_OK);
  EXPECT_EQ(volta, dados);
  // Levels 1, 6 and 9 give the headers 78 01, 78 9C and 78 DA, so all three are covered.
  for (int nivel : {1, 6, 9}) EXPECT_EQ(DescomprimirTexto(zlibCompress(dados, nivel)), dados) << nivel;
  EXPECT_EQ(zlibCompress(dados, 9).left(2), QByteArray("\x78\xDA", 2));

  // The check result: true for the checked kinds, false for other zlib headers.
  QByteArray in = zlibCompress(dados, 9), out;
  QBuffer bi(&in), bo(&out);
  bi.open(QIODevice::ReadOnly);
  bo.open(QIODevice::ReadWrite);
  // False is not a failure here: the output is complete, as the next check shows. Real damage is
  // tested through the exception of DescomprimirTexto.
  EXPECT_FALSE(DescomprimirZ(bi, bo));
  EXPECT_EQ(out, dados);
  QByteArray gz = ComprimirTextoGZip(dados), out2;
  QBuffer bg(&gz), bo2(&out2);
  bg.open(QIODevice::ReadOnly);
  bo2.open(QIODevice::ReadWrite);
  EXPECT_TRUE(DescomprimirZ(bg, bo2));
}

TEST(Compressao, FirstZipEntry) {
  const QString pasta = zuntest::makeTempDir();
  const QByteArray zip = zipComPython(
      pasta, QStringLiteral(
                 "import sys, zipfile\n"
                 "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                 "    z.writestr('primeira.xml', '<nfe>' + 'x' * 100000 + '</nfe>', zipfile.ZIP_DEFLATED)\n"
                 "    z.writestr('segunda.xml', 'segunda', zipfile.ZIP_STORED)\n"));
  // The long run of x shrinks to very little, so the output is far larger than the archive and
  // cannot be sized from the input. The second entry is ignored.
  EXPECT_EQ(DescomprimirTexto(zip), QByteArray("<nfe>") + QByteArray(100000, 'x') + QByteArray("</nfe>"));
  const QByteArray guardado =
      zipComPython(pasta, QStringLiteral("import sys, zipfile\n"
                                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                         "    z.writestr('a.txt', 'guardado', zipfile.ZIP_STORED)\n"
                                         "    z.writestr('b.txt', 'outro', zipfile.ZIP_DEFLATED)\n"));
  EXPECT_EQ(DescomprimirTexto(guardado), QByteArray("guardado"));
  const QByteArray vazio = zipComPython(pasta, QStringLiteral("import sys, zipfile\n"
                                                              "zipfile.ZipFile(sys.argv[1], 'w').close()\n"));
  EXPECT_THROW(DescomprimirTexto(vazio), EOvException);  // starts "PK" 05 06: not taken as zip
  // 30 bytes are the fixed part of a local header. The signature is recognised, but name and data
  // are missing.
  QByteArray soCabecalho = zip.left(30);
  EXPECT_THROW(DescomprimirTexto(soCabecalho), EOvException);
  // A damaged stored entry fails its CRC-32.
  QByteArray danificado = guardado;
  // A stored entry keeps its text readable in the archive, so it can be found and changed without
  // disturbing any compressed data.
  const int p = danificado.indexOf("guardado");
  danificado[p] = 'G';
  EXPECT_THROW(DescomprimirTexto(danificado), EOvException);
  QDir(pasta).removeRecursively();
}

// Detection looks at the start of the stream wherever the position is, then puts the position
// back; each buffer begins at half its size to show this. The third gzip byte must be 8. 78 DA
// counts as unknown here, although DescomprimirTexto can read it.
TEST(Compressao, DetectionKeepsPosition) {
  struct Caso {
    QByteArray dados;
    int tipo;
  } casos[] = {{QByteArray("\x1F\x8B\x08\x00", 4), tcGZip},
               {QByteArray("\x78\x9C\x01", 3), tcZlib},
               {QByteArray("PK\x03\x04....", 8), tcZip},
               {QByteArray("\x78\xDA", 2), tcDesconhecido},
               {QByteArray("\x1F\x8B\x07", 3), tcDesconhecido},
               {QByteArray("PK\x05\x06", 4), tcDesconhecido},
               {QByteArray(), tcDesconhecido}};
  for (Caso& c : casos) {
    QBuffer b(&c.dados);
    b.open(QIODevice::ReadOnly);
    b.seek(c.dados.size() / 2);
    const qint64 pos = b.pos();
    EXPECT_EQ(DetectarCompressao(b), c.tipo) << c.dados.toHex().toStdString();
    EXPECT_EQ(b.pos(), pos);
  }
}

TEST(Compressao, Checksums) {
  QByteArray dados("123456789Wikipedia");
  QBuffer b(&dados);
  b.open(QIODevice::ReadOnly);
  // CBF43926 is the standard CRC-32 check value for "123456789". The count stops the sum before
  // "Wikipedia", and the position returns to where it began.
  EXPECT_EQ(CRC32Fluxo(b, 9), 0xCBF43926u);
  EXPECT_EQ(b.pos(), 0);
  b.seek(9);
  // Without a count the sum runs from the current position to the end. The position stays at 9,
  // which the CRC check below depends on.
  EXPECT_EQ(Adler32Fluxo(1, &b), 0x11E60398u);
  EXPECT_EQ(b.pos(), 9);
  EXPECT_EQ(CRC32Fluxo(b), quint32(crc32(0, reinterpret_cast<const Bytef*>("Wikipedia"), 9)));
  b.seek(0);
  // Continued from a previous value, over a count of bytes.
  const quint32 parcial = Adler32Fluxo(1, &b, 9);
  // The partial sum did not move the position, so the second half must be sought by hand. A count
  // of 0 means up to the end, and the two parts together equal one sum over all 18 bytes.
  b.seek(9);
  EXPECT_EQ(Adler32Fluxo(parcial, &b, 0),
            quint32(adler32(1, reinterpret_cast<const Bytef*>(dados.constData()), 18)));
  // Without a stream the starting value comes back unchanged.
  EXPECT_EQ(Adler32Fluxo(1, nullptr, 0), 1u);
}
