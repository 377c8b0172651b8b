// The clients registry offscreen, prepared as its openers prepare it: edit-only mode, closing
// with an edit pending, the natural/legal captions, the CNPJ lookup through a stand-in, the photo,
// the store's line of business, the point-of-sale load by name, and pictures of the pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../captura.h"
#include "core/abreformularios.h"
#include "core/consultacnpj.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "registry/base/gradelista.h"
#include "registry/clients/cadastroclientes.h"
#include "registry/clients/frmrq_editarclientesmdi.h"
#include "registry/formularioscadastros.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using TPergunta = zuntest::TRoteiroUI::TPergunta;

// Drives the clients form offscreen with key presses and clicks, then checks the widgets, the
// form's result and the rows in the database. Prepara plays the part of an opener, loading a
// client or a new record before the form is shown; tests of the list page show the form without
// it. Answers to dialogs are queued in TRoteiroUI before the action that opens them. The CNPJ
// service and the point-of-sale form are replaced through global registrations, which the tests
// that set them must undo at their end.
class TConsultaCNPJRoteiro : public IServicoConsultaCNPJ {
 public:
  // Gives the same company for whatever number is asked and keeps that number, so the test can see
  // what the form sent.
  bool Consultar(const QString& cnpj, TDadosConsultaCNPJ& d) override {
    consultado = cnpj;
    d.RazaoSocial = QStringLiteral("ACME COMERCIO LTDA");
    d.Abertura = QDate(2001, 2, 3);
    d.Fantasia = QStringLiteral("ACME");
    d.Endereco = QStringLiteral("RUA XV DE NOVEMBRO");
    d.Numero = QStringLiteral("100");
    d.Complemento = QStringLiteral("SALA 2");
    d.Bairro = QStringLiteral("CENTRO");
    // In mixed case on purpose for the test: the table holds CURITIBA, and the form must still
    // find its code.
    d.Cidade = QStringLiteral("Curitiba");
    d.UF = QStringLiteral("PR");
    d.CEP = QStringLiteral("80020-310");
    d.EndEletronico = QStringLiteral("contato@acme.com.br");
    d.Telefone = QStringLiteral("(41) 3333-4444");
    d.Situacao = QStringLiteral("ATIVA");
    return true;
  }
  QString consultado;
};

// The point-of-sale load, reached by name: it only records that it was opened.
class TCargaPDVRoteiro : public QDialog {
 public:
  explicit TCargaPDVRoteiro(QWidget* dono) : QDialog(dono) { ++aberturas; }
  static inline int aberturas = 0;
};

// Client 10 is a natural person with sex and marital status filled in, so the tests can see
// whether those survive a change of person type. The document and duplicate-name checks are off,
// which keeps the save rules out of the way.
class FormClientes : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"clientes", "contasreceber", "cidades"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(
        QStringLiteral("update confsistema set validacpfcnpj = 1, permiteduplicarfantasia = 1, "
                       "ocultaclibloqueados = 0, ramoatividade = 'MERCADO'"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (1, 'CURITIBA', 'PR')"));
    Executa(QStringLiteral(
        "insert into clientes (cod_cli, nome_razaosocial, fisica_juridica, sexo, estadocivil, "
        "ativo, bloqueado, fone_comercial) values (10, 'ANA SILVA', 'F', 'F', 3, 0, 0, '4133')"));
    Dados().codigousuarioatual = 0;
  }
  template <class W>
  static W* Filho(QWidget& f, const char* nome) {
    W* w = f.findChild<W*>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
  // As the openers: edit-only mode and the record prepared in TBClientes.
  static void Prepara(QWidget& f, int codigo) {
    // Must be set before the form is shown, since it then opens on the edit page instead of the
    // list.
    f.setProperty("apenasedicao", true);
    auto* q = f.findChild<TLXQuery*>(QStringLiteral("TBClientes"));
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_NE(q, nullptr);
    q->Close();
    // The key is set while the query is closed, so that Open fetches the right client. With key 0
    // there is no record to edit and a new one is appended.
    q->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(codigo);
    q->Open();
    if (codigo > 0)
      q->Edit();
    else
      q->Append();
  }
};

TEST_F(FormClientes, NovoEmEdicaoSoFechaAceitoAposGravar) {
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarClientesMDI f;
  Prepara(f, 0);
  f.show();
  EXPECT_EQ(f.pgPrincipal->currentWidget(), f.EDITA);
  // Typed in lower case and expected in capitals in the table.
  QTest::keyClicks(f.edNome, QStringLiteral("carlos novo"));
  // The focus never leaves the field here, so the signal is sent by hand.
  Q_EMIT f.edNome->editingFinished();  // leaving the name fills the trade name
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // Besides the dialog result, the opener can read the outcome and the client's key from these
  // properties.
  EXPECT_TRUE(f.property("resultadook").toBool());
  const int codigo = f.property("codigocliente").toInt();
  EXPECT_GT(codigo, 10);
  EXPECT_EQ(
      Valor(QStringLiteral("select nome_razaosocial || '/' || nome_fantasia from clientes where cod_cli = %1")
                .arg(codigo))
          .toString(),
      QStringLiteral("CARLOS NOVO/CARLOS NOVO"));

  tfrmRQ_EditarClientesMDI g;
  Prepara(g, 0);
  g.show();
  ui.Responder(mrYes);
  // Nothing was typed, but the appended record already counts as a pending edit, so the form asks
  // before closing.
  QTest::keyClick(g.edNome, Qt::Key_Escape);
  EXPECT_EQ(ui.Mensagens(), QStringList{"deseja cancelar?"});
  EXPECT_EQ(g.result(), QDialog::Rejected);
  EXPECT_FALSE(g.isVisible());
}

TEST_F(FormClientes, FecharComEdicaoPendentePergunta) {
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarClientesMDI f;
  Prepara(f, 10);
  f.show();
  f.edNome->setFocus();
  f.edNome->selectAll();
  QTest::keyClicks(f.edNome, QStringLiteral("ANA SOUZA"));
  ui.Responder(mrNo);
  // Closing the window and pressing the close button must both ask; "no" keeps the window, the
  // typed text and the edit.
  f.close();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.edNome->text(), QStringLiteral("ANA SOUZA"));
  EXPECT_TRUE(f.Logica().Editando());
  ui.Responder(mrYes);
  f.btFechar->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(ui.Mensagens(), (QStringList{"deseja cancelar?", "deseja cancelar?"}));
  // Answering "yes" drops the edit, so the stored name is unchanged.
  EXPECT_EQ(Valor(QStringLiteral("select nome_razaosocial from clientes where cod_cli = 10")).toString(),
            QStringLiteral("ANA SILVA"));
}

TEST_F(FormClientes, JuridicaTrocaLegendasEConsultaCNPJ) {
  zuntest::TRoteiroUI ui;
  TConsultaCNPJRoteiro cnpj;
  // The service keeps being used through a pointer to a local object, so it must be cleared before
  // the test ends. The checks up to that point are EXPECT, which don't return early and skip the
  // clearing.
  IServicoConsultaCNPJ::Definir(&cnpj);
  tfrmRQ_EditarClientesMDI f;
  Prepara(f, 10);
  f.show();
  auto* rotuloNome = Filho<QLabel>(f, "lbNome");
  EXPECT_EQ(rotuloNome->text(), QStringLiteral("Nome"));
  EXPECT_FALSE(f.btConsultar->isVisible());
  zuntest::Captura(f, QStringLiteral("clientes_1_fisica"));
  // Index 1 is the legal entity, saved as J.
  f.ComboPessoa->setCurrentIndex(1);
  struct {
    const char* rotulo;
    const char* juridica;
  } legendas[] = {{"lbNome", "Razão social"},
                  {"lbNomeFantasia", "Nome Fantasia"},
                  {"lbNascimento", "Fundação"},
                  {"lbCPF", "CNPJ"},
                  {"lbRG", "Insc. Estadual"},
                  {"lbOrgExp", "Insc. Municipal"},
                  {"lbDependentes", "Funcionários"},
                  {"lbFoneResidencial", "Comercial (2)"},
                  {"lbFoneComercial", "Comercial (1)"},
                  {"lbEmpresaTrab", "Ramo/Atividade"},
                  {"lbPai", "Sócio (1)"},
                  {"lbMae", "Sócio (2)"},
                  {"lbConjuge", "Contador"}};
  // A wrong or missing object name in the table shows up as a failed lookup before its caption is
  // compared.
  for (const auto& l : legendas) EXPECT_EQ(Filho<QLabel>(f, l.rotulo)->text(), QString::fromUtf8(l.juridica));
  EXPECT_EQ(Filho<QGroupBox>(f, "grFiliacao")->title(), QStringLiteral("Sócios"));
  // isHidden tells whether the widget itself was hidden; isVisible would also be false for a
  // widget on a page that is not showing.
  EXPECT_TRUE(Filho<QComboBox>(f, "cbSexo")->isHidden());
  EXPECT_TRUE(f.edInscricaoPF->isHidden());
  EXPECT_TRUE(f.btConsultar->isVisible());

  // An empty document is refused before the lookup.
  ui.Responder(mrOk);
  f.btConsultar->click();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Digite um CNPJ para ser consultado."));
  f.edCPF->setText(QStringLiteral("11.222.333/0001-81"));
  // setText does not emit textEdited, so the signal is sent by hand to make the form treat the
  // number as typed.
  Q_EMIT f.edCPF->textEdited(f.edCPF->text());
  ui.Responder(mrOk);
  f.btConsultar->click();
  // The number reaches the service with its punctuation.
  EXPECT_EQ(cnpj.consultado, QStringLiteral("11.222.333/0001-81"));
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("A situação atual desta empresa é ATIVA"));
  EXPECT_EQ(f.edNome->text(), QStringLiteral("ACME COMERCIO LTDA"));
  EXPECT_EQ(f.cbCidade->currentText(), QStringLiteral("CURITIBA"));
  zuntest::Captura(f, QStringLiteral("clientes_1_juridica"));
  // Page 0 was pictured above; the indexes 1 to 3 give the files numbered 2 to 4.
  for (int i = 1; i < 4; ++i) {
    f.MostraPagina(i);
    zuntest::Captura(f, QStringLiteral("clientes_%1_juridica").arg(i + 1));
  }
  QTest::keyClick(f.edCPF, Qt::Key_F8);
  IServicoConsultaCNPJ::Definir(nullptr);
  // The lookup's data is stored with the city as its code, 1, and the opening date in the birth
  // date column. Sex F and status 3 are still there, so hiding those fields does not erase them.
  EXPECT_EQ(
      Valor(
          QStringLiteral(
              "select nome_razaosocial || '|' || datanascimento || '|' || nome_fantasia || '|' || endereco "
              "|| "
              "'|' || numero || '|' || complemento || '|' || bairro || '|' || cod_cidade || '|' || estado || "
              "'|' || cep || '|' || email || '|' || fone_comercial || '|' || sexo || '|' || estadocivil || "
              "'|' || fisica_juridica from clientes where cod_cli = 10"))
          .toString(),
      QStringLiteral("ACME COMERCIO LTDA|2001-02-03|ACME|RUA XV DE NOVEMBRO|100|SALA 2|CENTRO|1|PR|80020-310|"
                     "contato@acme.com.br|(41) 3333-4444|F|3|J"));
}

TEST_F(FormClientes, FotoDeArquivoEDuploCliqueLimpa) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("foto.png"));
  // Width and height differ, so a picture stored scaled or turned would fail the size check below.
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(arquivo));
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarClientesMDI f;
  Prepara(f, 10);
  f.show();
  auto* foto = Filho<QLabel>(f, "imgFoto");
  // Here the answer is a path, given to the file dialog that the click opens.
  ui.Responder(arquivo);
  QTest::mouseClick(foto, Qt::LeftButton);
  TLXQuery& r = f.Logica().Registro();
  QImage lida;
  // The field holds the bytes of an encoded image, which must load back at the original size.
  ASSERT_TRUE(lida.loadFromData(r.FieldByName(QStringLiteral("FOTO")).AsBytes()));
  EXPECT_EQ(lida.size(), QSize(20, 10));
  EXPECT_FALSE(foto->pixmap().isNull());
  // A file that is no picture is refused and FOTO stays.
  const QString texto = pasta.filePath(QStringLiteral("nao.png"));
  QFile t(texto);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("texto");
  t.close();
  // Two answers in the order they are needed: the chosen file, then OK for the warning.
  ui.Responder(texto).Responder(mrOk);
  QTest::mouseClick(foto, Qt::LeftButton);
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("O arquivo escolhido não é uma imagem."));
  EXPECT_FALSE(r.FieldByName(QStringLiteral("FOTO")).IsNull());
  QTest::mouseDClick(foto, Qt::LeftButton);
  EXPECT_TRUE(r.FieldByName(QStringLiteral("FOTO")).IsNull());
}

TEST_F(FormClientes, RamoDaLojaMostraPromoter) {
  tfrmRQ_EditarClientesMDI mercado;
  EXPECT_TRUE(mercado.chkPromoter->isHidden());
  Executa(QStringLiteral("update confsistema set ramoatividade = 'CASA NOTURNA'"));
  // A new form is needed after the update to see the other line of business. Neither form is
  // shown, hence the check with isHidden.
  tfrmRQ_EditarClientesMDI noturna;
  EXPECT_FALSE(noturna.chkPromoter->isHidden());
}

TEST_F(FormClientes, ListaEnterBloqueioECargaPDV) {
  zuntest::TRoteiroUI ui;
  // The clients form finds this dialog by its registered name; the entry is removed at the end of
  // the test so that later ones don't get it.
  TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_atualiza_pdv"),
                                  [](QWidget* dono) -> QWidget* { return new TCargaPDVRoteiro(dono); });
  tfrmRQ_EditarClientesMDI f;
  f.show();
  f.activateWindow();
  // The checks of focusWidget below only work while the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  // Without the edit-only property the form starts on the list.
  EXPECT_EQ(f.pgPrincipal->currentWidget(), f.GRADE);
  f.gradePesquisa->setFocus();
  QTest::keyClick(f.gradePesquisa, Qt::Key_Return);
  EXPECT_EQ(f.pgPrincipal->currentWidget(), f.EDITA);
  EXPECT_EQ(f.edNome->text(), QStringLiteral("ANA SILVA"));
  EXPECT_EQ(QApplication::focusWidget(), f.ComboPessoa);
  Filho<QLineEdit>(f, "edFoneComercial")->setText(QStringLiteral("41 3030-4040"));
  // Marks the phone as changed by the user, which leaves an edit pending for the load button to
  // post.
  Q_EMIT Filho<QLineEdit>(f, "edFoneComercial")->textEdited(QStringLiteral("41 3030-4040"));
  // The load posts the pending edit first, then opens the load form by name and searches again.
  ui.Responder(QDialog::Accepted);
  f.btCargaPDV->click();
  EXPECT_EQ(TCargaPDVRoteiro::aberturas, 1);
  // The last thing seen is the load dialog itself, run as a modal window.
  EXPECT_EQ(ui.Vistos().last().pergunta, TPergunta::Modal);
  EXPECT_EQ(Valor(QStringLiteral("select fone_comercial from clientes where cod_cli = 10")).toString(),
            QStringLiteral("41 3030-4040"));
  EXPECT_EQ(f.pgPrincipal->currentWidget(), f.GRADE);

  // The block toggle on the list page asks, then writes at once.
  EXPECT_EQ(f.btBloquear->text(), QStringLiteral("Bloquear"));
  // Refusing must leave the row as it was; the second click, answered with yes, writes the block
  // and turns the button's caption round.
  ui.Responder(mrNo);
  f.btBloquear->click();
  EXPECT_EQ(Valor(QStringLiteral("select bloqueado from clientes where cod_cli = 10")).toInt(), 0);
  ui.Responder(mrYes);
  f.btBloquear->click();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Confirma Bloqueio deste cliente?"));
  EXPECT_EQ(Valor(QStringLiteral("select bloqueado from clientes where cod_cli = 10")).toInt(), 1);
  EXPECT_EQ(f.btBloquear->text(), QStringLiteral("Desbloquear"));

  // Enter on an empty list moves to the search box.
  f.edPesquisa->setText(QStringLiteral("NINGUEM"));
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_TRUE(f.Logica().ListaVazia());
  EXPECT_FALSE(f.btEditar->isEnabled());
  f.gradePesquisa->setFocus();
  QTest::keyClick(f.gradePesquisa, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.edPesquisa);
  QTest::keyClick(f.edPesquisa, Qt::Key_F3);  // F3 does nothing while "&Editar" is disabled
  EXPECT_EQ(f.pgPrincipal->currentWidget(), f.GRADE);
  TRegistroFormularios::Remover(QStringLiteral("tfrmrq_atualiza_pdv"));
}

TEST_F(FormClientes, EditarTelefoneEGravarComoOperador) {
  // As the openers do: the form by its class name, edit-only, the client loaded in edit.
  RegistrarFormulariosCadastros();
  zuntest::TRoteiroUI ui;
  // The form is created without a parent, so the pointer owns it and deletes it at the end.
  std::unique_ptr<QWidget> w(TRegistroFormularios::Criar(QStringLiteral("tfrmRQ_EditarClientesMDI")));
  auto* f = qobject_cast<QDialog*>(w.get());
  ASSERT_NE(f, nullptr);
  Prepara(*f, 10);
  f->show();
  for (int i = 0; i < 4; ++i) {
    static_cast<tfrmRQ_EditarClientesMDI*>(f)->MostraPagina(i);
    zuntest::Captura(*f, QStringLiteral("clientes_%1_fisica").arg(i + 1));
  }
  // Back to the first page, where the phone field is, before it takes the focus and the typing.
  static_cast<tfrmRQ_EditarClientesMDI*>(f)->MostraPagina(0);
  auto* fone = Filho<QLineEdit>(*f, "edFoneComercial");
  fone->setFocus();
  fone->selectAll();
  QTest::keyClicks(fone, QStringLiteral("41 9876-5432"));
  Filho<QPushButton>(*f, "btGravar")->click();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(f->property("codigocliente").toInt(), 10);
  EXPECT_EQ(Valor(QStringLiteral("select fone_comercial from clientes where cod_cli = 10")).toString(),
            QStringLiteral("41 9876-5432"));
  // The whole path from opening to saving must run without a single message.
  EXPECT_TRUE(ui.Mensagens().isEmpty());
}

}  // namespace
