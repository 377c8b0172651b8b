#pragma once
// Date helpers of the fiscal routines: texts with fixed separators ("/" and ":") whatever the
// machine's locale, compact stamps, reading by a date-order mask, and working days
// (Monday to Friday; there is no holiday calendar).
#include <QString>

#include "base/formato.h"
#include "base/tdatetime.h"

// A private copy of the program's number and date settings, to adjust before formatting or
// reading without touching the shared ones.
TFormatSettings CopiaFormatoAtual();

// The date part only, by the date mask.
QString DataParaTexto(TDateTime data, const QString& mascara = QStringLiteral("DD/MM/YYYY"));
QString DataHoraParaTexto(TDateTime dataHora, const QString& mascara = QStringLiteral("DD/MM/YYYY hh:nn:ss"));
// "yyyymmddhhnnss".
QString DataHoraParaCarimbo(TDateTime dataHora);
// Reads "yyyymmddhhnnss" (missing or non-numeric parts count as 0); an impossible date or time gives 0.
TDateTime CarimboParaDataHora(const QString& carimbo);
// Reads a date with an optional time in the order of the mask ("DD/MM/YYYY", "DDMMYY"...; none:
// the program's short date format). "-" and "/" both separate date parts, ":" time parts.
// "0" and "" give 0; an invalid text raises EConvertError.
TDateTime LerDataHora(const QString& texto, const QString& mascara = QString());
TDateTime LerDataHoraOuPadrao(const QString& texto, const QString& mascara, TDateTime padrao);

// Monday to Friday.
bool EDiaUtil(TDateTime data);
// The working days among inicio + 1, inicio + 2, ... up to fim; 0 when inicio is not positive.
int ContarDiasUteis(TDateTime inicio, TDateTime fim);
// Moves by whole days in the direction (+1 or -1) until a working day; a working day is kept.
TDateTime ProximoDiaUtil(TDateTime data, int direcao = 1);
// n = 0: the date or the next working day; else |n| steps of one day and onward to a working day.
TDateTime SomarDiasUteis(int n, TDateTime data);
