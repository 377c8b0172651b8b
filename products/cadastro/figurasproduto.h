#pragma once
// The figures of the product being edited, shown under its prices: the approximate tax of the
// sale price, the real margin, the computed cost, the suggested sale price and the check of the
// CST against the output tax. One function of the product's values and the store's
// configuration; the store formulas are evaluated by the data module's evaluators, passed in.
// Also the output tax codes: the "ICMS de venda" items and what choosing one fills in.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TRQDados;

struct TValoresProduto {
  double precoCompra = 0;       // C
  double precoVenda = 0;        // V
  double icmsEntrada = 0;       // I
  double ipiEntrada = 0;        // P
  double margemIdeal = 0;       // M
  double comissao = 0;          // K
  double aliquotaSaida = 0;     // the rate of the output tax code
  double aliquotaNacional = 0;  // the NCM's approximate tax rate (0 without a TIPI row)
  QString situacaoTributaria;   // the CST
  QString tributoSaida;         // the output tax code
};

struct TConfigFiguras {
  bool aberta = true;  // the configuration row could be read
  double pis = 0, cofins = 0, impRenda = 0, contrSocial = 0, despOperar = 0;
  QString calcMargRealEstimado;
  QString formMargBruta, formPrecoCusto, formCustoComer, formPrecoSuger;
};

// The data module's evaluators (each may raise on a formula it cannot read or evaluate).
struct TAvaliadores {
  std::function<double(const QString&, double preco_compra, double icms_entrada, double preco_venda,
                       double ipi_entrada)>
      margemBruta;
  std::function<double(const QString&, double desp_operacionais, double preco_compra, double icms_entrada,
                       double ipi_entrada)>
      precoCusto;
  std::function<double(const QString&, double pis, double cofins, double imposto_de_renda,
                       double contrib_social, double desp_operacionais, double comissao, double margem_lucro,
                       double tributo_saida)>
      custoComercializacao;
  std::function<double(const QString&, double preco_compra, double preco_compra_calculado, double ipi_entrada,
                       double icms_entrada, double comercializacao)>
      precoVenda;
  static TAvaliadores Do(TRQDados& dados);
};

struct TFigurasProduto {
  double impostoAproximado = 0;  // IMPOSTOAPROXIMADO
  QString margemReal;            // MARGEMREAL
  double precoCustoCalc = 0;     // PRECOCUSTOCALC
  double precoSugerido = 0;      // PRECOSUGERIDO
  // VALIDATRIBUTO: set only when the store has a gross-margin formula (else the check label keeps
  // its last text).
  std::optional<QString> validaTributo;
};

TFigurasProduto CalculaFiguras(const TValoresProduto& p, const TConfigFiguras& c, const TAvaliadores& a);

// "OK" or "ERRO (Combinação CST com Tributo de Saída, errados)".
QString ValidaCST(const QString& cst, const QString& tributoSaida);

// One item of the "ICMS de venda" combo: its text and its stored value.
struct TItemTributo {
  QString texto;
  QString valor;
};
// The item of a TRIBUTOS row (rate and type).
TItemTributo ItemTributo(double valor, const QString& tipo);
// The three fixed items that follow the rates.
QList<TItemTributo> ItensTributoFixos();

// What choosing an output tax fills in; nothing for "Isento" and "Não Incidente".
struct TEscolhaTributo {
  int cefop = 0;
  int csosn = 0;
  QString cst;
};
std::optional<TEscolhaTributo> EscolhaTributo(const QString& textoCombo);
