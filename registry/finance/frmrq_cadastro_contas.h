#pragma once
// The accounts registry "Cadastro de Contas": the store's bank and cash accounts of the data
// module, listed on one card and edited on the other, with the bank's slip settings on two
// pages shown for bank accounts, the bank picked from the slip engine's list, the balance
// recalculated from the settled entries and the opening-balance entry of a new account.
#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QTableView;
class TCadastroContas;
class TGradeLista;
class TGrupoOpcoes;
namespace zun::data {
class TDataBinder;
}

class tfrmrq_cadastro_contas : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmrq_cadastro_contas(QWidget* dono = nullptr);
  ~tfrmrq_cadastro_contas() override;

  TCadastroContas& Logica() const { return *logica_; }

  QStackedWidget* CardPanel1;
  QWidget *cardLista, *cardEditar;
  TGradeLista* wwDBGrid1;
  QTableView* dbgrid1;  // hidden: every field, for the printed list
  QAction *actNovo, *actEdita, *actGravar, *actCancelar, *actExcluir, *actImprimir, *actRecalcular,
      *actFechar;
  QAction *actPrimeiro, *actAnterior, *actProximo, *actUltimo;
  QPushButton* btnRecalcula;
  TGrupoOpcoes* suiDBRadioGroup1;
  QTabWidget* pgBanco;
  QLineEdit *edCodigo, *edConta, *edDigitoConta, *edDescricao, *edSaldoInicial, *edCodigoCedente, *edAgencia;
  QLineEdit *edBancoDigito, *edBancoNumero, *edNumeroCorrespondente, *edTamanhoNossoNumero, *edConvenio;
  QLineEdit *edDirRemessa, *edDirRetorno, *edNumeroRemessa, *edInstrucao1, *edInstrucao2, *edEspecie;
  QLineEdit *edEspecieMoeda, *edMensagemLocal, *edCarteira, *edNossoNumero, *edNumeroDocumento, *edMultas,
      *edJuros;
  QPlainTextEdit* edMensagem;
  QComboBox *ComboResp, *cbBanco, *cbLayout, *cbHomologacao, *cbImprimeMsg, *cbLeCedente, *cbAceite,
      *cbLayoutRemessa;
  QPushButton *suiButton1, *suiButton2;

 protected:
  void done(int r) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  QWidget* montaEdicao();
  void atualiza();
  void gravar();
  void excluir();
  void recalcular();
  void bancoEscolhido(int indice);
  void mostraBanco();
  bool executa(const std::function<void()>& passo);

  std::unique_ptr<TCadastroContas> logica_;
  zun::data::TDataBinder* ligacoes_;
  bool mostrando_ = false;
};
