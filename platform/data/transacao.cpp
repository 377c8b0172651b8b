/*
 * Turns nested scopes into one database transaction with savepoints inside it. The scopes share
 * their state through the connection: escopos_ holds the current depth and falhaInterna_ records
 * an inner scope abandoned undecided. Each scope remembers its own depth in nivel_, so Commit()
 * can tell whether a deeper one is still open.
 */
#include "platform/data/transacao.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/data/dberro.h"

namespace zun::data {

TTransacaoEscopo::TTransacaoEscopo(TDBConnection& conexao) : conexao_(conexao) {
  conexao_.EnsureConnected();
  if (conexao_.escopos_ == 0) {
    // What was pending before the scope is not part of it.
    if (conexao_.InTransaction()) conexao_.Commit();
    conexao_.StartTransaction();
    conexao_.falhaInterna_ = false;
    nivel_ = 1;
  } else {
    nivel_ = conexao_.escopos_ + 1;
    conexao_.ExecutaNaTransacao(QStringLiteral("SAVEPOINT ") + pontoDeSalvamento());
  }
  // Raised last: if starting the transaction or savepoint throws, the depth is unchanged, and no
  // destructor runs to lower it.
  conexao_.escopos_ = nivel_;
  ativa_ = true;
}

TTransacaoEscopo::~TTransacaoEscopo() {
  if (!ativa_) return;
  // Left without a decision: a failure passed through this scope.
  if (nivel_ > 1) conexao_.falhaInterna_ = true;
  // An exception escaping a destructor would end the program.
  try {
    Rollback();
  } catch (...) {
    // A failed rollback leaves nothing more to undo here.
  }
}

QString TTransacaoEscopo::pontoDeSalvamento() const { return QStringLiteral("ZUN_ESCOPO_%1").arg(nivel_); }

void TTransacaoEscopo::encerraInterno(bool confirma) {
  ativa_ = false;
  conexao_.escopos_ = nivel_ - 1;
  if (!conexao_.InTransaction()) return;  // the connection was lost: the outer scope raises
  const QString ponto = pontoDeSalvamento();
  // Rolling back to a savepoint leaves it in place, so the release below is needed in both cases.
  if (!confirma) conexao_.ExecutaNaTransacao(QStringLiteral("ROLLBACK TO SAVEPOINT ") + ponto);
  conexao_.ExecutaNaTransacao(QStringLiteral("RELEASE SAVEPOINT ") + ponto);
}

void TTransacaoEscopo::Commit() {
  if (!ativa_) return;
  if (conexao_.escopos_ != nivel_)
    throw EDatabaseError(QStringLiteral("Uma operação interna da transação ainda está aberta"));
  if (nivel_ > 1) {
    encerraInterno(true);
    return;
  }
  // Cleared before anything can throw: the connection's Commit() and Rollback() raise while the
  // depth is above zero, and an active scope would roll back again in its destructor.
  ativa_ = false;
  conexao_.escopos_ = 0;
  const bool falhou = conexao_.falhaInterna_;
  conexao_.falhaInterna_ = false;
  if (!conexao_.InTransaction())
    throw EDatabaseError(
        QStringLiteral("A conexão com o banco de dados foi perdida: a operação não foi gravada"));
  if (falhou) {
    conexao_.Rollback();
    throw EDatabaseError(
        QStringLiteral("Uma etapa interna da operação falhou sem ser tratada: a operação não foi gravada"));
  }
  try {
    conexao_.Commit();
  } catch (...) {
    try {
      conexao_.Rollback();
    } catch (...) {
    }
    throw;
  }
}

void TTransacaoEscopo::Rollback() {
  if (!ativa_) return;
  if (nivel_ > 1) {
    encerraInterno(false);
    return;
  }
  ativa_ = false;
  conexao_.escopos_ = 0;
  conexao_.falhaInterna_ = false;
  conexao_.Rollback();
}

}  // namespace zun::data
