/*
 * Draws the message box and the dark sheet behind it. The dialog's constructor builds its widgets
 * with icons and buttons hidden; Monta then reveals the icon of the kind, if it has one, and the
 * buttons of the set, and a click ends the modal run through done() with that button's result.
 * Monta has to run before the dialog is executed: until then no button is visible, and Escape is
 * ignored. The overlay is a separate window that decides, each time it is to be shown, whether the
 * display can render it.
 */
#include "platform/ui/frmdialogo.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace {
const char* kFaixa = "background-color: #4B4B4B;";

QLabel* icone(QWidget* pai, QStyle::StandardPixmap sp, const char* nome) {
  auto* l = new QLabel(pai);
  l->setObjectName(QLatin1String(nome));
  l->setFixedSize(64, 64);
  l->setPixmap(pai->style()->standardIcon(sp).pixmap(64, 64));
  l->setVisible(false);
  return l;
}
}  // namespace

TfrmDialogo::TfrmDialogo(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmDialogo"));
  setFixedSize(745, 406);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  auto* meio = new QHBoxLayout;
  meio->setSpacing(0);
  auto* faixaIcone = new QWidget(this);
  faixaIcone->setFixedWidth(79);
  faixaIcone->setStyleSheet(QLatin1String(kFaixa));
  auto* li = new QVBoxLayout(faixaIcone);
  // 7 + 64 + 8 gives the strip's 79 pixels, so one icon fits exactly; the four share the layout
  // and the hidden ones take no room.
  li->setContentsMargins(7, 0, 8, 0);
  imgWarning = icone(faixaIcone, QStyle::SP_MessageBoxWarning, "imgWarning");
  imgError = icone(faixaIcone, QStyle::SP_MessageBoxCritical, "imgError");
  imgInfo = icone(faixaIcone, QStyle::SP_MessageBoxInformation, "imgInfo");
  imgDuvida = icone(faixaIcone, QStyle::SP_MessageBoxQuestion, "imgDuvida");
  for (QLabel* l : {imgWarning, imgError, imgInfo, imgDuvida}) li->addWidget(l, 0, Qt::AlignCenter);
  meio->addWidget(faixaIcone);

  lbMSG = new QLabel(this);
  lbMSG->setObjectName(QStringLiteral("lbMSG"));
  lbMSG->setAlignment(Qt::AlignCenter);
  lbMSG->setWordWrap(true);
  lbMSG->setTextFormat(Qt::PlainText);
  lbMSG->setMargin(16);
  QFont f(QStringLiteral("Tahoma"));
  f.setBold(true);
  f.setPixelSize(19);
  lbMSG->setFont(f);
  auto* sombra = new QGraphicsDropShadowEffect(lbMSG);
  sombra->setBlurRadius(6);
  sombra->setOffset(1, 1);
  sombra->setColor(QColor(0, 0, 0, 80));
  lbMSG->setGraphicsEffect(sombra);
  meio->addWidget(lbMSG, 1);
  raiz->addLayout(meio, 1);

  auto* faixaBotoes = new QWidget(this);
  faixaBotoes->setFixedHeight(52);
  faixaBotoes->setStyleSheet(QLatin1String(kFaixa));
  auto* lb = new QHBoxLayout(faixaBotoes);
  lb->setContentsMargins(10, 7, 10, 7);
  lb->setSpacing(10);
  btn1 = new QPushButton(faixaBotoes);
  btn2 = new QPushButton(faixaBotoes);
  btn1->setObjectName(QStringLiteral("btn1"));
  btn2->setObjectName(QStringLiteral("btn2"));
  // Both start hidden and with the default flags off, so the dialog has no default button for
  // Enter to press.
  for (QPushButton* b : {btn1, btn2}) {
    b->setFixedSize(161, 38);
    b->setVisible(false);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:#5E5E5E;color:white;border:1px solid #777;"
                       "font-weight:bold;} QPushButton:focus{border:2px solid #9CC3E6;}"));
    lb->addWidget(b);
  }
  lb->addStretch(1);
  lbCopiar = new QLabel(QStringLiteral("Copiar Mensagem"), faixaBotoes);
  lbCopiar->setObjectName(QStringLiteral("lbCopiar"));
  lbCopiar->setWordWrap(true);
  lbCopiar->setStyleSheet(QStringLiteral("color: white;"));
  lbCopiar->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so the dialog watches the label's events and eventFilter does
  // the copying.
  lbCopiar->installEventFilter(this);
  lb->addWidget(lbCopiar, 0, Qt::AlignRight | Qt::AlignVCenter);
  raiz->addWidget(faixaBotoes);

  // The right-hand button comes first in the tab order.
  setTabOrder(btn2, btn1);

  // Brings the dialog back to the top each second, as long as it exists.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { raise(); });
  Timer1->start();
}

void TfrmDialogo::Monta(const QString& mensagem, TMsgDlgType tipo, TMsgDlgButtons botoes) {
  switch (tipo) {
    case mtWarning:
      imgWarning->setVisible(true);
      break;
    case mtError:
      imgError->setVisible(true);
      break;
    case mtInformation:
      imgInfo->setVisible(true);
      break;
    case mtConfirmation:
      imgDuvida->setVisible(true);
      break;
    case mtCustom:
      break;
  }
  bool algum = false;
  // The order of the tests matters when a set names two buttons for one place, as the later one
  // wins: {mbYes, mbCancel} first gives Sim and Não, then Cancelar takes btn2, leaving Sim with
  // mrYes and Cancelar with mrCancel.
  if (botoes.contem(mbYes)) {
    configurarBotao(btn1, 0, QStringLiteral("&Sim"), mrYes);
    configurarBotao(btn2, 1, QStringLiteral("&Não"), mrNo);
    algum = true;
  }
  if (botoes.contem(mbOK)) {
    configurarBotao(btn1, 0, QStringLiteral("&OK"), mrOk);
    algum = true;
  }
  if (botoes.contem(mbCancel)) {
    configurarBotao(btn2, 1, QStringLiteral("&Cancelar"), mrCancel);
    algum = true;
  }
  // A set without yes, OK or cancel would leave a dialog that nothing can close.
  if (!algum) configurarBotao(btn1, 0, QStringLiteral("&OK"), mrOk);
  lbMSG->setText(mensagem);
}

void TfrmDialogo::configurarBotao(QPushButton* b, int imagem, const QString& caption, int modalResult) {
  b->setVisible(true);
  b->setIcon(
      style()->standardIcon(imagem == 0 ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
  b->setIconSize(QSize(32, 32));
  b->setText(caption);
  b->setProperty("modalResult", modalResult);
  // Drops the connection made by an earlier call on the same button; otherwise one click would run
  // done() once for each, the first time with the old result.
  b->disconnect(this);
  connect(b, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
}

void TfrmDialogo::copiarMensagem() { QGuiApplication::clipboard()->setText(lbMSG->text()); }

void TfrmDialogo::keyPressEvent(QKeyEvent* e) {
  // No cancel button is defined: Escape does not close the dialog.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

bool TfrmDialogo::eventFilter(QObject* o, QEvent* e) {
  if (o == lbCopiar && e->type() == QEvent::MouseButtonRelease) {
    copiarMensagem();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

TfrmTransparente::TfrmTransparente(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("frmTransparente"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
  setPalette(pal);
  // 190 of 255 is an opacity of about 0.75, so what lies behind stays faintly visible.
  setWindowOpacity(190.0 / 255.0);
}

// Asks the X server who owns the compositing selection; on other platforms, or without an X
// connection to ask, translucency is taken for granted. Each call makes up to two round trips to
// the server.
bool TfrmTransparente::Translucido() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return true;
  // A compositing manager owns the selection _NET_WM_CM_S<screen>.
  xcb_connection_t* c = x11->connection();
  const QByteArray nome = QByteArrayLiteral("_NET_WM_CM_S0");
  // The 1 asks for the atom only if it already exists: XCB_ATOM_NONE then means that no program
  // has named that selection on this server, so no manager can own it. xcb replies are allocated
  // with malloc and belong to the caller, hence the free calls.
  xcb_intern_atom_reply_t* atomo =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(nome.size()), nome.constData()), nullptr);
  if (!atomo) return false;
  const xcb_atom_t a = atomo->atom;
  free(atomo);
  if (a == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* dono =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
  const bool ha = dono && dono->owner != XCB_WINDOW_NONE;
  free(dono);
  return ha;
}

// show() ends here too, so without a compositor the overlay stays hidden and callers need no test
// of their own.
void TfrmTransparente::setVisible(bool visivel) { QWidget::setVisible(visivel && Translucido()); }

void TfrmTransparente::showEvent(QShowEvent* e) {
  // The work area: the whole screen less the task bar.
  if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  QWidget::showEvent(e);
}

void TfrmTransparente::mousePressEvent(QMouseEvent* e) {
  Q_UNUSED(e);
  // A click on the overlay dismisses it; close() hides the window without deleting it, leaving
  // that to its owner.
  close();
}
