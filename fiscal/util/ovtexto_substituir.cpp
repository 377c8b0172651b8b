// Replacing, removing, tags, escapes and fixed-width lines.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fiscal/util/ovtexto.h"

namespace {

// Upper case of one UTF-16 unit (a whole-text upper-casing may lengthen it, as "ß" to "SS",
// and would move the positions). ASCII takes the short way.
inline char16_t maiuscula(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
  return QChar(c).toUpper().unicode();
}

QString maiusculasMesmoTamanho(const QString& texto) {
  QString out(texto.size(), Qt::Uninitialized);
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  const char16_t* s = reinterpret_cast<const char16_t*>(texto.constData());
  for (qsizetype i = 0; i < texto.size(); ++i) d[i] = maiuscula(s[i]);
  return out;
}

// First position at or after de where the upper case of the text equals padrao (already in
// upper case); -1 when none. Compares in place, without an upper-case copy of the text.
qsizetype acharMaiusculo(const QString& texto, const QString& padrao, qsizetype de) {
  const char16_t* s = reinterpret_cast<const char16_t*>(texto.constData());
  const char16_t* p = reinterpret_cast<const char16_t*>(padrao.constData());
  const qsizetype n = texto.size(), m = padrao.size();
  for (qsizetype i = de; i + m <= n; ++i) {
    if (maiuscula(s[i]) != p[0]) continue;
    qsizetype k = 1;
    while (k < m && maiuscula(s[i + k]) == p[k]) ++k;
    if (k == m) return i;
  }
  return -1;
}

// Table of hit positions: room for 32 to start, doubled whenever it is full.
class TabelaOcorrencias {
 public:
  TabelaOcorrencias() { pos_.reserve(32); }
  void add(qsizetype p) {
    if (pos_.size() == pos_.capacity()) pos_.reserve(pos_.capacity() * 2);
    pos_.push_back(p);
  }
  qsizetype size() const { return qsizetype(pos_.size()); }
  qsizetype at(qsizetype i) const { return pos_[size_t(i)]; }

 private:
  std::vector<qsizetype> pos_;
};

}  // namespace

QString SubstituirTextoRapido(const QString& texto, const QString& padrao, const QString& substituto,
                              int flags) {
  if (texto.isEmpty()) return QString();
  if (padrao.isEmpty()) return texto;
  const bool todas = (flags & sfTodas) != 0;

  // With the ignore-case flag the upper-cased pattern is sought in the upper case of the text,
  // unless the pattern has no letters; the hits apply to the text as it is.
  const bool maiusculas = (flags & sfIgnorarCaixa) && padrao.toUpper() != padrao.toLower();
  const QString padraoBusca = (flags & sfIgnorarCaixa) ? maiusculasMesmoTamanho(padrao) : padrao;
  auto achar = [&](qsizetype de) {
    return maiusculas ? acharMaiusculo(texto, padraoBusca, de) : texto.indexOf(padraoBusca, de);
  };

  const qsizetype tamPadrao = padraoBusca.size();
  TabelaOcorrencias hits;
  for (qsizetype p = achar(0); p >= 0; p = achar(p + tamPadrao)) {
    hits.add(p);
    if (!todas) break;
  }
  if (hits.size() == 0) return texto;

  const qsizetype tamSubst = substituto.size();
  if (tamSubst == tamPadrao) {
    QString out = texto;
    QChar* d = out.data();
    for (qsizetype i = 0; i < hits.size(); ++i)
      std::memcpy(d + hits.at(i), substituto.constData(), size_t(tamSubst) * sizeof(QChar));
    return out;
  }

  QString out(texto.size() + hits.size() * (tamSubst - tamPadrao), Qt::Uninitialized);
  QChar* d = out.data();
  const QChar* s = texto.constData();
  qsizetype de = 0;
  for (qsizetype i = 0; i < hits.size(); ++i) {
    const qsizetype p = hits.at(i);
    std::memcpy(d, s + de, size_t(p - de) * sizeof(QChar));
    d += p - de;
    std::memcpy(d, substituto.constData(), size_t(tamSubst) * sizeof(QChar));
    d += tamSubst;
    de = p + tamPadrao;
  }
  std::memcpy(d, s + de, size_t(texto.size() - de) * sizeof(QChar));
  return out;
}

QString ApagarOcorrencias(const QString& padrao, const QString& texto) {
  return SubstituirTextoRapido(texto, padrao, QString(), sfTodas);
}

QByteArray ApagarTrechos(const QByteArray& texto, const QList<QByteArray>& trechos) {
  QList<QByteArray> ordem = trechos;
  std::stable_sort(ordem.begin(), ordem.end(),
                   [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
  QByteArray out = texto;
  for (const QByteArray& t : ordem)
    if (!t.isEmpty()) out.replace(t, QByteArray());
  return out;
}

namespace {

// 0-based bounds of the next tag at or after de: the last "<" before the first ">" that follows
// the first "<". False when there is none.
bool localizarMarcacao(const QString& texto, qsizetype de, qsizetype& abre, qsizetype& fecha) {
  abre = texto.indexOf(u'<', de);
  if (abre < 0) return false;
  fecha = texto.indexOf(u'>', abre + 1);
  if (fecha < 0) return false;
  abre = texto.lastIndexOf(u'<', fecha);
  return true;
}

}  // namespace

QString ProximaMarcacao(const QString& texto, int inicio, int& posicao) {
  posicao = 0;
  qsizetype abre = 0, fecha = 0;
  if (!localizarMarcacao(texto, std::max(inicio, 1) - 1, abre, fecha)) return QString();
  posicao = int(abre + 1);
  return texto.mid(abre, fecha - abre + 1).toLower();
}

QString ApagarMarcacoes(const QString& texto) {
  // Each search starts where the last tag was deleted, so the text is walked once from left to
  // right, keeping what lies between the tags.
  QString out;
  out.reserve(texto.size());
  qsizetype de = 0, abre = 0, fecha = 0;
  while (localizarMarcacao(texto, de, abre, fecha)) {
    out += QStringView(texto).mid(de, abre - de);
    de = fecha + 1;
  }
  out += QStringView(texto).mid(de);
  return out;
}

void DescartarLinhasEmBranco(QStringList& linhas) {
  linhas.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
}

QString TextoOuPadrao(const QString& texto, const QString& padrao, bool aparar) {
  const bool vazio = aparar ? texto.trimmed().isEmpty() : texto.isEmpty();
  return vazio ? padrao : texto;
}

int OcorrenciaFinal(const QByteArray& padrao, const QByteArray& texto) {
  if (padrao.isEmpty()) return 0;
  return int(texto.lastIndexOf(padrao) + 1);
}

char SemAcento(unsigned char b) {
  if (b < 192) return char(b);
  static const char kTabela[] =
      "AAAAAAACEEEEIIII"   // 192-207
      "DNOOOOOx0UUUUYbB"   // 208-223
      "aaaaaaaceeeeiiii"   // 224-239
      "onooooo/0uuuuyby";  // 240-255
  return kTabela[b - 192];
}

QString SemAcentos(const QString& texto) {
  QByteArray bytes = ConverterParaAnsi(texto);
  for (char& ch : bytes) {
    const auto b = static_cast<unsigned char>(SemAcento(static_cast<unsigned char>(ch)));
    const bool mantem = b == 8 || b == 10 || b == 13 || (b >= 32 && b <= 126);
    ch = mantem ? char(b) : ' ';
  }
  return QString::fromLatin1(bytes);
}

QByteArray EscaparNaoImprimiveis(const QByteArray& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 32 || b > 127) {
      out.append("\\x");
      out.append(kHex[b >> 4]);
      out.append(kHex[b & 0xF]);
    } else {
      out.append(ch);
    }
  }
  return out;
}

namespace {
int valorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

QByteArray ExpandirEscapesHex(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (bytes.at(i) == '\\' && i + 3 < n && bytes.at(i + 1) == 'x') {
      const int alto = valorHex(bytes.at(i + 2));
      const int baixo = valorHex(bytes.at(i + 3));
      if (alto >= 0 && baixo >= 0) {
        out.append(char(alto * 16 + baixo));
        i += 3;
        continue;
      }
    }
    out.append(bytes.at(i));
  }
  return out;
}

QString NomearControles(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const char* nome = nullptr;
    switch (b) {
      case 0:
        nome = "[NUL]";
        break;
      case 1:
        nome = "[SOH]";
        break;
      case 2:
        nome = "[STX]";
        break;
      case 3:
        nome = "[ETX]";
        break;
      case 5:
        nome = "[ENQ]";
        break;
      case 6:
        nome = "[ACK]";
        break;
      case 8:
        nome = "[BS]";
        break;
      case 9:
        nome = "[TAB]";
        break;
      case 10:
        nome = "[LF]";
        break;
      case 12:
        nome = "[FF]";
        break;
      case 13:
        nome = "[CR]";
        break;
      case 17:
        nome = "[WAK]";
        break;
      case 21:
        nome = "[NAK]";
        break;
      case 27:
        nome = "[ESC]";
        break;
      case 28:
        nome = "[FS]";
        break;
      case 29:
        nome = "[GS]";
        break;
      default:
        break;
    }
    if (nome)
      out.append(QLatin1StringView(nome));
    else if (b >= 32 && b <= 126)
      out.append(QChar(char16_t(b)));
    else
      out.append(u'[' + QString::number(b) + u']');
  }
  return out;
}

QByteArray DividirEmLinhas(const QByteArray& texto, int largura, int maxLinhas, bool completar) {
  // A width below one could never make progress.
  const qsizetype w = std::max(largura, 1);
  QByteArray t = texto;
  t.replace("\r\n", "\n");
  const qsizetype n = t.size();
  QByteArray out;
  out.reserve(n + n / w + 2);
  int linhas = 0;
  qsizetype ini = 0;  // the rest starts here
  while (ini < n && (maxLinhas <= 0 || linhas < maxLinhas)) {
    const qsizetype tam = n - ini;
    // P: 1-based position in the rest of the character after the line.
    const qsizetype lf = t.indexOf('\n', ini);
    qsizetype p = lf >= 0 ? std::min(lf - ini + 1, w + 1) : std::min(tam, w) + 1;
    auto em = [&](qsizetype pos) { return pos >= 1 && pos <= tam ? t.at(ini + pos - 1) : '\0'; };
    if (em(p - 1) == '<')
      p += 2;
    else if (em(p - 2) == '<' && em(p - 1) == '/')
      p += 2;
    const qsizetype tamLinha = std::min(p - 1, tam);
    out.append(t.constData() + ini, tamLinha);
    if (completar && tamLinha < w) out.append(QByteArray(w - tamLinha, ' '));
    out.append('\n');
    ++linhas;
    ini += tamLinha;
    if (ini < n && t.at(ini) == '\n') ++ini;
  }
  if (linhas == 0) return completar ? QByteArray(w, ' ') + '\n' : QByteArray("\n");
  return out;
}
