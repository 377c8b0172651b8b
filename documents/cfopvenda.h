#pragma once
// The document's CFOP: the default CFOP of a new document, the CFOP's remark text brought into
// the document's remarks, and the CFOP spread to the document's items.
#include <QString>
#include <optional>

#include "documents/venda.h"

class TRQDados;

struct TCFOP {
  int codcefop = 0;
  QString descricao;
  QString obs;
  // The document's nature of operation (NATUREZAOPERACAO, 50 characters): the start of the
  // description, which is often longer (5102's has 54).
  QString natureza() const { return descricao.left(50); }
};

// The first CFOP marked padrao = 1; empty when none is.
std::optional<TCFOP> CFOPPadrao(TRQDados& dados);
// The CFOP of that code; empty when there is none.
std::optional<TCFOP> LeCFOP(TRQDados& dados, int codcefop);

// The remarks after the CFOP changed: the previous CFOP's text, where it occurs, becomes the
// new CFOP's text; otherwise the new text is appended on a line of its own unless the remarks
// hold it already. The operator's own remarks stay; an empty text adds nothing.
QString TrocaObservacaoCFOP(const QString& observacoes, const QString& anterior, const QString& nova);

// The CFOP chosen for a document: every item takes it (one update of PRODVENDA, committed),
// and the header takes its code, nature of operation and remark text.
void AplicaCFOPNaVenda(TRQDados& dados, ICamposVenda& v, const TCFOP& cfop);
