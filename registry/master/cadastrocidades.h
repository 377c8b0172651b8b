#pragma once
// The cities registry's logic: the cities of one state found by name or IBGE code, the
// states of both selectors, the in-memory record of the searched state (preset to the
// store's), the city load, and the save rules: the name without accents in SEMACENTO, then a
// state and a name are required, then the key.
#include "registry/base/registro.h"

namespace zun::data {
class TMemTable;
}

class TCadastroCidades : public TRegistro {
  Q_OBJECT
 public:
  // The search fields of cbPesquisa, in its order.
  enum TCampoPesquisa { pcCidade = 0, pcCodigoIBGE = 1 };

  explicit TCadastroCidades(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBUnidades;          // the cities
  TLXQuery* TBEstados;           // the states of both selectors, by abbreviation
  zun::data::TMemTable* ESTADO;  // the searched state: one row, field ESTADO
  // True once the search text changed and no search has found rows since.
  bool pesquisando = false;

  void Abrir() override;
  // The cities of the state (its first two characters) whose name or IBGE code contains the
  // text (taken as typed); all of the state's cities when the trimmed text is empty.
  void Filtrar(int campo, const QString& texto, const QString& estado);
  // Runs the city script beside the program and refreshes the lists; its errors reach the
  // caller, and then nothing of the script is kept.
  void CarregarCidades();
  QString EstadoPesquisado() const;

 protected:
  void Verificar(zun::data::TDataSet& d) override;
};
