#include "fiscal/dfe/security/assinaturaxml_texto.h"

#include <cstring>

namespace {

bool Branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool FimDeNome(char c) {
  return Branco(c) || c == '>' || c == '/' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&';
}

// Length of an entity reference that libxml2 writes back as it stands, 0 for any other.
int Referencia(const char* p, const char* fim, bool emAtributo) {
  static const char* const kNoTexto[] = {"&amp;", "&lt;", "&gt;"};
  for (const char* r : kNoTexto) {
    const size_t n = strlen(r);
    if (size_t(fim - p) >= n && memcmp(p, r, n) == 0) return int(n);
  }
  if (emAtributo && fim - p >= 6 && memcmp(p, "&quot;", 6) == 0) return 6;
  return 0;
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
  int nivel = 0, nivelAlvo = -1;
  while (p < e) {
    if (*p != '<') {
      const char c = *p;
      if (c == '>' || c == '\r') return std::nullopt;
      if (c == '&') {
        const int n = Referencia(p, e, false);
        if (!n) return std::nullopt;
        p += n;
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
          const int n = ns ? 0 : Referencia(p, e, true);
          if (!n) return std::nullopt;
          p += n;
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
