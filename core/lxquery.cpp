/*
 * Supplies the shared connection to queries and commands created without one, and commits after
 * their work unless a transaction scope is active on that connection.
 */
#include "core/lxquery.h"

#include <QPointer>

#include "platform/data/transacao.h"

namespace {
QPointer<zun::data::TDBConnection>& conexaoPadrao() {
  // The QPointer turns null when the connection is destroyed, so no dangling pointer is handed
  // out.
  static QPointer<zun::data::TDBConnection> c;
  return c;
}

// Commits the connection's open transaction, unless a business scope owns it.
void ConfirmaSePendente(zun::data::TDBConnection* c) {
  if (c && c->InTransaction() && !zun::data::TTransacaoEscopo::EmEscopo(*c)) c->Commit();
}
}  // namespace

zun::data::TDBConnection* ConexaoPadrao() { return conexaoPadrao(); }
void DefineConexaoPadrao(zun::data::TDBConnection* conexao) { conexaoPadrao() = conexao; }

// The shared connection is looked up once, here: a later DefineConexaoPadrao does not move
// existing queries.
TLXQuery::TLXQuery(QObject* owner, zun::data::TDBConnection* conexao)
    : TQuery(owner, conexao ? conexao : ConexaoPadrao()) {}

void TLXQuery::DoAfterPost() {
  TQuery::DoAfterPost();
  // With salvaAutomatico_ off, the posted row stays in the open transaction until something else
  // commits it.
  if (salvaAutomatico_) ConfirmaSePendente(Connection());
}

TLXCommand::TLXCommand(QObject* owner, zun::data::TDBConnection* conexao)
    : TCommand(owner, conexao ? conexao : ConexaoPadrao()) {}

void TLXCommand::DoAfterExecute() {
  TCommand::DoAfterExecute();
  ConfirmaSePendente(Connection());
}
