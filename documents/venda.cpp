/*
 * Turns the kind and NF-e status of a VENDA row into display text and gives shared routines one
 * way to read and write its columns. TVenda keeps them in a map under upper-case names, while
 * TCamposVendaDataSet passes each call to the dataset's current row, which it refers to but does
 * not own. The text of kind 0 depends on the authorisation test.
 */
#include "documents/venda.h"

#include "platform/data/dbdataset.h"

bool NotaAutorizada(const QString& statusnfe) {
  const QString s = statusnfe.trimmed();
  return s == QLatin1String("100") || s == QLatin1String("150");
}

QString DescricaoTipoRegistro(int tiporegistro, const QString& statusnfe) {
  switch (tiporegistro) {
    case trNFe:
      return NotaAutorizada(statusnfe) ? QStringLiteral("NF-e Emitida") : QStringLiteral("NF-e");
    case trVendaPDV:
      return QStringLiteral("Venda no PDV");
    case trCompra:
      return QStringLiteral("Compra");
    case trVendaOrcamento:
      return QStringLiteral("Venda - Orçamento");
    case trVendaCancelada:
      return QStringLiteral("Venda - Cancelada");
    case trCompraCancelada:
      return QStringLiteral("Compra - Cancelada");
    case trCompraOrcamento:
      return QStringLiteral("Compra - Orçamento");
    case trSuprimento:
      return QStringLiteral("Suprimento");
    case trSangria:
      return QStringLiteral("Sangria");
    case trCompraExcluida:
      return QStringLiteral("Compra - Excluída");
    case trCompraImportada:
      return QStringLiteral("Compra - Importada");
    case trVendaImportada:
      return QStringLiteral("Venda - Importada");
    default:
      return {};
  }
}

// An absent column gives an invalid QVariant, which Inteiro turns into 0: TIPOREGISTRO() on a row
// without that column reads as trNFe, and Tem is what tells the two cases apart.
QVariant TVenda::Valor(const QString& coluna) const { return valores_.value(coluna.toUpper()); }

void TVenda::Definir(const QString& coluna, const QVariant& valor) {
  valores_.insert(coluna.toUpper(), valor);
}

bool TVenda::Tem(const QString& coluna) const { return valores_.contains(coluna.toUpper()); }

QVariant TCamposVendaDataSet::Valor(const QString& coluna) const { return d_.FieldByName(coluna).Value(); }

void TCamposVendaDataSet::Definir(const QString& coluna, const QVariant& valor) {
  d_.FieldByName(coluna).SetValue(valor);
}
