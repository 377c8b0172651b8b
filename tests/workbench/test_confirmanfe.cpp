// "Confirmar [F9]" in the standalone workbench, offscreen, against the tax-authority stand-in:
// a rejection stored and shown in memoResposta (with its picture), F9 again on the unchanged
// document asking the key first and sending the same key, the note completed with the print
// after the status, and F9 on the authorised note reprinting from its stored file after the new
// question, with nothing sent.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documentonfe.h"
#include "fiscal/dfe/ovnfe.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/protocolonfe.h"
#include "tests/support/standin_consultas.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/configuracaonfe.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/paginaconfiguracoesnfe.h"

namespace {

using zuntest::RespostaSefaz;

// Wraps a note's protocol in the answer to a sent lot. The outer cStat 104 says that the lot was
// processed; the note's own verdict is the cStat inside the protocol placed at %1. With a protocol
// of 233 the lot still answers 104, and the tests below expect 233 in STATUSNFE.
QString lote(const QString& prot) {
  return QStringLiteral(
             "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
             "<cUF>35</cUF><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto>%1</retEnviNFe>")
      .arg(prot);
}

class ConfirmaNFe : public zuntest::DadosSuite {
 protected:
  // Runs before each test, and the denial test calls it again inside its loop. The document is
  // written first and CONTASPR is emptied after it, so the rows counted later come from the F9
  // runs. TBConfig is closed and reopened because an open dataset would keep showing what it read
  // before these writes.
  void SetUp() override {
    zuntest::GravaDocumentoNFe([](const QString& s) { Executa(s); }, zuntest::DocumentoNFe::kCodigo, false);
    Executa("delete from contaspr");
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }
  // Reads one column of sale 100 straight from the database, not from the window's dataset, so the
  // checks see what was stored. The name goes into the SQL as it is, so pass a plain column name.
  // Padding is trimmed and a null comes back as an empty string. It is static, so the print
  // callback can call it without capturing the fixture.
  static QString coluna(const char* c) {
    return Valor(QStringLiteral("select %1 from venda where codvenda = 100").arg(QLatin1String(c)))
        .toString()
        .trimmed();
  }
};

TEST_F(ConfirmaNFe, RejeicaoDepoisAutorizacaoEReimpressao) {
  // Declared before the window, so it is destroyed after it and the server outlives its client.
  zuntest::SefazConsultas sefaz;
  const QString rejeicao = QStringLiteral("Rejeição: IE do destinatário não cadastrada");
  // Answers are listed by path in the order the test uses them: the first authorisation gets 233,
  // the second gets 100 with protocol 135260000000099, and the key query made between them gets
  // 217.
  ASSERT_TRUE(sefaz.Iniciar(
      {{"/ws/NFeAutorizacao4",
        QJsonArray{RespostaSefaz(lote(zuntest::ProtocoloNFe("{chave}", 233, rejeicao))),
                   RespostaSefaz(lote(zuntest::ProtocoloNFe("{chave}", 100, "Autorizado o uso da NF-e",
                                                            "{digest}", "135260000000099")))}},
       {"/ws/NFeConsultaProtocolo4",
        QJsonArray{RespostaSefaz(QStringLiteral(
            "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
            "<verAplic>SP</verAplic><cStat>217</cStat><xMotivo>Rejeição: NF-e não consta na base de dados da "
            "SEFAZ</xMotivo><cUF>35</cUF><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><chNFe>{chave}</chNFe>"
            "</retConsSitNFe>"))}}}));

  zuntest::TRoteiroUI ui;
  // Boxes without an answer of their own get OK, so no modal dialog is left waiting in an
  // unattended run.
  ui.ResponderSempre(QVariant(int(mrOk)));
  TfrmRQ_Entr_Nota_Fiscal w;
  w.aplicaModo(QStringLiteral("ZUNNFE.EXE"));
  w.resize(1200, 760);
  w.show();
  // Points the two services at the same paths that have answers above. The request counts below
  // compare these paths literally, so the three places must change together.
  sefaz.Configurar(*w.OvNFe1, {QStringLiteral("NFeAutorizacao_4.00=/ws/NFeAutorizacao4"),
                               QStringLiteral("NfeConsultaProtocolo_4.00=/ws/NFeConsultaProtocolo4")});
  w.OvNFe1->Configuracoes().Geral().Salvar = false;
  // The page's current values are taken, two are changed and the whole record is shown again, so
  // the other settings keep what the page had.
  TDadosConfigNFe d = w.PaginaConfiguracoes->Valores();
  d.PathNFe = sefaz.pasta + QStringLiteral("/NFe");
  d.Ambiente = 1;
  QDir().mkpath(d.PathNFe);
  w.PaginaConfiguracoes->Mostrar(d);
  QStringList impressoes;
  // Replaces the printing with a probe that notes the STATUSNFE stored at that moment. The list
  // therefore proves the order as well as the number of prints: an entry of "100" means that the
  // status was in the database before the DANFE was asked for.
  w.ImprimeDANFE = [&impressoes](NotaFiscal&) { impressoes << coluna("STATUSNFE"); };
  ASSERT_TRUE(w.TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 100));
  w.AtualizaAcoes();
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
  // Qt does not fire the shortcut of a disabled action, so without this check F9 could do nothing
  // and the failure would show up later, as a wrong status.
  ASSERT_TRUE(w.actConverterVenda->isEnabled());

  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("233"));
  EXPECT_EQ(coluna("DESCRICAOSTATUSNFE"), rejeicao);
  EXPECT_TRUE(w.memoResposta->toPlainText().contains(rejeicao))
      << w.memoResposta->toPlainText().toStdString();
  // The clerk sees the status and the reason where he is.
  EXPECT_TRUE(ui.Mensagens().contains(QStringLiteral("233 - ") + rejeicao))
      << ui.Mensagens().join("|").toStdString();
  // Key and number given to the rejected attempt, kept to prove that the second F9 uses them again
  // instead of numbering the note anew.
  const QString chave = coluna("ARQUIVONFE");
  const QString numero = coluna("NOTA_NUMERO");
  EXPECT_EQ(chave.size(), 44);
  EXPECT_TRUE(impressoes.isEmpty());
  // The answers tab has to be the visible one before the grab, or the picture would show the
  // editing page.
  w.MostraPagina(QStringLiteral("NFEFERRAMENTAS"));
  w.pgGerenciaNFE->setCurrentWidget(w.tabGerenciarNFE);
  // ZUN_CAPTURAS, when set, chooses the folder of the pictures; otherwise they go to the build
  // tree.
  const QString pasta =
      qEnvironmentVariable("ZUN_CAPTURAS", QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-33"));
  QDir().mkpath(pasta);
  EXPECT_TRUE(w.grab().save(pasta + QStringLiteral("/resposta-rejeicao.png")));

  // Unchanged and sent again: the key asked first (217), the same number and key authorised.
  w.MostraPagina(QStringLiteral("EDICAO"));
  w.AtualizaAcoes();
  ASSERT_TRUE(w.actConverterVenda->isEnabled());
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("100")) << ui.Mensagens().join("|").toStdString();
  EXPECT_EQ(coluna("ARQUIVONFE"), chave);
  EXPECT_EQ(coluna("NOTA_NUMERO"), numero);
  // One entry in the whole list: the rejected attempt printed nothing, and the authorised one
  // printed once, after its status was stored.
  EXPECT_EQ(impressoes, QStringList{QStringLiteral("100")});
  // SetUp emptied the table, so these three rows were written by the F9 runs. The same count is
  // checked after the reprint, where six would mean that they were written twice.
  EXPECT_EQ(Valor("select count(*) from contaspr where numerodoc = '100'").toInt(), 3);
  // A comparison adds 0 or 1, so each sum counts the requests of its path: two authorisations
  // (233, then 100) and one key query.
  int autorizacoes = 0, consultas = 0;
  for (const QJsonValue& p : sefaz.Pedidos()) {
    autorizacoes += p.toObject().value("path").toString() == QLatin1String("/ws/NFeAutorizacao4");
    consultas += p.toObject().value("path").toString() == QLatin1String("/ws/NFeConsultaProtocolo4");
  }
  EXPECT_EQ(autorizacoes, 2);
  EXPECT_EQ(consultas, 1);

  // F9 on the authorised note: the new question, the stored file reprinted, nothing sent.
  ui.Limpar();
  // The Yes is queued for the first box, the reprint question; the boxes after it fall back to OK.
  ui.Responder(int(mrYes));
  ui.ResponderSempre(QVariant(int(mrOk)));
  w.MostraPagina(QStringLiteral("EDICAO"));
  w.AtualizaAcoes();
  ASSERT_TRUE(w.actConverterVenda->isEnabled()) << w.PaginaAtual().toStdString();
  // Checks the row held by the window, not the database: it must already show 100 before F9 is
  // pressed again.
  ASSERT_EQ(w.TBNotas_Lancadas->FieldByName(QStringLiteral("STATUSNFE")).AsString(), QStringLiteral("100"));
  QTest::keyClick(&w, Qt::Key_F9);
  ASSERT_FALSE(ui.Mensagens().isEmpty());
  EXPECT_EQ(
      ui.Mensagens().first(),
      QStringLiteral("Esta nota já foi autorizada. Deseja reimprimir o DANFE e reenviar o e-mail a partir do "
                     "XML autorizado?"));
  EXPECT_EQ(impressoes.size(), 2);
  // Still the 2 authorisations and 1 query counted before, so the reprint made no request.
  EXPECT_EQ(sefaz.Pedidos().size(), 3);
  EXPECT_EQ(Valor("select count(*) from contaspr where numerodoc = '100'").toInt(), 3);
}

// F9 ending in a denial: the status and the reason in a message on the editing page, the note's
// status kept.
TEST_F(ConfirmaNFe, DenegacaoMostradaNaEdicao) {
  for (const int cStat : {110, 301}) {
    SCOPED_TRACE(cStat);
    // The framework has already called SetUp once for this test; calling it here gives the second
    // code a document that the first one has not touched.
    SetUp();
    // Number, key and status are cleared so that the note starts as one never sent. A key left
    // from an earlier attempt could lead F9 to ask for it first, and no query answer is prepared
    // here.
    Executa("update venda set nota_numero = null, arquivonfe = null, statusnfe = null where codvenda = 100");
    zuntest::SefazConsultas sefaz;
    const QString motivo = QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente");
    ASSERT_TRUE(sefaz.Iniciar(
        {{"/ws/NFeAutorizacao4", QJsonArray{RespostaSefaz(lote(zuntest::ProtocoloNFe(
                                     "{chave}", cStat, motivo, "{digest}", "135260000000077")))}}}));
    zuntest::TRoteiroUI ui;
    ui.ResponderSempre(QVariant(int(mrOk)));
    TfrmRQ_Entr_Nota_Fiscal w;
    w.aplicaModo(QStringLiteral("ZUNNFE.EXE"));
    w.show();
    sefaz.Configurar(*w.OvNFe1, {QStringLiteral("NFeAutorizacao_4.00=/ws/NFeAutorizacao4")});
    w.OvNFe1->Configuracoes().Geral().Salvar = false;
    TDadosConfigNFe d = w.PaginaConfiguracoes->Valores();
    d.PathNFe = sefaz.pasta + QStringLiteral("/NFe");
    d.Ambiente = 1;
    QDir().mkpath(d.PathNFe);
    w.PaginaConfiguracoes->Mostrar(d);
    // An empty callback keeps a print request from reaching a printer; this test does not look at
    // printing.
    w.ImprimeDANFE = [](NotaFiscal&) {};
    ASSERT_TRUE(w.TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 100));
    w.AtualizaAcoes();
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(coluna("STATUSNFE"), QString::number(cStat));
    // Whole message compared, line break included. For 301 it is the denial sentence, CR LF, then
    // "301 - Uso Denegado: Irregularidade fiscal do emitente".
    EXPECT_TRUE(ui.Mensagens().contains(
        QStringLiteral("A SEFAZ denegou o uso desta NF-e.\r\n%1 - ").arg(cStat) + motivo))
        << ui.Mensagens().join("|").toStdString();
    EXPECT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
  }
}

}  // namespace
