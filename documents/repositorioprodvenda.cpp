/*
 * Reads and writes item rows along two paths. Single rows go through one cached query, TBProdEd,
 * which Carregar and Atualizar reposition on each call, while Inserir keeps its own prepared
 * command and rebuilds it only when the set of columns changes. Changes that touch several tables
 * run inside a transaction scope and commit as their last step. PreparaItensNota sets up the
 * joined view that the totals are computed from, separate from the rows that are written.
 */
#include "documents/repositorioprodvenda.h"

#include <QDate>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/linhadataset.h"
#include "platform/data/dberro.h"
#include "platform/data/transacao.h"

namespace {
// Inserir fills CODPDV, CODMOVPDV, INDICEVENDA and DATAVENDA when they are missing, so these parts
// of the key are not left null; CODVENDA and CODPRODUTO must come from the caller.
const QString kChaves = QStringLiteral("CODVENDA;CODPDV;CODPRODUTO;INDICEVENDA;CODMOVPDV;DATAVENDA");

using zun::documentos::ValorConsulta;
}  // namespace

TRepositorioProdVenda::TRepositorioProdVenda(TRQDados& dados) : dados_(dados) {}
// Defined here because the header only forward-declares TLXQuery and TLXCommand, and unique_ptr
// needs the complete types to delete them.
TRepositorioProdVenda::~TRepositorioProdVenda() = default;

// The query is created on first use and then shared, so the returned reference shows another item
// after the next call, including one made by Carregar or Atualizar. Finish with the row before
// asking for another.
TLXQuery& TRepositorioProdVenda::TBProdEd(int codvenda, int indicevenda) {
  if (!tbProdEd_) {
    tbProdEd_ = std::make_unique<TLXQuery>(nullptr, dados_.ZConnection1);
    tbProdEd_->SetSQL(
        QStringLiteral("select * from PRODVENDA where CODVENDA = :CODIGO and INDICEVENDA = :INDICEVENDA"));
    tbProdEd_->UpdateTableName = QStringLiteral("PRODVENDA");
    tbProdEd_->KeyFields = kChaves;
  }
  // The query may still be open on the previous item; closing it makes Open run the select again
  // with the new parameters.
  tbProdEd_->Close();
  tbProdEd_->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codvenda);
  tbProdEd_->ParamByName(QStringLiteral("INDICEVENDA")).SetAsInteger(indicevenda);
  tbProdEd_->Open();
  return *tbProdEd_;
}

std::optional<TProdVenda> TRepositorioProdVenda::Carregar(int codvenda, int indicevenda) {
  TLXQuery& q = TBProdEd(codvenda, indicevenda);
  if (q.IsEmpty()) return std::nullopt;
  return zun::documentos::LeLinha<TProdVenda>(q);
}

// Uses its own query, so walking the list does not disturb the row held by TBProdEd.
std::vector<TProdVenda> TRepositorioProdVenda::Itens(int codvenda) {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select * from PRODVENDA where CODVENDA = :CODIGO order by INDICEVENDA"));
  q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codvenda);
  q.Open();
  std::vector<TProdVenda> r;
  for (q.First(); !q.Eof(); q.Next()) r.push_back(zun::documentos::LeLinha<TProdVenda>(q));
  return r;
}

// Gaps are not refilled: items 1, 2 and 5 give 6. The number of a deleted last item is given out
// again.
int TRepositorioProdVenda::ProximoIndiceItem(int codvenda) {
  return ValorConsulta(
             dados_,
             QStringLiteral("select coalesce(max(INDICEVENDA), 0) + 1 from PRODVENDA where CODVENDA = :c"),
             {codvenda})
      .toInt();
}

// The defaults are put into the item before the column list is built, so they are part of the
// INSERT and the caller sees them afterwards.
void TRepositorioProdVenda::Inserir(TProdVenda& item) {
  if (item.Valor(QStringLiteral("CODPDV")).isNull()) item.Definir(QStringLiteral("CODPDV"), -1);
  if (item.Valor(QStringLiteral("CODMOVPDV")).isNull()) item.Definir(QStringLiteral("CODMOVPDV"), -1);
  // An unset number reads as 0 and is replaced; a positive number is kept as given.
  if (item.INDICEVENDA() <= 0)
    item.Definir(QStringLiteral("INDICEVENDA"), ProximoIndiceItem(item.CODVENDA()));
  if (item.Valor(QStringLiteral("DATAVENDA")).isNull()) {
    const QVariant data = ValorConsulta(
        dados_, QStringLiteral("select NOTA_EMISSAO_DATA from VENDA where CODVENDA = :c"), {item.CODVENDA()});
    item.Definir(QStringLiteral("DATAVENDA"), data.isNull() ? QVariant(QDate::currentDate()) : data);
  }
  // One INSERT of the columns the item holds that the table has, prepared once for a set of
  // columns and rebound for the next item while the transaction lasts.
  QStringList colunas, marcas;
  // Columns the table lacks are skipped without an error, so an item may carry extra fields from a
  // joined view. Colunas returns the map's keys sorted, so the same set of columns gives the same
  // SQL text in whatever order they were set.
  for (const QString& c : item.Colunas())
    if (colunasTabela().contains(c)) {
      colunas << c;
      // The size is taken before the marker is added, so the markers run :P0, :P1 and so on, in
      // step with colunas.
      marcas << QStringLiteral(":P%1").arg(marcas.size());
    }
  const QString sql = QStringLiteral("insert into PRODVENDA (%1) values (%2)")
                          .arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
  if (!insercao_ || insercao_->CommandText() != sql) {
    insercao_ = std::make_unique<TLXCommand>(nullptr, dados_.ZConnection1);
    insercao_->SetCommandText(sql);
  }
  // Parameter i belongs to colunas.at(i); the two lists must keep the same order.
  for (int i = 0; i < colunas.size(); ++i) insercao_->Params().Items(i).Value = item.Valor(colunas.at(i));
  insercao_->Execute();
}

// An empty set means not read yet. Once filled it is kept for the life of the repository, so a
// column added to the table later is not seen by this object.
const QSet<QString>& TRepositorioProdVenda::colunasTabela() {
  if (colunas_.isEmpty()) {
    TLXQuery q(nullptr, dados_.ZConnection1);
    // Firebird pads the names in its system tables with blanks, hence the trim; without it
    // contains would not match.
    q.SetSQL(QStringLiteral(
        "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'PRODVENDA'"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) colunas_.insert(q.Fields(0).AsString().toUpper());
  }
  return colunas_;
}

// Document and item number are taken from the item itself, so changing INDICEVENDA in memory
// addresses another row and does not renumber this one.
void TRepositorioProdVenda::Atualizar(const TProdVenda& item) {
  TLXQuery& q = TBProdEd(item.CODVENDA(), item.INDICEVENDA());
  if (q.IsEmpty())
    throw zun::data::EDatabaseError(QStringLiteral("Item %1 do documento %2 não encontrado.")
                                        .arg(item.INDICEVENDA())
                                        .arg(item.CODVENDA()));
  q.Edit();
  zun::documentos::EscreveLinha(q, item);
  q.Post();
}

// Callers list the values in the order in which the markers appear in the SQL text.
void TRepositorioProdVenda::executa(const QString& sql, const QVariantList& valores) {
  zun::documentos::Executa(dados_, sql, valores);
}

// An exception in one of the deletes skips the Commit, so the three belong together. Cut lines are
// matched by document and item number alone, without the product. The remaining items keep their
// numbers.
void TRepositorioProdVenda::Apagar(int codvenda, int codproduto, int indicevenda) {
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  executa(
      QStringLiteral("delete from PRODVENDA where CODVENDA = :v and CODPRODUTO = :p and INDICEVENDA = :i"),
      {codvenda, codproduto, indicevenda});
  executa(QStringLiteral("delete from GRADENOTA where COD_NOT_E = :v and COD_PROD = :p and INDICE = :i"),
          {codvenda, codproduto, indicevenda});
  executa(QStringLiteral("delete from PRODDESOSSA where IDVENDA = :v and INDICE = :i"),
          {codvenda, indicevenda});
  escopo.Commit();
}

void TRepositorioProdVenda::MudaSituacaoTributaria(int codvenda, const QString& situacao) {
  executa(QStringLiteral("update PRODVENDA set SITUACAOTRIBUTARIA = :s where CODVENDA = :v"),
          {situacao, codvenda});
}

void TRepositorioProdVenda::MudaCSOSN(int codvenda, int csosn) {
  executa(QStringLiteral("update PRODVENDA set CSOSN_I = :s where CODVENDA = :v"), {csosn, codvenda});
}

void TRepositorioProdVenda::MudaCST(int codvenda, const QString& cst) {
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  executa(QStringLiteral("update PRODVENDA set CST = :s where CODVENDA = :v"), {cst, codvenda});
  // The items receive the whole text but the products only its first three characters: "1020" is
  // stored in the product as "102". A product with several items in the document is updated once.
  executa(QStringLiteral("update PRODUTOS set SITUACAOTRIBUTARIA = :s where CODPRODUTO in "
                         "(select CODPRODUTO from PRODVENDA where CODVENDA = :v)"),
          {cst.left(3), codvenda});
  escopo.Commit();
}

void PreparaItensNota(TLXQuery& q) {
  QStringList colunas;
  // The prefix is needed because PRODUTOS shares names such as CODPRODUTO and SITUACAOTRIBUTARIA
  // with the item table.
  for (const QString& c : ColunasProdVenda()) colunas << QStringLiteral("pv.") + c;
  // The left joins keep an item whose product, unit or NCM is not found, with nulls in those
  // columns. An item comes back once per matching TIPI row, so the totals rely on one row per NCM.
  q.SetSQL(QStringLiteral("select %1, p.DESCANP, p.CODIGOEANTRIB, p.PRECOCOMPRA, p.IDGRADE, "
                          "coalesce(p.CODIGOEANNFE, p.CODIGO) as CODIGO, u.UNIDADE, "
                          "ut.UNIDADE as UNIDADETRIBUTADA, t.ALIQUOTANACIONAL "
                          "from PRODVENDA pv "
                          "left join PRODUTOS p on p.CODPRODUTO = pv.CODPRODUTO "
                          "left join UNIDADES u on u.CODUNIDADE = pv.CODUNIDADE "
                          "left join UNIDADES ut on ut.CODUNIDADE = pv.IDUNIDADETRIBUTAVEL "
                          "left join TIPI t on t.NCM = p.CODIGONCM "
                          "where pv.CODVENDA = :CODIGO order by pv.CODVENDA, pv.INDICEVENDA")
               .arg(colunas.join(QStringLiteral(", "))));
  q.UpdatesEnabled = false;
  q.AddCalcField(QStringLiteral("TOTALTRIBUTO"), zun::data::TFieldType::ftFloat);
  // The handler works only on the dataset it is given and captures nothing, so it stays valid
  // after this function returns. ITEMBALAGEN is passed unconverted so that FatorUnidade decides
  // how to read it.
  q.OnCalcFields = [](zun::data::TDataSet& d) {
    d.FieldByName(QStringLiteral("TOTALTRIBUTO"))
        .SetAsFloat(TotalTributoItem(d.FieldByName(QStringLiteral("PRECOCUSTO")).AsFloat(),
                                     d.FieldByName(QStringLiteral("ITEMBALAGEN")).Value(),
                                     d.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(),
                                     d.FieldByName(QStringLiteral("DESCONTOVALOR")).AsFloat(),
                                     d.FieldByName(QStringLiteral("ALIQUOTANACIONAL")).AsFloat()));
  };
}
