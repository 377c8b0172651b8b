#pragma once
// The self-update of the program: compares the local version INI with the update server's,
// downloads the update archive into the program's folder when the server's is newer, and starts
// the outside updater "Updt", which ends the program, unpacks the archive and updates the INI.
// It drives the workbench's update panel (three cards: idle, downloading, downloaded).
//
// Every transfer runs on a worker thread; its progress reaches the cards through queued calls,
// so the window stays responsive and nothing re-enters. Nothing downloaded runs unless its
// signature checks, at download and again at use.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>

#include "net/transferenciacurl.h"
#include "services/update/configupdate.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QThread;
class QTimer;

class TControllerUPDate : public QObject {
  Q_OBJECT

 public:
  // Keeps the controls, binds the start button ("Atualizar") and the finish button ("Sim") and
  // shows card 0.
  TControllerUPDate(QObject* dono, QStackedWidget* card, QPushButton* btnConclui, QTimer* timerUpdate,
                    QPushButton* btnInicia, QCheckBox* chkAoTerminar, QLabel* lbProgresso, QProgressBar* pgb,
                    QLabel* lbStatus);
  // Stops a running transfer and waits for its worker.
  ~TControllerUPDate() override;

  QString ArquivoINILocal;            // local version INI, in the program's folder
  QString ArquivoINIFtp;              // server's version INI; its copy keeps the name
  QString PastadoFTP;                 // server folder, prefixed to the remote names
  QString NomeArquivoRARAtualizacao;  // update archive
  QString NomeExecutavelSemExtensao;  // passed to the updater
  QString Adicional;                  // appended to the executable's name for the updater
  // The archive's size on the server in bytes (0 until read); written by the worker.
  std::atomic<qint64> FnTamanhoTotal{0};

  // The timed check. Returns at once; VerificacaoConcluida() tells when it has ended. Raises
  // EOvException when the update server is not configured.
  void VerificaUpdate();
  // A check or a download is running.
  bool EmAndamento() const;

  // The folder of the running executable, with its trailing separator (DefinirPastaAplicacao
  // puts another in its place, for a copy of the program).
  QString PastaAplicacao() const;
  void DefinirPastaAplicacao(const QString& pasta);
  // The updater's arguments, in order.
  QStringList ArgumentosAtualizador() const;

 signals:
  // A check (or a download started by "Atualizar") has ended: a card shown, the status label
  // set, and the updater started or refused.
  void VerificacaoConcluida();

 private:
  void IniciaAtualizacaoClick();
  void ConcluiAtualizacaoClick();
  static bool TemInternet();
  // Worker thread.
  bool ConectaFTP();
  qint64 VersaoLocal() const;
  qint64 VersaoFTP();
  bool BaixaAtualizacao(QString* motivo);
  void IniciaAtualizacao();
  // UI thread.
  bool AtualizacaoBaixada();
  void ExecutaAtualizador();

  // A download of `remoto` into `destino` through the three work events.
  zun::net::TRespostaHttp Baixa(const QString& remoto, const QString& destino);
  // The worker: runs `tarefa`, then ends the check on the UI thread.
  void Trabalhar(std::function<void()> tarefa);
  void NaInterface(std::function<void()> f);
  void MostraCard(int indice);
  void MostraErro(const QString& texto);
  void FimDownload(bool ok, const QString& motivo);
  void Encerrado();

  QPointer<QStackedWidget> card_;
  QPointer<QPushButton> btnConclui_, btnInicia_;
  QPointer<QTimer> timer_;
  QPointer<QCheckBox> chk_;
  QPointer<QLabel> lbProgresso_, lbStatus_;
  QPointer<QProgressBar> pgb_;

  QString pasta_;
  zun::update::TConfigUpdate config_;
  bool internet_ = true;
  std::atomic<bool> abortar_{false};
  QThread* worker_ = nullptr;
  std::unique_ptr<zun::net::TTransferenciaCurl> curl_;  // the worker's own
};
