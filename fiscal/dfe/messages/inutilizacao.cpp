// Number voiding request and answer.
#include "fiscal/dfe/messages/inutilizacao.h"

#include <QFile>

#include "base/excecoes.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Builds the XML that asks the authority to void a range of note numbers, and reads such a request
// or its answer back into fields. Writing runs from the fields through Gerador, where problems
// collect as alerts and decide the result. Reading puts the text into Leitor, extracts a group and
// then takes fields from it, so an extraction has to come before the reads that depend on it.
// Reading a request also runs the answer reader over the same text, since a processed file can
// hold both, and copies what it found into RetInutNFe.
TfisTipoAmbiente LerAmbiente(TLeitor& l) {
  bool ok = false;
  return CodigoParaTipoAmbiente(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
}

int LerInteiro(TLeitor& l, const QString& tag) { return l.rCampo(tcInt, tag).toInt(); }
QString LerTexto(TLeitor& l, const QString& tag) { return l.rCampo(tcStr, tag).toString(); }

}  // namespace

// A thrown error gives false, and the fields assigned before it keep their new values.
bool TRetInutNFe::LerXml() {
  try {
    // Id comes from the request, so it is taken before the reader moves on to the answer. Without
    // inutNFe it stays as it was.
    if (!Leitor.rExtrai(1, QStringLiteral("inutNFe")).isEmpty())
      Id = Leitor.rAtributo(QStringLiteral("Id=")).toString();
    // The second extraction runs only when retInutNFe is absent, so a text with an answer is read
    // from the answer. A request alone is read from infInut and counts as a success too.
    if (Leitor.rExtrai(1, QStringLiteral("retInutNFe")).isEmpty() &&
        Leitor.rExtrai(1, QStringLiteral("infInut")).isEmpty())
      return false;
    versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    tpAmb = LerAmbiente(Leitor);
    verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
    cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
    xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
    cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
    ano = LerInteiro(Leitor, QStringLiteral("ano"));
    CNPJ = LerTexto(Leitor, QStringLiteral("CNPJ"));
    Modelo = LerInteiro(Leitor, QStringLiteral("mod"));
    Serie = LerInteiro(Leitor, QStringLiteral("serie"));
    nNFIni = LerInteiro(Leitor, QStringLiteral("nNFIni"));
    nNFFin = LerInteiro(Leitor, QStringLiteral("nNFFin"));
    dhRecbto = TDateTime(Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDouble());
    nProt = LerTexto(Leitor, QStringLiteral("nProt"));
    // The justification is the request's: a bare answer has none.
    xJust.clear();
    if (!Leitor.rExtrai(1, QStringLiteral("infInut")).isEmpty())
      xJust = LerTexto(Leitor, QStringLiteral("xJust"));
    return true;
  } catch (...) {
    return false;
  }
}

bool TinutNFe::GerarXML() {
  // ID is the letters ID plus pieces of 2, 2, 14, 2, 3, 9 and 9 digits, 43 characters with a full
  // CNPJ. Taking the last two of four year digits gives 24 for both 2024 and 24.
  ID = QStringLiteral("ID") + NumeroComZeros(cUF, 2) + NumeroComZeros(ano, 4).right(2) +
       ExtrairAlgarismos(CNPJ) + NumeroComZeros(modelo, 2) + NumeroComZeros(serie, 3) +
       NumeroComZeros(nNFIni, 9) + NumeroComZeros(nNFFin, 9);

  // Both are emptied first, so a second call neither appends to the old text nor fails on old
  // alerts.
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ListaDeAlertas.clear();
  Gerador.wGrupo(QStringLiteral("inutNFe ") +
                 NFeXml::Atributo(QStringLiteral("xmlns"), NFeXml::NamespaceNFe()) + QLatin1Char(' ') +
                 NFeXml::Atributo(QStringLiteral("versao"), Versao));
  Gerador.wGrupo(QStringLiteral("infInut ") + NFeXml::Atributo(QStringLiteral("Id"), ID));
  // A CNPJ of 13 digits gives 42 characters and ends here. The alert makes the result false, but
  // the message is still written to its end.
  if (ID.size() < 43)
    Gerador.wAlerta(QStringLiteral("DP04"), QStringLiteral("ID"), QString(),
                    QStringLiteral("ID de inutilização inválido"));

  Gerador.wCampo(tcStr, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1,
                 TipoAmbienteParaCodigo(tpAmb));
  Gerador.wCampo(tcStr, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1,
                 QStringLiteral("INUTILIZAR"));
  Gerador.wCampo(tcInt, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF);
  if (!CodigoUFConfere(cUF))
    Gerador.wAlerta(QStringLiteral("DP07"), QStringLiteral("cUF"), QString(), MsgGerador::ConteudoInvalido());
  // This changes the field itself: 2024 becomes 24 and stays so after the call. A later call still
  // builds the same ID, which takes just the last two digits.
  if (ano > 2000) ano -= 2000;
  Gerador.wCampo(tcInt, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano);
  const QString cnpj = ExtrairAlgarismos(CNPJ);
  Gerador.wCampo(tcStr, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, cnpj,
                 QStringLiteral("CNPJ(MF)"));
  if (!CNPJCorreto(cnpj))
    Gerador.wAlerta(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                    MsgGerador::ConteudoInvalido());
  Gerador.wCampo(tcInt, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, modelo);
  Gerador.wCampo(tcInt, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie);
  Gerador.wCampo(tcInt, QStringLiteral("DP12"), QStringLiteral("nNFIni"), 1, 9, 1, nNFIni);
  Gerador.wCampo(tcInt, QStringLiteral("DP13"), QStringLiteral("nNFFin"), 1, 9, 1, nNFFin);
  // Equal numbers pass, so a range may void a single number.
  if (nNFFin < nNFIni)
    Gerador.wAlerta(QStringLiteral("DP13"), QStringLiteral("nNFFin"), QString(),
                    QStringLiteral("O numero final não pode ser menor que o inicial"));
  Gerador.wCampo(tcStr, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, xJust,
                 QStringLiteral("Justificativa"));
  Gerador.wGrupo(QStringLiteral("/infInut"));

  // A filled URI is what marks the request as signed. The signature goes between the end of
  // infInut and the end of inutNFe, indented by the same option as the rest.
  if (!signature.URI.isEmpty()) {
    signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    signature.GerarXML();
    Gerador.wTexto(signature.Gerador.ArquivoFormatoXML);
  }
  Gerador.wGrupo(QStringLiteral("/inutNFe"));
  return Gerador.ListaDeAlertas.isEmpty();
}

// ID must have been filled by GerarXML or by a read; with an empty ID the name is just the suffix.
QString TinutNFe::ObterNomeArquivo() const { return ExtrairAlgarismos(ID) + QStringLiteral("-ped-inu.xml"); }

// A file that does not open raises EOvException, while text that fails to parse gives false.
bool TinutNFe::LerXML(const QString& CaminhoArquivo) {
  QFile f(CaminhoArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo +
                       QStringLiteral("\""));
  return LerXMLFromString(DecodificarUTF8(f.readAll()));
}

bool TinutNFe::LerXMLFromString(const QString& AXML) {
  Leitor.Arquivo = AXML;
  try {
    if (!Leitor.rExtrai(1, QStringLiteral("infInut")).isEmpty()) {
      ID = Leitor.rAtributo(QStringLiteral("Id=")).toString();
      Versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
      tpAmb = LerAmbiente(Leitor);
      cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
      ano = LerInteiro(Leitor, QStringLiteral("ano"));
      CNPJ = LerTexto(Leitor, QStringLiteral("CNPJ"));
      modelo = LerInteiro(Leitor, QStringLiteral("mod"));
      serie = LerInteiro(Leitor, QStringLiteral("serie"));
      nNFIni = LerInteiro(Leitor, QStringLiteral("nNFIni"));
      nNFFin = LerInteiro(Leitor, QStringLiteral("nNFFin"));
      xJust = LerTexto(Leitor, QStringLiteral("xJust"));
      // The standard puts the version on inutNFe, not on infInut.
      if (Versao.isEmpty() && !Leitor.rExtrai(1, QStringLiteral("inutNFe")).isEmpty())
        Versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    }
    if (!Leitor.rExtrai(1, QStringLiteral("Signature")).isEmpty()) {
      signature.URI = Leitor.rAtributo(QStringLiteral("Reference URI=")).toString();
      signature.DigestValue = LerTexto(Leitor, QStringLiteral("DigestValue"));
      signature.SignatureValue = LerTexto(Leitor, QStringLiteral("SignatureValue"));
      signature.X509Certificate = LerTexto(Leitor, QStringLiteral("X509Certificate"));
    }
  } catch (...) {
    return false;
  }

  // A second reader parses the same text from the start, so the place where Leitor stopped does
  // not matter. Its result is the one returned: a request without an answer still gives true,
  // because infInut is enough for it.
  TRetInutNFe ret;
  ret.Leitor.Arquivo = AXML;
  const bool ok = ret.LerXml();
  // With no request Id at hand, the environment is taken from the answer reader instead of the
  // field's earlier value.
  if (ID.isEmpty()) {
    ID = ret.Id;
    tpAmb = ret.tpAmb;
  }
  RetInutNFe.Id = ret.Id;
  RetInutNFe.tpAmb = ret.tpAmb;
  RetInutNFe.verAplic = ret.verAplic;
  RetInutNFe.cStat = ret.cStat;
  RetInutNFe.xMotivo = ret.xMotivo;
  RetInutNFe.cUF = ret.cUF;
  RetInutNFe.xJust = ret.xJust;
  RetInutNFe.ano = ret.ano;
  RetInutNFe.CNPJ = ret.CNPJ;
  RetInutNFe.Modelo = ret.Modelo;
  RetInutNFe.Serie = ret.Serie;
  RetInutNFe.nNFIni = ret.nNFIni;
  RetInutNFe.nNFFin = ret.nNFFin;
  RetInutNFe.dhRecbto = ret.dhRecbto;
  RetInutNFe.nProt = ret.nProt;
  return ok;
}
