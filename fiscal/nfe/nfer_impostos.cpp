// NF-e XML reader: the taxes of an item.
#include "fiscal/nfe/nfer.h"

// Reads the taxes of one item into det.Imposto, taking imposto at level 2 and then each tax group
// at level 3. Every level 3 search starts again from the level 2 text, so one tax does not disturb
// the search for the next, and an absent tax leaves its fields as the item had them. LerICMS and
// LerIPI select no group on entry: they must be called right after the search that made ICMS or
// IPI current. LerIPI also consults NFe->Ide.tpNF, so the identification has to be read before the
// items.
void TNFeR::LerImposto(TDetCollectionItem& det) {
  TImposto& imp = det.Imposto;
  // Read without a check: a missing group reads 0 here and the tax groups below are then
  // searched in the text left at level 2.
  Leitor.rExtrai(2, QStringLiteral("imposto"));
  // Belongs to imposto itself, so it is read before a tax group becomes current.
  imp.vTotTrib = d(QStringLiteral("vTotTrib"));

  if (!Leitor.rExtrai(3, QStringLiteral("ICMS")).isEmpty()) LerICMS(imp.ICMS);

  if (!Leitor.rExtrai(3, QStringLiteral("ICMSUFDest")).isEmpty()) {
    TICMSUFDest& u = imp.ICMSUFDest;
    u.vBCUFDest = d(QStringLiteral("vBCUFDest"));
    u.vBCFCPUFDest = d(QStringLiteral("vBCFCPUFDest"));
    u.pFCPUFDest = d(QStringLiteral("pFCPUFDest"));
    u.pICMSUFDest = d(QStringLiteral("pICMSUFDest"));
    u.pICMSInter = d(QStringLiteral("pICMSInter"));
    u.pICMSInterPart = d(QStringLiteral("pICMSInterPart"));
    u.vFCPUFDest = d(QStringLiteral("vFCPUFDest"));
    u.vICMSUFDest = d(QStringLiteral("vICMSUFDest"));
    u.vICMSUFRemet = d(QStringLiteral("vICMSUFRemet"));
  }

  if (!Leitor.rExtrai(3, QStringLiteral("IPI")).isEmpty()) LerIPI(imp.IPI);

  if (!Leitor.rExtrai(3, QStringLiteral("II")).isEmpty()) {
    imp.II.vBc = d(QStringLiteral("vBC"));
    imp.II.vDespAdu = d(QStringLiteral("vDespAdu"));
    imp.II.vII = d(QStringLiteral("vII"));
    imp.II.vIOF = d(QStringLiteral("vIOF"));
  }

  // The subgroup that wraps these fields varies with the CST and is not selected; the fields are
  // searched in the whole PIS text instead. Both ways of charging are asked for, by percentage
  // (vBC, pPIS) and by quantity (qBCProd, vAliqProd), whatever the CST. COFINS is read the same
  // way.
  if (!Leitor.rExtrai(3, QStringLiteral("PIS")).isEmpty()) {
    TPIS& p = imp.PIS;
    p.CST = cod(CodigoParaCstPis, QStringLiteral("CST"));
    p.vBC = d(QStringLiteral("vBC"));
    p.pPIS = d(QStringLiteral("pPIS"));
    p.vPIS = d(QStringLiteral("vPIS"));
    p.qBCProd = d(QStringLiteral("qBCProd"));
    p.vAliqProd = d(QStringLiteral("vAliqProd"));
  }

  if (!Leitor.rExtrai(3, QStringLiteral("PISST")).isEmpty()) {
    TPISST& p = imp.PISST;
    p.vBc = d(QStringLiteral("vBC"));
    p.pPis = d(QStringLiteral("pPIS"));
    p.qBCProd = d(QStringLiteral("qBCProd"));
    p.vAliqProd = d(QStringLiteral("vAliqProd"));
    p.vPIS = d(QStringLiteral("vPIS"));
  }

  if (!Leitor.rExtrai(3, QStringLiteral("COFINS")).isEmpty()) {
    TCOFINS& c = imp.COFINS;
    c.CST = cod(CodigoParaCstCofins, QStringLiteral("CST"));
    c.vBC = d(QStringLiteral("vBC"));
    c.pCOFINS = d(QStringLiteral("pCOFINS"));
    c.qBCProd = d(QStringLiteral("qBCProd"));
    c.vAliqProd = d(QStringLiteral("vAliqProd"));
    c.vCOFINS = d(QStringLiteral("vCOFINS"));
  }

  if (!Leitor.rExtrai(3, QStringLiteral("COFINSST")).isEmpty()) {
    TCOFINSST& c = imp.COFINSST;
    c.vBC = d(QStringLiteral("vBC"));
    c.pCOFINS = d(QStringLiteral("pCOFINS"));
    c.qBCProd = d(QStringLiteral("qBCProd"));
    c.vAliqProd = d(QStringLiteral("vAliqProd"));
    c.vCOFINS = d(QStringLiteral("vCOFINS"));
  }

  // Unlike ISSQNtot, this group is read without a version test: fields of the different layouts
  // are all asked for.
  if (!Leitor.rExtrai(3, QStringLiteral("ISSQN")).isEmpty()) {
    TISSQN& q = imp.ISSQN;
    q.vBC = d(QStringLiteral("vBC"));
    q.vAliq = d(QStringLiteral("vAliq"));
    q.vISSQN = d(QStringLiteral("vISSQN"));
    q.cMunFG = i(QStringLiteral("cMunFG"));
    q.cListServ = s(QStringLiteral("cListServ"));
    q.cSitTrib = cod(CodigoParaISSQNcSitTrib, QStringLiteral("cSitTrib"));
    q.vDeducao = d(QStringLiteral("vDeducao"));
    q.vOutro = d(QStringLiteral("vOutro"));
    q.vDescIncond = d(QStringLiteral("vDescIncond"));
    q.vDescCond = d(QStringLiteral("vDescCond"));
    q.vISSRet = d(QStringLiteral("vISSRet"));
    q.indISS = cod(CodigoParaIndISS, QStringLiteral("indISS"));
    q.cServico = s(QStringLiteral("cServico"));
    q.cMun = i(QStringLiteral("cMun"));
    q.cPais = i(QStringLiteral("cPais"));
    q.nProcesso = s(QStringLiteral("nProcesso"));
    q.indIncentivo = cod(CodigoParaIndIncentivo, QStringLiteral("indIncentivo"));
  }
}

// Reads the ICMS variants with a single flat list of fields, without first finding out which
// subgroup the item carries. A new field of a variant therefore needs just one more read here.
// Only the two special groups at the end are told apart by their tag.
void TNFeR::LerICMS(TICMS& c) {
  // Copied on entry so that the tests at the end look at the ICMS text as the caller selected it,
  // whatever the reads in between do to the reader.
  const QString grupo = Leitor.Grupo;
  c.orig = cod(CodigoParaOrigemMercadoria, QStringLiteral("orig"));
  c.CST = cod(CodigoParaCSTIcms, QStringLiteral("CST"));
  // Goes through an integer and back, so the conversion gets plain digits: "102" becomes 102 and
  // then "102" again, and a leading zero would be dropped. codTexto is used because the text is
  // already at hand, while cod would read the tag itself.
  c.CSOSN = codTexto(CodigoParaCSOSNIcms, QString::number(i(QStringLiteral("CSOSN"))));
  c.modBC = cod(CodigoParaDeterminacaoBaseIcms, QStringLiteral("modBC"));
  c.pRedBC = d(QStringLiteral("pRedBC"));
  c.vBC = d(QStringLiteral("vBC"));
  c.pICMS = d(QStringLiteral("pICMS"));
  c.vICMSOp = d(QStringLiteral("vICMSOp"));
  c.pDif = d(QStringLiteral("pDif"));
  c.vICMSDif = d(QStringLiteral("vICMSDif"));
  c.vICMS = d(QStringLiteral("vICMS"));
  c.vBCFCP = d(QStringLiteral("vBCFCP"));
  c.pFCP = d(QStringLiteral("pFCP"));
  c.vFCP = d(QStringLiteral("vFCP"));
  c.modBCST = cod(CodigoParaDeterminacaoBaseIcmsST, QStringLiteral("modBCST"));
  c.pMVAST = d(QStringLiteral("pMVAST"));
  c.pRedBCST = d(QStringLiteral("pRedBCST"));
  c.vBCST = d(QStringLiteral("vBCST"));
  c.pICMSST = d(QStringLiteral("pICMSST"));
  c.vICMSST = d(QStringLiteral("vICMSST"));
  c.vBCFCPST = d(QStringLiteral("vBCFCPST"));
  c.pFCPST = d(QStringLiteral("pFCPST"));
  c.vFCPST = d(QStringLiteral("vFCPST"));
  c.UFST = s(QStringLiteral("UFST"));
  c.pBCOp = d(QStringLiteral("pBCOp"));
  c.vBCSTRet = d(QStringLiteral("vBCSTRet"));
  c.vICMSSTRet = d(QStringLiteral("vICMSSTRet"));
  c.vICMSDeson = d(QStringLiteral("vICMSDeson"));
  c.vBCFCPSTRet = d(QStringLiteral("vBCFCPSTRet"));
  c.pFCPSTRet = d(QStringLiteral("pFCPSTRet"));
  c.vFCPSTRet = d(QStringLiteral("vFCPSTRet"));
  c.pST = d(QStringLiteral("pST"));
  c.motDesICMS = cod(CodigoParaMotivoDesoneracaoICMS, QStringLiteral("motDesICMS"));
  c.pCredSN = d(QStringLiteral("pCredSN"));
  c.vCredICMSSN = d(QStringLiteral("vCredICMSSN"));
  c.vBCSTDest = d(QStringLiteral("vBCSTDest"));
  c.vICMSSTDest = d(QStringLiteral("vICMSSTDest"));
  c.pRedBCEfet = d(QStringLiteral("pRedBCEfet"));
  c.vBCEfet = d(QStringLiteral("vBCEfet"));
  c.pICMSEfet = d(QStringLiteral("pICMSEfet"));
  c.vICMSEfet = d(QStringLiteral("vICMSEfet"));
  c.vICMSSubstituto = d(QStringLiteral("vICMSSubstituto"));

  // The sharing and the repass groups carry the CST of a plain group: the model keeps them
  // apart.
  if (grupo.contains(QLatin1String("<ICMSPart"))) {
    // CST 10 inside ICMSPart becomes cstPart10 and 90 becomes cstPart90; another CST stays as
    // read. This has to follow the read of c.CST above.
    if (c.CST == cst10)
      c.CST = cstPart10;
    else if (c.CST == cst90)
      c.CST = cstPart90;
  } else if (grupo.contains(QLatin1String("<ICMSST"))) {
    // The "<" in the test matters: a plain group with substitution holds the field vICMSST, whose
    // tag has a v after the bracket and so does not match. Here 41 becomes cstRep41 and 60 becomes
    // cstRep60.
    if (c.CST == cst41)
      c.CST = cstRep41;
    else if (c.CST == cst60)
      c.CST = cstRep60;
  }
}

void TNFeR::LerIPI(TIPI& ipi) {
  // These five are read from IPI itself, before the searches below replace it as the current
  // group.
  ipi.clEnq = s(QStringLiteral("clEnq"));
  ipi.CNPJProd = s(QStringLiteral("CNPJProd"));
  ipi.cSelo = s(QStringLiteral("cSelo"));
  ipi.qSelo = i(QStringLiteral("qSelo"));
  ipi.cEnq = s(QStringLiteral("cEnq"));
  if (NFe->Ide.tpNF == tnEntrada)
    ipi.CST = ipi53;
  else if (NFe->Ide.tpNF == tnSaida)
    ipi.CST = ipi03;
  // Searched at level 3, in the level 2 text of imposto, so it takes the place of IPI in the
  // reader. Both ways of charging are asked for: vBC with pIPI, and qUnid with vUnid.
  if (!Leitor.rExtrai(3, QStringLiteral("IPITrib")).isEmpty()) {
    ipi.CST = cod(CodigoParaCstIpi, QStringLiteral("CST"));
    ipi.vBC = d(QStringLiteral("vBC"));
    ipi.qUnid = d(QStringLiteral("qUnid"));
    ipi.vUnid = d(QStringLiteral("vUnid"));
    ipi.pIPI = d(QStringLiteral("pIPI"));
    ipi.vIPI = d(QStringLiteral("vIPI"));
  }
  // Just the CST is taken from this group. Being read last, it would prevail over the one of
  // IPITrib if an item had both.
  if (!Leitor.rExtrai(3, QStringLiteral("IPINT")).isEmpty())
    ipi.CST = cod(CodigoParaCstIpi, QStringLiteral("CST"));
}
