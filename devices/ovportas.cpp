// Port back ends: the common receive and write logic, the serial line over QSerialPort and the
// socket over QTcpSocket (both used blocking), and the back ends a test installs by port name.
#include "devices/ovportas.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>

// ---------- Common logic ----------

void TOvPortaBackend::Falhar(const QString& mensagem, int codigo) {
  // The error is stored and announced before the switch is looked at, so it can be read either
  // way. With levantar_ off this returns normally, and the caller must then leave with a result of
  // its own.
  ultimoErro_ = codigo;
  ultimaMensagem_ = mensagem;
  Avisar(spErro, mensagem);
  if (levantar_) throw EOvPorta(mensagem, codigo);
}

void TOvPortaBackend::Avisar(TOvStatusPorta status, const QString& valor) {
  if (OnStatus) OnStatus(status, valor);
}

void TOvPortaBackend::Purgar() {
  // Bytes already taken from the port are dropped even when it is closed; the device's own buffers
  // only when it is open.
  pendente_.clear();
  if (Aberta()) PurgarPorta();
}

// Returns how many bytes the port accepted, which may be fewer than given; sending the rest is up
// to the caller.
qint64 TOvPortaBackend::Escrever(const QByteArray& dados) {
  if (dados.isEmpty()) return 0;
  QElapsedTimer relogio;
  relogio.start();
  const qint64 aceitos = EscreverNaPorta(dados);
  if (aceitos > 0) Avisar(spEscrita, QString::number(aceitos));
  // The bandwidth limit: the write takes at least the time its bytes are worth.
  if (maxBandwidth_ > 0 && aceitos > 0) {
    // The limit is in bytes per second: 500 bytes at 1000 are worth 500 ms, and if the write took
    // 100 ms, the remaining 400 are slept.
    const qint64 devido = aceitos * 1000 / maxBandwidth_;
    const qint64 resta = devido - relogio.elapsed();
    if (resta > 0) QThread::msleep(static_cast<unsigned long>(resta));
  }
  return aceitos;
}

// Collects bytes in pendente_ until the condition holds. It is tested before any read, so data
// kept from an earlier call can satisfy it at once. On a time-out what arrived stays in pendente_
// for the next receive.
bool TOvPortaBackend::lerAte(int tempoMs, const std::function<bool()>& bastante) {
  QDeadlineTimer prazo(qMax(0, tempoMs));
  while (!bastante()) {
    if (prazo.hasExpired()) return false;
    // Waits at least 1 ms, because a wait of 0 would make LerDaPorta return without waiting.
    const QByteArray chegou = LerDaPorta(static_cast<int>(qMax<qint64>(1, prazo.remainingTime())));
    if (!chegou.isEmpty()) {
      pendente_ += chegou;
      Avisar(spLeitura, QString::number(chegou.size()));
    }
    // A port that closed will bring nothing more, so the loop ends before the deadline; the last
    // bytes may still have completed the condition.
    if (!Aberta()) return bastante();
  }
  return true;
}

QByteArray TOvPortaBackend::ReceberBytes(int n, int tempoMs) {
  if (!lerAte(tempoMs, [&] { return pendente_.size() >= n; })) {
    Falhar(QStringLiteral("Tempo de espera esgotado: %1 de %2 bytes recebidos em %3 ms")
               .arg(pendente_.size())
               .arg(n)
               .arg(tempoMs));
  }
  // After a time-out with exceptions off, this hands over the fewer bytes that came and removes
  // them from the buffer.
  const QByteArray r = pendente_.left(n);
  pendente_.remove(0, r.size());
  return r;
}

QByteArray TOvPortaBackend::ReceberPacote(int tempoMs) {
  if (!lerAte(tempoMs, [&] { return !pendente_.isEmpty(); }))
    Falhar(QStringLiteral("Tempo de espera esgotado: nada recebido em %1 ms").arg(tempoMs));
  // What is already on its way belongs to the same packet.
  pendente_ += LerDaPorta(0);
  QByteArray r;
  // Takes the whole buffer and leaves it empty.
  r.swap(pendente_);
  return r;
}

// The terminator is consumed but not returned: with "OK\r\nXY" waiting and "\r\n" as terminator,
// the result is "OK" and "XY" stays for the next call.
QByteArray TOvPortaBackend::ReceberAte(const QByteArray& terminador, int tempoMs) {
  if (!lerAte(tempoMs, [&] { return pendente_.contains(terminador); })) {
    Falhar(QStringLiteral("Tempo de espera esgotado: terminador não recebido em %1 ms").arg(tempoMs));
    // Reached when exceptions are off; unlike ReceberBytes, it leaves the partial data in the
    // buffer.
    return {};
  }
  const qsizetype fim = pendente_.indexOf(terminador);
  const QByteArray r = pendente_.left(fim);
  pendente_.remove(0, fim + terminador.size());
  return r;
}

int TOvPortaBackend::BytesEsperando() {
  // Moves what has arrived into pendente_ without waiting, so the count includes bytes left by
  // earlier calls and the next receive finds them all.
  if (Aberta()) pendente_ += LerDaPorta(0);
  return static_cast<int>(pendente_.size());
}

namespace {

// ---------- Serial line ----------

class TPortaSerial final : public TOvPortaBackend {
 public:
  void Abrir(const QString& nome) override {
    porta_.close();
    porta_.setPortName(nome);
    if (!porta_.open(QIODevice::ReadWrite)) {
      const bool naoExiste = porta_.error() == QSerialPort::DeviceNotFoundError;
      const QString msg = porta_.errorString();
      // Cleared so that a later check of the line signals does not take this error for its own.
      porta_.clearError();
      // Code 2 tells a device that does not exist from the other failures, which get 1.
      Falhar(msg, naoExiste ? 2 : 1);
      return;
    }
    Avisar(spConectada, nome);
  }
  void Fechar() override {
    // A port that is not open gives no closing notice, so calling this twice is harmless.
    if (!porta_.isOpen()) return;
    porta_.close();
    Avisar(spFechada, porta_.portName());
  }
  bool Aberta() const override { return porta_.isOpen(); }

  // Every setting is tried; those the line refuses (a pseudo-terminal keeps 8 data bits and
  // no parity) are reported together.
  void Configurar(const TOvConfigSerial& c) override {
    if (!porta_.isOpen()) return;
    QStringList recusados;
    if (!porta_.setBaudRate(c.Baud)) recusados << QStringLiteral("BAUD=%1").arg(c.Baud);
    if (!porta_.setDataBits(static_cast<QSerialPort::DataBits>(c.Data)))
      recusados << QStringLiteral("DATA=%1").arg(c.Data);
    QSerialPort::Parity p = QSerialPort::NoParity;
    switch (c.Paridade) {
      case 'O':
        p = QSerialPort::OddParity;
        break;
      case 'E':
        p = QSerialPort::EvenParity;
        break;
      case 'M':
        p = QSerialPort::MarkParity;
        break;
      case 'S':
        p = QSerialPort::SpaceParity;
        break;
      default:
        break;
    }
    if (!porta_.setParity(p)) recusados << QStringLiteral("PARITY=") + QLatin1Char(c.Paridade);
    // The setting is a code, not a count: 2 is two stop bits, 1 is one and a half, and other
    // values are one.
    const QSerialPort::StopBits s = c.Stop == 2   ? QSerialPort::TwoStop
                                    : c.Stop == 1 ? QSerialPort::OneAndHalfStop
                                                  : QSerialPort::OneStop;
    if (!porta_.setStopBits(s))
      recusados << QStringLiteral("STOP=%1").arg(c.Stop == 1 ? QStringLiteral("1,5")
                                                             : QString::number(c.Stop == 2 ? 2 : 1));
    // Hardware control wins when both kinds are asked for.
    const QSerialPort::FlowControl f = c.HardFlow   ? QSerialPort::HardwareControl
                                       : c.SoftFlow ? QSerialPort::SoftwareControl
                                                    : QSerialPort::NoFlowControl;
    if (!porta_.setFlowControl(f)) recusados << QStringLiteral("HANDSHAKE");
    // The refusals are already in the list; an error left behind would be reported again by
    // sinais.
    porta_.clearError();
    if (!recusados.isEmpty())
      Falhar(QStringLiteral("A porta não aceitou: ") + recusados.join(QLatin1Char(' ')), 1);
  }

  // Line signals a device may lack (a pseudo-terminal has none): the failure is reported
  // through the error switch like any other.
  void SetRTS(bool ligado) override {
    if (porta_.isOpen() && !porta_.setRequestToSend(ligado)) falhaDaPorta();
  }
  void SetDTR(bool ligado) override {
    if (porta_.isOpen() && !porta_.setDataTerminalReady(ligado)) falhaDaPorta();
  }
  bool CTS() override { return sinais() & QSerialPort::ClearToSendSignal; }
  bool DSR() override { return sinais() & QSerialPort::DataSetReadySignal; }

 protected:
  qint64 EscreverNaPorta(const QByteArray& dados) override {
    const qint64 postos = porta_.write(dados);
    if (postos < 0) {
      falhaDaPorta();
      return 0;
    }
    QDeadlineTimer prazo(DeadlockMs());
    // write only queues the bytes, so the loop drives them out until none remain or the dead-lock
    // time-out ends.
    while (porta_.bytesToWrite() > 0 && !prazo.hasExpired())
      porta_.waitForBytesWritten(static_cast<int>(qMax<qint64>(1, prazo.remainingTime())));
    // What the line did not take within the dead-lock time-out is dropped, so that the
    // caller sends it again instead of it leaving twice.
    const qint64 resta = porta_.bytesToWrite();
    if (resta > 0) porta_.clear(QSerialPort::Output);
    return postos - resta;
  }
  QByteArray LerDaPorta(int esperaMs) override {
    // Waits only with nothing buffered, and the wait ends at the first bytes. A message may
    // therefore come in pieces, which lerAte puts together.
    if (porta_.bytesAvailable() == 0 && esperaMs > 0) porta_.waitForReadyRead(esperaMs);
    return porta_.readAll();
  }
  int DisponivelNaPorta() override { return static_cast<int>(porta_.bytesAvailable()); }
  void PurgarPorta() override { porta_.clear(QSerialPort::AllDirections); }

 private:
  QSerialPort::PinoutSignals sinais() {
    if (!porta_.isOpen()) return {};
    const QSerialPort::PinoutSignals s = porta_.pinoutSignals();
    // The error is what tells a failed query from a line whose signals are all off.
    if (porta_.error() != QSerialPort::NoError) falhaDaPorta();
    return s;
  }
  void falhaDaPorta() {
    // The text must be copied before clearError, which resets it.
    const QString msg = porta_.errorString();
    porta_.clearError();
    Falhar(msg, 1);
  }
  QSerialPort porta_;
};

// ---------- TCP socket ----------

class TPortaTCP final : public TOvPortaBackend {
 public:
  void Abrir(const QString& nome) override {
    // Drops an earlier connection, so the object can be opened again.
    socket_.abort();
    // The last colon separates the port number: "host:6101" connects to 6101, and a name without a
    // colon uses 9100.
    const qsizetype dp = nome.lastIndexOf(u':');
    const QString host = dp < 0 ? nome : nome.left(dp);
    const quint16 porta = dp < 0 ? 9100 : nome.mid(dp + 1).toUShort();
    socket_.connectToHost(host, porta);
    // A time-out of 0 leaves the wait to the system, as a blocking connect does.
    if (!socket_.waitForConnected(ConnectTimeoutMs() > 0 ? ConnectTimeoutMs() : -1)) {
      // Copied before abort, so that the text describes the failed connection.
      const QString msg = socket_.errorString();
      socket_.abort();
      Falhar(msg, 1);
      return;
    }
    Avisar(spConectada, nome);
  }
  void Fechar() override {
    if (socket_.state() == QAbstractSocket::UnconnectedState) return;
    // Lets queued bytes leave before the connection closes, for at most one second; abort then
    // ends whatever is left.
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.waitForDisconnected(1000);
    socket_.abort();
    Avisar(spFechada, QString());
  }
  bool Aberta() const override { return socket_.state() == QAbstractSocket::ConnectedState; }

 protected:
  qint64 EscreverNaPorta(const QByteArray& dados) override {
    if (socket_.write(dados) < 0) {
      Falhar(socket_.errorString(), 1);
      return 0;
    }
    QDeadlineTimer prazo(DeadlockMs());
    while (socket_.bytesToWrite() > 0 && !prazo.hasExpired()) {
      // A wait that merely ran out is not a failure: the loop goes on until the deadline, and only
      // a lost connection is reported.
      if (!socket_.waitForBytesWritten(static_cast<int>(qMax<qint64>(1, prazo.remainingTime()))) &&
          socket_.state() != QAbstractSocket::ConnectedState) {
        Falhar(socket_.errorString(), 1);
        return 0;
      }
    }
    const qint64 resta = socket_.bytesToWrite();
    return dados.size() - resta;
  }
  QByteArray LerDaPorta(int esperaMs) override {
    if (socket_.bytesAvailable() == 0 && esperaMs > 0) socket_.waitForReadyRead(esperaMs);
    return socket_.readAll();
  }
  int DisponivelNaPorta() override { return static_cast<int>(socket_.bytesAvailable()); }
  void PurgarPorta() override { socket_.readAll(); }

 private:
  QTcpSocket socket_;
};

// Guards the map returned by substitutas; take it before touching the map.
QMutex mutexSubstitutas;
QHash<QString, TOvFabricaBackend>& substitutas() {
  // Created at the first call, so it exists whenever a substitute is installed, even during
  // start-up.
  static QHash<QString, TOvFabricaBackend> mapa;
  return mapa;
}

}  // namespace

std::unique_ptr<TOvPortaBackend> CriarBackendPorta(TOvTipoBackend tipo, const QString& porta) {
  {
    QMutexLocker trava(&mutexSubstitutas);
    const auto it = substitutas().constFind(porta.toUpper());
    // The factory runs with the mutex held, so it must not call SubstituirBackendPorta or
    // CriarBackendPorta, which would wait for it forever. A substitute takes precedence over the
    // requested type.
    if (it != substitutas().constEnd()) return (*it)();
  }
  if (tipo == TOvTipoBackend::TCP) return std::make_unique<TPortaTCP>();
  return std::make_unique<TPortaSerial>();
}

// Names are stored in upper case and looked up the same way, so "com1" and "COM1" are one port. A
// second factory for a name replaces the first, and an empty one brings back the real port.
void SubstituirBackendPorta(const QString& porta, TOvFabricaBackend fabrica) {
  QMutexLocker trava(&mutexSubstitutas);
  if (fabrica)
    substitutas().insert(porta.toUpper(), std::move(fabrica));
  else
    substitutas().remove(porta.toUpper());
}
