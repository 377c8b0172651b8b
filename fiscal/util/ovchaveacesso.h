#pragma once
// The 44-digit access key of a fiscal document: composition, check digit, validation,
// reading its fields back and writing it in groups of four digits.
//
// Positions: 1-2 cUF, 3-6 YYMM, 7-20 CNPJ (or CPF with three leading zeros), 21-22 model,
// 23-25 series, 26-34 number, 35 emission type, 36-43 numeric code, 44 check digit.
#include <QString>

#include "base/tdatetime.h"

// Builds the key. A numeric code of 0 (or -1) is drawn at random; below -1 it is written
// as eight zeros.
QString ComporChaveDFe(int codigoUF, TDateTime dataEmissao, const QString& documentoEmitente, int serie,
                       int numero, int tipoEmissao, int codigoNumerico, int modelo);

// Check digit of the first 43 digits of the text; true only when it has exactly 43 digits.
bool CalcularDVChave(int& digito, const QString& chave);

// True for a well-formed key: 44 digits, right check digit, state code, YYMM and issuer
// document (CPF for series 920 to 969, CNPJ otherwise).
bool ChaveAcessoConfere(const QString& chave);

// A numeric code is acceptable when it differs from the number and from the 20 forbidden
// sequences (00000000, 11111111, ..., 12345678, 23456789, ...).
bool CodigoDFeAceito(int codigo, int numero);
// An acceptable numeric code drawn from the cryptographic random generator.
int SortearCodigoDFe(int numero);

// Field readers, on the digits of the text.
QString ModeloDaChave(const QString& chave);  // empty when the key does not check
int UFDaChave(const QString& chave);
QString CNPJDaChave(const QString& chave);
int SerieDaChave(const QString& chave);  // model 59: the 9-digit equipment serial
int CodigoNumericoDaChave(const QString& chave);
int TipoEmissaoDaChave(const QString& chave);  // model 59: 0
int DigitoDaChave(const QString& chave);       // -1 when the text has no digit

// The digits in groups of four separated by one space.
QString ChaveEmGrupos(const QString& chave);
