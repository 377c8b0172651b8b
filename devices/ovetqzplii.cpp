// ZPL II commands.
#include "devices/ovetqzplii.h"

#include <QFileInfo>

#include "base/ansi.h"
#include "devices/ovimage.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"

namespace {

QByteArray num(int v) { return QByteArray::number(v); }

// The enum value is the index into the letters, so their order must follow the declaration of
// TOvETQOrientacao: value 0 gives "N" and value 3 gives "R".
QByteArray orientacao(TOvETQOrientacao o) { return QByteArray(1, "NBIR"[o]); }

// Compares ASCII ranges rather than asking for any letter, so lower case and accented letters are
// refused and what passes fits one byte of a command.
bool algarismoOuMaiuscula(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

// A font size or image multiplier: below 2 written as 1.
int pelomenos1(int v) { return v < 2 ? 1 : v; }

// "^FD" + data + "^FS", the data with "\", "^", "~" and the bytes outside 32..127 written as
// "\" + hexadecimal, and "^FH\" in front when anything had to be escaped.
QByteArray campo(const QString& dados) {
  QString t = dados;
  // The backslash goes first: the next two replacements insert backslashes of their own, which
  // would be escaped again if this ran after them. "A^B" becomes "A\5EB".
  t.replace(u'\\', QStringLiteral("\\5C"));
  t.replace(u'^', QStringLiteral("\\5E"));
  t.replace(u'~', QStringLiteral("\\7E"));
  const QByteArray ansi = ConverterParaAnsi(t);
  QByteArray saida;
  for (char c : ansi) {
    const quint8 b = static_cast<quint8>(c);
    if (b < 32 || b > 127)
      saida += '\\' + HexDosBytes(QByteArray(1, c)).toLatin1();
    else
      saida += c;
  }
  // Differing from the plain conversion means something was escaped. "^FH\" must come before the
  // data, as it makes the printer read the backslash as the escape sign; without it "\5E" would
  // print as those three characters.
  const QByteArray prefixo = saida != ConverterParaAnsi(dados) ? QByteArray("^FH\\") : QByteArray();
  return prefixo + "^FD" + saida + "^FS";
}

// The image name without folders: letters and digits, the first 8, upper-cased.
QString nomeDaImagem(const QString& nome) {
  // Backslashes become slashes first, so that a Windows path also loses its folders on other
  // systems. Download and printing both take the name from here, which is what makes them refer to
  // the same stored image.
  return etq::NomeLimpo(QFileInfo(QString(nome).replace(u'\\', u'/')).fileName(), 8);
}

}  // namespace

TOvETQZplII::TOvETQZplII(TOvComponente* owner) : TOvETQClass(owner) {
  ModeloStr = QStringLiteral("ZPLII");
  fpLimiteCopias = 999;
}

// Takes the vertical position first, but "^FO" wants the horizontal one first: vertical 10 and
// horizontal 20, already in dots, give "^FO20,10". The ranges apply to the values as passed in,
// before the conversion to dots.
QByteArray TOvETQZplII::posicao(int aVertical, int aHorizontal) {
  etq::Faixa(aVertical, 0, 32000, "Vertical deve estar entre 0 e 32000");
  etq::Faixa(aHorizontal, 0, 32000, "Horizontal deve estar entre 0 e 32000");
  return "^FO" + num(pontos(aHorizontal)) + "," + num(pontos(aVertical));
}

QByteArray TOvETQZplII::ComandoAbertura() { return "^XA"; }

QByteArray TOvETQZplII::ComandoBackFeed() {
  // With BackFeed neither on nor off nothing is sent, so the printer keeps its own setting.
  return BackFeed == bfOn ? QByteArray("~JSA") : BackFeed == bfOff ? QByteArray("~JSO") : QByteArray();
}

// There is no unit to announce: positions, bar heights, lines and boxes are converted to dots by
// pontos before they are written.
QByteArray TOvETQZplII::ComandoUnidade() { return {}; }

QByteArray TOvETQZplII::ComandoTemperatura() {
  etq::Faixa(Temperatura, 0, 30, "Temperatura deve ser de 0 a 30");
  // The value is written with two digits, so 5 gives "~SD05".
  return "~SD" + NumeroComZeros(Temperatura, 2).toLatin1();
}

QByteArray TOvETQZplII::ComandoResolucao() { return {}; }

QByteArray TOvETQZplII::ComandoOrigemCoordenadas() { return Origem == ogBottom ? "^POI" : "^PON"; }

QByteArray TOvETQZplII::ComandoVelocidade() {
  // Below 1 means no speed was chosen and no command is written. A speed of 1 is raised to 2, and
  // above 12 is an error.
  if (Velocidade < 1) return {};
  if (Velocidade > 12) throw EOvETQ(TextoNativo(QStringLiteral("Velocidade deve ser de 2 a 12 ")));
  return "^PR" + num(qMax(2, Velocidade));
}

QByteArray TOvETQZplII::TratarComandoAntesDeEnviar(const QByteArray& aCmd) {
  QByteArray r = aCmd;
  // Every line end becomes a single "\n" first. Expanding directly would turn an existing "\r\n"
  // into "\r\r\n"; this way "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n", and a second pass changes
  // nothing.
  r.replace("\r\n", "\n");
  r.replace('\r', '\n');
  r.replace("\n", "\r\n");
  return r;
}

QByteArray TOvETQZplII::ComandoLimparMemoria() { return "^MCY"; }

QByteArray TOvETQZplII::ComandoCopias(int numCopias) {
  ValidarCopias(numCopias);
  return "^PQ" + num(numCopias);
}

// Closes the format opened by ComandoAbertura, and the printer prints it on receiving this.
QByteArray TOvETQZplII::ComandoImprimir() { return "^XZ"; }

QByteArray TOvETQZplII::ComandoAvancarEtiqueta(int aAvancoEtq) {
  return aAvancoEtq < 1 ? QByteArray() : "^PH";
}

// The unnamed parameter is the sub-font, which has no place in the command. All checks come before
// any text is joined, so an error leaves no partial command.
QByteArray TOvETQZplII::ComandoImprimirTexto(TOvETQOrientacao aOrientacao, const QString& aFonte,
                                             int aMultHorizontal, int aMultVertical, int aVertical,
                                             int aHorizontal, const QString& aTexto, int,
                                             bool aImprimirReverso) {
  // The limit counts the characters before escaping, so the field written by campo may be longer
  // than 255 bytes.
  if (aTexto.size() >= 256)
    throw EOvETQ(TextoNativo(QStringLiteral("Tamanho máximo para o texto 255 caracteres")));
  const QByteArray pos = posicao(aVertical, aHorizontal);
  const QChar fonte = aFonte.isEmpty() ? u'A' : aFonte.at(0);
  if (!algarismoOuMaiuscula(fonte))
    throw EOvETQ(TextoNativo(QStringLiteral("Fonte deve \"0\" a \"9\" e \"A\" a \"Z\"")));
  if (aMultVertical > 32000)
    throw EOvETQ(TextoNativo(QStringLiteral("Multiplicador Vertical deve estar entre 10 e 32000")));
  if (aMultHorizontal > 32000)
    throw EOvETQ(TextoNativo(QStringLiteral("Multiplicador Horizontal deve estar entre 10 e 32000")));
  // "^A" takes the height before the width, hence the vertical multiplier first: font "0",
  // orientation "N", vertical 30 and horizontal 20 give "^A0N,30,20". "^FR" has to stand before
  // the data of the field it reverses.
  return pos + "^A" + static_cast<char>(fonte.unicode()) + orientacao(aOrientacao) + "," +
         num(pelomenos1(aMultVertical)) + "," + num(pelomenos1(aMultHorizontal)) +
         (aImprimirReverso ? "^FR" : "") + campo(aTexto);
}

QString TOvETQZplII::ConverterTipoBarras(TOvTipoCodBarra tipoBarras) {
  // Indexed by the enum value, so the entries must stay in the order of TOvTipoCodBarra, and a new
  // type needs its entry here. The text returned is what ComandoImprimirBarras writes after "^B".
  static const char* codigos[] = {"E", "8", "J", "2", "C", "3", "A", "U", "K", "M", "1"};
  return QString::fromLatin1(codigos[tipoBarras]);
}

// The two unnamed parameters are the wide and narrow bar widths, which are not written. For type
// "E", orientation "N", a height of 50 dots and the code shown, the command is "^BEN,50,Y,N"
// followed by the data field.
QByteArray TOvETQZplII::ComandoImprimirBarras(TOvETQOrientacao aOrientacao, const QString& aTipoBarras, int,
                                              int, int aVertical, int aHorizontal, const QString& aTexto,
                                              int aAlturaBarras, TOvETQBarraExibeCodigo aExibeCodigo) {
  const QByteArray pos = posicao(aVertical, aHorizontal);
  if (aTipoBarras.isEmpty() || !algarismoOuMaiuscula(aTipoBarras.at(0)))
    throw EOvETQ(TextoNativo(QStringLiteral("Tipo Cod.Barras deve estar \"0\" a \"9\" ou \"A\" a \"Z\"")));
  return pos + "^B" + aTipoBarras.toLatin1() + orientacao(aOrientacao) + "," + num(pontos(aAlturaBarras)) +
         "," + (aExibeCodigo == becSIM ? "Y" : "N") + ",N" + campo(aTexto);
}

QByteArray TOvETQZplII::ComandoImprimirLinha(int aVertical, int aHorizontal, int aLargura, int aAltura) {
  const QByteArray pos = posicao(aVertical, aHorizontal);
  // A line is a box as thick as its smaller side, which leaves no hollow: 400 by 3 dots gives
  // "^GB400,3,3,B,0". At least 1 dot is kept when the conversion rounds a thin line down to 0.
  const int espessura = qMax(1, pontos(qMin(aLargura, aAltura)));
  return pos + "^GB" + num(pontos(aLargura)) + "," + num(pontos(aAltura)) + "," + num(espessura) + ",B,0^FS";
}

QByteArray TOvETQZplII::ComandoImprimirCaixa(int aVertical, int aHorizontal, int aLargura, int aAltura,
                                             int aEspVertical, int aEspHorizontal) {
  const QByteArray pos = posicao(aVertical, aHorizontal);
  // "^GB" has one thickness for all four sides, so the larger of the two is used: 2 and 4 give 4.
  const int espessura = qMax(1, pontos(qMax(aEspVertical, aEspHorizontal)));
  return pos + "^GB" + num(pontos(aLargura)) + "," + num(pontos(aAltura)) + "," + num(espessura) +
         ",B,0^FS^FS";
}

QByteArray TOvETQZplII::ComandoImprimirImagem(int aMultImagem, int aVertical, int aHorizontal,
                                              const QString& aNomeImagem) {
  const QFileInfo info(aNomeImagem);
  const QString nome = nomeDaImagem(aNomeImagem);
  QString extensao;
  // An extension in the name decides the type. Without one, the image counts as PCX only if this
  // object downloaded it as such, so the download has to come first.
  if (!info.suffix().isEmpty())
    extensao = info.fileName().right(3).toUpper();
  else
    extensao = FImagensPCX.contains(nome + QLatin1Char(',')) ? QStringLiteral("PCX") : QStringLiteral("GRF");
  // Bitmaps are stored as GRF by ComandoCarregarImagem, so "logo.bmp" has to be recalled with that
  // extension.
  if (extensao != QLatin1String("PCX")) extensao = QStringLiteral("GRF");
  const QByteArray pos = posicao(aVertical, aHorizontal);
  if (aMultImagem > 10) throw EOvETQ(TextoNativo(QStringLiteral("Multiplicador Imagem deve ser de 1 a 10")));
  const QByteArray mult = num(pelomenos1(aMultImagem));
  return pos + "^XGE:" + nome.toLatin1() + "." + extensao.toLatin1() + "," + mult + "," + mult + "^FS";
}

QByteArray TOvETQZplII::ComandoCarregarImagem(QIODevice& aStream, const QString& aNomeImagem, bool,
                                              const QString& aTipo) {
  aStream.seek(0);
  QString tipo = etq::TipoDaImagem(aTipo);
  if (tipo.isEmpty()) tipo = QStringLiteral("BMP");
  if (tipo != QLatin1String("PCX") && tipo != QLatin1String("BMP"))
    throw EOvETQ(TextoNativo(QStringLiteral("Formato de Imagem deve ser: BMP ou PCX e Monocromática")));
  // Only the PCX is checked here. A bitmap is checked by ConverterBMPEmRaster, whose error is an
  // EOvImage and not an EOvETQ.
  if (tipo == QLatin1String("PCX") && !ImagemEhPCX(aStream, true))
    throw EOvETQ(TextoNativo(QStringLiteral("Imagem não é PCX Monocromática")));
  QString nome = nomeDaImagem(aNomeImagem);
  QByteArray download;
  if (tipo == QLatin1String("PCX")) {
    // Remembered so that ComandoImprimirImagem can find the extension when the name comes without
    // one.
    FImagensPCX += nome + QLatin1Char(',');
    nome += QStringLiteral(".PCX");
    const QByteArray dados = etq::LerFluxo(aStream);
    // The byte count tells the printer where the raw data ends, so it must be the exact size of
    // what follows.
    download = "~DYE:" + nome.toLatin1() + ",B,X," + num(static_cast<int>(dados.size())) + ",0," + dados;
  } else {
    nome += QStringLiteral(".GRF");
    int largura = 0, altura = 0;
    QByteArray raster;
    // Inverted because a set bit prints black in a GRF, while in the bitmap it is taken as white.
    // The padding dots, set before the inversion, come out blank.
    ConverterBMPEmRaster(aStream, true, largura, raster, altura);
    // The total of bytes comes first, then the bytes per row: a bitmap 12 dots wide and 10 high
    // has 2 bytes per row and 20 in all.
    download = "~DGE:" + nome.toLatin1() + "," + num(static_cast<int>(raster.size())) + "," +
               num((largura + 7) / 8) + "," + HexDosBytes(raster).toLatin1();
  }
  // Deletes the stored image of the same name before the new one is sent.
  return "^IDE:" + nome.toLatin1() + "^FS" + download;
}
