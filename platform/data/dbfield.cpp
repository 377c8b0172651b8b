/*
 * Converts values between variants, the type of a field and text. A TField holds no value of its
 * own: it reads and writes through its dataset by index, and the dataset picks the record. Writes
 * pass through ConverteValor before they reach the dataset, so the setters share one set of rules,
 * and most typed getters use the same function to turn the stored value into the requested type.
 * Null stays null on the way in, and on the way out becomes an empty result, zero or false.
 */
#include "platform/data/dbfield.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "base/formato.h"
#include "platform/data/dbdataset.h"
#include "platform/data/dberro.h"

namespace zun::data {

// Decides which fields take a numeric DisplayFormat. Booleans don't count as numbers here.
bool CampoNumerico(TFieldType t) {
  switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
      return true;
    default:
      return false;
  }
}
// For these types an empty text is kept as a value, where a number or date would become null;
// TDataSet also uses it to choose text comparison in Locate.
bool CampoTexto(TFieldType t) { return t == TFieldType::ftString || t == TFieldType::ftMemo; }
bool CampoData(TFieldType t) {
  return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}

// The index must equal the field's position in the dataset, since that is how its value is found.
// The dataset owns the field, which keeps a plain pointer back.
TField::TField(TDataSet* dataset, int index, QString name, TFieldType type, int size, TFieldKind kind,
               int scale)
    : dataset_(dataset),
      index_(index),
      name_(std::move(name)),
      type_(type),
      size_(size),
      kind_(kind),
      scale_(scale) {
  DisplayLabel = name_;
}

QVariant TField::Value() const { return dataset_->CurrentValue(index_); }
// Conversion runs first, so an unusable value raises EConvertError before the dataset checks its
// state, and the record stays untouched.
void TField::SetValue(const QVariant& v) { dataset_->SetCurrentValue(index_, Converte(v)); }

namespace {

[[noreturn]] void erroConversao(const QVariant& v, const QString& campo) {
  throw EConvertError(
      QStringLiteral("'%1' não é um valor válido para o campo '%2'").arg(v.toString(), campo));
}

// Reads a number written with a decimal comma (the program's form) or a decimal point.
bool textoParaDouble(QString s, double& out) {
  s = s.trimmed();
  // A comma marks the decimals, so points are taken as thousands separators: "1.234,56" gives
  // 1234.56. Without a comma the point is the decimal mark, and "1.234" gives 1.234.
  if (s.contains(QLatin1Char(','))) {
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
  }
  bool ok = false;
  out = s.toDouble(&ok);
  return ok;
}

// "dd/mm/yyyy", "dd/mm/yyyy hh:nn[:ss]", "hh:nn[:ss]" or ISO forms.
bool textoParaDataHora(const QString& texto, QDateTime& out) {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(?:(\d{1,2})/(\d{1,2})/(\d{2,4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?)?\s*$)"));
  auto m = re.match(texto);
  // Both halves of the pattern are optional, so blank text matches too; a date or a time must
  // really be present.
  if (m.hasMatch() && (m.capturedLength(1) || m.capturedLength(4))) {
    // A text with only a time gets this date, the same one paraDataHora gives to a QTime.
    QDate d(1899, 12, 30);
    if (m.capturedLength(1)) {
      int ano = m.captured(3).toInt();
      // Two-digit years turn at 50: 49 becomes 2049 and 50 becomes 1950.
      if (m.capturedLength(3) <= 2) ano += ano < 50 ? 2000 : 1900;
      d = QDate(ano, m.captured(2).toInt(), m.captured(1).toInt());
    }
    QTime t(0, 0);
    // The fraction is padded on the right to milliseconds: "5" means 500 and "07" means 70.
    // Missing seconds or fraction count as zero.
    if (m.capturedLength(4))
      t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                m.captured(7).leftJustified(3, QLatin1Char('0')).toInt() * (m.capturedLength(7) ? 1 : 0));
    // The pattern checks digits, not the calendar, so 31/02/2024 or 25:00 gets this far and is
    // refused here.
    if (!d.isValid() || !t.isValid()) return false;
    out = QDateTime(d, t);
    return true;
  }
  // Tries ISO with a time first, then a date alone, which is placed at midnight.
  out = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
  if (!out.isValid()) {
    QDate d = QDate::fromString(texto.trimmed(), Qt::ISODate);
    if (d.isValid()) out = QDateTime(d, QTime(0, 0));
  }
  return out.isValid();
}

QDateTime paraDataHora(const QVariant& v, const QString& campo) {
  switch (v.typeId()) {
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
      QDateTime dt;
      if (!textoParaDataHora(v.toString(), dt)) erroConversao(v, campo);
      return dt;
    }
    default: {
      bool ok = false;
      double dias = v.toDouble(&ok);
      if (!ok) erroConversao(v, campo);
      return TDateTime(dias).toQDateTime();
    }
  }
}

}  // namespace

// Holds the conversion rules for setting, typed reading and Locate; campo is used only in the
// error text. The size has no effect on the result: TDataSet cuts texts when it stores them.
QVariant TField::ConverteValor(const QVariant& v, TFieldType type, int size, int scale,
                               const QString& campo) {
  if (v.isNull() || !v.isValid()) return {};
  const bool texto = v.typeId() == QMetaType::QString;
  // Only a truly empty text clears. A single space goes on to the parser and raises an error for a
  // number, date or boolean.
  if (texto && v.toString().isEmpty() && !CampoTexto(type) && type != TFieldType::ftBlob)
    return {};  // an empty text clears a number or a date
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
      QString s;
      // Uses the formatter of TextoDe, so a number stored in a text field reads the same as it
      // does from a numeric field.
      if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        s = FloatToStrGeral(v.toDouble());
      else if (v.typeId() == QMetaType::QByteArray)
        s = QString::fromUtf8(v.toByteArray());
      else
        s = v.toString();
      return s;
    }
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
      qint64 n = 0;
      bool ok = false;
      if (texto) {
        n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) {
          // Second attempt, for whole numbers written with decimals: "12,0" gives 12, while "12,5"
          // is refused.
          double d;
          ok = textoParaDouble(v.toString(), d) && d == std::floor(d);
          n = qint64(d);
        }
      } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // Unlike text, a floating value is rounded, so 12.5 becomes 13. Infinities and NaN are
        // refused.
        double d = v.toDouble();
        ok = std::isfinite(d);
        n = qRound64(d);
      } else if (v.typeId() == QMetaType::Bool) {
        ok = true;
        n = v.toBool() ? 1 : 0;
      } else {
        n = v.toLongLong(&ok);
      }
      if (!ok) erroConversao(v, campo);
      if (type == TFieldType::ftLargeint) return QVariant(n);
      return QVariant(int(n));
    }
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: {
      double d = 0;
      bool ok = false;
      if (texto)
        ok = textoParaDouble(v.toString(), d);
      else
        d = v.toDouble(&ok);
      if (!ok) erroConversao(v, campo);
      if (type != TFieldType::ftFloat) {
        // Fixed-point columns keep their scale (four places for amounts).
        int casas = scale > 0 ? scale : 4;
        // A scale of zero counts as not given and means four places: 2.34567 becomes 2.3457, or
        // 2.35 with scale 2.
        double f = std::pow(10.0, casas);
        d = std::round(d * f) / f;
      }
      return d;
    }
    case TFieldType::ftBoolean: {
      if (texto) {
        // Spaces and letter case don't matter, so " sim " is true. Text outside the two lists
        // raises an error, while a number is true when it isn't zero.
        QString s = v.toString().trimmed().toUpper();
        if (s == QLatin1String("TRUE") || s == QLatin1String("S") || s == QLatin1String("1") ||
            s == QLatin1String("T") || s == QLatin1String("SIM"))
          return true;
        if (s == QLatin1String("FALSE") || s == QLatin1String("N") || s == QLatin1String("0") ||
            s == QLatin1String("F") || s == QLatin1String("NAO") || s == QStringLiteral("NÃO"))
          return false;
        erroConversao(v, campo);
      }
      return v.toBool();
    }
    case TFieldType::ftDate:
      // Keeps the date half and drops the time; the ftTime case does the reverse. "05/03/2024
      // 10:30" gives 5 March or 10:30.
      return paraDataHora(v, campo).date();
    case TFieldType::ftTime:
      return paraDataHora(v, campo).time();
    case TFieldType::ftDateTime:
      return paraDataHora(v, campo);
    case TFieldType::ftBlob:
      // Text is stored as UTF-8, matching the way the text case and TextoDe decode bytes.
      return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
    case TFieldType::ftUnknown:
      break;
  }
  Q_UNUSED(size);
  return v;
}

QVariant TField::Converte(const QVariant& v) const { return ConverteValor(v, type_, size_, scale_, name_); }

QString TField::AsString() const { return TextoDe(Value(), false); }

// Gives null as an empty text. DisplayFormat applies only when exibicao is set and the type is a
// number or a date; other types fall through to their plain form.
QString TField::TextoDe(const QVariant& v, bool exibicao) const {
  if (v.isNull()) return {};
  if (exibicao && !DisplayFormat.isEmpty()) {
    if (CampoNumerico(type_)) return FormatFloat(DisplayFormat, v.toDouble());
    if (CampoData(type_))
      return FormatDateTime(DisplayFormat, TDateTime::fromQDateTime(paraDataHora(v, name_)));
  }
  switch (type_) {
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
      return FloatToStrGeral(v.toDouble());
    case TFieldType::ftDate:
      return FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime::fromQDate(v.toDate()));
    case TFieldType::ftTime:
      // This is Qt's pattern, where mm means minutes; FormatDateTime above and below writes
      // minutes as nn.
      return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::ftDateTime: {
      QDateTime dt = v.toDateTime();
      // Midnight is left out, so 05/03/2024 00:00 shows only the date. textoParaDataHora reads
      // that text back as midnight, and nothing is lost.
      if (dt.time() == QTime(0, 0))
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime::fromQDateTime(dt));
      return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), TDateTime::fromQDateTime(dt));
    }
    case TFieldType::ftBoolean:
      // ConverteValor accepts both words, so the text can be assigned back.
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftBlob:
      return QString::fromUtf8(v.toByteArray());
    default:
      return v.toString();
  }
}

// Follows the rules of ConverteValor: a stored 12.6 reads as 13, and a text field holding "abc"
// raises EConvertError.
int TField::AsInteger() const {
  QVariant v = Value();
  if (v.isNull()) return 0;
  return ConverteValor(v, TFieldType::ftInteger, 0, 0, name_).toInt();
}
qint64 TField::AsLargeInt() const {
  QVariant v = Value();
  if (v.isNull()) return 0;
  return ConverteValor(v, TFieldType::ftLargeint, 0, 0, name_).toLongLong();
}
double TField::AsFloat() const {
  QVariant v = Value();
  if (v.isNull()) return 0;
  // Dates need their own path, because a QDate or QTime variant doesn't convert to a double.
  if (CampoData(type_)) return AsDateTime().value();
  return ConverteValor(v, TFieldType::ftFloat, 0, 0, name_).toDouble();
}
Currency TField::AsCurrency() const { return Currency::fromDouble(AsFloat()); }
TDateTime TField::AsDateTime() const {
  QVariant v = Value();
  if (v.isNull()) return {};
  // A time becomes a bare fraction of a day, without a date: 06:00 is 21600000 of 86400000
  // milliseconds, or 0.25.
  if (v.typeId() == QMetaType::QTime) {
    QTime t = v.toTime();
    return TDateTime(t.msecsSinceStartOfDay() / 86400000.0);
  }
  return TDateTime::fromQDateTime(paraDataHora(v, name_));
}
bool TField::AsBoolean() const {
  QVariant v = Value();
  if (v.isNull()) return false;
  return ConverteValor(v, TFieldType::ftBoolean, 0, 0, name_).toBool();
}
QByteArray TField::AsBytes() const {
  QVariant v = Value();
  if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
  return v.toByteArray();
}

// The setters pass their own type on, and the field's type decides what is stored:
// SetAsFloat(12.6) on an integer field stores 13.
void TField::SetAsString(const QString& v) { SetValue(v); }
void TField::SetAsInteger(int v) { SetValue(v); }
void TField::SetAsLargeInt(qint64 v) { SetValue(v); }
void TField::SetAsFloat(double v) { SetValue(v); }
void TField::SetAsCurrency(Currency v) { SetValue(v.toDouble()); }
void TField::SetAsDateTime(TDateTime v) {
  // A null TDateTime clears the field.
  if (v.isNull()) {
    SetValue(QVariant());
    return;
  }
  if (type_ == TFieldType::ftTime) {
    // Keeps only the day fraction: 45000.75 gives 64800000 milliseconds, or 18:00. The remainder
    // brings a fraction that rounds up to a full day back to 00:00, as a QTime can't hold 24:00.
    SetValue(QTime::fromMSecsSinceStartOfDay(
        int(std::llround((v.value() - std::floor(v.value())) * 86400000.0)) % 86400000));
    return;
  }
  SetValue(v.toQDateTime());
}
void TField::SetAsBoolean(bool v) { SetValue(v); }
void TField::SetAsBytes(const QByteArray& v) { SetValue(v); }

// Differs from AsString only in applying DisplayFormat.
QString TField::DisplayText() const { return TextoDe(Value(), true); }

}  // namespace zun::data
