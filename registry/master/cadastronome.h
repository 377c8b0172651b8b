#pragma once
// The logic of the registries that keep a code and a name (product families,
// telemarketing client types): the list in its order and the name's rule; the
// rest is the pattern's.
#include <memory>

#include "registry/base/registro.h"

class TCadastroNome : public TRegistro {
  Q_OBJECT
 public:
  // The name's rule: whether blanks alone count as empty, the refusal and its
  // control.
  struct TRegraNome {
    QString campo;
    bool apara = true;
    QString mensagem;
    QString controle;
  };
  TCadastroNome(TRQDados& dados, TConfigRegistro config, const QString& sql, TRegraNome regra,
                QObject* dono = nullptr);

  TLXQuery* Lista;

 protected:
  void Verificar(zun::data::TDataSet& d) override;

 private:
  TRegraNome regra_;
};

// The product families (FAMILPROD) in code order; a name of blanks is a name.
std::unique_ptr<TCadastroNome> CadastroFamilias(TRQDados& dados);
// The telemarketing client types (TIPOCLITLMKT) by description.
std::unique_ptr<TCadastroNome> CadastroTiposTelemarketing(TRQDados& dados);
