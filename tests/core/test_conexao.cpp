// The data module's connection: parameters from CONEXAO.INI before every connect, the
// driver table, the file routines and the embedded default database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "base/ansi.h"
#include "base/ovinifile.h"
#include "connector/conexaoini.h"
#include "connector/configuracaoconexao.h"
#include "core/bancopadrao.h"
#include "core/lxquery.h"
#include "core/rqdadosconexao.h"
#include "platform/data/dberro.h"
#include "tests/support/firebirddb.h"
#include "tests/support/qtapp.h"
#include "tests/support/ui/roteiroui.h"

using namespace zun::data;

namespace {
class ConexaoTest : public ::testing::Test {
 protected:
  void SetUp() override { pasta = zuntest::makeTempDir(QStringLiteral("zuncon")); }
  void TearDown() override { QDir(pasta).removeRecursively(); }
  QString ini() const { return pasta + "/CONEXAO.INI"; }
  QString pasta;
};
}  // namespace

TEST_F(ConexaoTest, FirstConnectWritesTheFiveKeysAndOpensTheEmbeddedDefault) {
  TRQDadosConexao dados(nullptr, pasta);
  // With no file beforehand, the five keys read further down can only have been written by the
  // connect.
  ASSERT_FALSE(QFile::exists(ini()));
  dados.ZConnection1->Open();
  EXPECT_TRUE(dados.ZConnection1->Embedded());

  TOvIniFile f;
  f.LoadFromFile(ini());
  const QStringList chaves = f.ReadSection("CONEXAO");
  ASSERT_EQ(chaves.size(), 5);
  QMap<QString, QString> lidos;
  for (const QString& k : chaves) {
    EXPECT_NE(DecifraTexto(k), k);  // names are stored enciphered
    // Both the key and the value are enciphered, so both are deciphered before the checks look
    // them up by plain name.
    lidos[DecifraTexto(k)] = DecifraTexto(f.ReadString("CONEXAO", k));
  }
  EXPECT_EQ(lidos["BANCO"], QDir(pasta).absolutePath() + "/dados/comercial.fdb");
  EXPECT_EQ(lidos["USUARIO"], "SYSDBA");
  EXPECT_EQ(lidos["SENHA"], conexao::SenhaPadraoBanco());
  EXPECT_EQ(lidos["SERVIDOR"], "127.0.0.1");
  EXPECT_EQ(lidos["PROTOCOLO"], "firebird-2.1");
  EXPECT_EQ(dados.vTipoConecao, "firebird-2.1");

  // The default database was made from the base schema, in UTF8.
  TLXQuery q;
  // A count succeeds on an empty table too, so what this proves is that the table exists. The
  // table name is printed when the open throws.
  for (const char* tabela : {"CONFSISTEMA", "USUARIOS",    "NIVEISACESSO", "VENDA",        "PRODVENDA",
                             "PRODUTOS",    "CONTASPR",    "CLIENTES",     "FORNECEDORES", "TRANSPORTADORA",
                             "CONTACORREN", "PLANOCONTAS", "FORMASPAGAM",  "CIDADES",      "ESTADOS",
                             "CEFOP",       "TIPI",        "SETOR",        "CATEGORIA",    "UNIDADES",
                             "PRODKIT",     "PDV"}) {
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela));
    EXPECT_NO_THROW(q.Open()) << tabela;
  }
  // The system column is a blank-padded CHAR, hence the TRIM before comparing with the bare name.
  q.SetSQL("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "UTF8");
  q.SetSQL("SELECT * FROM CONFSISTEMA");
  q.Open();
  q.Append();
  q.FieldByName("CODLOJA").SetAsInteger(0);
  q.FieldByName("RAZAOSOCIAL").SetAsString(QStringLiteral("Comércio de Pães São João Ltda"));
  q.Post();
  // Closing and reopening makes the accented name come back from the database instead of from the
  // row just edited.
  q.Close();
  q.Open();
  EXPECT_EQ(q.FieldByName("RAZAOSOCIAL").AsString(), QStringLiteral("Comércio de Pães São João Ltda"));

  // A second connect uses the existing file and leaves it as it is.
  dados.ZConnection1->Close();
  dados.ZConnection1->Open();
  q.Open();
  // The row posted above is the one counted here. A database made anew by the second connect would
  // have given 0.
  EXPECT_EQ(q.RecordCount(), 1);
}

// The handler is called directly, without Open, so neither the remote server nor the path has to
// exist. User and password are not written here and come from the defaults.
TEST_F(ConexaoTest, ParameterLinesFollowTheProtocolTable) {
  struct Caso {
    const char* protocolo;
    const char* driver;
    bool charset;
  };
  // The match is case-sensitive: "Firebird-2.1" gets the same result as the unknown "oracle",
  // which is the FB driver with no character set line, while "firebird-2.1" gets the line.
  const Caso casos[] = {{"firebird-2.1", "FB", true}, {"Firebird-2.1", "FB", false},
                        {"mysql-5", "MySQL", false},  {"postgresql-8", "PG", true},
                        {"mssql", "MSSQL", true},     {"oracle", "FB", false}};
  for (const Caso& c : casos) {
    TRQDadosConexao dados(nullptr, pasta);
    // All cases share one folder, so each pass overwrites the three keys the previous pass left in
    // the file.
    dados.GravaIni("CONEXAO.INI", "CONEXAO", c.protocolo, "PROTOCOLO", true);
    dados.GravaIni("CONEXAO.INI", "CONEXAO", "/srv/base.fdb", "BANCO", true);
    dados.GravaIni("CONEXAO.INI", "CONEXAO", "servidor-remoto", "SERVIDOR", true);
    dados.zconnection1beforeconnect(dados.ZConnection1);
    // Whole lists are compared, so the order counts as well: CharacterSet, when present, stands
    // between Protocol and DriverID.
    QStringList esperado{"Database=/srv/base.fdb", "User_Name=SYSDBA",
                         "Password=" + conexao::SenhaPadraoBanco(), "Server=servidor-remoto",
                         "Protocol=TCPIP"};
    if (c.charset) esperado << "CharacterSet=NONE";
    esperado << QStringLiteral("DriverID=") + c.driver;
    EXPECT_EQ(dados.ZConnection1->Params, esperado) << c.protocolo;
    // The protocol is kept exactly as written in the file, capital letter included, even when it
    // matched no entry.
    EXPECT_EQ(dados.vTipoConecao, c.protocolo);
  }
  EXPECT_EQ(TDBConnection::QtDriverFor("FB"), "ZUNFIREBIRD");
  EXPECT_EQ(TDBConnection::QtDriverFor("PG"), "QPSQL");
  EXPECT_EQ(TDBConnection::QtDriverFor("MySQL"), "QMYSQL");
  EXPECT_EQ(TDBConnection::QtDriverFor("MSSQL"), "QODBC");
}

// Each database has a table the other lacks, so a query that opens tells which file the connection
// is on.
TEST_F(ConexaoTest, EveryConnectReadsTheFileAgain) {
  const QString a = zuntest::criaBancoTeste("CREATE TABLE SO_EM_A (X INTEGER);");
  const QString b = zuntest::criaBancoTeste("CREATE TABLE SO_EM_B (X INTEGER);");
  TRQDadosConexao dados(nullptr, pasta);
  dados.GravaIni("CONEXAO.INI", "CONEXAO", a, "BANCO", true);
  dados.ZConnection1->Open();
  TLXQuery q;
  q.SetSQL("SELECT * FROM SO_EM_A");
  EXPECT_NO_THROW(q.Open());
  q.Close();
  // The path is read just before connecting, so the connection has to be closed and opened again
  // for the new one to count.
  dados.ZConnection1->Close();
  dados.GravaIni("CONEXAO.INI", "CONEXAO", b, "BANCO", true);
  dados.ZConnection1->Open();
  q.SetSQL("SELECT * FROM SO_EM_B");
  EXPECT_NO_THROW(q.Open());
}

// Keys are looked up by their enciphered names, so a hand-written BANCO or SERVIDOR is never
// matched and "longe" gives way to the default server.
TEST_F(ConexaoTest, PlainKeysAreIgnoredAndDefaultsWrittenBesideThem) {
  zuntest::writeFile(ini(), "[CONEXAO]\nBANCO=/outro/banco.fdb\nSERVIDOR=longe\n");
  TRQDadosConexao dados(nullptr, pasta);
  dados.zconnection1beforeconnect(dados.ZConnection1);
  EXPECT_EQ(dados.ZConnection1->Param("Server"), "127.0.0.1");
  EXPECT_EQ(dados.ZConnection1->Param("Database"), QDir(pasta).absolutePath() + "/dados/comercial.fdb");
  TOvIniFile f;
  f.LoadFromFile(ini());
  EXPECT_EQ(f.ReadString("CONEXAO", "BANCO"), "/outro/banco.fdb");
  // Two plain keys left untouched plus the five enciphered defaults make 7.
  EXPECT_EQ(f.ReadSection("CONEXAO").size(), 7);
}

TEST_F(ConexaoTest, IniRoutines) {
  TRQDadosConexao dados(nullptr, pasta);
  // Plain: the default is written back as it stands.
  EXPECT_EQ(dados.LeIni("OUTRO.INI", "Sec", "padrão", "Chave", false), "padrão");
  TOvIniFile f;
  f.LoadFromFile(pasta + "/OUTRO.INI");
  EXPECT_EQ(f.ReadString("Sec", "Chave"), "padrão");
  // The third argument is the value and the fourth the key, the same places that LeIni gives to
  // the default and the key. An empty result means the write succeeded.
  EXPECT_EQ(dados.GravaIni("OUTRO.INI", "Sec", "valor", "Chave", false), "");
  EXPECT_EQ(dados.LeIni("OUTRO.INI", "Sec", "padrão", "Chave", false), "valor");
  // Enciphered under the caller's passphrase: unreadable with the fixed one.
  EXPECT_EQ(dados.LeIni2("OUTRO.INI", "X", "segredo", "K", true, "outra frase"), "segredo");
  // The different default shows that the first call stored "segredo": had it not, this call would
  // return "novo".
  EXPECT_EQ(dados.LeIni2("OUTRO.INI", "X", "novo", "K", true, "outra frase"), "segredo");
  // Cipher round trip; an undecodable text deciphers to nothing.
  const QByteArray frase =
      "Planilha de Controle das caixas em papel onde anotar lan\xe7"
      "amentos ferramentas";
  // Cryp takes the phrase as text and DeCrypt takes it as bytes, hence the conversion on this side
  // only. The six characters of SYSDBA become 12 bytes, two for each. The phrase's literal is
  // split after \xe7 because the following "a" would otherwise be read as part of the hex escape.
  const QByteArray c = dados.Cryp(AnsiParaTexto(frase), "SYSDBA");
  EXPECT_EQ(c.size(), 12);
  EXPECT_EQ(dados.DeCrypt(frase, c), "SYSDBA");
  EXPECT_EQ(dados.DeCrypt(frase, "ZZ 1"), "");
  // A file that cannot be written fails the read (and so the connect).
  QDir().mkpath(pasta + "/PASTA.INI");
  // A folder already holds the file's name, so writing the missing key's default back cannot
  // succeed.
  EXPECT_THROW(dados.LeIni("PASTA.INI", "S", "d", "C", true), EOvException);
}

TEST_F(ConexaoTest, FailedConnectRaisesTheDriversMessage) {
  TRQDadosConexao dados(nullptr, pasta);
  dados.GravaIni("CONEXAO.INI", "CONEXAO", pasta + "/nao/existe.fdb", "BANCO", true);
  try {
    dados.ZConnection1->Open();
    // Without this line an unexpected successful connect would pass unnoticed.
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Message().isEmpty());
  }
  EXPECT_FALSE(dados.ZConnection1->Connected());
  EXPECT_FALSE(QFile::exists(pasta + "/nao/existe.fdb"));  // only the default database is ever created
}

TEST_F(ConexaoTest, ConnectionFormReturnsTrueOnlyOnSave) {
  TRQDadosConexao dados(nullptr, pasta);
  zuntest::TRoteiroUI ui;
  // The answer must be queued before the form opens. The button name is captured by value because
  // the inner lambda runs later, after this call has returned. A missing button is reported and
  // the dialog's result still returned, instead of dereferencing null.
  auto clica = [&ui](const char* botao) {
    ui.Responder([botao](QDialog& f) {
      auto* b = f.findChild<QPushButton*>(botao);
      EXPECT_NE(b, nullptr);
      if (b) b->click();
      return f.result();
    });
  };
  clica("bsSkinButton2");
  EXPECT_FALSE(dados.AbreConfiguracaoConexao());
  clica("bsSkinButton1");
  EXPECT_TRUE(dados.AbreConfiguracaoConexao());
  EXPECT_TRUE(QFile::exists(ini()));
}

TEST_F(ConexaoTest, SettingsSavedInTheFormAreUsedByTheNextConnect) {
  const QString bom = zuntest::criaBancoTeste("CREATE TABLE SO_NO_BOM (X INTEGER);");
  TRQDadosConexao dados(nullptr, pasta);
  dados.GravaIni("CONEXAO.INI", "CONEXAO", pasta + "/errado/nada.fdb", "BANCO", true);
  // The bad path has to fail first, so that the later success can only come from what the form
  // saved.
  EXPECT_THROW(dados.ZConnection1->Open(), EDatabaseError);
  zuntest::TRoteiroUI ui;
  ui.Responder([bom](QDialog& f) {
    auto* ed = f.findChild<QLineEdit*>("edBancoDados");
    // The form starts from what the file holds, so the wrong path must be the text shown.
    EXPECT_TRUE(ed->text().endsWith("/errado/nada.fdb"));
    ed->setText(bom);
    f.findChild<QPushButton*>("bsSkinButton1")->click();
    return f.result();
  });
  ASSERT_TRUE(dados.AbreConfiguracaoConexao());
  // No restart: the next dataset that opens connects with what was saved.
  TLXQuery q;
  // Only the database chosen in the form has this table.
  q.SetSQL("SELECT COUNT(*) FROM SO_NO_BOM");
  EXPECT_NO_THROW(q.Open());
  EXPECT_TRUE(dados.ZConnection1->Connected());
}

// The Qt application is created before any test runs, since the form tests build widgets and Qt
// needs an application object for those.
int main(int argc, char** argv) {
  zuntest::qtApp();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
