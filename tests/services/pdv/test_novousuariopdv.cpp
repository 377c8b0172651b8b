// A new user's first load, as an operator would do it, keys as key events: from the clients
// registry's "Carga no  PDV", the load form sends to the registry (no terminal yet); there a terminal
// whose database is a fixture file on the loopback Firebird server is registered and tested with
// "&Conectar"; back in the load, "&Enviar" sends the changed product. Run under Xvfb on the xcb
// platform, the pictures of the screen come from the X server, each beside the window's own.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "core/registroformularios.h"
#include "pdvteste.h"
#include "registry/formularioscadastros.h"
#include "services/formulariosservicos.h"
#include "services/pdv/frmrq_atualiza_pdv.h"
#include "services/pdv/frmrq_cadastro_pdv.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace {

class NovoUsuarioPDV : public zuntest::SuiteCarga {};

// The screen as the X server shows it (xwd), or the window itself off a display.
void Tela(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ZUN_CAPTURAS");
  if (pasta.isEmpty()) return;
  QDir().mkpath(pasta);
  QTest::qWait(200);
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    QProcess::execute(QStringLiteral("xwd"),
                      {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"),
                       pasta + QLatin1Char('/') + nome + QStringLiteral(".xwd")});
  w.grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

void Aperta(QWidget* w) {
  w->setFocus();
  QTest::keyClick(w, Qt::Key_Space);
}

TEST_F(NovoUsuarioPDV, DoCadastroDeClientesAtePDVCarregado) {
  if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "sem servidor Firebird";
  zuntest::FirebirdServer srv;
  ASSERT_TRUE(srv.start()) << srv.error().toStdString();
  Dados().gravachavestring(zun::pdv::ChaveConfiguracaoPDV(Dados()), QString::number(srv.port()),
                           QStringLiteral("Porta banco"));
  zun::pdv::GravaSenhaBancoPDV(Dados(), srv.password());
  const QString banco = zuntest::criaTerminalPDV();
  Produto(77, "7891000100103", "CAFE TORRADO 500G", 0, 0);
  // The product changed, as the product registration leaves it.
  Executa("update produtos set precovenda = 18.9, modificado = 1 where codproduto = 77");
  RegistrarFormulariosCadastros();
  RegistrarFormulariosServicos();

  zuntest::TRoteiroUI ui;
  QString log;
  ui.Responder([&](QDialog& d) {  // the load form
    auto& carga = dynamic_cast<tfrmrq_atualiza_pdv&>(d);
    d.show();  // no terminal yet: the message, then the registry, below
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(carga.wwDBGrid1->model()->rowCount(), 1);
    // The new terminal is ticked from the keyboard.
    carga.wwDBGrid1->setFocus();
    QTest::keyClick(carga.wwDBGrid1, Qt::Key_Space);
    EXPECT_EQ(Valor("select atualiza from pdv").toInt(), 1);
    Tela(d, QStringLiteral("novo_usuario_carga"));
    Aperta(carga.suibutton2);
    log = carga.mmResumo->toPlainText();
    Tela(d, QStringLiteral("novo_usuario_log"));
    carga.ConexaoPDV().Close();
    return 0;
  });
  ui.Responder(mrOk);             // "Não existe nenhum PDV cadastrado, o cadastro será aberto."
  ui.Responder([&](QDialog& d) {  // the registry
    auto& r = dynamic_cast<tfrmrq_cadastro_pdv&>(d);
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::keyClick(&d, Qt::Key_F8);
    QTest::keyClicks(r.edNome, QStringLiteral("CAIXA 1"));
    QTest::keyClick(r.edNome, Qt::Key_Return);
    QTest::keyClicks(r.edIP, QStringLiteral("127.0.0.1"));
    r.edBanco->setFocus();
    r.edBanco->selectAll();
    QTest::keyClicks(r.edBanco, banco);
    Aperta(r.seskinbutton8);
    QTest::keyClick(r.edNome, Qt::Key_F8);
    Tela(d, QStringLiteral("novo_usuario_cadastro"));
    QTest::keyClick(r.edNome, Qt::Key_Escape);
    return 0;
  });
  ui.Responder(mrOk);  // "conexão bem sucedida."
  ui.Responder(mrOk);  // the end of the run
  std::unique_ptr<QWidget> clientes(TRegistroFormularios::Criar(QStringLiteral("tfrmRQ_EditarClientesMDI")));
  clientes->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(clientes.get()));
  Aperta(clientes->findChild<QPushButton*>(QStringLiteral("btCargaPDV")));

  const QStringList m = ui.Mensagens();
  ASSERT_GE(m.size(), 3) << m.join('|').toStdString();
  EXPECT_EQ(m[0], QStringLiteral("Não existe nenhum PDV cadastrado, o cadastro será aberto."));
  EXPECT_EQ(m[1], QStringLiteral("conexão bem sucedida."));
  EXPECT_EQ(m.last(), QStringLiteral("Processo concluído, PDVs online atualizados"));
  EXPECT_TRUE(log.endsWith(QStringLiteral(" Processo concluído, PDVs online atualizados")))
      << log.toStdString();
  // isql-fb, through the server, finds the product on the terminal.
  const auto r = zuntest::run(QStringLiteral("isql-fb"),
                              {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"),
                               srv.password(), srv.server() + QLatin1Char(':') + banco},
                              60000, QByteArrayLiteral("select codigo, nome, precovenda from produtos;\n"));
  EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("CAFE TORRADO 500G")))
      << r.out.constData() << r.err.constData() << log.toStdString();
  EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("18.9"))) << r.out.constData();
}

}  // namespace
