#pragma once
// The notes the NF-e component works on. Each NotaFiscal pairs one NF-e model with its XML
// writer and reader and keeps the generated and signed XML texts, the validation messages and
// the file name under which the note is stored; the authority's answer lives in the model's
// protocol group (NFe().procNFe), from which the note's state is read.
//
// A note's XML is held as the engine holds documents: the UTF-8 bytes of the document behind its
// UTF-8 declaration, exactly the bytes that are signed, sent and saved.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "fiscal/nfe/nfe.h"

class TNFeW;
class TNFeR;
class TOvNFe;
class TConfiguracoesNFe;
class TNotasFiscais;

class NotaFiscal {
 public:
  explicit NotaFiscal(TNotasFiscais* Collection);
  ~NotaFiscal();
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  // Copies the model and the texts of another note (the list's SetItem).
  void Assign(const NotaFiscal& origem);

  TNotasFiscais* Collection() const { return FCollection; }
  TNFe& NFe() { return *FNFe; }
  const TNFe& NFe() const { return *FNFe; }

  // Last generated or loaded XML. Setting it takes the bytes of an XML document in its own
  // encoding (XMLEmUTF8): UTF-8 bytes stay as they are, others are written again as UTF-8;
  // XMLAssinado follows it when the document holds a signature and is cleared otherwise.
  const QByteArray& XMLOriginal() const { return FXMLOriginal; }
  void SetXMLOriginal(const QByteArray& AValue);
  // The same document; setting it loads the note from it (LerXML).
  const QByteArray& XML() const { return FXMLOriginal; }
  void SetXML(const QByteArray& AValue) { LerXML(AValue); }
  // The signed XML; a note not yet signed is signed first (and may be saved).
  const QByteArray& XMLAssinado();

  // The reader's alerts after LerXML (an integer that is not one, a list beyond the layout's
  // maximum), the writer's after GerarXML; one per line.
  const QString& Alertas() const { return FAlertas; }
  const QString& ErroValidacao() const { return FErroValidacao; }
  const QString& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
  const QString& ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }
  // Full file name of the note's XML.
  const QString& NomeArq() const { return FNomeArq; }
  void SetNomeArq(const QString& AValue) { FNomeArq = AValue; }

  // The 44 digits of infNFe.ID.
  QString NumID() const;
  int cStat() const;
  QString Msg() const;
  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  bool Denegada() const;

  void Imprimir();
  void ImprimirPDF();
  // Checks the certificate against the emitter (unless OnAntesDeAssinar is set), generates,
  // signs, adds the NFC-e QR code and saves when the settings ask for it.
  void Assinar();
  // Schema check; raises EOvNFeException with ErroValidacao (or ErroValidacaoCompleto).
  void Validar();
  // Signature check; false with ErroValidacao set, never raises.
  bool VerificarAssinatura();
  // Local business rules; false with ErroRegrasdeNegocios set.
  bool ValidarRegrasdeNegocios();
  // Loads the note from the bytes of an XML document (any declared encoding).
  bool LerXML(const QByteArray& AXML);
  const QByteArray& GerarXML();
  QString GerarTXT();
  bool GravarXML(const QString& NomeArquivo = {}, const QString& PathArquivo = {});
  bool GravarTXT(const QString& NomeArquivo = {}, const QString& PathArquivo = {});
  bool GravarStream(QIODevice* AStream);
  void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem = nullptr,
                   bool EnviaPDF = true, const QStringList* sCC = nullptr,
                   const QStringList* Anexos = nullptr, const QStringList* sReplyTo = nullptr);
  QString CalcularNomeArquivoCompleto(const QString& NomeArquivo = {}, const QString& PathArquivo = {});

  // Note INI text (ovnfenotasfiscais_ini.cpp). LerArqIni takes the INI text or the name of an INI file,
  // fills the model and generates the XML; every failure raises. GerarNFeIni raises
  // EOvNFeException when the model holds no valid access key.
  bool LerArqIni(const QString& AIniString);
  QString GerarNFeIni();

  // The owning component and its configuration.
  TOvNFe& OvNFe() const;
  TConfiguracoesNFe& Configuracoes() const;

 private:
  // The signed text (or the original) reduced to its declaration and the NFe element.
  QByteArray XMLIsolado() const;
  void PrepararWriter(bool gerarTXT);

  TNotasFiscais* FCollection;
  std::unique_ptr<TNFe> FNFe;
  std::unique_ptr<TNFeW> FNFeW;
  std::unique_ptr<TNFeR> FNFeR;
  QByteArray FXMLOriginal;
  QByteArray FXMLAssinado;
  QString FAlertas;
  QString FErroValidacao;
  QString FErroValidacaoCompleto;
  QString FErroRegrasdeNegocios;
  QString FNomeArq;
};

class TNotasFiscais {
 public:
  // Raises EOvNFeException "AOwner deve ser do tipo TOvNFe" without an NF-e component.
  explicit TNotasFiscais(TOvNFe* AOwner);
  ~TNotasFiscais();
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;

  TOvNFe& OvNFe() const { return *FOvNFe; }
  TConfiguracoesNFe& Configuracoes() const;
  QString NamePath() const { return QStringLiteral("NotaFiscal"); }

  NotaFiscal* Add();
  NotaFiscal* Insert(int Index);
  NotaFiscal* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  NotaFiscal* Items(int Index) const { return GetItem(Index); }
  NotaFiscal* operator[](int Index) const { return GetItem(Index); }
  // Assigns the given note's content to the item.
  void SetItem(int Index, const NotaFiscal& Value);
  void Delete(int Index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }

  void GerarNFe();
  void Assinar();
  void Validar();
  bool VerificarAssinatura(QString& Erros);
  bool ValidarRegrasdeNegocios(QString& Erros);
  void Imprimir();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirPDF();
  void ImprimirResumidoPDF();
  bool LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe = false);
  bool LoadFromStream(QIODevice* AStream, bool AGerarNFe = false);
  // A text of one or more notes (decoded characters, with or without a declaration).
  bool LoadFromString(const QString& AXMLString, bool AGerarNFe = false);
  // Note INI text: defined with the note INI layout (NotaFiscal::LerArqIni / GerarNFeIni).
  bool LoadFromIni(const QString& AIniString);
  QString GerarIni();
  bool GravarXML(const QString& APathNomeArquivo = {});
  bool GravarTXT(const QString& APathNomeArquivo = {});

 private:
  // One or more notes in the UTF-8 bytes of one document, each loaded with its own bytes.
  bool CarregarBytesUTF8(const QByteArray& xml, bool AGerarNFe);

  TOvNFe* FOvNFe;
  std::vector<std::unique_ptr<NotaFiscal>> FItems;
};
