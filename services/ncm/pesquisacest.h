#pragma once
// The CEST picker's logic: TAB_CEST by segment and code or by description, its fill from
// "CEST.SQL" beside the program, and the CEST of the products that have none.
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/recusa.h"

class TRQDados;
class TLXQuery;

class TPesquisaCEST : public QObject {
  Q_OBJECT
 public:
  explicit TPesquisaCEST(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* QCEST;  // the rows shown: cest, ncm, descricao

  // The 28 segments as the combo shows them ("01. Autopeças" ...).
  static QStringList Segmentos();
  static QString NumeroSegmento(int segmento);  // 1-based; "01"

  bool TabelaVazia();
  // Runs "CEST.SQL" of the program's folder (its errors reach the caller).
  void PreencherTabela();
  // The list with no segment chosen: empty.
  void AbrirVazia();
  // The CESTs of one segment (1 to 28), ordered by code.
  void PorSegmento(int segmento);
  // Moves to the first row whose code starts with the segment's number and the text.
  bool IrParaCodigo(int segmento, const QString& texto);
  // The rows whose upper-cased description contains the upper-cased text, ordered by code.
  void PorDescricao(const QString& texto);
  // OK: ERecusa when the list is empty.
  void Confirmar();
  // Gives each product without a CEST the first CEST of its NCM; the database's errors reach
  // the caller. Returns the number of products changed.
  int AlinharCESTCadastro();

 private:
  void abrir(const QString& condicao, const QString& parametro = {}, const QString& valor = {});
  TRQDados& dados_;
};
