#pragma once
// The copy steps of a terminal load and what they share: the visit's context (the back office,
// the terminal connection, the terminal being loaded, the log and progress), the schema
// statements run before the data, the copy of fields by name, and one class per step. Every
// step writes inside the visit's transaction on the terminal, in a savepoint of its own: a step
// that ends in its failure line is rolled back alone; an error that escapes a step, the cancel
// or a lost connection undo the whole visit.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "base/excecoes.h"
#include "services/pdv/interfacecarga.h"
#include "services/pdv/valorespdv.h"

class TRQDados;
class TLXQuery;
class QObject;
namespace zun::data {
class TDBConnection;
class TDataSet;
class TCommand;
class TQuery;
}  // namespace zun::data

namespace zun::pdv {

// The operator stopped the run: the terminal being loaded keeps nothing of this visit.
class ECargaCancelada : public EOvException {
 public:
  ECargaCancelada();
};

struct TTerminalPDV {
  int codpdv = 0;
  QString nome;
  int loja = 0;  // the terminal's own store
};

// What a visit leaves for the back office once the terminal committed.
struct TEntregasPDV {
  QList<int> produtos;          // written: queue row deleted, mark cleared
  QList<int> produtosAusentes;  // queued but gone from the back office: queue row deleted
  QList<int> clientes;          // queued clients handled: their queue rows deleted
  bool vazio() const { return produtos.isEmpty() && produtosAusentes.isEmpty() && clientes.isEmpty(); }
};

class TContextoPDV {
 public:
  TContextoPDV(TRQDados& dados, ICargaPDV& ui, zun::data::TDBConnection& terminal);

  TRQDados& dados;
  ICargaPDV& ui;
  zun::data::TDBConnection& terminal;
  TTerminalPDV pdv;
  int lojaAtual = 0;
  // Each step brings the terminal's tables up to the columns it writes.
  bool CriarCampos = true;
  TEntregasPDV entregas;

  // The current time in the long time format, and its first five characters.
  static QString Hora();
  static QString HoraCurta();
  void Log(const QString& linha) const { ui.Resumo(linha); }
  void Detalhe(const QString& linha) const { ui.Detalhes(linha); }
  // The progress of a step's rows; raises ECargaCancelada once the operator cancelled.
  void Avanca(int posicao, int maximo) const;
  // One schema statement on the terminal, committed on its own; a failure (the column or
  // constraint usually exists already) is written to "Detalhes" and gives false.
  bool ExecutaScriptPDV(const QString& sql) const;
  // True for what no step handles: the cancel, and the terminal's transaction lost with its
  // connection.
  bool Fatal(const std::exception& e) const;

  // Each field of the source, from the last to the first (but "db_key"), into the destination's
  // field of the same name, unchanged; a field that cannot be copied shows its name and the copy
  // goes on.
  void copiaib_origemdestino(zun::data::TDataSet& origem, zun::data::TDataSet& destino) const;
  // The same walk into the command's parameters of the same name.
  void CopiaCamposParaParametros(zun::data::TDataSet& origem, zun::data::TCommand& destino) const;
  // The product's national tax-burden rate: TIPI's ALIQUOTANACIONAL of its NCM, 0 without one.
  double AliquotaNacionalProduto(int codproduto) const;

  // A query on the back office, or on the terminal (posts in the visit's transaction).
  std::unique_ptr<TLXQuery> Retaguarda(const QString& sql) const;
  std::unique_ptr<zun::data::TQuery> Terminal(const QString& sql, const QString& tabela = {},
                                              const QString& chaves = {}) const;
  std::unique_ptr<zun::data::TCommand> ComandoTerminal(const QString& sql) const;
};

class TPassoPDV {
 public:
  explicit TPassoPDV(TContextoPDV& c) : c_(c) {}
  virtual ~TPassoPDV() = default;
  // The schema statements, before the visit's data; false skips the step.
  virtual bool Esquema();
  // The step's data; false after its failure line (its work is rolled back).
  virtual bool Executa() = 0;

 protected:
  virtual QStringList Scripts() const { return {}; }
  TContextoPDV& c_;
};

// Payment methods of the current store meant for the terminals, matched on codfmpag.
class TExportaFormasPagamento : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  bool Executa() override;
};

// The products queued for the terminal and the current store, with their grids.
class TExportaProdutos : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  static QString Alargamento() {
    return QStringLiteral("alter TABLE produtos ALTER COLUMN nome type varchar(120);");
  }
  bool Esquema() override;
  bool Executa() override;

 protected:
  QStringList Scripts() const override;

 private:
  void enviaGrade(int codproduto);
  std::unique_ptr<TLXQuery> grade_;
  std::unique_ptr<zun::data::TCommand> apagaGrade_, gravaGrade_;
};

// Every component of each kit with a changed component, the kits rewritten whole.
class TExportaProdutosKITs : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  bool Executa() override;
};

// The whole NCM table.
class TExporta_Tabela_IPPT : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  bool Executa() override;

 protected:
  QStringList Scripts() const override;
};

// The users queued for the terminal (sent again at every load).
class TExportaUsuariosParaPDV : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  bool Executa() override;

 protected:
  QStringList Scripts() const override;
};

// The units of the current store, matched on their code.
class TExportaUnidades : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  bool Executa() override;

 protected:
  QStringList Scripts() const override;
};

// The generic copy: a source query into a terminal table by "update or insert".
class TExportaBasedeDados : public TPassoPDV {
 public:
  TExportaBasedeDados(TContextoPDV& c, QString sqltabela, QString campochave, QString nomeamigaveltabela,
                      QString condicao, bool apagadestino = false, QString tabela = {});
  // The condition's parameters, bound by name.
  QVariantMap parametros;
  bool Executa() override;
  // The changed sectors of the current store, and every tax code.
  static std::unique_ptr<TExportaBasedeDados> Setores(TContextoPDV& c);
  static std::unique_ptr<TExportaBasedeDados> Tributos(TContextoPDV& c);

 private:
  QString sqltabela_, campochave_, nomeamigaveltabela_, condicao_, tabela_;
  bool apagadestino_;
};

// The current store's configuration row, the terminal's code in it, other stores' rows gone.
class TExportaConfiguracao : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  bool Executa() override;

 protected:
  QStringList Scripts() const override;
};

// The clients queued for the terminal under its own store.
class TExportaClientesParaPDV : public TPassoPDV {
 public:
  using TPassoPDV::TPassoPDV;
  bool Executa() override;
  // The client columns of the statements, typed; observacoes travels unchanged.
  static const QList<TColunaPDV>& Colunas();
  // Sets the statement's parameters from the client row and executes it.
  void PreencheParametrosCliente(zun::data::TDataSet& origem, zun::data::TCommand& destino) const;

 protected:
  QStringList Scripts() const override;
};

}  // namespace zun::pdv
