// NF-e writer: the document frame, the identification group and the referenced documents.
#include "fiscal/nfe/nfew.h"

#include <cmath>

#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"

// Writes a note as XML through the shared Gerador, which gathers both the text and the alerts.
// GerarXml is the entry: it settles the access key first, then opens the frame, calls the group
// writers in document order, and adds the signature and the protocol. The note is not just read:
// its Id, cNF, cDV and signature URI may be changed on the way, and later steps depend on those
// values. Bad content is still written, but it leaves an alert, and one alert is enough for
// GerarXml to return false.
TNFeW::TNFeW(TNFe* AOwner) : NFe(AOwner) {
  Gerador.FIgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
}

// Gives the version in hundredths, such as 310 for 3.10. It rounds because a decimal fraction
// times 100 can land just below the whole number, and cutting it off would then select the older
// layout.
int TNFeW::versao() const { return int(std::lround(NFe->infNFe.Versao() * 100)); }

// Relies on the Id that GerarXml sets. From NFe followed by the 44 digits of the key it keeps the
// digits and adds the suffix.
QString TNFeW::ObterNomeArquivo() const {
  return ExtrairAlgarismos(NFe->infNFe.ID) + QStringLiteral("-nfe.xml");
}

// Raises an alert about the count but drops nothing: the occurrences beyond the limit stay in the
// XML.
void TNFeW::alertaMaximo(int quantidade, int maximo, const QString& ID, const QString& TAG,
                         const QString& Descricao) {
  // The limit itself is allowed: with a maximum of 500, 500 entries pass and 501 raise the alert.
  if (quantidade > maximo) Gerador.wAlerta(ID, TAG, Descricao, MsgGerador::MaximoOcorrencias(maximo));
}

// Adds a check made by the caller to the length checks of wCampo. The value is written whether it
// passes or not, so a wrong code shows up in the XML together with its alert.
void TNFeW::campoConferido(TfisTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max,
                           int ocorrencias, const TValorCampo& valor, const QString& Descricao,
                           bool confere) {
  Gerador.wCampo(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao);
  if (!confere) Gerador.wAlerta(ID, TAG, Descricao, MsgGerador::ConteudoInvalido());
}

// Gives date, time and offset in 25 characters, such as 2020-01-15T10:30:00-03:00. The offset that
// was read is used if lido has one for this date; otherwise it is worked out from the state in
// Ide.cUF, so that field has to be set first.
QString TNFeW::dataHoraComFuso(TDateTime dt, const TFusoLido& lido) const {
  const QString fuso = lido.Para(dt);
  return DataHoraISO(dt) + (fuso.isEmpty() ? ObterFusoUF(UFDoCodigoIBGE(NFe->Ide.cUF), dt) : fuso);
}

// Generates the whole document and returns true when no alert was raised. On false the XML is
// still left in Gerador for the caller to inspect.
bool TNFeW::GerarXml() {
  // The result depends on this list being empty, so alerts of an earlier run must go first.
  Gerador.ListaDeAlertas.clear();
  Usar_tcDe4 = versao() >= 310;
  // Skips the eight characters of the attribute name, equals sign and opening quote, and takes the
  // four of the version, such as 4.00.
  FVersao = NFe->infNFe.VersaoStr().mid(8, 4);

  // Access key.
  const QString documento = NFe->Avulsa.CNPJ.isEmpty() ? NFe->Emit.CNPJCPF : NFe->Avulsa.CNPJ;
  // The document in the key is the CNPJ of Avulsa when there is one, otherwise that of the issuer.
  // Changing any of these fields gives a different key.
  FChaveNFe = ComporChaveDFe(NFe->Ide.cUF, NFe->Ide.dEmi, documento, NFe->Ide.serie, NFe->Ide.nNF,
                             TipoEmissaoParaCodigo(NFe->Ide.tpEmis).toInt(), NFe->Ide.cNF, NFe->Ide.modelo);
  // A read note whose key fields are unchanged keeps the key, cNF and cDV it was read with.
  const TInfNFe& inf = NFe->infNFe;
  // Compares two composed keys, one from the fields as they were read and one from the fields now,
  // to find out whether the note was edited. The key read is not part of that comparison, so it
  // may differ from what would be composed here and still be kept. The length test rules out a
  // note that came without a key.
  const bool chaveLida = inf.ChaveLida.size() == 44 && FChaveNFe == inf.ChaveDosCamposLidos;
  if (chaveLida) FChaveNFe = inf.ChaveLida;
  // Set before any group is written: GerarIde falls back on it for cNF, and the signature points
  // to it.
  NFe->infNFe.ID = QStringLiteral("NFe") + FChaveNFe;
  // With a new key, the check digit and the numeric code are copied back from it, so that the ide
  // group agrees with the key in the Id attribute.
  if (!chaveLida) {
    NFe->Ide.cDV = DigitoDaChave(FChaveNFe);
    NFe->Ide.cNF = CodigoNumericoDaChave(FChaveNFe);
  }

  // Cleared in both cases, so a layout from an earlier run does not stay when the option is now
  // off.
  Gerador.LayoutArquivoTXT.clear();
  if (Opcoes.GerarTXTSimultaneamente) Gerador.LayoutArquivoTXT = LayoutTXT(FVersao);
  // The writer can be used again: without these resets a second run would add to the text and
  // nesting of the first.
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ArquivoFormatoTXT.clear();
  Gerador.FTagNivel.clear();
  Gerador.Opcoes.FNivelIdentacao = 0;

  // A protocol number marks a note that has been processed. The same flag opens nfeProc here and
  // closes it at the end, so the two stay paired.
  const bool processada = !NFe->procNFe.nProt.isEmpty();
  const QString xmlns = NFeXml::Atributo(QStringLiteral("xmlns"), NFeXml::NamespaceNFe());
  if (processada)
    Gerador.wGrupo(QStringLiteral("nfeProc ") + NFe->infNFe.VersaoStr() + QLatin1Char(' ') + xmlns);

  // The namespace is repeated here even inside nfeProc, so the NFe element reads the same with or
  // without the wrapper.
  Gerador.wGrupo(QStringLiteral("NFe ") + xmlns);
  Gerador.wGrupo(QStringLiteral("infNFe ") + NFe->infNFe.VersaoStr() + QLatin1Char(' ') +
                 NFeXml::Atributo(QStringLiteral("Id"), NFe->infNFe.ID));
  GerarInfNFe();
  Gerador.wGrupo(QStringLiteral("/infNFe"));

  // The supplement and the signature go inside NFe but after infNFe is closed, because the
  // signature refers to infNFe from outside it.
  GerarInfNFeSupl();
  GerarAssinatura();
  Gerador.wGrupo(QStringLiteral("/NFe"));

  // The protocol is a sibling of NFe inside nfeProc, so it waits until NFe is closed.
  if (processada) {
    GerarProtNFe();
    Gerador.wGrupo(QStringLiteral("/nfeProc"));
  }

  Gerador.gtAjustarRegistros(NFe->infNFe.ID);
  return Gerador.ListaDeAlertas.isEmpty();
}

// The order of the calls is the order of the groups in the XML, and the layout prescribes a
// sequence, so a new group has to be put in its proper place.
void TNFeW::GerarInfNFe() {
  GerarIde();
  GerarEmit();
  GerarAvulsa();
  const TDest& d = NFe->Dest;
  // The recipient is required for models other than 65. For model 65 it is written only if there
  // is a document, a foreign id or an address in EX; a name alone does not bring it in.
  if (!d.CNPJCPF.isEmpty() || !d.idEstrangeiro.isEmpty() || d.EnderDest.UF == QLatin1String("EX") ||
      modelo() != 65)
    GerarDest();
  GerarRetirada();
  GerarEntrega();
  GerarAutXML();
  GerarDet();
  GerarTotal();
  GerarTransp();
  GerarCobr();
  // From 4.00 on payment is written for any model. From 3.00 to 3.99 model 55 goes without it: at
  // 310, model 65 gets the group and model 55 does not.
  if ((versao() >= 300 && modelo() != 55) || versao() >= 400) GerarPag();
  GerarInfAdic();
  GerarExporta();
  GerarCompra();
  GerarCana();
  if (versao() >= 400) GerarInfRespTec();
}

// Writes the identification group, whose content and order both change with the version. It needs
// the key settled by GerarXml, since cDV and possibly cNF come from it.
void TNFeW::GerarIde() {
  TIde& ide = NFe->Ide;
  const int v = versao();
  Gerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
  campoConferido(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, ide.cUF,
                 QStringLiteral("Código do UF (Unidade da Federação)"), CodigoUFConfere(ide.cUF));
  // Written as text to keep the leading zeros: 123 becomes 00000123. If cNF is not positive, the
  // code is taken from the key in the Id.
  Gerador.wCampo(tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 8, 8, 1,
                 InteiroComZeros(ide.cNF > 0 ? ide.cNF : CodigoNumericoDaChave(NFe->infNFe.ID), 8),
                 QStringLiteral("Número da Nota Fiscal Eletrônica"));
  Gerador.wCampo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, ide.natOp,
                 QStringLiteral("Descrição da Natureza da Operação"));
  if (v < 400)
    Gerador.wCampo(tcStr, QStringLiteral("B05"), QStringLiteral("indPag"), 1, 1, 1,
                   IndicadorPagamentoParaCodigo(ide.indPag),
                   QStringLiteral("Indicador da forma de pagamento"));
  Gerador.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("mod"), 2, 2, 1, ide.modelo,
                 QStringLiteral("Modelo"));
  Gerador.wCampo(tcInt, QStringLiteral("B07"), QStringLiteral("serie"), 1, 3, 1, ide.serie,
                 QStringLiteral("Série do Documento Fiscal"));
  Gerador.wCampo(tcInt, QStringLiteral("B08"), QStringLiteral("nNF"), 1, 9, 1, ide.nNF,
                 QStringLiteral("Número do Documento Fiscal"));
  // Below 3.00 the issue date has no time, and the exit is split into a date and an hour. From
  // 3.00 on each moment is a single field with date, time and offset.
  if (v < 300) {
    Gerador.wCampo(tcDat, QStringLiteral("B09"), QStringLiteral("dEmi"), 10, 10, 1, ide.dEmi,
                   QStringLiteral("Data de emissão"));
    Gerador.wCampo(tcDat, QStringLiteral("B10"), QStringLiteral("dSaiEnt"), 10, 10, 0, ide.dSaiEnt,
                   QStringLiteral("Data de saída ou entrada da mercadoria/produto"));
    // An exit hour means nothing without its day, so it depends on the date being filled.
    if (ide.dSaiEnt.value() > 0)
      Gerador.wCampo(tcHor, QStringLiteral("B10a"), QStringLiteral("hSaiEnt"), 8, 8, 0, ide.hSaiEnt,
                     QStringLiteral("Hora de saída ou entrada da mercadoria/produto"));
  } else {
    Gerador.wCampo(tcStr, QStringLiteral("B09"), QStringLiteral("dhEmi"), 25, 25, 1,
                   dataHoraComFuso(ide.dEmi, ide.dEmiFuso), QStringLiteral("Data de emissão"));
    // The exit moment is written for model 55 alone, and a date of zero counts as not given.
    if (modelo() == 55 && ide.dSaiEnt.value() != 0)
      Gerador.wCampo(tcStr, QStringLiteral("B10"), QStringLiteral("dhSaiEnt"), 25, 25, 0,
                     dataHoraComFuso(ide.dSaiEnt, ide.dSaiEntFuso),
                     QStringLiteral("Data de saída ou entrada da mercadoria/produto"));
  }
  Gerador.wCampo(tcStr, QStringLiteral("B11"), QStringLiteral("tpNF"), 1, 1, 1, TipoNFeParaCodigo(ide.tpNF),
                 QStringLiteral("Tipo do Documento Fiscal"));
  if (v >= 300)
    Gerador.wCampo(tcStr, QStringLiteral("B11a"), QStringLiteral("idDest"), 1, 1, 1,
                   DestinoOperacaoParaCodigo(ide.idDest), QStringLiteral("Destino da Operação"));
  campoConferido(tcInt, QStringLiteral("B12"), QStringLiteral("cMunFG"), 7, 7, 1, ide.cMunFG,
                 QStringLiteral("Código do Município FG"), CodigoMunicipioConfere(ide.cMunFG));
  // The references change place with the version: here, before tpImp, below 3.00, and at the end
  // of the group from 3.00 on. The two tests exclude each other, so the list is written once.
  if (v < 300) GerarNFref();
  Gerador.wCampo(tcStr, QStringLiteral("B21"), QStringLiteral("tpImp"), 1, 1, 1,
                 TipoImpressaoParaCodigo(ide.tpImp),
                 QStringLiteral("Formato de Impressão do Documento Auxiliar"));
  Gerador.wCampo(tcStr, QStringLiteral("B22"), QStringLiteral("tpEmis"), 1, 1, 1,
                 TipoEmissaoParaCodigo(ide.tpEmis), QStringLiteral("Forma de Emissão do DF-e"));
  Gerador.wCampo(tcInt, QStringLiteral("B23"), QStringLiteral("cDV"), 1, 1, 1, ide.cDV,
                 QStringLiteral("Digito Verificador"));
  Gerador.wCampo(tcStr, QStringLiteral("B24"), QStringLiteral("tpAmb"), 1, 1, 1,
                 TipoAmbienteParaCodigo(ide.tpAmb), QStringLiteral("Identificação do Ambiente"));
  Gerador.wCampo(tcStr, QStringLiteral("B25"), QStringLiteral("finNFe"), 1, 1, 1,
                 FinalidadeNFeParaCodigo(ide.finNFe), QStringLiteral("Finalidade de emissão da NFe"));
  if (v >= 300) {
    Gerador.wCampo(tcStr, QStringLiteral("B25a"), QStringLiteral("indFinal"), 1, 1, 1,
                   ConsumidorFinalParaCodigo(ide.indFinal),
                   QStringLiteral("Indicador de Operação com Consumidor Final"));
    Gerador.wCampo(tcStr, QStringLiteral("B25b"), QStringLiteral("indPres"), 1, 1, 1,
                   PresencaCompradorParaCodigo(ide.indPres),
                   QStringLiteral("Indicador de Presença do Consumidor Final"));
  }
  Gerador.wCampo(tcStr, QStringLiteral("B26"), QStringLiteral("procEmi"), 1, 1, 1,
                 ProcessoEmissaoParaCodigo(ide.procEmi), QStringLiteral("Processo de emissão do DF-e"));
  Gerador.wCampo(tcStr, QStringLiteral("B27"), QStringLiteral("verProc"), 1, 20, 1, ide.verProc,
                 QStringLiteral("Versão do Processo de emissão do DF-e"));
  // Either value is enough to write both fields, so a reason without a date, or a date without a
  // reason, shows up as a faulty pair instead of vanishing.
  if (ide.dhCont.value() > 0 || !ide.xJust.isEmpty()) {
    // The lengths follow from the format: 19 characters for date and time, 25 once the six of the
    // offset are added.
    if (v < 300)
      Gerador.wCampo(tcStr, QStringLiteral("B28"), QStringLiteral("dhCont"), 19, 19, 1,
                     DataHoraISO(ide.dhCont), QStringLiteral("Data e Hora de entrada em contingencia"));
    else
      Gerador.wCampo(tcStr, QStringLiteral("B28"), QStringLiteral("dhCont"), 25, 25, 1,
                     dataHoraComFuso(ide.dhCont, ide.dhContFuso),
                     QStringLiteral("Data e Hora de entrada em contingencia"));
    Gerador.wCampo(tcStr, QStringLiteral("B29"), QStringLiteral("xJust"), 1, 256, 1, ide.xJust,
                   QStringLiteral("Justificativa de entrada em contingencia"));
  }
  if (v >= 300) GerarNFref();
  Gerador.wGrupo(QStringLiteral("/ide"));
}

// Writes one NFref group per entry. An entry has no kind of its own; the part that is filled
// decides, by a number above 0 or a text that is not empty. An entry with several parts filled
// would write them all in one group.
void TNFeW::GerarNFref() {
  const TNFrefCollection& lista = NFe->Ide.NFref;
  for (int i = 0; i < lista.Count(); ++i) {
    const TNFrefCollectionItem* r = lista.Items(i);
    Gerador.wGrupo(QStringLiteral("NFref"), QStringLiteral("B12a"));
    if (!r->refNFe.isEmpty()) GerarRefNFe(i);
    if (r->RefNF.nNF > 0) GerarRefNF(i);
    if (r->RefNFP.nNF > 0) GerarRefNFP(i);
    if (!r->refCTe.isEmpty()) GerarRefCTe(i);
    if (!r->RefECF.nCOO.isEmpty()) GerarRefECF(i);
    Gerador.wGrupo(QStringLiteral("/NFref"));
  }
  // Counted after the loop, so all entries are in the XML even when the alert is raised.
  alertaMaximo(lista.Count(), 500, QStringLiteral("B12a"), QStringLiteral("NFref"),
               QStringLiteral("Quantidade de Documento Fiscal"));
}

// Punctuation is removed first, and the same digits are then written and checked, so a key typed
// with spaces or dots is accepted.
void TNFeW::GerarRefNFe(int i) {
  const QString chave = ExtrairAlgarismos(NFe->Ide.NFref.Items(i)->refNFe);
  const QString desc = QStringLiteral("Chave de acesso das NF-e referenciadas");
  campoConferido(tcEsp, QStringLiteral("B13"), QStringLiteral("refNFe"), 44, 44, 1, chave, desc,
                 ChaveAcessoConfere(chave));
}

void TNFeW::GerarRefNF(int i) {
  const TRefNF& r = NFe->Ide.NFref.Items(i)->RefNF;
  const QString descUF = QStringLiteral("Código do UF (Unidade da Federação)");
  Gerador.wGrupo(QStringLiteral("refNF"), QStringLiteral("B14"));
  campoConferido(tcInt, QStringLiteral("B15"), QStringLiteral("cUF"), 2, 2, 1, r.cUF, descUF,
                 CodigoUFConfere(r.cUF));
  Gerador.wCampo(tcEsp, QStringLiteral("B16"), QStringLiteral("AAMM"), 4, 4, 1, r.AAMM,
                 QStringLiteral("Ano e Mês"));
  // This is in addition to the length check of wCampo: 1913 has four characters and passes there,
  // but 13 is no month.
  if (!AnoMesConfere(r.AAMM))
    Gerador.wAlerta(QStringLiteral("B16"), QStringLiteral("AAMM"), QStringLiteral("Ano e Mês"),
                    QStringLiteral("Periodo inválido"));
  // Both codes are B17 because this record knows only a CNPJ. GerarRefNFP passes two different
  // ones, as its issuer may have a CPF.
  Gerador.wCampoCNPJCPF(QStringLiteral("B17"), QStringLiteral("B17"), r.CNPJ);
  Gerador.wCampo(tcInt, QStringLiteral("B18"), QStringLiteral("mod"), 2, 2, 1, r.modelo,
                 QStringLiteral("Modelo"));
  // The models allowed depend on the layout, and the check takes the version as a decimal, not in
  // the hundredths of versao().
  if (!ModeloRefConfere(r.modelo, NFe->infNFe.Versao()))
    Gerador.wAlerta(QStringLiteral("B18"), QStringLiteral("mod"), QStringLiteral("Modelo"),
                    QStringLiteral("Modelo de documento inválido"));
  Gerador.wCampo(tcInt, QStringLiteral("B19"), QStringLiteral("serie"), 1, 3, 1, r.serie,
                 QStringLiteral("Série do Documento Fiscal"));
  Gerador.wCampo(tcInt, QStringLiteral("B20"), QStringLiteral("nNF"), 1, 9, 1, r.nNF,
                 QStringLiteral("Número do Documento Fiscal"));
  Gerador.wGrupo(QStringLiteral("/refNF"));
}

void TNFeW::GerarRefNFP(int i) {
  const TRefNFP& r = NFe->Ide.NFref.Items(i)->RefNFP;
  const QString descUF = QStringLiteral("Código do UF (Unidade da Federação)");
  Gerador.wGrupo(QStringLiteral("refNFP"), QStringLiteral("B20a"));
  campoConferido(tcInt, QStringLiteral("B20b"), QStringLiteral("cUF"), 2, 2, 1, r.cUF, descUF,
                 CodigoUFConfere(r.cUF));
  Gerador.wCampo(tcEsp, QStringLiteral("B20c"), QStringLiteral("AAMM"), 4, 4, 1, r.AAMM,
                 QStringLiteral("Ano e Mês"));
  if (!AnoMesConfere(r.AAMM))
    Gerador.wAlerta(QStringLiteral("B20c"), QStringLiteral("AAMM"), QStringLiteral("Ano e Mês"),
                    QStringLiteral("Periodo inválido"));
  Gerador.wCampoCNPJCPF(QStringLiteral("B20d"), QStringLiteral("B20e"), r.CNPJCPF);
  Gerador.wCampo(tcStr, QStringLiteral("B20f"), QStringLiteral("IE"), 1, 14, 1, r.IE,
                 QStringLiteral("Inscrição Estadual"));
  // This model is held as text, unlike the one in RefNF. Text that is not a number becomes 0.
  Gerador.wCampo(tcInt, QStringLiteral("B20f"), QStringLiteral("mod"), 2, 2, 1, r.modelo.trimmed().toInt(),
                 QStringLiteral("Modelo"));
  Gerador.wCampo(tcInt, QStringLiteral("B20g"), QStringLiteral("serie"), 1, 3, 1, r.serie,
                 QStringLiteral("Série do Documento Fiscal"));
  Gerador.wCampo(tcInt, QStringLiteral("B20h"), QStringLiteral("nNF"), 1, 9, 1, r.nNF,
                 QStringLiteral("Número do Documento Fiscal"));
  Gerador.wGrupo(QStringLiteral("/refNFP"));
}

void TNFeW::GerarRefCTe(int i) {
  const QString chave = ExtrairAlgarismos(NFe->Ide.NFref.Items(i)->refCTe);
  const QString desc = QStringLiteral("Chave de acesso do CT-e referenciado");
  campoConferido(tcEsp, QStringLiteral("B20i"), QStringLiteral("refCTe"), 44, 44, 1, chave, desc,
                 ChaveAcessoConfere(chave));
}

void TNFeW::GerarRefECF(int i) {
  const TRefECF& r = NFe->Ide.NFref.Items(i)->RefECF;
  Gerador.wGrupo(QStringLiteral("refECF"), QStringLiteral("B20j"));
  Gerador.wCampo(tcStr, QStringLiteral("B20k"), QStringLiteral("mod"), 2, 2, 1, ECFModRefParaCodigo(r.modelo),
                 QStringLiteral("Modelo"));
  // Both counters are held as text and go through toInt, so leading zeros are lost here and
  // letters turn into 0.
  Gerador.wCampo(tcInt, QStringLiteral("B20l"), QStringLiteral("nECF"), 3, 3, 1, r.nECF.trimmed().toInt(),
                 QStringLiteral("Número de ordem seqüencial do ECF"));
  Gerador.wCampo(tcInt, QStringLiteral("B20m"), QStringLiteral("nCOO"), 6, 6, 1, r.nCOO.trimmed().toInt(),
                 QStringLiteral("Número do Contador de Ordem de Operação - COO"));
  Gerador.wGrupo(QStringLiteral("/refECF"));
}

void TNFeW::GerarInfNFeSupl() {
  const TinfNFeSupl& s = NFe->infNFeSupl;
  // The QR code decides on the whole group: without it urlChave is not written either.
  if (s.qrCode.isEmpty()) return;
  Gerador.wGrupo(QStringLiteral("infNFeSupl"), QStringLiteral("ZX01"));
  // A "]]>" inside the text would end the section early: it is split across two sections.
  QString qr = s.qrCode;
  // The two brackets stay at the end of the first section and the greater-than sign starts the
  // second. A parser joins the sections and gets the original text back.
  qr.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
  Gerador.wCampo(tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 100, 600, 1,
                 QStringLiteral("<![CDATA[") + qr + QStringLiteral("]]>"),
                 QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
  if (versao() >= 400)
    Gerador.wCampo(
        tcStr, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1, NFeXml::Escapar(s.urlChave),
        QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"), false);
  Gerador.wGrupo(QStringLiteral("/infNFeSupl"));
}

// Writes the signature according to the option. A partly filled one is neither cheia nor vazia, so
// it comes out only under taSempre.
void TNFeW::GerarAssinatura() {
  TSignature& sig = NFe->signature;
  const bool cheia =
      !sig.DigestValue.isEmpty() && !sig.SignatureValue.isEmpty() && !sig.X509Certificate.isEmpty();
  const bool vazia =
      sig.DigestValue.isEmpty() && sig.SignatureValue.isEmpty() && sig.X509Certificate.isEmpty();
  bool escrever = false;
  switch (Opcoes.GerarTagAssinatura) {
    case taSempre:
      escrever = true;
      break;
    case taNunca:
      escrever = false;
      break;
    case taSomenteSeAssinada:
      escrever = cheia;
      break;
    case taSomenteParaNaoAssinada:
      escrever = vazia;
      break;
  }
  if (!escrever) return;
  // Has to equal the Id attribute of infNFe with a # in front, since that is how the signature
  // names the element it covers.
  sig.URI = QStringLiteral("#NFe") + ExtrairAlgarismos(NFe->infNFe.ID);
  sig.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
  // Must run before the next line, which copies the text it leaves in the signature's own Gerador.
  sig.GerarXML();
  Gerador.wTexto(sig.Gerador.ArquivoFormatoXML);
}

// Builds the protocol as one piece of text instead of going through wCampo, so its values get no
// length checks and raise no alerts. They are escaped one by one in el.
void TNFeW::GerarProtNFe() {
  const TProcNFe& p = NFe->procNFe;
  auto el = [](const QString& nome, const QString& valor) {
    return QLatin1Char('<') + nome + QLatin1Char('>') + NFeXml::Escapar(valor) + QStringLiteral("</") + nome +
           QLatin1Char('>');
  };
  // The offset is added from 3.10 on, not from 3.00 as in the ide group.
  const QString dh = versao() >= 310 ? dataHoraComFuso(p.dhRecbto, p.dhRecbtoFuso) : DataHoraISO(p.dhRecbto);
  const QString infProt =
      p.Id.isEmpty()
          ? QStringLiteral("<infProt>")
          : QStringLiteral("<infProt ") + NFeXml::Atributo(QStringLiteral("Id"), p.Id) + QLatin1Char('>');
  QString t = QStringLiteral("<protNFe ") + NFe->infNFe.VersaoStr() + QLatin1Char('>') + infProt +
              el(QStringLiteral("tpAmb"), TipoAmbienteParaCodigo(p.tpAmb)) +
              el(QStringLiteral("verAplic"), p.verAplic) + el(QStringLiteral("chNFe"), p.chNFe) +
              el(QStringLiteral("dhRecbto"), dh) + el(QStringLiteral("nProt"), p.nProt) +
              el(QStringLiteral("digVal"), p.digVal) + el(QStringLiteral("cStat"), QString::number(p.cStat)) +
              el(QStringLiteral("xMotivo"), p.xMotivo);
  // The message is optional but comes as a pair: a text without a code is written with cMsg 0.
  if (p.cMsg > 0 || !p.xMsg.isEmpty())
    t += el(QStringLiteral("cMsg"), QString::number(p.cMsg)) + el(QStringLiteral("xMsg"), p.xMsg);
  t += QStringLiteral("</infProt></protNFe>");
  Gerador.wTexto(t);
}
