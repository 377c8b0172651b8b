// The dataset API on the in-memory table: fields, states, events, navigation, Locate,
// filter and sort, conversions and null handling.
#include <gtest/gtest.h>

#include "platform/data/criabanco.h"
#include "platform/data/dberro.h"
#include "platform/data/dbparams.h"
#include "platform/data/memtable.h"

using namespace zun::data;

namespace {
// Fields must be defined before CreateDataSet, which fixes the structure and leaves the table
// open, empty and in dsBrowse.
void abreItens(TMemTable& t) {
  t.AddField("Codigo", TFieldType::ftInteger);
  t.AddField("Nome", TFieldType::ftString, 10);
  t.AddField("Valor", TFieldType::ftCurrency);
  t.AddField("Data", TFieldType::ftDate);
  t.CreateDataSet();
}
// Field names are found whatever their case, so CODIGO reaches Codigo. Data is not set and stays
// null in these rows. The new row goes to the end and is still the current one after Post.
void insere(TMemTable& t, int cod, const QString& nome, double valor) {
  t.Append();
  t.FieldByName("CODIGO").SetAsInteger(cod);
  t.FieldByName("nome").SetAsString(nome);
  t.FieldByName("Valor").SetAsFloat(valor);
  t.Post();
}
}  // namespace

TEST(DataSet, StatesAndEditingCycle) {
  TMemTable t;
  abreItens(t);
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Eof());
  EXPECT_THROW(t.FieldByName("NOME").SetAsString("x"), EDatabaseError);  // not in edit mode

  insere(t, 1, "Arroz", 10);
  insere(t, 2, "Feijão", 7.5);
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 2);  // Append leaves the new row current

  t.First();
  t.Edit();
  t.FieldByName("NOME").SetAsString("Açúcar");
  // Modified turns true with the first value written, and Cancel then brings back the stored
  // Arroz.
  EXPECT_TRUE(t.Modified());
  t.Cancel();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Arroz");

  // Insert goes before the current row.
  t.Last();
  // The current row is the second, at index 1. The new row takes that index and pushes it down,
  // giving 1, 3, 2.
  t.Insert();
  t.FieldByName("CODIGO").SetAsInteger(3);
  t.Post();
  // RecNo counts from 0, so 1 means the second row.
  EXPECT_EQ(t.RecNo(), 1);
  t.First();
  QList<int> ordem;
  for (; !t.Eof(); t.Next()) ordem << t.FieldByName("CODIGO").AsInteger();
  EXPECT_EQ(ordem, (QList<int>{1, 3, 2}));

  // Moving away posts a pending edit.
  t.First();
  t.Edit();
  t.FieldByName("NOME").SetAsString("Milho");
  t.Next();
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  t.First();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Milho");

  // The order is 1, 3, 2 with the first row current. Deleting it makes the following row, 3,
  // current without a move.
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 3);
  t.Delete();
  t.Delete();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_THROW(t.Delete(), EDatabaseError);
  // Post needs a pending edit or insert, and in dsBrowse it raises instead of doing nothing.
  EXPECT_THROW(t.Post(), EDatabaseError);
  // Edit on an empty dataset inserts.
  t.Edit();
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
}

TEST(DataSet, EventsFireInOrderAndBeforeHandlersCanRefuse) {
  TMemTable t;
  QStringList log;
  auto registra = [&log](const char* n) { return [&log, n](TDataSet&) { log << n; }; };
  t.BeforeOpen = registra("BeforeOpen");
  t.AfterOpen = registra("AfterOpen");
  // Values set here are defaults, not user input: Modified is still false after Append although
  // VALOR already holds 1.
  t.OnNewRecord = [&log](TDataSet& d) {
    log << "OnNewRecord";
    d.FieldByName("VALOR").SetAsFloat(1);  // defaults of a new row
  };
  // A handler refuses by throwing. The exception reaches the caller of Post with its own type, and
  // the row stays in dsInsert with its values, so it can be corrected and posted again.
  t.BeforePost = [&log](TDataSet& d) {
    log << "BeforePost";
    if (d.FieldByName("NOME").AsString().isEmpty()) throw EOvException("Informe o nome");
  };
  t.AfterPost = registra("AfterPost");
  t.BeforeDelete = registra("BeforeDelete");
  // The handlers are set before the table is opened, or BeforeOpen and AfterOpen would be missed.
  abreItens(t);
  t.Append();
  EXPECT_FALSE(t.Modified());
  EXPECT_EQ(t.FieldByName("VALOR").AsFloat(), 1);
  EXPECT_THROW(t.Post(), EOvException);
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.FieldByName("NOME").SetAsString("ok");
  t.Post();
  t.Delete();
  // BeforePost appears twice, for the refused Post and for the good one, while AfterPost follows
  // only the Post that stored the row.
  EXPECT_EQ(log, (QStringList{"BeforeOpen", "AfterOpen", "OnNewRecord", "BeforePost", "BeforePost",
                              "AfterPost", "BeforeDelete"}));
}

TEST(DataSet, CalculatedFieldsFollowTheirInputs) {
  TMemTable t;
  t.AddField("QTD", TFieldType::ftFloat);
  t.AddField("PRECO", TFieldType::ftCurrency);
  t.AddCalcField("TOTAL", TFieldType::ftCurrency);
  // The handler may write calculated fields only; a write to QTD raises even though the row is
  // being inserted.
  t.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("TOTAL").SetAsCurrency(d.FieldByName("QTD").AsCurrency() *
                                         d.FieldByName("PRECO").AsCurrency());
    EXPECT_THROW(d.FieldByName("QTD").SetAsFloat(0), EDatabaseError);  // only calculated fields here
  };
  t.CreateDataSet();
  t.Append();
  t.FieldByName("QTD").SetAsFloat(3);
  t.FieldByName("PRECO").SetAsFloat(2.5);
  // The total is up to date before Post: 3 times 2.5 gives 7.5 as soon as both inputs are set.
  EXPECT_EQ(t.FieldByName("TOTAL").AsCurrency(), Currency(7.5));
  t.Post();
  EXPECT_EQ(t.FieldByName("TOTAL").AsString(), "7,5");
  EXPECT_TRUE(t.FieldByName("TOTAL").Calculated());
}

TEST(DataSet, LocateLookupFilterAndSort) {
  TMemTable t;
  abreItens(t);
  insere(t, 1, "Banana", 3);
  insere(t, 2, "abacaxi", 9);
  insere(t, 3, "Abacate", 5);
  t.First();
  // Without options the comparison minds case, so abacate does not match Abacate.
  EXPECT_FALSE(t.Locate("NOME", "abacate"));
  EXPECT_EQ(t.RecNo(), 0);  // unchanged when nothing is found
  EXPECT_TRUE(t.Locate("NOME", "abacate", {.CaseInsensitive = true}));
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 3);
  // Both abacaxi and Abacate begin with aba. The search starts at the first row, not at the
  // current one, so it finds code 2 although code 3 was current.
  EXPECT_TRUE(t.Locate("NOME", "aba", {.CaseInsensitive = true, .PartialKey = true}));
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 2);
  // Semicolons separate the fields, and the values pair with them in order. Each value is
  // converted to its field's type, so the text 3 matches the amount 3.
  EXPECT_TRUE(t.Locate("CODIGO;VALOR", {1, "3"}));
  // A value that cannot be converted just matches nothing, whereas an unknown field name, below,
  // raises.
  EXPECT_FALSE(t.Locate("CODIGO", "não é número"));
  EXPECT_EQ(t.Lookup("CODIGO", {3}, "NOME").toString(), "Abacate");
  EXPECT_TRUE(t.Lookup("CODIGO", {9}, "NOME").isNull());
  EXPECT_THROW(t.Locate("INEXISTENTE", 1), EDatabaseError);

  // Sorting ignores case. By character code, Banana would come before abacaxi.
  t.SetIndexFieldNames("NOME");
  QStringList nomes;
  for (t.First(); !t.Eof(); t.Next()) nomes << t.FieldByName("NOME").AsString();
  EXPECT_EQ(nomes, (QStringList{"Abacate", "abacaxi", "Banana"}));
  t.SetIndexFieldNames("VALOR DESC");
  // No First is needed: after the new sort the row with the highest value, 9, is current.
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 2);

  // The filter keeps 9 and 5 and drops 3. Hidden rows are neither counted nor found by Locate, and
  // they come back when the filter is switched off.
  t.OnFilterRecord = [](TDataSet& d) { return d.FieldByName("VALOR").AsFloat() > 4; };
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_FALSE(t.Locate("CODIGO", 1));
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST(DataSet, InMemoryFieldsCutTextsAndCheckDefinitions) {
  TMemTable t;
  t.AddField("NOME", TFieldType::ftString, 5);
  // The last argument makes the field required, which is checked at Post and not while the row is
  // being filled.
  t.AddField("OBRIGATORIO", TFieldType::ftInteger, 0, true);
  EXPECT_THROW(t.AddField("nome", TFieldType::ftString, 3), EDatabaseError);
  t.CreateDataSet();
  EXPECT_THROW(t.AddField("OUTRO", TFieldType::ftString), EDatabaseError);
  t.Append();
  // The text is cut to the field's 5 characters without an error.
  t.FieldByName("NOME").SetAsString("Conceição");
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Conce");
  try {
    t.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "O campo 'OBRIGATORIO' precisa de um valor");
  }
  // Zero is a value, not null, so it satisfies the required field. The failed Post left the row
  // open for this correction.
  t.FieldByName("OBRIGATORIO").SetAsInteger(0);
  t.Post();
  // This removes the rows but keeps the fields and leaves the table open.
  t.EmptyDataSet();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Active());
  TMemTable vazia;
  EXPECT_THROW(vazia.Open(), EDatabaseError);
}

TEST(DataSet, ConversionsAndNulls) {
  TMemTable t;
  t.AddField("S", TFieldType::ftString, 30);
  t.AddField("I", TFieldType::ftInteger);
  t.AddField("F", TFieldType::ftFloat);
  t.AddField("C", TFieldType::ftBCD);
  t.AddField("D", TFieldType::ftDate);
  t.AddField("DT", TFieldType::ftDateTime);
  t.AddField("B", TFieldType::ftBoolean);
  t.CreateDataSet();
  t.Append();
  // A null reads as an empty text or 0 for every type, so only IsNull tells it from a real zero.
  for (const char* n : {"S", "I", "F", "C", "D", "DT", "B"}) {
    EXPECT_TRUE(t.FieldByName(n).IsNull()) << n;
    EXPECT_EQ(t.FieldByName(n).AsString(), "") << n;
    EXPECT_EQ(t.FieldByName(n).AsInteger(), 0) << n;
  }
  EXPECT_TRUE(t.FieldByName("DT").AsDateTime().isNull());

  struct Caso {
    const char* campo;
    QString texto;
    QString lido;
  };
  // Texts are read leniently and written back in one form. With a comma present the dot groups
  // thousands, while in 2.5 it is the decimal mark. The ftBCD field keeps four decimals, so
  // 10,12345 is rounded to 10,1235. Date and time always show seconds.
  const Caso casos[] = {{"I", " 42 ", "42"},
                        {"F", "1.234,5", "1234,5"},
                        {"F", "2.5", "2,5"},
                        {"C", "10,12345", "10,1235"},
                        {"D", "29/02/2024", "29/02/2024"},
                        {"DT", "01/03/2024 13:45", "01/03/2024 13:45:00"},
                        {"DT", "2024-03-01T08:00:00", "01/03/2024 08:00:00"},
                        {"B", "S", "True"},
                        {"B", "não", "False"},
                        {"S", "Olá", "Olá"}};
  for (const Caso& c : casos) {
    t.FieldByName(c.campo).SetAsString(c.texto);
    EXPECT_EQ(t.FieldByName(c.campo).AsString(), c.lido) << c.campo << " " << c.texto.toStdString();
  }
  // A day that does not exist is refused rather than carried over into March.
  for (const char* ruim : {"abc", "31/02/2024"}) {
    EXPECT_THROW(t.FieldByName("D").SetAsString(ruim), EConvertError) << ruim;
    EXPECT_THROW(t.FieldByName("I").SetAsString(ruim), EConvertError) << ruim;
  }
  // An integer field refuses a fraction instead of rounding it.
  EXPECT_THROW(t.FieldByName("I").SetAsString("1,5"), EConvertError);
  t.FieldByName("I").SetAsString("");  // an empty text clears a number
  EXPECT_TRUE(t.FieldByName("I").IsNull());
  t.FieldByName("D").SetAsDateTime(TDateTime::EncodeDate(2000, 1, 2));
  EXPECT_EQ(t.FieldByName("D").AsDateTime(), TDateTime::EncodeDate(2000, 1, 2));
  // A null TDateTime clears the field rather than storing a zero date.
  t.FieldByName("D").SetAsDateTime(TDateTime());
  EXPECT_TRUE(t.FieldByName("D").IsNull());
  t.FieldByName("C").SetAsCurrency(Currency::fromRaw(-12345));
  EXPECT_EQ(t.FieldByName("C").AsCurrency().raw(), -12345);
  // The pattern uses the comma for grouping and the dot for decimals, whatever the output marks:
  // 1234.5 shows as 1.234,50.
  t.FieldByName("F").DisplayFormat = "#,##0.00";
  t.FieldByName("F").SetAsFloat(1234.5);
  EXPECT_EQ(t.FieldByName("F").DisplayText(), "1.234,50");
}

TEST(SqlText, NamedParametersBecomePositional) {
  struct Caso {
    const char* sql;
    const char* esperado;
    QStringList ordem;
  };
  // Colons inside literals, quoted names and comments, and the double colon of a cast, are no
  // parameters. ordem has one entry per question mark, as spelled there, so a name used twice is
  // listed twice and its value must be bound twice.
  const Caso casos[] = {
      {"select * from t where a=:A and b = :b", "select * from t where a=? and b = ?", {"A", "b"}},
      {"update t set x=:V where id=:ID or pai=:id",
       "update t set x=? where id=? or pai=?",
       {"V", "ID", "id"}},
      {"select ':nao', \"col:x\" from t where h = '10:30' and c=:C",
       "select ':nao', \"col:x\" from t where h = '10:30' and c=?",
       {"C"}},
      {"select 'it''s :x' from t -- :coment\nwhere a=:A",
       "select 'it''s :x' from t -- :coment\nwhere a=?",
       {"A"}},
      {"select x::int /* :y */ from t", "select x::int /* :y */ from t", {}},
  };
  for (const Caso& c : casos) {
    const TSqlParametrizado p = LeParametros(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.sql, QString::fromUtf8(c.esperado));
    EXPECT_EQ(p.ordem, c.ordem) << c.sql;
  }
  // nomes lists each parameter once, ignoring case and keeping the first spelling.
  EXPECT_EQ(LeParametros("a=:ID or b=:id").nomes, QStringList{"ID"});
}

TEST(SqlText, ScriptsSplitIntoStatements) {
  // SET TERM changes the terminator, so semicolons in the trigger's body do not split it. SET TERM
  // and both forms of commit are left out of the result, and so are the comments before a
  // statement.
  const QStringList cmds =
      SeparaComandos(QStringLiteral("-- comentário; com ponto e vírgula\n"
                                    "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b');\n"
                                    "/* bloco ; */ INSERT INTO A VALUES ('x');\n"
                                    "COMMIT;\n"
                                    "SET TERM ^ ;\n"
                                    "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'y'; END^\n"
                                    "SET TERM ; ^\n"
                                    "commit work;\n"
                                    "SELECT 1 FROM RDB$DATABASE"));
  ASSERT_EQ(cmds.size(), 4);
  EXPECT_EQ(cmds[0], "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b')");
  EXPECT_EQ(cmds[1], "INSERT INTO A VALUES ('x')");
  EXPECT_EQ(cmds[2], "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'y'; END");
  // The last statement counts even without a terminator.
  EXPECT_EQ(cmds[3], "SELECT 1 FROM RDB$DATABASE");
}
