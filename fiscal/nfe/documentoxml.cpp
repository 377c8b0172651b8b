/*
 * Parses UTF-8 XML through libxml2's SAX callbacks into flat arrays that are then read by element
 * number. Elements are numbered in document order, so the descendants of one are the numbers after
 * it up to its fim; names, attribute values and texts are offsets into shared stores, and tag
 * positions are offsets into the source bytes kept with the document. Ler runs the parse, checks
 * the result and builds the hash table that NumeroDoNome searches, then hands the document out as
 * const. Readers do not check the element number, so it must be one this document gave.
 */
#include "fiscal/nfe/documentoxml.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstring>

#include "base/excecoes.h"

namespace {

// Absolute offset in the source: the bytes libxml2 has already dropped from its buffer plus those
// read in the current one, such as 4000 + 120 = 4120. It matches the kept bytes only while the
// input is not converted from another encoding.
qint64 posicaoDaEntrada(xmlParserCtxtPtr ctxt) {
  return qint64(ctxt->input->consumed) + qint64(ctxt->input->cur - ctxt->input->base);
}

// The local name: a prefix left unbound (a fragment cut out of a larger answer) stays in
// libxml2's name and is dropped here.
const char* semPrefixo(const char* s) {
  const char* d = strrchr(s, ':');
  return d ? d + 1 : s;
}

// Changes only a to z, so the bytes of accented UTF-8 letters pass untouched. NumeroDoNome must
// fold in the same way or names would not be found.
QByteArray maiusculas(const char* s, qsizetype n) {
  QByteArray r(s, n);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return r;
}

// FNV-1a in 32 bits. The cast to uchar keeps bytes above 0x7F from being sign-extended, and the
// overflow of the product wraps by design.
quint32 fnv(const char* s, qsizetype n) {
  quint32 h = 2166136261u;
  for (qsizetype i = 0; i < n; ++i) h = (h ^ uchar(s[i])) * 16777619u;
  return h;
}

QString mensagemDoErro(const xmlError* e) {
  QString m = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("erro de leitura");
  return QStringLiteral("XML inválido na linha %1, coluna %2: %3")
      .arg(e ? e->line : 0)
      .arg(e ? qMax(1, e->int2) : 0)
      .arg(m);
}

}  // namespace

// What libxml2 reports while it parses, gathered into the document: no tree of its own is
// built. libxml2 tells the position of its input when it reports the opening tag (at its ">"
// or "/>") and the closing of an element (after its ">").
struct TColetaDocumento {
  TDocumentoXml* d;
  // Numbers of the elements still open, innermost last.
  std::vector<int> pilha;
  // libxml2 interns names during a parse, so the same name arrives with the same pointer and is
  // found without comparing text. The pair holds the number of the folded name and the index of
  // the spelling.
  QHash<const xmlChar*, std::pair<int, int>> porPonteiro;
  QHash<QByteArray, int> porDobrado;
  QHash<QByteArray, int> porUri;  // number + 1
  // Zero while no DOCTYPE has been seen.
  int linhaDtd = 0;

  static TColetaDocumento* de(void* ctx) {
    return static_cast<TColetaDocumento*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
  }

  // Spellings that differ only in case or in an unbound prefix share one number but keep their own
  // original: "cProd" and "CProd" are found alike, yet each is written back as it came.
  std::pair<int, int> numerar(const xmlChar* localname) {
    auto it = porPonteiro.constFind(localname);
    if (it != porPonteiro.constEnd()) return it.value();
    const char* local = semPrefixo(reinterpret_cast<const char*>(localname));
    const QByteArray dobrado = maiusculas(local, qsizetype(strlen(local)));
    int numero = porDobrado.value(dobrado, -1);
    if (numero < 0) {
      numero = int(d->dobrados_.size());
      d->dobrados_.push_back(dobrado);
      porDobrado.insert(dobrado, numero);
    }
    const std::pair<int, int> r{numero, int(d->nomesOriginais_.size())};
    d->nomesOriginais_.emplace_back(local);
    porPonteiro.insert(localname, r);
    return r;
  }

  static void abrir(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int,
                    const xmlChar**, int nb_attributes, int, const xmlChar** attributes) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    TColetaDocumento* c = de(ctx);
    TDocumentoXml* d = c->d;
    // From here on the parent is no longer a leaf, and its further text is ignored.
    if (!c->pilha.empty()) d->el_[c->pilha.back()].temFilhos = true;
    TDocumentoXml::Elemento e{};
    const qint64 tamanho = d->bytes_.size();
    const char* bytes = d->bytes_.constData();
    // Kept within the bytes, so the reads below stay inside the source.
    const qint64 fimAbertura = qBound<qint64>(0, posicaoDaEntrada(ctxt), tamanho - 1);
    // An attribute value may hold ">" but never "<": the nearest "<" opens this tag.
    qint64 i = fimAbertura;
    while (i > 0 && bytes[i] != '<') --i;
    e.inicio = int(i);
    e.vazio = bytes[fimAbertura] == '/';
    // For `<a x="1"/>` this is 8, the offset of the slash; for `<a>` it is 3, just after the ">".
    e.fimAbertura = int(e.vazio ? fimAbertura : fimAbertura + 1);
    e.linha = ctxt->input->line;
    const std::pair<int, int> nome = c->numerar(localname);
    e.nomeOriginal = nome.second;
    e.uri = -1;
    if (uri) {
      const QByteArray u(reinterpret_cast<const char*>(uri));
      // A URI seen for the first time comes back as 0, which is why numbers are kept with 1 added
      // and reduced again below.
      int& numero = c->porUri[u];
      if (numero == 0) {
        d->uris_.push_back(u);
        numero = int(d->uris_.size());
      }
      e.uri = numero - 1;
    }
    e.atributos = int(d->atributos_.size());
    e.quantidadeAtributos = nb_attributes;
    for (int k = 0; k < nb_attributes; ++k) {
      // libxml2 passes five pointers per attribute: local name, prefix, URI, start and end of the
      // value. The value is not zero-terminated, so its length comes from the two ends.
      const char* n = reinterpret_cast<const char*>(attributes[5 * k]);
      const char* v = reinterpret_cast<const char*>(attributes[5 * k + 3]);
      const char* fim = reinterpret_cast<const char*>(attributes[5 * k + 4]);
      TDocumentoXml::Atributo_ a;
      // Offsets are kept instead of pointers because the text store may move as it grows.
      a.nome = int(d->textos_.size());
      a.tamanhoNome = int(strlen(n));
      d->textos_.append(n, a.tamanhoNome);
      a.valor = int(d->textos_.size());
      QByteArrayView valor(v, fim - v);
      if (valor.contains('&')) {
        // Without entity substitution libxml2 hands "&amp;" of an attribute over as "&#38;".
        QByteArray decodificado = valor.toByteArray();
        decodificado.replace("&#38;", "&");
        d->textos_.append(decodificado);
        a.tamanhoValor = int(decodificado.size());
      } else {
        d->textos_.append(valor);
        a.tamanhoValor = int(valor.size());
      }
      d->atributos_.push_back(a);
    }
    // The element's text starts after its attributes. Nothing else is appended until a child
    // opens, which keeps that text in one piece.
    e.texto = int(d->textos_.size());
    c->pilha.push_back(int(d->el_.size()));
    d->el_.push_back(e);
    // Parallel to el_: both must grow together, since the same element number indexes them.
    d->nomes_.push_back(nome.first);
  }

  static void fechar(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    TColetaDocumento* c = de(ctx);
    if (c->pilha.empty()) return;
    TDocumentoXml* d = c->d;
    TDocumentoXml::Elemento& e = d->el_[c->pilha.back()];
    c->pilha.pop_back();
    // One past the last descendant: element 3 with children 4 and 5 gets 6, and a leaf gets its
    // own number plus 1.
    e.fim = int(d->el_.size());
    e.fimElemento = int(qMin<qint64>(posicaoDaEntrada(ctxt), d->bytes_.size()));
    if (e.vazio) {
      e.fimConteudo = e.fimAbertura;
    } else {
      // Steps back from the final ">" to the "<" of the closing tag. In `<a>xy</a>` it goes from 8
      // to 5, so the content lies between 3 and 5.
      qint64 f = e.fimElemento - 1;
      while (f > e.fimAbertura && d->bytes_.at(f) != '<') --f;
      e.fimConteudo = int(f);
    }
  }

  // Text is kept only for an element that has no element child (yet): it then lies in one
  // piece at the end of the text store.
  static void caracteres(void* ctx, const xmlChar* ch, int len) {
    TColetaDocumento* c = de(ctx);
    if (c->pilha.empty()) return;
    TDocumentoXml::Elemento& e = c->d->el_[c->pilha.back()];
    if (e.temFilhos) return;
    c->d->textos_.append(reinterpret_cast<const char*>(ch), len);
    // Added up, because libxml2 may deliver one text in several calls.
    e.tamanhoTexto += len;
  }

  static void subconjunto(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // Called when the DOCTYPE is met, before its internal declarations are read; stopping here
    // means that no entity they declare is used. The line is at least 1, so it also serves as the
    // flag that Ler tests.
    de(ctx)->linhaDtd = qMax(1, ctxt->input->line);
    xmlStopParser(ctxt);
  }
};

std::shared_ptr<const TDocumentoXml> TDocumentoXml::Ler(const QByteArray& utf8) {
  std::shared_ptr<TDocumentoXml> d(new TDocumentoXml);
  // All offsets refer to this copy, and the parser reads from it too.
  d->bytes_ = utf8;
  TColetaDocumento coleta{d.get(), {}, {}, {}, {}, 0};
  // Only guesses that spare reallocations; the stores grow past them when needed.
  d->el_.reserve(size_t(utf8.size() / 24));
  d->nomes_.reserve(size_t(utf8.size() / 24));
  d->textos_.reserve(utf8.size() / 2);

  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(d->bytes_.constData(), int(d->bytes_.size()));
  if (!ctxt) throw EOvException(QStringLiteral("XML inválido: texto vazio ou grande demais"));
  // The declared encoding is ignored and the bytes are read as UTF-8, which keeps libxml2's
  // positions equal to source offsets. Network access is off, and errors are not printed but taken
  // from lastError below.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_BIG_LINES);
  ctxt->_private = &coleta;
  xmlSAXHandlerPtr sax = ctxt->sax;
  sax->startElementNs = TColetaDocumento::abrir;
  sax->endElementNs = TColetaDocumento::fechar;
  sax->characters = TColetaDocumento::caracteres;
  // Blank text and CDATA go to the same store, so a leaf keeps its spaces and CDATA reads as plain
  // text.
  sax->ignorableWhitespace = TColetaDocumento::caracteres;
  sax->cdataBlock = TColetaDocumento::caracteres;
  sax->internalSubset = TColetaDocumento::subconjunto;
  sax->reference = nullptr;
  // With no handler a comment leaves no trace: the text on both sides of it joins into one.
  sax->comment = nullptr;
  sax->processingInstruction = nullptr;
  xmlParseDocument(ctxt);
  const bool bemFormado = ctxt->wellFormed && coleta.linhaDtd == 0 && !d->el_.empty() && coleta.pilha.empty();
  // Built before the context is freed, since lastError belongs to it. A DOCTYPE gets its own
  // message because the parser was stopped on purpose.
  const QString erro = coleta.linhaDtd > 0
                           ? QStringLiteral(
                                 "XML inválido na linha %1, coluna 1: declaração de tipo de documento "
                                 "(DOCTYPE) não é aceita")
                                 .arg(coleta.linhaDtd)
                           : (bemFormado ? QString() : mensagemDoErro(&ctxt->lastError));
  // The default start-of-document handler still creates an empty document, which freeing the
  // context does not release.
  xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  // Thrown only after libxml2's memory is released, so a bad document leaks nothing.
  if (!bemFormado) throw EOvException(erro);

  // A power of two, so a mask can replace the remainder, and at least twice the number of names:
  // 20 names give 64 slots. At most half the slots are taken, so a search always meets a free one.
  size_t tamanho = 16;
  while (tamanho < d->dobrados_.size() * 2) tamanho *= 2;
  d->tabela_.assign(tamanho, -1);
  for (int k = 0; k < int(d->dobrados_.size()); ++k) {
    const QByteArray& n = d->dobrados_[size_t(k)];
    size_t i = fnv(n.constData(), n.size()) & (tamanho - 1);
    while (d->tabela_[i] >= 0) i = (i + 1) & (tamanho - 1);
    // The names are already distinct, so the first free slot is taken without comparing.
    d->tabela_[i] = k;
  }
  return d;
}

// Expects a name already folded, and its hash from fnv. Collisions move on to the next slot, and a
// free slot proves the name absent, giving -1.
int TDocumentoXml::procurar(const char* dobrado, qsizetype n, quint32 h) const {
  const size_t mascara = tabela_.size() - 1;
  for (size_t i = h & mascara;; i = (i + 1) & mascara) {
    const int k = tabela_[i];
    if (k < 0) return -1;
    const QByteArray& nome = dobrados_[size_t(k)];
    if (nome.size() == n && memcmp(nome.constData(), dobrado, size_t(n)) == 0) return k;
  }
}

int TDocumentoXml::NumeroDoNome(const QString& nome) const {
  // Asked for every field read: folded on the stack, looked up without a copy.
  const QChar* s = nome.constData();
  qsizetype n = nome.size();
  // Drops everything up to the last colon, as the names were stored without a prefix.
  for (qsizetype k = n; k > 0; --k)
    if (s[k - 1] == QLatin1Char(':')) {
      s += k;
      n -= k;
      break;
    }
  char buf[128];
  // Names of up to 128 ASCII characters are folded in the buffer; longer or accented ones take the
  // UTF-8 path below. Both give the same bytes for the same name.
  bool ascii = n <= qsizetype(sizeof buf);
  for (qsizetype i = 0; ascii && i < n; ++i) {
    const char16_t c = s[i].unicode();
    if (c > 0x7F) ascii = false;
    buf[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
  }
  if (!ascii) {
    const QByteArray u = QString(s, n).toUtf8();
    const QByteArray dobrado = maiusculas(u.constData(), u.size());
    return procurar(dobrado.constData(), dobrado.size(), fnv(dobrado.constData(), dobrado.size()));
  }
  return procurar(buf, n, fnv(buf, n));
}

QString TDocumentoXml::NomeLocal(int e) const {
  return QString::fromUtf8(nomesOriginais_[size_t(el_[e].nomeOriginal)]);
}

// The element's source from "<" to its final ">", tags included and references undecoded;
// TextoDaFolha gives the decoded text.
QString TDocumentoXml::Texto(int e) const {
  const Elemento& x = el_[e];
  return QString::fromUtf8(bytes_.constData() + x.inicio, x.fimElemento - x.inicio);
}

// A view into the document's bytes, valid only while the document lives. It is empty for an
// element closed with "/>".
QByteArrayView TDocumentoXml::ConteudoBruto(int e) const {
  const Elemento& x = el_[e];
  return QByteArrayView(bytes_.constData() + x.fimAbertura, x.fimConteudo - x.fimAbertura);
}

QByteArrayView TDocumentoXml::TagDeAbertura(int e) const {
  const Elemento& x = el_[e];
  // In an empty element fimAbertura lies before the "/>", so the end of the element is used to
  // include it.
  const int fim = x.vazio ? x.fimElemento : x.fimAbertura;
  return QByteArrayView(bytes_.constData() + x.inicio, fim - x.inicio);
}

bool TDocumentoXml::TextoDaFolha(int e, QByteArrayView& texto) const {
  const Elemento& x = el_[e];
  // An element with children has no single text: the answer is false and the caller's view stays
  // as it was.
  if (x.temFilhos) return false;
  texto = QByteArrayView(textos_.constData() + x.texto, x.tamanhoTexto);
  return true;
}

// Compares local names, with regard to letter case, and takes the first match. Namespace
// declarations are not found here, since libxml2 reports them apart from the attributes.
bool TDocumentoXml::Atributo(int e, QByteArrayView nome, QString& valor) const {
  const Elemento& x = el_[e];
  for (int k = x.atributos; k < x.atributos + x.quantidadeAtributos; ++k) {
    const Atributo_& a = atributos_[size_t(k)];
    QByteArrayView n(textos_.constData() + a.nome, a.tamanhoNome);
    const qsizetype dp = n.lastIndexOf(':');
    if (dp >= 0) n = n.sliced(dp + 1);
    if (n != nome) continue;
    valor = QString::fromUtf8(textos_.constData() + a.valor, a.tamanhoValor);
    return true;
  }
  return false;
}

void TDocumentoXml::Posicao(int e, int& linha, int& coluna) const {
  linha = el_[e].linha;
  int k = el_[e].inicio;
  while (k > 0 && bytes_.at(k - 1) != '\n') --k;
  // Counted from 1 and in bytes, so an accented letter earlier in the line counts as more than one
  // column.
  coluna = el_[e].inicio - k + 1;
}

QByteArray TDocumentoXml::Namespace(int e) const {
  const int u = el_[e].uri;
  return u < 0 ? QByteArray() : uris_[size_t(u)];
}

namespace {

void escapar(QByteArray& saida, QByteArrayView texto, bool atributo) {
  for (const char c : texto) {
    switch (c) {
      case '&':
        saida += "&amp;";
        break;
      case '<':
        saida += "&lt;";
        break;
      case '>':
        saida += "&gt;";
        break;
      case '"':
        if (atributo) {
          saida += "&quot;";
          break;
        }
        saida += c;
        break;
      case '\r':
        // Written as a reference because a parser would turn a bare carriage return into a line
        // feed on reading.
        saida += "&#13;";
        break;
      default:
        saida += c;
    }
  }
}

}  // namespace

// Writes the element and its descendants with default namespaces in place of prefixes. noNamespace
// is the namespace already in force where the result will be placed.
QByteArray TDocumentoXml::ElementoSemPrefixos(int e, const QByteArray& noNamespace) const {
  QByteArray saida;
  // The open elements: number and the namespace they declare for their children.
  std::vector<std::pair<int, QByteArray>> abertos;
  // Closes, innermost first, the open elements whose range ends before the given one: an element
  // with fim 6 stays open for 5 and is closed for 6. A negative number closes them all.
  const auto fecharAte = [&](int proximo) {
    while (!abertos.empty() && (proximo < 0 || proximo >= Fim(abertos.back().first))) {
      saida += "</" + nomesOriginais_[size_t(el_[abertos.back().first].nomeOriginal)] + '>';
      abertos.pop_back();
    }
  };
  for (int k = e, fim = Fim(e); k < fim; ++k) {
    fecharAte(k);
    const Elemento& x = el_[k];
    const QByteArray& nome = nomesOriginais_[size_t(x.nomeOriginal)];
    const QByteArray ns = Namespace(k);
    const QByteArray& doPai = abertos.empty() ? noNamespace : abertos.back().second;
    // A prefix left unbound, or no namespace at all, stays in the parent's.
    const QByteArray proprio = ns.isEmpty() ? doPai : ns;
    saida += '<' + nome;
    // Declared only where it changes, so children in the parent's namespace carry no xmlns, nor
    // does the first element when it already is in noNamespace.
    if (proprio != doPai) {
      saida += " xmlns=\"";
      escapar(saida, proprio, true);
      saida += '"';
    }
    for (int a = x.atributos; a < x.atributos + x.quantidadeAtributos; ++a) {
      const Atributo_& at = atributos_[size_t(a)];
      QByteArrayView n(textos_.constData() + at.nome, at.tamanhoNome);
      const qsizetype dp = n.lastIndexOf(':');
      if (dp >= 0) n = n.sliced(dp + 1);
      saida += ' ' + n.toByteArray() + "=\"";
      escapar(saida, QByteArrayView(textos_.constData() + at.valor, at.tamanhoValor), true);
      saida += '"';
    }
    // Empty elements are written as an opening and a closing tag, never as "/>".
    saida += '>';
    // Only leaves have text written, so the spacing between child elements is not reproduced.
    if (!x.temFilhos) escapar(saida, QByteArrayView(textos_.constData() + x.texto, x.tamanhoTexto), false);
    abertos.emplace_back(k, proprio);
  }
  fecharAte(-1);
  return saida;
}
