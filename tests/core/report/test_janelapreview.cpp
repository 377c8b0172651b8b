// The one preview window offscreen over the 60-row report: caption, zoom box and its text rule,
// page status, a look at a page, every entry of the export menu read back by an outside reader,
// and printing without printers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "base/excecoes.h"
#include "core/report/frmpreview.h"
#include "core/report/frmpreviewmodal.h"
#include "fixturarelatorio.h"
#include "qtapp.h"
#include "testenv.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/ui/roteiroui.h"

using namespace zuntest::pdf;

namespace {

// Each test starts from an empty folder and a report already bound to a 60-row table, so a file
// found there was written by that test. The windows are built inside the tests and not as members,
// because members are constructed before SetUp creates the Qt application, and a widget cannot
// exist without one.
class JanelaPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    pasta = zuntest::makeTempDir(QStringLiteral("preview"));
    relteste::Preenche(tabela, 60);
    relatorio = relteste::Lista();
    // The data band finds its rows by this name when the report is prepared. A band naming a set
    // that was not registered makes Preparar raise.
    relatorio.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &tabela);
  }
  void TearDown() override { QDir(pasta).removeRecursively(); }
  QString arquivo(const QString& nome) const { return pasta + QLatin1Char('/') + nome; }
  QString texto(const QString& nome) const { return QString::fromUtf8(zuntest::readFile(arquivo(nome))); }

  // The report is handed the address of this table, so the table is declared first: members are
  // destroyed in reverse order and the table outlives the report.
  zun::data::TMemTable tabela;
  TRelatorio relatorio;
  QString pasta;
  zuntest::TRoteiroUI ui;
};

}  // namespace

TEST_F(JanelaPreview, ZoomPaginasEOlhar) {
  tfrmPREVIEWModal p;
  p.SetRelatorio(relatorio);
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview"));
  QStringList zooms;
  for (int i = 0; i < p.ZoomCB->count(); ++i) zooms << p.ZoomCB->itemText(i);
  EXPECT_EQ(zooms, (QStringList{"5%", "10%", "25%", "50%", "75%", "100%", "150%", "200%", "300%", "400%",
                                "500%", "600%", "700%", "800%"}));
  EXPECT_EQ(p.ZoomCB->currentText(), QStringLiteral("100%"));
  EXPECT_FALSE(p.btEditar->isEnabled());

  p.resize(1000, 800);
  p.show();
  // Preparar is not called here, so showing the window has to be enough to lay out the pages.
  EXPECT_EQ(p.PageCount(), 3);
  EXPECT_EQ(p.Painel1->text(), QStringLiteral("página 1 de 3"));
  const QImage tela = p.grab().toImage();
  if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS"))
    tela.save(qEnvironmentVariable("ZUN_SCREENSHOTS") + QStringLiteral("/preview-modal.png"));
  // The sheet is white with dark text on the grey background.
  int brancos = 0, escuros = 0;
  // Every third pixel in both directions is sampled, and the top 80 and bottom 40 rows are left
  // out. A 1000 x 800 picture gives 227 x 334 = 75818 samples, of which 10000 white ones are about
  // 13%.
  for (int y = 80; y < tela.height() - 40; y += 3)
    for (int x = 0; x < tela.width(); x += 3) {
      const int g = qGray(tela.pixel(x, y));
      // The comparison adds 0 or 1. A grey from 80 to 250 enters neither count, so a window
      // showing just its background would fail both checks.
      brancos += g > 250;
      escuros += g < 80;
    }
  EXPECT_GT(brancos, 10000);
  EXPECT_GT(escuros, 100);

  p.btProxima->click();
  EXPECT_EQ(p.Painel1->text(), QStringLiteral("página 2 de 3"));
  // Next on the last page and previous on the first must stay put. PaginaAtual counts from 0, so
  // the last of three pages is 2 while the status text says 3.
  p.Ultima();
  p.Proxima();
  EXPECT_EQ(p.PaginaAtual(), 2);
  p.Primeira();
  p.Anterior();
  EXPECT_EQ(p.PaginaAtual(), 0);
  p.MostraPagina(true);
  EXPECT_EQ(p.Painel1->text(), QStringLiteral("3"));  // while laying out: the count alone

  // Spaces around the number and the percent sign are ignored: " 150 % " gives 150 / 100 = 1.5.
  // Empty text or text without a number keeps the zoom in force.
  p.AplicaZoom(QStringLiteral(" 150 % "));
  EXPECT_DOUBLE_EQ(p.Zoom(), 1.5);
  p.AplicaZoom(QString());
  EXPECT_DOUBLE_EQ(p.Zoom(), 1.5);
  // AplicaZoom is not called directly here: the change of text in the box has to reach the zoom by
  // itself.
  p.ZoomCB->setCurrentText(QStringLiteral("50%"));
  EXPECT_DOUBLE_EQ(p.Zoom(), 0.5);
  p.AplicaZoom(QStringLiteral("abc"));
  EXPECT_DOUBLE_EQ(p.Zoom(), 0.5);
  p.close();
}

TEST_F(JanelaPreview, CadaEntradaDoMenuDeExportacao) {
  // The exported files are judged by outside programs, so a machine without them skips the test
  // instead of failing it.
  for (const char* leitor : {"pdftotext", "unrtf", "xmllint"})
    if (!temPrograma(QLatin1String(leitor))) GTEST_SKIP() << leitor << " ausente";
  if (zuntest::run(zuntest::systemPython(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")})
          .exitCode != 0)
    GTEST_SKIP() << "python3-openpyxl ausente";
  tfrmPREVIEWModal p;
  p.SetRelatorio(relatorio);
  // The window is never shown in this test, so the pages are laid out explicitly before the
  // exports use them.
  p.Preparar();
  const QList<QAction*> entradas = p.MenuSalvar->actions();
  ASSERT_EQ(entradas.size(), 7);
  // The names follow the order of the menu entries. An entry that moved would write its format
  // under another extension, and the readers below would reject it.
  const QStringList nomes = {QStringLiteral("r.pdf"), QStringLiteral("r.rtf"), QStringLiteral("r.txt"),
                             QStringLiteral("r.jpg"), QStringLiteral("r.htm"), QStringLiteral("r.xml"),
                             QStringLiteral("r.xlsx")};
  for (int i = 0; i < 7; ++i) {
    // The answer has to be queued before the trigger, because the entry opens its file dialog and
    // writes the file before trigger() returns.
    ui.Responder(arquivo(nomes[i]));
    entradas[i]->trigger();
    ASSERT_TRUE(QFile::exists(arquivo(nomes[i]))) << nomes[i].toStdString();
  }
  ASSERT_EQ(ui.Vistos().size(), 7);
  EXPECT_EQ(ui.Vistos()[6].filtro, QStringLiteral("*.xlsx"));

  // Returns 0 when rows 1 to 60 appear in order, otherwise the first number not found after its
  // predecessor, so a failure names the row. The pattern must end in a separator: without it
  // "Cliente número 1" would also match inside "Cliente número 10".
  auto emOrdem = [](const QString& t, const QString& modelo) {
    qsizetype desde = 0;
    for (int i = 1; i <= 60; ++i) {
      const qsizetype onde = t.indexOf(modelo.arg(i), desde);
      if (onde < 0) return i;
      desde = onde + 1;
    }
    return 0;
  };
  EXPECT_EQ(emOrdem(textoDoPdf(arquivo(QStringLiteral("r.pdf"))), QStringLiteral("Cliente número %1\n")), 0);
  const auto rtf =
      zuntest::run(QStringLiteral("unrtf"), {QStringLiteral("--text"), arquivo(QStringLiteral("r.rtf"))});
  // unrtf writes Latin-1, a tab before each cell.
  EXPECT_EQ(emOrdem(QString::fromLatin1(rtf.out), QStringLiteral("Cliente número %1\t")), 0);
  const QString txt = texto(QStringLiteral("r.txt"));
  EXPECT_EQ(emOrdem(txt, QStringLiteral("Cliente número %1 ")), 0);
  // emOrdem would accept a row printed twice, so the total is counted as well.
  EXPECT_EQ(txt.count(QStringLiteral("Cliente número")), 60);
  EXPECT_FALSE(txt.contains(QStringLiteral("página")));  // the page footer is not a row

  // The flag is set by the latest opening tag, so text counts just when that tag is a td. The
  // script prints how many of those texts start with a client name.
  const auto html =
      zuntest::run(zuntest::systemPython(),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys,html.parser\n"
                                   "class P(html.parser.HTMLParser):\n"
                                   "  def __init__(s): super().__init__(); s.cels=[]; s.em=False\n"
                                   "  def handle_starttag(s,t,a): s.em = t=='td'\n"
                                   "  def handle_data(s,d):\n"
                                   "    if s.em: s.cels.append(d)\n"
                                   "p=P(); p.feed(open(sys.argv[1],encoding='utf-8').read())\n"
                                   "print(sum(1 for c in p.cels if c.startswith('Cliente número')))"),
                    arquivo(QStringLiteral("r.htm"))});
  EXPECT_EQ(html.out.trimmed(), "60") << html.err.toStdString();
  EXPECT_EQ(
      zuntest::run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), arquivo(QStringLiteral("r.xml"))})
          .exitCode,
      0);
  EXPECT_EQ(texto(QStringLiteral("r.xml")).count(QStringLiteral("Cliente número")), 60);
  // Row 0 of the sheet is the heading and rows 1 to 60 are the data, so rows[60] is the last
  // client. A shorter sheet makes the script stop with an index error, which the failure text
  // shows.
  const auto xlsx = zuntest::run(
      zuntest::systemPython(),
      {QStringLiteral("-c"),
       QStringLiteral(
           "import sys,openpyxl\n"
           "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
           "rows=[[c.value for c in r] for r in ws.iter_rows()]\n"
           "print(rows[0][1], sum(1 for r in rows[1:] if str(r[1]).startswith('Cliente')), rows[60][1])"),
       arquivo(QStringLiteral("r.xlsx"))});
  EXPECT_EQ(QString::fromUtf8(xlsx.out).trimmed(), QStringLiteral("Nome 60 Cliente número 60"))
      << xlsx.err.toStdString();
  // One JPEG per page at the page's size (150 dpi), the first under the chosen name.
  for (const char* jpg : {"r.jpg", "r_2.jpg", "r_3.jpg"}) {
    // A missing or undecodable file gives a null image. The expected size is A4: 210 / 25.4 x 150
    // = 1240 and 297 / 25.4 x 150 = 1754 pixels.
    const QImage img(arquivo(QLatin1String(jpg)));
    ASSERT_FALSE(img.isNull()) << jpg;
    EXPECT_EQ(img.size(), QSize(1240, 1754)) << jpg;
  }
  EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("r_4.jpg"))));
  // An unknown kind asks nothing; a file that cannot be written raises.
  p.exporta(QStringLiteral("doc"));
  EXPECT_EQ(ui.Vistos().size(), 7);
  // ExportaPara takes the path directly and opens no dialog. The folder does not exist, so the
  // file cannot be created.
  EXPECT_THROW(p.ExportaPara(QStringLiteral("txt"), arquivo(QStringLiteral("sem/pasta/x.txt"))),
               EOvException);
}

TEST_F(JanelaPreview, SemImpressorasNadaEImpresso) {
  // A print server that does not exist: the system knows no printer.
  qputenv("CUPS_SERVER", "127.0.0.1:9");
  tfrmPREVIEWModal p;
  p.SetRelatorio(relatorio);
  p.Preparar();
  // The warning is modal, so its answer is queued before the click that brings it up.
  ui.Responder(mrOk);
  p.btImprimir->click();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_EQ(ui.Mensagens()[0],
            QStringLiteral("atenção! não existem impressoras instaladas no sistema, não será "
                           "possivel continuar imprimindo"));
  // The variable belongs to the whole process and would otherwise reach the tests that run later.
  qunsetenv("CUPS_SERVER");
}

// "Preview" driven as an operator would: "Pró&xima" (Alt+X), a zoom typed in the zoom box, Esc. With
// ZUN_SCREENSHOTS set, a picture of each step is kept there (run it on a real display server to see the
// window as it stands).
TEST_F(JanelaPreview, TecladoNaJanela) {
  tfrmpreview p;
  p.SetRelatorio(relatorio);
  p.resize(1100, 800);
  p.show();
  p.activateWindow();
  // Activation arrives asynchronously, and a widget has keyboard focus just while its window is
  // active. Without the wait the focus check below could fail at random.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
  auto foto = [&](const char* nome) {
    if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS"))
      p.grab().save(qEnvironmentVariable("ZUN_SCREENSHOTS") +
                    QStringLiteral("/teclado-%1.png").arg(QLatin1String(nome)));
  };
  foto("1-inicio");
  EXPECT_EQ(p.Painel1->text(), QStringLiteral("página 1 de 3"));
  // "Pró&xima" answers Alt+X.
  EXPECT_EQ(p.btProxima->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  p.btProxima->click();
  EXPECT_EQ(p.Painel1->text(), QStringLiteral("página 2 de 3"));
  foto("2-proxima");
  QLineEdit* zoom = p.ZoomCB->lineEdit();
  zoom->setFocus();
  // Typing replaces the selection. Without it "50 %" would be inserted into the "100%" already in
  // the box.
  zoom->selectAll();
  QTest::keyClicks(zoom, QStringLiteral("50 %"));
  QTest::keyClick(zoom, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(p.Zoom(), 0.5);
  // Return both applies the zoom and hands the focus back to the page, so the Esc that follows is
  // sent to the page and still has to close the window.
  EXPECT_TRUE(p.FPreview->hasFocus());
  foto("3-zoom50");
  QTest::keyClick(p.FPreview, Qt::Key_Escape);
  EXPECT_FALSE(p.isVisible());
}
