#pragma once
// The current store's e-mail settings, the e-mail columns of its CONFSISTEMA row: read by the
// report e-mail and written by the configuration form. The password is kept enciphered as
// "CIFRA1:" followed by the connection file cipher's hexadecimal (every workstation of the store
// reads the same row, so it takes the cipher they all share); a value without the mark is an
// earlier clear password and is taken as it stands until the next save writes it marked.
#include <QString>

struct TConfiguracaoEmail {
  QString Email;                       // EMAIL: the sender's address
  QString NomeFantasia;                // NOMEFANTASIA: the sender's name
  QString Host;                        // EMAIL_HOST
  int Porta = 0;                       // EMAIL_PORTA
  bool TLS = false;                    // EMAIL_TLS = 1
  bool SSL = false;                    // EMAIL_SSL = 1
  QString Usuario;                     // EMAIL_USUARIO
  QString Senha;                       // EMAIL_SENHA, deciphered
  QString DefaultCharset, IDECharset;  // read, not applied
};

// The settings of the store, on the shared connection; raises EOvException when the store has
// no row.
TConfiguracaoEmail LerConfiguracaoEmail(int codloja);
// Writes the EMAIL_ columns of the store's row (the password marked enciphered; the address and
// the name are the store's own columns, kept by the configuration form); raises EOvException
// when the store has no row.
void GravarConfiguracaoEmail(int codloja, const TConfiguracaoEmail& c);

// The stored form of a password, and the password of a stored value (marked or legacy clear).
QString CifraSenhaEmail(const QString& senha);
QString DecifraSenhaEmail(const QString& armazenada);
