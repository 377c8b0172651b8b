#pragma once
// Reader of one NF-e written in the pipe-separated text layout (versions 1.10, 2.00, 3.10 and
// 4.00) into the NF-e model. Each data line is a record id followed by its fields, in the order
// the version's layout line names them; the record rules (nfertxt_regras.h, with the records
// in nfertxt_registros.cpp and nfertxt_impostos.cpp) say where each field goes in the model.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "fiscal/nfe/nfe.h"
#include "fiscal/util/enumeracoes.h"

class TNFeRTXT {
 public:
  explicit TNFeRTXT(TNFe& nfe) : NFe(nfe) {}

  TNFe& NFe;                     // filled by LerTxt; not owned
  QStringList ConteudoArquivo;   // the file's lines, marked in place by LerTxt
  QStringList LayoutArquivoTXT;  // the version's layout lines, marked in place by LerTxt
  QString Registro;              // the data line being mapped
  QString ID;                    // its record id, upper case
  // The later-revision layout line that reads the current record (empty: the version's own
  // line). A data line is read by such a line when its field count is that line's and not
  // the count of the version's own line (see RevisoesLayoutTXT).
  QString LinhaRevisao;

  // False, with nothing loaded, when no file exists at the path. The byte-order mark picks
  // the encoding; a file without one is read as Windows-1252.
  bool CarregarArquivo(const QString& caminho);
  // False (model untouched) when the lines are not a text note of a known version. Raises
  // EOvException naming the line on a field that cannot be read, a record that needs a parent
  // group that is missing, a second note in the same file, or a file that is not whole (an
  // item H without its product I, no totals W after the last item, another number of notes
  // than the header declares); a refused file leaves the model as it was.
  bool LerTxt();
  void LerRegistro(const QString& linha);
  // The field of the current record converted by its type (QString, int, TDateTime as
  // double, or double). Raises "Erro ao ler o campo <tag>. Conteúdo inválido = <text>".
  QVariant LerCampo(TfisTipoCampo tipo, const QString& tag);
  // As LerCampo for an integer count: only digits are accepted (signs and punctuation fail).
  int LerInteiroEstrito(const QString& tag);
  QString RetornarConteudoTag(const QString& tag) const;
  static int LocalizarPosicaoTAG(const QString& tag, const QString& linhaLayout);

  // The layout version in hundredths (110, 200, 310, 400).
  int VersaoCentesimos() const;

 private:
  void lerRegistros(const QString& versao);
  // The data line to map: the line itself, or, when a later-revision line reads it, the line
  // under that line's record id (LinhaRevisao is set then).
  QString linhaComRevisao(const QString& linha, const QString& id);
  bool FRevisaoIntermediador = false;  // the file's B record carried the intermediary indicator
};

// The first line of a text note: "NOTAFISCAL" or "NOTA FISCAL" at its start, or
// "NOTAFISCAL|" anywhere (letter case counts).
bool CabecalhoNotaTXT(const QString& linha);
