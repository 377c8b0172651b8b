/*
 * Keeps Qt input widgets and the current record of a TDataSet in step. Each Bind records a link
 * between widget and field, connects the widget's change signal to write, and fills the widget
 * through show. An edit travels through write into the field, putting a browsing dataset into edit
 * mode first; the dataset's signals travel back through Refresh, which shows every link again.
 * Both directions share updating_, which stops a change made by one from setting off the other.
 */
#include "platform/data/databinder.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/data/dberro.h"

namespace zun::data {

namespace {
// Chosen by the Bind overload and stored in the link. The casts in show rely on it matching the
// widget's real class.
enum Tipo { kLinha, kTexto, kInteiro, kDecimal, kData, kMarca, kCombo, kLookup };

// A date box at its blank minimum: the field is empty.
bool dataVazia(const QDateEdit* e) {
  // Without a special text the minimum is an ordinary date, so both conditions are needed.
  return e->date() == e->minimumDate() && !e->specialValueText().isEmpty();
}

// The drop-down calendar of a blank date box opens on today instead of the box's minimum; the
// box stays blank until a day is picked. The box makes its calendar the first time it opens it,
// as a child window, so every window it adds is watched for its showing.
class TCalendarioEmHoje : public QObject {
 public:
  static constexpr const char* kNome = "calendarioEmHoje";
  explicit TCalendarioEmHoje(QDateEdit* e) : QObject(e), e_(e) {
    // Bind looks for this name before making a watcher, so binding the same box again does not add
    // a second one.
    setObjectName(QLatin1String(kNome));
    e->installEventFilter(this);
    // The calendar may exist already, in which case no ChildAdded event would announce it.
    if (auto* c = e->findChild<QCalendarWidget*>()) c->window()->installEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* ev) override {
    if (o == e_) {
      if (ev->type() == QEvent::ChildAdded) {
        QObject* filho = static_cast<QChildEvent*>(ev)->child();
        if (filho->isWidgetType()) filho->installEventFilter(this);
      }
    } else if (ev->type() == QEvent::Show && e_->calendarPopup() && dataVazia(e_)) {
      auto* c = o->findChild<QCalendarWidget*>();
      if (c && c == e_->calendarWidget()) {
        // Unheard by the box, which would take the day as picked.
        const QSignalBlocker calado(c);
        c->setSelectedDate(QDate::currentDate());
      }
    }
    // The events are only observed; false lets them reach their target.
    return false;
  }

 private:
  QDateEdit* e_;
};
}  // namespace

// The signals of the dataset redraw the widgets, except while a widget's own edit is being
// written. A redraw then could replace the text under the user's cursor.
TDataBinder::TDataBinder(TDataSet* dataset, QObject* parent) : QObject(parent), dataset_(dataset) {
  auto atualiza = [this] {
    if (!updating_) Refresh();
  };
  connect(dataset_, &TDataSet::scrolled, this, atualiza);
  connect(dataset_, &TDataSet::opened, this, atualiza);
  connect(dataset_, &TDataSet::closed, this, atualiza);
  connect(dataset_, &TDataSet::stateChanged, this, atualiza);
  connect(dataset_, &TDataSet::fieldChanged, this, atualiza);
}

// The pointer refers into ligacoes_ and holds only until links are added or removed.
TDataBinder::Ligacao* TDataBinder::find(QWidget* w) {
  for (auto& l : ligacoes_)
    if (l.widget == w) return &l;
  return nullptr;
}

// Unbinding first leaves one link per widget and drops the signal connections of the earlier one,
// so an edit is not written twice. When the widget is destroyed its link goes too; w then serves
// only for comparison.
void TDataBinder::add(QWidget* w, const QString& field, int tipo) {
  Unbind(w);
  Ligacao l;
  l.widget = w;
  l.field = field;
  l.tipo = tipo;
  ligacoes_ << l;
  connect(w, &QObject::destroyed, this, [this, w] { Unbind(w); });
}

void TDataBinder::Bind(QLineEdit* w, const QString& field) {
  add(w, field, kLinha);
  // textEdited comes only from the user. The other widgets' signals also follow changes made by
  // code, and there updating_ is what keeps show from writing back.
  connect(w, &QLineEdit::textEdited, this, [this, w](const QString& t) { write(w, t); });
  show(ligacoes_.back());
}
void TDataBinder::Bind(QPlainTextEdit* w, const QString& field) {
  add(w, field, kTexto);
  connect(w, &QPlainTextEdit::textChanged, this, [this, w] { write(w, w->toPlainText()); });
  show(ligacoes_.back());
}
void TDataBinder::Bind(QSpinBox* w, const QString& field) {
  add(w, field, kInteiro);
  connect(w, &QSpinBox::valueChanged, this, [this, w](int v) { write(w, v); });
  show(ligacoes_.back());
}
void TDataBinder::Bind(QDoubleSpinBox* w, const QString& field) {
  add(w, field, kDecimal);
  connect(w, &QDoubleSpinBox::valueChanged, this, [this, w](double v) { write(w, v); });
  show(ligacoes_.back());
}
void TDataBinder::Bind(QDateEdit* w, const QString& field) {
  // An empty date shows as the widget's minimum. At the widget's own default minimum, a date no
  // one enters, it reads blank (not "14/09/1752"); a date edit set back to its blank minimum
  // empties the field.
  if (w->minimumDate() == QDate(1752, 9, 14) && w->specialValueText().isEmpty())
    w->setSpecialValueText(QStringLiteral(" "));
  if (!w->findChild<QObject*>(QLatin1String(TCalendarioEmHoje::kNome), Qt::FindDirectChildrenOnly))
    new TCalendarioEmHoje(w);
  add(w, field, kData);
  connect(w, &QDateEdit::dateChanged, this,
          [this, w](const QDate& d) { write(w, dataVazia(w) ? QVariant() : QVariant(d)); });
  show(ligacoes_.back());
}
void TDataBinder::Bind(QCheckBox* w, const QString& field, const QVariant& checked,
                       const QVariant& unchecked) {
  add(w, field, kMarca);
  // Both values must be in the link before show runs, since it compares the field with marcado.
  ligacoes_.back().marcado = checked;
  ligacoes_.back().desmarcado = unchecked;
  connect(w, &QCheckBox::toggled, this, [this, w](bool on) {
    if (Ligacao* l = find(w)) write(w, on ? l->marcado : l->desmarcado);
  });
  show(ligacoes_.back());
}
void TDataBinder::Bind(QComboBox* w, const QString& field) {
  add(w, field, kCombo);
  connect(w, &QComboBox::currentTextChanged, this, [this, w](const QString& t) { write(w, t); });
  show(ligacoes_.back());
}

// Fills the box with resultField and chaves with keyField in the same order, so position i in one
// belongs to position i in the other. The keys are copied once: later changes in the lookup
// dataset need a new BindLookup. The lookup is opened if necessary and is left on its first
// record.
void TDataBinder::BindLookup(QComboBox* w, const QString& field, TDataSet* lookup, const QString& keyField,
                             const QString& resultField) {
  add(w, field, kLookup);
  Ligacao& l = ligacoes_.back();
  updating_ = true;
  w->clear();
  if (!lookup->Active()) lookup->Open();
  lookup->DisableControls();
  lookup->First();
  while (!lookup->Eof()) {
    w->addItem(lookup->FieldByName(resultField).AsString());
    l.chaves << lookup->FieldByName(keyField).Value();
    lookup->Next();
  }
  lookup->First();
  lookup->EnableControls();
  updating_ = false;
  connect(w, &QComboBox::currentIndexChanged, this, [this, w](int i) {
    // With no item selected the index is -1, and the field receives null.
    if (Ligacao* lg = find(w)) write(w, i >= 0 && i < lg->chaves.size() ? lg->chaves[i] : QVariant());
  });
  show(l);
}

// Also clears links whose widget no longer exists. The index steps back after a removal because
// the next link moves into the freed place.
void TDataBinder::Unbind(QWidget* w) {
  for (int i = 0; i < ligacoes_.size(); ++i)
    if (ligacoes_[i].widget == w || ligacoes_[i].widget.isNull()) {
      if (ligacoes_[i].widget) ligacoes_[i].widget->disconnect(this);
      ligacoes_.removeAt(i--);
    }
}

// Carries a user's change into the field. Nothing happens while updating_ is set, with an inactive
// dataset or for an unlinked widget.
void TDataBinder::write(QWidget* w, const QVariant& v) {
  if (updating_ || !dataset_ || !dataset_->Active()) return;
  Ligacao* l = find(w);
  if (!l) return;
  updating_ = true;
  try {
    TField& f = dataset_->FieldByName(l->field);
    // Only a browsing dataset is switched; an insert or edit under way continues.
    if (dataset_->State() == TDataSetState::dsBrowse) dataset_->Edit();
    QVariant valor = v;
    // Blank text means no value in a numeric field: "  " becomes null, while "12" goes on as text
    // for SetValue to convert.
    if (valor.typeId() == QMetaType::QString && CampoNumerico(f.DataType()) &&
        valor.toString().trimmed().isEmpty())
      valor = QVariant();
    f.SetValue(valor);
  } catch (const EOvException& e) {
    // A refused value is announced by signal, and the widget keeps what was entered until the next
    // redraw.
    Q_EMIT valueRejected(l->field, e.Message());
  }
  updating_ = false;
}

// Brings one widget to the field's present value. With the dataset closed or the field not found,
// the widget is disabled and emptied. The earlier state of updating_ is put back at the end, so a
// call made during an update does not lift the guard.
void TDataBinder::show(Ligacao& l) {
  if (!l.widget) return;
  const bool ativo = dataset_ && dataset_->Active();
  TField* f = ativo ? dataset_->FindField(l.field) : nullptr;
  const QVariant v = f ? f->Value() : QVariant();
  const bool antes = updating_;
  updating_ = true;
  l.widget->setEnabled(f != nullptr);
  switch (l.tipo) {
    case kLinha: {
      auto* e = static_cast<QLineEdit*>(l.widget.data());
      const QString t = f ? f->TextoDe(v, dataset_->State() == TDataSetState::dsBrowse) : QString();
      // Setting equal text again would move the cursor and discard the undo history.
      if (e->text() != t) e->setText(t);
      break;
    }
    case kTexto: {
      auto* e = static_cast<QPlainTextEdit*>(l.widget.data());
      const QString t = f ? f->AsString() : QString();
      if (e->toPlainText() != t) e->setPlainText(t);
      break;
    }
    case kInteiro:
      // The spin box limits the value to its own range; updating_ keeps the limited number from
      // going back into the field.
      static_cast<QSpinBox*>(l.widget.data())->setValue(f ? f->AsInteger() : 0);
      break;
    case kDecimal:
      static_cast<QDoubleSpinBox*>(l.widget.data())->setValue(f ? f->AsFloat() : 0);
      break;
    case kData: {
      auto* e = static_cast<QDateEdit*>(l.widget.data());
      e->setDate(f && !v.isNull() ? f->AsDateTime().toQDate() : e->minimumDate());
      break;
    }
    case kMarca: {
      bool marcado = false;
      if (f && !v.isNull()) {
        try {
          // The checked value is converted through the field before the comparison. A null, or a
          // value that cannot be converted, leaves the box unchecked.
          marcado = f->Converte(l.marcado) == v;
        } catch (const EConvertError&) {
        }
      }
      static_cast<QCheckBox*>(l.widget.data())->setChecked(marcado);
      break;
    }
    case kCombo: {
      auto* c = static_cast<QComboBox*>(l.widget.data());
      const QString t = f ? f->AsString() : QString();
      // A text missing from the list is shown as typed text in an editable box and as no selection
      // otherwise. The field keeps its value in either case.
      const int i = c->findText(t);
      if (i >= 0)
        c->setCurrentIndex(i);
      else if (c->isEditable())
        c->setEditText(t);
      else
        c->setCurrentIndex(-1);
      break;
    }
    case kLookup: {
      auto* c = static_cast<QComboBox*>(l.widget.data());
      int achado = -1;
      // Key and field value are compared as text produced by the same field, not as raw variants
      // whose types may differ. The first match wins when keys repeat; a null selects nothing.
      for (int i = 0; i < l.chaves.size() && f && !v.isNull(); ++i)
        if (f->TextoDe(l.chaves[i], false) == f->TextoDe(v, false)) {
          achado = i;
          break;
        }
      c->setCurrentIndex(achado);
      break;
    }
  }
  updating_ = antes;
}

void TDataBinder::Refresh() {
  for (auto& l : ligacoes_) show(l);
}

void TDataBinder::Post() {
  if (dataset_ && dataset_->Active()) dataset_->CheckBrowseMode();
}

void TDataBinder::Cancel() {
  if (dataset_ && dataset_->Active()) dataset_->Cancel();
  // Redraws explicitly, since a widget may still show a refused entry that never reached the
  // dataset.
  Refresh();
}

}  // namespace zun::data
