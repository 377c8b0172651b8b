/*
 * Takes a note from its XML file to a purchase document. Abre_XML reads the file, asks its
 * questions, stores the note and loads the grid; the user then relates products and changes
 * factors, prices or other costs, each change going through itens_ and ending in atualizaGrade;
 * accepting the dialog runs the finish in done(). Grid positions are rows of the sorting proxy,
 * while modelo_ rows double as record numbers of TBItensXML, so moves between the two are mapped.
 * Long steps report through passoProgresso, where a cancel is noticed.
 */
#include "purchase/importaxml/frmimportaxml.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/modoprograma.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/nfe.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dbfield.h"
#include "platform/ui/uiservicos.h"
#include "purchase/importaxml/finalizacaoimportacao.h"
#include "purchase/importaxml/gradeitensxml.h"
#include "purchase/importaxml/gravacaonota.h"
#include "purchase/importaxml/itensimportados.h"
#include "purchase/importaxml/leituranota.h"
#include "purchase/importaxml/notaimportada.h"
#include "purchase/itemnota/cadastrorapido.h"
#include "purchase/seletores/frmselfator.h"

namespace {

QString moeda(double v) { return QStringLiteral("R$ ") + FormatFloat(QStringLiteral("#,##0.00"), v); }

QLabel* rotulo(const QString& texto, QWidget* dono) {
  auto* l = new QLabel(texto, dono);
  l->setStyleSheet(QStringLiteral("font-weight: bold"));
  return l;
}

}  // namespace

// Without a data module the global RQDados is used, so one of the two must exist before the form
// is created.
TfrmImportaXML::TfrmImportaXML(QWidget* dono, TRQDados* dados)
    : QDialog(dono),
      dados_(dados ? *dados : *RQDados),
      componente_(std::make_unique<TOvNFe>()),
      gravacao_(std::make_unique<TGravacaoNotaImportada>(dados_)) {
  setObjectName(QStringLiteral("frmImportaXML"));
  setWindowTitle(QStringLiteral("Importar XML"));
  vSQLXMLNotaImportado = TItensImportados::SQLNotaImportada();
  // Created before montaTela, which binds the header grid to its TBNotaXML.
  itens_ = new TItensImportados(dados_, this);
  montaTela();
  // The screen's available area (the desktop panel left out).
  if (const QScreen* tela = QGuiApplication::primaryScreen()) {
    const QRect area = tela->availableGeometry();
    setGeometry(area.left(), area.top(), area.width(), area.height());
  }
}

TfrmImportaXML::~TfrmImportaXML() = default;

void TfrmImportaXML::montaTela() {
  auto* principal = new QVBoxLayout(this);
  principal->setContentsMargins(4, 4, 4, 4);

  pnCabecalhoNota = montaCabecalho();
  principal->addWidget(pnCabecalhoNota);

  splitterCabecalho = new QSplitter(Qt::Vertical, this);
  splitterCabecalho->setObjectName(QStringLiteral("splitterCabecalho"));
  gridCabecalho = new QTableView(splitterCabecalho);
  gridCabecalho->setObjectName(QStringLiteral("gridCabecalho"));
  modeloCabecalho_ = new zun::data::TDataSetModel(itens_->TBNotaXML, this);
  modeloCabecalho_->ReadOnly = true;
  modeloCabecalho_->SetColumns(QStringLiteral("IDNOTA;DATANOTA;CHAVENFE;NATOP;VNF;SITUACAO"));
  gridCabecalho->setModel(modeloCabecalho_);
  gridCabecalho->setEditTriggers(QAbstractItemView::NoEditTriggers);

  gridItens = new QTreeView(splitterCabecalho);
  gridItens->setObjectName(QStringLiteral("gridItens"));
  modelo_ = new TModeloItensXML(this);
  // The proxy sorts the view only and leaves modelo_ in record order, which SetRecNo relies on.
  ordem_ = new QSortFilterProxyModel(this);
  ordem_->setSourceModel(modelo_);
  // Sorting compares the values the model gives under UserRole instead of the displayed text.
  ordem_->setSortRole(Qt::UserRole);
  gridItens->setModel(ordem_);
  gridItens->setSortingEnabled(true);
  // Column -1 means no sorting, so the items first appear in the model's own order; enabling
  // sorting alone would already sort by the header's current column.
  gridItens->sortByColumn(-1, Qt::AscendingOrder);
  gridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridItens->setSelectionMode(QAbstractItemView::SingleSelection);
  gridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridItens->setAlternatingRowColors(false);
  // The tax line under an item is taller than the item rows, so the heights cannot be treated as
  // equal.
  gridItens->setUniformRowHeights(false);
  auto* delegado = new TDelegadoItensXML(gridItens);
  gridItens->setItemDelegate(delegado);
  connect(delegado, &TDelegadoItensXML::botaoClicado, this, &TfrmImportaXML::botaoDaCelula);
  gridItens->header()->setSectionResizeMode(QHeaderView::Interactive);
  gridItens->header()->setStretchLastSection(false);
  // Opening a row with the mouse goes through AbreTributos too. Its own expand() finds the row
  // already open and sends no second signal, so the two do not call each other endlessly.
  connect(gridItens, &QTreeView::expanded, this,
          [this](const QModelIndex& i) { AbreTributos(ordem_->mapToSource(i).row(), true); });
  connect(ordem_, &QAbstractItemModel::layoutChanged, this, [this] {
    // A new order: the tax lines follow their rows.
    for (int r = 0; r < ordem_->rowCount(); ++r)
      if (gridItens->isExpanded(ordem_->index(r, 0)))
        AbreTributos(ordem_->mapToSource(ordem_->index(r, 0)).row());
  });
  splitterCabecalho->setStretchFactor(0, 1);
  splitterCabecalho->setStretchFactor(1, 4);
  principal->addWidget(splitterCabecalho, 1);
  principal->addWidget(montaBarra());

  // The panel is in no layout: it floats above the other widgets, and resizeEvent keeps it
  // centred.
  pnProgresso = new QWidget(this);
  pnProgresso->setObjectName(QStringLiteral("pnProgresso"));
  pnProgresso->setAutoFillBackground(true);
  pnProgresso->setStyleSheet(
      QStringLiteral("#pnProgresso { border: 1px solid gray; background: palette(window); }"));
  auto* lp = new QVBoxLayout(pnProgresso);
  lbProgresso = new QLabel(pnProgresso);
  lbProgresso->setObjectName(QStringLiteral("lbProgresso"));
  lbProgresso->setAlignment(Qt::AlignCenter);
  pbProgresso = new QProgressBar(pnProgresso);
  pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
  btnCancelaProgresso = new QPushButton(QStringLiteral("Cancelar"), pnProgresso);
  btnCancelaProgresso->setObjectName(QStringLiteral("btnCancelaProgresso"));
  // The click only sets a flag. The running loop stops at its next step, when passoProgresso or
  // the percentage lookup returns false.
  connect(btnCancelaProgresso, &QPushButton::clicked, this, [this] { cancelado_ = true; });
  lp->addWidget(lbProgresso);
  lp->addWidget(pbProgresso);
  lp->addWidget(btnCancelaProgresso, 0, Qt::AlignCenter);
  pnProgresso->resize(420, 110);
  pnProgresso->hide();
}

QWidget* TfrmImportaXML::montaCabecalho() {
  auto* painel = new QWidget(this);
  painel->setObjectName(QStringLiteral("pnCabecalhoNota"));
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  auto* partes = new QHBoxLayout;
  // Builds one group of captions and values and records each value label in rotulos_ under its
  // object name. preencheCabecalho finds the labels by these names and uses the pointer without a
  // check, so a renamed label must be changed in both places.
  const auto grupo = [&](const QString& titulo, const QString& nome,
                         const std::vector<std::pair<QString, QString>>& campos) {
    auto* g = new QGroupBox(titulo, painel);
    g->setObjectName(nome);
    auto* gl = new QGridLayout(g);
    int linha = 0;
    for (const auto& [texto, objeto] : campos) {
      gl->addWidget(rotulo(texto, g), linha, 0);
      auto* v = new QLabel(g);
      v->setObjectName(objeto);
      v->setTextInteractionFlags(Qt::TextSelectableByMouse);
      gl->addWidget(v, linha++, 1);
      rotulos_.insert(objeto, v);
    }
    gl->setColumnStretch(1, 1);
    partes->addWidget(g, 1);
  };
  grupo(QStringLiteral("Emitente"), QStringLiteral("gbEmitente"),
        {{QStringLiteral("Nome:"), QStringLiteral("lbEmitenteNome")},
         {QStringLiteral("CPF/CNPJ:"), QStringLiteral("lbEmitenteDocumento")},
         {QStringLiteral("Fantasia:"), QStringLiteral("lbEmitenteFantasia")},
         {QStringLiteral("Fone:"), QStringLiteral("lbEmitenteFone")}});
  grupo(QStringLiteral("Destinatário"), QStringLiteral("gbDestinatario"),
        {{QStringLiteral("Nome:"), QStringLiteral("lbDestinatarioNome")},
         {QStringLiteral("CPF/CNPJ:"), QStringLiteral("lbDestinatarioDocumento")},
         {QStringLiteral("E-mail:"), QStringLiteral("lbDestinatarioEmail")},
         {QStringLiteral("Fone:"), QStringLiteral("lbDestinatarioFone")}});
  l->addLayout(partes);
  auto* totais = new QGridLayout;
  // Each pair is a caption and the object name of its value, shown in one column with the caption
  // above the value.
  const char* const nomes[][2] = {
      {"Produtos:", "lbTotalProdutos"}, {"Frete:", "lbTotalFrete"},   {"Seguro:", "lbTotalSeguro"},
      {"Desconto:", "lbTotalDesconto"}, {"II:", "lbTotalII"},         {"IPI:", "lbTotalIPI"},
      {"PIS:", "lbTotalPIS"},           {"COFINS:", "lbTotalCOFINS"}, {"Outrros:", "lbTotalOutros"},
      {"Total:", "lbTotalNota"}};
  int coluna = 0;
  for (const auto& n : nomes) {
    totais->addWidget(rotulo(QString::fromUtf8(n[0]), painel), 0, coluna);
    auto* v = new QLabel(painel);
    v->setObjectName(QString::fromLatin1(n[1]));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totais->addWidget(v, 1, coluna++);
    rotulos_.insert(v->objectName(), v);
  }
  l->addLayout(totais);
  return painel;
}

QWidget* TfrmImportaXML::montaBarra() {
  auto* barra = new QWidget(this);
  barra->setObjectName(QStringLiteral("pnBarra"));
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  btnOK = new QPushButton(QStringLiteral("[F8] &OK"), barra);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), barra);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnEdita = new QPushButton(QStringLiteral("[F3] - Editar produto"), barra);
  btnEdita->setObjectName(QStringLiteral("btnEdita"));
  btnNovo = new QPushButton(QStringLiteral("[F2] - Novo produto"), barra);
  btnNovo->setObjectName(QStringLiteral("btnNovo"));
  // In a QDialog push buttons are auto-default, so without this Enter in the dialog could press
  // one of them, and OK writes the purchase.
  for (QPushButton* b : {btnOK, btnCancelar, btnEdita, btnNovo}) {
    b->setAutoDefault(false);
    l->addWidget(b);
  }
  // Accepting and rejecting both end in done(), which writes the document before an accepted
  // dialog may close.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnEdita, &QPushButton::clicked, this, &TfrmImportaXML::btnEditaClick);
  connect(btnNovo, &QPushButton::clicked, this, &TfrmImportaXML::btnNovoClick);

  rgTipoNota = new QGroupBox(QStringLiteral("Importar como nota de..."), barra);
  rgTipoNota->setObjectName(QStringLiteral("rgTipoNota"));
  auto* lt = new QHBoxLayout(rgTipoNota);
  rbVenda = new QRadioButton(QStringLiteral("Venda"), rgTipoNota);
  rbVenda->setObjectName(QStringLiteral("rbVenda"));
  rbCompra = new QRadioButton(QStringLiteral("Compra"), rgTipoNota);
  rbCompra->setObjectName(QStringLiteral("rbCompra"));
  // The two radio buttons share a parent, so Qt keeps them exclusive. GravaNotaImportada sets this
  // choice again for each note.
  rbCompra->setChecked(true);
  lt->addWidget(rbVenda);
  lt->addWidget(rbCompra);
  l->addWidget(rgTipoNota);

  AtualizaNCMCadastro = new QCheckBox(QStringLiteral("Atualizar tributos do cadastro"), barra);
  AtualizaNCMCadastro->setObjectName(QStringLiteral("AtualizaNCMCadastro"));
  AtualizaNCMCadastro->setChecked(true);
  l->addWidget(AtualizaNCMCadastro);
  l->addStretch(1);
  const auto legenda = [&](const QColor& cor, const QString& texto, const QString& nome) {
    auto* q = new QLabel(barra);
    q->setObjectName(nome);
    q->setFixedSize(14, 14);
    q->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(cor.name()));
    l->addWidget(q);
    l->addWidget(new QLabel(texto, barra));
  };
  legenda(QColor(200, 255, 193), QStringLiteral("Produtos já cadastrados"), QStringLiteral("shCadastrados"));
  legenda(QColor(255, 185, 185), QStringLiteral("Produtos novos"), QStringLiteral("shNovos"));
  return barra;
}

// mostraProgresso calls this with a null event just to centre the panel, so the event must not be
// read here.
void TfrmImportaXML::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (pnProgresso)
    pnProgresso->move((width() - pnProgresso->width()) / 2, (height() - pnProgresso->height()) / 2);
}

// F8 goes through the button's click(), so it does nothing while btnOK is disabled; the other keys
// call their action directly.
void TfrmImportaXML::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8:
      btnOK->click();
      return;
    case Qt::Key_F3:
      btnEditaClick();
      return;
    case Qt::Key_F2:
      btnNovoClick();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// Prepares the panel for a new run and must be called before the loop that uses passoProgresso.
void TfrmImportaXML::mostraProgresso(const QString& texto, int maximo) {
  // Without this reset a cancel from an earlier run would stop the new one at its first step.
  cancelado_ = false;
  lbProgresso->setText(texto);
  // A maximum below 0 is raised to 0. With a range of 0 to 0, as for a note with one item on
  // import, the bar shows a busy animation instead of a percentage.
  pbProgresso->setRange(0, qMax(0, maximo));
  pbProgresso->setValue(0);
  resizeEvent(nullptr);
  pnProgresso->show();
  pnProgresso->raise();
  QCoreApplication::processEvents();
}

void TfrmImportaXML::escondeProgresso() { pnProgresso->hide(); }

// Called from inside the import and the finish. Because it handles waiting events, clicks and keys
// can reach the form in the middle of either one; done() has a guard for that.
bool TfrmImportaXML::passoProgresso(int indice) {
  // QProgressBar ignores a value above its maximum, so the index is limited to let the bar end
  // full.
  pbProgresso->setValue(qMin(indice, pbProgresso->maximum()));
  Q_EMIT ProgressoImportacao(indice);
  // The panel repaints and "Cancelar" is taken between items.
  QCoreApplication::processEvents();
  return !cancelado_;
}

// Returns true only when the note was stored and shown. A file that cannot be used comes back as a
// reason text, other failures as exceptions, and both end in a message.
bool TfrmImportaXML::Abre_XML(const QString& NomedoArquivo) {
  try {
    const QString motivo = CarregaNotaImportada(componente_->NotasFiscais(), NomedoArquivo);
    if (!motivo.isEmpty()) {
      dados_.messagedlgs(QStringLiteral("Arquivo NFe Inválido\n") + motivo, mtError, {mbOK});
      return false;
    }
    return GravaNotaImportada();
  } catch (const EAbortSilencioso&) {
    return false;
  } catch (const std::exception& e) {
    escondeProgresso();
    dados_.messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
    return false;
  }
}

// Works on the first note of the component, so CarregaNotaImportada must have succeeded before.
// The order is to prepare, show the header, ask, write, and only then take over the new keys and
// load the grid.
bool TfrmImportaXML::GravaNotaImportada() {
  const TNFe& nfe = componente_->NotasFiscais()[0]->NFe();
  const TNotaImportada nota(nfe);
  rbCompra->setChecked(true);
  vEntradaOuSaida = 0;
  vtipocliforn = vEntradaOuSaida;
  // Runs before the questions because its result decides them: the company question's text and the
  // key of an earlier import of this note.
  const TPreparoGravacao preparo = gravacao_->Prepara(nfe);
  vEstadodeOrigem = nota.EstadoOrigem();
  vEstadoDestino = nota.EstadoDestino();
  vRegimeTrib = nota.RegimeTributario();
  // Filled before the questions, so the labels already hold this note's data when the user has to
  // answer.
  preencheCabecalho();
  // The questions come before anything is written; developer mode skips them.
  const bool desenvolvedor = ModoDesenvolvedorAtivo(dados_);
  // Any answer other than Yes ends here, with the grid still holding what it held before.
  if (!preparo.perguntaEmpresa.isEmpty() && !desenvolvedor &&
      dados_.messagedlgs(preparo.perguntaEmpresa, mtError, {mbYes, mbNo}) != mrYes)
    return false;
  if (preparo.idImportacao > 0 && !desenvolvedor &&
      dados_.messagedlgs(QStringLiteral("Esta nota já foi importada, deseja importar ela novamente? "),
                         mtWarning, {mbYes, mbNo}) != mrYes)
    return false;

  mostraProgresso(QStringLiteral("Importando XML da NFE"), nfe.Det.Count() - 1);
  try {
    // The percentage is looked up only between different states and is 0 within one state. The
    // callback handles events as well, so "Cancelar" works during the lookup.
    vPerc_Diferenca = vEstadodeOrigem != vEstadoDestino
                          ? gravacao_->PercentualDiferencaICMS(vEstadodeOrigem, vEstadoDestino,
                                                               [this](qint64, qint64) {
                                                                 QCoreApplication::processEvents();
                                                                 return !cancelado_;
                                                               })
                          : 0;
    // Set before Grava, because gravacao_ lives as long as the form and could still hold the
    // percentage of the note before.
    gravacao_->vPerc_Diferenca = vPerc_Diferenca;
    gravacao_->Grava(nfe, preparo, [this](int i, int) { return passoProgresso(i); });
  } catch (const EImportacaoCancelada& e) {
    escondeProgresso();
    dados_.messagedlgs(e.Message(), mtInformation, {mbOK});
    return false;
  }
  // Taken over only after Grava has finished, so a cancelled import leaves the keys of the
  // previous note in place. The finish later receives both through its context.
  vCodFornAtual = gravacao_->vCodFornAtual;
  vIDMaster = gravacao_->vIDMaster;
  itens_->Abre(vIDMaster);
  atualizaGrade();
  escondeProgresso();
  return true;
}

// Reads the note held by the component, not the stored rows, and so can run before anything is
// written.
void TfrmImportaXML::preencheCabecalho() {
  const TNFe& n = componente_->NotasFiscais()[0]->NFe();
  const auto poe = [this](const char* nome, const QString& texto) {
    rotulos_.value(QLatin1String(nome))->setText(texto);
  };
  poe("lbEmitenteNome", n.Emit.xNome);
  poe("lbEmitenteDocumento", n.Emit.CNPJCPF);
  poe("lbEmitenteFantasia", n.Emit.xFant);
  poe("lbEmitenteFone", n.Emit.EnderEmit.fone);
  poe("lbDestinatarioNome", n.Dest.xNome);
  poe("lbDestinatarioDocumento", n.Dest.CNPJCPF);
  poe("lbDestinatarioEmail", n.Dest.Email);
  poe("lbDestinatarioFone", n.Dest.EnderDest.fone);
  const TICMSTot& t = n.Total.ICMSTot;
  poe("lbTotalProdutos", moeda(t.vProd.toDouble()));
  poe("lbTotalFrete", moeda(t.vFrete.toDouble()));
  poe("lbTotalSeguro", moeda(t.vSeg.toDouble()));
  poe("lbTotalDesconto", moeda(t.vDesc.toDouble()));
  poe("lbTotalII", moeda(t.vII.toDouble()));
  poe("lbTotalIPI", moeda(t.vIPI.toDouble()));
  poe("lbTotalPIS", moeda(t.vPIS.toDouble()));
  poe("lbTotalCOFINS", moeda(t.vCOFINS.toDouble()));
  poe("lbTotalOutros", moeda(t.vOutro.toDouble()));
  poe("lbTotalNota", moeda(t.vNF.toDouble()));
}

// Reloads the items and puts back the open tax lines and the current item. Both are remembered as
// model rows, because proxy indexes do not outlive the reload; this relies on the query returning
// the items in the same order.
void TfrmImportaXML::atualizaGrade() {
  const int atual = LinhaAtual();
  QList<int> abertas;
  for (int r = 0; r < ordem_->rowCount(); ++r)
    if (gridItens->isExpanded(ordem_->index(r, 0))) abertas << ordem_->mapToSource(ordem_->index(r, 0)).row();
  // Painting is held back until the rows are loaded, opened and selected again, which avoids
  // showing the steps between.
  gridItens->setUpdatesEnabled(false);
  modelo_->Carrega(*itens_->TBItensXML);
  for (int r : abertas) AbreTributos(r);
  if (atual >= 0) SelecionaLinha(atual);
  gridItens->setUpdatesEnabled(true);
  for (int c = 0; c < TModeloItensXML::cColunas; ++c) gridItens->resizeColumnToContents(c);
  // The description column takes the width of its contents but at least 260 pixels.
  gridItens->setColumnWidth(TModeloItensXML::cDescricao, qMax(gridItens->columnWidth(0), 260));
}

// Gives the model row, which is also the record number: with the grid sorted so that record 4
// stands on top, selecting the top line returns 4. A selected tax line counts as its item. With
// nothing selected the first record is taken, and an empty grid gives -1.
int TfrmImportaXML::LinhaAtual() const {
  const QModelIndex i = gridItens->currentIndex();
  if (!i.isValid()) return modelo_->Linhas() > 0 ? 0 : -1;
  const QModelIndex raiz = i.parent().isValid() ? i.parent() : i;
  return ordem_->mapToSource(raiz).row();
}

// Expects a model row, not a position in the sorted view.
void TfrmImportaXML::SelecionaLinha(int linha) {
  const QModelIndex i = ordem_->mapFromSource(modelo_->index(linha, 0));
  gridItens->setCurrentIndex(i);
  gridItens->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Shows or hides the tax table under one item, given by its model row; a row out of range is
// ignored. An open table is filled anew at each call, which is how atualizaGrade and a new sort
// order refresh it.
void TfrmImportaXML::AbreTributos(int linha, bool abre) {
  if (linha < 0 || linha >= modelo_->Linhas()) return;
  const QModelIndex raiz = ordem_->mapFromSource(modelo_->index(linha, 0));
  if (!abre) {
    gridItens->collapse(raiz);
    return;
  }
  const QModelIndex filho = ordem_->index(0, 0, raiz);
  // The table is made on the first opening and reused while the view still has a widget for this
  // child row; after a reload that dropped it, it is built again.
  if (!gridItens->indexWidget(filho)) {
    auto* t = new QTableWidget(1, int(TModeloItensXML::CamposTributos().size()));
    t->setObjectName(QStringLiteral("gridTributos%1").arg(modelo_->Sequencia(linha)));
    t->verticalHeader()->hide();
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + t->verticalHeader()->defaultSectionSize() +
                      4);
    // The child row spans all columns, so the table set on its first cell gets the full width of
    // the grid.
    gridItens->setFirstColumnSpanned(0, raiz, true);
    gridItens->setIndexWidget(filho, t);
  }
  auto* t = static_cast<QTableWidget*>(gridItens->indexWidget(filho));
  const QVariantMap& l = modelo_->Linha(linha);
  const int sequencia = modelo_->Sequencia(linha);
  // Filling the cells would otherwise send itemChanged to the handler of an earlier call, which
  // writes to the item and reloads the grid.
  const QSignalBlocker bloqueio(t);
  int c = 0;
  for (const auto& [titulo, campo] : TModeloItensXML::CamposTributos()) {
    t->setHorizontalHeaderItem(c, new QTableWidgetItem(titulo));
    const QVariant v = l.value(campo);
    // Only doubles are formatted, with a decimal comma: 12.5 is shown as "12,50", and in VOUTRO,
    // which has four places, as "12,5000". Other values keep their own text.
    const bool numero = v.typeId() == QMetaType::Double;
    auto* item = new QTableWidgetItem(numero ? QString::number(v.toDouble(), 'f', campo == u"VOUTRO" ? 4 : 2)
                                                   .replace(QLatin1Char('.'), QLatin1Char(','))
                                             : v.toString());
    // VOUTRO is the one column the user may edit; the others are made read-only.
    if (campo != u"VOUTRO") item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    t->setItem(0, c++, item);
  }
  t->resizeColumnsToContents();
  // A reused table still has the handler of the previous call; without removing it one edit would
  // be stored several times.
  disconnect(t, &QTableWidget::itemChanged, nullptr, nullptr);
  // The handler keeps the item's sequence instead of its row and looks the row up at the time of
  // the edit, since a reload may have changed the positions.
  connect(t, &QTableWidget::itemChanged, this, [this, sequencia, t](QTableWidgetItem* item) {
    // The column is recognised by its title, so this text must stay equal to the title given for
    // VOUTRO in CamposTributos.
    if (t->horizontalHeaderItem(item->column())->text() != QLatin1String("Outros")) return;
    QString texto = item->text();
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    for (int r = 0; r < modelo_->Linhas(); ++r)
      if (modelo_->Sequencia(r) == sequencia) {
        itens_->TBItensXML->SetRecNo(r);
        itens_->AlteraOutros(texto.toDouble());
      }
    atualizaGrade();
  });
  // Expanded last, when the table is in place and filled.
  gridItens->expand(raiz);
}

void TfrmImportaXML::poeNaFrente() {
  raise();
  activateWindow();
}

// The clicked row is made current first, because the three actions take their item from LinhaAtual
// and not from an argument.
void TfrmImportaXML::botaoDaCelula(const QModelIndex& indice) {
  SelecionaLinha(ordem_->mapToSource(indice).row());
  switch (indice.column()) {
    case TModeloItensXML::cCodigoCadastro:
    case TModeloItensXML::cNomeCadastro:
      RelacionaProdutoItem(true);
      break;
    case TModeloItensXML::cFator:
      AlteraFatorItem();
      break;
    case TModeloItensXML::cPrecoNovo:
      AlteraPrecoVendaNovo();
      break;
    default:
      break;
  }
}

// With pesquisa the user chooses the product, and leaving the search without a choice changes
// nothing. Without it the item's present product is related again, which btnEditaClick uses after
// an edit.
void TfrmImportaXML::RelacionaProdutoItem(bool pesquisa) {
  const int linha = LinhaAtual();
  if (linha < 0) return;
  itens_->TBItensXML->SetRecNo(linha);
  const int produto = itens_->Produto();
  int escolhido = produto;
  if (pesquisa) {
    if (!dados_.ProcuraProduto_RQ(itens_->TBProdutos, QString::number(produto), escolhido)) {
      poeNaFrente();
      return;
    }
  }
  // A product of 0 or less is not related; the grid is only reloaded.
  if (escolhido > 0) itens_->RelacionaProduto(escolhido);
  atualizaGrade();
  poeNaFrente();
}

void TfrmImportaXML::btnEditaClick() {
  const int linha = LinhaAtual();
  if (linha < 0) return;
  itens_->TBItensXML->SetRecNo(linha);
  // An item without a product is related first, as "Insere Produtos" does.
  if (itens_->Produto() <= 0 ||
      itens_->TBItensXML->FieldByName(QStringLiteral("PCAD_NOME")).AsString().isEmpty()) {
    RelacionaProdutoItem(true);
    return;
  }
  zun::itemnota::AbreCadastroRapido(
      itens_->TBItensXML->FieldByName(QStringLiteral("PCAD_CODIGO")).AsString());
  // Relates the same product once more, so that the item takes over what was changed in its
  // registration.
  RelacionaProdutoItem(false);
}

void TfrmImportaXML::btnNovoClick() {
  try {
    TPreparoFormulario p;
    // The form is opened by its class name, so a program in which it is not available raises an
    // exception; that is swallowed and the button then does nothing. A product created here is not
    // related to the current item: the user does that afterwards.
    abremodal(QStringLiteral("TfrmCad_Produtos_Fast"), p);
  } catch (const EFormularioIndisponivel&) {
  }
  poeNaFrente();
}

void TfrmImportaXML::AlteraPrecoVendaNovo() {
  const int linha = LinhaAtual();
  if (linha < 0) return;
  // The dialog's starting value and the later write both use the query's current record, so it
  // must stand on the selected item first.
  itens_->TBItensXML->SetRecNo(linha);
  TfrmSelFator f(this);
  f.DefineTitulo(QStringLiteral("Preço de Venda"), QStringLiteral("Preço de venda"));
  f.DefineValor(itens_->TBItensXML->FieldByName(QStringLiteral("PRECOVENDANOVO")).AsFloat());
  if (TUIServicos::Atual().ExecutarModal(f) == QDialog::Accepted) {
    itens_->AlteraPrecoVendaNovo(f.Valor());
    atualizaGrade();
  }
  poeNaFrente();
}

void TfrmImportaXML::AlteraFatorItem() {
  const int linha = LinhaAtual();
  if (linha < 0) return;
  itens_->TBItensXML->SetRecNo(linha);
  TfrmSelFator f(this);
  f.DefineTitulo(QStringLiteral("Fator"), QStringLiteral("Fator"));
  f.DefineValor(itens_->TBItensXML->FieldByName(QStringLiteral("FATOR")).AsFloat(), 4);
  if (TUIServicos::Atual().ExecutarModal(f) == QDialog::Accepted) {
    // The factor also drives the computed columns, so the whole grid is reloaded: 10 boxes costing
    // 240 in all with a factor of 12 become 120 units at a unit cost of 2.
    itens_->AlteraFatorItem(f.Valor());
    atualizaGrade();
  }
  poeNaFrente();
}

// Collects the form's choices and the note's keys into the context, runs the finish and turns each
// kind of failure into a message. True means that the document was committed.
bool TfrmImportaXML::FinalizaImportacaoParaVenda(int vIDCompra) {
  TContextoFinalizacao c;
  c.idMaster = vIDMaster;
  c.codFornecedor = vCodFornAtual;
  c.tipoCliForn = vtipocliforn;
  c.estadoOrigem = vEstadodeOrigem;
  c.estadoDestino = vEstadoDestino;
  c.percDiferenca = vPerc_Diferenca;
  c.compra = rbCompra->isChecked();
  c.atualizaTributos = AtualizaNCMCadastro->isChecked();
  c.retaguarda = ProgramaRetaguarda();
  // A new object for each finish, so its prepared statements are released when this method ends.
  TFinalizacaoImportacao f(dados_, *itens_);
  int total = 0;
  try {
    // The count only sets the range of the progress bar; if it cannot be read, the finish still
    // runs after the message.
    total = itens_->TBItensXML->RecordCount();
  } catch (const std::exception& e) {
    dados_.messagedlgs(QStringLiteral("ERRRO  ") + QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  bool ok = false;
  try {
    mostraProgresso(QStringLiteral("Importando Itens para o sistema"), total);
    // Assigned only on success; after a refusal, an error or a cancel it keeps its earlier value.
    vIDNotadeRetorno =
        f.FinalizaImportacaoParaVenda(vIDCompra, c, [this](int i, int) { return passoProgresso(i); });
    ok = true;
  } catch (const ERecusa& r) {
    // The panel is hidden before the message in each handler, so that it does not stay in view
    // behind the dialog.
    escondeProgresso();
    dados_.messagedlgs(r.Message(), mtError, {mbOK});
  } catch (const EImportacaoCancelada& e) {
    escondeProgresso();
    dados_.messagedlgs(e.Message(), mtInformation, {mbOK});
  } catch (const std::exception& e) {
    escondeProgresso();
    dados_.messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  escondeProgresso();
  // Reloaded after a failure as well, because the finish moves through the item query and may have
  // reopened it.
  atualizaGrade();
  return ok;
}

void TfrmImportaXML::done(int r) {
  // FormCloseQuery: OK closes only when the purchase document was written.
  if (r == QDialog::Accepted) {
    // The finish handles events between items, so a second F8 or click on OK can arrive while it
    // runs; this keeps it from starting the same document twice.
    if (finalizando_) return;
    finalizando_ = true;
    const bool ok = FinalizaImportacaoParaVenda(0);
    finalizando_ = false;
    // A refused or cancelled finish keeps the form open, so the user can complete the items and
    // press OK again.
    if (!ok) return;
  }
  QDialog::done(r);
}
