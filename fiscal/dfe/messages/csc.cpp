// CSC administration request and answer.
#include "fiscal/dfe/messages/csc.h"

#include <QDateTime>

#include "fiscal/nfe/procnfe.h"

// Writes the fields in the order of their AP codes. An alert does not stop the writing; it only
// makes the result false.
bool TAdmCSCNFCe::GerarXML() {
  using NFeXml::Atributo;
  TGerador& g = Gerador;
  g.ArquivoFormatoXML.clear();
  g.ListaDeAlertas.clear();
  g.wGrupo(QStringLiteral("admCscNFCe ") + Atributo(QStringLiteral("xmlns"), NFeXml::NamespaceNFe()) +
           QLatin1Char(' ') + Atributo(QStringLiteral("versao"), Versao));
  g.wCampo(tcStr, QStringLiteral("AP03"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaCodigo(tpAmb));
  g.wCampo(tcStr, QStringLiteral("AP04"), QStringLiteral("indOp"), 1, 1, 1, IndOperacaoParaCodigo(indOP),
           QStringLiteral("Indicador de Operação"));
  g.wCampo(tcStr, QStringLiteral("AP05"), QStringLiteral("raizCNPJ"), 8, 8, 1, raizCNPJ,
           QStringLiteral("Raiz do CNPJ"));
  // Only a revocation names an existing code; a query or a request for a new code goes without
  // this group.
  if (indOP == ioRevogaCSC) {
    g.wGrupo(QStringLiteral("dadosCsc"));
    // The number is padded to the six characters the field demands: 7 is written as 000007.
    g.wCampo(tcStr, QStringLiteral("AP07"), QStringLiteral("idCsc"), 6, 6, 1,
             QString::number(idCsc).rightJustified(6, QLatin1Char('0')));
    g.wCampo(tcStr, QStringLiteral("AP08"), QStringLiteral("codigoCsc"), 16, 16, 1, codigoCsc);
    g.wGrupo(QStringLiteral("/dadosCsc"));
  }
  g.wGrupo(QStringLiteral("/admCscNFCe"));
  return g.ListaDeAlertas.isEmpty();
}

// The stamp goes down to the second, so two calls within the same second give the same name.
QString TAdmCSCNFCe::ObterNomeArquivo() const {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
         QStringLiteral("-ped-csc.xml");
}

bool TRetAdmCSCNFCe::LerXml() {
  try {
    TLeitor& l = Leitor;
    if (l.rExtrai(1, QStringLiteral("retAdmCscNFCe")).isEmpty()) return false;
    versao = l.rAtributo(QStringLiteral("versao")).toString();
    // Required by the conversions but not tested afterwards: an unknown code does not make the
    // reading fail.
    bool ok = false;
    tpAmb = CodigoParaTipoAmbiente(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
    indOP = CodigoParaIndOperacao(ok, l.rCampo(tcStr, QStringLiteral("indOp")).toString());
    cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
    xMotivo = l.rCampo(tcStr, QStringLiteral("xMotivo")).toString();
    int n = 1;
    for (; !l.rExtrai(2, QStringLiteral("dadosCsc"), {}, n).isEmpty(); ++n) {
      TRetdadosCscCollectionItem& it = *dadosCsc.New();
      it.idCsc = l.rCampo(tcInt, QStringLiteral("idCsc")).toInt();
      it.codigoCsc = l.rCampo(tcStr, QStringLiteral("codigoCsc")).toString();
    }
    // n moves on once per code read, so 1 means none was found; after two codes it is 3.
    if (n == 1) dadosCsc.New();
    return true;
  } catch (...) {
    // Whatever was read before the error stays in the members.
    return false;
  }
}
