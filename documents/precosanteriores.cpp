/*
 * Keeps a product's previous cost and sale price before new ones are stored, at most once per
 * operation for each. The caller takes one instant, passes it to each call of the operation, and
 * calls before writing the new price, because the value kept is the one still in PRODUTOS.
 */
#include "documents/precosanteriores.h"

#include <QTime>
#include <cmath>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"

using zun::documentos::Executa;

QDateTime InstanteOperacao() {
  const QDateTime agora = QDateTime::currentDateTime();
  return QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute(), agora.time().second(),
                                       agora.time().msec()));
}

void GuardaPrecosAnteriores(TRQDados& dados, int codproduto, const TPrecosNovos& novos,
                            const QDateTime& operacao) {
  // A value changes when it is given and differs from the stored one (an empty one included);
  // the stamp tells whether this operation already kept it.
  const auto parte = [&](const std::optional<double>& novo, const char* atual, const char* anterior,
                         const char* data) {
    if (!novo) return;
    TLXQuery q(nullptr, dados.ZConnection1);
    q.SetSQL(QStringLiteral("select %1, %2 from PRODUTOS where CODPRODUTO = :p")
                 .arg(QLatin1String(atual), QLatin1String(data)));
    q.ParamByName(QStringLiteral("p")).SetAsInteger(codproduto);
    q.Open();
    if (q.IsEmpty()) return;
    const QVariant valor = q.Fields(0).Value();
    const QDateTime stamp = q.Fields(1).Value().toDateTime();
    q.Close();
    // Compared at four decimals, so 10.00001 against 10 is no change.
    const bool muda = valor.isNull() || std::round(valor.toDouble() * 10000.0) != std::round(*novo * 10000.0);
    // If one operation takes a price from 10 to 12 and then to 13, the matching stamp stops the
    // second call from replacing the kept 10 with 12.
    if (!muda || stamp == operacao) return;
    Executa(dados,
            QStringLiteral("update PRODUTOS set %1 = %2, %3 = :d where CODPRODUTO = :p")
                .arg(QLatin1String(anterior), QLatin1String(atual), QLatin1String(data)),
            {operacao, codproduto});
  };
  parte(novos.compra, "PRECOCOMPRA", "PRECOCUSTOANTERIOR", "DATAALTPRECOCUSTO");
  parte(novos.venda, "PRECOVENDA", "PRECOVENDAANTERIOR", "DATAALTPRECOVENDA");
}
