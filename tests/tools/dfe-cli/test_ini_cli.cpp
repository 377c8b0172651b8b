// dfe-cli xml2ini and ini2xml, run as a program on a real sample note.
#include <gtest/gtest.h>

#include "tests/support/testenv.h"

namespace {

const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");

// A sample note whose key agrees with its fields: to INI and back to XML with the same key,
// items and total.
TEST(IniCli, XmlParaIniEDeVolta) {
  const QString pasta = zuntest::makeTempDir();
  const QString amostra =
      zuntest::fixturesDir() +
      QStringLiteral("/nfe-samples/nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml");
  const zuntest::ProcessResult ini = zuntest::run(kCli, {QStringLiteral("xml2ini"), amostra});
  ASSERT_EQ(ini.exitCode, 0) << ini.err.toStdString();
  const QString texto = QString::fromUtf8(ini.out);
  EXPECT_TRUE(
      texto.startsWith(QLatin1String("[infNFe]\r\nID=NFe35180834128745000152550010000474281920007498\r\n")));
  EXPECT_TRUE(texto.contains(QLatin1String("[Produto006]\r\n")));
  EXPECT_TRUE(texto.contains(QLatin1String("[procNFe]\r\n")));

  const QString arquivo = pasta + QStringLiteral("/nota.ini");
  zuntest::writeFile(arquivo, ini.out);
  const zuntest::ProcessResult xml = zuntest::run(kCli, {QStringLiteral("ini2xml"), arquivo});
  ASSERT_EQ(xml.exitCode, 0) << xml.err.toStdString();
  const QString saida = QString::fromUtf8(xml.out);
  EXPECT_TRUE(saida.contains(QLatin1String("Id=\"NFe35180834128745000152550010000474281920007498\"")));
  EXPECT_EQ(saida.count(QLatin1String("<det nItem=")), 6);
  const QString original = QString::fromUtf8(zuntest::readFile(amostra));
  const auto vNF = [](const QString& t) {
    return t.section(QLatin1String("<vNF>"), 1, 1).section(u'<', 0, 0);
  };
  EXPECT_EQ(vNF(saida), vNF(original));
  EXPECT_FALSE(saida.contains(QLatin1String("protNFe")));
}

// Failures end with a message and a non-zero exit: a value that cannot be read (naming its
// section and key), a missing file, a note whose key does not agree with its fields.
TEST(IniCli, Falhas) {
  const QString pasta = zuntest::makeTempDir();
  const QString ruim = pasta + QStringLiteral("/ruim.ini");
  zuntest::writeFile(
      ruim,
      QByteArray("[Identificacao]\r\nnNF=12\r\n[Emitente]\r\n[Produto001]\r\n[Total]\r\n[Duplicata001]\r\n"
                 "nDup=1\r\ndVenc=31/02/2024\r\n"));
  const struct Caso {
    QStringList args;
    const char* mensagem;
  } casos[] = {
      {{QStringLiteral("ini2xml"), ruim}, "[Duplicata001], chave \"dVenc\""},
      {{QStringLiteral("ini2xml"), pasta + QStringLiteral("/falta.ini")}, "não encontrado"},
      {{QStringLiteral("xml2ini"),
        zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/spedda_nfe.xml")},
       "NFe Inconsistente para gerar INI. Chave Inválida."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const zuntest::ProcessResult r = zuntest::run(kCli, c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.mensagem))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

// Crafted INI notes, each with its exact outcome: a note that is not whole, a damaged amount or
// more products than the positions hold is refused with the line it concerns; an amount that is
// a number in another form reads; 991 to 999 products read, and the writer's maximum of 990
// then stops ini2xml.
TEST(IniCli, NotasIniMontadasECadaDesfecho) {
  const QString pasta = zuntest::makeTempDir();
  const zuntest::ProcessResult base = zuntest::run(
      kCli,
      {QStringLiteral("xml2ini"),
       zuntest::fixturesDir() +
           QStringLiteral("/nfe-samples/nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml")});
  ASSERT_EQ(base.exitCode, 0) << base.err.toStdString();
  const QString inteira = QString::fromUtf8(base.out);
  const auto trocar = [&](const QString& de, const QString& para) {
    EXPECT_TRUE(inteira.contains(de)) << de.toStdString();
    return QString(inteira).replace(de, para);
  };
  // The product sections 7 to n, each a copy of the sixth product's section.
  const QString sexto = inteira.section(QStringLiteral("[Produto006]\r\n"), 1).section(u'[', 0, 0);
  const auto comProdutos = [&](int n) {
    QString t = inteira;
    for (int k = 7; k <= n; ++k)
      t += QStringLiteral("[Produto%1]\r\n").arg(k, 3, 10, QLatin1Char('0')) + sexto;
    return t;
  };
  const QString semTotal = inteira.section(QStringLiteral("[Total]\r\n"), 0, 0) + QLatin1Char('[') +
                           inteira.section(QStringLiteral("[Total]\r\n"), 1).section(u'[', 1);
  const int linhas = int(semTotal.count(QLatin1Char('\n')));
  const struct Caso {
    const char* nome;
    QString ini;
    int saida;
    QString mensagem;  // on the error output (exit 1) or in the XML written (exit 0)
  } casos[] = {
      {"without [Total]", semTotal, 1,
       QStringLiteral("Arquivo INI incompleto na linha %1 (fim do arquivo): falta a seção [Total].")
           .arg(linhas)},
      {"a gap followed by more products", trocar(QStringLiteral("[Produto003]"), QStringLiteral("[Obs003]")),
       1,
       QStringLiteral("Arquivo INI inválido na linha 390: a seção [Produto004] vem depois do fim da lista de "
                      "produtos ([Produto003] ausente ou sem código)")},
      {"991 products", comProdutos(991), 1, QStringLiteral("990")},
      {"1,000 products", comProdutos(1000), 1,
       QStringLiteral("a seção [Produto1000] passa do máximo de 999 produtos")},
      {"abc in vProd", trocar(QStringLiteral("vProd=42,93\r\n"), QStringLiteral("vProd=abc\r\n")), 1,
       QStringLiteral(
           "Valor inválido na seção [Produto001], chave \"vProd\": \"abc\" não é um número (seção na "
           "linha 66).")},
      {"0x10 in qCom", trocar(QStringLiteral("qCom=6\r\n"), QStringLiteral("qCom=0x10\r\n")), 1,
       QStringLiteral("chave \"qCom\": \"0x10\" não é um número")},
      {"400 nines in vNF",
       trocar(QStringLiteral("vNF=347,28\r\n"), QStringLiteral("vNF=%1\r\n").arg(QString(400, u'9'))), 1,
       QStringLiteral(
           "chave \"vNF\": \"9999999999999999999999999999999999999999...\" não é um valor dentro dos "
           "limites do tipo monetário")},
      {"past the lowest amount in vNF",
       trocar(QStringLiteral("vNF=347,28\r\n"), QStringLiteral("vNF=-922337203685477,59\r\n")), 1,
       QStringLiteral("não é um valor dentro dos limites do tipo monetário")},
      {"a zero-padded vProd",
       trocar(QStringLiteral("vProd=42,93\r\n"), QStringLiteral("vProd=0000000042,93\r\n")), 0,
       QStringLiteral("<vProd>42.93</vProd>")},
      {"the lowest amount in vNF: read, and too long for the writer",
       trocar(QStringLiteral("vNF=347,28\r\n"), QStringLiteral("vNF=-922337203685477,58\r\n")), 1,
       QStringLiteral(
           "W16/vNF(Valor Total do DF-e) - Tamanho maior que o máximo permitido [-922337203685477.58]")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString arquivo = pasta + QStringLiteral("/nota.ini");
    zuntest::writeFile(arquivo, c.ini.toUtf8());
    const zuntest::ProcessResult r = zuntest::run(kCli, {QStringLiteral("ini2xml"), arquivo});
    EXPECT_EQ(r.exitCode, c.saida) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(c.saida == 0 ? r.out : r.err).contains(c.mensagem)) << r.err.toStdString();
    if (c.saida != 0) EXPECT_TRUE(r.out.isEmpty());
  }
}

}  // namespace
