// The preview window of the DANFE's prepared prints: its pages, its place as the program's
// preview, and its print dialog, file chooser and messages through the UI services.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "fiscal/dfe/ui/interfacedfe.h"
#include "fiscal/dfe/ui/ovpreviewrelatorio.h"
#include "fiscal/nfe/danfe/ovnfefr.h"
#include "tests/support/nfe/danfepdf.h"
#include "tests/support/qtapp.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Checks a print preview window over a real prepared DANFE, alone and as the preview ImprimirDANFE
// opens. The fixture fills a note of 40 items, enough for several pages, and gives each test its
// own folder for files. In the second test a TRoteiroUI stands in for the operator: its answers
// are queued before printing, and what was asked is read back from Vistos.
class PreviewRelatorio : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    danfeteste::notaDeTeste(nfe, 40);
    danfe.SetFastFile(QStringLiteral("DANFE"));
    pasta = zuntest::makeTempDir(QStringLiteral("preview"));
  }
  void TearDown() override {
    // The default preview is static on TOvNFeFRClass, so it is cleared here to keep one test's
    // registration out of the next.
    TOvNFeFRClass::DefinirPreviewPadrao(nullptr);
    QDir(pasta).removeRecursively();
  }
  TNFe nfe;
  TOvNFeDANFEFR danfe;
  QString pasta;
};

}  // namespace

TEST_F(PreviewRelatorio, MostraAsFolhas) {
  danfe.SetExibeCaptionButton(true);
  // With biSystemMenu as the one border icon, the window must come up without its maximize button,
  // as tested below.
  danfe.SetBorderIcon(TBorderIcons{biSystemMenu});
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  // The window shows a report that is already prepared, so PrepareReport has to succeed first.
  TOvPreviewRelatorio janela(danfe.Dados().frxReport());
  janela.show();
  // Lets the pending show and layout events run before the page count and label are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(janela.Visualizacao()->pageCount(), danfe.Dados().frxReport().Paginas.Count());
  EXPECT_FALSE(janela.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  const auto* pagina = janela.findChild<QLabel*>(QStringLiteral("lbPagina"));
  ASSERT_NE(pagina, nullptr);
  EXPECT_EQ(pagina->text().trimmed(),
            QStringLiteral("Página 1 de %1").arg(danfe.Dados().frxReport().Paginas.Count()));
  const QString png = pasta + QStringLiteral("/preview.png");
  janela.grab().toImage().save(png);
  danfeteste::guardarParaVer(png, QStringLiteral("preview.png"));
}

TEST_F(PreviewRelatorio, RegistradaComoPreviewDoProgramaSalvaEImprime) {
  RegistrarInterfaceDFe();
  zuntest::TRoteiroUI ui;
  const QString salvo = pasta + QStringLiteral("/danfe.pdf");
  const QString impresso = pasta + QStringLiteral("/impresso.pdf");
  // The operator saves the pages as PDF, prints them, then closes the preview.
  ui.Responder([&](QDialog& d) {
    auto* janela = qobject_cast<TOvPreviewRelatorio*>(&d);
    EXPECT_NE(janela, nullptr);
    // EXPECT_NE does not leave the lambda, so a failed cast has to return here before janela is
    // used.
    if (!janela) return 0;
    janela->findChild<QAction*>(QStringLiteral("acSalvarPDF"))->trigger();
    janela->findChild<QAction*>(QStringLiteral("acImprimir"))->trigger();
    return int(QDialog::Rejected);
  });
  // These answers serve the two actions triggered inside the dialog, in that order: the path for
  // saving, then the file that takes the place of a printer.
  ui.Responder(salvo).Responder(impresso);
  danfe.ImprimirDANFE(&nfe);
  // The preview is opened first but listed last, at index 2, because the save and printer
  // questions are asked and answered while its handler is still running.
  ASSERT_EQ(ui.Vistos().size(), 3);
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::SalvarArquivo);
  EXPECT_EQ(ui.Vistos()[0].titulo, QStringLiteral("Salvar como PDF"));
  EXPECT_EQ(ui.Vistos()[0].filtro, QStringLiteral("PDF (*.pdf)"));
  EXPECT_EQ(ui.Vistos()[1].pergunta, zuntest::TRoteiroUI::TPergunta::EscolherImpressora);
  EXPECT_EQ(ui.Vistos()[2].classe, QStringLiteral("TOvPreviewRelatorio"));
  const int paginas = danfe.Dados().frxReport().Paginas.Count();
  // More than one page is required so that the page counts compared below would reveal an output
  // cut to its first page.
  EXPECT_GT(paginas, 1);
  EXPECT_GT(QFileInfo(salvo).size(), 0);
  EXPECT_GT(QFileInfo(impresso).size(), 0);
  if (danfeteste::temPrograma(QStringLiteral("pdfinfo"))) {
    EXPECT_EQ(danfeteste::paginasDoPdf(salvo), paginas);
    EXPECT_EQ(danfeteste::paginasDoPdf(impresso), paginas);
  }

  // A file that cannot be written is told in the standard box, titled as the window.
  ui.Responder([&](QDialog& d) {
    d.findChild<QAction*>(QStringLiteral("acSalvarPDF"))->trigger();
    return 0;
  });
  // The folder sem/pasta does not exist, so writing fails and a message box follows, which the
  // next answer closes with mrOk.
  ui.Responder(pasta + QStringLiteral("/sem/pasta/danfe.pdf"));
  ui.Responder(mrOk);
  danfe.ImprimirDANFE(&nfe);
  // Vistos keeps growing: the three entries of the first print, then the save question at 3, the
  // error message at 4 and the preview at 5.
  ASSERT_EQ(ui.Vistos().size(), 6);
  EXPECT_EQ(ui.Vistos()[4].pergunta, zuntest::TRoteiroUI::TPergunta::MensagemPadrao);
  EXPECT_EQ(ui.Vistos()[4].tipo, mtError);
  EXPECT_TRUE(ui.Vistos()[4].titulo.startsWith(QStringLiteral("Visualização de impressão")));
}
