#pragma once
// An INI text held in memory: sections and keys keep their order, names compare without
// regard to case. Reads and writes the files of the program (settings, layouts, note INI).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "base/formato.h"

class TOvIniFile {
 public:
  enum class Codificacao { Automatica, Utf8, Ansi };

  TOvIniFile() = default;
  explicit TOvIniFile(const QString& arquivo);  // loads the file when it exists

  // Text form: "[Secao]" lines and "chave=valor" lines, sections separated by a blank line.
  QString Text() const;
  void SetText(const QString& texto);
  void Clear() { secoes_.clear(); }

  // Automatica: UTF-8 when the bytes are valid UTF-8 (or carry its mark), else Windows-1252.
  bool LoadFromFile(const QString& arquivo, Codificacao cod = Codificacao::Automatica);
  // Writes atomically (temporary file and rename); false when the file cannot be written.
  bool SaveToFile(const QString& arquivo, Codificacao cod = Codificacao::Utf8) const;
  // Rewrites the file given at construction.
  bool UpdateFile() const;
  const QString& FileName() const { return arquivo_; }

  QString ReadString(const QString& secao, const QString& chave, const QString& padrao = {}) const;
  void WriteString(const QString& secao, const QString& chave, const QString& valor);
  // Decimal or "$"-prefixed hexadecimal; the default when absent or not an integer.
  qint64 ReadInteger(const QString& secao, const QString& chave, qint64 padrao = 0) const;
  void WriteInteger(const QString& secao, const QString& chave, qint64 valor);
  // "1"/"0" (any integer: not zero is true), "true"/"false" in any case.
  bool ReadBool(const QString& secao, const QString& chave, bool padrao = false) const;
  void WriteBool(const QString& secao, const QString& chave, bool valor);
  // Reads "." or "," as the decimal separator; writes with the settings' separator.
  double ReadFloat(const QString& secao, const QString& chave, double padrao = 0.0) const;
  void WriteFloat(const QString& secao, const QString& chave, double valor);

  bool SectionExists(const QString& secao) const;
  bool ValueExists(const QString& secao, const QString& chave) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& secao) const;        // the keys, in order
  QStringList ReadSectionValues(const QString& secao) const;  // "chave=valor", in order
  // The line (from 1) of the section's first header in the text last set or loaded; 0 for a
  // section written since. LinhasDoTexto: how many lines that text has.
  int LinhaDaSecao(const QString& secao) const;
  int LinhasDoTexto() const { return linhasDoTexto_; }
  void EraseSection(const QString& secao);
  void DeleteKey(const QString& secao, const QString& chave);

  void SetFormatSettings(const TFormatSettings& fs) { fs_ = fs; }
  void SetLineBreak(const QString& quebra) { quebra_ = quebra; }

 private:
  struct Par {
    QString chave, valor;
  };
  struct Secao {
    QString nome;
    std::vector<Par> pares;
    int linha = 0;
  };
  const Secao* achar(const QString& secao) const;
  Secao* achar(const QString& secao);
  Secao& garantir(const QString& secao);

  std::vector<Secao> secoes_;
  QString arquivo_;
  TFormatSettings fs_ = FormatoFiscal();
  QString quebra_ = QStringLiteral("\r\n");
  int linhasDoTexto_ = 0;
};
