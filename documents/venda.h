#pragma once
// One commercial document of table VENDA (its kind in TIPOREGISTRO, its NF-e status in
// STATUSNFE), the texts of the kinds, and the test of an authorised NF-e that every part of the
// workbench and the purchase import share.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace zun::data {
class TDataSet;
}

// The kinds of document (column TIPOREGISTRO).
enum TTipoRegistroVenda : int {
  trNFe = 0,
  trVendaPDV = 1,
  trCompra = 2,
  trVendaOrcamento = 3,
  trVendaCancelada = 4,
  trCompraCancelada = 5,
  trCompraOrcamento = 6,
  trSuprimento = 7,
  trSangria = 8,
  trCompraExcluida = 9,
  trCompraImportada = 12,
  trVendaImportada = 13
};

// True when the status of the note's last SEFAZ answer, trimmed, is "100" (authorised) or "150"
// (authorised out of time).
bool NotaAutorizada(const QString& statusnfe);

// The text of a kind ("Situação" of the list): kind 0 is "NF-e Emitida" once authorised and
// "NF-e" before; a kind without a text gives an empty one.
QString DescricaoTipoRegistro(int tiporegistro, const QString& statusnfe);

// The columns of a document as the routines shared by the header dataset and the import read
// and write them: a row type in memory, or the current row of a dataset.
class ICamposVenda {
 public:
  virtual ~ICamposVenda() = default;
  virtual QVariant Valor(const QString& coluna) const = 0;
  virtual void Definir(const QString& coluna, const QVariant& valor) = 0;

  QString Texto(const QString& coluna) const { return Valor(coluna).toString(); }
  int Inteiro(const QString& coluna) const { return Valor(coluna).toInt(); }
};

// A VENDA row in memory: the columns read or set, by upper-case name.
class TVenda : public ICamposVenda {
 public:
  QVariant Valor(const QString& coluna) const override;
  void Definir(const QString& coluna, const QVariant& valor) override;
  bool Tem(const QString& coluna) const;
  // The columns held, in upper case.
  QStringList Colunas() const { return valores_.keys(); }

  int CODVENDA() const { return Inteiro(QStringLiteral("CODVENDA")); }
  int TIPOREGISTRO() const { return Inteiro(QStringLiteral("TIPOREGISTRO")); }
  QString STATUSNFE() const { return Texto(QStringLiteral("STATUSNFE")); }
  bool Autorizada() const { return NotaAutorizada(STATUSNFE()); }

 private:
  QVariantMap valores_;
};

// The current row of a dataset over VENDA (the header dataset while inserting or editing).
class TCamposVendaDataSet : public ICamposVenda {
 public:
  explicit TCamposVendaDataSet(zun::data::TDataSet& d) : d_(d) {}
  QVariant Valor(const QString& coluna) const override;
  void Definir(const QString& coluna, const QVariant& valor) override;

 private:
  zun::data::TDataSet& d_;
};
