#pragma once
// PesquisaPessoa: the person search of the document list, clients and suppliers whose name
// begins with a text, in the quick person search dialog of the searches (opened by class name).
#include <QString>

class TRQDados;

// The dialog's person query: clients (tipoid 1) united with suppliers (tipoid 2), by upper-case
// name LIKE the parameter NOME, ordered by the name.
QString SqlPesquisaPessoa();

struct TPessoaEscolhida {
  bool escolhida = false;
  int id = -1;
  int tipoid = -1;
};

// Shows "TfrmVek_Pesquisa_Rapida_CLiente" with its query replaced (property "SQLPessoa"), the
// name edit holding the text (property "Nome") and NOME = text + "%"; on OK the chosen row's
// "ID" and "TIPOID" properties. While no library registers the dialog it chooses nobody.
TPessoaEscolhida PesquisaPessoa(const QString& nome);
