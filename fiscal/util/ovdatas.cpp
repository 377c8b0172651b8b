/*
 * Converts dates and times to and from text and does working-day arithmetic. The writers format
 * through one settings copy with fixed separators. LerDataHora takes the part order from the mask,
 * splits the text at its first space, parses the halves with lerData and lerHora and joins them
 * with juntar, raising on bad input, while CarimboParaDataHora reads fixed positions and answers
 * zero instead. The working-day functions all rest on EDiaUtil.
 */
#include "fiscal/util/ovdatas.h"

#include <QDate>

#include "base/excecoes.h"
#include "fiscal/util/ovtexto.h"

TFormatSettings CopiaFormatoAtual() { return FormatoBrasil(); }

namespace {

TFormatSettings formatoSeparadoresFixos() {
  TFormatSettings fs = CopiaFormatoAtual();
  fs.DateSeparator = u'/';
  fs.TimeSeparator = u':';
  return fs;
}

// A decimal text of digits only, or -1.
int numeroOuMenosUm(const QString& s) { return TemSoAlgarismos(s) && s.size() <= 9 ? s.toInt() : -1; }

// Puts a year of one or two digits within 50 years of the current one.
int anoCompleto(int ano, qsizetype digitos) {
  // Three or more digits are taken literally, so "024" is the year 24.
  if (digitos > 2) return ano;
  const int atual = QDate::currentDate().year();
  // With 2025 as the current year, 74 stays 2074, while 75 gives 2075, which is past 2074 and
  // becomes 1975. The second branch matters late in a century: in 2060, 05 gives 2005 and moves to
  // 2105.
  int y = atual / 100 * 100 + ano;
  if (y > atual + 49)
    y -= 100;
  else if (y < atual - 50)
    y += 100;
  return y;
}

// The two members run in parallel: larguras at i is the width of the part named by letras at i.
struct OrdemData {
  QString letras;       // "DMY" in the mask's order
  QList<int> larguras;  // digits of each part in a text without separators
};

// "DD/MM/YYYY" gives DMY with widths 2, 2, 4 and "YYMMDD" gives YMD with 2, 2, 2. Only the first
// run of each letter counts.
OrdemData ordemDaMascara(const QString& mascara) {
  QString m = mascara.toUpper();
  OrdemData o;
  for (qsizetype i = 0; i < m.size(); ++i) {
    const QChar c = m.at(i);
    if (c != u'D' && c != u'M' && c != u'Y') continue;
    qsizetype j = i;
    while (j < m.size() && m.at(j) == c) ++j;
    if (!o.letras.contains(c)) {
      o.letras.append(c);
      o.larguras.append(int(j - i));
    }
    // Steps back one because the loop increment then moves to the first character after the run.
    i = j - 1;
  }
  // A mask lacking a day, month or year cannot order three parts, so the default order replaces it
  // whole.
  if (o.letras.size() != 3) return OrdemData{QStringLiteral("DMY"), {2, 2, 4}};
  return o;
}

// With slashes the mask gives only the order, so "1/2/25" is accepted; without them its widths cut
// the text.
bool lerData(const QString& texto, const OrdemData& ordem, TDateTime& data) {
  QStringList partes;
  if (texto.contains(u'/')) {
    partes = texto.split(u'/');
  } else {
    qsizetype de = 0;
    for (int largura : ordem.larguras) {
      partes.append(texto.mid(de, largura));
      de += largura;
    }
    // The widths must use up the text exactly. This also rejects short texts, for which mid would
    // return shortened or empty parts.
    if (de != texto.size()) return false;
  }
  if (partes.size() != 3) return false;
  int dia = -1, mes = -1, ano = -1;
  for (int i = 0; i < 3; ++i) {
    const int v = numeroOuMenosUm(partes.at(i));
    if (v < 0) return false;
    switch (ordem.letras.at(i).unicode()) {
      case u'D':
        dia = v;
        break;
      case u'M':
        mes = v;
        break;
      default:
        // The digits typed, not the mask's width, decide whether the century is completed.
        ano = anoCompleto(v, partes.at(i).size());
        break;
    }
  }
  return TDateTime::TryEncodeDate(ano, mes, dia, data);
}

// Accepts hours and minutes, optionally with seconds and a fraction of up to three digits.
bool lerHora(const QString& texto, TDateTime& hora) {
  QString s = texto;
  int ms = 0;
  const qsizetype ponto = s.indexOf(u'.');
  if (ponto >= 0) {
    const QString frac = s.mid(ponto + 1);
    if (!TemSoAlgarismos(frac) || frac.size() > 3) return false;
    // Padding on the right keeps the decimal meaning: ".5" becomes "500", which is 500 ms and not
    // 5.
    ms = CompletarDireita(frac, 3, u'0').toInt();
    s.truncate(ponto);
  }
  const QStringList partes = s.split(u':');
  if (partes.size() < 2 || partes.size() > 3) return false;
  int v[3] = {0, 0, 0};
  for (qsizetype i = 0; i < partes.size(); ++i) {
    if (partes.at(i).size() > 2) return false;
    v[i] = numeroOuMenosUm(partes.at(i));
    if (v[i] < 0) return false;
  }
  return TDateTime::TryEncodeTime(v[0], v[1], v[2], ms, hora);
}

// In a negative TDateTime the fraction still counts forward within the day, so its size must grow
// away from zero: day -1 at 06:00 is -1.25, not -0.75.
TDateTime juntar(TDateTime data, TDateTime hora) {
  return TDateTime(data.value() >= 0 ? data.value() + hora.value() : data.value() - hora.value());
}

}  // namespace

QString DataParaTexto(TDateTime data, const QString& mascara) {
  return FormatDateTime(mascara.isEmpty() ? QStringLiteral("DD/MM/YYYY") : mascara, data.DateOf(),
                        formatoSeparadoresFixos());
}

QString DataHoraParaTexto(TDateTime dataHora, const QString& mascara) {
  return FormatDateTime(mascara.isEmpty() ? QStringLiteral("DD/MM/YYYY hh:nn:ss") : mascara, dataHora,
                        formatoSeparadoresFixos());
}

QString DataHoraParaCarimbo(TDateTime dataHora) {
  return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), dataHora, formatoSeparadoresFixos());
}

// Positions in the calls below are 1-based. A stamp of eight digits reads as midnight, since the
// absent time parts count as 0, but an absent month or day makes the date impossible.
TDateTime CarimboParaDataHora(const QString& carimbo) {
  const QString s = carimbo.trimmed();
  auto parte = [&](int inicio, int tamanho) {
    const int v = numeroOuMenosUm(s.mid(inicio - 1, tamanho));
    return v < 0 ? 0 : v;
  };
  TDateTime data, hora;
  if (!TDateTime::TryEncodeDate(parte(1, 4), parte(5, 2), parte(7, 2), data)) return TDateTime();
  if (!TDateTime::TryEncodeTime(parte(9, 2), parte(11, 2), parte(13, 2), 0, hora)) return TDateTime();
  return juntar(data, hora);
}

TDateTime LerDataHora(const QString& texto, const QString& mascara) {
  const QString s = texto.trimmed();
  if (s.isEmpty() || s == QStringLiteral("0")) return TDateTime();
  const OrdemData ordem = ordemDaMascara(mascara.isEmpty() ? CopiaFormatoAtual().ShortDateFormat : mascara);
  const qsizetype espaco = s.indexOf(u' ');
  QString parteData = espaco < 0 ? s : s.left(espaco);
  const QString parteHora = espaco < 0 ? QString() : s.mid(espaco + 1).trimmed();
  // Done after the split and on the date half only, so both separators reach lerData as a slash.
  parteData.replace(u'-', u'/');
  TDateTime data, hora;
  if (!lerData(parteData, ordem, data) || (!parteHora.isEmpty() && !lerHora(parteHora, hora)))
    throw EConvertError(TextoNativo(QStringLiteral("'%1' não é uma data e hora válida")).arg(texto));
  return juntar(data, hora);
}

// Only an empty text or a conversion error gives padrao. "0" or blanks are valid for LerDataHora
// and give zero.
TDateTime LerDataHoraOuPadrao(const QString& texto, const QString& mascara, TDateTime padrao) {
  if (texto.isEmpty()) return padrao;
  try {
    return LerDataHora(texto, mascara);
  } catch (const EConvertError&) {
    return padrao;
  }
}

bool EDiaUtil(TDateTime data) {
  const int dia = data.DayOfWeek();  // 1 = Sunday ... 7 = Saturday
  return dia >= 2 && dia <= 6;
}

// From a Friday to the following Monday the result is 1: the start is not counted and the weekend
// is skipped.
int ContarDiasUteis(TDateTime inicio, TDateTime fim) {
  if (inicio.value() <= 0) return 0;
  int n = 0;
  for (TDateTime d = inicio.IncDay(1); d <= fim; d = d.IncDay(1))
    if (EDiaUtil(d)) ++n;
  return n;
}

// From a Saturday, a negative direction gives Friday; zero or a positive one gives Monday.
TDateTime ProximoDiaUtil(TDateTime data, int direcao) {
  const int passo = direcao < 0 ? -1 : 1;
  while (!EDiaUtil(data)) data = data.IncDay(passo);
  return data;
}

// Each step leaves the current day before looking for a working one: one step from Friday lands on
// Saturday and goes on to Monday, and minus one from Monday gives Friday.
TDateTime SomarDiasUteis(int n, TDateTime data) {
  if (n == 0) return ProximoDiaUtil(data, 1);
  const int passo = n < 0 ? -1 : 1;
  for (int i = 0; i < std::abs(n); ++i) data = ProximoDiaUtil(data.IncDay(passo), passo);
  return data;
}
