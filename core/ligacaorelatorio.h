#pragma once
// A dataset published to report layouts under a name ("CONF", "GERAL", "USUARIOS"...): the
// layout reads the fields it names from the current row. A link with no field list publishes
// every field of the dataset under its own name.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zun::data {
class TDataSet;
}

class TLigacaoRelatorio : public QObject {
  Q_OBJECT
 public:
  TLigacaoRelatorio(QObject* owner, const QString& nomeUsuario, zun::data::TDataSet* dataset,
                    const QStringList& campos = {});
  ~TLigacaoRelatorio() override;

  // The name the layouts use.
  const QString& NomeUsuario() const { return nome_; }
  zun::data::TDataSet* DataSet() const { return dataset_; }
  // The published fields: the list given, or every field of the open dataset.
  QStringList Campos() const;
  bool TemCampo(const QString& campo) const;
  // The value of a published field in the current row; raises EOvException for a field the
  // link does not publish or a closed dataset.
  QVariant Valor(const QString& campo) const;

  // The field aliases as pairs "CAMPO=Legenda" (the preview's reset fills them): a layout may
  // name a field by its legend.
  const QStringList& Aliases() const { return aliases_; }
  void SetAliases(const QStringList& pares) { aliases_ = pares; }
  // The field a legend or a field name stands for (letter case ignored); empty when neither.
  QString NomeDoAlias(const QString& nome) const;

  // The link published under a name (letter case ignored; the newest one), or nullptr.
  static TLigacaoRelatorio* Procurar(const QString& nomeUsuario);

 private:
  QString nome_;
  zun::data::TDataSet* dataset_;
  QStringList campos_;
  QStringList aliases_;
};
