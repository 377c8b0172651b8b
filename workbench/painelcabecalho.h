#pragma once
// The header of the current document on the tab "Cliente/Fornecedor": the person code, the CFOP
// and substitution CFOP with their picker and erase buttons, the purchase/sale, emission-form and
// purpose combos, the dates, series and lot, bound to the header dataset; BloqueiaCabecalho and
// VaiParaItens.
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TNotasLancadas;
namespace zun::data {
class TDataBinder;
}

class TPainelCabecalho : public QWidget {
  Q_OBJECT
 public:
  TPainelCabecalho(TNotasLancadas& notas, QWidget* parent = nullptr);

  // Disables (true) or enables the header's editors; for kind 12 the dates stay enabled.
  void BloqueiaCabecalho(bool bloqueado, bool datasLiberadas = false);
  // True when the document has a CFOP; otherwise tells the operator and focuses the CFOP box.
  bool VaiParaItens();
  // The CFOP picker's choice applied to the document (Algorithm 1, steps 1, 3 and 4): the items
  // take it, and the header its code, nature of operation and remark text.
  void EscolheCFOP(int codcefop);

  // The CFOP picker: the code chosen in the CFOP registry for a search text; 0 when none was
  // chosen. Empty: the registry "TfrmRQ_Cadastro_CEFOP" opened by class name.
  std::function<int(const QString& pesquisa)> PickerCFOP;

  // The person searches and editors: by default the data module's (PesquisaCliente,
  // pesquisa_fornecedor, EditaCliente, EditaFornecedor); empty, the person key and the person
  // button do nothing. A search gives the code chosen, 0 when none was.
  std::function<int()> PesquisaCliente;
  std::function<int(int codigoAtual)> PesquisaFornecedor;
  std::function<void(int codigo)> EditaCliente;
  std::function<void(int codigo)> EditaFornecedor;
  // A person chosen by the person search: COD_CLI takes the code, then VaiParaItens.
  void EscolhePessoa(int codigo);
  // The client's or supplier's registry on COD_CLI (nothing for 0 or less), then TBForn again.
  void EditaClienteFornecedor();
  // After VaiParaItens accepted: the frame shows the items.
  std::function<void()> MostraItens;
  // The note's totals (AtualizaTotaisNota of the frame), after a CFOP is picked and when the
  // purpose changes; empty: nothing.
  std::function<void()> AtualizaTotais;

  QLabel* lbPessoa = nullptr;
  QLabel* lbDataEntradaSaida = nullptr;
  QLabel* lbTabelaPreco = nullptr;
  // "Tabela de Preços": the price table of an outgoing document's items.
  QComboBox* cbTabelaPreco = nullptr;
  // The person's data, read-only: name, trade name, kind, address, city and e-mail.
  QLabel* lbDadosPessoa = nullptr;
  QLineEdit* edFornecedorCliente = nullptr;
  QPushButton* btnEditaPessoa = nullptr;
  QLineEdit* edCEFOP = nullptr;
  QPushButton* btnLimpaCFOP1 = nullptr;
  QLineEdit* bsSkinDBEdit10 = nullptr;  // substitution CFOP
  QPushButton* btnLimpaCFOPSubst = nullptr;
  QLineEdit* edNaturezaOperacao = nullptr;
  QComboBox* edVendaCompra = nullptr;
  QComboBox* cbFormaEmissao = nullptr;
  QWidget* pnJustificativa = nullptr;
  QLineEdit* edJustificativa = nullptr;
  QComboBox* cbFinalidade = nullptr;
  QComboBox* cbDestino = nullptr;
  QDateEdit* edEntradaSaida = nullptr;
  QLineEdit* edSerie = nullptr;
  QLineEdit* edLote = nullptr;
  QPlainTextEdit* mmObservacoes = nullptr;
  // "Totalizar ICMS": hidden, it shows SOMAICMSTOTALNOTA of the current document.
  QCheckBox* chkTotalizarICMSXX = nullptr;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  int escolheNoRegistro(const QString& pesquisa);
  void mostraPessoa();
  TNotasLancadas& notas_;
  zun::data::TDataBinder* binder_ = nullptr;
};
