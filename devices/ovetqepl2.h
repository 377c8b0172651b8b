/*
 * Turns texts, bar codes, lines, boxes and stored images into EPL2 command bytes, which the
 * methods return rather than send. Slots not overridden here, among them the header and footer
 * assembly, keep the base behaviour, so the base fixes the order and drops empty commands.
 * Measures pass through one conversion that reads the inherited Unidade and DPI, so both must be
 * set before a command is built.
 */
#pragma once
// The EPL2 printer language (also for the PPLB model): one command per line, a letter and
// comma-separated parameters, texts in double quotes.
#include "devices/ovetqclass.h"

class TOvETQEpl2 : public TOvETQClass {
 public:
  explicit TOvETQEpl2(TOvComponente* owner);

  QByteArray ComandoAbertura() override;
  QByteArray ComandoBackFeed() override;
  QByteArray ComandoTemperatura() override;
  QByteArray ComandoOrigemCoordenadas() override;
  QByteArray ComandoVelocidade() override;
  QByteArray ComandoLimparMemoria() override;
  QByteArray ComandoCopias(int numCopias) override;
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
  // Unidade is the unit valor is given in. With the constructor's etqDots the value comes back
  // unchanged, whatever the DPI.
  int pontos(int valor) { return ConverterUnidade(etqDots, valor); }
  QByteArray posicao(int aVertical, int aHorizontal);
};
