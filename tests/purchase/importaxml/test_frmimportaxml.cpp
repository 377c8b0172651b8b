// The import form offscreen: opened by class name through its contract, its header panel, bottom
// bar, 14 columns with their colours and a tax line, sorting by a title; F2 and F3 open the quick
// registration (a scripted stand-in), F3 on an unrelated item the product search (scripted), whose
// cancel writes no key; "Muda Fator" keeps four decimals; Esc closes without a document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "importacaoteste.h"
#include "purchase/formularioscompras.h"
#include "purchase/importaxml/frmimportaxml.h"
#include "purchase/importaxml/gradeitensxml.h"
#include "purchase/importaxml/itensimportados.h"
#include "purchase/seletores/frmselfator.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

namespace {

// The quick product registration's stand-in: the codes it was opened on.
class TCadastroRapidoSubstituto : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int ApenasUmItem MEMBER ApenasUmItem)
 public:
  // Has a child named edCodigo for code that looks the field up by name, and counts each window
  // made, so a test can tell whether the registration was opened at all.
  explicit TCadastroRapidoSubstituto(QWidget* dono) : QDialog(dono) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edCodigo"));
    ++abertos;
  }
  // Invokable, so that it can be called by name without knowing this class; it just notes the code
  // received.
  Q_INVOKABLE void EditaProdutodoCodigo(const QString& c) { codigos << c; }
  int ApenasUmItem = 0;
  // Static, because the windows come and go inside the form's key handling while the test reads
  // the records afterwards. They outlast a test too, so they are reset before they are counted.
  static inline QStringList codigos;
  static inline int abertos = 0;
};

// The product search's stand-in: its list over PRODUTOS by name.
class TPesquisaSubstituta : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool Pesquisando MEMBER Pesquisando)
  Q_PROPERTY(bool Editando MEMBER Editando)
 public:
  explicit TPesquisaSubstituta(QWidget* dono) : QDialog(dono) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edPesquisa"));
    // The query belongs to the dialog and is deleted with it. It stays closed here: the scripted
    // answer sets the name and opens it, as a user's typing would.
    lista = new TLXQuery(this, RQDados->ZConnection1);
    lista->setObjectName(QStringLiteral("TBProdutos"));
    lista->SetSQL(QStringLiteral("select CODPRODUTO, NOME from PRODUTOS where NOME starting with :nome"));
  }
  Q_INVOKABLE void PesquisaProduto(const QString&) {}
  bool Pesquisando = false, Editando = false;
  TLXQuery* lista;
};

class FrmImportaXML : public zuntest::ImportacaoSuite {
 protected:
  // This hides the static function of the base class, so it has to call that one itself. The
  // registrations are made once for the whole suite.
  static void SetUpTestSuite() {
    ImportacaoSuite::SetUpTestSuite();
    RegistrarFormulariosCompras();
    TRegistroFormularios::Registrar(QStringLiteral("TfrmCad_Produtos_Fast"), [](QWidget* dono) -> QWidget* {
      return new TCadastroRapidoSubstituto(dono);
    });
    TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_pesquisa_produtos"),
                                    [](QWidget* dono) -> QWidget* { return new TPesquisaSubstituta(dono); });
  }
  // Empty products and units let the tests insert fixed codes, and keep a leftover product from
  // being related to a note.
  void SetUp() override {
    ImportacaoSuite::SetUp();
    Executa(QStringLiteral("delete from produtos"));
    Executa(QStringLiteral("delete from unidades"));
  }
  // The form as the opener makes it: by class name, Abre_XML through the registry.
  std::unique_ptr<TfrmImportaXML> Abre(const QString& amostra) {
    ui_.ResponderSempre(mrYes);
    std::unique_ptr<QWidget> w(TRegistroFormularios::Criar(QStringLiteral("TfrmImportaXML")));
    // The call goes by name and its result comes back as a variant, the way a caller without the
    // form's header would use it.
    EXPECT_TRUE(ChamarRotina(*w, "Abre_XML", {Amostra(amostra)}).toBool());
    DefinirPropriedades(*w,
                        {{QStringLiteral("VemdeFora"), true}, {QStringLiteral("vIDCompraOutraJanela"), 42}});
    // Ownership passes from the plain widget pointer to the typed one. The cast relies on the
    // registry having made a TfrmImportaXML.
    auto f = std::unique_ptr<TfrmImportaXML>(qobject_cast<TfrmImportaXML*>(w.release()));
    // Shows that the values set by property name have reached the form's own members.
    EXPECT_TRUE(f->VemdeFora);
    EXPECT_EQ(f->vIDCompraOutraJanela, 42);
    f->show();
    return f;
  }
  // Reads through the model shown in the grid, so a row number means the row as currently sorted.
  static QString Celula(TfrmImportaXML& f, int linha, int coluna) {
    return f.gridItens->model()->index(linha, coluna).data().toString();
  }
  TRoteiroUI ui_;
};

}  // namespace

TEST_F(FrmImportaXML, TelaCabecalhoColunasCoresETributos) {
  auto f = Abre(QStringLiteral("nfe/spedda_nfe.xml"));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Importar XML"));
  for (const char* nome :
       {"pnCabecalhoNota", "gridCabecalho", "splitterCabecalho", "gridItens", "btnOK", "btnCancelar",
        "btnEdita", "btnNovo", "rgTipoNota", "AtualizaNCMCadastro", "pnProgresso"})
    EXPECT_NE(f->findChild<QWidget*>(QLatin1String(nome)), nullptr) << nome;
  EXPECT_EQ(f->btnOK->text(), QStringLiteral("[F8] &OK"));
  EXPECT_EQ(f->btnEdita->text(), QStringLiteral("[F3] - Editar produto"));
  EXPECT_EQ(f->btnNovo->text(), QStringLiteral("[F2] - Novo produto"));
  EXPECT_EQ(f->rgTipoNota->title(), QStringLiteral("Importar como nota de..."));
  EXPECT_TRUE(f->rbCompra->isChecked());
  EXPECT_TRUE(f->AtualizaNCMCadastro->isChecked());
  // The progress panel belongs to a running finish, so it must not show after merely opening a
  // note.
  EXPECT_FALSE(f->pnProgresso->isVisible());
  const QString arquivo = Amostra(QStringLiteral("nfe/spedda_nfe.xml"));
  EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lbEmitenteNome"))->text(),
            zuntest::XPath(arquivo, QStringLiteral("//n:emit/n:xNome")).value(0));
  EXPECT_TRUE(f->findChild<QLabel*>(QStringLiteral("lbTotalNota"))->text().startsWith(QStringLiteral("R$ ")));
  // The 14 columns in order, 41 rows, no insertion or deletion.
  QAbstractItemModel* m = f->gridItens->model();
  ASSERT_EQ(m->columnCount(), 14);
  const QStringList titulos = {QStringLiteral("Nota - Descrição"),
                               QStringLiteral("Nota - Preço Venda"),
                               QStringLiteral("Nota - Quantidade"),
                               QStringLiteral("Nota - Unidade"),
                               QStringLiteral("Desconto"),
                               QStringLiteral("Nota - Total"),
                               QStringLiteral("Código - Cadastro"),
                               QStringLiteral("Nome - Cadastro"),
                               QStringLiteral("Fator"),
                               QStringLiteral("Unidade"),
                               QStringLiteral("Preço de Venda Novo"),
                               QStringLiteral("Quantidade a ser lançada"),
                               QStringLiteral("Custo"),
                               QStringLiteral("Custo Final")};
  for (int c = 0; c < 14; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titulos.at(c));
  EXPECT_EQ(m->rowCount(), 41);
  EXPECT_FALSE(m->insertRow(0));
  EXPECT_FALSE(m->removeRow(0));
  // The colours by group; an imported row is "new" (ITEMNOVO never set).
  const auto fundo = [m](int c) { return m->index(0, c).data(Qt::BackgroundRole).value<QColor>(); };
  EXPECT_EQ(fundo(TModeloItensXML::cDescricao), QColor(214, 234, 254));
  EXPECT_EQ(fundo(TModeloItensXML::cTotalNota), QColor(123, 188, 253));
  EXPECT_EQ(fundo(TModeloItensXML::cNomeCadastro), QColor(255, 185, 185));
  EXPECT_EQ(m->index(0, TModeloItensXML::cNomeCadastro).data(Qt::ForegroundRole).value<QColor>(),
            QColor(128, 64, 64));
  EXPECT_EQ(fundo(TModeloItensXML::cPrecoNovo), QColor(255, 255, 202));
  // An imported row shows one combination of the two flags, so the colours of the others are asked
  // from CoresCelula directly.
  EXPECT_EQ(CoresCelula(TModeloItensXML::cCodigoCadastro, true, false).fundo, QColor(200, 255, 193));
  EXPECT_EQ(CoresCelula(TModeloItensXML::cCodigoCadastro, true, true).fundo, QColor(23, 185, 0));
  EXPECT_EQ(CoresCelula(TModeloItensXML::cPrecoNota, false, true).fundo, QColor(77, 165, 253));
  // A click on a title sorts.
  f->gridItens->sortByColumn(TModeloItensXML::cDescricao, Qt::DescendingOrder);
  // After the descending sort the first row holds the greatest description and after the ascending
  // one the smallest, so the strict comparison fails if a sort does nothing.
  const QString ultima = Celula(*f, 0, TModeloItensXML::cDescricao);
  f->gridItens->sortByColumn(TModeloItensXML::cDescricao, Qt::AscendingOrder);
  EXPECT_GT(ultima, Celula(*f, 0, TModeloItensXML::cDescricao));
  // A tax line: 24 fields, only "Outros" editable, and an edit is saved into the item.
  f->AbreTributos(0);
  // The tax grid is named after the item's sequence and not its row, because the sort above has
  // already moved the rows.
  const int sequencia = f->ModeloItens().Sequencia(0);
  auto* t = f->findChild<QTableWidget*>(QStringLiteral("gridTributos%1").arg(sequencia));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->columnCount(), 24);
  // Stays at -1 if no column has that title; the assertion after the loop then stops the test
  // before the index is used.
  int outros = -1;
  for (int c = 0; c < 24; ++c) {
    const bool editavel = t->item(0, c)->flags() & Qt::ItemIsEditable;
    const bool ehOutros = t->horizontalHeaderItem(c)->text() == QLatin1String("Outros");
    if (ehOutros) outros = c;
    EXPECT_EQ(editavel, ehOutros) << c;
  }
  ASSERT_GE(outros, 0);
  // Cost and other expenses are read before the edit, since the expected cost is built from both.
  const double custo = f->ModeloItens().Linha(0).value(QStringLiteral("CUSTO")).toDouble();
  const double antes = f->ModeloItens().Linha(0).value(QStringLiteral("VOUTRO")).toDouble();
  // Typed with a decimal comma; the table must then hold the number 2.5.
  t->item(0, outros)->setText(QStringLiteral("2,5"));
  EXPECT_EQ(Valor(QStringLiteral("select voutro from prodimpxml where sequenciacompra = %1").arg(sequencia))
                .toDouble(),
            2.5);
  // Saving the edit may reorder the rows, so the item is looked up again by its sequence.
  int linha = 0;
  while (f->ModeloItens().Sequencia(linha) != sequencia) ++linha;
  // The old expenses leave the cost and the new ones enter it: with 0 before, the cost rises by
  // 2.5.
  EXPECT_NEAR(f->ModeloItens().Linha(linha).value(QStringLiteral("CUSTO")).toDouble(), custo - antes + 2.5,
              1e-9);
  // The picture to look at.
  f->resize(1400, 800);
  // Lets the event loop handle the resize and the painting before the picture is taken.
  QTest::qWait(50);
  f->grab().save(QDir::currentPath() + QStringLiteral("/frmimportaxml.png"));
  // Esc closes without a document.
  QTest::keyClick(f.get(), Qt::Key_Escape);
  EXPECT_EQ(f->result(), QDialog::Rejected);
  // The note is recorded as an import at this point, but no purchase document may exist without a
  // finish.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from venda")).toInt(), 0);
}

TEST_F(FrmImportaXML, TeclasCadastroRapidoPesquisaEFator) {
  Unidade(1, QStringLiteral("KG"), Dados().varcodigolojaatual);
  // The price and the code differ from the product number, so the checks below can tell which of
  // them was passed on.
  Produto(20, QStringLiteral("P20"), QStringLiteral("PRODUTO VINTE"), 1, 12.5);
  auto f = Abre(QStringLiteral("nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml"));
  // The keys act on the current line, so one is selected first.
  f->SelecionaLinha(0);
  // F3 on an unrelated item: the product search; cancelled, no key is written.
  TCadastroRapidoSubstituto::abertos = 0;
  // An empty answer plays the cancel of the next dialog.
  ui_.Responder(QVariant());
  QTest::keyClick(f.get(), Qt::Key_F3);
  // An item without a product has nothing to edit, so F3 must not have opened the registration.
  EXPECT_EQ(TCadastroRapidoSubstituto::abertos, 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml where codproduto is not null")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornprod")).toInt(), 0);
  // Chosen: related as "Insere Produtos" does.
  ui_.Responder([](QDialog& d) {
    auto* p = qobject_cast<TPesquisaSubstituta*>(&d);
    // Closed first, so that the new name takes effect when the query is opened again. "PRODUTO V"
    // is enough, since the query matches the start of the name.
    p->lista->Close();
    p->lista->ParamByName(QStringLiteral("nome")).SetAsString(QStringLiteral("PRODUTO V"));
    p->lista->Open();
    return int(QDialog::Accepted);
  });
  QTest::keyClick(f.get(), Qt::Key_F3);
  // The sequence identifies the item in the table, while its row may change when the items are
  // read again.
  const int sequencia = f->ModeloItens().Sequencia(f->LinhaAtual());
  EXPECT_EQ(
      Valor(QStringLiteral("select codproduto from prodimpxml where sequenciacompra = %1").arg(sequencia))
          .toInt(),
      20);
  // Choosing a product also writes the supplier link, which the cancelled search above left out.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornprod where cod_prod = 20")).toInt(), 1);
  EXPECT_EQ(Celula(*f, f->LinhaAtual(), TModeloItensXML::cNomeCadastro), QStringLiteral("PRODUTO VINTE"));
  EXPECT_EQ(Celula(*f, f->LinhaAtual(), TModeloItensXML::cUnidade), QStringLiteral("KG"));
  // F3 on a related item, and F2: the quick registration.
  TCadastroRapidoSubstituto::codigos.clear();
  ui_.Responder(QDialog::Accepted);
  QTest::keyClick(f.get(), Qt::Key_F3);
  // The registration receives the product's own code, P20, and not its key 20.
  EXPECT_EQ(TCadastroRapidoSubstituto::codigos, QStringList{QStringLiteral("P20")});
  ui_.Responder(QDialog::Rejected);
  QTest::keyClick(f.get(), Qt::Key_F2);
  // One window for F3 and one for F2, counted since the reset before the first search.
  EXPECT_EQ(TCadastroRapidoSubstituto::abertos, 2);
  // No answer may be left over; a remaining one would mean that an expected dialog never opened.
  EXPECT_EQ(ui_.Pendentes(), 0);
  // "Muda Fator" on a factor of 0.125, confirmed without typing: 0.125 stays.
  Executa(QStringLiteral("update prodimpxml set fator = 0.125 where sequenciacompra = %1").arg(sequencia));
  // The factor was changed behind the form's back, so the items are read again before the window
  // shows it.
  f->Itens().Atualiza();
  QString mostrado;
  ui_.Responder([&mostrado](QDialog& d) {
    // Keeps the text as the window first shows it and confirms without typing, so a loss of
    // decimals in the display would also be written back.
    mostrado = qobject_cast<TfrmSelFator*>(&d)->edQuantidade->text();
    return int(QDialog::Accepted);
  });
  f->AlteraFatorItem();
  // Three decimals are needed to see a cut: shown with two, the factor would become 0,12 or 0,13
  // and be stored that way.
  EXPECT_EQ(mostrado, QStringLiteral("0,125"));
  EXPECT_EQ(Valor(QStringLiteral("select fator from prodimpxml where sequenciacompra = %1").arg(sequencia))
                .toDouble(),
            0.125);
  // "Preço Novo".
  ui_.Responder([](QDialog& d) {
    auto* s = qobject_cast<TfrmSelFator*>(&d);
    // The factor window serves for the price too, so its title is what tells the two uses apart.
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Preço de Venda"));
    s->edQuantidade->setText(QStringLiteral("19,90"));
    return int(QDialog::Accepted);
  });
  f->AlteraPrecoVendaNovo();
  EXPECT_DOUBLE_EQ(
      Valor(QStringLiteral("select precovendanovo from prodimpxml where sequenciacompra = %1").arg(sequencia))
          .toDouble(),
      19.9);
}

#include "test_frmimportaxml.moc"
