#include "core/rqdados.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include "base/excecoes.h"
#include "core/ligacaorelatorio.h"
#include "core/lxquery.h"
#include "core/rqdados_colunas.h"
#include "platform/data/transacao.h"
#include "platform/processos.h"
#include "platform/registroestacao.h"

TRQDados* RQDados = nullptr;

namespace {
const char* kRegistroMestre = "software\\ri_quarta\\rq_comercio\\3.0\\";

// A flag set for the life of a scope.
class TMarca {
 public:
  explicit TMarca(bool& marca) : marca_(marca) { marca_ = true; }
  ~TMarca() { marca_ = false; }
  TMarca(const TMarca&) = delete;
  TMarca& operator=(const TMarca&) = delete;

 private:
  bool& marca_;
};
}  // namespace

TRQDados::TRQDados(QObject* owner, const QString& pastaPrograma, bool executarCriacao, TManutencao manutencao)
    : TRQDadosConexao(owner, pastaPrograma), manutencao_(manutencao) {
  if (!RQDados) RQDados = this;
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(8000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });

  ApplicationEvents1 = new TApplicationEvents(this);
  TAplicacao::DefinirEventos(ApplicationEvents1);
  // The application-wide hooks belong to the data module of the user-interface thread.
  if (qApp && QThread::currentThread() == qApp->thread()) qApp->installEventFilter(this);

  auto consulta = [this](const char* nome) {
    auto* q = new TLXQuery(this, ZConnection1);
    q->setObjectName(QLatin1String(nome));
    return q;
  };
  auto comando = [this](const char* nome) {
    auto* c = new TLXCommand(this, ZConnection1);
    c->setObjectName(QLatin1String(nome));
    return c;
  };
  TBConfig = consulta("TBConfig");
  TBConfig->SetSQL(ColunasConfiguracao());
  TBConfig->BeforeOpen = [this](zun::data::TDataSet&) { TBConfigBeforeOpen(); };
  TBLojas = consulta("TBLojas");
  TBLojas->SetSQL(QStringLiteral("select codloja, nomefantasia from confsistema order by nomefantasia"));
  // The users' list never carries their passwords.
  TBUsuarios = consulta("TBUsuarios");
  TBUsuarios->SetSQL(QStringLiteral(
      "select U.CODUSUARIO, U.NOME, U.LOGIN, U.CODNIVEL, N.DESCRICAO, U.PRIVILEGIADO, U.PERFIL, U.TIPO,\r\n"
      "  U.VENCIMENTO_COMISSAO, U.COMISSAO\r\n"
      "from USUARIOS U left outer join NIVEISACESSO N on (N.CODNIVEL = U.CODNIVEL)\r\n"
      "where CODUSUARIO=:CODUSUARIO"));
  IB_Query1 = consulta("IB_Query1");
  iboquery2 = consulta("iboquery2");
  IBOQuery1 = consulta("IBOQuery1");
  ZQuery1 = consulta("ZQuery1");
  ZQuery2 = consulta("ZQuery2");
  FDQuery1 = consulta("FDQuery1");
  IB_DSQL_Geral = comando("IB_DSQL_Geral");
  IB_DSQL = comando("IB_DSQL");
  FDCommand1 = comando("FDCommand1");
  ZSQLProcessor1 = comando("ZSQLProcessor1");
  FDScript1 = comando("FDScript1");
  frxDSConf = new TLigacaoRelatorio(this, QStringLiteral("CONF"), TBConfig);
  frxDBDatasetRELGERAL = new TLigacaoRelatorio(
      this, QStringLiteral("GERAL"), IBOQuery1,
      QStringList{QStringLiteral("CODLOJA"), QStringLiteral("RAZAOSOCIAL"), QStringLiteral("NOMEFANTASIA"),
                  QStringLiteral("PORTASMTP"), QStringLiteral("ENDERECONUMERO"), QStringLiteral("ESTADO"),
                  QStringLiteral("FORMMARGBRUTA"), QStringLiteral("DESPE_OPERAR"), QStringLiteral("LOGO"),
                  QStringLiteral("CNPJ"), QStringLiteral("TELEFONE"), QStringLiteral("ENDERECO"),
                  QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("CEP"),
                  QStringLiteral("EMAIL")});
  frxDBDataset1 = new TLigacaoRelatorio(this, QStringLiteral("USUARIOS"), TBUsuarios);
  CriaDatasetsCompartilhados();

  if (executarCriacao) datamodulecreate(this);
}

TRQDados::~TRQDados() {
  if (qApp) qApp->removeEventFilter(this);
  if (RQDados == this) RQDados = nullptr;
}

QString TRQDados::CaminhoXmlVigia() const {
  return zun::platform::TRegistroEstacao::LerValor(QLatin1String(kRegistroMestre) + QStringLiteral("config"),
                                                   QStringLiteral("xmlvigia"), QString());
}

int TRQDados::lerInteiroDoRegistro(const QString& nome, const QString& padrao) {
  const QString v = lechavestring(registromestre + QStringLiteral("config"), padrao, nome);
  bool ok = false;
  const int n = v.trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(
        QStringLiteral("'%1' não é um valor inteiro válido (configuração \"%2\" da estação)").arg(v, nome));
  return n;
}

void TRQDados::datamodulecreate(QObject*) {
  // 1. The outside XML monitor.
  IniciaXmlVigia();
  // 2. Fixed texts.
  campotabeladepreco = QStringLiteral("precovenda");
  Campos_Produtos = ColunasProdutosPdv();
  varCampos_Produtos_Pesquisa = ColunasPesquisaProdutos();
  varCampos_Produtos_PesquisaMuda = varCampos_Produtos_Pesquisa;
  Campos_Notas = ColunasNotas();
  registromestre = QLatin1String(kRegistroMestre);
  // 3. Decimals of this workstation.
  varcasasdecimais = lerInteiroDoRegistro(QStringLiteral("decimais_preco"), QStringLiteral("2"));
  varcasasdecimaisquantidade =
      lerInteiroDoRegistro(QStringLiteral("decimais_quantidade"), QStringLiteral("3"));
  // 4.
  vcampototal = QStringLiteral(" coalesce(valor,0) + coalesce(jurosmora,0) - coalesce(desconto,0) ");
  // 5. The forms show numbers and dates the Brazilian way; formatting routines use their own settings.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // The program's start (TManutencao::Adiada) begins the connect here and leaves the rest to
  // ConcluiPartida, right after its window's first paint: Firebird's attach runs on a thread of its
  // own while the window is made, and nothing is read before the window shows.
  if (manutencao_ == TManutencao::Adiada) {
    // 6. begun (a failure comes out in ConcluiPartida, which offers the connection form then).
    ZConnection1->BeginOpen();
    // 8.
    leConfiguracaoDaEstacao();
    // 13.
    Timer1->start();
    manutencaoPendente_ = true;
    return;
  }
  conectaNaPartida();
  partidaNoBanco(true);
}

void TRQDados::conectaNaPartida() {
  // 6. Connect; when it fails the operator may correct the settings, or the program ends.
  try {
    ZConnection1->Open();
  } catch (const std::exception&) {
    if (!AbreConfiguracaoConexao()) throw EEncerrarPrograma();
    ZConnection1->Open();
  }
}

void TRQDados::leConfiguracaoDaEstacao() {
  codigo_pdv_local = lerInteiroDoRegistro(QStringLiteral("cod_pdv_local"), QStringLiteral("-1"));
  varcasasdecimais = lerInteiroDoRegistro(QStringLiteral("decimais_preco"), QStringLiteral("2"));
}

void TRQDados::partidaNoBanco(bool comEstacao) {
  // The start-up's reads run in one transaction: each on its own would be a transaction, and a
  // synchronous disk write, of its own. On a database whose recorded schema version is the
  // upgrade list's, the repairs and default records of steps 11 to 15 run in it too and the
  // upgrade is skipped; otherwise it closes before the upgrade, whose statements commit one by
  // one.
  zun::data::TTransacaoEscopo partida(*ZConnection1);
  const TMarca naPartida(naTransacaoDaPartida_);
  // 7.
  TBConfig->Open();
  TBLojas->Open();
  // 8.
  if (comEstacao) leConfiguracaoDaEstacao();
  // 9.
  TBUsuarios->Open();
  // 10. The schema upgrade, each statement on its own, unless the database is up to date.
  if (!EstruturaAtualizada()) {
    partida.Commit();
    naTransacaoDaPartida_ = false;
    ExecutaAtualizacaoEstrutura();
  }
  // 13.
  if (comEstacao) Timer1->start();
  manutencaoDaPartida();
  if (partida.Ativa()) partida.Commit();
}

void TRQDados::manutencaoDaPartida() {
  // 11.
  AtualizaNomes_Financeiro();
  // 12. The negative currency form is part of the explicit format settings of the formatters.
  // 14.
  CorrigeNomesSetorCategoria();
  // 15.
  verifica_registros_padroes();
}

void TRQDados::ConcluiPartida() {
  if (!manutencaoPendente_) return;
  manutencaoPendente_ = false;
  // 6., waiting for the connect begun by the creation routine; then 7. to 15. as there.
  conectaNaPartida();
  partidaNoBanco(false);
}

void TRQDados::IniciaXmlVigia() {
  const QString caminho = CaminhoXmlVigia();
  if (caminho.isEmpty()) return;
  if (!ProcessoEmExecucao(QStringLiteral("XmlPosta.exe")) && QFileInfo::exists(caminho))
    ExecutaPrograma(caminho, QStringLiteral("MINIMIZA"), 6);
}

bool TRQDados::ProcessoEmExecucao(const QString& nomeExecutavel) {
  return zun::platform::ProcessoEmExecucao(nomeExecutavel);
}

qint64 TRQDados::ExecutaPrograma(const QString& programa, const QString& parametros, int modoExibicao) {
  return zun::platform::ExecutaPrograma(programa, parametros, modoExibicao);
}

void TRQDados::Timer1Timer(QObject*) {
  Timer1->stop();
  {
    TLXQuery q(this, ZConnection1);
    q.SetSQL(QStringLiteral("select codloja from confsistema where codloja=0"));
    try {
      q.Open();
    } catch (...) {
      // A broken connection shows itself when a form next uses the database.
    }
    try {
      q.Close();
    } catch (...) {
    }
  }
  Timer1->start();
}

bool TRQDados::ApplicationEvents1Message(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::Wheel) return false;
  QWidget* foco = QApplication::focusWidget();
  auto* lista = qobject_cast<QAbstractItemView*>(foco);
  if (!lista) return false;
  // Only a turn over the focused list or grid itself moves its current row.
  auto* w = qobject_cast<QWidget*>(alvo);
  if (!w || (w != lista && !lista->isAncestorOf(w))) return false;
  const auto* roda = static_cast<QWheelEvent*>(evento);
  const int tecla = roda->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
  QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier);
  QApplication::sendEvent(lista, &press);
  return true;
}

bool TRQDados::eventFilter(QObject* alvo, QEvent* evento) {
  if (ApplicationEvents1Message(alvo, evento)) return true;
  return TRQDadosConexao::eventFilter(alvo, evento);
}

void TRQDados::applicationevents1exception(QObject*, const std::exception& e) {
  const QString msg = TAplicacao::MensagemDe(e);
  if (msg == QLatin1String("SQL Error: MySQL server has gone away") || msg.trimmed().isEmpty()) return;
  messagedlgs(msg, mtError, {mbOK}, 0);
}

bool TRQDados::LogSistema(const QString&, const QString&) { return false; }

int TRQDados::idmovimentocx(int) { return 0; }

quint16 TRQDados::messagedlgs(const QString& msg, TMsgDlgType dlgtype, TMsgDlgButtons buttons, int helpctx) {
  return ::messagedlgs(msg, dlgtype, buttons, helpctx);
}

QString TRQDados::lechavestring(const QString& enderecodachave, const QString& valorpadrao,
                                const QString& nomechave) {
  return zun::platform::TRegistroEstacao::LerValor(enderecodachave, nomechave, valorpadrao);
}

void TRQDados::gravachavestring(const QString& enderecodachave, const QString& valor,
                                const QString& nomechave) {
  zun::platform::TRegistroEstacao::GravarValor(enderecodachave, nomechave, valor);
}

void TRQDados::TBConfigBeforeOpen() {
  TBConfig->ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
}
