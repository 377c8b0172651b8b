#pragma once
// The widget base of the registry forms: the read-only grid over the member's dataset (its
// highlighted cells white on black), the button bar whose captions and enabling follow the
// dataset's state, the keys (the form sees every key first: new/save, Esc, Up/Down while the
// grid lacks the focus, Enter by the member's rule), the accelerator filter, the delete
// question and print through the list report over a hidden plain grid. Closing by any means
// cancels a pending row. A member adds its edits above or below the grid and binds them.
#include <QDialog>
#include <functional>
#include <memory>

#include "registry/base/gradelista.h"
#include "registry/base/registro.h"

class QBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
namespace zun::data {
class TDataSetModel;
class TDataBinder;
}  // namespace zun::data

class RegistryForm : public QDialog {
  Q_OBJECT
 public:
  RegistryForm(QWidget* dono, std::unique_ptr<TRegistro> logica);
  ~RegistryForm() override;

  TRegistro& Logica() const { return *logica_; }
  // Makes the first row whose field equals the value current (callers that open the form
  // on a given row); false when there is none.
  Q_INVOKABLE bool Localizar(const QString& campo, const QVariant& valor);
  // The same in another dataset of the member (by object name, such as a master list "TBSetor");
  // false when the member has no such dataset or no such row.
  Q_INVOKABLE bool LocalizarEm(const QString& dataset, const QString& campo, const QVariant& valor);
  // Puts the current row in edit state (callers that open the form on a row to change it); false
  // when the list is empty.
  Q_INVOKABLE bool Editar();

  TGradeLista* gradeLista;
  QTableView* gradeImpressao;  // hidden: the columns the printed list shows
  QWidget* pnBotoes;
  QPushButton *btPrimeiro, *btAnterior, *btProximo, *btUltimo, *btImprimir, *btNovo, *btExcluir, *btFechar;
  zun::data::TDataSetModel* modelo;
  zun::data::TDataBinder* ligacoes;

  // The pattern's actions, as the buttons and keys run them.
  void NovoOuGravar();
  void ExcluirOuCancelar();
  void Imprimir();

 protected:
  // The grid's columns: field names and captions, in order.
  void MontaGrade(const QStringList& campos, const QStringList& titulos);
  // Places a member's panel above the grid, or below it (above the button bar).
  void InsereAcima(QWidget* w);
  void InsereAbaixo(QWidget* w);
  // The edit panel of a member of code and name: the key, read-only, and the name typed in
  // upper case (at most `tamanho` letters), each under its caption.
  QWidget* PainelCodigoNome(QLineEdit*& codigo, QLineEdit*& nome, const char* nomeEdit, const QString& rotulo,
                            int tamanho);
  // The panel "pnOK" of the members that close with a result (the pickers): the OK and cancel
  // buttons at the right, below the grid; cancel rejects, OK is the member's.
  QWidget* PainelOK(QPushButton*& ok, QPushButton*& cancelar, const QString& captionOK,
                    const QString& captionCancelar);
  // Follows the dataset's state; members extend it for their panels.
  virtual void AtualizaEstado();
  // The form sees every key of its controls first; true when the key was used.
  virtual bool Tecla(QWidget* alvo, QKeyEvent* e);
  // Runs a step of the logic; a refusal is shown and gives false. Other failures go on to
  // the application's handler.
  bool Executa(const std::function<void()>& passo);
  void MostraRecusa(const ERecusa& r);
  // A question or message in the member's kind of box.
  int Pergunta(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes, TCaixaRegistro caixa) const;
  // Focuses a control of the form by name when it can take the focus.
  void Foca(const QString& nome);

  void done(int r) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  std::unique_ptr<TRegistro> logica_;
  QVBoxLayout* layout_;
  int posicaoGrade_ = 0;
};
