// Product codes: the code check's scan (with its stop), the in-place correction, the printed list,
// the generator's question opening the check, and the EAN-13 settings dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

#include "../registry/captura.h"
#include "core/lxquery.h"
#include "core/report/frmpreviewmodal.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/memtable.h"
#include "platform/registroestacao.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/codigos/codigosalfanumericos.h"
#include "products/codigos/frmgeracodigoean.h"
#include "products/codigos/frmprodcodcaracter.h"
#include "products/formulariosprodutos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zun::platform::TRegistroEstacao;

namespace {

// Both the setup and the assertions go through this workstation key, so what a test reads back is
// what the dialog or the generator wrote there.
const QString kConfig = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config");

class Codigos : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosProdutos();
  }
  // Runs before each test. Emptying the products makes ids, counts and the next code depend only
  // on the test's own rows. The two workstation values are reset because the EAN test changes them
  // and would otherwise leave its switch and counter to the tests after it.
  void SetUp() override {
    Executa(QStringLiteral("delete from produtos"));
    TRegistroEstacao::GravarValor(kConfig, QStringLiteral("GeraDigitoEan13"), QStringLiteral("0"));
    TRegistroEstacao::GravarValor(kConfig, QStringLiteral("Digito Inicial de Contagem"), QStringLiteral("1"));
  }
  // Inserts one product and commits at once, so the row is not left in an open transaction when
  // the code under test reads it. Ids come from the caller and must be distinct within a test.
  static void produto(int id, const QString& codigo, int loja = 0) {
    TLXQuery q;
    q.SetSQL(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, codloja) values (:id, :codigo, :nome, :loja)"));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    q.ParamByName(QStringLiteral("codigo")).SetAsString(codigo);
    q.ParamByName(QStringLiteral("nome")).SetAsString(QStringLiteral("PRODUTO %1").arg(id));
    q.ParamByName(QStringLiteral("loja")).SetAsInteger(loja);
    q.ExecSQL();
    Dados().ZConnection1->Commit();
  }
  // Reads the codes in the table's current order. It moves the cursor and leaves it at the end, so
  // a caller that then looks for a row has to call First again.
  static QStringList codigos(zun::data::TMemTable* t) {
    QStringList r;
    for (t->First(); !t->Eof(); t->Next()) r << t->FieldByName(QStringLiteral("CODIGO")).AsString();
    return r;
  }
};

// Of the seven codes in store 0, " 12 ", "1E5" and "77" count as numbers and stay out of the list,
// while the empty code, "1.000", "12,5" and "ABC" are listed. XYZ is not a number either, but
// belongs to store 2. The expected order is that of the codes, not of insertion: "12,5" went in
// first and comes third.
TEST_F(Codigos, CheckListsTheCodesThatAreNotNumbers) {
  const char* lista[] = {"12,5", "1.000", "", "ABC", " 12 ", "1E5", "77"};
  int id = 1;
  for (const char* c : lista) produto(id++, QString::fromUtf8(c));
  produto(id++, QStringLiteral("XYZ"), 2);  // another store
  TCodigosAlfanumericos c(Dados());
  ASSERT_TRUE(c.Verifica());
  EXPECT_EQ(codigos(c.TBPM),
            (QStringList{QString(), QStringLiteral("1.000"), QStringLiteral("12,5"), QStringLiteral("ABC")}));

  // A correction is written to the product; then the numbering gives a code again.
  c.TBPM->First();
  while (c.TBPM->FieldByName(QStringLiteral("CODIGO")).AsString() != QLatin1String("ABC")) c.TBPM->Next();
  // Taken before the edit because the code is about to change; the key still finds the product
  // afterwards.
  const int chave = c.TBPM->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
  c.TBPM->Edit();
  c.TBPM->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("500"));
  // Post alone carries the correction to the database: no other save is called before the query
  // that checks it.
  c.TBPM->Post();
  EXPECT_EQ(Valor(QStringLiteral("select codigo from produtos where codproduto = %1").arg(chave)).toString(),
            QStringLiteral("500"));
  // ABC is already 500, so turning the other three into 3 leaves store 0 with numeric codes only.
  // The null test also catches an empty code held as null.
  Executa(QStringLiteral(
      "update produtos set codigo = '3' where codigo in ('12,5', '1.000', '') or codigo is null"));
  QString novo;
  ASSERT_TRUE(Dados().GeraCodigoAutomaticoProdutos(novo, 0));
  // The highest code left in store 0 is 1E5, read as 100000, so the next one is 100001. The other
  // codes (3, 12, 77 and 500) are all lower.
  EXPECT_EQ(novo, QStringLiteral("100001"));
  EXPECT_FALSE(c.Verifica());
  EXPECT_EQ(c.TBPM->RecordCount(), 4);  // left as it was
}

// The progress callback steers the scan: true lets it go on, false stops it. The codes found up to
// the stop are kept and Verifica still returns true.
TEST_F(Codigos, StoppingTheScanListsWhatItFound) {
  Dados().ZConnection1->Commit();
  TLXQuery q;
  q.SetSQL(
      QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja) values (:i, :c, 'P', 0)"));
  for (int i = 1; i <= 5000; ++i) {
    q.ParamByName(QStringLiteral("i")).SetAsInteger(i);
    // Gives A00001 to A05000. The letter makes each code a non-number, so the rows listed equal
    // the rows scanned and the count shows exactly where the scan stopped.
    q.ParamByName(QStringLiteral("c")).SetAsString(QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')));
    q.ExecSQL();
  }
  Dados().ZConnection1->Commit();
  TCodigosAlfanumericos c(Dados());
  int visto = 0;
  ASSERT_TRUE(c.Verifica([&](int atual, int total) {
    EXPECT_EQ(total, 5000);
    visto = atual;
    // At 1200 the answer turns false. That row has already been taken, hence 1200 rows and not
    // 1199, and visto staying at 1200 shows that no further call followed.
    return atual < 1200;
  }));
  EXPECT_EQ(visto, 1200);
  EXPECT_EQ(c.TBPM->RecordCount(), 1200);
}

// NovoCodigo meets the code 12.5, asks its question and opens the check, which in turn opens the
// print preview. These windows are modal, so each reply is queued before the action that opens its
// window.
TEST_F(Codigos, GeneratorOpensTheCheckAndItPrints) {
  produto(1, QStringLiteral("10"));
  produto(2, QStringLiteral("12.5"));
  zuntest::TRoteiroUI ui;
  const QString pasta = zuntest::makeTempDir(QStringLiteral("codigos"));
  const QString pdf = pasta + QStringLiteral("/codigos.pdf");
  const QString rel = Pasta() + QStringLiteral("/rel");
  QDir().mkpath(rel);
  // QFile::copy refuses to overwrite, so a report left by an earlier run has to go first or the
  // assertion below fails.
  QFile::remove(rel + QStringLiteral("/produtoscodstring.xml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/rel/produtoscodstring.xml"),
                          rel + "/produtoscodstring.xml"));
  QStringList listados;
  ui.Responder(mrYes);
  ui.Responder([&](QDialog& d) {
    auto& f = static_cast<tfrmprodcodcaracter&>(d);
    EXPECT_EQ(QString::fromLatin1(d.metaObject()->className()), QStringLiteral("tfrmprodcodcaracter"));
    f.Verificar();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Produtos com códigos do tipo string"));
    EXPECT_TRUE(f.grCodigos->isVisibleTo(&f));
    listados = codigos(f.Logica().TBPM);
    f.resize(680, 480);
    zuntest::Captura(f, QStringLiteral("codigos_string"));
    // Queued from inside the check's own reply, just before the click, because the click returns
    // only once the preview has closed.
    ui.Responder([&](QDialog& p) {
      if (auto* preview = qobject_cast<tfrmPREVIEWModal*>(&p))
        preview->ExportaPara(QStringLiteral("pdf"), pdf);
      return 0;
    });
    f.btImprimir->click();
    return 1;
  });
  TfrmCad_Produtos_Fast cadastro;
  cadastro.show();
  cadastro.NovoCodigo();
  // Code 10 is a number and is not listed. The field checked further down stays empty: after going
  // to the check, NovoCodigo hands out no code.
  EXPECT_EQ(listados, QStringList{QStringLiteral("12.5")});
  EXPECT_TRUE(ui.Mensagens().value(0).contains(QStringLiteral("Algum produto tem código do tipo string.")));
  EXPECT_TRUE(cadastro.edCodigo->text().isEmpty());
  // Only the checks on the PDF's text need the tool; the expectations above have already run when
  // the test is skipped here.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sem pdftotext";
  const QString texto = zuntest::pdf::textoDoPdf(pdf);
  EXPECT_TRUE(texto.contains(QStringLiteral("Produtos com códigos do tipo string"))) << texto;
  EXPECT_TRUE(texto.contains(QStringLiteral("12.5"))) << texto;
}

TEST_F(Codigos, EanSettingsAreWrittenOnOKOnly) {
  zuntest::TRoteiroUI ui;
  // The same settings typed twice: Cancel (7) writes nothing, OK (1) writes them.
  auto preenche = [](bool ok) {
    // Each call builds a new dialog, so the box being unchecked the second time also shows that
    // Cancel stored nothing.
    TfrmGeraCodigoEAN d;
    EXPECT_FALSE(d.ckGeraDigito->isChecked());
    d.ckGeraDigito->setChecked(true);
    d.edContagem->setText(QStringLiteral("41"));
    d.edPais->setText(QStringLiteral("789"));
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand.
    d.edPais->textEdited(d.edPais->text());
    d.edEmpresa->setText(QStringLiteral("1234"));
    d.edEmpresa->textEdited(d.edEmpresa->text());
    (ok ? d.btOK : d.btCancelar)->click();
    return d.result();
  };
  EXPECT_EQ(preenche(false), 7);
  EXPECT_EQ(TRegistroEstacao::LerValor(kConfig, QStringLiteral("GeraDigitoEan13"), QString()),
            QStringLiteral("0"));
  EXPECT_NE(Valor(QStringLiteral("select gtin_pais from confsistema where codloja = 0")).toString(),
            QStringLiteral("789"));
  EXPECT_EQ(preenche(true), 1);
  TfrmCad_Produtos_Fast cadastro;
  cadastro.show();
  cadastro.NovoCodigo();
  // Country 789, company 1234, the number 42 padded to 00042 to reach twelve digits, then the
  // check digit: 26 + 3 x 14 = 68, and 2 more make 70. The counter was set to 41, so it is raised
  // before use and the raised value is stored.
  EXPECT_EQ(cadastro.edCodigo->text(), QStringLiteral("7891234000422"));
  EXPECT_EQ(TRegistroEstacao::LerValor(kConfig, QStringLiteral("Digito Inicial de Contagem"), QString()),
            QStringLiteral("42"));
  cadastro.CancelaEdicao();
  // Without a company number its part is "000".
  Executa(QStringLiteral("update confsistema set gtin_empresa = null where codloja = 0"));
  cadastro.NovoCodigo();
  // The number now has six places, 000043, after 789 and 000. It is 43 although the product with
  // 42 was cancelled: a number once given is not taken back.
  EXPECT_EQ(cadastro.edCodigo->text().left(12), QStringLiteral("789000000043"));
  cadastro.CancelaEdicao();
  // SetUp does not restore confsistema, so the country is cleared here for the tests that follow.
  Executa(QStringLiteral("update confsistema set gtin_pais = null where codloja = 0"));
}

}  // namespace
