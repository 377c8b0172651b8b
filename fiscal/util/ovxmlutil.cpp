/*
 * Handles XML by text search, without building a document tree, and adds helpers for INI data,
 * split fields, files and external programs. Incoming XML bytes go through DecodificarXML, which
 * settles the encoding from the byte-order mark first and the declaration second; XMLEmUTF8 builds
 * on it to deliver UTF-8 bytes with a matching declaration. GarantirCabecalhoUTF8 and
 * DecodificarXMLUTF8 form a pair working on strings that hold one character per UTF-8 byte. The
 * file helpers share one mask lookup, and the log writer goes through the general file writer but
 * swallows its exceptions. Nothing is kept between calls except constant tables.
 */
#include "fiscal/util/ovxmlutil.h"

#include <sys/file.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

#include "base/ansi.h"
#include "base/excecoes.h"
#include "base/ovinifile.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Copy of texto from the 1-based position inicio, qtd characters; an index below 1 counts as 1.
QString copiar(const QString& texto, int inicio, int qtd) {
  if (inicio < 1) inicio = 1;
  // A negative length would make mid() return everything up to the end, so it is stopped here.
  // ExtrairConteudoTag counts on this when the closing tag lies before the opening one: its
  // computed length is negative and the result is empty.
  if (qtd <= 0 || inicio > texto.size()) return QString();
  return texto.mid(inicio - 1, qtd);
}

// 1-based position of sub in texto at or after inicio; 0 when none. Searches without regard to
// case compare character by character, so positions always fall on the text as given.
int posicao(const QString& sub, const QString& texto, int inicio = 1,
            Qt::CaseSensitivity caixa = Qt::CaseSensitive) {
  // indexOf would find an empty text at the start position; here it counts as not found.
  if (sub.isEmpty()) return 0;
  // Qt answers -1 for no match, which the +1 turns into the 0 that callers test for.
  return int(texto.indexOf(sub, qMax(inicio, 1) - 1, caixa)) + 1;
}

// The order of the table matters twice: decoding runs through it from the top, and
// ReferenciasNumericasDasEntidades skips the first five entries by index. New entries belong after
// those five.
struct Entidade {
  const char* entidade;
  char16_t caractere;
};

// Decoding order: "&amp;" first, so "&amp;lt;" ends as "<".
const Entidade kEntidades[] = {
    {"&amp;", u'&'},    {"&lt;", u'<'},     {"&gt;", u'>'},     {"&quot;", u'"'},   {"&#39;", u'\''},
    {"&aacute;", u'á'}, {"&Aacute;", u'Á'}, {"&acirc;", u'â'},  {"&Acirc;", u'Â'},  {"&atilde;", u'ã'},
    {"&Atilde;", u'Ã'}, {"&agrave;", u'à'}, {"&Agrave;", u'À'}, {"&eacute;", u'é'}, {"&Eacute;", u'É'},
    {"&ecirc;", u'ê'},  {"&Ecirc;", u'Ê'},  {"&iacute;", u'í'}, {"&Iacute;", u'Í'}, {"&oacute;", u'ó'},
    {"&Oacute;", u'Ó'}, {"&otilde;", u'õ'}, {"&Otilde;", u'Õ'}, {"&ocirc;", u'ô'},  {"&Ocirc;", u'Ô'},
    {"&uacute;", u'ú'}, {"&Uacute;", u'Ú'}, {"&uuml;", u'ü'},   {"&Uuml;", u'Ü'},   {"&ccedil;", u'ç'},
    {"&Ccedil;", u'Ç'}, {"&apos;", u'\''},
};

}  // namespace

// --- Element content ----------------------------------------------------------------------

QString ExtrairConteudoTag(const QString& xml, const QString& tag, bool comTags, bool permitirPrefixo) {
  const auto ci = Qt::CaseInsensitive;
  // The ">" is left out of the search so that an opening tag with attributes is found too.
  int inicio = posicao(QLatin1Char('<') + tag, xml, 1, ci);
  int fim = 0;
  if (comTags) {
    // The closing position is that of "/", so adding the tag length and 3 lands two past the final
    // ">". For "<a>x</a>" and tag "a", "/" is at 6 and fim is 6 + 1 + 3 = 10; the copy below takes
    // 10 - 1 - 1 = 8 characters, the whole element.
    if (inicio > 0) fim = posicao(QLatin1Char('/') + tag, xml, 1, ci) + int(tag.size()) + 3;
  } else if (inicio > 0) {
    // Moves to the first character after the opening tag's ">", past any attributes. In "<a>x</a>"
    // inicio becomes 4 and fim 6, so the copy below takes 6 - 1 - 4 = 1 character, "x".
    inicio = posicao(QStringLiteral(">"), xml, inicio) + 1;
    fim = posicao(QLatin1Char('/') + tag + QLatin1Char('>'), xml, 1, ci);
  }
  if (fim == 0) {
    if (!permitirPrefixo) return QString();
    // Second attempt, for a tag written with a namespace prefix. Unlike the first search, this one
    // respects case.
    const int pp = posicao(QLatin1Char(':') + tag, xml);
    if (pp <= 1) return QString();
    int i = pp - 1;  // 1-based position just before ":"
    QString prefixo;
    // Walks back from the colon to "<", collecting the prefix. In "<ns:a>" the colon is at 4, so
    // "s" and "n" are gathered and the loop stops on the "<" at position 1.
    while (i >= 1 && xml.at(i - 1) != QLatin1Char('<')) {
      prefixo.prepend(xml.at(i - 1));
      --i;
    }
    if (i < 1 || prefixo.isEmpty()) return QString();
    // The false for permitirPrefixo limits the recursion to one level: if the prefixed name is not
    // found either, the result is empty.
    return ExtrairConteudoTag(xml, prefixo + QLatin1Char(':') + tag, comTags, false);
  }
  return copiar(xml, inicio, fim - 1 - inicio);
}

// The order of tags is the order of preference. A tag that is present but holds only blanks counts
// as missing, and the search goes on to the next one; the value returned is trimmed.
QString PrimeiroConteudoTag(const QStringList& tags, const QString& xml, bool comTags, bool permitirPrefixo) {
  for (const QString& tag : tags) {
    const QString r = ExtrairConteudoTag(xml, tag, comTags, permitirPrefixo).trimmed();
    if (!r.isEmpty()) return r;
  }
  return QString();
}

// Stricter than ExtrairConteudoTag: the opening tag must be exactly "<tag>", without attributes,
// and the closing tag is searched only after it. Without a closing tag, the rest of the text is
// returned.
QString ConteudoDaTag(const QString& xml, const QString& tag, bool ignorarCaixa) {
  const auto caixa = ignorarCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
  const qsizetype a = xml.indexOf(abre, 0, caixa);
  if (a < 0) return QString();
  const qsizetype inicio = a + abre.size();
  const qsizetype f = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), inicio, caixa);
  return f < 0 ? xml.mid(inicio) : xml.mid(inicio, f - inicio);
}

// --- Entities -----------------------------------------------------------------------------

QString EscaparEntidadesXML(const QString& texto) {
  // One pass over the source characters, so the "&" of an entity just written is not escaped
  // again. Text that already holds entities does get escaped once more: "&lt;" becomes "&amp;lt;".
  QString r;
  r.reserve(texto.size() + texto.size() / 8);
  for (QChar c : texto) {
    switch (c.unicode()) {
      case u'&':
        r += QLatin1String("&amp;");
        break;
      case u'<':
        r += QLatin1String("&lt;");
        break;
      case u'>':
        r += QLatin1String("&gt;");
        break;
      case u'"':
        r += QLatin1String("&quot;");
        break;
      case u'\'':
        r += QLatin1String("&#39;");
        break;
      default:
        r += c;
    }
  }
  return r;
}

// Works in two directions. With decodificar false the bytes are read in the ANSI code page and
// escaped, and utf8 plays no part; with it true, utf8 chooses how the bytes are read before the
// entities are replaced.
QString ConverterEntidadesXML(const QByteArray& bytes, bool decodificar, bool utf8) {
  if (!decodificar) return EscaparEntidadesXML(AnsiParaTexto(bytes));
  QString s = BytesParaTexto(bytes, utf8);
  if (!s.contains(QLatin1Char('&'))) return s;
  for (const Entidade& e : kEntidades) s.replace(QLatin1String(e.entidade), QString(QChar(e.caractere)));
  return s;
}

// Turns named letters such as "&ccedil;", which XML does not define by itself, into numeric
// references that a parser accepts without a DTD. Unknown names stay as they are, because ultimo
// does not advance and their bytes are copied with the next piece.
QByteArray ReferenciasNumericasDasEntidades(const QByteArray& xml) {
  if (!xml.contains('&')) return xml;
  QByteArray r;
  qsizetype ultimo = 0;
  for (qsizetype i = xml.indexOf('&'); i >= 0; i = xml.indexOf('&', i + 1)) {
    const qsizetype fim = xml.indexOf(';', i);
    // The longest name in the table, such as "&atilde;", has its ";" only 7 bytes after the "&",
    // so a farther one belongs to something else and this "&" is left alone.
    if (fim < 0 || fim - i > 10) continue;
    const QByteArrayView nome(xml.constData() + i, fim - i + 1);
    // Starts after the five entries for markup characters, which must stay escaped as they are.
    // The comparison respects case, which keeps "&aacute;" apart from "&Aacute;".
    for (qsizetype k = 5; k < qsizetype(std::size(kEntidades)); ++k) {
      if (nome != kEntidades[k].entidade) continue;
      // Copies the untouched stretch before the entity, then its replacement. For "a&ccedil;b", i
      // is 1 and fim is 8: "a" and "&#231;" are written, ultimo becomes 9, and the final "b" is
      // added after the loop.
      r += QByteArrayView(xml.constData() + ultimo, i - ultimo);
      r += "&#" + QByteArray::number(int(kEntidades[k].caractere)) + ';';
      ultimo = fim + 1;
      break;
    }
  }
  // Any replacement leaves ultimo above zero, so zero means that nothing changed.
  if (ultimo == 0) return xml;
  r += QByteArrayView(xml.constData() + ultimo, xml.size() - ultimo);
  return r;
}

QString TrocarEntidade(const QString& texto, const QString& entidade, const QString& caractere) {
  // Without the entity the text comes back exactly as given; only a text that contains it passes
  // through the ANSI page conversion.
  if (entidade.isEmpty() || !texto.contains(entidade)) return texto;
  return SubstituirTextoRapido(TextoViaPaginaAnsi(texto), TextoViaPaginaAnsi(entidade),
                               TextoViaPaginaAnsi(caractere), sfTodas);
}

// --- XML declaration and UTF-8 ------------------------------------------------------------

static const QString kDeclaracaoUTF8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

bool CabecalhoIndicaUTF8(const QString& xml) {
  // Only the first 50 characters are examined, enough for the 38 of the standard declaration; an
  // "encoding" further into the document does not count.
  const QString inicio = xml.left(50).toLower();
  const qsizetype p = inicio.indexOf(QLatin1String("encoding"));
  return p >= 0 && inicio.indexOf(QLatin1String("utf-8"), p + 8) >= 0;
}

namespace {

// The encoding named by the declaration at the head of XML bytes, lower-cased; empty without one.
QByteArray CodificacaoDeclarada(const QByteArray& xml) {
  // The declaration must start at the first byte. If its "?>" is missing, the search is confined
  // to the first 200 bytes.
  if (!xml.startsWith("<?xml")) return {};
  const qsizetype fim = xml.indexOf("?>");
  const QByteArray declaracao = xml.left(fim < 0 ? 200 : fim).toLower();
  const qsizetype p = declaracao.indexOf("encoding");
  if (p < 0) return {};
  qsizetype a = p + 8;
  while (a < declaracao.size() && (declaracao[a] == ' ' || declaracao[a] == '=')) ++a;
  if (a < declaracao.size() && (declaracao[a] == '"' || declaracao[a] == '\'')) {
    // The value must close with the same kind of quote that opened it; otherwise the encoding is
    // taken as not declared.
    const qsizetype f = declaracao.indexOf(declaracao[a], a + 1);
    if (f > a) return declaracao.mid(a + 1, f - a - 1).trimmed();
  }
  return {};
}

// An empty name counts as UTF-8, which is XML's default when nothing is declared.
bool NomeDeUTF8(const QByteArray& codificacao) {
  return codificacao.isEmpty() || codificacao == "utf-8" || codificacao == "utf8";
}

}  // namespace

QString DecodificarXML(const QByteArray& xml, bool* emUTF8) {
  if (emUTF8) *emUTF8 = true;
  // The mark is tested before the declaration because in UTF-16 or UTF-32 the declaration itself
  // cannot be read as single bytes.
  if (std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(xml)) {
    if (*bom != QStringConverter::Utf8) {
      if (emUTF8) *emUTF8 = false;
      QStringDecoder d(*bom);
      QString t = d(xml);
      if (!t.isEmpty() && t.front() == QChar(0xFEFF)) t.remove(0, 1);
      return t;
    }
    // Skips the three bytes of the UTF-8 mark, so that it does not become the first character of
    // the text.
    return QString::fromUtf8(xml.constData() + 3, xml.size() - 3);
  }
  const QByteArray codificacao = CodificacaoDeclarada(xml);
  if (NomeDeUTF8(codificacao)) return QString::fromUtf8(xml);
  if (emUTF8) *emUTF8 = false;
  if (codificacao == "iso-8859-1" || codificacao == "latin1" || codificacao == "windows-1252" ||
      codificacao == "cp1252")
    return AnsiParaTexto(xml);
  // The name cannot be empty at this point, since NomeDeUTF8 has already accepted that case.
  QStringDecoder d(codificacao.constData());
  if (d.isValid()) return d(xml);
  // Read as UTF-8, a text in an unknown encoding would change its letters without a word.
  throw EOvException(
      QStringLiteral("XML inválido na linha 1: a codificação \"%1\" da declaração é desconhecida")
          .arg(TrechoParaMensagem(QString::fromLatin1(codificacao))));
}

QByteArray XMLEmUTF8(const QByteArray& xml) {
  if (xml.startsWith("\xEF\xBB\xBF")) return ComDeclaracaoUTF8(xml.mid(3));
  // Bytes already in UTF-8 are not decoded and encoded again; they gain at most a declaration.
  if (!QStringConverter::encodingForData(xml) && NomeDeUTF8(CodificacaoDeclarada(xml)))
    return ComDeclaracaoUTF8(xml);
  // The old declaration must go, because it names an encoding that the new bytes no longer have.
  return kDeclaracaoUTF8.toUtf8() + SemDeclaracaoXML(DecodificarXML(xml)).toUtf8();
}

QString GarantirCabecalhoUTF8(const QString& xml) {
  if (CabecalhoIndicaUTF8(xml)) return xml;
  // The result holds each UTF-8 byte as one character: "ç" becomes two characters, for the bytes
  // C3 and A7. DecodificarXMLUTF8 undoes this, and relies on the header to know that it should.
  return kDeclaracaoUTF8 + AnsiParaTexto(xml.toUtf8());
}

QString DecodificarXMLUTF8(const QString& xml) {
  if (!CabecalhoIndicaUTF8(xml)) return xml;
  // A character outside the single-byte code page cannot be one of the bytes held by
  // GarantirCabecalhoUTF8: the text is already decoded and only loses its declaration.
  for (QChar c : xml)
    if (c.unicode() > 0x7F && CaractereParaAnsi(c.unicode()) < 0) return SemDeclaracaoXML(xml);
  // Turns the characters back into the bytes they stand for and decodes those as UTF-8.
  return SemDeclaracaoXML(DecodificarUTF8(ConverterParaAnsi(xml)));
}

namespace {

// The declaration and its removal, on text and on bytes alike.
template <typename T>
T Declaracao(const T& xml) {
  // Takes the first "<?...?>" wherever it stands, whatever its name. The end is searched from a +
  // 2 so that the "?" of "<?" cannot also serve as the one in "?>".
  const qsizetype a = xml.indexOf("<?");
  if (a < 0) return T();
  const qsizetype f = xml.indexOf("?>", a + 2);
  if (f < 0) return T();
  return xml.mid(a, f + 2 - a);
}

template <typename T>
T SemDeclaracao(const T& xml) {
  const T d = Declaracao(xml);
  if (d.isEmpty()) return xml;
  T r = xml;
  r.remove(r.indexOf(d), d.size());
  return r;
}

}  // namespace

QString DeclaracaoDoXML(const QString& texto) { return Declaracao(texto); }

bool CabecalhoIndicaUTF8(const QByteArray& xml) {
  // Latin-1 gives one character per byte, so the limit of 50 means the same for bytes and text and
  // no byte sequence can be rejected.
  return CabecalhoIndicaUTF8(QString::fromLatin1(xml.left(50)));
}

QByteArray DeclaracaoDoXML(const QByteArray& xml) { return Declaracao(xml); }

QByteArray ComDeclaracaoUTF8(const QByteArray& xml) {
  // A byte-order mark tells the encoding by itself.
  if (xml.startsWith("\xEF\xBB\xBF")) return xml;
  qsizetype i = 0;
  while (i < xml.size() && (xml[i] == ' ' || xml[i] == '\t' || xml[i] == '\r' || xml[i] == '\n')) ++i;
  // Leading blanks are skipped only for this test; the text is returned with them. An existing
  // declaration is kept whatever encoding it names, so callers must know beforehand that the bytes
  // are UTF-8.
  if (xml.mid(i, 5) == "<?xml") return xml;
  return kDeclaracaoUTF8.toUtf8() + xml;
}

QString SemDeclaracaoXML(const QString& texto) { return SemDeclaracao(texto); }
QByteArray SemDeclaracaoXML(const QByteArray& xml) { return SemDeclaracao(xml); }

QString AcrescentarDeclaracaoXML(const QString& texto, const QString& declaracao) {
  // Can restore a declaration taken earlier with DeclaracaoDoXML. A text that already has one is
  // not given a second, and an empty or malformed declaracao adds nothing.
  if (declaracao.startsWith(QLatin1String("<?")) && declaracao.endsWith(QLatin1String("?>")) &&
      DeclaracaoDoXML(texto).isEmpty())
    return declaracao + texto;
  return texto;
}

// --- INI store and field splitting --------------------------------------------------------

bool PareceIni(const QString& texto) {
  return texto.contains(QLatin1Char('[')) && texto.contains(QLatin1Char(']')) &&
         texto.contains(QLatin1Char('='));
}

bool PareceXML(const QString& texto) {
  return texto.contains(QLatin1Char('<')) && texto.contains(QLatin1Char('>'));
}

bool PareceNomeArquivo(const QString& texto) {
  // Decides by elimination and does not look at the disk; whether the file exists is for the
  // caller to check.
  return !texto.isEmpty() && !PareceXML(texto) && !PareceIni(texto) && texto.size() < 255;
}

void IniDeConteudoOuCaminho(const QByteArray& conteudoOuCaminho, TOvIniFile& ini) {
  const QString texto = DecodificarUTF8(conteudoOuCaminho);
  // Content is tested before path, so a path containing "[", "]" and "=" is taken as INI content.
  if (PareceIni(texto)) {
    // Escapes are expanded on the bytes before decoding, so that a UTF-8 sequence written as
    // escapes is decoded together.
    ini.SetText(DecodificarUTF8(ExpandirEscapesHex(conteudoOuCaminho)));
    return;
  }
  if (!PareceNomeArquivo(texto))
    throw EOvException(TextoNativo(QStringLiteral("String INI informada não é válida.")));
  // Loaded as the file stands, so that a message can name the file's lines.
  if (!QFileInfo(texto).isFile() || !ini.LoadFromFile(texto))
    throw EOvException(TextoNativo(QStringLiteral("Arquivo: %1 não encontrado.").arg(texto)));
}

// Splits as in CSV. With a double quote and ";", the text "a;b"; c; with its first field quoted
// gives three fields: a;b, then c, then an empty one. An empty text gives an empty list.
void SepararCampos(const QString& texto, QStringList& lista, QChar aspas, QChar separador) {
  QStringList campos;
  const qsizetype n = texto.size();
  qsizetype i = 0;
  while (i < n) {
    QString campo;
    if (texto.at(i) == aspas) {
      ++i;
      while (i < n) {
        if (texto.at(i) == aspas) {
          // A doubled quote inside a quoted field stands for one literal quote; a single one ends
          // the field.
          if (i + 1 < n && texto.at(i + 1) == aspas) {
            campo.append(aspas);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        campo.append(texto.at(i++));
      }
    } else {
      const qsizetype s = texto.indexOf(separador, i);
      const qsizetype f = s < 0 ? n : s;
      campo = texto.mid(i, f - i);
      i = f;
    }
    campos.append(campo);
    if (i < n && texto.at(i) == separador) {
      // A separator as the very last character announces one more, empty field, which the loop
      // would not reach.
      if (i + 1 == n) campos.append(QString());
      ++i;
      while (i < n && texto.at(i).unicode() < 33) ++i;
    }
  }
  // The list is replaced only at the end, so texto may even be one of its own items.
  lista = campos;
}

// --- Files, folders and programs ----------------------------------------------------------

QString PastaDoPrograma() {
  // On Linux this link leads to the running executable, so the folder does not depend on the
  // current directory.
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  return ComBarraFinal(QFileInfo(exe.canonicalFilePath()).absolutePath());
}

QString ComBarraFinal(const QString& caminho) {
  const QString c = caminho.trimmed();
  // An empty path stays empty; adding a slash would turn it into the root folder.
  if (c.isEmpty() || c.endsWith(QLatin1Char('/'))) return c;
  return c + QLatin1Char('/');
}

QString SemBarraFinal(const QString& caminho) {
  // Removes every trailing slash of either kind, so the root "/" becomes empty.
  QString c = caminho.trimmed();
  while (c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\'))) c.chop(1);
  return c;
}

namespace {

struct Mascara {
  QString pasta;   // the mask's folder as written, with its separator ("" when none)
  QString padrao;  // the name pattern
};

Mascara separarMascara(const QString& mascara) {
  const qsizetype barra = mascara.lastIndexOf(QLatin1Char('/'));
  return {mascara.left(barra + 1), mascara.mid(barra + 1)};
}

QStringList entradasDaMascara(const QString& mascara, QFileInfoList* infos = nullptr) {
  const Mascara m = separarMascara(mascara);
  // A mask ending in a slash has no pattern and matches nothing.
  if (m.padrao.isEmpty()) return {};
  QDir dir(m.pasta.isEmpty() ? QStringLiteral(".") : m.pasta);
  // Folders and hidden entries that match the pattern are included, so HaArquivos is true for a
  // matching folder as well.
  const auto filtro = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  if (infos) *infos = dir.entryInfoList({m.padrao}, filtro, QDir::Unsorted);
  return dir.entryList({m.padrao}, filtro, QDir::Unsorted);
}

}  // namespace

void ColetarArquivos(const QString& mascara, QStringList& lista, bool incluirPasta, int ordenarPor,
                     int direcao) {
  lista.clear();
  QFileInfoList infos;
  entradasDaMascara(mascara, &infos);
  const QString pasta = incluirPasta ? separarMascara(mascara).pasta : QString();
  QStringList itens;
  for (const QFileInfo& fi : infos) {
    QString item = pasta + fi.fileName();
    // The time goes in front as 14 fixed-width digits, so sorting as text sorts by time, and
    // entries of the same second fall back to their name.
    if (ordenarPor == ordDataHora)
      item = fi.lastModified().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('|') + item;
    itens.append(item);
  }
  if (ordenarPor == ordDataHora || ordenarPor == ordNome) {
    // Names equal except for case are settled by the exact comparison, which makes the order the
    // same on each run.
    std::sort(itens.begin(), itens.end(), [](const QString& a, const QString& b) {
      const int c = a.compare(b, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a < b;
    });
    // The first "|" is the one added above, since only digits precede it; a "|" within the file
    // name survives.
    if (ordenarPor == ordDataHora)
      for (QString& item : itens) item.remove(0, item.indexOf(QLatin1Char('|')) + 1);
    // The direction applies only to a sorted list; with any other ordenarPor the order is the one
    // the folder gave.
    if (direcao == dirDescendente) std::reverse(itens.begin(), itens.end());
  }
  lista = itens;
}

bool HaArquivos(const QString& mascara) { return !entradasDaMascara(mascara).isEmpty(); }

void AcrescentarEmArquivo(const QString& arquivo, const QByteArray& dados, bool acrescentar, bool criarPasta,
                          bool quebraDeLinha) {
  if (arquivo.isEmpty()) return;
  const QFileInfo fi(arquivo);
  const bool existe = fi.exists();
  // Empty data leaves an existing file as it is: it is not truncated, and no lone line break is
  // added. A missing file is still created.
  if (existe && dados.isEmpty()) return;
  if (!existe && criarPasta) {
    const QString pasta = fi.absolutePath();
    if (!QDir().mkpath(pasta))
      throw EOvException(TextoNativo(QStringLiteral("Não foi possível criar a pasta: %1").arg(pasta)));
  }
  QFile f(arquivo);
  // Appending creates a missing file too, without emptying one that another writer just created.
  const QIODevice::OpenMode modo =
      QIODevice::WriteOnly | (acrescentar ? QIODevice::Append : QIODevice::Truncate);
  if (!f.open(modo))
    throw EOvException(TextoNativo(
        QStringLiteral("Não foi possível abrir o arquivo: %1 (%2)").arg(arquivo, f.errorString())));
  // Writers of the same file take turns, so that lines of two writers never interleave.
  const int fd = f.handle();
  // Waits until the lock is free. The lock is advisory and holds back only writers that also call
  // flock.
  flock(fd, LOCK_EX);
  QByteArray bloco = dados;
  if (quebraDeLinha) bloco += "\r\n";
  // The flush must come before the unlock, or buffered bytes could reach the file during another
  // writer's turn.
  const bool ok = f.write(bloco) == bloco.size() && f.flush();
  flock(fd, LOCK_UN);
  if (!ok)
    throw EOvException(TextoNativo(
        QStringLiteral("Não foi possível gravar o arquivo: %1 (%2)").arg(arquivo, f.errorString())));
}

void RegistrarEmLog(const QString& arquivo, const QByteArray& linha, bool traduzir) {
  if (arquivo.isEmpty()) return;
  try {
    // The conversion is inside the try as well, so a failure there is also swallowed. The folder
    // is not created: if it is missing, the line is lost silently.
    const QByteArray texto = traduzir ? ConverterParaAnsi(NomearControles(linha)) : linha;
    AcrescentarEmArquivo(arquivo, texto, true, false, true);
  } catch (...) {
    // Logging never interrupts the caller.
  }
}

namespace {

// A program file (given with its folder, or found on the PATH) as opposed to a document or address.
QString programaExecutavel(const QString& comando) {
  // An empty result means that the command is not a program. With a slash it must name an
  // executable file, relative ones being resolved from the current folder; without one the PATH is
  // searched.
  if (comando.contains(QLatin1String("://"))) return QString();
  if (comando.contains(QLatin1Char('/'))) {
    const QFileInfo fi(comando);
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(comando);
}

}  // namespace

void ExecutarComando(const QString& comando, const QStringList& parametros, bool aguardar,
                     TEstadoJanela estado) {
  Q_UNUSED(estado);
  const QString cmd = comando.trimmed();
  if (cmd.isEmpty()) return;
  QStringList args;
  // Blank parameters are dropped. The others reach the program as separate arguments with no shell
  // in between, so one containing spaces stays whole.
  for (const QString& p : parametros)
    if (!p.trimmed().isEmpty()) args.append(p.trimmed());
  const QString programa = programaExecutavel(cmd);
  if (!aguardar) {
    // What is not a program is opened as a document or address, and the parameters are then not
    // used.
    if (programa.isEmpty())
      AbrirNoShell(cmd);
    else
      QProcess::startDetached(programa, args, QFileInfo(programa).absolutePath());
    return;
  }
  QProcess proc;
  // When waiting, an unresolved command is still tried by its own name and not handed to the
  // desktop; if it cannot start, the method returns without an error.
  proc.setProgram(programa.isEmpty() ? cmd : programa);
  proc.setArguments(args);
  if (cmd.contains(QLatin1Char('/'))) proc.setWorkingDirectory(QFileInfo(cmd).absolutePath());
  // The program writes directly to this process's own output and error channels, so nothing piles
  // up in memory during the wait.
  proc.setProcessChannelMode(QProcess::ForwardedChannels);
  proc.start();
  if (!proc.waitForStarted(-1)) return;
  // -1 means no time limit: the calling thread is blocked until the program ends, and its exit
  // code is not reported.
  proc.waitForFinished(-1);
}

void AbrirNoShell(const QString& documento) {
  const QString doc = documento.trimmed();
  if (doc.isEmpty()) return;
  const QString abridor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  // Without xdg-open on the PATH nothing is opened and the caller is not told.
  if (abridor.isEmpty()) return;
  QProcess::startDetached(abridor, {doc});
}

// Combines each byte by XOR with the key, repeated as often as needed. A second call with the same
// key restores the text, provided it has no zero bytes: 0x41 with key byte 0x4B gives 0x0A, and
// 0x0A gives 0x41 again.
QByteArray EmbaralharComChave(const QByteArray& texto, const QByteArray& chave) {
  if (texto.isEmpty() || chave.isEmpty()) return texto;
  QByteArray r = texto;
  const qsizetype n = chave.size();
  for (qsizetype i = 0; i < r.size(); ++i) {
    const char k = chave.at(i % n);
    // A byte equal to its key byte would become zero, so it stays as it is; on the way back it
    // again equals the key byte and is again left alone.
    if (r.at(i) != k) r[i] = char(r.at(i) ^ k);
  }
  return r;
}
