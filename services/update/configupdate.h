#pragma once
// The update deployment's workstation settings (below ChaveAtualizacao()): the update FTP
// account, the base address of the update program, the package folder and the publisher's
// public key. The program carries no account and no key of its own.
#include <QString>

#include "net/transferenciacurl.h"

namespace zun::update {

// "software\ri_quarta\rq_comercio\3.0\atualizacao"
QString ChaveAtualizacao();

struct TConfigUpdate {
  QString Servidor;      // "FTP Servidor"
  QString Porta;         // "FTP Porta" (default "21")
  QString Usuario;       // "FTP Usuario"
  QString HttpEndereco;  // "HTTP Endereco", base address of the update program
  QString PastaPacotes;  // "Pasta Pacotes", with its trailing separator (made when missing)
  QString ChavePublica;  // "Chave Publica", path of the publisher's PEM public key
  QString ArquivoCAs;    // certificates trusted for the server's TLS; empty: the system's store

  // The settings as they stand (the defaults written back where a value is missing).
  static TConfigUpdate Le();
};

// The FTP account's password ("FTP Senha"), read protected (a value in the clear is rewritten
// protected) once per transfer; never logged or shown.
QString SenhaFtp();
void GravaSenhaFtp(const QString& senha);

// The default package folder: "automacao/70/" beside the program.
QString PastaPacotesPadrao();

// A request to the update FTP server for `caminho` (relative to the account's root): IPv4,
// passive, binary, 10000 ms to connect, a new connection that is closed after it (no
// keep-alive), no proxy, TLS asked for first, the account's user and password.
zun::net::TPedidoHttp PedidoFtp(const TConfigUpdate& c, const QString& caminho);

// The log line and tooltip for a server that answered it has no TLS.
QString AvisoSemTls();

}  // namespace zun::update
