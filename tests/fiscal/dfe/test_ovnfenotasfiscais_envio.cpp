// The note list through a whole batch against the tax-authority stand-in: notes with accented
// texts generated, signed, checked and sent through the component's own service container;
// the authorised note's processed file validates, keeps its UTF-8 text and loads back as an
// authorised note whose signature still verifies.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/webservices.h"
#include "qt_gtest_print.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/protocolonfe.h"
#include "tests/support/sefazstandin.h"
#include "tests/support/standincerts.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"

namespace {

const QString kAut = QStringLiteral("/ws/NFeAutorizacao4");
const QString kSchemas = zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4");
// The accented letters expose a wrong encoding, and the ampersand has to be escaped in the XML and
// restored on reading.
const QString kTexto = QStringLiteral("Entrega às 8h, frágil: vidro & louça - NÃO EMPILHAR, ATENÇÃO");

QString Prot(const QString& chave, int cStat, const QString& motivo, const QString& digest,
             const QString& nProt) {
  return zuntest::ProtocoloNFe(chave, cStat, motivo, digest, nProt);
}

// Status 104 belongs to the batch; the note's own status travels inside prots, which is placed
// after dhRecbto.
QString RetEnviSincrono(const QString& prots) {
  return QStringLiteral(
             "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
             "<cUF>35</cUF><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto>%1</retEnviNFe>")
      .arg(prots);
}

}  // namespace

TEST(NotasFiscaisEnvio, LoteSincronoDoComponenteGravaONfeProc) {
  zuntest::FusoFixo fuso;
  const QString pasta = zuntest::makeTempDir(QStringLiteral("lista-envio"));
  TOvNFe comp;
  // A reference to the component's own settings, so the service address set through k after the
  // server starts still reaches comp.
  TConfiguracoesNFe& k = comp.Configuracoes();
  k.Geral().SetSSLLib(libOpenSSL);
  k.Geral().Salvar = false;
  // Has to stay false, since later checks look for the accented text unchanged in the request and
  // in the saved file.
  k.Geral().RetirarAcentos = false;
  k.Certificados().SetArquivoPFX(zuntest::testCerts().outra.pfx);
  k.Certificados().SetSenha(zuntest::testCerts().senha);
  k.Arquivos().SetPathSchemas(kSchemas);
  k.Arquivos().SetPathSalvar(pasta);
  k.Arquivos().PathNFe = pasta;
  k.Arquivos().Salvar = true;
  k.WebServices().SetUF(QStringLiteral("SP"));
  k.WebServices().Ambiente = taHomologacao;
  comp.SSL().ArquivoCAsHTTP = zuntest::testCerts().ca.certPem;

  // Only note 0 gets a protocol in the answer below, so a higher bound would also need one
  // protocol for each further note.
  for (int i = 1; i <= 1; ++i) {
    NotaFiscal* n = comp.NotasFiscais().Add();
    // The fixture is applied first so that the number, environment and text set after it are the
    // values that stay.
    zuntest::preencherNotaFixture(n->NFe());
    n->NFe().Ide.nNF = i;
    n->NFe().Ide.tpAmb = taHomologacao;
    n->NFe().InfAdic.infCpl = kTexto;
  }
  comp.NotasFiscais().Assinar();
  comp.NotasFiscais().Validar();
  QString erros;
  ASSERT_TRUE(comp.NotasFiscais().VerificarAssinatura(erros)) << erros;
  NotaFiscal& a = *comp.NotasFiscais()[0];

  // Built only after signing, because the protocol has to quote the note's key and the DigestValue
  // of its signature.
  const QString prots = Prot(a.NumID(), 100, QStringLiteral("Autorizado o uso da NF-e"),
                             a.NFe().signature.DigestValue, QStringLiteral("135260000000077"));
  const QString cenario = QString::fromUtf8(
      QJsonDocument(QJsonObject{{"paths", QJsonObject{{kAut, QJsonArray{QJsonObject{
                                                                 {"status", 200},
                                                                 {"result", RetEnviSincrono(prots)}}}}}}})
          .toJson());
  zuntest::SefazStandIn srv;
  const auto& c = zuntest::standInCerts();
  QString erro;
  // The server has to be running before the address is set, as baseUrl() is read from it for the
  // parameter below.
  ASSERT_TRUE(srv.start(cenario, c.serverPem, c.serverKey, zuntest::testCerts().outraCa.certPem, &erro))
      << erro;
  k.WebServices().SetParams(
      {QStringLiteral("[NFe_SP_H]"), QStringLiteral("NFeAutorizacao_4.00=") + srv.baseUrl() + kAut});

  comp.WebServices().Envia(7, true);

  // What was sent is the signed note with its accented text in UTF-8.
  const QJsonArray pedidos = srv.requests();
  // Fatal, because element 0 is read next; a repeated send would also show up here as a second
  // request.
  ASSERT_EQ(pedidos.size(), 1);
  const QString corpo = pedidos[0].toObject().value("body").toString();
  // toHtmlEscaped turns & into &amp; as XML needs, but also escapes quotes, which may stand as
  // they are in element text, so those are turned back. The count of 1 rules out both a lost and a
  // doubled text.
  EXPECT_EQ(corpo.count(kTexto.toHtmlEscaped().replace("&quot;", "\"")), 1)
      << corpo.mid(corpo.indexOf("<infAdic>"), 200);

  // The authorised note became its processed note, saved, valid, and read back as authorised.
  EXPECT_TRUE(a.Confirmada());
  const QString arquivo = a.CalcularNomeArquivoCompleto();
  const QByteArray salvo = zuntest::readFile(arquivo);
  ASSERT_FALSE(salvo.isEmpty()) << arquivo;
  // Compares raw bytes, so the text is encoded as UTF-8 and the ampersand stays escaped, unlike
  // the infCpl check after loading.
  EXPECT_TRUE(salvo.contains(QStringLiteral("frágil: vidro &amp; louça - NÃO EMPILHAR, ATENÇÃO").toUtf8()));
  // Comparing with an empty list makes a failure print the errors themselves.
  EXPECT_EQ(zuntest::errosDoNfeProc(salvo), QStringList());

  // A second component with no certificate and no service address, so what it reports about the
  // note has to come from the file.
  TOvNFe leitor;
  leitor.Configuracoes().Geral().SetSSLLib(libOpenSSL);
  leitor.Configuracoes().Arquivos().SetPathSchemas(kSchemas);
  ASSERT_TRUE(leitor.NotasFiscais().LoadFromFile(arquivo));
  NotaFiscal& lida = *leitor.NotasFiscais()[0];
  EXPECT_TRUE(lida.Confirmada());
  EXPECT_EQ(lida.NFe().procNFe.nProt, QStringLiteral("135260000000077"));
  EXPECT_EQ(lida.NFe().InfAdic.infCpl, kTexto);
  EXPECT_EQ(lida.NomeArq(), arquivo);
  EXPECT_NO_THROW(lida.Validar());
  EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao();
}
