/*
 * Runs a Python server as a child process and reads back the requests it logged. The scenario and
 * the log share one temporary folder, and the port the script announces feeds baseUrl(), which is
 * usable only between a successful start() and stop().
 */
#include "sefazstandin.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "testenv.h"

namespace zuntest {

SefazStandIn::~SefazStandIn() { stop(); }

bool SefazStandIn::start(const QString& scenarioJson, const QString& serverCertPem,
                         const QString& serverKeyPem, const QString& clientCaPem, QString* erro) {
  stop();
  dir_ = makeTempDir(QStringLiteral("sefaz"));
  const QString scenario = dir_ + QStringLiteral("/scenario.json");
  writeFile(scenario, scenarioJson.toUtf8());
  proc_ = std::make_unique<QProcess>();
  // Keeps standard error apart, so that erro receives only that text.
  proc_->setProcessChannelMode(QProcess::SeparateChannels);
  proc_->start(systemPython(), {supportDir() + QStringLiteral("/sefaz_standin.py"), QStringLiteral("--cert"),
                                serverCertPem, QStringLiteral("--key"), serverKeyPem, QStringLiteral("--ca"),
                                clientCaPem, QStringLiteral("--scenario"), scenario, QStringLiteral("--log"),
                                dir_ + QStringLiteral("/log.jsonl")});
  port_ = portaAnunciada(*proc_);
  if (port_ > 0) return true;
  // Must be read before stop(), which destroys the process object.
  if (erro) *erro = QString::fromUtf8(proc_->readAllStandardError());
  stop();
  return false;
}

void SefazStandIn::stop() {
  if (proc_) {
    proc_->kill();
    proc_->waitForFinished(5000);
    proc_.reset();
  }
  port_ = 0;
}

QString SefazStandIn::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

QJsonArray SefazStandIn::requests() const {
  QJsonArray out;
  // stop() leaves dir_ set, so the log can still be read after the server has ended.
  const QList<QByteArray> linhas = readFile(dir_ + QStringLiteral("/log.jsonl")).split('\n');
  for (const QByteArray& l : linhas)
    if (!l.trimmed().isEmpty()) out.append(QJsonDocument::fromJson(l).object());
  return out;
}

// For path "/x", results {"a"} and no delay this gives
// {"paths":{"/x":[{"status":200,"result":"a"}]}}; delay appears only when positive.
QString scenarioResults(const QString& path, const QStringList& results, double delaySeconds) {
  QJsonArray answers;
  for (const QString& r : results) {
    QJsonObject a{{QStringLiteral("status"), 200}, {QStringLiteral("result"), r}};
    if (delaySeconds > 0) a.insert(QStringLiteral("delay"), delaySeconds);
    answers.append(a);
  }
  QJsonObject paths{{path, answers}};
  return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("paths"), paths}}).toJson());
}

}  // namespace zuntest
