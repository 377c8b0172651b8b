#pragma once
// Reads fiscal XML by cutting its text at tag names, without a document tree: a group is
// extracted out of the whole text (level 1) or out of a group extracted before (level n
// searches level n - 1), then its elements and attributes are read, each converted by a
// field type.
#include <QString>
#include <QStringList>
#include <QVariant>

class QIODevice;

#include "fiscal/nfe/nfeenums.h"

class TLeitor {
 public:
  TLeitor();

  QString Arquivo;
  QString Grupo;
  // The group stack: entry 0 is the document, entry n the group last extracted at level n.
  QStringList FNivel;

  // Reads a text file into Arquivo, line by line, each line followed by CR LF. The encoding
  // is the byte-order mark's, else Windows-1252. A missing file raises EOvException.
  bool CarregarArquivo(const QString& CaminhoArquivo);
  // Arquivo := the whole text given, or the whole text of a stream (UTF-8).
  bool CarregarArquivoTexto(const QString& Texto);
  bool CarregarArquivo(QIODevice& Stream);

  // The item-th group named TagInicio (closed by TagFim, default the same name) out of
  // level nivel - 1; stored at level nivel and in Grupo. "" when there is none.
  QString rExtrai(int nivel, const QString& TagInicio, const QString& TagFim = QString(), int item = 1);
  // Element TAG of Grupo converted by Tipo: QString for the text types, int for tcInt,
  // double for the decimals and for dates/times (the TDateTime day count).
  QVariant rCampo(TfisTipoCampo Tipo, const QString& TAG, const QString& TAGparada = QString());
  QString rCampoCNPJCPF(const QString& TAGparada = QString());
  QVariant rAtributo(const QString& Atributo, const QString& Tag = QString());
  // 1-based position of the last occurrence of SubStr in S; 0 when none.
  static int PosLast(const QString& SubStr, const QString& S);
};
