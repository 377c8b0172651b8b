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

// A statement prepared once and executed again with new values. Qt's Firebird driver ties a
// prepared statement to the transaction it was prepared in, so the statement is kept while that
// transaction of the connection is open and prepared again when the SQL text changes, the
// transaction has ended or the connection closes. Outside a transaction of the connection the
// statement runs in a transaction of its own, which must not outlive the use: it is prepared
// afresh every time and released by Liberar().
class TComandoPreparado {
 public:
  TComandoPreparado() = default;
  ~TComandoPreparado();
  TComandoPreparado(const TComandoPreparado&) = delete;
  TComandoPreparado& operator=(const TComandoPreparado&) = delete;

  // The query for the text (parameters as "?") on the connection, prepared when needed; raises
  // EDatabaseError with the database's message when the text does not prepare.
  QSqlQuery& Preparar(TDBConnection& conexao, const QString& sql);
  // True when the statement belongs to the connection's open transaction.
  bool Reutilizavel() const;
  // The rows the last execution changed; -1 for a statement that changes none of its own.
  int LinhasAfetadas() const;
  // The prepared query, null once released.
  QSqlQuery* Atual() const { return q_.get(); }
  void Liberar();

 private:
  std::unique_ptr<QSqlQuery> q_;
  QPointer<TDBConnection> conexao_;
  QString sql_;
  quint64 transacao_ = 0;
  bool contaLinhas_ = true;
  QMetaObject::Connection fechamento_;
};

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
  QSqlQuery& preparaComando();
  void fechaCursor();
  QString tabelaDeAtualizacao();
  QStringList camposChave(const QString& tabela);
  QStringList colunasDaTabela(const QString& tabela);
  void montaWhere(const Registro& r, const QStringList& chaves, QString& where, QVariantList& valores);
  int executa(const QString& sql, const QVariantList& valores);
  void leRestante();
  void atualizaDoMestre();

  QPointer<TDBConnection> connection_;
  QString sql_;
  TSqlParametrizado parametrizado_;
  TParams params_;
  // The statement of the query (open and ExecSQL) and the last one of a post, each kept
  // prepared for the next use; the first is the cursor while its rows are being read.
  TComandoPreparado comando_, gravacao_;
  bool lendo_ = false;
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
  // raises EDatabaseError with the database's message when it fails. The statement is prepared
  // once and executed again with the current values while the transaction lasts.
  void Execute();
  int RowsAffected() const { return rowsAffected_; }

 protected:
  // The after-execute step: fires AfterExecute; derived classes add what follows.
  virtual void DoAfterExecute();

 private:
  QPointer<TDBConnection> connection_;
  QString sql_;
  TSqlParametrizado parametrizado_;
  TParams params_;
  TComandoPreparado comando_;
  int rowsAffected_ = 0;
};

// Binds the parameters of a parsed text to a prepared Qt query, by position.
void BindParams(QSqlQuery& q, const TSqlParametrizado& p, TParams& params);

}  // namespace zun::data
