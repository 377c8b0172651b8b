// A client's vehicles and oil changes on a real database: the editor's refusals in order, the
// lookup rows made from typed text, the derived date and km, the odometer, the vehicle delete
// and the changes due in a period.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/clients/veiculoscliente.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Tests the vehicle editor, the oil changes, the vehicle delete and the query of changes due, with
// the results read back from the tables. SetUp leaves two clients and one row in each lookup
// table, and each test adds the vehicles it needs through Veiculo. TVeiculosCliente follows a
// chain: opening a client selects a vehicle, and that vehicle decides which changes are shown and
// the defaults of a new one. Rules that refuse an action throw ERecusa, which Refusa turns into
// text to compare.
class VeiculosCliente : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // The order runs from the rows that refer to others down to those referred to: changes point
    // to vehicles, and vehicles to brands, oils, types and clients.
    for (const char* t : {"trocaoleo", "objcli", "marcaos", "oleo", "vei_qui_apar", "clientes"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, ativo) values (5, 'ANA', 0)"));
    Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, ativo) values (6, 'BETO', 0)"));
    Executa(QStringLiteral("insert into oleo (id, descricao) values (1, '5W30')"));
    Executa(QStringLiteral("insert into marcaos (id_marca, marca) values (1, 'FIAT')"));
    Executa(QStringLiteral(
        "insert into vei_qui_apar (id_vei_equi_apar, veiculoequipaaparelho) values (1, 'UNO')"));
  }
  // meses and km are the vehicle's change interval, from which the next date and km are derived.
  // The odometer starts at 0, so a later value must come from a recorded change.
  static void Veiculo(int cod, int cli, int meses, double km, const char* placa = "ABC1234") {
    Executa(QStringLiteral(
                "insert into objcli (codobj, cod_cli, id_vei_equi_apar, id_marca, modelplaca, idoleo, "
                "trocaoleoperiodomeses, trocaoleokm, kilometragem) values (%1, %2, 1, 1, '%3', 1, %4, %5, "
                "0)")
                .arg(cod)
                .arg(cli)
                .arg(QLatin1String(placa))
                .arg(meses)
                .arg(km));
  }
  // Returns the refusal's message, or an empty string when f runs through, so comparing with
  // QString() asserts success. Other exception types are not caught and fail the test.
  static QString Refusa(const std::function<void()>& f) {
    try {
      f();
      return {};
    } catch (const ERecusa& r) {
      return r.Message();
    }
  }
};

// When the target month is shorter, the day falls back to its last one: 31 January plus 1 month
// gives 28 February in 2025 and 29 February in 2024. 30 November plus 3 also crosses the year and
// ends on 28 February 2026. With 0 months the date is unchanged.
TEST(SomaMeses, DiaLimitadoAoFimDoMes) {
  struct {
    QDate data;
    int meses;
    QDate esperada;
  } casos[] = {{QDate(2025, 1, 31), 1, QDate(2025, 2, 28)},
               {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
               {QDate(2025, 1, 31), 0, QDate(2025, 1, 31)},
               {QDate(2025, 11, 30), 3, QDate(2026, 2, 28)},
               {QDate(2025, 3, 15), 12, QDate(2026, 3, 15)}};
  for (const auto& c : casos)
    EXPECT_EQ(TVeiculosCliente::SomaMeses(c.data, c.meses), c.esperada) << c.data.toString();
}

TEST_F(VeiculosCliente, EditorRecusasEmOrdemENovasDescricoes) {
  TCadastroVeiculo v(Dados());
  v.codigocliente = 5;
  v.Novo();
  // All four texts are blank here, yet the plate alone is reported: the checks stop at the first
  // failure, in the order plate, type, brand. Blanks count as empty.
  EXPECT_EQ(Refusa([&] { v.Confirmar(QStringLiteral("  "), QString(), QString(), QString()); }),
            QStringLiteral("O número da placa é inválido."));
  EXPECT_EQ(
      Refusa([&] { v.Confirmar(QStringLiteral("XYZ9A99"), QStringLiteral(" "), QString(), QString()); }),
      QStringLiteral("A descrição do veículo é inválida"));
  EXPECT_EQ(
      Refusa([&] { v.Confirmar(QStringLiteral("XYZ9A99"), QStringLiteral("UNO"), QString(), QString()); }),
      QStringLiteral("A marca do veículo é inválida"));
  // None of the three refusals may leave a vehicle behind.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from objcli")).toInt(), 0);
  // The type is typed in lower case and still matches the stored one, so letter case does not
  // create a duplicate.
  EXPECT_EQ(Refusa([&] {
              v.Confirmar(QStringLiteral("XYZ9A99"), QStringLiteral("uno"), QStringLiteral("VOLKS"),
                          QStringLiteral("5W30"));
            }),
            QString());
  // "uno" is the type already there; "VOLKS" becomes one new brand.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from marcaos where marca = 'VOLKS'")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from vei_qui_apar")).toInt(), 1);
  // Joined in one text, in order: client 5, service order 0, type 1, the new brand and oil 1. A
  // null in any column would make the whole text null, so this also proves that each one was
  // filled.
  EXPECT_EQ(
      Valor(QStringLiteral("select o.cod_cli || '|' || o.idos || '|' || o.id_vei_equi_apar || '|' || m.marca "
                           "|| '|' || o.idoleo from objcli o join marcaos m on m.id_marca = o.id_marca"))
          .toString(),
      QStringLiteral("5|0|1|VOLKS|1"));
}

TEST_F(VeiculosCliente, TrocaDerivaDataEKmEAtualizaHodometro) {
  Veiculo(10, 5, 1, 5000);
  TVeiculosCliente v(Dados());
  v.AbrirCliente(5);
  ASSERT_EQ(v.VeiculoAtual(), 10);
  v.NovaTroca();
  TLXQuery& t = *v.TBTrocas;
  // A new change takes its oil and its km from the vehicle: oil 1 and the odometer's 0.
  EXPECT_EQ(t.FieldByName(QStringLiteral("IDOLEO")).AsInteger(), 1);
  EXPECT_EQ(t.FieldByName(QStringLiteral("KMATUAL")).AsFloat(), 0);
  t.FieldByName(QStringLiteral("DATATROCA")).SetAsDateTime(TDateTime::EncodeDate(2025, 1, 31));
  v.DataTrocaAlterada();
  // Called twice on purpose. The next date is worked out from the change date, so it stays at 28
  // February; adding to the previous result would move it into March.
  v.DataTrocaAlterada();
  EXPECT_EQ(t.FieldByName(QStringLiteral("DATAPROXIMATROCA")).AsDateTime().toQDate(), QDate(2025, 2, 28));
  t.FieldByName(QStringLiteral("KMATUAL")).SetAsFloat(10000);
  // 10000 plus the vehicle's interval of 5000 gives 15000.
  v.KmAtualAlterado();
  EXPECT_EQ(t.FieldByName(QStringLiteral("KMPROXIMATROCA")).AsFloat(), 15000);
  // An empty text takes away the oil that the vehicle supplied, which makes the post fail.
  v.OleoDaTroca(QString());
  EXPECT_EQ(Refusa([&] { v.GravarTroca(); }), QStringLiteral("É necessário escolher um tipo de óleo."));
  v.OleoDaTroca(QStringLiteral("5W40"));  // a new oil type
  EXPECT_EQ(Refusa([&] { v.GravarTroca(); }), QString());
  // Posting the change also carries its km to the vehicle.
  EXPECT_EQ(Valor(QStringLiteral("select kilometragem from objcli where codobj = 10")).toInt(), 10000);
  EXPECT_EQ(
      Valor(QStringLiteral("select o.descricao from trocaoleo t join oleo o on o.id = t.idoleo")).toString(),
      QStringLiteral("5W40"));

  // An old change posted with km 0 leaves the odometer at the latest change's km.
  v.NovaTroca();
  // Dated before the change of January 2025, so it is the second one entered but not the latest.
  t.FieldByName(QStringLiteral("DATATROCA")).SetAsDateTime(TDateTime::EncodeDate(2024, 6, 1));
  EXPECT_EQ(Refusa([&] { v.GravarTroca(); }), QString());
  EXPECT_EQ(Valor(QStringLiteral("select kilometragem from objcli where codobj = 10")).toInt(), 10000);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from trocaoleo where idveiculo = 10 and idcliente = 5")).toInt(),
      2);
}

TEST_F(VeiculosCliente, ExclusaoDeVeiculo) {
  Veiculo(10, 5, 1, 5000, "COM0001");
  Veiculo(11, 5, 1, 5000, "SEM0001");
  // A vehicle of another client, there to show that the delete touches just the current one.
  Veiculo(12, 6, 1, 5000, "OUT0001");
  Executa(QStringLiteral(
      "insert into trocaoleo (id, idcliente, idveiculo, idoleo, datatroca) values (1, 5, 10, 1, "
      "'2025-01-01')"));
  TVeiculosCliente v(Dados());
  v.AbrirCliente(5);
  ASSERT_EQ(v.VeiculoAtual(), 10);
  EXPECT_EQ(Refusa([&] { v.ExcluirVeiculo(); }),
            QStringLiteral("Existem trocas de Óleo lançadas para este veículo, não é possível excluir."));
  // The refused delete left the cursor on vehicle 10; Next moves to 11, which has no changes.
  v.TBVeiculos->Next();
  ASSERT_EQ(v.VeiculoAtual(), 11);
  EXPECT_EQ(v.TBTrocas->IsEmpty(), true);  // moving to another vehicle reloaded its changes
  v.ExcluirVeiculo();
  // The inner query sorts the codes before list joins them, which gives the text a fixed order.
  EXPECT_EQ(Valor(QStringLiteral("select list(codobj) from (select codobj from objcli order by codobj)"))
                .toString(),
            QStringLiteral("10,12"));
}

TEST_F(VeiculosCliente, RelatorioSoTrocasPrevistasNoPeriodo) {
  Veiculo(10, 5, 1, 5000, "DENTRO1");
  Veiculo(11, 5, 1, 5000, "FORA001");
  // A vehicle without any change has no due date and must not appear.
  Veiculo(12, 6, 1, 5000, "SEMTROC");
  // Due on the last day of the period, which counts as inside; the change below is due one day
  // later and stays out.
  Executa(
      QStringLiteral("insert into trocaoleo (id, idcliente, idveiculo, idoleo, datatroca, dataproximatroca) "
                     "values (1, 5, 10, 1, '2025-01-01', '2025-03-31')"));
  Executa(
      QStringLiteral("insert into trocaoleo (id, idcliente, idveiculo, idoleo, datatroca, dataproximatroca) "
                     "values (2, 5, 11, 1, '2025-01-01', '2025-04-01')"));
  // The connection is the data module's own; both parameters are set before Open, which runs the
  // statement.
  TLXQuery q(nullptr, Dados().ZConnection1);
  q.SetSQL(TVeiculosCliente::SqlTrocasPrevistas());
  q.ParamByName(QStringLiteral("inicio")).Value = QDate(2025, 3, 1);
  q.ParamByName(QStringLiteral("fim")).Value = QDate(2025, 3, 31);
  q.Open();
  QStringList placas;
  for (q.First(); !q.Eof(); q.Next()) placas << q.FieldByName(QStringLiteral("MODELPLACA")).AsString();
  EXPECT_EQ(placas, QStringList{"DENTRO1"});
  EXPECT_EQ(TVeiculosCliente::TituloTrocasPrevistas(QDate(2025, 3, 1), QDate(2025, 3, 31)),
            QStringLiteral("Relatório de Trocas de Óleo Previstas no Período de 01/03/2025 à 31/03/2025"));
}

}  // namespace
