#pragma once
// Number and date formatting by mask with explicit format settings, independent of the
// machine's locale. Two settings objects stand for the program's two conventions:
// FormatoBrasil() (decimal comma, "dd/mm/yyyy") and FormatoFiscal() (decimal point).
#include <QChar>
#include <QString>
#include <QStringList>

#include "base/tdatetime.h"

struct TFormatSettings {
  QChar DecimalSeparator = QLatin1Char(',');
  QChar ThousandSeparator = QLatin1Char('.');
  QChar DateSeparator = QLatin1Char('/');
  QChar TimeSeparator = QLatin1Char(':');
  QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  QString CurrencyString = QStringLiteral("R$");
  int CurrencyDecimals = 2;
  QStringList ShortMonthNames;  // 12 entries
  QStringList LongMonthNames;   // 12 entries
  QStringList ShortDayNames;    // 7 entries, Sunday first
  QStringList LongDayNames;     // 7 entries, Sunday first
};

// The program's settings: decimal comma, thousands full stop, "dd/mm/yyyy", Portuguese names.
const TFormatSettings& FormatoBrasil();
// The fiscal layouts' settings: as FormatoBrasil() but with a decimal point and "," for thousands.
const TFormatSettings& FormatoFiscal();

// Formats a number by a mask: "0" digit, "#" optional digit, "." decimal point, "," thousands
// grouping, "E+"/"E-" exponent, quoted literals, ";" separating positive;negative;zero sections.
// An empty mask gives the general form (at most 15 significant digits).
QString FormatFloat(const QString& mascara, double valor, const TFormatSettings& fs = FormatoBrasil());

// The general form of a number: at most 15 significant digits, scientific only when very small or large.
QString FloatToStrGeral(double valor, const TFormatSettings& fs = FormatoBrasil());

// Formats a date-time by a mask (d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt c am/pm a/p ampm, "/" and ":" as the settings' separators, quoted literals), letters
// in any case.
QString FormatDateTime(const QString& mascara, TDateTime valor, const TFormatSettings& fs = FormatoBrasil());
