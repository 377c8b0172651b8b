#pragma once
// The widget base of the people registries: the list page "GRADE" (search box, search field,
// the grid over the logic's list query) and the edit page "EDITA" (a row of tab buttons over
// the member's pages), the ribbon whose commands and F-keys follow the record's state, the
// edit-only mode of the openers (`apenasedicao`: the first save closes accepted, a cancel
// refused), Esc and closing with an edit pending ("deseja cancelar?"), the natural/legal
// captions as data, the photo, the state and city lists, the block toggle, the purchase
// figures panel and the print menu. A member builds its pages, binds them and adds its rules.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>

#include "registry/people/cadastropessoa.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QSpinBox;
class QGridLayout;
class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class TGradeLista;
class TLXQuery;
namespace zun::data {
class TDataBinder;
}

class PersonForm : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool apenasedicao MEMBER apenasedicao)
  Q_PROPERTY(int codigocliente READ CodigoCliente WRITE SetCodigoCliente)
  Q_PROPERTY(bool resultadook MEMBER resultadook)
 public:
  // The logic becomes a child of the form, so that its queries are found by object name.
  PersonForm(QWidget* dono, TCadastroPessoa* logica);
  ~PersonForm() override;

  TCadastroPessoa& Logica() const { return *logica_; }
  bool apenasedicao = false;
  bool resultadook = false;
  int CodigoCliente() const { return logica_->codigocliente; }
  void SetCodigoCliente(int c) { logica_->codigocliente = c; }

  // The pages and the ribbon, under their object names.
  QStackedWidget* pgPrincipal;  // pages "GRADE" and "EDITA"
  QWidget *GRADE, *EDITA;
  QStackedWidget* pgEdicao;  // the member's edit pages
  QWidget* pnAbas;           // their tab buttons
  QPushButton *btNovo, *btEditar, *btGravar, *btCancelar, *btBloquear, *btImprimir, *btFechar, *btCargaPDV,
      *btCapturar, *btDigital;
  QLineEdit* edPesquisa;
  QComboBox* cbCampoPesquisa;
  QPushButton* btPesquisar;
  TGradeLista* gradePesquisa;
  QMenu* menuImprimir;
  zun::data::TDataBinder* ligacoes;  // the record query's controls

  // The controls of the shared blocks (null in a member that does not build the block).
  QComboBox* ComboPessoa = nullptr;  // "Pessoa"
  QLineEdit *edCodigo = nullptr, *edNome = nullptr, *edNomeFantasia = nullptr, *edCPF = nullptr,
            *edRG = nullptr, *edOrgExp = nullptr, *edInscricaoPF = nullptr;
  QLabel *lbDocumento = nullptr, *lbIdade = nullptr;
  QPushButton* btConsultar = nullptr;
  QComboBox *cbEstado = nullptr, *cbCidade = nullptr, *cbSetor = nullptr, *cbBanco1 = nullptr,
            *cbBanco2 = nullptr;
  QPushButton *btCEP = nullptr, *btCidade = nullptr, *btCidadeCobranca = nullptr, *btSetor = nullptr,
              *btLimparSetor = nullptr, *btVerNoMapa = nullptr, *btAdicionarBanco1 = nullptr,
              *btAdicionarBanco2 = nullptr;
  QComboBox* cbTelemarketing = nullptr;
  QPushButton *btEditarTelemarketing = nullptr, *btLimparTelemarketing = nullptr;
  QLabel* lbCadastradoPor = nullptr;
  QGroupBox* grCobranca = nullptr;
  QCheckBox* chkEnderecoCobranca = nullptr;

  // The ribbon's commands, as buttons and keys run them.
  Q_INVOKABLE void Novo();
  Q_INVOKABLE void Editar();
  Q_INVOKABLE void Gravar();
  // Esc: asks "deseja cancelar?" first.
  Q_INVOKABLE void Cancelar();
  Q_INVOKABLE void Pesquisar();
  void AlternarBloqueio();
  // "[F9] - Capturar": the webcam's JPEG into FOTO.
  void CapturarFoto();
  void CargaPDV();
  // "Consultar": the company registry's data of the CNPJ put into the record, then its status.
  void ConsultarCNPJ();
  // Leaving the document box: "CPF/CNPJ OK" or "CPF/CNPJ Errado" beside it (members may differ).
  virtual void ConferirDocumento();
  // "Mapa": the address of the record in the map dialog.
  void VerNoMapa();
  // The city picker; the chosen city goes into `campo` (the main city also sets the state).
  void EscolherCidade(const QString& campo);
  // Leaving the name (or a personal reference's name): the name copied into an empty trade name.
  void CopiaNomeParaFantasia();
  // Shows an edit page and focuses its first field.
  void MostraPagina(int indice);
  bool NaLista() const;
  // The key of the person of the current page: the grid's on the list page, the record's on the
  // edit page; 0 when there is none.
  int ChaveAtual() const;

 protected:
  // A page of the edit notebook with its tab button; `primeiro` is the field it focuses.
  QWidget* AdicionaPagina(const char* nome, const char* nomeBotao, const QString& caption);
  void PrimeiroCampo(QWidget* pagina, QWidget* campo);
  // A page that no tab button opens.
  QWidget* AdicionaPaginaOculta(const char* nome);
  QPushButton* BotaoAba(int indice) const;
  // The grid's columns.
  void MontaGrade(const QStringList& campos, const QStringList& titulos);

  // The caption of a label, group or check box for a natural and for a legal person.
  void Legenda(QWidget* w, const QString& fisica, const QString& juridica);
  // Shown only for a natural person (hidden for a legal one; the values stay as loaded).
  void SoFisica(QWidget* w);
  void AplicaLegendas(bool fisica);

  // Labelled controls in a grid cell (label above), bound to a field of the record.
  QLineEdit* Texto(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                   const QString& campo, int tamanho, bool maiusculas = true, int colunas = 1);
  QLabel* Rotulo(QGridLayout* g, int linha, int coluna, const QString& texto, QWidget* buddy);
  // A fixed choice of values, each with its text (stored: the value).
  using TOpcoes = QList<QPair<QVariant, QString>>;
  QComboBox* Opcoes(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                    const QString& campo, const TOpcoes& opcoes, int colunas = 1);
  // A choice over a dataset (key field stored, result field shown).
  QComboBox* Lista(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                   const QString& campo, zun::data::TDataSet* lista, const QString& chave,
                   const QString& texto, int colunas = 1);
  // Radio buttons in a group box, one per value.
  QGroupBox* Radios(const char* nome, const QString& titulo, const QString& campo, const TOpcoes& opcoes,
                    bool horizontal = true);
  QDateEdit* Data(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                  const QString& campo);
  QDoubleSpinBox* Dinheiro(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                           const QString& campo, int casas = 2);
  QSpinBox* Inteiro(QGridLayout* g, int linha, int coluna, const QString& rotulo, const char* nome,
                    const QString& campo);
  QCheckBox* Marca(QWidget* dono, const char* nome, const QString& texto, const QString& campo,
                   const QVariant& marcado = 1, const QVariant& desmarcado = 0);
  // A group box with a grid.
  QGroupBox* Grupo(QWidget* dono, const char* nome, const QString& titulo, QGridLayout*& g);

  // The photo box (FOTO): a click loads a picture file, a double click clears it.
  QWidget* MontaFoto();
  // The side panel of the purchase figures (`compras`) and the open amount " Em aberto ".
  QWidget* MontaEstatisticas(bool compras = true);
  void MostraEstatisticas();
  // The strip at the left of the first page: the photo, " Cadastro " (date and time),
  // " Cadastrado por ", " Última alteração " and the side panel.
  QWidget* MontaFaixaCadastro(bool compras = true);
  // The group of the person's identity: code, kind of person, document with its label (and
  // "Consultar"), status, name and trade name, (the tax situation and a natural person's state
  // registration,) RG or state registration, issuing body or municipal registration, e-mail, birth
  // or foundation date with the age text.
  struct TIdentificacao {
    QString titulo = QStringLiteral("Identificação");
    int tamanhoNome = 50;
    bool consultar = true;
    bool situacaoFiscal = true;
  };
  QGroupBox* MontaIdentificacao(QWidget* dono, const TIdentificacao& identificacao);
  // The address group: postal code, street, number, complement, district, state and city with
  // the city picker, the sector with its registry and clear buttons (when `setores` is given) and
  // the map button (when it has a caption); `g` is its grid, for the member's further controls.
  struct TEnderecoPessoa {
    QString titulo = QStringLiteral("Endereço:");
    int tamanhoEndereco = 60, tamanhoNumero = 10;
    TLXQuery* setores = nullptr;  // ID, NOME of SETORCLIENTE
    QString rotuloSetor = QStringLiteral("Setor do cliente");
    QString rotuloMapa;
  };
  QGroupBox* MontaEndereco(QWidget* dono, const TEnderecoPessoa& endereco, QGridLayout*& g);
  // The check "Endereço de cobrança é o mesmo" (END_COB_MESMO: `mesmo` when checked, the other of
  // 0 and 1 when not) in a row of the grid and, below it, the group "Endereço de cobrança" over the
  // list of cities `cidades` (COD_CIDADE, NOME), enabled while editing a record whose check is off.
  QGroupBox* MontaCobranca(QGridLayout* l, int linha, TLXQuery* cidades, int mesmo = 0);
  // The observations memo (hint "Pressione CTRL+ENTER para adicionar linha") and, beside it, the
  // seller (VENDEDORRESP over `vendedores`: CODUSUARIO, NOME), added to `l`.
  QGroupBox* MontaObservacoes(QWidget* dono, QBoxLayout* l, TLXQuery* vendedores);
  // The credit queries and figures of the page "&3 - Crédito" in a row of its grid: "SERASA" and
  // "SPC" with their dates, the credit limit, the monthly income and the read-only exchange
  // credit; the hidden "Lançamentos nulos no financeiro".
  void MontaCredito(QGridLayout* l, int linha, int casasLimite = 2);
  // The page "&2 - Referências": two commercial references, two personal ones (leaving a name
  // copies the person's name into an empty trade name) and two banks over `bancos` (CODBANCO,
  // BANCO), whose "Adicionar" opens the banks registry and reloads the list.
  QWidget* MontaReferencias(TLXQuery* bancos);
  // The page "&4 - Dados pessoais"; what differs between members.
  struct TPaginaPessoais {
    QString dependentesJuridica = QStringLiteral("Funcionários");
    QString rotuloMSN = QStringLiteral("MSN");
    int tamanhoMSN = 30, tamanhoSkype = 30;
  };
  QWidget* MontaDadosPessoais(const TPaginaPessoais& pagina);
  // The telemarketing page `p`: the client type (ID_TIPTMKT over `tipos`: ID, DESCRICAO), its
  // registry ("Editar", the list reloaded afterwards) and "Limpar" (-1).
  void MontaTelemarketing(QWidget* p, TLXQuery* tipos);
  // The search kinds " Tipo pesquisa " ("&1 - Início", "&2 - Contendo", "&3 - Exata") beside the
  // search box, with the second group of kinds that changes nothing.
  QWidget* MontaTiposPesquisa();
  // The kind chosen (the logic's own when the form has no such group).
  TModoPesquisaPessoa ModoEscolhido() const;
  // Rebinds a list box after its list was reopened (`reabrir` false: it already was).
  void ReabreLista(QComboBox* combo, zun::data::TDataSet* lista, const QString& campo, const QString& chave,
                   const QString& texto, bool reabrir = true);
  // A field of the record set by a button, while editing.
  void DefineCampo(const QString& campo, const QVariant& valor);

  // The state and city lists (ESTADOS, the cities of the chosen state) bound to the fields.
  void LigaEstadoCidade(QComboBox* estado, QComboBox* cidade, const QString& campoEstado,
                        const QString& campoCidade);
  void RecarregaCidades();

  // Follows the record's state: pages, enabling, captions; members extend it.
  virtual void AtualizaEstado();
  // After the record (re)opened.
  virtual void RegistroAberto();
  // The form sees its controls' keys first; true when the key was used.
  virtual bool Tecla(QWidget* alvo, QKeyEvent* e);
  // Runs a step; a refusal is shown (its page brought forward, its control focused) and gives false.
  bool Executa(const std::function<void()>& passo);
  // Controls enabled only while editing / only while browsing.
  void SoEditando(QWidget* w) { soEditando_ << w; }
  void SoNavegando(QWidget* w) { soNavegando_ << w; }
  // The photo was changed by the operator (members may react).
  void CarregaFotoDeArquivo();
  void CarregaFotoDeBytes(const QByteArray& jpeg);

  void done(int r) override;
  void reject() override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void showEvent(QShowEvent* e) override;

  QLabel* imgFoto = nullptr;
  QLabel *lbUltimaCompra = nullptr, *lbPrimeiraCompra = nullptr, *lbMaiorCompra = nullptr,
         *lbMenorCompra = nullptr, *lbEmAberto = nullptr;
  TLXQuery* TBEstados = nullptr;
  TLXQuery* TBCidades = nullptr;

 private:
  void mostraFoto();
  void aplicaEstado();
  void mostraRadios();
  struct TRadios {
    QPointer<QGroupBox> grupo;
    QString campo;
    TOpcoes opcoes;
  };
  QList<TRadios> radios_;
  QButtonGroup* tiposPesquisa_ = nullptr;
  int cobrancaPropria_ = 1;  // END_COB_MESMO of a billing address of its own
  struct TLegenda {
    QPointer<QWidget> w;
    QString fisica, juridica;
  };
  TCadastroPessoa* logica_;
  QList<TLegenda> legendas_;
  QList<QPointer<QWidget>> soFisica_, soEditando_, soNavegando_;
  QList<QWidget*> primeiros_;
  QList<QPushButton*> abas_;
  QPointer<QComboBox> cbEstado_, cbCidade_;
  QString campoEstado_, campoCidade_;
  bool fechando_ = false;
};
