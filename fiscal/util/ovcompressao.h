#pragma once
// Compression helpers for the documents that the tax authority's services send or accept
// compressed: gzip out; gzip, zlib or zip in, recognised by their first bytes. Streams are
// random-access QIODevices (QBuffer, QFile) open for reading (and writing for outputs).
//
// Failures raise EOvException: malformed or truncated deflate data, a gzip member whose
// CRC-32 or size does not match, a zlib stream whose Adler-32 does not match, a zip archive
// without entries or with a damaged first entry.
#include <QByteArray>
#include <QIODevice>

// Kinds returned by DetectarCompressao.
enum TTipoCompressao { tcDesconhecido = 0, tcZlib = 1, tcGZip = 2, tcZip = 3 };
// Stream kinds of ComprimirZ: 1 zlib stream written by zlib, 2 zlib with the header written
// here (78 9C, raw deflate, Adler-32), 3 gzip member.
enum TTipoFluxoZ { tfZlib = 1, tfZlibCabecalho = 2, tfGZip = 3 };
// Compression levels.
enum TNivelCompressao { ncNenhum = 0, ncRapido = 1, ncPadrao = 2, ncMaximo = 3 };

// 1F 8B 08 gzip; 78 9C zlib; "PK" 03 04 zip; anything else unknown. The position is kept.
int DetectarCompressao(QIODevice& fluxo);

// One gzip member at the default level.
QByteArray ComprimirTextoGZip(const QByteArray& dados);
QByteArray ComprimirFluxoGZip(QIODevice& fluxo);

// gzip, zlib or the first entry of a zip archive, decompressed.
QByteArray DescomprimirTexto(const QByteArray& dados);
QByteArray DescomprimirFluxo(QIODevice& fluxo);
void DescomprimirParaFluxo(QIODevice& entrada, QIODevice& saida);
// The uncompressed data of the archive's first entry; the others are ignored.
void ExtrairPrimeiraEntradaZip(QIODevice& entrada, QIODevice& saida);

// Compresses the whole input into the output (both from their start); the output is left at
// its start.
void ComprimirZ(QIODevice& entrada, QIODevice& saida, int nivel = ncPadrao, int tipo = tfGZip);
// Decompresses gzip, 78 9C zlib or any other zlib stream. True when the trailer's check
// (gzip: CRC-32 and size; 78 9C: Adler-32) matches; false for other zlib streams, whose own
// check zlib has verified.
bool DescomprimirZ(QIODevice& entrada, QIODevice& saida);

// CRC-32 from the current position up to the end offset (0: the stream's size); position kept.
quint32 CRC32Fluxo(QIODevice& fluxo, qint64 fim = 0);
// Adler-32 continued from the initial value over count bytes (0: up to the size); no stream: 1.
quint32 Adler32Fluxo(quint32 inicial, QIODevice* fluxo, qint64 quantidade = 0);
