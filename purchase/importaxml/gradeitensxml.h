#pragma once
// The item grid of the import: one row per imported item with the 14 columns of the note, the
// registry and the computed costs, each row expandable into a line of its taxes ("Outros"
// editable), the cells coloured by group, buttons in the product, factor and new-price cells,
// sorting by a click on a title, and no row insertion or deletion.
#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVariantMap>
#include <vector>

namespace zun::data {
class TDataSet;
}

class TModeloItensXML : public QAbstractItemModel {
  Q_OBJECT
 public:
  // The columns, in order.
  enum Coluna {
    cDescricao,
    cPrecoNota,
    cQuantidadeNota,
    cUnidadeNota,
    cDesconto,
    cTotalNota,
    cCodigoCadastro,
    cNomeCadastro,
    cFator,
    cUnidade,
    cPrecoNovo,
    cQuantidadeLancada,
    cCusto,
    cCustoFinal,
    cColunas
  };
  // The captions of the tax line, in order, with the field each shows.
  static const std::vector<std::pair<QString, QString>>& CamposTributos();
  static QString Titulo(int coluna);
  // The button of a column ("Insere Produtos", "Muda Fator", "Preço Novo"); empty: none.
  static QString Botao(int coluna);

  explicit TModeloItensXML(QObject* dono = nullptr);
  // Reads the rows of the dataset again (its current row is left where it was).
  void Carrega(zun::data::TDataSet& d);
  // The item number (SEQUENCIACOMPRA) of a top-level row.
  int Sequencia(int linha) const;
  int Linhas() const { return int(linhas_.size()); }
  const QVariantMap& Linha(int linha) const { return linhas_.at(size_t(linha)); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<QVariantMap> linhas_;
};

// Draws the selected colours and the cell buttons, and tells a click on a button.
class TDelegadoItensXML : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
  bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override;
  static QRect AreaBotao(const QRect& celula);

 Q_SIGNALS:
  void botaoClicado(const QModelIndex& indice);
};

// The colours of a cell (background, text), normal or selected; ITEMNOVO 0 is a registered
// product.
struct TCoresCelula {
  QColor fundo, texto;
};
TCoresCelula CoresCelula(int coluna, bool itemNovoZero, bool selecionada);
