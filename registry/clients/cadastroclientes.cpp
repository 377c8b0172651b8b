/*
 * Supplies the client-specific parts of a person registry whose common flow lives in
 * TCadastroPessoa. configuracao() hands the base its table, statements and texts, and the
 * constructor reads the store settings once, so a later change of a setting is not seen by this
 * object. Opening a record refreshes the registering user's name, the vehicles and the purchase
 * figures together. Before a save, Verificar settles the key in codigocliente first, because its
 * later checks use that code to leave the client itself out of their searches.
 */
#include "registry/clients/cadastroclientes.h"

#include "base/formato.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "registry/base/registro.h"
#include "registry/people/consultapessoa.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;
using zun::data::TFieldType;

namespace {

// The list: active clients with their city, state, salesperson and kind of person.
const char* const kLista =
    "select ci.CIDADE, ci.ESTADO as UF, u.NOME as VENDEDOR, "
    "case when c.FISICA_JURIDICA = 'F' then 'Física' else 'Jurídica' end as PESSOA, c.SITCREDITO, "
    "c.COD_CLI, c.SEXO, c.CONTATO_NOME, c.ATIVO, c.BLOQUEADO, c.NOME_RAZAOSOCIAL, c.NOME_RAZAOSOCIAL as "
    "NOME, "
    "c.ENDERECO, c.CEP, c.BAIRRO, c.COMPLEMENTO, c.DATA_CADASTRADO, c.FISICA_JURIDICA, c.COD_CIDADE, "
    "c.INSC_ESTADUAL, c.CPF_CNPJ, c.FONE_RESIDENCIAL, c.FONE_COMERCIAL, c.FONE_FAX, c.FONE_CELULAR, "
    "c.FONE_CONTATO, c.EMAIL from CLIENTES c left join CIDADES ci on ci.COD_CIDADE = c.COD_CIDADE "
    "left join USUARIOS u on u.CODUSUARIO = c.VENDEDORRESP where c.ATIVO = 0 and c.COD_CLI > 0";

// The aliases used here must match kLista: c for the client, ci for the city and u for the
// salesperson. Renaming one in the statement breaks the default order and the search fields.
TConfigPessoa configuracao() {
  TConfigPessoa c;
  c.tabela = QStringLiteral("CLIENTES");
  c.campoChave = QStringLiteral("COD_CLI");
  c.parametroChave = QStringLiteral("cod_cli");
  c.gerador = QStringLiteral("clientes_cod_cli_gen");
  c.nomeRegistro = QStringLiteral("TBClientes");
  c.nomeLista = QStringLiteral("TBPesquisa");
  c.sqlRegistro = QStringLiteral("select c.* from CLIENTES c where c.COD_CLI = :cod_cli");
  // The statement holds accented text ('Física', 'Jurídica'), so it is decoded as UTF-8, not as
  // Latin-1.
  c.sqlLista = QString::fromUtf8(kLista);
  c.ordemPadrao = QStringLiteral("c.NOME_RAZAOSOCIAL");
  c.modo = TModoPesquisaPessoa::Contendo;
  c.camposPesquisa = TCadastroPessoa::CamposPesquisaPadrao(
      QStringLiteral("c"), QStringLiteral("NOME_RAZAOSOCIAL"), QStringLiteral("u"), QStringLiteral("ci"));
  c.perguntaBloqueio = QStringLiteral("Confirma Bloqueio deste cliente?");
  c.perguntaDesbloqueio = QStringLiteral("Confirma Desbloqueio deste cliente?");
  return c;
}

}  // namespace

TCadastroClientes::TCadastroClientes(TRQDados& dados, QObject* dono)
    : TCadastroPessoa(dados, configuracao(), dono) {
  // These two members are only shortcuts to the base's queries, typed for callers; this class does
  // not create them.
  TBClientes = &Registro();
  TBPesquisa = &Lista();
  LigaCamposCalculados(QStringLiteral("idade"), 40, QStringLiteral("cidadeestado"), 70);

  // Trimming and upper-casing make the stored text comparable with the exact constants in
  // ControleOleo and MostraPromoter: " Auto Center " still matches "AUTO CENTER".
  ramo_ = dados.campoconfigstring(QStringLiteral("RAMOATIVIDADE")).trimmed().toUpper();
  ocultaBloqueados_ = dados.CampoConfigInteger(QStringLiteral("OCULTACLIBLOQUEADOS")) == 1;
  filtroPorHora_ = dados.CampoConfigInteger(QStringLiteral("FILTROPORHORA")) == 1;

  // The price tables live in memory and are filled from settings. Both fields must be added before
  // CreateDataSet, which builds the table from them.
  TBTabelaPrecos = new zun::data::TMemTable(this);
  TBTabelaPrecos->setObjectName(QStringLiteral("TBTabelaPrecos"));
  TBTabelaPrecos->AddField(QStringLiteral("CODIGO"), TFieldType::ftInteger);
  TBTabelaPrecos->AddField(QStringLiteral("DESCRICAO"), TFieldType::ftString, 30);
  TBTabelaPrecos->CreateDataSet();
  const struct {
    const char* campo;
    const char* padrao;
  } tabelas[] = {{"DESCPRECOA", "Revenda A"},
                 {"DESCPRECOB", "Revenda B"},
                 {"DESCPRECOC", "Revenda C"},
                 {"DESCPRECOD", "Revenda D"}};
  // Adds one price-table row; it works only after CreateDataSet.
  auto adiciona = [this](int codigo, const QString& descricao) {
    TBTabelaPrecos->Append();
    TBTabelaPrecos->FieldByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
    TBTabelaPrecos->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(descricao);
    TBTabelaPrecos->Post();
  };
  adiciona(0, QStringLiteral("PREÇO DE VENDA"));
  // Code 0 is the sale price, so the four configured tables take codes 1 to 4. With DESCPRECOB
  // blank, i = 1 stores code 2 with "Revenda B"; with "Atacado" in the setting, the same code gets
  // that text.
  for (int i = 0; i < 4; ++i) {
    const QString d = dados.campoconfigstring(QLatin1String(tabelas[i].campo)).trimmed();
    adiciona(i + 1, d.isEmpty() ? QString::fromUtf8(tabelas[i].padrao) : d);
  }
  TBTabelaPrecos->SetIndexFieldNames(QStringLiteral("CODIGO"));
  TBTabelaPrecos->First();

  Veiculos = new TVeiculosCliente(dados, this);
  // Only the statement is set here; the constructor does not open the query.
  TBVendedores = new TLXQuery(this, dados.ZConnection1);
  TBVendedores->setObjectName(QStringLiteral("TBVendedores"));
  TBVendedores->SetSQL(
      QStringLiteral("select CODUSUARIO, NOME from USUARIOS where TIPO = 'U' order by NOME"));
}

// The text starts with " and" because kLista already ends inside its where clause. A null
// BLOQUEADO counts as not blocked, so such clients stay in the list.
QString TCadastroClientes::CondicoesLista() const {
  return ocultaBloqueados_ ? QStringLiteral(" and coalesce(c.BLOQUEADO, 0) = 0") : QString();
}

// Fills the defaults of a new client. ATIVO 0 means active, the value kLista selects, so a new
// client appears in the list. TABELAPRECOPADRAO 0 is the code of the sale price row in
// TBTabelaPrecos.
void TCadastroClientes::NovoRegistro(TDataSet& d) {
  d.FieldByName(QStringLiteral("VENDEDORRESP")).SetAsInteger(Dados().codigousuarioatual);
  d.FieldByName(QStringLiteral("ATIVO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("BLOQUEADO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("END_COB_MESMO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("DATA_CADASTRADO")).SetAsDateTime(TDateTime::Today());
  d.FieldByName(QStringLiteral("FISICA_JURIDICA")).SetAsString(QStringLiteral("F"));
  d.FieldByName(QStringLiteral("TABELAPRECOPADRAO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("NAOPERMITIRDESCONTO")).SetAsInteger(0);
}

void TCadastroClientes::AoAbrirRegistro() {
  TLXQuery& r = *TBClientes;
  cadastradoPor_ = NomeCadastradoPor();
  // Cleared before the early return below, so an empty record does not keep the figures of the
  // client shown before.
  estatisticas_ = {};
  const int cliente = r.IsEmpty() ? 0 : r.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
  // Runs for an empty record too, with code 0, so the vehicles follow the record instead of
  // staying on the previous client.
  Veiculos->AbrirCliente(cliente > 0 ? cliente : 0);
  if (r.IsEmpty()) return;
  const int codigo = r.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
  if (codigo >= 1) estatisticas_ = CalculaEstatisticas(codigo);
}

// A null TIPOCLIFORN counts as a client in both conditions. A value of 2 passes the first (2 <> 0)
// but fails the second (2 = 1), so the two filters are not interchangeable.
TEstatisticasPessoa TCadastroClientes::CalculaEstatisticas(int codcli) const {
  // A supplier of the same key never counts as the client: purchases from suppliers
  // (TIPOCLIFORN 0) and receivables of other kinds of person are left out.
  return FigurasCompras(QStringLiteral("COD_CLI = :c and coalesce(TIPOCLIFORN, 1) <> 0"),
                        QStringLiteral("coalesce(TIPOCLIFORN, 1) = 1"), codcli);
}

// Each refusal is an exception that ends the checks, so their order decides which message the user
// sees when several rules fail. The second text of a refusal names the form control concerned.
void TCadastroClientes::Verificar(TDataSet& d) {
  const bool novo = d.State() == TDataSetState::dsInsert;
  // 1. A name.
  if (d.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("O nome do cliente é inválido"), QStringLiteral("edNome"));
  // 2. The key; the document checked where it changed (an untouched legacy document passes),
  // and a new client's document looked for among the others by its digits.
  const QString documento = d.FieldByName(QStringLiteral("CPF_CNPJ")).AsString();
  // The code must be known before the document and name searches below, and before the check for
  // unpaid items.
  if (novo)
    codigocliente = Dados().GravaCampoMestre(Config().gerador, QStringLiteral("clientes"),
                                             QStringLiteral("cod_cli"), TBClientes);
  else
    codigocliente = d.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
  // A blank document is accepted and skips both the validity check and the duplicate question.
  if (!documento.trimmed().isEmpty() && (novo || DocumentoAlterado())) {
    if (!DocumentoValido(documento, Fisica()))
      throw ERecusa(QStringLiteral("CPF ou CNPJ inválidos"), QStringLiteral("edCPF"));
    // The search runs only when VALIDACPFCNPJ is 0 and only for new clients; changing the document
    // of an existing client checks its validity but asks nothing about duplicates.
    if (novo && Dados().CampoConfigInteger(QStringLiteral("VALIDACPFCNPJ")) == 0) {
      if (const auto nome = NomeDocumentoDuplicado(documento, codigocliente)) {
        const QString pergunta = QStringLiteral("O CPF/CNPJ lançado já está cadastrado em nome de (") +
                                 *nome + QStringLiteral("), deseja gravar mesmo assim?");
        // Without a Confirmar handler the answer counts as no: the save is abandoned silently,
        // since the user has already seen the question or there is nobody to ask.
        if (!Confirmar || !Confirmar(pergunta)) throw EAbortSilencioso();
      }
    }
  }
  // 3. The change stamp.
  CarimbaAlteracao(d);
  // 4. A new client's name not yet registered, unless the store allows it.
  if (novo && Dados().CampoConfigInteger(QStringLiteral("PERMITEDUPLICARFANTASIA")) == 0) {
    // Both sides are upper-cased, so "Maria Silva" collides with "MARIA SILVA". The statement does
    // not filter on ATIVO, so the name of an inactive client is also taken.
    const QVariantList l = LinhaConsulta(
        Dados(),
        QStringLiteral(
            "select first 1 COD_CLI from CLIENTES where upper(NOME_RAZAOSOCIAL) = upper(cast(:n as "
            "varchar(100))) and COD_CLI <> :c"),
        {d.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString().toUpper(), codigocliente});
    if (!l.isEmpty())
      throw ERecusaAviso(QStringLiteral("já existe um cliente cadastrado com este nome!"),
                         QStringLiteral("edNome"));
  }
  // 5. No deactivation while a cheque or promissory note is unpaid.
  RecusaDesativarComPendencias(d, QStringLiteral("COD_CLI"), codigocliente);
  // 6. Who registered the client, and when.
  MarcaCadastrador(d);
}
