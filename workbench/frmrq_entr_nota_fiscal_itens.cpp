// The workbench's "Produtos" page: the items of the current document with their road and the
// cut view of the selected item.
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/prodvenda.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/itensnota.h"
#include "workbench/notaslancadas.h"
#include "workbench/painelitens.h"
#include "workbench/visaodesossa.h"

// Fills the item card and the cut card with their panels and wires both to the notes list,
// provided RQDados and Notas exist. The callback given to Notas opens the items of a codvenda in
// Itens; the itemMudou signal of PainelItens then leads to AtualizaDesossaDoItem, which reads the
// current row of TBProdEntrada and reopens VisaoDesossa for it.
void TfrmRQ_Entr_Nota_Fiscal::montaItens() {
  if (!RQDados || !Notas) return;
  Itens = new TItensNota(*RQDados, TBNotas_Lancadas, this);
  Itens->MostraCabecalho = [this] { pgEdicao->setCurrentWidget(tapEditaNota); };
  Itens->AtualizaTotaisNota = [this] {
    // Tested at each call, so the form's handler may be assigned after this wiring or left unset.
    if (AtualizaTotaisNota) AtualizaTotaisNota();
  };
  Notas->RegistrarDetalhe([this](int codvenda) { Itens->AbreItens(codvenda); });

  PainelItens = new TPainelItens(*Itens, cardItensPrincipal);
  cardItensPrincipal->layout()->addWidget(PainelItens);
  VisaoDesossa = new TVisaoDesossa(*RQDados, this);
  PainelDesossa = new TPainelDesossa(*VisaoDesossa, cardDesossa);
  cardDesossa->layout()->addWidget(PainelDesossa);
  connect(PainelItens, &TPainelItens::itemMudou, this, &TfrmRQ_Entr_Nota_Fiscal::AtualizaDesossaDoItem);
  connect(PainelDesossa->btnAtualizarDesossa, &QPushButton::clicked, this,
          [this] { Itens->InsereAlteraProduto(true, {}); });
  NovoProdutoRapido = [this] { PainelItens->AbreCadastroRapido(); };
  pnDesossa->setVisible(false);
}

void TfrmRQ_Entr_Nota_Fiscal::AtualizaDesossaDoItem() {
  TLXQuery* t = Itens->TBProdEntrada;
  // With a closed or empty query no field is read: each use below is guarded by tem.
  const bool tem = t->Active() && !t->IsEmpty();
  auto campo = [t](const char* n) { return t->FieldByName(QLatin1String(n)); };
  const bool cortes = tem && VisaoDesossa->Abre(Itens->CodVenda(), campo("INDICEVENDA").AsInteger(),
                                                campo("PRECOCUSTO").AsFloat(), campo("ITEMBALAGEN").AsFloat(),
                                                campo("QUANTIDADE").AsFloat());
  // Without an item the view is still reopened, with item index 0 and quantity 0, so that it does
  // not stay on the previous item.
  if (!tem) VisaoDesossa->Abre(Itens->CodVenda(), 0, 0, 1, 0);
  pnDesossa->setVisible(cortes);
  PainelDesossa->MostraItem(
      tem ? campo("NOME").AsString() : QString(),
      tem ? PrecoUnitarioItem(campo("PRECOCUSTO").AsFloat(), campo("ITEMBALAGEN").Value()) : 0,
      tem ? campo("QUANTIDADE").AsFloat() : 0);
  // Leaves the cut card when the new item has no cuts; any other card stays in front.
  if (!cortes && cardItens->currentWidget() == cardDesossa) MostraCartaoItens();
}
