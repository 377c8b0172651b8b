#pragma once
// The full-screen modal report preview: pages, navigation, zoom, printing and the exports.
#include <QDialog>
#include <memory>

#include "core/report/relatoriolista.h"

class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolButton;

class tfrmPREVIEWModal : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmPREVIEWModal(QWidget* owner = nullptr);
  ~tfrmPREVIEWModal() override;

  // The report shown (the form keeps its own copy).
  void SetRelatorio(const TRelatorioLista& r);
  const TRelatorioLista& Relatorio() const { return relatorio_; }

  int PaginaAtual() const { return pagina_; }
  void Primeira();
  void Anterior();
  void Proxima();
  void Ultima();
  // Zoom text as in the zoom box ("100%"); other texts leave the zoom as it is.
  void AplicaZoom(const QString& texto);
  void Imprimir();
  // Asks the operator for the file name and writes it; an unknown kind does nothing.
  void exporta(const QString& tipo);
  // Writes the export of the kind to the file; false (with a message) when it cannot be written.
  bool ExportaPara(const QString& tipo, const QString& arquivo);

  // The status text while the pages are still being laid out or afterwards.
  void MostraPagina(bool preparando);

  QToolButton *btImprimir, *btPrimeira, *btAnterior, *btProxima, *btUltima, *btSalvar, *btEditar, *btFechar;
  QComboBox* ZoomCB;
  QLabel* FPreview;
  QStatusBar* StatusBar1;
  QLabel* Painel1;
  QMenu* MenuSalvar;
  QTimer* Timer1;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void desenha();
  TRelatorioLista relatorio_;
  int pagina_ = 0;
  double zoom_ = 1.0;
};
