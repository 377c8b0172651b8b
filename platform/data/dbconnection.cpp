/*
 * Manages one named Qt Sql connection and its default transaction. Open and BeginOpen both end in
 * conecta; for Firebird, BeginOpen first runs the attach on a worker thread, and later uses join
 * that thread through aguardaAbertura before they touch the connection. A failure found while
 * joining is kept in erroAbertura_ and rethrown by the next Open. A fatal statement error just
 * marks the connection lost, and the next EnsureConnected or Open closes it and connects again.
 * Commit, Rollback and Close end a transaction through encerraTransacao, which warns listeners
 * first.
 */
#include "platform/data/dbconnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/data/dberro.h"
#include "platform/data/driverfirebird.h"

namespace zun::data {

namespace {
QString mensagemErro(const QSqlError& e) {
  QString m = e.databaseText().trimmed();
  if (m.isEmpty()) m = e.text().trimmed();
  return m;
}

// Splits "host/port" or "host:port" (a port only when all digits).
void separaPorta(const QString& servidor, QString& host, int& porta) {
  host = servidor.trimmed();
  porta = 0;
  int p = host.lastIndexOf(QLatin1Char('/'));
  // Exactly one colon counts as a port separator, so an IPv6 address such as "::1" stays whole.
  // "db:3051" gives host "db" and port 3051, while "db/abc" remains entirely the host, with port
  // 0.
  if (p < 0) p = host.count(QLatin1Char(':')) == 1 ? host.indexOf(QLatin1Char(':')) : -1;
  if (p >= 0) {
    bool ok = false;
    int n = host.mid(p + 1).toInt(&ok);
    if (ok) {
      porta = n;
      host = host.left(p);
    }
  }
}

// Where a Firebird connection goes: host and port as the driver takes them, and whether a local
// server is probed first (when none answers, the embedded engine opens the file).
struct TDestinoFirebird {
  QString host;
  int porta = -1;
  bool sondar = false;
  int portaSonda = 3050;
};

// Shared by the attach made ahead and by the Qt connection: the driver adopts the attach when both
// ask for the same values.
const QString kOpcoesFirebird = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
}  // namespace

// A connect begun by BeginOpen: the parameters it was begun with, and Firebird's attach, made on a
// thread of its own (which touches only the attach and the two flags until it is joined).
struct TDBConnection::Abertura {
  // Copies taken at the start, which aguardaAbertura compares with the current settings to decide
  // whether the attach still fits.
  QStringList params;
  bool forcaEmbutido = false;
  TDestinoFirebird destino;
  std::unique_ptr<TAnexoFirebird> anexo;
  bool embutido = false;
  std::thread trabalho;
  ~Abertura() {
    // The thread works through a raw pointer to this object, so it must end before the members go;
    // destroying a joinable std::thread would also terminate the program.
    if (trabalho.joinable()) trabalho.join();
  }
};

TDBConnection::TDBConnection(QObject* owner)
    : QObject(owner), name_(QStringLiteral("zun_") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TDBConnection::~TDBConnection() {
  // A connect still under way is waited for and detached.
  Close();
  QSqlDatabase::removeDatabase(name_);
}

QString TDBConnection::Param(const QString& name) const {
  const QString prefixo = name + QLatin1Char('=');
  for (const QString& l : Params)
    if (l.startsWith(prefixo, Qt::CaseInsensitive)) return l.mid(prefixo.size());
  return {};
}

void TDBConnection::SetParam(const QString& name, const QString& value) {
  const QString prefixo = name + QLatin1Char('=');
  // Rewrites the first matching line, the same one Param would find, so a duplicate further down
  // has no effect.
  for (QString& l : Params)
    if (l.startsWith(prefixo, Qt::CaseInsensitive)) {
      l = prefixo + value;
      return;
    }
  Params << prefixo + value;
}

QString TDBConnection::QtDriverFor(const QString& driverId) {
  const QString d = driverId.trimmed().toUpper();
  if (d == QLatin1String("PG")) return QStringLiteral("QPSQL");
  if (d == QLatin1String("MYSQL")) return QStringLiteral("QMYSQL");
  if (d == QLatin1String("MSSQL")) return QStringLiteral("QODBC");
  // An empty or unrecognised id also means Firebird.
  return TDriverFirebird::Nome();
}

bool TDBConnection::ServidorLocal(const QString& servidor) {
  QString host;
  int porta;
  separaPorta(servidor, host, porta);
  return host.isEmpty() || host == QLatin1String("127.0.0.1") ||
         host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

void TDBConnection::PreparaMotorEmbutido() {
  static std::mutex uma;
  // Keeps the check and the change of the variable together when two threads arrive at once; the
  // second then finds it set and returns.
  const std::lock_guard<std::mutex> trava(uma);
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  const QFileInfo comum(QStringLiteral("/tmp/firebird"));
  if (!comum.exists() || comum.isWritable()) return;
  const QString propria = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/zunnfe/firebird-lock");
  if (QDir().mkpath(propria)) qputenv("FIREBIRD_LOCK", QFile::encodeName(propria));
}

bool TDBConnection::ServidorLocalResponde(int porta) {
  // Non-blocking, so that the wait for the connection can be bounded by poll instead of the
  // system's own timeout.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_port = htons(quint16(porta));
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool responde = ::connect(s, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) == 0;
  if (!responde && errno == EINPROGRESS) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    pollfd p{s, POLLOUT, 0};
    int r = 0;
    for (;;) {
      // Computed again on each pass, so that a signal interrupting poll does not extend the limit:
      // after 400 ms, 1100 ms are left.
      const auto resta =
          std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
      r = ::poll(&p, 1, int(qMax<qint64>(resta.count(), 0)));
      if (r >= 0 || errno != EINTR) break;
    }
    // poll also wakes up for a refused connection; SO_ERROR tells that apart from an accepted one.
    int erro = 0;
    socklen_t n = sizeof erro;
    responde = r > 0 && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &n) == 0 && erro == 0;
  }
  ::close(s);
  return responde;
}

QSqlDatabase TDBConnection::Database() const {
  // Taking over a pending connect changes the object, hence the cast in a const accessor.
  const_cast<TDBConnection*>(this)->aguardaAbertura();
  // The false stops Qt from opening the connection by itself, which would bypass BeforeConnect and
  // the parameter mapping.
  return QSqlDatabase::database(name_, false);
}

bool TDBConnection::Connected() const {
  const_cast<TDBConnection*>(this)->aguardaAbertura();
  return !perdida_ && QSqlDatabase::contains(name_) && Database().isOpen();
}

bool TDBConnection::Embedded() const {
  const_cast<TDBConnection*>(this)->aguardaAbertura();
  return embedded_;
}

void TDBConnection::EnsureConnected() {
  if (Connected()) return;
  if (perdida_) Close();
  Open();
}

void TDBConnection::VerificaErro(const QSqlError& erro) {
  if (erro.type() == QSqlError::NoError || !QSqlDatabase::contains(name_)) return;
  if (Database().driverName() == TDriverFirebird::Nome() && erro.nativeErrorCode() == QLatin1String("-902")) {
    // The flag alone is set here; closing is left to the next connect. The transaction is gone
    // with the connection, so it no longer counts as open.
    perdida_ = true;
    inTransaction_ = false;
  }
}

namespace {
TDestinoFirebird destinoFirebird(const TDBConnection& c) {
  TDestinoFirebird d;
  QString host;
  int porta;
  separaPorta(c.Param(QStringLiteral("Server")), host, porta);
  // A port written in Server wins over the Port line.
  if (porta == 0) porta = c.Param(QStringLiteral("Port")).toInt();
  d.host = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
  // With "localhost/3051" both the driver and the probe use 3051. With no port the driver gets -1
  // while the probe tries 3050.
  d.porta = porta > 0 ? porta : -1;
  d.sondar = !c.ForceEmbedded && TDBConnection::ServidorLocal(host);
  d.portaSonda = porta > 0 ? porta : 3050;
  return d;
}
}  // namespace

void TDBConnection::openFirebird(QSqlDatabase& db, std::unique_ptr<Abertura> feita) {
  const TDestinoFirebird destino = destinoFirebird(*this);
  // Texts travel as UTF-8 whatever the CharacterSet line says, so that accents survive.
  db.setConnectOptions(kOpcoesFirebird);
  // Reuses the worker's choice of engine: a second probe could answer differently and leave
  // settings that do not match the attach already made.
  if (feita)
    embedded_ = feita->embutido;
  else
    embedded_ = ForceEmbedded || (destino.sondar && !ServidorLocalResponde(destino.portaSonda));
  if (embedded_) {
    PreparaMotorEmbutido();
    db.setHostName(QString());
    db.setPort(-1);
  } else {
    db.setHostName(destino.host);
    db.setPort(destino.porta);
  }
  // The attach made ahead: the driver's open takes it when it is asked for the same values.
  if (feita && feita->anexo)
    if (auto* drv = qobject_cast<TDriverFirebird*>(db.driver())) drv->Adota(std::move(feita->anexo));
}

void TDBConnection::Open() {
  aguardaAbertura();
  // The exchange clears the stored failure, so it is raised once and the following Open makes a
  // fresh attempt.
  if (erroAbertura_) std::rethrow_exception(std::exchange(erroAbertura_, nullptr));
  if (Connected()) return;
  if (perdida_) Close();
  if (BeforeConnect) BeforeConnect(*this);
  conecta(nullptr);
}

void TDBConnection::BeginOpen() {
  aguardaAbertura();
  // A failure not yet raised is left in place for Open to report; no new connect starts over it.
  if (erroAbertura_ || Connected()) return;
  try {
    if (perdida_) Close();
    if (BeforeConnect) BeforeConnect(*this);
    if (QtDriverFor(Param(QStringLiteral("DriverID"))) != TDriverFirebird::Nome()) {
      conecta(nullptr);
      return;
    }
    auto a = std::make_unique<Abertura>();
    a->params = Params;
    a->forcaEmbutido = ForceEmbedded;
    a->destino = destinoFirebird(*this);
    a->embutido = ForceEmbedded;
    a->anexo = std::make_unique<TAnexoFirebird>(
        Param(QStringLiteral("Database")), Param(QStringLiteral("User_Name")),
        Param(QStringLiteral("Password")), a->destino.host, a->destino.porta, kOpcoesFirebird);
    // The environment is set here, before the thread: the engine may be the one that opens the file.
    if (a->embutido || a->destino.sondar) PreparaMotorEmbutido();
    // The object lives on the heap, so this pointer stays valid when the unique_ptr is moved into
    // abertura_ and later out of it.
    Abertura* p = a.get();
    a->trabalho = std::thread([p] {
      // An exception leaving the thread's function would terminate the program.
      try {
        if (p->destino.sondar) p->embutido = !ServidorLocalResponde(p->destino.portaSonda);
        if (p->embutido) p->anexo->SemServidor();
        p->anexo->Anexa();
      } catch (...) {
        // Not attached: the first use attaches on its own.
      }
    });
    abertura_ = std::move(a);
  } catch (...) {
    erroAbertura_ = std::current_exception();
  }
}

void TDBConnection::aguardaAbertura() {
  if (!abertura_) return;
  // Emptied before conecta runs: calls to Database or Connected made from there, by AfterConnect
  // for example, then return at once instead of waiting again.
  std::unique_ptr<Abertura> a = std::move(abertura_);
  a->trabalho.join();
  // Parameters changed since the connect began: it goes, and the connect is made anew.
  if (a->params != Params || a->forcaEmbutido != ForceEmbedded) a.reset();
  try {
    conecta(std::move(a));
  } catch (...) {
    // Kept rather than thrown, since this also runs inside accessors such as Connected, which then
    // simply answer false.
    erroAbertura_ = std::current_exception();
  }
}

void TDBConnection::descartaAbertura() {
  // Destroying the object joins its thread, so this can block until the attach ends.
  abertura_.reset();
  erroAbertura_ = nullptr;
}

void TDBConnection::conecta(std::unique_ptr<Abertura> feita) {
  const QString driver = QtDriverFor(Param(QStringLiteral("DriverID")));
  const bool firebird = driver == TDriverFirebird::Nome();
  // The driver has to be registered before addDatabase can find it by name.
  if (firebird) TDriverFirebird::Registra();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
  if (!db.isValid())
    throw EDatabaseError(QStringLiteral("O driver de banco de dados %1 não está disponível").arg(driver));
  db.setDatabaseName(Param(QStringLiteral("Database")));
  db.setUserName(Param(QStringLiteral("User_Name")));
  db.setPassword(Param(QStringLiteral("Password")));
  if (firebird) {
    openFirebird(db, std::move(feita));
  } else {
    embedded_ = false;
    QString host;
    int porta;
    separaPorta(Param(QStringLiteral("Server")), host, porta);
    if (porta == 0) porta = Param(QStringLiteral("Port")).toInt();
    // A name containing "=" is taken as a complete connection string and left alone. Otherwise
    // database "Loja" on "srv" with port 1433 yields SERVER=srv,1433;DATABASE=Loja.
    if (driver == QLatin1String("QODBC") && !db.databaseName().contains(QLatin1Char('='))) {
      // A plain database name becomes an ODBC connection string for SQL Server.
      QString cs =
          QStringLiteral(
              "DRIVER={ODBC Driver 18 for SQL Server};SERVER=%1%2;DATABASE=%3;TrustServerCertificate=yes;")
              .arg(host, porta > 0 ? QStringLiteral(",%1").arg(porta) : QString(), db.databaseName());
      db.setDatabaseName(cs);
    } else {
      db.setHostName(host);
      if (porta > 0) db.setPort(porta);
    }
  }
  if (!db.open()) {
    const QString m = mensagemErro(db.lastError());
    // Qt expects no handle to remain when a connection is removed, so the local one is emptied
    // first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    throw EDatabaseError(m.isEmpty() ? QStringLiteral("Não foi possível conectar ao banco de dados") : m);
  }
  inTransaction_ = false;
  if (AfterConnect) AfterConnect(*this);
  Q_EMIT connectionChanged();
}

void TDBConnection::Close() {
  // Done first, because Database() further down would otherwise take the pending connect over just
  // to close it.
  descartaAbertura();
  if (!QSqlDatabase::contains(name_)) {
    perdida_ = false;
    return;
  }
  // Sent while the connection is still registered, so that datasets can release their cursors.
  Q_EMIT aboutToClose();
  if (inTransaction_ && !perdida_) {
    try {
      encerraTransacao(false);
    } catch (const EDatabaseError&) {
      // Nothing more can be undone on a connection that failed.
    }
  }
  perdida_ = false;
  {
    // The inner block ends this handle's life before removeDatabase runs.
    QSqlDatabase db = Database();
    db.close();
  }
  QSqlDatabase::removeDatabase(name_);
  inTransaction_ = false;
  Q_EMIT connectionChanged();
}

void TDBConnection::StartTransaction() {
  EnsureConnected();
  if (inTransaction_) throw EDatabaseError(QStringLiteral("Já existe uma transação aberta"));
  // An open scope without a transaction has lost its earlier work. A new transaction here would
  // let the remaining statements be saved without the first ones.
  if (escopos_ > 0)
    throw EDatabaseError(
        QStringLiteral("A conexão com o banco de dados foi perdida durante a operação: ela não foi gravada"));
  QSqlDatabase db = Database();
  if (!db.transaction()) {
    VerificaErro(db.lastError());
    throw EDatabaseError(mensagemErro(db.lastError()));
  }
  // Advanced only after a successful start, so the first transaction is number 1 and 0 can stand
  // for none.
  ++idTransacao_;
  inTransaction_ = true;
}

void TDBConnection::EnsureTransaction() {
  if (!inTransaction_) StartTransaction();
}

namespace {
[[noreturn]] void transacaoDoEscopo() {
  throw EDatabaseError(QStringLiteral("A transação pertence a uma operação em andamento: só ela a encerra"));
}
}  // namespace

void TDBConnection::Commit() {
  aguardaAbertura();
  if (escopos_ > 0) transacaoDoEscopo();
  encerraTransacao(true);
}

void TDBConnection::Rollback() {
  aguardaAbertura();
  if (escopos_ > 0) transacaoDoEscopo();
  encerraTransacao(false);
}

void TDBConnection::encerraTransacao(bool confirma) {
  if (!inTransaction_) return;
  // Must precede the commit or rollback, while cursors can still read their remaining rows.
  Q_EMIT transactionEnding();
  QSqlDatabase db = Database();
  if (confirma) {
    if (!db.commit()) {
      // After a failed commit the transaction still counts as open, so a rollback remains
      // possible, unless the error shows that the connection itself was lost.
      VerificaErro(db.lastError());
      throw EDatabaseError(mensagemErro(db.lastError()));
    }
    inTransaction_ = false;
    return;
  }
  // Cleared before the attempt: even when the rollback fails, the transaction counts as finished
  // and is not rolled back again.
  inTransaction_ = false;
  if (!db.rollback()) {
    VerificaErro(db.lastError());
    throw EDatabaseError(mensagemErro(db.lastError()));
  }
}

void TDBConnection::ExecutaNaTransacao(const QString& sql) {
  QSqlQuery q(Database());
  if (!q.exec(sql)) {
    // Checked before throwing, so that a lost connection is already marked when the caller handles
    // the error.
    VerificaErro(q.lastError());
    throw EDatabaseError(mensagemErro(q.lastError()));
  }
}

}  // namespace zun::data
