// The in-memory table of the report datasets: typed fields with sizes, case-insensitive
// lookup, rows appended and read back, unset fields null, and the eighteen datasets with the
// field names the page renderer reads.
#include <gtest/gtest.h>

#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/danfe/ovtabelamemoria.h"

namespace {

// Writes one full row and one with just a name, then reads them in two ways: through the cursor
// with First, Next and Eof, and by row index without moving it.
TEST(TabelaMemoria, TextoCortadoNoTamanhoEValoresTipados) {
  TOvTabelaMemoria t(QStringLiteral("Teste"));
  // Five characters, not bytes: ÁRVORES is cut to ÁRVOR even though Á takes two bytes in UTF-8.
  t.AddFieldDef(QStringLiteral("Nome"), TOvTipoCampo::ftString, 5);
  t.AddFieldDef(QStringLiteral("Valor"), TOvTipoCampo::ftFloat);
  t.AddFieldDef(QStringLiteral("Qtd"), TOvTipoCampo::ftInteger);
  t.AddFieldDef(QStringLiteral("Quando"), TOvTipoCampo::ftDateTime);
  t.AddFieldDef(QStringLiteral("Texto"), TOvTipoCampo::ftBlob);
  // Opens the table with no rows; until then Append raises an error.
  t.CreateDataSet();
  ASSERT_TRUE(t.Active());
  EXPECT_TRUE(t.IsEmpty());

  t.Append();
  t.FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("ÁRVORES"));
  // Text given to a numeric field uses the decimal comma, and Texto returns it in the same form.
  t.FieldByName(QStringLiteral("VALOR")).SetAsString(QStringLiteral("12,5"));
  t.FieldByName(QStringLiteral("qtd")).SetAsInteger(7);
  t.FieldByName(QStringLiteral("quando")).SetAsDateTime(TDateTime::EncodeDateTime(2024, 3, 1, 10, 20, 30));
  t.FieldByName(QStringLiteral("texto")).SetAsString(QString(300, u'x') + QStringLiteral("ç"));
  t.Post();
  t.Append();
  t.FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("B"));
  t.Post();

  ASSERT_EQ(t.RecordCount(), 2);
  t.First();
  EXPECT_EQ(t.FieldByName(QStringLiteral("Nome")).AsString(), QStringLiteral("ÁRVOR"));
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("Valor")).AsFloat(), 12.5);
  EXPECT_EQ(t.FieldByName(QStringLiteral("Qtd")).AsInteger(), 7);
  EXPECT_EQ(t.FieldByName(QStringLiteral("Quando")).AsString(), QStringLiteral("01/03/2024 10:20:30"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("Texto")).AsString().size(), 301);  // bytes are not cut
  // Moves to the second row. Eof turns true only after a further Next goes past the last row.
  t.Next();
  EXPECT_FALSE(t.Eof());
  EXPECT_TRUE(t.FieldByName(QStringLiteral("Valor")).IsNull());
  // A null number reads as 0, so IsNull is the way to tell it from a stored zero.
  EXPECT_EQ(t.FieldByName(QStringLiteral("Valor")).AsFloat(), 0.0);
  t.Next();
  EXPECT_TRUE(t.Eof());

  // Reading any row without moving.
  EXPECT_EQ(t.Texto(0, QStringLiteral("NOME")), QStringLiteral("ÁRVOR"));
  EXPECT_EQ(t.Texto(1, QStringLiteral("nome")), QStringLiteral("B"));
  EXPECT_EQ(t.Texto(0, QStringLiteral("Valor")), QStringLiteral("12,5"));
  EXPECT_EQ(t.Texto(0, QStringLiteral("Quando")), QStringLiteral("01/03/2024 10:20:30"));
  EXPECT_EQ(t.Texto(1, QStringLiteral("Valor")), QString());
  // Reading by index is tolerant: a row past the end or an unknown field gives an invalid value,
  // where FieldByName would throw.
  EXPECT_FALSE(t.Valor(2, QStringLiteral("Nome")).isValid());
  EXPECT_FALSE(t.Valor(0, QStringLiteral("NaoExiste")).isValid());
}

// Misuse raises an exception at the call that causes it. The steps follow the life of the table:
// defining fields, appending too early, looking up names, writing outside a row, and a bad
// conversion.
TEST(TabelaMemoria, ErrosDeUsoSaoClaros) {
  TOvTabelaMemoria t(QStringLiteral("Teste"));
  t.AddFieldDef(QStringLiteral("Valor"), TOvTipoCampo::ftFloat);
  // Names are compared without case, so VALOR clashes with Valor even though its type differs.
  EXPECT_THROW(t.AddFieldDef(QStringLiteral("VALOR"), TOvTipoCampo::ftString, 3), EOvTabelaMemoria);
  EXPECT_THROW(t.Append(), EOvTabelaMemoria);  // not open
  t.CreateDataSet();
  // FindField answers null for an unknown name, for callers that can do without the field;
  // FieldByName throws.
  EXPECT_EQ(t.FindField(QStringLiteral("Outro")), nullptr);
  EXPECT_THROW(t.FieldByName(QStringLiteral("Outro")), EOvTabelaMemoria);
  EXPECT_THROW(t.FieldByName(QStringLiteral("Valor")).SetAsFloat(1), EOvTabelaMemoria);  // not appending
  t.Append();
  EXPECT_THROW(t.FieldByName(QStringLiteral("Valor")).SetAsString(QStringLiteral("abc")), EConvertError);
  // Drops the row in progress after the failed conversion, so nothing half filled reaches the
  // table.
  t.Cancel();
  EXPECT_TRUE(t.IsEmpty());
}

// Creating the data set again removes the rows but keeps the field definitions, so a table can be
// refilled without defining it anew.
TEST(TabelaMemoria, RecriarEsvaziaEMantemDefinicoes) {
  TOvTabelaMemoria t(QStringLiteral("Teste"));
  t.AddFieldDef(QStringLiteral("A"), TOvTipoCampo::ftString, 2);
  t.CreateDataSet();
  t.Append();
  t.FieldByName(QStringLiteral("A")).SetAsString(QStringLiteral("x"));
  t.Append();  // posts the pending row first
  t.FieldByName(QStringLiteral("A")).SetAsString(QStringLiteral("y"));
  t.Post();
  EXPECT_EQ(t.RecordCount(), 2);
  t.First();
  // Edit reopens the current row, the one First selected, and Post writes over it without adding
  // another.
  t.Edit();
  t.FieldByName(QStringLiteral("A")).SetAsString(QStringLiteral("z"));
  t.Post();
  EXPECT_EQ(t.Texto(0, QStringLiteral("A")), QStringLiteral("z"));
  t.CreateDataSet();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(t.FieldNames(), QStringList{QStringLiteral("A")});
}

// Fixes the order, names and field counts of the datasets. Adding or removing a column means
// changing the counts here as well.
TEST(DadosDANFE, DezoitoDatasetsComSeusCampos) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  // The order matters, because DataSet(i) is compared with this list by position.
  const QStringList nomes = {"Identificacao", "Emitente",      "Destinatario",   "DadosProdutos",
                             "Parametros",    "Duplicatas",    "CalculoImposto", "Transportador",
                             "Veiculo",       "Volumes",       "Eventos",        "ISSQN",
                             "Fatura",        "LocalRetirada", "LocalEntrega",   "InformacoesAdicionais",
                             "Pagamento",     "Inutilizacao"};
  // Stops here on another count, since the loop below goes through 18 indexes.
  ASSERT_EQ(dados.DataSetCount(), 18);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(dados.DataSet(i).Name(), nomes[i]);
  // Compares addresses: the lookup ignores case and must give the very object the accessor
  // returns, not a copy.
  EXPECT_EQ(dados.DataSetByName(QStringLiteral("dadosprodutos")), &dados.cdsDadosProdutos());
  EXPECT_EQ(dados.DataSetByName(QStringLiteral("Outro")), nullptr);

  // The note datasets exist empty at once; events and voiding get their fields at each fill.
  EXPECT_TRUE(dados.cdsParametros().Active());
  EXPECT_EQ(dados.cdsDadosProdutos().FieldCount(), 41);
  EXPECT_EQ(dados.cdsParametros().FieldCount(), 37);
  EXPECT_EQ(dados.cdsCalculoImposto().FieldCount(), 25);
  // Not open and without fields until the first fill, unlike the note datasets.
  EXPECT_FALSE(dados.cdsEventos().Active());
  EXPECT_EQ(dados.cdsEventos().FieldCount(), 0);
  EXPECT_EQ(dados.cdsIdentificacao().FieldByName(QStringLiteral("mod_")).Size(), 2);
  // Text beyond this size would be cut, as the string fields of the table do.
  EXPECT_EQ(dados.cdsInformacoesAdicionais().FieldByName(QStringLiteral("OBS")).Size(), 6900);
}

}  // namespace
