/*
 * Keeps a list of all living report links and lets a layout find one by name and read its current
 * row. A link enters the list in its constructor and leaves it in its destructor, so Procurar
 * never returns a deleted one. Valor checks the dataset and then the field before reading, while
 * NomeDoAlias turns a legend into the field name to ask for.
 */
#include "core/ligacaorelatorio.h"

#include <QList>

#include "base/excecoes.h"
#include "platform/data/dbdataset.h"

namespace {
QList<TLigacaoRelatorio*>& publicadas() {
  // Created on first use, so a link can register itself whatever the order in which static objects
  // are built.
  static QList<TLigacaoRelatorio*> lista;
  return lista;
}
}  // namespace

TLigacaoRelatorio::TLigacaoRelatorio(QObject* owner, const QString& nomeUsuario, zun::data::TDataSet* dataset,
                                     const QStringList& campos)
    : QObject(owner), nome_(nomeUsuario), dataset_(dataset), campos_(campos) {
  publicadas().append(this);
}

TLigacaoRelatorio::~TLigacaoRelatorio() { publicadas().removeAll(this); }

QStringList TLigacaoRelatorio::Campos() const {
  if (!campos_.isEmpty()) return campos_;
  return dataset_ && dataset_->Active() ? dataset_->FieldNames() : QStringList();
}

bool TLigacaoRelatorio::TemCampo(const QString& campo) const {
  return Campos().contains(campo, Qt::CaseInsensitive);
}

QVariant TLigacaoRelatorio::Valor(const QString& campo) const {
  // Tested before the field, because a closed dataset without a given list has no fields and would
  // be reported as a missing field.
  if (!dataset_ || !dataset_->Active())
    throw EOvException(QStringLiteral("O conjunto de dados \"%1\" do relatório não está aberto.").arg(nome_));
  if (!TemCampo(campo))
    throw EOvException(QStringLiteral("O campo \"%1\" não existe em \"%2\".").arg(campo, nome_));
  return dataset_->FieldByName(campo).Value();
}

QString TLigacaoRelatorio::NomeDoAlias(const QString& nome) const {
  for (const QString& par : aliases_) {
    // "NOME=Cliente" splits at 4 into field NOME and legend Cliente; an entry without "=" serves
    // as both.
    const int igual = int(par.indexOf(QLatin1Char('=')));
    const QString campo = igual < 0 ? par : par.left(igual);
    const QString legenda = igual < 0 ? par : par.mid(igual + 1);
    if (legenda.compare(nome, Qt::CaseInsensitive) == 0 || campo.compare(nome, Qt::CaseInsensitive) == 0)
      return campo;
  }
  // Aliases come first; a plain field name is returned as the dataset spells it.
  if (dataset_ && dataset_->Active() && dataset_->FindField(nome))
    return dataset_->FindField(nome)->FieldName();
  return {};
}

TLigacaoRelatorio* TLigacaoRelatorio::Procurar(const QString& nomeUsuario) {
  // The newest link of that name wins (a second data module publishes over the first).
  const QList<TLigacaoRelatorio*>& l = publicadas();
  for (auto it = l.crbegin(); it != l.crend(); ++it)
    if ((*it)->nome_.compare(nomeUsuario, Qt::CaseInsensitive) == 0) return *it;
  return nullptr;
}
