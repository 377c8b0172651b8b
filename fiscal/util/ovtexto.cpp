/*
 * Pads, cuts, justifies, wraps and classifies text. No function keeps state between calls: each
 * builds a new result from its arguments, and the input is never changed. CompletarDireita and
 * CompletarEsquerda do the width work for the centring, zero-filling and justifying functions,
 * while the line wrapper relies on AjustarQuebrasLinha to leave a single kind of line break before
 * it splits. The one-character tests serve both the whole-text tests and the filters that keep
 * matching characters. Widths count UTF-16 units.
 */
#include "fiscal/util/ovtexto.h"

#include <algorithm>

// --- Padding, cutting and spacing ---------------------------------------------------------

QString CompletarDireita(const QString& texto, int n, QChar preencher) {
  // Must come before the cut: QString::left returns the whole text for a negative count.
  if (n <= 0) return QString();
  if (texto.size() >= n) return texto.left(n);
  return texto + QString(n - texto.size(), preencher);
}

QString CompletarEsquerda(const QString& texto, int n, QChar preencher) {
  if (n <= 0) return QString();
  if (texto.size() >= n) return texto.left(n);
  return QString(n - texto.size(), preencher) + texto;
}

QString CompletarCentro(const QString& texto, int n, QChar preencher) {
  if (n <= 0) return QString();
  if (texto.size() >= n) return texto.left(n);
  // The halving rounds down, so an odd fill goes to the right: "abc" in 6 gets one fill before it
  // and two after.
  const int esquerda = int(n - texto.size()) / 2;
  return CompletarDireita(QString(esquerda, preencher) + texto, n, preencher);
}

QString PreencherComZeros(const QString& texto, int n) { return CompletarEsquerda(texto.trimmed(), n, u'0'); }

QString NumeroComZeros(qint64 numero, int n) { return PreencherComZeros(QString::number(numero), n); }

QString InteiroComZeros(qint64 numero, int n) { return NumeroComZeros(numero, n); }

QString RemoverZerosEsquerda(const QString& texto) {
  // The loop below compares with size() - 1 in a signed type, so an empty text gives -1 and is
  // never indexed. "007" stops at i = 2 and gives "7".
  qsizetype i = 0;
  while (i < texto.size() - 1 && texto.at(i) == u'0') ++i;
  return texto.mid(i);
}

QString Espacos(int n) { return n > 0 ? QString(n, u' ') : QString(); }

QString CompactarEspacos(const QString& texto) {
  const QString aparado = texto.trimmed();
  QString out;
  out.reserve(aparado.size());
  for (QChar c : aparado) {
    // Looks at the last character already written, so the first space of a run survives. Tabs and
    // breaks inside the text are not spaces here and stay.
    if (c == u' ' && !out.isEmpty() && out.back() == u' ') continue;
    out.append(c);
  }
  return out;
}

QString AjustarQuebrasLinha(const QString& texto, const QString& quebra) {
  // A text of only blanks or breaks is returned untouched, its breaks not converted.
  if (texto.trimmed().isEmpty()) return texto;
  QString out = texto;
  // The pair goes first; replacing CR alone beforehand would turn one CR LF into two breaks.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  const QString desejada = quebra.isEmpty() ? QStringLiteral("\n") : quebra;
  if (desejada != QStringLiteral("\n")) out.replace(QStringLiteral("\n"), desejada);
  return out;
}

QString TrechoEntreMarcas(const QString& texto, const QString& abre, const QString& fecha,
                          bool incluirMarcas) {
  if (abre.isEmpty() || fecha.isEmpty()) return QString();
  const qsizetype ini = texto.indexOf(abre);
  if (ini < 0) return QString();
  if (incluirMarcas) {
    const qsizetype fim = texto.indexOf(fecha, ini);
    if (fim < 0) return QString();
    return texto.mid(ini, fim + fecha.size() - ini);
  }
  // Searching past the opening marker lets both markers be the same: "|a|" with "|" twice gives
  // "a".
  const qsizetype inicioTrecho = ini + abre.size();
  const qsizetype fim = texto.indexOf(fecha, inicioTrecho);
  if (fim < 0) return QString();
  return texto.mid(inicioTrecho, fim - inicioTrecho);
}

int ContarOcorrencias(const QString& texto, const QString& padrao) {
  // An empty pattern would match at every position.
  if (padrao.isEmpty()) return 0;
  int n = 0;
  // Advancing by one, not by the pattern length, is what counts overlaps: "aa" occurs twice in
  // "aaa".
  for (qsizetype p = texto.indexOf(padrao); p >= 0; p = texto.indexOf(padrao, p + 1)) ++n;
  return n;
}

// Measures the text without its separators and shares the missing width among the gaps. "A B C" at
// width 10 has 3 characters and 2 gaps, so 7 fills are needed: 3 in each gap and 1 left over.
QString JustificarEspacos(const QString& texto, int largura, const QString& separador, bool aparar,
                          QChar preencher) {
  const QString sep = separador.isEmpty() ? QStringLiteral(" ") : separador;
  QString s = texto.left(std::max(largura, 0));
  if (!s.contains(sep)) return CompletarDireita(s, largura, preencher);
  if (aparar) s = s.trimmed();
  // A separator equal to the fill character would be found again among the fills.
  QString busca = sep;
  if (sep == QString(preencher)) {
    const QString marca(QChar(0xE000));
    s.replace(sep, marca);
    busca = marca;
  }
  const int quantos = ContarOcorrencias(s, busca);
  // Trimming may have removed the only separators, as in "abc "; this also keeps the divisions
  // below from dividing by zero.
  if (quantos == 0) return CompletarDireita(s, largura, preencher);
  const int semSeparadores = int(s.size()) - quantos * int(busca.size());
  const int faltam = std::max(largura - semSeparadores, 0);
  const int cada = faltam / quantos;
  const int resto = faltam % quantos;
  QString out;
  out.reserve(largura);
  int ocorrencia = 0;
  qsizetype de = 0;
  for (qsizetype p = s.indexOf(busca); p >= 0; p = s.indexOf(busca, de)) {
    out += QStringView(s).mid(de, p - de);
    // The leftover fills go to the last gaps, one each: in the example above the gaps become 3 and
    // 4.
    const int extra = ocorrencia >= quantos - resto ? 1 : 0;
    out += QString(cada + extra, preencher);
    ++ocorrencia;
    de = p + busca.size();
  }
  out += QStringView(s).mid(de);
  return out;
}

QString QuebrarEmLinhas(const QString& texto, int largura, QChar separador) {
  const QStringList paragrafos = AjustarQuebrasLinha(texto, QStringLiteral("\n")).split(u'\n');
  QStringList linhas;
  for (QString resto : paragrafos) {
    // A width of zero or less turns wrapping off. Otherwise each cut takes at least one character,
    // so the loop ends.
    while (largura > 0 && resto.size() > largura) {
      const qsizetype ultimo = resto.left(largura).lastIndexOf(separador);
      // The separator stays at the end of its line: "ab cde" at width 4 gives "ab " and "cde".
      const qsizetype corte = ultimo >= 0 ? ultimo + 1 : largura;
      linhas.append(resto.left(corte));
      resto = resto.mid(corte);
    }
    linhas.append(resto);
  }
  return linhas.join(QStringLiteral("\r\n"));
}

// --- Character classes and extraction -----------------------------------------------------

bool EhAlgarismo(QChar c) { return c >= u'0' && c <= u'9'; }

// ASCII only, so accented letters fail, unlike with QChar::isLetter.
bool EhLetra(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool EhLetraOuAlgarismo(QChar c) { return EhLetra(c) || EhAlgarismo(c); }

bool EhHexadecimal(QChar c) { return EhAlgarismo(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

bool EhBase64(QChar c) { return EhLetraOuAlgarismo(c) || c == u'+' || c == u'/'; }

bool EhBinario(QChar c) { return c == u'0' || c == u'1'; }

bool TemSoAlgarismos(const QString& texto) {
  // all_of is true for an empty range, hence the separate test.
  return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), EhAlgarismo);
}

bool SoLetrasEAlgarismos(const QString& texto) {
  return std::all_of(texto.begin(), texto.end(), EhLetraOuAlgarismo);
}

bool SoHexadecimais(const QString& texto) { return std::all_of(texto.begin(), texto.end(), EhHexadecimal); }

bool SoBinarios(const QString& texto) { return std::all_of(texto.begin(), texto.end(), EhBinario); }

// Judges the form only, without decoding: length a multiple of 4, at most two "=" at the end, none
// elsewhere. "QQ==" passes with a body of 2; "====" fails because its padding is 4.
bool PareceBase64(const QString& texto) {
  const qsizetype n = texto.size();
  if (n < 1 || n % 4 != 0) return false;
  qsizetype corpo = n;
  while (corpo > 0 && texto.at(corpo - 1) == u'=') --corpo;
  if (n - corpo > 2) return false;
  return std::all_of(texto.begin(), texto.begin() + corpo, EhBase64);
}

namespace {
template <typename Pred>
QString manter(const QString& texto, Pred pred) {
  QString out;
  out.reserve(texto.size());
  for (QChar c : texto)
    if (pred(c)) out.append(c);
  return out;
}
}  // namespace

QString ExtrairAlgarismos(const QString& texto) { return manter(texto, EhAlgarismo); }

QString TrechoParaMensagem(const QString& texto, int maximo) {
  if (texto.size() <= maximo) return texto;
  return texto.left(maximo) + QStringLiteral("...");
}

QString ExtrairAlfanumericos(const QString& texto) { return manter(texto, EhLetraOuAlgarismo); }

QString ManterCaracteres(const QString& texto, const QByteArray& conjunto) {
  bool permitido[256] = {};
  // The cast matters where char is signed: bytes above 127 would give negative indexes.
  for (char b : conjunto) permitido[static_cast<unsigned char>(b)] = true;
  // The range test must precede the lookup, since the table has 256 entries and a QChar may hold
  // far more.
  return manter(texto, [&](QChar c) { return c.unicode() <= 0xFF && permitido[c.unicode()]; });
}

bool TextoNaLista(const QString& texto, const QStringList& lista) { return lista.contains(texto); }

// --- Emptiness ----------------------------------------------------------------------------

bool SemConteudo(const QString& texto) { return texto.isEmpty(); }

// Blanks count as content here, whereas TextoOuPadrao trims by default before judging.
bool ComConteudo(const QString& texto) { return !texto.isEmpty(); }
