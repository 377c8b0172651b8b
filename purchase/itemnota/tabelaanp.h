#pragma once
// The fuel code table TBANP of the item editor: CODIGO (large integer, "Código") and DESCRICAO
// (text 200, "Descrição"), the fuel authority's product codes, sorted by description.
namespace zun::data {
class TMemTable;
}

namespace zun::itemnota {

// Defines the two fields, fills every code and sorts by DESCRICAO; the table is left open on
// its first row.
void PreencheTabelaANP(zun::data::TMemTable& TBANP);
int QuantidadeCodigosANP();

}  // namespace zun::itemnota
