#pragma once
// The terminals' databases: the workstation settings of their connection (the password, kept
// protected, and the port, below the key "pdv") and the connect that the registry's test and the
// load share. A terminal whose host names this machine, with no server answering, is opened with
// the embedded engine.
#include <QString>

class TRQDados;
namespace zun::data {
class TDBConnection;
}

namespace zun::pdv {

// The key of the settings below the workstation's key path.
QString ChaveConfiguracaoPDV(const TRQDados& dados);
// "Senha banco": the password of the terminal databases (default "quillfern"), read in this one
// place; never logged or shown.
QString SenhaBancoPDV(const TRQDados& dados);
// Writes it protected; an empty text keeps the stored one.
void GravaSenhaBancoPDV(const TRQDados& dados, const QString& senha);
// "Porta banco": the port of the terminals' database server (default "3050").
QString PortaBancoPDV(const TRQDados& dados);

// Closes the connection, sets its parameters for the terminal's database file `banco` on the
// host `servidor` and connects; raises EDatabaseError when it cannot.
void ConectaBancoPDV(const TRQDados& dados, zun::data::TDBConnection& conexao, const QString& banco,
                     const QString& servidor);

}  // namespace zun::pdv
