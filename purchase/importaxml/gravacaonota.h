#pragma once
// The recording of a supplier's note: the supplier and the carrier found by their document's
// digits or registered, the import header (IMPORTAXML) and its items (PRODIMPXML) with a first
// guess of each item's product, unit, factor and new sale price from the supplier links
// (FORNPROD), and the interstate ICMS difference. It never asks: Prepara looks up what the
// questions need without writing, the form asks, then Grava writes everything in one
// transaction.
#include <QString>
#include <functional>

#include "base/excecoes.h"
#include "core/servicoaliquotas.h"

class TRQDados;
class TNFe;
class TNotaImportada;
class TComandosImportacao;

// The operator stopped the recording (or the finish): nothing of it was kept.
class EImportacaoCancelada : public EOvException {
 public:
  EImportacaoCancelada();
};

// What the questions before the recording need.
struct TPreparoGravacao {
  // The supplier of the emitter's document, 0 when it is new.
  int codFornecedor = 0;
  // The import of this note number and supplier, 0 when there is none.
  int idImportacao = 0;
  // The company question, when the recipient is not the store; empty otherwise.
  QString perguntaEmpresa;
};

// The first guess of an item from the supplier's links.
struct TPalpiteItem {
  int produto = -1;
  int unidade = -1;
  double fator = 1;
  double precoVenda = 0;
};

class TGravacaoNotaImportada {
 public:
  explicit TGravacaoNotaImportada(TRQDados& dados);
  ~TGravacaoNotaImportada();

  // Told before each item (its index and the count); false cancels.
  using TProgressoItens = std::function<bool(int indice, int total)>;

  TPreparoGravacao Prepara(const TNFe& nfe);
  // The company question's text for the three documents.
  static QString PerguntaEmpresa(const QString& emitente, const QString& destinatario, const QString& loja);

  // Writes the FORNPROD purge, supplier, carrier, header and items in one transaction; a
  // failure or a cancel (EImportacaoCancelada) rolls all of it back. vPerc_Diferenca is the
  // interstate difference already computed.
  void Grava(const TNFe& nfe, const TPreparoGravacao& preparo, const TProgressoItens& progresso = {});

  // The interstate difference |r1 − r2| of the rate columns "AL"+D of states O and D; a rate of
  // 0 or a missing row asks the rate service once (errors ignored). A state outside the fixed
  // list of rate columns gives 0 and asks nothing. progresso may cancel the download
  // (EImportacaoCancelada).
  double PercentualDiferencaICMS(const QString& origem, const QString& destino,
                                 const TProgressoServico& progresso = {});

  // The first guesses (S the supplier, C its code for the item).
  int ProdutoDoCodigoFornecedor(int fornecedor, const QString& codigo);
  int UnidadeDoProduto(int produto);
  int UnidadePadraoUN();
  // The link row (S, C, P) first, else the first row of (S, P) that has a supplier code: its
  // factor (a null factor reads 0) and the product's sale price; none: factor 1, price 0.
  TPalpiteItem FatorDoVinculo(int fornecedor, const QString& codigo, int produto);
  TPalpiteItem Palpite(int fornecedor, const QString& codigo);

  // The carrier of the note: its key (found by the digits or registered), 0 without a document.
  int GravaTransportadora(const TNotaImportada& nota);

  // Results of the last Grava.
  int vCodFornAtual = 0;
  int vIDMaster = 0;
  double vPerc_Diferenca = 0;
  // How many times the rate service was asked (at most once per recording).
  int DownloadsAliquotas() const { return downloads_; }

 private:
  int gravaFornecedor(const TNotaImportada& nota, int existente);
  int novaChavePessoa();
  TRQDados& dados_;
  std::unique_ptr<TComandosImportacao> cmd_;
  int downloads_ = 0;
  bool baixou_ = false;
};
