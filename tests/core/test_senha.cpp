// The password routine of the logins and the protected values of the workstation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/senha.h"
#include "core/valorprotegido.h"
#include "platform/registroestacao.h"
#include "tests/support/testenv.h"

using namespace zun;

// Checks two ways of keeping secrets: password hashes, which can only be compared with a typed
// password, and protected values, which can be read back with the key of the workstation. The hash
// tests work on texts alone. The others point the registry file at a temporary folder where the
// key file is also created, so deleting that file between two calls turns a stored value into one
// of another key. Reading accepts plain text as well, and saving turns it into protected text.
TEST(Senha, HashTextNamesItsFormAndChecksThePassword) {
  const QString h = senha::GeraHashSenha(QStringLiteral("417263"));
  const QStringList partes = h.split(QLatin1Char('$'));
  ASSERT_EQ(partes.size(), 4);
  EXPECT_EQ(partes[0], QStringLiteral("pbkdf2-sha256"));
  EXPECT_GE(partes[1].toInt(), senha::kIteracoesMinimas);
  EXPECT_EQ(QByteArray::fromBase64(partes[2].toLatin1()).size(), 16);
  EXPECT_FALSE(h.contains(QStringLiteral("417263")));
  EXPECT_TRUE(senha::EhHashSenha(h));
  EXPECT_TRUE(senha::ConfereSenha(QStringLiteral("417263"), h));
  EXPECT_FALSE(senha::ConfereSenha(QStringLiteral("417264"), h));
  EXPECT_FALSE(senha::ConfereSenha(QString(), h));
  // A new salt every time.
  EXPECT_NE(senha::GeraHashSenha(QStringLiteral("417263")), h);
  // Accents are the same password in any form the text takes.
  EXPECT_TRUE(senha::ConfereSenha(QStringLiteral("ação"), senha::GeraHashSenha(QStringLiteral("ação"))));
}

TEST(Senha, TextsThatAreNoHashOfThisFormNeverMatch) {
  // A valid hash is the base of most cases, and each of those spoils one part of it. The password
  // tried below is the right one, so only the form can cause the refusal.
  const QString h = senha::GeraHashSenha(QStringLiteral("x"));
  const QStringList partes = h.split(QLatin1Char('$'));
  // 2000000000 still fits a 32-bit int, so that case is refused by an upper limit and not by a
  // failed conversion. Without a limit, a stored text could keep the check busy for a very long
  // time.
  const struct {
    const char* caso;
    QString texto;
  } casos[] = {
      {"vazio", QString()},
      {"a senha em claro", QStringLiteral("x")},
      {"forma antiga do pacote", QStringLiteral("A1B2C3D4E5")},
      {"outro algoritmo", QStringLiteral("pbkdf2-sha1$") + partes.mid(1).join(QLatin1Char('$'))},
      {"iterações de menos", partes[0] + QStringLiteral("$1000$") + partes[2] + QLatin1Char('$') + partes[3]},
      {"iterações demais",
       partes[0] + QStringLiteral("$2000000000$") + partes[2] + QLatin1Char('$') + partes[3]},
      {"resumo cortado", partes.mid(0, 3).join(QLatin1Char('$')) + QStringLiteral("$AAAA")},
      {"base64 inválido", partes.mid(0, 2).join(QLatin1Char('$')) + QStringLiteral("$!!$") + partes[3]},
  };
  for (const auto& c : casos) {
    // Names the case in any failure below, since all the cases share the same lines.
    SCOPED_TRACE(c.caso);
    EXPECT_FALSE(senha::EhHashSenha(c.texto));
    EXPECT_FALSE(senha::ConfereSenha(QStringLiteral("x"), c.texto));
  }
}

// Gives each test its own registry file and, beside it, its own key file, so no key or stored
// value passes from one test to the next.
class ValorProtegido : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = zuntest::makeTempDir(QStringLiteral("protegido"));
    // The file name is static state of the registry class, so it must be set before the first call
    // that reads a value or asks for the key.
    platform::TRegistroEstacao::DefinirArquivo(pasta_ + QStringLiteral("/registro.ini"));
  }
  void TearDown() override {
    // The static name outlives the fixture. It is changed before the folder goes, so that nothing
    // later uses a path into a deleted folder.
    platform::TRegistroEstacao::DefinirArquivo(QString());
    QDir(pasta_).removeRecursively();
  }
  QString pasta_;
};

TEST_F(ValorProtegido, KeyFileBesideTheSettingsReadableByItsOwnerOnly) {
  // Asking for the path does not create the file; the first request for the key does.
  EXPECT_FALSE(QFileInfo::exists(protegido::ArquivoChave()));
  const QByteArray chave = protegido::ChaveEstacao();
  EXPECT_EQ(QFileInfo(protegido::ArquivoChave()).absolutePath(), QFileInfo(pasta_).absoluteFilePath());
  EXPECT_EQ(chave.size(), 32);
  const QFileDevice::Permissions p = QFile::permissions(protegido::ArquivoChave());
  EXPECT_TRUE(p & QFileDevice::ReadOwner);
  // The mask joins the group and other bits, so a single one of them set fails the test.
  EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
  // The second request must return the stored key. A new key on each call would make earlier
  // values unreadable.
  EXPECT_EQ(protegido::ChaveEstacao(), chave);
}

TEST_F(ValorProtegido, ReadsProtectedAndPlainValuesAndKeepsUnchangedOnes) {
  // This text is made with the key of this test's folder, so it cannot be a fixed literal in the
  // table.
  const QString p = protegido::Protege(QStringLiteral("1234"));
  EXPECT_TRUE(p.startsWith(QStringLiteral("AES1:")));
  EXPECT_FALSE(p.contains(QStringLiteral("1234")));
  const struct {
    const char* caso;
    QString armazenado;
    QString valor;
    bool protegido;
  } casos[] = {
      {"protegido", p, QStringLiteral("1234"), true},
      {"em claro", QStringLiteral("1234"), QStringLiteral("1234"), false},
      // The engine's older scrambled form would read this as Base64: here it is the value.
      {"em claro parecido com base64", QStringLiteral("MTIzNA=="), QStringLiteral("MTIzNA=="), false},
      {"vazio", QString(), QString(), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The result tells three things apart: the value, whether it was stored protected, and whether
    // it could not be read. Plain text is not an error.
    const protegido::TLeitura l = protegido::Le(c.armazenado);
    EXPECT_EQ(l.valor, c.valor);
    EXPECT_EQ(l.protegido, c.protegido);
    EXPECT_FALSE(l.ilegivel);
  }
  // An unchanged value keeps its stored text; a changed or plain one is protected anew.
  EXPECT_EQ(protegido::ParaGravar(p, QStringLiteral("1234")), p);
  const QString outro = protegido::ParaGravar(p, QStringLiteral("999"));
  EXPECT_NE(outro, p);
  EXPECT_EQ(protegido::Le(outro).valor, QStringLiteral("999"));
  // The value is unchanged, but its stored form is plain, so the rule of keeping the stored text
  // does not apply and it is protected now.
  EXPECT_TRUE(protegido::ParaGravar(QStringLiteral("1234"), QStringLiteral("1234"))
                  .startsWith(QStringLiteral("AES1:")));
}

TEST_F(ValorProtegido, AValueOfAnotherKeyIsKeptUntilANewOneIsTyped) {
  const QString p = protegido::Protege(QStringLiteral("1234"));
  // The key file replaced.
  QFile::remove(protegido::ArquivoChave());
  // Asking for the key again creates a new one, so the value below meets a key that exists but
  // does not fit.
  ASSERT_NE(protegido::ChaveEstacao().size(), 0);
  const protegido::TLeitura l = protegido::Le(p);
  EXPECT_TRUE(l.ilegivel);
  EXPECT_TRUE(l.valor.isEmpty());
  // An empty value over an unreadable one counts as untouched. Writing it would destroy a text
  // that the old key could still open.
  EXPECT_EQ(protegido::ParaGravar(p, QString()), p);
  // A typed value replaces the unreadable text and is protected with the new key, so it reads
  // back.
  EXPECT_EQ(protegido::Le(protegido::ParaGravar(p, QStringLiteral("novo"))).valor, QStringLiteral("novo"));
  EXPECT_TRUE(protegido::AvisoIlegivel(QStringLiteral("Senha")).contains(QStringLiteral("\"Senha\"")));
}

TEST_F(ValorProtegido, WorkstationSecretsAreRewrittenProtectedAtOnce) {
  const QString chave = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\Seguranca");
  using platform::TRegistroEstacao;
  // Stores the secret in plain form, as the starting point for the read that must convert it.
  ASSERT_TRUE(
      TRegistroEstacao::GravarValor(chave, QStringLiteral("Senha desenvolvedor"), QStringLiteral("417263")));
  // The stored value wins over the default "x", and this same read rewrites it protected.
  EXPECT_EQ(protegido::LeSegredoEstacao(chave, QStringLiteral("Senha desenvolvedor"), QStringLiteral("x")),
            QStringLiteral("417263"));
  // Reads the registry directly, without the protection layer, to see the text as stored.
  const QString gravado = TRegistroEstacao::LerValor(chave, QStringLiteral("Senha desenvolvedor"), QString());
  EXPECT_TRUE(gravado.startsWith(QStringLiteral("AES1:")));
  // The whole file is searched, so a plain copy left under any other name would also be found.
  EXPECT_FALSE(
      QString::fromUtf8(zuntest::readFile(TRegistroEstacao::Arquivo())).contains(QStringLiteral("417263")));
  // A missing value is written protected from its default.
  EXPECT_EQ(protegido::LeSegredoEstacao(chave, QStringLiteral("Token"), QStringLiteral("t0k")),
            QStringLiteral("t0k"));
  EXPECT_TRUE(TRegistroEstacao::LerValor(chave, QStringLiteral("Token"), QString())
                  .startsWith(QStringLiteral("AES1:")));
  // Saving the same value twice writes the same bytes.
  protegido::GravaSegredoEstacao(chave, QStringLiteral("Token"), QStringLiteral("t0k"));
  const QByteArray antes = zuntest::readFile(TRegistroEstacao::Arquivo());
  protegido::GravaSegredoEstacao(chave, QStringLiteral("Token"), QStringLiteral("t0k"));
  // Compares bytes and not values: a text protected again could read the same and still differ in
  // the file.
  EXPECT_EQ(zuntest::readFile(TRegistroEstacao::Arquivo()), antes);
  // Unreadable: reported, the stored text stays.
  QFile::remove(protegido::ArquivoChave());
  // An empty result alone could also be an empty value; the flag tells that the stored text could
  // not be read.
  bool ilegivel = false;
  EXPECT_TRUE(protegido::LeSegredoEstacao(chave, QStringLiteral("Token"), {}, &ilegivel).isEmpty());
  EXPECT_TRUE(ilegivel);
  // Neither the failed read nor its default may overwrite the stored text.
  EXPECT_EQ(zuntest::readFile(TRegistroEstacao::Arquivo()), antes);
}
