#pragma once
// The list report of the registry forms: one column per visible column of a grid over a dataset,
// laid out by the report engine (title, column header, master band, page footer "página N de M").
#include <QString>

#include "core/report/relatorio.h"

class QTableView;

// The report of the grid's dataset (opened when closed), with the grid's visible columns in
// their order and widths; the dataset is the report's "frxDBDataset1".
TRelatorio MontaRelatorioLista(QTableView* agrid, const QString& atitle);
// Shows the report in the modal preview (justpreview) or sends it to the printer.
void makereport(QTableView* agrid, const QString& atitle, bool justpreview);

// A column of a list report: caption, width in points, numbers aligned to the right, the field.
struct TColunaLista {
  QString titulo;
  double largura = 80;
  bool direita = false;
  QString campo;
};
// The list report over the named dataset: the columns narrowed together to the page's width.
TRelatorio RelatorioEmColunas(const QString& titulo, const QList<TColunaLista>& colunas,
                              const QString& dataset);
// A hand-built list (title, columns, rows of texts) as the same list report, over a table of
// its own rows that the report keeps.
TRelatorio RelatorioDaLista(const TRelatorioLista& lista);
