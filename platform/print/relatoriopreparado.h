#pragma once
// The pages of a prepared print: each page is a list of drawing steps in millimetres, laid out
// once by a layout and then played on any device (PDF writer, printer, preview picture).
// Text is measured on a fixed reference so that the layout does not depend on the device.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "platform/print/codigobarras.h"
#include "platform/print/qrcode.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// A font of the printouts: one sans-serif family, size in points.
struct TOvFonte {
  double Pontos = 7;
  bool Negrito = false;
  bool Italico = false;
};

struct TOvItemPagina {
  enum Tipo { Retangulo, Linha, Texto, Barras, QRCode, Imagem };
  Tipo tipo = Retangulo;
  QRectF Area;  // mm, from the top-left corner of the content box (a line runs from topLeft to bottomRight)
  QString Conteudo;
  TOvFonte Fonte;
  int Alinhamento = 0;  // Qt::Alignment flags
  QColor Cor = Qt::black;
  QColor Fundo;            // fill of a rectangle; invalid for none
  double Espessura = 0.2;  // mm
  bool Tracejada = false;
  bool Vertical = false;  // text read from bottom to top, laid in its (tall) rectangle
  TOvCodigoBarras CodigoBarras;
  TOvQRCode QR;
  QImage Figura;
};
// Every member moves by its bytes (Qt's shared containers, images and plain values), so a page's
// growing list of items is moved in blocks, not item by item.
Q_DECLARE_TYPEINFO(TOvItemPagina, Q_RELOCATABLE_TYPE);

struct TOvPaginaRelatorio {
  QSizeF Tamanho{210, 297};       // the sheet, mm
  QMarginsF Margens{5, 5, 5, 5};  // the margins the page prints with, mm
  QSizeF Conteudo{200, 287};      // the content box the layout used, mm
  QList<TOvItemPagina> Itens;

  // Every text of the page in drawing order, one per line (for checks and searches).
  QStringList Textos() const;
};

// Page-building helpers in millimetres; measurements come from the reference device.
class TOvDesenhista {
 public:
  explicit TOvDesenhista(TOvPaginaRelatorio* pagina) : pagina_(pagina) {}
  TOvPaginaRelatorio& Pagina() { return *pagina_; }

  void Retangulo(const QRectF& r, double espessura = 0.2, const QColor& fundo = QColor());
  void Linha(const QPointF& a, const QPointF& b, double espessura = 0.2, bool tracejada = false);
  // One line of text in the rectangle, aligned by the Qt flags; cut (with no ellipsis) to
  // what fits the width.
  void Texto(const QRectF& r, const QString& texto, const TOvFonte& f, int alinhamento,
             const QColor& cor = Qt::black);
  // Several lines from the top of the rectangle; returns the height used.
  double Linhas(const QRectF& r, const QStringList& linhas, const TOvFonte& f, int alinhamento,
                const QColor& cor = Qt::black);
  // A labelled field box of the official form: small caption at the top-left, value below.
  void Campo(const QRectF& r, const QString& rotulo, const QString& valor, int alinhamento = 0,
             const TOvFonte& fonteValor = TOvFonte{8, false, false});
  void Barras(const QRectF& r, const TOvCodigoBarras& codigo);
  void QRCode(const QRectF& r, const TOvQRCode& qr);
  void Imagem(const QRectF& r, const QImage& imagem);

  // Measurements in mm on the reference device.
  static double LarguraTexto(const QString& texto, const TOvFonte& f);
  static double AlturaLinha(const TOvFonte& f);
  // Breaks the text into lines that fit the width: at the text's own line breaks (CR, LF or
  // CR LF) and between words; a word longer than the width is cut.
  static QStringList QuebrarLinhas(const QString& texto, const TOvFonte& f, double largura);
  // The longest start of the text that fits the width.
  static QString CortarNaLargura(const QString& texto, const TOvFonte& f, double largura);

 private:
  TOvPaginaRelatorio* pagina_;
};

// Metadata of an exported PDF.
struct TOvMetadadosPDF {
  QString Titulo, Assunto, PalavrasChave, Autor, Criador, Produtor;
  bool IncorporarFontes = true;
};

// The pages of one prepared print.
class TOvRelatorioPreparado {
 public:
  QList<TOvPaginaRelatorio> Paginas;

  int Count() const { return int(Paginas.size()); }
  void Limpar() { Paginas.clear(); }

  // Plays one page on a painter whose device has the given resolution (dots per inch); the
  // layout's content box is fitted into the page's margins.
  static void DesenharPagina(QPainter& painter, const TOvPaginaRelatorio& pagina, double dpi);
  // Writes every page to a PDF file; raises EOvException when the file cannot be written.
  void ExportarPDF(const QString& arquivo, const TOvMetadadosPDF& meta) const;
  // The same PDF in memory (an attachment written to no file).
  QByteArray PDF(const TOvMetadadosPDF& meta) const;
  // Sends every page to the printer, numCopias times.
  void Imprimir(QPrinter& impressora) const;
  // The picture of one page at the given resolution (preview, checks).
  QImage ImagemPagina(int indice, double dpi) const;
};
