/*
 * Shows the pages of a prepared report in a modal window and lets the operator browse, print or
 * save them. The constructor sets up a printer that serves only the preview and a toolbar whose
 * actions drive the preview widget. The widget asks for its content through paintRequested, which
 * desenhar answers by drawing every page of the report. Printing and saving bypass the preview:
 * they hand the same report pages to Imprimir or ExportarPDF and show an EOvException as a
 * message. Exibir runs the window, and RegistrarPreviewRelatorio installs Exibir as the default
 * preview.
 */
#include "fiscal/dfe/ui/ovpreviewrelatorio.h"

#include <QAction>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "fiscal/nfe/danfe/ovnfefr.h"
#include "platform/ui/uiservicos.h"

// The report is held by reference and read again on each repaint, print and save, so it must
// outlive the window.
TOvPreviewRelatorio::TOvPreviewRelatorio(TOvRelatorio& relatorio, QWidget* parent)
    : QDialog(parent), relatorio_(relatorio), impressora_(new QPrinter(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(relatorio.FileName.isEmpty()
                     ? QStringLiteral("Visualização de impressão")
                     : QStringLiteral("Visualização de impressão - %1").arg(relatorio.FileName));
  // setWindowFlags replaces the whole set of flags, so the title and the close button have to be
  // named here along with the buttons the report asks for.
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (relatorio.BordaPreview.Contem(biSystemMenu)) flags |= Qt::WindowSystemMenuHint;
  if (relatorio.BordaPreview.Contem(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
  if (relatorio.BordaPreview.Contem(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
  if (relatorio.BordaPreview.Contem(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
  setWindowFlags(flags);

  // Full page puts the origin of the painter at the corner of the paper instead of the printable
  // area.
  impressora_->setFullPage(true);
  if (!relatorio.Impressora.isEmpty()) impressora_->setPrinterName(relatorio.Impressora);
  // The first sheet gets its size here because desenhar sets a size only from the second page on.
  // Without pages the printer keeps its default size.
  if (relatorio.Paginas.Count() > 0)
    impressora_->setPageSize(QPageSize(relatorio.Paginas.Paginas.first().Tamanho, QPageSize::Millimeter,
                                       QString(), QPageSize::ExactMatch));

  visualizacao_ = new QPrintPreviewWidget(impressora_, this);
  visualizacao_->setObjectName(QStringLiteral("Visualizacao"));
  connect(visualizacao_, &QPrintPreviewWidget::paintRequested, this, &TOvPreviewRelatorio::desenhar);

  barra_ = new QToolBar(this);
  barra_->setObjectName(QStringLiteral("BarraPreview"));
  // The buttons carry no icons, so the toolbar shows their text.
  barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Short marks on the buttons, or their full captions when the report asks for them.
  auto acao = [&](const QString& nome, const QString& curto, const QString& completo, auto&& f) {
    QAction* a = barra_->addAction(relatorio.LegendasNosBotoes ? completo : curto);
    a->setObjectName(nome);
    a->setToolTip(completo);
    // With the window as context object, the connection ends when the window is destroyed.
    connect(a, &QAction::triggered, this, f);
    return a;
  };
  acao(QStringLiteral("acImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"),
       [this] { imprimir(); });
  acao(QStringLiteral("acSalvarPDF"), QStringLiteral("PDF"), QStringLiteral("Salvar como PDF"),
       [this] { salvarPDF(); });
  barra_->addSeparator();
  acao(QStringLiteral("acPaginaInteira"), QStringLiteral("[ ]"), QStringLiteral("Página inteira"),
       [this] { visualizacao_->fitInView(); });
  acao(QStringLiteral("acLarguraPagina"), QStringLiteral("<->"), QStringLiteral("Largura da página"),
       [this] { visualizacao_->fitToWidth(); });
  acao(QStringLiteral("acMaisZoom"), QStringLiteral("+"), QStringLiteral("Aumentar o zoom"),
       [this] { visualizacao_->zoomIn(); });
  acao(QStringLiteral("acMenosZoom"), QStringLiteral("-"), QStringLiteral("Diminuir o zoom"),
       [this] { visualizacao_->zoomOut(); });
  barra_->addSeparator();
  acao(QStringLiteral("acPrimeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"), [this] {
    visualizacao_->setCurrentPage(1);
    atualizarPagina();
  });
  acao(QStringLiteral("acAnterior"), QStringLiteral("<"), QStringLiteral("Página anterior"), [this] {
    // On page 1 this asks for page 0, which the preview widget ignores, so no range test is
    // needed; the next-page action relies on the same behaviour after the last page.
    visualizacao_->setCurrentPage(visualizacao_->currentPage() - 1);
    atualizarPagina();
  });
  acao(QStringLiteral("acProxima"), QStringLiteral(">"), QStringLiteral("Próxima página"), [this] {
    visualizacao_->setCurrentPage(visualizacao_->currentPage() + 1);
    atualizarPagina();
  });
  acao(QStringLiteral("acUltima"), QStringLiteral(">|"), QStringLiteral("Última página"), [this] {
    visualizacao_->setCurrentPage(visualizacao_->pageCount());
    atualizarPagina();
  });
  pagina_ = new QLabel(this);
  pagina_->setObjectName(QStringLiteral("lbPagina"));
  barra_->addWidget(pagina_);
  // The label gets its first text from this signal, and it also follows page changes made by
  // scrolling rather than by the buttons.
  connect(visualizacao_, &QPrintPreviewWidget::previewChanged, this, &TOvPreviewRelatorio::atualizarPagina);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(barra_);
  layout->addWidget(visualizacao_, 1);
  resize(900, 1000);

  // zmDefault is treated as page width.
  switch (relatorio.Zoom) {
    case zmWholePage:
      visualizacao_->fitInView();
      break;
    case zmManyPages:
      visualizacao_->setViewMode(QPrintPreviewWidget::AllPagesView);
      break;
    case zmDefault:
    case zmPageWidth:
      visualizacao_->fitToWidth();
      break;
  }
}

// QPrinter is not a QObject and so has no parent to delete it, unlike the widgets of this window.
TOvPreviewRelatorio::~TOvPreviewRelatorio() { delete impressora_; }

void TOvPreviewRelatorio::Exibir(TOvRelatorio& relatorio) {
  // The window lives on the stack: ExecutarModal returns once it is closed, so the report
  // reference is held only during this call.
  TOvPreviewRelatorio janela(relatorio);
  TUIServicos::Atual().ExecutarModal(janela);
}

void TOvPreviewRelatorio::RegistrarPreviewRelatorio() {
  TOvNFeFRClass::DefinirPreviewPadrao(&TOvPreviewRelatorio::Exibir);
}

// Runs whenever the preview has to be rebuilt and draws the full report each time, not just the
// visible page.
void TOvPreviewRelatorio::desenhar(QPrinter* impressora) {
  QPainter painter(impressora);
  const auto& paginas = relatorio_.Paginas.Paginas;
  for (int i = 0; i < paginas.size(); ++i) {
    // Opening the painter already starts the first page, so newPage is called only before the
    // later ones. The size is set ahead of newPage because it applies to the page that is about to
    // start; this lets pages of different sizes share one report.
    if (i > 0) {
      impressora->setPageSize(
          QPageSize(paginas[i].Tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
      impressora->newPage();
    }
    TOvRelatorioPreparado::DesenharPagina(painter, paginas[i], impressora->resolution());
  }
}

void TOvPreviewRelatorio::atualizarPagina() {
  pagina_->setText(
      QStringLiteral("  Página %1 de %2").arg(visualizacao_->currentPage()).arg(visualizacao_->pageCount()));
}

void TOvPreviewRelatorio::imprimir() {
  // A separate printer keeps the choices made in the print dialog from changing the preview.
  QPrinter impressora(QPrinter::HighResolution);
  if (!relatorio_.Impressora.isEmpty()) impressora.setPrinterName(relatorio_.Impressora);
  // Zero or negative Copias count as one copy.
  impressora.setCopyCount(qMax(1, relatorio_.Copias));
  // Nothing is printed when the operator leaves the dialog without choosing.
  if (!TUIServicos::Atual().EscolherImpressora(impressora)) return;
  try {
    relatorio_.Paginas.Imprimir(impressora);
  } catch (const EOvException& e) {
    TUIServicos::Atual().MensagemPadrao(e.Message(), mtError, {mbOK}, windowTitle());
  }
}

void TOvPreviewRelatorio::salvarPDF() {
  const QString arquivo = TUIServicos::Atual().SalvarArquivo(QStringLiteral("Salvar como PDF"), QString(),
                                                             QStringLiteral("PDF (*.pdf)"));
  // An empty name means that no file was chosen.
  if (arquivo.isEmpty()) return;
  try {
    TOvMetadadosPDF m;
    // The title stored in the PDF is the FileName of the report, the same text the window title
    // shows.
    m.Titulo = relatorio_.FileName;
    relatorio_.Paginas.ExportarPDF(arquivo, m);
  } catch (const EOvException& e) {
    TUIServicos::Atual().MensagemPadrao(e.Message(), mtError, {mbOK}, windowTitle());
  }
}
