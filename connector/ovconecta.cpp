/*
 * Loads and saves the connection settings, with the program's own file (arq_) as the one
 * destination of a save. Loading falls back to a default key by key, and reports a port that is
 * not a number instead of failing. Saving checks the texts against the file's code page, then
 * hands the whole set to one write. Two parallel lists link each kind of server to its port.
 */
#include "connector/ovconecta.h"

#include "base/ansi.h"
#include "base/excecoes.h"
#include "connector/conexaoini.h"

namespace {

const QString kSecao = QLatin1String(conexao::kSecaoConexao);

QString Le(const QString& arquivo, const char* chave, const QString& padrao) {
  return LeIniConexao(arquivo, kSecao, true, QLatin1String(chave), padrao);
}

int LePorta(const QString& arquivo, const char* chave, int padrao, QStringList* avisos) {
  // The default goes in as text, so a missing key is parsed like a stored value and gives no
  // warning.
  const QString texto = Le(arquivo, chave, QString::number(padrao));
  bool ok = false;
  // Spaces around the number are accepted: " 3050 " gives 3050, while "3050a" or an empty text
  // gives a warning and the default. No range is applied, so -1 passes.
  const int porta = texto.trimmed().toInt(&ok, 10);
  if (ok) return porta;
  if (avisos)
    avisos->append(QStringLiteral("O valor \"%1\" da chave %2 do arquivo de conexão não é um número inteiro. "
                                  "Foi carregada a porta padrão %3.")
                       .arg(texto, QLatin1String(chave))
                       .arg(padrao));
  return padrao;
}

// The characters of a text that the file's code page (Windows-1252) cannot hold.
QString ForaDaPaginaDeCodigo(const QString& texto) {
  // Works on whole code points, so a character held as two QChars is tested and reported once.
  // "Ω€" returns "Ω", as Windows-1252 has a euro sign.
  QString fora;
  for (const char32_t c : texto.toUcs4())
    if (CaractereParaAnsi(c) < 0) fora += QString::fromUcs4(&c, 1);
  return fora;
}

}  // namespace

// pasta_ ends in a slash whether or not the caller gave one: C:/App and C:/App/ give the same
// value.
TOVConecta::TOVConecta(const QString& pastaPrograma)
    : pasta_(pastaPrograma.endsWith(QLatin1Char('/')) ? pastaPrograma : pastaPrograma + QLatin1Char('/')),
      arq_(conexao::ArquivoConexao(pastaPrograma)) {}

TDadosConexao TOVConecta::CarregaConexao(const QString& arquivo, QStringList* avisos) const {
  using namespace conexao;
  TDadosConexao d;
  d.Banco = Le(arquivo, kChaveBanco, BancoPadrao(pasta_));
  d.Servidor = Le(arquivo, kChaveServidor, QLatin1String(kServidorPadrao));
  d.Senha = Le(arquivo, kChaveSenha, SenhaPadraoBanco());
  d.Usuario = Le(arquivo, kChaveUsuario, QLatin1String(kUsuarioPadrao));
  d.Porta = LePorta(arquivo, kChavePorta, kPortaPadrao, avisos);
  d.Protocolo = Le(arquivo, kChaveProtocolo, QLatin1String(kProtocoloPadrao));
  d.PortaWeb = LePorta(arq_, kChavePortaWeb, kPortaWebPadrao, avisos);
  return d;
}

void TOVConecta::SalvaConexao(const TDadosConexao& d) const {
  using namespace conexao;
  // The file keeps its texts in Windows-1252: refuse, before anything is written, a value
  // that would be stored with "?" in place of some of its characters.
  const std::pair<const char*, const QString*> campos[] = {{"Banco de dados", &d.Banco},
                                                           {"Servidor", &d.Servidor},
                                                           {"Senha", &d.Senha},
                                                           {"Usuário", &d.Usuario},
                                                           {"Tipo de conexão", &d.Protocolo}};
  // The first field that fails stops the save. The ports need no check, as QString::number writes
  // them with digits and a minus sign only.
  for (const auto& [rotulo, valor] : campos) {
    const QString fora = ForaDaPaginaDeCodigo(*valor);
    if (!fora.isEmpty())
      throw EOvException(QStringLiteral("O campo \"%1\" tem caracteres que o arquivo de conexão não pode "
                                        "guardar (%2). Corrija o campo antes de salvar.")
                             .arg(QString::fromUtf8(rotulo), fora));
  }
  // One save of the whole file: never the new server with the old password.
  GravaIniConexao(arq_, kSecao, true,
                  TValoresIni{{QLatin1String(kChaveBanco), d.Banco},
                              {QLatin1String(kChaveServidor), d.Servidor},
                              {QLatin1String(kChaveSenha), d.Senha},
                              {QLatin1String(kChaveUsuario), d.Usuario},
                              {QLatin1String(kChavePorta), QString::number(d.Porta)},
                              {QLatin1String(kChaveProtocolo), d.Protocolo},
                              {QLatin1String(kChavePortaWeb), QString::number(d.PortaWeb)}});
}

QStringList TOVConecta::TiposConexao() {
  return {QStringLiteral("firebird-2.1"), QStringLiteral("postgresql-8"), QStringLiteral("mysql-5"),
          QStringLiteral("mssql")};
}

std::optional<int> TOVConecta::PortaDoTipoConexao(const QString& tipo) {
  // Same order and length as TiposConexao: position 1 is "postgresql-8" and 5432. A kind added
  // there needs its port here, or the loop would read past the array.
  static const int portas[] = {3050, 5432, 3306, 1433};
  const QStringList tipos = TiposConexao();
  for (int i = 0; i < tipos.size(); ++i)
    if (tipo == tipos[i]) return portas[i];
  // The match is complete and case-sensitive, so "MSSQL" ends here.
  return std::nullopt;
}
