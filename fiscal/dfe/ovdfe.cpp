// Base fiscal-document component: logging, raising, saving XML files, e-mail and schema files.
#include "fiscal/dfe/ovdfe.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/ansi.h"
#include "fiscal/dfe/security/transportehttps.h"
#include "fiscal/util/ovxmlutil.h"
#include "net/mail/ovmail.h"

// The delegated constructor does no setup, so Iniciar runs here with the base versions of the
// virtual methods, and CriarConfiguracoes builds a plain TConfiguracoes.
TOvDFe::TOvDFe() : TOvDFe(SemIniciar{}) { Iniciar(); }

TOvDFe::TOvDFe(SemIniciar) {}

// Order matters: the facade is created first, FDono is filled with it, and only then is the
// configuration tree built on FDono. The values the tree holds after creation are then copied into
// the facade.
void TOvDFe::Iniciar() {
  RegistrarTransporteHttpCurl();
  FSSL = std::make_unique<TDFeSSL>();
  FDono.SSL = FSSL.get();
  // The lambda keeps a pointer to this object, which stays valid because FDono is a member and the
  // class cannot be copied. The virtual call is resolved each time it runs, so a derived name is
  // found once that class's constructor has begun.
  FDono.GetNomeModeloDFe = [this] { return GetNomeModeloDFe(); };
  FConfiguracoes = CriarConfiguracoes(&FDono);
  TConfiguracoes& c = *FConfiguracoes;
  FSSL->SetArquivoPFX(c.Certificados().ArquivoPFX());
  FSSL->SetDadosPFX(c.Certificados().DadosPFX());
  // Resolved during construction: the override used is that of the class whose constructor called
  // Iniciar, not of one derived further.
  FSSL->NameSpaceURI = GetNameSpaceURI();
  FSSL->SetNumeroSerie(c.Certificados().NumeroSerie());
  FSSL->SetSenha(c.Certificados().Senha());
  FSSL->ProxyHost = c.WebServices().ProxyHost();
  FSSL->ProxyPass = c.WebServices().ProxyPass();
  FSSL->ProxyPort = c.WebServices().ProxyPort();
  FSSL->ProxyUser = c.WebServices().ProxyUser();
  FSSL->TimeOut = c.WebServices().TimeOut();
  FSSL->TimeOutPorThread = c.WebServices().TimeOutPorThread();
  FSSL->SetSSLCryptLib(c.Geral().SSLCryptLib());
  FSSL->SetSSLHttpLib(c.Geral().SSLHttpLib());
  FSSL->SetSSLXmlSignLib(c.Geral().SSLXmlSignLib());
  FSSL->VerificarValidade = c.Certificados().VerificarValidade();
  FParamsServicosCarregados = false;
}

TOvDFe::~TOvDFe() {
  // The configuration forwards to the facade: it goes first.
  FConfiguracoes.reset();
  FSSL.reset();
}

void TOvDFe::FazerLog(const QString& Msg, bool& Tratado) {
  // Reset before anything else, so an empty message or a missing handler counts as not handled.
  // The one-argument overload also relies on it, as it passes an uninitialized flag.
  Tratado = false;
  if (!Msg.isEmpty() && OnGerarLog) OnGerarLog(Msg, Tratado);
}

// Joins the message and the cause's text with a line break, as in "Erro ao salvar.", then "Nome de
// arquivo não informado". The "ERRO: " prefix goes to the log only, not into the exception. When
// the handler sets the flag this returns normally, so callers need their own failure result, as
// Gravar has.
void TOvDFe::GerarException(const QString& Msg, const std::exception* E) {
  QString texto = Msg;
  if (E) {
    const auto* ov = dynamic_cast<const EOvException*>(E);
    texto += QStringLiteral("\r\n") + (ov ? ov->Message() : QString::fromUtf8(E->what()));
  }
  bool tratado = false;
  FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
  if (!tratado) throw EOvDFeException(texto);
}

bool TOvDFe::Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath) {
  return Gravar(NomeArquivo, ConteudoXML.toUtf8(), aPath);
}

bool TOvDFe::Gravar(const QString& NomeArquivo, const QByteArray& ConteudoXML, const QString& aPath) {
  try {
    // Backslashes become slashes first, so that Windows paths split the same way on every
    // platform.
    const QString nomeNorm = QString(NomeArquivo).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo fi(nomeNorm);
    const QString nome = nomeNorm.endsWith(QLatin1Char('/')) ? QString() : fi.fileName();
    if (nome.isEmpty()) throw EOvDFeException(QStringLiteral("Nome de arquivo não informado"));
    // A folder inside the name wins, then aPath, then PathSalvar. For example, "C:\notas\1.xml" is
    // written to C:/notas as 1.xml whatever aPath says.
    QString pasta = nomeNorm.contains(QLatin1Char('/'))
                        ? nomeNorm.left(nomeNorm.lastIndexOf(QLatin1Char('/')))
                        : QString();
    if (pasta.isEmpty()) pasta = aPath;
    if (pasta.isEmpty()) pasta = FConfiguracoes->Arquivos().PathSalvar();
    pasta = ComBarraFinal(QString(pasta).replace(QLatin1Char('\\'), QLatin1Char('/')));

    QByteArray bytes = ConteudoXML;
    bytes.replace("<-><->", "");
    bytes = ComDeclaracaoUTF8(bytes);

    if (!QDir().mkpath(pasta))
      throw EOvDFeException(QStringLiteral("Não foi possível criar a pasta: ") + pasta);
    // Written beside and renamed, so that a failure never leaves half a file.
    QSaveFile f(pasta + nome);
    // The checks stop at the first failure, and a short write counts as one. Without commit() the
    // QSaveFile discards its temporary file, so an existing file of that name stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
      throw EOvDFeException(f.errorString());
    return true;
  } catch (const std::exception& e) {
    // Throws again from here unless the log handler took the error; only then is the false below
    // reached.
    GerarException(QStringLiteral("Erro ao salvar."), &e);
    return false;
  }
}

// Null pointers mean that the part is left out. A missing mail component is thrown directly,
// without GerarException, so the log handler cannot suppress it.
void TOvDFe::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                         const QStringList* sCC, const QStringList* Anexos, QIODevice* StreamNFe,
                         const QString& NomeArq, const QStringList* sReplyTo) {
  TOvMail* mail = FMAIL.data();
  if (!mail) throw EOvDFeException(QStringLiteral("Componente OvMail não associado"));
  mail->Clear();
  mail->AddAddress(sPara, QString());
  mail->setSubject(sAssunto);
  if (sMensagem) {
    mail->Body() = *sMensagem;
    QString alt = sMensagem->join(QStringLiteral("\r\n"));
    // Every markup tag, from a "<" to the next ">", is dropped from the plain-text body.
    QString limpo;
    // The lines were joined beforehand, so a tag that spans two lines is dropped too: "<b>Nota</b>
    // 12" becomes "Nota 12".
    bool dentro = false;
    for (const QChar c : alt) {
      if (!dentro && c == QLatin1Char('<'))
        dentro = true;
      else if (dentro && c == QLatin1Char('>'))
        dentro = false;
      else if (!dentro)
        limpo += c;
    }
    // Reached with a "<" that was never closed, so it was not a tag: "valor < 10" would otherwise
    // be cut to "valor ". The search always finds one, since only a "<" sets the flag.
    if (dentro) limpo += alt.mid(alt.lastIndexOf(QLatin1Char('<')));
    mail->AltBody() = limpo.split(QStringLiteral("\r\n"));
  }
  mail->ClearAttachments();
  if (StreamNFe) mail->AddAttachment(StreamNFe, NomeArq, adAttachment);
  if (Anexos)
    for (const QString& a : *Anexos) mail->AddAttachment(a, QFileInfo(a).fileName(), adAttachment);
  if (sCC)
    for (const QString& c : *sCC) mail->AddCC(c, QString());
  if (sReplyTo)
    for (const QString& r : *sReplyTo) mail->AddReplyTo(r, QString());
  mail->Send();
}

// ---- schema files ----

QString TOvDFe::VersaoDoNomeArquivoSchema(const QString& NomeArquivo) const {
  const int p = NomeArquivo.indexOf(SeparadorVersaoSchema);
  // An empty separator would be found at position 0, so it is tested apart from the failed search.
  // With "_v", "nfe_v4.00.xsd" gives "4.00".
  if (SeparadorVersaoSchema.isEmpty() || p < 0) return {};
  const int ini = p + SeparadorVersaoSchema.size();
  const int fim = NomeArquivo.indexOf(QLatin1String(".xsd"), ini, Qt::CaseInsensitive);
  return fim < 0 ? NomeArquivo.mid(ini) : NomeArquivo.mid(ini, fim - ini);
}

QString TOvDFe::VersaoParaTexto(double Versao) const {
  // Two decimals and a dot in any locale, to match file names: 4 gives "4.00".
  return Versao > 0 ? QString::number(Versao, 'f', 2) : QString();
}

double TOvDFe::TextoParaVersao(const QString& Texto) const {
  bool ok = false;
  const double v = Texto.trimmed().toDouble(&ok);
  // Text that is not a number, such as "4,00", gives 0, which the schema search skips.
  return ok ? v : 0;
}

// Versao is the version wanted on entry and the one found on return. An exact file name is tried
// first, then the highest version not above the one wanted. When nothing fits, Versao becomes 0
// and ArqSchema is empty; an empty NomeSchema leaves both untouched.
void TOvDFe::LocalizarArquivoSchema(const QString& NomeSchema, double& Versao, QString& ArqSchema) {
  if (NomeSchema.isEmpty()) return;
  double achada = 0;
  ArqSchema.clear();
  const QString pasta = FConfiguracoes->Arquivos().PathSchemas();
  // The listing is cached per folder: files added later to the same folder are not seen while the
  // list has entries. An empty list is read again on the next call.
  if (pasta != FPastaSchemasLida) {
    FListaDeSchemas.clear();
    FPastaSchemasLida = pasta;
  }
  if (FListaDeSchemas.isEmpty()) {
    const QStringList nomes = QDir(pasta).entryList(QDir::Files);
    for (const QString& n : nomes)
      if (n.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive)) FListaDeSchemas << n;
    if (FListaDeSchemas.isEmpty())
      throw EOvDFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: ") +
                            QStringLiteral("\r\n") + pasta);
    FListaDeSchemas.sort();
  }
  const QString procurado = Versao != 0
                                ? NomeSchema + SeparadorVersaoSchema + VersaoParaTexto(Versao) + ".xsd"
                                : NomeSchema + ".xsd";
  QString arquivo;
  for (const QString& n : FListaDeSchemas)
    if (n.compare(procurado, Qt::CaseInsensitive) == 0) {
      arquivo = n;
      // With no version requested this stays 0 even though a file was found, so success shows in
      // ArqSchema, not in Versao.
      achada = Versao;
      break;
    }
  if (arquivo.isEmpty() && Versao > 0) {
    const QString prefixo = NomeSchema + SeparadorVersaoSchema;
    for (const QString& n : FListaDeSchemas) {
      // The separator is part of the prefix, so searching for "nfe" does not pick up
      // "nfeProc_v4.00.xsd".
      if (!n.startsWith(prefixo)) continue;
      const double v = TextoParaVersao(VersaoDoNomeArquivoSchema(n));
      // Asking for 4.00 among 2.00, 3.10 and 4.01 takes 2.00, then 3.10, and rejects 4.01. The
      // small margin absorbs floating-point rounding when the versions are equal.
      if (v > 0 && v > achada && v <= Versao + 1e-9) {
        achada = v;
        arquivo = n;
      }
    }
  }
  Versao = achada;
  // No separator is added, so PathSchemas has to end in one.
  if (!arquivo.isEmpty()) ArqSchema = pasta + arquivo;
}
