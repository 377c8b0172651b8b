/*
 * Turns a stored document into a confirmed purchase inside one transaction scope. The document and
 * its items are loaded first, then purchase prices are written per product, then the items are
 * walked for stock or cut prices, and last come the financial entries and the new kind. Leaving by
 * an exception at any step skips the Commit, so the earlier steps are undone with it.
 */
#include "documents/confirmacompra.h"

#include <QHash>
#include <QList>

#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/estoqueitem.h"
#include "documents/financeironota.h"
#include "documents/parcelasnota.h"
#include "documents/precosanteriores.h"
#include "documents/prodvenda.h"
#include "documents/repositorioprodvenda.h"
#include "documents/repositoriovenda.h"
#include "documents/venda.h"
#include "platform/data/transacao.h"

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;

EConfirmacaoCancelada::EConfirmacaoCancelada()
    : std::runtime_error(TextoConfirmacaoCancelada().toStdString()) {}

// A missing document gives an empty value, which toInt reads as 0, so the answer is false.
bool ConfirmacaoSemDialogo(TRQDados& dados, int codvenda) {
  return ValorConsulta(dados, QStringLiteral("select MODULODEORIGEM from VENDA where CODVENDA = :v"),
                       {codvenda})
             .toInt() == 1;
}

int ConfirmaCompra(TRQDados& dados, int codvenda, const TOpcoesConfirmacao& opcoes) {
  // Opened before the first read and write, so that the steps below, including the nested item
  // scopes, stand or fall together.
  zun::data::TTransacaoEscopo escopo(*dados.ZConnection1);
  const std::optional<TVenda> venda = TRepositorioVenda(dados).Carregar(codvenda);
  if (!venda) throw ERecusa(QStringLiteral("O documento %1 não existe.").arg(codvenda), QString());

  const bool semDialogo = venda->Inteiro(QStringLiteral("MODULODEORIGEM")) == 1;
  const bool estoque = opcoes.estoque && !semDialogo;
  const bool precos = opcoes.precos && !semDialogo;
  const bool entrada = venda->Inteiro(QStringLiteral("SAIDAENTRADA")) == 0;
  const QChar sinal = QLatin1Char(entrada ? '+' : '-');
  const QDateTime operacao = InstanteOperacao();

  // Must come before LancaFinanceiroDocumento, so that it finds no instalments to turn into
  // payables.
  if (!opcoes.financeiro) TRepositorioParcelas(dados).Apaga(codvenda);

  const std::vector<TProdVenda> itens = TRepositorioProdVenda(dados).Itens(codvenda);
  const int total = static_cast<int>(itens.size());
  // Each product's purchase price is written once, with the cost of its last item above 0, so
  // that a product bought twice at the price it already had keeps its earlier value.
  if (entrada && precos) {
    // The hash has no order of its own, so this list keeps the products in order of first
    // appearance. Costs of 5 and then 6 for one product leave a single entry with 6.
    QList<int> ordem;
    QHash<int, double> custos;
    for (const TProdVenda& item : itens) {
      const double custo = item.Valor(QStringLiteral("PRECOCUSTO")).toDouble();
      // Written as a negated comparison so that a NaN cost is skipped too, along with zero and
      // negative ones.
      if (!(custo > 0) || item.CODPRODUTO() <= 0) continue;
      if (!custos.contains(item.CODPRODUTO())) ordem.append(item.CODPRODUTO());
      custos.insert(item.CODPRODUTO(), custo);
    }
    for (int produto : ordem) {
      // The earlier price has to be kept before the update below overwrites it.
      GuardaPrecosAnteriores(dados, produto, {custos.value(produto), std::nullopt}, operacao);
      Executa(dados, QStringLiteral("update PRODUTOS set PRECOCOMPRA = :c where CODPRODUTO = :p"),
              {custos.value(produto), produto});
    }
  }

  int n = 0;
  for (const TProdVenda& item : itens) {
    // The counter advances before the call, so the first item reports 1. Throwing here leaves the
    // scope uncommitted.
    if (opcoes.progresso && !opcoes.progresso(++n, total)) throw EConfirmacaoCancelada();
    // The flag is passed as true apart from the sign, because an output document subtracts and its
    // items still count as moved. Moving an item also reprices its cuts, so the other branch
    // serves only a confirmation without stock.
    if (estoque)
      MovimentaEstoqueItem(dados, sinal, item, true);
    else if (precos)
      AtualizaPrecosDosCortes(dados, codvenda, item.INDICEVENDA(), operacao);
  }

  LancaFinanceiroDocumento(dados, *venda, venda->Inteiro(QStringLiteral("TIPOPAGAMENTO")));
  Executa(dados, QStringLiteral("update VENDA set TIPOREGISTRO = 2 where CODVENDA = :v"), {codvenda});
  escopo.Commit();
  return 2;
}
