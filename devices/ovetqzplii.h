/*
 * Turns label elements into printer commands, each method returning the bytes of its command and
 * leaving the sending to the caller. Fields belong between the results of ComandoAbertura and
 * ComandoImprimir. The methods that place a field get its start from posicao, which checks the
 * coordinates and converts them to dots through pontos. The only state added here is the list of
 * PCX images, written by ComandoCarregarImagem and read by ComandoImprimirImagem, so an image is
 * best loaded and printed through the same object.
 */
#pragma once
// The ZPL II printer language: a label format between "^XA" and "^XZ" whose fields are placed
// with "^FO" and closed with "^FS".
#include "devices/ovetqclass.h"

class TOvETQZplII : public TOvETQClass {
 public:
  explicit TOvETQZplII(TOvComponente* owner);

  QByteArray ComandoAbertura() override;
  QByteArray ComandoBackFeed() override;
  QByteArray ComandoOrigemCoordenadas() override;
  QByteArray ComandoUnidade() override;
  QByteArray ComandoTemperatura() override;
  QByteArray ComandoResolucao() override;
  QByteArray ComandoVelocidade() override;
  QByteArray TratarComandoAntesDeEnviar(const QByteArray& aCmd) override;
  QByteArray ComandoLimparMemoria() override;
  QByteArray ComandoCopias(int numCopias) override;
  QByteArray ComandoImprimir() override;
  QByteArray ComandoAvancarEtiqueta(int aAvancoEtq) override;
  QByteArray ComandoImprimirTexto(TOvETQOrientacao aOrientacao, const QString& aFonte, int aMultHorizontal,
                                  int aMultVertical, int aVertical, int aHorizontal, const QString& aTexto,
                                  int aSubFonte, bool aImprimirReverso) override;
  QString ConverterTipoBarras(TOvTipoCodBarra tipoBarras) override;
  QByteArray ComandoImprimirBarras(TOvETQOrientacao aOrientacao, const QString& aTipoBarras, int aBarraLarga,
                                   int aBarraFina, int aVertical, int aHorizontal, const QString& aTexto,
                                   int aAlturaBarras, TOvETQBarraExibeCodigo aExibeCodigo) override;
  QByteArray ComandoImprimirLinha(int aVertical, int aHorizontal, int aLargura, int aAltura) override;
  QByteArray ComandoImprimirCaixa(int aVertical, int aHorizontal, int aLargura, int aAltura, int aEspVertical,
                                  int aEspHorizontal) override;
  QByteArray ComandoImprimirImagem(int aMultImagem, int aVertical, int aHorizontal,
                                   const QString& aNomeImagem) override;
  QByteArray ComandoCarregarImagem(QIODevice& aStream, const QString& aNomeImagem, bool aFlipped,
                                   const QString& aTipo) override;

 private:
  // Measures go through here before they enter a command, while font sizes and image multipliers
  // do not, being written as given.
  int pontos(int valor) { return ConverterUnidade(etqDots, valor); }
  // Each field starts with this result.
  QByteArray posicao(int aVertical, int aHorizontal);
  // The names of the PCX images downloaded by this object, each followed by ",".
  QString FImagensPCX;
};
