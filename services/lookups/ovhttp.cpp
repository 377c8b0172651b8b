/*
 * Sends HTTP requests through a curl transfer object and leaves the answer as decoded text and as
 * lines. The public calls meet in HTTPMethod, which sends, follows redirects itself, decodes the
 * body and raises EOvHTTPError when the final status is not 200. HTTPSend serves both directions:
 * its Document is the request body before a send and the answer body after it. The calls without
 * data for POST and PUT send what the caller prepared there, whereas a GET or a POST with data
 * clears it first.
 */
#include "services/lookups/ovhttp.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>

#include "base/ansi.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"
#include "net/transferenciacurl.h"

namespace {

// The hourglass while a request runs; the cursor shown before comes back in every case.
class CursorEspera {
 public:
  // Without a QGuiApplication there is no cursor to change. The decision is stored so that the
  // destructor restores only what was set here.
  CursorEspera() : ativo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (ativo_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~CursorEspera() {
    if (ativo_) QGuiApplication::restoreOverrideCursor();
  }
  CursorEspera(const CursorEspera&) = delete;
  CursorEspera& operator=(const CursorEspera&) = delete;

 private:
  bool ativo_;
};

bool Redirecionamento(int codigo) { return codigo == 301 || codigo == 302 || codigo == 303 || codigo == 307; }

}  // namespace

QStringList LinhasDoTexto(const QString& texto) {
  QString t = texto;
  // CRLF pairs are replaced before single CRs, or each pair would count as two line breaks.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList l = t.split(QLatin1Char('\n'));
  // One final empty piece is dropped: "a\n" gives one line, "a\n\n" gives "a" and an empty line,
  // and empty text gives no lines.
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return l;
}

// The status and the response headers are left alone; only the request side is reset.
void THTTPSend::Clear() {
  Headers.clear();
  Document.clear();
  Cookies.clear();
  MimeType = QStringLiteral("text/html");
}

TOvHTTP::TOvHTTP(QObject* dono)
    : QObject(dono), transferencia_(std::make_unique<zun::net::TTransferenciaCurl>()) {}

TOvHTTP::~TOvHTTP() = default;

void TOvHTTP::HTTPGet(const QString& url) {
  // Headers or cookies put in HTTPSend before a GET are lost here.
  HTTPSend.Clear();
  HTTPMethod(QStringLiteral("GET"), url);
}

void TOvHTTP::HTTPPost(const QString& url) { HTTPMethod(QStringLiteral("POST"), url); }

void TOvHTTP::HTTPPost(const QString& url, const QByteArray& dados) {
  HTTPSend.Clear();
  HTTPSend.Document = dados;
  HTTPPost(url);
}

void TOvHTTP::HTTPPut(const QString& url) { HTTPMethod(QStringLiteral("PUT"), url); }

QString TOvHTTP::ResolverRedirecionamento(const QString& url, const QString& localizacao) {
  const QString loc = localizacao.trimmed();
  static const QRegularExpression absoluto(QStringLiteral("^(https?|ftp)://"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression comEsquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  static const QRegularExpression web(QStringLiteral("^https?://"),
                                      QRegularExpression::CaseInsensitiveOption);
  // This case must precede the single-slash one, which would otherwise append "//other/p" to the
  // current host as a path.
  if (loc.startsWith(QLatin1String("//"))) {
    // Keeps the scheme of the current address.
    const int fim = int(url.indexOf(QLatin1String("://")));
    const QString esquema = fim > 0 ? url.left(fim) : QStringLiteral("http");
    return web.match(esquema + QLatin1String("://")).hasMatch() ? esquema + u':' + loc : QString();
  }
  if (loc.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return loc;
  if (absoluto.match(loc).hasMatch()) return web.match(loc).hasMatch() ? loc : QString();
  if (comEsquema.match(loc).hasMatch()) return {};  // file:, data:, another protocol
  if (loc.startsWith(QLatin1Char('/'))) {
    // Scheme and host of the current address, the location's path.
    const int inicioHost = int(url.indexOf(QLatin1String("://")));
    const int inicio = inicioHost < 0 ? 0 : inicioHost + 3;
    int fimHost = int(url.indexOf(QLatin1Char('/'), inicio));
    if (fimHost < 0) fimHost = int(url.size());
    return url.left(fimHost) + loc;
  }
  return url.left(url.lastIndexOf(QLatin1Char('/')) + 1) + loc;
}

void TOvHTTP::enviar(const QByteArray& metodo) {
  zun::net::TPedidoHttp p;
  p.Metodo = metodo;
  p.Url = URL;
  p.Cabecalhos = HTTPSend.Headers;
  // GET and HEAD carry no body, so bytes left in Document by an earlier answer are not sent.
  if (metodo != "GET" && metodo != "HEAD") {
    p.Corpo = HTTPSend.Document;
    bool comTipo = false;
    // A Content-Type among the caller's headers, in upper or lower case, takes precedence over
    // MimeType, and no second one is added.
    for (const QByteArray& c : p.Cabecalhos) comTipo = comTipo || c.toLower().startsWith("content-type:");
    if (!comTipo && !HTTPSend.MimeType.isEmpty())
      p.Cabecalhos << "Content-Type: " + HTTPSend.MimeType.toUtf8();
  }
  p.Cookies = HTTPSend.Cookies.join("; ");
  p.ProxyHost = ProxyHost;
  p.ProxyPort = ProxyPort;
  p.ProxyUser = ProxyUser;
  p.ProxyPass = ProxyPass;
  p.ArquivoCAs = ArquivoCAs;
  // One value limits both the connection and the idle time; zero or less leaves the request's own
  // defaults.
  if (TimeOut > 0) {
    p.TempoConexaoMs = TimeOut;
    p.TempoInativoMs = TimeOut;
  }
  const zun::net::TRespostaHttp r = transferencia_->Executar(p);
  HTTPSend.ResultCode = int(r.Status);
  HTTPSend.ResultString = QString::fromLatin1(r.TextoStatus);
  HTTPSend.ResponseHeaders = r.Cabecalhos;
  HTTPSend.SockErrorCode = r.CodigoErro;
  HTTPSend.SockErrorText = r.TextoErro;
  HTTPSend.Document = r.Corpo;
}

void TOvHTTP::HTTPMethod(const QString& metodo, const QString& url) {
  CursorEspera cursor;
  RespHTTP.clear();
  texto_.clear();
  URL = url;
  HTTPSend.Headers << QByteArrayLiteral("Accept-Charset: utf-8;q=*;q=0.7");
  if (OnAntesAbrirHTTP) OnAntesAbrirHTTP(URL);
  const QByteArray primeiro = metodo.toUpper().toLatin1();
  // Copied before the first send, because enviar replaces Document with the answer and a redirect
  // that keeps the method needs the body again.
  const QByteArray corpo = HTTPSend.Document;
  enviar(primeiro);

  // Up to 11 redirects are followed, which makes 12 sends at most. A longer chain ends with a 3xx
  // status and so raises the error below.
  for (int i = 0; i < 11 && Redirecionamento(HTTPSend.ResultCode); ++i) {
    QString destino = GetHeaderValue(QStringLiteral("Location:"));
    // Without a semicolon indexOf gives -1, and left(-1) returns the whole text.
    destino = destino.left(destino.indexOf(QLatin1Char(';'))).trimmed();
    const QString novo = ResolverRedirecionamento(URL, destino);
    if (destino.isEmpty() || novo.isEmpty()) break;  // the 3xx stays the answer
    URL = novo;
    const int codigo = HTTPSend.ResultCode;
    // A 303 turns into GET whatever the method was, while 301 and 302 do so only for a POST. A PUT
    // answered with 302 is therefore repeated as PUT with its body.
    const bool viraGet = codigo == 303 || ((codigo == 301 || codigo == 302) && primeiro == "POST");
    // The accept-charset line goes with the first request only; a repeated method keeps its body.
    const QString tipo = HTTPSend.MimeType;
    HTTPSend.Clear();
    if (!viraGet) {
      HTTPSend.Document = corpo;
      HTTPSend.MimeType = tipo;
    }
    enviar(viraGet ? QByteArrayLiteral("GET") : primeiro);
  }

  bool utf8 = IsUTF8;
  if (!utf8) {
    // The 13 skipped characters are "content-type:". A charset of utf-8 in this header settles the
    // matter; otherwise an XHTML or HTML body is examined for its own declaration, and for other
    // types utf8 stays false.
    const QString tipo = QString::fromLatin1([&] {
                           for (const QByteArray& c : HTTPSend.ResponseHeaders)
                             if (c.toLower().startsWith("content-type:")) return c.mid(13);
                           return QByteArray();
                         }())
                             .toLower();
    if (tipo.contains(QLatin1String("utf-8")))
      utf8 = true;
    else if (tipo.contains(QLatin1String("xhtml+xml")))
      utf8 = CabecalhoIndicaUTF8(HTTPSend.Document);
    else if (tipo.contains(QLatin1String("html")))
      utf8 = TrechoEntreMarcas(QString::fromLatin1(HTTPSend.Document).toLower(), QStringLiteral("<head>"),
                               QStringLiteral("</head>"))
                 .contains(QLatin1String("charset=\"utf-8\""));
  }
  texto_ = ParseText ? ConverterEntidadesXML(HTTPSend.Document, true, utf8)
                     : BytesParaTexto(HTTPSend.Document, utf8);
  RespHTTP = LinhasDoTexto(texto_);

  // The text and lines are already stored at this point, so they remain readable after the
  // exception. Other success codes such as 204 raise as well, and the message quotes the address
  // first requested, not the one reached by redirects.
  if (HTTPSend.ResultCode != 200) {
    QStringList msg{
        QStringLiteral("Erro HTTP: %1 %2").arg(HTTPSend.ResultCode).arg(HTTPSend.ResultString),
        QStringLiteral("Socket Error: %1 %2").arg(HTTPSend.SockErrorCode).arg(HTTPSend.SockErrorText),
        QStringLiteral("URL: ") + url, QString(), QStringLiteral("Resposta HTTP:")};
    msg << LinhasDoTexto(AnsiParaTexto(DividirEmLinhas(ConverterParaAnsi(texto_), 80, 20)));
    throw EOvHTTPError(msg.join(QLatin1String("\r\n")));
  }
}

QString TOvHTTP::GetHeaderValue(const QString& nome) const {
  const QByteArray n = nome.toUtf8();
  for (const QByteArray& c : HTTPSend.ResponseHeaders)
    if (c.startsWith(n)) return QString::fromUtf8(c.mid(n.size())).trimmed();
  return {};
}

QString TOvHTTP::AjustaParam(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return {};
  return QString::fromLatin1(ConverterParaAnsi(TextoViaPaginaAnsi(t)).toPercentEncoding());
}

void TOvHTTP::InterpretarProxy(const QString& texto, QString& host, QString& porta, QString& usuario,
                               QString& senha) {
  host.clear();
  porta.clear();
  usuario.clear();
  senha.clear();
  QString t = texto.trimmed();
  // An "https=" entry does not match, since its "s" stands before the equals sign.
  const int http = int(t.indexOf(QLatin1String("http="), 0, Qt::CaseInsensitive));
  if (http >= 0) {
    t = t.mid(http + 5);
    const int pv = int(t.indexOf(QLatin1Char(';')));
    if (pv >= 0) t = t.left(pv);
  }
  const int esquema = int(t.indexOf(QLatin1String("://")));
  if (esquema >= 0) t = t.mid(esquema + 3);
  // The last "@" separates the host, so an unencoded "@" inside the password stays with the
  // credentials. Decoding happens after the split, which keeps an encoded ":" or "@" from acting
  // as a separator.
  const int arroba = int(t.lastIndexOf(QLatin1Char('@')));
  if (arroba >= 0) {
    const QString credenciais = t.left(arroba);
    t = t.mid(arroba + 1);
    const int dp = int(credenciais.indexOf(QLatin1Char(':')));
    usuario = QUrl::fromPercentEncoding(credenciais.left(dp < 0 ? credenciais.size() : dp).toUtf8());
    if (dp >= 0) senha = QUrl::fromPercentEncoding(credenciais.mid(dp + 1).toUtf8());
  }
  const int barra = int(t.indexOf(QLatin1Char('/')));
  if (barra >= 0) t = t.left(barra);
  const int dp = int(t.indexOf(QLatin1Char(':')));
  if (dp >= 0) {
    porta = t.mid(dp + 1).trimmed();
    t = t.left(dp);
  }
  host = t.trimmed();
}

// The first variable that is not blank wins, in the order listed. When none is set, the empty text
// clears all four proxy fields. The result applies from the next send, because enviar copies the
// fields each time.
void TOvHTTP::LerConfiguracoesProxy() {
  QString lista;
  for (const char* nome :
       {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    lista = qEnvironmentVariable(nome).trimmed();
    if (!lista.isEmpty()) break;
  }
  InterpretarProxy(lista, ProxyHost, ProxyPort, ProxyUser, ProxyPass);
}
