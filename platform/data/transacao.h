#pragma once
// A transaction scope for business operations that write a document and its rows: it commits
// what the connection had pending, starts the transaction, and at the end either Commit() was
// called or everything written inside is rolled back (also when an exception leaves the scope).
//
// Scopes nest: a scope opened while another is open on the same connection is a savepoint of
// the outer transaction. Its Rollback() undoes only its own work and the outer scope goes on;
// an inner scope left without Commit() or Rollback() (an exception passed through it) marks the
// outer scopes failed, and their Commit() then rolls everything back and raises. While any
// scope is open, only the outermost one ends the transaction: TDBConnection::Commit() and
// Rollback() raise.
#include "platform/data/dbconnection.h"

namespace zun::data {

class TTransacaoEscopo {
 public:
  explicit TTransacaoEscopo(TDBConnection& conexao);
  ~TTransacaoEscopo();
  TTransacaoEscopo(const TTransacaoEscopo&) = delete;
  TTransacaoEscopo& operator=(const TTransacaoEscopo&) = delete;

  void Commit();
  void Rollback();
  bool Ativa() const { return ativa_; }

  // True while a scope is open on the connection: auto-committing datasets leave the commit
  // to the scope.
  static bool EmEscopo(const TDBConnection& conexao) { return conexao.EmEscopo(); }

 private:
  void encerraInterno(bool confirma);
  QString pontoDeSalvamento() const;

  TDBConnection& conexao_;
  int nivel_ = 0;  // 1 for the outermost scope
  bool ativa_ = false;
};

}  // namespace zun::data
