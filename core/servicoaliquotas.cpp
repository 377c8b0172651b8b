/*
 * Sends SQL text to the rate table service by HTTP POST and turns the JSON answer into rows. Both
 * public calls go through envia, which builds the request from the settings and reduces the
 * outcome to a status, 0 standing for no complete answer. Conectar turns that into true or false,
 * while Consultar raises on anything but 200.
 */
#include "core/servicoaliquotas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/excecoes.h"
#include "net/transferenciacurl.h"

namespace {
const QLatin1String kHttp("http://"), kHttps("https://");
}

// Plain HTTP has to be asked for: a bare host name, and even an empty setting, counts as HTTPS.
bool TConfServicoAliquotas::Https() const {
  return !Servidor.trimmed().startsWith(kHttp, Qt::CaseInsensitive);
}

QString TConfServicoAliquotas::Url() const {
  QString host = Servidor.trimmed();
  for (const QLatin1String& esquema : {kHttp, kHttps})
    if (host.startsWith(esquema, Qt::CaseInsensitive)) host = host.mid(esquema.size());
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  QString caminho = Caminho;
  if (!caminho.startsWith(QLatin1Char('/'))) caminho.prepend(QLatin1Char('/'));
  // The path is inserted last, since a later arg() would take an escape such as "%20" in it for a
  // place marker.
  return QStringLiteral("%1%2:%3%4").arg(Https() ? kHttps : kHttp, host).arg(Porta).arg(caminho);
}

long TServicoAliquotasHttp::envia(const QByteArray& corpo, QByteArray& resposta) {
  // Either field alone makes it a login, and the check comes before the request exists, so nothing
  // has been sent when it raises.
  const bool comLogin = !conf_.Usuario.isEmpty() || !conf_.Senha.isEmpty();
  if (comLogin && !conf_.Https())
    throw EOvException(
        QStringLiteral("O servidor da tabela de alíquotas está configurado sem HTTPS (%1): o usuário e a "
                       "senha não são enviados sem criptografia.")
            .arg(conf_.Servidor.trimmed()));
  zun::net::TPedidoHttp pedido;
  pedido.Metodo = "POST";
  pedido.Url = conf_.Url();
  pedido.Protocolos = {conf_.Https() ? QStringLiteral("https") : QStringLiteral("http")};
  pedido.Cabecalhos << "Content-Type: text/plain; charset=utf-8";
  pedido.Corpo = corpo;
  pedido.UserAgent.clear();
  if (comLogin) {
    pedido.Usuario = conf_.Usuario.toUtf8();
    pedido.Senha = conf_.Senha.toUtf8();
  }
  pedido.ArquivoCAs = conf_.ArquivoCAs;
  if (conf_.TempoLimiteMs > 0) {
    pedido.TempoTotalMs = conf_.TempoLimiteMs;
    pedido.TempoConexaoMs = conf_.TempoLimiteMs;
  }
  if (Progresso)
    pedido.Progresso = [this](qint64 recebidos, qint64 total, qint64, qint64) {
      return Progresso(recebidos, total);
    };
  zun::net::TTransferenciaCurl transferencia;
  const zun::net::TRespostaHttp r = transferencia.Executar(pedido);
  // Tested before Completa(), so that a cancelled call is not reported as an unreachable server.
  if (r.Cancelado) throw EOvException(QStringLiteral("A consulta à tabela de alíquotas foi cancelada."));
  if (!r.Completa()) return 0;
  resposta = r.Corpo;
  return r.Status;
}

// RDB$DATABASE is Firebird's one-row system table, so the query depends on no table of the
// program. A cancelled call or a login without HTTPS still raises instead of giving false.
bool TServicoAliquotasHttp::Conectar() {
  QByteArray resposta;
  return envia(QByteArrayLiteral("SELECT 1 FROM RDB$DATABASE"), resposta) == 200;
}

QList<QVariantMap> TServicoAliquotasHttp::Consultar(const QString& sql) {
  QByteArray resposta;
  const long status = envia(sql.toUtf8(), resposta);
  if (status != 200)
    throw EOvException(
        status == 0
            ? QStringLiteral("Não foi possível conectar com o servidor")
            : QStringLiteral("O servidor da tabela de alíquotas respondeu com o erro %1").arg(status));
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(resposta, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isArray())
    throw EOvException(QStringLiteral("A resposta do servidor da tabela de alíquotas não pôde ser lida"));
  QList<QVariantMap> linhas;
  for (const QJsonValue& v : doc.array()) {
    QVariantMap m;
    const QJsonObject o = v.toObject();
    // Upper-case keys let callers look up columns whatever case the server uses. An array element
    // that is not an object gives an empty row.
    for (auto it = o.begin(); it != o.end(); ++it) m.insert(it.key().toUpper(), it.value().toVariant());
    linhas << m;
  }
  return linhas;
}
