// The settings tabs and "Selecionar Certificado" offscreen: the values shown and read back, the
// certificate list's columns and choice, and the pictures of the seven tabs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "qtapp.h"
#include "testenv.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/frselecionarcertificado.h"
#include "workbench/paginaconfiguracoesnfe.h"

namespace {
// Returns the full path for a picture and creates its folder on the way; mkpath() also succeeds
// when the folder already exists.
QString foto(const QString& nome) {
  const QString pasta = QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-30");
  QDir().mkpath(pasta);
  return pasta + QLatin1Char('/') + nome;
}
}  // namespace

// Sends a set of values through the page and reads them back, then tries the two path buttons and
// draws each tab.
TEST(PaginaConfiguracoesNFe, MostraELeOsValoresDasSeteAbas) {
  // Qt needs an application object before the first widget is built.
  zuntest::qtApp();
  TPaginaConfiguracoesNFe p(QStringLiteral("/opt/zun"));
  // The lists are filled before Mostrar(), since a combo box can't select an index it doesn't have
  // yet.
  p.PreencheCombos();
  EXPECT_EQ(p.cbVersaoDF->count(), 4);
  EXPECT_EQ(p.cbVersaoDF->itemText(0), QStringLiteral("ve200"));
  EXPECT_EQ(p.cbVersaoDF->currentIndex(), 3);
  ASSERT_EQ(p.pgConfiguracoes->count(), 7);
  const QStringList abas{
      QStringLiteral("Configurações"), QStringLiteral("Certificado digital"), QStringLiteral("Web Service"),
      QStringLiteral("Arquivos"),      QStringLiteral("Dados do emitente"),   QStringLiteral("Email"),
      QStringLiteral("DANFE")};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(p.pgConfiguracoes->tabText(i), abas.at(i));

  TConfiguracaoNFe conf(QStringLiteral("/opt/zun"), QStringLiteral("/opt/zun/zunnfe.ini"));
  // Starts from the defaults and changes some fields. PathEvento and FormatoAlerta stay untouched,
  // so their checks show that defaults survive the trip as well.
  TDadosConfigNFe d = conf.Padroes();
  d.UF = QStringLiteral("AM");
  d.Ambiente = 1;
  // Differs from the index 3 selected after filling, so reading 0 back proves that Mostrar()
  // really set the box.
  d.VersaoDF = 0;
  d.SSLLib = 1;
  d.Senha = QStringLiteral("1234");
  // The line break has to come back as the same \r\n pair, whatever the text box uses inside.
  d.EmailMensagem = QStringLiteral("Linha 1\r\nLinha 2");
  d.EmailAutoTLS = true;
  d.NaoPerguntarFinanceiro = true;
  d.EmitCNPJ = QStringLiteral("12345678000195");
  d.Tentativas = QStringLiteral("3");
  d.TimeOut = 9000;
  p.Mostrar(d);
  // The password is masked only on screen; Valores() still returns it as typed.
  EXPECT_EQ(p.edtSenha->echoMode(), QLineEdit::Password);
  const TDadosConfigNFe lido = p.Valores();
  EXPECT_EQ(lido.UF, d.UF);
  EXPECT_EQ(lido.Ambiente, 1);
  EXPECT_EQ(lido.VersaoDF, 0);
  EXPECT_EQ(lido.SSLLib, 1);
  EXPECT_EQ(lido.Senha, d.Senha);
  EXPECT_EQ(lido.EmailMensagem, d.EmailMensagem);
  EXPECT_TRUE(lido.EmailAutoTLS);
  EXPECT_TRUE(lido.NaoPerguntarFinanceiro);
  EXPECT_EQ(lido.EmitCNPJ, d.EmitCNPJ);
  EXPECT_EQ(lido.Tentativas, d.Tentativas);
  EXPECT_EQ(lido.TimeOut, 9000);
  EXPECT_EQ(lido.PathEvento, d.PathEvento);
  EXPECT_EQ(lido.FormatoAlerta, d.FormatoAlerta);

  // The folder button starts at the box's folder, the certificate button in the program folder.
  zuntest::TRoteiroUI ui;
  // The answers are used in the order they are queued: the folder for the first button, the file
  // for the second.
  ui.Responder(QStringLiteral("/dados/notas")).Responder(QStringLiteral("/certs/loja.pfx"));
  p.findChild<QPushButton*>(QStringLiteral("sbtnPathNFe"))->click();
  EXPECT_EQ(p.edtPathNFe->text(), QStringLiteral("/dados/notas"));
  // The dialog must start at the path shown before the answer replaced it, hence the comparison
  // with d and not with the box.
  EXPECT_EQ(ui.Vistos().at(0).inicio, d.PathNFe);
  p.sbtnCaminhoCert->click();
  EXPECT_EQ(p.edtCaminho->text(), QStringLiteral("/certs/loja.pfx"));
  EXPECT_EQ(ui.Vistos().at(1).titulo, QStringLiteral("Selecione o Certificado"));
  EXPECT_EQ(ui.Vistos().at(1).inicio, QStringLiteral("/opt/zun"));

  p.resize(820, 600);
  p.show();
  for (int i = 0; i < 7; ++i) {
    // grab() draws only the tab in front, so each one is selected before its picture is taken.
    // Files are numbered from 1 to 7.
    p.pgConfiguracoes->setCurrentIndex(i);
    EXPECT_TRUE(p.grab().save(foto(QStringLiteral("configuracoes-%1.png").arg(i + 1))));
  }
}

TEST(PaginaConfiguracoesNFe, SelecionarCertificadoMostraCincoColunas) {
  zuntest::qtApp();
  // Each row lists its values in the order of the columns, and the first one, the serial number,
  // is what the dialog returns.
  const QList<QStringList> linhas{
      {QStringLiteral("1A2B3C"), QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("12345678000195"),
       QStringLiteral("10/05/2036"), QStringLiteral("AC TESTE ZUN RFB v1")},
      {QStringLiteral("4D5E6F"), QStringLiteral("OUTRA EMPRESA"), QStringLiteral("11222333000181"),
       QStringLiteral("10/05/2036"), QStringLiteral("AC OUTRA ZUN")}};
  TfrSelecionarCertificado dlg(linhas);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Selecionar Certificado"));
  ASSERT_EQ(dlg.StringGrid1->columnCount(), 5);
  const QStringList titulos{QStringLiteral("Num.Série"), QStringLiteral("Razão Social"),
                            QStringLiteral("CNPJ"), QStringLiteral("Validade"),
                            QStringLiteral("Certificadora")};
  const int larguras[] = {220, 250, 120, 80, 150};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(dlg.StringGrid1->horizontalHeaderItem(c)->text(), titulos.at(c));
    EXPECT_EQ(dlg.StringGrid1->columnWidth(c), larguras[c]);
  }
  EXPECT_EQ(dlg.StringGrid1->rowCount(), 2);
  // Nothing has been selected by the test yet, so the first certificate is the initial choice.
  EXPECT_EQ(dlg.NumeroSerie(), QStringLiteral("1A2B3C"));
  dlg.StringGrid1->selectRow(1);
  EXPECT_EQ(dlg.NumeroSerie(), QStringLiteral("4D5E6F"));
  dlg.show();
  EXPECT_TRUE(dlg.grab().save(foto(QStringLiteral("selecionar-certificado.png"))));
}
