#pragma once
// The payment plan of a document (table PARCELNTE): the plan computed from the payment panel's
// values, the instalment controller that writes it, the repository of the rows, the single
// cash instalment, and the binding of the panel's values to the controller.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TRQDados;
class ICamposVenda;
namespace zun::data {
class TDataSet;
}

// The payment type of a plan (PARCELNTE.TIPOENTRADA and VENDA.TIPOPAGAMENTO).
enum class FTipoPagamento : int { Vista = 0, PrazoComEntrada = 1, Prazo = 2 };

// The warning of the panel's label (lbSemEntrada).
inline const QString& TextoEntradaInvalida() {
  static const QString t = QStringLiteral("VALOR DA ENTRADA É INVÁLIDO");
  return t;
}

// The weekday name of a date: 1 "Domingo" ... 7 "Sábado" (Sunday first).
QString NomeDiaSemana(const QDate& data);

// The plan as the panel gives it.
struct TPlanoParcelas {
  FTipoPagamento TipoPagamento = FTipoPagamento::Vista;
  int TipodeJuros = 0;  // 0 simple, otherwise compound
  bool VencimentoFixo = true;
  int IntervalodeDias = 30;
  QString NumerodoDocumentoPrefixo;
  int NumerodoDocumento = 0;
  double JurosMes = 0;  // percent per month
  double Entrada = 0;
  double ValorTotal = 0;
  QDate DataPrimeiraParcela;
  int Finalizadora = 0;  // CODFINALIZADORA of the rows
  int Parcelas = 1;
};

// One instalment row (the PARCELNTE columns).
struct TLinhaParcela {
  int PARCELA = 0;
  QString BANCONUMCHEQUE, CHEQUE_AGENCIA;
  int TOTALPARCELAS = 1;
  int IDBANCO = 1;
  double VALORENTRADA = 0;
  double VALOR = 0;
  int TIPOENTRADA = 0;
  double JUROS = 0;
  double VALORTOTAL = 0;
  QString NUMDOC;
  int CODFINALIZADORA = 0;
  QDate DATA;
  double TotalParcela() const { return VALOR + JUROS; }
};

// What a generation gives: the rows (replacing the document's), the plan's values as the
// generation left them, and the label's state.
struct TResultadoPlano {
  QList<TLinhaParcela> Linhas;
  FTipoPagamento TipoPagamento = FTipoPagamento::Vista;
  int Parcelas = 1;
  double Entrada = 0;
  QDate DataPrimeiraParcela;
  int NumerodoDocumento = 0;
  double TotalGeralResultado = 0;
  // The label: empty optional leaves it as it was; an empty text hides it; a text shows it.
  std::optional<QString> Aviso;
  // The down payment was above the total: the rows go and no row is written.
  bool EntradaInvalida = false;
};

// The plan's rows, a pure function of the plan and of today. Amounts are rounded to 2 decimals
// and the last instalment takes the remainder, so the rows add up to the total; "Vencimento
// fixo" keeps the first date's day in every month, clamped to the month's end; a down payment
// above the total gives no rows and the warning.
TResultadoPlano CalculaPlanoParcelas(const TPlanoParcelas& plano, const QDate& hoje);

// The document's rows of PARCELNTE on the data module's connection.
class TRepositorioParcelas {
 public:
  explicit TRepositorioParcelas(TRQDados& dados) : dados_(dados) {}
  // The rows ordered by DATA, PARCELA.
  QList<TLinhaParcela> Linhas(int codnota) const;
  // Replaces the document's rows with these, in one transaction scope.
  void Substitui(int codnota, const QList<TLinhaParcela>& linhas);
  void Insere(int codnota, const TLinhaParcela& linha);
  void Apaga(int codnota);
  // Sum of VALOR of the document's rows (0 without rows).
  double Total(int codnota) const;
  bool TemParcelas(int codnota) const;

 private:
  TRQDados& dados_;
};

// The instalment controller of the workbench (owned as Parcelamento): the plan's fields, and
// LancaParcelas, which rewrites the document's rows.
class TControllerParcelas {
 public:
  // tabela: the instalment dataset reopened after each generation (may be null); label: the
  // panel's warning label (shown with a text, hidden with an empty one; may be empty).
  TControllerParcelas(TRQDados& dados, zun::data::TDataSet* tabela,
                      std::function<void(const QString&)> label = {});

  int ParcelAatual = 0;
  zun::data::TDataSet* Tabela = nullptr;
  std::function<void(const QString&)> FLabel;
  FTipoPagamento TipoPagamento = FTipoPagamento::Vista;
  int TipodeJuros = 0;
  bool VencimentoFixo = true;
  int IntervalodeDias = 30;
  QString NumerodoDocumentoPrefixo;
  int NumerodoDocumento = 0;
  double JurosMes = 0;
  double Entrada = 0;
  double ValorTotal = 0;
  QDate DataPrimeiraParcela;
  double TotalGeralResultado = 0;
  int ArredondaParcela = 0;
  int Parcelas = 1;
  // The document whose rows are written.
  int CodNota = 0;
  // "Today" (tests set their own); empty: the system's date.
  std::function<QDate()> Relogio;

  // The payment method of the rows: 0 or less reads as the current store's "DINHEIRO".
  int FinalizadoraParcelas();
  void SetFinalizadoraParcelas(int codigo);

  // Generates the plan and writes it (the document's rows replaced in one transaction); the
  // fields take the plan's values as the generation left them.
  TResultadoPlano LancaParcelas();

 private:
  QDate hoje() const;
  TRQDados& dados_;
  int FFinalizadoraParcelas = 0;
};

// LancaParcelaAVista: one cash instalment of the whole note (PARCELA 1, IDBANCO 1, the store's
// "DINHEIRO", dated NOTA_EMISSAO_DATA).
void LancaParcelaAVista(TRQDados& dados, const ICamposVenda& venda);

// The payment panel's values (the "Parcelas" tab).
struct TPainelParcelasValores {
  int TipoPagamento = 0;  // index of cbTipoPagamento
  bool VencimentoFixo = true;
  int IntervalodeDias = 30;
  QString Prefixo;
  int Contador = 0;
  double Entrada = 0;
  QDate Inicio;
  int IDFPAG = 0;  // the payment method of TBMFpag
  int Parcelas = 1;
};

// CalculaParcelasNota: fills the controller from the panel and the document (VALORTOTALNOTA,
// CODVENDA), the payment method's TIPOJUROS and JUROSMES and the store's ARREDONDAPARCELA, and
// runs the generation. The caller copies the plan's values back to the header.
TResultadoPlano CalculaParcelasNota(TRQDados& dados, TControllerParcelas& controle,
                                    const TPainelParcelasValores& painel, const ICamposVenda& venda);
