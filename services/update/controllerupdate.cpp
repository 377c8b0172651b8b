/*
 * Runs the update from version check to updater start, split between the UI thread and one worker
 * thread. VerificaUpdate or the start button reads the settings and starts the worker through
 * Trabalhar; the worker connects, compares versions, downloads and verifies, and sends each change
 * of a control back through NaInterface. FimDownload then shows the result or starts the updater,
 * and Encerrado frees the worker and emits the end signal. A non-null worker_ means busy and keeps
 * a second run from starting, while abortar_ is the one flag that stops a transfer.
 */
#include "services/update/controllerupdate.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include "base/excecoes.h"
#include "services/update/assinaturaupdate.h"
#include "services/update/versaoupdate.h"

Q_LOGGING_CATEGORY(lcUpdate, "zun.update")

using zun::net::TRespostaHttp;
namespace up = zun::update;

// The controls are kept in QPointers and tested before use, so a panel that lacks some of them, or
// is destroyed earlier, still works.
TControllerUPDate::TControllerUPDate(QObject* dono, QStackedWidget* card, QPushButton* btnConclui,
                                     QTimer* timerUpdate, QPushButton* btnInicia, QCheckBox* chkAoTerminar,
                                     QLabel* lbProgresso, QProgressBar* pgb, QLabel* lbStatus)
    : QObject(dono),
      card_(card),
      btnConclui_(btnConclui),
      btnInicia_(btnInicia),
      timer_(timerUpdate),
      chk_(chkAoTerminar),
      lbProgresso_(lbProgresso),
      lbStatus_(lbStatus),
      pgb_(pgb) {
  if (btnInicia_)
    connect(btnInicia_, &QPushButton::clicked, this, &TControllerUPDate::IniciaAtualizacaoClick);
  if (btnConclui_)
    connect(btnConclui_, &QPushButton::clicked, this, &TControllerUPDate::ConcluiAtualizacaoClick);
  // The percentage is the label's; the bar shows no text of its own.
  if (pgb_) pgb_->setTextVisible(false);
  MostraCard(0);
}

TControllerUPDate::~TControllerUPDate() {
  // The flag is raised before the wait, because the running transfer watches it and ends early.
  // The wait is needed because the worker uses members of this object, and a QThread must not be
  // deleted while it runs.
  abortar_ = true;
  if (worker_) {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
  }
}

bool TControllerUPDate::EmAndamento() const { return worker_ != nullptr; }

QString TControllerUPDate::PastaAplicacao() const {
  QString p = pasta_.isEmpty() ? QCoreApplication::applicationDirPath() : pasta_;
  if (!p.endsWith(u'/')) p += u'/';
  return p;
}

void TControllerUPDate::DefinirPastaAplicacao(const QString& pasta) { pasta_ = pasta; }

QStringList TControllerUPDate::ArgumentosAtualizador() const {
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return {QStringLiteral("e"),
          QStringLiteral("-aoa"),
          QStringLiteral("/MATA"),
          exe + Adicional,
          QStringLiteral("/DIRETORIO"),
          PastaAplicacao(),
          QStringLiteral("/EXESEMEXTENSAO"),
          NomeExecutavelSemExtensao,
          QStringLiteral("/NOMERAR"),
          NomeArquivoRARAtualizacao,
          QStringLiteral("/INIFTP"),
          ArquivoINIFtp,
          QStringLiteral("/INILOCAL"),
          ArquivoINILocal};
}

// ---- the check

void TControllerUPDate::VerificaUpdate() {
  if (worker_) return;  // a check is running
  // An archive already in the folder goes straight to the last card without contacting the server.
  // Its signature is checked later, in ExecutaAtualizador.
  if (AtualizacaoBaixada()) {
    emit VerificacaoConcluida();
    return;
  }
  config_ = up::TConfigUpdate::Le();
  // Raised before the worker exists, so the exception reaches the caller on its own thread and no
  // state has to be undone.
  if (config_.Servidor.isEmpty())
    throw EOvException(QStringLiteral("Servidor de atualização não configurado (\"FTP Servidor\")."));
  internet_ = TemInternet();
  if (!internet_) {
    emit VerificacaoConcluida();
    return;
  }
  if (timer_) timer_->stop();
  // config_ and internet_ are set before this call and read by the worker; the worker_ test at the
  // top keeps them from being rewritten during a run.
  Trabalhar([this] {
    if (!ConectaFTP()) return;
    const qint64 local = VersaoLocal();
    const qint64 remota = VersaoFTP();
    if (local < remota) {
      NaInterface([this] {
        if (lbStatus_) {
          lbStatus_->setText(QStringLiteral("Nova atualização disponível"));
          lbStatus_->setStyleSheet(QStringLiteral("color: red;"));
        }
        if (chk_) chk_->setVisible(true);
        if (btnInicia_) btnInicia_->setVisible(true);
      });
      // Called directly, as this is already the worker; starting another one here would overwrite
      // worker_.
      IniciaAtualizacao();
    } else {
      NaInterface([this] {
        if (lbStatus_) {
          lbStatus_->setText(QStringLiteral("Sistema Atualizado"));
          lbStatus_->setStyleSheet(QStringLiteral("color: blue;"));
        }
        if (chk_) chk_->setVisible(false);
        if (btnInicia_) btnInicia_->setVisible(false);
      });
    }
  });
}

void TControllerUPDate::IniciaAtualizacaoClick() {
  if (worker_) return;
  config_ = up::TConfigUpdate::Le();
  internet_ = TemInternet();
  Trabalhar([this] { IniciaAtualizacao(); });
}

void TControllerUPDate::ConcluiAtualizacaoClick() { ExecutaAtualizador(); }

bool TControllerUPDate::TemInternet() {
  // The platform's reachability; without a backend that can tell, the network is assumed.
  if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return true;
  QNetworkInformation* ni = QNetworkInformation::instance();
  if (!ni || !ni->supports(QNetworkInformation::Feature::Reachability)) return true;
  // Only a definite Disconnected counts as offline. Unknown, local or site reachability still lets
  // the connection be tried.
  return ni->reachability() != QNetworkInformation::Reachability::Disconnected;
}

// Worker thread from here to ExecutaAtualizador.

bool TControllerUPDate::ConectaFTP() {
  if (!internet_) return false;
  zun::net::TPedidoHttp p =
      up::PedidoFtp(config_, PastadoFTP.endsWith(u'/') ? PastadoFTP : PastadoFTP + u'/');
  // A HEAD on the folder tests address, account and TLS without transferring a file.
  p.Metodo = "HEAD";
  p.Abortar = &abortar_;
  const TRespostaHttp r = curl_->Executar(p);
  if (!r.Completa()) {
    // A cancelled transfer stays silent, because the object is being destroyed.
    if (!r.Cancelado)
      MostraErro(QStringLiteral("Falha ao conectar ao servidor de atualização: ") + r.TextoErro);
    return false;
  }
  if (!r.UsouTls) {
    qCWarning(lcUpdate).noquote() << up::AvisoSemTls() << config_.Servidor;
    NaInterface([this] {
      if (lbStatus_) lbStatus_->setToolTip(up::AvisoSemTls());
    });
  } else {
    NaInterface([this] {
      if (lbStatus_) lbStatus_->setToolTip(QString());
    });
  }
  return true;
}

qint64 TControllerUPDate::VersaoLocal() const {
  return up::VersaoDoIni(PastaAplicacao() + ArquivoINILocal, QStringLiteral("VersaoLocal"));
}

// Gives 0 when no INI name is set or the transfer fails; a local version of 0 or more is not below
// that, so no download starts.
qint64 TControllerUPDate::VersaoFTP() {
  if (ArquivoINIFtp.isEmpty()) return 0;
  const QString local = PastaAplicacao() + ArquivoINIFtp;
  // The old copy goes first, so a failed transfer cannot leave an earlier version number to be
  // read.
  QFile::remove(local);
  const TRespostaHttp r = Baixa(PastadoFTP + ArquivoINIFtp, local);
  if (!r.Completa()) {
    QFile::remove(local);
    return 0;
  }
  return up::VersaoDoIni(local, QStringLiteral("VersaoFTP"));
}

TRespostaHttp TControllerUPDate::Baixa(const QString& remoto, const QString& destino) {
  zun::net::TPedidoHttp p = up::PedidoFtp(config_, remoto);
  p.ArquivoDestino = destino;
  p.Abortar = &abortar_;
  // Copied once, so the bar's maximum and the percentages of one transfer rest on the same total.
  const qint64 total = FnTamanhoTotal;
  // Work begins.
  NaInterface([this, total] {
    if (pgb_) {
      // At least 1, because a QProgressBar whose minimum and maximum are both 0 turns into a busy
      // indicator.
      pgb_->setMaximum(std::max(1, up::MaximoProgresso(total)));
      pgb_->setValue(0);
    }
    MostraCard(1);
  });
  qint64 ultimoKib = -1;
  QElapsedTimer relogio;
  relogio.start();
  // Runs on the worker during Executar, so the references to ultimoKib and relogio stay valid. The
  // queued calls inside it run later and therefore capture their values by copy.
  p.Progresso = [this, total, &ultimoKib, &relogio](qint64 recebidos, qint64, qint64, qint64) {
    // Work: only once the archive's size is known, at most every 30 ms or at the end.
    const qint64 kib = recebidos / 1024;
    if (total != 0 && kib != ultimoKib && (relogio.elapsed() >= 30 || recebidos >= total)) {
      ultimoKib = kib;
      relogio.restart();
      NaInterface([this, recebidos, total] {
        if (lbProgresso_) lbProgresso_->setText(up::TextoPercentual(recebidos, total));
        if (pgb_) pgb_->setValue(int(std::min<qint64>(recebidos / 1024, pgb_->maximum())));
      });
    }
    // Returning false stops the transfer.
    return !abortar_;
  };
  const TRespostaHttp r = curl_->Executar(p);
  // Work ends.
  NaInterface([this] { MostraCard(0); });
  return r;
}

// Works in a fixed order: clear old files, ask the size, fetch the archive under its temporary
// name, compare sizes, fetch the signature, verify. Failures on the way delete what was
// downloaded, and the final name appears only through AceitaDownload.
bool TControllerUPDate::BaixaAtualizacao(QString* motivo) {
  const QString final = PastaAplicacao() + NomeArquivoRARAtualizacao;
  const QString remoto = PastadoFTP + NomeArquivoRARAtualizacao;
  up::ApagaDownload(final);

  zun::net::TPedidoHttp p = up::PedidoFtp(config_, remoto);
  p.Metodo = "HEAD";
  p.Abortar = &abortar_;
  const TRespostaHttp tamanho = curl_->Executar(p);
  if (!tamanho.Completa()) {
    *motivo = QStringLiteral("Falha no download da atualização: ") + tamanho.TextoErro;
    return false;
  }
  // A server that does not tell the size gives a negative number, kept as 0; the size comparison
  // below and the progress display are then skipped.
  FnTamanhoTotal = std::max<qint64>(0, tamanho.TamanhoConteudo);

  const TRespostaHttp r = Baixa(remoto, up::ArquivoParcial(final));
  if (!r.Completa()) {
    up::ApagaDownload(final);
    *motivo = r.Cancelado ? QString() : QStringLiteral("Falha no download da atualização: ") + r.TextoErro;
    return false;
  }
  const qint64 recebidos = QFileInfo(up::ArquivoParcial(final)).size();
  // Catches a transfer that ended without an error but short: 900 bytes on disk against 1000
  // announced is refused here, before the signature is fetched.
  if (FnTamanhoTotal > 0 && recebidos != FnTamanhoTotal) {
    up::ApagaDownload(final);
    *motivo = QStringLiteral("Falha no download da atualização: recebidos %1 de %2 bytes.")
                  .arg(recebidos)
                  .arg(qint64(FnTamanhoTotal));
    return false;
  }
  // The signature: a missing one leaves no file and is refused below.
  const TRespostaHttp sig = Baixa(up::ArquivoAssinatura(remoto), up::ArquivoAssinatura(final));
  // A failed transfer may leave a partial file, which would otherwise be read as the signature.
  if (!sig.Completa()) QFile::remove(up::ArquivoAssinatura(final));
  // Returns with an empty reason, which FimDownload takes as nothing to show.
  if (abortar_) {
    up::ApagaDownload(final);
    return false;
  }
  return up::AceitaDownload(final, config_.ChavePublica, motivo);
}

void TControllerUPDate::IniciaAtualizacao() {
  NaInterface([this] {
    if (timer_) timer_->stop();
  });
  // Connects again even after VerificaUpdate did, because the start button enters here directly.
  if (!ConectaFTP()) return;
  QString motivo;
  const bool ok = BaixaAtualizacao(&motivo);
  // ok and motivo are captured by value, since the queued call runs after this method has
  // returned.
  NaInterface([this, ok, motivo] { FimDownload(ok, motivo); });
}

// ---- UI thread

bool TControllerUPDate::AtualizacaoBaixada() {
  // The empty name is tested first, as the path would otherwise be the folder alone.
  if (NomeArquivoRARAtualizacao.isEmpty() ||
      !QFileInfo(PastaAplicacao() + NomeArquivoRARAtualizacao).isFile())
    return false;
  MostraCard(2);
  return true;
}

void TControllerUPDate::FimDownload(bool ok, const QString& motivo) {
  if (!ok) {
    MostraCard(0);
    if (!motivo.isEmpty()) MostraErro(motivo);
    return;
  }
  // The checkbox is read when the download ends, so the user can still change it during the
  // transfer.
  if (chk_ && chk_->isChecked())
    ExecutaAtualizador();
  else
    MostraCard(2);
}

void TControllerUPDate::ExecutaAtualizador() {
  const QString updt = PastaAplicacao() + QStringLiteral("Updt");
  if (!QFileInfo(updt).isFile()) {
    MostraCard(0);
    MostraErro(QStringLiteral("Atualizador Updt não encontrado na pasta do programa."));
    return;
  }
  QString motivo;
  // Read afresh, because config_ may not have been filled: an archive found by AtualizacaoBaixada
  // skips the reading in VerificaUpdate.
  const up::TConfigUpdate c = up::TConfigUpdate::Le();
  // Repeated at each start, as the archive may have been changed or replaced since it was
  // accepted. On failure the files are gone and a new download is needed.
  if (!up::ConfereAntesDoUso(PastaAplicacao() + NomeArquivoRARAtualizacao, c.ChavePublica, &motivo)) {
    MostraCard(0);
    MostraErro(motivo);
    return;
  }
  // By its absolute path, never through the search path; no shell, no window.
  if (!QProcess::startDetached(updt, ArgumentosAtualizador(), QString()))
    MostraErro(QStringLiteral("Não foi possível iniciar o atualizador Updt."));
}

void TControllerUPDate::MostraCard(int indice) {
  if (card_ && indice < card_->count()) card_->setCurrentIndex(indice);
}

void TControllerUPDate::MostraErro(const QString& texto) {
  NaInterface([this, texto] {
    MostraCard(0);
    if (lbStatus_) {
      lbStatus_->setText(texto);
      lbStatus_->setStyleSheet(QStringLiteral("color: red;"));
    }
  });
}

// Runs f at once on the object's own thread, otherwise queues it there. Queued calls keep their
// order, so FimDownload runs before Encerrado, and Qt drops those still pending when the object is
// destroyed. Closures from the worker must not capture its locals by reference.
void TControllerUPDate::NaInterface(std::function<void()> f) {
  if (QThread::currentThread() == thread())
    f();
  else
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TControllerUPDate::Trabalhar(std::function<void()> tarefa) {
  abortar_ = false;
  worker_ = QThread::create([this, tarefa = std::move(tarefa)] {
    // Created and destroyed on the worker, so the transfer object is used by that thread alone.
    curl_ = std::make_unique<zun::net::TTransferenciaCurl>();
    tarefa();
    curl_.reset();
    // After an abort the destructor is waiting for this thread and deletes it itself, so no end is
    // announced.
    if (!abortar_)
      QMetaObject::invokeMethod(
          this, [this] { Encerrado(); }, Qt::QueuedConnection);
  });
  worker_->start();
}

void TControllerUPDate::Encerrado() {
  if (worker_) {
    // The call was queued from inside the thread, which may still be finishing; the wait makes the
    // delete valid.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
  }
  // Emitted after worker_ is cleared, so a connected slot can start the next check at once.
  emit VerificacaoConcluida();
}
