/*
 * Lays out list reports as bands for the report engine, from a grid over a dataset or from a list
 * of texts. Both paths reduce their input to caption, width, alignment and field per column, let
 * RelatorioEmColunas build the bands, then register the rows under the dataset name used in the
 * layout. The grid path borrows the grid's dataset; the list path fills a memory table that the
 * report keeps.
 */
#include "core/report/makereport.h"

#include <QHeaderView>
#include <QTableView>

#include "base/excecoes.h"
#include "core/report/frmpreviewmodal.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/memtable.h"
#include "platform/ui/uiservicos.h"

using zun::data::TDataSet;
using zun::data::TDataSetModel;
using zun::data::TFieldType;

namespace {
const QString kDataSetLista = QStringLiteral("frxDBDataset1");
}

TRelatorio RelatorioEmColunas(const QString& titulo, const QList<TColunaLista>& colunas,
                              const QString& dataset) {
  TRelatorio r;
  r.Titulo = titulo;
  const double largura = r.AreaUtil().width();
  double total = 0;
  // Points become millimetres, with a floor of 10 points per column. Ten columns of 80 points need
  // 282.2 mm; on a usable width of 190 mm the factor is 0.673 and each gets 19 mm. Columns that
  // already fit are not stretched.
  for (const TColunaLista& c : colunas) total += qMax(c.largura, 10.0) * 25.4 / 72.0;
  const double fator = total > largura ? largura / total : 1.0;

  TBandaRelatorio tituloBanda{TTipoBanda::Titulo, 12, {}, {}, {}};
  TObjetoRelatorio t;
  t.Area = QRectF(0, 0, largura, 10);
  t.Conteudo = titulo;
  t.Fonte = TOvFonte{14, true, false};
  tituloBanda.Objetos << t;

  TBandaRelatorio cabecalho{TTipoBanda::CabecalhoColunas, 6, {}, {}, {}};
  TBandaRelatorio dados{TTipoBanda::Dados, 4.5, dataset, {}, {}};
  double x = 0;
  for (const TColunaLista& c : colunas) {
    const double w = qMax(c.largura, 10.0) * 25.4 / 72.0 * fator;
    TObjetoRelatorio o;
    o.Area = QRectF(x, 0, w, 5.5);
    o.Conteudo = c.titulo;
    o.Fonte = TOvFonte{8, true, false};
    o.Alinhamento = (c.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    cabecalho.Objetos << o;
    // The caption's object is reused for the cell, so both share position, width and alignment.
    o.Area = QRectF(x, 0, w, 4.5);
    // The field by name, quoted: a field name may hold blanks.
    o.Conteudo = QStringLiteral("[%1.\"%2\"]").arg(dataset, c.campo);
    o.Fonte = TOvFonte{8, false, false};
    dados.Objetos << o;
    x += w;
  }
  TObjetoRelatorio linha;
  linha.tipo = TObjetoRelatorio::Linha;
  linha.Area = QRectF(QPointF(0, 5.8), QPointF(largura, 5.8));
  cabecalho.Objetos << linha;

  TBandaRelatorio rodape{TTipoBanda::RodapePagina, 7, {}, {}, {}};
  linha.Area = QRectF(QPointF(0, 1), QPointF(largura, 1));
  rodape.Objetos << linha;
  TObjetoRelatorio pagina;
  pagina.Area = QRectF(0, 1.5, largura, 5);
  pagina.Conteudo = QStringLiteral("página [PAGINA] de [PAGINAS]");
  pagina.Fonte = TOvFonte{8, false, false};
  pagina.Alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  rodape.Objetos << pagina;

  r.Bandas = {tituloBanda, cabecalho, dados, rodape};
  return r;
}

TRelatorio RelatorioDaLista(const TRelatorioLista& lista) {
  auto tabela = std::make_shared<zun::data::TMemTable>();
  QList<TColunaLista> colunas;
  // The longest row counts too: two columns and a row of three texts give C1 to C3, the third
  // without caption and at the default width.
  int n = int(lista.Colunas.size());
  for (const QStringList& l : lista.Linhas) n = qMax(n, int(l.size()));
  for (int c = 0; c < n; ++c) {
    const QString campo = QStringLiteral("C%1").arg(c + 1);
    tabela->AddField(campo, TFieldType::ftMemo);
    TColunaLista col;
    if (c < lista.Colunas.size()) {
      col.titulo = lista.Colunas[c].titulo;
      col.largura = lista.Colunas[c].largura;
      col.direita = lista.Colunas[c].direita;
    }
    col.campo = campo;
    colunas << col;
  }
  tabela->CreateDataSet();
  for (const QStringList& l : lista.Linhas) {
    tabela->Append();
    for (int c = 0; c < l.size(); ++c) tabela->Fields(c).SetAsString(l[c]);
    tabela->Post();
  }
  TRelatorio r = RelatorioEmColunas(lista.Titulo, colunas, kDataSetLista);
  r.RegistrarDataSet(kDataSetLista, tabela.get());
  // The dataset is registered as a bare pointer, so the report must share ownership or the table
  // would die when this function returns.
  r.Possuir(tabela);
  return r;
}

TRelatorio MontaRelatorioLista(QTableView* agrid, const QString& atitle) {
  auto* modelo = agrid ? qobject_cast<TDataSetModel*>(agrid->model()) : nullptr;
  TDataSet* ds = modelo ? modelo->DataSet() : nullptr;
  if (!ds) throw EOvException(QStringLiteral("A grade do relatório não tem conjunto de dados."));
  if (!ds->Active()) ds->Open();
  QList<TColunaLista> colunas;
  const QHeaderView* cab = agrid->horizontalHeader();
  // Walks the columns in screen order, so columns the user has moved print where they are seen.
  for (int v = 0; v < cab->count(); ++v) {
    const int coluna = cab->logicalIndex(v);
    if (agrid->isColumnHidden(coluna)) continue;
    zun::data::TField* f = modelo->FieldAt(coluna);
    if (!f) continue;
    TColunaLista c;
    c.titulo = f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
    // A column of 120 pixels becomes 90 points, later 31.75 mm.
    c.largura = agrid->columnWidth(coluna) * 0.75;  // pixels at 96 per inch to points
    c.direita = zun::data::CampoNumerico(f->DataType());
    c.campo = f->FieldName();
    colunas << c;
  }
  TRelatorio r = RelatorioEmColunas(atitle, colunas, kDataSetLista);
  // Nothing is owned here: the grid's dataset must outlive the report.
  r.RegistrarDataSet(kDataSetLista, ds);
  return r;
}

void makereport(QTableView* agrid, const QString& atitle, bool justpreview) {
  tfrmPREVIEWModal preview;
  preview.SetRelatorio(MontaRelatorioLista(agrid, atitle));
  if (justpreview) {
    TUIServicos::Atual().ExecutarModal(preview);
  } else {
    // This window is not shown, so the layout that showing it would bring is asked for here.
    preview.Preparar();
    preview.Imprimir();
  }
}
