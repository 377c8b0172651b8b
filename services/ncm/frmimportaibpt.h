#pragma once
// "Importa IBPT / NCM": refills TIPI from the IBPT table downloaded from its address (a
// workstation setting). Only its front page is shown; the table page's commands (download, file,
// search, export, proxy) are built behind it.
#include <QDialog>
#include <memory>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TGradeLista;
class TImportaIBPT;

class TfrmImportaIBPT : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmImportaIBPT(QWidget* dono = nullptr);
  ~TfrmImportaIBPT() override;

  TImportaIBPT& Logica() const { return *logica_; }

  // The export choices, in the order of "Tipo de exportação".
  enum TEscolhaExportacao { expCSV, expDSV, expXML, expHTML, expTXT, expDelimitado };

  QStackedWidget* pgPaginas;
  // Front page.
  QLabel *lbTexto, *lbVersao, *lbQuantidade;
  QPushButton *btnImportar, *btnCancelarImportacao, *btnFechar;
  QProgressBar* pbProgresso;
  QListWidget* lstErros;
  // Table page.
  QTabWidget* tabTabela;
  TGradeLista* grdTIPI;
  QPlainTextEdit* mmErrosLinha;
  QLineEdit *edPesquisaNCM, *edArquivo, *edURL;
  QCheckBox* ckBuscaParcial;
  QComboBox* cbTipoExportacao;
  QPushButton *btnPesquisar, *btnAbrirArquivo, *btnDownload, *btnExportar, *btnSair, *btnProxy;

  Q_INVOKABLE void Importar();
  void Download();
  void AbrirArquivo();
  void Pesquisar();
  void Exportar();
  void Proxy();

 protected:
  void reject() override;

 private:
  template <class F>
  void acao(F&& f);
  QWidget* montaFrente();
  QWidget* montaTabela();
  std::unique_ptr<TImportaIBPT> logica_;
  bool importando_ = false;
  bool cancelar_ = false;
};
