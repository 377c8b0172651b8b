// The written note against the official layout 4.00 schema (libxml2), with a placeholder
// signature block (the schema wants one; signing is the DF-e engine's).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

using zuntest::errosDeEsquema;

// An error caused only by a group that the later writers add.
const QString kEsquema = QStringLiteral("/schemas/PL_009_V4/nfe_v4.00.xsd");

// Writes the note with a placeholder signature and returns the schema's complaints.
QStringList validar(TNFe& nfe) {
  nfe.signature.DigestValue = QStringLiteral("ZGlnZXN0");
  nfe.signature.SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
  nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
  TNFeW w(&nfe);
  w.GerarXml();
  return errosDeEsquema(w.Gerador.ArquivoFormatoXML.toUtf8(), zuntest::fixturesDir() + kEsquema);
}

TEST(NFeWEsquema, NotaCompletaValidaNoLeiaute400) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 3);
  zuntest::acrescentarGruposDeProduto(nfe);
  zuntest::acrescentarReferenciasELocais(nfe);
  const QStringList erros = validar(nfe);
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST(NFeWEsquema, NFCeEmHomologacaoValida) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 2);
  nfe.Ide.modelo = 65;
  nfe.Ide.tpImp = tiNFCe;
  nfe.Ide.tpAmb = taHomologacao;
  nfe.Ide.idDest = doInterna;
  nfe.Ide.indFinal = cfConsumidorFinal;
  nfe.Dest = TDest();
  nfe.Entrega = TEntrega();
  nfe.Ide.dSaiEnt = TDateTime();
  for (int i = 0; i < nfe.Det.Count(); ++i) nfe.Det.Items(i)->Prod.CFOP = QStringLiteral("5102");
  TNFeW chave(&nfe);
  chave.GerarXml();  // the key that the QR code carries
  nfe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") +
                          chave.FChaveNFe + QStringLiteral("|2|2|1|") + QString(40, u'a');
  nfe.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  const QStringList erros = validar(nfe);
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST(NFeWEsquema, ErroDeCabecalhoEhApontado) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 1);
  nfe.Ide.cUF = 99;
  const QStringList erros = validar(nfe);
  bool achou = false;
  for (const QString& e : erros) achou = achou || e.contains(QStringLiteral("cUF"));
  EXPECT_TRUE(achou) << erros.join(u'\n').toStdString();
}

}  // namespace
