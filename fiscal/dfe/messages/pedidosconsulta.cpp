// Request writers: service status, key status and receipt query.
#include "fiscal/dfe/messages/pedidosconsulta.h"

#include <QDateTime>

#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Writes three kinds of query as small XML messages, each from the fields of its own object. The
// root tag text, with namespace and version, comes from one shared helper, and the elements follow
// in a fixed order through the object's Gerador. An element that breaks its limits is reported
// through the alert list, whose emptiness is the result. The file name methods are separate and do
// not need the message to be written first.
QString AbrirRaiz(const QString& nome, const QString& nameSpace, const QString& versao) {
  QString tag = nome;
  // An empty namespace adds nothing, not even the space, so the tag goes straight on to versao.
  if (!nameSpace.isEmpty()) tag += QLatin1Char(' ') + nameSpace;
  return tag + QLatin1Char(' ') + NFeXml::Atributo(QStringLiteral("versao"), versao);
}

}  // namespace

QString NameSpaceNFeAtributo() {
  return QStringLiteral("xmlns=\"") + NFeXml::NamespaceNFe() + QLatin1Char('"');
}

TConsStatServ::TConsStatServ(const QString& AVersao, bool AGerarcUF, const QString& AtagGrupoMsg,
                             const QString& ANameSpace)
    : FVersao(AVersao), FtagGrupoMsg(AtagGrupoMsg), FNameSpace(ANameSpace), FGerarcUF(AGerarcUF) {}

bool TConsStatServ::GerarXML() {
  // Text and alerts of an earlier call would otherwise stay in the message and in the result.
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ListaDeAlertas.clear();
  // The name is kept apart from the attributes because the closing tag needs it alone.
  const QString raiz = QStringLiteral("consStatServ") + FtagGrupoMsg;
  Gerador.wGrupo(AbrirRaiz(raiz, FNameSpace, FVersao));
  Gerador.wCampo(tcStr, QStringLiteral("FP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                 TipoAmbienteParaCodigo(tpAmb));
  // Without this flag cUF is left out whatever its value.
  if (FGerarcUF) Gerador.wCampo(tcInt, QStringLiteral("FP04"), QStringLiteral("cUF"), 2, 2, 1, cUF);
  Gerador.wCampo(tcStr, QStringLiteral("FP05"), QStringLiteral("xServ"), 6, 6, 1, QStringLiteral("STATUS"));
  Gerador.wGrupo(QLatin1Char('/') + raiz);
  return Gerador.ListaDeAlertas.isEmpty();
}

// The name comes from the local clock to the second, not from the fields: two calls within one
// second give the same name, and later calls differ. Keep the returned value if it is needed
// again.
QString TConsStatServ::ObterNomeArquivo() const {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
         QStringLiteral("-ped-sta.xml");
}

bool TConsSitNFe::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ListaDeAlertas.clear();
  Gerador.wGrupo(AbrirRaiz(QStringLiteral("consSitNFe"), NameSpaceNFeAtributo(), Versao));
  Gerador.wCampo(tcStr, QStringLiteral("EP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                 TipoAmbienteParaCodigo(tpAmb));
  Gerador.wCampo(tcStr, QStringLiteral("EP04"), QStringLiteral("xServ"), 9, 9, 1,
                 QStringLiteral("CONSULTAR"));
  Gerador.wCampo(tcEsp, QStringLiteral("EP05"), QStringLiteral("chNFe"), 44, 44, 1, chNFe);
  Gerador.wGrupo(QStringLiteral("/consSitNFe"));
  return Gerador.ListaDeAlertas.isEmpty();
}

// An empty chNFe leaves only the suffix as the name.
QString TConsSitNFe::ObterNomeArquivo() const {
  return ExtrairAlgarismos(chNFe) + QStringLiteral("-ped-sit.xml");
}

TConsReciDFe::TConsReciDFe(const QString& AVersao, const QString& AtagGrupoMsg, const QString& ANameSpace)
    : FVersao(AVersao), FtagGrupoMsg(AtagGrupoMsg), FNameSpace(ANameSpace) {}

bool TConsReciDFe::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ListaDeAlertas.clear();
  // The suffix is joined without a separator: NFe gives consReciNFe in both the opening and the
  // closing tag.
  const QString raiz = QStringLiteral("consReci") + FtagGrupoMsg;
  Gerador.wGrupo(AbrirRaiz(raiz, FNameSpace, FVersao));
  Gerador.wCampo(tcStr, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                 TipoAmbienteParaCodigo(tpAmb));
  Gerador.wCampo(tcEsp, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec);
  Gerador.wGrupo(QLatin1Char('/') + raiz);
  return Gerador.ListaDeAlertas.isEmpty();
}

QString TConsReciDFe::ObterNomeArquivo() const {
  return ExtrairAlgarismos(nRec) + QStringLiteral("-ped-rec.xml");
}
