// NF-e writer: the ICMS group of an item, one inner group chosen by the issuer's regime and
// the item's CST (regular regime) or CSOSN (Simples Nacional), per layout version.
#include "fiscal/nfe/nfew.h"
#include "fiscal/nfe/nfew_campos.h"
#include "fiscal/util/enumeracoes.h"

namespace {

// Descriptions passed with the ICMS fields (they show in the generator's alerts).
QString descricaoICMS(const QString& tag) {
  struct Par {
    const char* tag;
    const char* descricao;
  };
  // Built once and searched in order on each call. The texts stay as UTF-8 literals and only the
  // matching one is converted.
  static const Par kDescricoes[] = {
      {"orig", "Origem da mercadoria"},
      {"CST", "Código da situação tributária "},
      {"CSOSN", "Código de Situação da Operação – Simples Nacional"},
      {"modBC", "Modalidade de determinação da BC do ICMS"},
      {"pRedBC", "Percentual da Redução de BC"},
      {"vBC", "Valor da BC do ICMS"},
      {"pICMS", "Alíquota do imposto"},
      {"pDif", "Alíquota do imposto"},
      {"vICMS", "Valor do ICMS"},
      {"vICMSOp", "Valor do ICMS"},
      {"vICMSDif", "Valor do ICMS"},
      {"vBCFCP", "Valor da Base de Cálculo do FCP"},
      {"pFCP", "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
      {"vFCP", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
      {"modBCST", "Modalidade de determinação da BC do ICMS ST"},
      {"pMVAST", "Percentual da margem de valor Adicionado do ICMS ST"},
      {"pRedBCST", "Percentual da Redução de BC do ICMS ST"},
      {"vBCST", "Valor da BC do ICMS ST"},
      {"pICMSST", "Alíquota do imposto do ICMS ST"},
      {"vICMSST", "Valor do ICMS Substituição Tributaria"},
      {"vBCFCPST", "Valor da Base de Cálculo do FCP por Substituição Tributária"},
      {"vBCFCPSTRet", "Valor da Base de Cálculo do FCP por Substituição Tributária"},
      {"pFCPST", "Percentual do FCP retido por Substituição Tributária"},
      {"vFCPST", "Valor do FCP retido por Substituição Tributária"},
      {"vFCPSTRet", "Valor do FCP retido por Substituição Tributária"},
      {"pFCPSTRet", "Percentual do FCP retido anteriormente por Substituição Tributária"},
      {"pBCOp", "Percentual da BC operação própria"},
      {"UFST", "UF para qual é devido o ICMS ST"},
      {"vICMSDeson", "Valor do ICMS Desoneração"},
      {"motDesICMS", "Motivo da desoneração do ICMS"},
      {"vBCSTRet", "Valor da BC do ICMS ST Retido"},
      {"pST", "Alíquota suportada pelo Consumidor Final"},
      {"vICMSSubstituto", "Valor do ICMS Substituto"},
      {"vICMSSTRet", "Valor do ICMS Substituição Tributaria Retido"},
      {"vBCSTDest", "BC do ICMS ST da UF de destino"},
      {"vICMSSTDest", "Valor do ICMS Substituição Tributaria da UF de Destino"},
      {"pRedBCEfet", "Percentual de redução da base de cálculo efetiva"},
      {"vBCEfet", "Valor da base de cálculo efetiva"},
      {"pICMSEfet", "Alíquota do ICMS efetiva"},
      {"vICMSEfet", "Valor do ICMS efetivo"},
      {"pCredSN", "Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
      {"vCredICMSSN",
       "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
  };
  for (const Par& p : kDescricoes)
    if (tag == QLatin1String(p.tag)) return QString::fromUtf8(p.descricao);
  // A tag missing from the table gets an empty description and no warning here, so a new ICMS
  // field needs a row above or an explicit description in the call.
  return {};
}

using nfew::algumPositivo;
using nfew::positivo;

// The field shapes of the ICMS group over the generator.
class CamposICMS {
 public:
  // de4 fixes the precision of every P() call made through this object. The generator is held by
  // reference and the object is a local of the method that writes the group.
  CamposICMS(TGerador& g, bool de4) : g_(g), de4_(de4) {}

  // A one-character code (orig, modBC, modBCST).
  void C(const char* id, const char* tag, const QString& codigo) { campo(tcStr, id, tag, 1, 1, 1, codigo); }
  // An amount with two decimals.
  void V(const char* id, const char* tag, Currency v, int occ = 1, const QString& descricao = QString()) {
    // Passing an empty description selects the text from the table; a caller gives its own only to
    // override it.
    campo(tcDe2, id, tag, 1, 15, occ, v, descricao);
  }
  // A rate: four decimals from layout 3.10, two before.
  void P(const char* id, const char* tag, Currency v, int occ = 1) {
    // The maximum length follows the precision: 18% is "18.0000" with four decimals, 7 characters,
    // and "18.00" with two, 5 characters.
    campo(de4_ ? tcDe4 : tcDe2, id, tag, 1, de4_ ? 7 : 5, occ, v);
  }
  // A rate written with two decimals in every layout.
  void P2(const char* id, const char* tag, Currency v, int occ) { campo(tcDe2, id, tag, 1, 5, occ, v); }
  // The maximum is two characters unless the caller narrows it; the exempt codes do so for layouts
  // before 3.10, passing 1.
  void M(const char* id, TfisMotivoDesoneracaoICMS motivo, int occ, int max = 2) {
    campo(tcStr, id, "motDesICMS", 1, max, occ, MotivoDesoneracaoICMSParaCodigo(motivo));
  }
  void UF(const QString& uf) { campo(tcStr, "N24", "UFST", 2, 2, 1, uf); }

  // Groups of fields that several variants share.
  void proprio(const TICMS& i) {  // modBC ... vICMS of the plain groups
    // Only CST 00 can use this run. The other variants write the same fields one by one because
    // pRedBC has to fall between them, at a place that changes with the group.
    C("N13", "modBC", DeterminacaoBaseIcmsParaCodigo(i.modBC));
    V("N15", "vBC", i.vBC);
    P("N16", "pICMS", i.pICMS);
    V("N17", "vICMS", i.vICMS);
  }
  // The occurrence applies to all three fields, so they are required or optional as a block.
  // Callers check the layout and the amounts first.
  void fcp(const TICMS& i, int occ) {
    V("N17a", "vBCFCP", i.vBCFCP, occ);
    P("N17b", "pFCP", i.pFCP, occ);
    V("N17c", "vFCP", i.vFCP, occ);
  }
  // The margin and the base reduction are passed as optional (occurrence 0), the other fields as
  // required. mvaDuasCasas keeps pMVAST at two decimals even when the remaining rates use four;
  // CST 90 asks for it.
  void st(const TICMS& i, bool mvaDuasCasas = false) {
    C("N18", "modBCST", DeterminacaoBaseIcmsSTParaCodigo(i.modBCST));
    if (mvaDuasCasas)
      P2("N19", "pMVAST", i.pMVAST, 0);
    else
      P("N19", "pMVAST", i.pMVAST, 0);
    P("N20", "pRedBCST", i.pRedBCST, 0);
    V("N21", "vBCST", i.vBCST);
    P("N22", "pICMSST", i.pICMSST);
    V("N23", "vICMSST", i.vICMSST);
  }
  void fcpST(const TICMS& i, int occ) {
    V("N23a", "vBCFCPST", i.vBCFCPST, occ);
    P("N23b", "pFCPST", i.pFCPST, occ);
    V("N23d", "vFCPST", i.vFCPST, occ);
  }
  void fcpSTRet(const TICMS& i, int occ) {
    V("N27a", "vBCFCPSTRet", i.vBCFCPSTRet, occ);
    P("N27b", "pFCPSTRet", i.pFCPSTRet, occ);
    V("N27d", "vFCPSTRet", i.vFCPSTRet, occ);
  }
  // All four are passed with occurrence 1, so callers test first that at least one is positive;
  // otherwise a group without effective values would receive four zero fields.
  void efetivo(const TICMS& i) {
    P("N34", "pRedBCEfet", i.pRedBCEfet);
    V("N35", "vBCEfet", i.vBCEfet);
    P("N36", "pICMSEfet", i.pICMSEfet);
    V("N37", "vICMSEfet", i.vICMSEfet);
  }
  // Amount and reason are written as a pair. Callers come here only with a positive amount, so a
  // reason filled without an amount is not written.
  void desoneracao(const TICMS& i) {
    V("N27a", "vICMSDeson", i.vICMSDeson);
    M("N28", i.motDesICMS, 1);
  }
  void operacaoPropria(const TICMS& i) {
    P("N25", "pBCOp", i.pBCOp);
    UF(i.UFST);
  }

 private:
  // Every field method above ends here, which keeps the description lookup in one place.
  void campo(TfisTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
             const TValorCampo& v, const QString& descricao = QString()) {
    const QString t = QLatin1String(tag);
    g_.wCampo(tipo, QLatin1String(id), t, min, max, occ, v,
              descricao.isEmpty() ? descricaoICMS(t) : descricao);
  }

  TGerador& g_;
  bool de4_;
};

}  // namespace

// Gives the ending of the inner group name. Codes 40, 41 and 50 share ICMS40, and both partition
// codes share ICMSPart; the CST field inside the group is still taken from the item's own code.
QString TNFeW::SufixoGrupoICMS(TfisCSTIcms CST) const {
  switch (CST) {
    case cst00:
      return QStringLiteral("00");
    case cst10:
      return QStringLiteral("10");
    case cst20:
      return QStringLiteral("20");
    case cst30:
      return QStringLiteral("30");
    case cst40:
    case cst41:
    case cst50:
      return QStringLiteral("40");
    case cst51:
      return QStringLiteral("51");
    case cst60:
      return QStringLiteral("60");
    case cst70:
      return QStringLiteral("70");
    case cst80:
      return QStringLiteral("80");
    case cst81:
      return QStringLiteral("81");
    case cst90:
      return QStringLiteral("90");
    case cstPart10:
    case cstPart90:
      return QStringLiteral("Part");
    case cstRep41:
      return QStringLiteral("ST");
    case cstRep60:
      // The name changes with the layout, ICMS60 at 310 and ICMSST at 400, while GerarICMSCST
      // handles the contents in its cstRep60 case for both.
      return versao() >= 400 ? QStringLiteral("ST") : QStringLiteral("60");
    default:
      return {};
  }
}

// Turns the option into a yes or no for this note, comparing it with the note's environment where
// the option asks for that. Callers use the answer as the occurrence, 1 or 0, of fields that are
// otherwise optional.
bool TNFeW::ForcarTagRejeicao938() const {
  switch (Opcoes.ForcarGerarTagRejeicao938) {
    case fgtSempre:
      return true;
    case fgtSomenteProducao:
      return NFe->Ide.tpAmb == taProducao;
    case fgtSomenteHomologacao:
      return NFe->Ide.tpAmb == taHomologacao;
    default:
      return false;
  }
}

// Only crtSimplesNacional leads to the CSOSN groups; any other regime value goes by CST. The outer
// ICMS tags are written here, so both branches have to return with their inner group closed.
void TNFeW::GerarICMS(int nItem) {
  const TICMS& icms = NFe->Det.Items(nItem)->Imposto.ICMS;
  Gerador.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
  if (NFe->Emit.CRT == crtSimplesNacional)
    GerarICMSCSOSN(icms);
  else
    GerarICMSCST(icms);
  Gerador.wGrupo(QStringLiteral("/ICMS"));
}

// Opens the inner group, writes origin and CST, then lets the switch add what the code calls for.
// The order of calls in a case is the order of the XML elements. Amounts and rates are copied from
// the item, not calculated.
void TNFeW::GerarICMSCST(const TICMS& i) {
  const int v = versao();
  const QString grupo = QStringLiteral("ICMS") + SufixoGrupoICMS(i.CST);
  Gerador.wGrupo(grupo, QStringLiteral("N") + CSTIcmsParaIdGrupo(i.CST));
  CamposICMS c(Gerador, Usar_tcDe4);
  c.C("N11", "orig", OrigemMercadoriaParaCodigo(i.orig));
  Gerador.wCampo(tcStr, QStringLiteral("N12"), QStringLiteral("CST"), 2, 2, 1, CSTIcmsParaCodigo(i.CST),
                 descricaoICMS(QStringLiteral("CST")));
  // Guards the withheld ST fields of CST 60: they need model 55 and a buyer who is not a final
  // consumer. Any other model makes it false whatever the buyer.
  const bool naoFinal = NFe->Ide.indFinal != cfConsumidorFinal && modelo() == 55;
  const int forcado = ForcarTagRejeicao938() ? 1 : 0;
  // True for the partition codes, and also when UFST or pBCOp is filled. Only the cases of the 10
  // and 90 families read it. pBCOp is tested against zero, so unlike the positivo tests a negative
  // value counts.
  const bool blocoOperacao =
      !i.UFST.isEmpty() || !i.pBCOp.isZero() || i.CST == cstPart10 || i.CST == cstPart90;
  switch (i.CST) {
    case cst00:
      c.proprio(i);
      // This group has no vBCFCP, so fcp() does not fit: the rate and the amount are written
      // directly, and a filled FCP base alone does not trigger them.
      if (v >= 400 && algumPositivo(i.pFCP, i.vFCP)) {
        c.P("N17b", "pFCP", i.pFCP);
        c.V("N17c", "vFCP", i.vFCP);
      }
      break;
    case cst10:
    case cstPart10:
      c.C("N13", "modBC", DeterminacaoBaseIcmsParaCodigo(i.modBC));
      c.V("N15", "vBC", i.vBC);
      // In this family the reduction comes after vBC, in two decimals and only with the
      // own-operation block. CST 20, 51 and 70 put it before vBC.
      if (blocoOperacao) c.P2("N14", "pRedBC", i.pRedBC, 0);
      c.P("N16", "pICMS", i.pICMS);
      c.V("N17", "vICMS", i.vICMS);
      // One positive value brings in the whole block: with pFCP at 2 and the other two at zero,
      // all three fields are passed as required. The same test, on the matching fields, guards the
      // ST block below.
      if (v >= 400 && algumPositivo(i.vBCFCP, i.pFCP, i.vFCP)) c.fcp(i, 1);
      c.st(i);
      if (v >= 400 && algumPositivo(i.vBCFCPST, i.pFCPST, i.vFCPST)) c.fcpST(i, 1);
      if (blocoOperacao) c.operacaoPropria(i);
      break;
    case cst20:
      c.C("N13", "modBC", DeterminacaoBaseIcmsParaCodigo(i.modBC));
      c.P("N14", "pRedBC", i.pRedBC);
      c.V("N15", "vBC", i.vBC);
      c.P("N16", "pICMS", i.pICMS);
      c.V("N17", "vICMS", i.vICMS);
      if (v >= 400 && algumPositivo(i.vBCFCP, i.pFCP, i.vFCP)) c.fcp(i, 1);
      if (v >= 310 && positivo(i.vICMSDeson)) c.desoneracao(i);
      break;
    case cst30:
      // This group has no fields for the issuer's own ICMS, so it starts straight at the ST block.
      c.st(i);
      if (v >= 400 && algumPositivo(i.vBCFCPST, i.pFCPST, i.vFCPST)) c.fcpST(i, 1);
      if (v >= 310 && positivo(i.vICMSDeson)) c.desoneracao(i);
      break;
    case cst40:
    case cst41:
    case cst50:
      // Before 3.10 the exempted amount travels in vICMS, with a one-character reason. From 3.10
      // on it has its own field and vICMS is ignored here: an item with vICMS 50 and vICMSDeson 0
      // writes both fields at 200, but only origin and CST at 310. The ids differ from those in
      // desoneracao(), hence the separate calls.
      if (v < 310) {
        c.V("N17", "vICMS", i.vICMS, 0);
        if (positivo(i.vICMS)) c.M("N28", i.motDesICMS, 0, 1);
      } else if (positivo(i.vICMSDeson)) {
        c.V("N13a", "vICMSDeson", i.vICMSDeson);
        c.M("N13b", i.motDesICMS, 1);
      }
      break;
    case cst51:
      // The base mode is skipped when unset, since dbiNenhum stands for no choice. The deferral
      // figures are written as given: vICMSOp 18.00, pDif 50, vICMSDif 9.00 and vICMS 9.00 must
      // already agree in the item.
      if (i.modBC != dbiNenhum) c.C("N13", "modBC", DeterminacaoBaseIcmsParaCodigo(i.modBC));
      c.P("N14", "pRedBC", i.pRedBC);
      c.V("N15", "vBC", i.vBC);
      c.P("N16", "pICMS", i.pICMS);
      c.V("N16a", "vICMSOp", i.vICMSOp);
      c.P("N16b", "pDif", i.pDif);
      c.V("N16c", "vICMSDif", i.vICMSDif);
      c.V("N17", "vICMS", i.vICMS);
      if (v >= 400 && algumPositivo(i.vBCFCP, i.pFCP, i.vFCP)) c.fcp(i, 1);
      break;
    case cst60:
      if (v < 200) {
        c.V("N21", "vBCST", i.vBCST);
        c.V("N23", "vICMSST", i.vICMSST);
        break;
      }
      if (naoFinal) {
        c.V("N26", "vBCSTRet", i.vBCSTRet);
        if (v >= 400) {
          c.P("N26a", "pST", i.pST);
          // The substitute's ICMS is required only when the 938 option applies to this
          // environment; otherwise it goes out with occurrence 0.
          c.V("N26b", "vICMSSubstituto", i.vICMSSubstituto, forcado);
        }
        c.V("N27", "vICMSSTRet", i.vICMSSTRet);
      }
      // FCP withheld and effective values sit outside the naoFinal test, so a sale to a final
      // consumer, or a note of another model, can carry them without the withheld ST fields.
      if (v >= 400 && algumPositivo(i.vBCFCPSTRet, i.pFCPSTRet, i.vFCPSTRet)) c.fcpSTRet(i, 1);
      if (v >= 400 && algumPositivo(i.pRedBCEfet, i.vBCEfet, i.pICMSEfet, i.vICMSEfet)) c.efetivo(i);
      break;
    case cst70:
      // Combines the reduced base of CST 20 with the ST block of CST 10, so a change to the field
      // order of either usually concerns this case too.
      c.C("N13", "modBC", DeterminacaoBaseIcmsParaCodigo(i.modBC));
      c.P("N14", "pRedBC", i.pRedBC);
      c.V("N15", "vBC", i.vBC);
      c.P("N16", "pICMS", i.pICMS);
      c.V("N17", "vICMS", i.vICMS);
      if (v >= 400 && algumPositivo(i.vBCFCP, i.pFCP, i.vFCP)) c.fcp(i, 1);
      c.st(i);
      if (v >= 400 && algumPositivo(i.vBCFCPST, i.pFCPST, i.vFCPST)) c.fcpST(i, 1);
      if (v >= 300 && positivo(i.vICMSDeson)) c.desoneracao(i);
      break;
    case cst90:
    case cstPart90:
      // Each block of CST 90 depends on its amounts, not its rates: pICMS 18 with vBC and vICMS at
      // zero writes none of the own-ICMS fields. A group with nothing positive is reduced to
      // origin and CST, plus the own-operation block if that applies.
      if (algumPositivo(i.vBC, i.vICMS)) {
        c.C("N13", "modBC", DeterminacaoBaseIcmsParaCodigo(i.modBC));
        c.V("N15", "vBC", i.vBC);
        c.P("N14", "pRedBC", i.pRedBC, 0);
        c.P("N16", "pICMS", i.pICMS);
        c.V("N17", "vICMS", i.vICMS);
      }
      if (v >= 400 && algumPositivo(i.vBCFCP, i.pFCP, i.vFCP)) c.fcp(i, 0);
      if (algumPositivo(i.vBCST, i.vICMSST)) c.st(i, true);
      if (v >= 400 && algumPositivo(i.vBCFCPST, i.pFCPST, i.vFCPST)) c.fcpST(i, 0);
      // Relief from ICMS is limited to the plain code; cstPart90 shares the rest of the case but
      // never writes it.
      if (i.CST == cst90 && v >= 310 && positivo(i.vICMSDeson)) c.desoneracao(i);
      if (blocoOperacao) c.operacaoPropria(i);
      break;
    case cstRep41:
    case cstRep60:
      // The ST transfer codes write the withheld values for any buyer, without the naoFinal test
      // of CST 60. The description is passed explicitly because it replaces the table's text for
      // this tag.
      c.V("N26", "vBCSTRet", i.vBCSTRet, 1, QStringLiteral("BC do ICMS ST retido"));
      if (v >= 400) {
        c.P("N26a", "pST", i.pST, forcado);
        c.V("N26b", "vICMSSubstituto", i.vICMSSubstituto, forcado);
      }
      c.V("N27", "vICMSSTRet", i.vICMSSTRet);
      if (algumPositivo(i.vBCFCPSTRet, i.pFCPSTRet, i.vFCPSTRet)) c.fcpSTRet(i, 0);
      c.V("N31", "vBCSTDest", i.vBCSTDest);
      c.V("N32", "vICMSSTDest", i.vICMSSTDest);
      if (algumPositivo(i.pRedBCEfet, i.vBCEfet, i.pICMSEfet, i.vICMSEfet)) c.efetivo(i);
      break;
    default:  // cst45, cst80, cst81 and the codes without a group: orig and CST only
      break;
  }
  // Every case must reach this line through break. A return inside the switch would leave the
  // inner group open and the document malformed.
  Gerador.wGrupo(QStringLiteral("/") + grupo);
}

// Counterpart of GerarICMSCST for Simples Nacional, with the same pattern: open, origin and code,
// fields by code, close. Group name and id come from the CSOSN, so the cases below decide only the
// contents.
void TNFeW::GerarICMSCSOSN(const TICMS& i) {
  const int v = versao();
  const QString grupo = QStringLiteral("ICMSSN") + CSOSNIcmsParaGrupo(i.CSOSN);
  Gerador.wGrupo(grupo, QStringLiteral("N") + CSOSNIcmsParaIdGrupo(i.CSOSN));
  CamposICMS c(Gerador, Usar_tcDe4);
  c.C("N11", "orig", OrigemMercadoriaParaCodigo(i.orig));
  Gerador.wCampo(tcStr, QStringLiteral("N12a"), QStringLiteral("CSOSN"), 3, 3, 1,
                 CSOSNIcmsParaCodigo(i.CSOSN), descricaoICMS(QStringLiteral("CSOSN")));
  const bool naoFinal = NFe->Ide.indFinal != cfConsumidorFinal && modelo() == 55;
  // Worked out once for the four codes that carry an ST block. Below 4.00 it is false even when
  // the item has FCP values.
  const bool temFCPST = v >= 400 && algumPositivo(i.vBCFCPST, i.pFCPST, i.vFCPST);
  // The credit pair closes the groups of 101, 201 and 900. The first two write it unconditionally,
  // zeros included.
  auto credito = [&] {
    c.P("N29", "pCredSN", i.pCredSN);
    c.V("N30", "vCredICMSSN", i.vCredICMSSN);
  };
  switch (i.CSOSN) {
    case csosn101:
      credito();
      break;
    case csosn201:
      // The order is ST, its FCP, then the credit. The FCP fields are optional here and required
      // for 202 and 203, so the two cases cannot simply be merged.
      c.st(i);
      if (temFCPST) c.fcpST(i, 0);
      credito();
      break;
    case csosn202:
    case csosn203:
      c.st(i);
      if (temFCPST) c.fcpST(i, 1);
      break;
    case csosn500:
      // Follows the logic of CST 60: withheld values only for model 55 and a buyer who is not a
      // final consumer, FCP and effective values for any buyer from 4.00 on.
      if (naoFinal) {
        c.V("N26", "vBCSTRet", i.vBCSTRet);
        if (v >= 400) {
          c.P("N26.1", "pST", i.pST);
          c.V("N26b", "vICMSSubstituto", i.vICMSSubstituto, ForcarTagRejeicao938() ? 1 : 0);
        }
        c.V("N27", "vICMSSTRet", i.vICMSSTRet);
      }
      if (v >= 400) {
        if (algumPositivo(i.vBCFCPSTRet, i.pFCPSTRet, i.vFCPSTRet)) c.fcpSTRet(i, 1);
        if (algumPositivo(i.pRedBCEfet, i.vBCEfet, i.pICMSEfet, i.vICMSEfet)) c.efetivo(i);
      }
      break;
    case csosn900:
      // As in CST 90, the amounts decide: own ICMS needs vBC or vICMS positive, ST needs vBCST or
      // vICMSST. Here pMVAST keeps the general rate precision.
      if (algumPositivo(i.vBC, i.vICMS)) {
        c.C("N13", "modBC", DeterminacaoBaseIcmsParaCodigo(i.modBC));
        c.V("N15", "vBC", i.vBC);
        c.P("N14", "pRedBC", i.pRedBC, 0);
        c.P("N16", "pICMS", i.pICMS);
        c.V("N17", "vICMS", i.vICMS);
      }
      if (algumPositivo(i.vBCST, i.vICMSST)) c.st(i);
      if (temFCPST) c.fcpST(i, 1);
      // The rate alone decides; a credit amount with pCredSN at zero is not written.
      if (positivo(i.pCredSN)) credito();
      break;
    default:  // 102, 103, 300, 400 and the empty CSOSN: orig and CSOSN only
      break;
  }
  Gerador.wGrupo(QStringLiteral("/") + grupo);
}
