// The report engine: a 60-row list to PDF (page count, every row once and in order, the column
// header and "página N de M" on every page), groups with their sums, the export rows, the
// template reader with its faults, and finding templates in "rel".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "base/excecoes.h"
#include "core/ligacaorelatorio.h"
#include "core/report/modelorelatorio.h"
#include "fixturarelatorio.h"
#include "qtapp.h"
#include "testenv.h"
#include "tests/support/pdfleitura.h"

using namespace zuntest::pdf;

namespace {

class MotorRelatorio : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    pasta = zuntest::makeTempDir(QStringLiteral("motor"));
  }
  void TearDown() override { QDir(pasta).removeRecursively(); }
  QString pdf(const TRelatorioGerado& g, const QString& nome) {
    const QString arquivo = pasta + QLatin1Char('/') + nome;
    g.Paginas.ExportarPDF(arquivo, TOvMetadadosPDF{});
    if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS"))
      QFile::copy(arquivo, qEnvironmentVariable("ZUN_SCREENSHOTS") + QLatin1Char('/') + nome);
    return arquivo;
  }
  QString pasta;
};

QString modelo() { return QStringLiteral(ZUN_SOURCE_DIR "/tests/core/report/rel/Lista.xml"); }

}  // namespace

TEST_F(MotorRelatorio, SessentaLinhasEmTresPaginas) {
  if (!temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  zun::data::TMemTable t;
  relteste::Preenche(t, 60);
  TRelatorio r = relteste::Lista();
  r.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &t);
  QList<QPair<int, bool>> progresso;
  r.Progresso = [&](int n, bool final) {
    progresso.append({n, final});
    return true;
  };
  const TRelatorioGerado g = r.Preparar();
  ASSERT_EQ(g.Paginas.Count(), 3);
  // The count is shown: a first pass, then the final one.
  const QList<QPair<int, bool>> esperado = {{1, false}, {2, false}, {3, false},
                                            {1, true},  {2, true},  {3, true}};
  EXPECT_EQ(progresso, esperado);

  const QString arquivo = pdf(g, QStringLiteral("lista60.pdf"));
  EXPECT_EQ(paginasDoPdf(arquivo), 3);
  const QString texto = textoDoPdf(arquivo);
  qsizetype desde = 0;
  for (int i = 1; i <= 60; ++i) {
    const QString linha = QStringLiteral("Cliente número %1\n").arg(i);
    EXPECT_EQ(texto.count(linha), 1) << i;
    const qsizetype onde = texto.indexOf(linha, desde);
    EXPECT_GT(onde, 0) << "fora de ordem: " << i;
    desde = qMax(desde, onde);
  }
  EXPECT_EQ(texto.count(QStringLiteral("Lista de clientes")), 1);
  const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(paginas.size(), 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_TRUE(paginas[p].contains(QStringLiteral("Código"))) << p;
    EXPECT_TRUE(paginas[p].contains(QStringLiteral("página %1 de 3").arg(p + 1))) << p;
  }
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
  EXPECT_EQ(g.Linhas.Linhas[59], (QStringList{QStringLiteral("60"), QStringLiteral("Cliente número 60"),
                                              QStringLiteral("90,00")}));
}

TEST_F(MotorRelatorio, ModeloAgrupadoComSomasEAliases) {
  if (!temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  zun::data::TMemTable t;
  relteste::Preenche(t, 60);
  TLigacaoRelatorio ligacao(nullptr, QStringLiteral("frxDBDataset1"), &t);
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
    EXPECT_TRUE(texto.contains(QStringLiteral("Soma %1,00")
                                   .arg(int(somas[grupo - 1]))
                                   .replace(QStringLiteral("1515"), QStringLiteral("1.515"))))
        << grupo;
  }
  EXPECT_EQ(texto.count(QStringLiteral("20 clientes")), 3);
  EXPECT_TRUE(texto.contains(QStringLiteral("Total 2.745,00")));
  EXPECT_EQ(texto.count(QStringLiteral("Cliente número 7\n")), 1);
  EXPECT_LT(texto.indexOf(QStringLiteral("Grupo G2")), texto.indexOf(QStringLiteral("Cliente número 21\n")));
  EXPECT_GT(texto.indexOf(QStringLiteral("Grupo G2")), texto.indexOf(QStringLiteral("Soma 315,00")));
  const int n = paginasDoPdf(pasta + QStringLiteral("/grupos.pdf"));
  EXPECT_TRUE(texto.contains(QStringLiteral("página %1 de %1").arg(n)));
}

TEST_F(MotorRelatorio, FalhasDoMotor) {
  zun::data::TMemTable t;
  relteste::Preenche(t, 3);
  struct Caso {
    const char* nome;
    std::function<void(TRelatorio&)> muda;
    const char* mensagem;
  };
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
    TRelatorio r = relteste::Lista();
    r.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &t);
    c.muda(r);
    try {
      r.Preparar();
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
      LerModeloRelatorio(QByteArray(c.xml), QStringLiteral("x.xml"));
      ADD_FAILURE() << c.xml;
    } catch (const EOvException& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Modelo de relatório \"x.xml\", linha "))) << c.xml;
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem)))
          << c.xml << ": " << e.Message().toStdString();
    }
  }
  const TRelatorio r = CarregarModeloRelatorio(modelo());
  EXPECT_EQ(r.Titulo, QStringLiteral("Clientes por grupo"));
  EXPECT_EQ(r.Bandas.size(), 7);
  EXPECT_EQ(r.Variaveis.value(QStringLiteral("EMPRESA")), QStringLiteral("LOJA TESTE"));
  EXPECT_EQ(r.Bandas[1].Objetos.size(), 4);
  EXPECT_EQ(r.Bandas[1].Objetos[3].tipo, TObjetoRelatorio::Linha);
  EXPECT_EQ(r.Bandas[2].Campo, QStringLiteral("GRUPO"));
  const TRelatorio paisagem = LerModeloRelatorio("<relatorio papel=\"80x200\" orientacao=\"paisagem\"/>");
  EXPECT_EQ(paisagem.TamanhoPagina(), QSizeF(200, 80));
}

TEST(ModeloRelatorio, LocalizadoSemCaixaNaPastaRel) {
  zuntest::qtApp();
  const QString base = zuntest::makeTempDir(QStringLiteral("rel"));
  QDir(base).mkpath(QStringLiteral("REL"));
  for (const char* nome : {"Recibo.XML", "ETIQUETA.xml", "etiqueta2.xml", "EtiquetaA4.xml", "outro.xml"}) {
    QFile f(base + QStringLiteral("/REL/") + QLatin1String(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(LocalizarModeloRelatorio(QStringLiteral("rel\\recibo.fr3"), base),
            base + QStringLiteral("/REL/Recibo.XML"));
  EXPECT_EQ(LocalizarModeloRelatorio(QStringLiteral("rel/RECIBO.xml"), base),
            base + QStringLiteral("/REL/Recibo.XML"));
  EXPECT_TRUE(LocalizarModeloRelatorio(QStringLiteral("rel\\falta.fr3"), base).isEmpty());
  EXPECT_TRUE(LocalizarModeloRelatorio(QStringLiteral("rel\\..\\rel\\recibo.fr3"), base).isEmpty());
  const QStringList etiquetas = ModelosRelatorio(QStringLiteral("REL\\ETIQUETA*.FR3"), base);
  ASSERT_EQ(etiquetas.size(), 3);
  EXPECT_TRUE(etiquetas[0].endsWith(QStringLiteral("/ETIQUETA.xml")));
  EXPECT_TRUE(etiquetas[2].endsWith(QStringLiteral("/EtiquetaA4.xml")));
  QDir(base).removeRecursively();
}
