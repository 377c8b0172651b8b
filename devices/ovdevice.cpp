// The port object: kind deduction, activation by kind, serial settings, sending in chunks,
// reading, line-printer positioning and the call log.
#include "devices/ovdevice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "base/ansi.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

QString booleano(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString nomeados(const QByteArray& bytes) { return NomearControles(bytes); }
QString msg(const char* texto) { return TextoNativo(QString::fromUtf8(texto)); }

// The number after a key of the settings text: up to 200 characters after the key, trimmed,
// one leading "=" dropped, trimmed again, up to the next blank.
QString valorDaChave(const QString& texto, const QString& chave) {
  // For "BAUD=4800 DATA=7" the key BAUD yields "4800"; for "PARITY = E" the key PARITY yields "E".
  // The first occurrence of the key counts, wherever it stands, and an absent key gives an empty
  // string.
  const qsizetype p = texto.indexOf(chave);
  if (p < 0) return QString();
  QString v = texto.mid(p + chave.size(), 200).trimmed();
  if (v.startsWith(u'=')) v = v.mid(1).trimmed();
  const qsizetype b = v.indexOf(u' ');
  return b < 0 ? v : v.left(b);
}

int numeroOuAtual(const QString& texto, const QString& chave, int atual) {
  // toInt fails on empty or non-numeric text, so a missing key and a malformed number both keep
  // the current value.
  bool ok = false;
  const int n = valorDaChave(texto, chave).toInt(&ok);
  return ok ? n : atual;
}

}  // namespace

QString NomeDeviceType(TOvDeviceType t) {
  // Indexed by the enumerator's value: the names must follow the order of the enum, and a new kind
  // needs an entry here, or the lookup reads past the table.
  static const char* nomes[] = {"dtNenhum", "dtFile",       "dtSerial", "dtParallel",
                                "dtTCP",    "dtRawPrinter", "dtHook"};
  return QString::fromLatin1(nomes[t]);
}
QString NomeSerialParity(TOvSerialParity p) {
  static const char* nomes[] = {"pNone", "pOdd", "pEven", "pMark", "pSpace"};
  return QString::fromLatin1(nomes[p]);
}
QString NomeSerialStop(TOvSerialStop s) {
  static const char* nomes[] = {"s1", "s1eMeio", "s2"};
  return QString::fromLatin1(nomes[s]);
}
QString NomeHandShake(TOvHandShake h) {
  static const char* nomes[] = {"hsNenhum", "hsXON_XOFF", "hsRTS_CTS", "hsDTR_DSR"};
  return QString::fromLatin1(nomes[h]);
}

// ---------- Life ----------

TOvDevice::TOvDevice() { SetDefaultValues(); }

TOvDevice::~TOvDevice() {
  GravaLog(QStringLiteral("Destroy"));
  try {
    Desativar();
  } catch (...) {
    // A port that fails to close is dropped with the object.
  }
}

// Writes the fields directly instead of calling the setters, so an open line is not reconfigured
// here. Bandwidth, chunk size and chunk interval are not reset, which lets SetParamsString keep
// their current values when its text leaves them out.
void TOvDevice::SetDefaultValues() {
  GravaLog(QStringLiteral("SetDefaultValues"));
  serial_.HardFlow = false;
  serial_.SoftFlow = false;
  handShake_ = hsNenhum;
  serial_.Paridade = 'N';
  serial_.Data = 8;
  serial_.Baud = 9600;
  serial_.Stop = 0;
  posLinha_ = 0;
  posColuna_ = 0;
}

// ---------- Log and errors ----------

void TOvDevice::GravaLog(const QString& texto, bool traduz) {
  // An empty ArqLOG turns the log off before any formatting is done; callers that test TemArqLog
  // first also save building the text.
  if (ArqLOG.isEmpty()) return;
  const QString t = traduz ? NomearControles(ConverterParaAnsi(texto)) : texto;
  const QString linha = QStringLiteral("-- ") +
                        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM hh:mm:ss:zzz")) +
                        QLatin1Char(' ') + t;
  RegistrarEmLog(ArqLOG, ConverterParaAnsi(linha), false);
}

// Logs the error and throws it under its own class. Throwing the reference directly would copy it
// as a plain EOvDevice, and handlers such as the one for EOvArquivoPorta in ativarArquivo would no
// longer match, so the derived classes are tested first. It never returns, which callers rely on
// after finding a null backend. A new error class needs its own line here.
void TOvDevice::DoException(const EOvDevice& erro) {
  GravaLog(erro.NomeClasse() + QStringLiteral(": ") + erro.Message());
  if (const auto* e = dynamic_cast<const EOvSerial*>(&erro)) throw *e;
  if (const auto* e = dynamic_cast<const EOvArquivoPorta*>(&erro)) throw *e;
  if (const auto* e = dynamic_cast<const EOvSocket*>(&erro)) throw *e;
  throw erro;
}

void TOvDevice::falhar(const QString& mensagem) { DoException(EOvDevice(mensagem)); }

// ---------- Port name and kind ----------

void TOvDevice::SetPorta(const QString& valor) {
  if (valor == porta_) return;
  GravaLog(QStringLiteral("SetPorta(") + valor + QLatin1Char(')'));
  // Desativar closes by kind, and the kind follows the port name, so a change while active could
  // leave the old backend open.
  if (ativo_) falhar(msg("Não é possível mudar a Porta com o Dispositivo Ativo"));
  const QString alto = valor.toUpper();
  // Only LPT and COM names are folded to upper case: "com3" is stored as "COM3", while paths,
  // hosts and queue names keep their letters.
  porta_ = alto.startsWith(QLatin1String("LPT")) || alto.startsWith(QLatin1String("COM")) ? alto : valor;
  deviceType_ = DeduzirTipoPorta(porta_);
}

TOvDeviceType TOvDevice::DeduzirTipoPorta(const QString& aPorta) {
  GravaLog(QStringLiteral("DeduzirTipoPorta(") + aPorta + QLatin1Char(')'));
  const QString p = aPorta.toUpper();
  TOvDeviceType t = dtNenhum;
  // The order of these tests matters. "COM1.TXT" is a file because the extension is tested before
  // the COM prefix, and "\\.\COM12" is serial because the device prefix is tested before the
  // network form. Installed queues are consulted only when no prefix or extension decides.
  if (p == QLatin1String("*"))
    t = dtRawPrinter;
  else if (p.startsWith(QLatin1String("TCP:")))
    t = dtTCP;
  else if (p.startsWith(QLatin1String("RAW:")))
    t = dtRawPrinter;
  else if (p.endsWith(QLatin1String(".TXT")) || p.startsWith(QLatin1String("FILE:")))
    t = dtFile;
  else if (p.startsWith(QLatin1String("LPT")))
    t = dtParallel;
  else if (p.startsWith(QLatin1String("COM")) || p.startsWith(QLatin1String("\\\\.\\")))
    t = dtSerial;
  else if (p.size() >= 3 && QStringLiteral("USB|DLL").contains(p.left(3)))
    t = dtHook;
  else if (!p.isEmpty()) {
    // An installed queue by name; a shared printer "\\server\share" by its share name.
    QString nome = aPorta;
    // For "\\server\fila" the search from index 2 skips the leading pair, finds the backslash
    // after the server and leaves "fila". Without another backslash indexOf gives -1, and mid(0)
    // keeps the whole name.
    if (nome.startsWith(QLatin1String("\\\\"))) nome = nome.mid(nome.indexOf(u'\\', 2) + 1);
    // A backslash in a name that is no network share marks a local path, so the queues are not
    // listed for it and it becomes dtFile. A name without a backslash that matches no queue stays
    // dtNenhum, which Ativar refuses.
    const QStringList filas =
        p.contains(u'\\') && !p.startsWith(QLatin1String("\\\\")) ? QStringList() : ImpressorasInstaladas();
    if (filas.contains(nome, Qt::CaseInsensitive) && !nome.isEmpty())
      t = dtRawPrinter;
    else if (p.contains(u'\\'))
      t = dtFile;
  }
  if (TemArqLog()) GravaLog(QStringLiteral("  ") + NomeDeviceType(t));
  return t;
}

void TOvDevice::SetDeviceType(TOvDeviceType valor) {
  if (valor == deviceType_) return;
  GravaLog(QStringLiteral("SetDeviceType(") + NomeDeviceType(valor) + QLatin1Char(')'));
  const TOvDeviceType deduzido = DeduzirTipoPorta(porta_);
  const bool arqOuSerial = valor == dtFile || valor == dtSerial;
  const bool deduzidoArqOuSerial = deduzido == dtFile || deduzido == dtSerial;
  if (((valor == dtTCP || valor == dtRawPrinter || valor == dtHook) && valor != deduzido) ||
      (arqOuSerial && deduzidoArqOuSerial))
    falhar(msg("Tipo de dispositivo informado não condiz com o valor da Porta"));
  deviceType_ = valor;
}

// ---------- Activation ----------

void TOvDevice::SetAtivo(bool valor) {
  if (valor)
    Ativar();
  else
    Desativar();
}

void TOvDevice::Ativar() {
  if (ativo_) return;
  GravaLog(QStringLiteral("Ativar - Porta:") + porta_);
  if (porta_.isEmpty() || deviceType_ == dtNenhum) falhar(msg("Porta não definida"));
  switch (deviceType_) {
    case dtFile:
    case dtParallel:
      ativarArquivo();
      break;
    case dtSerial:
      ativarSerial();
      break;
    case dtTCP:
      ativarTCP();
      break;
    case dtRawPrinter:
      // Nothing stays open for a print queue: the lookup only proves that the queue exists, and
      // enviaStringRaw submits a job at each send.
      GetPrinterRawIndex();
      break;
    case dtHook:
      if (HookAtivar) HookAtivar(porta_, DeviceToString(false));
      break;
    case dtNenhum:
      break;
  }
  // Reached only when the opening step did not throw, so a failed activation leaves the object
  // inactive and can be tried again.
  ativo_ = true;
}

void TOvDevice::ativarArquivo() {
  const QString nome = GetPrinterFileName();
  GravaLog(QStringLiteral("  NomeArq: ") + nome);
  // An earlier file is removed so that each activation starts with an empty one;
  // enviaStringArquivo appends from then on.
  if (deviceType_ == dtFile && QFile::exists(nome)) {
    GravaLog(QStringLiteral("  DeleteFile(") + nome + QLatin1Char(')'));
    QFile::remove(nome);
  }
  try {
    // Sending nothing still opens the target, which creates the file or proves that the device can
    // be written before the port counts as active.
    enviaStringArquivo(QByteArray());
  } catch (const EOvArquivoPorta&) {
    // A parallel port gets a message naming the port; a file keeps the reason given by the system.
    if (deviceType_ == dtParallel) DoException(EOvArquivoPorta(msg("Porta %1 não acessível").arg(porta_)));
    throw;
  }
}

void TOvDevice::ativarSerial() {
  tryCloseSocket();
  GravaLog(QStringLiteral("  Serial.Connect(") + porta_ + QLatin1Char(')'));
  serialDeadlockMs_ = timeOut_ * 1000;
  backend_ = CriarBackendPorta(TOvTipoBackend::Serial, porta_);
  backend_->OnStatus = OnStatus;
  backend_->SetDeadlockMs(serialDeadlockMs_);
  backend_->SetMaxBandwidth(maxBandwidth_);
  try {
    backend_->Abrir(NoDaPortaSerial(porta_));
    // configuraSerial finds the backend by its open state and not by ativo_, so it works here
    // although activation is not finished.
    configuraSerial();
    backend_->Purgar();
  } catch (const EOvPorta& e) {
    // Code 2 is worded as a missing port; any other code keeps the backend's text. Errors are
    // silenced before closing so that a failing close cannot replace the original error.
    const QString m = e.Codigo == 2 ? msg("Porta %1 não encontrada").arg(porta_) : e.Message();
    backend_->SetLevantarErros(false);
    backend_->Fechar();
    backend_.reset();
    DoException(EOvSerial(m));
  }
}

void TOvDevice::ativarTCP() {
  // Skips the four characters of "TCP:". "TCP:balcao:9101" gives host "balcao" and port "9101";
  // "TCP:balcao" has no second colon and takes port 9100. At most five characters are read as the
  // port.
  const QString resto = porta_.mid(4, 255);
  const qsizetype dp = resto.indexOf(u':');
  ipTCP_ = dp < 0 ? resto : resto.left(dp);
  portaTCP_ = dp < 0 ? QString() : resto.mid(dp + 1, 5);
  if (portaTCP_.isEmpty()) portaTCP_ = QStringLiteral("9100");
  tryCloseSocket();
  GravaLog(QStringLiteral("  Socket.Connect(") + ipTCP_ + QStringLiteral(", ") + portaTCP_ +
           QLatin1Char(')'));
  connectTimeoutMs_ = timeOut_ * 1000;
  backend_ = CriarBackendPorta(TOvTipoBackend::TCP, porta_);
  backend_->OnStatus = OnStatus;
  backend_->SetConnectTimeoutMs(connectTimeoutMs_);
  // SetTimeOut sets no minimum for TCP, so the connection time-out may be 0, but this limit stays
  // at one second or more: 0 gives 1000, and 3 seconds give 3000.
  backend_->SetDeadlockMs(qMax(1000, connectTimeoutMs_));
  backend_->SetMaxBandwidth(maxBandwidth_);
  try {
    backend_->Abrir(ipTCP_ + QLatin1Char(':') + portaTCP_);
    backend_->Purgar();
  } catch (const EOvPorta& e) {
    backend_.reset();
    DoException(EOvSocket(e.Message()));
  }
}

void TOvDevice::Desativar() {
  if (!ativo_) return;
  GravaLog(QStringLiteral("Desativar"));
  if (deviceType_ == dtHook) {
    if (HookDesativar) HookDesativar(porta_);
  } else {
    // Does nothing for file, parallel and raw printer kinds, which open and close their target
    // within each send.
    tryCloseSocket();
  }
  ativo_ = false;
}

void TOvDevice::tryCloseSocket() {
  if (deviceType_ == dtSerial) {
    GravaLog(QStringLiteral("TryCloseSocket - Serial"));
    if (!backend_) return;
    // Errors are silenced while closing so that a port that is already gone, such as an unplugged
    // adapter, does not stop the backend from being released.
    backend_->SetLevantarErros(false);
    GravaLog(QStringLiteral("  Serial.InstanceActive"));
    if (backend_->Aberta()) {
      GravaLog(QStringLiteral("  Serial.CloseSocket"));
      backend_->Fechar();
    }
    backend_->SetLevantarErros(true);
    backend_.reset();
  } else if (deviceType_ == dtTCP) {
    GravaLog(QStringLiteral("TryCloseSocket - TCP"));
    if (!backend_) return;
    backend_->SetLevantarErros(false);
    backend_->Fechar();
    backend_->SetLevantarErros(true);
    backend_.reset();
  }
}

// Null covers both a missing backend and a closed one, so callers need a single test. The pointer
// is not owned and dies with backend_.
TOvPortaBackend* TOvDevice::backendAberto() const {
  return backend_ && backend_->Aberta() ? backend_.get() : nullptr;
}

// Called by the serial setters as well as at activation. With no open serial port it returns at
// once, and the values wait in serial_ and handShake_ for the next activation.
void TOvDevice::configuraSerial() {
  TOvPortaBackend* b = deviceType_ == dtSerial ? backendAberto() : nullptr;
  if (!b) return;
  GravaLog(QStringLiteral("ConfiguraSerial"));
  // What the line refuses (a setting, or a line signal a pseudo-terminal lacks) is logged and
  // the port goes on.
  auto semFalhar = [&](auto acao) {
    // The error is cleared first so that UltimoErro tells about this action alone; raising is
    // switched off around the action and back on for later reads and writes.
    b->ZerarErro();
    b->SetLevantarErros(false);
    acao();
    b->SetLevantarErros(true);
    if (b->UltimoErro() != 0) GravaLog(QStringLiteral("  ") + b->UltimaMensagem());
  };
  semFalhar([&] { b->Configurar(serial_); });
  // RTS here, or DTR below, is raised explicitly so that a device waiting for that signal can
  // start. XON/XOFF works in the data stream and needs no line signal.
  if (handShake_ == hsRTS_CTS) {
    GravaLog(QStringLiteral("  Serial.RTS"));
    semFalhar([&] { b->SetRTS(true); });
  }
  if (handShake_ == hsDTR_DSR) {
    GravaLog(QStringLiteral("  Serial.DTR"));
    semFalhar([&] { b->SetDTR(true); });
  }
}

// ---------- Serial settings ----------

void TOvDevice::SetBaud(int valor) {
  if (valor == serial_.Baud) return;
  GravaLog(QStringLiteral("SetBaud(") + QString::number(valor) + QLatin1Char(')'));
  // Checked before storing: falhar throws, so a refused value leaves the old setting and the line
  // as they were.
  if (valor < 50 || valor > 4000000)
    falhar(msg(
        "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600"));
  serial_.Baud = valor;
  configuraSerial();
}

void TOvDevice::SetData(int valor) {
  if (valor == serial_.Data) return;
  GravaLog(QStringLiteral("SetData(") + QString::number(valor) + QLatin1Char(')'));
  if (valor < 5 || valor > 8)
    falhar(msg("Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8"));
  serial_.Data = valor;
  configuraSerial();
}

TOvSerialParity TOvDevice::Parity() const {
  switch (serial_.Paridade) {
    case 'O':
      return pOdd;
    case 'E':
      return pEven;
    case 'M':
      return pMark;
    case 'S':
      return pSpace;
    default:
      return pNone;
  }
}

void TOvDevice::SetParity(TOvSerialParity valor) {
  if (valor == Parity()) return;
  if (TemArqLog()) GravaLog(QStringLiteral("SetParity(") + NomeSerialParity(valor) + QLatin1Char(')'));
  // The letter is picked by enumerator value, in the order of the table in NomeSerialParity: pEven
  // is 2 and gives 'E'. Parity maps the letters back, so the two must change together.
  serial_.Paridade = "NOEMS"[valor];
  configuraSerial();
}

TOvSerialStop TOvDevice::Stop() const { return serial_.Stop == 1 ? s1eMeio : serial_.Stop == 2 ? s2 : s1; }

void TOvDevice::SetStop(TOvSerialStop valor) {
  if (valor == Stop()) return;
  if (TemArqLog()) GravaLog(QStringLiteral("SetStop(") + NomeSerialStop(valor) + QLatin1Char(')'));
  // Codes 0, 1 and 2 stand for 1, 1.5 and 2 stop bits, which is also the enumerator order, so this
  // cast and Stop mirror each other.
  serial_.Stop = static_cast<int>(valor);
  configuraSerial();
}

void TOvDevice::SetHandShake(TOvHandShake valor) {
  if (TemArqLog()) GravaLog(QStringLiteral("SetHandShake(") + NomeHandShake(valor) + QLatin1Char(')'));
  // The two flags follow from the handshake, so at most one is true and hsDTR_DSR clears both.
  // Unlike the other serial setters, this one does not skip an equal value: calling it again
  // reapplies the settings to an open port.
  serial_.HardFlow = valor == hsRTS_CTS;
  serial_.SoftFlow = valor == hsXON_XOFF;
  handShake_ = valor;
  configuraSerial();
}

void TOvDevice::SetHardFlow(bool valor) {
  GravaLog(QStringLiteral("SetHardFlow(") + booleano(valor) + QLatin1Char(')'));
  // Switching off only undoes its own handshake: SetHardFlow(false) leaves XON/XOFF or DTR/DSR in
  // force. SetParamsString and Assign depend on this when they call both flow setters in turn.
  if (valor)
    SetHandShake(hsRTS_CTS);
  else if (handShake_ == hsRTS_CTS)
    SetHandShake(hsNenhum);
}

void TOvDevice::SetSoftFlow(bool valor) {
  GravaLog(QStringLiteral("SetSoftFlow(") + booleano(valor) + QLatin1Char(')'));
  if (valor)
    SetHandShake(hsXON_XOFF);
  else if (handShake_ == hsXON_XOFF)
    SetHandShake(hsNenhum);
}

int TOvDevice::MaxBandwidth() const { return maxBandwidth_; }

void TOvDevice::SetMaxBandwidth(int valor) {
  GravaLog(QStringLiteral("SetMaxBandwidth(") + QString::number(valor) + QLatin1Char(')'));
  maxBandwidth_ = valor;
  if (backend_) backend_->SetMaxBandwidth(valor);
}

void TOvDevice::SetSerialDeadlockMs(int ms) {
  serialDeadlockMs_ = ms;
  if (backend_ && deviceType_ == dtSerial) backend_->SetDeadlockMs(ms);
}

QString TOvDevice::NomeDocumento() {
  // The class name is the fallback. SetNomeDocumento with a blank text stores an empty name, so
  // the fallback applies again at the next call.
  if (nomeDocumento_.isEmpty()) nomeDocumento_ = ClassName();
  return nomeDocumento_;
}

void TOvDevice::SetNomeDocumento(const QString& valor) {
  GravaLog(QStringLiteral("SetNomeDocumento(") + valor + QLatin1Char(')'));
  nomeDocumento_ = valor.trimmed();
}

// ---------- Time-outs ----------

void TOvDevice::SetTimeOut(int segundos) {
  if (segundos == timeOut_) return;
  GravaLog(QStringLiteral("SetTimeOut(") + QString::number(segundos) + QLatin1Char(')'));
  if (deviceType_ == dtTCP) {
    // TCP keeps the value as given, 0 included. The other kinds are held to at least one second,
    // so SetTimeOut(0) gives 1 there.
    timeOut_ = segundos;
    connectTimeoutMs_ = segundos * 1000;
    if (backend_) backend_->SetConnectTimeoutMs(connectTimeoutMs_);
    return;
  }
  timeOut_ = qMax(1, segundos);
  if (deviceType_ == dtSerial) SetSerialDeadlockMs(timeOut_ * 1000);
}

int TOvDevice::TimeOutMilissegundos() const {
  if (deviceType_ == dtTCP) return connectTimeoutMs_;
  if (deviceType_ == dtSerial) return serialDeadlockMs_;
  return timeOut_;
}

void TOvDevice::SetTimeOutMilissegundos(int ms) {
  GravaLog(QStringLiteral("SetTimeOutMilissegundos(") + QString::number(ms) + QLatin1Char(')'));
  if (deviceType_ == dtTCP) {
    connectTimeoutMs_ = ms;
    if (backend_) backend_->SetConnectTimeoutMs(ms);
    timeOut_ = qMax(0, ms / 1000);
  } else if (deviceType_ == dtSerial) {
    SetSerialDeadlockMs(ms);
    // The backend gets the exact milliseconds, while timeOut_ holds whole seconds and at least 1:
    // 2500 ms gives 2, and 300 ms gives 1.
    timeOut_ = qMax(1, ms / 1000);
  } else {
    timeOut_ = ms;
  }
}

// The read time-out in milliseconds: the one asked, else TimeOut seconds.
int TOvDevice::tempoLeitura(int aTimeOut) const { return aTimeOut > 0 ? aTimeOut : timeOut_ * 1000; }

// ---------- Settings as text ----------

QString TOvDevice::DeviceToString(bool onlyException) {
  QString s;
  // With onlyException an item is written only when it differs from its default: 4800 baud, 7 bits
  // and even parity give "BAUD=4800 DATA=7 PARITY=E". Otherwise the defaults are spelled out too.
  auto item = [&](bool escrever, const QString& texto) {
    if (!onlyException || escrever) s += QLatin1Char(' ') + texto;
  };
  item(serial_.Baud != 9600, QStringLiteral("BAUD=") + QString::number(serial_.Baud));
  item(serial_.Data != 8, QStringLiteral("DATA=") + QString::number(serial_.Data));
  item(serial_.Paridade != 'N', QStringLiteral("PARITY=") + QLatin1Char(serial_.Paridade));
  const QString stop = serial_.Stop == 1   ? QStringLiteral("1,5")
                       : serial_.Stop == 2 ? QStringLiteral("2")
                                           : QStringLiteral("1");
  item(serial_.Stop != 0, QStringLiteral("STOP=") + stop);
  const QString hs = handShake_ == hsXON_XOFF  ? QStringLiteral("XON/XOFF")
                     : handShake_ == hsRTS_CTS ? QStringLiteral("RTS/CTS")
                     : handShake_ == hsDTR_DSR ? QStringLiteral("DTR/DSR")
                                               : QString();
  item(handShake_ != hsNenhum, QStringLiteral("HANDSHAKE=") + hs);
  // These two are bare words without a value, written in either mode when set; SetParamsString
  // only tests whether they occur.
  if (serial_.HardFlow) s += QStringLiteral(" HARDFLOW");
  if (serial_.SoftFlow) s += QStringLiteral(" SOFTFLOW");
  item(maxBandwidth_ > 0, QStringLiteral("MAXBANDWIDTH=") + QString::number(maxBandwidth_));
  item(SendBytesCount > 0, QStringLiteral("SENDBYTESCOUNT=") + QString::number(SendBytesCount));
  item(SendBytesInterval > 0, QStringLiteral("SENDBYTESINTERVAL=") + QString::number(SendBytesInterval));
  s = s.trimmed();
  GravaLog(QStringLiteral("DeviceToString: ") + s);
  return s;
}

void TOvDevice::SetParamsString(const QString& valor) {
  GravaLog(QStringLiteral("SetParamsString(") + valor + QLatin1Char(')'));
  // Serial settings missing from the text return to 9600 baud, 8 bits, no parity, 1 stop bit and
  // no handshake. The setters below check ranges, so a bad number raises with the earlier keys
  // already applied.
  SetDefaultValues();
  const QString s = valor.trimmed().toUpper();
  SetBaud(numeroOuAtual(s, QStringLiteral("BAUD"), serial_.Baud));
  const QString paridade = valorDaChave(s, QStringLiteral("PARITY"));
  // Only the first letter counts, so "PARITY=EVEN" gives 'E'; an unknown letter leaves the 'N' of
  // the defaults.
  if (!paridade.isEmpty() && QStringLiteral("EMNOS").contains(paridade.at(0)))
    serial_.Paridade = paridade.at(0).toLatin1();
  SetData(numeroOuAtual(s, QStringLiteral("DATA"), serial_.Data));
  const QString stop = valorDaChave(s, QStringLiteral("STOP"));
  if (stop == QLatin1String("1"))
    SetStop(s1);
  else if (stop == QLatin1String("1,5"))
    SetStop(s1eMeio);
  else if (stop == QLatin1String("2"))
    SetStop(s2);
  SetHardFlow(s.contains(QLatin1String("HARDFLOW")));
  SetSoftFlow(s.contains(QLatin1String("SOFTFLOW")));
  // HANDSHAKE is applied after the flow words, so it wins when they disagree: "HARDFLOW
  // HANDSHAKE=DTR/DSR" ends as hsDTR_DSR with HardFlow false. An unknown name changes nothing.
  const QString hs = valorDaChave(s, QStringLiteral("HANDSHAKE"));
  if (hs == QLatin1String("XON/XOFF"))
    SetHandShake(hsXON_XOFF);
  else if (hs == QLatin1String("DTR/DSR"))
    SetHandShake(hsDTR_DSR);
  else if (hs == QLatin1String("RTS/CTS"))
    SetHandShake(hsRTS_CTS);
  SetMaxBandwidth(numeroOuAtual(s, QStringLiteral("MAXBANDWIDTH"), maxBandwidth_));
  SendBytesCount = numeroOuAtual(s, QStringLiteral("SENDBYTESCOUNT"), SendBytesCount);
  SendBytesInterval = numeroOuAtual(s, QStringLiteral("SENDBYTESINTERVAL"), SendBytesInterval);
}

// ---------- Sending ----------

qsizetype TOvDevice::tamanhoDoPedaco(qsizetype resta) const {
  // With SendBytesCount 16, 40 bytes leave as 16, 16 and 8; with 0 the whole remainder is one
  // chunk.
  return SendBytesCount > 0 ? qMin<qsizetype>(SendBytesCount, resta) : resta;
}

void TOvDevice::pausa() {
  if (SendBytesInterval <= 0) return;
  GravaLog(QStringLiteral("  Sleep(") + QString::number(SendBytesInterval) + QLatin1Char(')'));
  QThread::msleep(static_cast<unsigned long>(SendBytesInterval));
}

void TOvDevice::EnviaString(const QByteArray& dados) {
  GravaLog(QStringLiteral("EnviaString(") + nomeados(dados) + QLatin1Char(')'));
  switch (deviceType_) {
    case dtSerial:
      enviaStringSerial(dados);
      break;
    case dtTCP:
      enviaStringTCP(dados);
      break;
    case dtRawPrinter:
      enviaStringRaw(dados);
      break;
    case dtHook:
      enviaStringHook(dados);
      break;
    default:
      enviaStringArquivo(dados);
      break;
  }
}

void TOvDevice::EnviaByte(quint8 byte) {
  GravaLog(QStringLiteral("EnviaByte(") + QString::number(byte) + QLatin1Char(')'));
  EnviaString(QByteArray(1, static_cast<char>(byte)));
}

void TOvDevice::enviaStringSerial(const QByteArray& dados) {
  GravaLog(QStringLiteral("EnviaStringSerial(") + nomeados(dados) + QLatin1Char(')'));
  TOvPortaBackend* b = backendAberto();
  // An empty send on a closed port is accepted silently. For other data the throw in DoException
  // is what keeps b from being used while null.
  if (!b && !dados.isEmpty())
    DoException(EOvSerial(msg("Erro ao enviar dados para a porta: %1").arg(porta_)));
  qsizetype pos = 0;
  int falhas = 0;
  // Ten writes in a row without progress end the loop; any progress resets the count. A partial
  // write resumes at the first unsent byte: with 10 bytes to send and 6 written, the next round
  // sends the last 4.
  while (pos < dados.size() && falhas < 10) {
    const qsizetype n = tamanhoDoPedaco(dados.size() - pos);
    GravaLog(QStringLiteral("  BytesToSend:") + QString::number(n));
    qint64 escritos = 0;
    try {
      escritos = b->Escrever(dados.mid(pos, n));
    } catch (const EOvPorta& e) {
      DoException(EOvSerial(e.Message()));
    }
    if (escritos <= 0) {
      ++falhas;
      GravaLog(QStringLiteral("  FailCount:") + QString::number(falhas));
    } else {
      falhas = 0;
      pos += escritos;
    }
    pausa();
  }
  if (pos < dados.size()) DoException(EOvSerial(msg("Erro ao enviar dados para a porta: %1").arg(porta_)));
}

void TOvDevice::enviaStringTCP(const QByteArray& dados) {
  GravaLog(QStringLiteral("EnviaStringTCP(") + nomeados(dados) + QLatin1Char(')'));
  TOvPortaBackend* b = backendAberto();
  // Unlike the serial path, a closed connection is an error here even for empty data.
  if (!b) DoException(EOvSocket(msg("Erro ao enviar dados para a porta: %1").arg(porta_)));
  qsizetype pos = 0;
  while (pos < dados.size()) {
    const qsizetype n = tamanhoDoPedaco(dados.size() - pos);
    GravaLog(QStringLiteral("  BytesToSend:") + QString::number(n));
    try {
      // A short write ends the send at once; there is no retry as on the serial line.
      if (b->Escrever(dados.mid(pos, n)) != n)
        DoException(EOvSocket(msg("Erro ao enviar dados para a porta: %1").arg(porta_)));
    } catch (const EOvPorta& e) {
      DoException(EOvSocket(e.Message()));
    }
    pos += n;
    pausa();
  }
}

int TOvDevice::GetPrinterRawIndex() {
  GravaLog(QStringLiteral("GetPrinterRawIndex"));
  QString nome = porta_;
  if (nome.toUpper().startsWith(QLatin1String("RAW:"))) nome = nome.mid(4);
  const QStringList filas = ImpressorasInstaladas();
  int indice = -1;
  // Both "*" and "RAW:*" come here and take the default printer. When the default is not in the
  // list, the first queue serves; only an empty list is an error.
  if (nome == QLatin1String("*")) {
    indice = static_cast<int>(filas.indexOf(ImpressoraPadrao()));
    if (indice < 0 && !filas.isEmpty()) indice = 0;
    if (indice < 0) falhar(msg("Erro Nenhuma impressora Padrão foi detectada"));
  } else {
    // The full name is tried before the share name, so a queue installed under the whole
    // "\\server\share" text wins over one named like the share.
    for (int i = 0; i < filas.size() && indice < 0; ++i)
      if (filas[i].compare(nome, Qt::CaseInsensitive) == 0) indice = i;
    // A shared printer "\\server\share" stands for the queue named like its share.
    if (indice < 0 && nome.startsWith(QLatin1String("\\\\"))) {
      const QString compartilhamento = nome.mid(nome.indexOf(u'\\', 2) + 1);
      for (int i = 0; i < filas.size() && indice < 0; ++i)
        if (filas[i].compare(compartilhamento, Qt::CaseInsensitive) == 0) indice = i;
    }
    if (indice < 0) falhar(msg("Impressora não encontrada [%1]").arg(nome));
  }
  GravaLog(QStringLiteral("  ") + QString::number(indice));
  return indice;
}

void TOvDevice::enviaStringRaw(const QByteArray& dados) {
  GravaLog(QStringLiteral("EnviaStringRaw(") + nomeados(dados) + QLatin1Char(')'));
  const int indice = GetPrinterRawIndex();
  // The list is fetched again and may have changed since the index was found. value() returns an
  // empty string for an index out of range, which the next line turns into an error.
  const QString fila = ImpressorasInstaladas().value(indice);
  if (fila.isEmpty()) falhar(msg("Impressora não encontrada [%1]").arg(porta_));
  try {
    // The data goes out as one job; chunk size and interval are not applied to print queues.
    EnviarTrabalhoRaw(fila, NomeDocumento(), dados);
  } catch (const EOvPorta& e) {
    falhar(e.Message());
  }
}

void TOvDevice::enviaStringHook(const QByteArray& dados) {
  if (!HookEnviaString) return;
  GravaLog(QStringLiteral("EnviaStringHook(") + nomeados(dados) + QLatin1Char(')'));
  HookEnviaString(dados);
}

QString TOvDevice::GetPrinterFileName() {
  QString nome = porta_;
  // "FILE:saida.prn" loses its five-character prefix. The test ignores case, but the rest of the
  // name keeps its own.
  if (nome.toUpper().startsWith(QLatin1String("FILE:"))) nome = nome.mid(5);
  // "LPTn" names a device node; any other name is a path.
  if (deviceType_ == dtParallel && nome.toUpper().startsWith(QLatin1String("LPT")))
    nome = NoDaPortaParalela(nome);
  else
    nome = CaminhoLocal(nome);
  GravaLog(QStringLiteral("GetPrinterFileName: ") + nome);
  return nome;
}

void TOvDevice::enviaStringArquivo(const QByteArray& dados) {
  GravaLog(QStringLiteral("EnviaStringArquivo(") + nomeados(dados) + QLatin1Char(')'));
  const QString nome = GetPrinterFileName();
  QFile arquivo(nome);
  // Only a dtFile target grows from send to send; a parallel device is opened afresh, with nothing
  // to append to.
  const bool acrescentar = deviceType_ == dtFile && arquivo.exists();
  if (!arquivo.open(acrescentar ? QIODevice::WriteOnly | QIODevice::Append
                                : QIODevice::WriteOnly | QIODevice::Truncate))
    DoException(EOvArquivoPorta(arquivo.errorString()));
  qsizetype pos = 0;
  while (pos < dados.size()) {
    const qsizetype n = tamanhoDoPedaco(dados.size() - pos);
    // Each chunk is flushed so that the interval falls between bytes that have left the buffer,
    // and so that a full disk or a refusing device shows up at this chunk.
    if (arquivo.write(dados.constData() + pos, n) != n || !arquivo.flush()) {
      // Taken before close, which can reset the error text.
      const QString erro = arquivo.errorString();
      arquivo.close();
      DoException(EOvArquivoPorta(erro));
    }
    pos += n;
    if (SendBytesInterval > 0) QThread::msleep(static_cast<unsigned long>(SendBytesInterval));
  }
  arquivo.close();
}

// ---------- Reading ----------

QByteArray TOvDevice::leHook(int numBytes, int tempoMs, const QByteArray& terminador) {
  QDeadlineTimer prazo(tempoMs);
  // With no byte count the target is one byte, so the first non-empty part ends the loop. The hook
  // is called at least once, even with no time left.
  const int alvo = qMax(1, numBytes);
  QByteArray r;
  do {
    QByteArray parte;
    HookLeString(alvo, tempoMs, parte);
    r += parte;
    if (!terminador.isEmpty() && parte.endsWith(terminador)) {
      // The terminator only marks the end of the answer and is not handed to the caller.
      r.chop(terminador.size());
      break;
    }
  } while (r.size() < alvo && !prazo.hasExpired());
  return r;
}

QByteArray TOvDevice::LeString(int aTimeOut, int numBytes, const QByteArray& terminador) {
  if (TemArqLog())
    GravaLog(QStringLiteral("LeString(") + QString::number(aTimeOut) + QStringLiteral(", ") +
             QString::number(numBytes) + QStringLiteral(", ") + nomeados(terminador) + QLatin1Char(')'));
  const int tempo = tempoLeitura(aTimeOut);
  // Stays empty for the file, parallel and raw printer kinds, which have no reading path, and for
  // a hook port without HookLeString.
  QByteArray r;
  if (deviceType_ == dtSerial || deviceType_ == dtTCP) {
    TOvPortaBackend* b = backendAberto();
    try {
      // Thrown inside the try so that a closed port leaves as EOvSerial or EOvSocket, like any
      // other backend error.
      if (!b) throw EOvPorta(msg("Porta %1 não está ativa").arg(porta_));
      // A byte count takes precedence over a terminator; with neither, the backend is asked for
      // one packet.
      if (numBytes > 0)
        r = b->ReceberBytes(numBytes, tempo);
      else if (terminador.isEmpty())
        r = b->ReceberPacote(tempo);
      else
        r = b->ReceberAte(terminador, tempo);
    } catch (const EOvPorta& e) {
      if (deviceType_ == dtTCP) DoException(EOvSocket(e.Message()));
      DoException(EOvSerial(e.Message()));
    }
  } else if (deviceType_ == dtHook && HookLeString) {
    r = leHook(numBytes, tempo, terminador);
  }
  GravaLog(QStringLiteral("  ") + nomeados(r));
  return r;
}

quint8 TOvDevice::LeByte(int aTimeOut) {
  GravaLog(QStringLiteral("LeByte(") + QString::number(aTimeOut) + QLatin1Char(')'));
  const int tempo = tempoLeitura(aTimeOut);
  quint8 r = 0;
  if (deviceType_ == dtSerial || deviceType_ == dtTCP) {
    TOvPortaBackend* b = backendAberto();
    try {
      if (!b) throw EOvPorta(msg("Porta %1 não está ativa").arg(porta_));
      r = static_cast<quint8>(b->ReceberBytes(1, tempo).at(0));
    } catch (const EOvPorta& e) {
      if (deviceType_ == dtTCP) DoException(EOvSocket(e.Message()));
      DoException(EOvSerial(e.Message()));
    }
  } else if (deviceType_ == dtHook && HookLeString) {
    QByteArray parte;
    HookLeString(1, tempo, parte);
    // A result of 0 stands both for a zero byte and for a hook that gave none.
    r = parte.isEmpty() ? 0 : static_cast<quint8>(parte.at(0));
  }
  GravaLog(QStringLiteral("  ") + QString::number(r));
  return r;
}

void TOvDevice::Limpar() {
  GravaLog(QStringLiteral("Limpar"));
  // Only serial and TCP keep a backend; for other kinds, or while the port is closed, the call
  // does nothing and raises no error.
  if (TOvPortaBackend* b = (deviceType_ == dtSerial || deviceType_ == dtTCP) ? backendAberto() : nullptr)
    b->Purgar();
}

int TOvDevice::BytesParaLer() {
  int n = 0;
  if (TOvPortaBackend* b = (deviceType_ == dtSerial || deviceType_ == dtTCP) ? backendAberto() : nullptr)
    n = b->BytesEsperando();
  GravaLog(QStringLiteral("BytesParaLer: ") + QString::number(n));
  return n;
}

bool TOvDevice::EmLinha(int lTimeOut) {
  GravaLog(QStringLiteral("EmLinha(") + QString::number(lTimeOut) + QLatin1Char(')'));
  // Kinds other than serial count as online without a test; a serial port that is not open counts
  // as offline.
  bool r = true;
  if (deviceType_ == dtSerial) {
    TOvPortaBackend* b = backendAberto();
    r = false;
    if (b) {
      QDeadlineTimer prazo(qMax(1, lTimeOut) * 1000);
      // An error while reading a line signal must not leave the loop as an exception; raising is
      // restored after it for later calls.
      b->SetLevantarErros(false);
      for (;;) {
        // With no hardware handshake there is no signal to wait for, so an open port is online at
        // once. Otherwise CTS or DSR is polled with 10 ms pauses for lTimeOut seconds, at least
        // one.
        r = handShake_ == hsRTS_CTS ? b->CTS() : handShake_ == hsDTR_DSR ? b->DSR() : true;
        if (r || prazo.hasExpired()) break;
        if (ProcessMessages && QCoreApplication::instance()) QCoreApplication::processEvents();
        QThread::msleep(10);
      }
      b->SetLevantarErros(true);
    }
  }
  GravaLog(QStringLiteral("  ") + booleano(r));
  return r;
}

// ---------- Line printer ----------

void TOvDevice::ImprimePos(int linha, int coluna, const QByteArray& texto) {
  if (texto.isEmpty() || linha < 0 || coluna < 0) return;
  // A line above the current one can only be reached on a new page. Eject sets posLinha_ to 0,
  // which also keeps the count of line feeds below from being negative.
  if (posLinha_ > linha) Eject();
  QByteArray prefixo(linha - posLinha_, '\n');
  posLinha_ = linha;
  if (posColuna_ > coluna) {
    prefixo += '\r';
    posColuna_ = 0;
  }
  prefixo += QByteArray(coluna - posColuna_, ' ');
  posColuna_ = coluna;
  EnviaString(prefixo + texto);
  // One byte counts as one column, so the text is expected to hold no line breaks or control codes
  // of its own.
  posColuna_ += static_cast<int>(texto.size());
}

void TOvDevice::Eject() {
  EnviaString(QByteArray(1, '\f'));
  // The column is kept, so ImprimePos still sends a carriage return when the next text starts
  // further left.
  posLinha_ = 0;
}

// ---------- Other ----------

void TOvDevice::AcharPortasSeriais(QStringList& lista, int ultimaPorta) {
  GravaLog(QStringLiteral("AcharPortasSeriais(") + QString::number(ultimaPorta) + QLatin1Char(')'));
  for (int i = 1; i <= ultimaPorta; ++i) {
    const QString nome = QStringLiteral("COM") + QString::number(i);
    try {
      std::unique_ptr<TOvPortaBackend> b = CriarBackendPorta(TOvTipoBackend::Serial, nome);
      b->SetLevantarErros(false);
      b->Abrir(NoDaPortaSerial(nome));
      // Errors are not raised here, so the code can be examined: 2 means the port does not exist.
      // A port that exists but could not be opened, for instance because it is in use, is still
      // listed.
      if (b->UltimoErro() != 2) lista << nome;
      b->Fechar();
    } catch (...) {
      // A port that fails in any other way is left out silently.
    }
  }
}

void TOvDevice::Assign(const TOvComponente* origem) {
  // The cast also gives null for a null source, which the message then names "nil".
  const auto* outro = dynamic_cast<const TOvDevice*>(origem);
  if (!outro)
    throw EOvDevice(msg("Não é possível atribuir um %1 a um %2")
                        .arg(origem ? origem->ClassName() : QStringLiteral("nil"), ClassName()));
  // The setters are used so that an open serial port takes the new values at once. The port name,
  // kind and time-outs are not copied and stay this object's own.
  SetBaud(outro->Baud());
  SetData(outro->Data());
  SetParity(outro->Parity());
  SetStop(outro->Stop());
  SetMaxBandwidth(outro->MaxBandwidth());
  SendBytesCount = outro->SendBytesCount;
  SendBytesInterval = outro->SendBytesInterval;
  SetHandShake(outro->HandShake());
  // These two repeat what the handshake already set: a false value does not disturb another
  // handshake, so their order after SetHandShake does no harm.
  SetSoftFlow(outro->SoftFlow());
  SetHardFlow(outro->HardFlow());
  ProcessMessages = outro->ProcessMessages;
  OnStatus = outro->OnStatus;
  HookEnviaString = outro->HookEnviaString;
  HookLeString = outro->HookLeString;
}
