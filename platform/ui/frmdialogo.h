#pragma once
// The dialog of messagedlgs: icon strip, centred message, two buttons and "Copiar Mensagem".
#include <QDialog>

#include "platform/ui/tiposmensagem.h"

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

  // Shows the message, the icon of its kind and the buttons of the set: "&Sim"/"&Não" for yes,
  // "&OK" for OK (in the place of yes), "&Cancelar" for cancel (in the place of no), and "&OK"
  // alone when the set has none of these.
  void Monta(const QString& mensagem, TMsgDlgType tipo, TMsgDlgButtons botoes);
  // Makes a button visible with a caption, a picture of the image list and a modal result.
  void configurarBotao(QPushButton* b, int imagem, const QString& caption, int modalResult);
  // Puts the message on the clipboard.
  void copiarMensagem();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

// The dark translucent overlay behind the dialog, covering the work area. It shows only where the
// display can draw its translucency: on an X display without a compositing manager the window's
// opacity is ignored and the overlay would hide the whole screen behind a dark grey window.
class TfrmTransparente : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmTransparente(QWidget* owner = nullptr);
  // False on an X display where no compositing manager runs.
  static bool Translucido();
  void setVisible(bool visivel) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};
