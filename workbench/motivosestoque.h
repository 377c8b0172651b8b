#pragma once
// "Cadastro de movimentos de estoque": the reasons stock moves for (MODADEST), entry reasons
// (ES 1) and exit reasons. A new reason takes the direction `es` given by the opener; the key
// assigned at the last save is left in `codigocliente`.
#include <memory>

#include "registry/master/cadastronome.h"
#include "registry/master/registronomeform.h"

class TCadastroMotivos : public TCadastroNome {
  Q_OBJECT
 public:
  explicit TCadastroMotivos(TRQDados& dados, QObject* dono = nullptr);
  int es = 1;
  int codigocliente = 0;

 protected:
  void NovoRegistro(zun::data::TDataSet& d) override;
  void Gravar() override;
};

class tfrmRQMotivosEntrada : public RegistroNomeForm {
  Q_OBJECT
  Q_PROPERTY(int es READ Es WRITE SetEs)
  Q_PROPERTY(int codigocliente READ CodigoCliente)
 public:
  explicit tfrmRQMotivosEntrada(QWidget* dono = nullptr);
  TCadastroMotivos& Motivos() const;
  int Es() const;
  void SetEs(int es);
  int CodigoCliente() const;
};
