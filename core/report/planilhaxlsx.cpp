/*
 * Builds a minimal workbook by hand: the worksheet XML is composed in memory from the report's
 * captions and rows, then stored with the fixed parts around it as entries of a zip archive. The
 * parts refer to each other by path and relationship id, so renaming an entry means changing its
 * references too. Once the archive is open, a failed entry makes the later ones be skipped, but
 * the archive is still closed.
 */
#include "core/report/planilhaxlsx.h"

#include <zip.h>

#include <QFile>

namespace {

// Turns a zero-based column index into sheet letters, working from the last letter to the first.
// The letters have no zero digit, hence the ++c and the c - 1: 0 gives A, while 26 becomes 27,
// which yields A and leaves 26 / 26 = 1, which yields another A, so AA.
QString coluna(int c) {
  QString n;
  for (++c; c > 0; c = (c - 1) / 26) n.prepend(QChar('A' + (c - 1) % 26));
  return n;
}

bool entrada(zipFile z, const char* nome, const QByteArray& dados) {
  zip_fileinfo info{};
  if (zipOpenNewFileInZip(z, nome, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION) != ZIP_OK)
    return false;
  const bool ok = zipWriteInFileInZip(z, dados.constData(), unsigned(dados.size())) == ZIP_OK;
  // The entry is closed even after a failed write, and both results must be good.
  return zipCloseFileInZip(z) == ZIP_OK && ok;
}

}  // namespace

bool GravaPlanilhaXlsx(const TRelatorioLista& r, const QString& arquivo) {
  QString folha = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
  // n is the one-based row number and also goes into each cell's reference, so the third value of
  // row 2 lands in C2. Values are escaped because a raw < or & would break the XML.
  auto linha = [&](int n, const QStringList& valores) {
    folha += QStringLiteral("<row r=\"%1\">").arg(n);
    for (int c = 0; c < valores.size(); ++c)
      folha += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>").arg(coluna(c)).arg(n) +
               valores[c].toHtmlEscaped() + QStringLiteral("</t></is></c>");
    folha += QStringLiteral("</row>");
  };
  QStringList titulos;
  for (const TRelatorioLista::Coluna& c : r.Colunas) titulos << c.titulo;
  linha(1, titulos);
  // Row 1 holds the captions, so Linhas[0] goes to row 2.
  for (int i = 0; i < r.Linhas.size(); ++i) linha(i + 2, r.Linhas[i]);
  folha += QStringLiteral("</sheetData></worksheet>");

  const QByteArray caminho = QFile::encodeName(arquivo);
  zipFile z = zipOpen(caminho.constData(), APPEND_STATUS_CREATE);
  if (!z) return false;
  bool ok = entrada(
      z, "[Content_Types].xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
  ok = ok && entrada(z, "_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  ok = ok && entrada(z, "xl/workbook.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheets><sheet name=\"Relatorio\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  ok = ok && entrada(z, "xl/_rels/workbook.xml.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  ok = ok && entrada(z, "xl/worksheets/sheet1.xml", folha.toUtf8());
  // zipClose stands first in the condition so that it runs even when ok is already false.
  return zipClose(z, nullptr) == ZIP_OK && ok;
}
