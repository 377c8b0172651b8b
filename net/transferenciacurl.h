#pragma once
// The one libcurl request layer of the program: one request in, one answer out. Every HTTPS
// request follows one TLS policy: TLS 1.2 or later, the server's certificate and host name
// always verified, against the system's authorities or a CA file or folder given by setting.
// libcurl never follows redirects by itself (the callers decide), and only the protocols the
// request names are spoken (https and http by default; ftp for the update transfers).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace zun::net {

// Told of the bytes moved so far (totals 0 while unknown); returning false aborts the transfer.
using TProgressoTransferencia =
    std::function<bool(qint64 recebidos, qint64 totalRecebimento, qint64 enviados, qint64 totalEnvio)>;
// Called with the OpenSSL context (SSL_CTX*) of a new connection, e.g. to put a client
// certificate into it; false refuses the connection.
using TAjusteContextoTLS = std::function<bool(void* sslCtx)>;

struct TPedidoHttp {
  QByteArray Metodo = QByteArrayLiteral("GET");  // GET, HEAD, POST, PUT or any other verb
  QString Url;
  QList<QByteArray> Cabecalhos;  // "Name: value" lines, sent as they are
  QByteArray Corpo;              // the request body (methods other than GET and HEAD)
  QByteArray Cookies;            // "name=value; name2=value2", sent besides the kept cookies
  QByteArray Usuario, Senha;     // basic authentication when either is not empty
  QByteArray UserAgent = QByteArrayLiteral("ZunNfe Ov/1.0");

  // Proxy: no proxy at all (the environment's neither) when ProxyHost is empty.
  QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;

  long TempoConexaoMs = 0;  // connect time-out; 0: libcurl's
  long TempoTotalMs = 0;    // whole transfer; 0: none
  long TempoInativoMs = 0;  // aborts when nothing arrives for this long; 0: none

  // Certificates trusted for the server (file or folder); empty: the system's store.
  QString ArquivoCAs;
  // Highest TLS version offered (12 for TLS 1.2 only); 0: the newest the library speaks.
  int VersaoTlsMaxima = 0;
  TAjusteContextoTLS AjustarContextoTLS;

  QStringList Protocolos{QStringLiteral("https"), QStringLiteral("http")};

  bool SomenteIPv4 = false;  // resolve the host to IPv4 addresses only
  bool ConexaoNova = false;  // a new connection for this request, closed after it (no keep-alive)
  // ftp: ask the server for explicit TLS (AUTH TLS, data channel protected), verified as HTTPS
  // is; a server that answers it has no TLS is spoken to in plain FTP (UsouTls tells).
  bool TlsFtp = false;

  TProgressoTransferencia Progresso;
  const std::atomic<bool>* Abortar = nullptr;  // set from another thread to stop the transfer

  QByteArray Intervalo;    // byte range, as "0-99" or "500-"
  qint64 RetomarDe = 0;    // resume at this byte offset (the file is then appended to)
  QString ArquivoDestino;  // the answer body goes to this file; empty: to memory
  // When set, the answer body goes to this function instead (returning false aborts), e.g. to
  // write a byte range at its offset of a file.
  std::function<bool(const char* dados, qint64 tamanho)> Receber;
};

struct TRespostaHttp {
  long Status = 0;               // HTTP status (0 when nothing answered)
  QByteArray TextoStatus;        // the reason phrase of the status line ("Not Found")
  QList<QByteArray> Cabecalhos;  // the answer's header lines, without line breaks
  QByteArray Corpo;              // empty when the body went to a file
  int CodigoErro = 0;            // libcurl's result code (0: the transfer completed)
  QString TextoErro;             // libcurl's error text
  bool Cancelado = false;        // stopped by Abortar or the progress callback
  bool UsouTls = false;          // a completed request whose connection was protected by TLS
  qint64 TamanhoConteudo = -1;   // the size the server announced for the body (ftp: SIZE); -1: none

  bool Completa() const { return CodigoErro == 0; }
  // The trimmed value of the first header of that name (case-insensitive); empty when none.
  QByteArray Cabecalho(const QByteArray& nome) const;
};

// One owner's transfers. Cookies set by the servers are kept between the requests of one
// instance and go with the following ones; another instance has its own.
class TTransferenciaCurl {
 public:
  TTransferenciaCurl();
  ~TTransferenciaCurl();
  TTransferenciaCurl(const TTransferenciaCurl&) = delete;
  TTransferenciaCurl& operator=(const TTransferenciaCurl&) = delete;

  TRespostaHttp Executar(const TPedidoHttp& pedido);
  // Forgets the cookies kept so far.
  void LimparCookies();

 private:
  struct Dados;
  std::unique_ptr<Dados> d_;
};

}  // namespace zun::net
