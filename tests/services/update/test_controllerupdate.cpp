// The program's self-update against the loopback FTP server: the version rule, the three
// cards and their progress, the updater's command line, and every refusal of a download whose
// signature does not check.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <functional>

#include "ambienteupdate.h"
#include "base/excecoes.h"
#include "httpstandin.h"
#include "platform/registroestacao.h"
#include "qt_gtest_print.h"
#include "qtapp.h"
#include "services/update/assinaturaupdate.h"
#include "services/update/controllerupdate.h"
#include "services/update/versaoupdate.h"

using zuntest::FtpStandIn;

namespace {

using zuntest::Esperar;

// The workbench's update panel, as the workbench builds it.
struct Painel {
  // Declared first because `card` and `timer` take its address as their parent. The widgets made
  // without a parent get one in the constructor, so destroying `janela` frees the whole tree and
  // nothing here is deleted by hand.
  QWidget janela;
  QStackedWidget* card = new QStackedWidget(&janela);
  QLabel* lbStatus = new QLabel(QStringLiteral("Sistema Atualizado"));
  QCheckBox* chk = new QCheckBox(QStringLiteral("Atualizar ao terminar de baixar"));
  QPushButton* btnInicia = new QPushButton(QStringLiteral("Atualizar"));
  QLabel* lbProgresso = new QLabel;
  QProgressBar* pgb = new QProgressBar;
  QPushButton* btnConclui = new QPushButton(QStringLiteral("Sim"));
  QTimer* timer = new QTimer(&janela);
  Painel() {
    auto* c0 = new QWidget;
    lbStatus->setParent(c0);
    chk->setParent(c0);
    btnInicia->setParent(c0);
    // Both start hidden, so a test that finds them not hidden knows the controller showed them.
    chk->hide();
    btnInicia->hide();
    auto* c1 = new QWidget;
    lbProgresso->setParent(c1);
    pgb->setParent(c1);
    auto* c2 = new QWidget;
    btnConclui->setParent(c2);
    // The order of these calls fixes the page indexes the tests compare: 0 for the status, 1 for
    // the progress, 2 for the question with "Sim". `addWidget` also hands each page to the stack,
    // which then owns it.
    card->addWidget(c0);
    card->addWidget(c1);
    card->addWidget(c2);
    // Three minutes in milliseconds. The timer is left stopped, and a test that needs it running
    // starts it itself.
    timer->setInterval(180000);
  }
};

// A base class instead of a line in `SetUp`: bases are built before members, and the fixture's
// `Painel` member holds widgets, which need a `QApplication` to exist already.
struct ComAplicacao {
  ComAplicacao() { zuntest::qtApp(); }
};

// The tests call `Iniciar` to bring up server, settings and controller, then `Verificar` to run a
// check, and read the result from the widgets in `p`, the files in `prog` and the server's command
// log. `controller` is declared last, so it goes before the widgets it was given pointers to.
class ControllerUpdate : public ::testing::Test, ComAplicacao {
 protected:
  // The starting point is an update waiting: 1.2.3 in the program's folder and a signed 1.2.4 on
  // the server's disk. The server itself is not started here, so a test can still change the files
  // or the server's options first.
  void SetUp() override {
    dir = zuntest::makeTempDir(QStringLiteral("update"));
    prog = dir + QStringLiteral("/programa/");
    raiz = dir + QStringLiteral("/ftp");
    QDir().mkpath(prog);
    // A whole number of KiB, so the progress bar's maximum can be checked as exactly 300.
    arquivo = zuntest::Conteudo(300 * 1024);
    PublicarNoServidor(QStringLiteral("1.2.4"), arquivo);
    zuntest::writeFile(prog + QStringLiteral("VersaoZunNfe.Ini"), "[VersaoLocal]\nNumero=1.2.3\n");
    // The recording stand-in of the updater, in the program's folder.
    CriarAtualizador(prog + QStringLiteral("Updt"), prog + QStringLiteral("argumentos.txt"));
  }
  // The controller goes first, while the settings file of this test is still the one selected.
  // That selection is static and would otherwise outlast the test.
  void TearDown() override {
    controller.reset();
    zun::platform::TRegistroEstacao::DefinirArquivo(QString());
  }

  // Can be called again to replace what is published. A failed assertion in here leaves this
  // helper but not the test that called it.
  void PublicarNoServidor(const QString& versao, const QByteArray& conteudo, bool assinar = true) {
    zuntest::writeFile(raiz + QStringLiteral("/www/down/VersaoZunNfeFTP.Ini"),
                       "[VersaoFTP]\nNumero=" + versao.toUtf8() + "\n");
    const QString rar = raiz + QStringLiteral("/www/down/ZunNfe.rar");
    zuntest::writeFile(rar, conteudo);
    // A signature left by an earlier call would otherwise stay beside an archive that is meant to
    // be unsigned.
    QFile::remove(rar + QStringLiteral(".sig"));
    if (assinar) ASSERT_TRUE(zuntest::Assinar(rar));
  }
  // Writes a shell script that prints each of its arguments on a line of `registro`. The quoted
  // `$@` keeps an argument with blanks in one piece, and the record's existence alone shows that
  // the script ran.
  static void CriarAtualizador(const QString& caminho, const QString& registro) {
    zuntest::writeFile(caminho, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + registro.toUtf8() + "\"\n");
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The order matters: the port is known once the server runs, the settings need the port, and the
  // controller is built after the settings are in place.
  void Iniciar(int bytesPorSegundo = 0, bool comChave = true, FtpStandIn::Tls tls = FtpStandIn::Tls::Nenhum) {
    QString erro;
    ASSERT_TRUE(ftp.Iniciar(raiz, tls, bytesPorSegundo, &erro)) << erro.toStdString();
    zuntest::ConfigurarAtualizacao(dir, ftp.Porta(), comChave);
    Criar();
  }
  void Criar() {
    // `make_unique` would build the new controller while the old one still lived, and for that
    // moment both would be attached to the same widgets.
    controller.reset();
    controller = std::make_unique<TControllerUPDate>(nullptr, p.card, p.btnConclui, p.timer, p.btnInicia,
                                                     p.chk, p.lbProgresso, p.pgb, p.lbStatus);
    // Taken from `prog` at this moment, so a test that wants another folder changes `prog` before
    // it calls `Iniciar`.
    controller->DefinirPastaAplicacao(prog);
    controller->Adicional.clear();
    controller->ArquivoINIFtp = QStringLiteral("VersaoZunNfeFTP.Ini");
    controller->ArquivoINILocal = QStringLiteral("VersaoZunNfe.Ini");
    controller->NomeArquivoRARAtualizacao = QStringLiteral("ZunNfe.rar");
    controller->NomeExecutavelSemExtensao = QStringLiteral("ZunNfe");
    controller->PastadoFTP = QStringLiteral("www/down/");
  }
  // Runs one check to its end.
  void Verificar() {
    // The spy is connected before the check starts, so the closing signal cannot slip by. The wait
    // runs the event loop, which the controller needs to update the widgets.
    QSignalSpy fim(controller.get(), &TControllerUPDate::VerificacaoConcluida);
    controller->VerificaUpdate();
    ASSERT_TRUE(Esperar([&] { return fim.count() > 0; }, 60000)) << "the check never ended";
  }
  // The file names asked for, in the order of the server's log, so a comparison checks both which
  // files were fetched and in which order.
  QStringList Retrieved() const {
    QStringList r;
    for (const QJsonValue& v : ftp.Comandos(QStringLiteral("RETR")))
      r << v.toObject().value(QStringLiteral("arg")).toString();
    return r;
  }
  QStringList ArgumentosRegistrados() const {
    QByteArray t = zuntest::readFile(prog + QStringLiteral("argumentos.txt"));
    // The script ends each argument with a newline, and the last one would add an empty element to
    // the list. An empty text still splits into one element, so the full count of 14 is what tells
    // a finished record.
    if (t.endsWith('\n')) t.chop(1);
    return QString::fromUtf8(t).split(u'\n');
  }
  bool AtualizadorRodou() const { return QFileInfo::exists(prog + QStringLiteral("argumentos.txt")); }

  QString dir, prog, raiz;
  QByteArray arquivo;
  FtpStandIn ftp;
  Painel p;
  std::unique_ptr<TControllerUPDate> controller;
};

}  // namespace

TEST(RegraVersao, NumerosSemPontosEmSessentaEQuatroBits) {
  struct Caso {
    QString local, remota;
    bool atualiza;
  };
  // The dots are dropped and the rest is read as one number: 1.2.3 becomes 123, less than 124. An
  // empty or non-numeric remote version counts 0 and so does not start an update, while an empty
  // local version is below any positive one. 99999 against 100000 shows that numbers are compared,
  // not texts.
  const Caso casos[] = {{"1.2.3", "1.2.4", true}, {"1.2.4", "1.2.4", false}, {"3.2.7.6.7", "3.2.7.6.8", true},
                        {"1.2.3", "", false},     {"1.2.3", "abc", false},   {"", "1", true},
                        {"99999", "100000", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE((c.local + " / " + c.remota).toStdString());
    EXPECT_EQ(zun::update::NumeroVersao(c.local) < zun::update::NumeroVersao(c.remota), c.atualiza);
  }
  // 32768 is one more than a signed 16-bit integer can hold.
  EXPECT_EQ(zun::update::NumeroVersao(QStringLiteral("3.2.7.6.8")), 32768);
  EXPECT_EQ(zun::update::NumeroVersao(QStringLiteral("abc")), 0);
  // A missing file or key counts 0.
  const QString dir = zuntest::makeTempDir(QStringLiteral("versao"));
  EXPECT_EQ(zun::update::VersaoDoIni(dir + QStringLiteral("/nada.ini"), QStringLiteral("VersaoFTP")), 0);
  // The file exists and has a `Numero`, but under another section, which must not be picked up.
  zuntest::writeFile(dir + QStringLiteral("/v.ini"), "[Outra]\nNumero=5\n");
  EXPECT_EQ(zun::update::VersaoDoIni(dir + QStringLiteral("/v.ini"), QStringLiteral("VersaoFTP")), 0);
}

TEST(ProgressoUpdate, MaximoEmKibEPercentual) {
  const qint64 dez = 10 * 1024 * 1024;
  // Whole KiB, rounded down: 10 MiB gives 10240, and 1023 bytes give 0.
  EXPECT_EQ(zun::update::MaximoProgresso(dez), 10240);
  EXPECT_EQ(zun::update::MaximoProgresso(1023), 0);
  EXPECT_EQ(zun::update::TextoPercentual(dez / 2, dez), "50%");
  EXPECT_EQ(zun::update::TextoPercentual(dez, dez), "100%");
  EXPECT_EQ(zun::update::TextoPercentual(0, dez), "0%");
  // 3072 bytes are 3 KiB; over a total taken as 1 that makes 300%, and there is no division by
  // zero.
  EXPECT_EQ(zun::update::TextoPercentual(3 * 1024, 0), "300%");  // the Part's "1 when 0"
}

// A download is accepted under its final name only with a good signature of the publisher.
TEST(AssinaturaUpdate, SoArquivoAssinadoPeloPublicadorFicaComONomeFinal) {
  // One kind of damage per round. The first three faults concern the file or its signature and
  // share one message; the two about the key each have their own, so a wrong setup can be told
  // from a bad download.
  enum class Estrago { Nenhum, UmByte, SemAssinatura, OutraChave, SemChave, ChaveIlegivel };
  struct Caso {
    Estrago estrago;
    bool aceito;
    const char* motivo;
  };
  const Caso casos[] = {
      {Estrago::Nenhum, true, ""},
      {Estrago::UmByte, false, "Atualização recusada: assinatura ausente ou inválida."},
      {Estrago::SemAssinatura, false, "Atualização recusada: assinatura ausente ou inválida."},
      {Estrago::OutraChave, false, "Atualização recusada: assinatura ausente ou inválida."},
      {Estrago::SemChave, false, "Atualização recusada: chave pública do publicador não configurada."},
      {Estrago::ChaveIlegivel, false, "Atualização recusada: chave pública do publicador ilegível."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.estrago));
    const QString dir = zuntest::makeTempDir(QStringLiteral("assinatura"));
    const QString final = dir + QStringLiteral("/ZunNfe.rar");
    const QString parcial = zun::update::ArquivoParcial(final);
    QByteArray dados = zuntest::Conteudo(5000);
    ASSERT_TRUE(zuntest::writeFile(parcial, dados));
    // Signed while the bytes are still good. The stranger's key makes a well-formed signature that
    // does not belong to the configured public key.
    ASSERT_TRUE(zuntest::Assinar(parcial, c.estrago == Estrago::OutraChave));
    // `Assinar` names the signature after the file it signs, here the partial one, but the check
    // looks for it beside the final name.
    QFile::rename(parcial + QStringLiteral(".sig"), zun::update::ArquivoAssinatura(final));
    if (c.estrago == Estrago::UmByte) {
      // Flips the lowest bit of one byte in the middle, after signing. The length stays 5000, so
      // nothing but the signature can tell the difference.
      dados[2500] = char(dados[2500] ^ 1);
      zuntest::writeFile(parcial, dados);
    }
    if (c.estrago == Estrago::SemAssinatura) QFile::remove(zun::update::ArquivoAssinatura(final));
    QString chave = zuntest::Chaves().publica;
    if (c.estrago == Estrago::SemChave) chave.clear();
    if (c.estrago == Estrago::ChaveIlegivel) {
      // A file that exists but holds no key, unlike the round before it, where the path itself is
      // empty.
      chave = dir + QStringLiteral("/chave.pem");
      zuntest::writeFile(chave, "não é uma chave");
    }
    // An older file already sits under the final name. Acceptance has to replace it and refusal
    // has to remove it, or the old content could be taken for the new download.
    zuntest::writeFile(final, "um arquivo antigo sob o nome final");
    QString motivo;
    EXPECT_EQ(zun::update::AceitaDownload(final, chave, &motivo), c.aceito);
    EXPECT_EQ(motivo, QString::fromUtf8(c.motivo));
    // Gone either way: renamed to the final name when accepted, deleted when refused.
    EXPECT_FALSE(QFileInfo::exists(parcial));
    EXPECT_EQ(QFileInfo::exists(final), c.aceito);
    if (c.aceito) {
      EXPECT_EQ(zuntest::readFile(final), dados);
      // Acceptance is not the last word: the file is checked again just before use, because it may
      // lie on disk for a while in between.
      EXPECT_TRUE(zun::update::ConfereAntesDoUso(final, chave, &motivo));
      // Changed after the check: refused at use, and deleted.
      zuntest::writeFile(final, dados + "x");
      EXPECT_FALSE(zun::update::ConfereAntesDoUso(final, chave, &motivo));
      EXPECT_FALSE(QFileInfo::exists(final));
    } else {
      // A refusal takes the signature along too, so the next download starts without leftovers.
      EXPECT_FALSE(QFileInfo::exists(zun::update::ArquivoAssinatura(final)));
    }
  }
}

TEST_F(ControllerUpdate, NovaVersaoBaixaMostraOsCardsEOSimIniciaOAtualizador) {
  Iniciar(64 * 1024);  // a few seconds of download
  // The window keeps working during the download: a timer of the UI thread keeps firing.
  int batidas = 0;
  QTimer batida;
  QObject::connect(&batida, &QTimer::timeout, [&] { ++batidas; });
  // Every 20 ms, fired by the event loop. If the download blocked the UI thread, the count would
  // stand still and the check for more than 40 beats would fail.
  batida.start(20);
  QSet<int> cards;
  QStringList percentuais;
  QObject::connect(p.card, &QStackedWidget::currentChanged, [&](int i) { cards << i; });
  QObject::connect(&batida, &QTimer::timeout, [&] {
    // Samples the label while card 1 is up and keeps a text only when it differs from the last
    // one, so the list's size counts the changes seen and not the ticks.
    if (p.card->currentIndex() == 1 && (percentuais.isEmpty() || percentuais.last() != p.lbProgresso->text()))
      percentuais << p.lbProgresso->text();
  });
  // Started here so that its being stopped by the check can be seen.
  p.timer->start();
  QSignalSpy fim(controller.get(), &TControllerUPDate::VerificacaoConcluida);
  QElapsedTimer chamada;
  chamada.start();
  controller->VerificaUpdate();
  EXPECT_LT(chamada.elapsed(), 1000) << "the check returns at once";
  EXPECT_FALSE(p.timer->isActive()) << "no second check while one runs";
  ASSERT_TRUE(Esperar([&] { return fim.count() > 0; }, 60000));

  EXPECT_EQ(p.lbStatus->text(), "Nova atualização disponível");
  EXPECT_TRUE(p.lbStatus->styleSheet().contains("red"));
  // `isHidden` and not `isVisible`: the window is never shown, so `isVisible` would be false even
  // for a widget the controller has shown.
  EXPECT_FALSE(p.chk->isHidden());
  EXPECT_FALSE(p.btnInicia->isHidden());
  EXPECT_TRUE(cards.contains(1));
  EXPECT_GE(percentuais.size(), 3) << percentuais.join(' ').toStdString();
  // 300 * 1024 bytes in KiB.
  EXPECT_EQ(p.pgb->maximum(), 300);
  EXPECT_GT(batidas, 40);
  EXPECT_EQ(p.card->currentIndex(), 2);
  EXPECT_EQ(zuntest::readFile(prog + "ZunNfe.rar"), arquivo);
  EXPECT_TRUE(QFileInfo::exists(prog + "ZunNfe.rar.sig"));
  EXPECT_TRUE(QFileInfo::exists(prog + "VersaoZunNfeFTP.Ini"));
  EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar.parcial"));
  EXPECT_FALSE(AtualizadorRodou()) << "nothing runs before \"Sim\"";

  // The FTP settings on the wire.
  EXPECT_EQ(Retrieved(), QStringList({"VersaoZunNfeFTP.Ini", "ZunNfe.rar", "ZunNfe.rar.sig"}));
  for (const QJsonValue& v : ftp.Comandos("TYPE")) EXPECT_EQ(v.toObject().value("arg").toString(), "I");
  // Either passive command will do; which one is used depends on the client and the address
  // family.
  EXPECT_FALSE(ftp.Comandos("EPSV").isEmpty() && ftp.Comandos("PASV").isEmpty());
  EXPECT_TRUE(ftp.Comandos("PORT").isEmpty() && ftp.Comandos("EPRT").isEmpty()) << "passive only";
  for (const QJsonValue& v : ftp.Comandos("CONNECT"))
    EXPECT_EQ(v.toObject().value("ip").toString(), "127.0.0.1");
  QSet<int> conexoesRetr;
  for (const QJsonValue& v : ftp.Comandos("RETR")) conexoesRetr << v.toObject().value("conn").toInt();
  // The log numbers its connections, so three RETR with three different numbers mean that none was
  // reused.
  EXPECT_EQ(conexoesRetr.size(), 3) << "a new connection per transfer";

  p.btnConclui->click();
  ASSERT_TRUE(Esperar([&] { return AtualizadorRodou() && !ArgumentosRegistrados().isEmpty(); }));
  // The shell creates the record when it opens the redirection, before it has printed anything.
  // This gives it up to 3 seconds to write all 14 lines; the result is ignored because the
  // comparison below shows what differs.
  Esperar([&] { return ArgumentosRegistrados().size() == 14; }, 3000);
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  EXPECT_EQ(
      ArgumentosRegistrados(),
      QStringList({"e", "-aoa", "/MATA", exe, "/DIRETORIO", prog, "/EXESEMEXTENSAO", "ZunNfe", "/NOMERAR",
                   "ZunNfe.rar", "/INIFTP", "VersaoZunNfeFTP.Ini", "/INILOCAL", "VersaoZunNfe.Ini"}));
}

TEST_F(ControllerUpdate, ComAtualizarAoTerminarOAtualizadorIniciaAoFimDoDownload) {
  // A folder with blanks stays one argument.
  prog = dir + QStringLiteral("/pasta do programa/");
  QDir().mkpath(prog);
  zuntest::writeFile(prog + QStringLiteral("VersaoZunNfe.Ini"), "[VersaoLocal]\nNumero=1.2.3\n");
  CriarAtualizador(prog + QStringLiteral("Updt"), prog + QStringLiteral("argumentos.txt"));
  Iniciar();
  // Set after `Iniciar`, because `Criar` clears it.
  controller->Adicional = QStringLiteral(" extra");
  p.chk->setChecked(true);
  Verificar();
  ASSERT_TRUE(Esperar([&] { return ArgumentosRegistrados().size() == 14; }));
  // Index 5 is the value after /DIRETORIO. The blanks in the path did not split it, or the count
  // of 14 would be off as well.
  EXPECT_EQ(ArgumentosRegistrados().at(5), prog);
  // The extra text joins the program's name within the one argument after /MATA and does not
  // become an argument of its own.
  EXPECT_TRUE(ArgumentosRegistrados().at(3).endsWith(" extra"));
}

// Equal versions fetch the INI only; over TLS when the server has it, else in plain FTP with
// the status label's tooltip saying so.
TEST_F(ControllerUpdate, VersoesIguaisSoBaixamOIni) {
  // The same version as the local file, so there is nothing to update.
  PublicarNoServidor(QStringLiteral("1.2.3"), arquivo);
  // Plain FTP goes first on purpose: the widgets live through both rounds, so the second one also
  // shows that the tooltip's warning is taken away again.
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls);
    Iniciar(0, true, tls ? FtpStandIn::Tls::CaTeste : FtpStandIn::Tls::Nenhum);
    // Written after `Iniciar`, which selects the settings file. It names the test authority's
    // certificate, so that the server's own can be verified in the TLS round.
    zun::platform::TRegistroEstacao::GravarValor(
        QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config"),
        QStringLiteral("Certificados CA consultas"), zuntest::HttpStandIn::CaTestePem());
    Verificar();
    EXPECT_EQ(p.lbStatus->text(), "Sistema Atualizado");
    EXPECT_TRUE(p.lbStatus->styleSheet().contains("blue"));
    EXPECT_EQ(p.lbStatus->toolTip(), tls ? QString() : zun::update::AvisoSemTls());
    EXPECT_TRUE(p.chk->isHidden());
    EXPECT_TRUE(p.btnInicia->isHidden());
    EXPECT_EQ(p.card->currentIndex(), 0);
    EXPECT_EQ(Retrieved(), QStringList({"VersaoZunNfeFTP.Ini"}));
    // The log marks each transfer as encrypted or not, so this checks the wire and not just what
    // the label says.
    for (const QJsonValue& v : ftp.Comandos("RETR")) EXPECT_EQ(v.toObject().value("tls").toBool(), tls);
    ftp.Parar();
  }
}

TEST_F(ControllerUpdate, ArquivoJaNaPastaMostraOCard2SemContatarOServidor) {
  Iniciar();
  // As left by an earlier download that was not yet installed. No signature is put beside it: card
  // 2 is shown on the file's presence, and the signature is checked at "Sim".
  zuntest::writeFile(prog + QStringLiteral("ZunNfe.rar"), arquivo);
  Verificar();
  EXPECT_EQ(p.card->currentIndex(), 2);
  EXPECT_EQ(ftp.Conexoes(), 0);
}

TEST_F(ControllerUpdate, DownloadRecusadoEApagadoSemAssinaturaValida) {
  struct Caso {
    const char* nome;
    bool umByte, semSig, semChave;
    const char* motivo;
  };
  const Caso casos[] = {
      {"um byte trocado", true, false, false, "Atualização recusada: assinatura ausente ou inválida."},
      {"sem .sig", false, true, false, "Atualização recusada: assinatura ausente ou inválida."},
      {"sem chave", false, false, true, "Atualização recusada: chave pública do publicador não configurada."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Published anew in each round, which also undoes the damage done by the round before.
    PublicarNoServidor(QStringLiteral("1.2.4"), arquivo, !c.semSig);
    if (c.umByte) {
      QByteArray mudado = arquivo;
      // Changed after signing, so the server offers a good signature for other bytes of the same
      // length.
      mudado[1000] = char(mudado[1000] ^ 0x20);
      zuntest::writeFile(raiz + QStringLiteral("/www/down/ZunNfe.rar"), mudado);
    }
    Iniciar(0, !c.semChave);
    // With the box ticked an accepted download would start the updater at once, which gives the
    // check that it did not run its weight.
    p.chk->setChecked(true);
    Verificar();
    EXPECT_EQ(p.lbStatus->text(), QString::fromUtf8(c.motivo));
    EXPECT_EQ(p.card->currentIndex(), 0);
    EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar"));
    EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar.parcial"));
    EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar.sig"));
    // Delivers what is still queued, so that a late start of the updater would show up in the next
    // line.
    QCoreApplication::processEvents();
    EXPECT_FALSE(AtualizadorRodou());
    // Frees the server object for the next round's `Iniciar`.
    ftp.Parar();
  }
}

// The updater is the one of the program's folder: one earlier on PATH never runs, and without
// one in the folder nothing runs.
TEST_F(ControllerUpdate, AtualizadorSoDaPastaDoPrograma) {
  const QString outra = dir + QStringLiteral("/caminho/");
  CriarAtualizador(outra + QStringLiteral("Updt"), outra + QStringLiteral("argumentos.txt"));
  const QByteArray path = qgetenv("PATH");
  // Put in front of the real PATH, so a lookup by bare name would find this updater first.
  qputenv("PATH", outra.toUtf8() + ':' + path);
  QFile::remove(prog + QStringLiteral("Updt"));
  Iniciar();
  p.chk->setChecked(true);
  Verificar();
  QCoreApplication::processEvents();
  // The environment belongs to the whole process, so it is put back before the results are
  // compared. A failed assertion inside `Verificar` returns to this test and still reaches this
  // line.
  qputenv("PATH", path);
  EXPECT_EQ(p.lbStatus->text(), "Atualizador Updt não encontrado na pasta do programa.");
  EXPECT_FALSE(QFileInfo::exists(outra + QStringLiteral("argumentos.txt")));
  EXPECT_FALSE(AtualizadorRodou());
}

TEST_F(ControllerUpdate, ArquivoTrocadoDepoisDoCard2EhRecusadoNoSim) {
  Iniciar();
  Verificar();
  ASSERT_EQ(p.card->currentIndex(), 2);
  // The same length with another seed: the size gives nothing away, and the `.sig` of the real
  // download still lies beside it.
  zuntest::writeFile(prog + QStringLiteral("ZunNfe.rar"), zuntest::Conteudo(300 * 1024, 9));
  p.btnConclui->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(p.lbStatus->text(), "Atualização recusada: assinatura ausente ou inválida.");
  EXPECT_EQ(p.card->currentIndex(), 0);
  EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar"));
  EXPECT_FALSE(AtualizadorRodou());
}

TEST_F(ControllerUpdate, LoginRecusadoMostraOErro) {
  Iniciar();
  // After `Iniciar`, which has just stored the right password.
  zun::update::GravaSenhaFtp(QStringLiteral("senha errada"));
  Verificar();
  EXPECT_TRUE(p.lbStatus->text().startsWith("Falha ao conectar ao servidor de atualização"))
      << p.lbStatus->text();
  EXPECT_EQ(p.card->currentIndex(), 0);
  EXPECT_FALSE(ftp.Comandos("LOGIN_FAILED").isEmpty());
  // The refusal comes before any file is asked for.
  EXPECT_TRUE(Retrieved().isEmpty());
}

// A transfer cut by the server leaves nothing under the final name; the next check downloads
// it again.
TEST_F(ControllerUpdate, TransferenciaCortadaNaoDeixaArquivoEANovaVerificacaoBaixaDeNovo) {
  Iniciar(100 * 1024);
  // `Verificar` would wait for the end, but this test has to act in the middle of the transfer.
  QSignalSpy fim(controller.get(), &TControllerUPDate::VerificacaoConcluida);
  controller->VerificaUpdate();
  // At 100 KiB per second the 300 KiB take about 3 seconds, so past 50 KiB the cut lands well
  // inside the transfer. While the file does not exist its size reads 0 and the wait goes on.
  ASSERT_TRUE(Esperar([&] { return QFileInfo(prog + "ZunNfe.rar.parcial").size() > 50 * 1024; }));
  ftp.Parar();
  ASSERT_TRUE(Esperar([&] { return fim.count() > 0; }, 60000));
  EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar"));
  EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar.parcial"));
  EXPECT_TRUE(p.lbStatus->text().startsWith("Falha no download da atualização")) << p.lbStatus->text();
  EXPECT_EQ(p.card->currentIndex(), 0);

  // Started directly and not through the fixture's `Iniciar`, which would build a new controller.
  // The same controller has to recover from the failure, and it finds the new port in the settings
  // rewritten here.
  ASSERT_TRUE(ftp.Iniciar(raiz));
  zuntest::ConfigurarAtualizacao(dir, ftp.Porta());
  Verificar();
  EXPECT_EQ(p.card->currentIndex(), 2);
  EXPECT_EQ(zuntest::readFile(prog + "ZunNfe.rar"), arquivo);
}

// A server that does not tell the archive's size: card 1 without a percentage, and the download
// still completes.
TEST_F(ControllerUpdate, TamanhoDesconhecidoDeixaOPercentualParado) {
  // Set before the server starts, so it holds from the first command on.
  ftp.SemTamanho(true);
  Iniciar(64 * 1024);
  QStringList textos;
  QTimer amostra;
  QObject::connect(&amostra, &QTimer::timeout, [&] {
    if (p.card->currentIndex() == 1) textos << p.lbProgresso->text();
  });
  amostra.start(20);
  Verificar();
  EXPECT_FALSE(textos.isEmpty()) << "card 1 shown during the download";
  // No sampled text had a percent sign, not even "0%".
  EXPECT_EQ(textos.filter(QStringLiteral("%")), QStringList());
  EXPECT_EQ(controller->FnTamanhoTotal.load(), 0);
  EXPECT_EQ(p.card->currentIndex(), 2);
  EXPECT_EQ(zuntest::readFile(prog + "ZunNfe.rar"), arquivo);
}

TEST_F(ControllerUpdate, SemServidorConfiguradoAVerificacaoLevantaErro) {
  // A settings file without a server address. `Criar` is called alone, since `Iniciar` would write
  // one.
  zun::platform::TRegistroEstacao::DefinirArquivo(dir + QStringLiteral("/vazio.ini"));
  Criar();
  // The error is raised in the calling thread before any work begins, and the controller must not
  // be left marked as busy, which the next line checks.
  EXPECT_THROW(controller->VerificaUpdate(), EOvException);
  EXPECT_FALSE(controller->EmAndamento());
}

// Destroying the controller during a download stops it and waits for the worker.
TEST_F(ControllerUpdate, DestruirDuranteODownloadInterrompe) {
  // At 50 KiB per second the whole file takes about 6 seconds. The destructor is called after some
  // 10 KiB, so ending in under 3 seconds shows that it did not wait for the download to finish.
  Iniciar(50 * 1024);
  controller->VerificaUpdate();
  ASSERT_TRUE(Esperar([&] { return QFileInfo(prog + "ZunNfe.rar.parcial").size() > 10 * 1024; }));
  QElapsedTimer t;
  t.start();
  controller.reset();
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_FALSE(QFileInfo::exists(prog + "ZunNfe.rar"));
}
