/*
 * Presents the items of an imported invoice as a two-level tree, where each item row has one child
 * row that carries no data of its own. The model copies the whole dataset into memory in Carrega
 * and answers the view from that copy, so later changes in the dataset appear only after another
 * Carrega. The fields, titles and decimals of the columns come from parallel arrays indexed by
 * column number. One colour function serves both the model, for normal cells, and the delegate,
 * for selected ones. The delegate also draws a small button in some columns and turns a click on
 * it into the botaoClicado signal.
 */
#include "purchase/importaxml/gradeitensxml.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "base/currency.h"
#include "base/formato.h"
#include "platform/data/dbdataset.h"
#include "platform/data/dbfield.h"

namespace {

// The field of each column.
const char* const kCampos[] = {"FORN_DESCRICAO",
                               "PRECOVENDAATUAL",
                               "FORN_QUANTIDADE",
                               "FORN_UNIDADESTR",
                               "FORN_VALORDESCONTO",
                               "FORN_TOTAL",
                               "PCAD_CODIGO",
                               "PCAD_NOME",
                               "FATORCALCULADO",
                               "UNIDADEDESTINO",
                               "PRECOVENDANOVOCALCULADO",
                               "QUANTIDADEESTOQUECALC",
                               "CUSTO",
                               "CUSTOFINAL"};
// Same order and length as kCampos and kCasas: a column added to or moved in one array must be
// changed in all three, or values appear under the wrong title or with the wrong decimals.
const char* const kTitulos[] = {"Nota - Descrição",
                                "Nota - Preço Venda",
                                "Nota - Quantidade",
                                "Nota - Unidade",
                                "Desconto",
                                "Nota - Total",
                                "Código - Cadastro",
                                "Nome - Cadastro",
                                "Fator",
                                "Unidade",
                                "Preço de Venda Novo",
                                "Quantidade a ser lançada",
                                "Custo",
                                "Custo Final"};
// Decimals shown per column (-1: text).
const int kCasas[] = {-1, 10, 4, -1, 2, 2, -1, -1, 4, -1, 2, 4, 4, 4};

// A number with up to `casas` decimals and at least 2, without trailing zeros past them.
QString numero(const QVariant& v, int casas) {
  // A null field shows as an empty cell, so it can be told apart from a real zero, which shows as
  // 0,00.
  if (v.isNull()) return {};
  QString t = QString::number(v.toDouble(), 'f', casas);
  // With 4 decimals, 1.5 becomes "1.5000" and loses zeros until "1.50", because the point and two
  // digits make up the 3 characters kept; 2.3456 stays whole. The guard also protects a call with
  // no decimals: indexOf would give -1 and "100" would be cut to "10".
  if (casas > 2) {
    while (t.endsWith(QLatin1Char('0')) && t.size() - t.indexOf(QLatin1Char('.')) > 3) t.chop(1);
  }
  // The comma is put in last because the trimming above looks for the point.
  return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Internal id of the item rows. A child row stores its item's row number there instead, and the
// largest quintptr cannot be mistaken for a row number.
constexpr quintptr kRaiz = quintptr(-1);

}  // namespace

// itemNovoZero matters only in the two registry columns, where it chooses green over red; the
// other groups ignore it.
TCoresCelula CoresCelula(int coluna, bool itemNovoZero, bool selecionada) {
  using C = TModeloItensXML;
  switch (coluna) {
    case C::cDescricao:
    case C::cQuantidadeNota:
    case C::cDesconto:
    case C::cQuantidadeLancada:
      return selecionada ? TCoresCelula{QColor(153, 203, 253), Qt::black}
                         : TCoresCelula{QColor(214, 234, 254), Qt::black};
    case C::cPrecoNota:
    case C::cUnidadeNota:
    case C::cTotalNota:
      return selecionada ? TCoresCelula{QColor(77, 165, 253), Qt::black}
                         : TCoresCelula{QColor(123, 188, 253), Qt::black};
    case C::cCodigoCadastro:
    case C::cNomeCadastro:
      // The normal green background here is compared by value in TDelegadoItensXML::paint, so the
      // two must be changed together.
      if (itemNovoZero)
        return selecionada ? TCoresCelula{QColor(23, 185, 0), Qt::black}
                           : TCoresCelula{QColor(200, 255, 193), QColor(0, 128, 0)};
      return selecionada ? TCoresCelula{QColor(255, 43, 43), Qt::black}
                         : TCoresCelula{QColor(255, 185, 185), QColor(128, 64, 64)};
    case C::cPrecoNovo:
      return selecionada ? TCoresCelula{QColor(255, 255, 240), Qt::black}
                         : TCoresCelula{QColor(255, 255, 202), Qt::black};
    default:
      // Columns outside the coloured groups, such as the factor and the costs, follow the
      // application's palette and so its theme.
      return selecionada ? TCoresCelula{QApplication::palette().highlight().color(),
                                        QApplication::palette().highlightedText().color()}
                         : TCoresCelula{QApplication::palette().base().color(),
                                        QApplication::palette().text().color()};
  }
}

const std::vector<std::pair<QString, QString>>& TModeloItensXML::CamposTributos() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The field names are in upper case, like the keys that Carrega stores.
  static const std::vector<std::pair<QString, QString>> campos = {
      {QStringLiteral("Sequência"), QStringLiteral("SEQUENCIACOMPRA")},
      {QStringLiteral("CFOP"), QStringLiteral("CFOP")},
      {QStringLiteral("ICMS"), QStringLiteral("ICMS_VALOR")},
      {QStringLiteral("ICMS BC"), QStringLiteral("ICMS_BC")},
      {QStringLiteral("ICMS %"), QStringLiteral("ICMS_PERCENTUAL")},
      {QStringLiteral("ICMS CST"), QStringLiteral("ICMS_CST")},
      {QStringLiteral("ICMS CSOSN"), QStringLiteral("ICMS_CSOSN")},
      {QStringLiteral("ICMS ST %"), QStringLiteral("ICMS_ST_PERCENTUAL")},
      {QStringLiteral("ICMS ST"), QStringLiteral("ICMS_ST_VALOR")},
      {QStringLiteral("Outros"), QStringLiteral("VOUTRO")},
      {QStringLiteral("Desconto"), QStringLiteral("FORN_VALORDESCONTO")},
      {QStringLiteral("IPI CST"), QStringLiteral("IPI_CST")},
      {QStringLiteral("IPI"), QStringLiteral("IPI_VALOR")},
      {QStringLiteral("PIS CST"), QStringLiteral("PIS_CST")},
      {QStringLiteral("PIS Base"), QStringLiteral("PIS_BASE_VALOR")},
      {QStringLiteral("PIS %"), QStringLiteral("PIS_PERCENTUAL")},
      {QStringLiteral("PIS"), QStringLiteral("PIS_VALOR")},
      {QStringLiteral("COFINS CST"), QStringLiteral("COFINS_CST")},
      {QStringLiteral("COFINS BC"), QStringLiteral("COFINS_VALOR_BC")},
      {QStringLiteral("COFINS"), QStringLiteral("COFINS_VALOR")},
      {QStringLiteral("COFINS %"), QStringLiteral("COFINS_PERCENTUAL")},
      {QStringLiteral("NCM"), QStringLiteral("FORN_NCM")},
      {QStringLiteral("Frete"), QStringLiteral("FORN_VALORFRETE")},
      {QStringLiteral("Seguro"), QStringLiteral("FORN_SEGURO")},
  };
  return campos;
}

QString TModeloItensXML::Titulo(int coluna) {
  // The titles have accented letters and are read as UTF-8; a column out of range gives an empty
  // title instead of reading past the array.
  return coluna >= 0 && coluna < cColunas ? QString::fromUtf8(kTitulos[coluna]) : QString();
}

// An empty text means the column has no button. The tooltip, the painting and the click test all
// rely on this, so adding a case here is enough to give a column its button.
QString TModeloItensXML::Botao(int coluna) {
  switch (coluna) {
    case cCodigoCadastro:
    case cNomeCadastro:
      return QStringLiteral("Insere Produtos");
    case cFator:
      return QStringLiteral("Muda Fator");
    case cPrecoNovo:
      return QStringLiteral("Preço Novo");
    default:
      return {};
  }
}

TModeloItensXML::TModeloItensXML(QObject* dono) : QAbstractItemModel(dono) {}

// An inactive dataset leaves the grid empty. The reset makes the view drop its indexes, so
// selection and opened rows are lost and the caller must set them again.
void TModeloItensXML::Carrega(zun::data::TDataSet& d) {
  beginResetModel();
  linhas_.clear();
  if (d.Active()) {
    // The loop below moves the dataset's own cursor, so its position is noted here and put back
    // afterwards.
    const int atual = d.RecNo();
    const QStringList nomes = d.FieldNames();
    for (d.First(); !d.Eof(); d.Next()) {
      QVariantMap l;
      // Keys are stored in upper case because QVariantMap lookups are case-sensitive and the field
      // names used by this model are in upper case.
      for (const QString& n : nomes) l.insert(n.toUpper(), d.FieldByName(n).Value());
      linhas_.push_back(l);
    }
    if (atual >= 0 && atual < int(linhas_.size())) d.SetRecNo(atual);
  }
  endResetModel();
}

int TModeloItensXML::Sequencia(int linha) const {
  // Gives -1 for a row out of range, but 0 when the row exists and its sequence is null or absent.
  return linha >= 0 && linha < Linhas() ? Linha(linha).value(QStringLiteral("SEQUENCIACOMPRA")).toInt() : -1;
}

QModelIndex TModeloItensXML::index(int row, int column, const QModelIndex& parent) const {
  if (!parent.isValid())
    return row >= 0 && row < Linhas() && column >= 0 && column < cColunas ? createIndex(row, column, kRaiz)
                                                                          : QModelIndex();
  // Only an item row can have children, and only row 0 below it. This keeps the tree at two
  // levels.
  if (parent.internalId() != kRaiz || row != 0 || column < 0 || column >= cColunas) return {};
  // The child keeps its item's row as internal id: the child of item 4 has id 4, and parent()
  // rebuilds the item's index from it.
  return createIndex(row, column, quintptr(parent.row()));
}

QModelIndex TModeloItensXML::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kRaiz) return {};
  // The parent is given in column 0, the only column for which rowCount reports a child.
  return createIndex(int(child.internalId()), 0, kRaiz);
}

int TModeloItensXML::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return Linhas();
  return parent.internalId() == kRaiz && parent.column() == 0 ? 1 : 0;
}

int TModeloItensXML::columnCount(const QModelIndex&) const { return cColunas; }

QVariant TModeloItensXML::data(const QModelIndex& index, int role) const {
  // Child rows give no value for any role.
  if (!index.isValid() || index.internalId() != kRaiz) return {};
  const QVariantMap& l = Linha(index.row());
  const int c = index.column();
  const QVariant v = l.value(QString::fromLatin1(kCampos[c]));
  if (role == Qt::DisplayRole) return kCasas[c] < 0 ? v.toString() : numero(v, kCasas[c]);
  // Both roles give the raw value, unrounded and with its original type, unlike the text of
  // DisplayRole.
  if (role == Qt::EditRole || role == Qt::UserRole) return v;
  if (role == Qt::TextAlignmentRole)
    return kCasas[c] < 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                         : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  // A null ITEMNOVO would also convert to 0, so it is ruled out first; such an item gets the red
  // colours, not the green.
  const bool cadastrado =
      !l.value(QStringLiteral("ITEMNOVO")).isNull() && l.value(QStringLiteral("ITEMNOVO")).toInt() == 0;
  if (role == Qt::BackgroundRole) return CoresCelula(c, cadastrado, false).fundo;
  if (role == Qt::ForegroundRole) return CoresCelula(c, cadastrado, false).texto;
  if (role == Qt::ToolTipRole && !Botao(c).isEmpty()) return Botao(c);
  return {};
}

QVariant TModeloItensXML::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole) return Titulo(section);
  return {};
}

Qt::ItemFlags TModeloItensXML::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The child row stays enabled but cannot be selected, so a selection holds item rows only.
  if (index.internalId() != kRaiz) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Square at the right edge, centred in height, used for both drawing and click testing so that
// they cannot drift apart. A cell 24 high gets a side of 20, placed 2 below its top; one 16 high
// gets a side of 14, placed 1 below.
QRect TDelegadoItensXML::AreaBotao(const QRect& celula) {
  const int lado = qMin(celula.height() - 2, 20);
  return {celula.right() - lado, celula.top() + (celula.height() - lado) / 2, lado, lado};
}

void TDelegadoItensXML::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
  QStyleOptionViewItem op(o);
  initStyleOption(&op, i);
  const bool selecionada = o.state & QStyle::State_Selected;
  if (i.parent().isValid()) {
    QStyledItemDelegate::paint(p, o, i);
    return;
  }
  const QVariant novo = i.model()->index(i.row(), 0).data(Qt::UserRole);
  Q_UNUSED(novo);
  const QColor fundoNormal = i.data(Qt::BackgroundRole).value<QColor>();
  const QColor textoNormal = i.data(Qt::ForegroundRole).value<QColor>();
  // The selected pair of the cell's group: the same group whose normal background the model gave.
  TCoresCelula cores{fundoNormal, textoNormal};
  if (selecionada) {
    // The model gives only normal colours, so the green background is what tells that the item has
    // ITEMNOVO at 0. In other columns the result is false, which CoresCelula ignores there.
    const bool cadastrado = fundoNormal == QColor(200, 255, 193);
    cores = CoresCelula(i.column(), cadastrado, true);
  }
  p->fillRect(o.rect, cores.fundo);
  const bool botao = !TModeloItensXML::Botao(i.column()).isEmpty();
  // Leaves room for the button: with a side of 20 the text ends 24 before the cell's right edge,
  // and longer text is elided.
  QRect texto = o.rect.adjusted(3, 0, botao ? -AreaBotao(o.rect).width() - 4 : -3, 0);
  p->setPen(cores.texto);
  p->drawText(texto, i.data(Qt::TextAlignmentRole).toInt(),
              o.fontMetrics.elidedText(i.data().toString(), Qt::ElideRight, texto.width()));
  if (botao) {
    QStyleOptionButton b;
    b.rect = AreaBotao(o.rect);
    b.text = QStringLiteral("…");
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
  }
}

bool TDelegadoItensXML::editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o,
                                    const QModelIndex& i) {
  // Acts on the release, so the press still reaches the base class and the view. Returning true
  // marks the event as handled; a release outside the button square follows the default path.
  if (e->type() == QEvent::MouseButtonRelease && !i.parent().isValid() &&
      !TModeloItensXML::Botao(i.column()).isEmpty()) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (AreaBotao(o.rect).contains(me->position().toPoint())) {
      Q_EMIT botaoClicado(i);
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(e, m, o, i);
}
