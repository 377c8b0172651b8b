#pragma once
// Record layouts of the NF-e text format. A layout text names, line by line, each record of
// a version ("<id>", blanks, the record name ending in column 11, then "|" + field + "¨" for
// each field), upper-cased, every line ended by LF and CR in that order. A field's position
// in a data line is the count of "|" up to its own in the record's layout line.
#include <QString>

// The layout of "1.10", "2.00", "3.10" or "4.00" (compared exactly); empty for other texts.
QString CarregarLayoutTXT(const QString& versao);
// Appends the line upper-cased (ASCII letters only), LF and CR.
void AdicionarLinhaLayout(const QString& linha, QString& texto);
