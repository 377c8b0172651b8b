/*
 * Runs parameterised SQL over Qt and serves the result as a dataset whose edits go back to the
 * database as generated statements. Opening prepares and executes the query, describes its columns
 * and leaves a forward-only cursor that InternalFetch drains in batches. Posts and deletes work
 * out the table and key, build the SQL and go through executa, which has its own prepared
 * statement so that writing does not disturb the open cursor. Prepared statements are bound to a
 * transaction id, so the code that writes makes sure a transaction exists before it prepares.
 * Signals of the connection finish or close the reading before its transaction or the connection
 * goes away.
 */
#include "platform/data/dbquery.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include "platform/data/dberro.h"
#include "platform/data/driverfirebird.h"

namespace zun::data {

namespace {
// The server's own message is preferred; Qt's general text serves only when the driver supplied
// none.
QString mensagem(const QSqlError& e) {
  QString m = e.databaseText().trimmed();
  return m.isEmpty() ? e.text().trimmed() : m;
}

// Whether the driver can count the rows a statement changed. On Firebird only the data statements
// change rows of their own.
bool contaLinhas(const QSqlQuery& q, const QString& sql) {
  if (!EhFirebird(q.driver())) return true;
  static const QRegularExpression dados(
      QStringLiteral(
          R"(^(?:\s*(?:--[^\n]*(?:\n|$)|/\*.*?\*/))*\s*\(*\s*(INSERT|UPDATE|DELETE|MERGE|SELECT)\b)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return dados.match(sql).hasMatch();
}

// The error of a failed statement, after the connection has seen it.
[[noreturn]] void falha(TDBConnection* c, const QSqlError& e) {
  if (c) c->VerificaErro(e);
  throw EDatabaseError(mensagem(e));
}

// Maps the Qt type of a result column to a field type. escala is set to 0 first and changes only
// for a floating column with declared decimals: precision 2 gives ftBCD with scale 2, precision 0
// gives ftFloat.
TFieldType tipoDoCampo(const QSqlField& f, int& escala) {
  escala = 0;
  switch (f.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
      return TFieldType::ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt:
      return TFieldType::ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return TFieldType::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
      if (f.precision() > 0) {
        escala = f.precision();
        return TFieldType::ftBCD;
      }
      return TFieldType::ftFloat;
    case QMetaType::Bool:
      return TFieldType::ftBoolean;
    case QMetaType::QDate:
      return TFieldType::ftDate;
    case QMetaType::QTime:
      return TFieldType::ftTime;
    case QMetaType::QDateTime:
      return TFieldType::ftDateTime;
    case QMetaType::QByteArray:
      return TFieldType::ftBlob;
    case QMetaType::QString:
      // A text without a known length, or of 32768 and above, becomes a memo rather than a sized
      // string.
      return f.length() > 0 && f.length() < 32768 ? TFieldType::ftString : TFieldType::ftMemo;
    default:
      return TFieldType::ftString;
  }
}
}  // namespace

// Walks the places, not the distinct names, so a parameter used twice in the text is bound twice
// with the same value. A name missing from params raises in ParamByName.
void BindParams(QSqlQuery& q, const TSqlParametrizado& p, TParams& params) {
  for (int i = 0; i < p.ordem.size(); ++i) q.bindValue(i, params.ParamByName(p.ordem[i]).Value);
}

TComandoPreparado::~TComandoPreparado() { Liberar(); }

// A transaction id of 0 marks a statement prepared outside a transaction, which is never reused.
// conexao_ is a guarded pointer, so a destroyed connection also makes this false.
bool TComandoPreparado::Reutilizavel() const {
  return q_ && conexao_ && transacao_ != 0 && conexao_->IdTransacao() == transacao_;
}

QSqlQuery& TComandoPreparado::Preparar(TDBConnection& conexao, const QString& sql) {
  if (Reutilizavel() && conexao_ == &conexao && sql_ == sql) return *q_;
  // The old statement is released before the new one is prepared. The new query stays in a local
  // until prepare succeeds, so a failure leaves this object empty instead of half filled.
  Liberar();
  auto q = std::make_unique<QSqlQuery>(conexao.Database());
  // Forward-only mode spares Qt from caching the rows; they can be read just once, which suffices
  // because InternalFetch copies them out.
  q->setForwardOnly(true);
  if (!q->prepare(sql)) falha(&conexao, q->lastError());
  contaLinhas_ = contaLinhas(*q, sql);
  q_ = std::move(q);
  conexao_ = &conexao;
  sql_ = sql;
  transacao_ = conexao.IdTransacao();
  // The statement must go before the connection it was prepared on.
  fechamento_ = QObject::connect(&conexao, &TDBConnection::aboutToClose, [this] { Liberar(); });
  return *q_;
}

int TComandoPreparado::LinhasAfetadas() const { return q_ && contaLinhas_ ? q_->numRowsAffected() : -1; }

// Can be called repeatedly, also on an empty object. The signal is disconnected first, so a later
// closing of the connection does not call back into a released or destroyed statement.
void TComandoPreparado::Liberar() {
  QObject::disconnect(fechamento_);
  q_.reset();
  conexao_ = nullptr;
  sql_.clear();
  transacao_ = 0;
}

TQuery::TQuery(QObject* owner, TDBConnection* connection) : TDataSet(owner), connection_(connection) {}

TQuery::~TQuery() {
  // Close without running handlers that may point at objects already gone.
  BeforeClose = nullptr;
  AfterClose = nullptr;
  // With lendo_ false, a later fechaCursor would not call finish on the statement; the member's
  // destructor releases it.
  lendo_ = false;
}

void TQuery::SetConnection(TDBConnection* c) {
  Close();
  connection_ = c;
}

// The dataset is closed before the text changes, because the open cursor belongs to the old
// statement. Redefine then carries over the values of parameters whose names are still in the new
// text.
void TQuery::SetSQL(const QString& sql) {
  Close();
  sql_ = sql;
  parametrizado_ = LeParametros(sql);
  params_.Redefine(parametrizado_.nomes);
}

TDBConnection& TQuery::conexao() {
  if (!connection_) throw EDatabaseError(QStringLiteral("Conjunto de dados sem conexão"));
  connection_->EnsureConnected();
  return *connection_;
}

// The parameters are bound again on each use, since a reused statement still holds the values of
// its last execution.
QSqlQuery& TQuery::preparaComando() {
  QSqlQuery& q = comando_.Preparar(conexao(), parametrizado_.sql);
  BindParams(q, parametrizado_, params_);
  return q;
}

// Ends the reading of rows; a statement that ran in a transaction of its own goes with it.
void TQuery::fechaCursor() {
  QObject::disconnect(txConn_);
  // finish ends the result set but keeps the statement prepared, so reopening inside the same
  // transaction skips the prepare. Without such a transaction the statement is released below.
  if (lendo_ && comando_.Atual()) comando_.Atual()->finish();
  lendo_ = false;
  if (!comando_.Reutilizavel()) comando_.Liberar();
}

std::vector<TDataSet::DefinicaoCampo> TQuery::InternalOpen() {
  TDBConnection& c = conexao();
  firebird_ = EhFirebird(c.Database().driver());
  QSqlQuery* q = &preparaComando();
  if (!q->exec()) {
    // The error is copied out before fechaCursor, which may destroy the query that q points to.
    const QSqlError erro = q->lastError();
    fechaCursor();
    falha(connection_, erro);
  }
  if (!q->isSelect()) {
    fechaCursor();
    throw EDatabaseError(QStringLiteral("O comando não devolve registros"));
  }
  std::vector<DefinicaoCampo> defs;
  const QSqlRecord rec = q->record();
  for (int i = 0; i < rec.count(); ++i) {
    const QSqlField f = rec.field(i);
    DefinicaoCampo d;
    d.nome = f.name();
    d.tipo = tipoDoCampo(f, d.escala);
    // Only text fields carry a size. On Firebird a reported length of 160 becomes 40 characters.
    d.tamanho = CampoTexto(d.tipo) ? f.length() : 0;
    // Firebird gives the size of UTF8 texts in bytes, four per character.
    if (firebird_ && d.tamanho > 0) d.tamanho /= 4;
    defs.push_back(d);
  }
  lendo_ = true;
  // Dropping the earlier connection first keeps a reopened dataset from being closed several times
  // by one signal.
  QObject::disconnect(closeConn_);
  closeConn_ = connect(&c, &TDBConnection::aboutToClose, this, [this] { Close(); });
  // A cursor opened inside the transaction dies with it: read the rest before it ends.
  if (c.InTransaction()) {
    QObject::disconnect(txConn_);
    txConn_ = connect(&c, &TDBConnection::transactionEnding, this, [this] { leRestante(); });
  }
  return defs;
}

// Disconnects itself first, so it runs once per opened cursor. After fetchAll the dataset no
// longer depends on the transaction that is ending.
void TQuery::leRestante() {
  QObject::disconnect(txConn_);
  if (Active() && !AllFetched()) fetchAll();
}

void TQuery::InternalClose() {
  QObject::disconnect(closeConn_);
  fechaCursor();
}

// Appends up to n rows to out. True means that n rows were read and more may follow; false means
// the cursor is exhausted or was not open. Rows read before the end are already in out: asking for
// 50 with 20 left appends 20 and returns false.
bool TQuery::InternalFetch(int n, std::vector<Registro>& out) {
  QSqlQuery* cursor = lendo_ ? comando_.Atual() : nullptr;
  if (!cursor) return false;
  const int campos = dataFieldCount();
  for (int k = 0; k < n; ++k) {
    if (!cursor->next()) {
      fechaCursor();
      return false;
    }
    Registro r;
    // The row has room for calculated fields too, but only the first dataFieldCount() places are
    // filled from the cursor; the others stay null here.
    r.valores.resize(FieldCount());
    for (int i = 0; i < campos; ++i) {
      QVariant v = cursor->value(i);
      if (v.isNull()) {
        // A typed null from the driver is replaced by an invalid QVariant, the form of null that
        // fields use.
        v = QVariant();
      } else if (firebird_ && v.typeId() == QMetaType::QString) {
        // Fixed-size CHAR columns come padded with blanks: texts are read without trailing blanks.
        QString s = v.toString();
        qsizetype fim = s.size();
        while (fim > 0 && s[fim - 1] == QLatin1Char(' ')) --fim;
        if (fim < s.size()) v = s.left(fim);
      }
      r.valores[i] = v;
    }
    out.push_back(std::move(r));
  }
  return true;
}

namespace {
// A table or column name as the server stores it: unquoted names are folded the way the
// server folds them (upper case on Firebird, lower case on PostgreSQL) before quoting, so
// "from formaspagam" posts into FORMASPAGAM.
QString identificador(QSqlDriver* drv, const QString& nome, QSqlDriver::IdentifierType tipo) {
  // A name that already carries its quotes is kept exactly, including its letter case.
  if (drv->isIdentifierEscaped(nome, tipo)) return nome;
  QString n = nome;
  if (EhFirebird(drv))
    n = n.toUpper();
  else if (drv->dbmsType() == QSqlDriver::PostgreSQL)
    n = n.toLower();
  return drv->escapeIdentifier(n, tipo);
}
}  // namespace

QString TQuery::tabelaDeAtualizacao() {
  if (!UpdateTableName.isEmpty()) return UpdateTableName;
  static const QRegularExpression re(
      QStringLiteral(
          R"(\bFROM\s+("?[A-Za-z_][A-Za-z0-9_$]*"?)(\s+(?:AS\s+)?[A-Za-z_][A-Za-z0-9_$]*)?\s*(,|\bJOIN\b)?)"),
      QRegularExpression::CaseInsensitiveOption);
  // The FROM of the statement itself, not one of a sub-select in its column list.
  int inicio = -1, nivel = 0;
  // Finds the first FROM outside quotes and parentheses: in "SELECT (SELECT X FROM A) FROM B" the
  // scan passes the inner one at level 1 and stops before B. The neighbouring characters are
  // checked so that a longer word containing "from" does not match. An unclosed quote ends the
  // search and leads to the error below.
  for (int i = 0; i < sql_.size(); ++i) {
    const QChar c = sql_[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const int fim = int(sql_.indexOf(c, i + 1));
      if (fim < 0) break;
      i = fim;
    } else if (c == QLatin1Char('(')) {
      ++nivel;
    } else if (c == QLatin1Char(')')) {
      --nivel;
    } else if (nivel == 0 && sql_.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0 &&
               (i == 0 || !sql_[i - 1].isLetterOrNumber()) &&
               (i + 4 >= sql_.size() || !sql_[i + 4].isLetterOrNumber())) {
      inicio = i;
      break;
    }
  }
  auto m = inicio < 0 ? QRegularExpressionMatch()
                      : re.match(sql_, inicio, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
  // A comma or JOIN caught in group 3 means several tables, so no single one can be chosen.
  if (m.hasMatch() && m.captured(3).isEmpty()) {
    static const QRegularExpression juncao(QStringLiteral("^(JOIN|INNER|LEFT|RIGHT|FULL|CROSS|NATURAL)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The optional alias group can swallow a join word: in "FROM A LEFT OUTER JOIN B" it holds
    // LEFT, which must not pass for an alias of A.
    if (!juncao.match(m.captured(2).trimmed()).hasMatch()) return m.captured(1);
  }
  throw EDatabaseError(QStringLiteral("Não foi possível determinar a tabela a atualizar"));
}

QStringList TQuery::colunasDaTabela(const QString& tabela) {
  const QSqlRecord rec = conexao().Database().record(tabela);
  QStringList l;
  for (int i = 0; i < rec.count(); ++i) l << rec.fieldName(i);
  return l;
}

// KeyFields takes precedence over the primary key, which lets a table without one be updated. The
// result is empty when neither gives a name, and the callers then raise.
QStringList TQuery::camposChave(const QString& tabela) {
  if (!KeyFields.isEmpty()) {
    QStringList l;
    for (const QString& k : KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) l << k.trimmed();
    return l;
  }
  const QSqlIndex pk = conexao().Database().primaryIndex(tabela);
  QStringList l;
  for (int i = 0; i < pk.count(); ++i) l << pk.fieldName(i);
  return l;
}

// Appends the key values to valores in the order of their "?" places; values already in the list
// must belong to places earlier in the statement. A null key becomes "IS NULL" and adds no value,
// since "= NULL" matches no row in SQL.
void TQuery::montaWhere(const Registro& r, const QStringList& chaves, QString& where, QVariantList& valores) {
  QStringList partes;
  QSqlDriver* drv = conexao().Database().driver();
  for (const QString& k : chaves) {
    TField* f = FindField(k);
    if (!f || f->Calculated())
      throw EDatabaseError(QStringLiteral("O campo chave '%1' não está no conjunto de dados").arg(k));
    const QVariant& v = r.valores[f->Index()];
    const QString col =
        identificador(drv, f->Origin.isEmpty() ? f->FieldName() : f->Origin, QSqlDriver::FieldName);
    if (v.isNull()) {
      partes << col + QStringLiteral(" IS NULL");
    } else {
      partes << col + QStringLiteral(" = ?");
      valores << v;
    }
  }
  where = partes.join(QStringLiteral(" AND "));
}

// Shared by the three generated statements. Consecutive posts that yield the same SQL text within
// one transaction reuse the prepared statement and only bind new values.
int TQuery::executa(const QString& sql, const QVariantList& valores) {
  TDBConnection& c = conexao();
  c.EnsureTransaction();
  QSqlQuery& q = gravacao_.Preparar(c, sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) falha(connection_, q.lastError());
  return gravacao_.LinhasAfetadas();
}

// A null antigo means a new row and leads to an INSERT; otherwise an UPDATE is built from the
// differences between the two rows. In both cases calculated fields, fields with Gravar off and
// columns that the update table lacks are left out.
void TQuery::InternalPost(const Registro* antigo, Registro& novo, const std::vector<bool>& alterados) {
  if (!UpdatesEnabled) throw EDatabaseError(QStringLiteral("O conjunto de dados não pode ser alterado"));
  const QString tabela = tabelaDeAtualizacao();
  QStringList colunas = colunasDaTabela(tabela);
  QSqlDriver* drv = conexao().Database().driver();
  auto coluna = [](const TField& f) { return f.Origin.isEmpty() ? f.FieldName() : f.Origin; };
  auto naTabela = [&](const TField& f) {
    if (f.Calculated() || !f.Gravar) return false;
    for (const QString& c : colunas)
      if (c.compare(coluna(f), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  const QString nomeTabela = identificador(drv, tabela, QSqlDriver::TableName);
  QStringList nomes;
  QVariantList valores;
  if (!antigo) {
    for (int i = 0; i < dataFieldCount(); ++i) {
      const TField& f = Fields(i);
      // A null that was never assigned is omitted, so the column's default in the database can
      // apply. A field explicitly set to null is included and writes NULL.
      if (!naTabela(f) || (novo.valores[i].isNull() && !alterados[size_t(i)])) continue;
      nomes << identificador(drv, coluna(f), QSqlDriver::FieldName);
      valores << novo.valores[i];
    }
    if (nomes.isEmpty()) throw EDatabaseError(QStringLiteral("Nenhum campo a gravar em %1").arg(tabela));
    QStringList marcas;
    for (int i = 0; i < nomes.size(); ++i) marcas << QStringLiteral("?");
    rowsAffected_ =
        executa(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(nomeTabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                valores);
    return;
  }
  for (int i = 0; i < dataFieldCount(); ++i) {
    const TField& f = Fields(i);
    if (!alterados[size_t(i)] || !naTabela(f)) continue;
    const QVariant& a = antigo->valores[i];
    const QVariant& n = novo.valores[i];
    // An assigned field is written only if its value really differs: 5 to 5 or null to null is
    // skipped, null to 5 is kept.
    if (a.isNull() == n.isNull() && (a.isNull() || a == n)) continue;
    nomes << identificador(drv, coluna(f), QSqlDriver::FieldName) + QStringLiteral(" = ?");
    valores << n;
  }
  // With nothing changed no statement runs, and rowsAffected_ keeps its earlier count.
  if (nomes.isEmpty()) return;
  QStringList chaves = camposChave(tabela);
  if (chaves.isEmpty())
    throw EDatabaseError(QStringLiteral("A tabela %1 não tem chave para localizar o registro").arg(tabela));
  QString where;
  // The SET values are already in valores, so the key values follow them as their places do in the
  // text. The old row supplies the key, which lets a post change a key column and still find its
  // record.
  montaWhere(*antigo, chaves, where, valores);
  rowsAffected_ = executa(
      QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(nomeTabela, nomes.join(QStringLiteral(", ")), where),
      valores);
  // Zero rows means that the old key no longer matches a record, so the post fails instead of
  // losing the edit silently.
  if (rowsAffected_ == 0)
    throw EDatabaseError(QStringLiteral("O registro não foi encontrado ou foi alterado por outro usuário"));
}

void TQuery::InternalDelete(const Registro& r) {
  if (!UpdatesEnabled) throw EDatabaseError(QStringLiteral("O conjunto de dados não pode ser alterado"));
  const QString tabela = tabelaDeAtualizacao();
  QStringList chaves = camposChave(tabela);
  if (chaves.isEmpty())
    throw EDatabaseError(QStringLiteral("A tabela %1 não tem chave para localizar o registro").arg(tabela));
  QString where;
  QVariantList valores;
  montaWhere(r, chaves, where, valores);
  QSqlDriver* drv = conexao().Database().driver();
  rowsAffected_ = executa(
      QStringLiteral("DELETE FROM %1 WHERE %2").arg(identificador(drv, tabela, QSqlDriver::TableName), where),
      valores);
}

int TQuery::ExecSQL() {
  Close();
  TDBConnection& c = conexao();
  // The transaction must exist before the statement is prepared, because Preparar records its id
  // and reuses the statement only under that id.
  c.EnsureTransaction();
  QSqlQuery& q = preparaComando();
  if (!q.exec()) falha(connection_, q.lastError());
  rowsAffected_ = comando_.LinhasAfetadas();
  return rowsAffected_;
}

void TQuery::Refresh() {
  if (!Active()) {
    Open();
    return;
  }
  CheckBrowseMode();
  QStringList chaves;
  QVariantList valores;
  // A query whose update table cannot be determined can still be refreshed: the error is dropped,
  // chaves stays empty and the position is restored by row number.
  try {
    chaves = camposChave(tabelaDeAtualizacao());
  } catch (const EDatabaseError&) {
  }
  // Key values are read before Close, while the current row is still available. A key column
  // absent from the dataset makes the two lists differ in length, which also selects the row
  // number below.
  for (const QString& k : chaves)
    if (TField* f = FindField(k)) valores << f->Value();
  const int pos = RecNo();
  DisableControls();
  Close();
  Open();
  if (!chaves.isEmpty() && valores.size() == chaves.size()) {
    // With ID 42 on row 7, the row with ID 42 is sought wherever it now stands; if it is gone, row
    // 7 is chosen.
    if (!Locate(chaves.join(QLatin1Char(';')), valores)) SetRecNo(pos);
  } else if (pos > 0) {
    SetRecNo(pos);
  }
  EnableControls();
}

// Earlier links are cut first, so a repeated call does not reload twice per move; a null master
// only detaches. Nothing is loaded here: the query waits for the master's next scrolled signal.
void TQuery::SetMasterSource(TDataSet* master, const QString& masterFields) {
  for (auto& c : masterConn_) QObject::disconnect(c);
  master_ = master;
  masterFields_ = masterFields;
  if (!master) return;
  masterConn_[0] = connect(master, &TDataSet::scrolled, this, [this] { atualizaDoMestre(); });
  masterConn_[1] = connect(master, &TDataSet::closed, this, [this] { Close(); });
}

void TQuery::atualizaDoMestre() {
  if (!master_ || !master_->Active()) return;
  // While the master is being edited or inserted the detail rows stay as they are.
  if (master_->State() != TDataSetState::dsBrowse) return;
  for (const QString& n : masterFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString nome = n.trimmed();
    // Each master field needs a parameter of the same name in this query's SQL, otherwise
    // ParamByName raises; SetSQL must therefore come before the master moves.
    params_.ParamByName(nome).Value = master_->FieldByName(nome).Value();
  }
  Close();
  Open();
}

TCommand::TCommand(QObject* owner, TDBConnection* connection) : QObject(owner), connection_(connection) {}

void TCommand::SetCommandText(const QString& sql) {
  // Setting the same text again, as in a loop, skips the parsing and leaves the parameters
  // untouched.
  if (sql == sql_) return;
  sql_ = sql;
  parametrizado_ = LeParametros(sql);
  params_.Redefine(parametrizado_.nomes);
}

void TCommand::Execute() {
  if (!connection_) throw EDatabaseError(QStringLiteral("Comando sem conexão"));
  connection_->EnsureConnected();
  // Opening the transaction before Preparar lets repeated calls share one prepared statement until
  // that transaction ends.
  connection_->EnsureTransaction();
  QSqlQuery& q = comando_.Preparar(*connection_, parametrizado_.sql);
  BindParams(q, parametrizado_, params_);
  if (!q.exec()) falha(connection_, q.lastError());
  rowsAffected_ = comando_.LinhasAfetadas();
  // Reached only after success, with rowsAffected_ already updated for the handler to read.
  DoAfterExecute();
}

void TCommand::DoAfterExecute() {
  if (AfterExecute) AfterExecute(*this);
}

}  // namespace zun::data
