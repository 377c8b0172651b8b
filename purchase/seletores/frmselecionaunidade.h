#pragma once
// The unit picker "Unidade": the current store's units in one column; Enter picks the current
// row, Esc cancels. A fixed dialog without title-bar buttons, driven by the keyboard.
#include <QDialog>
#include <memory>

class QTableView;
class TRQDados;
class TSelecionaUnidade;
namespace zun::data {
class TDataSetModel;
}

class TfrmSelecionaUnidade : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int CODUNIDADE READ CODUNIDADE)
 public:
  explicit TfrmSelecionaUnidade(QWidget* parent = nullptr, TRQDados* dados = nullptr);
  ~TfrmSelecionaUnidade() override;
  QTableView* grdUnidades = nullptr;
  // TBUnidadesCODUNIDADE: the unit of the current row.
  int CODUNIDADE() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::unique_ptr<TSelecionaUnidade> logica_;
  zun::data::TDataSetModel* modelo_ = nullptr;
};
