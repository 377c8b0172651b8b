#pragma once
// The reports of the people registries. A template of the folder "rel" beside the program over
// one query, shown modally (the client file, the card, the labels; a missing template gives "o
// arquivo deste relatório não foi encontrado" and prints nothing); and the registries' own
// layouts (resources of this library) over their named datasets, shown without blocking.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "platform/ui/tiposmensagem.h"

class TLXQuery;
class tfrmpreview;

// The person tables of the people registries' shared reports (a fixed choice).
enum class TTabelaPessoas { Clientes, Usuarios, Fornecedores, Transportadoras };
struct TTabelaPessoa {
  QString tabela;  // with the alias p in the statements
  QString chave;
  QString nome;    // the name's expression
  QString filtro;  // " and ..." of the table's own rows
  QString plural;  // the people in titles ("Clientes")
  static const TTabelaPessoa& De(TTabelaPessoas t);
};

// A query of the report, under the dataset name its layout reads.
struct TDadosRelatorio {
  QString nome;
  std::shared_ptr<TLXQuery> consulta;
};

// Opens a query on the shared connection with the statement and its parameters.
std::shared_ptr<TLXQuery> ConsultaRelatorio(const QString& sql, const QVariantMap& parametros = {});

// The template over the query, which its layout reads as "frxDBDataset1" and under `nomeDataSet`
// (when given); false when the template is missing (after the warning).
bool MostraModeloPessoa(const QString& modelo, const QString& sql, const QVariantMap& parametros = {},
                        const QString& nomeDataSet = QString(), TMsgDlgType tipoFalta = mtWarning);

// The person's card: the template "rel/cartaocli.xml" over the person of the code (codcli,
// nomerazaosocial, cpfcnpj, inscestadual, limitedecredito, diapagamento, cartaovencimento,
// datacadastrado); a missing template is an error.
QString SqlCartaoPessoa(TTabelaPessoas tabela);
void ImprimeCartaoCliente(int codigo, TTabelaPessoas tabela = TTabelaPessoas::Clientes);

// A layout of this library (":/relatorios/<nome>.xml") with its title (the variable TITULO)
// over the datasets, in a preview that stays open; the preview is returned.
tfrmpreview* MostraRelatorioPessoa(const QString& layout, const QString& titulo,
                                   const QList<TDadosRelatorio>& dados);
