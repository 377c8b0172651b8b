#pragma once
// Request writers of three exchanges with the authoriser: service status (consStatServ), status
// of one access key (consSitNFe) and query of a batch receipt (consReci + group suffix). Each
// writes its message into its own generator; problems become alerts, nothing is raised.
#include <QString>

#include "fiscal/nfe/gerador.h"
#include "fiscal/util/enumeracoes.h"

class TConsStatServ {
 public:
  // AGerarcUF: write the state-code element; AtagGrupoMsg: suffix of the root element name;
  // ANameSpace: the namespace attribute text as it goes into the root tag (xmlns="...").
  TConsStatServ(const QString& AVersao, bool AGerarcUF, const QString& AtagGrupoMsg,
                const QString& ANameSpace);

  // True when no alert was recorded; the message is Gerador.ArquivoFormatoXML.
  bool GerarXML();
  QString ObterNomeArquivo() const;

  TGerador Gerador;
  TfisTipoAmbiente tpAmb = taHomologacao;
  int cUF = 0;

 private:
  QString FVersao, FtagGrupoMsg, FNameSpace;
  bool FGerarcUF;
};

class TConsSitNFe {
 public:
  TConsSitNFe() = default;
  bool GerarXML();
  QString ObterNomeArquivo() const;

  TGerador Gerador;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString chNFe;
  QString Versao;
};

class TConsReciDFe {
 public:
  TConsReciDFe(const QString& AVersao, const QString& AtagGrupoMsg, const QString& ANameSpace);
  bool GerarXML();
  QString ObterNomeArquivo() const;

  TGerador Gerador;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString nRec;

 private:
  QString FVersao, FtagGrupoMsg, FNameSpace;
};

// The namespace attribute text of the NF-e messages: xmlns="http://www.portalfiscal.inf.br/nfe".
QString NameSpaceNFeAtributo();
