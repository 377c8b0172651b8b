#pragma once
// DF-e distribution: the request distDFeInt (documents of interest to a company, by last
// NSU, by one NSU or by access key) and its answer retDistDFeInt, whose docZip elements carry
// compressed note summaries, event summaries, processed notes and processed events.
#include <QByteArray>
#include <QString>

#include "base/currency.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/gerador.h"
#include "fiscal/nfe/leitor.h"
#include "fiscal/nfe/nfecolecao.h"
#include "fiscal/util/enumeracoes.h"

// The most bytes one docZip may inflate to; a larger document is refused (a compressed
// document of the authority is a few hundred kilobytes at most).
constexpr qint64 kTamanhoMaximoDocZip = 16 * 1024 * 1024;

// gzip, zlib or the first entry of a zip archive, inflated to at most `limite` bytes; raises
// EOvException on damaged data or when the limit is passed.
QByteArray DescomprimirDocZip(const QByteArray& dados, qint64 limite = kTamanhoMaximoDocZip);

// An NSU as the 15 digits the request carries: digits only, up to 15, zeros on the left;
// anything else asks from zero.
QString NSUQuinzeDigitos(const QString& nsu);

class TDistDFeInt {
 public:
  TDistDFeInt(const QString& AVersao, bool AGerarcUFAutor, const QString& AtagchDFe,
              const QString& AtagconsChDFe, const QString& AtagGrupoMsg, const QString& ANameSpace);

  TGerador Gerador;
  TfisTipoAmbiente tpAmb = taHomologacao;
  int cUFAutor = 0;
  QString CNPJCPF;
  QString ultNSU;
  QString NSU;
  QString Chave;

  bool GerarXML();
  // The current local date-time stamp followed by "-con-dist-dfe.xml".
  QString ObterNomeArquivo() const;

 private:
  QString FVersao;
  bool FGerarcUFAutor;
  QString FtagchDFe, FtagconsChDFe, FtagGrupoMsg, FNameSpace;
};

class TresDFe {
 public:
  QString chDFe, CNPJCPF, xNome, IE;
  TDateTime dhEmi;
  TfisTipoNFe tpNF = tnEntrada;
  Currency vNF;
  QString digVal;
  TDateTime dhRecbto;
  QString nProt;
  TSituacaoDFe cSitDFe = snAutorizado;
};

class TresEvento {
 public:
  int cOrgao = 0;
  QString CNPJCPF, chDFe;
  TDateTime dhEvento;
  TfisTpEvento tpEvento = teNaoMapeado;
  qint8 nSeqEvento = 0;
  QString xEvento;
  TDateTime dhRecbto;
  QString nProt;
};

class TDetEventoCTe {
 public:
  QString chCTe;
  TpcteModal modal = mdRodoviario;
  TDateTime dhEmi;
  QString nProt;
  TDateTime dhRecbto;
};

class TDetEventoEmit {
 public:
  QString CNPJ, IE, xNome;
};

class TitensAverbadosCollectionItem {
 public:
  TDateTime dhEmbarque, dhAverbacao;
  QString nDue;
  int nItem = 0, nItemDue = 0, qItem = 0, motAlteracao = 0;
};
using TitensAverbadosCollection = TNFeColecao<TitensAverbadosCollectionItem>;

class TprocEvento_DetEvento {
 public:
  QString versao, descEvento, nProt, xJust, xCorrecao;
  int tpAutor = 0;
  QString verAplic;
  TDetEventoCTe CTe;
  TDetEventoEmit Emit;  // the emit group ("emit" is a Qt keyword)
  TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento {
 public:
  QString Id;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString verAplic;
  int cOrgao = 0;
  int cStat = 0;
  QString xMotivo, chDFe;
  TfisTpEvento tpEvento = teNaoMapeado;
  QString xEvento;
  int nSeqEvento = 0;
  QString CNPJDest, emailDest;
  int cOrgaoAutor = 0;
  TDateTime dhRegEvento;
  QString nProt;
};

class TprocEvento {
 public:
  QString Id;
  int cOrgao = 0;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString CNPJ, chDFe;
  TDateTime dhEvento;
  TfisTpEvento tpEvento = teNaoMapeado;
  int nSeqEvento = 0;
  QString verEvento;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetinfEvento;
};

class TdocZipCollectionItem {
 public:
  QString NSU;
  TSchemaDFe schema = schresNFe;
  // The encoded content as received.
  QString InfZip;
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  // The document's UTF-8 bytes as they came, behind an XML declaration.
  QByteArray XML;
  // Why the document could not be read (not Base64, not unzipped, not XML); empty when it was.
  // Such a document keeps its NSU and schema, and the others of the batch are read all the same.
  QString Erro;
};
using TdocZipCollection = TNFeColecao<TdocZipCollectionItem>;

class TRetDistDFeInt {
 public:
  explicit TRetDistDFeInt(const QString& AtpDFe = QStringLiteral("NFe"));

  TLeitor Leitor;
  QString versao;
  TfisTipoAmbiente tpAmb = taHomologacao;
  QString verAplic;
  int cStat = 0;
  QString xMotivo;
  TDateTime dhResp;
  QString ultNSU, maxNSU;
  TdocZipCollection docZip;
  // The whole answer.
  QString XML;

  // Reads Leitor.Arquivo; false without retDistDFeInt. A document that does not decode,
  // decompress or read raises (the documents read before it stay in docZip).
  bool LerXml();
  bool LerXMLFromFile(const QString& CaminhoArquivo);

 private:
  void LerDocZip(const QString& elemento);
  QString FtpDFe;
};
