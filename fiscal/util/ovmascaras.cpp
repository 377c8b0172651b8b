// Formatting masks of the documents, registrations and phone numbers.
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"

namespace {

// Digits only, left-padded with "0" to n; a longer text keeps its first n.
QString algarismosCom(const QString& texto, int n) {
  return CompletarEsquerda(ExtrairAlgarismos(texto), n, u'0');
}

// Left-padded with "0" to n; a longer text stays whole.
QString zerosAEsquerda(const QString& texto, int n) {
  return texto.size() < n ? CompletarEsquerda(texto, n, u'0') : texto;
}

struct MascaraIE {
  const char* ufs;
  const char* mascara;
};
// These states have one mask each, whatever the registration; PE, RN, RO, SP and TO are settled by
// length or first character before this table is searched.
const MascaraIE kMascarasIE[] = {{"AC", "**.***.***/***-**"},     {"AL AP ES MA PI", "*********"},
                                 {"AM GO MS SE", "**.***.***-*"}, {"BA", "*******-**"},
                                 {"CE RR", "********-*"},         {"DF", "***********-**"},
                                 {"MT", "**********-*"},          {"MG", "***.***.***/****"},
                                 {"PA", "**-******-*"},           {"PB", "********-*"},
                                 {"PR", "***.*****-**"},          {"RJ", "**.***.**-*"},
                                 {"RS", "***/*******"},           {"SC", "***.***.***"}};

}  // namespace

// Fills from right to left, so a short text gets leading zeros and a long one loses its first
// characters: in "***.***", "12345" gives "012.345" and "1234567" gives "234.567".
QString PreencherMascara(const QString& texto, const QString& mascara) {
  const QString t = texto.trimmed();
  QString r = mascara;
  qsizetype j = t.size() - 1;
  for (qsizetype i = r.size() - 1; i >= 0; --i) {
    if (r.at(i) != u'*') continue;
    // j moves only on a "*", so the separators of the mask use up no character of the text.
    r[i] = j >= 0 ? t.at(j--) : QChar(u'0');
  }
  return r;
}

QString MascararCPF(const QString& cpf) {
  return PreencherMascara(algarismosCom(cpf, 11), QStringLiteral("***.***.***-**"));
}

QString MascararCNPJ(const QString& cnpj) {
  return PreencherMascara(algarismosCom(cnpj, 14), QStringLiteral("**.***.***/****-**"));
}

QString MascararCAEPF(const QString& caepf) {
  return PreencherMascara(algarismosCom(caepf, 14), QStringLiteral("***.***.***/***-**"));
}

// An empty document stays empty, where MascararCPF alone would give a mask full of zeros. Any
// digit count other than 14 is treated as a CPF.
QString MascararCPFouCNPJ(const QString& documento) {
  const QString d = ExtrairAlgarismos(documento);
  if (d.isEmpty()) return QString();
  return d.size() == 14 ? MascararCNPJ(d) : MascararCPF(d);
}

// Expects the plate without a hyphen: "abc1d23" gives "ABC-1D23". Characters after the seventh are
// dropped.
QString MascararPlaca(const QString& placa) {
  const QString p = placa.trimmed().toUpper();
  return p.left(3) + QLatin1Char('-') + p.mid(3, 4);
}

// The last of the seven characters goes after the hyphen: "12345" is padded to "0012345" and gives
// "001234-5".
QString MascararCheque(const QString& cheque) {
  const QString c = zerosAEsquerda(cheque.trimmed(), 7);
  return c.left(6) + QLatin1Char('-') + c.mid(6, 1);
}

QString MascararPIS(const QString& pis) {
  const QString p = zerosAEsquerda(pis.trimmed(), 11);
  return p.left(2) + QLatin1Char('.') + p.mid(2, 5) + QLatin1Char('.') + p.mid(7, 3) + QLatin1Char('.') +
         p.mid(10, 1);
}

// Up to five digits are taken as a code without its suffix, so zeros go on the right: "1310"
// becomes "01310" and then "01310-000". With six or seven digits the leading zeros are what is
// missing: "1310100" gives "01310-100".
QString MascararCEP(const QString& cep) {
  QString c = ExtrairAlgarismos(cep);
  if (c.size() < 5) c = CompletarEsquerda(c, 5, u'0');
  if (c.size() == 5)
    c = CompletarDireita(c, 8, u'0');
  else
    c = CompletarEsquerda(c, 8, u'0');
  return c.left(5) + QLatin1Char('-') + c.mid(5, 3);
}

// A number cannot carry leading zeros; the padding in MascararCEP puts them back.
QString MascararCEPNumero(qint64 cep) { return MascararCEP(QString::number(cep)); }

QString MascararSuframa(const QString& suframa) { return suframa; }

QString ModeloMascaraIEPorUF(const QString& ie, const QString& uf) {
  const QString u = uf.toUpper();
  const qsizetype n = ie.size();
  if (u == QLatin1String("PE")) return QString::fromLatin1(n < 10 ? "*******-**" : "**.*.***.*******-*");
  if (u == QLatin1String("RN")) return QString::fromLatin1(n < 10 ? "**.***.***-*" : "**.*.***.***-*");
  if (u == QLatin1String("RO")) return QString::fromLatin1(n < 14 ? "***.*****-*" : "*************-*");
  if (u == QLatin1String("SP"))
    return QString::fromLatin1(ie.startsWith(u'P') ? "*-********.*/***" : "***.***.***.***");
  if (u == QLatin1String("TO")) return QString::fromLatin1(n == 11 ? "**.**.******-*" : "**.***.***-*");
  if (u.size() == 2) {
    for (const auto& m : kMascarasIE)
      if (QString::fromLatin1(m.ufs).split(u' ').contains(u)) return QString::fromLatin1(m.mascara);
  }
  // With one "*" per character, a registration without separators leaves PreencherMascara
  // unchanged.
  return QString(n, u'*');
}

QString MascararIE(const QString& ie, const QString& uf) {
  // The exemption word is returned as typed, since a mask would cut or pad it.
  if (ie.trimmed().toUpper() == QLatin1String("ISENTO")) return ie;
  return PreencherMascara(ExtrairAlfanumericos(ie), ModeloMascaraIEPorUF(ie, uf));
}

QString MascararFone(const QString& fone, const QString& dddPadrao) {
  QString d = ExtrairAlgarismos(fone);
  // Must be noted before the zeros are removed, because the ten-digit case below needs to know
  // whether the number began with 0.
  const bool semZeroInicial = !d.isEmpty() && d.at(0) != u'0';
  d = RemoverZerosEsquerda(d);
  if (d.isEmpty() || d == QLatin1String("0")) return QString();
  // Up to nine digits means the area code is missing, so the first two characters of dddPadrao go
  // in front.
  if (d.size() <= 9 && !dddPadrao.isEmpty()) d = dddPadrao.left(2) + d;
  // Drops a zero typed between country and area code: "55011912345678" becomes "5511912345678",
  // whose 13 digits fit the longest mask.
  if (d.size() > 12) d = d.left(2) + RemoverZerosEsquerda(d.mid(2));
  const char* mascara;
  switch (d.size()) {
    case 9:
      mascara = "*****-****";
      break;
    case 10:
      mascara = (!semZeroInicial && d.mid(1, 2) == QLatin1String("00")) ? "****-***-****" : "(**)****-****";
      // "08001234567" arrives here as "8001234567". This mask has eleven places, so
      // PreencherMascara restores the lost zero: "0800-123-4567". The same ten digits typed
      // without the zero give "(80)0123-4567".
      break;
    case 11:
      mascara = "(**)*****-****";
      break;
    case 12:
      mascara = "+**(**)****-****";
      break;
    default:
      // Numbers of eight digits or fewer, left without an area code, also end here.
      mascara = d.size() > 12 ? "+**(**)*****-****" : "****-****";
      break;
  }
  return PreencherMascara(d, QString::fromLatin1(mascara));
}
