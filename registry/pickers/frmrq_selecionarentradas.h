#pragma once
// "Selecionar Entradas": the stock entries of a period printed as totals, a summary or in detail,
// by situation and supplier, through the templates of the folder "rel". "Imprimir - [F8]" prints
// in a modal preview and closes the dialog; "Cancelar - [Esc]" closes it.
#include <memory>

#include "registry/pickers/dialogoseletor.h"
#include "registry/pickers/selecionarentradas.h"

class QComboBox;
class QRadioButton;

class tfrmrq_selecionarentradas : public TDialogoSeletor {
  Q_OBJECT
 public:
  explicit tfrmrq_selecionarentradas(QWidget* dono = nullptr, TRQDados* dados = nullptr);
  ~tfrmrq_selecionarentradas() override;

  QDateEdit *dtInicio, *dtFim;
  QRadioButton *rbTodas, *rbConfirmadas, *rbOrcamentos;
  QRadioButton *rbTotais, *rbResumido, *rbDetalhado;
  QComboBox* cbFornecedor;
  QPushButton *btImprimir, *btCancelar;
  TSelecionarEntradas& Logica() { return *logica_; }

  // The filter of the controls.
  TSelecionarEntradas::TFiltro Filtro() const;
  // Prints the chosen report in a modal preview (a missing template is told and nothing is
  // printed), then closes accepted.
  void Imprimir();

 private:
  std::unique_ptr<TSelecionarEntradas> logica_;
};

// Creates the browser, shows it modally and frees it.
void AbreSelecionarEntradas(QWidget* dono = nullptr);
