// The product references on Firebird: a blank description refused, the key drawn from its
// generator, the printed list's title, and the form located on the product's reference as the
// registration opens it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStandardPaths>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/report/frmpreviewmodal.h"
#include "products/codigos/cadastroreferencias.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Runs the references registry first through its logic object, then through its form, with both
// working on the same table, emptied before the test. The logic part saves one row and the form
// part adds a second by SQL, so locating and printing have two rows to deal with.
class Referencias : public zuntest::DadosSuite {
 protected:
  void SetUp() override { Executa(QStringLiteral("delete from referenciaprod")); }
};

TEST_F(Referencias, BlankRefusedKeyFromItsGeneratorAndTheFormLocates) {
  std::unique_ptr<TCadastroNome> r = CadastroReferencias(Dados());
  EXPECT_EQ(r->TituloImpressao(), QStringLiteral("referências"));
  r->Abrir();
  // The same call opens a new row here and posts it when called again with the row open.
  r->NovoOuGravar();
  r->Lista->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("   "));
  // Stays empty if nothing is thrown, so a missing refusal fails the comparison below.
  QString recusa;
  try {
    r->NovoOuGravar();
  } catch (const ERecusa& e) {
    recusa = e.Message();
  }
  EXPECT_EQ(recusa, QStringLiteral("a referência é inválida."));
  // The refused row is still open, so correcting its description and posting again is enough.
  r->Lista->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("VERAO 2026"));
  r->NovoOuGravar();
  const int id =
      Valor(QStringLiteral("select id from referenciaprod where descricao = 'VERAO 2026'")).toInt();
  // A step of 0 reads the generator without advancing it, giving the last key drawn.
  EXPECT_EQ(id, Valor(QStringLiteral("select gen_id(gen_referencia, 0) from rdb$database")).toInt());
  // The offset keeps this hand-set key clear of the generated one.
  Executa(QStringLiteral("insert into referenciaprod (id, descricao) values (%1, 'INVERNO')").arg(id + 50));

  tfrmrq_cadastro_referencias f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Referências"));
  ASSERT_TRUE(f.Localizar(QStringLiteral("ID"), id + 50));
  EXPECT_EQ(f.edNome->text(), QStringLiteral("INVERNO"));

  // The printed list is titled "referências" and lists the descriptions.
  zuntest::TRoteiroUI ui;
  const QString pdf = zuntest::makeTempDir(QStringLiteral("referencias")) + QStringLiteral("/lista.pdf");
  // Must be queued before Imprimir(), whose preview dialog it answers by exporting the PDF.
  ui.Responder([&](QDialog& d) {
    if (auto* p = qobject_cast<tfrmPREVIEWModal*>(&d)) p->ExportaPara(QStringLiteral("pdf"), pdf);
    return 0;
  });
  f.Imprimir();
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sem pdftotext";
  const QString texto = zuntest::pdf::textoDoPdf(pdf);
  EXPECT_TRUE(texto.contains(QStringLiteral("referências"))) << texto;
  EXPECT_FALSE(texto.contains(QStringLiteral("unidades"))) << texto;
  EXPECT_TRUE(texto.contains(QStringLiteral("VERAO 2026"))) << texto;
}

}  // namespace
