// Fills of the note header datasets: identification, parties, places, transport, volumes,
// instalments, invoice, payments and additional information.
#include <cmath>

#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/nfe/danfe/ovnfefr_dados_interno.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovdfeutil.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"

using namespace ovdanfe_interno;

namespace {

// Fills the datasets of the note header from nfe_ and from the options of owner_, the print
// component. Each fill creates its dataset first and then leaves if there is no note, so the print
// finds an open dataset without rows. Otherwise it appends, sets the fields and posts. Some fills
// depend on the class of owner_, found by a cast that gives null for other classes.
// CarregaDadosIdentificacao has to run before CarregaDadosDestinatario, which reads the model back
// from its row.
QString horaLonga(TDateTime d) {
  const TFormatSettings fs = CopiaFormatoAtual();
  return FormatDateTime(fs.LongTimeFormat, d, fs);
}

// The whole part of the value counts days and the fraction is the time of day, so 45000.5 has a
// time and 45000.0 has none. Exactly midnight therefore counts as a date without a time.
bool temHora(TDateTime d) { return d.value() - std::floor(d.value()) != 0.0; }

// The address fields of the issuer and of the recipient.
void preencherEndereco(TOvTabelaMemoria& t, const TEndereco& end) {
  // Works on the row the caller has appended and leaves the Post to it, since the callers set
  // further fields and read these back to build their text blocks.
  texto(t, "XLgr", end.xLgr);
  texto(t, "Nro", end.nro);
  texto(t, "XCpl", end.xCpl);
  texto(t, "XBairro", end.xBairro);
  texto(t, "CMun", QString::number(end.cMun));
  texto(t, "XMun", TOvNFeFRDados::NomeMunicipioSemAcento(end.xMun));
  texto(t, "UF", end.UF);
  texto(t, "CEP", MascararCEPNumero(end.CEP));
  texto(t, "CPais", QString::number(end.cPais));
  texto(t, "XPais", end.xPais);
  texto(t, "Fone", MascararFone(end.fone));
}

// The fields shared by the pick-up and delivery places.
void preencherLocal(TOvTabelaMemoria& t, const TLocal& l) {
  t.CreateDataSet();
  // The street decides whether the place was given at all. Without it the dataset stays open with
  // no row, even if other fields of the place are filled.
  if (l.xLgr.isEmpty()) return;
  t.Append();
  texto(t, "CNPJ", MascararCPFouCNPJ(l.CNPJCPF));
  texto(t, "XLgr", l.xLgr);
  texto(t, "Nro", l.nro);
  texto(t, "XCpl", l.xCpl);
  texto(t, "XBairro", l.xBairro);
  texto(t, "CMun", QString::number(l.cMun));
  texto(t, "XMun", TOvNFeFRDados::NomeMunicipioSemAcento(l.xMun));
  texto(t, "UF", l.UF);
  texto(t, "XNome", l.xNome);
  texto(t, "CEP", MascararCEPNumero(l.CEP));
  texto(t, "XPais", l.xPais);
  texto(t, "Fone", MascararFone(l.fone));
  texto(t, "IE", l.IE);
  t.Post();
}

}  // namespace

namespace ovdanfe_interno {

QString DescricaoAmbiente(TfisTipoAmbiente tpAmb) {
  // Any value other than taProducao gets the text without fiscal value.
  return tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
}

// 135 is the answer to a registered event, which is how a cancellation sent as an event comes
// back.
bool CStatCancelado(int c) { return c == 101 || c == 135 || c == 151 || c == 155; }
bool CStatDenegado(int c) { return c == 110 || c == 301 || c == 302 || c == 303; }

}  // namespace ovdanfe_interno

void TOvNFeFRDados::CarregaDadosIdentificacao() {
  TOvTabelaMemoria& t = *cdsIdentificacao_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TNFe& n = *nfe_;
  const TIde& ide = n.Ide;
  t.Append();
  texto(t, "Id", ExtrairAlgarismos(n.infNFe.ID));
  real(t, "Versao", n.infNFe.Versao());
  texto(t, "Chave", ChaveEmGrupos(n.infNFe.ID));
  texto(t, "cUF", QString::number(ide.cUF));
  texto(t, "cNF", QString::number(ide.cNF));
  texto(t, "NatOp", ide.natOp);
  texto(t, "IndPag", IndicadorPagamentoParaCodigo(ide.indPag));
  texto(t, "Mod_", QString::number(ide.modelo));
  texto(t, "Serie", QString::number(ide.serie));
  texto(t, "NNF", MascararNumeroDFe(QString::number(ide.nNF)));
  // A consumer note, model 65, prints date and time of issue; the other models print the date
  // alone.
  texto(t, "DEmi", ide.modelo == 65 ? DataHoraParaTexto(ide.dEmi) : DataParaTexto(ide.dEmi));
  texto(t, "DSaiEnt", ide.dSaiEnt.isNull() ? QString() : DataParaTexto(ide.dSaiEnt));
  texto(t, "TpNF", TipoNFeParaCodigo(ide.tpNF));
  texto(t, "CMunFG", QString::number(ide.cMunFG));
  texto(t, "TpImp", TipoImpressaoParaCodigo(ide.tpImp));
  texto(t, "TpEmis", TipoEmissaoParaCodigo(ide.tpEmis));
  texto(t, "CDV", QString::number(ide.cDV));
  texto(t, "TpAmb", TipoAmbienteParaCodigo(ide.tpAmb));
  texto(t, "FinNFe", FinalidadeNFeParaCodigo(ide.finNFe));
  texto(t, "ProcEmi", ProcessoEmissaoParaCodigo(ide.procEmi));
  texto(t, "VerProc", ide.verProc);
  // Layout 2.0 keeps the departure time in a field of its own. The other layouts hold it inside
  // dSaiEnt, so a value with only a date gives an empty hour instead of midnight.
  if (n.infNFe.Versao() == 2.0)
    texto(t, "HoraSaida", ide.hSaiEnt.isNull() ? QString() : horaLonga(ide.hSaiEnt));
  else
    texto(t, "HoraSaida", temHora(ide.dSaiEnt) ? horaLonga(ide.dSaiEnt) : QString());

  // MensagemFiscal and URL are set only for the consumer note and stay unset for other models.
  if (ide.modelo == 65) {
    QString msg;
    // The contingency notice lasts only until the note has a protocol.
    if (ide.tpEmis != teNormal && n.procNFe.nProt.isEmpty())
      msg = QStringLiteral("EMITIDA EM CONTINGÊNCIA") + kCRLF + QStringLiteral("Pendente de autorização");
    // The test notice can follow the contingency one or stand alone. When alone, the text starts
    // with two line ends, which the trim below removes.
    if (ide.tpAmb == taHomologacao)
      msg += kCRLF + kCRLF + QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    if (msg.isEmpty()) msg = QStringLiteral("ÁREA DE MENSAGEM FISCAL");
    texto(t, "MensagemFiscal", msg.trimmed());
    // The address carried by the note itself wins; otherwise it is looked up by state, environment
    // and layout version.
    const QString url = n.infNFeSupl.urlChave.isEmpty()
                            ? ServicosNFe().GetURLConsultaNFCe(ide.cUF, ide.tpAmb, n.infNFe.Versao())
                            : n.infNFeSupl.urlChave;
    texto(t, "URL", url);
  }
  t.Post();
}

void TOvNFeFRDados::CarregaDadosEmitente() {
  TOvTabelaMemoria& t = *cdsEmitente_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TEmit& e = nfe_->Emit;
  const TenderEmit& end = e.EnderEmit;
  t.Append();
  texto(t, "CNPJ", MascararCPFouCNPJ(e.CNPJCPF));
  texto(t, "XNome", owner_->ManterNomeImpresso(e.xNome, e.xFant));
  texto(t, "XFant", e.xFant);
  // Has to come before the address block below, which is put together from the fields this call
  // sets.
  preencherEndereco(t, end);
  texto(t, "IE", e.IE);
  texto(t, "IM", e.IM);
  texto(t, "IEST", e.IEST);
  texto(t, "CRT", CRTParaCodigo(e.CRT));
  // CRT code 1 is the simplified tax regime, whose items carry a CSOSN code instead of a CST; the
  // column title follows it.
  texto(t, "DESCR_CST",
        lido(t, "CRT") == QLatin1String("1") ? QStringLiteral("CSOSN") : QStringLiteral("CST"));

  // The block reads the row back instead of the note, so it gets the masked and trimmed values.
  // The first line looks like "Rua A, 10, Sala 2 - Centro - Cidade - UF - CEP: ...", and the phone
  // starts the second.
  QString ender = lido(t, "XLgr") + QStringLiteral(", ") + lido(t, "Nro");
  // The complement brings its own comma, so an empty one leaves no gap.
  if (!lido(t, "XCpl").isEmpty()) ender += QStringLiteral(", ") + lido(t, "XCpl");
  ender += QStringLiteral(" - ") + lido(t, "XBairro") + QStringLiteral(" - ") + lido(t, "XMun") +
           QStringLiteral(" - ") + lido(t, "UF") + QStringLiteral(" - CEP: ") + lido(t, "CEP") + u'\r' +
           QStringLiteral(" Fone: ") + lido(t, "Fone");
  // The fax continues the phone line, while site and e-mail each open a new line.
  if (!owner_->Fax.trimmed().isEmpty())
    ender += QStringLiteral(" - FAX: ") + MascararFone(owner_->Fax.trimmed());
  if (!owner_->Site.trimmed().isEmpty()) ender += u'\r' + owner_->Site.trimmed();
  if (!owner_->Email.trimmed().isEmpty()) ender += u'\r' + owner_->Email.trimmed();
  texto(t, "DADOS_ENDERECO", ender);
  t.Post();
}

void TOvNFeFRDados::CarregaDadosDestinatario() {
  TOvTabelaMemoria& t = *cdsDestinatario_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TDest& d = nfe_->Dest;
  const TenderDest& end = d.EnderDest;
  t.Append();
  // A foreign identification takes the place of the CPF or CNPJ and is printed without a mask.
  texto(t, "CNPJCPF", d.idEstrangeiro.isEmpty() ? MascararCPFouCNPJ(d.CNPJCPF) : d.idEstrangeiro);
  texto(t, "XNome", d.xNome);
  preencherEndereco(t, end);
  texto(t, "IE", d.IE);

  // The model comes from the identification row, not from the note. While that dataset is empty,
  // nfce is false and Consumidor stays unset.
  const TOvTabelaMemoria& ident = *cdsIdentificacao_;
  const bool nfce =
      !ident.IsEmpty() && ident.FieldByName(QStringLiteral("Mod_")).AsString() == QLatin1String("65");
  if (nfce) {
    // Tested in this order: foreign buyer, no document, then CPF or CNPJ. The length is taken from
    // the raw number, where 11 digits mean a CPF; once masked, a CPF has 14 characters, as many as
    // a bare CNPJ.
    QString c;
    if (!d.idEstrangeiro.isEmpty())
      c = QStringLiteral("ESTRANGEIRO: ") + lido(t, "CNPJCPF") + u' ' + lido(t, "XNome");
    else if (lido(t, "CNPJCPF").isEmpty())
      c = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    else
      c = (d.CNPJCPF.size() == 11 ? QStringLiteral("CONSUMIDOR CPF: ")
                                  : QStringLiteral("CONSUMIDOR CNPJ: ")) +
          lido(t, "CNPJCPF") + u' ' + lido(t, "XNome");
    if (!lido(t, "XLgr").isEmpty()) c += u'\r' + lido(t, "XLgr") + QStringLiteral(", ") + lido(t, "Nro");
    if (!lido(t, "XCpl").isEmpty()) c += u'\r' + lido(t, "XCpl");
    // District and state are printed only along with a city name.
    if (!lido(t, "XMun").isEmpty())
      c += u'\r' + lido(t, "XBairro") + QStringLiteral(" - ") + lido(t, "XMun") + u'/' + lido(t, "UF");
    texto(t, "Consumidor", c);
  }
  t.Post();
}

void TOvNFeFRDados::CarregaDadosLocalRetirada() {
  // Creating the dataset here keeps the same result as a note without a pick-up place: open and
  // empty.
  if (!nfe_) return cdsLocalRetirada_->CreateDataSet();
  preencherLocal(*cdsLocalRetirada_, nfe_->Retirada);
}

void TOvNFeFRDados::CarregaDadosLocalEntrega() {
  if (!nfe_) return cdsLocalEntrega_->CreateDataSet();
  preencherLocal(*cdsLocalEntrega_, nfe_->Entrega);
}

void TOvNFeFRDados::CarregaDadosTransportador() {
  TOvTabelaMemoria& t = *cdsTransportador_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TTransp& tr = nfe_->Transp;
  bool ok = false;
  // The freight wording depends on the layout version, so the version number is turned into its
  // enumeration first.
  const TfisVersaoDF versao = NumeroParaVersaoDF(ok, nfe_->infNFe.Versao());
  // The row is posted even when the note names no carrier, because the freight mode must still
  // print.
  t.Append();
  texto(t, "ModFrete", ModalidadeFreteParaDescricao(tr.modFrete, versao));
  texto(t, "CNPJCPF", MascararCPFouCNPJ(tr.Transporta.CNPJCPF));
  texto(t, "XNome", tr.Transporta.xNome);
  texto(t, "IE", tr.Transporta.IE);
  texto(t, "XEnder", tr.Transporta.xEnder);
  texto(t, "XMun", NomeMunicipioSemAcento(tr.Transporta.xMun));
  texto(t, "UF", tr.Transporta.UF);
  t.Post();
}

void TOvNFeFRDados::CarregaDadosVeiculo() {
  TOvTabelaMemoria& t = *cdsVeiculo_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TveicTransp& v = nfe_->Transp.veicTransp;
  // One row is written even if the vehicle fields are all empty.
  t.Append();
  texto(t, "PLACA", v.placa);
  texto(t, "UF", v.UF);
  texto(t, "RNTC", v.RNTC);
  t.Post();
}

void TOvNFeFRDados::CarregaDadosVolumes() {
  TOvTabelaMemoria& t = *cdsVolumes_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TVolCollection& vols = nfe_->Transp.Vol;
  // A note without volumes leaves the dataset empty, unlike the carrier and vehicle fills.
  for (int i = 0; i < vols.Count(); ++i) {
    const TVolCollectionItem& v = *vols[i];
    t.Append();
    real(t, "QVol", v.qVol);
    texto(t, "Esp", v.esp);
    texto(t, "Marca", v.marca);
    texto(t, "NVol", v.nVol);
    real(t, "PesoL", v.pesoL.toDouble());
    real(t, "PesoB", v.pesoB.toDouble());
    t.Post();
  }
}

void TOvNFeFRDados::CarregaDadosDuplicatas() {
  TOvTabelaMemoria& t = *cdsDuplicatas_;
  t.CreateDataSet();
  // Null for an owner that is not the NF-e class, which then gets no instalments.
  const TOvNFeDANFEClass* danfe = comoDANFE(owner_);
  if (!nfe_ || !danfe) return;
  // A note paid at sight of the old layouts shows its invoice block instead of instalments.
  if (danfe->ExibeCampoFatura && nfe_->Ide.indPag == ipVista && nfe_->infNFe.Versao() <= 3.10) return;
  // A layout 4 note gets here even when paid at sight, as the test above covers versions up to
  // 3.10 only.
  const TDupCollection& dups = nfe_->Cobr.Dup;
  for (int i = 0; i < dups.Count(); ++i) {
    const TDupCollectionItem& d = *dups[i];
    t.Append();
    texto(t, "NDup", d.nDup);
    texto(t, "DVenc", DataParaTexto(d.dVenc));
    real(t, "VDup", d.vDup.toDouble());
    // The note ID is the same in all rows of this fill.
    texto(t, "ChaveNFe", nfe_->infNFe.ID);
    t.Post();
  }
}

void TOvNFeFRDados::CarregaDadosFatura() {
  TOvTabelaMemoria& t = *cdsFatura_;
  t.CreateDataSet();
  const TOvNFeDANFEClass* danfe = comoDANFE(owner_);
  if (!nfe_ || !danfe || !danfe->ExibeCampoFatura) return;
  const TIde& ide = nfe_->Ide;
  const TFat& fat = nfe_->Cobr.Fat;
  // From layout 4 on, the title no longer depends on the payment indicator.
  const bool v4 = nfe_->infNFe.Versao() >= 4;
  t.Append();
  inteiro(t, "iForma", int(ide.indPag));
  if (v4) {
    texto(t, "Pagamento", QStringLiteral("DADOS DA FATURA"));
  } else {
    switch (ide.indPag) {
      case ipVista:
        texto(t, "Pagamento", QStringLiteral("PAGAMENTO À VISTA"));
        break;
      case ipPrazo:
        texto(t, "Pagamento", QStringLiteral("PAGAMENTO A PRAZO"));
        break;
      case ipOutras:
        texto(t, "Pagamento", QStringLiteral("OUTROS"));
        break;
      default:
        // Another indicator leaves Pagamento unset, but the row can still be posted.
        break;
    }
  }
  // With an invoice number the row is posted in any layout. Without one, an old note paid at sight
  // or in instalments still posts the payment title alone.
  if (!fat.nFat.isEmpty()) {
    texto(t, "nFat", fat.nFat);
    real(t, "vOrig", fat.vOrig.toDouble());
    real(t, "vDesc", fat.vDesc.toDouble());
    real(t, "vLiq", fat.vLiq.toDouble());
  } else if (v4 || ide.indPag == ipOutras) {
    // The row was already appended, so it has to be dropped here; with neither invoice data nor a
    // payment title worth showing, the dataset ends empty.
    t.Cancel();
    return;
  }
  t.Post();
}

void TOvNFeFRDados::CarregaDadosPagamento() {
  TOvTabelaMemoria& t = *cdsPagamento_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TOvNFeDANFCEClass* danfce = comoDANFCE(owner_);
  const TpagCollection& pags = nfe_->pag;
  for (int i = 0; i < pags.Count(); ++i) {
    const TpagCollectionItem& p = *pags[i];
    t.Append();
    // The NFC-e class words the payment itself; other owners get the standard description of the
    // code.
    texto(t, "tPag", danfce ? danfce->ManterDescricaoPagamentos(p) : FormaPagamentoParaDescricao(p.tPag));
    real(t, "vPag", p.vPag.toDouble());
    texto(t, "CNPJ", MascararCNPJ(p.CNPJ));
    texto(t, "tBand", BandeiraCartaoParaDescricao(p.tBand));
    texto(t, "cAut", p.cAut);
    t.Post();
  }
  // The change in the note comes first, and the amount set in the NFC-e component is used only
  // when that is zero.
  Currency troco = pags.vTroco;
  if (troco == Currency() && danfce) troco = danfce->vTroco;
  // Change is one more row of the payments. With 100.00 paid and 20.00 of change the rows hold
  // 100.00 and 20.00, so a plain sum of vPag is not the amount paid.
  if (troco > Currency()) {
    t.Append();
    texto(t, "tPag", QStringLiteral("Troco R$"));
    real(t, "vPag", troco.toDouble());
    t.Post();
  }
}

void TOvNFeFRDados::CarregaDadosInformacoesAdicionais() {
  TOvTabelaMemoria& t = *cdsInformacoesAdicionais_;
  t.CreateDataSet();
  if (!nfe_) return;
  const TNFe& n = *nfe_;
  QString obs;
  if (const TOvNFeDANFEClass* danfe = comoDANFE(owner_)) {
    // The order of the terms is the order of printing. Only the NF-e class adds the referenced
    // documents and the contingency text.
    obs = danfe->ManterDocreferenciados(n) + danfe->ManterInfAdFisco(n) + danfe->ManterObsFisco(n) +
          danfe->ManterProcreferenciado(n) + danfe->ManterInfContr(n) + danfe->ManterInfCompl(n) +
          danfe->ManterContingencia(n);
  } else {
    obs = owner_->ManterInfAdFisco(n) + owner_->ManterObsFisco(n) + owner_->ManterProcreferenciado(n) +
          owner_->ManterInfContr(n) + owner_->ManterInfCompl(n);
  }
  const bool temTexto = !obs.trimmed().isEmpty();
  // Each part ends with a line end, the last one too: "A;B" gives two lines, and "A;" gives A and
  // an empty line.
  QString linhas;
  // Split at every ";" as it stands: quotes in the text are printed, not taken as field quotes.
  if (temTexto)
    for (const QString& parte : obs.split(u';')) linhas += parte + kCRLF;
  t.Append();
  texto(t, "OBS", linhas);
  // A flag for the presence of text, not a count of lines.
  inteiro(t, "LinhasOBS", temTexto ? 1 : 0);
  // Set even without additional text, which is why the row is always posted when there is a note.
  texto(t, "MensagemSEFAZ", n.procNFe.xMsg);
  t.Post();
}
