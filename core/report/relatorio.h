#pragma once
// The report engine of every printout of the program: a report (paper, orientation, margins,
// bands, variables) laid out into prepared pages of the shared page model, with the printed
// bands kept as rows of cells for the exports.
//
// Bands: the report title (once, at the top of the first page), the page header and the page
// footer (every page), the column header (every page that prints data), the master data band (once
// per row of its dataset), group headers and footers on a field, and the summary (once, after the
// last row). A band is never split across pages.
//
// Fields take the values of the current row of the master dataset. Headers stand on the first
// row they head; a group footer stands on the last row of its own group, a page footer on the
// last row printed on its page, and the summary on the last row of the data. After the run the
// master dataset is back on the row it stood on.
//
// Text objects hold literal text with expressions in square brackets:
//   [CAMPO], [DATASET.CAMPO], [DATASET."NOME DO CAMPO"]  a field of the current row (a field is
//                              found by its name or by an alias of its dataset's link)
//   [PAGINA], [PAGINAS]        the page number and the page count (a second pass runs only when a
//                              text shows the count)
//   [DATA], [HORA]             the date and time of the run
//   [LINHA]                    the number of the current row of the master band (1, 2, ...)
//   [CONTA]                    how many rows the scope printed (group, page or report)
//   [SOMA(CAMPO)]              the sum of a field over the scope: in a group footer the group's
//                              rows, in a page footer the page's rows, elsewhere the report's
//   [NOME]                     a variable of the report
// An expression that names nothing raises EOvException with the object's text.
#include <QColor>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

#include "core/report/relatoriolista.h"
#include "platform/print/relatoriopreparado.h"

class TLigacaoRelatorio;
namespace zun::data {
class TDataSet;
}

enum class TTipoBanda {
  Titulo,
  CabecalhoPagina,
  CabecalhoColunas,
  Dados,
  CabecalhoGrupo,
  RodapeGrupo,
  RodapePagina,
  Sumario
};

struct TObjetoRelatorio {
  enum Tipo { Texto, Imagem, CodigoBarras, Linha, Retangulo };
  Tipo tipo = Texto;
  QRectF Area;       // mm, inside the band (a line runs from topLeft to bottomRight)
  QString Conteudo;  // text with expressions; a bar code's text; an image's field expression
  QString Formato;   // display format of a number ("#,##0.00") or a date ("dd/mm/yyyy")
  QString Arquivo;   // an image file (relative to the program's folder), when no field is given
  TOvFonte Fonte{9, false, false};
  int Alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
  bool QuebraLinha = false;  // text broken into lines inside its area
  bool Moldura = false;      // a frame around the object
  QColor Cor = Qt::black;
  QColor Fundo;            // fill; invalid for none
  double Espessura = 0.2;  // mm, of lines, frames and rectangles
  TOvSimbologia Simbologia = TOvSimbologia::Code128;
};

struct TBandaRelatorio {
  TTipoBanda Tipo = TTipoBanda::Dados;
  double Altura = 5;  // mm
  QString DataSet;    // the master band's dataset (report name); empty: printed once
  QString Campo;      // a group's condition: the field whose change starts a new group
  QList<TObjetoRelatorio> Objetos;
};

// A prepared run: the pages, and the printed bands as rows of cells (text objects in reading
// order; page header and footer left out, the column header once) for the exports.
struct TRelatorioGerado {
  TOvRelatorioPreparado Paginas;
  TRelatorioLista Linhas;
};

class TRelatorio {
 public:
  QString Titulo;
  QSizeF Papel{210, 297};  // mm, portrait
  bool Paisagem = false;
  QMarginsF Margens{10, 10, 10, 10};  // mm
  QList<TBandaRelatorio> Bandas;
  QMap<QString, QString> Variaveis;  // names in upper case
  // Called after each laid-out page with the pages so far and whether this is the final pass;
  // false cancels the run (EOvException "Relatório cancelado.").
  std::function<bool(int paginas, bool final)> Progresso;

  // Datasets by report name (letter case ignored). A link brings its field aliases.
  void RegistrarDataSet(const QString& nome, zun::data::TDataSet* dataset);
  void RegistrarLigacao(TLigacaoRelatorio* ligacao);
  // Keeps a dataset alive as long as the report (a list's own rows).
  void Possuir(std::shared_ptr<zun::data::TDataSet> dataset) { possuidos_.append(std::move(dataset)); }
  // The dataset of a report name: registered here, else published by a link; nullptr if none.
  zun::data::TDataSet* DataSet(const QString& nome) const;

  QSizeF TamanhoPagina() const;  // the sheet in its orientation
  QSizeF AreaUtil() const;       // inside the margins
  const TBandaRelatorio* Banda(TTipoBanda tipo) const;

  // Lays the report out; raises EOvException for a band that cannot fit a page, an unknown
  // expression, a dataset that is not there, or a cancelled run.
  TRelatorioGerado Preparar() const;

 private:
  struct Fonte {
    QString nome;
    zun::data::TDataSet* dataset = nullptr;
    TLigacaoRelatorio* ligacao = nullptr;
  };
  friend class TMotorRelatorio;
  QList<Fonte> fontes_;
  QList<std::shared_ptr<zun::data::TDataSet>> possuidos_;
};
