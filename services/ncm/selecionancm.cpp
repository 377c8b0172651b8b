/*
 * Browses, searches and edits TIPI rows through one query, IBQuery1. Abrir and Pesquisa swap its
 * SQL over the same column list. The button methods choose their action by Editando, so one button
 * serves as new or save and the other as delete or cancel. Each save, whether from NovoOuGravar or
 * Confirmar, passes through verificar, which hangs on BeforePost.
 */
#include "services/ncm/selecionancm.h"

#include <QFileInfo>

#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {
const QString kColunas = QStringLiteral(
    "select ncm, descricao, aliquota, id_cf, aliquotanacional, cest, aliquotainternacional, tabela, excecao "
    "from tipi ");
const QString kSemente = QStringLiteral("ncm_inicial.sql");
}  // namespace

TSelecionaNCM::TSelecionaNCM(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  IBQuery1 = new TLXQuery(this, dados.ZConnection1);
  IBQuery1->setObjectName(QStringLiteral("IBQuery1"));
  IBQuery1->BeforePost = [this](TDataSet& d) { verificar(d); };
}

void TSelecionaNCM::Abrir() {
  IBQuery1->Close();
  IBQuery1->SetSQL(kColunas + QStringLiteral("where char_length(trim(ncm)) = 8 order by ncm"));
  IBQuery1->Open();
}

bool TSelecionaNCM::SemearSeVazia() {
  TLXQuery q(this, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select first 1 ncm from tipi"));
  q.Open();
  const bool vazia = q.IsEmpty();
  // Closed before the script runs, so no cursor of this check stays open on the table being
  // filled.
  q.Close();
  bool rodou = false;
  if (vazia && QFileInfo::exists(dados_.PastaPrograma() + QLatin1Char('/') + kSemente)) {
    dados_.ExecutaScriptDoPrograma(kSemente);
    rodou = true;
    // The rows loaded before the script are out of date; a list that was closed stays closed.
    if (IBQuery1->Active()) Abrir();
  }
  // Runs whether or not the script did, so a pending edit is lost even when TIPI already had rows.
  if (IBQuery1->Active()) IBQuery1->Cancel();
  return rodou;
}

int TSelecionaNCM::Pesquisa(const QString& texto, int campo) {
  IBQuery1->Close();
  // A campo other than pesqDescricao searches by code. Firebird's containing ignores case, so the
  // text is bound as typed. There is no length filter here, so codes that Abrir leaves out can
  // appear.
  IBQuery1->SetSQL(kColunas +
                   (campo == pesqDescricao
                        ? QStringLiteral("where upper(descricao) containing :campo order by descricao")
                        : QStringLiteral("where ncm containing :campo order by ncm")));
  IBQuery1->ParamByName(QStringLiteral("campo")).SetAsString(texto);
  IBQuery1->Open();
  return IBQuery1->RecordCount();
}

QString TSelecionaNCM::TextoContagem(int linhas) {
  return linhas > 0 ? QStringLiteral("Encontrado(s) %1 items").arg(linhas)
                    : QStringLiteral("Nenhum item encontrado");
}

bool TSelecionaNCM::Editando() const {
  const TDataSetState s = IBQuery1->State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

QString TSelecionaNCM::CaptionNovoGravar() const {
  return Editando() ? QStringLiteral("&Gravar - [F8]") : QStringLiteral("&Novo - [F8]");
}

QString TSelecionaNCM::CaptionExcluirCancelar() const {
  return Editando() ? QStringLiteral("&Cancelar") : QStringLiteral("&Excluir");
}

void TSelecionaNCM::Editar() {
  // An empty list has no row to edit, and a row already being edited or inserted is left as it is.
  if (!Editando() && !IBQuery1->IsEmpty()) IBQuery1->Edit();
}

void TSelecionaNCM::NovoOuGravar() {
  if (Editando())
    IBQuery1->Post();
  else
    IBQuery1->Append();
}

void TSelecionaNCM::ExcluirOuCancelar() {
  if (Editando())
    IBQuery1->Cancel();
  else if (!IBQuery1->IsEmpty())
    IBQuery1->Delete();
}

QString TSelecionaNCM::Confirmar() {
  // An empty list still passes while a row is being inserted, because that row is the one to
  // confirm.
  if (!IBQuery1->Active() || (IBQuery1->IsEmpty() && IBQuery1->State() != TDataSetState::dsInsert))
    throw ERecusa(QStringLiteral("É necessário escolher um código NCM primeiro"),
                  QStringLiteral("edPesquisa"));
  const QString codigo = IBQuery1->FieldByName(QStringLiteral("NCM")).AsString();
  // A refusal by verificar leaves through Post as ERecusa, so no code is returned for a row that
  // was not saved.
  if (Editando()) IBQuery1->Post();
  return codigo;
}

void TSelecionaNCM::Cancelar() {
  if (IBQuery1->Active() && Editando()) IBQuery1->Cancel();
}

void TSelecionaNCM::AjustarTodosQueFaltam() { dados_.CarregaNCMCest(); }

// Throwing from here stops the post, and the second argument of ERecusa names the control
// concerned.
void TSelecionaNCM::verificar(TDataSet& d) {
  const QString codigo = d.FieldByName(QStringLiteral("NCM")).AsString().trimmed();
  if (codigo.size() != 8) throw ERecusa(QStringLiteral("Código NCM inválido"), QStringLiteral("edNCM"));
  // Inserts only: on an edit the query would find the row itself and refuse the save.
  if (d.State() == TDataSetState::dsInsert) {
    TLXQuery q(this, dados_.ZConnection1);
    q.SetSQL(QStringLiteral("select ncm from tipi where ncm = :ncm"));
    q.ParamByName(QStringLiteral("ncm")).SetAsString(codigo);
    q.Open();
    if (!q.IsEmpty())
      throw ERecusa(QStringLiteral("O código NCM %1 já está cadastrado").arg(codigo),
                    QStringLiteral("edNCM"));
  }
  // Stores the trimmed form that was measured and looked up, so a code typed with blanks around it
  // is saved with exactly 8 characters.
  d.FieldByName(QStringLiteral("NCM")).SetAsString(codigo);
}
