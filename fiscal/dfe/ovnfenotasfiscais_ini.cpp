// The note list's INI operations: a note written as, and read from, the note INI layout with
// the settings of the list's component.
#include "fiscal/dfe/ovconfiguracoesnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/ini/layout.h"

namespace {

// What the layout takes from the component's settings.
TNFeIniPadroes padroesIni(const TConfiguracoesNFe& conf) {
  TNFeIniPadroes p;
  p.ModeloDF = conf.Geral().ModeloDF();
  p.VersaoDF = conf.Geral().VersaoDF();
  p.Ambiente = conf.WebServices().Ambiente;
  p.FormaEmissaoCodigo = conf.Geral().FormaEmissaoCodigo();
  return p;
}

}  // namespace

bool NotaFiscal::LerArqIni(const QString& AIniString) {
  TNFeIniLayout(NFe(), padroesIni(Configuracoes())).LerIni(AIniString);
  GerarXML();
  return true;
}

QString NotaFiscal::GerarNFeIni() { return TNFeIniLayout(NFe(), padroesIni(Configuracoes())).GerarIni(); }

bool TNotasFiscais::LoadFromIni(const QString& AIniString) {
  Add()->LerArqIni(AIniString);
  return Count() > 0;
}

QString TNotasFiscais::GerarIni() { return Count() > 0 ? GetItem(0)->GerarNFeIni() : QString(); }
