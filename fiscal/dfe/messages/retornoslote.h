#pragma once
// Answer readers of the service status (retConsStatServ), of a batch submission (retEnviNFe)
// and of a receipt query (retConsReci + group suffix, with its list of note protocols). The
// caller puts the answer text into Leitor.Arquivo and calls LerXml; a missing root gives false
// and leaves every property as it was.
#include <QString>
#include <memory>
#include <vector>

#include "base/tdatetime.h"
#include "fiscal/nfe/fusolido.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/util/enumeracoes.h"

class TRetConsStatServ {
 public:
  explicit TRetConsStatServ(const QString& AtagGrupoMsg = {});
  bool LerXml();

  TLeitor Leitor;
  QString versao;
  TfisTipoAmbiente tpAmb = taProducao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  int cUF = 0;
  TDateTime dhRecbto;
  int tMed = 0;
  TDateTime dhRetorno;
  QString xObs;

 private:
  QString FtagGrupoMsg;
};

class TInfREC {
 public:
  QString nRec;
  TDateTime dhRecbto;
  int tMed = 0;
};

class TretEnvNFe {
 public:
  TretEnvNFe() = default;
  bool LerXml();

  TLeitor Leitor;
  QString versao;
  TfisTipoAmbiente tpAmb = taProducao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  int cUF = 0;
  TInfREC infRec;
};

class TProtDFeCollectionItem {
 public:
  QString Id;
  TfisTipoAmbiente tpAmb = taProducao;
  QString verAplic;
  QString chDFe;
  TDateTime dhRecbto;
  TFusoLido dhRecbtoFuso;  // the offset the authority wrote
  QString nProt;
  QString digVal;
  int cStat = 0;
  QString xMotivo;
  QString XMLprotDFe;
  int cMSg = 0;
  QString xMsg;
};

class TProtDFeCollection {
 public:
  TProtDFeCollectionItem* New();
  TProtDFeCollectionItem* Add() { return New(); }
  TProtDFeCollectionItem* GetItem(int Index) const { return FItens.at(size_t(Index)).get(); }
  // Replaces the item's content with a copy of Value.
  void SetItem(int Index, const TProtDFeCollectionItem& Value) { *FItens.at(size_t(Index)) = Value; }
  TProtDFeCollectionItem* operator[](int Index) const { return GetItem(Index); }
  int Count() const { return int(FItens.size()); }
  void Clear() { FItens.clear(); }

 private:
  std::vector<std::unique_ptr<TProtDFeCollectionItem>> FItens;
};

class TRetConsReciDFe {
 public:
  explicit TRetConsReciDFe(const QString& AtagGrupoMsg = QStringLiteral("NFe"));
  bool LerXML();
  bool LerXml() { return LerXML(); }

  TLeitor Leitor;
  QString versao;
  TfisTipoAmbiente tpAmb = taProducao;
  QString verAplic;
  QString nRec;
  int cStat = 0;
  QString xMotivo;
  int cUF = 0;
  int cMsg = 0;
  QString xMsg;
  TProtDFeCollection ProtDFe;

 private:
  QString FtagGrupoMsg;
};

// tpAmb code of an answer: "2" homologation, anything else production.
TfisTipoAmbiente LerTipoAmbiente(const QString& codigo);
