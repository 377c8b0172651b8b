/*
 * Keeps the CLASFISCAL rows and the rule that builds their code. The constructor sets up the query
 * but does not open it; Abrir does that, and the other calls rely on it being open. Novo starts a
 * row, DefineOrigem and DefineTributacao fill its two parts, and Salvar posts it, which runs the
 * BeforePost check and composes the code one last time. The dataset's state is the only state kept
 * here: each operation looks at it first and does nothing, or returns false, when it does not fit.
 */
#include "products/cadastro/situacaotributaria.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

TSituacaoTributaria::TSituacaoTributaria(TRQDados& dados, QObject* dono) : QObject(dono) {
  TBCadSibTrib = new TLXQuery(this, dados.ZConnection1);
  TBCadSibTrib->setObjectName(QStringLiteral("TBCadSibTrib"));
  TBCadSibTrib->SetSQL(
      QStringLiteral("select CLFISCAL, ORIGEMMERCADORIA, TRIBUTACAOICMS from CLASFISCAL order by CLFISCAL"));
  TBCadSibTrib->KeyFields = QStringLiteral("CLFISCAL");
  // The check runs before compoe, so a row lacking a part is refused by the throw and never gets a
  // shortened code such as "1" for origin 1 without a taxation. A part made only of spaces counts
  // as missing.
  TBCadSibTrib->BeforePost = [this](TDataSet& d) {
    const struct {
      const char* campo;
      const char* rotulo;
      const char* controle;
    } partes[] = {{"ORIGEMMERCADORIA", "Origem", "grSituacoes"},
                  {"TRIBUTACAOICMS", "Tributação ICMS", "grSituacoes"}};
    for (const auto& p : partes)
      if (d.FieldByName(QLatin1String(p.campo)).AsString().trimmed().isEmpty())
        throw ERecusa(QStringLiteral("O campo '%1' precisa de um valor").arg(QString::fromUtf8(p.rotulo)),
                      QLatin1String(p.controle));
    compoe();
  };
}

const QList<QPair<QString, QString>>& TSituacaoTributaria::Origens() {
  static const QList<QPair<QString, QString>> l = {
      {QStringLiteral("0 - Nacional"), QStringLiteral("0")},
      {QStringLiteral("1 - Estrangeira - Importaçãoo direta"), QStringLiteral("1")},
      {QStringLiteral("2 - Estrangeira - Adquirida no mercado interno"), QStringLiteral("2")}};
  return l;
}

const QList<QPair<QString, QString>>& TSituacaoTributaria::Tributacoes() {
  static const QList<QPair<QString, QString>> l = {
      {QStringLiteral("00 - Tributado integralmente."), QStringLiteral("00")},
      {QStringLiteral("10 - Tributada e com cobrança do ICMS por substituição tributária"),
       QStringLiteral("10")},
      {QStringLiteral("20 - Com redução de base de cálculo"), QStringLiteral("20")},
      {QStringLiteral("30 - Isenta ou não tributada e com cobrança do ICMS por substituição tributária"),
       QStringLiteral("30")},
      {QStringLiteral("40 - Isenta"), QStringLiteral("40")},
      {QStringLiteral("41 - Não tributada"), QStringLiteral("41")},
      {QStringLiteral("50 - Suspensão"), QStringLiteral("50")},
      {QStringLiteral("51 - Diferimento"), QStringLiteral("51")},
      {QStringLiteral("60 - ICMS cobrado anteriormente por substituição tributária"), QStringLiteral("60")},
      {QStringLiteral("70 - Com redução de base de cálculo e cobrança do ICMS por substituição tributária"),
       QStringLiteral("70")},
      {QStringLiteral("90 - Outras"), QStringLiteral("90")}};
  return l;
}

// Trims the stored value only for the comparison, so "41 " still finds "41 - Não tributada". A
// value outside the list, such as "99", comes back exactly as it was passed.
QString TSituacaoTributaria::TextoDe(const QList<QPair<QString, QString>>& itens, const QString& valor) {
  for (const auto& [texto, v] : itens)
    if (v == valor.trimmed()) return texto;
  return valor;
}

void TSituacaoTributaria::Abrir() {
  if (!TBCadSibTrib->Active()) TBCadSibTrib->Open();
}

// A closed dataset is in neither state, so it counts as not editing.
bool TSituacaoTributaria::Editando() const {
  const TDataSetState s = TBCadSibTrib->State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

bool TSituacaoTributaria::Inserindo() const { return TBCadSibTrib->State() == TDataSetState::dsInsert; }

// A second call during an edit or insert leaves the row in progress alone instead of starting
// another.
void TSituacaoTributaria::Novo() {
  if (!Editando()) TBCadSibTrib->Append();
}

void TSituacaoTributaria::Salvar() {
  if (Editando()) TBCadSibTrib->Post();
}

void TSituacaoTributaria::Cancelar() {
  if (Editando()) TBCadSibTrib->Cancel();
}

// Both parts are trimmed before joining, so origin "0" and taxation "10" give "010". With just one
// part chosen the code is temporarily that part alone; the next Define call completes it.
void TSituacaoTributaria::compoe() {
  TBCadSibTrib->FieldByName(QStringLiteral("CLFISCAL"))
      .SetAsString(TBCadSibTrib->FieldByName(QStringLiteral("ORIGEMMERCADORIA")).AsString().trimmed() +
                   TBCadSibTrib->FieldByName(QStringLiteral("TRIBUTACAOICMS")).AsString().trimmed());
}

// Tests for insertion and not merely for editing, so a saved row in edit state is refused too and
// its key stays as it is.
bool TSituacaoTributaria::DefineOrigem(const QString& valor) {
  if (!Inserindo()) return false;
  TBCadSibTrib->FieldByName(QStringLiteral("ORIGEMMERCADORIA")).SetAsString(valor);
  compoe();
  return true;
}

bool TSituacaoTributaria::DefineTributacao(const QString& valor) {
  if (!Inserindo()) return false;
  TBCadSibTrib->FieldByName(QStringLiteral("TRIBUTACAOICMS")).SetAsString(valor);
  compoe();
  return true;
}
