/*
 * Keeps the users, passwords, sessions, rights and system log of the workbench in the database,
 * over the single connection dados_.ZConnection1. PreparaTabelas brings the columns, tables and
 * log generator that the other methods use. At sign-in Entrar checks the password and fills a
 * TUsuario; RegistraEntrada then opens the session with it, and RegistraSaida closes that session
 * from the sessao_ and usuario_ kept in the object. Changes made on behalf of an operator are
 * first checked against that operator's privilege and rights, then written and logged inside a
 * transaction scope.
 */
#include "workbench/controleusuarios.h"

#include <QDate>
#include <QDateTime>
#include <QSysInfo>
#include <QUuid>

#include "core/lxquery.h"
#include "core/modoprograma.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "core/senha.h"
#include "core/valorprotegido.h"
#include "platform/data/transacao.h"

namespace {
// The login written to the log when the Admin password is defined. The SQL of DefineSenhaAdmin
// spells the name out itself, so changing this constant does not change which user is created or
// found.
const QLatin1String kAdmin("Admin");

// The expiry date of a password, as CHAR(10) "dd/mm/yyyy" (or "yyyy-mm-dd"); invalid: none.
QDate dataDe(const QString& texto) {
  // A CHAR(10) column pads with blanks, and the strict formats below would refuse a text that
  // still has them.
  const QString t = texto.trimmed();
  // The formats are tried in turn: "31/12/2030" is read by this one, "2030-12-31" fails here and
  // is read as ISO on the next line. An empty text fails both and gives an invalid date, which
  // Entrar takes as no expiry.
  QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
  return d;
}
}  // namespace

TControleUsuarios::TControleUsuarios(TRQDados& dados) : dados_(dados) {}

// Each statement goes in a call of its own, and none tests whether its column or table already
// exists, so a repeated run relies on how scripts_atualizacao_dados treats a statement the
// database refuses. The widths declared here bind other methods: Log cuts machine name and login
// to 100 and 30 characters, logAlteracao cuts its slices to 255, and the key of USUARIOS_PERM
// admits a right once per user and module.
void TControleUsuarios::PreparaTabelas() {
  // A database of the original program keeps the pack's narrow password column.
  for (const char* sql : {
           "ALTER TABLE USUARIOS ALTER COLUMN SENHAUC TYPE VARCHAR(255)",
           "ALTER TABLE USUARIOS ADD UCKEY VARCHAR(255)",
           "ALTER TABLE USUARIOS ADD UCPASSEXPIRED CHAR(10)",
           "CREATE TABLE USUARIOS_PERM (CODUSUARIO INTEGER NOT NULL, MODULO VARCHAR(30) NOT NULL, OBJNAME "
           "VARCHAR(100) NOT NULL, UCFORMNAME VARCHAR(100), UCKEY VARCHAR(255), PRIMARY KEY (CODUSUARIO, "
           "MODULO, OBJNAME))",
           "CREATE TABLE UCTABUSERSLOGGED (UCIDLOGON VARCHAR(38) NOT NULL PRIMARY KEY, UCIDUSER INTEGER, "
           "UCAPPLICATIONID VARCHAR(30), UCMACHINENAME VARCHAR(100), UCDATA TIMESTAMP)",
           "CREATE TABLE LOGSISTEMA (ID INTEGER NOT NULL PRIMARY KEY, DATA DATE, HORA TIME, MAQUINA "
           "VARCHAR(100), CODUSUARIO INTEGER, LOGIN VARCHAR(30), MODULO VARCHAR(30), EVENTO VARCHAR(30), "
           "DESCRICAO VARCHAR(255))",
           "CREATE GENERATOR GEN_LOGSISTEMA",
       })
    dados_.scripts_atualizacao_dados(QByteArray(sql));
}

// Nothing is put between the two parts, so registromestre has to bring its own trailing separator.
QString TControleUsuarios::ChaveSeguranca(const TRQDados& dados) {
  return dados.registromestre + QStringLiteral("Seguranca");
}

bool TControleUsuarios::ModoDesenvolvedor() const { return ModoDesenvolvedorAtivo(dados_); }

// The default "1" is not a special case in Entrar: it is looked up as a login first and, when no
// user has it, as the code of a user without login.
QString TControleUsuarios::UsuarioDesenvolvedor() const {
  return dados_.lechavestring(ChaveSeguranca(dados_), QStringLiteral("1"),
                              QStringLiteral("Usuario desenvolvedor"));
}

QString TControleUsuarios::SenhaDesenvolvedor() const {
  return zun::protegido::LeSegredoEstacao(ChaveSeguranca(dados_), QStringLiteral("Senha desenvolvedor"),
                                          QStringLiteral("417263"));
}

// Read without a default: an empty result is what makes PrecisaSenhaAdmin tell its caller to ask
// for a password.
QString TControleUsuarios::SenhaInicialAdmin() const {
  return zun::protegido::LeSegredoEstacao(ChaveSeguranca(dados_), QStringLiteral("Senha inicial Admin"));
}

// Tells whether no user has a password in the current hash format. Values in another format count
// as no password, so a table full of users can still give true.
bool TControleUsuarios::NenhumaSenhaDefinida() const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select senhauc from usuarios where senhauc starting with 'pbkdf2-sha256$'"));
  q.Open();
  while (!q.Eof()) {
    // The SQL only narrows the rows by prefix; EhHashSenha decides, so a text that merely begins
    // like a hash does not end the search unless it passes here.
    if (zun::senha::EhHashSenha(q.Fields(0).AsString())) return false;
    q.Next();
  }
  return true;
}

// True means the caller has to obtain a password and pass it to DefineSenhaAdmin. This is more
// than a query: when an initial password is configured, it is defined here at once and the answer
// is false.
bool TControleUsuarios::PrecisaSenhaAdmin() {
  if (!NenhumaSenhaDefinida()) return false;
  const QString inicial = SenhaInicialAdmin();
  if (inicial.isEmpty()) return true;
  DefineSenhaAdmin(inicial);
  return false;
}

// Creates the Admin user or, when a login equal to ADMIN in any letter case exists, resets that
// user's password and makes it privileged and able to enter again.
void TControleUsuarios::DefineSenhaAdmin(const QString& senha) {
  const QString hash = zun::senha::GeraHashSenha(senha);
  const QString email =
      dados_.lechavestring(ChaveSeguranca(dados_), QString(), QStringLiteral("Email Admin"));
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select codusuario from usuarios where upper(login) = 'ADMIN'"));
  q.Open();
  // Zero stands for "no such user" and selects the insert below.
  const int existente = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
  q.Close();
  TLXCommand c(nullptr, dados_.ZConnection1);
  if (existente) {
    // Besides the password, this clears the three conditions that would make Entrar answer
    // Inativo, Expirado or SenhaExpirada. An empty e-mail setting becomes null through nullif, and
    // coalesce then keeps the stored address.
    c.SetCommandText(QStringLiteral(
        "update usuarios set senhauc = :senhauc, privilegiado = 1, ucinative = 0, ucuserexpired = 0, "
        "ucpassexpired = null, email = coalesce(nullif(:email, ''), email) where codusuario = :codusuario"));
    c.ParamByName(QStringLiteral("codusuario")).SetAsInteger(existente);
  } else {
    // The insert names codusuario explicitly, so the new code has to be obtained before it.
    const int cod = dados_.GravaCampoMestre_2(QStringLiteral("USUARIOS_CODUSUARIO_GEN"),
                                              QStringLiteral("usuarios"), QStringLiteral("codusuario"));
    c.SetCommandText(
        QStringLiteral("insert into usuarios (codusuario, nome, nome_razaosocial, login, senhauc, email, "
                       "privilegiado, tipo, "
                       "codnivel, ativo, bloqueado, ucinative, ucuserexpired) values (:codusuario, 'Admin', "
                       "'Admin', 'Admin', "
                       ":senhauc, :email, 1, 'U', 0, 0, 0, 0, 0)"));
    c.ParamByName(QStringLiteral("codusuario")).SetAsInteger(cod);
  }
  // Both statements have these two parameters, so they are bound once after the branch; a change
  // to either statement must keep both names.
  c.ParamByName(QStringLiteral("senhauc")).SetAsString(hash);
  c.ParamByName(QStringLiteral("email")).SetAsString(email);
  c.Execute();
  Log(QStringLiteral("senha"), QStringLiteral("senha inicial do usuário Admin definida"), existente, kAdmin);
}

// Checks a login and password and reports the first obstacle found. On SenhaInvalida u is left
// untouched; on the other results it is already filled, so after SenhaExpirada the caller has the
// code that TrocaSenha needs. Acceptance opens no session and writes no log line: that is the work
// of RegistraEntrada.
TControleUsuarios::TResultado TControleUsuarios::Entrar(const QString& login, const QString& senha,
                                                        TUsuario& u) {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral(
      "select codusuario, nome, login, senhauc, privilegiado, ucinative, ucuserexpired, ucpassexpired "
      "from usuarios where upper(login) = :login"));
  // Both sides are compared in upper case and without outer blanks, so " admin " finds the login
  // "Admin".
  q.ParamByName(QStringLiteral("login")).SetAsString(login.trimmed().toUpper());
  q.Open();
  bool numero = false;
  const int codigo = login.trimmed().toInt(&numero);
  // A login match takes precedence over a code: typing "12" finds the user whose login is "12"
  // before user number 12 is considered. The second query accepts only users with a null or empty
  // login, so a user who has a login cannot enter by code.
  if (q.IsEmpty() && numero) {
    // A login given by the user's code (the developer login names user "1").
    q.Close();
    q.SetSQL(QStringLiteral(
        "select codusuario, nome, login, senhauc, privilegiado, ucinative, ucuserexpired, ucpassexpired "
        "from usuarios where codusuario = :codusuario and (login is null or login = '')"));
    q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codigo);
    q.Open();
  }
  // The empty test must come first, since there is no row to read the hash from otherwise. An
  // unknown user and a wrong password give the same result to the caller; the log tells them apart
  // by the code, 0 for an unknown user.
  if (q.IsEmpty() || !zun::senha::ConfereSenha(senha, q.FieldByName(QStringLiteral("senhauc")).AsString())) {
    Log(QStringLiteral("login recusado"), QStringLiteral("usuário ou senha inválidos"),
        q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("codusuario")).AsInteger(), login.trimmed());
    return TResultado::SenhaInvalida;
  }
  u.codusuario = q.FieldByName(QStringLiteral("codusuario")).AsInteger();
  u.nome = q.FieldByName(QStringLiteral("nome")).AsString();
  u.login = q.FieldByName(QStringLiteral("login")).AsString();
  u.privilegiado = q.FieldByName(QStringLiteral("privilegiado")).AsInteger() == 1;
  // The state of the account is examined only after the password matched, so the inactive and
  // expired answers reach only someone who gave the right password.
  if (q.FieldByName(QStringLiteral("ucinative")).AsInteger() == 1) {
    Log(QStringLiteral("login recusado"), QStringLiteral("usuário inativo"), u.codusuario, u.login);
    return TResultado::Inativo;
  }
  if (q.FieldByName(QStringLiteral("ucuserexpired")).AsInteger() == 1) {
    Log(QStringLiteral("login recusado"), QStringLiteral("usuário expirado"), u.codusuario, u.login);
    return TResultado::Expirado;
  }
  const QDate expira = dataDe(q.FieldByName(QStringLiteral("ucpassexpired")).AsString());
  // The expiry date itself is already refused: with 10/05/2030 stored, the last day the password
  // is accepted is 09/05/2030.
  if (expira.isValid() && expira <= QDate::currentDate()) return TResultado::SenhaExpirada;
  return TResultado::Aceito;
}

QString TControleUsuarios::Motivo(TResultado r) {
  // There is no default label, so a compiler with switch warnings can point out a result added
  // without its text; the return after the switch covers values outside the enumeration.
  switch (r) {
    case TResultado::Aceito:
      return {};
    case TResultado::SenhaInvalida:
      return QStringLiteral("Usuário ou senha inválidos.");
    case TResultado::Inativo:
      return QStringLiteral("Este usuário está inativo.");
    case TResultado::Expirado:
      return QStringLiteral("Este usuário expirou.");
    case TResultado::SenhaExpirada:
      return QStringLiteral("Sua senha expirou. Defina uma nova senha.");
  }
  return {};
}

// Takes the new password in plain text and does not ask for the old one; a caller that requires it
// checks with ConfereSenhaDe beforehand.
void TControleUsuarios::TrocaSenha(int codusuario, const QString& nova) {
  gravaSenha(codusuario, nova);
  Log(QStringLiteral("senha"), QStringLiteral("senha alterada"), codusuario);
}

// Hashes and stores the password without logging, because each caller writes its own log entry.
// The expiry date is cleared in the same update; otherwise Entrar would go on answering
// SenhaExpirada after the change.
void TControleUsuarios::gravaSenha(int codusuario, const QString& nova) {
  TLXCommand c(nullptr, dados_.ZConnection1);
  c.SetCommandText(QStringLiteral(
      "update usuarios set senhauc = :senhauc, ucpassexpired = null where codusuario = :codusuario"));
  c.ParamByName(QStringLiteral("senhauc")).SetAsString(zun::senha::GeraHashSenha(nova));
  c.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  c.Execute();
}

// An unknown code gives false without any comparison.
bool TControleUsuarios::ConfereSenhaDe(int codusuario, const QString& senha) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select senhauc from usuarios where codusuario = :codusuario"));
  q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  q.Open();
  return !q.IsEmpty() && zun::senha::ConfereSenha(senha, q.Fields(0).AsString());
}

// Opens the session of a user accepted by Entrar. A session still open in this object is closed
// first, so its row is deleted and its exit logged before sessao_ and usuario_ are overwritten.
void TControleUsuarios::RegistraEntrada(const TUsuario& u) {
  RegistraSaida();
  // The text form with braces and hyphens has 38 characters, exactly the width of UCIDLOGON.
  sessao_ = QUuid::createUuid().toString();
  usuario_ = u;
  TLXCommand c(nullptr, dados_.ZConnection1);
  c.SetCommandText(QStringLiteral(
      "insert into uctabuserslogged (ucidlogon, uciduser, ucapplicationid, ucmachinename, ucdata) values "
      "(:ucidlogon, :uciduser, :ucapplicationid, :ucmachinename, :ucdata)"));
  c.ParamByName(QStringLiteral("ucidlogon")).SetAsString(sessao_);
  c.ParamByName(QStringLiteral("uciduser")).SetAsInteger(u.codusuario);
  c.ParamByName(QStringLiteral("ucapplicationid")).SetAsString(kModulo);
  c.ParamByName(QStringLiteral("ucmachinename")).SetAsString(QSysInfo::machineHostName().left(100));
  c.ParamByName(QStringLiteral("ucdata")).Value = QDateTime::currentDateTime();
  c.Execute();
  Log(QStringLiteral("login"), QStringLiteral("entrada no sistema"), u.codusuario, u.login);
}

// Does nothing without an open session, so it may be called repeatedly and before the first entry.
void TControleUsuarios::RegistraSaida() {
  if (sessao_.isEmpty()) return;
  TLXCommand c(nullptr, dados_.ZConnection1);
  c.SetCommandText(QStringLiteral("delete from uctabuserslogged where ucidlogon = :ucidlogon"));
  c.ParamByName(QStringLiteral("ucidlogon")).SetAsString(sessao_);
  c.Execute();
  sessao_.clear();
  // The exit is logged from usuario_, so the user may be reset only after this call.
  Log(QStringLiteral("logoff"), QStringLiteral("saída do sistema"), usuario_.codusuario, usuario_.login);
  usuario_ = {};
}

void TControleUsuarios::RegistraInicioSemLogin(const QString& parametro) {
  // The prefix has 10 characters, so with at most 200 of the parameter the description stays
  // within the 255 of DESCRICAO.
  Log(QStringLiteral("inicio sem login"), QStringLiteral("parâmetro ") + parametro.left(200));
}

// Reads the database at each call, so a change of privilege counts at once; an unknown code is not
// privileged.
bool TControleUsuarios::Privilegiado(int codusuario) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select privilegiado from usuarios where codusuario = :codusuario"));
  q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  q.Open();
  return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

// A privileged user gets the whole of acoes, whatever rows are stored. For the others the result
// is the intersection: a stored right that acoes does not list is left out of the result but stays
// in the table.
QSet<QString> TControleUsuarios::Direitos(int codusuario, const QStringList& acoes) const {
  if (Privilegiado(codusuario)) return QSet<QString>(acoes.begin(), acoes.end());
  QSet<QString> r;
  for (const QString& acao : direitosGravados(codusuario))
    if (acoes.contains(acao)) r.insert(acao);
  return r;
}

// Replaces the user's whole set of rights in this module; rows of other modules are kept by the
// modulo condition. It neither checks nor logs, which the overload with an operator does before
// and after calling it. The list must have no repeated action, since the second insert would
// violate the primary key.
void TControleUsuarios::GravaDireitos(int codusuario, const QStringList& acoes) {
  // Delete and inserts share one scope: an insert that throws skips the Commit, so the removal of
  // the old rights is not confirmed alone.
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  TLXCommand apaga(nullptr, dados_.ZConnection1);
  apaga.SetCommandText(
      QStringLiteral("delete from usuarios_perm where codusuario = :codusuario and modulo = :modulo"));
  apaga.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  apaga.ParamByName(QStringLiteral("modulo")).SetAsString(kModulo);
  apaga.Execute();
  TLXCommand insere(nullptr, dados_.ZConnection1);
  insere.SetCommandText(QStringLiteral(
      "insert into usuarios_perm (codusuario, modulo, objname, ucformname) values (:codusuario, :modulo, "
      ":objname, :ucformname)"));
  for (const QString& acao : acoes) {
    insere.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
    insere.ParamByName(QStringLiteral("modulo")).SetAsString(kModulo);
    insere.ParamByName(QStringLiteral("objname")).SetAsString(acao);
    insere.ParamByName(QStringLiteral("ucformname")).SetAsString(kFormulario);
    insere.Execute();
  }
  escopo.Commit();
}

// Writes one row to the log. The event and the description are bound uncut, so callers keep them
// within 30 and 255 characters; logAlteracao does the slicing for long descriptions.
void TControleUsuarios::Log(const QString& evento, const QString& descricao, int codusuario,
                            const QString& login) {
  // The clock is read once for both columns: two readings around midnight could pair the old date
  // with a time of the new day.
  const QDateTime agora = QDateTime::currentDateTime();
  const qint64 id = dados_.GeradorBanco(QStringLiteral("GEN_LOGSISTEMA"));
  TLXCommand c(nullptr, dados_.ZConnection1);
  c.SetCommandText(QStringLiteral(
      "insert into logsistema (id, data, hora, maquina, codusuario, login, modulo, evento, descricao) values "
      "(:id, :data, :hora, :maquina, :codusuario, :login, :modulo, :evento, :descricao)"));
  c.ParamByName(QStringLiteral("id")).SetAsLargeInt(id);
  c.ParamByName(QStringLiteral("data")).Value = agora.date();
  c.ParamByName(QStringLiteral("hora")).Value = agora.time();
  c.ParamByName(QStringLiteral("maquina")).SetAsString(QSysInfo::machineHostName().left(100));
  c.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  c.ParamByName(QStringLiteral("login")).SetAsString(login.left(30));
  c.ParamByName(QStringLiteral("modulo")).SetAsString(kModulo);
  c.ParamByName(QStringLiteral("evento")).SetAsString(evento);
  c.ParamByName(QStringLiteral("descricao")).SetAsString(descricao);
  c.Execute();
}

QList<TControleUsuarios::TDadosUsuario> TControleUsuarios::ListaUsuarios() const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  // The columns are read below by position, so the order of this list and the Fields indexes must
  // change together. The code in the ordering keeps users of equal name in a stable order.
  q.SetSQL(
      QStringLiteral("select codusuario, login, nome, email, privilegiado, ucinative from usuarios order by "
                     "nome, codusuario"));
  q.Open();
  QList<TDadosUsuario> r;
  while (!q.Eof()) {
    TDadosUsuario u;
    u.codusuario = q.Fields(0).AsInteger();
    u.login = q.Fields(1).AsString();
    u.nome = q.Fields(2).AsString();
    u.email = q.Fields(3).AsString();
    u.privilegiado = q.Fields(4).AsInteger() == 1;
    u.inativo = q.Fields(5).AsInteger() == 1;
    r << u;
    q.Next();
  }
  return r;
}

QString TControleUsuarios::LoginDe(int codusuario) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select login from usuarios where codusuario = :codusuario"));
  q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
}

// Inserts the user when the code is zero or negative, otherwise updates it, and returns the code
// in either case. An empty novaSenha leaves the password alone. Each refusal is an ERecusa that
// carries the name of the control concerned, and is raised before the first write.
int TControleUsuarios::GravaUsuario(const TDadosUsuario& u, const QString& novaSenha,
                                    const TOperador& operador) {
  const QString login = u.login.trimmed();
  if (login.isEmpty())
    throw ERecusa(QStringLiteral("Informe o login do usuário."), QStringLiteral("edLoginUsuario"));
  // What the user is now, to refuse what the operator may not do and to log what changes.
  TDadosUsuario antes;
  // For a new user, or a code not in the list, antes keeps its initial values, and the change log
  // below compares against those.
  if (u.codusuario > 0)
    for (const TDadosUsuario& d : ListaUsuarios())
      if (d.codusuario == u.codusuario) antes = d;
  // Two separate refusals for an operator without privilege: the stored state protects a user who
  // is privileged now, even if u arrives with the mark removed, and the requested state prevents
  // granting the mark.
  if (!operador.privilegiado) {
    if (antes.privilegiado)
      throw ERecusa(QStringLiteral("Somente um usuário privilegiado pode alterar um usuário privilegiado."),
                    QStringLiteral("lstUsuarios"));
    if (u.privilegiado)
      throw ERecusa(
          QStringLiteral("Somente um usuário privilegiado pode marcar um usuário como privilegiado."),
          QStringLiteral("chkPrivilegiado"));
  }
  // The user's own row is excluded from the count, so saving with the login unchanged is not taken
  // for a duplicate. The comparison ignores letter case, as the one in Entrar does.
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral(
      "select count(*) from usuarios where upper(login) = :login and codusuario <> :codusuario"));
  q.ParamByName(QStringLiteral("login")).SetAsString(login.toUpper());
  q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(u.codusuario);
  q.Open();
  if (q.Fields(0).AsInteger() > 0)
    throw ERecusa(QStringLiteral("Já existe um usuário com este login."), QStringLiteral("edLoginUsuario"));
  q.Close();
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  int cod = u.codusuario;
  TLXCommand c(nullptr, dados_.ZConnection1);
  if (cod <= 0) {
    cod = dados_.GravaCampoMestre_2(QStringLiteral("USUARIOS_CODUSUARIO_GEN"), QStringLiteral("usuarios"),
                                    QStringLiteral("codusuario"));
    // The password column is not part of this insert; gravaSenha fills it afterwards when a
    // password was given.
    c.SetCommandText(QStringLiteral(
        "insert into usuarios (codusuario, login, nome, nome_razaosocial, email, privilegiado, ucinative, "
        "ucuserexpired, tipo) values (:codusuario, :login, :nome, :nome_razaosocial, :email, :privilegiado, "
        ":ucinative, 0, 'U')"));
  } else {
    c.SetCommandText(QStringLiteral(
        "update usuarios set login = :login, nome = :nome, nome_razaosocial = :nome_razaosocial, email = "
        ":email, privilegiado = :privilegiado, ucinative = :ucinative where codusuario = :codusuario"));
  }
  c.ParamByName(QStringLiteral("codusuario")).SetAsInteger(cod);
  c.ParamByName(QStringLiteral("login")).SetAsString(login.left(15));
  c.ParamByName(QStringLiteral("nome")).SetAsString(u.nome.left(50));
  // The lists read the name from NOME_RAZAOSOCIAL: both columns agree.
  c.ParamByName(QStringLiteral("nome_razaosocial")).SetAsString(u.nome.left(50));
  c.ParamByName(QStringLiteral("email")).SetAsString(u.email.left(60));
  c.ParamByName(QStringLiteral("privilegiado")).SetAsInteger(u.privilegiado ? 1 : 0);
  c.ParamByName(QStringLiteral("ucinative")).SetAsInteger(u.inativo ? 1 : 0);
  c.Execute();
  // Has to follow Execute: gravaSenha updates by code, and a new user's row does not exist before
  // that.
  if (!novaSenha.isEmpty()) gravaSenha(cod, novaSenha);
  // What changed, without the password itself.
  QStringList mudancas;
  // Adds a field only when its value differs, for example "inativo: não -> sim".
  const auto muda = [&mudancas](const char* campo, const QString& de, const QString& para) {
    if (de != para)
      mudancas << QLatin1String(campo) + QStringLiteral(": ") + de + QStringLiteral(" -> ") + para;
  };
  const auto sn = [](bool b) { return b ? QStringLiteral("sim") : QStringLiteral("não"); };
  // The new values are cut here exactly as they were for the parameters. Without that, a name of
  // 60 characters, stored as 50, would be logged as changed at every save.
  muda("login", antes.login, login.left(15));
  muda("nome", antes.nome, u.nome.left(50));
  muda("e-mail", antes.email, u.email.left(60));
  muda("privilegiado", sn(antes.privilegiado), sn(u.privilegiado));
  muda("inativo", sn(antes.inativo), sn(u.inativo));
  if (!novaSenha.isEmpty()) mudancas << QStringLiteral("senha definida");
  // An inclusion is logged in any case, an update only when something differs. The entry is
  // written before Commit, within the same scope as the change it describes.
  if (u.codusuario <= 0 || !mudancas.isEmpty())
    logAlteracao(
        operador, u.codusuario <= 0 ? QStringLiteral("usuario incluido") : QStringLiteral("usuario alterado"),
        QStringLiteral("usuário %1 (%2): ").arg(cod).arg(login) + mudancas.join(QStringLiteral("; ")));
  escopo.Commit();
  return cod;
}

// Saves the user and the rights as one operation. The code returned by the first step is needed by
// the second, as a new user has none before. If the rights are refused, the exception leaves
// before this outer Commit, although the user was already written. Both calls open scopes of their
// own, so TTransacaoEscopo has to support nesting.
int TControleUsuarios::GravaUsuario(const TDadosUsuario& u, const QString& novaSenha,
                                    const QStringList& acoes, const TOperador& operador) {
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  const int cod = GravaUsuario(u, novaSenha, operador);
  GravaDireitos(cod, acoes, operador);
  escopo.Commit();
  return cod;
}

QSet<QString> TControleUsuarios::direitosGravados(int codusuario) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral(
      "select objname from usuarios_perm where codusuario = :codusuario and modulo = :modulo"));
  q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  q.ParamByName(QStringLiteral("modulo")).SetAsString(kModulo);
  q.Open();
  QSet<QString> r;
  for (; !q.Eof(); q.Next()) r.insert(q.Fields(0).AsString().trimmed());
  return r;
}

// Saves the rights the operator asked for, limited to what that operator may change. Example
// without privilege: the operator holds A and B, the user has B and C, and the request is A alone.
// C is put back because the operator does not hold it, so A and C are stored, and the log shows A
// granted and B withdrawn.
void TControleUsuarios::GravaDireitos(int codusuario, const QStringList& acoes, const TOperador& operador) {
  const QSet<QString> antes = direitosGravados(codusuario);
  // Going through a set also removes repeated actions, which the insert in the two-argument
  // overload could not take.
  QSet<QString> depois(acoes.begin(), acoes.end());
  if (!operador.privilegiado) {
    if (Privilegiado(codusuario))
      throw ERecusa(QStringLiteral("Somente um usuário privilegiado pode alterar um usuário privilegiado."),
                    QStringLiteral("lstUsuarios"));
    QStringList alheios;
    for (const QString& d : depois)
      if (!operador.direitos.contains(d) && !antes.contains(d)) alheios << d;
    if (!alheios.isEmpty()) {
      // The iteration order of a QSet is not defined; sorting keeps the message the same from one
      // run to the next. The lists below are sorted for the same reason.
      alheios.sort();
      throw ERecusa(QStringLiteral("Você não pode conceder direitos que não possui: ") +
                        alheios.join(QStringLiteral(", ")) + QLatin1Char('.'),
                    QStringLiteral("grdDireitos"));
    }
    // Rights the operator does not hold stay as they were.
    for (const QString& d : antes)
      if (!operador.direitos.contains(d)) depois.insert(d);
  }
  QStringList concedidos, retirados;
  for (const QString& d : depois)
    if (!antes.contains(d)) concedidos << d;
  for (const QString& d : antes)
    if (!depois.contains(d)) retirados << d;
  // Without a difference neither the table nor the log is touched. The comparison comes after the
  // operator's missing rights were put back, so a request that only omitted those ends here.
  if (concedidos.isEmpty() && retirados.isEmpty()) return;
  concedidos.sort();
  retirados.sort();
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  QStringList lista(depois.begin(), depois.end());
  lista.sort();
  GravaDireitos(codusuario, lista);
  QStringList partes;
  if (!concedidos.isEmpty()) partes << QStringLiteral("concedidos: ") + concedidos.join(QStringLiteral(", "));
  if (!retirados.isEmpty()) partes << QStringLiteral("retirados: ") + retirados.join(QStringLiteral(", "));
  logAlteracao(operador, QStringLiteral("direitos alterados"),
               QStringLiteral("usuário %1 (%2): ").arg(codusuario).arg(LoginDe(codusuario)) +
                   partes.join(QStringLiteral("; ")));
  escopo.Commit();
}

// Logs a change under the operator who made it; the user affected appears only in the description.
// A text of 600 characters becomes three rows of 255, 255 and 90, of which only the first has the
// opening words naming that user. An empty description writes no row.
void TControleUsuarios::logAlteracao(const TOperador& operador, const QString& evento,
                                     const QString& descricao) {
  // DESCRICAO holds 255 characters: a longer change goes on as many lines as it needs.
  constexpr int kTamanho = 255;
  for (int i = 0; i < descricao.size(); i += kTamanho)
    Log(evento, descricao.mid(i, kTamanho), operador.codusuario, operador.login);
}
