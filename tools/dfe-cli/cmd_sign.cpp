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
#include "clicommand.h"
#include "clicomponente.h"
#include "fiscal/dfe/security/seguranca.h"

namespace {

using Opcoes = DfeCliOpcoes;

Opcoes LerOpcoes(const QStringList& a, const QStringList& comValor) { return LerOpcoesCli(a, comValor); }

QByteArray Senha(const Opcoes& o) {
  if (o.chaves.contains(QLatin1String("senha-stdin"))) {
    QTextStream in(stdin);
    return in.readLine().toUtf8();
  }
  return qgetenv("ZUN_CERT_SENHA");
}

void Erro(const QString& msg) {
  for (const QString& linha : QString(msg).replace(QLatin1String("\r\n"), QLatin1String("\n")).split('\n'))
    cliErr(linha);
}

QByteArray LerArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvDFeException(QStringLiteral("Arquivo não encontrado: ") + caminho);
  return f.readAll();
}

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
  cliOut(QStringLiteral("Validade: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), d.DataVenc));
  cliOut(QStringLiteral("Certificadora: ") + d.Certificadora);
  cliOut(QStringLiteral("Titular: ") + d.SubjectName());
  cliOut(QStringLiteral("Emissor: ") + d.IssuerName());
  cliOut(QStringLiteral("Impressão digital: ") + d.ThumbPrint);
  return 0;
}

TSSLDgst DigestDe(const Opcoes& o) {
  if (o.chaves.contains(QLatin1String("sha256"))) return dgstSHA256;
  if (o.chaves.contains(QLatin1String("sha512"))) return dgstSHA512;
  return dgstSHA1;
}

int Sign(const QStringList& a) {
  const Opcoes o = LerOpcoes(a, {QStringLiteral("doc"), QStringLiteral("inf"), QStringLiteral("saida")});
  if (o.posicionais.size() != 2) {
    cliErr(
        QStringLiteral("uso: dfe-cli sign ARQUIVO.pfx NOTA.xml [--saida ARQ] [--doc NFe] [--inf infNFe] "
                       "[--sha256|--sha512] [--senha-stdin]"));
    return 2;
  }
  TDFeSSL ssl;
  PrepararFacade(ssl);
  ssl.SetArquivoPFX(o.posicionais[0]);
  ssl.SetSenha(Senha(o));
  ssl.SSLDgst = DigestDe(o);
  try {
    const QByteArray assinado = ssl.Assinar(LerArquivo(o.posicionais[1]), o.valores.value("doc", "NFe"),
                                            o.valores.value("inf", "infNFe"));
    const QString saida = o.valores.value(QStringLiteral("saida"));
    if (saida.isEmpty()) {
      fwrite(assinado.constData(), 1, static_cast<size_t>(assinado.size()), stdout);
      return 0;
    }
    GravarSaidaCli(saida, assinado, {o.posicionais[1]});
  } catch (const EOvDFeException& e) {
    Erro(e.Message());
    return 1;
  }
  return 0;
}

int Verify(const QStringList& a) {
  const Opcoes o = LerOpcoes(a, {QStringLiteral("inf"), QStringLiteral("cas")});
  if (o.posicionais.size() != 1) {
    cliErr(QStringLiteral("uso: dfe-cli verify NOTA.xml [--inf infNFe] [--cas CA.pem|PASTA]"));
    return 2;
  }
  TDFeSSL ssl;
  PrepararFacade(ssl);
  ssl.PathCAs = o.valores.value(QStringLiteral("cas"));
  QString msg;
  try {
    const bool ok =
        ssl.VerificarAssinatura(LerArquivo(o.posicionais[0]), msg, o.valores.value("inf", "infNFe"));
    cliOut(ok ? QStringLiteral("true") : QStringLiteral("false"));
    if (!msg.isEmpty()) Erro(msg);
    return ok ? 0 : 1;
  } catch (const EOvDFeException& e) {
    cliOut(QStringLiteral("false"));
    Erro(e.Message());
    return 1;
  }
}

// The schema of a document in a schema folder, by its root element and version.
QString SchemaDaPasta(const QString& pasta, const QByteArray& xml) {
  const QRegularExpression raiz(
      QStringLiteral("<([A-Za-z_][\\w.-]*:)?([A-Za-z_][\\w.-]*)[^>]*?versao=\"([^\"]+)\""));
  const auto m = raiz.match(QString::fromUtf8(xml));
  const QString nome = m.hasMatch() ? m.captured(2) : QString();
  const QString versao = m.hasMatch() ? m.captured(3) : QStringLiteral("4.00");
  QString stem = nome;
  if (nome == QLatin1String("NFe") || nome == QLatin1String("infNFe")) stem = QStringLiteral("nfe");
  if (nome == QLatin1String("nfeProc")) stem = QStringLiteral("procNFe");
  const QString arquivo = stem + QStringLiteral("_v") + versao + QStringLiteral(".xsd");
  for (const QString& p : {pasta, pasta + QStringLiteral("/PL_009_V4")}) {
    const QDir dir(p);
    for (const QString& f : dir.entryList({QStringLiteral("*.xsd")}, QDir::Files))
      if (f.compare(arquivo, Qt::CaseInsensitive) == 0) return dir.filePath(f);
  }
  return QDir(pasta).filePath(arquivo);
}

int Validate(const QStringList& a) {
  const Opcoes o = LerOpcoes(a, {});
  if (o.posicionais.size() != 2) {
    cliErr(QStringLiteral("uso: dfe-cli validate NOTA.xml SCHEMA.xsd|PASTA_DE_SCHEMAS"));
    return 2;
  }
  TDFeSSL ssl;
  PrepararFacade(ssl);
  try {
    const QByteArray xml = LerArquivo(o.posicionais[0]);
    QString schema = o.posicionais[1];
    if (QFileInfo(schema).isDir()) schema = SchemaDaPasta(schema, xml);
    QString msg;
    if (ssl.Validar(xml, schema, msg)) {
      cliOut(QStringLiteral("válido: ") + QFileInfo(schema).fileName());
      return 0;
    }
    Erro(msg);
  } catch (const EOvDFeException& e) {
    Erro(e.Message());
  }
  return 1;
}

DfeCliCommand cmdCertInfo("cert-info", "cert-info ARQUIVO.pfx - CNPJ, nome, série e validade do certificado",
                          CertInfo);
DfeCliCommand cmdSign("sign", "sign ARQUIVO.pfx NOTA.xml [--saida ARQ] - assina a nota (XML-DSig)", Sign);
DfeCliCommand cmdVerify("verify", "verify NOTA.xml [--inf infNFe] [--cas CA] - confere a assinatura", Verify);
DfeCliCommand cmdValidate("validate", "validate NOTA.xml SCHEMA|PASTA - valida a nota contra o schema",
                          Validate);

}  // namespace
