#pragma once
// The terminal load's logic ("Atualizar dados nos PDVs"), without widgets: the current store's
// terminal list, the queueing of "Enviar" (one back-office transaction), and the run that visits
// each marked terminal: the schema statements first, each committed on its own; then all the
// visit's data in one transaction on the terminal, a savepoint per step; then, after the
// terminal's commit, the delivered queue rows, marks and connection outcome in one back-office
// transaction. A visit that fails, is cancelled or loses its connection leaves the terminal as it
// was and the back office untouched.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "services/pdv/interfacecarga.h"
#include "services/pdv/passospdv.h"

class TRQDados;
class TLXQuery;
namespace zun::data {
class TDBConnection;
class TDataSet;
}  // namespace zun::data

// How a terminal came out of a run.
enum class TResultadoVisita { Carregado, FalhaConexao, Falhou, Cancelado, NaoAlcancado };

struct TVisitaCarga {
  zun::pdv::TTerminalPDV terminal;
  TResultadoVisita resultado = TResultadoVisita::NaoAlcancado;
};

class TCargaPDV : public QObject {
  Q_OBJECT
 public:
  // The terminal connection is the caller's (the form's own, or a test's).
  TCargaPDV(TRQDados& dados, ICargaPDV& ui, zun::data::TDBConnection& terminal, QObject* dono = nullptr);
  ~TCargaPDV() override;

  // The options of "Configurações".
  bool EnviarTodosClientes = false;   // "&1 - Enviar todos clientes"
  bool NaoAtualizarClientes = false;  // "&2 - Não atualizar clientes"
  bool AtualizarProdutos = true;      // "&3 - Atualizar produtos"
  bool AtualizarNCM = false;          // "&4 - Atualizar Tabela IBPT / NCM"
  bool CriarCampos = true;

  // The current store's terminals ("Enviar", "PDV", "Todos Produtos", "Endereço Rede", "Falhas"
  // and the last updater's name, hidden); every post is committed at once, a deletion refused.
  TLXQuery* tb_ret_pdv;
  // Reopens the list on the current store and goes to its first row.
  void AbrirLista();
  bool ListaVazia();
  static QString MensagemSemPDV() {
    return QStringLiteral("Não existe nenhum PDV cadastrado, o cadastro será aberto.");
  }

  // "&Enviar": queues products, clients and users in one back-office transaction, then runs the
  // load; false when the queueing failed (status "falha ao atualizar dados").
  bool suibutton2click();
  // Queues the clients of every terminal of every store (in the caller's transaction).
  void ListaClientesParaEnvio();
  // The run over the marked terminals of the list, then the clients step and the end of the run.
  void TransfereDadosPDVs();
  // Connects the terminal connection to a terminal, with (tenta...) or without the opening lines.
  bool tentaconectaraopdv(int codigopdv);
  bool ConectaPDV(int codigopdv);
  // The clients step over every marked terminal of every store, each visit a transaction.
  void ExportaClientesTodosPDVs();
  // Sets "Enviar" of every listed terminal.
  void marcatodospdvs(int valor);
  bool conecta_retaguarda() { return false; }

  // The visit of a terminal already connected, as the run makes it (every step the options ask
  // for, then the back office's bookkeeping).
  TResultadoVisita VisitaPDV(const zun::pdv::TTerminalPDV& t) { return visita(t, true, false); }
  // What the last run did to each terminal of the list, in order (clients step included).
  const QList<TVisitaCarga>& Visitas() const { return visitas_; }
  // The run's end text: the completion line when every marked terminal was loaded, else the
  // terminals that were not.
  QString MensagemFinal() const;
  bool Executando() const { return executando_; }

 private:
  TResultadoVisita visita(const zun::pdv::TTerminalPDV& t, bool comPassos, bool comClientes);
  bool conecta(int codigopdv, bool comLinhas, zun::pdv::TTerminalPDV* lido = nullptr);
  void registraFalhaConexao(int codigopdv);
  void gravaEntregas(const zun::pdv::TTerminalPDV& t, const zun::pdv::TEntregasPDV& e);
  void fimDaCarga(bool todosCarregados);
  void marcaResultado(int codigopdv, TResultadoVisita r);

  TRQDados& dados_;
  ICargaPDV& ui_;
  zun::data::TDBConnection& terminal_;
  std::unique_ptr<TLXQuery> responsavel_;
  QList<TVisitaCarga> visitas_;
  bool executando_ = false;
};
