/*
 * Builds the bank form: code and name above the list of banks, and below it a group with the
 * current bank's agreements, whose number is typed in the grid while the other three fields sit in
 * edits beside it. The logic object made here is handed to RegistryForm and reached again through
 * Bancos. The widgets come first, then Abrir opens the data and the binders tie edits to fields.
 * Tecla adds the agreement grid's own keys and leaves the rest to the base form.
 */
#include "registry/master/frmrq_cadastro_banco.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"
#include "registry/master/cadastrobanco.h"

namespace {

// The agreement number is typed in upper case in the grid as well.
class TEditorMaiusculas : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The base delegate still moves the text between model and editor, through QLineEdit's user
  // property; just the creation of the editor changes, to cap the number at 30 characters.
  QWidget* createEditor(QWidget* dono, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    auto* e = new QLineEdit(dono);
    e->setMaxLength(30);
    TValidadorMaiusculas::Aplicar(e);
    return e;
  }
};

}  // namespace

tfrmrq_cadastro_banco::tfrmrq_cadastro_banco(QWidget* dono)
    : RegistryForm(dono, std::make_unique<TCadastroBanco>(*RQDados)) {
  setObjectName(QStringLiteral("frmrq_cadastro_banco"));
  setWindowTitle(QStringLiteral("Cadastro de Bancos"));
  resize(700, 520);
  InsereAcima(PainelCodigoNome(edCodigo, edBanco, "edBanco", QStringLiteral("Banco"), 50));
  MontaGrade({QStringLiteral("CODBANCO"), QStringLiteral("BANCO")},
             {QStringLiteral("Código"), QStringLiteral("Banco")});

  auto* grupo = new QGroupBox(QStringLiteral("Convênios"), this);
  auto* g = new QGridLayout(grupo);
  gradeConvenios = new TGradeLista(grupo, Bancos().TBConvenios, "gradeConvenios");
  gradeConvenios->Colunas({QStringLiteral("CONVENIO")}, {QStringLiteral("Convênio")});
  // The model must accept writes and the view must have edit triggers; with either missing, a
  // number could not be typed in place.
  gradeConvenios->Modelo()->ReadOnly = false;
  gradeConvenios->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  // A view does not take ownership of its delegate, so the grid is also given as its parent.
  gradeConvenios->setItemDelegate(new TEditorMaiusculas(gradeConvenios));
  edCarteira = Edit(grupo, "edCarteira", 5);
  edVariacao = Edit(grupo, "edVariacao", 5);
  edDescricao = Edit(grupo, "edDescricaoConvenio", 200);
  // The grid spans six rows to stand beside three label and edit pairs: labels in rows 0, 2 and 4,
  // edits in rows 1, 3 and 5.
  g->addWidget(gradeConvenios, 0, 0, 6, 1);
  g->addWidget(new QLabel(QStringLiteral("Carteira"), grupo), 0, 1);
  g->addWidget(edCarteira, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Variação"), grupo), 2, 1);
  g->addWidget(edVariacao, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("Descrição"), grupo), 4, 1);
  g->addWidget(edDescricao, 5, 1);
  g->setColumnStretch(1, 1);
  InsereAbaixo(grupo);

  Logica().Abrir();
  ligacoes->Bind(edCodigo, QStringLiteral("CODBANCO"));
  ligacoes->Bind(edBanco, QStringLiteral("BANCO"));
  // The agreements are a dataset of their own, so their edits need a binder apart from the one
  // that serves the bank fields.
  auto* convenio = new zun::data::TDataBinder(Bancos().TBConvenios, this);
  convenio->Bind(edCarteira, QStringLiteral("CARTEIRA"));
  convenio->Bind(edVariacao, QStringLiteral("VARIACAO"));
  convenio->Bind(edDescricao, QStringLiteral("DESCRICAO"));
  // editingFinished comes on Enter or when the edit loses focus, so leaving one of these edits is
  // enough to call GravarConvenio.
  for (QLineEdit* e : {edCarteira, edVariacao, edDescricao})
    connect(e, &QLineEdit::editingFinished, this, [this] { Executa([this] { Bancos().GravarConvenio(); }); });
  AtualizaEstado();
}

TCadastroBanco& tfrmrq_cadastro_banco::Bancos() const { return static_cast<TCadastroBanco&>(Logica()); }

bool tfrmrq_cadastro_banco::Tecla(QWidget* alvo, QKeyEvent* e) {
  // The number being typed in the grid keeps its keys (Enter ends it, Esc drops
  // it).
  if (alvo != gradeConvenios && gradeConvenios->isAncestorOf(alvo)) return false;
  if (alvo == gradeConvenios) {
    // The modifiers must match exactly: Shift+Insert, for example, is not taken here and goes on
    // to the base form.
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
      Executa([this] { Bancos().NovoConvenio(); });
      return true;
    }
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier) {
      // With no agreement the question is not asked. The key counts as handled even then, or after
      // a No, so the base form never sees Ctrl+Delete from this grid.
      if (!Bancos().TBConvenios->IsEmpty() && Pergunta(Logica().Config().confirmaExclusao, mtWarning,
                                                       {mbYes, mbNo}, TCaixaRegistro::Mensagem) == mrYes)
        Executa([this] { Bancos().ExcluirConvenio(); });
      return true;
    }
  }
  return RegistryForm::Tecla(alvo, e);
}
