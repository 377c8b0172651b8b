#pragma once
// Starts the tax-authority stand-in (sefaz_standin.py) on a free loopback port for one test
// and reads back the requests it received.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <memory>

namespace zuntest {

class SefazStandIn {
 public:
  SefazStandIn() = default;
  ~SefazStandIn();
  SefazStandIn(const SefazStandIn&) = delete;
  SefazStandIn& operator=(const SefazStandIn&) = delete;

  // scenario: the JSON text described in sefaz_standin.py; the server's certificate and key,
  // and the CA whose client certificates it accepts, as PEM files. False (and *erro) on failure.
  bool start(const QString& scenarioJson, const QString& serverCertPem, const QString& serverKeyPem,
             const QString& clientCaPem, QString* erro = nullptr);
  void stop();

  int port() const { return port_; }
  // "https://127.0.0.1:<port>"
  QString baseUrl() const;
  // Every request received so far, in order: path, headers, body, body_b64, client_subject,
  // time, and inflated (the text of a compressed message) when there was one.
  QJsonArray requests() const;

 private:
  std::unique_ptr<QProcess> proc_;
  QString dir_;
  int port_ = 0;
};

// Builds the scenario text of one path answered in turn by the given result texts (wrapped
// in the SOAP envelope of the service named by the path's last segment).
QString scenarioResults(const QString& path, const QStringList& results, double delaySeconds = 0);

}  // namespace zuntest
