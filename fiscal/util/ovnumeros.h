#pragma once
// Number helpers of the fiscal routines: text conversions with fixed separators (whatever the
// machine's locale), hexadecimal and bit texts, and the rounding and truncation rules of tax
// values (among them the ABNT NBR 5891 rounding).
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QtGlobal>

// --- Zero ---------------------------------------------------------------------------------

bool ValorZerado(double valor);           // exactly 0
bool ValorDiferenteDeZero(double valor);  // not exactly 0
bool InteiroZero(qint64 valor);

// --- Numbers and text ---------------------------------------------------------------------

// Reads a decimal number where "." and "," both stand for the decimal separator; raises
// EConvertError on anything else ("1.000,00" holds two separators and is an error).
double LerValor(const QString& texto);
double LerValorOuPadrao(const QString& texto, double padrao);
// Formatted by the number mask (empty: the general form) with the given decimal character and
// no thousands separator.
QString ValorComSeparador(double valor, QChar decimal = u'.', const QString& mascara = QString());
// Formatted by the number mask with "," as decimal and "." as thousands separator.
QString ValorComMascaraBR(double valor, const QString& mascara = QStringLiteral(",0.00"));
// "0" for decimais < 1; else ["," when milhar] "0." followed by decimais zeros.
QString MascaraCasasDecimais(int decimais, bool milhar = true);

// Each byte as two upper-case hexadecimal digits.
QString HexDosBytes(const QByteArray& bytes);
// Each pair of hexadecimal digits becomes a byte (a trailing odd digit is ignored); raises
// EConvertError on a pair that is not hexadecimal.
QByteArray HexParaBytes(const QString& texto);
bool TentarHexParaBytes(const QString& texto, QByteArray& bytes);
QByteArray DecodificarHexOuPadrao(const QString& texto, const QByteArray& padrao);

// "0"/"1" text of the given width, lowest bit rightmost.
QString BitsEmTexto(qint64 valor, int largura);
// Leading "0"s skipped; "1" counts as 1, any other character as 0, rightmost lowest.
qint64 BitsDeTexto(const QString& texto);
char ByteParaCaractere(quint8 valor);
// The integer as n bytes, least significant first.
QByteArray InteiroParaBytes(qint64 valor, int n);
bool BitLigado(qint32 valor, int bit);   // bit 0-31
qint32 LigarBit(qint32 valor, int bit);  // bit 0-31

// --- Rounding and truncation --------------------------------------------------------------

// Half away from zero at the power of ten 10^expoente (-9 removes binary noise at the 9th decimal).
double ArredondarEmPotencia(double valor, int expoente = -2);
// The integer part of the value once rounded at the 9th decimal: 2.9999999999 gives 3.
qint64 TruncarSeguro(double valor);
// Cuts the value to |decimais| places, after removing binary noise.
double TruncarDecimais(double valor, int decimais);
// 0 when |a - b| (at 9 decimals) is within the tolerance; else -1 when a < b, 1 otherwise.
int CompararComTolerancia(double a, double b, double tolerancia);
// Rounding of ABNT NBR 5891 to |decimais| places: a discarded 5 rounds to the even digit unless
// anything beyond it exceeds delta.
double ArredondarNBR5891(double valor, int decimais, double delta = 0.00001);
