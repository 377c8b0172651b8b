#pragma once
// Reads fiscal XML by tag names: a group (an element with its content) is extracted out of
// the whole document (level 1) or out of a group extracted before (level n searches level
// n - 1), then its elements and attributes are read, each converted by a field type.
// The document is parsed once, with libxml2, into a tree; each repeated group is found by
// moving forward from the one before. A text that is not well-formed XML raises
// EOvException "XML inválido na linha L, coluna C: ..." at the first extraction or read.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QIODevice;
class TDocumentoXml;

#include "fiscal/nfe/nfeenums.h"

// The text of a group: the element as it was written, taken from the document when asked
// for, or a text set by hand (which is then read as a document of its own).
class TTextoGrupo {
 public:
  TTextoGrupo() = default;
  TTextoGrupo(const QString& texto);  // NOLINT: a text converts, as the group is a text
  TTextoGrupo& operator=(const QString& texto);

  operator QString() const { return toString(); }  // NOLINT
  QString toString() const;
  bool isEmpty() const;
  void clear();
  friend bool operator==(const TTextoGrupo& a, const QString& b) { return a.toString() == b; }

 private:
  friend class TLeitor;
  std::shared_ptr<const TDocumentoXml> doc_;
  int elemento_ = -1;
  QString manual_;
  mutable QString texto_;
  mutable std::shared_ptr<const TDocumentoXml> docManual_;
};

class TLeitor {
 public:
  TLeitor();
  ~TLeitor();

  // The whole document text. A new text is parsed at the first extraction or read after it.
  QString Arquivo;
  // The group of the last extraction; rCampo, rCampoCNPJCPF and rAtributo look only inside it.
  TTextoGrupo Grupo;
  // What the reader read with a doubt (an integer that is not one, read as 0), in Portuguese.
  QStringList Alertas;
  // While set, line breaks written as CR LF inside an element's text are removed.
  bool JuntarLinhas = false;

  // Reads a file: its bytes are the document, line ends written as CR LF. The encoding is
  // the byte-order mark's, else the declaration's, else UTF-8. A missing file raises EOvException.
  bool CarregarArquivo(const QString& CaminhoArquivo);
  // Arquivo := the whole text given.
  bool CarregarArquivoTexto(const QString& Texto);
  // The bytes of a stream, or bytes given, as the document (encoding as for a file).
  bool CarregarArquivo(QIODevice& Stream);
  bool CarregarBytes(const QByteArray& xml);

  // The item-th group named TagInicio out of level nivel - 1; stored at level nivel and in
  // Grupo. Empty when there is none. TagInicio may carry the beginning of the opening tag's
  // attributes ("det nItem=\"1\""); TagFim is then the bare name.
  TTextoGrupo rExtrai(int nivel, const QString& TagInicio, const QString& TagFim = QString(), int item = 1);
  // Element TAG of Grupo converted by Tipo: QString for the text types, int for tcInt,
  // double for the decimals and for dates/times (the TDateTime day count).
  QVariant rCampo(TfisTipoCampo Tipo, const QString& TAG, const QString& TAGparada = QString());
  QString rCampoCNPJCPF(const QString& TAGparada = QString());
  // The UTC offset written after the seconds of a year-month-day date-time ("-03:00"; "Z"
  // gives "+00:00"); "" when there is none.
  QString rFuso(const QString& TAG);
  QVariant rAtributo(const QString& Atributo, const QString& Tag = QString());
  // 1-based position of the last occurrence of SubStr in S; 0 when none.
  static int PosLast(const QString& SubStr, const QString& S);

  // The local name of the document's root element ("" for an empty text) and where its
  // opening tag stands; raises when the text is not well-formed.
  QString Raiz();
  void PosicaoDaRaiz(int& linha, int& coluna);
  // The opening tag of the current group as written ("" without a group).
  QString AberturaDoGrupo();
  // The current group written again as an element of a document whose default namespace is
  // noNamespace, without prefixes (TDocumentoXml::ElementoSemPrefixos); "" without a group.
  // The namespace the group itself is in goes to namespaceDoGrupo.
  QString GrupoSemPrefixos(const QByteArray& noNamespace, QByteArray* namespaceDoGrupo = nullptr);
  // The message of the last value rCampo refused ("" when none since the text was set).
  QString UltimoErro;
  // How many elements of the name the current group holds (itself included).
  int Contar(const QString& tag);
  // Where the item-th element of the name in the current group (itself included) opens;
  // false when there are fewer.
  bool PosicaoDoItem(const QString& tag, int item, int& linha, int& coluna);

 private:
  const TDocumentoXml* documento();
  bool grupoAtual(const TDocumentoXml*& doc, int& elemento);
  int elementoDoCampo(const TDocumentoXml* doc, int grupo, const QString& tag, const QString& parada);
  QVariant converter(TfisTipoCampo Tipo, const QString& T, const TDocumentoXml* doc, int e);

  std::shared_ptr<const TDocumentoXml> doc_;
  QString arquivoLido_;
  QByteArray pendentes_;
  QString erro_;
  struct Nivel {
    std::shared_ptr<const TDocumentoXml> doc;
    int elemento = -1;
  };
  // The group stack: entry 0 is the document, entry n the group last extracted at level n.
  Nivel FNivel[11];
  // Where the last search of each repeated group stopped, so that the next item is found
  // from there: one cursor per level and group name, however many groups an item reads.
  struct Cursor {
    const TDocumentoXml* doc = nullptr;
    int pai = -1;
    int item = 0;
    int elemento = -1;
  };
  QHash<QString, Cursor> cursores_[11];
};
