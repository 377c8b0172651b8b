// The item and additional-information texts of the NF-e DANFE, and the payment description
// of the NFC-e DANFE.
#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/nfeenums.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovvalidador.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Guards each access to Det by index: a negative index or one past the last item gives false, and
// the callers then return an empty text.
bool itemValido(const TNFe& nfe, int i) { return i >= 0 && i < nfe.Det.Count(); }

QString dataCurta(TDateTime d) { return FormatDateTime(CopiaFormatoAtual().ShortDateFormat, d); }

// The settings are copied once, so the date pattern, the time pattern and the formatting itself
// come from the same snapshot.
QString dataHoraProcesso(TDateTime d) {
  const TFormatSettings fs = CopiaFormatoAtual();
  return FormatDateTime(fs.ShortDateFormat + u' ' + fs.LongTimeFormat, d, fs);
}

// One more reference: the label once per kind, each value in parentheses, ", " between.
void acrescentarReferencia(QString& texto, bool condicao, const QString& rotulo, const QString& valor) {
  if (!condicao) return;
  // Two NF-e keys A and B followed by a CT-e key C build up as "NFe Ref.:(A)", then "NFe Ref.:(A),
  // (B)", then "NFe Ref.:(A), (B), CTe Ref.:(C)". The caller builds valor before the call, so it
  // is computed even when condicao is false.
  if (texto.isEmpty())
    texto = rotulo;
  else if (texto.contains(rotulo))
    texto += QStringLiteral(", ");
  else
    texto += QStringLiteral(", ") + rotulo;
  texto += u'(' + valor + u')';
}

// The document model is read from the 21st and 22nd characters of the access key (mid counts from
// 0). An empty, short or non-numeric key converts to 0 and so gets the NF-e label, as does a key
// with model 55.
QString rotuloDocumentoReferenciado(const QString& chave) {
  const int modelo = chave.mid(20, 2).toInt();
  if (modelo == 59) return QStringLiteral("CFe-SAT Ref.:");
  if (modelo == 65) return QStringLiteral("NFCe Ref.:");
  return QStringLiteral("NFe Ref.:");
}

}  // namespace

QString TOvNFeDANFEClass::ManterinfAdProd(const TNFe& aNFE, int inItem) const {
  if (!itemValido(aNFE, inItem)) return QString();
  // The qualified call runs the base version; an unqualified one would call this override again
  // without end. The tax text comes right after the base text and does not depend on
  // ImprimeDetalhamentoEspecifico.
  QString r = TOvDFeDANFeReport::ManterinfAdProd(aNFE, inItem) + ManterValAprox(aNFE, inItem);
  // Each of these texts is either empty or starts and ends with the separator, so they can be
  // joined without checking which ones apply. A new detail text should keep that form.
  if (ImprimeDetalhamentoEspecifico)
    r += ManterVeiculos(aNFE, inItem) + ManterMedicamentos(aNFE, inItem) + ManterRastro(aNFE, inItem) +
         ManterArma(aNFE, inItem) + ManterCombustivel(aNFE, inItem);
  return r;
}

// Yields a separator, the tax amount and, where it can be computed, its percentage in parentheses.
// The text is empty when ExibeTotalTributosItem is off or the item has no tax total.
QString TOvNFeDANFEClass::ManterValAprox(const TNFe& aNFE, int inItem) const {
  if (!itemValido(aNFE, inItem) || !ExibeTotalTributosItem) return QString();
  const TDetCollectionItem& det = *aNFE.Det[inItem];
  const Currency vTotTrib = det.Imposto.vTotTrib;
  if (vTotTrib == Currency()) return QString();
  QString r = SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") +
              ValorComMascaraBR(vTotTrib.toDouble());
  // The product value is the base for the percentage in every mode but ptValorNF, ptPersonalizado
  // included. A tax of 30 on a product of 200 prints 15%; in ptValorNF mode with a freight of 50
  // the base is 250, which gives 12%.
  Currency base = det.Prod.vProd;
  if (TributosPercentual() == ptValorNF)
    base = det.Prod.vProd + det.Prod.vFrete + det.Prod.vOutro + det.Prod.vSeg + det.Imposto.IPI.vIPI +
           det.Imposto.ICMS.vICMSST;
  // A zero base would divide by zero, so the percentage is left out and the amount stands alone.
  if (base != Currency())
    r += QStringLiteral(" (") + ValorComMascaraBR(vTotTrib.toDouble() * 100 / base.toDouble()) +
         QStringLiteral("%)");
  return r;
}

// The chassis decides whether the item counts as a vehicle: without one nothing is printed, even
// if other vehicle fields are filled. This holds whether or not dv_chassi is among the selected
// fields.
QString TOvNFeDANFEClass::ManterVeiculos(const TNFe& aNFE, int inItem) const {
  if (!itemValido(aNFE, inItem)) return QString();
  const TveicProd& v = aNFE.Det[inItem]->Prod.veicProd;
  if (v.chassi.isEmpty()) return QString();
  const QString sep = SeparadorDetalhamentos();
  QString r = sep;
  // Appends one labelled field if DetVeiculos selects it. An empty value still prints its label,
  // and the print order is that of the calls below, not of the set. The labels hold accented
  // letters in plain char literals, so fromUtf8 needs them to be UTF-8.
  const auto add = [&](TDetVeiculo m, const char* rotulo, const QString& valor) {
    if (DetVeiculos.Contem(m)) r += QString::fromUtf8(rotulo) + valor + sep;
  };
  // The value arguments are evaluated before the filter is applied, so the description functions
  // run for unselected fields too and must cope with whatever those fields hold.
  add(dv_tpOp, "TIPO DA OPERAÇÃO: ", TipoOperacaoParaDescricao(v.tpOP));
  add(dv_chassi, "CHASSI: ", v.chassi);
  add(dv_cCor, "CÓDIGO DA COR: ", v.cCor);
  add(dv_xCor, "NOME DA COR: ", v.xCor);
  add(dv_pot, "POTÊNCIA DO MOTOR: ", v.pot);
  add(dv_cilin, "CILINDRADAS: ", v.Cilin);
  add(dv_pesoL, "PESO LÍQUIDO: ", v.pesoL);
  add(dv_pesoB, "PESO BRUTO: ", v.pesoB);
  add(dv_nSerie, "NÚMERO DE SÉRIE: ", v.nSerie);
  add(dv_tpComb, "COMBUSTÍVEL: ", CombustivelParaDescricao(v.tpComb));
  add(dv_nMotor, "NÚMERO DO MOTOR: ", v.nMotor);
  add(dv_CMT, "CAP. MÁX. TRAÇÃO: ", v.CMT);
  add(dv_dist, "DISTÂNCIA ENTRE EIXOS: ", v.dist);
  add(dv_anoMod, "ANO DO MODELO: ", QString::number(v.anoMod));
  add(dv_anoFab, "ANO DE FABRICAÇÃO: ", QString::number(v.anoFab));
  add(dv_tpPint, "TIPO DE PINTURA: ", v.tpPint);
  add(dv_tpVeic, "TIPO DE VEÍCULO: ", TipoVeiculoParaDescricao(v.tpVeic));
  add(dv_espVeic, "ESPÉCIE DO VEÍCULO: ", EspecieVeiculoParaDescricao(v.espVeic));
  add(dv_VIN, "VIN (CHASSI): ", VINParaDescricao(v.VIN));
  add(dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", CondicaoVeiculoParaDescricao(v.condVeic));
  add(dv_cMod, "CÓDIGO MARCA MODELO: ", v.cMod);
  add(dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ", CorVeiculoParaDescricao(v.cCorDENATRAN));
  add(dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", QString::number(v.lota));
  add(dv_tpRest, "RESTRIÇÃO: ", RestricaoVeiculoParaDescricao(v.tpRest));
  return r;
}

// One run of fields per medicine, with contents that depend on the layout version of the note.
// Batch, quantity and dates are printed from here only below version 4; ManterRastro prints such
// fields from the item's traceability records.
QString TOvNFeDANFEClass::ManterMedicamentos(const TNFe& aNFE, int inItem) const {
  if (!itemValido(aNFE, inItem)) return QString();
  const TmedCollection& meds = aNFE.Det[inItem]->Prod.med;
  if (meds.Count() == 0) return QString();
  const QString sep = SeparadorDetalhamentos();
  const bool v4 = aNFE.infNFe.Versao() >= 4;
  QString r = sep;
  for (int i = 0; i < meds.Count(); ++i) {
    const TmedCollectionItem& m = *meds[i];
    if (!v4) {
      if (DetMedicamentos.Contem(dm_nLote)) r += QStringLiteral("LOTE: ") + m.nLote + sep;
      if (DetMedicamentos.Contem(dm_qLote))
        r += QStringLiteral("QTD: ") + FormatFloat(MascaraCasasDecimais(3), m.qLote.toDouble()) + sep;
      if (DetMedicamentos.Contem(dm_dFab)) r += QStringLiteral("FAB: ") + dataCurta(m.dFab) + sep;
      if (DetMedicamentos.Contem(dm_dVal)) r += QStringLiteral("VAL: ") + dataCurta(m.dVal) + sep;
    } else {
      // From version 4 on, the ANVISA code is printed for each medicine; no member of
      // DetMedicamentos switches it off.
      r += QStringLiteral("C.P. ANVISA ") + m.cProdANVISA + sep;
    }
    // The maximum price applies to both layouts, and a zero price is skipped even when dm_vPMC is
    // selected.
    if (DetMedicamentos.Contem(dm_vPMC) && m.vPMC > Currency())
      r += QStringLiteral("PMC: R$") + ValorComMascaraBR(m.vPMC.toDouble()) + sep;
  }
  return r;
}

// Goes through the weapons in collection order and repeats the selected fields for each. Empty
// fields keep their label, so every weapon shows the same sequence.
QString TOvNFeDANFEClass::ManterArma(const TNFe& aNFE, int inItem) const {
  if (!itemValido(aNFE, inItem)) return QString();
  const TarmaCollection& armas = aNFE.Det[inItem]->Prod.arma;
  if (armas.Count() == 0) return QString();
  const QString sep = SeparadorDetalhamentos();
  QString r = sep;
  for (int i = 0; i < armas.Count(); ++i) {
    const TarmaCollectionItem& a = *armas[i];
    if (DetArmamentos.Contem(da_tpArma))
      r += QStringLiteral("TIPO DE ARMA: ") + TipoArmaParaDescricao(a.tpArma) + sep;
    if (DetArmamentos.Contem(da_nSerie)) r += QStringLiteral("No. SÉRIE ARMA: ") + a.nSerie + sep;
    if (DetArmamentos.Contem(da_nCano)) r += QStringLiteral("No. SÉRIE CANO: ") + a.nCano + sep;
    if (DetArmamentos.Contem(da_descr)) r += QStringLiteral("DESCRIÇÃO ARMA: ") + a.descr + sep;
  }
  return r;
}

// A positive ANP product code marks the item as fuel; otherwise the text is empty. The
// DetCombustiveis options cover the product and CIDE fields, while the pump meter readings depend
// on the data alone.
QString TOvNFeDANFEClass::ManterCombustivel(const TNFe& aNFE, int inItem) const {
  if (!itemValido(aNFE, inItem)) return QString();
  const TComb& c = aNFE.Det[inItem]->Prod.comb;
  if (c.cProdANP <= 0) return QString();
  const QString sep = SeparadorDetalhamentos();
  const QString mask3 = MascaraCasasDecimais(3), mask4 = MascaraCasasDecimais(4);
  QString r = sep;
  if (DetCombustiveis.Contem(dc_cProdANP))
    r += QStringLiteral("CÓD. PRODUTO ANP: ") + QString::number(c.cProdANP) + sep;
  // The CODIF and the temperature-adjusted quantity need both their option and a value, so no bare
  // label appears for them. The state of consumption below needs only its option.
  if (DetCombustiveis.Contem(dc_CODIF) && !c.CODIF.isEmpty())
    r += QStringLiteral("AUTORIZAÇÃO/CODIF: ") + c.CODIF + sep;
  if (DetCombustiveis.Contem(dc_qTemp) && c.qTemp > Currency())
    r += QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: ") + FormatFloat(mask4, c.qTemp.toDouble()) + sep;
  if (DetCombustiveis.Contem(dc_UFCons)) r += QStringLiteral("UF DE CONSUMO: ") + c.UFcons + sep;
  // The CIDE base acts as the switch for the whole group: when it is zero, the rate and the amount
  // are left out too, whatever the options say.
  if (c.CIDE.qBCProd > Currency()) {
    if (DetCombustiveis.Contem(dc_qBCProd))
      r += QStringLiteral("BASE DE CÁLCULO CIDE: ") + FormatFloat(mask4, c.CIDE.qBCProd.toDouble()) + sep;
    if (DetCombustiveis.Contem(dc_vAliqProd))
      r += QStringLiteral("ALÍQUOTA CIDE: ") + FormatFloat(mask4, c.CIDE.vAliqProd.toDouble()) + sep;
    if (DetCombustiveis.Contem(dc_vCIDE))
      r += QStringLiteral("VALOR CIDE: ") + ValorComMascaraBR(c.CIDE.vCIDE.toDouble()) + sep;
  }
  const Tencerrante& e = c.encerrante;
  // A nozzle number above 0 shows that meter readings were given. The pump number is printed only
  // if positive, whereas the tank and both readings always follow the nozzle, even when zero.
  if (e.nBico > 0) {
    r += QStringLiteral("ENCERRANTE") + sep;
    r += QStringLiteral("BICO: ") + QString::number(e.nBico) + sep;
    if (e.nBomba > 0) r += QStringLiteral("BOMBA: ") + QString::number(e.nBomba) + sep;
    r += QStringLiteral("TANQUE: ") + QString::number(e.nTanque) + sep;
    r += QStringLiteral("NO INÍCIO: ") + FormatFloat(mask3, e.vEncIni.toDouble()) + sep;
    r += QStringLiteral("NO FINAL: ") + FormatFloat(mask3, e.vEncFin.toDouble()) + sep;
  }
  return r;
}

QString TOvNFeDANFEClass::ManterRastro(const TNFe& aNFE, int inItem) const {
  // The empty set is tested up front because r starts with a separator: with nothing selected, the
  // loop would add nothing and a lone separator would be returned.
  if (!itemValido(aNFE, inItem) || DetRastros.Vazio()) return QString();
  const TRastroCollection& rastros = aNFE.Det[inItem]->Prod.rastro;
  if (rastros.Count() == 0) return QString();
  const QString sep = SeparadorDetalhamentos();
  QString r = sep;
  for (int i = 0; i < rastros.Count(); ++i) {
    const TRastroCollectionItem& x = *rastros[i];
    if (DetRastros.Contem(dr_nLote)) r += QStringLiteral("LOTE: ") + x.nLote + sep;
    if (DetRastros.Contem(dr_qLote))
      r += QStringLiteral("QTD: ") + ValorComMascaraBR(x.qLote.toDouble()) + sep;
    if (DetRastros.Contem(dr_dFab)) r += QStringLiteral("FAB: ") + DataParaTexto(x.dFab) + sep;
    if (DetRastros.Contem(dr_dVal)) r += QStringLiteral("VAL: ") + DataParaTexto(x.dVal) + sep;
    if (DetRastros.Contem(dr_cAgreg)) r += QStringLiteral("C.AGREGAÇÃO: ") + x.cAgreg + sep;
  }
  return r;
}

// Without ImprimeDescPorPercentual the discount amount is returned unchanged. With it, a discount
// of 5 on 2 units at 50 gives 5 * 100 / (50 * 2) = 5 percent.
double TOvNFeDANFEClass::ManterVDesc(double dQCom, double dVUnCom, Currency dvDesc) const {
  if (!ImprimeDescPorPercentual) return dvDesc.toDouble();
  if (dvDesc <= Currency()) return 0;
  // Both factors must be positive, which keeps the divisor above zero; otherwise the percentage is
  // 0.
  if (dVUnCom > 0 && dQCom > 0) return dvDesc.toDouble() * 100 / (dVUnCom * dQCom);
  return 0;
}

// Picks the divisor by mode: a tax of 30 gives 15 on products worth 200, or 12 on a note worth
// 250. A divisor that is not positive gives 0. In ptPersonalizado mode the three arguments are
// ignored and the stored percentage is returned.
double TOvNFeDANFEClass::ManterVTribPerc(double dVNF, double dVProd, double dVTotTrib) const {
  switch (TributosPercentual()) {
    case ptValorProdutos:
      return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
    case ptValorNF:
      return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
    case ptPersonalizado:
      return TributosPercentualPersonalizado();
  }
  // Reached only if the mode holds a value outside the three cases.
  return 0;
}

// Builds one running text from all the references. For each entry every kind is tested on its own,
// by the field that shows it is filled: the key for NF-e and CT-e, the model for ECF, the CNPJ for
// a paper note and the number for a producer's note.
QString TOvNFeDANFEClass::ManterDocreferenciados(const TNFe& aNFE) const {
  if (!ExibeDadosDocReferenciados || aNFE.Ide.NFref.Count() == 0) return QString();
  QString r;
  for (int i = 0; i < aNFE.Ide.NFref.Count(); ++i) {
    const TNFrefCollectionItem& ref = *aNFE.Ide.NFref[i];
    // The label follows the model inside the key, so one refNFe field can print as NF-e, NFC-e or
    // CF-e SAT.
    acrescentarReferencia(r, !ref.refNFe.isEmpty(), rotuloDocumentoReferenciado(ref.refNFe),
                          ChaveEmGrupos(ref.refNFe));
    acrescentarReferencia(r, !ref.refCTe.isEmpty(), QStringLiteral("CTe Ref.:"), ChaveEmGrupos(ref.refCTe));
    acrescentarReferencia(r, ref.RefECF.modelo != ECFModRefVazio, QStringLiteral("ECF Ref.:"),
                          QStringLiteral("modelo: ") + ECFModRefParaCodigo(ref.RefECF.modelo) +
                              QStringLiteral(" ECF: ") + ref.RefECF.nECF + QStringLiteral(" COO: ") +
                              ref.RefECF.nCOO);
    acrescentarReferencia(r, !ref.RefNF.CNPJ.isEmpty(), QStringLiteral("NF Ref.:"),
                          QStringLiteral("série: ") + QString::number(ref.RefNF.serie) +
                              QStringLiteral(" número: ") + QString::number(ref.RefNF.nNF) +
                              QStringLiteral(" emit: ") + MascararCPFouCNPJ(ref.RefNF.CNPJ) +
                              QStringLiteral(" modelo: ") + QString::number(ref.RefNF.modelo));
    acrescentarReferencia(r, ref.RefNFP.nNF > 0, QStringLiteral("NFP Ref.:"),
                          QStringLiteral("série: ") + QString::number(ref.RefNFP.serie) +
                              QStringLiteral(" número: ") + QString::number(ref.RefNFP.nNF) +
                              QStringLiteral(" modelo: ") + ref.RefNFP.modelo + QStringLiteral(" emit: ") +
                              MascararCPFouCNPJ(ref.RefNFP.CNPJCPF) + QStringLiteral(" IE: ") +
                              ref.RefNFP.IE + QStringLiteral(" UF: ") + CodigoParaSiglaUF(ref.RefNFP.cUF));
  }
  // The closing separator sets off the text that the caller appends next; an empty result stays
  // empty and leaves no gap.
  if (!r.isEmpty()) r += SeparadorDetalhamentos();
  return r;
}

// Normal emission needs no notice, DPEC has its own with start time and reason, and every other
// emission type gets the general wording. The semicolons become line breaks in
// ManterInformacoesDadosAdicionais; a direct caller receives them as they are.
QString TOvNFeDANFEClass::ManterContingencia(const TNFe& aNFE) const {
  switch (aNFE.Ide.tpEmis) {
    case teNormal:
      return QString();
    case teDPEC: {
      const QString inicio =
          aNFE.Ide.dhCont.isNull() ? QStringLiteral(" ") : dataHoraProcesso(aNFE.Ide.dhCont);
      const QString motivo = aNFE.Ide.xJust.isEmpty() ? QStringLiteral(" ") : aNFE.Ide.xJust;
      return QStringLiteral(
                 "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO "
                 "BRASIL;") +
             QStringLiteral("DATA/HORA INÍCIO: ") + inicio + u';' + QStringLiteral("MOTIVO CONTINGÊNCIA: ") +
             motivo + u';';
    }
    default:
      return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
  }
}

// Only idaiComValor looks at the amount: a discount of 0 then hides the column. The other two
// modes decide without it.
bool TOvNFeDANFEClass::ManterColunaDesconto(double dvDesc) const {
  switch (ImprimeDescAcrescItem) {
    case idaiSempre:
      return true;
    case idaiNunca:
      return false;
    case idaiComValor:
      return dvDesc > 0;
  }
  return false;
}

QString TOvNFeDANFEClass::ManterProtocolo(const TNFe& aNFE) const {
  // The protocol appears only for these two emission types, and only once the processing status is
  // 100; in other cases the text is empty.
  if ((aNFE.Ide.tpEmis == teContingencia || aNFE.Ide.tpEmis == teFSDA) && aNFE.procNFe.cStat == 100)
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + aNFE.procNFe.nProt + u' ' +
           DataHoraParaTexto(aNFE.procNFe.dhRecbto);
  return QString();
}

QString TOvNFeDANFEClass::ManterSuframa(const TNFe& aNFE) const {
  return aNFE.Dest.ISUF.isEmpty() ? QString() : QStringLiteral("INSCRIÇÃO SUFRAMA: ") + aNFE.Dest.ISUF;
}

QString TOvNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& aNFE) const {
  // The order of the calls is the print order. The parts are joined as they come, so any separator
  // between them has to be in the parts themselves.
  QString r = ManterProtocolo(aNFE) + ManterSuframa(aNFE) + ManterDocreferenciados(aNFE) +
              ManterInfAdFisco(aNFE) + ManterObsFisco(aNFE) + ManterProcreferenciado(aNFE) +
              ManterInfContr(aNFE) + ManterInfCompl(aNFE) + ManterContingencia(aNFE);
  // Done after joining, so a semicolon typed inside any of the texts, such as the contingency
  // reason, also starts a new line.
  r.replace(u';', kCRLF);
  return r;
}

QString TOvNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const {
  QString cartao, autorizacao;
  // Brand and authorisation code are filled only for credit or debit cards with integrated
  // payment. For other payments both stay empty, even if the record holds values.
  if ((aPagto.tPag == fpCartaoCredito || aPagto.tPag == fpCartaoDebito) &&
      aPagto.tpIntegra == tiPagIntegrado) {
    cartao = BandeiraCartaoParaDescricao(aPagto.tBand);
    autorizacao = QStringLiteral("- Aut: ") + aPagto.cAut;
  }
  QString r;
  if (DescricaoPagamentos.Contem(icaTipo)) r += FormaPagamentoParaDescricao(aPagto.tPag) + u' ';
  // The space is added even when the brand is empty: with the default options, a cash payment
  // gives its description followed by two spaces.
  if (DescricaoPagamentos.Contem(icaBandeira)) r += cartao + u' ';
  if (DescricaoPagamentos.Contem(icaAutorizacao)) r += autorizacao;
  return r;
}
