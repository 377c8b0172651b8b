/*
 * Specializes the general configuration tree so that its general and file sections carry the NF-e
 * settings. TConfiguracoesNFe is the root: its factory overrides build the two derived sections,
 * and its accessors return them already typed. Each section holds a pointer back to the root,
 * through which it finds the INI section name and the owner. Loading, saving and copying run the
 * base class's part first and then the fields added here.
 */
#pragma once
// Configuration tree of the NF-e component: model, layout version, NFC-e QR-code settings and
// the folders of notes, events and number voidings.
#include "fiscal/dfe/ovconfiguracoes.h"
#include "fiscal/util/enumeracoesnfe.h"

class TGeralConfNFe : public TGeralConf {
 public:
  explicit TGeralConfNFe(TConfiguracoes* aConfiguracoes) : TGeralConf(aConfiguracoes) {}
  void Assign(const TGeralConf& de) override;
  void GravarIni(TOvIniFile& ini) const override;
  void LerIni(const TOvIniFile& ini) override;

  TfisModeloDF ModeloDF() const { return FModeloDF; }
  void SetModeloDF(TfisModeloDF valor);
  int ModeloDFCodigo() const { return FModeloDFCodigo; }
  TfisVersaoDF VersaoDF() const { return FVersaoDF; }
  void SetVersaoDF(TfisVersaoDF valor) { FVersaoDF = valor; }
  const QString& IdCSC() const { return FIdCSC; }
  void SetIdCSC(const QString& valor);
  const QString& CSC() const { return FCSC; }
  void SetCSC(const QString& valor);

  bool AtualizarXMLCancelado = false;
  TfisVersaoQrCode VersaoQRCode = veqr000;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

 private:
  TfisModeloDF FModeloDF = moNFe;
  // Must agree with the default of FModeloDF, since no setter runs at construction.
  int FModeloDFCodigo = 55;
  TfisVersaoDF FVersaoDF = ve400;
  // Both stay empty until set; SetIdCSC pads to six digits, SetCSC only trims.
  QString FIdCSC, FCSC;
};

class TArquivosConfNFe : public TArquivosConf {
 public:
  explicit TArquivosConfNFe(TConfiguracoes* aConfiguracoes) : TArquivosConf(aConfiguracoes) {}
  void Assign(const TArquivosConf& de) override;
  void GravarIni(TOvIniFile& ini) const override;
  void LerIni(const TOvIniFile& ini) override;

  QString GetPathNFe(TDateTime data = 0, const QString& cnpj = {}, const QString& ie = {}, int modelo = 0);
  QString GetPathEvento(TfisTpEvento tipoEvento, const QString& cnpj = {}, const QString& ie = {},
                        TDateTime data = 0);
  QString GetPathInu(const QString& cnpj = {}, const QString& ie = {});

  bool EmissaoPathNFe = false;
  bool SalvarEvento = false;
  bool SalvarApenasNFeProcessadas = false;
  bool NormatizarMunicipios = false;
  QString PathNFe, PathInu, PathEvento, PathArquivoMunicipios;
};

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesNFe(const TDonoConfiguracoes* aOwner = nullptr);

  // The static_cast is unchecked: it is valid only while CriarGeral returns a TGeralConfNFe. A
  // class derived from this one that overrides the factory must return that type or a descendant.
  TGeralConfNFe& Geral() const { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  TArquivosConfNFe& Arquivos() const { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }

 protected:
  // Called while this class's constructor is running, so an override in a further derived class
  // would not be reached from there.
  std::unique_ptr<TGeralConf> CriarGeral() override { return std::make_unique<TGeralConfNFe>(this); }
  std::unique_ptr<TArquivosConf> CriarArquivos() override { return std::make_unique<TArquivosConfNFe>(this); }
};
