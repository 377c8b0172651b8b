// The user rights of the workbench on a real database: logins, the initial Admin, rights and
// sessions, and what they leave in the log.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "core/recusa.h"
#include "core/rqdados.h"
#include "core/senha.h"
#include "platform/registroestacao.h"
#include "tests/support/dados/dadossuite.h"
#include "workbench/controleusuarios.h"
#include "workbench/frmusuarios.h"

namespace {

// Fixture over the real database. The tables are prepared once for the suite and emptied before
// each test, which is what lets the tests use fixed user codes and count log entries from zero.
class ControleUsuarios : public zuntest::DadosSuite {
 protected:
  // This hides the base class's function of the same name, so the base has to be called by hand,
  // and first: PreparaTabelas needs the connection behind Dados(). The object that prepares the
  // tables is temporary, since what it leaves is in the database.
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    TControleUsuarios(Dados()).PreparaTabelas();
  }
  // Removes users, rights, open sessions and log. Users left by the preparation or by an earlier
  // test go too, so a test sees just those it creates.
  void SetUp() override {
    Executa(QStringLiteral("delete from usuarios"));
    Executa(QStringLiteral("delete from usuarios_perm"));
    Executa(QStringLiteral("delete from uctabuserslogged"));
    Executa(QStringLiteral("delete from logsistema"));
  }
  // A user with a hashed password; `extra` sets other columns ("ucinative = 1").
  static void usuario(int cod, const char* login, const char* senha, const QString& extra = {}) {
    // The login also serves as the name. Login and hash are passed in one arg call, which fills
    // both places in a single pass, so a percent sign in the first cannot be taken for a place of
    // the second. The 4321 in SENHA is a known value for checking that password changes leave that
    // column alone.
    Executa(QStringLiteral(
                "insert into usuarios (codusuario, nome, login, senhauc, senha, privilegiado, ucinative, "
                "ucuserexpired) values (%1, '%2', '%2', '%3', 4321, 0, 0, 0)")
                .arg(cod)
                .arg(QLatin1String(login), zun::senha::GeraHashSenha(QLatin1String(senha))));
    // The text is pasted into the SQL as a SET list, so it must be valid SQL with its own quotes.
    if (!extra.isEmpty())
      Executa(QStringLiteral("update usuarios set %1 where codusuario = %2").arg(extra).arg(cod));
  }
  static int contagem(const QString& sql) { return Valor(sql).toInt(); }
};

TEST_F(ControleUsuarios, LoginsByTheirOutcome) {
  usuario(1, "ANA", "a1");
  usuario(2, "BIA", "b2", QStringLiteral("ucinative = 1"));
  usuario(3, "CAIO", "c3", QStringLiteral("ucuserexpired = 1"));
  usuario(4, "DINO", "d4", QStringLiteral("ucpassexpired = '01/01/2020'"));
  usuario(5, "EVA", "e5", QStringLiteral("ucpassexpired = '31/12/2999'"));
  using R = TControleUsuarios::TResultado;
  // Each row is one attempt with the outcome expected and whether it must be logged as a refusal.
  // The login ignores case but the password does not: ana/a1 enters, ANA/A1 is refused. An unknown
  // login gets the same result as a wrong password, so the caller cannot tell the two apart. An
  // expired password is the one outcome short of acceptance that is not logged as refused.
  const struct {
    const char* login;
    const char* senha;
    R esperado;
    bool recusaRegistrada;
  } casos[] = {
      {"ana", "a1", R::Aceito, false},  // the login in any case
      {"ANA", "A1", R::SenhaInvalida, true},
      {"NINGUEM", "a1", R::SenhaInvalida, true},
      {"BIA", "b2", R::Inativo, true},
      {"BIA", "errada", R::SenhaInvalida,
       true},  // an inactive user's status is not told for a wrong password
      {"CAIO", "c3", R::Expirado, true},
      {"DINO", "d4", R::SenhaExpirada, false},
      {"EVA", "e5", R::Aceito, false},
  };
  TControleUsuarios c(Dados());
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.login) + "/" + caso.senha);
    // The log grows from case to case, so the count is taken before the attempt and the difference
    // compared: 1 for a refusal that must be recorded, 0 otherwise.
    const int antes =
        contagem(QStringLiteral("select count(*) from logsistema where evento = 'login recusado'"));
    TControleUsuarios::TUsuario u;
    EXPECT_EQ(c.Entrar(QLatin1String(caso.login), QLatin1String(caso.senha), u), caso.esperado);
    EXPECT_EQ(
        contagem(QStringLiteral("select count(*) from logsistema where evento = 'login recusado'")) - antes,
        caso.recusaRegistrada ? 1 : 0);
  }
  // A wrong password, then the right one at once.
  TControleUsuarios::TUsuario u;
  EXPECT_EQ(c.Entrar(QStringLiteral("ANA"), QStringLiteral("x"), u), R::SenhaInvalida);
  // One mistake must not block the user or make him wait.
  EXPECT_EQ(c.Entrar(QStringLiteral("ANA"), QStringLiteral("a1"), u), R::Aceito);
  EXPECT_EQ(u.codusuario, 1);
  // The expired password, changed, lets the user in; the point-of-sale password is untouched.
  c.TrocaSenha(4, QStringLiteral("novo"));
  // DINO's password had expired in 2020, so being accepted now shows that the change dealt with
  // the expiry date as well as the hash.
  EXPECT_EQ(c.Entrar(QStringLiteral("DINO"), QStringLiteral("novo"), u), R::Aceito);
  EXPECT_EQ(Valor(QStringLiteral("select senha from usuarios where codusuario = 4")).toInt(), 4321);
}

TEST_F(ControleUsuarios, InitialAdminFromTheDialogOrTheSetting) {
  // The original program's users: passwords in the old pack's form count as none.
  Executa(
      QStringLiteral("insert into usuarios (codusuario, nome, login, senhauc, senha) values (7, 'Admin', "
                     "'ADMIN', 'A1B2C3', 9876)"));
  TControleUsuarios c(Dados());
  // There is a user with SENHAUC filled in, yet the answer is true: "A1B2C3" is not a hash in the
  // form checked below, so it does not count as a password.
  EXPECT_TRUE(c.NenhumaSenhaDefinida());
  EXPECT_TRUE(c.PrecisaSenhaAdmin());
  c.DefineSenhaAdmin(QStringLiteral("segredo"));
  // Still one user: the password went to the existing ADMIN row, code 7, and no second
  // administrator was inserted.
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from usuarios")), 1);
  const QString hash = Valor(QStringLiteral("select senhauc from usuarios where codusuario = 7")).toString();
  // The stored value names its algorithm at the front. The next check makes sure that the typed
  // password is not readable inside it.
  EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
  EXPECT_FALSE(hash.contains(QStringLiteral("segredo")));
  EXPECT_EQ(Valor(QStringLiteral("select senha from usuarios where codusuario = 7")).toInt(), 9876);
  // The row was inserted without this column, so the flag was set together with the password.
  EXPECT_EQ(Valor(QStringLiteral("select privilegiado from usuarios where codusuario = 7")).toInt(), 1);
  EXPECT_FALSE(c.PrecisaSenhaAdmin());

  // A fresh database with the initial password in the settings: Admin is made without a dialog.
  Executa(QStringLiteral("delete from usuarios"));
  // The setting lives in the station's registry under a key that depends on the database, outside
  // the tables that SetUp empties.
  zun::platform::TRegistroEstacao::GravarValor(TControleUsuarios::ChaveSeguranca(Dados()),
                                               QStringLiteral("Senha inicial Admin"),
                                               QStringLiteral("inicial"));
  // More than a question in this state: with no users and a password in the setting, the call
  // itself creates Admin and then answers false. The login that follows depends on it.
  EXPECT_FALSE(c.PrecisaSenhaAdmin());
  TControleUsuarios::TUsuario u;
  EXPECT_EQ(c.Entrar(QStringLiteral("admin"), QStringLiteral("inicial"), u),
            TControleUsuarios::TResultado::Aceito);
  EXPECT_TRUE(u.privilegiado);
  // The setting was rewritten protected when it was read.
  EXPECT_TRUE(zun::platform::TRegistroEstacao::LerValor(TControleUsuarios::ChaveSeguranca(Dados()),
                                                        QStringLiteral("Senha inicial Admin"), QString())
                  .startsWith(QStringLiteral("AES1:")));
  // Blanked by hand, because a value left here would reach later tests and runs on the same
  // machine and create an Admin they do not expect.
  zun::platform::TRegistroEstacao::GravarValor(TControleUsuarios::ChaveSeguranca(Dados()),
                                               QStringLiteral("Senha inicial Admin"), QString());
}

TEST_F(ControleUsuarios, RightsOfAUserAndOfAPrivilegedOne) {
  usuario(1, "ANA", "a1");
  usuario(2, "CHEFE", "c", QStringLiteral("privilegiado = 1"));
  const QStringList acoes{QStringLiteral("actNovo"), QStringLiteral("actSalvar"),
                          QStringLiteral("actDesconto")};
  TControleUsuarios c(Dados());
  c.GravaDireitos(1, {QStringLiteral("actNovo"), QStringLiteral("actSalvar")});
  // The answer is the part of the given list that the user holds: two of three here, without
  // actDesconto.
  EXPECT_EQ(c.Direitos(1, acoes), (QSet<QString>{QStringLiteral("actNovo"), QStringLiteral("actSalvar")}));
  // The privileged user has no rights stored and still gets the whole list, so his rights come
  // from the flag and not from USUARIOS_PERM.
  EXPECT_EQ(c.Direitos(2, acoes), QSet<QString>(acoes.begin(), acoes.end()));
  EXPECT_EQ(Valor(QStringLiteral("select min(modulo) from usuarios_perm")).toString(),
            QStringLiteral("ZUNNFE"));
  // Saving again replaces them.
  c.GravaDireitos(1, {QStringLiteral("actDesconto")});
  // An exact set, so actNovo and actSalvar must be gone: saving writes the full new state and does
  // not add to the old one. A caller that wants to add a right has to pass the existing ones too.
  EXPECT_EQ(c.Direitos(1, acoes), QSet<QString>{QStringLiteral("actDesconto")});
}

TEST_F(ControleUsuarios, SessionsAndTheLog) {
  usuario(1, "ANA", "a1");
  TControleUsuarios c(Dados());
  // The entry is recorded directly, with no password check before it. It opens the session row
  // counted next and writes the "login" entry counted at the end.
  c.RegistraEntrada({1, QStringLiteral("ANA"), QStringLiteral("ANA"), false});
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from uctabuserslogged where uciduser = 1 and "
                                    "ucapplicationid = 'ZUNNFE'")),
            1);
  c.RegistraSaida();
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from uctabuserslogged")), 0);
  // The session is already closed, so this second call must not write another "logoff"; the count
  // of 1 below checks it.
  c.RegistraSaida();  // nothing more
  // A start without a login has an event of its own, which is why the count of "login" entries
  // stays at 1.
  c.RegistraInicioSemLogin(QStringLiteral("--Master"));
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from logsistema where evento = 'login'")), 1);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from logsistema where evento = 'logoff'")), 1);
  // The entry must also carry the machine, the date and the time.
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from logsistema where evento = 'inicio sem login' and "
                                    "maquina is not null and data is not null and hora is not null")),
            1);
}

TEST_F(ControleUsuarios, UsersEditedByTheRightsEntry) {
  TControleUsuarios c(Dados());
  TControleUsuarios::TDadosUsuario u;
  u.login = QStringLiteral("novo");
  u.nome = QStringLiteral("NOVO USUARIO");
  // A record without a code is an insertion, and the new code comes back; the later saves use it
  // to reach the same user.
  const int cod = c.GravaUsuario(u, QStringLiteral("n1"));
  EXPECT_GT(cod, 0);
  TControleUsuarios::TUsuario logado;
  // Stored as "novo" and typed as "NOVO": the login must be found in any case.
  EXPECT_EQ(c.Entrar(QStringLiteral("NOVO"), QStringLiteral("n1"), logado),
            TControleUsuarios::TResultado::Aceito);
  // A login taken by another user is refused.
  TControleUsuarios::TDadosUsuario outro;
  // Differs from the existing login in its letters' case alone. It has to count as taken, because
  // the login search ignores case and could not tell the two users apart.
  outro.login = QStringLiteral("NOVO");
  EXPECT_THROW(c.GravaUsuario(outro, {}), ERecusa);
  // Saving without a password keeps it.
  u.codusuario = cod;
  u.nome = QStringLiteral("RENOMEADO");
  // The empty password means "leave as it is", not "set to nothing": the next login still uses n1,
  // with the new name already in place.
  c.GravaUsuario(u, {});
  EXPECT_EQ(c.Entrar(QStringLiteral("novo"), QStringLiteral("n1"), logado),
            TControleUsuarios::TResultado::Aceito);
  EXPECT_EQ(logado.nome, QStringLiteral("RENOMEADO"));
  // The lists read NOME_RAZAOSOCIAL: it follows every rename.
  EXPECT_EQ(Valor(QStringLiteral("select nome_razaosocial from usuarios where codusuario = %1").arg(cod))
                .toString(),
            QStringLiteral("RENOMEADO"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from usuarios where upper(login) = 'ADMIN' and "
                                 "nome_razaosocial is distinct from nome"))
                .toInt(),
            0);
}

// The rights grid lists each action by the caption of the window's action of that name, with
// the name beside it; the ticks are granted under the names.
TEST_F(ControleUsuarios, RightsGridShowsTheCaptionsAndGrantsTheNames) {
  usuario(7, "ana", "a1");
  // Declared before the dialog, whose parent it is. The dialog is destroyed first and leaves its
  // parent, so the window does not try to delete an object that lives on the stack.
  QWidget janela;
  // The ampersand marks the shortcut letter and must not reach the grid: "&Novo [F1]" is listed as
  // "Novo [F1]".
  auto* novo = new QAction(QStringLiteral("&Novo [F1]"), &janela);
  novo->setObjectName(QStringLiteral("actNovo"));
  auto* fechar = new QAction(QStringLiteral("&Fechar"), &janela);
  fechar->setObjectName(QStringLiteral("actFechar"));
  TControleUsuarios c(Dados());
  // The third name has no action in the window, so the grid has no caption for it and must show
  // the name in both columns. Without that the row would be blank in the first column.
  TfrmUsuarios d(c, {QStringLiteral("actNovo"), QStringLiteral("actFechar"), QStringLiteral("actSemLegenda")},
                 TControleUsuarios::TOperador::Sistema(), &janela);
  ASSERT_EQ(d.grdDireitos->columnCount(), 2);
  const struct {
    const char* legenda;
    const char* nome;
  } linhas[] = {{"Novo [F1]", "actNovo"}, {"Fechar", "actFechar"}, {"actSemLegenda", "actSemLegenda"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.grdDireitos->item(i, 0)->text(), QLatin1String(linhas[i].legenda));
    EXPECT_EQ(d.grdDireitos->item(i, 1)->text(), QLatin1String(linhas[i].nome));
  }
  // The dialog opens with the single user already selected, and the tick below relies on it: with
  // no current row there would be no user to save the right to.
  ASSERT_EQ(d.lstUsuarios->currentRow(), 0);
  // Rows follow the order of the names given to the dialog, so row 1 is actFechar. The tick box
  // sits in the caption column.
  d.grdDireitos->item(1, 0)->setCheckState(Qt::Checked);
  d.btnGravarUsuario->click();
  // Read back from the database under the action's name. Had the caption been saved, "Fechar"
  // would match none of the three names and the set would be empty.
  EXPECT_EQ(c.Direitos(
                7, {QStringLiteral("actNovo"), QStringLiteral("actFechar"), QStringLiteral("actSemLegenda")}),
            QSet<QString>{QStringLiteral("actFechar")});
}

// An operator who is not privileged edits users only within his own rights: the privileged flag,
// a privileged user and the rights he does not hold are refused with nothing written, the rights
// he does not hold keep their state, and every change lands in LOGSISTEMA under his code.
TEST_F(ControleUsuarios, AnOperatorGrantsOnlyWhatHeHoldsAndEveryChangeIsLogged) {
  usuario(1, "Admin", "adm", QStringLiteral("privilegiado = 1"));
  usuario(7, "ana", "a1");
  usuario(8, "bia", "b1");
  // Bia starts with a right that ana does not hold. It is there to prove that a save made by ana
  // neither removes it nor reports it.
  Executa(
      QStringLiteral("insert into usuarios_perm (codusuario, modulo, objname) values (8, 'ZUNNFE', "
                     "'actExcluir')"));
  TControleUsuarios c(Dados());
  TControleUsuarios::TOperador ana;
  ana.codusuario = 7;
  ana.login = QStringLiteral("ana");
  // Being allowed to open the user screen is not enough to hand out other rights: ana holds this
  // one and actNovo, so actNovo is what she can grant.
  ana.direitos = {QStringLiteral("mnUsuarios"), QStringLiteral("actNovo")};
  const QStringList todos{QStringLiteral("actNovo"), QStringLiteral("actExcluir"),
                          QStringLiteral("actConverterVenda"), QStringLiteral("mnUsuarios")};
  const int usuariosAntes = contagem(QStringLiteral("select count(*) from usuarios"));

  // The record repeats the privileged flag that the user already has, so saving it raises nobody;
  // the refusal must come from the target being privileged.
  TControleUsuarios::TDadosUsuario admin{1,    QStringLiteral("Admin"), QStringLiteral("Admin"), {}, true,
                                         false};
  TControleUsuarios::TDadosUsuario novo{0,    QStringLiteral("intruso"), QStringLiteral("INTRUSO"), {}, false,
                                        false};
  TControleUsuarios::TDadosUsuario bia{8, QStringLiteral("bia"), QStringLiteral("bia"), {}, false, false};
  // Each attempt is kept as a function so that the loop can run it inside the exception check.
  // They capture by reference and run while the records are still alive.
  const struct {
    const char* caso;
    std::function<void()> faz;
  } recusas[] = {
      {"a new privileged user",
       [&] {
         // Works on a copy, because novo must stay unprivileged for the later attempt and for the
         // accepted insertion at the end.
         auto u = novo;
         u.privilegiado = true;
         c.GravaUsuario(u, QStringLiteral("x"), {}, ana);
       }},
      {"ticking himself privileged",
       [&] {
         TControleUsuarios::TDadosUsuario eu{7,    QStringLiteral("ana"), QStringLiteral("ana"), {}, true,
                                             false};
         c.GravaUsuario(eu, {}, {}, ana);
       }},
      {"the administrator's password", [&] { c.GravaUsuario(admin, QStringLiteral("minha"), {}, ana); }},
      {"a right he does not hold",
       [&] { c.GravaUsuario(novo, QStringLiteral("x"), {QStringLiteral("actConverterVenda")}, ana); }},
  };
  for (const auto& r : recusas) {
    EXPECT_THROW(r.faz(), ERecusa) << r.caso;
    // The user count shows that no new user was left behind. The log check after it shows that a
    // refused attempt is not entered as a change.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from usuarios")), usuariosAntes) << r.caso;
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from logsistema")), 0) << r.caso;
  }
  TControleUsuarios::TUsuario logado;
  // The count of users cannot show a changed password, so the administrator logs in with the old
  // one.
  EXPECT_EQ(c.Entrar(QStringLiteral("Admin"), QStringLiteral("adm"), logado),
            TControleUsuarios::TResultado::Aceito);
  EXPECT_EQ(c.Direitos(8, todos), QSet<QString>{QStringLiteral("actExcluir")});
  // The next check reads the log without a filter, so it must start empty for the single entry to
  // be the one under test.
  Executa(QStringLiteral("delete from logsistema"));

  // Within his rights: bia gets "actNovo"; her "actExcluir", which ana does not hold, stays.
  c.GravaUsuario(bia, {}, {QStringLiteral("actNovo")}, ana);
  EXPECT_EQ(c.Direitos(8, todos), (QSet<QString>{QStringLiteral("actNovo"), QStringLiteral("actExcluir")}));
  // The log line must start with the operator's code and login, 7 and ana, and name the changed
  // user in the description. It lists actNovo alone: actExcluir was kept, not granted. Bia's own
  // data went in unchanged, so the event is a change of rights.
  EXPECT_EQ(
      Valor(QStringLiteral("select codusuario || ' ' || login || ' ' || evento || ' ' || descricao from "
                           "logsistema"))
          .toString(),
      QStringLiteral("7 ana direitos alterados usuário 8 (bia): concedidos: actNovo"));
  // A privileged operator's changes are logged field by field, without the password.
  TControleUsuarios::TOperador chefe{1, QStringLiteral("Admin"), true, {}};
  // Two fields and the password change in one save and give one entry, with old and new value for
  // the fields. The password is reported just as set.
  bia.nome = QStringLiteral("BIA SOUZA");
  bia.privilegiado = true;
  c.GravaUsuario(bia, QStringLiteral("segredo"), {}, chefe);
  EXPECT_EQ(
      Valor(QStringLiteral("select descricao from logsistema where evento = 'usuario alterado'")).toString(),
      QStringLiteral("usuário 8 (bia): nome: bia -> BIA SOUZA; privilegiado: não -> sim; senha definida"));
  // CONTAINING ignores case, so the password would be found in any spelling.
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from logsistema where codusuario = 1 and descricao "
                                    "containing 'segredo'")),
            0);
  // The same record that was refused above is accepted now, since the right asked for is one that
  // ana holds. This ties the earlier refusal to the right and not to the new user.
  const int cod = c.GravaUsuario(novo, QStringLiteral("n"), {QStringLiteral("actNovo")}, ana);
  // STARTING compares the beginning of the description, so what follows the login is left open.
  // The code in it is the one just returned, while CODUSUARIO is 7, the operator's.
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from logsistema where evento = 'usuario incluido' and "
                                    "codusuario = 7 and descricao starting 'usuário %1 (intruso)'")
                         .arg(cod)),
            1);
}

}  // namespace
