#pragma once
// The logic of the note item editor (no widgets): its public fields, the item record and the
// values of its controls, the product data and supplier link it loads, the units with their
// factors, the recomputation of totals and taxes, the fuel codes, the tax-situation and NCM
// lists, the cut preview and the confirmation checks. The dialog shows it and feeds it; the
// caller prepares it, shows the dialog and reads the result.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "purchase/itemnota/itemeditorresult.h"
#include "purchase/itemnota/itemtaxcalculator.h"

class QTimer;
class TRQDados;
class TLXQuery;
namespace zun::data {
class TMemTable;
}

namespace zun::itemnota {

class TPreviaDesossa;

// The pages of the editor, in their order.
enum TPaginaEditor { pgTributos = 0, pgCombustivel = 1, pgDesossa = 2, pgDetalhes = 3 };

// A confirmation check that failed: its message, whether it goes through the program's message
// box (messagedlgs) or the platform's standard box, the page to show and the control to focus.
struct TRecusaEditor {
  QString mensagem;
  bool caixaPadrao = false;
  int pagina = -1;
  QString controle;
};

// The unit row TBUn reads: UNIDADE, FATOR and PARTICIONAR of one unit of the current store.
struct TUnidade {
  int CODUNIDADE = 0;
  QString UNIDADE;
  double FATOR = 0;
  int PARTICIONAR = 0;
};

class TEditorItemNota : public QObject {
  Q_OBJECT
 public:
  // Creation: the fuel codes, the tax-situation and NCM lists, VendendoComprando 'V',
  // vTabelaPrecoInicial 0 and the defaults of the edits.
  explicit TEditorItemNota(TRQDados& dados, QObject* parent = nullptr);
  ~TEditorItemNota() override;

  TRQDados& Dados() const { return dados_; }

  // --- public fields, set by the caller
  int IDVenda = 0;
  int Indice = 0;
  int codproduto = 0;
  int codigofornecedor = 0;
  bool inserindo = true;
  QChar VendendoComprando = QLatin1Char('V');
  int vTabelaPrecoInicial = 0;
  double varPrecoBase = 0;
  double varDesconto = 0;
  bool varNotaDevolucao = false, varSimplesNacional = false;

  // The values of the controls and the item record.
  ItemEditorResult v;
  // The last computed ST base.
  double vValorBaseTotalSubsTituicao = 0;

  // --- datasets
  TLXQuery* TBPCadastro = nullptr;        // the product's data
  TLXQuery* TBFornecedorAtual = nullptr;  // the supplier link (FORNPROD)
  TLXQuery* TBUn = nullptr;               // one unit of the current store
  TLXQuery* TBSituacoes = nullptr;        // CLASFISCAL: CLFISCAL, ORIGEMMERCADORIA, TRIBUTACAOICMS
  TLXQuery* TBNCM = nullptr;              // TIPI: NCM, DESCRICAO of 8-character codes
  zun::data::TMemTable* TBANP = nullptr;  // the fuel codes
  TPreviaDesossa* Desossa() const { return previa_.get(); }

  // The column of PRODUTOS offered as unit price for a price table 0–5 (precovenda, prevendaa
  // to prevendad, precocompra); another index gives precovenda.
  static QString ColunaPrecoTabela(int tabela);

  // atualizadadosproduto: reloads the product and the supplier link; a new item takes the
  // product's units, fiscal and fuel data; the codes and latest figures are shown.
  void atualizadadosproduto();
  // calculavalores: the totals and taxes after a change of `editado` (Nenhum: a plain pass).
  void calculavalores(CampoEditado editado = CampoEditado::Nenhum);
  // AtualizaBases as the caller runs it before showing the editor: a pass that recomputes the
  // bases from the total.
  void AtualizaBases() { calculavalores(CampoEditado::Unitario); }
  // The PIS and COFINS values after a change of their own base or rate.
  void AtualizaPIS();
  void AtualizaCOFINS();
  // The record's computed fields: the unit texts, the taxable unit's factor, the CIDE value.
  void RecalculaRegistro();

  // One unit of the current store (TBUn), empty when there is none.
  TUnidade Unidade(int codunidade);
  // F: the entry unit's factor, 1 when it is not above zero.
  double FatorEntrada();
  // The unit buttons: the chosen unit becomes the entry unit (and the taxable one when that is
  // 0) or the taxable unit; the unit price becomes the entry unit's factor × varPrecoBase and
  // the bases follow.
  void EscolheUnidadeEntrada(int codunidade);
  void EscolheUnidadeTributavel(int codunidade);
  // A fuel code chosen in the combo: its description.
  void EscolheANP(qint64 codigo);
  // The NCM and CEST of a picker.
  void EscolheNCM(const QString& ncm, const QString& cest);

  // The confirmation checks in their order; empty when the item may be confirmed.
  std::optional<TRecusaEditor> Confere() const;
  // What the caller reads after OK.
  ItemEditorResult Resultado();

  // The cut preview's timer: a single shot 600 ms after the last change of the values.
  QTimer* TimerDesossa = nullptr;
  // Rebuilds the cut preview (the timer's end).
  void TimerDesossaTimer();

 Q_SIGNALS:
  // The values of the controls changed (the dialog shows them again).
  void valoresMudaram();

 private:
  void leCadastro();
  TRQDados& dados_;
  std::unique_ptr<TPreviaDesossa> previa_;
};

// The product's data written back when an item is confirmed: the renames asked for in the
// editor and the fiscal write-back (one update of 21 columns).
void GravaDadosNoCadastro(TRQDados& dados, int codproduto, const ItemEditorResult& r);

}  // namespace zun::itemnota
