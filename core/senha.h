#pragma once
// The password routine of the program's logins: salted PBKDF2-HMAC-SHA256, kept as the text
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" so that a stored value names how it
// was made and a test can seed a user with it.
#include <QString>

namespace zun::senha {

// Iterations of a new hash.
inline constexpr int kIteracoesPadrao = 120000;
// The fewest iterations a stored hash may name; a text with fewer is not accepted.
inline constexpr int kIteracoesMinimas = 100000;

// The hash text of a password, with a new random 16-byte salt.
QString GeraHashSenha(const QString& senha, int iteracoes = kIteracoesPadrao);
// True when `senha` is the password of the hash text (compared in constant time); false for any
// text that is not a hash of this form.
bool ConfereSenha(const QString& senha, const QString& hash);
// True when the text has the form of a hash of this routine.
bool EhHashSenha(const QString& texto);

}  // namespace zun::senha
