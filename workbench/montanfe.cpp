/*
 * Checks a stored sale document and turns it into the groups of an electronic invoice.
 * ConfereDadosNFe runs first: it tests the header, then the items, and returns only the first
 * failure. MontaNFe then fills the note and does not repeat those tests; where a tax code maps to
 * nothing it falls back to a default, so it relies on the check having passed. Both go through the
 * same code-table functions. Most item amounts come ready from ValoresItemNota, and SomaBasesItens
 * adds up those same values for the totals, so items and header rest on one calculation.
 */
#include "workbench/montanfe.h"

#include <QRegularExpression>

#include "base/tdatetime.h"
#include "documents/totaisnota.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/ovcalcdigito.h"

namespace {

// Trimmed here so that a field holding only blanks counts as empty in every test made on it.
QString t(const ICamposVenda& v, const char* c) { return v.Texto(QLatin1String(c)).trimmed(); }
int i(const ICamposVenda& v, const char* c) { return v.Inteiro(QLatin1String(c)); }
// A value that cannot be read as a number becomes 0 through QVariant, with no error raised.
double r(const ICamposVenda& v, const char* c) { return v.Valor(QLatin1String(c)).toDouble(); }

// Other characters are dropped rather than refused, so the lot check that uses this fails only
// when LOTE has no digit at all: "L-12" gives "12" and passes.
QString digitos(const QString& s) {
  QString d;
  for (QChar c : s)
    if (c.isDigit()) d += c;
  return d;
}

// A stored numeric code as the digits the code tables use: "2" and "02" are both "02".
std::optional<QString> normaliza(const QString& codigo, int largura) {
  const QString c = codigo.trimmed();
  // A code longer than the table width is refused, not cut: with width 2, "012" gives no value
  // instead of being mistaken for "01" or "12".
  if (c.isEmpty() || c.size() > largura) return std::nullopt;
  for (QChar ch : c)
    if (!ch.isDigit()) return std::nullopt;
  // Padding happens only after the digit test, so the result has exactly the given width and can
  // be compared with the table texts directly.
  return c.rightJustified(largura, QLatin1Char('0'));
}

QString ncm(const TProdVenda& item) { return item.Valor(QStringLiteral("CODIGONCM")).toString().trimmed(); }

}  // namespace

// Blanks are not in the removed set, which is why callers trim the result. Letters stay too:
// "12.345/0001-9" becomes "1234500019", while "ISENTO" comes back unchanged.
QString LimpaCodigo(const QString& texto) {
  QString s = texto;
  static const QRegularExpression sinais(QStringLiteral("[,:.\\-/\\\\=]"));
  return s.remove(sinais);
}

std::optional<TfisCSTIcms> CSTIcmsTexto(const QString& situacao) {
  // The default has to be put in before normaliza, which refuses an empty text. "0" and "00" both
  // end as "00".
  const auto c = normaliza(situacao.trimmed().isEmpty() ? QStringLiteral("00") : situacao, 2);
  if (!c) return std::nullopt;
  // This list decides before the library conversion is asked, so a two-digit code outside it is
  // refused even if CodigoParaCSTIcms would accept it. A new situation code has to be added here
  // as well.
  static const QStringList validos = {"00", "10", "20", "30", "40", "41", "45",
                                      "50", "51", "60", "70", "80", "81", "90"};
  if (!validos.contains(*c)) return std::nullopt;
  bool ok = false;
  const TfisCSTIcms v = CodigoParaCSTIcms(ok, *c);
  return ok ? std::optional<TfisCSTIcms>(v) : std::nullopt;
}

std::optional<TfisCSOSNIcms> CSOSNItem(int csosn) {
  switch (csosn) {
    // 0 is a mapped value and not a failure: it returns csosnVazio, and ConfereDadosNFe lets such
    // an item pass. Only numbers outside this switch give no value.
    case 0:
      return csosnVazio;
    case 101:
      return csosn101;
    case 102:
      return csosn102;
    case 103:
      return csosn103;
    case 201:
      return csosn201;
    case 202:
      return csosn202;
    case 203:
      return csosn203;
    case 300:
      return csosn300;
    case 400:
      return csosn400;
    case 500:
      return csosn500;
    case 900:
      return csosn900;
    default:
      return std::nullopt;
  }
}

std::optional<TfisCstIpi> CSTIpiItem(const QString& codigo) {
  // Only a blank code gets the default. A wrong one, such as "5A", still gives no value, so the
  // check can report it.
  const auto c = normaliza(codigo.trimmed().isEmpty() ? QStringLiteral("99") : codigo, 2);
  if (!c) return std::nullopt;
  bool ok = false;
  const TfisCstIpi v = CodigoParaCstIpi(ok, *c);
  return ok ? std::optional<TfisCstIpi>(v) : std::nullopt;
}

std::optional<TfisCstPis> CSTPisItem(const QString& codigo) {
  // There is no default here, unlike ICMS and IPI: a blank PIS code gives no value and
  // ConfereDadosNFe stops on it.
  const auto c = normaliza(codigo, 2);
  if (!c) return std::nullopt;
  bool ok = false;
  const TfisCstPis v = CodigoParaCstPis(ok, *c);
  return ok ? std::optional<TfisCstPis>(v) : std::nullopt;
}

std::optional<TfisCstCofins> CSTCofinsItem(const QString& codigo) {
  // The same rule as for PIS: a blank COFINS code is a failure, not a default.
  const auto c = normaliza(codigo, 2);
  if (!c) return std::nullopt;
  bool ok = false;
  const TfisCstCofins v = CodigoParaCstCofins(ok, *c);
  return ok ? std::optional<TfisCstCofins>(v) : std::nullopt;
}

// The name is compared in upper case, and accented and plain spellings are both listed because
// contains does not fold accents. A name that matches nothing becomes fpOutro.
TfisFormaPagamento FormaPagamentoNFe(const QString& forma) {
  const QString f = forma.trimmed().toUpper();
  auto tem = [&f](std::initializer_list<const char*> textos) {
    for (const char* x : textos)
      if (f.contains(QString::fromUtf8(x))) return true;
    return false;
  };
  // Cash needs the whole name to match; the tests below look for a word anywhere in it. "DINHEIRO"
  // is cash, while "DINHEIRO EXTRA" runs on to fpOutro.
  if (f == QLatin1String("DINHEIRO")) return fpDinheiro;
  if (tem({"CHEQUE"})) return fpCheque;
  // Credit must be tested before the plain card words: "CARTÃO DE CRÉDITO" contains both and would
  // otherwise be taken for a debit card by the next line.
  if (tem({"CREDITO", "CRÉDITO"})) return fpCartaoCredito;
  if (tem({"CARTAO", "CARTÃO"})) return fpCartaoDebito;
  if (tem({"PROMISSÓRIA", "PROMISSORIA"})) return fpCreditoLoja;
  if (tem({"ALIMENTAÇÃO", "ALIMENTACAO", "VALE"})) return fpValeAlimentacao;
  if (tem({"PRESENTE"})) return fpValePresente;
  if (tem({"REFEIÇÃO", "REFEICAO"})) return fpValeRefeicao;
  if (tem({"COMBUSTIVEL", "COMBUSTÍVEL"})) return fpValeCombustivel;
  if (tem({"DUPLICATA"})) return fpDuplicataMercantil;
  if (tem({"BOLETO"})) return fpBoletoBancario;
  return fpOutro;
}

// The zero test comes after rounding, so a VALOR of 0.004 counts as 0 and VALORTOTAL is used.
// VALORTOTAL is returned as stored, without rounding.
double ValorDuplicata(const TLinhaParcela& p) {
  const double v = Arredonda2Casas(p.VALOR);
  return v == 0 ? p.VALORTOTAL : v;
}

// Every header condition is worked out while the table is built, and only then is the table
// searched, so the conditions must not depend on one another. The order of the rows decides which
// message the user sees when several fields are wrong.
TFalhaDadosNFe ConfereDadosNFe(const TDadosNFe& d) {
  const TVenda& v = d.Venda;
  const TEmitenteNFe& e = d.Emitente;
  const TPessoaNFe& p = d.Pessoa;
  bool serieOk = false;
  // Only the success flag matters here. A blank or non-numeric series fails, while "0" is a valid
  // number and passes.
  t(v, "SERIE").toInt(&serieOk);
  bool municipioOk = false;
  const int municipioEmitente = e.CODCIDADE.trimmed().toInt(&municipioOk);
  bool cepOk = false;
  // The postal code must be a number other than 0 once its punctuation is gone: "01000-000"
  // becomes "01000000" and reads as 1000000. A blank one fails the conversion.
  const int cepPessoa = LimpaCodigo(p.CEP).trimmed().toInt(&cepOk);
  const struct {
    bool falha;
    const char* mensagem;
  } regras[] = {
      {digitos(t(v, "LOTE")).isEmpty(), "Número do Lote inválido."},
      {!serieOk, "A série é inválida."},
      {LimpaCodigo(e.CNPJ).trimmed().isEmpty(), "CNPJ do emitente inválido."},
      {LimpaCodigo(e.INSCESTAD).trimmed().isEmpty(), "Inscrição Estadual do emitente inválida."},
      {e.RAZAOSOCIAL.trimmed().isEmpty(), "Razão Social do emitente inválida."},
      {e.NOMEFANTASIA.trimmed().isEmpty(), "Nome Fantasia do emitente inválida."},
      {LimpaCodigo(e.CEP).trimmed().isEmpty(), "CEP do emitente inválido."},
      {e.ENDERECO.trimmed().isEmpty(), "Logradouro do emitente inválido."},
      {e.ENDERECONUMERO.trimmed().isEmpty(), "Número do Endereço do emitente inválido."},
      {e.BAIRRO.trimmed().isEmpty(), "Bairro do emitente inválido."},
      {!municipioOk || municipioEmitente == 0, "Cidade do emitente inválida."},
      {e.ESTADO.trimmed().isEmpty(), "UF do emitente inválida."},
      {p.NOME_RAZAOSOCIAL.trimmed().isEmpty(), "Razão social do destinatário é inválida."},
      {!cepOk || cepPessoa == 0, "CEP do destinatário é inválido."},
      {p.ENDERECO.trimmed().isEmpty(), "Endereço do destinatário é inválido."},
      {p.NUMERO.trimmed().isEmpty(), "Número do Endereço do destinatário é inválido."},
      {p.BAIRRO.trimmed().isEmpty(), "Bairro do destinatário é inválido."},
      {p.CODMUNICIPIO == 0, "O município do destinatário é inválido."},
      {p.ESTADO.trimmed().isEmpty(), "A UF do destinatário é inválida."},
      {t(v, "CEFOP").isEmpty() || t(v, "CEFOP") == QLatin1String("0"), "O CFOP é inválido."},
  };
  for (const auto& regra : regras)
    if (regra.falha) return {QString::fromUtf8(regra.mensagem), false};
  // This separate pass over all items comes before the per-item checks, so a missing NCM on the
  // last item is reported ahead of a zero quantity on the first. It is the only failure that sets
  // VaiParaItens.
  for (const TProdVenda& item : d.Itens)
    if (ncm(item).isEmpty())
      return {QStringLiteral("Existem ítens faltando código NCM, favor preencher."), true};

  const bool simples = d.Emitente.Simples();
  for (const TProdVenda& item : d.Itens) {
    const QString n = QString::number(item.INDICEVENDA());
    if (item.QUANTIDADE() == 0) return {QStringLiteral("O item %1 está com quantidade zero.").arg(n), false};
    // Builds the message for any of the taxes, with the item's INDICEVENDA, so the user can find
    // the row. It captures n by reference and is used only within this turn of the loop.
    auto invalido = [&n](const char* imposto, const QString& codigo) {
      return TFalhaDadosNFe{
          QStringLiteral("O item %1 tem código de %2 inválido: %3.").arg(n, QLatin1String(imposto), codigo),
          false};
    };
    // The first character of SITUACAOTRIBUTARIA is not part of the situation code, so the two
    // after it are taken: "060" gives "60". A one-character value leaves an empty text, which
    // CSTIcmsTexto reads as "00".
    const QString situacao = item.Valor(QStringLiteral("SITUACAOTRIBUTARIA")).toString();
    // The emitter's regime decides which code is tested. Under Simples only CSOSN_I counts and a
    // bad situation code goes unreported; otherwise it is the reverse.
    if (simples) {
      const int csosn = item.Valor(QStringLiteral("CSOSN_I")).toInt();
      if (!CSOSNItem(csosn)) return invalido("CSOSN", QString::number(csosn));
    } else if (!CSTIcmsTexto(situacao.mid(1, 2))) {
      return invalido("ICMS", situacao.mid(1, 2).trimmed());
    }
    const QString ipi = item.Valor(QStringLiteral("IPI_CST")).toString().trimmed();
    if (!CSTIpiItem(ipi)) return invalido("IPI", ipi);
    const QString pis = item.Valor(QStringLiteral("PIS_CST")).toString().trimmed();
    if (!CSTPisItem(pis)) return invalido("PIS", pis);
    const QString cofins = item.Valor(QStringLiteral("COFINS_CST")).toString().trimmed();
    if (!CSTCofinsItem(cofins)) return invalido("COFINS", cofins);
  }
  // A default failure has an empty message, which is what Vazia() tests for.
  return {};
}

namespace {

// The stored columns are read as dates without a time, so the hour and minute come from the moment
// of the build and the seconds are 0. An invalid date, such as one from an empty column, becomes
// the day of the build.
TDateTime comHoraMinuto(const QDate& data, const TDateTime& agora) {
  const QDate dia = data.isValid() ? data : agora.toQDate();
  return TDateTime::EncodeDateTime(dia.year(), dia.month(), dia.day(), agora.Hour(), agora.Minute(), 0);
}

// The locale is fixed so that the text in the note has a comma for decimals and points for
// thousands whatever the machine's settings are.
QString moeda(double v) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toCurrencyString(v, "R$ ", 2);
}

// Fills one detail line: texts and codes come from the item row, amounts from v. It cannot report
// an error, so codes that map to nothing take the value_or defaults; ConfereDadosNFe is the place
// where they are refused.
void montaItem(const TProdVenda& item, const TValoresItemNota& v, bool simples, TDetCollectionItem& det) {
  TProd& p = det.Prod;
  p.IndTot = itSomaTotalNFe;
  p.nItem = item.INDICEVENDA();
  const QString codigo = item.Valor(QStringLiteral("CODIGO")).toString().trimmed();
  p.cProd = LimpaCodigo(codigo);
  // The product code doubles as the barcode only when EAN13Correto accepts it. The test uses the
  // code as stored, before LimpaCodigo, and any other code is replaced by the fixed text for
  // products without a barcode.
  p.cEAN = EAN13Correto(codigo) ? codigo : QStringLiteral("SEM GTIN");
  p.cEANTrib = p.cEAN;
  p.CEST = item.Valor(QStringLiteral("CEST")).toString().trimmed();
  p.NCM = item.Valor(QStringLiteral("CODIGONCM")).toString().trimmed();
  p.xProd = item.NOME().left(120);
  p.EXTIPI.clear();
  p.CFOP = item.Valor(QStringLiteral("CEFOP")).toString().trimmed().left(4);
  p.uCom = item.Valor(QStringLiteral("UNIDADE")).toString().trimmed().left(6);
  p.qCom = v.qCom;
  p.vUnCom = v.vUnCom;
  const QString utrib = item.Valor(QStringLiteral("UNIDADETRIBUTADA")).toString().trimmed();
  // Without a taxable unit of its own the item uses the commercial unit, already cut to 6
  // characters.
  p.uTrib = utrib.isEmpty() ? p.uCom : utrib.left(6);
  p.qTrib = v.qTrib;
  p.vUnTrib = v.vUnTrib;
  p.vProd = v.vProd;
  p.vOutro = v.vOutro;
  p.vFrete = v.vFrete;
  p.vSeg = v.vSeg;
  p.vDesc = v.vDesc;
  det.infAdProd.clear();

  TComb& c = p.comb;
  c.cProdANP = item.Valor(QStringLiteral("ANP")).toInt();
  c.descANP = item.Valor(QStringLiteral("DESCANP")).toString().trimmed();
  c.pMixGN = 0;
  c.CODIF = item.Valor(QStringLiteral("CODIF")).toString().trimmed();
  c.qTemp = item.Valor(QStringLiteral("QTEMP")).toDouble();
  c.UFcons = item.Valor(QStringLiteral("UFCONS")).toString().trimmed();
  c.CIDE.qBCProd = item.Valor(QStringLiteral("CIDEBASECALCULO")).toDouble();
  c.CIDE.vAliqProd = item.Valor(QStringLiteral("CIDEALIQUOTA")).toDouble();
  c.CIDE.vCIDE = c.CIDE.qBCProd.toDouble() * c.CIDE.vAliqProd.toDouble() / 100.0;

  TImposto& im = det.Imposto;
  im.vTotTrib = v.vTotTrib;
  TICMS& icms = im.ICMS;
  // v.cst is the situation text that ValoresItemNota delivers with the amounts, so the code and
  // the ICMS values written below come from the same source.
  icms.CST = CSTIcmsTexto(v.cst).value_or(cst00);
  const int origem = item.Valor(QStringLiteral("ORIGEM")).toInt();
  icms.orig =
      origem == 1 ? oeEstrangeiraImportacaoDireta : (origem == 2 ? oeEstrangeiraAdquiridaBrasil : oeNacional);
  icms.modBC = dbiValorOperacao;
  icms.vBC = v.vBC;
  icms.pICMS = v.pICMS;
  icms.vICMS = v.vICMS;
  bool ok = false;
  const TfisDeterminacaoBaseIcmsST modo = CodigoParaDeterminacaoBaseIcmsST(
      ok, item.Valor(QStringLiteral("MODELOBASECALCST")).toString().trimmed());
  // The success flag has to be consulted, since a blank or unknown MODELOBASECALCST gives no
  // usable conversion result; dbisPrecoTabelado takes its place.
  icms.modBCST = ok ? modo : dbisPrecoTabelado;
  // Without tax substitution these fields keep the values of a newly created item instead of being
  // overwritten.
  if (v.temST) {
    icms.vBCST = v.vBCST;
    icms.pRedBCST = v.pRedBCST;
    icms.pICMSST = v.pICMSST;
    icms.vICMSST = v.vICMSST;
    icms.pRedBC = v.pRedBC;
    icms.pMVAST = v.pMVAST;
  }
  // Under Simples the CSOSN is set in addition to the CST above, not in its place.
  if (simples) icms.CSOSN = CSOSNItem(item.Valor(QStringLiteral("CSOSN_I")).toInt()).value_or(csosnVazio);

  TIPI& ipi = im.IPI;
  ipi.CST = CSTIpiItem(item.Valor(QStringLiteral("IPI_CST")).toString()).value_or(ipi99);
  ipi.vBC = v.vBCIPI;
  ipi.pIPI = v.pIPI;
  ipi.vIPI = v.vIPI;
  im.PIS.CST = CSTPisItem(item.Valor(QStringLiteral("PIS_CST")).toString()).value_or(pis99);
  im.PIS.vBC = v.vBCPIS;
  im.PIS.pPIS = v.pPIS;
  im.PIS.vPIS = v.vPIS;
  im.COFINS.CST = CSTCofinsItem(item.Valor(QStringLiteral("COFINS_CST")).toString()).value_or(cof99);
  im.COFINS.vBC = v.vBCCOFINS;
  im.COFINS.pCOFINS = v.pCOFINS;
  im.COFINS.vCOFINS = v.vCOFINS;
}

}  // namespace

// An early return leaves nfe partly filled, with no items or totals, so the caller must look at
// Montada() before using it. The document itself is not changed: anything to be written back is
// signalled in the result.
TResultadoMontagem MontaNFe(const TDadosNFe& d, const QString& numero, const TDateTime& agora,
                            int codigoNumerico, TNFe& nfe) {
  TResultadoMontagem res;
  nfe = TNFe();
  const TVenda& v = d.Venda;
  const TEmitenteNFe& e = d.Emitente;
  const TPessoaNFe& p = d.Pessoa;
  const bool simples = e.Simples();
  // A purpose of 3 marks a return. The flag steers the item sums, the payment group and the
  // additional text further down.
  const bool devolucao = i(v, "FINALIDADEDAEMISSAO") == 3;
  static const double versoes[] = {2.0, 3.0, 3.10, 4.0};
  // The index is clamped to the table, so an option of 7 picks 4.0 and a negative one picks 2.0.
  nfe.infNFe.setVersao(versoes[qBound(0, d.Opcoes.VersaoDF, 3)]);

  if (d.Opcoes.RespTecnico) {
    nfe.infRespTec.CNPJ = d.Opcoes.RespCNPJ;
    nfe.infRespTec.xContato = d.Opcoes.RespContato;
    nfe.infRespTec.email = d.Opcoes.RespEmail;
    nfe.infRespTec.fone = d.Opcoes.RespFone;
  }

  // Identification.
  TIde& ide = nfe.Ide;
  // A number that cannot be converted gives 0 without an error; the caller has to pass a valid
  // one.
  const int nNF = numero.trimmed().toInt();
  ide.cNF = codigoNumerico;
  ide.natOp = t(v, "NATUREZAOPERACAO");
  const int tipoPagamento = i(v, "TIPOPAGAMENTO");
  ide.indPag =
      devolucao ? ipNenhum : (tipoPagamento == 1 ? ipOutras : (tipoPagamento == 2 ? ipPrazo : ipVista));
  ide.modelo = t(v, "MODELOS").toInt();
  // A text that is not a number also reads as 0 and takes this path. The flag lets the caller
  // store the model, because the document is read-only here.
  if (ide.modelo == 0) {
    ide.modelo = 55;
    res.Modelo55 = true;
  }
  ide.serie = t(v, "SERIE").toInt();
  ide.nNF = nNF;
  ide.dEmi = comHoraMinuto(v.Valor(QStringLiteral("NOTA_EMISSAO_DATA")).toDate(), agora);
  ide.dSaiEnt = comHoraMinuto(v.Valor(QStringLiteral("ENTRADASAIDA")).toDate(), agora);
  // Both forms are accepted, the one with seconds first: "14:30:15" is kept whole and "14:30"
  // becomes 14:30:00. If neither parses, the time of the build is used.
  const QTime hsai = QTime::fromString(t(v, "HORASAIDA"), QStringLiteral("HH:mm:ss")).isValid()
                         ? QTime::fromString(t(v, "HORASAIDA"), QStringLiteral("HH:mm:ss"))
                         : QTime::fromString(t(v, "HORASAIDA"), QStringLiteral("HH:mm"));
  ide.hSaiEnt =
      hsai.isValid() ? TDateTime::EncodeTime(hsai.hour(), hsai.minute(), hsai.second()) : agora.TimeOf();
  const int destino = i(v, "DESTINO");
  // Any value other than 1 or 2 means an operation within the state.
  ide.idDest = destino == 1 ? doInterestadual : (destino == 2 ? doExterior : doInterna);
  ide.tpNF = i(v, "SAIDAENTRADA") != 0 ? tnSaida : tnEntrada;
  // Clamped before the cast, so a stored number beyond teOffLine cannot produce a value outside
  // the enumeration.
  ide.tpEmis = TfisTipoEmissao(qBound(0, i(v, "FORMADEEMISSAO"), int(teOffLine)));
  ide.tpAmb = d.Opcoes.Homologacao ? taHomologacao : taProducao;
  ide.verProc = QStringLiteral("8.0.0.0");
  ide.cUF = SiglaUFParaCodigo(e.ESTADO);
  ide.cMunFG = e.CODCIDADE.trimmed().toInt();
  ide.finNFe = TfisFinalidadeNFe(qBound(0, i(v, "FINALIDADEDAEMISSAO"), 3));
  ide.tpImp = TfisTipoImpressao(d.Opcoes.TipoDANFE);
  ide.indFinal = i(v, "CONSUFINAL") == 1 ? cfConsumidorFinal : cfNao;
  const int atendimento = i(v, "TIPOATENDIMENTO");
  static const TfisPresencaComprador presencas[] = {
      pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcOutros};
  // The stored number is an index into the table, so the order of its entries matters. Numbers
  // above 5 end on the last entry: 9 gives pcOutros.
  ide.indPres = presencas[qBound(0, atendimento, 5)];
  // The moment and the reason are filled for this one emission type only; the other types leave
  // them untouched.
  if (ide.tpEmis == teContingencia) {
    ide.dhCont = agora;
    ide.xJust = t(v, "JUSTIFICATIVACONTINGENCIA");
  }

  // Emitter.
  TEmit& em = nfe.Emit;
  em.CNPJCPF = LimpaCodigo(e.CNPJ).trimmed();
  em.IE = LimpaCodigo(e.INSCESTAD).trimmed();
  em.xNome = e.RAZAOSOCIAL.trimmed();
  em.xFant = e.NOMEFANTASIA.trimmed();
  em.IM = LimpaCodigo(e.INSC_MUNICIPAL).trimmed();
  em.CNAE = LimpaCodigo(e.CNAEFISCAL).trimmed();
  // Only 2 and 3 are singled out; any other number, 0 included, is written as Simples Nacional.
  em.CRT = e.OPTANTEDOSIMPLES == 2 ? crtSimplesExcessoReceita
                                   : (e.OPTANTEDOSIMPLES == 3 ? crtRegimeNormal : crtSimplesNacional);
  em.EnderEmit.fone = e.TELEFONE.trimmed();
  em.EnderEmit.CEP = LimpaCodigo(e.CEP).trimmed().toInt();
  em.EnderEmit.xLgr = e.ENDERECO.trimmed();
  em.EnderEmit.nro = e.ENDERECONUMERO.trimmed();
  em.EnderEmit.xCpl = e.COMPLEMENTO.trimmed();
  em.EnderEmit.xBairro = e.BAIRRO.trimmed();
  em.EnderEmit.cMun = e.CODCIDADE.trimmed().toInt();
  em.EnderEmit.xMun = e.CIDADE.trimmed();
  em.EnderEmit.UF = e.ESTADO.trimmed();

  // Recipient.
  TDest& de = nfe.Dest;
  de.CNPJCPF = LimpaCodigo(p.CPF_CNPJ).trimmed();
  de.indIEDest =
      p.SITUACAOFISCAL == 1 ? inIsento : (p.SITUACAOFISCAL == 2 ? inNaoContribuinte : inContribuinte);
  // A party that is not a contributor needs the final-consumer mark. This is a contradiction in
  // what the user entered, so the build stops with a warning box and not an error box.
  if (p.SITUACAOFISCAL != 0 && ide.indFinal == cfNao) {
    res.Mensagem = QStringLiteral("Operação com não contribuinte deve indicar operação com consumidor final");
    res.Aviso = true;
    return res;
  }
  if (p.SITUACAOFISCAL == 0) {
    // A natural person, marked "F" in either case, has the state registration in another column
    // than a company. For a contributor it is required, and a text holding only punctuation or
    // blanks counts as missing.
    de.IE = LimpaCodigo(p.FISICA_JURIDICA.trimmed().toUpper() == QLatin1String("F") ? p.INSCRICAOPESSOAFISICA
                                                                                    : p.INSC_ESTADUAL)
                .trimmed();
    if (de.IE.isEmpty()) {
      res.Mensagem = QStringLiteral(
          "Está faltando a Inscrição estadual para Cliente/Fornecedor que está cadastrado como "
          "contribuinte.\r\n\r\n\r\n\r\n\r\nA partir da versão de NFe 3.10 os Clientes que são contribuintes "
          "devem lançar a sua Inscrição Estadual.");
      return res;
    }
  }
  de.ISUF = LimpaCodigo(p.SUFRAMA).trimmed();
  // A stored "1" is treated as no registration and is not sent.
  if (de.ISUF == QLatin1String("1")) de.ISUF.clear();
  de.xNome = p.NOME_RAZAOSOCIAL.trimmed();
  de.Email = p.EMAIL.trimmed();
  de.EnderDest.fone = p.FONE_COMERCIAL.trimmed();
  de.EnderDest.CEP = LimpaCodigo(p.CEP).trimmed().toInt();
  de.EnderDest.xLgr = p.ENDERECO.trimmed();
  de.EnderDest.nro = p.NUMERO.trimmed();
  de.EnderDest.xCpl = p.COMPLEMENTO.trimmed();
  de.EnderDest.xBairro = p.BAIRRO.trimmed();
  de.EnderDest.cMun = p.CODMUNICIPIO;
  de.EnderDest.xMun = p.CIDADE.trimmed();
  de.EnderDest.UF = p.ESTADO.trimmed();

  // References.
  ide.NFref.Clear();
  // Each key gets an entry of its own, as does each coupon below, so the two kinds are never mixed
  // in one reference.
  for (const QString& chave : d.Referencias) ide.NFref.New()->refNFe = chave;
  for (const TCupomReferenciado& c : d.Cupons) {
    // Coupon rows without a positive number are skipped before New(), so they leave no empty
    // reference behind.
    if (c.NUMEROCUPOM <= 0) continue;
    TNFrefCollectionItem& ref = *ide.NFref.New();
    ref.RefECF.modelo = ECFModRef2B;
    ref.RefECF.nECF = c.NumeroECF;
    ref.RefECF.nCOO = QString::number(c.CCF);
  }

  // Items and totals: the header is the sum of what the items carry.
  std::vector<TValoresItemNota> valores;
  for (const TProdVenda& item : d.Itens) {
    // The amounts are kept because the totals need them after the loop. montaItem uses back() only
    // during its own call, so it does not matter that a later push_back may move the vector's
    // storage.
    valores.push_back(ValoresItemNota(item, simples, d.Opcoes.SemAproximados));
    montaItem(item, valores.back(), simples, *nfe.Det.New());
  }
  const TSomasItens s = SomaBasesItens(valores, devolucao);
  TICMSTot& tot = nfe.Total.ICMSTot;
  tot.vBC = s.vValorBaseCalculoICMS;
  tot.vICMS = s.vValorTotal_ICMS;
  tot.vBCST = s.vValorBASE_ICMSSubst;
  tot.vST = s.vValorTotal_ICMSSubst;
  tot.vProd = s.vValorTotalProdutosServicos;
  tot.vFrete = s.frete;
  tot.vSeg = s.seguro;
  tot.vDesc = s.vTotalDescontoProdutos;
  // Read from the document header, unlike the totals around it, which are sums over the items.
  tot.vII = Arredonda2Casas(r(v, "VII"));
  tot.vIPI = s.vValorTotal_IPI;
  tot.vPIS = s.varPIS;
  tot.vCOFINS = s.varCOFINS;
  tot.vOutro = s.varDespAcessorias;
  // ICMS, PIS and COFINS are not added. Products 100, discount 10, substitution 5, freight 8,
  // insurance 2, other costs 1 and IPI 4 give 110. Rounding is done once, on the finished sum.
  const double vNF =
      Arredonda2Casas(s.vValorTotalProdutosServicos - s.vTotalDescontoProdutos + s.vValorTotal_ICMSSubst +
                      s.frete + s.seguro + s.varDespAcessorias + s.vValorTotal_IPI);
  tot.vNF = vNF;
  // Cut, not rounded: 12.349 becomes 12.34. The additional text below cuts the same sum in the
  // same way, so both show one amount.
  tot.vTotTrib = Trunca2Casas(s.vTotalTributo_TransparenciaAproximados);

  // Transport.
  TTransp& tr = nfe.Transp;
  // A code outside these four leaves modFrete as it was in the fresh note.
  switch (i(v, "MODELOFRETE")) {
    case 0:
      tr.modFrete = mfContaEmitente;
      break;
    case 1:
      tr.modFrete = mfContaDestinatario;
      break;
    case 2:
      tr.modFrete = mfContaTerceiros;
      break;
    case 9:
      tr.modFrete = mfSemFrete;
      break;
    default:
      break;
  }
  const TPessoaNFe& ca = d.Transportadora;
  // The carrier's name decides for the whole group: without it the plate is left out too, even
  // when the document has one.
  if (!ca.NOME_RAZAOSOCIAL.trimmed().isEmpty()) {
    tr.Transporta.CNPJCPF = LimpaCodigo(ca.CPF_CNPJ).trimmed();
    tr.Transporta.xNome = ca.NOME_RAZAOSOCIAL.trimmed();
    tr.Transporta.IE = LimpaCodigo(ca.INSC_ESTADUAL).trimmed();
    tr.Transporta.xEnder = ca.ENDERECO.trimmed();
    tr.Transporta.xMun = ca.CIDADE.trimmed();
    tr.Transporta.UF = ca.ESTADO.trimmed();
    tr.retTransp = TretTransp();
    const QString placa = LimpaCodigo(d.PLACAVEICULO).trimmed();
    // The state of the plate is written only along with a plate.
    if (!placa.isEmpty()) {
      tr.veicTransp.placa = placa;
      tr.veicTransp.UF = d.UFPLACA.trimmed();
    }
    tr.veicTransp.RNTC.clear();
  }
  // Volumes do not depend on the carrier and are written even when there is none.
  for (const TVolumeNFe& vol : d.Volumes) {
    TVolCollectionItem& x = *tr.Vol.New();
    // The conversion drops any fraction: 2.7 becomes 2.
    x.qVol = int(vol.QUANTIDADE);
    x.esp = vol.ESPECIE.trimmed();
    x.marca = vol.MARCA.trimmed();
    x.nVol = vol.NUMERO.trimmed();
    x.pesoL = vol.PESOLIQUIDO;
    x.pesoB = vol.PESOBRUTO;
    for (const QString& lacre : vol.Lacres) x.Lacres.New()->nLacre = lacre;
  }

  // Payment and billing.
  if (devolucao) {
    ide.indPag = ipOutras;
    TpagCollectionItem& pg = *nfe.pag.New();
    pg.tPag = fpSemPagamento;
    pg.vPag = 0;
  } else {
    // One payment entry is written even without instalments, so the group is never empty.
    if (d.Parcelas.isEmpty()) {
      TpagCollectionItem& pg = *nfe.pag.New();
      pg.tPag = fpDinheiro;
      pg.vPag = 0;
    } else {
      // There is one payment for the full note value, with the method of the first instalment,
      // even if later ones differ. The split over due dates appears only in the duplicates below.
      TpagCollectionItem& pg = *nfe.pag.New();
      pg.tPag = FormaPagamentoNFe(d.Parcelas.first().FORMADESCRITIVA);
      pg.vPag = vNF;
      nfe.Cobr.Fat.nFat = d.Parcelas.first().Linha.NUMDOC;
      nfe.Cobr.Fat.vOrig = vNF;
      nfe.Cobr.Fat.vDesc = 0;
      nfe.Cobr.Fat.vLiq = vNF;
      int contador = 1;
      double soma = 0;
      for (int k = 0; k < d.Parcelas.size(); ++k) {
        const TLinhaParcela& l = d.Parcelas.at(k).Linha;
        // Skipped rows do not advance contador, so the duplicates stay numbered without gaps.
        if (l.TOTALPARCELAS <= 0) continue;
        double valor = ValorDuplicata(l);
        // The sum takes in the current instalment before the test below. For a total of 100.00 in
        // three parts of 33.33 it reaches 99.99, and the last one becomes 33.33 + 100.00 - 99.99 =
        // 33.34.
        soma += valor;
        // The last duplicate takes what the rounding of the others left.
        if (k == d.Parcelas.size() - 1 && Arredonda2Casas(d.TotalParcelas) > Arredonda2Casas(soma))
          valor = Arredonda2Casas(valor + d.TotalParcelas - soma);
        TDupCollectionItem& dup = *nfe.Cobr.Dup.New();
        // Padded to three digits: 001, 002 and so on.
        dup.nDup = QStringLiteral("%1").arg(contador++, 3, 10, QLatin1Char('0'));
        dup.dVenc = TDateTime::fromQDate(l.DATA);
        dup.vDup = valor;
      }
    }
    ide.indPag = tipoPagamento == 1 ? ipOutras : (tipoPagamento == 2 ? ipPrazo : ipVista);
  }

  // Additional information.
  QString inf = t(v, "OBSERVACOES");
  if (!d.Opcoes.SemAproximados)
    inf += QStringLiteral("\n\rValor Aprox dos tributos: ") +
           moeda(Trunca2Casas(s.vTotalTributo_TransparenciaAproximados));
  // These two sums come from SomaBasesItens and are added to the free text only.
  if (devolucao)
    inf += QStringLiteral(" Base de Cálculo Devolução: ") + moeda(s.varBaseCalculoDevolucao) +
           QStringLiteral(" Tributos Devolvidos: ") + moeda(s.varImpostoCalculadoDevolucao);
  nfe.InfAdic.infCpl = inf;
  nfe.exporta.UFembarq.clear();
  nfe.exporta.xLocEmbarq.clear();
  nfe.compra = TCompra();
  return res;
}
