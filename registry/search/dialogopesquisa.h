#pragma once
// The base of the search dialogs: a search box, a result query shown in a grid, and the flag of
// a pending search (the text changed since the last search). The form sees every key first:
// Enter asks to confirm (refused while a search is pending: the box is focused and its text
// selected) and then searches, F8 confirms, Esc cancels, Up and Down move the current row while
// the grid lacks the focus; confirming with no row shows the dialog's message and stays open.
#include <QDialog>
#include <QVariant>

#include "platform/ui/tiposmensagem.h"

class QKeyEvent;
class QLineEdit;
class TGradeLista;
class TLXQuery;

// The store the searches are limited to: the configuration row's CODLOJA, else the current store.
int CodigoLojaConfigurada();

class TDialogoPesquisa : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool Pesquisando READ Pesquisando WRITE SetPesquisando)
 public:
  explicit TDialogoPesquisa(QWidget* dono = nullptr);
  ~TDialogoPesquisa() override;

  bool Pesquisando() const { return pesquisando_; }
  void SetPesquisando(bool v) { pesquisando_ = v; }
  // A field of the result's current row; empty when the result holds no row.
  Q_INVOKABLE QVariant ValorCampo(const QString& campo) const;
  // Whether the result is open with a current row.
  bool TemEscolha() const;

 protected:
  // What Enter does after a refused confirmation.
  enum class TEnter {
    PesquisaSempre,     // searches wherever the focus is
    PesquisaNaCaixa,    // searches when the search box has the focus
    PesquisaOuConfirma  // a pending search runs; otherwise it confirms
  };
  // The member's parts: the search box, the result and its grid.
  void DefinePartes(QLineEdit* caixa, TLXQuery* resultado, TGradeLista* grade, TEnter enter);
  // The member's search from its own controls (the box's text and the checked choice).
  virtual void Pesquisar() = 0;
  // The message of a confirmation with no row, and its box.
  virtual QString MensagemSemEscolha() const = 0;
  virtual TMsgDlgType TipoMensagemSemEscolha() const { return mtError; }
  // The member's own keys (F2, F3...), seen before the base's; true when used.
  virtual bool Tecla(QKeyEvent* e);
  // Called after Up or Down moved the row.
  virtual void LinhaMovida() {}
  // Reopens the result on a statement with the grid detached; clears the pending flag.
  void Reabre(const QString& sql, const QVariantMap& parametros = {});
  void FocaCaixa();

  QLineEdit* caixa_ = nullptr;
  TLXQuery* resultado_ = nullptr;
  TGradeLista* grade_ = nullptr;

  void done(int r) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  bool pesquisando_ = false;
  TEnter enter_ = TEnter::PesquisaSempre;
};
