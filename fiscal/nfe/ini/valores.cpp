// Value forms of the note INI layout: how numbers, dates and codes are written and read.
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "base/excecoes.h"
#include "base/formato.h"
#include "fiscal/nfe/ini/layout_interno.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"

namespace nfeini {

// p1 is written in each name, while p2 and p3 are added when above zero: ("NVE", 1, 2) gives
// "NVE001002". Positions therefore start at 1, and a p3 given without p2 would read as a two-level
// name.
QString Secao(const char* base, int p1, int p2, int p3) {
  QString s = QLatin1String(base) + NumeroComZeros(p1, 3);
  if (p2 > 0) s += NumeroComZeros(p2, 3);
  if (p3 > 0) s += NumeroComZeros(p3, 3);
  return s;
}

// ---------- Writing ----------

void Escrita::texto(const QString& secao, const char* chave, const QString& valor) {
  // A value is one line: a line break inside a text would end it and let the rest be read as
  // keys or sections of its own.
  if (valor.contains(u'\r') || valor.contains(u'\n')) {
    // "\r\n" comes first among the alternatives so that a pair turns into one blank and not two:
    // "a\r\nb" is written as "a b".
    static const QRegularExpression quebras(QStringLiteral("\r\n|\r|\n"));
    ini_.WriteString(secao, QLatin1String(chave), QString(valor).replace(quebras, QStringLiteral(" ")));
    return;
  }
  ini_.WriteString(secao, QLatin1String(chave), valor);
}

void Escrita::inteiro(const QString& secao, const char* chave, qint64 valor) {
  texto(secao, chave, QString::number(valor));
}

void Escrita::numero(const QString& secao, const char* chave, Currency valor) {
  texto(secao, chave, FloatToStrGeral(valor.toDouble(), FormatoBrasil()));
}

void Escrita::real(const QString& secao, const char* chave, double valor) {
  texto(secao, chave, FloatToStrGeral(valor, FormatoBrasil()));
}

void Escrita::data(const QString& secao, const char* chave, TDateTime valor) {
  const TFormatSettings& fs = FormatoBrasil();
  texto(secao, chave, FormatDateTime(fs.ShortDateFormat, valor.DateOf(), fs));
}

// Leaves the time out when it prints the same as a zero time, so midnight is written as a bare
// date. The comparison is between formatted texts, so a fraction the time format does not show
// adds nothing either.
void Escrita::dataHora(const QString& secao, const char* chave, TDateTime valor) {
  const TFormatSettings& fs = FormatoBrasil();
  QString t = FormatDateTime(fs.ShortDateFormat, valor.DateOf(), fs);
  const QString hora = FormatDateTime(fs.LongTimeFormat, valor, fs);
  if (hora != FormatDateTime(fs.LongTimeFormat, TDateTime(), fs)) t += QLatin1Char(' ') + hora;
  texto(secao, chave, t);
}

// Entry 1000 would need a fourth digit in its section name, and LerIni refuses product sections
// with such positions, so the writer stops before producing them.
void Escrita::conferirTamanho(int quantidade, const char* lista) {
  if (quantidade > TNFeIniLayout::kMaxPosicoes)
    throw EOvNFeException(QStringLiteral("A lista %1 tem %2 entradas; o arquivo INI comporta no máximo %3.")
                              .arg(QLatin1String(lista))
                              .arg(quantidade)
                              .arg(TNFeIniLayout::kMaxPosicoes));
}

// ---------- Text parsing ----------

qint64 LerInteiroIni(const QString& texto, bool& ok) {
  QString s = texto.trimmed();
  bool negativo = false;
  // One sign is taken off before the base is known, so "-0x1F" reads as -31. A second sign stays
  // in the text and fails the digit checks below.
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    negativo = s.startsWith(u'-');
    s.remove(0, 1);
  }
  qint64 v = 0;
  if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    s.remove(0, 2);
    ok = !s.isEmpty();
    for (QChar c : s) ok = ok && (c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c));
    if (ok) v = s.toLongLong(&ok, 16);
  } else {
    ok = !s.isEmpty();
    // Digits are checked by hand because toLongLong would take a sign or blanks of its own. It
    // still decides the overflow, and since it sees the magnitude alone, the lowest value accepted
    // is -9223372036854775807.
    for (QChar c : s) ok = ok && c >= u'0' && c <= u'9';
    if (ok) v = s.toLongLong(&ok, 10);
  }
  if (!ok) return 0;
  return negativo ? -v : v;
}

namespace {

// A number split into text parts, so that money can be computed without passing through a double.
// "-1.234,56" becomes negativo true, inteiro "1234" and fracao "56".
struct Decimal {
  bool negativo = false;
  QString inteiro;   // digits
  QString fracao;    // digits
  int expoente = 0;  // power of ten after the fraction
  bool comExpoente = false;
};

// Digits grouped by thousands: 1 to 3 digits, then groups of exactly 3.
bool juntarMilhares(const QString& parte, QChar separador, QString& digitos) {
  // The groups are copied out before digitos is assigned, which lets decompor pass the same string
  // as input and output. On failure digitos keeps its value. Group lengths are checked here; that
  // the characters are digits is left to the caller.
  const QStringList grupos = parte.split(separador);
  for (qsizetype i = 0; i < grupos.size(); ++i) {
    const qsizetype n = grupos.at(i).size();
    if (i == 0 ? (n < 1 || n > 3) : n != 3) return false;
  }
  digitos = grupos.join(QString());
  return true;
}

// An empty string passes, so callers that need at least one digit test for that themselves.
bool soDigitos(const QString& s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool decompor(const QString& texto, Decimal& d) {
  QString s = texto.trimmed();
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    d.negativo = s.startsWith(u'-');
    s.remove(0, 1);
  }
  // The exponent is cut off first, so that the marks counted below belong to the mantissa alone.
  const qsizetype posE = s.indexOf(u'E', 0, Qt::CaseInsensitive);
  if (posE >= 0) {
    bool ok = false;
    QString e = s.mid(posE + 1);
    if (e.startsWith(u'+')) e.remove(0, 1);
    const QString digitosE = e.startsWith(u'-') ? e.mid(1) : e;
    if (digitosE.isEmpty() || !soDigitos(digitosE)) return false;
    d.expoente = e.toInt(&ok);
    if (!ok) return false;
    d.comExpoente = true;
    s = s.left(posE);
  }
  const qsizetype pontos = s.count(u'.'), virgulas = s.count(u',');
  QString parteInteira = s;
  if (pontos + virgulas > 0) {
    // For "1.234,56" the last mark is the comma: decimal is ',', milhar is '.', and each occurs
    // once. A single mark is taken as decimal, so "1.234" is one and a fraction, not a thousand.
    const qsizetype ultimo = qMax(s.lastIndexOf(u'.'), s.lastIndexOf(u','));
    const QChar decimal = s.at(ultimo);
    const QChar milhar = decimal == u'.' ? QChar(u',') : QChar(u'.');
    const qsizetype doDecimal = decimal == u'.' ? pontos : virgulas;
    const qsizetype doMilhar = decimal == u'.' ? virgulas : pontos;
    if (doMilhar == 0 && doDecimal > 1) {
      // One mark repeated: it groups thousands and there are no decimals.
      if (d.comExpoente || !juntarMilhares(s, decimal, d.inteiro)) return false;
      return soDigitos(d.inteiro);
    }
    // Both marks are present here and the decimal one is repeated, as in "1.234,5,6", which has no
    // single reading.
    if (doDecimal > 1) return false;
    parteInteira = s.left(ultimo);
    d.fracao = s.mid(ultimo + 1);
    if (doMilhar > 0) {
      if (d.comExpoente || !juntarMilhares(parteInteira, milhar, parteInteira)) return false;
    }
  }
  d.inteiro = parteInteira;
  // One side may be missing: ",5" and "5," are numbers, a lone "," is not.
  if (d.inteiro.isEmpty() && d.fracao.isEmpty()) return false;
  return soDigitos(d.inteiro) && soDigitos(d.fracao);
}

}  // namespace

double LerNumeroIni(const QString& texto, bool& ok) {
  Decimal d;
  ok = decompor(texto, d);
  if (!ok) return 0;
  QString c = (d.negativo ? QStringLiteral("-") : QString()) +
              (d.inteiro.isEmpty() ? QStringLiteral("0") : d.inteiro);
  if (!d.fracao.isEmpty()) c += QLatin1Char('.') + d.fracao;
  if (d.comExpoente) c += QLatin1Char('e') + QString::number(d.expoente);
  const double v = c.toDouble(&ok);
  if (!ok || !std::isfinite(v)) {
    ok = false;
    return 0;
  }
  return v;
}

Currency LerMoedaIni(const QString& texto, bool& ok) {
  Decimal d;
  ok = decompor(texto, d);
  if (!ok) return Currency();
  // Text with an exponent goes through a double. The 9.0e14 limit keeps the scaled value, at most
  // 9.0e18, inside qint64 before the cast.
  if (d.comExpoente) {
    const double v = LerNumeroIni(texto, ok);
    if (!ok || std::fabs(v) > 9.0e14) {
      ok = false;
      return Currency();
    }
    return Currency::fromRaw(qint64(std::nearbyint(v * double(Currency::kEscala))));
  }
  // Leading zeros must not count towards the 15 digits that the whole part of the largest amount
  // has.
  QString inteiro = d.inteiro;
  while (inteiro.size() > 1 && inteiro.startsWith(u'0')) inteiro.remove(0, 1);
  // Up to the type's range exactly: 922337203685477.5807, and .5808 below zero.
  if (inteiro.size() > 15) {
    ok = false;
    return Currency();
  }
  const QString quatro = (d.fracao + QStringLiteral("0000")).left(4);
  // 128 bits are needed because 15 digits times the scale can pass qint64; the exact limit is
  // tested after rounding. "1234,56" gives 12340000 + 5600 = 12345600.
  __int128 raw = __int128(inteiro.toLongLong()) * Currency::kEscala + quatro.toLongLong();
  // Half to even on what lies beyond the fourth decimal.
  const QString resto = d.fracao.mid(4);
  // "0,00005" stays 0 because 0 is even, "0,00015" goes from 1 to 2 because 1 is odd, and
  // "0,000051" goes up to 1 because it lies past the half.
  if (!resto.isEmpty()) {
    const QChar primeiro = resto.at(0);
    const bool alemDoMeio = resto.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (primeiro > u'5' || (primeiro == u'5' && (alemDoMeio || raw % 2 != 0))) ++raw;
  }
  const __int128 limite = __int128(std::numeric_limits<qint64>::max()) + (d.negativo ? 1 : 0);
  if (raw > limite) {
    ok = false;
    return Currency();
  }
  return Currency::fromRaw(qint64(d.negativo ? -raw : raw));
}

// ---------- Reading ----------

bool Leitura::tem(const QString& secao, const char* chave) const {
  return ini_.ValueExists(secao, QLatin1String(chave));
}

// Leaves valor untouched when no key is present, so callers test the returned pointer before using
// it.
const char* Leitura::primeira(const QString& secao, Chaves chaves, QString& valor) const {
  for (const char* c : chaves)
    if (tem(secao, c)) {
      valor = ini_.ReadString(secao, QLatin1String(c)).trimmed();
      return c;
    }
  return nullptr;
}

void Leitura::erro(const QString& secao, const char* chave, const QString& valor, const char* forma) const {
  throw EConvertError(
      QStringLiteral("Valor inválido na seção [%1], chave \"%2\": \"%3\" não é %4 (seção na linha %5).")
          .arg(secao, QLatin1String(chave), TrechoParaMensagem(valor), QString::fromUtf8(forma))
          .arg(ini_.LinhaDaSecao(secao)));
}

QString Leitura::texto(const QString& secao, Chaves chaves, const QString& padrao) const {
  QString v;
  return primeira(secao, chaves, v) ? v : padrao;
}

bool Leitura::algumPreenchido(const QString& secao, Chaves chaves) const {
  for (const char* c : chaves)
    if (tem(secao, c) && !ini_.ReadString(secao, QLatin1String(c)).trimmed().isEmpty()) return true;
  return false;
}

// Unlike primeira, passes over keys that are present but empty: with A empty and B = 5 the result
// is 5, where numero and real would return the default.
qint64 Leitura::inteiro(const QString& secao, Chaves chaves, qint64 padrao) const {
  for (const char* c : chaves) {
    if (!tem(secao, c)) continue;
    const QString v = ini_.ReadString(secao, QLatin1String(c)).trimmed();
    if (v.isEmpty()) continue;
    bool ok = false;
    const qint64 n = LerInteiroIni(v, ok);
    if (!ok) erro(secao, c, v, "um número inteiro");
    return n;
  }
  return padrao;
}

qint64 Leitura::inteiroObrigatorio(const QString& secao, Chaves chaves, const QString& padrao) const {
  QString v;
  const char* c = primeira(secao, chaves, v);
  // The default is parsed like a value from the file, so a default that is no integer raises too.
  // The error then names the first key, which is why the list must not be empty.
  if (!c) {
    v = padrao;
    c = *chaves.begin();
  }
  bool ok = false;
  const qint64 n = LerInteiroIni(v, ok);
  if (!ok) erro(secao, c, v, "um número inteiro");
  return n;
}

Currency Leitura::numero(const QString& secao, Chaves chaves, Currency padrao) const {
  QString v;
  const char* c = primeira(secao, chaves, v);
  if (!c || v.isEmpty()) return padrao;
  bool ok = false;
  const Currency n = LerMoedaIni(v, ok);
  if (!ok) {
    // Splitting the text again picks the message: if it is a well-formed number, the failure was
    // one of range.
    Decimal d;
    erro(secao, c, v, decompor(v, d) ? "um valor dentro dos limites do tipo monetário" : "um número");
  }
  return n;
}

double Leitura::real(const QString& secao, Chaves chaves, double padrao) const {
  QString v;
  const char* c = primeira(secao, chaves, v);
  if (!c || v.isEmpty()) return padrao;
  bool ok = false;
  const double n = LerNumeroIni(v, ok);
  if (!ok) erro(secao, c, v, "um número");
  return n;
}

TDateTime Leitura::data(const QString& secao, Chaves chaves) const {
  QString v;
  const char* c = primeira(secao, chaves, v);
  if (!c) return TDateTime();
  try {
    return LerDataHora(v);
  } catch (const EConvertError&) {
    // erro does not return, so no value is needed after the catch.
    erro(secao, c, v, "uma data");
  }
}

// The mark is compared with its case, so "fim" in small letters does not end a list.
bool Leitura::fim(const QString& secao, const char* chave) const {
  const QString v = texto(secao, {chave});
  return v.isEmpty() || v == QLatin1String("FIM");
}

}  // namespace nfeini
