/*
 * Searches sales, DAVs or fiscal notes and, for the first two, gathers chosen documents for
 * further use. The constructor picks the statements for one kind and ties the items to the current
 * document. Pesquisar rebuilds the document query from its base text and a filter. Adicionar
 * copies the current document and its items into memory tables and Remover takes them out again,
 * both keeping vTotal and vDesconto in step. Notes have no such lists, so there the choice is the
 * current row of the result.
 */
#include "registry/search/pesquisadocumentos.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "registry/search/dialogopesquisa.h"

using zun::data::TDataSet;
using zun::data::TFieldType;
using zun::data::TMemTable;

namespace {

// Has to end inside its where clause, without an order by: Pesquisar appends further conditions
// and the sort order to it.
const char* const kVendas =
    "select v.CODVENDA, v.DATAVENDA, v.HORAVENDA, v.NUM_CCF_CUPOM, v.COD_CLI, cli.NOME_RAZAOSOCIAL as "
    "NOMECADASTRO, v.NUMEROCUPOMFISCAL, v.ACRESCIMO_VAL, v.IMPORTADAPARANFE, v.CODPDV, v.DESCONTO_VAL, "
    "v.VALORTOTAL, pdv.NOME as NOMEPDV\r\n"
    "from VENDA v\r\n"
    "left outer join PDV pdv on pdv.CODPDV = v.CODPDV\r\n"
    "left outer join CLIENTES cli on cli.COD_CLI = v.COD_CLI\r\n"
    "where v.TIPOREGISTRO = 1 and coalesce(v.CODLOJA,0) = :codloja";
// The item's own name wins, and a blank or null one falls back to the product's. The sale is
// matched on four columns, so items of another till, date or movement with the same CODVENDA stay
// out. ITEMCANCELADO feeds the calculated CANCELADO.
const char* const kItensVenda =
    "select p.INDICEVENDA, coalesce(nullif(trim(p.NOME),''), pr.NOME) as NOMEPRODUTO, pr.NOMEPEQ as "
    "NOMERESUMIDO, p.PRECOVENDA, p.QUANTIDADE, p.DESCONTOVALOR, p.TOTAL, p.CANCELADO as ITEMCANCELADO, "
    "p.CODPRODUTO, pr.CODIGO, u.UNIDADE, pr.TRIBUTOSAIDA, p.CODPDV, v.NUMEROCUPOMFISCAL, p.ACRESCIMOVALOR, "
    "v.REFVENDA, p.CODMOVPDV\r\n"
    "from PRODVENDA p\r\n"
    "join VENDA v on v.CODVENDA = p.CODVENDA and v.CODPDV = p.CODPDV and v.DATAVENDA = p.DATAVENDA and "
    "v.CODMOVPDV = p.CODMOVPDV\r\n"
    "left outer join PRODUTOS pr on pr.CODPRODUTO = p.CODPRODUTO\r\n"
    "left outer join UNIDADES u on u.CODUNIDADE = pr.CODUNIDADE\r\n"
    "where p.CODVENDA = :CODVENDA order by p.CODVENDA, p.INDICEVENDA";
// CODORC is compared with the sale's CODVENDA, which arrives through the master link. The inner
// join leaves out instalments whose payment form does not exist.
const char* const kParcelas =
    "select b.DATA, b.PARCELA, b.VALOR, f.FORMA, b.CODFINALIZADORA, b.TOTALPARCELAS, b.VALORENTRADA\r\n"
    "from PARCELVDBALC b join FORMASPAGAM f on f.CODFMPAG = b.CODFINALIZADORA\r\n"
    "where b.CODORC = :CODVENDA order by b.CODORC, b.PARCELA";
// The date range is already part of this text, so Pesquisar adds no date condition for DAVs but
// must still fill di and df.
const char* const kDavs =
    "select v.CODVENDA, v.IDCAIXA, v.DATAVENDA, v.HORAVENDA, v.COD_CLI, cli.NOME_RAZAOSOCIAL as "
    "NOMECADASTRO, "
    "v.CODOPERADOR, v.IMPORTADAPARANFE, v.DESCONTO_VAL, v.VALORTOTAL, coalesce(v.VALORSERVICOS,0) as "
    "VALORSERVICOS\r\n"
    "from PEDVENDA v\r\n"
    "left outer join CLIENTES cli on cli.COD_CLI = v.COD_CLI\r\n"
    "where v.TIPOREGISTRO = 1 and coalesce(v.CODLOJA,0) = :codloja and v.datavenda between :di and :df";
// Cancelled items are dropped here, with null counting as not cancelled; Adicionar therefore does
// not test for them in a DAV.
const char* const kItensDav =
    "select p.INDICEVENDA, coalesce(nullif(trim(p.NOME),''), pr.NOME) as NOMEPRODUTO, pr.NOMEPEQ as "
    "NOMERESUMIDO, p.PRECOVENDA, p.QUANTIDADE, p.DESCONTOVALOR, p.TOTAL, p.CODPRODUTO, pr.CODIGO, u.UNIDADE, "
    "pr.TRIBUTOSAIDA, pr.CSOSN_SAIDA, pr.SITUACAOTRIBUTARIA, pr.CEFOP\r\n"
    "from PRODPEDV p\r\n"
    "join PEDVENDA v on v.CODVENDA = p.CODVENDA\r\n"
    "left outer join PRODUTOS pr on pr.CODPRODUTO = p.CODPRODUTO\r\n"
    "left outer join UNIDADES u on u.CODUNIDADE = pr.CODUNIDADE\r\n"
    "where p.CODVENDA = :CODVENDA and coalesce(p.CANCELADO,0) = 0 order by p.CODVENDA, p.INDICEVENDA";
// The counterpart of a note: the supplier of an incoming note, else the client.
const char* const kContraparte =
    "(case when v.SAIDAENTRADA = 0 then (select first 1 f.NOME_RAZAOSOCIAL from FORNECEDORES f where "
    "f.COD_FORN = v.COD_CLI) else (select first 1 c.NOME_RAZAOSOCIAL from CLIENTES c where c.COD_CLI = "
    "v.COD_CLI) end)";
// Items of a note show the cost price and carry no cancellation column; notes get no calculated
// item field either.
const char* const kItensNota =
    "select p.INDICEVENDA, coalesce(nullif(trim(p.NOME),''), pr.NOME) as NOMEPRODUTO, p.PRECOCUSTO, "
    "p.QUANTIDADE, p.DESCONTOVALOR, p.TOTAL, p.CODPRODUTO, pr.CODIGO, u.UNIDADE\r\n"
    "from PRODVENDA p\r\n"
    "left outer join PRODUTOS pr on pr.CODPRODUTO = p.CODPRODUTO\r\n"
    "left outer join UNIDADES u on u.CODUNIDADE = pr.CODUNIDADE\r\n"
    "where p.CODVENDA = :CODVENDA order by p.CODVENDA, p.INDICEVENDA";

// The counterpart expression is shared with the name search in Pesquisar, so the column shown and
// the column searched agree. The note's own total is renamed VALORTOTAL, the name the display
// formats look for.
QString Notas() {
  return QStringLiteral(
             "select v.SAIDAENTRADA, v.CODVENDA, v.NOTA_NUMERO, v.ARQUIVONFE, v.STATUSNFE, v.TIPOREGISTRO, "
             "v.ENTRADASAIDA, v.HORASAIDA, v.COD_CLI, %1 as CLIENTEFORNECEDOR, v.ACRESCIMO_VAL, "
             "v.IMPORTADAPARANFE, v.DESCONTO_VAL, v.VALORTOTALNOTA as VALORTOTAL\r\n"
             "from VENDA v\r\n"
             "where coalesce(v.CODLOJA,0) = :codloja")
      .arg(QLatin1String(kContraparte));
}

// Text that is not a whole number gives 0, so "12a" searches for number 0 and does not stop the
// search.
int Inteiro(const QString& t) {
  bool ok = false;
  const int v = t.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// A value typed as "1.234,56", "1234,56" or "1234.56"; 0 when it is not a number.
double Numero(const QString& t) {
  bool ok = false;
  QString s = t.trimmed();
  // A comma marks the Brazilian notation, where dots only group thousands: "1.234,56" becomes
  // "1234.56". Without a comma the dot is the decimal point, so "1.234" is read as 1.234, not as
  // one thousand.
  if (s.contains(QLatin1Char(','))) {
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
  }
  const double v = s.toDouble(&ok);
  return ok ? v : 0;
}

// Money with two decimals, quantities with up to three, hours as hh:mm.
void FormatosDeExibicao(TDataSet& d) {
  // One list serves the result, item and memory tables; names that a dataset lacks are skipped
  // through FindField.
  static const char* const dinheiro[] = {"VALORTOTAL",     "DESCONTO_VAL", "ACRESCIMO_VAL", "VALORSERVICOS",
                                         "TOTALCALCULADO", "PRECOVENDA",   "PRECOCUSTO",    "DESCONTOVALOR",
                                         "TOTAL",          "VALOR",        "DESCONTO"};
  for (const char* nome : dinheiro)
    if (zun::data::TField* f = d.FindField(QLatin1String(nome)))
      f->DisplayFormat = QStringLiteral("#,##0.00");
  if (zun::data::TField* f = d.FindField(QStringLiteral("QUANTIDADE")))
    f->DisplayFormat = QStringLiteral("#,##0.###");
  // In Delphi-style formats nn stands for minutes, as mm is the month.
  for (const char* nome : {"HORAVENDA", "HORASAIDA"})
    if (zun::data::TField* f = d.FindField(QLatin1String(nome))) f->DisplayFormat = QStringLiteral("hh:nn");
}

// Prepares a query without opening it; the owner frees it as its QObject parent. The formats hang
// on AfterOpen, so they are set again whenever the query is reopened, also after Pesquisar has
// changed its text.
TLXQuery* Consulta(QObject* dono, TRQDados& dados, const char* nome, const QString& sql) {
  auto* q = new TLXQuery(dono, dados.ZConnection1);
  q->setObjectName(QLatin1String(nome));
  q->SetSQL(sql);
  q->AfterOpen = FormatosDeExibicao;
  return q;
}

}  // namespace

TPesquisaDocumentos::TPesquisaDocumentos(TRQDados& dados, TTipoDocumentos tipo, QObject* dono)
    : QObject(dono), dados_(dados), tipo_(tipo) {
  switch (tipo_) {
    case TTipoDocumentos::Vendas:
      TBVenda = Consulta(this, dados_, "TBVenda", QLatin1String(kVendas));
      TBProdutos = Consulta(this, dados_, "TBProdutos", QLatin1String(kItensVenda));
      TBParcelas = Consulta(this, dados_, "TBParcelas", QLatin1String(kParcelas));
      // Instalments follow the sale on which TBVenda stands, through the parameter CODVENDA in
      // their statement.
      TBParcelas->SetMasterSource(TBVenda, QStringLiteral("CODVENDA"));
      TBPDV = Consulta(this, dados_, "TBPDV", QStringLiteral("select CODPDV, NOME from PDV order by NOME"));
      break;
    case TTipoDocumentos::DAV:
      TBVenda = Consulta(this, dados_, "TBVenda", QLatin1String(kDavs));
      TBProdutos = Consulta(this, dados_, "TBProdutos", QLatin1String(kItensDav));
      IdProdutoServico = dados_.CampoConfigInteger(QStringLiteral("IDPRODSERV"));
      break;
    case TTipoDocumentos::NFe:
      TBVenda = Consulta(this, dados_, "TBVenda", Notas());
      TBProdutos = Consulta(this, dados_, "TBProdutos", QLatin1String(kItensNota));
      break;
  }
  // The untouched base text. Every search starts from it, so conditions of an earlier search do
  // not pile up.
  vSQL = TBVenda->SQL();
  TBProdutos->SetMasterSource(TBVenda, QStringLiteral("CODVENDA"));
  // The shop number is filled at each opening, so it survives a changed statement and callers need
  // not know of it. The cast holds because this handler is attached to a TLXQuery.
  TBVenda->BeforeOpen = [](TDataSet& d) {
    static_cast<TLXQuery&>(d).ParamByName(QStringLiteral("codloja")).SetAsInteger(CodigoLojaConfigurada());
  };
  // The calculated fields must exist before the first opening, and the handlers below fetch them
  // with FieldByName. Which ones are added here therefore has to match the branches there.
  if (tipo_ != TTipoDocumentos::NFe) {
    TBVenda->AddCalcField(QStringLiteral("NOMECLIENTE"), TFieldType::ftString, 80);
    TBProdutos->AddCalcField(QStringLiteral("CANCELADO"), TFieldType::ftString, 3);
  }
  if (tipo_ == TTipoDocumentos::Vendas)
    TBVenda->AddCalcField(QStringLiteral("NOMEPDV2"), TFieldType::ftString, 20);
  if (tipo_ == TTipoDocumentos::DAV)
    TBVenda->AddCalcField(QStringLiteral("TOTALCALCULADO"), TFieldType::ftFloat);
  if (tipo_ == TTipoDocumentos::NFe)
    TBVenda->AddCalcField(QStringLiteral("SITUACAOSTR2"), TFieldType::ftString, 20);
  TBVenda->OnCalcFields = [this](TDataSet& d) {
    if (tipo_ == TTipoDocumentos::NFe) {
      d.FieldByName(QStringLiteral("SITUACAOSTR2"))
          .SetAsString(SituacaoNFe(d.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger(),
                                   d.FieldByName(QStringLiteral("STATUSNFE")).AsString()));
      return;
    }
    // The left join yields null when the document has no matching client; the row stays in the
    // list under a fixed text.
    const zun::data::TField& nome = d.FieldByName(QStringLiteral("NOMECADASTRO"));
    d.FieldByName(QStringLiteral("NOMECLIENTE"))
        .SetAsString(nome.IsNull() ? QStringLiteral("NÃO CADASTRADO") : nome.AsString());
    // A sale with CODPDV -1 belongs to no till in the PDV table and gets a fixed name. For a DAV
    // the service charge is added to the total: 100.00 with 10.00 of services shows 110.00.
    if (tipo_ == TTipoDocumentos::Vendas)
      d.FieldByName(QStringLiteral("NOMEPDV2"))
          .SetAsString(d.FieldByName(QStringLiteral("CODPDV")).AsInteger() == -1
                           ? QStringLiteral("Balcão")
                           : d.FieldByName(QStringLiteral("NOMEPDV")).AsString());
    else
      d.FieldByName(QStringLiteral("TOTALCALCULADO"))
          .SetAsFloat(d.FieldByName(QStringLiteral("VALORTOTAL")).AsFloat() +
                      d.FieldByName(QStringLiteral("VALORSERVICOS")).AsFloat());
  };
  if (tipo_ != TTipoDocumentos::NFe)
    TBProdutos->OnCalcFields = [this](TDataSet& d) {
      // The DAV statement has no ITEMCANCELADO, so the field may be absent; its items then read
      // "Não".
      const zun::data::TField* c = d.FindField(QStringLiteral("ITEMCANCELADO"));
      d.FieldByName(QStringLiteral("CANCELADO"))
          .SetAsString(c && c->AsInteger() == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    };
  // The till list does not depend on the filter, so it is opened once here.
  if (TBPDV) TBPDV->Open();
  if (tipo_ != TTipoDocumentos::NFe) criaListas();
}

// Builds the memory tables of the chosen documents: TBVI holds one row per document, TBItens their
// items, and TBDescontos, for sales only, the discount and total per sale. Adicionar fills them by
// field name, so a field that exists for one kind only must be written only for that kind. The
// fields are defined before CreateDataSet.
void TPesquisaDocumentos::criaListas() {
  TBVI = new TMemTable(this);
  TBVI->setObjectName(QStringLiteral("TBVI"));
  TBVI->AddField(QStringLiteral("CLIENTE"), TFieldType::ftString, 200);
  TBVI->AddField(QStringLiteral("DESCONTO"), TFieldType::ftCurrency);
  TBVI->AddField(QStringLiteral("VALOR"), TFieldType::ftCurrency);
  TBVI->AddField(QStringLiteral("CODVENDA"), TFieldType::ftInteger);
  TBVI->AddField(QStringLiteral("COD_CLI"), TFieldType::ftInteger);
  TBVI->AddField(QStringLiteral("NUMEROCUPOM"), TFieldType::ftString, 20);
  TBVI->AddField(QStringLiteral("COO"), TFieldType::ftFloat);
  if (tipo_ == TTipoDocumentos::DAV) TBVI->AddField(QStringLiteral("CODOPERADOR"), TFieldType::ftInteger);
  TBItens = new TMemTable(this);
  TBItens->setObjectName(QStringLiteral("TBItens"));
  TBItens->AddField(QStringLiteral("DESCRICAO"), TFieldType::ftString, 200);
  TBItens->AddField(QStringLiteral("PRECOVENDA"), TFieldType::ftCurrency);
  TBItens->AddField(QStringLiteral("QUANTIDADE"), TFieldType::ftFloat);
  TBItens->AddField(QStringLiteral("DESCONTO"), TFieldType::ftCurrency);
  TBItens->AddField(QStringLiteral("VALOR"), TFieldType::ftCurrency);
  TBItens->AddField(QStringLiteral("SEQUENCIA"), TFieldType::ftInteger);
  TBItens->AddField(QStringLiteral("CODPRODUTO"), TFieldType::ftInteger);
  TBItens->AddField(QStringLiteral("CODVENDA"), TFieldType::ftInteger);
  if (tipo_ == TTipoDocumentos::Vendas) {
    TBItens->AddField(QStringLiteral("IDNOTAORIGEM"), TFieldType::ftInteger);
    TBDescontos = new TMemTable(this);
    TBDescontos->setObjectName(QStringLiteral("TBDescontos"));
    TBDescontos->AddField(QStringLiteral("IDVENDA"), TFieldType::ftInteger);
    TBDescontos->AddField(QStringLiteral("DESCONTO"), TFieldType::ftCurrency);
    TBDescontos->AddField(QStringLiteral("TOTAL"), TFieldType::ftCurrency);
    TBDescontos->CreateDataSet();
  } else {
    TBItens->AddField(QStringLiteral("CSOSN_SAIDA"), TFieldType::ftInteger);
    TBItens->AddField(QStringLiteral("SITUACAOTRIBUTARIA"), TFieldType::ftString, 3);
    TBItens->AddField(QStringLiteral("CEFOP"), TFieldType::ftString, 10);
  }
  TBVI->CreateDataSet();
  TBItens->CreateDataSet();
  // These tables do not pass through Consulta, so their formats are set by hand once the fields
  // exist.
  FormatosDeExibicao(*TBVI);
  FormatosDeExibicao(*TBItens);
}

// Conditions, sort order and parameter values are collected side by side, then put into one
// statement. A parameter named in a condition must also get its value, either in the map or among
// the dates below.
void TPesquisaDocumentos::Pesquisar(const TFiltro& f) {
  QStringList condicoes, ordem;
  QVariantMap parametros;
  const QString texto = f.texto;
  if (tipo_ == TTipoDocumentos::NFe) {
    // 0 selects incoming and 1 outgoing notes, the same coding by which the counterpart expression
    // chooses supplier or client.
    condicoes << QStringLiteral("v.SAIDAENTRADA = %1").arg(f.entrada ? 0 : 1)
              << QStringLiteral("v.TIPOREGISTRO in (0, 4, 5)");
    if (!f.ignorarDatas) {
      // An index out of range is pulled to the nearest column: -1 uses the first, 7 the last.
      static const char* const colunas[] = {"v.NOTA_EMISSAO_DATA", "v.ENTRADASAIDA", "v.DATAIMPORTACAO"};
      condicoes << QStringLiteral("%1 between :di and :df")
                       .arg(QLatin1String(colunas[std::clamp(f.dataPor, 0, 2)]));
    }
    ordem << QStringLiteral("v.datavenda");
    switch (f.criterio) {
      case 1:
        // The number is compared as text, so "12" finds 12, 120 and 1234.
        condicoes << QStringLiteral("cast(v.NOTA_NUMERO as varchar(20)) starting with :texto");
        ordem << QStringLiteral("v.NOTA_NUMERO");
        break;
      case 2:
        condicoes << QStringLiteral("v.ARQUIVONFE starting with :texto");
        ordem << QStringLiteral("v.ARQUIVONFE");
        break;
      case 3:
        // The whole expression is repeated because a where clause cannot use the alias of a
        // selected column; the order by can.
        condicoes << QLatin1String(kContraparte) + QStringLiteral(" starting with :texto");
        ordem << QStringLiteral("CLIENTEFORNECEDOR");
        break;
      default:
        break;
    }
    // The value is set only when one of these criteria put :texto into the statement.
    if (f.criterio >= 1 && f.criterio <= 3) parametros.insert(QStringLiteral("texto"), texto);
  } else {
    if (tipo_ == TTipoDocumentos::Vendas) condicoes << QStringLiteral("v.datavenda between :di and :df");
    ordem << QStringLiteral("v.datavenda");
    // A specific till narrows the search. The till -1 is a real value here, meaning counter sales,
    // and must not be taken for "all tills".
    if (tipo_ == TTipoDocumentos::Vendas && f.pdv != TodosPdvs) {
      condicoes << QStringLiteral("v.codpdv = :codpdv");
      parametros.insert(QStringLiteral("codpdv"), f.pdv);
      ordem << QStringLiteral("v.codpdv");
    }
    const bool vendas = tipo_ == TTipoDocumentos::Vendas;
    switch (f.criterio) {
      case 1:
        if (vendas) {
          // Finds the text anywhere in the coupon number. Null counts as empty, so an empty search
          // text also keeps sales without a coupon.
          condicoes << QStringLiteral("coalesce(v.NUMEROCUPOMFISCAL,'') like :valor");
          parametros.insert(QStringLiteral("valor"), QLatin1Char('%') + texto + QLatin1Char('%'));
          ordem << QStringLiteral("v.NUMEROCUPOMFISCAL");
        } else {
          condicoes << QStringLiteral("v.IDCAIXA = :valor");
          parametros.insert(QStringLiteral("valor"), Inteiro(texto));
          ordem << QStringLiteral("v.idcaixa");
        }
        break;
      case 2:
        condicoes << QStringLiteral("v.CODVENDA = :valor");
        parametros.insert(QStringLiteral("valor"), Inteiro(texto));
        ordem << QStringLiteral("v.CODVENDA");
        break;
      case 3:
        // The typed value is a lower limit, not an exact match: "100" lists documents of 100.00
        // and more. Text that is not a number gives 0.
        condicoes << QStringLiteral("v.VALORTOTAL >= :valor");
        parametros.insert(QStringLiteral("valor"), Numero(texto));
        ordem << QStringLiteral("v.VALORTOTAL");
        break;
      case 4:
        // Matches the start of the client's name. With an empty text the pattern is "%", which
        // still leaves out documents without a client, since null never satisfies like.
        condicoes << QStringLiteral("cli.nome_razaosocial like :valor");
        parametros.insert(QStringLiteral("valor"), texto + QLatin1Char('%'));
        ordem << QStringLiteral("cli.nome_razaosocial");
        break;
      default:
        break;
    }
  }
  TBVenda->DisableControls();
  // The destructor turns the controls on again on every way out, also when opening the query
  // throws; otherwise the grid would stay frozen.
  struct TReligar {
    TLXQuery* q;
    ~TReligar() { q->EnableControls(); }
  } religar{TBVenda};
  TBVenda->Close();
  // The base already has a where, hence the leading " and ". A sales search by code appends " and
  // v.datavenda between :di and :df and v.CODVENDA = :valor order by v.datavenda, v.CODVENDA".
  TBVenda->SetSQL(
      vSQL +
      (condicoes.isEmpty() ? QString() : QStringLiteral(" and ") + condicoes.join(QStringLiteral(" and "))) +
      QStringLiteral(" order by ") + ordem.join(QStringLiteral(", ")));
  // Must mirror the conditions above: only a notes search may lack di and df. For sales and DAVs
  // ignorarDatas has no effect.
  if (!f.ignorarDatas || tipo_ != TTipoDocumentos::NFe) {
    TBVenda->ParamByName(QStringLiteral("di")).SetAsDate(TDateTime::fromQDate(f.di));
    TBVenda->ParamByName(QStringLiteral("df")).SetAsDate(TDateTime::fromQDate(f.df));
  }
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    TBVenda->ParamByName(it.key()).Value = it.value();
  TBVenda->Open();
}

bool TPesquisaDocumentos::Exportada() const {
  return TBVenda->Active() && !TBVenda->IsEmpty() &&
         TBVenda->FieldByName(QStringLiteral("IMPORTADAPARANFE")).AsInteger() != 0;
}

// Locate moves TBVI to the document it finds, so a following Remover would act on that one.
bool TPesquisaDocumentos::Inserida() const {
  if (!TBVI || !TBVenda->Active() || TBVenda->IsEmpty()) return false;
  return TBVI->Locate(QStringLiteral("CODVENDA"), TBVenda->FieldByName(QStringLiteral("CODVENDA")).Value());
}

// Takes the document on which TBVenda stands. It does not ask Inserida itself, so a caller who
// wants each document only once has to check first; a second call would count its totals twice.
void TPesquisaDocumentos::Adicionar(bool nomesResumidos) {
  if (!TBVI || !TBVenda->Active() || TBVenda->IsEmpty()) return;
  auto campo = [](TDataSet& d, const char* nome) -> zun::data::TField& {
    return d.FieldByName(QLatin1String(nome));
  };
  TDataSet& v = *TBVenda;
  const bool dav = tipo_ == TTipoDocumentos::DAV;
  const int codvenda = campo(v, "CODVENDA").AsInteger();
  // For a DAV the value includes the service charge, in line with the extra item added for it
  // below.
  const double valor = campo(v, dav ? "TOTALCALCULADO" : "VALORTOTAL").AsFloat();
  const double desconto = campo(v, "DESCONTO_VAL").AsFloat();
  TBVI->Append();
  campo(*TBVI, "CODVENDA").SetAsInteger(codvenda);
  // Copied as a raw value, not through AsInteger, so that a document without a client need not
  // turn into client 0.
  campo(*TBVI, "COD_CLI").SetValue(campo(v, "COD_CLI").Value());
  campo(*TBVI, "DESCONTO").SetAsFloat(desconto);
  campo(*TBVI, "CLIENTE").SetAsString(campo(v, "NOMECLIENTE").AsString());
  campo(*TBVI, "VALOR").SetAsFloat(valor);
  if (dav) {
    campo(*TBVI, "CODOPERADOR").SetValue(campo(v, "CODOPERADOR").Value());
  } else {
    campo(*TBVI, "NUMEROCUPOM").SetAsString(campo(v, "NUMEROCUPOMFISCAL").AsString());
    campo(*TBVI, "COO").SetValue(campo(v, "NUM_CCF_CUPOM").Value());
  }
  TBVI->Post();
  // The same amounts stored in the TBVI row are added here; Remover subtracts them from that row.
  vTotal += valor;
  vDesconto += desconto;
  // Exists for sales only, so a DAV skips this.
  if (TBDescontos) {
    TBDescontos->Append();
    campo(*TBDescontos, "IDVENDA").SetAsInteger(codvenda);
    campo(*TBDescontos, "DESCONTO").SetAsFloat(desconto);
    campo(*TBDescontos, "TOTAL").SetAsFloat(campo(v, "VALORTOTAL").AsFloat());
    TBDescontos->Post();
  }
  // The charge has no row among the DAV's items and gets one of its own, ahead of them. Without it
  // the items would not account for the charge included in VALOR.
  if (dav && campo(v, "VALORSERVICOS").AsFloat() > 0) adicionaTaxaServico();
  TDataSet& p = *TBProdutos;
  // The master link limits TBProdutos to the items of the current document. The loop leaves it
  // past its last row.
  for (p.First(); !p.Eof(); p.Next()) {
    // Cancelled items of a sale are shown in the search but not taken over; a DAV's were already
    // left out by its statement.
    if (!dav && campo(p, "CANCELADO").AsString() == QLatin1String("Sim")) continue;
    TBItens->Append();
    campo(*TBItens, "SEQUENCIA").SetValue(campo(p, "INDICEVENDA").Value());
    campo(*TBItens, "CODPRODUTO").SetValue(campo(p, "CODPRODUTO").Value());
    // Short names apply to sales only; for a DAV the flag changes nothing.
    campo(*TBItens, "DESCRICAO")
        .SetAsString(campo(p, nomesResumidos && !dav ? "NOMERESUMIDO" : "NOMEPRODUTO").AsString());
    campo(*TBItens, "CODVENDA").SetAsInteger(codvenda);
    if (dav) {
      campo(*TBItens, "CSOSN_SAIDA").SetValue(campo(p, "CSOSN_SAIDA").Value());
      campo(*TBItens, "SITUACAOTRIBUTARIA").SetValue(campo(p, "SITUACAOTRIBUTARIA").Value());
      campo(*TBItens, "CEFOP").SetAsString(campo(p, "CEFOP").AsString());
    } else {
      // For a sale the origin is the sale itself, so it equals CODVENDA.
      campo(*TBItens, "IDNOTAORIGEM").SetAsInteger(codvenda);
    }
    campo(*TBItens, "PRECOVENDA").SetAsFloat(campo(p, "PRECOVENDA").AsFloat());
    campo(*TBItens, "QUANTIDADE").SetAsFloat(campo(p, "QUANTIDADE").AsFloat());
    campo(*TBItens, "DESCONTO").SetAsFloat(campo(p, "DESCONTOVALOR").AsFloat());
    campo(*TBItens, "VALOR").SetAsFloat(campo(p, "TOTAL").AsFloat());
    TBItens->Post();
  }
}

void TPesquisaDocumentos::adicionaTaxaServico() {
  const double taxa = TBVenda->FieldByName(QStringLiteral("VALORSERVICOS")).AsFloat();
  // The query has no owner and ends with this method; only its values are carried over.
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(
      QStringLiteral("select p.CODPRODUTO, p.NOME, p.CSOSN_SAIDA, p.SITUACAOTRIBUTARIA, p.CEFOP, u.UNIDADE "
                     "from PRODUTOS p left outer join UNIDADES u on u.CODUNIDADE = p.CODUNIDADE "
                     "where p.CODPRODUTO = :codproduto"));
  q.ParamByName(QStringLiteral("codproduto")).SetAsInteger(IdProdutoServico);
  q.Open();
  // Read before the item is built: if the configured product does not exist, the charge still
  // becomes an item, but without product code, description or tax fields, so the amount is not
  // lost.
  const bool existe = !q.IsEmpty();
  TBItens->Append();
  auto item = [this](const char* nome) -> zun::data::TField& {
    return TBItens->FieldByName(QLatin1String(nome));
  };
  if (existe) {
    item("CODPRODUTO").SetValue(q.FieldByName(QStringLiteral("CODPRODUTO")).Value());
    item("DESCRICAO").SetAsString(q.FieldByName(QStringLiteral("NOME")).AsString());
    item("CSOSN_SAIDA").SetValue(q.FieldByName(QStringLiteral("CSOSN_SAIDA")).Value());
    item("SITUACAOTRIBUTARIA").SetValue(q.FieldByName(QStringLiteral("SITUACAOTRIBUTARIA")).Value());
    item("CEFOP").SetAsString(q.FieldByName(QStringLiteral("CEFOP")).AsString());
  }
  item("SEQUENCIA").SetAsInteger(1);
  // The charge is one unit at its full amount: 10.00 gives price 10.00, quantity 1, discount 0 and
  // value 10.00.
  item("PRECOVENDA").SetAsFloat(taxa);
  item("VALOR").SetAsFloat(taxa);
  item("QUANTIDADE").SetAsFloat(1);
  item("DESCONTO").SetAsFloat(0);
  item("CODVENDA").SetAsInteger(TBVenda->FieldByName(QStringLiteral("CODVENDA")).AsInteger());
  TBItens->Post();
}

// Removes the document on which TBVI stands, not the one selected in the search result. On an
// empty list it does nothing.
void TPesquisaDocumentos::Remover() {
  if (!TBVI || TBVI->IsEmpty()) return;
  // Key and amounts are read first, since after the deletion TBVI no longer stands on this row.
  const QVariant codvenda = TBVI->FieldByName(QStringLiteral("CODVENDA")).Value();
  vTotal -= TBVI->FieldByName(QStringLiteral("VALOR")).AsFloat();
  vDesconto -= TBVI->FieldByName(QStringLiteral("DESCONTO")).AsFloat();
  while (TBItens->Locate(QStringLiteral("CODVENDA"), codvenda)) TBItens->Delete();
  // The search for further items has ended without a match; the item list is put back on its first
  // row.
  TBItens->First();
  TBVI->Delete();
  if (TBDescontos && TBDescontos->Locate(QStringLiteral("IDVENDA"), codvenda)) TBDescontos->Delete();
}

// With lists, what counts is whether documents were gathered, even if the current search found
// nothing. Without them, as for notes, the current row is the choice.
bool TPesquisaDocumentos::TemEscolha() const {
  if (TBVI) return !TBVI->IsEmpty();
  return TBVenda->Active() && !TBVenda->IsEmpty();
}

// Translates a record type into its text and, when a pointer is given, its colour. An unknown type
// gives an empty text and an invalid QColor. Searches for notes return only types 0, 4 and 5; the
// other cases serve callers with other records.
QString TPesquisaDocumentos::SituacaoNFe(int tiporegistro, const QString& statusnfe, QColor* cor) {
  // The number holds red in its lowest byte, the reverse of the usual RGB order: 255 is pure red.
  auto bgr = [](int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); };
  QColor c;
  QString texto;
  switch (tiporegistro) {
    case 3:
    case 6:
      texto = QStringLiteral("Orçamento");
      c = bgr(2940905);
      break;
    case 13:
      texto = QStringLiteral("Venda Importada");
      c = Qt::yellow;
      break;
    case 2:
      texto = QStringLiteral("Entrada");
      c = Qt::green;
      break;
    case 0:
      // Only type 0 looks at the status, with surrounding blanks ignored; the colour is the same
      // either way.
      texto =
          statusnfe.trimmed() == QLatin1String("100") ? QStringLiteral("NFe Emitida") : QStringLiteral("NFe");
      c = Qt::green;
      break;
    case 4:
    case 5:
      texto = QStringLiteral("Cancelada");
      c = bgr(6184703);
      break;
    case 12:
      texto = QStringLiteral("NFe Importada");
      c = Qt::yellow;
      break;
    default:
      break;
  }
  if (cor) *cor = c;
  return texto;
}

// The code must match exactly, four digits without a dot or blanks: "5.102" gives an empty text,
// as does any code not listed here.
QString TPesquisaDocumentos::DescricaoCFOP(const QString& cfop) {
  if (cfop == QLatin1String("5102"))
    return QStringLiteral("Venda de mercadoria adquirida ou recebida de terceiros");
  if (cfop == QLatin1String("5405"))
    return QStringLiteral(
        "Venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime "
        "de "
        "substituição tributária, na condição de contribuinte substituído");
  if (cfop == QLatin1String("5929") || cfop == QLatin1String("6929"))
    return QStringLiteral(
        "Lançamento efetuado em decorrência de emissão de documento fiscal relativo a operação ou prestação "
        "também registrada em equipamento Emissor de Cupom Fiscal - ECF");
  return {};
}
