/*
 * Looks up CFOP rows and applies a chosen one to a sale document. Both lookups share one query
 * helper and differ only in the condition they pass. Applying a CFOP updates the stored items
 * directly, then sets the header through ICamposVenda, where the previous CFOP has to be read
 * before its code is replaced. Its remark text is needed to find and exchange the old passage
 * inside the document's remarks.
 */
#include "documents/cfopvenda.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

namespace {
// The condition is joined into the SQL as it stands, so callers pass fixed text and hand the value
// over in codigo. An invalid codigo means that the condition has no parameter to bind.
std::optional<TCFOP> primeiro(TRQDados& dados, const QString& condicao, const QVariant& codigo) {
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(QStringLiteral("select CODCEFOP, DESCRICAO, OBS from CEFOP where ") + condicao +
           QStringLiteral(" order by CODCEFOP"));
  if (codigo.isValid()) q.ParamByName(QStringLiteral("codcefop")).Value = codigo;
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return TCFOP{q.FieldByName(QStringLiteral("CODCEFOP")).AsInteger(),
               q.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
               q.FieldByName(QStringLiteral("OBS")).AsString()};
}

const QString kQuebra = QStringLiteral("\r\n");
}  // namespace

std::optional<TCFOP> CFOPPadrao(TRQDados& dados) { return primeiro(dados, QStringLiteral("padrao=1"), {}); }

std::optional<TCFOP> LeCFOP(TRQDados& dados, int codcefop) {
  return primeiro(dados, QStringLiteral("CODCEFOP=:codcefop"), codcefop);
}

QString TrocaObservacaoCFOP(const QString& observacoes, const QString& anterior, const QString& nova) {
  QString r = observacoes;
  // With an empty or unchanged previous text there is nothing to exchange, and only the append
  // step below applies.
  if (!anterior.isEmpty() && anterior != nova) {
    const int pos = r.indexOf(anterior);
    if (pos >= 0) {
      if (!nova.isEmpty()) return r.replace(pos, anterior.size(), nova);
      // The old text goes with the line break that put it on its own line.
      int inicio = pos, fim = pos + int(anterior.size());
      // Removing "OLD" from "A\r\nOLD" finds pos 3, moves the start back to 1 and leaves "A". At
      // position 0 the mid call yields an empty string, so the break after the text is taken
      // instead.
      if (r.mid(inicio - kQuebra.size(), kQuebra.size()) == kQuebra)
        inicio -= int(kQuebra.size());
      else if (inicio == 0 && r.mid(fim, kQuebra.size()) == kQuebra)
        fim += int(kQuebra.size());
      return r.remove(inicio, fim - inicio);
    }
  }
  // The contains test keeps the text from being added twice when the same CFOP is applied again.
  if (nova.isEmpty() || r.contains(nova)) return r;
  return r.isEmpty() ? nova : r + kQuebra + nova;
}

void AplicaCFOPNaVenda(TRQDados& dados, ICamposVenda& v, const TCFOP& cfop) {
  TLXCommand itens(nullptr, dados.ZConnection1);
  itens.SetCommandText(QStringLiteral("update PRODVENDA set CEFOP=:cefop where CODVENDA=:codvenda"));
  itens.ParamByName(QStringLiteral("cefop")).SetAsInteger(cfop.codcefop);
  itens.ParamByName(QStringLiteral("codvenda")).SetAsInteger(v.Inteiro(QStringLiteral("CODVENDA")));
  itens.Execute();

  // This must run before CEFOP is set below, or the old remark could no longer be looked up. A
  // null CEFOP counts as having no previous text.
  const std::optional<TCFOP> antes = v.Valor(QStringLiteral("CEFOP")).isNull()
                                         ? std::nullopt
                                         : LeCFOP(dados, v.Inteiro(QStringLiteral("CEFOP")));
  v.Definir(QStringLiteral("CEFOP"), cfop.codcefop);
  v.Definir(QStringLiteral("NATUREZAOPERACAO"), cfop.natureza());
  v.Definir(QStringLiteral("OBSERVACOES"), TrocaObservacaoCFOP(v.Texto(QStringLiteral("OBSERVACOES")),
                                                               antes ? antes->obs : QString(), cfop.obs));
}
