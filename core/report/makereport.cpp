#include "core/report/makereport.h"

#include <QHeaderView>
#include <QTableView>

#include "base/excecoes.h"
#include "core/report/frmpreviewmodal.h"
#include "platform/data/datasetmodel.h"
#include "platform/ui/uiservicos.h"

using zun::data::TDataSet;
using zun::data::TDataSetModel;
using zun::data::TFieldType;

TRelatorioLista MontaRelatorioLista(QTableView* agrid, const QString& atitle) {
  auto* modelo = agrid ? qobject_cast<TDataSetModel*>(agrid->model()) : nullptr;
  TDataSet* ds = modelo ? modelo->DataSet() : nullptr;
  if (!ds) throw EOvException(QStringLiteral("A grade do relatório não tem conjunto de dados."));
  if (!ds->Active()) ds->Open();
  TRelatorioLista r;
  r.Titulo = atitle;
  QList<int> campos;
  const QHeaderView* cab = agrid->horizontalHeader();
  for (int v = 0; v < cab->count(); ++v) {
    const int coluna = cab->logicalIndex(v);
    if (agrid->isColumnHidden(coluna)) continue;
    zun::data::TField* f = modelo->FieldAt(coluna);
    if (!f) continue;
    TRelatorioLista::Coluna c;
    c.titulo = f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
    c.largura = agrid->columnWidth(coluna) * 0.75;  // pixels at 96 per inch to points
    const TFieldType t = f->DataType();
    c.direita = t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint ||
                t == TFieldType::ftFloat || t == TFieldType::ftBCD || t == TFieldType::ftCurrency;
    r.Colunas << c;
    campos << f->Index();
  }
  while (!ds->AllFetched() && ds->FetchMore(1024) > 0) {
  }
  for (int linha = 0; linha < ds->FetchedRows(); ++linha) {
    QStringList valores;
    for (int campo : campos) valores << ds->Fields(campo).TextoDe(ds->RowValue(linha, campo), true);
    r.Linhas << valores;
  }
  return r;
}

void makereport(QTableView* agrid, const QString& atitle, bool justpreview) {
  const TRelatorioLista r = MontaRelatorioLista(agrid, atitle);
  tfrmPREVIEWModal preview;
  preview.SetRelatorio(r);
  if (justpreview)
    TUIServicos::Atual().ExecutarModal(preview);
  else
    preview.Imprimir();
}
