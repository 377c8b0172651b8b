#pragma once
// Answers of the authority for the workbench's event and query tests, as the stand-in gives them:
// a processed event, the event service's answer, the key query's answer and an authorised note.
#include <QString>

namespace zuntest {

// A processed event (procEventoNFe) of the key: type (110111, 110110, 210200), sequence, the
// answer's status and protocol (the author: the store of the test certificate).
inline QString ProcEventoNFe(const QString& chave, int tpEvento, int nSeq, int cStat, const QString& nProt,
                             const QString& motivo = QStringLiteral("Evento registrado e vinculado a NF-e")) {
  const QString tp = QString::number(tpEvento);
  const QString seq = QString::number(nSeq);
  return QStringLiteral(
             "<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento "
             "versao=\"1.00\"><infEvento Id=\"ID%2%1%3\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%5</CNPJ>"
             "<chNFe>%1</chNFe><dhEvento>2026-12-16T10:00:00-03:00</dhEvento><tpEvento>%2</tpEvento>"
             "<nSeqEvento>%4</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
             "<descEvento>Cancelamento</descEvento><nProt>135260000000099</nProt><xJust>CANCELAMENTO DE "
             "TESTE</xJust></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>"
             "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>%6</cStat><xMotivo>%8</"
             "xMotivo>"
             "<chNFe>%1</chNFe><tpEvento>%2</tpEvento><xEvento>Registrado</xEvento><nSeqEvento>%4</"
             "nSeqEvento>"
             "<dhRegEvento>2026-12-16T10:00:05-03:00</dhRegEvento><nProt>%7</nProt></infEvento></retEvento>"
             "</procEventoNFe>")
      .arg(chave, tp, seq.rightJustified(2, QLatin1Char('0')), seq, QStringLiteral("12345678000195"),
           QString::number(cStat), nProt, motivo);
}

// The key query's answer: its status and what follows (protocol, processed events).
inline QString RetConsSitNFe(const QString& chave, int cStat, const QString& motivo,
                             const QString& resto = {}) {
  return QStringLiteral(
             "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>"
             "<dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><chNFe>%3</chNFe>%4</retConsSitNFe>")
      .arg(QString::number(cStat), motivo, chave, resto);
}

// The event service's answer for one event ("{chave}" lets the stand-in echo the key sent).
inline QString RetEnvEvento(int cStat, const QString& motivo, const QString& nProt, int tpEvento = 110111,
                            int nSeq = 1, const QString& chave = QStringLiteral("{chave}")) {
  return QStringLiteral(
             "<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>"
             "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de "
             "evento processado</xMotivo><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
             "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>%1</cStat><xMotivo>%2</xMotivo>"
             "<chNFe>%5</chNFe><tpEvento>%3</tpEvento><xEvento>Registrado</xEvento><nSeqEvento>%4</"
             "nSeqEvento>"
             "<dhRegEvento>2026-12-16T10:00:05-03:00</dhRegEvento>%6</infEvento></retEvento></retEnvEvento>")
      .arg(QString::number(cStat), motivo, QString::number(tpEvento), QString::number(nSeq), chave,
           nProt.isEmpty() ? QString() : QStringLiteral("<nProt>") + nProt + QStringLiteral("</nProt>"));
}

}  // namespace zuntest
