#include "base/divisaotexto.h"

QChar SeparadorPresente(const QString& texto, const QString& candidatos) {
  const QString lista = candidatos.isEmpty() ? QStringLiteral(";,|") : candidatos;
  for (QChar c : lista)
    if (texto.contains(c)) return c;
  return u' ';
}

// --- Splitting ----------------------------------------------------------------------------

int EspalharEmLista(const QString& texto, QChar delimitador, QStringList& lista, QChar aspas) {
  if (texto.isEmpty()) return 0;
  int partes = 0;
  const qsizetype n = texto.size();
  qsizetype i = 0;
  while (true) {
    QString campo;
    if (i < n && texto.at(i) == aspas) {
      // Quoted field: runs to the closing quote; a doubled quote stands for one.
      ++i;
      while (i < n) {
        if (texto.at(i) == aspas) {
          if (i + 1 < n && texto.at(i + 1) == aspas) {
            campo.append(aspas);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        campo.append(texto.at(i++));
      }
    }
    // Unquoted field, or what follows a closing quote, up to the delimiter.
    while (i < n && texto.at(i) != delimitador) campo.append(texto.at(i++));
    lista.append(campo);
    ++partes;
    if (i >= n) break;
    ++i;  // the delimiter; a trailing one ends an empty last field
  }
  return partes;
}

TSplitResult PartirTexto(QChar delimitador, const QString& texto) {
  TSplitResult partes;
  EspalharEmLista(texto, delimitador, partes, u'"');
  return partes;
}
