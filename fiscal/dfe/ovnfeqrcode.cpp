// NFC-e QR-code text, consultation address, QR layout choice and the contingency data of the DANFE.
#include <QCryptographicHash>

#include "base/formato.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"

namespace {

// Each limit belongs to the upper layout: 3 gives ve300, 3.1 gives ve310, and 4 or more gives
// ve400.
TfisVersaoDF VersaoDFDoNumero(double v) {
  if (v < 3) return ve200;
  if (v < 3.1) return ve300;
  if (v < 4) return ve310;
  return ve400;
}

// Writes upper-case digits; GetURLQRCode lowers them again for some states.
QString Hexa(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Only pads: a longer text comes back whole, so callers that need an exact width also cut it with
// left or right.
QString ZerosAEsquerda(const QString& s, int largura) {
  return s.size() >= largura ? s : QString(largura - s.size(), QLatin1Char('0')) + s;
}

}  // namespace

// Layouts up to 3.10 leave no choice of QR version. Above them only veqr200 is kept, and any other
// setting becomes veqr100.
TfisVersaoQrCode TOvNFe::AjustarVersaoQRCode(TfisVersaoQrCode AVersaoQRCode, TfisVersaoDF AVersaoXML) {
  if (AVersaoXML <= ve310) return veqr000;
  return AVersaoQRCode == veqr200 ? veqr200 : veqr100;
}

QString TOvNFe::GetURLConsultaNFCe(int CUF, TfisTipoAmbiente TipoAmbiente, double Versao) {
  const TfisVersaoQrCode qr =
      AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, VersaoDFDoNumero(Versao));
  return LerURLDeParams(QStringLiteral("NFCe"), CodigoParaSiglaUF(CUF), TipoAmbiente,
                        QStringLiteral("URL-ConsultaNFCe"), VersaoQrCodeParaNumero(qr));
}

// Builds the parameters in entrada, hashes them with the token's id and the CSC, and joins
// address, parameters, id and hash. The CSC enters the hash only and does not appear in the
// address.
QString TOvNFe::GetURLQRCode(int CUF, TfisTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                             const QString& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                             Currency ValorTotalICMS, const QString& DigestValue, double Versao) {
  const TGeralConfNFe& geral = Configuracoes().Geral();
  const TfisVersaoQrCode qr = AjustarVersaoQRCode(geral.VersaoQRCode, VersaoDFDoNumero(Versao));
  const QString uf = CodigoParaSiglaUF(CUF);
  const QString base = LerURLDeParams(QStringLiteral("NFCe"), uf, TipoAmbiente, QStringLiteral("URL-QRCode"),
                                      VersaoQrCodeParaNumero(qr));
  const QString chave = ExtrairAlgarismos(AChaveNFe);
  const QString dest = Destinatario.trimmed();
  // The date-time is written with the offset of the state at that moment, then its UTF-8 bytes as
  // hexadecimal: the text 20 becomes 3230.
  const QString dataIso = DataHoraEmissao.toQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                          ObterFusoUF(uf, DataHoraEmissao);
  QString dataHex = Hexa(dataIso.toUtf8());
  QString digestHex = Hexa(DigestValue.toUtf8());
  // For these three state codes the digits are lower case. This must come before the hash, which
  // covers the very characters that are sent.
  if (CUF == 35 || CUF == 41 || CUF == 50) {
    dataHex = dataHex.toLower();
    digestHex = digestHex.toLower();
  }
  // The CSC is the issuer's secret: without it no valid hash can be made, so nothing is made.
  const QString token = geral.CSC();
  if (token.trimmed().isEmpty())
    throw EOvNFeException(
        QStringLiteral("CSC não informado: configure o código de segurança do contribuinte "
                       "para gerar o QR Code da NFC-e"));
  bool ok = false;
  qint64 id = geral.IdCSC().trimmed().toLongLong(&ok);
  // An id that is blank or not a number counts as 0.
  if (!ok) id = 0;
  QString idTexto = QString::number(id);
  // Before version 2.00 the id has six digits, so 1 becomes 000001; in version 2.00 it stays 1.
  if (qr != veqr200) {
    idTexto = ZerosAEsquerda(idTexto, 6);
    idTexto = idTexto.right(6);
  }
  const TFormatSettings fs = FormatoFiscal();
  const QString total = FormatFloat(QStringLiteral("0.00"), ValorTotalNF.toDouble(), fs);
  const QString icms = FormatFloat(QStringLiteral("0.00"), ValorTotalICMS.toDouble(), fs);
  const QString amb = TipoAmbienteParaCodigo(TipoAmbiente);

  QString entrada;
  if (qr != veqr200) {
    entrada = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + amb;
    if (!dest.isEmpty()) entrada += QStringLiteral("&cDest=") + dest;
    entrada += QStringLiteral("&dhEmi=") + dataHex + QStringLiteral("&vNF=") + total +
               QStringLiteral("&vICMS=") + icms + QStringLiteral("&digVal=") + digestHex +
               QStringLiteral("&cIdToken=");
  } else {
    entrada =
        chave + QLatin1Char('|') + VersaoQrCodeParaCodigo(qr) + QLatin1Char('|') + amb + QLatin1Char('|');
    // Index 34 is the emission type in the access key. When it is 9, the day, total and digest
    // also go in, as in 07|150.00| followed by the digest.
    if (chave.size() >= 35 && chave.at(34) == QLatin1Char('9'))
      entrada += ZerosAEsquerda(QString::number(DataHoraEmissao.Day()), 2) + QLatin1Char('|') + total +
                 QLatin1Char('|') + digestHex + QLatin1Char('|');
  }
  // Both forms of entrada end where the id goes, so the text hashed is the text sent with the CSC
  // in the place of what follows the id.
  const QString hash =
      Hexa(QCryptographicHash::hash((entrada + idTexto + token).toUtf8(), QCryptographicHash::Sha1));
  // The base address may already carry a query, in which case the parameters join it with an
  // ampersand.
  if (qr != veqr200)
    return base + (base.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) + entrada +
           idTexto + QStringLiteral("&cHashQRCode=") + hash;
  return base + (base.contains(QLatin1String("?p=")) ? QString() : QStringLiteral("?p=")) + entrada +
         idTexto + QLatin1Char('|') + hash;
}

// Joins 35 digits and their check digit, 36 in all: state 2, emission 1, document 14, total 14,
// ICMS flag 1, ST flag 1 and day 2.
QString TOvNFe::GerarChaveContingencia(const TNFe& FNFe) {
  const bool exterior = FNFe.Dest.EnderDest.UF == QLatin1String("EX");
  QString uf;
  if (exterior)
    uf = QStringLiteral("99");
  else {
    // The first two digits of a municipality code are its state: 3550308 gives 35. An outgoing
    // note takes the recipient's municipality, others the issuer's.
    const int cMun = FNFe.Ide.tpNF == tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
    uf = ZerosAEsquerda(QString::number(cMun), 2).left(2);
  }
  QString tpEmis = QStringLiteral("0");
  switch (FNFe.Ide.tpEmis) {
    case teContingencia:
    case teFSDA:
    case teSVCAN:
    case teSVCRS:
      tpEmis = TipoEmissaoParaCodigo(FNFe.Ide.tpEmis);
      break;
    default:
      break;
  }
  // A CPF of 11 digits gets three zeros in front; a recipient abroad gets 14 zeros.
  const QString doc =
      exterior ? QString(14, QLatin1Char('0')) : ZerosAEsquerda(FNFe.Dest.CNPJCPF, 14).left(14);
  // Cents of the total, halves to even.
  const qint64 raw = FNFe.Total.ICMSTot.vNF.raw();
  // The raw value counts ten-thousandths: 123450 is 1234 cents and a half and stays at 1234, while
  // 123550 goes from 1235 to 1236. The remainder has the sign of raw, hence the mirrored branch
  // for negatives.
  qint64 centavos = raw / 100;
  const qint64 resto = raw % 100;
  if (resto > 50 || (resto == 50 && (centavos % 2) != 0))
    ++centavos;
  else if (resto < -50 || (resto == -50 && (centavos % 2) != 0))
    --centavos;
  const QString valor = ZerosAEsquerda(QString::number(centavos), 14).right(14);
  // In both flags 1 means that there is an amount and 2 that it is zero.
  const QString icms = FNFe.Total.ICMSTot.vICMS.isZero() ? QStringLiteral("2") : QStringLiteral("1");
  const QString st = FNFe.Total.ICMSTot.vST.isZero() ? QStringLiteral("2") : QStringLiteral("1");
  const QString dia = ZerosAEsquerda(QString::number(FNFe.Ide.dEmi.Day()), 2);
  const QString dados = uf + tpEmis + doc + valor + icms + st + dia;
  int digito = 0;
  DigitoChaveContingencia(dados, digito);
  return dados + QString::number(digito);
}

// Modulo 11 over exactly 35 digits. A shorter text gives false with digito 0; a longer one gets
// the digit of its first 35 but still gives false.
bool TOvNFe::DigitoChaveContingencia(const QString& dados, int& digito) {
  // Weights run from 2 to 9 starting at the right and repeat; there is one for each of the 35
  // positions.
  static const char pesos[] = "43298765432987654329876543298765432";
  digito = 0;
  const QString d = ExtrairAlgarismos(dados);
  int soma = 0;
  for (int i = 0; i < 35; ++i) {
    if (i >= d.size() || !d.at(i).isDigit()) return false;
    soma += d.at(i).digitValue() * (pesos[i] - '0');
  }
  const int resto = soma % 11;
  // A sum of 102 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which are not
  // single digits, so they become 0.
  digito = (resto == 0 || resto == 1) ? 0 : 11 - resto;
  return d.size() == 35;
}
