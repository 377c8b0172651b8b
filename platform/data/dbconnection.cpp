#include "platform/data/dbconnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUuid>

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
}  // namespace

TDBConnection::TDBConnection(QObject* owner)
    : QObject(owner), name_(QStringLiteral("zun_") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TDBConnection::~TDBConnection() {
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
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  const QFileInfo comum(QStringLiteral("/tmp/firebird"));
  if (!comum.exists() || comum.isWritable()) return;
  const QString propria = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/zunnfe/firebird-lock");
  if (QDir().mkpath(propria)) qputenv("FIREBIRD_LOCK", QFile::encodeName(propria));
}

QSqlDatabase TDBConnection::Database() const { return QSqlDatabase::database(name_, false); }

bool TDBConnection::Connected() const {
  return !perdida_ && QSqlDatabase::contains(name_) && Database().isOpen();
}

void TDBConnection::EnsureConnected() {
  if (Connected()) return;
  if (perdida_) Close();
  Open();
}

void TDBConnection::VerificaErro(const QSqlError& erro) {
  if (erro.type() == QSqlError::NoError || !QSqlDatabase::contains(name_)) return;
  if (Database().driverName() == TDriverFirebird::Nome() && erro.nativeErrorCode() == QLatin1String("-902")) {
    perdida_ = true;
    inTransaction_ = false;
  }
}

void TDBConnection::openFirebird(QSqlDatabase& db) {
  QString host;
  int porta;
  separaPorta(Param(QStringLiteral("Server")), host, porta);
  if (porta == 0) porta = Param(QStringLiteral("Port")).toInt();
  // Texts travel as UTF-8 whatever the CharacterSet line says, so that accents survive.
  db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
  embedded_ = ForceEmbedded;
  if (!embedded_ && ServidorLocal(host)) {
    QTcpSocket sonda;
    sonda.connectToHost(QStringLiteral("127.0.0.1"), quint16(porta > 0 ? porta : 3050));
    embedded_ = !sonda.waitForConnected(1500);
    sonda.abort();
  }
  if (embedded_) {
    PreparaMotorEmbutido();
    db.setHostName(QString());
    db.setPort(-1);
  } else {
    db.setHostName(host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
    db.setPort(porta > 0 ? porta : -1);
  }
}

void TDBConnection::Open() {
  if (Connected()) return;
  if (perdida_) Close();
  if (BeforeConnect) BeforeConnect(*this);
  const QString driver = QtDriverFor(Param(QStringLiteral("DriverID")));
  const bool firebird = driver == TDriverFirebird::Nome();
  if (firebird) TDriverFirebird::Registra();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
  if (!db.isValid())
    throw EDatabaseError(QStringLiteral("O driver de banco de dados %1 não está disponível").arg(driver));
  db.setDatabaseName(Param(QStringLiteral("Database")));
  db.setUserName(Param(QStringLiteral("User_Name")));
  db.setPassword(Param(QStringLiteral("Password")));
  if (firebird) {
    openFirebird(db);
  } else {
    embedded_ = false;
    QString host;
    int porta;
    separaPorta(Param(QStringLiteral("Server")), host, porta);
    if (porta == 0) porta = Param(QStringLiteral("Port")).toInt();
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
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    throw EDatabaseError(m.isEmpty() ? QStringLiteral("Não foi possível conectar ao banco de dados") : m);
  }
  inTransaction_ = false;
  if (AfterConnect) AfterConnect(*this);
  Q_EMIT connectionChanged();
}

void TDBConnection::Close() {
  if (!QSqlDatabase::contains(name_)) {
    perdida_ = false;
    return;
  }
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
  if (escopos_ > 0)
    throw EDatabaseError(
        QStringLiteral("A conexão com o banco de dados foi perdida durante a operação: ela não foi gravada"));
  QSqlDatabase db = Database();
  if (!db.transaction()) {
    VerificaErro(db.lastError());
    throw EDatabaseError(mensagemErro(db.lastError()));
  }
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
  if (escopos_ > 0) transacaoDoEscopo();
  encerraTransacao(true);
}

void TDBConnection::Rollback() {
  if (escopos_ > 0) transacaoDoEscopo();
  encerraTransacao(false);
}

void TDBConnection::encerraTransacao(bool confirma) {
  if (!inTransaction_) return;
  Q_EMIT transactionEnding();
  QSqlDatabase db = Database();
  if (confirma) {
    if (!db.commit()) {
      VerificaErro(db.lastError());
      throw EDatabaseError(mensagemErro(db.lastError()));
    }
    inTransaction_ = false;
    return;
  }
  inTransaction_ = false;
  if (!db.rollback()) {
    VerificaErro(db.lastError());
    throw EDatabaseError(mensagemErro(db.lastError()));
  }
}

void TDBConnection::ExecutaNaTransacao(const QString& sql) {
  QSqlQuery q(Database());
  if (!q.exec(sql)) {
    VerificaErro(q.lastError());
    throw EDatabaseError(mensagemErro(q.lastError()));
  }
}

}  // namespace zun::data
