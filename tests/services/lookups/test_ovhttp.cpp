// The lookups' HTTP client against the loopback stand-in: redirects, the accept-charset line,
// the error message, the answer's decoding, the wait cursor, and its text helpers.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "../ajudantes.h"
#include "httpstandin.h"
#include "qt_gtest_print.h"
#include "qtapp.h"
#include "services/lookups/ovhttp.h"

using zuntest::HttpStandIn;

namespace {

QString Mensagem(TOvHTTP& h, const QString& metodo, const QString& url) {
  return zuntest::MensagemDaFalha<EOvHTTPError>([&] { h.HTTPMethod(metodo, url); });
}

}  // namespace

TEST(OvHTTP, RedirecionamentosMetodoCorpoEAcceptCharset) {
  HttpStandIn s;
  ASSERT_TRUE(s.Iniciar({{"/post302", {HttpStandIn::Redirecionar(302, "/alvo")}},
                         {"/post307", {HttpStandIn::Redirecionar(307, "/alvo; x=1")}},
                         {"/put303", {HttpStandIn::Redirecionar(303, "/alvo")}},
                         {"/put302", {HttpStandIn::Redirecionar(302, "/alvo")}},
                         {"/a/b/c", {HttpStandIn::Redirecionar(301, "y")}},
                         {"/a/b/y", {HttpStandIn::Redirecionar(302, "/raiz")}},
                         {"/raiz", {HttpStandIn::Redirecionar(302, "//127.0.0.1:{port}/alvo")}},
                         {"/alvo", {HttpStandIn::Resposta(200, "chegou")}}}));
  struct Caso {
    const char *metodo, *caminho;
    QStringList esperados;  // "METHOD path body" of each request
    const char* urlFinal;
  };
  const Caso casos[] = {
      {"POST", "/post302", {"POST /post302 x=1", "GET /alvo "}, "/alvo"},
      {"POST", "/post307", {"POST /post307 x=1", "POST /alvo x=1"}, "/alvo"},
      {"PUT", "/put303", {"PUT /put303 x=1", "GET /alvo "}, "/alvo"},
      {"PUT", "/put302", {"PUT /put302 x=1", "PUT /alvo x=1"}, "/alvo"},
      {"GET", "/a/b/c", {"GET /a/b/c ", "GET /a/b/y ", "GET /raiz ", "GET /alvo "}, "/alvo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caminho);
    const int antes = int(s.Pedidos().size());
    TOvHTTP h;
    h.HTTPSend.Document = "x=1";
    h.HTTPMethod(QString::fromLatin1(c.metodo), s.Url(QString::fromLatin1(c.caminho)));
    EXPECT_EQ(h.RespHTTP, QStringList{"chegou"});
    EXPECT_EQ(h.URL, s.Url(QString::fromLatin1(c.urlFinal)));
    const QJsonArray log = s.Pedidos();
    QStringList vistos;
    for (int i = antes; i < log.size(); ++i) {
      const QJsonObject p = log.at(i).toObject();
      vistos << p["method"].toString() + " " + p["path"].toString() + " " + p["body"].toString();
      EXPECT_EQ(HttpStandIn::Cabecalho(p, "Accept-Charset"), i == antes ? "utf-8;q=*;q=0.7" : "")
          << "only the first request carries it";
    }
    EXPECT_EQ(vistos, c.esperados);
  }
}

TEST(OvHTTP, DozeRedirecionamentosEEnderecoDeArquivoParam) {
  HttpStandIn s;
  ASSERT_TRUE(s.Iniciar({{"/volta", {HttpStandIn::Redirecionar(302, "/volta")}},
                         {"/arquivo", {HttpStandIn::Redirecionar(302, "file:///etc/passwd")}},
                         {"/ftp", {HttpStandIn::Redirecionar(301, "ftp://127.0.0.1/x")}}}));
  TOvHTTP h;
  EXPECT_TRUE(Mensagem(h, "GET", s.Url("/volta")).startsWith("Erro HTTP: 302 Found"));
  EXPECT_EQ(s.Pedidos().size(), 12) << "the first request and 11 redirects";
  for (const char* caminho : {"/arquivo", "/ftp"}) {
    const int antes = int(s.Pedidos().size());
    const QString m = Mensagem(h, "GET", s.Url(QString::fromLatin1(caminho)));
    EXPECT_TRUE(m.startsWith("Erro HTTP: 30")) << m;
    EXPECT_EQ(s.Pedidos().size(), antes + 1) << caminho;
  }
}

TEST(OvHTTP, ResolverRedirecionamento) {
  const QString base = "http://h:8/a/b/c?q=1";
  struct Caso {
    const char *loc, *esperado;
  } casos[] = {{"/x/y", "http://h:8/x/y"}, {"y", "http://h:8/a/b/y"},      {"//outro/z", "http://outro/z"},
               {"www.h/z", "www.h/z"},     {"HTTPS://s/z", "HTTPS://s/z"}, {"ftp://f/z", ""},
               {"file:///etc/passwd", ""}, {"javascript:alert(1)", ""}};
  for (const Caso& c : casos)
    EXPECT_EQ(TOvHTTP::ResolverRedirecionamento(base, QString::fromLatin1(c.loc)),
              QString::fromLatin1(c.esperado))
        << c.loc;
  EXPECT_EQ(TOvHTTP::ResolverRedirecionamento("https://h/a", "//o/z"), "https://o/z");
}

TEST(OvHTTP, ErroHttpComRespostaCortadaECursorRestaurado) {
  zuntest::qtApp();
  QString corpo;
  for (int i = 0; i < 30; ++i) corpo += QString(100, QChar('a' + i % 26)) + "\n";
  HttpStandIn s;
  ASSERT_TRUE(s.Iniciar({{"/falta", {HttpStandIn::Resposta(404, corpo)}},
                         {"/desvio", {HttpStandIn::Redirecionar(302, "/falta")}}}));
  TOvHTTP h;
  h.OnAntesAbrirHTTP = [&](QString& url) { url.replace("/desvio", "/falta"); };
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  const QString m = Mensagem(h, "GET", s.Url("/desvio"));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  const QStringList l = m.split("\r\n");
  ASSERT_GE(l.size(), 5);
  EXPECT_EQ(l[0], "Erro HTTP: 404 Not Found");
  EXPECT_EQ(l[1], "Socket Error: 0 ");
  EXPECT_EQ(l[2], "URL: " + s.Url("/desvio")) << "the URL the caller gave";
  EXPECT_EQ(l[3], "");
  EXPECT_EQ(l[4], "Resposta HTTP:");
  const QStringList resposta = l.mid(5);
  EXPECT_EQ(resposta.size(), 20);
  for (const QString& r : resposta) EXPECT_LE(r.size(), 80);
  EXPECT_EQ(resposta[0], QString(80, 'a'));
  EXPECT_EQ(h.RespHTTP.size(), 30) << "the answer is kept";
  EXPECT_EQ(h.URL, s.Url("/falta"));

  // Nothing listening: the transport's code and text.
  s.Parar();
  const QString semServidor = Mensagem(h, "GET", "http://127.0.0.1:1/x");
  EXPECT_TRUE(semServidor.startsWith("Erro HTTP: 0 \r\nSocket Error: 7 ")) << semServidor;
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(OvHTTP, DecodificacaoDaResposta) {
  const QByteArray utf8 = QStringLiteral("ação").toUtf8();
  const QByteArray latin = QStringLiteral("ação").toLatin1();
  HttpStandIn s;
  ASSERT_TRUE(s.Iniciar(
      {{"/ct", {HttpStandIn::RespostaBytes(200, utf8, {{"Content-Type", "text/plain; charset=UTF-8"}})}},
       {"/head",
        {HttpStandIn::RespostaBytes(
            200, "<html><head><meta charset=\"UTF-8\"></head><body>" + utf8 + "</body></html>",
            {{"Content-Type", "text/html"}})}},
       {"/xhtml",
        {HttpStandIn::RespostaBytes(200, "<?xml version=\"1.0\" encoding=\"utf-8\"?><p>" + utf8 + "</p>",
                                    {{"Content-Type", "application/xhtml+xml"}})}},
       {"/ansi",
        {HttpStandIn::RespostaBytes(200, latin, {{"Content-Type", "text/plain; charset=ISO-8859-1"}})}},
       {"/ent",
        {HttpStandIn::RespostaBytes(200, "a &amp; b &lt;c&gt; &aacute;", {{"Content-Type", "text/xml"}})}},
       {"/semtipo", {HttpStandIn::RespostaBytes(200, utf8, {{"Content-Type", "text/plain"}})}}}));
  struct Caso {
    const char* caminho;
    bool parse;
    QString esperado;
  } casos[] = {{"/ct", false, "ação"},
               {"/head", false, "<html><head><meta charset=\"UTF-8\"></head><body>ação</body></html>"},
               {"/xhtml", false, "<?xml version=\"1.0\" encoding=\"utf-8\"?><p>ação</p>"},
               {"/ansi", false, "ação"},
               {"/ent", true, "a & b <c> á"},
               {"/ent", false, "a &amp; b &lt;c&gt; &aacute;"},
               {"/semtipo", false, "aÃ§Ã£o"}};
  for (const Caso& c : casos) {
    TOvHTTP h;
    h.ParseText = c.parse;
    h.HTTPGet(s.Url(QString::fromLatin1(c.caminho)));
    EXPECT_EQ(h.RespHTTP.join("\n"), c.esperado) << c.caminho;
  }
  TOvHTTP forcado;
  forcado.IsUTF8 = true;
  forcado.HTTPGet(s.Url("/semtipo"));
  EXPECT_EQ(forcado.RespHTTP.join(""), "ação");
  EXPECT_EQ(forcado.GetHeaderValue("Content-Type:"), "text/plain");
  EXPECT_EQ(forcado.GetHeaderValue("content-type:"), "") << "the header name is compared case-sensitively";
}

TEST(OvHTTP, AjustaParamEProxy) {
  EXPECT_EQ(TOvHTTP::AjustaParam("   "), "");
  EXPECT_EQ(TOvHTTP::AjustaParam(" São Paulo "), "S%E3o%20Paulo");
  EXPECT_EQ(TOvHTTP::AjustaParam("a&b=€"), "a%26b%3D%80");
  struct Caso {
    const char *texto, *host, *porta, *usuario, *senha;
  } casos[] = {{"http=proxy.lan:3128;https=outro:443", "proxy.lan", "3128", "", ""},
               {"http://ze:s%40nha@10.0.0.1:8080/", "10.0.0.1", "8080", "ze", "s@nha"},
               {"proxy.lan", "proxy.lan", "", "", ""},
               {"", "", "", "", ""}};
  for (const Caso& c : casos) {
    QString h, p, u, s;
    TOvHTTP::InterpretarProxy(QString::fromLatin1(c.texto), h, p, u, s);
    EXPECT_EQ(QStringList({h, p, u, s}), QStringList({c.host, c.porta, c.usuario, c.senha})) << c.texto;
  }
  qputenv("https_proxy", "http://ambiente:9000");
  TOvHTTP h;
  h.LerConfiguracoesProxy();
  qunsetenv("https_proxy");
  EXPECT_EQ(h.ProxyHost, "ambiente");
  EXPECT_EQ(h.ProxyPort, "9000");
}
