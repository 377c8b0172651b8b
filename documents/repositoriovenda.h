#pragma once
// The documents of table VENDA: the defaults of a new document and the rules before a save,
// shared by the workbench's header dataset and the purchase import, and the repository that
// loads, inserts, updates and lists rows.
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "documents/venda.h"

class TRQDados;

// Who creates a new document, and when.
struct TContextoNovaVenda {
  // "S": the standalone NF-e program (sale quotes for clients); "E": purchase quotes for suppliers.
  QString modo = QStringLiteral("E");
  int codloja = 0;
  // The logged-in user; 0 without a login.
  int codoperador = 0;
  // Empty: now.
  QDateTime agora{};
};

// The defaults of a new document, in their order: kind and person side by mode, the default
// CFOP (padrao = 1) with its remark and nature of operation, the fixed values, the key
// (gen_vendas) and the lot (GEN_LOTE), dates, model, series and operator.
void PadroesNovaVenda(TRQDados& dados, ICamposVenda& v, const TContextoNovaVenda& c);

// The rules before a document is saved: a new row receives its purchase sequence number
// (gen_sequenciacompra); a row saved again keeps it.
void AntesDeGravarVenda(TRQDados& dados, ICamposVenda& v, bool inserindo);

// Marks a document deleted (kind 9). An authorised NF-e is refused with ERecusa: overwriting its
// kind would lose the fact that it was authorised.
void MarcaVendaExcluida(ICamposVenda& v);
extern const char* const MensagemNotaAutorizadaNaoExclui;

class TRepositorioVenda {
 public:
  explicit TRepositorioVenda(TRQDados& dados);

  // The document of that key with every column of the header; empty when there is none.
  std::optional<TVenda> Carregar(int codvenda);
  // Inserts the row (a missing key is taken from gen_vendas; the before-save rules run) and
  // returns its key. The row receives the values set by the rules.
  int Inserir(TVenda& v);
  // Writes the row's columns to the row of its key; raises when there is none.
  void Atualizar(const TVenda& v);
  // The rows whose condition (SQL text of the caller's own fixed pieces, with ":NOME"
  // parameters) holds, with the parameters bound; condicao starts with "where".
  std::vector<TVenda> Listar(const QString& condicao = {}, const QVariantMap& parametros = {});

 private:
  TRQDados& dados_;
};
