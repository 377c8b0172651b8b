/*
 * Builds, checks and takes apart the 44-digit access key. Composition joins fixed-width fields
 * into 43 digits, drawing a numeric code when none is given, and CalcularDVChave supplies the last
 * digit; validation runs the same calculation again before it looks at the fields. The readers
 * first drop everything but digits, so a key written in groups reads the same as a plain one.
 * Those whose field positions depend on the model ask ModeloDaChave, which answers only for a key
 * that passes validation.
 */
#include "fiscal/util/ovchaveacesso.h"

#include <openssl/rand.h>

#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"

namespace {

// 1-based copy of the digits text, as an integer (0 when empty).
int trechoInteiro(const QString& digitos, int inicio, int tamanho) {
  // Text that is empty or too large for an int becomes 0; the longest field read here has nine
  // digits and fits.
  bool ok = false;
  const int v = digitos.mid(inicio - 1, tamanho).toInt(&ok);
  return ok ? v : 0;
}

// One weight for each of the 43 digits, stored as characters: 2 to 9 repeating from the right,
// which leaves 4, 3, 2 at the left end.
const char kPesosChave[] = "4329876543298765432987654329876543298765432";

// Compared as integers, so 1234567 stands for the eight-digit code 01234567.
const int kCodigosProibidos[] = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                                 77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                                 56789012, 67890123, 78901234, 89012345, 90123456, 1234567};

// Uniform integer from 0 to limite - 1 from OpenSSL's generator (rejection sampling, no bias).
quint32 sortearAte(quint32 limite) {
  const quint64 espaco = quint64(1) << 32;
  // The largest multiple of limite within the 32-bit range. For 99999999 it is 42 * 99999999 =
  // 4199999958; draws from there up are repeated, since keeping them would favour the low
  // remainders. limite must not be 0.
  const quint64 teto = espaco - (espaco % limite);
  for (;;) {
    quint32 v = 0;
    // RAND_bytes returns 1 only on success; anything else throws, so no code is made from unfilled
    // bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
      throw EOvDFeException(
          QStringLiteral("Falha no gerador de números aleatórios ao sortear o código numérico."));
    if (quint64(v) < teto) return v % limite;
  }
}

}  // namespace

// With more than 43 digits the digit is still computed from the first 43, but the result is false.
// With fewer, digito is 0.
bool CalcularDVChave(int& digito, const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  digito = 0;
  if (d.size() < 43) return false;
  int soma = 0;
  for (int i = 0; i < 43; ++i) soma += d.at(i).digitValue() * (kPesosChave[i] - '0');
  const int resto = soma % 11;
  digito = resto < 2 ? 0 : 11 - resto;
  return d.size() == 43;
}

bool CodigoDFeAceito(int codigo, int numero) {
  if (codigo == numero) return false;
  for (int proibido : kCodigosProibidos)
    if (codigo == proibido) return false;
  return true;
}

int SortearCodigoDFe(int numero) {
  // At most 21 values are refused, the listed ones and the number itself, so a repeat is rare.
  for (;;) {
    const int codigo = int(sortearAte(99999999));  // 0 .. 99999998
    if (CodigoDFeAceito(codigo, numero)) return codigo;
  }
}

QString ComporChaveDFe(int codigoUF, TDateTime dataEmissao, const QString& documentoEmitente, int serie,
                       int numero, int tipoEmissao, int codigoNumerico, int modelo) {
  // The order matters: values below -1 become 0 only after the test for drawing, so they stay zero
  // and skip CodigoDFeAceito.
  if (codigoNumerico == -1) codigoNumerico = 0;
  if (codigoNumerico == 0)
    codigoNumerico = SortearCodigoDFe(numero);
  else if (codigoNumerico < -1)
    codigoNumerico = 0;

  // An 11-digit CPF gets three zeros in front, which is why ChaveAcessoConfere reads it from index
  // 9.
  const QString documento = CompletarEsquerda(ExtrairAlgarismos(documentoEmitente), 14, u'0');

  // The widths 2+2+2+14+2+3+9+1+8 add up to the 43 digits the check digit needs.
  QString chave = InteiroComZeros(codigoUF, 2) + InteiroComZeros(dataEmissao.Year() % 100, 2) +
                  InteiroComZeros(dataEmissao.Month(), 2) + documento + InteiroComZeros(modelo, 2) +
                  InteiroComZeros(serie, 3) + InteiroComZeros(numero, 9) + InteiroComZeros(tipoEmissao, 1) +
                  InteiroComZeros(codigoNumerico, 8);
  int digito = 0;
  CalcularDVChave(digito, chave);
  return chave + QString::number(digito);
}

bool ChaveAcessoConfere(const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  if (d.size() != 44) return false;
  int digito = 0;
  if (!CalcularDVChave(digito, d.left(43)) || digito != d.at(43).digitValue()) return false;
  if (!CodigoUFConfere(d.mid(0, 2).toInt())) return false;
  if (!AnoMesConfere(d.mid(2, 4))) return false;
  const int serie = d.mid(22, 3).toInt();
  if (serie >= 920 && serie <= 969) return CPFCorreto(d.mid(9, 11));
  return CNPJCorreto(d.mid(6, 14));
}

QString ModeloDaChave(const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  return ChaveAcessoConfere(d) ? d.mid(20, 2) : QString();
}

int UFDaChave(const QString& chave) { return trechoInteiro(ExtrairAlgarismos(chave), 1, 2); }

QString CNPJDaChave(const QString& chave) { return ExtrairAlgarismos(chave).mid(6, 14); }

// For model 59 the field takes nine digits from position 23 instead of three. A key that fails
// validation has an empty model and is read with the three-digit layout.
int SerieDaChave(const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  return ModeloDaChave(d) == QLatin1String("59") ? trechoInteiro(d, 23, 9) : trechoInteiro(d, 23, 3);
}

int CodigoNumericoDaChave(const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  return ModeloDaChave(d) == QLatin1String("59") ? trechoInteiro(d, 38, 6) : trechoInteiro(d, 36, 8);
}

int TipoEmissaoDaChave(const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  return ModeloDaChave(d) == QLatin1String("59") ? 0 : trechoInteiro(d, 35, 1);
}

int DigitoDaChave(const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  return d.isEmpty() ? -1 : d.back().digitValue();
}

QString ChaveEmGrupos(const QString& chave) {
  const QString d = ExtrairAlgarismos(chave);
  QString r;
  r.reserve(d.size() + d.size() / 4);
  for (int i = 0; i < d.size(); i += 4) {
    if (i > 0) r.append(QLatin1Char(' '));
    r.append(d.mid(i, 4));
  }
  return r;
}
