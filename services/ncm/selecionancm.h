#pragma once
// The NCM picker's logic: the TIPI rows (first the 8-character codes, then those a search
// finds), the first fill from "ncm_inicial.sql" beside the program, the edits with their
// checks, and the code chosen.
#include <QObject>
#include <QString>

#include "core/recusa.h"

class TRQDados;
class TLXQuery;
namespace zun::data {
class TDataSet;
}

class TSelecionaNCM : public QObject {
  Q_OBJECT
 public:
  // The "Pesquisar por..." choices, in order.
  enum TCampoPesquisa { pesqNCM = 0, pesqDescricao = 1 };

  explicit TSelecionaNCM(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* IBQuery1;  // the TIPI rows shown

  // The TIPI rows whose trimmed code has exactly 8 characters.
  void Abrir();
  // Fills an empty TIPI from "ncm_inicial.sql" of the program's folder, when the file is there;
  // a pending edit is cancelled. True when the script ran.
  bool SemearSeVazia();
  // The rows whose code (or upper-cased description) contains the text; returns their count.
  int Pesquisa(const QString& texto, int campo);
  // "Encontrado(s) n items" or "Nenhum item encontrado".
  static QString TextoContagem(int linhas);

  bool Editando() const;
  QString CaptionNovoGravar() const;
  QString CaptionExcluirCancelar() const;
  void Editar();
  // Browse: inserts a row; editing: posts it (the checks may refuse it with ERecusa).
  void NovoOuGravar();
  // Browse: deletes the current row (the form has asked); editing: cancels.
  void ExcluirOuCancelar();
  // OK: posts a pending edit and returns the current code; ERecusa without a current row.
  QString Confirmar();
  // Cancel or close: a pending edit is cancelled.
  void Cancelar();
  // "Ajustar todos que faltam": the data module's NCM/CEST script.
  void AjustarTodosQueFaltam();

 private:
  void verificar(zun::data::TDataSet& d);
  TRQDados& dados_;
};
