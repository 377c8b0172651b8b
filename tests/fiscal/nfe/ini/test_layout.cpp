// The note INI layout on real notes: every schema-valid sample note written as INI and read
// back gives the same NF-e XML, apart from exactly what the layout does not carry.
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QRegularExpression>
#include <functional>

#include "base/excecoes.h"
#include "fiscal/nfe/ini/layout.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/nfe/notafixture_impostos.h"
#include "tests/support/testenv.h"

namespace {

// What a note loses on the way through the INI text, as "parent/child" element paths under
// infNFe (or the root's children): the signature and the QR-code supplement are not part of
// the layout, the protocol is written but never read, the recipient's IM is written but not
// read, the authorised readers and the technical contact are read but never written, and the
// pick-up and delivery places carry only CNPJCPF and the street address; the municipality of
// the taxable event is written in the identification but read from the emitter's section; the
// payment means' description has no key in the layout.
const char* const kPerdas[] = {
    "ide/cMunFG",    "NFe/Signature",  "NFe/infNFeSupl", "infNFe/autXML",  "infNFe/infRespTec",
    "dest/IM",       "retirada/xNome", "retirada/CEP",   "retirada/cPais", "retirada/xPais",
    "retirada/fone", "retirada/email", "retirada/IE",    "entrega/xNome",  "entrega/CEP",
    "entrega/cPais", "entrega/xPais",  "entrega/fone",   "entrega/email",  "entrega/IE",
    "detPag/xPag",
};

bool ehPerda(xmlNodePtr pai, xmlNodePtr filho) {
  const QString caminho = QString::fromUtf8(reinterpret_cast<const char*>(pai->name)) + QLatin1Char('/') +
                          QString::fromUtf8(reinterpret_cast<const char*>(filho->name));
  for (const char* p : kPerdas)
    if (caminho == QLatin1String(p)) return true;
  return false;
}

// The NFe element of a document (a processed note's protocol set aside) in canonical form, the
// layout's losses removed. No DTD is loaded and no entity expanded.
QByteArray notaCanonica(const QByteArray& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  if (!doc) return QByteArray("documento mal formado");
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  if (xmlStrEqual(raiz->name, BAD_CAST "nfeProc")) {
    for (xmlNodePtr c = raiz->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST "NFe")) {
        xmlUnlinkNode(c);
        xmlDocSetRootElement(doc, c);
        xmlFreeNode(raiz);
        raiz = c;
        break;
      }
  }
  std::function<void(xmlNodePtr)> limpar = [&](xmlNodePtr n) {
    for (xmlNodePtr c = n->children; c;) {
      xmlNodePtr prox = c->next;
      if (c->type == XML_ELEMENT_NODE && ehPerda(n, c)) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);
      } else if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST "dhCont")) {
        // The contingency entry keeps its date only.
        xmlChar* v = xmlNodeGetContent(c);
        const QByteArray data = QByteArray(reinterpret_cast<const char*>(v)).left(10);
        xmlFree(v);
        xmlNodeSetContent(c, BAD_CAST data.constData());
      } else {
        limpar(c);
      }
      c = prox;
    }
  };
  limpar(raiz);
  xmlChar* saida = nullptr;
  const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &saida);
  QByteArray r = n >= 0 ? QByteArray(reinterpret_cast<const char*>(saida), n) : QByteArray("falha");
  xmlFree(saida);
  xmlFreeDoc(doc);
  return r;
}

std::string primeiraDiferenca(const QByteArray& a, const QByteArray& b) {
  qsizetype k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  const qsizetype ini = qMax<qsizetype>(0, k - 160);
  return "direto: ..." + a.mid(ini, 320).toStdString() + "\npelo INI: ..." + b.mid(ini, 320).toStdString();
}

// The UTC offset of the note's dhEmi for the writer, restored afterwards.
class FusoDaNota {
 public:
  explicit FusoDaNota(const QString& xml) {
    TTimeZoneModoDeteccao modo;
    FusoHorarioConf().Ler(modo, texto_);
    modo_ = int(modo);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<dhEmi>[^<]*([+-]\\d\\d:\\d\\d)</dhEmi>")).match(xml);
    FusoHorarioConf().SetModoDeteccao(tzManual);
    FusoHorarioConf().SetTimeZoneStr(m.hasMatch() ? m.captured(1) : QStringLiteral("-03:00"));
  }
  ~FusoDaNota() {
    TTimeZoneConf anterior;
    anterior.SetModoDeteccao(TTimeZoneModoDeteccao(modo_));
    if (modo_ == tzManual) anterior.SetTimeZoneStr(texto_);
    FusoHorarioConf().Assign(anterior);
  }

 private:
  int modo_;
  QString texto_;
};

QByteArray escreverXml(TNFe& nfe) {
  TNFeW w(&nfe);
  w.Gerador.Opcoes.RetirarAcentos = false;
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML.toUtf8();
}

// The samples that the layout 4.00 schema accepts (their folder's SOURCE.md).
const char* const kAmostrasValidas[] = {
    "nfe/nfelib_26180875335849000115550010000016871192213331-nfe.xml",
    "nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml",
    "nfe/nfelib_35180834128745000152550010000476051695511860-nfe.xml",
    "nfe/nfelib_41170706117473000150550010000463202612756525-procNFe.xml",
    "nfe/danfesharp_v4_ComLocalEntrega.xml",
    "nfe/spedda_nfe.xml",
    "nfe/spednfe_nfe_layout4_com_prot.xml",
    "nfe/uninfe_NF-e_Servico.xml",
    "nfe/spednfe_nfe_layout4.xml",
    "nfce/brdanfe_nfce.xml",
    "nfce/spednfe_nfce_com_qrcode.xml",
    "nfce/uninfe_41180526972743000117650010001220251914636324-procNFe.xml",
};

// xml -> model -> INI -> model -> xml gives the XML that the model read from the sample
// writes directly, except the losses above; the INI text itself keeps the layout's form.
TEST(NFeIni, AmostrasValidasVoltamPeloIni) {
  const QString pasta = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/");
  for (const char* nome : kAmostrasValidas) {
    SCOPED_TRACE(nome);
    const QByteArray original = zuntest::readFile(pasta + QLatin1String(nome));
    ASSERT_FALSE(original.isEmpty());
    FusoDaNota fuso(QString::fromUtf8(original));
    TNFe lida;
    ASSERT_NO_THROW(TNFeR(&lida).LerXmlDeBytes(original));
    // A key that is not a valid access key is refused before anything is written.
    if (!ChaveAcessoConfere(ExtrairAlgarismos(lida.infNFe.ID))) {
      EXPECT_THROW(TNFeIniLayout(lida).GerarIni(), EOvNFeException);
    }
    // The layout carries the note's fields, not the key as read: a sample whose key does not
    // match its own fields comes back with the key of its fields.
    lida.infNFe.ChaveLida.clear();
    const QByteArray direto = escreverXml(lida);

    QString ini;
    ASSERT_NO_THROW(ini = TNFeIniLayout(lida).GerarIni());
    EXPECT_TRUE(ini.startsWith(QLatin1String("[infNFe]\r\nID=NFe")));
    EXPECT_TRUE(ini.endsWith(QLatin1String("\r\n")));
    EXPECT_FALSE(ini.contains(QLatin1String("\r\n\r\n")));
    EXPECT_FALSE(ini.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));

    TNFe relida;
    try {
      TNFeIniLayout(relida).LerIni(ini);
    } catch (const EOvException& e) {
      FAIL() << e.what();
    }
    const QByteArray peloIni = escreverXml(relida);
    const QByteArray a = notaCanonica(direto), b = notaCanonica(peloIni);
    EXPECT_TRUE(a == b) << primeiraDiferenca(a, b);
    EXPECT_EQ(relida.infNFe.ID, lida.infNFe.ID);
    EXPECT_EQ(relida.procNFe.nProt, QString());
  }
}

// A fixture note with every group of the layout filled (references of each kind, import
// declarations with additions, export details, batches, medicines, vehicle, fuel, every tax
// group, transport with trailers, volumes and seals, billing, payments, observations,
// processes, export, purchase, sugar cane): written as INI and read back, its XML is the
// same, apart from the losses above and the ICMS variants that share their CST code with
// another (shared-tax and ST-transfer groups), which come back as the plain CST of that code.
TEST(NFeIni, NotaCompletaVoltaPeloIni) {
  zuntest::FusoFixo fuso;
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, 3);
  zuntest::acrescentarGruposDeProduto(nfe);
  zuntest::acrescentarReferenciasELocais(nfe);
  zuntest::acrescentarItensRegimeNormal(nfe);
  zuntest::acrescentarGruposDeFechamento(nfe);
  const QByteArray direto = escreverXml(nfe);

  const QString ini = TNFeIniLayout(nfe).GerarIni();
  for (const char* secao :
       {"[NFRef005]", "[DI001001]", "[LADI001001001]", "[Rastro001001]", "[Medicamento001001]",
        "[Veiculo002]", "[Combustivel003]", "[encerrante003]", "[ISSQN", "[Reboque001]", "[Lacre001001]",
        "[Duplicata001]", "[pag002]", "[InfAdic001]", "[procRef001]", "[Exporta]", "[Compra]", "[forDia001]",
        "[procNFe]"})
    EXPECT_TRUE(ini.contains(QLatin1String(secao))) << secao;

  TNFe relida;
  try {
    TNFeIniLayout(relida).LerIni(ini);
  } catch (const EOvException& e) {
    FAIL() << e.what();
  }
  ASSERT_EQ(relida.Det.Count(), nfe.Det.Count());
  for (int k = 0; k < nfe.Det.Count(); ++k) {
    TICMS& lido = relida.Det[k]->Imposto.ICMS;
    const TICMS& escrito = nfe.Det[k]->Imposto.ICMS;
    EXPECT_EQ(CSTIcmsParaCodigo(lido.CST), CSTIcmsParaCodigo(escrito.CST)) << k;
    lido.CST = escrito.CST;
  }
  const QByteArray a = notaCanonica(direto), b = notaCanonica(escreverXml(relida));
  EXPECT_TRUE(a == b) << primeiraDiferenca(a, b);
}

}  // namespace
