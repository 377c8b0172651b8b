#pragma once
// A plain list report: a title, column captions with widths, and rows of texts, laid out on A4
// pages (coordinates in points, 595 x 842) and written out as text, HTML, spreadsheet XML or RTF.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;

class TRelatorioLista {
 public:
  struct Coluna {
    QString titulo;
    double largura = 80;   // points
    bool direita = false;  // numbers are aligned to the right
  };
  QString Titulo;
  QList<Coluna> Colunas;
  QList<QStringList> Linhas;

  static constexpr double kLargura = 595, kAltura = 842, kMargem = 36;
  int LinhasPorPagina() const;
  int PageCount() const;
  // Paints page `pagina` (0-based) in point coordinates; the caller scales the painter.
  void PaintPage(QPainter& p, int pagina) const;

  QString Texto() const;
  QString Html() const;
  QString XmlPlanilha() const;
  QByteArray Rtf() const;

 private:
  QList<double> larguras() const;  // column widths fitted to the page
};
