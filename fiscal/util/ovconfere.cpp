/*
 * Checks single fields of fiscal documents and converts values to and from the text of an XML
 * field. Codes are looked up in delimited constant strings or verified by a check digit, and
 * states convert through paired strings that share offsets. Numbers that carry a year are compared
 * with today's date, so the answer for the same number can change with time. The XML text
 * functions apply their passes in an order that matters, and TListaDeTags keeps a split list
 * between questions.
 */
#include "fiscal/util/ovconfere.h"

#include <QDate>

#include "base/ansi.h"
#include "fiscal/util/ovcalcdigito.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Paired with kCodigosUF: each entry takes three characters, so a state and its code sit at the
// same offset. A change of order in one string must be made in the other too.
const char kSiglasUF[] = ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.";
const char kCodigosUF[] =
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.";
const char kSiglasUFComEX[] =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
// Paired in the same way with kSiglasUFCom9091, whose last two entries give DF for 90 and 91.
const char kCodigosUFCom9091[] =
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
const char kSiglasUFCom9091[] =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.DF.DF.";

// Municipality codes whose check digit does not follow the rule.
const char kMunicipiosExcecao[] = "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

// Four digits with leading zeros between bars; CodigoPaisConfere pads its argument to this form.
const char kPaises[] =
    "|"
    "0132|7560|0175|0230|0370|0400|0418|0434|0477|0531|0590|0639|0647|0655|0698|0728|"
    "0736|0779|0809|0817|0833|0850|0876|0884|2291|0906|0973|0981|1015|1058|1082|1112|"
    "0310|1155|1198|1279|1457|1414|1490|1511|1546|1376|1538|7889|1589|1600|1635|5118|"
    "7412|1651|1694|1732|1775|8885|1830|1872|1902|1937|1961|1988|1953|1996|2321|7838|"
    "2356|2402|6874|2445|2399|2437|2470|2461|2453|2496|2518|2534|2550|2593|8702|2674|"
    "2712|1619|2755|2810|2852|2895|2917|2933|2976|3018|3050|3093|3131|3174|1504|3379|"
    "3255|3298|3344|3310|3417|3450|3514|3557|3573|3611|3654|3727|3697|3751|3794|3832|"
    "3867|3913|3999|1508|3964|4030|4111|4200|4235|4260|4278|4316|4340|4383|4405|4421|"
    "4456|4472|4499|4502|4525|4553|4588|4618|4642|4677|3595|4723|4740|4766|4774|4855|"
    "4880|4936|0930|4995|4901|5053|4944|4952|4979|4985|5010|5070|5088|5177|5215|5258|"
    "5282|5312|5355|5380|5428|5487|5568|5665|5738|5754|5800|5452|5762|5860|5894|5932|"
    "5991|6033|6114|6076|6238|6254|6289|6408|6475|6602|6700|6750|6769|6858|6781|6777|"
    "6904|6912|6971|7102|7153|6955|7005|7056|7285|7358|7370|7315|7447|7480|7501|7544|"
    "7595|7641|7676|7706|7722|7765|7803|7919|7820|7951|8001|8109|8052|8150|8206|8230|"
    "8249|8273|8281|8311|8338|8451|8478|5517|8486|8508|8583|8630|8664|8737|8907|6653|";

const int kItensListaServico[] = {
    101,  102,  103,  104,  105,  106,  107,  108,  201,  302,  303,  304,  305,  401,  402,  403,  404,
    405,  406,  407,  408,  409,  410,  411,  412,  413,  414,  415,  416,  417,  418,  419,  420,  421,
    422,  423,  501,  502,  503,  504,  505,  506,  507,  508,  509,  601,  602,  603,  604,  605,  701,
    702,  703,  704,  705,  706,  707,  708,  709,  710,  711,  712,  713,  716,  717,  718,  719,  720,
    721,  722,  801,  802,  901,  902,  903,  1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
    1101, 1102, 1103, 1104, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213,
    1214, 1215, 1216, 1217, 1302, 1303, 1304, 1305, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409,
    1410, 1411, 1412, 1413, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512, 1513,
    1514, 1515, 1516, 1517, 1518, 1601, 1701, 1702, 1703, 1704, 1705, 1706, 1708, 1709, 1710, 1711, 1712,
    1713, 1714, 1715, 1716, 1717, 1718, 1719, 1720, 1721, 1722, 1723, 1724, 1801, 1901, 2001, 2002, 2003,
    2101, 2201, 2301, 2401, 2501, 2502, 2503, 2504, 2601, 2701, 2801, 2901, 3001, 3101, 3201, 3301, 3401,
    3501, 3601, 3701, 3801, 3901, 4001};

int anoCorrenteDoisDigitos() { return QDate::currentDate().year() % 100; }

// With margin 1 in a year ending in 24, 23 to 25 pass. Callers ensure that both characters are
// digits, since toInt turns other text into 0.
bool anoNaFaixa(const QString& doisDigitos, int margem) {
  const int ano = doisDigitos.toInt();
  const int yy = anoCorrenteDoisDigitos();
  return ano >= yy - margem && ano <= yy + margem;
}

// Surrogates are not judged here; TratarTextoXML handles them before it asks.
bool caractereProibidoEmXML(char16_t c) {
  if (c < 0x20) return c != u'\t' && c != u'\n' && c != u'\r';
  return c == 0xFFFE || c == 0xFFFF;
}

// Accents removed; characters beyond the single-byte code page lose their marks but are kept.
QString semAcentosMantendoUnicode(const QString& texto) {
  QString r, trecho;
  // Hands the pending run to SemAcentos. This must happen before a character outside the code page
  // is appended, or the text would change order.
  const auto descarregar = [&] {
    if (!trecho.isEmpty()) r += SemAcentos(trecho);
    trecho.clear();
  };
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const bool par =
        texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate();
    const char32_t c = par ? QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1)) : texto.at(i).unicode();
    const QString caractere = texto.mid(i, par ? 2 : 1);
    if (par) ++i;
    if (c < 0x80 || CaractereParaAnsi(c) >= 0) {
      trecho += caractere;
      continue;
    }
    descarregar();
    // Decomposition separates a letter from its marks, such as U+1EBD into e and a tilde, and the
    // marks are dropped. A character that does not decompose stays as it is.
    for (QChar d : caractere.normalized(QString::NormalizationForm_KD))
      if (!d.isMark()) r += d;
  }
  descarregar();
  return r;
}

bool brancoOuControle(QChar c) { return c.unicode() <= 0x20; }

// Printable ASCII without a character to escape, a double blank or a blank at either end: a
// text that every step of the XML treatment leaves as it is.
bool TextoXMLSemAjustes(const QString& texto) {
  const char16_t* c = reinterpret_cast<const char16_t*>(texto.utf16());
  const qsizetype n = texto.size();
  // An empty text takes the full treatment. As the last character is not a blank, c[i + 1] below
  // stays inside the text.
  if (n == 0 || c[0] == u' ' || c[n - 1] == u' ') return false;
  for (qsizetype i = 0; i < n; ++i) switch (c[i]) {
      case u'&':
      case u'<':
      case u'>':
      case u'"':
      case u'\'':
        return false;
      case u' ':
        if (c[i + 1] == u' ') return false;
        break;
      default:
        if (c[i] < 0x21 || c[i] > 0x7E) return false;
    }
  return true;
}

// Unlike QString::trimmed, this removes every control character below the blank at both ends and
// leaves a non-breaking space.
QString aparar(const QString& s) {
  int i = 0, j = s.size();
  while (i < j && brancoOuControle(s.at(i))) ++i;
  while (j > i && brancoOuControle(s.at(j - 1))) --j;
  return s.mid(i, j - i);
}

}  // namespace

bool SiglaUFConfere(const QString& uf) {
  // Without the length test, "AC.AL" would be found as a piece of the string. The search is
  // case-sensitive.
  if (uf.size() != 2) return false;
  return QLatin1String(kSiglasUFComEX).contains(QLatin1Char('.') + uf + QLatin1Char('.'));
}

bool CodigoUFConfere(int codigo) {
  if (codigo < 10 || codigo > 99) return false;
  return QLatin1String(kCodigosUFCom9091)
      .contains(QLatin1Char('.') + QString::number(codigo) + QLatin1Char('.'));
}

int CodigoIBGEDaUF(const QString& uf) {
  if (!SiglaUFConfere(uf) || uf == QLatin1String("EX")) return 0;
  // SP is found at offset 72, and the two characters at 73 in kCodigosUF are 35.
  const int pos = QLatin1String(kSiglasUF).indexOf(QLatin1Char('.') + uf + QLatin1Char('.'));
  if (pos < 0) return 0;
  return QLatin1String(kCodigosUF).mid(pos + 1, 2).toString().toInt();
}

QString UFDoCodigoIBGE(int codigo) {
  // After this check the search below finds the code: 90 is at offset 81, where the paired string
  // has DF.
  if (!CodigoUFConfere(codigo)) return QString();
  const int pos =
      QLatin1String(kCodigosUFCom9091).indexOf(QLatin1Char('.') + QString::number(codigo) + QLatin1Char('.'));
  return QLatin1String(kSiglasUFCom9091).mid(pos + 1, 2).toString();
}

bool CodigoMunicipioConfere(int codigo) {
  if (codigo == 9999999) return true;
  const QString s = QString::number(codigo);
  const QLatin1String excecoes(kMunicipiosExcecao);
  // If the first six digits belong to an exception, just the listed seventh digit is accepted:
  // 2201919 passes and 2201910 fails, without reaching the rule below.
  if (excecoes.contains(QLatin1Char('|') + s.left(6)))
    return excecoes.contains(QLatin1Char('|') + s + QLatin1Char('|'));
  if (s.size() != 7 || !CodigoUFConfere(s.left(2).toInt()) || s.mid(2, 4) == QLatin1String("0000"))
    return false;
  // Weights 1 and 2 alternate and the check digit weighs 0. For 3550308 the products are 3, 10, 5,
  // 0, 3 and 0; 10 counts as 1 + 0, the sum is 12, and 10 - 2 gives 8, the last digit.
  static const char kPesos[] = "1212120";
  int soma = 0;
  for (int i = 0; i < 7; ++i) {
    int p = s.at(i).digitValue() * (kPesos[i] - '0');
    if (p >= 10) p = p / 10 + p % 10;
    soma += p;
  }
  const int d = soma % 10;
  const int dv = d == 0 ? 0 : 10 - d;
  return dv == s.at(6).digitValue();
}

int CodigoPaisConfere(int codigo) {
  // 132 becomes 0132, the form used in the table.
  const QString c = (QStringLiteral("0000") + QString::number(codigo)).right(4);
  if (QLatin1String(kPaises).contains(QLatin1Char('|') + c + QLatin1Char('|'))) return 1;
  // 1007 is not listed, but 1 x 4 = 4 and 11 - 4 = 7, its last digit, so the result is 0. Code 0
  // also gives 0, through remainder 0 and last digit 0.
  const int soma = c.at(0).digitValue() * 4 + c.at(1).digitValue() * 3 + c.at(2).digitValue() * 2;
  const int resto = soma % 11;
  const QChar quarto = c.at(3);
  // Remainders 0 and 1 would lead to 11 and 10, which are not single digits, so the digit 0 stands
  // for both.
  if (resto < 2 && quarto == QLatin1Char('0')) return 0;
  if (QString::number(11 - resto) == QString(quarto)) return 0;
  return -1;
}

// The ninth digit is the modulo 11 digit of the first eight with weights 9 down to 2,
// as the document validator checks it.
bool InscricaoSUFRAMAConfere(const QString& inscricao) {
  const QString d = ExtrairAlgarismos(inscricao);
  if (d.size() < 9) return false;
  int soma = 0;
  // 201234106 gives the sum 71, remainder 5 and digit 6. Digits after the ninth are not looked at.
  for (int i = 1; i <= 8; ++i) soma += d.at(i - 1).digitValue() * (10 - i);
  int dv = 11 - soma % 11;
  if (dv > 9) dv = 0;
  return dv == d.at(8).digitValue();
}

bool NumeroDIConfere(const QString& numero) {
  // The length is tested on the text as given, so a number with punctuation fails here, while
  // NumeroDSIConfere strips it first.
  return numero.size() == 12 && TemSoAlgarismos(numero) && anoNaFaixa(numero.left(2), 1);
}

bool NumeroDSIConfere(const QString& numero) {
  const QString d = ExtrairAlgarismos(numero);
  if (d.size() != 11 && d.size() != 12) return false;
  if (d.at(0) != QLatin1Char('2') && d.at(0) != QLatin1Char('4')) return false;
  if (!anoNaFaixa(d.mid(1, 2), 1)) return false;
  // The last digit is checked over all those before it, 10 or 11 of them.
  return CalcularDVModulo11(d.left(d.size() - 1), 2, 9) == d.right(1);
}

bool NumeroREConfere(const QString& numero) {
  if (numero.size() != 12 || !TemSoAlgarismos(numero) || !anoNaFaixa(numero.left(2), 1)) return false;
  const int sufixo = numero.mid(9, 3).toInt();
  // Three digits cannot exceed 999, so in practice this refuses 000.
  return sufixo >= 1 && sufixo <= 999;
}

bool NumeroDrawbackConfere(const QString& numero) {
  QString d = ExtrairAlgarismos(numero);
  // The longer form loses its first two digits, so one beginning with 2024 then begins with 24, as
  // the year test expects.
  if (d.size() == 11) d = d.mid(2);
  if (d.size() != 9 || !anoNaFaixa(d.left(2), 2)) return false;
  return CalcularDVModulo11(d.left(8), 2, 9) == d.mid(8, 1);
}

bool NumeroRECOPIConfere(const QString& numero) {
  const QString d = ExtrairAlgarismos(numero);
  if (d.size() != 20) return false;
  // The 19th digit checks the first 18; the 20th checks the first 19, the other check digit
  // included.
  return CalcularDVModulo11(d.left(18), 1, 18) == d.mid(18, 1) &&
         CalcularDVModulo11(d.left(19), 1, 19) == d.mid(19, 1);
}

bool CodigoNVEConfere(const QString& codigo) {
  if (codigo.size() != 6) return false;
  for (int i = 0; i < 2; ++i) {
    const char16_t c = codigo.at(i).unicode();
    // ASCII ranges refuse accented letters, which QChar::isLetter would accept.
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  }
  return TemSoAlgarismos(codigo.mid(2));
}

bool ItemListaServicoConfere(int item) {
  for (int i : kItensListaServico)
    if (i == item) return true;
  return false;
}

bool ModeloRefConfere(int modelo, double versao) {
  // Model 2 is accepted from version 4.0 on.
  if (versao < 4.0) return modelo == 1;
  return modelo == 1 || modelo == 2;
}

bool AnoMesConfere(const QString& anoMes) {
  if (anoMes.size() != 4 || !TemSoAlgarismos(anoMes)) return false;
  const int mes = anoMes.mid(2, 2).toInt();
  // 2413 fails because of its month; the year is not limited.
  return mes >= 1 && mes <= 12;
}

QString TratarTextoXML(bool tratarEspacos, const QString& texto, bool removerAcentos, bool substituirQuebras,
                       const QString& quebraDeLinha) {
  // Shortcut for plain text, which skips all the passes and allocations below.
  if (TextoXMLSemAjustes(texto)) return texto;
  QString s = removerAcentos ? semAcentosMantendoUnicode(texto) : texto;
  // Escaping comes before the line break step, so quebraDeLinha enters the text unescaped.
  s = EscaparEntidadesXML(s);
  // One pass only halves a run: four spaces become two, then one, so it repeats until no pair is
  // left.
  if (tratarEspacos)
    while (s.contains(QLatin1String("  "))) s.replace(QLatin1String("  "), QLatin1String(" "));
  if (substituirQuebras) s = AjustarQuebrasLinha(s, quebraDeLinha);
  QString limpo;
  limpo.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    // A valid pair is copied whole; a surrogate on its own is dropped by the next test, as it is
    // not a character.
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      limpo.append(c).append(s.at(++i));
      continue;
    }
    if (c.isSurrogate() || caractereProibidoEmXML(c.unicode())) continue;
    limpo.append(c);
  }
  return aparar(limpo);
}

QString DesfazerEscapeXML(const QString& texto) {
  QString s = texto;
  const int cdata = s.indexOf(QLatin1String("<![CDATA["));
  // Entities inside CDATA are literal text, so the markers go and the rest stays as it is. The
  // opening marker has nine characters; a missing end marker is tolerated.
  if (cdata >= 0) {
    s.remove(cdata, 9);
    const int fim = s.indexOf(QLatin1String("]]>"));
    if (fim >= 0) s.remove(fim, 3);
    return aparar(s);
  }
  s.replace(QLatin1String("&amp;"), QLatin1String("&"));
  s.replace(QLatin1String("&lt;"), QLatin1String("<"));
  s.replace(QLatin1String("&gt;"), QLatin1String(">"));
  s.replace(QLatin1String("&quot;"), QLatin1String("\""));
  s.replace(QLatin1String("&#39;"), QLatin1String("'"));
  int pos;
  // Each pass replaces every copy of the reference found with something shorter, so the text
  // shrinks and the loop ends. Without a semicolon, the rest of the text counts as the reference.
  while ((pos = s.indexOf(QLatin1String("&#x"))) >= 0) {
    const int fim = s.indexOf(QLatin1Char(';'), pos);
    const QString referencia = fim < 0 ? s.mid(pos) : s.mid(pos, fim - pos + 1);
    // The 4 characters taken off are "&#x" and the semicolon.
    const QString hex = referencia.mid(3, fim < 0 ? -1 : referencia.size() - 4);
    bool ok = hex.size() % 2 == 0;
    QByteArray bytes;
    // Two digits make one byte; a pair that is not hexadecimal clears ok and ends the loop.
    for (int i = 0; ok && i + 1 < hex.size(); i += 2) {
      const int b = hex.mid(i, 2).toInt(&ok, 16);
      if (ok) bytes.append(char(b));
    }
    // One hex pair is a byte of the single-byte code page; a longer number is the Unicode
    // character it names, as XML reads it; anything else stays as the characters.
    QString substituto = ok ? AnsiParaTexto(bytes) : hex;
    // "&#x20AC;" becomes U+20AC here, not the two bytes 20 and AC.
    if (hex.size() > 2) {
      bool valido = false;
      const uint codigo = hex.toUInt(&valido, 16);
      // Zero, surrogates and values above 10FFFF are refused and keep the replacement chosen
      // before.
      if (valido && codigo > 0 && codigo <= 0x10FFFF && (codigo < 0xD800 || codigo > 0xDFFF)) {
        const char32_t c = codigo;
        substituto = QString::fromUcs4(&c, 1);
      }
    }
    s.replace(referencia, substituto);
  }
  return aparar(s);
}

QString InteiroLarguraFixa(qint64 valor, int largura) {
  // A negative width would make right return the whole text.
  if (largura <= 0) return QString();
  return (QString(largura, QLatin1Char('0')) + QString::number(valor)).right(largura);
}

QString CodigoTresDigitos(bool ajustar, const QString& texto) {
  const QString t = texto.trimmed();
  // The text comes back trimmed even when no adjustment is asked; "7" becomes "007", and text with
  // other characters gets no zeros.
  if (!ajustar || !TemSoAlgarismos(t)) return t;
  if (t.size() == 1) return QStringLiteral("00") + t;
  if (t.size() == 2) return QStringLiteral("0") + t;
  return t;
}

// The result has no time zone offset and no fraction of a second.
QString DataHoraISO(TDateTime dataHora) {
  return InteiroLarguraFixa(dataHora.Year(), 4) + QLatin1Char('-') + InteiroLarguraFixa(dataHora.Month(), 2) +
         QLatin1Char('-') + InteiroLarguraFixa(dataHora.Day(), 2) + QLatin1Char('T') +
         InteiroLarguraFixa(dataHora.Hour(), 2) + QLatin1Char(':') +
         InteiroLarguraFixa(dataHora.Minute(), 2) + QLatin1Char(':') +
         InteiroLarguraFixa(dataHora.Second(), 2);
}

bool EhNumero(const QString& texto) { return TemSoAlgarismos(texto); }

// Splits the list on each call; for repeated questions about one list, keep a TListaDeTags.
bool TagNaLista(const QString& tag, const QString& lista) {
  TListaDeTags l;
  l.Definir(lista);
  return l.Contem(tag);
}

void TListaDeTags::Definir(const QString& lista) {
  if (definida_ && lista == fonte_) return;
  fonte_ = lista;
  // Empty parts must go, because an empty item would match every tag in Contem: "|ide|emit|" gives
  // ide and emit.
  itens_ = lista.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  definida_ = true;
}

// Before Definir, or with an empty list, the answer is false.
bool TListaDeTags::Contem(QStringView tag) const {
  for (const QString& item : itens_) {
    // "|" + item inside "|" + tag: the item at the start of the tag or right after a "|" in it.
    for (qsizetype p = 0;;) {
      // The item det matches the tag detPag at 0 and ide|det at 4, but not ide.
      if (tag.sliced(p).startsWith(item)) return true;
      const qsizetype barra = tag.indexOf(QLatin1Char('|'), p);
      if (barra < 0) break;
      // A bar at the very end leaves p equal to the size, which sliced accepts.
      p = barra + 1;
    }
  }
  return false;
}

int PosicaoDesde(const QString& subTexto, const QString& texto, int inicio) {
  // An empty sub text would otherwise be found at the start position.
  if (subTexto.isEmpty()) return 0;
  if (inicio < 1) inicio = 1;
  // indexOf counts from 0 and gives -1 for nothing found, so adding 1 serves both cases: "b" in
  // "abcb" from 3 gives 4.
  return int(texto.indexOf(subTexto, inicio - 1)) + 1;
}
