#pragma once
// What the two formula editors share: the rule that inserts a button's text into a formula memo,
// the operator buttons with their hints, the sample edits read as numbers, and the store's formula
// columns written on OK.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TRQDados;

// A memo's text with its selection and caret (0-based positions).
struct TEstadoMemo {
  QString texto;
  int selecaoInicio = 0;
  int selecaoTamanho = 0;
  int cursor = 0;
};

// Inserts a button's text (an empty text counts as one blank). Without "(" or without a selection
// it replaces the selection at the caret (with "(" the caret then moves one place left); with "("
// around a selection, the part up to the "(" goes before the selection and the rest (at most as
// long as the selection) after it, and the caret ends one place left of the end.
TEstadoMemo InsereTextoFormula(const TEstadoMemo& memo, const QString& botao);
void InsereNoMemo(QPlainTextEdit* memo, const QString& botao);

// The operator buttons (caption and hint), in a grid; each click calls inserir with its caption.
QWidget* BotoesOperadores(QWidget* dono, const std::function<void(const QString&)>& inserir);
// Buttons that insert the names of variables.
QWidget* BotoesVariaveis(QWidget* dono, const QStringList& nomes,
                         const std::function<void(const QString&)>& inserir);

// A sample edit: its number (0 when empty or not a number), and a number shown in it.
double NumeroDoEdit(const QLineEdit* e);
void MostraNoEdit(QLineEdit* e, double v);
// "###,###,###,##0.00".
QString TextoResultado(double v);

// Writes formula columns of the store's configuration row (column -> text) and posts it.
void GravaFormulasDaLoja(TRQDados& dados, const QList<QPair<QString, QString>>& colunas);

// The editors' bottom row: the default formula on the left, OK and Cancel on the right.
QHBoxLayout* BotoesDoEditor(QPushButton* padrao, QPushButton* ok, QPushButton* cancelar);
// The editors' keys: F8 is OK, Esc cancels, F5 restores the default formula, Enter moves on.
// False for any other key.
bool TeclaDoEditor(QDialog& editor, QKeyEvent* e, QPushButton* ok, QPushButton* padrao);
