// The workbench's NF-e settings at work: the settings file read at creation (a password in
// clear protected at once, a bad number warned once the window is up, the emitter's state
// offset), "&Salvar" with its version refusal and the boxes that survive a restart, the emitter
// boxes over the store's row, the emitter's city through the system's picker and "Status do
// Serviço" against the tax-authority stand-in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ovnfe.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/standin_consultas.h"
#include "tests/support/testcerts.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/configloja.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/paginaconfiguracoesnfe.h"

namespace {
// Follows the NF-e settings from the ini file into the workbench window and back. The window reads
// the file while it is being built, so a test that needs settings writes them first; the others
// start without a file, which the fixture deletes before and after each test. Saving then carries
// the page's boxes to the file, to the window's NF-e component and to the store's row. The helper
// turns the event loop a few times, so that work the window has put off, such as a warning, gets
// done.
void processa() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}
}  // namespace

class BancadaNFe : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // The file has the test program's base name with .ini and lies in the suite's folder; tests
    // write it there for the window to find.
    arquivo_ = QDir(Pasta()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                                      QStringLiteral(".ini"));
    // A file left behind would change the defaults the tests count on and spoil the check that a
    // refused save writes nothing.
    QFile::remove(arquivo_);
  }
  void TearDown() override { QFile::remove(arquivo_); }
  QString arquivo_;
};

TEST_F(BancadaNFe, ArquivoLidoNaCriacao) {
  const auto& t = zuntest::testCerts();
  zuntest::writeFile(arquivo_,
                     "[Certificado]\r\nSSLLib=1\r\nCryptLib=1\r\nHttpLib=3\r\nXmlSignLib=4\r\nCaminho=" +
                         t.loja.pfx.toUtf8() + "\r\nSenha=" + t.senha +
                         "\r\n[WebService]\r\nUF=AM\r\nTentativas=x\r\n[Proxy]\r\nHost=proxy.loja\r\n");
  zuntest::TRoteiroUI ui;
  // Answers each message with OK, so that no box waits for a user.
  ui.ResponderSempre(mrOk);
  TfrmRQ_Entr_Nota_Fiscal w;
  // The password in clear is protected at once; the certificate still loads with it.
  const QByteArray depois = zuntest::readFile(arquivo_);
  EXPECT_FALSE(depois.contains("Senha=" + t.senha)) << depois.constData();
  EXPECT_TRUE(depois.contains("Senha=AES1:"));
  // This CNPJ is not in the settings file; it comes from the certificate, which shows that the
  // file's password opened it.
  EXPECT_EQ(w.OvNFe1->SSL().CertCNPJ(), QStringLiteral("12345678000195"));
  // A bad "Tentativas" takes 5 and the later steps still run; the warning waits for the window.
  const TWebServicesConf& ws = w.OvNFe1->Configuracoes().WebServices();
  EXPECT_EQ(ws.Tentativas(), 5);
  EXPECT_EQ(ws.ProxyHost(), QStringLiteral("proxy.loja"));
  EXPECT_EQ(ws.UF(), QStringLiteral("AM"));
  EXPECT_EQ(ws.TimeZoneConf().ModoDeteccao(), tzFIS);
  EXPECT_TRUE(ws.Salvar);
  // The warning is put off, not shown during creation. The test never calls show(); turning the
  // event loop is enough to release it, and it must come just once.
  EXPECT_TRUE(ui.Mensagens().isEmpty());
  processa();
  ASSERT_EQ(ui.Mensagens().size(), 1);
  EXPECT_EQ(ui.Mensagens().at(0),
            QStringLiteral(
                "O valor de \"Tentativas\" nas configurações da NF-e não é um número inteiro; foi usado o "
                "valor padrão 5."));
}

TEST_F(BancadaNFe, SalvarRecusaVersao300EGuardaAsCaixas) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  {
    TfrmRQ_Entr_Nota_Fiscal w;
    TPaginaConfiguracoesNFe* p = w.PaginaConfiguracoes;
    EXPECT_EQ(p->pgConfiguracoes->count(), 7);
    // With no file, the version box starts at index 3. Below, index 1 is the refused 3.0 and index
    // 0 is 2.00.
    EXPECT_EQ(p->cbVersaoDF->currentIndex(), 3);
    // The page open before the settings matters: saving has to lead back to EDICAO, not to the
    // list.
    w.MostraPagina(QStringLiteral("EDICAO"));
    w.bsRibbon1->setCurrentWidget(w.rbpConfiguraNFE);
    ASSERT_EQ(w.PaginaAtual(), QStringLiteral("NFEFERRAMENTAS"));
    p->cbVersaoDF->setCurrentIndex(1);
    w.actSalvarConfiguracoesNFE->trigger();
    ASSERT_EQ(ui.Vistos().size(), 1);
    EXPECT_EQ(ui.Vistos().at(0).pergunta, zuntest::TRoteiroUI::TPergunta::MensagemPadrao);
    EXPECT_EQ(ui.Vistos().at(0).texto,
              QStringLiteral(
                  "A versão de Documento Fiscal 3.0 é apenas para testes, por favor, escolha outra versão "
                  "para emissão."));
    // The refusal comes before anything is written, and the settings page stays open for another
    // choice.
    EXPECT_FALSE(QFile::exists(arquivo_));
    EXPECT_EQ(w.PaginaAtual(), QStringLiteral("NFEFERRAMENTAS"));

    p->cbVersaoDF->setCurrentIndex(0);
    p->chkNaoPerguntarFinanceiro->setChecked(true);
    p->cbEmailAutoTLS->setChecked(true);
    p->ckSalvarCancCCeEventos->setChecked(true);
    p->ckSalvarSOAP->setChecked(false);
    w.actSalvarConfiguracoesNFE->trigger();
    ASSERT_TRUE(QFile::exists(arquivo_));
    // Saved and applied: version 2.00 from the first item, the SOAP saving as the box says.
    EXPECT_EQ(w.OvNFe1->Configuracoes().Geral().VersaoDF(), ve200);
    EXPECT_FALSE(w.OvNFe1->Configuracoes().WebServices().Salvar);
    EXPECT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
    EXPECT_EQ(w.bsRibbon1->currentWidget(), w.rbpEdicao);
  }
  // The first window is gone by now, so this one can know the boxes only from the file.
  TfrmRQ_Entr_Nota_Fiscal outra;
  EXPECT_TRUE(outra.PaginaConfiguracoes->chkNaoPerguntarFinanceiro->isChecked());
  EXPECT_TRUE(outra.PaginaConfiguracoes->cbEmailAutoTLS->isChecked());
  EXPECT_TRUE(outra.PaginaConfiguracoes->ckSalvarCancCCeEventos->isChecked());
  EXPECT_EQ(outra.PaginaConfiguracoes->cbVersaoDF->currentIndex(), 0);
  // Cancelling shows the file again.
  outra.PaginaConfiguracoes->cbEmailAutoTLS->setChecked(false);
  // The box was unticked but not saved, so cancelling must bring back the ticked value in the
  // file.
  outra.actCancelarAlteracoes->trigger();
  EXPECT_TRUE(outra.PaginaConfiguracoes->cbEmailAutoTLS->isChecked());
  // This window was never taken away from the list, so the list is where cancelling leaves it.
  EXPECT_EQ(outra.PaginaAtual(), QStringLiteral("PESQUISA"));
}

TEST_F(BancadaNFe, EmitenteMostraALinhaDaLoja) {
  Executa(
      QStringLiteral("update or insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (77, "
                     "'MANAUS', 'AM', 1302603) matching (cod_cidade)"));
  // The store's row points to city 77, from which the page takes the name, the state and the
  // municipal code; optantedosimples 2 becomes index 2 of the tax regime box.
  Executa(
      QStringLiteral("update confsistema set cnpj = '11222333000181', cod_cidade = 77, optantedosimples = 2 "
                     "where codloja = 0"));
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmRQ_Entr_Nota_Fiscal w;
  TPaginaConfiguracoesNFe* p = w.PaginaConfiguracoes;
  EXPECT_EQ(p->edtEmitCNPJ->text(), QStringLiteral("11222333000181"));
  EXPECT_EQ(p->edtEmitCidade->text(), QStringLiteral("MANAUS"));
  EXPECT_EQ(p->edtEmitUF->text(), QStringLiteral("AM"));
  EXPECT_EQ(p->edtEmitCodCidade->text(), QStringLiteral("1302603"));
  EXPECT_EQ(p->cbRegimeFiscal->currentIndex(), 2);
  // An edit typed in the box is saved into the store's row, with its city columns.
  w.bsRibbon1->setCurrentWidget(w.rbpConfiguraNFE);
  p->edtEmitFantasia->setText(QStringLiteral("LOJA NOVA"));
  // setText does not emit textEdited, which Qt keeps for typing, so the test emits it for the
  // box's edit to be noticed.
  emit p->edtEmitFantasia->textEdited(p->edtEmitFantasia->text());
  w.actSalvarConfiguracoesNFE->trigger();
  EXPECT_EQ(Valor(QStringLiteral("select nomefantasia from confsistema where codloja = 0")).toString(),
            QStringLiteral("LOJA NOVA"));
  // idcidade receives the municipal code 1302603, not the local key 77 held in cod_cidade.
  EXPECT_EQ(Valor(QStringLiteral("select idcidade from confsistema where codloja = 0")).toInt(), 1302603);
  EXPECT_EQ(Valor(QStringLiteral("select cidade from confsistema where codloja = 0")).toString(),
            QStringLiteral("MANAUS"));
}

TEST_F(BancadaNFe, CodigoDaCidadeDoEmitentePeloSeletorDoSistema) {
  Executa(
      QStringLiteral("update or insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (70, "
                     "'LONDRINA', 'PR', 4113700) matching (cod_cidade)"));
  // The cities registry as the system's picker opens it: the search set, then the city chosen.
  TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_cadastro_cidades"), [](QWidget* dono) {
    auto* d = new QDialog(dono);
    auto* c = new QComboBox(d);
    c->setObjectName(QStringLiteral("cbPesquisa"));
    c->addItems({QStringLiteral("Cidade"), QStringLiteral("Código IBGE")});
    (new QLineEdit(d))->setObjectName(QStringLiteral("edPesquisa"));
    d->setProperty("COD_CIDADE", 70);
    d->setProperty("CODMUNICIPIO", 4113700);
    return d;
  });
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmRQ_Entr_Nota_Fiscal w;
  processa();
  TPaginaConfiguracoesNFe* p = w.PaginaConfiguracoes;
  // Counted from here because creating the window may already have shown messages.
  const qsizetype antes = ui.Vistos().size();
  // Tab only moves the focus, so it must not open the picker; the digit typed further down does.
  QTest::keyClick(p->edtEmitCodCidade, Qt::Key_Tab);
  EXPECT_EQ(ui.Vistos().size(), antes);
  QString pesquisa;
  ui.Responder([&pesquisa](QDialog& d) {
    pesquisa = d.findChild<QComboBox*>(QStringLiteral("cbPesquisa"))->currentText();
    return int(QDialog::Accepted);
  });
  QTest::keyClick(p->edtEmitCodCidade, Qt::Key_4);
  EXPECT_EQ(pesquisa, QStringLiteral("Código IBGE"));
  EXPECT_EQ(p->edtEmitCidade->text(), QStringLiteral("LONDRINA"));
  EXPECT_EQ(p->edtEmitUF->text(), QStringLiteral("PR"));
  EXPECT_EQ(p->edtEmitCodCidade->text(), QStringLiteral("4113700"));
  // The registry outlives the test, so the substitute form is removed before another test can open
  // it.
  TRegistroFormularios::Remover(QStringLiteral("tfrmrq_cadastro_cidades"));
}

TEST_F(BancadaNFe, StatusDoServicoMostraAResposta) {
  zuntest::SefazConsultas sefaz;
  // Answers are filed by request path, so this path has to match the one given to Configurar
  // below.
  ASSERT_TRUE(sefaz.Iniciar(QJsonObject{
      {QStringLiteral("/ws/NFeStatusServico4"),
       QJsonArray{zuntest::RespostaSefaz(QStringLiteral(
           "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
           "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>"
           "<cUF>35</cUF><dhRecbto>2026-05-10T14:30:00-03:00</dhRecbto><tMed>1</tMed></"
           "retConsStatServ>"))}}}));
  const auto& t = zuntest::testCerts();
  zuntest::writeFile(arquivo_,
                     "[Certificado]\r\nSSLLib=1\r\nCryptLib=1\r\nHttpLib=3\r\nXmlSignLib=4\r\nCaminho=" +
                         t.loja.pfx.toUtf8() + "\r\nSenha=" + t.senha +
                         "\r\n[Geral]\r\nPathSchemas=" + zuntest::fixturesDir().toUtf8() +
                         "/schemas/PL_009_V4\r\n[WebService]\r\nUF=SP\r\nAmbiente=1\r\n");
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmRQ_Entr_Nota_Fiscal w;
  sefaz.Configurar(*w.OvNFe1, {QStringLiteral("NfeStatusServico_4.00=/ws/NFeStatusServico4")});
  // The stand-in's CA is trusted through the setting "Arquivo de CAs confiáveis" only.
  w.PaginaConfiguracoes->edtArquivoCAs->setText(t.ca.certPem);
  // Nothing is saved between filling the box and the click, so the request has to work with the
  // box as it stands.
  w.PaginaConfiguracoes->btnStatusServico->click();
  EXPECT_EQ(sefaz.Pedidos().size(), 1);
  ASSERT_FALSE(ui.Mensagens().isEmpty());
  // The message joins the answer's cStat and xMotivo with a dash. Only the last one is checked, as
  // others may have come before it.
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("107 - Serviço em Operação"));
  EXPECT_EQ(ui.Vistos().last().tipo, mtInformation);
}
