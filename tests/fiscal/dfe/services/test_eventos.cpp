// Event service and the component's event operations against the tax-authority stand-in:
// the signed batch as received, answers matched to their own events, the processed event
// file, the national environment for manifestations, the limits and the completion of the
// events from the settings and the loaded notes.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdlib>

#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/messages/retornoevento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovxmlutil.h"
#include "nfe/esquema.h"
#include "qt_gtest_print.h"
#include "sefazstandin.h"
#include "standincerts.h"
#include "testcerts.h"
#include "testenv.h"

namespace {

const QString kSP = QStringLiteral("/ws/NFeRecepcaoEvento4");
const QString kAN = QStringLiteral("/ws/RecepcaoEventoAN");
const QString kConsulta = QStringLiteral("/ws/NFeConsultaProtocolo4");
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// The same arguments give the same key, so a test can build it again instead of storing it. Tests
// that need several notes vary the number, as in Chave(123) and Chave(124).
QString Chave(int numero = 123, int serie = 1) {
  return ComporChaveDFe(35, TDateTime::EncodeDate(2026, 12, 1), QStringLiteral("12345678000195"), serie,
                        numero, 1, 12345678, 55);
}

// One answer item of the authority.
QString RetEvento(const QString& chave, const QString& codigo, int seq, int cStat, const QString& prot) {
  // The order of the arg calls matters, since each fills the lowest markers left: cStat takes %1,
  // the two-string call fills %2 and %3 in one pass, then seq takes %4 and prot %5. The element
  // declares no namespace of its own and inherits it from the answer it is placed in.
  return QStringLiteral(
             "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
             "<cOrgao>35</cOrgao><cStat>%1</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
             "<chNFe>%2</chNFe><tpEvento>%3</tpEvento><xEvento>Evento</xEvento><nSeqEvento>%4</nSeqEvento>"
             "<dhRegEvento>2026-12-16T10:31:00-03:00</dhRegEvento><nProt>%5</nProt></infEvento></retEvento>")
      .arg(cStat)
      .arg(chave, codigo)
      .arg(seq)
      .arg(prot);
}

// cStat here is the result of the batch, apart from the cStat inside each item. The reason text
// stays "Lote de evento processado" even for a rejection such as 489, which is why the tests of
// rejected batches expect that message.
QString Lote(const QString& itens, int cStat = 128) {
  // The arg call binds only to the middle literal, so the text of itens is joined afterwards and
  // is not searched for markers.
  return QStringLiteral("<retEnvEvento versao=\"1.00\" ") + kNs +
         QStringLiteral(
             "><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>"
             "<cStat>%1</cStat><xMotivo>Lote de evento processado</xMotivo>")
             .arg(cStat) +
         itens + QStringLiteral("</retEnvEvento>");
}

struct Ambiente {
  zuntest::SefazStandIn srv;
  TOvNFe nfe;
  QString pasta = zuntest::makeTempDir(QStringLiteral("eventos"));

  // Starts the server first because the service addresses below need its base URL. A failed start
  // is reported with its text and returned as false, so callers wrap the call in ASSERT_TRUE to
  // stop there.
  bool Iniciar(const QJsonObject& caminhos) {
    const auto& c = zuntest::standInCerts();
    QString erro;
    const QString cenario = QString::fromUtf8(QJsonDocument(QJsonObject{{"paths", caminhos}}).toJson());
    const bool ok = srv.start(cenario, c.serverPem, c.serverKey, zuntest::testCerts().ca.certPem, &erro);
    EXPECT_TRUE(ok) << erro.toStdString();
    const auto& t = zuntest::testCerts();
    TConfiguracoesNFe& cf = nfe.Configuracoes();
    cf.Geral().SetSSLLib(libOpenSSL);
    // This is a different switch from Arquivos().Salvar, which the tests that read the processed
    // event file turn on themselves.
    cf.Geral().Salvar = false;
    cf.Certificados().SetArquivoPFX(t.loja.pfx);
    cf.Certificados().SetSenha(t.senha);
    cf.WebServices().SetUF(QStringLiteral("SP"));
    cf.WebServices().Ambiente = taHomologacao;
    // With the offset taken from the state, the expected -03:00 does not depend on the zone of the
    // machine running the tests.
    cf.WebServices().TimeZoneConf().SetModoDeteccao(tzFIS);
    const QString base = srv.baseUrl();
    // The list reads like an INI file: a section line, then its name=address lines. SP and the
    // national environment get different event paths on the same server, so a test can tell from
    // the path alone which one was chosen.
    cf.WebServices().SetParams(
        {QStringLiteral("[NFe_SP_H]"), QStringLiteral("RecepcaoEvento_1.00=") + base + kSP,
         QStringLiteral("NfeConsultaProtocolo_4.00=") + base + kConsulta, QStringLiteral("[NFe_AN_H]"),
         QStringLiteral("RecepcaoEvento_1.00=") + base + kAN});
    cf.Arquivos().SetPathSchemas(zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4"));
    cf.Arquivos().SetPathSalvar(pasta);
    cf.Arquivos().PathEvento = pasta + QStringLiteral("/eventos");
    nfe.SSL().ArquivoCAsHTTP = t.ca.certPem;
    return ok;
  }

  // Adds an event to the component's own list and fills the details of several types at once, so
  // one helper serves cancellations, correction letters and manifestations. The reference points
  // into that list: changes made through it before EnviarEvento are sent, and it must not be used
  // after Clear().
  TInfEvento& Evento(TfisTpEvento tipo, const QString& chave, int seq = 1) {
    TInfEvento& e = nfe.EventoNFe().Evento.New()->InfEvento;
    e.tpEvento = tipo;
    e.chNFe = chave;
    e.nSeqEvento = seq;
    e.CNPJ = QStringLiteral("12345678000195");
    // A fixed time lets the tests compare text: with the offset of SP it is written as
    // 2026-12-16T10:30:00-03:00.
    e.dhEvento = TDateTime::EncodeDateTime(2026, 12, 16, 10, 30, 0, 0);
    e.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
    e.detEvento.nProt = QStringLiteral("135260000000001");
    e.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    return e;
  }

  // The message bodies received on a path.
  QStringList Corpos(const QString& caminho) const {
    // The list is empty when nothing arrived on the path, and value(0) on it gives an empty string
    // rather than failing. Tests that need the exact bytes read body_b64 from the requests
    // instead.
    QStringList r;
    for (const auto& v : srv.requests())
      if (v.toObject().value("path").toString() == caminho) r << v.toObject().value("body").toString();
    return r;
  }
};

// Each string answers one request on the path, in turn: a test that sends a cancellation and then
// a letter lists two.
QJsonArray Respostas(const QStringList& resultados) {
  QJsonArray a;
  for (const QString& r : resultados) a.append(QJsonObject{{"status", 200}, {"result", r}});
  return a;
}

// Returns an empty string when f does not throw, so comparing the result with a non-empty text
// also proves that the exception came. Other exception types pass through and fail the test.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

TEST(EventoServico, CancelamentoGravaEventoProcessadoQueValidaNosEsquemas) {
  Ambiente a;
  const QString chave = Chave();
  ASSERT_TRUE(a.Iniciar({{kSP, Respostas({Lote(RetEvento(chave, "110111", 1, 135, "135260000000099"))})}}));
  // Without this there would be no file to read back through NomeArquivo further down.
  a.nfe.Configuracoes().Arquivos().Salvar = true;
  a.Evento(teCancelamento, chave);
  ASSERT_TRUE(a.nfe.EnviarEvento(1));

  const QStringList corpos = a.Corpos(kSP);
  ASSERT_EQ(corpos.size(), 1);
  // Takes the batch out of its SOAP envelope, because the schema describes envEvento alone.
  const QString env = ExtrairConteudoTag(corpos.at(0), QStringLiteral("nfeDadosMsg"));
  EXPECT_TRUE(env.contains(QStringLiteral("<envEvento ") + kNs +
                           QStringLiteral(" versao=\"1.00\"><idLote>1</idLote><evento ")))
      << env;
  EXPECT_EQ(zuntest::errosDeEsquema(env.toUtf8(),
                                    zuntest::fixturesDir() + "/schemas/PL_009_V4/envEventoCancNFe_v1.00.xsd"),
            QStringList());

  const TInfEventoCollectionItem& item = *a.nfe.EventoNFe().Evento.Items(0);
  // The Id is "ID", the type code, the key and the sequence in two digits: 2 + 6 + 44 + 2 = 54
  // characters.
  const QString id = QStringLiteral("ID110111") + chave + QStringLiteral("01");
  EXPECT_EQ(item.InfEvento.id, id);
  EXPECT_EQ(item.InfEvento.id.size(), 54);
  EXPECT_EQ(item.RetInfEvento.cStat, 135);
  EXPECT_EQ(item.RetInfEvento.nProt, QStringLiteral("135260000000099"));
  const QString arquivo = item.RetInfEvento.NomeArquivo;
  // mid(2) drops the "ID" prefix, so the file name begins with the type code 110111 followed by
  // the key and 01.
  EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/") + id.mid(2) + QStringLiteral("-procEventoNFe.xml")))
      << arquivo;
  EXPECT_TRUE(arquivo.startsWith(a.pasta + QStringLiteral("/eventos"))) << arquivo;
  const QByteArray proc = zuntest::readFile(arquivo);
  ASSERT_FALSE(proc.isEmpty());
  EXPECT_TRUE(proc.contains("<dhEvento>2026-12-16T10:30:00-03:00</dhEvento>")) << proc.toStdString();
  EXPECT_EQ(
      zuntest::errosDeEsquema(proc, zuntest::fixturesDir() + "/schemas/PL_009_V4/procEventoNFe_v1.00.xsd"),
      QStringList())
      << proc.toStdString();
  // The same file must also pass the schema set made for the cancellation, not just the general
  // one for processed events.
  EXPECT_EQ(
      zuntest::errosDeEsquema(
          proc, zuntest::fixturesDir() + "/schemas/eventos/nfe_evento_cancel/procEventoCancNFe_v1.00.xsd"),
      QStringList());
  // The comparison starts at the root element, as anything written before it in the file, such as
  // an XML declaration, is not part of the XML kept in memory.
  EXPECT_EQ(item.RetInfEvento.XML,
            QString::fromUtf8(proc).mid(QString::fromUtf8(proc).indexOf("<procEventoNFe")));
  // 128 is the result of the batch, while the 135 checked above belongs to the event. A batch can
  // be processed and still hold a refused event.
  EXPECT_EQ(a.nfe.WebServices().EnvEvento().cStat, 128);
  EXPECT_EQ(a.nfe.Status(), stIdle);

  // Read back as the workbench does to print it.
  TEventoNFe lido;
  // A fresh object has nothing from the send, so the Id and the answer can only come from the
  // file.
  ASSERT_TRUE(lido.LerXML(arquivo));
  EXPECT_EQ(lido.Evento.Items(0)->InfEvento.id, id);
  EXPECT_EQ(lido.Evento.Items(0)->RetInfEvento.cStat, 135);
}

// The independent check of a signed event: xmlsec1 with infEvento's Id and the test CA.
zuntest::ProcessResult Xmlsec1(const QByteArray& xml) {
  const QString arq = zuntest::makeTempDir() + "/evento.xml";
  zuntest::writeFile(arq, xml);
  // Without a DTD, xmlsec1 does not know that Id is an identifier, and the signature's reference
  // to "#ID..." would not resolve. Exit code 0 means that both the digest and the signature hold.
  return zuntest::run("xmlsec1", {"--verify", "--id-attr:Id", "infEvento", "--trusted-pem",
                                  zuntest::testCerts().ca.certPem, arq});
}

TEST(EventoServico, JustificativaAcentuadaChegaComoUTF8QueConfereNoXmlsec1) {
  Ambiente a;
  const QString chave = Chave();
  ASSERT_TRUE(a.Iniciar({{kSP, Respostas({Lote(RetEvento(chave, "110111", 1, 135, "135260000000099"))})}}));
  // With accents removed the text would be plain ASCII and the test would say nothing about the
  // encoding.
  a.nfe.Configuracoes().Geral().RetirarAcentos = false;
  a.nfe.Configuracoes().Arquivos().Salvar = true;
  a.Evento(teCancelamento, chave).detEvento.xJust = QStringLiteral("Cancelamento por erro de digitação");
  ASSERT_TRUE(a.nfe.EnviarEvento(1));

  // The bytes the stand-in received: the justification in UTF-8 and a signature that holds.
  const QJsonArray pedidos = a.srv.requests();
  ASSERT_EQ(pedidos.size(), 1);
  // The base64 form gives the bytes as they came, whereas the text body has already been decoded
  // once and could hide an encoding error.
  const QByteArray corpo =
      QByteArray::fromBase64(pedidos.at(0).toObject().value("body_b64").toString().toLatin1());
  EXPECT_TRUE(corpo.contains(QStringLiteral("<xJust>Cancelamento por erro de digitação</xJust>").toUtf8()));
  const qsizetype ini = corpo.indexOf("<envEvento"), fim = corpo.indexOf("</envEvento>");
  ASSERT_TRUE(ini >= 0 && fim > ini);
  // The 12 is the length of "</envEvento>", so the slice includes the closing tag. It is cut from
  // the raw bytes instead of being parsed and written again, which could alter what the signature
  // covers.
  const auto r = Xmlsec1(corpo.mid(ini, fim + 12 - ini));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

  // The processed event file keeps the signed bytes too.
  const QByteArray proc = zuntest::readFile(a.nfe.EventoNFe().Evento.Items(0)->RetInfEvento.NomeArquivo);
  EXPECT_TRUE(proc.contains(QStringLiteral("digitação").toUtf8()));
  // The signed event now sits under another root, procEventoNFe, and its signature must still hold
  // there.
  const auto rp = Xmlsec1(proc);
  EXPECT_EQ(rp.exitCode, 0) << rp.err.toStdString();
}

TEST(EventoServico, DoisEventosDaMesmaChaveRecebemCadaUmSuaResposta) {
  Ambiente a;
  const QString chave = Chave();
  // The authority answers in the other order.
  ASSERT_TRUE(a.Iniciar({{kSP, Respostas({Lote(RetEvento(chave, "110110", 2, 135, "135260000000202") +
                                               RetEvento(chave, "110110", 1, 573, "135260000000201"))})}}));
  a.Evento(teCCe, chave, 1);
  a.Evento(teCCe, chave, 2).detEvento.xCorrecao = QStringLiteral("Segunda correcao do pedido");
  ASSERT_TRUE(a.nfe.EnviarEvento(3));
  const TEventoNFe& ev = a.nfe.EventoNFe();
  EXPECT_EQ(ev.Evento.Items(0)->RetInfEvento.cStat, 573);
  EXPECT_EQ(ev.Evento.Items(0)->RetInfEvento.nProt, QStringLiteral("135260000000201"));
  // 573 is a refusal, so no processed event is built for it, although its status and protocol are
  // still copied to the item.
  EXPECT_TRUE(ev.Evento.Items(0)->RetInfEvento.XML.isEmpty());
  EXPECT_EQ(ev.Evento.Items(1)->RetInfEvento.cStat, 135);
  EXPECT_EQ(ev.Evento.Items(1)->RetInfEvento.nProt, QStringLiteral("135260000000202"));
  // The processed event holds the second request event with its own answer.
  const QString proc = ev.Evento.Items(1)->RetInfEvento.XML;
  EXPECT_TRUE(proc.contains(QStringLiteral("<nSeqEvento>2</nSeqEvento>")));
  EXPECT_TRUE(proc.contains(QStringLiteral("Segunda correcao do pedido")));
  EXPECT_TRUE(proc.contains(QStringLiteral("<nProt>135260000000202</nProt>")));
  EXPECT_FALSE(proc.contains(QStringLiteral("135260000000201")));
  // An empty condition of use went as the fixed text.
  const QString corpo = a.Corpos(kSP).value(0);
  // The count is two because neither letter sets the condition of use, so each must receive the
  // text by itself.
  EXPECT_EQ(corpo.count(QStringLiteral("<xCondUso>A Carta de Correcao e disciplinada pelo paragrafo 1o-A")),
            2)
      << corpo;
}

TEST(EventoServico, ManifestacaoVaiAoAmbienteNacional) {
  Ambiente a;
  const QString chave = Chave();
  ASSERT_TRUE(a.Iniciar({{kAN, Respostas({Lote(RetEvento(chave, "210200", 1, 135, "891260000000001"))})}}));
  // 91 is the code of the national environment as the body of the event, in place of the state's
  // 35.
  a.Evento(teManifDestConfirmacao, chave).SetcOrgao(91);
  ASSERT_TRUE(a.nfe.EnviarEvento(4));
  EXPECT_EQ(a.Corpos(kAN).size(), 1);
  EXPECT_EQ(a.Corpos(kSP).size(), 0);
  EXPECT_EQ(a.nfe.WebServices().EnvEvento().Layout(), LayNFeEventoAN);
  EXPECT_TRUE(a.Corpos(kAN).value(0).contains(QStringLiteral("<cOrgao>91</cOrgao>")));
  EXPECT_EQ(a.nfe.EventoNFe().Evento.Items(0)->RetInfEvento.cStat, 135);
}

TEST(EventoServico, LimitesEFalhasNaoEnviamNada) {
  Ambiente a;
  const QString chave = Chave();
  ASSERT_TRUE(a.Iniciar({{kSP, Respostas({Lote({}, 489)})}}));
  struct Caso {
    const char* nome;
    std::function<void(Ambiente&)> preparar;
    const char* mensagem;
    int enviados;
  } casos[] = {
      {"nenhum evento", [](Ambiente&) {}, "ERRO: Nenhum Evento adicionado ao Lote", 0},
      {"vinte e um eventos",
       [&](Ambiente& x) {
         for (int i = 1; i <= 21; ++i) x.Evento(teCCe, chave, i);
       },
       "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21", 0},
      {"tipo sem esquema", [&](Ambiente& x) { x.Evento(teEncerramento, chave); },
       "Falha na validação da Mensagem do Evento: Schema do Evento não foi definido", 0},
      {"detalhe fora do esquema",
       [&](Ambiente& x) {
         // Fifteen letters keep the length of the usual protocol, so the letters alone are wrong.
         // The message speaks of the event's data, unlike the previous case, where no schema was
         // found at all.
         x.Evento(teCancelamento, chave).detEvento.nProt = QStringLiteral("ABCDEFGHIJKLMNO");
       },
       "Falha na validação dos dados do Evento: ", 0},
      {"lote rejeitado", [&](Ambiente& x) { x.Evento(teCancelamento, chave); }, "Lote de evento processado",
       1},
  };
  int total = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Events stay in the list after a failed send, so without this the 21 letters would spill into
    // the next case.
    a.nfe.EventoNFe().Evento.Clear();
    c.preparar(a);
    const QString m = Mensagem([&] { a.nfe.EnviarEvento(1); });
    EXPECT_TRUE(m.contains(QString::fromUtf8(c.mensagem))) << m;
    total += c.enviados;
    EXPECT_EQ(a.srv.requests().size(), total);
    // The status must return to idle even when the send ends in an exception.
    EXPECT_EQ(a.nfe.Status(), stIdle);
  }
  // Twenty events are accepted (the authority's rejection is what stops them here).
  a.nfe.EventoNFe().Evento.Clear();
  for (int i = 1; i <= 20; ++i) a.Evento(teCCe, chave, i);
  EXPECT_EQ(Mensagem([&] { a.nfe.EnviarEvento(1); }), QStringLiteral("Lote de evento processado"));
  EXPECT_EQ(a.srv.requests().size(), total + 1);
}

TEST(EventoServico, EventosCompletadosPelaConfiguracaoEPelasNotasCarregadas) {
  Ambiente a;
  const QString chaveA = Chave(123), chaveB = Chave(124);
  const QString consulta =
      QStringLiteral("<retConsSitNFe versao=\"4.00\" ") + kNs +
      QStringLiteral(
          "><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da "
          "NF-e</xMotivo>"
          "<cUF>35</cUF><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><chNFe>") +
      chaveB +
      QStringLiteral(
          "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>") +
      chaveB +
      QStringLiteral(
          "</chNFe><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><nProt>135260000000777</nProt>"
          "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
          "NF-e</xMotivo></infProt></protNFe></retConsSitNFe>");
  // The three answers follow the order of the events added below: cancellation of A, cancellation
  // of B, then letter 3 of A. kConsulta has one answer, for the key of B.
  ASSERT_TRUE(a.Iniciar({{kSP, Respostas({Lote(RetEvento(chaveA, "110111", 1, 135, "1") +
                                               RetEvento(chaveB, "110111", 1, 135, "2") +
                                               RetEvento(chaveA, "110110", 3, 135, "3"))})},
                         {kConsulta, Respostas({consulta})}}));
  for (const QString& chave : {chaveA, chaveB}) {
    NotaFiscal* n = a.nfe.NotasFiscais().Add();
    n->NFe().infNFe.ID = QStringLiteral("NFe") + chave;
    n->NFe().Emit.CNPJCPF = QStringLiteral("12345678000195");
  }
  // Only the first note gets a protocol, so the two cancellations have to find theirs in different
  // ways.
  a.nfe.NotasFiscais().Items(0)->NFe().procNFe.nProt = QStringLiteral("135260000000555");
  a.nfe.Configuracoes().WebServices().Ambiente = taHomologacao;

  // No CNPJ, no protocol: the note's data, no query.
  TInfEvento& e1 = a.Evento(teCancelamento, chaveA);
  e1.CNPJ.clear();
  e1.detEvento.nProt.clear();
  e1.nSeqEvento = 0;
  // Set to the wrong environment on purpose: the value from the settings must replace it before
  // the send.
  e1.tpAmb = taProducao;
  // No protocol in the second note: its key is queried.
  a.Evento(teCancelamento, chaveB).detEvento.nProt.clear();
  // A correction letter is sent without a protocol and keeps its sequence.
  TInfEvento& e3 = a.Evento(teCCe, chaveA, 3);
  e3.detEvento.nProt.clear();
  ASSERT_TRUE(a.nfe.EnviarEvento(9));

  const TEventoNFe& ev = a.nfe.EventoNFe();
  EXPECT_EQ(ev.Evento.Items(0)->InfEvento.nSeqEvento, 1);
  EXPECT_EQ(ev.Evento.Items(0)->InfEvento.tpAmb, taHomologacao);
  EXPECT_EQ(ev.Evento.Items(0)->InfEvento.CNPJ, QStringLiteral("12345678000195"));
  // Each protocol shows its source: 555 at the end comes from the loaded note, 777 from the key
  // query.
  EXPECT_EQ(ev.Evento.Items(0)->InfEvento.detEvento.nProt, QStringLiteral("135260000000555"));
  EXPECT_EQ(ev.Evento.Items(1)->InfEvento.detEvento.nProt, QStringLiteral("135260000000777"));
  EXPECT_TRUE(ev.Evento.Items(2)->InfEvento.detEvento.nProt.isEmpty());
  EXPECT_EQ(ev.Evento.Items(2)->InfEvento.nSeqEvento, 3);
  // Three events went without a protocol but only one query was made: the first found it in its
  // note and the letter does not need one.
  EXPECT_EQ(a.Corpos(kConsulta).size(), 1);
  EXPECT_TRUE(a.Corpos(kConsulta).value(0).contains(chaveB));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ev.Evento.Items(i)->RetInfEvento.cStat, 135) << i;

  // A key that no loaded note has.
  a.nfe.EventoNFe().Evento.Clear();
  a.Evento(teCCe, Chave(999));
  EXPECT_EQ(Mensagem([&] { a.nfe.EnviarEvento(1); }),
            QStringLiteral("Não existe NFe com a chave [") + Chave(999) + QStringLiteral("] carregada"));

  // A key written with dots and blanks finds its note (and the writer then refuses the key
  // as it stands).
  a.nfe.EventoNFe().Evento.Clear();
  // chaveB already starts with 35, so this is the same key with a dot and a blank added, 46
  // characters instead of 44. The CNPJ is cleared because its being filled in again is the sign
  // that the note was found.
  a.Evento(teCCe, QStringLiteral("35.") + chaveB.mid(2, 20) + QStringLiteral(" ") + chaveB.mid(22))
      .CNPJ.clear();
  const QString m = Mensagem([&] { a.nfe.EnviarEvento(1); });
  EXPECT_TRUE(m.startsWith(QStringLiteral("Falha na validação da Mensagem do Evento: "))) << m;
  EXPECT_TRUE(m.contains(QStringLiteral("chNFe(Chave do DFe) - Tamanho maior que o máximo permitido"))) << m;
  EXPECT_EQ(a.nfe.EventoNFe().Evento.Items(0)->InfEvento.CNPJ, QStringLiteral("12345678000195"));

  // An event without a key takes the first note's key.
  a.nfe.EventoNFe().Evento.Clear();
  a.Evento(teCCe, QString());
  // The outcome of the send is ignored, since the test looks only at the key filled in before it.
  Mensagem([&] { a.nfe.EnviarEvento(1); });
  EXPECT_EQ(a.nfe.EventoNFe().Evento.Items(0)->InfEvento.chNFe, chaveA);
}

TEST(EventoServico, ImpressaoSemDANFE) {
  TOvNFe nfe;
  EXPECT_EQ(Mensagem([&] { nfe.ImprimirEvento(); }), QStringLiteral("Componente DANFE não associado."));
  EXPECT_EQ(Mensagem([&] { nfe.ImprimirEventoPDF(); }), QStringLiteral("Componente DANFE não associado."));
  EXPECT_EQ(Mensagem([&] { nfe.Cancelamento(QStringLiteral("Justificativa de teste")); }),
            QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"));
}

TEST(EventoServico, CancelamentoDasNotasCarregadasECartaPreparadaAParte) {
  // On a machine in UTC the event carries the clock of the state of its body (SP).
  const zuntest::ZonaDaMaquina zona("UTC");
  Ambiente a;
  a.nfe.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzFIS);
  const QString chave = Chave(555);
  const QString consulta =
      QStringLiteral("<retConsSitNFe versao=\"4.00\" ") + kNs +
      QStringLiteral(
          "><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da "
          "NF-e</xMotivo>"
          "<cUF>35</cUF><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><chNFe>") +
      chave +
      QStringLiteral(
          "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>") +
      chave +
      QStringLiteral(
          "</chNFe><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><nProt>135260000000888</nProt>"
          "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
          "NF-e</xMotivo></infProt></protNFe></retConsSitNFe>");
  ASSERT_TRUE(a.Iniciar({{kSP, Respostas({Lote(RetEvento(chave, "110111", 1, 135, "135260000000901")),
                                          Lote(RetEvento(chave, "110110", 2, 135, "135260000000902"))})},
                         {kConsulta, Respostas({consulta})}}));
  NotaFiscal* n = a.nfe.NotasFiscais().Add();
  n->NFe().infNFe.ID = QStringLiteral("NFe") + chave;
  n->NFe().Emit.CNPJCPF = QStringLiteral("12345678000195");
  // No event is added by hand: the call builds one from the loaded note, with the justification
  // and batch number given. The note has no protocol, so it must come from the key query.
  ASSERT_TRUE(a.nfe.Cancelamento(QStringLiteral("Cliente desistiu da compra"), 11));
  const TInfEvento& e = a.nfe.EventoNFe().Evento.Items(0)->InfEvento;
  EXPECT_EQ(e.tpEvento, teCancelamento);
  EXPECT_EQ(e.detEvento.nProt, QStringLiteral("135260000000888"));
  EXPECT_EQ(e.cOrgao(), 35);
  const QString corpo = a.Corpos(kSP).value(0);
  EXPECT_TRUE(corpo.contains(QStringLiteral("<idLote>11</idLote>"))) << corpo;
  // The first group is the 19 characters of date and time without the offset, as in
  // 2026-12-16T10:30:00; the second accepts only the offset of SP.
  const QRegularExpressionMatch dh =
      QRegularExpression(QStringLiteral("<dhEvento>([^<]{19})(-03:00)</dhEvento>")).match(corpo);
  ASSERT_TRUE(dh.hasMatch()) << corpo;
  const QDateTime escrito = QDateTime::fromString(dh.captured(1), Qt::ISODate);
  const QDateTime loja = QDateTime::currentDateTimeUtc().toOffsetFromUtc(-3 * 3600);
  // Both sides are compared as plain wall clocks with the offset dropped. Two minutes allow for a
  // slow run, while a time written in UTC would be 10800 seconds away.
  EXPECT_LE(std::abs(QDateTime(loja.date(), loja.time()).secsTo(escrito)), 120) << dh.captured(0);
  EXPECT_TRUE(corpo.contains(
      QStringLiteral("<nProt>135260000000888</nProt><xJust>Cliente desistiu da compra</xJust>")));

  // Correction letters prepared apart replace the event request.
  TInfEvento& c = a.nfe.CartaCorrecao().CCe.Evento.New()->InfEvento;
  c.chNFe = chave;
  // The sequence must equal the one in the second prepared answer, or the event would not be
  // matched with it.
  c.nSeqEvento = 2;
  c.CNPJ = QStringLiteral("12345678000195");
  c.dhEvento = TDateTime::EncodeDateTime(2026, 12, 16, 11, 0, 0, 0);
  c.detEvento.xCorrecao = QStringLiteral("Endereco de entrega correto");
  ASSERT_TRUE(a.nfe.EnviarCartaCorrecao(12));
  // One event, not two: the cancellation sent earlier in this test is no longer in the list.
  ASSERT_EQ(a.nfe.EventoNFe().Evento.Count(), 1);
  EXPECT_EQ(a.nfe.EventoNFe().Evento.Items(0)->InfEvento.tpEvento, teCCe);
  EXPECT_EQ(a.nfe.EventoNFe().Evento.Items(0)->RetInfEvento.nProt, QStringLiteral("135260000000902"));
  EXPECT_TRUE(
      a.Corpos(kSP).value(1).contains(QStringLiteral("<xCorrecao>Endereco de entrega correto</xCorrecao>")));
}

TEST(EventoServico, EnderecoPeloTipoDoEventoEPelaFormaDeEmissao) {
  Ambiente a;
  const QString svc = QStringLiteral("/ws/SVCAN");
  ASSERT_TRUE(a.Iniciar({{svc, Respostas({Lote({}, 489)})}}));
  // The current list is read, extended and set back, so the sections written by Iniciar are kept.
  QStringList params = a.nfe.Configuracoes().WebServices().Params();
  // The plus signs bind tighter than <<, so each name and its address join into a single entry.
  params << QStringLiteral("[NFe_SVC-AN_H]") << QStringLiteral("RecepcaoEvento_1.00=") + a.srv.baseUrl() + svc
         << QStringLiteral("[NFCe_SP_H]")
         << QStringLiteral("EventoEPEC_1.00=") + a.srv.baseUrl() + QStringLiteral("/ws/EPEC");
  a.nfe.Configuracoes().WebServices().SetParams(params);

  // A cancellation in SVC-AN contingency goes to the contingency authoriser.
  a.nfe.Configuracoes().Geral().FormaEmissao = teSVCAN;
  a.Evento(teCancelamento, Chave());
  EXPECT_EQ(Mensagem([&] { a.nfe.EnviarEvento(1); }), QStringLiteral("Lote de evento processado"));
  EXPECT_EQ(a.Corpos(svc).size(), 1);
  // Contingency changes the address but not the service: the layout is still the one for ordinary
  // events.
  EXPECT_EQ(a.nfe.WebServices().EnvEvento().Layout(), LayNFeEvento);

  // An NFC-e EPEC of São Paulo uses the NFC-e EPEC service (whose schema the fixtures lack).
  a.nfe.Configuracoes().Geral().FormaEmissao = teNormal;
  a.nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  a.nfe.EventoNFe().Evento.Clear();
  // Model 65 instead of 55 makes this the key of an NFC-e, in line with the model set just above.
  const QString chave65 = ComporChaveDFe(35, TDateTime::EncodeDate(2026, 12, 1),
                                         QStringLiteral("12345678000195"), 1, 9, 1, 12345678, 65);
  a.Evento(teEPECNFe, chave65).detEvento.dhEmi = TDateTime::EncodeDate(2026, 12, 16);
  const QString m = Mensagem([&] { a.nfe.EnviarEvento(1); });
  EXPECT_TRUE(m.startsWith(QStringLiteral("Falha na validação da Mensagem do Evento: "))) << m;
  // The layout is chosen before the message is checked, so it can be read although the send
  // failed.
  EXPECT_EQ(a.nfe.WebServices().EnvEvento().Layout(), LayNFCeEPEC);
  // The one request is the cancellation sent in contingency; the EPEC never left.
  EXPECT_EQ(a.srv.requests().size(), 1);
}

// An event whose answer did not come stays recorded; the next send of it asks the key first, and
// when the key's status shows it registered, takes that answer and sends nothing again.
TEST(EventoServico, EventoSemRespostaConsultaAChaveEmVezDeReenviar) {
  Ambiente a;
  const QString chave = Chave(125);
  // The status answer carries the whole processed event inside it, with the type code, key and
  // sequence 1 of the event being sent. Those are what allow the registered event to be recognised
  // as the same one.
  const QString consulta =
      QStringLiteral("<retConsSitNFe versao=\"4.00\" ") + kNs +
      QStringLiteral(
          "><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e "
          "homologado</xMotivo><cUF>35</cUF><chNFe>") +
      chave +
      QStringLiteral(
          "</chNFe><procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111") +
      chave + QStringLiteral("01\"><cOrgao>35</cOrgao></infEvento></evento>") +
      RetEvento(chave, "110111", 1, 135, "135260000000888") +
      QStringLiteral("</procEventoNFe></retConsSitNFe>");
  // The request does reach the server, but an HTML page with status 500 says nothing about the
  // event. It may have been registered or not, and that is the state this test needs.
  ASSERT_TRUE(a.Iniciar({{kSP, QJsonArray{QJsonObject{{"status", 500}, {"body", "<html>erro</html>"}}}},
                         {kConsulta, Respostas({consulta})}}));
  a.Evento(teCancelamento, chave);
  const QString m = Mensagem([&] { a.nfe.EnviarEvento(4); });
  EXPECT_TRUE(
      m.startsWith(QStringLiteral("O lote de eventos 4 foi enviado e a resposta do autorizador não foi "
                                  "obtida: a situação dos eventos é desconhecida")))
      << m;
  const QString registro = QString::fromUtf8(zuntest::readFile(a.pasta + "/envios-sem-resposta.txt"));
  // The kind joins the type code and the sequence, so another event of the same note would have
  // its own entry. The 4 is the batch number of the send left without an answer.
  EXPECT_TRUE(registro.contains(chave + QStringLiteral("\tEvento-110111-1\t4\t"))) << registro;

  // The next run of the same event.
  ASSERT_TRUE(a.nfe.EnviarEvento(5));
  // Still one event request in all, the one from batch 4, so nothing was sent the second time.
  EXPECT_EQ(a.Corpos(kSP).size(), 1);
  EXPECT_EQ(a.Corpos(kConsulta).size(), 1);
  const TRetInfEvento& r = a.nfe.EventoNFe().Evento.Items(0)->RetInfEvento;
  EXPECT_EQ(r.cStat, 135);
  EXPECT_EQ(r.nProt, QStringLiteral("135260000000888"));
  // Once the answer is known the entry has to go, or the event would still count as unanswered.
  EXPECT_FALSE(QString::fromUtf8(zuntest::readFile(a.pasta + "/envios-sem-resposta.txt")).contains(chave));
}
