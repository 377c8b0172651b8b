#pragma once
// "Cadastro de Setores Regionais": the clients' regional sectors and the
// salespeople who serve each. Every outcome is told in a box: plain ones for
// success, failure and missing input, warnings for the questions and the
// refusals of a rule.
#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TCadastroSetorRegional;
class TGradeLista;

class TfrmCadSetorRegional : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCadSetorRegional(QWidget* dono = nullptr);
  ~TfrmCadSetorRegional() override;

  TCadastroSetorRegional& Setores() const { return *logica_; }

  QLineEdit* edNome;
  QComboBox* cbVendedor;
  TGradeLista *gradeSetores, *gradeVinculados;
  QPushButton *btRelatorio, *btCadastrar, *btExcluirSetor, *btVincular, *btExcluirVinculo, *btFechar;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void cadastrar();
  void excluirSetor();
  void vincular();
  void excluirVinculo();
  void preencheVendedores();
  // Runs a step: missing input shows in a plain box, a rule broken as a
  // warning; any other failure shows the failure text.
  bool executa(const std::function<void()>& passo, const QString& falha);
  std::unique_ptr<TCadastroSetorRegional> logica_;
};
