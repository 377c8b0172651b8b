// NF-e writer: the note totals (ICMSTot, ISSQNtot, retTrib), the billing (fat, dup) and the
// payments (pag, detPag, card). Every amount is written as the model holds it.
#include "fiscal/nfe/nfew.h"
#include "fiscal/nfe/nfew_campos.h"
#include "fiscal/util/enumeracoes.h"

using nfew::positivo;
using nfew::valor;

// Writes the total group in the order ICMSTot, ISSQNtot, retTrib. ICMSTot has no condition, so
// total always gets a child, while the other two return without output when none of their tested
// amounts is positive. The methods share one Gerador, in which a name with a leading slash closes
// a group, so whatever a method opens it must also close. That is why the early returns stand
// before the opening wGrupo.
void TNFeW::GerarTotal() {
  Gerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
  GerarICMSTot();
  GerarISSQNtot();
  GerarRetTrib();
  Gerador.wGrupo(QStringLiteral("/total"));
}

// Follows the field order of the layout, which the schema treats as a sequence. This is why the
// version tests are split into small blocks: vFCP has to fall between vICMSUFRemet and vBCST, and
// vIPIDevol right after vIPI. With versao() at 310, vICMSDeson is written but vFCP is not; at 400
// both are. The 1 or 0 before the label marks a field as required or optional, so a new field
// needs both the right place and the right flag.
void TNFeW::GerarICMSTot() {
  const TICMSTot& t = NFe->Total.ICMSTot;
  const int v = versao();
  TGerador& g = Gerador;
  g.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
  valor(g, "W03", "vBC", t.vBC, 1, "Valor da BC do ICMS");
  valor(g, "W04", "vICMS", t.vICMS, 1, "Valor do ICMS");
  if (v >= 310) {
    valor(g, "W04a", "vICMSDeson", t.vICMSDeson, 1, "Valor do ICMS Desoneração");
    valor(g, "W04c", "vFCPUFDest", t.vFCPUFDest, 0, "Valor do ICMS");
    valor(g, "W04e", "vICMSUFDest", t.vICMSUFDest, 0, "Valor do ICMS");
    valor(g, "W04g", "vICMSUFRemet", t.vICMSUFRemet, 0, "Valor do ICMS");
  }
  if (v >= 400)
    valor(g, "W04h", "vFCP", t.vFCP, 1, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  valor(g, "W05", "vBCST", t.vBCST, 1, "Valor da BC do ICMS ST");
  valor(g, "W06", "vST", t.vST, 1, "Valor TOTAL Icms substituição Tributária");
  if (v >= 400) {
    valor(g, "W06a", "vFCPST", t.vFCPST, 1, "Valor do FCP retido por Substituição Tributária");
    valor(g, "W06b", "vFCPSTRet", t.vFCPSTRet, 1, "Valor do FCP retido por Substituição Tributária");
  }
  valor(g, "W07", "vProd", t.vProd, 1, "Valor Total Bruto dos Produtos ou Serviços");
  valor(g, "W08", "vFrete", t.vFrete, 1, "Valor Total do Frete");
  valor(g, "W09", "vSeg", t.vSeg, 1, "Valor Total do Seguro");
  valor(g, "W10", "vDesc", t.vDesc, 1, "Valor do desconto");
  valor(g, "W11", "vII", t.vII, 1, "Valor do Imposto de Importação");
  valor(g, "W12", "vIPI", t.vIPI, 1, "Valor do Imposto sobre Produtos Industrializados");
  if (v >= 400) valor(g, "W12a", "vIPIDevol", t.vIPIDevol, 1, "Valor do IPI Devolvido");
  valor(g, "W13", "vPIS", t.vPIS, 1, "Valor do PIS");
  valor(g, "W14", "vCOFINS", t.vCOFINS, 1, "Valor do COFINS");
  valor(g, "W15", "vOutro", t.vOutro, 1, "Outras Despesas Acessórias");
  valor(g, "W16", "vNF", t.vNF, 1, "Valor Total do DF-e");
  // Unlike the other amounts written at every version, this one is optional.
  valor(g, "W16a", "vTotTrib", t.vTotTrib, 0, "Valor Aproximado Total de Tributos");
  g.wGrupo(QStringLiteral("/ICMSTot"));
}

void TNFeW::GerarISSQNtot() {
  const TISSQNtot& t = NFe->Total.ISSQNtot;
  // Only these five amounts open the group. The deductions, discounts and retained ISS further
  // down are written when one of the five is positive, but do not open it by themselves.
  if (!(positivo(t.vServ) || positivo(t.vBC) || positivo(t.vISS) || positivo(t.vPIS) || positivo(t.vCOFINS)))
    return;
  TGerador& g = Gerador;
  g.wGrupo(QStringLiteral("ISSQNtot"), QStringLiteral("W17"));
  valor(g, "W18", "vServ", t.vServ, 0,
        "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
  valor(g, "W19", "vBC", t.vBC, 0, "Valor da BC do ICMS");
  valor(g, "W20", "vISS", t.vISS, 0, "Valor do Imposto sobre Serviço");
  valor(g, "W21", "vPIS", t.vPIS, 0, "Valor do PIS");
  valor(g, "W22", "vCOFINS", t.vCOFINS, 0, "Valor do COFINS");
  // The fields from here to cRegTrib belong to layout 3.10 and later; an older layout closes the
  // group after vCOFINS.
  if (versao() >= 310) {
    // Once the group is open at these versions the service date is required, so the model must
    // have dCompet filled for any note with service totals.
    g.wCampo(tcDat, QStringLiteral("W22a"), QStringLiteral("dCompet"), 10, 10, 1, t.dCompet,
             QStringLiteral("Data da Prestação do Serviço"));
    valor(g, "W22b", "vDeducao", t.vDeducao, 0, "Valor da Dedução");
    valor(g, "W22c", "vOutro", t.vOutro, 0, "Valor Outras Deduções");
    valor(g, "W22d", "vDescIncond", t.vDescIncond, 0, "Valor Desconto Incondicionado");
    valor(g, "W22e", "vDescCond", t.vDescCond, 0, "Valor Desconto Condicionado");
    valor(g, "W22f", "vISSRet", t.vISSRet, 0, "Valor Retenção ISS");
    // The "none" value is kept away from the conversion, so a note without a special regime gets
    // no cRegTrib element.
    if (t.cRegTrib != RTISSNenhum)
      g.wCampo(tcStr, QStringLiteral("W22g"), QStringLiteral("cRegTrib"), 1, 1, 0,
               RegTribISSQNParaCodigo(t.cRegTrib), QStringLiteral("Código do Regime Especial de Tributação"));
  }
  g.wGrupo(QStringLiteral("/ISSQNtot"));
}

// Same pattern as ISSQNtot, except that the condition covers all seven amounts of the group. One
// positive value, say vRetPIS = 10, opens it; the other six are passed as optional.
void TNFeW::GerarRetTrib() {
  const TretTrib& r = NFe->Total.retTrib;
  if (!(positivo(r.vRetPIS) || positivo(r.vRetCOFINS) || positivo(r.vRetCSLL) || positivo(r.vBCIRRF) ||
        positivo(r.vIRRF) || positivo(r.vBCRetPrev) || positivo(r.vRetPrev)))
    return;
  TGerador& g = Gerador;
  g.wGrupo(QStringLiteral("retTrib"), QStringLiteral("W23"));
  valor(g, "W24", "vRetPIS", r.vRetPIS, 0, "Valor Retido do PIS");
  valor(g, "W25", "vRetCOFINS", r.vRetCOFINS, 0, "Valor Retido do COFINS");
  valor(g, "W26", "vRetCSLL", r.vRetCSLL, 0, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
  valor(g, "W27", "vBCIRRF", r.vBCIRRF, 0, "Base de Cálculo do IRRF");
  valor(g, "W28", "vIRRF", r.vIRRF, 0, "Valor do Imposto de Renda Retido na Fonte");
  valor(g, "W29", "vBCRetPrev", r.vBCRetPrev, 0, "Base de Cálculo da Retenção da Previdência Social");
  valor(g, "W30", "vRetPrev", r.vRetPrev, 0, "Valor da Retenção da Previdência Social");
  g.wGrupo(QStringLiteral("/retTrib"));
}

namespace {

// Shared by GerarCobr and GerarFat so that both agree on whether there is a bill. A number made of
// blanks counts as no number, and one positive amount is enough without any number.
bool faturaPreenchida(const TFat& f) {
  return !f.nFat.trimmed().isEmpty() || positivo(f.vOrig) || positivo(f.vDesc) || positivo(f.vLiq);
}

}  // namespace

// The outer group is needed when there is a bill or at least one instalment. With two items in Dup
// and an empty Fat, cobr is opened, GerarFat returns without output and GerarDup writes both.
// Without this test a note with neither would get an empty cobr.
void TNFeW::GerarCobr() {
  if (!faturaPreenchida(NFe->Cobr.Fat) && NFe->Cobr.Dup.Count() == 0) return;
  Gerador.wGrupo(QStringLiteral("cobr"), QStringLiteral("Y01"));
  GerarFat();
  GerarDup();
  Gerador.wGrupo(QStringLiteral("/cobr"));
}

void TNFeW::GerarFat() {
  const TFat& f = NFe->Cobr.Fat;
  // Tested again because GerarCobr may come here on account of the instalments alone.
  if (!faturaPreenchida(f)) return;
  // The && binds tighter than the ?:, so the three amounts become required only when the option is
  // on and the layout is 4.00 or later; in the other cases they stay optional.
  const int occ = Opcoes.CamposFatObrigatorios && versao() >= 400 ? 1 : 0;
  TGerador& g = Gerador;
  g.wGrupo(QStringLiteral("fat"), QStringLiteral("Y02"));
  // The bill's number is optional in the schema: a bill without one is written without nFat
  // (an empty nFat would make a valid note fail the schema).
  g.wCampo(tcStr, QStringLiteral("Y03"), QStringLiteral("nFat"), 1, 60, 0, f.nFat,
           QStringLiteral("Número da fatura"));
  valor(g, "Y04", "vOrig", f.vOrig, occ, "Valor Original da Fatura");
  valor(g, "Y05", "vDesc", f.vDesc, occ, "Valor do desconto");
  valor(g, "Y06", "vLiq", f.vLiq, occ, "Valor Líquido da Fatura");
  g.wGrupo(QStringLiteral("/fat"));
}

void TNFeW::GerarDup() {
  const TDupCollection& lista = NFe->Cobr.Dup;
  // From 4.00 on the number and due date of an instalment are required; before that they may be
  // left out. The amount is required at every version.
  const int occ = versao() >= 400 ? 1 : 0;
  TGerador& g = Gerador;
  for (int i = 0; i < lista.Count(); ++i) {
    const TDupCollectionItem& d = *lista.Items(i);
    g.wGrupo(QStringLiteral("dup"), QStringLiteral("Y07"));
    g.wCampo(tcStr, QStringLiteral("Y08"), QStringLiteral("nDup"), 1, 60, occ, d.nDup,
             QStringLiteral("Número da duplicata"));
    g.wCampo(tcDat, QStringLiteral("Y09"), QStringLiteral("dVenc"), 10, 10, occ, d.dVenc,
             QStringLiteral("Data de vencimento"));
    valor(g, "Y10", "vDup", d.vDup, 1, "Valor da duplicata");
    g.wGrupo(QStringLiteral("/dup"));
  }
  // The count is checked after the loop, which has no cap: with 121 instalments all 121 are
  // already written when the limit of 120 is tested.
  alertaMaximo(lista.Count(), 120, QStringLiteral("Y07"), QStringLiteral("dup"),
               QStringLiteral("Numero do item"));
}

// The group's shape depends on the version. From 4.00 on, a single pag wraps one detPag for each
// payment and ends with vTroco; before that, each payment is a pag of its own. Two payments thus
// give one pag with two detPag at 400, but two pag groups at 310. The v4 flag steers every opening
// and closing name, so they must be changed in pairs.
void TNFeW::GerarPag() {
  const TpagCollection& lista = NFe->pag;
  const bool v4 = versao() >= 400;
  TGerador& g = Gerador;
  if (v4) g.wGrupo(QStringLiteral("pag"), QStringLiteral("YA01"));
  for (int i = 0; i < lista.Count(); ++i) {
    const TpagCollectionItem& p = *lista.Items(i);
    if (v4) {
      g.wGrupo(QStringLiteral("detPag"), QStringLiteral("YA01a"));
      g.wCampo(tcStr, QStringLiteral("YA01b"), QStringLiteral("indPag"), 1, 1, 0,
               IndicadorPagamentoParaCodigo(p.indPag), QStringLiteral("Indicador da forma de pagamento"));
    } else {
      g.wGrupo(QStringLiteral("pag"), QStringLiteral("YA01"));
    }
    g.wCampo(tcStr, QStringLiteral("YA02"), QStringLiteral("tPag"), 2, 2, 1, FormaPagamentoParaCodigo(p.tPag),
             QStringLiteral("Forma de Pagamento"));
    // The description exists only from 4.00 on, and a blank one is dropped here before it meets
    // the minimum length of 2.
    if (v4 && !p.xPag.trimmed().isEmpty())
      g.wCampo(tcStr, QStringLiteral("YA02a"), QStringLiteral("xPag"), 2, 60, 0, p.xPag,
               QStringLiteral("Descrição do meio de pagamento"));
    valor(g, "YA03", "vPag", p.vPag, 1, "Valor do Pagamento");
    const bool cartao = p.tPag == fpCartaoCredito || p.tPag == fpCartaoDebito;
    // Card data is considered for credit and debit cards only, and then only if there is a CNPJ or
    // a stated integration type; a card payment with neither gets no card group.
    if (cartao && (!p.CNPJ.isEmpty() || p.tpIntegra != tiNaoInformado)) {
      g.wGrupo(QStringLiteral("card"), QStringLiteral("YA04"));
      g.wCampo(tcStr, QStringLiteral("YA04a"), QStringLiteral("tpIntegra"), 1, 1, 1,
               TipoIntegracaoParaCodigo(p.tpIntegra), QStringLiteral("Tipo de Integração para pagamento"));
      // Brand and authorisation number go together with the CNPJ. When only tpIntegra is stated,
      // the card group holds that one field.
      if (!p.CNPJ.isEmpty()) {
        g.wCampo(tcStr, QStringLiteral("YA05"), QStringLiteral("CNPJ"), 14, 14, 0, p.CNPJ,
                 QStringLiteral("CNPJ(MF)"));
        g.wCampo(tcStr, QStringLiteral("YA06"), QStringLiteral("tBand"), 2, 2, 0,
                 BandeiraCartaoParaCodigo(p.tBand), QStringLiteral("Bandeira da Operadora de Cartão"));
        g.wCampo(tcStr, QStringLiteral("YA07"), QStringLiteral("cAut"), 1, 20, 0, p.cAut,
                 QStringLiteral("Número da Autorização"));
      }
      g.wGrupo(QStringLiteral("/card"));
    }
    // Closes what was opened at the top of this pass: detPag inside the shared pag, or the
    // payment's own pag.
    g.wGrupo(v4 ? QStringLiteral("/detPag") : QStringLiteral("/pag"));
  }
  if (v4) {
    // The change belongs to the whole list and not to one payment, so it follows the last detPag,
    // just before the shared pag is closed.
    valor(g, "YA09", "vTroco", lista.vTroco, 0, "Valor do Pagamento");
    g.wGrupo(QStringLiteral("/pag"));
  }
  alertaMaximo(lista.Count(), 100, QStringLiteral("YA01"), QStringLiteral("pag"), QString());
}
