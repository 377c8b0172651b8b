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
  // raises EOvException when infNFe lacks its Id or versao, EConvertError on a non-numeric
  // item number, a malformed date or a retTransp without cMunFG.
  bool LerXml();

  // What the note list does with a loaded XML: the text is decoded (entities, and UTF-8 when
  // its declaration says so), the NF-e default namespace attribute is removed, the result
  // goes to Leitor.Arquivo and LerXml runs. Nothing is fetched or expanded beyond the
  // predefined and numeric entities: no DTD, no external entity.
  bool LerXmlDeTexto(const QString& xml);
  bool LerXmlDeBytes(const QByteArray& xml);
  // The text that LerXmlDeBytes gives the reader.
  static QString PrepararXml(const QByteArray& xml);

 private:
  QString s(const QString& tag);
  QString esp(const QString& tag);
  int i(const QString& tag);
  double d(const QString& tag);
  TDateTime dat(const QString& tag);
  TDateTime datHor(const QString& tag);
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
