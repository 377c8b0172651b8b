// Note INI layout, the groups after the items: totals, transport with trailers, volumes and
// seals, invoice and duplicates, payments and change, additional data, export, purchase,
// sugar cane, technical contact (read only) and the authorisation protocol (written only).
#include "fiscal/nfe/ini/layout_interno.h"

namespace nfeini {

namespace {

// ---------- Writing ----------

void escreverTotais(Escrita& e, const TNFe& nfe) {
  // Writes three sections, with s switched to each in turn. "vBC", "vPIS", "vCOFINS" and "vOutro"
  // occur in both Total and ISSQNtot, so s must be switched before the first call of a group, or
  // the service totals would land on the keys of the goods totals.
  const TICMSTot& t = nfe.Total.ICMSTot;
  QString s = QStringLiteral("Total");
  e.numero(s, "vBC", t.vBC);
  e.numero(s, "vICMS", t.vICMS);
  e.numero(s, "vICMSDeson", t.vICMSDeson);
  e.numero(s, "vFCP", t.vFCP);
  e.numero(s, "vICMSUFDest", t.vICMSUFDest);
  e.numero(s, "vICMSUFRemet", t.vICMSUFRemet);
  e.numero(s, "vFCPUFDest", t.vFCPUFDest);
  e.numero(s, "vBCST", t.vBCST);
  e.numero(s, "vST", t.vST);
  e.numero(s, "vFCPST", t.vFCPST);
  e.numero(s, "vFCPSTRet", t.vFCPSTRet);
  e.numero(s, "vProd", t.vProd);
  e.numero(s, "vFrete", t.vFrete);
  e.numero(s, "vSeg", t.vSeg);
  e.numero(s, "vDesc", t.vDesc);
  e.numero(s, "vII", t.vII);
  e.numero(s, "vIPI", t.vIPI);
  e.numero(s, "vIPIDevol", t.vIPIDevol);
  e.numero(s, "vPIS", t.vPIS);
  e.numero(s, "vCOFINS", t.vCOFINS);
  e.numero(s, "vOutro", t.vOutro);
  e.numero(s, "vNF", t.vNF);
  e.numero(s, "vTotTrib", t.vTotTrib);

  const TISSQNtot& i = nfe.Total.ISSQNtot;
  s = QStringLiteral("ISSQNtot");
  e.numero(s, "vServ", i.vServ);
  e.numero(s, "vBC", i.vBC);
  e.numero(s, "vISS", i.vISS);
  e.numero(s, "vPIS", i.vPIS);
  e.numero(s, "vCOFINS", i.vCOFINS);
  e.dataHora(s, "dCompet", i.dCompet);
  e.numero(s, "vDeducao", i.vDeducao);
  e.numero(s, "vOutro", i.vOutro);
  e.numero(s, "vDescIncond", i.vDescIncond);
  e.numero(s, "vDescCond", i.vDescCond);
  e.numero(s, "vISSRet", i.vISSRet);
  e.codigo(s, "cRegTrib", RegTribISSQNParaCodigo, i.cRegTrib);

  const TretTrib& r = nfe.Total.retTrib;
  s = QStringLiteral("retTrib");
  e.numero(s, "vRetPIS", r.vRetPIS);
  e.numero(s, "vRetCOFINS", r.vRetCOFINS);
  e.numero(s, "vRetCSLL", r.vRetCSLL);
  e.numero(s, "vBCIRRF", r.vBCIRRF);
  e.numero(s, "vIRRF", r.vIRRF);
  e.numero(s, "vBCRetPrev", r.vBCRetPrev);
  e.numero(s, "vRetPrev", r.vRetPrev);
}

// Carrier, withheld ICMS, vehicle, wagon and ferry are flattened into the single section
// Transportador, so their keys must differ from one another. Trailers, volumes and seals are lists
// and get numbered sections.
void escreverTransporte(Escrita& e, const TNFe& nfe) {
  const TTransp& t = nfe.Transp;
  const QString s = QStringLiteral("Transportador");
  e.codigo(s, "modFrete", ModalidadeFreteParaCodigo, t.modFrete);
  e.texto(s, "CNPJCPF", t.Transporta.CNPJCPF);
  e.texto(s, "xNome", t.Transporta.xNome);
  e.texto(s, "IE", t.Transporta.IE);
  e.texto(s, "xEnder", t.Transporta.xEnder);
  e.texto(s, "xMun", t.Transporta.xMun);
  e.texto(s, "UF", t.Transporta.UF);
  e.numero(s, "vServ", t.retTransp.vServ);
  e.numero(s, "vBCRet", t.retTransp.vBCRet);
  e.numero(s, "pICMSRet", t.retTransp.pICMSRet);
  e.numero(s, "vICMSRet", t.retTransp.vICMSRet);
  e.texto(s, "CFOP", t.retTransp.CFOP);
  e.inteiro(s, "cMunFG", t.retTransp.cMunFG);
  e.texto(s, "Placa", t.veicTransp.placa);
  // The vehicle's state needs a key of its own because "UF" in this section is already the
  // carrier's. A trailer has its own section and can use plain "UF".
  e.texto(s, "UFPlaca", t.veicTransp.UF);
  e.texto(s, "RNTC", t.veicTransp.RNTC);
  e.texto(s, "vagao", t.vagao);
  e.texto(s, "balsa", t.balsa);

  Escrita::conferirTamanho(t.Reboque.Count(), "Reboque");
  for (int k = 0; k < t.Reboque.Count(); ++k) {
    // List indexes start at 0 and section positions at 1, here and in the other lists; the reading
    // loops begin at position 1.
    const QString sr = Secao("Reboque", k + 1);
    e.texto(sr, "placa", t.Reboque[k]->placa);
    e.texto(sr, "UF", t.Reboque[k]->UF);
    e.texto(sr, "RNTC", t.Reboque[k]->RNTC);
  }
  Escrita::conferirTamanho(t.Vol.Count(), "Volume");
  for (int k = 0; k < t.Vol.Count(); ++k) {
    const TVolCollectionItem& v = *t.Vol[k];
    const QString sv = Secao("Volume", k + 1);
    e.inteiro(sv, "qVol", v.qVol);
    e.texto(sv, "esp", v.esp);
    e.texto(sv, "marca", v.marca);
    e.texto(sv, "nVol", v.nVol);
    e.numero(sv, "pesoL", v.pesoL);
    e.numero(sv, "pesoB", v.pesoB);
    // The seals are checked per volume, not over the whole note. Their sections carry two
    // positions, volume then seal: the first seal of the second volume (k = 1, j = 0) goes to
    // Secao("Lacre", 2, 1), the pair lerTransporte asks for.
    Escrita::conferirTamanho(v.Lacres.Count(), "Lacre");
    for (int j = 0; j < v.Lacres.Count(); ++j)
      e.texto(Secao("Lacre", k + 1, j + 1), "nLacre", v.Lacres[j]->nLacre);
  }
}

// Writes the invoice, its duplicates and the payments. The payments come from nfe.pag, not from
// nfe.Cobr, but lerCobranca handles them together in the same way.
void escreverCobranca(Escrita& e, const TNFe& nfe) {
  QString s = QStringLiteral("Fatura");
  e.texto(s, "nFat", nfe.Cobr.Fat.nFat);
  e.numero(s, "vOrig", nfe.Cobr.Fat.vOrig);
  e.numero(s, "vDesc", nfe.Cobr.Fat.vDesc);
  e.numero(s, "vLiq", nfe.Cobr.Fat.vLiq);
  Escrita::conferirTamanho(nfe.Cobr.Dup.Count(), "Duplicata");
  for (int k = 0; k < nfe.Cobr.Dup.Count(); ++k) {
    const TDupCollectionItem& d = *nfe.Cobr.Dup[k];
    s = Secao("Duplicata", k + 1);
    e.texto(s, "nDup", d.nDup);
    e.data(s, "dVenc", d.dVenc);
    e.numero(s, "vDup", d.vDup);
  }
  Escrita::conferirTamanho(nfe.pag.Count(), "pag");
  for (int k = 0; k < nfe.pag.Count(); ++k) {
    const TpagCollectionItem& g = *nfe.pag[k];
    s = Secao("pag", k + 1);
    e.codigo(s, "tPag", FormaPagamentoParaCodigo, g.tPag);
    e.numero(s, "vPag", g.vPag);
    e.codigo(s, "indPag", IndicadorPagamentoParaCodigo, g.indPag);
    e.codigo(s, "tpIntegra", TipoIntegracaoParaCodigo, g.tpIntegra);
    e.texto(s, "CNPJ", g.CNPJ);
    e.codigo(s, "tBand", BandeiraCartaoParaCodigo, g.tBand);
    e.texto(s, "cAut", g.cAut);
  }
  // The change belongs to the whole list; it goes with the last payment (none: not written,
  // since the reader takes it only from a payment section).
  if (nfe.pag.Count() > 0) e.numero(Secao("pag", nfe.pag.Count()), "vTroco", nfe.pag.vTroco);
}

// Shared by the two observation lists. base names both the list in the size check and its
// sections, and must be a name that lerAdicionais passes to lerObservacoes for the same list.
void escreverObservacoes(Escrita& e, const char* base, const TNFeColecao<TobsCollectionItem>& lista) {
  Escrita::conferirTamanho(lista.Count(), base);
  for (int k = 0; k < lista.Count(); ++k) {
    const QString s = Secao(base, k + 1);
    e.texto(s, "xCampo", lista[k]->xCampo);
    e.texto(s, "xTexto", lista[k]->xTexto);
  }
}

void escreverAdicionais(Escrita& e, const TNFe& nfe) {
  const TInfAdic& a = nfe.InfAdic;
  e.texto(QStringLiteral("DadosAdicionais"), "infAdFisco", a.infAdFisco);
  e.texto(QStringLiteral("DadosAdicionais"), "infCpl", a.infCpl);
  // The observations of obsCont go to numbered "InfAdic" sections, apart from the free texts
  // above, which are in the unnumbered DadosAdicionais.
  escreverObservacoes(e, "InfAdic", a.obsCont);
  escreverObservacoes(e, "ObsFisco", a.obsFisco);
  Escrita::conferirTamanho(a.procRef.Count(), "procRef");
  for (int k = 0; k < a.procRef.Count(); ++k) {
    const QString s = Secao("procRef", k + 1);
    e.texto(s, "nProc", a.procRef[k]->nProc);
    e.codigo(s, "indProc", IndicadorProcessoParaCodigo, a.procRef[k]->indProc);
  }

  const TExporta& x = nfe.exporta;
  // One filled state is enough to open the group, and then all five keys are handed over,
  // including an empty state. The reader applies the same either-or test.
  if (!x.UFembarq.isEmpty() || !x.UFSaidaPais.isEmpty()) {
    const QString s = QStringLiteral("Exporta");
    e.texto(s, "UFembarq", x.UFembarq);
    e.texto(s, "xLocEmbarq", x.xLocEmbarq);
    e.texto(s, "UFSaidaPais", x.UFSaidaPais);
    e.texto(s, "xLocExporta", x.xLocExporta);
    e.texto(s, "xLocDespacho", x.xLocDespacho);
  }
  if (!nfe.compra.xNEmp.isEmpty()) {
    const QString s = QStringLiteral("Compra");
    e.texto(s, "xNEmp", nfe.compra.xNEmp);
    e.texto(s, "xPed", nfe.compra.xPed);
    e.texto(s, "xCont", nfe.compra.xCont);
  }

  const TCana& c = nfe.cana;
  QString s = QStringLiteral("cana");
  e.texto(s, "safra", c.safra);
  e.texto(s, "ref", c.ref);
  // The three month and total quantities go through real, the money values and the daily qtde
  // through numero. lerAdicionais uses the matching call for each, so a field has to change on
  // both sides at once.
  e.real(s, "qTotMes", c.qTotMes);
  e.real(s, "qTotAnt", c.qTotAnt);
  e.real(s, "qTotGer", c.qTotGer);
  e.numero(s, "vFor", c.vFor);
  e.numero(s, "vTotDed", c.vTotDed);
  e.numero(s, "vLiqFor", c.vLiqFor);
  // The daily supplies and the deductions each get a numbered section per entry; s no longer
  // points to "cana" from here on, so a further key of that section belongs above this line.
  Escrita::conferirTamanho(c.fordia.Count(), "forDia");
  for (int k = 0; k < c.fordia.Count(); ++k) {
    s = Secao("forDia", k + 1);
    e.inteiro(s, "dia", c.fordia[k]->dia);
    e.numero(s, "qtde", c.fordia[k]->qtde);
  }
  Escrita::conferirTamanho(c.deduc.Count(), "deduc");
  for (int k = 0; k < c.deduc.Count(); ++k) {
    s = Secao("deduc", k + 1);
    e.texto(s, "xDed", c.deduc[k]->xDed);
    e.numero(s, "vDed", c.deduc[k]->vDed);
  }

  // The group has no condition: its fields are handed to the writer even for a note that has no
  // protocol yet.
  const TProcNFe& p = nfe.procNFe;
  s = QStringLiteral("procNFe");
  e.codigo(s, "tpAmb", TipoAmbienteParaCodigo, p.tpAmb);
  e.texto(s, "verAplic", p.verAplic);
  e.texto(s, "chNFe", p.chNFe);
  e.dataHora(s, "dhRecbto", p.dhRecbto);
  e.texto(s, "nProt", p.nProt);
  e.texto(s, "digVal", p.digVal);
  e.inteiro(s, "cStat", p.cStat);
  e.texto(s, "xMotivo", p.xMotivo);
}

// ---------- Reading ----------

void lerTotais(const Leitura& l, TNFe& nfe) {
  // Key lists put the descriptive name first and the XML tag second. escreverTotais writes the
  // tags, so the second name is what brings a written file back.
  TICMSTot& t = nfe.Total.ICMSTot;
  const QString s = QStringLiteral("Total");
  t.vBC = l.numero(s, {"BaseICMS", "vBC"});
  t.vICMS = l.numero(s, {"ValorICMS", "vICMS"});
  t.vICMSDeson = l.numero(s, {"vICMSDeson"});
  t.vFCP = l.numero(s, {"ValorFCP", "vFCP"});
  t.vICMSUFDest = l.numero(s, {"vICMSUFDest"});
  t.vICMSUFRemet = l.numero(s, {"vICMSUFRemet"});
  t.vFCPUFDest = l.numero(s, {"vFCPUFDest"});
  t.vBCST = l.numero(s, {"BaseICMSSubstituicao", "vBCST"});
  t.vST = l.numero(s, {"ValorICMSSubstituicao", "vST"});
  t.vFCPST = l.numero(s, {"ValorFCPST", "vFCPST"});
  t.vFCPSTRet = l.numero(s, {"ValorFCPSTRet", "vFCPSTRet"});
  t.vProd = l.numero(s, {"ValorProduto", "vProd"});
  t.vFrete = l.numero(s, {"ValorFrete", "vFrete"});
  t.vSeg = l.numero(s, {"ValorSeguro", "vSeg"});
  t.vDesc = l.numero(s, {"ValorDesconto", "vDesc"});
  t.vII = l.numero(s, {"ValorII", "vII"});
  t.vIPI = l.numero(s, {"ValorIPI", "vIPI"});
  t.vIPIDevol = l.numero(s, {"ValorIPIDevol", "vIPIDevol"});
  t.vPIS = l.numero(s, {"ValorPIS", "vPIS"});
  t.vCOFINS = l.numero(s, {"ValorCOFINS", "vCOFINS"});
  t.vOutro = l.numero(s, {"ValorOutrasDespesas", "vOutro"});
  t.vNF = l.numero(s, {"ValorNota", "vNF"});
  t.vTotTrib = l.numero(s, {"vTotTrib"});

  // Five service totals may come from "Total" under their older names, which then win.
  TISSQNtot& i = nfe.Total.ISSQNtot;
  const QString si = QStringLiteral("ISSQNtot");
  // Picks the source by whether the key is present in Total, not by its amount. With
  // ValorServicos=150 in Total and vServ=200 in ISSQNtot the result is 150; without the first key
  // it is 200.
  const auto servico = [&](const char* nomeEmTotal, const char* chave) {
    return l.tem(s, nomeEmTotal) ? l.numero(s, {nomeEmTotal}) : l.numero(si, {chave});
  };
  i.vServ = servico("ValorServicos", "vServ");
  i.vBC = servico("ValorBaseISS", "vBC");
  i.vISS = servico("ValorISSQN", "vISS");
  i.vPIS = servico("ValorPISISS", "vPIS");
  i.vCOFINS = servico("ValorCONFINSISS", "vCOFINS");
  // From here the service totals have no older name in Total and are read from ISSQNtot alone.
  i.dCompet = l.data(si, {"dCompet"});
  i.vDeducao = l.numero(si, {"vDeducao"});
  i.vOutro = l.numero(si, {"vOutro"});
  i.vDescIncond = l.numero(si, {"vDescIncond"});
  i.vDescCond = l.numero(si, {"vDescCond"});
  i.vISSRet = l.numero(si, {"vISSRet"});
  i.cRegTrib = l.codigo(si, {"cRegTrib"}, CodigoParaRegTribISSQN, QStringLiteral("1"));

  TretTrib& r = nfe.Total.retTrib;
  const QString sr = QStringLiteral("retTrib");
  r.vRetPIS = l.numero(sr, {"vRetPIS"});
  r.vRetCOFINS = l.numero(sr, {"vRetCOFINS"});
  r.vRetCSLL = l.numero(sr, {"vRetCSLL"});
  r.vBCIRRF = l.numero(sr, {"vBCIRRF"});
  r.vIRRF = l.numero(sr, {"vIRRF"});
  r.vBCRetPrev = l.numero(sr, {"vBCRetPrev"});
  r.vRetPrev = l.numero(sr, {"vRetPrev"});
}

void lerTransporte(const Leitura& l, TNFe& nfe) {
  TTransp& t = nfe.Transp;
  // The section may have either name, chosen once for all the single fields below. Trailers and
  // volumes are looked up by their own numbered sections.
  const QString s = l.escolher(QStringLiteral("Transportador"), QStringLiteral("transp"));
  t.modFrete = l.codigo(s, {"FretePorConta", "modFrete"}, CodigoParaModalidadeFrete, QStringLiteral("0"));
  t.Transporta.CNPJCPF = l.texto(s, {"CNPJCPF"});
  t.Transporta.xNome = l.texto(s, {"NomeRazao", "xNome"});
  t.Transporta.IE = l.texto(s, {"IE"});
  t.Transporta.xEnder = l.texto(s, {"Endereco", "xEnder"});
  t.Transporta.xMun = l.texto(s, {"Cidade", "xMun"});
  t.Transporta.UF = l.texto(s, {"UF"});
  t.retTransp.vServ = l.numero(s, {"ValorServico", "vServ"});
  // "ValorBase", "Aliquota" and "Valor" are short names, but in this section they mean the
  // withheld ICMS of the transport, not the freight or the goods.
  t.retTransp.vBCRet = l.numero(s, {"ValorBase", "vBCRet"});
  t.retTransp.pICMSRet = l.numero(s, {"Aliquota", "pICMSRet"});
  t.retTransp.vICMSRet = l.numero(s, {"Valor", "vICMSRet"});
  t.retTransp.CFOP = l.texto(s, {"CFOP"});
  // "CidadeCod" is here the municipality of the withheld ICMS. In the emitter's section the same
  // key also gives the address, so its meaning depends on the section.
  t.retTransp.cMunFG = int(l.inteiro(s, {"CidadeCod", "cMunFG"}));
  t.veicTransp.placa = l.texto(s, {"Placa"});
  t.veicTransp.UF = l.texto(s, {"UFPlaca"});
  t.veicTransp.RNTC = l.texto(s, {"RNTC"});
  t.vagao = l.texto(s, {"vagao"});
  t.balsa = l.texto(s, {"balsa"});

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString sr = Secao("Reboque", k);
    // The plate marks a trailer as present: the first position without one ends the list, and the
    // check precedes New() so that no empty trailer is added.
    if (l.fim(sr, "placa")) break;
    TreboqueCollectionItem& r = *t.Reboque.New();
    r.placa = l.texto(sr, {"placa"});
    r.UF = l.texto(sr, {"UF"});
    r.RNTC = l.texto(sr, {"RNTC"});
  }

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    // The name is chosen anew for each position, as a volume may be stored under either of the
    // two.
    const QString sv = l.escolher(Secao("Volume", k), Secao("vol", k));
    // No single key is required of a volume, so any filled one counts; a section with just a gross
    // weight still makes an entry. The list names the keys read below, and a field added there has
    // to be added here, or a volume holding only that field would end the list.
    if (!l.algumPreenchido(sv, {"Quantidade", "qVol", "Especie", "esp", "Marca", "Numeracao", "nVol",
                                "PesoLiquido", "pesoL", "PesoBruto", "pesoB"}))
      break;
    TVolCollectionItem& v = *t.Vol.New();
    // "0" is passed as the default, since a volume may be recognised by its weight or brand alone
    // and have no quantity.
    v.qVol = int(l.inteiroObrigatorio(sv, {"Quantidade", "qVol"}, QStringLiteral("0")));
    v.esp = l.texto(sv, {"Especie", "esp"});
    v.marca = l.texto(sv, {"Marca"});
    v.nVol = l.texto(sv, {"Numeracao", "nVol"});
    v.pesoL = l.numero(sv, {"PesoLiquido", "pesoL"});
    v.pesoB = l.numero(sv, {"PesoBruto", "pesoB"});
    for (int j = 1; j <= TNFeIniLayout::kMaxPosicoes; ++j) {
      // k is the volume's position and j the seal's, so numbering restarts at 1 for each volume.
      // The seals are attached to v, which must already have been created.
      const QString sl = l.escolher(Secao("lacres", k, j), Secao("Lacre", k, j));
      if (l.fim(sl, "nLacre")) break;
      v.Lacres.New()->nLacre = l.texto(sl, {"nLacre"});
    }
  }
}

void lerCobranca(const Leitura& l, TNFe& nfe) {
  const QString sf = l.escolher(QStringLiteral("Fatura"), QStringLiteral("fat"));
  nfe.Cobr.Fat.nFat = l.texto(sf, {"Numero", "nFat"});
  nfe.Cobr.Fat.vOrig = l.numero(sf, {"ValorOriginal", "vOrig"});
  nfe.Cobr.Fat.vDesc = l.numero(sf, {"ValorDesconto", "vDesc"});
  nfe.Cobr.Fat.vLiq = l.numero(sf, {"ValorLiquido", "vLiq"});

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString s = l.escolher(Secao("Duplicata", k), Secao("dup", k));
    // The number of a duplicate is optional in layout 4.00: an empty one still makes an entry
    // when the section holds its due date or value.
    const QString numero = l.texto(s, {"Numero", "nDup"}, QStringLiteral("FIM"));
    // "FIM" stands for a missing key as well as for an explicit end mark, while an empty text
    // means the key is there without a number. The two cases are told apart here and in the next
    // test.
    if (numero == QLatin1String("FIM")) break;
    // Traced: "nDup=" with a filled "vDup" goes on and makes an entry with an empty number;
    // "nDup=" with neither due date nor value ends the list.
    if (numero.isEmpty() && !l.algumPreenchido(s, {"DataVencimento", "dVenc", "Valor", "vDup"})) break;
    TDupCollectionItem& d = *nfe.Cobr.Dup.New();
    d.nDup = numero;
    d.dVenc = l.data(s, {"DataVencimento", "dVenc"});
    d.vDup = l.numero(s, {"Valor", "vDup"});
  }

  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString s = Secao("pag", k);
    // The form of payment marks the entry as present, so a section that has only a value does not
    // count and ends the list.
    if (l.fim(s, "tpag")) break;
    TpagCollectionItem& g = *nfe.pag.New();
    g.tPag = l.codigo(s, {"tpag"}, CodigoParaFormaPagamento, QString());
    g.vPag = l.numero(s, {"vPag"});
    g.indPag = l.codigo(s, {"indPag"}, CodigoParaIndicadorPagamento, QStringLiteral("0"));
    g.tpIntegra = l.codigo(s, {"tpIntegra"}, CodigoParaTipoIntegracao, QString());
    g.CNPJ = l.texto(s, {"CNPJ"});
    g.tBand = l.codigo(s, {"tBand"}, CodigoParaBandeiraCartao, QStringLiteral("99"));
    g.cAut = l.texto(s, {"cAut"});
    // Belongs to the whole list but is assigned on each round, so the last section read decides.
    // In a written list of three payments the first two rounds find no such key and the third
    // brings the change.
    nfe.pag.vTroco = l.numero(s, {"vTroco"});
  }
}

// Reads one list of observations whose sections may be named after x or y, chosen again at each
// position. The entries go into the list given by the caller.
void lerObservacoes(const Leitura& l, const char* x, const char* y, TNFeColecao<TobsCollectionItem>& lista) {
  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString s = l.escolher(Secao(x, k), Secao(y, k));
    const QString campo = l.texto(s, {"Campo", "xCampo"}, QStringLiteral("FIM"));
    // An observation needs its field name: a section with only a text ends the list. Missing key,
    // empty value and "FIM" are treated alike, unlike the number of a duplicate.
    if (campo.isEmpty() || campo == QLatin1String("FIM")) break;
    TobsCollectionItem& o = *lista.New();
    o.xCampo = campo;
    o.xTexto = l.texto(s, {"Texto", "xTexto"});
  }
}

void lerAdicionais(const Leitura& l, TNFe& nfe) {
  TInfAdic& a = nfe.InfAdic;
  const QString s = l.escolher(QStringLiteral("DadosAdicionais"), QStringLiteral("infAdic"));
  a.infAdFisco = l.texto(s, {"Fisco", "infAdFisco"});
  a.infCpl = l.texto(s, {"Complemento", "infCpl"});
  // "InfAdic" is used here with a position and holds one observation each. It is not the
  // unnumbered "infAdic", which a few lines above is the second name of the section with the free
  // texts.
  lerObservacoes(l, "obsCont", "InfAdic", a.obsCont);
  // This list has a single section name, so it is passed for both alternatives.
  lerObservacoes(l, "obsFisco", "obsFisco", a.obsFisco);
  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString sp = Secao("procRef", k);
    // The process number marks the entry as present; indProc alone would not, as it falls back to
    // code "0".
    if (l.fim(sp, "nProc")) break;
    TprocRefCollectionItem& p = *a.procRef.New();
    p.nProc = l.texto(sp, {"nProc"});
    p.indProc = l.codigo(sp, {"indProc"}, CodigoParaIndicadorProcesso, QStringLiteral("0"));
  }

  const QString sx = QStringLiteral("exporta");
  // Either state makes the group: the writer always writes both keys, and layout 4.00 fills
  // only UFSaidaPais.
  const auto uf = [&](const char* chave) { return !l.fim(sx, chave); };
  if (uf("UFembarq") || uf("UFSaidaPais")) {
    nfe.exporta.UFembarq = l.texto(sx, {"UFembarq"});
    nfe.exporta.xLocEmbarq = l.texto(sx, {"xLocEmbarq"});
    nfe.exporta.UFSaidaPais = l.texto(sx, {"UFSaidaPais"});
    nfe.exporta.xLocExporta = l.texto(sx, {"xLocExporta"});
    nfe.exporta.xLocDespacho = l.texto(sx, {"xLocDespacho"});
  }
  const QString sc = QStringLiteral("compra");
  // Any of the three keys makes the group, so a purchase with only an order or a contract is read.
  // Otherwise nfe.compra stays untouched.
  if (l.algumPreenchido(sc, {"xNEmp", "xPed", "xCont"})) {
    nfe.compra.xNEmp = l.texto(sc, {"xNEmp"});
    nfe.compra.xPed = l.texto(sc, {"xPed"});
    nfe.compra.xCont = l.texto(sc, {"xCont"});
  }

  TCana& c = nfe.cana;
  const QString sn = QStringLiteral("cana");
  c.safra = l.texto(sn, {"safra"});
  c.ref = l.texto(sn, {"ref"});
  // Read with real because escreverAdicionais writes these three with real; the amounts below use
  // numero on both sides.
  c.qTotMes = l.real(sn, {"qTotMes"});
  c.qTotAnt = l.real(sn, {"qTotAnt"});
  c.qTotGer = l.real(sn, {"qTotGer"});
  c.vFor = l.numero(sn, {"vFor"});
  c.vTotDed = l.numero(sn, {"vTotDed"});
  c.vLiqFor = l.numero(sn, {"vLiqFor"});
  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString sd = Secao("forDia", k);
    // The day marks an entry as present, so positions must be filled without gaps; the deductions
    // below follow the same rule with their description.
    if (l.fim(sd, "dia")) break;
    TForDiaCollectionItem& d = *c.fordia.New();
    // No default is given, unlike the quantity of a volume: the test above has already left the
    // loop for a section without a day.
    d.dia = int(l.inteiroObrigatorio(sd, {"dia"}, QString()));
    d.qtde = l.numero(sd, {"qtde"});
  }
  for (int k = 1; k <= TNFeIniLayout::kMaxPosicoes; ++k) {
    const QString sd = Secao("deduc", k);
    if (l.fim(sd, "xDed")) break;
    TDeducCollectionItem& d = *c.deduc.New();
    d.xDed = l.texto(sd, {"xDed"});
    d.vDed = l.numero(sd, {"vDed"});
  }

  const QString st = QStringLiteral("infRespTec");
  // Here the section itself is the condition, not one of its keys: once it exists all four fields
  // are taken, even those that are empty. Without it nfe.infRespTec is left as it was.
  if (l.existe(st)) {
    nfe.infRespTec.CNPJ = l.texto(st, {"CNPJ"});
    nfe.infRespTec.xContato = l.texto(st, {"xContato"});
    nfe.infRespTec.email = l.texto(st, {"email"});
    nfe.infRespTec.fone = l.texto(st, {"fone"});
  }
}

}  // namespace

// Entry point for writing the groups after the items. The steps only read the note and use
// separate sections, so none relies on an earlier one.
void EscreverFechamento(Escrita& e, const TNFe& nfe) {
  escreverTotais(e, nfe);
  escreverTransporte(e, nfe);
  escreverCobranca(e, nfe);
  escreverAdicionais(e, nfe);
}

// Entry point for reading the same groups. Each step fills its own part of nfe and needs nothing
// from the others. Lists such as trailers, duplicates and payments are added to, not cleared, so
// reading twice into one note would double their entries.
void LerFechamento(const Leitura& l, TNFe& nfe) {
  lerTotais(l, nfe);
  lerTransporte(l, nfe);
  lerCobranca(l, nfe);
  lerAdicionais(l, nfe);
}

}  // namespace nfeini
