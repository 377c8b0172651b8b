// Status of an access key against the tax-authority stand-in: an authorised note gets its
// processed-note XML and is saved; a cancelled one follows the cancellation event; a digest
// that does not match leaves the note alone; a note not loaded is not touched; and the
// component's query fails with the authority's reason when the key is unknown there.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include "base/ansi.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "standin_consultas.h"
#include "tests/support/nfe/esquema.h"

namespace {

// Runs the key query from the component down to a local server and reads the outcome in three
// places: the query object, the loaded note and the files left on disk. Consulta starts the server
// with prepared answers, configures the component for it and loads the sample note; Iniciar has to
// come before a query. The answers are put together by small text builders around one key and
// digest, which must agree with the sample file. Each kind of answer carries its own protocol
// number and time, so a test can tell which part of it was used.
const QString kCaminho = QStringLiteral("/ws/NFeConsultaProtocolo4");
const QString kServico = QStringLiteral("NfeConsultaProtocolo_4.00=") + kCaminho;
// A signed note of Rio Grande do Sul in homologation, not processed.
const QString kChave = QStringLiteral("43180906929383000163550010000000261000010301");
// Must equal the digest in the sample's signature: the query compares the two before it updates
// the note, and refuses when they differ.
const QString kDigest = QStringLiteral("Hwr3X8T6PR7EUzdSHZYeHpn14e4=");

QString Amostra() {
  return DecodificarXML(
      zuntest::readFile(zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/spednfe_nfe_layout4.xml")));
}

// Authorisation part of an answer. Its number ends in 001 and its time is 15:20 on the 25th. The
// digest is a parameter so that a test can send one that does not match the note.
QString Protocolo(const QString& digest) {
  return QStringLiteral(
             "<protNFe versao=\"4.00\"><infProt Id=\"ID143180000000001\"><tpAmb>2</tpAmb><verAplic>RS20180925"
             "</verAplic><chNFe>%1</chNFe><dhRecbto>2018-09-25T15:20:00-03:00</"
             "dhRecbto><nProt>143180000000001</nProt>"
             "<digVal>%2</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
             "NF-e</xMotivo></infProt></protNFe>")
      .arg(kChave, digest);
}

// Cancellation event as the authority returns it, with the request and its result together. The
// result has its own protocol number, ending in 099, its own time, 09:00:05 on the 26th, and its
// own reason text, all different from those in Protocolo.
QString Evento() {
  return QStringLiteral(
             "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento "
             "Id=\"ID110111%101\"><cOrgao>43</cOrgao>"
             "<tpAmb>2</tpAmb><CNPJ>06929383000163</CNPJ><chNFe>%1</chNFe><dhEvento>2018-09-26T09:00:00-03:00"
             "</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
             "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>143180000000001</nProt>"
             "<xJust>Erro na emissao da nota fiscal</xJust></detEvento></infEvento></evento><retEvento "
             "versao=\"1.00\">"
             "<infEvento><tpAmb>2</tpAmb><verAplic>RS20180925</verAplic><cOrgao>43</cOrgao><cStat>135</cStat>"
             "<xMotivo>Evento registrado e vinculado a "
             "NF-e</xMotivo><chNFe>%1</chNFe><tpEvento>110111</tpEvento>"
             "<xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
             "<dhRegEvento>2018-09-26T09:00:05-03:00</dhRegEvento><nProt>143180000000099</nProt></infEvento>"
             "</retEvento></procEventoNFe>")
      .arg(kChave);
}

// The protocol, event or old cancellation goes in through resto, inside the answer's root. The
// number is filled in first; the three strings then go in together in one pass, so a percent sign
// inside an inserted text is not taken for another marker.
QString Resposta(int cStat, const QString& motivo, const QString& resto) {
  return QStringLiteral(
             "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>RS20180925</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>43</cUF>"
             "<dhRecbto>2018-09-26T10:00:00-03:00</dhRecbto><chNFe>%3</chNFe>%4</retConsSitNFe>")
      .arg(cStat)
      .arg(motivo, kChave, resto);
}

// Searches subfolders too and sorts the paths for a steady order. A folder that does not exist
// gives an empty list, which is what the "nothing saved" checks rely on.
QStringList ArquivosEm(const QString& pasta) {
  QStringList r;
  QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) r << it.next();
  r.sort();
  return r;
}

struct Consulta {
  // Declared before nfe so that the server is still there when the component is destroyed.
  zuntest::SefazConsultas sefaz;
  TOvNFe nfe;
  // Answers are handed out in the order given, one for each request. A single answer also serves a
  // second request, as the test with two loaded notes shows.
  bool Iniciar(const QStringList& respostas) {
    QJsonArray a;
    for (const QString& r : respostas) a.append(zuntest::RespostaSefaz(r));
    if (!sefaz.Iniciar(QJsonObject{{kCaminho, a}})) return false;
    // The section is that of Rio Grande do Sul in homologation, because the key starts with state
    // code 43 and the query follows the key's state.
    sefaz.Configurar(nfe, {kServico}, QStringLiteral("[NFe_RS_H]"));
    return true;
  }
  // Adds the sample once more on each call but returns the first note. The pointer belongs to the
  // list, so it must not be used after a query by key, which empties the list.
  NotaFiscal* Carregar() {
    EXPECT_TRUE(nfe.NotasFiscais().LoadFromString(Amostra()));
    return nfe.NotasFiscais().Items(0);
  }
  QStringList ArquivosDeNotas() const { return ArquivosEm(sefaz.pasta + QStringLiteral("/NFe")); }
};

}  // namespace

TEST(ConsultaChave, AuthorisedNoteGetsItsProcessedXmlAndIsSaved) {
  Consulta c;
  ASSERT_TRUE(c.Iniciar({Resposta(100, QStringLiteral("Autorizado o uso da NF-e"), Protocolo(kDigest))}));
  NotaFiscal* nota = c.Carregar();
  // Stops early if the sample file and kChave disagree, since each later check depends on them
  // matching.
  ASSERT_EQ(nota->NumID(), kChave);

  ASSERT_TRUE(c.nfe.Consultar());
  TNFeConsulta& q = c.nfe.WebServices().Consulta();
  EXPECT_EQ(q.cStat, 100);
  EXPECT_EQ(q.Protocolo, QStringLiteral("143180000000001"));
  // The time comes from the protocol, 15:20 on the 25th, and not from the answer around it, which
  // says 10:00 on the 26th.
  EXPECT_EQ(q.DhRecbto.toQDateTime().toString(Qt::ISODate), QStringLiteral("2018-09-25T15:20:00"));
  EXPECT_EQ(q.protNFe.digVal, kDigest);
  // This stays empty because the answer holds no event to join to the note.
  EXPECT_TRUE(q.RetNFeDFe.isEmpty());
  EXPECT_EQ(nota->cStat(), 100);
  EXPECT_EQ(nota->NFe().procNFe.nProt, QStringLiteral("143180000000001"));
  EXPECT_TRUE(nota->Confirmada());
  // The plain signed note has been wrapped with its protocol, so the XML in memory is now the
  // processed form.
  EXPECT_TRUE(nota->XMLOriginal().contains("<nfeProc versao=\"4.00\""));
  EXPECT_EQ(zuntest::errosDoNfeProc(nota->XMLOriginal()), QStringList());

  // The request: the key of the note in a consSitNFe, to the key's state (Rio Grande do Sul).
  const QJsonArray pedidos = c.sefaz.Pedidos();
  ASSERT_EQ(pedidos.size(), 1);
  EXPECT_TRUE(pedidos.at(0).toObject().value("body").toString().contains(
      QStringLiteral(
          "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
          "<xServ>CONSULTAR</xServ><chNFe>") +
      kChave + QStringLiteral("</chNFe></consSitNFe>")));

  // Saved under its computed name, as a processed note that validates.
  EXPECT_EQ(nota->NomeArq(), nota->CalcularNomeArquivoCompleto());
  const QStringList arquivos = c.ArquivosDeNotas();
  // A fatal check before at(0), and proof that a single file was written for the note.
  ASSERT_EQ(arquivos.size(), 1) << arquivos.join(' ').toStdString();
  EXPECT_TRUE(arquivos.at(0).endsWith(kChave + QStringLiteral("-nfe.xml")));
  // Validates the bytes read back from disk, so a fault made while saving would show as well as
  // one in the XML itself.
  const QStringList erros = zuntest::errosDeEsquema(
      zuntest::readFile(arquivos.at(0)),
      zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4/procNFe_v4.00.xsd"));
  EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
  // Request and answer under the key.
  const QStringList docs = ArquivosEm(c.sefaz.pasta + QStringLiteral("/Docs"));
  EXPECT_TRUE(docs.join(' ').contains(kChave + QStringLiteral("-ped-sit.xml")))
      << docs.join(' ').toStdString();
  EXPECT_TRUE(docs.join(' ').contains(kChave + QStringLiteral("-sit.xml"))) << docs.join(' ').toStdString();
  // Written again, the protocol's time keeps the authority's offset, whatever the machine's.
  EXPECT_TRUE(nota->GerarXML().contains("<dhRecbto>2018-09-25T15:20:00-03:00</dhRecbto>"));
}

TEST(ConsultaChave, CancelledNoteFollowsTheCancellationEvent) {
  for (const bool atualizarCancelado : {false, true}) {
    // A new server, component and folder for each setting, so files from one round cannot be
    // mistaken for those of the other.
    Consulta c;
    // The answer carries both the authorisation and the event, so the checks below show which one
    // wins.
    ASSERT_TRUE(c.Iniciar(
        {Resposta(101, QStringLiteral("Cancelamento de NF-e homologado"), Protocolo(kDigest) + Evento())}));
    c.nfe.Configuracoes().Geral().AtualizarXMLCancelado = atualizarCancelado;
    NotaFiscal* nota = c.Carregar();
    // A copy taken before the query, to tell afterwards whether the XML was rebuilt.
    const QByteArray original = nota->XMLOriginal();

    ASSERT_TRUE(c.nfe.Consultar()) << atualizarCancelado;
    TNFeConsulta& q = c.nfe.WebServices().Consulta();
    // The cancellation's protocol, not the authorisation's.
    EXPECT_EQ(q.Protocolo, QStringLiteral("143180000000099"));
    EXPECT_EQ(q.DhRecbto.toQDateTime().toString(Qt::ISODate), QStringLiteral("2018-09-26T09:00:05"));
    // The query's message comes from the event, while the note's xMotivo, checked further down,
    // comes from the answer itself.
    EXPECT_EQ(q.Msg, QStringLiteral("Evento registrado e vinculado a NF-e"));
    ASSERT_EQ(q.procEventoNFe.Count(), 1);
    EXPECT_EQ(nota->cStat(), 101);
    EXPECT_TRUE(nota->Cancelada());
    // The event is kept as received, version 1.00, inside an outer element of the same name with
    // the layout's version 4.00.
    EXPECT_TRUE(q.RetNFeDFe.contains("<procEventoNFe versao=\"4.00\"><procEventoNFe versao=\"1.00\">"))
        << q.RetNFeDFe.toStdString();

    const QStringList arquivos = c.ArquivosDeNotas();
    if (!atualizarCancelado) {
      // Only the status: the XML is not rebuilt and nothing is saved.
      EXPECT_EQ(nota->XMLOriginal(), original);
      EXPECT_TRUE(nota->NFe().procNFe.nProt.isEmpty());
      EXPECT_TRUE(arquivos.isEmpty()) << arquivos.join(' ').toStdString();
      continue;
    }
    // With the setting on, the cancellation's number 099 is written into the note in place of the
    // authorisation's 001.
    EXPECT_EQ(nota->NFe().procNFe.nProt, QStringLiteral("143180000000099"));
    EXPECT_EQ(nota->NFe().procNFe.xMotivo, QStringLiteral("Cancelamento de NF-e homologado"));
    EXPECT_NE(nota->XMLOriginal(), original);
    const QString juntos = arquivos.join(' ');
    EXPECT_TRUE(juntos.contains(kChave + QStringLiteral("-NFeDFe.xml"))) << juntos.toStdString();
    EXPECT_TRUE(juntos.contains(kChave + QStringLiteral("-nfe.xml"))) << juntos.toStdString();
    for (const QString& a : arquivos) {
      // Skips the plain note file. The loop cannot pass by finding nothing, because a -NFeDFe.xml
      // file was already required above.
      if (!a.endsWith(QLatin1String("-NFeDFe.xml"))) continue;
      const QString t = QString::fromUtf8(zuntest::readFile(a));
      EXPECT_TRUE(t.startsWith(
          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\">")))
          << t.left(200).toStdString();
      EXPECT_TRUE(t.contains(QStringLiteral("<nProt>143180000000099</nProt>")));
      EXPECT_TRUE(t.endsWith(QStringLiteral("</procEventoNFe></NFeDFe>")));
    }
  }
}

TEST(ConsultaChave, OldCancellationDataWinsOverTheAuthorisation) {
  Consulta c;
  // The older form of cancellation, a retCancNFe instead of an event. Its number ends in 055 and
  // its time has no offset.
  const QString infCanc =
      QStringLiteral(
          "<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><verAplic>RS1</verAplic><cStat>101</cStat>"
          "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>43</cUF><chNFe>") +
      kChave +
      QStringLiteral(
          "</chNFe><dhRecbto>2018-09-27T08:00:00</dhRecbto><nProt>143180000000055</nProt>"
          "</infCanc></retCancNFe>");
  ASSERT_TRUE(c.Iniciar(
      {Resposta(101, QStringLiteral("Cancelamento de NF-e homologado"), Protocolo(kDigest) + infCanc)}));
  // Queried by key with no note loaded, so the checks concern the query object alone.
  ASSERT_TRUE(c.nfe.Consultar(kChave));
  TNFeConsulta& q = c.nfe.WebServices().Consulta();
  EXPECT_EQ(q.retCancNFe.cStat, 101);
  // The answer also holds the authorisation number ending in 001, and the cancellation's has to
  // replace it.
  EXPECT_EQ(q.Protocolo, QStringLiteral("143180000000055"));
  EXPECT_EQ(q.DhRecbto.toQDateTime().toString(Qt::ISODate), QStringLiteral("2018-09-27T08:00:00"));
}

TEST(ConsultaChave, DigestThatDoesNotMatchLeavesTheNoteAlone) {
  Consulta c;
  ASSERT_TRUE(c.Iniciar(
      {Resposta(100, QStringLiteral("Autorizado o uso da NF-e"), Protocolo(QStringLiteral("b3V0cm8=")))}));
  NotaFiscal* nota = c.Carregar();
  const QByteArray original = nota->XMLOriginal();
  // The mismatch is raised as an exception after the answer has been read, and that explains the
  // split result checked below.
  const QString m = zuntest::MensagemDe([&] { c.nfe.Consultar(); });
  EXPECT_TRUE(
      m.contains(QStringLiteral("DigestValue do documento ") + kChave + QStringLiteral(" não confere.")))
      << m.toStdString();
  EXPECT_EQ(nota->cStat(), 0);
  EXPECT_EQ(nota->XMLOriginal(), original);
  // The query keeps the authority's 100 while the note stays at 0: the answer was understood, but
  // not applied to this note.
  EXPECT_EQ(c.nfe.WebServices().Consulta().cStat, 100);
  EXPECT_TRUE(c.ArquivosDeNotas().isEmpty());
  EXPECT_EQ(c.nfe.Status(), stIdle);
}

TEST(ConsultaChave, KeyQueryEmptiesTheListAndAnUnknownKeyFails) {
  Consulta c;
  // Two answers for two queries: the first authorises the key, the second says that it is unknown.
  ASSERT_TRUE(
      c.Iniciar({Resposta(100, QStringLiteral("Autorizado o uso da NF-e"), Protocolo(kDigest)),
                 Resposta(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"), {})}));
  c.Carregar();
  // With a key the loaded notes go: nothing is updated or saved, the verdict stands.
  ASSERT_TRUE(c.nfe.Consultar(QStringLiteral("4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301")));
  EXPECT_EQ(c.nfe.NotasFiscais().Count(), 0);
  EXPECT_EQ(c.nfe.WebServices().Consulta().NFeChave(), kChave);
  EXPECT_TRUE(c.ArquivosDeNotas().isEmpty());

  // The second query takes the 217 answer and fails with the authority's reason alone, with no
  // prefix added.
  const QString m = zuntest::MensagemDe([&] { c.nfe.Consultar(kChave); });
  EXPECT_EQ(m, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"));
  EXPECT_EQ(c.sefaz.Pedidos().size(), 2);

  // Never configured and with no note loaded: the call must fail on its own check before it needs
  // a server.
  TOvNFe vazio;
  EXPECT_EQ(zuntest::MensagemDe([&] { vazio.Consultar(); }),
            QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
}

TEST(ConsultaChave, EveryLoadedNoteIsQueriedInTurn) {
  Consulta c;
  ASSERT_TRUE(c.Iniciar({Resposta(100, QStringLiteral("Autorizado o uso da NF-e"), Protocolo(kDigest))}));
  c.Carregar();
  // Loading the same note twice gives two entries, as the count below confirms; the list does not
  // drop duplicates.
  c.Carregar();
  ASSERT_EQ(c.nfe.NotasFiscais().Count(), 2);
  ASSERT_TRUE(c.nfe.Consultar());
  // One request for each loaded note, even though both have the same key.
  EXPECT_EQ(c.sefaz.Pedidos().size(), 2);
  // The first note with the key takes the answer each time.
  EXPECT_EQ(c.nfe.NotasFiscais().Items(0)->cStat(), 100);
}

TEST(ConsultaChave, KeyIsCheckedWhenAssigned) {
  TOvNFe nfe;
  TNFeConsulta& q = nfe.WebServices().Consulta();
  // The "NFe" prefix, as found in a note's Id attribute, is accepted and removed.
  q.SetNFeChave(QStringLiteral("NFe") + kChave);
  EXPECT_EQ(q.NFeChave(), kChave);
  // The final digit of the key is a check digit, here 1; putting 2 in its place leaves the right
  // length but makes the key invalid.
  const QString errada = kChave.left(43) + QStringLiteral("2");
  EXPECT_EQ(zuntest::MensagemDe([&] { q.SetNFeChave(errada); }),
            QStringLiteral("Chave \"") + errada + QStringLiteral("\" inválida."));
  EXPECT_EQ(zuntest::MensagemDe([&] { q.SetNFeChave(QStringLiteral("12")); }),
            QStringLiteral("Chave \"12\" inválida."));
  // A refused key must not replace the good one assigned before.
  EXPECT_EQ(q.NFeChave(), kChave);
}
