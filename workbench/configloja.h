#pragma once
// The workbench's store datasets: its own TBConfig (the current store's CONFSISTEMA row, the
// emitter data of the NF-e settings, with the city, state and IBGE code looked up), the store's
// payment methods TBFormasPagamento and the stock-entry reasons TBMotivosCombo. All follow the
// data module's current store: Abrir reopens them for it. No widgets.
#include <QObject>

class TRQDados;
class TLXQuery;

class TConfigLoja : public QObject {
  Q_OBJECT
 public:
  explicit TConfigLoja(TRQDados& dados, QObject* parent = nullptr);

  TLXQuery* TBConfig = nullptr;
  TLXQuery* TBFormasPagamento = nullptr;
  TLXQuery* TBMotivosCombo = nullptr;

  // (Re)opens the three datasets for the data module's current store.
  void Abrir();
  // Posts a pending edit of TBConfig (each post commits).
  void Gravar();
  // Cancels a pending edit of TBConfig.
  void Cancelar();
  // The emitter's city picked by its code (COD_CIDADE): the row goes into editing when it is
  // only browsed.
  void DefineCidade(int codCidade);

 private:
  TRQDados& dados_;
};
