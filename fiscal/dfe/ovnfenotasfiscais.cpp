// One note of the list: generation, signature with the NFC-e QR code, schema and signature
// checks, file names, saving, loading and the print and e-mail hooks.
#include "fiscal/dfe/ovnfenotasfiscais.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"
#include "fiscal/nfe/rules/regras.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The value of the attribute that follows the marker (`Reference URI="#NFe..."`).
QString ValorAposMarca(const QString& xml, const QString& marca) {
  // The result is empty when the marker is missing, when no quote follows it directly, or when the
  // quote is never closed. For `Reference URI="#NFe35"` it is `#NFe35`, with the hash kept.
  const qsizetype p = xml.indexOf(marca);
  if (p < 0) return {};
  qsizetype a = p + marca.size();
  if (a < xml.size() && (xml[a] == QLatin1Char('"') || xml[a] == QLatin1Char('\''))) {
    const QChar aspas = xml[a];
    // The closing quote must be the same character as the opening one, so the other kind may
    // appear inside the value.
    const qsizetype f = xml.indexOf(aspas, a + 1);
    return f < 0 ? QString() : xml.mid(a + 1, f - a - 1);
  }
  return {};
}

bool TemPasta(const QString& nome) {
  return nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'));
}

// Returns the folder with forward slashes and its final slash: `C:\notas\a.xml` gives `C:/notas/`,
// and a bare file name gives an empty string.
QString PastaDe(const QString& nome) {
  const QString n = QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const qsizetype p = n.lastIndexOf(QLatin1Char('/'));
  return p < 0 ? QString() : n.left(p + 1);
}

}  // namespace

// The writer and the reader keep a pointer to the model, so FNFe must stay declared before them in
// the class. For the same reason the model's content may be replaced, as LerXML does, but the TNFe
// object itself must live as long as the note.
NotaFiscal::NotaFiscal(TNotasFiscais* Collection)
    : FCollection(Collection),
      FNFe(std::make_unique<TNFe>()),
      FNFeW(std::make_unique<TNFeW>(FNFe.get())),
      FNFeR(std::make_unique<TNFeR>(FNFe.get())) {
  // The defaults are a snapshot of the configuration at the time the note is created; later
  // changes to it do not reach the fields set here.
  const TConfiguracoesNFe& c = Configuracoes();
  TNFe& n = *FNFe;
  n.Ide.modelo = c.Geral().ModeloDF() == moNFCe ? 65 : 55;
  n.infNFe.setVersao(VersaoDFParaNumero(c.Geral().VersaoDF()));
  n.Ide.tpNF = tnSaida;
  n.Ide.indPag = ipVista;
  n.Ide.verProc = QStringLiteral("OvNFe");
  n.Ide.tpAmb = c.WebServices().Ambiente;
  n.Ide.tpEmis = c.Geral().FormaEmissao;
  if (TOvDFeDANFeReport* danfe = OvNFe().DANFE()) n.Ide.tpImp = danfe->TipoDANFE();
  n.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
  n.Emit.EnderEmit.cPais = 1058;
  n.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
  n.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
  n.Dest.EnderDest.cPais = 1058;
}

NotaFiscal::~NotaFiscal() = default;

TOvNFe& NotaFiscal::OvNFe() const { return FCollection->OvNFe(); }
TConfiguracoesNFe& NotaFiscal::Configuracoes() const { return FCollection->Configuracoes(); }

// Only contents are copied. The note keeps its own list, writer and reader, which stay tied to its
// own model.
void NotaFiscal::Assign(const NotaFiscal& origem) {
  if (&origem == this) return;
  FNFe->Assign(*origem.FNFe);
  FXMLOriginal = origem.FXMLOriginal;
  FXMLAssinado = origem.FXMLAssinado;
  FAlertas = origem.FAlertas;
  FErroValidacao = origem.FErroValidacao;
  FErroValidacaoCompleto = origem.FErroValidacaoCompleto;
  FErroRegrasdeNegocios = origem.FErroRegrasdeNegocios;
  FNomeArq = origem.FNomeArq;
}

void NotaFiscal::SetXMLOriginal(const QByteArray& AValue) {
  FXMLOriginal = XMLEmUTF8(AValue);
  // The test runs on the converted text and ignores case, so `<Signature` matches. A text without
  // a signature clears the signed copy, so a signature of older content does not survive new
  // content.
  if (QLatin1StringView(FXMLOriginal).contains(QLatin1StringView("<signature"), Qt::CaseInsensitive))
    FXMLAssinado = FXMLOriginal;
  else
    FXMLAssinado.clear();
}

const QByteArray& NotaFiscal::XMLAssinado() {
  if (FXMLAssinado.isEmpty()) Assinar();
  return FXMLAssinado;
}

// Keeps only the digits of the ID, so the leading "NFe" falls away; an ID not yet set gives an
// empty string.
QString NotaFiscal::NumID() const { return ExtrairAlgarismos(FNFe->infNFe.ID); }
int NotaFiscal::cStat() const { return FNFe->procNFe.cStat; }
QString NotaFiscal::Msg() const { return FNFe->procNFe.xMotivo; }
// These states are computed from cStat on each call and not stored, so updating the model's
// protocol group is enough to change them.
bool NotaFiscal::Confirmada() const { return TOvNFe::CstatConfirmada(cStat()); }
bool NotaFiscal::Processada() const { return TOvNFe::CstatProcessado(cStat()); }
bool NotaFiscal::Cancelada() const { return TOvNFe::CstatCancelada(cStat()); }
bool NotaFiscal::Denegada() const { return TOvNFe::CstatDenegada(cStat()); }

// The settings are copied before each generation, so a changed configuration takes effect on the
// next one without creating the note again.
void NotaFiscal::PrepararWriter(bool gerarTXT) {
  TConfiguracoesNFe& c = Configuracoes();
  TGeradorOpcoes& g = FNFeW->Gerador.Opcoes;
  g.FormatoAlerta = c.Geral().FormatoAlerta();
  g.RetirarAcentos = c.Geral().RetirarAcentos;
  g.RetirarEspacos = c.Geral().RetirarEspacos;
  g.IdentarXML = c.Geral().IdentarXML;
  TNFeWOpcoes& o = FNFeW->Opcoes;
  o.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios;
  o.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios;
  o.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios;
  o.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938;
  o.GerarTXTSimultaneamente = gerarTXT;
  // The time zone settings are held outside the note, so this assignment affects other users of
  // FusoHorarioConf() too. The TXT mode leaves them and the CSRT pair as they are.
  if (!gerarTXT) {
    FusoHorarioConf().Assign(c.WebServices().TimeZoneConf());
    FNFeW->IdCSRT = c.RespTec().IdCSRT;
    FNFeW->CSRT = c.RespTec().CSRT;
  }
}

const QByteArray& NotaFiscal::GerarXML() {
  // Kept for comparison, because the writer may set a new ID while generating.
  const QString idAnterior = FNFe->infNFe.ID;
  PrepararWriter(false);
  FNFeW->GerarXml();
  SetXMLOriginal(FNFeW->Gerador.ArquivoFormatoXML.toUtf8());
  // A new access key renames the file within its folder.
  if (!FNomeArq.isEmpty() && idAnterior != FNFe->infNFe.ID)
    FNomeArq = CalcularNomeArquivoCompleto(QString(), PastaDe(FNomeArq));
  FAlertas = FNFeW->Gerador.ListaDeAlertas.join(kCRLF);
  return FXMLOriginal;
}

QString NotaFiscal::GerarTXT() {
  const QString idAnterior = FNFe->infNFe.ID;
  PrepararWriter(true);
  // One run of the writer yields both texts, so asking for the TXT also replaces the note's XML
  // and its alerts.
  FNFeW->GerarXml();
  SetXMLOriginal(FNFeW->Gerador.ArquivoFormatoXML.toUtf8());
  if (!FNomeArq.isEmpty() && idAnterior != FNFe->infNFe.ID)
    FNomeArq = CalcularNomeArquivoCompleto(QString(), PastaDe(FNomeArq));
  FAlertas = FNFeW->Gerador.ListaDeAlertas.join(kCRLF);
  FNFeW->Opcoes.GerarTXTSimultaneamente = false;
  return FNFeW->Gerador.ArquivoFormatoTXT;
}

void NotaFiscal::Assinar() {
  TOvNFe& comp = OvNFe();
  TConfiguracoesNFe& c = Configuracoes();
  if (!comp.OnAntesDeAssinar()) comp.SSL().ValidarCNPJCertificado(FNFe->Emit.CNPJCPF);

  // The XML is generated again from the model, so edits made since the last generation are
  // included in what gets signed.
  const QByteArray xml = GerarXML();
  FXMLAssinado = ComDeclaracaoUTF8(comp.SSL().Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")));
  FXMLOriginal = FXMLAssinado;

  // The signature values go back into the model so that a later GerarXML can write them out again;
  // the QR code below also needs the digest.
  const QString texto = QString::fromUtf8(FXMLAssinado);
  TSignature& s = FNFe->signature;
  s.URI = ValorAposMarca(texto, QStringLiteral("Reference URI="));
  s.DigestValue = ExtrairConteudoTag(texto, QStringLiteral("DigestValue")).trimmed();
  s.SignatureValue = ExtrairConteudoTag(texto, QStringLiteral("SignatureValue")).trimmed();
  s.X509Certificate = ExtrairConteudoTag(texto, QStringLiteral("X509Certificate")).trimmed();

  // The QR code can only be built after signing because it takes the digest as input. Its group
  // lies outside infNFe, the element that is signed, so adding it leaves the signature valid.
  if (FNFe->Ide.modelo == 65) {
    const QString dest =
        (FNFe->Dest.idEstrangeiro.isEmpty() ? FNFe->Dest.CNPJCPF : FNFe->Dest.idEstrangeiro).trimmed();
    const double versao = FNFe->infNFe.Versao();
    FNFe->infNFeSupl.qrCode =
        comp.GetURLQRCode(FNFe->Ide.cUF, FNFe->Ide.tpAmb, NumID(), dest, FNFe->Ide.dEmi,
                          FNFe->Total.ICMSTot.vNF, FNFe->Total.ICMSTot.vICMS, s.DigestValue, versao);
    if (versao >= 4)
      FNFe->infNFeSupl.urlChave = comp.GetURLConsultaNFCe(FNFe->Ide.cUF, FNFe->Ide.tpAmb, versao);
    // The text still carries the signature, so XMLAssinado follows with the QR-code group.
    GerarXML();
  }

  // With SalvarApenasNFeProcessadas on, nothing is written at this stage. A name computed here is
  // used for this file only and is not stored in FNomeArq.
  if (c.Arquivos().Salvar && !c.Arquivos().SalvarApenasNFeProcessadas) {
    const QString nome = FNomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : FNomeArq;
    comp.Gravar(nome, FXMLAssinado, QString());
  }
}

// A text that wraps the note, such as one with its protocol, is cut down to the note. The slice
// from a to b stops before `</NFe>`, which is then appended once. Without an `<NFe xmlns` start
// the whole text is returned.
QByteArray NotaFiscal::XMLIsolado() const {
  const QByteArray& xml = FXMLAssinado.isEmpty() ? FXMLOriginal : FXMLAssinado;
  const qsizetype a = xml.indexOf("<NFe xmlns");
  if (a < 0) return xml;
  const qsizetype b = xml.indexOf("</NFe>", a);
  return DeclaracaoDoXML(xml) + (b < 0 ? xml.mid(a) : xml.mid(a, b - a)) + "</NFe>";
}

void NotaFiscal::Validar() {
  TOvNFe& comp = OvNFe();
  bool ok = false;
  const TfisVersaoDF versao = NumeroParaVersaoDF(ok, FNFe->infNFe.Versao());
  const TfisModeloDF modelo = FNFe->Ide.modelo == 65 ? moNFCe : moNFe;
  // The version, model and state together decide which of the two services applies, and with it
  // the schema file.
  const bool autorizacao = TOvNFe::EhAutorizacao(versao, modelo, FNFe->Ide.cUF);
  const QString schema =
      comp.GerarNomeArqSchema(autorizacao ? LayNfeAutorizacao : LayNfeRecepcao, FNFe->infNFe.Versao());
  QString detalhe;
  if (!comp.SSL().Validar(XMLIsolado(), schema, detalhe)) {
    // Both messages are stored before the throw, so a caller that catches it can still read the
    // full one. The short message carries the writer's alerts; the schema detail is added only to
    // the full one.
    FErroValidacao = QStringLiteral("Falha na validação dos dados da nota: ") +
                     QString::number(FNFe->Ide.nNF) + kCRLF + FAlertas;
    FErroValidacaoCompleto = FErroValidacao + kCRLF + detalhe;
    throw EOvNFeException(Configuracoes().Geral().ExibirErroSchema ? FErroValidacaoCompleto : FErroValidacao);
  }
}

bool NotaFiscal::VerificarAssinatura() {
  QString detalhe;
  const bool ok = OvNFe().SSL().VerificarAssinatura(XMLIsolado(), detalhe, QStringLiteral("infNFe"));
  if (!ok)
    FErroValidacao = QStringLiteral("Falha na validação da assinatura da nota: ") +
                     QString::number(FNFe->Ide.nNF) + kCRLF + detalhe;
  return ok;
}

bool NotaFiscal::ValidarRegrasdeNegocios() {
  const TConfiguracoesNFe& c = Configuracoes();
  TNFeRegrasConfig regras;
  regras.UFCodigo = c.WebServices().UFCodigo();
  regras.Ambiente = c.WebServices().Ambiente;
  regras.FormaEmissao = c.Geral().FormaEmissao;
  // The leading `::` selects the free function; without it the name would resolve to this method,
  // which takes no arguments.
  return ::ValidarRegrasdeNegocios(*FNFe, regras, TDateTime::Now(), FErroRegrasdeNegocios);
}

bool NotaFiscal::LerXML(const QByteArray& AXML) {
  SetXMLOriginal(AXML);
  // A reload replaces the model: the reader appends list entries to what it finds.
  *FNFe = TNFe();
  // The reader gets the converted bytes and not AXML, so the model and the stored text come from
  // the same UTF-8 document.
  FNFeR->LerXmlDeBytes(FXMLOriginal);
  // What the reader read with a doubt reaches the caller as the note's alerts.
  FAlertas = FNFeR->Alertas().join(kCRLF);
  return true;
}

// A name that already has a folder is returned as it is and PathArquivo is ignored. Otherwise
// `a.xml` with `C:\notas` gives `C:/notas/a.xml`. With no name, the key supplies one, and a note
// without a key raises.
QString NotaFiscal::CalcularNomeArquivoCompleto(const QString& NomeArquivo, const QString& PathArquivo) {
  QString nome = NomeArquivo.trimmed();
  if (nome.isEmpty()) {
    const QString id = NumID();
    if (id.isEmpty()) throw EOvNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    nome = id + QStringLiteral("-nfe.xml");
  }
  if (TemPasta(nome)) return nome;
  QString pasta;
  if (PathArquivo.trimmed().isEmpty()) {
    TConfiguracoesNFe& c = Configuracoes();
    // The folder follows the emission date or the current date, so with EmissaoPathNFe off the
    // same note can get a different path on another day.
    const TDateTime data = c.Arquivos().EmissaoPathNFe ? FNFe->Ide.dEmi : TDateTime::Now();
    pasta = c.Arquivos().GetPathNFe(data, FNFe->Emit.CNPJCPF, FNFe->Emit.IE, FNFe->Ide.modelo);
  } else {
    pasta = PathArquivo;
  }
  return ComBarraFinal(QString(pasta).replace(QLatin1Char('\\'), QLatin1Char('/'))) + nome;
}

bool NotaFiscal::GravarXML(const QString& NomeArquivo, const QString& PathArquivo) {
  // An existing text is written as it stands. After changing the model, call GerarXML or Assinar
  // first, or the file will hold the earlier content.
  if (FXMLOriginal.isEmpty()) GerarXML();
  FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  return OvNFe().Gravar(FNomeArq, FXMLOriginal, QString());
}

bool NotaFiscal::GravarTXT(const QString& NomeArquivo, const QString& PathArquivo) {
  // Generated first, so that a first generation (which sets the key) keeps the name asked for.
  const QString txt = GerarTXT();
  FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  const QFileInfo fi(FNomeArq);
  // Only the last suffix is replaced: `123-nfe.xml` becomes `123-nfe.txt`. FNomeArq keeps the XML
  // name.
  const QString nomeTxt = PastaDe(FNomeArq) + fi.completeBaseName() + QStringLiteral(".txt");
  // As UTF-8 behind the UTF-8 declaration that heads every file the component writes.
  return OvNFe().Gravar(nomeTxt, txt.toUtf8(), QString());
}

bool NotaFiscal::GravarStream(QIODevice* AStream) {
  if (!AStream) return false;
  if (FXMLOriginal.isEmpty()) GerarXML();
  // Buffers and files are emptied and rewound first, so a shorter XML leaves no tail of older
  // content. Other devices are written from their current position.
  if (auto* b = qobject_cast<QBuffer*>(AStream)) {
    if (!b->isOpen()) b->open(QIODevice::ReadWrite);
    b->buffer().clear();
    b->seek(0);
  } else if (auto* f = qobject_cast<QFileDevice*>(AStream)) {
    f->resize(0);
    f->seek(0);
  }
  AStream->write(FXMLOriginal);
  return true;
}

void NotaFiscal::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                             bool EnviaPDF, const QStringList* sCC, const QStringList* Anexos,
                             const QStringList* sReplyTo) {
  TOvNFe& comp = OvNFe();
  if (!comp.MAIL()) throw EOvNFeException(QStringLiteral("Componente OvMail não associado"));
  // A copy, so the PDF added below does not appear in the caller's list.
  QStringList anexos = Anexos ? *Anexos : QStringList();
  QBuffer xml;
  xml.open(QIODevice::ReadWrite);
  GravarStream(&xml);
  // Writing leaves the position at the end; without this rewind, reading the stream would yield
  // nothing.
  xml.seek(0);
  if (EnviaPDF && comp.DANFE()) {
    TOvDFeDANFeReport* danfe = comp.DANFE();
    danfe->ImprimirDANFEPDF(FNFe.get());
    // The path is rebuilt here and not returned by the report, so it must match the name under
    // which ImprimirDANFEPDF stores the file.
    anexos << ComBarraFinal(danfe->PathPDF()) + NumID() + QStringLiteral("-nfe.pdf");
  }
  comp.EnviarEmail(sPara, sAssunto, sMensagem, sCC, &anexos, &xml, NumID() + QStringLiteral("-nfe.xml"),
                   sReplyTo);
}

void NotaFiscal::Imprimir() {
  TOvDFeDANFeReport* danfe = OvNFe().DANFE();
  if (!danfe)
    throw EOvNFeException(QStringLiteral("Componente DA") + OvNFe().GetNomeModeloDFe() +
                          QStringLiteral(" não associado."));
  danfe->ImprimirDANFE(FNFe.get());
}

// Raises when no report is attached, whereas EnviarEmail then sends the message without the PDF.
void NotaFiscal::ImprimirPDF() {
  TOvDFeDANFeReport* danfe = OvNFe().DANFE();
  if (!danfe)
    throw EOvNFeException(QStringLiteral("Componente DA") + OvNFe().GetNomeModeloDFe() +
                          QStringLiteral(" não associado."));
  danfe->ImprimirDANFEPDF(FNFe.get());
}
