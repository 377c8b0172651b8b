#pragma once
// The options of the NF-e DANFE (TOvNFeDANFEClass) and of the NFC-e DANFE (TOvNFeDANFCEClass),
// and the texts printed under an item (vehicle, medicines, weapons, fuel, traceability,
// approximate taxes) and in the additional information (referenced documents, contingency,
// protocol, SUFRAMA).
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "base/currency.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/nfe/ovdfereport.h"
#include "fiscal/util/enumeracoes.h"

// A set of the members of an enumeration (at most 64), visited in enumeration order.
template <typename E>
class TOvConjunto {
 public:
  constexpr TOvConjunto() = default;
  constexpr TOvConjunto(std::initializer_list<E> membros) {
    for (E m : membros) bits_ |= bit(m);
  }
  constexpr bool Contem(E m) const { return (bits_ & bit(m)) != 0; }
  constexpr void Incluir(E m) { bits_ |= bit(m); }
  constexpr void Excluir(E m) { bits_ &= ~bit(m); }
  constexpr bool Vazio() const { return bits_ == 0; }
  friend constexpr bool operator==(TOvConjunto a, TOvConjunto b) { return a.bits_ == b.bits_; }

 private:
  static constexpr std::uint64_t bit(E m) { return std::uint64_t(1) << unsigned(m); }
  std::uint64_t bits_ = 0;
};

enum TDetVeiculo {
  dv_tpOp,
  dv_chassi,
  dv_cCor,
  dv_xCor,
  dv_pot,
  dv_cilin,
  dv_pesoL,
  dv_pesoB,
  dv_nSerie,
  dv_tpComb,
  dv_nMotor,
  dv_CMT,
  dv_dist,
  dv_anoMod,
  dv_anoFab,
  dv_tpPint,
  dv_tpVeic,
  dv_espVeic,
  dv_VIN,
  dv_condVeic,
  dv_cMod,
  dv_cCorDENATRAN,
  dv_lota,
  dv_tpRest
};
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel {
  dc_cProdANP,
  dc_CODIF,
  dc_qTemp,
  dc_UFCons,
  dc_CIDE,
  dc_qBCProd,
  dc_vAliqProd,
  dc_vCIDE
};
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

using TDetVeiculos = TOvConjunto<TDetVeiculo>;
using TDetMedicamentos = TOvConjunto<TDetMedicamento>;
using TDetArmamentos = TOvConjunto<TDetArmamento>;
using TDetCombustiveis = TOvConjunto<TDetCombustivel>;
using TDetRastros = TOvConjunto<TDetRastro>;
using TDescricaoPagamentos = TOvConjunto<TDescricaoPagamento>;

class TOvNFeDANFEClass : public TOvDFeDANFeReport {
 public:
  TOvNFeDANFEClass();
  QString ClassName() const override { return QStringLiteral("TOvNFeDANFEClass"); }

  bool FormularioContinuo = false;
  TImprimirUnidQtdeValor ImprimeValor = iuComercial;
  bool ImprimeDescPorPercentual = false;
  bool ImprimeDetalhamentoEspecifico = true;
  TfisImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
  TPosRecibo PosCanhoto = prCabecalho;
  TPosReciboLayout PosCanhotoLayout = prlPadrao;
  bool ExibeResumoCanhoto = true;
  QString TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  TDetVeiculos DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
  TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
  TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF,   dc_qTemp,     dc_UFCons,
                                   dc_CIDE,     dc_qBCProd, dc_vAliqProd, dc_vCIDE};
  TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
  bool ExpandirDadosAdicionaisAuto = false;

  // Any value but ptPersonalizado also resets the custom percentage to 0.
  TfisPercentualTributos TributosPercentual() const { return tributosPercentual_; }
  void SetTributosPercentual(TfisPercentualTributos v);
  // Kept only while TributosPercentual is ptPersonalizado; otherwise 0 is stored.
  double TributosPercentualPersonalizado() const { return tributosPercentualPersonalizado_; }
  void SetTributosPercentualPersonalizado(double v);

  // The item's additional text: the base text, the approximate taxes and, with
  // ImprimeDetalhamentoEspecifico, the vehicle, medicine, traceability, weapon and fuel texts.
  QString ManterinfAdProd(const TNFe& aNFE, int inItem) const override;

  virtual QString ManterVeiculos(const TNFe& aNFE, int inItem) const;
  virtual QString ManterMedicamentos(const TNFe& aNFE, int inItem) const;
  virtual QString ManterArma(const TNFe& aNFE, int inItem) const;
  virtual QString ManterCombustivel(const TNFe& aNFE, int inItem) const;
  virtual QString ManterRastro(const TNFe& aNFE, int inItem) const;
  // The discount, or with ImprimeDescPorPercentual its percentage of quantity x unit value.
  virtual double ManterVDesc(double dQCom, double dVUnCom, Currency dvDesc) const;
  virtual QString ManterDocreferenciados(const TNFe& aNFE) const;
  virtual QString ManterContingencia(const TNFe& aNFE) const;
  virtual double ManterVTribPerc(double dVNF, double dVProd, double dVTotTrib) const;
  virtual QString ManterValAprox(const TNFe& aNFE, int inItem) const;

  bool ManterColunaDesconto(double dvDesc) const;
  QString ManterProtocolo(const TNFe& aNFE) const;
  QString ManterSuframa(const TNFe& aNFE) const;
  QString ManterInformacoesDadosAdicionais(const TNFe& aNFE) const;

 private:
  TfisPercentualTributos tributosPercentual_ = ptValorProdutos;
  double tributosPercentualPersonalizado_ = 0;
};

class TOvNFeDANFCEClass : public TOvDFeDANFeReport {
 public:
  TOvNFeDANFCEClass();
  QString ClassName() const override { return QStringLiteral("TOvNFeDANFCEClass"); }

  int LarguraBobina = 302;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  int EspacoFinal = 38;
  TDescricaoPagamentos DescricaoPagamentos{icaTipo, icaBandeira};
  // Setting one of the two to true clears the other.
  bool ImprimeEmUmaLinha() const { return imprimeEmUmaLinha_; }
  void SetImprimeEmUmaLinha(bool v);
  bool ImprimeEmDuasLinhas() const { return imprimeEmDuasLinhas_; }
  void SetImprimeEmDuasLinhas(bool v);

  Currency vTroco;
  bool ViaConsumidor = false;

  // The printed description of a payment: its kind, card brand and authorisation code as
  // DescricaoPagamentos selects them.
  virtual QString ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const;

 private:
  bool imprimeEmUmaLinha_ = false;
  bool imprimeEmDuasLinhas_ = false;
};
