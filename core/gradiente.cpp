/*
 * Paints a gradient between two colours as a series of flat bands, worked out afresh on each
 * paint. The setters store a value and ask for a repaint only when it differs from the old one.
 * paintEvent then cuts the area with MulDiv and takes each band's colour from CorDaFaixa.
 */
#include "core/gradiente.h"

#include <QPainter>
#include <cstdlib>

TGradiente::TGradiente(QWidget* owner) : QWidget(owner) {
  // It paints only its bands and takes no focus or input of its own.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(100, 100);
}

void TGradiente::SetDireccion(TDireccion v) {
  if (v == FDireccion) return;
  FDireccion = v;
  Invalidate();
}

void TGradiente::SetCamadas(int v) {
  if (v == FCamadas) return;
  FCamadas = v;
  Invalidate();
}

void TGradiente::SetCordeInicio(TColor v) {
  if (v == FColorDesde) return;
  FColorDesde = v;
  Invalidate();
}

void TGradiente::SetCordeFim(TColor v) {
  if (v == FColorHasta) return;
  FColorHasta = v;
  Invalidate();
}

int TGradiente::MulDiv(int numero, int numerador, int denominador) {
  if (denominador == 0) return -1;
  // The product is widened to 64 bits so that it cannot overflow. The signs are set aside for the
  // rounding: 5 * 1 / 2 becomes (10 + 2) / 4 = 3, and -5 gives -3.
  const long long p = static_cast<long long>(numero) * numerador;
  const long long d = denominador;
  const long long q = (std::llabs(p) * 2 + std::llabs(d)) / (std::llabs(d) * 2);
  return int(((p < 0) != (d < 0)) ? -q : q);
}

TColor TGradiente::CorDaFaixa(int i) const {
  TColor cor = 0;
  for (int canal = 0; canal < 3; ++canal) {
    const int s = int((FColorDesde >> (8 * canal)) & 0xFF);
    const int e = int((FColorHasta >> (8 * canal)) & 0xFF);
    const int delta = std::abs(e - s);
    const int passo = e > s ? 1 : -1;
    // Each channel moves from its start towards its end: blue from 255 to 0 with 255 layers is 255
    // - 100 = 155 at band 100.
    const int v = (s + passo * MulDiv(i, delta, FCamadas)) & 0xFF;
    cor |= TColor(v) << (8 * canal);
  }
  return cor;
}

void TGradiente::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::NoPen);
  for (int i = 0; i <= 255; ++i) {
    QRect faixa;
    if (FDireccion == dHorizontal) {
      const int de = MulDiv(i, height(), FCamadas + 1), ate = MulDiv(i + 1, height(), FCamadas + 1);
      // QRect includes both corner points, so the band ends one pixel before the next one starts.
      faixa = QRect(QPoint(0, de), QPoint(width() - 1, ate - 1));
    } else {
      const int de = MulDiv(i, width(), FCamadas + 1), ate = MulDiv(i + 1, width(), FCamadas + 1);
      faixa = QRect(QPoint(de, 0), QPoint(ate - 1, height() - 1));
    }
    // A control with fewer pixels than bands leaves some of them without any: at height 100, band
    // 0 runs from 0 to 0.
    if (faixa.isEmpty()) continue;
    const TColor c = CorDaFaixa(i);
    p.fillRect(faixa, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  }
}
