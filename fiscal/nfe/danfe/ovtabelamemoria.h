#pragma once
// The in-memory table behind each DANFE report dataset: named, typed fields declared before
// the table is created (texts of a fixed size in characters, cut to it when written), rows
// appended and posted one by one, field lookup without regard to letter case, and reading of
// any row without moving, for the page renderer. A field that a row never sets stays null.
// Qt Core only, so that the report data can be filled and checked without a screen.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "base/excecoes.h"
#include "base/tdatetime.h"

// Kinds of field: text of a fixed size, real, integer, date-time, bytes (a large object, also
// used for long texts) and picture (image bytes).
enum class TOvTipoCampo { ftString, ftFloat, ftInteger, ftDateTime, ftBlob, ftGraphic };

// Raised for a field that does not exist or a step the table's state does not allow.
class EOvTabelaMemoria : public EOvException {
 public:
  using EOvException::EOvException;
};

class TOvTabelaMemoria;

struct TOvDefinicaoCampo {
  QString Nome;
  TOvTipoCampo Tipo = TOvTipoCampo::ftString;
  int Tamanho = 0;  // characters, for texts
};

// A column of the table, seen through the current row (or the row being appended or edited).
class TOvCampoMemoria {
 public:
  TOvCampoMemoria(TOvTabelaMemoria* tabela, int indice, TOvDefinicaoCampo def);

  const QString& FieldName() const { return def_.Nome; }
  TOvTipoCampo DataType() const { return def_.Tipo; }
  int Size() const { return def_.Tamanho; }
  int Index() const { return indice_; }

  // Null is an invalid QVariant. Texts are QString (cut to the size), reals double, integers
  // qint64, date-times TDateTime's day count as double, bytes and pictures QByteArray.
  QVariant Value() const;
  void SetValue(const QVariant& v);
  bool IsNull() const { return Value().isNull(); }
  void Clear() { SetValue(QVariant()); }

  // Reading: a null gives "", 0 or an unset date. Bytes read as text are UTF-8.
  QString AsString() const;
  double AsFloat() const;
  qint64 AsInteger() const;
  TDateTime AsDateTime() const;
  QByteArray AsBytes() const;

  void SetAsString(const QString& v);
  void SetAsFloat(double v);
  void SetAsInteger(qint64 v);
  void SetAsDateTime(TDateTime v);
  void SetAsBytes(const QByteArray& v);

  // The text of a stored value of a field of that kind, as AsString gives it.
  static QString TextoDoValor(TOvTipoCampo tipo, const QVariant& v);

  // The storage form of a value for this field: texts cut to their size; a text that does
  // not convert to a number or date raises EConvertError.
  QVariant Converte(const QVariant& v) const;

 private:
  TOvTabelaMemoria* tabela_;
  int indice_;
  TOvDefinicaoCampo def_;
};

class TOvTabelaMemoria {
 public:
  explicit TOvTabelaMemoria(QString nome = QString());
  ~TOvTabelaMemoria();
  TOvTabelaMemoria(const TOvTabelaMemoria&) = delete;
  TOvTabelaMemoria& operator=(const TOvTabelaMemoria&) = delete;

  // The dataset's name as the report sees it ("Identificacao", "DadosProdutos"...).
  const QString& Name() const { return nome_; }

  // Field definitions, used by the next CreateDataSet. A second definition of a name (letter
  // case ignored) raises.
  void AddFieldDef(const QString& nome, TOvTipoCampo tipo, int tamanho = 0);
  void ClearFieldDefs();
  const std::vector<TOvDefinicaoCampo>& FieldDefs() const { return defs_; }

  // Closes the table and opens it empty with the current definitions.
  void CreateDataSet();
  // Drops the rows and the fields; the definitions stay.
  void Close();
  bool Active() const { return ativo_; }
  // Removes every row; the table stays open.
  void EmptyDataSet();

  // Append starts a new row (posting a pending one first); Post stores it; Cancel drops it.
  // Edit changes the current row until Post or Cancel.
  void Append();
  void Edit();
  void Post();
  void Cancel();
  bool Editando() const { return estado_ != Estado::Navegando; }

  int RecordCount() const { return int(linhas_.size()); }
  bool IsEmpty() const { return linhas_.empty(); }
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // 0-based current row, -1 when empty.
  int RecNo() const { return atual_; }
  void SetRecNo(int linha);

  int FieldCount() const { return int(campos_.size()); }
  TOvCampoMemoria& Fields(int i) const { return *campos_.at(size_t(i)); }
  // Lookups ignore letter case; FieldByName raises EOvTabelaMemoria for an unknown name.
  TOvCampoMemoria* FindField(const QString& nome) const;
  TOvCampoMemoria& FieldByName(const QString& nome) const;
  QStringList FieldNames() const;

  // The stored value of a field in any posted row (0-based) without moving; null when the
  // row or the field does not exist. Texto is its text as AsString gives it, Real its number.
  QVariant Valor(int linha, const QString& campo) const;
  QString Texto(int linha, const QString& campo) const;
  double Real(int linha, const QString& campo) const;

 private:
  friend class TOvCampoMemoria;
  enum class Estado { Navegando, Inserindo, Editando };
  QVariant lerCampo(int indice) const;
  void gravarCampo(int indice, const QVariant& v);
  void exigirAtiva(const char* passo) const;
  int indiceCampo(const QString& nome) const;

  QString nome_;
  std::vector<TOvDefinicaoCampo> defs_;
  std::vector<std::unique_ptr<TOvCampoMemoria>> campos_;
  QHash<QString, int> indicePorNome_;  // name as defined and case-folded -> field index
  std::vector<std::vector<QVariant>> linhas_;
  std::vector<QVariant> buffer_;
  Estado estado_ = Estado::Navegando;
  bool ativo_ = false;
  int atual_ = -1;
  bool eof_ = true;
  bool bof_ = true;
};
