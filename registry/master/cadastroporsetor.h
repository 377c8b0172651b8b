#pragma once
// The logic shared by the categories and subcategories registries: the sector
// list above their own, located by the start of a sector's name.
#include "registry/base/registro.h"

class TCadastroPorSetor : public TRegistro {
  Q_OBJECT
 public:
  TCadastroPorSetor(TRQDados& dados, TConfigRegistro config, QObject* dono = nullptr);

  TLXQuery* TBSetor;

  // Makes the first row of the list whose field starts with the text current,
  // ignoring case; an empty text does nothing.
  static void LocalizaPrefixo(TLXQuery* lista, const QString& campo, const QString& texto);
  QString NomeSetor() const;
  // The current sector's key; -1 when there is none (the list below it is then
  // empty).
  int SetorAtual() const;

 protected:
  // A new query of the categories of a sector (parameter codsetor), by name.
  TLXQuery* NovaListaCategorias();
  // Reopens a list for the current row of its master list: key -1 when the
  // master is empty.
  static void Reabre(TLXQuery* lista, const QString& parametro, TLXQuery* mestre, const QString& campo);
};
