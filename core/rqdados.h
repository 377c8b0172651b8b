#pragma once
// The shared data module: the connection (TRQDadosConexao), the store configuration, the
// users, the scratch datasets, the keep-alive timer and the application-wide services that
// every form reaches through RQDados.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

#include "core/aplicacao.h"
#include "core/messagedlgs.h"
#include "core/rqdadosconexao.h"
#include "fiscal/util/excecoes.h"
#include "fiscal/util/tdatetime.h"

class QTimer;
class TLXQuery;
class TLXCommand;

// Raised when start-up must end without a message (the operator cancelled the connection form).
class EEncerrarPrograma : public EOvException {
 public:
  EEncerrarPrograma() : EOvException(QString()) {}
};

class TRQDados : public TRQDadosConexao {
  Q_OBJECT
 public:
  // Creates the components and, unless told otherwise, runs the creation routine.
  explicit TRQDados(QObject* owner = nullptr, const QString& pastaPrograma = {}, bool executarCriacao = true);
  ~TRQDados() override;

  // --- components
  QTimer* Timer1 = nullptr;
  TApplicationEvents* ApplicationEvents1 = nullptr;
  TLXQuery* TBConfig = nullptr;
  TLXQuery* TBLojas = nullptr;
  TLXQuery* TBUsuarios = nullptr;
  TLXQuery *IB_Query1 = nullptr, *iboquery2 = nullptr, *IBOQuery1 = nullptr, *ZQuery1 = nullptr,
           *ZQuery2 = nullptr, *FDQuery1 = nullptr;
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

  // The XML monitor program started at start-up when configured and present (workstation
  // setting "xmlvigia" of the "config" key; empty: none).
  QString CaminhoXmlVigia() const;

  // --- routines
  void datamodulecreate(QObject* sender);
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
  // Schema upgrade run at start-up: the statement list, then the statements after it.
  void ExecutaAtualizacaoEstrutura();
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

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void TBConfigBeforeOpen();
  int proximaChave(const QString& generator, const QString& nometabela, const QString& campochave);
  qint64 valorUnico(const QString& sql, const QVariantList& params = {});
  QSet<QString> geradoresConferidos_;
  int lerInteiroDoRegistro(const QString& nome, const QString& padrao);
};

// The one data module of the program.
extern TRQDados* RQDados;
