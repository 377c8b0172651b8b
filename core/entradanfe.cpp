/*
 * Builds a fixed-size, frameless splash window centred on the primary screen and paints its face
 * by hand, a diagonal gradient under two lines of text.
 */
#include "core/entradanfe.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TEntradaNFe::TEntradaNFe(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("EntradaNFe"));
  setWindowTitle(QStringLiteral("Vek Retaguarda"));
  setFixedSize(499, 251);
  lbMensagem = new QLabel(this);
  lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setBold(true);
  lbMensagem->setFont(f);
  lbMensagem->setWordWrap(true);
  // The message lies below the visible client area: its texts are set but not seen.
  lbMensagem->setGeometry(9, 461, 168, 53);
  // On an available area of 1920 x 1040 at the origin, (959, 519) less (249, 125) puts the corner
  // at (710, 394).
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TEntradaNFe::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
  g.setColorAt(1, QColor(0x3C, 0x8D, 0xBC));
  p.fillRect(rect(), g);
  p.setPen(Qt::white);
  QFont t(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
  p.setFont(t);
  // Both edges shift, so the title's centre rises by the full 20 pixels.
  p.drawText(rect().adjusted(0, -20, 0, -20), Qt::AlignCenter, QStringLiteral("ZUN - NFe"));
  QFont s(QStringLiteral("DejaVu Sans"), 11);
  p.setFont(s);
  // Only the top edge moves, so the centre drops by half of 60, 30 pixels.
  p.drawText(rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, QStringLiteral("Vek Retaguarda"));
}
