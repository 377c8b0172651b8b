#pragma once
// The dataset classes of nearly every form: TLXQuery commits after each posted row and
// TLXCommand after each execution, on the shared connection, so that every edit and every
// statement is durable at once. Inside a TTransacaoEscopo the scope decides instead.
#include "platform/data/dbquery.h"

// The connection that datasets created without one use: the data module's ZConnection1.
zun::data::TDBConnection* ConexaoPadrao();
void DefineConexaoPadrao(zun::data::TDBConnection* conexao);

class TLXQuery : public zun::data::TQuery {
  Q_OBJECT
  Q_PROPERTY(bool SalvaAutomatico READ SalvaAutomatico WRITE SetSalvaAutomatico)
 public:
  // Without a connection, the shared one (ConexaoPadrao()).
  explicit TLXQuery(QObject* owner = nullptr, zun::data::TDBConnection* conexao = nullptr);

  bool SalvaAutomatico() const { return salvaAutomatico_; }
  void SetSalvaAutomatico(bool v) { salvaAutomatico_ = v; }

 protected:
  void DoAfterPost() override;

 private:
  bool salvaAutomatico_ = true;
};

class TLXCommand : public zun::data::TCommand {
  Q_OBJECT
 public:
  explicit TLXCommand(QObject* owner = nullptr, zun::data::TDBConnection* conexao = nullptr);

 protected:
  void DoAfterExecute() override;
};
