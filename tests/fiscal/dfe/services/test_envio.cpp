// Batch submission and receipt against the tax-authority stand-in: the asynchronous road with
// waits and polls, the synchronous answer, the compressed batch, protocols and processed notes
// in the notes, the digest check, and sends or receipt queries that get no answer in time.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovdfeexception.h"
#include "qt_gtest_print.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/protocolonfe.h"
#include "tests/support/sefazstandin.h"
#include "tests/support/standincerts.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"

namespace {

// These paths serve twice: as keys of the test server's scenario and as the ends of the addresses
// put in the endpoint table. Both must stay the same text or a request finds no answer.
const QString kAut = QStringLiteral("/ws/NFeAutorizacao4");
const QString kRet = QStringLiteral("/ws/NFeRetAutorizacao4");
const QString kCons = QStringLiteral("/ws/NFeConsultaProtocolo4");
// Also written out as a plain number in the file names, request bodies and messages that the tests
// expect, so a change here has to be made there too.
const QString kRecibo = QStringLiteral("351000000012345");
const QString kSchemas = zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4");

// The answer to a batch. What goes in dentro decides the road taken next: an infRec with a receipt
// sends the component to the receipt query, and a protocol settles the note at once. The texts are
// put in by one arg call, so a percent sign inside one of them is not taken for a placeholder.
QString RetEnvi(int cStat, const QString& motivo, const QString& dentro = {}) {
  return QStringLiteral(
             "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>"
             "<dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto>%3</retEnviNFe>")
      .arg(QString::number(cStat), motivo, dentro);
}

QString Recebido() {
  return RetEnvi(103, QStringLiteral("Lote recebido com sucesso"),
                 QStringLiteral("<infRec><nRec>%1</nRec><tMed>1</tMed></infRec>").arg(kRecibo));
}

// A rejection leaves out the last two arguments, as in the 204 of a duplicate note; an
// authorisation passes the digest of the signed note, because the component compares the two
// before it takes the protocol.
QString Prot(const QString& chave, int cStat, const QString& motivo, const QString& digest = {},
             const QString& nProt = {}) {
  return zuntest::ProtocoloNFe(chave, cStat, motivo, digest, nProt);
}

// The answer to a receipt query. Status 105 goes without protocols and makes the component ask
// again; status 104 brings the protocols of the batch, one after the other, in prots.
QString RetReci(int cStat, const QString& motivo, const QString& prots = {}) {
  return QStringLiteral(
             "<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><nRec>%1</nRec><cStat>%2</cStat><xMotivo>%3</xMotivo>"
             "<cUF>35</cUF><dhRecbto>2026-12-16T10:00:02-03:00</dhRecbto>%4</retConsReciNFe>")
      .arg(kRecibo, QString::number(cStat), motivo, prots);
}

QString Processando() { return RetReci(105, QStringLiteral("Lote em processamento")); }

// The key query's answer; the stand-in puts in the key asked and the digest of the note it
// received with that key.
QString Autorizada(const QString& nProt) {
  return QStringLiteral(
             "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da "
             "NF-e</xMotivo>"
             "<cUF>35</cUF><dhRecbto>2026-12-16T10:05:00-03:00</dhRecbto><chNFe>{chave}</chNFe>") +
         Prot(QStringLiteral("{chave}"), 100, QStringLiteral("Autorizado o uso da NF-e"),
              QStringLiteral("{digest}"), nProt) +
         QStringLiteral("</retConsSitNFe>");
}

// The delay holds the answer back. The tests of unanswered requests use 3, which outlasts the 1500
// ms limit they set, so the request arrives but its answer comes too late.
QJsonObject Resposta(const QString& result, double atraso = 0) {
  QJsonObject r{{"status", 200}, {"result", result}};
  if (atraso > 0) r.insert("delay", atraso);
  return r;
}

// Each path has its own list of answers, given out in order, one for each request. When the list
// runs out its last answer is repeated, which lets a single 105 stand for a batch that stays in
// processing. A path with an empty list gives no usable answer.
QString Cenario(const QJsonArray& aut, const QJsonArray& ret = {}, const QJsonArray& cons = {}) {
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{"paths", QJsonObject{{kAut, aut}, {kRet, ret}, {kCons, cons}}}}).toJson());
}

// A store component with the fixture emitter's certificate, talking to the stand-in, and
// `quantas` signed fixture notes numbered from 1.
struct Loja {
  zuntest::SefazStandIn srv;
  TOvNFe nfe;
  // Empty until Iniciar succeeds. It keeps pointers to nfe and its notes, so it is declared after
  // nfe and therefore destroyed before it.
  std::unique_ptr<TWebServices> ws;
  // A folder for each store. Besides the notes it holds the record of sends without an answer,
  // which is how a second component set to the same folder learns of them.
  QString pasta = zuntest::makeTempDir(QStringLiteral("envio"));
  zuntest::FusoFixo fuso;

  // The notes are signed first, so that the scenario can answer with their keys and digests.
  bool Iniciar(const std::function<QString(const Loja&)>& cenario, int quantas = 2) {
    TConfiguracoesNFe& k = nfe.Configuracoes();
    k.Geral().SetSSLLib(libOpenSSL);
    // Turns off the request and answer files, which the first test turns on again to check their
    // names. The Salvar of Arquivos below is another setting and stays on, so that the notes
    // themselves are saved.
    k.Geral().Salvar = false;
    k.Certificados().SetArquivoPFX(zuntest::testCerts().outra.pfx);
    k.Certificados().SetSenha(zuntest::testCerts().senha);
    k.Arquivos().SetPathSchemas(kSchemas);
    k.Arquivos().SetPathSalvar(pasta);
    k.Arquivos().PathNFe = pasta;
    k.Arquivos().Salvar = true;
    k.WebServices().SetUF(QStringLiteral("SP"));
    k.WebServices().Ambiente = taHomologacao;
    // In milliseconds. The tests of slow batches change this pair after Iniciar, as the values are
    // read when the batch is sent.
    k.WebServices().SetIntervaloTentativas(1000);
    k.WebServices().SetTentativas(5);
    // The component has to accept the certificate of the test server, so its issuer is given here;
    // this belongs to the SSL object and does not travel with a copy of the configuration.
    nfe.SSL().ArquivoCAsHTTP = zuntest::testCerts().ca.certPem;
    for (int i = 1; i <= quantas; ++i) {
      NotaFiscal* n = nfe.NotasFiscais().Add();
      zuntest::preencherNotaFixture(n->NFe());
      // The number is part of the access key, so each note gets a key of its own. Note number i is
      // item i - 1 of the list.
      n->NFe().Ide.nNF = i;
      n->NFe().Ide.tpAmb = taHomologacao;
    }
    // Signing sets the key and the digest that Chave and Digest return. It must come before the
    // call of cenario below, or the protocols would be built with empty values.
    nfe.NotasFiscais().Assinar();
    nfe.NotasFiscais().Validar();

    const auto& c = zuntest::standInCerts();
    QString erro;
    // The store's certificate is issued by the second test CA.
    if (!srv.start(cenario(*this), c.serverPem, c.serverKey, zuntest::testCerts().outraCa.certPem, &erro)) {
      // This method returns a bool, so an ASSERT cannot be used in it; the failure is recorded
      // here and the caller's ASSERT_TRUE stops the test.
      ADD_FAILURE() << erro.toStdString();
      return false;
    }
    // Built after the start, since the addresses need the base address of the running server. The
    // section is the one for the state SP and the environment taHomologacao set above; another
    // state or environment would find no section in this table.
    k.WebServices().SetParams({QStringLiteral("[NFe_SP_H]"),
                               QStringLiteral("NFeAutorizacao_4.00=") + srv.baseUrl() + kAut,
                               QStringLiteral("NFeRetAutorizacao_4.00=") + srv.baseUrl() + kRet,
                               QStringLiteral("NfeConsultaProtocolo_4.00=") + srv.baseUrl() + kCons});
    ws = std::make_unique<TWebServices>(&nfe, &nfe.NotasFiscais());
    return true;
  }
  NotaFiscal& Nota(int i) const { return *nfe.NotasFiscais().GetItem(i); }
  QString Chave(int i) const { return Nota(i).NumID(); }
  // Empty until the note has been signed.
  QString Digest(int i) const { return Nota(i).NFe().signature.DigestValue; }
  // Gives copies of the requests received so far on one path, in order of arrival. Later requests
  // do not show up in a list already taken, so the tests call it again after each step.
  QList<QJsonObject> Pedidos(const QString& caminho) const {
    QList<QJsonObject> r;
    for (const auto& v : srv.requests())
      if (v.toObject().value("path").toString() == caminho) r << v.toObject();
    return r;
  }
};

// Returns the text of the EOvException thrown by f, or an empty string when nothing was thrown;
// exceptions of other types go on to the test runner.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

TEST(EnvioLote, DuasNotasAssincronasComEsperaEProtocolos) {
  Loja a;
  ASSERT_TRUE(a.Iniciar([](const Loja& l) {
    // The first protocol comes from an authority in another time zone than the store's.
    const QString prots =
        Prot(l.Chave(0), 100, QStringLiteral("Autorizado o uso da NF-e"), l.Digest(0),
             QStringLiteral("135260000000001"))
            .replace(QStringLiteral("-03:00</dhRecbto>"), QStringLiteral("-04:00</dhRecbto>")) +
        Prot(l.Chave(1), 204, QStringLiteral("Rejeição: Duplicidade de NF-e"));
    // The road planned here: the batch gets a receipt, the receipt is asked three times (105, 105,
    // 104), and the 204 of the second note leads to one query by key.
    return Cenario({Resposta(Recebido())},
                   {Resposta(Processando()), Resposta(Processando()),
                    Resposta(RetReci(104, QStringLiteral("Lote processado"), prots))},
                   {Resposta(Autorizada(QStringLiteral("135260000000002")))});
  }));
  QList<TStatusOvNFe> estados;
  a.nfe.OnStatusChange = [&](TOvNFe* n) { estados << n->Status(); };
  a.nfe.Configuracoes().Geral().Salvar = true;

  // The space in front is deliberate: idLote must carry the text as given, while the file names
  // below use it trimmed, as in 17-env-lot.xml.
  ASSERT_TRUE(a.ws->Envia(QStringLiteral(" 17"))) << a.ws->Retorno().Msg;
  // Request and answer files named by the batch and by the receipt.
  QStringList salvos;
  for (QDirIterator it(a.pasta, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    salvos << QFileInfo(it.next()).fileName();
  for (const char* nome :
       {"17-env-lot.xml", "17-rec.xml", "351000000012345-ped-rec.xml", "351000000012345-pro-rec.xml"})
    EXPECT_TRUE(salvos.contains(QString::fromLatin1(nome))) << nome << " " << salvos.join(' ').toStdString();
  // One pair of busy and idle for each service and not for each request: the three receipt queries
  // show as a single stNFeRetRecepcao, and the last pair is the query by key for the duplicate.
  EXPECT_EQ(estados,
            (QList<TStatusOvNFe>{stNFeRecepcao, stIdle, stNFeRetRecepcao, stIdle, stNFeConsulta, stIdle}));

  // One batch with exactly the two signed notes, no declarations, the batch text as given.
  const auto envios = a.Pedidos(kAut);
  ASSERT_EQ(envios.size(), 1);
  const QString corpo = envios[0].value("body").toString();
  EXPECT_TRUE(corpo.contains(QStringLiteral(
      "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote> 17</idLote>"
      "<indSinc>0</indSinc><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe")))
      << corpo.left(600);
  // The opening bracket is part of the text searched for, so the enviNFe element does not count
  // and two notes give exactly 2.
  EXPECT_EQ(corpo.count(QStringLiteral("<NFe xmlns")), 2);
  EXPECT_FALSE(corpo.contains(QStringLiteral("<?xml")));
  EXPECT_LT(corpo.indexOf(a.Chave(0)), corpo.indexOf(a.Chave(1)));
  EXPECT_FALSE(corpo.contains(QStringLiteral("soap12:Header")));

  // Three receipt queries, never closer than a second.
  const auto consultas = a.Pedidos(kRet);
  ASSERT_EQ(consultas.size(), 3);
  // The server's own times of arrival are compared; 0.99 leaves a little slack below the full
  // second.
  for (int i = 1; i < consultas.size(); ++i)
    EXPECT_GE(consultas[i].value("time").toDouble() - consultas[i - 1].value("time").toDouble(), 0.99);
  EXPECT_TRUE(consultas[0].value("body").toString().contains(QStringLiteral(
      "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
      "<nRec>351000000012345</nRec></consReciNFe>")));
  // The component's own count must agree with what the server received, with the first query
  // included.
  EXPECT_EQ(a.ws->Retorno().Consultas(), 3);

  // The first note is authorised: its file is the processed note, valid by the schema.
  NotaFiscal& n1 = a.Nota(0);
  EXPECT_TRUE(n1.Confirmada());
  EXPECT_EQ(n1.NFe().procNFe.nProt, QStringLiteral("135260000000001"));
  const QString arquivo = n1.CalcularNomeArquivoCompleto();
  ASSERT_TRUE(QFile::exists(arquivo)) << arquivo;
  const QByteArray salvo = zuntest::readFile(arquivo);
  EXPECT_TRUE(salvo.contains("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"));
  // Checks the saved file against the schema; an empty list means that no error was found.
  EXPECT_EQ(zuntest::errosDoNfeProc(salvo), QStringList());
  // Its protocol's time keeps the authority's offset when the note is written again.
  EXPECT_TRUE(n1.GerarXML().contains("<dhRecbto>2026-12-16T10:00:01-04:00</dhRecbto>"));
  // The second was a duplicate: an earlier send of it arrived, so its key is asked (never sent
  // again) and the first send's protocol applied, with its processed note.
  NotaFiscal& n2 = a.Nota(1);
  EXPECT_TRUE(n2.Confirmada());
  EXPECT_EQ(n2.NFe().procNFe.nProt, QStringLiteral("135260000000002"));
  EXPECT_EQ(zuntest::errosDoNfeProc(zuntest::readFile(n2.CalcularNomeArquivoCompleto())), QStringList());
  const auto consultas2 = a.Pedidos(kCons);
  ASSERT_EQ(consultas2.size(), 1);
  EXPECT_TRUE(consultas2[0].value("body").toString().contains(QStringLiteral("<chNFe>") + a.Chave(1)));
  // The duplicate's outcome was cleared up by its key query, so the record of sends without an
  // answer must end up empty.
  EXPECT_TRUE(a.ws->SemResposta().Ler().isEmpty());
  // The receipt's outcome text lists the duplicate as the receipt gave it.
  EXPECT_EQ(a.ws->Retorno().Msg,
            QStringLiteral("Nota(s) não confirmadas:\r\n2->204-Rejeição: Duplicidade de NF-e\r\n"));
  // After the receipt these fields describe the authorised note, not the last protocol read, which
  // was the rejected duplicate; in the same way cStat is the 100 of the protocol and not the 104
  // of the batch.
  EXPECT_EQ(a.ws->Retorno().ChaveNFe, a.Chave(0));
  EXPECT_EQ(a.ws->Retorno().Protocolo, QStringLiteral("135260000000001"));
  EXPECT_EQ(a.ws->Retorno().cStat, 100);
  EXPECT_EQ(a.nfe.Status(), stIdle);
}

TEST(EnvioLote, SincronoAutorizaSemConsultarRecibo) {
  Loja a;
  ASSERT_TRUE(a.Iniciar(
      [](const Loja& l) {
        // A synchronous answer carries the protocol inside retEnviNFe itself, with no receipt, so
        // the scenario has nothing for the receipt path.
        return Cenario({Resposta(RetEnvi(
            104, QStringLiteral("Lote processado"),
            Prot(l.Chave(0), 100, QStringLiteral("Autorizado o uso da NF-e"), l.Digest(0),
                 QStringLiteral("135260000000009"))
                .replace(QStringLiteral("-03:00</dhRecbto>"), QStringLiteral("-04:00</dhRecbto>"))))});
      },
      1));
  ASSERT_TRUE(a.ws->Envia(2, true));
  EXPECT_EQ(a.Pedidos(kAut).size(), 1);
  EXPECT_TRUE(a.Pedidos(kRet).isEmpty());
  EXPECT_TRUE(a.Pedidos(kAut)[0].value("body").toString().contains(QStringLiteral("<indSinc>1</indSinc>")));
  // The batch was answered with 104, but the object must show the status and the reason of the
  // note's protocol, here 100.
  EXPECT_EQ(a.ws->Enviar().cStat, 100);
  EXPECT_EQ(a.ws->Enviar().Msg, QStringLiteral("Autorizado o uso da NF-e"));
  EXPECT_TRUE(a.Nota(0).Confirmada());
  EXPECT_EQ(a.Nota(0).NFe().procNFe.nProt, QStringLiteral("135260000000009"));
  EXPECT_EQ(zuntest::errosDoNfeProc(zuntest::readFile(a.Nota(0).CalcularNomeArquivoCompleto())),
            QStringList());
  // The protocol's time keeps the offset the authority wrote, not the store's.
  EXPECT_TRUE(a.Nota(0).GerarXML().contains("<dhRecbto>2026-12-16T10:00:01-04:00</dhRecbto>"));
}

TEST(EnvioLote, SincronoRespondidoComReciboSegueParaAConsulta) {
  Loja a;
  ASSERT_TRUE(a.Iniciar(
      [](const Loja& l) {
        // The authority may answer a synchronous request with 103 and a receipt all the same. The
        // component then has to go on as in an asynchronous send, or the note would be left
        // without its protocol.
        return Cenario({Resposta(Recebido())},
                       {Resposta(RetReci(104, QStringLiteral("Lote processado"),
                                         Prot(l.Chave(0), 100, QStringLiteral("Autorizado o uso da NF-e"),
                                              l.Digest(0), QStringLiteral("135260000000010"))))});
      },
      1));
  ASSERT_TRUE(a.ws->Envia(3, true));
  EXPECT_EQ(a.Pedidos(kRet).size(), 1);
  EXPECT_TRUE(a.Nota(0).Confirmada());
}

TEST(EnvioLote, LoteCompactadoConferidoPeloServidor) {
  Loja a;
  ASSERT_TRUE(a.Iniciar(
      [](const Loja& l) {
        QJsonObject aut = Resposta(Recebido());
        // The pieces are handed to the server to be looked for in the unpacked batch, because the
        // test sees the request body in its packed form. They cover the head of the batch, the
        // note's key and the end, so a truncated batch would not pass.
        aut.insert("require_inflated",
                   QJsonArray{"<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                              "<idLote>5</idLote><indSinc>0</indSinc><NFe xmlns",
                              l.Chave(0), "</NFe></enviNFe>"});
        return Cenario({aut},
                       {Resposta(RetReci(104, QStringLiteral("Lote processado"),
                                         Prot(l.Chave(0), 100, QStringLiteral("Autorizado o uso da NF-e"),
                                              l.Digest(0), QStringLiteral("135260000000011"))))});
      },
      1));
  // The third argument asks for the compressed form, which changes both the wrapper element and
  // the SOAP action checked below.
  ASSERT_TRUE(a.ws->Envia(5, false, true)) << a.ws->Enviar().Msg;
  const QJsonObject pedido = a.Pedidos(kAut).value(0);
  EXPECT_TRUE(pedido.value("body").toString().contains(
      QStringLiteral("<nfeDadosMsgZip xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">")));
  // The closing quote belongs to the text compared, since the header's value is itself quoted.
  EXPECT_TRUE(pedido.value("headers")
                  .toObject()
                  .value("SOAPAction")
                  .toString()
                  .endsWith(QStringLiteral("/nfeAutorizacaoLoteZIP\"")));
  EXPECT_TRUE(a.Nota(0).Confirmada());
}

TEST(EnvioLote, AmbienteDiferenteETamanhoExcedidoNaoEnviamNada) {
  Loja a;
  ASSERT_TRUE(a.Iniciar([](const Loja&) { return Cenario({Resposta(Recebido())}); }, 1));
  // Changes the field in the loaded note after signing; the check before sending reads it there,
  // so the note need not be signed again.
  a.Nota(0).NFe().Ide.tpAmb = taProducao;
  EXPECT_EQ(Mensagem([&] { a.ws->Envia(1); }),
            QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                           "(Configuracoes.WebServices.Ambiente)"));
  // Put back so that the next send gets past the check of the environment and reaches the one of
  // the size.
  a.Nota(0).NFe().Ide.tpAmb = taHomologacao;
  // A signed note padded past the limit of the request message.
  QByteArray grande = a.Nota(0).XMLOriginal();
  // The spaces alone come to 520000 bytes, about 508 Kbytes of 1024, so the message is over the
  // limit of 500 whatever the size of the note itself.
  grande.replace("</infNFe>", QByteArray(520000, ' ') + "</infNFe>");
  a.Nota(0).SetXMLOriginal(grande);
  const QString m = Mensagem([&] { a.ws->Envia(1); });
  EXPECT_TRUE(
      m.startsWith(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")) &&
      m.endsWith(QStringLiteral(" Kbytes")))
      << m;
  // Both refusals come before any request, and the component must be back in its idle state after
  // them.
  EXPECT_TRUE(a.srv.requests().isEmpty());
  EXPECT_EQ(a.nfe.Status(), stIdle);
}

TEST(EnvioLote, ProtocoloComDigestDiferenteRecusadoSemPerderOsOutros) {
  Loja a;
  ASSERT_TRUE(a.Iniciar([](const Loja& l) {
    // The first protocol has a digest that is not the note's, the second the right one, so a
    // single receipt answer holds one protocol to refuse and one to take.
    const QString prots =
        Prot(l.Chave(0), 100, QStringLiteral("Autorizado o uso da NF-e"),
             QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="), QStringLiteral("135260000000021")) +
        Prot(l.Chave(1), 100, QStringLiteral("Autorizado o uso da NF-e"), l.Digest(1),
             QStringLiteral("135260000000022"));
    return Cenario({Resposta(Recebido())},
                   {Resposta(RetReci(104, QStringLiteral("Lote processado"), prots))});
  }));
  // The error is raised after the whole receipt has been gone through: the checks below find the
  // second note confirmed although the first one, ahead of it, was refused.
  const QString m = Mensagem([&] { a.ws->Envia(8); });
  EXPECT_TRUE(m.startsWith(QStringLiteral("O lote 8 foi enviado e a resposta do autorizador não foi obtida "
                                          "(protocolo recusado: DigestValue do documento ") +
                           a.Chave(0) + QStringLiteral(" não confere.)")))
      << m;
  // A refused protocol must leave no trace in the note: no status, no protocol number and no
  // processed form of its XML.
  EXPECT_EQ(a.Nota(0).cStat(), 0);
  EXPECT_TRUE(a.Nota(0).NFe().procNFe.nProt.isEmpty());
  EXPECT_FALSE(a.Nota(0).XMLOriginal().contains("nfeProc"));
  EXPECT_TRUE(a.Nota(1).Confirmada());
  EXPECT_EQ(zuntest::errosDoNfeProc(a.Nota(1).XMLOriginal()), QStringList());
  // The refused note is authorised at the authority as far as anyone knows: not sent again.
  EXPECT_TRUE(a.ws->SemResposta().Contem(a.Chave(0), TEnviosSemResposta::TipoNFe()));
  EXPECT_FALSE(a.ws->SemResposta().Contem(a.Chave(1), TEnviosSemResposta::TipoNFe()));
}

TEST(EnvioLote, LoteAindaEmProcessamentoAposAsTentativas) {
  Loja a;
  ASSERT_TRUE(
      a.Iniciar([](const Loja&) { return Cenario({Resposta(Recebido())}, {Resposta(Processando())}); }, 1));
  // Set after Iniciar, which had put 5 attempts and 1000 ms.
  a.nfe.Configuracoes().WebServices().SetTentativas(2);
  a.nfe.Configuracoes().WebServices().SetIntervaloTentativas(500);
  const QString m = Mensagem([&] { a.ws->Envia(9); });
  EXPECT_TRUE(m.contains(QStringLiteral("(lote ainda em processamento)"))) << m;
  const auto consultas = a.Pedidos(kRet);
  // Two attempts make three requests: the first query and two repeats, each answered with 105.
  ASSERT_EQ(consultas.size(), 3);
  // The interval was set to 500 ms, yet the queries are still about a second apart: the component
  // keeps a lower bound of its own, whatever the configuration says.
  EXPECT_GE(consultas[2].value("time").toDouble() - consultas[1].value("time").toDouble(), 0.99);
  const auto registrados = a.ws->SemResposta().DaChave(a.Chave(0));
  ASSERT_EQ(registrados.size(), 1);
  // The record keeps the receipt along with the batch number, so the batch can still be traced
  // after the send has ended with an error.
  EXPECT_EQ(registrados[0].Recibo, kRecibo);
  EXPECT_EQ(registrados[0].Lote, QStringLiteral("9"));
}

TEST(EnvioLote, ConsultaSemRespostaNaoRejeitaEAProximaAutoriza) {
  Loja a;
  ASSERT_TRUE(a.Iniciar(
      [](const Loja& l) {
        // The receipt answers are used up in this order: the first, late, by the send of batch 11;
        // the second, which authorises, by the direct call of Executar; the third, late again, by
        // the last query. The path of the query by key has no answers, which makes the send of
        // batch 12 fail at that step.
        return Cenario({Resposta(Recebido())},
                       {Resposta(Processando(), 3),
                        Resposta(RetReci(104, QStringLiteral("Lote processado"),
                                         Prot(l.Chave(0), 100, QStringLiteral("Autorizado o uso da NF-e"),
                                              l.Digest(0), QStringLiteral("135260000000031")))),
                        Resposta(Processando(), 3)});
      },
      1));
  // Shorter than the delay of 3 in the scenario, so the late answers run into the time limit.
  a.nfe.Configuracoes().WebServices().SetTimeOut(1500);
  a.nfe.Configuracoes().WebServices().SetTimeOutPorThread(true);
  const QString m = Mensagem([&] { a.ws->Envia(11); });
  EXPECT_TRUE(
      m.startsWith(QStringLiteral("O lote 11 foi enviado e a resposta do autorizador não foi obtida "
                                  "(consulta do recibo 351000000012345: ")))
      << m;
  EXPECT_TRUE(m.contains(QStringLiteral("é desconhecida (não foram rejeitadas)"))) << m;
  // A receipt query without an answer says nothing about the note, so its status must stay 0 and
  // not turn into a rejection.
  EXPECT_EQ(a.Nota(0).cStat(), 0);
  EXPECT_EQ(a.nfe.Status(), stIdle);
  // Sending again before the outcome is known sends nothing: the key is asked, and when that
  // query fails too the note stays unknown.
  const QString m2 = Mensagem([&] { a.ws->Envia(12); });
  EXPECT_TRUE(m2.startsWith(QStringLiteral("A nota 1 (chave ") + a.Chave(0) +
                            QStringLiteral(") não foi enviada: um envio anterior dela não teve resposta")))
      << m2;
  EXPECT_EQ(a.Pedidos(kAut).size(), 1);
  EXPECT_TRUE(a.ws->SemResposta().Contem(a.Chave(0), TEnviosSemResposta::TipoNFe()));
  // The next receipt query authorises it, and the record lets it go.
  ASSERT_TRUE(a.ws->Retorno().Executar());
  EXPECT_TRUE(a.Nota(0).Confirmada());
  EXPECT_EQ(a.Nota(0).NFe().procNFe.nProt, QStringLiteral("135260000000031"));
  EXPECT_TRUE(a.ws->SemResposta().Ler().isEmpty());
  // A later query that gets no answer takes nothing away from the note.
  EXPECT_FALSE(Mensagem([&] { a.ws->Retorno().Executar(); }).isEmpty());
  EXPECT_TRUE(a.Nota(0).Confirmada());
  EXPECT_EQ(a.Nota(0).NFe().procNFe.nProt, QStringLiteral("135260000000031"));
}

TEST(EnvioLote, EnvioSemRespostaFicaPendenteAteAConsulta) {
  Loja a;
  ASSERT_TRUE(a.Iniciar(
      [](const Loja&) {
        // Here it is the answer to the batch itself that comes late, so there is no receipt to ask
        // about and the key is the one way to learn the outcome.
        return Cenario({Resposta(Recebido(), 3)}, {},
                       {Resposta(Autorizada(QStringLiteral("135260000000041")))});
      },
      1));
  a.nfe.Configuracoes().WebServices().SetTimeOut(1500);
  a.nfe.Configuracoes().WebServices().SetTimeOutPorThread(true);
  const QString m = Mensagem([&] { a.ws->Envia(13); });
  EXPECT_TRUE(m.startsWith(QStringLiteral(
      "O lote 13 foi enviado e a resposta do autorizador não foi obtida (tempo limite esgotado")))
      << m;
  EXPECT_TRUE(m.contains(QStringLiteral("o próximo envio consulta a situação pela chave"))) << m;
  EXPECT_EQ(a.Nota(0).cStat(), 0);
  // The record is found by the note's key. It carries the batch number and the time of the send,
  // though no answer was ever received for it.
  const auto registrados = a.ws->SemResposta().DaChave(a.Chave(0));
  ASSERT_EQ(registrados.size(), 1);
  EXPECT_EQ(registrados[0].Lote, QStringLiteral("13"));
  EXPECT_TRUE(registrados[0].Quando.isValid());
  // Another component on the same folder (the next run of the program) sends nothing: it asks
  // the key, takes the protocol of the first send and saves the processed note.
  TOvNFe outro;
  // Takes over the folder, the certificate and the endpoint table in one go. The CA file of the
  // next line is not part of the configuration and has to be passed on separately.
  outro.Configuracoes().Assign(a.nfe.Configuracoes());
  outro.SSL().ArquivoCAsHTTP = a.nfe.SSL().ArquivoCAsHTTP;
  // The same signed XML, and so the same key; a note generated anew could differ from the one the
  // authority received.
  outro.NotasFiscais().LoadFromString(QString::fromUtf8(a.Nota(0).XMLOriginal()));
  // Envia reports success although nothing is sent: the note ends up authorised by the query of
  // its key.
  ASSERT_TRUE(outro.WebServices().Envia(14)) << outro.WebServices().Consulta().Msg;
  NotaFiscal& n = *outro.NotasFiscais().Items(0);
  EXPECT_TRUE(n.Confirmada());
  EXPECT_EQ(n.NFe().procNFe.nProt, QStringLiteral("135260000000041"));
  EXPECT_TRUE(zuntest::readFile(n.CalcularNomeArquivoCompleto()).contains("<nProt>135260000000041</nProt>"));
  // Still the one send of the first component; the second added the query by key and nothing else.
  EXPECT_EQ(a.Pedidos(kAut).size(), 1);
  EXPECT_EQ(a.Pedidos(kCons).size(), 1);
  // Read through the first component: the second one took the key out of the record, and since
  // both share the folder the first must see it gone.
  EXPECT_TRUE(a.ws->SemResposta().Ler().isEmpty());
}

// No connection: nothing reached the authority, so nothing is left unknown.
TEST(EnvioLote, SemConexaoNadaFicaPendente) {
  Loja a;
  ASSERT_TRUE(a.Iniciar([](const Loja&) { return Cenario({Resposta(Recebido())}); }, 1));
  // Stopped after Iniciar, so that the endpoint table points to an address where nobody listens
  // any more.
  a.srv.stop();
  const QString m = Mensagem([&] { a.ws->Envia(16); });
  EXPECT_TRUE(m.contains(QStringLiteral("Erro Interno: 7"))) << m;
  // This phrase opens the message for an unknown outcome; it would be wrong here, because the
  // batch did not leave the store.
  EXPECT_FALSE(m.contains(QStringLiteral("foi enviado"))) << m;
  EXPECT_TRUE(a.ws->SemResposta().Ler().isEmpty());
}

TEST(EnvioLote, CinquentaEUmaNotasNaoEnviamNada) {
  Loja a;
  ASSERT_TRUE(a.Iniciar([](const Loja&) { return Cenario({Resposta(Recebido())}); }, 1));
  // Notes 2 to 51 join the one that Iniciar made, 51 in all, one above the limit. They are left
  // unsigned on purpose, for the last check of this test.
  for (int i = 2; i <= 51; ++i) {
    NotaFiscal* n = a.nfe.NotasFiscais().Add();
    zuntest::preencherNotaFixture(n->NFe());
    n->NFe().Ide.nNF = i;
    n->NFe().Ide.tpAmb = taHomologacao;
  }
  // Goes through the component's own Enviar, which would also sign the notes, and not through ws
  // as the other tests do.
  EXPECT_EQ(Mensagem([&] { a.nfe.Enviar(QStringLiteral("51")); }),
            QStringLiteral(
                "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
  EXPECT_TRUE(a.srv.requests().isEmpty());
  // Nothing was signed either: the last note was never generated.
  EXPECT_TRUE(a.Nota(50).XMLOriginal().isEmpty());
}

namespace {

// The answer texts of the authority with the NF-e namespace on a prefix, as some servers write it.
QString Prefixado(QString xml) {
  static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z])"));
  // Puts the prefix on opening and closing tags alike: <cStat> becomes <p:cStat> and </cStat>
  // becomes </p:cStat>. An XML declaration is left alone, as a question mark follows its bracket
  // and not a letter.
  xml.replace(tag, QStringLiteral("<\\1p:\\2"));
  // With the prefix in place the default namespace has to be declared for p instead, or the prefix
  // would be unbound and the answer not well formed.
  xml.replace(QStringLiteral("p:retEnviNFe xmlns="), QStringLiteral("p:retEnviNFe xmlns:p="));
  return xml.replace(QStringLiteral("<p:protNFe "), QStringLiteral("<p:protNFe xmlns:p=\"") +
                                                        NFeXml::NamespaceNFe() + QStringLiteral("\" "));
}

// A whole answer as the bytes the authority sends, around a result.
QByteArray Envelope(const QString& result) {
  return QByteArray(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
             "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg "
             "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">") +
         result.toUtf8() + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// The body travels in base64 because the scenario is JSON, which could not carry the invalid bytes
// of some cases.
QJsonObject Bytes(const QByteArray& corpo, int status = 200) {
  return QJsonObject{{"status", status}, {"body_b64", QString::fromLatin1(corpo.toBase64())}};
}

}  // namespace

// Answers that are damaged or forged, each with its outcome: the protocol is taken as the
// element parsed and written in the NF-e namespace, a processed note that would not be one is
// not written, and an answer that is not whole or not sound leaves the note's outcome unknown,
// so that the next send asks its key instead of sending it again.
TEST(EnvioLote, RespostasMalformadasOuForjadasCadaDesfecho) {
  const QString autorizado = QStringLiteral("Autorizado o uso da NF-e");
  const QString nProt = QStringLiteral("135260000000051");
  // A sound synchronous answer with the key and the status left open. The digest is the note's
  // own, so that in each case the outcome rests on the damage done and not on the digest check.
  // The replace touches the protocol alone, as the batch has status 104.
  const auto sincrono = [&](const Loja& l, const QString& chave,
                            const QString& cStat = QStringLiteral("100")) {
    return RetEnvi(
        104, QStringLiteral("Lote processado"),
        Prot(chave, 100, autorizado, l.Digest(0), nProt)
            .replace(QStringLiteral("<cStat>100</cStat>"), QStringLiteral("<cStat>%1</cStat>").arg(cStat)));
  };
  struct Caso {
    const char* nome;
    // A function and not a text, because each case signs its note in a new store and the answer
    // needs that note's key and digest.
    std::function<QJsonObject(const Loja&)> resposta;
    QString desfecho;  // empty: authorised; else a part of the message of the unknown outcome
  } casos[] = {
      {"the NF-e namespace on a prefix",
       [&](const Loja& l) { return Resposta(Prefixado(sincrono(l, l.Chave(0)))); },
       {}},
      {"an escaped tag before the key",
       [&](const Loja& l) { return Resposta(sincrono(l, QStringLiteral("&lt;b&gt;") + l.Chave(0))); },
       QStringLiteral("a chave \"<b>35")},
      {"a character reference before the key",
       [&](const Loja& l) { return Resposta(sincrono(l, QStringLiteral("&#65;") + l.Chave(0))); },
       QStringLiteral("a chave \"A35")},
      {"a tab and a line break around the key",
       [&](const Loja& l) {
         return Resposta(sincrono(l, QStringLiteral("\t") + l.Chave(0) + QStringLiteral("\n")));
       },
       QStringLiteral("não tem 44 algarismos")},
      {"invalid bytes before the key",
       [&](const Loja& l) {
         // The two marks are swapped for the bytes FF FE after the text has become UTF-8, since a
         // QString could not yield them; neither byte can occur in valid UTF-8.
         return Bytes(Envelope(sincrono(l, QStringLiteral("@@") + l.Chave(0))).replace("@@", "\xff\xfe"));
       },
       QStringLiteral("Resposta malformada do autorizador (HTTP 200): XML inválido na linha 1")},
      {"the batch status 1OO",
       [&](const Loja& l) {
         // The letter O twice in place of the zeros, in the status of the batch; a lenient number
         // parser could read it as 1 or 0, so the component has to refuse the text as it stands.
         return Resposta(
             sincrono(l, l.Chave(0))
                 .replace(QStringLiteral("<cStat>104</cStat>"), QStringLiteral("<cStat>1OO</cStat>")));
       },
       QStringLiteral("a tag <cStat> deve ter três algarismos e tem \"1OO\"")},
      {"the protocol status -100",
       [&](const Loja& l) { return Resposta(sincrono(l, l.Chave(0), QStringLiteral("-100"))); },
       QStringLiteral("a tag <cStat> deve ter três algarismos e tem \"-100\"")},
      {"the envelope cut in its tail",
       [&](const Loja& l) {
         // The closing tag </soap:Envelope> has 16 characters, so taking off 12 leaves </so. The
         // protocol inside is whole, and still the answer must be refused, as its end did not
         // arrive.
         const QByteArray inteira = Envelope(sincrono(l, l.Chave(0)));
         return Bytes(inteira.left(inteira.size() - 12));
       },
       QStringLiteral("Resposta malformada do autorizador (HTTP 200): XML inválido")},
      {"invalid UTF-8 in the reason",
       [&](const Loja& l) {
         // C3 opens a two-byte UTF-8 character, but 28 is an opening parenthesis and cannot
         // continue it. The damage sits in the reason of the batch, away from the key and the
         // protocol, and must spoil the answer all the same.
         return Bytes(
             Envelope(sincrono(l, l.Chave(0))).replace("Lote processado", "Lote \xc3\x28processado"));
       },
       QStringLiteral("Resposta malformada do autorizador (HTTP 200): XML inválido")},
      {"the SOAP Body twice",
       [&](const Loja& l) {
         QByteArray e = Envelope(sincrono(l, l.Chave(0)));
         // The 12 is the length of </soap:Body>, so f lies just past the first Body and the span
         // from a to f is the whole element. Inserting its copy at f gives two equal bodies, one
         // after the other.
         const qsizetype a = e.indexOf("<soap:Body>"), f = e.indexOf("</soap:Body>") + 12;
         return Bytes(e.insert(f, e.mid(a, f - a)));
       },
       QStringLiteral("o envelope SOAP tem 2 elementos Body")},
      {"HTTP 500",
       [](const Loja&) { return Bytes("<html><body>Erro interno do servidor</body></html>", 500); },
       QStringLiteral("Início da resposta: \"<html><body>Erro interno do servidor</body></html>\"")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Loja a;
    ASSERT_TRUE(a.Iniciar(
        [&](const Loja& l) {
          // The query by key answers with a protocol ending in 52, the damaged answers carry one
          // ending in 51. The number found in a note therefore tells which of the two answers it
          // was taken from.
          return Cenario({c.resposta(l)}, {}, {Resposta(Autorizada(QStringLiteral("135260000000052")))});
        },
        1));
    const QString m = Mensagem([&] { a.ws->Envia(13, true); });
    // The authorised case ends here with its own checks; the rest of the loop body is for the
    // answers that leave the outcome unknown.
    if (c.desfecho.isEmpty()) {
      EXPECT_TRUE(m.isEmpty()) << m;
      EXPECT_TRUE(a.Nota(0).Confirmada());
      EXPECT_EQ(a.Nota(0).NFe().procNFe.nProt, nProt);
      // Both the saved file and the XML kept in memory are checked, since the protocol came with a
      // prefix and has to be written in the plain NF-e namespace in the two of them.
      EXPECT_EQ(zuntest::errosDoNfeProc(zuntest::readFile(a.Nota(0).CalcularNomeArquivoCompleto())),
                QStringList());
      EXPECT_EQ(zuntest::errosDoNfeProc(a.Nota(0).XMLOriginal()), QStringList());
      continue;
    }
    EXPECT_TRUE(
        m.startsWith(QStringLiteral("O lote 13 foi enviado e a resposta do autorizador não foi obtida (")))
        << m;
    EXPECT_TRUE(m.contains(c.desfecho)) << m;
    // The note must look as if no answer had come: no status and no processed form, even where the
    // answer held a protocol that says 100.
    EXPECT_EQ(a.Nota(0).cStat(), 0);
    EXPECT_FALSE(a.Nota(0).XMLOriginal().contains("nfeProc"));
    EXPECT_TRUE(a.ws->SemResposta().Contem(a.Chave(0), TEnviosSemResposta::TipoNFe()));
    // The next send, by another component on the same folder, asks the key first and takes
    // the protocol of the first send.
    TOvNFe outro;
    outro.Configuracoes().Assign(a.nfe.Configuracoes());
    outro.SSL().ArquivoCAsHTTP = a.nfe.SSL().ArquivoCAsHTTP;
    outro.NotasFiscais().LoadFromString(QString::fromUtf8(a.Nota(0).XMLOriginal()));
    ASSERT_TRUE(outro.WebServices().Envia(14, true)) << outro.WebServices().Consulta().Msg;
    NotaFiscal& n = *outro.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(n.NFe().procNFe.nProt, QStringLiteral("135260000000052"));
    EXPECT_EQ(zuntest::errosDoNfeProc(zuntest::readFile(n.CalcularNomeArquivoCompleto())), QStringList());
    // Counts the requests of both components: one send in all, and one query by key in place of a
    // second send.
    EXPECT_EQ(a.Pedidos(kAut).size(), 1);
    EXPECT_EQ(a.Pedidos(kCons).size(), 1);
    // Once the key query has given the outcome, the key leaves the record that both components
    // share.
    EXPECT_TRUE(a.ws->SemResposta().Ler().isEmpty());
  }
}
