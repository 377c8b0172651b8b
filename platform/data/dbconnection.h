#pragma once
// One database connection over Qt Sql, configured by a list of "Name=Value" parameter lines
// (Database, User_Name, Password, Server, Port, CharacterSet, DriverID) that a before-connect
// handler may rebuild on every connect. It owns the connection's default transaction, which a
// write starts on demand and which stays open until someone commits or rolls it back.
//
// Firebird ("FB"): when Server names this machine (empty, "127.0.0.1", "localhost") and no
// Firebird server answers on its port, the database file is opened with the embedded engine.
//
// BeginOpen starts a connect and returns at once: Firebird's attach runs on a thread of its own
// (the client library's handle alone; the Qt connection stays on the thread that uses it), and
// the first use of the connection waits for it and takes it over.
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace zun::data {

class TDBConnection : public QObject {
  Q_OBJECT
 public:
  explicit TDBConnection(QObject* owner = nullptr);
  ~TDBConnection() override;

  QStringList Params;
  // Firebird only: open the file with the embedded engine even when a local server answers.
  bool ForceEmbedded = false;
  std::function<void(TDBConnection&)> BeforeConnect;
  std::function<void(TDBConnection&)> AfterConnect;

  // The value of one parameter line ("" when missing).
  QString Param(const QString& name) const;
  void SetParam(const QString& name, const QString& value);

  // Runs BeforeConnect, maps the parameters onto the Qt driver and connects; raises
  // EDatabaseError with the driver's message when it cannot.
  void Open();
  // Starts a connect and returns: BeforeConnect runs here, then Firebird's attach (with the probe
  // of a local server) runs on a thread of its own; other drivers connect here, as Open. It raises
  // nothing: every use of the connection (Connected, Open, EnsureConnected, Database,
  // transactions, statements, Embedded, Close, the destructor) first waits for the attach and
  // takes it over, and a connect that failed raises at the first Open (or EnsureConnected, or
  // statement) what Open raises, with the same message; Connected() is false meanwhile. The
  // Parameters as they stand at that first use are the ones connected with: when they changed
  // since, the attach begun is dropped and a new one made. Close drops it too.
  void BeginOpen();
  // True from BeginOpen until a use of the connection has taken its connect over (it waits for
  // nothing).
  bool Opening() const { return abertura_ != nullptr; }
  void Close();
  bool Connected() const;
  // Connects when not connected (datasets call it before each statement).
  void EnsureConnected();

  // True when the last connect used Firebird's embedded engine.
  bool Embedded() const;
  // The Qt driver name chosen from DriverID: the data layer's own for Firebird, "QPSQL", "QMYSQL", "QODBC".
  static QString QtDriverFor(const QString& driverId);
  static bool ServidorLocal(const QString& servidor);
  // Before the first embedded attach: when Firebird's shared lock folder exists but this user
  // cannot write to it (it was made by another user), the engine gets a lock folder of the
  // user's own. An explicit FIREBIRD_LOCK is kept. Safe from any thread.
  static void PreparaMotorEmbutido();
  // Whether a Firebird server accepts connections on this machine's port (a plain socket, at most
  // 1.5 s; safe from any thread).
  static bool ServidorLocalResponde(int porta);

  bool InTransaction() const { return inTransaction_; }
  // A number of the open transaction, new for every transaction started on this connection
  // (0 while none is open): statements prepared in a transaction are valid only in it.
  quint64 IdTransacao() const { return inTransaction_ ? idTransacao_ : 0; }
  void StartTransaction();
  // Starts the default transaction when none is open (before a write). Inside a transaction
  // scope whose transaction was lost with the connection it raises: the scope's work is gone.
  void EnsureTransaction();
  // Both raise while a TTransacaoEscopo is open: the scope owns the transaction.
  void Commit();
  void Rollback();
  // True while a TTransacaoEscopo is open on this connection.
  bool EmEscopo() const { return escopos_ > 0; }

  // Called with the error of a failed statement: a fatal error of the connection itself
  // (Firebird's -902: network failure, server gone, database shut down) marks the connection
  // lost, so that the next statement connects again, running BeforeConnect again.
  void VerificaErro(const QSqlError& erro);
  bool Perdida() const { return perdida_; }

  QSqlDatabase Database() const;
  const QString& ConnectionName() const { return name_; }

 Q_SIGNALS:
  // Emitted before a commit or rollback ends the transaction: cursors opened inside it read
  // their remaining rows, since the end of the transaction closes them.
  void transactionEnding();
  // Emitted before the connection closes: open datasets close and release their cursors.
  void aboutToClose();
  void connectionChanged();

 private:
  friend class TTransacaoEscopo;
  struct Abertura;
  // Connects with the parameters as they stand; feita: the attach begun by BeginOpen, when it was.
  void conecta(std::unique_ptr<Abertura> feita);
  void openFirebird(QSqlDatabase& db, std::unique_ptr<Abertura> feita);
  // Waits for the connect begun by BeginOpen and takes it over (its failure is kept for Open).
  void aguardaAbertura();
  // Waits for it and drops it.
  void descartaAbertura();
  std::unique_ptr<Abertura> abertura_;
  std::exception_ptr erroAbertura_;
  void encerraTransacao(bool confirma);
  // Runs a statement of the transaction's own (savepoints) in the open transaction.
  void ExecutaNaTransacao(const QString& sql);
  QString name_;
  bool inTransaction_ = false;
  quint64 idTransacao_ = 0;
  int escopos_ = 0;
  bool falhaInterna_ = false;
  bool embedded_ = false;
  bool perdida_ = false;
};

}  // namespace zun::data
