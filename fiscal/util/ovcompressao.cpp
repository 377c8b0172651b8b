/*
 * Turns byte streams into gzip or zlib data and back, in blocks, and extracts the first entry of a
 * zip archive. Compression writes header and trailer around raw deflate data, except for the plain
 * zlib kind, which zlib frames itself. Decompression chooses by the first bytes, inflates, then
 * reads the output back to compare it with the check values at the end of the input, so the output
 * must be readable and seekable. DescomprimirParaFluxo chooses between this path and minizip and
 * turns a failed comparison into an exception; the byte-string functions wrap the stream ones in
 * QBuffers.
 */
#include "fiscal/util/ovcompressao.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <QBuffer>

#include "base/excecoes.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Block size for reading and writing; it fits the int and uInt counts used with zlib.
constexpr qint64 kBloco = 65535;

// Does not return, so callers must release their zlib or minizip state before calling it.
[[noreturn]] void falhar(const QString& mensagem) { throw EOvException(TextoNativo(mensagem)); }

// Sequential devices are refused because the callers rewind and, for trailers, jump to the end.
void exigirAberto(QIODevice& d) {
  if (!d.isOpen() || d.isSequential())
    falhar(QStringLiteral("Fluxo de dados não está aberto para acesso direto."));
}

// A short read raises, so callers may index the result up to n without checking its size.
QByteArray lerExato(QIODevice& d, qint64 n) {
  const QByteArray b = d.read(n);
  if (b.size() != n) falhar(QStringLiteral("Fim inesperado do fluxo de dados compactados."));
  return b;
}

// ncPadrao and values outside the enum take zlib's default level instead of failing.
int nivelZlib(int nivel) {
  switch (nivel) {
    case ncNenhum:
      return Z_NO_COMPRESSION;
    case ncRapido:
      return Z_BEST_SPEED;
    case ncMaximo:
      return Z_BEST_COMPRESSION;
    default:
      return Z_DEFAULT_COMPRESSION;
  }
}

// Lowest byte first, as in the gzip trailer: 0x12345678 goes out as 78 56 34 12.
void escreverLE32(QIODevice& d, quint32 v) {
  const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
  d.write(b, 4);
}

// Highest byte first, the order of the Adler-32 that ends a zlib stream.
void escreverBE32(QIODevice& d, quint32 v) {
  const char b[4] = {char((v >> 24) & 0xFF), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
  d.write(b, 4);
}

// Needs at least four bytes. Unsigned access keeps a byte such as 0xFF from being sign-extended
// over the higher bits.
quint32 lerLE32(const QByteArray& b) {
  const auto* u = reinterpret_cast<const unsigned char*>(b.constData());
  return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint32 lerBE32(const QByteArray& b) {
  const auto* u = reinterpret_cast<const unsigned char*>(b.constData());
  return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// Deflates the rest of the input to the output; janela -15 raw deflate, 15 a zlib stream.
void deflacionar(QIODevice& entrada, QIODevice& saida, int nivel, int janela) {
  z_stream z{};
  if (deflateInit2(&z, nivelZlib(nivel), Z_DEFLATED, janela, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    falhar(QStringLiteral("Não foi possível iniciar a compactação."));
  QByteArray saidaBloco(int(kBloco), Qt::Uninitialized);
  int flush = Z_NO_FLUSH;
  do {
    QByteArray in = entrada.read(kBloco);
    // The last block must go in with Z_FINISH. An input of 100000 bytes gives blocks of 65535 and
    // 34465, and the second one finds the end; an empty input finishes at once and still yields a
    // valid stream.
    flush = entrada.atEnd() || in.isEmpty() ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    // A full output block may mean that more is pending, so deflate runs again until it leaves
    // room; by then the input block is used up and can be replaced.
    do {
      z.next_out = reinterpret_cast<Bytef*>(saidaBloco.data());
      z.avail_out = uInt(saidaBloco.size());
      deflate(&z, flush);
      saida.write(saidaBloco.constData(), saidaBloco.size() - qint64(z.avail_out));
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
}

// Inflates from the current input position until the end of the deflate data, writing the
// result in blocks. Malformed or truncated data raise.
void inflar(QIODevice& entrada, QIODevice& saida, int janela) {
  z_stream z{};
  if (inflateInit2(&z, janela) != Z_OK) falhar(QStringLiteral("Não foi possível iniciar a descompactação."));
  QByteArray saidaBloco(int(kBloco), Qt::Uninitialized);
  int rc = Z_OK;
  QByteArray in;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0) {
      in = entrada.read(kBloco);
      if (in.isEmpty()) {
        // falhar throws, so the zlib state is released first, here and in the error branch below.
        inflateEnd(&z);
        falhar(QStringLiteral("Dados compactados incompletos: o fluxo terminou antes do fim dos dados."));
      }
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = uInt(in.size());
    }
    z.next_out = reinterpret_cast<Bytef*>(saidaBloco.data());
    z.avail_out = uInt(saidaBloco.size());
    rc = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR means that this call made no progress, not that the data is bad; the loop goes
    // on with an emptied output block and, if needed, more input.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      const QString motivo = z.msg ? QString::fromLatin1(z.msg) : QString::number(rc);
      inflateEnd(&z);
      falhar(QStringLiteral("Dados compactados inválidos: %1").arg(motivo));
    }
    saida.write(saidaBloco.constData(), saidaBloco.size() - qint64(z.avail_out));
  }
  // Input was read in blocks, so its position may be past the end of the deflate data; callers
  // cannot look for a trailer from here.
  inflateEnd(&z);
}

// Adler-32 or CRC-32 over the bytes from the current position, position restored.
template <typename F>
quint32 somaFluxo(QIODevice& fluxo, quint32 inicial, qint64 quantidade, F f) {
  const qint64 pos = fluxo.pos();
  quint32 v = inicial;
  qint64 resta = quantidade;
  // A count of zero or less returns the initial value; an early end of the stream stops the sum
  // without an error.
  while (resta > 0) {
    const QByteArray b = fluxo.read(qMin(resta, kBloco));
    if (b.isEmpty()) break;
    v = quint32(f(v, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
    resta -= b.size();
  }
  fluxo.seek(pos);
  return v;
}

}  // namespace

int DetectarCompressao(QIODevice& fluxo) {
  exigirAberto(fluxo);
  const qint64 pos = fluxo.pos();
  fluxo.seek(0);
  const QByteArray b = fluxo.read(4);
  fluxo.seek(pos);
  // A stream under four bytes gives a shorter b, which is compared as it is. Other zlib headers,
  // such as 78 DA, come out as unknown, yet DescomprimirZ still inflates them.
  if (b.startsWith(QByteArray("\x1F\x8B\x08", 3))) return tcGZip;
  if (b.startsWith(QByteArray("\x78\x9C", 2))) return tcZlib;
  if (b == QByteArray("PK\x03\x04", 4)) return tcZip;
  return tcDesconhecido;
}

// fim is an offset, not a count: from position 10 with fim 110, 100 bytes are summed.
quint32 CRC32Fluxo(QIODevice& fluxo, qint64 fim) {
  if (fim <= 0) fim = fluxo.size();
  return somaFluxo(fluxo, quint32(crc32(0L, Z_NULL, 0)), fim - fluxo.pos(),
                   [](quint32 v, const Bytef* p, uInt n) { return crc32(v, p, n); });
}

quint32 Adler32Fluxo(quint32 inicial, QIODevice* fluxo, qint64 quantidade) {
  // 1 is the Adler-32 of no data; the initial value is not used here.
  if (!fluxo) return 1;
  if (quantidade <= 0) quantidade = fluxo->size() - fluxo->pos();
  return somaFluxo(*fluxo, inicial, quantidade,
                   [](quint32 v, const Bytef* p, uInt n) { return adler32(v, p, n); });
}

void ComprimirZ(QIODevice& entrada, QIODevice& saida, int nivel, int tipo) {
  exigirAberto(entrada);
  exigirAberto(saida);
  entrada.seek(0);
  saida.seek(0);
  quint32 crc = 0, adler = 1;
  // gzip stores the size modulo 2^32, so the cut to 32 bits follows the format.
  const quint32 tamanho = quint32(entrada.size());
  bool cabecalho = false;
  if (tipo == tfGZip) {
    crc = CRC32Fluxo(entrada, 0);
    const char xfl = nivel == ncRapido ? 4 : nivel == ncMaximo ? 2 : 0;
    // Signature, method 8 (deflate), no flags, no time, the level hint and 255 for an unknown
    // system.
    const char cab[10] = {'\x1F', '\x8B', 8, 0, 0, 0, 0, 0, xfl, '\xFF'};
    saida.write(cab, 10);
    cabecalho = true;
  } else if (tipo == tfZlibCabecalho) {
    saida.write("\x78\x9C", 2);
    adler = Adler32Fluxo(1, &entrada, 0);
    cabecalho = true;
  }
  // With the frame written here, zlib must produce raw deflate (negative window bits), or header
  // and check would appear twice.
  deflacionar(entrada, saida, nivel, cabecalho ? -MAX_WBITS : MAX_WBITS);
  if (tipo == tfGZip) {
    escreverLE32(saida, crc);
    escreverLE32(saida, tamanho);
  } else if (tipo == tfZlibCabecalho) {
    escreverBE32(saida, adler);
  }
  saida.seek(0);
}

bool DescomprimirZ(QIODevice& entrada, QIODevice& saida) {
  exigirAberto(entrada);
  exigirAberto(saida);
  entrada.seek(0);
  saida.seek(0);
  const qint64 tamanhoEntrada = entrada.size();
  // Input under four bytes raises here, empty input included.
  const QByteArray inicio = lerExato(entrada, 4);
  const qint64 inicioSaida = saida.pos();

  if (inicio.startsWith(QByteArray("\x1F\x8B\x08", 3))) {
    // Completes the fixed ten-byte gzip header, of which four bytes are already read.
    lerExato(entrada, 6);
    const unsigned char flags = static_cast<unsigned char>(inicio.at(3));
    // The optional fields are skipped in the order of the format: extra data, name, comment,
    // header CRC. The extra length is little-endian, so 05 01 skips 261 bytes.
    if (flags & 4) {
      const QByteArray n = lerExato(entrada, 2);
      lerExato(entrada, qint64(static_cast<unsigned char>(n.at(0))) |
                            qint64(static_cast<unsigned char>(n.at(1))) << 8);
    }
    // Name (8) and comment (16) end at a zero byte; without one the reads reach the end and raise.
    for (unsigned char bit : {8, 16})
      if (flags & bit)
        while (lerExato(entrada, 1).at(0) != '\0') {
        }
    if (flags & 2) lerExato(entrada, 2);
    const qint64 inicioDados = entrada.pos();
    if (tamanhoEntrada - inicioDados < 8)
      falhar(QStringLiteral("Dados compactados incompletos: falta o final do arquivo gzip."));
    // The trailer is taken as the last eight bytes of the input, then the position goes back to
    // the deflate data.
    entrada.seek(tamanhoEntrada - 8);
    const QByteArray final = lerExato(entrada, 8);
    entrada.seek(inicioDados);
    inflar(entrada, saida, -MAX_WBITS);
    const qint64 tamanhoSaida = saida.pos() - inicioSaida;
    saida.seek(inicioSaida);
    // When there is new data, the explicit end keeps older bytes beyond it in the output out of
    // the sum.
    const quint32 crc = CRC32Fluxo(saida, inicioSaida + tamanhoSaida);
    saida.seek(inicioSaida + tamanhoSaida);
    // A mismatch returns false instead of raising, with the data already in the output.
    return crc == lerLE32(final.left(4)) && quint32(tamanhoSaida) == lerLE32(final.mid(4, 4));
  }

  if (inicio.startsWith(QByteArray("\x78\x9C", 2))) {
    if (tamanhoEntrada < 6)
      falhar(QStringLiteral("Dados compactados incompletos: falta o final do fluxo zlib."));
    entrada.seek(tamanhoEntrada - 4);
    const quint32 esperado = lerBE32(lerExato(entrada, 4));
    entrada.seek(2);
    inflar(entrada, saida, -MAX_WBITS);
    const qint64 fim = saida.pos();
    saida.seek(inicioSaida);
    const quint32 adler = Adler32Fluxo(1, &saida, fim - inicioSaida);
    saida.seek(fim);
    return adler == esperado;
  }

  entrada.seek(0);
  // Here zlib reads the header and the Adler-32 itself, and a wrong one makes inflar raise. The
  // false below therefore means that no comparison was made here, not that one failed.
  inflar(entrada, saida, MAX_WBITS);
  return false;
}

// --- zip archives through minizip, reading from the QIODevice ----------------------------

namespace {

// minizip hands this result to the other callbacks as their stream, so s is the QIODevice set in
// opaque.
voidpf ZCALLBACK zipAbrir(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK zipLer(voidpf, voidpf s, void* buf, uLong n) {
  // read gives -1 on error, which would become a huge unsigned count; minizip gets 0 instead.
  return uLong(qMax<qint64>(0, static_cast<QIODevice*>(s)->read(static_cast<char*>(buf), qint64(n))));
}
uLong ZCALLBACK zipEscrever(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK zipPosicao(voidpf, voidpf s) { return ZPOS64_T(static_cast<QIODevice*>(s)->pos()); }
long ZCALLBACK zipPosicionar(voidpf, voidpf s, ZPOS64_T deslocamento, int origem) {
  auto* d = static_cast<QIODevice*>(s);
  qint64 alvo = qint64(deslocamento);
  if (origem == ZLIB_FILEFUNC_SEEK_CUR)
    alvo += d->pos();
  else if (origem == ZLIB_FILEFUNC_SEEK_END)
    alvo += d->size();
  return d->seek(alvo) ? 0 : -1;
}
// The device belongs to the caller, so closing the archive leaves it open.
int ZCALLBACK zipFechar(voidpf, voidpf) { return 0; }
int ZCALLBACK zipErro(voidpf, voidpf) { return 0; }

}  // namespace

void ExtrairPrimeiraEntradaZip(QIODevice& entrada, QIODevice& saida) {
  exigirAberto(entrada);
  zlib_filefunc64_def funcs{};
  funcs.zopen64_file = zipAbrir;
  funcs.zread_file = zipLer;
  funcs.zwrite_file = zipEscrever;
  funcs.ztell64_file = zipPosicao;
  funcs.zseek64_file = zipPosicionar;
  funcs.zclose_file = zipFechar;
  funcs.zerror_file = zipErro;
  funcs.opaque = &entrada;
  entrada.seek(0);
  unzFile zf = unzOpen2_64("zip", &funcs);
  if (!zf) falhar(QStringLiteral("Arquivo zip inválido."));
  const auto fechar = [&] { unzClose(zf); };
  if (unzGoToFirstFile(zf) != UNZ_OK || unzOpenCurrentFile(zf) != UNZ_OK) {
    fechar();
    falhar(QStringLiteral("Arquivo zip sem entradas ou com a primeira entrada ilegível."));
  }
  QByteArray bloco(int(kBloco), Qt::Uninitialized);
  int lidos = 0;
  // Positive is a byte count, 0 the end and negative an error, judged after the archive is closed.
  // Data goes to the output's current position, without a rewind.
  while ((lidos = unzReadCurrentFile(zf, bloco.data(), unsigned(bloco.size()))) > 0)
    saida.write(bloco.constData(), lidos);
  // minizip reports a CRC mismatch on closing an entry that was read to its end; the data has been
  // written by then.
  const int rc = unzCloseCurrentFile(zf);
  fechar();
  if (lidos < 0) falhar(QStringLiteral("Dados inválidos na primeira entrada do arquivo zip."));
  if (rc == UNZ_CRCERROR)
    falhar(QStringLiteral("Dados da primeira entrada do arquivo zip não conferem com o CRC-32."));
}

void DescomprimirParaFluxo(QIODevice& entrada, QIODevice& saida) {
  const int tipo = DetectarCompressao(entrada);
  if (tipo == tcZip) {
    ExtrairPrimeiraEntradaZip(entrada, saida);
    return;
  }
  // False with an unknown type is accepted, since zlib has checked that stream itself.
  if (!DescomprimirZ(entrada, saida)) {
    if (tipo == tcGZip)
      falhar(QStringLiteral("Dados descompactados não conferem com o CRC-32 ou o tamanho do arquivo gzip."));
    if (tipo == tcZlib)
      falhar(QStringLiteral("Dados descompactados não conferem com o Adler-32 do fluxo zlib."));
  }
}

namespace {

// Runs a stream routine into a byte string.
template <typename F>
QByteArray paraBytes(F rotina) {
  QByteArray resultado;
  QBuffer saida(&resultado);
  // ReadWrite is needed because DescomprimirZ reads its output back.
  saida.open(QIODevice::ReadWrite);
  rotina(saida);
  saida.close();
  return resultado;
}

// Runs a stream routine over a byte string.
template <typename F>
QByteArray deBytes(const QByteArray& dados, F rotina) {
  // QBuffer takes a non-const array; the copy shares its data with dados until one of them
  // changes.
  QByteArray copia = dados;
  QBuffer entrada(&copia);
  entrada.open(QIODevice::ReadOnly);
  return rotina(entrada);
}

}  // namespace

QByteArray DescomprimirFluxo(QIODevice& fluxo) {
  return paraBytes([&](QIODevice& saida) { DescomprimirParaFluxo(fluxo, saida); });
}

// Empty data raises, as it has no header to read.
QByteArray DescomprimirTexto(const QByteArray& dados) {
  return deBytes(dados, [](QIODevice& entrada) { return DescomprimirFluxo(entrada); });
}

QByteArray ComprimirFluxoGZip(QIODevice& fluxo) {
  return paraBytes([&](QIODevice& saida) { ComprimirZ(fluxo, saida, ncPadrao, tfGZip); });
}

// Empty data still gives a whole gzip member, which DescomprimirTexto turns back into empty data.
QByteArray ComprimirTextoGZip(const QByteArray& dados) {
  return deBytes(dados, [](QIODevice& entrada) { return ComprimirFluxoGZip(entrada); });
}
