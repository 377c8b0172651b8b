/*
 * Runs a dialog with two faces, a searchable list and an edit page, over the record and list
 * datasets of one TCadastroPessoa. The constructor builds the frame and the binder; the edit pages
 * are added afterwards with AdicionaPagina and filled by the builder methods, which place, bind
 * and register each control in one call. Commands go through Executa to the logic object, whose
 * datasets signal their changes back. Those signals lead to AtualizaEstado, which derives page,
 * enabled controls, captions and photo from the current state, so commands do not switch pages
 * themselves. An event filter on the application turns keys into the same commands.
 */
#include "registry/people/personform.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/memtable.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/filtroaceleradores.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/base/registro.h"
#include "registry/people/frmovcapturacam.h"

using zun::data::TDataSet;

// Takes ownership of logica, which must not be null: as a child it is deleted with the form. It
// has to come with its datasets in place, because the list grid and the binder take their
// addresses here.
PersonForm::PersonForm(QWidget* dono, TCadastroPessoa* logica) : QDialog(dono), logica_(logica) {
  logica_->setParent(this);
  // Gives the logic a way to ask the user without knowing about windows. Only an explicit Yes
  // gives true.
  logica_->Confirmar = [](const QString& pergunta) {
    return messagedlgs(pergunta, mtWarning, {mbYes, mbNo}) == mrYes;
  };
  auto* raiz = new QVBoxLayout(this);

  // The ribbon: groups "Cadastro" and "Gerenciamento".
  auto* ribbon = Controle<QWidget>(this, "pnRibbon");
  auto* lr = new QHBoxLayout(ribbon);
  lr->setContentsMargins(0, 0, 0, 0);
  auto* gCadastro = Controle<QGroupBox>(ribbon, "grCadastro");
  gCadastro->setTitle(QStringLiteral("Cadastro"));
  auto* lc = new QHBoxLayout(gCadastro);
  btNovo = Botao(gCadastro, "btNovo", QStringLiteral("&Novo"));
  btEditar = Botao(gCadastro, "btEditar", QStringLiteral("&Editar"));
  btGravar = Botao(gCadastro, "btGravar", QStringLiteral("Gravar"));
  btCancelar = Botao(gCadastro, "btCancelar", QStringLiteral("&Cancelar"));
  btBloquear = Botao(gCadastro, "btBloquear", QStringLiteral("Bloquear"));
  for (QPushButton* b : {btNovo, btEditar, btGravar, btCancelar, btBloquear}) lc->addWidget(b);
  auto* gGerencia = Controle<QGroupBox>(ribbon, "grGerenciamento");
  gGerencia->setTitle(QStringLiteral("Gerenciamento"));
  auto* lg = new QHBoxLayout(gGerencia);
  btImprimir = Botao(gGerencia, "btImprimir", QStringLiteral("&Imprimir"));
  btCargaPDV = Botao(gGerencia, "btCargaPDV", QStringLiteral("Carga no  PDV"));
  btCapturar = Botao(gGerencia, "btCapturar", QStringLiteral("[F9] - Capturar"));
  btDigital = Botao(gGerencia, "btDigital", QStringLiteral("[F10] - Digital"));
  btFechar = Botao(gGerencia, "btFechar", QStringLiteral("&Fechar"));
  for (QPushButton* b : {btImprimir, btCargaPDV, btCapturar, btDigital, btFechar}) lg->addWidget(b);
  lr->addWidget(gCadastro);
  lr->addWidget(gGerencia);
  lr->addStretch(1);
  raiz->addWidget(ribbon);
  menuImprimir = new QMenu(this);
  menuImprimir->setObjectName(QStringLiteral("menuImprimir"));

  pgPrincipal = Controle<QStackedWidget>(this, "pgPrincipal");
  raiz->addWidget(pgPrincipal, 1);

  // The list page.
  GRADE = Controle<QWidget>(pgPrincipal, "GRADE");
  auto* lgr = new QVBoxLayout(GRADE);
  auto* pnPesquisa = Controle<QWidget>(GRADE, "pnPesquisa");
  auto* lp = new QHBoxLayout(pnPesquisa);
  lp->setContentsMargins(0, 0, 0, 0);
  cbCampoPesquisa = Controle<QComboBox>(pnPesquisa, "cbCampoPesquisa");
  // Pesquisar hands the position in this combo to the logic, not the text, so the entries must
  // keep the order of camposPesquisa.
  for (const TCampoPesquisaPessoa& c : logica_->Config().camposPesquisa) cbCampoPesquisa->addItem(c.item);
  edPesquisa = Controle<QLineEdit>(pnPesquisa, "edPesquisa");
  TValidadorMaiusculas::Aplicar(edPesquisa);
  btPesquisar = Botao(pnPesquisa, "btPesquisar", QStringLiteral("&Pesquisar"));
  auto* rotuloCampo = new QLabel(QStringLiteral("Campo de pesquisa"), pnPesquisa);
  lp->addWidget(rotuloCampo);
  lp->addWidget(cbCampoPesquisa);
  lp->addWidget(edPesquisa, 1);
  lp->addWidget(btPesquisar);
  lgr->addWidget(pnPesquisa);
  gradePesquisa = new TGradeLista(GRADE, &logica_->Lista(), "gradePesquisa");
  lgr->addWidget(gradePesquisa, 1);
  pgPrincipal->addWidget(GRADE);

  // The edit page.
  EDITA = Controle<QWidget>(pgPrincipal, "EDITA");
  auto* le = new QVBoxLayout(EDITA);
  pnAbas = Controle<QWidget>(EDITA, "pnAbas");
  auto* la = new QHBoxLayout(pnAbas);
  la->setContentsMargins(0, 0, 0, 0);
  // This stretch stays the last item of the bar. AdicionaPagina counts on it and inserts each tab
  // button just before it.
  la->addStretch(1);
  le->addWidget(pnAbas);
  pgEdicao = Controle<QStackedWidget>(EDITA, "pgEdicao");
  le->addWidget(pgEdicao, 1);
  pgPrincipal->addWidget(EDITA);

  // The builder methods bind through this object, so it must exist before pages are filled. Form
  // and logic share the one record dataset it points to.
  ligacoes = new zun::data::TDataBinder(&logica_->Registro(), this);

  connect(btNovo, &QPushButton::clicked, this, &PersonForm::Novo);
  connect(btEditar, &QPushButton::clicked, this, &PersonForm::Editar);
  connect(btGravar, &QPushButton::clicked, this, &PersonForm::Gravar);
  connect(btCancelar, &QPushButton::clicked, this, &PersonForm::Cancelar);
  connect(btBloquear, &QPushButton::clicked, this, &PersonForm::AlternarBloqueio);
  // QDialog::reject is virtual, so the click lands in the override below, with its question about
  // an edit in progress.
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btCargaPDV, &QPushButton::clicked, this, &PersonForm::CargaPDV);
  connect(btPesquisar, &QPushButton::clicked, this, &PersonForm::Pesquisar);
  connect(btImprimir, &QPushButton::clicked, this, [this] { menuImprimir->popup(QCursor::pos()); });
  connect(btCapturar, &QPushButton::clicked, this, &PersonForm::CapturarFoto);
  // The fingerprint reader is not part of this system: its command does nothing.
  connect(btDigital, &QPushButton::clicked, this, [] {});
  connect(gradePesquisa, &QAbstractItemView::doubleClicked, this, &PersonForm::Editar);

  TDataSet* registro = &logica_->Registro();
  // Opening, closing, moving or entering edit on the record can each change what is enabled, so
  // all four signals lead to the same full update.
  for (auto sinal : {&TDataSet::stateChanged, &TDataSet::opened, &TDataSet::closed, &TDataSet::scrolled})
    connect(registro, sinal, this, [this] { aplicaEstado(); });
  // The signal carries a field index, which is turned into a name and compared without regard to
  // case, so the spelling in Config() need not match the dataset's. A change of state reloads the
  // cities and a change of person kind swaps the captions, whether a control or code made the
  // change. The radio groups are not known to the binder, so they are redrawn for each field.
  connect(registro, &TDataSet::fieldChanged, this, [this](int campo) {
    const QString nome = logica_->Registro().Fields(campo).FieldName();
    if (nome.compare(QStringLiteral("FOTO"), Qt::CaseInsensitive) == 0) mostraFoto();
    if (nome.compare(logica_->Config().campoBloqueio, Qt::CaseInsensitive) == 0) aplicaEstado();
    if (nome.compare(campoEstado_, Qt::CaseInsensitive) == 0) RecarregaCidades();
    if (nome.compare(logica_->Config().campoPessoa, Qt::CaseInsensitive) == 0) AtualizaEstado();
    mostraRadios();
  });
  connect(logica_, &TCadastroPessoa::registroAberto, this, [this] { RegistroAberto(); });
  TDataSet* lista = &logica_->Lista();
  // Whether the list has rows decides if editing and blocking are offered, and the current row
  // decides the caption of the block button.
  for (auto sinal : {&TDataSet::opened, &TDataSet::scrolled, &TDataSet::rowsChanged})
    connect(lista, sinal, this, [this] { aplicaEstado(); });

  TFiltroAceleradores::Instalar(this);
  // A key press goes to the focused control, not to the dialog, so the filter sits on the
  // application to see it first. It then also sees events of other windows, which eventFilter has
  // to sort out.
  qApp->installEventFilter(this);
}

// Ends the filtering before the base classes start destroying the child widgets, whose events
// would otherwise still come here.
PersonForm::~PersonForm() { qApp->removeEventFilter(this); }

// Adds a page with its tab button. The index is fixed in the click handler, so pages must not be
// removed or reordered later. abas_ holds only pages that have a button: BotaoAba counts buttons
// while MostraPagina counts pages, and the two numbers agree only for tabs that come before the
// first page without one.
QWidget* PersonForm::AdicionaPagina(const char* nome, const char* nomeBotao, const QString& caption) {
  QWidget* p = AdicionaPaginaOculta(nome);
  QPushButton* b = Botao(pnAbas, nomeBotao, caption);
  // The button takes no focus on a click, so MostraPagina can put it on the page's first field,
  // and Tab does not stop on the bar.
  b->setFocusPolicy(Qt::NoFocus);
  auto* l = static_cast<QHBoxLayout*>(pnAbas->layout());
  // With only the stretch in the bar, count() is 1 and the first button goes to position 0; the
  // second goes to position 1, again before the stretch.
  l->insertWidget(l->count() - 1, b);
  const int indice = pgEdicao->indexOf(p);
  connect(b, &QPushButton::clicked, this, [this, indice] { MostraPagina(indice); });
  abas_ << b;
  return p;
}

// Adds the page and an empty slot in primeiros_ together. MostraPagina and PrimeiroCampo use one
// index for both, so a page added to pgEdicao directly would shift the first fields of those after
// it.
QWidget* PersonForm::AdicionaPaginaOculta(const char* nome) {
  QWidget* p = Controle<QWidget>(pgEdicao, nome);
  pgEdicao->addWidget(p);
  primeiros_ << nullptr;
  return p;
}

void PersonForm::PrimeiroCampo(QWidget* pagina, QWidget* campo) {
  const int i = pgEdicao->indexOf(pagina);
  if (i >= 0 && i < primeiros_.size()) primeiros_[i] = campo;
}

QPushButton* PersonForm::BotaoAba(int indice) const {
  return indice >= 0 && indice < abas_.size() ? abas_.at(indice) : nullptr;
}

// An index out of range is ignored. A disabled first field gets no focus, so commands call this
// after the record has entered edit and its controls have been enabled.
void PersonForm::MostraPagina(int indice) {
  if (indice < 0 || indice >= pgEdicao->count()) return;
  pgEdicao->setCurrentIndex(indice);
  if (QWidget* c = primeiros_.value(indice))
    if (c->isEnabled()) c->setFocus(Qt::OtherFocusReason);
}

void PersonForm::MontaGrade(const QStringList& campos, const QStringList& titulos) {
  gradePesquisa->Colunas(campos, titulos);
}

// Only notes the two captions; the text changes at the next AtualizaEstado. A null widget, as from
// a findChild that found nothing, is accepted and skipped there.
void PersonForm::Legenda(QWidget* w, const QString& fisica, const QString& juridica) {
  legendas_.append({w, fisica, juridica});
}

void PersonForm::SoFisica(QWidget* w) { soFisica_ << w; }

// Sets the text of labels and buttons and the title of group boxes; other kinds of widget are
// passed over. Widgets given to SoFisica are hidden rather than disabled when the person is a
// company.
void PersonForm::AplicaLegendas(bool fisica) {
  for (const TLegenda& l : legendas_) {
    if (!l.w) continue;
    const QString& t = fisica ? l.fisica : l.juridica;
    if (auto* r = qobject_cast<QLabel*>(l.w))
      r->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(l.w))
      g->setTitle(t);
    else if (auto* c = qobject_cast<QAbstractButton*>(l.w))
      c->setText(t);
  }
  for (const QPointer<QWidget>& w : soFisica_)
    if (w) w->setVisible(fisica);
}

// Names the label by replacing the first two letters of the control's name with "lb": edCPF gives
// lbCPF and cbSexo gives lbSexo. Control names need a two-letter prefix for this to be useful;
// ComboPessoa gives lbmboPessoa. The buddy must already have a parent, as the label joins it
// there.
QLabel* PersonForm::Rotulo(QGridLayout* g, int linha, int coluna, const QString& texto, QWidget* buddy) {
  auto* r = new QLabel(texto, buddy->parentWidget());
  r->setObjectName(QStringLiteral("lb") + buddy->objectName().mid(2));
  r->setBuddy(buddy);
  g->addWidget(r, linha, coluna);
  return r;
}

// Puts the label at linha and the editor at linha + 1; colunas widens the editor only. An empty
// campo leaves the editor unbound. The grid must already lie on a widget, as one from Grupo does,
// because that widget becomes the parent.
QLineEdit* PersonForm::Texto(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                             const QString& campo, int tamanho, bool maiusculas, int colunas) {
  auto* e = Edit(g->parentWidget(), nome, tamanho);
  if (maiusculas) TValidadorMaiusculas::Aplicar(e);
  Rotulo(g, linha, coluna, rotulo, e);
  g->addWidget(e, linha + 1, coluna, 1, colunas);
  if (!campo.isEmpty()) ligacoes->Bind(e, campo);
  SoEditando(e);
  return e;
}

// Turns a fixed set of choices into a small in-memory table, so Lista can bind it the way it binds
// a database lookup. The form owns the table, which has to outlive the combo's binding.
QComboBox* PersonForm::Opcoes(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                              const QString& campo, const TOpcoes& opcoes, int colunas) {
  auto* t = new zun::data::TMemTable(this);
  t->setObjectName(QStringLiteral("TBOpcoes") + QLatin1String(nome).mid(2));
  // The first option decides the key type for the whole table, so options must not mix types. "M"
  // makes a text key of up to 10 characters, 0 makes an integer key, and an empty list counts as
  // integer.
  const bool texto = !opcoes.isEmpty() && opcoes.first().first.typeId() == QMetaType::QString;
  t->AddField(QStringLiteral("CHAVE"),
              texto ? zun::data::TFieldType::ftString : zun::data::TFieldType::ftInteger, texto ? 10 : 0);
  t->AddField(QStringLiteral("TEXTO"), zun::data::TFieldType::ftString, 60);
  t->CreateDataSet();
  for (const auto& o : opcoes) {
    t->Append();
    t->FieldByName(QStringLiteral("CHAVE")).SetValue(o.first);
    t->FieldByName(QStringLiteral("TEXTO")).SetAsString(o.second);
    t->Post();
  }
  return Lista(g, linha, coluna, rotulo, nome, campo, t, QStringLiteral("CHAVE"), QStringLiteral("TEXTO"),
               colunas);
}

// Without a caption no label is made, but the combo still goes to linha + 1, which keeps it level
// with labelled neighbours.
QComboBox* PersonForm::Lista(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                             const QString& campo, TDataSet* lista, const QString& chave,
                             const QString& texto, int colunas) {
  auto* c = Controle<QComboBox>(g->parentWidget(), nome);
  if (!rotulo.isEmpty()) Rotulo(g, linha, coluna, rotulo, c);
  g->addWidget(c, linha + 1, coluna, 1, colunas);
  ligacoes->BindLookup(c, campo, lista, chave, texto);
  SoEditando(c);
  return c;
}

// The binder is not used for radio buttons: a click writes the option's value to the field here,
// and mostraRadios carries the field back to the buttons. The group starts as a child of the form,
// and the caller has to place it in a layout.
QGroupBox* PersonForm::Radios(const char* nome, const QString& titulo, const QString& campo,
                              const TOpcoes& opcoes, bool horizontal) {
  auto* grupo = Controle<QGroupBox>(this, nome);
  grupo->setTitle(titulo);
  QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(grupo))
                             : static_cast<QBoxLayout*>(new QVBoxLayout(grupo));
  for (int i = 0; i < opcoes.size(); ++i) {
    auto* r = new QRadioButton(opcoes[i].second, grupo);
    r->setObjectName(QLatin1String(nome) + QString::number(i));
    l->addWidget(r);
    // A copy, since opcoes belongs to the caller and the handler runs later. The signal clicked is
    // not sent by setChecked, so showing a record writes nothing to it.
    const QVariant valor = opcoes[i].first;
    connect(r, &QRadioButton::clicked, this, [this, campo, valor] {
      if (logica_->Editando()) logica_->Registro().FieldByName(campo).SetValue(valor);
    });
  }
  radios_.append({grupo, campo, opcoes});
  SoEditando(grupo);
  return grupo;
}

void PersonForm::mostraRadios() {
  TLXQuery& r = logica_->Registro();
  const bool temRegistro = r.Active() && (!r.IsEmpty() || logica_->Editando());
  for (const TRadios& g : radios_) {
    if (!g.grupo) continue;
    // Without a record the value is null and no button ends up checked. Values are compared as
    // text, so a stored 1 matches the option 1 whatever the integer type of the column. Buttons
    // and options are paired by position, in the order Radios created them.
    const QVariant v = temRegistro ? r.FieldByName(g.campo).Value() : QVariant();
    const QList<QRadioButton*> botoes = g.grupo->findChildren<QRadioButton*>();
    for (int i = 0; i < botoes.size() && i < g.opcoes.size(); ++i) {
      const QSignalBlocker b(botoes[i]);
      // Qt does not let the checked button of an exclusive set be unchecked. Exclusivity is lifted
      // for the change, or a null value would leave the previous record's choice showing.
      botoes[i]->setAutoExclusive(false);
      botoes[i]->setChecked(!v.isNull() && v.toString() == g.opcoes[i].first.toString());
      botoes[i]->setAutoExclusive(true);
    }
  }
}

QDateEdit* PersonForm::Data(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                            const QString& campo) {
  auto* e = Controle<QDateEdit>(g->parentWidget(), nome);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  e->setMinimumDate(QDate(1900, 1, 1));
  // QDateEdit shows this text when the date is at its minimum, so 01/01/1900 appears as a blank
  // field. It has to be a space, because an empty text turns the feature off.
  e->setSpecialValueText(QStringLiteral(" "));
  if (!rotulo.isEmpty()) Rotulo(g, linha, coluna, rotulo, e);
  g->addWidget(e, linha + 1, coluna);
  ligacoes->Bind(e, campo);
  SoEditando(e);
  return e;
}

// The spin box keeps values between 0 and 999999999999, so a negative amount cannot be typed, and
// one set from a field is brought up to 0. casas sets the number of decimals, which is also the
// finest amount the editor can hold.
QDoubleSpinBox* PersonForm::Dinheiro(QGridLayout* g, int linha, int coluna, const QString& rotulo,
                                     const char* nome, const QString& campo, int casas) {
  auto* e = Controle<QDoubleSpinBox>(g->parentWidget(), nome);
  e->setDecimals(casas);
  e->setRange(0, 999999999999.0);
  e->setPrefix(QStringLiteral("R$ "));
  e->setButtonSymbols(QAbstractSpinBox::NoButtons);
  e->setGroupSeparatorShown(true);
  Rotulo(g, linha, coluna, rotulo, e);
  g->addWidget(e, linha + 1, coluna);
  ligacoes->Bind(e, campo);
  SoEditando(e);
  return e;
}

QSpinBox* PersonForm::Inteiro(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                              const QString& campo) {
  auto* e = Controle<QSpinBox>(g->parentWidget(), nome);
  e->setRange(0, 99999);
  e->setButtonSymbols(QAbstractSpinBox::NoButtons);
  if (!rotulo.isEmpty()) Rotulo(g, linha, coluna, rotulo, e);
  g->addWidget(e, linha + 1, coluna);
  ligacoes->Bind(e, campo);
  SoEditando(e);
  return e;
}

// Binds the box to a pair of values, so a column may use 1 for checked or, as the billing address
// can, 0. The box is not placed in a layout; that is left to the caller.
QCheckBox* PersonForm::Marca(QWidget* dono, const char* nome, const QString& texto, const QString& campo,
                             const QVariant& marcado, const QVariant& desmarcado) {
  auto* c = Controle<QCheckBox>(dono, nome);
  c->setText(texto);
  ligacoes->Bind(c, campo, marcado, desmarcado);
  SoEditando(c);
  return c;
}

// Replaces the grid in g with that of the new box. The former grid stays with its own box, but the
// caller can no longer reach it through the same variable.
QGroupBox* PersonForm::Grupo(QWidget* dono, const char* nome, const QString& titulo, QGridLayout*& g) {
  auto* grupo = Controle<QGroupBox>(dono, nome);
  grupo->setTitle(titulo);
  g = new QGridLayout(grupo);
  return grupo;
}

QWidget* PersonForm::MontaFoto() {
  imgFoto = Controle<QLabel>(this, "imgFoto");
  imgFoto->setFixedSize(150, 170);
  imgFoto->setAlignment(Qt::AlignCenter);
  imgFoto->setFrameShape(QFrame::Box);
  imgFoto->setToolTip(QStringLiteral("Clique para escolher a foto; duplo clique para removê-la"));
  // A QLabel has no click signal, so the mouse is handled in eventFilter, which recognises this
  // widget by its pointer.
  imgFoto->installEventFilter(this);
  mostraFoto();
  return imgFoto;
}

// Called at each state change, also by forms without a photo, hence the first test. Bytes that
// cannot be read as an image leave the pixmap null and show the same text as an empty field.
void PersonForm::mostraFoto() {
  if (!imgFoto) return;
  TLXQuery& r = logica_->Registro();
  QPixmap foto;
  if (r.Active() && (!r.IsEmpty() || logica_->Editando())) {
    const QByteArray bytes = r.FieldByName(QStringLiteral("FOTO")).AsBytes();
    if (!bytes.isEmpty()) foto.loadFromData(bytes);
  }
  if (foto.isNull()) {
    imgFoto->setPixmap({});
    imgFoto->setText(QStringLiteral("(sem foto)"));
  } else {
    // Fits the photo inside the 150 by 170 label without distortion. A picture of 600 by 400 is
    // scaled by 0.25, the smaller of 150/600 and 170/400, and is shown as 150 by 100.
    imgFoto->setPixmap(foto.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
}

void PersonForm::CarregaFotoDeArquivo() {
  if (!logica_->Editando()) return;
  const QString arquivo = TUIServicos::Atual().AbrirArquivo(
      QStringLiteral("Foto"), {},
      QStringLiteral(
          "Imagens (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp *.ppm *.pgm *.xpm *.PNG *.JPG "
          "*.JPEG *.BMP *.GIF)"));
  if (arquivo.isEmpty()) return;
  // Executa reports a file that is refused. The photo is drawn again in either case, so the label
  // shows what the record holds.
  Executa([&] { logica_->CarregarFoto(arquivo); });
  mostraFoto();
}

void PersonForm::CapturarFoto() {
  if (!logica_->Editando()) return;
  tfrmovcapturacam camera(this);
  camera.ArquivoImagem = QStringLiteral("foto");
  if (TUIServicos::Atual().ExecutarModal(camera) != QDialog::Accepted || camera.ArquivoCapturado().isEmpty())
    return;
  // The captured file is loaded while the camera dialog still exists, as it is a local object that
  // goes away on return.
  Executa([&] { logica_->CarregarFoto(camera.ArquivoCapturado()); });
  mostraFoto();
}

void PersonForm::CarregaFotoDeBytes(const QByteArray& jpeg) {
  Executa([&] { logica_->CarregarFotoBytes(jpeg); });
  mostraFoto();
}

QWidget* PersonForm::MontaEstatisticas(bool compras) {
  auto* painel = Controle<QWidget>(this, "pnEstatisticas");
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  // Stores the new label in the member passed as valor and names it after its box: grMaiorCompra
  // gives lbMaiorCompra.
  auto grupo = [&](const char* nome, const QString& titulo, QLabel*& valor) {
    auto* g = Controle<QGroupBox>(painel, nome);
    g->setTitle(titulo);
    auto* lg = new QVBoxLayout(g);
    valor = Controle<QLabel>(g, (QByteArray("lb") + QByteArray(nome).mid(2)).constData());
    lg->addWidget(valor);
    l->addWidget(g);
  };
  if (compras) {
    grupo("grUltimaCompra", QStringLiteral(" Última compra "), lbUltimaCompra);
    grupo("grPrimeiraCompra", QStringLiteral(" Primeira Compra "), lbPrimeiraCompra);
    grupo("grMaiorCompra", QStringLiteral(" Maior Compra "), lbMaiorCompra);
    grupo("grMenorCompra", QStringLiteral(" Menor Compra "), lbMenorCompra);
  }
  grupo("grEmAberto", QStringLiteral(" Em aberto "), lbEmAberto);
  l->addStretch(1);
  return painel;
}

// A form without the panel returns before the figures are asked for. The four purchase labels are
// created together, so testing the first one covers them all.
void PersonForm::MostraEstatisticas() {
  if (!lbEmAberto) return;
  const TEstatisticasPessoa e = logica_->Estatisticas();
  if (lbUltimaCompra) {
    lbUltimaCompra->setText(e.ultimaCompra);
    lbPrimeiraCompra->setText(e.primeiraCompra);
    lbMaiorCompra->setText(e.maiorCompra);
    lbMenorCompra->setText(e.menorCompra);
  }
  lbEmAberto->setText(e.emAberto);
}

// Couples the two combos: the state is bound as text from a list read once, and the city is a
// lookup limited to that state. The members are set first, because RecarregaCidades and the
// handler of changed fields depend on them. TBCidades is only prepared here; the call at the end
// supplies its parameter and opens it.
void PersonForm::LigaEstadoCidade(QComboBox* estado, QComboBox* cidade, const QString& campoEstado,
                                  const QString& campoCidade) {
  cbEstado_ = estado;
  cbCidade_ = cidade;
  campoEstado_ = campoEstado;
  campoCidade_ = campoCidade;
  estado->setPlaceholderText(QStringLiteral("<Estado>"));
  cidade->setPlaceholderText(QStringLiteral("<Cidade>"));
  TBEstados = new TLXQuery(this, Logica().Dados().ZConnection1);
  TBEstados->setObjectName(QStringLiteral("TBEstados"));
  TBEstados->SetSQL(QStringLiteral("select ESTADO from ESTADOS order by ESTADO"));
  TBEstados->Open();
  QStringList ufs;
  for (TBEstados->First(); !TBEstados->Eof(); TBEstados->Next())
    ufs << TBEstados->FieldByName(QStringLiteral("ESTADO")).AsString();
  estado->addItems(ufs);
  ligacoes->Bind(estado, campoEstado);
  TBCidades = new TLXQuery(this, Logica().Dados().ZConnection1);
  TBCidades->setObjectName(QStringLiteral("TBCidades"));
  TBCidades->SetSQL(
      QStringLiteral("select COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO, SEMACENTO from CIDADES where ESTADO = "
                     ":estado order by CIDADE"));
  SoEditando(estado);
  SoEditando(cidade);
  RecarregaCidades();
}

// Does nothing until LigaEstadoCidade has run, so it can be called from forms without an address.
// The state is read from the record, not from the combo, so it must be stored there first.
void PersonForm::RecarregaCidades() {
  if (!cbCidade_ || !TBCidades) return;
  TLXQuery& r = logica_->Registro();
  const QString uf = r.Active() && (!r.IsEmpty() || logica_->Editando())
                         ? r.FieldByName(campoEstado_).AsString()
                         : QString();
  // The query is closed, given the new state and opened, and only then is the city combo bound
  // again, so that it takes its entries from the new rows.
  TBCidades->Close();
  TBCidades->ParamByName(QStringLiteral("estado")).SetAsString(uf);
  TBCidades->Open();
  ligacoes->Unbind(cbCidade_);
  ligacoes->BindLookup(cbCidade_, campoCidade_, TBCidades, QStringLiteral("COD_CIDADE"),
                       QStringLiteral("CIDADE"));
}

// Takes the key from whichever dataset is on screen: the current list row or the open record. A
// result of 0 means there is none.
int PersonForm::ChaveAtual() const {
  TLXQuery& q = NaLista() ? logica_->Lista() : logica_->Registro();
  if (!q.Active() || q.IsEmpty()) return 0;
  return q.FieldByName(logica_->Config().campoChave).AsInteger();
}

bool PersonForm::NaLista() const { return pgPrincipal->currentWidget() == GRADE; }

void PersonForm::aplicaEstado() { AtualizaEstado(); }

// Works everything out again from the current state and keeps nothing between calls, so signals
// may call it as often as they like. New controls that depend on editing belong in soEditando_ or
// soNavegando_ instead of being switched elsewhere.
void PersonForm::AtualizaEstado() {
  const bool editando = logica_->Editando();
  // The visible page follows the edit state: entering edit brings up the edit page, and saving or
  // cancelling returns to the list.
  pgPrincipal->setCurrentWidget(editando ? EDITA : GRADE);
  const bool naLista = !editando;
  btGravar->setEnabled(editando);
  btCancelar->setEnabled(editando);
  btNovo->setEnabled(!editando);
  btEditar->setEnabled(!editando && !logica_->ListaVazia());
  // The button works in both states. On the list it needs a row to act on; in edit it acts on the
  // open record.
  btBloquear->setEnabled(naLista ? !logica_->ListaVazia() : editando);
  btCapturar->setEnabled(editando);
  for (QWidget* w : {static_cast<QWidget*>(gradePesquisa), static_cast<QWidget*>(edPesquisa),
                     static_cast<QWidget*>(cbCampoPesquisa), static_cast<QWidget*>(btPesquisar)})
    w->setEnabled(!editando);
  for (const QPointer<QWidget>& w : soEditando_)
    if (w) w->setEnabled(editando);
  for (const QPointer<QWidget>& w : soNavegando_)
    if (w) w->setEnabled(!editando);
  const bool bloqueado = logica_->Bloqueio(naLista) != 0;
  btBloquear->setText(bloqueado ? QStringLiteral("Desbloquear") : QStringLiteral("Bloquear"));
  AplicaLegendas(logica_->Fisica());
  TLXQuery& registro = logica_->Registro();
  const bool temRegistro = registro.Active() && (!registro.IsEmpty() || editando);
  if (lbIdade)
    lbIdade->setText(
        temRegistro ? logica_->TextoIdade(registro.FieldByName(QStringLiteral("DATANASCIMENTO")).AsDateTime())
                    : QString());
  // A disabled box keeps its children disabled, even those the loop above has just enabled. With
  // cobrancaPropria_ at 0 the fields open when END_COB_MESMO is 0 and close when it is 1.
  if (grCobranca) {
    TLXQuery& r = logica_->Registro();
    grCobranca->setEnabled(editando && r.Active() &&
                           r.FieldByName(QStringLiteral("END_COB_MESMO")).AsInteger() == cobrancaPropria_);
  }
  mostraFoto();
  mostraRadios();
}

void PersonForm::RegistroAberto() {
  RecarregaCidades();
  MostraEstatisticas();
  mostraFoto();
}

// The one place where errors of the logic become messages. It returns true only when passo ran to
// its end, so callers stop on false without a message of their own. EAbortSilencioso counts as a
// failure but shows nothing.
bool PersonForm::Executa(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const ERecusaAviso& r) {
    MostrarRecusa(*this, r, mtWarning);
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r, mtError);
  } catch (const EAbortSilencioso&) {
  } catch (const std::exception& e) {
    // A database error while posting leaves the record in edit.
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  return false;
}

void PersonForm::Novo() {
  // The button's state serves as the check that no edit is running, so callers other than the
  // button are held to the same rule.
  if (!btNovo->isEnabled()) return;
  if (!Executa([this] { logica_->Novo(); })) return;
  // Comes after the logic has started the record: by then the controls are enabled and the first
  // field can take the focus.
  MostraPagina(0);
}

void PersonForm::Editar() {
  if (logica_->Editando()) return;
  // With nothing to edit, the user is sent to the search field instead of getting a message.
  if (logica_->ListaVazia()) {
    edPesquisa->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!Executa([this] { logica_->Editar(); })) return;
  MostraPagina(0);
}

void PersonForm::Gravar() {
  if (!logica_->Editando()) return;
  if (!Executa([this] { logica_->Gravar(); })) return;
  if (apenasedicao) {
    // Must be set before accept(), because done() turns an accepted result into a rejected one
    // without it.
    resultadook = true;
    fechando_ = true;
    accept();
    return;
  }
  MostraPagina(0);
}

void PersonForm::Cancelar() {
  if (!logica_->Editando()) return;
  if (messagedlgs(QStringLiteral("deseja cancelar?"), mtInformation, {mbYes, mbNo}) != mrYes) return;
  Executa([this] { logica_->Cancelar(); });
  if (apenasedicao) {
    fechando_ = true;
    // Names the base class to bypass the override of reject, since the user has already answered
    // the question here.
    QDialog::reject();
    return;
  }
  MostraPagina(0);
}

void PersonForm::Pesquisar() {
  // The mode is handed over before the search starts. Without the group of buttons the logic keeps
  // the mode it has.
  if (tiposPesquisa_) logica_->DefinirModo(ModoEscolhido());
  Executa([this] { logica_->Pesquisar(cbCampoPesquisa->currentIndex(), edPesquisa->text()); });
  if (isVisible() && edPesquisa->isEnabled()) edPesquisa->setFocus(Qt::OtherFocusReason);
  // Leaves the searched text selected, so that typing replaces it with the next search.
  edPesquisa->selectAll();
}

void PersonForm::AlternarBloqueio() {
  // Read once and used for the check, the question and the action, so all three concern the same
  // record, be it the list row or the one in edit.
  const bool naLista = NaLista();
  if (naLista ? logica_->ListaVazia() : !logica_->Editando()) return;
  if (messagedlgs(logica_->PerguntaBloqueio(naLista), mtWarning, {mbYes, mbNo}) != mrYes) return;
  Executa([&] { logica_->AlternarBloqueio(naLista); });
  AtualizaEstado();
}

void PersonForm::CargaPDV() {
  // A pending edit is saved first, and a failed save stops the command with the record still open.
  // It calls the logic directly, not Gravar() of the form, so edit-only mode does not close the
  // dialog here.
  if (logica_->Editando() && !Executa([this] { logica_->Gravar(); })) return;
  Executa([] { abremodal(QStringLiteral("tfrmrq_atualiza_pdv")); });
  Pesquisar();
}

// QDialog sends both accept() and reject() through here, so an acceptance that did not come from
// Gravar is caught whatever caused it.
void PersonForm::done(int r) {
  // Only a save in edit-only mode closes accepted.
  QDialog::done(r == QDialog::Accepted && !resultadook ? QDialog::Rejected : r);
}

// Handles the close button, Escape outside editing and the closing of the window. With an edit
// open, answering No keeps the dialog; Yes cancels the edit and then closes. fechando_ marks a
// close already decided, which skips the question.
void PersonForm::reject() {
  if (!fechando_ && logica_->Editando()) {
    if (messagedlgs(QStringLiteral("deseja cancelar?"), mtInformation, {mbYes, mbNo}) != mrYes) return;
    Executa([this] { logica_->Cancelar(); });
  }
  fechando_ = false;
  QDialog::reject();
}

void PersonForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  AtualizaEstado();
}

// Returns true when the key has been used up and must not reach the control. The function keys are
// used up even when their button is disabled, so a control never sees them.
bool PersonForm::Tecla(QWidget* alvo, QKeyEvent* e) {
  const int k = e->key();
  // Only Alt and Ctrl count, so Shift with Enter works like Enter alone.
  const bool semModificador = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
  auto ativo = [](QPushButton* b) { return b->isEnabled() && b->isVisibleTo(b->window()); };
  switch (k) {
    case Qt::Key_F2:
      if (ativo(btNovo)) Novo();
      return true;
    case Qt::Key_F3:
      if (ativo(btEditar)) Editar();
      return true;
    case Qt::Key_F8:
      if (ativo(btGravar)) Gravar();
      return true;
    case Qt::Key_F9:
      if (ativo(btCapturar)) btCapturar->click();
      return true;
    case Qt::Key_F10:
      return true;
    case Qt::Key_Escape:
      // While editing, Escape cancels the edit and returns to the list; only outside editing, or
      // in edit-only mode, does it close the form.
      if (logica_->Editando())
        Cancelar();
      else
        reject();
      return true;
    default:
      break;
  }
  if ((k == Qt::Key_Return || k == Qt::Key_Enter) && semModificador) {
    if (alvo == edPesquisa) {
      Pesquisar();
      return true;
    }
    if (alvo == gradePesquisa || alvo == gradePesquisa->viewport()) {
      Editar();
      return true;
    }
    // Handing the key back lets the memo insert a line break. The test has to come before the move
    // to the next control.
    if (qobject_cast<QPlainTextEdit*>(alvo)) return false;
    if (qobject_cast<QLineEdit*>(alvo) || qobject_cast<QComboBox*>(alvo) ||
        qobject_cast<QAbstractButton*>(alvo) || qobject_cast<QAbstractSpinBox*>(alvo)) {
      // Enter works like Tab in the fields. On a button it also moves on, and does not press it.
      focusNextChild();
      return true;
    }
  }
  if (alvo == edPesquisa && (k == Qt::Key_Down || k == Qt::Key_Up)) {
    TLXQuery& l = logica_->Lista();
    // The arrows walk through the list while the cursor stays in the search field, so Enter can
    // start another search at once. With the list closed the key is used up without effect.
    if (l.Active()) k == Qt::Key_Down ? l.Next() : l.Prior();
    return true;
  }
  return false;
}

bool PersonForm::eventFilter(QObject* alvo, QEvent* evento) {
  // Returning true ends the handling of the event, so the label itself never gets these two. A
  // double click outside editing is also used up, but changes nothing.
  if (alvo == imgFoto) {
    if (evento->type() == QEvent::MouseButtonDblClick) {
      if (logica_->Editando()) {
        logica_->LimparFoto();
        mostraFoto();
      }
      return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease) {
      CarregaFotoDeArquivo();
      return true;
    }
  }
  if (evento->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(alvo);
    // The filter sees keys of the whole application, so only those for widgets of this very window
    // go to Tecla; a dialog opened on top has a window of its own and keeps its keys. The cast
    // drops receivers that are not widgets.
    if (w && w->window() == this) return Tecla(w, static_cast<QKeyEvent*>(evento));
  }
  return QDialog::eventFilter(alvo, evento);
}
