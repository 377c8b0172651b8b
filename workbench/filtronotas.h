#pragma once
// Filtra_Notas as a builder: the search panel's choices become the document list's query, made
// only of the program's own fixed pieces, with every value from the panel as a bound parameter.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantMap>

// cbPesquisa, in the order of its items.
enum class TCampoPesquisaNotas { Numero, ClienteFornecedor, Valor, ChaveNFe };
// The date column of the search: "Emissão", "Entrada", "Importação".
enum class TColunaDataNotas { Emissao, Entrada, Importacao };

struct TFiltroNotas {
  TCampoPesquisaNotas campo = TCampoPesquisaNotas::Numero;
  QString texto;
  // The person chosen in the person search: code and type code (1 client, 2 supplier).
  int pessoaCodigo = 0;
  int pessoaTipo = 0;
  TColunaDataNotas colunaData = TColunaDataNotas::Emissao;
  bool ignorarDatas = false;
  QDate di, df;
  // cbStatus: 0 "<Todas>", 1 "NF-e" ... 9 "Venda - Importada".
  int tipo = 0;
  // The data module's current store.
  int codloja = 0;
};

struct TConsultaNotas {
  QString sql;
  QVariantMap parametros;
};

// The list's columns: the header's columns (camposNotas, ending in "from venda") with the
// person's name, the carrier's name and the pricing flag read in the same query.
QString ColunasListaNotas(const QByteArray& camposNotas);

// The names the list reads for each row (FORNECEDOR, TRANSPORTADORASTR), for one document: the
// parameters tipocliforn, cod_cli and transportadora.
QString ConsultaNomesDaNota();

// The list query of a filter.
TConsultaNotas MontaConsultaNotas(const TFiltroNotas& f, const QByteArray& camposNotas);

// The document kind of an item of cbStatus (-1 for "<Todas>" or an unknown item).
int TipoDoFiltroNotas(int item);
// The items of cbStatus, in order.
QStringList ItensFiltroTipoNotas();
