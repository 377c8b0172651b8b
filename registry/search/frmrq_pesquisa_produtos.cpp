/*
 * Finds one product from a small borderless box. Typing marks a search as pending, Enter runs it
 * through PesquisaProduto, and any hits open in TfrmResultadoPesquisa over the same TBProdutos
 * query. Accepting there stores the key in vCodigo and closes this dialog with OK, while
 * cancelling returns to the text. Pesquisando decides what Enter means in the box: search while it
 * is set, accept once it is cleared. The keys are caught by an event filter on the whole
 * application, limited to this window.
 */
#include "registry/search/frmrq_pesquisa_produtos.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "platform/data/datasetmodel.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"
#include "registry/search/dialogopesquisa.h"
#include "registry/search/frmresultadopesquisa.h"

using zun::data::TDataSet;
using zun::data::TFieldType;

namespace {
// Products of the store that are not deactivated (a product without a store is the store 0's).
const char* const kCondicao =
    " from produtos p where coalesce(p.desativado,0)=0 and coalesce(p.codloja,0)=:codloja";
}  // namespace

tfrmrq_pesquisa_produtos::tfrmrq_pesquisa_produtos(QWidget* dono)
    : QDialog(dono, Qt::Dialog | Qt::FramelessWindowHint), CampoDePesquisa(QStringLiteral(" p.nome ")) {
  setObjectName(QStringLiteral("frmRQ_Pesquisa_Produtos"));
  setWindowTitle(QStringLiteral("Pesquisar produtos"));
  pnPesquisa = Controle<QWidget>(this, "pnPesquisa");
  pnPesquisa->setAutoFillBackground(true);
  QPalette pal = pnPesquisa->palette();
  pal.setColor(QPalette::Window, QColor(0xFA, 0xEC, 0x47));  // 4713722 as BGR
  pnPesquisa->setPalette(pal);
  auto* titulo = new QLabel(QStringLiteral("Pesquisar produtos"), pnPesquisa);
  QFont negrito = titulo->font();
  negrito.setBold(true);
  titulo->setFont(negrito);
  edPesquisa = Edit(pnPesquisa, "edPesquisa");
  TValidadorMaiusculas::Aplicar(edPesquisa);
  lbNenhum = Controle<QLabel>(pnPesquisa, "lbNenhum");
  lbNenhum->setText(QStringLiteral("Nenhum produto encontrado"));
  lbNenhum->hide();
  suiButton1 = Botao(this, "suiButton1", QStringLiteral("&OK"));
  suiButton2 = Botao(this, "suiButton2", QStringLiteral("&Cancelar"));
  suiButton1->hide();
  suiButton2->hide();
  connect(suiButton1, &QPushButton::clicked, this, &QDialog::accept);
  connect(suiButton2, &QPushButton::clicked, this, &QDialog::reject);
  auto* lp = new QVBoxLayout(pnPesquisa);
  lp->addWidget(titulo);
  lp->addWidget(edPesquisa);
  lp->addWidget(lbNenhum);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(pnPesquisa);
  // The label's height is added even though it starts hidden, so showing the message needs no
  // resize.
  setFixedSize(302, 81 + lbNenhum->sizeHint().height());

  TBProdutos = new TLXQuery(this);
  TBProdutos->setObjectName(QStringLiteral("TBProdutos"));
  TBProdutos->SetSQL(listaCampos() + QLatin1String(kCondicao) +
                     QStringLiteral(" and p.nome like :nome order by p.nome"));
  // Runs at each opening, so PesquisaProduto can replace the SQL and bind only :nome, and a
  // changed store setting takes effect at the next search.
  TBProdutos->BeforeOpen = [this](TDataSet&) {
    TBProdutos->ParamByName(QStringLiteral("codloja")).SetAsInteger(CodigoLojaConfigurada());
  };
  // Available stock is computed per row and not read from the table: a stock of 10 with 3 reserved
  // gives 7.
  TBProdutos->AddCalcField(QStringLiteral("disponivel"), TFieldType::ftFloat);
  TBProdutos->OnCalcFields = [](TDataSet& d) {
    d.FieldByName(QStringLiteral("disponivel"))
        .SetAsFloat(d.FieldByName(QStringLiteral("ESTOQUE")).AsFloat() -
                    d.FieldByName(QStringLiteral("RESERVADO")).AsFloat());
  };
  DataProdutos = new zun::data::TDataSetModel(TBProdutos, this);
  DataProdutos->ReadOnly = true;

  connect(edPesquisa, &QLineEdit::textChanged, this, &tfrmrq_pesquisa_produtos::edPesquisaChange);
  // A filter on the application sees a key before the focused widget does, which lets Enter, Esc
  // and the arrows be handled here while the text box has the focus.
  qApp->installEventFilter(this);
}

// Takes the filter off before the base destructor deletes the child widgets that eventFilter
// reads.
tfrmrq_pesquisa_produtos::~tfrmrq_pesquisa_produtos() { qApp->removeEventFilter(this); }

// The result is spliced into the SQL text, so it comes from fixed names and an unknown number
// falls back to precovenda.
QString tfrmrq_pesquisa_produtos::ColunaPreco(int campo) {
  switch (campo) {
    case 1:
      return QStringLiteral("prevendaa");
    case 2:
      return QStringLiteral("prevendab");
    case 3:
      return QStringLiteral("prevendac");
    case 4:
      return QStringLiteral("prevendad");
    case 5:
      return QStringLiteral("precocompra");
    default:
      return QStringLiteral("precovenda");
  }
}

// The chosen price is aliased to precovenda, so grids and callers read the same field whichever
// price is in use: campoatual 2 gives "p.prevendab as precovenda". The subselect takes the first
// matching unit, so a repeated unit code can't duplicate a product row and a missing one leaves
// UNIDADE null.
QString tfrmrq_pesquisa_produtos::listaCampos() const {
  return QStringLiteral(
             "select p.codproduto, p.comissao, p.margemideal, p.nome, p.icmsentrada, p.CANCELADO, "
             "p.tributosaida, (select first 1 u.unidade from unidades u where u.codunidade=p.codunidade) "
             "as UNIDADE, p.codigo, p.ipientrada, p.%1 as precovenda, p.precocompra, p.estoque, "
             "p.pedidosreservados as reservado")
      .arg(ColunaPreco(campoatual));
}

// A new text withdraws the "not found" message and makes the search pending again. A blank text
// sets no flag, and PesquisaProduto also returns early on one.
void tfrmrq_pesquisa_produtos::edPesquisaChange() {
  lbNenhum->hide();
  if (!edPesquisa->text().trimmed().isEmpty()) {
    Pesquisando = true;
    Editando = true;
  }
}

void tfrmrq_pesquisa_produtos::PesquisaProduto(const QString& ConteudoPesquisa) {
  const QString campos = listaCampos();
  if (!Pesquisando) return;
  if (ConteudoPesquisa.trimmed().isEmpty()) return;
  QString padrao = ConteudoPesquisa;
  // "PARAF" becomes "PARAF%", a prefix search, while "%PARAF" is used as typed and matches
  // anywhere its own wildcards allow.
  if (!padrao.contains(QLatin1Char('%'))) padrao += QLatin1Char('%');
  // Closes the query before its text changes and keeps the bound controls disabled until the new
  // rows are in. The column is one of the literals passed below; the user's text travels only as a
  // parameter.
  auto abre = [&](const char* coluna) {
    TBProdutos->DisableControls();
    TBProdutos->Close();
    TBProdutos->SetSQL(campos + QLatin1String(kCondicao) +
                       QStringLiteral(" and p.%1 like :nome order by p.%1").arg(QLatin1String(coluna)));
    TBProdutos->ParamByName(QStringLiteral("nome")).SetAsString(padrao);
    TBProdutos->Open();
    TBProdutos->EnableControls();
  };
  abre("codigo");
  // Names are tried only when no code matched, so hits of the two kinds are never mixed in one
  // list.
  if (TBProdutos->IsEmpty()) abre("nome");
  Pesquisando = false;
  Editando = false;
  if (TBProdutos->IsEmpty()) {
    lbNenhum->show();
    if (isVisible()) edPesquisa->setFocus();
    return;
  }
  lbNenhum->hide();
  edPesquisa->setFocus();
  TfrmResultadoPesquisa lista(this, TBProdutos);
  if (TUIServicos::Atual().ExecutarModal(lista) == QDialog::Accepted) {
    // The key is stored before the click, because the click closes the dialog and the caller may
    // read vCodigo at once.
    vCodigo = TBProdutos->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
    suiButton1->click();
  } else {
    // After a cancelled list the text is selected for retyping and the search is pending again, so
    // Enter alone repeats it.
    edPesquisa->selectAll();
    Pesquisando = true;
    Editando = true;
  }
}

void tfrmrq_pesquisa_produtos::showEvent(QShowEvent* e) {
  lbNenhum->hide();
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect tela = s->geometry();
    move(tela.left() + (tela.width() - width()) / 2, tela.top() + 5);
  }
  edPesquisa->setFocus();
  QDialog::showEvent(e);
}

bool tfrmrq_pesquisa_produtos::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(alvo, evento);
  auto* w = qobject_cast<QWidget*>(alvo);
  // Keys for other windows pass through, among them those of the result list opened from here.
  if (!w || w->window() != this) return QDialog::eventFilter(alvo, evento);
  auto* e = static_cast<QKeyEvent*>(evento);
  // The focus is checked as well as the target, so a key delivered to another widget of this
  // window still counts as typed in the box.
  const bool naCaixa = w == edPesquisa || edPesquisa->hasFocus();
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (Pesquisando && naCaixa)
        PesquisaProduto(edPesquisa->text());
      else
        suiButton1->click();
      return true;
    // Esc works in two steps: from another control it returns to the text box, and from the box it
    // cancels the dialog.
    case Qt::Key_Escape:
      if (naCaixa)
        suiButton2->click();
      else
        edPesquisa->setFocus();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (!naCaixa || !TBProdutos->Active()) return false;
      if (e->key() == Qt::Key_Up) TBProdutos->Prior();
      if (e->key() == Qt::Key_Down) TBProdutos->Next();
      // Moving over a non-empty result clears the pending search, so the next Enter accepts the
      // current row and does not search again.
      if (!TBProdutos->IsEmpty()) {
        Pesquisando = false;
        Editando = false;
      }
      return true;
    default:
      return false;
  }
}
