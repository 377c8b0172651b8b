// The NF-e of a document: the fixture document built, signed and checked against the NF-e 4.00
// schema and the local business rules, its totals equal to the items' sums, the box-of-12 item,
// the duplicates, the key's code, the coupon references; each check's message with one change of
// the fixture; the payment means and code tables; model 0, SUFRAMA "1" and a return note.
#include <gtest/gtest.h>

#include <QDir>

#include "base/tdatetime.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documentonfe.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/rules/regras.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"
#include "workbench/dadosnfe.h"
#include "workbench/montanfe.h"

namespace {

using zuntest::DocumentoNFe;

// Test fixture for the document's note. SetUp writes the document to the database before each
// test, dados() reads it back into the structure that ConfereDadosNFe and MontaNFe take, and
// assina() signs a built note. The two helpers are static and keep nothing between calls, so a
// test may reload a fresh TDadosNFe midway; doc_ keeps what the fixture writer returned, such as
// the referenced key.
class MontaNFeSuite : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    doc_ = zuntest::GravaDocumentoNFe([](const QString& s) { Executa(s); });
    // Closed and opened again so that the dataset reads the rows just written, not a result it
    // fetched earlier.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }
  // Loads the document as the builder wants it. The sale's header is copied column by column
  // first, because d is the only argument that carries the sale's code into CarregaDadosNFe. A
  // header column missing from the list would have to come from that load or stay undefined.
  static TDadosNFe dados() {
    TDadosNFe d;
    d.Venda.Definir(QStringLiteral("CODVENDA"), DocumentoNFe::kCodigo);
    const QStringList colunas = {"CODVENDA",         "SAIDAENTRADA",  "TIPOCLIFORN",    "COD_CLI",
                                 "TRANSPORTADORA",   "LOTE",          "SERIE",          "CEFOP",
                                 "NATUREZAOPERACAO", "TIPOPAGAMENTO", "MODELOS",        "NOTA_EMISSAO_DATA",
                                 "ENTRADASAIDA",     "DESTINO",       "FORMADEEMISSAO", "FINALIDADEDAEMISSAO",
                                 "CONSUFINAL",       "MODELOFRETE",   "PLACAVEICULO",   "UFPLACA",
                                 "OBSERVACOES",      "VII",           "TIPOATENDIMENTO"};
    // One query per column, each stored under the column's own name. The first arg() fills %1 with
    // the name and the second fills %2 with the code.
    for (const QString& c : colunas)
      d.Venda.Definir(
          c,
          Valor(
              QStringLiteral("select %1 from venda where codvenda = %2").arg(c).arg(DocumentoNFe::kCodigo)));
    CarregaDadosNFe(Dados(), d);
    // Set after the load, so it holds whatever the load left there, and it agrees with
    // taHomologacao in assina().
    d.Opcoes.Homologacao = true;
    return d;
  }
  // Builds and signs the note; the signed XML.
  static QByteArray assina(TNFe& nfe, TOvNFe& comp) {
    // A reference into comp, so these settings act on the component itself and must all be in
    // place before Assinar() runs.
    TConfiguracoesNFe& k = comp.Configuracoes();
    k.Geral().SetSSLLib(libOpenSSL);
    k.Geral().Salvar = false;
    k.Certificados().SetArquivoPFX(zuntest::testCerts().loja.pfx);
    k.Certificados().SetSenha(zuntest::testCerts().senha);
    k.Arquivos().SetPathSchemas(zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4"));
    k.WebServices().SetUF(QStringLiteral("SP"));
    k.WebServices().Ambiente = taHomologacao;
    NotaFiscal* n = comp.NotasFiscais().Add();
    n->NFe() = nfe;
    n->Assinar();
    // The note was copied in above, so the signed one is copied back: callers read infNFe.ID from
    // their own nfe after this call.
    nfe = n->NFe();
    return n->XMLAssinado();
  }
  DocumentoNFe doc_;
};

// Follows one note the whole way: the data checks, the build, the signature, the schema, the
// business rules, then the content group by group. The last step rebuilds it to show that the key
// can be kept.
TEST_F(MontaNFeSuite, NotaDoDocumentoValidaESomaOsItens) {
  const TDadosNFe d = dados();
  ASSERT_TRUE(ConfereDadosNFe(d).Vazia()) << ConfereDadosNFe(d).Mensagem;
  TNFe nfe;
  // One instant serves the build, the business rules and the rebuild, so no value derived from the
  // time can differ between them.
  const TDateTime agora = TDateTime::Now();
  const TResultadoMontagem r = MontaNFe(d, QStringLiteral("321"), agora, 0, nfe);
  ASSERT_TRUE(r.Montada()) << r.Mensagem;
  EXPECT_TRUE(r.Modelo55);
  TOvNFe comp;
  const QByteArray xml = assina(nfe, comp);
  // Checked on the signed XML, since the NF-e schema requires the Signature element.
  EXPECT_EQ(zuntest::errosDeEsquema(xml, zuntest::esquemaNFe400()), QStringList());
  QString erros;
  EXPECT_TRUE(ValidarRegrasdeNegocios(nfe, TNFeRegrasConfig{}, agora, erros)) << erros;

  ASSERT_EQ(nfe.Det.Count(), 2);
  const TProd& caixa = nfe.Det[0]->Prod;
  // The price is per box: 2 boxes × 120.00 give the 240.00 of vProd.
  EXPECT_DOUBLE_EQ(caixa.vUnCom, 120.0);
  EXPECT_EQ(caixa.vProd, Currency(240));
  EXPECT_EQ(caixa.cEAN, QStringLiteral("7891000315507"));
  EXPECT_EQ(nfe.Det[1]->Prod.cEAN, QStringLiteral("SEM GTIN"));
  EXPECT_EQ(nfe.Det[1]->Prod.vProd, Currency(100));  // 3 × 33.333 to cents
  EXPECT_EQ(nfe.Det[1]->Prod.qTrib, nfe.Det[1]->Prod.qCom);

  // The totals must equal the sum of amounts already rounded on each item. The second item is
  // 99.999 before rounding and 100.00 after, so a total taken from unrounded products would not
  // match.
  Currency prod, icms, bc, pis, cofins;
  for (int k = 0; k < nfe.Det.Count(); ++k) {
    prod += nfe.Det[k]->Prod.vProd;
    icms += nfe.Det[k]->Imposto.ICMS.vICMS;
    bc += nfe.Det[k]->Imposto.ICMS.vBC;
    pis += nfe.Det[k]->Imposto.PIS.vPIS;
    cofins += nfe.Det[k]->Imposto.COFINS.vCOFINS;
  }
  const TICMSTot& tot = nfe.Total.ICMSTot;
  EXPECT_EQ(tot.vProd, prod);
  EXPECT_EQ(tot.vICMS, icms);
  EXPECT_EQ(tot.vBC, bc);
  EXPECT_EQ(tot.vPIS, pis);
  EXPECT_EQ(tot.vCOFINS, cofins);
  // 240.00 + 100.00, so nothing else in this document changes the note's value.
  EXPECT_EQ(tot.vNF, Currency(340));

  // The instalments must add up to the note to the cent. Three equal parts of 340.00 would be
  // 113.33 each, 339.99 together, one cent short.
  ASSERT_EQ(nfe.Cobr.Dup.Count(), 3);
  Currency dups;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(nfe.Cobr.Dup[k]->nDup, QStringLiteral("00%1").arg(k + 1));
    dups += nfe.Cobr.Dup[k]->vDup;
  }
  EXPECT_EQ(dups, tot.vNF);
  EXPECT_EQ(nfe.pag[0]->tPag, fpBoletoBancario);
  EXPECT_EQ(nfe.Cobr.Fat.nFat, QStringLiteral("NF10"));

  // The key's random code must not repeat the note number, which the NF-e rules refuse.
  EXPECT_NE(nfe.Ide.cNF, nfe.Ide.nNF);
  EXPECT_EQ(nfe.Ide.nNF, 321);
  EXPECT_EQ(nfe.Ide.modelo, 55);
  // One key and only the coupon with a number.
  ASSERT_EQ(nfe.Ide.NFref.Count(), 2);
  EXPECT_EQ(nfe.Ide.NFref[0]->refNFe, doc_.chaveReferenciada);
  EXPECT_EQ(nfe.Ide.NFref[1]->RefECF.modelo, ECFModRef2B);
  EXPECT_EQ(nfe.Ide.NFref[1]->RefECF.nECF, QStringLiteral("7"));
  EXPECT_EQ(nfe.Ide.NFref[1]->RefECF.nCOO, QStringLiteral("77"));

  EXPECT_EQ(nfe.Transp.Transporta.xNome, QStringLiteral("TRANSPORTES TESTE"));
  EXPECT_EQ(nfe.Transp.veicTransp.placa, QStringLiteral("ABC1234"));
  ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
  EXPECT_EQ(nfe.Transp.Vol[0]->qVol, 2);
  ASSERT_EQ(nfe.Transp.Vol[0]->Lacres.Count(), 2);
  EXPECT_EQ(nfe.Transp.Vol[0]->Lacres[1]->nLacre, QStringLiteral("L-002"));
  EXPECT_TRUE(nfe.InfAdic.infCpl.startsWith(QStringLiteral("PEDIDO 77")));
  EXPECT_TRUE(nfe.InfAdic.infCpl.contains(QStringLiteral("Valor Aprox dos tributos: ")));

  // A rebuild with the earlier key's code keeps the key.
  TNFe outra;
  // The ID is "NFe" followed by the 44 digits of the key, so mid(3) leaves the key alone. The
  // first build got 0 in this argument; passing the earlier code fixes the one part of the key
  // that would otherwise be chosen anew.
  MontaNFe(d, QStringLiteral("321"), agora, CodigoNumericoDaChave(nfe.infNFe.ID.mid(3)), outra);
  TOvNFe comp2;
  assina(outra, comp2);
  EXPECT_EQ(outra.infNFe.ID, nfe.infNFe.ID);
}

// Starts from data that passes, spoils it in one way per case and expects that case's message.
TEST_F(MontaNFeSuite, CadaConferenciaComSuaMensagem) {
  struct Caso {
    const char* mensagem;
    std::function<void(TDadosNFe&)> muda;
  };
  // Changes the second item, index 1, which the messages call "item 2" because they count from
  // one.
  auto item = [](TDadosNFe& d, const char* coluna, const QVariant& v) {
    d.Itens[1].Definir(QLatin1String(coluna), v);
  };
  // Invalid values come in several forms: empty, a lone blank, punctuation without digits ("../-")
  // and zeros ("00000-000"). The ICMS code "099" is reported as 99, without its leading digit.
  const QList<Caso> casos = {
      {"Número do Lote inválido.", [](TDadosNFe& d) { d.Venda.Definir("LOTE", "ABC"); }},
      {"A série é inválida.", [](TDadosNFe& d) { d.Venda.Definir("SERIE", "X"); }},
      {"CNPJ do emitente inválido.", [](TDadosNFe& d) { d.Emitente.CNPJ = "../-"; }},
      {"Inscrição Estadual do emitente inválida.", [](TDadosNFe& d) { d.Emitente.INSCESTAD = ""; }},
      {"Razão Social do emitente inválida.", [](TDadosNFe& d) { d.Emitente.RAZAOSOCIAL = " "; }},
      {"Nome Fantasia do emitente inválida.", [](TDadosNFe& d) { d.Emitente.NOMEFANTASIA = ""; }},
      {"CEP do emitente inválido.", [](TDadosNFe& d) { d.Emitente.CEP = "-"; }},
      {"Logradouro do emitente inválido.", [](TDadosNFe& d) { d.Emitente.ENDERECO = ""; }},
      {"Número do Endereço do emitente inválido.", [](TDadosNFe& d) { d.Emitente.ENDERECONUMERO = ""; }},
      {"Bairro do emitente inválido.", [](TDadosNFe& d) { d.Emitente.BAIRRO = ""; }},
      {"Cidade do emitente inválida.", [](TDadosNFe& d) { d.Emitente.CODCIDADE = "0"; }},
      {"UF do emitente inválida.", [](TDadosNFe& d) { d.Emitente.ESTADO = ""; }},
      {"Razão social do destinatário é inválida.", [](TDadosNFe& d) { d.Pessoa.NOME_RAZAOSOCIAL = ""; }},
      {"CEP do destinatário é inválido.", [](TDadosNFe& d) { d.Pessoa.CEP = "00000-000"; }},
      {"Endereço do destinatário é inválido.", [](TDadosNFe& d) { d.Pessoa.ENDERECO = ""; }},
      {"Número do Endereço do destinatário é inválido.", [](TDadosNFe& d) { d.Pessoa.NUMERO = ""; }},
      {"Bairro do destinatário é inválido.", [](TDadosNFe& d) { d.Pessoa.BAIRRO = ""; }},
      {"O município do destinatário é inválido.", [](TDadosNFe& d) { d.Pessoa.CODMUNICIPIO = 0; }},
      {"A UF do destinatário é inválida.", [](TDadosNFe& d) { d.Pessoa.ESTADO = ""; }},
      {"O CFOP é inválido.", [](TDadosNFe& d) { d.Venda.Definir("CEFOP", ""); }},
      {"Existem ítens faltando código NCM, favor preencher.",
       [&](TDadosNFe& d) { item(d, "CODIGONCM", ""); }},
      {"O item 2 está com quantidade zero.", [&](TDadosNFe& d) { item(d, "QUANTIDADE", 0); }},
      {"O item 2 tem código de ICMS inválido: 99.",
       [&](TDadosNFe& d) { item(d, "SITUACAOTRIBUTARIA", "099"); }},
      {"O item 2 tem código de IPI inválido: 7.", [&](TDadosNFe& d) { item(d, "IPI_CST", "7"); }},
      {"O item 2 tem código de PIS inválido: 77.", [&](TDadosNFe& d) { item(d, "PIS_CST", "77"); }},
      {"O item 2 tem código de COFINS inválido: 48.", [&](TDadosNFe& d) { item(d, "COFINS_CST", "48"); }},
      {"O item 2 tem código de CSOSN inválido: 999.",
       [&](TDadosNFe& d) {
         // The only case with two changes: CSOSN codes belong to issuers under Simples Nacional,
         // so the issuer becomes one before item 2 gets the unknown code.
         d.Emitente.OPTANTEDOSIMPLES = 1;
         item(d, "CSOSN_I", 999);
       }},
  };
  const TDadosNFe base = dados();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // A fresh copy each time; otherwise the faults would pile up and an earlier one could hide the
    // message under test.
    TDadosNFe d = base;
    c.muda(d);
    const TFalhaDadosNFe f = ConfereDadosNFe(d);
    EXPECT_EQ(f.Mensagem, QString::fromUtf8(c.mensagem));
    // Only the missing NCM sends the user to the items; the other faults of item 2 leave the flag
    // false.
    EXPECT_EQ(f.VaiParaItens, QString::fromUtf8(c.mensagem).contains(QStringLiteral("NCM")));
  }
}

// Two recipients that stop the build, one with a warning and one with an error, then a return note
// that goes through.
TEST_F(MontaNFeSuite, ParadasDoDestinatarioSuframaEDevolucao) {
  TDadosNFe d = dados();
  TNFe nfe;
  d.Pessoa.SITUACAOFISCAL = 2;
  TResultadoMontagem r = MontaNFe(d, "1", TDateTime::Now(), 0, nfe);
  EXPECT_EQ(r.Mensagem,
            QStringLiteral("Operação com não contribuinte deve indicar operação com consumidor final"));
  EXPECT_TRUE(r.Aviso);
  // Put back to 0 so that the previous stop does not come up again before the state registration
  // is looked at. The ".." has no digits and counts as missing.
  d.Pessoa.SITUACAOFISCAL = 0;
  d.Pessoa.INSC_ESTADUAL = "..";
  r = MontaNFe(d, "1", TDateTime::Now(), 0, nfe);
  EXPECT_TRUE(r.Mensagem.startsWith(QStringLiteral("Está faltando a Inscrição estadual")));
  EXPECT_FALSE(r.Aviso);

  // Reloaded to drop both recipient changes, since this build must succeed.
  d = dados();
  d.Pessoa.SUFRAMA = "1";
  d.Venda.Definir("MODELOS", "55");
  // The column counts from zero: 3 gives fnDevolucao, whose code in the XML is 4.
  d.Venda.Definir("FINALIDADEDAEMISSAO", 3);
  r = MontaNFe(d, "1", TDateTime::Now(), 0, nfe);
  ASSERT_TRUE(r.Montada());
  EXPECT_FALSE(r.Modelo55);
  EXPECT_TRUE(nfe.Dest.ISUF.isEmpty());
  EXPECT_EQ(nfe.Ide.finNFe, fnDevolucao);
  // The payment group stays, with a single "no payment" entry, while the fixture's three
  // instalments are left out.
  ASSERT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag[0]->tPag, fpSemPagamento);
  EXPECT_EQ(nfe.Cobr.Dup.Count(), 0);
  EXPECT_TRUE(nfe.InfAdic.infCpl.contains(QStringLiteral(" Base de Cálculo Devolução: ")));
  EXPECT_TRUE(nfe.InfAdic.infCpl.contains(QStringLiteral(" Tributos Devolvidos: ")));
}

// Pure conversions, so this test needs neither the fixture nor the database.
TEST(CodigosNFe, FormaDePagamentoEMapeamentos) {
  // The match ignores case ("cartão débito") and accepts text after the keyword ("BOLETO 30
  // DIAS"); an unknown description becomes fpOutro.
  const struct {
    const char* forma;
    TfisFormaPagamento esperado;
  } formas[] = {{"DINHEIRO", fpDinheiro},
                {"VALE PRESENTE", fpValeAlimentacao},
                {"CARTÃO CRÉDITO", fpCartaoCredito},
                {"cartão débito", fpCartaoDebito},
                {"BOLETO 30 DIAS", fpBoletoBancario},
                {"OUTRA", fpOutro}};
  for (const auto& f : formas)
    EXPECT_EQ(FormaPagamentoNFe(QString::fromUtf8(f.forma)), f.esperado) << f.forma;
  EXPECT_EQ(FormaPagamentoParaCodigo(FormaPagamentoNFe("VALE PRESENTE")), QStringLiteral("10"));

  // Codes with one digit equal their two-digit form. Comparing with an optional makes a missing
  // result a plain failure instead of an access to an empty value.
  EXPECT_EQ(CSTPisItem("2"), std::optional<TfisCstPis>(pis02));
  EXPECT_EQ(CSTPisItem("02"), std::optional<TfisCstPis>(pis02));
  EXPECT_EQ(CSTCofinsItem("2"), std::optional<TfisCstCofins>(cof02));
  EXPECT_FALSE(CSTPisItem("77").has_value());
  // Empty text is treated differently by each tax: no value for PIS, ipi99 for IPI and cst00 for
  // ICMS.
  EXPECT_FALSE(CSTPisItem("").has_value());
  EXPECT_FALSE(CSOSNItem(999).has_value());
  // Zero means "no CSOSN" and is a valid answer, unlike 999, which gives no value.
  EXPECT_EQ(CSOSNItem(0), std::optional<TfisCSOSNIcms>(csosnVazio));
  EXPECT_EQ(CSTIpiItem("0"), std::optional<TfisCstIpi>(ipi00));
  EXPECT_EQ(CSTIpiItem(""), std::optional<TfisCstIpi>(ipi99));
  EXPECT_EQ(CSTIcmsTexto(""), std::optional<TfisCSTIcms>(cst00));
  EXPECT_EQ(CSTIcmsTexto("60"), std::optional<TfisCSTIcms>(cst60));
  EXPECT_FALSE(CSTIcmsTexto("99").has_value());

  TLinhaParcela p;
  // Rounded to cents with the half going up: 10.005 gives 10.01.
  p.VALOR = 10.005;
  EXPECT_DOUBLE_EQ(ValorDuplicata(p), 10.01);
  // With VALOR at zero, the amount comes from VALORTOTAL.
  p.VALOR = 0;
  p.VALORTOTAL = 55;
  EXPECT_DOUBLE_EQ(ValorDuplicata(p), 55);
}

}  // namespace
