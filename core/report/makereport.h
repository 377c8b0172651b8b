#pragma once
// The list report of the registry forms: one column per visible column of a grid over a dataset.
#include <QString>

#include "core/report/relatoriolista.h"

class QTableView;

// The report of the grid's dataset (opened when closed), with the grid's visible columns in
// their order and widths.
TRelatorioLista MontaRelatorioLista(QTableView* agrid, const QString& atitle);
// Shows the report in the preview (justpreview) or sends it to the printer.
void makereport(QTableView* agrid, const QString& atitle, bool justpreview);
