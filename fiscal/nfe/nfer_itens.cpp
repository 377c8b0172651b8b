// NF-e XML reader: the items, their product groups and their taxes.
#include "base/excecoes.h"
#include "fiscal/nfe/nfer.h"

namespace {

// The item number: the text after nItem= and the document's quote, up to the next quote.
int numeroDoItem(QString abertura, QChar aspas) {
  // The opening quote is part of the mark, so the value starts right after it. For nItem="12",
  // inicio falls on the 1, fim on the closing quote, and numero becomes 12.
  const QString marca = QStringLiteral("nItem=") + aspas;
  const qsizetype p = abertura.indexOf(marca);
  QString numero;
  if (p >= 0) {
    const qsizetype inicio = p + marca.size();
    const qsizetype fim = abertura.indexOf(aspas, inicio);
    // With no closing quote the length is -1, so mid takes the rest of the text, which must then
    // convert as a whole.
    numero = abertura.mid(inicio, fim < 0 ? -1 : fim - inicio);
  }
  bool ok = false;
  const int n = numero.toInt(&ok);
  // A missing attribute ends here too: numero is still empty, toInt fails on it, and the message
  // shows two quotes with nothing between them. A number too large for int fails the same way.
  if (!ok)
    throw EConvertError(QStringLiteral("'") + numero + QStringLiteral("' não é um número inteiro válido"));
  return n;
}

}  // namespace

void TNFeR::LerItens() {
  // Cleared ahead of the test for totals, so a note without them ends with no items instead of
  // keeping those of an earlier read.
  NFe->Det.Clear();
  // The items are read only in a note that has its totals.
  Leitor.Grupo = Leitor.Arquivo;
  if (Leitor.Contar(QStringLiteral("total")) == 0) return;
  // Line breaks inside item texts vanish.
  struct Juntar {
    TLeitor& l;
    explicit Juntar(TLeitor& leitor) : l(leitor) { l.JuntarLinhas = true; }
    // The destructor runs on every way out of LerItens, also when an item raises, so the flag does
    // not stay on for later reads. It sets false outright and does not restore an earlier value.
    ~Juntar() { l.JuntarLinhas = false; }
  } juntar(Leitor);
  for (int n = 1; !Leitor.rExtrai(1, QStringLiteral("det"), QString(), n).isEmpty(); ++n) {
    // Called for its check alone: the result is dropped, and a number that cannot be converted
    // raises before New adds an item to the list.
    numeroDoItem(Leitor.AberturaDoGrupo(), FAspas);
    TDetCollectionItem& item = *NFe->Det.New();
    // The stored number is the position in the list, not the one in the tag. New has already
    // raised the count, so the first item gets 1 even when its tag says nItem="5".
    item.Prod.nItem = NFe->Det.Count();
    LerItem(item);
  }
  conferirMaximo("det", NFe->Det.Count(), 990);
}

// The first argument of rExtrai follows the nesting: 1 for det, 2 for prod, 3 for groups inside
// prod, 4 for groups inside those. A field read names no group and depends on the last extraction,
// so infAdProd is taken before prod is extracted.
void TNFeR::LerItem(TDetCollectionItem& det) {
  det.infAdProd = s(QStringLiteral("infAdProd"));
  if (!Leitor.rExtrai(2, QStringLiteral("prod")).isEmpty()) LerProd(det.Prod);
  LerImposto(det);
  // pDevol sits directly in impostoDevol and vIPIDevol one level deeper in its IPI group, so
  // pDevol has to be read before IPI is extracted.
  if (!Leitor.rExtrai(2, QStringLiteral("impostoDevol")).isEmpty()) {
    det.pDevol = d(QStringLiteral("pDevol"));
    if (!Leitor.rExtrai(3, QStringLiteral("IPI")).isEmpty()) det.vIPIDevol = d(QStringLiteral("vIPIDevol"));
  }
}

// The product's own fields come first, while prod is still the extracted group; the level 3
// extractions further down would change what these reads see. A new plain field belongs above the
// NVE loop.
void TNFeR::LerProd(TProd& p) {
  p.cProd = s(QStringLiteral("cProd"));
  p.cEAN = s(QStringLiteral("cEAN"));
  p.xProd = s(QStringLiteral("xProd"));
  p.NCM = s(QStringLiteral("NCM"));
  p.CEST = s(QStringLiteral("CEST"));
  // When de400() is false these three members keep what they had, even if the tags are present.
  if (de400()) {
    p.indEscala = cod(CodigoParaIndEscala, QStringLiteral("indEscala"));
    p.CNPJFab = s(QStringLiteral("CNPJFab"));
    p.cBenef = s(QStringLiteral("cBenef"));
  }
  p.EXTIPI = s(QStringLiteral("EXTIPI"));
  p.CFOP = esp(QStringLiteral("CFOP"));
  p.uCom = s(QStringLiteral("uCom"));
  p.qCom = d(QStringLiteral("qCom"));
  p.vUnCom = d(QStringLiteral("vUnCom"));
  p.vProd = d(QStringLiteral("vProd"));
  p.cEANTrib = s(QStringLiteral("cEANTrib"));
  p.uTrib = s(QStringLiteral("uTrib"));
  p.qTrib = d(QStringLiteral("qTrib"));
  p.vUnTrib = d(QStringLiteral("vUnTrib"));
  p.vFrete = d(QStringLiteral("vFrete"));
  p.vSeg = d(QStringLiteral("vSeg"));
  p.vDesc = d(QStringLiteral("vDesc"));
  p.vOutro = d(QStringLiteral("vOutro"));
  // The field goes through a number and back to text, so the table lookup gets a plain code such
  // as "1" however the file pads it.
  p.IndTot = codTexto(CodigoParaIndicadorTotal, QString::number(d(QStringLiteral("indTot"))));
  p.xPed = s(QStringLiteral("xPed"));
  p.nItemPed = s(QStringLiteral("nItemPed"));
  p.nRECOPI = s(QStringLiteral("nRECOPI"));
  p.nFCI = s(QStringLiteral("nFCI"));

  // Each list is cleared before it is filled, so reading into the same product twice does not
  // double its entries.
  p.NVE.Clear();
  // The element is both group and field: the tag picks occurrence n, and the same tag then gives
  // its text. Counting starts at 1, and the first empty result ends the loop.
  for (int n = 1; !Leitor.rExtrai(3, QStringLiteral("NVE"), QString(), n).isEmpty(); ++n)
    p.NVE.New()->NVE = s(QStringLiteral("NVE"));
  conferirMaximo("NVE", p.NVE.Count(), 8);

  p.DI.Clear();
  for (int n = 1; !Leitor.rExtrai(3, QStringLiteral("DI"), QString(), n).isEmpty(); ++n) {
    TDICollectionItem& di = *p.DI.New();
    di.nDi = s(QStringLiteral("nDI"));
    di.dDi = dat(QStringLiteral("dDI"));
    di.xLocDesemb = s(QStringLiteral("xLocDesemb"));
    di.UFDesemb = s(QStringLiteral("UFDesemb"));
    di.dDesemb = dat(QStringLiteral("dDesemb"));
    di.tpViaTransp = codTexto(CodigoParaTipoViaTransp, QString::number(i(QStringLiteral("tpViaTransp"))));
    di.vAFRMM = d(QStringLiteral("vAFRMM"));
    di.tpIntermedio = codTexto(CodigoParaTipoIntermedio, QString::number(i(QStringLiteral("tpIntermedio"))));
    di.CNPJ = Leitor.rCampoCNPJCPF();
    di.UFTerceiro = s(QStringLiteral("UFTerceiro"));
    di.cExportador = s(QStringLiteral("cExportador"));
    // The additions are read after the DI's own fields because extracting adi moves the reader one
    // level down. The next turn of the outer loop goes back to level 3 for the following DI.
    di.adi.Clear();
    // The counter restarts at 1 for each DI, as additions are numbered within the extracted DI,
    // and their maximum is checked per DI.
    for (int a = 1; !Leitor.rExtrai(4, QStringLiteral("adi"), QString(), a).isEmpty(); ++a) {
      TAdiCollectionItem& adi = *di.adi.New();
      adi.nAdicao = i(QStringLiteral("nAdicao"));
      adi.nSeqAdi = i(QStringLiteral("nSeqAdic"));
      adi.cFabricante = s(QStringLiteral("cFabricante"));
      adi.vDescDI = d(QStringLiteral("vDescDI"));
      adi.nDraw = s(QStringLiteral("nDraw"));
    }
    conferirMaximo("adi", di.adi.Count(), 999);
  }
  conferirMaximo("DI", p.DI.Count(), 100);

  p.detExport.Clear();
  for (int n = 1; !Leitor.rExtrai(3, QStringLiteral("detExport"), QString(), n).isEmpty(); ++n) {
    TdetExportCollectionItem& e = *p.detExport.New();
    e.nDraw = s(QStringLiteral("nDraw"));
    // The result is not tested: the three fields after it are assigned whether or not exportInd
    // exists. nDraw belongs to detExport itself and so is read before this step.
    Leitor.rExtrai(4, QStringLiteral("exportInd"));
    e.nRE = s(QStringLiteral("nRE"));
    e.chNFe = s(QStringLiteral("chNFe"));
    e.qExport = d(QStringLiteral("qExport"));
  }
  conferirMaximo("detExport", p.detExport.Count(), 500);

  p.rastro.Clear();
  for (int n = 1; !Leitor.rExtrai(3, QStringLiteral("rastro"), QString(), n).isEmpty(); ++n) {
    TRastroCollectionItem& r = *p.rastro.New();
    r.nLote = s(QStringLiteral("nLote"));
    r.qLote = d(QStringLiteral("qLote"));
    r.dFab = dat(QStringLiteral("dFab"));
    r.dVal = dat(QStringLiteral("dVal"));
    r.cAgreg = s(QStringLiteral("cAgreg"));
  }
  conferirMaximo("rastro", p.rastro.Count(), 500);

  // At most one vehicle is read per product. Without the group, veicProd is left as it was, unlike
  // the lists, which are emptied first.
  if (!Leitor.rExtrai(3, QStringLiteral("veicProd")).isEmpty()) {
    TveicProd& v = p.veicProd;
    v.tpOP = cod(CodigoParaTipoOperacao, QStringLiteral("tpOp"));
    v.chassi = s(QStringLiteral("chassi"));
    v.cCor = s(QStringLiteral("cCor"));
    v.xCor = s(QStringLiteral("xCor"));
    v.pot = s(QStringLiteral("pot"));
    v.Cilin = s(QStringLiteral("cilin"));
    v.pesoL = s(QStringLiteral("pesoL"));
    v.pesoB = s(QStringLiteral("pesoB"));
    v.nSerie = s(QStringLiteral("nSerie"));
    v.tpComb = s(QStringLiteral("tpComb"));
    v.nMotor = s(QStringLiteral("nMotor"));
    v.CMT = s(QStringLiteral("CMT"));
    v.dist = s(QStringLiteral("dist"));
    v.anoMod = i(QStringLiteral("anoMod"));
    v.anoFab = i(QStringLiteral("anoFab"));
    v.tpPint = s(QStringLiteral("tpPint"));
    v.tpVeic = i(QStringLiteral("tpVeic"));
    v.espVeic = i(QStringLiteral("espVeic"));
    v.VIN = s(QStringLiteral("VIN"));
    v.condVeic = cod(CodigoParaCondicaoVeiculo, QStringLiteral("condVeic"));
    v.cMod = s(QStringLiteral("cMod"));
    v.cCorDENATRAN = s(QStringLiteral("cCorDENATRAN"));
    v.lota = i(QStringLiteral("lota"));
    v.tpRest = i(QStringLiteral("tpRest"));
  }

  p.med.Clear();
  // nLote, qLote, dFab and dVal are also tags of rastro; only the group extracted here makes these
  // reads return the medicine's values.
  for (int n = 1; !Leitor.rExtrai(3, QStringLiteral("med"), QString(), n).isEmpty(); ++n) {
    TmedCollectionItem& m = *p.med.New();
    m.cProdANVISA = s(QStringLiteral("cProdANVISA"));
    m.xMotivoIsencao = s(QStringLiteral("xMotivoIsencao"));
    m.nLote = s(QStringLiteral("nLote"));
    m.qLote = d(QStringLiteral("qLote"));
    m.dFab = dat(QStringLiteral("dFab"));
    m.dVal = dat(QStringLiteral("dVal"));
    m.vPMC = d(QStringLiteral("vPMC"));
  }

  p.arma.Clear();
  for (int n = 1; !Leitor.rExtrai(3, QStringLiteral("arma"), QString(), n).isEmpty(); ++n) {
    TarmaCollectionItem& a = *p.arma.New();
    a.tpArma = cod(CodigoParaTipoArma, QStringLiteral("tpArma"));
    a.nSerie = s(QStringLiteral("nSerie"));
    a.nCano = s(QStringLiteral("nCano"));
    a.descr = s(QStringLiteral("descr"));
  }
  conferirMaximo("arma", p.arma.Count(), 500);

  if (!Leitor.rExtrai(3, QStringLiteral("comb")).isEmpty()) LerComb(p.comb);
}

// The direct fields of comb are read first, then each optional level 4 group in turn. A group that
// is absent leaves its members untouched.
void TNFeR::LerComb(TComb& c) {
  c.cProdANP = i(QStringLiteral("cProdANP"));
  c.pMixGN = d(QStringLiteral("pMixGN"));
  c.descANP = s(QStringLiteral("descANP"));
  c.pGLP = d(QStringLiteral("pGLP"));
  c.pGNn = d(QStringLiteral("pGNn"));
  c.pGNi = d(QStringLiteral("pGNi"));
  c.vPart = d(QStringLiteral("vPart"));
  c.CODIF = esp(QStringLiteral("CODIF"));
  c.qTemp = d(QStringLiteral("qTemp"));
  c.UFcons = s(QStringLiteral("UFCons"));
  // The same tag fills two members. If an ICMSCons group follows, its own UFCons replaces this
  // copy, while c.UFcons keeps the value read here.
  c.ICMSCons.UFcons = s(QStringLiteral("UFCons"));
  if (!Leitor.rExtrai(4, QStringLiteral("CIDE")).isEmpty()) {
    c.CIDE.qBCProd = d(QStringLiteral("qBCProd"));
    c.CIDE.vAliqProd = d(QStringLiteral("vAliqProd"));
    c.CIDE.vCIDE = d(QStringLiteral("vCIDE"));
  }
  if (!Leitor.rExtrai(4, QStringLiteral("encerrante")).isEmpty()) {
    c.encerrante.nBico = i(QStringLiteral("nBico"));
    c.encerrante.nBomba = i(QStringLiteral("nBomba"));
    c.encerrante.nTanque = i(QStringLiteral("nTanque"));
    c.encerrante.vEncIni = d(QStringLiteral("vEncIni"));
    c.encerrante.vEncFin = d(QStringLiteral("vEncFin"));
  }
  if (!Leitor.rExtrai(4, QStringLiteral("ICMSComb")).isEmpty()) {
    c.ICMS.vBCICMS = d(QStringLiteral("vBCICMS"));
    c.ICMS.vICMS = d(QStringLiteral("vICMS"));
    c.ICMS.vBCICMSST = d(QStringLiteral("vBCICMSST"));
    c.ICMS.vICMSST = d(QStringLiteral("vICMSST"));
  }
  if (!Leitor.rExtrai(4, QStringLiteral("ICMSInter")).isEmpty()) {
    c.ICMSInter.vBCICMSSTDest = d(QStringLiteral("vBCICMSSTDest"));
    c.ICMSInter.vICMSSTDest = d(QStringLiteral("vICMSSTDest"));
  }
  if (!Leitor.rExtrai(4, QStringLiteral("ICMSCons")).isEmpty()) {
    c.ICMSCons.vBCICMSSTCons = d(QStringLiteral("vBCICMSSTCons"));
    c.ICMSCons.vICMSSTCons = d(QStringLiteral("vICMSSTCons"));
    c.ICMSCons.UFcons = s(QStringLiteral("UFCons"));
  }
}
