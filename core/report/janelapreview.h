#pragma once
// The one report preview window: a tool bar on a gradient (print, first, previous, next, last,
// zoom, save menu, close), the page view and the page status. The report is laid out when the
// window is shown (the status shows the page count while the pages are being laid out), printed
// through the system's printers and exported to seven formats. tfrmPREVIEWModal and tfrmpreview
// are this window with their own additions.
#include <QDialog>

#include "core/report/relatorio.h"
#include "core/report/visualizadorpaginas.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;

class TJanelaPreview : public QDialog {
  Q_OBJECT
 public:
  explicit TJanelaPreview(QWidget* owner = nullptr);
  ~TJanelaPreview() override;

  // The report shown: laid out again each time the window is shown (or by Preparar).
  void SetRelatorio(const TRelatorio& r);
  // A hand-built list shown as the engine's list report.
  void SetRelatorio(const TRelatorioLista& lista);
  // Pages already laid out (the DANFE): shown as they are.
  void SetPaginas(const TRelatorioGerado& gerado);
  // Loads a template of the folder "rel" ("rel\recibo.fr3"); false when there is no such file.
  bool CarregaModelo(const QString& nome, const QString& pasta = QString());
  TRelatorio& Relatorio() { return relatorio_; }
  const TRelatorioGerado& Gerado() const { return gerado_; }
  // The pages, laid out first when the report was not yet.
  const TRelatorioGerado& Pronto() {
    garantePreparado();
    return gerado_;
  }

  // Lays the report out now, the status showing the count as pages come. Printing, exporting and
  // sending lay out a report not yet laid out.
  void Preparar();

  int PaginaAtual() const;
  int PageCount() const;
  void Primeira();
  void Anterior();
  void Proxima();
  void Ultima();
  // The zoom box's text: the first "%" becomes a blank, blanks are removed, and a number left
  // becomes the zoom divided by 100; an empty or other text leaves the zoom as it was.
  void AplicaZoom(const QString& texto);
  double Zoom() const;
  // The status: the page count alone while laying out, else "página N de M".
  void MostraPagina(bool preparando);
  // Prints every page on the default printer; without printers the error box and nothing printed.
  void Imprimir();
  // Asks for the file name and writes the export of the kind ("pdf", "rtf", "txt", "jpg", "htm",
  // "xml", "xls"); another kind does nothing.
  void exporta(const QString& tipo);
  // Writes the export of the kind to the file; raises EOvException when it cannot be written.
  // JPEG: one picture per page, the first under the name given, the others numbered after it.
  bool ExportaPara(const QString& tipo, const QString& arquivo);

  // Buttons with their captions under the icons (true) or the icons alone.
  void SetLegendasNosBotoes(bool legendas);

  QToolButton *btImprimir, *btPrimeira, *btAnterior, *btProxima, *btUltima, *btSalvar, *btFechar;
  QComboBox* ZoomCB;
  TVisualizadorPaginas* FPreview;
  QStatusBar* StatusBar1;
  QLabel* Painel1;
  QMenu* MenuSalvar;
  QTimer* Timer1;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // The tool bar's row, for the buttons a window adds.
  QHBoxLayout* Botoes() const { return botoes_; }
  QToolButton* NovoBotao(const QString& texto, int icone);
  // Runs a command; a failure goes to the application's error box and the window stays.
  void Executa(const std::function<void()>& comando);

 private:
  void mostraGerado();
  void garantePreparado();
  TRelatorio relatorio_;
  TRelatorioGerado gerado_;
  bool temRelatorio_ = false;
  bool preparando_ = false;
  bool legendas_ = true;
  bool preparado_ = false;
  QHBoxLayout* botoes_;
  QWidget* barra_;
};

// The list of a hand-built TRelatorioLista as a report of the engine: title, column header,
// a master band over the list's rows, page footer "página N de M".
TRelatorio RelatorioDaLista(const TRelatorioLista& lista);

// The metadata of the preview's PDF export.
TOvMetadadosPDF MetadadosPDF(const QString& titulo, const QString& assunto);
