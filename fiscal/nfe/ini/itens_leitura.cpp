// Note INI layout, reading the items: positions 1, 2, 3... until a product section without a
// product code (or with "FIM"); each item with its lists and its tax groups.
#include "fiscal/nfe/ini/layout_interno.h"

namespace nfeini {

namespace {

// Fills the item from section s, which LerItens has already chosen between its two names. Where a
// key has two names, such as "Descricao" and "xProd", the second is the one escreverProduto
// writes, so both forms of file can be read. Dropping either name would lose one of them.
void lerProduto(const Leitura& l, const QString& s, TDetCollectionItem& det) {
  TProd& pr = det.Prod;
  det.infAdProd = l.texto(s, {"infAdProd"});
  pr.cProd = l.texto(s, {"Codigo", "cProd"});
  // The field is assigned only when one of the keys is filled; otherwise it keeps the value the
  // new item was created with. cEANTrib below is treated the same way.
  if (l.algumPreenchido(s, {"EAN", "cEAN"})) pr.cEAN = l.texto(s, {"EAN", "cEAN"});
  pr.xProd = l.texto(s, {"Descricao", "xProd"});
  pr.NCM = l.texto(s, {"NCM"});
  pr.CEST = l.texto(s, {"CEST"});
  pr.indEscala = l.codigo(s, {"indEscala"}, CodigoParaIndEscala, QString());
  pr.CNPJFab = l.texto(s, {"CNPJFab"});
  pr.cBenef = l.texto(s, {"cBenef"});
  pr.EXTIPI = l.texto(s, {"EXTIPI"});
  pr.CFOP = l.texto(s, {"CFOP"});
  pr.uCom = l.texto(s, {"Unidade", "uCom"});
  pr.qCom = l.numero(s, {"Quantidade", "qCom"});
  pr.vUnCom = l.real(s, {"ValorUnitario", "vUnCom"});
  pr.vProd = l.numero(s, {"ValorTotal", "vProd"});
  if (l.algumPreenchido(s, {"cEANTrib"})) pr.cEANTrib = l.texto(s, {"cEANTrib"});
  // The three taxable-unit fields fall back on the commercial ones, so uCom, qCom and vUnCom must
  // be read first. With qCom 10 and vUnCom 2.5 and no taxable keys, qTrib becomes 10 and vUnTrib
  // 2.5.
  pr.uTrib = l.texto(s, {"uTrib"}, pr.uCom);
  pr.qTrib = l.numero(s, {"qTrib"}, pr.qCom);
  pr.vUnTrib = l.real(s, {"vUnTrib"}, pr.vUnCom);
  pr.vFrete = l.numero(s, {"vFrete"});
  pr.vSeg = l.numero(s, {"vSeg"});
  pr.vDesc = l.numero(s, {"ValorDesconto", "vDesc"});
  pr.vOutro = l.numero(s, {"vOutro"});
  // When the key is missing the code "1" is converted instead, so the field still gets a defined
  // choice.
  pr.IndTot = l.codigo(s, {"indTot"}, CodigoParaIndicadorTotal, QStringLiteral("1"));
  pr.xPed = l.texto(s, {"xPed"});
  pr.nItemPed = l.texto(s, {"nItemPed"});
  pr.nFCI = l.texto(s, {"nFCI"});
  pr.nRECOPI = l.texto(s, {"nRECOPI"});
  // This is a first reading: lerVeiculoMedArma may replace both values from the impostoDevol
  // section, and for that it has to run after this function.
  det.pDevol = l.numero(s, {"pDevol"});
  det.vIPIDevol = l.numero(s, {"vIPIDevol"});
  det.Imposto.vTotTrib = l.numero(s, {"vTotTrib"});
}

// Reads each list from position 1 until its identifying field is missing, with kMaxPosicoes as the
// upper limit. A gap ends the list: with sections 1, 2 and 4, the fourth is not read. New() is
// called only after the end test, so the end of a list leaves no blank entry behind.
void lerListasDoProduto(const Leitura& l, TProd& pr, int p) {
  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString s = Secao("NVE", p, k);
    const QString nve = l.texto(s, {"NVE"});
    if (nve.isEmpty()) break;
    pr.NVE.New()->NVE = nve;
  }

  // The section is asked for as "rastro" while the writer names it "Rastro", so reading back a
  // written note relies on names being matched without regard to case.
  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString s = Secao("rastro", p, k);
    const QString lote = l.texto(s, {"nLote"});
    if (lote.isEmpty()) break;
    TRastroCollectionItem& r = *pr.rastro.New();
    r.nLote = lote;
    r.qLote = l.numero(s, {"qLote"});
    r.dFab = l.data(s, {"dFab"});
    r.dVal = l.data(s, {"dVal"});
    r.cAgreg = l.texto(s, {"cAgreg"});
  }

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString s = Secao("DI", p, k);
    const QString nDi = l.texto(s, {"NumeroDI", "nDi"});
    if (nDi.isEmpty()) break;
    TDICollectionItem& di = *pr.DI.New();
    di.nDi = nDi;
    di.dDi = l.data(s, {"DataRegistroDI", "dDi"});
    di.xLocDesemb = l.texto(s, {"LocalDesembaraco", "xLocDesemb"});
    di.UFDesemb = l.texto(s, {"UFDesembaraco", "UFDesemb"});
    di.dDesemb = l.data(s, {"DataDesembaraco", "dDesemb"});
    di.cExportador = l.texto(s, {"CodigoExportador", "cExportador"});
    di.tpViaTransp = l.codigo(s, {"tpViaTransp"}, CodigoParaTipoViaTransp, QString());
    // The amount is read for any transport route, though the writer gives it only for sea
    // transport. In the same way CNPJ and UFTerceiro below do not depend on tpIntermedio.
    di.vAFRMM = l.numero(s, {"vAFRMM"});
    di.tpIntermedio = l.codigo(s, {"tpIntermedio"}, CodigoParaTipoIntermedio, QString());
    di.CNPJ = l.texto(s, {"CNPJ"});
    di.UFTerceiro = l.texto(s, {"UFTerceiro"});
    for (int a = 1; a <= TNFeIniLayout::kMaxPosicoes; ++a) {
      // The additions are looked up under the declaration's own position k, in either of two
      // section names. For item 1, declaration 2, addition 3, the numbers are (1, 2, 3), as the
      // writer composes them.
      const QString sa = l.escolher(Secao("LADI", p, k, a), Secao("adi", p, k, a));
      // The default turns a missing key into "FIM", so a missing key and a written end marker are
      // caught by one comparison. A key that is present but empty ends the list as well.
      const QString n = l.texto(sa, {"NumeroAdicao", "nAdicao"}, QStringLiteral("FIM"));
      if (n.isEmpty() || n == QLatin1String("FIM")) break;
      TAdiCollectionItem& ad = *di.adi.New();
      // The number is read a second time, now as an integer, through the obligatory form: it
      // identifies the addition, so it has no fallback as nSeqAdi has.
      ad.nAdicao = int(l.inteiroObrigatorio(sa, {"NumeroAdicao", "nAdicao"}, QString()));
      // Without the key, the sequence is the position itself: the third addition gets 3.
      ad.nSeqAdi = int(l.inteiro(sa, {"nSeqAdi"}, a));
      ad.cFabricante = l.texto(sa, {"CodigoFabricante", "cFabricante"});
      ad.vDescDI = l.numero(sa, {"DescontoADI", "vDescDI"});
      ad.nDraw = l.texto(sa, {"nDraw"});
    }
  }

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString s = Secao("detExport", p, k);
    // The list goes on while either identifier is there. An export with nRE and no nDraw is a
    // valid entry, so testing nDraw alone would cut the list short at it.
    if (l.fim(s, "nRE") && l.fim(s, "nDraw")) break;
    TdetExportCollectionItem& x = *pr.detExport.New();
    x.nDraw = l.texto(s, {"nDraw"});
    x.nRE = l.texto(s, {"nRE"});
    x.chNFe = l.texto(s, {"chNFe"});
    x.qExport = l.numero(s, {"qExport"});
  }
}

// Reads the optional groups of the item. The variable s is shared by all of them and must be set
// at the start of each block, or the block would read from the section of the one before.
void lerVeiculoMedArma(const Leitura& l, TDetCollectionItem& det, int p) {
  TProd& pr = det.Prod;
  QString s = Secao("impostoDevol", p);
  // When the section has pDevol, both values replace those from the product section, even if
  // vIPIDevol is missing here. Otherwise the earlier ones stay.
  if (!l.fim(s, "pDevol")) {
    det.pDevol = l.numero(s, {"pDevol"});
    det.vIPIDevol = l.numero(s, {"vIPIDevol"});
  }

  s = l.escolher(Secao("Veiculo", p), Secao("veicProd", p));
  // Without a chassis number the vehicle keeps its initial state, and escreverVeiculoMedArma will
  // then not write it either.
  if (!l.fim(s, "Chassi")) {
    TveicProd& v = pr.veicProd;
    // A missing operation type is taken as code "0", while a missing condVeic further down is
    // taken as "1".
    v.tpOP = l.codigo(s, {"tpOP"}, CodigoParaTipoOperacao, QStringLiteral("0"));
    v.chassi = l.texto(s, {"Chassi"});
    v.cCor = l.texto(s, {"cCor"});
    v.xCor = l.texto(s, {"xCor"});
    v.pot = l.texto(s, {"pot"});
    v.Cilin = l.texto(s, {"CM3", "Cilin"});
    v.pesoL = l.texto(s, {"pesoL"});
    v.pesoB = l.texto(s, {"pesoB"});
    v.nSerie = l.texto(s, {"nSerie"});
    v.tpComb = l.texto(s, {"tpComb"});
    v.nMotor = l.texto(s, {"nMotor"});
    v.CMT = l.texto(s, {"CMKG", "CMT"});
    v.dist = l.texto(s, {"dist"});
    v.anoMod = int(l.inteiro(s, {"anoMod"}));
    v.anoFab = int(l.inteiro(s, {"anoFab"}));
    v.tpPint = l.texto(s, {"tpPint"});
    v.tpVeic = int(l.inteiro(s, {"tpVeic"}));
    v.espVeic = int(l.inteiro(s, {"espVeic"}));
    v.VIN = l.texto(s, {"VIN"});
    v.condVeic = l.codigo(s, {"condVeic"}, CodigoParaCondicaoVeiculo, QStringLiteral("1"));
    v.cMod = l.texto(s, {"cMod"});
    v.cCorDENATRAN = l.texto(s, {"cCorDENATRAN"});
    v.lota = int(l.inteiro(s, {"lota"}));
    v.tpRest = int(l.inteiro(s, {"tpRest"}));
  }

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    s = l.escolher(Secao("Medicamento", p, k), Secao("med", p, k));
    if (l.fim(s, "cProdANVISA")) break;
    TmedCollectionItem& m = *pr.med.New();
    // There is no test on the layout version here, unlike in the writer: a section may fill the
    // lot fields, the ANVISA fields or both, according to the keys it has.
    m.nLote = l.texto(s, {"nLote"});
    m.cProdANVISA = l.texto(s, {"cProdANVISA"});
    m.xMotivoIsencao = l.texto(s, {"xMotivoIsencao"});
    m.qLote = l.numero(s, {"qLote"});
    m.dFab = l.data(s, {"dFab"});
    m.dVal = l.data(s, {"dVal"});
    m.vPMC = l.numero(s, {"vPMC"});
  }

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    s = Secao("Arma", p, k);
    // The serial number marks the end of the weapons, so a section that lacks it is not read even
    // if it has other keys.
    if (l.fim(s, "nSerie")) break;
    TarmaCollectionItem& a = *pr.arma.New();
    a.tpArma = l.codigo(s, {"tpArma"}, CodigoParaTipoArma, QStringLiteral("0"));
    a.nSerie = l.texto(s, {"nSerie"});
    a.nCano = l.texto(s, {"nCano"});
    a.descr = l.texto(s, {"descr"});
  }
}

// Reads the fuel group and its side sections. Ending early at a missing cProdANP means that a
// CIDE, encerrante or ICMSComb section standing alone is not read, which matches the writer: it
// does not write them without a product code.
void lerCombustivel(const Leitura& l, TComb& c, int p) {
  QString s = l.escolher(Secao("Combustivel", p), Secao("comb", p));
  if (l.fim(s, "cProdANP")) return;
  c.cProdANP = int(l.inteiro(s, {"cProdANP"}));
  c.pMixGN = l.numero(s, {"pMixGN"});
  c.descANP = l.texto(s, {"descANP"});
  c.pGLP = l.numero(s, {"pGLP"});
  c.pGNn = l.numero(s, {"pGNn"});
  c.pGNi = l.numero(s, {"pGNi"});
  c.vPart = l.numero(s, {"vPart"});
  c.CODIF = l.texto(s, {"CODIF"});
  c.qTemp = l.numero(s, {"qTemp"});
  c.UFcons = l.texto(s, {"UFCons"});

  // This section and the two after it are read without a test, because the writer puts them out
  // with every fuel. ICMSInter and ICMSCons are written only with a positive base, so these are
  // tested first.
  s = Secao("CIDE", p);
  c.CIDE.qBCProd = l.numero(s, {"qBCprod"});
  c.CIDE.vAliqProd = l.numero(s, {"vAliqProd"});
  c.CIDE.vCIDE = l.numero(s, {"vCIDE"});

  s = Secao("encerrante", p);
  c.encerrante.nBico = int(l.inteiro(s, {"nBico"}));
  c.encerrante.nBomba = int(l.inteiro(s, {"nBomba"}));
  c.encerrante.nTanque = int(l.inteiro(s, {"nTanque"}));
  c.encerrante.vEncIni = l.numero(s, {"vEncIni"});
  c.encerrante.vEncFin = l.numero(s, {"vEncFin"});

  s = Secao("ICMSComb", p);
  c.ICMS.vBCICMS = l.numero(s, {"vBCICMS"});
  c.ICMS.vICMS = l.numero(s, {"vICMS"});
  c.ICMS.vBCICMSST = l.numero(s, {"vBCICMSST"});
  c.ICMS.vICMSST = l.numero(s, {"vICMSST"});

  s = Secao("ICMSInter", p);
  if (!l.fim(s, "vBCICMSSTDest")) {
    c.ICMSInter.vBCICMSSTDest = l.numero(s, {"vBCICMSSTDest"});
    c.ICMSInter.vICMSSTDest = l.numero(s, {"vICMSSTDest"});
  }
  s = Secao("ICMSCons", p);
  if (!l.fim(s, "vBCICMSSTCons")) {
    c.ICMSCons.vBCICMSSTCons = l.numero(s, {"vBCICMSSTCons"});
    c.ICMSCons.vICMSSTCons = l.numero(s, {"vICMSSTCons"});
    c.ICMSCons.UFcons = l.texto(s, {"UFCons"});
  }
}

// Reads the ICMS and the destination state groups. They are tested apart, so one can be filled
// without the other.
void lerICMS(const Leitura& l, TImposto& im, int p) {
  QString s = Secao("ICMS", p);
  // One of the two codes is enough to open the group. A section with a CSOSN and no CST is read,
  // and its CST then takes the default "00"; a maintainer should not take that "00" as proof that
  // the file had the key.
  if (!l.fim(s, "CST") || !l.fim(s, "CSOSN")) {
    TICMS& c = im.ICMS;
    c.orig = l.codigo(s, {"Origem", "orig"}, CodigoParaOrigemMercadoria, QStringLiteral("0"));
    c.CST = l.codigo(s, {"CST"}, CodigoParaCSTIcms, QStringLiteral("00"));
    c.CSOSN = l.codigo(s, {"CSOSN"}, CodigoParaCSOSNIcms, QString());
    c.modBC = l.codigo(s, {"Modalidade", "modBC"}, CodigoParaDeterminacaoBaseIcms, QStringLiteral("0"));
    // From here on, names such as "PercentualReducao" and "ValorBase" are alternatives to the
    // field names the writer uses. Several of them, "ValorBase", "Aliquota" and "Valor" among
    // them, also serve in other tax sections, where they mean that section's own amounts, so the
    // section name s is what tells them apart.
    c.pRedBC = l.numero(s, {"PercentualReducao", "pRedBC"});
    c.vBC = l.numero(s, {"ValorBase", "vBC"});
    c.pICMS = l.numero(s, {"Aliquota", "pICMS"});
    c.vICMS = l.numero(s, {"Valor", "vICMS"});
    c.vBCFCP = l.numero(s, {"ValorBaseFCP", "vBCFCP"});
    c.pFCP = l.numero(s, {"PercentualFCP", "pFCP"});
    c.vFCP = l.numero(s, {"ValorFCP", "vFCP"});
    c.modBCST =
        l.codigo(s, {"ModalidadeST", "modBCST"}, CodigoParaDeterminacaoBaseIcmsST, QStringLiteral("0"));
    c.pMVAST = l.numero(s, {"PercentualMargemST", "pMVAST"});
    c.pRedBCST = l.numero(s, {"PercentualReducaoST", "pRedBCST"});
    c.vBCST = l.numero(s, {"ValorBaseST", "vBCST"});
    c.pICMSST = l.numero(s, {"AliquotaST", "pICMSST"});
    c.vICMSST = l.numero(s, {"ValorST", "vICMSST"});
    c.vBCFCPST = l.numero(s, {"ValorBaseFCPST", "vBCFCPST"});
    c.pFCPST = l.numero(s, {"PercentualFCPST", "pFCPST"});
    c.vFCPST = l.numero(s, {"ValorFCPST", "vFCPST"});
    c.UFST = l.texto(s, {"UFST"});
    c.pBCOp = l.numero(s, {"pBCOp"});
    c.vBCSTRet = l.numero(s, {"vBCSTRet"});
    c.pST = l.numero(s, {"pST"});
    c.vICMSSTRet = l.numero(s, {"vICMSSTRet"});
    c.vBCFCPSTRet = l.numero(s, {"ValorBaseFCPSTRes", "vBCFCPSTRet"});
    c.pFCPSTRet = l.numero(s, {"PercentualFCPSTRet", "pFCPSTRet"});
    c.vFCPSTRet = l.numero(s, {"ValorFCPSTRet", "vFCPSTRet"});
    c.motDesICMS = l.codigo(s, {"motDesICMS"}, CodigoParaMotivoDesoneracaoICMS, QStringLiteral("0"));
    c.pCredSN = l.numero(s, {"pCredSN"});
    c.vCredICMSSN = l.numero(s, {"vCredICMSSN"});
    c.vBCSTDest = l.numero(s, {"vBCSTDest"});
    c.vICMSSTDest = l.numero(s, {"vICMSSTDest"});
    c.vICMSDeson = l.numero(s, {"vICMSDeson"});
    c.vICMSOp = l.numero(s, {"vICMSOp"});
    c.pDif = l.numero(s, {"pDif"});
    c.vICMSDif = l.numero(s, {"vICMSDif"});
    c.pRedBCEfet = l.numero(s, {"pRedBCEfet"});
    c.vBCEfet = l.numero(s, {"vBCEfet"});
    c.pICMSEfet = l.numero(s, {"pICMSEfet"});
    c.vICMSEfet = l.numero(s, {"vICMSEfet"});
    c.vICMSSubstituto = l.numero(s, {"vICMSSubstituto"});
  }

  s = Secao("ICMSUFDest", p);
  // The base decides for the whole group. If it is missing, the rates and amounts are not read and
  // the fields keep their initial values.
  if (!l.fim(s, "vBCUFDest")) {
    TICMSUFDest& u = im.ICMSUFDest;
    u.vBCUFDest = l.numero(s, {"vBCUFDest"});
    u.vBCFCPUFDest = l.numero(s, {"vBCFCPUFDest"});
    u.pICMSUFDest = l.numero(s, {"pICMSUFDest"});
    u.pICMSInter = l.numero(s, {"pICMSInter"});
    u.pICMSInterPart = l.numero(s, {"pICMSInterPart"});
    u.vICMSUFDest = l.numero(s, {"vICMSUFDest"});
    u.vICMSUFRemet = l.numero(s, {"vICMSUFRemet"});
    u.pFCPUFDest = l.numero(s, {"pFCPUFDest"});
    u.vFCPUFDest = l.numero(s, {"vFCPUFDest"});
  }
}

// Reads the IPI and the import tax. Unlike the ICMS, the IPI has no default code: with no CST the
// group is left as it was.
void lerIPIeII(const Leitura& l, TImposto& im, int p) {
  QString s = Secao("IPI", p);
  if (!l.fim(s, "CST")) {
    TIPI& ipi = im.IPI;
    bool conhecido = false;
    ipi.CST = CodigoParaCstIpi(conhecido, l.texto(s, {"CST"}));
    // The converter reports through conhecido whether it recognised the code. For an unknown one
    // the converter's result is still stored in CST, but no other IPI field is filled.
    if (conhecido) {
      ipi.cEnq = l.texto(s, {"CodigoEnquadramento", "cEnq"});
      ipi.clEnq = l.texto(s, {"ClasseEnquadramento", "clEnq"});
      ipi.CNPJProd = l.texto(s, {"CNPJProdutor", "CNPJProd"});
      ipi.cSelo = l.texto(s, {"CodigoSeloIPI", "cSelo"});
      ipi.qSelo = int(l.inteiro(s, {"QuantidadeSelos", "qSelo"}));
      ipi.vBC = l.numero(s, {"ValorBase", "vBC"});
      ipi.qUnid = l.numero(s, {"Quantidade", "qUnid"});
      ipi.vUnid = l.numero(s, {"ValorUnidade", "vUnid"});
      ipi.pIPI = l.numero(s, {"Aliquota", "pIPI"});
      ipi.vIPI = l.numero(s, {"Valor", "vIPI"});
    }
  }

  s = Secao("II", p);
  // This tests the text, not the amount: a base written as 0 passes and the group is read, whereas
  // a missing key, an empty one or "FIM" leaves it out. The writer is stricter and needs a base
  // above zero.
  const QString base = l.texto(s, {"ValorBase", "vBC"}, QStringLiteral("FIM"));
  if (!base.isEmpty() && base != QLatin1String("FIM")) {
    im.II.vBc = l.numero(s, {"ValorBase", "vBC"});
    im.II.vDespAdu = l.numero(s, {"ValorDespAduaneiras", "vDespAdu"});
    im.II.vII = l.numero(s, {"ValorII", "vII"});
    im.II.vIOF = l.numero(s, {"ValorIOF", "vIOF"});
  }
}

// The test text of the substitution groups: the pair "ValorBase"/"Quantidade", or else the
// pair "vBC"/"qBCProd"; the group is read when at least one key of the pair holds a value.
bool temST(const Leitura& l, const QString& s) {
  // Each missing key leaves its half of the word, so only when both are missing do the halves join
  // to "FIM". With "ValorBase" 100 and no "Quantidade" the text is "100IM" and the group is read;
  // with neither, "F" and "IM" give "FIM" and the second pair is tried.
  QString t =
      l.texto(s, {"ValorBase"}, QStringLiteral("F")) + l.texto(s, {"Quantidade"}, QStringLiteral("IM"));
  if (t == QLatin1String("FIM"))
    t = l.texto(s, {"vBC"}, QStringLiteral("F")) + l.texto(s, {"qBCProd"}, QStringLiteral("IM"));
  // Two keys that are present but empty give an empty text, which also means no group. As the text
  // is not turned into a number, a base written as 0 counts as present.
  return !t.isEmpty() && t != QLatin1String("FIM");
}

// One contribution group: the CST, and the five values when the CST is known.
template <class E>
void lerContribuicao(const Leitura& l, const QString& s, E (*conv)(bool&, const QString&), E& cst,
                     Chaves aliquota, Chaves valor, Currency& vBC, Currency& p, Currency& qBCProd,
                     Currency& vAliqProd, Currency& v) {
  // With no CST all the referenced fields stay untouched. The values of the group alone are not
  // enough to open it.
  if (l.fim(s, "CST")) return;
  bool conhecido = false;
  // The converter is passed in because PIS and COFINS have enums of their own; the template
  // deduces E from it, and cst must be of the same type.
  cst = conv(conhecido, l.texto(s, {"CST"}));
  if (!conhecido) return;
  // The five values are read whatever the kind of CST, where the writer chooses the keys by kind.
  // For a "01" section the quantity keys are absent, and those two fields take what numero gives
  // for a missing key.
  vBC = l.numero(s, {"ValorBase", "vBC"});
  p = l.numero(s, aliquota);
  qBCProd = l.numero(s, {"Quantidade", "qBCProd"});
  vAliqProd = l.numero(s, {"ValorAliquota", "vAliqProd"});
  v = l.numero(s, valor);
}

void lerContribuicaoST(const Leitura& l, const QString& s, Chaves aliquota, Chaves valor, Currency& base,
                       Currency& p, Currency& qBCProd, Currency& vAliqProd, Currency& v) {
  // The substitution sections carry no CST, so the base and quantity keys have to show whether the
  // group exists.
  if (!temST(l, s)) return;
  base = l.numero(s, {"ValorBase", "vBC"});
  p = l.numero(s, aliquota);
  qBCProd = l.numero(s, {"Quantidade", "qBCProd"});
  // The first name here is "AliquotaValor", while lerContribuicao uses "ValorAliquota" for the
  // same kind of value. The two functions are not interchangeable.
  vAliqProd = l.numero(s, {"AliquotaValor", "vAliqProd"});
  v = l.numero(s, valor);
}

// Reads the four contribution groups straight into the fields of the item by reference. The last
// five arguments are all Currency and go in the order base, rate, quantity, value per quantity,
// amount; two swapped ones would compile and fill the wrong fields.
void lerPisCofins(const Leitura& l, TImposto& im, int p) {
  TPIS& pis = im.PIS;
  lerContribuicao(l, Secao("PIS", p), CodigoParaCstPis, pis.CST, {"Aliquota", "pPIS"}, {"Valor", "vPIS"},
                  pis.vBC, pis.pPIS, pis.qBCProd, pis.vAliqProd, pis.vPIS);
  TPISST& pst = im.PISST;
  // PISST and COFINSST have their own name for the amount, "ValorPISST" and "ValorCOFINSST", where
  // the plain groups use "Valor".
  lerContribuicaoST(l, Secao("PISST", p), {"AliquotaPerc", "pPis"}, {"ValorPISST", "vPIS"}, pst.vBc, pst.pPis,
                    pst.qBCProd, pst.vAliqProd, pst.vPIS);
  TCOFINS& cof = im.COFINS;
  lerContribuicao(l, Secao("COFINS", p), CodigoParaCstCofins, cof.CST, {"Aliquota", "pCOFINS"},
                  {"Valor", "vCOFINS"}, cof.vBC, cof.pCOFINS, cof.qBCProd, cof.vAliqProd, cof.vCOFINS);
  TCOFINSST& cst = im.COFINSST;
  lerContribuicaoST(l, Secao("COFINSST", p), {"AliquotaPerc", "pCOFINS"}, {"ValorCOFINSST", "vCOFINS"},
                    cst.vBC, cst.pCOFINS, cst.qBCProd, cst.vAliqProd, cst.vCOFINS);
}

// Reads the service tax after two tests: the base must be present as text and then be above zero.
// A base of 0 passes the first and fails the second, so the group is left out just as the writer
// would leave it out.
void lerISSQN(const Leitura& l, TISSQN& iss, int p) {
  const QString s = Secao("ISSQN", p);
  const QString base = l.texto(s, {"ValorBase", "vBC"}, QStringLiteral("FIM"));
  if (base.isEmpty() || base == QLatin1String("FIM")) return;
  // The amount is held in a local until it has passed the test, so a rejected section changes
  // nothing in iss.
  const Currency vBC = l.numero(s, {"ValorBase", "vBC"});
  if (vBC <= Currency()) return;
  iss.vBC = vBC;
  iss.vAliq = l.numero(s, {"Aliquota", "vAliq"});
  iss.vISSQN = l.numero(s, {"ValorISSQN", "vISSQN"});
  // The municipality goes through the obligatory reading, so this must stay below the two tests:
  // an item without service tax has no such key to give.
  iss.cMunFG = int(l.inteiroObrigatorio(s, {"MunicipioFatoGerador", "cMunFG"}, QString()));
  iss.cListServ = l.texto(s, {"CodigoServico", "cListServ"});
  iss.cSitTrib = l.codigo(s, {"cSitTrib"}, CodigoParaISSQNcSitTrib, QString());
  iss.vDeducao = l.numero(s, {"ValorDeducao", "vDeducao"});
  iss.vOutro = l.numero(s, {"ValorOutro", "vOutro"});
  iss.vDescIncond = l.numero(s, {"ValorDescontoIncondicional", "vDescIncond"});
  iss.vDescCond = l.numero(s, {"vDescontoCondicional", "vDescCond"});
  iss.vISSRet = l.numero(s, {"ValorISSRetido", "vISSRet"});
  iss.indISS = l.codigo(s, {"indISS"}, CodigoParaIndISS, QString());
  iss.cServico = l.texto(s, {"cServico"});
  iss.cMun = int(l.inteiro(s, {"cMun"}));
  // A missing country becomes 1058, while cMun above is read with no default of its own.
  iss.cPais = int(l.inteiro(s, {"cPais"}, 1058));
  iss.nProcesso = l.texto(s, {"nProcesso"});
  iss.indIncentivo = l.codigo(s, {"indIncentivo"}, CodigoParaIndIncentivo, QString());
}

}  // namespace

// Reads items from position 1 up and adds them to nfe.Det, which is not emptied first. The first
// position without a product code ends the reading, so with products 1, 2 and 4 only two items are
// read. kMaxPosicoes bounds the loop.
void LerItens(const Leitura& l, TNFe& nfe) {
  for (int p = 1; p <= TNFeIniLayout::kMaxPosicoes; ++p) {
    // The chosen name goes to lerProduto only. The other readers build their own section names
    // from p.
    const QString s = l.escolher(Secao("Produto", p), Secao("det", p));
    if (!l.tem(s, "Codigo") && !l.tem(s, "cProd")) break;
    // The marker is looked for before New() is called, so the closing section adds no item to the
    // note.
    if (l.texto(s, {"Codigo", "cProd"}) == QLatin1String("FIM")) break;
    TDetCollectionItem& det = *nfe.Det.New();
    // The number follows the position, and an "nItem" key in the file is not consulted.
    det.Prod.nItem = p;
    lerProduto(l, s, det);
    lerListasDoProduto(l, det.Prod, p);
    // This has to come after lerProduto, because its impostoDevol values take precedence over
    // those in the product section.
    lerVeiculoMedArma(l, det, p);
    lerCombustivel(l, det.Prod.comb, p);
    lerICMS(l, det.Imposto, p);
    lerIPIeII(l, det.Imposto, p);
    lerPisCofins(l, det.Imposto, p);
    lerISSQN(l, det.Imposto.ISSQN, p);
  }
}

}  // namespace nfeini
