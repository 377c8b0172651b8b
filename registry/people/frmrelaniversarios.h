#pragma once
// The report holder of the people registries: the birthdays of a month and the status lists
// (active, deactivated, blocked) over one fixed person table. It shows nothing of its own; each
// report goes to a preview that stays open.
#include <QWidget>

#include "registry/people/relatoriopessoa.h"

class tfrmpreview;

class TfrmRelAniversarios : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int vMes MEMBER vMes)
 public:
  explicit TfrmRelAniversarios(QWidget* dono = nullptr, TTabelaPessoas tabela = TTabelaPessoas::Clientes);

  // The month of the birthday report (1 to 12).
  int vMes = 0;

  // The statements: birthdays of the parameter :mes by day (NOME, DATANASCIMENTO, IDADE, TELEFONE,
  // ENDERECO, CIDADE); the people whose ATIVO (null read as 0) is :ativo by name; the blocked
  // people by name (commercial phone and city only).
  QString SqlAniversarios() const;
  QString SqlAtivoBloqueado() const;
  QString SqlBloqueado() const;

  // The reports (dataset "Aniversarios", "ClienteAtivo", "ClienteBloqueado") with their titles.
  tfrmpreview* Aniversarios(const QString& titulo);
  tfrmpreview* AtivoBloqueado(int ativo, const QString& titulo);
  tfrmpreview* Bloqueado(const QString& titulo);

  // "Relatório de Clientes Aniversáriantes no Mês de " + the month's name, and so on for the
  // clients registry.
  static QString TituloAniversarios(const QString& nomeMes);

 private:
  TTabelaPessoa t_;
};
