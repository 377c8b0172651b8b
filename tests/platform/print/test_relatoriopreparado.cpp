// The shared page model: bar codes of the three symbologies drawn on a page read back as their
// texts, the PDF written into memory, and the pages sent through the printer support.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include "base/excecoes.h"
#include "platform/print/relatoriopreparado.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qtapp.h"

using namespace zuntest::pdf;

namespace {

TOvRelatorioPreparado DuasPaginas() {
  TOvRelatorioPreparado r;
  for (int n = 1; n <= 2; ++n) {
    r.Paginas.append(TOvPaginaRelatorio{});
    TOvDesenhista d(&r.Paginas.last());
    d.Retangulo(QRectF(0, 0, 200, 20));
    d.Texto(QRectF(2, 2, 196, 8), QStringLiteral("Página de teste %1 ação").arg(n), TOvFonte{12, true, false},
            Qt::AlignLeft | Qt::AlignVCenter);
  }
  return r;
}

}  // namespace

TEST(PaginasImpressas, CodigosDeBarrasLidosDeVolta) {
  zuntest::qtApp();
  if (!temPrograma(QStringLiteral("zbarimg"))) GTEST_SKIP() << "zbar-tools ausente";
  struct Caso {
    TOvSimbologia simbologia;
    QString texto, lido;
  };
  const Caso casos[] = {
      {TOvSimbologia::EAN13, QStringLiteral("789123456789"), QStringLiteral("EAN-13:7891234567895")},
      {TOvSimbologia::EAN13, QStringLiteral("7891234567895"), QStringLiteral("EAN-13:7891234567895")},
      {TOvSimbologia::Code39, QStringLiteral("ab-123"), QStringLiteral("CODE-39:AB-123")},
      {TOvSimbologia::Code128, QStringLiteral("Zun-0042/x"), QStringLiteral("CODE-128:Zun-0042/x")},
  };
  const QString pasta = zuntest::makeTempDir();
  for (const Caso& c : casos) {
    TOvRelatorioPreparado r;
    r.Paginas.append(TOvPaginaRelatorio{});
    TOvDesenhista d(&r.Paginas.last());
    const TOvCodigoBarras cb = TOvCodigoBarras::Gerar(c.simbologia, c.texto);
    d.Barras(QRectF(20, 20, cb.Modulos * 0.4, 20), cb);
    const QString png = pasta + QStringLiteral("/barras.png");
    ASSERT_TRUE(r.ImagemPagina(0, 300).save(png));
    const QStringList lidos = codigosNaImagem(png);
    ASSERT_EQ(lidos.size(), 1) << c.texto.toStdString();
    // The reader keeps Code 39's check character: the text is what comes before it.
    if (c.simbologia == TOvSimbologia::Code39) {
      EXPECT_EQ(lidos.first().chopped(1), c.lido);
    } else {
      EXPECT_EQ(lidos.first(), c.lido);
    }
  }
  EXPECT_EQ(TOvCodigoBarras::DigitoEAN13(QStringLiteral("789123456789")), 5);
  const QString recusados[] = {QStringLiteral("7891234567891"), QStringLiteral("78912345678"),
                               QStringLiteral("78912345678a")};
  for (const QString& t : recusados)
    EXPECT_THROW(TOvCodigoBarras::Gerar(TOvSimbologia::EAN13, t), EOvException) << t.toStdString();
  EXPECT_THROW(TOvCodigoBarras::Gerar(TOvSimbologia::Code39, QStringLiteral("a@b")), EOvException);
  EXPECT_TRUE(TOvCodigoBarras::Gerar(TOvSimbologia::Code39, QString()).Vazio());
}

TEST(PaginasImpressas, PdfEmMemoriaEImpressora) {
  zuntest::qtApp();
  if (!temPrograma(QStringLiteral("pdfinfo"))) GTEST_SKIP() << "poppler-utils ausente";
  const TOvRelatorioPreparado r = DuasPaginas();
  TOvMetadadosPDF meta;
  meta.Titulo = QStringLiteral("Relatório de teste");
  const QByteArray pdf = r.PDF(meta);
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  const QString pasta = zuntest::makeTempDir();
  const QString arquivo = pasta + QStringLiteral("/memoria.pdf");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(pdf);
  f.close();
  EXPECT_EQ(paginasDoPdf(arquivo), 2);
  EXPECT_EQ(infoDoPdf(arquivo, QStringLiteral("Title")), meta.Titulo);
  EXPECT_TRUE(textoDoPdf(arquivo).contains(QStringLiteral("Página de teste 2 ação")));

  // The printer path plays the same pages (a printer whose output is a PDF file).
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setOutputFormat(QPrinter::PdfFormat);
  impressora.setOutputFileName(pasta + QStringLiteral("/impresso.pdf"));
  r.Imprimir(impressora);
  EXPECT_EQ(paginasDoPdf(pasta + QStringLiteral("/impresso.pdf")), 2);
  EXPECT_TRUE(
      textoDoPdf(pasta + QStringLiteral("/impresso.pdf")).contains(QStringLiteral("Página de teste 1")));
}

// The page drawing keeps the laid-out line of every text it has drawn and draws a repeated text
// from it: each text must land where the painter's own drawText in its box puts it, in every
// alignment, repeated or not, and where the painter rewrites the text first (a line break, blanks
// at its ends).
TEST(PaginasImpressas, TextosRepetidosComoODrawTextDoPainter) {
  zuntest::qtApp();
  const int horizontais[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  const int verticais[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  const QString textos[] = {QStringLiteral("0,00"), QStringLiteral("Ação WAVE 1.234,56"),
                            QStringLiteral(" com brancos "), QStringLiteral("linha\nquebrada")};
  TOvRelatorioPreparado r;
  r.Paginas.append(TOvPaginaRelatorio{});
  TOvDesenhista d(&r.Paginas.last());
  double y = 0;
  for (int repeticao = 0; repeticao < 2; ++repeticao)
    for (const QString& t : textos)
      for (int h : horizontais)
        for (int v : verticais) {
          d.Texto(QRectF(5 + 60 * (h == Qt::AlignLeft      ? 0
                                   : h == Qt::AlignHCenter ? 1
                                                           : 2),
                         y, 55, 4.5),
                  t, TOvFonte{repeticao ? 7.0 : 9.0, v == Qt::AlignBottom, v == Qt::AlignTop}, h | v);
          if (h == Qt::AlignRight) y += 3.7;
        }
  ASSERT_LT(y, 287);
  const double dpi = 200;
  const QImage desenhada = r.ImagemPagina(0, dpi);

  QImage esperada(desenhada.size(), QImage::Format_RGB32);
  esperada.setDotsPerMeterX(desenhada.dotsPerMeterX());
  esperada.setDotsPerMeterY(desenhada.dotsPerMeterY());
  esperada.fill(Qt::white);
  QPainter p(&esperada);
  const double f = dpi / 25.4;
  for (const TOvItemPagina& i : r.Paginas[0].Itens) {
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setStretch(QFont::Condensed);
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    fonte.setPointSizeF(i.Fonte.Pontos);
    fonte.setBold(i.Fonte.Negrito);
    fonte.setItalic(i.Fonte.Italico);
    p.setFont(fonte);
    p.setPen(i.Cor);
    p.drawText(
        QRectF((5 + i.Area.left()) * f, (5 + i.Area.top()) * f, i.Area.width() * f, i.Area.height() * f),
        i.Alinhamento | Qt::TextSingleLine | Qt::TextDontClip, i.Conteudo);
  }
  p.end();
  EXPECT_TRUE(desenhada == esperada);
}
