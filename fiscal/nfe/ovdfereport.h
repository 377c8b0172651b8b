#pragma once
// The base of the printed fiscal documents: printout settings (TOvDFeReport) and what every
// DANFE shares (TOvDFeDANFeReport): the two-way link with the NF-e component, the print entry
// points that a concrete DANFE overrides, and the texts printed for a note's fields.
#include <QString>
#include <vector>

#include "base/currency.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/ovcomponente.h"

class TOvDFeDANFeReport;

// What the DANFE base needs of the NF-e component of the DF-e engine. The component keeps
// its DANFE link in SetDANFE with the mirror steps of TOvDFeDANFeReport::SetOvNFe: the same
// DANFE again changes nothing; otherwise the old one's notice is withdrawn, the link stored,
// the old DANFE's OvNFe cleared when it still points back, and the new one gets a notice
// and SetOvNFe(this). Its Notification clears the link when the removed component is its
// DANFE.
class TOvNFeBase : public TOvComponente {
 public:
  QString ClassName() const override { return QStringLiteral("TOvNFe"); }
  virtual int NotasFiscaisCount() const = 0;
  virtual TNFe* NotaFiscalNFe(int indice) const = 0;
  virtual bool EmissaoPathNFe() const = 0;
  virtual bool AdicionarLiteral() const = 0;
  // The folder with the sub-folders the file settings ask for (created when missing).
  virtual QString GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ,
                          const QString& IE, TDateTime Data, const QString& ModeloDescr) = 0;
  // "NFCe" for the NFC-e model, otherwise "NFe".
  virtual QString GetNomeModeloDFe() const = 0;
  virtual TOvDFeDANFeReport* DANFE() const = 0;
  virtual void SetDANFE(TOvDFeDANFeReport* danfe) = 0;
};

class TCasasDecimais {
 public:
  TDetFormato Formato = tdetInteger;
  int qCom() const { return qCom_; }
  void SetqCom(int v) { qCom_ = qBound(0, v, 4); }
  int vUnCom() const { return vUnCom_; }
  void SetvUnCom(int v) { vUnCom_ = qBound(0, v, 10); }
  QString MaskqCom = QStringLiteral(",0.00");
  QString MaskvUnCom = QStringLiteral(",0.00");

 private:
  int qCom_ = 2;
  int vUnCom_ = 2;
};

class TOvDFeReport : public TOvComponente {
 public:
  QString ClassName() const override { return QStringLiteral("TOvDFeReport"); }

  QString Impressora;
  int NumCopias() const { return numCopias_; }
  void SetNumCopias(int v) {
    if (v >= 0) numCopias_ = v;
  }
  bool MostraPreview = true;
  bool MostraSetup = false;
  bool MostraStatus = true;
  QString NomeDocumento() const { return nomeDocumento_; }
  void SetNomeDocumento(const QString& v);
  QString PathPDF();
  void SetPathPDF(const QString& v);
  QString ArquivoPDF() const { return arquivoPDF_; }
  bool UsaSeparadorPathPDF = false;
  QString Logo;
  QString Sistema = QStringLiteral("Orvalta - www.orvalta.com.br");
  QString Usuario, Fax, Site, Email;
  double MargemInferior = 8;
  double MargemSuperior = 8;
  double MargemEsquerda = 6;
  double MargemDireita = 5.1;
  bool ExpandeLogoMarca = false;
  TCasasDecimais& CasasDecimais() { return casas_; }
  const TCasasDecimais& CasasDecimais() const { return casas_; }

  virtual QString MontarSubPastaPDF(const QString& pasta) { return pasta; }
  virtual QString FormatarQuantidade(double dValor, bool dForcarDecimais = true) const;
  virtual QString FormatarValorUnitario(double dValor) const;

 protected:
  QString arquivoPDF_;  // set by the concrete printers

 private:
  int numCopias_ = 1;
  QString nomeDocumento_;
  QString pathPDF_;
  TCasasDecimais casas_;
};

enum TfisTributos { trbNenhum, trbNormal, trbSeparadamente };
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

class TOvDFeDANFeReport : public TOvDFeReport {
 public:
  ~TOvDFeDANFeReport() override;
  QString ClassName() const override { return QStringLiteral("TOvDFeDANFeReport"); }

  TOvComponente* OvNFe() const { return ovNFe_; }
  // Raises EOvNFeException for a component that is not an NF-e component.
  void SetOvNFe(TOvComponente* componente);
  TfisTipoImpressao TipoDANFE() const { return tipoDANFE_; }
  virtual void SetTipoDANFE(TfisTipoImpressao v) {
    if (v != tipoDANFE_) tipoDANFE_ = v;
  }
  bool QuebraLinhaEmDetalhamentos = true;
  bool ImprimeTotalLiquido = true;
  TfisTributos ImprimeTributos = trbNormal;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  QString Protocolo;
  bool Cancelada = false;
  Currency vTribFed, vTribEst, vTribMun;
  QString FonteTributos, ChaveTributos;

  QString MontarSubPastaPDF(const QString& pasta) override;

  virtual void ImprimirDANFE(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFECancelado(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEResumido(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirEVENTO(TNFe* ANFe = nullptr);
  virtual void ImprimirEVENTOPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAO(TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* ANFe = nullptr);

  virtual QString SeparadorDetalhamentos() const;
  virtual QString ManterCodigo(const QString& scEAN, const QString& scProd) const;
  virtual QString ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const;
  virtual QString ManterUnidades(const QString& sUCom, const QString& sUTrib) const;
  virtual QString ManterQuantidades(double dQCom, double dQTrib) const;
  virtual QString ManterValoresUnitarios(double dVCom, double dVTrib) const;
  virtual QString ManterInfAdFisco(const TNFe& ANFe) const;
  virtual QString TrataDocumento(const QString& sCNPJCPF) const;
  virtual QString ManterinfAdProd(const TNFe& aNFE, int inItem) const;
  virtual QString ManterInfCompl(const TNFe& ANFe) const;
  virtual QString ManterInfContr(const TNFe& ANFe) const;
  virtual QString ManterObsFisco(const TNFe& ANFe) const;
  virtual QString ManterProcreferenciado(const TNFe& ANFe) const;
  virtual QString ManterVprod(double dVProd, double dvDesc) const;
  virtual QString ManterCst(TfisCRT dCRT, TfisCSOSNIcms dCSOSN, TfisCSTIcms dCST) const;
  virtual QString ManterdvTotTrib(double dvTotTrib) const;
  QString ManterXProd(const TNFe& aNFE, int inItem) const;

 protected:
  void Notification(TOvComponente* removido) override;

 private:
  [[noreturn]] void naoImplementado(const QString& rotina) const;
  TOvComponente* ovNFe_ = nullptr;
  TfisTipoImpressao tipoDANFE_ = tiRetrato;
};
