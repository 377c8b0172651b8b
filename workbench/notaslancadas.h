#pragma once
// The workbench's current document and its list: the header dataset TBNotas_Lancadas over
// VENDA with its events (new-row defaults, before-post rules, details after open and scroll,
// the kind's text), the person and carrier of the current row, the list search, and the
// editing actions. No widgets: the frame and its panels call it.
#include <QObject>
#include <functional>
#include <vector>

#include "workbench/filtronotas.h"
#include "workbench/statusnotas.h"

class TRQDados;
class TLXQuery;
namespace zun::data {
class TDataSet;
}

class TNotasLancadas : public QObject {
  Q_OBJECT
 public:
  explicit TNotasLancadas(TRQDados& dados, QObject* parent = nullptr);
  ~TNotasLancadas() override;

  TRQDados& Dados() const { return dados_; }

  TLXQuery* TBNotas_Lancadas = nullptr;
  // The current row's person (supplier or client by TIPOCLIFORN) and carrier.
  TLXQuery* TBForn = nullptr;
  TLXQuery* TBTrans = nullptr;

  // "S" standalone (sale quotes for clients), "E" back office (purchase quotes for suppliers).
  QString TipoEntrada_Saida = QStringLiteral("E");
  // The logged-in user (CODOPERADOR of a new document); empty: 0.
  std::function<int()> UsuarioAtual;

  // AbreDetalhesNota: the detail datasets of the later parts register how they reopen for a
  // document (in the order they register), and what they post before the header is saved.
  void RegistrarDetalhe(std::function<void(int codvenda)> reabrir);
  void RegistrarAntesDeGravar(std::function<void()> gravarPendente);
  void AbreDetalhesNota();

  // Filtra_Notas: replaces the list's query by the filter's and reopens it. On a database
  // error the list is closed and the error goes on to the caller.
  void Filtra_Notas(const TFiltroNotas& filtro);
  // The last filter run (the search after a change of store runs it again).
  const TFiltroNotas& UltimoFiltro() const { return ultimoFiltro_; }

  // The editing actions.
  void NovaNota();
  void EditaNota();
  void GravaNota();
  void CancelaNota();
  // Refuses (ERecusa) to delete an authorised NF-e; the caller asks the operator after it.
  void ConfereExclusao() const;
  // Marks the current document deleted (kind 9), posts it and refreshes the list.
  void ExcluiNota();

  // The current document's state for the status logic.
  TEntradaStatusNotas EntradaStatus(const QString& pagina) const;
  TEstadoCabecalho Estado() const;

  // Reopens TBForn and TBTrans for the current row's person and carrier.
  void AbrePessoa();

  // The person kind text of TBForn's row: "Física", "Jurídica", "FALTA" or empty.
  static QString TipoPessoa(const QString& fisicaJuridica);

 Q_SIGNALS:
  // The current document, a field or the editing state changed (Dt_Notas_LancDataChange).
  void documentoMudou();

 private:
  void aoNovoRegistro(zun::data::TDataSet& d);
  void antesDeGravar(zun::data::TDataSet& d);
  // The person's and the carrier's names of the row being saved (the list's FORNECEDOR and
  // TRANSPORTADORASTR, which its query reads), so that the list shows them after the save too.
  void nomesDaLinha(zun::data::TDataSet& d);
  void depoisDeAbrir(zun::data::TDataSet& d);
  void calcula(zun::data::TDataSet& d);

  TRQDados& dados_;
  TFiltroNotas ultimoFiltro_;
  std::vector<std::function<void(int)>> detalhes_;
  std::vector<std::function<void()>> antesDeGravar_;
};
