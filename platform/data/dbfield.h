#pragma once
// A typed field of a dataset: a named column of the current row (persistent, read from the
// query) or a calculated one (filled by the dataset's OnCalcFields handler).
#include <QString>
#include <QVariant>

#include "base/currency.h"
#include "base/tdatetime.h"

namespace zun::data {

class TDataSet;

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftBCD,
  ftCurrency,
  ftBoolean,
  ftDate,
  ftTime,
  ftDateTime,
  ftMemo,
  ftBlob
};

enum class TFieldKind { fkData, fkCalculated };

class TField {
 public:
  TField(TDataSet* dataset, int index, QString name, TFieldType type, int size, TFieldKind kind,
         int scale = 0);

  const QString& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  TFieldKind FieldKind() const { return kind_; }
  int Size() const { return size_; }
  int Scale() const { return scale_; }
  int Index() const { return index_; }
  TDataSet* DataSet() const { return dataset_; }
  bool Calculated() const { return kind_ == TFieldKind::fkCalculated; }

  bool Required = false;
  bool ReadOnly = false;
  // Column of the update table that a post writes this field to, when the query renames it
  // ("DESATIVADO AS CANCELADO"); empty: the column of the field's own name.
  QString Origin;
  // False for fields that are shown but never written back by a post.
  bool Gravar = true;
  QString DisplayLabel;
  // Mask of the text shown in grids and bound widgets (FormatFloat / FormatDateTime mask).
  QString DisplayFormat;

  // The value of the current row (the edit buffer while editing); null is an invalid QVariant.
  QVariant Value() const;
  void SetValue(const QVariant& v);
  bool IsNull() const { return Value().isNull(); }
  void Clear() { SetValue(QVariant()); }

  // Conversions follow the program's conventions: decimal comma and "dd/mm/yyyy" in texts;
  // a null reads as "", 0, false or an unset date. A text that does not convert raises
  // EConvertError.
  QString AsString() const;
  int AsInteger() const;
  qint64 AsLargeInt() const;
  double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  QByteArray AsBytes() const;

  void SetAsString(const QString& v);
  void SetAsInteger(int v);
  void SetAsLargeInt(qint64 v);
  void SetAsFloat(double v);
  void SetAsCurrency(Currency v);
  void SetAsDateTime(TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsBytes(const QByteArray& v);

  // The text a grid or a bound widget shows (DisplayFormat applied).
  QString DisplayText() const;
  // The text of a value of this field (of any row), as AsString or, with exibicao, DisplayText.
  QString TextoDe(const QVariant& v, bool exibicao) const;

  // Converts a value of any kind into this field's storage form; raises EConvertError.
  QVariant Converte(const QVariant& v) const;
  // Storage form of one value for a given field type (shared with the in-memory table).
  static QVariant ConverteValor(const QVariant& v, TFieldType type, int size, int scale,
                                const QString& campo);

 private:
  TDataSet* dataset_;
  int index_;
  QString name_;
  TFieldType type_;
  int size_;
  TFieldKind kind_;
  int scale_;
};

bool CampoNumerico(TFieldType t);
bool CampoTexto(TFieldType t);
bool CampoData(TFieldType t);

}  // namespace zun::data
