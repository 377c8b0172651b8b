#pragma once
// Column widths of a search's list grid, in digits of the grid's font, laid out again at
// every reopening of its dataset (a reopening makes the columns anew).
#include <QList>

class TGradeLista;

void LargurasEmCaracteres(TGradeLista* grade, const QList<int>& larguras);
