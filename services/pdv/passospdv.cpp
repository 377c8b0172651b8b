/*
 * Gives the load steps their common ground: progress that can stop the run, queries bound to
 * either database, field copies by name, and the test that separates a step's own failure from one
 * that ends the visit. Schema statements commit one by one, so they must come before any rows are
 * written. Rows then go into the terminal connection's open transaction, which the copy helpers
 * here never commit.
 */
#include "services/pdv/passospdv.h"

#include "base/formato.h"
#include "base/tdatetime.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "platform/data/dbfield.h"
#include "platform/data/dbquery.h"

namespace zun::pdv {

ECargaCancelada::ECargaCancelada() : EOvException(QStringLiteral("Carga cancelada pelo operador")) {}

TContextoPDV::TContextoPDV(TRQDados& d, ICargaPDV& u, zun::data::TDBConnection& t)
    : dados(d), ui(u), terminal(t) {}

QString TContextoPDV::Hora() { return FormatDateTime(FormatoBrasil().LongTimeFormat, TDateTime::Now()); }

QString TContextoPDV::HoraCurta() { return Hora().left(5); }

// The cancel is read after the progress call, so a cancel raised while the progress is shown stops
// the load at this row.
void TContextoPDV::Avanca(int posicao, int maximo) const {
  ui.Progresso(posicao, maximo);
  if (ui.Cancelado()) throw ECargaCancelada();
}

// Commit and Rollback act on the whole connection: rows already pending there would be committed
// or lost along with the statement.
bool TContextoPDV::ExecutaScriptPDV(const QString& sql) const {
  // A statement of the schema never shares a transaction with data.
  zun::data::TCommand c(nullptr, &terminal);
  QString texto = sql.trimmed();
  if (texto.endsWith(QLatin1Char(';'))) texto.chop(1);
  c.SetCommandText(texto);
  try {
    c.Execute();
    terminal.Commit();
    return true;
  } catch (const std::exception& e) {
    if (terminal.InTransaction()) terminal.Rollback();
    Detalhe(Hora() + QLatin1Char(' ') + sql + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    return false;
  }
}

// A step's catch blocks ask this first and rethrow on true. Without an open transaction there is
// no savepoint to return to, so the step cannot settle the error itself.
bool TContextoPDV::Fatal(const std::exception& e) const {
  if (dynamic_cast<const ECargaCancelada*>(&e)) return true;
  return !terminal.Connected() || !terminal.InTransaction() || terminal.Perdida();
}

// The destination must already be in edit or insert state, and posting is left to the caller.
void TContextoPDV::copiaib_origemdestino(zun::data::TDataSet& origem, zun::data::TDataSet& destino) const {
  for (int i = origem.FieldCount() - 1; i >= 0; --i) {
    const zun::data::TField& f = origem.Fields(i);
    if (f.FieldName().compare(QLatin1String("db_key"), Qt::CaseInsensitive) == 0) continue;
    try {
      destino.FieldByName(f.FieldName()).SetValue(f.Value());
    } catch (const std::exception&) {
      ui.Pergunta(f.FieldName(), mtError, {mbOK});
    }
  }
}

void TContextoPDV::CopiaCamposParaParametros(zun::data::TDataSet& origem,
                                             zun::data::TCommand& destino) const {
  for (int i = origem.FieldCount() - 1; i >= 0; --i) {
    const zun::data::TField& f = origem.Fields(i);
    if (f.FieldName().compare(QLatin1String("db_key"), Qt::CaseInsensitive) == 0) continue;
    try {
      destino.ParamByName(f.FieldName()).Value = f.Value();
    } catch (const std::exception&) {
      ui.Pergunta(f.FieldName(), mtError, {mbOK});
    }
  }
}

// Borrows the shared ZQuery1, so a caller must not be walking that query's rows.
double TContextoPDV::AliquotaNacionalProduto(int codproduto) const {
  TLXQuery* q = dados.ZQuery1;
  q->Close();
  q->SetSQL(
      QStringLiteral("select t.ALIQUOTANACIONAL from PRODUTOS p join TIPI t on t.NCM = p.CODIGONCM "
                     "where p.CODPRODUTO = :codproduto"));
  q->ParamByName(QStringLiteral("codproduto")).SetAsInteger(codproduto);
  q->Open();
  const double r = q->IsEmpty() ? 0.0 : q->Fields(0).AsFloat();
  q->Close();
  return r;
}

std::unique_ptr<TLXQuery> TContextoPDV::Retaguarda(const QString& sql) const {
  auto q = std::make_unique<TLXQuery>(nullptr, dados.ZConnection1);
  q->SetSQL(sql);
  return q;
}

// Post writes to the table in tabela and finds the row by chaves; a query that is only read can
// leave both empty.
std::unique_ptr<zun::data::TQuery> TContextoPDV::Terminal(const QString& sql, const QString& tabela,
                                                          const QString& chaves) const {
  auto q = std::make_unique<zun::data::TQuery>(nullptr, &terminal);
  q->SetSQL(sql);
  q->UpdateTableName = tabela;
  q->KeyFields = chaves;
  return q;
}

std::unique_ptr<zun::data::TCommand> TContextoPDV::ComandoTerminal(const QString& sql) const {
  auto c = std::make_unique<zun::data::TCommand>(nullptr, &terminal);
  c->SetCommandText(sql);
  return c;
}

// A failed statement stops neither the following ones nor the step: adding a constraint that
// already exists fails and the load goes on.
bool TPassoPDV::Esquema() {
  if (!c_.CriarCampos) return true;
  for (const QString& s : Scripts()) c_.ExecutaScriptPDV(s);
  return true;
}

}  // namespace zun::pdv
