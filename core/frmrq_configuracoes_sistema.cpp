/*
 * Builds a tabbed settings dialog over the datasets of a TConfiguracoesSistema and keeps its
 * controls in step with them. The constructor opens the datasets, builds the pages, chains the tab
 * order, connects the dataset signals and then calls Mostrar. Most fields are tied to a row by a
 * TDataBinder, while derived labels, pictures and enabled states are recomputed by atualizaRegras
 * when the row changes. Handlers such as the city and NCM searches run inside executa, which
 * reports failures and refreshes the binders. Both buttons end in done, which saves or cancels and
 * can keep the dialog open.
 */
#include "core/frmrq_configuracoes_sistema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/aplicacao.h"
#include "core/configuracoessistema.h"
#include "core/escolhacidade.h"
#include "core/filtrodecimal.h"
#include "core/grupoopcoes.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/datasetmodel.h"
#include "platform/ui/uiservicos.h"

using zun::data::TDataBinder;
using zun::data::TDataSet;
using zun::data::TDataSetModel;

namespace {

// The controls that take the focus by Tab under a widget, in the order its page shows them: the
// rows of a grid from left to right, the items of a box in their order, a tab widget's bar before
// its pages, the content of a scroll area.
void juntaFocaveis(QWidget* w, QList<QWidget*>& lista);
// Calls juntaFocaveis and is called back by it, so nested boxes and containers are walked to the
// bottom. Items come in the order they were added, so a grid follows its rows because grade fills
// it row by row. Spacers are neither widget nor layout and are skipped.
void juntaDoLayout(QLayout* l, QList<QWidget*>& lista) {
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* item = l->itemAt(i);
    if (QWidget* w = item->widget())
      juntaFocaveis(w, lista);
    else if (QLayout* sub = item->layout())
      juntaDoLayout(sub, lista);
  }
}
void juntaFocaveis(QWidget* w, QList<QWidget*>& lista) {
  // A tab widget has no layout of its own, so its pages are reached by index. Pages that are not
  // in front are walked as well.
  if (auto* abas = qobject_cast<QTabWidget*>(w)) {
    lista << abas->tabBar();
    for (int i = 0; i < abas->count(); ++i) juntaFocaveis(abas->widget(i), lista);
    return;
  }
  if (auto* rolagem = qobject_cast<QScrollArea*>(w)) {
    if (rolagem->widget()) juntaFocaveis(rolagem->widget(), lista);
    return;
  }
  // The test is on the Tab bit: StrongFocus contains it and is taken, ClickFocus does not and is
  // left out. A widget that takes the focus and also has a layout is listed before its children.
  if (w->focusPolicy() & Qt::TabFocus) lista << w;
  if (w->layout()) juntaDoLayout(w->layout(), lista);
}
}  // namespace

// RQDados is dereferenced here, so the data module must exist before this dialog is created. The
// logic object is made in the initializer list because the binders below need its datasets.
tfrmrq_configuracoes_sistema::tfrmrq_configuracoes_sistema(QWidget* dono)
    : QDialog(dono), logica_(std::make_unique<TConfiguracoesSistema>(*RQDados)) {
  setObjectName(QStringLiteral("frmrq_configuracoes_sistema"));
  setWindowTitle(QStringLiteral("Configurações do sistema"));
  setFixedSize(826, 553);
  setModal(true);
  TConfiguracoesSistema& l = Logica();
  // Both binders must exist before the pages are built: texto, numero, marca and lista bind each
  // control as they create it.
  ligacoes_ = new TDataBinder(l.TBConfig, this);
  ligacoesPermissoes_ = new TDataBinder(l.TBPermBalcao, this);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(6, 6, 6, 6);
  pcPrincipal = new QTabWidget(this);
  pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
  // Every page's tab in sight at the dialog's width.
  pcPrincipal->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
  pcPrincipal->setUsesScrollButtons(false);
  raiz->addWidget(pcPrincipal, 1);

  // Creation: the datasets first, then the pages in their order (the tab order follows it).
  l.Abrir();
  // Created without a parent; addTab on pcPrincipal takes the ownership. The same goes for
  // pcOpcoes and pcPDV.
  pcEmpresa = new QTabWidget;
  pcEmpresa->setObjectName(QStringLiteral("pcEmpresa"));
  pcEmpresa->addTab(montaEmpresa(), QStringLiteral("Empresa"));
  pcEmpresa->addTab(montaContador(), QStringLiteral("Contador"));
  pcPrincipal->addTab(pcEmpresa, QStringLiteral("&A - Dados da empresa"));
  pcOpcoes = new QTabWidget;
  pcOpcoes->setObjectName(QStringLiteral("pcOpcoes"));
  pcOpcoes->addTab(montaOpcoesGeral(), QStringLiteral("&1 - Geral"));
  pcOpcoes->addTab(montaEmail(), QStringLiteral("E-mail"));
  pcPrincipal->addTab(pcOpcoes, QStringLiteral("&B - Opções do sistema"));
  pcPrincipal->addTab(montaCadastros(), QStringLiteral("&C - Cadastros"));
  pcPrincipal->addTab(montaTributos(), QStringLiteral("&D - Tributos"));
  pcPDV = new QTabWidget;
  pcPDV->setObjectName(QStringLiteral("pcPDV"));
  pcPDV->addTab(montaPermissoesPDV(), QStringLiteral("&1 - Permissões do PDV"));
  pcPDV->addTab(montaCupom(), QStringLiteral("&2 - Cupom fiscal"));
  pcPDV->addTab(montaDiversos(), QStringLiteral("&3 - Diversos"));
  pcPrincipal->addTab(pcPDV, QStringLiteral("&E - PDV"));
  pcPrincipal->addTab(montaVendas(), QStringLiteral("&F - Vendas/Parcelamento"));
  pcPrincipal->addTab(montaFinanceiro(), QStringLiteral("&Financeiro"));

  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btOK = botao(this, "btOK", QStringLiteral("[F8] - &OK"));
  btCancelar = botao(this, "btCancelar", QStringLiteral("[ESC] - &Cancelar"));
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  raiz->addLayout(botoes);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

  // The quote settings of the workstation.
  const TConfiguracoesSistema::TOrcamento o = l.LerOrcamento();
  // These controls are not tied to a dataset: they are filled once here, and done reads them back
  // when the dialog is accepted.
  ckImpDePorc->setChecked(o.perguntaImprimir);
  edVencOrc->setText(o.validade);
  mmRodape->setPlainText(o.rodape);
  mmObs->setPlainText(o.obs);
  ckRelatorioGraf->setChecked(o.grafico);
  ckSemPreview->setChecked(o.semPreview);

  pcPrincipal->setCurrentIndex(0);
  pcEmpresa->setCurrentIndex(0);
  pcPDV->setCurrentIndex(0);
  pcOpcoes->setCurrentIndex(0);
  ckCOMANDASCONTINUAS->setVisible(l.MostraComandasContinuas());
  // Tab goes through every page in the order it shows its controls; the cursor starts in the first.
  QList<QWidget*> focaveis;
  // The walk needs all pages and the button row already in the layout; a control added later would
  // not be in the chain. Neighbours are linked in pairs, so A, B, C gives (A,B) and (B,C), and a
  // list of one gives no call.
  juntaDoLayout(layout(), focaveis);
  for (int i = 1; i < focaveis.size(); ++i) QWidget::setTabOrder(focaveis[i - 1], focaveis[i]);
  focaPrimeiroCampo();

  // Connected after the pages are built, because atualizaRegras uses labels and panels without a
  // null check, and before Mostrar, so that the signals it causes are heard.
  for (auto sinal : {&TDataSet::opened, &TDataSet::scrolled, &TDataSet::stateChanged})
    connect(l.TBConfig, sinal, this, &tfrmrq_configuracoes_sistema::atualizaRegras);
  connect(l.TBConfig, &TDataSet::fieldChanged, this, &tfrmrq_configuracoes_sistema::atualizaRegras);
  // Groups and rules share one slot because BotoesComissao works out the states of both button
  // rows together. The casts give the braced list a single element type.
  for (TDataSet* d : {static_cast<TDataSet*>(l.TBComissoes), static_cast<TDataSet*>(l.TBComissaoRegras)}) {
    connect(d, &TDataSet::stateChanged, this, &tfrmrq_configuracoes_sistema::atualizaBotoesComissao);
    connect(d, &TDataSet::opened, this, &tfrmrq_configuracoes_sistema::atualizaBotoesComissao);
    connect(d, &TDataSet::rowsChanged, this, &tfrmrq_configuracoes_sistema::atualizaBotoesComissao);
  }
  // The rates are never listed here; a delete asks first.
  l.TRIBUTOS->BeforeDelete = [](TDataSet& d) {
    // An answer other than Yes leaves by exception, so the deletion does not go on. executa
    // catches EAbortSilencioso without showing a message.
    const QString taxa =
        TConfiguracoesSistema::TextoTributo(d.FieldByName(QStringLiteral("VALOR")).AsFloat());
    if (TUIServicos::Atual().MensagemPadrao(
            QStringLiteral("atenção! deseja apagar o tributo ") + taxa + QStringLiteral("?"), mtWarning,
            {mbYes, mbNo}) != mrYes)
      throw EAbortSilencioso();
  };

  // Show: the row in edit (or a new one) with the default price labels.
  l.Mostrar();
  // The binders, rules and buttons are brought up to date by hand, so the first display does not
  // depend on which signals Mostrar caused.
  ligacoes_->Refresh();
  ligacoesPermissoes_->Refresh();
  atualizaRegras();
  atualizaBotoesComissao();
}

// Defined here, where TConfiguracoesSistema is a complete type; the header only declares it, and
// unique_ptr could not delete it from there.
tfrmrq_configuracoes_sistema::~tfrmrq_configuracoes_sistema() = default;

// Inside a QDialog a push button is auto-default, and Enter in an edit would click one. Turning
// that off keeps Enter from saving or closing by accident.
QPushButton* tfrmrq_configuracoes_sistema::botao(QWidget* pai, const char* nome, const QString& rotulo) {
  auto* b = new QPushButton(rotulo, pai);
  b->setObjectName(QLatin1String(nome));
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

// The object name is "ed" plus the column, so NOMEFANTASIA gives edNOMEFANTASIA. A size of 0 keeps
// Qt's own length limit.
QLineEdit* tfrmrq_configuracoes_sistema::texto(QWidget* pai, const char* campo, int tamanho) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QStringLiteral("ed") + QLatin1String(campo));
  if (tamanho > 0) e->setMaxLength(tamanho);
  ligacoes_->Bind(e, QLatin1String(campo));
  return e;
}

QLineEdit* tfrmrq_configuracoes_sistema::numero(QWidget* pai, const char* campo, TDataBinder* ligacao,
                                                int casas) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QStringLiteral("ed") + QLatin1String(campo));
  e->setAlignment(Qt::AlignRight);
  e->setMaximumWidth(110);
  // With casas at 2 the pattern takes "-1234,56", "12," and an empty text, but refuses a third
  // decimal or a 13th integer digit. It knows no point, so the filter installed next is what makes
  // the "." key usable.
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral(R"(-?\d{0,12}(,\d{0,%1})?)").arg(casas)), e));
  TFiltroDecimal::Instalar(e);
  (ligacao ? ligacao : ligacoes_)->Bind(e, QLatin1String(campo));
  return e;
}

// A plain box binds with the values 1 and 0; an inverted one swaps them to 0 and 1, for a caption
// that says the opposite of its column. Without a binder given, the column is one of the
// configuration row.
QCheckBox* tfrmrq_configuracoes_sistema::marca(QWidget* pai, const char* campo, const QString& rotulo,
                                               bool invertida, TDataBinder* ligacao) {
  auto* c = new QCheckBox(rotulo, pai);
  c->setObjectName(QStringLiteral("ck") + QLatin1String(campo));
  (ligacao ? ligacao : ligacoes_)->Bind(c, QLatin1String(campo), invertida ? 0 : 1, invertida ? 1 : 0);
  return c;
}

// The group is tied straight to TBConfig and not through a binder, so it serves columns of the
// configuration row alone.
TGrupoOpcoes* tfrmrq_configuracoes_sistema::opcoes(QWidget* pai, const char* campo, const QString& titulo,
                                                   const QList<QPair<QVariant, QString>>& itens,
                                                   bool emLinha) {
  auto* g = new TGrupoOpcoes(titulo, itens, emLinha, pai);
  g->setObjectName(QStringLiteral("rg") + QLatin1String(campo));
  g->Ligar(Logica().TBConfig, QLatin1String(campo));
  return g;
}

QComboBox* tfrmrq_configuracoes_sistema::lista(QWidget* pai, const char* campo, const QStringList& itens,
                                               bool editavel) {
  auto* c = new QComboBox(pai);
  c->setObjectName(QStringLiteral("cb") + QLatin1String(campo));
  c->setEditable(editavel);
  // The items go in before the bind, so a value shown at that moment can find its entry.
  c->addItems(itens);
  ligacoes_->Bind(c, QLatin1String(campo));
  return c;
}

// Each pair takes two grid columns, label then control. With colunas at 2, pair 1 lands on row 0,
// columns 2 and 3, and pair 2 on row 1, columns 0 and 1. colunas divides the index, so it must be
// at least 1.
QGridLayout* tfrmrq_configuracoes_sistema::grade(QWidget* pagina,
                                                 const QList<QPair<QString, QWidget*>>& campos, int colunas) {
  auto* g = new QGridLayout(pagina);
  g->setContentsMargins(8, 8, 8, 8);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(4);
  for (int i = 0; i < campos.size(); ++i) {
    const int linha = i / colunas, coluna = (i % colunas) * 2;
    QWidget* w = campos[i].second;
    // An empty caption means the control brings its own text or frame, so it spans both cells and
    // no label is made.
    if (campos[i].first.isEmpty()) {
      g->addWidget(w, linha, coluna, 1, 2);
      continue;
    }
    auto* rotulo = new QLabel(campos[i].first, pagina);
    rotulo->setBuddy(w);
    g->addWidget(rotulo, linha, coluna);
    g->addWidget(w, linha, coluna + 1);
  }
  for (int c = 0; c < colunas; ++c) g->setColumnStretch(c * 2 + 1, 1);
  // The division rounds up to the first unused row: 5 pairs in 2 columns give (5 + 1) / 2 = 3,
  // after rows 0 to 2. That row takes the spare height and keeps the fields packed at the top.
  g->setRowStretch(int((campos.size() + colunas - 1) / colunas), 1);
  return g;
}

QTableView* tfrmrq_configuracoes_sistema::tabela(QWidget* pai, const char* nome, TDataSet* dados,
                                                 const QStringList& campos, const QStringList& titulos) {
  auto* v = new QTableView(pai);
  v->setObjectName(QLatin1String(nome));
  auto* m = new TDataSetModel(dados, v);
  m->SetColumns(campos.join(u';'));
  // Captions pair with columns by position and stop at the shorter list; a column beyond it is
  // given no caption here.
  for (int i = 0; i < campos.size() && i < titulos.size(); ++i) m->SetCaption(campos[i], titulos[i]);
  v->setModel(m);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->verticalHeader()->hide();
  v->horizontalHeader()->setStretchLastSection(true);
  v->setTabKeyNavigation(false);
  // The selection model exists only once setModel has run, so this connection must stay after it.
  // Moving in the grid moves the dataset's current row, the one that the edit and delete handlers
  // act on.
  connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [m](const QModelIndex& atual) {
    if (atual.isValid()) m->SetCurrentRow(atual.row());
  });
  connect(m, &TDataSetModel::postFailed, this,
          [this](const QString& msg) { messagedlgs(msg, mtError, {mbOK}); });
  // A click on a column header sorts the grid by that column.
  v->horizontalHeader()->setSectionsClickable(true);
  // The dataset pointer is captured, so the dataset must outlive the view. Sorting goes through
  // executa so that an error is reported instead of escaping from a slot.
  connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, m, dados](int coluna) {
    executa([&] {
      if (auto* f = m->FieldAt(coluna)) TConfiguracoesSistema::OrdenarPor(*dados, f->FieldName());
    });
  });
  return v;
}

// The specific types are caught ahead of std::exception, which would otherwise be tried first. The
// refresh after the handlers runs on success and on a caught failure alike, so the controls return
// to what the rows really hold. An exception of some other type passes through.
void tfrmrq_configuracoes_sistema::executa(const std::function<void()>& f) {
  try {
    f();
  } catch (const ERecusa& e) {
    MostrarRecusa(*this, e);
  } catch (const EAbortSilencioso&) {
  } catch (const std::exception& e) {
    TAplicacao::TratarExcecao(this, e);
  }
  ligacoes_->Refresh();
  ligacoesPermissoes_->Refresh();
}

// Captions are compared as they were set, shortcut mark included: "&B - Opções do sistema" with
// "E-mail" opens the mail page. An unknown page changes nothing, and an unknown sub-page leaves
// that page's current one in front.
void tfrmrq_configuracoes_sistema::AbrirNaPagina(const QString& pagina, const QString& subpagina) {
  for (int i = 0; i < pcPrincipal->count(); ++i) {
    if (pcPrincipal->tabText(i) != pagina) continue;
    pcPrincipal->setCurrentIndex(i);
    if (auto* sub = qobject_cast<QTabWidget*>(pcPrincipal->widget(i)))
      for (int j = 0; j < sub->count(); ++j)
        if (sub->tabText(j) == subpagina) sub->setCurrentIndex(j);
    focaPrimeiroCampo();
    return;
  }
}

// Goes down through nested tab widgets to the innermost page in front, then takes the first usable
// control there. Tab bars are passed over so that the cursor lands in a field.
void tfrmrq_configuracoes_sistema::focaPrimeiroCampo() {
  QWidget* pagina = pcPrincipal->currentWidget();
  while (auto* sub = qobject_cast<QTabWidget*>(pagina)) pagina = sub->currentWidget();
  QList<QWidget*> focaveis;
  if (pagina) juntaFocaveis(pagina, focaveis);
  // isHidden() is asked instead of isVisible(): the constructor calls this before the dialog is on
  // screen, when isVisible() is still false for all of its children.
  for (QWidget* w : focaveis)
    if (!qobject_cast<QTabBar*>(w) && w->isEnabled() && !w->isHidden()) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
}

void tfrmrq_configuracoes_sistema::keyPressEvent(QKeyEvent* e) {
  // The keys click the buttons instead of calling accept or reject, so keyboard and mouse take the
  // same path into done.
  if (e->key() == Qt::Key_F8) {
    btOK->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    btCancelar->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool tfrmrq_configuracoes_sistema::eventFilter(QObject* alvo, QEvent* e) {
  // Covers the edits, pictures and scroll area that have this dialog installed as their filter.
  // Returning true consumes the event; false lets the control handle it too.
  if (e->type() == QEvent::KeyPress && (alvo == edCodCidade || alvo == edCodCidadeContador)) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Any character but Esc and Tab opens the cities picker; the keys of the form pass.
    if (k->text().isEmpty() || k->key() == Qt::Key_Escape || k->key() == Qt::Key_Tab ||
        k->key() == Qt::Key_Backtab)
      return false;
    // With "35" in the edit, typing "5" opens the search with "355". Backspace and Enter carry a
    // control character, so they open it with "35" alone. The key never reaches the edit, whose
    // text changes only after a city is chosen.
    const QString texto =
        static_cast<QLineEdit*>(alvo)->text() + (k->text().at(0).isPrint() ? k->text() : QString());
    escolheCidade(alvo == edCodCidadeContador, texto);
    return true;
  }
  // The event is passed on, because the line edit needs its own focus-out handling.
  if (e->type() == QEvent::FocusOut && alvo == edNOMEFANTASIA) {
    executa([this] { Logica().CopiaNomeFantasia(); });
    return false;
  }
  if (e->type() == QEvent::MouseButtonRelease && alvo == imgLogo) {
    executa([this] { escolheImagem(true); });
    return true;
  }
  if (e->type() == QEvent::MouseButtonDblClick && alvo == imgLogo) {
    executa([this] { Logica().LimpaLogo(); });
    return true;
  }
  // The pointer is tested first because events can arrive before the sales page exists, and
  // isWidgetType() must precede the cast. Consuming the wheel scrolls the page instead of changing
  // the value of a combo or spin box under the mouse.
  if (e->type() == QEvent::Wheel && sbVendas && alvo->isWidgetType() &&
      sbVendas->isAncestorOf(static_cast<QWidget*>(alvo))) {
    rolaVendas(static_cast<QWheelEvent*>(e)->angleDelta().y());
    return true;
  }
  return QDialog::eventFilter(alvo, e);
}

void tfrmrq_configuracoes_sistema::rolaVendas(int delta) {
  // One line per step of the system's wheel setting, each step followed by an end-of-scroll.
  QScrollBar* barra = sbVendas->verticalScrollBar();
  // With the wheel set to 3 lines, one event makes three single steps, up when delta is positive.
  // The size of delta is not used. triggerAction does not emit sliderReleased, so it is emitted by
  // hand.
  for (int i = 0; i < QApplication::wheelScrollLines(); ++i) {
    barra->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                   : QAbstractSlider::SliderSingleStepAdd);
    Q_EMIT barra->sliderReleased();
  }
}

// accept and reject both arrive here, and AntesDeFechar runs for either. Each catch returns before
// QDialog::done, so a refused save or a failed cancel leaves the dialog running.
void tfrmrq_configuracoes_sistema::done(int r) {
  TConfiguracoesSistema& l = Logica();
  try {
    l.AntesDeFechar();
    if (r == QDialog::Accepted) {
      TConfiguracoesSistema::TOrcamento o;
      o.perguntaImprimir = ckImpDePorc->isChecked();
      o.validade = edVencOrc->text();
      o.rodape = mmRodape->toPlainText();
      o.obs = mmObs->toPlainText();
      o.grafico = ckRelatorioGraf->isChecked();
      o.semPreview = ckSemPreview->isChecked();
      // The password text and the clear mark travel as members of the logic object, outside the
      // quote structure, so they must be set before Gravar is called.
      l.SenhaDigitada = edSenha->text();
      l.LimparSenha = ckLimparSenha->isChecked();
      l.Gravar(o);
    } else {
      l.Cancelar();
    }
  } catch (const ERecusa& e) {
    ligacoes_->Refresh();
    MostrarRecusa(*this, e);
    return;
  } catch (const std::exception& e) {
    // The dialog stays open with what was typed.
    ligacoes_->Refresh();
    ligacoesPermissoes_->Refresh();
    TAplicacao::TratarExcecao(this, e);
    return;
  }
  QDialog::done(r);
}

// Writing to the controls below can change the row and raise the signals that lead here; the flag
// stops that second entry. While the dataset is closed, nothing is touched.
void tfrmrq_configuracoes_sistema::atualizaRegras() {
  if (atualizando_) return;
  atualizando_ = true;
  TConfiguracoesSistema& l = Logica();
  TLXQuery* c = l.TBConfig;
  if (c->Active()) {
    auto campo = [c](const char* n) { return c->FieldByName(QLatin1String(n)).Value(); };
    lbJurosDia->setText(TConfiguracoesSistema::JurosAoDia(campo("JUROSAOMES").toDouble()));
    // Two levels of dependency: the column that permits an increase enables the choice of its
    // mode, and the mode column enables the maximum. Discount follows the same pattern.
    pnAcrescimoModo->setEnabled(TConfiguracoesSistema::ModoHabilitado(campo("ACRESCIMO_PERMITE")));
    pnAcrescimoMaximo->setEnabled(
        TConfiguracoesSistema::MaximoHabilitado(campo("ACRESCIMO_PERC_VALOR").toString()));
    pnDescontoModo->setEnabled(TConfiguracoesSistema::ModoHabilitado(campo("DESCONTO_PERMITE")));
    pnDescontoMaximo->setEnabled(
        TConfiguracoesSistema::MaximoHabilitado(campo("DESCONTO_PERC_VALOR").toString()));
    const auto rotulos = TConfiguracoesSistema::RotulosBalanca(campo("BALANCA_PRECOOUPESO").toString());
    lbValorEtiqueta->setText(rotulos.rotulo);
    lbDecimaisEtiqueta->setText(rotulos.decimais);
    // A null code gives an empty edit, apart from a stored 0, which shows as "0".
    const QString ibge = campo("CODCIDADE").isNull() ? QString() : campo("CODCIDADE").toString();
    const QString ibgeContador =
        campo("CODCIDADECONTADOR").isNull() ? QString() : campo("CODCIDADECONTADOR").toString();
    // The text is set only when it differs, since setText moves the cursor to the end and this
    // runs on each field change.
    if (edCodCidade->text() != ibge) edCodCidade->setText(ibge);
    if (edCodCidadeContador->text() != ibgeContador) edCodCidadeContador->setText(ibgeContador);
    const QImage logo = l.Logo();
    // The picture keeps its proportions inside 180 by 86: one of 360 by 100 is halved to 180 by
    // 50. A null image gives an empty pixmap, which clears the picture shown before.
    imgLogo->setPixmap(logo.isNull() ? QPixmap()
                                     : QPixmap::fromImage(logo.scaled(180, 86, Qt::KeepAspectRatio)));
    const QImage foto = l.FotoPDV();
    imgFotoPDV->setPixmap(
        foto.isNull() ? QPixmap() : QPixmap::fromImage(foto.scaled(imgFotoPDV->size(), Qt::KeepAspectRatio)));
    btExcluirFoto->setEnabled(l.TemFotoPDV());
    mostraCharsets();
  }
  atualizando_ = false;
}

void tfrmrq_configuracoes_sistema::mostraCharsets() {
  TLXQuery* c = Logica().TBConfig;
  for (auto [combo, campo] :
       {std::pair{cbDefaultCharset, "EMAIL_DEFAULTCHARSET"}, std::pair{cbIDECharset, "EMAIL_IDECHARSET"}}) {
    const QString armazenado = c->FieldByName(QLatin1String(campo)).AsString();
    const QStringList itens = TConfiguracoesSistema::Charsets(armazenado);
    // Rebuilding the list moves the combo's index; with its signals blocked, that is not taken for
    // a choice by the user.
    const QSignalBlocker b(combo);
    QStringList atuais;
    for (int i = 0; i < combo->count(); ++i) atuais << combo->itemText(i);
    // The list depends on the stored value, so it is compared at each update and rebuilt only when
    // different. The index is set either way, as the value may change while the list stays the
    // same.
    if (atuais != itens) {
      combo->clear();
      combo->addItems(itens);
    }
    combo->setCurrentIndex(TConfiguracoesSistema::IndiceCharset(armazenado));
  }
}

void tfrmrq_configuracoes_sistema::atualizaBotoesComissao() {
  const auto b = Logica().BotoesComissao();
  btGrupoNovo->setEnabled(b.grupoNovo);
  btGrupoEditar->setEnabled(b.grupoEditar);
  btGrupoSalvar->setEnabled(b.grupoSalvar);
  btGrupoCancelar->setEnabled(b.grupoCancelar);
  btGrupoExcluir->setEnabled(b.grupoExcluir);
  btRegraNovo->setEnabled(b.regraNovo);
  btRegraEditar->setEnabled(b.regraEditar);
  btRegraSalvar->setEnabled(b.regraSalvar);
  btRegraCancelar->setEnabled(b.regraCancelar);
  btRegraExcluir->setEnabled(b.regraExcluir);
}

void tfrmrq_configuracoes_sistema::excluiGrupoOuRegra(TDataSet* d) {
  executa([&] {
    // A closed or empty dataset has no row to delete, so the question is not asked.
    if (!d->Active() || d->IsEmpty()) return;
    if (messagedlgs(QStringLiteral("Confirma exclusão deste registro?"), mtWarning, {mbYes, mbNo}) != mrYes)
      return;
    d->Delete();
  });
}

void tfrmrq_configuracoes_sistema::escolheCidade(bool contador, const QString& texto) {
  executa([&] {
    // EscolheCidade raises when the cities form is not registered; inside executa that becomes a
    // message. A cancelled search leaves both the row and the edit as they were.
    const std::optional<TCidadeEscolhida> c = EscolheCidade(texto);
    if (!c) return;
    if (contador)
      Logica().DefineCidadeContador(*c);
    else
      Logica().DefineCidadeEmpresa(*c);
    (contador ? edCodCidadeContador : edCodCidade)->setText(QString::number(c->codMunicipio));
  });
}

void tfrmrq_configuracoes_sistema::pesquisaNCM() {
  executa([this] {
    TPreparoFormulario p;
    // The search starts from the stored default, cut to the 8 digits of an NCM code; a shorter
    // text goes whole.
    p.propriedades = {{QStringLiteral("TextoPesquisa"),
                       Logica().TBConfig->FieldByName(QStringLiteral("NCMPADRAO")).AsString().left(8)}};
    p.chamadas = {TChamada{"Pesquisa", {}}};
    p.ler = {QStringLiteral("TBTIPIncm")};
    const TResultadoFormulario r = abremodal(QStringLiteral("tfrmSelecionaNCM"), p);
    if (r.resultado == QDialog::Accepted)
      Logica().DefineNCM(r.lidos.value(QStringLiteral("TBTIPIncm")).toString());
  });
}

void tfrmrq_configuracoes_sistema::pesquisaCEST() {
  executa([this] {
    // Nothing is preset here, unlike the NCM search: the form opens as it is and one field is read
    // back.
    TPreparoFormulario p;
    p.ler = {QStringLiteral("TBCESTcest")};
    const TResultadoFormulario r = abremodal(QStringLiteral("TfrmFCEST"), p);
    if (r.resultado == QDialog::Accepted)
      Logica().DefineCEST(r.lidos.value(QStringLiteral("TBCESTcest")).toString());
  });
}

void tfrmrq_configuracoes_sistema::novaConta() {
  // No result is read back; the accounts dataset itself is handed to the form.
  executa([this] { abremodaljanela(QStringLiteral("tfrmrq_cadastro_contas"), Logica().TBContas); });
}

// Has no error handling of its own, so callers must wrap it in executa, as eventFilter does for
// the logo. An empty path means that the user cancelled, and the current picture stays.
void tfrmrq_configuracoes_sistema::escolheImagem(bool logo) {
  const QString arquivo = TUIServicos::Atual().AbrirArquivo(
      QStringLiteral("Escolher imagem"), {},
      QStringLiteral("Imagens (*.jpg *.jpeg *.JPG *.JPEG *.bmp *.BMP *.png *.PNG);;Todos os arquivos (*)"));
  if (arquivo.isEmpty()) return;
  if (logo)
    Logica().CarregaLogo(arquivo);
  else
    Logica().CarregaFotoPDV(arquivo);
}
