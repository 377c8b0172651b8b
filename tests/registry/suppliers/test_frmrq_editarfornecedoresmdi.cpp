// The suppliers and carriers registries offscreen, reached as their callers reach them: the
// insert opener's result after a save, Esc and closing; adding a supplier, finding it with
// "&2 - Contendo" and changing its phone; the billing city; the carrier's document label; the
// history page; the sheet as a PDF; the users registry for the accounts registry; pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../camera.h"
#include "../captura.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/report/janelapreview.h"
#include "core/rqdados.h"
#include "registry/formularioscadastros.h"
#include "registry/master/cadastrocidades.h"
#include "registry/master/frmrq_cadastro_cidades.h"
#include "registry/suppliers/cadastrofornecedores.h"
#include "registry/suppliers/frmrq_editarfornecedoresmdi.h"
#include "registry/users/cadastrofuncionarios.h"
#include "registry/users/frmrq_editarfuncionariosmdi.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Every test starts with two cities and one complete supplier, key 7, so a count of 2 or a key
// above 7 means a record the test has added. Filho and Digita are the shared means of finding a
// control by its object name and of typing into it as a user would.
class FormFornecedores : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    // The base setup is hidden by this function and has to run first; the openers and the creation
    // by class name used below then find the registered forms.
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
  }
  void SetUp() override {
    for (const char* t : {"fornecedores", "transportadora", "contaspr", "venda", "cidades"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // With 1 a repeated document is saved without a question, so no such message gets into the
    // lists the tests compare.
    Executa(QStringLiteral("update confsistema set validacpfcnpj = 1"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (1, 'CURITIBA', 'PR')"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (2, 'LONDRINA', 'PR')"));
    // The supplier carries what the pages need to show: a valid CNPJ, city 1 for the main address,
    // a phone, and end_cob_mesmo 1, which turns on its separate billing address.
    Executa(QStringLiteral(
        "insert into fornecedores (cod_forn, nome_razaosocial, nome_fantasia, fisica_juridica, cpf_cnpj, "
        "ativo, "
        "bloqueado, cod_cidade, estado, fone_comercial, end_cob_mesmo) values (7, 'ATACADO BOM PRECO LTDA', "
        "'BOM PRECO', 'J', '11.222.333/0001-81', 0, 0, 1, 'PR', '41 3333-0000', 1)"));
    Dados().codigousuarioatual = 0;
  }
  // The lookup uses the object name, which is how tests reach controls that they do not take from
  // a member of the form. A missing control is reported by its name, so renaming one in the form
  // breaks the test visibly.
  template <class W>
  static W* Filho(QWidget& f, const char* nome) {
    W* w = f.findChild<W*>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
  // Selecting everything first makes the text replace what was there. Sending keys, where setText
  // would skip them, lets the box's own key handling run.
  static void Digita(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
  }
};

// The opener is called three times, each time with a scripted dialog: saved with F8, cancelled
// with Esc, and closed by the window. The outcome is the new key or -1.
TEST_F(FormFornecedores, InserirFornecedorDevolveAChaveOuMenosUm) {
  zuntest::TRoteiroUI ui;
  // Saved: the new key.
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmRQ_EditarFornecedoresMDI&>(d);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de fornecedores"));
    // Through this opener the form starts on the edit page with a new record; built directly, as
    // in the next test, it starts on the list.
    EXPECT_EQ(f.pgPrincipal->currentWidget(), f.EDITA);
    EXPECT_EQ(f.ComboPessoa->currentText(), QStringLiteral("Jurídica"));
    Digita(f.edNome, QStringLiteral("distribuidora norte"));
    // The signal is emitted by hand in place of leaving the box. The handler then copies the name
    // into the empty trade name, which is why the stored text below has the same name twice though
    // it was typed once.
    Q_EMIT f.edNome->editingFinished();
    QTest::keyClick(f.edNome, Qt::Key_F8);
    return d.result();
  });
  const int chave = Dados().InserirFornecedor();
  EXPECT_GT(chave, 7);
  EXPECT_EQ(
      Valor(QStringLiteral("select nome_razaosocial || '/' || nome_fantasia from fornecedores where cod_forn "
                           "= %1")
                .arg(chave))
          .toString(),
      QStringLiteral("DISTRIBUIDORA NORTE/DISTRIBUIDORA NORTE"));
  EXPECT_TRUE(ui.Mensagens().isEmpty());
  // Esc, confirmed: -1.
  ui.Responder([&ui](QDialog& d) {
    auto& f = static_cast<tfrmRQ_EditarFornecedoresMDI&>(d);
    Digita(f.edNome, QStringLiteral("OUTRO"));
    // Esc asks for confirmation in a second dialog that opens inside this one, so its answer has
    // to be queued before the key is sent.
    ui.Responder(mrYes);
    QTest::keyClick(f.edNome, Qt::Key_Escape);
    return d.result();
  });
  EXPECT_EQ(Dados().InserirFornecedor(), -1);
  // Closed with the window's button: asked, then -1.
  ui.Responder([&ui](QDialog& d) {
    ui.Responder(mrYes);
    d.reject();  // what the window's close button does
    return d.result();
  });
  EXPECT_EQ(Dados().InserirFornecedor(), -1);
  // One question for each cancelled insert, and none from the one that was saved.
  EXPECT_EQ(ui.Mensagens(), (QStringList{"deseja cancelar?", "deseja cancelar?"}));
  // Supplier 7 and the saved one: the two cancelled records left no row behind.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornecedores")).toInt(), 2);
}

TEST_F(FormFornecedores, NovoPesquisaContendoEditaTelefone) {
  // As an operator: "&Novo", a supplier saved, found again with "&2 - Contendo", its phone changed.
  zuntest::TRoteiroUI ui;
  // Built directly and not through an opener, so the whole cycle of list, edit page and back runs
  // in one form.
  tfrmRQ_EditarFornecedoresMDI f;
  f.show();
  EXPECT_FALSE(f.Logica().Lista().Active());  // empty until the first search
  zuntest::Captura(f, QStringLiteral("fornecedores_0_lista_vazia"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Escape);  // nothing on the list page
  EXPECT_TRUE(f.isVisible());
  QTest::keyClick(f.edPesquisa, Qt::Key_F2);
  // The boxes typed into next belong to the edit page, so the test stops here if F2 did not open
  // it.
  ASSERT_EQ(f.pgPrincipal->currentWidget(), f.EDITA);
  QTest::keyClick(f.edNome, Qt::Key_F2);  // F2 does nothing while editing
  Digita(f.edNome, QStringLiteral("MERCEARIA CENTRAL"));
  Digita(f.edNomeFantasia, QStringLiteral("CENTRAL"));
  Digita(Filho<QLineEdit>(f, "edFoneCelular"), QStringLiteral("41 99999-0000"));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_EQ(f.pgPrincipal->currentWidget(), f.GRADE);
  // Read right after the save, while the form still points at the new supplier; the checks below
  // use it to find the row.
  const int chave = f.CodigoCliente();
  Filho<QRadioButton>(f, "rbContendo")->click();
  f.cbCampoPesquisa->setCurrentIndex(TCadastroPessoa::pcNome);
  // CENTR is in the middle of MERCEARIA CENTRAL, so a search by the start of the name would miss
  // it, and supplier 7 does not contain it. One row is therefore the right count.
  Digita(f.edPesquisa, QStringLiteral("CENTR"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  ASSERT_EQ(f.Logica().Lista().RecordCount(), 1);
  zuntest::Captura(f, QStringLiteral("fornecedores_0_lista"));
  f.gradePesquisa->setFocus();
  // Enter in the grid opens the current row for editing; the focus has to be on the grid, since
  // Enter in the search box searches instead.
  QTest::keyClick(f.gradePesquisa, Qt::Key_Return);
  ASSERT_EQ(f.pgPrincipal->currentWidget(), f.EDITA);
  EXPECT_EQ(f.edNome->text(), QStringLiteral("MERCEARIA CENTRAL"));
  Digita(Filho<QLineEdit>(f, "edFoneCelular"), QStringLiteral("41 98888-1111"));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_EQ(Valor(QStringLiteral("select fone_celular from fornecedores where cod_forn = %1").arg(chave))
                .toString(),
            QStringLiteral("41 98888-1111"));
  // "Telefone", exact: found by its new phone.
  Filho<QRadioButton>(f, "rbExata")->click();
  f.cbCampoPesquisa->setCurrentIndex(TCadastroPessoa::pcTelefone);
  // The exact mode needs the whole number as it was saved, space and dash included.
  Digita(f.edPesquisa, QStringLiteral("41 98888-1111"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  ASSERT_EQ(f.Logica().Lista().RecordCount(), 1);
  EXPECT_EQ(f.Logica().Lista().FieldByName(QStringLiteral("COD_FORN")).AsInteger(), chave);
  EXPECT_TRUE(ui.Mensagens().isEmpty());
}

TEST_F(FormFornecedores, CidadeDeCobrancaNaoTocaACidade) {
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFornecedoresMDI f;
  // The property is set before the form is shown, and the record is opened through the logic, so
  // the list page takes no part in this test.
  f.setProperty("apenasedicao", true);
  f.Logica().AbrirRegistro(7);
  // The city button and the check box write into the current record, so it has to be in edit state
  // before they are used.
  f.Logica().Registro().Edit();
  f.show();
  f.MostraPagina(2);
  EXPECT_TRUE(f.grCobranca->isEnabled());  // END_COB_MESMO 1: its own billing address
  ui.Responder([](QDialog& d) {
    auto& c = static_cast<tfrmrq_cadastro_cidades&>(d);
    TLXQuery& cidades = *c.Cidades().TBUnidades;
    // The parameter takes effect when the query is opened, so the query is closed, given the
    // state, and opened again. Locate then puts the cursor on Londrina, and the row left current
    // is the one the caller takes.
    cidades.Close();
    cidades.ParamByName(QStringLiteral("estado")).SetAsString(QStringLiteral("PR"));
    cidades.Open();
    EXPECT_TRUE(cidades.Locate(QStringLiteral("COD_CIDADE"), 2));
    // The handler answers as if the city had been confirmed, without pressing a button in the
    // dialog.
    return int(QDialog::Accepted);
  });
  f.btCidadeCobranca->click();
  TLXQuery& r = f.Logica().Registro();
  // The choice goes to the billing city alone: it becomes 2, Londrina, while the main address
  // keeps 1, Curitiba.
  EXPECT_EQ(r.FieldByName(QStringLiteral("END_COB_CIDADE")).AsInteger(), 2);
  EXPECT_EQ(r.FieldByName(QStringLiteral("COD_CIDADE")).AsInteger(), 1);
  EXPECT_EQ(Filho<QComboBox>(f, "cbCobCidade")->currentText(), QStringLiteral("LONDRINA / PR"));
  // The click turns end_cob_mesmo from 1 to 0 and disables the billing group, but the city chosen
  // before stays in the record.
  Filho<QCheckBox>(f, "chkEnderecoCobranca")->click();
  EXPECT_FALSE(f.grCobranca->isEnabled());

  // "[F9] - Capturar": the webcam's still as a JPEG in FOTO, saved with the record.
  zuntest::ConfirmaQuadroDaCamera(ui, QSize(40, 30), Qt::blue);
  QTest::keyClick(f.edNome, Qt::Key_F9);
  // FF D8 are the first two bytes of a JPEG, so this checks the format of the stored picture and
  // not just that something is there.
  EXPECT_TRUE(r.FieldByName(QStringLiteral("FOTO")).AsBytes().startsWith("\xFF\xD8"));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  // 2/1/0 reads: billing city Londrina, main city still Curitiba, billing box switched off.
  EXPECT_EQ(Valor(QStringLiteral("select end_cob_cidade || '/' || cod_cidade || '/' || end_cob_mesmo from "
                                 "fornecedores where cod_forn = 7"))
                .toString(),
            QStringLiteral("2/1/0"));
  EXPECT_FALSE(Valor(QStringLiteral("select foto from fornecedores where cod_forn = 7")).isNull());
}

// One form class serves both registries, and the name it is created by selects the carriers'
// version, with its own title, captions and missing controls. The test ends by saving a document
// that the label marks as invalid.
TEST_F(FormFornecedores, TransportadoraConfereDocumentoAoSair) {
  zuntest::TRoteiroUI ui;
  // The caller owns the widget that Criar returns; the unique_ptr deletes it when the test ends.
  std::unique_ptr<QWidget> w(TRegistroFormularios::Criar(QStringLiteral("TfrmRQ_Editar_Transportadora")));
  auto& f = *static_cast<tfrmRQ_EditarFornecedoresMDI*>(w.get());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Transportadoras"));
  EXPECT_EQ(Filho<QGroupBox>(f, "grCadastro")->title(), QStringLiteral("Produtos"));
  // These controls must be absent, so findChild is called directly: Filho would report the null
  // pointer as a failure.
  EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("btConsultar")), nullptr);
  EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("btVerNoMapa")), nullptr);
  EXPECT_EQ(f.tsTelemarketing, nullptr);
  EXPECT_EQ(Filho<QPushButton>(f, "btAba6")->text(), QStringLiteral("&6 - Histórico da Transportadora"));
  f.show();
  QTest::keyClick(f.edPesquisa, Qt::Key_F2);
  EXPECT_EQ(f.ComboPessoa->currentText(), QStringLiteral("Física"));
  // The cases depend on their order, because the label keeps its text from one to the next. The
  // second sets "cnpj inválido", the blank third leaves it there, the fourth replaces it, and the
  // last clears it. In pessoa, 0 is Física and 1 is Jurídica.
  const struct {
    int pessoa;
    QString documento, legenda;
  } casos[] = {{0, "123.456.789-09", ""},
               {1, "123.456.789-09", "cnpj inválido"},
               {1, "   ", "cnpj inválido"},  // a blank box leaves the label
               {0, "123.456.789-00", "cpf inválido"},
               {1, "11.222.333/0001-81", ""}};
  for (const auto& k : casos) {
    f.ComboPessoa->setCurrentIndex(k.pessoa);
    Digita(f.edCPF, k.documento);
    // Stands for leaving the box, which is when the document is checked.
    Q_EMIT f.edCPF->editingFinished();
    EXPECT_EQ(f.lbDocumento->text(), k.legenda) << k.documento.toStdString();
  }
  zuntest::Captura(f, QStringLiteral("transportadoras_1"));
  // Pages count from 0 and the pictures from 1. The first page was captured just above, so pages 1
  // to 4 give pictures 2 to 5.
  for (int i = 1; i < 5; ++i) {
    f.MostraPagina(i);
    zuntest::Captura(f, QStringLiteral("transportadoras_%1").arg(i + 1));
  }
  // The boxes typed into next are on the first page, and the loop left the form on the fifth.
  f.MostraPagina(0);
  Digita(f.edCPF, QStringLiteral("999"));
  Digita(f.edNome, QStringLiteral("CARGAS RAPIDAS"));
  QTest::keyClick(f.edNome, Qt::Key_F8);  // an invalid document still saves
  EXPECT_EQ(
      Valor(QStringLiteral("select cpf_cnpj from transportadora where nome_razaosocial = 'CARGAS RAPIDAS'"))
          .toString(),
      QStringLiteral("999"));
  // An invalid carrier document shows up in the label alone: no message box was raised in the
  // whole test.
  EXPECT_TRUE(ui.Mensagens().isEmpty());
}

TEST_F(FormFornecedores, PaginasHistoricoEFicha) {
  const QString hoje = QDate::currentDate().toString(Qt::ISODate);
  // Type 0 marks the sale as a supplier's, while the account below needs type 2 for the same
  // person. The sale has no emissao or numeronota, and the later search for notes finds nothing.
  Executa(QStringLiteral(
              "insert into venda (codvenda, cod_cli, tipocliforn, tiporegistro, datavenda, valortotal, "
              "cancelada) values (30, 7, 0, 1, '%1', 55, 0)")
              .arg(hoje));
  Executa(QStringLiteral(
      "insert into contaspr (codconta, cod_forn, tipocliforn, codorigem, rd, fechoucaixa, valor) "
      "values (30, 7, 2, 30, 0, 0, 55)"));
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFornecedoresMDI f;
  f.show();
  f.edPesquisa->clear();
  // Enter with an empty box lists all active suppliers. Supplier 7 is the only one, so it is the
  // current row when Editar opens it.
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  f.Editar();
  ASSERT_EQ(f.pgPrincipal->currentWidget(), f.EDITA);
  // The number of open accounts in brackets and then their total: one account of 55.
  EXPECT_EQ(Filho<QLabel>(f, "lbEmAberto")->text(), QStringLiteral("(1) R$ 55,00"));
  EXPECT_EQ(Filho<QLabel>(f, "lbNome")->text(), QStringLiteral("Razão social"));
  for (int i = 0; i < 6; ++i) {
    f.MostraPagina(i);
    zuntest::Captura(f, QStringLiteral("fornecedores_%1").arg(i + 1));
  }
  // The history: the supplier's entry; an empty period tells so; "Balcão" is not available.
  f.MostraPagina(5);
  // The dates are left as the form sets them, and the sale dated today is found, so the initial
  // period includes today.
  Filho<QPushButton>(f, "btPDVPesquisar")->click();
  EXPECT_EQ(f.findChild<TLXQuery*>(QStringLiteral("tbHistCliente"))->RecordCount(), 1);
  zuntest::Captura(f, QStringLiteral("fornecedores_6_pdv"));
  f.edInicioNFe->setDate(QDate::currentDate().addDays(-3));
  // Each message box needs its own answer, queued just before the click that raises it. The
  // messages are compared in the order of the clicks.
  ui.Responder(mrOk);
  Filho<QPushButton>(f, "btNFePesquisar")->click();
  ui.Responder(mrOk);
  Filho<QPushButton>(f, "btBalcaoPesquisar")->click();
  EXPECT_EQ(ui.Mensagens(), (QStringList{"Nenhum Registro de Venda Encontrado Nesse Período",
                                         "Esta Função Não Está Disponivel!!"}));
  ui.Limpar();

  // "&G - Ficha do Fornecedor": the template beside the program, shown as a PDF.
  const QString rel = Pasta() + QStringLiteral("/rel");
  QDir().mkpath(rel);
  // QFile::copy does not overwrite, so a template left by an earlier run has to be removed or the
  // copy would fail.
  QFile::remove(rel + QStringLiteral("/fichacliente.xml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/rel/fichacliente.xml"), rel + "/fichacliente.xml"));
  // The folder and the PDF in it are deleted when this object goes out of scope, so the text has
  // to be read inside the test.
  QTemporaryDir pasta;
  const QString pdf = pasta.filePath(QStringLiteral("ficha.pdf"));
  ui.Responder([&](QDialog& d) {
    // A cast to a reference throws if the dialog is some other window, so an unexpected message
    // box cannot pass for the preview.
    EXPECT_TRUE(dynamic_cast<TJanelaPreview&>(d).ExportaPara(QStringLiteral("pdf"), pdf));
    return 0;
  });
  QAction* ficha = f.menuImprimir->findChild<QAction*>(QStringLiteral("mnImprimir7"));
  ASSERT_NE(ficha, nullptr);
  EXPECT_EQ(ficha->text(), QStringLiteral("&G - Ficha do Fornecedor"));
  // The preview is answered while trigger is still running, so the PDF is already written when the
  // next line reads it.
  ficha->trigger();
  const QString texto = zuntest::pdf::textoDoPdf(pdf);
  EXPECT_TRUE(texto.contains(QStringLiteral("ATACADO BOM PRECO LTDA"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("11.222.333/0001-81"))) << texto.toStdString();
  QStringList itens;
  for (QAction* a : f.menuImprimir->actions()) itens << a->text();
  EXPECT_EQ(itens, (QStringList{"&A - Fornecedores ativos", "&B - Fornecedores desativados",
                                "&C - Fornecedores bloqueados", "&D - Aniversariantes do mês",
                                "&E - Fornecedores por endereço", "&F - Agenda", "&G - Ficha do Fornecedor",
                                "&H - Cartão do fornecedor", "&I - Etiquetas para mala direta"}));
}

// Covers the two static helpers that open the users form for another registry. Both take the
// caller's open query and leave it on the user concerned.
TEST_F(FormFornecedores, UsuarioNovoEEditadoNaLista) {
  zuntest::TRoteiroUI ui;
  TLXQuery lista(nullptr, Dados().ZConnection1);
  lista.SetSQL(QStringLiteral("select CODUSUARIO, NOME from USUARIOS where TIPO = 'U' order by CODUSUARIO"));
  lista.Open();
  // Cancelled: -1 and nothing saved.
  ui.Responder(QVariant());
  EXPECT_EQ(tfrmRQ_EditarFornecedoresMDI::NovoUsuarioNaLista(&lista), -1);
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmRQ_EditarFuncionariosMDI&>(d);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("cadastro de usuários"));
    TLXQuery& q = *f.Funcionarios().tbFuncionarios;
    // The form has to arrive with a new record already started, because the fields are set on it
    // directly.
    EXPECT_EQ(q.State(), zun::data::TDataSetState::dsInsert);
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOVO USUARIO"));
    q.FieldByName(QStringLiteral("CODNIVEL")).SetAsInteger(3);
    // The password and its confirmation are members of the logic and not fields of the record, and
    // both get the same value for the save.
    f.Funcionarios().senha = f.Funcionarios().confirmaSenha = QStringLiteral("123");
    f.Gravar();
    return d.result();
  });
  const int codigo = tfrmRQ_EditarFornecedoresMDI::NovoUsuarioNaLista(&lista);
  // A refused save would show up as a key that is not positive, so the messages seen so far are
  // printed to tell why.
  ASSERT_GT(codigo, 0) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
  // The test did not reopen or move the list: the helper refreshed it and placed it on the new
  // user.
  EXPECT_EQ(lista.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger(), codigo);
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmRQ_EditarFuncionariosMDI&>(d);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("editar usuário"));
    f.Funcionarios()
        .tbFuncionarios->FieldByName(QStringLiteral("NOME"))
        .SetAsString(QStringLiteral("USUARIO NOVO"));
    // Unlike the insert above, this handler changes the field and accepts without calling Gravar.
    // The name is still stored, so the saving follows from the accepted result.
    return int(QDialog::Accepted);
  });
  tfrmRQ_EditarFornecedoresMDI::EditaUsuarioNaLista(codigo, &lista);
  EXPECT_EQ(Valor(QStringLiteral("select nome from usuarios where codusuario = %1").arg(codigo)).toString(),
            QStringLiteral("USUARIO NOVO"));
  // The refresh after the edit must not lose the caller's place: the list is still on the same
  // user.
  EXPECT_EQ(lista.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger(), codigo);
}

}  // namespace
