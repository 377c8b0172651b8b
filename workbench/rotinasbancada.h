#pragma once
// Small routines of the workbench that several of its operations share.
#include <QColor>
#include <QString>

// True when the text, trimmed, has its first "@" at the second position or later and, after
// it, a part whose first "." has at least two characters before it.
bool EmailValido(const QString& texto);
// The text with the accented letters of the workbench's table replaced one for one ("ä" stays).
QString TrocaAcentos(const QString& texto);
// x when positive, else 1 (conversion factors).
double FatorPositivo(double x);
// A colour given as 0x00BBGGRR.
QColor CorBGR(unsigned int bgr);
