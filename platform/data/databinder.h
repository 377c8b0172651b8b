#pragma once
// Ties widgets to the fields of a dataset: each widget shows its field's value of the current
// row and follows the dataset as it moves; what the user types goes into the field (the
// dataset enters edit mode on the first change). Post() posts the pending edit.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "platform/data/dbdataset.h"

class QWidget;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QDateEdit;
class QPlainTextEdit;
class QSpinBox;
class QDoubleSpinBox;

namespace zun::data {

class TDataBinder : public QObject {
  Q_OBJECT
 public:
  explicit TDataBinder(TDataSet* dataset, QObject* parent = nullptr);

  void Bind(QLineEdit* w, const QString& field);
  void Bind(QPlainTextEdit* w, const QString& field);
  void Bind(QSpinBox* w, const QString& field);
  void Bind(QDoubleSpinBox* w, const QString& field);
  void Bind(QDateEdit* w, const QString& field);
  // A check box stores checked / unchecked (for example "S" / "N", or 1 / 0).
  void Bind(QCheckBox* w, const QString& field, const QVariant& checked = 1, const QVariant& unchecked = 0);
  // A combo box of fixed items stores its text.
  void Bind(QComboBox* w, const QString& field);
  // A lookup combo: shows resultField of the lookup dataset's rows, stores their keyField.
  void BindLookup(QComboBox* w, const QString& field, TDataSet* lookup, const QString& keyField,
                  const QString& resultField);
  void Unbind(QWidget* w);

  // Shows the current row's values in every widget.
  void Refresh();
  // Posts the pending edit of the dataset (after what the widgets hold).
  void Post();
  void Cancel();

 Q_SIGNALS:
  // A value typed into a widget could not go into its field (for example a bad date).
  void valueRejected(const QString& field, const QString& message);

 private:
  struct Ligacao {
    QPointer<QWidget> widget;
    QString field;
    int tipo = 0;
    QVariant marcado, desmarcado;
    QList<QVariant> chaves;  // lookup combos: the stored value of each item
  };
  void show(Ligacao& l);
  void write(QWidget* w, const QVariant& v);
  void add(QWidget* w, const QString& field, int tipo);
  Ligacao* find(QWidget* w);

  QPointer<TDataSet> dataset_;
  QList<Ligacao> ligacoes_;
  bool updating_ = false;
};

}  // namespace zun::data
