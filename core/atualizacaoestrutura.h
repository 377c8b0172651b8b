#pragma once
// The schema upgrade list and a snapshot of the database catalog that tells which of its
// statements have already taken effect, so that an up-to-date database is left untouched
// (no statement sent, no table format version spent).
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace zun::data {
class TDBConnection;
}

// The upgrade list and the statements the creation routine runs after it.
const std::vector<const char*>& ScriptsAtualizacaoEstrutura();
const std::vector<const char*>& ScriptsAposAtualizacao();

class TCatalogoBanco {
 public:
  struct Coluna {
    int tipo = 0, subtipo = 0, tamanho = 0, precisao = 0, escala = 0;
    bool naoNulo = false;
  };

  // Reads the Firebird system tables; false on another server or when they cannot be read.
  bool Carregar(zun::data::TDBConnection& conexao);
  // Queries that Carregar sent.
  int Consultas() const { return consultas_; }

  bool TemTabela(const QString& t) const { return tabelas_.contains(t.toUpper()); }
  std::optional<Coluna> DadosColuna(const QString& t, const QString& c) const;
  bool TemIndice(const QString& n) const { return indices_.contains(n.toUpper()); }
  bool TemRestricao(const QString& n) const { return restricoes_.contains(n.toUpper()); }
  bool TemGerador(const QString& n) const { return geradores_.contains(n.toUpper()); }
  bool TemTrigger(const QString& n) const { return triggers_.contains(n.toUpper()); }

  // False when the catalog shows that the statement has already taken effect.
  bool PrecisaExecutar(const QString& sql) const;
  // Records the effect of a statement that has just run, for the checks that follow.
  void Registrar(const QString& sql);

  // True when a column of that catalog type already has the type the SQL text names.
  static bool MesmoTipo(const Coluna& atual, const QString& tipoSql);

 private:
  QSet<QString> tabelas_, indices_, restricoes_, geradores_, triggers_;
  QHash<QString, Coluna> colunas_;  // "TABELA.COLUNA"
  int consultas_ = 0;
};
