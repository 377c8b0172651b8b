#pragma once
// The dialog of messagedlgs: icon strip, centred message, two buttons and "Copiar Mensagem".
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class TfrmDialogo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDialogo(QWidget* owner = nullptr);

  QLabel* lbMSG;
  QLabel* imgWarning;
  QLabel* imgError;
  QLabel* imgInfo;
  QLabel* imgDuvida;
  QPushButton* btn1;
  QPushButton* btn2;
  QLabel* lbCopiar;
  QTimer* Timer1;

  // Makes a button visible with a caption, a picture of the image list and a modal result.
  void configurarBotao(QPushButton* b, int imagem, const QString& caption, int modalResult);
  // Puts the message on the clipboard.
  void copiarMensagem();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

// The dark translucent overlay behind the dialog, covering the work area.
class TfrmTransparente : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmTransparente(QWidget* owner = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};
