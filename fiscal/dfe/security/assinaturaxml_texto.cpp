/*
 * Scans the bytes of an XML document once, without building a tree, to find where a signature can
 * go, then builds the signed root element from those bytes. LocalizarInsercaoNoTexto follows the
 * nesting depth and gives up with nullopt at the first construct outside the narrow form it
 * accepts. On success it returns offsets into `xml` and the references to replace, in ascending
 * order. TextoComAssinatura copies by those offsets without checking them, so it needs the same
 * bytes that were scanned.
 */
#include "fiscal/dfe/security/assinaturaxml_texto.h"

#include <cstring>

namespace {

bool Branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool FimDeNome(char c) {
  return Branco(c) || c == '>' || c == '/' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&';
}

// An entity reference at p: its length and the character libxml2 writes in its place (0 when
// it writes the reference itself); length 0 for a reference written back in another form.
struct Referencia {
  int tamanho = 0;
  char troca = 0;
};
// The result depends on the place: "&quot;" gives length 6 and a quote in text, but length 6 and 0
// in an attribute, where a bare quote would end the value.
Referencia LerReferencia(const char* p, const char* fim, bool emAtributo) {
  static const struct {
    const char* texto;
    char noTexto, noAtributo;  // '&' keeps the reference as it stands
  } kReferencias[] = {{"&amp;", '&', '&'},  {"&lt;", '&', '&'},    {"&gt;", '&', '&'},
                      {"&quot;", '"', '&'}, {"&#39;", '\'', '\''}, {"&apos;", '\'', '\''}};
  for (const auto& r : kReferencias) {
    const size_t n = strlen(r.texto);
    if (size_t(fim - p) < n || memcmp(p, r.texto, n) != 0) continue;
    const char c = emAtributo ? r.noAtributo : r.noTexto;
    return {int(n), c == '&' ? char(0) : c};
  }
  return {};
}

}  // namespace

std::optional<TPosicoesNoTexto> LocalizarInsercaoNoTexto(const QByteArray& xml, QByteArrayView elemento) {
  const char* const b = xml.constData();
  const char* const e = b + xml.size();
  const char* p = b;
  if (!xml.startsWith("<?xml")) return std::nullopt;
  const char* fimDecl = static_cast<const char*>(memmem(p, size_t(e - p), "?>", 2));
  if (!fimDecl) return std::nullopt;
  p = fimDecl + 2;
  while (p < e && Branco(*p)) ++p;
  if (e - p < 2 || *p != '<' || p[1] == '!' || p[1] == '?' || p[1] == '/') return std::nullopt;

  TPosicoesNoTexto r;
  r.inicioRaiz = p - b;
  // `nivel` counts the open elements and `nivelAlvo` is the depth where the target opened, -1
  // until found. In <a><b></b></a> with target b, b opens at depth 1 and its end tag brings
  // `nivel` back to 1, so the insertion point is the "<" of "</b>".
  int nivel = 0, nivelAlvo = -1;
  while (p < e) {
    if (*p != '<') {
      const char c = *p;
      if (c == '>' || c == '\r') return std::nullopt;
      if (c == '&') {
        const Referencia ref = LerReferencia(p, e, false);
        if (!ref.tamanho) return std::nullopt;
        if (ref.troca) r.trocas.push_back({p - b, ref.tamanho, ref.troca});
        p += ref.tamanho;
      } else {
        ++p;
      }
      continue;
    }
    const char* const abre = p++;
    // A CDATA section is written back as it stands.
    if (e - p >= 8 && memcmp(p, "![CDATA[", 8) == 0) {
      const char* fim = static_cast<const char*>(memmem(p, size_t(e - p), "]]>", 3));
      if (!fim || memchr(p, '\r', size_t(fim - p))) return std::nullopt;
      p = fim + 3;
      continue;
    }
    if (p >= e || *p == '!' || *p == '?') return std::nullopt;
    if (*p == '/') {
      const char* nome = ++p;
      while (p < e && !FimDeNome(*p) && *p != ':') ++p;
      if (p >= e || *p != '>' || p == nome) return std::nullopt;
      ++p;
      // A later sibling of the target also closes at this depth; the test on `insercao` keeps the
      // first position.
      if (--nivel == nivelAlvo && r.insercao < 0) r.insercao = abre - b;
      if (nivel == 0) {
        r.fimRaiz = p - b;
        break;
      }
      continue;
    }
    const char* const nome = p;
    while (p < e && !FimDeNome(*p) && *p != ':') ++p;
    if (p == nome || (p < e && *p == ':')) return std::nullopt;
    const QByteArrayView nomeElemento(nome, p - nome);
    bool atributoComum = false;
    for (;;) {
      // Exactly one space may stand before an attribute: a second one, or one before ">", leaves
      // an empty name, which is refused below.
      if (p >= e || *p == '/' || (*p != '>' && *p != ' ')) return std::nullopt;
      if (*p++ == '>') break;
      const char* const atributo = p;
      while (p < e && !FimDeNome(*p)) ++p;
      if (p == atributo || e - p < 2 || p[0] != '=' || p[1] != '"') return std::nullopt;
      const QByteArrayView nomeAtributo(atributo, p - atributo);
      const bool ns = nomeAtributo == "xmlns" || nomeAtributo.startsWith("xmlns:");
      // libxml2 writes the namespace declarations of an element before its attributes.
      if (ns && atributoComum) return std::nullopt;
      atributoComum = atributoComum || !ns;
      p += 2;
      while (p < e && *p != '"') {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '<' || c == '>' || c == '\t' || c == '\n' || c == '\r' || c >= 0x80) return std::nullopt;
        if (c == '&') {
          // A namespace declaration gets an empty Referencia, so a reference inside it ends the
          // scan.
          const Referencia ref = ns ? Referencia{} : LerReferencia(p, e, true);
          if (!ref.tamanho) return std::nullopt;
          if (ref.troca) r.trocas.push_back({p - b, ref.tamanho, ref.troca});
          p += ref.tamanho;
        } else {
          ++p;
        }
      }
      if (p >= e) return std::nullopt;
      ++p;
    }
    if (nivelAlvo < 0 && (elemento.isEmpty() || nomeElemento == elemento)) nivelAlvo = nivel;
    ++nivel;
  }
  if (r.fimRaiz < 0 || r.insercao < 0) return std::nullopt;
  for (; p < e; ++p)
    if (!Branco(*p)) return std::nullopt;
  return r;
}

QByteArray TextoComAssinatura(const QByteArray& xml, const TPosicoesNoTexto& pos,
                              const QByteArray& assinatura) {
  QByteArray r;
  // Enough for the whole result, since a replacement only shortens the text: the 5 bytes of
  // "&#39;" become 1.
  r.reserve(pos.fimRaiz - pos.inicioRaiz + assinatura.size());
  qsizetype de = pos.inicioRaiz;
  auto copiarAte = [&](qsizetype ate) {
    r.append(xml.constData() + de, ate - de);
    de = ate;
  };
  for (const TPosicoesNoTexto::Troca& t : pos.trocas) {
    // Runs once: adding the length of this reference to `de` below moves it past the insertion
    // point, so the test fails for the later ones.
    if (t.posicao >= pos.insercao && de <= pos.insercao) {
      copiarAte(pos.insercao);
      r += assinatura;
    }
    copiarAte(t.posicao);
    r += t.caractere;
    de += t.tamanho;
  }
  // Still true when no reference follows the insertion point, also when the list is empty.
  if (de <= pos.insercao) {
    copiarAte(pos.insercao);
    r += assinatura;
  }
  copiarAte(pos.fimRaiz);
  return r;
}
