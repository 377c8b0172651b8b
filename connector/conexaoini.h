#pragma once
// CONEXAO.INI: the connection file shared by Pontex and ZunNfe. Key names and values are
// stored enciphered (Blowfish under a key derived from the build's passphrase and seed) as
// upper-case hexadecimal text.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "connector/configuracaoconexao.h"

namespace conexao {

inline constexpr char kArquivoConexao[] = "CONEXAO.INI";
inline constexpr char kSecaoConexao[] = "CONEXAO";

inline constexpr char kChaveBanco[] = "BANCO";
inline constexpr char kChaveServidor[] = "SERVIDOR";
inline constexpr char kChaveSenha[] = "SENHA";
inline constexpr char kChaveUsuario[] = "USUARIO";
inline constexpr char kChavePorta[] = "PORTA";
inline constexpr char kChaveProtocolo[] = "PROTOCOLO";
inline constexpr char kChavePortaWeb[] = "PortaWeb";

inline constexpr char kServidorPadrao[] = "127.0.0.1";
inline constexpr char kUsuarioPadrao[] = "SYSDBA";
inline constexpr int kPortaPadrao = 3050;
inline constexpr char kProtocoloPadrao[] = "firebird-2.1";
inline constexpr int kPortaWebPadrao = 8083;

// The default database: the program folder (with its trailing "/") + "dados/comercial.fdb".
QString BancoPadrao(const QString& pastaPrograma);
// The connection file of a program folder.
QString ArquivoConexao(const QString& pastaPrograma);

}  // namespace conexao

// Enciphers bytes into hexadecimal text (empty for empty input). The passphrase is used as
// its Windows-1252 bytes.
QString Cifra(const QByteArray& plano, const QString& frase = conexao::FraseCifra());
// Deciphers hexadecimal text; empty when the text cannot be decoded.
QByteArray Decifra(const QString& cifrado, const QString& frase = conexao::FraseCifra());
// The same for texts, through the Windows-1252 code page.
QString CifraTexto(const QString& texto, const QString& frase = conexao::FraseCifra());
QString DecifraTexto(const QString& cifrado, const QString& frase = conexao::FraseCifra());

// Reads one key of an INI file. Enciphered: the key name is looked up enciphered and the
// value deciphered. A missing, empty or undecipherable value gives the default, which is
// written back into the file; when the file cannot be written, or rewriting it would lose
// lines that are not plain keys (comments, free text), the default is still returned and
// the file is left alone (*gravou, when given, says false).
QString LeIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const QString& chave,
                     const QString& padrao, bool* gravou = nullptr,
                     const QString& frase = conexao::FraseCifra());
// The same for several keys of one section (name, default), read in one load of the file with
// one key set-up of the cipher: the values in the order asked. The defaults of the keys that lack
// a value are written back in one save, under the same conditions (*gravou false when that save
// was needed and could not be made).
using TChavesIni = QList<QPair<QString, QString>>;
QStringList LeIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const TChavesIni& chaves,
                         bool* gravou = nullptr, const QString& frase = conexao::FraseCifra());
// Writes one key (enciphered name and value when asked); raises EOvException when the
// file cannot be written.
void GravaIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const QString& chave,
                     const QString& valor, const QString& frase = conexao::FraseCifra());
// Writes several keys in one save of the file, replaced whole: afterwards the file holds every
// value given or, when the save failed (EOvException), exactly what it held before.
using TValoresIni = QList<QPair<QString, QString>>;
void GravaIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const TValoresIni& valores,
                     const QString& frase = conexao::FraseCifra());
