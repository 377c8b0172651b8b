// Reading and writing CONEXAO.INI keys, enciphered and plain.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <csignal>

#include "base/excecoes.h"
#include "base/ovinifile.h"
#include "connector/conexaoini.h"
#include "connector/ovconecta.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"

namespace {

using namespace conexao;

// A file in a fresh folder, removed when the test program ends.
QString Arquivo() {
  // The list is declared before the cleaner because statics are destroyed in reverse order: the
  // destructor of `limpa` still finds the list alive. Swapped, it would walk a list already
  // destroyed.
  static QStringList pastas;
  static const struct Limpa {
    ~Limpa() {
      for (const QString& d : std::as_const(pastas)) QDir(d).removeRecursively();
    }
  } limpa;
  // Only the folder is created, so a test starts with an absent file until it writes one itself.
  // Each call gives another folder, and keeping them all lets one test use two files side by side.
  pastas << zuntest::makeTempDir(QStringLiteral("conexaoini"));
  return pastas.last() + QStringLiteral("/CONEXAO.INI");
}

// Gives the stored text still enciphered, so callers pass it through DecifraTexto. The key is
// enciphered again for the lookup, which works only because the same text gives the same cipher
// each time. A new TOvIniFile per call makes it read what is on disk now.
QString Guardado(const QString& arquivo, const QString& chave) {
  return TOvIniFile(arquivo).ReadString(QStringLiteral("CONEXAO"), CifraTexto(chave));
}

TEST(ConectorLeIni, ArquivoAusenteRecebeOPadraoCifrado) {
  const QString arq = Arquivo();
  // Starts at the opposite of what is expected, so a call that leaves the flag untouched fails the
  // check.
  bool gravou = false;
  EXPECT_EQ(LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("SERVIDOR"),
                         QStringLiteral("127.0.0.1"), &gravou),
            QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(gravou);
  const TOvIniFile ini(arq);
  ASSERT_EQ(ini.ReadSections(), QStringList{QStringLiteral("CONEXAO")});
  const QStringList chaves = ini.ReadSection(QStringLiteral("CONEXAO"));
  // A single key shows that reading one setting does not add the other connection settings to the
  // file.
  ASSERT_EQ(chaves.size(), 1);
  EXPECT_EQ(chaves[0], CifraTexto(QStringLiteral("SERVIDOR")));
  EXPECT_EQ(DecifraTexto(ini.ReadString(QStringLiteral("CONEXAO"), chaves[0])), QStringLiteral("127.0.0.1"));
  // A value present is returned as it is, and the default is not written over it.
  EXPECT_EQ(
      LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("SERVIDOR"), QStringLiteral("outro")),
      QStringLiteral("127.0.0.1"));
}

// A stored value that cannot be deciphered counts as absent: the default is returned and also
// replaces it in the file.
TEST(ConectorLeIni, ValoresIlegiveisLeemComoAusentes) {
  struct Caso {
    const char* nome;
    QString guardado;  // text stored under the enciphered key
    QString esperado;  // value read
  };
  const QString cifrado = CifraTexto(QStringLiteral("10.0.0.5"));
  QString comBranco = cifrado;
  // The blank goes between the sixth and seventh characters, inside the enciphered text, where
  // trimming the ends would not remove it.
  comBranco.insert(6, QLatin1Char(' '));
  const Caso casos[] = {
      {"minusculas", cifrado.toLower(), QStringLiteral("10.0.0.5")},
      {"branco no meio", comBranco, QStringLiteral("127.0.0.1")},
      {"letra fora do hex", QStringLiteral("ZZ") + cifrado, QStringLiteral("127.0.0.1")},
      {"vazio", QString(), QStringLiteral("127.0.0.1")},
      {"so brancos decifrados", CifraTexto(QStringLiteral("  ")), QStringLiteral("  ")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString arq = Arquivo();
    TOvIniFile ini;
    ini.WriteString(QStringLiteral("CONEXAO"), CifraTexto(QStringLiteral("SERVIDOR")), c.guardado);
    // A key of another section, to show that writing the default back keeps what it does not own.
    ini.WriteString(QStringLiteral("OUTRA"), QStringLiteral("Chave"), QStringLiteral("fica"));
    ASSERT_TRUE(ini.SaveToFile(arq));
    EXPECT_EQ(LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("SERVIDOR"),
                           QStringLiteral("127.0.0.1")),
              c.esperado);
    EXPECT_EQ(DecifraTexto(Guardado(arq, QStringLiteral("SERVIDOR"))), c.esperado);
    EXPECT_EQ(TOvIniFile(arq).ReadString(QStringLiteral("OUTRA"), QStringLiteral("Chave")),
              QStringLiteral("fica"));
  }
}

// An enciphered read searches for the enciphered key name, so a plain USUARIO does not match and
// its value JOAO is neither used nor changed.
TEST(ConectorLeIni, ChavesSemCifraSaoIgnoradasNaLeituraCifrada) {
  const QString arq = Arquivo();
  ASSERT_TRUE(zuntest::writeFile(arq, "[CONEXAO]\r\nUSUARIO=JOAO\r\n"));
  EXPECT_EQ(
      LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("USUARIO"), QStringLiteral("SYSDBA")),
      QStringLiteral("SYSDBA"));
  const TOvIniFile ini(arq);
  EXPECT_EQ(ini.ReadString(QStringLiteral("CONEXAO"), QStringLiteral("USUARIO")), QStringLiteral("JOAO"));
  // Two keys: the plain USUARIO, left alone, and the enciphered one added with the default.
  EXPECT_EQ(ini.ReadSection(QStringLiteral("CONEXAO")).size(), 2);
  // The plain reading sees the plain key.
  EXPECT_EQ(LeIniConexao(arq, QStringLiteral("CONEXAO"), false, QStringLiteral("USUARIO"),
                         QStringLiteral("SYSDBA")),
            QStringLiteral("JOAO"));
  // A missing key in plain mode also gets its default written, under the plain name and with the
  // plain value, as the next check reads it.
  EXPECT_EQ(
      LeIniConexao(arq, QStringLiteral("CONEXAO"), false, QStringLiteral("NOVA"), QStringLiteral("padrao")),
      QStringLiteral("padrao"));
  EXPECT_EQ(TOvIniFile(arq).ReadString(QStringLiteral("CONEXAO"), QStringLiteral("NOVA")),
            QStringLiteral("padrao"));
}

TEST(ConectorLeIni, PastaSemGravacaoAindaDevolveOPadrao) {
  // The process id makes the name of a root folder that should not exist, so the save has nowhere
  // to go.
  const QString arq = QStringLiteral("/nao-existe-%1/CONEXAO.INI").arg(QCoreApplication::applicationPid());
  bool gravou = true;
  EXPECT_EQ(LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("SENHA"),
                         QStringLiteral("segredo"), &gravou),
            QStringLiteral("segredo"));
  // A read reports a failed save only through the flag and still returns the default, so a program
  // can start without write access. An explicit write, just below, throws instead.
  EXPECT_FALSE(gravou);
  EXPECT_THROW(
      GravaIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("SENHA"), QStringLiteral("x")),
      EOvException);
}

TEST(ConectorLeIni, ArquivoIlegivelNaoEhReescrito) {
  // A folder in place of the file: it exists but cannot be read as a file.
  const QString arq = Arquivo();
  // mkpath creates a folder that is itself named CONEXAO.INI.
  ASSERT_TRUE(QDir().mkpath(arq));
  bool gravou = true;
  EXPECT_EQ(LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("BANCO"),
                         QStringLiteral("b.fdb"), &gravou),
            QStringLiteral("b.fdb"));
  EXPECT_FALSE(gravou);
  EXPECT_THROW(
      GravaIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("BANCO"), QStringLiteral("x")),
      EOvException);
  // Neither call may put a file in the place of the folder.
  EXPECT_TRUE(QFileInfo(arq).isDir());
}

// Writing a default rewrites the whole file, so it is done only when the rewriting drops nothing.
// Otherwise the default is returned but the file stays as it was.
TEST(ConectorLeIni, PadraoSoEhGravadoQuandoNadaDoArquivoSePerde) {
  struct Caso {
    const char* nome;
    QByteArray conteudo;
    bool grava;
  };
  // Blanks around the key and value, empty lines and UTF-8 text do not prevent the save. A
  // comment, text outside a section, a line without "=" and a repeated key do, since a section and
  // key structure has no place for them.
  const Caso casos[] = {
      {"ini simples", "[Outra]\r\n chave = valor \r\n\r\n[CONEXAO]\r\n", true},
      {"ini em UTF-8", "[Outra]\nnome=José\n", true},
      {"comentario", "; conexao da filial\r\n[CONEXAO]\r\n", false},
      {"texto fora de secao", "Servidor da loja: 10.0.0.1\r\n", false},
      {"linha sem igual", "[Notas]\r\nlembrar de trocar a senha\r\n", false},
      {"chave repetida", "[A]\r\nx=1\r\nx=2\r\n", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString arq = Arquivo();
    ASSERT_TRUE(zuntest::writeFile(arq, c.conteudo));
    bool gravou = !c.grava;
    EXPECT_EQ(LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("USUARIO"),
                           QStringLiteral("SYSDBA"), &gravou),
              QStringLiteral("SYSDBA"));
    EXPECT_EQ(gravou, c.grava);
    if (c.grava) {
      EXPECT_EQ(DecifraTexto(Guardado(arq, QStringLiteral("USUARIO"))), QStringLiteral("SYSDBA"));
    } else {
      // The comparison is of raw bytes, so line ends and spacing must be untouched too.
      EXPECT_EQ(zuntest::readFile(arq), c.conteudo);
    }
  }
}

// Several keys read at once give what reading them one by one gives, and leave the same file:
// the values, the defaults written back (each enciphered on its own, readable by a fresh cipher)
// and whether the save could be made.
TEST(ConectorLeIni, VariasChavesNumaLeituraComoUmaAUma) {
  const QString sec = QStringLiteral("CONEXAO");
  // The results come back in the order of these pairs, which is why the test can compare them by
  // position.
  const TChavesIni chaves{{QStringLiteral("BANCO"), QStringLiteral("/dados/comercial.fdb")},
                          {QStringLiteral("USUARIO"), QStringLiteral("SYSDBA")},
                          {QStringLiteral("SENHA"), QStringLiteral("senha")},
                          {QStringLiteral("SERVIDOR"), QStringLiteral("127.0.0.1")}};
  // Builds one enciphered "key=value" line as bytes. The value enters as UTF-8 so that "segredoç"
  // is enciphered with one accented character; the result is hex text, so Latin-1 holds it.
  auto cifrado = [](const char* chave, const char* valor) {
    return (CifraTexto(QLatin1String(chave)) + QLatin1Char('=') + CifraTexto(QString::fromUtf8(valor)))
        .toLatin1();
  };
  struct Caso {
    const char* nome;
    QByteArray conteudo;  // empty: no file
    bool cifrado;
    bool grava;
  };
  // With all keys present there is nothing to write and the flag is still true: it tells that
  // nothing remained unsaved, not that a write took place. The comment row has three keys missing
  // and cannot be saved, so it is false.
  const Caso casos[] = {
      {"sem arquivo", {}, true, true},
      {"todas presentes",
       "[CONEXAO]\r\n" + cifrado("BANCO", "/srv/loja.fdb") + "\r\n" + cifrado("USUARIO", "LOJA") + "\r\n" +
           cifrado("SENHA", "segredoç") + "\r\n" + cifrado("SERVIDOR", "10.0.0.5") + "\r\n",
       true, true},
      {"algumas presentes", "[Outra]\r\nx=1\r\n[CONEXAO]\r\n" + cifrado("SENHA", "segredo") + "\r\n", true,
       true},
      {"com comentario", "; filial\r\n[CONEXAO]\r\n" + cifrado("USUARIO", "LOJA") + "\r\n", true, false},
      {"sem cifra", "[CONEXAO]\r\nUSUARIO=LOJA\r\n", false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString umaAUma = Arquivo();
    const QString juntas = Arquivo();
    // Without content no file is made, and both readings start from an absent one.
    if (!c.conteudo.isEmpty()) {
      ASSERT_TRUE(zuntest::writeFile(umaAUma, c.conteudo));
      ASSERT_TRUE(zuntest::writeFile(juntas, c.conteudo));
    }
    QStringList esperados;
    bool gravouUmaAUma = true;
    for (const auto& [chave, padrao] : chaves) {
      bool g = true;
      esperados << LeIniConexao(umaAUma, sec, c.cifrado, chave, padrao, &g);
      // Each single read may save by itself, so the series counts as saved only if none of them
      // failed.
      gravouUmaAUma = gravouUmaAUma && g;
    }
    bool gravou = !c.grava;
    EXPECT_EQ(LeIniConexao(juntas, sec, c.cifrado, chaves, &gravou), esperados);
    EXPECT_EQ(gravou, c.grava);
    EXPECT_EQ(gravouUmaAUma, c.grava);
    // Equal bytes mean that the joint read adds the missing keys in the same order and with the
    // same cipher text as the single reads.
    EXPECT_EQ(zuntest::readFile(juntas), zuntest::readFile(umaAUma));
    // Where the save was refused the defaults are not in the file, and in plain mode the keys are
    // not enciphered, so this lookup would find nothing in either case.
    if (c.cifrado && c.grava) {
      for (int k = 0; k < chaves.size(); ++k)
        EXPECT_EQ(DecifraTexto(Guardado(juntas, chaves[k].first)), esperados[k])
            << chaves[k].first.toStdString();
    }
  }
}

TEST(ConectorGravaIni, GravaCifradoOuSimplesSemPerderOResto) {
  const QString arq = Arquivo();
  ASSERT_TRUE(zuntest::writeFile(arq, "[Outra]\r\nnome=José\r\n"));
  GravaIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("BANCO"),
                  QStringLiteral("/srv/lançamentos.fdb"));
  GravaIniConexao(arq, QStringLiteral("CONEXAO"), false, QStringLiteral("Plano"), QStringLiteral("valor"));
  // The second write of BANCO must find the enciphered key already there and replace it. That is
  // why the section ends with two keys, BANCO and Plano, and not three.
  GravaIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("BANCO"),
                  QStringLiteral("/srv/novo.fdb"));
  const TOvIniFile ini(arq);
  EXPECT_EQ(ini.ReadString(QStringLiteral("Outra"), QStringLiteral("nome")), QStringLiteral("José"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("CONEXAO"), QStringLiteral("Plano")), QStringLiteral("valor"));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("CONEXAO")).size(), 2);
  EXPECT_EQ(LeIniConexao(arq, QStringLiteral("CONEXAO"), true, QStringLiteral("BANCO"), QStringLiteral("x")),
            QStringLiteral("/srv/novo.fdb"));
  // The file written holds no plain value of an enciphered key.
  EXPECT_FALSE(zuntest::readFile(arq).contains("novo"));
}

// Files of this process may grow only to `limite` bytes while it lives: a write past it fails
// (EFBIG) at whatever step of the save it falls, as a full disk would.
class LimiteDeArquivo {
 public:
  explicit LimiteDeArquivo(rlim_t limite) {
    getrlimit(RLIMIT_FSIZE, &antes_);
    // The default action of SIGXFSZ ends the process. Ignoring it before the limit is lowered
    // makes the write return an error that the save can handle.
    sinal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the old limits keeps the hard one. Only the soft limit is lowered, because a process
    // without privileges can raise that again but not the hard one.
    rlimit r = antes_;
    r.rlim_cur = limite;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  // The limit goes back before the signal handler, so there is no moment with a low limit and the
  // default action in force.
  ~LimiteDeArquivo() {
    setrlimit(RLIMIT_FSIZE, &antes_);
    std::signal(SIGXFSZ, sinal_);
  }

 private:
  rlimit antes_{};
  void (*sinal_)(int) = nullptr;
};

TEST(ConectorGravaIni, SalvarConexaoGravaTudoOuNada) {
  const QString pasta = QFileInfo(Arquivo()).absolutePath();
  const TOVConecta conecta(pasta);
  // The two records differ in all seven fields, so a file that mixed old and new values could not
  // pass for either.
  TDadosConexao velho{QStringLiteral("/srv/velho.fdb"),
                      QStringLiteral("servidor-velho"),
                      QStringLiteral("senha-velha"),
                      QStringLiteral("USUARIOVELHO"),
                      3050,
                      QStringLiteral("firebird-2.1"),
                      8083};
  TDadosConexao novo{QStringLiteral("/srv/novo.fdb"),
                     QStringLiteral("servidor-novo"),
                     QStringLiteral("senha-nova"),
                     QStringLiteral("USUARIONOVO"),
                     5432,
                     QStringLiteral("postgresql-8"),
                     9090};
  conecta.SalvaConexao(velho);
  const QByteArray bytesVelhos = zuntest::readFile(conecta.Arq());
  // The size the new file will have, from a save into another folder.
  const TOVConecta outra(QFileInfo(Arquivo()).absolutePath());
  outra.SalvaConexao(novo);
  const qint64 tamanhoNovo = zuntest::readFile(outra.Arq()).size();
  // A size above 100 keeps the limits below positive and in rising order. For 700 bytes they are
  // 0, 1, 100, 233, 350, 680 and 699.
  ASSERT_GT(tamanhoNovo, 100);
  // The failure at the first byte, in the middle of any value, and at the very last byte (which
  // only the final flush reaches): the file is the old one, byte for byte.
  for (qint64 limite : {qint64(0), qint64(1), tamanhoNovo / 7, tamanhoNovo / 3, tamanhoNovo / 2,
                        tamanhoNovo - 20, tamanhoNovo - 1}) {
    bool falhou = false;
    {
      // The limit lives only in this block, so the checks and the test output after it run with
      // the normal one.
      LimiteDeArquivo l{rlim_t(limite)};
      try {
        conecta.SalvaConexao(novo);
      } catch (const EOvException&) {
        falhou = true;
      }
    }
    EXPECT_TRUE(falhou) << "limite " << limite;
    EXPECT_EQ(zuntest::readFile(conecta.Arq()), bytesVelhos) << "limite " << limite;
    EXPECT_EQ(conecta.CarregaConexao(conecta.Arq()).Servidor, QStringLiteral("servidor-velho"));
  }
  // The failed saves must leave no partial or temporary file beside the real one.
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("CONEXAO.INI")});
  {
    // A limit equal to the size lets the last byte through. This save succeeding shows that the
    // failures above came from the limit and not from the data.
    LimiteDeArquivo l{rlim_t(tamanhoNovo)};
    conecta.SalvaConexao(novo);
  }
  const TDadosConexao lido = conecta.CarregaConexao(conecta.Arq());
  EXPECT_EQ(lido.Servidor, QStringLiteral("servidor-novo"));
  EXPECT_EQ(lido.Senha, QStringLiteral("senha-nova"));
  EXPECT_EQ(lido.Porta, 5432);
  EXPECT_EQ(lido.PortaWeb, 9090);
}

TEST(ConectorGravaIni, CaminhosPadraoDaPastaDoPrograma) {
  // With or without the final slash the folder gives the same path, with a single separator.
  EXPECT_EQ(BancoPadrao(QStringLiteral("/opt/zun/")), QStringLiteral("/opt/zun/dados/comercial.fdb"));
  EXPECT_EQ(BancoPadrao(QStringLiteral("/opt/zun")), QStringLiteral("/opt/zun/dados/comercial.fdb"));
  EXPECT_EQ(ArquivoConexao(QStringLiteral("/opt/zun")), QStringLiteral("/opt/zun/CONEXAO.INI"));
}

}  // namespace
