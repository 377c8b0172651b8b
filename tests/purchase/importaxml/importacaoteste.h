#pragma once
// What the import's tests share: a suite over the data module with the import tables emptied, the
// form opened on a file with the questions answered, row counts, small notes written from a
// sample, and an independent reading of a file's elements (XPath).
#include <QString>
#include <QStringList>
#include <vector>

#include "tests/support/dados/dadossuite.h"

namespace zuntest {

class ImportacaoSuite : public DadosSuite {
 protected:
  void SetUp() override;
  // The folder of the sample notes (ZUNNFE_NFE_SAMPLES, else the fixtures' nfe folder).
  static QString PastaAmostras();
  static QString Amostra(const QString& nome);
  // Counts of FORNECEDORES, TRANSPORTADORA, IMPORTAXML, PRODIMPXML and FORNPROD.
  static std::vector<int> Contagens();
  // A file in a temporary folder with the text.
  static QString Arquivo(const QString& nome, const QByteArray& conteudo);
  // The sample's text with replacements applied in order.
  static QByteArray AmostraTrocada(const QString& nome,
                                   const std::vector<std::pair<QByteArray, QByteArray>>& trocas);
  // A product with its unit (CODLOJA 0) and sale price.
  static void Produto(int codproduto, const QString& codigo, const QString& nome, int unidade, double preco);
  static void Unidade(int codunidade, const QString& nome, int loja);
};

// The texts of the nodes an XPath expression selects in the file (NF-e namespace as "n").
QStringList XPath(const QString& arquivo, const QString& expressao);

}  // namespace zuntest
