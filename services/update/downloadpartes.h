#pragma once
// A download split into parts fetched in parallel, for the update download form: the size
// comes first from a request without body; each part is a byte range fetched by its own
// transfer on a worker thread and written at its offset of the file. A state file (the local
// file + ".Status") keeps the source, the size and each part's range and bytes done, so a
// stopped download resumes its parts. A server that answers a range with the whole file gets
// one part.
//
// The events come on the thread that owns the object, through queued signals.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "net/transferenciacurl.h"

namespace zun::update {

struct TParteDownload {
  qint64 Inicio = 0;
  qint64 Fim = -1;    // last byte, inclusive; -1: to the end of an unknown size
  qint64 Feitos = 0;  // bytes written from Inicio
  bool Completa() const { return Fim >= 0 && Inicio + Feitos > Fim; }
};

// The resume state of one download.
struct TEstadoDownload {
  QString Origem;
  qint64 Tamanho = -1;
  QList<TParteDownload> Partes;

  // `partes` equal ranges of `tamanho` bytes (one part when the size is unknown).
  static TEstadoDownload Dividir(const QString& origem, qint64 tamanho, int partes);
  bool Grava(const QString& arquivo) const;
  // False when the file is missing or unreadable.
  bool Le(const QString& arquivo);
  qint64 Feitos() const;
};

// The assumed-size field as a signed integer: an optional "+" or "-", then decimal digits;
// 0 as soon as any other character occurs.
qint64 InteiroComSinal(const QString& texto);
// The part count field: its integer, at least 1.
int ContagemPartes(const QString& texto);
// The statistics line: "Bytes: " n "   %: " ("%3.0f") "   Kbps: " ("%6.2f", the program's
// decimal separator), then "  Elapsed: " (FTP) or "  Tempo decorrido: " (HTTP) and "hh:nn:ss".
QString TextoEstatisticas(qint64 bytes, double percentual, double kbps, qint64 decorridoMs, bool http);

class TDownloadPartes : public QObject {
  Q_OBJECT

 public:
  struct TConfig {
    zun::net::TPedidoHttp Modelo;  // address, account, time-outs and TLS of every request
    bool Http = false;
    QString ArquivoLocal;   // the file written (its parts at their offsets)
    QString ArquivoEstado;  // the resume state
    int Partes = 1;
    qint64 TamanhoAssumido = 0;  // used when the server does not tell the size
    bool Retomar = false;        // go on from the state file (else start again)
  };

  explicit TDownloadPartes(QObject* dono = nullptr);
  ~TDownloadPartes() override;

  // Starts the download; false (and *erro) when the local file cannot be made.
  bool Iniciar(const TConfig& config, QString* erro);
  // Stops the transfers; the file and its state stay for a resume.
  void Abortar();
  bool Ativo() const { return coordenador_ != nullptr; }

 signals:
  void Mensagem(const QString& texto);
  void NovaParte(int indice, qint64 inicio, qint64 fim, qint64 tamanho);
  void ProgressoParte(int indice, qint64 feitos);
  void Estatisticas(qint64 bytes, double percentual, double kbps, qint64 decorridoMs);
  // codigo 200 when every part is complete; else the HTTP status and its reason, or libcurl's
  // code and text (FTP, or no answer).
  void Concluido(int codigo, const QString& motivo);

 private:
  void Coordenar(TConfig config);
  void Terminou();

  QThread* coordenador_ = nullptr;
  std::atomic<bool> abortar_{false};
};

}  // namespace zun::update
