// Note INI layout, writing the items: product data, the item's lists, vehicle, medicines,
// weapons, fuel and the tax groups, every section bearing the item's position.
#include "fiscal/nfe/ini/layout_interno.h"

namespace nfeini {

namespace {

// Writes the main section of one item. The values come from three levels: most from det.Prod, but
// infAdProd, pDevol and vIPIDevol from the item itself and vTotTrib from its Imposto. The position
// p, counted from 1 by EscreverItens, names the section. Key names must stay in step with
// lerProduto, which reads the same section back.
void escreverProduto(Escrita& e, const TDetCollectionItem& det, int p) {
  const TProd& pr = det.Prod;
  const QString s = Secao("Produto", p);
  // The number goes out as the item holds it, but LerItens does not read this key: it numbers
  // items by section position. An item with nItem 7 written at position 2 comes back as 2.
  e.inteiro(s, "nItem", pr.nItem);
  e.texto(s, "infAdProd", det.infAdProd);
  e.texto(s, "cProd", pr.cProd);
  e.texto(s, "cEAN", pr.cEAN);
  e.texto(s, "xProd", pr.xProd);
  e.texto(s, "NCM", pr.NCM);
  e.texto(s, "CEST", pr.CEST);
  e.codigo(s, "indEscala", IndEscalaParaCodigo, pr.indEscala);
  e.texto(s, "CNPJFab", pr.CNPJFab);
  e.texto(s, "cBenef", pr.cBenef);
  e.texto(s, "EXTIPI", pr.EXTIPI);
  e.texto(s, "CFOP", pr.CFOP);
  e.texto(s, "uCom", pr.uCom);
  e.numero(s, "qCom", pr.qCom);
  // The two unit prices, vUnCom and vUnTrib, go through real while quantities and totals go
  // through numero. lerProduto makes the same split, so a field moved from one call to the other
  // must be moved on both sides.
  e.real(s, "vUnCom", pr.vUnCom);
  e.numero(s, "vProd", pr.vProd);
  e.texto(s, "cEANTrib", pr.cEANTrib);
  e.texto(s, "uTrib", pr.uTrib);
  e.numero(s, "qTrib", pr.qTrib);
  e.real(s, "vUnTrib", pr.vUnTrib);
  e.numero(s, "vFrete", pr.vFrete);
  e.numero(s, "vSeg", pr.vSeg);
  e.numero(s, "vDesc", pr.vDesc);
  e.numero(s, "vOutro", pr.vOutro);
  e.codigo(s, "IndTot", IndicadorTotalParaCodigo, pr.IndTot);
  e.texto(s, "xPed", pr.xPed);
  e.texto(s, "nItemPed", pr.nItemPed);
  e.texto(s, "nFCI", pr.nFCI);
  e.texto(s, "nRECOPI", pr.nRECOPI);
  // These two values are repeated in the impostoDevol section when pDevol is above zero. On
  // reading, that section is handled later and replaces what was read here.
  e.numero(s, "pDevol", det.pDevol);
  e.numero(s, "vIPIDevol", det.vIPIDevol);
  e.numero(s, "vTotTrib", det.Imposto.vTotTrib);
}

// Writes the lists that hang on the product. In the loops that skip entries, k walks the source
// list and n counts the sections written, so n may be raised only after the test that skips an
// entry. With three lots of which the second has no number, k runs 0, 1, 2 and the sections get
// positions 1 and 2.
void escreverListasDoProduto(Escrita& e, const TProd& pr, int p) {
  // An entry without its identifying field is left out and the next one takes its position,
  // so that the reader, which stops at the first empty position, still finds the later ones.
  Escrita::conferirTamanho(pr.NVE.Count(), "NVE");
  // The ++n sits inside the guarded call, so it runs only for an entry that is written and an
  // empty NVE uses up no position.
  for (int k = 0, n = 0; k < pr.NVE.Count(); ++k)
    if (!pr.NVE[k]->NVE.isEmpty()) e.texto(Secao("NVE", p, ++n), "NVE", pr.NVE[k]->NVE);

  Escrita::conferirTamanho(pr.rastro.Count(), "Rastro");
  for (int k = 0, n = 0; k < pr.rastro.Count(); ++k) {
    const TRastroCollectionItem& r = *pr.rastro[k];
    if (r.nLote.isEmpty()) continue;
    const QString s = Secao("Rastro", p, ++n);
    e.texto(s, "nLote", r.nLote);
    e.numero(s, "qLote", r.qLote);
    e.dataHora(s, "dFab", r.dFab);
    e.dataHora(s, "dVal", r.dVal);
    e.texto(s, "cAgreg", r.cAgreg);
  }

  Escrita::conferirTamanho(pr.DI.Count(), "DI");
  for (int k = 0, n = 0; k < pr.DI.Count(); ++k) {
    const TDICollectionItem& di = *pr.DI[k];
    // Leaving out a declaration also leaves out its additions, because they are written further
    // down in the same pass.
    if (di.nDi.isEmpty()) continue;
    const QString s = Secao("DI", p, ++n);
    e.texto(s, "nDi", di.nDi);
    e.data(s, "dDi", di.dDi);
    e.texto(s, "xLocDesemb", di.xLocDesemb);
    e.texto(s, "UFDesemb", di.UFDesemb);
    e.data(s, "dDesemb", di.dDesemb);
    e.texto(s, "cExportador", di.cExportador);
    // A transport route with no code leaves the key out altogether. The vAFRMM amount belongs to
    // sea transport, so it is written for tvMaritima alone; lerListasDoProduto asks for it
    // whatever the route.
    const QString via = TipoViaTranspParaCodigo(di.tpViaTransp);
    if (!via.isEmpty()) {
      e.texto(s, "tpViaTransp", via);
      if (di.tpViaTransp == tvMaritima) e.numero(s, "vAFRMM", di.vAFRMM);
    }
    const QString intermedio = TipoIntermedioParaCodigo(di.tpIntermedio);
    if (!intermedio.isEmpty()) {
      e.texto(s, "tpIntermedio", intermedio);
      // The third party's CNPJ and state are written only when the import has a code for its
      // intermediation and is not on the importer's own account.
      if (di.tpIntermedio != tiContaPropria) {
        e.texto(s, "CNPJ", di.CNPJ);
        e.texto(s, "UFTerceiro", di.UFTerceiro);
      }
    }
    Escrita::conferirTamanho(di.adi.Count(), "LADI");
    for (int a = 0; a < di.adi.Count(); ++a) {
      const TAdiCollectionItem& ad = *di.adi[a];
      // The addition is tied to its declaration by n, the position written, not by k. If the first
      // declaration of item 2 was skipped, the additions of the second go to (2, 1, 1), (2, 1, 2)
      // and so on, where the reader looks for them. Additions are not skipped, so a + 1 leaves no
      // gap.
      const QString sa = Secao("LADI", p, n, a + 1);
      e.inteiro(sa, "nAdicao", ad.nAdicao);
      e.inteiro(sa, "nSeqAdi", ad.nSeqAdi);
      e.texto(sa, "cFabricante", ad.cFabricante);
      e.numero(sa, "vDescDI", ad.vDescDI);
      e.texto(sa, "nDraw", ad.nDraw);
    }
  }

  Escrita::conferirTamanho(pr.detExport.Count(), "detExport");
  for (int k = 0, n = 0; k < pr.detExport.Count(); ++k) {
    const TdetExportCollectionItem& x = *pr.detExport[k];
    // An export by the recipient's own registration (nRE) may have no drawback act.
    if (x.nDraw.isEmpty() && x.nRE.isEmpty()) continue;
    // Either identifier is enough to earn a position, and the reader likewise ends the list only
    // when both are at their end. The two tests have to change together.
    const QString s = Secao("detExport", p, ++n);
    e.texto(s, "nDraw", x.nDraw);
    e.texto(s, "nRe", x.nRE);
    e.texto(s, "chNFe", x.chNFe);
    e.numero(s, "qExport", x.qExport);
  }
}

// Writes the returned-goods tax, the vehicle, the medicines and the weapons, each only if the item
// has it. The whole note is passed in just for its layout version, which decides the keys of a
// medicine.
void escreverVeiculoMedArma(Escrita& e, const TDetCollectionItem& det, const TNFe& nfe, int p) {
  const TProd& pr = det.Prod;
  // Currency() is the zero amount here. Only the percentage is tested, so vIPIDevol follows it and
  // does not open the section by itself.
  if (det.pDevol > Currency()) {
    const QString s = Secao("impostoDevol", p);
    e.numero(s, "pDevol", det.pDevol);
    e.numero(s, "vIPIDevol", det.vIPIDevol);
  }

  const TveicProd& v = pr.veicProd;
  // The chassis number decides whether there is a vehicle at all, and lerVeiculoMedArma uses the
  // same key for its own test.
  if (!v.chassi.isEmpty()) {
    const QString s = Secao("Veiculo", p);
    e.codigo(s, "tpOP", TipoOperacaoParaCodigo, v.tpOP);
    e.texto(s, "Chassi", v.chassi);
    e.texto(s, "cCor", v.cCor);
    e.texto(s, "xCor", v.xCor);
    e.texto(s, "pot", v.pot);
    e.texto(s, "Cilin", v.Cilin);
    e.texto(s, "pesoL", v.pesoL);
    e.texto(s, "pesoB", v.pesoB);
    e.texto(s, "nSerie", v.nSerie);
    e.texto(s, "tpComb", v.tpComb);
    e.texto(s, "nMotor", v.nMotor);
    e.texto(s, "CMT", v.CMT);
    e.texto(s, "dist", v.dist);
    e.inteiro(s, "anoMod", v.anoMod);
    e.inteiro(s, "anoFab", v.anoFab);
    e.texto(s, "tpPint", v.tpPint);
    e.inteiro(s, "tpVeic", v.tpVeic);
    e.inteiro(s, "espVeic", v.espVeic);
    e.texto(s, "VIN", v.VIN);
    e.codigo(s, "condVeic", CondicaoVeiculoParaCodigo, v.condVeic);
    e.texto(s, "cMod", v.cMod);
    e.texto(s, "cCorDENATRAN", v.cCorDENATRAN);
    e.inteiro(s, "lota", v.lota);
    e.inteiro(s, "tpRest", v.tpRest);
  }

  Escrita::conferirTamanho(pr.med.Count(), "Medicamento");
  const bool de400 = nfe.infNFe.Versao() >= 4;
  for (int k = 0; k < pr.med.Count(); ++k) {
    const TmedCollectionItem& m = *pr.med[k];
    const QString s = Secao("Medicamento", p, k + 1);
    // From version 4 on, a medicine is described by cProdANVISA and xMotivoIsencao; before that,
    // by its lot, quantity and dates. A note of version 3.10 therefore gets nLote and no
    // cProdANVISA, and one of 4.00 the reverse. The price vPMC is common to both.
    if (de400) {
      e.texto(s, "cProdANVISA", m.cProdANVISA);
      e.texto(s, "xMotivoIsencao", m.xMotivoIsencao);
    } else {
      e.texto(s, "nLote", m.nLote);
      e.numero(s, "qLote", m.qLote);
      e.data(s, "dFab", m.dFab);
      e.data(s, "dVal", m.dVal);
    }
    e.numero(s, "vPMC", m.vPMC);
  }

  Escrita::conferirTamanho(pr.arma.Count(), "Arma");
  // Neither medicines nor weapons are filtered, so the section position is simply k + 1.
  for (int k = 0; k < pr.arma.Count(); ++k) {
    const TarmaCollectionItem& a = *pr.arma[k];
    const QString s = Secao("Arma", p, k + 1);
    e.codigo(s, "tpArma", TipoArmaParaCodigo, a.tpArma);
    e.texto(s, "nSerie", a.nSerie);
    e.texto(s, "nCano", a.nCano);
    e.texto(s, "descr", a.descr);
  }
}

// Writes the fuel data over several sections. The variable s is reassigned for each one, so a key
// lands in the section named last above it; moving a line past a reassignment moves its key to
// another section.
void escreverCombustivel(Escrita& e, const TComb& c, int p) {
  // Without a positive product code none of the fuel sections is written, not even CIDE,
  // encerrante or ICMSComb, which have no test of their own.
  if (c.cProdANP <= 0) return;
  QString s = Secao("Combustivel", p);
  e.inteiro(s, "cProdANP", c.cProdANP);
  e.numero(s, "pMixGN", c.pMixGN);
  e.texto(s, "descANP", c.descANP);
  e.numero(s, "pGLP", c.pGLP);
  e.numero(s, "pGNn", c.pGNn);
  e.numero(s, "pGNi", c.pGNi);
  e.numero(s, "vPart", c.vPart);
  e.texto(s, "CODIF", c.CODIF);
  e.numero(s, "qTemp", c.qTemp);
  e.texto(s, "UFCons", c.UFcons);

  s = Secao("CIDE", p);
  e.numero(s, "qBCprod", c.CIDE.qBCProd);
  e.numero(s, "vAliqProd", c.CIDE.vAliqProd);
  e.numero(s, "vCIDE", c.CIDE.vCIDE);

  s = Secao("encerrante", p);
  e.inteiro(s, "nBico", c.encerrante.nBico);
  e.inteiro(s, "nBomba", c.encerrante.nBomba);
  e.inteiro(s, "nTanque", c.encerrante.nTanque);
  e.numero(s, "vEncIni", c.encerrante.vEncIni);
  e.numero(s, "vEncFin", c.encerrante.vEncFin);

  s = Secao("ICMSComb", p);
  e.numero(s, "vBCICMS", c.ICMS.vBCICMS);
  e.numero(s, "vICMS", c.ICMS.vICMS);
  e.numero(s, "vBCICMSST", c.ICMS.vBCICMSST);
  e.numero(s, "vICMSST", c.ICMS.vICMSST);

  // The interstate group and the consumption group below depend each on its own base. With a base
  // of 0, the tax amount is not written either.
  if (c.ICMSInter.vBCICMSSTDest > Currency()) {
    s = Secao("ICMSInter", p);
    e.numero(s, "vBCICMSSTDest", c.ICMSInter.vBCICMSSTDest);
    e.numero(s, "vICMSSTDest", c.ICMSInter.vICMSSTDest);
  }
  if (c.ICMSCons.vBCICMSSTCons > Currency()) {
    s = Secao("ICMSCons", p);
    e.numero(s, "vBCICMSSTCons", c.ICMSCons.vBCICMSSTCons);
    e.numero(s, "vICMSSTCons", c.ICMSCons.vICMSSTCons);
    e.texto(s, "UFCons", c.ICMSCons.UFcons);
  }
}

// Writes the ICMS section and the destination state section for each item, with no test on the
// amounts. Choosing which fields matter for a given CST is left out here: all go out, zeros
// included, as far as this function decides.
void escreverICMS(Escrita& e, const TImposto& im, int p) {
  const TICMS& c = im.ICMS;
  QString s = Secao("ICMS", p);
  e.codigo(s, "orig", OrigemMercadoriaParaCodigo, c.orig);
  e.codigo(s, "CST", CSTIcmsParaCodigo, c.CST);
  // A note without CSOSN still gets the key, as the code 0.
  e.texto(s, "CSOSN", c.CSOSN == csosnVazio ? QStringLiteral("0") : CSOSNIcmsParaCodigo(c.CSOSN));
  e.codigo(s, "modBC", DeterminacaoBaseIcmsParaCodigo, c.modBC);
  e.numero(s, "pRedBC", c.pRedBC);
  e.numero(s, "vBC", c.vBC);
  e.numero(s, "pICMS", c.pICMS);
  e.numero(s, "vICMS", c.vICMS);
  e.numero(s, "vBCFCP", c.vBCFCP);
  e.numero(s, "pFCP", c.pFCP);
  e.numero(s, "vFCP", c.vFCP);
  e.codigo(s, "modBCST", DeterminacaoBaseIcmsSTParaCodigo, c.modBCST);
  e.numero(s, "pMVAST", c.pMVAST);
  e.numero(s, "pRedBCST", c.pRedBCST);
  e.numero(s, "vBCST", c.vBCST);
  e.numero(s, "pICMSST", c.pICMSST);
  e.numero(s, "vICMSST", c.vICMSST);
  e.numero(s, "vBCFCPST", c.vBCFCPST);
  e.numero(s, "pFCPST", c.pFCPST);
  e.numero(s, "vFCPST", c.vFCPST);
  e.texto(s, "UFST", c.UFST);
  e.numero(s, "pBCOp", c.pBCOp);
  e.numero(s, "vBCSTRet", c.vBCSTRet);
  e.numero(s, "pST", c.pST);
  e.numero(s, "vICMSSTRet", c.vICMSSTRet);
  e.numero(s, "vBCFCPSTRet", c.vBCFCPSTRet);
  e.numero(s, "pFCPSTRet", c.pFCPSTRet);
  e.numero(s, "vFCPSTRet", c.vFCPSTRet);
  e.codigo(s, "motDesICMS", MotivoDesoneracaoICMSParaCodigo, c.motDesICMS);
  e.numero(s, "pCredSN", c.pCredSN);
  e.numero(s, "vCredICMSSN", c.vCredICMSSN);
  e.numero(s, "vBCSTDest", c.vBCSTDest);
  e.numero(s, "vICMSSTDest", c.vICMSSTDest);
  e.numero(s, "vICMSDeson", c.vICMSDeson);
  e.numero(s, "vICMSOp", c.vICMSOp);
  e.numero(s, "pDif", c.pDif);
  e.numero(s, "vICMSDif", c.vICMSDif);
  e.numero(s, "pRedBCEfet", c.pRedBCEfet);
  e.numero(s, "vBCEfet", c.vBCEfet);
  e.numero(s, "pICMSEfet", c.pICMSEfet);
  e.numero(s, "vICMSEfet", c.vICMSEfet);
  e.numero(s, "vICMSSubstituto", c.vICMSSubstituto);

  const TICMSUFDest& u = im.ICMSUFDest;
  // This group comes from ICMSUFDest, not from ICMS. Both have a field named vICMSSTDest or
  // vICMSUFDest with a similar look, so check whether c or u is meant before adding a key.
  s = Secao("ICMSUFDEST", p);
  e.numero(s, "vBCUFDest", u.vBCUFDest);
  e.numero(s, "vBCFCPUFDest", u.vBCFCPUFDest);
  e.numero(s, "pICMSUFDest", u.pICMSUFDest);
  e.numero(s, "pICMSInter", u.pICMSInter);
  e.numero(s, "pICMSInterPart", u.pICMSInterPart);
  e.numero(s, "vICMSUFDest", u.vICMSUFDest);
  e.numero(s, "vICMSUFRemet", u.vICMSUFRemet);
  e.numero(s, "pFCPUFDest", u.pFCPUFDest);
  e.numero(s, "vFCPUFDest", u.vFCPUFDest);
}

// Writes the IPI and the import tax, each behind its own test. The IPI test takes any one of four
// signs: with vBC, qUnid and vIPI all 0 but cEnq filled, the section is still written.
void escreverIPIeII(Escrita& e, const TImposto& im, int p) {
  const TIPI& ipi = im.IPI;
  const Currency zero;
  // Every IPI group carries its classification code: an exempt or untaxed item (all values
  // 0) keeps its group whatever the code.
  if (ipi.vBC > zero || ipi.qUnid > zero || ipi.vIPI > zero || !ipi.cEnq.isEmpty()) {
    const QString s = Secao("IPI", p);
    e.codigo(s, "CST", CstIpiParaCodigo, ipi.CST);
    e.texto(s, "cEnq", ipi.cEnq);
    e.texto(s, "clEnq", ipi.clEnq);
    e.texto(s, "CNPJProd", ipi.CNPJProd);
    e.texto(s, "cSelo", ipi.cSelo);
    e.inteiro(s, "qSelo", ipi.qSelo);
    e.numero(s, "vBC", ipi.vBC);
    e.numero(s, "qUnid", ipi.qUnid);
    e.numero(s, "vUnid", ipi.vUnid);
    e.numero(s, "pIPI", ipi.pIPI);
    e.numero(s, "vIPI", ipi.vIPI);
  }
  // The import tax is judged by its base alone; vDespAdu, vII and vIOF are not looked at when
  // deciding.
  if (im.II.vBc > zero) {
    const QString s = Secao("II", p);
    e.numero(s, "vBc", im.II.vBc);
    e.numero(s, "vDespAdu", im.II.vDespAdu);
    e.numero(s, "vII", im.II.vII);
    e.numero(s, "vIOF", im.II.vIOF);
  }
}

// The keys after "CST" by the CST's kind: 1 rate on a base, 2 value per quantity, 3 both
// (every CST of the "other operations" group, 49 to 99, whose values the XML carries), 0 none
// (04 to 09, not taxed).
int formaPisCofins(const QString& cst) {
  // The result is read as two bits by escreverContribuicao: 1 for the base pair, 2 for the
  // quantity pair, and 3 is both. These codes must be tested before the comparison with "49",
  // since they also sort below it.
  if (cst == QLatin1String("01") || cst == QLatin1String("02")) return 1;
  if (cst == QLatin1String("03")) return 2;
  // The comparison is between texts, which orders codes correctly while they have two digits: "06"
  // sorts before "49" and gives 0, "49" itself and "98" give 3. An empty code gives 0 too.
  if (cst.isEmpty() || cst < QLatin1String("49")) return 0;
  return 3;
}

// One contribution group (PIS or COFINS) with its keys after "CST" by the CST's kind.
struct Contribuicao {
  // The three names are plain pointers that the struct does not own. They are filled with string
  // literals, which live as long as the program.
  const char* secao;
  const char* chaveAliquota;
  const char* chaveValor;
  QString cst;
  // The struct is filled by position in escreverPisCofins. These five share one type, so a changed
  // order here would still compile and put amounts under the wrong keys.
  Currency vBC, aliquota, qBCProd, vAliqProd, valor;
};

// CST is written whatever its kind, then the keys that fit it. "01" adds vBC, the rate and the
// amount; "03" adds qBCProd, vAliqProd and the amount; "06" adds nothing; "99" adds all five.
void escreverContribuicao(Escrita& e, const Contribuicao& c, int p) {
  const QString s = Secao(c.secao, p);
  e.texto(s, "CST", c.cst);
  const int forma = formaPisCofins(c.cst);
  if (forma & 1) {
    e.numero(s, "vBC", c.vBC);
    e.numero(s, c.chaveAliquota, c.aliquota);
  }
  if (forma & 2) {
    e.numero(s, "qBCProd", c.qBCProd);
    e.numero(s, "vAliqProd", c.vAliqProd);
  }
  if (forma) e.numero(s, c.chaveValor, c.valor);
}

// The substitution group: written when it has a base or, by quantity, a quantity.
void escreverContribuicaoST(Escrita& e, const char* secao, Chaves chaves, Currency base, Currency aliquota,
                            Currency qBCProd, Currency vAliqProd, Currency valor, int p) {
  // One positive value is enough, so a group charged by quantity with a base of 0 is kept, and one
  // with both at 0 is dropped whole.
  if (base <= Currency() && qBCProd <= Currency()) return;
  const QString s = Secao(secao, p);
  // The array runs in parallel with chaves: the first name gets the base, the last the amount. A
  // caller must pass at most five names in this order, as a sixth would read past the end.
  const Currency valores[] = {base, aliquota, qBCProd, vAliqProd, valor};
  int k = 0;
  for (const char* chave : chaves) e.numero(s, chave, valores[k++]);
}

void escreverPisCofins(Escrita& e, const TImposto& im, int p) {
  const TPIS& pis = im.PIS;
  // The braces follow the field order of Contribuicao. The CST is turned into text here because
  // PIS and COFINS have different conversions; from there on both taxes share the same code.
  escreverContribuicao(e,
                       {"PIS", "pPIS", "vPIS", CstPisParaCodigo(pis.CST), pis.vBC, pis.pPIS, pis.qBCProd,
                        pis.vAliqProd, pis.vPIS},
                       p);
  const TPISST& pst = im.PISST;
  // The names stand in the order of the array in escreverContribuicaoST: base, rate, quantity,
  // value per quantity, amount.
  escreverContribuicaoST(e, "PISST", {"vBc", "pPis", "qBCProd", "vAliqProd", "vPIS"}, pst.vBc, pst.pPis,
                         pst.qBCProd, pst.vAliqProd, pst.vPIS, p);
  const TCOFINS& cof = im.COFINS;
  escreverContribuicao(e,
                       {"COFINS", "pCOFINS", "vCOFINS", CstCofinsParaCodigo(cof.CST), cof.vBC, cof.pCOFINS,
                        cof.qBCProd, cof.vAliqProd, cof.vCOFINS},
                       p);
  const TCOFINSST& cst = im.COFINSST;
  escreverContribuicaoST(e, "COFINSST", {"vBC", "pCOFINS", "qBCProd", "vAliqProd", "vCOFINS"}, cst.vBC,
                         cst.pCOFINS, cst.qBCProd, cst.vAliqProd, cst.vCOFINS, p);
}

// Writes the service tax only for a positive base. An item with no service has base 0 and gets no
// section; lerISSQN applies the same limit when reading.
void escreverISSQN(Escrita& e, const TISSQN& iss, int p) {
  if (iss.vBC <= Currency()) return;
  const QString s = Secao("ISSQN", p);
  e.numero(s, "vBC", iss.vBC);
  e.numero(s, "vAliq", iss.vAliq);
  e.numero(s, "vISSQN", iss.vISSQN);
  e.inteiro(s, "cMunFG", iss.cMunFG);
  e.texto(s, "cListServ", iss.cListServ);
  e.codigo(s, "cSitTrib", ISSQNcSitTribParaCodigo, iss.cSitTrib);
  e.numero(s, "vDeducao", iss.vDeducao);
  e.numero(s, "vOutro", iss.vOutro);
  e.numero(s, "vDescIncond", iss.vDescIncond);
  e.numero(s, "vDescCond", iss.vDescCond);
  e.numero(s, "vISSRet", iss.vISSRet);
  e.codigo(s, "indISS", IndISSParaCodigo, iss.indISS);
  e.texto(s, "cServico", iss.cServico);
  e.inteiro(s, "cMun", iss.cMun);
  e.inteiro(s, "cPais", iss.cPais);
  e.texto(s, "nProcesso", iss.nProcesso);
  e.codigo(s, "indIncentivo", IndIncentivoParaCodigo, iss.indIncentivo);
}

}  // namespace

// Walks the items in list order and hands each to the writers above, which share only the output
// and the position. The entries are dereferenced directly, so the list must hold no null.
void EscreverItens(Escrita& e, const TNFe& nfe) {
  Escrita::conferirTamanho(nfe.Det.Count(), "Produto");
  for (int k = 0; k < nfe.Det.Count(); ++k) {
    const TDetCollectionItem& det = *nfe.Det[k];
    // Sections count from 1 while the list counts from 0: three items give positions 1, 2 and 3,
    // without gaps, which LerItens needs because it stops at the first missing one.
    const int p = k + 1;
    escreverProduto(e, det, p);
    escreverListasDoProduto(e, det.Prod, p);
    escreverVeiculoMedArma(e, det, nfe, p);
    escreverCombustivel(e, det.Prod.comb, p);
    escreverICMS(e, det.Imposto, p);
    escreverIPIeII(e, det.Imposto, p);
    escreverPisCofins(e, det.Imposto, p);
    escreverISSQN(e, det.Imposto.ISSQN, p);
  }
}

}  // namespace nfeini
