#pragma once
// The quick searches of people (clients, users, suppliers, carriers): a search box, a choice of
// the field searched, a result grid, a few details of the current row, and the buttons (with
// the keys F2 and F3) that open the member's registry for a new record or the current one.
#include <QStringList>

#include "registry/search/dialogopesquisa.h"

class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;

class TPesquisaCadastro : public TDialogoPesquisa {
  Q_OBJECT
 public:
  TPesquisaCadastro(QWidget* dono, TEnter enter);

  QLineEdit* edPesq;
  QButtonGroup* grupoCampos;
  QPushButton *btnPesquisar, *btnNovo, *btnAlterar, *btnOK, *btnCancelar;
  TLXQuery* TBClientes;
  TGradeLista* grade;

  // Searches a field (the member's numbering) for a text.
  Q_INVOKABLE virtual void Procura(int campo, const QString& texto) = 0;
  // The field number of the checked choice.
  int CampoEscolhido() const;

 protected:
  struct TEscolha {
    QString caption;
    int campo;  // the field number passed to Procura
  };
  struct TColuna {
    QString campo;
    QString titulo;
    int largura = 0;  // grid columns: in digits of the grid's font; the last takes the room left
  };
  // Builds the form: the field choices (check boxes acting as radio buttons when `marcacoes`),
  // the grid's columns, the captions of the new-record and edit buttons, and the details of the
  // current row (caption and field; on a page of that title when `pagina` is not empty).
  void Monta(const QString& caption, const QList<TEscolha>& escolhas, bool marcacoes,
             const QList<TColuna>& colunas, const QString& captionNovo, const QString& captionAlterar,
             const QList<TColuna>& detalhes, const QString& pagina = {});
  void Pesquisar() override;
  // The registry for a new record and for the current row (which holds a row).
  virtual void Novo() = 0;
  virtual void Alterar() = 0;
  // Whether F2 and F3 act before the result was first opened (clients and users: no).
  virtual bool TeclasAntesDaPesquisa() const { return false; }
  // Whether F3 presses the edit button (carriers: no key, only the button).
  virtual bool TeclaAlterar() const { return true; }
  bool Tecla(QKeyEvent* e) override;
  // Runs `abrir` when some library registered the registry's class; a registry not built yet
  // leaves the button without effect.
  static void AbreRegistro(const QString& classe, const std::function<void()>& abrir);

 private:
  void mostraDetalhes();
  void atualizaBotoes();
  QList<QPair<QLabel*, QString>> detalhes_;
};
