/*
 * Reads typed values out of an XML text by group and tag name. Loading keeps only the text and its
 * bytes; the first question that needs the document parses it, and a parse error is raised again
 * until the text changes. rExtrai then selects a group inside the one last found a level above, so
 * groups are extracted from the outermost level inwards. The selected group is held in Grupo,
 * where the field, attribute and counting methods search, and converter turns the element found
 * into the type asked for.
 */
#include "fiscal/nfe/leitor.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <string>

#include "base/currency.h"
#include "base/excecoes.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/documentoxml.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Characters [inicio, inicio + n) with 1-based inicio, clamped like a Pascal copy.
QString copia(const QString& s, int inicio, int n) {
  // A start below 1 moves to 1 without shortening n, and a piece running past the end comes back
  // shorter.
  if (inicio < 1) inicio = 1;
  if (n <= 0 || inicio > s.size()) return QString();
  return s.mid(inicio - 1, n);
}

int inteiroDoTrecho(const QString& s, int inicio, int n, const QString& tag, const QString& conteudo) {
  bool ok = false;
  // A text cut short gives an empty piece, which toInt refuses, so "2024-01" read as a full date
  // raises an error instead of getting a day of zero.
  const int v = copia(s, inicio, n).toInt(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'") + copia(s, inicio, n) +
                        QStringLiteral("' não é um número válido (") + tag + QStringLiteral(": ") + conteudo +
                        QLatin1Char(')'));
  return v;
}

TDateTime montarData(int a, int m, int d, int h, int n, int s, const QString& conteudo) {
  TDateTime data, hora;
  // Year, month and day all zero are let through because the time-only types call with them; a
  // date with just some parts zero is still refused.
  if (!TDateTime::TryEncodeDate(a, m, d, data) && !(a == 0 && m == 0 && d == 0))
    throw EConvertError(QStringLiteral("Data inválida: ") + conteudo);
  if (!TDateTime::TryEncodeTime(h, n, s, 0, hora))
    throw EConvertError(QStringLiteral("Hora inválida: ") + conteudo);
  return TDateTime(data.value() + hora.value());
}

// The bytes ready for the parser: UTF-8, the accented named entities as numeric references.
std::shared_ptr<const TDocumentoXml> lerDocumento(const QByteArray& utf8) {
  // XML by itself defines just five named entities, so a name such as "&eacute;" would stop the
  // parser if it were not rewritten first.
  return TDocumentoXml::Ler(ReferenciasNumericasDasEntidades(utf8));
}

// The text without the blanks and control characters at its ends.
QByteArrayView semBrancosBytes(QByteArrayView b) {
  // The uchar casts below matter: where char is signed, the bytes of accented UTF-8 letters are
  // negative and would be trimmed as blanks. A text of blanks alone ends with i equal to f and
  // gives an empty view.
  qsizetype i = 0, f = b.size();
  while (i < f && uchar(b[i]) <= ' ') ++i;
  while (f > i && uchar(b[f - 1]) <= ' ') --f;
  return b.sliced(i, f - i);
}

QString semBrancos(QByteArrayView b) { return QString::fromUtf8(semBrancosBytes(b)); }

// Where an element stands, for a message: "linha L, coluna C".
QString posicao(const TDocumentoXml* d, int e) {
  int linha = 0, coluna = 0;
  d->Posicao(e, linha, coluna);
  return QStringLiteral("linha %1, coluna %2").arg(linha).arg(coluna);
}

// A few dozen characters of a read text, for a message: a damaged field may be megabytes long.
QString citacao(QByteArrayView t) {
  // The cut comes before the decoding, so the cost stays small whatever the size of the field.
  return TrechoParaMensagem(QString::fromUtf8(t.first(qMin<qsizetype>(t.size(), 400))));
}

// A decimal as the fiscal texts write it: sign, digits with one point or one comma, an
// optional exponent. ok is false for any other text, foraDosLimites true for a number beyond
// the range of a double.
double lerDecimal(QByteArrayView t, bool& ok, bool& foraDosLimites) {
  ok = foraDosLimites = false;
  // buf holds the number in the form std::from_chars takes: no leading '+', a point for decimals,
  // no blanks.
  std::string buf;
  buf.reserve(size_t(t.size()));
  qsizetype i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') buf += '-';
    ++i;
  }
  int digitos = 0;
  bool separador = false;
  // Stops at the first character that does not fit, a second separator included. The position is
  // compared with the length later, so "1.234,56" is refused here although the INI reader takes
  // it.
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digitos;
      buf += c;
    } else if ((c == '.' || c == ',') && !separador) {
      separador = true;
      buf += '.';
    } else {
      break;
    }
  }
  if (digitos == 0) return 0.0;
  const bool exponencial = i < t.size() && (t[i] == 'e' || t[i] == 'E');
  if (exponencial) {
    buf += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) buf += t[i++];
    const qsizetype inicio = i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) buf += t[i];
    // An exponent mark without digits, as in "1e", is not a number.
    if (i == inicio) return 0.0;
  }
  if (i != t.size()) return 0.0;
  // Around 9.2e14 neighbouring doubles are 0.125 apart, so 922337203685477.5807 and
  // 922337203685477.5808 become the same double. Texts with an exponent skip this test and are
  // checked by value in converter.
  if (!exponencial && !Currency::DecimalCabeNoTipo(QString::fromLatin1(buf))) {
    // Near the ends of the range a double cannot tell the last cents apart: decided on the text.
    ok = true;
    foraDosLimites = true;
    return 0.0;
  }
  double v = 0.0;
  const auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  // "1e400" is well formed but beyond a double: it returns with ok false and foraDosLimites true,
  // and the caller reports the range, not the form.
  foraDosLimites = r.ec == std::errc::result_out_of_range;
  ok = r.ec == std::errc();
  return ok ? v : 0.0;
}

}  // namespace

// ---- TTextoGrupo --------------------------------------------------------------------------

TTextoGrupo::TTextoGrupo(const QString& texto) : manual_(texto) {}

// Assigning text cuts the link to a parsed element. A group is either an element of a document
// (doc_ set) or free text (manual_), and the other methods choose by doc_.
TTextoGrupo& TTextoGrupo::operator=(const QString& texto) {
  clear();
  manual_ = texto;
  return *this;
}

QString TTextoGrupo::toString() const {
  if (!doc_) return manual_;
  // The text of an element is built on first request and kept, so groups used just for reading
  // fields do not pay for it.
  if (texto_.isNull()) texto_ = doc_->Texto(elemento_);
  return texto_;
}

// A group tied to an element counts as filled even when that element has no content; this is how
// callers tell found from not found.
bool TTextoGrupo::isEmpty() const { return !doc_ && manual_.isEmpty(); }

// docManual_ is the parse of manual_, so both must go together, or a new text would be answered
// from the old document.
void TTextoGrupo::clear() {
  doc_.reset();
  elemento_ = -1;
  manual_.clear();
  texto_.clear();
  docManual_.reset();
}

// ---- TLeitor ------------------------------------------------------------------------------

TLeitor::TLeitor() = default;
TLeitor::~TLeitor() = default;

bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo) {
  QFile f(CaminhoArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo +
                       QStringLiteral("\""));
  QByteArray bytes = f.readAll();
  // Pairs are reduced to "\n" before lone '\r' characters, or each pair would become two line
  // ends. The last replacement then gives each line one "\r\n", the pair that converter removes
  // when JuntarLinhas is set.
  bytes.replace("\r\n", "\n");
  bytes.replace('\r', '\n');
  if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
  bytes.replace("\n", "\r\n");
  return CarregarBytes(bytes);
}

// Takes the bytes as they come, without the line-end changes made for a file path.
bool TLeitor::CarregarArquivo(QIODevice& Stream) { return CarregarBytes(Stream.readAll()); }

// Sets the text alone; documento() notices that it differs from the text last read and drops the
// old parse.
bool TLeitor::CarregarArquivoTexto(const QString& Texto) {
  Arquivo = Texto;
  return true;
}

bool TLeitor::CarregarBytes(const QByteArray& xml) {
  bool emUTF8 = true;
  Arquivo = DecodificarXML(xml, &emUTF8);
  // Marks this text as already seen. Without it documento() would take it for a new assignment and
  // encode it again.
  arquivoLido_ = Arquivo;
  doc_.reset();
  erro_.clear();
  UltimoErro.clear();
  // Bytes already in UTF-8 go to the parser unchanged; others are encoded anew from the decoded
  // text.
  pendentes_ = emUTF8 ? xml : Arquivo.toUtf8();
  // A null pendentes_ means there is nothing left to parse, so an empty input is stored as empty
  // but not null.
  if (pendentes_.isEmpty()) pendentes_ = QByteArray("", 0);
  return true;
}

const TDocumentoXml* TLeitor::documento() {
  // Arquivo can be assigned directly, so each call checks it. Comparing pointer and size first
  // avoids walking a large text while both strings still share their data.
  const bool mesmo =
      (Arquivo.constData() == arquivoLido_.constData() && Arquivo.size() == arquivoLido_.size()) ||
      Arquivo == arquivoLido_;
  if (!mesmo) {
    arquivoLido_ = Arquivo;
    doc_.reset();
    erro_.clear();
    UltimoErro.clear();
    pendentes_ = Arquivo.toUtf8();
  }
  // The failed bytes are already consumed, so the stored message is what makes later calls fail as
  // the first one did.
  if (!erro_.isEmpty()) throw EOvException(erro_);
  if (!doc_ && !pendentes_.isNull()) {
    QByteArray bytes;
    // The swap leaves pendentes_ null, so the same bytes are not parsed twice, even after an
    // error. A blank text passes without error and leaves no document.
    bytes.swap(pendentes_);
    if (!QByteArrayView(bytes).trimmed().isEmpty()) {
      try {
        doc_ = lerDocumento(bytes);
      } catch (const EOvException& e) {
        erro_ = e.Message();
        UltimoErro = erro_;
        throw;
      }
    }
    // Cursors hold plain document pointers, and a new document could occupy the address of the old
    // one and be mistaken for it.
    for (auto& c : cursores_) c.clear();
  }
  return doc_.get();
}

// Finds what the searches run on, in three cases: the element rExtrai selected, the root of the
// loaded document when Grupo holds the same text as Arquivo, or the root of a separate parse of
// any other text. Returns false when there is nothing to search.
bool TLeitor::grupoAtual(const TDocumentoXml*& doc, int& elemento) {
  if (Grupo.doc_) {
    doc = Grupo.doc_.get();
    elemento = Grupo.elemento_;
    return true;
  }
  const QString& texto = Grupo.manual_;
  if (texto.isEmpty()) return false;
  if ((texto.constData() == Arquivo.constData() && texto.size() == Arquivo.size()) || texto == Arquivo) {
    doc = documento();
    elemento = 0;
    return doc != nullptr;
  }
  // The parse of a free text is kept in Grupo, so reading many fields from it costs one parse.
  if (!Grupo.docManual_) {
    if (texto.trimmed().isEmpty()) return false;
    Grupo.docManual_ = lerDocumento(texto.toUtf8());
  }
  doc = Grupo.docManual_.get();
  elemento = 0;
  return true;
}

QString TLeitor::Raiz() {
  const TDocumentoXml* d = documento();
  return d ? d->NomeLocal(0) : QString();
}

void TLeitor::PosicaoDaRaiz(int& linha, int& coluna) {
  linha = coluna = 0;
  if (const TDocumentoXml* d = documento()) d->Posicao(0, linha, coluna);
}

QString TLeitor::AberturaDoGrupo() {
  const TDocumentoXml* d = nullptr;
  int g = -1;
  if (!grupoAtual(d, g)) return QString();
  return QString::fromUtf8(d->TagDeAbertura(g));
}

QString TLeitor::GrupoSemPrefixos(const QByteArray& noNamespace, QByteArray* namespaceDoGrupo) {
  const TDocumentoXml* d = nullptr;
  int g = -1;
  if (!grupoAtual(d, g)) return QString();
  if (namespaceDoGrupo) *namespaceDoGrupo = d->Namespace(g);
  return QString::fromUtf8(d->ElementoSemPrefixos(g, noNamespace));
}

// Elements are numbered in document order and Fim(g) is the index after the last one inside g. The
// count therefore takes in the group itself and elements at any depth, including same-named ones
// nested in each other, which rExtrai does not count.
int TLeitor::Contar(const QString& tag) {
  const TDocumentoXml* d = nullptr;
  int g = -1;
  if (!grupoAtual(d, g)) return 0;
  const int nome = d->NumeroDoNome(tag.trimmed());
  if (nome < 0) return 0;
  int n = 0;
  for (int k = g, fim = d->Fim(g); k < fim; ++k)
    if (d->Nome(k) == nome) ++n;
  return n;
}

bool TLeitor::PosicaoDoItem(const QString& tag, int item, int& linha, int& coluna) {
  const TDocumentoXml* d = nullptr;
  int g = -1;
  if (!grupoAtual(d, g)) return false;
  const int nome = d->NumeroDoNome(tag.trimmed());
  if (nome < 0) return false;
  int n = 0;
  for (int k = g, fim = d->Fim(g); k < fim; ++k)
    if (d->Nome(k) == nome && ++n == item) {
      d->Posicao(k, linha, coluna);
      return true;
    }
  return false;
}

TTextoGrupo TLeitor::rExtrai(int nivel, const QString& TagInicioIn, const QString& TagFimIn, int item) {
  if (nivel < 1 || nivel > 10) throw std::out_of_range("Nível do leitor fora dos limites (1 a 10)");
  // Cleared before any check, so a search that fails leaves no group and later field reads give
  // empty values, not those of the previous group.
  Grupo.clear();
  const TDocumentoXml* atual = documento();
  // Level 0 is the root of the current document, renewed on each call. Deeper levels keep what was
  // last found there, even after a failed search or a new load, so check each result before going
  // down a level.
  FNivel[0] = {doc_, atual ? 0 : -1};
  const Nivel& pai = FNivel[nivel - 1];
  if (!pai.doc || pai.elemento < 0 || item < 1) return TTextoGrupo();
  const TDocumentoXml* d = pai.doc.get();

  const QString TagInicio = TagInicioIn.trimmed();
  const qsizetype espaco = TagInicio.indexOf(QLatin1Char(' '));
  // A start tag with a blank carries attributes: for 'det nItem="2"' the name is "det" and the
  // opening tag must begin with '<det nItem="2"'. Without a blank, a given end tag supplies the
  // name.
  QString nomeTag = espaco < 0 ? TagInicio : TagInicio.left(espaco);
  if (espaco < 0 && !TagFimIn.trimmed().isEmpty()) nomeTag = TagFimIn.trimmed();
  const QByteArray abertura = espaco < 0 ? QByteArray() : '<' + TagInicio.toUtf8();
  const int nome = d->NumeroDoNome(nomeTag);
  if (nome < 0) return TTextoGrupo();

  // A list is read item after item: the search for the next one starts after the last found.
  Cursor& cursor = cursores_[nivel][TagInicio];
  int k = pai.elemento, contados = 0;
  // The cursor serves forward reading under the same parent. After item 2, item 3 starts past the
  // end of item 2 with two already counted; asking for the same or an earlier item starts over at
  // the parent.
  const bool cursorValido = cursor.doc == d && cursor.pai == pai.elemento && cursor.item < item &&
                            cursor.elemento > pai.elemento && cursor.elemento < d->Fim(pai.elemento) &&
                            d->Nome(cursor.elemento) == nome;
  if (cursorValido) {
    k = d->Fim(cursor.elemento);
    contados = cursor.item;
  }
  const int fim = d->Fim(pai.elemento);
  int achado = -1;
  // The search begins at the parent itself, which is how level 1 can select the root.
  for (; k < fim; ++k) {
    if (d->Nome(k) != nome || (!abertura.isEmpty() && !d->TagDeAbertura(k).startsWith(abertura))) continue;
    if (++contados == item) {
      achado = k;
      break;
    }
    // Jumps over the inside of a counted element, so same-named elements nested in it are not
    // counted as items.
    k = d->Fim(k) - 1;
  }
  if (achado < 0) return TTextoGrupo();
  cursor = Cursor{d, pai.elemento, item, achado};

  // The level shares ownership of the document, so the group stays readable after another text is
  // loaded.
  FNivel[nivel] = {pai.doc, achado};
  Grupo.doc_ = pai.doc;
  Grupo.elemento_ = achado;
  return Grupo;
}

int TLeitor::elementoDoCampo(const TDocumentoXml* d, int g, const QString& tag, const QString& parada) {
  const int nome = d->NumeroDoNome(tag);
  if (nome < 0) return -1;
  const int fim = d->Fim(g);
  int i = -1;
  for (int k = g; k < fim; ++k)
    if (d->Nome(k) == nome) {
      i = k;
      break;
    }
  if (i < 0 || parada.isEmpty()) return i;
  // An element that stands after the stop tag's first element is not read.
  const int nomeParada = d->NumeroDoNome(parada);
  if (nomeParada < 0) return i;
  // Only the first element of that name is considered: if the stop tag comes before it, the field
  // counts as missing.
  for (int k = g; k < i; ++k)
    if (d->Nome(k) == nomeParada) return -1;
  return i;
}

QVariant TLeitor::rCampo(TfisTipoCampo Tipo, const QString& TAG, const QString& TAGparada) {
  const QString T = TAG.trimmed();
  const TDocumentoXml* d = nullptr;
  // A missing group or tag is no error here: e stays -1 and converter gives the empty text or the
  // zero of most types.
  int g = -1, e = -1;
  if (grupoAtual(d, g)) e = elementoDoCampo(d, g, T, TAGparada.trimmed());
  try {
    return converter(Tipo, T, d, e);
  } catch (const EOvException& erro) {
    UltimoErro = erro.Message();
    throw;
  }
}

QVariant TLeitor::converter(TfisTipoCampo Tipo, const QString& T, const TDocumentoXml* d, int e) {
  auto maiusculas = [&]() { return T.toUpper(); };
  QByteArrayView folha;
  const bool ehFolha = e >= 0 && d->TextoDaFolha(e, folha);
  const QByteArrayView bruto = e >= 0 ? d->ConteudoBruto(e) : QByteArrayView();
  // The raw content is joined only if it has a '\r'. Lines are joined with no blank between them:
  // "ab\r\ncd" reads as "abcd".
  const bool juntar = JuntarLinhas && bruto.contains('\r');

  // The element's text: decoded for a leaf, as written (escapes undone) for a group.
  auto texto = [&]() -> QString {
    if (e < 0) return QString();
    if (juntar) {
      QByteArray b = bruto.toByteArray();
      b.replace("\r\n", "");
      return DesfazerEscapeXML(semBrancos(b));
    }
    if (ehFolha) return semBrancos(folha);
    return DesfazerEscapeXML(semBrancos(bruto));
  };

  switch (Tipo) {
    case tcStr:
      return texto();
    case tcEsp: {
      // Unlike tcStr, escapes stay as written: "&amp;" is returned as "&amp;".
      if (!juntar) return semBrancos(bruto);
      QByteArray b = bruto.toByteArray();
      b.replace("\r\n", "");
      return semBrancos(b);
    }
    case tcInt: {
      const QByteArrayView t = ehFolha ? semBrancosBytes(folha) : semBrancosBytes(bruto);
      // An authority's status is three digits: read by its digits, "1OO" would be 1 and "-100"
      // an authorisation. Anything else makes the answer malformed.
      if (e >= 0 && T.compare(QLatin1String("cStat"), Qt::CaseInsensitive) == 0) {
        // A tag that is present but empty is refused as well, while a missing one falls through
        // and gives 0.
        const bool tresAlgarismos =
            t.size() == 3 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!tresAlgarismos)
          throw EConvertError(QStringLiteral("Resposta malformada: a tag <%1> deve ter três algarismos e tem "
                                             "\"%2\" (%3)")
                                  .arg(T, citacao(t), posicao(d, e)));
        return (t[0] - '0') * 100 + (t[1] - '0') * 10 + (t[2] - '0');
      }
      qint64 v = 0;
      int digitos = 0;
      // Digits are collected and other characters passed over, so "1.234" reads as 1234. Stopping
      // once v passes the int range also keeps it from overflowing qint64.
      for (char c : t)
        if (c >= '0' && c <= '9') {
          v = v * 10 + (c - '0');
          ++digitos;
          if (v > 2147483647) break;
        }
      if (digitos == 0 || v > 2147483647) {
        // An empty or missing tag gives 0 silently; text without digits, or a number too large,
        // gives 0 and leaves an alert.
        if (!t.isEmpty())
          Alertas
              << QStringLiteral("Tag <%1> com conteúdo não numérico \"%2\": lido como 0").arg(T, citacao(t));
        return 0;
      }
      return int(v);
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10: {
      // An amount that does not read is refused: a damaged value must not become 0.
      const QByteArrayView t = ehFolha ? semBrancosBytes(folha) : semBrancosBytes(bruto);
      // The five decimal types convert alike, with no rounding to their number of places. Empty or
      // missing gives zero without an error.
      if (t.isEmpty()) return 0.0;
      bool ok = false, foraDosLimites = false;
      const double v = lerDecimal(t, ok, foraDosLimites);
      // The second test catches values written with an exponent, such as "1e20", which fit a
      // double but not the money type.
      if (foraDosLimites || (ok && !Currency::CabeNoTipo(v)))
        throw EConvertError(QStringLiteral("Tag <%1> com valor fora dos limites: %2 (%3; o valor deve estar "
                                           "entre -922337203685477,5808 e 922337203685477,5807)")
                                .arg(T, citacao(t), posicao(d, e)));
      if (!ok)
        throw EConvertError(QStringLiteral("Tag <%1> com conteúdo não numérico: \"%2\" (%3; esperado um "
                                           "número decimal)")
                                .arg(T, citacao(t), posicao(d, e)));
      return v;
    }
    default:
      break;
  }

  const QString conteudo = texto();
  if (Tipo == tcBoolStr || Tipo == tcStrOrig || Tipo == tcNumStr)
    throw EOvException(QStringLiteral("Tag <") + maiusculas() + QStringLiteral("> com conteúdo inválido. ") +
                       conteudo);

  // An absent date is the zero date value, not an error.
  if (conteudo.isEmpty()) return 0.0;
  auto n = [&](int ini, int tam) { return inteiroDoTrecho(conteudo, ini, tam, T, conteudo); };
  switch (Tipo) {
    case tcDat:
      // Pieces are taken by position and the separators are not checked: "2024-03-15" gives 2024
      // from 1, 03 from 6 and 15 from 9.
      return montarData(n(1, 4), n(6, 2), n(9, 2), 0, 0, 0, conteudo).value();
    case tcDatHor:
      // day/month/year hour:minute:second, one blank between date and time
      if (conteudo.contains(QLatin1Char('/')))
        return montarData(n(7, 4), n(4, 2), n(1, 2), n(12, 2), n(15, 2), n(18, 2), conteudo).value();
      // "2024-03-15T10:20:30-03:00" is read up to character 19; the offset after it is ignored
      // here and is what rFuso returns.
      return montarData(n(1, 4), n(6, 2), n(9, 2), n(12, 2), n(15, 2), n(18, 2), conteudo).value();
    case tcHor:
      return montarData(0, 0, 0, n(1, 2), n(4, 2), n(7, 2), conteudo).value();
    case tcDatCFe:
      return montarData(n(1, 4), n(5, 2), n(7, 2), 0, 0, 0, conteudo).value();
    case tcHorCFe:
      return montarData(0, 0, 0, n(1, 2), n(3, 2), n(5, 2), conteudo).value();
    case tcDatVcto:
      return montarData(n(7, 4), n(4, 2), n(1, 2), 0, 0, 0, conteudo).value();
    case tcDatHorCFe:
      // All digits, without separators: "20240315102030" is 15 March 2024, 10:20:30.
      return montarData(n(1, 4), n(5, 2), n(7, 2), n(9, 2), n(11, 2), n(13, 2), conteudo).value();
    default:
      break;
  }
  throw EOvException(QStringLiteral("Tag <") + maiusculas() + QStringLiteral("> com conteúdo inválido. ") +
                     conteudo);
}

QString TLeitor::rCampoCNPJCPF(const QString& TAGparada) {
  QString r = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
  // Both searches use the same stop tag, so a CNPJ that first appears after it is not taken and
  // the CPF is tried instead.
  if (r.trimmed().isEmpty()) r = rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString();
  return r;
}

QString TLeitor::rFuso(const QString& TAG) {
  const QString t = rCampo(tcStr, TAG).toString();
  // Anchored at both ends, so a time without an offset or with fractions of a second gives an
  // empty result.
  static const QRegularExpression fuso(
      QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d([+-]\\d\\d:\\d\\d|Z)$"));
  const QRegularExpressionMatch m = fuso.match(t);
  if (!m.hasMatch()) return QString();
  // "Z" is UTC, kept in the form the notes write it.
  return m.captured(1) == QLatin1String("Z") ? QStringLiteral("+00:00") : m.captured(1);
}

QVariant TLeitor::rAtributo(const QString& AtributoIn, const QString& TagIn) {
  QString Atributo = AtributoIn.trimmed();
  if (Atributo.isEmpty()) return QString();
  while (Atributo.endsWith(QLatin1Char('='))) Atributo.chop(1);
  // "Reference URI=": the attribute URI of an element Reference.
  QString elemento;
  const qsizetype espaco = Atributo.lastIndexOf(QLatin1Char(' '));
  if (espaco >= 0) {
    elemento = Atributo.left(espaco).trimmed();
    Atributo = Atributo.mid(espaco + 1);
  }
  const TDocumentoXml* d = nullptr;
  int g = -1;
  if (Atributo.isEmpty() || !grupoAtual(d, g)) return QString();
  const int fim = d->Fim(g);
  int inicio = g;
  const QString Tag = TagIn.trimmed();
  if (!Tag.isEmpty()) {
    // The tag sets only where the search starts: it runs to the end of the group, so a later
    // element may supply the attribute. A tag not found leaves the start at the group.
    const int k = elementoDoCampo(d, g, Tag, QString());
    if (k >= 0) inicio = k;
  }
  const int nomeElemento = elemento.isEmpty() ? -1 : d->NumeroDoNome(elemento);
  if (!elemento.isEmpty() && nomeElemento < 0) return QString();
  const QByteArray nome = Atributo.toUtf8();
  QString valor;
  for (int k = inicio; k < fim; ++k) {
    if (nomeElemento >= 0 && d->Nome(k) != nomeElemento) continue;
    if (d->Atributo(k, nome, valor)) {
      qsizetype i = 0;
      while (i < valor.size() && valor.at(i).isSpace()) ++i;
      return valor.mid(i);
    }
  }
  return QString();
}

// Returns a position counted from 1, and 0 for no match or an empty SubStr: "/" in "a/b/c" gives
// 4. Each search resumes one character on, so overlapping matches count: "aa" in "aaa" gives 2.
int TLeitor::PosLast(const QString& SubStr, const QString& S) {
  if (SubStr.isEmpty()) return 0;
  int ultimo = 0;
  int k = int(S.indexOf(SubStr));
  while (k >= 0) {
    ultimo = k + 1;
    k = int(S.indexOf(SubStr, k + 1));
  }
  return ultimo;
}
