// Rules of the item tax records and of the totals, transport, billing, payment and
// additional-information records.
#include "fiscal/nfe/nfertxt_regras.h"

namespace nfetxt {
namespace {
// A value stored only when the field is not zero, so that an earlier record's value stays.
template <class S>
Campo seNaoZero(const char* tag, Currency S::*m) {
  // The target arrives as an untyped pointer, so the cast is right only when the target lambda of
  // the rule returns the address of an S; the compiler cannot catch a mismatch. In O10 and O11 the
  // member belongs to TIPI and the ipi lambda returns a TIPI, so the two agree. The type tcDe2
  // makes LerCampo hand over a double, which is what the setter expects in the QVariant.
  return {QString::fromLatin1(tag), tcDe2, kSempre0, kSempre1, false, [m](void* a, const QVariant& v) {
            // If O07 brought vIPI 12.50 and the O10 after it leaves vIPI blank, LerCampo returns
            // 0.0 for the blank, the test fails and 12.50 stays. A written 0.00 is treated like a
            // blank, so O10 and O11 can replace the amount but cannot set it back to zero.
            if (v.toDouble() != 0) static_cast<S*>(a)->*m = Currency::fromDouble(v.toDouble());
          }};
}

// Final step of the ICMS rule, which corrects the CST by record id. It depends on the CST field of
// the same record being stored already; run earlier, it would judge the value left by a previous
// record. It is attached to all seventeen N ids but changes something only for N10A and N10B, and
// there only for the listed values; any other CST passes through as read.
void cstDoGrupo(TNFe&, void* a, const QString& id) {
  // Valid because the one rule that uses this function has the icms lambda as its target.
  // Attaching it to a rule with another target would make the cast wrong without a compile error.
  auto* icms = static_cast<TICMS*>(a);
  if (id == QLatin1String("N10A")) {
    // The code text alone cannot tell the two uses apart: CST 10 in N10A and CST 10 in another N
    // record convert through the same table. The record id decides, so in N10A cst10 becomes
    // cstPart10 and cst90 becomes cstPart90.
    if (icms->CST == cst10)
      icms->CST = cstPart10;
    else if (icms->CST == cst90)
      icms->CST = cstPart90;
  } else if (id == QLatin1String("N10B")) {
    // Same idea for N10B, with its own pair: cst41 becomes cstRep41 and cst60 becomes cstRep60. A
    // cst10 in this record stays cst10, since the N10A pairs are not tried here.
    if (icms->CST == cst41)
      icms->CST = cstRep41;
    else if (icms->CST == cst60)
      icms->CST = cstRep60;
  }
}
}  // namespace

// Builds the rule table for the tax records of an item. A row holds the record ids it serves, a
// lambda that finds the structure to fill, and the fields with their tags and members. The lambdas
// take the note as an argument, so the address is looked up when a record is mapped and not when
// the table is built, at which time there may be no item yet. These records therefore need their
// item H ahead of them in the file.
std::vector<Regra> regrasImpostos() {
  // Used by M alone, whose vTotTrib is a member of TImposto itself and not of one of the tax
  // structures inside it.
  auto imp = [](TNFe& n) -> void* { return &item(n).Imposto; };
  // Every N record of an item lands in this one TICMS. Nothing in the row creates or clears an
  // entry, so a second N record for the same item writes over the first.
  auto icms = [](TNFe& n) -> void* { return &item(n).Imposto.ICMS; };
  // The IPI of an item is put together from several records that share this structure: O brings
  // the general data, O07 the CST and the amount, O08 a CST alone, and O10 or O11 the base and
  // rate or the quantity and unit value. This sharing is why vIPI in O10 and O11 goes through
  // seNaoZero.
  auto ipi = [](TNFe& n) -> void* { return &item(n).Imposto.IPI; };
  // Q02, Q03 and Q04 each carry their CST and are complete in themselves. Q05 brings only the CST
  // and the amount, and Q07 or Q10 adds the percentage or quantity basis to the same TPIS. vPIS is
  // listed in Q07 as well, but limited by antes310, because Q05 also supplies it.
  auto pis = [](TNFe& n) -> void* { return &item(n).Imposto.PIS; };
  // R gives the amount, R02 the base and percentage, R04 the quantity and value per unit. The
  // member spelling differs from the tags here: vBC goes to vBc and pPIS to pPis.
  auto pisst = [](TNFe& n) -> void* { return &item(n).Imposto.PISST; };
  // Built like the PIS group: S05 gives the CST and the amount, then S07 or S09 the basis. Neither
  // of those two lists vCOFINS, so the amount from S05 is not touched by them.
  auto cof = [](TNFe& n) -> void* { return &item(n).Imposto.COFINS; };
  // T brings the amount and T02 or T04 the basis, all into one TCOFINSST, so these records
  // complete each other.
  auto cofst = [](TNFe& n) -> void* { return &item(n).Imposto.COFINSST; };
  using N = TICMS;
  using U = TICMSUFDest;
  using O = TIPI;
  using Q = TPIS;
  using S = TCOFINS;
  using T = TCOFINSST;
  using X = TISSQN;
  // The order of the fields inside a row need not follow the file, since LerCampo finds a value by
  // looking its tag up in the layout line of the record. For a tag that line lacks, it yields zero
  // or empty text, which lets one field list serve all the N ids. The N row is the only one with a
  // fourth and fifth member; the nullptr holds the fourth place so that cstDoGrupo lands in the
  // fifth. UA writes to the item itself, not to its Imposto.
  return {
      {{"M"}, imp, {c("vTotTrib", tcDe2, &TImposto::vTotTrib)}},
      {{"N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N10A", "N10B", "N10C", "N10D", "N10E",
        "N10F", "N10G", "N10H"},
       icms,
       {e("orig", &N::orig, CodigoParaOrigemMercadoria),
        e("CST", &N::CST, CodigoParaCSTIcms),
        e("CSOSN", &N::CSOSN, CodigoParaCSOSNIcms),
        e("modBC", &N::modBC, CodigoParaDeterminacaoBaseIcms),
        c("pRedBC", tcDe2, &N::pRedBC),
        c("vBC", tcDe2, &N::vBC),
        c("pICMS", tcDe2, &N::pICMS),
        c("vICMS", tcDe2, &N::vICMS),
        e("modBCST", &N::modBCST, CodigoParaDeterminacaoBaseIcmsST),
        c("pMVAST", tcDe2, &N::pMVAST),
        c("pRedBCST", tcDe2, &N::pRedBCST),
        c("vBCST", tcDe2, &N::vBCST),
        c("pICMSST", tcDe2, &N::pICMSST),
        c("vICMSST", tcDe2, &N::vICMSST),
        c("UFST", tcStr, &N::UFST),
        c("pBCOp", tcDe2, &N::pBCOp),
        c("vBCSTRet", tcDe2, &N::vBCSTRet),
        c("vICMSSTRet", tcDe2, &N::vICMSSTRet),
        e("motDesICMS", &N::motDesICMS, CodigoParaMotivoDesoneracaoICMS),
        c("pCredSN", tcDe2, &N::pCredSN),
        c("vCredICMSSN", tcDe2, &N::vCredICMSSN),
        c("vBCSTDest", tcDe2, &N::vBCSTDest),
        c("vICMSDeson", tcDe2, &N::vICMSDeson),
        c("pFCP", tcDe2, &N::pFCP, desde400),
        c("vFCP", tcDe2, &N::vFCP, desde400),
        c("vBCFCP", tcDe2, &N::vBCFCP, desde400),
        c("vBCFCPST", tcDe2, &N::vBCFCPST, desde400),
        c("pFCPST", tcDe2, &N::pFCPST, desde400),
        c("vFCPST", tcDe2, &N::vFCPST, desde400),
        c("pST", tcDe2, &N::pST, desde400),
        c("vICMSSubstituto", tcDe2, &N::vICMSSubstituto, desde400),
        c("vBCFCPSTRet", tcDe2, &N::vBCFCPSTRet, desde400),
        c("pFCPSTRet", tcDe2, &N::pFCPSTRet, desde400),
        c("vFCPSTRet", tcDe2, &N::vFCPSTRet, desde400),
        c("pRedBCEfet", tcDe2, &N::pRedBCEfet, desde400),
        c("vBCEfet", tcDe2, &N::vBCEfet, desde400),
        c("pICMSEfet", tcDe2, &N::pICMSEfet, desde400),
        c("vICMSEfet", tcDe2, &N::vICMSEfet, desde400)},
       nullptr,
       cstDoGrupo},
      {{"NA"},
       [](TNFe& n) -> void* { return &item(n).Imposto.ICMSUFDest; },
       {c("vBCUFDest", tcDe2, &U::vBCUFDest), c("vBCFCPUFDest", tcDe2, &U::vBCFCPUFDest, desde400),
        c("pFCPUFDest", tcDe2, &U::pFCPUFDest), c("vFCPUFDest", tcDe2, &U::vFCPUFDest),
        c("pICMSUFDest", tcDe2, &U::pICMSUFDest), c("pICMSInter", tcDe2, &U::pICMSInter),
        c("pICMSInterPart", tcDe2, &U::pICMSInterPart), c("vICMSUFDest", tcDe2, &U::vICMSUFDest),
        c("vICMSUFRemet", tcDe2, &U::vICMSUFRemet)}},
      {{"O"},
       ipi,
       {c("clEnq", tcStr, &O::clEnq, ate310), c("CNPJProd", tcStr, &O::CNPJProd),
        c("cSelo", tcStr, &O::cSelo), n("qSelo", &O::qSelo), c("cEnq", tcStr, &O::cEnq)}},
      {{"O07"}, ipi, {e("CST", &O::CST, CodigoParaCstIpi), c("vIPI", tcDe2, &O::vIPI)}},
      {{"O08"}, ipi, {e("CST", &O::CST, CodigoParaCstIpi)}},
      {{"O10"}, ipi, {c("vBC", tcDe2, &O::vBC), c("pIPI", tcDe2, &O::pIPI), seNaoZero("vIPI", &O::vIPI)}},
      {{"O11"},
       ipi,
       {c("qUnid", tcDe4, &O::qUnid), c("vUnid", tcDe4, &O::vUnid), seNaoZero("vIPI", &O::vIPI)}},
      {{"P"},
       [](TNFe& n) -> void* { return &item(n).Imposto.II; },
       {c("vBC", tcDe2, &TII::vBc), c("vDespAdu", tcDe2, &TII::vDespAdu), c("vII", tcDe2, &TII::vII),
        c("vIOF", tcDe2, &TII::vIOF)}},
      {{"Q02"},
       pis,
       {e("CST", &Q::CST, CodigoParaCstPis), c("vBC", tcDe2, &Q::vBC), c("pPIS", tcDe2, &Q::pPIS),
        c("vPIS", tcDe2, &Q::vPIS)}},
      {{"Q03"},
       pis,
       {e("CST", &Q::CST, CodigoParaCstPis), c("qBCProd", tcDe4, &Q::qBCProd),
        c("vAliqProd", tcDe4, &Q::vAliqProd), c("vPIS", tcDe2, &Q::vPIS)}},
      {{"Q04"}, pis, {e("CST", &Q::CST, CodigoParaCstPis)}},
      {{"Q05"}, pis, {e("CST", &Q::CST, CodigoParaCstPis), c("vPIS", tcDe2, &Q::vPIS)}},
      {{"Q07"},
       pis,
       {c("vBC", tcDe2, &Q::vBC), c("pPIS", tcDe2, &Q::pPIS), c("vPIS", tcDe2, &Q::vPIS, antes310)}},
      {{"Q10"}, pis, {c("qBCProd", tcDe4, &Q::qBCProd), c("vAliqProd", tcDe4, &Q::vAliqProd)}},
      {{"R"}, pisst, {c("vPIS", tcDe2, &TPISST::vPIS)}},
      {{"R02"}, pisst, {c("vBC", tcDe2, &TPISST::vBc), c("pPIS", tcDe2, &TPISST::pPis)}},
      {{"R04"}, pisst, {c("qBCProd", tcDe4, &TPISST::qBCProd), c("vAliqProd", tcDe4, &TPISST::vAliqProd)}},
      {{"S02"},
       cof,
       {e("CST", &S::CST, CodigoParaCstCofins), c("vBC", tcDe2, &S::vBC), c("pCOFINS", tcDe2, &S::pCOFINS),
        c("vCOFINS", tcDe2, &S::vCOFINS)}},
      {{"S03"},
       cof,
       {e("CST", &S::CST, CodigoParaCstCofins), c("vBC", tcDe2, &S::vBC), c("qBCProd", tcDe4, &S::qBCProd),
        c("vAliqProd", tcDe4, &S::vAliqProd), c("vCOFINS", tcDe2, &S::vCOFINS)}},
      {{"S04"}, cof, {e("CST", &S::CST, CodigoParaCstCofins)}},
      {{"S05"}, cof, {e("CST", &S::CST, CodigoParaCstCofins), c("vCOFINS", tcDe2, &S::vCOFINS)}},
      {{"S07"}, cof, {c("vBC", tcDe2, &S::vBC), c("pCOFINS", tcDe2, &S::pCOFINS)}},
      {{"S09"}, cof, {c("qBCProd", tcDe4, &S::qBCProd), c("vAliqProd", tcDe4, &S::vAliqProd)}},
      {{"T"}, cofst, {c("vCOFINS", tcDe2, &T::vCOFINS)}},
      {{"T02"}, cofst, {c("vBC", tcDe2, &T::vBC), c("pCOFINS", tcDe2, &T::pCOFINS)}},
      {{"T04"}, cofst, {c("qBCProd", tcDe4, &T::qBCProd), c("vAliqProd", tcDe4, &T::vAliqProd)}},
      {{"U"},
       [](TNFe& n) -> void* { return &item(n).Imposto.ISSQN; },
       {c("vBC", tcDe2, &X::vBC), c("vAliq", tcDe2, &X::vAliq), c("vISSQN", tcDe2, &X::vISSQN),
        c("cMunFG", tcInt, &X::cMunFG), c("cListServ", tcStr, &X::cListServ),
        c("vDeducao", tcDe2, &X::vDeducao), c("vOutro", tcDe2, &X::vOutro),
        c("vDescIncond", tcDe2, &X::vDescIncond), c("vDescCond", tcDe2, &X::vDescCond),
        c("vISSRet", tcDe2, &X::vISSRet), e("indISS", &X::indISS, CodigoParaIndISS),
        c("cServico", tcStr, &X::cServico), c("cMun", tcInt, &X::cMun), c("cPais", tcInt, &X::cPais),
        c("nProcesso", tcStr, &X::nProcesso), e("indIncentivo", &X::indIncentivo, CodigoParaIndIncentivo),
        e("cSitTrib", &X::cSitTrib, CodigoParaISSQNcSitTrib)}},
      {{"UA"},
       [](TNFe& n) -> void* { return &item(n); },
       {c("pDevol", tcDe2, &TDetCollectionItem::pDevol),
        c("vIPIDevol", tcDe2, &TDetCollectionItem::vIPIDevol)}},
  };
}

// Rules for the records that belong to the whole note. The target lambda decides what a repeated
// record does. One that returns the address of a fixed part, such as Cobr.Fat for Y02, makes a
// second record write over the first; one that calls New, as for Y07, adds an entry each time, so
// three Y07 lines give three instalments. Such a lambda must run just once per record, or empty
// entries would appear.
std::vector<Regra> regrasFechamento() {
  using W = TICMSTot;
  // W02 lists the full set of totals, and W04C, W04E and W04G each write one of the same members
  // again. Those three do not use seNaoZero, so file order matters: a vFCPUFDest from W04C coming
  // after W02 is the one that remains.
  auto tot = [](TNFe& n) -> void* { return &n.Total.ICMSTot; };
  using Z = TISSQNtot;
  using R = TretTrib;
  // Serves X and the second of the two X22 rows. A row has a single target, so X22 needs both: the
  // first adds a Reboque entry for the plate, the second puts vagao and balsa on the transport
  // itself. With two X22 lines the note gets two trailers but still one vagao and one balsa.
  auto transp = [](TNFe& n) -> void* { return &n.Transp; };
  // X03, X04 and X05 fill the same carrier. X04 reads the tag CNPJ and X05 the tag CPF, yet both
  // store into CNPJCPF, so if a file had both, the later record would win.
  auto transporta = [](TNFe& n) -> void* { return &n.Transp.Transporta; };
  using K = TCana;
  // X33 adds its seal to the last volume, so it has to follow the X26 that created that volume. YA
  // adds one payment per record, while the vTroco of YA09 is a member of the payment collection
  // and exists once per note. In YA the tag card feeds tpIntegra. A blank date, such as dVenc in
  // Y07, is read by LerCampo as 0.0 and raises no error. ZD01 and ZD07 fill different members of
  // one infRespTec.
  return {
      {{"W02"},
       tot,
       {c("vBC", tcDe2, &W::vBC),
        c("vICMS", tcDe2, &W::vICMS),
        c("vICMSDeson", tcDe2, &W::vICMSDeson),
        c("vFCP", tcDe2, &W::vFCP),
        c("vFCPUFDest", tcDe2, &W::vFCPUFDest),
        c("vICMSUFDest", tcDe2, &W::vICMSUFDest),
        c("vICMSUFRemet", tcDe2, &W::vICMSUFRemet),
        c("vBCST", tcDe2, &W::vBCST),
        c("vST", tcDe2, &W::vST),
        c("vFCPST", tcDe2, &W::vFCPST),
        c("vFCPSTRet", tcDe2, &W::vFCPSTRet),
        c("vProd", tcDe2, &W::vProd),
        c("vFrete", tcDe2, &W::vFrete),
        c("vSeg", tcDe2, &W::vSeg),
        c("vDesc", tcDe2, &W::vDesc),
        c("vII", tcDe2, &W::vII),
        c("vIPI", tcDe2, &W::vIPI),
        c("vIPIDevol", tcDe2, &W::vIPIDevol),
        c("vPIS", tcDe2, &W::vPIS),
        c("vCOFINS", tcDe2, &W::vCOFINS),
        c("vOutro", tcDe2, &W::vOutro),
        c("vNF", tcDe2, &W::vNF),
        c("vTotTrib", tcDe2, &W::vTotTrib)}},
      {{"W04C"}, tot, {c("vFCPUFDest", tcDe2, &W::vFCPUFDest)}},
      {{"W04E"}, tot, {c("vICMSUFDest", tcDe2, &W::vICMSUFDest)}},
      {{"W04G"}, tot, {c("vICMSUFRemet", tcDe2, &W::vICMSUFRemet)}},
      {{"W17"},
       [](TNFe& n) -> void* { return &n.Total.ISSQNtot; },
       {c("vServ", tcDe2, &Z::vServ), c("vBC", tcDe2, &Z::vBC), c("vISS", tcDe2, &Z::vISS),
        c("vPIS", tcDe2, &Z::vPIS), c("vCOFINS", tcDe2, &Z::vCOFINS), c("dCompet", tcDat, &Z::dCompet),
        c("vDeducao", tcDe2, &Z::vDeducao), c("vOutro", tcDe2, &Z::vOutro),
        c("vDescIncond", tcDe2, &Z::vDescIncond), c("vDescCond", tcDe2, &Z::vDescCond),
        c("vISSRet", tcDe2, &Z::vISSRet), e("cRegTrib", &Z::cRegTrib, CodigoParaRegTribISSQN)}},
      {{"W23"},
       [](TNFe& n) -> void* { return &n.Total.retTrib; },
       {c("vRetPIS", tcDe2, &R::vRetPIS), c("vRetCOFINS", tcDe2, &R::vRetCOFINS),
        c("vRetCSLL", tcDe2, &R::vRetCSLL), c("vBCIRRF", tcDe2, &R::vBCIRRF), c("vIRRF", tcDe2, &R::vIRRF),
        c("vBCRetPrev", tcDe2, &R::vBCRetPrev), c("vRetPrev", tcDe2, &R::vRetPrev)}},
      {{"X"}, transp, {e("modFrete", &TTransp::modFrete, CodigoParaModalidadeFrete)}},
      {{"X03"},
       transporta,
       {c("xNome", tcStr, &TTransporta::xNome), c("IE", tcStr, &TTransporta::IE),
        c("xEnder", tcStr, &TTransporta::xEnder), c("xMun", tcStr, &TTransporta::xMun),
        c("UF", tcStr, &TTransporta::UF)}},
      {{"X04"}, transporta, {c("CNPJ", tcStr, &TTransporta::CNPJCPF)}},
      {{"X05"}, transporta, {c("CPF", tcStr, &TTransporta::CNPJCPF)}},
      {{"X11"},
       [](TNFe& n) -> void* { return &n.Transp.retTransp; },
       {c("vServ", tcDe2, &TretTransp::vServ), c("vBCRet", tcDe2, &TretTransp::vBCRet),
        c("pICMSRet", tcDe2, &TretTransp::pICMSRet), c("vICMSRet", tcDe2, &TretTransp::vICMSRet),
        c("CFOP", tcEsp, &TretTransp::CFOP), c("cMunFG", tcInt, &TretTransp::cMunFG)}},
      {{"X18"},
       [](TNFe& n) -> void* { return &n.Transp.veicTransp; },
       {c("placa", tcStr, &TveicTransp::placa), c("UF", tcStr, &TveicTransp::UF),
        c("RNTC", tcStr, &TveicTransp::RNTC)}},
      {{"X22"},
       [](TNFe& n) -> void* { return n.Transp.Reboque.New(); },
       {c("placa", tcStr, &TveicTransp::placa), c("UF", tcStr, &TveicTransp::UF),
        c("RNTC", tcStr, &TveicTransp::RNTC)}},
      {{"X22"}, transp, {c("vagao", tcStr, &TTransp::vagao), c("balsa", tcStr, &TTransp::balsa)}},
      {{"X26"},
       [](TNFe& n) -> void* { return n.Transp.Vol.New(); },
       {n("qVol", &TVolCollectionItem::qVol), c("esp", tcStr, &TVolCollectionItem::esp),
        c("marca", tcStr, &TVolCollectionItem::marca), c("nVol", tcStr, &TVolCollectionItem::nVol),
        c("pesoL", tcDe3, &TVolCollectionItem::pesoL), c("pesoB", tcDe3, &TVolCollectionItem::pesoB)}},
      {{"X33"},
       [](TNFe& n) -> void* { return ultimo(n.Transp.Vol)->Lacres.New(); },
       {c("nLacre", tcStr, &TLacresCollectionItem::nLacre)}},
      {{"Y02"},
       [](TNFe& n) -> void* { return &n.Cobr.Fat; },
       {c("nFat", tcStr, &TFat::nFat), c("vOrig", tcDe2, &TFat::vOrig), c("vDesc", tcDe2, &TFat::vDesc),
        c("vLiq", tcDe2, &TFat::vLiq)}},
      {{"Y07"},
       [](TNFe& n) -> void* { return n.Cobr.Dup.New(); },
       {c("nDup", tcStr, &TDupCollectionItem::nDup), c("dVenc", tcDat, &TDupCollectionItem::dVenc),
        c("vDup", tcDe2, &TDupCollectionItem::vDup)}},
      {{"YA"},
       [](TNFe& n) -> void* { return n.pag.New(); },
       {e("indPag", &TpagCollectionItem::indPag, CodigoParaIndicadorPagamento, desde400),
        e("tPag", &TpagCollectionItem::tPag, CodigoParaFormaPagamento),
        c("vPag", tcDe2, &TpagCollectionItem::vPag),
        e("card", &TpagCollectionItem::tpIntegra, CodigoParaTipoIntegracao),
        c("CNPJ", tcStr, &TpagCollectionItem::CNPJ),
        e("tBand", &TpagCollectionItem::tBand, CodigoParaBandeiraCartao),
        c("cAut", tcStr, &TpagCollectionItem::cAut)}},
      {{"YA09"}, [](TNFe& n) -> void* { return &n.pag; }, {c("vTroco", tcDe2, &TpagCollection::vTroco)}},
      {{"Z"},
       [](TNFe& n) -> void* { return &n.InfAdic; },
       {c("infAdFisco", tcStr, &TInfAdic::infAdFisco), c("infCpl", tcStr, &TInfAdic::infCpl)}},
      {{"Z04"},
       [](TNFe& n) -> void* { return n.InfAdic.obsCont.New(); },
       {c("xCampo", tcStr, &TobsCollectionItem::xCampo), c("xTexto", tcStr, &TobsCollectionItem::xTexto)}},
      {{"Z07"},
       [](TNFe& n) -> void* { return n.InfAdic.obsFisco.New(); },
       {c("xCampo", tcStr, &TobsCollectionItem::xCampo), c("xTexto", tcStr, &TobsCollectionItem::xTexto)}},
      {{"Z10"},
       [](TNFe& n) -> void* { return n.InfAdic.procRef.New(); },
       {c("nProc", tcStr, &TprocRefCollectionItem::nProc),
        e("indProc", &TprocRefCollectionItem::indProc, CodigoParaIndicadorProcesso)}},
      {{"ZA"},
       [](TNFe& n) -> void* { return &n.exporta; },
       {c("UFembarq", tcStr, &TExporta::UFembarq), c("xLocEmbarq", tcStr, &TExporta::xLocEmbarq),
        c("UFSaidaPais", tcStr, &TExporta::UFSaidaPais), c("xLocExporta", tcStr, &TExporta::xLocExporta),
        c("xLocDespacho", tcStr, &TExporta::xLocDespacho)}},
      {{"ZB"},
       [](TNFe& n) -> void* { return &n.compra; },
       {c("xNEmp", tcStr, &TCompra::xNEmp), c("xPed", tcStr, &TCompra::xPed),
        c("xCont", tcStr, &TCompra::xCont)}},
      {{"ZC"},
       [](TNFe& n) -> void* { return &n.cana; },
       {c("safra", tcStr, &K::safra), c("ref", tcStr, &K::ref), c("qTotMes", tcDe2, &K::qTotMes),
        c("qTotAnt", tcDe2, &K::qTotAnt), c("qTotGer", tcDe2, &K::qTotGer), c("vFor", tcDe2, &K::vFor),
        c("vTotDed", tcDe2, &K::vTotDed), c("vLiqFor", tcDe2, &K::vLiqFor)}},
      {{"ZC04"},
       [](TNFe& n) -> void* { return n.cana.fordia.New(); },
       {n("dia", &TForDiaCollectionItem::dia), c("qtde", tcDe10, &TForDiaCollectionItem::qtde)}},
      {{"ZC10"},
       [](TNFe& n) -> void* { return n.cana.deduc.New(); },
       {c("xDed", tcStr, &TDeducCollectionItem::xDed), c("vDed", tcDe2, &TDeducCollectionItem::vDed)}},
      {{"ZD01"},
       [](TNFe& n) -> void* { return &n.infRespTec; },
       {c("CNPJ", tcStr, &TinfRespTec::CNPJ), c("xContato", tcStr, &TinfRespTec::xContato),
        c("email", tcStr, &TinfRespTec::email), c("fone", tcStr, &TinfRespTec::fone)}},
      {{"ZD07"},
       [](TNFe& n) -> void* { return &n.infRespTec; },
       {n("idCSRT", &TinfRespTec::idCSRT), c("hashCSRT", tcStr, &TinfRespTec::hashCSRT)}},
  };
}
}  // namespace nfetxt
