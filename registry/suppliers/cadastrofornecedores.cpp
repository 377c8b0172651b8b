/*
 * Holds the registry rules for suppliers and carriers, which share one class and differ in table,
 * new-record defaults, purchase figures and save checks. Configuracao describes the table to the
 * shared person class, whose record and list queries are then published under their own names.
 * Opening a record refreshes the side figures through a virtual method, so a carrier gets its own
 * count. Verificar runs its checks in a fixed order, stops the save by throwing, and draws the key
 * last from the one sequence that serves both tables.
 */
#include "registry/suppliers/cadastrofornecedores.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/base/registro.h"
#include "registry/people/consultapessoa.h"
#include "registry/users/conferedigitos.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

// The list: active people of the table with their city, state, salesperson and kind of person.
QString sqlLista(const QString& tabela) {
  // The left joins keep a person without a city or a salesperson in the list. Every
  // FISICA_JURIDICA other than 'F', an empty one included, reads "Jurídica". The name is selected
  // twice because the form's grid reads it as NOME. The aliases f, u and ci are also used by the
  // order and the search fields of Configuracao.
  return QStringLiteral(
             "select ci.CIDADE, ci.ESTADO as UF, u.NOME as VENDEDOR, "
             "cast(case when f.FISICA_JURIDICA = 'F' then 'Física' else 'Jurídica' end as varchar(10)) as "
             "PESSOA, "
             "f.SITCREDITO, f.COD_FORN, f.SEXO, f.CONTATO_NOME, f.BLOQUEADO, f.NOME_RAZAOSOCIAL, "
             "f.NOME_RAZAOSOCIAL as NOME, f.ENDERECO, f.CEP, f.BAIRRO, f.COMPLEMENTO, f.DATA_CADASTRADO, "
             "f.FISICA_JURIDICA, f.COD_CIDADE, f.INSC_ESTADUAL, f.CPF_CNPJ, f.FONE_RESIDENCIAL, "
             "f.FONE_COMERCIAL, "
             "f.FONE_FAX, f.FONE_CELULAR, f.FONE_CONTATO, f.EMAIL from ") +
         tabela +
         QStringLiteral(
             " f left join CIDADES ci on ci.COD_CIDADE = f.COD_CIDADE left join USUARIOS u on u.CODUSUARIO = "
             "f.VENDEDORRESP where f.ATIVO = 0 and f.COD_FORN > 0");
}

}  // namespace

// Static because the constructors call it before the object exists. The parameter named here must
// be the one in the record statement, and the aliases must be those of sqlLista.
TConfigPessoa TCadastroFornecedores::Configuracao(const QString& tabela, int primeirosLista) {
  TConfigPessoa c;
  c.tabela = tabela;
  c.campoChave = QStringLiteral("COD_FORN");
  c.parametroChave = QStringLiteral("cod_forn");
  // Both tables name the same generator, so a supplier and a carrier do not share a key.
  c.gerador = QStringLiteral("clientes_COD_FORN_gen");
  c.nomeRegistro = QStringLiteral("TBClientes");
  c.nomeLista = QStringLiteral("TBCliBrowse");
  c.sqlRegistro =
      QStringLiteral("select f.* from ") + tabela + QStringLiteral(" f where f.COD_FORN = :cod_forn");
  c.sqlLista = sqlLista(tabela);
  c.ordemPadrao = QStringLiteral("f.NOME_RAZAOSOCIAL");
  c.modo = TModoPesquisaPessoa::Inicio;
  c.primeirosLista = primeirosLista;
  c.camposPesquisa = CamposPesquisaPadrao(QStringLiteral("f"), QStringLiteral("NOME_RAZAOSOCIAL"),
                                          QStringLiteral("u"), QStringLiteral("ci"));
  return c;
}

TCadastroFornecedores::TCadastroFornecedores(TRQDados& dados, QObject* dono)
    : TCadastroFornecedores(dados, Configuracao(QStringLiteral("FORNECEDORES"), 10), dono) {}

TCadastroFornecedores::TCadastroFornecedores(TRQDados& dados, TConfigPessoa config, QObject* dono)
    : TCadastroPessoa(dados, std::move(config), dono) {
  // These two pointers are other names for the queries of the base class; only TBVendedores is
  // created here, and it stays closed until a form opens it.
  TBClientes = &Registro();
  TBCliBrowse = &Lista();
  LigaCamposCalculados(QStringLiteral("idade"), 50, QStringLiteral("CIDADEESTADO"), 100);
  TBVendedores = new TLXQuery(this, dados.ZConnection1);
  TBVendedores->setObjectName(QStringLiteral("TBVendedores"));
  TBVendedores->SetSQL(
      QStringLiteral("select CODUSUARIO, NOME from USUARIOS where TIPO = 'U' order by NOME"));
}

QString TCadastroFornecedores::TabelaChaves() {
  // Parenthesised and given an alias so that it can stand where a statement expects a table name.
  // Repeated keys do no harm to a search for the largest one, so the union keeps them.
  return QStringLiteral(
      "(select COD_FORN from FORNECEDORES union all select COD_FORN from TRANSPORTADORA) chaves");
}

void TCadastroFornecedores::NovoRegistro(TDataSet& d) {
  d.FieldByName(QStringLiteral("VENDEDORRESP")).SetAsInteger(Dados().codigousuarioatual);
  // 0 means active. The list asks for ATIVO = 0, so a record left without a value would not appear
  // in it.
  d.FieldByName(QStringLiteral("ATIVO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("BLOQUEADO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("END_COB_MESMO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("DATA_CADASTRADO")).SetAsDateTime(TDateTime::Today());
  d.FieldByName(QStringLiteral("FISICA_JURIDICA")).SetAsString(QStringLiteral("J"));
}

void TCadastroFornecedores::AoAbrirRegistro() {
  cadastradoPor_ = NomeCadastradoPor();
  // Cleared before the early return, so that a new or empty record does not show the figures of
  // the person opened before it.
  estatisticas_ = {};
  TLXQuery& r = *TBClientes;
  if (r.IsEmpty() || r.State() == TDataSetState::dsInsert) return;
  const int codigo = r.FieldByName(QStringLiteral("COD_FORN")).AsInteger();
  if (codigo >= 1) estatisticas_ = CalculaEstatisticas(codigo);
}

// The two conditions number the kinds differently: a supplier is 0 in the notes but 2, from
// TipoCliForn, in the open entries.
TEstatisticasPessoa TCadastroFornecedores::CalculaEstatisticas(int codigo) const {
  // The supplier's purchase notes (VENDA.TIPOCLIFORN 0); a client of the same key never counts.
  return FigurasCompras(QStringLiteral("COD_CLI = :c and TIPOCLIFORN = 0"),
                        QStringLiteral("TIPOCLIFORN = %1").arg(TipoCliForn()), codigo);
}

// Both versions of Verificar call this last, so a save refused by an earlier check ends before a
// key is asked for.
void TCadastroFornecedores::Chave() {
  // One sequence for suppliers and carriers: the generator, never below the largest key of
  // either table, and never a key that one of them holds.
  codigocliente =
      Dados().GravaCampoMestre(Config().gerador, TabelaChaves(), QStringLiteral("COD_FORN"), TBClientes);
}

void TCadastroFornecedores::NomeRepetido(TDataSet& d, const QString& tabela) {
  // Only a new record is checked; an existing one would find its own row and could never be saved
  // again.
  if (d.State() != TDataSetState::dsInsert) return;
  // One row is enough to prove that the name is taken. The cast gives the parameter a type inside
  // upper().
  const QVariantList l =
      LinhaConsulta(Dados(),
                    QStringLiteral("select first 1 COD_FORN from ") + tabela +
                        QStringLiteral(" where upper(NOME_RAZAOSOCIAL) = upper(cast(:n as varchar(100)))"),
                    {d.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString().toUpper()});
  if (!l.isEmpty())
    throw ERecusaAviso(QStringLiteral("Já existe um fornecedor cadastrado com este nome!"),
                       QStringLiteral("edNome"));
}

void TCadastroFornecedores::Verificar(TDataSet& d) {
  const bool novo = d.State() == TDataSetState::dsInsert;
  // 1. A name; 2. a trade name.
  if (d.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("O nome do fornecedor é inválido"), QStringLiteral("edNome"));
  if (d.FieldByName(QStringLiteral("NOME_FANTASIA")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("O nome fantasia do fornecedor é inválido"),
                  QStringLiteral("edNomeFantasia"));
  // 3. A new supplier's document: valid, and asked about when another supplier has its digits.
  const QString documento = d.FieldByName(QStringLiteral("CPF_CNPJ")).AsString();
  // An existing supplier skips this block, and so does an empty document, so older records with a
  // missing or invalid number can still be changed.
  if (novo && !documento.trimmed().isEmpty()) {
    if (!DocumentoValido(documento, Fisica()))
      throw ERecusa(QStringLiteral("CPF ou CNPJ inválidos"), QStringLiteral("edCPF"));
    // The question about a repeated document is asked only while this setting is 0.
    if (Dados().CampoConfigInteger(QStringLiteral("validacpfcnpj")) == 0) {
      if (const auto nome = NomeDocumentoDuplicado(documento, -1)) {
        const QString pergunta = QStringLiteral("O CPF/CNPJ lançado já está cadastrado em nome de (") +
                                 *nome + QStringLiteral("), deseja gravar mesmo assim?");
        // When no question handler is set, the answer counts as no. The save then ends without a
        // message, since the user has either just declined or could not be asked.
        if (!Confirmar || !Confirmar(pergunta)) throw EAbortSilencioso();
      }
    }
  }
  // 4. The change stamp; 5. a new name not yet registered; 6. who registered it; 7. the key.
  CarimbaAlteracao(d);
  NomeRepetido(d, QStringLiteral("FORNECEDORES"));
  MarcaCadastrador(d);
  Chave();
}

TCadastroTransportadoras::TCadastroTransportadoras(TRQDados& dados, QObject* dono)
    : TCadastroFornecedores(dados, Configuracao(QStringLiteral("TRANSPORTADORA"), 10), dono) {}

// Matches the carrier column of the notes and not the partner: a note bought from supplier 5 and
// carried by carrier 12 counts for 12 here. The 4 is the carriers' TipoCliForn.
TEstatisticasPessoa TCadastroTransportadoras::CalculaEstatisticas(int codigo) const {
  // The notes that name the carrier.
  return FigurasCompras(QStringLiteral("TRANSPORTADORA = :c"), QStringLiteral("TIPOCLIFORN = 4"), codigo);
}

// The supplier defaults come first because they set "J", which the next line replaces with "F".
void TCadastroTransportadoras::NovoRegistro(TDataSet& d) {
  TCadastroFornecedores::NovoRegistro(d);
  d.FieldByName(QStringLiteral("FISICA_JURIDICA")).SetAsString(QStringLiteral("F"));
}

// Replaces the supplier checks instead of extending them, but keeps their order from the change
// stamp to the key.
void TCadastroTransportadoras::Verificar(TDataSet& d) {
  // A carrier saves with an empty or invalid document: the label beside the box warns.
  if (d.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("o nome do fornecedor é inválido"), QStringLiteral("edNome"));
  CarimbaAlteracao(d);
  // Another carrier of the same name; a supplier of that name is another registry's.
  NomeRepetido(d, QStringLiteral("TRANSPORTADORA"));
  MarcaCadastrador(d);
  Chave();
}

// The caller must tell two results apart: no value leaves the label as it is, an empty text clears
// it. For example "12.345/6-7" is checked as "1234567", while a box holding only "./-" counts as
// blank and gives no value.
std::optional<QString> TCadastroTransportadoras::LegendaDocumentoTransportadora(const QString& documento,
                                                                                bool fisica) {
  QString d = documento;
  d.remove(QLatin1Char('-')).remove(QLatin1Char('.')).remove(QLatin1Char('/'));
  if (d.trimmed().isEmpty()) return std::nullopt;
  if (fisica) return ConfereDigitosCPF(d) ? QString() : QStringLiteral("cpf inválido");
  return ConfereDigitosCNPJ(d) ? QString() : QStringLiteral("cnpj inválido");
}
