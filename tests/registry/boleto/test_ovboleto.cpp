// The slip engine's bank list: the values of each kind, the factory with its payment-place rule,
// the beneficiary's normalising setters and the links to a print component and a mailer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "base/excecoes.h"
#include "net/mail/ovmail.h"
#include "registry/boleto/ovboleto.h"

namespace {

// The values one kind must give once selected. The table below is indexed by the kind's number, so
// its order matters.
struct Banco {
  TOvTipoCobranca tipo;
  // The digit is an int and not a character, since it can have two figures: Sicredi's is 10.
  int numero, digito;
  const char* nome;
  // Lengths in characters, not values; the branch and account lengths also set how far the
  // beneficiary's numbers are filled with zeros.
  int nossoNum, agencia, conta, carteira;
  // The accepted codes as one string, one character for each code: "AB012" lists five.
  const char* mora;
  // The number of a second bank behind the kind, as 756 for cobBradescoSICOOB, or 0 when there is
  // none.
  int correspondente;
};

// Every kind, in the enumeration's order.
const Banco kEsperados[] = {
    {cobNenhum, 0, 0, "Não definido", 10, 4, 10, 0, "12", 0},
    {cobBancoDoBrasil, 1, 9, "Banco do Brasil", 0, 4, 12, 2, "123", 0},
    {cobSantander, 33, 7, "Santander", 12, 4, 11, 3, "12", 0},
    {cobCaixaEconomica, 104, 0, "Caixa Economica Federal", 15, 5, 10, 2, "12", 0},
    {cobCaixaSicob, 104, 0, "Caixa Economica Federal", 0, 5, 8, 0, "12", 0},
    {cobBradesco, 237, 2, "Bradesco", 11, 4, 7, 2, "12", 0},
    {cobItau, 341, 7, "Banco Itau", 8, 4, 5, 3, "12", 0},
    {cobBancoMercantil, 389, 1, "Banco Mercantil", 6, 4, 10, 2, "12", 0},
    {cobSicred, 748, 10, "Sicredi", 8, 4, 5, 1, "AB012", 0},
    {cobBancoob, 756, 0, "SICOOB", 7, 4, 12, 1, "012", 0},
    {cobBanrisul, 41, 8, "Banrisul", 8, 4, 7, 1, "01", 0},
    {cobBanestes, 21, 3, "Banestes", 8, 3, 11, 2, "12", 0},
    {cobHSBC, 399, 9, "HSBC", 13, 4, 5, 3, "12", 0},
    {cobBancoDoNordeste, 4, 3, "Banco do Nordeste", 7, 4, 7, 2, "12", 0},
    {cobBRB, 70, 1, "BRB", 12, 3, 6, 3, "12", 0},
    {cobBicBanco, 237, 2, "Bradesco", 6, 4, 7, 2, "12", 0},
    {cobBradescoSICOOB, 237, 2, "Bradesco", 6, 4, 7, 2, "12", 756},
    {cobBancoSafra, 422, 7, "Banco Safra", 9, 5, 8, 1, "12", 0},
    {cobSafraBradesco, 237, 2, "Banco Safra", 9, 4, 7, 2, "12", 422},
    {cobBancoCECRED, 85, 1, "Banco Cecred", 17, 4, 8, 2, "12", 0},
    {cobBancoDaAmazonia, 3, 5, "Banco da Amazônia", 16, 3, 7, 3, "123", 0},
    {cobBancoDoBrasilSICOOB, 1, 9, "Banco do Brasil", 7, 4, 8, 2, "12", 756},
    {cobUniprime, 99, 4, "Uniprime", 11, 4, 7, 2, "12", 0},
    {cobUnicredRS, 91, 4, "Unicred", 10, 4, 7, 2, "12", 0},
    {cobBanese, 47, 7, "Banese", 9, 2, 9, 2, "12", 0},
    {cobCrediSIS, 97, 3, "CrediSIS", 6, 4, 12, 2, "123", 0},
    {cobUnicredES, 136, 8, "Unicred", 10, 4, 10, 2, "12", 0},
    {cobBancoCresolSCRS, 237, 2, "Bradesco", 11, 4, 7, 2, "12", 0},
    {cobCitiBank, 745, 5, "CITIBANK", 11, 5, 12, 3, "12", 0},
    {cobBancoABCBrasil, 246, 2, "ABC Brasil", 10, 4, 8, 3, "12", 0},
    {cobDaycoval, 707, 2, "Banco Daycoval", 10, 4, 7, 3, "12", 0},
    {cobUniprimeNortePR, 84, 1, "Uniprime", 11, 4, 7, 2, "12", 0},
};

TEST(OvBoletoBancos, CadaTipoDaOsValoresDaSuaClasse) {
  // Adding a kind without adding its row here stops the compilation instead of leaving the kind
  // untested.
  static_assert(std::size(kEsperados) == QuantidadeTiposCobranca);
  TOvBoleto boleto;
  TOvBanco& b = boleto.Banco();
  // From the last kind back, so that every kind is a change from the one before.
  for (int i = QuantidadeTiposCobranca - 1; i >= 0; --i) {
    const Banco& e = kEsperados[i];
    // Several kinds share a name, Bradesco among them, so a failure is told apart by the values
    // next to the name.
    SCOPED_TRACE(e.nome);
    b.setTipoCobranca(e.tipo);
    // Also checks the table itself: a row out of the enumeration's order would set a kind and
    // values that belong to another position.
    EXPECT_EQ(b.TipoCobranca(), e.tipo);
    EXPECT_EQ(b.Numero(), e.numero);
    EXPECT_EQ(b.Digito(), e.digito);
    EXPECT_EQ(b.Nome(), QString::fromUtf8(e.nome));
    EXPECT_EQ(b.TamanhoMaximoNossoNum(), e.nossoNum);
    EXPECT_EQ(b.TamanhoAgencia(), e.agencia);
    EXPECT_EQ(b.TamanhoConta(), e.conta);
    EXPECT_EQ(b.TamanhoCarteira(), e.carteira);
    EXPECT_EQ(b.CodigosMoraAceitos(), QString::fromLatin1(e.mora));
    EXPECT_EQ(b.NumeroCorrespondente(), e.correspondente);
    EXPECT_EQ(b.CasasDecimaisMoraJuros(), 2);
  }
  // The further values of Sicredi, Bancoob, Caixa and Cecred, and the customer-service lines.
  b.setTipoCobranca(cobSicred);
  EXPECT_EQ(b.CodigosGeracaoAceitos(), QStringLiteral("23456789"));
  EXPECT_EQ(b.LayoutVersaoArquivo(), 81);
  EXPECT_EQ(b.LayoutVersaoLote(), 40);
  b.setTipoCobranca(cobCaixaEconomica);
  EXPECT_EQ(b.LayoutVersaoArquivo(), 50);
  EXPECT_EQ(b.LayoutVersaoLote(), 30);
  EXPECT_EQ(b.OrientacoesBanco().size(), 3);
  b.setTipoCobranca(cobBancoCECRED);
  EXPECT_EQ(b.LayoutVersaoArquivo(), 87);
  EXPECT_EQ(b.LayoutVersaoLote(), 45);
  // The three lines of Caixa selected just before must be gone: a change of kind replaces the list
  // and does not add to it.
  EXPECT_TRUE(b.OrientacoesBanco().isEmpty());
  b.setTipoCobranca(cobBanrisul);
  EXPECT_EQ(b.OrientacoesBanco().size(), 2);
  EXPECT_EQ(b.CodigosGeracaoAceitos(), QStringLiteral("0123456789"));
  // A value outside the kinds gets the base class.
  b.setTipoCobranca(77);
  EXPECT_EQ(b.Numero(), 0);
  EXPECT_EQ(b.Nome(), QStringLiteral("Não definido"));
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 10);
}

TEST(OvBoletoBancos, LocalDePagamentoSegueOPadraoDaClasseSalvoOEscrito) {
  TOvBoleto boleto;
  TOvBanco& b = boleto.Banco();
  // A new engine starts with cobNenhum, whose name "Não definido" ends the general sentence.
  EXPECT_EQ(b.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Não definido"));
  b.setTipoCobranca(cobSicred);
  EXPECT_EQ(b.LocalPagamento(),
            QStringLiteral("Pagável preferencialmente nas cooperativas de crédito do Sicredi"));
  b.setTipoCobranca(cobCaixaSicob);
  EXPECT_EQ(b.LocalPagamento(), QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite"));
  b.setTipoCobranca(cobBancoABCBrasil);
  EXPECT_EQ(b.LocalPagamento(),
            QStringLiteral("Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso"));
  // After kinds with texts of their own, Itau returns to the general sentence ending in the bank's
  // name, so the text follows the current kind.
  b.setTipoCobranca(cobItau);
  EXPECT_EQ(b.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Banco Itau"));
  // A text set by hand survives a change of kind, without its trailing blanks.
  b.setLocalPagamento(QStringLiteral("Em qualquer banco   "));
  b.setTipoCobranca(cobBradesco);
  EXPECT_EQ(b.LocalPagamento(), QStringLiteral("Em qualquer banco"));
}

TEST(OvBoletoBancos, ValoresEscritosDuramAteATrocaDeTipo) {
  TOvBoleto boleto;
  TOvBanco& b = boleto.Banco();
  // The accounts form's stored settings: the maximum written first is replaced by the kind's.
  AplicarBancoGravado(b, {389, 4, cobBancoMercantil, 0, 0});
  // The stored maximum of 4 gives way to the 6 that belongs to Banco Mercantil.
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 6);
  AplicarBancoGravado(b, BancoGravadoCadastroContas);
  b.setNumero(999);
  b.setTipoCobranca(cobBancoMercantil);  // the kind already selected keeps the class
  // The 999 written above does not show after the same kind is selected again: the number reads
  // 389. The maximum of 3 written below, by contrast, stays through such a selection.
  EXPECT_EQ(b.Numero(), 389);
  EXPECT_EQ(b.Digito(), 1);
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 6);
  b.setTamanhoMaximoNossoNum(3);
  b.setOrientacoesBanco({QStringLiteral("linha")});
  b.setTipoCobranca(cobBancoMercantil);
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 3);
  // Only a real change of kind discards the written values: the maximum goes from 3 to Santander's
  // 12, and the written line disappears.
  b.setTipoCobranca(cobSantander);
  EXPECT_EQ(b.TamanhoMaximoNossoNum(), 12);
  EXPECT_TRUE(b.OrientacoesBanco().isEmpty());
}

TEST(OvBoletoBancos, BancoExigeUmMotor) {
  // A print component is a valid object but not an engine, so it serves as the wrong owner.
  TOvBoletoFCClass outro;
  try {
    TOvBanco b(&outro);
    // Reached only if the constructor accepts the wrong owner. The try block is used so that the
    // message can be compared as well as the exception's type.
    FAIL();
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Aowner deve ser do tipo TOvBoleto"));
  }
  TOvBoleto boleto;
  // The bank made by the engine points back to it; the checks that follow fix the defaults of a
  // new engine.
  EXPECT_EQ(boleto.Banco().OvBoleto(), &boleto);
  EXPECT_EQ(boleto.Banco().TipoCobranca(), cobNenhum);
  EXPECT_TRUE(boleto.ImprimirMensagemPadrao);
  EXPECT_TRUE(boleto.ListadeBoletos().empty());
  EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
}

TEST(OvBoletoCedente, AgenciaEContaComZerosSoQuandoNumero) {
  TOvBoleto boleto;
  // The kind comes first because its lengths decide the zeros: Bradesco has 4 for the branch and 7
  // for the account.
  boleto.Banco().setTipoCobranca(cobBradesco);
  TOvCedente& c = boleto.Cedente();
  const struct {
    const char* valor;
    const char* agencia;
    const char* conta;
  } casos[] = {{"284", "0284", "0000284"},
               {" 12 ", "0012", "0000012"},
               {"ABC", "ABC", "ABC"},
               {"0", "0", "0"},
               {"", "", ""},
               {"12-3", "12-3", "12-3"}};
  // Each text goes into both fields: "284" becomes "0284" and "0000284", and " 12 " loses its
  // blanks before it is filled. "0" stays a single character, and "12-3" is kept as written
  // because it is not a number.
  for (const auto& k : casos) {
    c.setAgencia(QString::fromLatin1(k.valor));
    c.setConta(QString::fromLatin1(k.valor));
    EXPECT_EQ(c.Agencia(), QString::fromLatin1(k.agencia)) << k.valor;
    EXPECT_EQ(c.Conta(), QString::fromLatin1(k.conta)) << k.valor;
  }
}

TEST(OvBoletoCedente, DocumentoGuardadoFormatadoOuRecusado) {
  TOvBoleto boleto;
  TOvCedente& c = boleto.Cedente();
  // A new beneficiary is a legal person, so the fourteen digits are checked as a CNPJ and stored
  // with punctuation.
  c.setCNPJCPF(QStringLiteral("11222333000181"));
  EXPECT_EQ(c.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
  // An invalid one raises and keeps the stored value.
  EXPECT_THROW(c.setCNPJCPF(QStringLiteral("11222333000182")), EOvException);
  EXPECT_EQ(c.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
  // A CPF is checked as such for a natural person; a CNPJ is no valid CPF.
  c.setTipoInscricao(pFisica);
  c.setCNPJCPF(QStringLiteral("529.982.247-25"));
  EXPECT_EQ(c.CNPJCPF(), QStringLiteral("529.982.247-25"));
  // The eleven digits have the length of a CPF but the wrong check digits: 123456789 calls for 09,
  // not 00.
  EXPECT_THROW(c.setCNPJCPF(QStringLiteral("12345678900")), EOvException);
  EXPECT_EQ(c.CNPJCPF(), QStringLiteral("529.982.247-25"));
  // A text without digits clears the document instead of raising.
  c.setCNPJCPF(QStringLiteral("--"));
  EXPECT_EQ(c.CNPJCPF(), QString());
}

TEST(OvBoletoLigacoes, ComponenteDeImpressaoLigadoNosDoisSentidos) {
  TOvBoleto boleto;
  // Held by pointer so that it can be destroyed in the middle of the case, while the engine and
  // fc2 live on.
  auto fc1 = std::make_unique<TOvBoletoFCClass>();
  TOvBoletoFCClass fc2;
  boleto.SetOvBoletoFC(fc1.get());
  EXPECT_EQ(fc1->OvBoleto(), &boleto);
  // Relinking unlinks the earlier partner.
  fc2.SetOvBoleto(&boleto);
  EXPECT_EQ(boleto.OvBoletoFC(), &fc2);
  EXPECT_EQ(fc1->OvBoleto(), nullptr);
  // The link is now changed from the engine's side, where it was changed from the component's side
  // before; either way the old partner must let go.
  boleto.SetOvBoletoFC(fc1.get());
  EXPECT_EQ(fc2.OvBoleto(), nullptr);
  // Removing the linked component clears the engine's link, and the engine's removal the component's.
  fc1.reset();
  EXPECT_EQ(boleto.OvBoletoFC(), nullptr);
  {
    // The inner block ends this engine's life before that of fc2, which must then no longer point
    // to it.
    TOvBoleto outro;
    fc2.SetOvBoleto(&outro);
    EXPECT_EQ(outro.OvBoletoFC(), &fc2);
  }
  EXPECT_EQ(fc2.OvBoleto(), nullptr);
}

TEST(OvBoletoLigacoes, MailerRemovidoLimpaALigacao) {
  TOvBoleto boleto;
  // Owned here and not by the engine, which holds only a link; destroying the mailer must reset
  // that link, or MAIL() would return a pointer to a dead object.
  auto mail = std::make_unique<TOvMail>();
  boleto.SetMAIL(mail.get());
  EXPECT_EQ(boleto.MAIL(), mail.get());
  mail.reset();
  EXPECT_EQ(boleto.MAIL(), nullptr);
}

}  // namespace
