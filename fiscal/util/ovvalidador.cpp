// Document validator: the rule of each document kind and the one-call wrappers.
#include "fiscal/util/ovvalidador.h"

#include "base/excecoes.h"
#include "fiscal/util/ovgs1.h"
#include "fiscal/util/ovinscricaoestadual.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Indexed directly by the document type, so the order must follow the enum. The assertion below
// catches a wrong count, not two labels swapped.
const char* const kRotulos[] = {"CPF",
                                "CNPJ",
                                "UF",
                                "Inscrição Estadual",
                                "Número de Cheque",
                                "PIS",
                                "CEP",
                                "Número de Cartão",
                                "SUFRAMA",
                                "GTIN",
                                "Renavam",
                                "E-Mail",
                                "Carteira Nacional de Habilitação",
                                "Prefixo do Código GTIN",
                                "CAEPF",
                                "Placa"};
static_assert(std::size(kRotulos) == docPlacaMercosul + 1);

// Compared exactly, so entries must be upper case, as NormalizarDocumento leaves the typed value.
const char* const kUFsValidas[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                                   "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                   "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};

// Both bounds are inclusive and have 8 digits, leading zeros included, which lets plain text
// comparison order them as numbers. A UF may own several rows.
struct FaixaCEP {
  const char* uf;
  const char* de;
  const char* ate;
};
// The ranges leave gaps, such as 78900000 to 78999999; a CEP that falls in one is refused even
// when no UF is given.
const FaixaCEP kFaixasCEP[] = {
    {"SP", "01000000", "19999999"}, {"RJ", "20000000", "28999999"}, {"ES", "29000000", "29999999"},
    {"MG", "30000000", "39999999"}, {"BA", "40000000", "48999999"}, {"SE", "49000000", "49999999"},
    {"PE", "50000000", "56999999"}, {"AL", "57000000", "57999999"}, {"PB", "58000000", "58999999"},
    {"RN", "59000000", "59999999"}, {"CE", "60000000", "63999999"}, {"PI", "64000000", "64999999"},
    {"MA", "65000000", "65999999"}, {"PA", "66000000", "68899999"}, {"AP", "68900000", "68999999"},
    {"AM", "69000000", "69299999"}, {"AM", "69400000", "69899999"}, {"RR", "69300000", "69399999"},
    {"AC", "69900000", "69999999"}, {"DF", "70000000", "72799999"}, {"DF", "73000000", "73699999"},
    {"GO", "72800000", "72999999"}, {"GO", "73700000", "76799999"}, {"RO", "76800000", "76999999"},
    {"TO", "77000000", "77999999"}, {"MT", "78000000", "78899999"}, {"MS", "79000000", "79999999"},
    {"PR", "80000000", "87999999"}, {"SC", "88000000", "89999999"}, {"RS", "90000000", "99999999"}};

// Meaningful only for "0" to "9"; callers check with TemSoAlgarismos first.
int algarismo(QChar c) { return c.unicode() - '0'; }

bool todosIguais(const QString& s) {
  for (QChar c : s)
    if (c != s.at(0)) return false;
  // An empty text skips the loop, so at(0) is never reached, and the result is false.
  return !s.isEmpty();
}

// Characters an e-mail address never holds.
const QString& caracteresProibidosEmail() {
  static const QString proibidos =
      QStringLiteral(" àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:\\|#$%&§!()][{}<>˜ˆ´ªº+¹²³");
  return proibidos;
}

}  // namespace

TOvValidador::TOvValidador() = default;

void TOvValidador::setDocumento(const QString& documento) {
  // Setting the same document again keeps the message and digits of the last validation.
  if (documento == documento_) return;
  documento_ = documento;
  // Stands in as the error until Validar clears it, so a result read too early does not look like
  // success.
  msgErro_ = TextoNativo(QStringLiteral("Função Validar não foi chamada"));
  digitoCalculado_.clear();
  // Uses the type in force now, so the type should be set before the document; Validar normalizes
  // again in any case.
  doctoValidado_ = NormalizarDocumento(documento_);
}

QString TOvValidador::NormalizarDocumento(const QString& documento) const {
  // An e-mail keeps its letter case and is not filtered through ignorarChar_, because its
  // punctuation is part of the address.
  if (tipoDocto_ == docEmail) return documento.trimmed();
  QString s;
  s.reserve(documento.size());
  for (QChar c : documento) {
    if (ignorarChar_.contains(c)) continue;
    // Only ASCII letters are raised, 32 being the distance between the cases; an accented letter
    // passes unchanged.
    s += (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
  }
  return s.trimmed();
}

// Pads with zeros on the left but never cuts, so a document that is too long still reaches the
// length test of its rule and fails there.
void TOvValidador::ajustar(int tamanho) {
  if (ajustarTamanho_ && doctoValidado_.size() < tamanho)
    doctoValidado_ = CompletarEsquerda(doctoValidado_, tamanho, u'0');
}

// Reads digitoCalculado_, so a rule must store the computed digits before it builds its message.
// Gives nothing when showing the digit is turned off.
QString TOvValidador::complementoDigito(const char* texto) const {
  return exibeDigitoCorreto_ ? QString::fromUtf8(texto) + digitoCalculado_ : QString();
}

// Runs the rule of the current type. The rules return nothing: they report through msgErro_, and
// leaving it empty means the document is accepted, which is why it is cleared first. A failure
// ends in a false result or, with raiseExcept_, in an exception.
bool TOvValidador::Validar() {
  msgErro_.clear();
  doctoValidado_ = NormalizarDocumento(documento_);
  digitoCalculado_.clear();
  if (doctoValidado_.isEmpty()) {
    // An allowed empty document is accepted before the type is even looked at.
    if (permiteVazio_) return true;
    // Guards the label table below against an index outside it. This exception does not depend on
    // raiseExcept_, and neither does the one in the switch.
    if (tipoDocto_ < docCPF || tipoDocto_ > docPlacaMercosul)
      throw EOvException(TextoNativo(QStringLiteral("Tipo de documento informado inválido!")));
    msgErro_ = QString::fromUtf8(kRotulos[tipoDocto_]) + QStringLiteral(" não pode ser vazio.");
  } else {
    switch (tipoDocto_) {
      case docCPF:
        validarCPF();
        break;
      case docCNPJ:
        validarCNPJ("CNPJ");
        break;
      case docCAEPF:
        validarCNPJ("CAEPF");
        break;
      case docUF:
        validarUF();
        break;
      case docInscEst:
        validarInscEst();
        break;
      case docNumCheque:
        validarCheque();
        break;
      case docPIS:
        validarPIS();
        break;
      case docCEP:
        validarCEP();
        break;
      case docCartaoCredito:
        validarCartao();
        break;
      case docSuframa:
        validarSuframa();
        break;
      case docGTIN:
        validarGTIN();
        break;
      case docPrefixoGTIN:
        validarPrefixoGTIN();
        break;
      case docRenavam:
        validarRenavam();
        break;
      case docEmail:
        validarEmail();
        break;
      case docCNH:
        validarCNH();
        break;
      case docPlacaMercosul:
        validarPlaca();
        break;
      default:
        throw EOvException(TextoNativo(QStringLiteral("Tipo de documento informado inválido!")));
    }
  }
  if (msgErro_.isEmpty()) return true;
  msgErro_ = TextoNativo(msgErro_);
  // The handler runs before the throw, so it receives the message even when an exception follows.
  if (onMsgErro_) onMsgErro_(msgErro_);
  if (raiseExcept_) throw EOvException(msgErro_);
  return false;
}

void TOvValidador::validarCPF() {
  ajustar(11);
  const QString& d = doctoValidado_;
  if (d.size() != 11 || !TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("CPF deve ter 11 dígitos. (Apenas números)");
    return;
  }
  // Needed because a number made of one repeated digit satisfies the CPF check digits.
  if (todosIguais(d)) {
    msgErro_ = QStringLiteral("CPF inválido !");
    return;
  }
  // modulo_ is shared by several rules and keeps its settings, so every one that matters is set
  // here. The multipliers reach 11 because the second pass weighs ten digits, from 2 to 11.
  modulo_.MultiplicadorInicial = 2;
  modulo_.MultiplicadorFinal = 11;
  modulo_.MultiplicadorAtual = 0;
  modulo_.FormulaDigito = frModulo11;
  modulo_.Documento = d.left(9);
  modulo_.Calcular();
  const QString d1 = QString::number(modulo_.DigitoFinal());
  // The second pass uses the computed first digit, not the typed one, so digitoCalculado_ holds
  // the right pair even when the typed first digit is wrong.
  modulo_.Documento = d.left(9) + d1;
  modulo_.Calcular();
  digitoCalculado_ = d1 + QString::number(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.right(2))
    msgErro_ = QStringLiteral("CPF inválido.") + complementoDigito(".. Dígito calculado: ");
}

void TOvValidador::validarCNPJ(const char* tipo) {
  ajustar(14);
  const QString nome = QString::fromLatin1(tipo);
  const QString& d = doctoValidado_;
  if (d.size() != 14 || !TemSoAlgarismos(d)) {
    msgErro_ = nome + QStringLiteral(" deve ter 14 dígitos. (Apenas números)");
    return;
  }
  // Zeros add nothing to a weighted sum, so this number would pass the check digits and has to be
  // refused by name.
  if (d == QLatin1String("00000000000000")) {
    msgErro_ = nome + QStringLiteral(" inválido.");
    return;
  }
  // Called before the digits are computed because another rule may have left its own settings in
  // modulo_.
  modulo_.CalculoPadrao();
  modulo_.Documento = d.left(12);
  modulo_.Calcular();
  const QString d1 = QString::number(modulo_.DigitoFinal());
  modulo_.Documento = d.left(12) + d1;
  modulo_.Calcular();
  digitoCalculado_ = d1 + QString::number(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.right(2))
    msgErro_ = nome + QStringLiteral(" inválido.") + complementoDigito(".. Digito calculado: ");
}

void TOvValidador::validarUF() {
  // Returning early leaves msgErro_ empty, which is the sign of success.
  for (const char* uf : kUFsValidas)
    if (doctoValidado_ == QLatin1String(uf)) return;
  msgErro_ = QStringLiteral("UF inválido: ") + doctoValidado_;
}

// The rule lives in ValidarInscricaoEstadual, with complemento_ handed over beside the document.
// Its three results replace the fields here, and an empty Mensagem means accepted.
void TOvValidador::validarInscEst() {
  const TOvResultadoIE r =
      ValidarInscricaoEstadual(doctoValidado_, complemento_, ajustarTamanho_, exibeDigitoCorreto_);
  doctoValidado_ = r.DoctoValidado;
  digitoCalculado_ = r.DigitoCalculado;
  msgErro_ = r.Mensagem;
}

// There is no fixed length and no padding: the last digit is checked against all those before it.
void TOvValidador::validarCheque() {
  const QString& d = doctoValidado_;
  if (!TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("Digite apenas os números do Cheque");
    return;
  }
  modulo_.CalculoPadrao();
  modulo_.Documento = d.left(d.size() - 1);
  modulo_.Calcular();
  digitoCalculado_ = QString::number(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.right(1))
    msgErro_ = QStringLiteral("Número de Cheque inválido.") + complementoDigito(".. Dígito correto: ");
}

void TOvValidador::validarPIS() {
  ajustar(11);
  const QString& d = doctoValidado_;
  if (d.size() != 11 || !TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("PIS deve ter 11 dígitos. (Apenas números)");
    return;
  }
  modulo_.CalculoPadrao();
  // Set after CalculoPadrao so that the standard settings cannot replace the formula.
  modulo_.FormulaDigito = frModulo10PIS;
  modulo_.Documento = d.left(10);
  modulo_.Calcular();
  digitoCalculado_ = QString::number(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.right(1))
    msgErro_ = QStringLiteral("PIS inválido.") + complementoDigito(".. Dígito calculado: ");
}

void TOvValidador::validarCEP() {
  doctoValidado_ = doctoValidado_.trimmed();
  ajustar(8);
  const QString& d = doctoValidado_;
  if (d.size() != 8 || !TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("CEP deve ter 8 dígitos. (Apenas números)");
    return;
  }
  // The UF is optional; with none, a CEP inside any range is accepted.
  const QString uf = complemento_.trimmed().toUpper();
  if (!uf.isEmpty()) {
    // ErroDocumento works on a validator of its own that does not raise, so the message comes back
    // as text and this object's state stays as it was.
    const QString erroUF = ErroDocumento(docUF, uf);
    if (!erroUF.isEmpty()) {
      msgErro_ = erroUF;
      return;
    }
  }
  for (const auto& f : kFaixasCEP) {
    // With a UF, only its own rows count: 69350000 is accepted for RR or with no UF, but refused
    // for AM, whose two ranges lie on either side of it.
    if (!uf.isEmpty() && uf != QLatin1String(f.uf)) continue;
    if (d >= QLatin1String(f.de) && d <= QLatin1String(f.ate)) return;
  }
  msgErro_ = uf.isEmpty() ? QStringLiteral("CEP inválido !")
                          : QStringLiteral("CEP inválido para ") + uf + QStringLiteral(" !");
}

void TOvValidador::validarCartao() {
  const QString& d = doctoValidado_;
  if (!TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("Cartão deve ter apenas Números");
    return;
  }
  // Luhn: from the digit left of the check digit leftwards, weights 2, 1, 2, ... (so a card
  // of odd length, as the 15-digit ones, is weighed as its issuer does).
  int soma = 0;
  // The weight alternates through 3 - peso, giving 1 after 2 and 2 after 1.
  int peso = 2;
  for (qsizetype i = d.size() - 2; i >= 0; --i) {
    const int produto = algarismo(d.at(i)) * peso;
    // A product of two digits adds both of them: 7 * 2 = 14 counts as 5.
    soma += produto / 10 + produto % 10;
    peso = 3 - peso;
  }
  // The outer remainder turns 10 into 0 when the sum is already a multiple of 10. A sum of 23
  // gives 7.
  digitoCalculado_ = QString::number((10 - soma % 10) % 10);
  if (digitoCalculado_ != d.right(1))
    msgErro_ = QStringLiteral("Numero do Cartão Inválido.") + complementoDigito(".. Dígito calculado: ");
}

void TOvValidador::validarSuframa() {
  const QString& d = doctoValidado_;
  if (d.size() < 9 || !TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)");
    return;
  }
  modulo_.CalculoPadrao();
  // The first eight digits are weighed and the ninth is compared with the result.
  modulo_.Documento = d.left(8);
  modulo_.Calcular();
  digitoCalculado_ = QString::number(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.mid(8, 1))
    msgErro_ = QStringLiteral("Número SUFRAMA inválido.") + complementoDigito(" Dígito calculado: ");
}

void TOvValidador::validarGTIN() {
  const QString& d = doctoValidado_;
  if (!TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("Código GTIN inválido, o código GTIN deve conter somente números.");
    return;
  }
  // Nothing is padded here, so the length must match one of the four forms exactly.
  if (d.size() != 8 && d.size() != 12 && d.size() != 13 && d.size() != 14) {
    msgErro_ = QStringLiteral("Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.");
    return;
  }
  digitoCalculado_ = DigitoGTIN(d.left(d.size() - 1));
  if (digitoCalculado_ != d.right(1))
    msgErro_ = QStringLiteral("Código GTIN inválido.") + complementoDigito(" Dígito calculado: ");
}

// Builds on validarGTIN: the check digit must hold before the prefix is judged, and a message from
// that step is kept.
void TOvValidador::validarPrefixoGTIN() {
  validarGTIN();
  if (!msgErro_.isEmpty()) return;
  // Padding to 14 puts the prefix at a fixed place. A 13-digit code gains one zero, so "789..." is
  // read from index 1.
  const QString gtin = CompletarEsquerda(documento_.trimmed(), 14, u'0');
  // An 8-digit code gains six zeros, so its prefix starts at index 6.
  const bool gtin8 = gtin.left(6) == QLatin1String("000000");
  const int prefixo = (gtin8 ? gtin.mid(6, 3) : gtin.mid(1, 3)).toInt();
  // Zero is refused here with its own message, before GS1PrefixoValido is asked.
  if (prefixo == 0)
    msgErro_ = QStringLiteral("Prefixo do código GTIN inválido!");
  else if (!GS1PrefixoValido(prefixo))
    msgErro_ =
        QStringLiteral("Prefixo \"%1\" do GTIN \"%2\" informado inválido").arg(prefixo).arg(documento_);
}

void TOvValidador::validarRenavam() {
  // Shorter numbers are filled with zeros on the left when size adjusting is on, so that the ten
  // weights line up with the digits.
  ajustar(11);
  const QString& d = doctoValidado_;
  if (d.size() != 11 || !TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("RENAVAM deve ter 11 dígitos. (Apenas números)");
    return;
  }
  static constexpr int pesos[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  int soma = 0;
  for (int i = 0; i < 10; ++i) soma += algarismo(d.at(i)) * pesos[i];
  // Multiplying by 10 modulo 11 is the same as taking the negative, which saves the usual 11 minus
  // remainder. A sum of 25 leaves 3, and 250 % 11 = 8 = 11 - 3. A result of 10 does not fit one
  // digit and becomes 0.
  int digito = (soma * 10) % 11;
  if (digito == 10) digito = 0;
  digitoCalculado_ = QString::number(digito);
  if (digitoCalculado_ != d.right(1))
    msgErro_ = QStringLiteral("RENAVAM inválido.") + complementoDigito(".. Dígito calculado: ");
}

void TOvValidador::validarEmail() {
  // Judges the text as given, not the trimmed copy.
  const QString& e = documento_;
  if (e.size() < 8) {
    msgErro_ = QStringLiteral("e-mail não pode conter menos do que 8 caracteres!");
    return;
  }
  const qsizetype arroba = e.indexOf(u'@');
  bool valido = e.count(u'@') == 1 && e.contains(u'.') && !e.contains(QLatin1String("..")) &&
                e.front() != u'.' && e.front() != u'@' && e.back() != u'.' && e.back() != u'@';
  // Depends on the tests above: one "@", neither first nor last, so both neighbours exist. A dot
  // is also required somewhere after the "@".
  if (valido)
    valido = e.at(arroba - 1) != u'.' && e.at(arroba + 1) != u'.' && e.indexOf(u'.', arroba) > arroba;
  // The loop stops at the first forbidden character and does not run at all once the address has
  // failed.
  for (qsizetype i = 0; valido && i < e.size(); ++i)
    if (caracteresProibidosEmail().contains(e.at(i))) valido = false;
  if (!valido) msgErro_ = QStringLiteral("e-mail inválido!");
}

void TOvValidador::validarCNH() {
  // No zero padding here, unlike CPF or PIS: a short number fails the length test.
  const QString& d = doctoValidado_;
  if (d.size() != 11 || !TemSoAlgarismos(d)) {
    msgErro_ = QStringLiteral("C.N.H. deve ter 11 dígitos. (Apenas números)");
    return;
  }
  if (todosIguais(d)) {
    msgErro_ = QStringLiteral("C.N.H. não deve conter números repetidos !");
    return;
  }
  int s1 = 0;
  int s2 = 0;
  for (int i = 0; i < 9; ++i) {
    // The same nine digits are weighed twice, 9 down to 1 and 1 up to 9. For 123456789 the sums
    // are 165 and 285, whose remainders 0 and 10 give the digits "00".
    s1 += algarismo(d.at(i)) * (9 - i);
    s2 += algarismo(d.at(i)) * (i + 1);
  }
  const int r1 = s1 % 11;
  const int dv1 = r1 == 10 ? 0 : r1;
  // A first remainder of 10 is written as 0 and also takes 2 from the second. If that one was 1,
  // it becomes -1, is wrapped to 10 and ends as 0.
  const int correcao = r1 == 10 ? -2 : 0;
  int r2 = s2 % 11 + correcao;
  if (r2 < 0) r2 += 11;
  const int dv2 = r2 < 10 ? r2 : 0;
  digitoCalculado_ = QString::number(dv1) + QString::number(dv2);
  if (digitoCalculado_ != d.right(2)) msgErro_ = QStringLiteral("C.N.H. Inválida !!");
}

void TOvValidador::validarPlaca() {
  // Checks only the length and the character set; the order of letters and digits is free.
  if (doctoValidado_.size() != 7 || !SoLetrasEAlgarismos(doctoValidado_))
    msgErro_ = QStringLiteral("Placa deve ter 7 dígitos. (Somente letras e números)");
}

QString TOvValidador::Formatar() const {
  // Starts from the document as set, so Validar need not run first and the zeros added by ajustar
  // do not appear.
  const QString d = NormalizarDocumento(documento_);
  switch (tipoDocto_) {
    case docCPF:
      return MascararCPF(d);
    case docCNPJ:
      return MascararCNPJ(d);
    case docInscEst:
      return MascararIE(d, complemento_);
    case docNumCheque:
      return MascararCheque(d);
    case docPIS:
      return MascararPIS(d);
    case docCEP:
      return MascararCEP(d);
    case docSuframa:
      return MascararSuframa(d);
    case docCAEPF:
      return MascararCAEPF(d);
    case docPlacaMercosul:
      return MascararPlaca(d);
    default:
      // Types without a mask come back normalized only.
      return d;
  }
}

// Each call uses a new validator, so nothing carries over between documents. An invalid document,
// an empty one included, returns its message; an empty result means valid. A type outside the
// known ones still throws.
QString ErroDocumento(TOvValTipoDocto tipo, const QString& documento, const QString& complemento) {
  TOvValidador v;
  v.setRaiseExcept(false);
  v.setPermiteVazio(false);
  // Set before the document, because setDocumento normalizes according to the type.
  v.setTipoDocto(tipo);
  v.setDocumento(documento);
  v.setComplemento(complemento);
  return v.Validar() ? QString() : v.MsgErro();
}

QString ErroCPF(const QString& documento) { return ErroDocumento(docCPF, documento); }
QString ErroCNPJ(const QString& documento) { return ErroDocumento(docCNPJ, documento); }
QString ErroIE(const QString& documento, const QString& uf) {
  // The UF travels as the complement.
  return ErroDocumento(docInscEst, documento, uf);
}
QString ErroGTIN(const QString& documento) { return ErroDocumento(docGTIN, documento); }
QString ErroPrefixoGTIN(const QString& documento) { return ErroDocumento(docPrefixoGTIN, documento); }

QString ErroCPFouCNPJ(const QString& documento) {
  // Only digits are counted, so punctuation does not sway the choice: up to 11 means CPF, 12 or
  // more CNPJ. An empty text is therefore reported as a CPF.
  return ErroDocumento(ExtrairAlgarismos(documento).size() > 11 ? docCNPJ : docCPF, documento);
}
