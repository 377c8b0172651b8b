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
  t.AddField(QStringLiteral("CODIGO"), TFieldType::ftString, 13);
  t.AddField(QStringLiteral("NOME"), TFieldType::ftString, 60);
  t.AddField(QStringLiteral("CUSTOSECRETO"), TFieldType::ftCurrency);
  t.AddField(QStringLiteral("PRECO"), TFieldType::ftCurrency);
  t.CreateDataSet();
  for (int i = 1; i <= n; ++i) {
    t.Append();
    t.FieldByName(QStringLiteral("CODIGO"))
        .SetAsString(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
    t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Produto número %1").arg(i));
    t.FieldByName(QStringLiteral("CUSTOSECRETO")).SetAsCurrency(Currency(777.77));
    t.FieldByName(QStringLiteral("PRECO")).SetAsCurrency(Currency(i * 1.5));
    t.Post();
  }
}

// What the preview showed when it came up.
struct Preview {
  QImage tela;
  QString statusAoMostrar;
};

class RelatorioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    pasta = zuntest::makeTempDir(QStringLiteral("relatorio"));
  }
  void TearDown() override { QDir(pasta).removeRecursively(); }
  // Answers the preview: looks at it, exports it and closes it.
  void olhaExportaEFecha() {
    ui.Responder([this](QDialog& d) {
      auto& p = static_cast<tfrmPREVIEWModal&>(d);
      p.resize(900, 1100);
      p.show();
      preview.statusAoMostrar = p.Painel1->text();
      preview.tela = p.grab().toImage();
      EXPECT_TRUE(p.ExportaPara(QStringLiteral("pdf"), pasta + QStringLiteral("/lista.pdf")));
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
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
  zun::data::TDataSetModel modelo(&t);
  QTableView grade;
  grade.setModel(&modelo);
  grade.setColumnHidden(2, true);
  grade.setColumnWidth(0, 130);
  grade.setColumnWidth(1, 300);
  olhaExportaEFecha();
  makereport(&grade, QStringLiteral("Lista de produtos"), true);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("tfrmPREVIEWModal"));

  const QString pdf = pasta + QStringLiteral("/lista.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  ASSERT_EQ(zuntest::run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), pdf, pasta + QStringLiteral("/lista.txt")})
                .exitCode,
            0);
  const QString texto = QString::fromUtf8(zuntest::readFile(pasta + QStringLiteral("/lista.txt")));
  for (const char* esperado : {"Lista de produtos", "CODIGO", "NOME", "PRECO", "Produto número 1",
                               "Produto número 80", "7890000000080", "118,5", "Página 2 de 2"})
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
  for (int y = 60; y < preview.tela.height() - 40; y += 3)
    for (int x = 0; x < preview.tela.width(); x += 3) {
      const QRgb c = preview.tela.pixel(x, y);
      if (qGray(c) > 250) ++brancos;
      if (qGray(c) < 80) ++escuros;
    }
  EXPECT_GT(brancos, 10000);
  EXPECT_GT(escuros, 100);
}

TEST_F(RelatorioTest, NavigationStatusAndExports) {
  zun::data::TMemTable t;
  preenche(t, 120);
  zun::data::TDataSetModel modelo(&t);
  QTableView grade;
  grade.setModel(&modelo);
  grade.setColumnHidden(2, true);
  const TRelatorioLista r = MontaRelatorioLista(&grade, QStringLiteral("Preços & <marcas>"));
  ASSERT_EQ(r.Colunas.size(), 3);
  EXPECT_TRUE(r.Colunas[2].direita);
  EXPECT_EQ(r.PageCount(), (120 + r.LinhasPorPagina() - 1) / r.LinhasPorPagina());

  tfrmPREVIEWModal p;
  p.SetRelatorio(r);
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview"));
  EXPECT_EQ(p.ZoomCB->count(), 14);
  EXPECT_EQ(p.ZoomCB->currentText(), QStringLiteral("100%"));
  p.MostraPagina(true);
  EXPECT_EQ(p.Painel1->text(), QString::number(r.PageCount()));  // still laying out: the count only
  p.Ultima();
  EXPECT_EQ(p.PaginaAtual(), r.PageCount() - 1);
  p.Proxima();
  EXPECT_EQ(p.PaginaAtual(), r.PageCount() - 1);
  p.Primeira();
  p.Anterior();
  EXPECT_EQ(p.PaginaAtual(), 0);
  p.Proxima();
  EXPECT_EQ(p.Painel1->text(), QStringLiteral("página 2 de %1").arg(r.PageCount()));
  p.AplicaZoom(QStringLiteral("50 %"));
  EXPECT_EQ(p.FPreview->pixmap().width(), int(TRelatorioLista::kLargura * 0.5 * 96 / 72));

  const QString d = pasta;
  struct Caso {
    const char* tipo;
    const char* arquivo;
    const char* contem;
  } casos[] = {{"txt", "l.txt", "Produto número 120"},
               {"htm", "l.htm", "<td>Produto número 7</td>"},
               {"htm", "l2.htm", "Preços &amp; &lt;marcas&gt;"},
               {"xml", "l.xml", "<Data ss:Type=\"String\">Produto número 3</Data>"},
               {"rtf", "l.rtf", "Produto n\\u250?mero 9"}};
  for (const Caso& c : casos) {
    const QString f = d + QLatin1Char('/') + QLatin1String(c.arquivo);
    ASSERT_TRUE(p.ExportaPara(QLatin1String(c.tipo), f)) << c.tipo;
    EXPECT_TRUE(QString::fromUtf8(zuntest::readFile(f)).contains(QString::fromUtf8(c.contem))) << c.tipo;
    EXPECT_FALSE(QString::fromUtf8(zuntest::readFile(f)).contains(QStringLiteral("777"))) << c.tipo;
  }
  // The workbook: a zip package whose sheet holds the rows.
  ASSERT_TRUE(p.ExportaPara(QStringLiteral("xls"), d + QStringLiteral("/l.xlsx")));
  const auto folha = zuntest::run(
      QStringLiteral("unzip"),
      {QStringLiteral("-p"), d + QStringLiteral("/l.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_EQ(folha.exitCode, 0);
  EXPECT_TRUE(QString::fromUtf8(folha.out).contains(
      QStringLiteral("<c r=\"B121\" t=\"inlineStr\"><is><t>Produto número 120</t>")));
  EXPECT_FALSE(folha.out.contains("777"));
  ASSERT_TRUE(p.ExportaPara(QStringLiteral("jpg"), d + QStringLiteral("/p.jpg")));
  QImage img(d + QStringLiteral("/p.jpg"));
  EXPECT_EQ(img.width(), int(TRelatorioLista::kLargura * 150 / 72));
  EXPECT_TRUE(QFile::exists(d + QStringLiteral("/p_%1.jpg").arg(r.PageCount())));
  // The export asks for the file name through the program's dialogs; an unknown kind does nothing.
  ui.Responder(d + QStringLiteral("/escolhido.txt"));
  p.exporta(QStringLiteral("txt"));
  EXPECT_TRUE(zuntest::readFile(d + QStringLiteral("/escolhido.txt")).startsWith("Preços & <marcas>"));
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].titulo, QStringLiteral("Salvar como"));
  EXPECT_EQ(ui.Vistos()[0].filtro, QStringLiteral("*.txt"));
  EXPECT_EQ(ui.Vistos()[0].sufixo, QStringLiteral("txt"));
  p.exporta(QStringLiteral("doc"));
  EXPECT_EQ(ui.Vistos().size(), 1);
  // A file that cannot be written is reported.
  ui.Responder(mrOk);
  EXPECT_FALSE(p.ExportaPara(QStringLiteral("txt"), d + QStringLiteral("/sem/pasta/x.txt")));
  EXPECT_EQ(ui.Mensagens().size(), 1);
}

TEST_F(RelatorioTest, ClosedDatasetIsOpenedFirst) {
  zun::data::TMemTable t;
  t.AddField(QStringLiteral("A"), TFieldType::ftString, 5);
  zun::data::TDataSetModel modelo(&t);
  QTableView grade;
  grade.setModel(&modelo);
  ASSERT_FALSE(t.Active());
  const TRelatorioLista r = MontaRelatorioLista(&grade, QStringLiteral("Vazio"));
  EXPECT_TRUE(t.Active());
  EXPECT_EQ(r.PageCount(), 1);
  EXPECT_TRUE(r.Linhas.isEmpty());
}
