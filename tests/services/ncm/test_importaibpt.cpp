// The tax-burden import on a real Firebird file with the table on the loopback stand-in: one
// transaction, kept CEST, ALIQUOTA and ID_CF, rejected rows, cancel and failures rolling back;
// the window offscreen with its proxy dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "../../registry/captura.h"
#include "../ajudantes.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "httpstandin.h"
#include "qt_gtest_print.h"
#include "qtapp.h"
#include "services/lookups/ovibptax.h"
#include "services/ncm/frmimportaibpt.h"
#include "services/ncm/frproxyconfig.h"
#include "services/ncm/importaibpt.h"
#include "testenv.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::HttpStandIn;

namespace {

// Drives the tax-table import end to end: the fixture seeds tipi with two rows and serves a small
// semicolon-separated table over loopback HTTP, and the import tests compare the text of the whole
// table before and after a run. Some call Importar on the class directly, others press the
// window's buttons while a scripted UI answers its dialogs. The two seed rows differ on purpose:
// 22021000 is also in the served table and shows what is carried over, 99999999 is not and shows
// what is removed. The last test needs no database and moves proxy settings between a TOvHTTP and
// its dialog.
const QString kCabecalho =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
    "vigenciafim;"
    "chave;versao;fonte";

// Four data rows that must end as three: 22021000 comes twice, with ex 01 and then 02, and the
// 19-digit code is longer than the 15 characters tipi keeps of it.
QString Tabela() {
  return kCabecalho + "\r\n" +
         "22021000;01;0;Refrigerantes antigos;1,00;2,00;18;0;01/01/2026;30/06/2026;K;26.1.A;IBPT\r\n" +
         "22021000;02;0;Refrigerantes;4,20;13,45;18;0;01/01/2026;30/06/2026;K;26.1.A;IBPT\r\n" +
         "1234567890123456789;;0;Codigo longo;1;1;0;0;01/01/2026;30/06/2026;K;26.1.A;IBPT\r\n" +
         "84713012;;0;Maquinas portateis;10;20;0;0;01/01/2026;30/06/2026;K;26.1.A;IBPT\r\n";
}

class ImportaIBPT : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa("delete from tipi");
    // CEST, ALIQUOTA and ID_CF have no column in the served table, so finding '0300700', '5' and 7
    // after an import proves they came from the old row.
    Executa(
        "insert into tipi (ncm, descricao, cest, aliquota, id_cf) values ('22021000', 'AGUAS', '0300700', "
        "'5', 7)");
    Executa("insert into tipi (ncm, descricao) values ('99999999', 'FORA DA TABELA')");
    // A fatal failure in SetUp skips the test body, so no test runs against a server that did not
    // start.
    ASSERT_TRUE(s.Iniciar({{"/ibpt.csv",
                            {HttpStandIn::RespostaBytes(200, Tabela().toUtf8(),
                                                        {{"Content-Type", "text/csv; charset=utf-8"}})}}}));
  }
  // One line per row in the table's own column order, nulls showing as empty text. The order by
  // makes two dumps comparable with a plain string comparison.
  static QString Dump() {
    TLXQuery q(&Dados(), Dados().ZConnection1);
    q.SetSQL("select * from tipi order by ncm");
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next()) {
      QStringList c;
      for (int i = 0; i < q.FieldCount(); ++i) c << q.Fields(i).AsString();
      linhas << c.join('|');
    }
    return linhas.join('\n');
  }
  HttpStandIn s;
};

}  // namespace

TEST_F(ImportaIBPT, SubstituiATabelaMantendoOQueProdutosLeem) {
  TImportaIBPT imp(Dados());
  const TResultadoImportacaoIBPT r = imp.Importar({}, s.Url("/ibpt.csv"));
  ASSERT_TRUE(r.lida);
  EXPECT_TRUE(r.rejeitados.isEmpty());
  // Counts the distinct codes, not the lines read: four lines in, three here.
  EXPECT_EQ(r.linhas, 3);
  EXPECT_EQ(r.versao, "26.1.A");
  EXPECT_EQ(TImportaIBPT::MensagemFinal(r), "Importação finalizada com sucesso");
  // For 22021000 the values are those of ex 02: 4,20 is read back as 4,2, then 13,45, tipo 0 and
  // the ex itself. The old 5, 7 and 0300700 sit between them and the description.
  EXPECT_EQ(Dump(),
            "123456789012345|Codigo longo||||1|1|0|\n"
            "22021000|Refrigerantes|5|7|0300700|4,2|13,45|0|02\n"
            "84713012|Maquinas portateis||||10|20|0|")
      << "the later line wins, the CEST, ALIQUOTA and ID_CF are kept, 99999999 is gone";
}

TEST_F(ImportaIBPT, EnderecoInalcancavelNaoTocaATabela) {
  const QString antes = Dump();
  TImportaIBPT imp(Dados());
  // Connecting to port 1 is expected to fail, so the error must come out before any row of tipi is
  // removed.
  EXPECT_THROW(imp.Importar({}, "http://127.0.0.1:1/ibpt.csv"), EOvHTTPError);
  EXPECT_EQ(Dump(), antes);
}

TEST_F(ImportaIBPT, LinhaRecusadaCancelamentoEFalhaNoMeio) {
  const QString antes = Dump();
  {
    TImportaIBPT imp(Dados());
    // A false answer from the progress callback cancels the import. With posicao < 1 it goes on at
    // position 0 and stops at the first call with 1 or more.
    const TResultadoImportacaoIBPT r =
        imp.Importar({}, s.Url("/ibpt.csv"), [](int posicao, int) { return posicao < 1; });
    EXPECT_TRUE(r.cancelada);
    EXPECT_EQ(Dump(), antes);
    EXPECT_EQ(TImportaIBPT::MensagemFinal(r), "Importação cancelada: a tabela de NCM ficou como estava.");
  }
  {
    TImportaIBPT imp(Dados());
    EXPECT_THROW(imp.Importar({}, s.Url("/ibpt.csv"),
                              [](int posicao, int) -> bool {
                                // Thrown from inside the import at position 2, the exception must
                                // both reach the caller and undo what was done until then.
                                if (posicao == 2) throw EOvException("falha no meio");
                                return true;
                              }),
                 EOvException);
    EXPECT_EQ(Dump(), antes);
  }
  // A row the database refuses is listed and the others are written.
  Executa("create exception e_teste_tipi 'linha recusada'");
  Executa(
      "create trigger t_teste_tipi for tipi before insert as begin "
      "if (new.ncm = '84713012') then exception e_teste_tipi; end");
  TImportaIBPT imp(Dados());
  const TResultadoImportacaoIBPT r = imp.Importar({}, s.Url("/ibpt.csv"));
  // The trigger goes first because it depends on the exception, which Firebird will not drop while
  // it is in use.
  Executa("drop trigger t_teste_tipi");
  Executa("drop exception e_teste_tipi");
  EXPECT_EQ(r.rejeitados, QStringList{"84713012   - Maquinas portateis"});
  EXPECT_EQ(TImportaIBPT::MensagemFinal(r), "Importação finalizada com 1 registro(s) rejeitado(s)");
  // The two left are 22021000 and the shortened long code. The old 99999999 is gone although one
  // row was rejected.
  EXPECT_EQ(Valor("select count(*) from tipi").toInt(), 2);
  EXPECT_EQ(Valor("select cest from tipi where ncm = '22021000'").toString(), "0300700");
}

TEST_F(ImportaIBPT, JanelaImportaMostraErrosECancela) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmImportaIBPT f;
  EXPECT_EQ(f.windowTitle(), "Importa IBPT / NCM");
  EXPECT_EQ(f.pgPaginas->currentIndex(), 0);
  f.edURL->setText(s.Url("/ibpt.csv"));
  f.show();
  zuntest::Captura(f, "frmImportaIBPT");
  // The click returns after the import has ended, so message and labels can be checked right away.
  f.btnImportar->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Importação finalizada com sucesso"});
  EXPECT_EQ(f.lbQuantidade->text(), "Quantidade de itens: 3");
  EXPECT_EQ(f.lbVersao->text(), "Versão: 26.1.A");
  EXPECT_FALSE(f.pbProgresso->isVisible());

  // "Cancelar" pressed while the rows are written.
  Executa("insert into tipi (ncm, descricao) values ('99999999', 'FORA DA TABELA')");
  // The first import removed 99999999. With it back in the table, a second import that went
  // through would change the dump; without it, a cancelled and a finished run would look the same.
  const QString antes = Dump();
  ui.Limpar();
  // The timer fires when the import started by the next click lets Qt process events, so the
  // cancel arrives while that import is running.
  QTimer::singleShot(0, f.btnCancelarImportacao, &QPushButton::click);
  f.btnImportar->click();
  EXPECT_EQ(Dump(), antes);
  EXPECT_EQ(ui.Mensagens(), QStringList{"Importação cancelada: a tabela de NCM ficou como estava."});

  // An unreachable address: the HTTP error in the error box.
  TfrmImportaIBPT outra;
  outra.edURL->setText("http://127.0.0.1:1/ibpt.csv");
  ui.Limpar();
  outra.btnImportar->click();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  // Status 0 because no HTTP response arrived.
  EXPECT_TRUE(ui.Mensagens()[0].startsWith("Erro HTTP: 0 ")) << ui.Mensagens()[0];
  EXPECT_EQ(Dump(), antes);
}

TEST_F(ImportaIBPT, ComandosDaPaginaDaTabela) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmImportaIBPT f;
  f.edURL->setText(s.Url("/ibpt.csv"));
  // Answers are used in order: OK for the download notice, then No to opening the table.
  ui.Responder(mrOk).Responder(mrNo);
  f.btnDownload->click();
  EXPECT_EQ(ui.Mensagens(), QStringList({"Download da tabela efetuado com sucesso.",
                                         "Deseja abrir a tabela e mostrar os dados?"}));
  ui.Limpar();
  // Partial search looks inside the code: 4713 is found in 84713012, and the box shows the typed
  // text. As a whole code it matches nothing.
  f.edPesquisaNCM->setText("4713");
  f.ckBuscaParcial->setChecked(true);
  f.btnPesquisar->click();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_TRUE(
      ui.Mensagens()[0].startsWith("Código: 4713\nExceção: \nDescrição: Maquinas portateis\nTabela: 0\n"))
      << ui.Mensagens()[0];
  ui.Limpar();
  f.ckBuscaParcial->setChecked(false);
  f.btnPesquisar->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Código não encontrado!"});

  const QString destino = zuntest::makeTempDir("expibpt") + "/saida.txt";
  ui.Limpar();
  f.cbTipoExportacao->setCurrentIndex(TfrmImportaIBPT::expDelimitado);
  ui.Responder(destino);
  f.btnExportar->click();
  ASSERT_FALSE(ui.Vistos().isEmpty());
  EXPECT_EQ(ui.Vistos()[0].titulo, "Exportar arquivo delimitado");
  EXPECT_EQ(ui.Vistos()[0].inicio, "IBPTax.txt");
  EXPECT_EQ(ui.Mensagens(), QStringList{"Tabela exportada com sucesso em \"" + destino + "\"\n"});
  // The first line is the ex 01 row, which the import replaces by ex 02, so the export writes the
  // file's rows as read and not those of tipi.
  EXPECT_TRUE(zuntest::readFile(destino).startsWith("22021000|01|0|1|2|18|0|Refrigerantes antigos|\r\n"));
  ui.Limpar();
  // An empty QVariant plays the cancelled save dialog.
  ui.Responder(QVariant());
  f.btnExportar->click();
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << "nothing shown when the save dialog is cancelled";
}

TEST(ProxyConfig, CheckBoxHabilitaUsuarioESenha) {
  zuntest::qtApp();
  TOvHTTP http;
  http.ProxyHost = "proxy.lan";
  http.ProxyPort = "3128";
  TfrProxyConfig d;
  EXPECT_EQ(d.windowTitle(), "Configuração do Servidor Proxy");
  d.Carregar(http);
  EXPECT_FALSE(d.ckAutenticacao->isChecked());
  EXPECT_FALSE(d.edUsuario->isEnabled());
  EXPECT_FALSE(d.edSenha->isEnabled());
  EXPECT_EQ(d.edSenha->echoMode(), QLineEdit::Password);
  d.ckAutenticacao->setChecked(true);
  EXPECT_TRUE(d.edUsuario->isEnabled());
  d.edUsuario->setText("ze");
  d.edSenha->setText("segredo");
  d.show();
  zuntest::Captura(d, "frProxyConfig");
  d.Gravar(http);
  EXPECT_EQ(http.ProxyUser, "ze");
  EXPECT_EQ(http.ProxyPass, "segredo");

  TfrProxyConfig outro;
  // A second dialog starts from the user saved by the first. Unticking the box and saving clears
  // user and password but leaves the host alone.
  outro.Carregar(http);
  EXPECT_TRUE(outro.ckAutenticacao->isChecked()) << "checked when a user is set";
  outro.ckAutenticacao->setChecked(false);
  outro.Gravar(http);
  EXPECT_EQ(http.ProxyUser, "");
  EXPECT_EQ(http.ProxyPass, "");
  EXPECT_EQ(http.ProxyHost, "proxy.lan");
}
