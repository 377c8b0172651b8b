#pragma once
// The tab "Configurar NFE": the seven tabs of pgConfiguracoes that show and edit the NF-e
// settings, with the certificate, logo and folder buttons and "Status do Serviço".
#include <QWidget>
#include <functional>

#include "workbench/configuracaonfe.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TDFeSSL;
namespace zun::data {
class TDataSet;
class TDataBinder;
}  // namespace zun::data

class TPaginaConfiguracoesNFe : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaConfiguracoesNFe(const QString& pastaPrograma, QWidget* parent = nullptr);

  // PreparaConfiguracaoNFe's first step: the combos of the enumerations.
  void PreencheCombos();
  // The emitter boxes, the tax regime, "Não mostrar impostos aproximádos" and "Impressão
  // unidade/quantidade" show and edit the store's configuration row.
  void VinculaConfiguracao(zun::data::TDataSet* config);
  void Mostrar(const TDadosConfigNFe& d);
  TDadosConfigNFe Valores() const;

  // The component's certificate facade, for the serial and list buttons.
  std::function<TDFeSSL*()> SSL;
  // "Status do Serviço": the frame saves, applies and queries.
  std::function<void()> AoStatusServico;
  // A library combo changed: the frame sets it in the component and shows the four again.
  std::function<void(int combo, int valor)> AoMudarBiblioteca;
  // A key in the emitter's city-code box (other than Esc and Tab): the city picker.
  std::function<void(const QString& texto)> AoEscolherCidade;
  // The certificate information and test buttons; the frame shows their answers.
  std::function<void(const QString& botao)> AoBotaoCertificado;

  // The document header's emission-form combo, which the "FormaEmissao" key selects (not
  // owned; without it the value read is kept as it was).
  QComboBox* cbFormaEmissao = nullptr;

  QTabWidget* pgConfiguracoes = nullptr;
  QComboBox *cbSSLLib = nullptr, *cbCryptLib = nullptr, *cbHttpLib = nullptr, *cbXmlSignLib = nullptr;
  QComboBox *cbSSLType = nullptr, *cbVersaoDF = nullptr, *cbModeloDF = nullptr;
  QComboBox *cbUF = nullptr, *cbTipoDANFE = nullptr;
  QLineEdit *edtCaminho = nullptr, *edtSenha = nullptr, *edtNumSerie = nullptr, *edtArquivoCAs = nullptr;
  QPushButton* sbtnArquivoCAs = nullptr;
  QLineEdit *edtFormatoAlerta = nullptr, *edtIdToken = nullptr, *edtToken = nullptr, *edtPathLogs = nullptr,
            *edtPathSchemas = nullptr;
  QRadioButton *rbProducao = nullptr, *rbHomologacao = nullptr;
  QWidget* rgTipoAmb = nullptr;
  QLineEdit *edtAguardar = nullptr, *edtTentativas = nullptr, *edtIntervalo = nullptr;
  QSpinBox* seTimeOut = nullptr;
  QLineEdit *edtProxyHost = nullptr, *edtProxyPorta = nullptr, *edtProxyUser = nullptr,
            *edtProxySenha = nullptr;
  QLineEdit *edtPathNFe = nullptr, *edtPathCan = nullptr, *edtPathInu = nullptr, *edtPathDPEC = nullptr,
            *edtPathCCe = nullptr, *edtPathEvento = nullptr;
  QLineEdit *edtEmitCNPJ = nullptr, *edtEmitIE = nullptr, *edtEmitRazao = nullptr, *edtEmitFantasia = nullptr,
            *edtEmitFone = nullptr, *edtEmitCEP = nullptr, *edtEmitLogradouro = nullptr,
            *edtEmitNumero = nullptr, *edtEmitComp = nullptr, *edtEmitBairro = nullptr,
            *edtEmitCodCidade = nullptr, *edtEmitCidade = nullptr, *edtEmitUF = nullptr;
  QLineEdit *edtSmtpHost = nullptr, *edtSmtpPort = nullptr, *edtSmtpUser = nullptr, *edtSmtpPass = nullptr,
            *edtEmailAssunto = nullptr, *edtLogoMarca = nullptr;
  QPlainTextEdit* mmEmailMsg = nullptr;
  QCheckBox *chkRespTecnico = nullptr, *ckAtualizarXML = nullptr, *ckExibirErroSchema = nullptr,
            *ckSalvar = nullptr, *ckRetirarAcentos = nullptr, *ckVisualizar = nullptr,
            *ckSalvarSOAP = nullptr, *cbxAjustarAut = nullptr, *ckSalvarArqs = nullptr,
            *ckPastaMensal = nullptr, *ckAdicionaLiteral = nullptr, *ckEmissaoPathNFe = nullptr,
            *ckSalvaPathEvento = nullptr, *ckSepararPorCNPJ = nullptr, *ckSepararPorModelo = nullptr,
            *ckSalvarCancCCeEventos = nullptr, *cbEmailSSL = nullptr, *cbEmailAutoTLS = nullptr,
            *chkNaoPerguntarFinanceiro = nullptr, *chkAproximados = nullptr;
  QComboBox *cbRegimeFiscal = nullptr, *cbUnidadeQuantidade = nullptr;
  QPushButton *sbtnCaminhoCert = nullptr, *sbtnGetCert = nullptr, *sbtnListaCert = nullptr,
              *btnStatusServico = nullptr, *sbtnLogoMarca = nullptr;
  // Certificate tests: the sample text, "Assinar", the X509 data and the (hidden) answers memo.
  QLineEdit* edtSha256 = nullptr;
  QCheckBox* cbAssinar = nullptr;
  QPlainTextEdit *mmX509 = nullptr, *MemoResp = nullptr;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  QLineEdit* pasta(QWidget* dono, const QString& nome, QLayout* l, const QString& rotulo);
  void escolhePasta(QLineEdit* caixa);
  void mostraConfiguracao();
  QString pasta_;
  int formaEmissao_ = 0;
  zun::data::TDataSet* config_ = nullptr;
  zun::data::TDataBinder* binder_ = nullptr;
};
