#pragma once
// A dataset over an SQL query on a TDBConnection. Rows are read lazily as they are needed
// (grids ask for more as they scroll). A post writes the row back through a generated INSERT,
// UPDATE or DELETE on the update table, located by its key fields, with bound values.
#include <QPointer>
#include <QSqlQuery>
#include <memory>

#include "platform/data/dbconnection.h"
#include "platform/data/dbdataset.h"
#include "platform/data/dbparams.h"

namespace zun::data {

class TQuery : public TDataSet {
  Q_OBJECT
 public:
  explicit TQuery(QObject* owner = nullptr, TDBConnection* connection = nullptr);
  ~TQuery() override;

  void SetConnection(TDBConnection* c);
  TDBConnection* Connection() const { return connection_; }

  // The SQL text with ":NOME" parameters; setting it closes the dataset and rebuilds Params.
  void SetSQL(const QString& sql);
  const QString& SQL() const { return sql_; }
  TParams& Params() { return params_; }
  TParam& ParamByName(const QString& name) { return params_.ParamByName(name); }

  // Table written by posts; when empty, the single table after FROM in the SQL text.
  QString UpdateTableName;
  // Key fields (";"-separated) that locate a row for UPDATE and DELETE; when empty, the
  // table's primary key read from the database.
  QString KeyFields;
  // When false the dataset cannot be edited.
  bool UpdatesEnabled = true;

  // Runs a statement that returns no rows; returns the rows affected.
  int ExecSQL();
  int RowsAffected() const { return rowsAffected_; }
  // Closes and opens again, keeping the current row when its key is found.
  void Refresh();

  // Master-detail: this query's parameters named after the master's fields (";"-separated)
  // take the master's values, and the query reopens whenever the master's row moves.
  void SetMasterSource(TDataSet* master, const QString& masterFields);

 protected:
  std::vector<DefinicaoCampo> InternalOpen() override;
  void InternalClose() override;
  bool InternalFetch(int n, std::vector<Registro>& out) override;
  void InternalPost(const Registro* antigo, Registro& novo, const std::vector<bool>& alterados) override;
  void InternalDelete(const Registro& r) override;

 private:
  TDBConnection& conexao();
  QSqlQuery preparaComando(const QString& sql);
  QString tabelaDeAtualizacao();
  QStringList camposChave(const QString& tabela);
  QStringList colunasDaTabela(const QString& tabela);
  void montaWhere(const Registro& r, const QStringList& chaves, QString& where, QVariantList& valores);
  int executa(const QString& sql, const QVariantList& valores);
  void leRestante();
  void atualizaDoMestre();

  QPointer<TDBConnection> connection_;
  QString sql_;
  TParams params_;
  std::unique_ptr<QSqlQuery> cursor_;
  int rowsAffected_ = 0;
  bool firebird_ = false;
  QPointer<TDataSet> master_;
  QString masterFields_;
  QMetaObject::Connection masterConn_[2];
  QMetaObject::Connection txConn_;
  QMetaObject::Connection closeConn_;
};

// A statement with parameters that returns no rows, executed on a TDBConnection.
class TCommand : public QObject {
  Q_OBJECT
 public:
  explicit TCommand(QObject* owner = nullptr, TDBConnection* connection = nullptr);

  void SetConnection(TDBConnection* c) { connection_ = c; }
  TDBConnection* Connection() const { return connection_; }
  void SetCommandText(const QString& sql);
  const QString& CommandText() const { return sql_; }
  TParams& Params() { return params_; }
  TParam& ParamByName(const QString& name) { return params_.ParamByName(name); }

  std::function<void(TCommand&)> AfterExecute;

  // Runs the statement inside the connection's transaction (started when none is open);
  // raises EDatabaseError with the database's message when it fails.
  void Execute();
  int RowsAffected() const { return rowsAffected_; }

 protected:
  // The after-execute step: fires AfterExecute; derived classes add what follows.
  virtual void DoAfterExecute();

 private:
  QPointer<TDBConnection> connection_;
  QString sql_;
  TParams params_;
  int rowsAffected_ = 0;
};

// Binds the parameters of a parsed text to a prepared Qt query, by position.
void BindParams(QSqlQuery& q, const TSqlParametrizado& p, TParams& params);

}  // namespace zun::data
