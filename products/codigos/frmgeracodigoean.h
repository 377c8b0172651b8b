#pragma once
// "Gerar código EAN13": the settings of the automatic product codes. The workstation's
// "GeraDigitoEan13" and "Digito Inicial de Contagem" and the store's GS1 prefixes (GTIN_PAIS,
// GTIN_EMPRESA) are written on "&OK" (result 1) only; "&Cancelar" (7) writes nothing.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TLXQuery;

class TfrmGeraCodigoEAN : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGeraCodigoEAN(QWidget* dono = nullptr);

  TLXQuery* TBConfig;
  QCheckBox* ckGeraDigito;
  QLineEdit *edContagem, *edPais, *edEmpresa;
  QPushButton *btOK, *btCancelar;

  void done(int r) override;

 private:
  QString chave() const;
};
