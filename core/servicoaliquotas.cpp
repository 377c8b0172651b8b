#include "core/servicoaliquotas.h"

#include <curl/curl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "base/excecoes.h"

QString TConfServicoAliquotas::Url() const {
  QString caminho = Caminho;
  if (!caminho.startsWith(QLatin1Char('/'))) caminho.prepend(QLatin1Char('/'));
  return QStringLiteral("http://%1:%2%3").arg(Servidor).arg(Porta).arg(caminho);
}

namespace {
size_t recebe(char* dados, size_t tamanho, size_t n, void* destino) {
  static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
  return tamanho * n;
}
}  // namespace

long TServicoAliquotasHttp::envia(const QByteArray& corpo, QByteArray& resposta, QString& erro) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
  if (!c) {
    erro = QStringLiteral("Não foi possível iniciar o cliente HTTP");
    return 0;
  }
  const QByteArray url = conf_.Url().toUtf8();
  const QByteArray usuario = conf_.Usuario.toUtf8(), senha = conf_.Senha.toUtf8();
  curl_slist* cabecalhos = curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");
  curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
  curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, cabecalhos);
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, corpo.constData());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, long(corpo.size()));
  curl_easy_setopt(c.get(), CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
  curl_easy_setopt(c.get(), CURLOPT_USERNAME, usuario.constData());
  curl_easy_setopt(c.get(), CURLOPT_PASSWORD, senha.constData());
  curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, conf_.TempoLimiteMs);
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &recebe);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &resposta);
  const CURLcode r = curl_easy_perform(c.get());
  curl_slist_free_all(cabecalhos);
  if (r != CURLE_OK) {
    erro = QString::fromUtf8(curl_easy_strerror(r));
    return 0;
  }
  long status = 0;
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool TServicoAliquotasHttp::Conectar() {
  QByteArray resposta;
  QString erro;
  return envia(QByteArrayLiteral("SELECT 1 FROM RDB$DATABASE"), resposta, erro) == 200;
}

QList<QVariantMap> TServicoAliquotasHttp::Consultar(const QString& sql) {
  QByteArray resposta;
  QString erro;
  const long status = envia(sql.toUtf8(), resposta, erro);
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
