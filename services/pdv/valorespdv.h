#pragma once
// The row rules of the terminal load, as pure functions: the tax-situation code a terminal
// reads, the code rule of a terminal product, the typed values (an empty number is 0, an empty
// text an empty text, an empty date-time the zero date-time), the "update or insert" statement
// of the generic copy and the count lines of the log.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace zun::pdv {

// How a value is written to the terminal.
enum class TTipoPDV { Numero, Inteiro, Texto, DataHora, Bytes, Simples };

struct TColunaPDV {
  const char* nome;
  TTipoPDV tipo;
};

// Trimmed; empty, "0" and "00" become "000"; a 2-character value gets "0" in front and a
// 1-character value "00"; longer values unchanged.
QString SituacaoTributariaPDV(const QString& situacao);

// The code a terminal keeps for a back-office code: the code itself when it has at most 25
// characters; none for a longer one (such a product is not sent).
std::optional<QString> CodigoProdutoPDV(const QString& codigo);
constexpr int kTamanhoCodigoPDV = 25;

// The value written for a source value by its type (Simples: unchanged).
QVariant ValorTipado(const QVariant& valor, TTipoPDV tipo);
// 30/12/1899 00:00, the zero date-time.
QVariant DataHoraZero();

// "update or insert into <tabela> (<campos from the last to the first>) values (:<campos>)
// MATCHING (<chave>); " without a field named "db_key".
QString MontaUpdateOrInsert(const QStringList& campos, const QString& tabela, const QString& chave);

// "<prefixo><inseridos><meio><alterados>). total (<soma>)" as the steps' count lines read.
QString LinhaContagem(const QString& prefixo, const QString& meio, int inseridos, int alterados);

}  // namespace zun::pdv
