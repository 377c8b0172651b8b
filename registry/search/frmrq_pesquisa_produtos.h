#pragma once
// The type-ahead product search: a text searched first among the current store's product codes,
// then among the names (a prefix unless it holds "%"), the rows picked from the result list.
// Deactivated products never appear. The caller reads vCodigo or the current row of TBProdutos.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TLXQuery;
namespace zun::data {
class TDataSetModel;
}

class tfrmrq_pesquisa_produtos : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int vCodigo MEMBER vCodigo)
  Q_PROPERTY(bool Pesquisando MEMBER Pesquisando)
  Q_PROPERTY(bool Editando MEMBER Editando)
  Q_PROPERTY(int campoatual MEMBER campoatual)
 public:
  explicit tfrmrq_pesquisa_produtos(QWidget* dono = nullptr);
  ~tfrmrq_pesquisa_produtos() override;

  QWidget* pnPesquisa;
  QLineEdit* edPesquisa;
  QLabel* lbNenhum;
  QPushButton *suiButton1, *suiButton2;
  TLXQuery* TBProdutos;
  zun::data::TDataSetModel* DataProdutos;

  int vCodigo = 0;
  bool Pesquisando = false;
  bool Editando = false;
  int campoatual = 0;
  QString CampoDePesquisa;
  bool PrimeiraPesquisa = true;

  // Searches the text when a search is pending: codes first, then names.
  Q_INVOKABLE void PesquisaProduto(const QString& ConteudoPesquisa);
  Q_INVOKABLE void edPesquisaChange();
  // The price column shown as PRECOVENDA for a campoatual (0 to 5; the sale price otherwise).
  static QString ColunaPreco(int campo);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  QString listaCampos() const;
};
