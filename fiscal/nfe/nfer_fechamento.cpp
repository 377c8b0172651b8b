// NF-e XML reader: totals, transport, billing, payments, additional information, export,
// purchase, sugar cane, technical responsible, signature, supplement and protocol.
#include "base/excecoes.h"
#include "fiscal/nfe/nfer.h"

// Fills the closing groups of the note by selecting a group in the tag reader and then reading
// fields out of it. Leitor.rExtrai(level, tag) makes a group the current one, searched in the text
// held one level up, and s, d, i, dat and cod read from that current group. The methods share this
// position in Leitor, so a group's own fields are taken before a subgroup is selected. An absent
// group skips its block and leaves those fields of the note as they were. infNFe.Versao must be
// filled beforehand, since de310 and de400 choose branches by it.
void TNFeR::LerTotal() {
  if (Leitor.rExtrai(1, QStringLiteral("total")).isEmpty()) return;
  if (!Leitor.rExtrai(2, QStringLiteral("ICMSTot")).isEmpty()) {
    TICMSTot& t = NFe->Total.ICMSTot;
    t.vBC = d(QStringLiteral("vBC"));
    t.vICMS = d(QStringLiteral("vICMS"));
    t.vICMSDeson = d(QStringLiteral("vICMSDeson"));
    t.vFCPUFDest = d(QStringLiteral("vFCPUFDest"));
    t.vICMSUFDest = d(QStringLiteral("vICMSUFDest"));
    t.vICMSUFRemet = d(QStringLiteral("vICMSUFRemet"));
    t.vFCP = d(QStringLiteral("vFCP"));
    t.vBCST = d(QStringLiteral("vBCST"));
    t.vST = d(QStringLiteral("vST"));
    t.vFCPST = d(QStringLiteral("vFCPST"));
    t.vFCPSTRet = d(QStringLiteral("vFCPSTRet"));
    t.vProd = d(QStringLiteral("vProd"));
    t.vFrete = d(QStringLiteral("vFrete"));
    t.vSeg = d(QStringLiteral("vSeg"));
    t.vDesc = d(QStringLiteral("vDesc"));
    t.vII = d(QStringLiteral("vII"));
    t.vIPI = d(QStringLiteral("vIPI"));
    t.vIPIDevol = d(QStringLiteral("vIPIDevol"));
    t.vPIS = d(QStringLiteral("vPIS"));
    t.vCOFINS = d(QStringLiteral("vCOFINS"));
    t.vOutro = d(QStringLiteral("vOutro"));
    t.vNF = d(QStringLiteral("vNF"));
    t.vTotTrib = d(QStringLiteral("vTotTrib"));
  }
  // vBC, vPIS, vCOFINS and vOutro are tag names of ICMSTot as well, so it is this selection that
  // decides which total the reads below return.
  if (!Leitor.rExtrai(2, QStringLiteral("ISSQNtot")).isEmpty()) {
    TISSQNtot& t = NFe->Total.ISSQNtot;
    t.vServ = d(QStringLiteral("vServ"));
    t.vBC = d(QStringLiteral("vBC"));
    t.vISS = d(QStringLiteral("vISS"));
    t.vPIS = d(QStringLiteral("vPIS"));
    t.vCOFINS = d(QStringLiteral("vCOFINS"));
    // Fields from layout 3.10 onward: a note of versao 2.00 fails the >= 3 test and keeps the
    // values of a fresh note, while 3.10 and 4.00 pass it.
    if (de310()) {
      t.dCompet = dat(QStringLiteral("dCompet"));
      t.vDeducao = d(QStringLiteral("vDeducao"));
      t.vOutro = d(QStringLiteral("vOutro"));
      t.vDescIncond = d(QStringLiteral("vDescIncond"));
      t.vDescCond = d(QStringLiteral("vDescCond"));
      t.vISSRet = d(QStringLiteral("vISSRet"));
      t.cRegTrib = cod(CodigoParaRegTribISSQN, QStringLiteral("cRegTrib"));
    }
  }
  if (!Leitor.rExtrai(2, QStringLiteral("retTrib")).isEmpty()) {
    TretTrib& t = NFe->Total.retTrib;
    t.vRetPIS = d(QStringLiteral("vRetPIS"));
    t.vRetCOFINS = d(QStringLiteral("vRetCOFINS"));
    t.vRetCSLL = d(QStringLiteral("vRetCSLL"));
    t.vBCIRRF = d(QStringLiteral("vBCIRRF"));
    t.vIRRF = d(QStringLiteral("vIRRF"));
    t.vBCRetPrev = d(QStringLiteral("vBCRetPrev"));
    t.vRetPrev = d(QStringLiteral("vRetPrev"));
  }
}

void TNFeR::LerTransp() {
  if (Leitor.rExtrai(1, QStringLiteral("transp")).isEmpty()) return;
  TTransp& t = NFe->Transp;
  // These three belong to transp itself and are read before transporta becomes the current group.
  // cod drops the ok flag of the conversion, so a code the conversion does not know is not
  // reported by cod; the field takes whatever the conversion returned.
  t.modFrete = cod(CodigoParaModalidadeFrete, QStringLiteral("modFrete"));
  t.vagao = s(QStringLiteral("vagao"));
  t.balsa = s(QStringLiteral("balsa"));
  if (!Leitor.rExtrai(2, QStringLiteral("transporta")).isEmpty()) {
    t.Transporta.CNPJCPF = Leitor.rCampoCNPJCPF();
    t.Transporta.xNome = s(QStringLiteral("xNome"));
    t.Transporta.IE = s(QStringLiteral("IE"));
    t.Transporta.xEnder = s(QStringLiteral("xEnder"));
    t.Transporta.xMun = s(QStringLiteral("xMun"));
    t.Transporta.UF = s(QStringLiteral("UF"));
  }
  if (!Leitor.rExtrai(2, QStringLiteral("retTransp")).isEmpty()) {
    t.retTransp.vServ = d(QStringLiteral("vServ"));
    t.retTransp.vBCRet = d(QStringLiteral("vBCRet"));
    t.retTransp.pICMSRet = d(QStringLiteral("pICMSRet"));
    t.retTransp.vICMSRet = d(QStringLiteral("vICMSRet"));
    t.retTransp.CFOP = esp(QStringLiteral("CFOP"));
    // Converted here rather than through i because a bad code must refuse the document, not just
    // leave an alert. "3550308" gives 3550308 with ok true; an empty text or "35A" gives 0 with ok
    // false and raises EConvertError.
    const QString cMunFG = s(QStringLiteral("cMunFG"));
    bool ok = false;
    t.retTransp.cMunFG = cMunFG.toInt(&ok);
    if (!ok)
      throw EConvertError(QStringLiteral("'") + cMunFG + QStringLiteral("' não é um número inteiro válido"));
  }
  if (!Leitor.rExtrai(2, QStringLiteral("veicTransp")).isEmpty()) {
    t.veicTransp.placa = s(QStringLiteral("placa"));
    t.veicTransp.UF = s(QStringLiteral("UF"));
    t.veicTransp.RNTC = s(QStringLiteral("RNTC"));
  }
  t.Reboque.Clear();
  // Occurrences are asked for by number, from 1, until one comes back empty: with two trailers, n
  // = 1 and n = 2 add an item and n = 3 ends the loop. The other lists are read the same way.
  for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("reboque"), QString(), n).isEmpty(); ++n) {
    TreboqueCollectionItem& r = *t.Reboque.New();
    r.placa = s(QStringLiteral("placa"));
    r.UF = s(QStringLiteral("UF"));
    r.RNTC = s(QStringLiteral("RNTC"));
  }
  // Checked after the loop, so nothing is cut: six trailers give six items and an alert.
  conferirMaximo("reboque", t.Reboque.Count(), 5);
  t.Vol.Clear();
  for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("vol"), QString(), n).isEmpty(); ++n) {
    TVolCollectionItem& v = *t.Vol.New();
    v.qVol = i(QStringLiteral("qVol"));
    v.esp = s(QStringLiteral("esp"));
    v.marca = s(QStringLiteral("marca"));
    v.nVol = s(QStringLiteral("nVol"));
    v.pesoL = d(QStringLiteral("pesoL"));
    v.pesoB = d(QStringLiteral("pesoB"));
    v.Lacres.Clear();
    // The seals are searched at level 3, inside the volume now held at level 2. This moves the
    // current group, so the volume's own fields have to be read above; the next turn of the outer
    // loop selects level 2 again from transp and is not disturbed.
    for (int l = 1; !Leitor.rExtrai(3, QStringLiteral("lacres"), QString(), l).isEmpty(); ++l)
      v.Lacres.New()->nLacre = s(QStringLiteral("nLacre"));
    // Counted per volume: two volumes with 3000 seals each stay within the limit.
    conferirMaximo("lacres", v.Lacres.Count(), 5000);
  }
  conferirMaximo("vol", t.Vol.Count(), 5000);
}

void TNFeR::LerCobr() {
  if (Leitor.rExtrai(1, QStringLiteral("cobr")).isEmpty()) return;
  // fat and dup are asked for at level 1, like cobr itself, so cobr acts as a gate: without it
  // neither is looked for, and with it both are searched in the text one level above it.
  if (!Leitor.rExtrai(1, QStringLiteral("fat")).isEmpty()) {
    TFat& f = NFe->Cobr.Fat;
    f.nFat = s(QStringLiteral("nFat"));
    f.vOrig = d(QStringLiteral("vOrig"));
    f.vDesc = d(QStringLiteral("vDesc"));
    f.vLiq = d(QStringLiteral("vLiq"));
  }
  NFe->Cobr.Dup.Clear();
  for (int n = 1; !Leitor.rExtrai(1, QStringLiteral("dup"), QString(), n).isEmpty(); ++n) {
    TDupCollectionItem& dup = *NFe->Cobr.Dup.New();
    dup.nDup = s(QStringLiteral("nDup"));
    dup.dVenc = dat(QStringLiteral("dVenc"));
    dup.vDup = d(QStringLiteral("vDup"));
  }
  conferirMaximo("dup", NFe->Cobr.Dup.Count(), 120);
}

void TNFeR::LerPag() {
  // Returns before the Clear, so a layout 2.00 note keeps its payment list untouched.
  if (!de310()) return;
  NFe->pag.Clear();
  // Adds one payment from the group held at level 1, be it a pag of 3.10 or a detPag of 4.00. card
  // is sought at level 2, thus within that payment, and comes last because it moves the current
  // group. A payment without card keeps the card fields as New made them.
  auto lerItem = [this]() {
    TpagCollectionItem& p = *NFe->pag.New();
    p.indPag = cod(CodigoParaIndicadorPagamento, QStringLiteral("indPag"));
    p.tPag = cod(CodigoParaFormaPagamento, QStringLiteral("tPag"));
    p.xPag = s(QStringLiteral("xPag"));
    p.vPag = d(QStringLiteral("vPag"));
    if (!Leitor.rExtrai(2, QStringLiteral("card")).isEmpty()) {
      p.tpIntegra = cod(CodigoParaTipoIntegracao, QStringLiteral("tpIntegra"));
      p.CNPJ = s(QStringLiteral("CNPJ"));
      p.tBand = cod(CodigoParaBandeiraCartao, QStringLiteral("tBand"));
      p.cAut = s(QStringLiteral("cAut"));
    }
  };
  // In 3.10 pag itself repeats, so three pag groups give three items; in 4.00 one pag wraps the
  // repeated detPag.
  if (!de400()) {
    for (int n = 1; !Leitor.rExtrai(1, QStringLiteral("pag"), QString(), n).isEmpty(); ++n) lerItem();
    conferirMaximo("pag", NFe->pag.Count(), 100);
    return;
  }
  // vTroco belongs to pag and not to a single payment, so it is read before the detPag loop
  // replaces pag at level 1.
  if (!Leitor.rExtrai(1, QStringLiteral("pag")).isEmpty()) NFe->pag.vTroco = d(QStringLiteral("vTroco"));
  for (int n = 1; !Leitor.rExtrai(1, QStringLiteral("detPag"), QString(), n).isEmpty(); ++n) lerItem();
  conferirMaximo("detPag", NFe->pag.Count(), 100);
}

void TNFeR::LerInfAdic() {
  if (Leitor.rExtrai(1, QStringLiteral("infAdic")).isEmpty()) return;
  TInfAdic& a = NFe->InfAdic;
  a.infAdFisco = s(QStringLiteral("infAdFisco"));
  a.infCpl = s(QStringLiteral("infCpl"));
  // Serves both observation lists, which have the same shape: xCampo is an attribute of the tag,
  // xTexto an element inside it. tag is the group searched for and also the name given to
  // conferirMaximo, and the limit of 10 applies to each list separately.
  auto lerObs = [this](TNFeColecao<TobsCollectionItem>& lista, const char* tag) {
    lista.Clear();
    for (int n = 1; !Leitor.rExtrai(2, QLatin1String(tag), QString(), n).isEmpty(); ++n) {
      TobsCollectionItem& o = *lista.New();
      o.xCampo = Leitor.rAtributo(QStringLiteral("xCampo")).toString();
      o.xTexto = s(QStringLiteral("xTexto"));
    }
    conferirMaximo(tag, lista.Count(), 10);
  };
  lerObs(a.obsCont, "obsCont");
  lerObs(a.obsFisco, "obsFisco");
  a.procRef.Clear();
  for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("procRef"), QString(), n).isEmpty(); ++n) {
    TprocRefCollectionItem& p = *a.procRef.New();
    p.nProc = s(QStringLiteral("nProc"));
    p.indProc = cod(CodigoParaIndicadorProcesso, QStringLiteral("indProc"));
  }
  conferirMaximo("procRef", a.procRef.Count(), 100);
}

void TNFeR::LerExportaCompraCana() {
  if (!Leitor.rExtrai(1, QStringLiteral("exporta")).isEmpty()) {
    TExporta& e = NFe->exporta;
    e.UFembarq = s(QStringLiteral("UFEmbarq"));
    e.xLocEmbarq = s(QStringLiteral("xLocEmbarq"));
    e.UFSaidaPais = s(QStringLiteral("UFSaidaPais"));
    e.xLocExporta = s(QStringLiteral("xLocExporta"));
    e.xLocDespacho = s(QStringLiteral("xLocDespacho"));
  }
  if (!Leitor.rExtrai(1, QStringLiteral("compra")).isEmpty()) {
    NFe->compra.xNEmp = s(QStringLiteral("xNEmp"));
    NFe->compra.xPed = s(QStringLiteral("xPed"));
    NFe->compra.xCont = s(QStringLiteral("xCont"));
  }
  if (!Leitor.rExtrai(1, QStringLiteral("cana")).isEmpty()) {
    TCana& c = NFe->cana;
    c.safra = s(QStringLiteral("safra"));
    c.ref = s(QStringLiteral("ref"));
    c.qTotMes = d(QStringLiteral("qTotMes"));
    c.qTotAnt = d(QStringLiteral("qTotAnt"));
    c.qTotGer = d(QStringLiteral("qTotGer"));
    c.vFor = d(QStringLiteral("vFor"));
    c.vTotDed = d(QStringLiteral("vTotDed"));
    c.vLiqFor = d(QStringLiteral("vLiqFor"));
    c.fordia.Clear();
    for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("forDia"), QString(), n).isEmpty(); ++n) {
      TForDiaCollectionItem& f = *c.fordia.New();
      // The day is an attribute of forDia, not an element. toInt is called without a flag, so a
      // text that is not an integer gives 0 and no exception.
      f.dia = Leitor.rAtributo(QStringLiteral("dia")).toString().toInt();
      f.qtde = d(QStringLiteral("qtde"));
    }
    conferirMaximo("forDia", c.fordia.Count(), 31);
    c.deduc.Clear();
    for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("deduc"), QString(), n).isEmpty(); ++n) {
      TDeducCollectionItem& dd = *c.deduc.New();
      dd.xDed = s(QStringLiteral("xDed"));
      dd.vDed = d(QStringLiteral("vDed"));
    }
    conferirMaximo("deduc", c.deduc.Count(), 10);
  }
}

void TNFeR::LerRespTecAssinaturaSupl() {
  if (!Leitor.rExtrai(1, QStringLiteral("infRespTec")).isEmpty()) {
    TinfRespTec& r = NFe->infRespTec;
    r.CNPJ = s(QStringLiteral("CNPJ"));
    r.xContato = s(QStringLiteral("xContato"));
    r.email = s(QStringLiteral("email"));
    r.fone = s(QStringLiteral("fone"));
    r.idCSRT = i(QStringLiteral("idCSRT"));
    r.hashCSRT = s(QStringLiteral("hashCSRT"));
  }

  // The signature values: each the first occurrence in the document.
  Leitor.Grupo = Leitor.Arquivo;
  // Grupo is set by hand because the searches above leave it on infRespTec or on nothing, where
  // these tags would not be found. The next rExtrai selects its own group, so there is nothing to
  // restore.
  NFe->signature.URI = Leitor.rAtributo(QStringLiteral("Reference URI=")).toString();
  NFe->signature.DigestValue = s(QStringLiteral("DigestValue"));
  NFe->signature.SignatureValue = s(QStringLiteral("SignatureValue"));
  NFe->signature.X509Certificate = s(QStringLiteral("X509Certificate"));

  if (!Leitor.rExtrai(1, QStringLiteral("infNFeSupl")).isEmpty()) {
    QString qr = s(QStringLiteral("qrCode"));
    // Strips one CDATA wrapper, 9 characters in front and 3 behind. In "<![CDATA[abc]]>" a is 0
    // and the removal leaves "abc]]>"; f is looked up only then, because the text has shifted, and
    // is 3, leaving "abc". A text without markers gives -1 twice and stays whole.
    const qsizetype a = qr.indexOf(QLatin1String("<![CDATA["));
    if (a >= 0) qr.remove(a, 9);
    const qsizetype f = qr.indexOf(QLatin1String("]]>"));
    if (f >= 0) qr.remove(f, 3);
    NFe->infNFeSupl.qrCode = qr;
    NFe->infNFeSupl.urlChave = s(QStringLiteral("urlChave"));
  }
}

void TNFeR::LerProtNFe() {
  // A bare NFe has no protNFe and leaves procNFe untouched.
  if (Leitor.rExtrai(1, QStringLiteral("protNFe")).isEmpty()) return;
  TProcNFe& p = NFe->procNFe;
  if (!Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty())
    p.Id = Leitor.rAtributo(QStringLiteral("Id="), QStringLiteral("infProt")).toString();
  // The search for infProt moved the current group, so protNFe is selected again; the fields below
  // are thus read whether or not infProt was found.
  Leitor.rExtrai(1, QStringLiteral("protNFe"));
  p.tpAmb = cod(CodigoParaTipoAmbiente, QStringLiteral("tpAmb"));
  p.verAplic = s(QStringLiteral("verAplic"));
  p.chNFe = s(QStringLiteral("chNFe"));
  // The time is kept as written, without shifting: "10:00:00-03:00" stays 10:00:00 and the offset
  // goes to dhRecbtoFuso.
  p.dhRecbto = datHor(QStringLiteral("dhRecbto"), &p.dhRecbtoFuso);
  p.nProt = s(QStringLiteral("nProt"));
  p.digVal = s(QStringLiteral("digVal"));
  p.cStat = i(QStringLiteral("cStat"));
  p.xMotivo = s(QStringLiteral("xMotivo"));
  p.cMsg = i(QStringLiteral("cMsg"));
  p.xMsg = s(QStringLiteral("xMsg"));
}
