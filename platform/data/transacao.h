#pragma once
// A transaction scope for business operations that write a document and its rows: it commits
// what the connection has pending, starts the transaction, and at the end either Commit() was
// called or everything written inside is rolled back (also when an exception leaves the scope).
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
  static bool EmEscopo(const TDBConnection& conexao);

 private:
  TDBConnection& conexao_;
  bool ativa_ = false;
};

}  // namespace zun::data
