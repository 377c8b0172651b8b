#pragma once
// The protocol group an authority answers for one note, as the send and query tests forge it:
// an empty number or digest leaves its element out (the forged answers without them).
#include <QString>

namespace zuntest {

inline QString ProtocoloNFe(const QString& chave, int cStat, const QString& motivo,
                            const QString& digest = {}, const QString& nProt = {}) {
  QString p = QStringLiteral(
                  "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                  "<chNFe>%1</chNFe><dhRecbto>2026-12-16T10:00:01-03:00</dhRecbto>")
                  .arg(chave);
  if (!nProt.isEmpty()) p += QStringLiteral("<nProt>") + nProt + QStringLiteral("</nProt>");
  if (!digest.isEmpty()) p += QStringLiteral("<digVal>") + digest + QStringLiteral("</digVal>");
  return p + QStringLiteral("<cStat>%1</cStat><xMotivo>%2</xMotivo></infProt></protNFe>")
                 .arg(QString::number(cStat), motivo);
}

}  // namespace zuntest
