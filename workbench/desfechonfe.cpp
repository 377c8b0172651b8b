#include "workbench/desfechonfe.h"

bool StatusAutorizado(int cStat) { return cStat == 100 || cStat == 150; }

bool StatusDenegado(int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }

TDesfechoNFe DesfechoNFe(const TRespostaNFe& r) {
  TDesfechoNFe d;
  d.STATUSNFE = QString::number(r.cStat);
  d.DESCRICAOSTATUSNFE = r.xMotivo;
  if (StatusAutorizado(r.cStat) || StatusDenegado(r.cStat)) {
    d.Passo = StatusAutorizado(r.cStat) ? TPassoNFe::Concluir : TPassoNFe::Denegada;
    d.GravaChave = true;
    // A denial is shown where the clerk is, as a rejection is.
    if (d.Passo == TPassoNFe::Denegada)
      d.Mensagem = QStringLiteral("A SEFAZ denegou o uso desta NF-e.\r\n%1 - %2").arg(r.cStat).arg(r.xMotivo);
    return d;
  }
  if (r.dpec) {
    d.Passo = TPassoNFe::NaoEnviada;
    d.STATUSNFE.clear();
    d.DESCRICAOSTATUSNFE.clear();
    return d;
  }
  // A lost answer, or an authority that already holds the number: the key says what happened.
  if (r.semResposta || r.retornoEnvio.contains(QLatin1String("Duplicidade")) ||
      r.xMotivo.contains(QLatin1String("Duplicidade"))) {
    d.Passo = TPassoNFe::ConsultarChave;
    d.STATUSNFE.clear();
    d.DESCRICAOSTATUSNFE.clear();
    return d;
  }
  d.Passo = TPassoNFe::Rejeitada;
  d.DataEmissaoAgora = true;
  d.AbreCertificado = r.cStat == 297;
  d.Mensagem = r.motivoEnvio.isEmpty() ? r.xMotivo : r.motivoEnvio;
  if (r.cStat != 0 && !r.xMotivo.isEmpty())
    d.Mensagem = QStringLiteral("%1 - %2").arg(r.cStat).arg(r.xMotivo);
  return d;
}
