/*
 * Keeps the GRADEPROD rows of one product in a dataset whose mode decides what each action does:
 * in browse NovoOuSalva appends and ExcluiOuCancela deletes, while in editing they post and
 * cancel. Abre comes first, because the varIDProduto it sets is also the key for new rows and for
 * clearing the grid. The rules for a row hang on the dataset's own events, so they apply wherever
 * the post comes from.
 */
#include "products/ferramentas/gradeprodutos.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

TGradeProdutos::TGradeProdutos(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBGradeProdutos = new TLXQuery(this, dados.ZConnection1);
  TBGradeProdutos->setObjectName(QStringLiteral("TBGradeProdutos"));
  TBGradeProdutos->SetSQL(
      QStringLiteral("select ID, CODPRODUTO, DESCRICAO, COR, QUANTIDADE, LOTE from GRADEPROD "
                     "where CODPRODUTO = :codproduto order by ID"));
  TBGradeProdutos->KeyFields = QStringLiteral("ID");
  TBGradeProdutos->OnNewRecord = [this](TDataSet& d) {
    d.FieldByName(QStringLiteral("CODPRODUTO")).SetAsInteger(varIDProduto);
    d.FieldByName(QStringLiteral("QUANTIDADE")).SetAsFloat(0);
    // The key is set as the row starts, so the row already has its ID when it is posted.
    d.FieldByName(QStringLiteral("ID"))
        .SetAsInteger(dados_.GravaCampoMestre_2(QStringLiteral("gen_gradeprod"), QStringLiteral("gradeprod"),
                                                QStringLiteral("id")));
  };
  // An exception here stops the post. The second argument is the object name of the field on the
  // form, so the two must be kept equal. A description of spaces only is refused, and a quantity
  // of 0 is accepted.
  TBGradeProdutos->BeforePost = [](TDataSet& d) {
    if (d.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
      throw ERecusa(QStringLiteral("Descrição inválida"), QStringLiteral("edDescricao"));
    if (d.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat() < 0)
      throw ERecusa(QStringLiteral("Quantidade inválida"), QStringLiteral("edQuantidade"));
  };
}

void TGradeProdutos::Abre(int codproduto) {
  varIDProduto = codproduto;
  // Closed first, so that Open runs the query again with the new product.
  TBGradeProdutos->Close();
  TBGradeProdutos->ParamByName(QStringLiteral("codproduto")).SetAsInteger(codproduto);
  TBGradeProdutos->Open();
}

bool TGradeProdutos::Editando() const {
  const TDataSetState s = TBGradeProdutos->State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

bool TGradeProdutos::Vazia() { return !TBGradeProdutos->Active() || TBGradeProdutos->IsEmpty(); }

void TGradeProdutos::NovoOuSalva() {
  if (Editando())
    TBGradeProdutos->Post();
  else
    TBGradeProdutos->Append();
}

void TGradeProdutos::ExcluiOuCancela() {
  if (Editando())
    TBGradeProdutos->Cancel();
  else if (!Vazia())
    TBGradeProdutos->Delete();
}

void TGradeProdutos::LimpaGrade() {
  if (Editando()) return;
  // This command belongs to dados_ and not to this class, so its text is set on each use.
  dados_.IB_DSQL_Geral->SetCommandText(
      QStringLiteral("delete from GRADEPROD where CODPRODUTO = :CODPRODUTO"));
  dados_.IB_DSQL_Geral->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(varIDProduto);
  dados_.IB_DSQL_Geral->Execute();
  // The delete bypassed the dataset, which still holds the old rows until it is reopened.
  Abre(varIDProduto);
}
