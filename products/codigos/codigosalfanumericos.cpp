/*
 * Finds products whose code fails CodigoProdutoNumerico and lets those codes be corrected.
 * Verifica reads PRODUTOS through a query, gathers the matches in a local list and then copies
 * them to the in-memory table. From then on, each post on that table runs gravaCodigo, which
 * updates the product by its key. The hook is off while the table is being filled, so only later
 * edits reach the database.
 */
#include "products/codigos/codigosalfanumericos.h"

#include "core/codigoproduto.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"

using zun::data::TFieldType;

TCodigosAlfanumericos::TCodigosAlfanumericos(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBProdutos = new TLXQuery(this, dados.ZConnection1);
  TBProdutos->setObjectName(QStringLiteral("TBProdutos"));
  // The same products the automatic codes read: a missing cancelled flag counts as 0.
  TBProdutos->SetSQL(
      QStringLiteral("select CODPRODUTO, CODIGO, NOME from PRODUTOS where coalesce(CODLOJA,0) = "
                     ":CODLOJA and coalesce(CANCELADO,0) = 0 order by CODIGO"));
  // The query is only a source for the scan; corrections go through gravaCodigo instead.
  TBProdutos->UpdatesEnabled = false;
  TBPM = new zun::data::TMemTable(this);
  TBPM->setObjectName(QStringLiteral("TBPM"));
  TBPM->AddField(QStringLiteral("CODPRODUTO"), TFieldType::ftInteger);
  TBPM->AddField(QStringLiteral("CODIGO"), TFieldType::ftString, 60);
  TBPM->AddField(QStringLiteral("NOME"), TFieldType::ftString, 120);
  TBPM->CreateDataSet();
  TBPM->AfterPost = [this](zun::data::TDataSet&) { gravaCodigo(*TBPM); };
}

QString TCodigosAlfanumericos::NomeModelo() { return QStringLiteral("rel\\produtoscodstring.fr3"); }

bool TCodigosAlfanumericos::Verifica(const TProgresso& progresso) {
  // The store comes from the open configuration row, or from the current store number when that
  // dataset is closed.
  const int loja = dados_.TBConfig->Active()
                       ? dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger()
                       : dados_.varcodigolojaatual;
  TBProdutos->Close();
  TBProdutos->ParamByName(QStringLiteral("CODLOJA")).SetAsInteger(loja);
  TBProdutos->Open();
  const int total = TBProdutos->RecordCount();
  struct Achado {
    int chave;
    QString codigo, nome;
  };
  QList<Achado> achados;
  int i = 0;
  for (TBProdutos->First(); !TBProdutos->Eof(); TBProdutos->Next(), ++i) {
    // The callback gets a zero-based position, so with 3 products it sees 0, 1 and 2 and never 3.
    // Stopping keeps the matches already gathered.
    if (progresso && !progresso(i, total)) break;
    const QString codigo = TBProdutos->FieldByName(QStringLiteral("CODIGO")).AsString();
    if (!CodigoProdutoNumerico(codigo))
      achados.append({TBProdutos->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger(), codigo,
                      TBProdutos->FieldByName(QStringLiteral("NOME")).AsString()});
  }
  // Leaves before the table is touched, so a scan without matches keeps the previous list.
  if (achados.isEmpty()) return false;
  const auto antes = TBPM->AfterPost;
  // With the hook active, each Post below would write the code just read straight back to
  // PRODUTOS.
  TBPM->AfterPost = nullptr;
  TBPM->EmptyDataSet();
  for (const Achado& a : achados) {
    TBPM->Append();
    TBPM->FieldByName(QStringLiteral("CODPRODUTO")).SetAsInteger(a.chave);
    TBPM->FieldByName(QStringLiteral("CODIGO")).SetAsString(a.codigo);
    TBPM->FieldByName(QStringLiteral("NOME")).SetAsString(a.nome);
    TBPM->Post();
  }
  TBPM->AfterPost = antes;
  TBPM->First();
  return true;
}

void TCodigosAlfanumericos::gravaCodigo(zun::data::TMemTable& t) {
  dados_.IB_DSQL_Geral->SetCommandText(
      QStringLiteral("update produtos set codigo=:codigo where codproduto=:codproduto"));
  dados_.IB_DSQL_Geral->ParamByName(QStringLiteral("codigo"))
      .SetAsString(t.FieldByName(QStringLiteral("CODIGO")).AsString());
  dados_.IB_DSQL_Geral->ParamByName(QStringLiteral("codproduto"))
      .SetAsInteger(t.FieldByName(QStringLiteral("CODPRODUTO")).AsInteger());
  dados_.IB_DSQL_Geral->Execute();
}
