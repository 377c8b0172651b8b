#pragma once
// The NF-e workbench, the program's main window: its modes by executable name, the start-up
// login and store choice with the user's rights, the pages and the ribbon, every action and
// menu entry, the key map, the closing rules, the update panel and the status window of the
// fiscal component. The other workbench parts plug their panels into its pages.
#include <QHash>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

#include "fiscal/util/enumeracoesnfe.h"
#include "workbench/cancelamentonfe.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QLineEdit;
class TControllerUPDate;
class TNotasLancadas;
class TPainelCabecalho;
class TPainelNotas;
class TPainelTransportadora;
class TItensNota;
class TPainelItens;
class TPainelDesossa;
class TVisaoDesossa;
class TPainelParcelas;
class TEmissaoNFe;
class TCamposVendaDataSet;
class NotaFiscal;
class QToolButton;
class TComponenteNFe;
class TConfigLoja;
class TConfiguracaoNFe;
class TControleUsuarios;
class TOvNFe;
class TPaginaConfiguracoesNFe;
class TCartasCorrecao;
class TPainelCartaCorrecao;
class TEventosPendentes;
class TNumeracaoNFe;
struct TEnvioEvento;
struct TConfigEmailNFe;
namespace zun::data {
class TDataSet;
}

// The status window of the fiscal component: a borderless bar centred on the main window.
class TfrmStatus : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmStatus(QWidget* parent = nullptr);
  QLabel* lblStatus;
};
// The one status window, made on first use and kept for the program's life.
extern TfrmStatus* frmStatus;

class TfrmRQ_Entr_Nota_Fiscal : public QMainWindow {
  Q_OBJECT
 public:
  // When the window builds its hidden pages and reads the data it shows at start
  // (CarregaDadosIniciais): while it is made (a form opened by its class name), or right after its
  // first paint (the program's start: the window is made with what that paint shows, the frame,
  // the ribbon, the menus, the status bar and the page "PESQUISA" with its list, and is on screen
  // at once; the pages "EDICAO" and "NFEFERRAMENTAS" follow, then its list fills in, before the
  // login). Until those pages exist the window takes no input.
  enum class TCargaInicial { NaCriacao, AposPintura };

  // argumentos: the program's command line (without the program itself).
  explicit TfrmRQ_Entr_Nota_Fiscal(QWidget* parent = nullptr, const QStringList& argumentos = {},
                                   TCargaInicial carga = TCargaInicial::NaCriacao);
  ~TfrmRQ_Entr_Nota_Fiscal() override;

  // The program's main window, not yet shown: it is on screen at once, and right after its first
  // paint come its hidden pages, the data module's connection check and upkeep left for later
  // (TRQDados::ConcluiPartida), the window's data (its list fills in) and then the login (or the
  // start without one). A failure of the upkeep is shown and ends the program with 1; the
  // connection form left unsaved ends it quietly with 0; either way the window reads nothing more
  // and no session starts.
  static TfrmRQ_Entr_Nota_Fiscal* CriaNaPartida(const QStringList& argumentos);

  // The running executable's file name in upper case ("ZUNNFE.EXE" for the standalone program;
  // a Linux executable without an ending counts as if it had ".EXE").
  static QString NomeExecutavel();
  // True when the executable is the standalone NF-e program.
  bool Standalone() const { return standalone_; }
  // True when no login is asked at start ("MASTER" in any parameter, in any case).
  bool SemLogin() const { return semLogin_; }
  // Developer mode: the workstation setting "Modo desenvolvedor" of the security key is "1".
  static bool ModoDesenvolvedor();

  QString TipoEntrada_Saida;
  QString PaginaAnterior;
  int varVendedorCODNIVEL = 0;
  int varVendedorSOCIO = 0;
  int varVendedorIDDESCONTO = 0;

  // --- the action list (ActionManager1): each action is a right of the users
  QStringList ActionManager1() const;
  QAction* Acao(const QString& nome) const;
  QAction *actNovo = nullptr, *actEditaProduto = nullptr, *actExcluir = nullptr, *actFechar = nullptr,
          *actSalvar = nullptr, *actCancelar = nullptr, *actConverterVenda = nullptr,
          *actEtiquetaRapida = nullptr, *actExibirRetornoNota = nullptr, *actDesconto = nullptr,
          *actSalvarConfiguracoesNFE = nullptr, *actCancelarAlteracoes = nullptr, *actStatusServico = nullptr;
  // The status bar's recalculation (not a right).
  QAction* actAtualizaCalculos = nullptr;

  // --- menus
  QMenu *mnEdicao = nullptr, *mnFerramentas = nullptr, *mnSeguranca = nullptr, *mnSobre = nullptr;
  QMenu *popCancelar = nullptr, *popFerramentas = nullptr, *popImportar = nullptr, *popImprimir = nullptr,
        *popGrid = nullptr;

  // --- ribbon, pages and tabs
  QTabWidget* bsRibbon1 = nullptr;
  QWidget *rbpEdicao = nullptr, *rbpConfiguraNFE = nullptr;
  QToolButton *btnCancelarRibbon = nullptr, *btnFerramentas = nullptr, *btnImportar = nullptr,
              *btnImprimir = nullptr;
  QStackedWidget* Notebook1 = nullptr;
  QTabWidget* pgEdicao = nullptr;
  QWidget *tapEditaNota = nullptr, *tabProdutos = nullptr, *tabTransportadora = nullptr,
          *tabParcelas = nullptr, *tabPrecificacao = nullptr, *tabCartaCorrecao = nullptr,
          *tabReferencias = nullptr, *tabInfComplementares = nullptr;
  QTabWidget* pgReferencias = nullptr;
  QStackedWidget* cardItens = nullptr;
  QWidget *cardItensPrincipal = nullptr, *cardDesossa = nullptr;
  QLabel *pnselItens = nullptr, *pnDesossa = nullptr;
  QWidget *pnTotais = nullptr, *pnNumeroChave = nullptr;
  QTabWidget* pgGerenciaNFE = nullptr;
  QWidget *tabConfigurarNFE = nullptr, *tabGerenciarNFE = nullptr;
  QPlainTextEdit* memoResposta = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

  // --- status bar and update panel
  QLabel *pnTotalNota = nullptr, *pnRelogio = nullptr, *pnUsuario = nullptr;
  QStackedWidget* crdUpdate = nullptr;
  QWidget *crdAtualizacao = nullptr, *crdProgressoUpdate = nullptr, *crdConcluido = nullptr;
  QLabel *lbStatusUpdate = nullptr, *lbProgresso = nullptr;
  QCheckBox* chkAtaoterminar = nullptr;
  QPushButton *btnIniciaAtualizacao = nullptr, *btnConcluiAtualizacao = nullptr;
  QProgressBar* pgbAtualizar = nullptr;
  QTimer* tmUpdate = nullptr;
  // The self-update over the update panel; its check ends with the timer started again.
  TControllerUPDate* Update = nullptr;

  // The header dataset of the documents (the documents' part); null without a data module.
  zun::data::TDataSet* TBNotas_Lancadas = nullptr;
  // The documents: the header dataset with its person and carrier, the list on "PESQUISA", the
  // header on "Cliente/Fornecedor", the carrier on "Transportadora" (null without a data module).
  TNotasLancadas* Notas = nullptr;
  TPainelNotas* PainelNotas = nullptr;
  TPainelCabecalho* PainelCabecalho = nullptr;
  TPainelTransportadora* PainelTransportadora = nullptr;
  // The items of the document on "Produtos" and the cut view of the selected item (null without a
  // data module).
  TItensNota* Itens = nullptr;
  TPainelItens* PainelItens = nullptr;
  TVisaoDesossa* VisaoDesossa = nullptr;
  TPainelDesossa* PainelDesossa = nullptr;
  // TBProdEntradaAfterOpen and DTProdEntDataChange: the cut view of the selected item, the
  // "Desossa" tab only when it has cut lines, and the view's title.
  void AtualizaDesossaDoItem();
  // The number/key bar of "EDICAO".
  QLabel *lbNumeroCompra = nullptr, *lbNumeroNota = nullptr;
  QLineEdit *edNumeroNota = nullptr, *edChaveNFe = nullptr;
  // "&Editar [F2]": the current document into editing on its header tab.
  void EditaNota();
  // "&Salvar [F3]": posts the header (its before-post rules run).
  void GravaNota();
  // "&Excluir": an authorised NF-e is refused; otherwise, after the question, kind 9.
  void ExcluiNota();
  // Dt_Notas_LancDataChange applied: captions, visible and enabled controls and menu entries and
  // the header's lock; the actions' part goes to AtualizaAcoes with the user's rights.
  QHash<QString, bool> StatusNotas();

  // --- pages
  QString PaginaAtual() const;
  void MostraPagina(const QString& nome);
  void MostraPaginaPorEstado();
  void CancelaEdicao();
  void NovaNota();
  void bsRibbon1Change(int indice);
  void MostraCartaoItens();
  void MostraCartaoDesossa();
  // Paints the shown card's panel and the other one.
  void DestacaPainel(QLabel* destacado, QLabel* outro);
  void EditaProdutoDoItem();
  // The buttons beside the tax-situation and the payment-method boxes: the registry (opened by
  // class name; nothing until it exists), then `reabrir` is reopened.
  void AbreSituacoesTributarias(zun::data::TDataSet* reabrir);
  void AbreFormasDePagamento(zun::data::TDataSet* reabrir);

  // --- start-up, login and rights
  // The start hook of the rights: login at start or not, and the developer login.
  void UserControl1StartApplication();
  // Runs the start-up login (or the start without one) once the window is up.
  void IniciaSessao();
  // The data shown at start: the store's configuration row, payment methods and stock-entry
  // reasons, the items page's tax situations and the document list.
  void CarregaDadosIniciais();
  // True while a load after the first paint has not run yet.
  bool CargaPendente() const { return cargaPendente_; }
  // True until the hidden pages are built (only with AposPintura, until the first paint's load).
  bool PaginasPendentes() const { return paginasPendentes_; }
  // Called by a handler of CargaIniciada whose work failed: the load stops there (no data is read
  // and CargaConcluida does not come, so neither does the session).
  void CancelaCarga() { cargaCancelada_ = true; }
  // After a successful login: the user's level, the store choice and the caption.
  void UserControl1LoginSucess(int codusuario, const QString& nome);
  // "Desconectar usuário": log-off, then the login again.
  void DesconectarUsuario();
  void TrocarSenha();
  void Usuarios();
  // "Motivos de movimentação de estoque": the reasons registry for entry reasons, then the
  // entry reasons read again.
  void MotivosEstoque();
  // --- the one guard of every door
  // The right a door needs: an action's own name; for a menu entry that reaches an action's
  // operation ("Gerar XML", "Inutilizar"...) that action's; for a door with a right of its own
  // ("&Usuários", "Atualizar", the reports of "&Imprimir") the door's name; empty for a door that
  // needs none.
  static QString DireitoDaPorta(const QString& porta);
  // The rights the users dialog grants: the actions', then those of the doors with their own.
  QStringList NomesDosDireitos() const;
  // Whether the logged-in user may use the action or door (every right without a login).
  bool DireitoDe(const QString& acao) const;
  // The guard every door passes: true when the logged-in user holds the door's right; otherwise
  // "Acesso negado" is shown and false returned.
  bool Autoriza(const QString& porta);
  // Wires an operation to a door of the window (a menu entry or action by object name): its
  // trigger runs the operation only through Autoriza, and AtualizaAcoes keeps the door enabled
  // only with its right. Later parts wire their menu entries with it.
  void LigaPorta(const QString& porta, std::function<void()> operacao);
  // The one place that decides whether each action is enabled: the document status (when the
  // document part gives it) and the user's right together.
  void AtualizaAcoes();
  // The document part's status of the actions, by name (empty: enabled as far as it goes).
  std::function<QHash<QString, bool>()> EstadoDasAcoes;

  // The mode of an executable name: captions, menus and panels of the standalone program.
  void aplicaModo(const QString& nomeExecutavel);

  // The fiscal component's status change: the status window.
  void OvNFe1StatusChange(TStatusOvNFe status);
  static QString TextoDoStatus(TStatusOvNFe status);

  // --- the NF-e component and its settings
  // The program folder (the data module's): the settings file, the DANFE's folders.
  QString PastaPrograma() const;
  // The workbench's NF-e component, with its DANFE printer and mailer.
  TOvNFe* OvNFe1 = nullptr;
  // The form's store datasets: TBConfig, TBFormasPagamento, TBMotivosCombo (null without a
  // data module).
  TConfigLoja* ConfigLoja = nullptr;
  // The seven tabs of "Configurar NFE".
  TPaginaConfiguracoesNFe* PaginaConfiguracoes = nullptr;
  void PreparaConfiguracaoNFe();
  // Reads the settings file into the page and the component; its warnings are shown.
  void LerConfiguracaoNFe();
  // Writes the page into the settings file, posts the store's row and writes the workstation's
  // "Ignora Lançamento no Financeiro".
  void GravarConfiguracaoNFe();
  // Ribbon "&Salvar" and "&Cancelar" of "&Configurações".
  void SalvarConfiguracoesNFE();
  void CancelarAlteracoes();
  // "Status do Serviço": saves and applies the settings, then asks the service's status;
  // "<cStat> - <xMotivo>".
  QString StatusDoServico();

  // --- the NF-e road
  // The "Parcelas" tab with its plan (null without a data module).
  TPainelParcelas* PainelParcelas = nullptr;
  // Set by "Gerar XML": the next confirmation builds, signs and saves the note without sending.
  bool GerarNovoXMLdaNota = false;
  // "Confirmar [F9]": an authorised note is reprinted from its stored XML (after the question);
  // the standalone program issues the NF-e; any other program confirms the purchase.
  void ConfirmaDocumento();
  // "Criar e enviar NFe": the road of the current document; true when authorised and completed.
  bool EnviaNFe();
  // "Enviar NFe Email" > "Nota Atual" and "Escolher XML".
  void EnviaEmailNotaAtual();
  void EnviaEmailEscolherXML();
  // The road over the current header (put into edit mode) with the settings of the page.
  std::unique_ptr<TEmissaoNFe> NovaEmissao();
  // The DANFE print of the road (empty: the note's printer); a test logs it.
  std::function<void(NotaFiscal&)> ImprimeDANFE;
  // The purchase confirmation (the purchase import part fills it); empty: nothing.
  std::function<void()> ConfirmaCompra;

  // Routines that later parts fill (search, totals, quick product); empty: nothing.
  std::function<void()> Pesquisar;
  std::function<void()> AtualizaTotaisNota;
  std::function<void()> NovoProdutoRapido;

  void SobreOSistema();
  void Atualizar();

  // --- the NF-e file tools and the authority's answers
  // The tools' file chooser: titled "Selecione a NFE" (or `titulo`), with the NF-e files
  // ("-nfe.xml"), the XML files and all files (`soXML`: the XML files and all files), names
  // matched in any case; it starts at `inicio` (a folder, or a file proposed by name) or else in
  // the engine's folder of saved files (PathSalvar). Empty when cancelled.
  QString EscolheArquivoNFe(const QString& inicio = {}, const QString& titulo = {}, bool soXML = false);
  // The current document's XML file: the settings' NF-e folder + ARQUIVONFE + "-nfe.xml".
  QString ArquivoNFeNotaAtual() const;
  // The chooser in the settings' NF-e folder with the current document's file proposed; a chosen
  // file is loaded into the emptied note list. False when cancelled or when the file holds no note
  // (the list is left empty).
  bool EscolheXMLNotaAtual();
  // Shows an answer of the authority: "temp.xml" in the program's folder receives it in UTF-8,
  // `navegador` (WBResposta unless another is given) shows it indented without its signatures,
  // and memoResposta its status line (`status`, or the answer's own "<cStat> - <xMotivo>").
  void MostraRespostaXML(const QString& texto, QPlainTextEdit* navegador = nullptr,
                         const QString& status = {});
  // The answer viewer of "Gerenciar NFE" (read-only).
  QPlainTextEdit* WBResposta = nullptr;

  // --- cancellation, correction letters, recipient events and queries, voiding, renumbering
  // The current store (the data module's).
  int LojaAtual() const;
  // The moment events, letters and voidings are sent at: the store's clock (a test sets another).
  QDateTime AgoraDaLoja() const;
  std::function<QDateTime()> RelogioEventos;
  // The time of day the renumbering's service code is built from (a test sets another).
  std::function<QTime()> HoraServico;
  // Runs inside a cancellation's record right after the stock is moved back (a test fails it).
  std::function<void()> AposEstornoCancelamento;
  // The cancellation of the store's notes with its record.
  std::unique_ptr<TCancelamentoNFe> NovoCancelamento();
  // "&Cancelar" of popCancelar: the editing cancelled, or the current document's file cancelled.
  void CancelarNotaAtual();
  // "Cancelar NFe por XML": a chosen file cancelled.
  void CancelarNFePorXML();
  // The choice of the way, then CancelaComXML or CancelaPelaChave; the accepted cancellation is
  // recorded on the store's document holding the key, whichever path sent it.
  Q_INVOKABLE void CancelaNotaFiscal(const QString& ArquivoaCarregar, bool BasedeDados);
  void CancelaComXML(const QString& ArquivoaCarregar, bool BasedeDados);
  void CancelaPelaChave(const QString& ArquivoaCarregar, bool BasedeDados);
  // The outcome of a cancellation shown (and the answer in the viewer).
  void GravaCancelamento(const TCancelamentoNFe::TResultado& r);
  // "Cancelar NFe pela chave" (menu) and its button: the prompts of the key path.
  void CancelaPelaChavePerguntas(bool menu);
  // "Cancelar NFe com XML": a chosen file and two prompts.
  void CancelarNFEcomXML();
  // "Marcar não cancelada" of the hidden list's menu.
  void MarcarNaoCancelada();
  // The current store's configuration CNPJ without its punctuation.
  QString CNPJDaLoja() const;
  // The document list reopened on that document.
  void ReabreDocumento(int codvenda);
  // The letters of the current document and their tab.
  std::unique_ptr<TCartasCorrecao> Cartas;
  TPainelCartaCorrecao* PainelCarta = nullptr;
  void btnNovaCartaClick();
  void btnTransmiteCCEClick();
  void ImprimirEvento();
  void EnviarEventoEmail();
  void CartadeCorrecao();
  void ManifDestConfOperacao();
  void ConsultarChave();
  void ConsultarReciboLote();
  void ConsultaCadastro();
  void ConsultaNFEDestinadas();
  void DistrDocFiscais();
  void EnviaDEPC();
  // The pending-DPEC check (no control reaches it).
  void btnDPECClick();
  void AlterarStatusNFe();
  std::unique_ptr<TNumeracaoNFe> NovaNumeracao();
  // "Inutilizar": the current document's number; "Inutilizar Numeração": a range by prompts.
  void InutilizaNumeracao();
  void InutilizarNumeracaoPerguntas();
  // A click on the number label: the renumbering.
  void lbNumeroNotaClick();
  // The NF-e settings at the certificate tab, returning to the editor when they are left.
  void AbreAbaCertificado();
  // The e-mail settings of the page.
  TConfigEmailNFe ConfigEmail() const;

 signals:
  // Around CarregaDadosIniciais when it runs after the first paint: the window is on screen, with
  // all its pages built, when CargaIniciada comes; CargaConcluida follows with the list filled
  // (unless a handler of CargaIniciada called CancelaCarga).
  void CargaIniciada();
  void CargaConcluida();
  // The store chosen at login, when the workbench shows another one: every store-dependent dataset
  // of the workbench reopens for it (once the document being edited, if any, is saved or cancelled).
  void LojaEscolhida(int codloja);
  // A user logged in or out.
  void UsuarioAlterado(int codusuario);

 protected:
  bool event(QEvent* evento) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void montaTela();
  void montaAcoes();
  void montaMenus();
  void montaRibbon();
  void montaPaginaPesquisa();
  void montaBarraDeStatus();
  // What the first paint does not show: the pages "EDICAO", "NFE" and "NFEFERRAMENTAS" with their
  // panels, the debug memo, the NF-e component and its settings.
  void montaPaginasOcultas();
  void montaPaginasEdicaoEFerramentas();
  // The first paint's load: the hidden pages, then CargaIniciada, the data and CargaConcluida.
  void cargaAposPintura();
  // Input to the window (its widgets, its popup menus, its actions' shortcuts).
  bool entradaDaJanela(QObject* alvo, QEvent* evento) const;
  bool teclaDoFormulario(QKeyEvent* k);
  bool emEdicao() const;
  // The store datasets and the list reopened for the current store when they show another one
  // and no document is being edited.
  void seguirLoja();
  void pedeLogin();
  void concluiLogin(int codusuario, const QString& nome, const QString& login, bool privilegiado);
  void tmUpdateTimer();
  void montaConfiguracaoNFe();
  void montaNotas();
  void montaEdicaoNotas();
  void montaItens();
  void montaEmissao();
  void montaEventos();
  bool escolheNotaEEvento(const QString& tituloEvento);
  void mostraEvento(TEventosPendentes& pendentes, const TEnvioEvento& e);
  void mostraInutilizacao(const std::function<QString()>& envia);
  void montaBarraNumero();
  void voltaDasConfiguracoes();
  void botaoCertificado(const QString& botao);
  void escolheCidadeEmitente(const QString& texto);

  std::unique_ptr<TComponenteNFe> componenteNFe_;
  std::unique_ptr<TConfiguracaoNFe> configuracaoNFe_;
  std::unique_ptr<TCamposVendaDataSet> camposEmissao_;

  QHash<QString, QAction*> acoes_;
  QStringList nomesAcoes_;
  QStringList nomesDireitos_;
  // The guarded doors that are not actions, by name.
  QHash<QString, QPointer<QAction>> portas_;
  std::unique_ptr<TControleUsuarios> controle_;
  QSet<QString> direitos_;
  bool todosDireitos_ = true;
  bool standalone_ = false;
  bool semLogin_ = false;
  QString parametroMaster_;
  bool loginNoInicio_ = false;
  bool cargaPendente_ = false;
  bool cargaAgendada_ = false;
  bool cargaCancelada_ = false;
  // The store whose data the workbench's own store datasets and list show.
  int lojaDosDados_ = -1;
  bool paginasPendentes_ = false;

  // The window's child of that name and kind, as findChild finds it; the one found is kept for the
  // status logic, which asks for the same controls at every change of the document.
  template <class T>
  T* filhoPorNome(const QString& nome) {
    QPointer<QObject>& achado = filhosPorNome_[qMakePair(&T::staticMetaObject, nome)];
    if (!achado || achado->objectName() != nome || !descendente(achado)) achado = findChild<T*>(nome);
    return static_cast<T*>(achado.data());
  }
  bool descendente(const QObject* o) const {
    for (o = o->parent(); o; o = o->parent())
      if (o == this) return true;
    return false;
  }
  QHash<QPair<const QMetaObject*, QString>, QPointer<QObject>> filhosPorNome_;
};
