#pragma once
// The rules of the bank and cash accounts registry (no widgets), over the data module's
// accounts: the banks the operator picks with the values the slip engine gives them, the save
// of a new account with its opening-balance entry (both or neither), the balance recalculated
// from the settled entries, and the delete refused while entries point to the account.
#include <QList>
#include <QObject>
#include <QString>

#include "registry/boleto/ovboleto.h"

class TRQDados;
class TLXQuery;

struct TBancoConta {
  const char* caption;
  const char* valor;  // stored in NUMEROBANCO
  TOvTipoCobranca tipo;
};
// The 20 banks of the bank combo, in their order.
const QList<TBancoConta>& BancosDasContas();
// The bank kind of a stored value: its integer among the combo's values, else cobNenhum.
TOvTipoCobranca TipoDoValorBanco(const QString& valor);

class TCadastroContas : public QObject {
  Q_OBJECT
 public:
  explicit TCadastroContas(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery& Contas() const;
  TLXQuery* TBUsuarios;  // the users that may hold an account
  TOvBoleto OvBoleto;
  // The row being edited was begun as a new account.
  bool Novo = false;

  void Abrir();
  void NovaConta();
  // Posts the row; a new account with a balance gets its opening entry in the same transaction.
  // A refusal or failure leaves the row in edit, Novo unchanged and nothing written.
  void Gravar(const QString& nomeResponsavel);
  void Cancelar();
  // Refused while entries of CONTASPR point to the account.
  void Excluir();
  // The picked bank: its caption, kind and the engine's number, digit and our-number size.
  void AplicaBanco(const QString& caption, const QString& valor);
  // The settled balance of the account into "Saldo inicial", posted.
  void Recalcular();

 private:
  void gravaSaldoInicial(const QString& nomeResponsavel);
  TRQDados& dados_;
};
