#pragma once
// The rules of the payment methods (no widgets): the store's methods with the lists the editor
// picks from, the new-row values, the checks before a save, the point-of-sale card group, the
// promissory-note text, the payment groups created by name and the counterpart of the card
// receivables found over the four registries of people.
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/data/dbdataset.h"

class TRQDados;
class TLXQuery;

// The pages a method's name opens on the editor (names compared in upper case).
enum class TPainelForma { Nenhum, Dinheiro, CartaoPOS, Promissoria };
TPainelForma PainelDaForma(const QString& forma);

// The five lines of the default promissory-note text, and the most lines the text may hold.
QStringList TextoPadraoPromissoria();
constexpr int MaximoLinhasPromissoria = 10;

// The kinds of person of the counterpart panel (1 client, 2 supplier, 3 user, 4 carrier).
QString NomeTipoTerceiro(int tipo);

class TFormasPagamento : public QObject {
  Q_OBJECT
 public:
  explicit TFormasPagamento(TRQDados& dados, QObject* dono = nullptr);

  // The store's methods by name, the row the editor edits.
  TLXQuery* TBFormasPagamento;
  TLXQuery* TBGrupos;  // formapagcentro by name
  TLXQuery* TBContas;  // the accounts of every store by description
  TLXQuery *TBPlanoRec, *TBSubPlanoRec, *TBPlanoDesp, *TBSubPlanoDesp;
  TLXQuery* TBSubDespesas;        // every expense sub-group (the card-fee expense picker)
  TLXQuery* TBFornecedores;       // suppliers by name
  TLXQuery *TBSemPOS, *TBComPOS;  // card methods out of and in the POS group
  TLXQuery* TBTerceiros;          // the counterpart found by the last search

  // The counterpart found by the last search, and the key of the last inserted row.
  int vCodigoUsuario = 0;
  int vTipo = 0;
  int codigo = 0;

  // Opens every list (the editor calls it once, when it is created).
  void Abrir();
  // Both lists of the POS group again.
  void ReabrePOS();
  // The sub-groups of a revenue (rc 0) or expense (rc 1) group.
  void ReabreSubPlanos(int rc, const QString& grupo);
  // The plan lists again (after the chart of accounts closed).
  void ReabrePlanos();
  void ReabreContas();
  void ReabreFornecedores();

  // "&Adicionar": the left row goes into the POS group (and off the terminals' send); "&Remover":
  // the right row leaves it.
  void AdicionarPOS();
  void RemoverPOS();
  // Puts the row in edit with the default promissory-note text.
  void TextoPadrao();
  // A payment group of that name, created when there is none; its key.
  int Grupo(const QString& nome);
  // The counterpart search: by name (a prefix, "%" added when the text holds none) or by key.
  // True when a person was found; it becomes vTipo/vCodigoUsuario.
  bool PesquisaTerceiro(bool porCodigo, const QString& texto);
  // Shows a person picked elsewhere (kind and key) in the counterpart list.
  bool MostraTerceiro(int tipo, int chave);
  // Stores the counterpart found into the method (the row goes into edit).
  void GravaTerceiro();

 private:
  void antesDeGravar(zun::data::TDataSet& d);
  void novoRegistro(zun::data::TDataSet& d);
  void posiciona(TLXQuery* q, int pos);
  TRQDados& dados_;
};
