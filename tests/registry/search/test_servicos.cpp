// The services search and registry offscreen: Enter that searches a typed code and then returns
// it, the empty list's message, the registry's refusals before any key is taken, the key from
// gen_codserv through the opener, F3 on an empty list, and accelerators that press nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/formularioscadastros.h"
#include "registry/search/cadastroservicos.h"
#include "registry/search/frmrq_pesquisarapida_servicos_os.h"
#include "registry/search/frmrqcadastro_servicos_os.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

namespace {

// Each test starts from the same two services, keys 4 and 12, written straight to the table so
// that the registry's own rules play no part in the setup. Key 12 is the highest, which lets a
// test tell a fresh key from a seeded one.
class Servicos : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the base's function of the same name, so the base setup has to be
    // called explicitly, and before the forms are registered.
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
  }
  void SetUp() override {
    Executa(QStringLiteral("delete from servicos"));
    Executa(QStringLiteral(
        "insert into servicos (codserv, descricao, valor, comissao) values (4, 'LAVAGEM', 30, 5)"));
    Executa(QStringLiteral(
        "insert into servicos (codserv, descricao, valor, comissao) values (12, 'POLIMENTO', 80, 10)"));
  }
  // A step of 0 makes gen_id return the current value without advancing it, so reading the
  // generator here does not itself use up a key.
  static qint64 gerador() {
    return Valor(QStringLiteral("select gen_id(gen_codserv, 0) from rdb$database")).toLongLong();
  }
};

// The reply handler drives the dialog while pesquisaservico waits for it. The first Enter narrows
// the list from 2 rows to 1 and leaves the dialog open; the second, with the text unchanged,
// accepts the row found.
TEST_F(Servicos, EnterPesquisaOCodigoEDepoisConfirma) {
  TRoteiroUI ui;
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmrq_pesquisarapida_servicos_os&>(d);
    f.show();
    EXPECT_EQ(f.TBClientes->RecordCount(), 2);
    zuntest::Captura(f, QStringLiteral("pesquisa_servicos"));
    QTest::keyClicks(f.edPesq, QStringLiteral("12"));
    QTest::keyClick(f.edPesq, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.TBClientes->RecordCount(), 1);
    QTest::keyClick(f.edPesq, Qt::Key_Return);
    return f.result();
  });
  // Both are filled by reference. Starting from 0 and an empty name shows that the values checked
  // below came from the chosen row.
  qint64 codigo = 0;
  QString nome;
  EXPECT_TRUE(Dados().pesquisaservico(QStringLiteral("Serviços"), codigo, nome));
  EXPECT_EQ(codigo, 12);
  EXPECT_EQ(nome, QStringLiteral("POLIMENTO"));
}

TEST_F(Servicos, ListaVaziaEF3SemLinhas) {
  TRoteiroUI ui;
  tfrmrq_pesquisarapida_servicos_os f;
  f.show();
  // The search has to be by name here, since XX is text and not a code. Neither LAVAGEM nor
  // POLIMENTO contains it, so the list ends up empty.
  f.rzBtnNome->setChecked(true);
  QTest::keyClicks(f.edPesq, QStringLiteral("XX"));
  QTest::keyClick(f.edPesq, Qt::Key_Return);
  EXPECT_TRUE(f.TBClientes->IsEmpty());
  EXPECT_FALSE(f.btnEditar->isEnabled());
  // F3 must respect the disabled edit button: with no current row, no dialog may open.
  QTest::keyClick(f.edPesq, Qt::Key_F3);
  EXPECT_TRUE(ui.Vistos().isEmpty());
  // The answer is queued before the key is sent, because the message box holds up the code until
  // something answers it.
  ui.Responder(mrOk);
  QTest::keyClick(f.edPesq, Qt::Key_Return);
  EXPECT_EQ(
      ui.Mensagens(),
      QStringList{QStringLiteral("é necessário selecionar um cliente ou pressionar esc para cancelar.")});
  EXPECT_TRUE(f.isVisible());
}

// The rows are posted on the dataset with no form involved, so the refusals come from the registry
// itself. Each case breaks one rule and keeps the other field valid: two blanks with price 10,
// then TROCA with price 0.
TEST_F(Servicos, RegistroRecusaAntesDaChave) {
  TCadastroServicos c(Dados());
  const qint64 antes = gerador();
  const struct {
    const char* descricao;
    double valor;
    const char* mensagem;
  } casos[] = {{"  ", 10, "o serviço é inválido."}, {"TROCA", 0, "o valor do serviço é inválido."}};
  for (const auto& k : casos) {
    c.TBFabricante->Append();
    c.TBFabricante->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QLatin1String(k.descricao));
    c.TBFabricante->FieldByName(QStringLiteral("VALOR")).SetAsFloat(k.valor);
    try {
      c.TBFabricante->Post();
      // Reached when Post did not throw. ADD_FAILURE records the miss and lets the loop go on to
      // Cancel.
      ADD_FAILURE() << k.mensagem;
    } catch (const ERecusa& r) {
      // The messages hold accented letters, stored as several UTF-8 bytes, so they are decoded
      // with fromUtf8; the plain ASCII descriptions can go through QLatin1String.
      EXPECT_EQ(r.Message(), QString::fromUtf8(k.mensagem));
    }
    // A refused Post leaves the new row pending. Cancel drops it so that the next Append starts
    // from a clean state.
    c.TBFabricante->Cancel();
  }
  EXPECT_EQ(gerador(), antes);
}

TEST_F(Servicos, InserirServicoDaAChaveDoGerador) {
  TRoteiroUI ui;
  // This query plays the caller's list that the opener receives. The test opens it once and never
  // refreshes it itself.
  TLXQuery lista(nullptr, Dados().ZConnection1);
  lista.SetSQL(QStringLiteral("select codserv from servicos"));
  lista.Open();
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmrqcadastro_servicos_os&>(d);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("cadastro de serviços"));
    // OK with a blank description or price stays open.
    QTest::keyClick(f.edSetor, Qt::Key_F8);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClicks(f.edSetor, QStringLiteral("ALINHAMENTO"));
    QTest::keyClick(f.edSetor, Qt::Key_Return);
    QTest::keyClicks(f.edValor, QStringLiteral("45"));
    zuntest::Captura(f, QStringLiteral("cadastro_servicos"));
    QTest::keyClick(f.edSetor, Qt::Key_F8);
    return f.result();
  });
  // The first F8 raises a message box inside the scripted dialog. This standing answer closes it,
  // while the handler queued above serves the dialog.
  ui.ResponderSempre(mrOk);
  const int codigo = Dados().inserirservico(&lista);
  // The exact key depends on where the generator stands, so the test asks that it lie above the
  // highest seeded key.
  EXPECT_GT(codigo, 12);
  EXPECT_EQ(Valor(QStringLiteral("select descricao from servicos where codserv = %1").arg(codigo)).toString(),
            QStringLiteral("ALINHAMENTO"));
  // 2 seeded rows plus the new one: the opener refreshed the caller's list.
  EXPECT_EQ(lista.RecordCount(), 3);
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("a descrição do serviço é inválida")});
  // Cancelled: -1 and nothing saved.
  ui.Responder(0);
  EXPECT_EQ(Dados().inserirservico(&lista), -1);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from servicos")).toInt(), 3);
}

TEST_F(Servicos, EditarServicoGravaOuDescarta) {
  TRoteiroUI ui;
  TLXQuery lista(nullptr, Dados().ZConnection1);
  lista.SetSQL(QStringLiteral("select codserv, descricao from servicos order by codserv"));
  lista.Open();
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmrqcadastro_servicos_os&>(d);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("editar serviço"));
    EXPECT_EQ(f.edSetor->text(), QStringLiteral("LAVAGEM"));
    zuntest::Captura(f, QStringLiteral("editar_servico"));
    // Selecting first makes the typed text replace LAVAGEM and not add to it. It is typed in lower
    // case and expected in upper case, so the conversion is checked too.
    f.edSetor->selectAll();
    QTest::keyClicks(f.edSetor, QStringLiteral("lavagem completa"));
    QTest::keyClick(f.edSetor, Qt::Key_F8);
    return f.result();
  });
  Dados().editarservico(4, &lista);
  EXPECT_EQ(Valor(QStringLiteral("select descricao from servicos where codserv = 4")).toString(),
            QStringLiteral("LAVAGEM COMPLETA"));
  // The list is ordered by key, so service 4 is its first row, and it shows the new text without
  // being reopened by the test.
  EXPECT_EQ(lista.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("LAVAGEM COMPLETA"));
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmrqcadastro_servicos_os&>(d);
    f.show();
    // The box is emptied before Esc, so a save by mistake would show up as a changed or refused
    // description.
    f.edSetor->clear();
    QTest::keyClick(f.edSetor, Qt::Key_Escape);
    return f.result();
  });
  Dados().editarservico(4, &lista);
  EXPECT_EQ(Valor(QStringLiteral("select descricao from servicos where codserv = 4")).toString(),
            QStringLiteral("LAVAGEM COMPLETA"));
}

TEST_F(Servicos, AceleradoresNaoPressionam) {
  TRoteiroUI ui;
  tfrmrqcadastro_servicos_os f;
  // The form is built without its opener, so the test itself puts the dataset into insert state to
  // give the boxes a record to edit.
  f.TBFabricante->Append();
  f.show();
  // One flag serves both buttons: a click on either fails the test, whether Alt+G or Alt+C caused
  // it.
  bool pressionado = false;
  QObject::connect(f.btnOK, &QPushButton::clicked, [&] { pressionado = true; });
  QObject::connect(f.btnCancelar, &QPushButton::clicked, [&] { pressionado = true; });
  QTest::keyClick(f.edSetor, Qt::Key_G, Qt::AltModifier);
  QTest::keyClick(f.edSetor, Qt::Key_C, Qt::AltModifier);
  QTest::qWait(400);  // a button pressed by its letter clicks after a short animation
  EXPECT_FALSE(pressionado);
  EXPECT_TRUE(f.isVisible());
  f.TBFabricante->Cancel();
}

}  // namespace
