#pragma once
// The two small dialogs of the cutting layouts: "Selecionar tipo de desossa" (name, model and
// source product of a layout) and "Novo corte" (the name of a cut).
#include "registry/pickers/dialogoseletor.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class TRQDados;

class tfrmrq_seltipodesossa : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(int CodProduto READ CodProduto)
 public:
  explicit tfrmrq_seltipodesossa(QWidget* dono = nullptr, TRQDados* dados = nullptr);

  QLineEdit* edNome = nullptr;
  QList<QRadioButton*> rbModelos;  // GRUPO 1 to 6
  QLineEdit* edProduto = nullptr;
  QLabel* lbProduto = nullptr;

  // The found product (0 when none), the name and the model (1 to 6).
  int CodProduto() const { return codProduto_; }
  QString Nome() const;
  int Grupo() const;
  // For an edit: the layout's name, product and model.
  void Preenche(const QString& nome, int produto, int grupo);
  // Looks the search text up and shows the found product's name (or nothing).
  void ProcuraProduto();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void mostraProduto(int produto);
  void confirma();
  TRQDados& dados_;
  int codProduto_ = 0;
};

class TfrmNovoCorte : public TDialogoSeletor {
  Q_OBJECT
  Q_PROPERTY(QString Descricao READ Descricao)
 public:
  explicit TfrmNovoCorte(QWidget* dono = nullptr);
  QLineEdit* edDescricao = nullptr;
  QString Descricao() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void confirma();
};
