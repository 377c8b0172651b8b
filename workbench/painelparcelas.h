#pragma once
// The tab "Parcelas" of the editing page: the payment type, the down payment, the payment
// method, the number of instalments, the first date, the due-date rule and the document
// numbering, bound to the header; the instalment grid with its total; and the routines that
// recompute the plan through the instalment controller.
#include <QWidget>
#include <functional>
#include <memory>

#include "documents/parcelasnota.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class TLXQuery;
class TRQDados;
namespace zun::data {
class TDataSet;
class TDataBinder;
class TMemTable;
class TDataSetModel;
}  // namespace zun::data

class TPainelParcelas : public QWidget {
  Q_OBJECT
 public:
  // cabecalho: the header dataset; formas: the store's payment methods (TBFormasPagamento).
  TPainelParcelas(TRQDados& dados, zun::data::TDataSet* cabecalho, zun::data::TDataSet* formas,
                  QWidget* parent = nullptr);
  ~TPainelParcelas() override;

  // The datasets of the plan: the document's rows with TOTALPARCELA, DIASEMANA and
  // FORMADESCRITIVA; their total; the in-memory twin; the chosen payment method.
  TLXQuery* TBParcelasNota = nullptr;
  TLXQuery* TBTotalParcelas = nullptr;
  zun::data::TMemTable* TBParcelasBC = nullptr;
  zun::data::TMemTable* TBMFpag = nullptr;
  // The controller (Parcelamento of the workbench).
  std::unique_ptr<TControllerParcelas> Parcelamento;

  QGroupBox* cbTipoPagamento = nullptr;
  QButtonGroup* grupoTipo = nullptr;
  QWidget* pnEntrada = nullptr;
  QLineEdit* edEntrada = nullptr;
  QComboBox* ComboForma = nullptr;
  QPushButton* btnFormasPagamento = nullptr;
  QSpinBox* edParcelas = nullptr;
  QLabel* Label9 = nullptr;
  QDateEdit* dtInicio = nullptr;
  QWidget* pnvencimentos = nullptr;
  QCheckBox* rdVencFixo = nullptr;
  QSpinBox* edInterDias = nullptr;
  QLineEdit* edNumAntes = nullptr;
  QSpinBox* edContadorNumDOC = nullptr;
  QPushButton* RzBitBtn1 = nullptr;
  QLabel* lbSemEntrada = nullptr;
  QLabel* lbTotalParcelas = nullptr;
  QTableView* gridFinanceiro = nullptr;

  // The index of the payment-type radio group (0 "À vista", 1 "Com entrada", 2 "Sem Entrada").
  int TipoPagamento() const;
  void SetTipoPagamento(int indice);

  // The workbench's instalment routines.
  void AbreParcelasNota(int codvenda);
  void AtualizaParcelasNota(int codvenda);
  void RecalculaParcelas();
  void CalculaParcelasNota();
  void PreparaPainelParcelas();
  double TotalParcelasNota() const;
  void ApagaParcelasNota();

  // The payment-method editor of the finance part (empty: the button does nothing).
  std::function<void()> EditaFormasPagamento;
  // "Today" (tests set their own).
  std::function<QDate()> Relogio;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  bool emEdicao() const;
  QDate hoje() const;
  void mostraAviso(const QString& texto);
  void atualizaTotal();
  void carregaFormas();
  void escolheForma(int indice);
  void mostraDoCabecalho();

  TRQDados& dados_;
  zun::data::TDataSet* cabecalho_;
  zun::data::TDataSet* formas_;
  zun::data::TDataBinder* binder_ = nullptr;
  zun::data::TDataSetModel* modelo_ = nullptr;
  bool preenchendo_ = false;
};
