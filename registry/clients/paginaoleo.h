#pragma once
// The page "&6 - Controle de Óleo" of the clients registry: the client's vehicles with their
// details and buttons, and the oil changes of the current vehicle with their edit panel.
#include <QWidget>

class QComboBox;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TGradeLista;
class TVeiculosCliente;
namespace zun::data {
class TDataBinder;
}

class TPaginaOleo : public QWidget {
  Q_OBJECT
 public:
  TPaginaOleo(QWidget* dono, TVeiculosCliente& veiculos);

  TGradeLista *gradeVeiculos, *gradeTrocas;
  QPushButton *btNovoVeiculo, *btEditarVeiculo, *btExcluirVeiculo, *btNovaTroca, *btEditarTroca,
      *btExcluirTroca;
  QGroupBox *grDetalhes, *pnTroca;
  QLabel *lbPlaca, *lbChassis, *lbPatrimonio, *lbKilometragem, *lbAno, *lbMarca, *lbObs, *lbCor;
  QDateEdit *edDataTroca, *edDataProxima;
  QDoubleSpinBox *edKmAtual, *edKmProxima, *edQuantidadeOleo;
  QComboBox* cbOleoTroca;
  QCheckBox *chkTrocouFiltro, *chkTrocouOleo, *chkTrocouFiltroAr;

  // Told after the vehicle editor or a delete (the registry focuses its search box).
  std::function<void()> AposVeiculo;

 private:
  void atualiza();
  void mostraDetalhes();
  void veiculo(bool novo);
  void excluirVeiculo();
  void primeiroBotaoTroca();
  void terceiroBotaoTroca();
  void religaOleos();
  bool executa(const std::function<void()>& passo);
  TVeiculosCliente& v_;
  zun::data::TDataBinder* ligacoes_;
};
