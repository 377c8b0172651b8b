// dfe-cli send and receipt, run as a program against the tax-authority stand-in.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "qt_gtest_print.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/sefazstandin.h"
#include "tests/support/standincerts.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"

namespace {

// Runs dfe-cli send and receipt against a local server that plays the tax authority. The test
// first signs a note with the library to learn its key and digest, because the prepared protocol
// must quote both. It then starts the server, writes a services table with its address and runs
// send, receipt and a send without a note, in that order. The request count grows across the three
// runs, so the order of these steps matters.
const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");
const QString kSchemas = zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4");
// Shared by the reply to the sending, the reply to the query and the checks, which have to agree
// on it.
const QString kRecibo = QStringLiteral("351000000054321");

// Wraps an XML reply in the form the server expects for one answer: a status and the result text.
QJsonObject Resposta(const QString& r) { return QJsonObject{{"status", 200}, {"result", r}}; }

// Builds the reply to a receipt query. It has two levels of status: 104 says the batch was
// processed and 100 that the note inside was authorised. Key and digest are parameters because
// they are known only after signing.
QString RetReci(const QString& chave, const QString& digest) {
  return QStringLiteral(
             "<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP</verAplic><nRec>%1</nRec><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
             "<cUF>35</cUF><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
             "<chNFe>%2</chNFe><dhRecbto>2026-12-16T10:00:01-03:00</dhRecbto><nProt>135260000000077</nProt>"
             "<digVal>%3</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
             "NF-e</xMotivo></infProt></protNFe>"
             "</retConsReciNFe>")
      .arg(kRecibo, chave, digest);
}

}  // namespace

TEST(EnvioCli, SendAssinaEnviaEGravaEReceiptConsulta) {
  const auto& certs = zuntest::testCerts();
  const QString pasta = zuntest::makeTempDir(QStringLiteral("enviocli"));
  zuntest::FusoFixo fuso;
  // The note file, and its key and digest as the command will sign it.
  QString chave, digest;
  {
    // The block ends the library object before the program runs; just the key, the digest and the
    // saved file go on.
    TOvNFe nfe;
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().SetSSLLib(libOpenSSL);
    c.Certificados().SetArquivoPFX(certs.outra.pfx);
    c.Certificados().SetSenha(certs.senha);
    c.Arquivos().Salvar = false;
    NotaFiscal* n = nfe.NotasFiscais().Add();
    zuntest::preencherNotaFixture(n->NFe());
    // Number and environment are set before signing, since the digest covers them. The number 1 is
    // also what the "NOTA 1" line shows later.
    n->NFe().Ide.nNF = 1;
    n->NFe().Ide.tpAmb = taHomologacao;
    n->Assinar();
    chave = n->NumID();
    // The digest depends on the note's content and not on the signing key or moment, so it still
    // holds when the command signs the same note.
    digest = n->NFe().signature.DigestValue;
    ASSERT_TRUE(n->GravarXML(QStringLiteral("nota.xml"), pasta));
  }
  // Status 103 only acknowledges the batch and hands out a receipt number; the result has to be
  // fetched from the second service.
  const QString recebido =
      QStringLiteral(
          "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
          "<verAplic>SP</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo>"
          "<cUF>35</cUF><infRec><nRec>%1</nRec><tMed>1</tMed></infRec></retEnviNFe>")
          .arg(kRecibo);
  // The second path has one reply although it is asked twice, by send and by receipt, so that
  // reply must serve both.
  const QJsonObject paths{{"/ws/NFeAutorizacao4", QJsonArray{Resposta(recebido)}},
                          {"/ws/NFeRetAutorizacao4", QJsonArray{Resposta(RetReci(chave, digest))}}};
  zuntest::SefazStandIn srv;
  const auto& sc = zuntest::standInCerts();
  ASSERT_TRUE(srv.start(QString::fromUtf8(QJsonDocument(QJsonObject{{"paths", paths}}).toJson()),
                        sc.serverPem, sc.serverKey, certs.outraCa.certPem));
  const QString tabela = pasta + QStringLiteral("/servicos.ini");
  // The section NFe_SP_H answers to the --uf SP and --ambiente H options below; changing one side
  // means changing the other.
  zuntest::writeFile(
      tabela, ("[NFe_SP_H]\nNFeAutorizacao_4.00=" + srv.baseUrl() +
               "/ws/NFeAutorizacao4\nNFeRetAutorizacao_4.00=" + srv.baseUrl() + "/ws/NFeRetAutorizacao4\n")
                  .toUtf8());
  // Options common to the three runs, added after the command and its own arguments.
  const QStringList comuns{
      "--pfx", certs.outra.pfx, "--senha-stdin",  "--servicos", tabela,  "--uf", "SP", "--ambiente",
      "H",     "--ca",          certs.ca.certPem, "--schemas",  kSchemas};

  auto r = zuntest::run(
      kCli, QStringList{"send", pasta + "/nota.xml", "--lote", "21", "--pasta-nfe", pasta + "/nfe"} + comuns,
      60000, certs.senha + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString saida = QString::fromUtf8(r.out);
  // The line holds the note number, key, status, protocol and start of the reason, so it shows
  // that the protocol was matched to the note.
  EXPECT_TRUE(
      saida.contains(QStringLiteral("NOTA 1 ") + chave + QStringLiteral(" 100 135260000000077 Autorizado")))
      << saida;
  EXPECT_TRUE(saida.contains(QStringLiteral("RECIBO ") + kRecibo)) << saida;
  // One request delivers the batch and one fetches its result.
  EXPECT_EQ(srv.requests().size(), 2);

  r = zuntest::run(kCli, QStringList{"receipt", kRecibo} + comuns, 60000, certs.senha + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("STATUS 104 Lote processado")) << r.out.toStdString();
  EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("PROTOCOLO ") + chave +
                                                QStringLiteral(" 100 135260000000077")))
      << r.out.toStdString();
  const QJsonArray pedidos = srv.requests();
  // An assertion that stops the test, because the third request is indexed next.
  ASSERT_EQ(pedidos.size(), 3);
  // The prepared reply would come back for any number, so the request body is what proves that the
  // given receipt was asked for.
  EXPECT_TRUE(pedidos.at(2).toObject().value("body").toString().contains(QStringLiteral("<nRec>") + kRecibo));

  // No note in the file: nothing is sent.
  zuntest::writeFile(pasta + "/vazio.xml", "<outro/>");
  r = zuntest::run(kCli, QStringList{"send", pasta + "/vazio.xml"} + comuns, 60000, certs.senha + "\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Nenhuma NF-e encontrada no arquivo")))
      << r.err.toStdString();
  // Unchanged from before: the file without a note was refused before the server was contacted.
  EXPECT_EQ(srv.requests().size(), 3);
}
