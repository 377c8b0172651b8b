// NF-e writer: the item taxes other than ICMS (IPI, II, PIS, PIS-ST, COFINS, COFINS-ST,
// ISSQN), the returned IPI and the ICMS of the destination state.
#include "fiscal/nfe/nfew.h"
#include "fiscal/nfe/nfew_campos.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovconfere.h"

namespace {

const char* const kDescCST = "Código da situação tributária ";
const char* const kDescVBC = "Valor da BC do ICMS";
const char* const kDescQBCProd = "BC da CIDE";
// These texts are held as UTF-8 bytes because of the accents, and campo turns them into QString
// with fromUtf8. Several tax groups share them, so rewording one changes the description passed
// for each of those groups.
const char* const kDescVAliqProd = "Valor da alíquota (em reais)";

using nfew::algumPositivo;
using nfew::positivo;

// The field shapes of these groups over the generator.
class CamposImposto {
 public:
  // Holds the generator by reference, so an instance must not outlive it; the writers here create
  // one as a local per group. de4 only affects P.
  CamposImposto(TGerador& g, bool de4) : g_(g), de4_(de4) {}
  void V(const char* id, const char* tag, Currency v, const char* desc, int occ = 1) {
    campo(tcDe2, id, tag, 1, 15, occ, v, desc);
  }
  // The type and the maximum size have to change together: de4_ true gives tcDe4 with 7, false
  // gives tcDe2 with 5.
  void P(const char* id, const char* tag, Currency v, const char* desc) {
    campo(de4_ ? tcDe4 : tcDe2, id, tag, 1, de4_ ? 7 : 5, 1, v, desc);
  }
  // For percentages that stay at tcDe2 and size 5 even when de4_ is set, such as pDevol and
  // pICMSInter.
  void P2(const char* id, const char* tag, Currency v, const char* desc) {
    campo(tcDe2, id, tag, 1, 5, 1, v, desc);
  }
  void Q(const char* id, const char* tag, Currency v, const char* desc) {
    campo(tcDe4, id, tag, 1, 16, 1, v, desc);
  }
  void A(const char* id, const char* tag, Currency v, const char* desc) {
    campo(tcDe4, id, tag, 1, 15, 1, v, desc);
  }
  void CST(const char* id, const QString& codigo) { campo(tcStr, id, "CST", 2, 2, 1, codigo, kDescCST); }
  // The single route from the helpers above to wCampo. Id and tag are read as Latin-1, so they
  // must stay plain ASCII, while desc is decoded as UTF-8. The value may be a Currency, a QString
  // or an integer, which converts to TValorCampo at the call.
  void campo(TfisTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
             const TValorCampo& v, const char* desc) {
    g_.wCampo(tipo, QLatin1String(id), QLatin1String(tag), min, max, occ, v, QString::fromUtf8(desc));
  }

 private:
  TGerador& g_;
  bool de4_;
};

// The PIS and COFINS groups share their rules; only names and ids differ.
struct ContribuicaoLeiaute {
  // The tables below fill this struct by position and nearly every member has the same type, so a
  // new or moved member must be changed in both tables at the same place; the compiler would
  // accept two swapped strings.
  const char* grupo;     // PIS / COFINS
  const char* idGrupo;   // Q01 / S01
  const char* idCST;     // Q06 / S06
  const char* tagAliq;   // pPIS / pCOFINS
  const char* idVBC;     // Q07 / S07
  const char* idAliq;    // Q08 / S08
  const char* idQBC;     // Q10 / S09
  const char* idVAliq;   // Q11 / S10
  const char* tagValor;  // vPIS / vCOFINS
  const char* idValor;   // Q09 / S11
  const char* descAliq;
  const char* descValor;
  const char* idOutr;  // Q05 / S05
  const char* descOutr;
  const char* alertaOutr;
};

const ContribuicaoLeiaute kPIS = {
    "PIS",
    "Q01",
    "Q06",
    "pPIS",
    "Q07",
    "Q08",
    "Q10",
    "Q11",
    "vPIS",
    "Q09",
    "Alíquota do PIS (em percentual)",
    "Valor do PIS",
    "Q05",
    "Grupo PIS outras operações",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};
const ContribuicaoLeiaute kCOFINS = {
    "COFINS",
    "S01",
    "S06",
    "pCOFINS",
    "S07",
    "S08",
    "S09",
    "S10",
    "vCOFINS",
    "S11",
    "Alíquota da COFINS (em percentual)",
    "Valor do COFINS",
    "S05",
    "Grupo COFINS outras operações",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};

// Sub-group of a PIS or COFINS CST.
enum class FormaContribuicao { Aliquota, Quantidade, NaoTributado, Outras };

// Filled by position from GerarPIS and GerarCOFINS. Here valor comes third among the amounts,
// whereas gerarSubstituicao takes it last.
struct ValoresContribuicao {
  QString cst;
  FormaContribuicao forma;
  bool escritaMesmoZerada;
  Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

// Writes one outer group holding exactly one sub-group, whose shape is picked by v.forma. The
// layout table supplies the names and ids, so a rule changed here applies to PIS and COFINS alike.
void gerarContribuicao(TGerador& g, bool de4, int modelo, const ContribuicaoLeiaute& l,
                       const ValoresContribuicao& v) {
  // Tests for exact zero rather than for a positive value, so a negative amount also keeps the
  // group.
  const bool zerado =
      v.vBC.isZero() && v.aliquota.isZero() && v.valor.isZero() && v.qBCProd.isZero() && v.vAliqProd.isZero();
  // Model 55 gets the group even when every amount is zero. Other models drop an all-zero group
  // unless its CST is one that escritaMesmoZerada accepts.
  if (modelo != 55 && zerado && !v.escritaMesmoZerada) return;
  CamposImposto c(g, de4);
  const QString grupo = QLatin1String(l.grupo);
  g.wGrupo(grupo, QLatin1String(l.idGrupo));
  // The two lambdas capture by reference and are called only inside this function. They hold the
  // field order once, so that Outras can reuse the same bodies as Aliquota and Quantidade.
  auto formaAliquota = [&] {
    c.CST(l.idCST, v.cst);
    c.V(l.idVBC, "vBC", v.vBC, kDescVBC);
    c.P(l.idAliq, l.tagAliq, v.aliquota, l.descAliq);
    c.V(l.idValor, l.tagValor, v.valor, l.descValor);
  };
  auto formaQuantidade = [&] {
    c.CST(l.idCST, v.cst);
    c.Q(l.idQBC, "qBCProd", v.qBCProd, kDescQBCProd);
    c.A(l.idVAliq, "vAliqProd", v.vAliqProd, kDescVAliqProd);
    c.V(l.idValor, l.tagValor, v.valor, l.descValor);
  };
  // Each case must set this, because the closing call after the switch builds its name from it. A
  // new FormaContribuicao value without a case would leave it empty and close a group named just
  // "/".
  QString sub;
  switch (v.forma) {
    case FormaContribuicao::Aliquota:
      sub = grupo + QStringLiteral("Aliq");
      // The sub-group id is the letter of the outer id plus a fixed number: "Q01" gives "Q02" for
      // PISAliq and "S01" gives "S02" for COFINSAliq.
      g.wGrupo(sub, QString::fromLatin1(l.idGrupo).left(1) + QStringLiteral("02"));
      formaAliquota();
      break;
    case FormaContribuicao::Quantidade:
      sub = grupo + QStringLiteral("Qtde");
      g.wGrupo(sub, QString::fromLatin1(l.idGrupo).left(1) + QStringLiteral("03"));
      formaQuantidade();
      break;
    case FormaContribuicao::NaoTributado:
      sub = grupo + QStringLiteral("NT");
      g.wGrupo(sub, QString::fromLatin1(l.idGrupo).left(1) + QStringLiteral("04"));
      c.CST(l.idCST, v.cst);
      break;
    case FormaContribuicao::Outras: {
      sub = grupo + QStringLiteral("Outr");
      g.wGrupo(sub, QLatin1String(l.idOutr));
      // Adding the two fields means one of them is enough: qBCProd 10 with vAliqProd 0 gives 10,
      // so the quantity form is used. With both at zero the rate form is written, even if its own
      // values are zero too.
      const bool porQuantidade = positivo(v.qBCProd + v.vAliqProd);
      // Filling both pairs only raises an alert. Writing goes on and the quantity form wins, so
      // vBC and the rate do not appear in the output.
      if (positivo(v.aliquota + v.vBC) && porQuantidade)
        g.wAlerta(QLatin1String(l.idOutr), sub, QString::fromUtf8(l.descOutr),
                  QString::fromUtf8(l.alertaOutr));
      if (porQuantidade)
        formaQuantidade();
      else
        formaAliquota();
      break;
    }
  }
  // Groups close in the reverse order of opening, the sub-group first, or the nesting would break.
  g.wGrupo(QStringLiteral("/") + sub);
  g.wGrupo(QStringLiteral("/") + grupo);
}

struct SubstituicaoLeiaute {
  const char* grupo;     // PISST / COFINSST
  // The same id serves the group and its alert, as this layout has no sub-group and no CST field.
  const char* id;        // R01 / T01
  const char* idVBC;     // R02 / T02
  const char* tagAliq;   // pPIS / pCOFINS
  const char* idAliq;    // R03 / T03
  const char* idQBC;     // R04 / T04
  const char* idVAliq;   // R05 / T05
  const char* tagValor;  // vPIS / vCOFINS
  const char* idValor;   // R06 / T06
  const char* descAliq;
  const char* descValor;
  const char* descGrupo;
  const char* alerta;
};

const SubstituicaoLeiaute kPISST = {
    "PISST",
    "R01",
    "R02",
    "pPIS",
    "R03",
    "R04",
    "R05",
    "vPIS",
    "R06",
    "Alíquota do PIS (em percentual)",
    "Valor do PIS",
    "Grupo de PIS Substituição Tributária",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};
const SubstituicaoLeiaute kCOFINSST = {
    "COFINSST",
    "T01",
    "T02",
    "pCOFINS",
    "T03",
    "T04",
    "T05",
    "vCOFINS",
    "T06",
    "Alíquota da COFINS (em percentual)",
    "Valor do COFINS",
    "Grupo de COFINS Substituição Tributária",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};

// Shared by PISST and COFINSST. Unlike gerarContribuicao it has no model test and no CST to choose
// the shape: the amounts alone decide what is written. The five Currency arguments are positional
// with valor last, so a swapped pair would still compile.
void gerarSubstituicao(TGerador& g, bool de4, const SubstituicaoLeiaute& l, Currency vBC, Currency aliquota,
                       Currency qBCProd, Currency vAliqProd, Currency valor) {
  if (!(positivo(vBC) || positivo(aliquota) || positivo(qBCProd) || positivo(vAliqProd) || positivo(valor)))
    return;
  const QString grupo = QLatin1String(l.grupo);
  // One positive member of the pair selects the form: a rate of 1.65 with vBC 0 sums to 1.65 and
  // gives the rate form.
  const bool porAliquota = positivo(aliquota + vBC);
  const bool porQuantidade = positivo(vAliqProd + qBCProd);
  if (porAliquota && porQuantidade)
    g.wAlerta(QLatin1String(l.id), grupo, QString::fromUtf8(l.descGrupo), QString::fromUtf8(l.alerta));
  CamposImposto c(g, de4);
  // This test and the quantity test below are independent. When both pairs are filled, the alert
  // is raised and two groups with the same name are written, each carrying the same valor.
  if (porAliquota) {
    g.wGrupo(grupo, QLatin1String(l.id));
    c.V(l.idVBC, "vBC", vBC, kDescVBC);
    c.P(l.idAliq, l.tagAliq, aliquota, l.descAliq);
    c.V(l.idValor, l.tagValor, valor, l.descValor);
    g.wGrupo(QStringLiteral("/") + grupo);
  }
  if (porQuantidade) {
    g.wGrupo(grupo, QLatin1String(l.id));
    c.Q(l.idQBC, "qBCProd", qBCProd, kDescQBCProd);
    c.A(l.idVAliq, "vAliqProd", vAliqProd, kDescVAliqProd);
    c.V(l.idValor, l.tagValor, valor, l.descValor);
    g.wGrupo(QStringLiteral("/") + grupo);
  }
}

}  // namespace

// Writes the IPI group for model 55 only, with either IPITrib or IPINT inside it depending on the
// CST. It can change the item: see the default for cEnq.
void TNFeW::GerarIPI(int nItem) {
  if (modelo() != 55) return;
  TIPI& ipi = NFe->Det.Items(nItem)->Imposto.IPI;
  // These four CSTs go to IPITrib. Any other CST goes to IPINT, and only when the option for
  // non-taxed items is on.
  const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
  if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado()) return;
  // An item with ipi00, no cEnq and zero amounts is treated as having no IPI. Setting cEnq is
  // enough to have the group written, and so is one non-zero amount. The test has to come before
  // cEnq gets its default below, since it relies on cEnq still being empty.
  if (ipi.cEnq.isEmpty() && ipi.CST == ipi00 && ipi.vBC.isZero() && ipi.qUnid.isZero() &&
      ipi.vUnid.isZero() && ipi.pIPI.isZero() && ipi.vIPI.isZero())
    return;
  CamposImposto c(Gerador, Usar_tcDe4);
  Gerador.wGrupo(QStringLiteral("IPI"), QStringLiteral("O01"));
  if (versao() < 400)
    c.campo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
            "Classe de enquadramento do IPI para Cigarros e Bebidas");
  c.campo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
          "CNPJ do produtor da mercadoria, quando diferente do emitente");
  c.campo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
  c.campo(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  // ipi is a non-const reference, so the default is stored in the document itself and stays there
  // after writing.
  if (ipi.cEnq.isEmpty()) ipi.cEnq = QStringLiteral("999");
  c.campo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
  if (!tributado) {
    Gerador.wGrupo(QStringLiteral("IPINT"), QStringLiteral("O08"));
    c.CST("O09", CstIpiParaCodigo(ipi.CST));
    Gerador.wGrupo(QStringLiteral("/IPINT"));
  } else {
    // With qUnid 10 and vUnid 0.50 the sum is 10.50, so qUnid and vUnid are written in place of
    // vBC and pIPI. With both at zero the rate form is used.
    const bool porUnidade = positivo(ipi.qUnid + ipi.vUnid);
    // The alert does not stop the writing: when both pairs are filled, the unit form is the one
    // written.
    if (positivo(ipi.vBC + ipi.pIPI) && porUnidade)
      Gerador.wAlerta(
          QStringLiteral("O07"), QStringLiteral("IPITrib"), QStringLiteral("IPI Tributável"),
          QStringLiteral(
              "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"));
    Gerador.wGrupo(QStringLiteral("IPITrib"), QStringLiteral("O07"));
    c.CST("O09", CstIpiParaCodigo(ipi.CST));
    if (porUnidade) {
      c.Q("O11", "qUnid", ipi.qUnid,
          "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por "
          "unidade)");
      c.A("O12", "vUnid", ipi.vUnid, "Valor por Unidade Tributável");
    } else {
      c.V("O10", "vBC", ipi.vBC, kDescVBC);
      c.P("O13", "pIPI", ipi.pIPI, "Alíquota do IPI");
    }
    c.V("O14", "vIPI", ipi.vIPI, "Valor do Imposto sobre Produtos Industrializados");
    Gerador.wGrupo(QStringLiteral("/IPITrib"));
  }
  Gerador.wGrupo(QStringLiteral("/IPI"));
}

void TNFeW::GerarII(int nItem) {
  const TDetCollectionItem& det = *NFe->Det.Items(nItem);
  const TII& ii = det.Imposto.II;
  // A CFOP starting with 3 marks goods entering from abroad. Such an item, for example "3102",
  // gets the II group even with every value at zero; other items need at least one positive value.
  const bool importacao = det.Prod.CFOP.startsWith(QLatin1Char('3'));
  if (!(positivo(ii.vBc) || positivo(ii.vDespAdu) || positivo(ii.vII) || positivo(ii.vIOF) || importacao))
    return;
  CamposImposto c(Gerador, Usar_tcDe4);
  Gerador.wGrupo(QStringLiteral("II"), QStringLiteral("P01"));
  c.V("P02", "vBC", ii.vBc, kDescVBC);
  c.V("P03", "vDespAdu", ii.vDespAdu, "Valor das despesas aduaneiras");
  c.V("P04", "vII", ii.vII, "Valor do Imposto de Importação");
  c.V("P05", "vIOF", ii.vIOF, "Valor do Imposto sobre operações Financeiras");
  Gerador.wGrupo(QStringLiteral("/II"));
}

namespace {

// The functions below take a plain int and compare it with PIS enumerators, even when the caller
// passes a COFINS CST. If the enums drifted apart at these points, COFINS would land in the wrong
// sub-group, so the build stops instead.
static_assert(int(pis02) == int(cof02) && int(pis03) == int(cof03) && int(pis09) == int(cof09) &&
                  int(pis49) == int(cof49) && int(pis99) == int(cof99),
              "the PIS and COFINS CSTs share one order");

// The sub-group of a PIS or COFINS CST, given as its ordinal.
FormaContribuicao formaDaCST(int cst) {
  // The tests depend on their order. pis03 has to be picked out before the range test up to pis09,
  // which would otherwise claim it as NaoTributado; whatever passes all three tests is Outras.
  if (cst <= pis02) return FormaContribuicao::Aliquota;
  if (cst == pis03) return FormaContribuicao::Quantidade;
  if (cst <= pis09) return FormaContribuicao::NaoTributado;
  return FormaContribuicao::Outras;
}

// The CSTs that are written even on an NFC-e whose values are all zero.
bool escritaMesmoZerada(int cst) { return (cst >= pis04 && cst <= pis09) || cst == pis49 || cst == pis99; }

}  // namespace

void TNFeW::GerarPIS(int nItem) {
  const TPIS& p = NFe->Det.Items(nItem)->Imposto.PIS;
  // The CST is used three ways: as the code text to write, as the ordinal that selects the
  // sub-group, and as the ordinal that decides whether an all-zero group is kept.
  gerarContribuicao(Gerador, Usar_tcDe4, modelo(), kPIS,
                    {CstPisParaCodigo(p.CST), formaDaCST(p.CST), escritaMesmoZerada(p.CST), p.vBC, p.pPIS,
                     p.vPIS, p.qBCProd, p.vAliqProd});
}

void TNFeW::GerarCOFINS(int nItem) {
  const TCOFINS& p = NFe->Det.Items(nItem)->Imposto.COFINS;
  // Amounts follow the member order of ValoresContribuicao: base, rate, value, then the quantity
  // pair.
  gerarContribuicao(Gerador, Usar_tcDe4, modelo(), kCOFINS,
                    {CstCofinsParaCodigo(p.CST), formaDaCST(p.CST), escritaMesmoZerada(p.CST), p.vBC,
                     p.pCOFINS, p.vCOFINS, p.qBCProd, p.vAliqProd});
}

void TNFeW::GerarPISST(int nItem) {
  const TPISST& p = NFe->Det.Items(nItem)->Imposto.PISST;
  // vPIS goes last here, after the quantity pair, to match the parameters of gerarSubstituicao.
  gerarSubstituicao(Gerador, Usar_tcDe4, kPISST, p.vBc, p.pPis, p.qBCProd, p.vAliqProd, p.vPIS);
}

void TNFeW::GerarCOFINSST(int nItem) {
  const TCOFINSST& p = NFe->Det.Items(nItem)->Imposto.COFINSST;
  gerarSubstituicao(Gerador, Usar_tcDe4, kCOFINSST, p.vBC, p.pCOFINS, p.qBCProd, p.vAliqProd, p.vCOFINS);
}

// Writes the service tax group, whose fields depend on the layout version: cListServ changes
// format at 310, cSitTrib exists only from 200 up to 299, and the deduction and incentive fields
// start at 310.
void TNFeW::GerarISSQN(int nItem) {
  const TISSQN& s = NFe->Det.Items(nItem)->Imposto.ISSQN;
  // A municipality code or a service list item is enough to write the group, even with no positive
  // amount.
  if (!(positivo(s.vBC) || positivo(s.vAliq) || positivo(s.vISSQN) || s.cMunFG > 0 || !s.cListServ.isEmpty()))
    return;
  const int v = versao();
  CamposImposto c(Gerador, Usar_tcDe4);
  Gerador.wGrupo(QStringLiteral("ISSQN"), QStringLiteral("U01"));
  c.V("U02", "vBC", s.vBC, "Valor da Base de Cálculo do ISSQN");
  c.P("U03", "vAliq", s.vAliq, "Alíquota");
  c.V("U04", "vISSQN", s.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
  c.campo(tcInt, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
  // The check runs after the field is written, so a code that fails it still appears in the output
  // and only adds an alert.
  if (!CodigoMunicipioConfere(s.cMunFG))
    Gerador.wAlerta(QStringLiteral("U05"), QStringLiteral("cMunFG"), QStringLiteral("Código do Município FG"),
                    MsgGerador::ConteudoInvalido());
  // Holds the service item without its separator, so that one numeric check serves both formats.
  QString itemLista;
  if (v < 310) {
    c.campo(tcStr, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
    itemLista = s.cListServ;
  } else {
    c.campo(tcStr, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
    // Skips the character at index 2: "14.01" gives "14" plus "01", so 1401 is what gets checked.
    itemLista = s.cListServ.mid(0, 2) + s.cListServ.mid(3, 2);
  }
  // An empty item is not checked here. Text that is not a number becomes 0 through toInt, and that
  // 0 is what the check receives.
  if (Opcoes.ValidarListaServicos() && !s.cListServ.isEmpty() && !ItemListaServicoConfere(itemLista.toInt()))
    Gerador.wAlerta(QStringLiteral("U06"), QStringLiteral("cListServ"),
                    QStringLiteral("Lista Prestação de Serviços"), MsgGerador::ConteudoInvalido());
  // Id U07 is used here for cSitTrib and below for vDeducao. The version ranges do not overlap, so
  // one document cannot contain both.
  if (v >= 200 && v < 300)
    c.campo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribParaCodigo(s.cSitTrib),
            "Código de Tributação do ISSQN");
  if (v >= 310) {
    // The trailing 0 replaces the default occ of 1 in V. In this block only indISS and
    // indIncentivo pass 1.
    c.V("U07", "vDeducao", s.vDeducao, "Valor da Dedução", 0);
    c.V("U08", "vOutro", s.vOutro, "Valor Outras Deduções", 0);
    c.V("U09", "vDescIncond", s.vDescIncond, "Valor Desconto Incondicionado", 0);
    c.V("U10", "vDescCond", s.vDescCond, "Valor Desconto Condicionado", 0);
    c.V("U12", "vISSRet", s.vISSRet, "Valor Retenção ISS", 0);
    c.campo(tcStr, "U13", "indISS", 1, 1, 1, IndISSParaCodigo(s.indISS), "Indicador da Exigibilidade do ISS");
    c.campo(tcStr, "U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
    c.campo(tcInt, "U15", "cMun", 1, 7, 0, s.cMun, "Código do Município");
    c.campo(tcInt, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País");
    c.campo(tcStr, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
    c.campo(tcStr, "U18", "indIncentivo", 1, 1, 1, IndIncentivoParaCodigo(s.indIncentivo),
            "Indicador de Incentivo Fiscal");
  }
  Gerador.wGrupo(QStringLiteral("/ISSQN"));
}

// Has no condition of its own, so each call writes the group, even with zero values; whether an
// item needs it must be decided before calling. Both values come from the item itself, not from
// its Imposto.
void TNFeW::GerarImpostoDevol(int nItem) {
  const TDetCollectionItem& det = *NFe->Det.Items(nItem);
  CamposImposto c(Gerador, Usar_tcDe4);
  Gerador.wGrupo(QStringLiteral("impostoDevol"), QStringLiteral("U50"));
  c.P2("U51", "pDevol", det.pDevol, "Percentual da Mercadoria Devolvida");
  // This IPI group is nested in impostoDevol and is separate from the one GerarIPI writes, so it
  // must be closed before its parent.
  Gerador.wGrupo(QStringLiteral("IPI"), QStringLiteral("U60"));
  c.V("U61", "vIPIDevol", det.vIPIDevol, "Valor do IPI Devolvido");
  Gerador.wGrupo(QStringLiteral("/IPI"));
  Gerador.wGrupo(QStringLiteral("/impostoDevol"));
}

// Writes the group on each call without looking at the values, so the caller decides which items
// get it. Only the FCP base depends on the layout version.
void TNFeW::GerarICMSUFDest(int nItem) {
  const TICMSUFDest& d = NFe->Det.Items(nItem)->Imposto.ICMSUFDest;
  CamposImposto c(Gerador, Usar_tcDe4);
  Gerador.wGrupo(QStringLiteral("ICMSUFDest"), QStringLiteral("NA01"));
  c.V("NA03", "vBCUFDest", d.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
  if (versao() >= 400)
    c.V("NA04", "vBCFCPUFDest", d.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário");
  c.P("NA05", "pFCPUFDest", d.pFCPUFDest, "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
  c.P("NA07", "pICMSUFDest", d.pICMSUFDest, "Alíquota interna da UF do destinatário");
  // Uses P2, so this rate keeps the tcDe2 form while the other percentages in the group follow
  // Usar_tcDe4.
  c.P2("NA09", "pICMSInter", d.pICMSInter, "Alíquota interestadual das UF envolvidas");
  c.P("NA11", "pICMSInterPart", d.pICMSInterPart, "Percentual provisório de partilha entre os Estados");
  c.V("NA13", "vFCPUFDest", d.vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
  c.V("NA15", "vICMSUFDest", d.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
  c.V("NA17", "vICMSUFRemet", d.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
  Gerador.wGrupo(QStringLiteral("/ICMSUFDest"));
}
