#pragma once
// "Consulta de CNPJ": the captcha of the federal company-registry page, the CNPJ and the typed
// captcha, and the company's data read from the answer. Callers put the record's CNPJ in
// (property CNPJ or EditCNPJ), show it modally and on OK read the fields of OvConsultaCNPJ1
// (also as the properties below).
#include <QDate>
#include <QDialog>

#include "services/lookups/ovconsultacnpj.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class TfrmPesquisaCNPJ : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString CNPJ READ cnpj WRITE setCnpj)
  Q_PROPERTY(QString RazaoSocial READ RazaoSocial)
  Q_PROPERTY(QDate Abertura READ Abertura)
  Q_PROPERTY(QString Fantasia READ Fantasia)
  Q_PROPERTY(QString Endereco READ Endereco)
  Q_PROPERTY(QString Numero READ Numero)
  Q_PROPERTY(QString Complemento READ Complemento)
  Q_PROPERTY(QString Bairro READ Bairro)
  Q_PROPERTY(QString Cidade READ Cidade)
  Q_PROPERTY(QString UF READ UF)
  Q_PROPERTY(QString CEP READ CEP)
  Q_PROPERTY(QString EndEletronico READ EndEletronico)
  Q_PROPERTY(QString Telefone READ Telefone)
  Q_PROPERTY(QString Situacao READ Situacao)
 public:
  explicit TfrmPesquisaCNPJ(QWidget* dono = nullptr);

  TOvConsultaCNPJ* OvConsultaCNPJ1;
  QTimer* Timer1;
  QLineEdit *EditCNPJ, *EditCaptcha;
  QLabel *Image1, *LabAtualizarCaptcha;
  QCheckBox* ckRemoveEspacosDuplos;
  QPushButton *ButBuscar, *btnOK;
  QLineEdit *EditTipo, *EditRazaoSocial, *EditAbertura, *EditEndereco, *EditNumero, *EditComplemento,
      *EditBairro, *EditCidade, *EditUF, *EditCEP, *EditSituacao, *EditFantasia, *EditCNAE1, *EditEmail,
      *EditTelefone;
  QListWidget* ListCNAE2;

  // Loads a new captcha into Image1 and empties the captcha field.
  Q_INVOKABLE void AtualizarCaptcha();
  // "Consultar": the query with the typed captcha; closes with OK when it succeeds.
  Q_INVOKABLE void Consultar();

  QString cnpj() const;
  void setCnpj(const QString& v);
  QString RazaoSocial() const { return OvConsultaCNPJ1->RazaoSocial; }
  QDate Abertura() const;
  QString Fantasia() const { return OvConsultaCNPJ1->Fantasia; }
  QString Endereco() const { return OvConsultaCNPJ1->Endereco; }
  QString Numero() const { return OvConsultaCNPJ1->Numero; }
  QString Complemento() const { return OvConsultaCNPJ1->Complemento; }
  QString Bairro() const { return OvConsultaCNPJ1->Bairro; }
  QString Cidade() const { return OvConsultaCNPJ1->Cidade; }
  QString UF() const { return OvConsultaCNPJ1->UF; }
  QString CEP() const { return OvConsultaCNPJ1->CEP; }
  QString EndEletronico() const { return OvConsultaCNPJ1->EndEletronico; }
  QString Telefone() const { return OvConsultaCNPJ1->Telefone; }
  QString Situacao() const { return OvConsultaCNPJ1->Situacao; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void primeiroTique();
  void mostrarResultado();
};
