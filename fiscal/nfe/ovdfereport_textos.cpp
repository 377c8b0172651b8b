// The texts a DANFE prints for a note's fields: codes, names, units, quantities, the item
// details and the additional-information box.
#include "fiscal/nfe/ovdfereport.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovvalidador.h"

namespace {
// Also the separator for item details when QuebraLinhaEmDetalhamentos is on.
const QString kCRLF = QStringLiteral("\r\n");

// "campo: texto" of each observation joined by ";", and "; " at the end; empty without any.
QString juntarObservacoes(const TNFeColecao<TobsCollectionItem>& lista) {
  // Without this return an empty list would still print the closing "; ".
  if (lista.Count() == 0) return QString();
  QStringList partes;
  for (int k = 0; k < lista.Count(); ++k)
    partes << lista[k]->xCampo + QStringLiteral(": ") + lista[k]->xTexto;
  // Two observations A: 1 and B: 2 give "A: 1;B: 2; ", ready for more text to be appended.
  return partes.join(u';') + QStringLiteral("; ");
}
}  // namespace

QString TOvDFeDANFeReport::SeparadorDetalhamentos() const {
  return QuebraLinhaEmDetalhamentos ? kCRLF : QStringLiteral(" - ");
}

QString TOvDFeDANFeReport::ManterCodigo(const QString& scEAN, const QString& scProd) const {
  const QString ean = scEAN.trimmed();
  // "SEM GTIN" is the NF-e mark for a product without a barcode, so it falls back to the product
  // code just like an empty EAN.
  if (ImprimeCodigoEan && !ean.isEmpty() && ean != QLatin1String("SEM GTIN")) return ean;
  return scProd.trimmed();
}

QString TOvDFeDANFeReport::ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const {
  return ImprimeNomeFantasia && !sXFant.isEmpty() ? sXFant : sXNome;
}

QString TOvDFeDANFeReport::ManterUnidades(const QString& sUCom, const QString& sUTrib) const {
  QString r = sUCom.trimmed();
  // Unit, quantity and unit price each decide on their own whether a second, taxable line is
  // printed. The three cells stay level only if the caller supplies all three taxable values or
  // none of them.
  if (!sUTrib.trimmed().isEmpty()) r += kCRLF + sUTrib.trimmed();
  return r;
}

QString TOvDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) const {
  QString r = FormatarQuantidade(dQCom, true);
  // Zero stands for no taxable quantity and leaves a single line.
  if (dQTrib > 0) r += kCRLF + FormatarQuantidade(dQTrib, true);
  return r;
}

QString TOvDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) const {
  QString r = FormatarValorUnitario(dVCom);
  if (dVTrib > 0) r += kCRLF + FormatarValorUnitario(dVTrib);
  return r;
}

QString TOvDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const {
  QString r = ANFe.InfAdic.infAdFisco;
  // The separator is needed only when infCpl has text to follow. "ABC" becomes "ABC; ", while
  // "ABC;" is kept as it is.
  if (!r.isEmpty() && !ANFe.InfAdic.infCpl.isEmpty() && !r.endsWith(u';')) r += QStringLiteral("; ");
  return r;
}

QString TOvDFeDANFeReport::TrataDocumento(const QString& sCNPJCPF) const {
  if (sCNPJCPF.isEmpty()) return QString();
  // The length alone picks the label, so the number must come without punctuation: a CPF with its
  // dots and dash is also 14 characters long.
  return (sCNPJCPF.size() == 14 ? QStringLiteral(" CNPJ: ") : QStringLiteral(" CPF: ")) +
         MascararCPFouCNPJ(sCNPJCPF);
}

QString TOvDFeDANFeReport::ManterinfAdProd(const TNFe& aNFE, int inItem) const {
  if (ExibeInforAdicProduto != infDescricao || inItem < 0 || inItem >= aNFE.Det.Count()) return QString();
  QString r = aNFE.Det[inItem]->infAdProd.trimmed();
  r.replace(u';', SeparadorDetalhamentos());
  // The leading separator detaches the details from xProd, to which ManterXProd glues them. With "
  // - ", the text "a;b" becomes " - a - b".
  if (!r.isEmpty()) r = SeparadorDetalhamentos() + r;
  return r;
}

QString TOvDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

QString TOvDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
  return ImprimeInfContr ? juntarObservacoes(ANFe.InfAdic.obsCont) : QString();
}

QString TOvDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const {
  return juntarObservacoes(ANFe.InfAdic.obsFisco);
}

QString TOvDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
  const TprocRefCollection& lista = ANFe.InfAdic.procRef;
  if (lista.Count() == 0) return QString();
  QStringList partes;
  for (int k = 0; k < lista.Count(); ++k)
    partes << QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + lista[k]->nProc +
                  QStringLiteral(" - ORIGEM: ") + IndicadorProcessoParaDescricao(lista[k]->indProc);
  return partes.join(u';') + QStringLiteral("; ");
}

QString TOvDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) const {
  // A product value of 100 with a discount of 10 prints as 90 when ImprimeTotalLiquido is on,
  // otherwise as 100.
  return ValorComMascaraBR(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd);
}

QString TOvDFeDANFeReport::ManterCst(TfisCRT dCRT, TfisCSOSNIcms dCSOSN, TfisCSTIcms dCST) const {
  // The issuer's tax regime picks the code table; the argument for the other table is ignored.
  return dCRT == crtSimplesNacional ? CSOSNIcmsParaCodigo(dCSOSN) : CSTIcmsParaCodigo(dCST);
}

QString TOvDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const {
  // With the option off a formatted zero is returned, not an empty text.
  return ValorComMascaraBR(ExibeTotalTributosItem ? dvTotTrib : 0.0);
}

QString TOvDFeDANFeReport::ManterXProd(const TNFe& aNFE, int inItem) const {
  // The index is checked here as well, because Det[inItem] is read before ManterinfAdProd makes
  // its own check.
  if (inItem < 0 || inItem >= aNFE.Det.Count()) return QString();
  return aNFE.Det[inItem]->Prod.xProd + ManterinfAdProd(aNFE, inItem);
}
