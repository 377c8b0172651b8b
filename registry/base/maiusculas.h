#pragma once
// Edits whose text is typed in upper case: the validator turns every letter typed or pasted
// into its capital, and with `soLetras` accepts only the letters A to Z.
#include <QValidator>

class QLineEdit;

class TValidadorMaiusculas : public QValidator {
  Q_OBJECT
 public:
  explicit TValidadorMaiusculas(QObject* dono, bool soLetras = false);
  State validate(QString& texto, int& posicao) const override;
  // Sets the validator on the edit.
  static void Aplicar(QLineEdit* edit, bool soLetras = false);

 private:
  bool soLetras_;
};
