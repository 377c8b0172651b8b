// The configuration form offscreen, with scripted answers: its bindings and rules, the city
// picker on a key, the refusals shown on their pages, the delete questions, the password edit,
// the preview's e-mail button, a report e-mail logging in with the password saved here, and a
// picture of every page.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/configuracaoemail.h"
#include "core/configuracoessistema.h"
#include "core/frmrq_configuracoes_sistema.h"
#include "core/grupoopcoes.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/report/frmenviaemailrelatorio.h"
#include "core/report/frmpreview.h"
#include "core/rqdados.h"
#include "net/mail/ovmail.h"
#include "report/fixturarelatorio.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/ui/roteiroui.h"

namespace {

class FormConfiguracoes : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // The delete leaves exactly one store row, so the queries in the tests can read confsistema
    // without a where. The values matter: surcharge allowed and in value ('V') is the starting
    // state of the rules test, and 3 % a month gives its first daily rate.
    Executa(QStringLiteral("delete from confsistema"));
    Executa(QStringLiteral(
                "insert into confsistema (codloja, razaosocial, nomefantasia, acrescimo_permite, "
                "acrescimo_perc_valor, jurosaomes) values (%1, 'LOJA TESTE LTDA', 'LOJA TESTE', 1, 'V', 3)")
                .arg(Dados().varcodigolojaatual));
    Executa(QStringLiteral("delete from cidades"));
    Executa(QStringLiteral(
        "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (70, 'LONDRINA', "
        "'PR', 4113700)"));
    // The dataset was opened before the SQL above ran. Without closing and opening it again, a
    // form would still see the old store row.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }
  // The registration is made through a static call and would outlive the test. Removing it here
  // keeps the test that expects no picker independent of the order of the tests.
  void TearDown() override { TRegistroFormularios::Remover(QStringLiteral("tfrmrq_cadastro_cidades")); }
  template <class W>
  static W* filho(QWidget& f, const char* nome) {
    // The search goes through the children at every depth. A missing name is recorded as a failure
    // but does not stop the test, so the null returned would then be dereferenced by the caller.
    W* w = f.findChild<W*>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
};

// The cities registry as the picker's callers see it: the search set, then the city chosen.
class CidadesTeste : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int COD_CIDADE MEMBER codCidade)
  Q_PROPERTY(int CODMUNICIPIO MEMBER codMunicipio)
 public:
  // The form under test cannot know this class, so what it needs has to be reachable by name: the
  // object names of the two search controls, the two properties and the invokable method.
  explicit CidadesTeste(QWidget* dono = nullptr) : QDialog(dono) {
    cbPesquisa = new QComboBox(this);
    cbPesquisa->setObjectName(QStringLiteral("cbPesquisa"));
    cbPesquisa->addItems({QStringLiteral("Cidade"), QStringLiteral("Código IBGE")});
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
  }
  // Being invokable, it can be called by name through Qt's meta-object. It records the criteria as
  // they are at the moment of the call, which shows that they were set before the search: index 1
  // with the text 4 gives "1 4".
  Q_INVOKABLE void filtrar() {
    pesquisas << QString::number(cbPesquisa->currentIndex()) + u' ' + edPesquisa->text();
  }
  QComboBox* cbPesquisa;
  QLineEdit* edPesquisa;
  // The same codes as the city inserted in SetUp, so the choice can be resolved to LONDRINA in the
  // database.
  int codCidade = 70, codMunicipio = 4113700;
  // Static because the registered factory creates the dialog and the test holds no pointer to it.
  // The list lives on between tests and must be cleared before use.
  static inline QStringList pesquisas;
};

TEST_F(FormConfiguracoes, CodigoDaCidadeAbreOSeletorSoNumaTecla) {
  TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_cadastro_cidades"),
                                  [](QWidget* dono) { return new CidadesTeste(dono); });
  CidadesTeste::pesquisas.clear();
  zuntest::TRoteiroUI ui;
  tfrmrq_configuracoes_sistema f;
  // Escape and Tab also reach the field as key presses, yet they must not open the picker; only a
  // key such as a digit does.
  QTest::keyClick(f.edCodCidade, Qt::Key_Escape);
  QTest::keyClick(f.edCodCidade, Qt::Key_Tab);
  EXPECT_TRUE(ui.Vistos().isEmpty());
  ui.Responder(QDialog::Accepted);
  QTest::keyClick(f.edCodCidade, Qt::Key_4);
  // The digit typed is handed over as the start of the search, with the criterion set to the IBGE
  // code.
  EXPECT_EQ(CidadesTeste::pesquisas, QStringList{QStringLiteral("1 4")});
  // Two codes are in play: the edit shows the municipality code 4113700, while the record keeps
  // the registry's own key 70.
  EXPECT_EQ(f.edCodCidade->text(), QStringLiteral("4113700"));
  EXPECT_EQ(f.Logica().TBConfig->FieldByName(QStringLiteral("COD_CIDADE")).AsInteger(), 70);
  EXPECT_EQ(f.Logica().TBConfig->FieldByName(QStringLiteral("CIDADE")).AsString(),
            QStringLiteral("LONDRINA"));
  // Cancelled: nothing changes.
  ui.Responder(QVariant());
  QTest::keyClick(f.edCodCidadeContador, Qt::Key_1);
  EXPECT_TRUE(f.Logica().TBConfig->FieldByName(QStringLiteral("CONTAD_MUNICIPIO")).IsNull());
  EXPECT_EQ(f.edCodCidadeContador->text(), QString());
}

TEST_F(FormConfiguracoes, SemOSeletorDeCidadesAMensagemDoRegistro) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmrq_configuracoes_sistema f;
  // No picker is registered in this test, so the key leads to a message naming the missing form,
  // and the city stays null.
  QTest::keyClick(f.edCodCidade, Qt::Key_5);
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(ui.Mensagens()[0].contains(QStringLiteral("tfrmrq_cadastro_cidades")));
  EXPECT_TRUE(f.Logica().TBConfig->FieldByName(QStringLiteral("COD_CIDADE")).IsNull());
}

TEST_F(FormConfiguracoes, AcrescimoDescontoJurosEComandas) {
  zuntest::TRoteiroUI ui;
  tfrmrq_configuracoes_sistema f;
  // Right after opening: allowed, in value, so the maximum is off.
  EXPECT_TRUE(f.pnAcrescimoModo->isEnabled());
  auto* maximo = filho<QLineEdit>(f, "edACRESCIMO_MAXIMO");
  EXPECT_FALSE(maximo->isEnabled());
  auto* modo = filho<TGrupoOpcoes>(f, "rgACRESCIMO_PERC_VALOR");
  // The group is asked by button id, not by position on the screen.
  modo->Grupo()->button(0)->click();  // "Percentual"
  EXPECT_TRUE(maximo->isEnabled());
  modo->Grupo()->button(1)->click();  // "Valor"
  EXPECT_FALSE(maximo->isEnabled());
  auto* permite = filho<QCheckBox>(f, "ckACRESCIMO_PERMITE");
  permite->click();
  EXPECT_FALSE(f.pnAcrescimoModo->isEnabled());
  EXPECT_FALSE(f.pnDescontoModo->isEnabled());
  // The monthly rate is spread over 30 days: 3 / 30 = 0,10. With 1,00 typed below it is 1 / 30 =
  // 0,033, shown as 0,03. The label follows the typing, before anything is saved.
  EXPECT_EQ(f.lbJurosDia->text(), QStringLiteral("0,10 %"));
  auto* juros = filho<QLineEdit>(f, "edJUROSAOMES");
  juros->selectAll();
  QTest::keyClicks(juros, QStringLiteral("1.00"));
  EXPECT_EQ(f.lbJurosDia->text(), QStringLiteral("0,03 %"));
  juros->selectAll();
  // Two decimals fit here, so the last 5 is refused as it is typed. The result is 1,25 and not a
  // rounded 1,26.
  QTest::keyClicks(juros, QStringLiteral("1,255"));
  EXPECT_EQ(juros->text(), QStringLiteral("1,25"));
  // Weights and quantities take three places.
  auto* peso = filho<QLineEdit>(f, "edBALANCA_LIMITEPESO");
  peso->selectAll();
  // The dot typed comes out as the decimal comma, and the third decimal is kept.
  QTest::keyClicks(peso, QStringLiteral("1.255"));
  EXPECT_EQ(peso->text(), QStringLiteral("1,255"));
  // The form was not shown, so isVisible would be false for every control. isHidden tells whether
  // this one was hidden explicitly.
  EXPECT_TRUE(f.ckCOMANDASCONTINUAS->isHidden());

  // The line of business is changed behind the open form, so the dataset is reopened and a second
  // form is built to read the new value.
  Executa(QStringLiteral("update confsistema set ramoatividade = 'CASA NOTURNA'"));
  Dados().TBConfig->Close();
  Dados().TBConfig->Open();
  tfrmrq_configuracoes_sistema noturna;
  EXPECT_FALSE(noturna.ckCOMANDASCONTINUAS->isHidden());
}

TEST_F(FormConfiguracoes, ComissaoInvalidaMostraAPaginaDeVendas) {
  zuntest::TRoteiroUI ui;
  ui.Responder(mrOk);
  tfrmrq_configuracoes_sistema f;
  // Shown because the test is about focus and the current page, and the field is on a page behind
  // a tab.
  f.show();
  auto* comissao = filho<QLineEdit>(f, "edCOMISSAOPADRAO");
  comissao->setFocus();
  // One hundredth above the limit: 100,01 is refused, and exactly 100 is accepted further down.
  QTest::keyClicks(comissao, QStringLiteral("100,01"));
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Valor de comissão padrão é inválido")});
  EXPECT_EQ(f.pcPrincipal->tabText(f.pcPrincipal->currentIndex()),
            QStringLiteral("&F - Vendas/Parcelamento"));
  // The form's own focus widget is asked, which also answers when the offscreen window is not the
  // active one.
  EXPECT_EQ(f.focusWidget(), comissao);
  // Still 0 means the dialog was not accepted: the refusal leaves it open for the correction.
  EXPECT_EQ(f.result(), 0);
  comissao->selectAll();
  QTest::keyClicks(comissao, QStringLiteral("100"));
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select comissaopadrao from confsistema")).toDouble(), 100);
}

TEST_F(FormConfiguracoes, ExclusoesPerguntamAntes) {
  Executa(QStringLiteral("delete from descontos"));
  Executa(QStringLiteral("insert into descontos (id, descricao) values (1, 'Varejo')"));
  Executa(QStringLiteral("delete from tributos"));
  Executa(QStringLiteral("insert into tributos (codtributo, valor, tipo, indice) values (5, 17, 'T', 1)"));
  zuntest::TRoteiroUI ui;
  tfrmrq_configuracoes_sistema f;
  // The answer No comes first in both cases, so the row must survive; the same deletion is
  // repeated with Yes at the end.
  ui.Responder(mrNo);
  f.btGrupoExcluir->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Confirma exclusão deste registro?")});
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from descontos")).toInt(), 1);
  // Forgets the first question, so the size checked below counts just the one about the tax.
  ui.Limpar();
  ui.Responder(mrNo);
  TLXQuery* t = f.Logica().TRIBUTOS;
  // The question is asked by the dataset itself, with no button involved. A refusal may leave
  // Delete through the silent abort, which is swallowed here; the row count below decides whether
  // the refusal worked.
  try {
    t->Delete();
  } catch (const EAbortSilencioso&) {
  }
  ASSERT_EQ(ui.Vistos().size(), 1);
  // The stored 17 is written into the question with two decimals and a comma.
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("atenção! deseja apagar o tributo 17,00 %?"));
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::MensagemPadrao);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from tributos")).toInt(), 1);
  ui.Responder(mrYes);
  t->Delete();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from tributos")).toInt(), 0);
  ui.Responder(mrYes);
  f.btGrupoExcluir->click();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from descontos")).toInt(), 0);
}

TEST_F(FormConfiguracoes, SenhaDigitadaMostradaSoNestaJanela) {
  // The column holds the enciphered password, so the old one is written through the same function.
  Executa(QStringLiteral("update confsistema set email_senha = '%1'")
              .arg(CifraSenhaEmail(QStringLiteral("velha"))));
  zuntest::TRoteiroUI ui;
  {
    tfrmrq_configuracoes_sistema f;
    EXPECT_TRUE(f.edSenha->text().isEmpty());
    EXPECT_EQ(f.edSenha->echoMode(), QLineEdit::Password);
    // Showing the password reveals just what is typed in this window. The field stays empty
    // although 'velha' is stored, so the stored one does not leak into it.
    f.ckMostrarSenha->click();
    EXPECT_EQ(f.edSenha->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(f.edSenha->text().isEmpty());
    QTest::keyClicks(f.edSenha, QStringLiteral("Pr0va#2"));
    QTest::keyClick(&f, Qt::Key_F8);
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  EXPECT_EQ(LerConfiguracaoEmail(Dados().varcodigolojaatual).Senha, QStringLiteral("Pr0va#2"));
  // A second form after the save starts blank again. As the field is blank even with a password
  // stored, the erasing is asked for with its own tick.
  tfrmrq_configuracoes_sistema f;
  EXPECT_TRUE(f.edSenha->text().isEmpty());
  f.ckLimparSenha->click();
  f.btOK->click();
  EXPECT_EQ(LerConfiguracaoEmail(Dados().varcodigolojaatual).Senha, QString());
}

TEST_F(FormConfiguracoes, SenhaGravadaEntraNoServidorDeEmail) {
  // The SMTP server asks a login; the store's settings point at it, the password typed here.
  zuntest::SmtpSinkOptions o;
  // The mode has to agree with the settings written below, email_tls = 1 and email_ssl = 0.
  o.mode = QStringLiteral("starttls");
  o.user = QStringLiteral("loja@zun.test");
  o.password = QStringLiteral("Pr0va#2");
  zuntest::SmtpSink sink(o);
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  // The port is taken from the sink after it has started, and goes into the store's row together
  // with the user the server expects.
  Executa(QStringLiteral("update confsistema set email = 'loja@zun.test', email_host = '127.0.0.1', "
                         "email_porta = %1, email_tls = 1, email_ssl = 0, email_usuario = 'loja@zun.test'")
              .arg(sink.port()));
  zuntest::TRoteiroUI ui;
  {
    tfrmrq_configuracoes_sistema f;
    QTest::keyClicks(f.edSenha, QStringLiteral("Pr0va#2"));
    QTest::keyClick(&f, Qt::Key_F8);
    ASSERT_EQ(f.result(), QDialog::Accepted);
  }
  // The report is given the address of this table. Declared before the report and the preview, it
  // is destroyed after both.
  zun::data::TMemTable t;
  relteste::Preenche(t, 3);
  TRelatorio r = relteste::Lista();
  r.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &t);
  tfrmpreview p;
  p.SetRelatorio(r);
  p.Preparar();
  // Runs while the send dialog is open: it fills in the recipient, gives the mail component the
  // sink's CA file so that the TLS certificate can be verified, and presses send. The result of
  // the dialog becomes the scripted answer.
  ui.Responder([&sink](QDialog& d) {
    auto& e = static_cast<TfrmEnviaEmailRelatorio&>(d);
    e.edtAddressEmail->setText(QStringLiteral("cliente@zun.test"));
    e.OvMail1->setCAFile(sink.caFile());
    e.btnEnviar->click();
    return d.result();
  });
  p.bsSkinSpeedButton1->click();
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(u'\n').toStdString();
  ASSERT_EQ(sink.messageCount(), 1);
  // An arrived message alone would not prove the login. This flag shows that the password saved by
  // the form was deciphered intact and accepted; envelopes count from 1.
  EXPECT_TRUE(sink.envelope(1).value(QStringLiteral("authenticated")).toBool());
}

TEST_F(FormConfiguracoes, TabSegueAOrdemDaPagina) {
  zuntest::TRoteiroUI ui;
  tfrmrq_configuracoes_sistema f;
  f.show();
  // Lets the show and focus events run before the focus is read.
  QApplication::processEvents();
  EXPECT_EQ(f.focusWidget(), f.findChild<QWidget*>(QStringLiteral("edNOMEFANTASIA")));
  f.AbrirNaPagina(QStringLiteral("&B - Opções do sistema"), QStringLiteral("E-mail"));
  // "Seu E-mail" (the company page shows the same column).
  QWidget* pagina = f.findChild<QWidget*>(QStringLiteral("tsEmail"));
  // Looked up inside the page, because a search from the form could return the field of the same
  // name on the company page.
  QWidget* email = pagina->findChild<QWidget*>(QStringLiteral("edEMAIL"));
  EXPECT_EQ(f.focusWidget(), email);
  // The e-mail page's controls as Tab reaches them: top to bottom, the password's row left to right.
  const QStringList esperado = {"edEMAIL",     "edEMAIL_HOST",     "edEMAIL_PORTA", "edEMAIL_USUARIO",
                                "edSenha",     "ckMostrarSenha",   "ckLimparSenha", "ckEMAIL_SSL",
                                "ckEMAIL_TLS", "cbDefaultCharset", "cbIDECharset",  "btGoogle"};
  QStringList visto;
  // The focus chain is a ring through the whole window. The walk ends after twelve names, or when
  // it comes back to the first field, so a missing control cannot make it endless.
  for (QWidget* w = email; visto.size() < esperado.size(); w = w->nextInFocusChain()) {
    if (w == email && !visto.isEmpty()) break;
    // Keeps the controls of this page that Tab stops at, leaving out widgets that pass the focus
    // to another one and inner widgets without a name.
    if (pagina->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->focusProxy() == nullptr &&
        !w->objectName().isEmpty())
      visto << w->objectName();
  }
  EXPECT_EQ(visto, esperado);
  // Tab from the last field of the page goes on to OK.
  QWidget* google = f.findChild<QWidget*>(QStringLiteral("btGoogle"));
  google->setFocus();
  QTest::keyClick(google, Qt::Key_Tab);
  EXPECT_EQ(f.focusWidget(), f.btOK);
}

TEST_F(FormConfiguracoes, CharsetGuardadoFicaNaLista) {
  Executa(QStringLiteral("update confsistema set email_defaultcharset = 'KOI8_R', email_idecharset = null"));
  zuntest::TRoteiroUI ui;
  tfrmrq_configuracoes_sistema f;
  EXPECT_EQ(f.cbDefaultCharset->currentText(), QStringLiteral("KOI8_R"));
  // The stored KOI8_R is among the entries, so opening and saving the form does not change it. The
  // null charset shows as ISO_8859_1.
  EXPECT_EQ(f.cbDefaultCharset->count(), 5);
  EXPECT_EQ(f.cbIDECharset->currentText(), QStringLiteral("ISO_8859_1"));
  f.cbIDECharset->setCurrentIndex(1);
  // Setting the index from code does not emit activated, which Qt sends for a choice made by the
  // user, so the test emits it.
  Q_EMIT f.cbIDECharset->activated(1);
  f.btOK->click();
  // Joining with || gives null if either column is null, so this one comparison checks both.
  EXPECT_EQ(Valor(QStringLiteral("select email_defaultcharset || '|' || email_idecharset from confsistema"))
                .toString(),
            QStringLiteral("KOI8_R|UTF_8"));
}

TEST_F(FormConfiguracoes, PreviewAbreNaPaginaDeEmail) {
  // The preview opens the form through the registry, so the registrations must be in place before
  // the button is pressed.
  RegistrarFormulariosCore();
  zuntest::TRoteiroUI ui;
  QString pagina, subpagina;
  // The tab texts are copied out while the dialog is open. The reference cast throws if another
  // dialog comes up.
  ui.Responder([&](QDialog& d) {
    auto& f = dynamic_cast<tfrmrq_configuracoes_sistema&>(d);
    pagina = f.pcPrincipal->tabText(f.pcPrincipal->currentIndex());
    subpagina = f.pcOpcoes->tabText(f.pcOpcoes->currentIndex());
    return 0;
  });
  tfrmpreview p;
  p.bsSkinSpeedButton2->click();
  EXPECT_EQ(pagina, QStringLiteral("&B - Opções do sistema"));
  EXPECT_EQ(subpagina, QStringLiteral("E-mail"));
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(u'\n').toStdString();
}

TEST_F(FormConfiguracoes, RodaPelaPaginaDeVendasEFotografaCadaPagina) {
  zuntest::TRoteiroUI ui;
  tfrmrq_configuracoes_sistema f;
  f.show();
  EXPECT_EQ(f.size(), QSize(826, 553));
  const QString pasta = QDir::tempPath() + QStringLiteral("/zun-configuracoes");
  QDir().mkpath(pasta);
  int n = 0;
  for (int i = 0; i < f.pcPrincipal->count(); ++i) {
    f.pcPrincipal->setCurrentIndex(i);
    // A page that is itself a tab widget gives one picture for each inner page; for other pages
    // the cast is null and one picture is taken.
    auto* sub = qobject_cast<QTabWidget*>(f.pcPrincipal->widget(i));
    for (int j = 0; j < (sub ? sub->count() : 1); ++j) {
      if (sub) sub->setCurrentIndex(j);
      QApplication::processEvents();
      // The counter is padded to two digits, giving pagina01.png to pagina11.png.
      EXPECT_TRUE(f.grab().save(pasta + QStringLiteral("/pagina%1.png").arg(++n, 2, 10, QLatin1Char('0'))));
    }
  }
  EXPECT_EQ(n, 11);
  // The wheel over the sales page scrolls it, also over a control of the page.
  f.AbrirNaPagina(QStringLiteral("&F - Vendas/Parcelamento"), {});
  QApplication::processEvents();
  QScrollBar* barra = f.sbVendas->verticalScrollBar();
  // Without a range to scroll, the wheel check below could not show anything.
  ASSERT_GT(barra->maximum(), 0);
  EXPECT_EQ(barra->value(), 0);
  QWidget* alvo = f.findChild<QLineEdit*>(QStringLiteral("edCOMISSAOPADRAO"));
  // One notch down, sent to the edit and not to the scroll area, so the bar moves only if the
  // event gets through to the page.
  QWheelEvent roda(QPointF(5, 5), alvo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(alvo, &roda);
  EXPECT_GT(barra->value(), 0);
}

}  // namespace

#include "test_frmrq_configuracoes_sistema.moc"
