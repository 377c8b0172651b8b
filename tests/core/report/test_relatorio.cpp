// The report engine: a 60-row list to PDF (page count, every row once and in order, the column
// header and "página N de M" on every page), groups with their sums, the export rows, the
// template reader with its faults, and finding templates in "rel".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "base/excecoes.h"
#include "base/tdatetime.h"
#include "core/ligacaorelatorio.h"
#include "core/report/modelorelatorio.h"
#include "fixturarelatorio.h"
#include "qtapp.h"
#include "testenv.h"
#include "tests/support/pdfleitura.h"

using namespace zuntest::pdf;

namespace {

// The tests build or load a report, prepare it, and then check two results of the same run: the
// pages, exported to PDF and read back as text, and the rows kept for the other exports. The
// folder lasts for a single test.
class MotorRelatorio : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    pasta = zuntest::makeTempDir(QStringLiteral("motor"));
  }
  void TearDown() override { QDir(pasta).removeRecursively(); }
  // Returns the full path so that the call can be nested in a reader, as in textoDoPdf(pdf(g,
  // nome)). The document information is left at its defaults.
  QString pdf(const TRelatorioGerado& g, const QString& nome) {
    const QString arquivo = pasta + QLatin1Char('/') + nome;
    g.Paginas.ExportarPDF(arquivo, TOvMetadadosPDF{});
    if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS"))
      QFile::copy(arquivo, qEnvironmentVariable("ZUN_SCREENSHOTS") + QLatin1Char('/') + nome);
    return arquivo;
  }
  QString pasta;
};

// The path is joined to the source folder at compile time, as two adjacent string literals, so the
// template is read from the source tree.
QString modelo() { return QStringLiteral(ZUN_SOURCE_DIR "/tests/core/report/rel/Lista.xml"); }

}  // namespace

TEST_F(MotorRelatorio, SessentaLinhasEmTresPaginas) {
  if (!temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  zun::data::TMemTable t;
  relteste::Preenche(t, 60);
  TRelatorio r = relteste::Lista();
  r.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &t);
  QList<QPair<int, bool>> progresso;
  // Called once for each page of each pass. Returning true lets the run go on, while false cancels
  // it with an exception.
  r.Progresso = [&](int n, bool final) {
    progresso.append({n, final});
    return true;
  };
  const TRelatorioGerado g = r.Preparar();
  ASSERT_EQ(g.Paginas.Count(), 3);
  // The count is shown: a first pass, then the final one.
  const QList<QPair<int, bool>> esperado = {{1, false}, {2, false}, {3, false},
                                            {1, true},  {2, true},  {3, true}};
  // "página N de M" needs the total, which is known just after everything was laid out once. That
  // is why the pages are reported twice, with the flag true in the second pass.
  EXPECT_EQ(progresso, esperado);

  const QString arquivo = pdf(g, QStringLiteral("lista60.pdf"));
  EXPECT_EQ(paginasDoPdf(arquivo), 3);
  const QString texto = textoDoPdf(arquivo);
  qsizetype desde = 0;
  for (int i = 1; i <= 60; ++i) {
    // The line break ends the name, so row 1 is not also counted in rows 10 to 19.
    const QString linha = QStringLiteral("Cliente número %1\n").arg(i);
    EXPECT_EQ(texto.count(linha), 1) << i;
    const qsizetype onde = texto.indexOf(linha, desde);
    EXPECT_GT(onde, 0) << "fora de ordem: " << i;
    // A missing row gives -1, which fails the check above. qMax then keeps the last good position,
    // so the rows after it are still searched from there and one gap does not hide a second fault
    // in the order.
    desde = qMax(desde, onde);
  }
  EXPECT_EQ(texto.count(QStringLiteral("Lista de clientes")), 1);
  // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
  // one, which SkipEmptyParts drops.
  const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(paginas.size(), 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_TRUE(paginas[p].contains(QStringLiteral("Código"))) << p;
    EXPECT_TRUE(paginas[p].contains(QStringLiteral("página %1 de 3").arg(p + 1))) << p;
  }
  // The break is pinned between rows 24 and 25: a change in band heights, margins or the room kept
  // for the footer moves it and shows up here.
  EXPECT_TRUE(paginas[0].contains(QStringLiteral("Cliente número 24\n")));
  EXPECT_TRUE(paginas[1].contains(QStringLiteral("Cliente número 25\n")));
  EXPECT_TRUE(texto.contains(QStringLiteral("90,00")));  // 60 x 1,5 in the display format

  // A look at the first page.
  const QString png = imagemDaPagina(arquivo, 1, 60, pasta);
  const QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_NEAR(img.width(), 210 / 25.4 * 60, 2);
  if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS"))
    img.save(qEnvironmentVariable("ZUN_SCREENSHOTS") + QStringLiteral("/lista60-p1.png"));

  // The export rows: the title, the column header once, the 60 rows; no page footer.
  EXPECT_EQ(g.Linhas.Titulo, QStringLiteral("Lista de clientes"));
  ASSERT_EQ(g.Linhas.Colunas.size(), 3);
  EXPECT_EQ(g.Linhas.Colunas[1].titulo, QStringLiteral("Nome"));
  EXPECT_TRUE(g.Linhas.Colunas[2].direita);
  ASSERT_EQ(g.Linhas.Linhas.size(), 60);
  // The cells hold the text as printed, with the display format applied, and not the raw number
  // 90.
  EXPECT_EQ(g.Linhas.Linhas[59], (QStringList{QStringLiteral("60"), QStringLiteral("Cliente número 60"),
                                              QStringLiteral("90,00")}));
}

TEST_F(MotorRelatorio, ModeloAgrupadoComSomasEAliases) {
  if (!temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  zun::data::TMemTable t;
  relteste::Preenche(t, 60);
  // The link gives the dataset a second set of field names. The report gets its address, so it is
  // declared before the report and outlives it.
  TLigacaoRelatorio ligacao(nullptr, QStringLiteral("frxDBDataset1"), &t);
  // Each entry pairs a field with the name the report uses for it. NOME_CLIENTE is the one that
  // really changes, to a name with a space in it.
  ligacao.SetAliases({QStringLiteral("CODIGO=CODIGO"), QStringLiteral("NOME_CLIENTE=NOME CLIENTE"),
                      QStringLiteral("GRUPO=GRUPO"), QStringLiteral("VALOR=VALOR")});
  TRelatorio r = CarregarModeloRelatorio(modelo());
  r.RegistrarLigacao(&ligacao);
  const TRelatorioGerado g = r.Preparar();
  const QString texto = textoDoPdf(pdf(g, QStringLiteral("grupos.pdf")));
  EXPECT_EQ(texto.count(QStringLiteral("LOJA TESTE - Clientes")), 1);
  // Three groups of 20: each header once, a footer with the count and the group's sum.
  const double somas[] = {315, 915, 1515};  // 1,5 x (1+..+20), (21+..+40), (41+..+60)
  for (int grupo = 1; grupo <= 3; ++grupo) {
    EXPECT_EQ(texto.count(QStringLiteral("Grupo G%1\n").arg(grupo)), 1) << grupo;
    // arg() writes the integer without a thousands separator, while the report prints one. The
    // replace turns 1515 into 1.515 and leaves 315 and 915 untouched.
    EXPECT_TRUE(texto.contains(QStringLiteral("Soma %1,00")
                                   .arg(int(somas[grupo - 1]))
                                   .replace(QStringLiteral("1515"), QStringLiteral("1.515"))))
        << grupo;
  }
  EXPECT_EQ(texto.count(QStringLiteral("20 clientes")), 3);
  // The three group sums together: 315 + 915 + 1515 = 2745.
  EXPECT_TRUE(texto.contains(QStringLiteral("Total 2.745,00")));
  EXPECT_EQ(texto.count(QStringLiteral("Cliente número 7\n")), 1);
  // With the check after it, this fixes the order around a group change: the sum of group 1, then
  // the header of group 2, then client 21. A header printed before the previous footer would fail.
  EXPECT_LT(texto.indexOf(QStringLiteral("Grupo G2")), texto.indexOf(QStringLiteral("Cliente número 21\n")));
  EXPECT_GT(texto.indexOf(QStringLiteral("Grupo G2")), texto.indexOf(QStringLiteral("Soma 315,00")));
  const int n = paginasDoPdf(pasta + QStringLiteral("/grupos.pdf"));
  // Both marks are %1, so a single arg() fills the two places and the text sought is the footer of
  // the last page.
  EXPECT_TRUE(texto.contains(QStringLiteral("página %1 de %1").arg(n)));
}

// Notes by situation: A (N1, N2 of kind x, N3 of kind y) and B (N4, N5 of kind z), values 1 to 5.
// Each footer prints its own group's field beside its sums; the page footer and the summary print
// the last row above them. The dataset stands on row 2 before the run.
TEST_F(MotorRelatorio, RodapesNaUltimaLinhaDoProprioGrupo) {
  if (!temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  using zun::data::TFieldType;
  zun::data::TMemTable t;
  t.AddField(QStringLiteral("SITUACAO"), TFieldType::ftString, 10);
  t.AddField(QStringLiteral("TIPO"), TFieldType::ftString, 10);
  t.AddField(QStringLiteral("NOME"), TFieldType::ftString, 10);
  t.AddField(QStringLiteral("VALOR"), TFieldType::ftInteger);
  t.CreateDataSet();
  // The rows of a group stand next to each other, since a group ends where the value of its field
  // changes from one row to the next.
  const char* linhas[][3] = {
      {"A", "x", "N1"}, {"A", "x", "N2"}, {"A", "y", "N3"}, {"B", "z", "N4"}, {"B", "z", "N5"}};
  for (int i = 0; i < 5; ++i) {
    t.Append();
    t.FieldByName(QStringLiteral("SITUACAO")).SetAsString(QLatin1String(linhas[i][0]));
    t.FieldByName(QStringLiteral("TIPO")).SetAsString(QLatin1String(linhas[i][1]));
    t.FieldByName(QStringLiteral("NOME")).SetAsString(QLatin1String(linhas[i][2]));
    t.FieldByName(QStringLiteral("VALOR")).SetAsInteger(i + 1);
    t.Post();
  }
  // Makes a band 5 mm high with a single text across the 90 mm that the margins leave of the 100
  // mm paper. The optional last argument is the group field, which just the group headers need.
  auto banda = [](TTipoBanda tipo, const QString& texto, const QString& campo = QString()) {
    return TBandaRelatorio{tipo, 5, {}, campo, {relteste::Texto(0, 90, texto)}};
  };
  // Builds a new report for each paper height. With 5 mm bands and 5 mm margins, the height alone
  // decides how many bands fit on a page and so where it breaks.
  auto relatorio = [&](double alturaPapel) {
    TRelatorio r;
    r.Papel = QSizeF(100, alturaPapel);
    r.Margens = QMarginsF(5, 5, 5, 5);
    // Group headers go from the outer group to the inner one, and the footers are listed in that
    // same order: the first belongs to SITUACAO, the second to TIPO. They print the other way
    // round, the inner footer first, as the expected rows show. A field can be written with its
    // dataset or alone.
    r.Bandas << banda(TTipoBanda::CabecalhoGrupo, QStringLiteral("Notas [NOTAS.\"SITUACAO\"]"),
                      QStringLiteral("SITUACAO"))
             << banda(TTipoBanda::CabecalhoGrupo, QStringLiteral("Tipo [TIPO]"), QStringLiteral("TIPO"))
             << TBandaRelatorio{TTipoBanda::Dados,
                                5,
                                QStringLiteral("NOTAS"),
                                {},
                                {relteste::Texto(0, 40, QStringLiteral("[NOME]")),
                                 relteste::Texto(40, 20, QStringLiteral("[VALOR]"))}}
             << banda(TTipoBanda::RodapeGrupo,
                      QStringLiteral("Totais de [NOTAS.\"SITUACAO\"]: [SOMA(VALOR)] até [NOME]"))
             << banda(TTipoBanda::RodapeGrupo, QStringLiteral("Fim de [TIPO]: [CONTA] notas, [SOMA(VALOR)]"))
             << banda(TTipoBanda::RodapePagina,
                      QStringLiteral("Rodapé [PAGINA]: [NOME] linha [LINHA] soma [SOMA(VALOR)]"))
             << banda(TTipoBanda::Sumario, QStringLiteral("Geral até [NOME] ([LINHA]): [SOMA(VALOR)]"));
    r.RegistrarDataSet(QStringLiteral("NOTAS"), &t);
    return r;
  };

  // Record numbers start at 0 here, so this is the second row. A position other than the first
  // shows both that the run starts from the top and that it puts the dataset back.
  t.SetRecNo(1);
  // On this height all the bands fit on one page, so no page break affects the rows.
  const TRelatorioGerado g = relatorio(297).Preparar();
  QStringList impresso;
  for (const QStringList& l : g.Linhas.Linhas) impresso << l.join(QLatin1Char(' '));
  // A group ends when the next row is read, yet its footer must print the row before: "Totais de
  // A" says N3, not N4. Each level keeps its own sum: the inner one restarts at y and gives 3,
  // while the outer one goes on to 1 + 2 + 3 = 6. The page footer is absent because it is not an
  // export row.
  const QStringList esperado = {"Notas A",
                                "Tipo x",
                                "N1 1",
                                "N2 2",
                                "Fim de x: 2 notas, 3",
                                "Tipo y",
                                "N3 3",
                                "Fim de y: 1 notas, 3",
                                "Totais de A: 6 até N3",
                                "Notas B",
                                "Tipo z",
                                "N4 4",
                                "N5 5",
                                "Fim de z: 2 notas, 9",
                                "Totais de B: 9 até N5",
                                "Geral até N5 (5): 15"};
  // Comparing joined standard strings makes a failure print both lists in readable form.
  EXPECT_EQ(impresso.join(QLatin1Char('|')).toStdString(), esperado.join(QLatin1Char('|')).toStdString());
  EXPECT_EQ(t.RecNo(), 1);

  // A page that ends at a data row (N5 moves on) and one that ends at a group header (B moves on):
  // each page footer shows its own last row, its number and the page's sum.
  struct Caso {
    double altura;
    QString primeiro, segundo;
  };
  // At 75 mm the margins leave 65 mm, 13 bands. One is the page footer, so the twelve from "Notas
  // A" to N4 fit and N5 moves on. The page sums are 1 + 2 + 3 + 4 = 10 and 5. At 60 mm there is
  // room for 9 bands before the footer, up to "Totais de A", and group B starts page 2. The sums
  // are then 6 and 4 + 5 = 9.
  const Caso casos[] = {
      {75, QStringLiteral("Rodapé 1: N4 linha 4 soma 10"), QStringLiteral("Rodapé 2: N5 linha 5 soma 5")},
      {60, QStringLiteral("Rodapé 1: N3 linha 3 soma 6"), QStringLiteral("Rodapé 2: N5 linha 5 soma 9")},
  };
  for (const Caso& c : casos) {
    // The height is part of the file name, so the two cases do not write over each other.
    const QString arquivo =
        pdf(relatorio(c.altura).Preparar(), QStringLiteral("rodapes%1.pdf").arg(int(c.altura)));
    const QStringList paginas = textoDoPdf(arquivo).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // It must stop here on another count, because both pages are read by index below.
    ASSERT_EQ(paginas.size(), 2) << c.altura;
    EXPECT_TRUE(paginas[0].contains(c.primeiro)) << c.altura << paginas[0].toStdString();
    EXPECT_TRUE(paginas[1].contains(c.segundo)) << c.altura << paginas[1].toStdString();
    // At 75 mm group B is split between the pages. Its sum still covers N4 and N5, 4 + 5 = 9,
    // although the sum of the second page is just 5: page sums and group sums are reset
    // independently.
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Totais de B: 9 até N5"))) << c.altura;
    if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS"))
      for (int p = 1; p <= 2; ++p)
        QImage(imagemDaPagina(arquivo, p, 100, pasta))
            .save(qEnvironmentVariable("ZUN_SCREENSHOTS") +
                  QStringLiteral("/rodapes%1-p%2.png").arg(int(c.altura)).arg(p));
  }
  // Two more runs, each over several pages, must also leave the dataset where it stood.
  EXPECT_EQ(t.RecNo(), 1);
}

// The shipped employee summary titles each list's total from the list's own rows.
TEST_F(MotorRelatorio, ResumoDoFuncionarioComOTituloDeCadaTotal) {
  using zun::data::TFieldType;
  // One table holds the single row with the company data and the other the entries. The address
  // and the logo are never filled in, so the report also has to cope with empty fields.
  zun::data::TMemTable conf, resumo;
  conf.AddField(QStringLiteral("RAZAOSOCIAL"), TFieldType::ftString, 60);
  conf.AddField(QStringLiteral("ENDERECO"), TFieldType::ftString, 60);
  conf.AddField(QStringLiteral("LOGO"), TFieldType::ftBlob);
  conf.CreateDataSet();
  conf.Append();
  conf.FieldByName(QStringLiteral("RAZAOSOCIAL")).SetAsString(QStringLiteral("LOJA TESTE"));
  conf.Post();
  resumo.AddField(QStringLiteral("SECAO"), TFieldType::ftString, 40);
  resumo.AddField(QStringLiteral("TITULOTOTAL"), TFieldType::ftString, 40);
  resumo.AddField(QStringLiteral("DATA"), TFieldType::ftDate);
  resumo.AddField(QStringLiteral("DESCRICAO"), TFieldType::ftString, 100);
  resumo.AddField(QStringLiteral("VALOR"), TFieldType::ftFloat);
  resumo.CreateDataSet();
  // Two entries in the first section and one in the second, each carrying the title of its own
  // total. The expected totals are 20 + 10 = 30 and 12.5. A title taken from the wrong row would
  // show up beside the wrong sum.
  const struct {
    const char *secao, *total, *descricao;
    double valor;
  } linhas[] = {{"Compras Detalhadas:", "Total Compras", "Camisa", 20},
                {"Compras Detalhadas:", "Total Compras", "Meia", 10},
                {"Pagamentos Detalhados:", "Total Pagamentos", "Vale", 12.5}};
  for (const auto& l : linhas) {
    resumo.Append();
    resumo.FieldByName(QStringLiteral("SECAO")).SetAsString(QString::fromUtf8(l.secao));
    resumo.FieldByName(QStringLiteral("TITULOTOTAL")).SetAsString(QString::fromUtf8(l.total));
    resumo.FieldByName(QStringLiteral("DATA")).SetAsDateTime(TDateTime::fromQDate(QDate(2024, 3, 5)));
    resumo.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(l.descricao));
    resumo.FieldByName(QStringLiteral("VALOR")).SetAsFloat(l.valor);
    resumo.Post();
  }
  TRelatorio r = CarregarModeloRelatorio(
      QStringLiteral(ZUN_SOURCE_DIR "/apps/zunnfe/rel/resumofinanceirofuncionario.xml"));
  // An expression the engine cannot resolve raises, so these variables get a value before the run.
  // Their content plays no part in the checks.
  for (const char* v : {"TITULO", "USUARIO", "SALARIO", "TOTALCOMPRAS", "TOTALVALES", "LIMITE", "SALDO"})
    r.Variaveis[QLatin1String(v)] = QStringLiteral("-");
  r.RegistrarDataSet(QStringLiteral("CONF"), &conf);
  r.RegistrarDataSet(QStringLiteral("Resumo"), &resumo);
  const TRelatorioGerado g = r.Preparar();
  QStringList totais;
  // The section titles do not start with "Total ", so this keeps just the total rows.
  for (const QStringList& l : g.Linhas.Linhas)
    if (l.first().startsWith(QStringLiteral("Total "))) totais << l.join(QLatin1Char(' '));
  EXPECT_EQ(totais.join(QLatin1Char('|')).toStdString(), "Total Compras: 30,00|Total Pagamentos: 12,50");
  // Each entry shows its own date, not the day of the run.
  int datas = 0;
  for (const QStringList& l : g.Linhas.Linhas)
    if (l.size() == 3) {
      EXPECT_EQ(l[0], QStringLiteral("05/03/2024")) << l.join(QLatin1Char(' ')).toStdString();
      ++datas;
    }
  // Without this count the loop would also pass if no row had three cells.
  EXPECT_EQ(datas, 3);
  const QString arquivo = pdf(g, QStringLiteral("resumofuncionario.pdf"));
  // The checks above read the export rows and need no outside program. pdftoppm is required just
  // for the optional picture.
  if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS") && temPrograma(QStringLiteral("pdftoppm")))
    QImage(imagemDaPagina(arquivo, 1, 100, pasta))
        .save(qEnvironmentVariable("ZUN_SCREENSHOTS") + QStringLiteral("/resumofuncionario.png"));
}

TEST_F(MotorRelatorio, FalhasDoMotor) {
  zun::data::TMemTable t;
  relteste::Preenche(t, 3);
  // Each case starts from a report that works and spoils one thing in it. The text is a fragment
  // of the expected message, so the rest of the wording may change.
  struct Caso {
    const char* nome;
    std::function<void(TRelatorio&)> muda;
    const char* mensagem;
  };
  // Bandas[2] is the data band of the list. A height of 400 mm is more than a whole page, so
  // moving the band to the next page could never make it fit, and the engine has to raise instead
  // of adding pages without end.
  const Caso casos[] = {
      {"banda maior que a página", [](TRelatorio& r) { r.Bandas[2].Altura = 400; }, "não cabe na página"},
      {"expressão desconhecida",
       [](TRelatorio& r) { r.Bandas[2].Objetos[0].Conteudo = QStringLiteral("[NADA]"); },
       "A expressão \"[NADA]\""},
      {"conjunto ausente", [](TRelatorio& r) { r.Bandas[2].DataSet = QStringLiteral("OUTRO"); },
       "\"OUTRO\" do relatório não foi encontrado"},
      {"cancelado", [](TRelatorio& r) { r.Progresso = [](int, bool) { return false; }; },
       "Relatório cancelado."},
  };
  for (const Caso& c : casos) {
    // A new report for each case keeps the change of one from reaching the next. The table is
    // shared, so a run that fails must not spoil it for the following one.
    TRelatorio r = relteste::Lista();
    r.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &t);
    // The change comes after the registration, so in the "OUTRO" case a dataset is registered,
    // just not the one the band asks for.
    c.muda(r);
    try {
      r.Preparar();
      // Reached only if nothing was raised. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << c.nome;
    } catch (const EOvException& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem)))
          << c.nome << ": " << e.Message().toStdString();
    }
  }
}

TEST(ModeloRelatorio, FalhasComLinhaEColuna) {
  struct Caso {
    const char* xml;
    const char* mensagem;
  };
  // The position reported is the end of the tag being read: "<outro/>" has 8 characters, so column
  // 8, and the band on the second line ends at column 20. In the last case the text simply stops
  // after 11 + 20 = 31 characters, and the XML reader's own message is passed on.
  const Caso casos[] = {
      {"<outro/>", "linha 1, coluna 8: o elemento raiz deve ser <relatorio>"},
      {"<relatorio papel=\"B9\"/>", "papel \"B9\" desconhecido"},
      {"<relatorio>\n<banda tipo=\"meio\"/></relatorio>",
       "linha 2, coluna 20: banda de tipo \"meio\" desconhecido"},
      {"<relatorio><banda tipo=\"dados\"><texto x=\"a\" largura=\"5\" altura=\"5\"/></banda></relatorio>",
       "x=\"a\" não é uma medida"},
      {"<relatorio><banda tipo=\"dados\"><texto largura=\"0\" altura=\"5\"/></banda></relatorio>",
       "<texto> precisa de largura e altura"},
      {"<relatorio><banda tipo=\"cabecalhogrupo\"/></relatorio>", "precisa do campo do grupo"},
      {"<relatorio><banda tipo=\"dados\"><barras largura=\"5\" altura=\"5\" "
       "simbologia=\"qr\"/></banda></relatorio>",
       "simbologia \"qr\" desconhecida"},
      {"<relatorio margens=\"1,2,3\"/>", "deve ter 4 medidas"},
      {"<relatorio><banda tipo=\"dados\">", "linha 1, coluna 31: Premature end of document"},
  };
  for (const Caso& c : casos) {
    try {
      // The XML comes from memory. The second argument is just the name that the message shows.
      LerModeloRelatorio(QByteArray(c.xml), QStringLiteral("x.xml"));
      ADD_FAILURE() << c.xml;
    } catch (const EOvException& e) {
      // Every fault carries the file name and the line, whether it comes from the XML itself or
      // from the rules of the template.
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Modelo de relatório \"x.xml\", linha "))) << c.xml;
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem)))
          << c.xml << ": " << e.Message().toStdString();
    }
  }
  // The same reader on a valid template: title, bands, variables and the objects inside the bands
  // all have to arrive in the report, in the order of the file.
  const TRelatorio r = CarregarModeloRelatorio(modelo());
  EXPECT_EQ(r.Titulo, QStringLiteral("Clientes por grupo"));
  EXPECT_EQ(r.Bandas.size(), 7);
  EXPECT_EQ(r.Variaveis.value(QStringLiteral("EMPRESA")), QStringLiteral("LOJA TESTE"));
  EXPECT_EQ(r.Bandas[1].Objetos.size(), 4);
  EXPECT_EQ(r.Bandas[1].Objetos[3].tipo, TObjetoRelatorio::Linha);
  EXPECT_EQ(r.Bandas[2].Campo, QStringLiteral("GRUPO"));
  // Landscape swaps the two measures of the paper, so 80 x 200 becomes 200 wide and 80 high. The
  // source name is optional.
  const TRelatorio paisagem = LerModeloRelatorio("<relatorio papel=\"80x200\" orientacao=\"paisagem\"/>");
  EXPECT_EQ(paisagem.TamanhoPagina(), QSizeF(200, 80));
}

TEST(ModeloRelatorio, LocalizadoSemCaixaNaPastaRel) {
  zuntest::qtApp();
  const QString base = zuntest::makeTempDir(QStringLiteral("rel"));
  // The folder is created in capitals and asked for as "rel", so on a file system that tells case
  // apart a plain path would not find it.
  QDir(base).mkpath(QStringLiteral("REL"));
  // Opening for writing is enough to create the files. They stay empty, so the search has to work
  // by name without reading a template.
  for (const char* nome : {"Recibo.XML", "ETIQUETA.xml", "etiqueta2.xml", "EtiquetaA4.xml", "outro.xml"}) {
    QFile f(base + QStringLiteral("/REL/") + QLatin1String(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Three differences are bridged at once: the backslash, the letter case and the .fr3 extension,
  // which stands for an .xml file of the same name. The result has the spelling found on disk, not
  // the one asked for.
  EXPECT_EQ(LocalizarModeloRelatorio(QStringLiteral("rel\\recibo.fr3"), base),
            base + QStringLiteral("/REL/Recibo.XML"));
  EXPECT_EQ(LocalizarModeloRelatorio(QStringLiteral("rel/RECIBO.xml"), base),
            base + QStringLiteral("/REL/Recibo.XML"));
  // A template that is not there gives an empty path and no exception, so the caller has to test
  // for it.
  EXPECT_TRUE(LocalizarModeloRelatorio(QStringLiteral("rel\\falta.fr3"), base).isEmpty());
  // A path with ".." is not followed, even though this one leads back to a file that exists.
  EXPECT_TRUE(LocalizarModeloRelatorio(QStringLiteral("rel\\..\\rel\\recibo.fr3"), base).isEmpty());
  // The pattern gets the same treatment as a single name, and outro.xml does not match. The list
  // ignores case when sorting: etiqueta2 comes before EtiquetaA4, whereas a plain byte order would
  // put the lower-case name last.
  const QStringList etiquetas = ModelosRelatorio(QStringLiteral("REL\\ETIQUETA*.FR3"), base);
  ASSERT_EQ(etiquetas.size(), 3);
  EXPECT_TRUE(etiquetas[0].endsWith(QStringLiteral("/ETIQUETA.xml")));
  EXPECT_TRUE(etiquetas[2].endsWith(QStringLiteral("/EtiquetaA4.xml")));
  // This test has no fixture, so it removes its folder itself.
  QDir(base).removeRecursively();
}
