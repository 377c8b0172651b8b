#pragma once
// The record sheet of the people registries ("Ficha do cliente", "Ficha do Fornecedor"...): the
// statement of the template "rel/fichacliente.xml", the first row of the person table for the
// parameter :codigo under the names the template reads, with the person's own figures (a
// client's sales and open receivables, a supplier's purchase notes, the notes a carrier
// carries, and the open entries of CONTASPR of its kind).
#include <QString>

#include "registry/people/relatoriopessoa.h"

QString SqlFichaPessoa(TTabelaPessoas tabela);
// Shows the sheet of the person (a missing template gives the warning).
void ImprimeFichaPessoa(int codigo, TTabelaPessoas tabela);
