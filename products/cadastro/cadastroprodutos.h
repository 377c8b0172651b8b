#pragma once
// The quick registration's logic: the search list of the current store's products (by code, by
// name, by price), the edit dataset of one product with its calculated figures, the lists of
// the card's drop-downs, the new-record key, the checks and change stamp of a save (card and
// list alike), blocking, the grid flag and stock after the grid, the CST and NCM inserts and the
// count of products waiting for the point-of-sale load.
#include <QHash>
#include <QObject>

#include "core/recusa.h"
#include "products/cadastro/figurasproduto.h"

class TRQDados;
class TLXQuery;
namespace zun::data {
class TDataSet;
}

enum class TAcoes { Inserindo, Editando };

class TCadastroProdutos : public QObject {
  Q_OBJECT
 public:
  explicit TCadastroProdutos(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery *TBProdutos, *TBPEdit, *TBUnidades, *TBNCM, *TBCEFOP, *TBCadSibTrib, *TBSetor, *TBCategorias,
      *TBSubCategorias, *TBReferencia, *TBFornCombo, *TBFamilias;

  int UltimoID = 0;
  bool Pesquisou = false;
  TAcoes Acoes = TAcoes::Editando;

  // Opens the lists of the drop-downs and the empty search list.
  void Abrir();
  // A text is a code when, without its "%", it holds only digits (nothing left counts too).
  static bool EhCodigo(const QString& texto);
  // What a search asks the form to do next.
  struct TProximo {
    enum { Nada, Editar, Novo } acao = Nada;
    QString codigo;
  };
  TProximo PesquisaCodigo(const QString& texto);
  void PesquisaNome(const QString& texto);
  void PesquisaPreco(double preco);

  // Opens the current store's product of that code in edit; false when the store has none.
  bool AbreProduto(const QString& codigo);
  // Starts a new product with that code; false (nothing started) for a code holding "%".
  bool NovoProduto(const QString& codigo);
  bool Editando() const;
  bool Inserindo() const;
  // Posts the card's pending edit (checks, stamp), then the grid flag and the waiting count.
  void Grava();
  void Cancela();

  // The card's checks, on the card's edit dataset or a row of the list.
  static void ValidaProduto(zun::data::TDataSet& d);
  // The change stamp of every save.
  void MarcaAlteracao(zun::data::TDataSet& d);

  // Toggles DESATIVADO in the edit record; returns the new value.
  int AlternaBloqueio();
  // After the grid form: IDGRADE and ESTOQUE from the product's grid rows.
  void AtualizaGrade();
  bool TemGrade(int codproduto);

  // A CST typed that CLASFISCAL lacks: the row is inserted (origin = first character, taxation =
  // the next two). False when the value is not 3 characters long.
  bool InsereCST(const QString& cst);
  bool CSTExiste(const QString& cst);
  bool NCMExiste(const QString& ncm);
  void InsereNCM(const QString& ncm, const QString& descricao);

  // "select count(1) registros from produtos where modificado=1" (all stores).
  int ContaItensPDV();
  // The caption of a resale price (A to D) from DESCPRECOA..D; "Revenda X" when empty.
  QString CaptionRevenda(QChar letra);

  // The output tax items, read from TRIBUTOS, then the three fixed ones.
  QList<TItemTributo> CarregaTributos();
  double AliquotaSaida();
  // The store's configuration for the figures.
  TConfigFiguras ConfigFiguras();

  // The price change, the label queue and the other tools reached through the data module.
  TRQDados& Dados() const { return dados_; }

 Q_SIGNALS:
  // The waiting count changed.
  void contagemMudou(int n);

 private:
  void abreLista(const QString& condicao, const QVariant& parametro, const QString& ordem);
  void calcula(zun::data::TDataSet& d);
  void antesDeGravarLista(zun::data::TDataSet& d);
  int loja() const;
  TRQDados& dados_;
  QString colunasLista_;
  QHash<QString, double> aliquotaNcm_;
};
