#pragma once
// Reads the XML of an NF-e / NFC-e (a bare NFe or a processed nfeProc with its protNFe) of
// layouts 2.00, 3.10 and 4.00 into the object model, in one pass over the text with the
// tag reader. The reader never resets the note: callers pass a fresh one.
#include <QByteArray>
#include <QString>

#include "fiscal/nfe/leitor.h"
#include "fiscal/nfe/nfe.h"

class TNFeR {
 public:
  explicit TNFeR(TNFe* AOwner);

  TLeitor Leitor;
  TNFe* NFe;

  // Reads the document that the caller put in Leitor.Arquivo. True when the note was read;
  // raises EOvException when infNFe lacks its Id or versao, when the file holds a second NFe,
  // EConvertError on a non-numeric item number, an amount that is not a number or lies
  // outside Currency's range, a malformed date or a retTransp without cMunFG. A refused
  // document leaves the note as it was.
  bool LerXml();
  // What the last read read with a doubt (an integer that is not one, a list beyond the
  // layout's maximum), for the caller to show.
  const QStringList& Alertas() const { return Leitor.Alertas; }

  // The document as text, or as bytes (encoding of the declaration, else UTF-8), into
  // Leitor and read. A text that is not well-formed XML, or whose root is neither NFe nor
  // nfeProc, raises EOvException naming line and column, and nothing is read.
  bool LerXmlDeTexto(const QString& xml);
  bool LerXmlDeBytes(const QByteArray& xml);

 private:
  bool lerDocumento();
  QString s(const QString& tag);
  QString esp(const QString& tag);
  int i(const QString& tag);
  double d(const QString& tag);
  TDateTime dat(const QString& tag);
  // The date-time as written; the offset after its seconds goes to fuso.
  TDateTime datHor(const QString& tag, TFusoLido* fuso = nullptr);
  TDateTime hor(const QString& tag);
  template <class E>
  E cod(E (*conv)(bool&, const QString&), const QString& tag) {
    bool ok = false;
    return conv(ok, s(tag));
  }
  template <class E>
  E codTexto(E (*conv)(bool&, const QString&), const QString& texto) {
    bool ok = false;
    return conv(ok, texto);
  }
  // A list read past the layout's maximum is an alert; the reading goes on.
  void conferirMaximo(const char* grupo, int lidos, int maximo);
  bool de310() const { return NFe->infNFe.Versao() >= 3; }
  bool de400() const { return NFe->infNFe.Versao() >= 4; }

  void LerIde();
  void LerNFref();
  void LerEmit();
  void LerEndereco(TEndereco& e);
  void LerAvulsa();
  void LerDest();
  void LerLocal(const QString& grupo, TLocal& l);
  void LerAutXML();

  void LerItens();
  void LerItem(TDetCollectionItem& det);
  void LerProd(TProd& prod);
  void LerComb(TComb& comb);
  void LerImposto(TDetCollectionItem& det);
  void LerICMS(TICMS& icms);
  void LerIPI(TIPI& ipi);

  void LerTotal();
  void LerTransp();
  void LerCobr();
  void LerPag();
  void LerInfAdic();
  void LerExportaCompraCana();
  void LerRespTecAssinaturaSupl();
  void LerProtNFe();
  // Keeps the read key and the key of the read fields (see TInfNFe::ChaveLida).
  void GuardarChaveLida();

  QChar FAspas = QLatin1Char('"');
};
