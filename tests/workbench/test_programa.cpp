// The real program under the offscreen platform, driven by its acceptance script: the start-up
// modes and logins, the rights, the log-off, and the script hook itself.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "core/senha.h"
#include "firebirddb.h"
#include "platform/registroestacao.h"
#include "tests/support/qtapp.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/controleusuarios.h"

namespace {

// Registry path of the security settings. The developer-mode test writes "Modo desenvolvedor"
// under it before the start and reads "Senha desenvolvedor" from it afterwards.
const QString kSeguranca = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\Seguranca");

// Copies a folder's files and sub-folders.
void copiaPasta(const QString& de, const QString& para) {
  // The target must exist before the loop, because QFile::copy creates no folders. It does not
  // overwrite either, so the target is expected to be a fresh folder.
  QDir().mkpath(para);
  // NoDotAndDotDot keeps "." and ".." out of the list; with them the recursion below would not
  // end.
  for (const QFileInfo& fi : QDir(de).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (fi.isDir())
      copiaPasta(fi.absoluteFilePath(), para + QLatin1Char('/') + fi.fileName());
    else
      QFile::copy(fi.absoluteFilePath(), para + QLatin1Char('/') + fi.fileName());
  }
}

// A program folder made once by the data module: the default database with one store.
QString pastaModelo() {
  // The lambda runs at the first call, and later calls in the same process get the same path. The
  // tests copy from this folder and must not change it, since the next Programa starts from it.
  static const QString pasta = [] {
    const QString p = zuntest::makeTempDir(QStringLiteral("programa-modelo"));
    // The station's settings go to a file inside the model while the data module works, so that
    // nothing is read from or written to another station file.
    zun::platform::TRegistroEstacao::DefinirArquivo(p + QStringLiteral("/registro.ini"));
    {
      // Declared before the data module, so it is destroyed after it: the scripted UI is in place
      // for the whole life of dados, its destruction included. The inner block ends both before
      // any file of the model is copied.
      zuntest::TRoteiroUI semPerguntas;
      TRQDados dados(nullptr, p);
      dados.scripts_atualizacao_dados(
          "insert into confsistema (codloja, razaosocial, nomefantasia, cnpj) values (0, 'LOJA UM LTDA', "
          "'LOJA UM', '11111111000191')");
      // Runs on the same data module, so the copies already hold the tables of users, rights and
      // sessions that the tests fill and query before and after a run.
      TControleUsuarios(dados).PreparaTabelas();
    }
    // The model's settings file must not stay selected; the constructor of Programa names its own
    // right after this.
    zun::platform::TRegistroEstacao::DefinirArquivo(QString());
    return p;
  }();
  return pasta;
}

// A program folder of its own: the program under a given name, a copy of the model's database,
// its workstation settings.
class Programa {
 public:
  // The name given to the executable is part of what is tested: "zunnfe" starts with a login,
  // "retaguarda" without one. The database is copied rather than shared, so what one test writes
  // does not reach another.
  explicit Programa(const QString& nomeExe) : pasta_(zuntest::makeTempDir(QStringLiteral("programa"))) {
    // Only the database: the model's connection file names the model's own database.
    copiaPasta(pastaModelo() + QStringLiteral("/dados"), pasta_ + QStringLiteral("/dados"));
    // This folder becomes XDG_RUNTIME_DIR in Rodar. It is limited to its owner because Qt
    // complains on stderr about a runtime directory with wider permissions, and Rodar expects
    // stderr to be empty.
    QDir(pasta_).mkpath(QStringLiteral("run"));
    QFile::setPermissions(pasta_ + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    exe_ = pasta_ + QLatin1Char('/') + nomeExe;
    // QFile::copy carries the permissions over, so the copy can be executed.
    QFile::copy(QStringLiteral(ZUN_ZUNNFE_EXE), exe_);
    // Selects for the test process the same registro.ini that Rodar hands to the program in
    // ZUN_REGISTRO. A setting written by a test after this point is seen by the program, and one
    // written by the program can be read back.
    zun::platform::TRegistroEstacao::DefinirArquivo(registro());
  }
  ~Programa() {
    // The connection is closed before the folder that holds its database is removed.
    conexao_.reset();
    zun::platform::TRegistroEstacao::DefinirArquivo(QString());
    QDir(pasta_).removeRecursively();
  }
  QString registro() const { return pasta_ + QStringLiteral("/registro.ini"); }
  QString Arquivo(const char* nome) const { return pasta_ + QLatin1Char('/') + QLatin1String(nome); }
  // Reads a file left in the program's folder, such as the target of a "ler" step. The text is
  // trimmed, so "Usuário:" is what a test compares with when no name follows the label.
  QString Ler(const char* nome) const {
    return QString::fromUtf8(zuntest::readFile(Arquivo(nome))).trimmed();
  }

  void Sql(const QString& sql) {
    TLXCommand c(nullptr, conexao());
    c.SetCommandText(sql);
    c.Execute();
  }
  // Returns the first column of the first row. No row gives an invalid QVariant, so toInt() is 0
  // and isNull() is true, just as for a NULL column.
  QVariant Valor(const QString& sql) {
    TLXQuery q(nullptr, conexao());
    q.SetSQL(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
  }
  // Adds an active, unprivileged user whose password is stored as a hash. An empty login is stored
  // as NULL with a made-up name: code 1 becomes "USUARIO 1". `extra` is a piece of SQL, for
  // example "ucinative = 1", set by a second statement.
  void Usuario(int cod, const QString& login, const QString& senha, const QString& extra = {}) {
    // The code is replaced first, then the three texts in a single arg call. That form does not
    // look for markers in the text it has just inserted, so a percent sign in a login or hash
    // stays as it is.
    Sql(QStringLiteral(
            "insert into usuarios (codusuario, nome, login, senhauc, senha, privilegiado, ucinative, "
            "ucuserexpired) values (%1, '%2', %3, '%4', 1234, 0, 0, 0)")
            .arg(cod)
            .arg(login.isEmpty() ? QStringLiteral("USUARIO %1").arg(cod) : login,
                 login.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + login + QLatin1Char('\''),
                 zun::senha::GeraHashSenha(senha)));
    if (!extra.isEmpty())
      Sql(QStringLiteral("update usuarios set %1 where codusuario = %2").arg(extra).arg(cod));
  }

  // Runs the program with the script's steps and returns its log, one object a line. With
  // `matarQuando`, the program is killed once that file exists (its session is not ended).
  QList<QJsonObject> Rodar(const QStringList& passos, const QStringList& argumentos = {},
                           const char* matarQuando = nullptr) {
    conexao_.reset();  // the database is the program's while it runs
    // One step a line. An element of `passos` may hold several lines, as the result of login()
    // does, and then counts as several steps.
    zuntest::writeFile(Arquivo("roteiro.jsonl"), passos.join(QLatin1Char('\n')).toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZUN_REGISTRO"), registro());
    // A home of its own: the single-instance name is made from it, so that the starts of the tests
    // running side by side do not meet each other.
    env.insert(QStringLiteral("HOME"), pasta_);
    // Runtime, configuration and cache folders are also the test's own, so the program leaves
    // nothing in the home of whoever runs the tests and finds nothing there. They go away with the
    // folder in the destructor.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta_ + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta_ + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), pasta_ + QStringLiteral("/cache"));
    // The script's hook takes its steps from the first file and writes the log parsed below to the
    // second.
    env.insert(QStringLiteral("ZUNNFE_ROTEIRO"), Arquivo("roteiro.jsonl"));
    env.insert(QStringLiteral("ZUNNFE_ROTEIRO_LOG"), Arquivo("roteiro.log"));
    QProcess p;
    p.setProcessEnvironment(env);
    // File names in the "ler" and "foto" steps are given without a path; Ler and Arquivo look for
    // them in this folder.
    p.setWorkingDirectory(pasta_);
    p.start(exe_, argumentos);
    EXPECT_TRUE(p.waitForStarted(30000));
    if (matarQuando) {
      QElapsedTimer t;
      t.start();
      // Looks for the file ten times a second, for three minutes at most. The step that writes the
      // file should be the last of the script, since anything after it may or may not have run
      // when the kill comes.
      while (!QFileInfo::exists(Arquivo(matarQuando)) && t.elapsed() < 180000 &&
             p.state() == QProcess::Running)
        QThread::msleep(100);
      EXPECT_TRUE(QFileInfo::exists(Arquivo(matarQuando)));
      ::kill(pid_t(p.processId()), SIGKILL);
      // Waits for the killed process to be gone, so that the next Sql or Valor does not open the
      // database while the program still has it.
      p.waitForFinished(10000);
    } else {
      const bool terminou = p.waitForFinished(180000);
      EXPECT_TRUE(terminou) << "o programa não terminou";
      // A program that hangs has already failed the test; it is killed so that it does not outlive
      // the test and hold the database.
      if (!terminou) {
        p.kill();
        p.waitForFinished(5000);
      }
      // The exit code is the one asked by the {"sair":0} step, so a script run without
      // `matarQuando` has to end with kSair.
      EXPECT_EQ(p.exitCode(), 0);
      // Any text on stderr fails the test, Qt's own warnings included.
      EXPECT_EQ(p.readAllStandardError().toStdString(), "");
    }
    // Blank lines are skipped. A line that is not valid JSON becomes an empty object, which the
    // filters below pass over.
    QList<QJsonObject> log;
    for (const QByteArray& linha : zuntest::readFile(Arquivo("roteiro.log")).split('\n'))
      if (!linha.trimmed().isEmpty()) log << QJsonDocument::fromJson(linha).object();
    return log;
  }

 private:
  // Opened at first use and kept until Rodar drops it. A test can therefore prepare data, run the
  // program and query the result without handling the connection; the first query after a run
  // opens a new one and sees what the program committed.
  zun::data::TDBConnection* conexao() {
    if (!conexao_) {
      conexao_ = std::make_unique<zun::data::TDBConnection>();
      zuntest::ConfiguraEmbutido(*conexao_, pasta_ + QStringLiteral("/dados/comercial.fdb"));
      conexao_->Open();
    }
    return conexao_.get();
  }
  QString pasta_;
  QString exe_;
  std::unique_ptr<zun::data::TDBConnection> conexao_;
};

// The outcome of the steps of that kind ("acao", "menu"...), in order.
QStringList resultados(const QList<QJsonObject>& log, const char* tipo) {
  // The log repeats the step under "linha", and the key found there tells its kind:
  // {"acao":"actNovo"} with the result "ok" adds "ok" for the kind "acao". Dialog entries have no
  // such object and are left out.
  QStringList r;
  for (const QJsonObject& l : log)
    if (l.value(QStringLiteral("linha")).toObject().contains(QLatin1String(tipo)))
      r << l.value(QStringLiteral("resultado")).toString();
  return r;
}
// Texts of the message boxes, in order. The prefix is compared, so kinds of entry whose name
// merely begins with "mensagem" count too.
QStringList mensagens(const QList<QJsonObject>& log) {
  QStringList r;
  for (const QJsonObject& l : log)
    if (l.value(QStringLiteral("dialogo")).toString().startsWith(QStringLiteral("mensagem")))
      r << l.value(QStringLiteral("texto")).toString();
  return r;
}
// The modal dialogs opened, by object name, in order.
QStringList modais(const QList<QJsonObject>& log) {
  // The entry must be in the state "aberto", so a later entry for the same dialog in another state
  // does not list it twice.
  QStringList r;
  for (const QJsonObject& l : log)
    if (l.value(QStringLiteral("dialogo")) == QStringLiteral("modal") &&
        l.value(QStringLiteral("estado")) == QStringLiteral("aberto"))
      r << l.value(QStringLiteral("nome")).toString();
  return r;
}
// Returns the failed entries, one a line, so that a comparison with the empty string prints them
// when it does not hold. "recusado" is not a failure here: it is the outcome of a step the program
// did not allow, and the tests compare it through resultados().
QString falhas(const QList<QJsonObject>& log) {
  QString r;
  for (const QJsonObject& l : log)
    if (l.value(QStringLiteral("resultado")) == QStringLiteral("falhou") ||
        l.contains(QStringLiteral("erro")))
      r += QString::fromUtf8(QJsonDocument(l).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
  return r;
}

QString passo(const char* json) { return QString::fromUtf8(json); }
// Three steps in one string, split again when Rodar writes the script. The values go into the JSON
// as they are, so they must hold no quotes or backslashes.
QString login(const QString& usuario, const QString& senha) {
  return QStringLiteral(
             "{\"texto\":[\"edLogin\",\"%1\"]}\n{\"texto\":[\"edSenha\",\"%2\"]}\n{\"clicar\":\"btnEntrar\"}")
      .arg(usuario, senha);
}
// The number is the limit of the wait. The first wait of a script has to cover the whole start-up
// and gets 120; the later ones, for a dialog opened by a step, get 30.
const QString kEsperaLogin = passo(R"({"esperar":["frmLogin",120]})");
const QString kLeTitulo = passo(R"({"ler":["frmRQ_Entr_Nota_Fiscal","titulo.txt"]})");
const QString kLeUsuario = passo(R"({"ler":["pnUsuario","usuario.txt"]})");
// Ends the program normally, which also ends the user's session; a killed program leaves its
// session row behind.
const QString kSair = passo(R"({"sair":0})");

// No user has the Admin password yet, so the start asks for it before the login. The confirmation
// differs at first; only that field is typed again, so the dialog must stay open and keep the new
// password. One wrong login follows, then the right one.
TEST(Programa, FirstStartAsksAdminsPasswordThenLogsIn) {
  // Called before Programa, whose constructor may have to build the model database in this
  // process.
  zuntest::qtApp();
  Programa p(QStringLiteral("zunnfe"));
  // A user of the original program: its password in the old pack's form, its terminal password.
  p.Sql(
      QStringLiteral("insert into usuarios (codusuario, nome, login, senhauc, senha) values (3, 'CAIXA', "
                     "'CAIXA', 'XYZ123', 555)"));
  const auto log = p.Rodar({
      passo(R"({"esperar":["frmSenhaAdmin",120]})"),
      passo(R"({"texto":["edNovaSenha","segredo1"]})"),
      passo(R"({"texto":["edConfirmaSenha","outra"]})"),
      passo(R"({"foto":["frmSenhaAdmin","senhaadmin.png"]})"),
      passo(R"({"clicar":"btnOK"})"),
      passo(R"({"texto":["edConfirmaSenha","segredo1"]})"),
      passo(R"({"clicar":"btnOK"})"),
      kEsperaLogin,
      passo(R"({"texto":["edLogin","Admin"]})"),
      passo(R"({"foto":["frmLogin","login.png"]})"),
      passo(R"({"texto":["edSenha","errada"]})"),
      passo(R"({"clicar":"btnEntrar"})"),
      passo(R"({"texto":["edSenha","segredo1"]})"),
      passo(R"({"clicar":"btnEntrar"})"),
      kLeTitulo,
      kLeUsuario,
      // "&Desconto" is the status logic's and the right's: in the standalone program it serves a
      // document being edited.
      passo(R"({"acao":"actDesconto"})"),
      passo(R"({"acao":"actNovo"})"),
      passo(R"({"acao":"actDesconto"})"),
      kSair,
  });
  EXPECT_EQ(falhas(log), QString());
  EXPECT_EQ(p.Ler("titulo.txt"), QStringLiteral("Vek Retaguarda (LOJA UM)"));
  EXPECT_EQ(p.Ler("usuario.txt"), QStringLiteral("Usuário: Admin"));
  EXPECT_EQ(mensagens(log), (QStringList{QStringLiteral("As senhas não conferem."),
                                         QStringLiteral("Usuário ou senha inválidos.")}));
  EXPECT_EQ(resultados(log, "acao"),
            (QStringList{QStringLiteral("recusado"), QStringLiteral("ok"), QStringLiteral("ok")}));
  const QString hash =
      p.Valor(QStringLiteral("select senhauc from usuarios where login = 'Admin'")).toString();
  EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
  EXPECT_FALSE(hash.contains(QStringLiteral("segredo1")));
  // The start-up that creates the administrator must leave existing users alone: both passwords of
  // user 3 are still as inserted.
  EXPECT_EQ(p.Valor(QStringLiteral("select senha from usuarios where codusuario = 3")).toInt(), 555);
  EXPECT_EQ(p.Valor(QStringLiteral("select senhauc from usuarios where codusuario = 3")).toString(),
            QStringLiteral("XYZ123"));
  // The wrong password at the login counts as a refusal; the mismatch in the Admin dialog does
  // not, so the count is 1 and not 2.
  EXPECT_EQ(
      p.Valor(QStringLiteral("select count(*) from logsistema where evento = 'login recusado'")).toInt(), 1);
  EXPECT_EQ(p.Valor(QStringLiteral("select count(*) from logsistema where evento = 'login'")).toInt(), 1);
  // Closing the program ended the session.
  EXPECT_EQ(p.Valor(QStringLiteral("select count(*) from uctabuserslogged")).toInt(), 0);
  // The password typed is not in the log.
  EXPECT_FALSE(zuntest::readFile(p.Arquivo("roteiro.log")).contains("segredo1"));
  // The two dialogs' pictures beside the other screenshots of the workbench tests.
  const QString fotos = QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-30/");
  // Each old picture is removed before the copy because QFile::copy does not replace an existing
  // file; otherwise the pictures of an earlier run would stay.
  QDir().mkpath(fotos);
  for (const char* foto : {"login.png", "senhaadmin.png"}) {
    QFile::remove(fotos + QLatin1String(foto));
    QFile::copy(p.Arquivo(foto), fotos + QLatin1String(foto));
  }
}

// The parameter is taken in any case and with or without leading dashes. No user is logged in, yet
// both actions are accepted, and the start leaves a record with machine, date and time.
TEST(Programa, MasterParameterStartsWithoutALogin) {
  zuntest::qtApp();
  for (const QString& parametro : {QStringLiteral("MASTER"), QStringLiteral("--Master")}) {
    SCOPED_TRACE(parametro.toStdString());
    Programa p(QStringLiteral("zunnfe"));
    p.Usuario(1, QStringLiteral("ANA"), QStringLiteral("a1"));
    const auto log = p.Rodar({passo(R"({"esperar":["frmRQ_Entr_Nota_Fiscal",120]})"), kLeTitulo, kLeUsuario,
                              passo(R"({"acao":"actNovo"})"), passo(R"({"acao":"actDesconto"})"), kSair},
                             {parametro});
    EXPECT_EQ(falhas(log), QString());
    EXPECT_FALSE(modais(log).contains(QStringLiteral("frmLogin")));
    EXPECT_EQ(p.Ler("titulo.txt"), QStringLiteral("Emissor de NF-e"));
    EXPECT_EQ(p.Ler("usuario.txt"), QStringLiteral("Usuário:"));
    EXPECT_EQ(resultados(log, "acao"), (QStringList{QStringLiteral("ok"), QStringLiteral("ok")}));
    EXPECT_EQ(p.Valor(QStringLiteral("select count(*) from logsistema where evento = 'inicio sem login' and "
                                     "maquina is not null and data is not null and hora is not null"))
                  .toInt(),
              1);
  }
}

// The program recognises the copy by its file name, whatever the case and with or without ".exe".
// Nobody logs in; the entries of security and tools are refused, while the about entry still
// works.
TEST(Programa, BackOfficeCopiesHaveNoLoginNorToolsAndSecurity) {
  zuntest::qtApp();
  for (const QString& nome : {QStringLiteral("retaguarda"), QStringLiteral("RETAGUARDA.exe")}) {
    SCOPED_TRACE(nome.toStdString());
    Programa p(nome);
    const auto log = p.Rodar({passo(R"({"esperar":["frmRQ_Entr_Nota_Fiscal",120]})"), kLeTitulo,
                              passo(R"({"menu":["mnSeguranca","&Usuários"]})"),
                              passo(R"({"menu":["mnFerramentas","Atualizar"]})"),
                              passo(R"({"menu":["mnSobre","Sobre o sistema"]})"), kSair});
    EXPECT_EQ(falhas(log), QString());
    // The about box is logged as a message and not as a modal dialog, so the list is empty
    // although a box was shown.
    EXPECT_TRUE(modais(log).isEmpty());
    EXPECT_EQ(p.Ler("titulo.txt"), QStringLiteral("Entrada de notas e compra de produtos"));
    EXPECT_EQ(resultados(log, "menu"),
              (QStringList{QStringLiteral("recusado"), QStringLiteral("recusado"), QStringLiteral("ok")}));
  }
}

// User 1 enters without a dialog if the stored password is the one expected by the developer mode.
// With any other password the mode gives no access and the ordinary login is shown.
TEST(Programa, DeveloperModeLogsInAsUserOneOnlyWithItsPassword) {
  zuntest::qtApp();
  for (const bool senhaPadrao : {true, false}) {
    SCOPED_TRACE(senhaPadrao ? "senha 417263" : "outra senha");
    Programa p(QStringLiteral("zunnfe"));
    // Must come after the constructor of Programa, which selects the settings file that the
    // program will read.
    zun::platform::TRegistroEstacao::GravarValor(kSeguranca, QStringLiteral("Modo desenvolvedor"),
                                                 QStringLiteral("1"));
    p.Usuario(1, QString(), senhaPadrao ? QStringLiteral("417263") : QStringLiteral("outra"));
    QStringList passos{passo(R"({"esperar":["frmRQ_Entr_Nota_Fiscal",120]})")};
    // In this case the login is left unanswered. The title and user are still read, but not
    // compared, because nobody has logged in.
    if (!senhaPadrao) passos << kEsperaLogin;
    passos << kLeTitulo << kLeUsuario << kSair;
    const auto log = p.Rodar(passos);
    EXPECT_EQ(falhas(log), QString());
    EXPECT_EQ(modais(log).contains(QStringLiteral("frmLogin")), !senhaPadrao);
    if (senhaPadrao) {
      EXPECT_EQ(p.Ler("titulo.txt"), QStringLiteral("Vek Retaguarda (LOJA UM)"));
      EXPECT_EQ(p.Ler("usuario.txt"), QStringLiteral("Usuário: USUARIO 1"));
    }
    // The developer password of the settings is stored protected.
    EXPECT_TRUE(
        zun::platform::TRegistroEstacao::LerValor(kSeguranca, QStringLiteral("Senha desenvolvedor"), {})
            .startsWith(QStringLiteral("AES1:")));
  }
}

// Three accounts try the same login dialog, which is why it is listed once. Inactive and expired
// users are turned away with a message; an expired password lets its owner in after a new one is
// chosen.
TEST(Programa, InactiveExpiredAndPasswordExpiredUsers) {
  zuntest::qtApp();
  Programa p(QStringLiteral("zunnfe"));
  // The model has one store. With a second one the program has to ask which store to work in.
  p.Sql(QStringLiteral(
      "insert into confsistema (codloja, razaosocial, nomefantasia, cnpj) values (2, 'LOJA DOIS "
      "LTDA', 'LOJA DOIS', '22222222000191')"));
  p.Usuario(1, QStringLiteral("INATIVO"), QStringLiteral("i1"), QStringLiteral("ucinative = 1"));
  p.Usuario(2, QStringLiteral("EXPIRADO"), QStringLiteral("e2"), QStringLiteral("ucuserexpired = 1"));
  p.Usuario(3, QStringLiteral("VENCIDA"), QStringLiteral("v3"),
            QStringLiteral("ucpassexpired = '01/01/2020'"));
  const auto log = p.Rodar({
      kEsperaLogin,
      login(QStringLiteral("INATIVO"), QStringLiteral("i1")),
      login(QStringLiteral("EXPIRADO"), QStringLiteral("e2")),
      login(QStringLiteral("VENCIDA"), QStringLiteral("v3")),
      passo(R"({"esperar":["frmSenhaAdmin",30]})"),
      passo(R"({"texto":["edNovaSenha","nova3"]})"),
      passo(R"({"texto":["edConfirmaSenha","nova3"]})"),
      passo(R"({"clicar":"btnOK"})"),
      passo(R"({"esperar":["frmov_selecionar_empresa",30]})"),
      passo(R"({"texto":["Comboempresa","LOJA DOIS LTDA"]})"),
      passo(R"({"clicar":"suiButton1"})"),
      kLeTitulo,
      kSair,
  });
  EXPECT_EQ(falhas(log), QString());
  EXPECT_EQ(mensagens(log), (QStringList{QStringLiteral("Este usuário está inativo."),
                                         QStringLiteral("Este usuário expirou.")}));
  // The new password is asked before the store choice.
  EXPECT_EQ(modais(log), (QStringList{QStringLiteral("frmLogin"), QStringLiteral("frmSenhaAdmin"),
                                      QStringLiteral("frmov_selecionar_empresa")}));
  // The store is picked by its company name, "LOJA DOIS LTDA", and the title shows its trade name.
  EXPECT_EQ(p.Ler("titulo.txt"), QStringLiteral("Vek Retaguarda (LOJA DOIS)"));
  // Choosing the new password clears the expiry date, so the next login does not ask again.
  EXPECT_TRUE(p.Valor(QStringLiteral("select ucpassexpired from usuarios where codusuario = 3")).isNull());
  // INATIVO and EXPIRADO make the two refusals; VENCIDA, sent to choose a password, is not counted
  // as one.
  EXPECT_EQ(
      p.Valor(QStringLiteral("select count(*) from logsistema where evento = 'login recusado'")).toInt(), 2);
}

// ANA holds a single right, given by a row of USUARIOS_PERM. CHEFE has no row at all and is let
// through by the privileged flag.
TEST(Programa, RightsDecideTheActionsAndLogOffShowsTheLoginAgain) {
  zuntest::qtApp();
  Programa p(QStringLiteral("zunnfe"));
  p.Usuario(1, QStringLiteral("ANA"), QStringLiteral("a1"));
  p.Usuario(2, QStringLiteral("CHEFE"), QStringLiteral("c2"), QStringLiteral("privilegiado = 1"));
  p.Sql(QStringLiteral(
      "insert into usuarios_perm (codusuario, modulo, objname) values (1, 'ZUNNFE', 'actNovo')"));
  // The program is killed when usuario.txt appears. Reading the user is therefore the last step,
  // and there is no kSair, which would remove CHEFE's session before it could be checked.
  const auto log = p.Rodar(
      {
          kEsperaLogin,
          login(QStringLiteral("ANA"), QStringLiteral("a1")),
          passo(R"({"acao":"actDesconto"})"),
          passo(R"({"acao":"actNovo"})"),
          passo(R"({"menu":["mnSeguranca","Desconectar usuário"]})"),
          kEsperaLogin,
          login(QStringLiteral("CHEFE"), QStringLiteral("c2")),
          passo(R"({"acao":"actDesconto"})"),
          kLeUsuario,
      },
      {}, "usuario.txt");
  EXPECT_EQ(falhas(log), QString());
  EXPECT_EQ(resultados(log, "acao"),
            (QStringList{QStringLiteral("recusado"), QStringLiteral("ok"), QStringLiteral("ok")}));
  // The second login dialog is the one opened by the log-off.
  EXPECT_EQ(modais(log), (QStringList{QStringLiteral("frmLogin"), QStringLiteral("frmLogin")}));
  EXPECT_EQ(p.Ler("usuario.txt"), QStringLiteral("Usuário: CHEFE"));
  // The log-off removed ANA's session; CHEFE's stays, the program having been killed.
  EXPECT_EQ(p.Valor(QStringLiteral("select list(uciduser) from uctabuserslogged")).toString(),
            QStringLiteral("2"));
  EXPECT_EQ(p.Valor(QStringLiteral("select count(*) from logsistema where evento = 'logoff'")).toInt(), 1);
}

// Every door of a guarded operation, for a user without its right and one with it: the menu
// entries that reach an action's operation, those with a right of their own, the action's
// button and key. The privilege escalation of the users dialog is among the rows: without its
// right it does not open; with it, the privileged flag stays locked for a user who is not
// privileged. Nothing is written for a refused door.
TEST(Programa, EveryDoorOfAGuardedOperationAsksItsRight) {
  zuntest::qtApp();
  Programa p(QStringLiteral("zunnfe"));
  p.Usuario(1, QStringLiteral("ANA"), QStringLiteral("a1"));
  p.Usuario(2, QStringLiteral("BETO"), QStringLiteral("b2"));
  // The right is often that of the action behind the entry, not of the entry itself. Two positions
  // matter below: the status entry is taken by its index, 4, and the users entry must stay last
  // because the script waits for its dialog right after the loop.
  const struct {
    const char* passo;
    const char* direito;
  } portas[] = {
      {R"({"menu":["popFerramentas","Gerar XML"]})", "actConverterVenda"},
      {R"({"menu":["popCancelar","&Cancelar"]})", "actCancelarNFEcomXML"},
      {R"({"menu":["popCancelar","Inutilizar"]})", "actInutilizarNumeracao"},
      {R"({"menu":["popFerramentas","Cancelar NFe pela chave"]})", "actCancelarNFEpelaChave"},
      {R"({"menu":["popFerramentas","Alterar Status da NF-e atual"]})", "actConsultarChave"},
      {R"({"menu":["popFerramentas","Enviar NFe Email","Escolher XML"]})", "actEnviarNFEEMail"},
      {R"({"menu":["popImprimir","Entradas no estoque"]})", "mnRelEntradas"},
      {R"({"menu":["popImprimir","Produtos por Fornecedor"]})", "mnRelProdutosFornecedor"},
      {R"({"menu":["mnFerramentas","Atualizar"]})", "mnAtualizar"},
      {R"({"menu":["mnSeguranca","&Usuários"]})", "mnUsuarios"},
  };
  QStringList passos{kEsperaLogin, login(QStringLiteral("ANA"), QStringLiteral("a1"))};
  // ANA's script tries every row while BETO receives the right of each one. ANA has no row in
  // USUARIOS_PERM, so one table serves both runs.
  for (const auto& porta : portas) {
    passos << passo(porta.passo);
    p.Sql(QStringLiteral("insert into usuarios_perm (codusuario, modulo, objname) values (2, 'ZUNNFE', '%1')")
              .arg(QLatin1String(porta.direito)));
  }
  // The same operation is tried through its action, its button and its key F9, followed by an
  // action that has no row in the table.
  passos << passo(R"({"acao":"actConverterVenda"})") << passo(R"({"clicar":"btnConverterVenda"})")
         << passo(R"({"tecla":["","F9"]})") << passo(R"({"acao":"actNovo"})") << kSair;
  auto log = p.Rodar(passos);
  EXPECT_EQ(falhas(log), QString());
  QStringList recusados;
  for (int i = 0; i < int(std::size(portas)); ++i) recusados << QStringLiteral("recusado");
  EXPECT_EQ(resultados(log, "menu"), recusados);
  EXPECT_EQ(resultados(log, "acao"), (QStringList{QStringLiteral("recusado"), QStringLiteral("recusado")}));
  // The last click is the one on btnConverterVenda; the earlier one is the login's own button. For
  // F9, the lists of dialogs and messages below show that nothing was opened.
  EXPECT_EQ(resultados(log, "clicar").last(), QStringLiteral("recusado"));
  EXPECT_EQ(modais(log), QStringList{QStringLiteral("frmLogin")});
  EXPECT_EQ(mensagens(log), QStringList());
  // A refused "Gerar XML" must leave no file: the folder may be missing or exist without any XML.
  EXPECT_FALSE(QDir(p.Arquivo("Docs")).exists() &&
               !QDir(p.Arquivo("Docs")).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());
  EXPECT_EQ(
      p.Valor(QStringLiteral("select count(*) from logsistema where evento starting 'usuario' or evento "
                             "starting 'direitos'"))
          .toInt(),
      0);

  // BETO holds each door's right: every door goes through; the users dialog opens with the
  // privileged flag locked. "Alterar Status da NF-e atual" opens its form, which stays open: it
  // goes last.
  passos = QStringList{kEsperaLogin, login(QStringLiteral("BETO"), QStringLiteral("b2"))};
  const QString status = QString::fromUtf8(portas[4].passo);
  for (const auto& porta : portas) {
    if (QString::fromUtf8(porta.passo) == status) continue;
    passos << passo(porta.passo);
    // "Atualizar" opens the update download form, modal: it is closed before the next door.
    if (QLatin1String(porta.direito) == QLatin1String("mnAtualizar"))
      passos << passo(R"({"esperar":["frmUpdateRapido",30]})") << passo(R"({"clicar":"btnFechar"})");
  }
  // The users dialog is already open here, as its entry was the last of the loop. The step on the
  // privileged flag is expected to be refused; the dialog is then closed and the status form,
  // skipped in the loop, is opened.
  passos << passo(R"({"esperar":["frmUsuarios",30]})") << passo(R"({"texto":["chkPrivilegiado","1"]})")
         << passo(R"({"clicar":"btnFechar"})") << passo(portas[4].passo)
         << passo(R"({"esperar":["frmStatusNFE",30]})") << kSair;
  log = p.Rodar(passos);
  QStringList aceitos;
  for (int i = 0; i < int(std::size(portas)); ++i) aceitos << QStringLiteral("ok");
  // The status entry ran out of table order, but the expected outcomes are all "ok", so the
  // comparison does not depend on the order.
  EXPECT_EQ(resultados(log, "menu"), aceitos);
  EXPECT_EQ(resultados(log, "texto").last(), QStringLiteral("recusado"));
  EXPECT_TRUE(modais(log).contains(QStringLiteral("frmUsuarios")));
  // The refusal is checked in the database too: BETO is still not privileged.
  EXPECT_EQ(p.Valor(QStringLiteral("select privilegiado from usuarios where codusuario = 2")).toInt(), 0);
}

// An item by its code on a fixture document, through the real item editor: the document
// edited, "Produtos", the code and Enter, a quantity typed in the editor and F8; every dialog
// opened was answered and the grid shows the item.
TEST(Programa, ItemPeloCodigoNoEditorDeItens) {
  zuntest::qtApp();
  // Under this name the program starts without a login, so the script goes straight to the main
  // window.
  Programa p(QStringLiteral("retaguarda"));
  // The script selects no document, so note 300 has to be the one the window shows; it is dated
  // today both for issue and for entry.
  const QString hoje = QDate::currentDate().toString(Qt::ISODate);
  p.Sql(QStringLiteral(
            "insert into venda (codvenda, codloja, tiporegistro, saidaentrada, tipocliforn, cod_cli, "
            "cefop, nota_emissao_data, entradasaida) values (300, 0, 6, 0, 0, 5, 1102, '%1', '%1')")
            .arg(hoje));
  // The product below refers to this unit by its code.
  p.Sql(QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
  p.Sql(QStringLiteral(
      "insert into produtos (codproduto, codigo, nome, codunidade, precocompra, codigoncm) values "
      "(1, '100', 'CERVEJA LATA', 1, 3.2, '22030000')"));
  const auto log = p.Rodar({
      passo(R"({"esperar":["frmRQ_Entr_Nota_Fiscal",120]})"),
      passo(R"({"acao":"actEditaProduto"})"),
      passo(R"({"clicar":"Produtos"})"),
      passo(R"({"texto":["edPesquisaProduto","100"]})"),
      passo(R"({"tecla":["edPesquisaProduto","Return"]})"),
      passo(R"({"esperar":["tfrminseriralterarprodutosnota",30]})"),
      passo(R"({"texto":["edQuantidade","4"]})"),
      passo(R"({"tecla":["edQuantidade","F8"]})"),
      passo(R"({"ler":["grdItens","itens.tsv"]})"),
      kSair,
  });
  EXPECT_EQ(falhas(log), QString());
  EXPECT_EQ(modais(log), QStringList{QStringLiteral("tfrminseriralterarprodutosnota")});
  // Entries without "respondido" are skipped. A false value would mean that a box closed by its
  // cancel choice and not by a step of the script.
  for (const QJsonObject& l : log)
    if (l.contains(QStringLiteral("dialogo")) && l.contains(QStringLiteral("respondido")))
      EXPECT_TRUE(l.value(QStringLiteral("respondido")).toBool()) << QJsonDocument(l).toJson().toStdString();
  EXPECT_TRUE(mensagens(log).isEmpty()) << mensagens(log).join(QLatin1Char('|')).toStdString();
  const QString itens = p.Ler("itens.tsv");
  EXPECT_TRUE(itens.contains(QStringLiteral("CERVEJA LATA"))) << itens.toStdString();
  EXPECT_DOUBLE_EQ(
      p.Valor(QStringLiteral("select quantidade from prodvenda where codvenda = 300")).toDouble(), 4);
  // Quantity 4 at the product's purchase price of 3.2 gives 12.8.
  EXPECT_DOUBLE_EQ(p.Valor(QStringLiteral("select total from prodvenda where codvenda = 300")).toDouble(),
                   12.8);
}

// A new supplier note as an operator makes it: a key in the person box opens the supplier search,
// the supplier found by name is the note's; a key in the carrier box opens the carrier search.
TEST(Programa, PersonAndCarrierBoxesOpenTheirSearches) {
  zuntest::qtApp();
  Programa p(QStringLiteral("retaguarda"));
  // Suppliers and carriers live in separate tables that both use cod_forn as the key; the
  // different codes, 5 and 3, keep a mix-up of the two searches from passing.
  p.Sql(QStringLiteral(
      "insert into fornecedores (cod_forn, nome_razaosocial) values (5, 'SILO DISTRIBUIDORA')"));
  p.Sql(QStringLiteral(
      "insert into transportadora (cod_forn, nome_razaosocial) values (3, 'TRANSPORTES RAPIDO')"));
  const auto log = p.Rodar({
      passo(R"({"esperar":["frmRQ_Entr_Nota_Fiscal",120]})"),
      passo(R"({"acao":"actNovo"})"),
      passo(R"({"tecla":["edFornecedorCliente","S"]})"),
      passo(R"({"esperar":["frmrq_pesquisa_fornecedores",30]})"),
      passo(R"({"texto":["edPesq","SILO"]})"),
      passo(R"({"clicar":"btnPesquisar"})"),
      passo(R"({"clicar":"btnOK"})"),
      passo(R"({"ler":["edFornecedorCliente","pessoa.txt"]})"),
      passo(R"({"clicar":"Transportadora"})"),
      passo(R"({"tecla":["edTransportadora","T"]})"),
      passo(R"({"esperar":["frmrq_PesquisaTransportadoras",30]})"),
      passo(R"({"texto":["edPesq","TRANSP"]})"),
      passo(R"({"clicar":"btnPesquisar"})"),
      passo(R"({"clicar":"btnOK"})"),
      passo(R"({"ler":["lbNomeTransportadora","transportadora.txt"]})"),
      kSair,
  });
  EXPECT_EQ(falhas(log), QString());
  EXPECT_EQ(modais(log), (QStringList{QStringLiteral("frmrq_pesquisa_fornecedores"),
                                      QStringLiteral("frmrq_PesquisaTransportadoras")}));
  // The person box shows the supplier's code, while the carrier's label shows a name.
  EXPECT_EQ(p.Ler("pessoa.txt"), QStringLiteral("5"));
  EXPECT_EQ(p.Ler("transportadora.txt"), QStringLiteral("TRANSPORTES RAPIDO"));
  // The note has no CFOP yet, so the items wait for it.
  EXPECT_EQ(
      mensagens(log),
      QStringList{QStringLiteral("Está faltando o CFOP da nota, lance ele antes de incluir produtos. ")});
}

// A note with a CFOP whose description is longer than the note's nature of operation (50
// characters: 5102's has 54) is saved, with the start of the description, both when a new note
// takes the default CFOP and when the CFOP is picked.
TEST(Programa, NoteWithALongCfopDescriptionIsSaved) {
  zuntest::qtApp();
  Programa p(QStringLiteral("retaguarda"));
  const QString descricao = QStringLiteral("Venda de mercadoria adquirida ou recebida de terceiros");
  // padrao = 1 makes this the CFOP that a new note takes by itself, which is the first of the two
  // ways tested.
  p.Sql(QStringLiteral("insert into cefop (codcefop, descricao, padrao, saida, mesmoestado, tipo) values "
                       "(5102, '%1', 1, 1, 1, 0)")
            .arg(descricao));
  // The first save stores the default CFOP. The note is then edited, its CFOP cleared, and a key
  // in the empty box opens the CFOP list, where btOK takes the entry; the second save stores that
  // choice.
  const auto log = p.Rodar({
      passo(R"({"esperar":["frmRQ_Entr_Nota_Fiscal",120]})"),
      passo(R"({"acao":"actNovo"})"),
      passo(R"({"acao":"actSalvar"})"),
      passo(R"({"acao":"actEditaProduto"})"),
      passo(R"({"clicar":"btnLimpaCFOP1"})"),
      passo(R"({"tecla":["edCEFOP","5"]})"),
      passo(R"({"esperar":["frmRQ_Cadastro_CEFOP",30]})"),
      passo(R"({"clicar":"btOK"})"),
      passo(R"({"acao":"actSalvar"})"),
      kSair,
  });
  EXPECT_EQ(falhas(log), QString());
  EXPECT_EQ(mensagens(log), QStringList());
  EXPECT_EQ(modais(log), QStringList{QStringLiteral("frmRQ_Cadastro_CEFOP")});
  // The second save changes the note already stored, so there is still one.
  EXPECT_EQ(p.Valor(QStringLiteral("select count(*) from venda where cefop = 5102")).toInt(), 1);
  // The first 50 of the 54 characters remain, so the stored text ends in "de terce".
  EXPECT_EQ(p.Valor(QStringLiteral("select naturezaoperacao from venda")).toString(), descricao.left(50));
}

// Covers the outcomes of a step: "ok", "recusado" when the control is there but does not accept
// it, and "falhou" when the name is unknown, the wait runs out or the line is not JSON. A failed
// step does not stop the script, as the later ones still run.
TEST(Programa, TheHookLogsEveryStepAndDialog) {
  zuntest::qtApp();
  Programa p(QStringLiteral("retaguarda"));
  zuntest::writeFile(p.Arquivo("nota.xml"), "<x/>");
  const auto log = p.Rodar({
      passo(R"({"esperar":["frmRQ_Entr_Nota_Fiscal",120]})"),
      passo(R"({"responder":[1]})"),
      passo(R"({"menu":["mnSobre","Sobre o sistema"]})"),
      // Without an answer the box takes its cancel choice.
      passo(R"({"menu":["mnSobre","Sobre o sistema"]})"),
      passo(R"({"acao":"actNovo"})"),
      passo(R"({"clicar":"rbpConfiguraNFE"})"),
      passo(R"({"clicar":"Gerenciar NFE"})"),
      passo(R"({"texto":["memoResposta","abc"]})"),
      passo(R"({"tecla":["","F5"]})"),
      passo(R"({"acao":"naoexiste"})"),
      passo(R"({"ler":["pnUsuario","usuario.txt"]})"),
      passo(R"({"foto":["frmRQ_Entr_Nota_Fiscal","tela.png"]})"),
      passo(R"({"esperar":["ninguem",0.2]})"),
      passo(R"(isto não é json)"),
      kSair,
  });
  // Entries with "passo" are steps; the dialogs in between are left out. The 15 results correspond
  // to the 15 lines of the script, so a step added there needs its result at the same position
  // here.
  QStringList r;
  for (const QJsonObject& l : log)
    if (l.contains(QStringLiteral("passo"))) r << l.value(QStringLiteral("resultado")).toString();
  EXPECT_EQ(r, (QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                            QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                            QStringLiteral("ok"), QStringLiteral("recusado"), QStringLiteral("ok"),
                            QStringLiteral("falhou"), QStringLiteral("ok"), QStringLiteral("ok"),
                            QStringLiteral("falhou"), QStringLiteral("falhou"), QStringLiteral("ok")}));
  QList<QJsonObject> caixas;
  for (const QJsonObject& l : log)
    if (l.value(QStringLiteral("dialogo")) == QStringLiteral("mensagem")) caixas << l;
  // A fatal check, because the lines below index both entries.
  ASSERT_EQ(caixas.size(), 2);
  EXPECT_EQ(caixas[0].value(QStringLiteral("tipo")).toString(), QStringLiteral("informação"));
  EXPECT_TRUE(caixas[0].value(QStringLiteral("texto")).toString().startsWith(QStringLiteral("ZUN - NFe")));
  EXPECT_EQ(caixas[0].value(QStringLiteral("botoes")).toArray(), QJsonArray{QStringLiteral("&OK")});
  EXPECT_TRUE(caixas[0].value(QStringLiteral("respondido")).toBool());
  // This 1 is the answer queued by the "responder" step. It serves one box: the second finds no
  // answer left, is marked as not answered and gets the cancel choice, 2.
  EXPECT_EQ(caixas[0].value(QStringLiteral("resposta")).toInt(), 1);
  EXPECT_FALSE(caixas[1].value(QStringLiteral("respondido")).toBool());
  EXPECT_EQ(caixas[1].value(QStringLiteral("resposta")).toInt(), 2);
  EXPECT_EQ(p.Ler("usuario.txt"), QStringLiteral("Usuário:"));
  EXPECT_TRUE(QFileInfo(p.Arquivo("tela.png")).size() > 0);
}

}  // namespace
