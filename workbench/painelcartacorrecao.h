#pragma once
// The tab " Carta de Correção " of the document editor: the document's letters, the current
// letter's text, status and moment, the note file to use and the fixed observations.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TCartasCorrecao;
namespace zun::data {
class TDataBinder;
class TDataSetModel;
}  // namespace zun::data

class TPainelCartaCorrecao : public QWidget {
  Q_OBJECT
 public:
  TPainelCartaCorrecao(TCartasCorrecao& cartas, QWidget* parent = nullptr);

  QTableView* gridListaCC = nullptr;
  QPushButton *btnNovaCarta = nullptr, *btnTransmiteCCE = nullptr;
  QPlainTextEdit* edMemoCCe = nullptr;
  QLineEdit *edIdStatus = nullptr, *edStatus = nullptr, *edDataHora = nullptr, *edArquivoCCE = nullptr;
  QCheckBox* chkEditado = nullptr;
  QLabel* lbObservacoes = nullptr;
  // The answers kept out of sight.
  QPlainTextEdit* MemoResp = nullptr;

  // dtCartaCorrecaoDataChange: the buttons and the current letter's boxes.
  void dtCartaCorrecaoDataChange();

 private:
  TCartasCorrecao& cartas_;
  zun::data::TDataSetModel* modelo_ = nullptr;
  zun::data::TDataBinder* binder_ = nullptr;
};
