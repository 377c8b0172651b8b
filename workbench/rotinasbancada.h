#pragma once
// Small routines of the workbench that several of its operations share.
#include <QColor>
#include <QString>
#include <QTabWidget>
#include <functional>

class QPainter;

// True when the text, trimmed, has its first "@" at the second position or later and, after
// it, a part whose first "." has at least two characters before it.
bool EmailValido(const QString& texto);
// The text with the accented letters of the workbench's table replaced one for one ("ä" stays).
QString TrocaAcentos(const QString& texto);
// x when positive, else 1 (conversion factors).
double FatorPositivo(double x);
// A colour given as 0x00BBGGRR.
QColor CorBGR(unsigned int bgr);

// Paints `area` with `pinta` in horizontal bands of at most `altura` lines, each clipped to its
// band: every pixel as a single paint makes it. The raster engine hands a run of about a hundred
// semi-transparent spans or more (the long sides of a frame) to its worker threads and waits for
// them, which on a busy machine costs more than the drawing; a band's short runs are blended at
// once.
void PintaEmFaixas(QPainter& p, const QRect& area, const std::function<void()>& pinta, int altura = 32);

// A tab control whose pane frame is painted in bands (PintaEmFaixas): the look of a QTabWidget,
// at less cost (the ribbon's frame was half of the workbench window's first paint).
class TAbasBancada : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
