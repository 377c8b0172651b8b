#pragma once
// A report as rows of cells: a title, column captions with widths, and rows of texts, written out
// as text, HTML, spreadsheet XML or RTF (and XLSX, planilhaxlsx.h). The engine fills it from the
// printed bands; a form may also build one by hand and show it as a list report.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

  QString Texto() const;
  QString Html() const;
  QString XmlPlanilha() const;
  QByteArray Rtf() const;

 private:
  QList<double> larguras() const;  // column widths fitted to an A4 page
};
