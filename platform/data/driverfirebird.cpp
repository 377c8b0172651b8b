/*
 * Implements a Qt SQL driver on Firebird's C client library: one class holds the connection,
 * another runs each statement, and a third can attach ahead of time and hand its handle over. A
 * statement goes through prepare, bind, exec and fetch; values cross between QVariant and XSQLDA
 * buffers in both directions. The driver's state holds the database handle, the explicit
 * transaction, one status array and the list of live results. With no explicit transaction a
 * statement runs in one of its own, ended when its work or its rows end. An error must be read
 * from the shared status array before another client call overwrites it.
 */
#include "platform/data/driverfirebird.h"

#include <ibase.h>

#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zun::data {

namespace {
// This dialect has separate DATE, TIME and TIMESTAMP types and case-sensitive quoted names; the
// type mapping and the catalog lookups below rely on both.
constexpr unsigned short kDialeto = SQL_DIALECT_V6;
// A segment's length travels as an unsigned short, so this must stay below 65536. It is also the
// size of a stack buffer in leBlob.
constexpr int kSegmento = 32 * 1024;
// The character sets whose bytes are not UTF-8 text (raw bytes).
constexpr int kOctets = 1;
// Character set id placed in a text parameter's subtype, telling the server that the bytes are
// UTF-8 whatever the column's own set is.
constexpr short kUtf8 = 4;
// Julian day number of Firebird's day 0 (17 November 1858).
constexpr qint64 kDiaZero = 2400001;

// The address of that handle goes straight to client calls that expect an isc_db_handle*, so the
// two types must be the same.
static_assert(std::is_same_v<isc_db_handle, unsigned int>, "TAnexoFirebird keeps the handle as unsigned int");

// The client library's messages of a status vector, joined by " - " (plain bytes: any thread).
std::string mensagensDoStatus(const ISC_STATUS* status) {
  std::string mensagem;
  const ISC_STATUS* p = status;
  char buf[1024];
  // fb_interpret moves p past each message it writes and returns 0 at the end, which is why the
  // loop works on its own copy of the pointer.
  while (fb_interpret(buf, sizeof buf, &p)) {
    if (!mensagem.empty()) mensagem += " - ";
    mensagem += buf;
  }
  return mensagem;
}

// The context text becomes the driver text, the server's message the database text, and the
// SQLCODE the native error code, as decimal text.
QSqlError erroFirebird(const std::string& mensagem, long codigo, const QString& onde,
                       QSqlError::ErrorType tipo) {
  return QSqlError(onde, QString::fromStdString(mensagem), tipo, QString::number(codigo));
}

QSqlError erroFirebird(const ISC_STATUS* status, const QString& onde, QSqlError::ErrorType tipo) {
  return erroFirebird(mensagensDoStatus(status), isc_sqlcode(status), onde, tipo);
}

// What open() sends to the client library: the target ("host/port:file" or the file alone for the
// embedded engine) and the database parameter block.
struct TAlvoFirebird {
  std::string caminho, servidor, dpb;
  std::string alvo() const { return servidor.empty() ? caminho : servidor + ':' + caminho; }
};

// Makes no connection. Equal arguments give equal strings, and open() depends on that to recognise
// an attach made ahead for the same values.
TAlvoFirebird alvoFirebird(const QString& db, const QString& user, const QString& password,
                           const QString& host, int port, const QString& options) {
  TAlvoFirebird a;
  a.dpb.push_back(char(isc_dpb_version1));
  // Each item is a tag byte, a length byte and the value: a user ANA becomes tag, 3, A, N, A. One
  // length byte can't go past 255, hence the cut, which counts encoded bytes and not characters.
  auto acrescenta = [&a](char item, const QByteArray& valor) {
    const QByteArray v = valor.left(255);
    a.dpb.push_back(item);
    a.dpb.push_back(char(v.size()));
    a.dpb.append(v.constData(), size_t(v.size()));
  };
  if (!user.isEmpty()) acrescenta(isc_dpb_user_name, user.toUtf8());
  if (!password.isEmpty()) acrescenta(isc_dpb_password, password.toUtf8());
  // Texts are encoded and decoded as UTF-8 all through this driver, so the connection's character
  // set is fixed and can't be changed by the options.
  acrescenta(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
  // Options are "name=value" pairs split by semicolons. The role name is the only one honoured,
  // ignoring case and surrounding spaces; other names and items without an equals sign are
  // skipped.
  for (const QString& opcao : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype igual = opcao.indexOf(QLatin1Char('='));
    if (igual < 0) continue;
    if (opcao.left(igual).trimmed().compare(QLatin1String("ISC_DPB_SQL_ROLE_NAME"), Qt::CaseInsensitive) == 0)
      acrescenta(isc_dpb_sql_role_name, opcao.mid(igual + 1).trimmed().toUtf8());
  }
  a.caminho = db.toUtf8().toStdString();
  // A positive port is appended after a slash: host srv with port 3050 gives "srv/3050". Zero or
  // less leaves the choice of port to the client library.
  if (!host.isEmpty())
    a.servidor = (host + (port > 0 ? QStringLiteral("/%1").arg(port) : QString())).toUtf8().toStdString();
  return a;
}

// An XSQLDA of n variables in a buffer of its own.
XSQLDA* novaSqlda(std::vector<char>& buf, int n) {
  // sqln is the capacity offered and sqld, filled in by a describe, is the number needed. At least
  // one variable is reserved, even for a statement with none. Calling this again on the same
  // buffer invalidates the pointer returned before.
  n = qMax(n, 1);
  buf.assign(XSQLDA_LENGTH(n), 0);
  auto* da = reinterpret_cast<XSQLDA*>(buf.data());
  da->version = SQLDA_VERSION1;
  da->sqln = short(n);
  return da;
}

// The Qt type of a column of the given Firebird type and scale.
QMetaType::Type tipoQt(int tipo, int escala) {
  // The low bit of an SQL type is its nullable flag: SQL_LONG is 496 and its nullable form 497.
  // Clearing it lets one case serve both.
  switch (tipo & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
      // A negative scale marks a NUMERIC or DECIMAL kept as an integer, so its value has decimals
      // and is shown as a double.
      return escala < 0 ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
      return escala < 0 ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return QMetaType::Double;
    case SQL_TEXT:
    case SQL_VARYING:
      return QMetaType::QString;
    case SQL_TIMESTAMP:
      return QMetaType::QDateTime;
    case SQL_TYPE_DATE:
      return QMetaType::QDate;
    case SQL_TYPE_TIME:
      return QMetaType::QTime;
    case SQL_BLOB:
      return QMetaType::QByteArray;
    case SQL_BOOLEAN:
      return QMetaType::Bool;
    default:
      // A column of such a type is still described, but converteLinha gives an invalid QVariant
      // for its values.
      return QMetaType::UnknownType;
  }
}

// An integer column's value: divided by its column's divisor when it is scaled (a double), otherwise
// as it stands (int for SHORT and LONG, qlonglong for INT64).
template <typename T>
QVariant inteiro(const char* p, double divisor) {
  T x;
  std::memcpy(&x, p, sizeof x);
  // A NUMERIC(9,2) of 12.34 arrives as the integer 1234 with divisor 100. Zero can stand for "not
  // scaled" because a power of ten is never zero.
  if (divisor != 0) return double(x) / divisor;
  if constexpr (sizeof(T) == 8)
    return qlonglong(x);
  else
    return int(x);
}

// The column type of RDB$FIELDS.RDB$FIELD_TYPE as a statement describes it.
int tipoDoCatalogo(int codigo) {
  switch (codigo) {
    case 7:
      return SQL_SHORT;
    case 8:
      return SQL_LONG;
    case 16:
      return SQL_INT64;
    case 10:
      return SQL_FLOAT;
    case 27:
      return SQL_DOUBLE;
    case 14:
      return SQL_TEXT;
    case 37:
      return SQL_VARYING;
    case 12:
      return SQL_TYPE_DATE;
    case 13:
      return SQL_TYPE_TIME;
    case 35:
      return SQL_TIMESTAMP;
    case 261:
      return SQL_BLOB;
    case 23:
      return SQL_BOOLEAN;
    default:
      // Zero matches no case of tipoQt, so the column is reported with an unknown type and not
      // left out.
      return 0;
  }
}

// Day 2400001 encodes as 0 and the day after it as 1; earlier dates become negative. The date must
// be valid, which vinculaEntrada checks first.
ISC_DATE codificaData(const QDate& d) { return ISC_DATE(d.toJulianDay() - kDiaZero); }
// Firebird counts time in tenths of a millisecond: 00:00:01.500 is 1500 ms and is sent as 15000.
ISC_TIME codificaHora(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
QDate decodificaData(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kDiaZero); }
// QTime stops at milliseconds, so the last decimal digit is dropped: 15007 reads as 1500 ms.
QTime decodificaHora(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// A name of the catalog as it is stored: a quoted name as written, any other upper case.
QString nomeNoCatalogo(const QSqlDriver& drv, const QString& nome, QSqlDriver::IdentifierType tipo) {
  // An unquoted clientes is looked up as CLIENTES, while a quoted "Clientes" is looked up as
  // Clientes, following the server's own rule for identifiers.
  if (drv.isIdentifierEscaped(nome, tipo)) return drv.stripDelimiters(nome, tipo);
  return nome.toUpper();
}
}  // namespace

// Connection state that the driver shares with its results, which reach it through their driver
// pointer.
struct TDriverFirebird::Dados {
  isc_db_handle db = 0;
  // The transaction opened by beginTransaction(); zero means there is none, and each statement
  // then uses its own.
  isc_tr_handle tr = 0;
  // Overwritten by nearly every client call of the driver and its results. Cleanup that must not
  // disturb it uses a local array.
  ISC_STATUS_ARRAY status{};
  // Not owned: each result adds itself when built and removes itself when destroyed, so close()
  // can reach those still alive.
  std::set<TResultadoFirebird*> resultados;
  // An attach made ahead for the next open().
  std::unique_ptr<TAnexoFirebird> antecipado;
};

// One statement of the connection.
class TResultadoFirebird : public QSqlResult {
 public:
  // createResult() is const in Qt's interface, but a statement changes the driver's state, so the
  // const is taken off here.
  explicit TResultadoFirebird(const TDriverFirebird* drv)
      : QSqlResult(drv), drv_(const_cast<TDriverFirebird*>(drv)) {
    drv_->d_->resultados.insert(this);
  }
  ~TResultadoFirebird() override {
    // A null driver means close() has already released this statement, and the set it was listed
    // in may no longer exist.
    if (!drv_) return;
    liberaComando(true);
    drv_->d_->resultados.erase(this);
  }

  // The connection is closing: the statement goes first, and later uses fail.
  void desligaDoDriver() {
    // This must come before the pointer is cleared, because liberaComando does nothing without a
    // driver. The statement's own transaction is rolled back.
    liberaComando(false);
    drv_ = nullptr;
    setActive(false);
    setAt(QSql::BeforeFirstRow);
  }
  // The connection's transaction is ending: a cursor opened in it is gone with it.
  void fimDaTransacao(isc_tr_handle tr) {
    // Only the flag changes, since the server has already closed the cursor. Handles are compared
    // so that a cursor in a statement's own transaction stays open. Rows already in the cache can
    // still be visited.
    if (cursorAberto_ && trCursor_ == tr) cursorAberto_ = false;
  }

 protected:
  QVariant data(int i) override {
    const QVariantList& l = linhaAtual();
    return i >= 0 && i < l.size() ? l[i] : QVariant();
  }
  bool isNull(int i) override {
    const QVariantList& l = linhaAtual();
    return i < 0 || i >= l.size() || l[i].isNull();
  }
  bool reset(const QString& sql) override { return prepare(sql) && exec(); }
  bool prepare(const QString& sql) override;
  bool exec() override;
  bool fetch(int i) override;
  // Before the first row at() is -1, so the first call asks for row 0.
  bool fetchNext() override { return fetch(at() + 1); }
  bool fetchPrevious() override { return fetch(at() - 1); }
  bool fetchFirst() override { return fetch(0); }
  bool fetchLast() override;
  // The server doesn't tell how many rows a cursor will give, so the size is reported as unknown.
  int size() override { return -1; }
  int numRowsAffected() override;
  QSqlRecord record() const override { return stmt_ ? registro_ : QSqlRecord(); }
  void detachFromResultSet() override {
    // Ends the reading but keeps the statement prepared, so it can be executed again. The commit
    // keeps what a selectable procedure wrote before the reading stopped.
    fechaCursor();
    terminaPropria(true);
  }
  void bindValue(int pos, const QVariant& valor, QSql::ParamType) override {
    if (pos < 0) return;
    // Positions skipped over hold invalid values and are sent as null. The list lasts across
    // executions until the next prepare().
    if (pos >= valores_.size()) valores_.resize(pos + 1);
    valores_[pos] = valor;
  }

 private:
  struct Entrada {
    // The parameter as the server described it. It is kept apart because vinculaEntrada rewrites
    // the XSQLVAR for the value of each execution.
    short tipo = 0, escala = 0, tamanho = 0, subtipo = 0;
    // Holds numbers, dates, booleans and blob ids, none over 8 bytes; text goes in bytes. The
    // XSQLVAR points into this object, so entradas_ must not be resized between binding and
    // execution.
    alignas(8) char fixo[8]{};
    QByteArray bytes;
    short indicador = 0;
  };

  ISC_STATUS* status() { return drv_->d_->status; }
  const QVariantList& linhaAtual() const {
    // Returned by reference when no row is current, so it has to outlive the call.
    static const QVariantList vazia;
    // Forward-only queries keep just the last row read; scrollable ones take theirs from the cache
    // by position.
    if (isForwardOnly()) return linha_;
    return atual_ >= 0 && atual_ < int(cache_.size()) ? cache_[size_t(atual_)] : vazia;
  }
  bool erro(const QString& onde, QSqlError::ErrorType tipo = QSqlError::StatementError) {
    // Call this before any cleanup, which could overwrite the status. The constant false lets
    // callers write "return erro(...)".
    setLastError(erroFirebird(status(), onde, tipo));
    return false;
  }
  bool semConexao() {
    setLastError(QSqlError(QStringLiteral("A conexão com o banco de dados foi fechada"), QString(),
                           QSqlError::ConnectionError, QStringLiteral("-902")));
    return false;
  }
  bool iniciaPropria(bool leitura);
  void terminaPropria(bool confirma);
  void fechaCursor();
  void liberaComando(bool confirma);
  bool leTipo();
  void preparaSaida();
  bool vinculaEntrada(isc_tr_handle tr);
  bool escreveBlob(Entrada& e, const QByteArray& bytes, isc_tr_handle tr);
  bool leBlob(const ISC_QUAD& id, QByteArray& destino);
  bool converteLinha();
  bool leProxima();
  int contagem();

  // Null once the connection has closed; the methods that talk to the server test it first.
  TDriverFirebird* drv_;
  isc_stmt_handle stmt_ = 0;
  // The transaction of the statement's own, outside one of the connection.
  isc_tr_handle propria_ = 0;
  // Whether an execution ran in it (one started for the prepare alone serves the first execution).
  bool propriaUsada_ = false;
  // The mode propria_ was started in, compared in exec() with the mode the execution needs.
  bool propriaLeitura_ = false;
  // A select that wrote (a selectable procedure): it runs in a transaction that may write.
  bool escreveAoLer_ = false;
  // The transaction the open cursor reads in (its blobs are read there too).
  isc_tr_handle trCursor_ = 0;
  // One of the isc_info_sql_stmt_ codes, or 0 when the server's reply did not carry it.
  int tipo_ = 0;
  bool cursorAberto_ = false;
  // True while the single row brought by the execution itself waits in linha_ for the first fetch.
  bool linhaDoProcedimento_ = false;
  // Rows read since the last execution, which is also the index of the next row to read.
  int lidas_ = 0;
  int atual_ = -1;
  // Number of rows written, or -1 when unknown; it is meaningful only while linhasLidas_ is true.
  int linhas_ = -1;
  bool linhasLidas_ = false;
  // These own the memory that entrada_ and saida_ point to.
  std::vector<char> bufEntrada_, bufSaida_;
  XSQLDA* entrada_ = nullptr;
  XSQLDA* saida_ = nullptr;
  std::vector<Entrada> entradas_;
  // The output variables point into this buffer and the indicators, and each fetch overwrites
  // both; converteLinha copies the values out.
  std::vector<char> dadosSaida_;
  std::vector<short> indicadoresSaida_;
  // Per column: what a scaled integer (NUMERIC, DECIMAL) is divided by; 0 for every other column.
  std::vector<double> divisores_;
  QSqlRecord registro_;
  QVariantList valores_;
  QVariantList linha_;
  // Grows by one row for each row read, so a large scrollable result is held whole in memory;
  // forward-only avoids that.
  std::vector<QVariantList> cache_;
};

// A transaction of the statement's own: for reading, read-only and read-committed (the server starts
// it as already committed: ending it writes nothing to disk); for writing, the default snapshot.
bool TResultadoFirebird::iniciaPropria(bool leitura) {
  // An open transaction is kept whatever its mode, so exec() must first end one that doesn't suit.
  if (propria_) return true;
  // With rec_version a reader gets the latest committed version of a row even when another
  // transaction has an uncommitted one.
  static const char leituraTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                    isc_tpb_rec_version};
  propriaLeitura_ = leitura;
  if (isc_start_transaction(status(), &propria_, 1, &drv_->d_->db, leitura ? sizeof leituraTpb : 0,
                            leitura ? leituraTpb : nullptr)) {
    propria_ = 0;
    return erro(QStringLiteral("Não foi possível iniciar a transação"), QSqlError::TransactionError);
  }
  return true;
}

void TResultadoFirebird::terminaPropria(bool confirma) {
  if (!propria_ || !drv_) return;
  // The cursor depends on this transaction, so it goes first. One opened in the connection's
  // transaction is left alone.
  if (cursorAberto_ && trCursor_ == propria_) fechaCursor();
  ISC_STATUS* s = status();
  if (confirma ? isc_commit_transaction(s, &propria_) : isc_rollback_transaction(s, &propria_)) {
    // A failed commit leaves the transaction open on the server; rolling it back releases it
    // before the handle is forgotten.
    if (confirma) isc_rollback_transaction(s, &propria_);
  }
  propria_ = 0;
  propriaUsada_ = false;
}

void TResultadoFirebird::fechaCursor() {
  if (!cursorAberto_ || !drv_) return;
  cursorAberto_ = false;
  // A local array, so that closing a cursor doesn't erase an error the caller may still have to
  // report.
  ISC_STATUS_ARRAY s;
  // DSQL_close ends only the cursor and leaves the statement ready for another execution;
  // DSQL_drop, used in liberaComando, discards the statement.
  isc_dsql_free_statement(s, &stmt_, DSQL_close);
}

void TResultadoFirebird::liberaComando(bool confirma) {
  if (!drv_) return;
  // The order runs from the dependent to what it depends on: cursor, statement, transaction. Bound
  // values are not touched here.
  fechaCursor();
  if (stmt_) {
    ISC_STATUS_ARRAY s;
    isc_dsql_free_statement(s, &stmt_, DSQL_drop);
    stmt_ = 0;
  }
  terminaPropria(confirma);
  entrada_ = saida_ = nullptr;
  entradas_.clear();
  registro_.clear();
  linha_.clear();
  cache_.clear();
  lidas_ = 0;
  atual_ = -1;
  linhaDoProcedimento_ = false;
}

bool TResultadoFirebird::leTipo() {
  // The reply is the item code, a two-byte length and the value, so a length of 4 puts the number
  // in bytes 3 to 6. isc_vax_integer reads it in the protocol's byte order on any machine.
  const char pedido[] = {isc_info_sql_stmt_type};
  char resposta[16];
  if (isc_dsql_sql_info(status(), &stmt_, sizeof pedido, pedido, sizeof resposta, resposta))
    return erro(QStringLiteral("Não foi possível ler o tipo do comando"));
  tipo_ = 0;
  if (resposta[0] == isc_info_sql_stmt_type) {
    const short n = short(isc_vax_integer(resposta + 1, 2));
    tipo_ = int(isc_vax_integer(resposta + 3, n));
  }
  return true;
}

void TResultadoFirebird::preparaSaida() {
  // Each column's data, aligned, in one buffer; the indicators in another.
  std::vector<size_t> posicoes;
  // The first pass only measures. The buffer must have its final size before any pointer into it
  // is handed out, since growing it would move the data.
  size_t total = 0;
  for (int i = 0; i < saida_->sqld; ++i) {
    XSQLVAR& v = saida_->sqlvar[i];
    size_t tamanho = size_t(v.sqllen);
    // A VARYING value is preceded by its own two-byte length, which sqllen does not count.
    if ((v.sqltype & ~1) == SQL_VARYING) tamanho += 2;
    posicoes.push_back(total);
    // Rounds up to a multiple of 8 so that the next column starts aligned: a VARYING of 40 bytes
    // needs 42 and takes 48.
    total += (tamanho + 7) & ~size_t(7);
  }
  dadosSaida_.assign(qMax<size_t>(total, 8), 0);
  indicadoresSaida_.assign(size_t(qMax<int>(saida_->sqld, 1)), 0);
  divisores_.assign(size_t(qMax<int>(saida_->sqld, 1)), 0.0);
  registro_.clear();
  for (int i = 0; i < saida_->sqld; ++i) {
    XSQLVAR& v = saida_->sqlvar[i];
    const QString nome = QString::fromUtf8(v.aliasname, v.aliasname_length);
    QSqlField f(nome, QMetaType(tipoQt(v.sqltype, v.sqlscale)),
                QString::fromUtf8(v.relname, v.relname_length));
    f.setLength(v.sqllen);
    // In a blob's description the scale does not count decimals, so it is not turned into a
    // precision.
    f.setPrecision(v.sqlscale < 0 && (v.sqltype & ~1) != SQL_BLOB ? -v.sqlscale : 0);
    // The nullable flag has to be read here, before the end of this loop sets it on every column.
    f.setRequiredStatus((v.sqltype & 1) ? QSqlField::Optional : QSqlField::Required);
    registro_.append(f);
    // Every column carries an indicator, whatever its nullable flag.
    v.sqldata = dadosSaida_.data() + posicoes[size_t(i)];
    v.sqlind = &indicadoresSaida_[size_t(i)];
    const int tipo = v.sqltype & ~1;
    // Worked out once per column and not per row: a scale of -2 gives 100.
    if (v.sqlscale < 0 && (tipo == SQL_SHORT || tipo == SQL_LONG || tipo == SQL_INT64))
      divisores_[size_t(i)] = std::pow(10.0, -v.sqlscale);
    v.sqltype |= 1;
  }
}

bool TResultadoFirebird::prepare(const QString& sql) {
  if (!drv_) return semConexao();
  // Whatever the object held before is released first, so one result can be prepared many times. A
  // transaction of its own is committed.
  liberaComando(true);
  valores_.clear();
  setActive(false);
  setAt(QSql::BeforeFirstRow);
  linhasLidas_ = false;
  ISC_STATUS* s = status();
  if (isc_dsql_allocate_statement(s, &drv_->d_->db, &stmt_)) {
    stmt_ = 0;
    return erro(QStringLiteral("Não foi possível preparar o comando"));
  }
  escreveAoLer_ = false;
  isc_tr_handle tr = drv_->d_->tr;
  // The server needs a transaction even to prepare. Outside the connection's, a read-only one is
  // started, and exec() replaces it if the statement has to write.
  if (!tr) {
    if (!iniciaPropria(true)) return false;
    tr = propria_;
  }
  // Room for 16 columns saves a second call in the usual case. With 20 columns sqld comes back as
  // 20 against a sqln of 16, and the describe below is repeated with enough room.
  saida_ = novaSqlda(bufSaida_, 16);
  const QByteArray texto = sql.toUtf8();
  if (isc_dsql_prepare(s, &tr, &stmt_, 0, texto.constData(), kDialeto, saida_)) {
    // The error is recorded first because the rollback inside liberaComando reuses the same status
    // array.
    erro(QStringLiteral("Não foi possível preparar o comando"));
    liberaComando(false);
    return false;
  }
  if (saida_->sqld > saida_->sqln) {
    saida_ = novaSqlda(bufSaida_, saida_->sqld);
    if (isc_dsql_describe(s, &stmt_, kDialeto, saida_)) {
      erro(QStringLiteral("Não foi possível descrever o comando"));
      liberaComando(false);
      return false;
    }
  }
  if (!leTipo()) {
    liberaComando(false);
    return false;
  }
  entrada_ = novaSqlda(bufEntrada_, 8);
  // Describes the parameters into 8 places and, only if more are needed, enlarges the buffer and
  // describes again. The comma expression has the value of the second describe, so failure of
  // either call enters this branch.
  if (isc_dsql_describe_bind(s, &stmt_, kDialeto, entrada_) ||
      (entrada_->sqld > entrada_->sqln && (entrada_ = novaSqlda(bufEntrada_, entrada_->sqld),
                                           isc_dsql_describe_bind(s, &stmt_, kDialeto, entrada_)))) {
    erro(QStringLiteral("Não foi possível descrever os parâmetros do comando"));
    liberaComando(false);
    return false;
  }
  entradas_.assign(size_t(entrada_->sqld), Entrada{});
  for (int i = 0; i < entrada_->sqld; ++i) {
    const XSQLVAR& v = entrada_->sqlvar[i];
    Entrada& e = entradas_[size_t(i)];
    e.tipo = short(v.sqltype & ~1);
    e.escala = v.sqlscale;
    e.tamanho = v.sqllen;
    e.subtipo = v.sqlsubtype;
  }
  preparaSaida();
  // A procedure with output values, or an INSERT ... RETURNING described as one, counts as a
  // select here so that fetch() will deliver its row.
  const bool comLinhas = tipo_ == isc_info_sql_stmt_select || tipo_ == isc_info_sql_stmt_select_for_upd ||
                         (tipo_ == isc_info_sql_stmt_exec_procedure && saida_->sqld > 0);
  setSelect(comLinhas);
  return true;
}

bool TResultadoFirebird::escreveBlob(Entrada& e, const QByteArray& bytes, isc_tr_handle tr) {
  ISC_STATUS* s = status();
  isc_blob_handle blob = 0;
  ISC_QUAD id{};
  if (isc_create_blob2(s, &drv_->d_->db, &tr, &blob, &id, 0, nullptr))
    return erro(QStringLiteral("Não foi possível gravar o campo"));
  // 70000 bytes go out as segments of 32768, 32768 and 4464. An empty value writes no segment but
  // still creates a blob, so it is stored as empty and not as null.
  for (qsizetype p = 0; p < bytes.size(); p += kSegmento) {
    const auto n = static_cast<unsigned short>(qMin<qsizetype>(kSegmento, bytes.size() - p));
    if (isc_put_segment(s, &blob, n, bytes.constData() + p)) {
      erro(QStringLiteral("Não foi possível gravar o campo"));
      ISC_STATUS_ARRAY s2;
      // Discards the half-written blob, using a separate status array.
      isc_cancel_blob(s2, &blob);
      return false;
    }
  }
  if (isc_close_blob(s, &blob)) return erro(QStringLiteral("Não foi possível gravar o campo"));
  // Only the blob's id travels with the statement, which must run in the same transaction the blob
  // was created in.
  std::memcpy(e.fixo, &id, sizeof id);
  return true;
}

bool TResultadoFirebird::vinculaEntrada(isc_tr_handle tr) {
  // Values bound by name are kept by Qt's own bookkeeping; by position, in this statement's list.
  const QVariantList nomeados = valores_.isEmpty() ? boundValues() : QVariantList();
  const QVariant nulo;
  for (int i = 0; i < entrada_->sqld; ++i) {
    XSQLVAR& v = entrada_->sqlvar[i];
    Entrada& e = entradas_[size_t(i)];
    const QVariantList& lista = valores_.isEmpty() ? nomeados : valores_;
    // A parameter with no value bound is sent as null.
    const QVariant& valor = i < lista.size() ? lista[i] : nulo;
    // The description is restored in full each time, because the previous execution may have left
    // another type, scale or length here.
    v.sqlind = &e.indicador;
    v.sqldata = e.fixo;
    v.sqltype = short(e.tipo | 1);
    v.sqlscale = e.escala;
    v.sqllen = e.tamanho;
    v.sqlsubtype = e.subtipo;
    e.indicador = 0;
    if (valor.isNull()) {
      e.indicador = -1;
      if (e.tipo == SQL_TEXT || e.tipo == SQL_VARYING) {
        // No data travels with a null: a text of one byte keeps the buffer within its own.
        std::memset(e.fixo, 0, sizeof e.fixo);
        v.sqltype = SQL_VARYING | 1;
        v.sqllen = 1;
      }
      continue;
    }
    const int id = valor.typeId();
    const bool inteiro = id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong ||
                         id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::UShort ||
                         id == QMetaType::Bool || id == QMetaType::Char || id == QMetaType::SChar ||
                         id == QMetaType::UChar || id == QMetaType::Long || id == QMetaType::ULong;
    // Sends the value as a DOUBLE whatever the column's type is, leaving the conversion and the
    // rounding to the column's scale to the server.
    auto comoDouble = [&](double d) {
      v.sqltype = SQL_DOUBLE | 1;
      v.sqlscale = 0;
      v.sqllen = sizeof(double);
      std::memcpy(e.fixo, &d, sizeof d);
    };
    // Scale 0 says that the number is whole: 12 sent to a NUMERIC(9,2) column means 12.00, where
    // the column's own scale would make it 0.12.
    auto comoInt64 = [&](qint64 n) {
      v.sqltype = SQL_INT64 | 1;
      v.sqlscale = 0;
      v.sqllen = sizeof(ISC_INT64);
      std::memcpy(e.fixo, &n, sizeof n);
    };
    switch (e.tipo) {
      case SQL_TEXT:
      case SQL_VARYING: {
        // A text of its own length, so that the server judges the size, never a cut here.
        const bool bytes = id == QMetaType::QByteArray;
        const QByteArray b = bytes ? valor.toByteArray() : valor.toString().toUtf8();
        // The limit is in encoded bytes. Together with the two-byte length, 32765 gives 32767, the
        // largest value a short can hold.
        if (b.size() > 32765) {
          setLastError(QSqlError(QStringLiteral("Texto longo demais"),
                                 QStringLiteral("O texto do parâmetro %1 passa de 32765 bytes").arg(i + 1),
                                 QSqlError::StatementError));
          return false;
        }
        // Layout of a VARYING: length, then bytes. A text of 5 bytes takes 7, with n and sqllen
        // both 5. An empty text has n = 0 but sqllen 1, so the declared length is never zero.
        e.bytes.resize(qMax<qsizetype>(b.size(), 1) + 2);
        const auto n = static_cast<unsigned short>(b.size());
        std::memcpy(e.bytes.data(), &n, 2);
        std::memcpy(e.bytes.data() + 2, b.constData(), size_t(b.size()));
        v.sqltype = SQL_VARYING | 1;
        v.sqllen = short(qMax<qsizetype>(b.size(), 1));
        v.sqlscale = 0;
        // Raw bytes keep the described subtype, so they are not declared to be UTF-8.
        if (!bytes) v.sqlsubtype = kUtf8;
        v.sqldata = e.bytes.data();
        break;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64:
        if (inteiro) {
          comoInt64(valor.toLongLong());
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
          comoDouble(valor.toDouble());
        } else {
          // Any other value as Qt converts it to a number.
          bool ok = false;
          // The text "42" is sent as the integer 42; "3.5" fails as an integer and goes as the
          // double 3.5.
          const qint64 n = valor.toLongLong(&ok);
          if (ok)
            comoInt64(n);
          else
            comoDouble(valor.toDouble());
        }
        break;
      case SQL_FLOAT:
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        comoDouble(valor.toDouble());
        break;
      case SQL_TIMESTAMP: {
        // A plain date becomes the first moment of that day. The date and time parts are then sent
        // as they stand, with no conversion between time zones.
        QDateTime dt = id == QMetaType::QDate ? valor.toDate().startOfDay() : valor.toDateTime();
        if (!dt.isValid()) {
          // A value that can't be read as a date and time is sent as null; the date and time cases
          // below do the same.
          e.indicador = -1;
          break;
        }
        ISC_TIMESTAMP ts{codificaData(dt.date()), codificaHora(dt.time())};
        std::memcpy(e.fixo, &ts, sizeof ts);
        break;
      }
      case SQL_TYPE_DATE: {
        const QDate d = id == QMetaType::QDateTime ? valor.toDateTime().date() : valor.toDate();
        if (!d.isValid()) {
          e.indicador = -1;
          break;
        }
        const ISC_DATE n = codificaData(d);
        std::memcpy(e.fixo, &n, sizeof n);
        break;
      }
      case SQL_TYPE_TIME: {
        const QTime t = id == QMetaType::QDateTime ? valor.toDateTime().time() : valor.toTime();
        if (!t.isValid()) {
          e.indicador = -1;
          break;
        }
        const ISC_TIME n = codificaHora(t);
        std::memcpy(e.fixo, &n, sizeof n);
        break;
      }
      case SQL_BLOB:
        // The blob is written now, before the statement runs, and so needs a transaction that may
        // write. Text is stored as UTF-8.
        if (!escreveBlob(e, id == QMetaType::QByteArray ? valor.toByteArray() : valor.toString().toUtf8(),
                         tr))
          return false;
        break;
      case SQL_BOOLEAN: {
        const FB_BOOLEAN b = valor.toBool() ? FB_TRUE : FB_FALSE;
        std::memcpy(e.fixo, &b, sizeof b);
        break;
      }
      // A parameter used only in a test for null carries no data: the indicator set above is all
      // the server looks at.
      case SQL_NULL:
        break;
      default:
        setLastError(QSqlError(QStringLiteral("Tipo de parâmetro não suportado"),
                               QStringLiteral("O parâmetro %1 é de um tipo não suportado").arg(i + 1),
                               QSqlError::StatementError));
        return false;
    }
  }
  return true;
}

bool TResultadoFirebird::exec() {
  if (!drv_) return semConexao();
  if (!stmt_) {
    setLastError(
        QSqlError(QStringLiteral("O comando não está preparado"), QString(), QSqlError::StatementError));
    return false;
  }
  // A statement can't be executed again while its previous cursor is open.
  fechaCursor();
  setActive(false);
  setAt(QSql::BeforeFirstRow);
  linha_.clear();
  cache_.clear();
  lidas_ = 0;
  atual_ = -1;
  linhaDoProcedimento_ = false;
  linhasLidas_ = false;
  linhas_ = -1;
  // Read at each execution, so a statement prepared before beginTransaction() still joins that
  // transaction.
  isc_tr_handle tr = drv_->d_->tr;
  if (tr) {
    // The connection's transaction holds the statement from now on.
    terminaPropria(true);
  } else {
    // A select reads in a read-only transaction, unless it has shown that it writes (a selectable
    // procedure) or it carries a blob, which is written before it runs.
    bool leitura = isSelect() && tipo_ != isc_info_sql_stmt_exec_procedure && !escreveAoLer_;
    for (int i = 0; leitura && i < entrada_->sqld; ++i)
      if (entradas_[size_t(i)].tipo == SQL_BLOB) leitura = false;
    // A transaction left by prepare() is reused if its mode suits. An INSERT finds the read-only
    // one, ends it and starts another that may write.
    if (propria_ && (propriaUsada_ || propriaLeitura_ != leitura)) terminaPropria(true);
    if (!iniciaPropria(leitura)) return false;
    propriaUsada_ = true;
    tr = propria_;
  }
  // Binding comes after the transaction is settled, since blob parameters are written in it.
  if (!vinculaEntrada(tr)) {
    terminaPropria(false);
    return false;
  }
  ISC_STATUS* s = status();
  const bool procedimento = tipo_ == isc_info_sql_stmt_exec_procedure && saida_->sqld > 0;
  // isc_dsql_execute2 brings the single output row back at once, with no cursor; isc_dsql_execute
  // opens a cursor when the statement is a select.
  const ISC_STATUS r = procedimento ? isc_dsql_execute2(s, &tr, &stmt_, kDialeto, entrada_, saida_)
                                    : isc_dsql_execute(s, &tr, &stmt_, kDialeto, entrada_);
  if (r) {
    erro(QStringLiteral("Não foi possível executar o comando"));
    terminaPropria(false);
    return false;
  }
  // Set before converteLinha can run below, because leBlob opens blobs in this transaction.
  trCursor_ = tr;
  // The statement's own transaction stays open behind the cursor and ends when the rows run out,
  // on an error, or when the statement is finished, run again or released.
  if (isSelect() && !procedimento) {
    cursorAberto_ = true;
    setActive(true);
    return true;
  }
  if (procedimento) {
    // The one row came with the execution: read it (blobs included) before the transaction ends.
    if (!converteLinha()) {
      terminaPropria(false);
      return false;
    }
    linhaDoProcedimento_ = true;
  }
  // Outside the connection's transaction a statement that leaves no cursor is committed on the
  // spot. The count is taken first and kept for numRowsAffected().
  if (propria_) {
    linhas_ = contagem();
    linhasLidas_ = true;
    ISC_STATUS* s2 = status();
    if (isc_commit_transaction(s2, &propria_)) {
      erro(QStringLiteral("Não foi possível confirmar o comando"), QSqlError::TransactionError);
      // Rolls back the transaction that the failed commit left open, after its error has been
      // recorded.
      terminaPropria(false);
      return false;
    }
    propria_ = 0;
    propriaUsada_ = false;
  }
  setActive(true);
  return true;
}

bool TResultadoFirebird::leBlob(const ISC_QUAD& id, QByteArray& destino) {
  ISC_STATUS* s = status();
  isc_blob_handle blob = 0;
  // The client call takes pointers to non-const values, so it gets copies of the id and of the
  // transaction handle.
  ISC_QUAD bid = id;
  isc_tr_handle tr = trCursor_;
  destino.clear();
  if (isc_open_blob2(s, &drv_->d_->db, &tr, &blob, &bid, 0, nullptr))
    return erro(QStringLiteral("Não foi possível ler o campo"));
  char buf[kSegmento];
  for (;;) {
    unsigned short lidos = 0;
    const ISC_STATUS r = isc_get_segment(s, &blob, &lidos, sizeof buf, buf);
    // isc_segment means the segment was longer than the buffer and the rest follows. A segment of
    // 40000 bytes arrives as 32768 and then 7232, and both parts are appended.
    if (r == 0 || s[1] == isc_segment) {
      destino.append(buf, lidos);
      continue;
    }
    if (s[1] == isc_segstr_eof) break;
    erro(QStringLiteral("Não foi possível ler o campo"));
    ISC_STATUS_ARRAY s2;
    isc_close_blob(s2, &blob);
    return false;
  }
  isc_close_blob(s, &blob);
  return true;
}

bool TResultadoFirebird::converteLinha() {
  const int n = saida_->sqld;
  linha_.resize(n);
  for (int i = 0; i < n; ++i) {
    const XSQLVAR& v = saida_->sqlvar[i];
    const int tipo = v.sqltype & ~1;
    QVariant& valor = linha_[i];
    // The null keeps its column's type, so callers can still tell a null date from a null number.
    if (*v.sqlind < 0) {
      valor = QVariant(QMetaType(tipoQt(tipo, v.sqlscale)));
      continue;
    }
    const char* p = v.sqldata;
    switch (tipo) {
      case SQL_SHORT:
        valor = inteiro<ISC_SHORT>(p, divisores_[size_t(i)]);
        break;
      case SQL_LONG:
        valor = inteiro<ISC_LONG>(p, divisores_[size_t(i)]);
        break;
      case SQL_INT64:
        valor = inteiro<ISC_INT64>(p, divisores_[size_t(i)]);
        break;
      case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof x);
        valor = double(x);
        break;
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, sizeof x);
        valor = x;
        break;
      }
      case SQL_TEXT:
        // The low byte of the subtype is the character set. Latin-1 turns each raw byte into
        // exactly one character, so the bytes can be recovered. CHAR padding is kept; the catalog
        // methods trim it themselves.
        valor = (v.sqlsubtype & 0xFF) == kOctets ? QString::fromLatin1(p, v.sqllen)
                                                 : QString::fromUtf8(p, v.sqllen);
        break;
      case SQL_VARYING: {
        unsigned short tam;
        // The value's real length is in its first two bytes; sqllen is only the column's maximum.
        std::memcpy(&tam, p, 2);
        valor = (v.sqlsubtype & 0xFF) == kOctets ? QString::fromLatin1(p + 2, tam)
                                                 : QString::fromUtf8(p + 2, tam);
        break;
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        valor = QDateTime(decodificaData(ts.timestamp_date), decodificaHora(ts.timestamp_time));
        break;
      }
      case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        valor = decodificaData(d);
        break;
      }
      case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        valor = decodificaHora(t);
        break;
      }
      case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        QByteArray b;
        // Read along with the row because the id is of use only while its transaction is open. A
        // failure here fails the whole row.
        if (!leBlob(id, b)) return false;
        valor = b;
        break;
      }
      case SQL_BOOLEAN:
        valor = *reinterpret_cast<const FB_BOOLEAN*>(p) != FB_FALSE;
        break;
      default:
        valor = QVariant();
    }
  }
  return true;
}

// Reads the next row from the server into the current row (and the cache of a scrollable query).
bool TResultadoFirebird::leProxima() {
  if (!drv_) return false;
  // exec() has already converted this row into linha_, so it is only counted and cached. The next
  // call finds no open cursor and ends the reading.
  if (linhaDoProcedimento_) {
    linhaDoProcedimento_ = false;
  } else {
    if (!cursorAberto_) return false;
    const ISC_STATUS r = isc_dsql_fetch(status(), &stmt_, kDialeto, saida_);
    // The fetch gives 0 for a row and 100 at the end. This retry happens at most once, as the new
    // transaction is not read-only, and only before the first row, so that no row is delivered
    // twice.
    if (r != 0 && r != 100 && status()[1] == isc_read_only_trans && lidas_ == 0 && propria_ &&
        propriaLeitura_ && trCursor_ == propria_) {
      // It writes as it reads: nothing was read yet, so it runs again where it may write.
      fechaCursor();
      terminaPropria(false);
      escreveAoLer_ = true;
      return exec() && leProxima();
    }
    if (r == 100) {
      // The transaction ends as soon as the last row is passed, without waiting for the query
      // object to go. Committing keeps what a selectable procedure wrote.
      fechaCursor();
      terminaPropria(true);
      return false;
    }
    if (r != 0 || !converteLinha()) {
      if (r != 0) erro(QStringLiteral("Não foi possível ler o registro"));
      fechaCursor();
      terminaPropria(false);
      return false;
    }
  }
  if (!isForwardOnly()) cache_.push_back(linha_);
  ++lidas_;
  return true;
}

bool TResultadoFirebird::fetch(int i) {
  if (i < 0 || !isActive() || !isSelect()) return false;
  // A row already read comes from the cache, with no call to the server, and stays available after
  // the cursor has closed.
  if (!isForwardOnly() && i < lidas_) {
    atual_ = i;
    setAt(i);
    return true;
  }
  // A forward-only query can't go back: the current row succeeds and an earlier one fails.
  if (i < lidas_) return i == at();
  // Rows in between are read too: asking for row 5 after 2 rows were read brings in rows 2 to 5.
  // If they run out first, the position does not move.
  while (lidas_ <= i)
    if (!leProxima()) return false;
  atual_ = i;
  setAt(i);
  return true;
}

bool TResultadoFirebird::fetchLast() {
  if (!isActive() || !isSelect()) return false;
  while (leProxima()) {
  }
  if (lidas_ == 0) return false;
  // After 5 rows the last index is 4. A forward-only query still has that row in linha_, because
  // reaching the end converts nothing.
  atual_ = lidas_ - 1;
  setAt(atual_);
  return true;
}

int TResultadoFirebird::contagem() {
  // Holds the one counter to report, or -1 to add up inserts, updates and deletes.
  int escolha = 0;
  switch (tipo_) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
      escolha = isc_info_req_select_count;
      break;
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
      // Every row the statement wrote: UPDATE OR INSERT and MERGE may insert and update at once.
      escolha = -1;
      break;
    default:
      // Other statements, such as DDL, have no row count, and -1 is Qt's value for unknown.
      return -1;
  }
  const char pedido[] = {isc_info_sql_records};
  char resposta[64];
  if (isc_dsql_sql_info(status(), &stmt_, sizeof pedido, pedido, sizeof resposta, resposta) ||
      resposta[0] != isc_info_sql_records)
    return -1;
  // The reply is a header of 3 bytes and then counters, each an item byte, a two-byte length and a
  // value. With 4-byte values the loop advances 7 bytes at a time. A MERGE that inserts 2 rows and
  // updates 3 gives 5.
  const int fim = 3 + int(isc_vax_integer(resposta + 1, 2));
  int total = 0;
  for (int p = 3; p < fim && p < int(sizeof resposta) && resposta[p] != isc_info_end;) {
    const int item = resposta[p];
    const short n = short(isc_vax_integer(resposta + p + 1, 2));
    const int valor = int(isc_vax_integer(resposta + p + 3, n));
    if (item == escolha ||
        (escolha == -1 && (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                           item == isc_info_req_delete_count)))
      total += valor;
    p += 3 + n;
  }
  return total;
}

int TResultadoFirebird::numRowsAffected() {
  if (!drv_ || !stmt_) return -1;
  // Asked of the server at most once per execution; exec() clears the flag.
  if (!linhasLidas_) {
    linhas_ = contagem();
    linhasLidas_ = true;
  }
  return linhas_;
}

TDriverFirebird::TDriverFirebird(QObject* parent) : QSqlDriver(parent), d_(std::make_unique<Dados>()) {}

// Releases the statements and the handle while d_ still exists.
TDriverFirebird::~TDriverFirebird() { close(); }

QString TDriverFirebird::Nome() { return QStringLiteral("ZUNFIREBIRD"); }

void TDriverFirebird::Registra() {
  static std::once_flag uma;
  // Can be called repeatedly and from several threads; the driver is registered once. Qt takes
  // ownership of the creator.
  std::call_once(uma,
                 [] { QSqlDatabase::registerSqlDriver(Nome(), new QSqlDriverCreator<TDriverFirebird>()); });
}

// A null driver gives false, as qobject_cast returns null for it.
bool EhFirebird(const QSqlDriver* driver) { return qobject_cast<const TDriverFirebird*>(driver) != nullptr; }

bool TDriverFirebird::hasFeature(DriverFeature f) const {
  // Named placeholders are not listed, so Qt rewrites them as question marks before prepare() gets
  // the text. This list must match what the result class really does.
  switch (f) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case FinishQuery:
      return true;
    default:
      return false;
  }
}

TAnexoFirebird::TAnexoFirebird(const QString& db, const QString& user, const QString& password,
                               const QString& host, int port, const QString& options) {
  TAlvoFirebird a = alvoFirebird(db, user, password, host, port, options);
  // The target is built before the next line moves the path it is made from.
  alvo_ = a.alvo();
  caminho_ = std::move(a.caminho);
  dpb_ = std::move(a.dpb);
}

TAnexoFirebird::~TAnexoFirebird() {
  // The handle is zero if the attach failed or open() took it over; otherwise this object still
  // owns the connection and must end it.
  if (!db_) return;
  ISC_STATUS_ARRAY s;
  isc_detach_database(s, &db_);
}

// Has an effect only before Anexa(). As open() compares targets, an attach changed this way is
// accepted only by an open with no host.
void TAnexoFirebird::SemServidor() { alvo_ = caminho_; }

bool TAnexoFirebird::Anexa() {
  // One attempt per object: later calls repeat the first outcome without contacting the server.
  if (feito_) return db_ != 0;
  feito_ = true;
  ISC_STATUS_ARRAY s{};
  if (isc_attach_database(s, short(alvo_.size()), alvo_.c_str(), &db_, short(dpb_.size()), dpb_.data())) {
    db_ = 0;
    // The status array is local, so the failure is kept as text and code for open() to report
    // later.
    mensagem_ = mensagensDoStatus(s);
    codigo_ = isc_sqlcode(s);
    return false;
  }
  return true;
}

// Takes ownership. An attach adopted earlier and not used is destroyed here, which detaches it.
void TDriverFirebird::Adota(std::unique_ptr<TAnexoFirebird> anexo) { d_->antecipado = std::move(anexo); }

bool TDriverFirebird::open(const QString& db, const QString& user, const QString& password,
                           const QString& host, int port, const QString& options) {
  if (isOpen()) close();
  d_->db = 0;
  // An attach made ahead for these very values (target and parameter block) is this open's, its
  // handle or its error; otherwise the attach is made now, the same way.
  auto agora = std::make_unique<TAnexoFirebird>(db, user, password, host, port, options);
  // Taken out of the driver whether or not it fits, so it serves one open at most. One that
  // doesn't match is detached when it is replaced below.
  std::unique_ptr<TAnexoFirebird> anexo = std::move(d_->antecipado);
  if (!anexo || !anexo->feito_ || anexo->alvo_ != agora->alvo_ || anexo->dpb_ != agora->dpb_) {
    anexo = std::move(agora);
    anexo->Anexa();
  }
  // An attach made ahead that failed is reported as it is, without a second attempt.
  if (!anexo->db_) {
    setLastError(erroFirebird(anexo->mensagem_, anexo->codigo_,
                              QStringLiteral("Não foi possível conectar ao banco de dados"),
                              QSqlError::ConnectionError));
    setOpenError(true);
    return false;
  }
  // Leaves zero behind, so that the attach object's destructor doesn't detach the connection now
  // in use.
  d_->db = std::exchange(anexo->db_, 0);
  setOpen(true);
  setOpenError(false);
  return true;
}

void TDriverFirebird::close() {
  if (d_->db) {
    // Every statement goes before the connection; then what is still open ends unwritten.
    const std::set<TResultadoFirebird*> vivos = d_->resultados;
    // The result objects stay alive with their owners, but each drops its statement and forgets
    // the driver, so its later destruction doesn't touch this connection.
    for (TResultadoFirebird* r : vivos) r->desligaDoDriver();
    d_->resultados.clear();
    ISC_STATUS_ARRAY s;
    // The server refuses to detach while a transaction is active, so the rollback comes first.
    if (d_->tr) isc_rollback_transaction(s, &d_->tr);
    d_->tr = 0;
    isc_detach_database(s, &d_->db);
    d_->db = 0;
  }
  setOpen(false);
  setOpenError(false);
}

// The QSqlQuery built on the result becomes its owner.
QSqlResult* TDriverFirebird::createResult() const { return new TResultadoFirebird(this); }

bool TDriverFirebird::beginTransaction() {
  if (!isOpen() || !d_->db) return false;
  // One explicit transaction at a time; a second begin fails and leaves the first as it was.
  if (d_->tr) {
    setLastError(
        QSqlError(QStringLiteral("Já existe uma transação aberta"), QString(), QSqlError::TransactionError));
    return false;
  }
  // No parameter block means the default: a snapshot that may write. Existing statements join it
  // at their next execution.
  if (isc_start_transaction(d_->status, &d_->tr, 1, &d_->db, 0, nullptr)) {
    d_->tr = 0;
    setLastError(erroFirebird(d_->status, QStringLiteral("Não foi possível iniciar a transação"),
                              QSqlError::TransactionError));
    return false;
  }
  return true;
}

bool TDriverFirebird::encerra(bool confirma) {
  if (!d_->tr) {
    setLastError(
        QSqlError(QStringLiteral("Não há transação aberta"), QString(), QSqlError::TransactionError));
    return false;
  }
  // Ending the transaction zeroes the handle, so its value is kept to find the cursors that were
  // opened in it.
  const isc_tr_handle tr = d_->tr;
  const ISC_STATUS r =
      confirma ? isc_commit_transaction(d_->status, &d_->tr) : isc_rollback_transaction(d_->status, &d_->tr);
  if (r) {
    setLastError(erroFirebird(d_->status,
                              confirma ? QStringLiteral("Não foi possível confirmar a transação")
                                       : QStringLiteral("Não foi possível desfazer a transação"),
                              QSqlError::TransactionError));
    // A failed commit leaves the transaction open for the rollback that follows it.
    if (!confirma) d_->tr = 0;
    // After a failed rollback the handle is given up and its cursors are marked closed. After a
    // failed commit the cursors are kept along with the transaction.
    if (!d_->tr)
      for (TResultadoFirebird* res : d_->resultados) res->fimDaTransacao(tr);
    return false;
  }
  d_->tr = 0;
  for (TResultadoFirebird* res : d_->resultados) res->fimDaTransacao(tr);
  return true;
}

bool TDriverFirebird::commitTransaction() { return encerra(true); }

bool TDriverFirebird::rollbackTransaction() { return encerra(false); }

QStringList TDriverFirebird::tables(QSql::TableType type) const {
  QStringList nomes;
  if (!isOpen()) return nomes;
  QString filtro;
  // User tables and views share one catalog table; only a view has a compiled definition in
  // RDB$VIEW_BLR. Each requested kind adds one condition joined by OR.
  if (type & QSql::Tables) filtro = QStringLiteral("(RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL)");
  if (type & QSql::Views) {
    if (!filtro.isEmpty()) filtro += QStringLiteral(" OR ");
    filtro += QStringLiteral("(RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NOT NULL)");
  }
  if (type & QSql::SystemTables) {
    if (!filtro.isEmpty()) filtro += QStringLiteral(" OR ");
    filtro += QStringLiteral("(RDB$SYSTEM_FLAG <> 0)");
  }
  // No requested kind means no condition, so the list stays empty.
  if (filtro.isEmpty()) return nomes;
  QSqlQuery q(createResult());
  // Each row is visited once, so caching them would be wasted.
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE ") + filtro +
              QStringLiteral(" ORDER BY 1")))
    return nomes;
  while (q.next()) nomes << q.value(0).toString().trimmed();
  return nomes;
}

QSqlRecord TDriverFirebird::record(const QString& table) const {
  QSqlRecord rec;
  if (!isOpen()) return rec;
  // Done before the lookup because the catalog comparison is exact, including case.
  const QString tabela = nomeNoCatalogo(*this, table, TableName);
  QSqlQuery q(createResult());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, RF.RDB$NULL_FLAG "
      "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
      "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"));
  q.bindValue(0, tabela);
  if (!q.exec()) return rec;
  while (q.next()) {
    // The catalog uses its own type codes, which are first turned into statement types so that
    // tipoQt gives the same Qt type here as in a query's record.
    const int tipo = tipoDoCatalogo(q.value(1).toInt());
    const int escala = q.value(3).toInt();
    QSqlField f(q.value(0).toString().trimmed(), QMetaType(tipoQt(tipo, escala)), tabela);
    f.setLength(q.value(2).toInt());
    f.setPrecision(escala < 0 ? -escala : 0);
    // The flag is 1 for NOT NULL and otherwise usually null, which toInt() reads as 0 and so as
    // optional.
    f.setRequiredStatus(q.value(4).toInt() != 0 ? QSqlField::Required : QSqlField::Optional);
    rec.append(f);
  }
  return rec;
}

QSqlIndex TDriverFirebird::primaryIndex(const QString& table) const {
  const QString tabela = nomeNoCatalogo(*this, table, TableName);
  // A table without a primary key, or a query that fails, returns this index with no fields.
  QSqlIndex indice(tabela);
  if (!isOpen()) return indice;
  QSqlQuery q(createResult());
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("SELECT RC.RDB$INDEX_NAME, S.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE "
                     "FROM RDB$RELATION_CONSTRAINTS RC "
                     "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                     "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
                     "AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                     "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND RC.RDB$RELATION_NAME = ? "
                     "ORDER BY S.RDB$FIELD_POSITION"));
  q.bindValue(0, tabela);
  if (!q.exec()) return indice;
  while (q.next()) {
    // There is one row per key column, in key order, and all carry the same index name, so setting
    // it again changes nothing.
    indice.setName(q.value(0).toString().trimmed());
    indice.append(QSqlField(q.value(1).toString().trimmed(),
                            QMetaType(tipoQt(tipoDoCatalogo(q.value(2).toInt()), q.value(3).toInt())),
                            tabela));
  }
  return indice;
}

QString TDriverFirebird::escapeIdentifier(const QString& identifier, IdentifierType) const {
  QString r = identifier;
  // An empty name, or one that already starts or ends with a quote, is returned unchanged.
  if (!r.isEmpty() && !r.startsWith(QLatin1Char('"')) && !r.endsWith(QLatin1Char('"'))) {
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too. The
    // dots come last: a.b becomes "a.b" and then "a"."b". A quoted name keeps its case, so
    // nomeNoCatalogo won't turn it into upper case.
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    r = QLatin1Char('"') + r + QLatin1Char('"');
    r.replace(QLatin1Char('.'), QLatin1String("\".\""));
  }
  return r;
}

}  // namespace zun::data
