#pragma once
// Record layouts of the NF-e text format. A layout text names, line by line, each record of
// a version ("<id>", blanks, the record name ending in column 11, then "|" + field + "¨" for
// each field), upper-cased, every line ended by LF and CR in that order. A field's position
// in a data line is the count of "|" up to its own in the record's layout line.
#include <QList>
#include <QString>

// The layout of "1.10", "2.00", "3.10" or "4.00" (compared exactly); empty for other texts.
QString CarregarLayoutTXT(const QString& versao);
// Appends the line upper-cased (ASCII letters only), LF and CR.
void AdicionarLinhaLayout(const QString& linha, QString& texto);

// A record line of a later revision of a version's text layout, which real files of other
// emitters follow. It reads a data line of `registro` whose field count lies between
// `minCampos` and `maxCampos` (and is not the count of the version's own line) in place of
// the version's line, through the rule of the record `lidoComo`. `linha` is the record line
// as a layout line holds it: "LIDOCOMO|FIELD¨|FIELD¨...", upper-cased.
struct TRevisaoLayoutTXT {
  QString registro;
  int minCampos = 0;
  int maxCampos = 0;
  QString lidoComo;
  QString linha;
  // Only in files whose identification record B followed the revision with the intermediary
  // indicator; there the line is taken even when the count is that of the version's own line.
  bool soComIntermediador = false;
};
// The later-revision lines of "4.00" (empty for the other versions).
const QList<TRevisaoLayoutTXT>& RevisoesLayoutTXT(const QString& versao);
