/*
 * Shows the default camera's picture and saves the latest frame as a temporary JPEG when the user
 * confirms. Frames go from the camera through the capture session to the preview widget, whose
 * sink also copies them into quadro_; Capturar writes that image out. The camera is switched on at
 * the first show and released when the dialog finishes or is destroyed.
 */
#include "registry/people/frmovcapturacam.h"

#include <QCamera>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "base/excecoes.h"
#include "core/messagedlgs.h"
#include "registry/base/controles.h"

tfrmovcapturacam::tfrmovcapturacam(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmovcapturacam"));
  setWindowTitle(QStringLiteral("Captura Foto"));
  auto* l = new QVBoxLayout(this);
  pnCamera = new QVideoWidget(this);
  pnCamera->setObjectName(QStringLiteral("pnCamera"));
  pnCamera->setMinimumSize(320, 240);
  l->addWidget(pnCamera, 1);
  lbSemCamera = Controle<QLabel>(this, "lbSemCamera");
  lbSemCamera->setAlignment(Qt::AlignCenter);
  lbSemCamera->hide();
  l->addWidget(lbSemCamera);
  auto* b = new QHBoxLayout;
  btConfirmar = Botao(this, "btConfirmar", QStringLiteral("&Confirmar"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("Canc&elar"));
  b->addStretch(1);
  b->addWidget(btConfirmar);
  b->addWidget(btCancelar);
  l->addLayout(b);
  connect(btConfirmar, &QPushButton::clicked, this, &tfrmovcapturacam::confirmar);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // The preview's frames: the last one is what "&Confirmar" captures.
  connect(pnCamera->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
    // Invalid frames are skipped, so quadro_ keeps the last good picture.
    if (f.isValid()) quadro_ = f.toImage();
  });
}

tfrmovcapturacam::~tfrmovcapturacam() { Desativar(); }

// The temporary file is deleted with the dialog or replaced by the next capture, so the caller
// must read it while the dialog still exists.
QString tfrmovcapturacam::ArquivoCapturado() const { return jpeg_ ? jpeg_->fileName() : QString(); }

bool tfrmovcapturacam::Ativar() {
  const QCameraDevice dispositivo = QMediaDevices::defaultVideoInput();
  bool ok = !dispositivo.isNull();
  if (ok) {
    camera_ = std::make_unique<QCamera>(dispositivo);
    sessao_ = std::make_unique<QMediaCaptureSession>();
    sessao_->setCamera(camera_.get());
    sessao_->setVideoOutput(pnCamera);
    camera_->start();
    ok = camera_->error() == QCamera::NoError;
  }
  if (!ok) {
    Desativar();
    lbSemCamera->setText(QStringLiteral("Sem imagem da câmera"));
    lbSemCamera->show();
    messagedlgs(
        QStringLiteral("ocorreu um erro ao tentar ativar a webcam.\ncertifique-se de que a câmera esteja "
                       "conctacda e corretamente configurada."),
        mtError, {mbOK});
    return false;
  }
  ativa_ = true;
  return true;
}

void tfrmovcapturacam::Desativar() {
  // The camera stops first, then the session goes before the camera it points to. Without a camera
  // only the flag is cleared, so repeated calls are allowed.
  if (camera_) camera_->stop();
  sessao_.reset();
  camera_.reset();
  ativa_ = false;
}

void tfrmovcapturacam::Capturar() {
  if (quadro_.isNull()) throw EOvException(QStringLiteral("Não há imagem da câmera para capturar."));
  auto arquivo = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/zunfoto-XXXXXX.jpg"));
  if (!arquivo->open() || !quadro_.save(arquivo.get(), "JPG"))
    throw EOvException(QStringLiteral("Não foi possível gravar a foto capturada."));
  // Closing flushes the data, so a reader gets the full JPEG; the file itself stays until its
  // object is destroyed.
  arquivo->close();
  // Only a complete file replaces the former one; a failed save throws earlier and leaves jpeg_ as
  // it was.
  jpeg_ = std::move(arquivo);
}

void tfrmovcapturacam::confirmar() {
  try {
    Capturar();
  } catch (const EOvException& e) {
    messagedlgs(e.Message(), mtError, {mbOK});
    return;
  }
  accept();
}

void tfrmovcapturacam::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Later show events neither repeat the caption suffix nor restart the camera.
  if (mostrado_) return;
  mostrado_ = true;
  if (!ArquivoImagem.isEmpty()) setWindowTitle(windowTitle() + QLatin1Char(' ') + ArquivoImagem);
  Ativar();
}

// accept() and reject() both end here, so the camera is released whichever button closes the
// dialog.
void tfrmovcapturacam::done(int r) {
  Desativar();
  QDialog::done(r);
}
