#pragma once
// A client's purchase history (the page "&5 - Histórico do Cliente" and the purchase dialog):
// the point-of-sale sales of a period with the items and instalments of the current sale, the
// instalment boxes of the current sale and of all sales, the period's totals, and the notes of
// a period with their items. Purchases from a supplier of the same key (VENDA.TIPOCLIFORN 0)
// and receivables of other kinds of person (CONTASPR.TIPOCLIFORN other than 1) never count.
#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariantMap>

class TRQDados;
class TLXQuery;

// A period: dates, and the times when the store filters by hour.
struct TPeriodoHistorico {
  QDate inicio, fim;
  QTime horaInicio, horaFim;
  bool porHora = false;
  // The condition on VENDA (alias v) and its parameters :inicio, :fim.
  QString Condicao() const;
  void Parametros(QVariantMap& p) const;
};

// Count and sum of a set of instalments.
struct TSomaParcelas {
  int quantidade = 0;
  double valor = 0;
  QString Texto() const;  // "(n) R$ 0,00"
};

struct TQuadroParcelas {
  TSomaParcelas pagas, vencidas, aVencer, totalAPagar;
};

class THistoricoCliente : public QObject {
  Q_OBJECT
 public:
  explicit THistoricoCliente(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBVendas;    // the sales of the period ("PDV" tab)
  TLXQuery* TBItens;     // the current sale's items
  TLXQuery* TBParcelas;  // the current sale's instalments
  TLXQuery* TBNotas;     // the notes of the period
  TLXQuery* TBItensNota;

  bool FiltroPorHora() const { return porHora_; }
  // The default times of the period (the store's opening and closing hours; no closing hour: 23:59).
  QTime HoraInicial() const;
  QTime HoraFinal() const;

  // The sales of the client in the period, then the current sale's items and instalments.
  void CarregarVendas(int codcli, const TPeriodoHistorico& periodo);
  void CarregarDetalhesVenda();
  int VendaAtual() const;
  // The instalment boxes: of the current sale, and of all the client's sales.
  TQuadroParcelas ParcelasVendaAtual() const;
  TQuadroParcelas ParcelasTodas() const;
  // "Total Período" and "Total Cancelado", over the list's own period.
  TSomaParcelas TotalPeriodo() const;
  TSomaParcelas TotalCancelado() const;
  // The notes of the period; false when there is none.
  bool CarregarNotas(int codcli, const QDate& inicio, const QDate& fim);
  void CarregarItensNota();

  // The statements of the purchase reports, over a period and a client (parameters :cod_cli,
  // :inicio, :fim; the current sale's report :codvenda).
  static QString SqlVendas(const TPeriodoHistorico& periodo);
  static QString SqlItens();
  // One sale by :codvenda, with the columns of the sales list.
  static QString SqlVenda();
  static QString SqlItensPeriodo(const TPeriodoHistorico& periodo);

 private:
  TQuadroParcelas quadro(int codvenda) const;
  TSomaParcelas totais(bool canceladas) const;
  TRQDados& dados_;
  bool porHora_ = false;
  int cliente_ = 0;
  TPeriodoHistorico periodo_;
};
