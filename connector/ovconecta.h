#pragma once
// Logic of the connection settings form: loading a connection file into the form's values
// and saving them into the program's own CONEXAO.INI. No widgets here.
#include <QString>
#include <QStringList>
#include <optional>

struct TDadosConexao {
  QString Banco;
  QString Servidor;
  QString Senha;
  QString Usuario;
  int Porta = -1;
  QString Protocolo;
  int PortaWeb = -1;
};

class TOVConecta {
 public:
  // pastaPrograma: the executable's folder; the connection file is CONEXAO.INI in it.
  explicit TOVConecta(const QString& pastaPrograma);

  const QString& Arq() const { return arq_; }
  const QString& PastaPrograma() const { return pasta_; }

  // Reads the settings of a connection file, in the order BANCO, SERVIDOR, SENHA, USUARIO,
  // PORTA, PROTOCOLO, each missing key getting its default written into that file; the web
  // port always comes from the program's own file. A port that is not an integer loads as
  // its default and leaves a message in avisos (the file keeps what it holds).
  TDadosConexao CarregaConexao(const QString& arquivo, QStringList* avisos = nullptr) const;
  // Writes the settings, enciphered, into the program's own file (raises EOvException when
  // it cannot be written).
  void SalvaConexao(const TDadosConexao& dados) const;

  // The kinds of server offered, and the default port of each (nullopt for any other text).
  static QStringList TiposConexao();
  static std::optional<int> PortaDoTipoConexao(const QString& tipo);

 private:
  QString pasta_;
  QString arq_;
};
