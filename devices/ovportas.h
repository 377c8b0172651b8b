#pragma once
// The port back ends behind TOvDevice: one interface for the serial line and the TCP socket
// (open, configure, line signals, purge, write, receive with time-outs), the names of the
// workstation's ports, the installed print queues and raw print jobs, and the seam through
// which a test puts its own back end in place of a port.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "base/excecoes.h"

// Error of a port back end. Codigo 2: the port does not exist.
class EOvPorta : public EOvException {
 public:
  explicit EOvPorta(const QString& mensagem, int codigo = 0) : EOvException(mensagem), Codigo(codigo) {}
  int Codigo;
};

// Serial line settings as the device keeps them.
struct TOvConfigSerial {
  int Baud = 9600;
  int Data = 8;
  char Paridade = 'N';  // N, O, E, M, S
  int Stop = 0;         // 0 one bit, 1 one and a half, 2 two
  bool SoftFlow = false;
  bool HardFlow = false;
};

// What a back end reports to a status hook.
enum TOvStatusPorta { spConectada, spFechada, spEscrita, spLeitura, spErro };
using TOvStatusHook = std::function<void(TOvStatusPorta status, const QString& valor)>;

class TOvPortaBackend {
 public:
  virtual ~TOvPortaBackend() = default;

  // Opens the port: a device node for a serial line, "host:port" for a socket.
  virtual void Abrir(const QString& nome) = 0;
  virtual void Fechar() = 0;
  virtual bool Aberta() const = 0;
  virtual void Configurar(const TOvConfigSerial& config) { (void)config; }
  virtual void SetRTS(bool ligado) { (void)ligado; }
  virtual void SetDTR(bool ligado) { (void)ligado; }
  virtual bool CTS() { return false; }
  virtual bool DSR() { return false; }
  // Drops what waits to be read or written.
  void Purgar();
  // Writes within the dead-lock time-out and the bandwidth limit; the number of bytes accepted.
  qint64 Escrever(const QByteArray& dados);
  // Exactly n bytes, one packet (what arrives first), or up to the terminator (not returned),
  // each within tempoMs; a time-out raises EOvPorta.
  QByteArray ReceberBytes(int n, int tempoMs);
  QByteArray ReceberPacote(int tempoMs);
  QByteArray ReceberAte(const QByteArray& terminador, int tempoMs);
  int BytesEsperando();

  void SetDeadlockMs(int ms) { deadlockMs_ = ms; }
  int DeadlockMs() const { return deadlockMs_; }
  void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
  int ConnectTimeoutMs() const { return connectTimeoutMs_; }
  // Bytes per second; 0 is no limit.
  void SetMaxBandwidth(int bytesPorSegundo) { maxBandwidth_ = bytesPorSegundo; }
  int MaxBandwidth() const { return maxBandwidth_; }
  // With raising off a failure is only kept in UltimoErro.
  void SetLevantarErros(bool levantar) { levantar_ = levantar; }
  bool LevantarErros() const { return levantar_; }
  int UltimoErro() const { return ultimoErro_; }
  void ZerarErro() {
    ultimoErro_ = 0;
    ultimaMensagem_.clear();
  }
  QString UltimaMensagem() const { return ultimaMensagem_; }
  TOvStatusHook OnStatus;

 protected:
  // The bytes the port accepts of dados within DeadlockMs (0 when none).
  virtual qint64 EscreverNaPorta(const QByteArray& dados) = 0;
  // What arrives within esperaMs (empty when nothing does).
  virtual QByteArray LerDaPorta(int esperaMs) = 0;
  virtual int DisponivelNaPorta() = 0;
  virtual void PurgarPorta() = 0;
  // Records the failure and raises it when raising is on.
  void Falhar(const QString& mensagem, int codigo = 0);
  void Avisar(TOvStatusPorta status, const QString& valor);

 private:
  bool lerAte(int tempoMs, const std::function<bool()>& bastante);
  QByteArray pendente_;
  int deadlockMs_ = 3000;
  int connectTimeoutMs_ = 3000;
  int maxBandwidth_ = 0;
  bool levantar_ = true;
  int ultimoErro_ = 0;
  QString ultimaMensagem_;
};

enum class TOvTipoBackend { Serial, TCP };
// Makes a back end for the device port named `porta` ("COM9", "TCP:127.0.0.1:9100").
using TOvFabricaBackend = std::function<std::unique_ptr<TOvPortaBackend>()>;

// The back end a device uses for a port: the one a test installed for that port name, else
// the serial line or the socket of the system.
std::unique_ptr<TOvPortaBackend> CriarBackendPorta(TOvTipoBackend tipo, const QString& porta);
// Installs (or, with an empty factory, removes) the back end of a port name, for every device.
void SubstituirBackendPorta(const QString& porta, TOvFabricaBackend fabrica);

// --- Port names of the workstation -----------------------------------------------------------

// The workstation settings key whose values map port names to device nodes ("COM3" =
// "/dev/ttyUSB0").
QString ChavePortasEstacao();
// The device node of "COMn" or "\\.\COMn": the mapped value, else "/dev/ttyS" + (n - 1).
QString NoDaPortaSerial(const QString& porta);
// The device node of "LPTn": the mapped value, else "/dev/usb/lp" + (n - 1).
QString NoDaPortaParalela(const QString& porta);
// A file path written with "\" as read on this system.
QString CaminhoLocal(const QString& caminho);

// --- Print queues -----------------------------------------------------------------------------

// The installed queues of the print server, in its order.
QStringList ImpressorasInstaladas();
// The default queue, empty when the server names none.
QString ImpressoraPadrao();
// One raw job to the queue; raises EOvPorta with "Impressora não encontrada [fila]" when the
// queue cannot take it, or the server's message when the job fails later.
void EnviarTrabalhoRaw(const QString& fila, const QString& documento, const QByteArray& dados);
