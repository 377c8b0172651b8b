#pragma once
// The database connection of the data module: ZConnection1 learns its parameters from
// CONEXAO.INI in the program folder before every connect; the routines that read and write
// that file; the connection form shown when the connection fails; and Salva.
// TRQDados builds on this class.
#include <QObject>
#include <QString>

#include "platform/data/dbconnection.h"

class TLXQuery;

class TRQDadosConexao : public QObject {
  Q_OBJECT
 public:
  // pastaPrograma: the executable's folder (by default the running program's). The
  // connection becomes the shared one of TLXQuery and TLXCommand.
  explicit TRQDadosConexao(QObject* owner = nullptr, const QString& pastaPrograma = {});
  ~TRQDadosConexao() override;

  zun::data::TDBConnection* ZConnection1 = nullptr;
  // The PROTOCOLO value of the last connect.
  QString vTipoConecao;

  const QString& PastaPrograma() const { return pasta_; }

  void zconnection1beforeconnect(QObject* sender);
  // The parameter lines of a connection to the database file banco, with the user, password,
  // server and protocol of CONEXAO.INI (the same the main connection uses).
  QStringList ParametrosConexao(const QString& banco, QString* servidorLido = nullptr,
                                QString* driverLido = nullptr, QString* protocoloLido = nullptr);
  void ZConnection1AfterConnect(QObject* sender);
  // Shows the connection settings form modally; true when the operator saved.
  bool AbreConfiguracaoConexao();

  QString LeIni(const QString& NomedoArquivo, const QString& Secao, const QString& Padrao,
                const QString& Campo, bool CripTografa);
  QString GravaIni(const QString& NomedoArquivo, const QString& Secao, const QString& Valor,
                   const QString& Campo, bool CripTografa);
  QString LeIni2(const QString& NomedoArquivo, const QString& Secao, const QString& Padrao,
                 const QString& Campo, bool CripTografa, const QString& SenhaCrypTografia);
  QByteArray Cryp(const QString& Senha, const QByteArray& ValorCripToGrafar);
  QByteArray DeCrypt(const QByteArray& Senha, const QByteArray& ValorCripToGrafado);

  // Commits the connection of Banco when it has a transaction open, unless a transaction scope
  // owns it.
  void Salva(TLXQuery* Banco);

  // The driver id and whether the "CharacterSet=NONE" line goes with it, for a PROTOCOLO.
  static QString DriverDoProtocolo(const QString& protocolo, bool& linhaCharset);

 private:
  QString arquivoIni(const QString& nome) const;
  // ParametrosConexao, with the database file read from the file too when bancoLido is given
  // (banco is then its default): one load of the file for every key.
  QStringList parametrosDoArquivo(QString* bancoLido, const QString& banco, QString* servidorLido,
                                  QString* driverLido, QString* protocoloLido);
  QString pasta_;
};
