#pragma once
// The page "PESQUISA": the search panel and the document list grdNotas over the header
// dataset, with the "Situação" column painted by the document's kind.
#include <QWidget>

#include "workbench/filtronotas.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TNotasLancadas;
namespace zun::data {
class TDataSetModel;
}

// The colours of the "Situação" cell of a kind (brush and text; invalid: the grid's own).
struct TCoresSituacao {
  QColor fundo, texto;
};
TCoresSituacao CoresSituacao(int tiporegistro);

class TPainelNotas : public QWidget {
  Q_OBJECT
 public:
  TPainelNotas(TNotasLancadas& notas, QWidget* parent = nullptr);

  // The filter of the panel's choices (the person of the last person search included).
  TFiltroNotas Filtro() const;
  // Filtra_Notas: with "Cliente/Fornecedor", the person search runs first; cancelled, the list
  // stays as it was.
  void Filtra_Notas();

  QComboBox* cbPesquisa = nullptr;
  QLabel* lbPesquisa = nullptr;
  QLineEdit* edPesquisa = nullptr;
  QPushButton* btnPesquisar = nullptr;
  QDateEdit* DI = nullptr;
  QDateEdit* DF = nullptr;
  QCheckBox* chkEmissao = nullptr;
  QCheckBox* chkEntrada = nullptr;
  QCheckBox* chkImportacao = nullptr;
  QCheckBox* chkIgnorarDatas = nullptr;
  QComboBox* cbStatus = nullptr;
  QTableView* grdNotas = nullptr;
  QLabel* lbSemNotas = nullptr;

 Q_SIGNALS:
  // Double click: with rows the edit action, with none the new-document action.
  void editarPedido();
  void novoPedido();

 private:
  void mostraSemNotas();
  TNotasLancadas& notas_;
  zun::data::TDataSetModel* modelo_ = nullptr;
  int pessoaCodigo_ = 0, pessoaTipo_ = 0;
};
