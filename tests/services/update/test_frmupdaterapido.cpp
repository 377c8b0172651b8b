// The update download form: packages over FTP in ranged parts with their resume state, the
// update program over HTTP, the statistics and message rules, the settings file written at
// close, and the signature check before a finished download is opened.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <functional>

#include "ambienteupdate.h"
#include "httpstandin.h"
#include "qt_gtest_print.h"
#include "qtapp.h"
#include "services/update/assinaturaupdate.h"
#include "services/update/downloadpartes.h"
#include "services/update/frmupdaterapido.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::FtpStandIn;
using zuntest::HttpStandIn;
using zuntest::TRoteiroUI;

namespace {

using zuntest::Esperar;

// Drives the real download form by clicking its buttons and reading its child widgets, against FTP
// and HTTP servers on the loopback. Dialogs and shell openings go to a scripted user interface
// that records them, so a test learns from that record what would have been opened or said. The
// fixture publishes a signed package; a test then starts the server, which also writes the
// settings, before it creates the form. Results are read from the message list, the files beside
// the local package and the servers' logs.
QStringList Abertos(const TRoteiroUI& ui) {
  QStringList r;
  for (const auto& v : ui.Vistos())
    if (v.pergunta == TRoteiroUI::TPergunta::AbrirNoShell) r << v.texto;
  return r;
}

// Message boxes shown to the user, as opposed to the lines of the form's own message list.
QStringList Avisos(const TRoteiroUI& ui) {
  QStringList r;
  for (const auto& v : ui.Vistos())
    if (v.pergunta == TRoteiroUI::TPergunta::Mensagem) r << v.texto;
  return r;
}

// `findChild` gives null for an unknown name, so the string must match the button's object name
// exactly.
QPushButton* Botao(QWidget& w, const char* nome) {
  return w.findChild<QPushButton*>(QString::fromLatin1(nome));
}

class FrmUpdateRapido : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    dir = zuntest::makeTempDir(QStringLiteral("frmupdate"));
    // On Linux `QStandardPaths` takes the user's data folder from this variable, so the settings
    // file the form writes at close lands in the scratch folder and not in the home of whoever
    // runs the tests.
    qputenv("XDG_DATA_HOME", (dir + QStringLiteral("/dados")).toUtf8());
    raiz = dir + QStringLiteral("/ftp");
    // 600 KiB divide evenly by 4 and by 2, which makes the offsets of the parts easy to predict.
    pacote = zuntest::Conteudo(600 * 1024, 3);
    Publicar(pacote);
    // Any dialog gets OK at once; nobody is there to close it.
    ui.ResponderSempre(int(mrOk));
  }
  void TearDown() override { zun::platform::TRegistroEstacao::DefinirArquivo(QString()); }

  void Publicar(const QByteArray& dados, bool assinar = true) {
    const QString rar = raiz + QStringLiteral("/www/system/ZunNfeFINAL.rar");
    zuntest::writeFile(rar, dados);
    // Without this an unsigned publication would keep the signature of the previous one.
    QFile::remove(rar + QStringLiteral(".sig"));
    if (assinar) ASSERT_TRUE(zuntest::Assinar(rar));
  }
  // Server first, since its port goes into the settings.
  void Iniciar(int bytesPorSegundo = 0) {
    ASSERT_TRUE(ftp.Iniciar(raiz, FtpStandIn::Tls::Nenhum, bytesPorSegundo));
    zuntest::ConfigurarAtualizacao(dir, ftp.Porta());
  }
  // The local name differs from the published `ZunNfeFINAL.rar`.
  QString Local() const { return dir + QStringLiteral("/pacotes/ZunNfe.rar"); }
  // Restart offsets in the order the server received them, over all connections.
  QList<qint64> Rest() const {
    QList<qint64> r;
    for (const QJsonValue& v : ftp.Comandos(QStringLiteral("REST")))
      r << v.toObject().value(QStringLiteral("arg")).toString().toLongLong();
    return r;
  }

  QString dir, raiz;
  QByteArray pacote;
  FtpStandIn ftp;
  TRoteiroUI ui;
};

}  // namespace

TEST(DownloadPartes, CamposEstatisticasEMensagens) {
  struct Caso {
    QString texto;
    qint64 valor;
  };
  // An optional sign and then digits alone; anything else in the text makes the whole value 0, so
  // "12a" is not read as 12.
  for (const Caso& c : {Caso{"+12", 12}, {"-3", -3}, {"12a", 0}, {"", 0}, {"-", 0}, {"007", 7}})
    EXPECT_EQ(zun::update::InteiroComSinal(c.texto), c.valor) << c.texto;
  // Blanks around the number are ignored, and what is no number or is below one counts as one
  // part.
  for (const auto& [texto, n] : {std::pair{"x", 1}, {"", 1}, {"0", 1}, {"4", 4}, {" 3 ", 3}})
    EXPECT_EQ(zun::update::ContagemPartes(QString::fromLatin1(texto)), n) << texto;
  EXPECT_EQ(zun::update::TextoEstatisticas(1024, 50, 8, 1000, false),
            "Bytes: 1024   %:  50   Kbps:   8,00  Elapsed: 00:00:01");
  EXPECT_EQ(zun::update::TextoEstatisticas(1024, 50, 8, 1000, true),
            "Bytes: 1024   %:  50   Kbps:   8,00  Tempo decorrido: 00:00:01");
  // 3723000 ms are 3723 seconds: 1 hour, 2 minutes and 3 seconds. The rate is rounded to two
  // places with a decimal comma, and the last argument picks the wording for the time.
  EXPECT_EQ(zun::update::TextoEstatisticas(0, 100, 1234.567, 3723000, false),
            "Bytes: 0   %: 100   Kbps: 1234,57  Elapsed: 01:02:03");

  // Parts cover the file exactly; the state file reads back what was written.
  const auto e = zun::update::TEstadoDownload::Dividir("ftp://x/a", 10, 4);
  ASSERT_EQ(e.Partes.size(), 4);
  EXPECT_EQ(e.Partes[0].Inicio, 0);
  // `Fim` is the last byte of the part and not one past it, so 10 bytes end at 9 and each part
  // begins at the previous `Fim` plus one.
  EXPECT_EQ(e.Partes[3].Fim, 9);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(e.Partes[i].Inicio, e.Partes[i - 1].Fim + 1);
  // An unknown size cannot be divided, so whatever count is asked for there is one part.
  EXPECT_EQ(zun::update::TEstadoDownload::Dividir("ftp://x/a", -1, 4).Partes.size(), 1);
  const QString arq = zuntest::makeTempDir("estado") + "/a.Status";
  auto g = e;
  g.Partes[2].Feitos = 1;
  ASSERT_TRUE(g.Grava(arq));
  zun::update::TEstadoDownload l;
  ASSERT_TRUE(l.Le(arq));
  EXPECT_EQ(l.Origem, "ftp://x/a");
  EXPECT_EQ(l.Tamanho, 10);
  EXPECT_EQ(l.Partes[2].Feitos, 1);
  EXPECT_FALSE(l.Le(arq + "x"));

  zuntest::qtApp();
  TfrmUpdateRapido f;
  for (int i = 1; i <= 1200; ++i) f.AdicionaMensagem(QString::number(i));
  ASSERT_EQ(f.Mensagens().size(), 1000);
  // The list keeps the newest 1000 lines: after 1200 the first 200 are gone and "201" leads.
  EXPECT_EQ(f.Mensagens().first(), "201");
  EXPECT_EQ(f.Mensagens().last(), "1200");
}

TEST_F(FrmUpdateRapido, PacoteEmQuatroPartesAbertoTresSegundosDepoisDaAssinatura) {
  Iniciar();
  TfrmUpdateRapido f;
  QSignalSpy fim(&f, &TfrmUpdateRapido::EncerramentoPedido);
  f.findChild<QLineEdit*>("edPartes")->setText("4");
  Botao(f, "btnNFeCompleto")->click();
  ASSERT_TRUE(Esperar([&] { return f.Mensagens().contains("Assinatura conferida"); }))
      << f.Mensagens().join('\n');
  QElapsedTimer espera;
  espera.start();
  ASSERT_TRUE(Esperar([&] { return !Abertos(ui).isEmpty(); }, 10000));
  // The clock starts when the test notices the message, a little after the form's own 3 seconds
  // began, so slightly less is accepted.
  EXPECT_GE(espera.elapsed(), 2800);
  EXPECT_EQ(Abertos(ui), QStringList{Local()});
  // The form asks to be closed once, along with the opening.
  EXPECT_EQ(fim.count(), 1);
  EXPECT_TRUE(f.Mensagens().contains("Finished"));
  EXPECT_TRUE(f.Mensagens().contains(zun::update::AvisoSemTls())) << "the stand-in speaks plain FTP";
  EXPECT_EQ(zuntest::readFile(Local()), pacote);
  EXPECT_TRUE(QFileInfo::exists(Local() + ".sig"));
  EXPECT_FALSE(QFileInfo::exists(Local() + ".parcial"));
  EXPECT_EQ(f.findChild<TBarraSegmentos*>("barra")->Segmentos(), 4);
  EXPECT_TRUE(f.findChild<QLabel*>("lbEstatisticas")->text().contains("Elapsed: "));

  QStringList retr;
  for (const QJsonValue& v : ftp.Comandos("RETR")) retr << v.toObject().value("arg").toString();
  // One RETR per part, all for the same file; the signature is fetched by itself.
  EXPECT_EQ(retr.count("ZunNfeFINAL.rar"), 4);
  EXPECT_TRUE(retr.contains("ZunNfeFINAL.rar.sig"));
  QList<qint64> rest = Rest();
  // The parts run side by side and their order in the log is not fixed. Zeros are dropped because
  // the first part may or may not send a restart at 0. What remains are the steps of 614400 / 4 =
  // 153600 bytes.
  std::sort(rest.begin(), rest.end());
  rest.removeAll(0);
  EXPECT_EQ(rest, QList<qint64>({153600, 307200, 460800})) << "the parts from their offsets";
  for (const QJsonValue& v : ftp.Comandos("CWD"))
    EXPECT_TRUE(QStringList({"www", "system"}).contains(v.toObject().value("arg").toString()));
}

TEST_F(FrmUpdateRapido, FecharNoMeioRetomaDoStatusEIgualAoDoServidor) {
  // Slow enough for the form to be closed long before the 600 KiB are through.
  Iniciar(30 * 1024);
  {
    TfrmUpdateRapido f;
    f.findChild<QLineEdit*>("edPartes")->setText("2");
    Botao(f, "btnNFeCompleto")->click();
    ASSERT_TRUE(Esperar([&] { return f.findChild<TBarraSegmentos*>("barra")->Feitos() > 100 * 1024; }));
    EXPECT_TRUE(QFileInfo::exists(Local() + ".Status"));
    // Closes in the middle, and the block's end then destroys the form, so the files looked at
    // below are no longer being written.
    Botao(f, "btnFechar")->click();
  }
  EXPECT_TRUE(QFileInfo::exists(Local() + ".parcial"));
  EXPECT_TRUE(QFileInfo::exists(Local() + ".Status"));
  EXPECT_FALSE(QFileInfo::exists(Local()));
  zun::update::TEstadoDownload antes;
  ASSERT_TRUE(antes.Le(Local() + ".Status"));
  ASSERT_EQ(antes.Partes.size(), 2);
  // Where the second part has to go on: it begins at 307200, so with 51200 bytes done the restart
  // would be at 358400.
  const qint64 retomada = antes.Partes[1].Inicio + antes.Partes[1].Feitos;
  ASSERT_GT(antes.Partes[1].Feitos, 0);

  // The server keeps running and its log goes on, so the first run's restarts have to be skipped
  // when the second run is judged.
  const int restAntes = int(Rest().size());
  TfrmUpdateRapido f;
  Botao(f, "btnNFeCompleto")->click();
  ASSERT_TRUE(Esperar([&] { return !Abertos(ui).isEmpty(); }, 60000)) << f.Mensagens().join('\n');
  EXPECT_EQ(zuntest::readFile(Local()), pacote);
  // The state file is of no more use once the download is complete.
  EXPECT_FALSE(QFileInfo::exists(Local() + ".Status"));
  EXPECT_TRUE(Rest().mid(restAntes).contains(retomada))
      << "the second part goes on where it stopped: " << retomada << " "
      << f.Mensagens().join('\n').toStdString();
}

TEST_F(FrmUpdateRapido, AssinaturaRuimNaoAbreNadaEDizPorque) {
  Publicar(pacote, false);
  // A signature that is there but worthless, so the refusal comes from checking it and not from a
  // failed fetch.
  zuntest::writeFile(raiz + "/www/system/ZunNfeFINAL.rar.sig", "assinatura falsa");
  Iniciar();
  TfrmUpdateRapido f;
  QSignalSpy fim(&f, &TfrmUpdateRapido::EncerramentoPedido);
  Botao(f, "btnNFeCompleto")->click();
  const QString motivo = "Atualização recusada: assinatura ausente ou inválida.";
  ASSERT_TRUE(Esperar([&] { return f.Mensagens().contains(motivo); })) << f.Mensagens().join('\n');
  QElapsedTimer t;
  t.start();
  // The condition cannot become true; the call just keeps the event loop running for 3.5 seconds,
  // past the 3 after which a good package would be opened.
  Esperar([&] { return false; }, 3500);
  EXPECT_TRUE(Abertos(ui).isEmpty());
  EXPECT_EQ(fim.count(), 0);
  EXPECT_TRUE(Avisos(ui).contains(motivo));
  EXPECT_FALSE(QFileInfo::exists(Local()));
  EXPECT_FALSE(QFileInfo::exists(Local() + ".parcial"));
}

TEST_F(FrmUpdateRapido, ProgramaPorHttpComSuaAssinaturaE404) {
  const QByteArray programa = zuntest::Conteudo(100 * 1024, 5);
  const QString origem = dir + "/Update_NFe.exe";
  zuntest::writeFile(origem, programa);
  ASSERT_TRUE(zuntest::Assinar(origem));
  // With and without support for ranges. A server that cannot send pieces gets a single request,
  // so the bar shows one segment although three parts were asked for.
  for (const bool ranges : {true, false}) {
    SCOPED_TRACE(ranges);
    QJsonObject exe = HttpStandIn::RespostaBytes(200, programa);
    exe["ranges"] = ranges;
    HttpStandIn s;
    ASSERT_TRUE(s.Iniciar({{"/upd/Update_NFe.exe", {exe}},
                           {"/upd/Update_NFe.exe.sig",
                            {HttpStandIn::RespostaBytes(200, zuntest::readFile(origem + ".sig"))}}}));
    // The download goes over HTTP, but the shared settings helper wants an FTP port.
    ASSERT_TRUE(ftp.Iniciar(raiz));
    zuntest::ConfigurarAtualizacao(dir, ftp.Porta());
    // Comes after the helper, which selects the settings file this value belongs in.
    zun::platform::TRegistroEstacao::GravarValor(zun::update::ChaveAtualizacao(), "HTTP Endereco",
                                                 s.Url("/upd/"));
    const QString destino = dir + "/pacotes/Update_NFe.exe";
    // Removes the first round's file, so that the content compared below was written by this
    // round.
    QFile::remove(destino);
    TfrmUpdateRapido f;
    f.setProperty("ArquivodeOrigem", "Update_NFe.exe");
    f.setProperty("ArquivodeDestino", destino);
    f.findChild<QLineEdit*>("edPartes")->setText("3");
    // The record of openings spans both rounds, so the wait is for one more than before.
    const int abertos = int(Abertos(ui).size());
    Botao(f, "btnBaixar")->click();
    ASSERT_TRUE(Esperar([&] { return Abertos(ui).size() > abertos; })) << f.Mensagens().join('\n');
    EXPECT_EQ(Abertos(ui).last(), destino);
    EXPECT_EQ(zuntest::readFile(destino), programa);
    EXPECT_TRUE(f.Mensagens().contains("Finalizado"));
    EXPECT_EQ(f.findChild<TBarraSegmentos*>("barra")->Segmentos(), ranges ? 3 : 1);
    EXPECT_TRUE(f.findChild<QLabel*>("lbEstatisticas")->text().contains("Tempo decorrido: "));
    ftp.Parar();
  }
  HttpStandIn s;
  // A server with no routes answers 404.
  ASSERT_TRUE(s.Iniciar({}));
  zun::platform::TRegistroEstacao::GravarValor(zun::update::ChaveAtualizacao(), "HTTP Endereco",
                                               s.Url("/upd/"));
  TfrmUpdateRapido f;
  f.setProperty("ArquivodeOrigem", "Update_NFe.exe");
  f.setProperty("ArquivodeDestino", dir + "/pacotes/nada.exe");
  Botao(f, "btnBaixar")->click();
  ASSERT_TRUE(Esperar([&] { return Avisos(ui).contains("Finalizado com erro, Código #404 Not Found"); }))
      << Avisos(ui).join('\n');
  EXPECT_FALSE(QFileInfo::exists(dir + "/pacotes/nada.exe"));
}

// The ".ini" written at close holds the window and the tool panel, never the password; the
// workstation settings hold the password protected only.
TEST_F(FrmUpdateRapido, ConfiguracaoAoFecharSemSenha) {
  Iniciar();
  {
    TfrmUpdateRapido f;
    f.resize(600, 300);
    f.findChild<QLineEdit*>("edPartes")->setText("2");
    Botao(f, "btnNFeCompleto")->click();
    ASSERT_TRUE(Esperar([&] { return f.Mensagens().contains("Assinatura conferida"); }));
    Botao(f, "btnFechar")->click();
    // The password must not leak into the lines shown to the user either.
    EXPECT_FALSE(f.Mensagens().join('\n').contains(FtpStandIn::Senha()));
  }
  const QString ini = TfrmUpdateRapido::ArquivoConfiguracao();
  EXPECT_TRUE(ini.contains("/ICS/")) << ini;
  EXPECT_TRUE(ini.endsWith(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".ini"));
  QSettings s(ini, QSettings::IniFormat);
  // The width set by `resize`; the position and height are just checked for presence below, as a
  // window system may change them.
  EXPECT_EQ(s.value("Window/Width").toInt(), 600);
  EXPECT_EQ(s.value("Data/Server").toString(), "127.0.0.1");
  EXPECT_EQ(s.value("Data/Port").toString(), QString::number(ftp.Porta()));
  EXPECT_EQ(s.value("Data/UserCode").toString(), FtpStandIn::Usuario());
  EXPECT_EQ(s.value("Data/Dir").toString(), "/www/system/");
  EXPECT_EQ(s.value("Data/File").toString(), "ZunNfeFINAL.rar");
  EXPECT_EQ(s.value("Data/LocalPath").toString(), Local());
  EXPECT_EQ(s.value("Data/PartCount").toString(), "2");
  EXPECT_TRUE(s.value("Data/Passive").toBool());
  EXPECT_TRUE(s.value("Data/Binary").toBool());
  for (const QString& k : {"Top", "Left", "Height"})
    EXPECT_TRUE(s.contains("Window/" + k)) << k.toStdString();
  EXPECT_TRUE(s.contains("Data/AssumedSize"));
  EXPECT_FALSE(zuntest::readFile(ini).contains(FtpStandIn::Senha().toUtf8()));
  const QByteArray registro = zuntest::readFile(zun::platform::TRegistroEstacao::Arquivo());
  // The stored value carries this prefix in place of the plain text.
  EXPECT_TRUE(registro.contains("AES1:")) << registro.toStdString();
  EXPECT_FALSE(registro.contains(FtpStandIn::Senha().toUtf8()));
}

// "Test" fetches with the restart offset of the assumed-size field.
TEST_F(FrmUpdateRapido, TestRetomaDoTamanhoAssumido) {
  Iniciar();
  TfrmUpdateRapido f;
  f.findChild<QLineEdit*>("edPasta")->setText("/www/system/");
  f.findChild<QLineEdit*>("edArquivo")->setText("ZunNfeFINAL.rar");
  f.findChild<QLineEdit*>("edCaminhoLocal")->setText(Local());
  // A plus sign is accepted, as in the field rule tested above.
  f.findChild<QLineEdit*>("edTamanhoAssumido")->setText("+1000");
  QDir().mkpath(dir + "/pacotes");
  // The slot is called by name; the call returns false when no such method can be invoked.
  ASSERT_TRUE(QMetaObject::invokeMethod(&f, "Testar"));
  ASSERT_TRUE(Esperar([&] { return f.Mensagens().join('\n').contains("Test:"); }));
  EXPECT_EQ(Rest(), QList<qint64>{1000});
  // The file begins with the server's byte 1000: the bytes skipped are not padded in front.
  EXPECT_EQ(zuntest::readFile(Local() + ".parcial"), pacote.mid(1000));
  ASSERT_TRUE(QMetaObject::invokeMethod(&f, "LimparMensagens"));
  EXPECT_TRUE(f.Mensagens().isEmpty());
}

// A package the server does not have ends with the transfer's error in the message list (78:
// the remote file was not found).
TEST_F(FrmUpdateRapido, PacoteAusenteTerminaComOErroDoServidor) {
  Iniciar();
  TfrmUpdateRapido f;
  Botao(f, "btnMasterCompleto")->click();
  // The wait is for exactly one such line, so the failure is reported once.
  ASSERT_TRUE(Esperar([&] { return f.Mensagens().filter(QStringLiteral("Finished, error #")).size() == 1; }))
      << f.Mensagens().join('\n');
  // The blank after 78 keeps a longer number from passing as this one.
  EXPECT_TRUE(f.Mensagens().filter("Finished, error #").first().startsWith("Finished, error #78 "))
      << f.Mensagens().join('\n');
  EXPECT_TRUE(Abertos(ui).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir + "/pacotes/VekMaster.rar"));
}
