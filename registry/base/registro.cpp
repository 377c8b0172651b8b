/*
 * Drives one dataset through browsing, editing and deleting. The actions choose Post, Append,
 * Cancel or Delete from the dataset's state, and the dataset calls back into the handlers that
 * Ligar installs, where the checks, the key and the usage test run. A refusal is an exception that
 * leaves through the dataset call to the caller. Ligar has to come first, since the state tests
 * and the actions use tabela_ unchecked.
 */
#include "registry/base/registro.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

TRegistro::TRegistro(TRQDados& dados, TConfigRegistro config, QObject* dono)
    : QObject(dono), dados_(dados), config_(std::move(config)) {}

TRegistro::~TRegistro() = default;

void TRegistro::Ligar(TLXQuery* tabela) {
  tabela_ = tabela;
  tabela_->BeforePost = [this](TDataSet& d) { antesDeGravar(d); };
  tabela_->OnNewRecord = [this](TDataSet& d) { novoRegistro(d); };
  tabela_->BeforeDelete = [this](TDataSet& d) { AntesDeExcluir(d); };
}

bool TRegistro::Editando() const {
  const TDataSetState s = tabela_->State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

QString TRegistro::CaptionNovoGravar() const {
  return (Editando() ? QStringLiteral("&Gravar - [%1]") : QStringLiteral("&Novo - [%1]"))
      .arg(config_.teclaNovo);
}

QString TRegistro::CaptionExcluirCancelar() const {
  return Editando() ? QStringLiteral("&Cancelar") : QStringLiteral("&Excluir");
}

// RecNo counts from 0. With 3 rows fetched and row 2 current, next and last stay enabled only
// while more rows remain to be fetched; on row 0 first and previous are off. A closed or empty
// dataset, or a pending edit, gives all four false.
TNavegacao TRegistro::Navegacao() const {
  TNavegacao n;
  if (!tabela_->Active() || Editando() || tabela_->FetchedRows() == 0) return n;
  const int pos = tabela_->RecNo();
  n.primeiro = n.anterior = pos > 0;
  n.proximo = n.ultimo = !tabela_->AllFetched() || pos < tabela_->FetchedRows() - 1;
  return n;
}

void TRegistro::Abrir() {
  if (!tabela_->Active()) tabela_->Open();
}

void TRegistro::Gravar() { tabela_->Post(); }

void TRegistro::NovoOuGravar() {
  if (Editando())
    Gravar();
  else
    tabela_->Append();
}

void TRegistro::ExcluirOuCancelar() {
  if (Editando()) {
    tabela_->Cancel();
    return;
  }
  if (tabela_->IsEmpty()) return;
  // The checks, the rows deleted with this one and the delete itself: all of it or nothing.
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  // A refusal from AntesDeExcluir leaves here before Commit, so nothing of the delete is kept.
  tabela_->Delete();
  escopo.Commit();
}

void TRegistro::Primeiro() { tabela_->First(); }
void TRegistro::Anterior() { tabela_->Prior(); }
void TRegistro::Proximo() { tabela_->Next(); }
void TRegistro::Ultimo() { tabela_->Last(); }

void TRegistro::Fechar() {
  // Ligar may not have run yet, hence the null test; the dataset stays open.
  if (tabela_ && tabela_->Active()) tabela_->Cancel();
}

QString TRegistro::MensagemEmUso() {
  return QStringLiteral("Este registro está sendo usado e não pode ser excluído.");
}

// The checks come first, so a refusal throws before a key is asked for. This runs at each post, of
// changed rows too.
void TRegistro::antesDeGravar(TDataSet& d) {
  Verificar(d);
  if (config_.momentoChave == TMomentoChave::AoGravar)
    dados_.GravaCampoMestre(config_.gerador, config_.tabela, config_.campoChave, tabela_);
}

// The starting values are set before the key, so NovoRegistro can't rely on the new key.
void TRegistro::novoRegistro(TDataSet& d) {
  NovoRegistro(d);
  if (config_.momentoChave == TMomentoChave::AoIniciar)
    dados_.GravaCampoMestre(config_.gerador, config_.tabela, config_.campoChave, tabela_);
}

void TRegistro::AntesDeExcluir(TDataSet& d) {
  const QVariant chave = d.FieldByName(config_.campoChave).Value();
  for (const TUsoRegistro& u : config_.usos) RecusaSeUsado(u.tabela, u.coluna, chave);
}

void TRegistro::RecusaSeUsado(const QString& tabela, const QString& coluna, const QVariant& valor) {
  // Table and column are the member's fixed names; the value is bound.
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select count(*) from %1 where %2 = :valor").arg(tabela, coluna));
  q.ParamByName(QStringLiteral("valor")).Value = valor;
  q.Open();
  const bool usado = q.Fields(0).AsInteger() > 0;
  q.Close();
  if (usado) throw ERecusa(MensagemEmUso(), QString());
}
