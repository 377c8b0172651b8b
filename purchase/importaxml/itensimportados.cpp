/*
 * Holds one import open for matching and writes each change straight to the database. Abre loads
 * the header row, whose note number and supplier then select the items; calcula fills the computed
 * fields of each item row. The Altera methods and RelacionaProduto take their keys from the
 * current row of TBItensXML, write with separate SQL commands, and finish with Atualiza so that
 * the view shows the stored values. The datasets themselves have updates turned off. An item must
 * therefore be current before a change method is called.
 */
#include "purchase/importaxml/itensimportados.h"

#include "base/currency.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbfield.h"
#include "purchase/importaxml/calculoitem.h"
#include "purchase/importaxml/comandosimportacao.h"

using zun::data::TDataSet;
using zun::data::TFieldType;
namespace imp = zun::importacao;

namespace {

QString campo(const char* n) { return QString::fromLatin1(n); }

}  // namespace

// Ends right after the table name, so that a caller can append its own condition, as the
// constructor does.
QString TItensImportados::SQLNotaImportada() {
  return QStringLiteral(
      "select id, idnota, idfornecedor, dataimportacao, chavenfe, datanota, situacao, idexportada, "
      "TIPOATENDIMENTO, FINALIDADEDAEMISSAO, FORMADEEMISSAO, dh_recebimento, natop, modelo, serie, finNFE, "
      "icms_bc, icms_valor, icms_st_bc, icms_st_valor, vprod, vfrete, vseg, vdesc, vii, vipi, vpis, vcofins, "
      "voutro, vnf, status, cuf, cmunfg, cdv, dtemissao, dtsaidaentrada, hrsaidaentrada, tipoambiente, "
      "CONSUFINAL, ENTRADAOUSAIDA, idtransportadora, veictransp_placa, veictransp_uf, veictransp_rntc, "
      "modelofrete from importaxml");
}

TItensImportados::TItensImportados(TRQDados& dados, QObject* dono)
    : QObject(dono), dados_(dados), cmd_(std::make_unique<TComandosImportacao>(dados)) {
  TBNotaXML = new TLXQuery(this, dados.ZConnection1);
  TBNotaXML->setObjectName(QStringLiteral("TBNotaXML"));
  TBNotaXML->SetSQL(SQLNotaImportada() + QStringLiteral(" where id = :ID"));
  TBNotaXML->UpdatesEnabled = false;

  TBItensXML = new TLXQuery(this, dados.ZConnection1);
  TBItensXML->setObjectName(QStringLiteral("TBItensXML"));
  // The store condition on UNIDADES sits in the join, not in the where clause. An item whose unit
  // is missing or belongs to another store therefore stays in the list with an empty
  // UNIDADEDESTINO. The order by SEQUENCIACOMPRA is what lets Atualiza return to the same row by
  // its position.
  TBItensXML->SetSQL(QStringLiteral(
      "select i.*, p.CODIGO as PCAD_CODIGO, p.NOME as PCAD_NOME, u.UNIDADE as UNIDADEDESTINO from PRODIMPXML "
      "i "
      "left join PRODUTOS p on p.CODPRODUTO = i.CODPRODUTO left join UNIDADES u on u.CODUNIDADE = "
      "i.CODUNIDADEDESTINO and u.CODLOJA = :LOJA where i.IDNOTA = :IDNOTA and i.IDFORNECEDOR = :IDFORNECEDOR "
      "and i.IDMASTER = :IDMASTER order by i.SEQUENCIACOMPRA"));
  TBItensXML->UpdatesEnabled = false;
  // These six names must match the fields calcula writes; a field added to one place needs the
  // other.
  for (const char* c : {"FORN_TOTAL", "FATORCALCULADO", "QUANTIDADEESTOQUECALC", "PRECOVENDANOVOCALCULADO",
                        "CUSTO", "CUSTOFINAL"})
    TBItensXML->AddCalcField(campo(c), TFieldType::ftFloat);
  TBItensXML->OnCalcFields = [this](TDataSet& d) { calcula(d); };

  TBProdutos = new TLXQuery(this, dados.ZConnection1);
  TBProdutos->setObjectName(QStringLiteral("TBProdutos"));
  // The key is compared as text, so a search text that is not a number finds no row instead of
  // failing in a numeric conversion.
  TBProdutos->SetSQL(QStringLiteral(
      "select CODPRODUTO, CODIGO, NOME, CODUNIDADE, PRECOVENDA from PRODUTOS where cast(CODPRODUTO as "
      "varchar(12)) = trim(cast(:codigo as varchar(40)))"));
  TBProdutos->UpdatesEnabled = false;
}

TItensImportados::~TItensImportados() = default;

// Runs for each row the dataset calculates. The values build on one another: the item total feeds
// the total cost, which adds other charges, IPI and ICMS ST, and that cost with quantity and
// factor gives the unit cost. The arithmetic stays in Currency and turns to double only when a
// field is set, so rounding happens in the zun::importacao functions and not here.
void TItensImportados::calcula(TDataSet& d) {
  const auto dec = [&d](const char* n) { return imp::Decimal(d.FieldByName(campo(n)).Value()); };
  const Currency quantidade = dec("FORN_QUANTIDADE");
  const Currency fator = imp::FatorCalculado(d.FieldByName(QStringLiteral("FATOR")).Value());
  const Currency total = imp::TotalItem(d.FieldByName(QStringLiteral("FORN_VALORPRODUTO")).Value(),
                                        d.FieldByName(QStringLiteral("PRECOVENDAATUAL")).AsFloat(),
                                        quantidade, dec("FORN_VALORDESCONTO"));
  const Currency custo = imp::CustoTotalItem(total, dec("VOUTRO"), dec("IPI_VALOR"), dec("ICMS_ST_VALOR"));
  d.FieldByName(QStringLiteral("FORN_TOTAL")).SetAsFloat(total.toDouble());
  d.FieldByName(QStringLiteral("FATORCALCULADO")).SetAsFloat(fator.toDouble());
  d.FieldByName(QStringLiteral("QUANTIDADEESTOQUECALC"))
      .SetAsFloat(imp::QuantidadeEstoque(quantidade, fator).toDouble());
  // A plain copy of the stored price, which gives the grid a computed field beside the others.
  d.FieldByName(QStringLiteral("PRECOVENDANOVOCALCULADO"))
      .SetAsFloat(d.FieldByName(QStringLiteral("PRECOVENDANOVO")).AsFloat());
  d.FieldByName(QStringLiteral("CUSTO")).SetAsFloat(custo.toDouble());
  d.FieldByName(QStringLiteral("CUSTOFINAL"))
      .SetAsFloat(imp::CustoUnitarioItem(custo, quantidade, fator).toDouble());
}

void TItensImportados::Abre(int idMaster) {
  // The header has to be open before the items' parameters are set, because IDNOTA and
  // IDFORNECEDOR are read from it.
  TBNotaXML->Close();
  TBNotaXML->ParamByName(QStringLiteral("ID")).SetAsInteger(idMaster);
  TBNotaXML->Open();
  TBItensXML->Close();
  TBItensXML->ParamByName(QStringLiteral("IDNOTA"))
      .SetAsString(TBNotaXML->FieldByName(QStringLiteral("IDNOTA")).AsString());
  TBItensXML->ParamByName(QStringLiteral("IDFORNECEDOR"))
      .SetAsInteger(TBNotaXML->FieldByName(QStringLiteral("IDFORNECEDOR")).AsInteger());
  TBItensXML->ParamByName(QStringLiteral("IDMASTER")).SetAsInteger(idMaster);
  TBItensXML->ParamByName(QStringLiteral("LOJA")).SetAsInteger(dados_.varcodigolojaatual);
  TBItensXML->Open();
}

void TItensImportados::Atualiza() {
  // Without an open item view there is no row to return to, so the call does nothing.
  if (!TBItensXML->Active()) return;
  TBItensXML->DisableControls();
  // The position is read before Close, which loses it. It is restored only if it still lies inside
  // the reopened set; with 5 rows the valid positions are 0 to 4.
  const int linha = TBItensXML->RecNo();
  TBItensXML->Close();
  TBItensXML->Open();
  if (linha >= 0 && linha < TBItensXML->RecordCount()) TBItensXML->SetRecNo(linha);
  TBItensXML->EnableControls();
}

QString TItensImportados::CodigoFornecedor() const {
  return TBItensXML->FieldByName(QStringLiteral("CODFORNECEDOR")).AsString();
}
int TItensImportados::Fornecedor() const {
  return TBItensXML->FieldByName(QStringLiteral("IDFORNECEDOR")).AsInteger();
}
QString TItensImportados::IdNota() const {
  return TBItensXML->FieldByName(QStringLiteral("IDNOTA")).AsString();
}
int TItensImportados::Unidade() const {
  return TBItensXML->FieldByName(QStringLiteral("FORN_UNIDADE")).AsInteger();
}
int TItensImportados::Produto() const {
  // A null product is told apart from key 0: it becomes -1, which AtualizaVinculoFornecedor
  // refuses, so changing the price or factor of an unmatched item creates no link.
  const QVariant p = TBItensXML->FieldByName(QStringLiteral("CODPRODUTO")).Value();
  return p.isNull() ? -1 : p.toInt();
}

// Writes by supplier code, supplier and note number, not by sequence, so a code that appears on
// two lines of the note changes on both. Returns the command's row count.
int TItensImportados::atualizaItens(const QString& colunas, const QVariantList& valores) {
  // The assignments use :P0 up to :P(n-1) and the condition takes the next three numbers. With
  // three values, as in RelacionaProduto, the code is :P3, the supplier :P4 and the note :P5. The
  // column text is inserted first and must hold no percent markers, or the following arg calls
  // would fill them.
  const int n = int(valores.size());
  return cmd_->Executa(
      QStringLiteral("update PRODIMPXML set %1 where CODFORNECEDOR = :P%2 and IDFORNECEDOR = :P%3 "
                     "and IDNOTA = :P%4")
          .arg(colunas)
          .arg(n)
          .arg(n + 1)
          .arg(n + 2),
      valores + QVariantList{CodigoFornecedor(), Fornecedor(), IdNota()});
}

void TItensImportados::RelacionaProduto(int produto) {
  if (produto <= 0) return;
  const QVariantList p = cmd_->Linha(
      QStringLiteral("select CODUNIDADE, PRECOVENDA from PRODUTOS where CODPRODUTO = :P0"), {produto});
  // A key that is not registered leaves items and link as they were.
  if (p.isEmpty()) return;
  const QString c = CodigoFornecedor();
  // The unit kept for the link is the item's FORN_UNIDADE; the product's own unit goes only into
  // CODUNIDADEDESTINO.
  const int s = Fornecedor(), u = Unidade();
  atualizaItens(QStringLiteral("CODPRODUTO = :P0, CODUNIDADEDESTINO = :P1, PRECOVENDANOVO = :P2"),
                {produto, p.at(0), p.at(1)});
  // Factor 0 means the link's factor is not touched, as relating a product says nothing about the
  // factor.
  AtualizaVinculoFornecedor(c, s, u, produto, 0);
  Atualiza();
}

void TItensImportados::AlteraPrecoVendaNovo(double preco) {
  const QString c = CodigoFornecedor();
  const int s = Fornecedor(), u = Unidade(), p = Produto();
  // Rounded to cents with ties to the even digit, so 12.345 is stored as 12.34 and 12.355 as
  // 12.36.
  atualizaItens(QStringLiteral("PRECOVENDANOVO = :P0"), {Currency(preco).roundHalfEven(2).toDouble()});
  AtualizaVinculoFornecedor(c, s, u, p, 0);
  Atualiza();
}

void TItensImportados::AlteraFatorItem(double fator) {
  // Zero is tested after conversion to Currency, so a factor too small for its decimals also
  // becomes 1. The link is thus never given 0, which there would mean leaving the factor alone.
  const Currency f = Currency(fator).isZero() ? Currency(1) : Currency(fator);
  const QString c = CodigoFornecedor();
  const int s = Fornecedor(), u = Unidade(), p = Produto();
  atualizaItens(QStringLiteral("FATOR = :P0"), {f.toDouble()});
  AtualizaVinculoFornecedor(c, s, u, p, f.toDouble());
  Atualiza();
}

void TItensImportados::AlteraOutros(double valor) {
  // Unlike the other changes, this one is keyed by import and sequence and reaches a single item,
  // since the charge belongs to that line and not to the supplier code. The supplier link is not
  // involved.
  cmd_->Executa(
      QStringLiteral("update PRODIMPXML set VOUTRO = :P0 where IDNOTA = :P1 and IDFORNECEDOR = :P2 and "
                     "IDMASTER = :P3 and SEQUENCIACOMPRA = :P4"),
      {Currency(valor).toDouble(), IdNota(), Fornecedor(),
       TBItensXML->FieldByName(QStringLiteral("IDMASTER")).AsInteger(),
       TBItensXML->FieldByName(QStringLiteral("SEQUENCIACOMPRA")).AsInteger()});
  // Reopening the items also recalculates CUSTO and CUSTOFINAL, which include VOUTRO.
  Atualiza();
}

void TItensImportados::AtualizaVinculoFornecedor(const QString& codigo, int fornecedor, int unidade,
                                                 int produto, double fator) {
  if (produto <= 0) return;
  const Currency f(fator);
  // If the same link exists more than once, only the one with the lowest ID is updated, the same
  // row FatorDoVinculo picks when it reads the factor back.
  const QVariant id = cmd_->Valor(QStringLiteral("select first 1 ID from FORNPROD where COD_FORN = :P0 and "
                                                 "CODIGOFORNECEDOR = :P1 and COD_PROD = :P2 order by ID"),
                                  {fornecedor, codigo, produto});
  QVariantMap colunas{{QStringLiteral("CODIGOFORNECEDOR"), codigo},
                      {QStringLiteral("UNIDADEENTRADA"), unidade}};
  if (!f.isZero()) colunas[QStringLiteral("FATORUNIDADE")] = imp::FatorVinculo(f);
  // A new link also needs its supplier and product columns; an existing one was found by them, so
  // they are left out of the update.
  if (id.isNull()) {
    colunas[QStringLiteral("COD_FORN")] = fornecedor;
    colunas[QStringLiteral("COD_PROD")] = produto;
    cmd_->Insere(QStringLiteral("FORNPROD"), colunas);
  } else {
    cmd_->Atualiza(QStringLiteral("FORNPROD"), colunas, {QStringLiteral("ID")}, {id});
  }
  // Only this supplier's factor of the unit.
  if (!f.isZero())
    cmd_->Executa(QStringLiteral("update UNIDADEFORN set FATOR = :P0 where ID = :P1 and IDFORNECEDOR = :P2"),
                  {f.toDouble(), unidade, fornecedor});
}
