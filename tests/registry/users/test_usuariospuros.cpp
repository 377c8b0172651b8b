// The employees registry's pure routines: the CPF and CNPJ check digits, the bar-code password
// and the financial summary of an employee's rows.
#include <gtest/gtest.h>

#include "core/recusa.h"
#include "registry/users/conferedigitos.h"
#include "registry/users/resumofuncionario.h"
#include "registry/users/senhacodigobarras.h"

namespace {

using namespace zun::usuarios;

// Each text goes through both checks, so every row also says what the other document's check makes
// of it. The CNPJ 11222333000181 fails as a CPF on its digits and not on its length: only 11
// characters are read, and 112223330 calls for a first check digit of 2 (97 mod 11 is 9, 11 - 9 =
// 2) where the text has 0.
TEST(ConfereDigitos, CPFECNPJ) {
  struct Caso {
    const char* texto;
    bool cpf, cnpj;
  };
  // Worked row: 111444777 weighted 10 down to 2 sums to 162, remainder 8 by 11, so the first digit
  // is 3. With that 3 and weights 11 down to 2 the sum is 204, remainder 6, so the second is 5.
  // Punctuation is not stripped, so a formatted CPF is refused.
  const Caso casos[] = {
      {"11144477735", true, false},     {"11144477736", false, false},  // second digit altered
      {"11144477745", false, false},                                    // first digit altered
      {"00000000000", true, false},     // eleven zeros pass, as the carrier registry expects
      {"11144477735XYZ", true, false},  // characters after the CPF are not read
      {"1114447773", false, false},     // too short
      {"1114447773A", false, false},    // a letter among the digits
      {"111.444.777-35", false, false}, {"11222333000181", false, true},
      {"11222333000182", false, false}, {"11222333000191", false, false},
      {"1122233300018", false, false},  {"11222333000181 ", false, true},
      {"112223330001X1", false, false}, {"", false, false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(ConfereDigitosCPF(QLatin1String(c.texto)), c.cpf) << c.texto;
    EXPECT_EQ(ConfereDigitosCNPJ(QLatin1String(c.texto)), c.cnpj) << c.texto;
  }
}

// The digit added is the EAN one, with weights 3 and 1 alternating from the right: 1234 gives 12 +
// 3 + 6 + 1 = 22, so 8 completes it to 30. The limit applies to the completed number, not to the
// typed one.
TEST(SenhaCodigoBarras, CompletaComODigitoECabeNoCampo) {
  struct Caso {
    const char* senha;
    TPainelSenha painel;
    const char* esperado;  // null: refused
  };
  // Leading zeros are lost, so 0123 becomes 1236. A short password that already ends in its digit
  // gets another one, as 12348 does; only a whole EAN-13 at the PDV is left as typed. Of two
  // nine-digit passwords, 1234567895 fits below 2147483647 and 9999999999 does not.
  const Caso casos[] = {
      {"1234", TPainelSenha::Retaguarda, "12348"},
      {"0123", TPainelSenha::Retaguarda, "1236"},
      {"12348", TPainelSenha::Retaguarda, "123488"},
      {"999999999", TPainelSenha::Retaguarda, nullptr},  // 10 digits above 2147483647
      {"123456789", TPainelSenha::Retaguarda, "1234567895"},
      {"7891000315507", TPainelSenha::PDV, "7891000315507"},  // a valid EAN-13 stays
      {"7891000315507", TPainelSenha::Retaguarda, nullptr},
      {"789100031550", TPainelSenha::PDV, "7891000315507"},
      {"7891000315508", TPainelSenha::PDV, nullptr},  // 13 digits, not an EAN-13: 14 with its digit
      {"12a4", TPainelSenha::Retaguarda, nullptr},
  };
  for (const Caso& c : casos) {
    if (c.esperado) {
      EXPECT_EQ(CompletaSenhaCodigoBarras(QLatin1String(c.senha), c.painel), QLatin1String(c.esperado))
          << c.senha;
    } else {
      EXPECT_THROW(CompletaSenhaCodigoBarras(QLatin1String(c.senha), c.painel), ERecusa) << c.senha;
    }
  }
  // The table already requires the refusal of this password; this block pins the text the user
  // reads.
  try {
    CompletaSenhaCodigoBarras(QStringLiteral("999999999"), TPainelSenha::Retaguarda);
  } catch (const ERecusa& r) {
    EXPECT_EQ(
        r.Message(),
        QStringLiteral("A senha com o dígito verificador não cabe no campo de senha (no máximo 9 dígitos)."));
  }
  EXPECT_EQ(AvisoSenhaAlterada(QStringLiteral("12348")),
            QStringLiteral("ATENÇÃO!!! Senha alterada para \"12348\" sem aspas. "));
  // Two empty passwords are equal, so the empty check has to come before the comparison. An empty
  // answer means the pair is accepted.
  EXPECT_EQ(ConfereSenhaCodigoBarras(QString(), QString()),
            QStringLiteral("Para prosseguir digite uma senha válida"));
  EXPECT_EQ(ConfereSenhaCodigoBarras(QStringLiteral("12"), QStringLiteral("13")),
            QStringLiteral("A segunda senha não confere com a primeira senha"));
  EXPECT_EQ(ConfereSenhaCodigoBarras(QStringLiteral("12"), QStringLiteral("12")), QString());
}

// Builds one row from literals. An empty date text parses to an invalid QDate, which is how an
// open row says it has no receipt date. The values are positional and must keep the field order of
// TLancamentoFuncionario.
TLancamentoFuncionario linha(const char* venc, const char* rec, const char* desc, double valor,
                             const char* doc, int fechou, int rd) {
  return {QDate::fromString(QLatin1String(venc), Qt::ISODate),
          QDate::fromString(QLatin1String(rec), Qt::ISODate),
          QLatin1String(desc),
          Currency(valor),
          QLatin1String(doc),
          fechou,
          rd};
}

// Open rows are chosen by due date and split by document: a number among the given sales makes a
// purchase, anything else a voucher. Settled rows count as expenses by receipt date, and a settled
// cash opening is left out.
TEST(ResumoFuncionario, ComprasValesEDespesasNoPeriodo) {
  const QList<TLancamentoFuncionario> linhas = {
      linha("2026-03-10", "", "COMPRA PDV", 120.50, "501", 0, 0),
      linha("2026-03-05", "", "COMPRA PDV", 30, "502", 0, 0),
      linha("2026-03-07", "", "VALE", 50, "", 0, 0),                     // empty reads 0: no sale 0
      linha("2026-03-08", "", "VALE TRANSPORTE", 20, "A-12", 0, 0),      // not a number: a voucher
      linha("2026-03-09", "", "ABERTURA DE CAIXA", 200, "", 0, 0),       // listed, not counted
      linha("2026-04-01", "", "COMPRA FORA", 99, "501", 0, 0),           // out of the period
      linha("2026-02-20", "2026-03-02", "ADIANTAMENTO", 300, "", 1, 1),  // by receipt date
      linha("2026-03-20", "2026-04-02", "PAGO DEPOIS", 77, "", 1, 1),
      linha("2026-03-03", "2026-03-03", "ABERTURA DE CAIXA", 100, "", 1, 1),
      linha("2026-03-11", "", "COMPRA PAGA", 10, "501", 1, 0),  // settled purchase: none of the lists
  };
  const TResumoFuncionario r = ResumeFuncionario(linhas, {501, 502}, QDate(2026, 3, 1), QDate(2026, 3, 31),
                                                 Currency(1000), Currency(0));
  // Sale 502 was given second but falls due on March 5, before 501 on March 10, so index 0 proves
  // the sorting. The total is 120.50 + 30.
  ASSERT_EQ(r.compras.size(), 2);
  EXPECT_EQ(r.compras[0].numerodoc, QStringLiteral("502"));  // by due date
  EXPECT_EQ(r.totalCompras, Currency(150.50));
  ASSERT_EQ(r.vales.size(), 3);
  EXPECT_EQ(r.vales[2].descricao, QStringLiteral("ABERTURA DE CAIXA"));
  // 50 + 20: the cash opening of 200 is in the list of three but stays out of the sum.
  EXPECT_EQ(r.totalVales, Currency(70));
  ASSERT_EQ(r.despesas.size(), 1);
  EXPECT_EQ(r.totalDespesas, Currency(300));
  // Purchases and vouchers together, 150.50 + 70. The balance then also takes off the 300 of
  // expenses, which gives 520.50; the limit of 1000 plays no part in it.
  EXPECT_EQ(r.TotalAdiantamentos(), Currency(220.50));
  EXPECT_EQ(r.limite, Currency(1000));
  // Salary 0: the negative sum.
  EXPECT_EQ(r.saldo, Currency(-520.50));
  // Only the balance is worked out again, from the totals already in the summary and without the
  // rows: 2000 - 520.50. The copy keeps r as it was.
  TResumoFuncionario s = r;
  RecalculaSaldo(s, Currency(2000));
  EXPECT_EQ(s.saldo, Currency(1479.50));

  // An empty document is sale 0 and not a missing value, so it is the absence of 0 among the given
  // sales that makes the row a voucher. Text that is no number, and negative numbers, give no
  // value at all.
  EXPECT_EQ(VendaDoDocumento(QString()), std::optional<qint64>(0));
  EXPECT_EQ(VendaDoDocumento(QStringLiteral(" 77 ")), std::optional<qint64>(77));
  EXPECT_FALSE(VendaDoDocumento(QStringLiteral("A-12")));
  EXPECT_FALSE(VendaDoDocumento(QStringLiteral("-5")));
}

}  // namespace
