#pragma once
// The history page of a supplier or a carrier: the point-of-sale documents of a period that its
// own entries of CONTASPR (TIPOCLIFORN 2 for a supplier, 4 for a carrier) name, with the items
// of the current one, and its electronic notes of a period with their items (a supplier's
// purchase notes, the notes a carrier carries).
#include <QDate>
#include <QObject>

class TRQDados;
class TLXQuery;

class THistoricoFornecedor : public QObject {
  Q_OBJECT
 public:
  // `transportadora`: the carriers' history, else the suppliers'.
  THistoricoFornecedor(TRQDados& dados, bool transportadora, QObject* dono = nullptr);

  TLXQuery* tbHistCliente;       // "PDV": the entries with their documents
  TLXQuery* TBVendasAnteriores;  // the current document's items
  TLXQuery* tbNfeMaster;         // "Nota Fiscal Eletrônica": the notes
  TLXQuery* tbNfeDetalhe;        // the current note's items

  // The entries of the period; false when there is none. The items follow the current row.
  bool CarregarPDV(int codigo, const QDate& inicio, const QDate& fim);
  void CarregarItensPDV();
  bool CarregarNotas(int codigo, const QDate& inicio, const QDate& fim);
  void CarregarItensNota();

 private:
  TRQDados& dados_;
  bool transportadora_;
  int codigo_ = 0;
  QDate inicio_, fim_;
};
