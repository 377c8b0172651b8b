#pragma once
// State registration (inscrição estadual) rules of the 27 UFs, driven by one table.
#include <QString>

struct TOvResultadoIE {
  QString Mensagem;         // empty when the registration is valid
  QString DoctoValidado;    // the registration as checked (padded when asked)
  QString DigitoCalculado;  // the last check digit computed
};

// Checks a normalised registration (separators removed, upper case) against the rule of the UF.
// ajustarTamanho pads it with "0" to the rule's length; exibeDigitoCorreto names the expected digit.
TOvResultadoIE ValidarInscricaoEstadual(const QString& ie, const QString& uf, bool ajustarTamanho,
                                        bool exibeDigitoCorreto);
