#pragma once
// The user rights of the workbench: logins against USUARIOS (salted password hashes), the
// initial administrator "Admin", the rights of each user over the workbench's actions
// (USUARIOS_PERM, module "ZUNNFE"), the users logged in now (UCTabUsersLogged) and the log of
// logins, refused logins, log-offs and starts without a login (LOGSISTEMA). No window here: the
// dialogs ask, then call it.
#include <QSet>
#include <QString>
#include <QStringList>

class TRQDados;

class TControleUsuarios {
 public:
  // The module of the rights rows.
  static inline const QString kModulo = QStringLiteral("ZUNNFE");
  // The form whose actions the rights are about.
  static inline const QString kFormulario = QStringLiteral("frmRQ_Entr_Nota_Fiscal");

  enum class TResultado { Aceito, SenhaInvalida, Inativo, Expirado, SenhaExpirada };

  struct TUsuario {
    int codusuario = 0;
    QString nome;
    QString login;
    bool privilegiado = false;
  };

  explicit TControleUsuarios(TRQDados& dados);

  // Brings the tables of an older database up to what the rights need: the password column wide
  // enough for a hash, the expiry and key columns, the rights, sessions and log tables.
  void PreparaTabelas();

  // Workstation settings of the rights (below the settings root + "Seguranca").
  static QString ChaveSeguranca(const TRQDados& dados);
  bool ModoDesenvolvedor() const;
  QString UsuarioDesenvolvedor() const;
  QString SenhaDesenvolvedor() const;
  // The initial administrator's password of the settings (protected; no built-in value).
  QString SenhaInicialAdmin() const;

  // True when no user holds a password in the hash form.
  bool NenhumaSenhaDefinida() const;
  // True when Admin's password must be asked before the login: no user holds a hashed password
  // and the setting of the initial password is empty. When the setting holds one, Admin is
  // given it here and false is returned.
  bool PrecisaSenhaAdmin();
  // Creates Admin, or gives the existing Admin this password, with every right.
  void DefineSenhaAdmin(const QString& senha);

  // Checks a login; refused ones are logged. `u` is filled when the user was found.
  TResultado Entrar(const QString& login, const QString& senha, TUsuario& u);
  // The refusal text of a result (empty for Aceito).
  static QString Motivo(TResultado r);
  // A new password for the user; it no longer counts as expired.
  void TrocaSenha(int codusuario, const QString& nova);
  // Whether `senha` is the user's password now.
  bool ConfereSenhaDe(int codusuario, const QString& senha) const;

  // The session of a login: a UCTabUsersLogged row and a LOGSISTEMA line.
  void RegistraEntrada(const TUsuario& u);
  // Ends the session (removes its row, logs the log-off); nothing when there is none.
  void RegistraSaida();
  // A start without a login ("MASTER" parameter).
  void RegistraInicioSemLogin(const QString& parametro);
  const QString& Sessao() const { return sessao_; }

  // The actions the user may use (a privileged user: all of `acoes`).
  QSet<QString> Direitos(int codusuario, const QStringList& acoes) const;
  bool Privilegiado(int codusuario) const;
  // Replaces the user's rights by `acoes`.
  void GravaDireitos(int codusuario, const QStringList& acoes);

  // The rights columns of a user, as the "Usuários" entry edits them (the employee data belongs
  // to the users registry).
  struct TDadosUsuario {
    int codusuario = 0;  // 0: a new user
    QString login;
    QString nome;
    QString email;
    bool privilegiado = false;
    bool inativo = false;
  };
  QList<TDadosUsuario> ListaUsuarios() const;
  QString LoginDe(int codusuario) const;

  // Who edits users and rights: a privileged operator may do anything; another one may grant or
  // take away only the rights he holds himself, may not tick the privileged flag and may not
  // change a privileged user. Every change is written to LOGSISTEMA under the operator's code.
  struct TOperador {
    int codusuario = 0;
    QString login;
    bool privilegiado = false;
    QSet<QString> direitos;
    // The program without a login (every right), as a start with "MASTER" or the back office.
    static TOperador Sistema() {
      TOperador o;
      o.privilegiado = true;
      return o;
    }
  };
  // Writes the user's rights columns (a new user gets a key) and, when `novaSenha` is not
  // empty, the password; returns the user's key. Raises ERecusa for a login missing or taken,
  // or for what the operator may not do.
  int GravaUsuario(const TDadosUsuario& u, const QString& novaSenha,
                   const TOperador& operador = TOperador::Sistema());
  // GravaDireitos as the operator may: rights he does not hold keep their state (one ticked that
  // he does not hold is refused); the change is logged.
  void GravaDireitos(int codusuario, const QStringList& acoes, const TOperador& operador);
  // The user and his rights in one transaction: a refusal of either writes nothing.
  int GravaUsuario(const TDadosUsuario& u, const QString& novaSenha, const QStringList& acoes,
                   const TOperador& operador);

  // One line of LOGSISTEMA.
  void Log(const QString& evento, const QString& descricao, int codusuario = 0, const QString& login = {});

 private:
  void gravaSenha(int codusuario, const QString& nova);
  QSet<QString> direitosGravados(int codusuario) const;
  // One or more LOGSISTEMA lines for the change of a user (a long description is split).
  void logAlteracao(const TOperador& operador, const QString& evento, const QString& descricao);
  TRQDados& dados_;
  QString sessao_;
  TUsuario usuario_;
};
