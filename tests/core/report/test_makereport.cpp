// The list report of a grid and the modal preview: the visible columns only, page layout,
// navigation, the exports and a look at the page.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include "core/report/frmpreviewmodal.h"
#include "core/report/makereport.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/memtable.h"
#include "qtapp.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"

using zun::data::TFieldType;

namespace {

// Fills a product list of n rows: code, name, a hidden cost column and the price.
void preenche(zun::data::TMemTable& t, int n) {
  // The order of these calls gives the column numbers of the grid: the secret cost is column 2,
  // the one the tests hide. The fields have to be declared before CreateDataSet opens the table.
  t.AddField(QStringLiteral("CODIGO"), TFieldType::ftString, 13);
  t.AddField(QStringLiteral("NOME"), TFieldType::ftString, 60);
  t.AddField(QStringLiteral("CUSTOSECRETO"), TFieldType::ftCurrency);
  t.AddField(QStringLiteral("PRECO"), TFieldType::ftCurrency);
  t.CreateDataSet();
  for (int i = 1; i <= n; ++i) {
    t.Append();
    // "789" plus the row number padded with zeros to ten digits fills the 13 characters of the
    // field: row 80 gives 7890000000080.
    t.FieldByName(QStringLiteral("CODIGO"))
        .SetAsString(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
    t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Produto número %1").arg(i));
    // Every row has the same value, and neither the codes nor the prices contain 777, so finding
    // those digits in the output means that the hidden column leaked.
    t.FieldByName(QStringLiteral("CUSTOSECRETO")).SetAsCurrency(Currency(777.77));
    t.FieldByName(QStringLiteral("PRECO")).SetAsCurrency(Currency(i * 1.5));
    t.Post();
  }
}

// What the preview showed when it came up.
struct Preview {
  // Filled while the dialog is open and checked by the test body after makereport has returned,
  // when the window is already closed.
  QImage tela;
  QString statusAoMostrar;
};

// The fixture provides the folder, the scripted dialog answers and the record of what the preview
// showed. The grids and tables belong to the tests, since each needs a different number of rows.
class RelatorioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    pasta = zuntest::makeTempDir(QStringLiteral("relatorio"));
  }
  void TearDown() override { QDir(pasta).removeRecursively(); }
  // Answers the preview: looks at it, exports it and closes it.
  void olhaExportaEFecha() {
    // This only queues the function. It runs later, inside makereport, when the dialog opens. The
    // static_cast does not check the type, so the next dialog has to be the modal preview.
    ui.Responder([this](QDialog& d) {
      auto& p = static_cast<tfrmPREVIEWModal&>(d);
      p.resize(900, 1100);
      p.show();
      preview.statusAoMostrar = p.Painel1->text();
      preview.tela = p.grab().toImage();
      // Exporting by path opens no file dialog, which keeps the preview as the single dialog the
      // test counts.
      EXPECT_TRUE(p.ExportaPara(QStringLiteral("pdf"), pasta + QStringLiteral("/lista.pdf")));
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // sendEvent delivers the key at once, so the window must already be hidden on the next line,
      // and result() holds what Esc left there.
      QApplication::sendEvent(&p, &esc);
      EXPECT_FALSE(p.isVisible());
      return p.result();
    });
  }
  QString pasta;
  Preview preview;
  zuntest::TRoteiroUI ui;
};

}  // namespace

TEST_F(RelatorioTest, PreviewedListHoldsTheVisibleColumnsOnly) {
  zun::data::TMemTable t;
  preenche(t, 80);
  // Table, model and grid are declared in this order so that they are destroyed in reverse, each
  // before the object it points to.
  zun::data::TDataSetModel modelo(&t);
  QTableView grade;
  grade.setModel(&modelo);
  grade.setColumnHidden(2, true);
  grade.setColumnWidth(0, 130);
  grade.setColumnWidth(1, 300);
  // This has to come before makereport, which does not return until the preview is answered.
  olhaExportaEFecha();
  makereport(&grade, QStringLiteral("Lista de produtos"), true);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("tfrmPREVIEWModal"));

  const QString pdf = pasta + QStringLiteral("/lista.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  // The -layout option keeps the cells of a row side by side in the text as they stand on the
  // page.
  ASSERT_EQ(zuntest::run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), pdf, pasta + QStringLiteral("/lista.txt")})
                .exitCode,
            0);
  const QString texto = QString::fromUtf8(zuntest::readFile(pasta + QStringLiteral("/lista.txt")));
  // The samples cover both ends of the list: the first and last product, the last code, the price
  // of row 79 (79 x 1.5 = 118.5) and the footer of the second page.
  for (const char* esperado : {"Lista de produtos", "CODIGO", "NOME", "PRECO", "Produto número 1",
                               "Produto número 80", "7890000000080", "118,5", "página 2 de 2"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                             << texto.left(1500).toStdString();
  EXPECT_FALSE(texto.contains(QStringLiteral("CUSTOSECRETO")));
  EXPECT_FALSE(texto.contains(QStringLiteral("777")));

  // The preview showed the first page: the screenshot has the page's white and its text.
  ASSERT_FALSE(preview.tela.isNull());
  preview.tela.save(pasta + QStringLiteral("/preview.png"));
  // With ZUN_SCREENSHOTS set, the screenshot and the PDF are kept there for a look.
  if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS")) {
    preview.tela.save(qEnvironmentVariable("ZUN_SCREENSHOTS") + QStringLiteral("/preview.png"));
    QFile::copy(pdf, qEnvironmentVariable("ZUN_SCREENSHOTS") + QStringLiteral("/lista.pdf"));
  }
  EXPECT_EQ(preview.statusAoMostrar, QStringLiteral("página 1 de 2"));
  int brancos = 0, escuros = 0;
  // The same sampling as a coarse look at the page: 900 x 1100 gives 334 x 300 = 100200 samples,
  // so 10000 white ones are about a tenth. The rows at the top and bottom edges are left out.
  for (int y = 60; y < preview.tela.height() - 40; y += 3)
    for (int x = 0; x < preview.tela.width(); x += 3) {
      const QRgb c = preview.tela.pixel(x, y);
      if (qGray(c) > 250) ++brancos;
      if (qGray(c) < 80) ++escuros;
    }
  EXPECT_GT(brancos, 10000);
  EXPECT_GT(escuros, 100);
}

TEST_F(RelatorioTest, ListOfTheGridAsAReportOfTheEngine) {
  zun::data::TMemTable t;
  preenche(t, 120);
  zun::data::TDataSetModel modelo(&t);
  QTableView grade;
  grade.setModel(&modelo);
  grade.setColumnHidden(2, true);
  const TRelatorioGerado g = MontaRelatorioLista(&grade, QStringLiteral("Preços & <marcas>")).Preparar();
  // The hidden column leaves no gap: PRECO is column 3 of the model and becomes column 2 of the
  // report. The currency column is aligned to the right and the text column is not.
  ASSERT_EQ(g.Linhas.Colunas.size(), 3);
  EXPECT_EQ(g.Linhas.Colunas[2].titulo, QStringLiteral("PRECO"));
  EXPECT_TRUE(g.Linhas.Colunas[2].direita);
  EXPECT_FALSE(g.Linhas.Colunas[1].direita);
  ASSERT_EQ(g.Linhas.Linhas.size(), 120);
  EXPECT_EQ(g.Linhas.Linhas[119][1], QStringLiteral("Produto número 120"));
  // The exact number of pages is left open. Two are enough to show that the footer on each page
  // carries its own number and the same total.
  EXPECT_GE(g.Paginas.Count(), 2);
  // Every page ends with its number and the count.
  for (int i = 0; i < g.Paginas.Count(); ++i)
    EXPECT_TRUE(g.Paginas.Paginas[i].Textos().contains(
        QStringLiteral("página %1 de %2").arg(i + 1).arg(g.Paginas.Count())));
  // A hand-built list is shown as the same report.
  TRelatorioLista lista;
  lista.Titulo = QStringLiteral("Lista à mão");
  lista.Colunas = {{QStringLiteral("Nome"), 200, false}, {QStringLiteral("Valor"), 80, true}};
  // The second row has one cell more than there are columns. The extra cell has to survive in the
  // export rows instead of being cut off.
  lista.Linhas = {{QStringLiteral("A"), QStringLiteral("1,00")},
                  {QStringLiteral("B"), QStringLiteral("2,00"), QStringLiteral("extra")}};
  const TRelatorioGerado m = RelatorioDaLista(lista).Preparar();
  EXPECT_EQ(m.Linhas.Titulo, QStringLiteral("Lista à mão"));
  ASSERT_EQ(m.Linhas.Linhas.size(), 2);
  EXPECT_EQ(m.Linhas.Linhas[1],
            (QStringList{QStringLiteral("B"), QStringLiteral("2,00"), QStringLiteral("extra")}));
  EXPECT_TRUE(m.Linhas.Html().contains(QStringLiteral("Lista à mão")));
}

TEST_F(RelatorioTest, ClosedDatasetIsOpenedFirst) {
  zun::data::TMemTable t;
  // A field is declared but CreateDataSet is not called, so the table stays closed.
  t.AddField(QStringLiteral("A"), TFieldType::ftString, 5);
  zun::data::TDataSetModel modelo(&t);
  QTableView grade;
  grade.setModel(&modelo);
  // If the table were open already, finding it active after Preparar would prove nothing.
  ASSERT_FALSE(t.Active());
  const TRelatorioGerado g = MontaRelatorioLista(&grade, QStringLiteral("Vazio")).Preparar();
  EXPECT_TRUE(t.Active());
  // A report without rows still yields one page, so there is something to show.
  EXPECT_EQ(g.Paginas.Count(), 1);
  EXPECT_TRUE(g.Linhas.Linhas.isEmpty());
}
