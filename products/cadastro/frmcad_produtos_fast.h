/*
 * Declares a dialog that switches between two cards: a list to find products and an editor for one
 * product. The form holds the widgets and forwards the work to logica_, whose datasets carry the
 * list and the open record; ligacoes_ redraws the bound controls after code changes a field. A
 * code from the search either opens a record or starts a new one, and saving or cancelling leads
 * back to the list or closes the dialog, depending on apenasUmItem_. The mostra methods switch the
 * cards, and the abre methods run other forms and then reload what those may have changed.
 */
#pragma once
// "Cadastro Rápido" (title "Cadastro de Produtos"): the product registry. The search card lists
// the current store's products by code, name or price; the registration card edits one product
// (main card and prices card), with its figures, its registries and tools. Opened for one product
// (ApenasUmItem), saving or cancelling closes it with the accepted or cancel result.
#include <QDialog>

#include "core/registroformularios.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QAction;
class QDoubleSpinBox;
class QSpinBox;
class TCadastroProdutos;
class TGradeLista;
namespace zun::data {
class TDataBinder;
}

class TfrmCad_Produtos_Fast : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool ApenasUmItem READ ApenasUmItem WRITE SetApenasUmItem)
  Q_PROPERTY(int UltimoID READ UltimoID)
  Q_PROPERTY(double TBPEditPRECOVENDA READ PrecoVendaEditado)
  Q_PROPERTY(bool Pesquisou READ Pesquisou)
 public:
  explicit TfrmCad_Produtos_Fast(QWidget* dono = nullptr);
  ~TfrmCad_Produtos_Fast() override;

  // Dereferences logica_ without a check, so it must point to a live object before anyone calls
  // this.
  TCadastroProdutos& Logica() const { return *logica_; }
  bool ApenasUmItem() const { return apenasUmItem_; }
  // The flag is read only when a save or a cancel finishes, so it can be set before or after the
  // product is opened.
  void SetApenasUmItem(bool v) { apenasUmItem_ = v; }
  int UltimoID() const;
  double PrecoVendaEditado() const;
  bool Pesquisou() const;

  // Q_INVOKABLE makes these callable by name through the meta-object system, so renaming one also
  // breaks callers that hold the name as text. A code with no product falls through to
  // NovoProdutodoCodigo.
  Q_INVOKABLE void EditaProdutodoCodigo(const QString& Codigo);
  Q_INVOKABLE void NovoProdutodoCodigo(const QString& Codigo);
  Q_INVOKABLE void GravaProduto();
  Q_INVOKABLE void CancelaEdicao();
  Q_INVOKABLE void NovoCodigo();
  Q_INVOKABLE void AbreGrade();
  Q_INVOKABLE void BloqueiaProduto();
  Q_INVOKABLE void ContaItensPDV();

  // Title bar.
  QLabel* lbTitulo;
  QPushButton *btMinimizar, *btFecharForm;
  // Cards.
  QStackedWidget *cardPanel, *cardCadastroInterno;
  QWidget *cardPesquisa, *cardCadastro, *cardEdicaoPrincipal, *cardPrecos;
  // Search card.
  QLineEdit* edCodigo;
  QToolButton* btPesquisar;
  QAction* acPesquisarPreco;
  TGradeLista* grProdutos;
  QLabel *lbQuantidade, *lbItensPDV, *lbContaPDV;
  QPushButton *btEditar, *btNovoCodigo, *btBalanca, *btCargaPDV, *btEtiquetas;
  QToolButton *btConfiguracao, *btMenuLista;
  QAction *acGeraEAN, *acImportarNCM, *acGerarEtiquetas, *acPrecoVenda;
  // Registration card.
  QLabel *lbCodigoProduto, *lbImagem, *lbFotoSetor, *lbStatus, *lbCirculo, *lbBloqueado, *lbBloqueadoImg,
      *lbValidaTributo, *lbImpostoAproximado, *lbMargemReal, *lbPrecoCusto, *lbPrecoSugerido, *lbEstoque;
  QLabel *lbRevendaA, *lbRevendaB, *lbRevendaC, *lbRevendaD;
  QPushButton *btCopiarCodigo, *btGTIN, *btNCM, *btICMS, *btCFOP, *btLimpaCFOP, *btUnidade, *btLimpaUnidade,
      *btSetor, *btLimpaSetor, *btCategoria, *btLimpaCategoria, *btSubcategoria, *btLimpaSubcategoria,
      *btReferencia, *btLimpaReferencia, *btFornecedor, *btLimpaFornecedor, *btFamilia, *btLimpaFamilia,
      *btImagem, *btLimpaImagem, *btMargem, *btSugerido, *btMargem2, *btSugerido2;
  QPushButton *btGravar, *btCancelar, *btGrade, *btBloquear, *btMais, *btMenos;
  QCheckBox *ckEmitirEtiquetas, *ckPesagem, *ckPermiteDesconto, *ckPerguntaComissao;
  QLineEdit *edNome, *edNomePeq, *edGTIN, *edEstoque, *edValidadeBalanca, *edPrecoCompra, *edPrecoVenda,
      *edMargem, *edComissao, *edRevendaA, *edRevendaB, *edRevendaC, *edRevendaD, *edPrecoQuantidade, *edPIS,
      *edCOFINS;
  QSpinBox* edQuantidadeAtacado;
  QComboBox *cbNCM, *cbICMS, *cbCFOP, *cbCSOSN, *cbUnidade, *cbOrigem, *cbCST, *cbSetor, *cbCategoria,
      *cbSubcategoria, *cbReferencia, *cbFornecedor, *cbFamilia, *cbCSTPIS, *cbCSTCOFINS;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* montaTitulo();
  QWidget* montaPesquisa();
  QWidget* montaCadastro();
  QWidget* montaPrincipal();
  QWidget* montaPrecos();
  void liga();
  void conecta();
  void ligaListas();
  void religa(QComboBox* c);
  void mostraCadastro(const QString& codigo);
  void mostraPesquisa();
  void atualizaLista();
  void atualizaStatus();
  void atualizaFiguras();
  void enterNaPesquisa();
  void abreLinhaAtual();
  void pesquisaPreco();
  void carregaTributos();
  void tributoEscolhido();
  void cstDigitado();
  void ncmDigitado();
  // The default stores 0 in the field. Pass an empty QVariant for a field that must become null
  // instead.
  void limpa(const char* campo, const QVariant& valor = 0);
  void copiaCodigo();
  void carregaImagem();
  void mostraFotoSetor();
  void setorEscolhido();
  void categoriaEscolhida();
  // lista does more than receive the focus: it also decides which query is reopened once the
  // registry closes.
  void abreRegistro(const QString& classe, const QList<TChamada>& chamadas, QComboBox* lista);
  void abreCFOP();
  void abreNCM();
  void abreFornecedores();
  void abreFerramenta(const QString& classe);
  void abreFormulaMargem();
  void abreFormulaVenda();
  void abreAlteraPrecos();
  void abreGeraEAN();
  void geraEtiquetasDaLista();
  void focaSeVisivel(QWidget* w);
  bool naPesquisa() const;
  void mostraErro(const std::exception& e);

  TCadastroProdutos* logica_;
  zun::data::TDataBinder* ligacoes_;
  bool apenasUmItem_ = false;
  // While this is true, tributoEscolhido returns without writing to the product.
  bool carregandoTributos_ = false;
  QLabel* lbVazio_ = nullptr;
};
