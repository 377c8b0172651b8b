#pragma once
// The small dialogs of the NF-e cancellation, voiding and renumbering: F8 clicks OK, Esc closes,
// Enter moves to the next control; an OK whose checks refuse shows the message, puts the focus on
// the field and keeps the dialog open.
#include <QDialog>
#include <functional>

class QDateEdit;
class QTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;

// What the dialogs share: the keys, the OK and Cancel buttons and the checks run on OK.
class TDialogoNFe : public QDialog {
  Q_OBJECT
 public:
  explicit TDialogoNFe(QWidget* parent = nullptr);
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancelar = nullptr;
  // The checks of OK (raise ERecusa); empty: none.
  std::function<void()> Confere;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // The buttons row with the given captions.
  QWidget* botoes(const QString& ok, const QString& cancelar);
  // An upper-case edit (the justifications).
  QLineEdit* caixaMaiuscula(const char* nome);
  QLineEdit* caixa(const char* nome, bool somenteLeitura = false);
  void confirma();
};

// "Tipo de Cancelamento": XML, Chave NFe or Cancelar, kept in vTipo.
class TfrmEscolheTipoCancelamentoNFe : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEscolheTipoCancelamentoNFe(QWidget* parent = nullptr);
  QString vTipo;
  QPushButton *btnXML = nullptr, *btnChave = nullptr, *btnCancelar = nullptr;
};

// "Cancelamento da NFe" of a note file: key, lot and total shown, the authorisation's date and
// time, the justification.
class TfrmCancelaNFE : public TDialogoNFe {
  Q_OBJECT
 public:
  explicit TfrmCancelaNFE(QWidget* parent = nullptr);
  QLineEdit *edChave = nullptr, *edLote = nullptr, *edValor = nullptr, *edJusiticativa = nullptr;
  QDateEdit* edData = nullptr;
  QTimeEdit* edHora = nullptr;
};

// "Cancelamento da NFe" by key: key, lot, protocol and justification typed.
class TfrmCancelaNFEPelaChave : public TDialogoNFe {
  Q_OBJECT
 public:
  explicit TfrmCancelaNFEPelaChave(QWidget* parent = nullptr);
  QLineEdit *edChave = nullptr, *edLote = nullptr, *edProtocolo = nullptr, *edJusiticativa = nullptr;
};

// "Inutilizar NFe": the emitter's CNPJ, year, series and number, the justification.
class TfrmInutilizarNFe : public TDialogoNFe {
  Q_OBJECT
 public:
  explicit TfrmInutilizarNFe(QWidget* parent = nullptr);
  QLineEdit *edCNPJ = nullptr, *edAno = nullptr, *edSerie = nullptr, *edInicio = nullptr,
            *edJusiticativa = nullptr;
  // Not read by the voiding: hidden.
  QComboBox* edModelo = nullptr;
};

// "Senha": the service code of the renumbering.
class TfrmSenhaNota : public TDialogoNFe {
  Q_OBJECT
 public:
  explicit TfrmSenhaNota(QWidget* parent = nullptr);
  QLineEdit* edSenha = nullptr;
};

// "Sequência numérica NFe": the next NF-e number; Enter in the number clicks OK.
class TfrmAjustaNumeroNota : public TDialogoNFe {
  Q_OBJECT
 public:
  explicit TfrmAjustaNumeroNota(QWidget* parent = nullptr);
  QLineEdit* edNota = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// "Muda Status NFe": an empty form.
class TfrmStatusNFE : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmStatusNFE(QWidget* parent = nullptr);
};
