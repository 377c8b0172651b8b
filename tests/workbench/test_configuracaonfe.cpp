// The NF-e settings: defaults of a missing file, the round trip and its bytes, the wait and
// interval rules, a bad number, the protected secrets, the version refusal, the workstation
// setting, the time zone of the emitter's state, the service status against the stand-in and
// the certificate list of a store.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/recusa.h"
#include "core/rqdados.h"
#include "core/valorprotegido.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/nfe/danfe/ovnfefr.h"
#include "fiscal/util/ovfusohorario.h"
#include "net/mail/ovmail.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/standin_consultas.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"
#include "workbench/configuracaonfe.h"

namespace {
// The service status answer shared by two tests. They expect its cStat and xMotivo joined as "107
// - Serviço em Operação".
QString statusOk() {
  return QStringLiteral(
      "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
      "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>"
      "<cUF>35</cUF><dhRecbto>2026-05-10T14:30:00-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>");
}
}  // namespace

// Gives each test its own temporary folder, with the settings file inside it, so nothing saved by
// one test is read by another.
class ConfiguracaoNFe : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    pasta_ = zuntest::makeTempDir(QStringLiteral("confnfe"));
    arquivo_ = ArquivoConfiguracaoNFe(pasta_ + QStringLiteral("/zunnfe"));
  }
  void TearDown() override { QDir(pasta_).removeRecursively(); }
  // Returns a new object on each call. Warnings and anything kept from an earlier reading are not
  // carried over, so what a second object knows must have come from the file.
  TConfiguracaoNFe conf() const { return TConfiguracaoNFe(pasta_, arquivo_); }
  QString pasta_, arquivo_;
};

TEST_F(ConfiguracaoNFe, ArquivoAusenteDaOsPadroes) {
  // A program path without extension gains .ini; an existing extension is replaced, with the
  // folder and the case of the name kept.
  EXPECT_EQ(arquivo_, pasta_ + QStringLiteral("/zunnfe.ini"));
  EXPECT_EQ(ArquivoConfiguracaoNFe(QStringLiteral("/opt/zun/ZUNNFE.EXE")),
            QStringLiteral("/opt/zun/ZUNNFE.ini"));
  TConfiguracaoNFe c = conf();
  const TDadosConfigNFe d = c.Ler();
  // A missing file is a normal first start, not a reason to warn.
  EXPECT_TRUE(c.Avisos().isEmpty());
  EXPECT_EQ(d.UF, QStringLiteral("SP"));
  // The position in a list, not the version itself: 0 is applied as ve200 in a later test.
  EXPECT_EQ(d.VersaoDF, 3);
  EXPECT_EQ(d.ModeloDF, 0);
  EXPECT_EQ(d.TimeOut, 5000);
  // Kept as text, exactly as typed. It becomes a number when the settings are applied, and that is
  // where a bad value is reported.
  EXPECT_EQ(d.Tentativas, QStringLiteral("5"));
  EXPECT_TRUE(d.RespTecnico);
  EXPECT_TRUE(d.PastaMensal);
  EXPECT_FALSE(d.AddLiteral);
  EXPECT_EQ(d.FormatoAlerta, QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
  EXPECT_EQ(d.PathSalvar, pasta_ + QStringLiteral("/Logs"));
  EXPECT_EQ(d.PathSchemas, pasta_ + QStringLiteral("/Schemas/NFe"));
  EXPECT_EQ(d.PathNFe, pasta_ + QStringLiteral("/NFe"));
  EXPECT_EQ(d.PathCan, pasta_ + QStringLiteral("/NFe/Cancelamentos"));
  EXPECT_EQ(d.PathInu, pasta_ + QStringLiteral("/NFe/Inutilizados"));
  EXPECT_EQ(d.PathDPEC, pasta_ + QStringLiteral("/NFe/DPEC"));
  EXPECT_EQ(d.PathCCe, pasta_ + QStringLiteral("/NFe/CCe"));
  EXPECT_EQ(d.PathEvento, pasta_ + QStringLiteral("/NFe/Eventos"));
  // Reading alone must not create the file.
  EXPECT_FALSE(QFile::exists(arquivo_));
}

TEST_F(ConfiguracaoNFe, GravarELerDaOsMesmosValoresEOsMesmosBytes) {
  TConfiguracaoNFe c = conf();
  TDadosConfigNFe d = c.Ler();
  // Four different texts, so that the search in the file further down can tell which secret was
  // written in clear.
  d.Senha = QStringLiteral("s3nh4-cert");
  d.Token = QStringLiteral("TOKEN-CSC");
  d.ProxyPass = QStringLiteral("proxy");
  d.EmailPass = QStringLiteral("correio");
  d.UF = QStringLiteral("AM");
  d.RespTecnico = false;
  d.VersaoDF = 0;
  // Has line breaks, accents and an ampersand on purpose. A raw line break would end the INI line,
  // which is why this value is stored in hexadecimal.
  d.EmailMensagem = QStringLiteral("Segue a nota fiscal eletrônica.\r\nAtenciosamente,\r\nAção & Cia");
  d.EmailAutoTLS = true;
  d.SalvarCancCCeEventos = true;
  d.EmitCNPJ = QStringLiteral("12345678000195");
  d.DANFETipo = 1;
  c.Gravar(d);
  // The raw bytes are examined, because reading through the class would return the secrets already
  // decoded.
  const QByteArray bytes = zuntest::readFile(arquivo_);
  for (const char* segredo : {"s3nh4-cert", "TOKEN-CSC", "proxy", "correio"})
    EXPECT_FALSE(bytes.contains(segredo)) << segredo;
  EXPECT_TRUE(bytes.contains("Dados do Responsável técnico=0"));
  EXPECT_TRUE(bytes.contains("AutoTLS=1"));
  EXPECT_TRUE(bytes.contains("SalvarCancCCeEventos=1"));
  EXPECT_TRUE(bytes.contains("Mensagem=53656775652061206E6F7461"));  // "Segue a nota" in hexadecimal

  // A second object has only the file to go by, so the values compared below, secrets included,
  // really come from disk.
  TConfiguracaoNFe outra = conf();
  const TDadosConfigNFe lida = outra.Ler();
  EXPECT_TRUE(outra.Avisos().isEmpty()) << outra.Avisos().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lida.Senha, d.Senha);
  EXPECT_EQ(lida.Token, d.Token);
  EXPECT_EQ(lida.ProxyPass, d.ProxyPass);
  EXPECT_EQ(lida.EmailPass, d.EmailPass);
  EXPECT_EQ(lida.UF, d.UF);
  EXPECT_EQ(lida.RespTecnico, false);
  EXPECT_EQ(lida.VersaoDF, 0);
  EXPECT_EQ(lida.EmailMensagem, d.EmailMensagem);
  EXPECT_TRUE(lida.EmailAutoTLS);
  EXPECT_TRUE(lida.SalvarCancCCeEventos);
  EXPECT_EQ(lida.EmitCNPJ, d.EmitCNPJ);
  EXPECT_EQ(lida.DANFETipo, 1);
  // A second save of the same values writes the same bytes (protected values keep their text).
  outra.Gravar(lida);
  // The whole file is compared, so the order of the keys and the line ends count as well as the
  // values.
  EXPECT_EQ(zuntest::readFile(arquivo_), bytes);
}

TEST_F(ConfiguracaoNFe, SenhaEmClaroFicaProtegidaAoLer) {
  // A file as edited by hand, with the password in clear.
  zuntest::writeFile(arquivo_, QByteArray("[Certificado]\r\nCaminho=") +
                                   zuntest::testCerts().loja.pfx.toUtf8() +
                                   "\r\nSenha=" + zuntest::testCerts().senha + "\r\n");
  TConfiguracaoNFe c = conf();
  // This reading also writes: the caller gets the password in clear while the line in the file is
  // replaced by its protected form, marked AES1:.
  TDadosConfigNFe d = c.Ler();
  EXPECT_EQ(d.Senha.toUtf8(), zuntest::testCerts().senha);
  const QByteArray depois = zuntest::readFile(arquivo_);
  EXPECT_FALSE(depois.contains("Senha=" + zuntest::testCerts().senha)) << depois.constData();
  EXPECT_TRUE(depois.contains("Senha=AES1:"));
  // The certificate still loads with that password.
  TOvNFe nfe;
  c.Aplicar(d, nfe);
  // Chosen after Aplicar, so that nothing applied from the settings replaces it.
  nfe.Configuracoes().Geral().SetSSLLib(libOpenSSL);
  // The CNPJ is read from inside the certificate, so getting it proves that the password opened
  // the PFX.
  EXPECT_EQ(nfe.SSL().CertCNPJ(), QStringLiteral("12345678000195"));

  // A key file replaced: a warning names the key, the stored text stays until a new value.
  const QByteArray chave = zuntest::readFile(zun::protegido::ArquivoChave());
  zuntest::writeFile(zun::protegido::ArquivoChave(), QByteArray(32, 'k'));
  TConfiguracaoNFe sem = conf();
  TDadosConfigNFe ilegivel = sem.Ler();
  // An unreadable secret comes back empty with one warning; it does not stop the rest of the
  // settings from being read.
  EXPECT_TRUE(ilegivel.Senha.isEmpty());
  ASSERT_EQ(sem.Avisos().size(), 1);
  EXPECT_TRUE(sem.Avisos().at(0).contains(QLatin1String("Senha"))) << sem.Avisos().at(0).toStdString();
  // The password is still empty here because it could not be read, not because the user cleared
  // it. Gravar must keep the stored text; writing the empty value would lose a password that
  // becomes readable again once the right key returns.
  sem.Gravar(ilegivel);
  // Cuts the line from "Senha=" up to the next line end, searching from that position so that
  // earlier line ends are not taken. The line end is added back in the comparison, so a longer
  // value would not match.
  const QByteArray linhaSenha = depois.mid(
      depois.indexOf("Senha="), depois.indexOf("\r\n", depois.indexOf("Senha=")) - depois.indexOf("Senha="));
  EXPECT_TRUE(zuntest::readFile(arquivo_).contains(linhaSenha + "\r\n")) << linhaSenha.constData();
  zuntest::writeFile(zun::protegido::ArquivoChave(), chave);
}

TEST_F(ConfiguracaoNFe, EsperaTentativasEIntervalo) {
  // Three texts as typed, the three numbers expected from them, and the names of the fields that
  // must be warned about, in the order of the warnings.
  struct Caso {
    const char *aguardar, *tentativas, *intervalo;
    quint32 espera;
    int numTentativas;
    quint32 pausa;
    QStringList avisados;
  };
  // Small numbers are seconds and large ones milliseconds: a wait of 5 gives 5000 and 1500 stays
  // 1500; an interval of 2 gives 2000 and 1200 stays 1200. Zero keeps the wait at 0 but means the
  // default for the others, 5 attempts and 1000 ms. Text that is not a whole number, such as
  // "1,5", "x" or "y", gives the same result as zero, with a warning.
  const Caso casos[] = {
      {"5", "5", "0", 5000, 5, 1000, {}},
      {"1500", "3", "2", 1500, 3, 2000, {}},
      {"0", "0", "1200", 0, 5, 1200, {}},
      {"5", "x", "0", 5000, 5, 1000, {QStringLiteral("Tentativas")}},
      {"1,5", "2", "y", 0, 2, 1000, {QStringLiteral("Aguardar"), QStringLiteral("Intervalo")}},
  };
  for (const Caso& k : casos) {
    // The attempts text differs in each case, so it is enough to identify the one that failed.
    SCOPED_TRACE(k.tentativas);
    TConfiguracaoNFe c = conf();
    TDadosConfigNFe d = c.Ler();
    d.Aguardar = QString::fromLatin1(k.aguardar);
    d.Tentativas = QString::fromLatin1(k.tentativas);
    d.Intervalo = QString::fromLatin1(k.intervalo);
    // These two have nothing to do with the numbers; they show below that a bad number does not
    // cut Aplicar short.
    d.ProxyHost = QStringLiteral("proxy.loja");
    d.PathNFe = pasta_ + QStringLiteral("/notas");
    TOvNFe nfe;
    c.Aplicar(d, nfe);
    const TWebServicesConf& ws = nfe.Configuracoes().WebServices();
    EXPECT_EQ(ws.AguardarConsultaRet, k.espera);
    EXPECT_EQ(ws.Tentativas(), k.numTentativas);
    EXPECT_EQ(ws.IntervaloTentativas(), k.pausa);
    // Stops here on a different count, because the loop reads both lists by the same index.
    ASSERT_EQ(c.Avisos().size(), k.avisados.size());
    for (int i = 0; i < k.avisados.size(); ++i)
      EXPECT_TRUE(c.Avisos().at(i).contains(QLatin1Char('"') + k.avisados.at(i) + QLatin1Char('"')));
    // The later steps still ran.
    EXPECT_EQ(ws.ProxyHost(), QStringLiteral("proxy.loja"));
    EXPECT_EQ(nfe.Configuracoes().Arquivos().PathNFe, pasta_ + QStringLiteral("/notas"));
  }
  TConfiguracaoNFe c = conf();
  TDadosConfigNFe d = c.Ler();
  d.Tentativas = QStringLiteral("x");
  TOvNFe nfe;
  c.Aplicar(d, nfe);
  // value(0) gives an empty text when there is no warning, so the test fails instead of reading
  // past the end of the list.
  EXPECT_EQ(c.Avisos().value(0),
            QStringLiteral(
                "O valor de \"Tentativas\" nas configurações da NF-e não é um número inteiro; foi usado o "
                "valor padrão 5."));
}

TEST_F(ConfiguracaoNFe, FusoDoEstadoVersaoRecusadaEOpcoesDaEstacao) {
  TConfiguracaoNFe c = conf();
  TDadosConfigNFe d = c.Ler();
  d.UF = QStringLiteral("AM");
  TOvNFe nfe;
  c.Aplicar(d, nfe);
  // In this mode the zone comes from the emitter's state and not from the machine's clock
  // settings.
  EXPECT_EQ(nfe.Configuracoes().WebServices().TimeZoneConf().ModoDeteccao(), tzFIS);
  // A copy of the global time zone settings, which ObterFusoUF consults. They are replaced for the
  // next check and restored right after it, or later tests would run with the zone of this one.
  const TTimeZoneConf antes = FusoHorarioConf();
  FusoHorarioConf().Assign(nfe.Configuracoes().WebServices().TimeZoneConf());
  // Amazonas is four hours behind UTC, whereas the default state, SP, would give -03:00.
  EXPECT_EQ(ObterFusoUF(nfe.Configuracoes().WebServices().UF(),
                        TDateTime::fromQDateTime(QDateTime(QDate(2026, 5, 10), QTime(12, 0)))),
            QStringLiteral("-04:00"));
  FusoHorarioConf().Assign(antes);
  // An unknown state leaves the component's.
  d.UF = QStringLiteral("XX");
  c.Aplicar(d, nfe);
  // AM remains from the earlier Aplicar on this same component; the unknown state does not fall
  // back to the default SP.
  EXPECT_EQ(nfe.Configuracoes().WebServices().UF(), QStringLiteral("AM"));

  // The refusal is a check of its own on the values, separate from Aplicar: position 1 is refused
  // and position 0 accepted.
  d.VersaoDF = 1;
  EXPECT_THROW(TConfiguracaoNFe::ConfereVersao(d), ERecusa);
  d.VersaoDF = 0;
  EXPECT_NO_THROW(TConfiguracaoNFe::ConfereVersao(d));
  c.Aplicar(d, nfe);
  EXPECT_EQ(nfe.Configuracoes().Geral().VersaoDF(), ve200);

  // This option is kept through the data connection and not in the INI file. Saving false after
  // true shows that the earlier value is replaced.
  TConfiguracaoNFe::GravaNaoPerguntarFinanceiro(Dados(), true);
  EXPECT_TRUE(TConfiguracaoNFe::LeNaoPerguntarFinanceiro(Dados()));
  TConfiguracaoNFe::GravaNaoPerguntarFinanceiro(Dados(), false);
  EXPECT_FALSE(TConfiguracaoNFe::LeNaoPerguntarFinanceiro(Dados()));
}

TEST_F(ConfiguracaoNFe, StatusDoServicoNoSubstituto) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(sefaz.Iniciar(QJsonObject{
      {QStringLiteral("/ws/NFeStatusServico4"), QJsonArray{zuntest::RespostaSefaz(statusOk())}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeStatusServico_4.00=/ws/NFeStatusServico4")});
  EXPECT_EQ(TConfiguracaoNFe::StatusDoServico(nfe), QStringLiteral("107 - Serviço em Operação"));
  // One request for one check: a good answer is not asked for again.
  EXPECT_EQ(sefaz.Pedidos().size(), 1);
}

// "Arquivo de CAs confiáveis": the authority's stand-in, whose CA is in that file only, is reached;
// without the file the handshake is refused with a message naming the server; a file that is
// not one is refused with a message.
TEST_F(ConfiguracaoNFe, CAsConfiaveisAlcancamOSubstituto) {
  zuntest::SefazConsultas sefaz;
  ASSERT_TRUE(sefaz.Iniciar(QJsonObject{
      {QStringLiteral("/ws/NFeStatusServico4"), QJsonArray{zuntest::RespostaSefaz(statusOk())}}}));
  TOvNFe nfe;
  sefaz.Configurar(nfe, {QStringLiteral("NfeStatusServico_4.00=/ws/NFeStatusServico4")});
  const QString ca = zuntest::testCerts().ca.certPem;
  // Returns the path of a file that joins the given authority with those of the system, so
  // trusting the extra one does not drop the usual ones.
  const QString bundle = TConfiguracaoNFe::CAsConfiaveis(ca);
  const QByteArray juntos = zuntest::readFile(bundle);
  // Trimmed because the line ends around a certificate may change when the files are joined.
  EXPECT_TRUE(juntos.contains(zuntest::readFile(ca).trimmed()));
  EXPECT_GT(juntos.count("-----BEGIN CERTIFICATE-----"), 1);  // the system's beside it
  nfe.SSL().ArquivoCAsHTTP = bundle;
  EXPECT_EQ(TConfiguracaoNFe::StatusDoServico(nfe), QStringLiteral("107 - Serviço em Operação"));
  // No file chosen gives an empty path, which takes the extra authority away from the component
  // used just before.
  nfe.SSL().ArquivoCAsHTTP = TConfiguracaoNFe::CAsConfiaveis(QString());
  EXPECT_EQ(nfe.SSL().ArquivoCAsHTTP, QString());
  // Caught by hand because the text matters. If nothing is thrown it stays empty and the check on
  // the server's address fails too.
  QString erro;
  try {
    TConfiguracaoNFe::StatusDoServico(nfe);
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
  }
  EXPECT_TRUE(erro.contains(QStringLiteral("127.0.0.1"))) << erro.toStdString();
  // Still the one request made with the bundle: the refused handshake ended before anything was
  // asked.
  EXPECT_EQ(sefaz.Pedidos().size(), 1);
  // A missing file and a file without a certificate are both refused when the bundle is built,
  // before any connection is tried.
  EXPECT_THROW(TConfiguracaoNFe::CAsConfiaveis(QStringLiteral("/nao/existe.pem")), EOvException);
  const QString falso = zuntest::makeTempDir(QStringLiteral("cas")) + QStringLiteral("/falso.pem");
  zuntest::writeFile(falso, "isto não é um certificado");
  EXPECT_THROW(TConfiguracaoNFe::CAsConfiaveis(falso), EOvException);
}

TEST_F(ConfiguracaoNFe, ListaDeCertificadosSoComCNPJ) {
  const auto& t = zuntest::testCerts();
  const QString base = zuntest::makeTempDir(QStringLiteral("loja-certs"));
  QDir().mkpath(base + QStringLiteral("/My"));
  // Two certificates with a CNPJ and one without; the last must be missing from the rows, which is
  // why two are expected from three files.
  for (const zuntest::TestCert* c : {&t.loja, &t.outra, &t.pessoa}) {
    const QString nome = QFileInfo(c->pfx).completeBaseName();
    QFile::copy(c->pfx, base + QStringLiteral("/My/") + nome + QStringLiteral(".pfx"));
  }
  const QByteArray antes = qgetenv("ZUN_CERT_STORE");
  // The folder in this variable takes the place of the certificate store, with My as a subfolder.
  qputenv("ZUN_CERT_STORE", base.toUtf8());
  TOvNFe nfe;
  nfe.Configuracoes().Geral().SetSSLLib(libWinCrypt);
  nfe.Configuracoes().Certificados().SetSenha(t.senha);
  const QList<QStringList> linhas = TConfiguracaoNFe::LinhasCertificados(nfe.SSL());
  // The variable belongs to the whole process, so it and the folder are dealt with before the
  // first ASSERT, which could leave the test early. The rows are already in memory.
  qputenv("ZUN_CERT_STORE", antes);
  QDir(base).removeRecursively();
  ASSERT_EQ(linhas.size(), 2);
  QStringList cnpjs;
  for (const QStringList& l : linhas) {
    // Checked on each row before its columns are read; column 2 holds the CNPJ.
    ASSERT_EQ(l.size(), 5);
    cnpjs << l.at(2);
    EXPECT_FALSE(l.at(0).isEmpty());
    EXPECT_FALSE(l.at(3).isEmpty());
  }
  // Sorted so that the result does not depend on the order in which the store is listed.
  cnpjs.sort();
  EXPECT_EQ(cnpjs, (QStringList{QStringLiteral("11222333000181"), QStringLiteral("12345678000195")}));
}

TEST_F(ConfiguracaoNFe, ComponenteBibliotecasEInformacoesDoCertificado) {
  // The component with its DANFE printer and mailer, and the fixed values of the workbench.
  TComponenteNFe comp(pasta_);
  // The component only points to its printer and mailer. Both are owned by comp and must live as
  // long as the component uses them.
  EXPECT_EQ(comp.OvNFe1->DANFE(), comp.OvNFeDANFEFR1.get());
  EXPECT_EQ(comp.OvNFe1->MAIL(), comp.OvMail1.get());
  // Creating the component also creates its PDF folder; the test made only the parent.
  EXPECT_TRUE(QFileInfo(pasta_ + QStringLiteral("/PDF")).isDir());
  EXPECT_EQ(comp.OvNFeDANFEFR1->FastFile(), pasta_ + QStringLiteral("/Report/DanfeRetrato.fr3"));
  EXPECT_TRUE(comp.OvNFeDANFEFR1->MostraSetup);
  EXPECT_EQ(comp.OvNFeDANFEFR1->CasasDecimais().qCom(), 2);
  EXPECT_EQ(comp.OvNFeDANFEFR1->CasasDecimais().vUnCom(), 2);
  EXPECT_EQ(comp.OvMail1->Attempts(), 3);

  // The DANFE layout and logo of the settings.
  TConfiguracaoNFe c = conf();
  TDadosConfigNFe d = c.Ler();
  d.DANFETipo = 1;
  d.LogoMarca = QStringLiteral("/logos/loja.bmp");
  // Only the component is passed; the layout and the logo reach the printer through the link
  // checked above.
  c.Aplicar(d, *comp.OvNFe1);
  EXPECT_EQ(comp.OvNFeDANFEFR1->TipoDANFE(), tiPaisagem);
  EXPECT_EQ(comp.OvNFeDANFEFR1->Logo, QStringLiteral("/logos/loja.bmp"));
  EXPECT_FALSE(comp.OvNFe1->Configuracoes().Geral().ValidarDigest);
  EXPECT_FALSE(comp.OvNFe1->Configuracoes().Certificados().VerificarValidade());
  // Not the same number as the TimeOut setting, which has its default of 5000 here.
  EXPECT_EQ(comp.OvNFe1->SSL().TimeOut, 7000);

  // A library combo: the component adjusts the others and the four are read back.
  TConfiguracaoNFe::MudaBiblioteca(*comp.OvNFe1, 0, libOpenSSL, d);
  EXPECT_EQ(d.SSLLib, int(libOpenSSL));
  EXPECT_EQ(d.CryptLib, int(cryOpenSSL));
  // For these two it is enough that some library was chosen; the test does not fix which.
  EXPECT_NE(d.HttpLib, int(httpNone));
  EXPECT_NE(d.XmlSignLib, int(xsNone));

  // The certificate information buttons over the loaded certificate.
  const auto& t = zuntest::testCerts();
  comp.OvNFe1->Configuracoes().Certificados().SetArquivoPFX(t.loja.pfx);
  comp.OvNFe1->Configuracoes().Certificados().SetSenha(t.senha);
  using TInfo = TConfiguracaoNFe::TInfoCertificado;
  TDFeSSL& ssl = comp.OvNFe1->SSL();
  EXPECT_EQ(TConfiguracaoNFe::InformacaoCertificado(ssl, TInfo::CNPJ), QStringLiteral("12345678000195"));
  EXPECT_EQ(TConfiguracaoNFe::InformacaoCertificado(ssl, TInfo::NumeroSerie), t.loja.serial);
  // Only the end is compared: the certificate's subject comes first, then a blank line and the
  // company name taken from it.
  EXPECT_TRUE(TConfiguracaoNFe::InformacaoCertificado(ssl, TInfo::Subject)
                  .endsWith(QStringLiteral("\n\nRazão Social: EMPRESA TESTE LTDA")));
  EXPECT_EQ(TConfiguracaoNFe::InformacaoCertificado(ssl, TInfo::Issuer),
            QStringLiteral("CN=AC TESTE ZUN RFB v1\n\nCertificadora: AC TESTE ZUN"));
  // Only the length is checked, that of a date with a four-digit year, so the test does not depend
  // on the day the certificate expires.
  EXPECT_EQ(TConfiguracaoNFe::InformacaoCertificado(ssl, TInfo::Validade).size(), 10);
  // The digest test: plain SHA-256 in Base64, and signed (an RSA-2048 signature).
  EXPECT_EQ(TConfiguracaoNFe::ResumoSHA256(ssl, QStringLiteral("abc"), false),
            QStringLiteral("ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="));
  // Decoded before it is measured: 2048 bits are 256 bytes, while their Base64 text has 344
  // characters.
  EXPECT_EQ(
      QByteArray::fromBase64(TConfiguracaoNFe::ResumoSHA256(ssl, QStringLiteral("abc"), true).toLatin1())
          .size(),
      256);
}
