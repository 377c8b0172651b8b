// Rules of the identification, parties, places and item records, and the dispatch of a
// data line to the rules of its record id.
#include "fiscal/nfe/nfertxt_regras.h"

namespace nfetxt {

// Turns one line of the text note into data in the model by looking its record id up in tables. A
// rule joins its ids to a function that finds or creates the object to fill and to the fields to
// read into it. LerRegistro cuts the id from the line, walks the joined tables and writes the
// fields that the layout version carries through an untyped pointer. Lines are linked by the last
// element of a collection, so their order matters: a line that opens an item or a reference must
// come before the lines that complete it.
std::vector<Regra> regrasIdentificacao() {
  using I = TIde;
  using R = TNFrefCollectionItem;
  // The object returned must be of the class that the rule's fields name, here TIde, because each
  // field casts the void* back with static_cast and nothing checks the match. The B record fills
  // Ide.dEmi from dEmi up to version 309 and from dhEmi from 310 on, so one line never sets it
  // twice.
  auto ide = [](TNFe& n) -> void* { return &n.Ide; };
  // Appends a reference each time it is called, so two B13 lines give two entries in NFref. B20A
  // also uses it and gets the whole entry, not its RefNFP, since its refCTe field lives on the
  // entry itself; that is why its other fields reach into RefNFP by hand.
  auto novoRef = [](TNFe& n) -> void* { return n.Ide.NFref.New(); };
  // Appends an entry too, but hands back its inner RefNF, because the fields of B14 are members of
  // TRefNF.
  auto novoRefNF = [](TNFe& n) -> void* { return &n.Ide.NFref.New()->RefNF; };
  // Adds nothing: B20D and B20E complete the entry that an earlier line appended, and both write
  // the same CNPJCPF.
  auto ultimoRefNFP = [](TNFe& n) -> void* { return &ultimo(n.Ide.NFref)->RefNFP; };
  // Guards ultimoRefNFP, which would ask for index -1 while the list is empty. A B20D or B20E line
  // with no reference before it is skipped.
  auto temRef = [](TNFe& n, void*) { return n.Ide.NFref.Count() > 0; };
  auto emitente = [](TNFe& n) -> void* { return &n.Emit; };
  // Lets C02 and C02A fill the issuer's document only while it is still empty, so one already read
  // from the C line stays.
  auto emitSemDoc = [](TNFe& n, void*) { return n.Emit.CNPJCPF.isEmpty(); };
  // E02 and E03 both write Dest.CNPJCPF with no condition, so if a note has both, the later line
  // wins. The foreign id of E03A has its own property.
  auto dest = [](TNFe& n) -> void* { return &n.Dest; };
  // Pickup and delivery places are both a TLocal, which is why F and G can share camposLocal.
  auto ret = [](TNFe& n) -> void* { return &n.Retirada; };
  auto ent = [](TNFe& n) -> void* { return &n.Entrega; };
  // Each GA02 or GA03 line appends its own entry, so a CNPJ and a CPF here are two authorised
  // parties and not two documents of one.
  auto aut = [](TNFe& n) -> void* { return n.autXML.New(); };
  // Two ids in one rule are two names for the same record, such as B13 and BA02. The address rules
  // C05 and E05 end with paisPadrao, which supplies country 1058, BRASIL, when the line left cPais
  // at 0.
  return {
      {{"B"},
       ide,
       {c("cUF", tcInt, &I::cUF),
        c("cNF", tcInt, &I::cNF),
        c("natOp", tcStr, &I::natOp),
        e("indPag", &I::indPag, CodigoParaIndicadorPagamento, antes400),
        c("mod", tcInt, &I::modelo),
        c("serie", tcInt, &I::serie),
        c("nNF", tcInt, &I::nNF),
        c("dEmi", tcDat, &I::dEmi, antes310),
        c("dSaiEnt", tcDat, &I::dSaiEnt, antes310),
        c("hSaiEnt", tcHor, &I::hSaiEnt, antes310),
        c("dhEmi", tcDatHor, &I::dEmi, desde310),
        c("dhSaiEnt", tcDatHor, &I::dSaiEnt, desde310),
        e("tpNF", &I::tpNF, CodigoParaTipoNFe),
        e("idDest", &I::idDest, CodigoParaDestinoOperacao),
        c("cMunFG", tcInt, &I::cMunFG),
        e("tpImp", &I::tpImp, CodigoParaTipoImpressao),
        e("tpEmis", &I::tpEmis, CodigoParaTipoEmissao),
        c("cDV", tcInt, &I::cDV),
        e("tpAmb", &I::tpAmb, CodigoParaTipoAmbiente),
        e("finNFe", &I::finNFe, CodigoParaFinalidadeNFe),
        e("indFinal", &I::indFinal, CodigoParaConsumidorFinal),
        e("indPres", &I::indPres, CodigoParaPresencaComprador),
        e("procEmi", &I::procEmi, CodigoParaProcessoEmissao),
        c("verProc", tcStr, &I::verProc),
        c("dhCont", tcDatHor, &I::dhCont),
        c("xJust", tcStr, &I::xJust)}},
      {{"B13", "BA02"}, novoRef, {c("refNFe", tcEsp, &R::refNFe)}},
      {{"B14", "BA03"},
       novoRefNF,
       {c("cUF", tcInt, &TRefNF::cUF), c("AAMM", tcEsp, &TRefNF::AAMM), c("CNPJ", tcEsp, &TRefNF::CNPJ),
        c("mod", tcInt, &TRefNF::modelo), c("serie", tcInt, &TRefNF::serie), c("nNF", tcInt, &TRefNF::nNF)}},
      {{"B20A", "BA10"},
       novoRef,
       {{"cUF", tcInt, kSempre0, kSempre1, false,
         [](void* a, const QVariant& v) { static_cast<R*>(a)->RefNFP.cUF = v.toInt(); }},
        {"AAMM", tcEsp, kSempre0, kSempre1, false,
         [](void* a, const QVariant& v) { static_cast<R*>(a)->RefNFP.AAMM = v.toString(); }},
        {"IE", tcStr, kSempre0, kSempre1, false,
         [](void* a, const QVariant& v) { static_cast<R*>(a)->RefNFP.IE = v.toString(); }},
        {"mod", tcStr, kSempre0, kSempre1, false,
         [](void* a, const QVariant& v) { static_cast<R*>(a)->RefNFP.modelo = v.toString(); }},
        {"serie", tcInt, kSempre0, kSempre1, false,
         [](void* a, const QVariant& v) { static_cast<R*>(a)->RefNFP.serie = v.toInt(); }},
        {"nNF", tcInt, kSempre0, kSempre1, false,
         [](void* a, const QVariant& v) { static_cast<R*>(a)->RefNFP.nNF = v.toInt(); }},
        c("refCTe", tcEsp, &R::refCTe, desde310)}},
      {{"B20D", "BA13"}, ultimoRefNFP, {c("CNPJ", tcEsp, &TRefNFP::CNPJCPF)}, temRef},
      {{"B20E", "BA14"}, ultimoRefNFP, {c("CPF", tcEsp, &TRefNFP::CNPJCPF)}, temRef},
      {{"B20I"}, novoRef, {c("refCTe", tcEsp, &R::refCTe)}},
      {{"B20J", "BA20"},
       [](TNFe& n) -> void* { return &n.Ide.NFref.New()->RefECF; },
       {e("mod", &TRefECF::modelo, CodigoParaECFModRef), c("nECF", tcStr, &TRefECF::nECF),
        c("nCOO", tcStr, &TRefECF::nCOO)}},
      {{"C"},
       emitente,
       {c("xNome", tcStr, &TEmit::xNome),
        c("xFant", tcStr, &TEmit::xFant),
        c("IE", tcStr, &TEmit::IE),
        c("IEST", tcStr, &TEmit::IEST),
        c("IM", tcStr, &TEmit::IM),
        c("CNAE", tcStr, &TEmit::CNAE),
        e("CRT", &TEmit::CRT, CodigoParaCRT),
        c("CNPJ", tcStr, &TEmit::CNPJCPF),
        {"CPF", tcStr, kSempre0, kSempre1, false,
         [](void* a, const QVariant& v) {
           // The cast holds because this rule's target is emitente, which returns the address of
           // n.Emit.
           auto* em = static_cast<TEmit*>(a);
           // CNPJ stands before CPF in the field list and both share one property, so the CPF is
           // taken only if the CNPJ came out empty. Moving CPF ahead of CNPJ would let an empty
           // CNPJ wipe it out.
           if (em->CNPJCPF.isEmpty()) em->CNPJCPF = v.toString();
         }}}},
      {{"C02"}, emitente, {c("CNPJ", tcStr, &TEmit::CNPJCPF)}, emitSemDoc},
      {{"C02A"}, emitente, {c("CPF", tcStr, &TEmit::CNPJCPF)}, emitSemDoc},
      {{"C05"}, [](TNFe& n) -> void* { return &n.Emit.EnderEmit; }, camposEndereco(), nullptr, paisPadrao},
      {{"D"},
       [](TNFe& n) -> void* { return &n.Avulsa; },
       {c("CNPJ", tcStr, &TAvulsa::CNPJ), c("xOrgao", tcStr, &TAvulsa::xOrgao),
        c("matr", tcStr, &TAvulsa::matr), c("xAgente", tcStr, &TAvulsa::xAgente),
        c("fone", tcStr, &TAvulsa::fone), c("UF", tcStr, &TAvulsa::UF), c("nDAR", tcStr, &TAvulsa::nDAR),
        c("dEmi", tcDat, &TAvulsa::dEmi), c("vDAR", tcDe2, &TAvulsa::vDAR),
        c("repEmi", tcStr, &TAvulsa::repEmi), c("dPag", tcDat, &TAvulsa::dPag)}},
      {{"E"},
       dest,
       {c("xNome", tcStr, &TDest::xNome), e("indIEDest", &TDest::indIEDest, CodigoParaIndIEDest),
        c("IE", tcStr, &TDest::IE), c("ISUF", tcStr, &TDest::ISUF), c("IM", tcStr, &TDest::IM),
        c("email", tcStr, &TDest::Email)}},
      {{"E02"}, dest, {c("CNPJ", tcStr, &TDest::CNPJCPF)}},
      {{"E03"}, dest, {c("CPF", tcStr, &TDest::CNPJCPF)}},
      {{"E03A"}, dest, {c("idEstrangeiro", tcStr, &TDest::idEstrangeiro)}},
      {{"E05"}, [](TNFe& n) -> void* { return &n.Dest.EnderDest; }, camposEndereco(), nullptr, paisPadrao},
      {{"F"}, ret, camposLocal()},
      {{"F02"}, ret, {c("CNPJ", tcStr, &TLocal::CNPJCPF)}},
      {{"F02A"}, ret, {c("CPF", tcStr, &TLocal::CNPJCPF)}},
      {{"F02B"}, ret, {c("xNome", tcStr, &TLocal::xNome)}},
      {{"G"}, ent, camposLocal()},
      {{"G02"}, ent, {c("CNPJ", tcStr, &TLocal::CNPJCPF)}},
      {{"G02A"}, ent, {c("CPF", tcStr, &TLocal::CNPJCPF)}},
      {{"G02B"}, ent, {c("xNome", tcStr, &TLocal::xNome)}},
      {{"GA02"}, aut, {c("CNPJ", tcStr, &TautXMLCollectionItem::CNPJCPF)}},
      {{"GA03"}, aut, {c("CPF", tcStr, &TautXMLCollectionItem::CNPJCPF)}},
  };
}

// Builds the rules for the records of an item. Apart from H, which opens the item, they work on
// the last element of Det, so an H line has to come first and the lines up to the next H belong to
// it.
std::vector<Regra> regrasItens() {
  using P = TProd;
  // The item is looked up again for each line and not kept, so after a second H the same rule
  // fills the second item.
  auto prod = [](TNFe& n) -> void* { return &item(n).Prod; };
  // Fuel data is a single object inside the product, not a list: a second L01 line for the same
  // item writes over the first.
  auto comb = [](TNFe& n) -> void* { return &item(n).Prod.comb; };
  // Vehicle data is also a single object per item, so J and JA write to the same place.
  auto veic = [](TNFe& n) -> void* { return &item(n).Prod.veicProd; };
  using V = TveicProd;
  using C = TComb;
  // Some records nest one level deeper. I18 appends an import declaration and I25 adds an addition
  // to the last one; I50 appends an export detail and I52 fills the last one without adding. An
  // I25 or I52 line therefore needs its opening line earlier in the same item.
  return {
      {{"H"},
       [](TNFe& n) -> void* {
         auto* d = n.Det.New();
         // The number comes from the position in the list and not from the line. It is taken after
         // New, so the first item gets 1 and the third gets 3; counting before New would start at
         // 0.
         d->Prod.nItem = n.Det.Count();
         // The fields of H belong to the item itself, not to its Prod, so the item is returned.
         return d;
       },
       {c("infAdProd", tcStr, &TDetCollectionItem::infAdProd)}},
      {{"I"},
       prod,
       {c("cProd", tcStr, &P::cProd),
        c("cEAN", tcStr, &P::cEAN),
        c("xProd", tcStr, &P::xProd),
        c("NCM", tcStr, &P::NCM),
        c("CEST", tcStr, &P::CEST, desde400),
        e("indEscala", &P::indEscala, CodigoParaIndEscala, desde400),
        c("CNPJFab", tcStr, &P::CNPJFab, desde400),
        c("cBenef", tcStr, &P::cBenef, desde400),
        c("EXTIPI", tcStr, &P::EXTIPI),
        c("CFOP", tcEsp, &P::CFOP),
        c("uCom", tcStr, &P::uCom),
        c("qCom", tcDe4, &P::qCom),
        c("vUnCom", tcDe4, &P::vUnCom),
        c("vProd", tcDe2, &P::vProd),
        c("cEANTrib", tcStr, &P::cEANTrib),
        c("uTrib", tcStr, &P::uTrib),
        c("qTrib", tcDe4, &P::qTrib),
        c("vUnTrib", tcDe4, &P::vUnTrib),
        c("vFrete", tcDe2, &P::vFrete),
        c("vSeg", tcDe2, &P::vSeg),
        c("vDesc", tcDe2, &P::vDesc),
        c("vOutro", tcDe2, &P::vOutro),
        e("indTot", &P::IndTot, CodigoParaIndicadorTotal),
        c("xPed", tcStr, &P::xPed),
        c("nItemPed", tcStr, &P::nItemPed),
        c("nFCI", tcStr, &P::nFCI)}},
      {{"I05A"},
       [](TNFe& n) -> void* { return item(n).Prod.NVE.New(); },
       {c("NVE", tcStr, &TNVECollectionItem::NVE)}},
      {{"I05C"},
       prod,
       {c("CEST", tcStr, &P::CEST), e("indEscala", &P::indEscala, CodigoParaIndEscala, desde400),
        c("CNPJFab", tcStr, &P::CNPJFab, desde400)}},
      {{"I18"},
       [](TNFe& n) -> void* { return item(n).Prod.DI.New(); },
       {c("nDI", tcStr, &TDICollectionItem::nDi), c("dDI", tcDat, &TDICollectionItem::dDi),
        c("xLocDesemb", tcStr, &TDICollectionItem::xLocDesemb),
        c("UFDesemb", tcStr, &TDICollectionItem::UFDesemb), c("dDesemb", tcDat, &TDICollectionItem::dDesemb),
        e("tpViaTransp", &TDICollectionItem::tpViaTransp, CodigoParaTipoViaTransp),
        c("vAFRMM", tcDe2, &TDICollectionItem::vAFRMM, desde310),
        e("tpIntermedio", &TDICollectionItem::tpIntermedio, CodigoParaTipoIntermedio, desde310),
        c("CNPJ", tcStr, &TDICollectionItem::CNPJ, desde310),
        c("UFTerceiro", tcStr, &TDICollectionItem::UFTerceiro, desde310),
        c("cExportador", tcStr, &TDICollectionItem::cExportador)}},
      {{"I25"},
       [](TNFe& n) -> void* { return ultimo(item(n).Prod.DI)->adi.New(); },
       {n("nAdicao", &TAdiCollectionItem::nAdicao), n("nSeqAdic", &TAdiCollectionItem::nSeqAdi),
        c("cFabricante", tcStr, &TAdiCollectionItem::cFabricante),
        c("vDescDI", tcDe2, &TAdiCollectionItem::vDescDI), c("nDraw", tcStr, &TAdiCollectionItem::nDraw)}},
      {{"I50"},
       [](TNFe& n) -> void* { return item(n).Prod.detExport.New(); },
       {c("nDraw", tcStr, &TdetExportCollectionItem::nDraw)}},
      {{"I52"},
       [](TNFe& n) -> void* { return ultimo(item(n).Prod.detExport); },
       {c("nRE", tcStr, &TdetExportCollectionItem::nRE), c("chNFe", tcStr, &TdetExportCollectionItem::chNFe),
        c("qExport", tcDe4, &TdetExportCollectionItem::qExport)}},
      {{"I80"},
       [](TNFe& n) -> void* { return item(n).Prod.rastro.New(); },
       {c("nLote", tcStr, &TRastroCollectionItem::nLote), c("qLote", tcDe3, &TRastroCollectionItem::qLote),
        c("dFab", tcDat, &TRastroCollectionItem::dFab), c("dVal", tcDat, &TRastroCollectionItem::dVal),
        c("cAgreg", tcStr, &TRastroCollectionItem::cAgreg)}},
      {{"J", "JA"},
       veic,
       {e("tpOp", &V::tpOP, CodigoParaTipoOperacao),
        c("chassi", tcStr, &V::chassi),
        c("cCor", tcStr, &V::cCor),
        c("xCor", tcStr, &V::xCor),
        c("pot", tcStr, &V::pot),
        c("Cilin", tcStr, &V::Cilin),
        c("pesoL", tcStr, &V::pesoL),
        c("pesoB", tcStr, &V::pesoB),
        c("nSerie", tcStr, &V::nSerie),
        c("tpComb", tcStr, &V::tpComb),
        c("nMotor", tcStr, &V::nMotor),
        c("CMT", tcStr, &V::CMT),
        c("dist", tcStr, &V::dist),
        n("anoMod", &V::anoMod),
        n("anoFab", &V::anoFab),
        c("tpPint", tcStr, &V::tpPint),
        n("tpVeic", &V::tpVeic),
        n("espVeic", &V::espVeic),
        c("VIN", tcStr, &V::VIN),
        e("condVeic", &V::condVeic, CodigoParaCondicaoVeiculo),
        c("cMod", tcStr, &V::cMod),
        c("cCorDenatran", tcStr, &V::cCorDENATRAN),
        n("lota", &V::lota),
        n("tpRest", &V::tpRest)}},
      {{"K"},
       [](TNFe& n) -> void* { return item(n).Prod.med.New(); },
       {c("nLote", tcStr, &TmedCollectionItem::nLote, antes400),
        c("qLote", tcDe3, &TmedCollectionItem::qLote, antes400),
        c("dFab", tcDat, &TmedCollectionItem::dFab, antes400),
        c("dVal", tcDat, &TmedCollectionItem::dVal, antes400),
        c("cProdANVISA", tcStr, &TmedCollectionItem::cProdANVISA, desde400),
        c("xMotivoIsencao", tcStr, &TmedCollectionItem::xMotivoIsencao, desde400),
        c("vPMC", tcDe2, &TmedCollectionItem::vPMC)}},
      // Weapon serial numbers are identifiers and keep their letters.
      {{"L"},
       [](TNFe& n) -> void* { return item(n).Prod.arma.New(); },
       {e("tpArma", &TarmaCollectionItem::tpArma, CodigoParaTipoArma),
        c("nSerie", tcStr, &TarmaCollectionItem::nSerie), c("nCano", tcStr, &TarmaCollectionItem::nCano),
        c("descr", tcStr, &TarmaCollectionItem::descr)}},
      {{"L01", "LA"},
       comb,
       {c("cProdANP", tcInt, &C::cProdANP), c("pMixGN", tcDe4, &C::pMixGN, antes400),
        c("descANP", tcStr, &C::descANP, desde400), c("pGLP", tcDe4, &C::pGLP, desde400),
        c("pGNn", tcDe4, &C::pGNn, desde400), c("pGNi", tcDe4, &C::pGNi, desde400),
        c("vPart", tcDe2, &C::vPart, desde400), c("CODIF", tcEsp, &C::CODIF), c("qTemp", tcDe4, &C::qTemp),
        c("UFCons", tcStr, &C::UFcons)}},
      {{"L105", "LA07"},
       [](TNFe& n) -> void* { return &item(n).Prod.comb.CIDE; },
       {c("qBCprod", tcDe4, &TCIDE::qBCProd), c("vAliqProd", tcDe4, &TCIDE::vAliqProd),
        c("vCIDE", tcDe2, &TCIDE::vCIDE)}},
      {{"LA11"},
       [](TNFe& n) -> void* { return &item(n).Prod.comb.encerrante; },
       {n("nBico", &Tencerrante::nBico), n("nBomba", &Tencerrante::nBomba),
        n("nTanque", &Tencerrante::nTanque), c("vEncIni", tcDe3, &Tencerrante::vEncIni),
        c("vEncFin", tcDe3, &Tencerrante::vEncFin)}},
      {{"LB"}, prod, {c("nRECOPI", tcStr, &P::nRECOPI)}},
      {{"L109"},
       [](TNFe& n) -> void* { return &item(n).Prod.comb.ICMS; },
       {c("vBCICMS", tcDe2, &TICMSComb::vBCICMS), c("vICMS", tcDe2, &TICMSComb::vICMS),
        c("vBCICMSST", tcDe2, &TICMSComb::vBCICMSST), c("vICMSST", tcDe2, &TICMSComb::vICMSST)}},
      {{"L114"},
       [](TNFe& n) -> void* { return &item(n).Prod.comb.ICMSInter; },
       {c("vBCICMSSTDest", tcDe2, &TICMSInter::vBCICMSSTDest),
        c("vICMSSTDest", tcDe2, &TICMSInter::vICMSSTDest)}},
      {{"L117"},
       [](TNFe& n) -> void* { return &item(n).Prod.comb.ICMSCons; },
       {c("vBCICMSSTCons", tcDe2, &TICMSCons::vBCICMSSTCons),
        c("vICMSSTCons", tcDe2, &TICMSCons::vICMSSTCons), c("UFcons", tcStr, &TICMSCons::UFcons)}},
  };
}

namespace {
// Joins the four tables into one list, built on the first call and shared by all later ones. It is
// const, so a rule must keep no state of its own between lines.
const std::vector<Regra>& todasRegras() {
  static const std::vector<Regra> regras = [] {
    std::vector<Regra> r;
    // The order here is the order in which LerRegistro tries the rules, which matters when two
    // rules share an id. A new table must have the same signature to join this list.
    for (auto* f : {&regrasIdentificacao, &regrasItens, &regrasImpostos, &regrasFechamento}) {
      auto parte = f();
      // Moves the rules, with their strings, field lists and functions, instead of copying them;
      // parte is left hollow and dropped at the end of the pass.
      r.insert(r.end(), std::make_move_iterator(parte.begin()), std::make_move_iterator(parte.end()));
    }
    return r;
  }();
  return regras;
}
}  // namespace
}  // namespace nfetxt

// Reads one data line into NFe. A line whose id has no rule changes nothing in the note and raises
// no error here.
void TNFeRTXT::LerRegistro(const QString& linha) {
  using namespace nfetxt;
  // Stored before any field is read, because LerCampo is given a type and a tag but not the line.
  Registro = linha;
  const int p = linha.indexOf(QLatin1Char('|'));
  // Skips the first character and takes what stands before the first bar. With the bar at position
  // 4, mid(1, 3) returns characters 1 to 3, such as B13. With no bar the length is -1, which takes
  // the rest of the line. The upper case lets b20a find B20A, so ids in the tables must be written
  // in capitals.
  ID = linha.mid(1, p < 0 ? -1 : p - 1).toUpper();
  // Trimming serves this test alone. An id with a stray space keeps it and then matches no rule.
  if (ID.trimmed().isEmpty()) return;
  // In hundredths, so 3.10 is 310 and can be compared with the ranges as an integer.
  const int versao = VersaoCentesimos();
  for (const Regra& regra : todasRegras()) {
    // There is no break after a match: if several rules list the id, they all run, in table order.
    if (!regra.ids.contains(ID)) continue;
    void* alvo = nullptr;
    // Must be tested before the target is fetched, since fetching may append an entry or ask for
    // the last of an empty list. The condition gets a null target for that reason and may look
    // only at the note.
    if (regra.condicao && !regra.condicao(NFe, nullptr)) continue;
    alvo = regra.alvo(NFe);
    for (const Campo& campo : regra.campos) {
      // Both limits are inclusive. At version 310 a field marked antes310, which ends at 309, is
      // skipped, and one marked desde310 is read. The target already exists by now, so skipping
      // fields does not undo an appended entry.
      if (versao < campo.vMin || versao > campo.vMax) continue;
      // Fields made with n() are read strictly as integers, the others by their type. Both arrive
      // as a QVariant, which atribuir converts to the type of the property.
      campo.grava(alvo,
                  campo.estrito ? QVariant(LerInteiroEstrito(campo.tag)) : LerCampo(campo.tipo, campo.tag));
    }
    // Runs after all fields, because paisPadrao has to see whether the line gave a country: cPais
    // 0 becomes 1058, while another code is kept.
    if (regra.depois) regra.depois(NFe, alvo, ID);
  }
}
