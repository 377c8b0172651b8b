// The cutting layouts on a fixture database: the models' cuts, the two refusals and the question
// for a product of another layout, the weight and share that follow each other under a total
// weight, the totals, the refused loss, the deletes (one transaction, the links they clear and
// keep), the grid insert, and the dialogs' refusals in their order.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "../../registry/captura.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "purchase/desossa/frmgradedesossas.h"
#include "purchase/desossa/frmseltipodesossa.h"
#include "purchase/desossa/gradedesossas.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

// A product search that picks a given product at once (0: cancelled); under the scripted UI its
// modal run takes the queued answer.
class TPesquisaProdutosRoteirizada : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int vCodigo MEMBER vCodigo)
  Q_PROPERTY(int campoatual MEMBER campoatual)
 public:
  explicit TPesquisaProdutosRoteirizada(int escolhido) : vCodigo(escolhido) {
    (new QLineEdit(this))->setObjectName(QStringLiteral("edPesquisa"));
    auto* produtos = new TLXQuery(this);
    produtos->setObjectName(QStringLiteral("TBProdutos"));
    // No fixture product has the code -1, so opening this query gives the right columns and no
    // rows. The pick comes from vCodigo instead.
    produtos->SetSQL(
        QStringLiteral("select CODPRODUTO, CODIGO, NOME, DESATIVADO as CANCELADO from PRODUTOS "
                       "where CODPRODUTO = -1 and NOME like :nome"));
  }
  // Callable by name and empty on purpose: the pick is fixed in the constructor, so text typed
  // into edPesquisa cannot change it.
  Q_INVOKABLE void edPesquisaChange() {}
  // Starts no event loop. A positive code such as 101 is accepted, 0 is rejected.
  int exec() override { return vCodigo > 0 ? QDialog::Accepted : QDialog::Rejected; }
  int vCodigo = 0;
  int campoatual = 0;
};

namespace {

// Gives each test the same five products, no layouts, and a product search answered from
// escolhidos_.
class GradeDesossas : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Several tests count or sum whole tables without a filter, so rows left by an earlier test
    // would change their results.
    for (const char* t : {"confdesossaitens", "confdesossa", "produtos"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // 100 and 200 serve as the products being cut up, 101 to 103 as products of single cuts.
    const char* produtos[][2] = {{"100", "BOI CASADO"},
                                 {"101", "PICANHA"},
                                 {"102", "ALCATRA"},
                                 {"103", "COSTELA"},
                                 {"200", "DIANTEIRO"}};
    // The two-argument arg() fills both places of %1 in one pass: unquoted as the numeric
    // CODPRODUTO, quoted as the text CODIGO.
    for (const auto& p : produtos)
      Executa(QStringLiteral(
                  "insert into PRODUTOS (CODPRODUTO, CODIGO, NOME, CODLOJA) values (%1, '%1', '%2', 0)")
                  .arg(QLatin1String(p[0]), QLatin1String(p[1])));
    // The product search answers the next queued product.
    TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_pesquisa_produtos"), [this](QWidget*) -> QWidget* {
      // Each search takes one code from the front of the list, so a test has to queue a code per
      // search. An empty list gives 0, a cancelled search.
      return new TPesquisaProdutosRoteirizada(escolhidos_.isEmpty() ? 0 : escolhidos_.takeFirst());
    });
  }
  // The registered lambda holds this fixture's pointer, and the fixture is destroyed after its
  // test. Left registered, it would point to a dead object.
  void TearDown() override { TRegistroFormularios::Remover(QStringLiteral("tfrmrq_pesquisa_produtos")); }
  // Searches the whole table and not one layout, so it suits a name that occurs only once in it.
  int IdCorte(const QString& nome) {
    return Valor(QStringLiteral("select ID from CONFDESOSSAITENS where NOMESUGERIDO = '%1'").arg(nome))
        .toInt();
  }
  QList<int> escolhidos_;
};

// Moves the dataset's own cursor and leaves it at the end, so a caller that needs a current cut
// must position it again.
QStringList nomesDosCortes(TGradeDesossas& g) {
  QStringList nomes;
  for (g.TBItensDesossa->First(); !g.TBItensDesossa->Eof(); g.TBItensDesossa->Next())
    nomes << g.TBItensDesossa->FieldByName(QStringLiteral("NOMESUGERIDO")).AsString();
  return nomes;
}

TEST_F(GradeDesossas, ModelosCriamSeusCortesNaOrdem) {
  TGradeDesossas g(Dados());
  g.Abrir();
  // Indexed by grupo - 1, because the models are numbered from 1. Together they make 88 cuts.
  const int sizes[] = {27, 11, 17, 21, 6, 6};
  for (int grupo = 1; grupo <= 6; ++grupo) {
    // All six layouts use product 100, so one product may own several layouts. The new layout
    // becomes the current one, which is why its cuts can be read right after.
    g.NovaDesossa(QStringLiteral("MODELO %1").arg(grupo), 100, grupo);
    EXPECT_EQ(g.TBItensDesossa->RecordCount(), sizes[grupo - 1]) << grupo;
    EXPECT_EQ(nomesDosCortes(g), TGradeDesossas::CortesDoModelo(grupo)) << grupo;
    EXPECT_EQ(g.GrupoDesossa(), grupo);
  }
  // Verbatim, as the stores know them.
  const QStringList quatro = {QStringLiteral("OSSO"),
                              QStringLiteral("PELANCA"),
                              QStringLiteral("PUXEIRO"),
                              QStringLiteral("CONTRA FILE"),
                              QStringLiteral("ALCATRA"),
                              QStringLiteral("MAMINHA"),
                              QStringLiteral("PICANHA"),
                              QStringLiteral("FILÉ MINGNOM"),
                              QStringLiteral("COXÃO MOLE"),
                              QStringLiteral("COXÃO DURO"),
                              QStringLiteral("LAGARTO"),
                              QStringLiteral("PATINHO"),
                              QStringLiteral("CAPA DE COXAO MOLE"),
                              QStringLiteral("CAPA DE CONTRA FILE"),
                              QStringLiteral("MÚSCULO TRASEIRO"),
                              QStringLiteral("BISTECA"),
                              QStringLiteral("RETALHO"),
                              QStringLiteral("COSTELA RIPA"),
                              QStringLiteral("COSTELA MINGA"),
                              QStringLiteral("PONTA DE COSTELA"),
                              QStringLiteral("PACUZINHO")};
  // The loop above compares the stored names with CortesDoModelo itself, so a changed spelling
  // would pass there. Only the literal lists catch it.
  EXPECT_EQ(TGradeDesossas::CortesDoModelo(4), quatro);
  const QStringList um = TGradeDesossas::CortesDoModelo(1);
  EXPECT_EQ(um.mid(0, 8), (QStringList{QStringLiteral("OSSO"), QStringLiteral("PELANCA"),
                                       QStringLiteral("PUXEIRO"), QStringLiteral("MUSCULO"),
                                       QStringLiteral("RETALHO"), QStringLiteral("MIOLO DE PALETA"),
                                       QStringLiteral("MIOLO DE AGULHA"), QStringLiteral("PONTA DEPEITO")}));
  EXPECT_EQ(um.at(15), QStringLiteral("FILÉ MINGNOM"));
  // mid(21) runs to the end, so these six names also confirm that the model has 21 + 6 = 27 cuts.
  EXPECT_EQ(um.mid(21), (QStringList{QStringLiteral("CAPA DE CONTRA FILE"), QStringLiteral("BISTECA"),
                                     QStringLiteral("COSTELA RIPA"), QStringLiteral("COSTELA MINGA"),
                                     QStringLiteral("PONTA DE COSTELA"), QStringLiteral("PACUZINHO")}));
  EXPECT_EQ(TGradeDesossas::CortesDoModelo(2).mid(9),
            (QStringList{QStringLiteral("MUSCULO"), QStringLiteral("RETALHO")}));
  EXPECT_EQ(TGradeDesossas::CortesDoModelo(5),
            (QStringList{QStringLiteral("COSTELA RIPA"), QStringLiteral("COSTELA MINGA"),
                         QStringLiteral("PONTA DE COSTELA"), QStringLiteral("PACUZINHO"),
                         QStringLiteral("RETALHO"), QStringLiteral("PELANCA")}));
  // Modelos() is a plain list counted from 0, so index 2 is the model that CortesDoModelo and
  // GrupoDesossa call 3.
  EXPECT_EQ(TGradeDesossas::Modelos().at(2), QStringLiteral("Trazeiro"));
  // Covers the cuts of all six layouts at once: a cut made from a model starts with product -1 and
  // share 0.
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from CONFDESOSSAITENS where ID_PRODUTO <> -1 or PERCENTUAL <> 0"))
          .toInt(),
      0);
}

TEST_F(GradeDesossas, FormNovaComModeloQuatroELigarProdutoHabilitado) {
  zuntest::TRoteiroUI ui;
  // Queued before the F2 key, because the dialog opens and closes inside that key press and the
  // test gets no turn in between.
  ui.Responder([](QDialog& d) {
    auto& t = static_cast<tfrmrq_seltipodesossa&>(d);
    t.edNome->setText(QStringLiteral("TRASEIRO DO BOI"));
    // Index 3 is model 4, hence the 21 cuts expected below.
    t.rbModelos.at(3)->setChecked(true);
    t.edProduto->setText(QStringLiteral("100"));
    // Return looks the typed code up. OK needs a product already found, not just text in the
    // field.
    QTest::keyClick(t.edProduto, Qt::Key_Return);
    t.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    return t.result();
  });
  tfrmgradedesossas f(nullptr, &Dados());
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_FALSE(f.btEditar->isEnabled());
  QTest::keyClick(f.lvDesossas, Qt::Key_F2);
  TGradeDesossas& g = f.Logica();
  ASSERT_TRUE(g.TemDesossas());
  EXPECT_EQ(g.NomeDesossa(), QStringLiteral("TRASEIRO DO BOI"));
  EXPECT_EQ(g.ProdutoDesossa(), 100);
  EXPECT_EQ(f.lbProdutoDesossa->text(), QStringLiteral("BOI CASADO - 100"));
  ASSERT_EQ(g.TBItensDesossa->RecordCount(), 21);
  for (int i = 0; i < 21; ++i) {
    // Record numbers count from 0 here, so 0 to 20 visits all 21 cuts. The buttons must follow
    // each move of the cursor.
    g.TBItensDesossa->SetRecNo(i);
    EXPECT_EQ(g.ProdutoCorte(), -1);
    EXPECT_TRUE(f.btLigarProduto->isEnabled());
    EXPECT_FALSE(f.btRemoverProduto->isEnabled());
  }
  EXPECT_TRUE(f.btEditar->isEnabled());
  EXPECT_EQ(ui.Mensagens(), QStringList());
}

TEST_F(GradeDesossas, RecusasDoProdutoEPerguntaDeOutraDesossa) {
  TGradeDesossas g(Dados());
  g.Abrir();
  // Created first, so that BOI is the current layout of g afterwards. OutraDesossaDoProduto
  // answers from the current layout's side.
  const int outra = g.NovaDesossa(QStringLiteral("DIANTEIRO"), 200, 5);
  g.AdicionarCorte(QStringLiteral("COSTELA"), 103);
  g.NovaDesossa(QStringLiteral("BOI"), 100, 5);
  EXPECT_EQ(g.OutraDesossaDoProduto(103), QStringLiteral("DIANTEIRO"));
  EXPECT_EQ(g.OutraDesossaDoProduto(101), QString());

  zuntest::TRoteiroUI ui;
  tfrmgradedesossas f(nullptr, &Dados());
  f.show();
  // The form has its own logic object with its own cursor, so it is moved to BOI explicitly.
  f.Localizar(QStringLiteral("ID"), g.IdDesossa());
  TGradeDesossas& l = f.Logica();
  ASSERT_EQ(l.NomeDesossa(), QStringLiteral("BOI"));
  // The layout's own product, then a cut already there, are refused; no cut is added.
  ui.ResponderSempre(mrOk);
  // The one queued answer fills in the name dialog; whatever else opens gets the standing mrOk.
  // The assignment to escolhidos_ also drops any code left from the call before.
  auto adiciona = [&](const char* nome, int produto) {
    escolhidos_ = {produto};
    ui.Responder([nome](QDialog& d) {
      static_cast<TfrmNovoCorte&>(d).edDescricao->setText(QLatin1String(nome));
      QTest::keyClick(static_cast<TfrmNovoCorte&>(d).edDescricao, Qt::Key_Return);
      return d.result();
    });
    f.AdicionarCorte();
  };
  adiciona("BOI", 100);
  adiciona("PICANHA", 101);
  // Another name with the same product: the duplicate check goes by product, not by description.
  adiciona("PICANHA 2", 101);
  EXPECT_EQ(ui.Mensagens(), (QStringList{QStringLiteral("O produto não pode fazer parte da desossa"),
                                         QStringLiteral("Produto já faz parte da desossa.")}));
  // The back-link holds the code of the layout's product, 100, and not the ID of the layout.
  EXPECT_EQ(Valor(QStringLiteral("select IDPRODUTODESOSSA from PRODUTOS where CODPRODUTO = 101")).toInt(),
            100);
  // Model 5 brings 6 cuts and only one of the three attempts adds another.
  EXPECT_EQ(l.TBItensDesossa->RecordCount(), 7);
  EXPECT_EQ(l.NomeCorte(), QStringLiteral("PICANHA"));

  // A product of another layout: "Não" leaves both links, "Sim" links and moves the back-link.
  ui.Limpar();
  l.TBItensDesossa->Locate(QStringLiteral("NOMESUGERIDO"), QStringLiteral("RETALHO"));
  escolhidos_ = {103};
  // The answers are used in order: the first accepts the product search, the second replies to the
  // question about the other layout.
  ui.Responder(int(QDialog::Accepted)).Responder(mrNo);
  f.LigarProduto();
  EXPECT_EQ(l.ProdutoCorte(), -1);
  // The first attempt used up the queued code, so it is queued again.
  escolhidos_ = {103};
  ui.Responder(int(QDialog::Accepted)).Responder(mrYes);
  f.LigarProduto();
  EXPECT_EQ(
      ui.Mensagens(),
      QStringList(2, QStringLiteral(
                         "O produto já faz parte da desossa \"DIANTEIRO\". Deseja ligá-lo a esta desossa?")));
  EXPECT_EQ(l.ProdutoCorte(), 103);
  EXPECT_EQ(l.NomeProdutoCorte(), QStringLiteral("COSTELA"));
  EXPECT_TRUE(f.btRemoverProduto->isEnabled());
  EXPECT_FALSE(f.btLigarProduto->isEnabled());
  // The back-link moves from 200, the product of DIANTEIRO, to 100.
  EXPECT_EQ(Valor(QStringLiteral("select IDPRODUTODESOSSA from PRODUTOS where CODPRODUTO = 103")).toInt(),
            100);

  // Removing the link: the cut's product 0 and the product's back-link 0.
  ui.Limpar();
  ui.Responder(mrYes);
  f.RemoverProduto();
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Excluir ligação com o produto \"COSTELA\" ?")});
  // An unlinked cut can hold either value: -1 as created from a model, 0 once a link has been
  // removed.
  EXPECT_EQ(l.ProdutoCorte(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select IDPRODUTODESOSSA from PRODUTOS where CODPRODUTO = 103")).toInt(), 0);
  EXPECT_GT(outra, 0);
}

TEST_F(GradeDesossas, PesoEPercentualSeSeguemComPesoTotalETotais) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TGradeDesossas g(Dados());
  g.Abrir();
  g.NovaDesossa(QStringLiteral("BOI"), 100, 5);
  tfrmgradedesossas f(nullptr, &Dados());
  f.show();
  TGradeDesossas& l = f.Logica();
  // With no total weight, "Recalcular Pesos" refuses and neither column follows the other.
  f.btRecalcular->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Coloque um peso válido antes no Peso Total")});
  QAbstractItemModel* m = f.grdItensDesossa->model();
  // Grid columns used in this test: 3 is the weight, 4 the share, 5 the loss.
  m->setData(m->index(0, 4), 12);
  EXPECT_DOUBLE_EQ(l.TBItensDesossa->FieldByName(QStringLiteral("PESO")).AsFloat(), 0);
  // Total weight 50: 12 % gives 6.000 kg, 5 kg gives 10 %.
  f.edPesoTotal->setText(QStringLiteral("50"));
  // setText does not emit editingFinished, so the test emits it to make the form take the new
  // weight over and store it.
  Q_EMIT f.edPesoTotal->editingFinished();
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select PESOBASE from CONFDESOSSA")).toDouble(), 50);
  m->setData(m->index(1, 4), 12);
  EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("6,000"));
  // The other direction: 5 / 50 = 10 %.
  m->setData(m->index(2, 3), 5);
  EXPECT_EQ(m->index(2, 4).data().toString(), QStringLiteral("10,00"));
  m->setData(m->index(2, 5), 1.5);
  // Shares 12 + 12 + 10 = 34, which leaves 66 of 100. Weights 0 + 6 + 5 = 11, which leaves 39 of
  // 50. The first cut counts with its share but still weighs 0.
  EXPECT_EQ(f.lbTotalPercentual->text(), QStringLiteral("34,00 %"));
  EXPECT_EQ(f.lbTotalQuebra->text(), QStringLiteral("1,50 %"));
  EXPECT_EQ(f.lbDiferenca->text(), QStringLiteral("66,00 %"));
  EXPECT_EQ(f.lbTotalPeso->text(), QStringLiteral("11,00 Kg"));
  EXPECT_EQ(f.lbDiferencaPeso->text(), QStringLiteral("39,00 Kg"));
  // The first cut (12 % typed at weight 0) gets its weight back from "Recalcular Pesos".
  ui.Limpar();
  ui.ResponderSempre(mrOk);
  f.btRecalcular->click();
  EXPECT_EQ(ui.Mensagens(), QStringList());
  // The first cut now weighs 12 % of 50 = 6, so the sum is 6 + 6 + 5 = 17.
  EXPECT_EQ(f.lbTotalPeso->text(), QStringLiteral("17,00 Kg"));
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select sum(PESO) from CONFDESOSSAITENS")).toDouble(), 17);
  // A loss above the share is refused at the post, and the row keeps its values.
  m->setData(m->index(3, 5), 2);
  EXPECT_EQ(ui.Mensagens(),
            QStringList{QStringLiteral("A quebra não pode ser maior que o percentual da desossa.")});
  // Row 3 has share 0, so a loss of 2 is above it. The largest stored loss is still the 1.5 of row
  // 2.
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select max(QUEBRACUSTO) from CONFDESOSSAITENS")).toDouble(), 1.5);
  // The grid's Insert key adds an unlinked cut of this layout.
  const int antes = l.TBItensDesossa->RecordCount();
  f.grdItensDesossa->setFocus();
  QTest::keyClick(f.grdItensDesossa, Qt::Key_Insert);
  EXPECT_EQ(l.TBItensDesossa->RecordCount(), antes + 1);
  // The six model cuts hold -1, so a count of product 0 finds just the inserted one.
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from CONFDESOSSAITENS where ID_DESOSSA = %1 and ID_PRODUTO = 0")
                .arg(l.IdDesossa()))
          .toInt(),
      1);
}

TEST_F(GradeDesossas, ExclusoesEmUmaTransacaoELigacoesQueLimpamEMantem) {
  TGradeDesossas g(Dados());
  g.Abrir();
  const int boi = g.NovaDesossa(QStringLiteral("BOI"), 100, 6);
  g.AdicionarCorte(QStringLiteral("PICANHA"), 101);
  g.AdicionarCorte(QStringLiteral("ALCATRA"), 102);
  // Removing one cut keeps its product's link.
  g.TBItensDesossa->Locate(QStringLiteral("ID"), IdCorte(QStringLiteral("ALCATRA")));
  // Acts on the current cut, which is why the cursor was placed on ALCATRA first. Of 6 + 2 cuts, 7
  // remain.
  g.RemoverCorte();
  EXPECT_EQ(Valor(QStringLiteral("select IDPRODUTODESOSSA from PRODUTOS where CODPRODUTO = 102")).toInt(),
            100);
  EXPECT_EQ(g.TBItensDesossa->RecordCount(), 7);

  // A failure at the last statement leaves everything as it was.
  Executa(QStringLiteral("create exception E_TESTE_DESOSSA 'falha de teste'"));
  // Fires when the layout row itself is deleted. Intact links and cuts afterwards show that the
  // work done before it was rolled back.
  Executa(
      QStringLiteral("create trigger T_TESTE_DESOSSA for CONFDESOSSA before delete as begin exception "
                     "E_TESTE_DESOSSA; end"));
  EXPECT_ANY_THROW(g.ExcluirDesossa());
  EXPECT_EQ(Valor(QStringLiteral("select IDPRODUTODESOSSA from PRODUTOS where CODPRODUTO = 101")).toInt(),
            100);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from CONFDESOSSAITENS where ID_DESOSSA = %1").arg(boi)).toInt(),
      7);
  // The trigger goes first because it uses the exception. If it stayed, the delete through the
  // form below would fail too.
  Executa(QStringLiteral("drop trigger T_TESTE_DESOSSA"));
  Executa(QStringLiteral("drop exception E_TESTE_DESOSSA"));

  // Deleting through the form asks first, then clears its cut products' links.
  zuntest::TRoteiroUI ui;
  tfrmgradedesossas f(nullptr, &Dados());
  f.show();
  ui.Responder(mrNo);
  f.btExcluir->click();
  EXPECT_TRUE(f.Logica().TemDesossas());
  ui.Responder(mrYes);
  f.btExcluir->click();
  // The same question twice: "Não" left the layout in place, so the second click asks again.
  EXPECT_EQ(ui.Mensagens(), QStringList(2, QStringLiteral("Confirma excluir a desossa \"BOI\" ?")));
  EXPECT_FALSE(f.Logica().TemDesossas());
  EXPECT_FALSE(f.btExcluir->isEnabled());
  // Deleting the layout sets the back-link to null, while removing a single link sets it to 0.
  EXPECT_TRUE(Valor(QStringLiteral("select IDPRODUTODESOSSA from PRODUTOS where CODPRODUTO = 101")).isNull());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONFDESOSSAITENS")).toInt(), 0);
}

TEST_F(GradeDesossas, DialogosRecusamNaOrdem) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmrq_seltipodesossa t(nullptr, &Dados());
  t.show();
  EXPECT_TRUE(t.rbModelos.first()->isChecked());
  // Product and name are both missing here, yet only the product is reported: it is checked first,
  // and the first refusal ends the attempt.
  QTest::keyClick(&t, Qt::Key_F8);
  t.edProduto->setText(QStringLiteral("101"));
  t.ProcuraProduto();
  EXPECT_EQ(t.lbProduto->text(), QStringLiteral("PICANHA"));
  EXPECT_EQ(t.CodProduto(), 101);
  QTest::keyClick(&t, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens(), (QStringList{QStringLiteral("É necessário escolher um produto"),
                                         QStringLiteral("O nome da desossa é inválido")}));
  EXPECT_TRUE(t.isVisible());
  t.edProduto->setText(QStringLiteral("999"));
  t.ProcuraProduto();
  // A failed search also clears the product found before. Otherwise OK could still use 101 while
  // the field shows 999.
  EXPECT_EQ(t.CodProduto(), 0);
  EXPECT_EQ(t.lbProduto->text(), QString());

  ui.Limpar();
  ui.ResponderSempre(mrOk);
  TfrmNovoCorte c;
  c.show();
  // Blanks alone count as no description.
  c.edDescricao->setText(QStringLiteral("   "));
  QTest::keyClick(c.edDescricao, Qt::Key_Return);
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Descrição inválida")});
  EXPECT_TRUE(c.isVisible());
  c.edDescricao->setText(QStringLiteral(" MAMINHA "));
  // F8 confirms like Return, and the description comes back without its outer blanks.
  QTest::keyClick(c.edDescricao, Qt::Key_F8);
  EXPECT_EQ(c.result(), QDialog::Accepted);
  EXPECT_EQ(c.Descricao(), QStringLiteral("MAMINHA"));
}

TEST_F(GradeDesossas, CartoesComFotoEGradePreenchida) {
  QImage foto(64, 64, QImage::Format_RGB32);
  foto.fill(QColor(180, 40, 40));
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  foto.save(&b, "PNG");
  TLXCommand c(nullptr, Dados().ZConnection1);
  c.SetCommandText(QStringLiteral("update PRODUTOS set FOTO = :foto where CODPRODUTO = 100"));
  // The image is binary, so it goes in as a parameter and not as SQL text.
  c.ParamByName(QStringLiteral("foto")).SetAsBytes(png);
  c.Execute();
  TGradeDesossas g(Dados());
  g.Abrir();
  // Created before BOI CASADO but expected after it in the list, so the cards do not follow the
  // order of creation. Its product 200 has no photo, which gives one card of each kind.
  g.NovaDesossa(QStringLiteral("SUINO"), 200, 6);
  g.NovaDesossa(QStringLiteral("BOI CASADO"), 100, 2);
  g.PesoTotal = 120;
  // PesoTotal belongs to this logic object alone. The form opened below has its own and can show
  // 120,000 only because the weight is stored too.
  g.GravaPesoBase(120);
  // One share for each of the 11 cuts of model 2, adding up to exactly 100. The loop reads one per
  // row, so the list must not be shorter than the model.
  const double partes[] = {12, 3.5, 8, 6, 4.2, 10, 7, 9.3, 11, 15, 14};
  int i = 0;
  for (g.TBItensDesossa->First(); !g.TBItensDesossa->Eof(); g.TBItensDesossa->Next()) {
    g.TBItensDesossa->Edit();
    g.TBItensDesossa->FieldByName(QStringLiteral("PERCENTUAL")).SetAsFloat(partes[i++]);
    // Must not exceed the smallest share, 3.5, or the post would be refused.
    g.TBItensDesossa->FieldByName(QStringLiteral("QUEBRACUSTO")).SetAsFloat(0.5);
    g.TBItensDesossa->Post();
  }
  // The loop ended past the last cut. LigarProduto works on the current one, so going back to the
  // first puts PICANHA in row 0 of the grid.
  g.TBItensDesossa->First();
  g.LigarProduto(101);

  tfrmgradedesossas f(nullptr, &Dados());
  f.Localizar(QStringLiteral("ID"), g.IdDesossa());
  f.show();
  EXPECT_EQ(f.lvDesossas->model()->rowCount(), 2);
  EXPECT_EQ(f.lvDesossas->model()->index(0, 0).data().toString(), QStringLiteral("BOI CASADO"));
  EXPECT_EQ(f.lbNomeDesossa->text(), QStringLiteral("BOI CASADO"));
  EXPECT_EQ(f.edPesoTotal->text(), QStringLiteral("120,000"));
  EXPECT_EQ(f.grdItensDesossa->model()->index(0, 2).data().toString(), QStringLiteral("PICANHA"));
  EXPECT_EQ(f.lbTotalPercentual->text(), QStringLiteral("100,00 %"));
  zuntest::Captura(f, QStringLiteral("grade-desossas"));
}

}  // namespace

#include "test_gradedesossas.moc"
