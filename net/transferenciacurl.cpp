// The libcurl request layer: one easy handle per owner (its cookies), reset before each request.
#include "net/transferenciacurl.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace zun::net {

namespace {

// A local once_flag makes the global set-up run a single time, even when owners are constructed on
// several threads at once. It has to come before the first curl_easy_init, so the constructor
// calls it first.
void IniciarCurl() {
  static std::once_flag uma;
  std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one Executar call, kept on its stack and handed to the libcurl callbacks as their user
// pointer. They read the request through it and leave here what the result code alone would not
// tell.
struct Andamento {
  const TPedidoHttp* pedido = nullptr;
  TRespostaHttp* resposta = nullptr;
  QFile* arquivo = nullptr;
  bool falhaEscrita = false;
  bool cancelado = false;
  bool contextoTls = false;  // a TLS connection was begun for this request
};

// Sends each piece of the body to one destination: Receber first, then the open file, else memory.
// libcurl takes a return other than the size offered as a write error and ends the transfer.
size_t GravarCorpo(char* dados, size_t tamanho, size_t n, void* user) {
  auto* a = static_cast<Andamento*>(user);
  const size_t total = tamanho * n;
  if (a->pedido->Receber) {
    if (!a->pedido->Receber(dados, qint64(total))) return 0;  // a write error
  } else if (a->arquivo) {
    if (a->arquivo->write(dados, qint64(total)) != qint64(total)) {
      // Set apart from a refusal by Receber, since both reach Executar as the same libcurl result
      // code.
      a->falhaEscrita = true;
      return 0;
    }
  } else {
    a->resposta->Corpo.append(dados, qsizetype(total));
  }
  return total;
}

// Keeps the header lines of the last answer: a new status line (after a 100 Continue or a
// proxy's answer) starts them again.
size_t GravarCabecalho(char* dados, size_t tamanho, size_t n, void* user) {
  auto* a = static_cast<Andamento*>(user);
  const size_t total = tamanho * n;
  QByteArray linha(dados, qsizetype(total));
  while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
  if (linha.startsWith("HTTP/")) {
    a->resposta->Cabecalhos.clear();
    // The reason phrase starts after the second space: in "HTTP/1.1 404 Not Found" the spaces are
    // at 8 and 12, so mid(13) gives "Not Found". A status line without a second space gives an
    // empty phrase.
    const int primeiro = int(linha.indexOf(' '));
    const int segundo = primeiro < 0 ? -1 : int(linha.indexOf(' ', primeiro + 1));
    a->resposta->TextoStatus = segundo < 0 ? QByteArray() : linha.mid(segundo + 1).trimmed();
  } else if (!linha.isEmpty()) {
    a->resposta->Cabecalhos << linha;
  }
  // The full size is returned, not that of the shortened line, or libcurl would stop with an
  // error.
  return total;
}

// libcurl calls this repeatedly, also while no data moves, so a set Abortar flag takes effect at
// the next call rather than at once. libcurl passes each total before its count; the request's
// callback wants the count first, hence the swap.
int Progresso(void* user, curl_off_t totalRec, curl_off_t rec, curl_off_t totalEnv, curl_off_t env) {
  auto* a = static_cast<Andamento*>(user);
  const TPedidoHttp& p = *a->pedido;
  if ((p.Abortar && p.Abortar->load()) || (p.Progresso && !p.Progresso(rec, totalRec, env, totalEnv))) {
    a->cancelado = true;
    return 1;
  }
  return 0;
}

// Runs when libcurl prepares the TLS context of a new connection, before the handshake. An error
// returned here makes that connection fail, so a client certificate that could not be loaded stops
// the request.
CURLcode AjustarContexto(CURL*, void* sslctx, void* user) {
  auto* a = static_cast<Andamento*>(user);
  a->contextoTls = true;
  if (a->pedido->AjustarContextoTLS && !a->pedido->AjustarContextoTLS(sslctx)) return CURLE_SSL_CERTPROBLEM;
  return CURLE_OK;
}

}  // namespace

// The colon is part of the searched prefix, so "Content" does not match a "Content-Type:" line.
// For "Content-Length: 42" the prefix has 15 characters and the rest, " 42", is trimmed to "42".
QByteArray TRespostaHttp::Cabecalho(const QByteArray& nome) const {
  const QByteArray procura = nome.toLower() + ':';
  for (const QByteArray& linha : Cabecalhos)
    if (linha.toLower().startsWith(procura)) return linha.mid(procura.size()).trimmed();
  return {};
}

struct TTransferenciaCurl::Dados {
  CURL* curl = nullptr;
};

// curl_easy_init may return null. The constructor raises nothing then; Executar reports
// CURLE_FAILED_INIT and the other methods test the handle.
TTransferenciaCurl::TTransferenciaCurl() : d_(std::make_unique<Dados>()) {
  IniciarCurl();
  d_->curl = curl_easy_init();
}

TTransferenciaCurl::~TTransferenciaCurl() {
  if (d_->curl) curl_easy_cleanup(d_->curl);
}

// "ALL" is libcurl's own command for emptying the cookie store in memory; the handle and its open
// connections stay usable.
void TTransferenciaCurl::LimparCookies() {
  if (d_->curl) curl_easy_setopt(d_->curl, CURLOPT_COOKIELIST, "ALL");
}

// Blocks until the transfer ends. Failures come back in the answer's fields, and an HTTP error
// status such as 404 still counts as a completed transfer. The handle serves one request at a
// time, so an instance must not run two from different threads at once.
TRespostaHttp TTransferenciaCurl::Executar(const TPedidoHttp& pedido) {
  TRespostaHttp resposta;
  CURL* curl = d_->curl;
  if (!curl) {
    resposta.CodigoErro = CURLE_FAILED_INIT;
    resposta.TextoErro = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
    return resposta;
  }
  // A reset keeps the cookies, connections and TLS sessions of the handle.
  curl_easy_reset(curl);

  QFile arquivo(pedido.ArquivoDestino);
  Andamento a;
  a.pedido = &pedido;
  a.resposta = &resposta;
  if (!pedido.ArquivoDestino.isEmpty()) {
    // Opened before the request goes out: without a resume offset the old content is lost even if
    // the connection then fails. With one, the new bytes must follow those already there, hence
    // Append.
    const QIODevice::OpenMode modo = pedido.RetomarDe > 0 ? QIODevice::WriteOnly | QIODevice::Append
                                                          : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!arquivo.open(modo)) {
      resposta.CodigoErro = CURLE_WRITE_ERROR;
      resposta.TextoErro = arquivo.errorString();
      return resposta;
    }
    a.arquivo = &arquivo;
  }

  char erro[CURL_ERROR_SIZE] = {0};
  const QByteArray url = pedido.Url.toUtf8();
  const QByteArray protocolos = pedido.Protocolos.join(QLatin1Char(',')).toLatin1();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  // A URL without a scheme is taken as http instead of letting libcurl guess from the host name.
  curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "http");
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocolos.constData());
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocolos.constData());
  // A 3xx answer therefore comes back as it is, with its Location among the headers.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
  // Keeps libcurl from using signals for time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // the handle's own cookie store
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  if (!pedido.UserAgent.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, pedido.UserAgent.constData());

  // Upper case first, so "get" selects the same branch as "GET".
  const QByteArray metodo = pedido.Metodo.toUpper();
  if (metodo == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (metodo == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    // Every verb with a body is set up as a POST, and CUSTOMREQUEST then changes only the name
    // sent, as for PUT. libcurl does not copy POSTFIELDS, so Corpo must stay unchanged until the
    // transfer ends; the explicit size lets it hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, pedido.Corpo.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pedido.Corpo.size()));
    if (metodo != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.constData());
  }
  // libcurl keeps only the pointer to this list, so it can be freed only after curl_easy_perform.
  curl_slist* cabecalhos = nullptr;
  for (const QByteArray& c : pedido.Cabecalhos) cabecalhos = curl_slist_append(cabecalhos, c.constData());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
  if (!pedido.Cookies.isEmpty()) curl_easy_setopt(curl, CURLOPT_COOKIE, pedido.Cookies.constData());
  if (!pedido.Usuario.isEmpty() || !pedido.Senha.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, pedido.Usuario.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pedido.Senha.constData());
  }

  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, GravarCorpo);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, GravarCabecalho);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &a);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progresso);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &a);

  // The TLS policy: the server always verified, nothing older than TLS 1.2 offered.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // The lowest and highest versions occupy different bits of one option value, so they are
  // combined with OR. A maximum of 12 leaves just TLS 1.2; other values set no upper limit.
  long versao = CURL_SSLVERSION_TLSv1_2;
  if (pedido.VersaoTlsMaxima == 12) versao |= CURL_SSLVERSION_MAX_TLSv1_2;
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, versao);
  const QByteArray cas = pedido.ArquivoCAs.trimmed().toLocal8Bit();
  if (!cas.isEmpty())
    curl_easy_setopt(curl, QFileInfo(pedido.ArquivoCAs.trimmed()).isDir() ? CURLOPT_CAPATH : CURLOPT_CAINFO,
                     cas.constData());
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AjustarContexto);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &a);

  if (pedido.TempoConexaoMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, pedido.TempoConexaoMs);
  if (pedido.TempoTotalMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, pedido.TempoTotalMs);
  // Aborts when the speed stays below 1 byte per second for the given time. libcurl counts whole
  // seconds: 2500 ms becomes 2, and 500 ms is raised from 0 to 1 because 0 would turn the check
  // off.
  if (pedido.TempoInativoMs > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, pedido.TempoInativoMs / 1000));
  }

  QByteArray proxy, proxyUser, proxyPass;
  if (!pedido.ProxyHost.trimmed().isEmpty()) {
    proxy = pedido.ProxyHost.trimmed().toUtf8();
    const QString porta = pedido.ProxyPort.trimmed();
    // Host "proxy" with port "8080" gives "proxy:8080". An empty port or "0" adds nothing and
    // leaves libcurl's default proxy port.
    if (!porta.isEmpty() && porta != QLatin1String("0")) proxy += ':' + porta.toUtf8();
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    proxyUser = pedido.ProxyUser.toUtf8();
    proxyPass = pedido.ProxyPass.toUtf8();
    if (!proxyUser.trimmed().isEmpty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
    }
  } else {
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment either
  }

  if (!pedido.Intervalo.isEmpty()) curl_easy_setopt(curl, CURLOPT_RANGE, pedido.Intervalo.constData());
  if (pedido.RetomarDe > 0)
    curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(pedido.RetomarDe));

  if (pedido.SomenteIPv4) curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
  if (pedido.ConexaoNova) {
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  }
  if (pedido.TlsFtp) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));

  const CURLcode rc = curl_easy_perform(curl);
  // Read even after a failure: a transfer broken off in the body still has the status that was
  // received.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.Status);
  curl_off_t tamanho = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho) == CURLE_OK && tamanho >= 0)
    resposta.TamanhoConteudo = qint64(tamanho);
  // A reused connection sets up no new TLS context: its scheme tells (https only; an ftp
  // request that asks for TLS is made on a fresh connection by its callers).
  resposta.UsouTls = rc == CURLE_OK &&
                     (a.contextoTls || pedido.Url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive));
  curl_slist_free_all(cabecalhos);
  // The handle keeps nothing that points into this call.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  // Closing writes out what is still buffered, so the caller finds the whole file on return.
  if (arquivo.isOpen()) arquivo.close();

  resposta.CodigoErro = int(rc);
  // A false from the progress callback or a set Abortar counts as a cancellation. A false from
  // Receber does not: it is reported as a write error.
  resposta.Cancelado = a.cancelado || rc == CURLE_ABORTED_BY_CALLBACK;
  if (rc != CURLE_OK) {
    // The error buffer holds the detail of this failure, but libcurl may leave it empty; the
    // general text of the code is used then.
    resposta.TextoErro =
        erro[0] ? QString::fromUtf8(erro).trimmed() : QString::fromUtf8(curl_easy_strerror(rc));
    if (a.falhaEscrita) resposta.TextoErro += QStringLiteral(" (") + arquivo.errorString() + u')';
  }
  return resposta;
}

}  // namespace zun::net
