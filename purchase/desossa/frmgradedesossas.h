#pragma once
// "Grade de Desossas": the cutting layouts as cards (the source product's photo, the layout's
// name, the product's name and code) and the current layout's cuts in a grid where the weight,
// share and loss are typed, with the totals, the total weight and every action on layouts, cuts
// and product links.
#include <QDialog>
#include <QVariant>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTableView;
class TRQDados;
class TGradeDesossas;
namespace zun::data {
class TDataSetModel;
}

class tfrmgradedesossas : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmgradedesossas(QWidget* dono = nullptr, TRQDados* dados = nullptr);
  ~tfrmgradedesossas() override;

  QListView* lvDesossas = nullptr;
  QTableView* grdItensDesossa = nullptr;
  QLabel *lbNomeDesossa = nullptr, *lbProdutoDesossa = nullptr;
  QLineEdit* edPesoTotal = nullptr;
  QLabel *lbTotalPercentual = nullptr, *lbTotalQuebra = nullptr, *lbDiferenca = nullptr,
         *lbTotalPeso = nullptr, *lbDiferencaPeso = nullptr;
  QPushButton *btNova = nullptr, *btEditar = nullptr, *btExcluir = nullptr, *btFechar = nullptr,
              *btAdicionarCorte = nullptr, *btLigarProduto = nullptr, *btRemoverProduto = nullptr,
              *btRemoverCorte = nullptr, *btRecalcular = nullptr, *btReligar = nullptr;

  TGradeDesossas& Logica() { return *logica_; }
  // Stands on the layout whose field has the value (the item editor passes "ID" and its layout).
  Q_INVOKABLE bool Localizar(const QString& campo, const QVariant& valor);

  void Nova();
  void Editar();
  void Excluir();
  void AdicionarCorte();
  void LigarProduto();
  void RemoverProduto();
  void RemoverCorte();
  void RecalcularPesos();
  void Religar();

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void atualiza();
  void mostraTotais();
  void gravaPesoTotal();
  // Asks for a product (the product search with an empty text), checks it and, for a product
  // that is a cut of another layout, asks before linking; 0 when nothing is to be done.
  int escolheProdutoCorte();
  template <class F>
  void executa(F&& acao);
  std::unique_ptr<TGradeDesossas> logica_;
  TRQDados& dados_;
  zun::data::TDataSetModel* modeloDesossas_ = nullptr;
  zun::data::TDataSetModel* modeloCortes_ = nullptr;
  bool sincronizando_ = false;
};
