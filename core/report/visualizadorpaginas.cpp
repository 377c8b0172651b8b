/*
 * Shows one page of a prepared report in a scroll area, on a sheet widget that paints itself from
 * the page's drawing steps. New pages, a new page number, zoom or mode, and a resize while a
 * fitting mode is on all end in ajusta, which settles the zoom, sizes the sheet and hands it the
 * dpi to paint at. The sheet keeps no page data: it reads pages and page number from the viewer
 * each time it paints.
 */
#include "core/report/visualizadorpaginas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr double kDpiTela = 96.0;
constexpr int kBorda = 12;  // pixels of background around the sheet
}  // namespace

// The sheet: white, with a thin shadow, the page's drawing on it.
class TFolha : public QWidget {
 public:
  explicit TFolha(TVisualizadorPaginas* v) : QWidget(v), v_(v) {}
  double dpi = kDpiTela;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setClipRect(e->rect());
    const QRect folha = rect().adjusted(kBorda, kBorda, -kBorda, -kBorda);
    p.fillRect(folha.translated(3, 3), QColor(0, 0, 0, 90));
    p.fillRect(folha, Qt::white);
    if (v_->Count() == 0) return;
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(kBorda, kBorda);
    TOvRelatorioPreparado::DesenharPagina(p, v_->Paginas().Paginas.at(v_->Pagina()), dpi);
  }

 private:
  TVisualizadorPaginas* v_;
};

TVisualizadorPaginas::TVisualizadorPaginas(QWidget* owner) : QScrollArea(owner), folha_(new TFolha(this)) {
  setObjectName(QStringLiteral("FPreview"));
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setWidgetResizable(false);
  setWidget(folha_);
  setFocusPolicy(Qt::StrongFocus);
  SetCorFundo(QColor(0x3E, 0x3E, 0x3E));
  ajusta();
}

void TVisualizadorPaginas::SetPaginas(const TOvRelatorioPreparado& paginas) {
  paginas_ = paginas;
  pagina_ = 0;
  ajusta();
  emit PaginaMudou(pagina_);
}

void TVisualizadorPaginas::SetPagina(int pagina) {
  // Without pages the upper bound is 0, not -1, so the page number stays 0.
  const int nova = qBound(0, pagina, qMax(0, Count() - 1));
  if (nova == pagina_) return;
  pagina_ = nova;
  ajusta();
  verticalScrollBar()->setValue(0);
  emit PaginaMudou(pagina_);
}

void TVisualizadorPaginas::SetZoom(double zoom) {
  if (zoom <= 0) return;
  zoom_ = zoom;
  // A fitting mode left on would overwrite the chosen zoom in ajusta.
  modo_ = ZoomLivre;
  ajusta();
}

void TVisualizadorPaginas::SetModoZoom(TModoZoom modo) {
  modo_ = modo;
  ajusta();
}

void TVisualizadorPaginas::SetCorFundo(const QColor& cor) {
  QPalette p = palette();
  p.setColor(QPalette::Window, cor);
  p.setColor(QPalette::Base, cor);
  setPalette(p);
  viewport()->setAutoFillBackground(true);
  viewport()->setPalette(p);
}

void TVisualizadorPaginas::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  if (modo_ != ZoomLivre) ajusta();
}

void TVisualizadorPaginas::ajusta() {
  const QSizeF mm = Count() ? paginas_.Paginas.at(pagina_).Tamanho : QSizeF(210, 297);
  // Millimetres to pixels at zoom 1: 210 mm / 25.4 * 96 is about 794. With no pages, a blank A4
  // sheet is measured.
  const QSizeF natural(mm.width() / 25.4 * kDpiTela, mm.height() / 25.4 * kDpiTela);
  const QSize vista = viewport()->size() - QSize(2 * kBorda, 2 * kBorda);
  if (modo_ == LarguraPagina && vista.width() > 0) zoom_ = vista.width() / natural.width();
  if (modo_ == PaginaInteira && vista.width() > 0 && vista.height() > 0)
    zoom_ = qMin(vista.width() / natural.width(), vista.height() / natural.height());
  zoom_ = qBound(0.02, zoom_, 16.0);
  folha_->dpi = kDpiTela * zoom_;
  // The border is added after scaling, so it stays 12 pixels at any zoom.
  folha_->resize(int(natural.width() * zoom_ + 0.5) + 2 * kBorda,
                 int(natural.height() * zoom_ + 0.5) + 2 * kBorda);
  folha_->update();
}
