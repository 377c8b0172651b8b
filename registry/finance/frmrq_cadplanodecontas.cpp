/*
 * Edits the plan of accounts in a dialog with a revenue page, an expense page and a page of
 * default accounts. Each of the first two pages pairs a grid of groups with a grid of sub-groups,
 * and both the buttons and the cells typed in place end in the same save calls of TPlanoContas.
 * The number rc selects the side throughout: 0 for revenue, 1 for expenses. The default page
 * writes its choices into the configuration record as they are made, and closing the dialog calls
 * Fechar on the plan.
 */
#include "registry/finance/frmrq_cadplanodecontas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/finance/planocontas.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

// A cell typed in a grid goes through the plan's save (its checks, and a group's rename in one
// transaction with its sub-groups); a refusal is shown and leaves the row in edit.
class TEdicaoPlano : public QStyledItemDelegate {
 public:
  TEdicaoPlano(QObject* dono, TLXQuery* q, std::function<void()> gravar)
      : QStyledItemDelegate(dono), q_(q), gravar_(std::move(gravar)) {}
  // Writes the typed text into the field behind the column and saves at once. An editor or model
  // of another kind falls back to the standard behaviour.
  void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& i) const override {
    auto* e = qobject_cast<QLineEdit*>(editor);
    auto* m = qobject_cast<zun::data::TDataSetModel*>(modelo);
    zun::data::TField* f = m ? m->FieldAt(i.column()) : nullptr;
    if (!e || !f) return QStyledItemDelegate::setModelData(editor, modelo, i);
    try {
      // In browse the query is first moved to the row of the cell, so that the right record goes
      // into edit. If an edit or insert is already open, the text joins that record and the query
      // does not move.
      if (q_->State() == TDataSetState::dsBrowse) {
        q_->SetRecNo(i.row());
        q_->Edit();
      }
      f->SetAsString(e->text());
      gravar_();
    } catch (const EOvException& x) {
      messagedlgs(x.Message(), mtError, {mbOK});
    }
  }

 private:
  TLXQuery* q_;
  std::function<void()> gravar_;
};

// One line of the default page: the group box title, the label, the configuration column it sets
// and the list offered.
struct TLinhaPadrao {
  const char* caixa;
  const char* rotulo;
  const char* coluna;
  int lista;  // 0 accounts, 1 revenue sub-groups, 2 expense sub-groups
};

// Lines with the same caixa must stay together, because paginaPadroes opens a new box whenever the
// title changes.
const TLinhaPadrao kPadroes[] = {
    {"Conta padrão", "Conta:", "CONTAPADRAO", 0},
    {"Receitas", "Venda à vista:", "PC_R_VENDA_PROD", 1},
    {"Receitas", "Venda à prazo:", "PC_R_VENDAPRAZO", 1},
    {"Receitas", "Entrada de venda:", "PC_R_ENTRADAVENDA", 1},
    {"Receitas", "Estorno de comissão:", "PC_R_ESTORNOCOMVENDA", 1},
    {"Receitas", "Transferência:", "PC_R_TRANSF", 1},
    {"Receitas", "Quebra de Caixa:", "QUEBRACAX_RECEITA", 1},
    {"Despesas", "Comissões:", "PC_D_COMIS_SERV", 2},
    {"Despesas", "Compra de produtos:", "PC_C_COMPRAMERC", 2},
    {"Despesas", "Estorno de venda:", "PC_R_ESTORNOVENDA", 2},
    {"Despesas", "Transferência:", "PC_D_TRANSF", 2},
    {"Despesas", "Quebra de Caixa:", "QUEBRACAX_DESPESA", 2},
};

}  // namespace

tfrmrq_cadplanodecontas::tfrmrq_cadplanodecontas(QWidget* dono)
    : QDialog(dono), logica_(std::make_unique<TPlanoContas>(*RQDados)) {
  setObjectName(QStringLiteral("frmrq_cadplanodecontas"));
  setWindowTitle(QStringLiteral("Planos de contas"));
  // The pages below need the plan open: the grids take its queries and the default page reads its
  // lists while being built.
  logica_->Abrir();
  pgPlanos = Controle<QTabWidget>(this, "pgPlanos");
  pgPlanos->addTab(paginaPlanos(0, QStringLiteral("Grupo de Receitas"),
                                QStringLiteral("Subgrupos de receitas"), gradeGruposRec, gradeSubRec),
                   QStringLiteral("&Receitas"));
  pgPlanos->addTab(paginaPlanos(1, QStringLiteral("Grupo de despesas"),
                                QStringLiteral("Subgrupos de Despesas"), gradeGruposDesp, gradeSubDesp),
                   QStringLiteral("&Despesas"));
  pgPlanos->addTab(paginaPadroes(), QStringLiteral("&Planos padrões"));
  // The :: is needed because the class has its own Botao, which would hide the free function that
  // creates a button.
  btnFechar = ::Botao(this, "btnFechar", QStringLiteral("&Fechar"));
  connect(btnFechar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgPlanos, 1);
  auto* b = new QHBoxLayout;
  b->addStretch(1);
  b->addWidget(btnFechar);
  l->addLayout(b);
  pgPlanos->setCurrentIndex(0);
  resize(760, 560);
}

// Defined here, where TPlanoContas is a complete type, as its deletion through the unique_ptr
// requires.
tfrmrq_cadplanodecontas::~tfrmrq_cadplanodecontas() = default;

// Runs one step of the plan, shows a refusal as an error and returns false for it. Other
// exceptions go on to the caller.
bool tfrmrq_cadplanodecontas::executa(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const ERecusa& r) {
    messagedlgs(r.Message(), mtError, {mbOK});
    return false;
  }
}

// Finds a navigator button by its hint and its grid, or gives null when none matches. The hints
// set in navegador therefore work as keys, and changing one breaks the callers that look it up.
QToolButton* tfrmrq_cadplanodecontas::Botao(TGradeLista* grade, const QString& dica) const {
  for (QToolButton* b : grade->parentWidget()->findChildren<QToolButton*>())
    if (b->toolTip() == dica && b->property("grade").value<QObject*>() == grade) return b;
  return nullptr;
}

// Builds the button bar of one grid. grupo tells whether the bar serves groups or sub-groups,
// which are saved and deleted in different ways.
QWidget* tfrmrq_cadplanodecontas::navegador(QWidget* dono, TGradeLista* grade, TLXQuery* q, int rc,
                                            bool grupo) {
  auto* barra = new QWidget(dono);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  const auto botao = [&](const QString& texto, const QString& dica, std::function<void()> acao) {
    auto* b = new QToolButton(barra);
    b->setText(texto);
    b->setToolTip(dica);
    // Ties the button to its grid, since the group and sub-group bars use the same hints.
    b->setProperty("grade", QVariant::fromValue<QObject*>(grade));
    // acao is copied into the handler because the parameter is gone by the time of the click.
    // Running it in executa makes a refusal appear as a message.
    connect(b, &QToolButton::clicked, this, [this, acao] { executa(acao); });
    l->addWidget(b);
  };
  botao(QStringLiteral("+"), QStringLiteral("Inserir novo"), [q] { q->Append(); });
  botao(QStringLiteral("✎"), QStringLiteral("Editar o registro atual"), [q] {
    if (!q->IsEmpty()) q->Edit();
  });
  botao(QStringLiteral("✓"), QStringLiteral("Salva as alterações feitas no registro atual"),
        [this, rc, grupo] { grupo ? logica_->GravarGrupo(rc) : logica_->GravarSubgrupo(rc); });
  botao(QStringLiteral("✗"), QStringLiteral("Cancela as alterações feitas no registro atual"),
        [q] { q->Cancel(); });
  botao(QStringLiteral("<"), QStringLiteral("Volta ao registro anterior"), [q] { q->Prior(); });
  botao(QStringLiteral(">"), QStringLiteral("Vai para o próximo registro"), [q] { q->Next(); });
  botao(QStringLiteral("−"), QStringLiteral("Apagar o registro atual"), [this, q, rc, grupo] {
    if (q->IsEmpty()) return;
    // A group is deleted by the plan's own routine for its side, while a sub-group is deleted
    // straight from its query.
    if (grupo)
      logica_->ExcluirGrupo(rc);
    else
      q->Delete();
  });
  l->addStretch(1);
  return barra;
}

// Builds one side of the plan and hands its two grids back through g and s, which are members of
// the dialog.
QWidget* tfrmrq_cadplanodecontas::paginaPlanos(int rc, const QString& grupos, const QString& subgrupos,
                                               TGradeLista*& g, TGradeLista*& s) {
  auto* p = new QWidget(this);
  auto* l = new QVBoxLayout(p);
  const auto caixa = [&](const QString& titulo, TLXQuery* q, const char* nome, bool grupo) {
    auto* c = new QGroupBox(titulo, p);
    auto* lc = new QVBoxLayout(c);
    auto* grade = new TGradeLista(c, q, nome);
    grade->Colunas({QStringLiteral("CODPLANC"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição")});
    // Typing in the cells needs both the writable model and the edit triggers set below.
    grade->Modelo()->ReadOnly = false;
    grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The delegate saves through the same calls as the "✓" button, so both ways follow the same
    // rules. The grid is its parent because setItemDelegate does not take ownership.
    grade->setItemDelegate(new TEdicaoPlano(
        grade, q, [this, rc, grupo] { grupo ? logica_->GravarGrupo(rc) : logica_->GravarSubgrupo(rc); }));
    lc->addWidget(navegador(c, grade, q, rc, grupo));
    lc->addWidget(grade, 1);
    l->addWidget(c, 1);
    return grade;
  };
  g = caixa(grupos, logica_->Grupos(rc), rc == 0 ? "gradeGruposRec" : "gradeGruposDesp", true);
  s = caixa(subgrupos, logica_->Subgrupos(rc), rc == 0 ? "gradeSubRec" : "gradeSubDesp", false);
  return p;
}

// Builds two boxes for each line of kPadroes, one by code and one by description, and preselects
// the value held in the configuration.
QWidget* tfrmrq_cadplanodecontas::paginaPadroes() {
  auto* p = new QWidget(this);
  auto* l = new QVBoxLayout(p);
  QGroupBox* atual = nullptr;
  QGridLayout* g = nullptr;
  int linha = 0;
  TPlanoContas& pl = *logica_;
  for (const TLinhaPadrao& k : kPadroes) {
    // A new title starts a new box and counts its rows from 0 again: "Venda à vista:" is row 0 of
    // "Receitas", "Venda à prazo:" row 1.
    if (!atual || atual->title() != QString::fromUtf8(k.caixa)) {
      atual = new QGroupBox(QString::fromUtf8(k.caixa), p);
      g = new QGridLayout(atual);
      l->addWidget(atual);
      linha = 0;
    }
    auto* codigo = new QComboBox(atual);
    codigo->setObjectName(QStringLiteral("cbCodigo_") + QLatin1String(k.coluna));
    auto* descricao = new QComboBox(atual);
    descricao->setObjectName(QStringLiteral("cbDescricao_") + QLatin1String(k.coluna));
    TLXQuery* lista = k.lista == 0 ? pl.TBContasPadrao : k.lista == 1 ? pl.TBSubReceitas : pl.TBSubDespesas;
    const QString chave = k.lista == 0 ? QStringLiteral("CODCC") : QStringLiteral("CODPLANC");
    // Both boxes are filled in the same pass, so one index means the same account in each. The
    // handler below relies on that.
    for (lista->First(); !lista->Eof(); lista->Next()) {
      const QVariant v = lista->FieldByName(chave).Value();
      codigo->addItem(v.toString(), v);
      descricao->addItem(lista->FieldByName(QStringLiteral("DESCRICAO")).AsString(), v);
    }
    // Without a configuration record there is no saved choice to look up. A value that is not in
    // the list gives index -1, and both boxes stay blank.
    const QVariant atualValor =
        pl.TBConfig->IsEmpty() ? QVariant() : pl.TBConfig->FieldByName(QLatin1String(k.coluna)).Value();
    codigo->setCurrentIndex(codigo->findData(atualValor.toString()));
    descricao->setCurrentIndex(codigo->currentIndex());
    const QString coluna = QLatin1String(k.coluna);
    // Serves both boxes: a choice in one moves the other and goes into the configuration column.
    // setCurrentIndex does not emit activated, so the two boxes do not call each other in a loop.
    const auto escolhe = [this, codigo, descricao, coluna, ehConta = k.lista == 0](int i) {
      codigo->setCurrentIndex(i);
      descricao->setCurrentIndex(i);
      TDataSet& d = *logica_->TBConfig;
      if (d.IsEmpty()) return;
      // The first choice puts the configuration in edit and later ones join the same edit. Nothing
      // is posted here.
      if (d.State() == TDataSetState::dsBrowse) d.Edit();
      // The default account comes from CODCC and is stored as an integer; the other columns take
      // the CODPLANC code as text.
      if (ehConta)
        d.FieldByName(coluna).SetAsInteger(codigo->itemData(i).toInt());
      else
        d.FieldByName(coluna).SetAsString(codigo->itemData(i).toString());
    };
    connect(codigo, &QComboBox::activated, this, escolhe);
    connect(descricao, &QComboBox::activated, this, escolhe);
    g->addWidget(new QLabel(QString::fromUtf8(k.rotulo), atual), linha, 0);
    g->addWidget(codigo, linha, 1);
    g->addWidget(descricao, linha, 2);
    g->setColumnStretch(2, 1);
    ++linha;
    padroes.append({k.coluna, codigo, descricao});
  }
  l->addStretch(1);
  return p;
}

// Fechar is called on the plan before the dialog goes away, whether it is accepted or rejected. A
// refusal is shown as a message, and the dialog then closes.
void tfrmrq_cadplanodecontas::done(int r) {
  executa([this] { logica_->Fechar(); });
  QDialog::done(r);
}
