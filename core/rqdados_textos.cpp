// Small conversions of the data module: zero padding, separator removal, rounding and
// truncation of amounts, name abbreviation, date intervals and the amount in words.
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cmath>

#include "base/excecoes.h"
#include "base/formato.h"
#include "core/rqdados.h"

namespace {

// Reads a number written with the program's decimal comma; raises when it is not one.
double textoParaNumero(const QString& t) {
  // Just one separator at the very end is dropped, because TruncaArrOV hands over "12," when it
  // keeps no decimals. Thousands points are not understood: "1.234,5" turns into "1.234.5" and
  // raises.
  QString s = t.trimmed();
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
  return v;
}

QString geral(double v) { return FloatToStrGeral(v, FormatoBrasil()); }

// Pads only: a text already at or over tamanho comes back whole, never cut.
QString zerosAEsquerda(QString t, int tamanho, QChar preenche = QLatin1Char('0')) {
  while (t.size() < tamanho) t.prepend(preenche);
  return t;
}

}  // namespace

// The value is widened to 64 bits before qAbs because the lowest int has no positive counterpart
// in 32 bits. The sign goes on after padding and does not count in alength: strzero(-5, 3) gives
// "-005".
QString TRQDados::strzero(int avalue, int alength) {
  const QString digitos = zerosAEsquerda(QString::number(qAbs(qint64(avalue))), alength);
  return avalue < 0 ? QStringLiteral("-") + digitos : digitos;
}

QString TRQDados::vstrzero(const QString& zeros, int quant) { return zerosAEsquerda(zeros, quant); }

QString TRQDados::ZeroEsquerda(double yZero, int vQtd) { return zerosAEsquerda(geral(yZero), vQtd); }

// Fills on the right, unlike the other padding routines: 12.5 with quant 5 loses its comma to
// become "125" and ends as "12500".
QString TRQDados::strzerovalord(double xzeros, int quant) {
  QString t = geral(xzeros);
  int p = t.indexOf(QLatin1Char(','));
  if (p >= 0) t.remove(p, 1);
  p = t.indexOf(QLatin1Char('.'));
  if (p >= 0) t.remove(p, 1);
  while (t.size() < quant) t.append(QLatin1Char('0'));
  return t;
}

// FormatFloat rounds to casasdecimais and both separators are then removed, leaving the decimals
// implied: 1234.5 with two decimals and comprimento 10 goes from "1.234,50" to "123450" to
// "0000123450". With valida false the filler is a question mark instead of a zero.
QString TRQDados::numv(double Valor, int comprimento, int casasdecimais, bool valida) {
  QString mascara = QStringLiteral("#,##0");
  if (casasdecimais > 0) mascara += QStringLiteral(".") + QString(casasdecimais, QLatin1Char('0'));
  QString t = FormatFloat(mascara, Valor, FormatoBrasil());
  t.remove(QLatin1Char(','));
  t.remove(QLatin1Char('.'));
  return zerosAEsquerda(t, comprimento, valida ? QLatin1Char('0') : QLatin1Char('?'));
}

double TRQDados::TruncaArrOV(double numero, int casas, bool arredonda) {
  if (arredonda) {
    // The mask has no thousands separator, since textoParaNumero could not read the text back with
    // one.
    const QString mascara =
        casas <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(casas, QLatin1Char('0'));
    return textoParaNumero(FormatFloat(mascara, numero, FormatoBrasil()));
  }
  // Fixed notation with 12 digits of precision: larger numbers do not fit.
  if (!std::isfinite(numero) || std::fabs(numero) >= 1e12)
    throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(geral(numero)));
  // Cutting the text instead of scaling the number keeps 1.15, stored as slightly less, from
  // becoming 1.14: it is written "1,15000" and cut to "1,15". The cut goes towards zero, so -1.239
  // gives -1.23. Five decimals are the most this can keep, and the sixth is already rounded into
  // them: 0.999996 becomes 1.
  const QString t = QString::number(numero, 'f', 5).replace(QLatin1Char('.'), QLatin1Char(','));
  const int virgula = t.indexOf(QLatin1Char(','));
  // qMax matters because mid() with a negative length would take all the remaining digits.
  return textoParaNumero(t.left(virgula) + QLatin1Char(',') + t.mid(virgula + 1, qMax(casas, 0)));
}

QString TRQDados::Valor(double v) { return geral(TruncaArrOV(v, 2, true)); }

// Hundredths without a separator, at least four digits: 17.5 gives "1750" and 7 gives "0700". Zero
// and negative values give an empty text, not "0000".
QString TRQDados::ValorToICMS(double Valor) {
  if (Valor <= 0) return QString();
  return zerosAEsquerda(QString::number(std::llround(Valor * 100)), 4);
}

// Just the first character of s counts, and all its occurrences go: tira("1-2.3", "-.") gives
// "12.3". That is why limpa calls this once per separator.
QString TRQDados::tira(const QString& Valor, const QString& s) {
  if (s.isEmpty()) return Valor;
  QString t = Valor;
  t.remove(s.at(0));
  return t;
}

QString TRQDados::limpa(const QString& Valor) {
  QString t = Valor;
  for (const char* c : {".", "-", ",", ";", "/"}) t = tira(t, QLatin1String(c));
  return t;
}

// A single-character retirar, which is what RetiraCaracteresEspeciais passes, is dropped at each
// match and the search goes on right behind it. At most 255 characters after the first match are
// kept, while an argument without a match returns at full length.
QString TRQDados::retiraargumento(const QString& retirar, const QString& argumento) {
  if (retirar.isEmpty()) return argumento;
  int p = argumento.indexOf(retirar);
  if (p < 0) return argumento;
  QString resultado = argumento.left(p);
  QString resto = argumento.mid(p + 1).left(255);
  while ((p = resto.indexOf(retirar)) >= 0) {
    resultado += resto.left(p);
    resto = resto.mid(p + 1).left(255);
  }
  return resultado + resto.left(255);
}

QString TRQDados::RetiraCaracteresEspeciais(const QString& Valor) {
  QString t = Valor;
  for (const char* c : {",", ":", ".", "-", "/", "\\", "="}) t = retiraargumento(QLatin1String(c), t);
  return t;
}

// Compares with '0' to '9' because QChar::isDigit would also let the digits of other scripts
// through.
QString TRQDados::SomenteNumeros(const QString& Texto) {
  QString t;
  for (QChar ch : Texto)
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) t += ch;
  return t;
}

QByteArray TRQDados::Troca(const QByteArray& Original, const QByteArray& Trocar, const QByteArray& Por) {
  // One pass from left to right: a replacement is never searched again, so a replacement
  // that contains the searched text ends like any other.
  if (Trocar.isEmpty()) return Original;
  QByteArray t = Original;
  return t.replace(Trocar, Por);
}

// The first and last words stay whole; a middle word of more than three letters is cut to
// comprimento and gets a point. With comprimento 1, "Maria Aparecida da Silva" becomes "Maria A.
// da Silva". Names of fewer than three words are just trimmed.
QString TRQDados::abrevianome(const QString& nome, int comprimento) {
  const QString aparado = nome.trimmed();
  QStringList palavras = (aparado + QLatin1Char(' ')).split(QLatin1Char(' '));
  palavras.removeLast();  // the part after the appended blank
  // From here the fortieth word counts as the last one and is therefore not abbreviated.
  if (palavras.size() > 40) palavras = palavras.mid(0, 40);
  if (palavras.size() < 3) return aparado;
  QString resultado;
  for (int i = 0; i < palavras.size(); ++i) {
    QString p = palavras[i];
    if (i > 0 && i < palavras.size() - 1 && p.size() > 3) p = p.left(comprimento) + QLatin1Char('.');
    resultado += p.trimmed() + QLatin1Char(' ');
  }
  return resultado.trimmed();
}

QString TRQDados::RetornaMes(TDateTime data) {
  static const char* meses[] = {"janeiro", "fevereiro", "marco",    "abril",   "maio",     "junho",
                                "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  return QLatin1String(meses[data.Month() - 1]);
}

// Steps back from the final date by whole years, then whole months, and counts the rest in days.
// From 31 January to 1 March of the next year: one year back is 1 March, one month more is 1
// February, one day is left. All three results are zero unless datafinal, the first argument, is
// later.
void TRQDados::entredatas(TDateTime datafinal, TDateTime datainicial, int& anos, int& meses, int& dias) {
  anos = meses = dias = 0;
  if (!(datafinal > datainicial)) return;
  const QDate inicio = datainicial.toQDate();
  const QDate fim = datafinal.toQDate();
  const double hora = datafinal.value() - std::floor(datafinal.value());
  QDate atual = fim;
  while (fim.addMonths(-12 * (anos + 1)) >= inicio) ++anos;
  // Jumps from fim in one go, as the loop did: addMonths shortens the day in short months, and
  // repeated single steps would carry the shortened day along.
  atual = fim.addMonths(-12 * anos);
  while (atual.addMonths(-(meses + 1)) >= inicio) ++meses;
  atual = atual.addMonths(-meses);
  // Both times of day enter the difference, so half a day or more rounds to a whole one.
  dias = int(std::lround(TDateTime::fromQDate(atual).value() + hora - datainicial.value()));
}

// Accepts 0 to 1439: 135 gives 2:15, while 1440 would be hour 24 and raises, as negative minutes
// do.
TDateTime TRQDados::minutosparahoras(qint64 minutos) {
  const qint64 horas = minutos / 60;
  const qint64 resto = minutos - 60 * horas;
  TDateTime t;
  if (!TDateTime::TryEncodeTime(int(horas), int(resto), 0, 0, t) || horas >= 24 || minutos < 0)
    throw EConvertError(QStringLiteral("'%1:%2' não é um horário válido").arg(horas).arg(resto));
  return t;
}

qint64 TRQDados::minutosdoano(TDateTime datainicio, TDateTime datafim) {
  const qint64 mi = datainicio.Hour() * 60 + datainicio.Minute();
  const qint64 mf = datafim.Hour() * 60 + datafim.Minute();
  if (datafim.Year() > datainicio.Year()) return 1439 + 1 + mf - mi;
  return mf - mi;
}

int TRQDados::fncalturabarratarefas() {
  // The height of the desktop's panel: what the work area leaves of the screen.
  const QScreen* tela = QGuiApplication::primaryScreen();
  // Zero is also the answer for a panel docked at a side, which takes width and no height.
  if (!tela) return 0;
  return tela->geometry().height() - tela->availableGeometry().height();
}

namespace {

// Needs exactly three digits, such as "056"; "000" gives an empty text, so Extenso tests for it
// first.
QString grupoPorExtenso(const QString& g) {
  static const char* unidades[] = {"",      "Um",   "Dois", "Tres", "Quatro",
                                   "Cinco", "Seis", "Sete", "Oito", "Nove"};
  static const char* dezADezenove[] = {"",       "Onze",      "Doze",      "Treze",   "Quatorze",
                                       "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
  static const char* dezenas[] = {"",          "Dez",      "Vinte",   "Trinta",  "Quarenta",
                                  "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
  static const char* centenas[] = {"",           "Cento",      "Duzentos",   "Trezentos",  "Quatrocentos",
                                   "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
  const int c = g.at(0).digitValue(), d = g.at(1).digitValue(), u = g.at(2).digitValue();
  QString dez, uni, cen;
  // 11 to 19 are single words and leave uni empty; 10 has no unit and takes the ordinary path
  // through dezenas.
  if (d == 1 && u != 0) {
    dez = QLatin1String(dezADezenove[u]);
  } else {
    if (d != 0) dez = QLatin1String(dezenas[d]);
    if (u != 0) uni = QLatin1String(unidades[u]);
  }
  // Exactly 100 is "Cem"; with anything after it the table's "Cento" is used, as in "Cento e
  // Quinze" for 115.
  if (c == 1 && dez.isEmpty() && uni.isEmpty())
    cen = QStringLiteral("Cem");
  else if (c != 0)
    cen = QLatin1String(centenas[c]);
  QString t = cen;
  if (!cen.isEmpty() && (!dez.isEmpty() || !uni.isEmpty())) t += QStringLiteral(" e ");
  t += dez;
  if (!dez.isEmpty() && !uni.isEmpty()) t += QStringLiteral(" e ");
  return t + uni;
}

}  // namespace

// Writes 1234.56 as "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos."
// Amounts outside the range give an empty text: a seventh integer digit would shift the fixed
// positions read below.
QString TRQDados::Extenso(double valor) {
  if (valor <= 0 || valor > 999999.99) return QString();
  const QString t = FormatFloat(QStringLiteral("000000.00"), valor, FormatoBrasil());
  // The mask fixes the layout: thousands at 0 to 2, units at 3 to 5, the comma at 6, cents at 7
  // and 8. The cents get a leading zero to form a three-digit group.
  const QString milhares = t.mid(0, 3), unidades = t.mid(3, 3), centavos = QStringLiteral("0") + t.mid(7, 2);
  QString r;
  if (milhares != QLatin1String("000"))
    r += grupoPorExtenso(milhares) +
         (unidades != QLatin1String("000") ? QStringLiteral(" Mil, ") : QStringLiteral(" Mil Reais"));
  // The singular needs an amount without thousands: 1 is "Um Real", but 1001 ends in "Um Reais".
  if (unidades != QLatin1String("000"))
    r += grupoPorExtenso(unidades) + (unidades == QLatin1String("001") && milhares == QLatin1String("000")
                                          ? QStringLiteral(" Real")
                                          : QStringLiteral(" Reais"));
  if (centavos != QLatin1String("000")) {
    if (!r.isEmpty()) r += QStringLiteral(", e ");
    r += grupoPorExtenso(centavos) +
         (centavos == QLatin1String("001") ? QStringLiteral(" Centavo.") : QStringLiteral(" Centavos."));
  } else {
    r += QLatin1Char('.');
  }
  return r;
}
