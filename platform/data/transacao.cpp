#include "platform/data/transacao.h"

#include <QHash>

namespace zun::data {

namespace {
QHash<const TDBConnection*, int>& escopos() {
  static QHash<const TDBConnection*, int> h;
  return h;
}
}  // namespace

TTransacaoEscopo::TTransacaoEscopo(TDBConnection& conexao) : conexao_(conexao) {
  conexao_.EnsureConnected();
  // What was pending before the scope is not part of it.
  if (conexao_.InTransaction() && !EmEscopo(conexao_)) conexao_.Commit();
  if (!conexao_.InTransaction()) conexao_.StartTransaction();
  ++escopos()[&conexao_];
  ativa_ = true;
}

TTransacaoEscopo::~TTransacaoEscopo() {
  if (!ativa_) return;
  try {
    Rollback();
  } catch (...) {
    // A failed rollback leaves nothing more to undo here.
  }
}

bool TTransacaoEscopo::EmEscopo(const TDBConnection& conexao) { return escopos().value(&conexao) > 0; }

void TTransacaoEscopo::Commit() {
  if (!ativa_) return;
  ativa_ = false;
  int& n = escopos()[&conexao_];
  if (--n == 0) {
    escopos().remove(&conexao_);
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
}

void TTransacaoEscopo::Rollback() {
  if (!ativa_) return;
  ativa_ = false;
  int& n = escopos()[&conexao_];
  if (--n == 0) escopos().remove(&conexao_);
  conexao_.Rollback();
}

}  // namespace zun::data
