/*
 * Shapes back office values for the terminal: tax codes, product codes, typed fields, the upsert
 * statement and the count line. The functions keep no state and touch no database, so the steps
 * can call them in any order.
 */
#include "services/pdv/valorespdv.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace zun::pdv {

// Pads to three characters: 5 gives 005, 41 gives 041 and blank gives 000. Longer codes are only
// trimmed.
QString SituacaoTributariaPDV(const QString& situacao) {
  QString s = situacao.trimmed();
  if (s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("00")) return QStringLiteral("000");
  if (s.size() == 2) return QLatin1Char('0') + s;
  if (s.size() == 1) return QStringLiteral("00") + s;
  return s;
}

// A code that is too long is refused, not cut, because a cut one could equal another product's
// code.
std::optional<QString> CodigoProdutoPDV(const QString& codigo) {
  if (codigo.size() > kTamanhoCodigoPDV) return std::nullopt;
  return codigo;
}

QVariant DataHoraZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// Null becomes the type's zero or empty value, except under Simples, which passes everything
// unchanged. A date alone gets midnight; a time alone gets the zero day.
QVariant ValorTipado(const QVariant& valor, TTipoPDV tipo) {
  switch (tipo) {
    case TTipoPDV::Numero:
      return valor.isNull() ? 0.0 : valor.toDouble();
    case TTipoPDV::Inteiro:
      return valor.isNull() ? 0 : valor.toInt();
    case TTipoPDV::Texto:
      return valor.isNull() ? QString() : valor.toString();
    case TTipoPDV::DataHora:
      if (valor.isNull()) return DataHoraZero();
      if (valor.typeId() == QMetaType::QDate) return QDateTime(valor.toDate(), QTime(0, 0));
      if (valor.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), valor.toTime());
      return valor.toDateTime();
    case TTipoPDV::Bytes:
      return valor.isNull() ? QByteArray() : valor.toByteArray();
    case TTipoPDV::Simples:
      break;
  }
  return valor;
}

// Fields A, db_key and B give the names B, A. The closing parenthesis comes with the last name, so
// at least one field other than db_key is needed.
QString MontaUpdateOrInsert(const QStringList& campos, const QString& tabela, const QString& chave) {
  QStringList nomes;
  for (int i = int(campos.size()) - 1; i >= 0; --i)
    if (campos[i].compare(QLatin1String("db_key"), Qt::CaseInsensitive) != 0) nomes << campos[i];
  QString lista, valores;
  for (int i = 0; i < nomes.size(); ++i) {
    // Every field but the first of the source is followed by ", " and a carriage return.
    const bool ultimo = i == nomes.size() - 1;
    lista += nomes[i] + (ultimo ? QStringLiteral(") ") : QStringLiteral(", \r"));
    valores += QLatin1Char(':') + nomes[i] + (ultimo ? QStringLiteral(") ") : QStringLiteral(", \r"));
  }
  return QStringLiteral("update or insert into ") + tabela + QStringLiteral(" (") + lista +
         QStringLiteral(" values (") + valores + QStringLiteral(" MATCHING (") + chave +
         QStringLiteral("); ");
}

// The prefix and the middle bring the opening parentheses; counts of 3 and 2 end in total (5).
QString LinhaContagem(const QString& prefixo, const QString& meio, int inseridos, int alterados) {
  return prefixo + QString::number(inseridos) + meio + QString::number(alterados) +
         QStringLiteral("). total (") + QString::number(inseridos + alterados) + QLatin1Char(')');
}

}  // namespace zun::pdv
