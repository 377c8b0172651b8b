/*
 * Runs a Python HTTP server as a child process for one test and reads back what it logged. Iniciar
 * writes the routes to a scenario file in a temporary folder, starts the script with it and a log
 * path, adds a certificate pair for HTTPS, and takes the port the process announces. Url relies on
 * the port and scheme stored by Iniciar, so it is of use only after a successful start. Pedidos
 * reads the log from that folder, which Parar leaves in place.
 */
#include "httpstandin.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "standincerts.h"
#include "testcerts.h"
#include "testenv.h"

namespace zuntest {

namespace {

// A certificate of the test CA that names only "outro.invalido": a host-name mismatch on 127.0.0.1.
struct CertOutroHost {
  QString pem, key;
};

// The function-local static is built on the first call, so openssl makes this pair once per
// program run.
const CertOutroHost& certOutroHost() {
  static CertOutroHost c = [] {
    CertOutroHost r;
    const TestCerts& t = testCerts();
    const QString dir = makeTempDir(QStringLiteral("standinhost"));
    r.key = dir + QStringLiteral("/host.key");
    r.pem = dir + QStringLiteral("/host.pem");
    const QString csr = dir + QStringLiteral("/host.csr");
    auto p = run(QStringLiteral("openssl"), {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", r.key, "-out",
                                             csr, "-subj", "/CN=outro.invalido"});
    writeFile(dir + QStringLiteral("/san.ext"), "subjectAltName=DNS:outro.invalido\n");
    if (p.exitCode == 0)
      p = run(QStringLiteral("openssl"),
              {"x509", "-req", "-in", csr, "-CA", t.ca.certPem, "-CAkey", t.ca.keyPem, "-CAcreateserial",
               "-days", "30", "-out", r.pem, "-extfile", dir + QStringLiteral("/san.ext")});
    // p holds the signing run, or the request run when that failed and signing was skipped.
    // ADD_FAILURE marks the test failed without returning, which a fatal assertion could not do in
    // a lambda that returns a value.
    if (p.exitCode != 0)
      ADD_FAILURE() << "openssl could not make the mismatched certificate: " << p.err.toStdString();
    return r;
  }();
  return c;
}

// Pairs go into an array rather than an object, so order and repeated names survive, for example
// two Set-Cookie headers.
QJsonArray paresCabecalhos(const HttpStandIn::Cabecalhos& cabecalhos) {
  QJsonArray a;
  for (const auto& [nome, valor] : cabecalhos) a.append(QJsonArray{nome, valor});
  return a;
}

}  // namespace

HttpStandIn::~HttpStandIn() { Parar(); }

QJsonObject HttpStandIn::Resposta(int status, const QString& corpo, const Cabecalhos& cabecalhos) {
  return QJsonObject{{QStringLiteral("status"), status},
                     {QStringLiteral("body"), corpo},
                     {QStringLiteral("headers"), paresCabecalhos(cabecalhos)}};
}

// A JSON string cannot carry arbitrary bytes, so the body travels as Base64 under its own key.
QJsonObject HttpStandIn::RespostaBytes(int status, const QByteArray& corpo, const Cabecalhos& cabecalhos) {
  return QJsonObject{{QStringLiteral("status"), status},
                     {QStringLiteral("body_b64"), QString::fromLatin1(corpo.toBase64())},
                     {QStringLiteral("headers"), paresCabecalhos(cabecalhos)}};
}

QJsonObject HttpStandIn::Redirecionar(int status, const QString& destino) {
  return Resposta(status, QString(), {{QStringLiteral("Location"), destino}});
}

QString HttpStandIn::CaTestePem() { return testCerts().ca.certPem; }

bool HttpStandIn::Iniciar(const QMap<QString, QList<QJsonObject>>& rotas, Tls tls, QString* erro,
                          const QJsonObject& padrao) {
  // Ends the process of an earlier start, so one object can be started again.
  Parar();
  semTls10_ = false;
  dir_ = makeTempDir(QStringLiteral("httpstandin"));
  QJsonObject caminhos;
  for (auto it = rotas.begin(); it != rotas.end(); ++it) {
    QJsonArray respostas;
    for (const QJsonObject& r : it.value()) respostas.append(r);
    caminhos.insert(it.key(), respostas);
  }
  QJsonObject cenario{{QStringLiteral("routes"), caminhos}};
  if (!padrao.isEmpty()) cenario.insert(QStringLiteral("default"), padrao);
  const QString arquivo = dir_ + QStringLiteral("/scenario.json");
  writeFile(arquivo, QJsonDocument(cenario).toJson());

  QStringList args{supportDir() + QStringLiteral("/http_standin.py"), QStringLiteral("--scenario"), arquivo,
                   QStringLiteral("--log"), dir_ + QStringLiteral("/log.jsonl")};
  https_ = tls != Tls::Nenhum;
  if (https_) {
    const StandInCerts& c = standInCerts();
    QString pem = c.serverPem, key = c.serverKey;
    // CaTeste and SomenteTls10 keep the server pair chosen above.
    if (tls == Tls::OutraCa) {
      pem = c.foreignPem;
      key = c.foreignKey;
    } else if (tls == Tls::OutroHost) {
      pem = certOutroHost().pem;
      key = certOutroHost().key;
    }
    args << QStringLiteral("--cert") << pem << QStringLiteral("--key") << key;
    if (tls == Tls::SomenteTls10) args << QStringLiteral("--tls10");
  }
  proc_ = std::make_unique<QProcess>();
  proc_->start(systemPython(), args);
  porta_ = portaAnunciada(*proc_);
  if (porta_ > 0) return true;
  // The exit code and the whole error text are settled only once the process has ended.
  proc_->waitForFinished(5000);
  // The exit code means something only after a normal exit, hence both tests.
  semTls10_ = proc_->exitStatus() == QProcess::NormalExit && proc_->exitCode() == 3;
  // Read before Parar, which destroys the process object.
  if (erro) *erro = QString::fromUtf8(proc_->readAllStandardError());
  Parar();
  return false;
}

// Does nothing harmful when called twice or before any start: without a process it just zeroes the
// port.
void HttpStandIn::Parar() {
  if (proc_) {
    proc_->kill();
    proc_->waitForFinished(5000);
    proc_.reset();
  }
  porta_ = 0;
}

// The path is filled in last, because a later arg call would take a "%1" or "%20" inside it for a
// place marker.
QString HttpStandIn::Url(const QString& caminho) const {
  return QStringLiteral("%1://127.0.0.1:%2%3")
      .arg(https_ ? QStringLiteral("https") : QStringLiteral("http"))
      .arg(porta_)
      .arg(caminho);
}

// Parses the log anew at each call, one JSON object per line; the blank piece after the final line
// break is skipped.
QJsonArray HttpStandIn::Pedidos() const {
  QJsonArray out;
  for (const QByteArray& l : readFile(dir_ + QStringLiteral("/log.jsonl")).split('\n'))
    if (!l.trimmed().isEmpty()) out.append(QJsonDocument::fromJson(l).object());
  return out;
}

// The first match wins when a name repeats.
QString HttpStandIn::Cabecalho(const QJsonObject& pedido, const QString& nome) {
  for (const QJsonValue& v : pedido.value(QStringLiteral("headers")).toArray()) {
    const QJsonArray par = v.toArray();
    if (par.at(0).toString().compare(nome, Qt::CaseInsensitive) == 0) return par.at(1).toString();
  }
  return {};
}

}  // namespace zuntest
