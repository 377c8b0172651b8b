// The card's registries as they really open, on Firebird offscreen: the sector, category and
// subcategory registries positioned on the product's sector, category and subcategory (the two
// lower ones in edit state), and the references registry on the product's reference; each list
// of the card is reread afterwards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "core/lxquery.h"
#include "products/cadastro/cadastroprodutos.h"
#include "products/cadastro/frmcad_produtos_fast.h"
#include "products/formulariosprodutos.h"
#include "registry/base/registryform.h"
#include "registry/formularioscadastros.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

class RegistrosDoCartao : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
    RegistrarFormulariosProdutos();
  }
  void SetUp() override {
    for (const char* t : {"produtos", "subcategoria", "categoria", "setor", "referenciaprod"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    for (const char* s :
         {"insert into setor (codsetor, nomesetor, codloja) values (1, 'BEBIDAS', 0)",
          "insert into setor (codsetor, nomesetor, codloja) values (2, 'LIMPEZA', 0)",
          "insert into categoria (codcategoria, categoria, codsetor) values (5, 'SABAO', 2)",
          "insert into categoria (codcategoria, categoria, codsetor) values (6, 'DETERGENTE', 2)",
          "insert into subcategoria (codsubcat, codcategoria, subcategoria) values (8, 6, 'NEUTRO')",
          "insert into subcategoria (codsubcat, codcategoria, subcategoria) values (9, 6, 'LIMAO')",
          "insert into referenciaprod (id, descricao) values (3, 'VERAO')",
          "insert into referenciaprod (id, descricao) values (4, 'INVERNO')",
          "insert into produtos (codproduto, codigo, nome, codloja, kit, tributosaida, precovenda, "
          "desativado, codsetor, codcategoria, codsubcategoria, id_referencia) values (1, '10', "
          "'DETERGENTE LIMAO', 0, 0, 'F', 3, 0, 2, 6, 9, 4)"})
      Executa(QString::fromUtf8(s));
  }
  // The current value of a field of one of the registry's datasets.
  static QVariant atual(RegistryForm& r, const char* dataset, const char* campo) {
    auto* d = dataset ? r.Logica().findChild<TLXQuery*>(QLatin1String(dataset)) : &r.Logica().Tabela();
    EXPECT_TRUE(d) << dataset;
    return d ? d->FieldByName(QLatin1String(campo)).Value() : QVariant();
  }
};

TEST_F(RegistrosDoCartao, OpenOnTheProductsValues) {
  zuntest::TRoteiroUI ui;
  TfrmCad_Produtos_Fast f;
  f.show();
  f.EditaProdutodoCodigo(QStringLiteral("10"));

  ui.Responder([](QDialog& d) {
    auto& r = dynamic_cast<RegistryForm&>(d);
    EXPECT_EQ(atual(r, nullptr, "CODSETOR").toInt(), 2);
    EXPECT_FALSE(r.Logica().Editando());
    return 0;
  });
  f.btSetor->click();

  ui.Responder([](QDialog& d) {
    auto& r = dynamic_cast<RegistryForm&>(d);
    EXPECT_EQ(atual(r, "TBSetor", "CODSETOR").toInt(), 2);
    EXPECT_EQ(atual(r, nullptr, "CODCATEGORIA").toInt(), 6);
    EXPECT_TRUE(r.Logica().Editando());
    return 0;
  });
  f.btCategoria->click();

  // The subcategory registry: sector, category and subcategory; a name changed there shows in the
  // card's list once it closes.
  ui.Responder([](QDialog& d) {
    auto& r = dynamic_cast<RegistryForm&>(d);
    EXPECT_EQ(atual(r, "TBSetor", "CODSETOR").toInt(), 2);
    EXPECT_EQ(atual(r, "TBCategoria", "CODCATEGORIA").toInt(), 6);
    EXPECT_EQ(atual(r, nullptr, "CODSUBCAT").toInt(), 9);
    EXPECT_TRUE(r.Logica().Editando());
    r.Logica()
        .Tabela()
        .FieldByName(QStringLiteral("SUBCATEGORIA"))
        .SetAsString(QStringLiteral("LIMAO VERDE"));
    r.NovoOuGravar();
    return 0;
  });
  f.btSubcategoria->click();
  EXPECT_EQ(f.cbSubcategoria->currentText(), QStringLiteral("LIMAO VERDE"));

  ui.Responder([](QDialog& d) {
    auto& r = dynamic_cast<RegistryForm&>(d);
    EXPECT_EQ(QString::fromLatin1(d.metaObject()->className()),
              QStringLiteral("tfrmrq_cadastro_referencias"));
    EXPECT_EQ(atual(r, nullptr, "ID").toInt(), 4);
    return 0;
  });
  f.btReferencia->click();
  EXPECT_EQ(f.Logica().TBPEdit->FieldByName(QStringLiteral("ID_REFERENCIA")).AsInteger(), 4);
  f.CancelaEdicao();
}

}  // namespace
