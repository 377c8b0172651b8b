// The current store's configuration row, its defaults and the store choice.
#include <QApplication>
#include <QTimer>
#include <memory>

#include "core/frmov_selecionar_empresa.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/ui/uiservicos.h"

namespace {
// Reads and repairs the store's row in confsistema and decides which store the program works with.
// The single-value readers all go through lerColuna, which queries the row of varcodigolojaatual
// afresh on each call, while validaconfig works on the shared TBConfig dataset and writes defaults
// into it. The store choice returns a store number and leaves it to the caller to apply it. The
// state of the store is the one value remembered between calls, in EstadoCapturado.
const char* kFormulaTotalNota =
    "Total_Produtos - Desconto_Nota + Valor_ICMS_Subst + Valor_Frete + Valor_Seguro + Outras_Despesas + "
    "Valor_II + "
    "Valor_IPI + Valor_Servicos";
}

// One column of the current store's row: callers pass the program's own column names.
static QVariant lerColuna(TRQDados& dm, const QString& campo, QString* texto = nullptr) {
  TLXQuery q(&dm, dm.ZConnection1);
  // A column name cannot be a bound parameter, so it is joined into the text; only the store
  // number is bound.
  q.SetSQL(QStringLiteral("select ") + campo + QStringLiteral(" from confsistema where codloja=:codloja"));
  q.ParamByName(QStringLiteral("codloja")).SetAsInteger(dm.varcodigolojaatual);
  q.Open();
  QVariant v;
  // With no row for the store, the result stays a null QVariant and texto is left untouched, so
  // callers see the same as for a null column.
  if (!q.IsEmpty()) {
    v = q.Fields(0).Value();
    if (texto) *texto = q.Fields(0).AsString();
  }
  q.Close();
  return v;
}

QString TRQDados::campoconfigstring(const QString& Campo) {
  QString t;
  lerColuna(*this, Campo, &t);
  return t;
}

int TRQDados::CampoConfigInteger(const QString& Campo) {
  QVariant v;
  // A failed read is taken as a missing column: the column is added as INTEGER and read once more.
  // The new column is null in existing rows, so the result is then 0. A second failure reaches the
  // caller.
  try {
    v = lerColuna(*this, Campo);
  } catch (const std::exception&) {
    scripts_atualizacao_dados(
        (QStringLiteral("ALTER TABLE CONFSISTEMA ADD ") + Campo + QStringLiteral(" INTEGER;")).toLatin1());
    v = lerColuna(*this, Campo);
  }
  return v.isNull() ? 0 : v.toInt();
}

double TRQDados::CampoConfigReal(const QString& Campo) {
  const QVariant v = lerColuna(*this, Campo);
  return v.isNull() ? 0.0 : v.toDouble();
}

TDateTime TRQDados::CampoConfigHora(const QString& Campo) {
  const QVariant v = lerColuna(*this, Campo);
  if (v.isNull()) return TDateTime();
  // 30 December 1899 is day zero of TDateTime, so the time converts to a plain fraction of a day:
  // 18:00 gives 0.75.
  return TDateTime::fromQDateTime(QDateTime(QDate(1899, 12, 30), v.toTime())).TimeOf();
}

TDateTime TRQDados::HoraAbertura() { return CampoConfigHora(QStringLiteral("HORAABERTURA")); }

TDateTime TRQDados::HoraFechamento() { return CampoConfigHora(QStringLiteral("HORAFECHAMENTO")); }

void TRQDados::validaconfig() {
  if (!TBConfig->Active()) TBConfig->Open();
  // Each column is edited and posted on its own, and only when its test asks for it, so a row that
  // is already complete is not written at all.
  auto ajusta = [this](const char* coluna, const std::function<bool(zun::data::TField&)>& precisa,
                       const std::function<void(zun::data::TField&)>& define) {
    zun::data::TField& f = TBConfig->FieldByName(QLatin1String(coluna));
    if (!precisa(f)) return;
    TBConfig->Edit();
    define(f);
    TBConfig->Post();
  };
  const struct {
    const char* coluna;
    double valor;
  } percentuais[] = {{"perabc_a", 20}, {"perabc_b", 30}, {"perabc_c", 50}};
  // Null, zero and negative percentages are replaced, and other values stay: perabc_a at 0 becomes
  // 20, at 15 it remains 15. The three defaults add up to 100.
  for (const auto& p : percentuais)
    ajusta(
        p.coluna, [](zun::data::TField& f) { return f.IsNull() || f.AsFloat() <= 0; },
        [v = p.valor](zun::data::TField& f) { f.SetAsFloat(v); });
  const struct {
    const char* coluna;
    const char* formula;
  } formulas[] = {
      {"formtotalnota", kFormulaTotalNota},
      {"formtotalnotaentr", kFormulaTotalNota},
      {"formbasecalcicmsestado", "total_de_produtos_com_icms"},
      {"formbasecalcicmsfora", "total_de_produtos_com_icms"},
      {"formnotaforaestado", kFormulaTotalNota},
      {"formprecocusto",
       "preco_compra - (preco_compra * icms_entrada / 100) + (preco_compra * ipi_entrada / 100) + "
       "(preco_compra * "
       "desp_operacionais / 100)"},
      {"formmargbruta", "(((preco_compra - preco_venda) * 100 / preco_venda) * -1)"},
      {"formprecosuger", "preco_compra_calculado+(preco_compra_calculado * comercializacao)"},
      {"formcustocomer",
       "(pis + cofins + imposto_de_renda + contrib_social + desp_operacionais + comissao + margem_lucro + "
       "tributo_saida) / 100"},
  };
  // A formula of blanks counts as missing. The identifiers inside the texts are stored as they
  // stand, so changing a default here does not alter rows that already hold a formula.
  for (const auto& f : formulas)
    ajusta(
        f.coluna, [](zun::data::TField& c) { return c.AsString().trimmed().isEmpty(); },
        [t = QString::fromLatin1(f.formula)](zun::data::TField& c) { c.SetAsString(t); });
}

int TRQDados::selecionarempresa() {
  auto picker = std::make_unique<tfrmov_selecionar_empresa>();
  picker->TBEmpresas->SetConnection(ZConnection1);
  picker->TBEmpresas->Open();
  // With no store registered, a first row is inserted under varcodigolojaatual and the program is
  // told to close, so the 0 returned is not a chosen store.
  if (picker->TBEmpresas->IsEmpty()) {
    IB_DSQL_Geral->SetCommandText(QStringLiteral(
        "insert into confsistema  (codloja,    CNPJ,        RAZAOSOCIAL)  values (:codloja,    :CNPJ,  "
        "      :RAZAOSOCIAL) "));
    IB_DSQL_Geral->ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
    IB_DSQL_Geral->ParamByName(QStringLiteral("CNPJ")).SetAsString(QString());
    IB_DSQL_Geral->ParamByName(QStringLiteral("RAZAOSOCIAL")).SetAsString(QString());
    IB_DSQL_Geral->Execute();
    messagedlgs(QStringLiteral("O aplicativo será finalizado, por favor, execute-o novamente"), mtInformation,
                {mbOK}, 0);
    // The program ends as soon as control returns to the message loop.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return 0;
  }
  // With a single store the dialog is skipped and the current record is that store. With more, the
  // record on which the dialog leaves TBEmpresas decides the result.
  if (picker->TBEmpresas->RecordCount() > 1) {
    picker->carregaEmpresas();
    TUIServicos::Atual().ExecutarModal(*picker);
  }
  return picker->TBEmpresas->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
}

QString TRQDados::EstadodoEmpresa() {
  // Only a non-blank state is reused; an empty result is queried again next time. The remembered
  // value is not tied to a store number, so a change of store needs EstadoCapturado cleared.
  if (!EstadoCapturado.trimmed().isEmpty()) return EstadoCapturado;
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral(
      "select    cid.estado  from cidades cid  inner join confsistema as conf on (conf.COD_CIDADE = "
      "cid.cod_cidade and conf.codloja=:codloja) "));
  q.ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
  q.Open();
  EstadoCapturado = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("estado")).AsString();
  q.Close();
  return EstadoCapturado;
}
