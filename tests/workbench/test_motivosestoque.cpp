// The stock-movement reasons: the registry's own rules (the direction of new reasons, the key
// left for the opener, a blank reason refused and one with blanks kept as typed, the
// confirmation, the navigation and the printed list), and the workbench's entry that opens it
// for entry reasons and then lists the new one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "core/lxquery.h"
#include "core/report/frmpreviewmodal.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/configloja.h"
#include "workbench/formulariosworkbench.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/motivosestoque.h"

namespace {

const QString kInvalido = QStringLiteral("o motivo é inválido.");

class MotivosEstoque : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from modadest"));
    Executa(QStringLiteral("insert into modadest (codmotivo, motivo, es) values (1, 'VENDA', 0)"));
    Executa(QStringLiteral("insert into modadest (codmotivo, motivo, es) values (2, 'COMPRA', 1)"));
    Executa(QStringLiteral("insert into modadest (codmotivo, motivo, es) values (3, 'BONIFICACAO', 1)"));
  }
  // The reason typed and F8, where the registry stands.
  static void digitaEGrava(tfrmRQMotivosEntrada& f, const QString& motivo) {
    auto* ed = f.findChild<QLineEdit*>(QStringLiteral("edMotivo"));
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, motivo);
    QTest::keyClick(ed, Qt::Key_F8);
  }
};

TEST_F(MotivosEstoque, RegistroDeMotivos) {
  zuntest::TRoteiroUI ui;
  tfrmRQMotivosEntrada f;
  f.setProperty("es", 1);
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de movimentos de estoque"));
  TLXQuery& t = f.Logica().Tabela();
  // Exits first, then entries, each by reason.
  QStringList ordem;
  for (t.First(); !t.Eof(); t.Next()) ordem << t.FieldByName(QStringLiteral("MOTIVO")).AsString();
  EXPECT_EQ(ordem, QStringList({"VENDA", "BONIFICACAO", "COMPRA"}));
  auto navegacao = [&] {
    return QString::fromLatin1("%1%2%3%4")
        .arg(f.btPrimeiro->isEnabled())
        .arg(f.btAnterior->isEnabled())
        .arg(f.btProximo->isEnabled())
        .arg(f.btUltimo->isEnabled());
  };
  f.btPrimeiro->click();
  EXPECT_EQ(navegacao(), QStringLiteral("0011"));
  f.btUltimo->click();
  EXPECT_EQ(navegacao(), QStringLiteral("1100"));

  auto* ed = f.findChild<QLineEdit*>(QStringLiteral("edMotivo"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->maxLength(), 40);
  QTest::keyClick(f.gradeLista, Qt::Key_F8);
  ASSERT_TRUE(f.Logica().Editando());
  EXPECT_EQ(navegacao(), QStringLiteral("0000"));
  ui.Responder(mrOk);
  digitaEGrava(f, QStringLiteral("   "));
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].texto, kInvalido);
  EXPECT_EQ(ui.Vistos()[0].tipo, mtError);
  EXPECT_TRUE(f.Logica().Editando());
  EXPECT_EQ(f.focusWidget(), ed);

  digitaEGrava(f, QStringLiteral("  AJUSTE  "));
  ASSERT_FALSE(f.Logica().Editando()) << ui.Mensagens().join(QLatin1Char('|'));
  const int chave = f.property("codigocliente").toInt();
  EXPECT_GT(chave, 3);
  // Stored as typed: the blanks on both sides are in the column.
  EXPECT_EQ(Valor(QStringLiteral("select '[' || motivo || ']' from modadest where codmotivo = %1").arg(chave))
                .toString(),
            QStringLiteral("[  AJUSTE  ]"));
  EXPECT_EQ(Valor(QStringLiteral("select es from modadest where codmotivo = %1").arg(chave)).toInt(), 1);

  // A reason for exits, with es 0.
  f.setProperty("es", 0);
  QTest::keyClick(f.gradeLista, Qt::Key_F8);
  digitaEGrava(f, QStringLiteral("PERDA"));
  const int perda = f.property("codigocliente").toInt();
  EXPECT_GT(perda, chave);
  EXPECT_EQ(Valor(QStringLiteral("select es from modadest where codmotivo = %1").arg(perda)).toInt(), 0);

  ui.Limpar();
  ui.Responder(mrNo);
  f.btExcluir->click();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("tem certeza que deseja excluir este registro?"));
  EXPECT_EQ(ui.Vistos()[0].tipo, mtWarning);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from modadest")).toInt(), 5);

  // The printed list: the preview, whose PDF holds the title.
  const QString pdf = zuntest::makeTempDir(QStringLiteral("motivos")) + QStringLiteral("/lista.pdf");
  ui.Responder([&](QDialog& d) {
    if (auto* p = qobject_cast<tfrmPREVIEWModal*>(&d)) p->ExportaPara(QStringLiteral("pdf"), pdf);
    return 0;
  });
  f.btImprimir->click();
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sem pdftotext";
  const QString texto = QString::fromUtf8(
      zuntest::run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, "-"})
          .out);
  EXPECT_TRUE(texto.contains(QStringLiteral("motivos mov. estoque"))) << texto;
  EXPECT_TRUE(texto.contains(QStringLiteral("AJUSTE"))) << texto;
}

// "Edição" › "Motivos de movimentação de estoque": the registry for entry reasons, and the
// workbench's entry reasons read again once it closes.
TEST_F(MotivosEstoque, AbertoPelaBancada) {
  zuntest::TRoteiroUI ui;
  RegistrarFormulariosWorkbench();
  TfrmRQ_Entr_Nota_Fiscal w;
  QAction* a = w.findChild<QAction*>(QStringLiteral("actMotivosEstoque"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(), QStringLiteral("Motivos de movimentação de estoque"));
  EXPECT_TRUE(w.mnEdicao->actions().contains(a));
  EXPECT_TRUE(a->isEnabled());
  auto motivos = [&w] {
    QStringList r;
    TLXQuery* q = w.ConfigLoja->TBMotivosCombo;
    for (q->First(); !q->Eof(); q->Next()) r << q->FieldByName(QStringLiteral("MOTIVO")).AsString();
    return r;
  };
  EXPECT_EQ(motivos(), QStringList({"BONIFICACAO", "COMPRA"}));
  ui.Responder([](QDialog& d) {
    auto* f = qobject_cast<tfrmRQMotivosEntrada*>(&d);
    EXPECT_NE(f, nullptr);
    if (!f) return 0;
    EXPECT_EQ(f->property("es").toInt(), 1);
    f->show();
    QApplication::setActiveWindow(f);
    QTest::keyClick(f->gradeLista, Qt::Key_F8);
    digitaEGrava(*f, QStringLiteral("DEVOLUCAO"));
    f->btFechar->click();
    return 0;
  });
  a->trigger();
  EXPECT_EQ(motivos(), QStringList({"BONIFICACAO", "COMPRA", "DEVOLUCAO"}));
  EXPECT_EQ(ui.Pendentes(), 0);
}

}  // namespace
