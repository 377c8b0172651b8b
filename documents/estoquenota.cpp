/*
 * Moves the stock of a note's items or undoes that move, using one loop for both directions that
 * differs only in the sign and the flag given to the item step.
 */
#include "documents/estoquenota.h"

#include "core/rqdados.h"
#include "documents/estoqueitem.h"
#include "documents/repositorioprodvenda.h"
#include "documents/venda.h"

namespace {

int movimentaNota(TRQDados& dados, const ICamposVenda& venda, bool baixa) {
  if (!venda.Texto(QStringLiteral("NUMEROCUPOMFISCAL")).trimmed().isEmpty()) return 0;
  const char sinalBaixa = SinalEstoqueNota(venda);
  // A reversal flips the note's own sign: an entry document moves with '+', so undoing it moves
  // with '-'.
  const QChar sinal = QLatin1Char(baixa ? sinalBaixa : (sinalBaixa == '+' ? '-' : '+'));
  int movidos = 0;
  TRepositorioProdVenda repositorio(dados);
  // Counts only the items the step reports as moved.
  for (const TProdVenda& item : repositorio.Itens(venda.Inteiro(QStringLiteral("CODVENDA"))))
    if (MovimentaEstoqueItem(dados, sinal, item, baixa)) ++movidos;
  return movidos;
}

}  // namespace

char SinalEstoqueNota(const ICamposVenda& venda) {
  if (venda.Inteiro(QStringLiteral("SAIDAENTRADA")) == 0) return '+';
  return venda.Inteiro(QStringLiteral("FINALIDADEDAEMISSAO")) == 3 ? '+' : '-';
}

int BaixaEstoqueNota(TRQDados& dados, const ICamposVenda& venda) { return movimentaNota(dados, venda, true); }

int EstornaEstoqueNota(TRQDados& dados, const ICamposVenda& venda) {
  return movimentaNota(dados, venda, false);
}
