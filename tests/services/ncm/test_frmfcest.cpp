// The CEST picker: segments, code and description searches, the fill from "CEST.SQL" beside the
// program, OK on an empty list, and "Alinhar CEST Cadastro" with its error shown.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../registry/captura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "qt_gtest_print.h"
#include "registry/base/gradelista.h"
#include "services/ncm/frmfcest.h"
#include "services/ncm/pesquisacest.h"
#include "testenv.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

namespace {

const char* kScript =
    "INSERT INTO TAB_CEST (CEST, NCM, DESCRICAO) VALUES ('1700100', '17049010', 'Chocolate branco');\n"
    "INSERT INTO TAB_CEST (CEST, NCM, DESCRICAO) VALUES ('1710000', '19053100', 'Biscoitos e bolachas');\n"
    "INSERT INTO TAB_CEST (CEST, NCM, DESCRICAO) VALUES ('1710100', '19053100', 'Waffles e wafers');\n"
    "INSERT INTO TAB_CEST (CEST, NCM, DESCRICAO) VALUES ('0300700', '22021000', 'Refrigerante em garrafa');\n"
    "INSERT INTO TAB_CEST (CEST, NCM, DESCRICAO) VALUES ('0300800', '22021000', 'Refrigerante em lata');\n";

class FCEST : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa("delete from tab_cest");
    ASSERT_TRUE(zuntest::writeFile(Pasta() + "/CEST.SQL", kScript));
  }
  void TearDown() override { QFile::remove(Pasta() + "/CEST.SQL"); }
};

}  // namespace

TEST_F(FCEST, Segmentos) {
  const QStringList s = TPesquisaCEST::Segmentos();
  ASSERT_EQ(s.size(), 28);
  EXPECT_EQ(s.first(), "01. Autopeças");
  EXPECT_EQ(s[8], "09. Lâmpadas, reatores e “starter”");
  EXPECT_EQ(s.last(), "28. Venda de mercadorias pelo sistema porta a porta");
}

TEST_F(FCEST, PreencheProcuraEConfirma) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmFCEST f;
  EXPECT_EQ(f.windowTitle(), "Pesquisar CEST");
  f.show();
  EXPECT_EQ(Valor("select count(*) from tab_cest").toInt(), 5) << "filled from CEST.SQL behind its panel";
  EXPECT_FALSE(f.pnAguarde->isVisible());
  EXPECT_EQ(f.grdCEST->model()->rowCount(), 0) << "no segment chosen yet";
  f.btOK->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"É necessário escolher um código CEST primeiro."});
  EXPECT_TRUE(f.isVisible());

  f.cbSegmento->setCurrentIndex(16);  // 17. Produtos alimentícios
  EXPECT_EQ(f.lbSegmento->text(), "17");
  EXPECT_EQ(f.grdCEST->model()->rowCount(), 3);
  QTest::keyClicks(f.edCodigo, "10");
  EXPECT_EQ(f.cest(), "1710000");
  QTest::keyClick(f.edCodigo, Qt::Key_Down);
  EXPECT_EQ(f.cest(), "1710100");
  zuntest::Captura(f, "frmFCEST");

  f.rbDescricao->click();
  EXPECT_TRUE(f.pnDescricao->isVisible());
  EXPECT_FALSE(f.pnCodigo->isVisible());
  f.edDescricao->setText("lata");
  QTest::keyClick(f.edDescricao, Qt::Key_Return);
  EXPECT_EQ(f.grdCEST->model()->rowCount(), 1);
  EXPECT_EQ(f.cest(), "0300800");
  EXPECT_EQ(f.ncm(), "22021000");
  EXPECT_EQ(f.property("TBCESTncm").toString(), "22021000");
  EXPECT_EQ(f.property("TBCESTcest").toString(), "0300800");
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(FCEST, SemScriptATabelaFicaVazia) {
  QFile::remove(Pasta() + "/CEST.SQL");
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmFCEST f;
  f.show();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(ui.Mensagens()[0].contains("CEST.SQL")) << ui.Mensagens()[0];
  EXPECT_EQ(Valor("select count(*) from tab_cest").toInt(), 0);
  EXPECT_FALSE(f.pnAguarde->isVisible());
}

TEST_F(FCEST, AlinharCestCadastro) {
  Dados().ExecutaScriptDoPrograma("CEST.SQL");
  Executa("delete from produtos where codproduto between 9001 and 9003");
  Executa(
      "insert into produtos (codproduto, codigo, nome, codigoncm, cest) values (9001, '9001', 'REFRI', "
      "'22021000', NULL)");
  Executa(
      "insert into produtos (codproduto, codigo, nome, codigoncm, cest) values (9002, '9002', 'BISCOITO', "
      "'19053100', '1799999')");
  Executa(
      "insert into produtos (codproduto, codigo, nome, codigoncm, cest) values (9003, '9003', 'OUTRO', "
      "'99999999', NULL)");
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmFCEST f;
  f.btAlinhar->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"CEST atualizado com sucesso."});
  EXPECT_EQ(Valor("select cest from produtos where codproduto = 9001").toString(), "0300700")
      << "the first CEST of its NCM";
  EXPECT_EQ(Valor("select cest from produtos where codproduto = 9002").toString(), "1799999")
      << "a CEST is kept";
  EXPECT_TRUE(Valor("select cest from produtos where codproduto = 9003").isNull());

  // A statement made to fail shows the database's error, not the success.
  Executa("create exception e_teste_cest 'gravacao recusada pelo teste'");
  Executa("create trigger t_teste_cest for produtos before update as begin exception e_teste_cest; end");
  ui.Limpar();
  Executa("delete from produtos where codproduto = 9001");
  Executa(
      "insert into produtos (codproduto, codigo, nome, codigoncm, cest) values (9001, '9001', 'REFRI', "
      "'22021000', NULL)");
  f.btAlinhar->click();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(ui.Mensagens()[0].contains("gravacao recusada pelo teste")) << ui.Mensagens()[0];
  Executa("drop trigger t_teste_cest");
  Executa("drop exception e_teste_cest");
  EXPECT_TRUE(Valor("select cest from produtos where codproduto = 9001").isNull());
}
