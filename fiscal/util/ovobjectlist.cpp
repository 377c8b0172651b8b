/*
 * Throws the unsorted-list error for the list template, whose header thus needs no exception or
 * text includes.
 */
#include "fiscal/util/ovobjectlist.h"

#include "base/excecoes.h"
#include "fiscal/util/ovtexto.h"

namespace ovobjectlist {

void ErroListaNaoOrdenada() {
  throw EOvException(TextoNativo(QStringLiteral("Lista de Objetos não foi ordanada por chamada ao método ")) +
                     u'"' + QStringLiteral("Sort") + u'"');
}

}  // namespace ovobjectlist
