/*
 * Turns one table of texts, held as a title, columns and rows, into plain text, HTML, spreadsheet
 * XML and RTF. The writers are const and build their whole output in memory, with the captions
 * going out as a row ahead of the data. Plain text, HTML and RTF walk the columns, so a short row
 * gets empty cells and surplus cells are dropped; the spreadsheet writer walks the row's own
 * cells. RTF is the one format whose column widths are fitted to the page.
 */
#include "core/report/relatoriolista.h"

#include <QDateTime>
#include <algorithm>

#include "base/ansi.h"

namespace {
// The width the RTF table takes at most: an A4 sheet inside half-inch margins, in points.
constexpr double kLarguraUtil = 595 - 72;

// Replaces <, >, & and the double quote, which covers element text as well as the double-quoted
// sheet name.
QString escapaXml(const QString& t) { return t.toHtmlEscaped(); }

// RTF text: the code page's characters as their byte, the others as \uN with "?" for readers
// that do not know Unicode.
QByteArray escapaRtf(const QString& t) {
  QByteArray r;
  for (QChar c : t) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      r += '\\';
      r += char(u);
    } else if (u < 128) {
      r += char(u);
    } else {
      const int ansi = CaractereParaAnsi(u);
      r += "\\u" + QByteArray::number(qint16(u));
      r += ansi >= 0 ? "\\'" + QByteArray::number(ansi, 16).rightJustified(2, '0') : QByteArray("?");
    }
  }
  return r;
}
}  // namespace

QList<double> TRelatorioLista::larguras() const {
  QList<double> l;
  double total = 0;
  for (const Coluna& c : Colunas) {
    // Widths under 10 points, zero included, are raised to 10 so that the column stays visible.
    l << std::max(c.largura, 10.0);
    total += l.last();
  }
  // Too wide a table shrinks in proportion: 400 and 646 add up to 1046, twice the 523 available,
  // and become 200 and 323. A narrower table is not stretched.
  if (total > kLarguraUtil)
    for (double& v : l) v = v * kLarguraUtil / total;
  return l;
}

QString TRelatorioLista::Texto() const {
  // Fixed-width columns: each as wide as its longest text.
  QList<int> w;
  for (int c = 0; c < Colunas.size(); ++c) {
    int m = int(Colunas[c].titulo.size());
    for (const QStringList& l : Linhas) m = std::max(m, c < l.size() ? int(l[c].size()) : 0);
    w << m;
  }
  auto linha = [&](const QStringList& valores) {
    QStringList partes;
    for (int c = 0; c < Colunas.size(); ++c) {
      const QString t = c < valores.size() ? valores[c] : QString();
      partes << (Colunas[c].direita ? t.rightJustified(w[c]) : t.leftJustified(w[c]));
    }
    return partes.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
  };
  QString r = Titulo + QLatin1Char('\n');
  QStringList titulos;
  for (const Coluna& c : Colunas) titulos << c.titulo;
  r += linha(titulos);
  for (const QStringList& l : Linhas) r += linha(l);
  return r;
}

QString TRelatorioLista::Html() const {
  QString r = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
              escapaXml(Titulo) + QStringLiteral("</title></head>\n<body>\n<h1>") + escapaXml(Titulo) +
              QStringLiteral("</h1>\n<table border=\"1\" cellspacing=\"0\">\n<tr>");
  for (const Coluna& c : Colunas)
    r += QStringLiteral("<th style=\"width:%1pt\">").arg(int(c.largura)) + escapaXml(c.titulo) +
         QStringLiteral("</th>");
  r += QStringLiteral("</tr>\n");
  for (const QStringList& l : Linhas) {
    r += QStringLiteral("<tr>");
    for (int c = 0; c < Colunas.size(); ++c)
      r += (Colunas[c].direita ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
           escapaXml(c < l.size() ? l[c] : QString()) + QStringLiteral("</td>");
    r += QStringLiteral("</tr>\n");
  }
  return r + QStringLiteral("</table>\n</body></html>\n");
}

QString TRelatorioLista::XmlPlanilha() const {
  QString r = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet ss:Name=\"");
  // Excel accepts sheet names of at most 31 characters, and an empty one is replaced.
  r += escapaXml(Titulo.left(31).isEmpty() ? QStringLiteral("Relatório") : Titulo.left(31)) +
       QStringLiteral("\">\n<Table>\n");
  auto linha = [&](const QStringList& valores) {
    r += QStringLiteral("<Row>");
    // With every cell typed String, codes such as 007 keep their zeros.
    for (const QString& v : valores)
      r +=
          QStringLiteral("<Cell><Data ss:Type=\"String\">") + escapaXml(v) + QStringLiteral("</Data></Cell>");
    r += QStringLiteral("</Row>\n");
  };
  QStringList titulos;
  for (const Coluna& c : Colunas) titulos << c.titulo;
  linha(titulos);
  for (const QStringList& l : Linhas) linha(l);
  return r + QStringLiteral("</Table>\n</Worksheet>\n</Workbook>\n");
}

QByteArray TRelatorioLista::Rtf() const {
  QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs18\n{\\b\\fs28 " +
                 escapaRtf(Titulo) + "\\par}\n";
  const QList<double> l = larguras();
  auto linha = [&](const QStringList& valores, bool negrito) {
    r += "\\trowd\\trgaph60";
    double x = 0;
    for (double v : l) {
      // \cellx wants the right edge of the cell, not its width, so x accumulates: columns of 80
      // and 100 points give 1600 and 3600.
      x += v * 20;  // twips
      r += "\\cellx" + QByteArray::number(qint64(x));
    }
    r += '\n';
    for (int c = 0; c < Colunas.size(); ++c) {
      r += "\\pard\\intbl";
      r += Colunas[c].direita ? "\\qr " : "\\ql ";
      if (negrito) r += "\\b ";
      r += escapaRtf(c < valores.size() ? valores[c] : QString());
      if (negrito) r += "\\b0";
      r += "\\cell\n";
    }
    r += "\\row\n";
  };
  QStringList titulos;
  for (const Coluna& c : Colunas) titulos << c.titulo;
  linha(titulos, true);
  for (const QStringList& v : Linhas) linha(v, false);
  return r + "}\n";
}
