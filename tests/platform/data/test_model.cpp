// The grid model and the widget binder over datasets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dbquery.h"
#include "platform/data/memtable.h"
#include "tests/support/firebirddb.h"
#include "tests/support/qtapp.h"

using namespace zun::data;

TEST(DataSetModel, FetchesLazilyAndFollowsTheDataset) {
  const QString caminho = zuntest::criaBancoTeste(
      "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), VALOR NUMERIC(15,2));\n"
      "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2000) DO BEGIN "
      "INSERT INTO T VALUES (:I, 'n' || :I, :I * 0.25); I = I + 1; END END^\nSET TERM ; ^\n",
      false);
  TDBConnection con;
  zuntest::ConfiguraEmbutido(con, caminho);
  TQuery q(nullptr, &con);
  q.SetSQL("SELECT * FROM T ORDER BY ID");
  q.Open();
  TDataSetModel m(&q);
  m.SetColumns("NOME;VALOR");
  m.SetCaption("VALOR", "Valor (R$)");
  EXPECT_EQ(m.columnCount(), 2);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Valor (R$)");
  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "NOME");
  const int primeiro = m.rowCount();
  EXPECT_GT(primeiro, 0);
  EXPECT_LT(primeiro, 2000);
  EXPECT_TRUE(m.canFetchMore({}));
  m.fetchMore({});
  EXPECT_GT(m.rowCount(), primeiro);
  EXPECT_EQ(m.data(m.index(2, 1)).toString(), "0,75");
  EXPECT_EQ(m.data(m.index(2, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

  // Navigation of the dataset past the fetched rows shows in the grid too.
  q.Last();
  EXPECT_EQ(m.rowCount(), 2000);
  EXPECT_FALSE(m.canFetchMore({}));

  // Editing a cell posts the row.
  ASSERT_TRUE(m.setData(m.index(0, 0), "primeiro"));
  con.Commit();
  QSqlQuery c(con.Database());
  c.exec("SELECT NOME FROM T WHERE ID = 1");
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.value(0).toString(), "primeiro");
  // A value that does not fit is refused and reported; the row keeps its value.
  int falhas = 0;
  QObject::connect(&m, &TDataSetModel::postFailed, [&falhas](const QString&) { ++falhas; });
  EXPECT_FALSE(m.setData(m.index(0, 1), "não é número"));
  EXPECT_EQ(falhas, 1);
  EXPECT_EQ(q.State(), TDataSetState::dsBrowse);

  q.Close();
  EXPECT_EQ(m.rowCount(), 0);
}

TEST(DataBinder, WidgetsShowAndWriteTheirFields) {
  TMemTable t;
  t.AddField("NOME", TFieldType::ftString, 30);
  t.AddField("ATIVO", TFieldType::ftString, 1);
  t.AddField("NASC", TFieldType::ftDate);
  t.AddField("UF", TFieldType::ftString, 2);
  t.AddField("CODCIDADE", TFieldType::ftInteger);
  t.CreateDataSet();
  TMemTable cidades;
  cidades.AddField("COD", TFieldType::ftInteger);
  cidades.AddField("NOME", TFieldType::ftString, 40);
  cidades.CreateDataSet();
  for (auto [cod, nome] : {std::pair{10, "Curitiba"}, std::pair{20, "Maringá"}}) {
    cidades.Append();
    cidades.FieldByName("COD").SetAsInteger(cod);
    cidades.FieldByName("NOME").SetAsString(nome);
    cidades.Post();
  }
  for (const char* nome : {"Ana", "Bruno"}) {
    t.Append();
    t.FieldByName("NOME").SetAsString(nome);
    t.FieldByName("ATIVO").SetAsString("S");
    t.FieldByName("UF").SetAsString("PR");
    t.FieldByName("CODCIDADE").SetAsInteger(20);
    t.Post();
  }
  t.First();

  QLineEdit edNome;
  QCheckBox ckAtivo;
  QDateEdit edNasc;
  QComboBox cbUF, cbCidade;
  cbUF.addItems({"PR", "SC", "SP"});
  TDataBinder b(&t);
  b.Bind(&edNome, "NOME");
  b.Bind(&ckAtivo, "ATIVO", "S", "N");
  b.Bind(&edNasc, "NASC");
  b.Bind(&cbUF, "UF");
  b.BindLookup(&cbCidade, "CODCIDADE", &cidades, "COD", "NOME");
  EXPECT_EQ(edNome.text(), "Ana");
  EXPECT_TRUE(ckAtivo.isChecked());
  EXPECT_EQ(cbUF.currentText(), "PR");
  EXPECT_EQ(cbCidade.currentText(), "Maringá");

  Q_EMIT edNome.textEdited("Ana Maria");
  ckAtivo.setChecked(false);
  cbUF.setCurrentText("SC");
  cbCidade.setCurrentIndex(0);
  edNasc.setDate(QDate(1990, 5, 17));
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  b.Post();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Ana Maria");
  EXPECT_EQ(t.FieldByName("ATIVO").AsString(), "N");
  EXPECT_EQ(t.FieldByName("UF").AsString(), "SC");
  EXPECT_EQ(t.FieldByName("CODCIDADE").AsInteger(), 10);
  EXPECT_EQ(t.FieldByName("NASC").AsString(), "17/05/1990");

  t.Next();
  EXPECT_EQ(edNome.text(), "Bruno");
  EXPECT_EQ(cbUF.currentText(), "PR");
  Q_EMIT edNome.textEdited("Beto");
  b.Cancel();
  EXPECT_EQ(edNome.text(), "Bruno");
  t.Close();
  EXPECT_FALSE(edNome.isEnabled());
}

// A row without a date shows a blank date edit, not the widget's minimum date; a date typed in
// is written, and the edit set back to its blank minimum empties the field again. A form's own
// minimum date stays a date like any other.
TEST(DataBinder, AnEmptyDateReadsBlankAndClearsTheField) {
  TMemTable t;
  t.AddField("NASC", TFieldType::ftDate);
  t.CreateDataSet();
  t.Append();
  t.Post();
  QDateEdit edNasc;
  edNasc.setDisplayFormat("dd/MM/yyyy");
  QDateEdit edPrazo;
  edPrazo.setDisplayFormat("dd/MM/yyyy");
  edPrazo.setMinimumDate(QDate(2026, 1, 1));
  TDataBinder b(&t);
  b.Bind(&edNasc, "NASC");
  b.Bind(&edPrazo, "NASC");
  EXPECT_EQ(edNasc.text().trimmed(), "");
  EXPECT_EQ(edPrazo.text(), "01/01/2026");

  edNasc.setDate(QDate(1990, 5, 17));
  b.Post();
  EXPECT_EQ(t.FieldByName("NASC").AsString(), "17/05/1990");
  EXPECT_EQ(edNasc.text(), "17/05/1990");
  edNasc.setDate(edNasc.minimumDate());
  b.Post();
  EXPECT_TRUE(t.FieldByName("NASC").IsNull());
  EXPECT_EQ(edNasc.text().trimmed(), "");

  edPrazo.setDate(QDate(2026, 3, 1));
  edPrazo.setDate(QDate(2026, 1, 1));
  b.Post();
  EXPECT_EQ(t.FieldByName("NASC").AsString(), "01/01/2026");
}

// The drop-down calendar of a blank date box opens on today, not on the box's minimum, and the box
// stays blank until a day is picked; a date of the row opens the calendar on that date. Both the
// widget's own minimum and a form's blank minimum, with the pop-up switched on before or after
// the box is bound.
TEST(DataBinder, TheCalendarOfABlankDateOpensOnToday) {
  const QDate hoje = QDate::currentDate();
  const auto iso = [](const QDate& d) { return d.toString(Qt::ISODate).toStdString(); };
  for (const bool formulario : {false, true}) {
    SCOPED_TRACE(formulario);
    TMemTable t;
    t.AddField("NASC", TFieldType::ftDate);
    t.CreateDataSet();
    t.Append();
    t.Post();
    QDateEdit ed;
    ed.setDisplayFormat("dd/MM/yyyy");
    if (formulario) {
      ed.setMinimumDate(QDate(1900, 1, 1));
      ed.setSpecialValueText(" ");
    } else {
      ed.setCalendarPopup(true);
    }
    TDataBinder b(&t);
    b.Bind(&ed, "NASC");
    ed.setCalendarPopup(true);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    const auto abre = [&ed] {
      QTest::mouseClick(&ed, Qt::LeftButton, {}, QPoint(ed.width() - 4, ed.height() / 2));
      return ed.calendarWidget();
    };

    QCalendarWidget* c = abre();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->yearShown(), hoje.year());
    EXPECT_EQ(c->monthShown(), hoje.month());
    EXPECT_EQ(iso(c->selectedDate()), iso(hoje));
    EXPECT_EQ(ed.text().trimmed(), "");
    c->window()->close();
    EXPECT_EQ(ed.text().trimmed(), "");
    EXPECT_TRUE(t.FieldByName("NASC").IsNull());

    // Opened again and the day taken: the box and the field get it.
    c = abre();
    EXPECT_EQ(c->monthShown(), hoje.month());
    QTest::keyClick(c->focusWidget() ? c->focusWidget() : c, Qt::Key_Return);
    EXPECT_EQ(iso(ed.date()), iso(hoje));
    b.Post();
    EXPECT_EQ(iso(t.FieldByName("NASC").AsDateTime().toQDate()), iso(hoje));

    t.Edit();
    t.FieldByName("NASC").SetValue(QDate(1990, 5, 17));
    t.Post();
    c = abre();
    EXPECT_EQ(c->yearShown(), 1990);
    EXPECT_EQ(c->monthShown(), 5);
    c->window()->close();
  }
}

int main(int argc, char** argv) {
  zuntest::qtApp();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
