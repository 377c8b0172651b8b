#pragma once
// Splitting a text into fields at a delimiter, with quoted fields, and finding which of
// several separators a text uses.
#include <QChar>
#include <QString>
#include <QStringList>

// Result of PartirTexto.
using TSplitResult = QStringList;

// The first candidate that occurs in the text; a space when none does (empty candidates: ";,|").
QChar SeparadorPresente(const QString& texto, const QString& candidatos = QStringLiteral(";,|"));

// Splits strictly at the delimiter; quoted fields may hold it (a doubled quote stands for one).
// Appends the parts to lista and returns their number (empty text: 0).
int EspalharEmLista(const QString& texto, QChar delimitador, QStringList& lista, QChar aspas = u'"');
TSplitResult PartirTexto(QChar delimitador, const QString& texto);
