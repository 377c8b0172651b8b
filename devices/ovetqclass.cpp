// The base printer language: settings, unit conversion, header and footer order, and the
// slots a language without a command refuses.
#include "devices/ovetqclass.h"

#include <cmath>

#include "base/ansi.h"
#include "devices/ovetq.h"
#include "fiscal/util/ovtexto.h"

// The table is indexed by the enum's number, so its entries must stay in the order of
// TOvETQModelo. A new enumerator without a name here would read past the end. The three lookups
// below follow the same rule.
QString NomeETQModelo(TOvETQModelo m) {
  static const char* nomes[] = {"etqNenhum", "etqPpla", "etqPplb", "etqZPLII", "etqEpl2"};
  return QString::fromLatin1(nomes[m]);
}
QString NomeETQOrientacao(TOvETQOrientacao o) {
  static const char* nomes[] = {"orNormal", "or270", "or180", "or90"};
  return QString::fromLatin1(nomes[o]);
}
QString NomeETQBarraExibeCodigo(TOvETQBarraExibeCodigo b) {
  static const char* nomes[] = {"becPadrao", "becSIM", "becNAO"};
  return QString::fromLatin1(nomes[b]);
}
QString NomeTipoCodBarra(TOvTipoCodBarra t) {
  static const char* nomes[] = {"barEAN13",   "barEAN8",   "barSTANDARD", "barINTERLEAVED",
                                "barCODE128", "barCODE39", "barCODE93",   "barUPCA",
                                "barCODABAR", "barMSI",    "barCODE11"};
  return QString::fromLatin1(nomes[t]);
}

// ---------- Command list ----------

int TOvETQCmdList::Add(const QByteArray& cmd) {
  // Empty commands come from slots a language leaves blank; -1 tells the caller that no entry was
  // made.
  if (cmd.isEmpty()) return -1;
  // Latin-1 gives each byte the character of the same value, so Bytes can turn the entry back into
  // the command's bytes.
  append(QString::fromLatin1(cmd));
  return static_cast<int>(size()) - 1;
}

// An empty command is ignored and leaves the positions of the other entries as they were.
// Otherwise indice must lie between 0 and the list's size.
void TOvETQCmdList::Insert(int indice, const QByteArray& cmd) {
  if (cmd.isEmpty()) return;
  insert(indice, QString::fromLatin1(cmd));
}

QByteArray TOvETQCmdList::Bytes(int i) const { return at(i).toLatin1(); }

// ---------- Helpers ----------

namespace etq {

// Cleaning comes before cutting, so dropped characters do not use up the limit: "logo-1" with a
// limit of 16 gives "LOGO1". Loading and printing an image both pass through here, which keeps the
// two names equal.
QString NomeLimpo(const QString& nome, int maximo) {
  return ExtrairAlfanumericos(nome).left(maximo).toUpper();
}

// Taking the end of the text lets "bmp", ".bmp" and "image/bmp" all give "BMP".
QString TipoDaImagem(const QString& aTipo) { return aTipo.right(3).toUpper(); }

// The rewind matters because a format check may already have moved the stream's position.
QByteArray LerFluxo(QIODevice& aStream) {
  aStream.seek(0);
  return aStream.readAll();
}

// Both limits are accepted values. The message is read as UTF-8, so accented literals in the
// callers come out right.
void Faixa(int v, int minimo, int maximo, const char* mensagem) {
  if (v < minimo || v > maximo) throw EOvETQ(TextoNativo(QString::fromUtf8(mensagem)));
}

}  // namespace etq

// ---------- Base language ----------

TOvETQClass::TOvETQClass(TOvComponente* owner) {
  // The cast also gives null for a null owner, so that is refused too. The owner is only checked,
  // not kept.
  if (!dynamic_cast<TOvETQ*>(owner))
    throw EOvETQ(TextoNativo(QStringLiteral("Essa Classe deve ser instanciada por TOvETQ")));
}

// ModeloStr is read when the error is raised, so the message names the language set by the derived
// constructor. As this never returns, the refusing slots below need no return statement.
void TOvETQClass::NaoImplementado(const char* metodo) const {
  throw EOvETQ(TextoNativo(QStringLiteral("Metodo: ") + QString::fromLatin1(metodo) +
                           QStringLiteral(" não implementada em: ") + ModeloStr));
}

// The limit is the language's own: 999 here, 65535 in EPL2 and 9999 in PPLA, each set in its
// constructor.
void TOvETQClass::ValidarCopias(int numCopias) const {
  if (numCopias < 1 || numCopias > fpLimiteCopias)
    throw EOvETQ(TextoNativo(QStringLiteral("NumCopias deve ser de 1 a ") + QString::number(fpLimiteCopias)));
}

int TOvETQClass::PontosPorPolegada() const { return DPI == dpi600 ? 600 : DPI == dpi300 ? 300 : 203; }

// Goes through double and rounds once at the end. At 203 dpi, dm is 203 / 25.4, about 7.99 dots
// per millimetre, so 10 mm becomes 79.92 and then 80 dots.
int TOvETQClass::ConverterUnidade(TOvETQUnidade unidadeSaida, int valor) {
  if (unidadeSaida == Unidade || unidadeSaida == etqDecimoDeMilimetros) return valor;
  const double dpi = PontosPorPolegada();
  const double dm = dpi / 2.54 / 10.0;
  const double v = valor;
  double r = v;
  // The early return has already taken equal units, so the last arm of each conditional stands for
  // the one output unit still possible.
  switch (Unidade) {
    case etqMilimetros:
      r = unidadeSaida == etqPolegadas ? v / 25.4 : v * dm;
      break;
    case etqPolegadas:
      r = unidadeSaida == etqMilimetros ? v * 25.4 : v * dpi;
      break;
    case etqDots:
      r = unidadeSaida == etqMilimetros ? v / dm : v / dpi;
      break;
    case etqDecimoDeMilimetros:
      r = unidadeSaida == etqMilimetros  ? v / 10.0
          : unidadeSaida == etqPolegadas ? v / 254.0
                                         : (v / 10.0) * dm;
      break;
  }
  // The default rounding mode takes a half to the even neighbour.
  return static_cast<int>(std::nearbyint(r));
}

// An empty result means the language has no such command, and the header and footer leave it out.
// Slots that draw something raise an error instead, so an element cannot vanish unnoticed.
QByteArray TOvETQClass::ComandoAbertura() { return {}; }
QByteArray TOvETQClass::ComandoBackFeed() { return {}; }
QByteArray TOvETQClass::ComandoUnidade() { return {}; }
QByteArray TOvETQClass::ComandoTemperatura() { return {}; }
QByteArray TOvETQClass::ComandoResolucao() { return {}; }
QByteArray TOvETQClass::ComandoOrigemCoordenadas() { return {}; }
QByteArray TOvETQClass::ComandoVelocidade() { return {}; }
QByteArray TOvETQClass::ComandoLimparMemoria() { return {}; }
QByteArray TOvETQClass::ComandoImprimir() { return {}; }
QByteArray TOvETQClass::ComandoAvancarEtiqueta(int) { return {}; }

QByteArray TOvETQClass::TratarComandoAntesDeEnviar(const QByteArray& aCmd) {
  QByteArray r = aCmd;
  // The pair must be replaced first; otherwise its CR would become a second LF and add a blank
  // line.
  r.replace("\r\n", "\n");
  r.replace('\r', '\n');
  return r;
}

QByteArray TOvETQClass::ComandoCopias(int numCopias) {
  // The count is checked even though no command results, so an override that writes one should
  // keep this check.
  ValidarCopias(numCopias);
  return {};
}

// Asks the virtual slots in a fixed order, so a language changes the content of a step without
// changing its place.
QByteArray TOvETQClass::ComandosIniciarEtiqueta() {
  QList<QByteArray> partes{ComandoBackFeed(), ComandoAbertura(), ComandoUnidade()};
  if (LimparMemoria) partes << ComandoLimparMemoria();
  partes << ComandoTemperatura() << ComandoResolucao() << ComandoOrigemCoordenadas() << ComandoVelocidade();
  // Blank steps are removed before joining, as they would leave empty lines in the header.
  partes.removeAll(QByteArray());
  return partes.join("\r\n");
}

QByteArray TOvETQClass::ComandosFinalizarEtiqueta(int numCopias, int aAvancoEtq) {
  // A count below 1 is raised to 1 before ComandoCopias sees it, so only the upper limit can still
  // refuse it. An advance below 1 falls back to the Avanco setting.
  if (numCopias < 1) numCopias = 1;
  if (aAvancoEtq < 1) aAvancoEtq = Avanco;
  QList<QByteArray> partes{ComandoCopias(numCopias), ComandoImprimir(), ComandoAvancarEtiqueta(aAvancoEtq)};
  partes.removeAll(QByteArray());
  return partes.join("\r\n");
}

QByteArray TOvETQClass::ComandoImprimirTexto(TOvETQOrientacao, const QString&, int, int, int, int,
                                             const QString&, int, bool) {
  NaoImplementado("ComandoImprimirTexto");
}

// The base has no codes of its own and gives the enum's number as text, so barCODE128 gives "4".
QString TOvETQClass::ConverterTipoBarras(TOvTipoCodBarra tipoBarras) {
  return QString::number(static_cast<int>(tipoBarras));
}

QByteArray TOvETQClass::ComandoImprimirBarras(TOvETQOrientacao, const QString&, int, int, int, int,
                                              const QString&, int, TOvETQBarraExibeCodigo) {
  NaoImplementado("ComandoImprimirBarras");
}

QByteArray TOvETQClass::ComandoImprimirLinha(int, int, int, int) { NaoImplementado("ComandoImprimirLinha"); }

QByteArray TOvETQClass::ComandoImprimirCaixa(int, int, int, int, int, int) {
  NaoImplementado("ComandoImprimirCaixa");
}

QByteArray TOvETQClass::ComandoImprimirImagem(int, int, int, const QString&) {
  NaoImplementado("ComandoImprimirImagem");
}

QByteArray TOvETQClass::ComandoCarregarImagem(QIODevice&, const QString&, bool, const QString&) {
  NaoImplementado("ComandoCarregarImagem");
}
