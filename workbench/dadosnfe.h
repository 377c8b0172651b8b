#pragma once
// What the NF-e of a document is built from: the document, the store as emitter, the party, the
// carrier, the referenced keys and coupons, the volumes with their seals, the instalments, the
// items and the workbench's options; and the loading of all of it from the database.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "documents/parcelasnota.h"
#include "documents/prodvenda.h"
#include "documents/venda.h"

class TRQDados;

// The store's saved configuration row as the emitter.
struct TEmitenteNFe {
  QString CNPJ, INSCESTAD, RAZAOSOCIAL, NOMEFANTASIA, TELEFONE, CEP, ENDERECO, ENDERECONUMERO, COMPLEMENTO,
      BAIRRO, CODCIDADE, CIDADE, ESTADO, INSC_MUNICIPAL, CNAEFISCAL;
  int OPTANTEDOSIMPLES = 3;
  bool Simples() const { return OPTANTEDOSIMPLES != 3; }
};

// The document's party (client or supplier) or its carrier.
struct TPessoaNFe {
  QString CPF_CNPJ, INSC_ESTADUAL, INSCRICAOPESSOAFISICA, FISICA_JURIDICA, SUFRAMA, NOME_RAZAOSOCIAL,
      FONE_COMERCIAL, CEP, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, EMAIL;
  int SITUACAOFISCAL = 0;
  int CODMUNICIPIO = 0;
};

struct TCupomReferenciado {
  int IDVENDAORIGEM = 0;
  qint64 NUMEROCUPOM = 0;
  qint64 CCF = 0;
  QString NumeroECF;  // NumeroECFCupom of the sale
};

struct TVolumeNFe {
  int IDVOLUME = 0;
  double QUANTIDADE = 0;
  QString ESPECIE, MARCA, NUMERO;
  double PESOLIQUIDO = 0, PESOBRUTO = 0;
  QStringList Lacres;
};

struct TParcelaNFe {
  TLinhaParcela Linha;
  QString FORMADESCRITIVA;  // FORMA of its payment method
};

// The workbench's choices that the note reads (the header's boxes and the saved settings).
struct TOpcoesNFe {
  int VersaoDF = 3;          // index of cbVersaoDF: ve200, ve300, ve310, ve400
  bool Homologacao = true;   // rgTipoAmb
  bool RespTecnico = false;  // chkRespTecnico
  QString RespCNPJ, RespContato, RespEmail, RespFone;
  bool SemAproximados = false;  // chkAproximados
  int TipoDANFE = 1;            // tpImp
};

struct TDadosNFe {
  TVenda Venda;
  TEmitenteNFe Emitente;
  TPessoaNFe Pessoa;
  TPessoaNFe Transportadora;
  QString PLACAVEICULO, UFPLACA;
  QStringList Referencias;
  QList<TCupomReferenciado> Cupons;
  QList<TVolumeNFe> Volumes;
  QList<TParcelaNFe> Parcelas;
  double TotalParcelas = 0;  // database sum of the instalments' VALOR
  std::vector<TProdVenda> Itens;
  TOpcoesNFe Opcoes;
};

// The emitter from the current store's saved configuration row (the city's name, UF and IBGE
// code from CIDADES).
TEmitenteNFe EmitenteDaLoja(TRQDados& dados);

// NumeroECFCupom: NUMORDEMEQP of the sale's point of sale; that sale's CODPDV when 0 or empty;
// "1" when that is 0 too.
QString NumeroECFCupom(TRQDados& dados, int idvenda);

// RenumeraItensNota: the document's items numbered 1, 2, 3 ... in their order (their grade rows and
// cut lines follow them), in one transaction.
void RenumeraItensNota(TRQDados& dados, int codvenda);

// Everything but the document row itself (given) and the options, from the database.
void CarregaDadosNFe(TRQDados& dados, TDadosNFe& d);
