// Business rules on real notes: the NFC-e issue-time and CFOP rules on an authorised NFC-e,
// instalment order, payment means, items left out of the total, imports and service items,
// every authorised sample that validates against the 4.00 schema, and the note list's own
// check with the component's settings.
#include <gtest/gtest.h>

#include <functional>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/rules/regras.h"
#include "fiscal/util/ovchaveacesso.h"
#include "qt_gtest_print.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

const QString kNFCe = zuntest::fixturesDir() +
                      "/nfe-samples/nfce/uninfe_41180526972743000117650010001220251914636324-procNFe.xml";

TNFe lerAmostra(const QString& caminho) {
  TNFe n;
  TNFeR r(&n);
  EXPECT_TRUE(r.LerXmlDeBytes(zuntest::readFile(caminho))) << caminho;
  return n;
}

TNFeRegrasConfig configDe(const TNFe& n) {
  TNFeRegrasConfig c;
  c.UFCodigo = n.Ide.cUF;
  c.Ambiente = n.Ide.tpAmb;
  c.FormaEmissao = teNormal;
  return c;
}

// The failed rules, one per entry, without the header line.
QStringList regras(const TNFe& n, TDateTime agora) {
  QString erros;
  const bool ok = ValidarRegrasdeNegocios(n, configDe(n), agora, erros);
  EXPECT_EQ(ok, erros.isEmpty());
  QStringList linhas = erros.split("\r\n", Qt::SkipEmptyParts);
  if (!linhas.isEmpty()) {
    EXPECT_EQ(linhas.first(), "Erro(s) nas Regras de negócios da nota: " + QString::number(n.Ide.nNF));
    linhas.removeFirst();
  }
  return linhas;
}

void acertarChave(TNFe& n) {
  const TIde& i = n.Ide;
  n.infNFe.ID = "NFe" + ComporChaveDFe(i.cUF, i.dEmi, n.Emit.CNPJCPF, i.serie, i.nNF,
                                       TipoEmissaoParaCodigo(i.tpEmis).toInt(), i.cNF, i.modelo);
}

TNFe notaLimpa() {
  TNFe n;
  zuntest::preencherNotaFixture(n);
  acertarChave(n);
  return n;
}

TDateTime mais(TDateTime t, double segundos) { return TDateTime(t.value() + segundos / 86400.0); }

const QString k704 = "704-Rejeição: NFC-e com Data-Hora de emissão atrasada";
const QString k610 = "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.";
const QString k894 = "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão";
const QString k867 =
    "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela "
    "anterior";

}  // namespace

// R is the clock plus 300 s; an NFC-e issued more than 600 s before R is late unless issued
// in off-line contingency (the emission type enters the key, so the key is recomposed).
TEST(NFeRegrasNFCe, EmissaoAtrasada704) {
  const TNFe amostra = lerAmostra(kNFCe);
  ASSERT_EQ(amostra.Ide.modelo, 65);
  EXPECT_EQ(regras(amostra, amostra.Ide.dEmi), QStringList());
  struct Caso {
    double segundosDepois;  // clock after dEmi
    TfisTipoEmissao tpEmis;
    bool falha;
  };
  const Caso casos[] = {
      {300, teNormal, false}, {301, teNormal, true}, {600, teNormal, true}, {600, teOffLine, false}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.segundosDepois);
    TNFe n = amostra;
    n.Ide.tpEmis = k.tpEmis;
    if (k.tpEmis != teNormal) {
      n.Ide.dhCont = n.Ide.dEmi;
      n.Ide.xJust = "Falha de comunicação com a SEFAZ autorizadora";
      acertarChave(n);
    }
    const QStringList r = regras(n, mais(n.Ide.dEmi, k.segundosDepois));
    EXPECT_EQ(r, k.falha ? QStringList{k704} : QStringList()) << r.join('\n');
  }
}

// The item's CFOP must be one of the listed codes, whole: parts of a listed code and the
// placeholder "XXXX" of the list are refused.
TEST(NFeRegrasNFCe, CFOPdaNFCeComparadoInteiro725) {
  const TNFe amostra = lerAmostra(kNFCe);
  struct Caso {
    const char* cfop;
    bool falha;
  };
  const Caso casos[] = {{"5102", false}, {"5.933", false}, {"5656", false}, {"510", true},  {"02,5", true},
                        {"6102", true},  {"", true},       {"XXXX", true},  {"51021", true}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.cfop);
    TNFe n = amostra;
    n.Det[0]->Prod.CFOP = k.cfop;
    const QString msg =
        "725-Rejeição: NFC-e com CFOP inválido [nItem: " + QString::number(n.Det[0]->Prod.nItem) + "]";
    EXPECT_EQ(regras(n, n.Ide.dEmi), k.falha ? QStringList{msg} : QStringList());
  }
}

// NFC-e payments holding two "no payment" entries report 899 once; a devolution with two
// ordinary payments reports 871 once per entry.
TEST(NFeRegras, MeioDePagamento899e871) {
  TNFe nfce = lerAmostra(kNFCe);
  nfce.pag[0]->tPag = fpSemPagamento;
  auto* segundo = nfce.pag.New();
  segundo->tPag = fpSemPagamento;
  const QStringList r = regras(nfce, nfce.Ide.dEmi);
  EXPECT_EQ(r.filter("899-").size(), 1) << r.join('\n');
  EXPECT_EQ(r.first(), "899-Rejeição: Informado incorretamente o campo meio de pagamento");

  zuntest::FusoFixo fuso;
  TNFe dev = notaLimpa();
  dev.Ide.finNFe = fnDevolucao;
  dev.Ide.NFref.New()->refNFe = "35240311222333000181550010000000011123456780";
  dev.pag[0]->vPag = Currency(20);
  auto* outro = dev.pag.New();
  outro->tPag = fpCartaoCredito;
  outro->vPag = Currency(30);
  const QString k871 =
      "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento";
  EXPECT_EQ(regras(dev, zuntest::momentoFixture()), QStringList({k871, k871}));
  dev.pag[0]->tPag = fpSemPagamento;
  EXPECT_EQ(regras(dev, zuntest::momentoFixture()), QStringList({k871}));
}

TEST(NFeRegras, OrdemDasParcelas867e894) {
  zuntest::FusoFixo fuso;
  const TDateTime emissao = notaLimpa().Ide.dEmi.DateOf();
  struct Caso {
    const char* nome;
    std::vector<double> vencimentos;  // days after the issue date
    QStringList esperado;
  };
  const Caso casos[] = {
      {"crescentes", {0, 30, 60}, {}},
      {"iguais", {30, 30}, {}},
      {"decrescentes", {60, 30}, {k867}},
      {"primeira antes da emissão", {-1, 30}, {k894, k867}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    TNFe n = notaLimpa();
    n.Cobr.Fat.nFat = "1";
    n.Cobr.Fat.vOrig = n.Total.ICMSTot.vNF;
    n.Cobr.Fat.vLiq = n.Total.ICMSTot.vNF;
    const Currency parcela = Currency::fromDouble(n.Total.ICMSTot.vNF.toDouble() / k.vencimentos.size());
    for (size_t i = 0; i < k.vencimentos.size(); ++i) {
      auto* d = n.Cobr.Dup.New();
      d->nDup = QString("%1").arg(i + 1, 3, 10, QChar('0'));
      d->dVenc = TDateTime(emissao.value() + k.vencimentos[i]);
      d->vDup = parcela;
    }
    EXPECT_EQ(regras(n, zuntest::momentoFixture()), k.esperado);
  }
}

// An item left out of the total adds nothing to the sums; an import item suppresses 610.
TEST(NFeRegras, ItemForaDoTotalEImportacao) {
  zuntest::FusoFixo fuso;
  const TDateTime agora = zuntest::momentoFixture();
  TNFe fora = notaLimpa();
  TDetCollectionItem* extra = fora.Det.New();
  *extra = *fora.Det[0];
  extra->Prod.nItem = 3;
  extra->Prod.IndTot = itNaoSomaTotalNFe;
  extra->Prod.vProd = Currency(999);
  extra->Prod.vFrete = Currency(7);
  extra->Imposto.ICMS.vBC = Currency(999);
  extra->Imposto.ICMS.vICMS = Currency(119.88);
  EXPECT_EQ(regras(fora, agora), QStringList());
  extra->Prod.IndTot = itSomaTotalNFe;  // the same item counted breaks the totals it changes
  const QStringList r = regras(fora, agora);
  for (const char* codigo : {"531-", "532-", "564-", "535-", "602-", "603-", "610-"})
    EXPECT_EQ(r.filter(codigo).size(), 1) << codigo << "\n" << r.join('\n');

  TNFe importacao = notaLimpa();
  importacao.Total.ICMSTot.vNF += Currency(10);
  importacao.pag[0]->vPag += Currency(10);
  EXPECT_EQ(regras(importacao, agora), QStringList{k610});
  importacao.Det[1]->Prod.CFOP = "3102";
  EXPECT_EQ(regras(importacao, agora).filter("610-"), QStringList());
}

// A service item (ISSQN group) counts in the service total: its value is neither in the
// products' total (564) nor summed as a product in the note's total (610).
TEST(NFeRegras, ItemDeServico) {
  const QString amostra = zuntest::fixturesDir() + "/nfe-samples/nfe/uninfe_NF-e_Servico.xml";
  const TNFe servico = lerAmostra(amostra);
  ASSERT_EQ(servico.Total.ICMSTot.vProd, Currency(0));
  EXPECT_EQ(regras(servico, servico.Ide.dEmi), QStringList());
  // A service value with a deduction in the ISS base still makes up the note's total.
  TNFe deducao = servico;
  deducao.Det[0]->Imposto.ISSQN.vDeducao = Currency(1000);
  deducao.Det[0]->Imposto.ISSQN.vBC -= Currency(1000);
  EXPECT_EQ(regras(deducao, deducao.Ide.dEmi), QStringList());
  TNFe errado = servico;
  errado.Total.ICMSTot.vNF += Currency(1);
  errado.pag[0]->vPag += Currency(1);
  EXPECT_EQ(regras(errado, errado.Ide.dEmi), QStringList{k610});
}

// Every authorised sample that validates against the 4.00 schema passes every rule, unless
// the sample itself was edited after its authorisation: then exactly the rules that its own
// inconsistencies break are reported, and each is explained here.
TEST(NFeRegras, TodasAsAmostrasAutorizadasValidas) {
  struct Caso {
    const char* arquivo;
    QStringList codigos;  // the rules the sample breaks at its own issue time
  };
  const Caso casos[] = {
      {"nfe/nfelib_26180875335849000115550010000016871192213331-nfe.xml", {}},
      {"nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml", {}},
      {"nfe/nfelib_35180834128745000152550010000476051695511860-nfe.xml", {}},
      {"nfe/spednfe_nfe_layout4_com_prot.xml", {}},
      {"nfe/uninfe_NF-e_Servico.xml", {}},
      {"nfce/uninfe_41180526972743000117650010001220251914636324-procNFe.xml", {}},
      // The key carries emission type 2 while ide says 1 (its Reference URI no longer matches
      // the Id either); the empty cEAN was accepted in 2017, before the GTIN became mandatory.
      {"nfe/nfelib_41170706117473000150550010000463202612756525-procNFe.xml", {"502", "889"}},
      // Anonymised: key of another state and CNPJ, emitter in ES with a São Paulo city code and
      // IE, items that do not add up to the totals.
      {"nfe/danfesharp_v4_ComLocalEntrega.xml",
       {"502", "226", "271", "273", "209", "531", "532", "564", "602", "603", "610"}},
      // Anonymised: key with state 94 and another CNPJ and check digit, invented IEs.
      {"nfe/spedda_nfe.xml", {"502", "253", "209", "544"}},
      // An NF-e key (model 55) on a note turned into an NFC-e: printed format, presence,
      // contributor recipient and instalments of an NF-e; first item's value edited.
      {"nfce/brdanfe_nfce.xml", {"502", "709", "717", "789", "760", "564", "610"}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.arquivo);
    const TNFe n = lerAmostra(zuntest::fixturesDir() + "/nfe-samples/" + k.arquivo);
    EXPECT_EQ(n.procNFe.cStat, 100);
    QStringList codigos;
    for (const QString& r : regras(n, n.Ide.dEmi)) codigos << r.left(3);
    EXPECT_EQ(codigos, k.codigos);
  }
}

// The note's own check takes state and environment from the web-service settings and the
// emission form from the general ones.
TEST(NotaFiscalRegras, UsaAsConfiguracoesDoComponente) {
  TOvNFe comp;
  ASSERT_TRUE(comp.NotasFiscais().LoadFromFile(kNFCe));
  NotaFiscal* n = comp.NotasFiscais()[0];
  TConfiguracoesNFe& c = comp.Configuracoes();
  c.WebServices().SetUF("PR");
  c.WebServices().Ambiente = taHomologacao;
  c.Geral().FormaEmissao = teNormal;
  // The note is from 2018: only lateness is reported.
  EXPECT_FALSE(n->ValidarRegrasdeNegocios());
  EXPECT_EQ(n->ErroRegrasdeNegocios(),
            "Erro(s) nas Regras de negócios da nota: 122025\r\n"
            "228-Rejeição: Data de Emissão muito atrasada\r\n" +
                k704 + "\r\n");
  c.WebServices().SetUF("SP");
  c.WebServices().Ambiente = taProducao;
  c.Geral().FormaEmissao = teSVCAN;
  EXPECT_FALSE(n->ValidarRegrasdeNegocios());
  for (const char* codigo : {"226-", "252-", "713-"})
    EXPECT_TRUE(n->ErroRegrasdeNegocios().contains(codigo)) << codigo;

  QString erros;
  EXPECT_FALSE(comp.NotasFiscais().ValidarRegrasdeNegocios(erros));
  EXPECT_EQ(erros, n->ErroRegrasdeNegocios() + "\r\n");
}
