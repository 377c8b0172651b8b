/*
 * Capitals are made inside validate itself: Qt passes the edit's text by reference and puts the
 * changed text back, so no separate signal handler is needed.
 */
#include "registry/base/maiusculas.h"

#include <QLineEdit>

TValidadorMaiusculas::TValidadorMaiusculas(QObject* dono, bool soLetras)
    : QValidator(dono), soLetras_(soLetras) {}

QValidator::State TValidadorMaiusculas::validate(QString& texto, int& posicao) const {
  texto = texto.toUpper();
  if (soLetras_)
    for (QChar c : texto)
      if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return Invalid;
  return Acceptable;
}

void TValidadorMaiusculas::Aplicar(QLineEdit* edit, bool soLetras) {
  edit->setValidator(new TValidadorMaiusculas(edit, soLetras));
}
