#pragma once
// The services a store sells (SERVICOS): the record of one service, its checks before a save
// and its key from the generator gen_codserv.
#include <QObject>

class TLXQuery;
class TRQDados;
namespace zun::data {
class TDataSet;
}

class TCadastroServicos : public QObject {
  Q_OBJECT
 public:
  explicit TCadastroServicos(TRQDados& dados, QObject* dono = nullptr);

  // The service whose CODSERV is the parameter CODSERV.
  TLXQuery* TBFabricante;
  // The key given to the last new row.
  int codigocliente = 0;

  // The checks of a close with OK, with the dialog's own texts: throws ERecusa.
  void ConfereAoConfirmar() const;

 private:
  void AntesDeGravar(zun::data::TDataSet& d);
  TRQDados& dados_;
};
