// Note INI layout, header groups: infNFe, identification and references, emitter, separate
// issue, recipient, pick-up and delivery places, and the authorised XML readers.
#include "fiscal/nfe/ini/layout_interno.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"

namespace nfeini {

namespace {

// ---------- Writing ----------

void escreverIde(Escrita& e, const TNFe& nfe) {
  // Two sections come out of this method: infNFe holds the ID and the layout version,
  // Identificacao the fields of nfe.Ide. The reference list inside nfe.Ide is left to
  // escreverReferencias, because it needs one section per entry.
  const QString s = QStringLiteral("infNFe");
  e.texto(s, "ID", nfe.infNFe.ID);
  e.real(s, "Versao", nfe.infNFe.Versao());

  const TIde& ide = nfe.Ide;
  const QString i = QStringLiteral("Identificacao");
  e.inteiro(i, "cUF", ide.cUF);
  e.inteiro(i, "Codigo", ide.cNF);
  e.texto(i, "natOp", ide.natOp);
  // Enumerations are stored as their codes: codigo gets the conversion function along with the
  // value. lerIde passes the opposite function (CodigoPara...) for the same field, so the two
  // functions of a pair have to agree on the codes.
  e.codigo(i, "indPag", IndicadorPagamentoParaCodigo, ide.indPag);
  e.inteiro(i, "Modelo", ide.modelo);
  e.inteiro(i, "Serie", ide.serie);
  e.inteiro(i, "nNF", ide.nNF);
  // dataHora keeps the time of day. lerIde reads this back with l.data, the call lerAvulsa also
  // uses for dates written by data, so l.data has to accept both forms.
  e.dataHora(i, "dEmi", ide.dEmi);
  e.dataHora(i, "dSaiEnt", ide.dSaiEnt);
  e.codigo(i, "tpNF", TipoNFeParaCodigo, ide.tpNF);
  e.codigo(i, "idDest", DestinoOperacaoParaCodigo, ide.idDest);
  e.inteiro(i, "cMunFG", ide.cMunFG);
  e.codigo(i, "tpAmb", TipoAmbienteParaCodigo, ide.tpAmb);
  e.codigo(i, "tpImp", TipoImpressaoParaCodigo, ide.tpImp);
  e.codigo(i, "tpemis", TipoEmissaoParaCodigo, ide.tpEmis);
  e.codigo(i, "finNFe", FinalidadeNFeParaCodigo, ide.finNFe);
  e.codigo(i, "indFinal", ConsumidorFinalParaCodigo, ide.indFinal);
  e.codigo(i, "indPres", PresencaCompradorParaCodigo, ide.indPres);
  e.codigo(i, "procEmi", ProcessoEmissaoParaCodigo, ide.procEmi);
  e.texto(i, "verProc", ide.verProc);
  e.data(i, "dhCont", ide.dhCont);
  e.texto(i, "xJust", ide.xJust);
}

// Writes one section per reference. The first identifier that is not blank decides the kind, in
// the order NFe, NF, NFP, CTe, ECF; an entry with two identifiers filled is written as the earlier
// kind only.
void escreverReferencias(Escrita& e, const TNFe& nfe) {
  // The check takes the full count, entries of no kind included, and comes before any section of
  // the list is written.
  Escrita::conferirTamanho(nfe.Ide.NFref.Count(), "NFRef");
  // An entry of no kind writes nothing and gives its position to the next one, so that the
  // reader, which stops at the first empty position, finds the later references.
  int n = 0;
  for (int k = 0; k < nfe.Ide.NFref.Count(); ++k) {
    const TNFrefCollectionItem& r = *nfe.Ide.NFref[k];
    const QString s = Secao("NFRef", n + 1);
    // The position is taken before the kind is known and given back in the last branch, so n
    // counts the sections really used. With three entries of which the second is blank, the first
    // gets position 1, the second takes 2 and returns it, and the third is written at 2.
    ++n;
    if (!r.refNFe.trimmed().isEmpty()) {
      // Each branch stores "Tipo", which spares tipoDaReferencia from deducing the kind from the
      // keys; NF and NFP sections share most of theirs.
      e.texto(s, "Tipo", QStringLiteral("NFe"));
      e.texto(s, "refNFe", r.refNFe);
    } else if (!r.RefNF.CNPJ.trimmed().isEmpty()) {
      e.texto(s, "Tipo", QStringLiteral("NF"));
      e.inteiro(s, "cUF", r.RefNF.cUF);
      e.texto(s, "AAMM", r.RefNF.AAMM);
      e.texto(s, "CNPJ", r.RefNF.CNPJ);
      e.inteiro(s, "Modelo", r.RefNF.modelo);
      e.inteiro(s, "Serie", r.RefNF.serie);
      e.inteiro(s, "nNF", r.RefNF.nNF);
    } else if (!r.RefNFP.CNPJCPF.trimmed().isEmpty()) {
      e.texto(s, "Tipo", QStringLiteral("NFP"));
      e.inteiro(s, "cUF", r.RefNFP.cUF);
      e.texto(s, "AAMM", r.RefNFP.AAMM);
      // Holds a CNPJ or a CPF, but goes under "CNPJ", the first key lerReferencias tries for this
      // kind.
      e.texto(s, "CNPJ", r.RefNFP.CNPJCPF);
      e.texto(s, "IE", r.RefNFP.IE);
      e.texto(s, "Modelo", r.RefNFP.modelo);
      e.inteiro(s, "Serie", r.RefNFP.serie);
      e.inteiro(s, "nNF", r.RefNFP.nNF);
    } else if (!r.refCTe.trimmed().isEmpty()) {
      e.texto(s, "Tipo", QStringLiteral("CTe"));
      e.texto(s, "refCTe", r.refCTe);
    } else if (!r.RefECF.nCOO.trimmed().isEmpty()) {
      e.texto(s, "Tipo", QStringLiteral("ECF"));
      e.codigo(s, "modelo", ECFModRefParaCodigo, r.RefECF.modelo);
      e.texto(s, "nECF", r.RefECF.nECF);
      e.texto(s, "nCOO", r.RefECF.nCOO);
    } else {
      --n;
    }
  }
}

// Writes into the section of the caller, not one of its own, so the address keys share one name
// space with the keys of the party. A key added here must not already be used by the emitter or
// the recipient.
void escreverEndereco(Escrita& e, const QString& s, const TEndereco& end) {
  e.texto(s, "xLgr", end.xLgr);
  e.texto(s, "nro", end.nro);
  e.texto(s, "xCpl", end.xCpl);
  e.texto(s, "xBairro", end.xBairro);
  e.inteiro(s, "cMun", end.cMun);
  e.texto(s, "xMun", end.xMun);
  e.texto(s, "UF", end.UF);
  e.inteiro(s, "CEP", end.CEP);
  e.inteiro(s, "cPais", end.cPais);
  e.texto(s, "xPais", end.xPais);
  e.texto(s, "Fone", end.fone);
}

void escreverPartes(Escrita& e, const TNFe& nfe) {
  const TEmit& em = nfe.Emit;
  QString s = QStringLiteral("Emitente");
  e.texto(s, "CNPJCPF", em.CNPJCPF);
  e.texto(s, "xNome", em.xNome);
  e.texto(s, "xFant", em.xFant);
  e.texto(s, "IE", em.IE);
  e.texto(s, "IEST", em.IEST);
  e.texto(s, "IM", em.IM);
  e.texto(s, "CNAE", em.CNAE);
  e.codigo(s, "CRT", CRTParaCodigo, em.CRT);
  escreverEndereco(e, s, em.EnderEmit);

  const TAvulsa& a = nfe.Avulsa;
  // The CNPJ decides whether the group exists. lerAvulsa tests the same key and ignores a section
  // without it, so both conditions have to change together.
  if (!a.CNPJ.isEmpty()) {
    s = QStringLiteral("Avulsa");
    e.texto(s, "CNPJ", a.CNPJ);
    e.texto(s, "xOrgao", a.xOrgao);
    e.texto(s, "matr", a.matr);
    e.texto(s, "xAgente", a.xAgente);
    e.texto(s, "fone", a.fone);
    e.texto(s, "UF", a.UF);
    e.texto(s, "nDAR", a.nDAR);
    e.data(s, "dEmi", a.dEmi);
    e.numero(s, "vDAR", a.vDAR);
    e.texto(s, "repEmi", a.repEmi);
    e.data(s, "dPag", a.dPag);
  }

  const TDest& d = nfe.Dest;
  s = QStringLiteral("Destinatario");
  // Only this key is conditional: it is passed on just for a recipient that has a foreign
  // identification, while the other fields are handed to the writer whatever they hold.
  if (!d.idEstrangeiro.isEmpty()) e.texto(s, "idEstrangeiro", d.idEstrangeiro);
  e.texto(s, "CNPJCPF", d.CNPJCPF);
  e.texto(s, "xNome", d.xNome);
  e.codigo(s, "indIEDest", IndIEDestParaCodigo, d.indIEDest);
  e.texto(s, "IE", d.IE);
  e.texto(s, "ISUF", d.ISUF);
  e.texto(s, "IM", d.IM);
  e.texto(s, "Email", d.Email);
  escreverEndereco(e, s, d.EnderDest);

  // Pick-up and delivery places have the same keys and differ only in the section name, so one
  // lambda serves both. A place without a document number writes nothing, which suits lerLocal: it
  // takes no place without one.
  const auto local = [&](const char* nome, const TLocal& l) {
    if (l.CNPJCPF.isEmpty()) return;
    const QString sl = QLatin1String(nome);
    e.texto(sl, "CNPJCPF", l.CNPJCPF);
    e.texto(sl, "xLgr", l.xLgr);
    e.texto(sl, "nro", l.nro);
    e.texto(sl, "xCpl", l.xCpl);
    e.texto(sl, "xBairro", l.xBairro);
    e.inteiro(sl, "cMun", l.cMun);
    e.texto(sl, "xMun", l.xMun);
    e.texto(sl, "UF", l.UF);
  };
  local("Retirada", nfe.Retirada);
  local("Entrega", nfe.Entrega);
}

// ---------- Reading ----------

void lerIde(const Leitura& l, TNFe& nfe, const TNFeIniPadroes& padroes) {
  // A file without a version gets the one of padroes, turned into a number. tpAmb and tpEmis below
  // also fall back on padroes; the remaining defaults in this method are fixed values.
  nfe.infNFe.setVersao(l.real(QStringLiteral("infNFe"), {"versao"}, VersaoDFParaNumero(padroes.VersaoDF)));

  TIde& ide = nfe.Ide;
  // The section and many keys are accepted under two names, a descriptive one and the XML tag. The
  // writer mixes them ("Codigo" and "Modelo" beside "natOp" and "nNF"), so neither set can be
  // dropped without losing fields of written files.
  const QString s = l.escolher(QStringLiteral("Identificacao"), QStringLiteral("ide"));
  ide.cNF = int(l.inteiro(s, {"Codigo", "cNF"}, 0));
  ide.natOp = l.texto(s, {"NaturezaOperacao", "natOp"});
  ide.indPag = l.codigo(s, {"FormaPag", "indPag"}, CodigoParaIndicadorPagamento, QStringLiteral("0"));
  ide.modelo = int(l.inteiro(s, {"Modelo", "mod"}, 65));
  ide.serie = int(l.inteiro(s, {"Serie"}, 1));
  ide.nNF = int(l.inteiro(s, {"Numero", "nNF"}, 0));
  ide.dEmi = l.data(s, {"Emissao", "dEmi", "dhEmi"});
  ide.dSaiEnt = l.data(s, {"Saida", "dSaiEnt", "dhSaiEnt"});
  ide.hSaiEnt = l.data(s, {"hSaiEnt"});
  ide.tpNF = l.codigo(s, {"Tipo", "tpNF"}, CodigoParaTipoNFe, QStringLiteral("1"));
  ide.idDest = l.codigo(s, {"idDest"}, CodigoParaDestinoOperacao, QStringLiteral("1"));
  // codigo expects its default as code text, not as an enumeration value, so the configured
  // environment is converted to its code first. The emission form two lines below is turned from
  // number to text for the same reason.
  ide.tpAmb = l.codigo(s, {"tpAmb"}, CodigoParaTipoAmbiente, TipoAmbienteParaCodigo(padroes.Ambiente));
  ide.tpImp = l.codigo(s, {"tpImp"}, CodigoParaTipoImpressao, QStringLiteral("1"));
  ide.tpEmis = l.codigo(s, {"tpEmis"}, CodigoParaTipoEmissao, QString::number(padroes.FormaEmissaoCodigo));
  ide.finNFe = l.codigo(s, {"Finalidade", "finNFe"}, CodigoParaFinalidadeNFe, QStringLiteral("0"));
  ide.indFinal = l.codigo(s, {"indFinal"}, CodigoParaConsumidorFinal, QStringLiteral("0"));
  ide.indPres = l.codigo(s, {"indPres"}, CodigoParaPresencaComprador, QStringLiteral("0"));
  ide.procEmi = l.codigo(s, {"procEmi"}, CodigoParaProcessoEmissao, QStringLiteral("0"));
  ide.verProc = l.texto(s, {"verProc"}, QStringLiteral("OvNFe"));
  ide.dhCont = l.data(s, {"dhCont"});
  ide.xJust = l.texto(s, {"xJust"});
}

// The kind of a reference section: its "Tipo", or the first key that identifies one; empty
// when the section holds none (the end of the list).
QString tipoDaReferencia(const Leitura& l, const QString& s) {
  // A filled "Tipo" settles the kind at once. It is put in upper case because the writer stores
  // "NFe" and "CTe" while lerReferencias compares with "NFE" and "CTE". "FIM" is not taken as a
  // kind; the section is then judged by its keys.
  const QString tipo = l.texto(s, {"Tipo"});
  if (!tipo.isEmpty() && tipo != QLatin1String("FIM")) return tipo.toUpper();
  if (!l.texto(s, {"refNFe"}).isEmpty()) return QStringLiteral("NFE");
  if (!l.texto(s, {"refCTe"}).isEmpty()) return QStringLiteral("CTE");
  if (!l.texto(s, {"nECF"}).isEmpty()) return QStringLiteral("ECF");
  // IE has to be tested before CNPJ, since a producer reference can hold both: IE and CNPJ filled
  // give NFP, CNPJ alone gives NF.
  if (!l.texto(s, {"IE"}).isEmpty()) return QStringLiteral("NFP");
  if (!l.texto(s, {"CNPJ"}).isEmpty()) return QStringLiteral("NF");
  return QString();
}

// Reads the reference sections from position 1 upwards and fills one entry for each, using only
// the keys of its kind.
void lerReferencias(const Leitura& l, TNFe& nfe) {
  for (int p = 1; p <= TNFeIniLayout::kMaxPosicoes; ++p) {
    const QString s = Secao("NFref", p);
    const QString tipo = tipoDaReferencia(l, s);
    // Leaving before New() keeps the end of the list from adding an empty entry. Positions must
    // run without a gap: with sections 1, 2 and 4 in the file, only 1 and 2 are read.
    if (tipo.isEmpty()) break;
    TNFrefCollectionItem& r = *nfe.Ide.NFref.New();
    if (tipo == QLatin1String("NFE")) {
      r.refNFe = l.texto(s, {"refNFe"});
    } else if (tipo == QLatin1String("NF")) {
      r.RefNF.cUF = int(l.inteiro(s, {"cUF"}));
      r.RefNF.AAMM = l.texto(s, {"AAMM"});
      r.RefNF.CNPJ = l.texto(s, {"CNPJ"});
      r.RefNF.modelo = int(l.inteiro(s, {"Modelo", "mod"}));
      r.RefNF.serie = int(l.inteiro(s, {"Serie"}));
      r.RefNF.nNF = int(l.inteiro(s, {"nNF"}));
    } else if (tipo == QLatin1String("NFP")) {
      r.RefNFP.cUF = int(l.inteiro(s, {"cUF"}));
      r.RefNFP.AAMM = l.texto(s, {"AAMM"});
      // The writer uses "CNPJ" even for a CPF; the other two names serve files that tell them
      // apart.
      r.RefNFP.CNPJCPF = l.texto(s, {"CNPJ", "CPF", "CNPJCPF"});
      r.RefNFP.IE = l.texto(s, {"IE"});
      r.RefNFP.modelo = l.texto(s, {"Modelo", "mod"});
      r.RefNFP.serie = int(l.inteiro(s, {"Serie"}));
      r.RefNFP.nNF = int(l.inteiro(s, {"nNF"}));
    } else if (tipo == QLatin1String("CTE")) {
      r.refCTe = l.texto(s, {"refCTe"});
    } else if (tipo == QLatin1String("ECF")) {
      // "modelo" is the key the writer uses: without it the model would not come back.
      r.RefECF.modelo = l.codigo(s, {"ModECF", "mod", "modelo"}, CodigoParaECFModRef, QString());
      r.RefECF.nECF = l.texto(s, {"nECF"});
      r.RefECF.nCOO = l.texto(s, {"nCOO"});
    }
  }
}

// Street number and complement are taken only when one of their keys holds a value.
void lerEndereco(const Leitura& l, const QString& s, TEndereco& end) {
  end.xLgr = l.texto(s, {"Logradouro", "xLgr"});
  if (l.algumPreenchido(s, {"Numero", "nro"})) end.nro = l.texto(s, {"Numero", "nro"});
  if (l.algumPreenchido(s, {"Complemento", "xCpl"})) end.xCpl = l.texto(s, {"Complemento", "xCpl"});
  end.xBairro = l.texto(s, {"Bairro", "xBairro"});
  end.cMun = int(l.inteiro(s, {"CidadeCod", "cMun"}));
  end.xMun = l.texto(s, {"Cidade", "xMun"});
  end.UF = l.texto(s, {"UF"});
  end.CEP = int(l.inteiro(s, {"CEP"}));
  // A Brazilian address may leave the country out: code and name then become 1058 and BRASIL, each
  // by its own default.
  end.cPais = int(l.inteiro(s, {"PaisCod", "cPais"}, 1058));
  end.xPais = l.texto(s, {"Pais", "xPais"}, QStringLiteral("BRASIL"));
  end.fone = l.texto(s, {"Fone"});
}

// Besides the emitter this fills two fields of nfe.Ide, cUF and cMunFG, which lerIde leaves alone
// because their fallbacks come from the emitter's address.
void lerEmitente(const Leitura& l, TNFe& nfe) {
  TEmit& em = nfe.Emit;
  const QString s = l.escolher(QStringLiteral("Emitente"), QStringLiteral("emit"));
  em.CNPJCPF = l.texto(s, {"CNPJ", "CNPJCPF"});
  em.xNome = l.texto(s, {"Razao", "xNome"});
  em.xFant = l.texto(s, {"Fantasia", "xFant"});
  em.IE = l.texto(s, {"IE"});
  em.IEST = l.texto(s, {"IEST"});
  em.IM = l.texto(s, {"IM"});
  em.CNAE = l.texto(s, {"CNAE"});
  em.CRT = l.codigo(s, {"CRT"}, CodigoParaCRT, QStringLiteral("3"));
  lerEndereco(l, s, em.EnderEmit);
  // Has to stay after lerEndereco, which supplies the state used as fallback. With no cUF key and
  // UF=SP, the IBGE code of São Paulo, 35, is taken.
  nfe.Ide.cUF = int(l.inteiro(s, {"cUF"}, CodigoIBGEDaUF(em.EnderEmit.UF)));
  // lerEndereco reads "CidadeCod" too, so a file using that key gives the address and cMunFG the
  // same municipality. A section with only "cMun" gets there through the default.
  nfe.Ide.cMunFG = int(l.inteiro(s, {"CidadeCod", "cMunFG"}, em.EnderEmit.cMun));
}

void lerAvulsa(const Leitura& l, TNFe& nfe) {
  const QString s = QStringLiteral("Avulsa");
  // Without a CNPJ nfe.Avulsa stays as it came in; no field is cleared.
  if (l.texto(s, {"CNPJ"}).isEmpty()) return;
  TAvulsa& a = nfe.Avulsa;
  a.CNPJ = l.texto(s, {"CNPJ"});
  a.xOrgao = l.texto(s, {"xOrgao"});
  a.matr = l.texto(s, {"matr"});
  a.xAgente = l.texto(s, {"xAgente"});
  a.fone = l.texto(s, {"fone"});
  a.UF = l.texto(s, {"UF"});
  a.nDAR = l.texto(s, {"nDAR"});
  a.dEmi = l.data(s, {"dEmi"});
  a.vDAR = l.numero(s, {"vDAR"});
  a.repEmi = l.texto(s, {"repEmi"});
  a.dPag = l.data(s, {"dPag"});
}

void lerDestinatario(const Leitura& l, TNFe& nfe) {
  TDest& d = nfe.Dest;
  const QString s = l.escolher(QStringLiteral("Destinatario"), QStringLiteral("dest"));
  d.idEstrangeiro = l.texto(s, {"idEstrangeiro"});
  // Three names are accepted for the one document number; "CNPJCPF" is the one escreverPartes
  // writes.
  d.CNPJCPF = l.texto(s, {"CNPJ", "CNPJCPF", "CPF"});
  d.xNome = l.texto(s, {"NomeRazao", "xNome"});
  d.indIEDest = l.codigo(s, {"indIEDest"}, CodigoParaIndIEDest, QStringLiteral("1"));
  d.IE = l.texto(s, {"IE"});
  d.ISUF = l.texto(s, {"ISUF"});
  d.Email = l.texto(s, {"Email"});
  lerEndereco(l, s, d.EnderDest);
}

// Serves both places, told apart by the section name. The place is touched only once a document
// number is found, so an absent section leaves loc unchanged and the country defaults below do not
// make an empty place look filled.
void lerLocal(const Leitura& l, const char* nome, TLocal& loc) {
  const QString s = QLatin1String(nome);
  const QString doc = l.texto(s, {"CNPJ", "CPF", "CNPJCPF"});
  if (doc.isEmpty()) return;
  loc.CNPJCPF = doc;
  loc.xNome = l.texto(s, {"xNome"});
  loc.xLgr = l.texto(s, {"xLgr"});
  loc.nro = l.texto(s, {"nro"});
  loc.xCpl = l.texto(s, {"xCpl"});
  loc.xBairro = l.texto(s, {"xBairro"});
  loc.cMun = int(l.inteiro(s, {"cMun"}));
  loc.xMun = l.texto(s, {"xMun"});
  loc.UF = l.texto(s, {"UF"});
  loc.CEP = int(l.inteiro(s, {"CEP"}));
  loc.cPais = int(l.inteiro(s, {"PaisCod", "cPais"}, 1058));
  loc.xPais = l.texto(s, {"Pais", "xPais"}, QStringLiteral("BRASIL"));
  loc.fone = l.texto(s, {"Fone"});
  loc.Email = l.texto(s, {"Email"});
  loc.IE = l.texto(s, {"IE"});
}

void lerAutXML(const Leitura& l, TNFe& nfe) {
  for (int p = 1; p <= TNFeIniLayout::kMaxPosicoes; ++p) {
    // A missing key yields "FIM", which has no digits, so missing, blank and "FIM" all come out
    // empty and end the list. Punctuation is dropped as well: "111.222.333-44" is stored as
    // "11122233344".
    const QString doc =
        ExtrairAlgarismos(l.texto(Secao("autXML", p), {"CNPJ", "CPF", "CNPJCPF"}, QStringLiteral("FIM")));
    if (doc.isEmpty()) break;
    nfe.autXML.New()->CNPJCPF = doc;
  }
}

}  // namespace

// Entry point for writing the header groups. The three steps use different sections and only read
// the note, so none depends on what another has written.
void EscreverCabecalho(Escrita& e, const TNFe& nfe) {
  escreverIde(e, nfe);
  escreverReferencias(e, nfe);
  escreverPartes(e, nfe);
}

// Entry point for reading the header groups into nfe. nfe.Ide is completed by three of the steps:
// lerIde, lerReferencias and lerEmitente. The reference and autXML lists are added to without
// being cleared first, so the note should come in with both empty.
void LerCabecalho(const Leitura& l, TNFe& nfe, const TNFeIniPadroes& padroes) {
  lerIde(l, nfe, padroes);
  lerReferencias(l, nfe);
  lerEmitente(l, nfe);
  lerAvulsa(l, nfe);
  lerDestinatario(l, nfe);
  lerLocal(l, "Retirada", nfe.Retirada);
  lerLocal(l, "Entrega", nfe.Entrega);
  lerAutXML(l, nfe);
}

}  // namespace nfeini
