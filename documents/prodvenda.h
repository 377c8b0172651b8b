#pragma once
// One item of a commercial document (a PRODVENDA row) and the unit factor of its entry unit.
// QUANTIDADE and the unit price are in the unit the item was entered in; ITEMBALAGEN holds that
// unit's factor F and PRECOCUSTO the price of one base unit, so PRECOCUSTO × F is the unit
// price of the line. Stock moves by QUANTIDADE × F.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The unit factor F of a stored or chosen factor: 0, negative, empty or not a number reads as 1.
double FatorUnidade(double fator);
double FatorUnidade(const QVariant& fator);

// The price of one entry unit of a line: PRECOCUSTO × F.
double PrecoUnitarioItem(double precocusto, const QVariant& itembalagen);

// The approximate tax burden of a line: (entry-unit price × QUANTIDADE − DESCONTOVALOR) ×
// ALIQUOTANACIONAL / 100.
double TotalTributoItem(double precocusto, const QVariant& itembalagen, double quantidade,
                        double descontovalor, double aliquotanacional);

// A PRODVENDA row in memory: the columns read or set, by upper-case name.
class TProdVenda {
 public:
  QVariant Valor(const QString& coluna) const;
  void Definir(const QString& coluna, const QVariant& valor);
  bool Tem(const QString& coluna) const;
  // The columns held, in upper case.
  QStringList Colunas() const { return valores_.keys(); }

  int CODVENDA() const { return Valor(QStringLiteral("CODVENDA")).toInt(); }
  int CODPRODUTO() const { return Valor(QStringLiteral("CODPRODUTO")).toInt(); }
  int INDICEVENDA() const { return Valor(QStringLiteral("INDICEVENDA")).toInt(); }
  double QUANTIDADE() const { return Valor(QStringLiteral("QUANTIDADE")).toDouble(); }
  QString NOME() const { return Valor(QStringLiteral("NOME")).toString(); }

  // F of the line (ITEMBALAGEN read as a factor).
  double Fator() const { return FatorUnidade(Valor(QStringLiteral("ITEMBALAGEN"))); }
  // The entry-unit price of the line, PRECOCUSTO × F: the one reading of a line's price.
  double PrecoUnitario() const;
  // Stores a unit price given in the entry unit of factor `fator`: ITEMBALAGEN := F and
  // PRECOCUSTO := unit price / F, rounded to the column's 4 decimals.
  void DefinePrecoUnitario(double unitario, double fator);
  // The quantity of base units the line moves: QUANTIDADE × F.
  double QuantidadeBase() const { return QUANTIDADE() * Fator(); }

 private:
  QVariantMap valores_;
};

// The PRODVENDA columns that the document's items are written and read with (the item view
// selects them all).
const QStringList& ColunasProdVenda();
