#pragma once
// A money amount in Portuguese words, as receipts and promissory notes print it.
#include <QString>

enum TOvExtensoFormato { extPadrao, extDolar };

class TOvExtenso {
 public:
  double Valor() const { return valor_; }
  // Rebuilds Texto; above 999999999999.99 raises "Valor acima do permitido" and keeps the state.
  void setValor(double valor);
  const QString& Texto() const { return texto_; }

  QString StrMoeda = QStringLiteral("Real");
  QString StrMoedas = QStringLiteral("Reais");
  QString StrCentavo = QStringLiteral("Centavo");
  QString StrCentavos = QStringLiteral("Centavos");

  bool ZeroAEsquerda() const { return zeroAEsquerda_; }
  void setZeroAEsquerda(bool zero);
  TOvExtensoFormato Formato() const { return formato_; }
  void setFormato(TOvExtensoFormato formato);

  QString ValorToTexto(double valor, TOvExtensoFormato formato = extPadrao);
  // Words of one group of three digits ("101" gives "Cento e Um").
  static QString GrupoPorExtenso(const QString& tresDigitos);

 private:
  double valor_ = 0;
  QString texto_;
  bool zeroAEsquerda_ = true;
  TOvExtensoFormato formato_ = extPadrao;
  bool construido_ = false;  // Texto matches valor_ and the current settings
};
