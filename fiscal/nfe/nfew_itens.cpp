// NF-e writer: the items (det), their product group and its import, export and batch
// sub-groups, and the frame of the item taxes.
#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"

namespace {
// Sent as xProd in place of the real description when GerarProd meets item number 1 of a model 65
// invoice in the homologation environment.
const QString kHomologacaoProd =
    QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
// Description handed to alertaMaximo for every list limit checked in this file.
const QString kNumeroItem = QStringLiteral("Numero do item");
}  // namespace

// Walks the items in list order and lets the sub-writers fill each det group. They receive the
// zero-based list position i, although their parameter is called nItem. The third item is
// therefore passed as 2 even when its own Prod.nItem is 3; passing Prod.nItem instead would make
// them read the wrong item.
void TNFeW::GerarDet() {
  const TDetCollection& det = NFe->Det;
  for (int i = 0; i < det.Count(); ++i) {
    const TDetCollectionItem* item = det.Items(i);
    // The attribute travels inside the group name, so the opening call carries nItem="..." while
    // the closing call names just /det. The number comes from the item's data, not from the loop
    // counter.
    Gerador.wGrupo(QStringLiteral("det nItem=\"") + QString::number(item->Prod.nItem) + QLatin1Char('"'),
                   QStringLiteral("H01"));
    GerarProd(i);
    GerarImposto(i);
    // Currency() is zero, so an item with no returned percentage gets no group. When there is one,
    // it has to come after imposto and before infAdProd, because the calls fix the order of the
    // elements.
    if (item->pDevol > Currency()) GerarImpostoDevol(i);
    Gerador.wCampo(tcStr, QStringLiteral("V01"), QStringLiteral("infAdProd"), 1, 500, 0, item->infAdProd,
                   QStringLiteral("Informações adicionais do Produto"));
    Gerador.wGrupo(QStringLiteral("/det"));
  }
  // The limit is tested once the loop has finished, so nothing is cut off: with 991 items, all 991
  // are written and the count is then compared with 990.
  alertaMaximo(det.Count(), 990, QStringLiteral("H02"), QStringLiteral("nItem"), kNumeroItem);
}

// Writes the prod group of one item. The sequence of calls is the sequence of elements in the XML,
// which the NF-e schema prescribes, so moving a line changes the layout. Layout versions are
// compared as whole numbers (200, 400), and the nested groups are written by the other Gerar
// methods at the point where they belong.
void TNFeW::GerarProd(int nItem) {
  const TProd& p = NFe->Det.Items(nItem)->Prod;
  const int v = versao();
  Gerador.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
  Gerador.wCampo(tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, p.cProd,
                 QStringLiteral("Código do produto ou serviço"));

  // Writes a bar code and then checks it. The minimum length is 0, so an empty code can be passed
  // on. Empty and the exact text SEM GTIN skip the check; any other value goes to ErroGTIN, and a
  // non-empty result becomes the text of the alert. Spelled in lower case, the same words would be
  // checked as if they were a number.
  auto gtin = [&](const QString& id, const QString& tag, const QString& valor, const QString& desc) {
    Gerador.wCampo(tcStr, id, tag, 0, 14, 1, valor, desc);
    if (!valor.isEmpty() && valor != QLatin1String("SEM GTIN")) {
      const QString erro = ErroGTIN(valor);
      if (!erro.isEmpty()) Gerador.wAlerta(id, tag, desc, erro);
    }
  };
  gtin(QStringLiteral("I03"), QStringLiteral("cEAN"), p.cEAN, QStringLiteral("Código de Barra do Item"));

  // The test looks at the item's own number, not at its place in the list. On a homologation model
  // 65 invoice with items 1 and 2, item 1 gets the fixed text and item 2 keeps its xProd. The
  // invoice object itself is left unchanged.
  const bool homologacao65 = p.nItem == 1 && modelo() == 65 && NFe->Ide.tpAmb == taHomologacao;
  Gerador.wCampo(tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1,
                 homologacao65 ? kHomologacaoProd : p.xProd,
                 QStringLiteral("Descrição do Produto ou Serviço"));
  Gerador.wCampo(tcStr, QStringLiteral("I05"), QStringLiteral("NCM"), 2, 8, v >= 200 ? 1 : 0, p.NCM,
                 QStringLiteral("Código NCM"));
  GerarNVE(nItem);

  // Punctuation is dropped before the length limits apply: 28.038.00 becomes 2803800, which has
  // exactly the 7 characters asked for.
  const QString cest = ExtrairAlgarismos(p.CEST);
  const QString descCEST = QStringLiteral("Código Identificador da Substitução Tributária");
  // Below 400 the CEST is passed on even when empty, as an optional field. From 400 on it is
  // written when digits remain after stripping, and indEscala and CNPJFab depend on it: without a
  // CEST, neither of them is written, whatever the item holds.
  if (v < 400) {
    Gerador.wCampo(tcStr, QStringLiteral("I05w"), QStringLiteral("CEST"), 7, 7, 0, cest, descCEST);
  } else {
    if (!cest.isEmpty()) {
      Gerador.wCampo(tcStr, QStringLiteral("I05c"), QStringLiteral("CEST"), 7, 7, 1, cest, descCEST);
      Gerador.wCampo(tcStr, QStringLiteral("I05d"), QStringLiteral("indEscala"), 1, 1, 0,
                     IndEscalaParaCodigo(p.indEscala), QStringLiteral("Indicador de Escala de Produção"));
      Gerador.wCampo(tcStr, QStringLiteral("I05e"), QStringLiteral("CNPJFab"), 14, 14, 0, p.CNPJFab,
                     QStringLiteral("CNPJ do Fabricante da Mercadoria"));
    }
    // Stands outside the CEST block on purpose of layout: from 400 on the benefit code is passed
    // whether or not the item has a CEST.
    Gerador.wCampo(tcStr, QStringLiteral("I05f"), QStringLiteral("cBenef"), 8, 10, 0, p.cBenef,
                   QStringLiteral("Código de Benefício Fiscal na UF aplicado ao item"));
  }
  Gerador.wCampo(tcStr, QStringLiteral("I06"), QStringLiteral("EXTIPI"), 2, 3, 0, p.EXTIPI,
                 QStringLiteral("EX_TIPI"));
  // Stripped to digits, so 5.102 is written as 5102 and fits the fixed length of 4.
  Gerador.wCampo(tcEsp, QStringLiteral("I08"), QStringLiteral("CFOP"), 4, 4, 1, ExtrairAlgarismos(p.CFOP),
                 QStringLiteral("CFOP"));
  Gerador.wCampo(tcStr, QStringLiteral("I09"), QStringLiteral("uCom"), 1, 6, 1, p.uCom,
                 QStringLiteral("Unidade Comercial"));
  Gerador.wCampo(tcDe4, QStringLiteral("I10"), QStringLiteral("qCom"), 0, 15, 1, p.qCom,
                 QStringLiteral("Quantidade Comercial"));
  // The unit price moves from the four-decimal format to the ten-decimal one at version 200.
  // vUnTrib below follows the same rule, and the two should be changed together.
  Gerador.wCampo(v >= 200 ? tcDe10 : tcDe4, QStringLiteral("I10a"), QStringLiteral("vUnCom"), 0, 21, 1,
                 p.vUnCom, QStringLiteral("Valor Unitário de Comercialização"));
  Gerador.wCampo(tcDe2, QStringLiteral("I11"), QStringLiteral("vProd"), 0, 15, 1, p.vProd,
                 QStringLiteral("Valor Total Bruto dos Produtos ou Serviços"));
  gtin(QStringLiteral("I12"), QStringLiteral("cEANTrib"), p.cEANTrib,
       QStringLiteral("Código de Barra do Item Tributação"));
  Gerador.wCampo(tcStr, QStringLiteral("I13"), QStringLiteral("uTrib"), 1, 6, 1, p.uTrib,
                 QStringLiteral("Unidade Tributável"));
  Gerador.wCampo(tcDe4, QStringLiteral("I14"), QStringLiteral("qTrib"), 0, 15, 1, p.qTrib,
                 QStringLiteral("Quantidade Tributável"));
  Gerador.wCampo(v >= 200 ? tcDe10 : tcDe4, QStringLiteral("I14a"), QStringLiteral("vUnTrib"), 0, 21, 1,
                 p.vUnTrib, QStringLiteral("Valor unitário de Tributação"));
  Gerador.wCampo(tcDe2, QStringLiteral("I15"), QStringLiteral("vFrete"), 0, 15, 0, p.vFrete,
                 QStringLiteral("Valor Total do Frete"));
  Gerador.wCampo(tcDe2, QStringLiteral("I16"), QStringLiteral("vSeg"), 0, 15, 0, p.vSeg,
                 QStringLiteral("Valor Total do Seguro"));
  Gerador.wCampo(tcDe2, QStringLiteral("I17"), QStringLiteral("vDesc"), 0, 15, 0, p.vDesc,
                 QStringLiteral("Valor do desconto"));
  Gerador.wCampo(tcDe2, QStringLiteral("I17a"), QStringLiteral("vOutro"), 0, 15, 0, p.vOutro,
                 QStringLiteral("Outras Despesas Acessórias"));
  // Versions below 200 get no indTot at all; from 200 on it is passed as a required field.
  if (v >= 200)
    Gerador.wCampo(tcStr, QStringLiteral("I17b"), QStringLiteral("indTot"), 1, 1, 1,
                   IndicadorTotalParaCodigo(p.IndTot), QStringLiteral("Indicador de soma no total da NFe"));
  // Import declarations and export details sit between indTot and the order number, so both calls
  // have to stay here.
  GerarDI(nItem);
  GerarDetExport(nItem);
  Gerador.wCampo(tcStr, QStringLiteral("I30"), QStringLiteral("xPed"), 1, 15, 0, p.xPed,
                 QStringLiteral("Pedido"));
  Gerador.wCampo(tcStr, QStringLiteral("I31"), QStringLiteral("nItemPed"), 1, 6, 0,
                 ExtrairAlgarismos(p.nItemPed), QStringLiteral("Item do Pedido de Compra da DI – adição"));
  Gerador.wCampo(tcStr, QStringLiteral("I70"), QStringLiteral("nFCI"), 36, 36, 0, p.nFCI,
                 QStringLiteral("Número de Controle da FCI"));
  // From 400 on, lots are written here as rastro groups. Below 400 the lot number, quantity and
  // dates go inside the med group instead, which GerarMed handles with the opposite version test.
  if (v >= 400) GerarRastro(nItem);
  // These four are called for every item and decide for themselves whether to write. GerarVeicProd
  // leaves when the chassi is blank and GerarComb when cProdANP is not positive; GerarMed and
  // GerarArma loop over lists that may be empty.
  GerarVeicProd(nItem);
  GerarMed(nItem);
  GerarArma(nItem);
  GerarComb(nItem);
  const QString descRECOPI = QStringLiteral("Número do RECOPI");
  Gerador.wCampo(tcStr, QStringLiteral("L109"), QStringLiteral("nRECOPI"), 20, 20, 0, p.nRECOPI, descRECOPI);
  // A blank number, spaces included, raises no alert because the field is optional. Anything else
  // is checked as it stands, untrimmed.
  if (!p.nRECOPI.trimmed().isEmpty() && !NumeroRECOPIConfere(p.nRECOPI))
    Gerador.wAlerta(QStringLiteral("L109"), QStringLiteral("nRECOPI"), descRECOPI,
                    MsgGerador::ConteudoInvalido());
  Gerador.wGrupo(QStringLiteral("/prod"));
}

// Writes one NVE element per entry without a group around them, directly inside prod between NCM
// and CEST.
void TNFeW::GerarNVE(int nItem) {
  const TNVECollection& nve = NFe->Det.Items(nItem)->Prod.NVE;
  const QString desc = QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística");
  for (int i = 0; i < nve.Count(); ++i) {
    const QString codigo = nve.Items(i)->NVE;
    // The check runs before the call, and its result is handed over together with the field, so
    // writing and checking share a single step. Other fields in this file write first and then
    // raise the alert themselves.
    campoConferido(tcStr, QStringLiteral("I05a"), QStringLiteral("NVE"), 6, 6, 0, codigo, desc,
                   CodigoNVEConfere(codigo));
  }
  alertaMaximo(nve.Count(), 8, QStringLiteral("I05a"), QStringLiteral("NVE"), kNumeroItem);
}

// Writes one DI group per import declaration of the item. The loop index i is passed on to
// GerarAdi, which uses it with nItem to find the same declaration again.
void TNFeW::GerarDI(int nItem) {
  const TDICollection& lista = NFe->Det.Items(nItem)->Prod.DI;
  for (int i = 0; i < lista.Count(); ++i) {
    const TDICollectionItem& di = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("DI"), QStringLiteral("I18"));
    const QString descDI = QStringLiteral("Numero do Documento de Importação DI/DSI/DA");
    Gerador.wCampo(tcStr, QStringLiteral("I19"), QStringLiteral("nDI"), 1, 12, 1, di.nDi, descDI);
    // The number may be of either kind, so the alert is raised when both checks reject it. There
    // is no test for empty here, as the field is required: an empty number goes through the checks
    // too.
    if (!NumeroDIConfere(di.nDi) && !NumeroDSIConfere(di.nDi))
      Gerador.wAlerta(QStringLiteral("I19"), QStringLiteral("nDI"), descDI, MsgGerador::ConteudoInvalido());
    Gerador.wCampo(tcDat, QStringLiteral("I20"), QStringLiteral("dDI"), 10, 10, 1, di.dDi,
                   QStringLiteral("Data de registro da DI/DSI/DA"));
    Gerador.wCampo(tcStr, QStringLiteral("I21"), QStringLiteral("xLocDesemb"), 1, 60, 1, di.xLocDesemb,
                   QStringLiteral("Local de Desembaraço"));
    const QString descUF = QStringLiteral("Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
    campoConferido(tcStr, QStringLiteral("I22"), QStringLiteral("UFDesemb"), 2, 2, 1, di.UFDesemb, descUF,
                   SiglaUFConfere(di.UFDesemb));
    Gerador.wCampo(tcDat, QStringLiteral("I23"), QStringLiteral("dDesemb"), 10, 10, 1, di.dDesemb,
                   QStringLiteral("Data do Desembaraço Aduaneiro"));
    // The transport and intermediation fields belong to layouts from 300 on. Below that, the group
    // goes straight from dDesemb to cExportador.
    if (versao() >= 300) {
      Gerador.wCampo(tcStr, QStringLiteral("I23a"), QStringLiteral("tpViaTransp"), 1, 2, 1,
                     TipoViaTranspParaCodigo(di.tpViaTransp),
                     QStringLiteral("Via de Transporte Internacional"));
      // The AFRMM amount is required for sea transport and optional for the other routes, hence
      // the occurrence of 1 or 0.
      Gerador.wCampo(tcDe2, QStringLiteral("I23b"), QStringLiteral("vAFRMM"), 0, 15,
                     di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM, QStringLiteral("Valor da AFRMM"));
      Gerador.wCampo(tcStr, QStringLiteral("I23c"), QStringLiteral("tpIntermedio"), 1, 1, 1,
                     TipoIntermedioParaCodigo(di.tpIntermedio), QStringLiteral("Forma de Importação"));
      Gerador.wCampo(tcStr, QStringLiteral("I23d"), QStringLiteral("CNPJ"), 14, 14, 0, di.CNPJ,
                     QStringLiteral("CNPJ(MF)"));
      Gerador.wCampo(tcStr, QStringLiteral("I23e"), QStringLiteral("UFTerceiro"), 2, 2, 0, di.UFTerceiro,
                     QStringLiteral("Sigla da UF"));
      // Unlike UFDesemb above, this state is optional, so an empty value must not reach the check.
      if (!di.UFTerceiro.isEmpty() && !SiglaUFConfere(di.UFTerceiro))
        Gerador.wAlerta(QStringLiteral("I23e"), QStringLiteral("UFTerceiro"), QStringLiteral("Sigla da UF"),
                        MsgGerador::ConteudoInvalido());
    }
    Gerador.wCampo(tcStr, QStringLiteral("I24"), QStringLiteral("cExportador"), 1, 60, 1, di.cExportador,
                   QStringLiteral("Código do exportador"));
    // Has to run before the DI group is closed, since the additions are nested in it.
    GerarAdi(nItem, i);
    Gerador.wGrupo(QStringLiteral("/DI"));
  }
  alertaMaximo(lista.Count(), 100, QStringLiteral("I18"), QStringLiteral("DI"), kNumeroItem);
}

// Writes the additions of one declaration. Both arguments are zero-based list positions, and no
// range check is made here: nDI has to be valid in the DI list of item nItem, as it is when
// GerarDI calls.
void TNFeW::GerarAdi(int nItem, int nDI) {
  const TAdiCollection& lista = NFe->Det.Items(nItem)->Prod.DI.Items(nDI)->adi;
  for (int i = 0; i < lista.Count(); ++i) {
    const TAdiCollectionItem& a = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("adi"), QStringLiteral("I25"));
    Gerador.wCampo(tcInt, QStringLiteral("I26"), QStringLiteral("nAdicao"), 1, 3, 1, a.nAdicao,
                   QStringLiteral("Numero da Adição"));
    // The tag ends in c while the field behind it is called nSeqAdi.
    Gerador.wCampo(tcInt, QStringLiteral("I27"), QStringLiteral("nSeqAdic"), 1, 3, 1, a.nSeqAdi,
                   QStringLiteral("Numero seqüencial do item dentro da adição"));
    Gerador.wCampo(tcStr, QStringLiteral("I28"), QStringLiteral("cFabricante"), 1, 60, 1, a.cFabricante,
                   QStringLiteral("Fabricante"));
    Gerador.wCampo(tcDe2, QStringLiteral("I29"), QStringLiteral("vDescDI"), 0, 15, 0, a.vDescDI,
                   QStringLiteral("Valor do desconto do item da DI – adição"));
    const QString descDraw = QStringLiteral("Número do Drawback");
    Gerador.wCampo(tcStr, QStringLiteral("I29a"), QStringLiteral("nDraw"), 9, 11, 0, a.nDraw, descDraw);
    if (!a.nDraw.trimmed().isEmpty() && !NumeroDrawbackConfere(a.nDraw))
      Gerador.wAlerta(QStringLiteral("I29a"), QStringLiteral("nDraw"), descDraw,
                      MsgGerador::ConteudoInvalido());
    Gerador.wGrupo(QStringLiteral("/adi"));
  }
  // The count is per declaration, not per item: two declarations with 80 additions each are tested
  // as 80 and 80, not as 160.
  alertaMaximo(lista.Count(), 100, QStringLiteral("I25"), QStringLiteral("adi"), kNumeroItem);
}

// Writes one detExport group per entry. The drawback number stands on its own, while the exportInd
// subgroup depends on other fields.
void TNFeW::GerarDetExport(int nItem) {
  const TdetExportCollection& lista = NFe->Det.Items(nItem)->Prod.detExport;
  for (int i = 0; i < lista.Count(); ++i) {
    const TdetExportCollectionItem& e = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("detExport"), QStringLiteral("I50"));
    const QString descDraw = QStringLiteral("Número do Drawback");
    Gerador.wCampo(tcStr, QStringLiteral("I51"), QStringLiteral("nDraw"), 9, 11, 0, e.nDraw, descDraw);
    if (!e.nDraw.trimmed().isEmpty() && !NumeroDrawbackConfere(e.nDraw))
      Gerador.wAlerta(QStringLiteral("I51"), QStringLiteral("nDraw"), descDraw,
                      MsgGerador::ConteudoInvalido());
    // Either the export registration or the invoice key opens the subgroup; a quantity alone does
    // not. Once it is open, all three fields are passed as required, so a registration without a
    // key still sends the key field through.
    if (!e.nRE.isEmpty() || !e.chNFe.isEmpty()) {
      Gerador.wGrupo(QStringLiteral("exportInd"), QStringLiteral("I52"));
      const QString descRE = QStringLiteral("Número do Registro de Exportação");
      campoConferido(tcStr, QStringLiteral("I53"), QStringLiteral("nRE"), 12, 12, 1, e.nRE, descRE,
                     NumeroREConfere(e.nRE));
      const QString descCh = QStringLiteral("Chave de acesso das NF-e referenciadas");
      // Leaves just the digits, so a key given with the NFe prefix or with spaces between its
      // blocks is reduced to its 44 digits. The field and the check both use the stripped form.
      const QString chave = ExtrairAlgarismos(e.chNFe);
      campoConferido(tcEsp, QStringLiteral("I54"), QStringLiteral("chNFe"), 44, 44, 1, chave, descCh,
                     ChaveAcessoConfere(chave));
      Gerador.wCampo(tcDe4, QStringLiteral("I55"), QStringLiteral("qExport"), 0, 15, 1, e.qExport,
                     QStringLiteral("Qtde Exportada"));
      Gerador.wGrupo(QStringLiteral("/exportInd"));
    }
    Gerador.wGrupo(QStringLiteral("/detExport"));
  }
  alertaMaximo(lista.Count(), 500, QStringLiteral("I50"), QStringLiteral("detExport"), kNumeroItem);
}

// Writes the lots of an item. The version is not tested here; GerarProd makes the call for layouts
// from 400 on.
void TNFeW::GerarRastro(int nItem) {
  const TRastroCollection& lista = NFe->Det.Items(nItem)->Prod.rastro;
  for (int i = 0; i < lista.Count(); ++i) {
    const TRastroCollectionItem& r = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("rastro"), QStringLiteral("I80"));
    Gerador.wCampo(tcStr, QStringLiteral("I81"), QStringLiteral("nLote"), 1, 20, 1, r.nLote,
                   QStringLiteral("Número do Lote do medicamento"));
    Gerador.wCampo(tcDe3, QStringLiteral("I82"), QStringLiteral("qLote"), 0, 11, 1, r.qLote,
                   QStringLiteral("Quantidade de produto no Lote do medicamento"));
    Gerador.wCampo(tcDat, QStringLiteral("I83"), QStringLiteral("dFab"), 10, 10, 1, r.dFab,
                   QStringLiteral("Data de fabricação"));
    Gerador.wCampo(tcDat, QStringLiteral("I84"), QStringLiteral("dVal"), 10, 10, 1, r.dVal,
                   QStringLiteral("Data de validade"));
    Gerador.wCampo(tcStr, QStringLiteral("I85"), QStringLiteral("cAgreg"), 1, 20, 0, r.cAgreg,
                   QStringLiteral("Código de Agregação"));
    Gerador.wGrupo(QStringLiteral("/rastro"));
  }
  alertaMaximo(lista.Count(), 500, QStringLiteral("I80"), QStringLiteral("rastro"), kNumeroItem);
}

// Writes the tax frame of an item. An item is taxed either as a service or as goods: the first
// path has ISSQN, the second ICMS and II. PIS and COFINS, with their ST variants, are called on
// both.
void TNFeW::GerarImposto(int nItem) {
  const TImposto& imp = NFe->Det.Items(nItem)->Imposto;
  Gerador.wGrupo(QStringLiteral("imposto"), QStringLiteral("M01"));
  Gerador.wCampo(tcDe2, QStringLiteral("M02"), QStringLiteral("vTotTrib"), 1, 15, 0, imp.vTotTrib,
                 QStringLiteral("Valor Aproximado Total de Tributos"));
  // A filled ISSQN tax situation marks a service in any version. A service list code alone is
  // enough above 300: with cListServ filled and cSitTrib empty, an item counts as goods in version
  // 300 and as a service in 310.
  const bool servico =
      imp.ISSQN.cSitTrib != ISSQNcSitTribVazio || (versao() > 300 && !imp.ISSQN.cListServ.isEmpty());
  if (servico) {
    // A service can carry IPI from 300 on, and it then goes ahead of ISSQN. In version 200 the
    // service path calls GerarISSQN alone.
    if (versao() >= 300) GerarIPI(nItem);
    GerarISSQN(nItem);
  } else {
    GerarICMS(nItem);
    GerarIPI(nItem);
    GerarII(nItem);
  }
  GerarPIS(nItem);
  GerarPISST(nItem);
  GerarCOFINS(nItem);
  GerarCOFINSST(nItem);
  // pICMSInterPart acts as the switch for the whole group. If it is zero, the other ICMSUFDest
  // values are not written, even when filled.
  if (imp.ICMSUFDest.pICMSInterPart > Currency()) GerarICMSUFDest(nItem);
  Gerador.wGrupo(QStringLiteral("/imposto"));
}
