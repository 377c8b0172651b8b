#pragma once
// The tab "Transportadora" of the current document: the carrier code with its search and the
// carrier's name, the freight mode, the vehicle's plate and the plate's state, bound to the
// header dataset.
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class TNotasLancadas;
namespace zun::data {
class TDataBinder;
}

class TPainelTransportadora : public QWidget {
  Q_OBJECT
 public:
  TPainelTransportadora(TNotasLancadas& notas, QWidget* parent = nullptr);

  // The carrier search, positioned at the current code: the code chosen, or 0 when none was. By
  // default the data module's (pesquisatransportadora); empty, the key does nothing.
  std::function<int(int codigoAtual)> PesquisaTransportadora;
  // A carrier chosen: its code goes to TRANSPORTADORA and its state (TBTrans reopened) to UFPLACA.
  void EscolheTransportadora(int codigo);
  // The carrier's share of BloqueiaCabecalho: the carrier code, freight mode, plate and plate state.
  void Bloqueia(bool bloqueado);

  QLineEdit* edTransportadora = nullptr;
  QLabel* lbNomeTransportadora = nullptr;
  QComboBox* cbModeloFrete = nullptr;
  QLineEdit* edPlaca = nullptr;
  QLineEdit* edUFPlaca = nullptr;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void mostra();
  TNotasLancadas& notas_;
  zun::data::TDataBinder* binder_ = nullptr;
};
