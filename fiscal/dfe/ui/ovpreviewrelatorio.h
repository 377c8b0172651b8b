#pragma once
// The preview window of a prepared print: the pages at the chosen zoom, page navigation,
// printing (with the print dialog) and saving as PDF. The DANFE shows its pages here once
// RegistrarPreviewRelatorio installed it.
#include <QDialog>

class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class TOvRelatorio;

class TOvPreviewRelatorio : public QDialog {
  Q_OBJECT
 public:
  explicit TOvPreviewRelatorio(TOvRelatorio& relatorio, QWidget* parent = nullptr);
  ~TOvPreviewRelatorio() override;

  // Shows the pages modally.
  static void Exibir(TOvRelatorio& relatorio);
  // Makes this window the preview of the prepared prints (TOvNFeFRClass::DefinirPreviewPadrao).
  static void RegistrarPreviewRelatorio();

  QPrintPreviewWidget* Visualizacao() const { return visualizacao_; }

 private:
  void desenhar(QPrinter* impressora);
  void imprimir();
  void salvarPDF();
  void atualizarPagina();

  TOvRelatorio& relatorio_;
  QPrinter* impressora_;
  QPrintPreviewWidget* visualizacao_;
  QToolBar* barra_;
  class QLabel* pagina_;
};
