// The port object on real ports: a pseudo-terminal as the serial line, a loopback TCP
// receiver, files, hooks, a private print server, and the loopback back end where a test must
// make the port misbehave.
#include <gtest/gtest.h>
#include <termios.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "devices/ovdevice.h"
#include "mensagemerro.h"
#include "platform/registroestacao.h"
#include "portaloopback.h"
#include "portasteste.h"
#include "testenv.h"

using zun::platform::TRegistroEstacao;

namespace {

// Drives TOvDevice through its whole cycle: the port name sets the type, activation opens what is
// behind it, and bytes are sent and read until it is deactivated. The fixture maps names such as
// COM9 to device nodes in a temporary registry file, so the same calls reach a pseudo-terminal, a
// missing node or a plain file. Steps that leave no other trace are checked in the log of the
// device, which the helpers here split at each CR LF, without the empty piece after the last one.
// A port must be chosen before activation and cannot change while the device is active.
QStringList linhasDoLog(const QString& arquivo) {
  QString t = QString::fromLatin1(zuntest::readFile(arquivo));
  QStringList linhas = t.split(QStringLiteral("\r\n"));
  if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
  return linhas;
}

// The texts of the log lines, without "-- " and the time stamp.
QStringList textosDoLog(const QString& arquivo) {
  QStringList r;
  // The prefix has a fixed width: 3 characters of "-- ", 18 of date and time, and one space make
  // 22.
  for (const QString& l : linhasDoLog(arquivo)) r << l.mid(22);
  return r;
}

// Keeps each test away from the registry file and print server of the machine, and puts the print
// server variable back afterwards.
class Dispositivo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps references to these arguments, so they must live as long as it does.
    // Another suite may have created the application already, and there can be only one.
    static int argc = 1;
    static char nome[] = "zuntest";
    static char* argv[] = {nome, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void SetUp() override {
    pasta_ = zuntest::makeTempDir(QStringLiteral("zuntest-devices"));
    TRegistroEstacao::DefinirArquivo(pasta_ + QStringLiteral("/registro.ini"));
    // No print server unless the test starts its own.
    servidorAnterior_ = qgetenv("CUPS_SERVER");
    // A port just found free has no server behind it, so looking up a printer finds no queue of
    // the machine.
    qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(zuntest::portaLivre()).toUtf8());
  }
  void TearDown() override {
    TRegistroEstacao::DefinirArquivo(QString());
    qputenv("CUPS_SERVER", servidorAnterior_);
    QDir(pasta_).removeRecursively();
  }
  // Ties a port name to a path in the registry file. It has to run before the device is activated,
  // which is when the path is opened.
  void mapear(const QString& porta, const QString& no) {
    TRegistroEstacao::GravarValor(ChavePortasEstacao(), porta, no);
  }
  QString pasta_;
  QByteArray servidorAnterior_;
};

}  // namespace

TEST_F(Dispositivo, DeduzOTipoPeloNomeDaPorta) {
  struct Caso {
    const char* porta;
    const char* guardada;
    TOvDeviceType tipo;
  };
  // Plain LPT and COM names are stored in capitals; file names keep their case, since it matters
  // on disk. The "\\.\" form of a COM name is serial, while another name with leading backslashes
  // is a file as long as no print queue matches it.
  const Caso casos[] = {
      {"lpt1", "LPT1", dtParallel},
      {"com3", "COM3", dtSerial},
      {"\\\\.\\COM12", "\\\\.\\COM12", dtSerial},
      {"RAW:Etiquetas", "RAW:Etiquetas", dtRawPrinter},
      {"*", "*", dtRawPrinter},
      {"TCP:10.0.0.5", "TCP:10.0.0.5", dtTCP},
      {"saida.TXT", "saida.TXT", dtFile},
      {"c:\\temp\\saida.txt", "c:\\temp\\saida.txt", dtFile},
      {"FILE:saida.prn", "FILE:saida.prn", dtFile},
      {"\\\\servidor\\zebra", "\\\\servidor\\zebra", dtFile},
      {"USB", "USB", dtHook},
      {"DLL", "DLL", dtHook},
      {"XYZ", "XYZ", dtNenhum},
  };
  for (const Caso& c : casos) {
    // A new device for each name, so no type is left over from the case before.
    TOvDevice d;
    d.SetPorta(QString::fromUtf8(c.porta));
    EXPECT_EQ(d.Porta(), QString::fromUtf8(c.guardada)) << c.porta;
    // Compares the names of the types, so a failure prints words instead of numbers.
    EXPECT_EQ(NomeDeviceType(d.DeviceType()), NomeDeviceType(c.tipo)) << c.porta;
  }

  // SetPorta accepts an unknown name without an error; activation refuses it with the same message
  // as a device that never got a port.
  TOvDevice nenhum;
  nenhum.SetPorta(QStringLiteral("XYZ"));
  EXPECT_EQ(erroDe([&] { nenhum.Ativar(); }), QStringLiteral("Porta não definida"));
  EXPECT_FALSE(nenhum.Ativo());
  TOvDevice vazio;
  EXPECT_EQ(erroDe([&] { vazio.Ativar(); }), QStringLiteral("Porta não definida"));

  TOvDevice lpt;
  lpt.SetPorta(QStringLiteral("LPT1"));
  EXPECT_EQ(erroDe([&] { lpt.SetDeviceType(dtTCP); }),
            QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta"));
  // The refused type must not have replaced the one deduced from the port.
  EXPECT_EQ(lpt.DeviceType(), dtParallel);
  // A parallel port may be written as a file; a serial name may not.
  lpt.SetDeviceType(dtFile);
  EXPECT_EQ(lpt.DeviceType(), dtFile);
  TOvDevice com;
  com.SetPorta(QStringLiteral("COM1"));
  EXPECT_FALSE(erroDe([&] { com.SetDeviceType(dtFile); }).isEmpty());
}

TEST_F(Dispositivo, PortaTcpPadraoEPortaInformada) {
  struct Caso {
    const char* porta;
    const char* endereco;
    // Without a number the port is 9100, and a colon with nothing after it counts as no number.
    const char* portaTcp;
  } casos[] = {{"TCP:10.0.0.5", "10.0.0.5", "9100"},
               {"TCP:10.0.0.5:6101", "10.0.0.5", "6101"},
               {"TCP:impressora:", "impressora", "9100"}};
  for (const Caso& c : casos) {
    // Takes over the port of this name, so it must exist before the device is activated. Nothing
    // is sent to the network.
    zuntest::PortaLoopback lb(QString::fromUtf8(c.porta));
    TOvDevice d;
    d.SetPorta(QString::fromUtf8(c.porta));
    EXPECT_EQ(d.DeviceType(), dtTCP);
    d.Ativar();
    EXPECT_EQ(d.IpTCP(), QString::fromUtf8(c.endereco)) << c.porta;
    EXPECT_EQ(d.PortaTCP(), QString::fromUtf8(c.portaTcp)) << c.porta;
    // The back end records the address it was asked to open, which shows that the default number
    // is really used and not just reported.
    EXPECT_EQ(lb.estado().aberta, d.IpTCP() + QLatin1Char(':') + d.PortaTCP());
    d.SetTimeOut(0);
    EXPECT_EQ(d.TimeOut(), 0);  // a TCP port keeps 0: the connect wait is the system's
    EXPECT_EQ(d.TimeOutMilissegundos(), 0);
  }
}

TEST_F(Dispositivo, SerialNumPseudoTerminal) {
  zuntest::ParPty pty;
  // Stops here if there is no terminal, since the rest would only fail for that reason.
  ASSERT_TRUE(pty.ok());
  mapear(QStringLiteral("COM9"), pty.escravo());
  TOvDevice d;
  d.ArqLOG = pasta_ + QStringLiteral("/serial.log");
  d.SetPorta(QStringLiteral("COM9"));
  d.SetParamsString(QStringLiteral("BAUD=19200 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS"));
  // RTS/CTS turns on hardware flow as well, so the text read back has one word more than the one
  // given.
  EXPECT_EQ(d.ParamsString(), QStringLiteral("BAUD=19200 DATA=7 PARITY=E STOP=2 HANDSHAKE=RTS/CTS HARDFLOW"));
  EXPECT_EQ(d.HandShake(), hsRTS_CTS);
  EXPECT_TRUE(d.HardFlow());
  d.Ativar();
  ASSERT_TRUE(d.Ativo());

  // A Linux pseudo-terminal keeps 8 data bits without parity whatever it is asked: the line
  // shows the speed, stop bits and flow; the refused settings are in the log.
  termios t{};
  // Reads the settings through the test's own descriptor of the line, so it sees what the system
  // applied and not what the device remembers.
  ASSERT_EQ(::tcgetattr(pty.descritorEscravo(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  // If the line took 7 bits, even parity means the parity bit on and the odd bit off. Otherwise
  // the refusal must be in the log, and activation has gone on despite it.
  if ((t.c_cflag & CSIZE) == CS7) {
    EXPECT_TRUE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & PARODD);
  } else {
    EXPECT_TRUE(textosDoLog(d.ArqLOG).contains(QStringLiteral("  A porta não aceitou: DATA=7 PARITY=E")));
  }

  // Control bytes, carriage returns and bytes above 127 must arrive unchanged, so the line may not
  // translate or filter any of them.
  const QByteArray job("\x02L\r\x02m\rH10\r\x80\xC7\xFF fim\r", 17);
  d.EnviaString(job);
  EXPECT_EQ(pty.lerDoMestre(job.size()), job);

  pty.escreverNoMestre("ABC\rDEF");
  // The terminator ends the read and is left out of the result. What came after it waits for the
  // next read, which takes it by count.
  EXPECT_EQ(d.LeString(0, 0, "\r"), QByteArray("ABC"));
  EXPECT_EQ(d.LeString(0, 3), QByteArray("DEF"));

  EXPECT_EQ(
      erroDe([&] { d.SetBaud(49); }),
      QStringLiteral(
          "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600"));
  // A refused speed leaves the earlier one in place.
  EXPECT_EQ(d.Baud(), 19200);
  // RTS on a pseudo-terminal is not supported: the activation logged it and went on.
  const QStringList log = textosDoLog(d.ArqLOG);
  EXPECT_TRUE(log.contains(QStringLiteral("  Serial.RTS")));
  EXPECT_TRUE(log.contains(QStringLiteral("  Serial.Connect(COM9)")));
  d.Desativar();
  EXPECT_FALSE(d.Ativo());
}

TEST_F(Dispositivo, SerialInexistenteEValoresRecusados) {
  // The name is mapped, but its node does not exist, so activation fails because of the port and
  // not because of the name.
  mapear(QStringLiteral("COM8"), pasta_ + QStringLiteral("/nao-existe"));
  TOvDevice d;
  d.SetPorta(QStringLiteral("COM8"));
  EXPECT_EQ(erroDe([&] { d.Ativar(); }), QStringLiteral("Porta COM8 não encontrada"));
  EXPECT_FALSE(d.Ativo());

  EXPECT_EQ(
      erroDe([&] { d.SetBaud(49); }),
      QStringLiteral(
          "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600"));
  // No speed was set before, so the refused value leaves the default.
  EXPECT_EQ(d.Baud(), 9600);
  EXPECT_EQ(erroDe([&] { d.SetData(9); }),
            QStringLiteral(
                "Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8"));
  d.SetTimeOut(0);
  // A serial port raises a time-out of 0 to 1, unlike a TCP port, which keeps 0.
  EXPECT_EQ(d.TimeOut(), 1);
  // A device that is not active is never on line, so no port is needed for this answer.
  EXPECT_FALSE(d.EmLinha(1));
}

TEST_F(Dispositivo, AcharPortasSeriaisListaAsQueAbrem) {
  zuntest::ParPty pty;
  ASSERT_TRUE(pty.ok());
  mapear(QStringLiteral("COM2"), pty.escravo());
  // COM1 and COM3 are mapped to missing nodes so that real ports of the machine cannot enter the
  // list. The search ends at 3, so these mappings and COM2 cover all of it.
  for (int i : {1, 3}) mapear(QStringLiteral("COM%1").arg(i), pasta_ + QStringLiteral("/nada%1").arg(i));
  TOvDevice d;
  QStringList portas;
  d.AcharPortasSeriais(portas, 3);
  EXPECT_EQ(portas, QStringList{QStringLiteral("COM2")});
}

TEST_F(Dispositivo, EnvioEmPartesComContagemDeFalhas) {
  // This back end takes as many bytes per write as the test tells it to, which a real line would
  // not do on demand.
  zuntest::PortaLoopback lb(QStringLiteral("COM9"));
  TOvDevice d;
  d.ArqLOG = pasta_ + QStringLiteral("/envio.log");
  d.SetPorta(QStringLiteral("COM9"));
  d.Ativar();

  // Nothing, part, nothing, the rest: the walk advances by what was taken.
  lb.aceitar({0, 3, 0, -1});
  // The first write takes nothing, the second takes "ABC", the third nothing, and -1 takes all
  // that is left.
  d.EnviaString("ABCDEFGH");
  EXPECT_EQ(lb.recebido(), QByteArray("ABCDEFGH"));
  QStringList log = textosDoLog(d.ArqLOG);
  // Both lines say 1 because a write that takes something sets the count back to zero.
  EXPECT_EQ(log.filter(QStringLiteral("  FailCount:")),
            (QStringList{QStringLiteral("  FailCount:1"), QStringLiteral("  FailCount:1")}));
  EXPECT_EQ(lb.estado().escritas.at(1), QByteArray("ABCDEFGH"));
  // After "ABC" was taken the next writes offer only the rest, so no byte is sent twice.
  EXPECT_EQ(lb.estado().escritas.at(3), QByteArray("DEFGH"));

  // Nine refusals after one part are forgiven; ten in a row end the send.
  lb.aceitar({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(erroDe([&] { d.EnviaString("XYZ"); }), QStringLiteral("Erro ao enviar dados para a porta: COM9"));
  // The two bytes taken before the failure stay delivered; the error does not undo them, so
  // sending the whole text again would repeat them.
  EXPECT_EQ(lb.recebido(), QByteArray("ABCDEFGHXY"));
  log = textosDoLog(d.ArqLOG);
  EXPECT_TRUE(log.contains(QStringLiteral("  FailCount:10")));
  EXPECT_EQ(log.last(), QStringLiteral("EOvSerial: Erro ao enviar dados para a porta: COM9"));

  // Starts a new log, so the filter below sees the lines of the next send alone.
  QFile::remove(d.ArqLOG);
  d.SendBytesCount = 4;
  d.SendBytesInterval = 50;
  d.EnviaString("0123456789");
  log = textosDoLog(d.ArqLOG);
  // Ten bytes in pieces of 4 go as 4, 4 and 2. The pause follows each piece, the last one too, so
  // this send waits three times 50 milliseconds.
  EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^  (BytesToSend|Sleep)"))),
            (QStringList{QStringLiteral("  BytesToSend:4"), QStringLiteral("  Sleep(50)"),
                         QStringLiteral("  BytesToSend:4"), QStringLiteral("  Sleep(50)"),
                         QStringLiteral("  BytesToSend:2"), QStringLiteral("  Sleep(50)")}));
  // The back end still holds the writes of the earlier sends, so only the last three are compared.
  EXPECT_EQ(lb.estado().escritas.mid(lb.estado().escritas.size() - 3),
            (QList<QByteArray>{"0123", "4567", "89"}));
}

TEST_F(Dispositivo, LeituraPorQuantidadePacoteETerminador) {
  zuntest::PortaLoopback lb(QStringLiteral("COM4"));
  TOvDevice d;
  d.SetPorta(QStringLiteral("COM4"));
  d.SetParamsString(QStringLiteral("BAUD=19200 DATA=7 PARITY=E STOP=2"));
  d.Ativar();
  // COM4 has no mapping here, so the name falls back to the Linux serial node, which counts from
  // zero: 4 becomes ttyS3.
  EXPECT_EQ(lb.estado().aberta, QStringLiteral("/dev/ttyS3"));
  EXPECT_EQ(lb.estado().config.Data, 7);
  EXPECT_EQ(lb.estado().config.Paridade, 'E');
  EXPECT_EQ(lb.estado().config.Stop, 2);
  lb.responder("AB");
  lb.responder("C\x03XY");
  // The answer comes in two parts, "AB" and then "C" with the terminator, and the read joins them.
  // "XY" stays behind, which gives the 2 bytes below.
  EXPECT_EQ(d.LeString(100, 0, "\x03"), QByteArray("ABC"));
  EXPECT_EQ(d.BytesParaLer(), 2);
  EXPECT_EQ(d.LeByte(100), 'X');
  // With neither a count nor a terminator the read returns what has arrived.
  EXPECT_EQ(d.LeString(100), QByteArray("Y"));
  // Nothing arrives: the read ends with a time-out error instead of waiting on.
  EXPECT_FALSE(erroDe([&] { d.LeString(50, 4); }).isEmpty());
  lb.estado().cts = false;
  // Changing the handshake on an active port takes effect at once: RTS goes up without a new
  // activation.
  d.SetHandShake(hsRTS_CTS);
  EXPECT_TRUE(lb.estado().rts);
  // With this handshake the answer follows the CTS line, so it changes as soon as the test raises
  // CTS.
  EXPECT_FALSE(d.EmLinha(1));
  lb.estado().cts = true;
  EXPECT_TRUE(d.EmLinha(1));
  d.Desativar();
  EXPECT_FALSE(d.EmLinha(1));
}

TEST_F(Dispositivo, TcpEntregaOTrabalhoInteiro) {
  zuntest::ReceptorTcp receptor;
  ASSERT_TRUE(receptor.ok());
  receptor.definirResposta("OK\r");
  TOvDevice d;
  // The number is given because the receiver listens on a port chosen at run time, not on the
  // default.
  d.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(receptor.porta()));
  // The job is five times this size, so it has to be sent in several pieces and put together by
  // the receiver.
  d.SendBytesCount = 1000;
  d.Ativar();
  QByteArray job;
  // 5000 bytes run through all 256 values more than once, zero and line ends included.
  for (int i = 0; i < 5000; ++i) job += static_cast<char>(i % 256);
  d.EnviaString(job);
  EXPECT_EQ(receptor.recebido(job.size()), job);
  EXPECT_EQ(d.LeString(0, 0, "\r"), QByteArray("OK"));
  d.Desativar();

  TOvDevice nada;
  nada.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(zuntest::portaLivre()));
  // Limits the wait for the connection, so the test stays short even if the refusal is slow to
  // come.
  nada.SetTimeOut(1);
  EXPECT_FALSE(erroDe([&] { nada.Ativar(); }).isEmpty());
  EXPECT_FALSE(nada.Ativo());
}

TEST_F(Dispositivo, ArquivoParaleloEGanchos) {
  const QString arq = pasta_ + QStringLiteral("/saida.prn");
  // Old content that activation must get rid of.
  zuntest::writeFile(arq, "antigo");
  TOvDevice f;
  f.SetPorta(QStringLiteral("FILE:") + arq);
  f.Ativar();
  // Holds both when the file was removed and when it was emptied.
  EXPECT_FALSE(QFile::exists(arq) && zuntest::readFile(arq) == "antigo");
  f.EnviaString("um");
  f.EnviaString("dois");
  // On a file port the sends of one activation follow each other in the file.
  EXPECT_EQ(zuntest::readFile(arq), QByteArray("umdois"));

  // A path written with "\" is read with "/".
  TOvDevice barras;
  barras.SetPorta(QString(pasta_).replace(u'/', u'\\') + QStringLiteral("\\barras.TXT"));
  barras.Ativar();
  barras.EnviaString("x");
  EXPECT_EQ(zuntest::readFile(pasta_ + QStringLiteral("/barras.TXT")), QByteArray("x"));

  const QString lp = pasta_ + QStringLiteral("/lp");
  mapear(QStringLiteral("LPT2"), lp);
  TOvDevice p;
  p.SetPorta(QStringLiteral("LPT2"));
  p.Ativar();
  p.EnviaString("primeiro");
  p.EnviaString("2o");
  // On a parallel port each send opens the node anew. With a plain file in its place, the second
  // send replaces the first, unlike on the file port above.
  EXPECT_EQ(zuntest::readFile(lp), QByteArray("2o"));
  TOvDevice inacessivel;
  // The folder in this path does not exist either, so the node cannot simply be created as a file.
  mapear(QStringLiteral("LPT3"), pasta_ + QStringLiteral("/nao/existe"));
  inacessivel.SetPorta(QStringLiteral("LPT3"));
  EXPECT_EQ(erroDe([&] { inacessivel.Ativar(); }), QStringLiteral("Porta LPT3 não acessível"));

  // A share that is no queue is a file port whose activation fails with the system's message.
  TOvDevice compartilhada;
  compartilhada.SetPorta(QStringLiteral("\\\\servidor\\zebra"));
  EXPECT_FALSE(erroDe([&] { compartilhada.Ativar(); }).isEmpty());

  TOvDevice h;
  QList<QByteArray> enviados;
  QString ativada;
  std::deque<QByteArray> respostas{"12", "3\r", "nunca"};
  // The hooks take the place of the port and are set before activation, since that is when the
  // first one is called.
  h.HookAtivar = [&](const QString& porta, const QString&) { ativada = porta; };
  h.HookEnviaString = [&](const QByteArray& cmd) { enviados << cmd; };
  h.HookLeString = [&](int, int, QByteArray& r) {
    // Taking from an empty queue is undefined, so the list needs at least one answer for each call
    // of the hook.
    r = respostas.front();
    respostas.pop_front();
  };
  h.SetPorta(QStringLiteral("USB"));
  h.Ativar();
  EXPECT_EQ(ativada, QStringLiteral("USB"));
  h.ImprimePos(2, 5, "AB");
  h.ImprimePos(2, 3, "C");
  EXPECT_EQ(enviados, (QList<QByteArray>{"\n\n     AB", "\r   C"}));
  EXPECT_EQ(h.PosImpColuna(), 4);
  h.ImprimePos(1, 0, "D");
  EXPECT_EQ(enviados.mid(2), (QList<QByteArray>{"\f", "\n\rD"}));
  EXPECT_EQ(h.LeString(1000, 10, "\r"), QByteArray("123"));
  // The terminator came with the second answer, so the third was never asked for.
  EXPECT_EQ(respostas.size(), 1u);
}

TEST_F(Dispositivo, ImpressoraRawNoServidorPrivado) {
  zuntest::CupsPrivado cups;
  QString motivo;
  // The server may be missing on the machine; the test is then skipped with the reason instead of
  // failing.
  if (!cups.iniciar({QStringLiteral("Etiquetas"), QStringLiteral("Outra")}, false, &motivo))
    GTEST_SKIP() << motivo.toStdString();

  // The explicit length keeps the zero byte inside the job. The literal is split because the "f"
  // would otherwise be read as one more hexadecimal digit of the byte before it.
  const QByteArray job(
      "\x02L\r\x00\x01\xFF\x80"
      "fim\r",
      10);
  // Four names for the same queue: with the prefix, bare in other capitals, as the last part of a
  // share, and as the default printer. Unlike in the test of names above, the share matches a
  // queue here and so is no file.
  for (const QString& porta : {QStringLiteral("RAW:Etiquetas"), QStringLiteral("etiquetas"),
                               QStringLiteral("\\\\servidor\\ETIQUETAS"), QStringLiteral("*")}) {
    // The device lives for one pass only, so each name is resolved and opened from the start.
    TOvDevice d;
    d.SetPorta(porta);
    EXPECT_EQ(d.DeviceType(), dtRawPrinter) << porta.toStdString();
    d.Ativar();
    d.EnviaString(job);
  }
  // The four jobs land in one file, so waiting for four times the size ensures that the last one
  // is in.
  EXPECT_EQ(cups.aguardarArquivo(QStringLiteral("Etiquetas"), job.size() * 4), job + job + job + job);

  TOvDevice nenhuma;
  nenhuma.SetPorta(QStringLiteral("RAW:Inexistente"));
  // The prefix settles the type without looking for the queue, so the missing printer shows only
  // at activation.
  EXPECT_EQ(erroDe([&] { nenhuma.Ativar(); }), QStringLiteral("Impressora não encontrada [Inexistente]"));
}

TEST_F(Dispositivo, AsteriscoSemImpressora) {
  zuntest::CupsPrivado cups;
  QString motivo;
  // The server runs but has no queues. This tells having no default printer apart from having no
  // server.
  if (!cups.iniciar({}, false, &motivo)) GTEST_SKIP() << motivo.toStdString();
  TOvDevice d;
  d.SetPorta(QStringLiteral("*"));
  EXPECT_EQ(erroDe([&] { d.Ativar(); }), QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
}

TEST_F(Dispositivo, LinhasDoLogNomeiamOsControles) {
  TOvDevice d;
  d.ArqLOG = pasta_ + QStringLiteral("/d.log");
  const QString arq = pasta_ + QStringLiteral("/x.txt");
  // The .txt ending is enough to make this a file port; no prefix is needed.
  d.SetPorta(arq);
  d.Ativar();
  d.EnviaString(QByteArray("\x02L\r\x04", 4));
  const QStringList linhas = linhasDoLog(d.ArqLOG);
  ASSERT_FALSE(linhas.isEmpty());
  const QRegularExpression formato(QStringLiteral("^-- \\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d .+$"));
  // Each line must have the date, the time with milliseconds and some text. The helper that cuts
  // 22 characters depends on this form.
  for (const QString& l : linhas) EXPECT_TRUE(formato.match(l).hasMatch()) << l.toStdString();
  const QStringList textos = textosDoLog(d.ArqLOG);
  // STX and CR are written by name, byte 4 by its number, and printable characters as they are.
  EXPECT_TRUE(textos.contains(QStringLiteral("EnviaString([STX]L[CR][4])")));
  EXPECT_TRUE(textos.contains(QStringLiteral("Ativar - Porta:") + arq));
  EXPECT_TRUE(textos.contains(QStringLiteral("  dtFile")));
  // The names of the settings may be in small letters, and a setting left out keeps its value.
  // Unlike the port, they can change while the device is active.
  d.SetParamsString(QStringLiteral("baud=4800"));
  EXPECT_EQ(
      d.DeviceToString(false),
      QStringLiteral(
          "BAUD=4800 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0"));
  EXPECT_EQ(erroDe([&] { d.SetPorta(QStringLiteral("COM1")); }),
            QStringLiteral("Não é possível mudar a Porta com o Dispositivo Ativo"));
}

TEST_F(Dispositivo, AssignCopiaAsConfiguracoes) {
  TOvDevice origem;
  // Every value differs from the default, so a setting missed by the copy would show in the
  // comparison.
  origem.SetParamsString(
      QStringLiteral("BAUD=115200 DATA=7 PARITY=O STOP=1,5 HANDSHAKE=XON/XOFF SENDBYTESCOUNT=16"));
  bool chamou = false;
  // The hook captures a variable of the test, so the call shows whether the copied device holds it
  // too.
  origem.HookEnviaString = [&](const QByteArray&) { chamou = true; };
  TOvDevice d;
  d.Assign(&origem);
  EXPECT_EQ(d.DeviceToString(true), origem.DeviceToString(true));
  // The source has no port, so the copy needs one of its own before activation.
  d.SetPorta(QStringLiteral("DLL"));
  d.Ativar();
  d.EnviaString("x");
  EXPECT_TRUE(chamou);
  TOvComponent outro;
  // A component of another class cannot be copied from and raises an error instead of being
  // ignored.
  EXPECT_FALSE(erroDe([&] { d.Assign(&outro); }).isEmpty());
}
