/*
 * Turns the imported note held in the header and item queries of itens_ into a purchase document.
 * The finish first refuses incomplete items, then fills missing factors, reopens the queries,
 * finds or creates the VENDA row and walks the items, each of which updates its product, its
 * PRODVENDA row, its cuts and its supplier link. The current row of TBItensXML is shared state:
 * InsereItensImportados reads the row the loop stands on, and escreveCabecalho moves it.
 */
#include "purchase/importaxml/finalizacaoimportacao.h"

#include <QDateTime>

#include "base/currency.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/cfopvenda.h"
#include "documents/comandos.h"
#include "documents/precosanteriores.h"
#include "documents/prodvenda.h"
#include "documents/repositorioprodvenda.h"
#include "documents/repositoriovenda.h"
#include "documents/venda.h"
#include "platform/data/transacao.h"
#include "purchase/desossa/desossa.h"
#include "purchase/importaxml/calculoitem.h"
#include "purchase/importaxml/comandosimportacao.h"
#include "purchase/importaxml/gravacaonota.h"
#include "purchase/importaxml/itensimportados.h"

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;
namespace imp = zun::importacao;

const char* const TFinalizacaoImportacao::MensagemSemRelacionamento =
    "Existe(m) produto(s) sem relacionamento. Para continuar, todos produtos da nota devem ter um "
    "relacionamento no cadastro.";
const char* const TFinalizacaoImportacao::MensagemSemUnidade =
    "Existe(m) produto(s) sem unidade de destino. Para continuar, todos produtos da nota devem ter um "
    "relacionamento no cadastro.";

namespace {

// campo passes a column's value on as it is, for plain copies; texto is for values that are
// trimmed, cut or parsed first.
QVariant campo(TLXQuery* q, const char* nome) { return q->FieldByName(QString::fromLatin1(nome)).Value(); }
QString texto(TLXQuery* q, const char* nome) { return q->FieldByName(QString::fromLatin1(nome)).AsString(); }

}  // namespace

TFinalizacaoImportacao::TFinalizacaoImportacao(TRQDados& dados, TItensImportados& itens)
    : dados_(dados),
      itens_(itens),
      cmd_(std::make_unique<TComandosImportacao>(dados)),
      repositorio_(std::make_unique<TRepositorioProdVenda>(dados)) {}

// Defined here because the unique_ptr members hold types that the header only declares; deleting
// them needs the full types.
TFinalizacaoImportacao::~TFinalizacaoImportacao() = default;

// A CFOP that LeCFOP does not find leaves the remarks unchanged.
QString TFinalizacaoImportacao::AcrescentaObservacaoCFOP(const QString& observacoes, int cefop) {
  const std::optional<TCFOP> cfop = LeCFOP(dados_, cefop);
  return cfop ? TrocaObservacaoCFOP(observacoes, QString(), cfop->obs) : observacoes;
}

// When a store has several units of the same name the lowest key wins, so repeated finishes choose
// the same one. No row gives an empty QVariant, which toInt turns into 0.
int TFinalizacaoImportacao::CodigoUnidadePorNome(const QString& unidade) {
  return cmd_
      ->Valor(QStringLiteral("select first 1 CODUNIDADE from UNIDADES where UNIDADE = :P0 and CODLOJA = :P1 "
                             "order by CODUNIDADE"),
              {unidade, dados_.varcodigolojaatual})
      .toInt();
}

// Of several layouts for one product the one with the lowest ID is taken.
int TFinalizacaoImportacao::LayoutDesossaDoProduto(int produto) {
  return cmd_
      ->Valor(QStringLiteral("select first 1 ID from CONFDESOSSA where ID_PRODUTO = :P0 order by ID"),
              {produto})
      .toInt();
}

// Looks for the document in two steps. The key noted on the import counts only while that document
// still exists as kind 2 or 12; otherwise the access key is searched.
int TFinalizacaoImportacao::documentoAnterior(const QString& chave, int idexportada) {
  if (idexportada > 0) {
    const QVariant k = ValorConsulta(
        dados_, QStringLiteral("select CODVENDA from VENDA where CODVENDA = :c and TIPOREGISTRO in (2, 12)"),
        {idexportada});
    if (!k.isNull()) return k.toInt();
  }
  // An empty key never matches: a note without a protocol would take any purchase without one.
  if (chave.isEmpty()) return 0;
  // The descending kind puts 12 before 2, so a document still in the imported state is preferred
  // to a confirmed one with the same access key; among equals the lowest CODVENDA is taken.
  return ValorConsulta(
             dados_,
             QStringLiteral("select first 1 CODVENDA from VENDA where ARQUIVONFE = :a and TIPOREGISTRO in "
                            "(2, 12) order by TIPOREGISTRO desc, CODVENDA"),
             {chave})
      .toInt();
}

// Fills only the columns named here, so on an earlier document the others keep their loaded
// values. It leaves TBItensXML on its last row, and the caller has to go back to the first before
// walking the items.
void TFinalizacaoImportacao::escreveCabecalho(TVenda& v, const TContextoFinalizacao& c) {
  TLXQuery* h = itens_.TBNotaXML;
  TLXQuery* i = itens_.TBItensXML;
  // The header has a single CFOP, taken from the last item. Text that is not a whole number, or is
  // empty, gives 0.
  i->Last();
  const int cefop = texto(i, "CFOP").trimmed().toInt();
  const auto d = [&v](const char* coluna, const QVariant& valor) {
    v.Definir(QString::fromLatin1(coluna), valor);
  };
  d("TIPOREGISTRO", int(trCompraImportada));
  d("CEFOP", cefop);
  // The CFOP's text is added to the remarks the document already has, so an earlier document keeps
  // its own.
  d("OBSERVACOES", AcrescentaObservacaoCFOP(v.Texto(QStringLiteral("OBSERVACOES")), cefop));
  bool numero = false;
  // A note number that does not parse as a whole number is stored as 0.
  const qint64 nota = texto(h, "IDNOTA").trimmed().toLongLong(&numero);
  d("NOTA_NUMERO", numero ? nota : 0);
  d("COD_CLI", c.codFornecedor);
  d("TIPOCLIFORN", c.tipoCliForn);
  d("SAIDAENTRADA", c.compra ? 0 : 1);
  d("CODLOJA", dados_.varcodigolojaatual);
  // A later import of the same note is matched against this column by documentoAnterior, so it
  // must hold the access key.
  d("ARQUIVONFE", texto(h, "CHAVENFE").left(200).trimmed());
  d("NATUREZAOPERACAO", texto(h, "NATOP").left(60).trimmed());
  d("ENTRADASAIDA", campo(h, "DTSAIDAENTRADA"));
  d("HORASAIDA", campo(h, "HRSAIDAENTRADA"));
  d("DATAVENDA", campo(h, "DATANOTA"));
  d("DATAIMPORTACAO", campo(h, "DATAIMPORTACAO"));
  d("NOTA_EMISSAO_DATA", campo(h, "DTEMISSAO"));
  d("NOTA_DTRECEBIMENTO", campo(h, "DTEMISSAO"));
  d("MODELOS", texto(h, "MODELO"));
  d("SERIE", texto(h, "SERIE"));
  d("STATUSNFE", texto(h, "STATUS"));
  d("UFOCORRENCIA", texto(h, "CUF"));
  d("MUNICIPIOOCORRENCIA", texto(h, "CMUNFG"));
  // These columns have the same name in both tables and are copied without conversion.
  for (const char* k : {"CONSUFINAL", "TIPOATENDIMENTO", "FINALIDADEDAEMISSAO", "FORMADEEMISSAO", "CDV",
                        "TIPOAMBIENTE", "FINNFE", "MODELOFRETE"})
    d(k, campo(h, k));
  d("BASECALCULOICMS", campo(h, "ICMS_BC"));
  d("VALORICMS", campo(h, "ICMS_VALOR"));
  d("BASECALCICMSSUBST", campo(h, "ICMS_ST_BC"));
  d("VALORICMSSUBST", campo(h, "ICMS_ST_VALOR"));
  d("VALORTOTALPRODUTOS", campo(h, "VPROD"));
  d("VALORFRETE", campo(h, "VFRETE"));
  d("VALORSEGURO", campo(h, "VSEG"));
  d("OUTRASDESPACESSORIAS", campo(h, "VOUTRO"));
  d("VALORTOTALIPI", campo(h, "VIPI"));
  d("DESCONTO_VAL", campo(h, "VDESC"));
  d("VALORTOTALNOTA", campo(h, "VNF"));
  d("VALORTOTAL", campo(h, "VNF"));
  d("VALORPIS", campo(h, "VPIS"));
  d("VII", campo(h, "VII"));
  d("TOTALCOFINS", campo(h, "VCOFINS"));
  d("TRANSPORTADORA", campo(h, "IDTRANSPORTADORA"));
  d("UFPLACA", texto(h, "VEICTRANSP_UF").left(2));
  d("PLACAVEICULO", texto(h, "VEICTRANSP_PLACA").left(8));
  d("VEICTRANSP_RNTC", texto(h, "VEICTRANSP_RNTC"));
}

int TFinalizacaoImportacao::FinalizaImportacaoParaVenda(int vIDCompra, const TContextoFinalizacao& c,
                                                        const TProgresso& progresso) {
  TLXQuery* i = itens_.TBItensXML;
  // Both checks run over all items before the transaction begins, so a refusal leaves the tables
  // and the factors untouched.
  for (i->First(); !i->Eof(); i->Next())
    if (texto(i, "PCAD_NOME").trimmed().isEmpty())
      throw ERecusa(QString::fromUtf8(MensagemSemRelacionamento), QString());
  for (i->First(); !i->Eof(); i->Next())
    if (texto(i, "UNIDADEDESTINO").trimmed().isEmpty())
      throw ERecusa(QString::fromUtf8(MensagemSemUnidade), QString());

  zun::data::TTransacaoEscopo transacao(*dados_.ZConnection1);
  // The factor 1 where it is missing, on this import's rows only.
  Executa(
      dados_,
      QStringLiteral("update PRODIMPXML set FATOR = 1 where IDMASTER = :m and (FATOR is null or FATOR = 0)"),
      {c.idMaster});
  // Reopened so that the computed quantity and cost are read with the factors just filled in; the
  // pointers are taken again afterwards.
  itens_.Abre(c.idMaster);
  TLXQuery* h = itens_.TBNotaXML;
  i = itens_.TBItensXML;

  TRepositorioVenda repositorio(dados_);
  int codvenda = vIDCompra;
  // The search runs only when the caller named no document; a given key is used as it is.
  if (codvenda == 0)
    codvenda = documentoAnterior(texto(h, "CHAVENFE").trimmed(), campo(h, "IDEXPORTADA").toInt());
  // A key that loads no document leads to an insert, and codvenda then takes the new key.
  std::optional<TVenda> anterior = codvenda > 0 ? repositorio.Carregar(codvenda) : std::nullopt;
  // A confirmed purchase stops the import only when it was found by the search. With a document
  // chosen by the caller the kind is not checked, and escreveCabecalho sets it to
  // trCompraImportada.
  if (anterior && vIDCompra == 0 && anterior->TIPOREGISTRO() == trCompra)
    throw ERecusa(
        QStringLiteral("Esta nota já foi confirmada como compra (documento %1) e não pode ser importada "
                       "novamente.")
            .arg(codvenda),
        QString());
  // Starting from the loaded document keeps the columns that the import does not supply.
  TVenda v = anterior ? *anterior : TVenda();
  escreveCabecalho(v, c);
  if (anterior) {
    repositorio.Atualizar(v);
  } else {
    codvenda = repositorio.Inserir(v);
  }

  const int total = i->RecordCount();
  int n = 0;
  for (i->First(); !i->Eof(); i->Next()) {
    // Asked before the item is written. The exception leaves before Commit, so a cancel at item 3
    // of 5 also drops the first two items and the header.
    if (progresso && !progresso(++n, total)) throw EImportacaoCancelada();
    InsereItensImportados(c, codvenda);
  }
  i->First();
  // Matched by note number and supplier, not by idMaster. IDEXPORTADA is what lets the next finish
  // find this document again.
  Executa(dados_,
          QStringLiteral(
              "update IMPORTAXML set IDEXPORTADA = :v, SITUACAO = 1 where IDNOTA = :n and IDFORNECEDOR = :f"),
          {codvenda, texto(h, "IDNOTA"), campo(h, "IDFORNECEDOR")});
  transacao.Commit();
  // Reopened after the commit so that the caller's grid shows the stored state.
  itens_.Abre(c.idMaster);
  return codvenda;
}

// Works on the current row of TBItensXML and must run inside the caller's transaction. The order
// matters at the start: the old prices are saved before the product is changed.
void TFinalizacaoImportacao::InsereItensImportados(const TContextoFinalizacao& c, int codvenda) {
  TLXQuery* r = itens_.TBItensXML;
  const int produto = campo(r, "CODPRODUTO").toInt();
  const int indice = campo(r, "SEQUENCIACOMPRA").toInt();
  const Currency custo = imp::Decimal(campo(r, "CUSTOFINAL"));
  const Currency quantidade = imp::Decimal(campo(r, "QUANTIDADEESTOQUECALC"));
  const double precoNovo = campo(r, "PRECOVENDANOVO").toDouble();
  const QDateTime agora = InstanteOperacao();

  // Must come before the product update, which overwrites the prices to be kept. A price that this
  // import will not change is passed as nullopt: the cost when it is 0, the sale price outside the
  // back-office build or when the new one is not above 0.
  GuardaPrecosAnteriores(dados_, produto,
                         {custo.isZero() ? std::nullopt : std::optional<double>(custo.toDouble()),
                          c.retaguarda && precoNovo > 0 ? std::optional<double>(precoNovo) : std::nullopt},
                         agora);
  // The product's columns in one UPDATE: the change stamp, the back-office build's sale price, a
  // cost that is not 0 (a cost of 0 never replaces the purchase price), and the NCM and CEST.
  QVariantMap produtoNovo{{QStringLiteral("CHKATUALIZADO"), 1}, {QStringLiteral("DATAALTPRECOCUSTO"), agora}};
  // The sale price and its MODIFICADO mark go together, so a product whose price stays as it was
  // is not marked.
  if (c.retaguarda && precoNovo > 0) {
    produtoNovo.insert(QStringLiteral("PRECOVENDA"), precoNovo);
    produtoNovo.insert(QStringLiteral("MODIFICADO"), 1);
  }
  if (!custo.isZero()) produtoNovo.insert(QStringLiteral("PRECOCOMPRA"), custo.toDouble());
  if (c.atualizaTributos) {
    const QString cest = texto(r, "CEST").trimmed();
    produtoNovo.insert(QStringLiteral("CODIGONCM"), campo(r, "FORN_NCM"));
    // An empty CEST is stored in the product as seven zeros.
    produtoNovo.insert(QStringLiteral("CEST"), cest.isEmpty() ? QStringLiteral("0000000") : cest);
  }
  cmd_->Atualiza(QStringLiteral("PRODUTOS"), produtoNovo, {QStringLiteral("CODPRODUTO")}, {produto});

  TRepositorioProdVenda& itens = *repositorio_;
  // The document key and SEQUENCIACOMPRA identify the item row, so finishing the same import again
  // updates its rows instead of adding a second set.
  const std::optional<TProdVenda> existente = itens.Carregar(codvenda, indice);
  TProdVenda p;
  p.Definir(QStringLiteral("CODVENDA"), codvenda);
  p.Definir(QStringLiteral("INDICEVENDA"), indice);
  // Only a new row gets these two values; on an existing row they are left undefined in p.
  if (!existente) {
    p.Definir(QStringLiteral("CODPDV"), -5);
    p.Definir(QStringLiteral("CODMOVPDV"), -5);
  }
  const auto d = [&p](const char* coluna, const QVariant& valor) {
    p.Definir(QString::fromLatin1(coluna), valor);
  };
  const auto de = [&](const char* coluna, const char* origem) { d(coluna, campo(r, origem)); };
  d("DATAVENDA", campo(itens_.TBNotaXML, "DATANOTA"));
  de("CODPRODUTO", "CODPRODUTO");
  de("NOME", "PCAD_NOME");
  d("QUANTIDADE", quantidade.toDouble());
  de("PRECOVENDANOVO", "PRECOVENDANOVO");
  de("TOTAL", "FORN_TOTAL");
  d("PRECOCUSTO", custo.toDouble());
  // The quantity is already in the product's unit.
  d("ITEMBALAGEN", 1);
  // Set only between different states, as a percentage of the unit cost: a cost of 12.50 at 6
  // percent gives 0.75.
  if (c.estadoOrigem != c.estadoDestino)
    d("SUBSTITUICAO",
      Currency::mulDivHalfEven(custo, Currency::fromDoubleHalfEven(c.percDiferenca), Currency(100))
          .toDouble());
  de("CODIGONCM", "FORN_NCM");
  de("CEST", "CEST");
  d("CEFOP", texto(r, "CFOP").trimmed().toInt());
  de("CST", "ICMS_CST");
  bool csosn = false;
  // An empty or non-numeric CSOSN becomes 0, while "102" becomes 102.
  const int vCsosn = texto(r, "ICMS_CSOSN").trimmed().toInt(&csosn);
  d("CSOSN_I", csosn ? vCsosn : 0);
  de("BASEICMS", "ICMS_BC");
  de("ALIQICMS", "ICMS_PERCENTUAL");
  de("VALORICMS", "ICMS_VALOR");
  de("PERCENTUALBASEICMS", "ICMS_ST_PERCENTUAL");
  de("ICMSSUBST", "ICMS_ST_VALOR");
  // The unit is looked up by name in the current store; a name unknown there gives 0.
  d("CODUNIDADE", CodigoUnidadePorNome(texto(r, "UNIDADEDESTINO")));
  de("IPI_CST", "IPI_CST");
  de("IPI_CNPJPROD", "IPI_CNPJPROD");
  de("IPI_CENQ", "IPI_CENQ");
  de("IPIVALORBASECALCULO", "IPI_BASECALCULO_VALOR");
  de("VALORIPI", "IPI_VALOR");
  for (const char* k :
       {"PIS_CST", "PIS_BASE_VALOR", "PIS_PERCENTUAL", "PIS_VALOR", "COFINS_CST", "COFINS_VALOR_BC",
        "COFINS_VALOR", "COFINS_PERCENTUAL", "FORN_VALORFRETE", "FORN_SEGURO"})
    de(k, k);
  de("DESCONTOVALOR", "FORN_VALORDESCONTO");
  if (existente)
    itens.Atualizar(p);
  else
    itens.Inserir(p);

  const int layout = LayoutDesossaDoProduto(produto);
  // An existing row goes through this even when its product has no layout now, with layout 0,
  // because an earlier finish may have written cuts for it.
  if (layout > 0 || existente) {
    TDesossa desossa;
    desossa.Quantidade = quantidade.toDouble();
    desossa.SetValorUnitario(custo);
    desossa.GravaCortesDesossa(dados_, !existente, codvenda, indice, layout);
  }

  // Adds a row at each finish and leaves earlier ones in place. The quantity stays in the
  // supplier's unit while the value is the cost per stock unit. The factor is made whole: an empty
  // FATOR counts as 1, and 2.5 becomes 2.
  cmd_->Executa(
      QStringLiteral(
          "insert into FORNPROD (COD_FORN, COD_PROD, ULTIMA_COMPRA, VALORULTCOMPRA, QUANTIDADEULTCOMPRA, "
          "UNIDADEENTRADA, FATORUNIDADE, ENTRADAOUSAIDA) values (:P0, :P1, :P2, :P3, :P4, :P5, :P6, 0)"),
      {campo(r, "IDFORNECEDOR"), produto, agora, custo.toDouble(), campo(r, "FORN_QUANTIDADE"),
       campo(r, "CODUNIDADEDESTINO"), imp::FatorVinculo(imp::FatorCalculado(campo(r, "FATOR")))});
}
