/*
 * Gives the layouts tolerant read access to the report datasets, so they can ask for fields
 * without testing first. A missing or inactive table, or a row past the end, reads as empty text,
 * empty bytes or zero. Valor and DataHora build on Real and inherit that zero.
 */
#include <QRegularExpression>

#include "fiscal/nfe/danfe/ovdanferender.h"
#include "fiscal/nfe/danfe/ovtabelamemoria.h"
#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovnumeros.h"

int TOvDadosRelatorio::Linhas(const QString& tabela) const {
  const TOvTabelaMemoria* t = Tabela(tabela);
  return t && t->Active() ? t->RecordCount() : 0;
}

QString TOvDadosRelatorio::Texto(const QString& tabela, const QString& campo, int linha) const {
  const TOvTabelaMemoria* t = Tabela(tabela);
  // Rows count from 0, so a linha equal to RecordCount is already past the end.
  if (!t || !t->Active() || linha >= t->RecordCount()) return {};
  return t->Texto(linha, campo);
}

double TOvDadosRelatorio::Real(const QString& tabela, const QString& campo, int linha) const {
  const TOvTabelaMemoria* t = Tabela(tabela);
  if (!t || !t->Active() || linha >= t->RecordCount()) return 0;
  return t->Real(linha, campo);
}

QString TOvDadosRelatorio::Valor(const QString& tabela, const QString& campo, int linha,
                                 const QString& mascara) const {
  // A missing value is formatted as zero, not left blank.
  return ValorComMascaraBR(Real(tabela, campo, linha), mascara);
}

QByteArray TOvDadosRelatorio::Bytes(const QString& tabela, const QString& campo, int linha) const {
  const TOvTabelaMemoria* t = Tabela(tabela);
  if (!t || !t->Active() || linha >= t->RecordCount()) return {};
  return t->Valor(linha, campo).toByteArray();
}

QString TOvDadosRelatorio::DataHora(const QString& tabela, const QString& campo, int linha) const {
  const double v = Real(tabela, campo, linha);
  // Zero stands for an unset date.
  return v == 0 ? QString() : DataHoraParaTexto(TDateTime(v));
}

QStringList OvDanfeRender::LinhasDoTexto(const QString& texto) {
  // The two-character breaks come first so that CR LF counts as one break, not two.
  static const QRegularExpression quebra(QStringLiteral("\r\n|\n\r|\r|\n"));
  // Trailing blank lines are then dropped but inner ones stay: "A", CR LF, CR LF, "B", CR LF gives
  // "A", "" and "B". An empty text gives an empty list.
  QStringList r = texto.split(quebra);
  while (!r.isEmpty() && r.last().trimmed().isEmpty()) r.removeLast();
  return r;
}
