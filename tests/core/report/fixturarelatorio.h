#pragma once
// The report tests' fixture: a dataset of n rows (code, name, group, value) and the list report
// over it as a template would give it (title, column header, master band, page footer).
#include <QString>

#include "core/report/relatorio.h"
#include "platform/data/memtable.h"

namespace relteste {

// Row i (1-based): CODIGO i, NOME "Cliente número i", GRUPO "G" + (i-1)/20 + 1, VALOR i * 1,5.
inline void Preenche(zun::data::TMemTable& t, int n) {
  using zun::data::TFieldType;
  t.AddField(QStringLiteral("CODIGO"), TFieldType::ftInteger);
  t.AddField(QStringLiteral("NOME_CLIENTE"), TFieldType::ftString, 60);
  t.AddField(QStringLiteral("GRUPO"), TFieldType::ftString, 10);
  t.AddField(QStringLiteral("VALOR"), TFieldType::ftCurrency);
  t.CreateDataSet();
  for (int i = 1; i <= n; ++i) {
    t.Append();
    t.FieldByName(QStringLiteral("CODIGO")).SetAsInteger(i);
    t.FieldByName(QStringLiteral("NOME_CLIENTE")).SetAsString(QStringLiteral("Cliente número %1").arg(i));
    t.FieldByName(QStringLiteral("GRUPO")).SetAsString(QStringLiteral("G%1").arg((i - 1) / 20 + 1));
    t.FieldByName(QStringLiteral("VALOR")).SetAsCurrency(Currency(i * 1.5));
    t.Post();
  }
}

inline TObjetoRelatorio Texto(double x, double largura, const QString& conteudo,
                              int alinhamento = Qt::AlignLeft, const QString& formato = QString()) {
  TObjetoRelatorio o;
  o.Area = QRectF(x, 0, largura, 5);
  o.Conteudo = conteudo;
  o.Alinhamento = alinhamento | Qt::AlignVCenter;
  o.Formato = formato;
  return o;
}

// The list of "frxDBDataset1" on A4 with rows of 10 mm: 24 rows on the first page, 26 on the
// others, so 60 rows take three pages.
inline TRelatorio Lista() {
  TRelatorio r;
  r.Titulo = QStringLiteral("Clientes");
  r.Bandas << TBandaRelatorio{
      TTipoBanda::Titulo, 15, {}, {}, {Texto(0, 190, QStringLiteral("Lista de clientes"))}};
  r.Bandas << TBandaRelatorio{TTipoBanda::CabecalhoColunas,
                              8,
                              {},
                              {},
                              {Texto(0, 20, QStringLiteral("Código")), Texto(20, 110, QStringLiteral("Nome")),
                               Texto(130, 60, QStringLiteral("Valor"), Qt::AlignRight)}};
  r.Bandas << TBandaRelatorio{
      TTipoBanda::Dados,
      10,
      QStringLiteral("frxDBDataset1"),
      {},
      {Texto(0, 20, QStringLiteral("[CODIGO]")),
       Texto(20, 110, QStringLiteral("[frxDBDataset1.\"NOME_CLIENTE\"]")),
       Texto(130, 60, QStringLiteral("[VALOR]"), Qt::AlignRight, QStringLiteral("#,##0.00"))}};
  r.Bandas << TBandaRelatorio{
      TTipoBanda::RodapePagina,
      8,
      {},
      {},
      {Texto(0, 190, QStringLiteral("página [PAGINA] de [PAGINAS]"), Qt::AlignRight)}};
  return r;
}

}  // namespace relteste
