#pragma once
// An NF-e component pointed at the tax-authority stand-in for the key query, voiding and
// registry tests: store certificate, homologation in SP, the stand-in's paths in place of the
// endpoint table's addresses, every file under one temporary folder.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "base/excecoes.h"
#include "fiscal/dfe/ovnfe.h"
#include "qt_gtest_print.h"
#include "sefazstandin.h"
#include "standincerts.h"
#include "testcerts.h"
#include "testenv.h"
#include "tests/support/nfe/componentenfe.h"

namespace zuntest {

// One answer of the stand-in: the result text inside the SOAP envelope of the path's service.
inline QJsonObject RespostaSefaz(const QString& resultado) {
  return QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("result"), resultado}};
}

struct SefazConsultas {
  SefazStandIn servidor;
  QString pasta = makeTempDir(QStringLiteral("consultas"));
  QStringList log;

  // paths: stand-in path -> list of answers. Fails the test when the stand-in does not start.
  bool Iniciar(const QJsonObject& caminhos) {
    const auto& c = standInCerts();
    const QString cenario =
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("paths"), caminhos}}).toJson());
    QString erro;
    const bool ok = servidor.start(cenario, c.serverPem, c.serverKey, testCerts().ca.certPem, &erro);
    EXPECT_TRUE(ok) << erro.toStdString();
    return ok;
  }

  // Points the component at the stand-in: every line of servicos is "Service_version=/path".
  void Configurar(TOvNFe& nfe, const QStringList& servicos,
                  const QString& secao = QStringLiteral("[NFe_SP_H]")) {
    ConfigurarComponenteNFe(nfe, testCerts().loja);
    TConfiguracoesNFe& c = nfe.Configuracoes();
    QStringList params{secao};
    for (const QString& s : servicos) {
      const int igual = int(s.indexOf(QLatin1Char('=')));
      params << s.left(igual + 1) + servidor.baseUrl() + s.mid(igual + 1);
    }
    c.WebServices().SetParams(params);
    c.Arquivos().SetPathSalvar(pasta + QStringLiteral("/Docs"));
    c.Arquivos().PathInu = pasta + QStringLiteral("/Inu");
    c.Arquivos().PathNFe = pasta + QStringLiteral("/NFe");
    nfe.OnGerarLog = [this](const QString& l, bool&) { log << l; };
  }

  QJsonArray Pedidos() const { return servidor.requests(); }
};

// The message of the EOvException that f raises; empty when it raises nothing.
template <typename F>
QString MensagemDe(F&& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

}  // namespace zuntest
