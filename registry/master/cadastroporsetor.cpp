/*
 * Supplies the read-only sector query and the master-detail steps that the derived registries
 * build on. A derived class creates its own lists, and Reabre binds the current master row's key
 * to a detail list and runs it again. The constructor leaves the sector list closed; while it is
 * closed or has no rows, the getters answer with an empty name or -1.
 */
#include "registry/master/cadastroporsetor.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

TCadastroPorSetor::TCadastroPorSetor(TRQDados& dados, TConfigRegistro config, QObject* dono)
    : TRegistro(dados, std::move(config), dono) {
  TBSetor = new TLXQuery(this, dados.ZConnection1);
  TBSetor->setObjectName(QStringLiteral("TBSetor"));
  TBSetor->SetSQL(QStringLiteral("select CODSETOR, NOMESETOR from SETOR order by NOMESETOR"));
  TBSetor->UpdatesEnabled = false;
}

void TCadastroPorSetor::LocalizaPrefixo(TLXQuery* lista, const QString& campo, const QString& texto) {
  if (!texto.isEmpty() && lista->Active()) lista->Locate(campo, texto, {true, true});
}

TLXQuery* TCadastroPorSetor::NovaListaCategorias() {
  auto* q = new TLXQuery(this, Dados().ZConnection1);
  q->setObjectName(QStringLiteral("TBCategoria"));
  q->SetSQL(
      QStringLiteral("select CODCATEGORIA, CATEGORIA, CODSETOR from CATEGORIA where CODSETOR "
                     "= :codsetor order by CODSETOR, CATEGORIA"));
  return q;
}

QString TCadastroPorSetor::NomeSetor() const {
  return TBSetor->Active() && !TBSetor->IsEmpty()
             ? TBSetor->FieldByName(QStringLiteral("NOMESETOR")).AsString()
             : QString();
}

int TCadastroPorSetor::SetorAtual() const {
  return TBSetor->Active() && !TBSetor->IsEmpty()
             ? TBSetor->FieldByName(QStringLiteral("CODSETOR")).AsInteger()
             : -1;
}

void TCadastroPorSetor::Reabre(TLXQuery* lista, const QString& parametro, TLXQuery* mestre,
                               const QString& campo) {
  const int chave = mestre->Active() && !mestre->IsEmpty() ? mestre->FieldByName(campo).AsInteger() : -1;
  // The controls stay off from Close to Open, so the bound widgets do not show the closed list in
  // between. Both ways out, normal and by exception, must turn them on again.
  lista->DisableControls();
  try {
    // Closed first, so that Open runs the query with the new key.
    lista->Close();
    lista->ParamByName(parametro).SetAsInteger(chave);
    lista->Open();
  } catch (...) {
    lista->EnableControls();
    throw;
  }
  lista->EnableControls();
}
