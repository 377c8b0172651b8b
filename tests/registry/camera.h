#pragma once
// The webcam dialog answered in a scripted run: a still of one colour, confirmed as the capture.
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QSize>

#include "registry/people/frmovcapturacam.h"
#include "tests/support/ui/roteiroui.h"

namespace zuntest {

inline void ConfirmaQuadroDaCamera(TRoteiroUI& ui, QSize tamanho, const QColor& cor) {
  QImage quadro(tamanho, QImage::Format_RGB32);
  quadro.fill(cor);
  ui.Responder([quadro](QDialog& d) {
    auto& cam = dynamic_cast<tfrmovcapturacam&>(d);
    cam.DefinirQuadro(quadro);
    cam.btConfirmar->click();
    return d.result();
  });
}

}  // namespace zuntest
