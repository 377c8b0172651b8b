// The chart of accounts' rules.
#include "registry/finance/planocontas.h"

#include <optional>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"
#include "registry/search/dialogopesquisa.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

// Assigns only the name and the SQL; nothing is opened here, so the constructor can still add key
// fields and events, and Abrir or ReabreSubgrupos can set the parameters before the first read.
TLXQuery* Consulta(QObject* dono, const char* nome, const QString& sql) {
  auto* q = new TLXQuery(dono);
  q->setObjectName(QLatin1String(nome));
  q->SetSQL(sql);
  return q;
}

QString Texto(const TDataSet& d, const char* campo) { return d.FieldByName(QLatin1String(campo)).AsString(); }

// The plan (of either kind) other than the row `id` that holds the code; empty when none.
std::optional<QString> PlanoComCodigo(const QString& codigo, int id) {
  TLXQuery q;
  // Revenue and expense share one space of codes because sub-groups point to their group by code
  // alone: the rename and the check before a delete both match CODPLANCORIGEM without looking at
  // RC.
  q.SetSQL(QStringLiteral(
      "select first 1 DESCRICAO from PLANOCONTAS where CODPLANC = :codigo and ID_PLAN <> :id"));
  q.ParamByName(QStringLiteral("codigo")).SetAsString(codigo);
  q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  // A plan with a blank description still gives a value, so the caller must test the optional and
  // not the text.
  return q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
}

}  // namespace

// Builds the queries closed and hangs the save rules on the datasets' events, so a Post made
// directly on a query meets the same checks as one made through GravarGrupo or GravarSubgrupo.
TPlanoContas::TPlanoContas(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  // What makes a row a group is an origin code that is null or empty; a filled one makes it a
  // sub-group of the plan with that code. Both kinds live in the same table.
  const QString grupos = QStringLiteral(
      "select * from PLANOCONTAS where RC = %1 and coalesce(CODPLANCORIGEM, '') = '' order by RC, DESCRICAO");
  const QString subs = QStringLiteral(
      "select * from PLANOCONTAS where RC = %1 and CODPLANCORIGEM = :origem order by RC, DESCRICAO");
  TBPlanRC = Consulta(this, "TBPlanRC", grupos.arg(0));
  TBPLan_Desp = Consulta(this, "TBPLan_Desp", grupos.arg(1));
  TBSubPlan_R = Consulta(this, "TBSubPlan_R", subs.arg(0));
  TBSubDesp2 = Consulta(this, "TBSubDesp2", subs.arg(1));
  for (int rc = 0; rc < 2; ++rc) {
    for (TLXQuery* q : {Grupos(rc), Subgrupos(rc)}) {
      q->UpdateTableName = QStringLiteral("PLANOCONTAS");
      q->KeyFields = QStringLiteral("ID_PLAN");
    }
    // The lambda captures rc by value because it runs long after the loop has ended. The group
    // gets its ID_PLAN as soon as the insertion starts, so it is already there when the duplicate
    // check reads it before the save.
    Grupos(rc)->OnNewRecord = [this, rc](TDataSet& d) {
      d.FieldByName(QStringLiteral("CODPLANCORIGEM")).SetAsString(QString());
      d.FieldByName(QStringLiteral("RC")).SetAsInteger(rc);
      d.FieldByName(QStringLiteral("ID_PLAN"))
          .SetAsInteger(dados_.GravaCampoMestre_2(QStringLiteral("planocontas_id_plan_gen"),
                                                  QStringLiteral("planocontas"), QStringLiteral("id_plan")));
    };
    // By the time of BeforePost the field holds the new code, so the old one is kept here;
    // comparing the two is how a rename is noticed.
    Grupos(rc)->BeforeEdit = [this](TDataSet& d) { codigoAntigo_ = Texto(d, "CODPLANC"); };
    Grupos(rc)->BeforePost = [this](TDataSet& d) { antesDeGravarGrupo(d); };
    // The sub-group list follows its group by hand: scrolling reads it for the new row, and the
    // AfterOpen handler below does the same when the list opens.
    Grupos(rc)->AfterScroll = [this, rc](TDataSet&) { ReabreSubgrupos(rc); };
    Grupos(rc)->AfterOpen = [this, rc](TDataSet&) { ReabreSubgrupos(rc); };
    // The link to the group is its code, not its ID_PLAN. The sub-group's own ID_PLAN is left for
    // antesDeGravarSubgrupo, so an insertion that is cancelled takes no number.
    Subgrupos(rc)->OnNewRecord = [this, rc](TDataSet& d) {
      d.FieldByName(QStringLiteral("CODPLANC")).SetAsString(ProximoSubgrupo(rc));
      d.FieldByName(QStringLiteral("CODPLANCORIGEM")).SetAsString(Texto(*Grupos(rc), "CODPLANC"));
      d.FieldByName(QStringLiteral("RC")).SetAsInteger(rc);
    };
    Subgrupos(rc)->BeforePost = [this](TDataSet& d) { antesDeGravarSubgrupo(d); };
  }
  TBConfig = Consulta(
      this, "TBConfig",
      QStringLiteral(
          "select CODLOJA, CONTAPADRAO, PC_R_VENDA_PROD, PC_R_VENDAPRAZO, PC_R_ENTRADAVENDA, "
          "PC_R_ESTORNOCOMVENDA, PC_R_TRANSF, QUEBRACAX_RECEITA, PC_D_COMIS_SERV, PC_C_COMPRAMERC, "
          "PC_R_ESTORNOVENDA, PC_D_TRANSF, QUEBRACAX_DESPESA, PC_D_SALARIO_FUNC, PC_D_SALARIO_ADM, "
          "PC_D_COMIS_VENDA, PC_D_COMIS_PROLAB, PC_R_VENDA_REVEN, PC_R_VENDA_SERV, PC_R_COMIS_SERV, "
          "PC_R_COMIS_REV, PC_R_CONTAPDRVD, PC_R_COMIS_VENDA from CONFSISTEMA where CODLOJA = :codloja"));
  TBConfig->UpdateTableName = QStringLiteral("CONFSISTEMA");
  TBConfig->KeyFields = QStringLiteral("CODLOJA");
  TBContasPadrao = Consulta(this, "TBContasPadrao",
                            QStringLiteral("select CODCC, DESCRICAO from CONTACORREN order by DESCRICAO"));
  // The combos of the default plans offer the sub-groups of all groups of one kind; the groups
  // themselves are filtered out.
  const QString todos = QStringLiteral(
      "select CODPLANC, DESCRICAO from PLANOCONTAS where RC = %1 and coalesce(CODPLANCORIGEM, '') <> '' "
      "order by "
      "DESCRICAO");
  TBSubReceitas = Consulta(this, "TBSubReceitas", todos.arg(0));
  TBSubDespesas = Consulta(this, "TBSubDespesas", todos.arg(1));
}

// The sub-group lists are not opened here because opening each group list triggers AfterOpen,
// which opens them. The store code has to be set before TBConfig opens, as its query reads just
// that store's row.
void TPlanoContas::Abrir() {
  TBPlanRC->Open();
  TBPLan_Desp->Open();
  TBConfig->ParamByName(QStringLiteral("codloja")).SetAsInteger(CodigoLojaConfigurada());
  TBConfig->Open();
  for (TLXQuery* q : {TBContasPadrao, TBSubReceitas, TBSubDespesas}) q->Open();
}

void TPlanoContas::ReabreSubgrupos(int rc) {
  TLXQuery* g = Grupos(rc);
  TLXQuery* s = Subgrupos(rc);
  s->Close();
  // With no current group the parameter takes a lone control character, which is not a code anyone
  // would type, so the list opens without rows instead of staying closed.
  s->ParamByName(QStringLiteral("origem"))
      .SetAsString(g->Active() && !g->IsEmpty() ? Texto(*g, "CODPLANC") : QStringLiteral("\x01"));
  s->Open();
}

// Starts from the number of sub-groups the group has and counts up to the first free code. Group 3
// with two sub-groups tries 3.002 first; if 3.000 was deleted and 3.001 and 3.002 remain, that one
// is taken and 3.003 is returned. A group without sub-groups starts at 3.000.
QString TPlanoContas::ProximoSubgrupo(int rc) const {
  const QString grupo = Texto(*Grupos(rc), "CODPLANC");
  int n = 0;
  {
    TLXQuery conta;
    conta.SetSQL(
        QStringLiteral("select count(*) from PLANOCONTAS where RC = :rc and CODPLANCORIGEM = :origem"));
    conta.ParamByName(QStringLiteral("rc")).SetAsInteger(rc);
    conta.ParamByName(QStringLiteral("origem")).SetAsString(grupo);
    conta.Open();
    n = conta.Fields(0).AsInteger();
  }
  TLXQuery existe;
  // Searched over the whole table, without RC or origin, so a code typed by hand under another
  // group is also skipped.
  existe.SetSQL(QStringLiteral("select count(*) from PLANOCONTAS where CODPLANC = :codigo"));
  for (;; ++n) {
    // Three digits are a minimum: 7 gives 007, while 1000 keeps its four digits.
    const QString codigo = grupo + QLatin1Char('.') + QString::number(n).rightJustified(3, QLatin1Char('0'));
    existe.Close();
    existe.ParamByName(QStringLiteral("codigo")).SetAsString(codigo);
    existe.Open();
    if (existe.Fields(0).AsInteger() == 0) return codigo;
  }
}

void TPlanoContas::antesDeGravarGrupo(TDataSet& d) {
  const QString codigo = Texto(d, "CODPLANC").trimmed();
  if (codigo.isEmpty())
    throw ERecusa(QStringLiteral("O código digitado é inválido"), QStringLiteral("CODPLANC"));
  d.FieldByName(QStringLiteral("SUBNIVEL")).SetAsInteger(0);
  // codigoAntigo_ is set by BeforeEdit and may belong to an earlier edit, so for a new row the
  // state decides and the old code is not relied on.
  const bool inserindo = d.State() == TDataSetState::dsInsert;
  // A new group, and a renamed one, may not take a code another plan holds.
  if (inserindo || codigo != codigoAntigo_) {
    const auto outro = PlanoComCodigo(codigo, d.FieldByName(QStringLiteral("ID_PLAN")).AsInteger());
    if (outro)
      throw ERecusa(
          QStringLiteral("o código \"%1\" já existe para o plano de contas \"%2\", digite outro código, por "
                         "favor.")
              .arg(codigo, *outro),
          QStringLiteral("CODPLANC"));
  }
  if (Texto(d, "DESCRICAO").trimmed().isEmpty())
    throw ERecusa(QStringLiteral("a descrição é inválida"), QStringLiteral("DESCRICAO"));
  // Comes after the checks, so a refused save moves nothing. Renaming 3 to 4 changes the origin of
  // its sub-groups from 3 to 4; their own codes, such as 3.001, stay as they are.
  if (!inserindo && codigo != codigoAntigo_) {
    TLXCommand move;
    move.SetCommandText(
        QStringLiteral("update PLANOCONTAS set CODPLANCORIGEM = :novo where CODPLANCORIGEM = :antigo"));
    move.ParamByName(QStringLiteral("novo")).SetAsString(codigo);
    move.ParamByName(QStringLiteral("antigo")).SetAsString(codigoAntigo_);
    move.Execute();
  }
}

void TPlanoContas::antesDeGravarSubgrupo(TDataSet& d) {
  if (Texto(d, "CODPLANC").trimmed().isEmpty())
    throw ERecusa(QStringLiteral("o código digitado é inválido"), QStringLiteral("CODPLANC"));
  if (Texto(d, "DESCRICAO").trimmed().isEmpty())
    throw ERecusa(QStringLiteral("a descrição é inválida"), QStringLiteral("DESCRICAO"));
  d.FieldByName(QStringLiteral("SUBNIVEL")).SetAsInteger(0);
  // Taken after the checks, so a refused save uses up no number; an ID_PLAN already present is
  // kept.
  if (d.State() == TDataSetState::dsInsert && d.FieldByName(QStringLiteral("ID_PLAN")).IsNull())
    d.FieldByName(QStringLiteral("ID_PLAN"))
        .SetAsInteger(dados_.GravaCampoMestre_2(QStringLiteral("planocontas_id_plan_gen"),
                                                QStringLiteral("planocontas"), QStringLiteral("id_plan")));
}

void TPlanoContas::GravarGrupo(int rc) {
  TLXQuery* g = Grupos(rc);
  if (g->State() == TDataSetState::dsBrowse) return;
  {
    // Post runs antesDeGravarGrupo, whose update of the sub-groups must stand or fall with the
    // group's own row. If either throws, Commit is not reached.
    zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
    g->Post();
    escopo.Commit();
  }
  // After a rename the open list was still read with the old code, so it is read again with the
  // new one.
  ReabreSubgrupos(rc);
}

void TPlanoContas::GravarSubgrupo(int rc) {
  if (Subgrupos(rc)->State() != TDataSetState::dsBrowse) Subgrupos(rc)->Post();
  // The combos of the default plans have lists of their own, which would not show a new or renamed
  // sub-group until read again.
  TBSubReceitas->Refresh();
  TBSubDespesas->Refresh();
}

void TPlanoContas::ExcluirGrupo(int rc) {
  TLXQuery* g = Grupos(rc);
  if (g->IsEmpty()) return;
  TLXQuery q;
  // Asks the table and not the list on screen. Without this refusal the sub-groups would keep the
  // code of a group that is gone and appear under none.
  q.SetSQL(QStringLiteral("select count(*) from PLANOCONTAS where CODPLANCORIGEM = :origem"));
  q.ParamByName(QStringLiteral("origem")).SetAsString(Texto(*g, "CODPLANC"));
  q.Open();
  if (q.Fields(0).AsInteger() > 0)
    throw ERecusa(QStringLiteral("Este grupo possui subgrupos e não pode ser excluído."), QString());
  g->Delete();
}

void TPlanoContas::Fechar() {
  // An inactive TBConfig has nothing to post, so a form closed before Abrir passes through
  // quietly.
  if (TBConfig->Active() && TBConfig->State() != TDataSetState::dsBrowse) TBConfig->Post();
}
