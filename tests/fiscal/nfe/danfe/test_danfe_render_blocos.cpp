// Building blocks of the page renderer: Code-128 bars and QR codes that read back through zbarimg,
// text broken into lines that fit, and the printer receiving every page.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include "fiscal/nfe/danfe/ovnfefr.h"
#include "tests/support/nfe/danfepdf.h"
#include "tests/support/qtapp.h"

namespace {

// Tests the drawing pieces beneath the DANFE by reading their output back: bars and QR codes
// through zbarimg, line breaking by measuring each line, and printing through a PDF file. The
// helper salvar writes an image under the given name in a folder from makeTempDir and returns the
// path for the decoder. Tests that depend on an external tool skip themselves when it is absent.
QString salvar(const QImage& img, const QString& nome) {
  const QString arquivo = zuntest::makeTempDir() + QLatin1Char('/') + nome;
  img.save(arquivo);
  return arquivo;
}

TEST(DanfeBlocos, Code128LeDeVoltaOTexto) {
  zuntest::qtApp();
  if (!danfeteste::temPrograma(QStringLiteral("zbarimg"))) GTEST_SKIP() << "zbar-tools ausente";
  struct Caso {
    QString texto;
    int modulos;
  };
  // A width of 0 means the module count is not checked. The first text has 44 digits, so subset C
  // packs them into 22 pairs; with the start and check symbols that is 24 symbols of 11 modules
  // plus a stop of 13, 277 in all.
  const Caso casos[] = {
      {QStringLiteral("35240311222333000181550010000012341234567806"), 11 * 24 + 13},  // 22 pairs in subset C
      {QStringLiteral("110110352403112223330001815500100000123412345678060 1"), 0},
      {QStringLiteral("ID35241122233300018155001000000100000000110"), 0},
  };
  for (const Caso& c : casos) {
    const TOvCodigoBarras cb = TOvCodigoBarras::Code128(c.texto);
    if (c.modulos) EXPECT_EQ(cb.Modulos, c.modulos);
    // Three pixels per module plus 30 blank pixels on each side, a quiet zone of ten modules that
    // a reader needs to find the code. For 277 modules the image is 891 pixels wide.
    QImage img(cb.Modulos * 3 + 60, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    cb.Desenhar(p, QRectF(30, 10, cb.Modulos * 3, 60));
    // Painting has to be finished before salvar writes the image.
    p.end();
    EXPECT_EQ(danfeteste::codigosNaImagem(salvar(img, QStringLiteral("barras.png"))),
              QStringList{QStringLiteral("CODE-128:") + c.texto});
  }
  EXPECT_TRUE(TOvCodigoBarras::Code128(QString()).Vazio());
  // Empty text gives an empty code, while characters that Code 128 cannot carry raise an exception
  // instead of being dropped.
  EXPECT_THROW(TOvCodigoBarras::Code128(QStringLiteral("preço 5 €")), EOvException);
}

TEST(DanfeBlocos, QRCodeLeDeVoltaOTextoUtf8) {
  zuntest::qtApp();
  if (!danfeteste::temPrograma(QStringLiteral("zbarimg"))) GTEST_SKIP() << "zbar-tools ausente";
  const QString texto = QStringLiteral(
      "https://www.sefaz.rs.gov.br/NFCE/"
      "NFCE-COM.aspx?p=43180112345678000190650010000000011000000019|2|2|1|ação");
  QImage img;
  DesenharQRCode(texto, img);
  // The image has four pixels per module and two modules beyond the symbol's size: a symbol of 41
  // modules would give (41 + 2) * 4 = 172 pixels.
  EXPECT_EQ(img.width(), (TOvQRCode::Gerar(texto).Tamanho + 2) * 4);
  // Scaling by a whole factor with Qt's default fast mode keeps the module edges sharp for the
  // decoder.
  const QString png = salvar(img.scaled(img.size() * 3), QStringLiteral("qr.png"));
  // Bytes are compared, not text, so the accented letters of the last field prove that the content
  // was encoded as UTF-8.
  EXPECT_EQ(danfeteste::bytesDoQRCode(png), texto.toUtf8());
  // Lowercase letters need byte mode, whose largest symbol holds 2953 bytes, so 8000 cannot fit.
  EXPECT_THROW(TOvQRCode::Gerar(QString(8000, QLatin1Char('x'))), EOvException);
}

TEST(DanfeBlocos, QuebraDeLinhasCabeNaLargura) {
  zuntest::qtApp();
  const TOvFonte f{7, false, false};
  struct Caso {
    QString texto;
    double largura;
  };
  const Caso casos[] = {
      {QStringLiteral("uma frase curta"), 100},
      {QStringLiteral("PRIMEIRA LINHA\r\nSEGUNDA LINHA\rTERCEIRA\nQUARTA"), 100},
      {QStringLiteral("palavras que não cabem numa coluna estreita de descrição do produto"), 20},
      {QStringLiteral("CODIGOMUITOLONGOSEMESPACOSQUEPRECISASERCORTADO"), 10},
  };
  for (const Caso& c : casos) {
    const QStringList linhas = TOvDesenhista::QuebrarLinhas(c.texto, f, c.largura);
    ASSERT_FALSE(linhas.isEmpty());
    // The small allowance covers rounding in the measured width. The last case has no spaces, so
    // it can meet the limit only by being cut inside the word.
    for (const QString& l : linhas)
      EXPECT_LE(TOvDesenhista::LarguraTexto(l, f), c.largura + 1e-6) << l.toStdString();
    QString junto = linhas.join(QString());
    QString original = c.texto;
    // Blanks and line ends are removed from both sides, since a break may consume them; the other
    // characters must survive in order.
    original.remove(QLatin1Char(' ')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    EXPECT_EQ(junto.remove(QLatin1Char(' ')), original);  // nothing lost or repeated
  }
  // A carriage return followed by a line feed is one break, so no empty line appears between A and
  // B.
  EXPECT_EQ(TOvDesenhista::QuebrarLinhas(QStringLiteral("A\r\nB"), f, 50),
            (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(DanfeBlocos, ImpressoraRecebeTodasAsFolhas) {
  zuntest::qtApp();
  if (!danfeteste::temPrograma(QStringLiteral("pdfinfo"))) GTEST_SKIP() << "poppler-utils ausente";
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 40);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  // The print engine writing to a file stands for the spooler.
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setOutputFormat(QPrinter::PdfFormat);
  const QString arquivo = zuntest::makeTempDir() + QStringLiteral("/impresso.pdf");
  impressora.setOutputFileName(arquivo);
  danfe.Dados().frxReport().Paginas.Imprimir(impressora);
  EXPECT_EQ(danfeteste::paginasDoPdf(arquivo), danfe.Dados().frxReport().Paginas.Count());
  // P0040 is the code of the last item, so finding it shows that the end of the item list was
  // printed too.
  EXPECT_TRUE(danfeteste::textoDoPdf(arquivo).contains(QStringLiteral("P0040")));
}

}  // namespace
