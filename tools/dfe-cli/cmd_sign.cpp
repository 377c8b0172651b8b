// Certificate, signature and schema subcommands: cert-info, sign, verify, validate.
// The certificate password is read from the environment variable ZUN_CERT_SENHA or, with
// --senha-stdin, from the first line of the standard input (never from the command line).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

#include "base/formato.h"
#include "cliarquivos.h"
#include "clicommand.h"
#include "fiscal/dfe/security/seguranca.h"

namespace {

using Opcoes = DfeCliOpcoes;

Opcoes LerOpcoes(const QStringList& a, const QStringList& comValor) { return LerOpcoesCli(a, comValor); }

// With --senha-stdin one line is taken and its line end dropped. The text stream may read ahead,
// so later code can't count on finding the rest of standard input. An unset environment variable
// gives an empty password, not an error.
QByteArray Senha(const Opcoes& o) {
  if (o.chaves.contains(QLatin1String("senha-stdin"))) {
    QTextStream in(stdin);
    return in.readLine().toUtf8();
  }
  return qgetenv("ZUN_CERT_SENHA");
}

// Each line goes through cliErr on its own so that each one gets the current prefix. CRLF is
// reduced to LF first, as otherwise "a\r\nb" would leave a stray carriage return after "a".
void Erro(const QString& msg) {
  for (const QString& linha : QString(msg).replace(QLatin1String("\r\n"), QLatin1String("\n")).split('\n'))
    cliErr(linha);
}

// Throws when the file can't be opened. Verify turns that into a failed note, while Sign and
// Validate let it leave their per-file function.
QByteArray LerArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvDFeException(QStringLiteral("Arquivo não encontrado: ") + caminho);
  return f.readAll();
}

// Chooses the cryptography and XML signature libraries. Each command calls it right after creating
// the facade, before the certificate, signature or schema is touched.
void PrepararFacade(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
}

int CertInfo(const QStringList& a) {
  const Opcoes o = LerOpcoes(a, {});
  if (o.posicionais.size() != 1) {
    cliErr(QStringLiteral("uso: dfe-cli cert-info ARQUIVO.pfx [--senha-stdin]"));
    return 2;
  }
  TDFeSSL ssl;
  PrepararFacade(ssl);
  ssl.SetArquivoPFX(o.posicionais[0]);
  ssl.SetSenha(Senha(o));
  // Only the loading is guarded: the path and password set above are put to use here, and a
  // failure is printed and returns 1. The certificate data is read only after this has succeeded.
  try {
    ssl.CarregarCertificado();
  } catch (const EOvDFeException& e) {
    Erro(e.Message());
    return 1;
  }
  const TDadosCertificado& d = ssl.DadosCertificado();
  cliOut(QStringLiteral("CNPJ: ") + d.CNPJ);
  cliOut(QStringLiteral("Razão social: ") + d.RazaoSocial);
  cliOut(QStringLiteral("Número de série: ") + d.NumeroSerie);
  // In this format "mm" is the month and "nn" the minutes, so they can't be swapped for each
  // other.
  cliOut(QStringLiteral("Validade: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), d.DataVenc));
  cliOut(QStringLiteral("Certificadora: ") + d.Certificadora);
  cliOut(QStringLiteral("Titular: ") + d.SubjectName());
  cliOut(QStringLiteral("Emissor: ") + d.IssuerName());
  cliOut(QStringLiteral("Impressão digital: ") + d.ThumbPrint);
  return 0;
}

// SHA-1 is used unless a switch asks for another digest; with both switches given, --sha256 wins
// because it is tested first.
TSSLDgst DigestDe(const Opcoes& o) {
  if (o.chaves.contains(QLatin1String("sha256"))) return dgstSHA256;
  if (o.chaves.contains(QLatin1String("sha512"))) return dgstSHA512;
  return dgstSHA1;
}

// One note to the standard output or to --saida; several (or --saida naming a folder) each into
// the folder under its own name, signed with the certificate loaded once.
int Sign(const QStringList& a) {
  const Opcoes o = LerOpcoes(a, {QStringLiteral("doc"), QStringLiteral("inf"), QStringLiteral("saida")});
  const QString saida = o.valores.value(QStringLiteral("saida"));
  // The first positional is the certificate and the rest are notes. With no arguments mid(1) is
  // simply empty, so the usage check below runs before posicionais[0] is read.
  const QStringList notas = o.posicionais.mid(1);
  // Folder mode applies to several notes, or to one note when --saida is an existing folder. One
  // note with a path that doesn't exist yet is written to a file of that name.
  const bool pasta = notas.size() > 1 || (!saida.isEmpty() && QFileInfo(saida).isDir());
  if (notas.isEmpty() || (pasta && saida.isEmpty())) return cliUso("sign");
  TDFeSSL ssl;
  PrepararFacade(ssl);
  ssl.SetArquivoPFX(o.posicionais[0]);
  ssl.SetSenha(Senha(o));
  ssl.SSLDgst = DigestDe(o);
  const QString doc = o.valores.value("doc", "NFe"), inf = o.valores.value("inf", "infNFe");
  // Outside folder mode the folder is passed empty, and the function below uses saida itself as
  // the destination. The lambda captures ssl by reference, so all the notes share one certificate
  // setup.
  return ParaCadaArquivoCli(notas, pasta ? saida : QString(),
                            [&](const QString& nota, const QString& naPasta) {
                              const QByteArray assinado = ssl.Assinar(LerArquivo(nota), doc, inf);
                              const QString destino = pasta ? naPasta : saida;
                              if (destino.isEmpty()) {
                                // No newline or status line is added, so standard output holds
                                // exactly the signed bytes.
                                fwrite(assinado.constData(), 1, static_cast<size_t>(assinado.size()), stdout);
                                return 0;
                              }
                              GravarSaidaCli(destino, assinado, {nota});
                              if (pasta) cliOut(QStringLiteral("gravado: ") + destino);
                              return 0;
                            });
}

// Prints true or false for each note on standard output and any explanation on the error output,
// so the verdicts can be read by a script.
int Verify(const QStringList& a) {
  const Opcoes o = LerOpcoes(a, {QStringLiteral("inf"), QStringLiteral("cas")});
  if (o.posicionais.isEmpty()) return cliUso("verify");
  TDFeSSL ssl;
  PrepararFacade(ssl);
  ssl.PathCAs = o.valores.value(QStringLiteral("cas"));
  const QString inf = o.valores.value("inf", "infNFe");
  return ParaCadaArquivoCli(o.posicionais, {}, [&](const QString& nota, const QString&) {
    QString msg;
    bool ok = false;
    // Caught per note, so an unreadable file or a facade exception becomes "false" with its reason
    // instead of leaving the function.
    try {
      ok = ssl.VerificarAssinatura(LerArquivo(nota), msg, inf);
    } catch (const EOvDFeException& e) {
      msg = e.Message();
    }
    cliOut(ok ? QStringLiteral("true") : QStringLiteral("false"));
    if (!msg.isEmpty()) Erro(msg);
    return ok ? 0 : 1;
  });
}

// The schema of a document in a schema folder, by its root element and version.
QString SchemaDaPasta(const QString& pasta, const QByteArray& xml) {
  // Finds the first start tag with a versao attribute; group 2 is the name without prefix and
  // group 3 the version. In <NFe><infNFe versao="4.00"> the NFe tag has no version, so infNFe
  // matches and leads to nfe_v4.00.xsd.
  const QRegularExpression raiz(
      QStringLiteral("<([A-Za-z_][\\w.-]*:)?([A-Za-z_][\\w.-]*)[^>]*?versao=\"([^\"]+)\""));
  const auto m = raiz.match(QString::fromUtf8(xml));
  const QString nome = m.hasMatch() ? m.captured(2) : QString();
  const QString versao = m.hasMatch() ? m.captured(3) : QStringLiteral("4.00");
  QString stem = nome;
  if (nome == QLatin1String("NFe") || nome == QLatin1String("infNFe")) stem = QStringLiteral("nfe");
  if (nome == QLatin1String("nfeProc")) stem = QStringLiteral("procNFe");
  const QString arquivo = stem + QStringLiteral("_v") + versao + QStringLiteral(".xsd");
  // The folder itself is searched before its subfolder. Names are compared without regard to case,
  // so a file named NFe_v4.00.xsd is found on a case-sensitive disk too.
  for (const QString& p : {pasta, pasta + QStringLiteral("/PL_009_V4")}) {
    const QDir dir(p);
    for (const QString& f : dir.entryList({QStringLiteral("*.xsd")}, QDir::Files))
      if (f.compare(arquivo, Qt::CaseInsensitive) == 0) return dir.filePath(f);
  }
  // Without a match the expected path is returned all the same, and it need not exist.
  return QDir(pasta).filePath(arquivo);
}

// "validate NOTA SCHEMA|PASTA", or "validate --schemas SCHEMA|PASTA NOTA..." for several notes.
int Validate(const QStringList& a) {
  const Opcoes o = LerOpcoes(a, {QStringLiteral("schemas")});
  QStringList notas = o.posicionais;
  QString schemas = o.valores.value(QStringLiteral("schemas"));
  // Without --schemas, two positionals mean a note and its schema, and takeLast removes the schema
  // from the notes. Three positionals leave schemas empty and end in the usage message; with
  // --schemas, each positional is a note.
  if (schemas.isEmpty() && notas.size() == 2) schemas = notas.takeLast();
  if (notas.isEmpty() || schemas.isEmpty()) return cliUso("validate");
  TDFeSSL ssl;
  PrepararFacade(ssl);
  return ParaCadaArquivoCli(notas, {}, [&](const QString& nota, const QString&) {
    const QByteArray xml = LerArquivo(nota);
    // For a folder the schema is chosen again for each note, so one run can mix versions; a schema
    // file applies to all the notes.
    const QString schema = QFileInfo(schemas).isDir() ? SchemaDaPasta(schemas, xml) : schemas;
    QString msg;
    if (ssl.Validar(xml, schema, msg)) {
      cliOut(QStringLiteral("válido: ") + QFileInfo(schema).fileName());
      return 0;
    }
    Erro(msg);
    return 1;
  });
}

DfeCliCommand cmdCertInfo("cert-info", "cert-info ARQUIVO.pfx - CNPJ, nome, série e validade do certificado",
                          CertInfo);
DfeCliCommand cmdSign("sign",
                      "sign ARQUIVO.pfx NOTA.xml [--saida ARQ] | sign ARQUIVO.pfx --saida PASTA NOTA.xml... "
                      "[--doc NFe] [--inf infNFe] [--sha256|--sha512] [--senha-stdin] - assina as notas "
                      "(XML-DSig; várias, cada uma na pasta com o nome do seu arquivo)",
                      Sign);
DfeCliCommand cmdVerify("verify",
                        "verify NOTA.xml... [--inf infNFe] [--cas CA] - confere a assinatura das notas",
                        Verify);
DfeCliCommand cmdValidate("validate",
                          "validate NOTA.xml SCHEMA|PASTA | validate --schemas SCHEMA|PASTA NOTA.xml... - "
                          "valida as notas contra o schema",
                          Validate);

}  // namespace
