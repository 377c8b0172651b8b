#pragma once
// "Importar XML": a supplier's NF-e file read and recorded (supplier, carrier, import header and
// items), its items related to the registry's products in the item grid, and OK writing the
// purchase document. The opener creates the form by class name, calls Abre_XML with the file
// and, when it returns true, sets VemdeFora and vIDCompraOutraJanela, shows pnCabecalhoNota and
// runs it modally; after OK it reads vIDNotadeRetorno. On false it frees the form.
#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableView;
class QTreeView;
class QWidget;
class QGroupBox;
class QSortFilterProxyModel;
class QTableWidget;
class TRQDados;
class TOvNFe;
class TGravacaoNotaImportada;
class TItensImportados;
class TModeloItensXML;
namespace zun::data {
class TDataSetModel;
}

class TfrmImportaXML : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool VemdeFora MEMBER VemdeFora)
  Q_PROPERTY(int vIDCompraOutraJanela MEMBER vIDCompraOutraJanela)
  Q_PROPERTY(int vIDNotadeRetorno MEMBER vIDNotadeRetorno)
 public:
  explicit TfrmImportaXML(QWidget* dono = nullptr, TRQDados* dados = nullptr);
  ~TfrmImportaXML() override;

  // Reads the file, asks what must be asked and records it. False (after its message) for a
  // refused file, a failed or cancelled recording, and silently after "Não" to a question; no
  // exception leaves it.
  Q_INVOKABLE bool Abre_XML(const QString& NomedoArquivo);

  // --- the form state
  QString vEstadodeOrigem, vEstadoDestino;
  QString vSQLXMLNotaImportado;
  int vEntradaOuSaida = 0;
  int vCodFornAtual = 0;
  int vtipocliforn = 0;
  double vPrecoVenda = 0;
  double vPerc_Diferenca = 0;
  QString vRegimeTrib;
  int vIDNotadeRetorno = 0;
  int vIDMaster = 0;
  bool VemdeFora = false;
  int vIDCompraOutraJanela = 0;

  // --- controls
  QWidget* pnCabecalhoNota = nullptr;
  QTableView* gridCabecalho = nullptr;
  QSplitter* splitterCabecalho = nullptr;
  QTreeView* gridItens = nullptr;
  QPushButton *btnOK = nullptr, *btnCancelar = nullptr, *btnEdita = nullptr, *btnNovo = nullptr;
  QGroupBox* rgTipoNota = nullptr;
  QRadioButton *rbVenda = nullptr, *rbCompra = nullptr;
  QCheckBox* AtualizaNCMCadastro = nullptr;
  QWidget* pnProgresso = nullptr;
  QLabel* lbProgresso = nullptr;
  QProgressBar* pbProgresso = nullptr;
  QPushButton* btnCancelaProgresso = nullptr;

  TGravacaoNotaImportada& Gravacao() { return *gravacao_; }
  TItensImportados& Itens() { return *itens_; }
  TModeloItensXML& ModeloItens() { return *modelo_; }

  // --- the item actions on the grid's current item
  void RelacionaProdutoItem(bool pesquisa);
  void btnEditaClick();
  void btnNovoClick();
  void AlteraPrecoVendaNovo();
  void AlteraFatorItem();
  // Opens the tax line of a grid row.
  void AbreTributos(int linha, bool abre = true);
  // The grid's current row (in the items' order), -1 when none.
  int LinhaAtual() const;
  void SelecionaLinha(int linha);

  // The finish (FormCloseQuery → FinalizaImportacaoParaVenda): true when the document was written.
  bool FinalizaImportacaoParaVenda(int vIDCompra);

 Q_SIGNALS:
  // Before each item of the recording and of the finish (index from 0), while the progress panel shows.
  void ProgressoImportacao(int indice);

 public Q_SLOTS:
  void done(int r) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool GravaNotaImportada();
  void montaTela();
  QWidget* montaCabecalho();
  QWidget* montaBarra();
  void preencheCabecalho();
  void atualizaGrade();
  void mostraProgresso(const QString& texto, int maximo);
  void escondeProgresso();
  bool passoProgresso(int indice);
  void botaoDaCelula(const QModelIndex& indice);
  void poeNaFrente();
  TRQDados& dados_;
  std::unique_ptr<TOvNFe> componente_;
  std::unique_ptr<TGravacaoNotaImportada> gravacao_;
  TItensImportados* itens_ = nullptr;
  TModeloItensXML* modelo_ = nullptr;
  QSortFilterProxyModel* ordem_ = nullptr;
  zun::data::TDataSetModel* modeloCabecalho_ = nullptr;
  QHash<QString, QLabel*> rotulos_;
  bool cancelado_ = false;
  bool finalizando_ = false;
};
