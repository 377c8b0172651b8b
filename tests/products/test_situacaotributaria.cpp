// The tax situations on Firebird: a new code composed from its two parts, the refusals (an empty
// part, a code that exists), the button states and the texts the list shows; a saved row keeps
// its parts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "../registry/captura.h"
#include "core/lxquery.h"
#include "products/cadastro/frmcadastrositributaria.h"
#include "products/cadastro/situacaotributaria.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

class SituacaoTributaria : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from clasfiscal where clfiscal in ('160', '260', '041')"));
  }
  static void escolhe(QComboBox* c, const QString& valor) { c->setCurrentIndex(c->findData(valor)); }
  static QString botoes(const tfrmcadastrositributaria& f) {
    QString s;
    for (QPushButton* b : {f.btNovo, f.btSalvar, f.btCancelar})
      s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
  }
};

TEST_F(SituacaoTributaria, NewCodeFromItsPartsAndTheRefusals) {
  zuntest::TRoteiroUI ui;
  tfrmcadastrositributaria f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Situação Tributária"));
  EXPECT_EQ(botoes(f), QStringLiteral("100"));
  EXPECT_FALSE(f.cbOrigem->isEnabled());

  // Only the taxation chosen: the post is refused naming the other part; the row stays new.
  f.btNovo->click();
  EXPECT_EQ(botoes(f), QStringLiteral("011"));
  escolhe(f.cbTributacao, QStringLiteral("60"));
  EXPECT_EQ(f.lbCodigo->text(), QStringLiteral("60"));
  ui.Responder(mrOk);
  f.btSalvar->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("O campo 'Origem' precisa de um valor")});
  EXPECT_TRUE(f.Logica().Inserindo());
  escolhe(f.cbOrigem, QStringLiteral("1"));
  EXPECT_EQ(f.lbCodigo->text(), QStringLiteral("160"));
  f.btSalvar->click();
  EXPECT_EQ(botoes(f), QStringLiteral("100"));
  EXPECT_EQ(Valor(QStringLiteral(
                      "select origemmercadoria || '|' || tributacaoicms from clasfiscal where clfiscal = "
                      "'160'"))
                .toString(),
            QStringLiteral("1|60"));

  // The list shows the texts of the parts.
  const QAbstractItemModel* m = f.grSituacoes->model();
  int linha = -1;
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 1).data().toString().startsWith(QLatin1String("60 - ")) &&
        m->index(r, 0).data().toString().startsWith(QLatin1String("1 - ")))
      linha = r;
  ASSERT_GE(linha, 0);
  EXPECT_EQ(m->index(linha, 0).data().toString(), QStringLiteral("1 - Estrangeira - Importaçãoo direta"));
  EXPECT_EQ(m->index(linha, 1).data().toString(),
            QStringLiteral("60 - ICMS cobrado anteriormente por substituição tributária"));

  // The same code again: the key refuses it and the row stays new until cancelled.
  ui.Limpar();
  f.btNovo->click();
  escolhe(f.cbOrigem, QStringLiteral("1"));
  escolhe(f.cbTributacao, QStringLiteral("60"));
  ui.Responder(mrOk);
  f.btSalvar->click();
  EXPECT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(f.Logica().Inserindo());
  zuntest::Captura(f, QStringLiteral("situacao_tributaria"));
  f.btCancelar->click();
  EXPECT_EQ(botoes(f), QStringLiteral("100"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from clasfiscal where clfiscal = '160'")).toInt(), 1);
}

TEST_F(SituacaoTributaria, ASavedRowKeepsItsParts) {
  Executa(QStringLiteral(
      "insert into clasfiscal (clfiscal, origemmercadoria, tributacaoicms) values ('041', '0', '41')"));
  TSituacaoTributaria s(Dados());
  s.Abrir();
  ASSERT_TRUE(s.TBCadSibTrib->Locate(QStringLiteral("CLFISCAL"), QStringLiteral("041")));
  EXPECT_FALSE(s.DefineTributacao(QStringLiteral("60")));
  EXPECT_FALSE(s.DefineOrigem(QStringLiteral("2")));
  EXPECT_EQ(s.TBCadSibTrib->FieldByName(QStringLiteral("CLFISCAL")).AsString(), QStringLiteral("041"));
  // A new row composes again on each change, and once more before the post.
  s.Novo();
  EXPECT_TRUE(s.DefineOrigem(QStringLiteral("2")));
  EXPECT_TRUE(s.DefineTributacao(QStringLiteral("60")));
  s.TBCadSibTrib->FieldByName(QStringLiteral("CLFISCAL")).SetAsString(QStringLiteral("999"));
  s.Salvar();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from clasfiscal where clfiscal = '260'")).toInt(), 1);
}

}  // namespace
