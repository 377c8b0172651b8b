// The workbench's documents: the header dataset and its list on "PESQUISA", the header, carrier
// and number/key bar on "EDICAO", the status of the actions and controls for the current
// document with the user's rights, and the editing actions (edit, save, delete).
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "workbench/configloja.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/notaslancadas.h"
#include "workbench/painelcabecalho.h"
#include "workbench/painelnotas.h"
#include "workbench/paineltransportadora.h"
#include "workbench/statusnotas.h"

using zun::data::TDataSet;

void TfrmRQ_Entr_Nota_Fiscal::montaNotas() {
  if (!RQDados) return;
  Notas = new TNotasLancadas(*RQDados, this);
  Notas->UsuarioAtual = [] { return RQDados ? RQDados->codigousuarioatual : 0; };
  TBNotas_Lancadas = Notas->TBNotas_Lancadas;

  PainelNotas = new TPainelNotas(*Notas, Notebook1);
  Notebook1->findChild<QWidget*>(QStringLiteral("PESQUISA"), Qt::FindDirectChildrenOnly)
      ->layout()
      ->addWidget(PainelNotas);
  // The form's store datasets (the instalments tab lists its payment methods).
  ConfigLoja = new TConfigLoja(*RQDados, this);
  // The status of the actions and of the controls that exist (the first paint shows it).
  EstadoDasAcoes = [this] { return StatusNotas(); };
}

void TfrmRQ_Entr_Nota_Fiscal::montaEdicaoNotas() {
  if (!Notas) return;
  PainelCabecalho = new TPainelCabecalho(*Notas, tapEditaNota);
  static_cast<QVBoxLayout*>(tapEditaNota->layout())->insertWidget(0, PainelCabecalho);
  PainelCabecalho->MostraItens = [this] {
    pgEdicao->setCurrentWidget(tabProdutos);
    MostraCartaoItens();
  };
  PainelCabecalho->AtualizaTotais = [this] {
    if (AtualizaTotaisNota) AtualizaTotaisNota();
  };
  PainelTransportadora = new TPainelTransportadora(*Notas, tabTransportadora);
  tabTransportadora->layout()->addWidget(PainelTransportadora);
  static_cast<QVBoxLayout*>(tabTransportadora->layout())->addStretch(1);
  montaBarraNumero();

  Pesquisar = [this] { PainelNotas->Filtra_Notas(); };
  connect(Notas, &TNotasLancadas::documentoMudou, this, &TfrmRQ_Entr_Nota_Fiscal::AtualizaAcoes);
  connect(PainelNotas, &TPainelNotas::editarPedido, this, [this] {
    if (actEditaProduto->isEnabled()) actEditaProduto->trigger();
  });
  connect(PainelNotas, &TPainelNotas::novoPedido, this, [this] {
    if (actNovo->isEnabled()) actNovo->trigger();
  });
  connect(actEditaProduto, &QAction::triggered, this, &TfrmRQ_Entr_Nota_Fiscal::EditaNota);
  connect(actSalvar, &QAction::triggered, this, &TfrmRQ_Entr_Nota_Fiscal::GravaNota);
  connect(actExcluir, &QAction::triggered, this, &TfrmRQ_Entr_Nota_Fiscal::ExcluiNota);
  // The list follows the store chosen at login; a store chosen during an edit, once the edit has
  // ended (queued: the save or cancel that ends it runs to its end first).
  connect(this, &TfrmRQ_Entr_Nota_Fiscal::LojaEscolhida, this, [this] { PainelNotas->Filtra_Notas(); });
  connect(Notas, &TNotasLancadas::documentoMudou, this, &TfrmRQ_Entr_Nota_Fiscal::seguirLoja,
          Qt::QueuedConnection);
}

void TfrmRQ_Entr_Nota_Fiscal::montaBarraNumero() {
  auto* l = pnNumeroChave->layout();
  lbNumeroCompra = new QLabel(QStringLiteral("Nº Compra:"), pnNumeroChave);
  lbNumeroCompra->setObjectName(QStringLiteral("lbNumeroCompra"));
  // The number as a label for an outgoing document (its click renumbers, a later part), as a box
  // for an incoming one.
  lbNumeroNota = new QLabel(pnNumeroChave);
  lbNumeroNota->setObjectName(QStringLiteral("lbNumeroNota"));
  lbNumeroNota->setMinimumWidth(80);
  edNumeroNota = new QLineEdit(pnNumeroChave);
  edNumeroNota->setObjectName(QStringLiteral("edNumeroNota"));
  edNumeroNota->setMaximumWidth(120);
  auto* chave = new QLabel(QStringLiteral("Chave NFe:"), pnNumeroChave);
  edChaveNFe = new QLineEdit(pnNumeroChave);
  edChaveNFe->setObjectName(QStringLiteral("edChaveNFe"));
  auto* binder = new zun::data::TDataBinder(TBNotas_Lancadas, pnNumeroChave);
  binder->Bind(edNumeroNota, QStringLiteral("NOTA_NUMERO"));
  binder->Bind(edChaveNFe, QStringLiteral("ARQUIVONFE"));
  auto numero = [this] {
    const bool linha = TBNotas_Lancadas->Active() && !TBNotas_Lancadas->IsEmpty();
    lbNumeroNota->setText(linha ? TBNotas_Lancadas->FieldByName(QStringLiteral("NOTA_NUMERO")).AsString()
                                : QString());
  };
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::opened, &TDataSet::closed})
    connect(TBNotas_Lancadas, sinal, lbNumeroNota, numero);
  connect(TBNotas_Lancadas, &TDataSet::fieldChanged, lbNumeroNota, numero);
  for (QWidget* w :
       std::initializer_list<QWidget*>{lbNumeroCompra, lbNumeroNota, edNumeroNota, chave, edChaveNFe})
    l->addWidget(w);
  static_cast<QBoxLayout*>(l)->setStretchFactor(edChaveNFe, 1);
}

QHash<QString, bool> TfrmRQ_Entr_Nota_Fiscal::StatusNotas() {
  TEntradaStatusNotas e = Notas->EntradaStatus(PaginaAtual());
  e.modo = TipoEntrada_Saida;
  e.direito = [this](const QString& a) { return DireitoDe(a); };
  const TStatusNotas s = Dt_Notas_LancDataChange(e);
  QHash<QString, bool> acoes;
  // Actions go back to AtualizaAcoes; menu entries and controls are set here.
  for (auto it = s.habilitado.begin(); it != s.habilitado.end(); ++it) {
    if (Acao(it.key()) || portas_.contains(it.key())) {
      acoes.insert(it.key(), it.value());
    } else if (auto* a = filhoPorNome<QAction>(it.key())) {
      a->setEnabled(it.value());
    } else if (auto* w = filhoPorNome<QWidget>(it.key())) {
      w->setEnabled(it.value());
    }
  }
  for (auto it = s.visivel.begin(); it != s.visivel.end(); ++it) {
    if (auto* a = filhoPorNome<QAction>(it.key()))
      a->setVisible(it.value());
    else if (auto* w = filhoPorNome<QWidget>(it.key()))
      w->setVisible(it.value());
  }
  for (auto it = s.texto.begin(); it != s.texto.end(); ++it) {
    if (auto* a = filhoPorNome<QAction>(it.key()))
      a->setText(it.value());
    else if (auto* l = filhoPorNome<QLabel>(it.key()))
      l->setText(it.value());
  }
  // Until the hidden pages are built only the frame's part applies.
  if (!edChaveNFe) return acoes;
  edChaveNFe->setReadOnly(s.chaveSomenteLeitura);
  if (s.cabecalhoAberto) {
    PainelCabecalho->BloqueiaCabecalho(s.cabecalhoBloqueado, s.datasLiberadas);
    PainelTransportadora->Bloqueia(s.cabecalhoBloqueado);
    edNumeroNota->setEnabled(!s.cabecalhoBloqueado);
  }
  return acoes;
}

void TfrmRQ_Entr_Nota_Fiscal::EditaNota() {
  if (!Notas) return;
  MostraPagina(QStringLiteral("EDICAO"));
  pgEdicao->setCurrentWidget(tapEditaNota);
  if (PainelCabecalho->edEntradaSaida->isEnabled() && isVisible())
    PainelCabecalho->edEntradaSaida->setFocus();
  Notas->EditaNota();
  Notas->AbreDetalhesNota();
  MostraPaginaPorEstado();
}

void TfrmRQ_Entr_Nota_Fiscal::GravaNota() {
  if (!Notas) return;
  try {
    Notas->GravaNota();
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return;
  }
  MostraPaginaPorEstado();
}

void TfrmRQ_Entr_Nota_Fiscal::ExcluiNota() {
  if (!Notas || !TBNotas_Lancadas->Active() || TBNotas_Lancadas->IsEmpty()) return;
  // An authorised NF-e is refused before the operator is asked.
  try {
    Notas->ConfereExclusao();
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return;
  }
  if (messagedlgs(QStringLiteral("Deseja excluir este lançamento?"), mtWarning, {mbYes, mbNo}) != mrYes)
    return;
  Notas->ExcluiNota();
  MostraPaginaPorEstado();
}
