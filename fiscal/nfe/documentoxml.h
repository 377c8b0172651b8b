#pragma once
// A fiscal XML document parsed once by libxml2 (no network, no DTD, no entity expansion), with
// its elements in document order: each element knows its name, where its subtree ends, where
// it was written in the bytes that were parsed, its decoded text when it has no element
// children, and its attributes. A group is found by a forward scan and its text is taken as
// it was written.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TDocumentoXml {
 public:
  // Parses UTF-8 bytes. A text that is not well-formed XML, or that carries a document type
  // declaration, raises EOvException "XML inválido na linha L, coluna C: <message>".
  static std::shared_ptr<const TDocumentoXml> Ler(const QByteArray& utf8);

  // Elements are numbered in document order from 0 (the root).
  int Quantidade() const { return int(el_.size()); }
  // One past the last element of e's subtree.
  int Fim(int e) const { return el_[e].fim; }
  // The name's number, the same for names that differ only in the case of ASCII letters.
  int Nome(int e) const { return nomes_[e]; }
  // The number of the name (-1 when no element is so named); a prefix is not part of it.
  int NumeroDoNome(const QString& nome) const;
  QString NomeLocal(int e) const;

  // The element as written, from its opening tag through its closing tag.
  QString Texto(int e) const;
  // Its content as written (escapes kept).
  QByteArrayView ConteudoBruto(int e) const;
  // The decoded text (references and CDATA undone) of an element without element children;
  // false for an element that has them.
  bool TextoDaFolha(int e, QByteArrayView& texto) const;
  // The opening tag as written, from "<" through ">".
  QByteArrayView TagDeAbertura(int e) const;
  // The value of the attribute of that local name; false when the element has none.
  bool Atributo(int e, QByteArrayView nome, QString& valor) const;
  // Line and column (from 1) of the element's opening tag.
  void Posicao(int e, int& linha, int& coluna) const;
  // The namespace the element is in ("" for none, or for a prefix left unbound).
  QByteArray Namespace(int e) const;
  // The element written again without prefixes, as a part of a document whose default
  // namespace is noNamespace: each element whose namespace differs from its parent's (the
  // element itself from noNamespace) declares it; texts and attribute values are escaped,
  // comments and the blanks between elements dropped.
  QByteArray ElementoSemPrefixos(int e, const QByteArray& noNamespace) const;

 private:
  friend struct TColetaDocumento;
  TDocumentoXml() = default;
  struct Elemento {
    int fim;
    int inicio, fimAbertura, fimConteudo, fimElemento;
    int texto, tamanhoTexto;  // in textos_
    int atributos, quantidadeAtributos;
    int nomeOriginal;
    int uri;  // in uris_, -1 for none
    int linha;
    bool vazio, temFilhos;
  };
  struct Atributo_ {
    int nome, tamanhoNome, valor, tamanhoValor;  // in textos_
  };
  QByteArray bytes_;
  QByteArray textos_;
  std::vector<Elemento> el_;
  std::vector<int> nomes_;
  std::vector<Atributo_> atributos_;
  std::vector<QByteArray> nomesOriginais_;
  std::vector<QByteArray> uris_;
  // Folded name -> number, an open-addressing table over names_ (power of two).
  std::vector<QByteArray> dobrados_;
  std::vector<int> tabela_;
  int inserirNome(const QByteArray& dobrado);
  int procurar(const char* dobrado, qsizetype n, quint32 h) const;
};
