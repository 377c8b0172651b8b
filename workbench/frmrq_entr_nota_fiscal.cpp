/*
 * Builds and drives the main window for note entry and NF-e issuing: its actions, menus, ribbon,
 * stacked pages and status bar, with the login and the user's rights on top. Construction makes
 * what the first paint shows; the hidden pages and the data follow at once or from a call queued
 * by that paint, and the session starts after a load that was put off. The tables of actions and
 * doors give the names, keys and rights that AtualizaAcoes uses to enable entries and Autoriza to
 * check them. The executable's name picks the standalone mode, and the state of TBNotas_Lancadas
 * decides which page is shown and whether the window may close.
 */
#include "workbench/frmrq_entr_nota_fiscal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/aplicacao.h"
#include "core/lxquery.h"
#include "core/modoprograma.h"
#include "core/roteiroprograma.h"
#include "core/rqdados.h"
#include "documents/venda.h"
#include "fiscal/dfe/ovnfe.h"
#include "platform/data/dbdataset.h"
#include "platform/ui/uiservicos.h"
#include "services/update/configupdate.h"
#include "services/update/controllerupdate.h"
#include "workbench/cartascorrecao.h"
#include "workbench/configloja.h"
#include "workbench/configuracaonfe.h"
#include "workbench/controleusuarios.h"
#include "workbench/frmlogin.h"
#include "workbench/frmusuarios.h"
#include "workbench/motivosestoque.h"
#include "workbench/notaslancadas.h"
#include "workbench/paginaconfiguracoesnfe.h"
#include "workbench/painelcabecalho.h"
#include "workbench/painelitens.h"
#include "workbench/painelnotas.h"
#include "workbench/rotinasbancada.h"

// Null until OvNFe1StatusChange first has a text to show. The window is created there without a
// parent, then hidden and shown again instead of being made anew.
TfrmStatus* frmStatus = nullptr;

namespace {
// Compared exactly, case included, with the value of NomeExecutavel(): "ZunNfe.exe" would not
// select the standalone mode.
const QLatin1String kStandalone("ZUNNFE.EXE");

// Placement: R ribbon "Edição", C ribbon "&Configurações", M main menu "Edição", G tab
// "Gerenciar NFE", P a popup menu, K key only; empty: none (a right only).
struct TDefinicaoAcao {
  // Becomes the action's object name, its key in acoes_ and the name of its right, so changing it
  // also changes what the users' rights are matched against. Button names come from it as well.
  const char* nome;
  // UTF-8 text, decoded with fromUtf8. An "&" marks the mnemonic and is stripped when Autoriza
  // quotes the caption.
  const char* legenda;
  // Empty means no shortcut. It must not be null, because montaAcoes reads its first character to
  // decide.
  const char* tecla;
  // The letter G is read when the buttons of "Gerenciar NFE" are made; the ribbon and the menus
  // are laid out by hand, so changing another letter here moves nothing.
  const char* lugar;
};
// The order of the rows counts: it is the order of ActionManager1(), of the rights list and of the
// buttons in the "Gerenciar NFE" grid.
const TDefinicaoAcao kAcoes[] = {
    {"actNovo", "&Novo [F1]", "F1", "RM"},
    {"actEditaProduto", "&Editar [F2]", "F2", "RM"},
    {"actExcluir", "&Excluir", "", ""},
    {"actFechar", "&Fechar", "", "RM"},
    {"actImportaXML", "Importar XML", "", ""},
    {"actSalvar", "&Salvar [F3]", "F3", "RM"},
    {"actCancelar", "&Cancelar", "", "M"},
    {"actConverterVenda", "Confirmar [F9]", "F9", "RM"},
    {"actEtiquetaRapida", "Etiquetas", "Ctrl+E", "K"},
    {"actNotaFiscalEletronica", "Criar e enviar NFe", "", ""},
    {"actStatusServico", "Status do Serviço", "", "G"},
    {"actConsultarCarregamentoXML", "Consultar Carregando XML", "", "G"},
    {"actConsultarChave", "Consultar pela Chave", "", "G"},
    {"actCancelarNFEcomXML", "Cancelar NFe com XML", "", "G"},
    {"actCancelarNFEpelaChave", "actCancelarNFEpelaChave", "", "G"},
    {"actAdicionarNFEProc", "Adicionar NFe Proc ao XML", "", "G"},
    {"actValidarAssinatura", "Validar Assinatura", "", "G"},
    {"actImprimirEvento", "Imprimir Evento", "", "G"},
    {"actInutilizarNumeracao", "Inutilizar Numeração", "", "G"},
    {"actConsultarReciboLote", "Consultar Recibo de Lote", "", "G"},
    {"actConsultaCadastro", "Consulta Cadastro", "", "G"},
    {"actGerarNFE", "Gerar NFe", "", ""},
    {"actGerarPDF", "Gerar PDF", "", "P"},
    {"actImprimirDANFE", "Imprimir DANFE", "", "P"},
    {"actCarregarXMLEnviar", "Carregar XML e Envair", "", "G"},
    {"actManifDestConfOperacao", "Manif. Dest. - Conf. Operação", "", "G"},
    {"actEnviarEventoEmail", "Envair Evento Email", "", "G"},
    {"actEnviaDEPC", "Enviar DPEC", "", ""},
    {"actConsultarDPEC", "Consultar DEPC", "", "G"},
    {"actValidarXML", "Validar XML", "", "G"},
    {"actEnviarNFEEMail", "Enviar NFe Email", "", "P"},
    {"actCartadeCorrecao", "Carta de Correção", "", ""},
    {"actConsultaNFEDestinadas", "Consulta NFe Destinadas", "", "G"},
    {"actDistrDocFiscais", "Distribuição Documentos Fiscais", "", "G"},
    {"actSalvarConfiguracoesNFE", "&Salvar", "", "C"},
    {"actCancelarAlteracoes", "&Cancelar", "", "C"},
    {"actExibirRetornoNota", "Exibir Retornos", "", ""},
    {"actNotadeDevolucao", "Nota de devolução", "", "P"},
    {"actDesconto", "&Desconto", "", "R"},
    {"actMotivosEstoque", "Motivos de movimentação de estoque", "", "M"},
};

// The doors of the window that lead to a guarded operation, each with the right it needs: the right
// of the action whose operation it reaches, or a right of its own (named by the door itself).
struct TPorta {
  // The object name of a menu entry. montaMenus looks it up with findChild and skips a name it
  // does not find.
  const char* porta;
  // Equal to `porta` when the door has a right of its own; montaAcoes then adds that name to the
  // rights list. A different name must be that of an existing right, or no user could be given it.
  const char* direito;
};
// Keep one row for each door, since DireitoDaPorta returns the first match. Several doors may
// share a right: "mnGerarXML" and "mnGridGerarXML" both need actConverterVenda.
const TPorta kPortas[] = {
    {"mnGerarXML", "actConverterVenda"},
    {"mnGridGerarXML", "actConverterVenda"},
    {"mnCancelarNFe", "actCancelarNFEcomXML"},
    {"mnCancelarNFePorXML", "actCancelarNFEcomXML"},
    {"mnMarcarNaoCancelada", "actCancelarNFEcomXML"},
    {"mnInutilizar", "actInutilizarNumeracao"},
    {"mnCancelarNFePelaChave", "actCancelarNFEpelaChave"},
    {"mnAlterarStatus", "actConsultarChave"},
    {"mnGerarPDFNotaAtual", "actGerarPDF"},
    {"mnGerarPDFEscolherXML", "actGerarPDF"},
    {"mnGridGerarPDF", "actGerarPDF"},
    {"mnEmailNotaAtual", "actEnviarNFEEMail"},
    {"mnEmailEscolherXML", "actEnviarNFEEMail"},
    {"mnDANFENotaAtual", "actImprimirDANFE"},
    {"mnDANFEEscolherXML", "actImprimirDANFE"},
    {"mnNotaDevolucao", "actNotadeDevolucao"},
    {"mnImportarXML", "actImportaXML"},
    {"mnImportarXMLDFE", "actImportaXML"},
    // Rights of their own, listed in the users dialog after the actions'.
    {"mnUsuarios", "mnUsuarios"},
    {"mnAtualizar", "mnAtualizar"},
    {"mnRelEntradas", "mnRelEntradas"},
    {"mnRelComprasFornecedores", "mnRelComprasFornecedores"},
    {"mnRelComprasDetalhada", "mnRelComprasDetalhada"},
    {"mnRelProdutosFornecedor", "mnRelProdutosFornecedor"},
    {"mnRelNotasSaida", "mnRelNotasSaida"},
};

// A status that is not listed gives an empty text, and OvNFe1StatusChange then leaves the status
// window as it is, unless the status is stIdle, which hides it.
const struct {
  TStatusOvNFe status;
  const char* texto;
} kTextosStatus[] = {
    {stNFeStatusServico, "Verificando Status do servico..."},
    {stNFeRecepcao, "Enviando dados da NFe..."},
    {stNFeRetRecepcao, "Recebendo dados da NFe..."},
    {stNFeConsulta, "Consultando NFe..."},
    {stNFeCancelamento, "Enviando cancelamento de NFe..."},
    {stNFeInutilizacao, "Enviando pedido de Inutilização..."},
    {stNFeRecibo, "Consultando Recibo de Lote..."},
    {stNFeCadastro, "Consultando Cadastro..."},
    {stNFeEmail, "Enviando Email..."},
    {stNFeCCe, "Enviando Carta de Correção..."},
    {stNFeEvento, "Enviando Evento..."},
};

QLabel* rotulo(const QString& texto, QWidget* dono, const char* nome = nullptr) {
  auto* l = new QLabel(texto, dono);
  if (nome) l->setObjectName(QLatin1String(nome));
  return l;
}

// The name is part of the logic: MostraPagina finds a page of Notebook1 by it, and PaginaAtual
// returns it for the comparisons with "EDICAO".
QWidget* pagina(QWidget* dono, const char* nome) {
  auto* w = new QWidget(dono);
  w->setObjectName(QLatin1String(nome));
  return w;
}

// An entry of a menu that a later part's operation takes; it does nothing until then.
QAction* entrada(QMenu* menu, const char* legenda, const char* nome = nullptr) {
  QAction* a = menu->addAction(QString::fromUtf8(legenda));
  if (nome) a->setObjectName(QLatin1String(nome));
  return a;
}

// The default action gives the button its caption, its enabled state and its click, so
// AtualizaAcoes needs to handle the action alone.
QToolButton* botaoRibbon(QWidget* dono, QAction* acao) {
  auto* b = new QToolButton(dono);
  b->setDefaultAction(acao);
  // Drops the prefix "act" and puts "btn" in its place: "actNovo" gives "btnNovo".
  b->setObjectName(QStringLiteral("btn") + acao->objectName().mid(3));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setMinimumWidth(72);
  return b;
}

// A drop-down button whose menu opens from the arrow only; a click on the button runs
// `clique` (nothing when empty).
QToolButton* botaoMenu(QWidget* dono, const char* nome, const QString& legenda, QMenu* menu,
                       std::function<void()> clique = {}) {
  auto* b = new QToolButton(dono);
  b->setObjectName(QLatin1String(nome));
  b->setText(legenda);
  b->setMenu(menu);
  b->setPopupMode(QToolButton::MenuButtonPopup);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setMinimumWidth(86);
  if (clique) QObject::connect(b, &QToolButton::clicked, b, std::move(clique));
  return b;
}
}  // namespace

// ---- TfrmStatus

TfrmStatus::TfrmStatus(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmStatus"));
  setWindowTitle(QStringLiteral("Status da Nota Fiscal Eletrônica"));
  // The fixed size also lets OvNFe1StatusChange centre the window before it has ever been shown.
  setFixedSize(481, 45);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  auto* titulo = new QLabel(QStringLiteral("Status da Nota Fiscal Eletrônica"), this);
  titulo->setObjectName(QStringLiteral("lblTitulo"));
  titulo->setAlignment(Qt::AlignCenter);
  // Without the automatic fill a label does not paint the Window colour of its palette, and the
  // grey set below would not be seen.
  titulo->setAutoFillBackground(true);
  QPalette pt = titulo->palette();
  pt.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  pt.setColor(QPalette::WindowText, Qt::white);
  titulo->setPalette(pt);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setAutoFillBackground(true);
  QFont f = lblStatus->font();
  f.setBold(true);
  lblStatus->setFont(f);
  QPalette ps = lblStatus->palette();
  ps.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  ps.setColor(QPalette::WindowText, Qt::black);
  lblStatus->setPalette(ps);
  l->addWidget(titulo);
  l->addWidget(lblStatus, 1);
}

// ---- the workbench

TfrmRQ_Entr_Nota_Fiscal::TfrmRQ_Entr_Nota_Fiscal(QWidget* parent, const QStringList& argumentos,
                                                 TCargaInicial carga)
    : QMainWindow(parent) {
  // The steps depend on one another: montaTela creates the actions, the timer and the status bar
  // widgets that the update controller receives and that aplicaModo shows or hides.
  setObjectName(QStringLiteral("frmRQ_Entr_Nota_Fiscal"));
  setWindowTitle(QStringLiteral("Entrada de notas e compra de produtos"));
  for (const QString& a : argumentos)
    if (a.toUpper().contains(QLatin1String("MASTER"))) {
      // The word may stand anywhere in the argument and in any case, so "/Master" counts. The
      // whole argument is kept for RegistraInicioSemLogin; if several match, the last one is kept.
      semLogin_ = true;
      parametroMaster_ = a;
    }
  // The frame, the page "PESQUISA" with its list, the mode and the ribbon's first tab: what the
  // first paint shows.
  montaTela();
  // 3. The self-update over the status bar's update panel.
  Update = new TControllerUPDate(this, crdUpdate, btnConcluiAtualizacao, tmUpdate, btnIniciaAtualizacao,
                                 chkAtaoterminar, lbProgresso, pgbAtualizar, lbStatusUpdate);
  Update->Adicional.clear();
  Update->ArquivoINIFtp = QStringLiteral("VersaoZunNfeFTP.Ini");
  Update->ArquivoINILocal = QStringLiteral("VersaoZunNfe.Ini");
  Update->NomeArquivoRARAtualizacao = QStringLiteral("ZunNfe.rar");
  Update->NomeExecutavelSemExtensao = QStringLiteral("ZunNfe");
  Update->PastadoFTP = QStringLiteral("www/down/");
  connect(Update, &TControllerUPDate::VerificacaoConcluida, this, [this] {
    // tmUpdateTimer stops the timer before a check, so this restart counts the next interval from
    // the end of the check and two checks do not overlap.
    if (standalone_) tmUpdate->start();
  });
  montaNotas();
  UserControl1StartApplication();
  // 5. The mode.
  aplicaModo(NomeExecutavel());
  // 6.
  bsRibbon1->setCurrentIndex(0);
  // 10.
  TipoEntrada_Saida = standalone_ ? QStringLiteral("S") : QStringLiteral("E");
  if (Notas) Notas->TipoEntrada_Saida = TipoEntrada_Saida;
  // The rest, now or right after the first paint: 1., 2., 7. and 8. with the hidden pages, then
  // 9., 11. and 13., the data.
  if (carga == TCargaInicial::AposPintura) {
    // While this is set eventFilter swallows the operator's input to the window. It must be up
    // before the window is shown, because handlers use widgets of pages that do not exist yet.
    paginasPendentes_ = true;
    // Makes event() watch for the first paint, which queues cargaAposPintura.
    cargaPendente_ = true;
  } else {
    montaPaginasOcultas();
  }
  // 12. (the search's dates start at today)
  MostraPagina(QStringLiteral("PESQUISA"));
  // With the load at creation the data is read here, after the hidden pages exist. This path emits
  // neither CargaIniciada nor CargaConcluida, so it does not start a session by itself.
  if (carga == TCargaInicial::NaCriacao) CarregaDadosIniciais();
  // The filter is installed on the application and therefore receives the events of every object
  // in the program; eventFilter has to check the target itself. The destructor takes it off again.
  qApp->installEventFilter(this);
}

// Runs once for a window, from the constructor or from cargaAposPintura. The containers come first
// because they create the tabs and Memo1; the pending flag falls last, so input stays blocked
// until everything is built.
void TfrmRQ_Entr_Nota_Fiscal::montaPaginasOcultas() {
  montaPaginasEdicaoEFerramentas();
  montaEdicaoNotas();
  montaItens();
  montaEmissao();
  // 1. The debug memo in developer mode.
  Memo1->setVisible(ModoDesenvolvedor());
  // 7. and 8. The NF-e component and its settings; a failure does not stop the start.
  montaConfiguracaoNFe();
  montaEventos();
  // The settings page is given the header panel's own combo instead of one of its own, so both
  // work on the same choice.
  if (PainelCabecalho) PaginaConfiguracoes->cbFormaEmissao = PainelCabecalho->cbFormaEmissao;
  try {
    PreparaConfiguracaoNFe();
  } catch (const std::exception&) {
  }
  paginasPendentes_ = false;
}

// Returns the window without showing it. Its first paint starts the chain: hidden pages,
// CargaIniciada with ConcluiPartida, the data, CargaConcluida and at last IniciaSessao. It has no
// parent, so the caller owns it.
TfrmRQ_Entr_Nota_Fiscal* TfrmRQ_Entr_Nota_Fiscal::CriaNaPartida(const QStringList& argumentos) {
  auto* janela = new TfrmRQ_Entr_Nota_Fiscal(nullptr, argumentos, TCargaInicial::AposPintura);
  // Until the session starts the window is still starting, for the acceptance script too.
  janela->setProperty(TRoteiroPrograma::kIniciando, true);
  // Sender and receiver are the same window, so this runs inside the emit in cargaAposPintura.
  // That is what lets CancelaCarga take effect before the data is read.
  connect(janela, &TfrmRQ_Entr_Nota_Fiscal::CargaIniciada, janela, [janela] {
    try {
      if (RQDados) RQDados->ConcluiPartida();
      // The normal way out. The call to CancelaCarga below is reached after one of the two caught
      // failures.
      return;
    } catch (const EEncerrarPrograma&) {
      // The database could not be reached and the operator left the connection form unsaved.
      QCoreApplication::exit(0);
    } catch (const std::exception& e) {
      // As a failure of the data module's creation: the start stops instead of going on.
      TUIServicos::Atual().MensagemPadrao(
          QStringLiteral("Não foi possível iniciar o sistema:\n") + TAplicacao::MensagemDe(e), mtError,
          {mbOK}, QStringLiteral("ZUN - NFe"));
      QCoreApplication::exit(1);
    }
    // The program ends: the window reads nothing more and its session does not start.
    janela->CancelaCarga();
  });
  // Queued, so that the login dialog opens after cargaAposPintura has returned and not inside it;
  // single shot, so that a second signal cannot start a second session.
  connect(janela, &TfrmRQ_Entr_Nota_Fiscal::CargaConcluida, janela, &TfrmRQ_Entr_Nota_Fiscal::IniciaSessao,
          Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
  return janela;
}

// The pages are built before the signal because the later steps fill their panels, and the signal
// goes out before the data is read because its handler finishes the start of the data module.
void TfrmRQ_Entr_Nota_Fiscal::cargaAposPintura() {
  if (paginasPendentes_) {
    montaPaginasOcultas();
    // The status of the document applied to the new pages' controls too.
    AtualizaAcoes();
  }
  emit CargaIniciada();
  // Set by CancelaCarga from the handler of CargaIniciada. Leaving here means that CargaConcluida
  // is not emitted and the session does not start, while the exit already asked for takes effect.
  if (cargaCancelada_) {
    cargaPendente_ = false;
    return;
  }
  CarregaDadosIniciais();
  emit CargaConcluida();
}

void TfrmRQ_Entr_Nota_Fiscal::CarregaDadosIniciais() {
  cargaPendente_ = false;
  // Remembers the store these datasets are opened for. seguirLoja compares it with the store
  // chosen at login and reloads when they differ.
  if (RQDados) lojaDosDados_ = RQDados->varcodigolojaatual;
  // The store's configuration row, payment methods and stock-entry reasons.
  if (ConfigLoja) ConfigLoja->Abrir();
  // The panels are optional: each one is tested, and one that was not built is skipped.
  if (PainelItens) PainelItens->CarregaSituacoes();
  // The document list.
  if (PainelNotas) PainelNotas->Filtra_Notas();
}

bool TfrmRQ_Entr_Nota_Fiscal::event(QEvent* evento) {
  // The first paint is under way: the load runs once it has reached the screen.
  if (cargaPendente_ && !cargaAgendada_ && evento->type() == QEvent::Paint) {
    // Several paints can arrive before the queued call runs; this flag keeps them from queuing the
    // load again.
    cargaAgendada_ = true;
    QMetaObject::invokeMethod(this, &TfrmRQ_Entr_Nota_Fiscal::cargaAposPintura, Qt::QueuedConnection);
  }
  return QMainWindow::event(evento);
}

TfrmRQ_Entr_Nota_Fiscal::~TfrmRQ_Entr_Nota_Fiscal() {
  qApp->removeEventFilter(this);
  // Detaches the callback first, so that a status reported while the window is being destroyed
  // cannot reach it.
  if (OvNFe1) OvNFe1->OnStatusChange = nullptr;
  // Closing the program ends the session.
  if (controle_ && RQDados) {
    // An exception that left a destructor would end the program abruptly, so a failure to record
    // the exit is swallowed here.
    try {
      controle_->RegistraSaida();
    } catch (const std::exception&) {
      // The connection is gone: the session row stays for the next start to show.
    }
  }
}

QString TfrmRQ_Entr_Nota_Fiscal::NomeExecutavel() { return NomeExecutavelPrograma(); }

// Without the data module there is no setting to ask, and the answer is false.
bool TfrmRQ_Entr_Nota_Fiscal::ModoDesenvolvedor() { return RQDados && ModoDesenvolvedorAtivo(*RQDados); }

QStringList TfrmRQ_Entr_Nota_Fiscal::ActionManager1() const { return nomesAcoes_; }

// An unknown name gives a null pointer, so a name used here must have its row in kAcoes.
QAction* TfrmRQ_Entr_Nota_Fiscal::Acao(const QString& nome) const { return acoes_.value(nome); }

// Actions come before the menus that hold them, and menus before the ribbon, whose drop-down
// buttons take the popups. The status bar uses actAtualizaCalculos, which montaAcoes creates.
void TfrmRQ_Entr_Nota_Fiscal::montaTela() {
  montaAcoes();
  montaMenus();
  auto* centro = new QWidget(this);
  centro->setObjectName(QStringLiteral("pnCentro"));
  auto* l = new QVBoxLayout(centro);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  montaRibbon();
  l->addWidget(bsRibbon1);
  montaPaginaPesquisa();
  l->addWidget(Notebook1, 1);
  setCentralWidget(centro);
  montaBarraDeStatus();
  tmUpdate = new QTimer(this);
  tmUpdate->setObjectName(QStringLiteral("tmUpdate"));
  // 180000 ms are three minutes. The timer is only prepared here; aplicaModo starts it in
  // standalone mode.
  tmUpdate->setInterval(180000);
  connect(tmUpdate, &QTimer::timeout, this, &TfrmRQ_Entr_Nota_Fiscal::tmUpdateTimer);
  resize(1024, 700);
}

void TfrmRQ_Entr_Nota_Fiscal::montaAcoes() {
  for (const TDefinicaoAcao& d : kAcoes) {
    auto* a = new QAction(QString::fromUtf8(d.legenda), this);
    a->setObjectName(QLatin1String(d.nome));
    if (*d.tecla) a->setShortcut(QKeySequence(QLatin1String(d.tecla)));
    a->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window makes its shortcut work even when no menu or button holds
    // it, as with actEtiquetaRapida on Ctrl+E.
    addAction(a);
    acoes_.insert(a->objectName(), a);
    // Kept beside the hash because a QHash has no order, while this list preserves that of kAcoes.
    nomesAcoes_ << a->objectName();
  }
  // The rights are all the actions, followed by the doors whose two names are equal. "mnUsuarios"
  // is added that way; "mnGerarXML" is not, because it borrows actConverterVenda.
  nomesDireitos_ = nomesAcoes_;
  for (const TPorta& p : kPortas)
    if (qstrcmp(p.porta, p.direito) == 0) nomesDireitos_ << QLatin1String(p.direito);
  actNovo = Acao(QStringLiteral("actNovo"));
  actEditaProduto = Acao(QStringLiteral("actEditaProduto"));
  actExcluir = Acao(QStringLiteral("actExcluir"));
  actFechar = Acao(QStringLiteral("actFechar"));
  actSalvar = Acao(QStringLiteral("actSalvar"));
  actCancelar = Acao(QStringLiteral("actCancelar"));
  actConverterVenda = Acao(QStringLiteral("actConverterVenda"));
  actEtiquetaRapida = Acao(QStringLiteral("actEtiquetaRapida"));
  actExibirRetornoNota = Acao(QStringLiteral("actExibirRetornoNota"));
  actDesconto = Acao(QStringLiteral("actDesconto"));
  actSalvarConfiguracoesNFE = Acao(QStringLiteral("actSalvarConfiguracoesNFE"));
  actCancelarAlteracoes = Acao(QStringLiteral("actCancelarAlteracoes"));
  actStatusServico = Acao(QStringLiteral("actStatusServico"));
  connect(actNovo, &QAction::triggered, this, &TfrmRQ_Entr_Nota_Fiscal::NovaNota);
  connect(actFechar, &QAction::triggered, this, [this] {
    if (ModoDesenvolvedor()) QCoreApplication::quit();
    close();
  });

  // Made apart from kAcoes, so it needs no right and AtualizaAcoes does not touch it. It
  // recalculates the totals on the page "EDICAO" and repeats the search on other pages, when those
  // callbacks are set.
  actAtualizaCalculos = new QAction(QStringLiteral("Atualiza"), this);
  actAtualizaCalculos->setObjectName(QStringLiteral("actAtualizaCalculos"));
  addAction(actAtualizaCalculos);
  connect(actAtualizaCalculos, &QAction::triggered, this, [this] {
    if (PaginaAtual() == QLatin1String("EDICAO")) {
      if (AtualizaTotaisNota) AtualizaTotaisNota();
    } else if (Pesquisar) {
      Pesquisar();
    }
  });
}

void TfrmRQ_Entr_Nota_Fiscal::montaMenus() {
  mnEdicao = menuBar()->addMenu(QStringLiteral("Edição"));
  mnEdicao->setObjectName(QStringLiteral("mnEdicao"));
  mnEdicao->addAction(actNovo);
  mnEdicao->addAction(actEditaProduto);
  mnEdicao->addSeparator();
  mnEdicao->addAction(actSalvar);
  mnEdicao->addAction(actCancelar);
  mnEdicao->addSeparator();
  mnEdicao->addAction(actConverterVenda);
  mnEdicao->addSeparator();
  mnEdicao->addAction(Acao(QStringLiteral("actMotivosEstoque")));
  mnEdicao->addSeparator();
  mnEdicao->addAction(actFechar);

  mnFerramentas = menuBar()->addMenu(QStringLiteral("Ferramentas"));
  mnFerramentas->setObjectName(QStringLiteral("mnFerramentas"));
  // entrada creates an entry without a handler; this one gets its operation from LigaPorta at the
  // end of the method.
  entrada(mnFerramentas, "Atualizar", "mnAtualizar");

  mnSeguranca = menuBar()->addMenu(QStringLiteral("Segurança"));
  mnSeguranca->setObjectName(QStringLiteral("mnSeguranca"));
  entrada(mnSeguranca, "&Usuários", "mnUsuarios");
  // Connected directly and not through LigaPorta: changing one's own password and disconnecting
  // are in neither table and need no right.
  connect(entrada(mnSeguranca, "&Trocar Senha", "mnTrocarSenha"), &QAction::triggered, this,
          &TfrmRQ_Entr_Nota_Fiscal::TrocarSenha);
  connect(entrada(mnSeguranca, "Desconectar usuário", "mnDesconectar"), &QAction::triggered, this,
          &TfrmRQ_Entr_Nota_Fiscal::DesconectarUsuario);

  mnSobre = menuBar()->addMenu(QStringLiteral("Sobre..."));
  mnSobre->setObjectName(QStringLiteral("mnSobre"));
  connect(entrada(mnSobre, "Sobre o sistema", "mnSobreOSistema"), &QAction::triggered, this,
          &TfrmRQ_Entr_Nota_Fiscal::SobreOSistema);

  // The popup menus of the ribbon's drop-down buttons. Entries of later parts do nothing yet.
  popCancelar = new QMenu(this);
  popCancelar->setObjectName(QStringLiteral("popCancelar"));
  entrada(popCancelar, "&Cancelar", "mnCancelarNFe");
  entrada(popCancelar, "Inutilizar", "mnInutilizar");

  popFerramentas = new QMenu(this);
  popFerramentas->setObjectName(QStringLiteral("popFerramentas"));
  QMenu* gerarPdf = popFerramentas->addMenu(QStringLiteral("Gerar PDF"));
  gerarPdf->setObjectName(QStringLiteral("mnGerarPDF"));
  entrada(gerarPdf, "Nota Atual", "mnGerarPDFNotaAtual");
  QAction* escolherPdf = entrada(gerarPdf, "Escolher XML", "mnGerarPDFEscolherXML");
  // The entry triggers the action instead of holding an operation, so whatever is connected to the
  // action also serves this menu. A disabled action ignores the trigger.
  connect(escolherPdf, &QAction::triggered, Acao(QStringLiteral("actGerarPDF")), &QAction::trigger);
  QMenu* email = popFerramentas->addMenu(QStringLiteral("Enviar NFe Email"));
  email->setObjectName(QStringLiteral("mnEnviarNFeEmail"));
  entrada(email, "Nota Atual", "mnEmailNotaAtual");
  QAction* escolherEmail = entrada(email, "Escolher XML", "mnEmailEscolherXML");
  connect(escolherEmail, &QAction::triggered, Acao(QStringLiteral("actEnviarNFEEMail")), &QAction::trigger);
  entrada(popFerramentas, "Cancelar NFe por XML", "mnCancelarNFePorXML");
  entrada(popFerramentas, "Cancelar NFe pela chave", "mnCancelarNFePelaChave");
  QAction* devolucao = entrada(popFerramentas, "Nota de devolução", "mnNotaDevolucao");
  connect(devolucao, &QAction::triggered, Acao(QStringLiteral("actNotadeDevolucao")), &QAction::trigger);
  entrada(popFerramentas, "Alterar Status da NF-e atual", "mnAlterarStatus");
  entrada(popFerramentas, "Vincular XML a Nota", "mnVincularXML");
  entrada(popFerramentas, "Gerar XML", "mnGerarXML");

  popImportar = new QMenu(this);
  popImportar->setObjectName(QStringLiteral("popImportar"));
  entrada(popImportar, "Importar &XML", "mnImportarXML");
  entrada(popImportar, "Importar XML DFE", "mnImportarXMLDFE");
  entrada(popImportar, "&Venda", "mnImportarVenda");
  entrada(popImportar, "Pedido - &DAV", "mnImportarDAV");
  entrada(popImportar, "Pedido de Compra", "mnImportarPedidoCompra");
  entrada(popImportar, "Outra NFe", "mnImportarOutraNFe");

  popImprimir = new QMenu(this);
  popImprimir->setObjectName(QStringLiteral("popImprimir"));
  entrada(popImprimir, "Entradas no estoque", "mnRelEntradas");
  entrada(popImprimir, "Compras por Fornecedores", "mnRelComprasFornecedores");
  // The entry is hidden but still created, and its right stays in the rights list.
  entrada(popImprimir, "Compras Detalhada", "mnRelComprasDetalhada")->setVisible(false);
  entrada(popImprimir, "Produtos por Fornecedor", "mnRelProdutosFornecedor");
  entrada(popImprimir, "Movimentação de Notas de Saída", "mnRelNotasSaida");
  QMenu* danfe = popImprimir->addMenu(QStringLiteral("DANFE"));
  danfe->setObjectName(QStringLiteral("mnDANFE"));
  entrada(danfe, "Da nota Atual", "mnDANFENotaAtual");
  QAction* escolherDanfe = entrada(danfe, "Escolher XML", "mnDANFEEscolherXML");
  connect(escolherDanfe, &QAction::triggered, Acao(QStringLiteral("actImprimirDANFE")), &QAction::trigger);

  // The hidden second list's menu: it never opens.
  popGrid = new QMenu(this);
  popGrid->setObjectName(QStringLiteral("popGrid"));
  entrada(popGrid, "Marcar não cancelada", "mnMarcarNaoCancelada");
  entrada(popGrid, "Gerar XML", "mnGridGerarXML");
  entrada(popGrid, "Gerar PDF", "mnGridGerarPDF");

  // Has to run after all the menus are built, since findChild sees the entries that exist at that
  // moment. An entry that got into portas_ is enabled and disabled by AtualizaAcoes.
  for (const TPorta& p : kPortas)
    if (auto* a = findChild<QAction*>(QLatin1String(p.porta))) portas_.insert(a->objectName(), a);
  LigaPorta(QStringLiteral("mnAtualizar"), [this] { Atualizar(); });
  LigaPorta(QStringLiteral("mnUsuarios"), [this] { Usuarios(); });
  // This name belongs to an action, so LigaPorta connects the operation but leaves the enabling to
  // the loop over the actions.
  LigaPorta(QStringLiteral("actMotivosEstoque"), [this] { MotivosEstoque(); });
}

void TfrmRQ_Entr_Nota_Fiscal::montaRibbon() {
  bsRibbon1 = new TAbasBancada(this);
  bsRibbon1->setObjectName(QStringLiteral("bsRibbon1"));
  bsRibbon1->setMaximumHeight(96);
  rbpEdicao = pagina(bsRibbon1, "rbpEdicao");
  auto* le = new QHBoxLayout(rbpEdicao);
  le->setContentsMargins(4, 2, 4, 2);
  le->addWidget(botaoRibbon(rbpEdicao, actNovo));
  le->addWidget(botaoRibbon(rbpEdicao, Acao(QStringLiteral("actEditaProduto"))));
  le->addWidget(botaoRibbon(rbpEdicao, actSalvar));
  // A click on the button drops the edit of the document, while the arrow opens the popup with the
  // entries that cancel or void an NF-e.
  btnCancelarRibbon = botaoMenu(rbpEdicao, "btnCancelar", QStringLiteral("&Cancelar"), popCancelar,
                                [this] { CancelaEdicao(); });
  le->addWidget(btnCancelarRibbon);
  btnFerramentas = botaoMenu(rbpEdicao, "btnFerramentas", QStringLiteral("Ferramentas"), popFerramentas);
  le->addWidget(btnFerramentas);
  le->addWidget(botaoRibbon(rbpEdicao, actDesconto));
  btnImportar = botaoMenu(rbpEdicao, "btnImportar", QStringLiteral("&Importar"), popImportar);
  le->addWidget(btnImportar);
  btnImprimir = botaoMenu(rbpEdicao, "btnImprimir", QStringLiteral("&Imprimir"), popImprimir);
  le->addWidget(btnImprimir);
  le->addWidget(botaoRibbon(rbpEdicao, actFechar));
  le->addWidget(botaoRibbon(rbpEdicao, actConverterVenda));
  le->addStretch(1);
  bsRibbon1->addTab(rbpEdicao, QStringLiteral("Edição"));

  rbpConfiguraNFE = pagina(bsRibbon1, "rbpConfiguraNFE");
  auto* lc = new QHBoxLayout(rbpConfiguraNFE);
  lc->setContentsMargins(4, 2, 4, 2);
  lc->addWidget(botaoRibbon(rbpConfiguraNFE, actCancelarAlteracoes));
  lc->addWidget(botaoRibbon(rbpConfiguraNFE, actSalvarConfiguracoesNFE));
  lc->addStretch(1);
  bsRibbon1->addTab(rbpConfiguraNFE, QStringLiteral("&Configurações"));
  // Connected after both tabs are in place: adding the first tab already emits currentChanged, and
  // bsRibbon1Change needs Notebook1, which montaPaginaPesquisa creates later.
  connect(bsRibbon1, &QTabWidget::currentChanged, this, &TfrmRQ_Entr_Nota_Fiscal::bsRibbon1Change);
}

void TfrmRQ_Entr_Nota_Fiscal::montaPaginaPesquisa() {
  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  QWidget* pesquisa = pagina(Notebook1, "PESQUISA");
  // The constructor installs the layout on the page given as parent, and the page owns it. The
  // other bare layouts of the pages work the same way.
  new QVBoxLayout(pesquisa);
  Notebook1->addWidget(pesquisa);
}

// Creates the containers of the hidden pages; other methods fill many of them. Code that touches
// pgEdicao, Memo1 or the tabs must not run before this method has.
void TfrmRQ_Entr_Nota_Fiscal::montaPaginasEdicaoEFerramentas() {
  // "EDICAO": the number/key bar, the tabs and the totals bar.
  QWidget* edicao = pagina(Notebook1, "EDICAO");
  auto* le = new QVBoxLayout(edicao);
  le->setContentsMargins(2, 2, 2, 2);
  pnNumeroChave = pagina(edicao, "pnNumeroChave");
  new QHBoxLayout(pnNumeroChave);
  le->addWidget(pnNumeroChave);
  pgEdicao = new TAbasBancada(edicao);
  pgEdicao->setObjectName(QStringLiteral("pgEdicao"));
  tapEditaNota = pagina(pgEdicao, "tapEditaNota");
  Memo1 = new QPlainTextEdit(tapEditaNota);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  auto* lcf = new QVBoxLayout(tapEditaNota);
  lcf->addStretch(1);
  lcf->addWidget(Memo1);
  pgEdicao->addTab(tapEditaNota, QStringLiteral("Cliente/Fornecedor"));
  tabProdutos = pagina(pgEdicao, "tabProdutos");
  auto* lp = new QVBoxLayout(tabProdutos);
  auto* seletores = new QHBoxLayout;
  pnselItens = rotulo(QStringLiteral("Itens"), tabProdutos, "pnselItens");
  pnDesossa = rotulo(QStringLiteral("Desossa"), tabProdutos, "pnDesossa");
  for (QLabel* p : {pnselItens, pnDesossa}) {
    p->setAlignment(Qt::AlignCenter);
    // Needed for DestacaPainel, which marks the chosen label through the background colour of its
    // palette.
    p->setAutoFillBackground(true);
    p->setMinimumSize(90, 24);
    p->installEventFilter(this);
    seletores->addWidget(p);
  }
  seletores->addStretch(1);
  lp->addLayout(seletores);
  cardItens = new QStackedWidget(tabProdutos);
  cardItens->setObjectName(QStringLiteral("cardItens"));
  cardItensPrincipal = pagina(cardItens, "cardItensPrincipal");
  new QVBoxLayout(cardItensPrincipal);
  cardDesossa = pagina(cardItens, "cardDesossa");
  new QVBoxLayout(cardDesossa);
  cardItens->addWidget(cardItensPrincipal);
  cardItens->addWidget(cardDesossa);
  lp->addWidget(cardItens, 1);
  pgEdicao->addTab(tabProdutos, QStringLiteral("Produtos"));
  tabTransportadora = pagina(pgEdicao, "tabTransportadora");
  new QVBoxLayout(tabTransportadora);
  pgEdicao->addTab(tabTransportadora, QStringLiteral("Transportadora"));
  tabParcelas = pagina(pgEdicao, "tabParcelas");
  new QVBoxLayout(tabParcelas);
  pgEdicao->addTab(tabParcelas, QStringLiteral("Parcelas"));
  tabPrecificacao = pagina(pgEdicao, "tabPrecificacao");
  new QVBoxLayout(tabPrecificacao);
  pgEdicao->addTab(tabPrecificacao, QStringLiteral("Precificação"));
  tabCartaCorrecao = pagina(pgEdicao, "tabCartaCorrecao");
  new QVBoxLayout(tabCartaCorrecao);
  pgEdicao->addTab(tabCartaCorrecao, QStringLiteral(" Carta de Correção "));
  tabReferencias = pagina(pgEdicao, "tabReferencias");
  auto* lr = new QVBoxLayout(tabReferencias);
  pgReferencias = new TAbasBancada(tabReferencias);
  pgReferencias->setObjectName(QStringLiteral("pgReferencias"));
  pgReferencias->addTab(pagina(pgReferencias, "tabNotasReferenciadas"), QStringLiteral("Notas"));
  pgReferencias->addTab(pagina(pgReferencias, "tabCuponsReferenciados"), QStringLiteral("Cupons"));
  lr->addWidget(pgReferencias);
  pgEdicao->addTab(tabReferencias, QStringLiteral("Referências"));
  tabInfComplementares = pagina(pgEdicao, "tabInfComplementares");
  new QVBoxLayout(tabInfComplementares);
  pgEdicao->addTab(tabInfComplementares, QStringLiteral("Inf Complementares"));
  // Each time the operator comes to "Produtos" the card of the items is shown, even if the other
  // card was open when the tab was left.
  connect(pgEdicao, &QTabWidget::currentChanged, this, [this](int) {
    if (pgEdicao->currentWidget() == tabProdutos) MostraCartaoItens();
  });
  le->addWidget(pgEdicao, 1);
  pnTotais = pagina(edicao, "pnTotais");
  new QGridLayout(pnTotais);
  le->addWidget(pnTotais);
  Notebook1->addWidget(edicao);

  Notebook1->addWidget(pagina(Notebook1, "NFE"));

  // "NFEFERRAMENTAS": the NF-e settings and the tools bound to the fiscal actions.
  QWidget* ferramentas = pagina(Notebook1, "NFEFERRAMENTAS");
  auto* lf = new QVBoxLayout(ferramentas);
  pgGerenciaNFE = new TAbasBancada(ferramentas);
  pgGerenciaNFE->setObjectName(QStringLiteral("pgGerenciaNFE"));
  tabConfigurarNFE = pagina(pgGerenciaNFE, "tabConfigurarNFE");
  new QVBoxLayout(tabConfigurarNFE);
  pgGerenciaNFE->addTab(tabConfigurarNFE, QStringLiteral("Configurar NFE"));
  tabGerenciarNFE = pagina(pgGerenciaNFE, "tabGerenciarNFE");
  auto* lg = new QHBoxLayout(tabGerenciarNFE);
  auto* grade = new QGridLayout;
  int i = 0;
  for (const TDefinicaoAcao& d : kAcoes) {
    // Rows without the letter G are skipped before `i` is counted, so they leave no gap in the
    // grid.
    if (!QByteArray(d.lugar).contains('G')) continue;
    auto* b = new QPushButton(tabGerenciarNFE);
    QAction* a = Acao(QLatin1String(d.nome));
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
    // The caption of this action in the table is its own name, so the button gets a readable text
    // here.
    b->setText(a->objectName() == QLatin1String("actCancelarNFEpelaChave")
                   ? QStringLiteral("Cancelar NFe pela Chave")
                   : a->text());
    // A QPushButton has no default action, so its state is copied by hand: the current one here
    // and later ones whenever the action emits changed.
    b->setEnabled(a->isEnabled());
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [a, b] {
      b->setEnabled(a->isEnabled());
      b->setVisible(a->isVisible());
    });
    // Fills ten rows and then starts the next column. The eleventh button, actConsultaCadastro,
    // has i = 10 and goes to row 0 of column 1.
    grade->addWidget(b, i % 10, i / 10);
    ++i;
  }
  lg->addLayout(grade);
  // The answers: the status lines above, the last answer's XML below.
  auto* respostas = new QVBoxLayout;
  memoResposta = new QPlainTextEdit(tabGerenciarNFE);
  memoResposta->setObjectName(QStringLiteral("memoResposta"));
  memoResposta->setReadOnly(true);
  memoResposta->setMaximumHeight(120);
  respostas->addWidget(memoResposta);
  WBResposta = new QPlainTextEdit(tabGerenciarNFE);
  WBResposta->setObjectName(QStringLiteral("WBResposta"));
  WBResposta->setReadOnly(true);
  WBResposta->setLineWrapMode(QPlainTextEdit::NoWrap);
  WBResposta->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  respostas->addWidget(WBResposta, 1);
  lg->addLayout(respostas, 1);
  pgGerenciaNFE->addTab(tabGerenciarNFE, QStringLiteral("Gerenciar NFE"));
  lf->addWidget(pgGerenciaNFE);
  Notebook1->addWidget(ferramentas);
}

void TfrmRQ_Entr_Nota_Fiscal::montaBarraDeStatus() {
  pnTotalNota = rotulo(QStringLiteral("Total :"), this, "pnTotalNota");
  pnRelogio = rotulo(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), this, "pnRelogio");
  auto* tique = new QTimer(this);
  // With the label as context object the connection ends when the label is destroyed, so the timer
  // cannot write to a dead label.
  connect(tique, &QTimer::timeout, pnRelogio,
          [this] { pnRelogio->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
  tique->start(1000);
  auto* atualiza = new QToolButton(this);
  atualiza->setObjectName(QStringLiteral("btnAtualizaCalculos"));
  atualiza->setDefaultAction(actAtualizaCalculos);
  pnUsuario = rotulo(QStringLiteral("Usuário:"), this, "pnUsuario");

  // The first card added is the one shown at the start. The update controller receives this stack
  // and the widgets inside it in the constructor.
  crdUpdate = new QStackedWidget(this);
  crdUpdate->setObjectName(QStringLiteral("crdUpdate"));
  crdAtualizacao = pagina(crdUpdate, "crdAtualizacao");
  auto* la = new QHBoxLayout(crdAtualizacao);
  la->setContentsMargins(4, 0, 4, 0);
  lbStatusUpdate = rotulo(QStringLiteral("Sistema Atualizado"), crdAtualizacao, "lbStatusUpdate");
  chkAtaoterminar = new QCheckBox(QStringLiteral("Atualizar ao terminar de baixar"), crdAtualizacao);
  chkAtaoterminar->setObjectName(QStringLiteral("chkAtaoterminar"));
  // Hidden like the button below; both are handed to the update controller.
  chkAtaoterminar->hide();
  btnIniciaAtualizacao = new QPushButton(QStringLiteral("Atualizar"), crdAtualizacao);
  btnIniciaAtualizacao->setObjectName(QStringLiteral("btnIniciaAtualizacao"));
  btnIniciaAtualizacao->hide();
  la->addWidget(lbStatusUpdate);
  la->addWidget(chkAtaoterminar);
  la->addWidget(btnIniciaAtualizacao);
  crdProgressoUpdate = pagina(crdUpdate, "crdProgressoUpdate");
  auto* lpg = new QHBoxLayout(crdProgressoUpdate);
  lpg->setContentsMargins(4, 0, 4, 0);
  lpg->addWidget(rotulo(QStringLiteral("Atualizando em segundo plano"), crdProgressoUpdate));
  lbProgresso = rotulo(QString(), crdProgressoUpdate, "lbProgresso");
  lpg->addWidget(lbProgresso);
  pgbAtualizar = new QProgressBar(crdProgressoUpdate);
  pgbAtualizar->setObjectName(QStringLiteral("pgbAtualizar"));
  lpg->addWidget(pgbAtualizar);
  crdConcluido = pagina(crdUpdate, "crdConcluido");
  auto* lcc = new QHBoxLayout(crdConcluido);
  lcc->setContentsMargins(4, 0, 4, 0);
  lcc->addWidget(rotulo(QStringLiteral("Download concluído, atualizar agora?"), crdConcluido));
  lcc->addWidget(rotulo(QStringLiteral("O sistema será fechado"), crdConcluido));
  btnConcluiAtualizacao = new QPushButton(QStringLiteral("Sim"), crdConcluido);
  btnConcluiAtualizacao->setObjectName(QStringLiteral("btnConcluiAtualizacao"));
  lcc->addWidget(btnConcluiAtualizacao);
  crdUpdate->addWidget(crdAtualizacao);
  crdUpdate->addWidget(crdProgressoUpdate);
  crdUpdate->addWidget(crdConcluido);

  statusBar()->addWidget(pnTotalNota, 2);
  statusBar()->addWidget(pnRelogio);
  statusBar()->addWidget(new QLabel(this), 1);
  statusBar()->addWidget(atualiza);
  statusBar()->addWidget(pnUsuario, 2);
  // A permanent widget is not covered by the temporary messages of the status bar, unlike those
  // added with addWidget.
  statusBar()->addPermanentWidget(crdUpdate);
}

// Sets each visibility, the timer and the documents' side for both modes, so they follow the name
// given even if the method is called again with another one.
void TfrmRQ_Entr_Nota_Fiscal::aplicaModo(const QString& nomeExecutavel) {
  standalone_ = nomeExecutavel == kStandalone;
  actExibirRetornoNota->setVisible(standalone_);
  if (standalone_) {
    // The title of the application's windows; its name (and every path made from it) stays.
    QApplication::setApplicationDisplayName(QStringLiteral("OV - NFe"));
    setWindowTitle(QStringLiteral("OV - NFe"));
    setWindowTitle(QStringLiteral("Emissor de NF-e"));
  }
  crdUpdate->setVisible(standalone_);
  // A menu of the menu bar is shown or hidden through its menuAction; hiding the QMenu itself
  // would not take the title away.
  mnFerramentas->menuAction()->setVisible(standalone_);
  mnSeguranca->menuAction()->setVisible(standalone_);
  btnFerramentas->setVisible(standalone_);
  // The first check comes one whole interval after this start, about three minutes, and not at
  // once.
  if (standalone_)
    tmUpdate->start();
  else
    tmUpdate->stop();
  // The documents' side follows the mode.
  TipoEntrada_Saida = standalone_ ? QStringLiteral("S") : QStringLiteral("E");
  if (Notas) Notas->TipoEntrada_Saida = TipoEntrada_Saida;
}

// ---- pages

QString TfrmRQ_Entr_Nota_Fiscal::PaginaAtual() const {
  // Empty while the stack has no page.
  return Notebook1->currentWidget() ? Notebook1->currentWidget()->objectName() : QString();
}

void TfrmRQ_Entr_Nota_Fiscal::MostraPagina(const QString& nome) {
  // Looks among the direct children, so a nested tab of the same name is not taken. An unknown
  // name, such as "EDICAO" before the hidden pages exist, leaves the page as it is; the actions
  // are refreshed all the same.
  if (auto* w = Notebook1->findChild<QWidget*>(nome, Qt::FindDirectChildrenOnly))
    Notebook1->setCurrentWidget(w);
  AtualizaAcoes();
}

bool TfrmRQ_Entr_Nota_Fiscal::emEdicao() const {
  // Without a dataset nothing is being edited. With one, both changing a row and inserting one
  // count as editing; the other states do not.
  if (!TBNotas_Lancadas) return false;
  const auto s = TBNotas_Lancadas->State();
  return s == zun::data::TDataSetState::dsEdit || s == zun::data::TDataSetState::dsInsert;
}

// Makes the page follow the dataset instead of the button pressed, so it is called after the
// change of state. It needs pgEdicao and therefore the hidden pages.
void TfrmRQ_Entr_Nota_Fiscal::MostraPaginaPorEstado() {
  if (!emEdicao()) {
    MostraPagina(QStringLiteral("PESQUISA"));
  } else {
    MostraPagina(QStringLiteral("EDICAO"));
    // The focus is moved when the window is on screen and the box accepts input; a disabled box is
    // passed over.
    if (isVisible())
      if (auto* cod = findChild<QWidget*>(QStringLiteral("edFornecedorCliente")); cod && cod->isEnabled())
        cod->setFocus();
  }
  // Goes back to the first tab in both cases, so the next document does not open on the tab last
  // used.
  pgEdicao->setCurrentWidget(tapEditaNota);
}

void TfrmRQ_Entr_Nota_Fiscal::CancelaEdicao() {
  // The caption of actCancelar follows the status logic, which runs on every change.
  if (emEdicao()) TBNotas_Lancadas->Cancel();
  // The state is read after Cancel, so once the edit is dropped this leads back to "PESQUISA".
  MostraPaginaPorEstado();
}

void TfrmRQ_Entr_Nota_Fiscal::NovaNota() {
  MostraPagina(QStringLiteral("EDICAO"));
  pgEdicao->setCurrentWidget(tapEditaNota);
  if (auto* data = findChild<QWidget*>(QStringLiteral("edEntradaSaida")); data && isVisible())
    data->setFocus();
  if (TBNotas_Lancadas) TBNotas_Lancadas->Insert();
  // After Insert the dataset is in dsInsert and the page stays on "EDICAO", with the focus passing
  // to edFornecedorCliente when it can. Without a dataset this returns to "PESQUISA".
  MostraPaginaPorEstado();
}

void TfrmRQ_Entr_Nota_Fiscal::bsRibbon1Change(int indice) {
  if (indice == bsRibbon1->indexOf(rbpConfiguraNFE)) {
    // Kept so that the other ribbon tab can return to it: from "EDICAO" to the settings and back
    // gives "EDICAO" again.
    PaginaAnterior = PaginaAtual();
    MostraPagina(QStringLiteral("NFEFERRAMENTAS"));
    // The settings can be edited as soon as the tab opens. An edit is started on an open dataset
    // with a row and nothing pending; Edit is not called again over changes already begun.
    if (ConfigLoja && ConfigLoja->TBConfig->Active() && !ConfigLoja->TBConfig->IsEmpty() &&
        ConfigLoja->TBConfig->State() == zun::data::TDataSetState::dsBrowse)
      ConfigLoja->TBConfig->Edit();
  } else {
    // PaginaAnterior is empty until the settings have been opened once, hence the search page as
    // the default.
    MostraPagina(PaginaAnterior.isEmpty() ? QStringLiteral("PESQUISA") : PaginaAnterior);
  }
}

// Colours both labels in one call so that exactly one looks chosen. The order of the arguments
// matters: first the chosen one, then the other.
void TfrmRQ_Entr_Nota_Fiscal::DestacaPainel(QLabel* destacado, QLabel* outro) {
  QPalette pd = destacado->palette();
  pd.setColor(QPalette::Window, CorBGR(4713722));
  pd.setColor(QPalette::WindowText, Qt::black);
  destacado->setPalette(pd);
  QPalette po = outro->palette();
  po.setColor(QPalette::Window, CorBGR(505579));
  po.setColor(QPalette::WindowText, CorBGR(4227200));
  outro->setPalette(po);
}

void TfrmRQ_Entr_Nota_Fiscal::MostraCartaoItens() {
  cardItens->setCurrentWidget(cardItensPrincipal);
  DestacaPainel(pnselItens, pnDesossa);
}

void TfrmRQ_Entr_Nota_Fiscal::MostraCartaoDesossa() {
  cardItens->setCurrentWidget(cardDesossa);
  DestacaPainel(pnDesossa, pnselItens);
}

void TfrmRQ_Entr_Nota_Fiscal::EditaProdutoDoItem() {
  // The quick product registration is opened by class name; until its form exists this does
  // nothing.
  TPreparoFormulario preparo;
  try {
    // The exception for an unavailable form is the one swallowed below; another failure inside the
    // dialog reaches the caller.
    abremodal(QStringLiteral("TfrmCad_Produtos_Fast"), preparo);
  } catch (const EFormularioIndisponivel&) {
  }
}

namespace {
void abrePorClasse(const QString& classe, zun::data::TDataSet* reabrir) {
  try {
    abremodal(classe);
  } catch (const EFormularioIndisponivel&) {
    // Until its registry exists the button does nothing.
    return;
  }
  // The list is closed and opened again to show what was registered in the dialog. This happens
  // after any close of the dialog, since its result is not looked at; a null `reabrir` skips it.
  if (reabrir) {
    reabrir->Close();
    reabrir->Open();
  }
}
}  // namespace

void TfrmRQ_Entr_Nota_Fiscal::AbreSituacoesTributarias(zun::data::TDataSet* reabrir) {
  abrePorClasse(QStringLiteral("tfrmcadastrositributaria"), reabrir);
}

void TfrmRQ_Entr_Nota_Fiscal::AbreFormasDePagamento(zun::data::TDataSet* reabrir) {
  abrePorClasse(QStringLiteral("tfrmeditarformadepagamento"), reabrir);
}

// ---- keys and closing

bool TfrmRQ_Entr_Nota_Fiscal::teclaDoFormulario(QKeyEvent* k) {
  // Returns true even when the action is missing, disabled or hidden: the key is taken as handled
  // and does not reach the control with the focus.
  const auto dispara = [this](QAction* a) {
    if (a && a->isEnabled() && a->isVisible()) a->trigger();
    return true;
  };
  // Keys of the numeric pad carry a modifier of their own, which is removed so that they compare
  // as plain keys.
  const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
  if (m == Qt::ControlModifier && k->key() == Qt::Key_E) return dispara(actEtiquetaRapida);
  // The comparison with Control is exact, so Ctrl+Shift+E ends here as well. Combinations not
  // handled go on to the control.
  if (m != Qt::NoModifier) return false;
  switch (k->key()) {
    case Qt::Key_F1:
      return dispara(actNovo);
    case Qt::Key_F2:
      return dispara(actEditaProduto);
    case Qt::Key_F3:
      return dispara(actSalvar);
    case Qt::Key_F9:
      return dispara(actConverterVenda);
    case Qt::Key_F5:
      // The same choice as in actAtualizaCalculos: totals on the edit page, the search elsewhere.
      // The key is consumed even if the callback is not set.
      if (PaginaAtual() == QLatin1String("EDICAO")) {
        if (AtualizaTotaisNota) AtualizaTotaisNota();
      } else if (Pesquisar) {
        Pesquisar();
      }
      return true;
    case Qt::Key_F10:
      // F10 is taken on the first tab of the edit page; elsewhere it is passed on.
      if (PaginaAtual() == QLatin1String("EDICAO") && pgEdicao->currentWidget() == tapEditaNota) {
        if (NovoProdutoRapido) NovoProdutoRapido();
        return true;
      }
      return false;
    case Qt::Key_Escape:
      // Goes through closeEvent, which refuses while a document is being edited.
      close();
      return true;
    default:
      return false;
  }
}

// Tells eventFilter which events to hold back while the hidden pages are missing.
bool TfrmRQ_Entr_Nota_Fiscal::entradaDaJanela(QObject* alvo, QEvent* evento) const {
  // Limited to operator input. Paint events and queued calls have to pass, because the first paint
  // and the call it queues are what builds the missing pages.
  switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      break;
    default:
      return false;
  }
  // The window's own widgets and popup menus, and its actions (a shortcut comes to the action);
  // not a dialog above it.
  if (auto* w = qobject_cast<QWidget*>(alvo)) {
    QWidget* janela = w->window();
    // A popup menu is a window of its own, so it is recognised by its descent from this window. A
    // dialog fails both tests and keeps its input.
    return janela == this || (qobject_cast<QMenu*>(janela) && descendente(janela));
  }
  return qobject_cast<QAction*>(alvo) && descendente(alvo);
}

bool TfrmRQ_Entr_Nota_Fiscal::eventFilter(QObject* alvo, QEvent* evento) {
  // Until the hidden pages exist no handler may run.
  if (paginasPendentes_ && entradaDaJanela(alvo, evento)) return true;
  // Labels have no clicked signal, so the release of the mouse over one of them serves as the
  // click.
  if (evento->type() == QEvent::MouseButtonRelease) {
    if (alvo == pnselItens) MostraCartaoItens();
    if (alvo == pnDesossa) MostraCartaoDesossa();
  }
  // The purchase/sale number label: the document's key as its hint, copied when clicked.
  if ((evento->type() == QEvent::Enter || evento->type() == QEvent::MouseButtonRelease) &&
      alvo->objectName() == QLatin1String("lbNumeroCompra") && TBNotas_Lancadas &&
      TBNotas_Lancadas->Active() && !TBNotas_Lancadas->IsEmpty()) {
    const QString chave = TBNotas_Lancadas->FieldByName(QStringLiteral("CODVENDA")).AsString();
    if (auto* rotuloNumero = qobject_cast<QWidget*>(alvo)) rotuloNumero->setToolTip(chave);
    // Entering the label only updates the hint; the clipboard is written when the mouse is
    // released.
    if (evento->type() == QEvent::MouseButtonRelease) QApplication::clipboard()->setText(chave);
  }
  if (evento->type() != QEvent::KeyPress) return QMainWindow::eventFilter(alvo, evento);
  // The form sees the keys before its controls (not those of a dialog above it).
  auto* w = qobject_cast<QWidget*>(alvo);
  // Keys meant for another window, or pressed while a modal dialog is open, go on untouched.
  // Without this test Escape in a dialog would close the workbench.
  if (!w || w->window() != this || QApplication::activeModalWidget()) return false;
  // True stops the key before the control sees it; false lets the control handle it as usual.
  return teclaDoFormulario(static_cast<QKeyEvent*>(evento));
}

void TfrmRQ_Entr_Nota_Fiscal::closeEvent(QCloseEvent* e) {
  if (emEdicao()) {
    messagedlgs(
        QStringLiteral("A nota está em edição, é necessário finalizar a edição antes de fechar o sistema."),
        mtError, {mbOK});
    // Ignoring the event keeps the window open, so the operator can save or cancel first.
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
  // The quit is left to the event loop so that the closing finishes first. Asking for it
  // explicitly ends the program even if another window, such as frmStatus, still exists.
  if (e->isAccepted()) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// ---- timer, update, about

void TfrmRQ_Entr_Nota_Fiscal::tmUpdateTimer() {
  if (!standalone_) return;
  // Stopped before the check starts, so a slow check cannot be joined by a second one when the
  // interval runs out again.
  tmUpdate->stop();
  // The check runs on a worker and starts the timer again when it ends (VerificacaoConcluida).
  try {
    Update->VerificaUpdate();
  } catch (...) {
    // If the check could not even start, the signal that restarts the timer may not come; without
    // this line there would be no further attempts.
    tmUpdate->start();
  }
}

void TfrmRQ_Entr_Nota_Fiscal::Atualizar() {
  TPreparoFormulario preparo;
  preparo.propriedades.insert(QStringLiteral("ArquivodeOrigem"), QStringLiteral("Update_NFe.exe"));
  // The values travel by property name, because the form is opened by its class name. The
  // destination joins PastaPacotes and the file name with no separator between them, so the folder
  // has to end with one.
  preparo.propriedades.insert(
      QStringLiteral("ArquivodeDestino"),
      zun::update::TConfigUpdate::Le().PastaPacotes + QStringLiteral("Update_NFe.exe"));
  abremodal(QStringLiteral("TfrmUpdateRapido"), preparo);
}

void TfrmRQ_Entr_Nota_Fiscal::SobreOSistema() {
  messagedlgs(QStringLiteral("ZUN - NFe\nEmissor de NF-e e entrada de notas e compra de produtos.\n"
                             "Vek Retaguarda para Linux."),
              mtInformation, {mbOK});
}

// ---- status window of the fiscal component

QString TfrmRQ_Entr_Nota_Fiscal::TextoDoStatus(TStatusOvNFe status) {
  for (const auto& l : kTextosStatus)
    if (l.status == status) return QString::fromUtf8(l.texto);
  return {};
}

void TfrmRQ_Entr_Nota_Fiscal::OvNFe1StatusChange(TStatusOvNFe status) {
  const QString texto = TextoDoStatus(status);
  if (!texto.isEmpty()) {
    // No parent, so it is a window of its own and is placed by screen coordinates below.
    if (!frmStatus) frmStatus = new TfrmStatus(nullptr);
    frmStatus->lblStatus->setText(texto);
    // Centres the status over the workbench. With the workbench at (0, 0) and 1024 by 700, its
    // centre is (511, 349); less (240, 22), the middle of a 481 by 45 window, the status goes to
    // (271, 327).
    frmStatus->move(geometry().center() - frmStatus->rect().center());
    TUIServicos::Atual().Mostrar(*frmStatus);
    frmStatus->raise();
  } else if (status == stIdle && frmStatus) {
    frmStatus->hide();
  }
  // Lets the text be painted while a fiscal operation holds the thread. Other waiting events,
  // input among them, run here too, so handlers can be entered in the middle of that operation.
  QCoreApplication::processEvents();
}

// ---- start-up, login and rights

void TfrmRQ_Entr_Nota_Fiscal::UserControl1StartApplication() {
  // "MASTER" in a parameter: no login; otherwise the standalone program asks for one (in
  // developer mode it first tries the developer's login).
  loginNoInicio_ = !semLogin_ && NomeExecutavel() == kStandalone;
}

void TfrmRQ_Entr_Nota_Fiscal::IniciaSessao() {
  // Lowers the mark set in CriaNaPartida, before any login dialog opens.
  setProperty(TRoteiroPrograma::kIniciando, false);
  if (!RQDados) return;
  controle_ = std::make_unique<TControleUsuarios>(*RQDados);
  // Comes before the first login or record of a session, which rely on these tables.
  controle_->PreparaTabelas();
  if (semLogin_) {
    controle_->RegistraInicioSemLogin(parametroMaster_);
    // DireitoDe now accepts every name without looking at direitos_. No user is set, so
    // TrocarSenha does nothing in such a session.
    todosDireitos_ = true;
    AtualizaAcoes();
    return;
  }
  if (!loginNoInicio_) {
    // Outside the standalone program there is no login here and nothing is restricted.
    todosDireitos_ = true;
    AtualizaAcoes();
    return;
  }
  // A developer's login that is refused is not reported; the normal dialog follows.
  if (controle_->ModoDesenvolvedor()) {
    TControleUsuarios::TUsuario u;
    if (controle_->Entrar(controle_->UsuarioDesenvolvedor(), controle_->SenhaDesenvolvedor(), u) ==
        TControleUsuarios::TResultado::Aceito) {
      concluiLogin(u.codusuario, u.nome, u.login, u.privilegiado);
      return;
    }
  }
  pedeLogin();
}

void TfrmRQ_Entr_Nota_Fiscal::pedeLogin() {
  // This must be settled before the login dialog. Cancelling leaves the password undefined and
  // ends the program.
  if (controle_->PrecisaSenhaAdmin()) {
    TfrmSenhaAdmin senha(QStringLiteral("Senha do administrador"),
                         QStringLiteral("Defina a senha do usuário Admin"), this);
    if (TUIServicos::Atual().ExecutarModal(senha) != QDialog::Accepted) {
      // The quit is queued so that this method and its callers return before the event loop ends.
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      return;
    }
    controle_->DefineSenhaAdmin(senha.NovaSenha());
  }
  TControleUsuarios::TUsuario u;
  TfrmLogin login(
      [this, &u](const QString& l, const QString& s) {
        // `u` is held by reference and outlives the modal dialog. Entrar fills it, and for an
        // expired password too its codusuario is used just below to store the new one.
        const auto r = controle_->Entrar(l, s, u);
        if (r == TControleUsuarios::TResultado::Aceito) return true;
        if (r == TControleUsuarios::TResultado::SenhaExpirada) {
          TfrmSenhaAdmin nova(QStringLiteral("Senha expirada"), TControleUsuarios::Motivo(r), this);
          // Giving up the new password returns false, so the login dialog stays open for another
          // attempt.
          if (TUIServicos::Atual().ExecutarModal(nova) != QDialog::Accepted) return false;
          controle_->TrocaSenha(u.codusuario, nova.NovaSenha());
          // The new password is accepted as the login; Entrar is not called a second time.
          return true;
        }
        messagedlgs(TControleUsuarios::Motivo(r), mtError, {mbOK});
        return false;
      },
      this);
  if (TUIServicos::Atual().ExecutarModal(login) != QDialog::Accepted) {
    // Without a login the program does not go on.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return;
  }
  // Reached after an accepted attempt, so `u` holds the user who entered and not one refused
  // earlier.
  concluiLogin(u.codusuario, u.nome, u.login, u.privilegiado);
}

void TfrmRQ_Entr_Nota_Fiscal::concluiLogin(int codusuario, const QString& nome, const QString& login,
                                           bool privilegiado) {
  // The order matters from here on: the entry is recorded, the current user set, the rights read,
  // and AtualizaAcoes called once those rights are in direitos_.
  controle_->RegistraEntrada({codusuario, nome, login, privilegiado});
  RQDados->codigousuarioatual = codusuario;
  RQDados->TBUsuarios->Close();
  // A parameter takes effect when the query is opened, hence the close before and the open after.
  RQDados->TBUsuarios->ParamByName(QStringLiteral("CODUSUARIO")).SetAsInteger(codusuario);
  RQDados->TBUsuarios->Open();
  direitos_ = controle_->Direitos(codusuario, nomesDireitos_);
  // Ends the free access of an earlier state: from now on direitos_ decides what this user can do.
  todosDireitos_ = false;
  UserControl1LoginSucess(codusuario, nome);
  AtualizaAcoes();
  emit UsuarioAlterado(codusuario);
}

void TfrmRQ_Entr_Nota_Fiscal::UserControl1LoginSucess(int codusuario, const QString& nome) {
  pnUsuario->setText(QStringLiteral("Usuário: ") + nome);
  TLXQuery q(RQDados, RQDados->ZConnection1);
  q.SetSQL(QStringLiteral("select codnivel, socio, iddesconto from usuarios where codusuario=:codusuario"));
  q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  q.Open();
  // If no row is found the three values stay as they were; after a log-off that is zero, set by
  // DesconectarUsuario.
  if (!q.IsEmpty()) {
    varVendedorCODNIVEL = q.FieldByName(QStringLiteral("codnivel")).AsInteger();
    varVendedorSOCIO = q.FieldByName(QStringLiteral("socio")).AsInteger();
    varVendedorIDDESCONTO = q.FieldByName(QStringLiteral("iddesconto")).AsInteger();
  }
  q.Close();
  // The chosen store becomes the current store of every per-store query.
  const int loja = RQDados->selecionarempresa();
  // The number chosen serves as both company and store.
  RQDados->varcodigoempresaatual = loja;
  RQDados->varcodigolojaatual = loja;
  // Opened again with the new store, since the title below takes NOMEFANTASIA from it.
  RQDados->TBConfig->Close();
  RQDados->TBConfig->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
  RQDados->TBConfig->Open();
  RQDados->validaconfig();
  const QString fantasia = RQDados->TBConfig->IsEmpty()
                               ? QString()
                               : RQDados->TBConfig->FieldByName(QStringLiteral("NOMEFANTASIA")).AsString();
  // Replaces the title given by aplicaModo. A store named "Loja A" gives "Vek Retaguarda (Loja
  // A)"; without a configuration row the parentheses stay empty.
  setWindowTitle(QStringLiteral("Vek Retaguarda (") + fantasia + QLatin1Char(')'));
  seguirLoja();
}

void TfrmRQ_Entr_Nota_Fiscal::seguirLoja() {
  // The workbench's own store datasets and its list follow the chosen store when it is another
  // than the one they show; a document being edited keeps them until it is saved or cancelled, so
  // that a log-off and a login in the middle of an edit lose nothing of it.
  if (!RQDados || emEdicao() || RQDados->varcodigolojaatual == lojaDosDados_) return;
  // Updated before the signal, so a handler that led back here would find nothing to do. If store
  // 1 is shown and 2 is chosen, the value becomes 2, ConfigLoja opens again and LojaEscolhida
  // carries 2.
  lojaDosDados_ = RQDados->varcodigolojaatual;
  if (ConfigLoja) ConfigLoja->Abrir();
  emit LojaEscolhida(lojaDosDados_);
}

void TfrmRQ_Entr_Nota_Fiscal::DesconectarUsuario() {
  if (!controle_) return;
  // The exit is recorded before the current user is cleared below.
  controle_->RegistraSaida();
  RQDados->codigousuarioatual = 0;
  varVendedorCODNIVEL = varVendedorSOCIO = varVendedorIDDESCONTO = 0;
  pnUsuario->setText(QStringLiteral("Usuário:"));
  direitos_.clear();
  todosDireitos_ = false;
  AtualizaAcoes();
  emit UsuarioAlterado(0);
  // Refusing the new login ends the program, as at the start. A document being edited is not
  // cancelled by the disconnection.
  pedeLogin();
}

void TfrmRQ_Entr_Nota_Fiscal::TrocarSenha() {
  // Without a logged user, as in a session started with "MASTER", there is no password to change.
  if (!controle_ || !RQDados || RQDados->codigousuarioatual <= 0) return;
  const int cod = RQDados->codigousuarioatual;
  // The function given as last argument makes the dialog ask for the current password and check it
  // against this user.
  TfrmSenhaAdmin d(QStringLiteral("Trocar Senha"), QStringLiteral("Defina sua nova senha"), this,
                   [this, cod](const QString& atual) { return controle_->ConfereSenhaDe(cod, atual); });
  if (TUIServicos::Atual().ExecutarModal(d) != QDialog::Accepted) return;
  controle_->TrocaSenha(cod, d.NovaSenha());
  messagedlgs(QStringLiteral("Senha alterada."), mtInformation, {mbOK});
}

void TfrmRQ_Entr_Nota_Fiscal::Usuarios() {
  // LigaPorta already asks for this right; it is asked here too, so another caller of the method
  // passes the same check.
  if (!controle_ || !Autoriza(QStringLiteral("mnUsuarios"))) return;
  TControleUsuarios::TOperador operador;
  operador.codusuario = RQDados->codigousuarioatual;
  operador.login =
      RQDados->codigousuarioatual > 0 ? controle_->LoginDe(RQDados->codigousuarioatual) : QString();
  operador.privilegiado = todosDireitos_ || controle_->Privilegiado(operador.codusuario);
  // A privileged operator is given the whole rights list; others pass just the rights they hold.
  operador.direitos =
      operador.privilegiado ? QSet<QString>(nomesDireitos_.begin(), nomesDireitos_.end()) : direitos_;
  TfrmUsuarios d(*controle_, nomesDireitos_, operador, this);
  TUIServicos::Atual().ExecutarModal(d);
  // The operator may have changed their own rights in the dialog, so they are read again and
  // applied at once. Without a logged user there are none to read.
  if (RQDados->codigousuarioatual > 0) {
    direitos_ = controle_->Direitos(RQDados->codigousuarioatual, nomesDireitos_);
    AtualizaAcoes();
  }
}

void TfrmRQ_Entr_Nota_Fiscal::MotivosEstoque() {
  tfrmRQMotivosEntrada f(this);
  f.SetEs(1);
  TUIServicos::Atual().ExecutarModal(f);
  // The entry reasons offered on the note are read again, with those just added.
  ConfigLoja->TBMotivosCombo->Close();
  ConfigLoja->TBMotivosCombo->Open();
}

// The doors are searched first, then the actions, which are their own right: "mnCancelarNFe" gives
// "actCancelarNFEcomXML", "actNovo" gives "actNovo", and "mnTrocarSenha", found in neither, gives
// an empty text.
QString TfrmRQ_Entr_Nota_Fiscal::DireitoDaPorta(const QString& porta) {
  for (const TPorta& p : kPortas)
    if (porta == QLatin1String(p.porta)) return QLatin1String(p.direito);
  for (const TDefinicaoAcao& d : kAcoes)
    if (porta == QLatin1String(d.nome)) return porta;
  return {};
}

QStringList TfrmRQ_Entr_Nota_Fiscal::NomesDosDireitos() const { return nomesDireitos_; }

bool TfrmRQ_Entr_Nota_Fiscal::DireitoDe(const QString& acao) const {
  const QString direito = DireitoDaPorta(acao);
  // An empty right means that the door is not guarded and is open to everyone.
  return direito.isEmpty() || todosDireitos_ || direitos_.contains(direito);
}

// Silent when the right is held; otherwise it tells the operator and returns false, so callers
// need show nothing more.
bool TfrmRQ_Entr_Nota_Fiscal::Autoriza(const QString& porta) {
  if (DireitoDe(porta)) return true;
  QString legenda = porta;
  // If no action has that name, the message quotes the door's name itself.
  if (const QAction* a = findChild<QAction*>(porta)) legenda = a->text();
  // The mnemonic mark is removed for the message: "&Usuários" is shown as "Usuários".
  legenda.remove(QLatin1Char('&'));
  messagedlgs(QStringLiteral("Acesso negado: o usuário não tem direito a \"") + legenda.trimmed() +
                  QStringLiteral("\"."),
              mtWarning, {mbOK});
  return false;
}

void TfrmRQ_Entr_Nota_Fiscal::LigaPorta(const QString& porta, std::function<void()> operacao) {
  auto* a = findChild<QAction*>(porta);
  // A name without an action is ignored silently, so the entry must exist before its door is
  // connected.
  if (!a) return;
  // Actions stay out of portas_ because AtualizaAcoes already goes through them in nomesAcoes_. An
  // unguarded entry is left out too and keeps its own enabled state.
  if (!DireitoDaPorta(porta).isEmpty() && !acoes_.contains(porta)) portas_.insert(porta, a);
  // The right is asked again at the moment of the click, whatever the enabled state says.
  // Connections add up: calling this twice for one door would run both operations.
  connect(a, &QAction::triggered, this, [this, porta, op = std::move(operacao)] {
    if (Autoriza(porta)) op();
  });
}

// Must be called after any change of the rights, the page or the document. An entry is enabled
// when the user has the right and the document's state allows it; either one alone is not enough.
void TfrmRQ_Entr_Nota_Fiscal::AtualizaAcoes() {
  // Without the callback the state restricts nothing. A name missing from the hash counts as
  // allowed, so EstadoDasAcoes needs to list just what it forbids.
  const QHash<QString, bool> estado = EstadoDasAcoes ? EstadoDasAcoes() : QHash<QString, bool>();
  for (const QString& nome : nomesAcoes_)
    acoes_.value(nome)->setEnabled(DireitoDe(nome) && estado.value(nome, true));
  for (auto it = portas_.cbegin(); it != portas_.cend(); ++it)
    if (it.value()) it.value()->setEnabled(DireitoDe(it.key()) && estado.value(it.key(), true));
}
