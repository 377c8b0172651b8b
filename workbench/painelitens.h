#pragma once
// The "Produtos" page: the product search box with its insert icon, the price tables, the
// document-wide "Sit. Trib" and "CSOSN", the items toolbar, the items grid grdItens with the
// selected item's details, and the cut card (painel de desossa) of the selected item.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TItensNota;
class TVisaoDesossa;
namespace zun::data {
class TDataSetModel;
}

class TPainelItens : public QWidget {
  Q_OBJECT
 public:
  TPainelItens(TItensNota& itens, QWidget* parent = nullptr);

  QLineEdit* edPesquisaProduto = nullptr;
  QPushButton* btnInserir = nullptr;
  QComboBox* ComboTabelaPreco = nullptr;
  QComboBox* edSITTrib = nullptr;
  QPushButton* btnMudaSITTrib = nullptr;
  QComboBox* cbCSOSN = nullptr;
  QPushButton* btnCSOSN = nullptr;
  QPushButton *btnItemNovo = nullptr, *btnItemEditar = nullptr, *btnItemExcluir = nullptr,
              *btnEditarProduto = nullptr, *btnItemEtiqueta = nullptr;
  QTableView* grdItens = nullptr;
  QLabel* lbSemItens = nullptr;
  QLabel* lbDetalheItem = nullptr;

  // The quick product registration: on the selected item's code ("Cadastro" with items), or on
  // an empty code ("Novo", F10 on the header tab); then the item view is refreshed.
  void AbreCadastroRapido(const QString& codigo = {});
  // Reloads the tax situations of "Sit. Trib".
  void CarregaSituacoes();

 Q_SIGNALS:
  // The selected item changed (its index, 0 with no items).
  void itemMudou();

 private:
  void pesquisa();
  void mostraDetalhe();
  TItensNota& itens_;
  zun::data::TDataSetModel* modelo_ = nullptr;
};

class TPainelDesossa : public QWidget {
  Q_OBJECT
 public:
  TPainelDesossa(TVisaoDesossa& visao, QWidget* parent = nullptr);
  QLabel* lbProduto = nullptr;
  QLineEdit *edCustoItem = nullptr, *edPesoItem = nullptr;
  QPushButton* btnAtualizarDesossa = nullptr;
  QPushButton* btnDesossaCadProd = nullptr;
  QTableView* wwDBGrid2 = nullptr;
  QLabel *lbVenda = nullptr, *lbCusto = nullptr, *lbMargemGeral = nullptr;
  // The item shown: its name (DTProdEntDataChange), entry-unit price and weight.
  void MostraItem(const QString& nome, double custo, double peso);

 private:
  TVisaoDesossa& visao_;
};
