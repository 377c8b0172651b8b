// The DANFE as the built program prints it: the workbench's NF-e component in the program's
// folder finds the print model that the build puts beside the program, and a store's note goes
// to PDF without any file of the store's own.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "fiscal/nfe/danfe/ovnfefr.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"
#include "tests/support/nfe/danfepdf.h"
#include "tests/support/qtapp.h"
#include "workbench/configuracaonfe.h"

namespace {

// One note to print: the suffix of the test's name, the fixture's path under nfe-samples, and the
// file name for the page image.
struct Amostra {
  const char* nome;
  const char* arquivo;
  const char* imagem;
};

class DanfeDoPrograma : public ::testing::TestWithParam<Amostra> {};

TEST_P(DanfeDoPrograma, NotaDaLojaViraPdfComOModeloAoLadoDoPrograma) {
  zuntest::qtApp();
  // The assertions on the text read the PDF through pdftotext, so a machine without it skips
  // before anything is printed.
  if (!danfeteste::temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  const QString programa = QFileInfo(QStringLiteral(ZUN_ZUNNFE_EXE)).absolutePath();
  TComponenteNFe comp(programa);
  // Stops with the path in the message when the model is not there, before a print that depends on
  // it.
  ASSERT_TRUE(QFileInfo(comp.OvNFeDANFEFR1->FastFile()).isFile())
      << comp.OvNFeDANFEFR1->FastFile().toStdString();

  // The reader holds a pointer to the note, so the note is declared first and outlives it.
  TNFe nfe;
  TNFeR leitor(&nfe);
  ASSERT_TRUE(leitor.LerXmlDeBytes(zuntest::readFile(
      zuntest::fixturesDir() + QStringLiteral("/nfe-samples/") + QLatin1String(GetParam().arquivo))));
  // A new folder for each sample, so the PDF found below comes from this run.
  const QString pasta = zuntest::makeTempDir();
  comp.OvNFeDANFEFR1->SetPathPDF(pasta);
  comp.OvNFeDANFEFR1->ImprimirDANFEPDF(&nfe);

  // Keeping just the digits of the note's ID gives the access key, from which the PDF's name is
  // built.
  const QString chave = ExtrairAlgarismos(nfe.infNFe.ID);
  ASSERT_EQ(comp.OvNFeDANFEFR1->ArquivoPDF(), pasta + QLatin1Char('/') + chave + QStringLiteral("-nfe.pdf"));
  EXPECT_GE(danfeteste::paginasDoPdf(comp.OvNFeDANFEFR1->ArquivoPDF()), 1);
  const QString texto = danfeteste::textoDoPdf(comp.OvNFeDANFEFR1->ArquivoPDF());
  // The key is looked for in its printed grouping, since the plain run of digits would not match;
  // a failure shows the first 2000 characters.
  EXPECT_TRUE(texto.contains(ChaveEmGrupos(chave))) << texto.left(2000).toStdString();
  EXPECT_TRUE(texto.contains(nfe.Emit.xNome, Qt::CaseInsensitive)) << nfe.Emit.xNome.toStdString();
  danfeteste::guardarParaVer(danfeteste::imagemDaPagina(comp.OvNFeDANFEFR1->ArquivoPDF(), 1, 100, pasta),
                             QLatin1String(GetParam().imagem));
}

// An NF-e and an NFC-e go through the same body, so both document models are printed from the
// program's folder.
INSTANTIATE_TEST_SUITE_P(
    Amostras, DanfeDoPrograma,
    ::testing::Values(Amostra{"NFe", "nfe/nfelib_41170706117473000150550010000463202612756525-procNFe.xml",
                              "programa-nfe.png"},
                      Amostra{"NFCe", "nfce/uninfe_41180526972743000117650010001220251914636324-procNFe.xml",
                              "programa-nfce.png"}),
    [](const ::testing::TestParamInfo<Amostra>& i) { return std::string(i.param.nome); });

}  // namespace
