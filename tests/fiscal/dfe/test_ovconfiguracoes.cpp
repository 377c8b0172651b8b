// Configuration tree: correcting accessors, presets, forwarding to the facade, folders and INI.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "fiscal/dfe/ovconfiguracoesnfe.h"
#include "fiscal/dfe/security/certificados.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

// Checks the configuration tree both through its own getters and through the facade behind it.
// Componente declares ssl, then dono, then conf, and each later member is built from the address
// of the one before, so the declaration order must stay. A value written through conf can then be
// read back from ssl, which is how the tests see whether a setter was forwarded. Tests that need
// no facade build the tree without an owner, and the INI and Assign tests use several Componente
// objects so that nothing is shared between the writing side and the reading side.
struct Componente {
  TDFeSSL ssl;
  TDonoConfiguracoes dono{&ssl, [] { return QStringLiteral("NFe"); }};
  TConfiguracoesNFe conf{&dono};
};

TEST(TConfiguracoes, ValoresCorrigidosPelosAcessores) {
  TConfiguracoesNFe c;
  auto& ws = c.WebServices();
  EXPECT_EQ(ws.UF(), "SP");
  EXPECT_EQ(ws.UFCodigo(), 35);
  ws.SetUF("RS");
  EXPECT_EQ(ws.UFCodigo(), 43);
  // A refused UF leaves the last accepted one in place, so both the text and the code stay at RS
  // and 43. Lower case is refused too, not converted: "rs" would otherwise look like a success
  // here only by chance of the value.
  for (const char* uf : {"rs", "XX", ""}) {
    ws.SetUF(uf);
    EXPECT_EQ(ws.UF(), "RS");
    EXPECT_EQ(ws.UFCodigo(), 43);
  }
  // Zero and negative counts fall back to 5, not to the nearest allowed value, while 1 is kept as
  // it is.
  const std::pair<int, int> tentativas[] = {{0, 5}, {-3, 5}, {1, 1}, {9, 9}};
  for (auto [v, esperado] : tentativas) {
    ws.SetTentativas(v);
    EXPECT_EQ(ws.Tentativas(), esperado);
  }
  // Here the correction is a floor: 999 is raised to 1000, and 1001 passes unchanged.
  const std::pair<quint32, quint32> intervalos[] = {{0, 1000}, {999, 1000}, {1000, 1000}, {1001, 1001}};
  for (auto [v, esperado] : intervalos) {
    ws.SetIntervaloTentativas(v);
    EXPECT_EQ(ws.IntervaloTentativas(), esperado);
  }
  auto& g = c.Geral();
  g.SetFormatoAlerta("Erro: %MSG%");
  EXPECT_EQ(g.FormatoAlerta(), "Erro: %MSG%");
  // A format without the %MSG% mark would lose the message itself, so it is replaced by the
  // complete default and the earlier accepted format does not come back.
  g.SetFormatoAlerta("Erro");
  EXPECT_EQ(g.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  EXPECT_EQ(g.ModeloDFCodigo(), 55);
  g.SetModeloDF(moNFCe);
  EXPECT_EQ(g.ModeloDFCodigo(), 65);
  // The identifier always ends up with six digits: "1" is padded on the left, text that is no
  // number becomes all zeros, and "1234567" keeps its first six digits.
  const std::pair<const char*, const char*> csc[] = {
      {"1", "000001"}, {"abc", "000000"}, {"", "000000"}, {"1234567", "123456"}};
  for (auto [v, esperado] : csc) {
    g.SetIdCSC("x");  // a different value first, so that each write is a change
    g.SetIdCSC(v);
    EXPECT_EQ(g.IdCSC(), esperado) << v;
  }
  g.SetCSC("  segredo  ");
  EXPECT_EQ(g.CSC(), "segredo");
  auto& a = c.Arquivos();
  // Day folders exist only inside month folders, so the two flags move together: turning day on
  // turns month on, and turning month off turns day off.
  a.SetSepararPorDia(true);
  EXPECT_TRUE(a.SepararPorMes());
  a.SetSepararPorMes(false);
  EXPECT_FALSE(a.SepararPorDia());
  // Nothing above has set these two, so the codes are the defaults of a new tree.
  EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 1);
  EXPECT_EQ(ws.AmbienteCodigo(), 2);
}

TEST(TConfiguracoes, PresetsDeBibliotecas) {
  Componente k;
  auto& g = k.conf.Geral();
  // SSLLib is worked out from the three separate choices. With crypt and HTTP on OpenSSL it still
  // reads libCustom, and only the third matching choice turns it into libOpenSSL.
  g.SetSSLCryptLib(cryOpenSSL);
  EXPECT_EQ(g.SSLLib(), libCustom);
  g.SetSSLHttpLib(httpOpenSSL);
  EXPECT_EQ(g.SSLLib(), libCustom);
  g.SetSSLXmlSignLib(xsLibXml2);
  EXPECT_EQ(g.SSLLib(), libOpenSSL);
  EXPECT_EQ(k.ssl.SSLCryptLib(), cryOpenSSL);
  EXPECT_EQ(k.ssl.SSLXmlSignLib(), xsLibXml2);
  // The facade must hold a real OpenSSL object by now, not just the enum value.
  EXPECT_NE(dynamic_cast<TDFeOpenSSL*>(k.ssl.SSLCryptClass()), nullptr);
  // libCustom names no set of libraries, so assigning it changes none of the three choices.
  g.SetSSLLib(libCustom);
  EXPECT_EQ(g.SSLLib(), libCustom);
  EXPECT_EQ(g.SSLCryptLib(), cryOpenSSL);
  g.SetSSLLib(libWinCrypt);
  EXPECT_EQ(g.SSLCryptLib(), cryWinCrypt);
  EXPECT_EQ(g.SSLHttpLib(), httpWinHttp);
  // This preset signs with LibXml2 as the OpenSSL one does; the two differ in the crypt and HTTP
  // choices.
  EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
  EXPECT_EQ(g.SSLLib(), libWinCrypt);
  g.SetSSLLib(libNone);
  EXPECT_EQ(k.ssl.SSLCryptLib(), cryNone);
}

TEST(TConfiguracoes, CertificadoEncaminhadoAFachada) {
  Componente k;
  auto& cert = k.conf.Certificados();
  // Blanks are removed inside the number as well as around it, and letters become upper case,
  // before the value reaches the facade.
  cert.SetNumeroSerie("  ab 12 cd ");
  EXPECT_EQ(cert.NumeroSerie(), "AB12CD");
  EXPECT_EQ(k.ssl.NumeroSerie(), "AB12CD");
  // The library, the PFX path and the password all have to be in place before CarregarCertificado
  // is called below.
  k.conf.Geral().SetSSLLib(libOpenSSL);
  cert.SetArquivoPFX(zuntest::testCerts().loja.pfx);
  cert.SetSenha(zuntest::testCerts().senha);
  EXPECT_EQ(cert.Senha(), zuntest::testCerts().senha);
  EXPECT_EQ(k.ssl.Senha(), zuntest::testCerts().senha);
  k.ssl.CarregarCertificado();
  cert.SetSenha(zuntest::testCerts().senha);  // the same password again: the certificate stays loaded
  EXPECT_TRUE(k.ssl.CertificadoLido());
  // A password that really differs drops the loaded certificate, so the setter has to compare
  // before it forwards.
  cert.SetSenha("outra");
  EXPECT_FALSE(k.ssl.CertificadoLido());
  k.conf.WebServices().SetTimeOut(7000);
  k.conf.WebServices().SetProxyHost("proxy.local");
  EXPECT_EQ(k.ssl.TimeOut, 7000);
  EXPECT_EQ(k.ssl.ProxyHost, "proxy.local");
}

TEST(TConfiguracoes, GetPathMontaPastas) {
  Componente k;
  const QString base = zuntest::makeTempDir() + "/Docs";
  auto& a = k.conf.Arquivos();
  // Every flag off: the folder given, created.
  EXPECT_EQ(a.GetPath(base + "/X", "NFe"), base + "/X");
  EXPECT_TRUE(QDir(base + "/X").exists());
  // A fixed date keeps the expected folder names independent of the day the test runs.
  const TDateTime marco = TDateTime::EncodeDate(2024, 3, 5);
  // The expected text is only the part after the base. Without a year folder the month folder
  // carries the year itself, so March 2024 gives "/202403", against "/2024/03" when the year has
  // its own level.
  struct Caso {
    bool ano, mes, dia, literal, cnpj;
    QString esperado;
  } casos[] = {
      {true, true, false, false, false, "/2024/03"},
      {false, true, false, false, false, "/202403"},
      {true, true, true, false, false, "/2024/03/05"},
      {false, true, true, false, false, "/202403/05"},
      {false, true, false, false, true, "/12345678000195/202403"},
      {false, false, false, true, false, "/NFe"},
  };
  for (const auto& c : casos) {
    // Each case needs its own tree, because the first GetPath call settles the folder order and
    // later flags would have no effect.
    TConfiguracoesNFe conf(&k.dono);
    auto& arq = conf.Arquivos();
    arq.SetPathSalvar(base);
    arq.SepararPorAno = c.ano;
    // Month is set before day because switching month off also clears day.
    arq.SetSepararPorMes(c.mes);
    arq.SetSepararPorDia(c.dia);
    arq.AdicionarLiteral = c.literal;
    arq.SepararPorCNPJ = c.cnpj;
    // The empty first argument makes GetPath start from PathSalvar. The CNPJ arrives with
    // punctuation but its folder has digits only, and it comes before the date folders.
    EXPECT_EQ(arq.GetPath({}, "NFe", "12.345.678/0001-95", {}, marco), base + c.esperado);
  }
  // A base already ending with the literal does not get it twice.
  TConfiguracoesNFe lit(&k.dono);
  lit.Arquivos().AdicionarLiteral = true;
  EXPECT_EQ(lit.Arquivos().GetPath(base + "/NFe", "NFe"), base + "/NFe");
  // The order is fixed by the first call: flags turned on later add nothing.
  TConfiguracoesNFe ordem(&k.dono);
  ordem.Arquivos().GetPath(base, "NFe");
  ordem.Arquivos().SepararPorCNPJ = true;
  EXPECT_EQ(ordem.Arquivos().GetPath(base, "NFe", "12345678000195"), base);
}

TEST(TConfiguracoes, PastasDaNFe) {
  Componente k;
  const QString base = zuntest::makeTempDir();
  auto& a = k.conf.Arquivos();
  a.SetPathSalvar(base);
  a.AdicionarLiteral = true;
  EXPECT_EQ(a.GetPathNFe(0, {}, {}, 65), base + "/NFCe");
  // Model 57 has no literal folder here, even with AdicionarLiteral on, so the result is the save
  // folder alone.
  EXPECT_EQ(a.GetPathNFe(0, {}, {}, 57), base + "/");  // PathSalvar keeps its trailing "/"
  EXPECT_EQ(a.GetPathEvento(teCCe), base + "/Evento/CCe");
  EXPECT_EQ(a.GetPathInu(), base + "/Inu");
}

TEST(TConfiguracoes, IniGravaELe) {
  Componente k;
  // The key has to be set before GravarIni, and the reading side must set the same one before
  // LerIni.
  k.conf.ChaveCryptINI = "chave do operador";
  k.conf.WebServices().SetUF("MG");
  k.conf.WebServices().SetProxyHost("proxy");
  k.conf.WebServices().SetProxyPass("senha-proxy");
  k.conf.Certificados().SetSenha("1234");
  k.conf.Geral().SetCSC("CSC-SECRETO");
  k.conf.RespTec().CSRT = "CSRT-SECRETO";
  TOvIniFile ini;
  k.conf.GravarIni(ini);
  const QString texto = ini.Text();
  // Secrets are never in the clear; the CSC and CSRT are not written at all.
  for (const char* s : {"senha-proxy", "1234", "CSC-SECRETO", "CSRT-SECRETO"})
    EXPECT_FALSE(texto.contains(s)) << s;
  EXPECT_TRUE(ini.ReadString("DFe", "Senha").startsWith("AES1:"));
  EXPECT_EQ(ini.ReadString("DFe", "UF"), "MG");

  // A second tree with its own facade: whatever it holds after LerIni can only have come from the
  // INI.
  Componente l;
  l.conf.ChaveCryptINI = "chave do operador";
  l.conf.LerIni(ini);
  EXPECT_EQ(l.conf.WebServices().UF(), "MG");
  EXPECT_EQ(l.conf.WebServices().ProxyPass(), "senha-proxy");
  EXPECT_EQ(l.conf.Certificados().Senha(), "1234");
  // Reading passes the password on to the facade as a direct SetSenha does.
  EXPECT_EQ(l.ssl.Senha(), "1234");

  // Every secret just read was already in protected form, so the flag stays off.
  EXPECT_FALSE(l.conf.SegredosParaProteger);

  // Without a key a secret is not written at all: the write fails and says why.
  Componente m;
  m.conf.Certificados().SetSenha("1234");
  TOvIniFile semChave;
  EXPECT_THROW(m.conf.GravarIni(semChave), EOvDFeException);
  // Without secrets there is nothing to protect.
  Componente vazio;
  TOvIniFile semSegredo;
  vazio.conf.GravarIni(semSegredo);
  EXPECT_TRUE(semSegredo.ReadString("DFe", "Senha").isEmpty());

  // A file with a password typed in plainly and one in the older scrambled form is read as it
  // stands, and written back protected.
  TOvIniFile antigo;
  // The older form is the text scrambled with the key and then put in Base64, with no "AES1:"
  // prefix to mark it.
  antigo.WriteString("DFe", "Senha", QString::fromLatin1(EmbaralharComChave("9876", "k").toBase64()));
  antigo.WriteString("Proxy", "Senha", "senha do proxy");
  Componente n;
  n.conf.ChaveCryptINI = "k";
  n.conf.LerIni(antigo);
  EXPECT_EQ(n.conf.Certificados().Senha(), "9876");
  EXPECT_EQ(n.conf.WebServices().ProxyPass(), "senha do proxy");
  // Both values were readable but not protected, and the flag tells the caller that the file
  // should be written again.
  EXPECT_TRUE(n.conf.SegredosParaProteger);
  TOvIniFile regravado;
  n.conf.GravarIni(regravado);
  EXPECT_TRUE(regravado.ReadString("DFe", "Senha").startsWith("AES1:"));
  EXPECT_TRUE(regravado.ReadString("Proxy", "Senha").startsWith("AES1:"));
  // Reading the rewritten file closes the circle: same values, and nothing left to protect.
  Componente o;
  o.conf.ChaveCryptINI = "k";
  o.conf.LerIni(regravado);
  EXPECT_EQ(o.conf.Certificados().Senha(), "9876");
  EXPECT_EQ(o.conf.WebServices().ProxyPass(), "senha do proxy");
  EXPECT_FALSE(o.conf.SegredosParaProteger);
}

// The stored forms of a secret and what reading each gives.
TEST(TConfiguracoes, FormasDoSegredo) {
  const QByteArray chave = "chave do operador";
  const QByteArray pfx = zuntest::readFile(zuntest::testCerts().loja.pfx);
  // An empty file would turn the certificate rows into copies of the empty case, so the test stops
  // here.
  ASSERT_FALSE(pfx.isEmpty());
  const QByteArray latin = QByteArray("cora\xe7\xe3o");  // Windows-1252, as the older files hold it
  // Each row has its own key and kind of content, because the same stored text can be read
  // differently depending on both. The value is kept as bytes, since a certificate is not text.
  struct Caso {
    const char* nome;
    QString guardado;
    QByteArray chave;
    TConteudoSegredo conteudo;
    TFormaSegredo forma;
    QByteArray valor;
  };
  // The certificate in Base64 appears twice. With no key it decodes to the PFX bytes and counts as
  // Embaralhado; with a key, unscrambling gives no certificate, so the stored text itself comes
  // back as Simples. Likewise "senha-proxy" stays plain without a key because "-" is outside the
  // standard Base64 alphabet, while "OTg3Ng==" decodes to "9876".
  const Caso casos[] = {
      {"vazio", "", chave, TConteudoSegredo::Texto, TFormaSegredo::Vazio, ""},
      {"protegido", CifrarSegredoIni("s3nh@", chave), chave, TConteudoSegredo::Texto,
       TFormaSegredo::Protegido, "s3nh@"},
      {"certificado protegido", CifrarSegredoIni(pfx, chave), chave, TConteudoSegredo::PKCS12,
       TFormaSegredo::Protegido, pfx},
      {"embaralhado", QString::fromLatin1(EmbaralharComChave("9876", chave).toBase64()), chave,
       TConteudoSegredo::Texto, TFormaSegredo::Embaralhado, "9876"},
      {"embaralhado em Windows-1252", QString::fromLatin1(EmbaralharComChave(latin, chave).toBase64()), chave,
       TConteudoSegredo::Texto, TFormaSegredo::Embaralhado, latin},
      // Without a key the older files held the certificate in Base64 alone (the scramble keeps
      // texts only: it cannot give back a zero byte).
      {"certificado em Base64 sem chave", QString::fromLatin1(pfx.toBase64()), "", TConteudoSegredo::PKCS12,
       TFormaSegredo::Embaralhado, pfx},
      {"Base64 sem chave", QString::fromLatin1(QByteArray("9876").toBase64()), "", TConteudoSegredo::Texto,
       TFormaSegredo::Embaralhado, "9876"},
      {"simples com espaço", "minha senha", chave, TConteudoSegredo::Texto, TFormaSegredo::Simples,
       "minha senha"},
      {"simples com acento", QStringLiteral("coração"), chave, TConteudoSegredo::Texto,
       TFormaSegredo::Simples, QStringLiteral("coração").toUtf8()},
      {"simples sem chave", "senha-proxy", "", TConteudoSegredo::Texto, TFormaSegredo::Simples,
       "senha-proxy"},
      // Base64 of the certificate itself, not scrambled: no DER under the key, so it is plain text.
      {"Base64 não embaralhado", QString::fromLatin1(pfx.toBase64()), chave, TConteudoSegredo::PKCS12,
       TFormaSegredo::Simples, pfx.toBase64()},
  };
  for (const Caso& c : casos) {
    TFormaSegredo forma = TFormaSegredo::Vazio;
    EXPECT_EQ(DecifrarSegredoIni(c.guardado, c.chave, c.conteudo, &forma), c.valor) << c.nome;
    EXPECT_EQ(forma, c.forma) << c.nome;
  }
  // The protected form is new every time (random salt) and never holds the secret.
  EXPECT_NE(CifrarSegredoIni("s3nh@", chave), CifrarSegredoIni("s3nh@", chave));
  EXPECT_FALSE(CifrarSegredoIni("s3nh@", chave).contains("s3nh@"));
  // The key is required only when there is something to protect; an empty secret without a key
  // gives an empty text and no exception.
  EXPECT_TRUE(CifrarSegredoIni("", "").isEmpty());

  // What cannot be protected or read raises instead of losing the secret.
  const QString protegido = CifrarSegredoIni("s3nh@", chave);
  QString danificado = protegido;
  // A character inside the authentication tag.
  danificado[55] = danificado[55] == QLatin1Char('A') ? 'B' : 'A';
  const std::pair<const char*, std::function<void()>> falhas[] = {
      {"cifrar sem chave", [] { CifrarSegredoIni("s3nh@", ""); }},
      {"ler protegido sem chave", [&] { DecifrarSegredoIni(protegido, ""); }},
      {"ler com outra chave", [&] { DecifrarSegredoIni(protegido, "outra"); }},
      {"ler danificado", [&] { DecifrarSegredoIni(danificado, chave); }},
  };
  for (const auto& [nome, f] : falhas) {
    try {
      f();
      ADD_FAILURE() << nome << ": não falhou";
    } catch (const EOvDFeException& e) {
      // The message has to name the setting involved, in all four cases. An exception of another
      // type is not caught here and fails the test.
      EXPECT_TRUE(QString(e.what()).contains("ChaveCryptINI")) << nome << ": " << e.what();
    }
  }
}

TEST(TConfiguracoes, SemSessaoGravaSoDFeEProxy) {
  TConfiguracoes c;
  TOvIniFile ini;
  c.GravarIni(ini);
  // The list is compared whole, so an extra section or another order fails too.
  EXPECT_EQ(ini.ReadSections(), (QStringList{"DFe", "Proxy"}));
}

TEST(TConfiguracoes, AssignCopiaAArvore) {
  Componente k, l;
  k.conf.Geral().SetSSLLib(libOpenSSL);
  k.conf.Geral().SetModeloDF(moNFCe);
  k.conf.WebServices().SetUF("PR");
  k.conf.Certificados().SetSenha("abc");
  // Add returns the new item, and the copy below must own an equal one, shown as "Data".
  k.conf.Arquivos().OrdenacaoPath.Add().Item = opData;
  l.conf.Assign(k.conf);
  EXPECT_EQ(l.conf.Geral().SSLLib(), libOpenSSL);
  EXPECT_EQ(l.conf.Geral().ModeloDFCodigo(), 65);
  EXPECT_EQ(l.conf.WebServices().UFCodigo(), 41);
  EXPECT_EQ(l.conf.Certificados().Senha(), "abc");
  // Items(0) is valid only if the list was copied, so a wrong count ends the test first.
  ASSERT_EQ(l.conf.Arquivos().OrdenacaoPath.Count(), 1);
  EXPECT_EQ(l.conf.Arquivos().OrdenacaoPath.Items(0).DisplayName(), "Data");
  // Assign also reaches the facade of the target, which is a different object from that of the
  // source.
  EXPECT_EQ(l.ssl.SSLCryptLib(), cryOpenSSL);
}

TEST(TConfiguracoes, LerParams) {
  TConfiguracoes c;
  const QString arq = zuntest::makeTempDir() + "/params.ini";
  zuntest::writeFile(arq, "[SP]\nlinha=1\n");
  c.LerParams(arq);
  // The newline at the end of the file does not produce an empty third entry.
  EXPECT_EQ(c.WebServices().Params(), (QStringList{"[SP]", "linha=1"}));
  try {
    c.LerParams("/nao/ha.ini");
    ADD_FAILURE();
  } catch (const EOvDFeException& e) {
    EXPECT_EQ(e.Message(), "Arquivo de Parâmetro não encontrado: /nao/ha.ini");
  }
}

}  // namespace
