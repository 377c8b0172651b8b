/*
 * Sends the store's data to its point-of-sale terminals. suibutton2click queues changed products,
 * clients and users in PDVATUALIZA, commits, and then starts TransfereDadosPDVs. That loads each
 * ticked terminal of the current store, follows with a client round over the terminals of all
 * stores, and closes with fimDaCarga. Both rounds use the one connection terminal_, so a terminal
 * must be connected before visita runs on it. visitas_ collects the outcome for each terminal and
 * is the source of the final message.
 */
#include "services/pdv/cargapdv.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "platform/data/dbfield.h"
#include "platform/data/transacao.h"
#include "services/pdv/conexaopdv.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;
using zun::data::TFieldType;
using zun::data::TTransacaoEscopo;
using zun::pdv::TContextoPDV;
using zun::pdv::TEntregasPDV;
using zun::pdv::TTerminalPDV;

namespace {

// A terminal with its two ticks: atualiza decides whether it is visited, transptudo whether all
// products are queued for it.
struct TLinhaPDV {
  TTerminalPDV t;
  int atualiza = 0;
  int transptudo = 0;
};

// Returns the rows as a list, so the callers can run other statements and transactions in their
// loops with no cursor open. condicao is a fixed SQL clause; loja is bound only when given, and
// the clause must then contain :codloja.
QList<TLinhaPDV> leTerminais(TRQDados& dados, const QString& condicao, const QVariant& loja = {}) {
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(QStringLiteral("select CODPDV, NOME, CODLOJA, ATUALIZA, TRANSPTUDO from PDV ") + condicao +
           QStringLiteral(" order by CODPDV"));
  if (loja.isValid()) q.ParamByName(QStringLiteral("codloja")).Value = loja;
  q.Open();
  QList<TLinhaPDV> r;
  for (; !q.Eof(); q.Next())
    r << TLinhaPDV{{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsInteger()},
                   q.Fields(3).AsInteger(),
                   q.Fields(4).AsInteger()};
  return r;
}

void executa(TRQDados& dados, const QString& sql, const QVariantMap& valores = {}) {
  TLXCommand c(nullptr, dados.ZConnection1);
  c.SetCommandText(sql);
  for (auto i = valores.cbegin(); i != valores.cend(); ++i) c.ParamByName(i.key()).Value = i.value();
  c.Execute();
}

// Carregado has no reason text and yields an empty string. The switch has no default, so a
// compiler can warn when a new outcome is added without a text.
QString motivo(TResultadoVisita r) {
  switch (r) {
    case TResultadoVisita::FalhaConexao:
      return QStringLiteral("não conectou");
    case TResultadoVisita::Falhou:
      return QStringLiteral("falha na carga");
    case TResultadoVisita::Cancelado:
      return QStringLiteral("cancelado");
    case TResultadoVisita::NaoAlcancado:
      return QStringLiteral("não atualizado");
    case TResultadoVisita::Carregado:
      break;
  }
  return {};
}

}  // namespace

TCargaPDV::TCargaPDV(TRQDados& dados, ICargaPDV& ui, zun::data::TDBConnection& terminal, QObject* dono)
    : QObject(dono), dados_(dados), ui_(ui), terminal_(terminal) {
  tb_ret_pdv = new TLXQuery(this, dados.ZConnection1);
  tb_ret_pdv->setObjectName(QStringLiteral("tb_ret_pdv"));
  tb_ret_pdv->SetSQL(
      QStringLiteral("select CODPDV, ATUALIZA, NOME, TRANSPTUDO, COMPUTADORIP, FALHACONEXAO, FALHASCONEXAO, "
                     "CODRESPATUAL, CODLOJA from PDV where CODLOJA = :codloja order by CODPDV"));
  tb_ret_pdv->AddCalcField(QStringLiteral("FALHAS"), TFieldType::ftString, 20);
  tb_ret_pdv->AddCalcField(QStringLiteral("NOMERESPATUAL"), TFieldType::ftString, 50);
  responsavel_ = std::make_unique<TLXQuery>(nullptr, dados.ZConnection1);
  responsavel_->SetSQL(QStringLiteral("select NOME from USUARIOS where CODUSUARIO = :codusuario"));
  // Runs for each row shown. Only a FALHACONEXAO of 1 reads as "Não conectou"; other values read
  // as "Conectado".
  tb_ret_pdv->OnCalcFields = [this](TDataSet& d) {
    d.FieldByName(QStringLiteral("FALHAS"))
        .SetAsString(d.FieldByName(QStringLiteral("FALHACONEXAO")).AsInteger() == 1
                         ? QStringLiteral("Não conectou")
                         : QStringLiteral("Conectado"));
    QString nome;
    // A null code skips the query, and a code without a user finds no row; in both cases the name
    // stays empty.
    if (!d.FieldByName(QStringLiteral("CODRESPATUAL")).IsNull()) {
      responsavel_->Close();
      responsavel_->ParamByName(QStringLiteral("codusuario")).Value =
          d.FieldByName(QStringLiteral("CODRESPATUAL")).Value();
      responsavel_->Open();
      if (!responsavel_->IsEmpty()) nome = responsavel_->Fields(0).AsString();
      responsavel_->Close();
    }
    d.FieldByName(QStringLiteral("NOMERESPATUAL")).SetAsString(nome);
  };
  // The list is filtered by the current store, so a new row needs that CODLOJA to be still there
  // after the next AbrirLista.
  tb_ret_pdv->OnNewRecord = [this](TDataSet& d) {
    d.FieldByName(QStringLiteral("CODLOJA"))
        .SetAsInteger(dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger());
    dados_.GravaCampoMestre(QStringLiteral("pdv_codpdv_gen"), QStringLiteral("pdv"), QStringLiteral("codpdv"),
                            tb_ret_pdv);
  };
  // The exception is thrown before the row goes, which stops a delete made through this dataset
  // from the grid as well as from code.
  tb_ret_pdv->BeforeDelete = [](TDataSet&) {
    throw EOvException(QStringLiteral("Não é permitido apagar pdv"));
  };
}

TCargaPDV::~TCargaPDV() = default;

void TCargaPDV::AbrirLista() {
  tb_ret_pdv->Close();
  tb_ret_pdv->ParamByName(QStringLiteral("codloja"))
      .SetAsInteger(dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger());
  tb_ret_pdv->Open();
  tb_ret_pdv->First();
}

// A closed list counts as empty, so this can be asked before the first AbrirLista.
bool TCargaPDV::ListaVazia() { return !tb_ret_pdv->Active() || tb_ret_pdv->IsEmpty(); }

// Writes the same ATUALIZA into each listed row, one post at a time. TransfereDadosPDVs leaves out
// terminals where it is 0.
void TCargaPDV::marcatodospdvs(int valor) {
  for (tb_ret_pdv->First(); !tb_ret_pdv->Eof(); tb_ret_pdv->Next()) {
    tb_ret_pdv->Edit();
    tb_ret_pdv->FieldByName(QStringLiteral("ATUALIZA")).SetAsInteger(valor);
    tb_ret_pdv->Post();
  }
  tb_ret_pdv->First();
}

// Fills the queue and then runs the load. The result tells whether the queue was committed: it is
// true even when terminals could not be reached, which MensagemFinal reports.
bool TCargaPDV::suibutton2click() {
  // leTerminais reads from the database, so a tick still pending in the grid has to be posted
  // first to take effect in this run.
  if (tb_ret_pdv->State() == TDataSetState::dsEdit || tb_ret_pdv->State() == TDataSetState::dsInsert)
    tb_ret_pdv->Post();
  const int loja = dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  bool ok = false;
  executando_ = true;
  try {
    // Queued and cleared together: a product marked meanwhile by another workstation is neither.
    TTransacaoEscopo escopo(*dados_.ZConnection1);
    AbrirLista();
    const QList<TLinhaPDV> terminais = leTerminais(dados_, QStringLiteral("where CODLOJA = :codloja"), loja);
    ui_.ProgressoVisivel(true);
    TLXCommand produtos(nullptr, dados_.ZConnection1);
    produtos.SetCommandText(QStringLiteral(
        "insert into PDVATUALIZA (TABELA, CODITEMATUALIZAR, CODLOJA, CODPDV) select 'produtos', "
        "p.CODPRODUTO, "
        "cast(:codloja as integer), cast(:codpdv as integer) from PRODUTOS p where p.CODLOJA = :codloja and "
        "(cast(:todos as integer) = 1 or p.MODIFICADO = 1) and not exists (select 1 from PDVATUALIZA q where "
        "q.TABELA = 'produtos' and q.CODPDV = :codpdv and q.CODLOJA = :codloja and "
        "q.CODITEMATUALIZAR = p.CODPRODUTO)"));
    int i = 0;
    for (const TLinhaPDV& l : terminais) {
      ui_.Status(QStringLiteral("Atualizando produtos em pdv ") + l.t.nome);
      ui_.Resumo(TContextoPDV::Hora() + QStringLiteral("  Gerando dados de envio de produtos para pdv ") +
                 l.t.nome);
      ui_.Status(l.transptudo == 1 ? QStringLiteral("transferindo todos os produtos para a lista")
                                   : QStringLiteral("transferindo produtos alterados"));
      produtos.ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
      produtos.ParamByName(QStringLiteral("codpdv")).SetAsInteger(l.t.codpdv);
      produtos.ParamByName(QStringLiteral("todos")).SetAsInteger(l.transptudo == 1 ? 1 : 0);
      produtos.Execute();
      ui_.Progresso(++i, int(terminais.size()));
    }
    ListaClientesParaEnvio();
    // Has to follow the loop above, which selects by the mark cleared here. Products without a
    // queue row keep theirs, for example when the store has no terminal to queue them for.
    executa(
        dados_,
        QStringLiteral("update PRODUTOS set MODIFICADO = 0 where CODLOJA = :codloja and MODIFICADO = 1 and "
                       "exists (select 1 from PDVATUALIZA q where q.TABELA = 'produtos' and q.CODLOJA = "
                       ":codloja and q.CODITEMATUALIZAR = PRODUTOS.CODPRODUTO)"),
        {{QStringLiteral("codloja"), loja}});
    // Users are queued with a null CODLOJA, so the duplicate test compares the terminal and the
    // user only.
    TLXCommand usuarios(nullptr, dados_.ZConnection1);
    usuarios.SetCommandText(QStringLiteral(
        "insert into PDVATUALIZA (TABELA, CODITEMATUALIZAR, CODLOJA, CODPDV) select 'usuarios', "
        "u.CODUSUARIO, "
        "null, cast(:codpdv as integer) from USUARIOS u where u.MODIFICADO = 1 and not exists (select 1 from "
        "PDVATUALIZA q where q.TABELA = 'usuarios' and q.CODPDV = :codpdv and q.CODITEMATUALIZAR = "
        "u.CODUSUARIO)"));
    i = 0;
    for (const TLinhaPDV& l : terminais) {
      ui_.Status(QStringLiteral("Atualizando usuários em pdv ") + l.t.nome);
      usuarios.ParamByName(QStringLiteral("codpdv")).SetAsInteger(l.t.codpdv);
      usuarios.Execute();
      ui_.Progresso(++i, int(terminais.size()));
    }
    escopo.Commit();
    ok = true;
  } catch (const std::exception&) {
    ui_.Status(QStringLiteral("falha ao atualizar dados"));
  }
  if (ok) {
    // Only after the commit: the load works from the queue, and a failure while queueing skips it,
    // leaving the rollback to the scope.
    ui_.Status(QStringLiteral("dados para os pdv´s atualizados com sucesso"));
    TransfereDadosPDVs();
  }
  executando_ = false;
  // Reached after success and failure alike; the reopened list shows the connection results just
  // written.
  AbrirLista();
  ui_.Progresso(0, 0);
  ui_.ProgressoVisivel(false);
  return ok;
}

// Queues clients for the terminals of all stores, unlike products, which go to the current store
// only. With EnviarTodosClientes each terminal gets every client not yet queued for it, otherwise
// only the modified ones.
void TCargaPDV::ListaClientesParaEnvio() {
  const QList<TLinhaPDV> terminais = leTerminais(dados_, QString());
  TLXCommand c(nullptr, dados_.ZConnection1);
  c.SetCommandText(QStringLiteral(
      "insert into PDVATUALIZA (TABELA, CODITEMATUALIZAR, CODLOJA, CODPDV) select 'clientes', c.COD_CLI, "
      "cast(:codloja as integer), cast(:codpdv as integer) from CLIENTES c where (cast(:todos as integer) = "
      "1 "
      "or c.MODIFICADO = 1) and not exists (select 1 from PDVATUALIZA q where q.TABELA = 'clientes' and "
      "q.CODPDV = :codpdv and q.CODLOJA = :codloja and q.CODITEMATUALIZAR = c.COD_CLI)"));
  int i = 0;
  for (const TLinhaPDV& l : terminais) {
    if (EnviarTodosClientes) {
      ui_.Resumo(TContextoPDV::Hora() + QStringLiteral("  Atualizando todos clientes para envio "));
      ui_.Status(QStringLiteral("transferindo todos os clientes para lista de atualização"));
    } else {
      ui_.Status(QStringLiteral("transferindo clientes modificados para os pdvs"));
    }
    // The queue row carries the terminal's own store; gravaEntregas has to delete with the same
    // value.
    c.ParamByName(QStringLiteral("codloja")).SetAsInteger(l.t.loja);
    c.ParamByName(QStringLiteral("codpdv")).SetAsInteger(l.t.codpdv);
    c.ParamByName(QStringLiteral("todos")).SetAsInteger(EnviarTodosClientes ? 1 : 0);
    c.Execute();
    ui_.Progresso(++i, int(terminais.size()));
  }
}

// Looks the terminal up and points the shared terminal_ at its database. A failure becomes false,
// with its text in the summary; comLinhas governs the opening lines only.
bool TCargaPDV::conecta(int codigopdv, bool comLinhas, TTerminalPDV* lido) {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select BANCODADOS, NOME, COMPUTADORIP, CODLOJA from PDV where CODPDV = :codpdv"));
  q.ParamByName(QStringLiteral("codpdv")).SetAsInteger(codigopdv);
  q.Open();
  const QString banco = q.Fields(0).AsString(), nome = q.Fields(1).AsString(), ip = q.Fields(2).AsString();
  // Filled before the attempt, so the caller has the name and store even when the connection
  // fails.
  if (lido) *lido = TTerminalPDV{codigopdv, nome, q.Fields(3).AsInteger()};
  q.Close();
  if (comLinhas) {
    ui_.Resumo(QString());
    ui_.Resumo(QString());
    ui_.Resumo(TContextoPDV::Hora() + QStringLiteral(" Iniciando conexão a ") + nome);
  }
  try {
    zun::pdv::ConectaBancoPDV(dados_, terminal_, banco, ip);
    return true;
  } catch (const std::exception& e) {
    ui_.Resumo(QString());
    ui_.Resumo(QString::fromUtf8(e.what()));
    ui_.Resumo(QString());
    return false;
  }
}

bool TCargaPDV::tentaconectaraopdv(int codigopdv) { return conecta(codigopdv, true); }

bool TCargaPDV::ConectaPDV(int codigopdv) { return conecta(codigopdv, false); }

// FALHACONEXAO is the flag for the last attempt, FALHASCONEXAO the running count. Null plus 1 is
// null in SQL, hence the coalesce: a null count becomes 1, then 2.
void TCargaPDV::registraFalhaConexao(int codigopdv) {
  try {
    executa(dados_,
            QStringLiteral("update PDV set FALHASCONEXAO = coalesce(FALHASCONEXAO, 0) + 1, FALHACONEXAO = 1 "
                           "where CODPDV = :codpdv"),
            {{QStringLiteral("codpdv"), codigopdv}});
  } catch (const std::exception&) {
    // The outcome of a connection is a note for the operator: the run goes on without it.
  }
}

// Takes delivered items off the queue, in one local transaction. visita calls it after the
// terminal has committed; should it fail, the queue rows remain and the items are sent again in a
// later load.
void TCargaPDV::gravaEntregas(const TTerminalPDV& t, const TEntregasPDV& e) {
  TTransacaoEscopo escopo(*dados_.ZConnection1);
  const int loja = dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  TLXCommand apaga(nullptr, dados_.ZConnection1);
  apaga.SetCommandText(QStringLiteral(
      "delete from PDVATUALIZA where TABELA = :tabela and CODPDV = :codpdv and CODLOJA = :codloja "
      "and CODITEMATUALIZAR = :item"));
  TLXCommand marca(nullptr, dados_.ZConnection1);
  marca.SetCommandText(
      QStringLiteral("update PRODUTOS set MODIFICADO = 0 where CODPRODUTO = :item and CODLOJA = :codloja"));
  auto apagaItem = [&](const char* tabela, int lojaFila, int item) {
    apaga.ParamByName(QStringLiteral("tabela")).SetAsString(QLatin1String(tabela));
    apaga.ParamByName(QStringLiteral("codpdv")).SetAsInteger(t.codpdv);
    apaga.ParamByName(QStringLiteral("codloja")).SetAsInteger(lojaFila);
    apaga.ParamByName(QStringLiteral("item")).SetAsInteger(item);
    apaga.Execute();
  };
  for (int p : e.produtos) {
    // Product rows were queued under the current store, so they are deleted under it and not under
    // t.loja.
    apagaItem("produtos", loja, p);
    marca.ParamByName(QStringLiteral("item")).SetAsInteger(p);
    marca.ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
    marca.Execute();
  }
  // These lose their queue row only; PRODUTOS is not updated for them.
  for (int p : e.produtosAusentes) apagaItem("produtos", loja, p);
  // Client rows were queued under the terminal's own store, which can differ from the current one
  // in the client round.
  for (int c : e.clientes) apagaItem("clientes", t.loja, c);
  escopo.Commit();
}

// Runs the chosen steps on the connected terminal in one transaction: all active steps are
// committed together or none. Returns Cancelado or Falhou where the run can deal with it; an error
// that is neither a cancellation nor fatal to this connection is rethrown and ends the run.
TResultadoVisita TCargaPDV::visita(const TTerminalPDV& t, bool comPassos, bool comClientes) {
  TContextoPDV c(dados_, ui_, terminal_);
  c.pdv = t;
  c.lojaAtual = dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  c.CriarCampos = CriarCampos;
  std::vector<std::unique_ptr<zun::pdv::TPassoPDV>> passos;
  using namespace zun::pdv;
  if (comPassos) {
    passos.push_back(std::make_unique<TExportaFormasPagamento>(c));
    if (AtualizarProdutos) {
      passos.push_back(std::make_unique<TExportaProdutos>(c));
      passos.push_back(std::make_unique<TExportaProdutosKITs>(c));
    }
    if (AtualizarNCM) passos.push_back(std::make_unique<TExporta_Tabela_IPPT>(c));
    passos.push_back(std::make_unique<TExportaUsuariosParaPDV>(c));
    passos.push_back(std::make_unique<TExportaUnidades>(c));
    passos.push_back(TExportaBasedeDados::Setores(c));
    passos.push_back(TExportaBasedeDados::Tributos(c));
    passos.push_back(std::make_unique<TExportaConfiguracao>(c));
  }
  if (comClientes) passos.push_back(std::make_unique<TExportaClientesParaPDV>(c));

  // The schema statements first, each committed on its own.
  std::vector<bool> ativos;
  // ativos keeps the index of passos, so a step whose Esquema returns false is skipped below. An
  // exception here is outside the try and goes straight to the caller.
  for (auto& p : passos) ativos.push_back(p->Esquema());

  bool perdida = false;
  try {
    TTransacaoEscopo escopo(terminal_);
    try {
      for (size_t i = 0; i < passos.size(); ++i) {
        if (!ativos[i]) continue;
        // Kept to undo the bookkeeping along with the data: if the step is rolled back, its items
        // must not be listed as delivered, or gravaEntregas would remove them from the queue
        // unsent.
        const TEntregasPDV antes = c.entregas;
        // The inner scope lets one step fail without losing the steps before it.
        TTransacaoEscopo ponto(terminal_);
        if (passos[i]->Executa()) {
          ponto.Commit();
        } else {
          ponto.Rollback();
          c.entregas = antes;
        }
      }
    } catch (const std::exception& e) {
      // Decided here, before the exception leaves the block and ends the outer scope. A
      // cancellation is never counted as a lost terminal.
      perdida = !dynamic_cast<const ECargaCancelada*>(&e) && c.Fatal(e);
      throw;
    }
    try {
      escopo.Commit();
    } catch (const std::exception&) {
      // A failed commit is charged to this terminal without asking Fatal, so the run can go on
      // with the next one.
      perdida = true;
      throw;
    }
  } catch (const ECargaCancelada&) {
    ui_.Resumo(TContextoPDV::Hora() + QStringLiteral(" Carga cancelada, nada foi gravado no pdv ") + t.nome);
    return TResultadoVisita::Cancelado;
  } catch (const std::exception& e) {
    if (!perdida) throw;
    ui_.Resumo(TContextoPDV::Hora() + QStringLiteral(" Falha na carga do pdv ") + t.nome +
               QStringLiteral(", nada foi gravado: ") + QString::fromUtf8(e.what()));
    return TResultadoVisita::Falhou;
  }
  // Only now, with the terminal's data committed, may the queue be shortened.
  gravaEntregas(t, c.entregas);
  return TResultadoVisita::Carregado;
}

// Merges an outcome of the client round into visitas_. A terminal loaded in the first round is
// downgraded; one that had already failed keeps its first reason.
void TCargaPDV::marcaResultado(int codigopdv, TResultadoVisita r) {
  for (TVisitaCarga& v : visitas_)
    if (v.terminal.codpdv == codigopdv) {
      if (v.resultado == TResultadoVisita::Carregado) v.resultado = r;
      return;
    }
  TTerminalPDV t;
  t.codpdv = codigopdv;
  // Reached for terminals the first round did not list, such as those of other stores. The call
  // serves to fill t with name and store; whether it connects is ignored.
  conecta(codigopdv, false, &t);
  visitas_ << TVisitaCarga{t, r};
}

// Visits the ticked terminals one after another. A terminal that cannot be reached or fails is
// recorded and passed over; a cancellation or an escaped exception stops the visits, and
// fimDaCarga still follows.
void TCargaPDV::TransfereDadosPDVs() {
  // suibutton2click has already set the flag, so the earlier value is restored at the end instead
  // of false.
  const bool antes = executando_;
  executando_ = true;
  visitas_.clear();
  ui_.StatusVisivel(false);
  const int loja = dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  // The terminals are listed before the first visit, so those left over after an interruption
  // still appear as NaoAlcancado in the final message.
  for (const TLinhaPDV& l : leTerminais(dados_, QStringLiteral("where CODLOJA = :codloja"), loja))
    if (l.atualiza != 0) visitas_ << TVisitaCarga{l.t, TResultadoVisita::NaoAlcancado};
  bool interrompido = false;
  try {
    for (TVisitaCarga& v : visitas_) {
      if (ui_.Cancelado()) {
        v.resultado = TResultadoVisita::Cancelado;
        interrompido = true;
        break;
      }
      if (!tentaconectaraopdv(v.terminal.codpdv)) {
        ui_.Resumo(TContextoPDV::Hora() + QStringLiteral("  Falha ao conectar ao pdv ") + v.terminal.nome);
        registraFalhaConexao(v.terminal.codpdv);
        v.resultado = TResultadoVisita::FalhaConexao;
        continue;
      }
      ui_.Resumo(TContextoPDV::Hora() + QStringLiteral(" Conectado ao pdv ") + v.terminal.nome);
      // Set in advance: if visita throws, the assignment below does not happen and the terminal
      // would otherwise be reported as not reached.
      v.resultado = TResultadoVisita::Falhou;
      v.resultado = visita(v.terminal, true, false);
      if (v.resultado == TResultadoVisita::Carregado)
        executa(dados_,
                QStringLiteral("update PDV set FALHACONEXAO = 0, FALHASCONEXAO = 0 where CODPDV = :codpdv"),
                {{QStringLiteral("codpdv"), v.terminal.codpdv}});
      if (v.resultado == TResultadoVisita::Cancelado) {
        interrompido = true;
        break;
      }
    }
    // The client round comes last and is skipped after an interruption. It is inside the try, so
    // its errors are reported in the same way.
    if (!interrompido && !NaoAtualizarClientes) ExportaClientesTodosPDVs();
  } catch (const std::exception& e) {
    // An error that escaped a step: the remaining terminals are not loaded.
    interrompido = true;
    ui_.Resumo(QStringLiteral("Envio de Itens de Carga"));
    ui_.Resumo(QString(30, QLatin1Char('=')));
    ui_.Resumo(QString::fromUtf8(e.what()));
    ui_.Resumo(QString());
  }
  // An interruption or a single outcome other than Carregado, including one set by the client
  // round, makes this false, and fimDaCarga then keeps the sector and kit marks.
  bool todos = !interrompido;
  for (const TVisitaCarga& v : visitas_) todos = todos && v.resultado == TResultadoVisita::Carregado;
  fimDaCarga(todos);
  executando_ = antes;
}

// Sends clients to the ticked terminals of all stores. It reconnects each time, because terminal_
// still points at the terminal visited last.
void TCargaPDV::ExportaClientesTodosPDVs() {
  for (const TLinhaPDV& l : leTerminais(dados_, QString())) {
    if (l.atualiza != 1) {
      ui_.Resumo(TContextoPDV::HoraCurta() + QStringLiteral(" PDV ") + l.t.nome +
                 QStringLiteral(" desmarcado para atualizar clientes"));
      continue;
    }
    if (!ConectaPDV(l.t.codpdv)) {
      ui_.Resumo(TContextoPDV::HoraCurta() + QStringLiteral(" PDV ") + l.t.nome +
                 QStringLiteral(" não conectado"));
      // Counted apart from the first round: a ticked terminal of the current store that is offline
      // in both adds 2 to FALHASCONEXAO.
      registraFalhaConexao(l.t.codpdv);
      marcaResultado(l.t.codpdv, TResultadoVisita::FalhaConexao);
      continue;
    }
    const TResultadoVisita r = visita(l.t, false, true);
    // Success clears the flag only; the FALHASCONEXAO count goes back to 0 with a full load.
    if (r == TResultadoVisita::Carregado)
      executa(dados_, QStringLiteral("update PDV set FALHACONEXAO = 0 where CODPDV = :codpdv"),
              {{QStringLiteral("codpdv"), l.t.codpdv}});
    else
      marcaResultado(l.t.codpdv, r);
    // The cancellation has just been recorded through marcaResultado, which is how
    // TransfereDadosPDVs learns of it.
    if (r == TResultadoVisita::Cancelado) return;
  }
}

// Names each terminal short of Carregado with its reason, for example "PDVs não atualizados: CAIXA
// 2 (não conectou), CAIXA 3 (cancelado)".
QString TCargaPDV::MensagemFinal() const {
  QStringList falhas;
  for (const TVisitaCarga& v : visitas_)
    if (v.resultado != TResultadoVisita::Carregado)
      falhas << v.terminal.nome + QStringLiteral(" (") + motivo(v.resultado) + QLatin1Char(')');
  if (falhas.isEmpty()) return QStringLiteral("Processo concluído, PDVs online atualizados");
  return QStringLiteral("Processo concluído, PDVs não atualizados: ") + falhas.join(QStringLiteral(", "));
}

void TCargaPDV::fimDaCarga(bool todosCarregados) {
  executa(dados_, QStringLiteral("update CLIENTES set MODIFICADO = 0 where MODIFICADO = 1"));
  // Sectors and kits have no queue: their marks stay until every terminal got them.
  if (todosCarregados) {
    executa(dados_, QStringLiteral("update SETOR set MODIFICADO = 0 where MODIFICADO = 1"));
    executa(dados_, QStringLiteral("update PRODKIT set ALTERADO = 0 where ALTERADO = 1"));
  }
  try {
    // The tick serves for one run. suibutton2click has turned it into queue rows by then, so a
    // terminal that was missed still has its products waiting.
    executa(dados_, QStringLiteral("update PDV set TRANSPTUDO = 0"));
  } catch (const std::exception&) {
    // Ignored: the tick is cleared again at the next run.
  }
  ui_.Som();
  ui_.Resumo(QString());
  ui_.Resumo(QString());
  // Built from visitas_, so it has to come after both rounds; the same text goes to the summary
  // and to the message box.
  const QString texto = MensagemFinal();
  ui_.Resumo(TContextoPDV::Hora() + QLatin1Char(' ') + texto);
  ui_.Pergunta(texto, mtInformation, {mbOK});
  ui_.ProgressoVisivel(false);
}
