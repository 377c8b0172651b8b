// The one request layer against the loopback stand-in: the TLS policy, cookies per owner,
// answers, ranges and resume into a file, cancelling.
#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpServer>

#include "ftpstandin.h"
#include "httpstandin.h"
#include "net/transferenciacurl.h"
#include "qt_gtest_print.h"
#include "testenv.h"

using zun::net::TPedidoHttp;
using zun::net::TRespostaHttp;
using zun::net::TTransferenciaCurl;
using zuntest::FtpStandIn;
using zuntest::HttpStandIn;

namespace {

// Sends one request with the method left at its default. With cas empty no CA file is named and
// the system's store decides. The limits of 5 s to connect and 20 s in total turn a hang into a
// failed answer. Cookies stay in t, so calls that pass the same object build on each other.
TRespostaHttp Get(TTransferenciaCurl& t, const QString& url, const QString& cas = {}) {
  TPedidoHttp p;
  p.Url = url;
  p.ArquivoCAs = cas;
  p.TempoConexaoMs = 5000;
  p.TempoTotalMs = 20000;
  return t.Executar(p);
}

}  // namespace

TEST(TransferenciaCurl, HttpsSoComCertificadoValidoETls12) {
  struct Caso {
    HttpStandIn::Tls tls;
    bool aceita;
  };
  // Only the first row may pass. All rows get the same CA file, so a refusal comes from what the
  // server presents, not from a CA the client lacks.
  const Caso casos[] = {{HttpStandIn::Tls::CaTeste, true},
                        {HttpStandIn::Tls::OutraCa, false},
                        {HttpStandIn::Tls::OutroHost, false},
                        {HttpStandIn::Tls::SomenteTls10, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.tls));
    HttpStandIn s;
    QString erro;
    if (!s.Iniciar({{"/a", {HttpStandIn::Resposta(200, "ok")}}}, c.tls, &erro)) {
      if (c.tls == HttpStandIn::Tls::SomenteTls10 && s.SemTls10()) continue;  // OpenSSL cannot serve it
      FAIL() << erro.toStdString();
    }
    TTransferenciaCurl t;
    const TRespostaHttp r = Get(t, s.Url("/a"), HttpStandIn::CaTestePem());
    if (c.aceita) {
      EXPECT_TRUE(r.Completa()) << r.TextoErro;
      EXPECT_EQ(r.Status, 200);
      EXPECT_EQ(r.Corpo, "ok");
    } else {
      EXPECT_FALSE(r.Completa());
      // Status stays 0 because no HTTP answer was read. A 404, by contrast, is a complete answer
      // with its own status.
      EXPECT_EQ(r.Status, 0);
      EXPECT_FALSE(r.TextoErro.isEmpty());
      EXPECT_TRUE(s.Pedidos().isEmpty()) << "nothing may be sent over a refused connection";
    }
  }
  // Without the test CA, the system's store does not know the stand-in's certificate.
  HttpStandIn s;
  ASSERT_TRUE(s.Iniciar({{"/a", {HttpStandIn::Resposta(200, "ok")}}}, HttpStandIn::Tls::CaTeste));
  TTransferenciaCurl t;
  // The same server setup passed in the first row, so the CA file left out is the only difference
  // that can cause this refusal.
  EXPECT_FALSE(Get(t, s.Url("/a")).Completa());
}

TEST(TransferenciaCurl, ServidorQueSoFalaTls10FalaComClienteAntigo) {
  // Makes sure the refusal above is the client's policy: an old client does get through.
  HttpStandIn s;
  if (!s.Iniciar({{"/a", {HttpStandIn::Resposta(200, "ok")}}}, HttpStandIn::Tls::SomenteTls10)) {
    // A start that failed for another reason must fail here, or the skip would hide it.
    ASSERT_TRUE(s.SemTls10());
    GTEST_SKIP() << "this machine's OpenSSL cannot serve TLS 1.0";
  }
  // The client checks neither certificate nor host name and lowers OpenSSL's security level to 0,
  // since higher levels can rule out TLS 1.0. It takes the port as its argument and prints the
  // version agreed on.
  const auto r = zuntest::run(
      zuntest::systemPython(),
      {"-c",
       "import ssl,socket,sys,warnings\n"
       "warnings.simplefilter('ignore')\n"
       "c=ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT);c.check_hostname=False;c.verify_mode=ssl.CERT_NONE\n"
       "c.set_ciphers('DEFAULT:@SECLEVEL=0');c.minimum_version=ssl.TLSVersion.TLSv1\n"
       "s=c.wrap_socket(socket.create_connection(('127.0.0.1',int(sys.argv[1]))))\n"
       "print(s.version())",
       QString::number(s.Porta())});
  if (r.exitCode != 0) GTEST_SKIP() << "no TLS 1.0 client here: " << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), "TLSv1");
}

TEST(TransferenciaCurl, RespostaCabecalhosCookiesPorDonoEProtocolos) {
  HttpStandIn s;
  // Path=/ makes the cookie valid for /eco too, not just for the path that set it. The blanks
  // around valor are there to be trimmed on reading.
  ASSERT_TRUE(
      s.Iniciar({{"/cookie", {HttpStandIn::Resposta(200, "c", {{"Set-Cookie", "sessao=42; Path=/"}})}},
                 {"/falta", {HttpStandIn::Resposta(404, "nada aqui")}},
                 {"/volta", {HttpStandIn::Redirecionar(302, "/cookie")}},
                 {"/eco", {HttpStandIn::Resposta(200, "eco", {{"X-Teste", " valor "}})}}}));
  TTransferenciaCurl dono, outro;
  // This has to come before the PUT: it leaves sessao=42 in dono, which the PUT must then send.
  EXPECT_EQ(Get(dono, s.Url("/cookie")).Status, 200);

  TPedidoHttp p;
  p.Metodo = "PUT";
  p.Url = s.Url("/eco");
  p.Corpo = "a=1&b=2";
  p.Cabecalhos << "Content-Type: application/x-www-form-urlencoded";
  // A request's own cookies join the stored ones, so the Cookie header must carry flag=1 and
  // sessao=42 together.
  p.Cookies = "flag=1";
  const TRespostaHttp r = dono.Executar(p);
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.TextoStatus, "OK");
  EXPECT_EQ(r.Cabecalho("x-teste"), "valor");
  EXPECT_EQ(Get(outro, s.Url("/eco")).Status, 200);

  const TRespostaHttp nf = Get(dono, s.Url("/falta"));
  // Completa tells whether the transfer ended well, not whether the status is a success, so
  // callers must look at Status as well.
  EXPECT_TRUE(nf.Completa());
  EXPECT_EQ(nf.Status, 404);
  EXPECT_EQ(nf.TextoStatus, "Not Found");
  EXPECT_EQ(nf.Corpo, "nada aqui");
  // libcurl follows nothing by itself.
  const TRespostaHttp v = Get(dono, s.Url("/volta"));
  EXPECT_EQ(v.Status, 302);
  EXPECT_EQ(v.Cabecalho("Location"), "/cookie");

  const QJsonArray log = s.Pedidos();
  // The five are /cookie, PUT /eco, outro's /eco, /falta and /volta; following the redirect would
  // have added a sixth. Index 1 is therefore the PUT, and index 2 the request of outro, which
  // never fetched /cookie.
  ASSERT_EQ(log.size(), 5);
  const QJsonObject put = log.at(1).toObject();
  EXPECT_EQ(put["method"].toString(), "PUT");
  EXPECT_EQ(put["body"].toString(), "a=1&b=2");
  const QString cookies = HttpStandIn::Cabecalho(put, "Cookie");
  EXPECT_TRUE(cookies.contains("sessao=42")) << cookies;
  EXPECT_TRUE(cookies.contains("flag=1")) << cookies;
  EXPECT_TRUE(HttpStandIn::Cabecalho(log.at(2).toObject(), "Cookie").isEmpty()) << "another owner's cookie";

  // A protocol the request does not allow is refused before anything is sent.
  TPedidoHttp ftp;
  // Protocolos keeps its default here, and that default must not let a local file be read.
  ftp.Url = QStringLiteral("file:///etc/hostname");
  const TRespostaHttp rf = dono.Executar(ftp);
  EXPECT_FALSE(rf.Completa());
  EXPECT_TRUE(rf.Corpo.isEmpty());
}

TEST(TransferenciaCurl, IntervaloRetomadaEmArquivoECancelamento) {
  const QByteArray dados = "0123456789abcdefghij";
  HttpStandIn s;
  QJsonObject arquivo = HttpStandIn::RespostaBytes(200, dados);
  arquivo["ranges"] = true;
  QJsonObject lento = HttpStandIn::Resposta(200, "tarde");
  lento["delay"] = 5;
  ASSERT_TRUE(s.Iniciar({{"/arq", {arquivo}}, {"/lento", {lento}}}));
  TTransferenciaCurl t;

  TPedidoHttp p;
  p.Url = s.Url("/arq");
  // Both ends count: 2-5 takes the four bytes at offsets 2, 3, 4 and 5.
  p.Intervalo = "2-5";
  TRespostaHttp r = t.Executar(p);
  EXPECT_EQ(r.Status, 206);
  EXPECT_EQ(r.Corpo, "2345");

  // The body to a function: what it takes goes nowhere else; false stops as a write error.
  QByteArray recebido;
  // p still carries the range, so 2345 is expected again. The body may come in several pieces,
  // hence append rather than assign.
  p.Receber = [&](const char* d, qint64 n) {
    recebido.append(d, n);
    return true;
  };
  r = t.Executar(p);
  EXPECT_TRUE(r.Completa());
  EXPECT_EQ(recebido, "2345");
  EXPECT_TRUE(r.Corpo.isEmpty());
  p.Receber = [](const char*, qint64) { return false; };
  r = t.Executar(p);
  EXPECT_FALSE(r.Completa());
  EXPECT_FALSE(r.Cancelado);
  p.Receber = nullptr;

  const QString destino = zuntest::makeTempDir("transf") + "/parte.bin";
  // The file starts with 01234567 and the transfer resumes at offset 8, so 89abcdefghij must be
  // appended. Truncating the file on opening would leave those 12 bytes alone.
  ASSERT_TRUE(zuntest::writeFile(destino, dados.left(8)));
  TPedidoHttp retoma;
  retoma.Url = s.Url("/arq");
  retoma.RetomarDe = 8;
  retoma.ArquivoDestino = destino;
  r = t.Executar(retoma);
  EXPECT_EQ(r.Status, 206);
  EXPECT_TRUE(r.Corpo.isEmpty());
  EXPECT_EQ(zuntest::readFile(destino), dados);
  // Three requests for /arq came before, so the resume is at index 3. Its range has no end:
  // everything from byte 8 on.
  EXPECT_EQ(HttpStandIn::Cabecalho(s.Pedidos().at(3).toObject(), "Range"), "bytes=8-");

  std::atomic<bool> parar{false};
  TPedidoHttp cancela;
  cancela.Url = s.Url("/lento");
  int chamadas = 0;
  // The callback always returns true, so the stop can only come from the flag. Calls 1 to 3 leave
  // it alone and the fourth raises it.
  cancela.Progresso = [&](qint64, qint64, qint64, qint64) {
    if (++chamadas > 3) parar = true;
    return true;
  };
  // Only the address is handed over, so parar has to live until Executar returns.
  cancela.Abortar = &parar;
  r = t.Executar(cancela);
  EXPECT_TRUE(r.Cancelado);
  EXPECT_FALSE(r.Completa());

  TPedidoHttp tempo;
  tempo.Url = s.Url("/lento");
  // The limit runs out before the delayed answer comes. That counts as an error, not as a cancel.
  tempo.TempoTotalMs = 300;
  r = t.Executar(tempo);
  EXPECT_FALSE(r.Completa());
  EXPECT_FALSE(r.Cancelado);
  EXPECT_EQ(r.CodigoErro, 28);  // libcurl's time-out
}

// The update transfers' options over FTP: explicit TLS when the server has it (verified as
// HTTPS is, never plain after a failed handshake), plain FTP when it has none, the file's size
// from a request without body, and a new control connection per request when asked.
TEST(TransferenciaCurl, FtpComTlsQuandoHaConexaoNovaETamanho) {
  const QString raiz = zuntest::makeTempDir(QStringLiteral("ftpraiz"));
  ASSERT_TRUE(zuntest::writeFile(raiz + QStringLiteral("/www/down/a.bin"), QByteArray(3000, 'z')));
  struct Caso {
    FtpStandIn::Tls tls;
    bool completa, tls_usado;
  };
  // The last row is the one that guards against a fallback: the server offers TLS but fails
  // verification, so the transfer must fail rather than go on in plain text.
  const Caso casos[] = {{FtpStandIn::Tls::Nenhum, true, false},
                        {FtpStandIn::Tls::CaTeste, true, true},
                        {FtpStandIn::Tls::OutraCa, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.tls));
    FtpStandIn s;
    QString erro;
    ASSERT_TRUE(s.Iniciar(raiz, c.tls, 0, &erro)) << erro.toStdString();
    TTransferenciaCurl t;
    TPedidoHttp p;
    p.Url = s.Url(QStringLiteral("www/down/a.bin"));
    p.Protocolos = QStringList{QStringLiteral("ftp")};
    p.Usuario = FtpStandIn::Usuario().toUtf8();
    p.Senha = FtpStandIn::Senha().toUtf8();
    p.ArquivoCAs = HttpStandIn::CaTestePem();
    p.TempoConexaoMs = 5000;
    p.TempoTotalMs = 20000;
    p.TlsFtp = true;
    p.ConexaoNova = true;
    p.SomenteIPv4 = true;
    // For FTP this asks for the size alone. The same p then fetches the file, so both requests
    // differ in nothing but the method.
    p.Metodo = "HEAD";
    const TRespostaHttp tamanho = t.Executar(p);
    p.Metodo = "GET";
    const TRespostaHttp corpo = t.Executar(p);
    EXPECT_EQ(corpo.Completa(), c.completa) << corpo.TextoErro;
    EXPECT_EQ(corpo.UsouTls, c.tls_usado);
    if (c.completa) {
      EXPECT_EQ(tamanho.TamanhoConteudo, 3000);
      EXPECT_EQ(corpo.Corpo, QByteArray(3000, 'z'));
      EXPECT_EQ(s.Conexoes(), 2) << "each request on a connection of its own";
      // A lower bound, because a client may try more than one form of AUTH on a connection before
      // it gives up or succeeds.
      EXPECT_GE(s.Comandos(QStringLiteral("AUTH")).size(), 2) << "TLS asked for on each connection";
      for (const QJsonValue& r : s.Comandos(QStringLiteral("PASS")))
        EXPECT_EQ(r.toObject().value(QStringLiteral("tls")).toBool(), c.tls_usado);
    } else {
      EXPECT_FALSE(corpo.TextoErro.isEmpty());
      // TLS is settled before the login, so a refused handshake must keep the user name and
      // password from being sent at all.
      EXPECT_TRUE(s.Comandos(QStringLiteral("USER")).isEmpty()) << "no login after a refused handshake";
    }
  }
}

TEST(TransferenciaCurl, ConexaoReaproveitadaSemConexaoNova) {
  const QString raiz = zuntest::makeTempDir(QStringLiteral("ftpraiz"));
  ASSERT_TRUE(zuntest::writeFile(raiz + QStringLiteral("/a.txt"), "abc"));
  FtpStandIn s;
  ASSERT_TRUE(s.Iniciar(raiz));
  TTransferenciaCurl t;
  TPedidoHttp p;
  p.Url = s.Url(QStringLiteral("a.txt"));
  p.Protocolos = QStringList{QStringLiteral("ftp")};
  p.Usuario = FtpStandIn::Usuario().toUtf8();
  p.Senha = FtpStandIn::Senha().toUtf8();
  p.TempoTotalMs = 20000;
  // Both calls must go through the same t, which keeps the control connection open between them.
  // This shows that the two connections counted in the test above come from ConexaoNova.
  EXPECT_TRUE(t.Executar(p).Completa());
  EXPECT_TRUE(t.Executar(p).Completa());
  EXPECT_EQ(s.Conexoes(), 1);
}

// An address that is IPv6 only is never reached with SomenteIPv4.
TEST(TransferenciaCurl, SomenteIPv4NaoUsaEnderecoIPv6) {
  QTcpServer v6;
  if (!v6.listen(QHostAddress(QStringLiteral("::1")))) GTEST_SKIP() << "no IPv6 loopback on this machine";
  // The false pass proves that the listener can be reached: the system completes the connection
  // though nothing accepts it, and 700 ms later the request times out. The failure to connect in
  // the true pass is then due to the option.
  for (const bool somenteV4 : {false, true}) {
    SCOPED_TRACE(somenteV4);
    TTransferenciaCurl t;
    TPedidoHttp p;
    p.Url = QStringLiteral("http://[::1]:%1/").arg(v6.serverPort());
    p.TempoTotalMs = 700;  // the listener never answers: a connection that is made times out
    p.SomenteIPv4 = somenteV4;
    const TRespostaHttp r = t.Executar(p);
    EXPECT_EQ(r.CodigoErro, somenteV4 ? 7 /* could not connect */ : 28 /* timed out */) << r.TextoErro;
  }
}
