#include "core/servicoaliquotas.h"

#include <curl/curl.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "base/excecoes.h"

namespace {
const QLatin1String kHttp("http://"), kHttps("https://");
}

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
  return QStringLiteral("%1%2:%3%4").arg(Https() ? kHttps : kHttp, host).arg(Porta).arg(caminho);
}

namespace {
size_t recebe(char* dados, size_t tamanho, size_t n, void* destino) {
  static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
  return tamanho * n;
}

int progresso(void* dados, curl_off_t total, curl_off_t recebidos, curl_off_t, curl_off_t) {
  const auto* p = static_cast<const TProgressoServico*>(dados);
  return (*p)(qint64(recebidos), qint64(total)) ? 0 : 1;
}
}  // namespace

long TServicoAliquotasHttp::envia(const QByteArray& corpo, QByteArray& resposta) {
  const bool comLogin = !conf_.Usuario.isEmpty() || !conf_.Senha.isEmpty();
  if (comLogin && !conf_.Https())
    throw EOvException(
        QStringLiteral("O servidor da tabela de alíquotas está configurado sem HTTPS (%1): o usuário e a "
                       "senha não são enviados sem criptografia.")
            .arg(conf_.Servidor.trimmed()));
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
  if (!c) return 0;
  const QByteArray url = conf_.Url().toUtf8();
  const QByteArray usuario = conf_.Usuario.toUtf8(), senha = conf_.Senha.toUtf8();
  const QByteArray cas = conf_.ArquivoCAs.trimmed().toLocal8Bit();
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(
      curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8"), &curl_slist_free_all);
  curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
  curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, conf_.Https() ? "https" : "http");
  curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, cabecalhos.get());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, corpo.constData());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, long(corpo.size()));
  if (comLogin) {
    curl_easy_setopt(c.get(), CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(c.get(), CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c.get(), CURLOPT_PASSWORD, senha.constData());
  }
  curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c.get(), CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  if (!cas.isEmpty())
    curl_easy_setopt(c.get(), QFileInfo(conf_.ArquivoCAs.trimmed()).isDir() ? CURLOPT_CAPATH : CURLOPT_CAINFO,
                     cas.constData());
  if (conf_.TempoLimiteMs > 0) {
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, conf_.TempoLimiteMs);
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT_MS, conf_.TempoLimiteMs);
  }
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &recebe);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &resposta);
  if (Progresso) {
    curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, &progresso);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFODATA, &Progresso);
  }
  const CURLcode r = curl_easy_perform(c.get());
  if (r == CURLE_ABORTED_BY_CALLBACK)
    throw EOvException(QStringLiteral("A consulta à tabela de alíquotas foi cancelada."));
  if (r != CURLE_OK) return 0;
  long status = 0;
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
  return status;
}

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
    for (auto it = o.begin(); it != o.end(); ++it) m.insert(it.key().toUpper(), it.value().toVariant());
    linhas << m;
  }
  return linhas;
}
