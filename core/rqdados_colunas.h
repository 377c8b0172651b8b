#pragma once
// The fixed column lists of the data module (single-byte SQL texts).
#include <QByteArray>
#include <QString>

// Product columns of the point of sale, for the store 0 ("... where P.CODLOJA=0 ").
QByteArray ColunasProdutosPdv();
// Columns of the product search ("... where coalesce(pr.codloja,0)=:codloja "; a product without
// a store counts as the store 0).
QByteArray ColunasPesquisaProdutos();
// Document columns of VENDA ("... from venda "); callers append their where clause.
QByteArray ColunasNotas();
// The statements of the supplier and carrier searches, the table as f, with the city and state of
// the row's COD_CIDADE; callers add the condition (columns qualified with f).
QString ColunasPesquisaFornecedores();
QString ColunasPesquisaTransportadoras();
// The store configuration row: the columns of CONFSISTEMA that TBConfig reads.
QString ColunasConfiguracao();
