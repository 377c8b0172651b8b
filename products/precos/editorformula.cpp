/*
 * Holds the parts shared by formula editors: the button panels, the insertion of their texts into
 * a memo, number fields, the saving of formulas, and the footer and keys. A panel button only
 * calls the inserir function it was given, so the editor decides where the text goes. InsereNoMemo
 * takes the memo's text, selection and cursor, lets InsereTextoFormula work out the new state
 * without touching a widget, and writes the result back.
 */
#include "products/precos/editorformula.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "base/formato.h"
#include "core/lxquery.h"
#include "core/rqdados.h"

TEstadoMemo InsereTextoFormula(const TEstadoMemo& memo, const QString& botao) {
  // A button without text stands for one space.
  const QString texto = botao.isEmpty() ? QStringLiteral(" ") : botao;
  TEstadoMemo r = memo;
  const int abre = texto.indexOf(QLatin1Char('('));
  // Without a parenthesis in the button's text it replaces the selection, or goes in at the
  // cursor. With one and nothing selected, the cursor steps back inside: "F()" at the end of "2+"
  // gives "2+F()" with the cursor at 2 + 3 - 1 = 4, between the parentheses.
  if (abre < 0 || memo.selecaoTamanho == 0) {
    const int inicio = memo.selecaoTamanho > 0 ? memo.selecaoInicio : memo.cursor;
    r.texto = memo.texto.left(inicio) + texto + memo.texto.mid(inicio + memo.selecaoTamanho);
    r.cursor = inicio + int(texto.size());
    if (abre >= 0) r.cursor -= 1;
  } else {
    // Wraps the selection instead of replacing it. With x selected in "2+x", "F()" splits into
    // "F(" and ")". The first goes in at 2, giving "2+F(x", and the second at 2 + 2 + 1 = 5,
    // giving "2+F(x)". The cursor ends at 5, just before the closing parenthesis.
    const QString antes = texto.left(abre + 1);
    const QString depois = texto.mid(abre + 1, memo.selecaoTamanho);
    int pos = memo.selecaoInicio;
    r.texto = memo.texto.left(pos) + antes + memo.texto.mid(pos);
    pos += int(antes.size()) + memo.selecaoTamanho;
    r.texto = r.texto.left(pos) + depois + r.texto.mid(pos);
    r.cursor = pos + int(depois.size()) - 1;
  }
  // Keeps the cursor within the text, as the caller passes it on to QTextCursor.
  r.cursor = qBound(0, r.cursor, int(r.texto.size()));
  r.selecaoInicio = r.cursor;
  r.selecaoTamanho = 0;
  return r;
}

void InsereNoMemo(QPlainTextEdit* memo, const QString& botao) {
  QTextCursor c = memo->textCursor();
  TEstadoMemo e;
  e.texto = memo->toPlainText();
  e.selecaoInicio = c.selectionStart();
  e.selecaoTamanho = c.selectionEnd() - c.selectionStart();
  e.cursor = c.position();
  const TEstadoMemo r = InsereTextoFormula(e, botao);
  // Replaces the whole text, which resets the cursor and the undo history. The cursor is therefore
  // taken again from the memo and placed by hand.
  memo->setPlainText(r.texto);
  c = memo->textCursor();
  c.setPosition(r.cursor);
  memo->setTextCursor(c);
  memo->setFocus();
}

QWidget* BotoesOperadores(QWidget* dono, const std::function<void(const QString&)>& inserir) {
  struct Operador {
    const char* caption;
    const char* dica;
  };
  // The spaces are part of what is inserted, so " div " does not run into the names beside it. The
  // button itself shows the caption trimmed.
  static const Operador operadores[] = {
      {" + ", "somar"},
      {" - ", "Subtrair"},
      {" * ", "multiplicação"},
      {" / ", "dividir"},
      {" div ", "divisão inteira (trunca o resultado)"},
      {" mod ", "módulo (resto de divisão 9 mod 4 = 1)"},
      {"^", "Potência"},
      {"%", "Porcentagem"},
      {" = ", "igual"},
      {" <> ", "diferente"},
      {" < ", "menor que"},
      {" > ", "Maior que"},
      {" <= ", "menor ou igual"},
      {" >= ", "maior ou igual"},
      {" and ", "Valor lógico e"},
      {" or ", "Valor lógico ou"},
      {" xor ", "OU exclusivo"},
      {" not ", "Não \"lógico\""},
      {"!", "facultativo"},
      {" := ", "atribuir à variável"},
      {"(", "Parêntese"},
      {")", "Parêntese"},
      {".", "ponto decimal"},
      {"E", "Expoente em notação científica"},
      {"'", "delimitador para constantes do tipo string"},
  };
  auto* w = new QWidget(dono);
  w->setObjectName(QStringLiteral("pnOperadores"));
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(2);
  int i = 0;
  // The counter runs on through digits and operators, ten to a row: the digits fill row 0, and the
  // first operator, number 10, starts row 1. It also forms the object name, so inserting an
  // operator in the table renames those after it.
  auto adiciona = [&](const QString& caption, const QString& dica) {
    auto* b = new QPushButton(caption.trimmed().isEmpty() ? caption : caption.trimmed(), w);
    b->setObjectName(QStringLiteral("btOperador%1").arg(i));
    b->setToolTip(dica);
    // Inside a dialog a push button is auto-default and could be pressed by Enter. Together with
    // NoFocus this leaves the keyboard with the memo.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(44);
    // The function and the caption are captured by copy, since both references are gone by the
    // time of a click.
    QObject::connect(b, &QPushButton::clicked, w, [inserir, caption] { inserir(caption); });
    g->addWidget(b, i / 10, i % 10);
    ++i;
  };
  for (int d = 0; d <= 9; ++d) adiciona(QString::number(d), QStringLiteral("dígito %1").arg(d));
  for (const Operador& o : operadores) adiciona(QString::fromUtf8(o.caption), QString::fromUtf8(o.dica));
  return w;
}

QWidget* BotoesVariaveis(QWidget* dono, const QStringList& nomes,
                         const std::function<void(const QString&)>& inserir) {
  auto* w = new QWidget(dono);
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(2);
  int i = 0;
  for (const QString& n : nomes) {
    auto* b = new QPushButton(n, w);
    b->setObjectName(QStringLiteral("btVar") + n);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QPushButton::clicked, w, [inserir, n] { inserir(n); });
    // Four to a row, as names are wider than operators: the sixth, with i = 5, goes to row 1,
    // column 1.
    g->addWidget(b, i / 4, i % 4);
    ++i;
  }
  return w;
}

double NumeroDoEdit(const QLineEdit* e) {
  QString t = e->text().trimmed();
  // A dot is always a thousands mark and the comma is the decimal one: "1.234,56" becomes
  // "1234.56", and "1.5" reads as 15. Text that is not a number, or none, gives 0.
  t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  return t.toDouble();
}

// Shows two decimals, so a value read back from the field has lost the digits after them.
QString TextoResultado(double v) { return FormatFloat(QStringLiteral("###,###,###,##0.00"), v); }

void MostraNoEdit(QLineEdit* e, double v) { e->setText(TextoResultado(v)); }

void GravaFormulasDaLoja(TRQDados& dados, const QList<QPair<QString, QString>>& colunas) {
  TLXQuery* c = dados.TBConfig;
  if (!c->Active()) c->Open();
  // All columns go into one edit and one post, so they are saved together. On a failure, such as
  // an unknown column, the edit is cancelled so that the shared table is not left in edit mode,
  // and the exception goes on to the caller.
  c->Edit();
  try {
    for (const auto& [coluna, texto] : colunas) c->FieldByName(coluna).SetAsString(texto);
    c->Post();
  } catch (...) {
    c->Cancel();
    throw;
  }
}

// The layout is returned without a parent, so the caller must add it to the editor's own layout.
QHBoxLayout* BotoesDoEditor(QPushButton* padrao, QPushButton* ok, QPushButton* cancelar) {
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(padrao);
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  return botoes;
}

// Returns true when the key was used here. On false the editor should pass it on to its base
// class.
bool TeclaDoEditor(QDialog& editor, QKeyEvent* e, QPushButton* ok, QPushButton* padrao) {
  switch (e->key()) {
    case Qt::Key_F8:
      ok->click();
      return true;
    case Qt::Key_Escape:
      editor.reject();
      return true;
    case Qt::Key_F5:
      padrao->click();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter acts as Tab, so it moves to the next field and does not press a default button.
      // sendEvent delivers before it returns, which is why the event can live on the stack.
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QCoreApplication::sendEvent(&editor, &tab);
      return true;
    }
    default:
      return false;
  }
}
