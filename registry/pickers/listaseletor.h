#pragma once
// The lists of the pickers: a combo filled from a query (opened here and closed again), its
// first item the "empty" text with the key 0.
#include <QString>

class QComboBox;
class TLXQuery;

void PreencheLista(QComboBox& lista, TLXQuery& consulta, const QString& textoVazio, const QString& campoChave,
                   const QString& campoNome);
