/*
 * Downloads one file in several ranges at the same time and keeps a state file from which a broken
 * download can go on. Iniciar prepares the local file and starts a coordinator thread; Coordenar
 * asks the size, restores or divides the parts, runs one thread for each incomplete part and
 * reports on them until all have ended. The parts write to separate ranges of the same file and
 * share their byte counts and ready flags through atomics. Signals are queued to the object's
 * thread, and Terminou frees the coordinator so that another download can start.
 */
#include "services/update/downloadpartes.h"

#include <QFile>
#include <QSettings>
#include <QThread>
#include <thread>
#include <vector>

#include "base/formato.h"
#include "services/update/configupdate.h"

namespace zun::update {

using zun::net::TPedidoHttp;
using zun::net::TRespostaHttp;
using zun::net::TTransferenciaCurl;

TEstadoDownload TEstadoDownload::Dividir(const QString& origem, qint64 tamanho, int partes) {
  TEstadoDownload e;
  e.Origem = origem;
  e.Tamanho = tamanho;
  // An unknown or zero size gives a single part with Fim -1, which means open-ended.
  if (tamanho <= 0 || partes <= 1) {
    e.Partes.append(TParteDownload{0, tamanho > 0 ? tamanho - 1 : -1, 0});
    return e;
  }
  // No more parts than bytes, so no part is empty: 8 parts asked for 3 bytes give 3.
  const int n = int(std::min<qint64>(partes, tamanho));
  const qint64 passo = tamanho / n;
  for (int i = 0; i < n; ++i) {
    const qint64 inicio = i * passo;
    // The last part takes the remainder. 10 bytes in 3 parts give a step of 3 and the inclusive
    // ranges 0-2, 3-5 and 6-9.
    const qint64 fim = i == n - 1 ? tamanho - 1 : inicio + passo - 1;
    e.Partes.append(TParteDownload{inicio, fim, 0});
  }
  return e;
}

bool TEstadoDownload::Grava(const QString& arquivo) const {
  QSettings s(arquivo, QSettings::IniFormat);
  // Removes groups of an earlier state with more parts, which would otherwise remain in the file.
  s.clear();
  s.setValue(QStringLiteral("Download/Origem"), Origem);
  s.setValue(QStringLiteral("Download/Tamanho"), Tamanho);
  s.setValue(QStringLiteral("Download/Partes"), Partes.size());
  for (int i = 0; i < Partes.size(); ++i) {
    const QString g = QStringLiteral("Parte%1/").arg(i + 1);
    s.setValue(g + QStringLiteral("Inicio"), Partes[i].Inicio);
    s.setValue(g + QStringLiteral("Fim"), Partes[i].Fim);
    s.setValue(g + QStringLiteral("Feitos"), Partes[i].Feitos);
  }
  // Forces the write now, so that status() reflects it.
  s.sync();
  return s.status() == QSettings::NoError;
}

// On false the fields may already be partly overwritten, so the caller has to fill the object
// again.
bool TEstadoDownload::Le(const QString& arquivo) {
  if (!QFile::exists(arquivo)) return false;
  QSettings s(arquivo, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return false;
  Origem = s.value(QStringLiteral("Download/Origem")).toString();
  Tamanho = s.value(QStringLiteral("Download/Tamanho"), -1).toLongLong();
  const int n = s.value(QStringLiteral("Download/Partes"), 0).toInt();
  Partes.clear();
  for (int i = 0; i < n; ++i) {
    const QString g = QStringLiteral("Parte%1/").arg(i + 1);
    TParteDownload p{s.value(g + QStringLiteral("Inicio"), 0).toLongLong(),
                     s.value(g + QStringLiteral("Fim"), -1).toLongLong(),
                     s.value(g + QStringLiteral("Feitos"), 0).toLongLong()};
    // A part may hold at most its own length. For 3-5, Feitos 3 is accepted (3 + 3 = 5 + 1) and 4
    // rejects the whole state; an open-ended part has no upper limit to test.
    if (p.Inicio < 0 || p.Feitos < 0 || (p.Fim >= 0 && p.Inicio + p.Feitos > p.Fim + 1)) return false;
    Partes.append(p);
  }
  return n > 0;
}

qint64 TEstadoDownload::Feitos() const {
  qint64 t = 0;
  for (const TParteDownload& p : Partes) t += p.Feitos;
  return t;
}

// An optional sign followed by digits: "-12" gives -12, while "12a" gives 0. Empty text or a lone
// sign also gives 0.
qint64 InteiroComSinal(const QString& texto) {
  int i = 0;
  bool negativo = false;
  if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) negativo = texto[i++] == u'-';
  qint64 v = 0;
  for (; i < texto.size(); ++i) {
    // isDigit also accepts digits of other scripts, for which the subtraction of '0' would be
    // meaningless; the limit of 127 leaves only 0 to 9.
    if (!texto[i].isDigit() || texto[i].unicode() > 127) return 0;
    v = v * 10 + (texto[i].unicode() - u'0');
  }
  return negativo ? -v : v;
}

// Text that is no number, or a number below 2, means one part.
int ContagemPartes(const QString& texto) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok && n > 1 ? n : 1;
}

QString TextoEstatisticas(qint64 bytes, double percentual, double kbps, qint64 decorridoMs, bool http) {
  const QChar decimal = FormatoBrasil().DecimalSeparator;
  // Whole seconds, not below 0: 3725000 ms gives 3725 s, shown as 01:02:05.
  const qint64 s = std::max<qint64>(0, decorridoMs / 1000);
  const QString tempo = QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return QStringLiteral("Bytes: ") + QString::number(bytes) + QStringLiteral("   %: ") +
         QString::asprintf("%3.0f", percentual) + QStringLiteral("   Kbps: ") +
         QString::asprintf("%6.2f", kbps).replace(u'.', decimal) +
         (http ? QStringLiteral("  Tempo decorrido: ") : QStringLiteral("  Elapsed: ")) + tempo;
}

TDownloadPartes::TDownloadPartes(QObject* dono) : QObject(dono) {}

TDownloadPartes::~TDownloadPartes() {
  // Raised before the wait, so the coordinator and its part threads stop early; they use this
  // object and must end before it does.
  abortar_ = true;
  if (coordenador_) {
    coordenador_->wait();
    delete coordenador_;
  }
}

// True only means that the coordinator has started. The outcome comes later through Concluido, or
// through a message when the download is aborted.
bool TDownloadPartes::Iniciar(const TConfig& config, QString* erro) {
  if (coordenador_) {
    if (erro) *erro = QStringLiteral("Um download já está em andamento.");
    return false;
  }
  // Create (or overwrite) the local file; a resume keeps what it holds.
  QFile f(config.ArquivoLocal);
  // ReadWrite creates a missing file but does not truncate an existing one, which a resume depends
  // on.
  if (!f.open(config.Retomar ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (erro) *erro = f.errorString();
    return false;
  }
  f.close();
  if (!config.Retomar) QFile::remove(config.ArquivoEstado);
  abortar_ = false;
  // config is captured by value, because the caller's object may be gone while the thread runs.
  coordenador_ = QThread::create([this, config] { Coordenar(config); });
  connect(coordenador_, &QThread::finished, this, &TDownloadPartes::Terminou);
  coordenador_->start();
  return true;
}

void TDownloadPartes::Abortar() { abortar_ = true; }

void TDownloadPartes::Terminou() {
  if (!coordenador_) return;
  coordenador_->wait();
  coordenador_->deleteLater();
  coordenador_ = nullptr;
}

void TDownloadPartes::Coordenar(TConfig cfg) {
  auto emitir = [this](std::function<void()> f) {
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
  };
  auto concluir = [&](int codigo, const QString& motivo) {
    emitir([this, codigo, motivo] { emit Concluido(codigo, motivo); });
  };
  auto mensagem = [&](const QString& t) { emitir([this, t] { emit Mensagem(t); }); };
  // The code and reason of a failed request.
  auto falha = [&](const TRespostaHttp& r) {
    if (cfg.Http && r.Status >= 400) return concluir(int(r.Status), QString::fromLatin1(r.TextoStatus));
    // FTP: libcurl's code (the last reply is the server's goodbye); HTTP without an answer too.
    concluir(r.CodigoErro, r.TextoErro);
  };

  TTransferenciaCurl curl;
  TPedidoHttp cabeca = cfg.Modelo;
  cabeca.Metodo = "HEAD";
  cabeca.Abortar = &abortar_;
  const TRespostaHttp tam = curl.Executar(cabeca);
  if (abortar_) return mensagem(QStringLiteral("Download interrompido."));
  if (!tam.Completa() || (cfg.Http && tam.Status >= 400)) return falha(tam);
  if (!cfg.Http && !tam.UsouTls) mensagem(AvisoSemTls());
  qint64 tamanho = tam.TamanhoConteudo;
  // An assumed size stands in only when the server gave none.
  if (tamanho < 0 && cfg.TamanhoAssumido > 0) tamanho = cfg.TamanhoAssumido;
  mensagem(QStringLiteral("Tamanho: %1 bytes").arg(tamanho));

  TEstadoDownload estado;
  // The old state counts only for the same address and a known, equal size; bytes of a different
  // file would otherwise be mixed. The state is read only when a resume was asked for.
  const bool retomado = cfg.Retomar && estado.Le(cfg.ArquivoEstado) && estado.Origem == cfg.Modelo.Url &&
                        estado.Tamanho == tamanho && tamanho >= 0;
  if (retomado) {
    mensagem(QStringLiteral("Retomando: %1 de %2 bytes já recebidos").arg(estado.Feitos()).arg(tamanho));
  } else {
    int partes = std::max(1, cfg.Partes);
    if (partes > 1 && tamanho > 0 && cfg.Http) {
      // A server that answers a range with the whole file gets one part.
      TPedidoHttp prova = cfg.Modelo;
      // Asks for the first byte only; status 206 shows that the server honours ranges.
      prova.Intervalo = "0-0";
      prova.Abortar = &abortar_;
      const TRespostaHttp r = curl.Executar(prova);
      if (r.Status != 206) {
        partes = 1;
        mensagem(QStringLiteral("O servidor não atende partes: uma parte só."));
      }
    }
    estado = TEstadoDownload::Dividir(cfg.Modelo.Url, tamanho, partes);
    // Emptied here as well, since a resume whose state was rejected still has the old bytes in the
    // file.
    QFile f(cfg.ArquivoLocal);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
  }
  estado.Grava(cfg.ArquivoEstado);
  for (int i = 0; i < estado.Partes.size(); ++i) {
    const TParteDownload p = estado.Partes[i];
    emitir([this, i, p, tamanho] {
      emit NovaParte(i, p.Inicio, p.Fim, tamanho);
      emit ProgressoParte(i, p.Feitos);
    });
  }

  const int n = int(estado.Partes.size());
  // Sized at construction, because atomics cannot be moved and the vector could not grow
  // afterwards.
  std::vector<std::atomic<qint64>> feitos(static_cast<size_t>(n));
  std::vector<TRespostaHttp> respostas(static_cast<size_t>(n));
  std::vector<std::atomic<bool>> prontas(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    feitos[size_t(i)] = estado.Partes[i].Feitos;
    prontas[size_t(i)] = estado.Partes[i].Completa();
  }
  // Bytes from earlier runs, left out of the speed below.
  const qint64 jaFeitos = estado.Feitos();
  std::vector<std::thread> trabalhadores;
  for (int i = 0; i < n; ++i) {
    if (prontas[size_t(i)]) continue;
    // The threads hold references to locals of this method, so no return may come between here and
    // the joins.
    trabalhadores.emplace_back([&, i] {
      const TParteDownload parte = estado.Partes[i];
      QFile f(cfg.ArquivoLocal);
      TRespostaHttp& r = respostas[size_t(i)];
      if (!f.open(QIODevice::ReadWrite)) {
        r.CodigoErro = 23;
        r.TextoErro = f.errorString();
        // Set on this early exit too, or the waiting loop would not end. The response is filled by
        // hand because no transfer ran.
        prontas[size_t(i)] = true;
        return;
      }
      qint64 pos = parte.Inicio + parte.Feitos;
      f.seek(pos);
      TTransferenciaCurl c;
      TPedidoHttp p = cfg.Modelo;
      p.Abortar = &abortar_;
      // A single part from byte 0 needs no range. Otherwise it starts after the bytes already
      // held: part 3-5 with 1 byte done asks for "4-5", and an open-ended one for "4-".
      if (n > 1 || pos > 0) {
        p.Intervalo = QByteArray::number(pos) + '-';
        if (parte.Fim >= 0) p.Intervalo += QByteArray::number(parte.Fim);
      }
      p.Receber = [&](const char* dados, qint64 qtd) {
        // Bytes past the end of the part are dropped, so they cannot overwrite the next one. With
        // Fim 99 and pos 90, a block of 20 writes 10 and pos becomes 100.
        if (parte.Fim >= 0) qtd = std::min(qtd, parte.Fim + 1 - pos);
        // A short write, such as on a full disk, returns false and stops this part.
        if (qtd > 0 && f.write(dados, qtd) != qtd) return false;
        pos += std::max<qint64>(0, qtd);
        feitos[size_t(i)] = pos - parte.Inicio;
        return true;
      };
      r = c.Executar(p);
      f.close();
      // The body of an error answer is not file content, so the count goes back to what the part
      // had before.
      if (r.Completa() && cfg.Http && r.Status >= 400) feitos[size_t(i)] = parte.Feitos;
      // Set last, after the file is closed and the response stored, since the coordinator reads it
      // as the end of the part.
      prontas[size_t(i)] = true;
    });
  }

  QElapsedTimer relogio;
  relogio.start();
  // Copies the counters into the state, emits progress and saves the state, so an interruption
  // loses at most the progress since the last report.
  auto relatar = [&] {
    qint64 total = 0;
    for (int i = 0; i < n; ++i) {
      const qint64 f = feitos[size_t(i)];
      estado.Partes[i].Feitos = f;
      total += f;
      emitir([this, i, f] { emit ProgressoParte(i, f); });
    }
    const qint64 ms = relogio.elapsed();
    const double pct = tamanho > 0 ? double(total) * 100.0 / double(tamanho) : 0.0;
    // Kilobits of 1024 bits per second for this run: 1048576 new bytes in 2000 ms are 8192
    // kilobits, so 4096.
    const double kbps = ms > 0 ? double(total - jaFeitos) * 8.0 / 1024.0 / (double(ms) / 1000.0) : 0.0;
    emitir([this, total, pct, kbps, ms] { emit Estatisticas(total, pct, kbps, ms); });
    estado.Grava(cfg.ArquivoEstado);
  };
  for (;;) {
    bool todas = true;
    for (int i = 0; i < n; ++i) todas = todas && prontas[size_t(i)];
    if (todas) break;
    QThread::msleep(200);
    relatar();
  }
  for (std::thread& t : trabalhadores) t.join();
  // Once more after the joins, so that the saved state and the size test below see the final
  // counts.
  relatar();

  // The state file stays after an abort or a failure, for a later resume; it is removed only on
  // success.
  if (abortar_) return mensagem(QStringLiteral("Download interrompido."));
  for (int i = 0; i < n; ++i) {
    const TRespostaHttp& r = respostas[size_t(i)];
    const bool jaEstava = r.Status == 0 && r.CodigoErro == 0 && r.TextoErro.isEmpty();
    if (jaEstava) continue;  // complete before this run
    if (!r.Completa() || (cfg.Http && r.Status >= 400)) return falha(r);
  }
  // Transfers may end without an error and still not add up to the known size; that is reported
  // with code 0.
  if (tamanho >= 0 && estado.Feitos() != tamanho)
    return concluir(0, QStringLiteral("recebidos %1 de %2 bytes").arg(estado.Feitos()).arg(tamanho));
  QFile::remove(cfg.ArquivoEstado);
  concluir(200, QStringLiteral("OK"));
}

}  // namespace zun::update
