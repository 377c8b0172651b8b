#pragma once
// Values of the build configuration shared by every program that reads or writes
// CONEXAO.INI: the cipher's passphrase and seed, and the default database password.
#include <QByteArray>
#include <QString>

namespace conexao {

// Passphrase of the connection file's cipher.
QString FraseCifra();
// The three ASCII digits of the key derivation's seed.
QByteArray SementeCifra();
// Database password used when the connection file holds none.
QString SenhaPadraoBanco();

}  // namespace conexao
