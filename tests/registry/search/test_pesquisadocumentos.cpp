// The document searches a note is built from, on a fixture of sales, DAVs and notes of two
// stores: the import list after adding two sales and removing the first, the exported-sale
// question, the repeated sale, cancelled items, the DAV's service-fee item (also for a product
// that does not exist), the notes' status texts and colours and the NF-e dialog's first list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "registry/formularioscadastros.h"
#include "registry/search/frmpesquisadocumentos.h"
#include "registry/search/pesquisadocumentos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

namespace {

// The picture of a full-screen search at a store monitor's size.
void CapturaTela(QWidget& f, const QString& nome) {
  // A fixed 1366 by 768 geometry keeps the picture independent of the size the widget had before.
  f.setGeometry(0, 0, 1366, 768);
  zuntest::Captura(f, nome);
}

// The rows go in once for the whole suite, so the tests share them and compare exact counts:
// another sale of today in store 0 would change what several of them expect. What the tests alter
// by SQL is idprodserv in confsistema, and both DAV tests set it themselves before use, so they
// don't depend on the order they run in.
class PesquisaDocumentos : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
    // The searches run with QDate::currentDate() at both ends of the period, so the rows must
    // carry the day of the run to be found.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Executa(QStringLiteral("insert into pdv (codpdv, nome) values (3, 'CAIXA 3')"));
    // Client 5 and supplier 5 share a code on purpose. The NF-e test can then tell which table a
    // name came from: note 1001 (outgoing) must show this client, and note 1002 (incoming) the
    // supplier.
    Executa(QStringLiteral(
        "insert into clientes (cod_cli, nome_razaosocial, ativo) values (5, 'MERCEARIA BOA', 0)"));
    Executa(QStringLiteral(
        "insert into fornecedores (cod_forn, nome_razaosocial) values (5, 'DISTRIBUIDORA XY')"));
    // The tax values here are what the DAV test expects to find on the imported item, since the
    // DAV's own row doesn't carry them.
    Executa(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, nomepeq, situacaotributaria, cefop, "
                       "csosn_saida) values (1, '1', 'ARROZ TIPO 1 5KG', 'ARROZ', '000', 5102, 102)"));
    // Sales: A (store 0, PDV 3, exported), B (store 0, counter), C (store 1).
    const char* vendas[] = {"100, 3, 0, 'CUP100', 5, 2, 50, 7", "200, -1, 0, 'CUP200', null, 3, 20, 0",
                            "300, 3, 1, 'CUP300', null, 0, 10, 0"};
    // %1 takes the first eight columns, down to importadaparanfe, and %2 the date. The 7 in sale
    // A's last value is what makes Exportada() true; B has 0 there.
    for (const char* v : vendas)
      Executa(QStringLiteral(
                  "insert into venda (codvenda, codpdv, codloja, numerocupomfiscal, cod_cli, desconto_val, "
                  "valortotal, importadaparanfe, tiporegistro, datavenda, codmovpdv, horavenda) values (%1, "
                  "1, '%2', 0, "
                  "'10:15:30')")
                  .arg(QLatin1String(v), hoje));
    // Sale A's items add up to its valortotal of 50. B's valid items give only 10 + 5 = 15, and
    // the cancelled 5 brings them to the 20 of its header, so a total built from the imported
    // items would differ from one built from the sales.
    const char* itens[] = {"100, 3, 1, 'ITEM A1', 10, 2, 20, 0", "100, 3, 2, 'ITEM A2', 30, 1, 30, 0",
                           "200, -1, 1, 'ITEM B1', 5, 2, 10, 0", "200, -1, 2, 'ITEM B CANCELADO', 5, 1, 5, 1",
                           "200, -1, 3, 'ITEM B3', 5, 1, 5, 0"};
    for (const char* i : itens)
      Executa(QStringLiteral(
                  "insert into prodvenda (codvenda, codpdv, indicevenda, nome, precovenda, quantidade, "
                  "total, cancelado, codproduto, codmovpdv, datavenda) values (%1, 1, 0, '%2')")
                  .arg(QLatin1String(i), hoje));
    // Sale A is paid in two instalments.
    Executa(QStringLiteral("insert into formaspagam (codfmpag, forma) values (90, 'CARTAO')"));
    // Two instalments of 25 make up the 50 of sale A. Sale B gets none, which lets a test see the
    // instalment table become empty when the current sale changes.
    for (int parcela : {1, 2})
      Executa(QStringLiteral(
                  "insert into parcelvdbalc (codorc, parcela, codfinalizadora, data, valor) values (100, %1, "
                  "90, '%2', 25)")
                  .arg(parcela)
                  .arg(hoje));
    // DAVs: 7 with a service fee of 10, and its items (one cancelled).
    Executa(QStringLiteral(
                "insert into pedvenda (codvenda, tiporegistro, codloja, idcaixa, datavenda, cod_cli, "
                "codoperador, desconto_val, valortotal, valorservicos) values (7, 1, 0, 44, '%1', 5, 9, "
                "1, 60, 10)")
                .arg(hoje));
    // The null name is deliberate: the imported item then has to take its description from product
    // 1.
    Executa(QStringLiteral(
        "insert into prodpedv (codvenda, indicevenda, codproduto, nome, precovenda, quantidade, "
        "total, cancelado) values (7, 1, 1, null, 30, 2, 60, 0)"));
    Executa(QStringLiteral(
        "insert into prodpedv (codvenda, indicevenda, codproduto, nome, precovenda, quantidade, "
        "total, cancelado) values (7, 2, 1, 'ESTORNADO', 30, 1, 30, 1)"));
    // Notes: issued outgoing (store 0), incoming (store 0), outgoing of store 1.
    const char* notas[] = {"400, 0, 1, 0, '100', 1001, 5", "401, 0, 0, 0, null, 1002, 5",
                           "402, 0, 1, 1, '100', 1003, 5"};
    // Note 403 belongs to store 0 but is dated 2020, so a search limited to today must leave it
    // out. It appears only once the dates are ignored, and its tiporegistro 4 gives it the
    // cancelled status.
    Executa(QStringLiteral(
        "insert into venda (codvenda, tiporegistro, saidaentrada, codloja, statusnfe, nota_numero, "
        "cod_cli, nota_emissao_data, datavenda) values (403, 4, 1, 0, '101', 1004, 5, "
        "'2020-01-02', '2020-01-02')"));
    // These notes live in the same table as the sales, with tiporegistro 0 instead of 1. As 400
    // and 401 have today's date and store 0, the sales tests also prove that notes don't get into
    // the list of sales.
    for (const char* n : notas)
      Executa(QStringLiteral("insert into venda (codvenda, tiporegistro, saidaentrada, codloja, statusnfe, "
                             "nota_numero, cod_cli, nota_emissao_data, datavenda, entradasaida, "
                             "valortotalnota, arquivonfe) values "
                             "(%1, '%2', '%2', '%2', 150.5, '35261207000100550010000010011000010010')")
                  .arg(QLatin1String(n), hoje));
    // The cost of 15.05 is there for its display text: the NF-e test expects it with a decimal
    // comma. Ten units give the note's 150.5.
    Executa(QStringLiteral(
                "insert into prodvenda (codvenda, codpdv, indicevenda, nome, precocusto, quantidade, total, "
                "codproduto, codmovpdv, datavenda) values (400, -1, 1, 'ARROZ TIPO 1 5KG', 15.05, 10, "
                "150.5, 1, -1, '%1')")
                .arg(hoje));
  }
};

TEST_F(PesquisaDocumentos, AdicionarDuasVendasERemoverAPrimeira) {
  TPesquisaDocumentos p(Dados(), TTipoDocumentos::Vendas);
  TPesquisaDocumentos::TFiltro f;
  f.di = f.df = QDate::currentDate();
  p.Pesquisar(f);
  // A and B are found; C has the same date but belongs to store 1.
  EXPECT_EQ(p.TBVenda->RecordCount(), 2);
  // Exportada, Inserida and Adicionar work on the current row of TBVenda, so the test has to place
  // the cursor before it calls them.
  ASSERT_TRUE(p.TBVenda->Locate(QStringLiteral("CODVENDA"), 100));
  EXPECT_TRUE(p.Exportada());
  ASSERT_EQ(p.TBParcelas->RecordCount(), 2);  // the current sale's items and instalments follow it
  EXPECT_EQ(p.TBParcelas->FieldByName(QStringLiteral("FORMA")).AsString(), QStringLiteral("CARTAO"));
  EXPECT_EQ(p.TBProdutos->RecordCount(), 2);
  p.Adicionar();
  EXPECT_TRUE(p.Inserida());
  ASSERT_TRUE(p.TBVenda->Locate(QStringLiteral("CODVENDA"), 200));
  EXPECT_FALSE(p.Exportada());
  EXPECT_FALSE(p.Inserida());
  EXPECT_TRUE(p.TBParcelas->IsEmpty());
  // B was entered with codpdv -1 and a null client, and both must come out as readable texts
  // rather than blanks.
  EXPECT_EQ(p.TBVenda->FieldByName(QStringLiteral("NOMEPDV2")).AsString(), QStringLiteral("Balcão"));
  EXPECT_EQ(p.TBVenda->FieldByName(QStringLiteral("NOMECLIENTE")).AsString(),
            QStringLiteral("NÃO CADASTRADO"));
  p.Adicionar();
  // 50 from A and 20 from B, the sales' own totals; the four imported items add up to only 65. The
  // discounts are 2 + 3 = 5.
  EXPECT_DOUBLE_EQ(p.vTotal, 70);
  EXPECT_DOUBLE_EQ(p.vDesconto, 5);
  EXPECT_EQ(p.TBItens->RecordCount(), 4);  // the cancelled item is skipped
  // Remover takes out the current row of TBVI, the list of added sales, not the one selected in
  // TBVenda. The first row is A, because it was added first.
  p.TBVI->First();
  p.Remover();
  EXPECT_DOUBLE_EQ(p.vTotal, 20);
  EXPECT_DOUBLE_EQ(p.vDesconto, 3);
  QStringList itens;
  for (p.TBItens->First(); !p.TBItens->Eof(); p.TBItens->Next())
    itens << p.TBItens->FieldByName(QStringLiteral("DESCRICAO")).AsString();
  // Only B's items stay, in their original order, and its discount row stays with them: a removal
  // has to clean TBItens, TBDescontos and TBVI together and take the sale's amounts off both
  // totals.
  EXPECT_EQ(itens, (QStringList{QStringLiteral("ITEM B1"), QStringLiteral("ITEM B3")}));
  ASSERT_EQ(p.TBDescontos->RecordCount(), 1);
  EXPECT_EQ(p.TBDescontos->FieldByName(QStringLiteral("IDVENDA")).AsInteger(), 200);
  EXPECT_DOUBLE_EQ(p.TBDescontos->FieldByName(QStringLiteral("DESCONTO")).AsFloat(), 3);
  EXPECT_EQ(p.TBVI->RecordCount(), 1);
}

TEST_F(PesquisaDocumentos, FiltrosDasVendas) {
  TPesquisaDocumentos p(Dados(), TTipoDocumentos::Vendas);
  TPesquisaDocumentos::TFiltro f;
  f.di = f.df = QDate::currentDate();
  // The expected lists fix the order as well as the rows. Under criterion 3 the text is a minimum
  // value: "30" keeps only the sale of 50, "20,01" just excludes the one of 20, and "19.5" shows
  // that a point works as well as a comma. A text that isn't a number, "x", doesn't restrict by
  // value, whereas "cem" under criterion 2 finds nothing. The last case must match no sale,
  // although its text would be true for all if it were read as SQL.
  const struct {
    int pdv, criterio;
    const char* texto;
    QList<int> esperado;
  } casos[] = {
      {-1, 0, "", {200}},
      {3, 0, "", {100}},
      {TPesquisaDocumentos::TodosPdvs, 1, "", {100, 200}},
      {-2, 1, "200", {200}},
      {-2, 2, "cem", {}},
      {-2, 2, "100", {100}},
      {-2, 3, "30", {100}},
      {-2, 3, "x", {200, 100}},
      {-2, 4, "MERC", {100}},
      {-2, 3, "20,01", {100}},
      {-2, 3, "19.5", {200, 100}},
      {-2, 1, "' or 1=1 --", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(
        QStringLiteral("%1 %2 %3").arg(c.pdv).arg(c.criterio).arg(QLatin1String(c.texto)).toStdString());
    f.pdv = c.pdv;
    f.criterio = c.criterio;
    f.texto = QLatin1String(c.texto);
    // One search object serves all the cases, so each call must replace the rows and the criteria
    // of the one before.
    p.Pesquisar(f);
    QList<int> obtido;
    for (p.TBVenda->First(); !p.TBVenda->Eof(); p.TBVenda->Next())
      obtido << p.TBVenda->FieldByName(QStringLiteral("CODVENDA")).AsInteger();
    EXPECT_EQ(obtido, c.esperado);
  }
}

TEST_F(PesquisaDocumentos, FormDeVendasPerguntaEAvisa) {
  TRoteiroUI ui;
  TfrmPesquisaVendas f;
  f.show();
  f.activateWindow();
  // A widget has the keyboard focus only in an active window, and the hasFocus check further down
  // depends on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_EQ(f.Logica->TBVenda->RecordCount(), 2);
  EXPECT_TRUE(f.lbDescricao->text().isEmpty());
  f.Logica->TBVenda->First();
  // The arrow moves the record while the focus stays in the edit. RecNo counts from 0, so one step
  // down from the first row gives 1.
  QTest::keyClick(f.edPesquisa, Qt::Key_Down);
  EXPECT_EQ(f.Logica->TBVenda->RecNo(), 1);
  // A plain QDateEdit would change the date on Up; here the key has to reach the list of sales
  // instead.
  QTest::keyClick(f.DI, Qt::Key_Up);
  EXPECT_EQ(f.Logica->TBVenda->RecNo(), 0);
  // "<Balcão>" chosen by the operator searches the counter's sales.
  f.comboPDV->setFocus();
  // The combo has the focus when its index changes, as when an operator picks an entry. The search
  // must run by itself and then hand the focus to edPesquisa.
  f.comboPDV->setCurrentIndex(f.comboPDV->count() - 1);
  ASSERT_EQ(f.Logica->TBVenda->RecordCount(), 1);
  EXPECT_EQ(f.Logica->TBVenda->FieldByName(QStringLiteral("NOMEPDV2")).AsString(), QStringLiteral("Balcão"));
  EXPECT_TRUE(f.edPesquisa->hasFocus());
  f.comboPDV->setCurrentIndex(0);
  // The focus has left the combo by now, so the test asks for the search itself to get both sales
  // back.
  f.Pesquisar();
  f.cbCFOP->setCurrentIndex(1);
  EXPECT_TRUE(f.lbDescricao->text().startsWith(QStringLiteral("Venda de mercadoria adquirida")));
  // OK with nothing to import.
  ui.Responder(mrOk);
  // F8 confirms the dialog. With TBVI still empty it must warn and stay open.
  QTest::keyClick(f.edPesquisa, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("É necessário escolher uma venda."));
  EXPECT_TRUE(f.isVisible());
  // The exported sale asks; "Não" adds nothing, "Sim" adds it; a second add is refused.
  f.Logica->TBVenda->Locate(QStringLiteral("CODVENDA"), 100);
  ui.Responder(mrNo);
  QTest::keyClick(f.edPesquisa, Qt::Key_F2);
  EXPECT_TRUE(f.Logica->TBVI->IsEmpty());
  // The first F2 uses one "Sim" and adds the sale. The second asks about the export again, uses
  // the other "Sim", and only then finds the sale already in the list, which takes the OK. The
  // export question therefore comes before the check for a repeated sale.
  ui.Responder(mrYes).Responder(mrYes).Responder(mrOk);
  QTest::keyClick(f.edPesquisa, Qt::Key_F2);
  QTest::keyClick(f.edPesquisa, Qt::Key_F2);
  EXPECT_EQ(f.Logica->TBVI->RecordCount(), 1);
  const QStringList m = ui.Mensagens();
  EXPECT_EQ(m.mid(m.size() - 3),
            (QStringList{QStringLiteral("Esta venda já foi exportada para outra NFe, deseja continuar?"),
                         QStringLiteral("Esta venda já foi exportada para outra NFe, deseja continuar?"),
                         QStringLiteral("Esta venda já foi inserida")}));
  // It would read 100,00 if the refused second add had counted.
  EXPECT_EQ(f.lbTotal->text(), QStringLiteral("R$ 50,00"));
  CapturaTela(f, QStringLiteral("pesquisa_vendas"));
  QTest::keyClick(f.edPesquisa, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // The dialog hands its choices back as properties, readable after it closes. 5405 goes with the
  // entry chosen at index 1 of cbCFOP above.
  EXPECT_EQ(f.property("CFOP").toString(), QStringLiteral("5405"));
  EXPECT_TRUE(f.property("DistribuirDesconto").toBool());
}

TEST_F(PesquisaDocumentos, DavComTaxaDeServico) {
  // Product 1 exists and 999 doesn't. In both runs the fee must become an item and count in the
  // total; only its product code differs.
  for (int produtoServico : {1, 999}) {
    SCOPED_TRACE(produtoServico);
    Executa(QStringLiteral("update confsistema set idprodserv = %1").arg(produtoServico));
    // TBConfig holds rows it has already read, so it is reopened to pick up the new idprodserv.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
    TPesquisaDocumentos p(Dados(), TTipoDocumentos::DAV);
    TPesquisaDocumentos::TFiltro f;
    f.di = f.df = QDate::currentDate();
    // Criterion 1 looks for the ticket number, the idcaixa 44 of DAV 7, not its code.
    f.criterio = 1;
    f.texto = QStringLiteral("44");
    p.Pesquisar(f);
    ASSERT_EQ(p.TBVenda->RecordCount(), 1);
    EXPECT_EQ(p.TBProdutos->RecordCount(), 1);  // the cancelled item is not listed
    p.Adicionar();
    // The DAV's valortotal of 60 leaves out the service fee of 10, so the import adds the two.
    EXPECT_DOUBLE_EQ(p.vTotal, 70);
    EXPECT_DOUBLE_EQ(p.TBVI->FieldByName(QStringLiteral("VALOR")).AsFloat(), 70);
    EXPECT_EQ(p.TBVI->FieldByName(QStringLiteral("CODOPERADOR")).AsInteger(), 9);
    ASSERT_EQ(p.TBItens->RecordCount(), 2);
    // The fee item comes ahead of the goods, as one unit at 10. With product 999 its CODPRODUTO is
    // null instead of a code that leads nowhere.
    p.TBItens->First();
    EXPECT_EQ(p.TBItens->FieldByName(QStringLiteral("SEQUENCIA")).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(p.TBItens->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(), 1);
    EXPECT_DOUBLE_EQ(p.TBItens->FieldByName(QStringLiteral("VALOR")).AsFloat(), 10);
    EXPECT_EQ(p.TBItens->FieldByName(QStringLiteral("CODPRODUTO")).IsNull(), produtoServico == 999);
    p.TBItens->Next();
    EXPECT_EQ(p.TBItens->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(p.TBItens->FieldByName(QStringLiteral("SITUACAOTRIBUTARIA")).AsString(), QStringLiteral("000"));
    EXPECT_EQ(p.TBItens->FieldByName(QStringLiteral("CSOSN_SAIDA")).AsInteger(), 102);
  }
}

TEST_F(PesquisaDocumentos, FormDoDavAdicionaARemoveComATaxa) {
  // The test before this one leaves idprodserv at 999, so the setting is put back here.
  Executa(QStringLiteral("update confsistema set idprodserv = 1"));
  Dados().TBConfig->Close();
  Dados().TBConfig->Open();
  TRoteiroUI ui;
  TfrmPesquisaDAV f;
  EXPECT_FALSE(f.Logica->TBVenda->Active());  // the search runs when the dialog is shown
  f.show();
  // "Número Ficha" is chosen: an empty text looks for the ticket 0.
  EXPECT_EQ(f.cbPesquisa->currentText(), QStringLiteral("Número Ficha"));
  EXPECT_TRUE(f.Logica->TBVenda->Active());
  EXPECT_TRUE(f.Logica->TBVenda->IsEmpty());
  QTest::keyClicks(f.edPesquisa, QStringLiteral("44"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  ASSERT_EQ(f.Logica->TBVenda->RecordCount(), 1);
  // There is nothing to remove until a DAV has been added, so the button is enabled only after F2.
  EXPECT_FALSE(f.btnRemover->isEnabled());
  QTest::keyClick(f.edPesquisa, Qt::Key_F2);
  EXPECT_EQ(f.lbTotal->text(), QStringLiteral("R$ 70,00"));
  EXPECT_EQ(f.Logica->TBItens->RecordCount(), 2);
  EXPECT_TRUE(f.btnRemover->isEnabled());
  CapturaTela(f, QStringLiteral("pesquisa_dav"));
  // Removing asks; "Não" keeps the list.
  ui.Responder(mrNo).Responder(mrYes);
  QTest::keyClick(f.edPesquisa, Qt::Key_F3);
  EXPECT_EQ(f.Logica->TBVI->RecordCount(), 1);
  QTest::keyClick(f.edPesquisa, Qt::Key_F3);
  EXPECT_TRUE(f.Logica->TBVI->IsEmpty());
  // The fee item has to go along with the goods: one left behind would keep 10 in the total.
  EXPECT_TRUE(f.Logica->TBItens->IsEmpty());
  EXPECT_EQ(f.lbTotal->text(), QStringLiteral("R$ 0,00"));
  EXPECT_EQ(ui.Mensagens(),
            (QStringList(2, QStringLiteral("Deseja remover essa venda da lista de inserção?"))));
  // A changed choice searches whether or not the combo has the focus.
  f.cbPesquisa->setCurrentIndex(2);
  // The list had one row and is emptied with no call to Pesquisar, which shows that the new choice
  // ran a search.
  EXPECT_TRUE(f.Logica->TBVenda->IsEmpty());
  QTest::keyClick(f.edPesquisa, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(PesquisaDocumentos, FormulariosRegistradosPeloNomeDaClasse) {
  TRoteiroUI ui;
  const struct {
    const char* classe;
    const char* titulo;
  } casos[] = {{"TfrmPesquisaVendas", "Pesquisar Vendas"},
               {"TfrmPesquisaDAV", "Pesquisar DAV"},
               {"TfrmPesquisaNFe", "Pesquisar NFe"},
               {"tfrmrq_pesquisarapida_servicos_os", "Pesquisar Clientes"},
               {"tfrmrqcadastro_servicos_os", "Cadastro de Fabricantes"}};
  for (const auto& c : casos) {
    // The caller owns the created form, and the unique_ptr deletes it at the end of each turn. The
    // cast gives null if nothing was created, and ASSERT_TRUE then ends the test before the title
    // is read.
    std::unique_ptr<QWidget> f(TRegistroFormularios::Criar(QLatin1String(c.classe)));
    ASSERT_TRUE(qobject_cast<QDialog*>(f.get())) << c.classe;
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
  }
}

TEST_F(PesquisaDocumentos, SituacaoDasNotas) {
  // These numbers keep red in the lowest byte, the reverse of the usual RGB order. 2940905 splits
  // into 233, 223 and 44, a yellow, and 6184703 into 255, 94 and 94, a light red.
  auto bgr = [](int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); };
  // The record type decides the text. The status matters only in the two cases of type 0, where
  // "100" means an issued note. An unknown type such as 7 gives an empty text and sets no colour.
  const struct {
    int tipo;
    const char* status;
    const char* texto;
    QColor cor;
  } casos[] = {
      {3, "", "Orçamento", bgr(2940905)},      {6, "", "Orçamento", bgr(2940905)},
      {13, "", "Venda Importada", Qt::yellow}, {2, "", "Entrada", Qt::green},
      {0, "100", "NFe Emitida", Qt::green},    {0, "", "NFe", Qt::green},
      {4, "", "Cancelada", bgr(6184703)},      {5, "", "Cancelada", bgr(6184703)},
      {12, "", "NFe Importada", Qt::yellow},   {7, "", "", QColor()},
  };
  for (const auto& c : casos) {
    // A new, invalid colour for each case keeps a value left by the previous one from hiding a
    // colour that wasn't set.
    QColor cor;
    EXPECT_EQ(TPesquisaDocumentos::SituacaoNFe(c.tipo, QLatin1String(c.status), &cor),
              QString::fromUtf8(c.texto))
        << c.tipo;
    EXPECT_EQ(cor, c.cor) << c.tipo;
  }
}

TEST_F(PesquisaDocumentos, NFeAbreSemNotasDeOutraLoja) {
  TRoteiroUI ui;
  TfrmPesquisaNFe f;
  QStringList notas;
  // Reading the list leaves the cursor at the end, so later steps that need a certain note must
  // move to it first.
  auto lista = [&] {
    notas.clear();
    for (f.Logica->TBVenda->First(); !f.Logica->TBVenda->Eof(); f.Logica->TBVenda->Next())
      notas << f.Logica->TBVenda->FieldByName(QStringLiteral("NOTA_NUMERO")).AsString() + QLatin1Char(' ') +
                   f.Logica->TBVenda->FieldByName(QStringLiteral("CLIENTEFORNECEDOR")).AsString();
    return notas;
  };
  // The list is filled before the dialog is shown, unlike the DAV search. Of the four notes, 1002
  // is incoming, 1003 is of store 1 and 1004 is too old.
  EXPECT_EQ(lista(), QStringList{QStringLiteral("1001 MERCEARIA BOA")});
  EXPECT_EQ(f.Logica->TBProdutos->FieldByName(QStringLiteral("PRECOCUSTO")).DisplayText(),
            QStringLiteral("15,05"));
  f.rbEntrada->setChecked(true);
  f.Pesquisar();
  EXPECT_EQ(lista(), QStringList{QStringLiteral("1002 DISTRIBUIDORA XY")});
  f.rbSaida->setChecked(true);
  f.cbPesquisa->setCurrentIndex(3);
  f.edPesquisa->setText(QStringLiteral("MERC"));
  f.Pesquisar();
  EXPECT_EQ(lista(), QStringList{QStringLiteral("1001 MERCEARIA BOA")});
  f.show();
  CapturaTela(f, QStringLiteral("pesquisa_nfe"));
  // "Ignorar datas" searches at once and lists the older note too.
  f.cbPesquisa->setCurrentIndex(0);
  // A real click is used because the search must follow from it alone. Note 1004 comes before
  // 1001, so the older date goes first, not the lower number.
  f.chkIgnorarDatas->click();
  EXPECT_EQ(lista(),
            (QStringList{QStringLiteral("1004 MERCEARIA BOA"), QStringLiteral("1001 MERCEARIA BOA")}));
  f.Logica->TBVenda->First();
  EXPECT_EQ(f.Logica->TBVenda->FieldByName(QStringLiteral("SITUACAOSTR2")).AsString(),
            QStringLiteral("Cancelada"));
  // The dialog returns the current note, so the cursor moves from the cancelled 403 to 400 before
  // F8 confirms.
  f.Logica->TBVenda->Last();
  QTest::keyClick(f.edPesquisa, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.property("CODVENDA").toInt(), 400);
}

}  // namespace
