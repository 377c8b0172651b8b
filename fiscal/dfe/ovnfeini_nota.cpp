// The note list's INI operations: a note written as, and read from, the note INI layout with
// the settings of the list's component.
#include "fiscal/dfe/ovnfeini.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"

bool NotaFiscal::LerArqIni(const QString& AIniString) {
  TNFeIniLayout(NFe(), TNFeIniPadroes::DeConfiguracoes(Configuracoes())).LerIni(AIniString);
  GerarXML();
  return true;
}

QString NotaFiscal::GerarNFeIni() {
  return TNFeIniLayout(NFe(), TNFeIniPadroes::DeConfiguracoes(Configuracoes())).GerarIni();
}

bool TNotasFiscais::LoadFromIni(const QString& AIniString) {
  Add()->LerArqIni(AIniString);
  return Count() > 0;
}

QString TNotasFiscais::GerarIni() {
  return Count() > 0 ? GetItem(0)->GerarNFeIni() : QString();
}
