#pragma once
// "Selecionar Certificado": the certificates of the store that have a CNPJ, one row each, and
// the serial number of the chosen one.
#include <QDialog>
#include <QList>
#include <QStringList>

class QTableWidget;

class TfrSelecionarCertificado : public QDialog {
  Q_OBJECT
 public:
  // linhas: serial number, company name, CNPJ, expiry date and certifying authority.
  explicit TfrSelecionarCertificado(const QList<QStringList>& linhas, QWidget* parent = nullptr);
  // The serial number of the selected row; empty when none.
  QString NumeroSerie() const;

  QTableWidget* StringGrid1 = nullptr;
};
