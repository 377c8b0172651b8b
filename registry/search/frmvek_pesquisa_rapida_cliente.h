#pragma once
// The person search: clients, suppliers, users and carriers by the start of their names, one
// list with the kind of each (TIPOID 1 to 4). Callers may put a statement of their own with the
// same four columns and the parameter NOME (SQLPessoa), put the name in the box (Nome), search
// (ParametroNome: the value of NOME), show the dialog and read ID and TIPOID after OK.
#include <optional>

#include "registry/search/dialogopesquisa.h"

class QPushButton;

class TfrmVek_Pesquisa_Rapida_CLiente : public TDialogoPesquisa {
  Q_OBJECT
  Q_PROPERTY(QString SQLPessoa READ SQLPessoa WRITE SetSQLPessoa)
  Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
  Q_PROPERTY(QString ParametroNome READ ParametroNome WRITE SetParametroNome)
  Q_PROPERTY(int ID READ ID)
  Q_PROPERTY(int TIPOID READ TIPOID)
 public:
  explicit TfrmVek_Pesquisa_Rapida_CLiente(QWidget* dono = nullptr);

  QLineEdit* edNome;
  TLXQuery* TBPessoa;
  TGradeLista* grade;
  QPushButton *btnOK, *btnCancelar;

  QString SQLPessoa() const;
  // Replaces the statement; the list opens on the last NOME given, or empty.
  void SetSQLPessoa(const QString& sql);
  QString Nome() const;
  void SetNome(const QString& nome);
  QString ParametroNome() const { return parametro_.value_or(QString()); }
  // Opens the list with NOME := the value.
  void SetParametroNome(const QString& valor);
  // The current row's key and kind; -1 without a row.
  int ID() const;
  int TIPOID() const;

 protected:
  void Pesquisar() override;
  QString MensagemSemEscolha() const override;
  TMsgDlgType TipoMensagemSemEscolha() const override { return mtWarning; }
  void LinhaMovida() override { SetPesquisando(false); }

 private:
  std::optional<QString> parametro_;
};
