#pragma once
// The CFOP registry's logic: the CFOPs of one direction, destination and kind (a row without
// them counts as 0), a prefix search on the code, the standard load, and the observation text
// of the current CFOP, posted on OK and discarded otherwise.
#include <QObject>

class TRQDados;
class TLXQuery;

class TCadastroCEFOP : public QObject {
  Q_OBJECT
 public:
  // The kinds of the option buttons, by their TIPO value.
  enum TTipoCFOP {
    tcGeral = 0,
    tcConsignacao = 1,
    tcDevolucao = 2,
    tcIndustrializacao = 3,
    tcTransferencia = 4
  };

  explicit TCadastroCEFOP(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* tbcefop;  // the filtered CFOPs, by CODCEFOP

  // Shows the CFOPs of the direction (exit or entry), the destination (same state or another)
  // and the kind.
  void Filtrar(bool saida, bool mesmoEstado, int tipo);
  // Moves to the first row whose code starts with the text, ignoring case; false (and the
  // current row stays) when none does.
  bool Pesquisar(const QString& texto);
  // Runs the standard load; the caller filters again.
  void CarregarCFOP();
  // The current row's code; 0 when the list is empty.
  int CODCEFOP() const;
  bool Vazio() const;
  // Posts (and commits) a pending change of the observation; discards it.
  void GravarObservacao();
  void DescartarObservacao();

 private:
  TRQDados& dados_;
};
