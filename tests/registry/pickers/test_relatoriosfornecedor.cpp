// The supplier report holder on a small fixture: the purchases of each situation position, by
// entry or issue date and supplier key, with their totals by CFOP and rate; the NF-e list with
// its totals; the products by supplier with TOTALCUSTO to four decimals.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/pickers/frmrelatoriosfornecedor.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

using R = TfrmRelatoriosFornecedor;

class RelatoriosFornecedor : public zuntest::DadosSuite {
 public:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Executa(
        QStringLiteral("insert into FORNECEDORES (COD_FORN, NOME_RAZAOSOCIAL, CPF_CNPJ, ESTADO) values (1, "
                       "'ATACADO', '11.222.333/0001-81', 'PR')"));
    Executa(
        QStringLiteral("insert into FORNECEDORES (COD_FORN, NOME_RAZAOSOCIAL, CPF_CNPJ, ESTADO) values (2, "
                       "'BETA', '111.444.777-35', 'SC')"));
    Executa(QStringLiteral("insert into PRODUTOS (CODPRODUTO, CODIGO, NOME) values (1, '789', 'ARROZ')"));
    // Documents: key, kind, supplier, store, entry date, issue date.
    const char* vendas[] = {
        "(10, 6, 1, 0, '2026-03-05', '2026-03-05')", "(11, 2, 1, null, '2026-03-06', '2026-02-20')",
        "(12, 5, 2, 0, '2026-03-07', '2026-03-07')", "(13, 12, 2, 0, '2026-03-08', '2026-03-08')",
        "(14, 1, 1, 0, '2026-03-09', '2026-03-09')", "(15, 0, 2, 0, '2026-03-10', '2026-03-10')",
        "(16, 2, 1, 9, '2026-03-06', '2026-03-06')"};
    for (const char* v : vendas)
      Executa(QStringLiteral("insert into VENDA (CODVENDA, TIPOREGISTRO, COD_CLI, CODLOJA, ENTRADASAIDA, "
                             "NOTA_EMISSAO_DATA) values ") +
              QLatin1String(v));
    // Items: document, index, CFOP, rate, total, ICMS, base, quantity, cost.
    const char* itens[] = {
        "(10, 1, 1102, 18, 100, 18, 100, 1.5, 0.3333)", "(11, 1, 1102, 18, 50, 9, 50, 2, 25)",
        "(11, 2, 1102, 12, 10, 1.2, 10, 1, 10)",        "(12, 1, 1403, 18, 30, 5.4, 30, 3, 10)",
        "(13, 1, 1102, 18, 7, 1.26, 7, 1, 7)",          "(15, 1, 5102, 18, 40, 7.2, 40, 4, 10)",
        "(16, 1, 1102, 18, 1000, 180, 1000, 1, 1000)"};
    for (const char* i : itens) {
      QString s = QString::fromLatin1(i);
      s.chop(1);
      Executa(
          QStringLiteral("insert into PRODVENDA (CODVENDA, INDICEVENDA, CEFOP, ALIQICMS, TOTAL, VALORICMS, "
                         "BASEICMS, QUANTIDADE, PRECOCUSTO, CODPRODUTO, NOME, CODPDV, CODMOVPDV, DATAVENDA) "
                         "values ") +
          s + QStringLiteral(", 1, 'ARROZ', 0, 0, '2026-03-01')"));
    }
  }
  void SetUp() override { Dados().varcodigolojaatual = 0; }
  static R::TFiltro Filtro(int situacao = 4, int campoData = R::cdEntrada, int fornecedor = 0) {
    R::TFiltro f;
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    f.situacao = situacao;
    f.campoData = campoData;
    f.fornecedor = fornecedor;
    return f;
  }
  static QStringList Linhas(TLXQuery& q, const QStringList& campos) {
    QStringList l;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList c;
      for (const QString& campo : campos) c << q.FieldByName(campo).AsString().trimmed();
      l << c.join(QLatin1Char('/'));
    }
    return l;
  }
};

TEST_F(RelatoriosFornecedor, SituacaoDataEFornecedorEscolhemAsCompras) {
  R r(nullptr, &Dados());
  const struct {
    int situacao, campoData, fornecedor;
    QStringList compras;
  } casos[] = {
      {0, R::cdEntrada, 0, {"10/Orçamentos"}},
      {1, R::cdEntrada, 0, {"11/Concluídas"}},
      {2, R::cdEntrada, 0, {"12/Canceladas"}},
      {3, R::cdEntrada, 0, {"13/NFe Importada"}},
      // Every purchase kind, by supplier name then entry date; never the sale, the issued note or
      // the other store's purchase.
      {4, R::cdEntrada, 0, {"10/Orçamentos", "11/Concluídas", "12/Canceladas", "13/NFe Importada"}},
      // By issue date the purchase issued in February leaves the period.
      {4, R::cdEmissao, 0, {"10/Orçamentos", "12/Canceladas", "13/NFe Importada"}},
      {4, R::cdEntrada, 2, {"12/Canceladas", "13/NFe Importada"}},
      {1, R::cdEntrada, 2, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.situacao << "/" << c.campoData << "/" << c.fornecedor);
    r.AbrirCompras(Filtro(c.situacao, c.campoData, c.fornecedor));
    EXPECT_EQ(Linhas(*r.TBCompras, {QStringLiteral("CODVENDA"), QStringLiteral("SITUACAOSTR")}), c.compras);
  }
  r.AbrirCompras(Filtro(4, R::cdEntrada, 2));
  EXPECT_EQ(Linhas(*r.TBCompras,
                   {QStringLiteral("NOME_RAZAOSOCIAL"), QStringLiteral("CPF_CNPJ"), QStringLiteral("ESTADO")})
                .first(),
            QStringLiteral("BETA/111.444.777-35/SC"));
}

TEST_F(RelatoriosFornecedor, TotaisPorCfopEAliquota) {
  R r(nullptr, &Dados());
  r.AbrirCompras(Filtro());
  const QStringList campos = {QStringLiteral("CEFOP"), QStringLiteral("ALIQICMS"), QStringLiteral("TOTAL"),
                              QStringLiteral("VALORICMS"), QStringLiteral("BASEICMS")};
  auto totais = [&](TLXQuery& q) {
    QStringList l;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList c;
      for (const QString& campo : campos) c << QString::number(q.FieldByName(campo).AsFloat());
      l << c.join(QLatin1Char('/'));
    }
    return l;
  };
  EXPECT_EQ(totais(*r.TBTotais),
            (QStringList{"1102/12/10/1.2/10", "1102/18/157/28.26/157", "1403/18/30/5.4/30"}));
  // The same documents as the list: one supplier, or one situation.
  r.AbrirCompras(Filtro(4, R::cdEntrada, 1));
  EXPECT_EQ(totais(*r.TBTotais), (QStringList{"1102/12/10/1.2/10", "1102/18/150/27/150"}));
  r.AbrirCompras(Filtro(2));
  EXPECT_EQ(totais(*r.TBTotais), QStringList{"1403/18/30/5.4/30"});
  // A period without documents: empty lists.
  R::TFiltro vazio = Filtro();
  vazio.inicio = vazio.fim = QDate(2025, 1, 1);
  r.AbrirCompras(vazio);
  EXPECT_TRUE(r.TBCompras->IsEmpty());
  EXPECT_TRUE(r.TBTotais->IsEmpty());

  r.AbrirNFe(Filtro());
  EXPECT_EQ(Linhas(*r.TBNFe, {QStringLiteral("CODVENDA"), QStringLiteral("NOME_RAZAOSOCIAL")}),
            QStringList{"15/BETA"});
  EXPECT_EQ(totais(*r.TBTotaisNFe), QStringList{"5102/18/40/7.2/40"});
  r.AbrirNFe(Filtro(4, R::cdEntrada, 1));
  EXPECT_TRUE(r.TBNFe->IsEmpty());
  EXPECT_TRUE(r.TBTotaisNFe->IsEmpty());
}

TEST_F(RelatoriosFornecedor, ProdutosComTotalDeCustoEmQuatroCasas) {
  R r(nullptr, &Dados());
  // Documents of every kind of the store by issue date: the issued note too; not February's
  // purchase nor the other store's.
  r.AbrirProdutos(Filtro());
  QStringList linhas;
  for (r.TBProdEntrada->First(); !r.TBProdEntrada->Eof(); r.TBProdEntrada->Next())
    linhas << r.TBProdEntrada->FieldByName(QStringLiteral("CODVENDA")).AsString() + QLatin1Char('/') +
                  r.TBProdEntrada->FieldByName(QStringLiteral("TOTALCUSTO")).AsCurrency().toString(4);
  linhas.sort();
  EXPECT_EQ(linhas, (QStringList{"10/0.5000", "12/30.0000", "13/7.0000", "15/40.0000"}));
  const zun::data::TField& total = r.TBProdEntrada->FieldByName(QStringLiteral("TOTALCUSTO"));
  EXPECT_EQ(total.DataType(), zun::data::TFieldType::ftCurrency);
  r.AbrirProdutos(Filtro(4, R::cdEntrada, 2));
  EXPECT_EQ(r.TBProdEntrada->RecordCount(), 3);
}

}  // namespace
