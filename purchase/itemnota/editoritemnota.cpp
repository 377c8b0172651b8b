/*
 * Keeps one note item under edit in v and recomputes it as its fields change. The caller sets the
 * product, the supplier, the direction and inserindo, then calls atualizadadosproduto to fill v
 * from the database. Later changes go through calculavalores or the Escolhe, AtualizaPIS and
 * AtualizaCOFINS methods, which update v and emit valoresMudaram so that a view can show it again.
 * Confere tests the item and Resultado returns a copy of it; writing to the product table is a
 * separate step, GravaDadosNoCadastro.
 */
#include "purchase/itemnota/editoritemnota.h"

#include <QTimer>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/prodvenda.h"
#include "platform/data/memtable.h"
#include "purchase/itemnota/previadesossa.h"
#include "purchase/itemnota/tabelaanp.h"

namespace zun::itemnota {

namespace {
QString texto(TLXQuery* q, const char* campo) { return q->FieldByName(QLatin1String(campo)).AsString(); }
int inteiro(TLXQuery* q, const char* campo) { return q->FieldByName(QLatin1String(campo)).AsInteger(); }
double real(TLXQuery* q, const char* campo) { return q->FieldByName(QLatin1String(campo)).AsFloat(); }

// A CST code held by a combo ("00", "99"...) from a stored number.
QString codigoDoisDigitos(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
}  // namespace

// The preview receives this editor while the dataset pointers are still null, because they are
// assigned in the body below. Its constructor must therefore not use them.
TEditorItemNota::TEditorItemNota(TRQDados& dados, QObject* parent)
    : QObject(parent), dados_(dados), previa_(std::make_unique<TPreviaDesossa>(*this)) {
  // This query gets no SQL yet: its text depends on vTabelaPrecoInicial, which the caller sets
  // after construction, so leCadastro writes it at each load.
  TBPCadastro = new TLXQuery(this, dados.ZConnection1);
  TBFornecedorAtual = new TLXQuery(this, dados.ZConnection1);
  TBFornecedorAtual->SetSQL(QStringLiteral(
      "select ID, COD_FORN, COD_PROD, ULTIMA_COMPRA, VALORULTCOMPRA, ULTCOTACAO, VAL_COTACAO, OBSERVACOES, "
      "QUANTIDADEULTCOMPRA, CODIGOFORNECEDOR, UNIDADEENTRADA, FATORUNIDADE from FORNPROD "
      "where COD_FORN = :COD_FORN and COD_PROD = :COD_PROD order by ID"));
  TBFornecedorAtual->UpdateTableName = QStringLiteral("FORNPROD");
  TBFornecedorAtual->KeyFields = QStringLiteral("ID");
  TBUn = new TLXQuery(this, dados.ZConnection1);
  TBUn->SetSQL(
      QStringLiteral("select CODUNIDADE, UNIDADE, FATOR, PARTICIONAR from UNIDADES "
                     "where CODUNIDADE = :CODUNIDADE and CODLOJA = :CODLOJA"));
  TBSituacoes = new TLXQuery(this, dados.ZConnection1);
  TBSituacoes->SetSQL(
      QStringLiteral("select CLFISCAL, ORIGEMMERCADORIA, TRIBUTACAOICMS from CLASFISCAL order by CLFISCAL"));
  // The tax-situation and NCM lists do not depend on the item, so they are opened once here. The
  // supplier and unit queries stay closed until their parameters are known.
  TBSituacoes->Open();
  TBNCM = new TLXQuery(this, dados.ZConnection1);
  // The length filter matches the NCM test in Confere, so a code picked from this list passes it.
  TBNCM->SetSQL(
      QStringLiteral("select NCM, DESCRICAO from TIPI where char_length(trim(NCM)) = 8 order by NCM"));
  TBNCM->Open();
  TBANP = new zun::data::TMemTable(this);
  PreencheTabelaANP(*TBANP);
  TimerDesossa = new QTimer(this);
  // With a single shot, each start() begins the wait again, so a burst of edits rebuilds the
  // preview once: changes at 0, 200 and 400 ms fire it at 1000 ms.
  TimerDesossa->setSingleShot(true);
  TimerDesossa->setInterval(600);
  connect(TimerDesossa, &QTimer::timeout, this, &TEditorItemNota::TimerDesossaTimer);
}

// Defined here, where TPreviaDesossa is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TEditorItemNota::~TEditorItemNota() = default;

// The result is spliced into SQL text, so it must come from this fixed list. Index 3 gives
// PREVENDAC; -1 and 6 both give PRECOVENDA.
QString TEditorItemNota::ColunaPrecoTabela(int tabela) {
  static const char* const colunas[] = {"PRECOVENDA", "PREVENDAA", "PREVENDAB",
                                        "PREVENDAC",  "PREVENDAD", "PRECOCOMPRA"};
  return QLatin1String(tabela >= 0 && tabela <= 5 ? colunas[tabela] : colunas[0]);
}

void TEditorItemNota::leCadastro() {
  TBPCadastro->Close();
  // The column PRECOCOMPRA of this result is the price of the chosen table, not the purchase
  // price, which is read as PRECOCOMPRANOVO. With table 0, PRECOCOMPRA thus holds PRECOVENDA. A
  // column name cannot be a bound parameter, hence the text substitution. A NULL purchase unit is
  // replaced by the sale unit, but a stored 0 is kept.
  TBPCadastro->SetSQL(
      QStringLiteral(
          "select CEFOP, CSOSN_SAIDA, IDUNIDADETRIBUTAVEL, CSTCOFINSENTRADA, COFINSENTRADA, CODPRODUTO, "
          "CSTPISENTRADA, PISENTRADA, CSTCOFINS, COFINS, CSTPIS, CODIGOEANNFE, CODIGOEANTRIB, PIS, "
          "ESTOQUE, %1 as PRECOCOMPRA, NOME, coalesce(UNIDADECOMPRA, CODUNIDADE) as UNIDADECOMPRA, "
          "PRECOCOMPRA as PRECOCOMPRANOVO, CUSTOMEDIO, IPIENTRADA, ORIGEM, IPIBASECALCULO, "
          "PRODESPECIFICO, ANP, MIXGN, CODIF, DESCANP, QTEMP, QTDGASNATURAL, UFCONS, ICMSSUBST, CEST, "
          "CSTIPI, SITUACAOTRIBUTARIA, CLASSIFICACAOFISCAL, CODIGO, CODUNIDADE, CODIGONCM, CLASFISCAL, "
          "PRECOVENDA, ICMSENTRADA from PRODUTOS where CODPRODUTO = :CODPRODUTO")
          .arg(ColunaPrecoTabela(vTabelaPrecoInicial)));
  TBPCadastro->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(codproduto);
  TBPCadastro->Open();
}

// Totals and taxes are not recomputed here: the caller runs AtualizaBases or calculavalores
// afterwards.
void TEditorItemNota::atualizadadosproduto() {
  leCadastro();
  previa_->CarregaLayout();
  TBFornecedorAtual->Close();
  TBFornecedorAtual->ParamByName(QStringLiteral("COD_FORN")).SetAsInteger(codigofornecedor);
  TBFornecedorAtual->ParamByName(QStringLiteral("COD_PROD")).SetAsInteger(codproduto);
  TBFornecedorAtual->Open();

  TLXQuery* p = TBPCadastro;
  TRegistroItem& r = v.TBProduto;
  // An item already on the note skips this block, so the units, tax codes and rates it was saved
  // with are not overwritten by the product's present ones.
  if (inserindo) {
    r.UNIDADEENTRADA = inteiro(p, "UNIDADECOMPRA");
    // A taxable unit of 0 means none is set, and the purchase unit stands in. This happens before
    // the supplier's unit is applied below: with product unit 1 and supplier unit 2, the entry
    // unit ends as 2 and the taxable one as 1.
    r.IDUNIDADETRIBUTAVEL =
        inteiro(p, "IDUNIDADETRIBUTAVEL") == 0 ? r.UNIDADEENTRADA : inteiro(p, "IDUNIDADETRIBUTAVEL");
    r.ORIGEM = inteiro(p, "ORIGEM");
    r.UNIDADESAIDA = inteiro(p, "CODUNIDADE");
    r.SITTRIBUTARIA = texto(p, "SITUACAOTRIBUTARIA");
    r.CODIGONCM = texto(p, "CODIGONCM");
    v.cbCSOSN = inteiro(p, "CSOSN_SAIDA");
    // A product without a CEFOP leaves the value the caller put in the record.
    if (!texto(p, "CEFOP").trimmed().isEmpty()) r.CEFOP = texto(p, "CEFOP");
    const bool vendendo = VendendoComprando == QLatin1Char('V');
    // Only 'V' selects the sale columns; any other letter reads the ENTRADA ones.
    r.CSTPIS = inteiro(p, vendendo ? "CSTPIS" : "CSTPISENTRADA");
    r.CSTCOFINS = inteiro(p, vendendo ? "CSTCOFINS" : "CSTCOFINSENTRADA");
    r.PIS_ALIQUOTA = real(p, vendendo ? "PIS" : "PISENTRADA");
    r.COFINS_ALIQUOTA = real(p, vendendo ? "COFINS" : "COFINSENTRADA");
    r.PIS_BASE = r.COFINS_BASE = 0;
    r.PIS_VALOR = ItemTaxCalculator::ValorPorAliquota(r.PIS_BASE, r.PIS_ALIQUOTA);
    r.COFINS_VALOR = ItemTaxCalculator::ValorPorAliquota(r.COFINS_BASE, r.COFINS_ALIQUOTA);
    v.cbCSTPIS = codigoDoisDigitos(r.CSTPIS);
    v.cbCSTCOFINS = codigoDoisDigitos(r.CSTCOFINS);
    v.edPISPercentual = r.PIS_ALIQUOTA;
    v.edCOFINSPercentual = r.COFINS_ALIQUOTA;
    v.edBASEPIS = v.edCOFINSBase = v.edPISValor = v.edCOFINSValor = 0;
    r.PRODESPECIFICO = inteiro(p, "PRODESPECIFICO");
    r.ANP = p->FieldByName(QStringLiteral("ANP")).AsLargeInt();
    r.MIXGN = real(p, "MIXGN");
    r.CODIF = texto(p, "CODIF");
    r.descANP = texto(p, "DESCANP");
    r.QTEMP = real(p, "QTEMP");
    r.QTDGASNATURAL = real(p, "QTDGASNATURAL");
    r.UFCONS = texto(p, "UFCONS");
    if (r.SITTRIBUTARIA.isEmpty()) r.SITTRIBUTARIA = QStringLiteral("000");
    r.CLASFISCAL = texto(p, "CLASSIFICACAOFISCAL");
    // A NULL leaves the combo as it was. Converting it would show "00", which is a CST of its own.
    if (!p->FieldByName(QStringLiteral("CSTIPI")).IsNull())
      v.cbCSTIPI = codigoDoisDigitos(inteiro(p, "CSTIPI"));
    v.edAliquotaSubst = real(p, "ICMSSUBST");
    v.edCEST = texto(p, "CEST");
    // The supplier's own unit wins over the product's. It must be set before RecalculaRegistro and
    // FatorEntrada run below, since both read UNIDADEENTRADA. If several links exist, the one with
    // the lowest ID counts.
    if (!TBFornecedorAtual->IsEmpty() && inteiro(TBFornecedorAtual, "UNIDADEENTRADA") > 0)
      r.UNIDADEENTRADA = inteiro(TBFornecedorAtual, "UNIDADEENTRADA");
  }
  // From here on the values are refreshed for new and existing items alike. A blank note bar code
  // falls back to the product's CODIGO.
  v.edEAN = texto(p, "CODIGOEANNFE").trimmed().isEmpty() ? texto(p, "CODIGO") : texto(p, "CODIGOEANNFE");
  v.edEANTrib = texto(p, "CODIGOEANTRIB");
  v.edEstoque = real(p, "ESTOQUE");
  v.edCompra = real(p, "PRECOCOMPRANOVO");
  v.edCustoMedio = real(p, "CUSTOMEDIO");
  v.edVenda = real(p, "PRECOVENDA");
  RecalculaRegistro();
  // The unit price is in the entry unit: the table's price of one base unit times its factor.
  if (inserindo) varPrecoBase = real(p, "PRECOCOMPRA");
  // A base price of 2.50 with a factor of 12 gives 30.00. An existing item keeps its unit price,
  // and its varPrecoBase stays as the caller set it.
  v.edUnitario = inserindo ? real(p, "PRECOCOMPRA") * FatorEntrada() : v.edUnitario;
  emit valoresMudaram();
}

// TBUn is shared and reopened at each call, so the row is copied into the returned value before
// the next lookup replaces it. An unknown unit gives an empty name and a factor of 0.
TUnidade TEditorItemNota::Unidade(int codunidade) {
  TBUn->Close();
  TBUn->ParamByName(QStringLiteral("CODUNIDADE")).SetAsInteger(codunidade);
  TBUn->ParamByName(QStringLiteral("CODLOJA")).SetAsInteger(dados_.varcodigolojaatual);
  TBUn->Open();
  TUnidade u;
  if (!TBUn->IsEmpty()) {
    u.CODUNIDADE = inteiro(TBUn, "CODUNIDADE");
    u.UNIDADE = texto(TBUn, "UNIDADE");
    u.FATOR = real(TBUn, "FATOR");
    u.PARTICIONAR = inteiro(TBUn, "PARTICIONAR");
  }
  return u;
}

// The unit is looked up at each call, so the factor follows a change of UNIDADEENTRADA at once. An
// unknown unit counts as 1, which leaves the base price unchanged.
double TEditorItemNota::FatorEntrada() { return FatorUnidade(Unidade(v.TBProduto.UNIDADEENTRADA).FATOR); }

// Must run after either unit code changes: Confere tests the unit text set here, not the code.
void TEditorItemNota::RecalculaRegistro() {
  TRegistroItem& r = v.TBProduto;
  r.UNIDADEENTRADA_STR = Unidade(r.UNIDADEENTRADA).UNIDADE;
  const TUnidade trib = Unidade(r.IDUNIDADETRIBUTAVEL);
  r.UNIDADETRIBUTAVEL_STR = trib.UNIDADE;
  // The taxable unit's factor is kept as stored, without the rule FatorEntrada applies to values
  // not above zero.
  r.FATORNOTA = trib.FATOR;
  r.CIDEVALOR = ItemTaxCalculator::ValorPorAliquota(r.CIDEBASECALCULO, r.CIDEALIQUOTA);
}

// The calculator sees the whole item and its results replace the total, the bases and the tax
// values together. Each base goes in and comes back both as a percentage and as a value, and
// editado tells the calculator which field was changed. PIS and COFINS are not part of this pass.
void TEditorItemNota::calculavalores(CampoEditado editado) {
  ItemTaxInput e;
  e.quantidade = v.edQuantidade;
  e.unitario = v.edUnitario;
  // The discount comes from the caller's varDesconto, not from a field of v.
  e.desconto = varDesconto;
  e.outros = v.edOutros;
  e.frete = v.edFrete;
  e.seguro = v.edSeguro;
  e.aliquotaICMS = v.edAliquota;
  e.baseICMSPercentual = v.edBaseICMS;
  e.baseICMSValor = v.edBaseICMSValor;
  e.substituicao = v.chkICMSSubstituicao;
  e.aliquotaST = v.edAliquotaSubst;
  e.mva = v.edMVA;
  e.baseSTPercentual = v.edBaseICMSSubstPercentual;
  e.baseSTValor = v.edBaseICMSSubstValor;
  e.aliquotaIPI = v.edAliquotaIPI;
  e.baseIPIPercentual = v.edBaseIPI_Percentual;
  e.baseIPIValor = v.edBaseIPI_VALOR;
  // The ST base total of the previous pass goes in here and is replaced by the new one below, so
  // it is state carried from one call to the next.
  e.baseSTTotal = vValorBaseTotalSubsTituicao;
  const ItemTaxResult r = ItemTaxCalculator::Calcula(e, editado);
  v.edTotal = r.total;
  v.edBaseICMSValor = r.baseICMSValor;
  v.edBaseICMS = r.baseICMSPercentual;
  v.edValorICMS = r.valorICMS;
  v.edBaseIPI_VALOR = r.baseIPIValor;
  v.edBaseIPI_Percentual = r.baseIPIPercentual;
  v.edValorIPI = r.valorIPI;
  v.edBaseICMSSubstValor = r.baseSTValor;
  v.edBaseICMSSubstPercentual = r.baseSTPercentual;
  v.edValorICMSSubst = r.valorST;
  vValorBaseTotalSubsTituicao = r.baseSTTotal;
  // Restarts the wait, so the preview is rebuilt only once the values have settled.
  TimerDesossa->start();
  emit valoresMudaram();
}

// PIS, like COFINS below, depends only on its own base and rate, so neither the other totals nor
// the preview timer are touched.
void TEditorItemNota::AtualizaPIS() {
  v.edPISValor = ItemTaxCalculator::ValorPorAliquota(v.edBASEPIS, v.edPISPercentual);
  emit valoresMudaram();
}

void TEditorItemNota::AtualizaCOFINS() {
  v.edCOFINSValor = ItemTaxCalculator::ValorPorAliquota(v.edCOFINSBase, v.edCOFINSPercentual);
  emit valoresMudaram();
}

void TEditorItemNota::EscolheUnidadeEntrada(int codunidade) {
  v.TBProduto.UNIDADEENTRADA = codunidade;
  // Must precede RecalculaRegistro, which reads the taxable unit for its text and factor.
  if (v.TBProduto.IDUNIDADETRIBUTAVEL == 0) v.TBProduto.IDUNIDADETRIBUTAVEL = codunidade;
  RecalculaRegistro();
  // The price starts from varPrecoBase, not from the price shown, so changes of unit do not
  // compound: with a base of 2, factor 12 gives 24, and then factor 6 gives 12. A price typed by
  // hand is replaced.
  v.edUnitario = FatorEntrada() * varPrecoBase;
  calculavalores(CampoEditado::Unitario);
}

void TEditorItemNota::EscolheUnidadeTributavel(int codunidade) {
  v.TBProduto.IDUNIDADETRIBUTAVEL = codunidade;
  RecalculaRegistro();
  // The unit price still follows the entry unit; the taxable unit's factor only reaches FATORNOTA.
  // A typed price is replaced here too.
  v.edUnitario = FatorEntrada() * varPrecoBase;
  calculavalores(CampoEditado::Unitario);
}

void TEditorItemNota::EscolheANP(qint64 codigo) {
  v.TBProduto.ANP = codigo;
  // Locate also moves TBANP to the row it finds, which is where the description is read. The
  // description changes only when the code is listed.
  if (TBANP->Locate(QStringLiteral("CODIGO"), codigo))
    v.TBProduto.descANP = TBANP->FieldByName(QStringLiteral("DESCRICAO")).AsString();
  emit valoresMudaram();
}

void TEditorItemNota::EscolheNCM(const QString& ncm, const QString& cest) {
  v.TBProduto.CODIGONCM = ncm;
  v.edCEST = cest;
  emit valoresMudaram();
}

// Only the first failing check is returned, so the order decides which message the user sees. A
// page of -1 names no page.
std::optional<TRecusaEditor> TEditorItemNota::Confere() const {
  const TRegistroItem& r = v.TBProduto;
  // The consumption state is required only when PRODESPECIFICO is 4; other products may leave it
  // blank.
  if (r.PRODESPECIFICO == 4 && r.UFCONS.trimmed().isEmpty())
    return TRecusaEditor{QStringLiteral("O estado de consumo do Combustível está faltando."), false,
                         pgCombustivel, QStringLiteral("cbEstadosCombustivel")};
  if (r.CODIGONCM.trimmed().size() != 8)
    return TRecusaEditor{QStringLiteral("O código NCM é inválido."), false, -1,
                         QStringLiteral("edCodigoNCM")};
  if (r.UNIDADEENTRADA_STR.trimmed().isEmpty())
    return TRecusaEditor{QStringLiteral("É necessário escolher uma unidade."), true, -1,
                         QStringLiteral("edUnidade")};
  // Written as a negated comparison so that NaN is refused along with zero and negative
  // quantities.
  if (!(v.edQuantidade > 0))
    return TRecusaEditor{QStringLiteral("A quantidade é inválida."), true, -1,
                         QStringLiteral("edQuantidade")};
  return std::nullopt;
}

ItemEditorResult TEditorItemNota::Resultado() {
  // Works on a copy, so trimming the NCM and adding the factor and the cut lines leave v as the
  // view shows it. It is not const because FatorEntrada reopens TBUn.
  ItemEditorResult r = v;
  r.TBProduto.CODIGONCM = r.TBProduto.CODIGONCM.trimmed();
  r.FatorEntrada = FatorEntrada();
  r.TBDesossa = previa_->Linhas();
  return r;
}

void TEditorItemNota::TimerDesossaTimer() { previa_->Reconstroi(); }

// Runs one to three updates in sequence and opens no transaction itself. Each of them sets
// MODIFICADO to 1.
void GravaDadosNoCadastro(TRQDados& dados, int codproduto, const ItemEditorResult& r) {
  auto executa = [&dados](const QString& sql, const QVariantList& valores) {
    zun::documentos::Executa(dados, sql, valores);
  };
  // A name is written only when its box is ticked; the fiscal update further down always runs.
  if (r.chkMudaNomeCadastro)
    executa(QStringLiteral("update PRODUTOS set NOME = :n, MODIFICADO = 1 where CODPRODUTO = :p"),
            {r.edNome, codproduto});
  if (r.chkNomeResumidoMuda)
    executa(QStringLiteral("update PRODUTOS set NOMEPEQ = :n, MODIFICADO = 1 where CODPRODUTO = :p"),
            {r.edNomeResumido, codproduto});
  const TRegistroItem& i = r.TBProduto;
  bool ok = false;
  // The combo holds text and the column a number: "05" is stored as 5, and a blank choice as 0.
  const int cstipi = r.cbCSTIPI.toInt(&ok);
  // The values are listed in the order of the parameters :a to :u, with the product's key last. A
  // new column must be added at the same place in the SQL and in the list.
  executa(QStringLiteral("update PRODUTOS set CSTIPI = :a, IPIPERCENTUAL = :b, CEST = :c, CODIGONCM = :d, "
                         "MODELOBASECALCST = :e, IDUNIDADETRIBUTAVEL = :f, PRODESPECIFICO = :g, ANP = :h, "
                         "CODIGOEANNFE = :i, CODIGOEANTRIB = :j, CODIF = :k, DESCANP = :l, QTEMP = :m, "
                         "QTDGASNATURAL = :n, UFCONS = :o, MVA = :p, TEMSUBSTITUICAOTRIBUTARIA = :q, "
                         "SITUACAOTRIBUTARIA = :r, ICMSSUBST = :s, CSOSN_I = :t, MODIFICADO = 1 "
                         "where CODPRODUTO = :u"),
          {ok ? cstipi : 0,
           r.edBaseIPI_Percentual,
           r.edCEST,
           i.CODIGONCM.trimmed(),
           r.cbModBaseCST,
           i.IDUNIDADETRIBUTAVEL,
           i.PRODESPECIFICO,
           i.ANP,
           r.edEAN,
           r.edEANTrib,
           i.CODIF,
           i.descANP,
           i.QTEMP,
           i.QTDGASNATURAL,
           i.UFCONS,
           r.edMVA,
           r.chkICMSSubstituicao ? 1 : 0,
           i.SITTRIBUTARIA.left(3),
           r.edAliquotaSubst,
           r.cbCSOSN,
           codproduto});
}

}  // namespace zun::itemnota
