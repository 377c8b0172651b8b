/*
 * Moves stock for one document item and keeps the related sale prices and product digests in step.
 * The flagged step compares the stored BAIXOUESTOQUE with the wanted state, runs the movement and
 * then writes the flag, all in one scope. The movement goes from the product to its origin
 * product, its grade cells and finally the cut lines, whose products are also repriced. The
 * unflagged movement makes no check of its own, so calling it twice moves the stock twice.
 */
#include "documents/estoqueitem.h"

#include <QDate>
#include <cmath>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/precosanteriores.h"
#include "documents/prodvenda.h"
#include "platform/data/transacao.h"

namespace {

using zun::documentos::Executa;

// Any sign other than '-' adds.
double comSinal(QChar sinal, double q) { return sinal == QLatin1Char('-') ? -q : q; }

// The product's stock moved by q (already signed), then its digest.
void movimentaProduto(TRQDados& dados, int codproduto, double q) {
  // A null stock counts as 0, since null plus a number would stay null in SQL.
  Executa(dados,
          QStringLiteral("update PRODUTOS set ESTOQUE = coalesce(ESTOQUE, 0) + :q where CODPRODUTO = :p"),
          {q, codproduto});
  // The digest is recomputed after the update, so that it covers the new stock.
  dados.gravamd5(codproduto, QStringLiteral("produtos"));
}

struct TCorte {
  int produto;
  double quantidade, preco;
};

// The item's cut lines, in their order.
QList<TCorte> cortesDoItem(TRQDados& dados, int codvenda, int indicevenda) {
  TLXQuery cortes(nullptr, dados.ZConnection1);
  cortes.SetSQL(
      QStringLiteral("select IDPRODUTODESOSSA, QUANTIDADE, PRECOVENDANOVO from PRODDESOSSA "
                     "where IDVENDA = :v and INDICE = :i order by ID"));
  cortes.ParamByName(QStringLiteral("v")).SetAsInteger(codvenda);
  cortes.ParamByName(QStringLiteral("i")).SetAsInteger(indicevenda);
  cortes.Open();
  // The lines are copied out so that callers can run their updates without walking an open cursor.
  QList<TCorte> lista;
  for (cortes.First(); !cortes.Eof(); cortes.Next())
    lista.append({cortes.Fields(0).AsInteger(), cortes.Fields(1).AsFloat(), cortes.Fields(2).AsFloat()});
  return lista;
}

// For example 12.34567 is scaled to 123456.7, rounded to 123457 and returned as 12.3457.
double quatroCasas(double v) { return std::round(v * 10000.0) / 10000.0; }

}  // namespace

void AtualizaPrecosDosCortes(TRQDados& dados, int codvenda, int indicevenda, const QDateTime& operacao) {
  for (const TCorte& c : cortesDoItem(dados, codvenda, indicevenda))
    AtualizaPrecoVenda(dados, c.produto, quatroCasas(c.preco), operacao);
}

void AtualizaPrecoVenda(TRQDados& dados, int codproduto, double preco, const QDateTime& operacao) {
  // Zero, negative and NaN prices all stop here, before an earlier price is kept or the product is
  // marked as modified.
  if (!(preco > 0)) return;
  // Must precede the update, while the product still holds its old price.
  GuardaPrecosAnteriores(dados, codproduto, {std::nullopt, preco},
                         operacao.isValid() ? operacao : InstanteOperacao());
  Executa(dados,
          QStringLiteral(
              "update PRODUTOS set PRECOVENDA = :p, DATAMODIFICACAO = :d, RESPALT = :u, MODIFICADO = 1 "
              "where CODPRODUTO = :c"),
          {preco, QDate::currentDate(), dados.codigousuarioatual, codproduto});
  dados.gravamd5(codproduto, QStringLiteral("produtos"));
}

void MovimentaItemEstoque(TRQDados& dados, QChar sinal, int codproduto, int indicevenda, int codvenda,
                          double quantidade, double fator) {
  const double f = FatorUnidade(fator);
  // With a quantity of 2, a factor f of 12 and the sign '-', q is -24.
  const double q = comSinal(sinal, quantidade * f);

  if (codproduto > 0) {
    movimentaProduto(dados, codproduto, q);

    TLXQuery p(nullptr, dados.ZConnection1);
    p.SetSQL(QStringLiteral("select IDPRODUTODESOSSA, IDGRADE from PRODUTOS where CODPRODUTO = :p"));
    p.ParamByName(QStringLiteral("p")).SetAsInteger(codproduto);
    p.Open();
    // A product that is not found gives 0 for both keys, so no origin product is moved.
    const int origem = p.IsEmpty() ? 0 : p.Fields(0).AsInteger();
    const int idgrade = p.IsEmpty() ? 0 : p.Fields(1).AsInteger();
    p.Close();
    // The origin product moves by the same signed q as the product itself.
    if (origem > 0) movimentaProduto(dados, origem, q);

    TLXQuery grade(nullptr, dados.ZConnection1);
    grade.SetSQL(
        QStringLiteral("select ID, QUANTIDADE from GRADENOTA where COD_NOT_E = :v and COD_PROD = :p and "
                       "INDICE = :i order by ID"));
    grade.ParamByName(QStringLiteral("v")).SetAsInteger(codvenda);
    grade.ParamByName(QStringLiteral("p")).SetAsInteger(codproduto);
    grade.ParamByName(QStringLiteral("i")).SetAsInteger(indicevenda);
    grade.Open();
    // The cell must match both its ID and the product, so a key that belongs to another product's
    // grade changes nothing.
    const QString celula = QStringLiteral(
        "update GRADEPROD set QUANTIDADE = coalesce(QUANTIDADE, 0) + :q where ID = :id and CODPRODUTO = :p");
    if (grade.IsEmpty()) {
      Executa(dados, celula, {q, idgrade, codproduto});
    } else {
      // The cells are collected and the query is closed before the first update runs on the same
      // connection.
      QList<QPair<int, double>> celulas;
      for (grade.First(); !grade.Eof(); grade.Next())
        celulas.append({grade.Fields(0).AsInteger(), grade.Fields(1).AsFloat()});
      grade.Close();
      // Each cell moves by its own quantity times f, not by the item's total q.
      for (const auto& [id, quantidadeCelula] : celulas)
        Executa(dados, celula, {comSinal(sinal, quantidadeCelula * f), id, codproduto});
    }
  }

  // This part lies outside the product test, so cut lines move even for an item without a product
  // key. Their quantities are used as stored, without the unit factor.
  const QList<TCorte> lista = cortesDoItem(dados, codvenda, indicevenda);
  for (const TCorte& c : lista) {
    movimentaProduto(dados, c.produto, comSinal(sinal, c.quantidade));
    AtualizaPrecoVenda(dados, c.produto, quatroCasas(c.preco));
  }
}

bool MovimentaEstoqueItem(TRQDados& dados, QChar sinal, const TProdVenda& item) {
  // The sign alone decides the flag here. A sale, which subtracts and yet counts as moved, needs
  // the overload with baixa.
  return MovimentaEstoqueItem(dados, sinal, item, sinal != QLatin1Char('-'));
}

bool MovimentaEstoqueItem(TRQDados& dados, QChar sinal, const TProdVenda& item, bool baixa) {
  zun::data::TTransacaoEscopo escopo(*dados.ZConnection1);
  TLXQuery f(nullptr, dados.ZConnection1);
  f.SetSQL(
      QStringLiteral("select BAIXOUESTOQUE from PRODVENDA where CODVENDA = :v and INDICEVENDA = :i and "
                     "CODPRODUTO = :p"));
  f.ParamByName(QStringLiteral("v")).SetAsInteger(item.CODVENDA());
  f.ParamByName(QStringLiteral("i")).SetAsInteger(item.INDICEVENDA());
  f.ParamByName(QStringLiteral("p")).SetAsInteger(item.CODPRODUTO());
  f.Open();
  // A missing row or an empty flag counts as not moved.
  const bool movido = !f.IsEmpty() && f.Fields(0).AsInteger() == 1;
  f.Close();
  // The item is skipped when it is already in the wanted state: moved and asked to move, or not
  // moved and asked to reverse. This makes a repeated call harmless to the stock.
  if (movido == baixa) {
    escopo.Commit();
    return false;
  }

  // The quantity and factor come from the item passed in; only the flag was read from the
  // database, so the item must match its stored row.
  MovimentaItemEstoque(dados, sinal, item.CODPRODUTO(), item.INDICEVENDA(), item.CODVENDA(),
                       item.QUANTIDADE(), item.Fator());
  // The flag is written in the same scope as the movement, so a failure in either one undoes both
  // and the step can be run again.
  Executa(
      dados,
      QStringLiteral("update PRODVENDA set BAIXOUESTOQUE = :b where CODVENDA = :v and INDICEVENDA = :i and "
                     "CODPRODUTO = :p"),
      {baixa ? 1 : 0, item.CODVENDA(), item.INDICEVENDA(), item.CODPRODUTO()});
  escopo.Commit();
  return true;
}
