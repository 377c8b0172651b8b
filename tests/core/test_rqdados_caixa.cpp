// The data module's cash-closing routines and the record of supervisor actions, on a database
// of their own.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include "core/atualizacaoestrutura.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"

namespace {

class Caixa : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from contaspr"));
    Executa(QStringLiteral("delete from supervisoracoes"));
  }
  // An account of the bank or cash account codcc; rd null stands for a revenue.
  static void Conta(int codconta, int codcc, const QString& rd, const QString& total, int fechoucaixa) {
    Executa(QStringLiteral("insert into contaspr (codconta, codcc, rd, total, fechoucaixa, codloja) "
                           "values (%1, %2, %3, %4, %5, 0)")
                .arg(codconta)
                .arg(codcc)
                .arg(rd, total)
                .arg(fechoucaixa));
  }
};

TEST_F(Caixa, TotaisCaixaSomaSoOsLancamentosFechadosDaConta) {
  Currency receita = 7, despesa = 7;
  EXPECT_EQ(Dados().TotaisCaixa(3, receita, despesa), Currency());
  EXPECT_EQ(receita, Currency());
  EXPECT_EQ(despesa, Currency());

  Conta(1, 3, QStringLiteral("0"), QStringLiteral("100.00"), 1);
  Conta(2, 3, QStringLiteral("null"), QStringLiteral("50.25"), 1);
  Conta(3, 3, QStringLiteral("1"), QStringLiteral("30.10"), 1);
  Conta(4, 3, QStringLiteral("0"), QStringLiteral("999"), 0);  // open
  Conta(5, 4, QStringLiteral("0"), QStringLiteral("500"), 1);  // another account
  Conta(6, 3, QStringLiteral("1"), QStringLiteral("77"), 0);   // open expense
  EXPECT_EQ(Dados().TotaisCaixa(3, receita, despesa), Currency(120.15));
  EXPECT_EQ(receita, Currency(150.25));
  EXPECT_EQ(despesa, Currency(30.10));
}

TEST_F(Caixa, AcaoSupervisorGravaUmaLinhaComAHoraAtual) {
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
  Dados().AcaoSupervisor(12, QStringLiteral("Cancelou item"), QStringLiteral("PDV"), Currency(12.3456), 345,
                         QStringLiteral("VENDA"));
  const QDateTime depois = QDateTime::currentDateTime().addSecs(1);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from supervisoracoes")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral(
                      "select idsupervisor || '|' || descricao || '|' || grupo || '|' || valor || '|' || "
                      "idorigem || '|' || tipoorigem from supervisoracoes"))
                .toString(),
            QStringLiteral("12|Cancelou item|PDV|12.35|345|VENDA"));
  const QDateTime data = Valor(QStringLiteral("select data from supervisoracoes")).toDateTime();
  EXPECT_GE(data, antes);
  EXPECT_LE(data, depois);
  EXPECT_GT(Valor(QStringLiteral("select id from supervisoracoes")).toInt(), 0);
}

// The configuration form's columns, the accounts' closing keys and the closing's posted amount:
// the base schema has each with the upgrade's type, so a second start sends none of them, and a
// database without them gets them.
TEST_F(Caixa, EsquemaDaConfiguracaoEDoCaixa) {
  Executa(QStringLiteral("alter table CONFSISTEMA drop CONTAD_NOME"));
  Executa(QStringLiteral("alter table CONFSISTEMA drop BALANCA_LIMITEPESO"));
  Executa(QStringLiteral("alter table CONTASPR drop IDMOVIMENTO"));
  Executa(QStringLiteral("alter table FECHAMENTOCAIXAFILHA drop SALDOLANCADO"));
  Dados().ExecutaAtualizacaoEstrutura();
  TCatalogoBanco c;
  ASSERT_TRUE(c.Carregar(*Dados().ZConnection1));
  const QRegularExpression passo(QStringLiteral(R"(^ALTER TABLE (\w+) ADD (\w+) (.+)$)"));
  // The steps from the first configuration column to the closing's amount.
  bool dentro = false;
  int vistos = 0;
  for (const char* p : ScriptsAtualizacaoEstrutura()) {
    const QString sql = QString::fromUtf8(p);
    dentro = dentro || sql == QLatin1String("ALTER TABLE CONFSISTEMA ADD SUFRAMA VARCHAR(20)");
    if (!dentro) continue;
    const auto m = passo.match(sql);
    ASSERT_TRUE(m.hasMatch()) << p;
    ++vistos;
    const auto coluna = c.DadosColuna(m.captured(1), m.captured(2));
    ASSERT_TRUE(coluna) << p;
    EXPECT_TRUE(TCatalogoBanco::MesmoTipo(*coluna, m.captured(3))) << p;
    EXPECT_FALSE(c.PrecisaExecutar(sql)) << p;
    if (m.captured(2) == QLatin1String("SALDOLANCADO")) break;
  }
  EXPECT_EQ(vistos, 64 + 3 + 1);
}

}  // namespace
