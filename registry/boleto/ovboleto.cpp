// The slip engine's bank list and its components.
#include "registry/boleto/ovboleto.h"

#include "base/excecoes.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"
#include "net/mail/ovmail.h"

namespace {

// The %s is not a printf format: CalcularLocalPagamentoPadrao replaces it with the bank's name. A
// text without it, such as the next one, is used as it stands.
constexpr const char* kLocalBase = "Pagar preferencialmente nas agencias do %s";
constexpr const char* kLocalLotericas = "Preferencialmente nas Casas Lotéricas até o valor limite";
// Each line break separates two entries of the bank's guidance list, so this text gives three
// lines and the next constant two.
constexpr const char* kOrientacoesCaixa =
    "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
    "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
    "Ouvidoria: 0800 725 7474";
constexpr const char* kOrientacoesBanrisul =
    "SAC BANRISUL - 0800 646 1515\n"
    "OUVIDORIA BANRISUL - 0800 644 2200";

// -1 keeps the base value; nullptr keeps the base text.
constexpr int B = -1;

// clang-format off
const TOvDadosBanco kBancos[QuantidadeTiposCobranca] = {
  {cobNenhum, "TOvBancoClass", 0, 0, "Não definido", 10, B, B, B, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBancoDoBrasil, "TOvBancoBrasil", 1, 9, "Banco do Brasil", 0, 4, 12, 2, "123", nullptr, B, B, B, nullptr, nullptr},
  {cobSantander, "TOvBancoSantander", 33, 7, "Santander", 12, B, 11, 3, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobCaixaEconomica, "TOvCaixaEconomica", 104, 0, "Caixa Economica Federal", 15, 5, B, 2, nullptr, nullptr, 50, 30, B,
   kLocalLotericas, kOrientacoesCaixa},
  {cobCaixaSicob, "TOvCaixaEconomicaSICOB", 104, 0, "Caixa Economica Federal", 0, 5, 8, B, nullptr, nullptr, B, B, B,
   kLocalLotericas, kOrientacoesCaixa},
  {cobBradesco, "TOvBancoBradesco", 237, 2, "Bradesco", 11, 4, 7, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobItau, "TOvBancoItau", 341, 7, "Banco Itau", 8, 4, 5, 3, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBancoMercantil, "TOvBancoMercantil", 389, 1, "Banco Mercantil", 6, B, B, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobSicred, "TOvBancoSicredi", 748, 10, "Sicredi", 8, 4, 5, 1, "AB012", "23456789", 81, 40, B,
   "Pagável preferencialmente nas cooperativas de crédito do %s", nullptr},
  {cobBancoob, "TOvBancoob", 756, 0, "SICOOB", 7, B, 12, 1, "012", nullptr, 81, 40, B, nullptr, nullptr},
  {cobBanrisul, "TOvBanrisul", 41, 8, "Banrisul", 8, 4, 7, 1, "01", nullptr, B, B, B, nullptr, kOrientacoesBanrisul},
  {cobBanestes, "TOvBancoBanestes", 21, 3, "Banestes", 8, 3, 11, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobHSBC, "TOvBancoHSBC", 399, 9, "HSBC", 13, 4, 5, 3, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBancoDoNordeste, "TOvBancoNordeste", 4, 3, "Banco do Nordeste", 7, 4, 7, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBRB, "TOvBancoBRB", 70, 1, "BRB", 12, 3, 6, 3, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBicBanco, "TOvBancoBic", 237, 2, "Bradesco", 6, 4, 7, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBradescoSICOOB, "TOvBancoBradescoSICOOB", 237, 2, "Bradesco", 6, 4, 7, 2, nullptr, nullptr, B, B, 756, nullptr, nullptr},
  {cobBancoSafra, "TOvBancoSafra", 422, 7, "Banco Safra", 9, 5, 8, 1, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobSafraBradesco, "TOvBancoSafraBradesco", 237, 2, "Banco Safra", 9, 4, 7, 2, nullptr, nullptr, B, B, 422, nullptr, nullptr},
  {cobBancoCECRED, "TOvBancoCecred", 85, 1, "Banco Cecred", 17, 4, 8, 2, nullptr, nullptr, 87, 45, B, nullptr, nullptr},
  {cobBancoDaAmazonia, "TOvBancoAmazonia", 3, 5, "Banco da Amazônia", 16, 3, 7, 3, "123", nullptr, B, B, B, nullptr, nullptr},
  {cobBancoDoBrasilSICOOB, "TOvBancoBrasilSICOOB", 1, 9, "Banco do Brasil", 7, 4, 8, 2, nullptr, nullptr, B, B, 756, nullptr, nullptr},
  {cobUniprime, "TOvUniprime", 99, 4, "Uniprime", 11, 4, 7, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobUnicredRS, "TOvBancoUnicredRS", 91, 4, "Unicred", 10, 4, 7, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBanese, "TOvBancoBanese", 47, 7, "Banese", 9, 2, 9, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobCrediSIS, "TOvBancoCredisis", 97, 3, "CrediSIS", 6, 4, 12, 2, "123", nullptr, B, B, B, nullptr, nullptr},
  {cobUnicredES, "TOvBancoUnicredES", 136, 8, "Unicred", 10, 4, 10, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBancoCresolSCRS, "TOvBancoCresol", 237, 2, "Bradesco", 11, 4, 7, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobCitiBank, "TOvBancoCitiBank", 745, 5, "CITIBANK", 11, 5, 12, 3, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobBancoABCBrasil, "TOvBancoABCBrasil", 246, 2, "ABC Brasil", 10, 4, 8, 3, nullptr, nullptr, B, B, B,
   "Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso", nullptr},
  {cobDaycoval, "TOvBancoDaycoval", 707, 2, "Banco Daycoval", 10, 4, 7, 3, nullptr, nullptr, B, B, B, nullptr, nullptr},
  {cobUniprimeNortePR, "TOvUniprimeNortePR", 84, 1, "Uniprime", 11, 4, 7, 2, nullptr, nullptr, B, B, B, nullptr, nullptr},
};
// clang-format on

void Aplicar(int& campo, int valor) {
  // Zero is a real value here and is written; just -1 leaves the field alone.
  if (valor != B) campo = valor;
}

}  // namespace

// The type is used directly as the row's index and the row's own type is not compared, so the
// table must keep the order of the enumeration. A negative or too large type gets the row of
// cobNenhum.
const TOvDadosBanco& DadosBanco(int tipo) {
  return tipo >= 0 && tipo < QuantidadeTiposCobranca ? kBancos[tipo] : kBancos[cobNenhum];
}

// One class serves all the banks: what differs comes from the table row. Optional columns are laid
// over the defaults the fields already have, so a bank states just its differences. The payment
// place is kept as a template, with %s still in it.
TOvBancoClass::TOvBancoClass(TOvBanco* AOwner, const TOvDadosBanco& dados)
    : fpModulo(std::make_unique<TOvCalcDigito>()),
      fpAOwner(AOwner),
      classe_(dados.classe),
      localPagamento_(QString::fromUtf8(dados.localPagamento ? dados.localPagamento : kLocalBase)) {
  // These four columns have no "keep" marker, so each row must fill them in; a 0 is copied as 0.
  fpNumero = dados.numero;
  fpDigito = dados.digito;
  fpNome = QString::fromUtf8(dados.nome);
  fpTamanhoMaximoNossoNum = dados.tamanhoMaximoNossoNum;
  Aplicar(fpTamanhoAgencia, dados.tamanhoAgencia);
  Aplicar(fpTamanhoConta, dados.tamanhoConta);
  Aplicar(fpTamanhoCarteira, dados.tamanhoCarteira);
  Aplicar(fpLayoutVersaoArquivo, dados.layoutVersaoArquivo);
  Aplicar(fpLayoutVersaoLote, dados.layoutVersaoLote);
  Aplicar(fpNumeroCorrespondente, dados.numeroCorrespondente);
  // The accepted codes are read as Latin-1, so they must stay plain ASCII, while names and
  // guidance are UTF-8 because of their accents.
  if (dados.codigosMoraAceitos) fpCodigosMoraAceitos = QString::fromLatin1(dados.codigosMoraAceitos);
  if (dados.codigosGeracaoAceitos) fpCodigosGeracaoAceitos = QString::fromLatin1(dados.codigosGeracaoAceitos);
  if (dados.orientacoes) fpOrientacoesBanco = QString::fromUtf8(dados.orientacoes).split(u'\n');
}

QString TOvBancoClass::CalcularLocalPagamentoPadrao() const {
  // Works on a copy, because replace changes the string in place and the template must survive for
  // the next call. For Banrisul, which has no text of its own, the result is "Pagar
  // preferencialmente nas agencias do Banrisul".
  QString texto = localPagamento_;
  return texto.replace(QLatin1String("%s"), fpNome);
}

std::unique_ptr<TOvBancoClass> CriarBancoClass(TOvBanco* AOwner, int tipo) {
  return std::make_unique<TOvBancoClass>(AOwner, DadosBanco(tipo));
}

// --- TOvBanco ------------------------------------------------------------------------------

TOvBanco::TOvBanco(TOvComponente* AOwner) : fOvBoleto(dynamic_cast<TOvBoleto*>(AOwner)) {
  // A null owner fails the cast too and is refused in the same way. The engine creates its bank in
  // its constructor body, where the cast already sees a TOvBoleto.
  if (!fOvBoleto) throw EOvException(QStringLiteral("Aowner deve ser do tipo TOvBoleto"));
  fNumeroBanco = 0;
  // A bank class exists from the start, so the other methods use fBancoClass without a null test.
  fBancoClass = CriarBancoClass(this, cobNenhum);
}

// The lines are stored in the current bank class, so a later change of type replaces them with the
// new bank's own.
void TOvBanco::setOrientacoesBanco(const QStringList& linhas) { fBancoClass->fpOrientacoesBanco = linhas; }

void TOvBanco::setTipoCobranca(int tipo) {
  // Setting the same type again keeps the class, along with the values changed in it since.
  if (tipo == fTipoCobranca) return;
  // A payment place that is the old class's default gives way to the new class's default.
  if (fLocalPagamento == fBancoClass->CalcularLocalPagamentoPadrao()) fLocalPagamento.clear();
  // The comparison above needs the old class, so it has to come before this reset. With Bradesco's
  // default text stored, a change to Banrisul clears it and the next read gives Banrisul's; a text
  // typed by the user differs from the default and stays.
  fBancoClass.reset();
  fBancoClass = CriarBancoClass(this, tipo);
  fTipoCobranca = static_cast<TOvTipoCobranca>(tipo);
}

// Reading an empty place fills it with the default and stores it, so the getter changes the
// object. That is why setTipoCobranca must recognise a stored default and clear it.
QString TOvBanco::LocalPagamento() {
  if (fLocalPagamento.isEmpty()) fLocalPagamento = fBancoClass->CalcularLocalPagamentoPadrao();
  return fLocalPagamento;
}

void TOvBanco::setLocalPagamento(const QString& texto) {
  // Trailing spaces alone are cut: "  abc  " becomes "  abc". A text of nothing but spaces becomes
  // empty, which brings the bank's default back at the next read.
  qsizetype n = texto.size();
  while (n > 0 && texto.at(n - 1).isSpace()) --n;
  fLocalPagamento = texto.left(n);
}

// The order of the calls matters. A change of type builds a new bank class from the table, so
// whatever the earlier calls left in the old class goes with it, and the layout versions set
// afterwards apply on top of the table's values.
void AplicarBancoGravado(TOvBanco& banco, const TOvBancoGravado& gravado) {
  banco.setNumero(gravado.numero);
  banco.setTamanhoMaximoNossoNum(gravado.tamanhoMaximoNossoNum);
  banco.setTipoCobranca(gravado.tipoCobranca);
  banco.setLayoutVersaoArquivo(gravado.layoutVersaoArquivo);
  banco.setLayoutVersaoLote(gravado.layoutVersaoLote);
}

// --- TOvCedente ----------------------------------------------------------------------------

TOvCedente::TOvCedente(TOvBoleto* AOwner) : fOvBoleto(AOwner) {}

namespace {

QString ComZerosSeNumero(const QString& valor, int tamanho) {
  bool ok = false;
  const qint64 n = valor.trimmed().toLongLong(&ok);
  // " 0012 " is read as 12 and goes on to NumeroComZeros with the given length. "12-3" is not a
  // number and "000" is zero, so both come back exactly as given, as does an empty text.
  return ok && n != 0 ? NumeroComZeros(n, tamanho) : valor;
}

}  // namespace

void TOvCedente::setAgencia(const QString& valor) {
  // The length is that of the bank at this moment. A later change of bank does not reformat the
  // stored branch, so the type of collection should be set first; the same holds for the account.
  fAgencia = ComZerosSeNumero(valor, fOvBoleto->Banco().TamanhoAgencia());
}

void TOvCedente::setConta(const QString& valor) {
  fConta = ComZerosSeNumero(valor, fOvBoleto->Banco().TamanhoConta());
}

void TOvCedente::setCNPJCPF(const QString& valor) {
  // The stored value is the formatted one, so this shortcut applies to text already in that form;
  // bare digits of the same document are validated again.
  if (valor == fCNPJCPF) return;
  const QString algarismos = ExtrairAlgarismos(valor);
  // Text without a single digit clears the document instead of being refused.
  if (algarismos.isEmpty()) {
    fCNPJCPF.clear();
    return;
  }
  TOvValidador v;
  v.setRaiseExcept(true);
  v.setIgnorarChar(QStringLiteral("./-"));
  // The registration type chooses the rule, so it must be set before the document. Extra digits on
  // the left are dropped: of 16 digits a CNPJ keeps the last 14, and a CPF the last 11. A shorter
  // number goes to the validator as it is.
  if (fTipoInscricao == pJuridica) {
    v.setTipoDocto(docCNPJ);
    v.setDocumento(algarismos.right(14));
  } else {
    v.setTipoDocto(docCPF);
    v.setDocumento(algarismos.right(11));
  }
  v.Validar();
  // Assigned last, so an exception from the validation leaves the earlier document in place.
  fCNPJCPF = v.Formatar();
}

// --- Print component link ------------------------------------------------------------------

void TOvBoletoFCClass::SetOvBoleto(TOvBoleto* boleto) {
  // The link has two ends, and the engine's SetOvBoletoFC sets both. This side therefore does not
  // assign fOvBoleto but asks the new engine to take it or, for null, the current engine to let
  // go.
  if (boleto == fOvBoleto) return;
  if (boleto)
    boleto->SetOvBoletoFC(this);
  else if (fOvBoleto)
    fOvBoleto->SetOvBoletoFC(nullptr);
}

void TOvBoletoFCClass::Notification(TOvComponente* removido) {
  // The removed component is just compared by address, not used, as it may be partly destroyed by
  // now.
  if (removido == fOvBoleto) fOvBoleto = nullptr;
}

TOvBoleto::TOvBoleto() {
  fOvBoletoFC = nullptr;
  fMAIL = nullptr;
  ImprimirMensagemPadrao = true;
  // The bank comes before the beneficiary, whose setters ask the engine's bank for field lengths.
  fBanco = std::make_unique<TOvBanco>(this);
  fCedente = std::make_unique<TOvCedente>(this);
}

TOvBoleto::~TOvBoleto() {
  // Torn down in the reverse order of use: the slips first, then the beneficiary, and the bank
  // they may refer to last.
  fListadeBoletos.clear();
  fCedente.reset();
  fBanco.reset();
}

void TOvBoleto::SetOvBoletoFC(TOvBoletoFCClass* componente) {
  // Besides saving work, this ends the calls between the two sides once the link is already as
  // asked.
  if (componente == fOvBoletoFC) return;
  if (fOvBoletoFC) {
    // The earlier partner forgets this engine.
    fOvBoletoFC->fOvBoleto = nullptr;
    RemoveFreeNotification(fOvBoletoFC);
  }
  fOvBoletoFC = componente;
  if (!componente) return;
  // The new partner leaves its earlier engine.
  if (componente->fOvBoleto && componente->fOvBoleto != this) componente->fOvBoleto->SetOvBoletoFC(nullptr);
  // Must follow the release above: if engine A held this component, A's SetOvBoletoFC(nullptr)
  // sets the component's fOvBoleto to null and would wipe out a link made earlier.
  componente->fOvBoleto = this;
  // Asks to be told when the component is destroyed, so that Notification can drop the pointer.
  FreeNotification(componente);
}

TOvMail* TOvBoleto::MAIL() const { return fMAIL.data(); }

void TOvBoleto::SetMAIL(TOvMail* mail) { fMAIL = mail; }

void TOvBoleto::Notification(TOvComponente* removido) {
  if (removido == fOvBoletoFC) fOvBoletoFC = nullptr;
}
