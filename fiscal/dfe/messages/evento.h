#pragma once
// Events about an authorised NF-e (cancellation, cancellation by substitution, correction
// letter, the four recipient manifestations, EPEC, extension requests and their
// cancellation): the event data, the writer of the event batch envEvento and the reading of
// an event text (signed event, processed event or answer) back into the batch.
#include <QString>

#include "base/currency.h"
#include "base/excecoes.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/gerador.h"
#include "fiscal/nfe/nfecolecao.h"
#include "fiscal/nfe/procnfe.h"
#include "fiscal/util/enumeracoes.h"

// The fixed condition-of-use text of the correction letter.
QString CondicaoUsoCartaCorrecao();

class TDestinatario {
 public:
  QString UF, CNPJCPF, idEstrangeiro, IE;
};

class TitemPedidoCollectionItem {
 public:
  int numItem = 0;
  Currency qtdeItem;
};
using TitemPedidoCollection = TNFeColecao<TitemPedidoCollectionItem>;

class TRetchNFePendCollectionItem {
 public:
  QString ChavePend;
};
using TRetchNFePendCollection = TNFeColecao<TRetchNFePendCollectionItem>;

class TDetEvento {
 public:
  QString versao;
  QString descEvento;
  QString xCorrecao;
  const QString& xCondUso() const { return FxCondUso; }
  // An empty value stores the fixed condition-of-use text.
  void SetxCondUso(const QString& valor);
  QString nProt;
  QString xJust;
  int cOrgaoAutor = 0;
  TfisTipoAutor tpAutor = taEmpresaEmitente;
  QString verAplic;
  QString chNFeRef;
  TDateTime dhEmi;
  TfisTipoNFe tpNF = tnSaida;
  QString IE;
  TDestinatario dest;
  Currency vNF, vICMS, vST;
  TitemPedidoCollection itemPedido;
  QString idPedidoCancelado;

 private:
  QString FxCondUso;
};

class TInfEvento {
 public:
  QString id;
  // The authority that receives the event; 0 reads as the state code of the key.
  int cOrgao() const;
  void SetcOrgao(int valor) { FcOrgao = valor; }
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString CNPJ;
  QString chNFe;
  TDateTime dhEvento;
  TfisTpEvento tpEvento = teNaoMapeado;
  int nSeqEvento = 0;
  QString versaoEvento;
  TDetEvento detEvento;

  // Description written into descEvento ("Cancelamento", "Carta de Correcao"...).
  QString DescEvento() const;
  // Six-digit code of tpEvento.
  QString TipoEvento() const;
  // Printable title of an event type, for the event print.
  static QString DescricaoTipoEvento(TfisTpEvento TipoEvento);

 private:
  int FcOrgao = 0;
};

class TRetInfEvento {
 public:
  QString Id;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString verAplic;
  int cOrgao = 0;
  int cStat = 0;
  QString xMotivo;
  QString chNFe;
  TfisTpEvento tpEvento = teNaoMapeado;
  QString xEvento;
  int nSeqEvento = 0;
  QString CNPJDest;
  QString emailDest;
  int cOrgaoAutor = 0;
  TDateTime dhRegEvento;
  QString nProt;
  TRetchNFePendCollection chNFePend;
  // The answer element (for a processed event: the whole procEventoNFe text).
  QString XML;
  QString NomeArquivo;
};

class TInfEventoCollectionItem {
 public:
  TInfEvento InfEvento;
  TSignature signature;
  TRetInfEvento RetInfEvento;
};
using TInfEventoCollection = TNFeColecao<TInfEventoCollectionItem>;

class EventoException : public EOvException {
 public:
  using EOvException::EOvException;
};

class TEventoNFe {
 public:
  TEventoNFe() = default;
  TEventoNFe(const TEventoNFe& o) : idLote(o.idLote), Evento(o.Evento), Versao(o.Versao) {
    Gerador.Opcoes = o.Gerador.Opcoes;
  }

  TGerador Gerador;
  int idLote = 0;
  TInfEventoCollection Evento;
  // Version written into envEvento, evento, verEvento and detEvento ("1.00").
  QString Versao;

  // The batch into Gerador.ArquivoFormatoXML; true without alerts. Each event's Id is
  // written back into its item.
  bool GerarXML();
  // Appends one event read from a file / a text (signed event, processed event or answer).
  bool LerXML(const QString& CaminhoArquivo);
  bool LerXMLFromString(const QString& AXML);
  // Replaces the events by those of an INI text or file (sections EVENTO001, EVENTO002...).
  bool LerFromIni(const QString& AIniString, bool CCe = false);
  // Request file name by event type; raises EventoException for the types without one.
  QString ObterNomeArquivo(TfisTpEvento tpEvento) const;

  // The event Id: "ID", the event code, the digits of the key and the sequence (two digits
  // at least).
  static QString MontarId(const TInfEvento& evento);
};

// Correction letters prepared apart from the component's event request.
class TCartaCorrecao {
 public:
  TEventoNFe CCe;
};
