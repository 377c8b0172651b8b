// NF-e service base, container and the status, key-status and receipt messages: the envelope
// by layout version, the state restored after every call, the request writers' texts and
// alerts, and the answer readers on present, missing and partial elements.
#include <gtest/gtest.h>

#include "fiscal/dfe/messages/pedidosconsulta.h"
#include "fiscal/dfe/messages/retornosituacao.h"
#include "fiscal/dfe/messages/retornoslote.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/statusservico.h"
#include "fiscal/dfe/services/webservices.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// The wrapper carries the namespace of the version 4 service even when the 3.10 case uses it, so
// the answer has to be found without depending on that namespace.
QString Resultado(const QString& r) {
  return QStringLiteral(
             "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
             "<nfeResultMsg "
             "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">%1</nfeResultMsg>"
             "</soap:Body></soap:Envelope>")
      .arg(r);
}

// Tests derive variants by replacing the status, the receipt time and the state code in this text.
// replace() does nothing when its search text is absent, so a change here has to be carried over
// to those calls.
const QString kRetStatus = QStringLiteral(
    "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
    "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>"
    "<cUF>35</cUF><dhRecbto>2019-05-10T14:30:00-03:00</dhRecbto><tMed>3</tMed>"
    "<dhRetorno>2019-05-10T15:00:00-03:00</dhRetorno><xObs>Obs &amp; mais</xObs></retConsStatServ>");

// A component whose sends are answered by the given text, keeping what was sent.
struct Componente {
  // The handler keeps the last call only, and reads resposta at the moment of sending, so a test
  // may change the answer between two calls on one object. It captures this, so the object must
  // not be copied or moved.
  TOvNFe nfe;
  QString enviado, acao, url, resposta;
  explicit Componente(TfisVersaoDF versao = ve400) {
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().Salvar = false;
    c.Geral().SetVersaoDF(versao);
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().Ambiente = taHomologacao;
    // Both layout versions have an endpoint in the same section, and the version chosen in the
    // constructor decides which key is looked up.
    c.WebServices().SetParams(
        {QStringLiteral("[NFe_SP_H]"),
         QStringLiteral("NfeStatusServico_4.00=https://127.0.0.1:9/ws/NFeStatusServico4"),
         QStringLiteral("NfeStatusServico_3.10=https://127.0.0.1:9/ws/NfeStatusServico2")});
    c.Arquivos().SetPathSchemas(zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4"));
    nfe.OnTransmit = [this](const QByteArray& d, const QString& u, const QString& a, const QString&,
                            QByteArray& r, int& http, int&) {
      enviado = QString::fromUtf8(d);
      url = u;
      acao = a;
      r = resposta.toUtf8();
      http = 200;
    };
  }
};

// Runs the action and gives the text of its exception, or an empty text when nothing was thrown,
// so a missing failure shows up as a mismatch. Exceptions outside EOvException pass through and
// fail the test.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

TEST(ServicoNFe, CabecalhoSoapSoAntesDoLeiaute400) {
  struct Caso {
    TfisVersaoDF versao;
    QString versaoTexto, servico, acao;
    bool cabecalho;
  };
  // In 4.00 the action is the service namespace followed by the operation name; in 3.10 it is the
  // namespace alone. Only the 3.10 envelope carries the header with state and version.
  const Caso casos[] = {
      {ve400, "4.00", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF", false},
      {ve310, "3.10", "http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2",
       "http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2", true},
  };
  for (const Caso& k : casos) {
    Componente a(k.versao);
    a.resposta = Resultado(kRetStatus);
    TWebServices ws(&a.nfe, nullptr);
    TNFeStatusServico& st = ws.StatusServico();
    // Kept before the call because it may be altered while the call runs; the last check of the
    // loop compares against this copy.
    const TSSLType antes = a.nfe.SSL().SSLType;
    ASSERT_TRUE(st.Executar()) << st.Msg;
    EXPECT_EQ(st.VersaoServico, k.versaoTexto);
    EXPECT_EQ(st.Servico, k.servico);
    EXPECT_EQ(a.acao, k.acao);
    EXPECT_EQ(a.enviado.contains(QLatin1String("<soap12:Header>")), k.cabecalho) << a.enviado;
    if (k.cabecalho)
      EXPECT_TRUE(
          a.enviado.contains(QStringLiteral("<nfeCabecMsg xmlns=\"") + k.servico +
                             QStringLiteral("\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>")))
          << a.enviado;
    EXPECT_TRUE(a.enviado.contains(QStringLiteral("<consStatServ ") + kNs + QStringLiteral(" versao=\"") +
                                   k.versaoTexto +
                                   QStringLiteral("\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                                                  "<xServ>STATUS</xServ></consStatServ>")))
        << a.enviado;
    // The header element comes back for the next call; status and transport settings too.
    EXPECT_EQ(st.HeaderElement, QStringLiteral("nfeCabecMsg"));
    EXPECT_EQ(a.nfe.Status(), stIdle);
    EXPECT_EQ(a.nfe.SSL().SSLType, antes);
  }
}

TEST(ServicoNFe, StatusLeRespostaEAjustaAEspera) {
  Componente a;
  // With this option the average time of the answer sets the polling wait, from seconds to
  // milliseconds: tMed 3 gives 3000.
  a.nfe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
  a.resposta = Resultado(kRetStatus);
  QList<TStatusOvNFe> estados;
  // Records each change as it happens. The exact list shows one entry into the service state and
  // one return to idle, with nothing between.
  a.nfe.OnStatusChange = [&](TOvNFe* n) { estados << n->Status(); };
  TNFeStatusServico st(&a.nfe);
  ASSERT_TRUE(st.Executar());
  EXPECT_EQ(estados, (QList<TStatusOvNFe>{stNFeStatusServico, stIdle}));
  EXPECT_EQ(st.versao, QStringLiteral("4.00"));
  EXPECT_EQ(st.tpAmb, taHomologacao);
  EXPECT_EQ(st.xMotivo, QStringLiteral("Serviço em Operação"));
  // The entity in the answer is decoded on reading: "&amp;" arrives as a plain ampersand, in the
  // field and in Msg alike.
  EXPECT_EQ(st.xObs, QStringLiteral("Obs & mais"));
  // The observation follows the reason after a line break.
  EXPECT_EQ(st.Msg, QStringLiteral("Serviço em Operação\r\nObs & mais"));
  // The offset is ignored: the wall-clock time as written.
  EXPECT_EQ(st.dhRecbto.toQDateTime(), QDateTime(QDate(2019, 5, 10), QTime(14, 30, 0)));
  EXPECT_EQ(st.TMed, 3);
  EXPECT_EQ(a.nfe.Configuracoes().WebServices().AguardarConsultaRet, 3000u);

  // replace() changes the text in place, so it works on a copy of the constant. Status 108 is read
  // properly but makes Executar return false: the result means that the service is running, not
  // merely that an answer came.
  a.resposta = Resultado(QString(kRetStatus).replace("<cStat>107</cStat>", "<cStat>108</cStat>"));
  EXPECT_FALSE(st.Executar());
  EXPECT_EQ(st.cStat, 108);
}

TEST(ServicoNFe, FalhasTerminamOciosoComMensagemDoServico) {
  Componente a;
  TNFeStatusServico st(&a.nfe);
  // An answer without any result element.
  a.resposta = QStringLiteral("<html>erro</html>");
  const QString m = Mensagem([&] { st.Executar(); });
  // Only the beginning is compared, leaving room for details after the fixed text.
  EXPECT_TRUE(
      m.startsWith(QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente "
                                  "novamente.\r\nErro ao obter resposta do webservice.")))
      << m;
  // The exception must not leave the component in the service's state, or later calls would start
  // from a busy component.
  EXPECT_EQ(a.nfe.Status(), stIdle);
  // No endpoint for the service.
  Componente b;
  // The section exists but holds another service only, so the lookup fails on the service name and
  // not on the section. The message names service, section and source.
  b.nfe.Configuracoes().WebServices().SetParams(
      {QStringLiteral("[NFe_SP_H]"), QStringLiteral("NfeConsultaProtocolo_4.00=https://127.0.0.1:9/ws/c")});
  TNFeStatusServico semUrl(&b.nfe);
  EXPECT_EQ(Mensagem([&] { semUrl.Executar(); }),
            QStringLiteral(
                "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_SP_H\" no arquivo "
                "\"OvNFeServicos\""));
  EXPECT_EQ(b.nfe.Status(), stIdle);
}

TEST(MensagensNFe, PedidosEscritosComAlertas) {
  // The second argument decides whether cUF is written. With false the element is left out
  // altogether rather than written empty.
  TConsStatServ semUF(QStringLiteral("4.00"), false, {}, kNs);
  semUF.tpAmb = taProducao;
  EXPECT_TRUE(semUF.GerarXML());
  EXPECT_EQ(semUF.Gerador.ArquivoFormatoXML,
            QStringLiteral("<consStatServ ") + kNs +
                QStringLiteral(" versao=\"4.00\"><tpAmb>1</tpAmb><xServ>STATUS</xServ></consStatServ>"));
  // The third argument is a suffix for the root element and has to appear in both the start and
  // the end tag.
  TConsStatServ comUF(QStringLiteral("4.00"), true, QStringLiteral("Teste"), kNs);
  // A one-digit code is padded to two, 5 to 05.
  comUF.cUF = 5;
  EXPECT_TRUE(comUF.GerarXML());
  EXPECT_TRUE(comUF.Gerador.ArquivoFormatoXML.startsWith(QStringLiteral("<consStatServTeste ")));
  EXPECT_TRUE(comUF.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<cUF>05</cUF>")));
  EXPECT_TRUE(comUF.Gerador.ArquivoFormatoXML.endsWith(QStringLiteral("</consStatServTeste>")));

  // The root name is "consReci" followed by the second argument. tpAmb is not set here, and the
  // request shows its default, 2.
  TConsReciDFe reci(QStringLiteral("4.00"), QStringLiteral("NFe"), kNs);
  reci.nRec = QStringLiteral("351000000012345");
  EXPECT_TRUE(reci.GerarXML());
  EXPECT_EQ(
      reci.Gerador.ArquivoFormatoXML,
      QStringLiteral("<consReciNFe ") + kNs +
          QStringLiteral(" versao=\"4.00\"><tpAmb>2</tpAmb><nRec>351000000012345</nRec></consReciNFe>"));
  // The file name is built from the receipt number, so it needs nRec to be filled.
  EXPECT_EQ(reci.ObterNomeArquivo(), QStringLiteral("351000000012345-ped-rec.xml"));

  // Punctuation and a wrong size are written as given, with alerts.
  TConsSitNFe sit;
  sit.Versao = QStringLiteral("4.00");
  sit.chNFe = QStringLiteral("3519.0512");
  // The result reports the alerts, not whether text was produced: the request is complete and can
  // be inspected although false is returned.
  EXPECT_FALSE(sit.GerarXML());
  EXPECT_TRUE(sit.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<chNFe>3519.0512</chNFe>")));
  EXPECT_TRUE(sit.Gerador.ListaDeAlertas.join("\n").contains(QStringLiteral("Conteúdo inválido")))
      << sit.Gerador.ListaDeAlertas.join("\n");
  // For the file name the key is reduced to its digits, so 3519.0512 gives 35190512, while the XML
  // keeps the point.
  EXPECT_EQ(sit.ObterNomeArquivo(), QStringLiteral("35190512-ped-sit.xml"));
}

TEST(MensagensNFe, RespostasDeStatusLoteERecibo) {
  TRetConsStatServ st;
  // A value that neither the default nor the text would give. It shows that an unknown root leaves
  // the fields untouched, even though that root contains a cStat of its own.
  st.cStat = 77;
  st.Leitor.Arquivo = QStringLiteral("<outra><cStat>107</cStat></outra>");
  EXPECT_FALSE(st.LerXml());
  EXPECT_EQ(st.cStat, 77);

  TretEnvNFe env;
  env.Leitor.Arquivo = QStringLiteral(
      "<retEnviNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>103</cStat>"
      "<xMotivo>Lote recebido com "
      "sucesso</xMotivo><cUF>35</cUF><dhRecbto>2019-05-10T14:30:00-03:00</dhRecbto>"
      "<infRec><nRec>351000000012345</nRec><tMed>1</tMed></infRec></retEnviNFe>");
  ASSERT_TRUE(env.LerXml());
  EXPECT_EQ(env.cStat, 103);
  EXPECT_EQ(env.infRec.nRec, QStringLiteral("351000000012345"));
  // infRec has no date element in this text; its time is taken from the dhRecbto beside it.
  EXPECT_EQ(env.infRec.dhRecbto.toQDateTime(), QDateTime(QDate(2019, 5, 10), QTime(14, 30, 0)));

  const QString prot1 = QStringLiteral(
      "<protNFe versao=\"4.00\"><infProt Id=\"ID1\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
      "<chNFe>35190512345678000195550010000000011000000010</chNFe><dhRecbto>2019-05-10T14:30:00-03:00</"
      "dhRecbto>"
      "<nProt>135190000000001</nProt><digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
      "</infProt></protNFe>");
  // A protocol element with content but no infProt, to show that it still takes a place in the
  // list.
  const QString prot2 = QStringLiteral("<protNFe versao=\"4.00\"><outro/></protNFe>");
  const QString ret = QStringLiteral(
                          "<retConsReciNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                          "<nRec>351000000012345</nRec><cStat>%1</cStat><xMotivo>M</xMotivo><cUF>35</cUF>") +
                      prot1 + prot2 + QStringLiteral("</retConsReciNFe>");
  // Status 105 means the batch is still being processed, so the protocols are ignored although
  // this text contains two. The reading itself succeeds.
  TRetConsReciDFe processando;
  processando.Leitor.Arquivo = ret.arg(105);
  ASSERT_TRUE(processando.LerXML());
  EXPECT_EQ(processando.ProtDFe.Count(), 0);

  TRetConsReciDFe r;
  r.Leitor.Arquivo = ret.arg(104);
  ASSERT_TRUE(r.LerXML());
  ASSERT_EQ(r.ProtDFe.Count(), 2);
  // For a protocol that has infProt the original text is kept unchanged, markup included.
  EXPECT_EQ(r.ProtDFe[0]->XMLprotDFe, prot1);
  EXPECT_EQ(r.ProtDFe[0]->Id, QStringLiteral("ID1"));
  EXPECT_EQ(r.ProtDFe[0]->chDFe, QStringLiteral("35190512345678000195550010000000011000000010"));
  EXPECT_EQ(r.ProtDFe[0]->cStat, 100);
  EXPECT_EQ(r.ProtDFe[0]->digVal, QStringLiteral("abc="));
  EXPECT_EQ(r.ProtDFe[0]->dhRecbto.toQDateTime(), QDateTime(QDate(2019, 5, 10), QTime(14, 30, 0)));
  // A protocol without infProt gives only its element, written again as parsed.
  EXPECT_EQ(r.ProtDFe[1]->XMLprotDFe, QStringLiteral("<protNFe versao=\"4.00\"><outro></outro></protNFe>"));
  // Its fields keep their defaults, zero and empty, and take nothing from the protocol before it.
  EXPECT_EQ(r.ProtDFe[1]->cStat, 0);
  EXPECT_TRUE(r.ProtDFe[1]->chDFe.isEmpty());
  // Reading again appends.
  ASSERT_TRUE(r.LerXML());
  // Two entries from the first reading plus two from the second. A caller that polls with one
  // object has to allow for the earlier entries.
  EXPECT_EQ(r.ProtDFe.Count(), 4);
}

TEST(MensagensNFe, SituacaoDaChaveComProtocoloECancelamento) {
  // The text holds a protocol and a cancellation whatever the status is, so the differences below
  // come from the status alone.
  const QString texto = QStringLiteral(
      "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>%1</cStat>"
      "<xMotivo>M</xMotivo><cUF>35</cUF><dhRecbto>2019-05-10T14:30:00-03:00</dhRecbto>"
      "<chNFe>35190512345678000195550010000000011000000010</chNFe>"
      "<protNFe "
      "versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>35190512345678000195550010000000011000000010</chNFe>"
      "<nProt>135190000000001</nProt><cStat>100</cStat><xMotivo>Autorizado</xMotivo></infProt></protNFe>"
      "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><cStat>101</cStat><xMotivo>Cancelado</xMotivo>"
      "<chNFe>35190512345678000195550010000000011000000010</chNFe><nProt>135190000000002</nProt></infCanc>"
      "</retCancNFe></retConsSitNFe>");
  TRetConsSitNFe canc;
  canc.Leitor.Arquivo = texto.arg(101);
  ASSERT_TRUE(canc.LerXml());
  // The answer, the protocol and the cancellation each have a cStat. Here they must stay apart:
  // 101 for the key, 100 for its authorization, 101 for the cancellation.
  EXPECT_EQ(canc.protNFe.cStat, 100);
  EXPECT_EQ(canc.protNFe.nProt, QStringLiteral("135190000000001"));
  EXPECT_TRUE(canc.XMLprotNFe.startsWith(QStringLiteral("<protNFe")));
  EXPECT_EQ(canc.retCancNFe.cStat, 101);
  EXPECT_EQ(canc.retCancNFe.nProt, QStringLiteral("135190000000002"));

  // With 217 the reader still returns true and fills its own status, but leaves the protocol and
  // cancellation at their defaults despite both being in the text.
  TRetConsSitNFe naoEncontrada;
  naoEncontrada.Leitor.Arquivo = texto.arg(217);
  ASSERT_TRUE(naoEncontrada.LerXml());
  EXPECT_EQ(naoEncontrada.cStat, 217);
  EXPECT_EQ(naoEncontrada.protNFe.cStat, 0);
  EXPECT_TRUE(naoEncontrada.XMLprotNFe.isEmpty());
  EXPECT_EQ(naoEncontrada.retCancNFe.cStat, 0);
}

TEST(ServicoNFe, HoraDoAutorizadorVirtualDoRSCorrigida) {
  struct Caso {
    QString url;
    int minutosAdiante;
    int minutosEsperados;
  };
  // Only the first case is corrected: 61 minutes ahead on the svrs host loses an hour and becomes
  // 1. At 30 minutes the same host's time is kept, and another host's 61 minutes stay 61.
  const Caso casos[] = {
      {"https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx", 61, 1},
      {"https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx", 30, 30},
      {"https://homologacao.nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx", 61, 61},
  };
  for (const Caso& k : casos) {
    Componente a;
    a.nfe.Configuracoes().WebServices().SetUF(QStringLiteral("RS"));
    a.nfe.Configuracoes().WebServices().SetParams(
        {QStringLiteral("[NFe_RS_H]"), QStringLiteral("NfeStatusServico_4.00=") + k.url});
    // Taken once and used for both the stamp in the answer and the final measurement, so the time
    // the call itself takes does not count.
    const QDateTime agora = QDateTime::currentDateTime();
    const QString quando =
        agora.addSecs(k.minutosAdiante * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The replacement changes only the time and the state code. The fixed offset does no harm in
    // another time zone because the reader keeps the wall-clock time as written.
    a.resposta = Resultado(QString(kRetStatus)
                               .replace(QStringLiteral("2019-05-10T14:30:00-03:00"), quando + "-03:00")
                               .replace(QStringLiteral("<cUF>35</cUF>"), QStringLiteral("<cUF>43</cUF>")));
    TNFeStatusServico st(&a.nfe);
    ASSERT_TRUE(st.Executar()) << st.Msg;
    const qint64 adiante = agora.secsTo(st.dhRecbto.toQDateTime());
    // The stamp has whole seconds, so up to a second is lost when it is written; the margin of
    // five seconds covers that and is far below the hour being tested.
    EXPECT_NEAR(double(adiante), k.minutosEsperados * 60.0, 5.0) << k.url << " " << k.minutosAdiante;
  }
}
