#pragma once
// Controls of the registry forms, made under their object names (tests and callers find them
// by name). Buttons never press themselves on Enter: the form decides what Enter does.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

template <class W>
W* Controle(QWidget* dono, const char* nome) {
  auto* w = new W(dono);
  w->setObjectName(QLatin1String(nome));
  return w;
}

inline QPushButton* Botao(QWidget* dono, const char* nome, const QString& caption) {
  auto* b = Controle<QPushButton>(dono, nome);
  b->setText(caption);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

// A line edit of the edit panels, limited to the field's size when given.
inline QLineEdit* Edit(QWidget* dono, const char* nome, int tamanho = 0) {
  auto* e = Controle<QLineEdit>(dono, nome);
  if (tamanho > 0) e->setMaxLength(tamanho);
  return e;
}
