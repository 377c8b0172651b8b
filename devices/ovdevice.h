#pragma once
// TOvDevice: the one port object through which the program talks to a device (a serial line,
// a TCP socket, a raw print job, a parallel port or a file, or hooks the caller supplies), its
// kind deduced from the port name, with an optional log of every call.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "base/excecoes.h"
#include "devices/ovportas.h"
#include "fiscal/util/ovcomponente.h"

enum TOvDeviceType { dtNenhum, dtFile, dtSerial, dtParallel, dtTCP, dtRawPrinter, dtHook };
enum TOvSerialParity { pNone, pOdd, pEven, pMark, pSpace };
enum TOvSerialStop { s1, s1eMeio, s2 };
enum TOvHandShake { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };

QString NomeDeviceType(TOvDeviceType t);
QString NomeSerialParity(TOvSerialParity p);
QString NomeSerialStop(TOvSerialStop s);
QString NomeHandShake(TOvHandShake h);

// Errors of the device. The log names them by NomeClasse.
class EOvDevice : public EOvException {
 public:
  using EOvException::EOvException;
  virtual QString NomeClasse() const { return QStringLiteral("EOvDevice"); }
};
// A serial line that cannot be opened or used.
class EOvSerial : public EOvDevice {
 public:
  using EOvDevice::EOvDevice;
  QString NomeClasse() const override { return QStringLiteral("EOvSerial"); }
};
// A port written through the file path that cannot be opened or written.
class EOvArquivoPorta : public EOvDevice {
 public:
  using EOvDevice::EOvDevice;
  QString NomeClasse() const override { return QStringLiteral("EOvArquivoPorta"); }
};
// A TCP socket that cannot connect, send or receive.
class EOvSocket : public EOvDevice {
 public:
  using EOvDevice::EOvDevice;
  QString NomeClasse() const override { return QStringLiteral("EOvSocket"); }
};

using THookAtivar = std::function<void(const QString& aPort, const QString& params)>;
using THookDesativar = std::function<void(const QString& aPort)>;
using THookEnviaString = std::function<void(const QByteArray& cmd)>;
using THookLeString = std::function<void(int numBytes, int aTimeOut, QByteArray& retorno)>;

class TOvDevice : public TOvComponente {
 public:
  TOvDevice();
  // Closes the port left open.
  ~TOvDevice() override;
  QString ClassName() const override { return QStringLiteral("TOvDevice"); }

  // The owner's name for this sub-component ("OvDevice" in the label component).
  QString Name;

  QString Porta() const { return porta_; }
  void SetPorta(const QString& valor);
  TOvDeviceType DeviceType() const { return deviceType_; }
  void SetDeviceType(TOvDeviceType valor);
  bool Ativo() const { return ativo_; }
  void SetAtivo(bool valor);

  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int segundos);
  int TimeOutMilissegundos() const;
  void SetTimeOutMilissegundos(int ms);

  int Baud() const { return serial_.Baud; }
  void SetBaud(int valor);
  int Data() const { return serial_.Data; }
  void SetData(int valor);
  TOvSerialParity Parity() const;
  void SetParity(TOvSerialParity valor);
  TOvSerialStop Stop() const;
  void SetStop(TOvSerialStop valor);
  TOvHandShake HandShake() const { return handShake_; }
  void SetHandShake(TOvHandShake valor);
  bool HardFlow() const { return serial_.HardFlow; }
  void SetHardFlow(bool valor);
  bool SoftFlow() const { return serial_.SoftFlow; }
  void SetSoftFlow(bool valor);
  int MaxBandwidth() const;
  void SetMaxBandwidth(int valor);
  // The serial line's dead-lock time-out, set directly (TimeOut sets it again at activation).
  void SetSerialDeadlockMs(int ms);

  int SendBytesCount = 0;
  int SendBytesInterval = 0;
  bool ProcessMessages = true;
  QString ArqLOG;

  QString NomeDocumento();
  void SetNomeDocumento(const QString& valor);
  QString ParamsString() { return DeviceToString(true); }
  void SetParamsString(const QString& valor);

  TOvStatusHook OnStatus;
  THookAtivar HookAtivar;
  THookDesativar HookDesativar;
  THookEnviaString HookEnviaString;
  THookLeString HookLeString;

  void SetDefaultValues();
  void Ativar();
  void Desativar();
  void EnviaString(const QByteArray& dados);
  void EnviaByte(quint8 byte);
  QByteArray LeString(int aTimeOut = 0, int numBytes = 0, const QByteArray& terminador = {});
  quint8 LeByte(int aTimeOut = 0);
  void Limpar();
  int BytesParaLer();
  bool EmLinha(int lTimeOut = 1);
  void ImprimePos(int linha, int coluna, const QByteArray& texto);
  void Eject();
  void AcharPortasSeriais(QStringList& lista, int ultimaPorta = 64);
  QString DeviceToString(bool onlyException);
  TOvDeviceType DeduzirTipoPorta(const QString& aPorta);

  bool IsSerialPort() const { return deviceType_ == dtSerial; }
  bool IsParallelPort() const { return deviceType_ == dtParallel; }
  bool IsTCPPort() const { return deviceType_ == dtTCP; }
  bool IsRawPort() const { return deviceType_ == dtRawPrinter; }
  bool IsTXTFilePort() const { return deviceType_ == dtFile; }
  bool IsDLLPort() const { return deviceType_ == dtHook; }

  void GravaLog(const QString& texto, bool traduz = false);
  bool TemArqLog() const { return !ArqLOG.isEmpty(); }
  // Logs the error's class and message, then raises it.
  [[noreturn]] void DoException(const EOvDevice& erro);
  // Copies the serial and sending settings and the send and read hooks of another device;
  // any other component is refused.
  void Assign(const TOvComponente* origem);

  // Print position of a line printer: line and column.
  int PosImpLinha() const { return posLinha_; }
  int PosImpColuna() const { return posColuna_; }
  // The TCP address and port parsed from the port name at activation.
  QString IpTCP() const { return ipTCP_; }
  QString PortaTCP() const { return portaTCP_; }
  // The index of the port's printer in the installed list.
  int GetPrinterRawIndex();
  QString GetPrinterFileName();

 private:
  void configuraSerial();
  void tryCloseSocket();
  void ativarArquivo();
  void ativarSerial();
  void ativarTCP();
  void enviaStringSerial(const QByteArray& dados);
  void enviaStringTCP(const QByteArray& dados);
  void enviaStringRaw(const QByteArray& dados);
  void enviaStringArquivo(const QByteArray& dados);
  void enviaStringHook(const QByteArray& dados);
  QByteArray leHook(int numBytes, int tempoMs, const QByteArray& terminador);
  int tempoLeitura(int aTimeOut) const;
  void pausa();
  // The next chunk of a send: SendBytesCount bytes, or all that remains when it is 0.
  qsizetype tamanhoDoPedaco(qsizetype resta) const;
  TOvPortaBackend* backendAberto() const;
  [[noreturn]] void falhar(const QString& mensagem);

  QString porta_;
  TOvDeviceType deviceType_ = dtNenhum;
  bool ativo_ = false;
  int timeOut_ = 3;
  TOvConfigSerial serial_;
  TOvHandShake handShake_ = hsNenhum;
  int maxBandwidth_ = 0;
  int serialDeadlockMs_ = 3000;
  int connectTimeoutMs_ = 3000;
  QString nomeDocumento_;
  QString ipTCP_;
  QString portaTCP_;
  int posLinha_ = 0;
  int posColuna_ = 0;
  std::unique_ptr<TOvPortaBackend> backend_;
};
