#pragma once
// Picker of the certificates of a store, shown by the store back ends' SelecionarCertificado.
#include <QDialog>
#include <QStringList>

#include "fiscal/dfe/security/seguranca.h"

class QLabel;
class QTableWidget;
class QDialogButtonBox;

// The columns of one certificate in the picker.
QStringList ColunasCertificado(const TDadosCertificado& d);

class TfrmSelecionarCertificado : public QDialog {
  Q_OBJECT
 public:
  TfrmSelecionarCertificado(const TListaCertificados& lista, const QString& titulo, const QString& texto,
                            QWidget* parent = nullptr);
  // Index of the chosen certificate in the list, -1 when none.
  int Escolhido() const;

 private:
  QLabel* lbTexto;
  QTableWidget* gdCertificados;
  QDialogButtonBox* btBotoes;
};

// Installs this picker as the program's certificate picker (TDFeSSL::RegistrarSeletorCertificado).
void RegistrarSeletorCertificadoQt();
