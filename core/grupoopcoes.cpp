/*
 * Keeps a set of radio buttons and a dataset field in step, in both directions. A click goes
 * through the idClicked handler into the field, and the dataset's signals bring its changes back
 * through mostra. The button's id is its index in valores_, which links the two paths, and
 * mostrando_ keeps a refresh from being taken for a click.
 */
#include "core/grupoopcoes.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

#include "platform/data/dbdataset.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

TGrupoOpcoes::TGrupoOpcoes(const QString& titulo, const QList<QPair<QVariant, QString>>& opcoes, bool emLinha,
                           QWidget* pai)
    : QGroupBox(titulo, pai), grupo_(new QButtonGroup(this)) {
  auto* l = emLinha ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
  l->setContentsMargins(6, 2, 6, 2);
  for (int i = 0; i < opcoes.size(); ++i) {
    auto* b = new QRadioButton(opcoes[i].second, this);
    grupo_->addButton(b, i);
    l->addWidget(b);
    valores_ << opcoes[i].first;
  }
  if (emLinha) l->addStretch(1);
  connect(grupo_, &QButtonGroup::idClicked, this, [this](int id) {
    if (mostrando_ || !dataset_ || !dataset_->Active()) return;
    // A row already in edit or insert keeps its state; only a browsed one must be opened before
    // the field can take the value.
    if (dataset_->State() == TDataSetState::dsBrowse) dataset_->Edit();
    dataset_->FieldByName(campo_).SetValue(valores_.value(id));
    Q_EMIT escolhido();
  });
}

void TGrupoOpcoes::Ligar(TDataSet* dataset, const QString& campo) {
  dataset_ = dataset;
  campo_ = campo;
  for (auto sinal : {&TDataSet::opened, &TDataSet::scrolled, &TDataSet::stateChanged, &TDataSet::closed})
    connect(dataset, sinal, this, &TGrupoOpcoes::mostra);
  connect(dataset, &TDataSet::fieldChanged, this, &TGrupoOpcoes::mostra);
  mostra();
}

// With no button checked the id is -1, and value() returns an empty QVariant for it.
QVariant TGrupoOpcoes::Valor() const { return valores_.value(grupo_->checkedId()); }

int TGrupoOpcoes::Indice() const { return grupo_->checkedId(); }

void TGrupoOpcoes::mostra() {
  mostrando_ = true;
  int achado = -1;
  if (dataset_ && dataset_->Active()) {
    const QString atual = dataset_->FieldByName(campo_).AsString();
    // The comparison is made on text, and an empty field matches no button; if two values read the
    // same, the last wins.
    for (int i = 0; i < valores_.size(); ++i)
      if (!atual.isEmpty() && valores_[i].toString() == atual) achado = i;
  }
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted to allow a
  // state with none chosen.
  grupo_->setExclusive(false);
  for (QAbstractButton* b : grupo_->buttons()) b->setChecked(grupo_->id(b) == achado);
  grupo_->setExclusive(true);
  mostrando_ = false;
}
