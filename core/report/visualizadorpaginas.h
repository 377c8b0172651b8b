#pragma once
// The page view of the report preview: one page of prepared pages at a zoom (1.0 shows the sheet
// at its size on a 96-dpi screen), on a coloured background, painted straight from the page's
// drawing steps, so a large zoom costs no large picture.
#include <QScrollArea>

#include "platform/print/relatoriopreparado.h"

class TFolha;

class TVisualizadorPaginas : public QScrollArea {
  Q_OBJECT
 public:
  enum TModoZoom { ZoomLivre, PaginaInteira, LarguraPagina };

  explicit TVisualizadorPaginas(QWidget* owner = nullptr);

  void SetPaginas(const TOvRelatorioPreparado& paginas);
  const TOvRelatorioPreparado& Paginas() const { return paginas_; }
  int Count() const { return paginas_.Count(); }
  int Pagina() const { return pagina_; }  // 0-based
  void SetPagina(int pagina);             // kept inside the pages

  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);  // ZoomLivre
  TModoZoom ModoZoom() const { return modo_; }
  void SetModoZoom(TModoZoom modo);

  void SetCorFundo(const QColor& cor);

 signals:
  void PaginaMudou(int pagina);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ajusta();
  TOvRelatorioPreparado paginas_;
  int pagina_ = 0;
  double zoom_ = 1.0;
  TModoZoom modo_ = ZoomLivre;
  TFolha* folha_;
};
