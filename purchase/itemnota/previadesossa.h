#pragma once
// The item editor's cut preview TBDesossa: one line per cut of the product's cutting layout
// (a new item) or per stored cut line of the item (an edited one), each computed by TDesossa
// from the item's quantity and unit price; a typed new sale price shows the cut's profit.
#include <QVector>
#include <memory>

#include "purchase/itemnota/itemeditorresult.h"

class TLXQuery;
namespace zun::data {
class TMemTable;
}

namespace zun::itemnota {

class TEditorItemNota;

class TPreviaDesossa {
 public:
  explicit TPreviaDesossa(TEditorItemNota& editor);
  ~TPreviaDesossa();

  // The preview: PERCENTUAL, QUEBRA, ITEM, CUSTO, QUANTIDADE, PRECOVENDAATUAL, PRECOVENDANOVO,
  // LUCRO, LUCROPERCENTUAL, IDPRODUTO.
  zun::data::TMemTable* TBDesossa = nullptr;
  // The product's cutting layout (CONFDESOSSA.ID), 0 when it has none.
  int IdLayout() const { return idLayout_; }

  // After the product's data is loaded: the layout of the product, its cuts and the item's
  // stored cut lines, and the preview rebuilt at once (emptied without a layout).
  void CarregaLayout();
  // Rebuilds every line from the item's current quantity and unit price (profits back to 0).
  void Reconstroi();
  // How many times the preview was rebuilt.
  int Reconstrucoes() const { return reconstrucoes_; }
  QVector<TLinhaDesossa> Linhas() const;

 private:
  void recalculaLinha();
  TEditorItemNota& editor_;
  std::unique_ptr<TLXQuery> layout_, cortes_, produto_;
  int idLayout_ = 0;
  int reconstrucoes_ = 0;
  bool reconstruindo_ = false;
};

}  // namespace zun::itemnota
