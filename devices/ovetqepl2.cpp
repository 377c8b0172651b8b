// EPL2 commands.
#include "devices/ovetqepl2.h"

#include "base/ansi.h"
#include "devices/ovimage.h"
#include "fiscal/util/ovtexto.h"

namespace {

QByteArray num(int v) { return QByteArray::number(v); }

// The enum numbers or270 as 1 and or90 as 3, while the codes here run the other way, so a plain
// cast would swap those two rotations.
QByteArray rotacao(TOvETQOrientacao o) {
  switch (o) {
    case orNormal:
      return "0";
    case or90:
      return "1";
    case or180:
      return "2";
    case or270:
      return "3";
  }
  return "0";
}

// A text that starts with a double quote goes as it is; any other is quoted, its backslashes
// doubled and its double quotes escaped.
QByteArray citado(const QString& texto) {
  // The caller of an already quoted text must have escaped its content and closed the quotes,
  // since nothing is added here.
  if (texto.startsWith(u'"')) return ConverterParaAnsi(texto);
  QString t = texto;
  // Backslashes are doubled before quotes are escaped; in the other order the backslash put before
  // each quote would be doubled as well. The text a"b becomes "a\"b".
  t.replace(u'\\', QStringLiteral("\\\\"));
  t.replace(u'"', QStringLiteral("\\\""));
  return '"' + ConverterParaAnsi(t) + '"';
}

}  // namespace

// With Unidade at etqDots, measures reach the commands unchanged until the caller picks another
// unit.
TOvETQEpl2::TOvETQEpl2(TOvComponente* owner) : TOvETQClass(owner) {
  ModeloStr = QStringLiteral("EPL2");
  fpLimiteCopias = 65535;
  Unidade = etqDots;
}

// Parameters come vertical first, but the command wants horizontal first: vertical 10 and
// horizontal 20 in dots give "20,10".
QByteArray TOvETQEpl2::posicao(int aVertical, int aHorizontal) {
  return num(pontos(aHorizontal)) + "," + num(pontos(aVertical));
}

QByteArray TOvETQEpl2::ComandoAbertura() { return "R0,0"; }

QByteArray TOvETQEpl2::ComandoBackFeed() {
  // bfNone gives an empty command, which the header drops, so the printer keeps its current
  // setting.
  return BackFeed == bfOn ? QByteArray("JF") : BackFeed == bfOff ? QByteArray("JB") : QByteArray();
}

QByteArray TOvETQEpl2::ComandoTemperatura() {
  // The check runs while the header is built, so a bad Temperatura is refused there and not when
  // it is assigned.
  etq::Faixa(Temperatura, 0, 15, "Temperatura deve ser de 0 a 15");
  return "D" + num(Temperatura);
}

// Any origin other than ogTop, including the default ogNone, gives "ZB".
QByteArray TOvETQEpl2::ComandoOrigemCoordenadas() { return Origem == ogTop ? "ZT" : "ZB"; }

QByteArray TOvETQEpl2::ComandoVelocidade() {
  // A negative speed, such as the default -1, sends no command. Zero is a real value here and
  // gives "S0", unlike in PPLA.
  if (Velocidade < 0) return {};
  etq::Faixa(Velocidade, 0, 6, "Velocidade deve ser de 0 a 6");
  return "S" + num(Velocidade);
}

QByteArray TOvETQEpl2::ComandoLimparMemoria() { return "N"; }

// The P command both sets the count and prints, so ComandoImprimir keeps the empty base result and
// a footer for one copy is just "P1".
QByteArray TOvETQEpl2::ComandoCopias(int numCopias) {
  ValidarCopias(numCopias);
  return "P" + num(numCopias);
}

QByteArray TOvETQEpl2::ComandoImprimirTexto(TOvETQOrientacao aOrientacao, const QString& aFonte,
                                            int aMultHorizontal, int aMultVertical, int aVertical,
                                            int aHorizontal, const QString& aTexto, int,
                                            bool aImprimirReverso) {
  const QByteArray pos = posicao(aVertical, aHorizontal);
  // Only the first character of the font counts, and an empty font means "3".
  QChar fonte = aFonte.isEmpty() ? u'3' : aFonte.at(0);
  if (fonte < u'0' || fonte > u'5')
    throw EOvETQ(TextoNativo(QStringLiteral("Fonte deve ser de \"0\" a \"5\"")));
  // Font 5 gets its text in upper case. This is decided before "0" is turned into "3", the same
  // font an empty name selects.
  const QString texto = fonte == u'5' ? aTexto.toUpper() : aTexto;
  if (fonte == u'0') fonte = u'3';
  etq::Faixa(aMultHorizontal, 1, 24, "Multiplicador deve ser de 1 a 24");
  etq::Faixa(aMultVertical, 1, 24, "Multiplicador deve ser de 1 a 24");
  // Vertical 10, horizontal 20, no rotation, default font and multipliers of 1 give
  // A20,10,0,3,1,1,N,"Abc" for the text Abc, with dots as the unit.
  return "A" + pos + "," + rotacao(aOrientacao) + "," + static_cast<char>(fonte.unicode()) + "," +
         num(aMultHorizontal) + "," + num(aMultVertical) + "," + (aImprimirReverso ? "R" : "N") + "," +
         citado(texto);
}

QString TOvETQEpl2::ConverterTipoBarras(TOvTipoCodBarra tipoBarras) {
  // Indexed by TOvTipoCodBarra, so the order must match the enum. barSTANDARD and barCODE11 give
  // an empty text.
  static const char* codigos[] = {"E30", "E80", "", "2", "1", "3", "9", "UA0", "K", "L", ""};
  return QString::fromLatin1(codigos[tipoBarras]);
}

QByteArray TOvETQEpl2::ComandoImprimirBarras(TOvETQOrientacao aOrientacao, const QString& aTipoBarras,
                                             int aBarraLarga, int aBarraFina, int aVertical, int aHorizontal,
                                             const QString& aTexto, int aAlturaBarras,
                                             TOvETQBarraExibeCodigo aExibeCodigo) {
  static const QStringList listados =
      QStringLiteral("E80;E82;E85;E30;E32;E35;UA0;UA2;UA5;UE0;UE2;UE5;2G").split(u';');
  // These types take a narrow bar of 2 to 4 dots, or 3 to 4 for "2G". The others are held only to
  // the general range of 1 to 10 below.
  if (listados.contains(aTipoBarras)) {
    const int minimo = aTipoBarras == QLatin1String("2G") ? 3 : 2;
    if (aBarraFina < minimo || aBarraFina > 4)
      throw EOvETQ(TextoNativo(QStringLiteral("Barra Fina para o Cod.Barras %1 deve ser de %2 a %3")
                                   .arg(aTipoBarras)
                                   .arg(minimo)
                                   .arg(4)));
  }
  etq::Faixa(aBarraFina, 1, 10, "Barra Fina deve ser de 1 a 10");
  etq::Faixa(aBarraLarga, 2, 30, "Barra Larga deve ser de 2 a 30");
  // Equal widths pass; a narrow bar of 4 with a wide bar of 2 is refused, though each is within
  // its own range.
  if (aBarraFina > aBarraLarga)
    throw EOvETQ(TextoNativo(QStringLiteral("Barra Fina deve ser inferior ou Igual a Barra Larga")));
  // Only the height and position are converted to dots; the bar widths go out as given. The
  // readable text is printed only for becSIM, so becPadrao gives "N".
  return "B" + posicao(aVertical, aHorizontal) + "," + rotacao(aOrientacao) + "," + aTipoBarras.toLatin1() +
         "," + num(aBarraFina) + "," + num(aBarraLarga) + "," + num(pontos(aAlturaBarras)) + "," +
         (aExibeCodigo == becSIM ? "B" : "N") + "," + citado(aTexto);
}

QByteArray TOvETQEpl2::ComandoImprimirLinha(int aVertical, int aHorizontal, int aLargura, int aAltura) {
  return "LO" + posicao(aVertical, aHorizontal) + "," + num(pontos(aLargura)) + "," + num(pontos(aAltura));
}

QByteArray TOvETQEpl2::ComandoImprimirCaixa(int aVertical, int aHorizontal, int aLargura, int aAltura,
                                            int aEspVertical, int aEspHorizontal) {
  // The command holds a single thickness, so the larger of the two is used, and at least one dot.
  const int espessura = qMax(1, pontos(qMax(aEspVertical, aEspHorizontal)));
  // The box is closed by its opposite corner, not by its size. Adding before converting rounds
  // each end once: from vertical 10 and horizontal 20, a width of 100 and a height of 50 dots end
  // at 120,60.
  return "X" + posicao(aVertical, aHorizontal) + "," + num(espessura) + "," +
         num(pontos(aHorizontal + aLargura)) + "," + num(pontos(aVertical + aAltura));
}

QByteArray TOvETQEpl2::ComandoImprimirImagem(int, int aVertical, int aHorizontal,
                                             const QString& aNomeImagem) {
  // The name is cleaned exactly as in ComandoCarregarImagem, or the stored image would not be
  // found. The multiplier has no place in this command.
  return "GG" + posicao(aVertical, aHorizontal) + "," + citado(etq::NomeLimpo(aNomeImagem, 16));
}

QByteArray TOvETQEpl2::ComandoCarregarImagem(QIODevice& aStream, const QString& aNomeImagem, bool,
                                             const QString& aTipo) {
  aStream.seek(0);
  QString tipo = etq::TipoDaImagem(aTipo);
  if (tipo.isEmpty()) tipo = QStringLiteral("PCX");
  // The type is compared first, so the stream is examined only when it is declared as PCX or left
  // without a type.
  if (tipo != QLatin1String("PCX") || !ImagemEhPCX(aStream, true))
    throw EOvETQ(TextoNativo(QStringLiteral("Imagem não é PCX Monocromática")));
  const QByteArray nome = citado(etq::NomeLimpo(aNomeImagem, 16));
  const QByteArray dados = etq::LerFluxo(aStream);
  // The size announced after GM is the byte count of dados, which follows right after the line
  // feed. Both must come from the same buffer, or the printer would misjudge where the image ends.
  return "GK" + nome + "\n" + "GK" + nome + "\n" + "GM" + nome + num(static_cast<int>(dados.size())) + "\n" +
         dados;
}
