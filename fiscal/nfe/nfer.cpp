// NF-e XML reader: start, identification, references, parties and places.
#include "fiscal/nfe/nfer.h"

#include "base/ansi.h"
#include "base/excecoes.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"

// Keeps the caller's pointer and reads into that note. It must not be null, since LerXml copies
// the note before anything else.
TNFeR::TNFeR(TNFe* AOwner) : NFe(AOwner) {}

// This and the next helpers read one tag from the group the reader currently stands in. The same
// tag name gives another value after another rExtrai, so their calls belong right after the
// extraction of their group.
QString TNFeR::s(const QString& tag) { return Leitor.rCampo(tcStr, tag).toString(); }
QString TNFeR::esp(const QString& tag) { return Leitor.rCampo(tcEsp, tag).toString(); }
int TNFeR::i(const QString& tag) { return Leitor.rCampo(tcInt, tag).toInt(); }
double TNFeR::d(const QString& tag) { return Leitor.rCampo(tcDe2, tag).toDouble(); }
TDateTime TNFeR::dat(const QString& tag) { return Leitor.rCampo(tcDat, tag).toDouble(); }
// Reads date and time, and on request also the zone written in the same tag. The zone is kept
// apart from the value, so a caller that passes no fuso loses it.
TDateTime TNFeR::datHor(const QString& tag, TFusoLido* fuso) {
  const TDateTime v = Leitor.rCampo(tcDatHor, tag).toDouble();
  if (fuso) fuso->Ler(v, Leitor.rFuso(tag));
  return v;
}
TDateTime TNFeR::hor(const QString& tag) { return Leitor.rCampo(tcHor, tag).toDouble(); }

// Entry for raw bytes, whose loading is left to the reader; LerXmlDeTexto takes text that is
// already decoded. Both end in LerXml and so share its restoring of the note.
bool TNFeR::LerXmlDeBytes(const QByteArray& xml) {
  Leitor.CarregarBytes(xml);
  return LerXml();
}

bool TNFeR::LerXmlDeTexto(const QString& xml) {
  Leitor.Arquivo = xml;
  return LerXml();
}

bool TNFeR::LerXml() {
  // A document that is refused anywhere reads nothing into the note.
  const TNFe antes = *NFe;
  // Catches whatever was thrown, puts the full copy back and throws the same exception on, so the
  // caller still sees its original type. The reader, with its alerts and text, is not restored.
  try {
    return lerDocumento();
  } catch (...) {
    *NFe = antes;
    throw;
  }
}

// Checks come first: root element, a single note, Id and version. Only then are the groups read,
// and a failure at any point leaves by exception, so a return is always true.
bool TNFeR::lerDocumento() {
  // A text that is not a document, or a document that is not a note, reads nothing.
  Leitor.Alertas.clear();
  const QString raiz = Leitor.Raiz();
  if (raiz != QLatin1String("NFe") && raiz != QLatin1String("nfeProc")) {
    int linha = 0, coluna = 0;
    Leitor.PosicaoDaRaiz(linha, coluna);
    throw EOvException(raiz.isEmpty()
                           ? QStringLiteral("XML inválido: o texto está vazio")
                           : QStringLiteral("XML inválido na linha %1, coluna %2: o elemento raiz <%3> "
                                            "não é de uma NF-e (NFe ou nfeProc)")
                                 .arg(linha)
                                 .arg(coluna)
                                 .arg(raiz));
  }
  // The attribute searches below look at the whole text, whatever group an earlier reading left
  // selected.
  Leitor.Grupo = Leitor.Arquivo;
  // A file is one note: the items of a second one would be read into the first.
  for (const char* tag : {"NFe", "infNFe"}) {
    int linha = 0, coluna = 0;
    // Asks for the second occurrence of the tag; finding one refuses the file and reports its
    // position.
    if (Leitor.PosicaoDoItem(QLatin1String(tag), 2, linha, coluna))
      throw EOvException(
          QStringLiteral("XML inválido na linha %1, coluna %2: um segundo <%3>; o arquivo deve "
                         "conter uma única NF-e")
              .arg(linha)
              .arg(coluna)
              .arg(QLatin1String(tag)));
  }
  // Picks the quote character by looking for versao= followed by a double quote; without a match
  // the single quote is assumed.
  FAspas = Leitor.Arquivo.contains(QLatin1String("versao=\"")) ? QLatin1Char('"') : QLatin1Char('\'');

  const QString id = Leitor.rAtributo(QStringLiteral("Id="), QStringLiteral("infNFe")).toString();
  // The Id must contain at least one digit, but its full text is stored, prefix included. The
  // length is not judged here; GuardarChaveLida requires 44 digits.
  if (ExtrairAlgarismos(id).isEmpty()) throw EOvException(QStringLiteral("Não encontrei o atributo: Id"));
  QString versaoTexto =
      Leitor.rAtributo(QStringLiteral("versao="), QStringLiteral("infNFe")).toString().trimmed();
  versaoTexto.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double versao = versaoTexto.toDouble(&ok);
  // Reached both when the attribute is missing and when its text is not a number.
  if (!ok) throw EOvException(QStringLiteral("Não encontrei o atributo: versao"));
  // Stored before the groups are read because LerIde falls back on this Id for a missing cNF.
  NFe->infNFe.ID = id;
  NFe->infNFe.setVersao(versao);

  LerIde();
  LerEmit();
  LerAvulsa();
  LerDest();
  LerLocal(QStringLiteral("retirada"), NFe->Retirada);
  LerLocal(QStringLiteral("entrega"), NFe->Entrega);
  LerAutXML();
  LerItens();
  LerTotal();
  LerTransp();
  LerCobr();
  LerPag();
  LerInfAdic();
  LerExportaCompraCana();
  LerRespTecAssinaturaSupl();
  LerProtNFe();
  // Has to follow LerIde, LerEmit and LerAvulsa, whose results it combines.
  GuardarChaveLida();
  return true;
}

// Exceeding a limit only adds an alert; nothing is dropped or refused. The limit itself is still
// accepted: 999 references pass silently, 1000 are reported.
void TNFeR::conferirMaximo(const char* grupo, int lidos, int maximo) {
  if (lidos > maximo)
    Leitor.Alertas
        << QStringLiteral(
               "O grupo <%1> aparece %2 vezes, acima do máximo de %3 do leiaute; todas foram lidas")
               .arg(QLatin1String(grupo))
               .arg(lidos)
               .arg(maximo);
}

// Keeps two keys side by side: the one in the Id and one composed from the fields just read, so
// that a difference between them can be seen later.
void TNFeR::GuardarChaveLida() {
  TInfNFe& inf = NFe->infNFe;
  const TIde& ide = NFe->Ide;
  const QString chave = ExtrairAlgarismos(inf.ID);
  // Without exactly 44 digits neither key is touched.
  if (chave.size() != 44) return;
  // When the avulsa group brought a CNPJ, that one enters the key in place of the issuer's
  // document.
  const QString documento = NFe->Avulsa.CNPJ.isEmpty() ? NFe->Emit.CNPJCPF : NFe->Avulsa.CNPJ;
  inf.ChaveLida = chave;
  inf.ChaveDosCamposLidos = ComporChaveDFe(ide.cUF, ide.dEmi, documento, ide.serie, ide.nNF,
                                           TipoEmissaoParaCodigo(ide.tpEmis).toInt(), ide.cNF, ide.modelo);
}

void TNFeR::LerIde() {
  if (Leitor.rExtrai(1, QStringLiteral("ide")).isEmpty()) return;
  TIde& ide = NFe->Ide;
  ide.cUF = i(QStringLiteral("cUF"));
  ide.cNF = i(QStringLiteral("cNF"));
  if (ide.cNF == 0) {
    // A note without its random code keeps the one of its access key, so that writing it
    // again composes the same key.
    const QString chave = ExtrairAlgarismos(NFe->infNFe.ID);
    // A code of zero taken from the key also ends as -2, so cNF is never 0 after this block.
    ide.cNF = chave.size() == 44 ? CodigoNumericoDaChave(chave) : -2;
    if (ide.cNF == 0) ide.cNF = -2;
  }
  ide.natOp = s(QStringLiteral("natOp"));
  ide.indPag = cod(CodigoParaIndicadorPagamento, QStringLiteral("indPag"));
  ide.modelo = i(QStringLiteral("mod"));
  ide.serie = i(QStringLiteral("serie"));
  ide.nNF = i(QStringLiteral("nNF"));
  // One form has separate date and time tags without a zone; the other joins them in dhEmi and
  // dhSaiEnt, whose zones are stored beside the values.
  if (!de310()) {
    ide.dEmi = dat(QStringLiteral("dEmi"));
    ide.dSaiEnt = dat(QStringLiteral("dSaiEnt"));
    ide.hSaiEnt = hor(QStringLiteral("hSaiEnt"));
  } else {
    ide.dEmi = datHor(QStringLiteral("dhEmi"), &ide.dEmiFuso);
    ide.dSaiEnt = datHor(QStringLiteral("dhSaiEnt"), &ide.dSaiEntFuso);
  }
  ide.tpNF = cod(CodigoParaTipoNFe, QStringLiteral("tpNF"));
  if (de310()) ide.idDest = cod(CodigoParaDestinoOperacao, QStringLiteral("idDest"));
  ide.cMunFG = i(QStringLiteral("cMunFG"));
  ide.tpImp = cod(CodigoParaTipoImpressao, QStringLiteral("tpImp"));
  ide.tpEmis = cod(CodigoParaTipoEmissao, QStringLiteral("tpEmis"));
  ide.cDV = i(QStringLiteral("cDV"));
  ide.tpAmb = cod(CodigoParaTipoAmbiente, QStringLiteral("tpAmb"));
  ide.finNFe = cod(CodigoParaFinalidadeNFe, QStringLiteral("finNFe"));
  if (de310()) {
    ide.indFinal = cod(CodigoParaConsumidorFinal, QStringLiteral("indFinal"));
    ide.indPres = cod(CodigoParaPresencaComprador, QStringLiteral("indPres"));
  }
  ide.procEmi = cod(CodigoParaProcessoEmissao, QStringLiteral("procEmi"));
  ide.verProc = s(QStringLiteral("verProc"));
  ide.dhCont = datHor(QStringLiteral("dhCont"), &ide.dhContFuso);
  ide.xJust = s(QStringLiteral("xJust"));
  // Called from here because the references lie inside ide; a note without that group leaves the
  // list as it was.
  LerNFref();
}

// Asks for occurrence 1, 2, 3 and so on until the reader returns nothing. Clearing first keeps a
// second reading into the same note from adding to the old references.
void TNFeR::LerNFref() {
  NFe->Ide.NFref.Clear();
  for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("NFref"), QString(), n).isEmpty(); ++n) {
    TNFrefCollectionItem& r = *NFe->Ide.NFref.New();
    const TTextoGrupo grupo = Leitor.Grupo;
    r.refNFe = esp(QStringLiteral("refNFe"));
    // refNF and refNFP share tag names such as cUF, AAMM, mod, serie and nNF. Testing for the
    // enclosing tag first keeps the values out of the struct that does not apply.
    if (!esp(QStringLiteral("refNF")).trimmed().isEmpty()) {
      r.RefNF.cUF = i(QStringLiteral("cUF"));
      r.RefNF.AAMM = esp(QStringLiteral("AAMM"));
      r.RefNF.CNPJ = esp(QStringLiteral("CNPJ"));
      r.RefNF.modelo = i(QStringLiteral("mod"));
      r.RefNF.serie = i(QStringLiteral("serie"));
      r.RefNF.nNF = i(QStringLiteral("nNF"));
    }
    if (!esp(QStringLiteral("refNFP")).trimmed().isEmpty()) {
      r.RefNFP.cUF = i(QStringLiteral("cUF"));
      r.RefNFP.AAMM = esp(QStringLiteral("AAMM"));
      r.RefNFP.CNPJCPF = Leitor.rCampoCNPJCPF();
      r.RefNFP.IE = esp(QStringLiteral("IE"));
      // Passing through an integer drops leading zeros: "04" is stored as "4".
      r.RefNFP.modelo = QString::number(i(QStringLiteral("mod")));
      r.RefNFP.serie = i(QStringLiteral("serie"));
      r.RefNFP.nNF = i(QStringLiteral("nNF"));
    }
    r.refCTe = esp(QStringLiteral("refCTe"));
    r.RefECF.modelo = cod(CodigoParaECFModRef, QStringLiteral("mod"));
    r.RefECF.nECF = s(QStringLiteral("nECF"));
    r.RefECF.nCOO = s(QStringLiteral("nCOO"));
    Leitor.Grupo = grupo;
  }
  conferirMaximo("NFref", NFe->Ide.NFref.Count(), 999);
}

void TNFeR::LerEmit() {
  if (Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty()) return;
  TEmit& e = NFe->Emit;
  e.CNPJCPF = Leitor.rCampoCNPJCPF();
  e.xNome = s(QStringLiteral("xNome"));
  e.xFant = s(QStringLiteral("xFant"));
  e.IE = s(QStringLiteral("IE"));
  e.IEST = s(QStringLiteral("IEST"));
  e.IM = s(QStringLiteral("IM"));
  e.CNAE = s(QStringLiteral("CNAE"));
  e.CRT = cod(CodigoParaCRT, QStringLiteral("CRT"));
  // Comes last because the extraction moves the reader into the address; fields of emit itself
  // have to be read before it.
  if (!Leitor.rExtrai(2, QStringLiteral("enderEmit")).isEmpty()) LerEndereco(e.EnderEmit);
}

// Used for issuer and recipient, after the caller has selected the address group.
void TNFeR::LerEndereco(TEndereco& e) {
  e.xLgr = s(QStringLiteral("xLgr"));
  e.nro = s(QStringLiteral("nro"));
  e.xCpl = s(QStringLiteral("xCpl"));
  e.xBairro = s(QStringLiteral("xBairro"));
  e.cMun = i(QStringLiteral("cMun"));
  e.xMun = s(QStringLiteral("xMun"));
  e.UF = s(QStringLiteral("UF"));
  e.CEP = i(QStringLiteral("CEP"));
  e.cPais = i(QStringLiteral("cPais"));
  // The country code and name are defaulted separately, each only when its own value is missing.
  if (e.cPais == 0) e.cPais = 1058;
  e.xPais = s(QStringLiteral("xPais"));
  if (e.xPais.isEmpty()) e.xPais = QStringLiteral("BRASIL");
  e.fone = s(QStringLiteral("fone"));
}

void TNFeR::LerAvulsa() {
  if (Leitor.rExtrai(1, QStringLiteral("avulsa")).isEmpty()) return;
  TAvulsa& a = NFe->Avulsa;
  a.CNPJ = s(QStringLiteral("CNPJ"));
  a.xOrgao = s(QStringLiteral("xOrgao"));
  a.matr = s(QStringLiteral("matr"));
  a.xAgente = s(QStringLiteral("xAgente"));
  a.fone = s(QStringLiteral("fone"));
  a.UF = s(QStringLiteral("UF"));
  a.nDAR = s(QStringLiteral("nDAR"));
  a.dEmi = dat(QStringLiteral("dEmi"));
  a.vDAR = d(QStringLiteral("vDAR"));
  a.repEmi = s(QStringLiteral("repEmi"));
  a.dPag = dat(QStringLiteral("dPag"));
}

void TNFeR::LerDest() {
  TDest& dest = NFe->Dest;
  // Without a recipient only the indicator is set, to non-contributor; the other members of Dest
  // keep their values.
  if (Leitor.rExtrai(1, QStringLiteral("dest")).isEmpty()) {
    dest.indIEDest = inNaoContribuinte;
    return;
  }
  dest.CNPJCPF = Leitor.rCampoCNPJCPF();
  if (de310()) dest.idEstrangeiro = s(QStringLiteral("idEstrangeiro"));
  dest.xNome = s(QStringLiteral("xNome"));
  if (de310()) dest.indIEDest = cod(CodigoParaIndIEDest, QStringLiteral("indIEDest"));
  dest.IE = s(QStringLiteral("IE"));
  dest.ISUF = s(QStringLiteral("ISUF"));
  if (de310()) dest.IM = s(QStringLiteral("IM"));
  dest.Email = s(QStringLiteral("email"));
  if (!Leitor.rExtrai(2, QStringLiteral("enderDest")).isEmpty()) LerEndereco(dest.EnderDest);
}

// Serves both retirada and entrega, told apart by the group name. Unlike LerEndereco it fills in
// no default country, and a missing group leaves the place untouched.
void TNFeR::LerLocal(const QString& grupo, TLocal& l) {
  if (Leitor.rExtrai(1, grupo).isEmpty()) return;
  l.CNPJCPF = Leitor.rCampoCNPJCPF();
  l.xNome = s(QStringLiteral("xNome"));
  l.xLgr = s(QStringLiteral("xLgr"));
  l.nro = s(QStringLiteral("nro"));
  l.xCpl = s(QStringLiteral("xCpl"));
  l.xBairro = s(QStringLiteral("xBairro"));
  l.cMun = i(QStringLiteral("cMun"));
  l.xMun = s(QStringLiteral("xMun"));
  l.UF = s(QStringLiteral("UF"));
  l.CEP = i(QStringLiteral("CEP"));
  l.cPais = i(QStringLiteral("cPais"));
  l.xPais = s(QStringLiteral("xPais"));
  l.fone = s(QStringLiteral("fone"));
  l.Email = s(QStringLiteral("email"));
  l.IE = s(QStringLiteral("IE"));
}

// Works like LerNFref, but each occurrence holds a single document number, so every one found adds
// one entry. More than 10 raise an alert and are still kept.
void TNFeR::LerAutXML() {
  NFe->autXML.Clear();
  for (int n = 1; !Leitor.rExtrai(1, QStringLiteral("autXML"), QString(), n).isEmpty(); ++n)
    NFe->autXML.New()->CNPJCPF = Leitor.rCampoCNPJCPF();
  conferirMaximo("autXML", NFe->autXML.Count(), 10);
}
