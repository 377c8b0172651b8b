// The item files of the weighing scales: the fixed-width records of each program, the products
// that are not written or cannot be, and the writing of a whole load into the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "products/scales/cargabalancas.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// The base product of these tests. Its numbers differ from one another, so a value written in the
// wrong column shows up in the expected records.
TProdutoBalanca Queijo() {
  TProdutoBalanca p;
  p.codigo = QStringLiteral("123");
  p.pesoUnidade = QStringLiteral("P");
  p.nome = QStringLiteral("Queijo prato");
  p.precoVenda = Currency::fromDouble(12.99);
  p.validade = 10;
  p.indiceMemoria = 7;
  p.tecla = 42;
  p.codSetor = 5;
  p.nomeSetor = QStringLiteral("Frios e laticinios");
  return p;
}

// Opens without text mode, so the CR LF pairs are seen as they are on disk. A file that cannot be
// opened gives an empty array, which fails a comparison with real content.
QByteArray Ler(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CargaBalancas, NumeroFixoPadsCutsAndDropsTheSeparators) {
  // The value is scaled by the decimals and padded with zeros on the left: 12.99 with 2 decimals
  // becomes 1299, then 0001299 in 7 positions. Half a cent rounds up, so 0.005 gives 0000001. A
  // number too long keeps its leftmost digits, 12345 in 3 positions giving 123, so a range check
  // has to come before this call.
  struct Caso {
    int largura, decimais;
    double valor;
    const char* esperado;
  } casos[] = {
      {7, 2, 12.99, "0001299"}, {6, 0, 123, "000123"},    {3, 0, 10, "010"}, {7, 2, 12345.67, "1234567"},
      {3, 0, 12345, "123"},     {7, 2, 0.005, "0000001"}, {4, 0, 0, "0000"}};
  for (const Caso& c : casos)
    EXPECT_EQ(NumeroFixo(c.largura, c.decimais, c.valor), QString::fromLatin1(c.esperado))
        << c.largura << " " << c.decimais << " " << c.valor;
}

TEST(CargaBalancas, RecordsOfEachFileByPosition) {
  const TProdutoBalanca p = Queijo();
  // As constructed by default, it leaves each product with its own sector: the name "Frios e
  // laticinios" and code 5 below come from the product.
  const TSetorCarga proprio;
  // By position: code 000123, kind P, name in 22 characters, price 0001299 and validity 010, so 6
  // + 1 + 22 + 7 + 3 = 39.
  EXPECT_EQ(LinhaCadTxt(p).value(), QStringLiteral("000123PQUEIJO PRATO          0001299010"));
  EXPECT_EQ(LinhaCadTxt(p)->size(), 39);
  // The sector name is cut to 12 characters and followed by the code. The memory index 7 shows in
  // this record (0007042) and is zero in the SmartEditor one (0000042), while key 42 ends both.
  EXPECT_EQ(LinhaSetorTxt(p, proprio, TProgramaBalanca::TSCFilizola).value(),
            QStringLiteral("FRIOS E LATI0001230007042"));
  EXPECT_EQ(LinhaSetorTxt(p, proprio, TProgramaBalanca::SmartEditor).value(),
            QStringLiteral("FRIOS E LATI0001230000042"));
  // Sector 05 comes first, the kind digit is at position 4, then code 000123, price 001299 in only
  // 6 digits, validity 010 and, from position 20, a 25-character name in its own case. Spaces fill
  // the other 175 positions up to 220.
  const QString toledo = LinhaTxItens(p, proprio).value();
  EXPECT_EQ(toledo.size(), 220);
  EXPECT_EQ(toledo.left(45), QStringLiteral("05000000123001299010Queijo prato             "));
  EXPECT_EQ(toledo.mid(45), QString(175, QLatin1Char(' ')));

  // One sector for every product: its name in the Filizola sector file, its code for Toledo.
  const TSetorCarga unico{true, 12, QStringLiteral("Açougue")};
  EXPECT_EQ(LinhaSetorTxt(p, unico, TProgramaBalanca::TSCFilizola)->left(12), QStringLiteral("AçOUGUE     "));
  EXPECT_TRUE(LinhaTxItens(p, unico)->startsWith(QStringLiteral("1200")));

  // Sold by unit or without a kind; only a to z are raised; long names are cut.
  TProdutoBalanca u = p;
  u.pesoUnidade = QStringLiteral("U");
  u.nome = QStringLiteral("pão de queijo mineiro tradicional");
  // Reads the kind letter and the whole 22-character name field: the text is cut right after
  // "MINEIRO ", with its space.
  EXPECT_EQ(LinhaCadTxt(u)->mid(6, 23), QStringLiteral("UPãO DE QUEIJO MINEIRO "));
  EXPECT_EQ(LinhaTxItens(u, proprio)->mid(4, 1), QStringLiteral("1"));
  EXPECT_EQ(LinhaTxItens(u, proprio)->mid(20, 25), QStringLiteral("pão de queijo mineiro tra"));
  // The two formats treat a missing kind differently: the first file leaves the position blank,
  // while Toledo gets the same digit 1 as a product sold by unit.
  u.pesoUnidade.clear();
  EXPECT_EQ(LinhaCadTxt(u)->mid(6, 1), QStringLiteral(" "));
  EXPECT_EQ(LinhaTxItens(u, proprio)->mid(4, 1), QStringLiteral("1"));
}

TEST(CargaBalancas, ProductsNotWrittenAndProductsLeftOut) {
  std::vector<TProdutoBalanca> lista;
  // Starts from a product that is valid and changes only code and price, so these two alone decide
  // what happens to it.
  auto com = [&](const char* codigo, double preco) {
    TProdutoBalanca p = Queijo();
    p.codigo = QString::fromLatin1(codigo);
    p.precoVenda = Currency::fromDouble(preco);
    lista.push_back(p);
  };
  com("123", 12.99);       // written
  com("124", 0);           // not written, not reported
  com("125", -1);          // not written, not reported
  com("  ", 5);            // not written, not reported
  com("1234567", 5);       // does not fit the code field
  com("12A", 5);           // not a number
  com(" 000126 ", 10000);  // Filizola only: the Toledo price field has 6 digits
  com("127", 99999.99);    // Filizola only
  com("128", 100000);      // fits neither price field

  const TSetorCarga setor;
  const TCargaBalanca tsc = MontaCargaBalanca(TProgramaBalanca::TSCFilizola, lista, setor);
  ASSERT_EQ(tsc.arquivos.size(), 2u);
  EXPECT_EQ(tsc.arquivos[0].nome, QStringLiteral("CADTXT.TXT"));
  EXPECT_EQ(tsc.arquivos[1].nome, QStringLiteral("SETORTXT.TXT"));
  // The three written are 123, 000126 and 127, in the order of the list, and both files carry a
  // line for each.
  EXPECT_EQ(tsc.escritos, 3);
  ASSERT_EQ(tsc.arquivos[0].linhas.size(), 3);
  EXPECT_EQ(tsc.arquivos[1].linhas.size(), 3);
  // The code was given as " 000126 ", so the spaces around it are removed before it is measured
  // and written.
  EXPECT_EQ(tsc.arquivos[0].linhas[1].mid(0, 6), QStringLiteral("000126"));
  // 10000 becomes 1000000, exactly 7 digits, and 99999.99 becomes 9999999, the largest that fits.
  // 100000 would need 8 digits, so product 128 is left out.
  EXPECT_EQ(tsc.arquivos[0].linhas[1].mid(29, 7), QStringLiteral("1000000"));
  EXPECT_EQ(tsc.arquivos[0].linhas[2].mid(29, 7), QStringLiteral("9999999"));
  ASSERT_EQ(tsc.deixados.size(), 3u);
  EXPECT_EQ(tsc.deixados[0].codigo, QStringLiteral("1234567"));
  EXPECT_EQ(tsc.deixados[1].codigo, QStringLiteral("12A"));
  EXPECT_EQ(tsc.deixados[2].codigo, QStringLiteral("128"));

  const TCargaBalanca mgv = MontaCargaBalanca(TProgramaBalanca::MGVToledo, lista, setor);
  ASSERT_EQ(mgv.arquivos.size(), 1u);
  EXPECT_EQ(mgv.arquivos[0].nome, QStringLiteral("TXITENS.TXT"));
  // Six price digits end at 9999.99, so 10000 and 99999.99 join the three products left out
  // before, and only 123 is written.
  EXPECT_EQ(mgv.escritos, 1);
  EXPECT_EQ(mgv.deixados.size(), 5u);
  const QString mensagem = MensagemProdutosDeixados(mgv);
  for (const char* codigo : {"1234567", "12A", "000126", "127", "128"})
    EXPECT_TRUE(mensagem.contains(QString::fromLatin1(codigo))) << codigo;
  EXPECT_FALSE(mensagem.contains(QStringLiteral("124")));

  // With nothing left out the message is empty, so a caller can test it to know whether there is
  // something to tell.
  EXPECT_TRUE(MensagemProdutosDeixados(MontaCargaBalanca(TProgramaBalanca::SmartEditor, {Queijo()}, setor))
                  .isEmpty());
}

TEST(CargaBalancas, WritesWholeFilesInAnsiWithCrLf) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  TProdutoBalanca mussarela = Queijo();
  mussarela.codigo = QStringLiteral("200");
  mussarela.nome = QStringLiteral("Mussarela fatiada");
  mussarela.nomeSetor = QStringLiteral("Padaria pão");

  // An earlier file with the same name is put in place first. The exact comparison below fails if
  // any of its text remains.
  QFile velho(QDir(pasta.path()).filePath(QStringLiteral("CADTXT.TXT")));
  ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
  velho.write("linha antiga de um arquivo maior que o novo\r\n\r\n\r\n\r\n");
  // Closing flushes the old content to disk before the load is written over it.
  velho.close();

  const TCargaBalanca carga =
      MontaCargaBalanca(TProgramaBalanca::TSCFilizola, {Queijo(), mussarela}, TSetorCarga{});
  QString erro;
  ASSERT_TRUE(GravaCargaBalanca(pasta.path(), carga, &erro)) << erro.toStdString();
  EXPECT_EQ(Ler(velho.fileName()), QByteArray("000123PQUEIJO PRATO          0001299010\r\n"
                                              "000200PMUSSARELA FATIADA     0001299010\r\n"));
  // The ã has to be the single byte E3: as two UTF-8 bytes it would push the columns after it one
  // position to the right. The escape ends before the O, which is not a hexadecimal digit.
  EXPECT_EQ(Ler(QDir(pasta.path()).filePath(QStringLiteral("SETORTXT.TXT"))),
            QByteArray("FRIOS E LATI0001230007042\r\nPADARIA P\xE3O 0002000007042\r\n"));
  // Lists the whole folder, so a temporary or backup file left by the writing would fail the test
  // as well.
  QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
  arquivos.sort();
  EXPECT_EQ(arquivos, (QStringList{QStringLiteral("CADTXT.TXT"), QStringLiteral("SETORTXT.TXT")}));

  // A folder that does not exist: refused with the reason, nothing written.
  const QString ausente = QDir(pasta.path()).filePath(QStringLiteral("nao/existe"));
  // Cleared because the string is reused: the text found after the call must come from this
  // refusal.
  erro.clear();
  EXPECT_FALSE(GravaCargaBalanca(ausente, carga, &erro));
  EXPECT_FALSE(erro.isEmpty());
  EXPECT_FALSE(QDir(ausente).exists());
}

}  // namespace
