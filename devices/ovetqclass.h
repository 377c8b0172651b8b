#pragma once
// The printer-language family of the label component: the shared settings, the unit
// conversion, the order of the label header and footer, and the command slots that each
// language (PPLA, ZPL II, EPL2) fills in.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "base/excecoes.h"

class TOvComponente;

enum TOvETQModelo { etqNenhum, etqPpla, etqPplb, etqZPLII, etqEpl2 };
enum TOvETQUnidade { etqMilimetros, etqPolegadas, etqDots, etqDecimoDeMilimetros };
enum TOvETQDPI { dpi203, dpi300, dpi600 };
enum TOvETQOrientacao { orNormal, or270, or180, or90 };
enum TOvETQBarraExibeCodigo { becPadrao, becSIM, becNAO };
enum TOvETQBackFeed { bfNone, bfOn, bfOff };
enum TOvETQOrigem { ogNone, ogTop, ogBottom };
enum TOvTipoCodBarra {
  barEAN13,
  barEAN8,
  barSTANDARD,
  barINTERLEAVED,
  barCODE128,
  barCODE39,
  barCODE93,
  barUPCA,
  barCODABAR,
  barMSI,
  barCODE11
};

QString NomeETQModelo(TOvETQModelo m);
QString NomeETQOrientacao(TOvETQOrientacao o);
QString NomeETQBarraExibeCodigo(TOvETQBarraExibeCodigo b);
QString NomeTipoCodBarra(TOvTipoCodBarra t);

// Refusals of the label component and its languages.
class EOvETQ : public EOvException {
 public:
  using EOvException::EOvException;
};

// The commands of one print job, one entry per command; empty commands are not kept.
class TOvETQCmdList : public QStringList {
 public:
  // -1 for an empty command.
  int Add(const QByteArray& cmd);
  void Insert(int indice, const QByteArray& cmd);
  QByteArray Bytes(int i) const;
};

class TOvETQClass {
 public:
  // Refuses an owner that is not a label component.
  explicit TOvETQClass(TOvComponente* owner);
  virtual ~TOvETQClass() = default;
  TOvETQClass(const TOvETQClass&) = delete;
  TOvETQClass& operator=(const TOvETQClass&) = delete;

  TOvETQUnidade Unidade = etqDecimoDeMilimetros;
  int Temperatura = 10;
  int Velocidade = -1;
  TOvETQDPI DPI = dpi203;
  int Avanco = 0;
  TOvETQBackFeed BackFeed = bfNone;
  bool LimparMemoria = true;
  TOvETQOrigem Origem = ogNone;
  QString ModeloStr = QStringLiteral("Não Definida");
  int LimiteCopias() const { return fpLimiteCopias; }

  // Slots of the languages, in their order.
  virtual int ConverterUnidade(TOvETQUnidade unidadeSaida, int valor);
  virtual QByteArray ComandoAbertura();
  virtual QByteArray ComandoBackFeed();
  virtual QByteArray ComandoUnidade();
  virtual QByteArray ComandoTemperatura();
  virtual QByteArray ComandoResolucao();
  virtual QByteArray ComandoOrigemCoordenadas();
  virtual QByteArray ComandoVelocidade();
  virtual QByteArray TratarComandoAntesDeEnviar(const QByteArray& aCmd);
  virtual QByteArray ComandoLimparMemoria();
  virtual QByteArray ComandoCopias(int numCopias);
  virtual QByteArray ComandoImprimir();
  virtual QByteArray ComandoAvancarEtiqueta(int aAvancoEtq);
  virtual QByteArray ComandosIniciarEtiqueta();
  virtual QByteArray ComandosFinalizarEtiqueta(int numCopias, int aAvancoEtq);
  virtual QByteArray ComandoImprimirTexto(TOvETQOrientacao aOrientacao, const QString& aFonte,
                                          int aMultHorizontal, int aMultVertical, int aVertical,
                                          int aHorizontal, const QString& aTexto, int aSubFonte,
                                          bool aImprimirReverso);
  virtual QString ConverterTipoBarras(TOvTipoCodBarra tipoBarras);
  virtual QByteArray ComandoImprimirBarras(TOvETQOrientacao aOrientacao, const QString& aTipoBarras,
                                           int aBarraLarga, int aBarraFina, int aVertical, int aHorizontal,
                                           const QString& aTexto, int aAlturaBarras,
                                           TOvETQBarraExibeCodigo aExibeCodigo);
  virtual QByteArray ComandoImprimirLinha(int aVertical, int aHorizontal, int aLargura, int aAltura);
  virtual QByteArray ComandoImprimirCaixa(int aVertical, int aHorizontal, int aLargura, int aAltura,
                                          int aEspVertical, int aEspHorizontal);
  virtual QByteArray ComandoImprimirImagem(int aMultImagem, int aVertical, int aHorizontal,
                                           const QString& aNomeImagem);
  virtual QByteArray ComandoCarregarImagem(QIODevice& aStream, const QString& aNomeImagem, bool aFlipped,
                                           const QString& aTipo);

 protected:
  // Raises "Metodo: <metodo> não implementada em: <ModeloStr>".
  [[noreturn]] void NaoImplementado(const char* metodo) const;
  // Refuses a number of copies outside 1 to the language's limit.
  void ValidarCopias(int numCopias) const;
  // Dots per inch of DPI.
  int PontosPorPolegada() const;
  int fpLimiteCopias = 999;
};

// Helpers shared by the languages.
namespace etq {
// The name's letters and digits only, the first `maximo` of them, upper-cased.
QString NomeLimpo(const QString& nome, int maximo);
// The last three characters of a type text, upper-cased ("" stays "").
QString TipoDaImagem(const QString& aTipo);
// The stream read whole from its start.
QByteArray LerFluxo(QIODevice& aStream);
// Refusal when v lies outside [minimo, maximo].
void Faixa(int v, int minimo, int maximo, const char* mensagem);
}  // namespace etq
