#pragma once
// The data layer's Firebird driver for Qt Sql, straight over Firebird's client library.
//
// - A statement runs on the connection's transaction when one is open at execution time,
//   whenever it was prepared; otherwise in a transaction of its own, committed right after a
//   statement without rows, and after the last row (or finish()) of one with rows, so that a
//   select executed again outside a transaction reads what was committed since.
// - A prepared statement is executed again with new values without closing a cursor it never
//   opened; positional values go straight into its list.
// - Values come back as QVariants of these types: SMALLINT and INTEGER int, BIGINT qlonglong,
//   NUMERIC/DECIMAL double (the scale as the field's precision), FLOAT/DOUBLE double, CHAR
//   padded with blanks, VARCHAR text, BLOB bytes, BOOLEAN bool, DATE/TIME/TIMESTAMP local
//   dates and times; a null keeps its column's type.
// - A text parameter travels as a text of its own length: a text longer than its column is
//   refused by the server, never cut. Blobs are written in segments.
// - Errors carry Firebird's messages joined by " - " and the SQL code as the native code.
// - Closing the connection releases every statement still alive first; such a query then fails.
#include <QSqlDriver>
#include <memory>
#include <string>

namespace zun::data {

class TResultadoFirebird;

// An attach to a Firebird database made ahead of a driver's open(), on any thread: it holds the
// client library's handle and plain bytes only (the target and parameter block open() sends for the
// same values), no Qt object. A driver given it (TDriverFirebird::Adota) takes its handle, or its
// error, at its next open() when that open() is asked for the same database, user, password, host,
// port and options; an open() asked for anything else attaches on its own.
class TAnexoFirebird {
 public:
  // The values as open() takes them (host empty: the embedded engine of the client library).
  TAnexoFirebird(const QString& db, const QString& user, const QString& password, const QString& host,
                 int port, const QString& options);
  // Detaches a handle no driver took.
  ~TAnexoFirebird();
  TAnexoFirebird(const TAnexoFirebird&) = delete;
  TAnexoFirebird& operator=(const TAnexoFirebird&) = delete;

  // The database file with the embedded engine instead of the server (before Anexa).
  void SemServidor();
  // Attaches, once; on any thread, while no other thread uses this object. False when the client
  // library refused (its messages are kept for the open() that takes this attach).
  bool Anexa();

 private:
  friend class TDriverFirebird;
  std::string alvo_, dpb_, caminho_;
  unsigned int db_ = 0;
  bool feito_ = false;
  std::string mensagem_;
  long codigo_ = 0;
};

class TDriverFirebird : public QSqlDriver {
  Q_OBJECT
 public:
  // The name it is registered under with QSqlDatabase.
  static QString Nome();
  // Registers the driver with QSqlDatabase (once; later calls do nothing).
  static void Registra();

  explicit TDriverFirebird(QObject* parent = nullptr);
  ~TDriverFirebird() override;

  bool hasFeature(DriverFeature f) const override;
  // db is the database file (or alias); host empty opens it with the engine linked in the client
  // library when the server is not wanted. Options: "ISC_DPB_SQL_ROLE_NAME=..."; texts always
  // travel as UTF-8 ("ISC_DPB_LC_CTYPE" is accepted and ignored).
  bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
            const QString& options) override;
  // The next open() takes this attach (its handle, or the error it met) when it is asked for the
  // values the attach was made with; otherwise it is detached and open() attaches as always.
  void Adota(std::unique_ptr<TAnexoFirebird> anexo);
  void close() override;
  QSqlResult* createResult() const override;

  bool beginTransaction() override;
  bool commitTransaction() override;
  bool rollbackTransaction() override;

  QStringList tables(QSql::TableType type) const override;
  QSqlIndex primaryIndex(const QString& table) const override;
  QSqlRecord record(const QString& table) const override;
  QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;

 private:
  friend class TResultadoFirebird;
  struct Dados;
  std::unique_ptr<Dados> d_;
  bool encerra(bool confirma);
};

// True for a connection on this driver: the data layer's checks of "is this Firebird".
bool EhFirebird(const QSqlDriver* driver);

}  // namespace zun::data
