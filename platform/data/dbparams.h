#pragma once
// Named parameters of an SQL text (":NOME"), read from the text and bound by position, so that
// every value from outside reaches the database as a bound value and never as SQL text.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "base/currency.h"
#include "base/tdatetime.h"

namespace zun::data {

class TParam {
 public:
  explicit TParam(QString name) : name_(std::move(name)) {}
  const QString& Name() const { return name_; }
  QVariant Value;
  bool IsNull() const { return Value.isNull(); }
  void Clear() { Value = QVariant(); }
  QString AsString() const { return Value.toString(); }
  void SetAsString(const QString& v) { Value = v; }
  void SetAsInteger(int v) { Value = v; }
  void SetAsLargeInt(qint64 v) { Value = v; }
  void SetAsFloat(double v) { Value = v; }
  void SetAsCurrency(Currency v) { Value = v.toDouble(); }
  void SetAsDateTime(TDateTime v) { Value = v.isNull() ? QVariant() : QVariant(v.toQDateTime()); }
  void SetAsDate(TDateTime v) { Value = v.isNull() ? QVariant() : QVariant(v.toQDate()); }
  void SetAsBoolean(bool v) { Value = v; }
  void SetAsBytes(const QByteArray& v) { Value = v; }

 private:
  QString name_;
};

class TParams {
 public:
  int Count() const { return int(items_.size()); }
  TParam& Items(int i) { return items_.at(size_t(i)); }
  const TParam& Items(int i) const { return items_.at(size_t(i)); }
  // Names compare without regard to letter case; ParamByName raises when missing.
  TParam* FindParam(const QString& name);
  TParam& ParamByName(const QString& name);
  // Rebuilds the list from names, keeping the values of names that stay.
  void Redefine(const QStringList& names);
  void Clear() { items_.clear(); }

 private:
  std::vector<TParam> items_;
};

// The result of reading an SQL text: the text with each ":NAME" turned into "?", and the names
// in the order of their places (a name may occur more than once). Quoted texts, quoted
// identifiers, comments and "::" casts are left as they are.
struct TSqlParametrizado {
  QString sql;
  QStringList ordem;
  QStringList nomes;  // distinct names, in first-occurrence order
};
TSqlParametrizado LeParametros(const QString& sql);

}  // namespace zun::data
