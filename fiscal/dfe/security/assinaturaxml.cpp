// XML signature and schema validation over libxml2; digests and RSA through the facade.
#include "fiscal/dfe/security/assinaturaxml.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "fiscal/dfe/security/assinaturaxml_texto.h"
#include "fiscal/util/ovdfeutil.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Ends in a hash sign, so the name of an algorithm follows it directly; LerAlgoritmoAssinatura
// counts on this.
const char* const kNsDSig = "http://www.w3.org/2000/09/xmldsig#";
const char* const kNsDSigMore = "http://www.w3.org/2001/04/xmldsig-more#";
// Tells LiberarLibXml2 whether there is anything to release.
bool gLibXml2Preparada = false;

// Lets a unique_ptr free a document on any way out, exceptions included.
struct LiberaDoc {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, LiberaDoc>;

// The searches compare local names, so a name such as ds:Signature is reduced to Signature.
QString ParteLocal(const QString& nome) {
  const int p = nome.indexOf(QLatin1Char(':'));
  return p < 0 ? nome : nome.mid(p + 1);
}

QString Nome(const xmlChar* t) { return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString(); }

// Parses bytes as they stand: no entity substitution, no DTD, nothing fetched from outside.
xmlDocPtr LerXml(const QByteArray& xml) {
  // Blank text nodes are kept, since they count in the digest. The caller owns the result, which
  // is null when the bytes are not well-formed.
  return xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
}

// The whole document (or one element of it) without formatting, empty elements written with
// start and end tags.
QByteArray Serializar(xmlDocPtr doc, xmlNodePtr elemento = nullptr) {
  xmlBufferPtr buf = xmlBufferCreate();
  xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_EMPTY);
  if (elemento)
    xmlSaveTree(ctx, elemento);
  else
    xmlSaveDoc(ctx, doc);
  // Closing the context flushes what it still holds into buf, so it must come before the buffer is
  // read.
  xmlSaveClose(ctx);
  QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
  xmlBufferFree(buf);
  return r;
}

QByteArray SerializarNo(xmlDocPtr doc, xmlNodePtr no) {
  xmlBufferPtr buf = xmlBufferCreate();
  // The zeros ask for no indentation, which would add text to the element.
  xmlNodeDump(buf, doc, no, 0, 0);
  QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
  xmlBufferFree(buf);
  return r;
}

// Line breaks outside the root element (after the declaration, at the end) are dropped;
// those inside the signed content stay, or the signature would no longer match.
QByteArray SemQuebrasForaDaRaiz(const QByteArray& xml) {
  // The body starts after the declaration only when the bytes begin with one; otherwise it starts
  // at 0 and a later instruction's end mark is not mistaken for it.
  const int ini = xml.indexOf("?>") >= 0 && xml.startsWith("<?") ? xml.indexOf("?>") + 2 : 0;
  QByteArray cabeca = xml.left(ini);
  QByteArray corpo = xml.mid(ini);
  while (!corpo.isEmpty() && (corpo.front() == '\n' || corpo.front() == '\r')) corpo.remove(0, 1);
  while (!corpo.isEmpty() && (corpo.back() == '\n' || corpo.back() == '\r')) corpo.chop(1);
  return cabeca + corpo;
}

// What NoVisivel needs to decide on a node: a null alvo means the whole document, and a null
// excluir leaves nothing out.
struct Visibilidade {
  xmlNodePtr alvo;
  xmlNodePtr excluir;
};

// The search starts at the node itself, so a node counts as its own descendant.
bool Descende(xmlNodePtr no, xmlNodePtr ancestral) {
  for (xmlNodePtr n = no; n; n = n->parent)
    if (n == ancestral) return true;
  return false;
}

// Callback of xmlC14NExecute: 1 writes the node, 0 leaves it out. Exclusion wins over the target,
// so a part can be cut out of the very element that is written.
int NoVisivel(void* dados, xmlNodePtr no, xmlNodePtr pai) {
  const auto* v = static_cast<const Visibilidade*>(dados);
  // libxml2 passes a namespace declaration cast to a node, and such a structure has no parent
  // field to climb by; the element that carries it is judged instead.
  xmlNodePtr base = (no && no->type == XML_NAMESPACE_DECL) ? pai : no;
  if (!base) return 0;
  if (v->excluir && Descende(base, v->excluir)) return 0;
  return (!v->alvo || Descende(base, v->alvo)) ? 1 : 0;
}

// Looks at direct children only and ignores case. A null parent gives null, so calls can be
// chained without a test between them.
xmlNodePtr FilhoPorNome(xmlNodePtr pai, const char* nome) {
  if (!pai) return nullptr;
  for (xmlNodePtr n = pai->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && Nome(n->name).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
      return n;
  return nullptr;
}

// Searches all levels below the node, each child before its own descendants, so the first match in
// document order wins.
xmlNodePtr DescendentePorNome(xmlNodePtr no, const char* nome) {
  for (xmlNodePtr n = no ? no->children : nullptr; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (Nome(n->name).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return n;
    if (xmlNodePtr d = DescendentePorNome(n, nome)) return d;
  }
  return nullptr;
}

QByteArray Conteudo(xmlNodePtr no) {
  if (!no) return {};
  // libxml2 returns a copy that the caller must free; the byte array takes its own copy before
  // that.
  xmlChar* c = xmlNodeGetContent(no);
  QByteArray r(reinterpret_cast<const char*>(c));
  xmlFree(c);
  return r;
}

// Values in a signature may be wrapped over several lines, so blanks are removed before decoding.
QByteArray Base64Decodificado(const QByteArray& texto) {
  QByteArray limpo;
  for (const char c : texto)
    if (!QChar::isSpace(static_cast<unsigned char>(c))) limpo += c;
  return QByteArray::fromBase64(limpo);
}

// Looks through the given node, its following siblings and everything below them. The value must
// match exactly, and the first match in document order is returned.
xmlNodePtr ElementoComId(xmlNodePtr no, const QByteArray& atributo, const QByteArray& id) {
  for (xmlNodePtr n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(atributo.constData()));
    const bool igual = v && id == reinterpret_cast<const char*>(v);
    // The value is a copy made by xmlGetProp; the comparison must be finished before it is freed.
    xmlFree(v);
    if (igual) return n;
    if (xmlNodePtr d = ElementoComId(n->children, atributo, id)) return d;
  }
  return nullptr;
}

// The element or an ancestor carries an xml:* attribute, which Canonical XML 1.0 passes down to
// the apex of a document subset below it.
bool AtributoXmlAteARaiz(xmlNodePtr no) {
  for (xmlNodePtr n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    for (xmlAttrPtr a = n->properties; a; a = a->next)
      if (a->ns && a->ns->prefix && xmlStrEqual(a->ns->prefix, BAD_CAST "xml")) return true;
  return false;
}
// Starts at the parent, because the element's own attributes are written with it anyway.
bool HerdaAtributosXml(xmlNodePtr no) { return AtributoXmlAteARaiz(no->parent); }

// Text of an attribute value between double quotes.
QByteArray ValorDeAtributo(const xmlChar* t) {
  QByteArray r;
  for (const char* c = reinterpret_cast<const char*>(t); c && *c; ++c) switch (*c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '"':
        r += "&quot;";
        break;
      default:
        r += *c;
    }
  return r;
}

// The prefixed namespace declarations in scope at an element (the nearest of each prefix).
QByteArray PrefixosEmEscopo(xmlNodePtr no) {
  QByteArray r;
  std::vector<const xmlChar*> vistos;
  for (xmlNodePtr n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
      bool visto = false;
      // The walk goes from the element upwards, so a prefix met a second time is an outer
      // declaration hidden by the nearer one. The null prefix, the default namespace, is tracked
      // as well but not written.
      for (const xmlChar* p : vistos) visto = visto || xmlStrEqual(p, ns->prefix);
      if (visto) continue;
      vistos.push_back(ns->prefix);
      if (ns->prefix)
        r += " xmlns:" + QByteArray(reinterpret_cast<const char*>(ns->prefix)) + "=\"" +
             ValorDeAtributo(ns->href) + '"';
    }
  return r;
}

// The declaration libxml2 writes for a document saved as UTF-8.
QByteArray DeclaracaoGravada(xmlDocPtr doc) {
  QByteArray r = "<?xml version=\"" +
                 QByteArray(doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0") +
                 "\" encoding=\"UTF-8\"";
  // libxml2 keeps 0 for no, 1 for yes and a negative number when the document does not say;
  // nothing is written in the last case.
  if (doc->standalone == 0) r += " standalone=\"no\"";
  if (doc->standalone == 1) r += " standalone=\"yes\"";
  return r + "?>";
}

// Canonical bytes of an element and its content with the namespaces in scope, as Canonical XML
// 1.0 writes a document subset made of that element: for the moment of the call the element
// stands as the document's only child, with the namespace declarations of its ancestors that
// are in scope chained after its own (the same declarations, which the elements below refer
// to), so libxml2 walks that element and nothing else. The tree is restored on return.
QByteArray CanonizarSubarvore(xmlDocPtr doc, xmlNodePtr no) {
  // Takes its copies of the links before anything is changed. Its destructor puts them back on the
  // exception path too, which matters because the caller goes on using the document.
  struct Restaura {
    xmlDocPtr doc;
    xmlNodePtr no, filhos, ultimo, pai, seguinte, anterior;
    xmlNsPtr declaracoes;
    std::vector<std::pair<xmlNsPtr, xmlNsPtr>> seguintes;  // each moved link and its own next
    ~Restaura() {
      doc->children = filhos;
      doc->last = ultimo;
      no->parent = pai;
      no->next = seguinte;
      no->prev = anterior;
      no->nsDef = declaracoes;
      for (auto& [ns, prox] : seguintes) ns->next = prox;
    }
  } restaura{doc, no, doc->children, doc->last, no->parent, no->next, no->prev, no->nsDef, {}};

  std::vector<xmlNsPtr> emEscopo;
  xmlNsPtr ultimo = nullptr;
  // The element's own declarations enter first, so they hide those of the same prefix further up.
  for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next) emEscopo.push_back(ultimo = ns);
  const size_t proprias = emEscopo.size();
  for (xmlNodePtr n = no->parent; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
      bool sombreada = false;
      // Ancestors are visited from the inside out, so the first declaration of a prefix is the one
      // in scope and later ones are skipped.
      for (xmlNsPtr v : emEscopo) sombreada = sombreada || xmlStrEqual(v->prefix, ns->prefix);
      if (!sombreada) emEscopo.push_back(ns);
    }
  if (ultimo) restaura.seguintes.emplace_back(ultimo, ultimo->next);
  // With one own declaration and two inherited, proprias is 1 and the loop hangs entries 1 and 2
  // after entry 0. An element with none of its own gets the first as head of its list.
  for (size_t i = proprias; i < emEscopo.size(); ++i) {
    // The old link is saved before it is cut. Until the restore, the ancestors' own lists are
    // broken, so nothing else may walk this document during the call.
    restaura.seguintes.emplace_back(emEscopo[i], emEscopo[i]->next);
    (ultimo ? ultimo->next : no->nsDef) = emEscopo[i];
    ultimo = emEscopo[i];
    ultimo->next = nullptr;
  }
  doc->children = doc->last = no;
  no->parent = reinterpret_cast<xmlNodePtr>(doc);
  no->next = no->prev = nullptr;
  xmlChar* saida = nullptr;
  // A null node set means the whole document, which at this moment is the single element. The last
  // zero leaves comments out.
  const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &saida);
  if (n < 0 || !saida) {
    xmlFree(saida);
    throw EOvDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
  }
  QByteArray r(reinterpret_cast<const char*>(saida), n);
  xmlFree(saida);
  return r;
}

// Parsed schemas, kept while their file (date and size) does not change: parsing the NF-e schema
// costs far more than validating a note against it. A schema that fails to parse is not kept.
void SemMensagemNoConsole(void*, const char*, ...) {}

// A null schema marks an entry with nothing loaded.
struct SchemaGuardado {
  QDateTime data;
  qint64 tamanho = -1;
  xmlSchemaPtr schema = nullptr;
};
// Protects the map and the schemas in it, from the lookup until the validation ends.
std::mutex gSchemasMutex;
std::map<QString, SchemaGuardado> gSchemas;

// The caller must hold gSchemasMutex. The schema returned belongs to the cache: the caller must
// not free it, nor use it after letting the lock go.
xmlSchemaPtr SchemaEmCache(const QString& arqSchema, QString& msgErro) {
  const QFileInfo fi(arqSchema);
  // The absolute path is the key, so a relative and an absolute spelling of one file share an
  // entry. The entry is created when it is not there yet.
  SchemaGuardado& g = gSchemas[fi.absoluteFilePath()];
  if (g.schema && g.data == fi.lastModified() && g.tamanho == fi.size()) return g.schema;
  // An old schema is freed and its entry reset before parsing; if the new file then fails, no
  // pointer to freed memory stays behind.
  if (g.schema) xmlSchemaFree(g.schema);
  g = SchemaGuardado{};
  const QByteArray caminho = QFile::encodeName(arqSchema);
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(caminho.constData());
  if (!pctx) {
    msgErro = QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema");
    return nullptr;
  }
  // The empty handler keeps schema errors off the console; a failed parse is seen from the null
  // result.
  xmlSchemaSetParserStructuredErrors(
      pctx, [](void*, xmlError*) {}, nullptr);
  xmlSchemaPtr schema = xmlSchemaParse(pctx);
  // The parsed schema does not depend on the context that made it.
  xmlSchemaFreeParserCtxt(pctx);
  if (!schema) {
    msgErro = QStringLiteral("Erro: Schema inválido");
    return nullptr;
  }
  g = SchemaGuardado{fi.lastModified(), fi.size(), schema};
  return schema;
}

}  // namespace

void PrepararLibXml2() {
  // Callers may come from several threads and call this before each operation; the setup still
  // runs once.
  static std::once_flag uma;
  std::call_once(uma, [] {
    xmlInitParser();
    // Errors reach the caller through the messages of each operation, not on the console.
    xmlSetGenericErrorFunc(nullptr, SemMensagemNoConsole);
    gLibXml2Preparada = true;
  });
}

// Belongs at the very end of use: it releases the library's global state, and the once flag of
// PrepararLibXml2, already spent, does not start it up again.
void LiberarLibXml2() {
  if (!gLibXml2Preparada) return;
  xmlCleanupParser();
  gLibXml2Preparada = false;
}

// Compares the local name with exact case. An empty namespace accepts any, including none.
bool NoConfere(xmlNodePtr no, const QString& nome, const QString& nameSpace) {
  if (!no || Nome(no->name) != nome) return false;
  if (nameSpace.isEmpty()) return true;
  return no->ns && Nome(no->ns->href) == nameSpace;
}

// Tests the node itself and then its descendants, depth first. A blank name matches at once and
// returns the starting node.
xmlNodePtr LocalizarNo(xmlNodePtr no, const QString& nome, const QString& nameSpace) {
  if (!no) return nullptr;
  if (nome.trimmed().isEmpty() || NoConfere(no, nome, nameSpace)) return no;
  for (xmlNodePtr n = no->children; n; n = n->next)
    if (xmlNodePtr r = LocalizarNo(n, nome, nameSpace)) return r;
  return nullptr;
}

// Works on the serialised text of the signature. An algorithm that is missing or unknown raises an
// exception, so callers do not get a default.
TSSLDgst LerAlgoritmoAssinatura(const QByteArray& assinatura) {
  auto fragmento = [&](const char* ns) -> QString {
    const QByteArray alvo = QByteArray("Algorithm=\"") + ns;
    int p = assinatura.indexOf("<SignatureMethod");
    if (p < 0) return {};
    const int fimTag = assinatura.indexOf('>', p);
    const int a = assinatura.indexOf(alvo, p);
    // A match beyond the end of the SignatureMethod tag belongs to another element, such as
    // DigestMethod, and is not taken.
    if (a < 0 || (fimTag >= 0 && a > fimTag)) return {};
    const int ini = a + alvo.size();
    const int fim = assinatura.indexOf('"', ini);
    return QString::fromUtf8(assinatura.mid(ini, fim - ini));
  };
  // The SHA-1 name lives in the first namespace, and the names for SHA-256 and SHA-512 in the
  // second, hence the two attempts. What remains is, for example, rsa-sha256.
  QString alg = fragmento(kNsDSig);
  if (alg.isEmpty()) alg = fragmento(kNsDSigMore);
  alg = alg.toLower();
  if (alg.isEmpty())
    throw EOvDFeException(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
  if (alg == QLatin1String("rsa-sha1")) return dgstSHA1;
  if (alg == QLatin1String("rsa-sha256")) return dgstSHA256;
  if (alg == QLatin1String("rsa-sha512")) return dgstSHA512;
  throw EOvDFeException(QStringLiteral("Digest Algorithm, \"") + alg + QStringLiteral("\" não suportado"));
}

// Replaces whatever name and namespace the caller gave, so the search in LocalizarNoAssinatura is
// always for the standard Signature element.
void TDFeSSLXmlSignLibXml2::FixarNoAssinatura(QString& nome, QString& nameSpace) {
  nome = QStringLiteral("Signature");
  nameSpace = QLatin1String(kNsDSig);
}

// Chooses among three ways to Canonical XML 1.0: the lone subtree, the whole document, or a walk
// filtered by NoVisivel. A null node, or the root, stands for the whole document.
QByteArray TDFeSSLXmlSignLibXml2::CanonizarNo(xmlDocPtr doc, xmlNodePtr no, xmlNodePtr excluir) {
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  if (!raiz) throw EOvDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));
  // The subtree way visits the element alone instead of asking about each node of the document. It
  // cannot leave out a part, nor pass down xml:* attributes of ancestors, so those cases take the
  // filtered walk.
  if (no && no != raiz && !excluir && !HerdaAtributosXml(no)) return CanonizarSubarvore(doc, no);
  Visibilidade v{(no && no != raiz) ? no : nullptr, excluir};
  xmlChar* saida = nullptr;
  int n;
  if (!v.alvo && !v.excluir)
    n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &saida);
  else {
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    // Reads the target and the exclusion through v, which must live until this call returns.
    n = xmlC14NExecute(doc, NoVisivel, &v, XML_C14N_1_0, nullptr, 0, buf);
    if (n >= 0) {
      const xmlChar* c = xmlBufContent(buf->buffer);
      const size_t tam = xmlBufUse(buf->buffer);
      // Copied with the library's allocator, so that both ways end in memory released by xmlFree.
      // The copy must be made before the buffer is closed, which frees its content.
      saida = static_cast<xmlChar*>(xmlMalloc(tam + 1));
      memcpy(saida, c, tam);
      saida[tam] = 0;
      n = static_cast<int>(tam);
    }
    xmlOutputBufferClose(buf);
  }
  if (n < 0 || !saida) {
    xmlFree(saida);
    throw EOvDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
  }
  QByteArray r(reinterpret_cast<const char*>(saida), n);
  xmlFree(saida);
  return r;
}

QByteArray TDFeSSLXmlSignLibXml2::CanonizarElemento(xmlDocPtr doc, const QString& nome) {
  const QString local = ParteLocal(nome);
  // An empty name asks for the whole document; a name that is not found is an error, not a reason
  // to digest something else.
  if (local.isEmpty()) return CanonizarNo(doc, nullptr);
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  if (!raiz) throw EOvDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));
  xmlNodePtr no = LocalizarNo(raiz, local);
  if (!no) throw EOvDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
  return CanonizarNo(doc, no);
}

// Finds the signature that belongs to infElement by its place beside that element, so that in a
// document with several signed parts the neighbour of the right one is taken. Null means there is
// none.
xmlNodePtr TDFeSSLXmlSignLibXml2::LocalizarNoAssinatura(xmlDocPtr doc, const QString& signatureNode,
                                                        const QString& selectionNamespaces,
                                                        const QString& infElement) {
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  if (!raiz) return nullptr;
  QString nome = signatureNode, ns = selectionNamespaces;
  FixarNoAssinatura(nome, ns);
  const QString local = ParteLocal(infElement);
  if (!local.isEmpty()) {
    if (xmlNodePtr inf = LocalizarNo(raiz, local)) {
      xmlNodePtr pai = inf->parent;
      if (pai && pai->type == XML_ELEMENT_NODE && pai->name && *pai->name) {
        // Goes backwards from the parent's last child and stops at the element, so the last
        // signature after it wins and those before it are not considered.
        for (xmlNodePtr n = pai->last; n && n != inf; n = n->prev)
          if (NoConfere(n, nome, ns)) return n;
      }
      // Reached when the parent gave nothing, or when the element is the root and its parent is
      // the document.
      for (xmlNodePtr n = inf->next; n; n = n->next)
        if (NoConfere(n, nome, ns)) return n;
    }
  }
  // Without the element, or without a signature beside it, the root's last child is the only other
  // place looked at.
  return NoConfere(raiz->last, nome, ns) ? raiz->last : nullptr;
}

// Appends the signature to docElement, or to the root when no name is given, and returns the
// Signature node now inside doc.
xmlNodePtr TDFeSSLXmlSignLibXml2::InserirNoAssinatura(xmlDocPtr doc, const QByteArray& assinatura,
                                                      const QString& docElement) {
  // The wrapper gives the fragment a single root, so it can be parsed whatever stands beside the
  // Signature.
  DocPtr temp(LerXml("<a>" + assinatura + "</a>"));
  if (!temp || !xmlDocGetRootElement(temp.get()))
    throw EOvDFeException(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  xmlNodePtr alvo = raiz;
  const QString local = ParteLocal(docElement);
  if (!local.isEmpty()) alvo = LocalizarNo(raiz, local);
  if (!alvo) throw EOvDFeException(QStringLiteral("Nenhum elemento encontrado"));
  // The nodes of temp disappear with it, so a deep copy made for doc is what gets inserted.
  xmlNodePtr copia = xmlDocCopyNode(xmlDocGetRootElement(temp.get()), doc, 1);
  xmlNodePtr filhos = copia->children;
  for (xmlNodePtr n = filhos; n; n = n->next) n->parent = nullptr;
  // The wrapper must be emptied before it is freed below, or its children, by then part of doc,
  // would be freed with it.
  copia->children = copia->last = nullptr;
  xmlNodePtr ultimo = xmlAddChildList(alvo, filhos);
  xmlFreeNode(copia);
  xmlNodePtr r = ultimo;
  while (r && !(r->type == XML_ELEMENT_NODE && Nome(r->name) == QLatin1String("Signature"))) r = r->prev;
  return r ? r : ultimo;
}

// Parses the note, removes an old signature, digests the content and signs, in the text itself
// when possible and otherwise in the tree. A note that came without a UTF-8 declaration goes back
// without one.
QByteArray TDFeSSLXmlSignLibXml2::Assinar(const QByteArray& conteudoXML, const QString& docElement,
                                          const QString& infElement, const QString& signatureNode,
                                          const QString& selectionNamespaces, const QString& idSignature,
                                          const QString& idAttr) {
  PrepararLibXml2();
  const bool utf8 = CabecalhoIndicaUTF8(conteudoXML);
  QByteArray xml = conteudoXML;
  if (!utf8) {
    const QByteArray decl = DeclaracaoDoXML(xml);
    // The declaration is replaced for the time of the work, so the parser reads the bytes as
    // UTF-8; the end of the method takes it off again.
    if (!decl.isEmpty() && xml.trimmed().startsWith("<?xml")) xml.remove(xml.indexOf(decl), decl.size());
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml;
  }
  const QString id = LocalizarIdURI(xml, docElement, idAttr);
  DocPtr doc(LerXml(xml));
  if (!doc) throw EOvDFeException(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
  xmlNodePtr antiga = LocalizarNoAssinatura(doc.get(), signatureNode, selectionNamespaces, infElement);
  const bool antigaRemovida = antiga != nullptr;
  if (antiga) {
    // Must happen before the digest: when the whole document is signed, an old signature would
    // otherwise be digested as content. It also keeps the note from ending up with two.
    xmlUnlinkNode(antiga);
    xmlFreeNode(antiga);
  }
  const QByteArray digerido =
      id.isEmpty() ? CanonizarNo(doc.get(), nullptr) : CanonizarElemento(doc.get(), infElement);
  const QByteArray modelo = MontarModeloAssinatura(id, true, idSignature, FpDFeSSL->SSLDgst).toUtf8();
  QByteArray r = AssinarNoTexto(doc.get(), xml, modelo, digerido, docElement, antigaRemovida);
  // An empty result means that the text way does not apply. It has left doc unchanged, so the tree
  // way can start from it with the same digest.
  if (r.isEmpty()) r = AssinarNaArvore(doc.get(), modelo, digerido, docElement);
  if (!utf8) {
    const QByteArray decl = DeclaracaoDoXML(r);
    if (!decl.isEmpty() && r.startsWith("<?xml")) r.remove(0, decl.size());
  }
  return r;
}

// Keeps the note's own bytes and inserts the finished signature among them, instead of writing the
// tree out again. Returns empty when this cannot be done.
QByteArray TDFeSSLXmlSignLibXml2::AssinarNoTexto(xmlDocPtr doc, const QByteArray& xml,
                                                 const QByteArray& modelo, const QByteArray& digerido,
                                                 const QString& docElement, bool antigaRemovida) {
  // The old signature was removed from the tree only and still stands in the text.
  if (antigaRemovida) return {};
  const QString local = ParteLocal(docElement);
  const std::optional<TPosicoesNoTexto> pos = LocalizarInsercaoNoTexto(xml, local.toUtf8());
  if (!pos) return {};
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  xmlNodePtr alvo = local.isEmpty() ? raiz : LocalizarNo(raiz, local);
  // Such attributes would be passed down into SignedInfo in its final place, but a Signature
  // parsed alone does not have them, so the signed bytes would differ.
  if (!alvo || AtributoXmlAteARaiz(alvo)) return {};

  // The Signature parsed alone, inside the prefixed namespaces in scope at its place, so that
  // its SignedInfo canonicalises as it would in place.
  const QByteArray prefixos = PrefixosEmEscopo(alvo);
  const QByteArray texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
                           (prefixos.isEmpty() ? modelo : "<a" + prefixos + '>' + modelo + "</a>");
  DocPtr parte(LerXml(texto));
  // The root is either the Signature or the wrapper that carries the prefixes; the search covers
  // both.
  xmlNodePtr sig =
      parte ? LocalizarNo(xmlDocGetRootElement(parte.get()), QStringLiteral("Signature")) : nullptr;
  if (!sig) throw EOvDFeException(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
  PreencherAssinatura(parte.get(), sig, digerido);
  // Only the Signature element is serialised, without the wrapper. The declaration is the one that
  // the tree way would write.
  return DeclaracaoGravada(doc) + TextoComAssinatura(xml, *pos, Serializar(parte.get(), sig));
}

QByteArray TDFeSSLXmlSignLibXml2::AssinarNaArvore(xmlDocPtr doc, const QByteArray& modelo,
                                                  const QByteArray& digerido, const QString& docElement) {
  // Inserted before it is filled, so that SignedInfo is canonicalised with the namespaces of its
  // final place.
  xmlNodePtr sig = InserirNoAssinatura(doc, modelo, docElement);
  PreencherAssinatura(doc, sig, digerido);
  return SemQuebrasForaDaRaiz(Serializar(doc));
}

// The order matters: DigestValue lies inside SignedInfo and must be final before SignedInfo is
// signed. The signature value and the certificate lie outside it and can follow.
void TDFeSSLXmlSignLibXml2::PreencherAssinatura(xmlDocPtr doc, xmlNodePtr sig, const QByteArray& digerido) {
  xmlNodePtr digestValue = LocalizarNo(sig, QStringLiteral("DigestValue"));
  if (!digestValue) throw EOvDFeException(QStringLiteral("Node DigestValue não encontrado"));
  // The last argument is false for a plain digest; the call on SignedInfo below passes true to
  // sign.
  const QByteArray dv = FpDFeSSL->CalcHash(digerido, FpDFeSSL->SSLDgst, outBase64, false);
  xmlNodeSetContent(digestValue, reinterpret_cast<const xmlChar*>(dv.constData()));

  xmlNodePtr signedInfo = LocalizarNo(sig, QStringLiteral("SignedInfo"));
  if (!signedInfo) throw EOvDFeException(QStringLiteral("Node SignedInfo não encontrado"));
  xmlNodePtr signatureValue = LocalizarNo(sig, QStringLiteral("SignatureValue"));
  if (!signatureValue) throw EOvDFeException(QStringLiteral("Node SignatureValue não encontrado"));
  const QByteArray sv = FpDFeSSL->CalcHash(CanonizarNo(doc, signedInfo), FpDFeSSL->SSLDgst, outBase64, true);
  // An empty result stops the signing here, before a note with a blank SignatureValue can be
  // returned.
  if (sv.isEmpty()) throw EOvDFeException(QStringLiteral("Assinatura Falhou."));
  xmlNodeSetContent(signatureValue, reinterpret_cast<const xmlChar*>(sv.constData()));

  xmlNodePtr x509 = LocalizarNo(sig, QStringLiteral("X509Certificate"));
  if (!x509) throw EOvDFeException(QStringLiteral("Node X509Certificate não encontrado"));
  const QByteArray der = FpDFeSSL->DadosCertificado().DERBase64.toLatin1();
  xmlNodeSetContent(x509, reinterpret_cast<const xmlChar*>(der.constData()));
}

bool TDFeSSLXmlSignLibXml2::CertificadoConfiavel(const QByteArray& derBase64, QString& msgErro) {
  const QString pasta = FpDFeSSL->PathCAs;
  // Without a configured path no chain is checked, and the answer is true.
  if (pasta.isEmpty()) return true;
  const QByteArray der = Base64Decodificado(derBase64);
  // d2i_X509 moves the pointer it is given, so it gets a copy and not the array's own.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  X509_STORE* store = X509_STORE_new();
  const QByteArray caminho = QFile::encodeName(pasta);
  // A folder is used as a certificate directory and anything else as a single file of
  // certificates.
  if (QFileInfo(pasta).isDir())
    X509_STORE_load_path(store, caminho.constData());
  else
    X509_STORE_load_file(store, caminho.constData());
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  bool ok = false;
  // An unreadable certificate is null here and leads to the message of the else branch.
  if (cert && X509_STORE_CTX_init(ctx, store, cert, nullptr) == 1) {
    ok = X509_verify_cert(ctx) == 1;
    if (!ok)
      msgErro = QStringLiteral("Certificado da assinatura não é confiável: ") +
                QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx)));
  } else {
    msgErro = QStringLiteral("Erro ao ler o certificado <X509Certificate> da assinatura");
  }
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(store);
  X509_free(cert);
  // Failures leave entries in OpenSSL's error queue, where a later operation could take them for
  // its own.
  ERR_clear_error();
  return ok;
}

// Checks in order: the signature's place, the digest of the referenced content, the certificate,
// and the signature value over SignedInfo. The first failure ends the check with its message.
bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const QByteArray& conteudoXML, QString& msgErro,
                                                const QString& infElement, const QString& signatureNode,
                                                const QString& selectionNamespaces, const QString&,
                                                const QString& idAttr) {
  PrepararLibXml2();
  msgErro.clear();
  // Unloads the certificate on every way out, including an exception, so one loaded for a check
  // does not stay for the next operation.
  struct Descarga {
    TDFeSSL* ssl;
    ~Descarga() { ssl->DescarregarCertificado(); }
  } descarga{FpDFeSSL};
  DocPtr doc(LerXml(conteudoXML));
  if (!doc) {
    msgErro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
    return false;
  }
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  if (!raiz) {
    msgErro = QStringLiteral("Erro: Falha ao localizar o nó Raiz");
    return false;
  }
  xmlNodePtr sig = LocalizarNoAssinatura(doc.get(), signatureNode, selectionNamespaces, infElement);
  if (!sig) {
    msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
    return false;
  }
  const QByteArray texto = SerializarNo(doc.get(), sig);
  xmlNodePtr signedInfo = FilhoPorNome(sig, "SignedInfo");
  xmlNodePtr reference = FilhoPorNome(signedInfo, "Reference");
  xmlChar* uriProp = reference ? xmlGetProp(reference, BAD_CAST "URI") : nullptr;
  const QByteArray uri(uriProp ? reinterpret_cast<const char*>(uriProp) : "");
  xmlFree(uriProp);
  const QByteArray digestInformado = Base64Decodificado(Conteudo(DescendentePorNome(sig, "DigestValue")));
  // Raises an exception for an unknown algorithm instead of giving false with a message.
  const TSSLDgst dgst = LerAlgoritmoAssinatura(texto);
  if (!signedInfo || !reference) {
    msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
    return false;
  }

  QByteArray digerido;
  if (!uri.isEmpty()) {
    // The reference must name the signed element itself, by its Id.
    xmlNodePtr alvo = nullptr;
    if (uri.startsWith('#')) {
      const QByteArray atributo = (idAttr.isEmpty() ? QStringLiteral("Id") : idAttr).toUtf8();
      // The leading # is dropped: a URI of #NFe1 looks for the Id NFe1.
      alvo = ElementoComId(raiz, atributo, uri.mid(1));
      const QString local = ParteLocal(infElement);
      // An Id that sits on an element of another name is refused; otherwise the digest could match
      // content other than what the caller asked about.
      if (alvo && !local.isEmpty() && Nome(alvo->name) != local) alvo = nullptr;
    }
    if (!alvo) {
      msgErro = QStringLiteral("A referência da assinatura (URI \"%1\") não corresponde ao elemento \"%2\"")
                    .arg(QString::fromUtf8(uri), infElement);
      return false;
    }
    digerido = CanonizarNo(doc.get(), alvo);
  } else {
    // An empty URI covers the whole document. The signature is left out because the digest was
    // taken before it was there.
    digerido = CanonizarNo(doc.get(), nullptr, sig);
  }

  const QByteArray digestCalculado = FpDFeSSL->CalcHash(digerido, dgst, outBinary, false);
  // Raw bytes are compared, so line breaks in the Base64 text make no difference. An absent or
  // empty DigestValue fails.
  if (digestInformado.isEmpty() || digestCalculado != digestInformado) {
    msgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(infElement);
    return false;
  }
  const QByteArray x509 = Conteudo(DescendentePorNome(sig, "X509Certificate")).trimmed();
  // Must come before ValidarHash, which gets no key as argument and relies on the certificate
  // loaded here.
  if (!FpDFeSSL->CarregarCertificadoPublico(x509)) {
    msgErro = QStringLiteral("Erro ao ler o certificado <X509Certificate> da assinatura");
    return false;
  }
  if (!CertificadoConfiavel(x509, msgErro)) return false;
  const QByteArray assinatura = Base64Decodificado(Conteudo(DescendentePorNome(sig, "SignatureValue")));
  if (assinatura.isEmpty()) {
    msgErro = QStringLiteral("SignatureValue não confere");
    return false;
  }
  // SignedInfo is canonicalised where it stands in the document, as at signing, so inherited
  // namespaces are the same.
  const bool ok = FpDFeSSL->ValidarHash(CanonizarNo(doc.get(), signedInfo), dgst, assinatura, true);
  if (!ok) msgErro = QStringLiteral("SignatureValue não confere");
  return ok;
}

bool TDFeSSLXmlSignLibXml2::Validar(const QByteArray& conteudoXML, const QString& arqSchema,
                                    QString& msgErro) {
  PrepararLibXml2();
  msgErro.clear();
  DocPtr doc(LerXml(conteudoXML));
  if (!doc || !xmlDocGetRootElement(doc.get())) {
    msgErro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
    return false;
  }
  // Held until the method returns, not only for the lookup: another call that finds the file
  // changed would free the schema while this one still uses it.
  std::lock_guard<std::mutex> trava(gSchemasMutex);
  xmlSchemaPtr schema = SchemaEmCache(arqSchema, msgErro);
  if (!schema) return false;
  xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
  if (!vctx) {
    msgErro = QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema");
    return false;
  }
  xmlSchemaSetValidStructuredErrors(
      vctx, [](void*, xmlError*) {}, nullptr);
  // Clears errors of earlier operations, so the one read below can only come from this validation.
  xmlResetLastError();
  // Zero means valid; a positive code is a schema violation and a negative one an internal
  // failure, and both count as not valid.
  const bool ok = xmlSchemaValidateDoc(vctx, doc.get()) == 0;
  if (!ok) {
    // Holds the last error only: with several violations, the message names the final one.
    const xmlError* e = xmlGetLastError();
    if (e && e->message)
      msgErro = QString::number(e->code) + QStringLiteral(" - ") + QString::fromUtf8(e->message).trimmed();
    else
      msgErro = QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
  }
  xmlSchemaFreeValidCtxt(vctx);
  return ok;
}
