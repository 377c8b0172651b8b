/*
 * Keeps the item lines of one document: lists, inserts, changes and deletes them, and writes the
 * results of the item editor to the database. InsereAlteraProduto settles which product is meant,
 * InsereItemNota or AlteraItemNota fills an editor, mostra shows it, and grava stores the outcome
 * in one transaction. The methods share codvenda_, which AbreItens sets and which has to be set
 * before items are saved, and the header data set, which supplies direction, partner and default
 * CFOP. Writes to the items close TBProdEntrada first and end in reabre, which shows the stored
 * state again.
 */
#include "workbench/itensnota.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "base/excecoes.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/prodvenda.h"
#include "documents/repositorioprodvenda.h"
#include "platform/data/transacao.h"
#include "platform/ui/uiservicos.h"
#include "purchase/itemnota/cadastrorapido.h"
#include "purchase/itemnota/editoritemnota.h"
#include "purchase/itemnota/frminseriralterarprodutosnota.h"

using zun::itemnota::ItemEditorResult;
using zun::itemnota::TEditorItemNota;

namespace {
// Key of the grid dialog in the form registry; passoGrade does nothing while no form is registered
// under it.
const QString kGrade = QStringLiteral("tfrmrq_graden_nota_entrada");

// Rounds to n decimals, halves away from zero: casas(2.34567, 3) scales to 2345.67, rounds to 2346
// and returns 2.346.
double casas(double v, int n) {
  const double f = std::pow(10.0, n);
  return std::round(v * f) / f;
}

using zun::documentos::Executa;
QVariant valor(TRQDados& dados, const QString& sql, const QVariantList& valores) {
  return zun::documentos::ValorConsulta(dados, sql, valores);
}

// A CST combo's value read as a number and stored as its decimal text (0 when not a number).
QString cstComoNumero(const QString& v) {
  // Leading zeros are lost here: "01" is stored as "1" and an empty text as "0". AlteraItemNota
  // pads the code back to two digits when it loads the item.
  bool ok = false;
  const int n = v.trimmed().toInt(&ok);
  return QString::number(ok ? n : 0);
}
}  // namespace

TItensNota::TItensNota(TRQDados& dados, zun::data::TDataSet* cabecalho, QObject* parent)
    : QObject(parent),
      dados_(dados),
      cabecalho_(cabecalho),
      repositorio_(std::make_unique<TRepositorioProdVenda>(dados)) {
  TBProdEntrada = new TLXQuery(this, dados.ZConnection1);
  PreparaItensNota(*TBProdEntrada);
  TBProdPesquisa = new TLXQuery(this, dados.ZConnection1);
  // One product by its key. InsereItemNota takes the defaults of a new item from this row, and
  // grava reads IDGRADE and NOME from it; it is only read, hence the updates switched off below.
  TBProdPesquisa->SetSQL(QStringLiteral(
      "select CODPRODUTO, CSOSN_I, MODELOBASECALCST, TEMSUBSTITUICAOTRIBUTARIA, IPIPERCENTUAL, ICMSSUBST, "
      "CSTIPI, "
      "MVA, NOME, CODIGO, PREVENDAA, PREVENDAB, PREVENDAC, PREVENDAD, CEFOP, PRECOVENDA, ICMSENTRADA, "
      "IPIENTRADA, "
      "COMISSAO, MARGEMIDEAL, PRECOCOMPRA, TRIBUTOSAIDA, CODSETOR, IDGRADE from PRODUTOS where CODPRODUTO = "
      ":CODPRODUTO"));
  TBProdPesquisa->UpdatesEnabled = false;
}

// Defined here because the repository's type is complete in this file, which deleting it through
// the smart pointer requires.
TItensNota::~TItensNota() = default;

// Without an open, filled header or without the column the result is an invalid QVariant, which
// callers read as 0 or as empty text. A missing SAIDAENTRADA therefore counts as a purchase.
QVariant TItensNota::cabecalho(const char* coluna) const {
  if (!cabecalho_ || !cabecalho_->Active() || cabecalho_->IsEmpty()) return {};
  zun::data::TField* f = cabecalho_->FindField(QLatin1String(coluna));
  return f ? f->Value() : QVariant();
}

int TItensNota::CodVenda() const { return codvenda_; }

// Remembers the document for all later operations, then reruns the query for it. The display
// formats are set again after each Open, and the signal goes out last so that listeners find the
// fields ready.
void TItensNota::AbreItens(int codvenda) {
  codvenda_ = codvenda;
  TBProdEntrada->Close();
  TBProdEntrada->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codvenda);
  TBProdEntrada->Open();
  TBProdEntrada->FieldByName(QStringLiteral("PRECOCUSTO")).DisplayFormat = QStringLiteral("#,##0.00##");
  TBProdEntrada->FieldByName(QStringLiteral("QUANTIDADE")).DisplayFormat = QStringLiteral("#,##0.###");
  for (const char* c : {"TOTAL", "OUTROS", "DESCONTOVALOR"})
    TBProdEntrada->FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral("#,##0.00");
  emit itensReabertos();
}

// The item index has to be read before AbreItens closes the query. When the caller has closed it
// already, the index stays 0 and no row is searched for. EnableControls at the end is the
// counterpart of DisableControls in grava and ApagaItemNota.
void TItensNota::reabre() {
  const int indice = TBProdEntrada->Active() && !TBProdEntrada->IsEmpty()
                         ? TBProdEntrada->FieldByName(QStringLiteral("INDICEVENDA")).AsInteger()
                         : 0;
  AbreItens(codvenda_);
  if (indice > 0) TBProdEntrada->Locate(QStringLiteral("INDICEVENDA"), indice);
  TBProdEntrada->EnableControls();
}

int TItensNota::ProximoIndiceItem() { return repositorio_->ProximoIndiceItem(codvenda_); }

// Purchases use table 5 whatever the combo says. Sales use the combo's index 0 to 4, and anything
// outside that range, such as -1 for no selection, falls back to 0.
int TItensNota::TabelaPrecoAtual() const {
  if (cabecalho("SAIDAENTRADA").toInt() == 0) return 5;
  const int i = ComboTabelaPreco ? ComboTabelaPreco() : 0;
  return i >= 0 && i <= 4 ? i : 0;
}

// The column name depends on the price table and goes into the SQL text, since a column cannot be
// a bound parameter; the product key is bound.
double TItensNota::PrecoTabela(int codproduto) {
  return valor(dados_,
               QStringLiteral("select %1 from PRODUTOS where CODPRODUTO = :p")
                   .arg(TEditorItemNota::ColunaPrecoTabela(TabelaPrecoAtual())),
               {codproduto})
      .toDouble();
}

int TItensNota::UnidadeProduto(int codproduto) {
  return valor(dados_, QStringLiteral("select CODUNIDADE from PRODUTOS where CODPRODUTO = :p"), {codproduto})
      .toInt();
}

int TItensNota::UnidadeTributavelProduto(int codproduto) {
  return valor(dados_, QStringLiteral("select IDUNIDADETRIBUTAVEL from PRODUTOS where CODPRODUTO = :p"),
               {codproduto})
      .toInt();
}

// The product's own ICMSENTRADA wins when it is above 0, so 12 returns 12. With 0 or null the rate
// comes from ALIQUOTAPROD instead.
double TItensNota::AliquotaICMSProduto(int codproduto) {
  const double entrada =
      valor(dados_, QStringLiteral("select ICMSENTRADA from PRODUTOS where CODPRODUTO = :p"), {codproduto})
          .toDouble();
  if (entrada > 0) return entrada;
  return valor(dados_, QStringLiteral("select ICMSSAIDA from ALIQUOTAPROD(:p)"), {codproduto}).toDouble();
}

QString TItensNota::NomeProduto(int codproduto, bool curto) {
  return valor(dados_,
               curto ? QStringLiteral("select NOMEPEQ from PRODUTOS where CODPRODUTO = :p")
                     : QStringLiteral("select NOME from PRODUTOS where CODPRODUTO = :p"),
               {codproduto})
      .toString();
}

// chave is cleared first, so a cancelled dialog leaves 0. An accepted one can still yield 0 when
// UltimoID is missing or not a number, which is why the caller tests the key as well as the
// result.
bool TItensNota::CadastraProdutoRapido(const QString& codigo, int& chave) {
  chave = 0;
  const std::optional<TResultadoFormulario> r =
      zun::itemnota::AbreCadastroRapido(codigo, {QStringLiteral("UltimoID")});
  if (!r || r->resultado != QDialog::Accepted) return false;
  chave = r->lidos.value(QStringLiteral("UltimoID")).toInt();
  return true;
}

// Every setting other than 3 counts as Simples Nacional, 0 included.
bool TItensNota::SimplesNacional() {
  return dados_.CampoConfigInteger(QStringLiteral("OPTANTEDOSIMPLES")) != 3;
}

bool TItensNota::NotaDevolucao() const { return cabecalho("FINALIDADEDAEMISSAO").toInt() == 3; }

// The items are closed before the change to the whole document and reopened after it, so the list
// shows the new values rather than rows fetched earlier. MudaCSOSN follows the same order.
void TItensNota::MudaSituacaoTributaria(const QString& situacao) {
  TBProdEntrada->Close();
  repositorio_->MudaSituacaoTributaria(codvenda_, situacao);
  reabre();
}

void TItensNota::MudaCSOSN(int csosn) {
  TBProdEntrada->Close();
  repositorio_->MudaCSOSN(codvenda_, csosn);
  reabre();
}

// Finds the product key, then hands over to the insert or the edit. The local TFinal refreshes the
// document's totals on every way out, including the early returns and a cancelled dialog.
void TItensNota::InsereAlteraProduto(bool editar, const QString& pesquisa) {
  struct TFinal {
    TItensNota* t;
    ~TFinal() {
      if (t->AtualizaTotaisNota) t->AtualizaTotaisNota();
    }
  } final{this};
  int chave = 0;
  if (!editar) {
    // Checked for inserts only: InsereItemNota falls back on the header's CEFOP when the product
    // has none of its own.
    if (cabecalho("CEFOP").toString().trimmed().isEmpty()) {
      messagedlgs(QStringLiteral("É necessário escolher um CEFOP antes de inserir um produto"), mtWarning,
                  {mbOK});
      if (MostraCabecalho) MostraCabecalho();
      return;
    }
    chave = dados_.ProcuraProduto(TabelaPrecoAtual(), pesquisa);
  } else {
    if (!TBProdEntrada->Active() || TBProdEntrada->IsEmpty()) {
      messagedlgs(QStringLiteral("Sem produto para alterar"), mtError, {mbOK});
      return;
    }
    chave = TBProdEntrada->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
  }
  // No product was found. If the operator agrees to register one, the flow goes on as an insert
  // even if an edit was asked for: with key 0 and a quick registration that returns 57,
  // InsereItemNota(57) runs.
  if (chave <= 0) {
    const QString pergunta =
        QStringLiteral("Código \"%1\" não foi encontrado, deseja cadastrar ele? ").arg(pesquisa);
    if (messagedlgs(pergunta, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
    if (!CadastraProdutoRapido(pesquisa, chave) || chave <= 0) return;
    editar = false;
  }
  if (editar)
    AlteraItemNota();
  else
    InsereItemNota(chave);
}

// Gives the editor what it needs to know of the document: key, return flag, tax regime, partner,
// and 'V' for a nonzero SAIDAENTRADA or 'C' for zero. The callers add the item's own data.
std::unique_ptr<TEditorItemNota> TItensNota::novoEditor() {
  auto e = std::make_unique<TEditorItemNota>(dados_);
  e->IDVenda = codvenda_;
  e->varNotaDevolucao = NotaDevolucao();
  e->varSimplesNacional = SimplesNacional();
  e->VendendoComprando = cabecalho("SAIDAENTRADA").toInt() != 0 ? QLatin1Char('V') : QLatin1Char('C');
  e->codigofornecedor = cabecalho("COD_CLI").toInt();
  return e;
}

// A MostraEditor callback, when set, takes the place of the dialog. Either way the work is done on
// the same editor object, from which grava then takes the result; false means that nothing is to
// be saved.
bool TItensNota::mostra(TEditorItemNota& e) {
  if (MostraEditor) return MostraEditor(e);
  tfrminseriralterarprodutosnota dialogo(nullptr, &e);
  dialogo.Mostra();
  return TUIServicos::Atual().ExecutarModal(dialogo) == QDialog::Accepted;
}

void TItensNota::abreProduto(int codproduto) {
  TBProdPesquisa->Close();
  TBProdPesquisa->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(codproduto);
  TBProdPesquisa->Open();
}

// Takes the ANP, CIDE and related values from the row under the cursor. For an edit that is the
// item itself; for an insert it is whichever item is selected, whose values serve as a starting
// point. Without a row they all become 0 or empty.
void TItensNota::copiaDoItemSelecionado(TEditorItemNota& e) {
  zun::itemnota::TRegistroItem& r = e.v.TBProduto;
  const bool tem = TBProdEntrada->Active() && !TBProdEntrada->IsEmpty();
  auto campo = [this, tem](const char* n) {
    return tem ? TBProdEntrada->FieldByName(QLatin1String(n)).Value() : QVariant();
  };
  r.PRODESPECIFICO = campo("PRODESPECIFICO").toInt();
  r.ANP = campo("ANP").toLongLong();
  r.CODIF = campo("CODIF").toString();
  r.UFCONS = campo("UFCONS").toString();
  r.QTEMP = campo("QTEMP").toDouble();
  r.QTDGASNATURAL = campo("QTDGASNATURAL").toDouble();
  r.CIDEBASECALCULO = campo("CIDEBASECALCULO").toDouble();
  r.CIDEALIQUOTA = campo("CIDEALIQUOTA").toDouble();
}

void TItensNota::InsereItemNota(int codproduto) {
  std::unique_ptr<TEditorItemNota> e = novoEditor();
  ItemEditorResult& v = e->v;
  // A provisional index: grava asks for the next one again inside its transaction and stores the
  // item under that.
  e->Indice = ProximoIndiceItem();
  copiaDoItemSelecionado(*e);
  const QString ufSelecionado = v.TBProduto.UFCONS;
  v.edOutros = TBProdEntrada->Active() && !TBProdEntrada->IsEmpty()
                   ? TBProdEntrada->FieldByName(QStringLiteral("OUTROS")).AsFloat()
                   : 0;
  e->inserindo = true;
  e->codproduto = codproduto;
  e->vTabelaPrecoInicial = TabelaPrecoAtual();
  v.edQuantidadeTrib = 1;
  v.edQuantidade = 1;
  v.edBaseICMS = 100;
  const double preco = PrecoTabela(codproduto);
  v.edUnitario = preco;
  e->varPrecoBase = preco;
  v.edAliquota = AliquotaICMSProduto(codproduto);
  abreProduto(codproduto);
  auto p = [this](const char* n) { return TBProdPesquisa->FieldByName(QLatin1String(n)); };
  // Only a null gets the default 4; a stored 0 is kept.
  v.cbModBaseCST = p("MODELOBASECALCST").IsNull() ? 4 : p("MODELOBASECALCST").AsInteger();
  v.TBProduto.UFCONS = ufSelecionado;
  // The product's own CEFOP goes first, and a blank one is replaced by the header's.
  v.TBProduto.CEFOP =
      p("CEFOP").AsString().trimmed().isEmpty() ? cabecalho("CEFOP").toString() : p("CEFOP").AsString();
  v.TBProduto.UNIDADEENTRADA = UnidadeProduto(codproduto);
  v.TBProduto.IDUNIDADETRIBUTAVEL = UnidadeTributavelProduto(codproduto);
  e->atualizadadosproduto();
  // If atualizadadosproduto left UFCONS empty, the value copied from the selected item goes back
  // in.
  v.TBProduto.UFCONS = v.TBProduto.UFCONS.isEmpty() ? ufSelecionado : v.TBProduto.UFCONS;
  e->calculavalores();
  v.lbNomeCadastro = NomeProduto(codproduto, false);
  v.lbNomeCadastroR = NomeProduto(codproduto, true);
  v.edNomeResumido = v.lbNomeCadastroR;
  v.edNome = v.lbNomeCadastro;
  v.edBaseIPI_Percentual = p("IPIPERCENTUAL").AsFloat();
  v.edAliquotaIPI = p("IPIENTRADA").AsFloat();
  v.edMVA = p("MVA").AsFloat();
  // Codes are padded to two digits, so 5 becomes "05" and 0 becomes "00"; a null becomes "99".
  v.cbCSTIPI = p("CSTIPI").IsNull()
                   ? QStringLiteral("99")
                   : QStringLiteral("%1").arg(p("CSTIPI").AsInteger(), 2, 10, QLatin1Char('0'));
  v.chkICMSSubstituicao = p("TEMSUBSTITUICAOTRIBUTARIA").AsInteger() == 1;
  v.edAliquotaSubst = p("ICMSSUBST").AsFloat();
  v.edBaseICMSSubstPercentual = 100;
  // The base starts at 100 percent for the calculation. If AtualizaBases leaves a base value of 0,
  // the percentage is set to 0 too, so that the two agree.
  v.edBaseICMS = 100;
  e->AtualizaBases();
  if (v.edBaseICMSValor == 0) v.edBaseICMS = 0;
  if (!mostra(*e)) return;
  grava(*e, false);
}

// Fills the editor from the stored line rather than from the product's current defaults. The order
// matters: atualizadadosproduto, RecalculaRegistro and calculavalores work on the same editor, so
// the stored values assigned after them are the ones that stand when the dialog opens.
void TItensNota::AlteraItemNota() {
  std::unique_ptr<TEditorItemNota> e = novoEditor();
  ItemEditorResult& v = e->v;
  auto i = [this](const char* n) { return TBProdEntrada->FieldByName(QLatin1String(n)); };
  e->Indice = i("INDICEVENDA").AsInteger();
  copiaDoItemSelecionado(*e);
  e->inserindo = false;
  e->codproduto = i("CODPRODUTO").AsInteger();
  e->varDesconto = i("DESCONTOVALOR").AsFloat();
  v.edDesconto = e->varDesconto;
  v.edBASEPIS = i("PIS_BASE_VALOR").AsFloat();
  v.edPISPercentual = i("PIS_PERCENTUAL").AsFloat();
  v.edPISValor = i("PIS_VALOR").AsFloat();
  // The stored code has no leading zero, so "1" is shown as "01"; an empty or non-numeric one
  // becomes "00".
  v.cbCSTPIS = QStringLiteral("%1").arg(i("PIS_CST").AsString().toInt(), 2, 10, QLatin1Char('0'));
  v.TBProduto.CSTPIS = i("PIS_CST").AsString().toInt();
  v.edCOFINSBase = i("COFINS_VALOR_BC").AsFloat();
  v.edCOFINSPercentual = i("COFINS_PERCENTUAL").AsFloat();
  v.edCOFINSValor = i("COFINS_VALOR").AsFloat();
  v.cbCSTCOFINS = QStringLiteral("%1").arg(i("COFINS_CST").AsString().toInt(), 2, 10, QLatin1Char('0'));
  v.TBProduto.CSTCOFINS = i("COFINS_CST").AsString().toInt();
  v.edOutros = i("OUTROS").AsFloat();
  v.edFrete = i("FRETE").AsFloat();
  v.edSeguro = i("SEGURO").AsFloat();
  v.edNome = i("NOME").AsString();
  v.TBProduto.descANP = i("DESCANP").AsString();
  v.edNomeResumido = NomeProduto(e->codproduto, true);
  v.lbNomeCadastro = NomeProduto(e->codproduto, false);
  v.lbNomeCadastroR = v.edNomeResumido;
  v.TBProduto.CODIGONCM = i("CODIGONCM").AsString();
  v.edCEST = i("CEST").AsString();
  v.edAliquota = i("ALIQICMS").AsFloat();
  v.TBProduto.ORIGEM = i("ORIGEM").AsInteger();
  v.edValorICMS = i("VALORICMS").AsFloat();
  v.edBaseIPI_Percentual = i("IPIPERCENTUAL").AsFloat();
  v.edBaseIPI_VALOR = i("IPIBASECALCULO").AsFloat();
  v.edAliquotaIPI = i("IPIENTRADA").AsFloat();
  v.edValorIPI = i("VALORIPI").AsFloat();
  v.edMVA = i("MVA").AsFloat();
  v.cbCSTIPI = i("IPI_CST").AsString().trimmed().isEmpty() ? QStringLiteral("0") : i("IPI_CST").AsString();
  v.edBaseICMSValor = i("BASEICMS").AsFloat();
  // Null means the full base of 100 percent, while a stored 0 stays 0.
  v.edBaseICMS = i("PERCENTUALBASEICMS").IsNull() ? 100 : i("PERCENTUALBASEICMS").AsFloat();
  v.edPrecoVendaNOVO = i("PRECOVENDANOVO").AsFloat();
  v.TBProduto.SITTRIBUTARIA = i("CST").AsString();
  e->atualizadadosproduto();
  e->varPrecoBase = i("PRECOCUSTO").AsFloat();
  v.TBProduto.UNIDADEENTRADA = i("CODUNIDADE").AsInteger();
  v.TBProduto.IDUNIDADETRIBUTAVEL = i("IDUNIDADETRIBUTAVEL").AsInteger();
  e->RecalculaRegistro();
  v.edQuantidade = i("QUANTIDADE").AsFloat();
  v.edQuantidadeTrib = i("QUANTIDADETRIB").AsFloat();
  // The price shown is derived from the stored PRECOCUSTO together with ITEMBALAGEN; varPrecoBase
  // keeps PRECOCUSTO itself.
  v.edUnitario = PrecoUnitarioItem(e->varPrecoBase, i("ITEMBALAGEN").Value());
  e->calculavalores();
  if (v.edQuantidade == 0) v.edBaseICMS = 0;
  v.cbModBaseCST = i("MODELOBASECALCST").AsInteger();
  v.chkICMSSubstituicao = i("TEMSUBSTITUICAOTRIBUTARIA").AsInteger() == 1;
  // The tax substitution figures are loaded after calculavalores, so the dialog opens with the
  // amounts as they were saved.
  v.edAliquotaSubst = i("ICMSSUBST").AsFloat();
  v.edBaseICMSSubstValor = i("BASECALCULOICMSSUBST").AsFloat();
  v.edValorICMSSubst = i("SUBSTITUICAO").AsFloat();
  v.edBaseICMSSubstPercentual = i("PERCENTUALBASEICMSST").AsFloat();
  v.cbCSOSN = i("CSOSN_I").IsNull() ? 101 : i("CSOSN_I").AsInteger();
  // Replaces the CST put into the same field before atualizadadosproduto; from here on the editor
  // holds SITUACAOTRIBUTARIA.
  v.TBProduto.SITTRIBUTARIA = i("SITUACAOTRIBUTARIA").AsString();
  v.TBProduto.CEFOP =
      i("CEFOP").AsString().trimmed().isEmpty() ? cabecalho("CEFOP").toString() : i("CEFOP").AsString();
  if (!mostra(*e)) return;
  grava(*e, true);
}

// Carries the editor's result into the item column by column, rounding most amounts to fixed
// decimals, for example a quantity of 1.23456 to 1.235. Columns not set here keep what the item
// already had, which for an edit is the loaded row.
void TItensNota::preencheItem(TProdVenda& item, const ItemEditorResult& r, bool edicao, double desconto) {
  const zun::itemnota::TRegistroItem& b = r.TBProduto;
  auto d = [&item](const char* c, const QVariant& x) { item.Definir(QLatin1String(c), x); };
  // The short name is used only for an edit with chkNomeResumido on; a new item gets the full name
  // whatever the box says.
  d("NOME", edicao && r.chkNomeResumido ? r.edNomeResumido : r.edNome);
  d("QUANTIDADE", casas(r.edQuantidade, 3));
  d("QUANTIDADETRIB", casas(r.edQuantidadeTrib, 3));
  d("CODUNIDADE", b.UNIDADEENTRADA);
  d("UNIDADECOMPRA", b.UNIDADEENTRADA);
  d("IDUNIDADETRIBUTAVEL", b.IDUNIDADETRIBUTAVEL);
  item.DefinePrecoUnitario(r.edUnitario, r.FatorEntrada);
  d("PRECOVENDA", casas(r.edUnitarioDestino, 4));
  d("PRECOVENDANOVO", casas(r.edPrecoVendaNOVO, 4));
  d("TOTAL", casas(r.edTotal, 4));
  d("DESCONTOVALOR", casas(desconto, 4));
  d("OUTROS", casas(r.edOutros, 2));
  // These three columns are set for edits only; a new item leaves them unset.
  if (edicao) {
    d("FRETE", casas(r.edFrete, 2));
    d("SEGURO", casas(r.edSeguro, 2));
    d("CST", b.SITTRIBUTARIA);
  }
  d("ESTOQUEANTERIOR", casas(r.edEstoque, 4));
  bool ok = false;
  // "5102" is stored as the number 5102; a text that is blank or has other characters, such as
  // "5.102", is stored as null.
  const int cfop = b.CEFOP.trimmed().toInt(&ok);
  d("CEFOP", ok ? QVariant(cfop) : QVariant());
  d("CODIGONCM", b.CODIGONCM);
  d("CEST", r.edCEST);
  d("ORIGEM", b.ORIGEM);
  // At most the first three characters go in here, whereas CST above takes the whole text.
  d("SITUACAOTRIBUTARIA", b.SITTRIBUTARIA.left(3));
  d("CSOSN_I", r.cbCSOSN);
  d("ALIQICMS", r.edAliquota);
  d("ICMSENTRADA_PERCENTUAL", casas(r.edAliquota, 4));
  d("BASEICMS", casas(r.edBaseICMSValor, 4));
  d("PERCENTUALBASEICMS", casas(r.edBaseICMS, 2));
  d("VALORICMS", dados_.TruncaArrOV(r.edValorICMS, 2, false));
  // The ICMS amount is kept twice: VALORICMS with two decimals from TruncaArrOV, and here rounded
  // to four, so 12.34567 becomes 12.3457.
  d("ICMSCALCULADO", casas(r.edValorICMS, 4));
  d("MODELOBASECALCST", r.cbModBaseCST);
  d("TEMSUBSTITUICAOTRIBUTARIA", r.chkICMSSubstituicao ? 1 : 0);
  d("ICMSSUBST", r.edAliquotaSubst);
  d("SUBSTITUICAO", casas(r.edValorICMSSubst, 4));
  d("BASECALCULOICMSSUBST", casas(r.edBaseICMSSubstValor, 4));
  d("PERCENTUALBASEICMSST", casas(r.edBaseICMSSubstPercentual, 2));
  d("MVA", casas(r.edMVA, 2));
  d("IPIPERCENTUAL", casas(r.edBaseIPI_Percentual, 2));
  d("IPIENTRADA", casas(r.edAliquotaIPI, 4));
  d("IPI_CST", r.cbCSTIPI);
  d("IPIBASECALCULO", casas(r.edBaseIPI_VALOR, 2));
  d("VALORIPI", casas(r.edValorIPI, 4));
  d("PIS_CST", cstComoNumero(r.cbCSTPIS));
  d("COFINS_CST", cstComoNumero(r.cbCSTCOFINS));
  d("PIS_BASE_VALOR", casas(r.edBASEPIS, 4));
  d("PIS_PERCENTUAL", casas(r.edPISPercentual, 2));
  d("PIS_VALOR", casas(r.edPISValor, 2));
  d("COFINS_VALOR_BC", casas(r.edCOFINSBase, 4));
  d("COFINS_PERCENTUAL", casas(r.edCOFINSPercentual, 2));
  d("COFINS_VALOR", casas(r.edCOFINSValor, 4));
  d("PRODESPECIFICO", b.PRODESPECIFICO);
  d("ANP", b.ANP);
  d("CODIF", b.CODIF);
  d("QTEMP", casas(b.QTEMP, 4));
  d("QTDGASNATURAL", casas(b.QTDGASNATURAL, 4));
  d("UFCONS", b.UFCONS);
  d("CIDEBASECALCULO", casas(b.CIDEBASECALCULO, 2));
  d("CIDEALIQUOTA", casas(b.CIDEALIQUOTA, 2));
}

// An empty cut list removes the rows stored for this item. Otherwise each cut is updated for an
// edit, or inserted under a new ID for a new item.
void TItensNota::gravaCortes(int indice, const ItemEditorResult& r, bool edicao) {
  if (r.TBDesossa.isEmpty()) {
    Executa(dados_, QStringLiteral("delete from PRODDESOSSA where IDVENDA = :v and INDICE = :i"),
            {codvenda_, indice});
    return;
  }
  for (const zun::itemnota::TLinhaDesossa& l : r.TBDesossa) {
    // The order has to match :a to :h in both statements. The update appends its key values after
    // these and the insert puts its own in front.
    const QVariantList valores = {l.PERCENTUAL, l.QUEBRA, l.CUSTO,           l.PRECOVENDAATUAL,
                                  l.QUANTIDADE, l.LUCRO,  l.LUCROPERCENTUAL, l.PRECOVENDANOVO};
    if (edicao) {
      Executa(dados_,
              QStringLiteral(
                  "update PRODDESOSSA set PERCENTUAL = :a, QUEBRA = :b, CUSTO = :c, PRECOVENDAATUAL = :d, "
                  "QUANTIDADE = :e, LUCRO = :f, LUCROPERCENTUAL = :g, PRECOVENDANOVO = :h "
                  "where IDPRODUTODESOSSA = :p and IDVENDA = :v and INDICE = :i"),
              valores + QVariantList{l.IDPRODUTO, codvenda_, indice});
    } else {
      const int id = dados_.GravaCampoMestre_2(QStringLiteral("GEN_PRODDESOSSA"),
                                               QStringLiteral("PRODDESOSSA"), QStringLiteral("ID"));
      Executa(dados_,
              QStringLiteral(
                  "insert into PRODDESOSSA (ID, IDVENDA, IDPRODUTODESOSSA, INDICE, PERCENTUAL, QUEBRA, "
                  "CUSTO, PRECOVENDAATUAL, QUANTIDADE, LUCRO, LUCROPERCENTUAL, PRECOVENDANOVO) values "
                  "(:id, :v, :p, :i, :a, :b, :c, :d, :e, :f, :g, :h)"),
              QVariantList{id, codvenda_, l.IDPRODUTO, indice} + valores);
    }
  }
}

// Aligns the item's grid rows with the product's cells, then opens the grid dialog to spread the
// quantity over them. It runs inside the transaction of grava, with a scope of its own for the
// grid rows.
void TItensNota::passoGrade(int codproduto, int indice, double quantidade, const QString& nome, bool edicao) {
  if (!TRegistroFormularios::Registrado(kGrade)) return;
  TLXQuery celulas(nullptr, dados_.ZConnection1);
  celulas.SetSQL(QStringLiteral("select ID from GRADEPROD where CODPRODUTO = :p order by ID"));
  celulas.ParamByName(QStringLiteral("p")).SetAsInteger(codproduto);
  celulas.Open();
  QList<int> ids;
  for (celulas.First(); !celulas.Eof(); celulas.Next()) ids.append(celulas.Fields(0).AsInteger());
  // Without cells the dialog could only be confirmed for a quantity of 0.
  if (ids.isEmpty()) return;

  zun::data::TTransacaoEscopo grade(*dados_.ZConnection1);
  // The item's rows in line with the product's cells: one per cell, the quantities entered kept.
  Executa(dados_,
          QStringLiteral(
              "delete from GRADENOTA where COD_NOT_E = :v and COD_PROD = :p and INDICE = :i and ID not in "
              "(select ID from GRADEPROD where CODPRODUTO = :q)"),
          {codvenda_, codproduto, indice, codproduto});
  // RDB$DATABASE has exactly one row, so each statement inserts one row or, when the cell is
  // already there, none. With cells 1, 2 and 3 and a row for 2, it adds 1 and 3 with quantity 0
  // and leaves 2 alone.
  for (int id : ids)
    Executa(dados_,
            QStringLiteral(
                "insert into GRADENOTA (COD_NOT_E, COD_PROD, INDICE, ID, QUANTIDADE) select :v, :p, :i, :id, "
                "0 from RDB$DATABASE where not exists (select 1 from GRADENOTA where COD_NOT_E = :v2 and "
                "COD_PROD = :p2 and INDICE = :i2 and ID = :id2)"),
            {codvenda_, codproduto, indice, id, codvenda_, codproduto, indice, id});
  TPreparoFormulario p;
  p.propriedades = {{QStringLiteral("quantidade"), quantidade}};
  const int venda = codvenda_;
  // Captures copies, not this. The label is optional, so a form without lbnome still opens its
  // grid.
  p.preparar = [nome, venda, codproduto, indice](QWidget& w) {
    if (auto* l = w.findChild<QLabel*>(QStringLiteral("lbnome"))) l->setText(nome);
    ChamarRotina(w, "AbreGrade", {venda, codproduto, indice});
  };
  const TResultadoFormulario r = abremodal(kGrade, p);
  // Cancelled: a new item's rows go, an edited item's rows are as they were before the dialog.
  if (r.resultado == QDialog::Accepted)
    grade.Commit();
  else
    grade.Rollback();
}

void TItensNota::gravaFornecedor(TEditorItemNota& e, const ItemEditorResult& r) {
  // Only a supplier's document links its person to the product as a supplier.
  if (cabecalho("TIPOCLIFORN").toInt() != 0) return;
  TLXQuery& f = *e.TBFornecedorAtual;
  f.Close();
  f.ParamByName(QStringLiteral("COD_FORN")).SetAsInteger(cabecalho("COD_CLI").toInt());
  f.ParamByName(QStringLiteral("COD_PROD")).SetAsInteger(e.codproduto);
  f.Open();
  // Updates the row of this supplier and product if there is one and adds it otherwise, so saving
  // again does not add a second row for the pair.
  if (f.IsEmpty())
    f.Append();
  else
    f.Edit();
  f.FieldByName(QStringLiteral("COD_FORN")).SetAsInteger(cabecalho("COD_CLI").toInt());
  f.FieldByName(QStringLiteral("COD_PROD")).SetAsInteger(e.codproduto);
  f.FieldByName(QStringLiteral("UNIDADEENTRADA")).SetAsInteger(r.TBProduto.UNIDADEENTRADA);
  f.Post();
}

// Stores the edited or new item with all that hangs on it: product record, cuts, grid and supplier
// link. The result is copied out first, and both the success and the failure path go through
// reabre, which reopens the list and enables the controls again.
void TItensNota::grava(TEditorItemNota& e, bool edicao) {
  const ItemEditorResult r = e.Resultado();
  TBProdEntrada->DisableControls();
  TBProdEntrada->Close();
  try {
    zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
    const int indice = edicao ? e.Indice : ProximoIndiceItem();
    // For an edit the CST of the whole document changes before the item is loaded, so the loaded
    // row already carries it. For an insert the change waits until the new item exists.
    if (edicao && r.chkMudatodosCST) repositorio_->MudaCST(codvenda_, r.TBProduto.SITTRIBUTARIA);
    zun::itemnota::GravaDadosNoCadastro(dados_, e.codproduto, r);
    TProdVenda item;
    if (edicao) {
      // Loading the stored row first keeps the columns that preencheItem does not set. If the row
      // is gone, the exception ends in the handler below and the operator gets the message.
      const std::optional<TProdVenda> atual = repositorio_->Carregar(codvenda_, indice);
      if (!atual)
        throw EOvException(QStringLiteral("O item %1 não existe mais neste documento.").arg(indice));
      item = *atual;
    }
    item.Definir(QStringLiteral("CODVENDA"), codvenda_);
    item.Definir(QStringLiteral("INDICEVENDA"), indice);
    item.Definir(QStringLiteral("CODPRODUTO"), e.codproduto);
    preencheItem(item, r, edicao, edicao ? e.varDesconto : r.edDesconto);
    if (edicao)
      repositorio_->Atualizar(item);
    else
      repositorio_->Inserir(item);
    gravaCortes(indice, r, edicao);
    if (!edicao && r.chkMudatodosCST) repositorio_->MudaCST(codvenda_, r.TBProduto.SITTRIBUTARIA);
    // Opened again because an edit has not loaded this product, and after an insert
    // GravaDadosNoCadastro has run since the first read.
    abreProduto(e.codproduto);
    if (TBProdPesquisa->FieldByName(QStringLiteral("IDGRADE")).AsInteger() > 0) {
      passoGrade(e.codproduto, indice, r.edQuantidade,
                 TBProdPesquisa->FieldByName(QStringLiteral("NOME")).AsString(), edicao);
      if (edicao) gravaFornecedor(e, r);
    }
    if (!edicao) gravaFornecedor(e, r);
    escopo.Commit();
  } catch (const std::exception& ex) {
    // By now escopo has been destroyed without reaching Commit. The list is reopened before the
    // message, so the operator sees it filled behind the dialog.
    reabre();
    messagedlgs(QStringLiteral("???? ") + QString::fromUtf8(ex.what()), mtError, {mbOK});
    return;
  }
  reabre();
}

void TItensNota::ApagaItemNota() {
  if (!TBProdEntrada->Active() || TBProdEntrada->IsEmpty()) return;
  const QString nome = TBProdEntrada->FieldByName(QStringLiteral("NOME")).AsString();
  if (messagedlgs(QStringLiteral("Deseja apagar o produto [%1]?").arg(nome), mtWarning, {mbYes, mbNo}) !=
      mrYes)
    return;
  // The key values have to be read before the query closes. Deletion uses the product as well as
  // the index.
  const int produto = TBProdEntrada->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
  const int indice = TBProdEntrada->FieldByName(QStringLiteral("INDICEVENDA")).AsInteger();
  TBProdEntrada->DisableControls();
  TBProdEntrada->Close();
  // Runs even when Apagar throws: the list is reopened and its controls enabled first, then the
  // totals are refreshed.
  struct TFinal {
    TItensNota* t;
    ~TFinal() {
      t->reabre();
      if (t->AtualizaTotaisNota) t->AtualizaTotaisNota();
    }
  } final{this};
  repositorio_->Apagar(codvenda_, produto, indice);
}
