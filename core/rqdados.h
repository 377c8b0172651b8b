#pragma once
// The shared data module: the connection (TRQDadosConexao), the store configuration, the
// users, the scratch datasets, the keep-alive timer and the application-wide services that
// every form reaches through RQDados.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "base/currency.h"
#include "base/excecoes.h"
#include "base/tdatetime.h"
#include "core/aplicacao.h"
#include "core/messagedlgs.h"
#include "core/rqdadosconexao.h"
#include "core/servicoaliquotas.h"

class QImage;
class TOvBAL;
class QTimer;
class TLXQuery;
class TLXCommand;
class TLigacaoRelatorio;
namespace zun::data {
class TDataSet;
class TMemTable;
}  // namespace zun::data

// Raised when start-up must end without a message (the operator cancelled the connection form).
class EEncerrarPrograma : public EOvException {
 public:
  EEncerrarPrograma() : EOvException(QString()) {}
};

// Ends the current action without a further message (the operator was already told).
class EAbortSilencioso : public EOvException {
 public:
  EAbortSilencioso() : EOvException(QString()) {}
};

class TRQDados : public TRQDadosConexao {
  Q_OBJECT
 public:
  // When the creation routine's work on the database runs (the connect, the configuration, stores
  // and users' datasets, the version check and, when needed, the schema upgrade, the creditors'
  // names of receivables and payables, the sector and category names of an earlier version, the
  // default records): all in the creation routine, or, for the program's start, begun there and
  // run in ConcluiPartida, so that its window shows first: the creation routine then reads the
  // workstation's settings and starts the connect (Firebird's attach runs on a thread of its own
  // while the window is made), and reads nothing from the database; until ConcluiPartida those
  // datasets are closed.
  enum class TManutencao { NaCriacao, Adiada };

  // Creates the components and, unless told otherwise, runs the creation routine.
  explicit TRQDados(QObject* owner = nullptr, const QString& pastaPrograma = {}, bool executarCriacao = true,
                    TManutencao manutencao = TManutencao::NaCriacao);
  ~TRQDados() override;

  // --- components
  QTimer* Timer1 = nullptr;
  TApplicationEvents* ApplicationEvents1 = nullptr;
  TLXQuery* TBConfig = nullptr;
  TLXQuery* TBLojas = nullptr;
  TLXQuery* TBUsuarios = nullptr;
  TLXQuery *IB_Query1 = nullptr, *iboquery2 = nullptr, *IBOQuery1 = nullptr, *ZQuery1 = nullptr,
           *ZQuery2 = nullptr, *FDQuery1 = nullptr;
  // Report links: "CONF" over TBConfig, "GERAL" over IBOQuery1, "USUARIOS" over TBUsuarios.
  TLigacaoRelatorio *frxDSConf = nullptr, *frxDBDatasetRELGERAL = nullptr, *frxDBDataset1 = nullptr;
  TLXCommand *IB_DSQL_Geral = nullptr, *IB_DSQL = nullptr, *FDCommand1 = nullptr, *ZSQLProcessor1 = nullptr,
             *FDScript1 = nullptr;

  // --- fields set by the creation routine
  QString registromestre;
  int varcasasdecimais = 0;
  int varcasasdecimaisquantidade = 0;
  int codigo_pdv_local = 0;
  QString campotabeladepreco;
  QString vcampototal;
  QByteArray Campos_Produtos;
  QByteArray varCampos_Produtos_Pesquisa;
  QByteArray varCampos_Produtos_PesquisaMuda;
  QByteArray Campos_Notas;
  int varcodigolojaatual = 0;
  int varcodigoempresaatual = 0;
  // The key of the logged-in user (0 without a login); TBUsuarios stands on that user.
  int codigousuarioatual = 0;

  // The XML monitor program started at start-up when configured and present (workstation
  // setting "xmlvigia" of the "config" key; empty: none).
  QString CaminhoXmlVigia() const;

  // --- routines
  void datamodulecreate(QObject* sender);
  // Runs what the creation routine left for later (nothing when it left nothing): it waits for
  // the connect, which when it failed offers the connection form as the creation routine does
  // (EEncerrarPrograma when the operator does not save), then the version check and the upkeep in
  // one transaction, or on an outdated database the schema upgrade and the rest.
  void ConcluiPartida();
  bool ManutencaoPendente() const { return manutencaoPendente_; }
  void IniciaXmlVigia();
  bool ProcessoEmExecucao(const QString& nomeExecutavel);
  qint64 ExecutaPrograma(const QString& programa, const QString& parametros, int modoExibicao);
  void Timer1Timer(QObject* sender);
  // Wheel turns over a focused list or grid become one up or down arrow key press.
  bool ApplicationEvents1Message(QObject* alvo, QEvent* evento);
  void applicationevents1exception(QObject* sender, const std::exception& e);
  bool LogSistema(const QString& filename, const QString& Text);
  int idmovimentocx(int codconta);

  quint16 messagedlgs(const QString& msg, TMsgDlgType dlgtype, TMsgDlgButtons buttons, int helpctx = 0);

  // The statement runner: one statement, committed on its own. A failure never reaches the
  // caller; failures other than "already exists" are written to the schema log.
  void scripts_atualizacao_dados(const QByteArray& varscript);
  // Runs a text of one or more statements; letters outside string literals are lowered.
  void Script(const QByteArray& varscript);
  // Schema upgrade run at start-up: the statement list, then the statements after it. When no
  // statement failed it records the version it reached (VersaoEstrutura).
  void ExecutaAtualizacaoEstrutura();
  // The version of the schema that the upgrade list brings a database to, derived from the
  // list's own statements: a step added or changed later makes another version.
  static QString VersaoEstrutura();
  // Whether the database records the upgrade list's version (one query; false when the record
  // is missing, older or unreadable).
  bool EstruturaAtualizada();
  // Statements sent by the structure check and the upgrade since the data module was created.
  int ComandosDaEstrutura() const { return comandosEstrutura_; }
  // The tax-situation code fills (the table name given with a blank on each side).
  void PreencheCSTIcms(const QString& tabela);
  void PreencheCSTPisCofins(const QString& tabela);
  // The schema log: "Logs/estrutura.log" in the program folder.
  QString ArquivoLogEstrutura() const;
  void AtualizaNomes_Financeiro();
  // The name repairs of SETOR and CATEGORIA.
  void CorrigeNomesSetorCategoria();
  void verifica_registros_padroes();

  // --- store configuration
  QString campoconfigstring(const QString& Campo);
  int CampoConfigInteger(const QString& Campo);
  double CampoConfigReal(const QString& Campo);
  TDateTime CampoConfigHora(const QString& Campo);
  // The store's opening and closing hours (HORAABERTURA/HORAFECHAMENTO): the default start and
  // end times of the time-range filters; 0 when not set.
  TDateTime HoraAbertura();
  TDateTime HoraFechamento();
  // Fills blank formulas and percentages of the current store's row.
  void validaconfig();
  // The store to work in: the only one, or the one chosen in the picker; with none, an
  // empty store row is made and the program ends.
  int selecionarempresa();
  QString EstadodoEmpresa();
  QString EstadoCapturado;

  // --- keys and database generators
  int GravaCampoMestre(const QString& generator, const QString& nometabela, const QString& campochave,
                       TLXQuery* tabela);
  int GravaCampoMestre_2(const QString& generator, const QString& nometabela, const QString& campochave);
  qint64 GeradorBanco(const QString& Gerador);
  qint64 GeradorBancoSemSomar(const QString& Gerador);
  qint64 IncrementaGenerator(const QString& Generator);
  qint64 PegaValorGerador(const QString& Value);
  double Maximo(const QString& Campo, const QString& Tabela, const QString& Condicao);
  int MotivoSaida(const QString& vDescricaoMotivo);
  void PlanoContasPorCodigo(int rc, int subnivel, const QString& codplanc, const QString& codplancorigem,
                            const QString& descricao);
  void CampoConfigGenerico(int rc, int subnivel, const QString& codplanc, const QString& codplancorigem,
                           const QString& descricao, const QString& campo);
  // The generators of the program, generator -> table.key column.
  static const QStringList& GeradoresDoSistema();

  // Workstation settings below HKEY_LOCAL_MACHINE (the settings file of the workstation).
  QString lechavestring(const QString& enderecodachave, const QString& valorpadrao, const QString& nomechave);
  void gravachavestring(const QString& enderecodachave, const QString& valor, const QString& nomechave);

  // --- shared datasets
  TLXQuery *TBContas = nullptr, *TBProdutos = nullptr, *TBTotalKit = nullptr, *TBProdOrigem = nullptr,
           *TBProdPesquisa = nullptr, *TBProdOCodigo = nullptr, *TBPlanContas_Serv = nullptr,
           *TBContasReceber_ = nullptr;
  zun::data::TMemTable* TBRecibo = nullptr;
  void TBContasBeforeOpen(zun::data::TDataSet& d);
  void TBContasBeforePost(zun::data::TDataSet& d);
  void TBContasCalcFields(zun::data::TDataSet& d);
  void TBContasNewRecord(zun::data::TDataSet& d);
  void TBProdutosCalcFields(zun::data::TDataSet& d);
  void TBProdOrigemCalcFields(zun::data::TDataSet& d);
  void TBProdPesquisaBeforeOpen(zun::data::TDataSet& d);
  void TBProdPesquisaCalcFields(zun::data::TDataSet& d);
  // The clock of the promotion prices (tests set their own); empty: the system's.
  std::function<TDateTime()> Relogio;
  TDateTime AgoraDoPrograma() const;

  // --- pricing formulas
  double calcula_preco_venda(const QString& funcao, double varpreco_compra, double varpreco_compra_calculado,
                             double varipi_entrada, double varicms_entrada, double varcomercializacao);
  double calcula_custo_comercializacao(const QString& funcao, double varpis, double varcofins,
                                       double varimposto_de_renda, double varcontrib_social,
                                       double vardesp_operacionais, double varcomissao,
                                       double varmargem_lucro, double vartributo_saida);
  double calcula_margem_bruta(const QString& funcao, double varpreco_compra, double varicms_entrada,
                              double varpreco_venda, double varipi_entrada);
  double calcula_preco_custo(const QString& funcao, double vardesp_operacionais, double varpreco_compra,
                             double varicms_entrada, double varipi_entrada);
  double calcula_total_nota(const QString& funcao, double varbase_calc_icms, double varvalor_icms,
                            double varbase_icms_subst, double varvalor_icms_subst, double vartotal_produtos,
                            double varvalor_frete, double varvalor_seguro, double varoutras_despesas,
                            double varbase_calc_ipi, double varvalor_ipi, double varValor_Desconto,
                            double varValor_II, double varValor_Servicos);
  double calcula_base_calculo_icms(const QString& funcao, double vartotal_dos_produtos,
                                   double vartotal_de_produtos_com_icms,
                                   double vartotal_de_produtos_com_isencao,
                                   double vartotal_de_produtos_com_substituicao);
  double calcula_preco_sugerido(double comissao, double margemideal, const QString& aliquota_banco,
                                double preco_compra, double icms_entrada, double ipi_entrada);
  QString formulacustocomercializacao();
  QString formulaprecosugerido();
  QString formulaprecocusto();
  QString formulamargembruta();
  double retornavaloraliquota(const QString& aliquota);
  double percentualtaxa(int idfpag);
  int retorna_codigo_forma_pagamento(const QString& forma);

  // --- fiscal reference data
  void LancaCFOP();
  void insereestados();
  void CarregaCidades();
  void CarregaNCMCest();
  // Runs an SQL script of the program's folder in one transaction (all its statements or none);
  // raises when the file is missing, empty or a statement fails.
  void ExecutaScriptDoPrograma(const QString& nome);
  // Downloads the interstate rate table from the remote service into ESTADOS. A form that waits
  // on it passes progresso, which is told of the download and may cancel it.
  void ImportaTabelaSTdasNuvens(const TProgressoServico& progresso = {});
  // The service used (not owned); empty: the HTTP service of the workstation settings.
  IServicoTabelaAliquotas* ServicoAliquotas = nullptr;
  TConfServicoAliquotas ConfServicoAliquotas();
  int Retorna_Cidade_IBGE(int CodigoIBGE);
  int RetornaCidadeEstado(const QString& Cidade, const QString& Estado);
  // Looks a postal code up in the postal-code database (dados/CEP.fdb beside the program) and
  // makes sure its city is in CIDADES; false when not found or on any error.
  bool pegacep(const QString& cep, QString& cidade, QString& estado, QString& endereco, QString& bairro,
               int& codcidade, TLXQuery* origembancocidade);
  QString PegaCFOPPadrao();
  QString RemoveAcento(const QString& Str);

  // --- product codes and digests
  bool GeraCodigoAutomaticoProdutos(QString& Codigo, double ComecaEm);
  QString DigitoEAN13(const QString& data);
  QString md5string(const QString& texto);
  void gravamd5(int ID, const QString& tipo);
  bool getsystemdirectory(QString& s);
  QString unidadeproduto(int cod);

  // --- openers: the search dialogs, registries and pickers of the rooms above, reached by
  // class name through the form registry. A search returns true with the chosen key and name;
  // otherwise false, -1 and an empty name. A form that no library registered raises
  // EFormularioIndisponivel.
  bool PesquisaCliente(qint64& codigocliente, QString& nomecliente);
  bool PesquisaFormadePagamento(qint64& codigocliente, QString& nomecliente);
  bool PesquisaUsuario(qint64& codigocliente, QString& nomecliente);
  bool pesquisaclientecadastrado(const QString& titulo, qint64& codigocliente, QString& nomecliente);
  bool pesquisaservico(const QString& titulo, qint64& codigocliente, QString& nomecliente);
  bool pesquisatransportadora(int codigoatual, qint64& codigocliente, QString& nomecliente);
  bool pesquisa_fornecedor(int codigoatual, qint64& codigocliente, QString& nomecliente);
  // The registries opened for one record; the inserters return the new key, or -1 (NovoCliente:
  // 0) when nothing was saved.
  void EditaCliente(int codigocliente);
  void EditaFornecedor(int CodigoFornecedor);
  void EditaOperador(int codigocliente);
  int InserirCliente();
  int InserirFornecedor();
  int InserirUsuario();
  int InserirTransportadora();
  int NovoCliente();
  // The return prompt: a new client, or the client search (-1 when nothing was chosen).
  int CadastraouPesquisaCliente();
  // The services registry on a service, or on a new one (its key, -1 when cancelled); the
  // caller's dataset is reopened after a save.
  void editarservico(int codigocliente, TLXQuery* banco);
  int inserirservico(TLXQuery* banco);

  // --- products
  // The key of the product of a code: -1 when none, -2 when several share it.
  int ConverteCodigoProdutoparaID(const QString& Codigo);
  // The product search over the caller's dataset (parameter "codigo" = a product key): true
  // with the chosen key when the dataset stands on it.
  bool ProcuraProduto_RQ(TLXQuery* bancoprodutos, const QString& string_pesquisa, int& varcodigoencontrado);
  // The product of a text: the current store's product whose code equals the text, else the
  // one chosen in the product search pre-filled with the text (Campo chooses the price shown:
  // 0 sale price, 1 to 4 price tables A to D, 5 purchase price); 0 when none or cancelled, or
  // when the product is deactivated (the operator is told). TBProdPesquisa stands on it.
  int ProcuraProduto(int Campo, const QString& varprocura);
  // Reloads TBProdutos with the products whose name starts with the text; true when any.
  bool PesquisaProduto_NOME(const QString& NomePesuisa);
  // The list of products whose code holds other characters than digits.
  void verificaalfanumericos();

  // --- date ranges (the general period dialog); true on OK with the values read back
  bool intervalodata(TDateTime& di, TDateTime& df, const QString& varcaption, const QString& texto);
  bool IntervaloDataHora(TDateTime& di, TDateTime& df, TDateTime& HI, TDateTime& HF,
                         const QString& varcaption, const QString& texto, bool FiltraHora);

  // --- pictures stored in blob fields (JPEG)
  // The picture of a blob field; empty when the field is empty or holds no picture.
  void mostraimagemg(zun::data::TDataSet& tabela, const QString& Campo, QImage& imagem);
  // Stores a JPEG file in a blob field of a record in edit or insert; raises EOvException when
  // the file is not a readable JPEG picture.
  void GravaImagem(TLXQuery* banco, const QString& Campo, const QString& Caminho);

  // --- text, number and date helpers
  QString strzero(int avalue, int alength);
  QString vstrzero(const QString& zeros, int quant);
  QString ZeroEsquerda(double yZero, int vQtd);
  QString strzerovalord(double xzeros, int quant);
  QString numv(double Valor, int comprimento, int casasdecimais, bool valida);
  double TruncaArrOV(double numero, int casas, bool arredonda);
  QString Valor(double v);
  QString ValorToICMS(double Valor);
  QString tira(const QString& Valor, const QString& s);
  QString limpa(const QString& Valor);
  QString retiraargumento(const QString& retirar, const QString& argumento);
  QString RetiraCaracteresEspeciais(const QString& Valor);
  QString SomenteNumeros(const QString& Texto);
  QByteArray Troca(const QByteArray& Original, const QByteArray& Trocar, const QByteArray& Por);
  QString abrevianome(const QString& nome, int comprimento);
  QString RetornaMes(TDateTime data);
  void entredatas(TDateTime datafinal, TDateTime datainicial, int& anos, int& meses, int& dias);
  TDateTime minutosparahoras(qint64 minutos);
  qint64 minutosdoano(TDateTime datainicio, TDateTime datafim);
  int fncalturabarratarefas();
  QString Extenso(double valor);

  // --- cash closings and supervisor actions
  // The closed revenues and expenses (FECHOUCAIXA 1) of the bank or cash account Conta, and
  // revenue minus expense.
  Currency TotaisCaixa(int Conta, Currency& Receita, Currency& Despesa);
  // Records an action a supervisor authorised (SUPERVISORACOES, dated now).
  void AcaoSupervisor(int IDSupervisor, const QString& Descricao, const QString& Grupo, Currency Valor,
                      int IDOrigem, const QString& TipoOrigem);
  // The key of the first open master (or child) cash closing, by key; 0 when none is open.
  int pegaCaixaAbertoMaster();
  int pegaCaixaAbertoFilho();
  // On a database without cash closings, opens the first one (master and child, in one
  // transaction) from the store's earliest account entry.
  void VerificaAberturadeCaixa();
  // True when the account was taken into a master cash closing.
  bool verificaSeCaixaFechado(int Codigo);
  // The closed revenues minus the closed expenses of a cash movement of the store's account.
  Currency saldocontamovimento(int idmovimento, int codcc);
  // The cash-movement kind of an entry: 0 revenue, 1 expense, 2 and 3 the same for a
  // counterpart whose accounts count as null. Counterpart kinds: 1 (or 0) clients, 2 suppliers,
  // 3 users, 4 carriers.
  int tipomovimentocaixa(int rd, int tipocliforn, int Codigo);
  // Writes the monthly accounts of the fixed account ID from MesI/AnoI to MesF/AnoF, due on
  // DiaVencimento (the month's last day where the month is shorter): the open generated accounts
  // are replaced, the settled ones kept, and the fixed account records the period; all or nothing.
  void InsereEditaMensalidades(int ID, Currency Valor, int AnoI, int MesI, int AnoF, int MesF,
                               const QString& vSuFixo, const QString& vPrefixo,
                               const QString& vNumeroDocumento, int DiaVencimento, int RD, int CodCredor,
                               int TipoCredor, int CodigoContaBancaria, const QString& Descricao,
                               const QString& PlanodeContas, const QString& SubPlanoContas);

  // --- booklets, labels, scale, printers, terminals and document types
  // The instalment booklet of the account's counterpart, of the kind chosen in the booklet dialog.
  void ImprimeCarnes(int IDConta);
  // The quick label entry of a product; the label queue when the product does not exist.
  void AdicionaEtiquetasdoProduto(int IDProduto);
  // The scale's reading event: fills the four results below.
  void OvBAL1LePeso(double Peso, const QByteArray& Resposta);
  // Sets the scale up from the workstation settings and activates it when they say so; raises
  // EConvertError on a setting that must be a number and is not one.
  bool ConfiguraBalancaPDV(bool Ativa);
  // The scale component, owned (made on first use).
  TOvBAL* OvBAL1();
  double varValorPeso = 0;
  QString varStrPesodaBalanca;
  QByteArray varStrPesoResposta, varStrPesoResposta2;
  // The workstation's direct printer: its index in the system's printer list (-1 when not
  // installed), or the number setting when no printer name is set.
  int RetornaImpressora();
  // The workstation's point-of-sale terminal, chosen (and stored) when none is; -1 when none.
  int seleciona_pdv_local();
  // The key of a document type by description (any letter case), created when missing.
  int tipodedocumento(const QString& tipo);
  bool impremenotafiscal(int codvenda, char tipo);
  void GravaMD5Dav();
  void bsSkinData1LoadData(QObject* sender);

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void CriaDatasetsCompartilhados();
  bool PromocaoVigente(zun::data::TDataSet& d);
  void TBConfigBeforeOpen();
  int proximaChave(const QString& generator, const QString& nometabela, const QString& campochave);
  qint64 valorUnico(const QString& sql, const QVariantList& params = {});
  QSet<QString> geradoresConferidos_;
  void GravaVersaoEstrutura();
  int comandosEstrutura_ = 0;
  int falhasEstrutura_ = 0;
  // While set, the statement runner works in the start-up's own transaction on ZConnection1.
  bool naTransacaoDaPartida_ = false;
  TManutencao manutencao_ = TManutencao::NaCriacao;
  bool manutencaoPendente_ = false;
  // Step 6 of the creation routine.
  void conectaNaPartida();
  // Step 8.
  void leConfiguracaoDaEstacao();
  // Steps 7 to 15 (8 and 13 only when comEstacao).
  void partidaNoBanco(bool comEstacao);
  // Steps 11, 14 and 15 of the creation routine.
  void manutencaoDaPartida();
  int lerInteiroDoRegistro(const QString& nome, const QString& padrao);
  struct TApagaBalanca {
    void operator()(TOvBAL* b) const;
  };
  std::unique_ptr<TOvBAL, TApagaBalanca> balanca_;
};

// The one data module of the program.
extern TRQDados* RQDados;
