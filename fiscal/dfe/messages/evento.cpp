// Event data, descriptions, the Id and author rules and the envEvento writer.
#include "fiscal/dfe/messages/evento.h"

#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"

// Writes a batch of fiscal events as envEvento XML and supplies the codes, texts, Ids and file
// names that go with it. GerarXML drives the work: for each event it computes the Id, writes the
// common infEvento fields and leaves the type-specific part to EscreverDetalhe, which passes EPEC
// on to EscreverEPEC. All of them write through the batch's single TGerador, so the order of calls
// is the order of the elements. Failed checks become alerts in that TGerador and do not stop the
// writing. The event type selects the description, the detail fields and the file name in separate
// switches, so a new type may need an entry in each.
QString CondicaoUsoCartaCorrecao() {
  return QStringLiteral(
      "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro "
      "de "
      "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde "
      "que o "
      "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base "
      "de "
      "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao "
      "de "
      "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de "
      "saida.");
}

void TDetEvento::SetxCondUso(const QString& valor) {
  // Trimming serves only the test: a value of blanks counts as empty, while any other text is
  // stored with its outer spaces. The fixed text arrives only through this setter; a newly built
  // TDetEvento has an empty FxCondUso until it is called.
  FxCondUso = valor.trimmed().isEmpty() ? CondicaoUsoCartaCorrecao() : valor;
}

int TInfEvento::cOrgao() const {
  // A value set explicitly wins over the key. Otherwise the first two characters of chNFe are used
  // as they stand, so a key starting with "35" gives 35, while an empty key or one starting with
  // letters gives 0.
  if (FcOrgao != 0) return FcOrgao;
  bool ok = false;
  const int uf = chNFe.left(2).toInt(&ok);
  return ok ? uf : 0;
}

QString TInfEvento::TipoEvento() const { return TpEventoParaCodigo(tpEvento); }

QString TInfEvento::DescEvento() const {
  // An empty result means the type has no description here; DescricaoTipoEvento depends on that to
  // choose its last fallback, so the default must stay empty.
  switch (tpEvento) {
    case teCCe:
      return QStringLiteral("Carta de Correcao");
    case teCancelamento:
      return QStringLiteral("Cancelamento");
    case teCancSubst:
      return QStringLiteral("Cancelamento por substituicao");
    case teEPECNFe:
      return QStringLiteral("EPEC");
    // Both request codes share one text, as do some other pairs below, so a description cannot be
    // mapped back to a single event type.
    case tePedProrrog1:
    case tePedProrrog2:
      return QStringLiteral("Pedido de Prorrogacao");
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      return QStringLiteral("Cancelamento de Pedido de Prorrogacao");
    case teManifDestConfirmacao:
      return QStringLiteral("Confirmacao da Operacao");
    case teManifDestCiencia:
      return QStringLiteral("Ciencia da Operacao");
    case teManifDestDesconhecimento:
      return QStringLiteral("Desconhecimento da Operacao");
    case teManifDestOperNaoRealizada:
      return QStringLiteral("Operacao nao Realizada");
    case teEncerramento:
      return QStringLiteral("Encerramento");
    case teEPEC:
      return QStringLiteral("EPEC");
    case teInclusaoCondutor:
      return QStringLiteral("Inclusao Condutor");
    case teMultiModal:
      return QStringLiteral("Registro Multimodal");
    case teRegistroPassagem:
      return QStringLiteral("Registro de Passagem");
    case teRegistroPassagemBRId:
      return QStringLiteral("Registro de Passagem BRId");
    case teRegistroCTe:
      return QStringLiteral("CT-e Autorizado para NF-e");
    case teRegistroPassagemNFeCancelado:
      return QStringLiteral("Registro de Passagem para NF-e Cancelado");
    case teRegistroPassagemNFeRFID:
      return QStringLiteral("Registro de Passagem para NF-e RFID");
    case teCTeCancelado:
      return QStringLiteral("CT-e Cancelado");
    case teMDFeCancelado:
    case teMDFeCancelado2:
      return QStringLiteral("MDF-e Cancelado");
    case teVistoriaSuframa:
      return QStringLiteral("Vistoria SUFRAMA");
    case teEventoFiscoPP1:
    case teEventoFiscoPP2:
    case teEventoFiscoCPP1:
    case teEventoFiscoCPP2:
      return QStringLiteral("Evento Fisco");
    case teRegistroPassagemNFe:
      return QStringLiteral("Registro de Passagem NF-e");
    case teConfInternalizacao:
      return QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA");
    case teCTeAutorizado:
      return QStringLiteral("CT-e Autorizado");
    case teMDFeAutorizado:
    case teMDFeAutorizado2:
      return QStringLiteral("MDF-e Autorizado");
    default:
      return {};
  }
}

QString TInfEvento::DescricaoTipoEvento(TfisTpEvento TipoEvento) {
  // Only types whose printed title differs from the descEvento text are listed. These titles may
  // carry accents and capitals because they never reach the XML, which takes its text from
  // DescEvento.
  switch (TipoEvento) {
    case teCCe:
      return QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
    case teCancelamento:
      return QStringLiteral("CANCELAMENTO DE NF-e");
    case teManifDestConfirmacao:
      return QStringLiteral("CONFIRMAÇÃO DA OPERAÇÃO");
    case teManifDestCiencia:
      return QStringLiteral("CIÊNCIA DA OPERAÇÃO");
    case teManifDestDesconhecimento:
      return QStringLiteral("DESCONHECIMENTO DA OPERAÇÃO");
    case teManifDestOperNaoRealizada:
      return QStringLiteral("OPERAÇÃO NÃO REALIZADA");
    case teEncerramento:
      return QStringLiteral("ENCERRAMENTO");
    case teInclusaoCondutor:
      return QStringLiteral("INCLUSAO CONDUTOR");
    case teMultiModal:
      return QStringLiteral("REGISTRO MULTIMODAL");
    case teRegistroPassagem:
      return QStringLiteral("REGISTRO DE PASSAGEM");
    case teRegistroPassagemBRId:
      return QStringLiteral("REGISTRO DE PASSAGEM BRId");
    case teRegistroPassagemNFe:
      return QStringLiteral("REGISTRO DE PASSAGEM NF-e");
    default:
      break;
  }
  // DescEvento reads tpEvento from an object, so a temporary event carries the type to it. For
  // example, teEPECNFe has no title above and prints "EPEC", while teNaoMapeado is in neither
  // switch and prints "Não Definido".
  TInfEvento e;
  e.tpEvento = TipoEvento;
  const QString d = e.DescEvento();
  return d.isEmpty() ? QStringLiteral("Não Definido") : d;
}

QString TEventoNFe::MontarId(const TInfEvento& evento) {
  // With a six-digit code and a 44-digit key the length is 2 + 6 + 44 + 2 = 54. Sequence 1 becomes
  // "01"; the padding never cuts, so sequence 100 would stay "100" and give 55 characters.
  return QStringLiteral("ID") + evento.TipoEvento() + ExtrairAlgarismos(evento.chNFe) +
         QString::number(evento.nSeqEvento).rightJustified(2, QLatin1Char('0'));
}

namespace {

// A manifestation comes from the recipient, so the series of the issuer's key tells nothing about
// its author's kind of document. DocumentoAutor uses this test to leave those authors uncut.
bool EhManifestacao(TfisTpEvento t) {
  return t == teManifDestConfirmacao || t == teManifDestCiencia || t == teManifDestDesconhecimento ||
         t == teManifDestOperNaoRealizada;
}

// The author's document: the digits of CNPJ, else the issuer of the key; a key of the CPF
// series (910 to 969) carries a CPF, except for the manifestations.
QString DocumentoAutor(const TInfEvento& e) {
  QString doc = ExtrairAlgarismos(e.CNPJ);
  if (doc.isEmpty()) doc = CNPJDaChave(e.chNFe);
  const int serie = SerieDaChave(e.chNFe);
  // The key reserves 14 digits for the issuer, so a CPF sits there behind three zeros. With series
  // 920, "00012345678909" becomes "12345678909". An 11-digit CPF given in CNPJ fails the size test
  // and passes unchanged.
  if (doc.size() == 14 && serie >= 910 && serie <= 969 && !EhManifestacao(e.tpEvento)) doc = doc.mid(3, 11);
  return doc;
}

// The offset is looked up by state and by the date itself, so the IBGE code is first turned into a
// state. Callers choose whose code counts: the receiving authority for dhEvento, the author's for
// the EPEC dhEmi.
QString DataHoraComFuso(TDateTime d, int cOrgao) {
  return DataHoraISO(d) + ObterFusoUF(UFDoCodigoIBGE(cOrgao), d);
}

void EscreverDocumento(TGerador& g, const QString& doc, const QString& idCnpj, const QString& idCpf,
                       const QString& descCnpj) {
  // The length alone selects the element: 11 digits write CPF, 14 write CNPJ, and any other
  // length, empty included, writes neither. The check digits are tested after the field is
  // written, so a wrong number still appears in the XML next to its alert.
  if (doc.size() == 11) {
    g.wCampo(tcStr, idCpf, QStringLiteral("CPF"), 11, 11, 1, doc);
    if (!CPFCorreto(doc))
      g.wAlerta(idCpf, QStringLiteral("CPF"), QStringLiteral("CPF"), MsgGerador::ConteudoInvalido());
  } else if (doc.size() == 14) {
    g.wCampo(tcStr, idCnpj, QStringLiteral("CNPJ"), 14, 14, 1, doc, descCnpj);
    if (!CNPJCorreto(doc))
      g.wAlerta(idCnpj, QStringLiteral("CNPJ"), descCnpj, MsgGerador::ConteudoInvalido());
  }
}

void EscreverEPEC(TGerador& g, const TInfEvento& e) {
  const TDetEvento& d = e.detEvento;
  g.wCampo(tcInt, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
  g.wCampo(tcStr, QStringLiteral("P21"), QStringLiteral("tpAutor"), 1, 1, 1, TipoAutorParaCodigo(d.tpAutor));
  g.wCampo(tcStr, QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, 1, d.verAplic);
  // The offset follows detEvento.cOrgaoAutor, not the event's cOrgao(), and this field has no
  // fallback to the state of the key.
  g.wCampo(tcStr, QStringLiteral("P23"), QStringLiteral("dhEmi"), 1, 50, 1,
           DataHoraComFuso(d.dhEmi, d.cOrgaoAutor));
  g.wCampo(tcStr, QStringLiteral("P24"), QStringLiteral("tpNF"), 1, 1, 1, TipoNFeParaCodigo(d.tpNF));
  g.wCampo(tcStr, QStringLiteral("P25"), QStringLiteral("IE"), 2, 14, 1, d.IE);

  // Shared by both layouts below. A filled idEstrangeiro or the state "EX" selects the foreign
  // identification, even if CNPJCPF is filled too; otherwise the digits of CNPJCPF decide between
  // CPF and CNPJ.
  auto documentoDest = [&] {
    if (!d.dest.idEstrangeiro.isEmpty() || d.dest.UF == QLatin1String("EX"))
      g.wCampo(tcStr, QStringLiteral("P30"), QStringLiteral("idEstrangeiro"), 5, 20, 1, d.dest.idEstrangeiro);
    else
      EscreverDocumento(g, ExtrairAlgarismos(d.dest.CNPJCPF), QStringLiteral("P28"), QStringLiteral("P29"),
                        QStringLiteral("CNPJ(MF)"));
  };
  // In the access key the model follows the state (2), year and month (4) and CNPJ (14), so it
  // starts at offset 20. Model 55 is the NF-e; other models take the shorter layout further down.
  const QString modelo = ExtrairAlgarismos(e.chNFe).mid(20, 2);
  if (modelo == QLatin1String("55")) {
    g.wGrupo(QStringLiteral("dest"));
    g.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, d.dest.UF);
    documentoDest();
    if (!d.dest.IE.isEmpty())
      g.wCampo(tcStr, QStringLiteral("P31"), QStringLiteral("IE"), 2, 14, 1, d.dest.IE);
    // For model 55 the totals belong inside dest, after the recipient's IE, so the group may close
    // only after vST.
    g.wCampo(tcDe2, QStringLiteral("P32"), QStringLiteral("vNF"), 1, 15, 1, d.vNF,
             QStringLiteral("Valor Total do DF-e"));
    g.wCampo(tcDe2, QStringLiteral("P33"), QStringLiteral("vICMS"), 1, 15, 1, d.vICMS,
             QStringLiteral("Valor do ICMS"));
    g.wCampo(tcDe2, QStringLiteral("P34"), QStringLiteral("vST"), 1, 15, 1, d.vST,
             QStringLiteral("Valor TOTAL Icms substituição Tributária"));
    g.wGrupo(QStringLiteral("/dest"));
    return;
  }
  // Outside model 55 the recipient is optional: the group is written only with a state and some
  // identification, and it has no IE.
  if (!d.dest.UF.isEmpty() && (!d.dest.CNPJCPF.isEmpty() || !d.dest.idEstrangeiro.isEmpty())) {
    g.wGrupo(QStringLiteral("dest"));
    g.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, d.dest.UF);
    documentoDest();
    g.wGrupo(QStringLiteral("/dest"));
  }
  // Here the totals stand outside dest, so they are written even without a recipient, and vST is
  // left out.
  g.wCampo(tcDe2, QStringLiteral("P32"), QStringLiteral("vNF"), 1, 15, 1, d.vNF,
           QStringLiteral("Valor Total do DF-e"));
  g.wCampo(tcDe2, QStringLiteral("P33"), QStringLiteral("vICMS"), 1, 15, 1, d.vICMS,
           QStringLiteral("Valor do ICMS"));
}

void EscreverDetalhe(TGerador& g, const TInfEvento& e) {
  const TDetEvento& d = e.detEvento;
  // Writes what follows descEvento inside detEvento. The field order within each case is the order
  // in the XML, so it must not be rearranged freely.
  switch (e.tpEvento) {
    case teCCe:
      g.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, 1, d.xCorrecao);
      g.wCampo(tcStr, QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, 1, d.xCondUso());
      break;
    case teCancelamento:
      g.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, 1, d.nProt);
      g.wCampo(tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, d.xJust);
      break;
    // Of the four manifestations only this one carries a justification; the other three reach the
    // default and add nothing to descEvento.
    case teManifDestOperNaoRealizada:
      g.wCampo(tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, d.xJust);
      break;
    case teEPECNFe:
      EscreverEPEC(g, e);
      break;
    case tePedProrrog1:
    case tePedProrrog2:
      g.wCampo(tcStr, QStringLiteral("P19"), QStringLiteral("nProt"), 15, 15, 1, d.nProt);
      for (int i = 0; i < d.itemPedido.Count(); ++i) {
        const TitemPedidoCollectionItem& it = *d.itemPedido.Items(i);
        // The item number is an attribute, so it is part of the opening group's text, while the
        // closing call names the element alone. An empty itemPedido leaves just nProt in the
        // detail.
        g.wGrupo(QStringLiteral("itemPedido ") +
                 NFeXml::Atributo(QStringLiteral("numItem"), QString::number(it.numItem)));
        g.wCampo(tcDe2, QStringLiteral("P22"), QStringLiteral("qtdeItem"), 1, 15, 1, it.qtdeItem);
        g.wGrupo(QStringLiteral("/itemPedido"));
      }
      break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      // The fixed width of 54 matches the Id that MontarId builds for a two-digit sequence, so the
      // value includes the "ID" prefix.
      g.wCampo(tcStr, QStringLiteral("P19"), QStringLiteral("idPedidoCancelado"), 54, 54, 1,
               d.idPedidoCancelado);
      g.wCampo(tcStr, QStringLiteral("P20"), QStringLiteral("nProt"), 15, 15, 1, d.nProt);
      break;
    case teCancSubst:
      g.wCampo(tcInt, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
      // The author type is the constant 1 here; detEvento.tpAutor is read only for EPEC.
      g.wCampo(tcInt, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, 1);
      g.wCampo(tcStr, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, d.verAplic);
      g.wCampo(tcStr, QStringLiteral("HP23"), QStringLiteral("nProt"), 15, 15, 1, d.nProt);
      g.wCampo(tcStr, QStringLiteral("HP30"), QStringLiteral("xJust"), 15, 255, 1, d.xJust);
      g.wCampo(tcStr, QStringLiteral("HP31"), QStringLiteral("chNFeRef"), 44, 44, 1, d.chNFeRef,
               QStringLiteral("Chave do DFe"));
      // The substitute document's key is checked apart from the event's own chNFe, which GerarXML
      // checks.
      if (!ChaveAcessoConfere(d.chNFeRef))
        g.wAlerta(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), QStringLiteral("Chave do DFe"),
                  QStringLiteral("Chave de NFe Refenciada inválida"));
      break;
    default:
      break;
  }
}

}  // namespace

bool TEventoNFe::GerarXML() {
  using NFeXml::Atributo;
  TGerador& g = Gerador;
  // Text and alerts are cleared first because the same TGerador serves repeated calls; leftovers
  // would be joined to the new XML and make the result false.
  g.ArquivoFormatoXML.clear();
  g.ListaDeAlertas.clear();
  const QString ns = Atributo(QStringLiteral("xmlns"), NFeXml::NamespaceNFe());
  // The batch's Versao feeds each version attribute and verEvento; the versaoEvento of the single
  // events is not used in writing.
  const QString ver = Atributo(QStringLiteral("versao"), Versao);

  g.wGrupo(QStringLiteral("envEvento ") + ns + QLatin1Char(' ') + ver);
  g.wCampo(tcInt, QStringLiteral("HP03"), QStringLiteral("idLote"), 1, 15, 1, idLote,
           QStringLiteral("Numero do Lote"));
  for (int i = 0; i < Evento.Count(); ++i) {
    TInfEventoCollectionItem& item = *Evento.Items(i);
    TInfEvento& e = item.InfEvento;
    // The Id is computed again on each call and replaces one that was read or set before, so
    // changes to the type, key or sequence take effect here. The item is held by reference for
    // this write-back.
    e.id = MontarId(e);
    g.wGrupo(QStringLiteral("evento ") + ns + QLatin1Char(' ') + ver);
    g.wGrupo(QStringLiteral("infEvento ") + Atributo(QStringLiteral("Id"), e.id));
    // 54 is the length of a complete Id, so a shorter one points to missing key digits or a
    // missing event code.
    if (e.id.size() < 54)
      g.wAlerta(QStringLiteral("HP07"), QStringLiteral("ID"), QStringLiteral("ID"),
                QStringLiteral("ID de Evento inválido"));
    g.wCampo(tcInt, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, e.cOrgao());
    g.wCampo(tcStr, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1,
             TipoAmbienteParaCodigo(e.tpAmb));
    EscreverDocumento(g, DocumentoAutor(e), QStringLiteral("HP10"), QStringLiteral("HP11"),
                      QStringLiteral("CNPJ(MF)"));
    g.wCampo(tcStr, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, e.chNFe,
             QStringLiteral("Chave do DFe"));
    if (!ChaveAcessoConfere(e.chNFe))
      g.wAlerta(QStringLiteral("HP12"), QStringLiteral("chNFe"), QStringLiteral("Chave do DFe"),
                QStringLiteral("Chave de NFe inválida"));
    g.wCampo(tcStr, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1,
             DataHoraComFuso(e.dhEvento, e.cOrgao()));
    g.wCampo(tcInt, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, e.TipoEvento().toInt());
    g.wCampo(tcInt, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, e.nSeqEvento);
    g.wCampo(tcStr, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao);
    g.wGrupo(QStringLiteral("detEvento ") + ver);
    // The text is derived from tpEvento; detEvento.descEvento, which the XML reading fills, is not
    // written.
    g.wCampo(tcStr, QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1, e.DescEvento());
    EscreverDetalhe(g, e);
    g.wGrupo(QStringLiteral("/detEvento"));
    g.wGrupo(QStringLiteral("/infEvento"));
    // An empty URI marks an unsigned event, which is written without a signature. The signature
    // has a TGerador of its own, so the indentation option is copied before it generates, and its
    // finished text is then inserted between the end of infEvento and the end of evento.
    if (!item.signature.URI.isEmpty()) {
      item.signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
      item.signature.GerarXML();
      g.wTexto(item.signature.Gerador.ArquivoFormatoXML);
    }
    g.wGrupo(QStringLiteral("/evento"));
  }
  g.wGrupo(QStringLiteral("/envEvento"));
  // False means at least one alert, not missing output: the full text is in ArquivoFormatoXML
  // either way.
  return g.ListaDeAlertas.isEmpty();
}

QString TEventoNFe::ObterNomeArquivo(TfisTpEvento tpEvento) const {
  const QString lote = QString::number(idLote);
  // The key comes from the first event even if the batch holds more, and is empty for an empty
  // batch.
  const QString chave = Evento.Count() > 0 ? Evento.Items(0)->InfEvento.chNFe : QString();
  // The type comes from the caller and is not compared with the events. Some names start with the
  // batch number, as in "7-can-eve.xml" for batch 7, the others with the key. Types not listed,
  // such as teEncerramento, reach the exception.
  switch (tpEvento) {
    case teCCe:
      return lote + QStringLiteral("-cce.xml");
    case teCancelamento:
    case teCancSubst:
      return lote + QStringLiteral("-can-eve.xml");
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
      return lote + QStringLiteral("-man-des.xml");
    case teEPECNFe:
      return chave + QStringLiteral("-ped-epec.xml");
    case tePedProrrog1:
    case tePedProrrog2:
      return chave + QStringLiteral("-ped-prorr.xml");
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      return chave + QStringLiteral("-can-prorr.xml");
    default:
      break;
  }
  throw EventoException(QStringLiteral("Obter nome do arquivo de Evento não Implementado!"));
}
