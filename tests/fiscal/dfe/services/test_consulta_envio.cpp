// The component's batch send against the tax-authority stand-in: no note and more than 50
// notes stop before anything is signed or sent; a batch of two prints only the confirmed note,
// and only when asked.
#include <gtest/gtest.h>

#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/envio.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/ovdfereport.h"
#include "qt_gtest_print.h"
#include "standin_consultas.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/nfe/notafixture.h"

namespace {

// Stands in for the report component and records its calls instead of printing, so the test can
// tell which notes were handed over and with what preview setting.
class TDanfeAnotado : public TOvDFeDANFeReport {
 public:
  QStringList impressas;
  bool comPreview = false;  // MostraPreview while some note was printed
  void ImprimirDANFE(TNFe* ANFe) override {
    // A null pointer is recorded as "lista" and a note by its number. An expected list of just
    // "11" therefore also shows that the print was asked for one note, not without a note.
    impressas << (ANFe ? QString::number(ANFe->Ide.nNF) : "lista");
    // Once true it stays true, so a single print with the preview on is still visible after later
    // prints.
    comPreview = comPreview || MostraPreview;
  }
};

// The fixture is filled in first and the number and environment are set after it. In the other
// order the fixture's own values could replace them. The number is what makes the keys of two
// otherwise equal notes differ.
void NovaNota(TOvNFe& nfe, int numero) {
  TNFe& n = nfe.NotasFiscais().Add()->NFe();
  zuntest::preencherNotaFixture(n);
  n.Ide.nNF = numero;
  n.Ide.tpAmb = taHomologacao;
}

// digest: the stand-in's placeholder of the digest of the note it received ("{digest:N}").
QString Protocolo(const QString& chave, int cStat, const QString& motivo, const QString& digest) {
  // The markers are matched by number, not position, so %4 may stand before %2 in the text. The
  // last call fills %3 and %4 in one pass, which keeps a percent sign in the reason from being
  // taken as the digest's marker.
  return QStringLiteral(
             "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>%1</chNFe>"
             "<dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><nProt>135260000001234</nProt><digVal>%4</digVal>"
             "<cStat>%2</cStat><xMotivo>%3</xMotivo></infProt></protNFe>")
      .arg(chave)
      .arg(cStat)
      .arg(motivo, digest);
}

}  // namespace

TEST(EnvioDeNotas, NoNoteAndTooManyNotesStopBeforeSigning) {
  TOvNFe nfe;
  EXPECT_EQ(zuntest::MensagemDe([&] { nfe.Enviar(1); }),
            QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
  // 51 is the smallest count over the limit. The notes can stay blank because the count is checked
  // before their contents.
  for (int i = 0; i < 51; ++i) nfe.NotasFiscais().Add();
  EXPECT_EQ(zuntest::MensagemDe([&] { nfe.Enviar(QStringLiteral("1")); }),
            QStringLiteral(
                "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
  for (int i = 0; i < nfe.NotasFiscais().Count(); ++i)
    EXPECT_TRUE(nfe.NotasFiscais().Items(i)->XMLOriginal().isEmpty());
}

TEST(EnvioDeNotas, OnlyConfirmedNotesArePrintedAndOnlyWhenAsked) {
  zuntest::FusoFixo fuso;
  // The keys of the two notes, known before the stand-in's answers are written.
  QStringList chaves;
  {
    // A throwaway component builds the same two notes as the loop below, so that both get the same
    // keys. Any change to how the notes are made must reach both places, or the protocols will
    // name keys that were not sent.
    TOvNFe previa;
    NovaNota(previa, 11);
    NovaNota(previa, 12);
    for (int i = 0; i < 2; ++i) {
      // The key is read from the note after its XML is generated, so this call comes first.
      previa.NotasFiscais().Items(i)->GerarXML();
      chaves << previa.NotasFiscais().Items(i)->NumID();
    }
  }
  ASSERT_NE(chaves.at(0), chaves.at(1));
  // First answer of the two-step send: the batch is received (103) and gets a receipt number. The
  // second answer repeats that number, 351000000012345.
  const QString lote = QStringLiteral(
      "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
      "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
      "<dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><infRec><nRec>351000000012345</nRec><tMed>1</tMed></"
      "infRec>"
      "</retEnviNFe>");
  // The batch status 104 only says that processing ended. Each note's fate is in its own protocol:
  // 100 for note 11, 225 for note 12.
  const QString recibo =
      QStringLiteral(
          "<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
          "<verAplic>SP</verAplic><nRec>351000000012345</nRec><cStat>104</cStat>"
          "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2026-12-16T10:00:01-03:00</dhRecbto>") +
      Protocolo(chaves.at(0), 100, QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("{digest:1}")) +
      Protocolo(chaves.at(1), 225, QStringLiteral("Rejeição: Falha no Schema XML da NFe"),
                QStringLiteral("{digest:2}")) +
      QStringLiteral("</retConsReciNFe>");

  for (const bool imprimir : {true, false}) {
    zuntest::SefazConsultas sefaz;
    ASSERT_TRUE(sefaz.Iniciar(QJsonObject{{"/ws/aut", QJsonArray{zuntest::RespostaSefaz(lote)}},
                                          {"/ws/ret", QJsonArray{zuntest::RespostaSefaz(recibo)}}}));
    TOvNFe nfe;
    sefaz.Configurar(nfe, {QStringLiteral("NFeAutorizacao_4.00=/ws/aut"),
                           QStringLiteral("NFeRetAutorizacao_4.00=/ws/ret")});
    nfe.Configuracoes().WebServices().SetIntervaloTentativas(1000);
    nfe.SetOnAntesDeAssinar(
        [](QByteArray&, const QString&, const QString&, const QString&, const QString&, const QString&) {});
    TDanfeAnotado danfe;
    nfe.SetDANFE(&danfe);
    NovaNota(nfe, 11);
    NovaNota(nfe, 12);
    // One rejected note does not make the send fail here: the call returns true, and the rejection
    // is read from that note's cStat.
    ASSERT_TRUE(nfe.Enviar(7, imprimir)) << imprimir;
    EXPECT_TRUE(nfe.NotasFiscais().Items(0)->Confirmada());
    // After confirmation the note's XML must be the processed document, with the protocol joined
    // to the note, and pass the check for that form.
    EXPECT_EQ(zuntest::errosDoNfeProc(nfe.NotasFiscais().Items(0)->XMLOriginal()), QStringList());
    EXPECT_EQ(nfe.NotasFiscais().Items(1)->cStat(), 225);
    EXPECT_EQ(danfe.impressas, imprimir ? QStringList{"11"} : QStringList{}) << imprimir;
    // The send does not stop on a modal preview; the setting is the operator's again afterwards.
    EXPECT_FALSE(danfe.comPreview);
    EXPECT_TRUE(danfe.MostraPreview);
    // Both notes went signed in one batch.
    const QString corpo = sefaz.Pedidos().at(0).toObject().value("body").toString();
    // The first recorded request is the batch itself, as the receipt query follows it. Two closing
    // signature tags mean that each note has its own signature.
    EXPECT_EQ(corpo.count(QLatin1String("</Signature>")), 2);
    EXPECT_TRUE(corpo.contains(QLatin1String("<idLote>7</idLote>")));
    // The report is declared after the component and so is destroyed before it. Detaching it here
    // keeps the component from holding a dangling pointer at the end of the round.
    nfe.SetDANFE(nullptr);
  }
}
