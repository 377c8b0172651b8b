#pragma once
// The holder of the workbench's supplier reports: it is never shown and only carries their
// datasets. The caller gives a filter of fixed choices (no SQL of its own): the period, the date
// column (entry or issue date), the situation as a position of the supplier picker and an
// optional supplier key, which is bound.
//   - the purchases TBCompras (the supplier's name, document and state, SITUACAOSTR and every
//     VENDA column), and after them TBTotais: the items' TOTAL, VALORICMS and BASEICMS summed by
//     CEFOP and ALIQICMS over the same documents;
//   - the NF-e list TBNFe (the kind-0 notes of the period by ENTRADASAIDA, with the person's name),
//     and after it TBTotaisNFe, built the same way over those notes;
//   - the products by supplier TBProdEntrada, with TOTALCUSTO = QUANTIDADE x PRECOCUSTO on the
//     four-decimal money type.
// Every list covers the data module's current store (for the purchases and the notes a store left
// empty counts as 0). The products list documents of every kind by their issue date.
#include <QDate>
#include <QObject>

class TLXQuery;
class TRQDados;

class TfrmRelatoriosFornecedor : public QObject {
  Q_OBJECT
 public:
  // The date column of the purchases, as the supplier picker's "Data de" gives it.
  enum TCampoData { cdEntrada = 0, cdEmissao = 1 };
  struct TFiltro {
    QDate inicio, fim;
    int campoData = cdEntrada;
    int situacao = 4;    // the picker's "Situação da Compra": 0 to 3 one kind, 4 every kind
    int fornecedor = 0;  // COD_FORN; 0 for every supplier
  };

  explicit TfrmRelatoriosFornecedor(QObject* dono = nullptr, TRQDados* dados = nullptr);

  TLXQuery *TBCompras, *TBTotais, *TBNFe, *TBTotaisNFe, *TBProdEntrada;

  // The document kinds of a situation position (the five choices; another position lists every
  // kind of a purchase).
  static QList<int> TiposSituacao(int situacao);

  void AbrirCompras(const TFiltro& f);
  void AbrirNFe(const TFiltro& f);
  void AbrirProdutos(const TFiltro& f);

 private:
  TRQDados& dados_;
};
