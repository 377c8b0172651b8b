// NF-e writer: issuer, issuing tax office, recipient, pick-up and delivery places and the
// parties allowed to download the XML.
#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovdfeutil.h"
#include "fiscal/util/ovtexto.h"

namespace {
// Replaces the recipient's name in the homologation environment, whatever the invoice model.
const QString kHomologacaoDest = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
}

// Works out the state, municipality name and code to write for an address. It first settles
// whether the address is abroad, then, if the option is on, fills one missing half of the name and
// code pair from the municipality file. The result is a new value; the address in the invoice
// keeps its original data.
TMunicipioNormalizado TNFeW::NormatizarMunicipio(int cPais, const QString& UF, const QString& xMun,
                                                 int cMun) const {
  TMunicipioNormalizado m{UF, xMun, cMun};
  // Any country code other than 1058, zero included, replaces all three parts at once, whatever
  // was given. 1058 is the code GerarEnderEmit writes for the issuer.
  if (cPais != 1058) m = {QStringLiteral("EX"), QStringLiteral("EXTERIOR"), 9999999};
  // The option governs the lookups alone. The replacement for addresses abroad has already been
  // made and holds with the option off.
  if (!Opcoes.NormatizarMunicipios) return m;
  // At most one half is filled. A code of 0 is looked up by name and state; otherwise an empty
  // name is looked up by code. An address abroad arrives with code 9999999 and a name, so it meets
  // neither condition and no file is consulted. A name given as EXTERIOR with code 0 is also left
  // alone.
  if (m.cMun == 0 && m.xMun != QLatin1String("EXTERIOR"))
    m.cMun = CodigoPeloMunicipio(m.xMun, m.UF, Opcoes.PathArquivoMunicipios);
  else if (m.xMun.isEmpty() && m.cMun != 9999999)
    m.xMun = MunicipioPeloCodigo(m.UF, m.cMun, Opcoes.PathArquivoMunicipios);
  return m;
}

// Writes the issuer group, including its address. The state registration is written and checked in
// two separate steps, because the text written and the text checked are not the same.
void TNFeW::GerarEmit() {
  const TEmit& e = NFe->Emit;
  Gerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
  Gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJCPF);
  Gerador.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, e.xNome,
                 QStringLiteral("Razão Social ou Nome"));
  Gerador.wCampo(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, e.xFant,
                 QStringLiteral("Nome de Fantasia"));
  GerarEnderEmit();
  const QString descIE = QStringLiteral("Inscrição Estadual");
  // ISENTO has no digits and would come out empty, so it is kept as it is. Other registrations
  // lose their punctuation: 12.345-6 becomes 123456.
  const QString ie = e.IE == QLatin1String("ISENTO") ? e.IE : ExtrairAlgarismos(e.IE);
  Gerador.wCampo(tcStr, QStringLiteral("C17"), QStringLiteral("IE"), 0, 14, 1, ie, descIE);
  // The check is skipped for invoices issued by the tax office itself (peAvulsaFisco). It receives
  // the registration as entered, not the stripped text, and takes the state from Ide.cUF rather
  // than from the issuer's address. Empty and wrong values get different messages.
  if (Opcoes.ValidarInscricoes() && NFe->Ide.procEmi != peAvulsaFisco) {
    if (e.IE.isEmpty())
      Gerador.wAlerta(QStringLiteral("C17"), QStringLiteral("IE"), descIE, MsgGerador::NenhumValor());
    else if (!IECorreta(e.IE, UFDoCodigoIBGE(NFe->Ide.cUF)))
      Gerador.wAlerta(QStringLiteral("C17"), QStringLiteral("IE"), descIE, MsgGerador::ConteudoInvalido());
  }
  Gerador.wCampo(tcStr, QStringLiteral("C18"), QStringLiteral("IEST"), 2, 14, 0, e.IEST,
                 QStringLiteral("Inscrição Estadual do Substituto tributário"));
  Gerador.wCampo(tcStr, QStringLiteral("C19"), QStringLiteral("IM"), 1, 15, 0, e.IM,
                 QStringLiteral("Inscrição Municipal"));
  // CNAE accompanies the municipal registration: an issuer with a CNAE but no IM gets neither
  // element.
  if (!e.IM.isEmpty())
    Gerador.wCampo(tcStr, QStringLiteral("C20"), QStringLiteral("CNAE"), 7, 7, 0, e.CNAE,
                   QStringLiteral("Classificação Nacional de Atividades Econômicas"));
  // The tax regime code enters the layout at version 200 and is required from there on.
  if (versao() >= 200)
    Gerador.wCampo(tcStr, QStringLiteral("C21"), QStringLiteral("CRT"), 1, 1, 1, CRTParaCodigo(e.CRT),
                   QStringLiteral("Código de Regime Tributário"));
  Gerador.wGrupo(QStringLiteral("/emit"));
}

void TNFeW::GerarEnderEmit() {
  const TenderEmit& a = NFe->Emit.EnderEmit;
  // Passing 1058 as a constant keeps the issuer's address from being replaced by the EXTERIOR
  // values; what remains are the optional lookups.
  const TMunicipioNormalizado m = NormatizarMunicipio(1058, a.UF, a.xMun, a.cMun);
  Gerador.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
  Gerador.wCampo(tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, 1, a.xLgr,
                 QStringLiteral("Logradouro"));
  Gerador.wCampo(tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, 1,
                 CodigoTresDigitos(Opcoes.AjustarTagNro(), a.nro), QStringLiteral("Número"));
  Gerador.wCampo(tcStr, QStringLiteral("C08"), QStringLiteral("xCpl"), 1, 60, 0, a.xCpl,
                 QStringLiteral("Complemento (Endereço)"));
  Gerador.wCampo(tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, 1, a.xBairro,
                 QStringLiteral("Bairro"));
  // Both the field and its check take the code from m, so a code found by lookup is written and
  // checked like one that was entered. The name and state below also come from m.
  campoConferido(tcInt, QStringLiteral("C10"), QStringLiteral("cMun"), 1, 7, 1, m.cMun,
                 QStringLiteral("Código do Município"), CodigoMunicipioConfere(m.cMun));
  Gerador.wCampo(tcStr, QStringLiteral("C11"), QStringLiteral("xMun"), 2, 60, 1, m.xMun,
                 QStringLiteral("Nome do Município"));
  campoConferido(tcStr, QStringLiteral("C12"), QStringLiteral("UF"), 2, 2, 1, m.UF,
                 QStringLiteral("Sigla da UF"), SiglaUFConfere(m.UF));
  Gerador.wCampo(tcInt, QStringLiteral("C13"), QStringLiteral("CEP"), 8, 8, 1, a.CEP, QStringLiteral("CEP"));
  // The country is fixed and not read from EnderEmit, which matches the 1058 given to
  // NormatizarMunicipio above. The country name, by contrast, is taken from the data.
  Gerador.wCampo(tcInt, QStringLiteral("C14"), QStringLiteral("cPais"), 4, 4, 0, 1058,
                 QStringLiteral("Código do País"));
  Gerador.wCampo(tcStr, QStringLiteral("C15"), QStringLiteral("xPais"), 1, 60, 0, a.xPais,
                 QStringLiteral("Nome do País"));
  // Stripping leaves digits only: (11) 2345-6789 becomes 1123456789, ten characters within the
  // range of 6 to 14.
  Gerador.wCampo(tcStr, QStringLiteral("C16"), QStringLiteral("fone"), 6, 14, 0, ExtrairAlgarismos(a.fone),
                 QStringLiteral("Telefone"));
  Gerador.wGrupo(QStringLiteral("/enderEmit"));
}

// Writes the data of the tax office that issued the invoice. The CNPJ decides whether the group
// exists: if it is blank, nothing is written, even when other fields are filled.
void TNFeW::GerarAvulsa() {
  const TAvulsa& a = NFe->Avulsa;
  if (a.CNPJ.trimmed().isEmpty()) return;
  Gerador.wGrupo(QStringLiteral("avulsa"), QStringLiteral("D01"));
  Gerador.wCampo(tcStr, QStringLiteral("D02"), QStringLiteral("CNPJ"), 14, 14, 1, a.CNPJ,
                 QStringLiteral("CNPJ(MF)"));
  Gerador.wCampo(tcStr, QStringLiteral("D03"), QStringLiteral("xOrgao"), 1, 60, 1, a.xOrgao,
                 QStringLiteral("Orgão emitente"));
  Gerador.wCampo(tcStr, QStringLiteral("D04"), QStringLiteral("matr"), 1, 60, 1, a.matr,
                 QStringLiteral("Matrícula do agente"));
  Gerador.wCampo(tcStr, QStringLiteral("D05"), QStringLiteral("xAgente"), 1, 60, 1, a.xAgente,
                 QStringLiteral("Nome do agente"));
  Gerador.wCampo(tcStr, QStringLiteral("D06"), QStringLiteral("fone"), 6, 14, 0, ExtrairAlgarismos(a.fone),
                 QStringLiteral("Telefone"));
  campoConferido(tcStr, QStringLiteral("D07"), QStringLiteral("UF"), 2, 2, 1, a.UF,
                 QStringLiteral("Sigla da UF"), SiglaUFConfere(a.UF));
  Gerador.wCampo(tcStr, QStringLiteral("D08"), QStringLiteral("nDAR"), 1, 60, 0, a.nDAR,
                 QStringLiteral("Número do Documento Arrecadação de Receita"));
  Gerador.wCampo(tcDat, QStringLiteral("D09"), QStringLiteral("dEmi"), 10, 10, 0, a.dEmi,
                 QStringLiteral("Data de emissão"));
  Gerador.wCampo(tcDe2, QStringLiteral("D10"), QStringLiteral("vDAR"), 1, 15, 0, a.vDAR,
                 QStringLiteral("Valor total constante no Documento de arrecadação de Receita"));
  Gerador.wCampo(tcStr, QStringLiteral("D11"), QStringLiteral("repEmi"), 1, 60, 1, a.repEmi,
                 QStringLiteral("Repartição Fiscal emitente"));
  Gerador.wCampo(tcDat, QStringLiteral("D12"), QStringLiteral("dPag"), 10, 10, 0, a.dPag,
                 QStringLiteral("Data de pagamento do Documento de Arrecadação"));
  Gerador.wGrupo(QStringLiteral("/avulsa"));
}

// Writes the recipient group. The reference is not const because layouts below 310 set indIEDest
// in the invoice itself. GerarEnderDest reports back the state it wrote, and the registration
// check further down relies on it.
void TNFeW::GerarDest() {
  TDest& d = NFe->Dest;
  const int v = versao();
  const bool nfe55 = modelo() == 55;
  // The recipient's name is required for model 55 and optional for other models.
  const int occ55 = nfe55 ? 1 : 0;
  Gerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));

  const int cPais = d.EnderDest.cPais;
  // From 300 on, a foreign document or a foreign country selects idEstrangeiro. A country of 0
  // counts as not given, so with no foreign document the CNPJ or CPF is written. The minimum
  // length of 0 lets a foreign recipient have an empty document. Below 300 the second path is
  // always taken.
  if (v >= 300 && (!d.idEstrangeiro.isEmpty() || (cPais != 0 && cPais != 1058)))
    Gerador.wCampo(tcStr, QStringLiteral("E03a"), QStringLiteral("idEstrangeiro"), 0, 20, 1, d.idEstrangeiro,
                   QStringLiteral("Documento de Identificação do Estrangeiro"));
  else
    Gerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), d.CNPJCPF, nfe55);

  // The fixed text applies even when no name was given, so in homologation xNome is filled for an
  // unnamed consumer as well.
  const QString nome = NFe->Ide.tpAmb == taHomologacao ? kHomologacaoDest : d.xNome;
  Gerador.wCampo(tcStr, QStringLiteral("E04"), QStringLiteral("xNome"), 2, 60, occ55, nome,
                 QStringLiteral("Razão Social ou Nome"));

  // Starts with the state as entered, so the registration check still has a state when no address
  // is written. GerarEnderDest replaces it with the normalised one.
  QString ufGravada = d.EnderDest.UF;
  // Model 55 always gets an address; other models get one when the street is filled.
  if (nfe55 || !d.EnderDest.xLgr.isEmpty()) GerarEnderDest(ufGravada);

  // The field does not exist below 310, so the value is forced instead of written. This must
  // happen before the next test: a recipient marked inIsento would otherwise lose the registration
  // in the old layouts. The change stays in the invoice after writing.
  if (v < 310)
    d.indIEDest = inContribuinte;
  else
    Gerador.wCampo(tcStr, QStringLiteral("E16a"), QStringLiteral("indIEDest"), 1, 1, 1,
                   IndIEDestParaCodigo(d.indIEDest), QStringLiteral("Indicador da IE do Destinatário"));

  const QString descIE = QStringLiteral("Inscrição Estadual");
  // An exempt recipient gets no IE element. For the others, an empty registration is still passed
  // on below 300 and is left out from 300 on. For example, version 200 with an empty IE enters the
  // block, while version 400 with an empty IE skips it.
  if (d.indIEDest != inIsento && (!d.IE.isEmpty() || v < 300)) {
    // Empty and ISENTO are passed on unchanged, since stripping to digits would erase ISENTO.
    if (d.IE.isEmpty() || d.IE == QLatin1String("ISENTO")) {
      Gerador.wCampo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, d.IE, descIE);
    } else if (!(modelo() == 65 && d.IE.trimmed().isEmpty())) {
      // Reached with a registration that is neither empty nor ISENTO. One made up of spaces alone
      // is dropped for model 65; for other models it is stripped to an empty text and still passed
      // on.
      Gerador.wCampo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, ExtrairAlgarismos(d.IE),
                     descIE);
    }
    // Checks the registration as entered against the state actually written, which for a recipient
    // abroad is EX. Empty and ISENTO are excluded first, so they never reach IECorreta.
    if (Opcoes.ValidarInscricoes() && !d.IE.isEmpty() && d.IE != QLatin1String("ISENTO") &&
        !IECorreta(d.IE, ufGravada))
      Gerador.wAlerta(QStringLiteral("E17"), QStringLiteral("IE"), descIE, MsgGerador::ConteudoInvalido());
  }

  const QString descSuf = QStringLiteral("Inscrição na SUFRAMA");
  Gerador.wCampo(tcStr, QStringLiteral("E18"), QStringLiteral("ISUF"), 8, 9, 0, d.ISUF, descSuf);
  // Like the state registration, the SUFRAMA number is checked when the option is on and a value
  // is present; it is written in either case.
  if (Opcoes.ValidarInscricoes() && !d.ISUF.isEmpty() && !InscricaoSUFRAMAConfere(d.ISUF))
    Gerador.wAlerta(QStringLiteral("E18"), QStringLiteral("ISUF"), descSuf, MsgGerador::ConteudoInvalido());
  Gerador.wCampo(tcStr, QStringLiteral("E18a"), QStringLiteral("IM"), 1, 15, 0, d.IM,
                 QStringLiteral("Inscrição Municipal"));
  Gerador.wCampo(tcStr, QStringLiteral("E19"), QStringLiteral("email"), 1, 60, 0, d.Email,
                 QStringLiteral("Endereço de Email"));
  Gerador.wGrupo(QStringLiteral("/dest"));
}

// Writes the recipient's address and returns through UFGravada the state after normalisation. The
// caller needs that value, not the one stored in the address, for its registration check.
void TNFeW::GerarEnderDest(QString& UFGravada) {
  const TenderDest& a = NFe->Dest.EnderDest;
  // Here the address's own country is used, so a foreign one changes state, municipality and code
  // together: EX, EXTERIOR and 9999999.
  const TMunicipioNormalizado m = NormatizarMunicipio(a.cPais, a.UF, a.xMun, a.cMun);
  UFGravada = m.UF;
  Gerador.wGrupo(QStringLiteral("enderDest"), QStringLiteral("E05"));
  Gerador.wCampo(tcStr, QStringLiteral("E06"), QStringLiteral("xLgr"), 2, 60, 1, a.xLgr,
                 QStringLiteral("Logradouro"));
  Gerador.wCampo(tcStr, QStringLiteral("E07"), QStringLiteral("nro"), 1, 60, 1,
                 CodigoTresDigitos(Opcoes.AjustarTagNro(), a.nro), QStringLiteral("Número"));
  Gerador.wCampo(tcStr, QStringLiteral("E08"), QStringLiteral("xCpl"), 1, 60, 0, a.xCpl,
                 QStringLiteral("Complemento (Endereço)"));
  Gerador.wCampo(tcStr, QStringLiteral("E09"), QStringLiteral("xBairro"), 1, 60, 1, a.xBairro,
                 QStringLiteral("Bairro"));
  campoConferido(tcInt, QStringLiteral("E10"), QStringLiteral("cMun"), 1, 7, 1, m.cMun,
                 QStringLiteral("Código do Município"), CodigoMunicipioConfere(m.cMun));
  Gerador.wCampo(tcStr, QStringLiteral("E11"), QStringLiteral("xMun"), 2, 60, 1, m.xMun,
                 QStringLiteral("Nome do Município"));
  campoConferido(tcStr, QStringLiteral("E12"), QStringLiteral("UF"), 2, 2, 1, m.UF,
                 QStringLiteral("Sigla da UF"), SiglaUFConfere(m.UF));
  Gerador.wCampo(tcInt, QStringLiteral("E13"), QStringLiteral("CEP"), 8, 8, 0, a.CEP, QStringLiteral("CEP"));
  // The country is optional, so zero or a negative code passes without a lookup. For other codes
  // CodigoPaisConfere has to return exactly 1; it is compared as a number, and a different
  // non-zero result does not count as valid.
  campoConferido(tcInt, QStringLiteral("E14"), QStringLiteral("cPais"), 2, 4, 0, a.cPais,
                 QStringLiteral("Código do País"), a.cPais <= 0 || CodigoPaisConfere(a.cPais) == 1);
  Gerador.wCampo(tcStr, QStringLiteral("E15"), QStringLiteral("xPais"), 2, 60, 0, a.xPais,
                 QStringLiteral("Nome do País"));
  Gerador.wCampo(tcStr, QStringLiteral("E16"), QStringLiteral("fone"), 6, 14, 0, ExtrairAlgarismos(a.fone),
                 QStringLiteral("Telefone"));
  Gerador.wGrupo(QStringLiteral("/enderDest"));
}

// Pick-up and delivery share one writer. The flag selects the group name, the letter of the field
// ids and whether the municipality is normalised.
void TNFeW::GerarRetirada() { GerarLocal(NFe->Retirada, true); }
void TNFeW::GerarEntrega() { GerarLocal(NFe->Entrega, false); }

// Writes a pick-up or delivery place. The street decides whether the group exists: when it is
// blank, the method leaves before anything is opened.
void TNFeW::GerarLocal(const TLocal& l, bool retirada) {
  if (l.xLgr.trimmed().isEmpty()) return;
  // The two groups use the same numbering under different letters, so id("07") below gives F07 for
  // the pick-up place and G07 for the delivery place.
  const QChar g = retirada ? QLatin1Char('F') : QLatin1Char('G');
  auto id = [g](const char* n) { return g + QLatin1String(n); };
  // The place starts with its data as entered. The pick-up place is then normalised with the
  // issuer's country, not its own; the delivery place keeps the entered values, so no municipality
  // is looked up for it.
  TMunicipioNormalizado m{l.UF, l.xMun, l.cMun};
  if (retirada) m = NormatizarMunicipio(NFe->Emit.EnderEmit.cPais, l.UF, l.xMun, l.cMun);

  Gerador.wGrupo(retirada ? QStringLiteral("retirada") : QStringLiteral("entrega"), id("01"));
  Gerador.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
  Gerador.wCampo(tcStr, id("02b"), QStringLiteral("xNome"), 2, 60, 0, l.xNome,
                 QStringLiteral("Razão Social ou Nome"));
  Gerador.wCampo(tcStr, id("03"), QStringLiteral("xLgr"), 2, 60, 1, l.xLgr, QStringLiteral("Logradouro"));
  Gerador.wCampo(tcStr, id("04"), QStringLiteral("nro"), 1, 60, 1,
                 CodigoTresDigitos(Opcoes.AjustarTagNro(), l.nro), QStringLiteral("Número"));
  Gerador.wCampo(tcStr, id("05"), QStringLiteral("xCpl"), 1, 60, 0, l.xCpl,
                 QStringLiteral("Complemento (Endereço)"));
  Gerador.wCampo(tcStr, id("06"), QStringLiteral("xBairro"), 1, 60, 1, l.xBairro, QStringLiteral("Bairro"));
  campoConferido(tcInt, id("07"), QStringLiteral("cMun"), 1, 7, 1, m.cMun,
                 QStringLiteral("Código do Município"), CodigoMunicipioConfere(m.cMun));
  Gerador.wCampo(tcStr, id("08"), QStringLiteral("xMun"), 2, 60, 1, m.xMun,
                 QStringLiteral("Nome do Município"));
  campoConferido(tcStr, id("09"), QStringLiteral("UF"), 2, 2, 1, m.UF, QStringLiteral("Sigla da UF"),
                 SiglaUFConfere(m.UF));
  Gerador.wCampo(tcInt, id("10"), QStringLiteral("CEP"), 8, 8, 0, l.CEP, QStringLiteral("CEP"));
  // Same rule as for the recipient: a code of zero or less is accepted as not given, and others
  // must yield exactly 1.
  campoConferido(tcInt, id("11"), QStringLiteral("cPais"), 2, 4, 0, l.cPais, QStringLiteral("Código do País"),
                 l.cPais <= 0 || CodigoPaisConfere(l.cPais) == 1);
  Gerador.wCampo(tcStr, id("12"), QStringLiteral("xPais"), 2, 60, 0, l.xPais, QStringLiteral("Nome do País"));
  Gerador.wCampo(tcStr, id("13"), QStringLiteral("fone"), 6, 14, 0, ExtrairAlgarismos(l.fone),
                 QStringLiteral("Telefone"));
  Gerador.wCampo(tcStr, id("14"), QStringLiteral("email"), 1, 60, 0, l.Email,
                 QStringLiteral("Endereço de Email"));
  // ISENTO is written as it stands and as required. Any other value is reduced to digits and
  // passed as optional with a minimum length of 2, so a place without a registration has nothing
  // that must be written.
  if (l.IE == QLatin1String("ISENTO"))
    Gerador.wCampo(tcStr, id("15"), QStringLiteral("IE"), 0, 14, 1, l.IE,
                   QStringLiteral("Inscrição Estadual"));
  else
    Gerador.wCampo(tcStr, id("15"), QStringLiteral("IE"), 2, 14, 0, ExtrairAlgarismos(l.IE),
                   QStringLiteral("Inscrição Estadual"));
  Gerador.wGrupo(retirada ? QStringLiteral("/retirada") : QStringLiteral("/entrega"));
}

// Writes one autXML group per authorised party, each holding a CNPJ or a CPF.
void TNFeW::GerarAutXML() {
  const TautXMLCollection& lista = NFe->autXML;
  for (int i = 0; i < lista.Count(); ++i) {
    Gerador.wGrupo(QStringLiteral("autXML"), QStringLiteral("G50"));
    Gerador.wCampoCNPJCPF(QStringLiteral("G51"), QStringLiteral("G52"), lista.Items(i)->CNPJCPF);
    Gerador.wGrupo(QStringLiteral("/autXML"));
  }
  // This limit applies to the invoice as a whole, so no item description goes with it.
  alertaMaximo(lista.Count(), 10, QStringLiteral("G50"), QStringLiteral("autXML"), QString());
}
