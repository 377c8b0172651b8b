#pragma once
// A supplier's note as the import records it: the columns of its IMPORTAXML header row, of each
// PRODIMPXML item row, of the supplier (FORNECEDORES) and of the carrier (TRANSPORTADORA), read
// from the note model with every amount, text and clock reading exactly as the file carries
// them. A plain class: no widgets, no SQL.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <vector>

#include "base/tdatetime.h"

class TNFe;
struct TDetCollectionItem;

class TNotaImportada {
 public:
  explicit TNotaImportada(const TNFe& nfe) : nfe_(nfe) {}

  // The note number as IDNOTA keeps it (decimal text, at most 20 characters).
  QString IdNota() const;
  // The header columns taken from the note (everything but the keys, the partner kind, the
  // carrier key, the import date and the state columns).
  QVariantMap Cabecalho() const;
  // The item columns taken from the note item (everything but the keys and the first guesses):
  // ICMS only for an item without a service tax group, IPI only with an enquadramento code,
  // PIS and COFINS by their CST.
  static QVariantMap Item(const TDetCollectionItem& det);
  std::vector<QVariantMap> Itens() const;
  // The supplier's columns from the emitter (CPF_CNPJ as the digits, COD_CIDADE not included).
  QVariantMap Fornecedor() const;
  // The carrier's columns; empty when the note names no carrier document.
  QVariantMap Transportadora() const;

  QString DocumentoEmitente() const;
  QString DocumentoDestinatario() const;
  QString DocumentoTransportadora() const;
  QString EstadoOrigem() const;
  QString EstadoDestino() const;
  int MunicipioEmitente() const;
  // "Simples Nacional", "Simples Nacional excesso" or "Regime Normal".
  QString RegimeTributario() const;

  // A clock reading of the file as its date, time and date-time parts (never through a zone):
  // empty for a value not set. The date-time is a UTC value whose parts are the file's digits.
  static QVariant Data(TDateTime v);
  static QVariant Hora(TDateTime v);
  static QVariant DataHora(TDateTime v);
  // The digits of a document (punctuation stripped).
  static QString Digitos(const QString& documento);

 private:
  const TNFe& nfe_;
};
