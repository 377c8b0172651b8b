// The portrait DANFE as written to PDF: every item once across the pages, the sheet count,
// the key, the issuer, the status message, and a bar code that reads back as the key.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "fiscal/nfe/danfe/ovnfefr.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"
#include "tests/support/nfe/danfepdf.h"
#include "tests/support/qtapp.h"

namespace {

// Renders portrait DANFEs and checks what reaches the sheets, either through the PDF and external
// tools or through the prepared pages in memory. CasoPaginas pairs an item count with the accepted
// range of sheets, a range and not one figure, so small layout changes do not break the test. The
// remaining tests look at an authorized note, long additional information and the three places of
// the receipt stub. Each test prepares or prints its own report before reading Paginas, since the
// pages are the result of that run.
struct CasoPaginas {
  int itens;
  int folhasMinimas;
  int folhasMaximas;
};

class DanfeRetratoPaginas : public ::testing::TestWithParam<CasoPaginas> {};

TEST_P(DanfeRetratoPaginas, CadaItemUmaVezEOCodigoDeBarrasLeAChave) {
  zuntest::qtApp();
  // Both tools are needed, one to read the text and one to decode the bars, so the case is skipped
  // before anything is rendered if either is absent.
  if (!danfeteste::temPrograma(QStringLiteral("pdftotext")) ||
      !danfeteste::temPrograma(QStringLiteral("zbarimg")))
    GTEST_SKIP() << "poppler-utils ou zbar-tools ausente";
  const CasoPaginas caso = GetParam();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, caso.itens, true);
  const QString pasta = zuntest::makeTempDir();
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE retrato"));
  danfe.SetPathPDF(pasta);
  danfe.ImprimirDANFEPDF(&nfe);

  // The ID is reduced to its digits, and that bare key is used for the file name, the printed
  // groups and the bar code alike.
  const QString chave = ExtrairAlgarismos(nfe.infNFe.ID);
  ASSERT_EQ(danfe.ArquivoPDF(), pasta + QLatin1Char('/') + chave + QStringLiteral("-nfe.pdf"));
  const int folhas = danfeteste::paginasDoPdf(danfe.ArquivoPDF());
  EXPECT_GE(folhas, caso.folhasMinimas);
  EXPECT_LE(folhas, caso.folhasMaximas);

  const QString texto = danfeteste::textoDoPdf(danfe.ArquivoPDF());
  for (int i = 1; i <= caso.itens; ++i) {
    // The item number is padded to four digits, so item 7 is P0007. The fixed width keeps one code
    // from being found inside another, which makes the count of exactly one reliable up to the 200
    // items used here.
    const QString codigo = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(texto.count(codigo), 1) << codigo.toStdString();
  }
  // One occurrence per sheet: the key in groups has to be repeated on continuation sheets as well,
  // but not twice on any average of them.
  EXPECT_EQ(texto.count(ChaveEmGrupos(chave)), folhas);
  EXPECT_TRUE(texto.contains(QStringLiteral("Mercado Orvalho & Filhos Ltda")));
  EXPECT_TRUE(texto.contains(QStringLiteral("FOLHA 1/%1").arg(folhas)));
  // arg() replaces both %1 marks, so three sheets give FOLHA 3/3. With a single sheet this is the
  // same text as the line above.
  EXPECT_TRUE(texto.contains(QStringLiteral("FOLHA %1/%1").arg(folhas)));
  EXPECT_EQ(texto.count(QStringLiteral("NFe sem Valor Fiscal - HOMOLOGAÇÃO")), folhas);

  const QString png = danfeteste::imagemDaPagina(danfe.ArquivoPDF(), 1, 200, pasta);
  danfeteste::guardarParaVer(png, QStringLiteral("retrato-%1-itens-p1.png").arg(caso.itens));
  // The last sheet is kept for viewing only when it differs from the first.
  if (folhas > 1)
    danfeteste::guardarParaVer(danfeteste::imagemDaPagina(danfe.ArquivoPDF(), folhas, 100, pasta),
                               QStringLiteral("retrato-%1-itens-ultima.png").arg(caso.itens));
  EXPECT_EQ(danfeteste::codigosNaImagem(png), QStringList{QStringLiteral("CODE-128:") + chave});
}

// One item must fit on one sheet, 40 items take 2 or 3, and 200 take 5 to 9.
INSTANTIATE_TEST_SUITE_P(Itens, DanfeRetratoPaginas,
                         ::testing::Values(CasoPaginas{1, 1, 1}, CasoPaginas{40, 2, 3},
                                           CasoPaginas{200, 5, 9}));

TEST(DanfeRetrato, ProducaoAutorizadaSemMensagemEComProtocolo) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 3);
  nfe.procNFe.nProt = QStringLiteral("135240000012345");
  nfe.procNFe.cStat = 100;
  // The protocol number and this moment are expected as one text on the page, with the date as
  // 15/03/2024 and the time down to the seconds.
  nfe.procNFe.dhRecbto = TDateTime::EncodeDateTime(2024, 3, 15, 10, 31, 5);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  const auto& paginas = danfe.Dados().frxReport().Paginas.Paginas;
  ASSERT_EQ(paginas.size(), 1);
  const QStringList textos = paginas[0].Textos();
  EXPECT_TRUE(textos.contains(QStringLiteral("135240000012345 15/03/2024 10:31:05")));
  // The texts are joined before searching because contains() on a QStringList matches whole
  // entries, and the word could be part of a longer message.
  EXPECT_FALSE(textos.join(QLatin1Char('\n')).contains(QStringLiteral("HOMOLOGAÇÃO")));
  EXPECT_TRUE(textos.contains(QStringLiteral("DANFE")));
  EXPECT_TRUE(textos.contains(QStringLiteral("FOLHA 1/1")));
}

TEST(DanfeRetrato, InformacoesComplementaresLongasContinuamEmFolhaPropria) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 1);
  QStringList partes;
  // The words after the number matter for the count below: "número 1 da nota" cannot match inside
  // "número 11 da nota".
  for (int i = 1; i <= 60; ++i) partes << QStringLiteral("Observação número %1 da nota").arg(i);
  nfe.InfAdic.infCpl = partes.join(QLatin1Char(';'));
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  const auto& paginas = danfe.Dados().frxReport().Paginas.Paginas;
  // With a single item, the second sheet can only come from the 60 observations.
  ASSERT_GE(paginas.size(), 2);
  QString tudo;
  // A line break between texts and between pages prevents two neighbouring texts from forming a
  // false match.
  for (const auto& p : paginas) tudo += p.Textos().join(QLatin1Char('\n')) + QLatin1Char('\n');
  for (int i = 1; i <= 60; ++i)
    EXPECT_EQ(tudo.count(QStringLiteral("Observação número %1 da nota").arg(i)), 1) << i;
  EXPECT_TRUE(paginas.last().Textos().contains(QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)")));
}

TEST(DanfeRetrato, CanhotoNoRodapeFicaAbaixoDosDadosAdicionais) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 1);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  // Gives the top edge of the first text item on the first page whose content is exactly texto, or
  // -1 if none matches. It reads the report at each call, so it follows every new PrepareReport.
  auto yDe = [&](const QString& texto) {
    for (const auto& i : danfe.Dados().frxReport().Paginas.Paginas[0].Itens)
      if (i.tipo == TOvItemPagina::Texto && i.Conteudo == texto) return i.Area.top();
    return -1.0;
  };
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  // With PosCanhoto untouched the stub is at the top, so its date label lies above the title; y
  // grows downwards.
  EXPECT_LT(yDe(QStringLiteral("DATA DE RECEBIMENTO")), yDe(QStringLiteral("DANFE")));
  danfe.PosCanhoto = prRodape;
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  EXPECT_GT(yDe(QStringLiteral("DATA DE RECEBIMENTO")), yDe(QStringLiteral("DADOS ADICIONAIS")));

  // At the left the stub runs up the page's edge and the form moves right of it.
  danfe.PosCanhoto = prEsquerda;
  danfe.SetPathPDF(zuntest::makeTempDir());
  // Printing prepares the report again with the new stub position, so the pages are read only
  // after this call.
  danfe.ImprimirDANFEPDF(&nfe);
  const auto& pagina = danfe.Dados().frxReport().Paginas.Paginas[0];
  // These point into the items of the current page and hold until the report is prepared again.
  const TOvItemPagina* recebimento = nullptr;
  const TOvItemPagina* titulo = nullptr;
  for (const auto& i : pagina.Itens) {
    if (i.Conteudo == QStringLiteral("DATA DE RECEBIMENTO")) recebimento = &i;
    if (i.Conteudo == QStringLiteral("DANFE")) titulo = &i;
  }
  // Both must have been found, as they are dereferenced from here on.
  ASSERT_TRUE(recebimento && titulo);
  EXPECT_TRUE(recebimento->Vertical);
  // A rotated label is taller than it is wide.
  EXPECT_GT(recebimento->Area.height(), recebimento->Area.width());
  EXPECT_LT(recebimento->Area.right(), 21);
  // The stub's label ends before x = 21 and the title starts at 21 + 82 = 103, so the form has
  // been shifted by the strip left to the stub. The tolerance absorbs floating-point rounding.
  EXPECT_NEAR(titulo->Area.left(), 21 + 82, 1e-9);
  EXPECT_DOUBLE_EQ(pagina.Conteudo.width(), 221);
  if (danfeteste::temPrograma(QStringLiteral("pdftoppm")))
    danfeteste::guardarParaVer(danfeteste::imagemDaPagina(danfe.ArquivoPDF(), 1, 100, zuntest::makeTempDir()),
                               QStringLiteral("canhoto-esquerda.png"));
}

}  // namespace
