/*
 * Sets up and feeds the import tests. SetUp empties the tables listed in it before a test, Produto
 * and Unidade insert the catalogue rows that items are related to, and Contagens takes row counts
 * to compare before and after a step. Notes are sample files, or altered copies made by
 * AmostraTrocada and written out by Arquivo, whose returned path is then opened like a sample.
 * XPath parses a file with libxml2 itself, so expected values are read from the note and not from
 * the import.
 */
#include "importacaoteste.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QDir>
#include <QFile>

#include "tests/support/testenv.h"

namespace zuntest {

// Products and units are not emptied here, so a suite that inserts fixed codes into them clears
// them in its own SetUp.
void ImportacaoSuite::SetUp() {
  for (const char* t : {"prodimpxml", "importaxml", "fornprod", "fornecedores", "transportadora", "prodvenda",
                        "venda", "proddesossa", "unidadeforn"})
    Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
}

QString ImportacaoSuite::PastaAmostras() {
  const QString p = qEnvironmentVariable("ZUNNFE_NFE_SAMPLES");
  return p.isEmpty() ? fixturesDir() + QStringLiteral("/nfe-samples/nfe") : p;
}

QString ImportacaoSuite::Amostra(const QString& nome) {
  return fixturesDir() + QStringLiteral("/nfe-samples/") + nome;
}

std::vector<int> ImportacaoSuite::Contagens() {
  std::vector<int> r;
  for (const char* t : {"fornecedores", "transportadora", "importaxml", "prodimpxml", "fornprod"})
    r.push_back(Valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt());
  return r;
}

QString ImportacaoSuite::Arquivo(const QString& nome, const QByteArray& conteudo) {
  // The folder is made on the first call and shared by later ones, so files that must exist
  // together need different names.
  static const QString pasta = makeTempDir(QStringLiteral("importaxml"));
  const QString caminho = pasta + QLatin1Char('/') + nome;
  writeFile(caminho, conteudo);
  return caminho;
}

QByteArray ImportacaoSuite::AmostraTrocada(const QString& nome,
                                           const std::vector<std::pair<QByteArray, QByteArray>>& trocas) {
  QByteArray x = readFile(Amostra(nome));
  for (const auto& [de, para] : trocas) {
    // Fails the test when the text to replace is absent, since the unchanged sample would
    // otherwise go on as if altered.
    EXPECT_TRUE(x.contains(de)) << de.constData();
    x.replace(de, para);
  }
  return x;
}

void ImportacaoSuite::Produto(int codproduto, const QString& codigo, const QString& nome, int unidade,
                              double preco) {
  Executa(QStringLiteral(
              "insert into produtos (codproduto, codigo, nome, codunidade, precovenda, codloja) values "
              "(%1, '%2', '%3', %4, %5, 0)")
              .arg(codproduto)
              .arg(codigo, nome)
              .arg(unidade)
              .arg(preco));
}

void ImportacaoSuite::Unidade(int codunidade, const QString& nome, int loja) {
  Executa(
      QStringLiteral("insert into unidades (codunidade, unidade, codloja, fator) values (%1, '%2', %3, 1)")
          .arg(codunidade)
          .arg(nome)
          .arg(loja));
}

QStringList XPath(const QString& arquivo, const QString& expressao) {
  QStringList r;
  const QByteArray bytes = readFile(arquivo);
  xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
  if (!doc) return r;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  // XPath 1.0 has no default namespace, so without this prefix no expression could name an NF-e
  // element.
  xmlXPathRegisterNs(ctx, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
  const QByteArray e = expressao.toUtf8();
  if (xmlXPathObjectPtr o = xmlXPathEvalExpression(BAD_CAST e.constData(), ctx)) {
    if (o->nodesetval)
      for (int i = 0; i < o->nodesetval->nodeNr; ++i) {
        // libxml2 returns an allocated copy, which has to be released with xmlFree.
        xmlChar* t = xmlNodeGetContent(o->nodesetval->nodeTab[i]);
        r << QString::fromUtf8(reinterpret_cast<const char*>(t));
        xmlFree(t);
      }
    xmlXPathFreeObject(o);
  }
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(doc);
  return r;
}

}  // namespace zuntest
