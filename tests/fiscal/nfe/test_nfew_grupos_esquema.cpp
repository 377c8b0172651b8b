// Fixture notes with every ICMS variant, the other item taxes and all the closing groups,
// checked against the official layout 4.00 schema with libxml2.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/nfe/notafixture_impostos.h"
#include "tests/support/testenv.h"

namespace {

// Builds one complete note per tax regime and checks it in two ways. notaCompleta fills the note,
// runs the writer and returns the XML, with the alerts on request. The first test passes that XML
// to the schema through this helper, and the second makes sure that the expected groups are really
// in it, since a note lacking them could validate just as well.
QStringList errosDeEsquema(const QString& xml) {
  return zuntest::errosDeEsquema(xml.toUtf8(), zuntest::esquemaNFe400());
}

// A note of the given regime, its items replaced by the tax fixture items, with every
// closing group, written with a placeholder signature and the technical responsible's CSRT.
QString notaCompleta(bool simples, QStringList* alertas = nullptr, bool identar = false) {
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 0);
  if (simples)
    zuntest::acrescentarItensSimplesNacional(nfe);
  else
    zuntest::acrescentarItensRegimeNormal(nfe);
  zuntest::acrescentarGruposDeFechamento(nfe);
  nfe.signature.DigestValue = QStringLiteral("ZGlnZXN0");
  nfe.signature.SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
  nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
  TNFeW w(&nfe);
  // The identifier and the code are both needed for hashCSRT, which the coverage test looks for.
  w.IdCSRT = 1;
  w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  // Has to be set before the write, like the CSRT pair, because GerarXml produces the text in one
  // go.
  w.Gerador.Opcoes.IdentarXML = identar;
  w.GerarXml();
  // Copied out here because the writer is destroyed on return; a null pointer means the caller
  // does not want the alerts.
  if (alertas) *alertas = w.Gerador.ListaDeAlertas;
  return w.Gerador.ArquivoFormatoXML;
}

TEST(NFeWGruposEsquema, NotasDeCadaRegimeValidamSemErro) {
  zuntest::FusoFixo fuso;
  // Four notes in all: each regime written plain and indented, as added white space must not upset
  // the schema.
  for (bool identar : {false, true})
    for (bool simples : {false, true}) {
      QStringList alertas;
      const QString xml = notaCompleta(simples, &alertas, identar);
      const QStringList erros = errosDeEsquema(xml);
      EXPECT_TRUE(erros.isEmpty()) << (simples ? "Simples Nacional" : "regime normal")
                                   << (identar ? ", indentado\n" : "\n") << erros.join(u'\n').toStdString();
      EXPECT_TRUE(alertas.isEmpty()) << alertas.join(u'\n').toStdString();
    }
}

TEST(NFeWGruposEsquema, NotasCobremCadaVariante) {
  zuntest::FusoFixo fuso;
  const QString normal = notaCompleta(false);
  // The closing bracket is part of the search, so <ISSQN> is not satisfied by <ISSQNtot>, nor <II>
  // by a longer name.
  for (const char* grupo :
       {"ICMS00",     "ICMS10",     "ICMS20",    "ICMS30",     "ICMS40",     "ICMS51",       "ICMS60",
        "ICMS70",     "ICMS90",     "ICMSPart",  "ICMSST",     "IPITrib",    "IPINT",        "PISAliq",
        "PISQtde",    "PISNT",      "PISOutr",   "PISST",      "COFINSAliq", "COFINSQtde",   "COFINSNT",
        "COFINSOutr", "COFINSST",   "II",        "ISSQN",      "ICMSUFDest", "impostoDevol", "ISSQNtot",
        "retTrib",    "transporta", "retTransp", "veicTransp", "reboque",    "lacres",       "fat",
        "dup",        "card",       "procRef",   "exporta",    "compra",     "deduc",        "hashCSRT"})
    EXPECT_TRUE(normal.contains(QStringLiteral("<%1>").arg(QLatin1String(grupo)))) << grupo;
  const QString simples = notaCompleta(true);
  for (const char* grupo : {"ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900"})
    EXPECT_TRUE(simples.contains(QStringLiteral("<%1>").arg(QLatin1String(grupo)))) << grupo;
  // CSOSN 102, 103, 300 and 400 share the group ICMSSN102, and 202 and 203 share ICMSSN202.
  // Counting the tags shows that the codes without a group of their own are present too.
  EXPECT_EQ(simples.count(QStringLiteral("<ICMSSN102>")), 4);
  EXPECT_EQ(simples.count(QStringLiteral("<ICMSSN202>")), 2);
}

}  // namespace
