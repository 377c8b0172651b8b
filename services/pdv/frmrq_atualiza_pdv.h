#pragma once
// "Atualizar dados nos PDVs": the current store's terminals with "Enviar" and "Todos Produtos"
// ticked in place, the four options, "&Enviar" (queue and load), "&Transfere dados" (load only),
// the log pages "Resumo" and "Detalhes", the status, the progress bar with "Cancelar", and the
// terminal registry. It shows the load's lines and questions (ICargaPDV); the work is TCargaPDV's.
#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "services/pdv/interfacecarga.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TCargaPDV;
class TGradeLista;
namespace zun::data {
class TDBConnection;
}

class tfrmrq_atualiza_pdv : public QDialog, public ICargaPDV {
  Q_OBJECT
 public:
  explicit tfrmrq_atualiza_pdv(QWidget* dono = nullptr);
  ~tfrmrq_atualiza_pdv() override;

  TCargaPDV& Carga() const { return *carga_; }
  zun::data::TDBConnection& ConexaoPDV() const { return *conexao_; }

  QPushButton *suibutton2, *suibutton33, *bsSkinButton1, *btFechar, *btCancelar;
  QCheckBox *ckEnviarTodosClientes, *ckNaoAtualizarClientes, *ckAtualizarProdutos, *ckAtualizarNCM;
  TGradeLista* wwDBGrid1;
  QTabWidget* pgLog;
  QPlainTextEdit *mmResumo, *mmDetalhes;
  QLabel* lbStatus;
  QProgressBar* ProgressBar1;

  void suibutton2click();
  void suibutton33click();
  void bsSkinButton1Click();
  void marcatodospdvs(int valor);

  // ICargaPDV
  void Resumo(const QString& linha) override;
  void Detalhes(const QString& linha) override;
  void Status(const QString& texto) override;
  void StatusVisivel(bool visivel) override;
  void Progresso(int posicao, int maximo) override;
  void ProgressoVisivel(bool visivel) override;
  int Pergunta(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) override;
  bool Cancelado() override { return cancelar_; }
  void Som() override;
  // Closing; during a run it asks to cancel the run instead.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  // Space in the terminal list ticks from the keyboard.
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void leOpcoes();
  void alternaMarca(const QModelIndex& i);
  void emExecucao(bool sim);
  void atende();
  std::unique_ptr<zun::data::TDBConnection> conexao_;
  TCargaPDV* carga_;
  bool cancelar_ = false;
  bool aberto_ = false;
  QElapsedTimer atendido_;
};
