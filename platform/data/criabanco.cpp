/*
 * Builds a new Firebird database file from an SQL script. The script is first split into single
 * statements by a small scanner that knows quotes, comments and changes of terminator. The file is
 * created through the Firebird C API and detached, then opened again through TDBConnection, which
 * runs the statements in script order. Forced writes are switched off before that run and on again
 * after the connection closes; an exception in between deletes the file and goes on to the caller.
 */
#include "platform/data/criabanco.h"

#include <ibase.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/data/dbconnection.h"
#include "platform/data/dberro.h"

namespace zun::data {

// One pass over the text, gathering the current statement in atual. Quotes are tested before
// comments and the terminator, so a ";" or "--" inside a literal stays part of it. A doubled
// quote, as in 'a''b', reads as two adjacent literals and comes out unchanged.
QStringList SeparaComandos(const QString& script) {
  QStringList comandos;
  QString terminador = QStringLiteral(";");
  QString atual;
  static const QRegularExpression setTerm(QStringLiteral(R"(^\s*SET\s+TERM\s+(\S+)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Ends a statement. SET TERM yields none but changes the terminator for the text that follows:
  // "SET TERM ^ ;" arrives here as "SET TERM ^" and selects "^", and "SET TERM ; ^" later restores
  // ";". Empty statements vanish.
  auto fecha = [&](QString cmd) {
    cmd = cmd.trimmed();
    if (cmd.isEmpty()) return;
    const QRegularExpressionMatch m = setTerm.match(cmd);
    if (m.hasMatch()) {
      terminador = m.captured(1);
      return;
    }
    if (cmd.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0 ||
        cmd.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0)
      return;
    comandos << cmd;
  };
  const int n = int(script.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = script[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < n && script[j] != c) ++j;
      atual += script.mid(i, j - i + 1);
      i = j;
    } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
      int j = script.indexOf(QLatin1Char('\n'), i);
      i = j < 0 ? n : j;
      // A comment leaves a line break or a space behind, so the words on both sides of it do not
      // run together.
      atual += QLatin1Char('\n');
    } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
      int j = script.indexOf(QLatin1String("*/"), i + 2);
      i = j < 0 ? n : j + 1;
      atual += QLatin1Char(' ');
    } else if (script.mid(i, terminador.size()) == terminador) {
      fecha(atual);
      atual.clear();
      // The loop's own increment skips the last character of the terminator.
      i += int(terminador.size()) - 1;
    } else {
      atual += c;
    }
  }
  // The last statement may lack a terminator.
  fecha(atual);
  return comandos;
}

namespace {
// Joins the messages of a status vector. fb_interpret moves p forward at each call and returns 0
// once none are left.
QString erroFirebird(const ISC_STATUS* status) {
  QString m;
  char buf[512];
  const ISC_STATUS* p = status;
  while (fb_interpret(buf, sizeof buf, &p)) {
    if (!m.isEmpty()) m += QLatin1Char(' ');
    m += QString::fromLocal8Bit(buf);
  }
  return m;
}

// Turns the forced (synchronous) writes of a database file on or off; they are off only while
// the script runs, since a commit per statement would otherwise wait for the disk each time.
void defineEscritaForcada(const QByteArray& caminho, const QByteArray& usuario, bool ligada) {
  // The parameter block is a version byte followed by items of tag, length and value; the user
  // "SYSDBA" gives its tag, 6 and the six letters. The setting is stored in the database itself,
  // so it outlasts this short attachment.
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  dpb.append(char(isc_dpb_user_name)).append(char(usuario.size())).append(usuario);
  dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(ligada ? 1 : 0));
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  if (isc_attach_database(status, short(caminho.size()), caminho.constData(), &db, short(dpb.size()),
                          dpb.constData()) == 0)
    isc_detach_database(status, &db);
}

// Quotes a text for SQL by doubling its inner quotes: d'agua becomes 'd''agua'.
QString literal(const QString& s) {
  QString r = s;
  r.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + r + QLatin1Char('\'');
}
}  // namespace

bool CriaBancoFirebird(const QString& caminho, const QString& script, const QString& usuario,
                       const QString& senha) {
  const QString absoluto = QFileInfo(caminho).absoluteFilePath();
  if (QFileInfo::exists(absoluto)) return false;
  if (!QDir().mkpath(QFileInfo(absoluto).absolutePath()))
    throw EDatabaseError(QStringLiteral("Não foi possível criar a pasta do banco de dados %1").arg(absoluto));

  QString ddl = QStringLiteral("CREATE DATABASE %1 USER %2").arg(literal(absoluto), literal(usuario));
  if (!senha.isEmpty()) ddl += QStringLiteral(" PASSWORD ") + literal(senha);
  ddl += QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8");
  const QByteArray ddlBytes = ddl.toUtf8();
  TDBConnection::PreparaMotorEmbutido();
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // CREATE DATABASE runs with null database and transaction handles, and db then holds an
  // attachment to the new file. Length 0 means that the text ends at its null byte.
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, ddlBytes.constData(), SQL_DIALECT_V6, nullptr)) {
    const QString m = erroFirebird(status);
    throw EDatabaseError(QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(absoluto, m));
  }
  isc_detach_database(status, &db);
  const QByteArray caminhoBytes = absoluto.toUtf8();
  defineEscritaForcada(caminhoBytes, usuario.toUtf8(), false);

  try {
    // Declared inside the try, so the connection is destroyed before the handler removes the file.
    TDBConnection conexao;
    conexao.Params = QStringList{QStringLiteral("Database=") + absoluto,
                                 QStringLiteral("User_Name=") + usuario, QStringLiteral("Password=") + senha,
                                 QStringLiteral("Server="), QStringLiteral("DriverID=FB")};
    conexao.ForceEmbedded = true;
    conexao.Open();
    for (const QString& cmd : SeparaComandos(script)) {
      QSqlQuery q(conexao.Database());
      if (!q.exec(cmd)) {
        QString m = q.lastError().databaseText().trimmed();
        if (m.isEmpty()) m = q.lastError().text();
        throw EDatabaseError(
            QStringLiteral("Erro ao criar o banco de dados no comando:\n%1\n%2").arg(cmd.left(300), m));
      }
    }
    conexao.Close();
    defineEscritaForcada(caminhoBytes, usuario.toUtf8(), true);
  } catch (...) {
    QFile::remove(absoluto);
    throw;
  }
  return true;
}

}  // namespace zun::data
