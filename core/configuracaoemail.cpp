/*
 * Moves a store's e-mail settings between its CONFSISTEMA row and a TConfiguracaoEmail. Reading
 * passes the password through DecifraSenhaEmail and writing through CifraSenhaEmail, so callers
 * handle it in clear and the column holds the marked form. Both directions raise the same error
 * when the store has no row.
 */
#include "core/configuracaoemail.h"

#include "base/excecoes.h"
#include "connector/conexaoini.h"
#include "core/lxquery.h"

namespace {
const QString kMarca = QStringLiteral("CIFRA1:");

QString semLoja(int codloja) {
  return QStringLiteral("A loja %1 não tem configuração do sistema (CONFSISTEMA).").arg(codloja);
}
}  // namespace

QString CifraSenhaEmail(const QString& senha) {
  // An empty password is stored as empty text, without the mark, so it reads back as no password.
  if (senha.isEmpty()) return {};
  return kMarca + CifraTexto(senha);
}

QString DecifraSenhaEmail(const QString& armazenada) {
  if (!armazenada.startsWith(kMarca)) return armazenada;
  const QString cifra = armazenada.mid(kMarca.size());
  if (cifra.isEmpty()) return {};
  const QString senha = DecifraTexto(cifra);
  // CifraSenhaEmail never enciphers an empty password, so an empty result from a non-empty cipher
  // text means that it could not be deciphered. Raising here keeps that apart from a store that
  // has no password.
  if (senha.isEmpty())
    throw EOvException(
        QStringLiteral("A senha de e-mail gravada na configuração da loja não pôde ser lida; "
                       "grave-a de novo na configuração do sistema."));
  return senha;
}

TConfiguracaoEmail LerConfiguracaoEmail(int codloja) {
  TLXQuery q;
  q.SetSQL(
      QStringLiteral("SELECT EMAIL, EMAIL_HOST, EMAIL_PORTA, EMAIL_TLS, NOMEFANTASIA, EMAIL_SSL, "
                     "EMAIL_USUARIO, EMAIL_SENHA, EMAIL_DEFAULTCHARSET, EMAIL_IDECHARSET FROM CONFSISTEMA "
                     "WHERE CODLOJA = :codloja"));
  q.ParamByName(QStringLiteral("codloja")).Value = codloja;
  q.Open();
  if (q.IsEmpty()) throw EOvException(semLoja(codloja));
  auto texto = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
  TConfiguracaoEmail r;
  r.Email = texto("EMAIL");
  r.NomeFantasia = texto("NOMEFANTASIA");
  r.Host = texto("EMAIL_HOST");
  r.Porta = q.FieldByName(QStringLiteral("EMAIL_PORTA")).AsInteger();
  r.TLS = q.FieldByName(QStringLiteral("EMAIL_TLS")).AsInteger() == 1;
  r.SSL = q.FieldByName(QStringLiteral("EMAIL_SSL")).AsInteger() == 1;
  r.Usuario = texto("EMAIL_USUARIO");
  // An unreadable password raises and so fails the whole read, not just this field.
  r.Senha = DecifraSenhaEmail(texto("EMAIL_SENHA"));
  r.DefaultCharset = texto("EMAIL_DEFAULTCHARSET");
  r.IDECharset = texto("EMAIL_IDECHARSET");
  return r;
}

void GravarConfiguracaoEmail(int codloja, const TConfiguracaoEmail& c) {
  TLXCommand cmd;
  cmd.SetCommandText(
      QStringLiteral("UPDATE CONFSISTEMA SET EMAIL_HOST = :host, "
                     "EMAIL_PORTA = :porta, EMAIL_TLS = :tls, EMAIL_SSL = :ssl, EMAIL_USUARIO = :usuario, "
                     "EMAIL_SENHA = :senha, EMAIL_DEFAULTCHARSET = :dc, EMAIL_IDECHARSET = :ic "
                     "WHERE CODLOJA = :codloja"));
  cmd.ParamByName(QStringLiteral("host")).Value = c.Host;
  cmd.ParamByName(QStringLiteral("porta")).Value = c.Porta;
  // Flags are written as 1 or 0, and only an exact 1 reads back as true.
  cmd.ParamByName(QStringLiteral("tls")).Value = c.TLS ? 1 : 0;
  cmd.ParamByName(QStringLiteral("ssl")).Value = c.SSL ? 1 : 0;
  cmd.ParamByName(QStringLiteral("usuario")).Value = c.Usuario;
  cmd.ParamByName(QStringLiteral("senha")).Value = CifraSenhaEmail(c.Senha);
  cmd.ParamByName(QStringLiteral("dc")).Value = c.DefaultCharset;
  cmd.ParamByName(QStringLiteral("ic")).Value = c.IDECharset;
  cmd.ParamByName(QStringLiteral("codloja")).Value = codloja;
  cmd.Execute();
  // The update never inserts, so zero affected rows means that no row carries this codloja.
  if (cmd.RowsAffected() == 0) throw EOvException(semLoja(codloja));
}
