// dfe-cli danfe on the sample notes that validate against the 4.00 schema: the PDF named
// after the key, with the grouped key, the issuer, every item once (across page breaks) and the
// homologation message; several files give one PDF named after the last note.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "fiscal/nfe/nfer.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"
#include "tests/support/nfe/danfepdf.h"

namespace {

// Runs dfe-cli danfe on sample notes and reads the resulting PDF back as text with pdftotext. The
// expected values come from reading the same XML with TNFeR, so the samples need no hand-written
// expectations. The list of samples is taken from the table in SOURCE.md, and text is compared
// after its white space is evened out. The tests that read a PDF are skipped when the program or
// pdftotext is absent, and each run writes to a temporary folder of its own.
QString dfeCli() { return QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli"); }

// The NF-e and NFC-e samples that SOURCE.md marks valid against the 4.00 schema.
QStringList amostrasValidas() {
  const QString base = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/");
  const QString fonte = QString::fromUtf8(zuntest::readFile(base + QStringLiteral("SOURCE.md")));
  // Filled in the order of SOURCE.md. The current folder is carried from a heading down to the
  // table rows below it.
  QStringList r;
  QString pasta;
  for (const QString& linha : fonte.split(QLatin1Char('\n'))) {
    // A heading such as "## nfe/ samples" gives "nfe": the text after the marks, up to the first
    // slash.
    if (linha.startsWith(QLatin1String("## ")))
      pasta = linha.mid(3).section(QLatin1Char('/'), 0, 0).trimmed();
    // Rows under other headings, and lines before the first heading, are passed over here.
    if (pasta != QLatin1String("nfe") && pasta != QLatin1String("nfce")) continue;
    // A row begins with a bar, so col[0] is the empty text before it, col[1] the file name and
    // col[5] the fifth column.
    const QStringList col = linha.split(QLatin1Char('|'));
    // The size test comes first, since prose lines have too few columns to index. Header and
    // separator rows fail the "valid (" prefix, and so does "invalid (", because the match is at
    // the start of the cell.
    if (col.size() < 6 || !col[5].trimmed().startsWith(QLatin1String("valid ("))) continue;
    r << base + pasta + QLatin1Char('/') + col[1].trimmed();
  }
  return r;
}

// Turns each run of spaces and line breaks into one space, so "A  B\nC" becomes "A B C". Text that
// the PDF breaks over lines can then be found as one phrase.
QString normalizado(QString s) {
  return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

TEST(DanfeCli, CadaAmostraValidaViraUmPdfComTodosOsItens) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  if (!danfeteste::temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  const QStringList amostras = amostrasValidas();
  // Without this floor, a change in the layout of SOURCE.md could leave the list empty and the
  // loop would pass having checked nothing.
  ASSERT_GE(amostras.size(), 10);
  for (const QString& arquivo : amostras) {
    SCOPED_TRACE(arquivo.toStdString());
    TNFe nfe;
    TNFeR leitor(&nfe);
    ASSERT_TRUE(leitor.LerXmlDeBytes(zuntest::readFile(arquivo)));
    // The digits of the ID alone, because the PDF is named by the bare key.
    const QString chave = ExtrairAlgarismos(nfe.infNFe.ID);
    const QString pasta = zuntest::makeTempDir();
    const auto r = zuntest::run(dfeCli(), {QStringLiteral("danfe"), arquivo, QStringLiteral("--pdf"), pasta});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString pdf = pasta + QLatin1Char('/') + chave + QStringLiteral("-nfe.pdf");
    // The path is all the command prints, so a script can take the output as the file name.
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(danfeteste::infoDoPdf(pdf, QStringLiteral("Title")), QStringLiteral("Nota Fiscal Eletrônica"));

    const QString texto = danfeteste::textoDoPdf(pdf);
    const QString plano = normalizado(texto);
    EXPECT_TRUE(plano.contains(ChaveEmGrupos(chave)));
    // Just the first 40 characters, in any case, so a long name that is shortened or capitalised
    // in the drawing still matches.
    EXPECT_TRUE(plano.contains(normalizado(nfe.Emit.xNome).left(40), Qt::CaseInsensitive));
    // The message is required for homologation notes; for the others its absence is not checked.
    if (nfe.Ide.tpAmb == taHomologacao)
      EXPECT_TRUE(texto.contains(QStringLiteral("NFe sem Valor Fiscal - HOMOLOGAÇÃO")));

    // Each item's code stands on a line of its own, once per item that has it.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // How many items carry each code. Items with codes A, B, A give A=2 and B=1, so a code used
    // twice must also be printed twice.
    QMap<QString, int> esperado;
    for (int i = 0; i < nfe.Det.Count(); ++i) ++esperado[nfe.Det.Items(i)->Prod.cProd.trimmed()];
    // The count compares whole lines, so a code that also occurs inside a description is not
    // counted. An item lost or repeated at a page break changes the number.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
      EXPECT_EQ(int(linhas.count(it.key())), it.value()) << it.key().toStdString();
  }
}

TEST(DanfeCli, TresNotasNumPdfComONomeDaTerceira) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  if (!danfeteste::temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  const QString base = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/");
  // The order matters: the last file gives the PDF its name, and its key is the one expected
  // below.
  const QStringList arquivos = {
      base + QStringLiteral("spedda_nfe.xml"), base + QStringLiteral("danfesharp_v4_ComLocalEntrega.xml"),
      base + QStringLiteral("nfelib_35180834128745000152550010000474281920007498-nfe.xml")};
  const QString pasta = zuntest::makeTempDir();
  const auto r = zuntest::run(dfeCli(), QStringList{QStringLiteral("danfe")} + arquivos +
                                            QStringList{QStringLiteral("--pdf"), pasta});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString pdf = pasta + QStringLiteral("/35180834128745000152550010000474281920007498-nfe.pdf");
  EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), pdf);
  // Exactly one file, so no separate PDF per note was left beside the joint one.
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QFileInfo(pdf).fileName()});
  const QString texto = normalizado(danfeteste::textoDoPdf(pdf));
  for (const QString& arquivo : arquivos) {
    TNFe nfe;
    TNFeR leitor(&nfe);
    ASSERT_TRUE(leitor.LerXmlDeBytes(zuntest::readFile(arquivo)));
    // Each of the three keys must be in the text, which shows that the earlier notes were drawn
    // and not just the last.
    EXPECT_TRUE(texto.contains(ChaveEmGrupos(nfe.infNFe.ID))) << arquivo.toStdString();
  }
}

TEST(DanfeCli, ArgumentosEArquivoInvalidos) {
  if (!QFile::exists(dfeCli())) GTEST_SKIP() << "dfe-cli não foi compilado";
  // The --pdf folder is missing, so this is a usage error with 2, decided without needing nota.xml
  // to exist.
  auto r = zuntest::run(dfeCli(), {QStringLiteral("danfe"), QStringLiteral("nota.xml")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("uso: danfe"));
  const QString pasta = zuntest::makeTempDir();
  r = zuntest::run(dfeCli(), {QStringLiteral("danfe"), pasta + QStringLiteral("/nao-existe.xml"),
                              QStringLiteral("--pdf"), pasta});
  // Here the arguments are right and the file is what fails, hence 1, and no PDF may be left in
  // the folder.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
}

}  // namespace
