#pragma once
// The logic of a registry form (no widgets): one table browsed in a grid or one row edited,
// the captions and navigation that follow that state, the member's checks before a save
// ending with the row's key, the check that a row is unused before it is deleted, and the
// cancel of a pending row when the form closes. Each registry is a member: its configuration
// says what differs (table, key, keys, Enter, boxes, print title) and its hooks add its rules.
#include <QList>
#include <QObject>
#include <QString>

#include "core/recusa.h"
#include "platform/data/dbdataset.h"

class TRQDados;
class TLXQuery;

// When a new row gets its key: at the save, or as soon as the new row starts.
enum class TMomentoChave { AoGravar, AoIniciar };
// The box of the member's refusals and questions: the platform's standard box or messagedlgs.
enum class TCaixaRegistro { Padrao, Mensagem };
// What Enter does outside the controls that use it: nothing, or move to the next control.
enum class TEnterRegistro { Nada, ProximoControle };

// A column of another table that holds the registry's key: a row named there is not deleted.
struct TUsoRegistro {
  QString tabela;
  QString coluna;
};

struct TConfigRegistro {
  QString tabela;      // the key's table, as GravaCampoMestre takes it
  QString campoChave;  // the key column
  QString gerador;     // the key's generator
  TMomentoChave momentoChave = TMomentoChave::AoGravar;
  QString teclaNovo = QStringLiteral("F8");  // the key of new/save, as the caption shows it
  bool setasMovemLista = true;               // Up/Down move the list when the grid lacks the focus
  TEnterRegistro enter = TEnterRegistro::ProximoControle;
  TCaixaRegistro recusas = TCaixaRegistro::Padrao;
  QString confirmaExclusao = QStringLiteral("tem certeza que deseja excluir este registro?");
  TCaixaRegistro caixaExclusao = TCaixaRegistro::Padrao;
  QString tituloImpressao;
  QString controleNome;  // the edit that takes the focus after new/save and delete/cancel
  QList<TUsoRegistro> usos;
};

// A refusal the member shows as a warning rather than an error.
class ERecusaAviso : public ERecusa {
 public:
  using ERecusa::ERecusa;
};

// Which navigation buttons are enabled.
struct TNavegacao {
  bool primeiro = false, anterior = false, proximo = false, ultimo = false;
};

class TRegistro : public QObject {
  Q_OBJECT
 public:
  TRegistro(TRQDados& dados, TConfigRegistro config, QObject* dono = nullptr);
  ~TRegistro() override;

  const TConfigRegistro& Config() const { return config_; }
  TRQDados& Dados() const { return dados_; }
  // The member's dataset, the one the grid shows and the buttons act on.
  TLXQuery& Tabela() const { return *tabela_; }

  bool Editando() const;
  QString CaptionNovoGravar() const;
  QString CaptionExcluirCancelar() const;
  TNavegacao Navegacao() const;
  // The title of the printed list (members may add the current master's name).
  virtual QString TituloImpressao() const { return config_.tituloImpressao; }

  // Opens the member's datasets (the form calls it once, when it is created).
  virtual void Abrir();
  // Browse: starts a new row; editing: saves it (the checks may refuse it with ERecusa).
  void NovoOuGravar();
  // Browse: deletes the current row (the form has asked already); editing: cancels the edit.
  void ExcluirOuCancelar();
  void Primeiro();
  void Anterior();
  void Proximo();
  void Ultimo();
  // Closing by any means: a pending new or changed row is cancelled without asking.
  virtual void Fechar();

  static QString MensagemEmUso();

 protected:
  // Installs the pattern's events on the member's dataset.
  void Ligar(TLXQuery* tabela);
  // The member's checks, in order; each refusal throws ERecusa(message, control).
  virtual void Verificar(zun::data::TDataSet& d) {}
  // Writes the row being edited (the dataset's post); members that write more rows with it
  // run both in one transaction.
  virtual void Gravar();
  // The values a new row starts with.
  virtual void NovoRegistro(zun::data::TDataSet& d) {}
  // Before a delete: refuses a row whose key another table still holds (the usos).
  virtual void AntesDeExcluir(zun::data::TDataSet& d);
  // Refuses the delete when a row of `tabela` holds `valor` in `coluna`.
  void RecusaSeUsado(const QString& tabela, const QString& coluna, const QVariant& valor);

 private:
  void antesDeGravar(zun::data::TDataSet& d);
  void novoRegistro(zun::data::TDataSet& d);

  TRQDados& dados_;
  TConfigRegistro config_;
  TLXQuery* tabela_ = nullptr;
};
