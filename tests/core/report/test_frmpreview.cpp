// "Preview": its window, the caption and subject rules, the alias list, the settings icon through
// the form registry, the modal template way over TIBQuery, the report e-mail end to end against
// the SMTP sink (marked, legacy clear and hex-looking passwords; no server), and the DANFE in the
// one preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "connector/conexaoini.h"
#include "core/configuracaoemail.h"
#include "core/ligacaorelatorio.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/report/frmenviaemailrelatorio.h"
#include "core/report/frmpreview.h"
#include "core/report/frmpreviewmodal.h"
#include "core/report/registrorelatorios.h"
#include "core/rqdados.h"
#include "fiscal/nfe/danfe/ovnfefr.h"
#include "fixturarelatorio.h"
#include "net/mail/ovmail.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/nfe/danfepdf.h"
#include "tests/support/qtapp.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/ui/roteiroui.h"

using namespace zuntest::pdf;

// A report opened from a modal dialog (a registry's print menu) without an owner takes input
// while the dialog runs: its window is the dialog's, not one that the dialog's modality blocks.
TEST(PreviewRegras, PreviewAbertoDeUmDialogoModalRecebeEntrada) {
  // Qt needs an application object before the first widget is built, so this call comes ahead of
  // the dialog.
  zuntest::qtApp();
  QDialog registro;
  // QPointer turns null when its widget is destroyed, so the checks below never follow a pointer
  // to a preview that is already gone.
  QPointer<tfrmpreview> p;
  bool alcancavel = false;
  // A zero timer fires only once an event loop runs, here the one inside registro.exec(), so the
  // preview is opened while the dialog is already modal. Opened before exec() it would prove
  // nothing about the dialog's modality.
  QTimer::singleShot(0, &registro, [&] {
    p = tfrmpreview::MostrarRelatorio(TRelatorio());
    QWidget* modal = QApplication::activeModalWidget();
    // The windows that a modal dialog leaves open to input are its own and those it owns.
    for (QWidget* w = p; w && !alcancavel; w = w->parentWidget()) alcancavel = w == modal;
    // Two cases must not pass by accident. A null p skips the loop, leaves alcancavel false and
    // keeps isVisible() from being called. A preview that is modal itself matches the loop at its
    // first step, but then modal is the preview and not registro.
    alcancavel = alcancavel && p->isVisible() && modal == &registro;
    if (p) p->close();
    // Ends exec(). Without it the test would wait forever, and the expectation after it would not
    // be reached.
    registro.reject();
  });
  registro.exec();
  EXPECT_TRUE(alcancavel);
}

// The buttons of the preview's bar take the mouse: a click on "&Fechar" closes the preview and one
// on "Pró&xima" turns the page (the bar's gradient background must not let the clicks through).
TEST(PreviewRegras, BotoesDaBarraRecebemOClique) {
  zuntest::qtApp();
  QPointer<tfrmpreview> p = new tfrmpreview;
  p->resize(1280, 1024);
  // windowHandle() is null until the native window exists, so the preview has to be shown, and its
  // pending events handled, before the first click.
  p->show();
  QApplication::processEvents();
  int proximas = 0;
  // No report is set on this preview, so the test counts the button's signal instead of looking
  // for a page change.
  QObject::connect(p->btProxima, &QToolButton::clicked, [&] { ++proximas; });
  auto clica = [&](QToolButton* b) {
    // The click goes to the window and not to the button, so Qt itself looks for the widget under
    // that point. Sent straight to the button it would arrive even with another widget lying over
    // it. mapTo turns the button's centre into window coordinates.
    QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, b->mapTo(p.data(), b->rect().center()));
    QApplication::processEvents();
  };
  clica(p->btProxima);
  EXPECT_EQ(proximas, 1);
  clica(p->btFechar);
  EXPECT_FALSE(p->isVisible());
  // If closing has already destroyed the preview, the QPointer is null and deleting null does
  // nothing. Otherwise this frees it.
  delete p.data();
}

TEST(PreviewRegras, LegendaAssuntoEListaDeAliases) {
  zuntest::qtApp();
  // In these cases an underscore becomes one space, and a space also goes between two neighbouring
  // lower-case letters. "Ab_cd" gives "Ab c d": "Ab" stays together because A is a capital, while
  // c and d are split. "CODIGO" has neither case and stays as it is.
  const QPair<const char*, const char*> legendas[] = {{"NOME_CLIENTE", "NOME CLIENTE"},
                                                      {"abcde", "a b c d e"},
                                                      {"CODIGO", "CODIGO"},
                                                      {"abc", "a b c"},
                                                      {"Ab_cd", "Ab c d"},
                                                      {"_x", " x"}};
  for (const auto& [campo, legenda] : legendas)
    EXPECT_EQ(tfrmpreview::LegendaDoCampo(QLatin1String(campo)), QString::fromUtf8(legenda)) << campo;
  // The subject is cut at the first " - ". If what follows is a number it goes up by one,
  // otherwise it becomes 1. "Vendas - Março - 2024" gives "Vendas - 1", not "Vendas - Março -
  // 2025", because "Março - 2024" as a whole is no number. Without a separator the subject is
  // unchanged.
  const QPair<const char*, const char*> assuntos[] = {
      {"Relatório - 7", "Relatório - 8"},      {"Relatório - abc", "Relatório - 1"},
      {"Vendas - Março - 2024", "Vendas - 1"}, {"Relatório", "Relatório"},
      {"Relatório - ", "Relatório - 1"},       {"Nota - 99999", "Nota - 100000"}};
  for (const auto& [antes, depois] : assuntos)
    EXPECT_EQ(tfrmpreview::ProximoAssunto(QString::fromUtf8(antes)), QString::fromUtf8(depois)) << antes;

  tfrmpreview p;
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview"));
  // The mask joins several flags, so this fails if even one of them is set.
  EXPECT_FALSE(p.windowFlags() &
               (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
  // The window has not been shown, so isVisible() would be false for every child. isVisibleTo asks
  // whether the list would appear once its window does.
  EXPECT_FALSE(p.AliasesLV->isVisibleTo(&p));
  EXPECT_EQ(p.AliasesLV->headerItem()->text(0), QStringLiteral("User name"));
  EXPECT_EQ(p.AliasesLV->headerItem()->text(1), QStringLiteral("Original name"));
  // Each entry is the original name, "=", and the user name. A "-" in front of the user name
  // unchecks the row and is not part of the text: "CUSTO=-Custo interno" gives an unchecked "Custo
  // interno" over CUSTO.
  p.buildaliaslist({QStringLiteral("CODIGO=Código"), QStringLiteral("CUSTO=-Custo interno")});
  // An assertion, because topLevelItem returns null for a missing row and the lines below
  // dereference it.
  ASSERT_EQ(p.AliasesLV->topLevelItemCount(), 2);
  EXPECT_EQ(p.AliasesLV->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(p.AliasesLV->topLevelItem(1)->text(0), QStringLiteral("Custo interno"));
  EXPECT_EQ(p.AliasesLV->topLevelItem(1)->text(1), QStringLiteral("CUSTO"));
  EXPECT_EQ(p.AliasesLV->topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(p.AliasesLV->currentItem(), p.AliasesLV->topLevelItem(0));
  // findChild searches by object name and type, so renaming one of these buttons, or changing its
  // class, breaks the lookup.
  for (const char* nome : {"suiButton1", "suiButton2", "suiButton4", "suiButton5", "suiButton6", "btnSalvar",
                           "bsSkinSpeedButton1", "bsSkinSpeedButton2", "btnFechar"})
    EXPECT_NE(p.findChild<QToolButton*>(QLatin1String(nome)), nullptr) << nome;
  EXPECT_EQ(p.findChild<QToolButton*>(QStringLiteral("bsSkinSpeedButton1"))->text(),
            QStringLiteral("&Enviar e-mail"));
}

namespace {

// The configuration form's stand-in: records the page it was opened on.
class ConfiguracaoFalsa : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  // Q_INVOKABLE lets the method be called by name through the meta-object. This class is local to
  // the test, so the preview's code cannot call it directly.
  Q_INVOKABLE void AbrirNaPagina(const QString& pagina, const QString& subpagina) {
    chamadas() << pagina + QLatin1Char('|') + subpagina;
  }
  // Static, so the record outlives the dialog, to which the test holds no pointer. It is not
  // cleared between calls.
  static QStringList& chamadas() {
    static QStringList c;
    return c;
  }
};

// Fixture for the tests that need the database. Each test gets its own temporary folder, pasta,
// which is not the inherited Pasta(), and a script, ui, whose answers must be queued before the
// action that opens the dialog.
class Preview : public zuntest::DadosSuite {
 protected:
  void SetUp() override { pasta = zuntest::makeTempDir(QStringLiteral("frmpreview")); }
  // GoogleTest runs TearDown after a failed assertion too, so the folder does not stay behind.
  void TearDown() override { QDir(pasta).removeRecursively(); }
  // The e-mail columns of the store, the password stored as given.
  static void Email(const QString& host, int porta, const QString& usuario, const QString& senhaGravada) {
    // TLS on and SSL off go with the "starttls" mode of the sinks. The two-argument arg fills %3
    // and %4 in a single pass, so a "%4" inside the user name would not be replaced by the
    // password. A null QString is written as an empty text.
    Executa(QStringLiteral("update confsistema set email = 'loja@zun.test', nomefantasia = 'LOJA TESTE', "
                           "email_host = '%1', email_porta = %2, email_tls = 1, email_ssl = 0, "
                           "email_usuario = '%3', email_senha = '%4' where codloja = %5")
                .arg(host)
                .arg(porta)
                .arg(usuario, senhaGravada)
                .arg(Dados().varcodigolojaatual));
  }
  // The dialog answered: subject, recipient, name and text; the sink's CA given to the mailer.
  void ResponderEmail(const QString& ca) {
    // The lambda runs later, when the dialog opens, so it keeps its own copy of ca. The cast is
    // unchecked: the next dialog to open has to be the e-mail one.
    ui.Responder([ca](QDialog& d) {
      auto& e = static_cast<TfrmEnviaEmailRelatorio&>(d);
      EXPECT_EQ(e.windowTitle(), QStringLiteral("Enviar e-mail"));
      // The number is 7 here, and the message is expected to arrive with 8.
      e.edSubject->setText(QStringLiteral("Relatório - 7"));
      e.edtAddressEmail->setText(QStringLiteral("cliente@zun.test"));
      e.edtAddressName->setText(QStringLiteral("Cliente Teste"));
      e.mAltBody->setPlainText(QStringLiteral("Segue o relatório"));
      e.OvMail1->setCAFile(ca);
      e.btnEnviar->click();
      return d.result();
    });
  }
  QString pasta;
  zuntest::TRoteiroUI ui;
};

// Every file named "Relatorio.PDF" (any case) under the folder.
QStringList pdfsDoEmail(const QString& base) {
  QStringList r;
  // QDirIterator leaves hidden files out unless asked for them, so the filter names them for the
  // search to miss none.
  QDirIterator it(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    if (QFileInfo(it.next()).fileName().compare(QStringLiteral("Relatorio.PDF"), Qt::CaseInsensitive) == 0)
      r << it.filePath();
  return r;
}

}  // namespace

TEST_F(Preview, IconeDeConfiguracaoAbreAPaginaDeEmail) {
  ui.Responder(mrOk);
  tfrmpreview p;
  p.bsSkinSpeedButton2->click();  // not registered yet: the error box names it
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(ui.Mensagens()[0].contains(QStringLiteral("tfrmrq_configuracoes_sistema")));
  // The factory gets the owner and passes it on as the dialog's parent. From here on the same
  // click finds a form to open.
  TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_configuracoes_sistema"),
                                  [](QWidget* dono) -> QWidget* { return new ConfiguracaoFalsa(dono); });
  ui.Responder(mrCancel);
  p.bsSkinSpeedButton2->click();
  EXPECT_EQ(ConfiguracaoFalsa::chamadas(), QStringList{QStringLiteral("&B - Opções do sistema|E-mail")});
  // Both windows count: entry 0 is the error box of the first click and entry 1 the form of the
  // second.
  ASSERT_EQ(ui.Vistos().size(), 2);
  EXPECT_EQ(ui.Vistos()[1].classe, QStringLiteral("ConfiguracaoFalsa"));
  TRegistroFormularios::Remover(QStringLiteral("tfrmrq_configuracoes_sistema"));
}

TEST_F(Preview, ModeloDaPastaRelSobreATIBQuery) {
  if (!temPrograma(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils ausente";
  QDir(Pasta()).mkpath(QStringLiteral("rel"));
  // QFile::copy refuses to overwrite, so a template left by an earlier run would make the copy
  // below fail.
  QFile::remove(Pasta() + QStringLiteral("/rel/clientes.xml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/tests/core/report/rel/Lista.xml"),
                          Pasta() + QStringLiteral("/rel/clientes.xml")));
  // Matching on the key makes a second run update the same row instead of failing on a duplicate.
  Executa(
      QStringLiteral("update or insert into cidades (cod_cidade, cidade, estado) values (900001, "
                     "'CIDADE DE TESTE', 'RS') matching (cod_cidade)"));
  // The columns are renamed to the fields that the list template works with. The cast gives valor
  // two decimals, and ordering by estado keeps the rows of a group together.
  const QString sql = QStringLiteral(
      "select cod_cidade as codigo, cidade as nome_cliente, estado as grupo, cast(cod_cidade as "
      "numeric(15,2)) "
      "as valor from cidades where estado = :uf order by estado, cod_cidade");
  // A template that is not there: the message, no window.
  ui.Responder(mrOk);
  EXPECT_FALSE(tfrmpreview::MostrarModelo(QStringLiteral("rel\\falta.fr3"), sql,
                                          {{QStringLiteral("uf"), QStringLiteral("RS")}}));
  ASSERT_EQ(ui.Mensagens(), QStringList{QStringLiteral("o arquivo deste relatório não foi encontrado")});
  // The template over the window's query, with the aliases reset gives ("NOME CLIENTE").
  const QString arquivo = pasta + QStringLiteral("/modelo.pdf");
  // Capturing by reference works here because the lambda runs inside MostrarModelo, while the
  // test's locals are alive. The export is done in it as well, since the test has no other access
  // to that window.
  ui.Responder([&](QDialog& d) {
    auto& p = static_cast<tfrmpreview&>(d);
    EXPECT_TRUE(p.frxDBDataset1->Aliases().contains(QStringLiteral("NOME_CLIENTE=NOME CLIENTE")));
    // The way back from alias to field ignores case: "nome cliente" finds NOME_CLIENTE.
    EXPECT_EQ(p.frxDBDataset1->NomeDoAlias(QStringLiteral("nome cliente")), QStringLiteral("NOME_CLIENTE"));
    // One row for each of the four columns of the select, in its order, so row 1 is nome_cliente.
    EXPECT_EQ(p.AliasesLV->topLevelItemCount(), 4);
    EXPECT_EQ(p.AliasesLV->topLevelItem(1)->text(0), QStringLiteral("NOME CLIENTE"));
    p.resize(800, 600);
    p.show();
    EXPECT_GE(p.PageCount(), 1);
    p.ExportaPara(QStringLiteral("pdf"), arquivo);
    p.close();
    return int(QDialog::Rejected);
  });
  // The file on disk is rel/clientes.xml, so the lookup has to accept a backslash, ignore case and
  // take .xml in place of .fr3.
  EXPECT_TRUE(tfrmpreview::MostrarModelo(QStringLiteral("rel\\CLIENTES.fr3"), sql,
                                         {{QStringLiteral("uf"), QStringLiteral("RS")}}));
  ASSERT_EQ(ui.Vistos().size(), 2);
  EXPECT_EQ(ui.Vistos()[1].classe, QStringLiteral("tfrmpreview"));
  const QString texto = textoDoPdf(arquivo);
  // The row's text proves that the query and its parameter reached the template, and "Grupo RS"
  // that the grouping did.
  EXPECT_TRUE(texto.contains(QStringLiteral("CIDADE DE TESTE")));
  EXPECT_TRUE(texto.contains(QStringLiteral("Grupo RS")));
  EXPECT_TRUE(texto.contains(QStringLiteral("LOJA TESTE - Clientes")));
}

TEST_F(Preview, EmailDoRelatorioComPdfEmMemoria) {
  if (!temPrograma(QStringLiteral("pdfinfo"))) GTEST_SKIP() << "poppler-utils ausente";
  // The "ç" makes the password cross the cipher and the login with a character outside ASCII.
  const QString senha = QStringLiteral("s3nh@ç");
  zuntest::SmtpSinkOptions o;
  o.mode = QStringLiteral("starttls");
  o.user = QStringLiteral("loja@zun.test");
  o.password = senha;
  zuntest::SmtpSink sink(o);
  QString erro;
  ASSERT_TRUE(sink.start(&erro)) << erro.toStdString();
  zun::data::TMemTable t;
  relteste::Preenche(t, 60);
  TRelatorio r = relteste::Lista();
  r.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &t);

  // The password stored marked enciphered, then as a legacy clear one.
  const QString gravadas[] = {CifraSenhaEmail(senha), senha};
  // Without the mark both passes of the loop would test the same clear form.
  ASSERT_TRUE(gravadas[0].startsWith(QStringLiteral("CIFRA1:")));
  for (int i = 0; i < 2; ++i) {
    Email(QStringLiteral("127.0.0.1"), sink.port(), QStringLiteral("loja@zun.test"), gravadas[i]);
    tfrmpreview p;
    p.SetRelatorio(r);
    p.Preparar();
    ResponderEmail(sink.caFile());
    p.bsSkinSpeedButton1->click();
    EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
    // The sink keeps its messages from one pass to the next and numbers them from 1, so pass i
    // looks at message i + 1.
    ASSERT_EQ(sink.messageCount(), i + 1);
    const QJsonObject env = sink.envelope(i + 1);
    EXPECT_TRUE(env.value(QStringLiteral("authenticated")).toBool());
    EXPECT_TRUE(env.value(QStringLiteral("tls")).toBool());
    const QJsonObject m = sink.parsed(i + 1);
    // The dialog was given "Relatório - 7", so the number went up by one before sending.
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Relatório - 8"));
    EXPECT_TRUE(m.value(QStringLiteral("from")).toString().contains(QStringLiteral("LOJA TESTE")));
    EXPECT_TRUE(m.value(QStringLiteral("from")).toString().contains(QStringLiteral("loja@zun.test")));
    QJsonArray folhas;
    // Flattens the MIME tree: a part without children is a leaf, the others are only walked
    // through. A message with a single part gives one leaf. std::function is used because the
    // lambda has to call itself by name.
    std::function<void(const QJsonObject&)> junta = [&](const QJsonObject& parte) {
      const QJsonArray filhas = parte.value(QStringLiteral("parts")).toArray();
      if (filhas.isEmpty()) folhas.append(parte);
      for (const auto& f : filhas) junta(f.toObject());
    };
    junta(m.value(QStringLiteral("tree")).toObject());
    bool texto = false, anexo = false;
    for (const auto& f : folhas) {
      // Within this loop o is the message part and hides the sink options of the same name, which
      // are used again further down.
      const QJsonObject o = f.toObject();
      if (o.value(QStringLiteral("content_type")).toString() == QLatin1String("text/plain"))
        texto = zuntest::parsedPayload(o).trimmed() == QStringLiteral("Segue o relatório").toUtf8();
      if (o.value(QStringLiteral("filename")).toString() == QLatin1String("Relatorio.PDF")) {
        anexo = true;
        EXPECT_EQ(o.value(QStringLiteral("disposition")).toString(), QStringLiteral("inline"));
        EXPECT_EQ(o.value(QStringLiteral("transfer_encoding")).toString().toLower(),
                  QStringLiteral("base64"));
        const QString pdf = pasta + QStringLiteral("/recebido.pdf");
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zuntest::parsedPayload(o));
        // Closed first, so that the whole content is on disk when the PDF tools open it.
        f.close();
        // The 60 rows fill 24 + 26 + 10 places, hence three pages.
        EXPECT_EQ(paginasDoPdf(pdf), 3);
        // The e-mail filter's subject, in the document's metadata.
        const auto meta = zuntest::run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
        EXPECT_TRUE(QString::fromUtf8(meta.out).contains(QStringLiteral("ZUN TI - Relatório")));
        QFile::remove(pdf);
      }
    }
    EXPECT_TRUE(texto);
    EXPECT_TRUE(anexo);
  }
  // No file of the e-mail on disk: not in the program's folder, the test's, nor the temporary one.
  EXPECT_TRUE(pdfsDoEmail(Pasta()).isEmpty());
  EXPECT_TRUE(pdfsDoEmail(QDir::currentPath()).isEmpty());
  EXPECT_TRUE(pdfsDoEmail(pasta).isEmpty());
  // Only the top level is looked at here, and only this exact spelling, unlike the searches above.
  EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/Relatorio.PDF")));

  // A clear password of hex digits logs in as it stands.
  const QString senhaHex = QStringLiteral("ABCDEF0123");
  zuntest::SmtpSinkOptions oh = o;
  // The text could pass for encoded bytes, but it has no "CIFRA1:" mark and so must reach the
  // server unchanged. The copied options keep the same user and mode.
  oh.password = senhaHex;
  zuntest::SmtpSink hex(oh);
  ASSERT_TRUE(hex.start(&erro)) << erro.toStdString();
  Email(QStringLiteral("127.0.0.1"), hex.port(), QStringLiteral("loja@zun.test"), senhaHex);
  {
    tfrmpreview p;
    p.SetRelatorio(r);
    p.Preparar();
    ResponderEmail(hex.caFile());
    p.bsSkinSpeedButton1->click();
    EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(hex.messageCount(), 1);
  }

  // No server: the error box, the window stays open.
  Email(QString(), 0, QString(), QString());
  tfrmpreview p;
  p.SetRelatorio(r);
  p.resize(800, 600);
  p.show();
  // Answers are used in the order they are queued: the e-mail dialog opens first, then the error
  // box takes the mrOk.
  ResponderEmail(sink.caFile());
  ui.Responder(mrOk);
  p.bsSkinSpeedButton1->click();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(ui.Mensagens()[0].contains(QStringLiteral("SMTP Error: Server not informed")))
      << ui.Mensagens()[0].toStdString();
  EXPECT_TRUE(p.isVisible());
  // Still the two messages of the loop: the hex case went to its own sink and this last attempt
  // reached none.
  EXPECT_EQ(sink.messageCount(), 2);
}

TEST_F(Preview, GravaELeASenhaMarcada) {
  // Starts from the stored settings and changes only the fields under test, so the others are
  // written back as read.
  TConfiguracaoEmail c = LerConfiguracaoEmail(Dados().varcodigolojaatual);
  c.Host = QStringLiteral("smtp.zun.test");
  c.Porta = 587;
  c.TLS = true;
  c.Usuario = QStringLiteral("u");
  c.Senha = QStringLiteral("segredo");
  GravarConfiguracaoEmail(Dados().varcodigolojaatual, c);
  // Reads the column directly, because LerConfiguracaoEmail gives the password back already
  // deciphered and would hide how it is stored.
  const QString gravada = Valor(QStringLiteral("select email_senha from confsistema where codloja = %1")
                                    .arg(Dados().varcodigolojaatual))
                              .toString();
  EXPECT_TRUE(gravada.startsWith(QStringLiteral("CIFRA1:")));
  EXPECT_FALSE(gravada.contains(QStringLiteral("segredo")));
  const TConfiguracaoEmail lida = LerConfiguracaoEmail(Dados().varcodigolojaatual);
  EXPECT_EQ(lida.Senha, QStringLiteral("segredo"));
  EXPECT_EQ(lida.Porta, 587);
  EXPECT_TRUE(lida.TLS);
  EXPECT_FALSE(lida.SSL);
  // A store code without a row throws on reading and on writing alike, instead of giving defaults
  // or saving nothing unnoticed.
  EXPECT_THROW(LerConfiguracaoEmail(9999), EOvException);
  EXPECT_THROW(GravarConfiguracaoEmail(9999, c), EOvException);
}

TEST_F(Preview, DanfeNoPreviewUnico) {
  RegistrarRelatorios();
  EXPECT_TRUE(TRegistroFormularios::Registrado(QStringLiteral("tfrmpreview")));
  EXPECT_TRUE(TRegistroFormularios::Registrado(QStringLiteral("tfrmPREVIEWModal")));
  EXPECT_TRUE(TRegistroFormularios::Registrado(QStringLiteral("TfrmEnviaEmailRelatorio")));
  TNFe nfe;
  // The 60 is there to make the document run over one page, which the paginas > 1 check below
  // depends on.
  danfeteste::notaDeTeste(nfe, 60);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  danfe.MostraPreview = true;
  danfe.SetBorderIcon(TBorderIcons{biSystemMenu});
  danfe.SetExibeCaptionButton(false);
  danfe.SetZoomModePadrao(zmWholePage);
  int paginas = 0;
  Qt::WindowFlags flags;
  // Starts with a style other than the expected one, so the check cannot pass if the dialog never
  // opened.
  Qt::ToolButtonStyle estilo = Qt::ToolButtonTextOnly;
  ui.Responder([&](QDialog& d) {
    auto& p = static_cast<tfrmPREVIEWModal&>(d);
    // The values are copied out for the checks after ImprimirDANFE, when the dialog can no longer
    // be reached from here.
    paginas = p.PageCount();
    flags = p.windowFlags();
    estilo = p.btImprimir->toolButtonStyle();
    p.resize(900, 700);
    p.show();
    // The picture is written only when the variable is set, into the folder it names, so a normal
    // run leaves no image.
    if (qEnvironmentVariableIsSet("ZUN_SCREENSHOTS"))
      p.grab().save(qEnvironmentVariable("ZUN_SCREENSHOTS") + QStringLiteral("/preview-danfe.png"));
    EXPECT_EQ(p.Painel1->text(), QStringLiteral("página 1 de %1").arg(paginas));
    return int(QDialog::Rejected);
  });
  danfe.ImprimirDANFE(&nfe);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("tfrmPREVIEWModal"));
  // The page count seen in the dialog must be that of the report DANFE itself prepared, so both
  // work on the same pages.
  EXPECT_EQ(paginas, danfe.Dados().frxReport().Paginas.Count());
  EXPECT_GT(paginas, 1);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  // biSystemMenu was the only border icon asked for, so the minimize and maximize buttons must be
  // absent.
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(estilo, Qt::ToolButtonIconOnly);
  // The default preview is a static setting that outlives this test, so it is cleared for those
  // that follow.
  TOvNFeFRClass::DefinirPreviewPadrao(nullptr);
}

#include "test_frmpreview.moc"
