#pragma once
// "Captura Foto": the webcam preview of the people registries. Shown, it switches the default
// camera on (no camera: the two-line error, the dialog stays open); "&Confirmar" captures the
// current frame as a JPEG into a private temporary file, which the registry loads into FOTO;
// "Canc&elar" captures nothing. Nothing is written in the program's folder.
#include <QDialog>
#include <QImage>
#include <memory>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QTemporaryFile;
class QVideoWidget;

class tfrmovcapturacam : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString ArquivoImagem MEMBER ArquivoImagem)
 public:
  explicit tfrmovcapturacam(QWidget* dono = nullptr);
  ~tfrmovcapturacam() override;

  // The name the caller gives the capture (shown in the caption).
  QString ArquivoImagem;
  // The JPEG file of the accepted capture; empty before one.
  QString ArquivoCapturado() const;
  bool Ativa() const { return ativa_; }
  // The frame the preview shows now (the camera's, or one given by the caller).
  void DefinirQuadro(const QImage& quadro) { quadro_ = quadro; }

  // Switches the camera on; false (after the error box) when there is none or it fails.
  bool Ativar();
  void Desativar();
  // Writes the current frame as a JPEG; raises EOvException without a frame.
  void Capturar();

  QVideoWidget* pnCamera;
  QLabel* lbSemCamera;
  QPushButton *btConfirmar, *btCancelar;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void confirmar();
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QMediaCaptureSession> sessao_;
  std::unique_ptr<QTemporaryFile> jpeg_;
  QImage quadro_;
  bool ativa_ = false;
  bool mostrado_ = false;
};
