/*
 * Speaks SMTP over a connection that libcurl opens. Login lets libcurl do the connecting,
 * greeting, TLS and authentication, and follows that dialogue through the debug callback to
 * collect answers and server capabilities. After that the class writes its own commands: comando
 * sends a line through enviar, reads the answer through lerResposta and compares the reply class.
 * The last answer lives in resposta_ and codigo_, local failures in erro_, and FullResult chooses
 * between them. Login must succeed before any command, and MailFrom, MailTo and MailData follow in
 * that order.
 */
#include "net/mail/smtpsend.h"

#include <curl/curl.h>
#include <poll.h>

#include <QElapsedTimer>
#include <mutex>

namespace {

void iniciarCurl() {
  // curl_global_init must run once per process, and clients may be created on several threads, so
  // call_once guards it.
  static std::once_flag flag;
  std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl calls this during the login dialogue. It must return 0, and other kinds of trace data
// are ignored.
int rastro(CURL*, curl_infotype tipo, char* dados, size_t n, void* cliente) {
  auto* smtp = static_cast<TSMTPSend*>(cliente);
  if (tipo == CURLINFO_HEADER_IN) smtp->traceIn(dados, n);
  if (tipo == CURLINFO_HEADER_OUT) smtp->traceOut(dados, n);
  return 0;
}

// Lines of the message that begin with "." get another one (the end of data is a lone ".").
QByteArray pontosDobrados(const QByteArray& mensagem) {
  QByteArray out;
  out.reserve(mensagem.size() + 64);
  // The start of the text counts as the start of a line. For example, "a", CR LF, ".b" becomes
  // "a", CR LF, "..b", and the receiving server removes the extra dot.
  bool inicioLinha = true;
  for (char c : mensagem) {
    if (inicioLinha && c == '.') out.append('.');
    out.append(c);
    inicioLinha = c == '\n';
  }
  // The closing dot that MailData adds must stand on a line of its own, so the text has to end in
  // CR LF.
  if (!out.endsWith("\r\n")) out += "\r\n";
  return out;
}

// What the operator reads for the usual connection failures; the library's own text follows.
QString textoDaFalha(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("Servidor SMTP não encontrado");
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("Não foi possível conectar ao servidor SMTP");
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("Tempo esgotado aguardando o servidor SMTP");
    case CURLE_PEER_FAILED_VERIFICATION:
      return QStringLiteral("O certificado do servidor SMTP não é confiável");
    case CURLE_SSL_CONNECT_ERROR:
      return QStringLiteral("Falha ao estabelecer a conexão segura (TLS)");
    case CURLE_USE_SSL_FAILED:
      return QStringLiteral("O servidor SMTP não oferece conexão segura (STARTTLS); a senha não foi enviada");
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("Usuário ou senha recusados pelo servidor SMTP");
    default:
      // An empty result makes Login show libcurl's text alone.
      return QString();
  }
}

}  // namespace

TSMTPSend::TSMTPSend() { iniciarCurl(); }

TSMTPSend::~TSMTPSend() { Close(); }

void TSMTPSend::Close() {
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
  curl_ = nullptr;
  // Bytes left from the old connection would otherwise be read as the first answer on the next
  // one.
  pendente_.clear();
}

bool TSMTPSend::FindCap(const QString& nome) const {
  for (const QString& c : capacidades_)
    if (c.section(u' ', 0, 0).compare(nome, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TSMTPSend::FullResult() const {
  // A connection or TLS failure after a good answer says more than that answer.
  if (!erro_.isEmpty() && (resposta_.isEmpty() || codigo_ < 400)) return erro_;
  return resposta_.join(u'\n');
}

void TSMTPSend::traceOut(const char* dados, size_t n) {
  // Only the command's name is looked at: the rest may carry credentials.
  const QByteArray verbo = QByteArray(dados, static_cast<qsizetype>(qMin<size_t>(n, 5))).toUpper();
  if (verbo.startsWith("EHLO")) {
    emEhlo_ = true;
    // After STARTTLS a second EHLO is sent, and only the list given over TLS may count, so the
    // earlier one is dropped.
    capacidades_.clear();
  }
  // The old answer is not cleared until a new one arrives, so it stays readable if the server
  // never replies.
  novaResposta_ = true;
}

void TSMTPSend::traceIn(const char* dados, size_t n) {
  if (novaResposta_) {
    resposta_.clear();
    novaResposta_ = false;
  }
  const QList<QByteArray> linhas = QByteArray(dados, static_cast<qsizetype>(n)).split('\n');
  for (QByteArray linha : linhas) {
    linha = linha.trimmed();
    if (linha.isEmpty()) continue;
    resposta_.append(QString::fromUtf8(linha));
    codigo_ = linha.left(3).toInt();
    if (emEhlo_ && linha.startsWith("250")) {
      // The first line names the server; the extensions follow.
      if (resposta_.size() > 1) capacidades_.append(QString::fromUtf8(linha.mid(4)).trimmed());
      // A hyphen after the code announces more lines and a space marks the last. Trimming can
      // reduce a last line to its bare code, hence the length test.
      if (linha.size() < 4 || linha[3] == ' ') emEhlo_ = false;
    }
  }
}

bool TSMTPSend::Login() {
  // Each try starts from nothing, so neither a half-open connection nor an old error carries over
  // into a retry.
  Close();
  resposta_.clear();
  capacidades_.clear();
  erro_.clear();
  codigo_ = 0;
  novaResposta_ = true;
  emEhlo_ = false;
  bufferErro_[0] = 0;

  CURL* h = curl_easy_init();
  if (!h) {
    erro_ = QStringLiteral("Não foi possível iniciar a conexão SMTP");
    return false;
  }
  QString host = TargetHost.trimmed();
  // An IPv6 address needs brackets in a URL, or its colons would be taken for the port separator:
  // "::1" becomes "[::1]".
  if (host.contains(u':') && !host.startsWith(u'[')) host = u'[' + host + u']';
  const QString porta = TargetPort.trimmed().isEmpty() ? QStringLiteral("25") : TargetPort.trimmed();
  const QByteArray url = (FullSSL ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
                         host.toUtf8() + ":" + porta.toUtf8();
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  // curl_easy_perform stops once the session is set up and leaves the connection open for
  // curl_easy_send and curl_easy_recv.
  curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
  // Keeps libcurl from using signals for its timeouts, which matters because sends also run on
  // worker threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!FullSSL && AutoTLS) {
    // With a login the password must not travel in the clear: TLS is then required.
    curl_easy_setopt(h, CURLOPT_USE_SSL, UserName.isEmpty() ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
  }
  const QByteArray usuario = UserName.toUtf8();
  const QByteArray senha = Password.toUtf8();
  if (!UserName.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
  }
  const QByteArray ca = CAFile.toLocal8Bit();
  if (!CAFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
  if (ConnectTimeout > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeout));
  if (Timeout > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(Timeout));
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, rastro);
  // The handle keeps pointers to this object and to bufferErro_, so it must not outlive them; the
  // destructor closes it.
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, bufferErro_);

  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    const QString detalhe = QString::fromUtf8(bufferErro_[0] ? bufferErro_ : curl_easy_strerror(rc));
    const QString texto = textoDaFalha(rc);
    erro_ = texto.isEmpty() ? detalhe : texto + QStringLiteral(" (") + detalhe + u')';
    // curl_ is still null here, so a later command reports a missing connection.
    curl_easy_cleanup(h);
    return false;
  }
  curl_ = h;
  return true;
}

// Waits until the socket can be read or written, for at most prazo(). A broken connection also
// ends the wait with true, and the next libcurl call then reports the error.
bool TSMTPSend::aguardar(bool leitura) {
  curl_socket_t s = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_ACTIVESOCKET, &s) != CURLE_OK ||
      s == CURL_SOCKET_BAD)
    return false;
  pollfd p{static_cast<int>(s), static_cast<short>(leitura ? POLLIN : POLLOUT), 0};
  return ::poll(&p, 1, prazo()) > 0;
}

bool TSMTPSend::enviar(const QByteArray& dados) {
  qsizetype feito = 0;
  // libcurl may take only part of the data: if 4 of 10 bytes went out, the next round starts at
  // byte 4. CURLE_AGAIN means that nothing could be sent yet.
  while (feito < dados.size()) {
    size_t n = 0;
    const CURLcode rc = curl_easy_send(static_cast<CURL*>(curl_), dados.constData() + feito,
                                       static_cast<size_t>(dados.size() - feito), &n);
    if (rc == CURLE_AGAIN) {
      if (!aguardar(false)) {
        erro_ = QStringLiteral("Tempo esgotado ao enviar ao servidor SMTP");
        return false;
      }
      continue;
    }
    if (rc != CURLE_OK) {
      erro_ = QString::fromUtf8(curl_easy_strerror(rc));
      return false;
    }
    feito += static_cast<qsizetype>(n);
  }
  return true;
}

// Reads one complete answer, which may span several lines: "250-first" continues and "250 last"
// ends it. Bytes after it stay in pendente_ for the next call. A last line without a numeric code
// gives 0 and counts as failure.
bool TSMTPSend::lerResposta() {
  resposta_.clear();
  codigo_ = 0;
  QElapsedTimer relogio;
  relogio.start();
  for (;;) {
    qsizetype fim;
    while ((fim = pendente_.indexOf('\n')) >= 0) {
      const QByteArray linha = pendente_.left(fim).trimmed();
      pendente_.remove(0, fim + 1);
      resposta_.append(QString::fromUtf8(linha));
      codigo_ = linha.left(3).toInt();
      if (linha.size() < 4 || linha[3] != '-') return codigo_ > 0;
    }
    char buf[4096];
    size_t n = 0;
    // Receiving comes before waiting, because decrypted TLS data may already be buffered where
    // poll cannot see it.
    const CURLcode rc = curl_easy_recv(static_cast<CURL*>(curl_), buf, sizeof buf, &n);
    if (rc == CURLE_AGAIN) {
      // The clock covers the whole answer, so a server that trickles out pieces does not restart
      // it.
      if (relogio.elapsed() >= prazo() || !aguardar(true)) {
        erro_ = QStringLiteral("Tempo esgotado aguardando a resposta do servidor SMTP");
        return false;
      }
      continue;
    }
    if (rc != CURLE_OK || n == 0) {
      erro_ = rc != CURLE_OK ? QString::fromUtf8(curl_easy_strerror(rc))
                             : QStringLiteral("Conexão encerrada pelo servidor SMTP");
      return false;
    }
    pendente_.append(buf, static_cast<qsizetype>(n));
  }
}

bool TSMTPSend::comando(const QByteArray& linha, int esperado) {
  if (!curl_) {
    resposta_.clear();
    erro_ = QStringLiteral("Sem conexão com o servidor SMTP");
    return false;
  }
  // An address holding a line break would smuggle in commands of its own.
  if (linha.contains('\r') || linha.contains('\n')) {
    resposta_.clear();
    erro_ = QStringLiteral("Comando SMTP com quebra de linha recusado: ") +
            QString::fromUtf8(linha.left(linha.indexOf(':') + 1));
    return false;
  }
  erro_.clear();
  if (!enviar(linha + "\r\n")) {
    resposta_.clear();
    return false;
  }
  // Only the first digit is compared, so a 251 to RCPT is accepted where 250 is expected.
  return lerResposta() && codigo_ / 100 == esperado / 100;
}

bool TSMTPSend::MailFrom(const QString& endereco) {
  TransacaoEncerrada = false;
  return comando("MAIL FROM:<" + endereco.trimmed().toUtf8() + ">", 250);
}

bool TSMTPSend::MailTo(const QString& endereco) {
  QByteArray linha = "RCPT TO:<" + endereco.trimmed().toUtf8() + ">";
  // TOvMail fills DSNNotify only after the server has announced DSN, since the NOTIFY parameter
  // belongs to that extension.
  if (!DSNNotify.isEmpty()) linha += " NOTIFY=" + DSNNotify.toLatin1();
  return comando(linha, 250);
}

bool TSMTPSend::MailData(const QByteArray& mensagem) {
  // If the server refuses here, no text has been sent and the flag below stays as it was, so
  // sender and recipients still stand.
  if (!comando("DATA", 354)) return false;
  erro_.clear();
  // From here on the server ends the transaction, whatever it answers.
  TransacaoEncerrada = true;
  if (!enviar(pontosDobrados(mensagem) + ".\r\n")) {
    resposta_.clear();
    return false;
  }
  return lerResposta() && codigo_ / 100 == 2;
}

bool TSMTPSend::Logout() {
  const bool ok = comando("QUIT", 221);
  // After a refused QUIT the connection is kept, so that the caller can try again.
  if (ok) Close();
  return ok;
}
