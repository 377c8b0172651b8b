/*
 * Converts numbers to and from decimal, hexadecimal and bit texts, and rounds or truncates values.
 * Decimal text must pass a strict form check before Qt converts it, and the hexadecimal readers
 * share one decoder that reports failure instead of throwing. The truncating, comparing and NBR
 * 5891 routines first round at the ninth decimal through ArredondarEmPotencia, so that binary
 * noise cannot tip a digit. The functions keep no state and can be called in any order.
 */
#include "fiscal/util/ovnumeros.h"

#include <cmath>
#include <limits>

#include "base/excecoes.h"
#include "base/formato.h"
#include "fiscal/util/ovtexto.h"

// --- Zero ---------------------------------------------------------------------------------

bool ValorZerado(double valor) { return valor == 0.0; }

// There is no tolerance: -0.0 counts as zero, and NaN counts as different from zero.
bool ValorDiferenteDeZero(double valor) { return valor != 0.0; }

bool InteiroZero(qint64 valor) { return valor == 0; }

// --- Numbers and text ---------------------------------------------------------------------

namespace {

// Sign, digits with at most one separator (already turned into "."), optional exponent.
bool formaDecimal(const QString& s) {
  qsizetype i = 0;
  const qsizetype n = s.size();
  if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
  int digitos = 0;
  bool separador = false;
  for (; i < n; ++i) {
    const QChar c = s.at(i);
    if (EhAlgarismo(c)) {
      ++digitos;
    } else if (c == u'.' && !separador) {
      separador = true;
    } else {
      break;
    }
  }
  // A lone sign or separator is refused here, while ".5" and "5." pass.
  if (digitos == 0) return false;
  if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
    ++i;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
    const qsizetype inicioExpoente = i;
    while (i < n && EhAlgarismo(s.at(i))) ++i;
    if (i == inicioExpoente) return false;
  }
  // Anything left over makes the text invalid, such as the second separator of "1.000.00".
  return i == n;
}

}  // namespace

double LerValor(const QString& texto) {
  QString s = texto.trimmed();
  s.replace(u',', u'.');
  bool ok = formaDecimal(s);
  const double valor = ok ? s.toDouble(&ok) : 0.0;
  // Also catches a well-formed text whose value is too large for a double, such as "1e999".
  if (!ok || !std::isfinite(valor))
    throw EConvertError(TextoNativo(QStringLiteral("'%1' não é um valor numérico válido")).arg(texto));
  return valor;
}

// A text of blanks alone also gives padrao, by way of the exception.
double LerValorOuPadrao(const QString& texto, double padrao) {
  if (texto.isEmpty()) return padrao;
  try {
    return LerValor(texto);
  } catch (const EConvertError&) {
    return padrao;
  }
}

QString ValorComSeparador(double valor, QChar decimal, const QString& mascara) {
  TFormatSettings fs = FormatoFiscal();
  fs.DecimalSeparator = decimal.isNull() ? QChar(u'.') : decimal;
  if (mascara.isEmpty()) return FloatToStrGeral(valor, fs);
  // The mask's grouping marks a place that is then dropped: no thousands separator at all.
  const QChar marca(0xE000);
  fs.ThousandSeparator = marca;
  QString out = FormatFloat(mascara, valor, fs);
  // Since the mark differs from the usual decimal characters, removing it cannot take the decimal
  // separator away too.
  out.remove(marca);
  return out;
}

QString ValorComMascaraBR(double valor, const QString& mascara) {
  TFormatSettings fs = FormatoBrasil();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  return FormatFloat(mascara.isEmpty() ? QStringLiteral(",0.00") : mascara, valor, fs);
}

QString MascaraCasasDecimais(int decimais, bool milhar) {
  if (decimais < 1) return QStringLiteral("0");
  return (milhar ? QStringLiteral(",") : QString()) + QStringLiteral("0.") + QString(decimais, u'0');
}

QString HexDosBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QByteArray HexParaBytes(const QString& texto) {
  QByteArray out;
  if (!TentarHexParaBytes(texto, out))
    throw EConvertError(TextoNativo(QStringLiteral("'%1' não é um valor hexadecimal válido")).arg(texto));
  return out;
}

// On failure bytes is left empty, not half filled. A blank text has no pairs and succeeds with no
// bytes.
bool TentarHexParaBytes(const QString& texto, QByteArray& bytes) {
  const QString s = texto.trimmed();
  QByteArray out;
  out.reserve(s.size() / 2);
  for (qsizetype i = 0; i + 1 < s.size(); i += 2) {
    const QChar alto = s.at(i), baixo = s.at(i + 1);
    // Both characters are tested beforehand because fromHex skips invalid ones without reporting
    // them.
    if (!EhHexadecimal(alto) || !EhHexadecimal(baixo)) {
      bytes.clear();
      return false;
    }
    const char par[2] = {char(alto.unicode()), char(baixo.unicode())};
    out.append(QByteArray::fromHex(QByteArray::fromRawData(par, 2)));
  }
  bytes = out;
  return true;
}

QByteArray DecodificarHexOuPadrao(const QString& texto, const QByteArray& padrao) {
  QByteArray out;
  // A blank text decodes to an empty array and so does not give padrao.
  return TentarHexParaBytes(texto, out) ? out : padrao;
}

QString BitsEmTexto(qint64 valor, int largura) {
  if (largura <= 0) return QString();
  const auto bits = static_cast<quint64>(valor);
  QString out(largura, u'0');
  // Places beyond the 64th stay "0", even for a negative value, since a shift of 64 or more is
  // undefined. A narrow width drops the high bits: 5 in two places gives "01".
  for (int i = 0; i < largura && i < 64; ++i)
    if ((bits >> i) & 1u) out[largura - 1 - i] = u'1';
  return out;
}

qint64 BitsDeTexto(const QString& texto) {
  qsizetype i = 0;
  while (i < texto.size() && texto.at(i) == u'0') ++i;
  quint64 valor = 0;
  // "101" goes through 1 and 2 to 5. Past 64 significant characters the highest bits are shifted
  // out.
  for (; i < texto.size(); ++i) valor = (valor << 1) | (texto.at(i) == u'1' ? 1u : 0u);
  return static_cast<qint64>(valor);
}

char ByteParaCaractere(quint8 valor) { return static_cast<char>(valor); }

QByteArray InteiroParaBytes(qint64 valor, int n) {
  QByteArray out;
  const auto bits = static_cast<quint64>(valor);
  // 258 in four bytes gives 02 01 00 00. Bytes past the eighth are zero, for negative values too.
  for (int i = 0; i < n; ++i) out.append(i < 8 ? char((bits >> (8 * i)) & 0xFF) : '\0');
  return out;
}

bool BitLigado(qint32 valor, int bit) {
  if (bit < 0 || bit > 31) return false;
  return (static_cast<quint32>(valor) >> bit) & 1u;
}

qint32 LigarBit(qint32 valor, int bit) {
  if (bit < 0 || bit > 31) return valor;
  // The work is done unsigned so that bit 31, the sign bit, can be set without signed overflow.
  return static_cast<qint32>(static_cast<quint32>(valor) | (1u << bit));
}

// --- Rounding and truncation --------------------------------------------------------------

namespace {

// 10^expoente, exact for the positive powers a double holds exactly.
double potenciaDeDez(int expoente) {
  double p = 1.0;
  for (int i = 0; i < std::abs(expoente); ++i) p *= 10.0;
  return expoente < 0 ? 1.0 / p : p;
}

double parteInteira(double v) { return std::trunc(v); }

double parteFracionaria(double v) { return v - std::trunc(v); }

}  // namespace

double ArredondarEmPotencia(double valor, int expoente) {
  const double p = potenciaDeDez(expoente);
  // Dividing first makes the wanted place the units digit: with exponent 1, 25 becomes 2.5, then
  // 3, and returns as 30; -25 gives -30.
  const double escalado = valor / p;
  // NaN, infinity and a quotient that overflows return the value untouched.
  if (!std::isfinite(escalado)) return valor;
  return p * parteInteira(valor < 0 ? escalado - 0.5 : escalado + 0.5);
}

qint64 TruncarSeguro(double valor) {
  const double t = parteInteira(ArredondarEmPotencia(valor, -9));
  if (std::isnan(t)) return 0;
  // Values at or beyond the limits saturate, because converting an out-of-range double to an
  // integer is undefined; NaN gives 0.
  constexpr double kLimite = 9223372036854775807.0;  // rounds up to 2^63
  if (t >= kLimite) return std::numeric_limits<qint64>::max();
  if (t <= -kLimite) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(t);
}

double TruncarDecimais(double valor, int decimais) {
  const double fracao = parteFracionaria(valor);
  if (fracao == 0.0) return valor;
  const double p = potenciaDeDez(std::abs(decimais));
  // Only the fraction is scaled, which keeps a large integer part out of the multiplication. For
  // 1.15 at two places the product is slightly under 15; TruncarSeguro rounds the noise away, so
  // the result is 1.15 and not 1.14.
  return parteInteira(valor) + double(TruncarSeguro(fracao * p)) / p;
}

int CompararComTolerancia(double a, double b, double tolerancia) {
  const double d = ArredondarEmPotencia(std::fabs(a - b), -9);
  // A difference equal to the tolerance still counts as equal. A NaN operand fails both
  // comparisons and gives 1.
  if (d <= tolerancia) return 0;
  return a < b ? -1 : 1;
}

// Works on the absolute value and restores the sign at the end. The tens and above are set aside
// in intPart, so only the units digit and the fraction are scaled: 12.345 at two places gives
// intPart 1 and w 234.5.
double ArredondarNBR5891(double valor, int decimais, double delta) {
  const bool negativo = valor < 0;
  const double pot = potenciaDeDez(std::abs(decimais));
  const double q = std::fabs(valor) / 10.0;
  const double intPart = parteInteira(q);
  const double fracPart = parteFracionaria(q);
  const double w = ArredondarEmPotencia(fracPart * 10.0 * pot, -9);
  double mantido = parteInteira(w);
  // The first two discarded digits, 0 to 99: above 50 rounds up, below 50 leaves mantido as it is.
  const double descartado = parteInteira(parteFracionaria(w) * 100.0);
  if (descartado > 50) {
    mantido += 1;
  } else if (descartado == 50) {
    const auto ultimo = static_cast<qint64>(std::round(parteFracionaria(mantido / 10.0) * 10.0));
    // 2.345 keeps 234 because 4 is even, giving 2.34, while 2.355 goes from 235 to 236, giving
    // 2.36. With 2.34501 the part after the 5 is 0.01, above the default delta, so it rounds up to
    // 2.35.
    if (ultimo % 2 != 0 || parteFracionaria(w * 10.0) > delta) mantido += 1;
  }
  const double resultado = intPart * 10.0 + mantido / pot;
  return negativo ? -resultado : resultado;
}
