/*
 * Formats numbers and dates by mask, taking names and separators from a TFormatSettings.
 * FormatFloat splits the mask into sections, picks one by the sign and by whether the rounded
 * value is zero, and formatarSecao lays the decimal digits from digitosDe over its placeholders.
 * FormatDateTime walks the mask letter by letter and calls itself again for letters that stand for
 * a whole format of the settings. Numbers are rounded on 15 significant decimal digits, not on the
 * binary value, so that what looks like a tie in decimal rounds as one.
 */
#include "base/formato.h"

#include <cmath>
#include <vector>

namespace {

// Fills in the names only; the separators and date formats keep the defaults of TFormatSettings.
TFormatSettings criarBrasil() {
  TFormatSettings fs;
  fs.ShortMonthNames = {QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"),
                        QStringLiteral("abr"), QStringLiteral("mai"), QStringLiteral("jun"),
                        QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                        QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
  fs.LongMonthNames = {QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
                       QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
                       QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
                       QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
  // Starts at Sunday because formatarData indexes with dayOfWeek() % 7, and Qt numbers Sunday 7.
  fs.ShortDayNames = {QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),
                      QStringLiteral("qua"), QStringLiteral("qui"), QStringLiteral("sex"),
                      QStringLiteral("sáb")};
  fs.LongDayNames = {QStringLiteral("domingo"),      QStringLiteral("segunda-feira"),
                     QStringLiteral("terça-feira"),  QStringLiteral("quarta-feira"),
                     QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                     QStringLiteral("sábado")};
  return fs;
}

// Decimal digits of |v| rounded half away from zero to `frac` places, from its 15 significant digits.
struct Digitos {
  QString inteiro;  // without leading zeros ("" for zero)
  QString fracao;   // exactly `frac` digits
  // Tells whether the rounded digits are all zero, which decides if a minus sign may be shown.
  bool zero() const {
    for (QChar c : inteiro)
      if (c != QLatin1Char('0')) return false;
    for (QChar c : fracao)
      if (c != QLatin1Char('0')) return false;
    return true;
  }
};

// 1.005 to two places becomes the digits 1 0 0 5 and rounds to 1.01, though the double itself lies
// slightly below the tie.
Digitos digitosDe(double a, int frac) {
  Digitos r;
  a = std::fabs(a);
  // Zero and non-finite values have no usable digits here: the integer part stays empty and the
  // fraction is all zeros.
  if (a == 0.0 || !std::isfinite(a)) {
    r.fracao = QString(frac, QLatin1Char('0'));
    return r;
  }
  const QString e = QString::number(a, 'e', 14);  // d.dddddddddddddde+XX
  const int posE = int(e.indexOf(QLatin1Char('e')));
  std::vector<int> d;
  for (int i = 0; i < posE; ++i)
    if (e.at(i).isDigit()) d.push_back(e.at(i).digitValue());
  // 1234.5 has exponent 3, so p = 4; 0.05 has exponent -2, so p = -1, meaning one zero between the
  // point and the first digit.
  int p = e.mid(posE + 1).toInt() + 1;  // digits before the decimal point
  const int k = p + frac;               // digits to keep
  // The first digit lies beyond the place that decides rounding, so the result is zero: 0.001 with
  // one decimal has p = -2 and k = -1.
  if (k < 0) {
    d.clear();
  } else if (k < int(d.size())) {
    // k may be 0, when the first digit alone decides: 0.05 with one decimal keeps no digits,
    // carries a new 1 and gives 0.1.
    const bool sobe = d[size_t(k)] >= 5;
    d.resize(size_t(k));
    if (sobe) {
      int i = k - 1;
      while (i >= 0 && d[size_t(i)] == 9) d[size_t(i--)] = 0;
      if (i >= 0) {
        ++d[size_t(i)];
      } else {
        // The carry ran past the first digit: 9.99 with one decimal turns 9 9 into 0 0, gains a
        // leading 1, and p grows to 2, giving 10.0.
        d.insert(d.begin(), 1);
        ++p;
      }
    }
  }
  // Places beyond the 15 digits held are filled with zeros.
  for (int i = 0; i < p; ++i) r.inteiro += QChar(u'0' + (i < int(d.size()) ? d[size_t(i)] : 0));
  while (r.inteiro.startsWith(QLatin1Char('0'))) r.inteiro.remove(0, 1);
  for (int i = 0; i < frac; ++i) {
    // A negative index is a zero right after the point: 0.05 with two decimals reads indexes -1
    // and 0, giving "05".
    const int idx = p + i;
    r.fracao += QChar(u'0' + (idx >= 0 && idx < int(d.size()) ? d[size_t(idx)] : 0));
  }
  return r;
}

QString agrupar(const QString& digitos, QChar sep) {
  QString out;
  const int n = int(digitos.size());
  for (int i = 0; i < n; ++i) {
    // A separator goes in wherever a multiple of three digits remains: 1234567 breaks before 2 and
    // before 5.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += digitos.at(i);
  }
  return out;
}

// Splits a mask at ";" outside quotes.
QStringList secoes(const QString& m) {
  QStringList out;
  QString cur;
  QChar aspas;
  for (QChar c : m) {
    // Quotes are kept in the section, since formatarSecao needs them to recognise the literal
    // text.
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();
      cur += c;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      aspas = c;
      cur += c;
    } else if (c == QLatin1Char(';')) {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Added even when empty, so the list has at least one section and callers may read the first
  // unchecked.
  out << cur;
  return out;
}

// One element of a mask section. A comma makes no token; it just sets the grouping flag.
struct Token {
  enum Tipo { Digito, Ponto, Literal, Expoente } tipo;
  QChar c;        // '0' or '#' for digits; the sign for the exponent
  QString texto;  // literal text; exponent letter
  int digitosExp = 0;
};

// Works in three passes: cut the section into tokens, count the placeholders to learn how many
// digits to produce, then emit token by token. With comSinal false no minus is written, because a
// negative section shows the sign in its own way.
QString formatarSecao(const QString& secao, double valor, bool comSinal, const TFormatSettings& fs) {
  std::vector<Token> toks;
  bool milhar = false, vistoPonto = false;
  for (int i = 0; i < secao.size(); ++i) {
    const QChar c = secao.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int fim = int(secao.indexOf(c, i + 1));
      // An unclosed quote takes the rest of the section as literal text.
      const int ate = fim < 0 ? int(secao.size()) : fim;
      toks.push_back({Token::Literal, {}, secao.mid(i + 1, ate - i - 1)});
      i = ate;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      toks.push_back({Token::Digito, c, {}});
    } else if (c == QLatin1Char('.') && !vistoPonto) {
      vistoPonto = true;
      toks.push_back({Token::Ponto, c, {}});
    } else if (c == QLatin1Char(',')) {
      // The comma is not printed where it stands; before the point it turns on grouping for the
      // whole integer part, after it there is no effect.
      if (!vistoPonto) milhar = true;
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < secao.size() &&
               (secao.at(i + 1) == QLatin1Char('+') || secao.at(i + 1) == QLatin1Char('-'))) {
      Token t{Token::Expoente, secao.at(i + 1), QString(c)};
      i += 2;
      while (i < secao.size() && secao.at(i) == QLatin1Char('0')) {
        ++t.digitosExp;
        ++i;
      }
      // The inner loop stopped on the first character after the zeros, and the for loop will
      // advance once more.
      --i;
      toks.push_back(t);
    } else {
      toks.push_back({Token::Literal, {}, QString(c)});
    }
  }

  int nInt = 0, minInt = 0, minFrac = 0, maxFrac = 0;
  bool antesPonto = true, primeiroZero = false;
  const Token* exp = nullptr;
  for (const Token& t : toks) {
    if (t.tipo == Token::Ponto) antesPonto = false;
    // The pointer stays valid because toks no longer grows after the first pass.
    if (t.tipo == Token::Expoente) exp = &t;
    if (t.tipo != Token::Digito || exp) continue;
    if (antesPonto) {
      ++nInt;
      // From the first "0" on, each integer placeholder is mandatory: "#,##0" has nInt = 4 and
      // minInt = 1.
      if (t.c == QLatin1Char('0')) primeiroZero = true;
      if (primeiroZero) ++minInt;
    } else {
      ++maxFrac;
      // The last "0" sets the minimum, so in "0.#0" both decimals are mandatory, and in "0.0#"
      // just one.
      if (t.c == QLatin1Char('0')) minFrac = maxFrac;
    }
  }

  double mant = std::fabs(valor);
  int expoente = 0;
  if (exp && mant != 0.0) {
    // The mantissa gets as many integer digits as there are integer placeholders, at least one:
    // 12345 under "0.00E+00" becomes 1.2345 with exponent 4.
    const int casasInt = std::max(nInt, 1);
    expoente = int(std::floor(std::log10(mant))) - (casasInt - 1);
    mant /= std::pow(10.0, expoente);
    // Trial rounding, as it may add an integer digit: 9.999 under "0.00E+00" would show 10.00, so
    // the exponent goes up by one and the result is 1.00 with exponent 1.
    Digitos teste = digitosDe(mant, maxFrac);
    if (teste.inteiro.size() > casasInt) {
      ++expoente;
      mant /= 10.0;
    }
  }
  Digitos dg = digitosDe(mant, maxFrac);
  // Judged on the rounded digits, so -0.004 under "0.00" shows no minus.
  const bool negativo = comSinal && valor < 0 && !dg.zero();
  QString inteiro = dg.inteiro;
  if (inteiro.size() < minInt) inteiro = QString(minInt - inteiro.size(), QLatin1Char('0')) + inteiro;
  // Optional decimals lose their trailing zeros down to minFrac: 1.5 under "0.0##" keeps "5".
  QString fracao = dg.fracao;
  while (fracao.size() > minFrac && fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);

  // Integer placeholders take digits right to left; the leftmost one takes the surplus.
  QString out;
  // The minus precedes leading literals as well: -5 under "R$ 0" gives "-R$ 5".
  if (negativo) out += QLatin1Char('-');
  const int len = int(inteiro.size());
  int vistosInt = 0;
  bool emitiuDigito = false;
  int idxFrac = 0;
  antesPonto = true;
  bool expEmitido = false;
  for (const Token& t : toks) {
    switch (t.tipo) {
      case Token::Literal:
        // A literal among the integer placeholders waits for a first digit: "##/##" gives "12/34"
        // for 1234 but "5" for 5.
        if (!antesPonto || vistosInt == 0 || vistosInt == nInt || emitiuDigito) out += t.texto;
        break;
      case Token::Ponto:
        antesPonto = false;
        // No decimals left means no separator: 3 under "0.##" gives "3".
        if (!fracao.isEmpty()) out += fs.DecimalSeparator;
        break;
      case Token::Digito:
        // Placeholders after the exponent were not counted in the second pass, so they print
        // nothing.
        if (expEmitido) break;
        if (antesPonto) {
          const int lugar = nInt - 1 - vistosInt;  // 0 = units
          QString parte;
          if (vistosInt == 0) {
            // 12345 under "##0" has two places still to come after the first placeholder, which
            // therefore takes "123"; the others take "4" and "5".
            if (len > lugar) parte = inteiro.left(len - lugar);
          } else if (len > lugar) {
            parte = inteiro.mid(len - 1 - lugar, 1);
          }
          ++vistosInt;
          if (milhar) {
            // Grouping works on the whole integer text: it is emitted once, at the first placeholder.
            if (vistosInt == 1)
              parte = agrupar(inteiro, fs.ThousandSeparator);
            else
              parte.clear();
          }
          if (!parte.isEmpty()) emitiuDigito = true;
          out += parte;
        } else {
          if (idxFrac < fracao.size()) out += fracao.at(idxFrac);
          ++idxFrac;
        }
        break;
      case Token::Expoente: {
        expEmitido = true;
        out += t.texto;
        // A negative exponent shows its sign under either form; a plus appears only if the mask
        // asked with "E+".
        if (expoente < 0)
          out += QLatin1Char('-');
        else if (t.c == QLatin1Char('+'))
          out += QLatin1Char('+');
        out += QString::number(std::abs(expoente)).rightJustified(t.digitosExp, QLatin1Char('0'));
        break;
      }
    }
  }
  return out;
}

}  // namespace

const TFormatSettings& FormatoBrasil() {
  static const TFormatSettings fs = criarBrasil();
  return fs;
}

// Same names as FormatoBrasil, but with the point and comma fixed here. Both are built on first
// use and shared afterwards.
const TFormatSettings& FormatoFiscal() {
  static const TFormatSettings fs = [] {
    TFormatSettings f = criarBrasil();
    f.DecimalSeparator = QLatin1Char('.');
    f.ThousandSeparator = QLatin1Char(',');
    return f;
  }();
  return fs;
}

// Gives the shortest text of the 15 significant digits: 0.1 + 0.2 yields a 3 followed by zeros,
// which are dropped. Zero, NaN and the infinities leave first, so the digit code sees finite,
// non-zero values.
QString FloatToStrGeral(double valor, const TFormatSettings& fs) {
  if (valor == 0.0) return QStringLiteral("0");
  if (std::isnan(valor)) return QStringLiteral("NAN");
  if (std::isinf(valor)) return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  const QString e = QString::number(std::fabs(valor), 'e', 14);
  const int posE = int(e.indexOf(QLatin1Char('e')));
  QString digs;
  for (int i = 0; i < posE; ++i)
    if (e.at(i).isDigit()) digs += e.at(i);
  int expoente = e.mid(posE + 1).toInt();
  while (digs.size() > 1 && digs.endsWith(QLatin1Char('0'))) digs.chop(1);
  QString out = valor < 0 ? QStringLiteral("-") : QString();
  // Very large and very small values take the exponent form: 10^15 gives "1E15" and 0.000001 gives
  // "1E-6".
  if (expoente >= 15 || std::fabs(valor) < 0.00001) {
    out += digs.left(1);
    if (digs.size() > 1) out += fs.DecimalSeparator + digs.mid(1);
    out += QLatin1Char('E') + QString::number(expoente);
    return out;
  }
  // 0.05 has exponent -2 and digits "5", so one zero goes between the separator and the 5.
  if (expoente < 0) {
    out += QLatin1Char('0') + QString(fs.DecimalSeparator) + QString(-expoente - 1, QLatin1Char('0')) + digs;
  } else if (digs.size() <= expoente + 1) {
    // Puts back the zeros trimmed from a whole number: 1200 has digits "12" and exponent 3, so two
    // are added.
    out += digs + QString(expoente + 1 - digs.size(), QLatin1Char('0'));
  } else {
    out += digs.left(expoente + 1) + fs.DecimalSeparator + digs.mid(expoente + 1);
  }
  return out;
}

// Sections stand for positive, negative and zero values. A missing or empty second section leaves
// negatives to the first one, with a minus in front.
QString FormatFloat(const QString& mascara, double valor, const TFormatSettings& fs) {
  if (mascara.isEmpty()) return FloatToStrGeral(valor, fs);
  const QStringList sec = secoes(mascara);
  if (valor < 0 && sec.size() >= 2 && !sec.at(1).isEmpty()) {
    // The negative section carries its own sign; it applies only when the rounded value is not zero.
    const QString r = formatarSecao(sec.at(1), valor, false, fs);
    // With a third section present, the first one is formatted for the value and for 0 to learn
    // whether the value rounds to zero: -0.001 under "0.00;(0.00);-" goes on to the third section
    // and gives "-".
    if (!(sec.size() >= 3 && !sec.at(2).isEmpty() &&
          formatarSecao(sec.at(0), valor, false, fs) == formatarSecao(sec.at(0), 0.0, false, fs)))
      return r;
  }
  QString zero = formatarSecao(sec.at(0), 0.0, false, fs);
  QString r = formatarSecao(sec.at(0), valor, true, fs);
  // Comparing texts sends tiny values to the zero section as well: 0.001 under "0.00;;-" gives
  // "-".
  if (sec.size() >= 3 && !sec.at(2).isEmpty() && (r == zero || r == QLatin1Char('-') + zero))
    return formatarSecao(sec.at(2), 0.0, false, fs);
  return r;
}

namespace {

// Length of the run of one letter from i, ignoring case; c must already be lower case.
int contarIguais(const QString& m, int i, QChar c) {
  int n = 0;
  while (i + n < m.size() && m.at(i + n).toLower() == c) ++n;
  return n;
}

bool comecaCom(const QString& m, int i, const char* s) {
  return m.mid(i, int(qstrlen(s))).compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
}

// Appends to out, so nested calls continue the same text. nivel stops formats that refer to
// themselves: at level 2, "t" and "c" are copied as plain characters and five or more "d" print
// nothing.
void formatarData(const QString& m, TDateTime v, const TFormatSettings& fs, QString& out, int nivel) {
  const QDate d = v.toQDate();
  const QTime t = v.toQTime();
  // Searched over the whole mask beforehand, because the hour usually comes before the marker that
  // makes it a 12-hour one.
  const bool doze = m.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                    m.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                    m.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
  // Lets "m" mean minutes after an hour: "hh:mm" prints minutes, "dd/mm" the month. Separators and
  // literals leave the flag alone, while the other date and time letters clear it.
  bool ultimoFoiHora = false;
  for (int i = 0; i < m.size();) {
    const QChar c = m.at(i);
    const QChar lc = c.toLower();
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      int fim = int(m.indexOf(c, i + 1));
      if (fim < 0) fim = int(m.size());
      out += m.mid(i + 1, fim - i - 1);
      i = fim + 1;
      continue;
    }
    // The markers are consumed whole before the letters are examined, otherwise their "m" would be
    // read as a month.
    if (comecaCom(m, i, "am/pm")) {
      out += t.hour() < 12 ? fs.TimeAMString : fs.TimePMString;
      i += 5;
      continue;
    }
    if (comecaCom(m, i, "a/p")) {
      out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
      // The case follows the first letter of the marker in the mask.
      if (c.isUpper()) out[out.size() - 1] = out.back().toUpper();
      i += 3;
      continue;
    }
    if (comecaCom(m, i, "ampm")) {
      out += t.hour() < 12 ? fs.TimeAMString : fs.TimePMString;
      i += 4;
      continue;
    }
    const int n = contarIguais(m, i, lc);
    if (lc == QLatin1Char('d')) {
      if (n == 1)
        out += QString::number(d.day());
      else if (n == 2)
        out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
      else if (n == 3)
        out += fs.ShortDayNames.value(d.dayOfWeek() % 7);
      else if (n == 4)
        out += fs.LongDayNames.value(d.dayOfWeek() % 7);
      else if (n == 5 && nivel < 2)
        formatarData(fs.ShortDateFormat, v, fs, out, nivel + 1);
      else if (nivel < 2)
        formatarData(fs.LongDateFormat, v, fs, out, nivel + 1);
      i += n;
      ultimoFoiHora = false;
    } else if (lc == QLatin1Char('m')) {
      // Three or more letters are a month name even after an hour.
      if (ultimoFoiHora && n <= 2) {
        out += n == 1 ? QString::number(t.minute())
                      : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
      } else if (n == 1) {
        out += QString::number(d.month());
      } else if (n == 2) {
        out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
      } else if (n == 3) {
        // value() returns an empty text for an index out of range, as with the month 0 of an
        // invalid date.
        out += fs.ShortMonthNames.value(d.month() - 1);
      } else {
        out += fs.LongMonthNames.value(d.month() - 1);
      }
      i += n;
      ultimoFoiHora = false;
    } else if (lc == QLatin1Char('y')) {
      // One or two letters give the two-digit year, three or more at least four digits.
      out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                    : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
      i += n;
      ultimoFoiHora = false;
    } else if (lc == QLatin1Char('h')) {
      int h = t.hour();
      if (doze) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        h %= 12;
        if (h == 0) h = 12;
      }
      out += n == 1 ? QString::number(h) : QString::number(h).rightJustified(2, QLatin1Char('0'));
      // Takes at most two letters, so a longer run is read as several hour fields, unlike "d" and
      // "y", whose run is consumed whole.
      i += std::min(n, 2);
      ultimoFoiHora = true;
    } else if (lc == QLatin1Char('n')) {
      out += n == 1 ? QString::number(t.minute())
                    : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
      i += std::min(n, 2);
      ultimoFoiHora = false;
    } else if (lc == QLatin1Char('s')) {
      out += n == 1 ? QString::number(t.second())
                    : QString::number(t.second()).rightJustified(2, QLatin1Char('0'));
      i += std::min(n, 2);
      ultimoFoiHora = false;
    } else if (lc == QLatin1Char('z')) {
      // 5 milliseconds give "005" for "zzz" and "5" for "z".
      out +=
          n >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
      i += n >= 3 ? 3 : 1;
      ultimoFoiHora = false;
    } else if (lc == QLatin1Char('t') && nivel < 2) {
      formatarData(n >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, v, fs, out, nivel + 1);
      i += std::min(n, 2);
      ultimoFoiHora = false;
    } else if (lc == QLatin1Char('c') && nivel < 2) {
      formatarData(fs.ShortDateFormat, v, fs, out, nivel + 1);
      // At exactly midnight the "c" format shows the date alone.
      if (v.TimeOf().value() != 0.0) {
        out += QLatin1Char(' ');
        formatarData(fs.LongTimeFormat, v, fs, out, nivel + 1);
      }
      i += 1;
      ultimoFoiHora = false;
    } else if (c == QLatin1Char('/')) {
      // An unquoted "/" or ":" stands for the separator of the settings; quoted, it is copied as
      // it is.
      out += fs.DateSeparator;
      ++i;
    } else if (c == QLatin1Char(':')) {
      out += fs.TimeSeparator;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
}

}  // namespace

QString FormatDateTime(const QString& mascara, TDateTime valor, const TFormatSettings& fs) {
  QString out;
  // An empty mask means "c": the short date, then the long time unless it is midnight.
  formatarData(mascara.isEmpty() ? QStringLiteral("c") : mascara, valor, fs, out, 0);
  return out;
}
