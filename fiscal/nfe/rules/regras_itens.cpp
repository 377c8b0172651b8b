// Rules per item, the totals against the item sums, and the payments.
#include <QStringList>

#include "fiscal/nfe/rules/regras_interno.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"

namespace nferegras {

namespace {

// Judges a note item by item, then its totals, then its payments, and appends one message to the
// shared Contexto for each condition that fails. regrasDosItens runs the item rules on an item
// first and then adds that item's values to a set of sums, which it compares with the declared
// totals once the loop is over. regrasDosPagamentos does not use those sums: it compares the
// payments with the declared vNF. A failed rule never stops the ones after it, so one note can
// collect several messages, in the order the rules are written.
const int kGLP = 210203001;

// Consumer-note CFOPs; the whole code must match one of them.
bool cfopNFCeAceito(const QString& cfop) {
  // Built once, on the first call. Only the digits extracted from the trimmed code are looked up.
  static const QStringList aceitos = {"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5933"};
  return aceitos.contains(ExtrairAlgarismos(cfop.trimmed()));
}

// A blank code and the literal "SEM GTIN" both count as having no GTIN; the literal is matched
// with its case.
bool semGtin(const QString& s) { return s.trimmed().isEmpty() || s.trimmed() == "SEM GTIN"; }

// Sums of the item values. Each field but vServ is compared with the declared total of the same
// name; vServ only enters the computed total of the note.
struct Somas {
  Currency vBC, vICMS, vICMSDeson, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vPIS, vCOFINS;
  Currency vOutro, vFCP, vFCPST, vFCPSTRet, vIPIDevol, vServ, vTotTrib;
};

// Applies the rules that need a single item. The order matters in one place: the rules after the
// version test run only for layout 4.00 and later, so a rule for older layouts has to stand before
// it.
void regrasDoItem(Contexto& c, const TDetCollectionItem& det) {
  const TNFe& n = c.nfe;
  const TProd& p = det.Prod;
  const TImposto& imp = det.Imposto;
  const QString sufixo = " [nItem: " + QString::number(p.nItem) + "]";
  // Wraps Contexto::falha so that each message names its item, as in "725-Rejeição: NFC-e com CFOP
  // inválido [nItem: 3]".
  auto falha = [&](bool condicao, const char* texto) {
    c.falha(condicao, QString::fromUtf8(texto) + sufixo);
  };

  const QString ncm = p.NCM.trimmed();
  // The two-character "00" is let through; otherwise fewer than 8 characters fail, an empty NCM
  // included. Only the length is tested.
  falha(ncm != "00" && ncm.length() < 8, "777-Rejeição: Obrigatória a informação do NCM completo");
  if (c.nfce()) {
    falha(!cfopNFCeAceito(p.CFOP), "725-Rejeição: NFC-e com CFOP inválido");
    // Such an item is also left out of the sums in regrasDosItens.
    falha(p.IndTot == itNaoSomaTotalNFe,
          "774-Rejeição: NFC-e com indicador de item não participante do total");
    falha(!p.veicProd.chassi.isEmpty(), "736-Rejeição: NFC-e com grupo de Veículos novos");
    falha(p.med.Count() > 0, "737-Rejeição: NFC-e com grupo de Medicamentos");
    falha(p.arma.Count() > 0, "738-Rejeição: NFC-e com grupo de Armamentos");
    falha(!p.nRECOPI.isEmpty(), "348-Rejeição: NFC-e com grupo RECOPI");
    falha(imp.ICMS.CST == cst50, "766-Rejeição: NFC-e com CST 50-Suspensão");
    falha(imp.ICMS.CST == cst51, "740-Rejeição: NFC-e com CST 51-Diferimento");
    falha(imp.ICMS.CST == cstPart10 || imp.ICMS.CST == cstPart90,
          "741-Rejeição: NFC-e com Partilha de ICMS entre UF");
    const TIPI& ipi = imp.IPI;
    // A group counts as informed as soon as one of its fields is filled, so a cEnq alone is enough
    // even when the IPI values are all zero.
    falha(!ipi.cEnq.isEmpty() || ipi.vBC != 0 || ipi.qUnid != 0 || ipi.vUnid != 0 || ipi.pIPI != 0 ||
              ipi.vIPI != 0,
          "742-Rejeição: NFC-e com grupo do IPI");
    const TII& ii = imp.II;
    // A CFOP beginning with 3 fails here even with a zero II group. It fails rule 725 as well,
    // since the accepted codes all begin with 5.
    falha(ii.vBc > 0 || ii.vDespAdu > 0 || ii.vII > 0 || ii.vIOF > 0 || p.CFOP.startsWith('3'),
          "743-Rejeição: NFC-e com grupo do II");
    const TPISST& ps = imp.PISST;
    falha(ps.vBc > 0 || ps.pPis > 0 || ps.qBCProd > 0 || ps.vAliqProd > 0 || ps.vPIS > 0,
          "746-Rejeição: NFC-e com grupo do PIS-ST");
    const TCOFINSST& cs = imp.COFINSST;
    falha(cs.vBC > 0 || cs.pCOFINS > 0 || cs.qBCProd > 0 || cs.vAliqProd > 0 || cs.vCOFINS > 0,
          "749-Rejeição: NFC-e com grupo da COFINS-ST");
  }
  if (c.nfe55() && c.v400())
    falha(p.comb.cProdANP == kGLP && !(p.comb.vPart > 0),
          "856-Rejeição: Campo valor de partida não preenchido para produto GLP");

  const TICMS& icms = imp.ICMS;
  const bool cstCalculado = icms.CST == cst00 || icms.CST == cst10 || icms.CST == cst20 || icms.CST == cst70;
  // Checked only for normal notes and the four CSTs above. A base of 200.00 at 18% gives 36.00, so
  // a declared 36.50 is refused; the tolerance of 0.01 absorbs rounding.
  falha(cstCalculado && n.Ide.finNFe == fnNormal &&
            CompararComTolerancia(icms.vICMS.toDouble(), icms.pICMS.toDouble() * icms.vBC.toDouble() / 100.0,
                                  0.01) != 0,
        "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota");
  falha(icms.motDesICMS == mdiSuframa && n.Dest.ISUF.isEmpty(),
        "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM");
  const TISSQN& iss = imp.ISSQN;
  falha(n.Emit.IM.isEmpty() &&
            (iss.vBC > 0 || iss.vAliq > 0 || iss.vISSQN > 0 || iss.cMunFG >= 1 || !iss.cListServ.isEmpty()),
        "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal");
  // Zero means no municipality was given and is not checked.
  falha(iss.cMunFG > 0 && !CodigoMunicipioConfere(iss.cMunFG),
        "287-Rejeição: Código Município do FG - ISSQN: dígito inválido");

  if (!c.v400()) return;
  // "SEM GTIN" is a declared absence: it skips the digit and prefix checks but still satisfies
  // rule 889, which refuses only a blank field.
  const bool temEan = !p.cEAN.trimmed().isEmpty() && p.cEAN != "SEM GTIN";
  falha(temEan && !GTINCorreto(p.cEAN), "611-Rejeição: GTIN (cEAN) inválido");
  falha(temEan && !PrefixoGTINCorreto(p.cEAN), "882-Rejeição: GTIN (cEAN) com prefixo inválido");
  // Together with rule 886 below, this makes the two codes go in pairs: a GTIN in one field and
  // "SEM GTIN" in the other fails whichever side is missing.
  falha(temEan && semGtin(p.cEANTrib),
        "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável");
  const bool temEanTrib = !p.cEANTrib.trimmed().isEmpty() && p.cEANTrib != "SEM GTIN";
  falha(temEanTrib && !GTINCorreto(p.cEANTrib),
        "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido");
  falha(temEanTrib && !PrefixoGTINCorreto(p.cEANTrib),
        "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido");
  falha(temEanTrib && semGtin(p.cEAN),
        "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN");
  falha(p.cEAN.trimmed().isEmpty(), "889-Rejeição: Obrigatória a informação do GTIN para o produto");
  falha(p.indEscala == ieNaoRelevante && p.CNPJFab.isEmpty(),
        "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante");
  // Tested whenever the field is filled, whatever indEscala says.
  falha(!p.CNPJFab.isEmpty() && !CNPJCorreto(p.CNPJFab),
        "489-Rejeição: CNPJFab informado inválido (DV ou zeros)");
  falha(p.comb.cProdANP == kGLP && p.uTrib.toUpper() != "KG",
        "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado");
  // Each batch is judged alone, so two bad batches of one item give the same message twice.
  for (int i = 0; i < p.rastro.Count(); ++i) {
    const TRastroCollectionItem& r = *p.rastro[i];
    falha(r.dFab.value() > n.Ide.dEmi.value(),
          "877-Rejeição: Data de fabricação maior que a data de processamento");
    falha(r.dVal.value() < r.dFab.value(),
          "870-Rejeição: Data de validade incompatível com data de fabricação");
  }
  for (int i = 0; i < p.med.Count(); ++i)
    falha(!p.med[i]->cProdANVISA.isEmpty() && p.rastro.Count() == 0,
          "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade");
  falha(p.comb.cProdANP != kGLP && (p.comb.pGLP > 0 || p.comb.pGNn > 0 || p.comb.pGNi > 0),
        "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de "
        "GLP");
  // The three percentages must add up to exactly 100, as 60 + 30 + 10 do. A GLP item that leaves
  // them all at zero fails too.
  falha(p.comb.cProdANP == kGLP && p.comb.pGLP + p.comb.pGNn + p.comb.pGNi != Currency(100),
        "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100");
}

}  // namespace

// Gathers sums and flags in one pass over the items, then judges the totals. A note with no items
// is compared against zero sums, which relies on a default Currency being zero.
void regrasDosItens(Contexto& c) {
  const TNFe& n = c.nfe;
  Somas s;
  bool faturamentoDireto = false, importacao = false, ufConsumoDiferente = false;
  for (int i = 0; i < n.Det.Count(); ++i) {
    const TDetCollectionItem& det = *n.Det[i];
    regrasDoItem(c, det);
    const TProd& p = det.Prod;
    const TICMS& icms = det.Imposto.ICMS;
    // Only items marked as part of the total are summed. The flags set after this block look at
    // all items, marked or not.
    if (p.IndTot == itSomaTotalNFe) {
      s.vBC += icms.vBC;
      s.vICMS += icms.vICMS;
      s.vICMSDeson += icms.vICMSDeson;
      s.vBCST += icms.vBCST;
      s.vST += icms.vICMSST;
      // A service item (with an ISSQN group) counts in the ISSQN totals, not in the products' total.
      const bool servico = !det.Imposto.ISSQN.cListServ.isEmpty();
      // A product with NCM "00" adds nothing to vProd unless the note is an adjustment. Its
      // freight, discount and taxes are still summed.
      if (!servico && (p.NCM != "00" || n.Ide.finNFe == fnAjuste)) s.vProd += p.vProd;
      if (servico) s.vServ += p.vProd;
      s.vFrete += p.vFrete;
      s.vSeg += p.vSeg;
      s.vDesc += p.vDesc;
      s.vII += det.Imposto.II.vII;
      s.vIPI += det.Imposto.IPI.vIPI;
      s.vPIS += det.Imposto.PIS.vPIS;
      s.vCOFINS += det.Imposto.COFINS.vCOFINS;
      s.vOutro += p.vOutro;
      s.vFCP += icms.vFCP;
      s.vFCPST += icms.vFCPST;
      s.vFCPSTRet += icms.vFCPSTRet;
      s.vIPIDevol += det.vIPIDevol;
      s.vTotTrib += det.Imposto.vTotTrib;
    }
    if (p.veicProd.tpOP == toFaturamentoDireto) faturamentoDireto = true;
    if (p.CFOP.startsWith('3')) importacao = true;
    // One item with a different consumption state is enough to switch off rule 772 for the whole
    // note.
    if (c.v400() && !p.comb.UFcons.isEmpty() && p.comb.UFcons != n.Emit.EnderEmit.UF)
      ufConsumoDiferente = true;
  }

  const TDest& dest = n.Dest;
  if (!ufConsumoDiferente)
    c.falha(n.Ide.idDest == doInterestadual && dest.EnderDest.UF == n.Emit.EnderEmit.UF &&
                dest.CNPJCPF != n.Emit.CNPJCPF,
            "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente");

  const TICMSTot& t = n.Total.ICMSTot;
  // These comparisons are exact, so a difference of one cent fails.
  c.falha(t.vBC != s.vBC, "531-Rejeição: Total da BC ICMS difere do somatório dos itens");
  c.falha(t.vICMS != s.vICMS, "532-Rejeição: Total do ICMS difere do somatório dos itens");
  c.falha(t.vICMSDeson != s.vICMSDeson,
          "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens");
  c.falha(t.vBCST != s.vBCST, "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens");
  c.falha(t.vST != s.vST, "534-Rejeição: Total do ICMS-ST difere do somatório dos itens");
  c.falha(t.vProd != s.vProd, "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens");
  c.falha(t.vFrete != s.vFrete, "535-Rejeição: Total do Frete difere do somatório dos itens");
  c.falha(t.vSeg != s.vSeg, "536-Rejeição: Total do Seguro difere do somatório dos itens");
  c.falha(t.vDesc != s.vDesc, "537-Rejeição: Total do Desconto difere do somatório dos itens");
  c.falha(t.vII != s.vII, "601-Rejeição: Total do II difere do somatório dos itens");
  c.falha(t.vIPI != s.vIPI, "538-Rejeição: Total do IPI difere do somatório dos itens");
  c.falha(t.vPIS != s.vPIS, "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS");
  c.falha(t.vCOFINS != s.vCOFINS,
          "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS");
  c.falha(t.vOutro != s.vOutro, "604-Rejeição: Total do vOutro difere do somatório dos itens");
  c.falha(t.vFCP != s.vFCP, "861-Rejeição: Total do FCP difere do somatório dos itens");
  // Only model 55 has these three totals compared, yet vFCPST and vIPIDevol enter the computed
  // note total for other models too.
  if (c.nfe55()) {
    c.falha(t.vFCPST != s.vFCPST, "862-Rejeição: Total do FCP ST difere do somatório dos itens");
    c.falha(
        t.vFCPSTRet != s.vFCPSTRet,
        "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos "
        "itens");
    c.falha(t.vIPIDevol != s.vIPIDevol, "863-Rejeição: Total do IPI devolvido difere do somatório dos itens");
  }
  // A single item with a CFOP beginning with 3 skips the check of the note's total.
  if (!importacao) {
    // The services enter the note's total at their value (ISSQNtot.vServ), which a deduction in
    // the ISS base does not lower.
    Currency total =
        s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + s.vServ - s.vDesc - s.vICMSDeson;
    // With direct invoicing on at least one vehicle item, the ST, FCP-ST and returned IPI amounts
    // stay out of the expected total.
    if (!faturamentoDireto) total += s.vST + s.vFCPST + s.vIPIDevol;
    // The total is accepted with or without the relieved ICMS deducted. With products of 100.00
    // and vICMSDeson of 18.00, both 82.00 and 100.00 pass.
    c.falha(t.vNF != total && t.vNF != total + s.vICMSDeson,
            "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.");
  }
  c.falha(t.vTotTrib != s.vTotTrib,
          "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens");
}

// Adds up the payments and applies the rules that fit the layout version, the model and the
// purpose of the note.
void regrasDosPagamentos(Contexto& c) {
  const TNFe& n = c.nfe;
  const Currency vNF = n.Total.ICMSTot.vNF;
  Currency soma;
  bool semPagamento = false;
  for (int i = 0; i < n.pag.Count(); ++i) {
    soma += n.pag[i]->vPag;
    if (n.pag[i]->tPag == fpSemPagamento) semPagamento = true;
  }
  const TfisFinalidadeNFe fin = n.Ide.finNFe;
  // Before layout 4.00 the payments of a consumer note must equal the total exactly; from 4.00 on,
  // the change is taken into account instead.
  c.falha(c.nfce() && !c.v400() && soma != vNF,
          "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal");
  if (c.v400() && (fin == fnNormal || fin == fnComplementar)) {
    if (c.nfce()) {
      c.falha(semPagamento, "899-Rejeição: Informado incorretamente o campo meio de pagamento");
      c.falha(vNF > soma, "865-Rejeição: Total dos pagamentos menor que o total da nota");
    }
    // For a total of 87.50 paid with 100.00, change of 12.50 passes, change of 10.00 fails rule
    // 869 and no change fails rule 866. These two rules apply to both models, so a model 55 note
    // without payments or change passes.
    const Currency troco = n.pag.vTroco;
    c.falha(troco == 0 && soma > vNF,
            "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total "
            "da nota");
    c.falha(troco > 0 && vNF != soma - troco, "869-Rejeição: Valor do troco incorreto");
  }
  // Each payment with another means adds its own message; a return with an empty payment list adds
  // none.
  if (c.v400() && fin == fnDevolucao)
    for (int i = 0; i < n.pag.Count(); ++i)
      c.falha(n.pag[i]->tPag != fpSemPagamento,
              "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento");
}

}  // namespace nferegras
