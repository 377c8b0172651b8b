// The item road of the workbench on a real database, with a scripted editor: units and factors,
// the tax burden, the cut ICMS value, numbering after deletions with the item's grade rows and
// cut lines, the refusals before the editor, a failure inside the item's transaction, the
// supplier link by document side, the document-wide tax columns and the grade step.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "purchase/itemnota/editoritemnota.h"
#include "purchase/itemnota/previadesossa.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/itensnota.h"

using zun::itemnota::TEditorItemNota;

namespace {

// The grade dialog's stand-in: it spreads the quantity over the item's rows as told, and
// closes with the result told.
class TGradeSubstituta : public QDialog {
  Q_OBJECT
  Q_PROPERTY(double quantidade MEMBER quantidade)
 public:
  explicit TGradeSubstituta(QWidget* dono) : QDialog(dono) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("lbnome"));
  }
  Q_INVOKABLE void AbreGrade(int venda, int produto, int indice) {
    for (auto [id, q] : spread) {
      TLXCommand c(nullptr, RQDados->ZConnection1);
      c.SetCommandText(
          QStringLiteral("update gradenota set quantidade = :q where cod_not_e = :v and cod_prod = :p "
                         "and indice = :i and id = :id"));
      c.Params().Items(0).Value = q;
      c.Params().Items(1).Value = venda;
      c.Params().Items(2).Value = produto;
      c.Params().Items(3).Value = indice;
      c.Params().Items(4).Value = id;
      c.Execute();
    }
    ++aberturas;
  }
  double quantidade = 0;
  static inline QList<QPair<int, double>> spread;
  static inline int resultado = QDialog::Accepted;
  static inline int aberturas = 0;
};

class ItensDaNota : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"prodvenda", "venda", "produtos", "unidades", "tipi", "gradenota", "gradeprod",
                          "proddesossa", "fornprod"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(QStringLiteral(
        "insert into venda (codvenda, nota_emissao_data, cefop, saidaentrada, tipocliforn, cod_cli) "
        "values (10, '2026-12-01', 1102, 0, 0, 5)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (2, 'CX', 12, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (3, 'PC', 0, 0)"));
    Executa(QStringLiteral(
        "insert into tipi (ncm, descricao, aliquotanacional) values ('22030000', 'CERVEJA', 10)"));
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, nomepeq, codunidade, idunidadetributavel, "
        "precocompra, codigoncm, situacaotributaria) values (1, '100', 'CERVEJA LATA', 'CERV', 1, 1, "
        "10, '22030000', '000')"));
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, codunidade, precocompra, codigoncm) values "
        "(2, '200', 'COPO', 3, 7.5, '70131000')"));
    Executa(
        QStringLiteral("insert into fornprod (cod_forn, cod_prod, unidadeentrada, codigofornecedor) values "
                       "(5, 1, 2, 'X1')"));
    cabecalho_ = std::make_unique<TLXQuery>(nullptr, Dados().ZConnection1);
    cabecalho_->SetSQL(QStringLiteral("select * from venda where codvenda = 10"));
    cabecalho_->Open();
    itens_ = std::make_unique<TItensNota>(Dados(), cabecalho_.get());
    itens_->AbreItens(10);
  }
  void TearDown() override {
    itens_.reset();
    cabecalho_.reset();
  }

  // The editor as the operator leaves it: `acao` changes it, then OK (or cancel).
  void editor(std::function<void(TEditorItemNota&)> acao, bool ok = true) {
    itens_->MostraEditor = [acao, ok](TEditorItemNota& e) {
      if (acao) acao(e);
      return ok;
    };
  }
  static QVariant item(int indice, const char* coluna) {
    return Valor(QStringLiteral("select %1 from prodvenda where codvenda = 10 and indicevenda = %2")
                     .arg(QLatin1String(coluna))
                     .arg(indice));
  }
  static int contagem(const char* tabela) {
    return Valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
  }

  std::unique_ptr<TLXQuery> cabecalho_;
  std::unique_ptr<TItensNota> itens_;
};

// Entered in boxes of 12 at 120.00: the base unit's price is stored with the box's factor, and
// editing opens at the box's price again and keeps it.
TEST_F(ItensDaNota, CaixaDeDozeNoLancamentoENaEdicao) {
  zuntest::TRoteiroUI ui;
  editor([](TEditorItemNota& e) {
    EXPECT_EQ(e.v.TBProduto.UNIDADEENTRADA_STR, QStringLiteral("CX"));
    EXPECT_EQ(e.v.TBProduto.UNIDADETRIBUTAVEL_STR, QStringLiteral("UN"));
    EXPECT_DOUBLE_EQ(e.v.edUnitario, 120);  // the box's price of the purchase price 10
    e.v.edQuantidade = 2;
    e.v.edUnitario = 120;
    e.varDesconto = e.v.edDesconto = 5;
    e.calculavalores(zun::itemnota::CampoEditado::Unitario);
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  EXPECT_DOUBLE_EQ(item(1, "QUANTIDADE").toDouble(), 2);
  EXPECT_DOUBLE_EQ(item(1, "ITEMBALAGEN").toDouble(), 12);
  EXPECT_DOUBLE_EQ(item(1, "PRECOCUSTO").toDouble(), 10);
  EXPECT_DOUBLE_EQ(item(1, "TOTAL").toDouble(), 235);
  EXPECT_EQ(item(1, "CODUNIDADE").toInt(), 2);
  EXPECT_EQ(item(1, "IDUNIDADETRIBUTAVEL").toInt(), 1);
  EXPECT_EQ(item(1, "CODPDV").toInt(), -1);
  EXPECT_EQ(item(1, "CEFOP").toInt(), 1102);  // the product has none: the document's
  EXPECT_TRUE(item(1, "CST").isNull());
  EXPECT_TRUE(item(1, "FRETE").isNull());
  ASSERT_EQ(itens_->TBProdEntrada->RecordCount(), 1);
  // (240 − 5) × 10 %
  EXPECT_DOUBLE_EQ(itens_->TBProdEntrada->FieldByName(QStringLiteral("TOTALTRIBUTO")).AsFloat(), 23.5);

  editor([](TEditorItemNota& e) {
    EXPECT_DOUBLE_EQ(e.v.edUnitario, 120);
    EXPECT_DOUBLE_EQ(e.v.edQuantidade, 2);
    EXPECT_DOUBLE_EQ(e.varDesconto, 5);
  });
  itens_->InsereAlteraProduto(true, QString());
  EXPECT_DOUBLE_EQ(item(1, "PRECOCUSTO").toDouble(), 10);
  EXPECT_DOUBLE_EQ(item(1, "ITEMBALAGEN").toDouble(), 12);
  EXPECT_EQ(item(1, "CST").toString(), QStringLiteral("000"));  // an edit fills it
  EXPECT_FALSE(item(1, "FRETE").isNull());
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
}

TEST_F(ItensDaNota, FatorZeroEICMSCortado) {
  zuntest::TRoteiroUI ui;
  editor([](TEditorItemNota& e) {
    e.v.edQuantidade = 3;
    e.v.edUnitario = 7.5;
    e.calculavalores(zun::itemnota::CampoEditado::Unitario);
    e.v.edValorICMS = 10.499;
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  EXPECT_DOUBLE_EQ(item(1, "ITEMBALAGEN").toDouble(), 1);
  EXPECT_DOUBLE_EQ(item(1, "PRECOCUSTO").toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(item(1, "VALORICMS").toDouble(), 10.49);
  EXPECT_DOUBLE_EQ(item(1, "ICMSCALCULADO").toDouble(), 10.499);
}

TEST_F(ItensDaNota, ApagarENumerar) {
  zuntest::TRoteiroUI ui;
  editor(nullptr);
  for (int i = 0; i < 3; ++i) itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  for (int i = 1; i <= 3; ++i) {
    Executa(
        QStringLiteral(
            "insert into gradenota (cod_not_e, cod_prod, indice, id, quantidade) values (10, 2, %1, 1, 1)")
            .arg(i));
    Executa(
        QStringLiteral(
            "insert into proddesossa (idvenda, indice, idprodutodesossa, quantidade) values (10, %1, 1, 1)")
            .arg(i));
  }
  itens_->AbreItens(10);
  itens_->TBProdEntrada->Last();
  ui.Responder(mrNo);
  itens_->ApagaItemNota();
  EXPECT_EQ(itens_->TBProdEntrada->RecordCount(), 3);
  ui.Responder(mrYes);
  itens_->TBProdEntrada->Last();
  itens_->ApagaItemNota();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Deseja apagar o produto [COPO]?"));
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  EXPECT_EQ(Valor(QStringLiteral("select max(indicevenda) from prodvenda")).toInt(), 3);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 3")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from proddesossa where indice = 3")).toInt(), 0);

  itens_->TBProdEntrada->First();
  itens_->TBProdEntrada->Next();
  ui.Responder(mrYes);
  itens_->ApagaItemNota();
  EXPECT_EQ(itens_->ProximoIndiceItem(), 4);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 2")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from proddesossa where indice = 2")).toInt(), 0);
}

TEST_F(ItensDaNota, RecusasAntesDoEditor) {
  zuntest::TRoteiroUI ui;
  int editores = 0, cabecalhos = 0, totais = 0;
  editor([&editores](TEditorItemNota&) { ++editores; });
  itens_->MostraCabecalho = [&cabecalhos] { ++cabecalhos; };
  itens_->AtualizaTotaisNota = [&totais] { ++totais; };

  Executa(QStringLiteral("update venda set cefop = null where codvenda = 10"));
  cabecalho_->Close();
  cabecalho_->Open();
  ui.Responder(mrOk);
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  EXPECT_EQ(ui.Mensagens().value(0),
            QStringLiteral("É necessário escolher um CEFOP antes de inserir um produto"));
  EXPECT_EQ(cabecalhos, 1);

  Executa(QStringLiteral("update venda set cefop = 1102 where codvenda = 10"));
  cabecalho_->Close();
  cabecalho_->Open();
  ui.Responder(mrNo);
  itens_->InsereAlteraProduto(false, QStringLiteral("ABC"));
  EXPECT_EQ(ui.Mensagens().value(1),
            QStringLiteral("Código \"ABC\" não foi encontrado, deseja cadastrar ele? "));
  // "Sim" without the quick registration: nothing either.
  ui.Responder(mrYes);
  itens_->InsereAlteraProduto(false, QStringLiteral("ABC"));
  ui.Responder(mrOk);
  itens_->InsereAlteraProduto(true, QString());
  EXPECT_EQ(ui.Mensagens().value(3), QStringLiteral("Sem produto para alterar"));
  EXPECT_EQ(editores, 0);
  EXPECT_EQ(totais, 4);
  EXPECT_EQ(contagem("prodvenda"), 0);

  // The editor cancelled: nothing written.
  editor([&editores](TEditorItemNota&) { ++editores; }, false);
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  EXPECT_EQ(editores, 1);
  EXPECT_EQ(contagem("prodvenda"), 0);
  EXPECT_EQ(Valor(QStringLiteral("select modificado from produtos where codproduto = 1")).toInt(), 0);
}

// A cut line the database refuses after the row (a trigger of the test refuses negative
// weights): the whole item is undone, product data and supplier link included, and the
// operator is told.
TEST_F(ItensDaNota, FalhaNoMeioDesfazOItemInteiro) {
  zuntest::TRoteiroUI ui;
  ui.Responder(mrOk);
  Executa(QStringLiteral("create exception E_CORTE_RECUSADO 'corte recusado'"));
  Executa(
      QStringLiteral("create trigger PRODDESOSSA_RECUSA for PRODDESOSSA before insert as begin "
                     "if (new.QUANTIDADE < 0) then exception E_CORTE_RECUSADO; end"));
  Executa(QStringLiteral("delete from fornprod"));
  editor([](TEditorItemNota& e) {
    e.v.chkMudaNomeCadastro = true;
    e.v.edNome = QStringLiteral("OUTRO NOME");
    zun::data::TMemTable& t = *e.Desossa()->TBDesossa;
    t.Append();
    t.FieldByName(QStringLiteral("IDPRODUTO")).SetAsInteger(2);
    t.FieldByName(QStringLiteral("QUANTIDADE")).SetAsFloat(-1);
    t.Post();
  });
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(ui.Mensagens().first().startsWith(QStringLiteral("???? ")))
      << ui.Mensagens().first().toStdString();
  EXPECT_TRUE(ui.Mensagens().first().contains(QStringLiteral("corte recusado")));
  EXPECT_EQ(contagem("prodvenda"), 0);
  EXPECT_EQ(contagem("proddesossa"), 0);
  EXPECT_EQ(contagem("fornprod"), 0);
  EXPECT_EQ(Valor(QStringLiteral("select nome from produtos where codproduto = 1")).toString(),
            QStringLiteral("CERVEJA LATA"));
  EXPECT_TRUE(Valor(QStringLiteral("select modificado from produtos where codproduto = 1")).isNull());
  EXPECT_TRUE(itens_->TBProdEntrada->Active());
  Executa(QStringLiteral("drop trigger PRODDESOSSA_RECUSA"));
  Executa(QStringLiteral("drop exception E_CORTE_RECUSADO"));
}

TEST_F(ItensDaNota, VinculoComFornecedorSoEmDocumentoDeFornecedor) {
  zuntest::TRoteiroUI ui;
  Executa(QStringLiteral("delete from fornprod"));
  editor(nullptr);
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornprod where cod_forn = 5 and cod_prod = 2 and "
                                 "unidadeentrada = 3"))
                .toInt(),
            1);
  // A sale document: its client is no supplier of the product.
  Executa(
      QStringLiteral("update venda set saidaentrada = 1, tipocliforn = 1, cod_cli = 9 where codvenda = 10"));
  cabecalho_->Close();
  cabecalho_->Open();
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  EXPECT_EQ(contagem("prodvenda"), 2);
  EXPECT_EQ(contagem("fornprod"), 1);
}

TEST_F(ItensDaNota, SituacaoECSOSNEmTodosOsItens) {
  zuntest::TRoteiroUI ui;
  editor([](TEditorItemNota& e) { e.v.cbCSOSN = 102; });
  itens_->InsereAlteraProduto(false, QStringLiteral("100"));
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  Executa(QStringLiteral(
      "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, "
      "situacaotributaria, csosn_i) values (10, -1, 2, 3, -1, '2026-12-01', '040', 500)"));
  itens_->MudaSituacaoTributaria(QStringLiteral("060"));
  itens_->MudaCSOSN(0);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from prodvenda where situacaotributaria = '060' and csosn_i = 0"))
          .toInt(),
      3);
  EXPECT_EQ(itens_->TBProdEntrada->RecordCount(), 3);
}

// A product with a grade: the item's rows, one per cell, then the dialog. An edited item whose
// dialog is cancelled keeps the spread it had.
TEST_F(ItensDaNota, GradeDoItemEditadoCanceladaFicaComoEstava) {
  zuntest::TRoteiroUI ui;
  TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_graden_nota_entrada"),
                                  [](QWidget* dono) -> QWidget* { return new TGradeSubstituta(dono); });
  ui.ResponderSempre(QVariant());
  Executa(QStringLiteral("update produtos set idgrade = 1 where codproduto = 2"));
  for (int id : {1, 2})
    Executa(QStringLiteral("insert into gradeprod (id, codproduto) values (%1, 2)").arg(id));
  editor([](TEditorItemNota& e) { e.v.edQuantidade = 3; });
  TGradeSubstituta::spread = {{1, 1}, {2, 2}};
  ui.Responder([](QDialog& d) { return d.property("quantidade").toDouble() == 3 ? QDialog::Accepted : 0; });
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  EXPECT_EQ(TGradeSubstituta::aberturas, 1);
  EXPECT_EQ(Valor(QStringLiteral("select sum(quantidade) from gradenota where indice = 1")).toDouble(), 3);

  // A new cell of the product, then the edit's dialog cancelled.
  Executa(QStringLiteral("insert into gradeprod (id, codproduto) values (3, 2)"));
  TGradeSubstituta::spread = {{1, 0}, {2, 0}, {3, 3}};
  ui.Responder(QVariant());
  itens_->InsereAlteraProduto(true, QString());
  EXPECT_EQ(TGradeSubstituta::aberturas, 2);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 1")).toInt(), 2);
  EXPECT_EQ(Valor(QStringLiteral("select quantidade from gradenota where indice = 1 and id = 2")).toDouble(),
            2);

  // A new item's rows go with a cancelled dialog.
  ui.Responder(QVariant());
  itens_->InsereAlteraProduto(false, QStringLiteral("200"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from gradenota where indice = 2")).toInt(), 0);
  EXPECT_EQ(contagem("prodvenda"), 2);
  TRegistroFormularios::Remover(QStringLiteral("tfrmrq_graden_nota_entrada"));
}

}  // namespace

#include "test_itensnota.moc"
