#pragma once
// Shared steps of the DANFE data fills (not part of the public interface).
#include <QString>

#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"

namespace ovdanfe_interno {

// CR LF, the line end of the printed texts.
inline const QString kCRLF = QStringLiteral("\r\n");
// The grouped money mask of the item columns.
inline const QString kMascaraAgrupada = QStringLiteral("###,###,##0.00");

// The owner as the NF-e or NFC-e DANFE class, or none.
inline const TOvNFeDANFEClass* comoDANFE(const TOvDFeDANFeReport* o) {
  return dynamic_cast<const TOvNFeDANFEClass*>(o);
}
inline const TOvNFeDANFCEClass* comoDANFCE(const TOvDFeDANFeReport* o) {
  return dynamic_cast<const TOvNFeDANFCEClass*>(o);
}

// Sets a field of the row being appended.
inline void texto(TOvTabelaMemoria& t, const char* campo, const QString& v) {
  t.FieldByName(QString::fromLatin1(campo)).SetAsString(v);
}
inline void real(TOvTabelaMemoria& t, const char* campo, double v) {
  t.FieldByName(QString::fromLatin1(campo)).SetAsFloat(v);
}
inline void inteiro(TOvTabelaMemoria& t, const char* campo, qint64 v) {
  t.FieldByName(QString::fromLatin1(campo)).SetAsInteger(v);
}
inline void dataHora(TOvTabelaMemoria& t, const char* campo, TDateTime v) {
  t.FieldByName(QString::fromLatin1(campo)).SetAsDateTime(v);
}
// The trimmed text of a field of the row being appended.
inline QString lido(const TOvTabelaMemoria& t, const char* campo) {
  return t.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// "PRODUÇÃO" or "HOMOLOGAÇÃO - SEM VALOR FISCAL".
QString DescricaoAmbiente(TfisTipoAmbiente tpAmb);
// Status codes of a cancelled note (101, 135, 151, 155) and of a denied one (110, 301-303).
bool CStatCancelado(int cStat);
bool CStatDenegado(int cStat);

}  // namespace ovdanfe_interno
