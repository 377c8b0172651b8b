#pragma once
// The logic of the people registries (clients, employees and users, suppliers, carriers): a
// list query that the grid reads as it scrolls and a separate record query of one person, the
// search over fixed columns with the text always bound, the record's states and the member's
// save rules before every post, the block toggle, and the helpers every member shares (the
// document's digits and check, the age text, the duplicate-document lookup). A member passes
// its configuration and overrides the hooks; it never shows a window (questions go through
// `Confirmar`, which the form sets).
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "base/tdatetime.h"
#include "core/recusa.h"
#include "platform/data/dbdataset.h"

class TRQDados;
class TLXQuery;

// How the search text is matched against the chosen columns.
enum class TModoPesquisaPessoa {
  Contendo,           // the text anywhere, taken as a literal ("%" and "_" escaped)
  PrefixoComCuringa,  // the text at the start, "%" appended when it holds none (the operator's own "%" works)
  Inicio,             // the text at the start, literal
  Exata,              // the whole value equals the text
  ContendoSemCaixa    // the text anywhere, literal, letter case ignored
};

// An item of "Campo de pesquisa": the columns compared (a row matches on any), and the order.
struct TCampoPesquisaPessoa {
  QString item;
  QStringList colunas;  // SQL expressions of the list statement (fixed by the member)
  QString ordem;        // the ORDER BY expression
};

struct TConfigPessoa {
  QString tabela;          // the person table written by the record query ("CLIENTES")
  QString campoChave;      // its key column ("COD_CLI")
  QString parametroChave;  // the record query's parameter ("cod_cli")
  QString gerador;         // the key's generator, through GravaCampoMestre
  QString campoNome = QStringLiteral("NOME_RAZAOSOCIAL");  // the record's name field
  QString campoDocumento = QStringLiteral("CPF_CNPJ");
  QString campoPessoa = QStringLiteral("FISICA_JURIDICA");
  QString campoBloqueio = QStringLiteral("BLOQUEADO");
  QString colunaDocumento = QStringLiteral("CPF_CNPJ");     // in SQL on `tabela`
  QString colunaNome = QStringLiteral("NOME_RAZAOSOCIAL");  // in SQL on `tabela`
  QString nomeRegistro;                                     // object name of the record query ("TBClientes")
  QString nomeLista;                                        // object name of the list query
  QString sqlRegistro;  // the record statement, one row for :parametroChave
  QString sqlLista;     // the list statement with its WHERE (campospesquisa), no ORDER BY
  QString ordemPadrao;  // the order of an empty search
  QList<TCampoPesquisaPessoa> camposPesquisa;
  TModoPesquisaPessoa modo = TModoPesquisaPessoa::Contendo;
  // Before any search has run, the list holds the first `primeirosLista` people in the default
  // order (0: every person).
  int primeirosLista = 0;
  QString perguntaBloqueio;     // "Confirma Bloqueio deste cliente?"
  QString perguntaDesbloqueio;  // "Confirma Desbloqueio deste cliente?"
};

// The purchase figures of the side panel (texts as shown; empty when not loaded).
struct TEstatisticasPessoa {
  QString ultimaCompra, primeiraCompra, maiorCompra, menorCompra, emAberto;
};

class TCadastroPessoa : public QObject {
  Q_OBJECT
 public:
  // The items of the standard "Campo de pesquisa", in order.
  enum TCampo { pcNome, pcCPFCNPJ, pcTelefone, pcContato, pcVendedor, pcEndereco, pcBairro, pcCidade };

  TCadastroPessoa(TRQDados& dados, TConfigPessoa config, QObject* dono = nullptr);
  ~TCadastroPessoa() override;

  // The eight standard fields over the list statement's aliases: the person table `p` with its
  // name column `nome`, the seller's row of USUARIOS `v` and the city's row of CIDADES `ci`.
  // "Telefone" compares the five phone columns as one condition.
  static QList<TCampoPesquisaPessoa> CamposPesquisaPadrao(const QString& p, const QString& nome,
                                                          const QString& v, const QString& ci);

  const TConfigPessoa& Config() const { return config_; }
  TRQDados& Dados() const { return dados_; }
  TLXQuery& Registro() const { return *registro_; }
  TLXQuery& Lista() const { return *lista_; }

  // The search text's condition and parameter, as Pesquisar binds them: "%" + text + "%" with
  // "%", "_" and the escape character escaped (Contendo)...
  static QString PadraoPesquisa(TModoPesquisaPessoa modo, const QString& texto);
  // The statement of a search (the text is the parameter :texto).
  QString SqlPesquisa(int campo, const QString& texto) const;
  // Reopens the list with the chosen field and text.
  void Pesquisar(int campo, const QString& texto);
  // The way the next searches match their text (the configuration's at first).
  void DefinirModo(TModoPesquisaPessoa modo) { modo_ = modo; }
  TModoPesquisaPessoa Modo() const { return modo_; }
  // The list's text before any search: the first `primeirosLista` people (every person when 0).
  QString SqlListaInicial() const;
  // Opens the list on that text.
  void AbrirListaInicial();
  // Runs the last search again (after a save, a cancel or a load).
  void PesquisarNovamente();
  int CampoPesquisado() const { return campo_; }
  QString TextoPesquisado() const { return texto_; }

  bool Editando() const;
  bool ListaVazia() const;
  // The record query on one person (an empty record for a key that does not exist).
  void AbrirRegistro(int codigo);
  // "&Novo": the record query reopened empty and a new record appended.
  void Novo();
  // "&Editar": the record query on the list's current person, in edit.
  void Editar();
  // "Gravar": posts (the rules may refuse with ERecusa), reopens the list.
  void Gravar();
  // "&Cancelar": cancels, reopens the list.
  void Cancelar();
  // The key of the last save (the new key of a new person), 0 before any.
  int codigocliente = 0;

  // The block state shown: the list's current row on the list page, the record's otherwise.
  int Bloqueio(bool naLista) const;
  // Sets the other state: on the list page written at once through a bound statement and the
  // list refreshed; on the edit page set in the record, saved with it.
  virtual void AlternarBloqueio(bool naLista);
  QString PerguntaBloqueio(bool naLista) const;

  // Loads a picture file (any format Qt reads) into FOTO; raises when it is no picture.
  void CarregarFoto(const QString& arquivo);
  void CarregarFotoBytes(const QByteArray& bytes);
  void LimparFoto();

  // "Consultar": the company registry's answer for the record's CNPJ fills the record (names,
  // foundation date, address, city of RetornaCidadeEstado, postal code, e-mail, phone; texts cut
  // to their columns). An empty document refuses with "Digite um CNPJ para ser consultado.".
  // Returns "A situação atual desta empresa é " + the status, empty when the lookup was cancelled.
  QString ConsultarCNPJ();

  // The calculated fields of the record: the age text of DATANASCIMENTO and the text
  // "city / state" of COD_CIDADE, under the member's names and sizes.
  void LigaCamposCalculados(const QString& idade, int tamanhoIdade, const QString& cidade, int tamanhoCidade);
  // The name of the user who registered the record (" Cadastrado por "), empty when none.
  QString NomeCadastradoPor() const;

  // The purchase figures of a person: the documents of VENDA that `vendas` selects (a condition
  // with the parameter :c) and the open revenue entries of CONTASPR with COD_FORN = :c and the
  // condition `contas`.
  TEstatisticasPessoa FigurasCompras(const QString& vendas, const QString& contas, int codigo) const;
  // The purchase figures of the record (members that have them override).
  virtual TEstatisticasPessoa Estatisticas() const { return {}; }

  // Asks a yes/no question during a save (the form shows it); unset: the answer is no.
  std::function<bool(const QString& pergunta)> Confirmar;

  // --- shared helpers
  // The document's digits (the stored text stays as typed).
  static QString DigitosDocumento(const QString& documento);
  static bool MesmoDocumento(const QString& a, const QString& b);
  // A CPF for a natural person, a CNPJ otherwise, after "-", "." and "/" are removed; empty is wrong.
  static bool DocumentoValido(const QString& documento, bool fisica);
  // "CPF/CNPJ OK" / "CPF/CNPJ Errado".
  static QString LegendaDocumento(const QString& documento, bool fisica);
  // "N Anos, N Meses e N Dias" between the date and today; empty without a date.
  QString TextoIdade(TDateTime nascimento) const;
  // The name of another person of the table whose document has the same digits; none when none.
  std::optional<QString> NomeDocumentoDuplicado(const QString& documento, int chaveAtual) const;
  // The SQL expression of a column's digits (".", "-", "/" and blanks removed).
  static QString SqlDigitos(const QString& coluna);
  // The currency text of the labels, after "(" + count + ") " when a count is given.
  static QString TextoMoeda(double valor, int contagem = -1);
  // Whether the record is a natural person (FISICA_JURIDICA "F", or empty).
  bool Fisica() const;
  // Whether the document differs from the one loaded with the record.
  bool DocumentoAlterado() const;

 Q_SIGNALS:
  // The record was (re)opened: the form reloads what depends on it.
  void registroAberto();

 protected:
  // The member's save rules, in order; each refusal throws ERecusa(message, control).
  virtual void Verificar(zun::data::TDataSet& d) {}
  virtual void NovoRegistro(zun::data::TDataSet& d) {}
  // Each time the record query opens.
  virtual void AoAbrirRegistro() {}
  // Conditions the member adds to every search (" and ..." pieces of fixed SQL).
  virtual QString CondicoesLista() const { return {}; }
  // Save steps the members share. The change stamp: MODIFICADO 1, DATA_MODIFICADO today.
  static void CarimbaAlteracao(zun::data::TDataSet& d);
  // Who registered the person, and when: the logged-in user and now, on a new record or one
  // that has no one.
  void MarcaCadastrador(zun::data::TDataSet& d) const;
  // Deactivating (ATIVO 1) is refused while a cheque or promissory note of CONTASRECEBER whose
  // column `coluna` (a fixed name) holds `codigo` is unpaid.
  void RecusaDesativarComPendencias(zun::data::TDataSet& d, const QString& coluna, int codigo) const;

 private:
  TRQDados& dados_;
  TConfigPessoa config_;
  TLXQuery* registro_;
  TLXQuery* lista_;
  void calcula(zun::data::TDataSet& d);
  QString campoIdade_, campoCidade_;
  int cidadeCalculada_ = -1;
  QString textoCidade_;
  int campo_ = 0;
  QString texto_;
  TModoPesquisaPessoa modo_;
  bool pesquisou_ = false;
  QString documentoCarregado_;
};
