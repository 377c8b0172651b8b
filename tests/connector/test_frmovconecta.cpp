// The connection settings form, on the offscreen platform, with a real CONEXAO.INI.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "base/ovinifile.h"
#include "connector/conexaoini.h"
#include "connector/frmovconecta.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using namespace conexao;

// QApplication keeps references to argc and argv, so they are static and outlive the call. The
// name is a writable array because argv holds non-const pointers. The application is created on
// first use and not deleted, so all the tests share it.
QApplication* App() {
  static int argc = 1;
  static char nome[] = "t_connector_frmovconecta";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

// Keys of a connection file, deciphered.
QMap<QString, QString> Chaves(const QString& arquivo) {
  QMap<QString, QString> r;
  const TOvIniFile ini(arquivo);
  // Both names and values are deciphered. The map sorts by name, so comparing two maps ignores the
  // order of the keys in the file.
  for (const QString& k : ini.ReadSection(QStringLiteral("CONEXAO")))
    r.insert(DecifraTexto(k), DecifraTexto(ini.ReadString(QStringLiteral("CONEXAO"), k)));
  return r;
}

// Saves once per pair, creating the file at the first one if it is absent. Keys not in the map
// keep what they had, so a test can prepare a file with only some of the settings.
void GravaChaves(const QString& arquivo, const QMap<QString, QString>& chaves) {
  for (auto it = chaves.begin(); it != chaves.end(); ++it)
    GravaIniConexao(arquivo, QStringLiteral("CONEXAO"), true, it.key(), it.value());
}

// gtest builds a new fixture for each test, so the folder and the scripted answers do not pass
// from one to the next. Answers are queued with Responder before the action that asks, and the
// questions asked are read from Vistos afterwards.
class ConectorFormulario : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: no widget can be built before the QApplication exists.
    App();
    pasta = zuntest::makeTempDir(QStringLiteral("frmovconecta"));
    arq = pasta + QStringLiteral("/CONEXAO.INI");
  }
  void TearDown() override {
    // The forms are locals of the test bodies, so they are already destroyed when the folders are
    // removed.
    for (const QString& d : std::as_const(pastas)) QDir(d).removeRecursively();
    QDir(pasta).removeRecursively();
  }
  // For files outside the program's own folder. The folder is noted in `pastas` so that TearDown
  // removes it too.
  QString OutraPasta() {
    pastas << zuntest::makeTempDir(QStringLiteral("frmovconecta-outra"));
    return pastas.last();
  }
  QStringList pastas;
  // The constructor already loads the file, writes missing defaults and may show an error box. Any
  // file content or answer it needs must be in place before this call.
  std::unique_ptr<TfrmOVConecta> Abre() { return std::make_unique<TfrmOVConecta>(nullptr, pasta); }
  // The error boxes shown so far.
  QStringList Erros() const {
    QStringList l;
    // File choosers are recorded in the same list, so the kind of question is checked as well as
    // the message type.
    for (const auto& v : ui.Vistos())
      if (v.pergunta == zuntest::TRoteiroUI::TPergunta::MensagemPadrao && v.tipo == mtError) l << v.texto;
    return l;
  }
  template <class T>
  T* Controle(TfrmOVConecta& f, const char* nome) {
    // The search goes by object name and widget type through all descendants, so a control renamed
    // or changed to another class is reported here with its name. EXPECT is used because ASSERT
    // needs a function that returns void.
    T* c = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
  }
  QString pasta, arq;
  zuntest::TRoteiroUI ui;
};

TEST_F(ConectorFormulario, PrimeiraAberturaGravaOsSetePadroes) {
  ASSERT_FALSE(QFileInfo::exists(arq));
  auto f = Abre();
  EXPECT_EQ(f->Arq(), arq);
  // The folder given to the form decides the default database path; the other six values do not
  // depend on it.
  const QMap<QString, QString> esperado = {
      {QStringLiteral("BANCO"), pasta + QStringLiteral("/dados/comercial.fdb")},
      {QStringLiteral("SERVIDOR"), QStringLiteral("127.0.0.1")},
      {QStringLiteral("SENHA"), SenhaPadraoBanco()},
      {QStringLiteral("USUARIO"), QStringLiteral("SYSDBA")},
      {QStringLiteral("PORTA"), QStringLiteral("3050")},
      {QStringLiteral("PROTOCOLO"), QStringLiteral("firebird-2.1")},
      {QStringLiteral("PortaWeb"), QStringLiteral("8083")},
  };
  EXPECT_EQ(Chaves(arq), esperado);
  EXPECT_EQ(TOvIniFile(arq).ReadSections(), QStringList{QStringLiteral("CONEXAO")});
  // SYSDBA was written as the default user, so finding it in the raw bytes would mean a value
  // stored without cipher.
  EXPECT_FALSE(zuntest::readFile(arq).contains("SYSDBA"));
  EXPECT_EQ(Controle<QLineEdit>(*f, "edBancoDados")->text(), esperado[QStringLiteral("BANCO")]);
  EXPECT_EQ(Controle<QLineEdit>(*f, "edServidor")->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(Controle<QLineEdit>(*f, "edSenha")->text(), SenhaPadraoBanco());
  EXPECT_EQ(Controle<QLineEdit>(*f, "edUsuario")->text(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(Controle<QSpinBox>(*f, "edPorta")->value(), 3050);
  EXPECT_EQ(Controle<QComboBox>(*f, "cbTipoConexao")->currentText(), QStringLiteral("firebird-2.1"));
  EXPECT_EQ(Controle<QSpinBox>(*f, "spndtPortaWeb")->value(), 8083);
  EXPECT_FALSE(f->OK());
  // Loading the defaults must ask and report nothing.
  EXPECT_TRUE(ui.Vistos().isEmpty());
}

TEST_F(ConectorFormulario, ControlesLegendasEOrdemDeTabulacao) {
  auto f = Abre();
  EXPECT_EQ(f->objectName(), QStringLiteral("frmOVConecta"));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Conectar a base de dados"));
  EXPECT_EQ(f->size(), QSize(691, 256));
  EXPECT_FALSE(f->windowFlags() & Qt::WindowMaximizeButtonHint);
  const char* ordem[] = {"edBancoDados",  "bsSkinButton4", "edServidor",    "cbTipoConexao",
                         "edUsuario",     "edSenha",       "edPorta",       "sButton1",
                         "spndtPortaWeb", "bsSkinButton1", "bsSkinButton2", "sBitBtn1"};
  // The form's own controls in the order of the focus chain (inner editors skipped).
  QStringList cadeia;
  QWidget* primeiro = f->findChild<QWidget*>(QStringLiteral("edBancoDados"));
  ASSERT_NE(primeiro, nullptr);
  QWidget* w = primeiro;
  // The focus chain is a ring, so the walk ends when it is back at the start. The test comes after
  // the step because the first widget is the one that ends it.
  do {
    // Spin boxes and editable combos have inner editors in the chain. Their parent is not the
    // form, so this leaves them out.
    if (!w->objectName().isEmpty() && w->parentWidget() == f.get() && !cadeia.contains(w->objectName()))
      cadeia << w->objectName();
    w = w->nextInFocusChain();
  } while (w && w != primeiro);
  QStringList esperada;
  for (const char* n : ordem) esperada << QString::fromLatin1(n);
  // Names outside the expected list are dropped, so the check is about the relative order of these
  // twelve controls. One missing from the chain still fails, since the lists would differ in
  // length.
  cadeia.erase(
      std::remove_if(cadeia.begin(), cadeia.end(), [&](const QString& n) { return !esperada.contains(n); }),
      cadeia.end());
  EXPECT_EQ(cadeia, esperada);
  EXPECT_EQ(Controle<QPushButton>(*f, "bsSkinButton1")->text(), QStringLiteral("&Salvar"));
  EXPECT_EQ(Controle<QPushButton>(*f, "bsSkinButton2")->text(), QStringLiteral("&Cancelar"));
  EXPECT_EQ(Controle<QPushButton>(*f, "sBitBtn1")->text(), QStringLiteral("   &Importar conexão"));
  EXPECT_EQ(Controle<QPushButton>(*f, "sButton1")->text(), QStringLiteral("Exibir"));
  EXPECT_EQ(Controle<QLineEdit>(*f, "edSenha")->echoMode(), QLineEdit::Password);
  const QStringList itens = {QStringLiteral("firebird-2.1"), QStringLiteral("postgresql-8"),
                             QStringLiteral("mysql-5"), QStringLiteral("mssql")};
  auto* cb = Controle<QComboBox>(*f, "cbTipoConexao");
  EXPECT_TRUE(cb->isEditable());
  ASSERT_EQ(cb->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cb->itemText(i), itens[i]);
  QStringList rotulos;
  // The labels are collected without regard to order; only the presence of each caption is
  // checked.
  for (QLabel* l : f->findChildren<QLabel*>()) rotulos << l->text();
  for (const char* r :
       {"Banco de dados", "Servidor", "Tipo de conexão", "Usuário", "Senha", "Porta", "Porta Web"})
    EXPECT_TRUE(rotulos.contains(QString::fromUtf8(r))) << r;
  // The two file choosers, both cancelled.
  ui.Responder(QVariant()).Responder(QVariant());
  // An empty QVariant is the answer of a cancelled chooser. Answers are taken in the order they
  // were queued, so the first goes to this click and the second to the next.
  Controle<QPushButton>(*f, "bsSkinButton4")->click();
  Controle<QPushButton>(*f, "sBitBtn1")->click();
  ASSERT_EQ(ui.Vistos().size(), 2);
  const auto& banco = ui.Vistos()[0];
  const auto& importa = ui.Vistos()[1];
  EXPECT_EQ(banco.pergunta, zuntest::TRoteiroUI::TPergunta::AbrirArquivo);
  EXPECT_EQ(banco.titulo, QStringLiteral("Open file"));
  EXPECT_EQ(banco.filtro, QStringLiteral("Todos arquivos (*.FDB *.fdb)"));
  EXPECT_EQ(importa.pergunta, zuntest::TRoteiroUI::TPergunta::AbrirArquivo);
  EXPECT_EQ(importa.filtro,
            QStringLiteral("Arquivo de configuração (*.ini *.INI);;Arquivo texto (*.txt *.TXT)"));

  f->show();
  // Checked after show because a child of a hidden window is never visible, which would make the
  // check pass for the wrong reason.
  EXPECT_FALSE(Controle<QPushButton>(*f, "sButton1")->isVisible());
  const QImage tela = f->grab().toImage();
  // The image is in device pixels: with a ratio of 2 it measures 1382 by 512.
  EXPECT_EQ(tela.size(), QSize(691, 256) * tela.devicePixelRatio());
  if (qEnvironmentVariableIsSet("ZUN_SCREENSHOT_DIR"))
    tela.save(qEnvironmentVariable("ZUN_SCREENSHOT_DIR") + QStringLiteral("/frmovconecta.png"));
}

TEST_F(ConectorFormulario, TipoDeConexaoDefineAPorta) {
  auto f = Abre();
  auto* cb = Controle<QComboBox>(*f, "cbTipoConexao");
  auto* porta = Controle<QSpinBox>(*f, "edPorta");
  struct Caso {
    const char* tipo;
    int porta;  // expected after the change (starting from 9999)
  };
  // The type must match exactly. An unknown name, upper case, a trailing blank and an empty text
  // leave the port at 9999, which is not the port of any known type and so shows that nothing
  // changed it.
  const Caso casos[] = {{"mssql", 1433},  {"mysql-5", 3306}, {"postgresql-8", 5432}, {"firebird-2.1", 3050},
                        {"oracle", 9999}, {"MSSQL", 9999},   {"mysql-5 ", 9999},     {"", 9999}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    // Clears the previous choice so that each row starts from the same state. The port is set
    // after it, so nothing the reset triggers can alter the 9999.
    cb->setCurrentIndex(-1);
    porta->setValue(9999);
    cb->setEditText(QString::fromLatin1(c.tipo));
    EXPECT_EQ(porta->value(), c.porta);
  }
  // Picking an item from the list works the same way.
  porta->setValue(1);
  // Item 3 is mssql, so the port goes from 1 to 1433.
  cb->setCurrentIndex(3);
  EXPECT_EQ(porta->value(), 1433);
}

TEST_F(ConectorFormulario, CarregarNaoTrocaAPortaPelaDoTipo) {
  // The port 3307 differs from the 3306 that mysql-5 sets when chosen by hand. If loading let the
  // type decide the port, the form would show 3306 and a later save would lose the user's own
  // port.
  GravaChaves(arq, {{QStringLiteral("PROTOCOLO"), QStringLiteral("mysql-5")},
                    {QStringLiteral("PORTA"), QStringLiteral("3307")},
                    {QStringLiteral("SERVIDOR"), QStringLiteral("db.loja")}});
  auto f = Abre();
  EXPECT_EQ(Controle<QComboBox>(*f, "cbTipoConexao")->currentText(), QStringLiteral("mysql-5"));
  EXPECT_EQ(Controle<QSpinBox>(*f, "edPorta")->value(), 3307);
  EXPECT_EQ(Controle<QLineEdit>(*f, "edServidor")->text(), QStringLiteral("db.loja"));
}

TEST_F(ConectorFormulario, PortaQueNaoEhInteiroCarregaOPadraoComAviso) {
  GravaChaves(arq, {{QStringLiteral("PORTA"), QStringLiteral("30a0")},
                    {QStringLiteral("PortaWeb"), QStringLiteral("web")},
                    {QStringLiteral("SERVIDOR"), QStringLiteral("10.1.1.1")},
                    {QStringLiteral("PROTOCOLO"), QStringLiteral("postgresql-8")}});
  // The box opens while the form is being built, so its answer is queued before Abre.
  ui.Responder(mrOk);
  auto f = Abre();
  // The fallback is the fixed default 3050, not the 5432 that belongs to the postgresql-8 loaded
  // here.
  EXPECT_EQ(Controle<QSpinBox>(*f, "edPorta")->value(), 3050);
  EXPECT_EQ(Controle<QSpinBox>(*f, "spndtPortaWeb")->value(), 8083);
  // The rest of the form is loaded all the same.
  EXPECT_EQ(Controle<QLineEdit>(*f, "edServidor")->text(), QStringLiteral("10.1.1.1"));
  EXPECT_EQ(Controle<QComboBox>(*f, "cbTipoConexao")->currentText(), QStringLiteral("postgresql-8"));
  const QStringList erros = Erros();
  // Two ports are wrong but there is one box: its text gathers both values.
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].contains(QStringLiteral("\"30a0\""))) << erros[0].toStdString();
  EXPECT_TRUE(erros[0].contains(QStringLiteral("PORTA")));
  EXPECT_TRUE(erros[0].contains(QStringLiteral("\"web\"")));
  // Loading does not overwrite what the file holds.
  EXPECT_EQ(Chaves(arq)[QStringLiteral("PORTA")], QStringLiteral("30a0"));
}

TEST_F(ConectorFormulario, SalvarGravaTudoCifradoEFechaAceito) {
  auto f = Abre();
  Controle<QLineEdit>(*f, "edBancoDados")->setText(QStringLiteral("/srv/dados/loja.fdb"));
  Controle<QLineEdit>(*f, "edServidor")->setText(QStringLiteral("servidor.loja"));
  Controle<QLineEdit>(*f, "edSenha")->setText(QStringLiteral("nova senha"));
  Controle<QLineEdit>(*f, "edUsuario")->setText(QStringLiteral("CAIXA"));
  // The port is not typed in this test. Choosing the type sets it to 5432, the value expected in
  // the file below.
  Controle<QComboBox>(*f, "cbTipoConexao")->setEditText(QStringLiteral("postgresql-8"));
  Controle<QSpinBox>(*f, "spndtPortaWeb")->setValue(9090);
  // This answer is a function, run when the form is opened as modal. It acts as the user inside
  // the dialog and hands back the result the click left, so no real modal loop waits.
  ui.Responder([&](QDialog& d) {
    Controle<QPushButton>(*f, "bsSkinButton1")->click();
    return d.result();
  });
  EXPECT_EQ(TUIServicos::Atual().ExecutarModal(*f), QDialog::Accepted);
  EXPECT_TRUE(f->OK());
  const QMap<QString, QString> esperado = {
      {QStringLiteral("BANCO"), QStringLiteral("/srv/dados/loja.fdb")},
      {QStringLiteral("SERVIDOR"), QStringLiteral("servidor.loja")},
      {QStringLiteral("SENHA"), QStringLiteral("nova senha")},
      {QStringLiteral("USUARIO"), QStringLiteral("CAIXA")},
      {QStringLiteral("PORTA"), QStringLiteral("5432")},
      {QStringLiteral("PROTOCOLO"), QStringLiteral("postgresql-8")},
      {QStringLiteral("PortaWeb"), QStringLiteral("9090")},
  };
  EXPECT_EQ(Chaves(arq), esperado);
  // The new password contains "senha" in lower case, so the search would find it if it were stored
  // in plain text.
  EXPECT_FALSE(zuntest::readFile(arq).contains("senha"));
  // A new form reads them back.
  auto g = Abre();
  EXPECT_EQ(Controle<QLineEdit>(*g, "edSenha")->text(), QStringLiteral("nova senha"));
  EXPECT_EQ(Controle<QSpinBox>(*g, "edPorta")->value(), 5432);
}

TEST_F(ConectorFormulario, CancelarOuFecharNaoMudaOArquivo) {
  for (const bool pelaJanela : {false, true}) {
    SCOPED_TRACE(pelaJanela ? "fechar a janela" : "Cancelar");
    auto f = Abre();
    // Taken after opening, since on the first turn it is the opening that creates the file with
    // its defaults.
    const QByteArray antes = zuntest::readFile(arq);
    ASSERT_FALSE(antes.isEmpty());
    Controle<QLineEdit>(*f, "edServidor")->setText(QStringLiteral("outro"));
    // This also changes the port on the form, so more than one field has an edit that must be
    // dropped.
    Controle<QComboBox>(*f, "cbTipoConexao")->setEditText(QStringLiteral("mssql"));
    ui.Responder([&](QDialog& d) {
      if (pelaJanela) {
        // The dialog is shown first because closing one that is not visible does not go through
        // the rejection a user causes by closing the window.
        d.show();
        d.close();
      } else {
        Controle<QPushButton>(*f, "bsSkinButton2")->click();
      }
      return d.result();
    });
    EXPECT_EQ(TUIServicos::Atual().ExecutarModal(*f), QDialog::Rejected);
    EXPECT_FALSE(f->OK());
    EXPECT_EQ(zuntest::readFile(arq), antes);
  }
}

TEST_F(ConectorFormulario, FalhaAoGravarMostraOErroEMantemOFormulario) {
  auto f = Abre();
  // A folder in place of the file: it cannot be read nor written as a file.
  ASSERT_TRUE(QFile::remove(arq));
  // The form was opened while the file was still good, so only the save meets the folder. The file
  // is removed first because mkpath cannot make a folder where a file has the same name.
  ASSERT_TRUE(QDir().mkpath(arq));
  f->show();
  ui.Responder(mrOk);
  Controle<QPushButton>(*f, "bsSkinButton1")->click();
  // The form stays open after the failure, so what was typed is kept and the save can be tried
  // again.
  EXPECT_TRUE(f->isVisible());
  const QStringList erros = Erros();
  ASSERT_EQ(erros.size(), 1);
  // The message must name the path that could not be written.
  EXPECT_TRUE(erros[0].contains(arq)) << erros[0].toStdString();
  Controle<QPushButton>(*f, "bsSkinButton2")->click();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), QDialog::Rejected);
}

TEST_F(ConectorFormulario, TextoForaDaPaginaDeCodigoNaoEhGravadoComInterrogacoes) {
  auto f = Abre();
  const QByteArray antes = zuntest::readFile(arq);
  // This field is valid and changed, so a save that wrote fields one at a time before finding the
  // bad one would show up in the file comparison.
  Controle<QLineEdit>(*f, "edServidor")->setText(QStringLiteral("servidor.loja"));
  Controle<QLineEdit>(*f, "edBancoDados")->setText(QStringLiteral("/srv/\u6570\u636E/loja.fdb"));
  f->show();
  ui.Responder(mrOk);
  Controle<QPushButton>(*f, "bsSkinButton1")->click();
  EXPECT_TRUE(f->isVisible());
  const QStringList erros = Erros();
  ASSERT_EQ(erros.size(), 1);
  // The message quotes the caption of the field and the characters that cannot be stored, so the
  // user can find and replace them.
  EXPECT_TRUE(erros[0].contains(QStringLiteral("\"Banco de dados\""))) << erros[0].toStdString();
  EXPECT_TRUE(erros[0].contains(QStringLiteral("\u6570\u636E")));
  // Nothing was written, not even the fields before it.
  EXPECT_EQ(zuntest::readFile(arq), antes);
  // Characters of the code page (accents, the euro sign) are fine.
  Controle<QLineEdit>(*f, "edBancoDados")->setText(QStringLiteral("/srv/lançamentos €/loja.fdb"));
  // The same form is used again, so a refused save must leave it able to save. No answer is queued
  // because no box is expected this time.
  Controle<QPushButton>(*f, "bsSkinButton1")->click();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(Chaves(arq)[QStringLiteral("BANCO")], QStringLiteral("/srv/lançamentos €/loja.fdb"));
}

TEST_F(ConectorFormulario, ImportarSemPortaWebUsaADoProprioArquivo) {
  // The program's own file, with a web port of its own.
  GravaChaves(arq, {{QStringLiteral("PortaWeb"), QStringLiteral("8181")}});
  const QString outro = OutraPasta() + QStringLiteral("/filial.ini");
  // Only three of the seven keys are present, so the import has to deal with the missing ones.
  GravaChaves(outro, {{QStringLiteral("BANCO"), QStringLiteral("/srv/filial.fdb")},
                      {QStringLiteral("SERVIDOR"), QStringLiteral("filial.loja")},
                      {QStringLiteral("PORTA"), QStringLiteral("3051")}});
  auto f = Abre();
  // Read after opening, because the form completes its own file with the missing defaults; an
  // earlier copy would differ for that reason alone.
  const QByteArray proprioAntes = zuntest::readFile(arq);
  ui.Responder(outro);
  Controle<QPushButton>(*f, "sBitBtn1")->click();
  ASSERT_EQ(ui.Vistos().size(), 1);
  // Comparing QDir objects instead of text ignores differences such as a final slash.
  EXPECT_EQ(QDir(ui.Vistos()[0].inicio), QDir(pasta));
  EXPECT_EQ(Controle<QLineEdit>(*f, "edBancoDados")->text(), QStringLiteral("/srv/filial.fdb"));
  EXPECT_EQ(Controle<QLineEdit>(*f, "edServidor")->text(), QStringLiteral("filial.loja"));
  // The imported file has no type, so firebird-2.1 is filled in, yet the port stays at 3051 and
  // does not become that type's 3050.
  EXPECT_EQ(Controle<QSpinBox>(*f, "edPorta")->value(), 3051);
  // The web port comes from the program's own file, 8181, and not from the general default 8083.
  EXPECT_EQ(Controle<QSpinBox>(*f, "spndtPortaWeb")->value(), 8181);
  // The imported file receives its missing keys, except the web port.
  const QMap<QString, QString> importado = Chaves(outro);
  // Three keys were there and three defaults were added (USUARIO, SENHA and PROTOCOLO), which
  // makes six.
  EXPECT_EQ(importado.size(), 6);
  EXPECT_FALSE(importado.contains(QStringLiteral("PortaWeb")));
  EXPECT_EQ(importado[QStringLiteral("USUARIO")], QStringLiteral("SYSDBA"));
  // Nothing is saved into the program's file until Save.
  EXPECT_EQ(zuntest::readFile(arq), proprioAntes);
  // Saving after an import writes to the program's own file, not to the one that was chosen.
  Controle<QPushButton>(*f, "bsSkinButton1")->click();
  EXPECT_EQ(Chaves(arq)[QStringLiteral("BANCO")], QStringLiteral("/srv/filial.fdb"));
  EXPECT_EQ(Chaves(arq)[QStringLiteral("PORTA")], QStringLiteral("3051"));
  EXPECT_EQ(Chaves(arq)[QStringLiteral("PortaWeb")], QStringLiteral("8181"));
}

TEST_F(ConectorFormulario, ProcurarOBancoPreparaODialogo) {
  auto f = Abre();
  auto* ed = Controle<QLineEdit>(*f, "edBancoDados");
  // Only the folder is needed for the first case: comercial.fdb itself is not created, and the
  // chooser must still open on it.
  QDir().mkpath(pasta + QStringLiteral("/dados"));
  const QString escolhido = pasta + QStringLiteral("/dados/outro.fdb");
  ASSERT_TRUE(zuntest::writeFile(escolhido, "x"));
  // The chooser opens on the current file when its folder exists, else at the root.
  struct Caso {
    QString texto, inicio;
    bool escolhe;
    QString resultado;
  };
  // The first row picks a file and takes its path. The other two cancel, and the text must stay
  // exactly as it was, even when it is empty.
  const Caso casos[] = {
      {pasta + QStringLiteral("/dados/comercial.fdb"), pasta + QStringLiteral("/dados/comercial.fdb"), true,
       escolhido},
      {QStringLiteral("/nao/existe/base.fdb"), QDir::rootPath(), false,
       QStringLiteral("/nao/existe/base.fdb")},
      {QString(), QDir::rootPath(), false, QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    ed->setText(c.texto);
    // Drops the question of the previous turn, so that one chooser per click can be counted and
    // index 0 is the current one.
    ui.Limpar();
    ui.Responder(c.escolhe ? QVariant(escolhido) : QVariant());
    Controle<QPushButton>(*f, "bsSkinButton4")->click();
    ASSERT_EQ(ui.Vistos().size(), 1);
    EXPECT_EQ(ui.Vistos()[0].inicio, c.inicio);
    EXPECT_EQ(ed->text(), c.resultado);
  }
}

TEST_F(ConectorFormulario, BotaoDaSenhaMostraEOcultaAlternando) {
  auto f = Abre();
  auto* senha = Controle<QLineEdit>(*f, "edSenha");
  auto* botao = Controle<QPushButton>(*f, "sButton1");
  // click() works on a button that is not visible, so the toggle can be tested without showing the
  // form.
  botao->click();
  EXPECT_EQ(senha->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(botao->text(), QStringLiteral("Ocultar"));
  botao->click();
  EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
  EXPECT_EQ(botao->text(), QStringLiteral("Exibir"));
}

}  // namespace

namespace {

// As the main window of Pontex: Save writes the file and ends the message loop, Cancel ends
// it without writing.
TEST_F(ConectorFormulario, ComoJanelaPrincipalFecharEncerraOPrograma) {
  // Cancel goes first, and its turn leaves the file unchanged for the turn that saves.
  for (const char* botao : {"bsSkinButton2", "bsSkinButton1"}) {
    SCOPED_TRACE(botao);
    auto f = Abre();
    const QByteArray antes = zuntest::readFile(arq);
    const bool salvar = QString::fromLatin1(botao) == QLatin1String("bsSkinButton1");
    Controle<QLineEdit>(*f, "edServidor")
        ->setText(salvar ? QStringLiteral("principal") : QStringLiteral("cancelado"));
    // With this set, hiding the form as the last visible window ends exec(). The form object
    // itself lives on until the end of the turn, so it can still be queried.
    QApplication::setQuitOnLastWindowClosed(true);
    f->show();
    bool encerrouSozinho = true;
    // The click is put off until the loop is running, because a quit asked for before exec()
    // starts has no effect on it. Passing the form as context drops the click if the form is
    // destroyed first.
    QTimer::singleShot(0, f.get(), [&] { Controle<QPushButton>(*f, botao)->click(); });
    // Only a guard against a hang: the loop is expected to end at once.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
      encerrouSozinho = false;
      QApplication::quit();
    });
    // Two minutes, in milliseconds. The timer is local to the turn, so its destruction stops it
    // and it cannot end the loop of the next one.
    guarda.start(120000);
    QApplication::exec();
    // Closing the form and the guard both end the loop, and only this flag tells them apart.
    EXPECT_TRUE(encerrouSozinho);
    EXPECT_FALSE(f->isVisible());
    if (salvar) {
      EXPECT_EQ(Chaves(arq)[QStringLiteral("SERVIDOR")], QStringLiteral("principal"));
    } else {
      EXPECT_EQ(zuntest::readFile(arq), antes);
    }
  }
}

}  // namespace
