/*
 * Adds items that cover the tax codes of the normal regime or of Simples Nacional, and the closing
 * groups of a note. Both item functions go through the same path: novoItem appends an item worth
 * 100, preencherICMSCompleto fills its ICMS fields, the code is set, and preencherContribuicoes
 * adds the other taxes in a cycle of four. Each also sets the issuer's CRT, so the last one called
 * decides the regime. Neither updates the totals; acrescentarGruposDeFechamento writes fixed ones
 * that are not summed from the items.
 */
#include "tests/support/nfe/notafixture_impostos.h"

namespace zuntest {

// Fills the amounts for many tax situations at once and sets neither CST nor CSOSN: the caller
// chooses the code. UFST and pBCOp are also left to the caller.
void preencherICMSCompleto(TICMS& i) {
  i.orig = oeNacional;
  i.modBC = dbiValorOperacao;
  i.modBCST = dbisMargemValorAgregado;
  i.pRedBC = Currency(10);
  i.vBC = Currency(100);
  i.pICMS = Currency(18);
  // 18% of 100.
  i.vICMS = Currency(18);
  i.pMVAST = Currency(40);
  i.pRedBCST = Currency(5);
  // The base of 100 raised by the 40% margin.
  i.vBCST = Currency(140);
  i.pICMSST = Currency(18);
  // 18% of 140 is 25.20, less the 18 of the own operation.
  i.vICMSST = Currency(7.2);
  i.vBCFCP = Currency(100);
  i.pFCP = Currency(2);
  i.vFCP = Currency(2);
  i.vBCFCPST = Currency(140);
  i.pFCPST = Currency(2);
  // 2% of 140 is 2.80, less the 2 already in vFCP.
  i.vFCPST = Currency(0.8);
  i.vBCSTRet = Currency(50);
  i.pST = Currency(18);
  i.vICMSSubstituto = Currency(5);
  // 18% of 50 is 9, less the 5 in vICMSSubstituto.
  i.vICMSSTRet = Currency(4);
  i.vBCFCPSTRet = Currency(50);
  i.pFCPSTRet = Currency(2);
  i.vFCPSTRet = Currency(1);
  i.pRedBCEfet = Currency(10);
  // 100 reduced by 10%; 18% of it gives the 16.20 below.
  i.vBCEfet = Currency(90);
  i.pICMSEfet = Currency(18);
  i.vICMSEfet = Currency(16.2);
  i.vICMSDeson = Currency(3);
  i.motDesICMS = mdiOutros;
  i.vICMSOp = Currency(18);
  i.pDif = Currency(33.33);
  // 33.33% of 18 is 5.9994, which rounds to 6.
  i.vICMSDif = Currency(6);
  i.vBCSTDest = Currency(50);
  i.vICMSSTDest = Currency(4);
  i.pCredSN = Currency(1.25);
  i.vCredICMSSN = Currency(1.25);
}

namespace {

// Leaves every tax group to the caller. Quantity 1 at 100 gives the value of 100 on which the tax
// amounts in this fixture are based.
TDetCollectionItem* novoItem(TNFe& nfe, const QString& cfop = QStringLiteral("6102")) {
  TDetCollectionItem* item = nfe.Det.New();
  TProd& p = item->Prod;
  // Taken after New, so the count includes this item and numbering goes on from what the note
  // holds: after two items the next is 3, with code T0003.
  p.nItem = nfe.Det.Count();
  p.cProd = QStringLiteral("T%1").arg(p.nItem, 4, 10, QLatin1Char('0'));
  p.cEAN = QStringLiteral("SEM GTIN");
  p.xProd = QStringLiteral("Mercadoria tributada %1").arg(p.nItem);
  p.NCM = QStringLiteral("22030000");
  p.CFOP = cfop;
  p.uCom = QStringLiteral("CX");
  p.qCom = Currency(1);
  p.vUnCom = 100;
  p.vProd = Currency(100);
  p.cEANTrib = QStringLiteral("SEM GTIN");
  p.uTrib = QStringLiteral("CX");
  p.qTrib = Currency(1);
  p.vUnTrib = 100;
  p.IndTot = itSomaTotalNFe;
  return item;
}

// IPI, PIS and COFINS of the item, by a kind that turns with the item's position.
void preencherContribuicoes(TImposto& imp, int tipo) {
  // Callers pass 0, 1, 2 and so on, so items 0, 4 and 8 share a kind. Ten items or more, as both
  // callers add, reach all four kinds.
  switch (tipo % 4) {
    case 0:
      // Taxes by percentage of value: 10%, 1.65% and 7.6% of 100.
      imp.IPI.CST = ipi50;
      imp.IPI.vBC = Currency(100);
      imp.IPI.pIPI = Currency(10);
      imp.IPI.vIPI = Currency(10);
      imp.PIS.CST = pis01;
      imp.PIS.vBC = Currency(100);
      imp.PIS.pPIS = Currency(1.65);
      imp.PIS.vPIS = Currency(1.65);
      imp.COFINS.CST = cof01;
      imp.COFINS.vBC = Currency(100);
      imp.COFINS.pCOFINS = Currency(7.6);
      imp.COFINS.vCOFINS = Currency(7.6);
      break;
    case 1:
      // Taxes by quantity: 12 units at 0.50, 0.10 and 0.20 give 6, 1.20 and 2.40.
      imp.IPI.CST = ipi99;
      imp.IPI.cEnq = QStringLiteral("301");
      imp.IPI.qUnid = Currency(12);
      imp.IPI.vUnid = Currency(0.5);
      imp.IPI.vIPI = Currency(6);
      imp.PIS.CST = pis03;
      imp.PIS.qBCProd = Currency(12);
      imp.PIS.vAliqProd = Currency(0.1);
      imp.PIS.vPIS = Currency(1.2);
      imp.COFINS.CST = cof03;
      imp.COFINS.qBCProd = Currency(12);
      imp.COFINS.vAliqProd = Currency(0.2);
      imp.COFINS.vCOFINS = Currency(2.4);
      break;
    case 2:
      // Codes alone, with no base or amount.
      imp.IPI.CST = ipi53;
      imp.PIS.CST = pis07;
      imp.COFINS.CST = cof07;
      break;
    default:
      // Remainder 3. The two ways of charging are mixed: PIS goes by quantity (10 at 0.30 is 3)
      // and COFINS by percentage (3% of 100), while the substitution groups below do the reverse.
      imp.IPI.CST = ipi00;
      imp.IPI.cEnq = QStringLiteral("999");
      imp.IPI.CNPJProd = QStringLiteral("11222333000181");
      imp.IPI.cSelo = QStringLiteral("SELO01");
      imp.IPI.qSelo = 3;
      imp.IPI.vBC = Currency(100);
      imp.IPI.pIPI = Currency(5);
      imp.IPI.vIPI = Currency(5);
      imp.PIS.CST = pis99;
      imp.PIS.qBCProd = Currency(10);
      imp.PIS.vAliqProd = Currency(0.3);
      imp.PIS.vPIS = Currency(3);
      imp.COFINS.CST = cof49;
      imp.COFINS.vBC = Currency(100);
      imp.COFINS.pCOFINS = Currency(3);
      imp.COFINS.vCOFINS = Currency(3);
      imp.PISST.vBc = Currency(100);
      imp.PISST.pPis = Currency(0.65);
      imp.PISST.vPIS = Currency(0.65);
      imp.COFINSST.qBCProd = Currency(10);
      imp.COFINSST.vAliqProd = Currency(0.3);
      imp.COFINSST.vCOFINS = Currency(3);
      break;
  }
}

}  // namespace

// Appends 17 items: one for each of the 15 codes in the list, then an import and a service. It
// also writes to the first item of the note.
void acrescentarItensRegimeNormal(TNFe& nfe) {
  nfe.Emit.CRT = crtRegimeNormal;
  const TfisCSTIcms csts[] = {cst00, cst10, cst20, cst30,     cst40,     cst41,    cst50,   cst51,
                              cst60, cst70, cst90, cstPart10, cstPart90, cstRep41, cstRep60};
  int n = 0;
  for (TfisCSTIcms cst : csts) {
    TDetCollectionItem* item = novoItem(nfe);
    TICMS& icms = item->Imposto.ICMS;
    preencherICMSCompleto(icms);
    icms.CST = cst;
    // These two codes also need the state and the share of the own operation. Their FCP fields go
    // back to zero, which must come after the full fill; cstPart90 keeps the substitution FCP,
    // cstPart10 loses it too.
    if (cst == cstPart10 || cst == cstPart90) {
      icms.UFST = QStringLiteral("RJ");
      icms.pBCOp = Currency(100);
      icms.vBCFCP = icms.pFCP = icms.vFCP = Currency();
      if (cst == cstPart10) icms.vBCFCPST = icms.pFCPST = icms.vFCPST = Currency();
    }
    preencherContribuicoes(item->Imposto, n++);
  }
  // An import with its tax, a sale to a consumer of another state, a returned item.
  TDetCollectionItem* imp = novoItem(nfe, QStringLiteral("3102"));
  // Set by hand instead of through the full fill, so this item carries only the ICMS code and the
  // import tax. The leading 3 of its CFOP marks a purchase from abroad.
  imp->Imposto.ICMS.CST = cst00;
  imp->Imposto.II.vBc = Currency(100);
  imp->Imposto.II.vDespAdu = Currency(10);
  imp->Imposto.II.vII = Currency(12);
  imp->Imposto.II.vIOF = Currency(1);
  // No new item: index 0 is the cst00 item only when the note was empty at the call, otherwise it
  // is the first item the note already had.
  TDetCollectionItem* difal = nfe.Det.Items(0);
  TICMSUFDest& d = difal->Imposto.ICMSUFDest;
  d.vBCUFDest = Currency(100);
  d.vBCFCPUFDest = Currency(100);
  d.pFCPUFDest = Currency(2);
  d.pICMSUFDest = Currency(20);
  d.pICMSInter = Currency(12);
  d.pICMSInterPart = Currency(100);
  d.vFCPUFDest = Currency(2);
  // The rates differ by 20 - 12 = 8 points, so 8 on a base of 100, and the 100% share leaves all
  // of it to the destination state.
  d.vICMSUFDest = Currency(8);
  difal->pDevol = Currency(50);
  // Half of the 10 of IPI that the first kind of preencherContribuicoes gives, matching pDevol at
  // 50.
  difal->vIPIDevol = Currency(5);
  // A service item: ISSQN in place of ICMS.
  TDetCollectionItem* serv = novoItem(nfe, QStringLiteral("6933"));
  serv->Prod.NCM = QStringLiteral("00");
  // ICMS is not filled for this item; 5% of 100 gives the 5 of ISSQN.
  TISSQN& s = serv->Imposto.ISSQN;
  s.vBC = Currency(100);
  s.vAliq = Currency(5);
  s.vISSQN = Currency(5);
  s.cMunFG = 3550308;
  s.cListServ = QStringLiteral("14.01");
  s.vISSRet = Currency(1);
  s.indISS = iiExigivel;
  s.cServico = QStringLiteral("1401");
  s.cMun = 3550308;
  s.cPais = 1058;
  s.indIncentivo = iiNao;
  serv->Imposto.PIS.CST = pis07;
  serv->Imposto.COFINS.CST = cof07;
}

// Appends ten items, one for each CSOSN. CST is not assigned here, so it stays at whatever a new
// item starts with.
void acrescentarItensSimplesNacional(TNFe& nfe) {
  nfe.Emit.CRT = crtSimplesNacional;
  const TfisCSOSNIcms csosns[] = {csosn101, csosn102, csosn103, csosn201, csosn202,
                                  csosn203, csosn300, csosn400, csosn500, csosn900};
  int n = 0;
  for (TfisCSOSNIcms csosn : csosns) {
    TDetCollectionItem* item = novoItem(nfe);
    preencherICMSCompleto(item->Imposto.ICMS);
    item->Imposto.ICMS.CSOSN = csosn;
    preencherContribuicoes(item->Imposto, n++);
  }
}

// Overwrites the totals but appends payments, volumes, trailers and instalments. A note from
// preencherNotaFixture therefore keeps its cash payment beside the two added here, and a second
// call doubles the lists.
void acrescentarGruposDeFechamento(TNFe& nfe) {
  TICMSTot& t = nfe.Total.ICMSTot;
  t.vBC = Currency(1000);
  t.vICMS = Currency(180);
  t.vICMSDeson = Currency(3);
  // This and the next value repeat the amounts acrescentarItensRegimeNormal puts on the first
  // item, as does vIPIDevol below.
  t.vFCPUFDest = Currency(2);
  t.vICMSUFDest = Currency(8);
  t.vFCP = Currency(2);
  t.vBCST = Currency(140);
  t.vST = Currency(7.2);
  t.vProd = Currency(1500);
  t.vFrete = Currency(20);
  t.vIPI = Currency(30);
  t.vIPIDevol = Currency(5);
  t.vPIS = Currency(10);
  t.vCOFINS = Currency(20);
  // The amount that the invoice, the instalments and the payments below all come to; change them
  // together.
  t.vNF = Currency(1577.2);
  t.vTotTrib = Currency(300);
  // Matches the one service item of acrescentarItensRegimeNormal: 100 at 5%, with 1 withheld.
  TISSQNtot& s = nfe.Total.ISSQNtot;
  s.vServ = Currency(100);
  s.vBC = Currency(100);
  s.vISS = Currency(5);
  s.dCompet = TDateTime::EncodeDate(2024, 3, 15);
  s.vISSRet = Currency(1);
  s.cRegTrib = RTISSMEEPP;
  nfe.Total.retTrib.vRetPIS = Currency(0.65);
  nfe.Total.retTrib.vIRRF = Currency(1.5);

  TTransp& tr = nfe.Transp;
  tr.modFrete = mfContaDestinatario;
  tr.Transporta.CNPJCPF = QStringLiteral("11.222.333/0001-81");
  tr.Transporta.xNome = QStringLiteral("Transportes Ligeiros Ltda");
  tr.Transporta.IE = QStringLiteral("110.042.490.114");
  tr.Transporta.xEnder = QStringLiteral("Rua do Frete, 10");
  tr.Transporta.xMun = QStringLiteral("São Paulo");
  tr.Transporta.UF = QStringLiteral("SP");
  tr.retTransp.vServ = Currency(20);
  tr.retTransp.vBCRet = Currency(20);
  tr.retTransp.pICMSRet = Currency(12);
  // 12% of 20.
  tr.retTransp.vICMSRet = Currency(2.4);
  tr.retTransp.CFOP = QStringLiteral("5.353");
  tr.retTransp.cMunFG = 3550308;
  tr.veicTransp = {QStringLiteral("ABC1D23"), QStringLiteral("SP"), QStringLiteral("12345678")};
  *tr.Reboque.New() = {QStringLiteral("XYZ9876"), QStringLiteral("SP"), QString()};
  *tr.Reboque.New() = {QStringLiteral("XYZ9877"), QStringLiteral("MG"), QStringLiteral("87654321")};
  // The second volume doubles the first: 10 and 20 packages, 12.5 and 25 net, 13.75 and 27.5
  // gross. Each has two seals, L1A and L1B, then L2A and L2B.
  for (int i = 1; i <= 2; ++i) {
    TVolCollectionItem* v = tr.Vol.New();
    v->qVol = 10 * i;
    v->esp = QStringLiteral("CAIXA");
    v->marca = QStringLiteral("ORVALHO");
    v->nVol = QStringLiteral("%1").arg(i);
    v->pesoL = Currency(12.5 * i);
    v->pesoB = Currency(13.75 * i);
    v->Lacres.New()->nLacre = QStringLiteral("L%1A").arg(i);
    v->Lacres.New()->nLacre = QStringLiteral("L%1B").arg(i);
  }

  nfe.Cobr.Fat = {QStringLiteral("FAT-1234"), Currency(1577.2), Currency(0), Currency(1577.2)};
  for (int i = 1; i <= 3; ++i) {
    TDupCollectionItem* d = nfe.Cobr.Dup.New();
    d->nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    // Due on the 15th of April, May and June; the month is 3 + i, so more than nine instalments
    // would run past December.
    d->dVenc = TDateTime::EncodeDate(2024, 3 + i, 15);
    // The last one takes the odd cent: 525.73 + 525.73 + 525.74 = 1577.20.
    d->vDup = Currency(i < 3 ? 525.73 : 525.74);
  }

  TpagCollectionItem* dinheiro = nfe.pag.New();
  dinheiro->indPag = ipVista;
  dinheiro->tPag = fpDinheiro;
  dinheiro->vPag = Currency(600);
  TpagCollectionItem* cartao = nfe.pag.New();
  cartao->indPag = ipPrazo;
  cartao->tPag = fpCartaoCredito;
  cartao->vPag = Currency(1000);
  cartao->tpIntegra = tiPagIntegrado;
  cartao->CNPJ = QStringLiteral("11222333000181");
  cartao->tBand = bcVisa;
  cartao->cAut = QStringLiteral("AUT123456");
  // 600 in cash and 1000 by card make 1600, which is 22.80 over the 1577.20 due.
  nfe.pag.vTroco = Currency(22.8);

  // Some names below hold quotes, an ampersand or outer spaces, so a test that compares them
  // depends on how the writer treats such text.
  TInfAdic& a = nfe.InfAdic;
  a.infAdFisco = QStringLiteral("Substituição tributária conforme protocolo");
  a.infCpl = QStringLiteral("Entrega em horário comercial");
  *a.obsCont.New() = {QStringLiteral("Pedido \"A\" & B"), QStringLiteral("Pedido do cliente 778")};
  *a.obsFisco.New() = {QStringLiteral("  Regime  "), QStringLiteral("Regime especial 12")};
  *a.procRef.New() = {QStringLiteral("PROC-2024-1"), ipJusticaFederal};

  nfe.exporta.UFSaidaPais = QStringLiteral("SP");
  nfe.exporta.xLocExporta = QStringLiteral("Porto de Santos");
  nfe.exporta.xLocDespacho = QStringLiteral("Recinto alfandegado");
  nfe.compra = {QStringLiteral("EMP-1"), QStringLiteral("PED-2"), QStringLiteral("CONT-3")};

  TCana& c = nfe.cana;
  c.safra = QStringLiteral("2023/2024");
  c.ref = QStringLiteral("03/2024");
  for (int dia = 1; dia <= 2; ++dia) *c.fordia.New() = {dia, Currency(1000.5)};
  // Two days of 1000.5; with the 5000 from before, the general total is 7001.
  c.qTotMes = 2001;
  c.qTotAnt = 5000;
  c.qTotGer = 7001;
  *c.deduc.New() = {QStringLiteral("Taxa de transporte"), Currency(50)};
  c.vFor = Currency(10000);
  c.vTotDed = Currency(50);
  // 10000 less the 50 deducted.
  c.vLiqFor = Currency(9950);

  nfe.infRespTec = {QStringLiteral("11222333000181"),
                    QStringLiteral("Suporte Orvalho"),
                    QStringLiteral("suporte@example.com"),
                    QStringLiteral("1133334444"),
                    0,
                    QString()};
}

}  // namespace zuntest
