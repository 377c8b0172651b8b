// Event messages: Id and author rules, the detail of each type, the EPEC groups, schema
// validity of the written events, and the reading of answers and processed events.
#include <gtest/gtest.h>

#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/messages/retornoevento.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"
#include "nfe/esquema.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// A wall-clock time without an offset. The writer appends the offset, so the same value appears
// with -03:00 or -04:00 depending on the organ of the event.
const TDateTime kData = TDateTime::EncodeDateTime(2026, 12, 16, 10, 30, 15, 0);

// Defaults give the usual CNPJ issuer with model 55. Callers change the series to get a second
// distinct key, the document to get a CPF issuer, or the model to switch the EPEC layout.
QString Chave(int uf = 35, int serie = 1, const QString& doc = QStringLiteral("12345678000195"),
              int modelo = 55) {
  return ComporChaveDFe(uf, TDateTime::EncodeDate(2026, 12, 1), doc, serie, 123, 1, 12345678, modelo);
}

// Holds the time zone mode at tzFIS for the length of a scope, so expected offsets do not depend
// on the machine running the tests. The setting is global, hence the reset to tzSistema in the
// destructor, which also runs when an ASSERT leaves the test early. Declare it before any XML is
// generated.
struct Fuso {
  Fuso() { FusoHorarioConf().SetModoDeteccao(tzFIS); }
  ~Fuso() { FusoHorarioConf().SetModoDeteccao(tzSistema); }
};

// Adds an event to the batch and fills the fields common to all tests. The author and the organ
// are left unset on purpose: generation then derives them from the key. The returned reference
// points into the batch, so the batch must outlive it.
TInfEvento& Novo(TEventoNFe& lote, TfisTpEvento tipo, const QString& chave, int seq = 1) {
  TInfEvento& e = lote.Evento.New()->InfEvento;
  e.tpEvento = tipo;
  e.chNFe = chave;
  e.nSeqEvento = seq;
  e.dhEvento = kData;
  e.tpAmb = taHomologacao;
  return e;
}

QString Esquema(const QString& nome) {
  return zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4/") + nome;
}

// The detail element of the first event, standalone, as the service validates it.
QByteArray Detalhe(const QString& xml) {
  // Inside the batch, detEvento inherits its namespace from an outer element, so its text alone
  // would not validate. Only the content is taken, and a new detEvento tag that declares the
  // namespace is put around it.
  const QString conteudo = ExtrairConteudoTag(xml, QStringLiteral("detEvento"));
  return (QStringLiteral("<detEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
          conteudo + QStringLiteral("</detEvento>"))
      .toUtf8();
}

}  // namespace

TEST(EventoNFe, IdDoEventoEAlertaDeTamanho) {
  const QString chave = Chave();
  // The Id is "ID", the six-digit type, the key and the sequence padded to at least two digits: 2
  // + 6 + 44 + 2 = 54 characters for sequence 1. Sequence 123 is not cut and gives 55 characters,
  // which must not raise the alert either.
  struct Caso {
    int seq;
    QString id;
    bool alerta;
  } casos[] = {
      {1, QStringLiteral("ID110110") + chave + QStringLiteral("01"), false},
      {123, QStringLiteral("ID110110") + chave + QStringLiteral("123"), false},
  };
  for (const Caso& c : casos) {
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& e = Novo(lote, teCCe, chave, c.seq);
    e.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    lote.GerarXML();
    // The id is composed during GerarXML, so it can be compared only after that call.
    EXPECT_EQ(lote.Evento.Items(0)->InfEvento.id, c.id);
    EXPECT_EQ(lote.Gerador.ListaDeAlertas.join("|").contains("ID de Evento"), c.alerta)
        << lote.Gerador.ListaDeAlertas.join("|");
  }
  // A key of 43 digits gives a short Id and the alert.
  TEventoNFe curto;
  curto.Versao = QStringLiteral("1.00");
  // One key digit fewer leaves 53 characters. Both the Id and the key are reported, so the alerts
  // add up and the first does not end the check.
  Novo(curto, teCancelamento, chave.left(43));
  EXPECT_FALSE(curto.GerarXML());
  EXPECT_TRUE(curto.Gerador.ListaDeAlertas.join("|").contains(QStringLiteral("ID de Evento inválido")));
  EXPECT_TRUE(curto.Gerador.ListaDeAlertas.join("|").contains(QStringLiteral("Chave de NFe inválida")));
}

TEST(EventoNFe, AutorOrgaoEFusoDoEvento) {
  Fuso fuso;
  // A CPF issuer is marked by the series, here 920, with the eleven digits padded by three zeros
  // to fill the fourteen-digit slot. The assertion that follows makes sure the key itself is
  // sound, so a later failure points to the author rule.
  const QString chaveCpf = Chave(35, 920, QStringLiteral("00011144477735"));
  ASSERT_TRUE(ChaveAcessoConfere(chaveCpf));
  // An empty author is taken from the key and written as CPF when the series says so. A
  // manifestation keeps the fourteen digits as CNPJ even for the same key, while an author that
  // was given wins and loses its mask. Organ 0 likewise falls back to the state code in the key,
  // 35.
  struct Caso {
    const char* nome;
    TfisTpEvento tipo;
    QString chave, cnpj;
    int cOrgao;
    QString esperado;
  } casos[] = {
      {"autor vazio vem da chave",
       teCCe,
       Chave(),
       {},
       0,
       "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"},
      {"série de CPF", teCancelamento, chaveCpf, {}, 0, "<CPF>11144477735</CPF>"},
      {"manifestação mantém CNPJ",
       teManifDestCiencia,
       chaveCpf,
       {},
       91,
       "<cOrgao>91</cOrgao><tpAmb>2</tpAmb><CNPJ>00011144477735</CNPJ>"},
      {"CNPJ informado com máscara", teCCe, Chave(), "11.222.333/0001-81", 0, "<CNPJ>11222333000181</CNPJ>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& e = Novo(lote, c.tipo, c.chave);
    e.CNPJ = c.cnpj;
    e.SetcOrgao(c.cOrgao);
    // Details for all the types in the table are set together; the type of the event decides which
    // of them are written.
    e.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    e.detEvento.nProt = QStringLiteral("135260000000001");
    e.detEvento.xJust = QStringLiteral("Justificativa de teste do evento");
    lote.GerarXML();
    EXPECT_TRUE(lote.Gerador.ArquivoFormatoXML.contains(c.esperado)) << lote.Gerador.ArquivoFormatoXML;
    // SP and DF are both three hours behind.
    EXPECT_TRUE(lote.Gerador.ArquivoFormatoXML.contains("<dhEvento>2026-12-16T10:30:15-03:00</dhEvento>"));
  }
  // Amazonas: four hours behind.
  TEventoNFe am;
  am.Versao = QStringLiteral("1.00");
  // The key belongs to state 35, which would give -03:00. The expected -04:00 shows that the
  // offset follows the organ set on the event and not the key.
  Novo(am, teManifDestConfirmacao, Chave()).SetcOrgao(13);
  am.GerarXML();
  EXPECT_TRUE(am.Gerador.ArquivoFormatoXML.contains("<dhEvento>2026-12-16T10:30:15-04:00</dhEvento>"));
}

TEST(EventoNFe, DetalhePorTipoValidaNoEsquemaDoEvento) {
  Fuso fuso;
  const QString chave = Chave();
  // Pairs each type with the schema of its detail and a fragment typical of it. Where the fragment
  // ends in the closing detEvento tag, it also proves that nothing else follows the description,
  // although xJust and other fields are set.
  struct Caso {
    TfisTpEvento tipo;
    const char* esquema;
    const char* trecho;
  } casos[] = {
      {teCCe, "e110110_v1.00.xsd", "<descEvento>Carta de Correcao</descEvento><xCorrecao>"},
      {teCancelamento, "e110111_v1.00.xsd",
       "<descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>"},
      {teCancSubst, "e110112_v1.00.xsd",
       "<cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>ZUN1</verAplic>"},
      {teManifDestConfirmacao, "e210200_v1.00.xsd",
       "<descEvento>Confirmacao da Operacao</descEvento></detEvento>"},
      {teManifDestCiencia, "e210210_v1.00.xsd", "<descEvento>Ciencia da Operacao</descEvento></detEvento>"},
      {teManifDestDesconhecimento, "e210220_v1.00.xsd",
       "<descEvento>Desconhecimento da Operacao</descEvento></detEvento>"},
      {teManifDestOperNaoRealizada, "e210240_v1.00.xsd",
       "<descEvento>Operacao nao Realizada</descEvento><xJust>"},
      {tePedProrrog1, "e111500_v1.00.xsd",
       "<itemPedido numItem=\"1\"><qtdeItem>2.50</qtdeItem></itemPedido>"},
      {teCanPedProrrog1, "e111502_v1.00.xsd", "<idPedidoCancelado>ID111500"},
      {teEPECNFe, "e110140NFe_v1.00.xsd", "<dest><UF>RJ</UF><CNPJ>11222333000181</CNPJ>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esquema);
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    lote.idLote = 7;
    TInfEvento& e = Novo(lote, c.tipo, chave);
    // Every row gets the same fully filled detail, so a field written for the wrong type shows up
    // as a schema error.
    TDetEvento& d = e.detEvento;
    d.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    // An empty argument loads the standard terms of use, which a correction letter has to carry.
    d.SetxCondUso({});
    d.nProt = QStringLiteral("135260000000001");
    d.xJust = QStringLiteral("Justificativa de teste do evento");
    d.cOrgaoAutor = 35;
    d.verAplic = QStringLiteral("ZUN1");
    // Series 2 makes this a different key from that of the event, standing for the note that
    // replaces the cancelled one.
    d.chNFeRef = Chave(35, 2);
    d.dhEmi = kData;
    d.IE = QStringLiteral("111111111111");
    d.dest.UF = QStringLiteral("RJ");
    d.dest.CNPJCPF = QStringLiteral("11222333000181");
    d.vNF = Currency::fromDouble(100);
    d.vICMS = Currency::fromDouble(18);
    auto* it = d.itemPedido.New();
    it->numItem = 1;
    // Written with two decimals, so 2.5 is expected as 2.50 in the request.
    it->qtdeItem = Currency::fromDouble(2.5);
    // Has the same shape as an event Id: type 111500, the key and the sequence 01, pointing at the
    // request being cancelled.
    d.idPedidoCancelado = QStringLiteral("ID111500") + chave + QStringLiteral("01");
    EXPECT_TRUE(lote.GerarXML()) << lote.Gerador.ListaDeAlertas.join("\n");
    const QString xml = lote.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(QLatin1String(c.trecho))) << xml;
    // The generator's own alerts and the schema are separate checks, so a detail has to pass both.
    EXPECT_EQ(zuntest::errosDeEsquema(Detalhe(xml), Esquema(c.esquema)), QStringList()) << xml;
  }
}

TEST(EventoNFe, CartaDeCorrecaoSemCondicaoDeUsoLevaOTextoFixo) {
  TDetEvento d;
  // Setting an empty text selects the built-in terms of 525 characters, while any other text is
  // kept as given. The length guards against an accidental edit in the middle, which a check of
  // the beginning would miss.
  d.SetxCondUso(QString());
  EXPECT_EQ(d.xCondUso().size(), 525);
  EXPECT_TRUE(
      d.xCondUso().startsWith(QStringLiteral("A Carta de Correcao e disciplinada pelo paragrafo 1o-A")));
  d.SetxCondUso(QStringLiteral("outro texto"));
  EXPECT_EQ(d.xCondUso(), QStringLiteral("outro texto"));
}

TEST(EventoNFe, EPECSegueOModeloDaChave) {
  Fuso fuso;
  // The model inside the key, not the event type, picks the layout. Model 65 leaves out dest and
  // the totals when the UF is empty, and otherwise writes the totals after dest, without vST.
  // Model 55 writes dest even with an empty UF and keeps the totals, vST included, inside it. The
  // absent fragment rules out the other layout.
  struct Caso {
    int modelo;
    QString uf;
    const char* presente;
    const char* ausente;
  } casos[] = {
      {65, {}, "</descEvento><cOrgaoAutor>35</cOrgaoAutor>", "<dest>"},
      {65, "SP",
       "<dest><UF>SP</UF><CPF>11144477735</CPF></dest><vNF>10.00</vNF><vICMS>1.00</vICMS></detEvento>",
       "<vST>"},
      {55,
       {},
       "<dest><UF/><CPF>11144477735</CPF><vNF>10.00</vNF><vICMS>1.00</vICMS><vST>0.00</vST></dest>",
       "</dest><vNF>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modelo);
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& e = Novo(lote, teEPECNFe, Chave(35, 1, QStringLiteral("12345678000195"), c.modelo));
    e.detEvento.cOrgaoAutor = 35;
    e.detEvento.dhEmi = kData;
    e.detEvento.dest.UF = c.uf;
    e.detEvento.dest.CNPJCPF = QStringLiteral("111.444.777-35");
    e.detEvento.vNF = Currency::fromDouble(10);
    e.detEvento.vICMS = Currency::fromDouble(1);
    // The result is ignored because the rows with an empty UF are about structure, not about a
    // complete request.
    lote.GerarXML();
    const QString xml = lote.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(QLatin1String(c.presente))) << xml;
    EXPECT_FALSE(xml.contains(QLatin1String(c.ausente))) << xml;
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>2026-12-16T10:30:15-03:00</dhEmi>")));
  }
}

TEST(EventoNFe, LoteComDoisEventosValidaNoEsquemaDoEnvio) {
  Fuso fuso;
  TEventoNFe lote;
  lote.Versao = QStringLiteral("1.00");
  lote.idLote = 42;
  const QString chave = Chave();
  // The sequence serves three purposes: it makes the Ids distinct, it selects the item through seq
  // - 1, and it ends the signature URI. The literal "0" before it in the URI fits single digits
  // only.
  for (int seq : {1, 2}) {
    TInfEvento& e = Novo(lote, teCCe, chave, seq);
    e.detEvento.xCorrecao =
        QStringLiteral("Correcao numero ") + QString::number(seq) + QStringLiteral(" do pedido");
    e.detEvento.SetxCondUso({});
    // With a signature URI the item writes its Signature element after infEvento.
    TSignature& sig = lote.Evento.Items(seq - 1)->signature;
    // Has to equal "#" plus the Id that generation composes, since a signature refers to infEvento
    // by that Id.
    sig.URI = QStringLiteral("#ID110110") + chave + QStringLiteral("0") + QString::number(seq);
    // Placeholder texts in Base64 form are enough here: the schema checks the shape of the
    // signature, not whether it verifies.
    sig.DigestValue = QStringLiteral("ZGlnZXN0");
    sig.SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
    sig.X509Certificate = QStringLiteral("Y2VydA==");
  }
  ASSERT_TRUE(lote.GerarXML()) << lote.Gerador.ListaDeAlertas.join("\n");
  const QString xml = lote.Gerador.ArquivoFormatoXML;
  // The namespace is declared on the batch and again on each evento.
  EXPECT_TRUE(
      xml.startsWith(QStringLiteral("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                                    "<idLote>42</idLote><evento xmlns=")))
      << xml;
  EXPECT_TRUE(
      xml.contains(QStringLiteral("</infEvento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
  EXPECT_EQ(zuntest::errosDeEsquema(xml.toUtf8(), Esquema("envEvento_v1.00.xsd")), QStringList());
}

TEST(EventoNFe, LeituraDeEventoProcessadoEDeResposta) {
  const QString chave = Chave();
  const QString id = QStringLiteral("ID110111") + chave + QStringLiteral("01");
  // Event and answer both hold an infEvento with Id, cStat or nProt values of their own. The
  // protocols end in 001 for the cancelled note and in 099 for the event, so a mix-up between the
  // blocks is visible.
  const QString proc =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
          "xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
          "<evento versao=\"1.00\"><infEvento Id=\"") +
      id + QStringLiteral("\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>") +
      chave +
      QStringLiteral(
          "</chNFe><dhEvento>2026-12-16T10:30:15-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</"
          "nSeqEvento>"
          "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
          "<nProt>135260000000001</nProt><xJust>Cliente desistiu da compra</xJust></detEvento></infEvento>"
          "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#") +
      id +
      QStringLiteral(
          "\"><DigestValue>abc=</DigestValue></Reference></SignedInfo><SignatureValue>sig=</SignatureValue>"
          "<KeyInfo><X509Data><X509Certificate>cert</X509Certificate></X509Data></KeyInfo></Signature></"
          "evento>"
          "<retEvento versao=\"1.00\"><infEvento "
          "Id=\"ID135260000000099\"><tpAmb>2</tpAmb><verAplic>SP_EVENTOS</verAplic>"
          "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a "
          "NF-e</xMotivo><chNFe>") +
      chave +
      QStringLiteral(
          "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento "
          "registrado</xEvento><nSeqEvento>1</nSeqEvento>"
          "<dhRegEvento>2026-12-16T10:31:00-03:00</dhRegEvento><nProt>135260000000099</nProt></infEvento></"
          "retEvento></procEventoNFe>");
  TEventoNFe lote;
  // The processed event has no idLote element, so the value set here has to survive the reading,
  // as checked further down.
  lote.idLote = 5;
  ASSERT_TRUE(lote.LerXMLFromString(proc));
  ASSERT_EQ(lote.Evento.Count(), 1);
  const TInfEventoCollectionItem& it = *lote.Evento.Items(0);
  EXPECT_EQ(it.InfEvento.id, id);
  EXPECT_EQ(it.InfEvento.tpEvento, teCancelamento);
  // Reading turns the version "1.00" into "1", unlike the INI path, which leaves "1.00".
  EXPECT_EQ(it.InfEvento.versaoEvento, QStringLiteral("1"));
  EXPECT_EQ(it.InfEvento.detEvento.xJust, QStringLiteral("Cliente desistiu da compra"));
  // The clock time is kept as written and the offset does not shift it, so it equals kData.
  EXPECT_EQ(it.InfEvento.dhEvento.value(), kData.value());
  EXPECT_EQ(it.signature.URI, QStringLiteral("#") + id);
  EXPECT_EQ(it.signature.X509Certificate, QStringLiteral("cert"));
  EXPECT_EQ(it.RetInfEvento.cStat, 135);
  EXPECT_EQ(it.RetInfEvento.nProt, QStringLiteral("135260000000099"));
  // The answer block is kept as raw text, starting at its own infEvento and not at that of the
  // event.
  EXPECT_TRUE(it.RetInfEvento.XML.startsWith(QStringLiteral("<infEvento Id=\"ID135260000000099\">")));
  EXPECT_EQ(lote.idLote, 5);

  // A plain answer of two events with a pending key: no event, two answer items.
  const QString resposta = QStringLiteral(
      "<retEnvEvento versao=\"1.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>9</idLote><tpAmb>2</tpAmb>"
      "<verAplic>AN</verAplic><cOrgao>91</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento "
      "Processado</xMotivo>"
      "<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><chNFe>A</chNFe><nSeqEvento>1</nSeqEvento>"
      "<chNFePend>P1</chNFePend><chNFePend>P2</chNFePend></infEvento></retEvento>"
      "<retEvento "
      "versao=\"1.00\"><infEvento><cStat>573</cStat><chNFe>B</chNFe><CPFDest>11144477735</CPFDest></"
      "infEvento></retEvento>"
      "</retEnvEvento>");
  TRetEventoNFe ret;
  ret.Leitor.Arquivo = resposta;
  ASSERT_TRUE(ret.LerXml());
  EXPECT_EQ(ret.idLote, 9);
  EXPECT_EQ(ret.cStat, 128);
  ASSERT_EQ(ret.retEvento.Count(), 2);
  // chNFePend may repeat, so it is read as a list and not as a single value.
  EXPECT_EQ(ret.retEvento.Items(0)->RetInfEvento.chNFePend.Count(), 2);
  EXPECT_EQ(ret.retEvento.Items(0)->RetInfEvento.chNFePend.Items(1)->ChavePend, QStringLiteral("P2"));
  EXPECT_EQ(ret.retEvento.Items(1)->RetInfEvento.cStat, 573);
  // CNPJDest receives the recipient's document even when the element is CPFDest.
  EXPECT_EQ(ret.retEvento.Items(1)->RetInfEvento.CNPJDest, QStringLiteral("11144477735"));

  // The same answer read through TEventoNFe creates items whose event part stays empty and whose
  // answer part is filled. Callers have to check InfEvento.chNFe before treating such an item as
  // an event.
  TEventoNFe soResposta;
  EXPECT_TRUE(soResposta.LerXMLFromString(resposta));
  EXPECT_TRUE(soResposta.Evento.Items(0)->InfEvento.chNFe.isEmpty());
  EXPECT_EQ(soResposta.Evento.Items(0)->RetInfEvento.chNFe, QStringLiteral("A"));

  TRetEventoNFe nada;
  nada.Leitor.Arquivo = QStringLiteral("<outro/>");
  EXPECT_FALSE(nada.LerXml());
}

TEST(EventoNFe, LeituraDoIniEPedidoDeNomeDeArquivo) {
  // The first event leaves out nSeqEvento and the second leaves out its terms of use and its date,
  // so the defaults are covered along with the values given. Sections are numbered from EVENTO001.
  const QString ini = QStringLiteral("[EVENTO]\nidLote=77\n[EVENTO001]\nchNFe=") + Chave() +
                      QStringLiteral(
                          "\ntpEvento=110111\nnProt=135260000000001\nxJust=Justificativa de teste do "
                          "evento\ndhEvento=16/12/2026 10:30:15\n"
                          "[EVENTO002]\nchNFe=") +
                      Chave(35, 2) +
                      QStringLiteral("\ntpEvento=110110\nnSeqEvento=3\nxCorrecao=Texto da correcao\n");
  TEventoNFe lote;
  // Added so that the count of two below proves that reading replaces existing events and does not
  // append to them.
  lote.Evento.New();
  ASSERT_TRUE(lote.LerFromIni(ini));
  EXPECT_EQ(lote.idLote, 77);
  ASSERT_EQ(lote.Evento.Count(), 2);
  EXPECT_EQ(lote.Evento.Items(0)->InfEvento.tpEvento, teCancelamento);
  // A missing sequence number defaults to 1.
  EXPECT_EQ(lote.Evento.Items(0)->InfEvento.nSeqEvento, 1);
  EXPECT_EQ(lote.Evento.Items(0)->InfEvento.dhEvento.value(), kData.value());
  EXPECT_EQ(lote.Evento.Items(1)->InfEvento.nSeqEvento, 3);
  // The terms of use are missing from the INI, so the standard text of 525 characters is filled
  // in.
  EXPECT_EQ(lote.Evento.Items(1)->InfEvento.detEvento.xCondUso().size(), 525);
  EXPECT_EQ(lote.Evento.Items(1)->InfEvento.versaoEvento, QStringLiteral("1.00"));

  EXPECT_EQ(lote.ObterNomeArquivo(teCCe), QStringLiteral("77-cce.xml"));
  EXPECT_EQ(lote.ObterNomeArquivo(teManifDestCiencia), QStringLiteral("77-man-des.xml"));
  // Most names asked for here start with the batch number 77, but the EPEC name uses the key of
  // the first event. It therefore needs at least one event in the batch.
  EXPECT_EQ(lote.ObterNomeArquivo(teEPECNFe), Chave() + QStringLiteral("-ped-epec.xml"));
  // A type without a file name is refused with an exception, so no file can be saved under an
  // empty or shared name.
  EXPECT_THROW(lote.ObterNomeArquivo(teEncerramento), EventoException);
}

TEST(EventoNFe, DescricoesDosTipos) {
  // Compares two texts for one type: desc, the unaccented wording used in descEvento, and titulo,
  // a heading. Types without a heading of their own repeat the description. A type with neither
  // gives an empty description but the heading "Não Definido", so an empty description has to be
  // expected by callers.
  struct Caso {
    TfisTpEvento tipo;
    const char* desc;
    const char* titulo;
  } casos[] = {
      {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
      {teCancSubst, "Cancelamento por substituicao", "Cancelamento por substituicao"},
      {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", "Cancelamento de Pedido de Prorrogacao"},
      {teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
      {teMDFeAutorizado2, "MDF-e Autorizado", "MDF-e Autorizado"},
      {teInclusaoDFe, "", "Não Definido"},
  };
  for (const Caso& c : casos) {
    TInfEvento e;
    e.tpEvento = c.tipo;
    EXPECT_EQ(e.DescEvento(), QString::fromUtf8(c.desc));
    // Static, so a heading can be obtained from the type alone, while DescEvento reads the
    // tpEvento set on its object.
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(c.tipo), QString::fromUtf8(c.titulo));
  }
}
