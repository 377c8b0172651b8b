// Amount in words: groups of three digits, group names, currency and cents.
#include "fiscal/util/ovextenso.h"

#include <cmath>

#include "base/excecoes.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Indexed by the digit itself; the empty first entry keeps the positions aligned.
const char* const kUnidades[] = {"", "Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char* const kDezADezenove[] = {"Dez",    "Onze",      "Doze",      "Treze",   "Quatorze",
                                     "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
// Entries 0 and 1 stay empty because a tens digit of 1 is worded from kDezADezenove.
const char* const kDezenas[] = {"",          "",         "Vinte",   "Trinta",  "Quarenta",
                                "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
const char* const kCentenas[] = {"",           "Cento",      "Duzentos",   "Trezentos",  "Quatrocentos",
                                 "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
struct NomeGrupo {
  const char* singular;
  const char* plural;
};
// In the order of the groups from the left; the last group, the units, has no name and no entry.
const NomeGrupo kGrupos[] = {{"Bilhão", "Bilhões"}, {"Milhão", "Milhões"}, {"Mil", "Mil"}};

// The largest amount whose whole part fits the four groups of three digits.
constexpr double kLimite = 999999999999.99;

// Rounds to cents with ties to even, as money amounts are rounded here.
double arredondarCentavos(double valor) { return std::nearbyint(valor * 100.0) / 100.0; }

}  // namespace

// "115" gives "Cento e Quinze" and "100" gives "Cem", which is used only for the exact hundred.
// "000" gives an empty text.
QString TOvExtenso::GrupoPorExtenso(const QString& tresDigitos) {
  const QString g = CompletarEsquerda(tresDigitos, 3, u'0');
  const int h = g.at(0).unicode() - '0';
  const int t = g.at(1).unicode() - '0';
  int u = g.at(2).unicode() - '0';
  QString r;
  if (h > 0) r = (h == 1 && t == 0 && u == 0) ? QStringLiteral("Cem") : QString::fromUtf8(kCentenas[h]);
  if (t > 0) {
    if (!r.isEmpty()) r += QStringLiteral(" e ");
    if (t == 1) {
      r += QString::fromUtf8(kDezADezenove[u]);
      // The word already includes the units digit, so it is cleared to keep it from being added
      // again.
      u = 0;
    } else {
      r += QString::fromUtf8(kDezenas[t]);
    }
  }
  if (u > 0) {
    if (!r.isEmpty()) r += QStringLiteral(" e ");
    r += QString::fromUtf8(kUnidades[u]);
  }
  return r;
}

// Texto keeps the old wording until the next setValor; clearing the flag makes that call rebuild
// even for an equal value.
void TOvExtenso::setZeroAEsquerda(bool zero) {
  zeroAEsquerda_ = zero;
  construido_ = false;
}

void TOvExtenso::setFormato(TOvExtensoFormato formato) {
  formato_ = formato;
  construido_ = false;
}

void TOvExtenso::setValor(double valor) {
  if (construido_ && valor == valor_) return;
  // Raised before any member changes, which leaves the earlier value and text intact.
  if (valor > kLimite) throw EOvException(TextoNativo(QStringLiteral("Valor acima do permitido")));
  // Negative amounts are written by their absolute value.
  valor_ = arredondarCentavos(valor);
  const double absoluto = std::fabs(valor_);
  texto_.clear();
  const qint64 inteiro = qint64(std::floor(absoluto));
  // The binary fraction may fall just short: 0.29 times 100 is slightly under 29, and truncating
  // would lose a cent.
  const int centavos = int(std::llround((absoluto - double(inteiro)) * 100.0));

  QString r;
  if (inteiro > 0) {
    const QString digitos = CompletarEsquerda(QString::number(inteiro), 12, u'0');
    for (int g = 0; g < 4; ++g) {
      const QString grupo = digitos.mid(g * 3, 3);
      const int n = grupo.toInt();
      if (n == 0) continue;
      // 1234567 gives "Um Milhão, Duzentos e Trinta e Quatro Mil e Quinhentos e Sessenta e Sete":
      // a comma between named groups, "e" before the units.
      if (!r.isEmpty()) r += g == 3 ? QStringLiteral(" e ") : QStringLiteral(", ");
      r += GrupoPorExtenso(grupo);
      if (g < 3) r += QLatin1Char(' ') + QString::fromUtf8(n == 1 ? kGrupos[g].singular : kGrupos[g].plural);
    }
    // Round millions or billions take "de", as in "Um Milhão de Reais"; 1001000 does not, because
    // its thousands are not zero.
    if (digitos.mid(6, 6) == QLatin1String("000000") && digitos.left(6) != QLatin1String("000000"))
      r += QStringLiteral(" de");
  } else if (zeroAEsquerda_) {
    // When the setting is off, 0.50 gives just "Cinquenta Centavos".
    r = QStringLiteral("Zero");
  }
  if (!r.isEmpty()) {
    const QString& moeda = inteiro == 1 ? StrMoeda : StrMoedas;
    r = formato_ == extPadrao ? r + QLatin1Char(' ') + moeda : moeda + QLatin1Char(' ') + r;
  }
  // This format writes the cents as two digits even when they are zero, as in "Reais Dez com
  // 00/100".
  if (formato_ == extDolar) {
    if (!r.isEmpty()) r += QStringLiteral(" com ");
    r += CompletarEsquerda(QString::number(centavos), 2, u'0') + QStringLiteral("/100");
  } else if (centavos > 0) {
    if (!r.isEmpty()) r += QStringLiteral(" e ");
    r += GrupoPorExtenso(QString::number(centavos)) + QLatin1Char(' ') +
         (centavos == 1 ? StrCentavo : StrCentavos);
  }
  // 1000 becomes "Hum Mil Reais": mid(2) drops "Um" and keeps the space after it.
  if (formato_ == extPadrao && absoluto >= 1000 && absoluto < 2000 && r.startsWith(QLatin1String("Um ")))
    r = QStringLiteral("Hum") + r.mid(2);
  texto_ = r;
  construido_ = true;
}

// The format goes first because setFormato forces the rebuild that setValor does. It also stays in
// force for later calls.
QString TOvExtenso::ValorToTexto(double valor, TOvExtensoFormato formato) {
  setFormato(formato);
  setValor(valor);
  return texto_;
}
