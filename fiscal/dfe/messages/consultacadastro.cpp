// Taxpayer registry request and answer.
#include "fiscal/dfe/messages/consultacadastro.h"

#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/ovtexto.h"

// Output and alerts are cleared first, so one object can write several requests. The text is
// written to its end even when a field raised an alert, so the result has to be looked at before
// ArquivoFormatoXML is used.
bool TConsCad::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ListaDeAlertas.clear();
  Gerador.wGrupo(QStringLiteral("ConsCad ") +
                 NFeXml::Atributo(QStringLiteral("xmlns"), NFeXml::NamespaceNFe()) + QLatin1Char(' ') +
                 NFeXml::Atributo(QStringLiteral("versao"), Versao));
  Gerador.wGrupo(QStringLiteral("infCons"));
  Gerador.wCampo(tcStr, QStringLiteral("GP04"), QStringLiteral("xServ"), 8, 8, 1, QStringLiteral("CONS-CAD"));
  Gerador.wCampo(tcStr, QStringLiteral("GP05"), QStringLiteral("UF"), 2, 2, 1, UF);
  // One document only: the first one given.
  if (!IE.isEmpty())
    Gerador.wCampo(tcStr, QStringLiteral("GP06"), QStringLiteral("IE"), 2, 14, 1, IE);
  else if (!CNPJ.isEmpty())
    Gerador.wCampoCNPJCPF(QStringLiteral("GP07"), QStringLiteral("CNPJ"), CNPJ, true, true);
  else if (!CPF.isEmpty())
    Gerador.wCampoCNPJCPF(QStringLiteral("GP08"), QStringLiteral("CPF"), CPF, true, true);
  // A name with a leading slash closes a group; the inner one has to be closed first.
  Gerador.wGrupo(QStringLiteral("/infCons"));
  Gerador.wGrupo(QStringLiteral("/ConsCad"));
  return Gerador.ListaDeAlertas.isEmpty();
}

namespace {

// Trimmed; a shorter non-empty value padded on the left with zeros.
QString Documento(TLeitor& l, const QString& tag, int tamanho) {
  // An empty value stays empty, so an absent document is not turned into a row of zeros. A
  // 13-digit CNPJ asked for with size 14 gains one zero on the left; a value of 14 or more
  // characters is returned uncut.
  const QString v = l.rCampo(tcStr, tag).toString().trimmed();
  return v.isEmpty() || v.size() >= tamanho ? v : CompletarEsquerda(v, tamanho, QLatin1Char('0'));
}

}  // namespace

bool TRetConsCad::LerXML() {
  try {
    // The first versao attribute of the text.
    Leitor.Grupo = Leitor.Arquivo;
    versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    if (Leitor.rExtrai(1, QStringLiteral("infCons")).isEmpty()) return false;
    auto texto = [&](const char* tag) { return Leitor.rCampo(tcStr, QLatin1String(tag)).toString(); };
    auto inteiro = [&](const char* tag) { return Leitor.rCampo(tcInt, QLatin1String(tag)).toInt(); };
    auto data = [&](const char* tag) {
      return TDateTime(Leitor.rCampo(tcDat, QLatin1String(tag)).toDouble());
    };
    // The answer's own fields are read while infCons is the current group; the loop below moves
    // the reader to each infCad, which has fields of the same names.
    CNPJ = Documento(Leitor, QStringLiteral("CNPJ"), 14);
    CPF = Documento(Leitor, QStringLiteral("CPF"), 11);
    verAplic = texto("verAplic");
    cStat = inteiro("cStat");
    xMotivo = texto("xMotivo");
    UF = texto("UF");
    IE = texto("IE");
    dhCons = TDateTime(Leitor.rCampo(tcDatHor, QStringLiteral("dhCons")).toDouble());
    cUF = inteiro("cUF");

    InfCad.Clear();
    // Positions count from 1, and the first one without an infCad ends the loop.
    for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("infCad"), QString(), n).isEmpty(); ++n) {
      TInfCadCollectionItem* item = InfCad.New();
      // These are the members of the answer itself, so after the loop they hold the documents of
      // the last registration read.
      CNPJ = Documento(Leitor, QStringLiteral("CNPJ"), 14);
      CPF = Documento(Leitor, QStringLiteral("CPF"), 11);
      item->CNPJ = CNPJ;
      item->CPF = CPF;
      item->IE = texto("IE");
      item->UF = texto("UF");
      item->cSit = inteiro("cSit");
      item->indCredNFe = inteiro("indCredNFe");
      item->indCredCTe = inteiro("indCredCTe");
      item->xNome = texto("xNome");
      item->xFant = texto("xFant");
      item->xRegApur = texto("xRegApur");
      item->CNAE = inteiro("CNAE");
      item->dIniAtiv = data("dIniAtiv");
      item->dUltSit = data("dUltSit");
      item->dBaixa = data("dBaixa");
      item->IEUnica = texto("IEUnica");
      item->IEAtual = texto("IEAtual");
      item->xLgr = texto("xLgr");
      item->nro = texto("nro");
      item->xCpl = texto("xCpl");
      item->xBairro = texto("xBairro");
      item->cMun = inteiro("cMun");
      item->xMun = texto("xMun");
      item->CEP = inteiro("CEP");
    }
    // With no infCad the list still gets one entry with default values, so a count of 1 does not
    // prove that a registration was found.
    if (InfCad.Count() == 0) InfCad.New();
    return true;
  } catch (...) {
    // The fields assigned before the error keep their new values.
    return false;
  }
}
