#pragma once
// The list report as an Excel workbook (XLSX): one sheet of text cells, the captions first.
#include <QString>

#include "core/report/relatoriolista.h"

// Writes the workbook; false when the file cannot be written.
bool GravaPlanilhaXlsx(const TRelatorioLista& r, const QString& arquivo);
