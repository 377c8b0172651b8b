// Fills of the items and of the tax totals.
#include <QHash>
#include <cmath>

#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/danfe/ovnfefr_dados_interno.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovnumeros.h"

using namespace ovdanfe_interno;

namespace {

// The item columns repeat their values (the zeros of the taxes an item has not, above all): each
// value is formatted once per load.
class Agrupados {
 public:
  // Goes through the double overload, so an equal amount coming from a Currency or a double field
  // shares one cached text.
  QString operator()(Currency v) { return (*this)(v.toDouble()); }
  QString operator()(double v) {
    // NaN is not equal even to itself: as a key it would never be found again, and each NaN would
    // add one more entry.
    if (std::isnan(v)) return ValorComMascaraBR(v, kMascaraAgrupada);
    auto it = feitos_.constFind(v);
    // The text is returned by value, so a later insertion that rehashes the table does not affect
    // texts already handed out.
    if (it == feitos_.cend()) it = feitos_.insert(v, ValorComMascaraBR(v, kMascaraAgrupada));
    return *it;
  }

 private:
  // Keyed by the number alone, which is enough because the mask is the same for all entries. The
  // object is local to one load, so the cache goes away with it.
  QHash<double, QString> feitos_;
};

}  // namespace

// Writes one row per item of the note, in the note's order. Texts go in already formatted, mostly
// through the owner's helpers; quantities and unit values are also kept as numbers in QCom,
// VUnCom, QTrib and vUnTrib.
void TOvNFeFRDados::CarregaDadosProdutos() {
  // The parameters are loaded here only when no earlier step has opened them; First then puts them
  // on their first row.
  if (!cdsParametros_->Active()) CarregaDadosParametros();
  cdsParametros_->First();

  TOvTabelaMemoria& t = *cdsDadosProdutos_;
  t.CreateDataSet();
  // The table is recreated before this test, so without a note it is open and empty: the report
  // still finds its fields, and no row of an earlier note remains.
  if (!nfe_) return;
  const TOvNFeDANFCEClass* danfce = comoDANFCE(owner_);
  // A DANFCE with item printing switched off also leaves the table open without rows.
  if (danfce && !danfce->ImprimeItens) return;
  const TOvNFeDANFEClass* danfe = comoDANFE(owner_);
  const TNFe& n = *nfe_;
  Agrupados agrupado;

  for (int i = 0; i < n.Det.Count(); ++i) {
    const TDetCollectionItem& det = *n.Det[i];
    const TProd& p = det.Prod;
    const TImposto& imp = det.Imposto;
    t.Append();
    texto(t, "ChaveNFe", n.infNFe.ID);
    texto(t, "CProd", owner_->ManterCodigo(p.cEAN, p.cProd));
    texto(t, "cEAN", p.cEAN);
    // Each semicolon becomes a carriage return, so "CAIXA;AZUL" is stored as two lines. The
    // replacement works on a copy and the note keeps its text.
    texto(t, "XProd", QString(p.xProd).replace(u';', u'\r'));
    texto(t, "VProd", owner_->ManterVprod(p.vProd.toDouble(), p.vDesc.toDouble()));
    texto(t, "VTotTrib", owner_->ManterdvTotTrib(imp.vTotTrib.toDouble()));
    texto(t, "infAdProd", owner_->ManterinfAdProd(n, i));
    texto(t, "DescricaoProduto", owner_->ManterXProd(n, i));
    texto(t, "NCM", p.NCM);
    texto(t, "EXTIPI", p.EXTIPI);
    texto(t, "genero", QString());
    texto(t, "CFOP", p.CFOP);
    texto(t, "UCom", p.uCom);
    real(t, "QCom", p.qCom.toDouble());
    real(t, "VUnCom", p.vUnCom);
    texto(t, "cEANTrib", p.cEANTrib);
    texto(t, "UTrib", p.uTrib);
    real(t, "QTrib", p.qTrib.toDouble());
    real(t, "vUnTrib", p.vUnTrib);
    texto(t, "vFrete", agrupado(p.vFrete));
    texto(t, "vSeg", agrupado(p.vSeg));
    texto(t, "vOutro", agrupado(p.vOutro));

    // Unit, quantity and unit value, from the fields as written.
    const QString uCom = t.FieldByName(QStringLiteral("UCom")).AsString();
    // Read back from the row still being appended, which the table allows before Post. Units are
    // therefore compared below in their stored form, after any cut to the field size.
    const QString uTrib = t.FieldByName(QStringLiteral("UTrib")).AsString();
    const double qCom = t.FieldByName(QStringLiteral("QCom")).AsFloat();
    const double qTrib = t.FieldByName(QStringLiteral("QTrib")).AsFloat();
    const double vUnCom = t.FieldByName(QStringLiteral("VUnCom")).AsFloat();
    const double vUnTrib = t.FieldByName(QStringLiteral("vUnTrib")).AsFloat();
    // Only a DANFE carries this choice; with any other owner the commercial unit is used.
    const TImprimirUnidQtdeValor modo = danfe ? danfe->ImprimeValor : iuComercial;
    // Three cases: taxable values alone, both together, or commercial alone. Both are written only
    // when the units differ: "CX" and "UN" give both, while "UN" and "UN" fall to the last branch
    // and give one. The comparison heeds letter case, so "UN" and "un" count as different.
    if (modo == iuTributavel) {
      texto(t, "Unidade", uTrib);
      texto(t, "Quantidade", owner_->FormatarQuantidade(qTrib));
      texto(t, "ValorUnitario", owner_->FormatarValorUnitario(vUnTrib));
    } else if (modo == iuComercialETributavel && uCom != uTrib) {
      texto(t, "Unidade", owner_->ManterUnidades(uCom, uTrib));
      texto(t, "Quantidade", owner_->ManterQuantidades(qCom, qTrib));
      texto(t, "ValorUnitario", owner_->ManterValoresUnitarios(vUnCom, vUnTrib));
    } else {
      texto(t, "Unidade", uCom);
      texto(t, "Quantidade", owner_->FormatarQuantidade(qCom));
      texto(t, "ValorUnitario", owner_->FormatarValorUnitario(vUnCom));
    }
    // A DANFE derives the discount shown from quantity, unit value and discount; other owners show
    // the item's own discount.
    texto(t, "vDesc",
          danfe ? agrupado(danfe->ManterVDesc(p.qCom.toDouble(), p.vUnCom, p.vDesc)) : agrupado(p.vDesc));

    texto(t, "ORIGEM", OrigemMercadoriaParaCodigo(imp.ICMS.orig));
    texto(t, "CST", owner_->ManterCst(n.Emit.CRT, imp.ICMS.CSOSN, imp.ICMS.CST));
    texto(t, "vBC", agrupado(imp.ICMS.vBC));
    texto(t, "pICMS", agrupado(imp.ICMS.pICMS));
    texto(t, "vICMS", agrupado(imp.ICMS.vICMS));
    texto(t, "vIPI", agrupado(imp.IPI.vIPI));
    texto(t, "pIPI", agrupado(imp.IPI.pIPI));
    texto(t, "vISSQN", agrupado(imp.ISSQN.vISSQN));
    texto(t, "vBcISSQN", agrupado(imp.ISSQN.vBC));
    texto(t, "vBcST", agrupado(imp.ICMS.vBCST));
    texto(t, "pMVAST", agrupado(imp.ICMS.pMVAST));
    texto(t, "pICMSST", agrupado(imp.ICMS.pICMSST));
    texto(t, "vICMSST", agrupado(imp.ICMS.vICMSST));
    // Product value less the discount: 100.00 with a discount of 10.00 gives 90.00.
    texto(t, "Valorliquido", agrupado(p.vProd - p.vDesc));
    // Only vOutro is added here: 100.00 with 5.00 of vOutro gives 105.00, and freight, insurance
    // and discount do not enter.
    texto(t, "ValorAcrescimos", agrupado(p.vProd + p.vOutro));
    // Append would post a pending row by itself, but nothing would do so for the last item;
    // without this call it would stay out of the stored rows.
    t.Post();
  }
}

// Writes the note's tax totals as a single row of numbers. Without a note the table stays open and
// empty.
void TOvNFeFRDados::CarregaDadosCalculoImposto() {
  TOvTabelaMemoria& t = *cdsCalculoImposto_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TICMSTot& tot = nfe_->Total.ICMSTot;
  t.Append();
  real(t, "VBC", tot.vBC.toDouble());
  real(t, "VICMS", tot.vICMS.toDouble());
  real(t, "VBCST", tot.vBCST.toDouble());
  real(t, "VST", tot.vST.toDouble());
  real(t, "VProd", tot.vProd.toDouble());
  real(t, "VFrete", tot.vFrete.toDouble());
  real(t, "VSeg", tot.vSeg.toDouble());
  real(t, "VDesc", tot.vDesc.toDouble());
  real(t, "vICMSDeson", tot.vICMSDeson.toDouble());
  real(t, "VII", tot.vII.toDouble());
  real(t, "VIPI", tot.vIPI.toDouble());
  real(t, "VPIS", tot.vPIS.toDouble());
  real(t, "VCOFINS", tot.vCOFINS.toDouble());
  real(t, "VOutro", tot.vOutro.toDouble());
  real(t, "VNF", tot.vNF.toDouble());
  real(t, "VTotTrib", tot.vTotTrib.toDouble());
  // Only a DANFE computes this percentage; for other owners the field stays null.
  if (const TOvNFeDANFEClass* danfe = comoDANFE(owner_))
    real(t, "VTribPerc",
         danfe->ManterVTribPerc(tot.vNF.toDouble(), tot.vProd.toDouble(), tot.vTotTrib.toDouble()));
  // With no source text the field stays null, so the report does not get an empty "(Fonte: )".
  if (!owner_->FonteTributos.isEmpty())
    texto(t, "VTribFonte", QStringLiteral("(Fonte: ") + owner_->FonteTributos + u')');

  // Taken from the pending row, so it is the value as the field stored it.
  const double vProd = t.FieldByName(QStringLiteral("VProd")).AsFloat();
  const TOvNFeDANFCEClass* danfce = comoDANFCE(owner_);
  // Change recorded in the note comes before the change set in the DANFCE component. With neither,
  // vTroco and vTotPago stay null rather than zero.
  if (nfe_->pag.vTroco > Currency()) {
    real(t, "vTroco", nfe_->pag.vTroco.toDouble());
    real(t, "vTotPago", Currency::fromDouble(vProd + nfe_->pag.vTroco.toDouble()).toDouble());
  } else if (danfce) {
    real(t, "vTroco", danfce->vTroco.toDouble());
    real(t, "vTotPago", Currency::fromDouble(vProd + danfce->vTroco.toDouble()).toDouble());
  }
  real(t, "ValorApagar", tot.vNF.toDouble());
  real(t, "VFCP", tot.vFCP.toDouble());
  real(t, "VFCPST", tot.vFCPST.toDouble());
  real(t, "VFCPSTRet", tot.vFCPSTRet.toDouble());
  real(t, "VIPIDevol", tot.vIPIDevol.toDouble());
  t.Post();
}

// One row is written whenever there is a note, even if it holds no services and the totals are
// zero.
void TOvNFeFRDados::CarregaDadosISSQN() {
  TOvTabelaMemoria& t = *cdsISSQN_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TISSQNtot& iss = nfe_->Total.ISSQNtot;
  t.Append();
  real(t, "vSERV", iss.vServ.toDouble());
  real(t, "vBC", iss.vBC.toDouble());
  real(t, "vISS", iss.vISS.toDouble());
  real(t, "vDescIncond", iss.vDescIncond.toDouble());
  real(t, "vISSRet", iss.vISSRet.toDouble());
  t.Post();
}
