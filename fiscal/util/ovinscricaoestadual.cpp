// State registration check: per UF (and per accepted length) a pattern of the characters,
// the check digits' routine, modulus and row of the weights table; one procedure applies them.
#include "fiscal/util/ovinscricaoestadual.h"

#include <QStringList>
#include <array>

#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"

namespace {

// The weight of field position p (1-14, the IE right-aligned) is element 15 - p of the row.
constexpr int kPesos[14][14] = {
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},    // 1
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5},    // 2
    {2, 0, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},    // 3
    {0, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0},    // 4
    {0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0},    // 5
    {0, 2, 3, 4, 5, 6, 7, 0, 0, 8, 9, 0, 0, 0},    // 6
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5},    // 7
    {0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 8},    // 8
    {0, 0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7},    // 9
    {0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0},    // 10
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 0},  // 11
    {0, 0, 0, 0, 10, 8, 7, 6, 5, 4, 3, 1, 0, 0},   // 12
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 3, 0, 0},   // 13
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7},    // 14
};

// calcularDigito looks for the letters of rotina one by one. A adds the tens of each product, B
// multiplies the sum by ten and C adds a constant; the first of the three found wins. E then
// subtracts the remainder from modulo, and without E the remainder itself is the digit.
struct DigitoIE {
  const char* rotina;  // "E", "BD", "CE", "AE", "D"
  int modulo;
  int linha;  // row of kPesos (1-14); 0 = no such digit
};

// Pattern, left to right over the IE: "D" any digit, "X"/"Y" the check digits,
// "a,b,c" one of the listed characters, "a-b" a range, anything else that exact character.
struct RegraIE {
  const char* uf;
  int seTamanho;    // the rule applies only to an IE of this length (0: any)
  char sePrimeiro;  // the rule applies only to an IE starting with this character (0: any)
  int tamanho;
  const char* padrao;
  DigitoIE x;
  DigitoIE y;
  int fatorF = 0;  // result 11 becomes F
  int fatorG = 0;  // result 10 becomes G
};

constexpr DigitoIE kSem{"", 0, 0};
constexpr DigitoIE kPadrao{"E", 11, 1};

// regraDaUF takes the first row that fits, so a row limited by length or first character must
// stand above the general row of its UF. An AC registration of 9 characters takes the first row,
// and one of another length takes the second, which asks for 13. Each padrao needs exactly tamanho
// entries, because the pattern and the registration are walked with the same index.
const RegraIE kRegras[] = {
    {"AC", 9, 0, 9, "0 1 D D D D D D X", kPadrao, kSem},
    {"AC", 0, 0, 13, "0 1 D D D D D D D D D X Y", {"E", 11, 2}, kPadrao},
    {"AL", 0, 0, 9, "2 4 D D D D D D X", {"BD", 11, 1}, kSem},
    {"AP", 0, 0, 9, "0 3 D D D D D D X", {"CE", 11, 1}, kSem},
    {"AM", 0, 0, 9, "D D D D D D D D X", kPadrao, kSem},
    {"BA", 0, 0, 9, "D D D D D D D Y X", {"E", 11, 2}, {"E", 11, 3}},
    {"CE", 0, 0, 9, "0 D D D D D D D X", kPadrao, kSem},
    {"DF", 0, 0, 13, "0 7 D D D D D D D D D X Y", {"E", 11, 2}, kPadrao},
    {"ES", 0, 0, 9, "D D D D D D D D X", kPadrao, kSem},
    {"GO", 0, 0, 9, "1 0,1,5 D D D D D D X", kPadrao, kSem},
    {"MA", 0, 0, 9, "1 2 D D D D D D X", kPadrao, kSem},
    {"MT", 0, 0, 11, "D D D D D D D D D D X", kPadrao, kSem},
    {"MS", 0, 0, 9, "2 8 D D D D D D X", kPadrao, kSem},
    {"MG", 0, 0, 13, "D D D D D D D D D D D X Y", {"AE", 10, 10}, {"E", 11, 11}},
    {"PA", 0, 0, 9, "1 5 D D D D D D X", kPadrao, kSem},
    {"PB", 0, 0, 9, "1 6 D D D D D D X", kPadrao, kSem},
    {"PR", 0, 0, 10, "D D D D D D D D X Y", {"E", 11, 9}, {"E", 11, 8}},
    {"PE", 14, 0, 14, "1 8 1-9 D D D D D D D D D D X", {"E", 11, 7}, kSem, 1},
    {"PE", 0, 0, 9, "D D D D D D D X Y", {"E", 11, 14}, {"E", 11, 7}},
    {"PI", 0, 0, 9, "1 9 D D D D D D X", kPadrao, kSem},
    {"RJ", 0, 0, 8, "1,7,8,9 D D D D D D X", {"E", 11, 8}, kSem},
    {"RN", 9, 0, 9, "2 0 D D D D D D X", {"BD", 11, 1}, kSem},
    {"RN", 0, 0, 10, "2 0 D D D D D D D X", {"BD", 11, 11}, kSem},
    {"RS", 0, 0, 10, "0-4 D D D D D D D D X", kPadrao, kSem},
    {"RO", 9, 0, 9, "1-9 D D D D D D D X", {"E", 11, 4}, kSem, 1},
    {"RO", 0, 0, 14, "D D D D D D D D D D D D D X", kPadrao, kSem, 1},
    {"RR", 0, 0, 9, "2 4 D D D D D D X", {"D", 9, 5}, kSem},
    {"SC", 0, 0, 9, "D D D D D D D D X", kPadrao, kSem},
    {"SP", 0, 'P', 13, "P D D D D D D D D X D D D", {"D", 11, 12}, kSem},
    {"SP", 0, 0, 12, "D D D D D D D D X D D Y", {"D", 11, 12}, {"D", 11, 13}},
    {"SE", 0, 0, 9, "D D D D D D D D X", kPadrao, kSem},
    {"TO", 11, 0, 11, "2 9 0,9 1,2,3,9 D D D D D D X", {"E", 11, 6}, kSem},
    {"TO", 0, 0, 9, "D D D D D D D D X", kPadrao, kSem},
};

const RegraIE* regraDaUF(const QString& uf, const QString& ie) {
  for (const auto& r : kRegras) {
    if (uf != QLatin1String(r.uf)) continue;
    if (r.seTamanho && ie.size() != r.seTamanho) continue;
    if (r.sePrimeiro && !ie.startsWith(QLatin1Char(r.sePrimeiro))) continue;
    return &r;
  }
  return nullptr;
}

// Does the character satisfy the pattern entry?
bool confere(QChar c, const QString& entrada) {
  // Check digits need only be digits here; their values are compared once the whole pattern has
  // passed.
  if (entrada == QLatin1String("D") || entrada == QLatin1String("X") || entrada == QLatin1String("Y"))
    return EhAlgarismo(c);
  if (entrada.contains(QLatin1Char(','))) return entrada.split(QLatin1Char(',')).contains(QString(c));
  if (entrada.size() == 3 && entrada.at(1) == u'-') return c >= entrada.at(0) && c <= entrada.at(2);
  return QString(c) == entrada;
}

// One check digit over the right-aligned IE.
int calcularDigito(const QString& ie, const DigitoIE& d, int fatorF, int fatorG) {
  const QString rotina = QString::fromLatin1(d.rotina);
  // linha must be 1 to 14; the caller skips 0, which would point before the table.
  const int* linha = kPesos[d.linha - 1];
  const qsizetype t = ie.size();
  int soma = 0;
  int dezenas = 0;
  for (qsizetype i = 0; i < t; ++i) {
    const QChar c = ie.at(i);
    // The leading P of an SP registration is skipped instead of being turned into a number.
    if (!EhAlgarismo(c)) continue;
    // Element 0 of the row belongs to the last character. The rows used give weight 0 to the
    // position of the digit being computed, so the typed digit does not enter its own sum.
    const int produto = (c.unicode() - '0') * linha[t - i - 1];
    soma += produto;
    dezenas += produto / 10;
  }
  // Under modulus 10, adding the tens amounts to summing the digits of each product: 18 counts as
  // 18 + 1 = 19, which leaves 9, as 1 + 8 does. Under modulus 11, multiplying by ten equals
  // subtracting the remainder from 11: a sum of 25 gives 250 % 11 = 8, and 11 - 3 is 8 too.
  if (rotina.contains(u'A'))
    soma += dezenas;
  else if (rotina.contains(u'B'))
    soma *= 10;
  else if (rotina.contains(u'C'))
    soma += 5 + 4 * fatorF;
  int digito = soma % d.modulo;
  // Under modulus 11, a sum of 22 leaves 0 and E gives 11, which fatorF replaces; a sum of 23
  // leaves 1 and E gives 10, which fatorG replaces. Neither would fit in one character.
  if (rotina.contains(u'E')) digito = d.modulo - digito;
  if (digito == 10) digito = fatorG;
  if (digito == 11) digito = fatorF;
  return digito;
}

}  // namespace

// Tests run in order and the first failure ends them: UF, characters, length, pattern, then the
// check digits. The length has to come before the pattern and the digits, since both index the
// registration by position. DoctoValidado is filled on every path, while DigitoCalculado stays
// empty until a check digit is computed.
TOvResultadoIE ValidarInscricaoEstadual(const QString& ieNormalizada, const QString& ufInformada,
                                        bool ajustarTamanho, bool exibeDigitoCorreto) {
  TOvResultadoIE r;
  QString ie = ieNormalizada.trimmed().toUpper();
  r.DoctoValidado = ie;
  // ISENTO is accepted before the UF is looked at, so it is valid even with an empty UF.
  if (ie == QLatin1String("ISENTO")) return r;

  const QString uf = ufInformada.trimmed().toUpper();
  if (uf.isEmpty()) {
    r.Mensagem = TextoNativo(QStringLiteral("Informe a UF no campo Complemento"));
    return r;
  }
  const QString erroUF = ErroDocumento(docUF, uf, QString());
  if (!erroUF.isEmpty()) {
    r.Mensagem = erroUF;
    return r;
  }
  // A leading P passes here for any UF; the pattern refuses it later where the rule has no P.
  if (ie.isEmpty() || !(EhAlgarismo(ie.at(0)) || ie.at(0) == u'P') ||
      (ie.size() > 1 && !TemSoAlgarismos(ie.mid(1)))) {
    r.Mensagem = TextoNativo(QStringLiteral("Caracteres inválidos na Inscrição Estadual"));
    return r;
  }

  // Forms of a UF that pad the IE before choosing its rule.
  if (uf == QLatin1String("BA") && ie.size() < 9) ie = CompletarEsquerda(ie, 9, u'0');
  // Like the padding for BA, this one happens whatever ajustarTamanho says.
  if (uf == QLatin1String("MT") && ie.size() == 9) ie = CompletarEsquerda(ie, 11, u'0');

  const RegraIE* regra = regraDaUF(uf, ie);
  const int tamanho = regra ? regra->tamanho : 0;
  // The rule was chosen by the length before this padding: an AC registration of 8 digits falls to
  // the general row and grows to 13 characters, not to 9.
  if (ajustarTamanho && tamanho > 0 && ie.size() < tamanho) ie = CompletarEsquerda(ie, tamanho, u'0');
  r.DoctoValidado = ie;

  QString mensagem;
  // A UF without a row has tamanho 0 and ends here, which keeps the null regra from being
  // dereferenced below.
  if (tamanho <= 0 || ie.size() != tamanho) {
    mensagem =
        QStringLiteral("Tamanho inválido: Esperado %1 caracteres, mas foram digitados somente %2 caracteres.")
            .arg(tamanho)
            .arg(ie.size());
  } else {
    const QStringList padrao = QString::fromLatin1(regra->padrao).split(QLatin1Char(' '));
    for (qsizetype i = 0; i < padrao.size() && mensagem.isEmpty(); ++i) {
      if (!confere(ie.at(i), padrao.at(i))) {
        const QString esperado = padrao.at(i) == QLatin1String("D") ? QStringLiteral("0-9") : padrao.at(i);
        mensagem = QStringLiteral("Dígito %1 deveria ser %2 ").arg(i + 1).arg(esperado);
      }
    }
    // These are copies, because the exceptions below change routine, modulus and factors for this
    // registration alone.
    DigitoIE x = regra->x;
    DigitoIE y = regra->y;
    int fatorF = regra->fatorF;
    int fatorG = regra->fatorG;
    if (uf == QLatin1String("AP")) {
      // Both texts have 9 characters by now, so text order is number order. Up to 030170009
      // routine C adds 5; from there to 030190229 factor 1 makes it add 9 and turns a result of 11
      // into 1; above that, plain E adds nothing.
      if (ie >= QLatin1String("030170010") && ie <= QLatin1String("030190229"))
        fatorF = 1;
      else if (ie >= QLatin1String("030190230"))
        x.rotina = "E";
    } else if (uf == QLatin1String("GO")) {
      // Inside this range a result of 10 becomes 1; elsewhere in GO it becomes 0.
      if (ie >= QLatin1String("101031050") && ie <= QLatin1String("101199979")) fatorG = 1;
    } else if (uf == QLatin1String("BA")) {
      // The second character chooses the modulus of both digits: 6, 7 and 9 take 11, the others
      // 10.
      const int modulo = QStringLiteral("0123458").contains(ie.at(1)) ? 10 : 11;
      x.modulo = modulo;
      y.modulo = modulo;
    }
    const qsizetype posX = padrao.indexOf(QStringLiteral("X"));
    const qsizetype posY = padrao.indexOf(QStringLiteral("Y"));
    const DigitoIE* digitos[] = {&x, &y};
    const qsizetype posicoes[] = {posX, posY};
    // X goes first because the weights of Y include it, so Y is computed only over an X already
    // found right. This holds for BA as well, where X is the last character and Y stands before
    // it.
    for (int k = 0; k < 2 && mensagem.isEmpty(); ++k) {
      // A rule without Y has position -1, so this skip also prevents a read outside the text.
      if (digitos[k]->linha == 0) continue;
      const int digito = calcularDigito(ie, *digitos[k], fatorF, fatorG);
      r.DigitoCalculado = QString::number(digito);
      if (ie.at(posicoes[k]).unicode() - '0' != digito) {
        mensagem = QStringLiteral("Dígito verificador inválido.");
        if (exibeDigitoCorreto) mensagem += QStringLiteral(".. Calculado: ") + r.DigitoCalculado;
      }
    }
  }
  if (!mensagem.isEmpty())
    r.Mensagem =
        TextoNativo(QStringLiteral("Insc.Estadual inválida para ") + uf + QLatin1Char(' ') + mensagem);
  return r;
}
