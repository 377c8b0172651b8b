/*
 * Fills NF-e objects with constant data, so that each run gives the same note.
 * preencherNotaFixture lays the base: parties, items, totals and payment.
 * acrescentarGruposDeProduto then decorates items that already exist, so it must come after the
 * base, while acrescentarReferenciasELocais touches only the identification and pick-up groups.
 * FusoFixo stands apart: it swaps the program-wide time zone for its own lifetime.
 */
#include "tests/support/nfe/notafixture.h"

#include "fiscal/util/ovfusohorario.h"

namespace zuntest {

TDateTime momentoFixture() { return TDateTime::EncodeDateTime(2024, 3, 15, 10, 30, 0); }

// Expects a new note: items and the payment are appended, numbering starts at 1, and the totals
// count only the items added here. With itens at 0 the note has no items and its totals and
// payment are zero.
void preencherNotaFixture(TNFe& nfe, int itens) {
  nfe.infNFe.setVersao(4.0);
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 12345670;
  ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
  ide.indPag = ipVista;
  ide.modelo = 55;
  ide.serie = 1;
  ide.nNF = 1234;
  ide.dEmi = momentoFixture();
  ide.dSaiEnt = momentoFixture();
  ide.tpNF = tnSaida;
  // Goes with the issuer in SP, the recipient in RJ and the CFOP 6.102 of the items, whose leading
  // 6 marks a sale to another state. Change them together.
  ide.idDest = doInterestadual;
  ide.cMunFG = 3550308;
  ide.tpImp = tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taProducao;
  ide.finNFe = fnNormal;
  ide.indFinal = cfNao;
  ide.indPres = pcPresencial;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = QStringLiteral("OvNFe");

  TEmit& e = nfe.Emit;
  // Punctuated here, while Entrega and autXML below hold the same number as bare digits, so both
  // forms occur in one note.
  e.CNPJCPF = QStringLiteral("11.222.333/0001-81");
  e.xNome = QStringLiteral("Mercado Orvalho & Filhos Ltda");
  e.xFant = QStringLiteral("Orvalho");
  e.EnderEmit.xLgr = QStringLiteral("Rua das Flores");
  e.EnderEmit.nro = QStringLiteral("7");
  e.EnderEmit.xBairro = QStringLiteral("Centro");
  e.EnderEmit.cMun = 3550308;
  e.EnderEmit.xMun = QStringLiteral("São Paulo");
  e.EnderEmit.UF = QStringLiteral("SP");
  e.EnderEmit.CEP = 1001000;
  e.EnderEmit.fone = QStringLiteral("(11) 3333-4444");
  e.IE = QStringLiteral("110.042.490.114");
  e.CRT = crtRegimeNormal;

  TDest& d = nfe.Dest;
  // Eleven digits make this a CPF, so the recipient is a person, in line with inNaoContribuinte
  // below.
  d.CNPJCPF = QStringLiteral("12345678909");
  d.xNome = QStringLiteral("José da Silva");
  d.EnderDest.xLgr = QStringLiteral("Avenida Atlântica");
  d.EnderDest.nro = QStringLiteral("S/N");
  // Quotes and angle brackets, like the & in the issuer's name, need care when written as XML;
  // tests that compare text depend on them.
  d.EnderDest.xCpl = QStringLiteral("Bloco \"B\" <fundos>");
  d.EnderDest.xBairro = QStringLiteral("Copacabana");
  d.EnderDest.cMun = 3304557;
  d.EnderDest.xMun = QStringLiteral("Rio de Janeiro");
  d.EnderDest.UF = QStringLiteral("RJ");
  d.EnderDest.CEP = 22010000;
  d.indIEDest = inNaoContribuinte;
  d.Email = QStringLiteral("jose@example.com");

  TEntrega& ent = nfe.Entrega;
  ent.CNPJCPF = QStringLiteral("11222333000181");
  ent.xLgr = QStringLiteral("Rua do Porto");
  ent.nro = QStringLiteral("12");
  ent.xBairro = QStringLiteral("Saúde");
  ent.cMun = 3304557;
  ent.xMun = QStringLiteral("Rio de Janeiro");
  ent.UF = QStringLiteral("RJ");

  nfe.autXML.New()->CNPJCPF = QStringLiteral("11222333000181");

  for (int i = 1; i <= itens; ++i) {
    TDetCollectionItem* item = nfe.Det.New();
    TProd& p = item->Prod;
    p.nItem = i;
    // Padded to four digits: item 1 becomes P0001, item 12 P0012.
    p.cProd = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    p.cEAN = QStringLiteral("SEM GTIN");
    p.xProd = QStringLiteral("Café torrado 500 g - item %1").arg(i);
    p.NCM = QStringLiteral("09012100");
    p.CFOP = QStringLiteral("6.102");
    p.uCom = QStringLiteral("UN");
    p.qCom = Currency(2);
    p.vUnCom = 12.5;
    // Quantity 2 at 12.5 gives 25, the base of the three taxes below.
    p.vProd = Currency(25);
    p.cEANTrib = QStringLiteral("SEM GTIN");
    p.uTrib = QStringLiteral("UN");
    p.qTrib = Currency(2);
    p.vUnTrib = 12.5;
    p.IndTot = itSomaTotalNFe;
    item->infAdProd = QStringLiteral("Lote do dia");
    TImposto& imp = item->Imposto;
    imp.ICMS.orig = oeNacional;
    imp.ICMS.CST = cst00;
    imp.ICMS.modBC = dbiValorOperacao;
    imp.ICMS.vBC = Currency(25);
    imp.ICMS.pICMS = Currency(12);
    // 12% of 25.
    imp.ICMS.vICMS = Currency(3);
    imp.PIS.CST = pis01;
    imp.PIS.vBC = Currency(25);
    imp.PIS.pPIS = Currency(1.65);
    // 1.65% of 25 is 0.4125, kept as 0.41 in cents.
    imp.PIS.vPIS = Currency(0.41);
    imp.COFINS.CST = cof01;
    imp.COFINS.vBC = Currency(25);
    imp.COFINS.pCOFINS = Currency(7.6);
    // 7.6% of 25.
    imp.COFINS.vCOFINS = Currency(1.9);
  }

  // The totals repeat the per-item constants above times the item count, so a change to an item's
  // value must be made here too. With two items vProd is 50, vICMS 6 and vCOFINS 3.80.
  TICMSTot& tot = nfe.Total.ICMSTot;
  tot.vBC = Currency(25 * itens);
  tot.vICMS = Currency(3 * itens);
  tot.vProd = Currency(25 * itens);
  // Multiplies the rounded item value so that the total equals the sum of the lines: two items
  // give 0.82, whereas 1.65% of 50 would be 0.825.
  tot.vPIS = Currency(0.41) * Currency(itens);
  tot.vCOFINS = Currency(1.9) * Currency(itens);
  tot.vNF = Currency(25 * itens);
  nfe.Transp.modFrete = mfSemFrete;
  TpagCollectionItem* pag = nfe.pag.New();
  pag->tPag = fpDinheiro;
  // Pays exactly vNF, so no change is due.
  pag->vPag = Currency(25 * itens);
}

// Each group goes to a fixed position: index 0, then 1, then 2. Missing items are skipped without
// a message, so a test that needs the fuel group must fill at least three items. Totals stay as
// they were.
void acrescentarGruposDeProduto(TNFe& nfe) {
  if (nfe.Det.Count() == 0) return;
  TProd& p = nfe.Det.Items(0)->Prod;
  p.CEST = QStringLiteral("28.038.00");
  p.indEscala = ieRelevante;
  TDICollectionItem* di = p.DI.New();
  di->nDi = QStringLiteral("2400000001");
  di->dDi = TDateTime::EncodeDate(2024, 3, 1);
  di->xLocDesemb = QStringLiteral("Santos");
  di->UFDesemb = QStringLiteral("SP");
  di->dDesemb = TDateTime::EncodeDate(2024, 3, 2);
  di->tpViaTransp = tvMaritima;
  di->tpIntermedio = tiContaPropria;
  di->cExportador = QStringLiteral("EXP01");
  TAdiCollectionItem* adi = di->adi.New();
  adi->nAdicao = 1;
  adi->nSeqAdi = 1;
  adi->cFabricante = QStringLiteral("FAB01");
  p.rastro.New();
  // Index 0 is the batch just added only if the item had none before; a second call would write to
  // the first batch again.
  TRastroCollectionItem* r = p.rastro.Items(0);
  r->nLote = QStringLiteral("L2024");
  r->qLote = Currency(10);
  r->dFab = TDateTime::EncodeDate(2024, 1, 10);
  r->dVal = TDateTime::EncodeDate(2025, 1, 10);
  TmedCollectionItem* m = p.med.New();
  m->cProdANVISA = QStringLiteral("1234567890123");
  m->vPMC = Currency(30.5);

  if (nfe.Det.Count() > 1) {
    TveicProd& v = nfe.Det.Items(1)->Prod.veicProd;
    v.tpOP = toVendaConcessionaria;
    v.chassi = QStringLiteral("9BWZZZ377VT004251");
    v.cCor = QStringLiteral("0001");
    v.xCor = QStringLiteral("PRATA");
    v.pot = QStringLiteral("100");
    v.Cilin = QStringLiteral("1600");
    v.pesoL = QStringLiteral("1000");
    v.pesoB = QStringLiteral("1200");
    v.nSerie = QStringLiteral("123");
    v.tpComb = QStringLiteral("16");
    v.nMotor = QStringLiteral("MOTOR123");
    v.CMT = QStringLiteral("1500.0000");
    v.dist = QStringLiteral("2500");
    v.anoMod = 2024;
    v.anoFab = 2024;
    v.tpPint = QStringLiteral("M");
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = QStringLiteral("N");
    v.condVeic = cvAcabado;
    v.cMod = QStringLiteral("123456");
    v.cCorDENATRAN = QStringLiteral("10");
    v.lota = 5;
    v.tpRest = 0;
  }
  if (nfe.Det.Count() > 2) {
    TComb& c = nfe.Det.Items(2)->Prod.comb;
    c.cProdANP = 210203001;
    c.descANP = QStringLiteral("GLP");
    // The three shares add up to 100.
    c.pGLP = Currency(100);
    c.pGNn = Currency(0);
    c.pGNi = Currency(0);
    c.vPart = Currency(5);
    c.UFcons = QStringLiteral("RJ");
  }
}

void acrescentarReferenciasELocais(TNFe& nfe) {
  // This is the key of the base note itself: state 35, month 2403, the issuer's CNPJ, model 55,
  // series 001, number 000001234, emission type 1, code 12345670 and check digit 6. It has to be
  // worked out again if it should follow a change to those fields.
  const QString chave = QStringLiteral("35240311222333000181550010000012341123456706");
  nfe.Ide.NFref.New()->refNFe = chave;
  TNFrefCollectionItem* nf = nfe.Ide.NFref.New();
  // The braces fill the fields in the order the struct declares them, here and in RefNFP and
  // RefECF below, so reordering a struct would move the values.
  nf->RefNF = {35, QStringLiteral("2402"), QStringLiteral("11222333000181"), 1, 2, 345};
  TNFrefCollectionItem* nfp = nfe.Ide.NFref.New();
  nfp->RefNFP = {35,
                 QStringLiteral("2401"),
                 QStringLiteral("12345678909"),
                 QStringLiteral("ISENTO"),
                 QStringLiteral("4"),
                 1,
                 77};
  nfe.Ide.NFref.New()->refCTe = chave;
  TNFrefCollectionItem* ecf = nfe.Ide.NFref.New();
  ecf->RefECF = {ECFModRef2D, QStringLiteral("1"), QStringLiteral("123")};
  // Ninety minutes before the note's own 10:30. Only the time and reason are set; tpEmis keeps the
  // value it had.
  nfe.Ide.dhCont = TDateTime::EncodeDateTime(2024, 3, 15, 9, 0, 0);
  nfe.Ide.xJust = QStringLiteral("Falha de comunicação com a SEFAZ autorizadora");

  TRetirada& r = nfe.Retirada;
  r.CNPJCPF = QStringLiteral("12345678909");
  r.xNome = QStringLiteral("Depósito Norte");
  r.xLgr = QStringLiteral("Rodovia SP-330");
  r.nro = QStringLiteral("45");
  r.xBairro = QStringLiteral("Distrito Industrial");
  r.cMun = 3509502;
  r.xMun = QStringLiteral("Campinas");
  r.UF = QStringLiteral("SP");
  r.CEP = 13069000;
  r.IE = QStringLiteral("ISENTO");
}

// Reads the present mode and text before changing them, since the destructor needs both. The
// setting is shared by the whole program, so the object should live in the scope of the test, and
// nested ones must end in reverse order.
FusoFixo::FusoFixo() {
  TTimeZoneModoDeteccao modo;
  FusoHorarioConf().Ler(modo, texto_);
  modo_ = int(modo);
  FusoHorarioConf().SetModoDeteccao(tzManual);
  FusoHorarioConf().SetTimeZoneStr(QStringLiteral("-03:00"));
}

// Rebuilds the former setting in a separate object and assigns it in one go.
FusoFixo::~FusoFixo() {
  TTimeZoneConf anterior;
  anterior.SetModoDeteccao(TTimeZoneModoDeteccao(modo_));
  // The saved text is put back only for the manual mode; for other modes restoring the mode is
  // enough here.
  if (modo_ == tzManual) anterior.SetTimeZoneStr(texto_);
  FusoHorarioConf().Assign(anterior);
}

}  // namespace zuntest
