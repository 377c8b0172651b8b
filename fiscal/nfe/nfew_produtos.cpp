// NF-e writer: the specific product groups of an item (vehicle, medicines, weapons, fuel).
#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovconfere.h"

namespace {
// Same text as the constant in nfew_itens.cpp. Both live in unnamed namespaces, so each file has
// its own and they do not clash when linked.
const QString kNumeroItem = QStringLiteral("Numero do item");
// Value of cProdANP for which GerarComb adds the GLP percentages and the starting value in layouts
// from 400 on.
const int kProdutoGLP = 210203001;
}  // namespace

// Writes the vehicle group. A blank chassi means the item is not a vehicle, and the method leaves
// without output. The two helpers below keep the long field list short, and its order is the order
// of the elements.
void TNFeW::GerarVeicProd(int nItem) {
  const TveicProd& v = NFe->Det.Items(nItem)->Prod.veicProd;
  if (v.chassi.trimmed().isEmpty()) return;
  const bool v200 = versao() >= 200;
  Gerador.wGrupo(QStringLiteral("veicProd"), QStringLiteral("J01"));
  // Every field sent through this helper is required. The description goes through fromUtf8
  // because it contains accented letters, which a Latin-1 conversion would garble; ids and tags
  // are plain ASCII.
  auto txt = [&](const char* id, const char* tag, int mn, int mx, const QString& valor, const char* desc) {
    Gerador.wCampo(tcStr, QLatin1String(id), QLatin1String(tag), mn, mx, 1, valor, QString::fromUtf8(desc));
  };
  // Counterpart of txt for whole numbers. It is also fixed as required, so an unset year or type
  // is passed on as the number it holds.
  auto num = [&](const char* id, const char* tag, int mn, int mx, int valor, const char* desc) {
    Gerador.wCampo(tcInt, QLatin1String(id), QLatin1String(tag), mn, mx, 1, valor, QString::fromUtf8(desc));
  };
  txt("J02", "tpOp", 1, 1, TipoOperacaoParaCodigo(v.tpOP), "Tipo da operação");
  txt("J03", "chassi", 17, 17, v.chassi, "Número do chassi");
  txt("J04", "cCor", 4, 4, v.cCor, "Cor do Veículo");
  txt("J05", "xCor", 1, 40, v.xCor, "Descrição da Cor");
  txt("J06", "pot", 1, 4, v.pot, "Potência Motor");
  // The id stays J07 in all versions, but the tag changes: CM3 below 200 and cilin from 200 on.
  // J13 below does the same with CMKG and CMT.
  txt("J07", v200 ? "cilin" : "CM3", 4, 4, v.Cilin, "Cilindradas");
  txt("J08", "pesoL", 0, 9, v.pesoL, "Peso Líquido (em kg)");
  txt("J09", "pesoB", 0, 9, v.pesoB, "Peso Bruto (em kg)");
  txt("J10", "nSerie", 0, 9, v.nSerie, "Número de série");
  txt("J11", "tpComb", 2, 2, v.tpComb, "Tipo de combustível");
  txt("J12", "nMotor", 0, 21, v.nMotor, "Número de Motor");
  txt("J13", v200 ? "CMT" : "CMKG", 9, 9, v.CMT, "Capacidade Máxima de Tração");
  txt("J14", "dist", 0, 4, v.dist, "Distância entre os eixos");
  num("J16", "anoMod", 0, 4, v.anoMod, "Ano do Modelo de Fabricação");
  num("J17", "anoFab", 0, 4, v.anoFab, "Ano de Fabricação");
  txt("J18", "tpPint", 0, 1, v.tpPint, "Tipo de Pintura");
  num("J19", "tpVeic", 0, 2, v.tpVeic, "Tipo de Veículo");
  num("J20", "espVeic", 0, 1, v.espVeic, "Espécie de veículo");
  txt("J21", "VIN", 0, 1, v.VIN, "Condição do VIN");
  txt("J22", "condVeic", 0, 1, CondicaoVeiculoParaCodigo(v.condVeic), "Condições do Veículo");
  txt("J23", "cMod", 0, 6, v.cMod, "Modelo do Veículo");
  // These three fields were added to the group at layout 200 and are left out below it.
  if (v200) {
    txt("J24", "cCorDENATRAN", 0, 2, v.cCorDENATRAN, "Código da Cor DENATRAN");
    num("J25", "lota", 1, 3, v.lota, "Indicador de lotação");
    num("J26", "tpRest", 1, 1, v.tpRest, "Restrição");
  }
  Gerador.wGrupo(QStringLiteral("/veicProd"));
}

// True for a value of exactly six characters that is not ISENTO: 123456 gives true, and so does
// isento in lower case. ISENTO itself gives false, as does a code of 13 digits or any other
// length. Go by this result rather than by the name, since the exempt case is the one it lets
// through.
bool TNFeW::IsentoOuInvalido(const QString& valor) const {
  return valor.size() == 6 && valor != QLatin1String("ISENTO");
}

// Writes the medicine groups in one of two layouts. From 400 on the group holds the ANVISA code
// and the reason for exemption; before that it holds the lot, its quantity and its dates. The
// maximum consumer price closes the group in both.
void TNFeW::GerarMed(int nItem) {
  const TmedCollection& lista = NFe->Det.Items(nItem)->Prod.med;
  const bool v400 = versao() >= 400;
  for (int i = 0; i < lista.Count(); ++i) {
    const TmedCollectionItem& m = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("med"), QStringLiteral("K01"));
    if (v400) {
      const QString desc = QStringLiteral("Código de Produto da ANVISA");
      Gerador.wCampo(tcStr, QStringLiteral("K01a"), QStringLiteral("cProdANVISA"), 6, 13, 1, m.cProdANVISA,
                     desc);
      // The length range of 6 to 13 has room for both ISENTO and a full code, so a six-character
      // value that is something else needs this extra test.
      if (IsentoOuInvalido(m.cProdANVISA))
        Gerador.wAlerta(QStringLiteral("K01a"), QStringLiteral("cProdANVISA"), desc,
                        QStringLiteral("Valor inválido."));
      Gerador.wCampo(tcStr, QStringLiteral("K01b"), QStringLiteral("xMotivoIsencao"), 1, 255, 0,
                     m.xMotivoIsencao, desc);
    } else {
      Gerador.wCampo(tcStr, QStringLiteral("K02"), QStringLiteral("nLote"), 1, 20, 1, m.nLote,
                     QStringLiteral("Número do Lote do medicamento"));
      Gerador.wCampo(tcDe3, QStringLiteral("K03"), QStringLiteral("qLote"), 0, 11, 1, m.qLote,
                     QStringLiteral("Quantidade de produto no Lote do medicamento"));
      Gerador.wCampo(tcDat, QStringLiteral("K04"), QStringLiteral("dFab"), 10, 10, 1, m.dFab,
                     QStringLiteral("Data de fabricação"));
      Gerador.wCampo(tcDat, QStringLiteral("K05"), QStringLiteral("dVal"), 10, 10, 1, m.dVal,
                     QStringLiteral("Data de validade"));
    }
    Gerador.wCampo(tcDe2, QStringLiteral("K06"), QStringLiteral("vPMC"), 0, 15, 1, m.vPMC,
                   QStringLiteral("Preço Máximo ao Consumidor"));
    Gerador.wGrupo(QStringLiteral("/med"));
  }
  // From 400 on an item may have one med group, as its lots are written by GerarRastro; before
  // that each lot needs its own group, up to 500. Entries over the limit have already been written
  // when the count is tested.
  alertaMaximo(lista.Count(), v400 ? 1 : 500, QStringLiteral("K01"), QStringLiteral("med"), kNumeroItem);
}

// Writes one arma group per weapon, with all four fields required. An empty list gives no output,
// so the method can be called for any item.
void TNFeW::GerarArma(int nItem) {
  const TarmaCollection& lista = NFe->Det.Items(nItem)->Prod.arma;
  for (int i = 0; i < lista.Count(); ++i) {
    const TarmaCollectionItem& a = *lista.Items(i);
    Gerador.wGrupo(QStringLiteral("arma"), QStringLiteral("L01"));
    Gerador.wCampo(tcStr, QStringLiteral("L02"), QStringLiteral("tpArma"), 1, 1, 1,
                   TipoArmaParaCodigo(a.tpArma), QStringLiteral("Indicador do tipo de arma de fogo"));
    Gerador.wCampo(tcStr, QStringLiteral("L03"), QStringLiteral("nSerie"), 1, 15, 1, a.nSerie,
                   QStringLiteral("Número de série"));
    Gerador.wCampo(tcStr, QStringLiteral("L04"), QStringLiteral("nCano"), 1, 15, 1, a.nCano,
                   QStringLiteral("Numero de série do cano"));
    Gerador.wCampo(tcStr, QStringLiteral("L05"), QStringLiteral("descr"), 1, 256, 1, a.descr,
                   QStringLiteral("Descrição completa"));
    Gerador.wGrupo(QStringLiteral("/arma"));
  }
  alertaMaximo(lista.Count(), 500, QStringLiteral("L01"), QStringLiteral("arma"), kNumeroItem);
}

// Writes the fuel group. A cProdANP of zero or less means the item is not a fuel, and nothing is
// written. The end of the group has two shapes, chosen further down by the layout version and by
// the ICMS amounts present.
void TNFeW::GerarComb(int nItem) {
  const TComb& c = NFe->Det.Items(nItem)->Prod.comb;
  if (c.cProdANP <= 0) return;
  const int v = versao();
  Gerador.wGrupo(QStringLiteral("comb"), QStringLiteral("L01"));
  Gerador.wCampo(tcInt, QStringLiteral("L102"), QStringLiteral("cProdANP"), 9, 9, 1, c.cProdANP,
                 QStringLiteral("Código do produto ANP"));
  // The natural gas percentage belongs to the layouts below 400. From 400 on the ANP description
  // is required in its place, and the GLP fields follow for one product code.
  if (v < 400) {
    Gerador.wCampo(tcDe4, QStringLiteral("L102a"), QStringLiteral("pMixGN"), 0, 6, 0, c.pMixGN,
                   QStringLiteral("Percentual de Gás Natural"));
  } else {
    Gerador.wCampo(tcStr, QStringLiteral("LA03"), QStringLiteral("descANP"), 2, 95, 1, c.descANP,
                   QStringLiteral("Descrição do produto conforme ANP"));
    if (c.cProdANP == kProdutoGLP) {
      // The maximum length is 7. Four decimals fit up to 99.9999, which takes seven characters,
      // but 100.0000 would take eight. A value of exactly 100 is therefore written with two
      // decimals, as 100.00, and passed as optional; all other values, zero included, use four
      // decimals and are required.
      auto percentual = [&](const char* id, const char* tag, Currency valor, const char* desc) {
        if (valor == Currency(100))
          Gerador.wCampo(tcDe2, QLatin1String(id), QLatin1String(tag), 1, 7, 0, valor,
                         QString::fromUtf8(desc));
        else
          Gerador.wCampo(tcDe4, QLatin1String(id), QLatin1String(tag), 1, 7, 1, valor,
                         QString::fromUtf8(desc));
      };
      percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percentual("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percentual("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      Gerador.wCampo(tcDe2, QStringLiteral("LA03d"), QStringLiteral("vPart"), 1, 15, 1, c.vPart,
                     QStringLiteral("Valor de partida"));
    }
  }
  if (!c.CODIF.trimmed().isEmpty())
    Gerador.wCampo(tcEsp, QStringLiteral("L103"), QStringLiteral("CODIF"), 0, 21, 1, c.CODIF,
                   QStringLiteral("Código de autorização / registro do CODIF"));
  // Tests for different from zero, not greater than zero, so a negative quantity is passed on as
  // well.
  if (c.qTemp != Currency())
    Gerador.wCampo(tcDe4, QStringLiteral("L104"), QStringLiteral("qTemp"), 1, 16, 1, c.qTemp,
                   QStringLiteral("Quantidade de combustível faturada à temperatura ambiente."));

  // True when none of the eight old ICMS amounts is positive. A single positive one, in any of the
  // three groups, makes it false. A consumption state filled in ICMSCons is not taken into
  // account.
  const bool semICMSDoLayoutAntigo =
      c.ICMS.vBCICMS <= Currency() && c.ICMS.vICMS <= Currency() && c.ICMS.vBCICMSST <= Currency() &&
      c.ICMS.vICMSST <= Currency() && c.ICMSInter.vBCICMSSTDest <= Currency() &&
      c.ICMSInter.vICMSSTDest <= Currency() && c.ICMSCons.vBCICMSSTCons <= Currency() &&
      c.ICMSCons.vICMSSTCons <= Currency();
  // From 200 on this path is always taken and the old ICMS amounts are ignored. Below 200 the
  // amounts decide: with all of them zero, the consumption state is written here, and with vICMS
  // at 18.00 the old ICMS groups are written instead.
  if (v >= 200 || semICMSDoLayoutAntigo) {
    const QString desc = QStringLiteral("Sigla da UF de consumo");
    Gerador.wCampo(tcStr, QStringLiteral("L120"), QStringLiteral("UFCons"), 2, 2, 1, c.UFcons, desc);
    if (!SiglaUFConfere(c.UFcons))
      Gerador.wAlerta(QStringLiteral("L120"), QStringLiteral("UFcons"), desc, MsgGerador::ConteudoInvalido());
    GerarCIDE(nItem);
    // The nozzle number tells whether there are meter readings. The group is possible on this path
    // alone, not next to the old ICMS groups.
    if (c.encerrante.nBico > 0) GerarEncerrante(nItem);
  } else {
    // GerarICMSComb writes its group unconditionally, while the two calls after it test their own
    // amounts and may write nothing. The consumption state then comes from ICMSCons, not from
    // comb.UFcons.
    GerarCIDE(nItem);
    GerarICMSComb(nItem);
    GerarICMSInter(nItem);
    GerarICMSCons(nItem);
  }
  Gerador.wGrupo(QStringLiteral("/comb"));
}

// Leaves when none of the three amounts is positive. One positive amount is enough to write all
// three, as each is required inside the group. GerarComb calls it on both of its paths.
void TNFeW::GerarCIDE(int nItem) {
  const TCIDE& c = NFe->Det.Items(nItem)->Prod.comb.CIDE;
  if (c.qBCProd <= Currency() && c.vAliqProd <= Currency() && c.vCIDE <= Currency()) return;
  Gerador.wGrupo(QStringLiteral("CIDE"), QStringLiteral("L105"));
  Gerador.wCampo(tcDe4, QStringLiteral("L106"), QStringLiteral("qBCProd"), 1, 16, 1, c.qBCProd,
                 QStringLiteral("BC da CIDE"));
  Gerador.wCampo(tcDe4, QStringLiteral("L107"), QStringLiteral("vAliqProd"), 1, 15, 1, c.vAliqProd,
                 QStringLiteral("Valor da alíquota (em reais)"));
  Gerador.wCampo(tcDe2, QStringLiteral("L108"), QStringLiteral("vCIDE"), 1, 15, 1, c.vCIDE,
                 QStringLiteral("Valor da CIDE"));
  Gerador.wGrupo(QStringLiteral("/CIDE"));
}

// Writes the pump meter readings. There is no test for empty data here: GerarComb makes the call
// when nBico is positive. Pump number is the one optional field, and the readings have three
// decimals.
void TNFeW::GerarEncerrante(int nItem) {
  const Tencerrante& e = NFe->Det.Items(nItem)->Prod.comb.encerrante;
  Gerador.wGrupo(QStringLiteral("encerrante"), QStringLiteral("LA11"));
  Gerador.wCampo(tcInt, QStringLiteral("LA12"), QStringLiteral("nBico"), 1, 3, 1, e.nBico,
                 QStringLiteral("Número de identificação do bico"));
  Gerador.wCampo(tcInt, QStringLiteral("LA13"), QStringLiteral("nBomba"), 1, 3, 0, e.nBomba,
                 QStringLiteral("Número de identificação da bomba"));
  Gerador.wCampo(tcInt, QStringLiteral("LA14"), QStringLiteral("nTanque"), 1, 3, 1, e.nTanque,
                 QStringLiteral("Número de identificação do tanque"));
  Gerador.wCampo(tcDe3, QStringLiteral("LA15"), QStringLiteral("vEncIni"), 1, 15, 1, e.vEncIni,
                 QStringLiteral("Valor do Encerrante no início do abastecimento"));
  Gerador.wCampo(tcDe3, QStringLiteral("LA16"), QStringLiteral("vEncFin"), 1, 15, 1, e.vEncFin,
                 QStringLiteral("Valor do Encerrante no final do abastecimento"));
  Gerador.wGrupo(QStringLiteral("/encerrante"));
}

// Has no test of its own. GerarComb gets here when at least one of the eight amounts is positive,
// but that one may belong to ICMSInter or ICMSCons, so all four values written here can be zero.
void TNFeW::GerarICMSComb(int nItem) {
  const TICMSComb& c = NFe->Det.Items(nItem)->Prod.comb.ICMS;
  Gerador.wGrupo(QStringLiteral("ICMSComb"), QStringLiteral("L109"));
  Gerador.wCampo(tcDe2, QStringLiteral("L110"), QStringLiteral("vBCICMS"), 1, 15, 1, c.vBCICMS,
                 QStringLiteral("BC do ICMS"));
  Gerador.wCampo(tcDe2, QStringLiteral("L111"), QStringLiteral("vICMS"), 1, 15, 1, c.vICMS,
                 QStringLiteral("Valor do ICMS"));
  Gerador.wCampo(tcDe2, QStringLiteral("L112"), QStringLiteral("vBCICMSST"), 1, 15, 1, c.vBCICMSST,
                 QStringLiteral("BC do ICMS ST retido"));
  Gerador.wCampo(tcDe2, QStringLiteral("L113"), QStringLiteral("vICMSST"), 1, 15, 1, c.vICMSST,
                 QStringLiteral("Valor do ICMS Substituição Tributaria"));
  Gerador.wGrupo(QStringLiteral("/ICMSComb"));
}

// Leaves when neither amount is positive. If one is, both are written, so a base of 100.00 with no
// tax still gives a complete group.
void TNFeW::GerarICMSInter(int nItem) {
  const TICMSInter& c = NFe->Det.Items(nItem)->Prod.comb.ICMSInter;
  if (c.vBCICMSSTDest <= Currency() && c.vICMSSTDest <= Currency()) return;
  Gerador.wGrupo(QStringLiteral("ICMSInter"), QStringLiteral("L114"));
  Gerador.wCampo(tcDe2, QStringLiteral("L115"), QStringLiteral("vBCICMSSTDest"), 1, 15, 1, c.vBCICMSSTDest,
                 QStringLiteral("BC do ICMS ST da UF de destino"));
  Gerador.wCampo(tcDe2, QStringLiteral("L116"), QStringLiteral("vICMSSTDest"), 1, 15, 1, c.vICMSSTDest,
                 QStringLiteral("Valor do ICMS Substituição Tributaria da UF de Destino"));
  Gerador.wGrupo(QStringLiteral("/ICMSInter"));
}

// Besides the two amounts, a filled state is enough to open the group. This matters when GerarComb
// came here because of an amount in another group: the consumption state is then still written,
// with the amounts as they are.
void TNFeW::GerarICMSCons(int nItem) {
  const TICMSCons& c = NFe->Det.Items(nItem)->Prod.comb.ICMSCons;
  if (c.vBCICMSSTCons <= Currency() && c.vICMSSTCons <= Currency() && c.UFcons.trimmed().isEmpty()) return;
  Gerador.wGrupo(QStringLiteral("ICMSCons"), QStringLiteral("L117"));
  Gerador.wCampo(tcDe2, QStringLiteral("L118"), QStringLiteral("vBCICMSSTCons"), 1, 15, 1, c.vBCICMSSTCons,
                 QStringLiteral("Valor do ICMS ST da UF de consumo"));
  Gerador.wCampo(tcDe2, QStringLiteral("L119"), QStringLiteral("vICMSSTCons"), 1, 15, 1, c.vICMSSTCons,
                 QStringLiteral("Valor do ICMS Substituição Tributaria da UF de Consumo"));
  const QString desc = QStringLiteral("Sigla da UF de consumo");
  Gerador.wCampo(tcStr, QStringLiteral("L120"), QStringLiteral("UFCons"), 2, 2, 1, c.UFcons, desc);
  // The state is required once the group is open, so the check has no test for empty: a group
  // opened by its amounts alone sends a blank state through it too.
  if (!SiglaUFConfere(c.UFcons))
    Gerador.wAlerta(QStringLiteral("L120"), QStringLiteral("UFcons"), desc, MsgGerador::ConteudoInvalido());
  Gerador.wGrupo(QStringLiteral("/ICMSCons"));
}
