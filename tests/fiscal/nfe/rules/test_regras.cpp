// Local business-rule check of a note: a clean fixture note passes; each mutation breaks
// exactly the rule expected; authorised sample notes break none.
#include <gtest/gtest.h>

#include <functional>

#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/rules/regras.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

// Recomposes the access key from the note's own fields. It has to run after a change to a field
// passed here, because a key that no longer matches them breaks rule 502 besides the rule under
// test.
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

// State and environment are copied from the note, so they can't differ from it; the emission form
// is fixed at normal.
TNFeRegrasConfig configDe(const TNFe& n) {
  TNFeRegrasConfig c;
  c.UFCodigo = n.Ide.cUF;
  c.Ambiente = n.Ide.tpAmb;
  c.FormaEmissao = teNormal;
  return c;
}

// Besides returning the report, it checks that the two results agree: the check returns true
// exactly when the text is empty.
std::string checar(const TNFe& n, TDateTime agora, const TNFeRegrasConfig& config) {
  QString erros;
  const bool ok = ValidarRegrasdeNegocios(n, config, agora, erros);
  EXPECT_EQ(ok, erros.isEmpty());
  return erros.toStdString();
}

// The settings come from the checked note itself, so a changed environment would be compared with
// itself and go unnoticed; a mutation needs the three-argument form.
std::string checar(const TNFe& n, TDateTime agora) { return checar(n, agora, configDe(n)); }

// Baseline for the mutations below: a rule already broken here would also show up in their exact
// texts.
TEST(NFeRegras, NotaLimpaPassaComTextoVazio) {
  zuntest::FusoFixo fuso;
  const TNFe n = notaLimpa();
  EXPECT_TRUE(ChaveConfere(n));
  EXPECT_EQ(checar(n, zuntest::momentoFixture()), "");
}

// One row: mudar edits a fresh clean note in place.
struct Caso {
  const char* nome;
  std::function<void(TNFe&)> mudar;
  const char* mensagem;  // every rule the change breaks, in order, joined by CR LF
};

TEST(NFeRegras, CadaMutacaoQuebraSuaRegra) {
  zuntest::FusoFixo fuso;
  const TDateTime agora = zuntest::momentoFixture();
  const Caso casos[] = {
      {"versão 2.00", [](TNFe& n) { n.infNFe.setVersao(2.0); },
       "701-Rejeição: Versão inválida\r\n768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"},
      {"chave de outro número", [](TNFe& n) { n.Ide.nNF += 1; },
       "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
       "correspondentes"},
      {"emissão atrasada",
       [](TNFe& n) {
         // Going back 31 days always lands in an earlier month, and the key holds year and month
         // of issue; without the new key 502 would join 228.
         n.Ide.dEmi = n.Ide.dEmi.value() - 31;
         acertarChave(n);
       },
       "228-Rejeição: Data de Emissão muito atrasada"},
      {"ambiente", [](TNFe& n) { n.Ide.tpAmb = taHomologacao; },
       "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere "
       "do "
       "ambiente do Web Service)"},
      {"IE do emitente vazia", [](TNFe& n) { n.Emit.IE.clear(); },
       "229-Rejeição: IE do emitente não informada\r\n209-Rejeição: IE do emitente inválida "},
      {"sem nome do destinatário", [](TNFe& n) { n.Dest.xNome = "  "; },
       "724-Rejeição: NF-e sem o nome do destinatário"},
      {"complementar sem referência",
       [](TNFe& n) {
         // Emptying the list guarantees the missing reference whatever the fixture holds.
         n.Ide.finNFe = fnComplementar;
         n.Ide.NFref = {};
       },
       "254-Rejeição: NF-e complementar não possui NF referenciada"},
      {"NCM incompleto", [](TNFe& n) { n.Det[0]->Prod.NCM = "8471"; },
       "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]"},
      {"total da BC ICMS", [](TNFe& n) { n.Total.ICMSTot.vBC += Currency(1); },
       "531-Rejeição: Total da BC ICMS difere do somatório dos itens"},
      {"total da NF",
       [](TNFe& n) {
         // Total and payment rise by the same 1.00, so the balance between them stays as in the
         // clean note and only the sum rule fails.
         n.Total.ICMSTot.vNF += Currency(1);
         n.pag[0]->vPag += Currency(1);
       },
       "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
      {"pagamento maior sem troco", [](TNFe& n) { n.pag[0]->vPag += Currency(5); },
       "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da "
       "nota"},
      {"CPF autorizado inválido", [](TNFe& n) { n.autXML.New()->CNPJCPF = "12345678900"; },
       "325-Rejeição: CPF autorizado para download inválido"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new note for each row keeps one mutation from reaching the next.
    TNFe n = notaLimpa();
    caso.mudar(n);
    // The number is read after the mutation, since the header carries the changed nNF in the row
    // that adds 1 to it. The final CR LF closes the last rule.
    const QString esperado = "Erro(s) nas Regras de negócios da nota: " + QString::number(n.Ide.nNF) +
                             "\r\n" + QString::fromUtf8(caso.mensagem) + "\r\n";
    // The settings come from an untouched note; with those of n the environment row would not
    // report 252.
    EXPECT_EQ(checar(n, agora, configDe(notaLimpa())), esperado.toStdString());
  }
}

// A 30-day-old issue date is still accepted; one second more is not.
TEST(NFeRegras, LimiteDeTrintaDias) {
  zuntest::FusoFixo fuso;
  const TNFe n = notaLimpa();
  // The expectations count 300 s on top of the clock: at R - 300 s that sum is exactly 30 days
  // after issue and passes, at R - 299 s it is one second over. Dividing by 86400 turns seconds
  // into fractions of a day.
  const double R = n.Ide.dEmi.value() + 30.0;
  EXPECT_FALSE(checar(n, R - 300.0 / 86400.0).find("228-") != std::string::npos);
  EXPECT_TRUE(checar(n, R - 299.0 / 86400.0).find("228-") != std::string::npos);
}

// Each note is checked at its own issue moment, so the age of the sample can't break the lateness
// rule.
TEST(NFeRegras, AmostrasAutorizadasNaoQuebramRegra) {
  const char* amostras[] = {
      "nfelib_26180875335849000115550010000016871192213331-nfe.xml",
      "nfelib_35180834128745000152550010000474281920007498-nfe.xml",
      "nfelib_35180834128745000152550010000476051695511860-nfe.xml",
      "spednfe_nfe_layout4_com_prot.xml",
      "uninfe_NF-e_Servico.xml",  // a note with a service item: its value is in ISSQNtot, not in vProd
  };
  const QString pasta = zuntest::fixturesDir() + "/nfe-samples/nfe/";
  for (const char* nome : amostras) {
    SCOPED_TRACE(nome);
    TNFe n;
    TNFeR r(&n);
    ASSERT_TRUE(r.LerXmlDeBytes(zuntest::readFile(pasta + nome)));
    EXPECT_EQ(checar(n, n.Ide.dEmi), "");
  }
}

}  // namespace

namespace {

// The driver reports the broken rules of a note file (an old note is late at any clock now)
// and refuses a file it cannot read.
TEST(NFeRegras, ComandoRules) {
  const QString cli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");
  const QString amostra = zuntest::fixturesDir() + "/nfe-samples/nfe/spednfe_nfe_layout4_com_prot.xml";
  // Exit code 1 stands for broken rules, with the report in the output, and 2 for a file that
  // can't be read.
  auto r = zuntest::run(cli, {"rules", amostra});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.contains("Erro(s) nas Regras de negócios da nota: 26"));
  EXPECT_TRUE(r.out.contains("228-Rejeição: Data de Emissão muito atrasada"));
  r = zuntest::run(cli, {"rules", "/nao/existe.xml"});
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
