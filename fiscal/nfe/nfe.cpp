/*
 * Derives display and attribute text from stored fields of the note and gives a new note its
 * starting values. Both text methods are const and compute from one field at each call, so they
 * follow later changes to it. The constructor runs first, so values assigned afterwards replace
 * its defaults.
 */
#include "fiscal/nfe/nfe.h"

#include <cmath>

QString TInfNFe::VersaoStr() const {
  const double v = versao_ > 0 ? versao_ : 2.0;
  // QString::number writes a decimal point in any locale; 3.1 gives versao="3.10".
  return QStringLiteral("versao=\"") + QString::number(v, 'f', 2) + QLatin1Char('"');
}

QString TveicProd::CombDescricao() const {
  static const char* const kDescricoes[] = {"01 - ALCOOL",
                                            "02 - GASOLINA",
                                            "03 - DIESEL",
                                            "04 - GASOGENIO",
                                            "05 - GAS METANO",
                                            "06 - ELETRICO/FONTE INTERNA",
                                            "07 - ELETRICO/FONTE EXTERNA",
                                            "08 - GASOL/GAS NATURAL COMBUSTIVEL",
                                            "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
                                            "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
                                            "11 - VIDE/CAMPO/OBSERVACAO",
                                            "12 - ALCOOL/GAS NATURAL VEICULAR",
                                            "13 - GASOLINA/GAS NATURAL VEICULAR",
                                            "14 - DIESEL/GAS NATURAL VEICULAR",
                                            "15 - GAS NATURAL VEICULAR",
                                            "16 - ALCOOL/GASOLINA",
                                            "17 - GASOLINA/ALCOOL/GAS NATURAL",
                                            "18 - GASOLINA/ELETRICO"};
  bool ok = false;
  const int codigo = tpComb.trimmed().toInt(&ok);
  // " 1" and "01" both parse to 1 and pick index 0. The range check keeps the index inside the
  // table; empty, non-numeric or out-of-range text such as "19" is returned as stored, untrimmed.
  if (ok && codigo >= 1 && codigo <= 18) return QString::fromLatin1(kDescricoes[codigo - 1]);
  return tpComb;
}

TNFe::TNFe() {
  // Retirada and Entrega get no such default: their cPais stays 0 and xPais empty.
  Emit.EnderEmit.cPais = 1058;
  Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
  Dest.EnderDest.cPais = 1058;
  Dest.EnderDest.xPais = QStringLiteral("BRASIL");
  Emit.CRT = crtRegimeNormal;
}
