/*
 * Builds and opens the connection to a terminal's Firebird database from settings kept on the
 * workstation. The password and port sit under one key, and ConectaBancoPDV reads both again at
 * each connect, so a changed setting counts from the next connect on.
 */
#include "services/pdv/conexaopdv.h"

#include <QStringList>

#include "core/rqdados.h"
#include "core/valorprotegido.h"
#include "platform/data/dbconnection.h"
#include "platform/registroestacao.h"

namespace zun::pdv {

// The two parts are joined with no separator added, so the result depends on how registromestre
// ends.
QString ChaveConfiguracaoPDV(const TRQDados& dados) { return dados.registromestre + QStringLiteral("pdv"); }

QString SenhaBancoPDV(const TRQDados& dados) {
  return zun::protegido::LeSegredoEstacao(ChaveConfiguracaoPDV(dados), QStringLiteral("Senha banco"),
                                          QStringLiteral("quillfern"));
}

void GravaSenhaBancoPDV(const TRQDados& dados, const QString& senha) {
  if (senha.isEmpty()) return;
  zun::protegido::GravaSegredoEstacao(ChaveConfiguracaoPDV(dados), QStringLiteral("Senha banco"), senha);
}

QString PortaBancoPDV(const TRQDados& dados) {
  return zun::platform::TRegistroEstacao::LerValor(ChaveConfiguracaoPDV(dados), QStringLiteral("Porta banco"),
                                                   QStringLiteral("3050"));
}

void ConectaBancoPDV(const TRQDados& dados, zun::data::TDBConnection& conexao, const QString& banco,
                     const QString& servidor) {
  // The same connection object serves one terminal after another, so the previous one is closed
  // before its parameters are replaced.
  conexao.Close();
  conexao.Params.clear();
  conexao.Params = QStringList{QStringLiteral("Database=") + banco,
                               QStringLiteral("User_Name=SYSDBA"),
                               QStringLiteral("Password=") + SenhaBancoPDV(dados),
                               QStringLiteral("Server=") + servidor,
                               QStringLiteral("Port=") + PortaBancoPDV(dados),
                               QStringLiteral("DriverID=FB")};
  conexao.Open();
}

}  // namespace zun::pdv
