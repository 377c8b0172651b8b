/*
 * Prepares the shared database connection and gives access to the INI files in the program folder.
 * Before each connect a hook reads the settings again and replaces the connection's parameters, so
 * saved changes apply from the next connect on. The same reader builds the parameter lines for
 * other database files, which keeps user, server and driver equal for both. File names are
 * resolved against pasta_, set once in the constructor.
 */
#include "core/rqdadosconexao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "base/ansi.h"
#include "base/excecoes.h"
#include "connector/conexaoini.h"
#include "connector/configuracaoconexao.h"
#include "connector/frmovconecta.h"
#include "core/bancopadrao.h"
#include "core/lxquery.h"
#include "platform/ui/uiservicos.h"

// The folder is made absolute here, so a later change of the current directory does not move the
// INI files.
TRQDadosConexao::TRQDadosConexao(QObject* owner, const QString& pastaPrograma)
    : QObject(owner),
      pasta_(QDir(pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : pastaPrograma)
                 .absolutePath()) {
  ZConnection1 = new zun::data::TDBConnection(this);
  // The hooks are in place before the connection is made the default one; otherwise a query could
  // open it without parameters.
  ZConnection1->BeforeConnect = [this](zun::data::TDBConnection& c) { zconnection1beforeconnect(&c); };
  ZConnection1->AfterConnect = [this](zun::data::TDBConnection& c) { ZConnection1AfterConnect(&c); };
  DefineConexaoPadrao(ZConnection1);
}

TRQDadosConexao::~TRQDadosConexao() {
  // Another object may have registered its own connection since; that one must stay.
  if (ConexaoPadrao() == ZConnection1) DefineConexaoPadrao(nullptr);
}

QString TRQDadosConexao::arquivoIni(const QString& nome) const { return QDir(pasta_).filePath(nome); }

// The comparison is exact, case included. An unknown protocol falls back to "FB" without the
// character set line, whereas "firebird-2.1" gives "FB" with it. linhaCharset is set on both
// paths.
QString TRQDadosConexao::DriverDoProtocolo(const QString& protocolo, bool& linhaCharset) {
  struct Linha {
    const char* protocolo;
    const char* driver;
    bool charset;
  };
  static const Linha tabela[] = {{"firebird-2.1", "FB", true},
                                 {"mysql-5", "MySQL", false},
                                 {"postgresql-8", "PG", true},
                                 {"mssql", "MSSQL", true}};
  for (const Linha& l : tabela)
    if (protocolo == QLatin1String(l.protocolo)) {
      linhaCharset = l.charset;
      return QString::fromLatin1(l.driver);
    }
  linhaCharset = false;
  return QStringLiteral("FB");
}

QStringList TRQDadosConexao::ParametrosConexao(const QString& banco, QString* servidorLido,
                                               QString* driverLido, QString* protocoloLido) {
  return parametrosDoArquivo(nullptr, banco, servidorLido, driverLido, protocoloLido);
}

QStringList TRQDadosConexao::parametrosDoArquivo(QString* bancoLido, const QString& banco,
                                                 QString* servidorLido, QString* driverLido,
                                                 QString* protocoloLido) {
  // The keys in the order the connection reads them, in one load of the file.
  TChavesIni chaves;
  // The database key goes first so that it can be taken off the front of the answer, leaving the
  // other four at the same positions with or without it.
  if (bancoLido) chaves << qMakePair(QString::fromLatin1(conexao::kChaveBanco), banco);
  chaves << qMakePair(QString::fromLatin1(conexao::kChaveUsuario),
                      QString::fromLatin1(conexao::kUsuarioPadrao))
         << qMakePair(QString::fromLatin1(conexao::kChaveSenha), conexao::SenhaPadraoBanco())
         << qMakePair(QString::fromLatin1(conexao::kChaveServidor),
                      QString::fromLatin1(conexao::kServidorPadrao))
         << qMakePair(QString::fromLatin1(conexao::kChaveProtocolo),
                      QString::fromLatin1(conexao::kProtocoloPadrao));
  const QString arquivo = arquivoIni(QString::fromLatin1(conexao::kArquivoConexao));
  // The read can also fail in writing the file; that raises here before any parameter is used.
  bool gravou = true;
  QStringList v = LeIniConexao(arquivo, QString::fromLatin1(conexao::kSecaoConexao), true, chaves, &gravou);
  if (!gravou) throw EOvException(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
  // Must come before the references below, since removing the first element shifts the others.
  if (bancoLido) *bancoLido = v.takeFirst();
  const QString& usuario = v[0];
  const QString& senha = v[1];
  const QString& servidor = v[2];
  const QString& protocolo = v[3];
  QStringList p;
  p << QStringLiteral("Database=") + (bancoLido ? *bancoLido : banco);
  p << QStringLiteral("User_Name=") + usuario;
  p << QStringLiteral("Password=") + senha;
  p << QStringLiteral("Server=") + servidor;
  p << QStringLiteral("Protocol=TCPIP");
  bool charset = false;
  QString driver = DriverDoProtocolo(protocolo, charset);
  if (driver.trimmed().isEmpty()) driver = QStringLiteral("FB");
  if (charset) p << QStringLiteral("CharacterSet=NONE");
  p << QStringLiteral("DriverID=") + driver;
  // The outputs are optional and are filled once nothing more can raise, so a failed read leaves
  // them untouched.
  if (servidorLido) *servidorLido = servidor;
  if (driverLido) *driverLido = driver;
  if (protocoloLido) *protocoloLido = protocolo;
  return p;
}

// One read fills the parameters, the three locals and vTipoConecao, which receives the protocol
// text and not the driver id. The database file is created after that, because its path, server
// and driver come from the read, and before the connection opens it. Other drivers and remote
// servers skip the creation.
void TRQDadosConexao::zconnection1beforeconnect(QObject*) {
  QString banco, servidor, driver;
  ZConnection1->Params = parametrosDoArquivo(&banco, conexao::BancoPadrao(pasta_ + QLatin1Char('/')),
                                             &servidor, &driver, &vTipoConecao);

  // The default database of this workstation is made from the base schema when missing.
  if (driver == QLatin1String("FB") && zun::data::TDBConnection::ServidorLocal(servidor))
    CriaBancoPadraoSeFaltar(banco, pasta_);
}

void TRQDadosConexao::ZConnection1AfterConnect(QObject*) {}

// Nothing reconnects here: new settings wait for the next connect, which the caller has to start.
bool TRQDadosConexao::AbreConfiguracaoConexao() {
  TfrmOVConecta form(nullptr, pasta_);
  return TUIServicos::Atual().ExecutarModal(form) == QDialog::Accepted;
}

// Uses the program's common cipher phrase; LeIni2 is for a file with a phrase of its own.
QString TRQDadosConexao::LeIni(const QString& NomedoArquivo, const QString& Secao, const QString& Padrao,
                               const QString& Campo, bool CripTografa) {
  return LeIni2(NomedoArquivo, Secao, Padrao, Campo, CripTografa, conexao::FraseCifra());
}

QString TRQDadosConexao::LeIni2(const QString& NomedoArquivo, const QString& Secao, const QString& Padrao,
                                const QString& Campo, bool CripTografa, const QString& SenhaCrypTografia) {
  bool gravou = true;
  const QString arquivo = arquivoIni(NomedoArquivo);
  const QString v = LeIniConexao(arquivo, Secao, CripTografa, Campo, Padrao, &gravou, SenhaCrypTografia);
  if (!gravou) throw EOvException(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
  return v;
}

// The returned text is always empty and tells nothing about the outcome.
QString TRQDadosConexao::GravaIni(const QString& NomedoArquivo, const QString& Secao, const QString& Valor,
                                  const QString& Campo, bool CripTografa) {
  GravaIniConexao(arquivoIni(NomedoArquivo), Secao, CripTografa, Campo, Valor);
  return {};
}

// The cipher text travels as Latin-1 bytes and DeCrypt reads it back the same way, so the two
// conversions must change together.
QByteArray TRQDadosConexao::Cryp(const QString& Senha, const QByteArray& ValorCripToGrafar) {
  return Cifra(ValorCripToGrafar, Senha).toLatin1();
}

// Here the key arrives as ANSI bytes and is turned into text first, while Cryp takes it as text.
QByteArray TRQDadosConexao::DeCrypt(const QByteArray& Senha, const QByteArray& ValorCripToGrafado) {
  return Decifra(QString::fromLatin1(ValorCripToGrafado), AnsiParaTexto(Senha));
}

// A null query, a query without a connection and a connection without an open transaction are all
// left alone. A commit inside a scope would end the outer operation halfway and take away its
// chance to roll back.
void TRQDadosConexao::Salva(TLXQuery* Banco) {
  // Inside a business operation the operation's scope commits.
  zun::data::TDBConnection* c = Banco ? Banco->Connection() : nullptr;
  if (c && c->InTransaction() && !c->EmEscopo()) c->Commit();
}
