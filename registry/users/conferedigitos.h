#pragma once
// The check digits of a CPF and a CNPJ given as bare digits, as the carrier registry checks them:
// the first 11 (14) characters are read and anything after them is not looked at.
#include <QString>

// True when characters 10 and 11 are the CPF check digits of characters 1 to 9. False for a text
// shorter than 11 characters or with a character that is not a digit among them.
bool ConfereDigitosCPF(const QString& texto);
// True when characters 13 and 14 are the CNPJ check digits of characters 1 to 12. False for a
// text shorter than 14 characters or with a character that is not a digit among them.
bool ConfereDigitosCNPJ(const QString& texto);
