#pragma once
// When a product code counts as a number: the automatic plain-number codes read every code of
// the store as one, and the code check lists the codes that are not. "," and "." become "@"
// (so "12,5" and "1.000" are not numbers), then the trimmed text is read as a number ("1E5"
// and " 12 " are; an empty code is not).
#include <QString>

// True when the code reads as a number; the number goes into valor when given.
bool CodigoProdutoNumerico(const QString& codigo, double* valor = nullptr);
