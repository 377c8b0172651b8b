// The main window's two modes, the login-success steps, a start whose upkeep fails and the
// start-up pictures.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

#include "core/abreformularios.h"
#include "core/entradanfe.h"
#include "core/lxquery.h"
#include "core/roteiroprograma.h"
#include "core/rqdados.h"
#include "platform/registroestacao.h"
#include "qtapp.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/configloja.h"
#include "workbench/formulariosworkbench.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/rotinasbancada.h"

namespace {
// Builds a path in the build tree for the pictures the tests save. They are there to be looked at:
// no test compares them or checks that saving worked.
QString saida(const char* nome) {
  return QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/") + QLatin1String(nome);
}
}  // namespace

// Each mode is applied to a window of its own by passing the executable name to aplicaModo, so
// nothing depends on the name of the test program.
TEST(Workbench, ModesByExecutableName) {
  zuntest::qtApp();
  // The odd capitals show that the argument is matched without regard to case. The second window
  // gets no argument and so expects a login.
  TfrmRQ_Entr_Nota_Fiscal outro(nullptr, {QStringLiteral("/mAsTeR")});
  EXPECT_TRUE(outro.SemLogin());
  outro.aplicaModo(QStringLiteral("RETAGUARDA.EXE"));
  EXPECT_FALSE(outro.Standalone());
  EXPECT_EQ(outro.windowTitle(), QStringLiteral("Entrada de notas e compra de produtos"));
  EXPECT_FALSE(outro.mnFerramentas->menuAction()->isVisible());
  EXPECT_FALSE(outro.actExibirRetornoNota->isVisible());
  // This window is never shown, so isVisible would be false whatever the mode did. isVisibleTo
  // tells whether the control would appear together with the window.
  EXPECT_FALSE(outro.crdUpdate->isVisibleTo(&outro));

  TfrmRQ_Entr_Nota_Fiscal nfe;
  EXPECT_FALSE(nfe.SemLogin());
  nfe.aplicaModo(QStringLiteral("ZUNNFE.EXE"));
  EXPECT_TRUE(nfe.Standalone());
  EXPECT_EQ(nfe.windowTitle(), QStringLiteral("Emissor de NF-e"));
  EXPECT_TRUE(nfe.mnFerramentas->menuAction()->isVisible());
  EXPECT_TRUE(nfe.mnSeguranca->menuAction()->isVisible());
  EXPECT_TRUE(nfe.actExibirRetornoNota->isVisible());
  nfe.show();
  // Nobody has logged in yet, so the label stops after its colon. The login test below sees the
  // name added.
  EXPECT_EQ(nfe.pnUsuario->text(), QStringLiteral("Usuário:"));
  nfe.grab().save(saida("principal.png"));

  TEntradaNFe splash;
  splash.lbMensagem->setText(QStringLiteral("Carregando Dados"));
  EXPECT_EQ(splash.size(), QSize(499, 251));
  EXPECT_EQ(splash.windowTitle(), QStringLiteral("Vek Retaguarda"));
  splash.grab().save(saida("splash.png"));
}

// The login step is called directly with a user's code and name, without a login dialog, on a new
// database holding one store and one user.
TEST(Workbench, LoginSuccessChoosesTheStoreAndCaptionsTheWindow) {
  zuntest::qtApp();
  const QString pasta = zuntest::makeTempDir(QStringLiteral("bancada"));
  // Points the station registry at a file in the test's own folder. The setting outlives the block
  // below, so it is taken back before that folder is deleted.
  zun::platform::TRegistroEstacao::DefinirArquivo(pasta + QStringLiteral("/registro.ini"));
  {
    // Declared before the window and so destroyed after it. The block ends before the folder is
    // removed, when both have let go of the database.
    TRQDados dm(nullptr, pasta);
    dm.scripts_atualizacao_dados(
        "insert into confsistema (codloja, razaosocial, nomefantasia) values (0, 'MERCADO TESTE LTDA', "
        "'MERCADO')");
    // The level, partner and discount values are all different (2, 1, 3), so a column read into
    // the wrong variable shows up.
    dm.scripts_atualizacao_dados(
        "insert into usuarios (codusuario, nome, codnivel, socio, iddesconto) values (5, 'ANA', 2, 1, 3)");
    TfrmRQ_Entr_Nota_Fiscal w;
    w.UserControl1LoginSucess(5, QStringLiteral("ANA"));
    EXPECT_EQ(w.pnUsuario->text(), QStringLiteral("Usuário: ANA"));
    EXPECT_EQ(w.varVendedorCODNIVEL, 2);
    EXPECT_EQ(w.varVendedorSOCIO, 1);
    EXPECT_EQ(w.varVendedorIDDESCONTO, 3);
    // The caption takes the store's nomefantasia, not its razaosocial.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vek Retaguarda (MERCADO)"));
    // Compares just the first 14 characters, the length of Total_Produtos, so the rest of the
    // formula may change without breaking the test.
    EXPECT_EQ(dm.campoconfigstring(QStringLiteral("formtotalnota")).left(14),
              QStringLiteral("Total_Produtos"));
  }
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
  QDir(pasta).removeRecursively();
}

// The program's start when the data module's upkeep fails after the first paint: its message,
// and then the window reads no data and starts no session.
TEST(Workbench, AFailedUpkeepStopsTheStart) {
  zuntest::qtApp();
  const QString pasta = zuntest::makeTempDir(QStringLiteral("partida"));
  zun::platform::TRegistroEstacao::DefinirArquivo(pasta + QStringLiteral("/registro.ini"));
  {
    // The database, made and brought up to date by a first start.
    zuntest::TRoteiroUI semPerguntas;
    // This first module does its upkeep while it is being built. The failure below is then due to
    // the broken dataset and not to a missing or old database.
    TRQDados criacao(nullptr, pasta);
  }
  {
    zuntest::TRoteiroUI ui;
    // With Adiada the constructor leaves the upkeep pending, which gives the test time to break a
    // dataset before the window runs it.
    TRQDados dm(nullptr, pasta, true, TRQDados::TManutencao::Adiada);
    ASSERT_TRUE(dm.ManutencaoPendente());
    // The users' dataset, which the upkeep opens, cannot be read.
    dm.TBUsuarios->SetSQL(QStringLiteral("select * from tabela_que_nao_existe"));
    // With /MASTER no login dialog stands in the way, so a start that went on after the failure
    // would reach its session step and be noticed.
    std::unique_ptr<TfrmRQ_Entr_Nota_Fiscal> w(
        TfrmRQ_Entr_Nota_Fiscal::CriaNaPartida({QStringLiteral("/MASTER")}));
    // The signals are connected before show, since the load starts once the window has been
    // painted.
    int iniciadas = 0, concluidas = 0;
    QObject::connect(w.get(), &TfrmRQ_Entr_Nota_Fiscal::CargaIniciada, [&] { ++iniciadas; });
    QObject::connect(w.get(), &TfrmRQ_Entr_Nota_Fiscal::CargaConcluida, [&] { ++concluidas; });
    // The answer to the failure message must be waiting before the event loop runs. The message
    // appears during the wait below, when the test can no longer step in.
    ui.Responder(mrOk);
    w->show();
    // Lets events run until the load is no longer pending, for ten seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(!w->CargaPendente(), 10000);
    // A little more time after the load ends, so that a late CargaConcluida or a second message
    // would still be counted.
    QTest::qWait(50);
    EXPECT_EQ(iniciadas, 1);
    EXPECT_EQ(concluidas, 0);
    ASSERT_EQ(ui.Mensagens().size(), 1) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
    // Only the opening is compared, because the text after the line break depends on the
    // database's own error.
    EXPECT_TRUE(ui.Mensagens()[0].startsWith(QStringLiteral("Não foi possível iniciar o sistema:\n")));
    // No data read, and no session: the window is still starting and no start was logged.
    EXPECT_FALSE(w->TBNotas_Lancadas->Active());
    EXPECT_FALSE(w->ConfigLoja->TBConfig->Active());
    EXPECT_TRUE(w->property(TRoteiroPrograma::kIniciando).toBool());
    // The log is read through the module's own connection, which still answers after the failed
    // upkeep.
    TLXQuery q(&dm, dm.ZConnection1);
    q.SetSQL(QStringLiteral("select count(*) from logsistema where evento = 'inicio sem login'"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  }
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
  QDir(pasta).removeRecursively();
}

// A lower layer that knows just the class name gets the window through the form registry, so the
// workbench's forms must be registered before the first request.
TEST(Workbench, OpenedByClassNameFromBelow) {
  zuntest::qtApp();
  RegistrarFormulariosWorkbench();
  zuntest::TRoteiroUI ui;
  QWidget* w = abreformulario(QStringLiteral("TfrmRQ_Entr_Nota_Fiscal"));
  ASSERT_NE(qobject_cast<TfrmRQ_Entr_Nota_Fiscal*>(w), nullptr);
  // A second request returns the window already made instead of building another, yet the script
  // records both openings.
  EXPECT_EQ(abreformulario(QStringLiteral("TfrmRQ_Entr_Nota_Fiscal")), w);
  ASSERT_EQ(ui.Vistos().size(), 2);
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("TfrmRQ_Entr_Nota_Fiscal"));
  // The window outlives both requests, so the test has to delete it.
  delete w;
}

TEST(Workbench, SmallRoutines) {
  const struct {
    const char* texto;
    bool valido;
  } emails[] = {
      {"a@bc.d", true}, {" a@bc.d ", true}, {"@x.com", false}, {"a@b.com", false},
      {"a@bcd", false}, {"a@", false},      {"", false},       {"nome.sobrenome@loja.com.br", true}};
  for (const auto& c : emails) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(EmailValido(QString::fromUtf8(c.texto)), c.valido);
  }
  // The replacement table is not symmetrical, and the expected texts pin that down: Ä becomes A
  // but ä stays, and ñ becomes n but Ñ stays.
  EXPECT_EQ(TrocaAcentos(QStringLiteral("ÀÄäç")), QStringLiteral("AAäc"));
  EXPECT_EQ(TrocaAcentos(QStringLiteral("àâãá êé í ôõó ûúü ç ñ ÀÂÄÃÁ ÊÉ Í ÔÕÓ ÛÚÜ Ç ÑËë")),
            QStringLiteral("aaaa ee i ooo uuu c n AAAAA EE I OOO UUU C ÑËë"));
  // Zero and negative factors become 1, so the result can be used as a divisor. Positive ones pass
  // unchanged, even below 1.
  for (const auto& [x, r] : {std::pair{0.0, 1.0}, {-2.0, 1.0}, {12.0, 12.0}, {0.5, 0.5}})
    EXPECT_EQ(FatorPositivo(x), r);
  // 0x00BBGGRR.
  EXPECT_EQ(CorBGR(4713722), QColor(0xFA, 0xEC, 0x47));
  EXPECT_EQ(CorBGR(505579), QColor(0xEB, 0xB6, 0x07));
}

// The workbench's tab controls paint their pane in bands: the same pixels as a QTabWidget's, short
// and tall.
TEST(Workbench, TabControlsLookAsQtsOwn) {
  zuntest::qtApp();
  // Heights 96 and 97 lie one pixel apart and 33 leaves hardly any pane, so an error at the edge
  // of a band has somewhere to show.
  for (const QSize tamanho : {QSize(1024, 96), QSize(800, 600), QSize(300, 33), QSize(640, 97)}) {
    SCOPED_TRACE(tamanho.height());
    QTabWidget qt;
    TAbasBancada nossa;
    // One loop fills both controls, so a difference in the pictures can only come from how they
    // are painted. The cast gives the list a single element type.
    for (QTabWidget* t : {&qt, static_cast<QTabWidget*>(&nossa)}) {
      t->addTab(new QLabel(QStringLiteral("Edição")), QStringLiteral("Edição"));
      t->addTab(new QWidget, QStringLiteral("&Configurações"));
      t->resize(tamanho);
      t->show();
    }
    // Lets the pending show and layout events run before the pictures are taken.
    QTest::qWait(5);
    const QImage a = qt.grab().toImage(), b = nossa.grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
  }
}

// A script and a test reach a control by its object name: no two controls of the window that
// take input share one, nor do two of its actions and menu entries.
TEST(Workbench, EveryInputControlHasAUniqueName) {
  zuntest::qtApp();
  TfrmRQ_Entr_Nota_Fiscal w;
  // Counts how often each object name occurs. Controls and actions share this table, kept apart by
  // a prefix on the actions' names.
  QHash<QString, int> vistos;
  for (QWidget* c : w.findChildren<QWidget*>()) {
    const bool entrada = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                         qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                         qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c) ||
                         qobject_cast<QAbstractItemView*>(c);
    // The scroll arrows of a tab bar are Qt's own parts of it.
    if (qobject_cast<QTabBar*>(c->parentWidget())) continue;
    // Qt gives its inner parts names starting with qt_, such as the line edit inside each spin
    // box, so these repeat without being the window's own. Unnamed controls are skipped because a
    // lookup by name cannot reach them.
    if (entrada && !c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
      ++vistos[c->objectName()];
  }
  // The prefix lets an action and a button have the same name without counting as a repeat.
  for (QAction* a : w.findChildren<QAction*>())
    if (!a->objectName().isEmpty()) ++vistos[QStringLiteral("ação ") + a->objectName()];
  QStringList repetidos;
  for (auto it = vistos.cbegin(); it != vistos.cend(); ++it)
    if (it.value() > 1) repetidos << it.key();
  // A hash has no fixed order, so the names are sorted. Comparing the list itself, and not its
  // size, makes a failure print the repeated names.
  repetidos.sort();
  EXPECT_EQ(repetidos, QStringList());
}

// Goes from the action list through the captions, menus and tabs to page changes. The last steps
// depend on the page and card left by those before them, so their order matters.
TEST(Workbench, ActionsMenusAndPages) {
  zuntest::qtApp();
  TfrmRQ_Entr_Nota_Fiscal w;
  const QStringList acoes = w.ActionManager1();
  // The number of names ActionManager1 lists. Adding or removing a listed action means changing
  // it.
  EXPECT_EQ(acoes.size(), 40);
  const struct {
    const char* nome;
    const char* legenda;
    // An empty key means that the action must have no shortcut.
    const char* tecla;
  } casos[] = {{"actNovo", "&Novo [F1]", "F1"},
               {"actEditaProduto", "&Editar [F2]", "F2"},
               {"actSalvar", "&Salvar [F3]", "F3"},
               {"actConverterVenda", "Confirmar [F9]", "F9"},
               {"actEtiquetaRapida", "Etiquetas", "Ctrl+E"},
               {"actCancelar", "&Cancelar", ""},
               {"actCancelarNFEpelaChave", "actCancelarNFEpelaChave", ""},
               {"actDesconto", "&Desconto", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QAction* a = w.findChild<QAction*>(QLatin1String(c.nome));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(acoes.contains(QLatin1String(c.nome)));
    EXPECT_EQ(a->text(), QString::fromUtf8(c.legenda));
    EXPECT_EQ(a->shortcut().toString(), QLatin1String(c.tecla));
  }
  // This action exists in the window but is left out of the list, so the list cannot be taken as a
  // complete set of the window's actions.
  EXPECT_FALSE(acoes.contains(QStringLiteral("actAtualizaCalculos")));
  ASSERT_NE(w.findChild<QAction*>(QStringLiteral("actAtualizaCalculos")), nullptr);
  // The action's caption is just its own name, so the button has to carry a readable text of its
  // own.
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("btnCancelarNFEpelaChave"))->text(),
            QStringLiteral("Cancelar NFe pela Chave"));
  QStringList edicao;
  // Separators are written as a dash, so the comparison covers the grouping of the menu as well as
  // its order.
  for (QAction* a : w.mnEdicao->actions())
    edicao << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
  EXPECT_EQ(edicao, (QStringList{"actNovo", "actEditaProduto", "-", "actSalvar", "actCancelar", "-",
                                 "actConverterVenda", "-", "actMotivosEstoque", "-", "actFechar"}));
  QStringList abas;
  // The captions are compared exactly and in tab order, including the spaces around the correction
  // letter's.
  for (int i = 0; i < w.pgEdicao->count(); ++i) abas << w.pgEdicao->tabText(i);
  EXPECT_EQ(abas, (QStringList{"Cliente/Fornecedor", "Produtos", "Transportadora", "Parcelas", "Precificação",
                               " Carta de Correção ", "Referências", "Inf Complementares"}));
  // The drop-down buttons open their menus from the arrow only.
  for (QToolButton* b : {w.btnFerramentas, w.btnImportar, w.btnImprimir, w.btnCancelarRibbon})
    EXPECT_EQ(b->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(w.crdUpdate->count(), 3);

  // The ribbon's settings tab remembers the page and goes back to it.
  w.MostraPagina(QStringLiteral("EDICAO"));
  // Selecting the ribbon tab is enough to change the page. PaginaAnterior keeps EDICAO, and
  // selecting the editing tab then leads back there.
  w.bsRibbon1->setCurrentWidget(w.rbpConfiguraNFE);
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("NFEFERRAMENTAS"));
  EXPECT_EQ(w.PaginaAnterior, QStringLiteral("EDICAO"));
  w.bsRibbon1->setCurrentWidget(w.rbpEdicao);
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
  // Without a document in edit, the page after an edit is the list.
  w.MostraPaginaPorEstado();
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("PESQUISA"));
  // The item cards and their panels' colours.
  w.pgEdicao->setCurrentWidget(w.tabProdutos);
  EXPECT_EQ(w.cardItens->currentWidget(), w.cardItensPrincipal);
  // The colour marks the chosen card. 4713722 is the background of pnselItens while the main items
  // card is up, and pnDesossa takes the same background once MostraCartaoDesossa has switched
  // cards.
  EXPECT_EQ(w.pnselItens->palette().color(QPalette::Window), CorBGR(4713722));
  EXPECT_EQ(w.pnDesossa->palette().color(QPalette::WindowText), CorBGR(4227200));
  w.MostraCartaoDesossa();
  EXPECT_EQ(w.cardItens->currentWidget(), w.cardDesossa);
  EXPECT_EQ(w.pnDesossa->palette().color(QPalette::Window), CorBGR(4713722));
}

TEST(Workbench, StatusWindowOfTheFiscalComponent) {
  zuntest::qtApp();
  TfrmRQ_Entr_Nota_Fiscal w;
  zuntest::TRoteiroUI ui;
  // The handler is called directly, with no transmission behind it. After a status that has a
  // text, the global frmStatus must exist, hence the assertion before it is used.
  w.OvNFe1StatusChange(stNFeRecepcao);
  ASSERT_NE(frmStatus, nullptr);
  EXPECT_EQ(frmStatus->lblStatus->text(), QStringLiteral("Enviando dados da NFe..."));
  EXPECT_EQ(frmStatus->size(), QSize(481, 45));
  // Shown here explicitly, so that the idle status further down has a visible window to hide.
  frmStatus->show();
  frmStatus->grab().save(saida("status.png"));
  // A status without a text leaves the window as it is; the idle status hides it.
  w.OvNFe1StatusChange(stDistDFeInt);
  EXPECT_EQ(frmStatus->lblStatus->text(), QStringLiteral("Enviando dados da NFe..."));
  EXPECT_TRUE(frmStatus->isVisible());
  w.OvNFe1StatusChange(stIdle);
  EXPECT_FALSE(frmStatus->isVisible());
  int comTexto = 0;
  // Walks the statuses as integers, both ends included. The total changes when a text is added or
  // removed, or when a status with a text joins the range.
  for (int s = stIdle; s <= stEnvioWebService; ++s)
    if (!TfrmRQ_Entr_Nota_Fiscal::TextoDoStatus(TStatusOvNFe(s)).isEmpty()) ++comTexto;
  EXPECT_EQ(comTexto, 11);
}
