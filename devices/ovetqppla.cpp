// PPLA commands.
#include "devices/ovetqppla.h"

#include "base/ansi.h"
#include "devices/ovimage.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"

namespace {

const QByteArray STX("\x02");

// Fields are run together without separators, so their width is part of the format: a number with
// too many digits would shift everything after it.
QByteArray zeros(qint64 v, int largura) { return NumeroComZeros(v, largura).toLatin1(); }

// The enum is already in the order of the codes: orNormal gives 1, or270 gives 2, or180 gives 3
// and or90 gives 4. Reordering it would turn the labels.
QByteArray rotacao(TOvETQOrientacao o) { return QByteArray::number(static_cast<int>(o) + 1); }

// 0 to 9 as the digit, 10 to 24 as "A" to "O".
QByteArray multiplicador(int v) {
  etq::Faixa(v, 0, 24, "Informe um valor entre 0 e 24");
  return QByteArray(1, v < 10 ? static_cast<char>('0' + v) : static_cast<char>('A' + v - 10));
}

}  // namespace

// The limit of 9999 copies is the largest number that fits the four digits of ComandoCopias.
TOvETQPpla::TOvETQPpla(TOvComponente* owner) : TOvETQClass(owner) {
  ModeloStr = QStringLiteral("PPLA");
  fpLimiteCopias = 9999;
  Unidade = etqMilimetros;
}

// Scales to the unit of the command fields: tenths of a millimetre, or hundredths of an inch when
// Unidade is inches. So 12 mm give 120 and 2 inches give 200.
int TOvETQPpla::unidadePPLA(int valor) {
  switch (Unidade) {
    case etqMilimetros:
      return valor * 10;
    case etqPolegadas:
      return valor * 100;
    case etqDots:
      // Dots are rounded to whole millimetres before scaling: at 203 dpi, 80 dots are 10.01 mm,
      // which gives 10 and then 100.
      return ConverterUnidade(etqMilimetros, valor) * 10;
    case etqDecimoDeMilimetros:
      return valor;
  }
  return valor;
}

// The row comes first and each number takes four digits, so 5 mm down and 12 mm across give
// "00500120". The limits apply after scaling: 999 mm becomes 9990 and passes, while 1000 mm is
// refused.
QByteArray TOvETQPpla::posicao(int aVertical, int aHorizontal) {
  const int linha = unidadePPLA(aVertical);
  const int coluna = unidadePPLA(aHorizontal);
  etq::Faixa(linha, 0, 9999, "Vertical deve ser de 0 a 9999");
  etq::Faixa(coluna, 0, 9999, "Horizontal deve ser de 0 a 9999");
  return zeros(linha, 4) + zeros(coluna, 4);
}

QByteArray TOvETQPpla::ComandoAbertura() { return STX + 'L'; }

// Must agree with unidadePPLA: "n" for inches, and "m" for every other unit, since those are all
// scaled to tenths of a millimetre.
QByteArray TOvETQPpla::ComandoUnidade() { return STX + (Unidade == etqPolegadas ? 'n' : 'm'); }

QByteArray TOvETQPpla::ComandoTemperatura() {
  etq::Faixa(Temperatura, 0, 20, "Temperatura deve ser de 0 a 20");
  // Zero sends nothing, so the printer keeps its own heat setting; 5 gives "H05".
  return Temperatura == 0 ? QByteArray() : "H" + zeros(Temperatura, 2);
}

QByteArray TOvETQPpla::ComandoResolucao() { return "D11"; }

QByteArray TOvETQPpla::ComandoVelocidade() {
  // Zero and negative speeds send no command. The two checks also keep the index below within the
  // four letters, with 1 giving "PA" and 4 giving "PD".
  if (Velocidade < 1) return {};
  if (Velocidade > 4) throw EOvETQ(TextoNativo(QStringLiteral("Velocidade deve ser de 1 a 4 ")));
  return QByteArray("P") + "ABCD"[Velocidade - 1];
}

QByteArray TOvETQPpla::TratarComandoAntesDeEnviar(const QByteArray& aCmd) {
  QByteArray r = aCmd;
  // This language ends its lines with CR, not the LF of the base. The pair is replaced first so
  // that it does not become two CRs.
  r.replace("\r\n", "\r");
  r.replace('\n', '\r');
  return r;
}

// The STX prefix is what separates this command from the plain "Q" that sets the number of copies.
QByteArray TOvETQPpla::ComandoLimparMemoria() { return STX + 'Q'; }

QByteArray TOvETQPpla::ComandoCopias(int numCopias) {
  ValidarCopias(numCopias);
  return "Q" + zeros(numCopias, 4);
}

QByteArray TOvETQPpla::ComandoImprimir() { return "E"; }

QByteArray TOvETQPpla::ComandoAvancarEtiqueta(int aAvancoEtq) {
  // The base leaves out an empty result, so an advance below 1 adds nothing to the footer.
  if (aAvancoEtq < 1) return {};
  return STX + "f" + zeros(aAvancoEtq, 3);
}

QByteArray TOvETQPpla::ComandosFinalizarEtiqueta(int numCopias, int aAvancoEtq) {
  // The upper limit comes from the offset added next: 779 + 220 is 999, the largest value for the
  // three digits of the advance command. An advance of 0 is sent as 220.
  etq::Faixa(aAvancoEtq, 0, 779, "Avanço de Etiquetas deve ser de 0 a 779");
  return TOvETQClass::ComandosFinalizarEtiqueta(numCopias, aAvancoEtq + 220);
}

QByteArray TOvETQPpla::ComandoImprimirTexto(TOvETQOrientacao aOrientacao, const QString& aFonte,
                                            int aMultHorizontal, int aMultVertical, int aVertical,
                                            int aHorizontal, const QString& aTexto, int aSubFonte,
                                            bool aImprimirReverso) {
  // A text that is too long is refused here, whereas the bar code method cuts its text to 255
  // characters.
  if (aTexto.size() >= 256)
    throw EOvETQ(TextoNativo(QStringLiteral("Tamanho máximo para o texto 255 caracteres")));
  // Only the first character is used, and an empty font means "0".
  const QChar fonte = aFonte.isEmpty() ? u'0' : aFonte.at(0);
  if (fonte < u'0' || fonte > u'9') throw EOvETQ(TextoNativo(QStringLiteral("Fonte deve ser de 0 a 9")));
  const QByteArray mh = multiplicador(aMultHorizontal);
  const QByteArray mv = multiplicador(aMultVertical);
  etq::Faixa(aSubFonte, 0, 999, "Subfonte deve ser de 0 a 999");
  // The subfont is written only for font 9. Other fonts get "000", though the value given must
  // still be in range.
  const QByteArray subFonte = fonte == u'9' ? zeros(aSubFonte, 3) : QByteArray("000");
  const QByteArray pos = posicao(aVertical, aHorizontal);
  QByteArray cmd;
  // Reverse printing stays on in the printer until switched, so the object remembers the last
  // state and writes "A5" or "A1" only on a change. The returned command must therefore be sent,
  // or the two fall out of step. The switch comes after the checks, so a refused text leaves the
  // state alone.
  if (aImprimirReverso != fImprimirReverso) {
    fImprimirReverso = aImprimirReverso;
    cmd = (aImprimirReverso ? "A5" : "A1") + QByteArray("\r\n");
  }
  // Font "2", multipliers of 1, 5 mm down, 12 mm across and no rotation give "121100000500120ABC"
  // for the text ABC.
  return cmd + rotacao(aOrientacao) + static_cast<char>(fonte.unicode()) + mh + mv + subFonte + pos +
         ConverterParaAnsi(aTexto.left(255));
}

// Gives the upper-case letter; ComandoImprimirBarras sets the final case itself. barSTANDARD and
// barCODE11 have no letter here and give an empty text.
QString TOvETQPpla::ConverterTipoBarras(TOvTipoCodBarra tipoBarras) {
  switch (tipoBarras) {
    case barEAN13:
      return QStringLiteral("F");
    case barEAN8:
      return QStringLiteral("G");
    case barINTERLEAVED:
      return QStringLiteral("D");
    case barCODE128:
      return QStringLiteral("E");
    case barCODE39:
      return QStringLiteral("A");
    case barCODE93:
      return QStringLiteral("O");
    case barUPCA:
      return QStringLiteral("B");
    case barCODABAR:
      return QStringLiteral("I");
    case barMSI:
      return QStringLiteral("K");
    case barSTANDARD:
    case barCODE11:
      return QString();
  }
  return QString();
}

QByteArray TOvETQPpla::ComandoImprimirBarras(TOvETQOrientacao aOrientacao, const QString& aTipoBarras,
                                             int aBarraLarga, int aBarraFina, int aVertical, int aHorizontal,
                                             const QString& aTexto, int aAlturaBarras,
                                             TOvETQBarraExibeCodigo aExibeCodigo) {
  const QChar tipo = aTipoBarras.isEmpty() ? u'a' : aTipoBarras.at(0);
  const QChar alto = tipo.toUpper();
  if (alto < u'A' || alto > u'T')
    throw EOvETQ(TextoNativo(QStringLiteral("Tipo Cod.Barras deve ser de \"A\" a \"T\"")));
  // The letter's case tells the printer whether to show the readable text: lower case for becNAO,
  // upper case otherwise. The case the caller passed is lost, so "f" with becPadrao goes out as
  // "F".
  const char letra = static_cast<char>(aExibeCodigo == becNAO ? tipo.toLower().unicode() : alto.unicode());
  const QByteArray larga = multiplicador(aBarraLarga);
  const QByteArray fina = multiplicador(aBarraFina);
  // The height is checked after scaling, so 99 mm becomes 990 and passes, while 100 mm becomes
  // 1000 and no longer fits three digits.
  const int altura = unidadePPLA(aAlturaBarras);
  etq::Faixa(altura, 0, 999, "Altura Barras deve ser de 0 a 999");
  return rotacao(aOrientacao) + letra + larga + fina + zeros(altura, 3) + posicao(aVertical, aHorizontal) +
         ConverterParaAnsi(aTexto.left(255));
}

QByteArray TOvETQPpla::ComandoImprimirLinha(int aVertical, int aHorizontal, int aLargura, int aAltura) {
  etq::Faixa(aLargura, 0, 999, "Largura deve ser de 0 a 999");
  etq::Faixa(aAltura, 0, 999, "Altura deve ser de 0 a 999");
  // Line and box share the same prefix; the "L" or "B" after the position tells them apart and
  // decides how many three-digit fields follow.
  return "1X11000" + posicao(aVertical, aHorizontal) + "L" + zeros(aLargura, 3) + zeros(aAltura, 3);
}

QByteArray TOvETQPpla::ComandoImprimirCaixa(int aVertical, int aHorizontal, int aLargura, int aAltura,
                                            int aEspVertical, int aEspHorizontal) {
  etq::Faixa(aLargura, 0, 999, "Largura deve ser de 0 a 999");
  etq::Faixa(aAltura, 0, 999, "Altura deve ser de 0 a 999");
  etq::Faixa(aEspHorizontal, 0, 999, "Espessura Horizontal deve ser de 0 a 999");
  etq::Faixa(aEspVertical, 0, 999, "Espessura Vertical deve ser de 0 a 999");
  // The horizontal thickness is written before the vertical one, the reverse of the parameter
  // order.
  return "1X11000" + posicao(aVertical, aHorizontal) + "B" + zeros(aLargura, 3) + zeros(aAltura, 3) +
         zeros(aEspHorizontal, 3) + zeros(aEspVertical, 3);
}

QByteArray TOvETQPpla::ComandoImprimirImagem(int aMultImagem, int aVertical, int aHorizontal,
                                             const QString& aNomeImagem) {
  if (aMultImagem > 99) throw EOvETQ(TextoNativo(QStringLiteral("Multiplicador Imagem deve ser de 0 a 99")));
  // A multiplier below 1 is raised to 1, so 0 gives "01"; the limit of 99 keeps it to two digits.
  // The name must be cleaned as it was when the image was loaded, or it would not match.
  return "1Y" + zeros(qMax(1, aMultImagem), 2) + "000" + posicao(aVertical, aHorizontal) +
         etq::NomeLimpo(aNomeImagem, 16).toLatin1();
}

QByteArray TOvETQPpla::ComandoCarregarImagem(QIODevice& aStream, const QString& aNomeImagem, bool aFlipped,
                                             const QString& aTipo) {
  aStream.seek(0);
  QString tipo = etq::TipoDaImagem(aTipo);
  // Without a type the image is taken as BMP, while EPL2 assumes PCX.
  if (tipo.isEmpty()) tipo = QStringLiteral("BMP");
  char letra = 0;
  QByteArray dados;
  if (tipo == QLatin1String("PCX")) {
    if (!ImagemEhPCX(aStream, true))
      throw EOvETQ(TextoNativo(QStringLiteral("Imagem não é PCX Monocromática")));
    letra = 'p';
    // LerFluxo rewinds the stream after the format check, so the image is sent from its first
    // byte.
    dados = etq::LerFluxo(aStream);
  } else if (tipo == QLatin1String("BMP")) {
    if (!ImagemEhBMP(aStream, true))
      throw EOvETQ(TextoNativo(QStringLiteral("Imagem não é BMP Monocromática")));
    letra = 'F';
    int largura = 0, altura = 0;
    QByteArray raster;
    ConverterBMPEmRaster(aStream, !aFlipped, largura, raster, altura);
    // Bytes per row, rounded up so that a partial byte is kept: a width of 100 dots takes 13
    // bytes, written as "0D" at the start of each row and followed by 26 hex digits.
    const int b = (largura + 7) / 8;
    // Each row is one line; each new line goes in front, so the last row comes first.
    for (int r = 0; r < altura; ++r)
      dados.prepend("80" + HexDosBytes(QByteArray(1, static_cast<char>(b))).toLatin1() +
                    HexDosBytes(raster.mid(static_cast<qsizetype>(r) * b, b)).toLatin1() + "\r");
    // The end mark is appended after the loop, because rows are put in front and would otherwise
    // land before it in the wrong order.
    dados += "FFFF\r";
  } else if (tipo == QLatin1String("IMG")) {
    letra = 'i';
    dados = etq::LerFluxo(aStream);
  } else if (tipo == QLatin1String("HEX")) {
    letra = 'F';
    dados = etq::LerFluxo(aStream);
  } else {
    throw EOvETQ(
        TextoNativo(QStringLiteral("Formato de Imagem deve ser: BMP, PCX, IMG ou HEX, e Monocromática")));
  }
  // Upper case marks a flipped image for PCX and IMG. The "F" of BMP and HEX is already upper case
  // and stays the same; for BMP, aFlipped acts through the raster conversion instead.
  if (aFlipped) letra = static_cast<char>(QChar::toUpper(static_cast<char32_t>(letra)));
  // The name ends at the CR and the data follow directly, so the cleaned name cannot contain a
  // line break that would cut it short.
  return STX + "IA" + letra + etq::NomeLimpo(aNomeImagem, 16).toLatin1() + "\r" + dados;
}
