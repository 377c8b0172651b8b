/*
 * Reads the update settings of the workstation into one TConfigUpdate and builds FTP requests from
 * it. Le is called first and its result handed to PedidoFtp, which fills in everything but the
 * method, the destination and the callbacks; those are the caller's to add. The password stays out
 * of the structure and is fetched for each request.
 */
#include "services/update/configupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include "core/valorprotegido.h"
#include "platform/registroestacao.h"
#include "services/lookups/enderecosservicos.h"

namespace zun::update {

using zun::platform::TRegistroEstacao;

QString ChaveAtualizacao() { return QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\atualizacao"); }

QString PastaPacotesPadrao() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("automacao/70")) + u'/';
}

TConfigUpdate TConfigUpdate::Le() {
  const QString k = ChaveAtualizacao();
  TConfigUpdate c;
  c.Servidor = TRegistroEstacao::LerValor(k, QStringLiteral("FTP Servidor"), QString()).trimmed();
  c.Porta = TRegistroEstacao::LerValor(k, QStringLiteral("FTP Porta"), QStringLiteral("21")).trimmed();
  c.Usuario = TRegistroEstacao::LerValor(k, QStringLiteral("FTP Usuario"), QString()).trimmed();
  c.HttpEndereco = TRegistroEstacao::LerValor(k, QStringLiteral("HTTP Endereco"), QString()).trimmed();
  c.PastaPacotes =
      TRegistroEstacao::LerValor(k, QStringLiteral("Pasta Pacotes"), PastaPacotesPadrao()).trimmed();
  // Callers can append a file name directly: "/srv/pacotes" becomes "/srv/pacotes/". An empty
  // value stays empty, since a lone "/" would mean the root folder.
  if (!c.PastaPacotes.isEmpty() && !c.PastaPacotes.endsWith(u'/')) c.PastaPacotes += u'/';
  if (!c.PastaPacotes.isEmpty()) QDir().mkpath(c.PastaPacotes);
  c.ChavePublica = TRegistroEstacao::LerValor(k, QStringLiteral("Chave Publica"), QString()).trimmed();
  c.ArquivoCAs = zun::servicos::ArquivoCAsConsultas();
  return c;
}

QString SenhaFtp() {
  return zun::protegido::LeSegredoEstacao(ChaveAtualizacao(), QStringLiteral("FTP Senha"));
}

void GravaSenhaFtp(const QString& senha) {
  zun::protegido::GravaSegredoEstacao(ChaveAtualizacao(), QStringLiteral("FTP Senha"), senha);
}

zun::net::TPedidoHttp PedidoFtp(const TConfigUpdate& c, const QString& caminho) {
  zun::net::TPedidoHttp p;
  // Leading slashes are dropped because one is put back below: "//a/b.ini" and "a/b.ini" both give
  // the path "/a/b.ini".
  QString rel = caminho;
  while (rel.startsWith(u'/')) rel.remove(0, 1);
  QUrl url;
  url.setScheme(QStringLiteral("ftp"));
  url.setHost(c.Servidor);
  // toInt gives 0 for text that is not a number, so an empty, malformed, zero or negative port
  // falls back to 21.
  url.setPort(c.Porta.toInt() > 0 ? c.Porta.toInt() : 21);
  url.setPath(u'/' + rel);
  // Fully encoded, so a space or an accent in a remote name reaches the transfer percent-encoded.
  p.Url = url.toString(QUrl::FullyEncoded);
  p.Protocolos = QStringList{QStringLiteral("ftp")};
  p.Usuario = c.Usuario.toUtf8();
  p.Senha = SenhaFtp().toUtf8();
  p.TempoConexaoMs = 10000;
  p.TempoInativoMs = 60000;
  p.SomenteIPv4 = true;
  p.ConexaoNova = true;
  p.TlsFtp = true;
  p.ArquivoCAs = c.ArquivoCAs;
  return p;
}

QString AvisoSemTls() { return QStringLiteral("servidor de atualização sem TLS"); }

}  // namespace zun::update
