#pragma once
// A group of radio buttons tied to a field of a dataset: each button stores its own value, the
// checked one follows the current row, and a click puts the row in edit and stores its value.
#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QVariant>

class QButtonGroup;
namespace zun::data {
class TDataSet;
}

class TGrupoOpcoes : public QGroupBox {
  Q_OBJECT
 public:
  // One button per caption, with the value beside it; the buttons stand side by side or one
  // under the other.
  TGrupoOpcoes(const QString& titulo, const QList<QPair<QVariant, QString>>& opcoes, bool emLinha,
               QWidget* pai = nullptr);
  void Ligar(zun::data::TDataSet* dataset, const QString& campo);
  // The value of the checked button; empty when none is.
  QVariant Valor() const;
  int Indice() const;
  QButtonGroup* Grupo() const { return grupo_; }

 Q_SIGNALS:
  // The operator chose another button (after the field took its value).
  void escolhido();

 private:
  void mostra();
  QButtonGroup* grupo_;
  QList<QVariant> valores_;
  QPointer<zun::data::TDataSet> dataset_;
  QString campo_;
  bool mostrando_ = false;
};
