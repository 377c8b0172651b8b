/*
 * Points the settings file into the temporary folder, then creates the data module there.
 */
#include "bench/support/bancobench.h"

#include "core/rqdados.h"
#include "platform/registroestacao.h"

namespace zunbench {

TBancoBench::TBancoBench(bool comLoja) {
  zun::platform::TRegistroEstacao::DefinirArquivo(pasta.path() + QStringLiteral("/registro.ini"));
  dados = new TRQDados(nullptr, pasta.path());
  if (comLoja)
    dados->scripts_atualizacao_dados(
        "update or insert into confsistema (codloja, razaosocial) values (0, 'LOJA') matching (codloja)");
}

TBancoBench::~TBancoBench() { Fecha(); }

// Nulling the pointer lets the destructor repeat this call, as deleting null does nothing.
void TBancoBench::Fecha() {
  delete dados;
  dados = nullptr;
}

}  // namespace zunbench
