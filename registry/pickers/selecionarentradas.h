#pragma once
// The stock-entries print of "Selecionar Entradas": the period, the situation, the report type
// and a supplier give the template, the title and the report's datasets ("TotaisNota",
// "NotasLancadas", "ProdNotasENtrada"). The statements are kept as the browser's design holds them
// and every print rebuilds its queries from them, so conditions never accumulate; every value is
// bound. Only the documents of a stock entry (kinds 2, 3, 5, 6, 12 and 13) of the current store
// are listed, by their issue date.
#include <QDate>
#include <QObject>
#include <QString>

class TRQDados;
class TLXQuery;
class TRelatorio;

class TSelecionarEntradas : public QObject {
  Q_OBJECT
 public:
  // "Situação da entrada" and "Tipo de relatório", in the order of their options.
  enum TSituacao { seTodas = 0, seConfirmadas = 1, seOrcamentos = 2 };
  enum TTipo { trTotais = 0, trResumido = 1, trDetalhado = 2 };
  struct TFiltro {
    QDate inicio, fim;
    int situacao = seTodas;
    int tipo = trTotais;
    int fornecedor = 0;  // COD_FORN; 0 for every supplier
    QString nomeFornecedor;
  };

  explicit TSelecionarEntradas(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBFornecedores;    // the suppliers of the filter, by name
  TLXQuery* TotaisNota;        // SITUACAO, NOMERAZAOSOCIAL, CPFCNPJ, TOTALDANOTA
  TLXQuery* NotasLancadas;     // COD_NOTA_ENT, SITUACAO, NOMERAZAOSOCIAL, CPFCNPJ, NUMERONOTA,
                               // VALORTOTALDANOTA, EMISSAO
  TLXQuery* ProdNotasENtrada;  // the note's columns with each item's CODIGO, NOME, QUANTIDADE,
                               // PRECO, VALORTOTAL, UNIDADE, note by note

  // The statements as designed, without the print's conditions, grouping and order.
  const QString& SqlTotais() const { return sqlTotais_; }
  const QString& SqlNotas() const { return sqlNotas_; }
  const QString& SqlItens() const { return sqlItens_; }

  // The template of a report type as the callers name it ("rel\notaseresumidas.fr3").
  static QString Modelo(int tipo);
  // "Entrada no estoque com totais no período de " and so on, the period, the situation's and the
  // supplier's parts.
  static QString Titulo(const TFiltro& f);
  // The situation text of a document kind (empty for a kind that is no entry).
  static QString Situacao(int tiporegistro);

  // Opens the datasets of the report type for the filter, from the kept statements.
  void Abrir(const TFiltro& f);
  // Gives the report the datasets of its type and its title.
  void Ligar(TRelatorio& relatorio, const TFiltro& f) const;

 private:
  void abre(TLXQuery& q, const QString& sql, const TFiltro& f) const;
  TRQDados& dados_;
  const QString sqlTotais_, sqlNotas_, sqlItens_;
};
