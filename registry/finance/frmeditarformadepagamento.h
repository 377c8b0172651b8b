#pragma once
// The payment-method editor "Editar forma de pagamento": the store's methods on the left, the
// edited method on the right with its pages for the terminals, the card control and the
// settlement defaults. It closes with OK (the current method's key readable as `codfmpag`) or
// Cancel.
#include <QDialog>
#include <QPixmap>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TFormasPagamento;
class TGradeLista;
class TGrupoOpcoes;
namespace zun::data {
class TDataBinder;
}

class tfrmeditarformadepagamento : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int codfmpag READ codfmpag)
 public:
  explicit tfrmeditarformadepagamento(QWidget* dono = nullptr);
  ~tfrmeditarformadepagamento() override;

  TFormasPagamento& Logica() const { return *logica_; }
  int codfmpag() const;

  TGradeLista* grade;
  QLineEdit* edDescricao;
  QComboBox* cbGrupo;
  QTabWidget *pgPrincipal, *pgAvancado;
  // "PDV"
  QCheckBox *chkEnviaPDV, *chkTotalDividido, *chkPerguntarDesc, *chkTEF;
  QLineEdit *edDescAcrePadrao, *edTrocoMaximo;
  QSpinBox* edIdxImg;
  QLabel* imgBandeira;
  QGroupBox *pnDinheiro, *pnCartaoPOS, *pnPromissoria;
  TGradeLista *gradeSemPOS, *gradeComPOS;
  QPushButton *btnPOSADD, *btnPOSREM;
  QPlainTextEdit* memoPromissoria;
  QComboBox* cbCampo;
  QPushButton *btnInserirCampo, *RzButton2;
  // "Controle de Cartões"
  QComboBox *cbTipoPgto, *cbTipoBaixa;
  QCheckBox* chkCalculaTaxa;
  QLineEdit *edPercentualTaxa, *edDiaCartao, *edOrdem;
  TGrupoOpcoes* rgTipoVencimento;
  QLabel *lbTipoTerceiro, *lbNomeTerceiro;
  QLineEdit* edPesquisaTerceiro;
  QPushButton *btnNovoCliente, *sButton3, *sButton1;
  // "Avançado"
  QComboBox *cbConta, *cbPlanoRec, *cbSubPlanoRec, *cbPlanoDesp, *cbSubPlanoDesp, *cbFornecedor;
  QLineEdit* edDescricaoPadrao;
  TGrupoOpcoes *rgImportarPara, *rgTipoImportacao;
  QCheckBox* chkCopiaDados;
  QPushButton *suiButton7, *btnNovoPlanoRec, *btnEditarPlanoRec, *btnNovoPlanoDesp, *btnEditarPlanoDesp;
  QPushButton *btnNovoFornecedor, *btnEditarFornecedor;
  QPushButton *btnNovoGravar, *btnExcluir, *btnImprimir, *btnOK, *btnCancelar;

  // The picture of a card brand (0 to 8).
  static QPixmap ImagemBandeira(int indice);

 protected:
  void done(int r) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* montaPDV();
  QWidget* montaCartoes();
  QWidget* montaAvancado();
  void atualiza();
  void novoGravar();
  void excluir();
  void imprimir();
  void inserirCampo();
  void textoPadrao();
  void limitaLinhas();
  void grupoDigitado();
  void abrePlanos();
  void abreContas();
  void mostraTerceiro();
  void pesquisaTerceiro(bool porCodigo);
  void novaPessoa(bool cliente);
  void pesquisarCredor();
  bool executa(const std::function<void()>& passo);

  std::unique_ptr<TFormasPagamento> logica_;
  zun::data::TDataBinder* ligacoes_;
  std::function<void()> relookups_;
  QString textoAnterior_;
  bool limitando_ = false;
};
