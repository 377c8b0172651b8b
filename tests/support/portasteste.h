#pragma once
// Real ports for the device tests: a TCP receiver on 127.0.0.1 that keeps what it receives,
// a pseudo-terminal pair standing for a serial line, and a private print server (cupsd) with
// raw queues whose jobs land in files.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class QProcess;

namespace zuntest {

// Listens on 127.0.0.1 at a free port; keeps every byte of every connection, and answers
// each new connection with the reply set before it connects.
class ReceptorTcp {
 public:
  ReceptorTcp();
  ~ReceptorTcp();
  ReceptorTcp(const ReceptorTcp&) = delete;
  ReceptorTcp& operator=(const ReceptorTcp&) = delete;

  bool ok() const { return escuta_ >= 0; }
  int porta() const { return porta_; }
  void definirResposta(const QByteArray& resposta);
  // What arrived so far, after waiting up to ms for at least `tamanho` bytes.
  QByteArray recebido(int tamanho = 0, int ms = 5000) const;
  int conexoes() const { return conexoes_; }

 private:
  void laco();
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<int> conexoes_{0};
  mutable std::mutex mutex_;
  QByteArray recebido_;
  QByteArray resposta_;
  std::thread thread_;
};

// A free TCP port of 127.0.0.1 at the time of the call (nothing listens there).
int portaLivre();

// A pseudo-terminal pair opened with openpty: the slave's path is the serial device node.
class ParPty {
 public:
  ParPty();
  ~ParPty();
  ParPty(const ParPty&) = delete;
  ParPty& operator=(const ParPty&) = delete;

  bool ok() const { return mestre_ >= 0; }
  QString escravo() const { return nomeEscravo_; }
  // A descriptor of the slave kept open by the test (the line's settings stay readable).
  int descritorEscravo() const { return escravoFd_; }
  void escreverNoMestre(const QByteArray& bytes);
  // What the master reads within ms, until at least `tamanho` bytes have arrived.
  QByteArray lerDoMestre(int tamanho, int ms = 5000);

 private:
  int mestre_ = -1;
  int escravoFd_ = -1;
  QString nomeEscravo_;
};

// A private cupsd: its own configuration folder, listening on a free loopback port, one raw
// queue per name whose device is a file of the folder. Start() sets CUPS_SERVER for the process.
class CupsPrivado {
 public:
  CupsPrivado();
  ~CupsPrivado();
  CupsPrivado(const CupsPrivado&) = delete;
  CupsPrivado& operator=(const CupsPrivado&) = delete;

  // Starts the server with the queues (the first one the default when padrao is set); false
  // with the reason when cupsd is absent or does not start.
  bool iniciar(const QStringList& filas, bool padrao = false, QString* motivo = nullptr);
  int porta() const { return porta_; }
  QString servidor() const { return QStringLiteral("127.0.0.1:%1").arg(porta_); }
  // The file the queue's jobs are appended to.
  QString arquivoDaFila(const QString& fila) const;
  // The file's bytes, after waiting up to ms for at least `tamanho` of them.
  QByteArray aguardarArquivo(const QString& fila, int tamanho, int ms = 15000) const;

 private:
  QString pasta_;
  int porta_ = 0;
  std::unique_ptr<QProcess> processo_;
  QByteArray servidorAnterior_;
  bool tinhaServidor_ = false;
};

}  // namespace zuntest
