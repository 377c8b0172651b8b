/*
 * Reads the loaded note model and hands back maps keyed by database column name: one for the
 * header, one for each item, one for the supplier and one for the carrier. The object keeps only a
 * reference to the TNFe, so the note must outlive it, and nothing here changes the note. The
 * methods share no other state and may be called in any order. A tax group that does not apply
 * leaves its keys out of the item's map, so a caller can tell an absent group from a zero amount.
 */
#include "purchase/importaxml/notaimportada.h"

#include <cmath>

#include "fiscal/nfe/nfe.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/enumeracoesnfe.h"

namespace {

// Amounts and rates bound as doubles: a value of at most the column's decimals reaches the
// column with its own digits.
QVariant valor(Currency c) { return c.toDouble(); }

// The unit price with its (up to 10) decimals.
QVariant precoUnitario(double v) { return std::round(v * 1e10) / 1e10; }

}  // namespace

QString TNotaImportada::IdNota() const { return QString::number(nfe_.Ide.nNF).trimmed().left(20); }

// An unset reading becomes an invalid QVariant, which Qt binds as SQL NULL. Hora and DataHora keep
// the same rule.
QVariant TNotaImportada::Data(TDateTime v) { return v.isNull() ? QVariant() : QVariant(v.toQDate()); }

QVariant TNotaImportada::Hora(TDateTime v) { return v.isNull() ? QVariant() : QVariant(v.toQTime()); }

QVariant TNotaImportada::DataHora(TDateTime v) {
  if (v.isNull()) return {};
  // Labelling the digits as UTC keeps Qt from adjusting them: as local time, an hour skipped by a
  // daylight saving change would not exist and could be moved.
  return QDateTime(v.toQDate(), v.toQTime(), Qt::UTC);
}

QString TNotaImportada::Digitos(const QString& documento) {
  QString d;
  // Whatever is not a digit is dropped and the order is kept: "12.345/6-7" gives "1234567", and a
  // text without digits gives an empty one.
  for (QChar c : documento)
    if (c.isDigit()) d += c;
  return d;
}

// Some columns hold the enumerator's own number through int(), others the layout code through a
// ParaCodigo function. The first kind depends on the numbering of the enumerations, so reordering
// one would change what is stored.
QVariantMap TNotaImportada::Cabecalho() const {
  const TIde& ide = nfe_.Ide;
  const TICMSTot& t = nfe_.Total.ICMSTot;
  const TProcNFe& p = nfe_.procNFe;
  QVariantMap m;
  m[QStringLiteral("IDNOTA")] = IdNota();
  // The access key, the status and the receipt time come from the authorization protocol
  // (procNFe), while the rest of the header comes from the note's own groups.
  m[QStringLiteral("CHAVENFE")] = p.chNFe.trimmed();
  m[QStringLiteral("DATANOTA")] = Data(ide.dEmi);
  m[QStringLiteral("TIPOATENDIMENTO")] = int(ide.indPres);
  // The purpose of the note is stored twice: its enumerator number here and its layout code under
  // FINNFE.
  m[QStringLiteral("FINALIDADEDAEMISSAO")] = int(ide.finNFe);
  m[QStringLiteral("FORMADEEMISSAO")] = int(ide.tpEmis);
  m[QStringLiteral("DH_RECEBIMENTO")] = DataHora(p.dhRecbto);
  m[QStringLiteral("NATOP")] = ide.natOp;
  m[QStringLiteral("MODELO")] = ide.modelo;
  m[QStringLiteral("SERIE")] = ide.serie;
  m[QStringLiteral("FINNFE")] = FinalidadeNFeParaCodigo(ide.finNFe);
  m[QStringLiteral("ICMS_BC")] = valor(t.vBC);
  m[QStringLiteral("ICMS_VALOR")] = valor(t.vICMS);
  m[QStringLiteral("ICMS_ST_BC")] = valor(t.vBCST);
  m[QStringLiteral("ICMS_ST_VALOR")] = valor(t.vST);
  m[QStringLiteral("VPROD")] = valor(t.vProd);
  m[QStringLiteral("VFRETE")] = valor(t.vFrete);
  m[QStringLiteral("VSEG")] = valor(t.vSeg);
  m[QStringLiteral("VDESC")] = valor(t.vDesc);
  m[QStringLiteral("VII")] = valor(t.vII);
  m[QStringLiteral("VIPI")] = valor(t.vIPI);
  m[QStringLiteral("VPIS")] = valor(t.vPIS);
  m[QStringLiteral("VCOFINS")] = valor(t.vCOFINS);
  m[QStringLiteral("VOUTRO")] = valor(t.vOutro);
  m[QStringLiteral("VNF")] = valor(t.vNF);
  m[QStringLiteral("STATUS")] = p.cStat;
  m[QStringLiteral("CUF")] = ide.cUF;
  m[QStringLiteral("CMUNFG")] = ide.cMunFG;
  m[QStringLiteral("CDV")] = ide.cDV;
  m[QStringLiteral("DTEMISSAO")] = Data(ide.dEmi);
  // Only the date part goes here. The time has its own column below, which is NULL when neither
  // dSaiEnt nor hSaiEnt is set.
  m[QStringLiteral("DTSAIDAENTRADA")] = Data(ide.dSaiEnt);
  // The time of a 4.00 note is part of dhSaiEnt; older layouts give it apart (hSaiEnt).
  m[QStringLiteral("HRSAIDAENTRADA")] =
      ide.hSaiEnt.isNull() ? Hora(ide.dSaiEnt) : QVariant(ide.hSaiEnt.toQTime());
  m[QStringLiteral("TIPOAMBIENTE")] = TipoAmbienteParaCodigo(ide.tpAmb);
  m[QStringLiteral("CONSUFINAL")] = int(ide.indFinal);
  m[QStringLiteral("VEICTRANSP_PLACA")] = nfe_.Transp.veicTransp.placa;
  m[QStringLiteral("VEICTRANSP_UF")] = nfe_.Transp.veicTransp.UF;
  m[QStringLiteral("VEICTRANSP_RNTC")] = nfe_.Transp.veicTransp.RNTC;
  m[QStringLiteral("MODELOFRETE")] = ModalidadeFreteParaCodigo(nfe_.Transp.modFrete);
  return m;
}

// Needs only the item, hence static. The product columns are always written; the ICMS and IPI
// columns each depend on a test of their own, and PIS and COFINS go through porCst.
QVariantMap TNotaImportada::Item(const TDetCollectionItem& det) {
  const TProd& p = det.Prod;
  const TImposto& imp = det.Imposto;
  QVariantMap m;
  // This is the item number the file gives, not its position in the list.
  m[QStringLiteral("SEQUENCIACOMPRA")] = p.nItem;
  // A blank supplier code falls back to the bar code. The trim serves the test only: a code that
  // is not blank is stored with its spaces.
  m[QStringLiteral("CODFORNECEDOR")] = p.cProd.trimmed().isEmpty() ? p.cEAN : p.cProd;
  m[QStringLiteral("FORN_EAN")] = p.cEAN;
  m[QStringLiteral("FORN_DESCRICAO")] = p.xProd;
  m[QStringLiteral("FORN_NCM")] = p.NCM;
  m[QStringLiteral("CEST")] = p.CEST;
  m[QStringLiteral("CFOP")] = p.CFOP;
  m[QStringLiteral("FORN_UNIDADESTR")] = p.uCom;
  m[QStringLiteral("FORN_QUANTIDADE")] = valor(p.qCom);
  // Rounding to ten decimals removes binary noise left by earlier arithmetic: 0.30000000000000004
  // is stored as 0.3.
  m[QStringLiteral("PRECOVENDAATUAL")] = precoUnitario(p.vUnCom);
  m[QStringLiteral("FORN_VALORPRODUTO")] = valor(p.vProd);
  m[QStringLiteral("FORN_VALORFRETE")] = valor(p.vFrete);
  m[QStringLiteral("FORN_SEGURO")] = valor(p.vSeg);
  m[QStringLiteral("FORN_VALORDESCONTO")] = valor(p.vDesc);
  m[QStringLiteral("VOUTRO")] = valor(p.vOutro);
  // A service item (its ISSQN group) carries no ICMS; version 4.00's group has no cSitTrib, so
  // its service code tells that the group is there.
  const bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio || !imp.ISSQN.cListServ.trimmed().isEmpty();
  if (!servico) {
    const TICMS& i = imp.ICMS;
    m[QStringLiteral("ICMS_BC")] = valor(i.vBC);
    m[QStringLiteral("ICMS_PERCENTUAL")] = valor(i.pICMS);
    m[QStringLiteral("ICMS_VALOR")] = valor(i.vICMS);
    // CST and CSOSN are both written whatever the supplier's regime, although a note item uses
    // just one of them; the converter decides the text for the unused one.
    m[QStringLiteral("ICMS_CST")] = CSTIcmsParaCodigo(i.CST);
    m[QStringLiteral("ICMS_CSOSN")] = CSOSNIcmsParaCodigo(i.CSOSN);
    m[QStringLiteral("ICMS_ST_PERCENTUAL")] = valor(i.pICMSST);
    m[QStringLiteral("ICMS_ST_VALOR")] = valor(i.vICMSST);
    // The column is numeric, so the code "3" is stored as 3; a text that is no number would give
    // 0.
    m[QStringLiteral("ORIGEM")] = OrigemMercadoriaParaCodigo(i.orig).toInt();
  }
  if (!imp.IPI.cEnq.trimmed().isEmpty()) {
    m[QStringLiteral("IPI_CST")] = CstIpiParaCodigo(imp.IPI.CST);
    m[QStringLiteral("IPI_CNPJPROD")] = imp.IPI.CNPJProd;
    // Stored as a number, so leading zeros go: "001" becomes 1.
    m[QStringLiteral("IPI_CENQ")] = imp.IPI.cEnq.trimmed().toInt();
    m[QStringLiteral("IPI_BASECALCULO_VALOR")] = valor(imp.IPI.vBC);
    m[QStringLiteral("IPI_VALOR")] = valor(imp.IPI.vIPI);
  }
  // PIS and COFINS by CST: 01 and 02 and 99 base, rate and value; 03 the value; others the CST.
  const auto porCst = [&m](const QString& cst, const char* base, const char* perc, const char* val,
                           Currency vBase, Currency vPerc, Currency vValor, const char* colunaCst) {
    m[QLatin1String(colunaCst)] = cst;
    // With "01" all four columns are written. With "03", taxed by quantity and so without a
    // percentage, only the CST and the value are. With "04" the CST stands alone.
    const bool tudo = cst == u"01" || cst == u"02" || cst == u"99";
    if (tudo) {
      m[QLatin1String(base)] = valor(vBase);
      m[QLatin1String(perc)] = valor(vPerc);
    }
    if (tudo || cst == u"03") m[QLatin1String(val)] = valor(vValor);
  };
  // The column names are passed in because the two taxes do not name theirs alike: PIS_BASE_VALOR
  // here, COFINS_VALOR_BC below.
  porCst(CstPisParaCodigo(imp.PIS.CST), "PIS_BASE_VALOR", "PIS_PERCENTUAL", "PIS_VALOR", imp.PIS.vBC,
         imp.PIS.pPIS, imp.PIS.vPIS, "PIS_CST");
  porCst(CstCofinsParaCodigo(imp.COFINS.CST), "COFINS_VALOR_BC", "COFINS_PERCENTUAL", "COFINS_VALOR",
         imp.COFINS.vBC, imp.COFINS.pCOFINS, imp.COFINS.vCOFINS, "COFINS_CST");
  return m;
}

// The maps keep the order of the note's items; a note without items gives an empty vector.
std::vector<QVariantMap> TNotaImportada::Itens() const {
  std::vector<QVariantMap> itens;
  itens.reserve(size_t(nfe_.Det.Count()));
  for (int i = 0; i < nfe_.Det.Count(); ++i) itens.push_back(Item(*nfe_.Det[i]));
  return itens;
}

// The supplier's document and city code are not in this map; DocumentoEmitente and
// MunicipioEmitente give them.
QVariantMap TNotaImportada::Fornecedor() const {
  const TEmit& e = nfe_.Emit;
  const TEndereco& a = e.EnderEmit;
  QVariantMap m;
  m[QStringLiteral("INSC_ESTADUAL")] = e.IE;
  m[QStringLiteral("NOME_RAZAOSOCIAL")] = e.xNome;
  m[QStringLiteral("NOME_FANTASIA")] = e.xFant;
  m[QStringLiteral("CRT")] = CRTParaCodigo(e.CRT);
  m[QStringLiteral("INSC_MUNICIPAL")] = e.IM;
  m[QStringLiteral("CNAE")] = e.CNAE;
  m[QStringLiteral("FONE_COMERCIAL")] = a.fone;
  m[QStringLiteral("CEP")] = QString::number(a.CEP);
  m[QStringLiteral("ENDERECO")] = a.xLgr;
  m[QStringLiteral("NUMERO")] = a.nro;
  m[QStringLiteral("COMPLEMENTO")] = a.xCpl;
  m[QStringLiteral("BAIRRO")] = a.xBairro;
  m[QStringLiteral("ESTADO")] = a.UF;
  return m;
}

QVariantMap TNotaImportada::Transportadora() const {
  const TTransporta& t = nfe_.Transp.Transporta;
  // The document alone decides: a carrier with a name but no document is left out as well.
  if (t.CNPJCPF.trimmed().isEmpty()) return {};
  QVariantMap m;
  m[QStringLiteral("INSC_ESTADUAL")] = t.IE;
  m[QStringLiteral("NOME_RAZAOSOCIAL")] = t.xNome;
  m[QStringLiteral("ENDERECO")] = t.xEnder;
  return m;
}

// The documents are returned as the note holds them, punctuation included; Digitos reduces them to
// digits for a comparison or a key.
QString TNotaImportada::DocumentoEmitente() const { return nfe_.Emit.CNPJCPF; }
QString TNotaImportada::DocumentoDestinatario() const { return nfe_.Dest.CNPJCPF; }
QString TNotaImportada::DocumentoTransportadora() const { return nfe_.Transp.Transporta.CNPJCPF; }
QString TNotaImportada::EstadoOrigem() const { return nfe_.Emit.EnderEmit.UF; }
QString TNotaImportada::EstadoDestino() const { return nfe_.Dest.EnderDest.UF; }
int TNotaImportada::MunicipioEmitente() const { return nfe_.Emit.EnderEmit.cMun; }

QString TNotaImportada::RegimeTributario() const {
  switch (nfe_.Emit.CRT) {
    case crtSimplesNacional:
      return QStringLiteral("Simples Nacional");
    case crtSimplesExcessoReceita:
      return QStringLiteral("Simples Nacional excesso");
    // The default covers the normal regime and any other value, so the text is never empty.
    default:
      return QStringLiteral("Regime Normal");
  }
}
