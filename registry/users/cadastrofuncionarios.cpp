/*
 * Keeps the users registry on top of the shared person registry: a configuration names the table,
 * key and queries, and the overrides add what is particular to users. Opening a record loads its
 * passwords into text members beside a copy of the loaded values, and Verificar compares the two
 * to decide what to write. Verificar refuses by throwing and takes a new key only after its
 * checks. The rest covers the block history, address lookup by postal code, the billing address
 * and a summary of the user's entries in CONTASPR.
 */
#include "registry/users/cadastrofuncionarios.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "core/senha.h"
#include "core/servicocep.h"
#include "registry/base/registro.h"
#include "registry/people/consultapessoa.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;
using zun::data::TFieldType;

namespace {

// The list: users of TIPO "U" with their city, state, salesperson and kind of person.
const char* const kLista =
    "select ci.CIDADE, ci.ESTADO as UF, v.NOME as VENDEDOR, "
    "cast(case when u.FISICA_JURIDICA = 'F' then 'Física' else 'Jurídica' end as varchar(10)) as PESSOA, "
    "u.SITCREDITO, u.CODUSUARIO, u.SEXO, u.CONTATO_NOME, u.BLOQUEADO, u.NOME, u.NOME as NOME_RAZAOSOCIAL, "
    "u.ENDERECO, u.CEP, u.BAIRRO, u.COMPLEMENTO, u.DATA_CADASTRADO, u.FISICA_JURIDICA, u.COD_CIDADE, "
    "u.INSC_ESTADUAL, u.ATIVO, u.CPF_CNPJ, u.FONE_RESIDENCIAL, u.FONE_COMERCIAL, u.FONE_FAX, u.FONE_CELULAR, "
    "u.FONE_CONTATO, u.EMAIL, "
    "cast(case when coalesce(u.ATIVO, 0) <> 0 then 'Sim' else 'Não' end as varchar(3)) as BLOQUEADOTEXTO "
    "from USUARIOS u left join CIDADES ci on ci.COD_CIDADE = u.COD_CIDADE "
    "left join USUARIOS v on v.CODUSUARIO = u.VENDEDORRESP where u.TIPO = 'U' and u.CODUSUARIO > 0";

// The position is the CODNIVEL stored in the table, from 0 for MASTER to 3 for OPERADOR.
// Reordering the names would relabel the levels that users already hold.
const char* const kNiveis[] = {"MASTER", "GERENTE", "SUPERVISOR", "OPERADOR"};

// Gives the base class everything it needs to search, open and key a user. Both queries keep to
// TIPO 'U', so the key of a row of another type opens an empty record.
TConfigPessoa configuracao() {
  TConfigPessoa c;
  c.tabela = QStringLiteral("USUARIOS");
  c.campoChave = QStringLiteral("CODUSUARIO");
  c.parametroChave = QStringLiteral("CODUSUARIO");
  c.gerador = QStringLiteral("USUARIOS_CODUSUARIO_GEN");
  c.campoNome = QStringLiteral("NOME");
  c.colunaNome = QStringLiteral("NOME");
  // ATIVO works here as the block flag, against its name: 0 or null is an unblocked user and any
  // other value a blocked one. CondicoesLista and the list's BLOQUEADOTEXTO read it the same way.
  c.campoBloqueio = QStringLiteral("ATIVO");
  c.nomeRegistro = QStringLiteral("tbFuncionarios");
  c.nomeLista = QStringLiteral("TBPesquisa");
  c.sqlRegistro =
      QStringLiteral("select u.* from USUARIOS u where u.TIPO = 'U' and u.CODUSUARIO = :CODUSUARIO");
  // Decoded as UTF-8 because the SQL holds accented literals such as 'Física'.
  c.sqlLista = QString::fromUtf8(kLista);
  c.ordemPadrao = QStringLiteral("u.NOME");
  c.modo = TModoPesquisaPessoa::PrefixoComCuringa;
  // The aliases u, v and ci must match those in kLista, or the search conditions would name
  // unknown tables.
  c.camposPesquisa = TCadastroPessoa::CamposPesquisaPadrao(QStringLiteral("u"), QStringLiteral("NOME"),
                                                           QStringLiteral("v"), QStringLiteral("ci"));
  c.perguntaBloqueio = QStringLiteral("Confirma Bloqueio deste usuário?");
  c.perguntaDesbloqueio = QStringLiteral("Confirma Desbloqueio deste usuário?");
  return c;
}

TLXQuery* consulta(QObject* dono, TRQDados& dados, const char* nome, const QString& sql) {
  auto* q = new TLXQuery(dono, dados.ZConnection1);
  q->setObjectName(QLatin1String(nome));
  q->SetSQL(sql);
  return q;
}

// The back-office password as its integer column holds it; a refusal otherwise.
int senhaNumerica(const QString& senha) {
  // Turns the typed text into the integer for SENHA. An empty text fails the conversion and is
  // refused, so Verificar calls this only for a password that is not empty.
  bool ok = false;
  const qint64 v = senha.trimmed().toLongLong(&ok);
  // The conversion accepts a sign, so "-5" or "+5" would pass without this digit check.
  for (QChar c : senha.trimmed())
    if (!c.isDigit()) ok = false;
  // 2147483647 is the largest 32-bit integer. For example, "3000000000" converts well as a 64-bit
  // number but is refused here instead of being cut by the cast to int.
  if (!ok || v > 2147483647)
    throw ERecusa(QStringLiteral("A senha do retaguarda deve ter apenas números (no máximo 9 dígitos)."),
                  QStringLiteral("edSenha"));
  return int(v);
}

}  // namespace

TCadastroFuncionarios::TCadastroFuncionarios(TRQDados& dados, QObject* dono)
    : TCadastroPessoa(dados, configuracao(), dono) {
  // These are other names for the base class's own datasets, not further queries.
  tbFuncionarios = &Registro();
  TBPesquisa = &Lista();
  LigaCamposCalculados(QStringLiteral("IDADE"), 30, QStringLiteral("CIDADEESTADO"), 50);

  // The purchase lists read NUMERODOC as a number.
  dados.scripts_atualizacao_dados(
      "update CONTASPR set NUMERODOC = '0' where NUMERODOC is null or trim(NUMERODOC) = ''");

  TBNiveis = consulta(this, dados, "TBNiveis",
                      QStringLiteral("select CODNIVEL, DESCRICAO from NIVEISACESSO order by CODNIVEL"));
  TBDescontos = consulta(this, dados, "TBDescontos",
                         QStringLiteral("select ID, DESCRICAO from DESCONTOS order by DESCRICAO"));
  // Stays closed here because it needs an IDDESCONTO; AbreRegras binds one and opens it.
  TBRegras =
      consulta(this, dados, "TBRegras",
               QStringLiteral("select ID, IDDESCONTO, VALORMAXIMO, DESCONTOVENDEDOR, DESCONTOSUPERVISOR, "
                              "COMISSAOVENDEDOR, COMISSAOSUPERVISOR, COMISSAOPROPRIETARIO from "
                              "DESCONTOREGRAS where IDDESCONTO = :IDDESCONTO order by VALORMAXIMO"));
  TBBancos =
      consulta(this, dados, "TBBancos", QStringLiteral("select CODBANCO, BANCO from BANCOS order by BANCO"));
  TBDescontos->Open();
  TBBancos->Open();

  // The four access levels, written at every opening.
  TLXCommand& c = *dados.IB_DSQL_Geral;
  // Matching on CODNIVEL makes the write repeatable: an existing level is updated and a missing
  // one inserted. A description edited in the table for codes 0 to 3 is therefore replaced at the
  // next opening.
  c.SetCommandText(
      QStringLiteral("update or insert into NIVEISACESSO (CODNIVEL, DESCRICAO) values (:codigo, :descricao) "
                     "matching (CODNIVEL)"));
  for (int i = 0; i < 4; ++i) {
    c.ParamByName(QStringLiteral("codigo")).SetAsInteger(i);
    c.ParamByName(QStringLiteral("descricao")).SetAsString(QLatin1String(kNiveis[i]));
    c.Execute();
  }
  // Opened after the writes so that the list already holds the four levels.
  TBNiveis->Open();
}

// Starts with " and" because it continues the where clause that ends kLista. The coalesce keeps
// users with a null ATIVO among the unblocked.
QString TCadastroFuncionarios::CondicoesLista() const {
  return exibirBloqueados ? QString() : QStringLiteral(" and coalesce(u.ATIVO, 0) = 0");
}

void TCadastroFuncionarios::NovoRegistro(TDataSet& d) {
  d.FieldByName(QStringLiteral("VENDEDORRESP")).SetAsInteger(Dados().codigousuarioatual);
  d.FieldByName(QStringLiteral("ATIVO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("BLOQUEADO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("TIPO")).SetAsString(QStringLiteral("U"));
  d.FieldByName(QStringLiteral("END_COB_MESMO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("DATA_CADASTRADO")).SetAsDateTime(TDateTime::Today());
  d.FieldByName(QStringLiteral("FISICA_JURIDICA")).SetAsString(QStringLiteral("F"));
  // Typed and loaded values are emptied together, so a password left blank on a new user counts as
  // unchanged and is not written.
  senha.clear();
  confirmaSenha.clear();
  senhaPDV.clear();
  confirmaSenhaPDV.clear();
  senhaCarregada_.clear();
  senhaPDVCarregada_.clear();
}

void TCadastroFuncionarios::AoAbrirRegistro() {
  TLXQuery& r = *tbFuncionarios;
  cadastradoPor_ = NomeCadastradoPor();
  estatisticas_ = {};
  // The number becomes text so that it can be compared with what is typed. A null SENHA gives an
  // empty text, which keeps "no password" apart from a stored 0.
  senhaCarregada_ = r.IsEmpty() || r.FieldByName(QStringLiteral("SENHA")).IsNull()
                        ? QString()
                        : QString::number(r.FieldByName(QStringLiteral("SENHA")).AsInteger());
  senhaPDVCarregada_ = r.IsEmpty() ? QString() : r.FieldByName(QStringLiteral("SENHA2")).AsString();
  // The confirmations are filled too, so a record saved without touching the passwords passes the
  // comparison in Verificar and leaves the stored ones alone.
  senha = confirmaSenha = senhaCarregada_;
  senhaPDV = confirmaSenhaPDV = senhaPDVCarregada_;
  if (r.IsEmpty()) {
    AbreRegras();
    return;
  }
  const int codigo = r.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger();
  // A record without a positive key skips the query and keeps the blank statistics set above.
  if (codigo >= 1) estatisticas_.emAberto = TextoMoeda(ComprasEmAberto(codigo).toDouble());
  AbreRegras();
}

// Reloads the rules of the user's discount table. The result depends on the caller: after a choice
// it tells whether a table is selected, otherwise whether it has rules. With IDDESCONTO 7 and no
// rules for it, the first answer is true and the second false.
bool TCadastroFuncionarios::AbreRegras(bool porEscolha) {
  TLXQuery& r = *tbFuncionarios;
  // A closed record or a null IDDESCONTO becomes 0, so the rules query can still be bound and
  // opened.
  const int id = r.Active() && !r.FieldByName(QStringLiteral("IDDESCONTO")).IsNull()
                     ? r.FieldByName(QStringLiteral("IDDESCONTO")).AsInteger()
                     : 0;
  TBRegras->Close();
  TBRegras->ParamByName(QStringLiteral("IDDESCONTO")).SetAsInteger(id);
  TBRegras->Open();
  return porEscolha ? id > 0 : !TBRegras->IsEmpty();
}

// Checks the record and completes its fields before saving. Each refusal throws with a message and
// the name of the control concerned, which ends the method at that point, so the order of the
// steps decides which problem is reported first.
void TCadastroFuncionarios::Verificar(TDataSet& d) {
  const bool novo = d.State() == TDataSetState::dsInsert;
  const QString nome = d.FieldByName(QStringLiteral("NOME")).AsString();
  // 1. A name.
  if (nome.trimmed().isEmpty())
    throw ERecusa(QStringLiteral("o nome do Usuário é inválido"), QStringLiteral("edNome"));
  // 2. An access level.
  if (d.FieldByName(QStringLiteral("CODNIVEL")).IsNull())
    throw ERecusa(QStringLiteral("Nível de acesso inválido"), QStringLiteral("cbNivel"));
  // 3. The document, checked where it is new or changed (an untouched legacy document passes),
  // and not registered for another user (compared by its digits).
  const QString documento = d.FieldByName(QStringLiteral("CPF_CNPJ")).AsString();
  // A new user has no key yet, so -1 takes its place in the duplicate search; an existing user
  // passes its own key.
  const int chave = novo ? -1 : d.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger();
  if (!documento.trimmed().isEmpty() && (novo || DocumentoAlterado())) {
    if (!DocumentoValido(documento, Fisica()))
      throw ERecusa(QStringLiteral("CPF ou CNPJ inválidos"), QStringLiteral("edCPF"));
    // The duplicate search runs when VALIDACPFCNPJ is 0; any other value allows a repeated
    // document. The validity check above does not depend on this setting.
    if (Dados().CampoConfigInteger(QStringLiteral("VALIDACPFCNPJ")) == 0)
      if (const auto outro = NomeDocumentoDuplicado(documento, chave))
        throw ERecusa(QStringLiteral("O CPF/CNPJ lançado já está cadastrado em nome de (") + *outro +
                          QStringLiteral(")."),
                      QStringLiteral("edCPF"));
  }
  // 4, 5. The passwords and their confirmations.
  if (!senha.isEmpty() && senha != confirmaSenha)
    throw ERecusa(QStringLiteral("A senha não confere, digite-a novamente, por favor."),
                  QStringLiteral("edSenha"));
  // The confirmation counts only when a password is present, so emptying the password alone is
  // enough to remove it.
  if (!senhaPDV.isEmpty() && senhaPDV != confirmaSenhaPDV)
    throw ERecusa(QStringLiteral("A senha do PDV não confere, digite-a novamente, por favor."),
                  QStringLiteral("edSenhaPDV"));
  const bool senhaDigitada = senha != senhaCarregada_;
  // Converted before any field is written, so a password that is not a valid number is refused
  // early. An untouched or emptied password is not converted, and the 0 is then not stored.
  const int senhaNova = senhaDigitada && !senha.isEmpty() ? senhaNumerica(senha) : 0;
  // 6. The change stamp.
  CarimbaAlteracao(d);
  // 7. A new user's name not yet registered.
  if (novo) {
    // Both sides are put in upper case, so "Ana" and "ANA" clash. The search covers the whole of
    // USUARIOS, whatever the TIPO of the row.
    const QVariantList l = LinhaConsulta(
        Dados(),
        QStringLiteral("select first 1 CODUSUARIO from USUARIOS where upper(NOME) = upper(cast(:n as "
                       "varchar(100)))"),
        {nome.toUpper()});
    if (!l.isEmpty())
      throw ERecusaAviso(QStringLiteral("já existe um usuário cadastrado com este nome!"),
                         QStringLiteral("edNome"));
  }
  // 8. No deactivation while a cheque or promissory note is unpaid.
  if (!novo) RecusaDesativarComPendencias(d, QStringLiteral("CODUSUARIO"), chave);
  // 9. Who registered the user, and when.
  MarcaCadastrador(d);
  // The lists read the name through NOME_RAZAOSOCIAL.
  d.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).SetAsString(nome);
  // The passwords typed: the back-office one as its number (the terminals read it) and as the
  // login's salted hash; the point-of-sale one as text.
  if (senhaDigitada) {
    // SENHA and SENHAHASH are cleared or set together, so the number and the login's hash stay in
    // step.
    if (senha.isEmpty()) {
      d.FieldByName(QStringLiteral("SENHA")).Clear();
      d.FieldByName(QStringLiteral("SENHAHASH")).Clear();
    } else {
      d.FieldByName(QStringLiteral("SENHA")).SetAsInteger(senhaNova);
      d.FieldByName(QStringLiteral("SENHAHASH")).SetAsString(zun::senha::GeraHashSenha(senha));
    }
  }
  if (senhaPDV != senhaPDVCarregada_) {
    if (senhaPDV.isEmpty())
      d.FieldByName(QStringLiteral("SENHA2")).Clear();
    else
      d.FieldByName(QStringLiteral("SENHA2")).SetAsString(senhaPDV);
  }
  // 10. The key, once every check passed.
  if (novo)
    codigocliente = Dados().GravaCampoMestre(Config().gerador, QStringLiteral("USUARIOS"),
                                             QStringLiteral("CODUSUARIO"), tbFuncionarios);
  else
    codigocliente = chave;
  // The accepted texts become the loaded ones, so saving again without typing does not write the
  // passwords a second time.
  senhaCarregada_ = senha;
  senhaPDVCarregada_ = senhaPDV;
}

// Switches the block flag through the base class, then records who did it. `naLista` picks the row
// selected in the list, otherwise the open record, which must be in edit; with no usable row
// nothing happens.
void TCadastroFuncionarios::AlternarBloqueio(bool naLista) {
  TLXQuery& origem = naLista ? *TBPesquisa : *tbFuncionarios;
  if (naLista ? ListaVazia() : !Editando()) return;
  // User and new state are read before the base call, which changes the flag. An unblocked user
  // has 0, so `novo` is 1 and the history's ACAO stores 1; unblocking stores 0.
  const int usuario = origem.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger();
  const int novo = Bloqueio(naLista) == 0 ? 1 : 0;
  TCadastroPessoa::AlternarBloqueio(naLista);
  const int id =
      Dados().GravaCampoMestre_2(QStringLiteral("GEN_HISTBLOFUNC"),
                                 QStringLiteral("HISTORICOBLOQUEIOFUNCIONARIO"), QStringLiteral("ID"));
  TLXCommand& c = *Dados().IB_DSQL_Geral;
  c.SetCommandText(QStringLiteral(
      "insert into HISTORICOBLOQUEIOFUNCIONARIO (ID, IDFUNCIONARIO, IDBLOQUEADOPOR, DATA, HORA, "
      "ACAO) values (:id, :funcionario, :por, current_date, current_timestamp, :acao)"));
  c.ParamByName(QStringLiteral("id")).SetAsInteger(id);
  c.ParamByName(QStringLiteral("funcionario")).SetAsInteger(usuario);
  c.ParamByName(QStringLiteral("por")).SetAsInteger(Dados().codigousuarioatual);
  c.ParamByName(QStringLiteral("acao")).SetAsInteger(novo);
  c.Execute();
}

// Fills the address from the postal code and returns how many addresses the service gave. It
// returns 0 when the record is not in edit or the code is blank.
int TCadastroFuncionarios::BuscaCEP() {
  if (!Editando()) return 0;
  TLXQuery& r = *tbFuncionarios;
  QString cep = r.FieldByName(QStringLiteral("CEP")).AsString().trimmed();
  if (cep.isEmpty()) return 0;
  // The service gets the code without punctuation: "12.345-678" is sent as "12345678".
  cep.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
  IServicoCEP* servico = ServicoCEP();
  if (!servico)
    throw ERecusa(QStringLiteral("A consulta de CEP não está disponível."), QStringLiteral("edCEP"));
  const QList<TEnderecoCEP> enderecos = servico->BuscarPorCEP(cep);
  // Cuts a value to the field's size, so that a long street name from the service still fits. A
  // size of 0 is taken as no limit.
  auto texto = [&r](const char* campo, const QString& valor) {
    zun::data::TField& f = r.FieldByName(QLatin1String(campo));
    f.SetAsString(f.Size() > 0 ? valor.left(f.Size()) : valor);
  };
  // Each address overwrites the one before, so with several results the street, complement and
  // district of the last one remain.
  for (const TEnderecoCEP& e : enderecos) {
    texto("ENDERECO", e.Logradouro.toUpper());
    texto("COMPLEMENTO", e.Complemento.toUpper());
    texto("BAIRRO", e.Bairro.toUpper());
    const QString uf = e.UF.trimmed().toUpper();
    // State and city are written only when they exist in the tables. An unknown state leaves both
    // fields as they were, and a city not found in a known state leaves only COD_CIDADE unchanged.
    if (!LinhaConsulta(Dados(),
                       QStringLiteral("select ESTADO from ESTADOS where ESTADO = cast(:uf as varchar(2))"),
                       {uf})
             .isEmpty()) {
      texto("ESTADO", uf);
      const QVariantList cidade = LinhaConsulta(
          Dados(),
          QStringLiteral("select first 1 COD_CIDADE from CIDADES where ESTADO = cast(:uf as varchar(2)) and "
                         "upper(CIDADE) = cast(:cidade as varchar(100))"),
          {uf, e.Municipio.trimmed().toUpper()});
      if (!cidade.isEmpty()) r.FieldByName(QStringLiteral("COD_CIDADE")).SetAsInteger(cidade.first().toInt());
    }
  }
  return int(enderecos.size());
}

// With `mesmo` the main address is copied once into the billing fields. The two are not linked, so
// a later change of address needs another call; without `mesmo` the billing address is emptied.
void TCadastroFuncionarios::EnderecoCobranca(bool mesmo) {
  if (!Editando()) return;
  TLXQuery& r = *tbFuncionarios;
  if (mesmo) {
    r.FieldByName(QStringLiteral("END_COB_ENDERECO"))
        .SetAsString(r.FieldByName(QStringLiteral("ENDERECO")).AsString());
    r.FieldByName(QStringLiteral("END_COB_CEP")).SetAsString(r.FieldByName(QStringLiteral("CEP")).AsString());
    r.FieldByName(QStringLiteral("END_COB_CIDADE"))
        .SetAsInteger(r.FieldByName(QStringLiteral("COD_CIDADE")).AsInteger());
    r.FieldByName(QStringLiteral("END_COB_BAIRRO"))
        .SetAsString(r.FieldByName(QStringLiteral("BAIRRO")).AsString());
  } else {
    r.FieldByName(QStringLiteral("END_COB_ENDERECO")).Clear();
    r.FieldByName(QStringLiteral("END_COB_CEP")).Clear();
    r.FieldByName(QStringLiteral("END_COB_CIDADE")).SetAsInteger(0);
    r.FieldByName(QStringLiteral("END_COB_BAIRRO")).Clear();
  }
}

zun::usuarios::TResumoFuncionario TCadastroFuncionarios::Resumo(int codusuario, Currency salario) const {
  return resumo(codusuario, salario, inicio, fim);
}

// Collects all the user's entries and hands them to ResumeFuncionario with the period, credit
// limit and salary. The SQL has no date condition, so the period takes effect only in that
// function.
zun::usuarios::TResumoFuncionario TCadastroFuncionarios::resumo(int codusuario, Currency salario,
                                                                const QDate& de, const QDate& ate) const {
  using zun::usuarios::TLancamentoFuncionario;
  QList<TLancamentoFuncionario> linhas;
  QSet<qint64> vendas;
  TLXQuery q(nullptr, Dados().ZConnection1);
  // NUMERODOC is text and may hold anything, so it is cast only when it is 1 to 18 digits long,
  // which always fits a bigint. "4521" looks for sale 4521, while "12/A" gives null and no sale.
  // TIPOCLIFORN 3 selects the users' entries.
  q.SetSQL(QStringLiteral(
      "select c.VENCIMENTO_DATA, c.RECEBIDO_DATA, c.DESCRICAO, c.VALOR, c.NUMERODOC, c.FECHOUCAIXA, c.RD, "
      "(select first 1 v.CODVENDA from VENDA v where v.CODVENDA = case when c.NUMERODOC similar to "
      "'[0-9]{1,18}' then cast(c.NUMERODOC as bigint) end) as VENDA from CONTASPR c where c.TIPOCLIFORN = 3 "
      "and c.COD_FORN = :u"));
  q.ParamByName(QStringLiteral("u")).SetAsInteger(codusuario);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TLancamentoFuncionario l;
    l.vencimento = q.FieldByName(QStringLiteral("VENCIMENTO_DATA")).AsDateTime().toQDate();
    l.recebido = q.FieldByName(QStringLiteral("RECEBIDO_DATA")).AsDateTime().toQDate();
    l.descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    l.valor = q.FieldByName(QStringLiteral("VALOR")).AsCurrency();
    l.numerodoc = q.FieldByName(QStringLiteral("NUMERODOC")).AsString();
    l.fechoucaixa = q.FieldByName(QStringLiteral("FECHOUCAIXA")).AsInteger();
    l.rd = q.FieldByName(QStringLiteral("RD")).AsInteger();
    // Only numbers that match an existing sale enter the set, so the summary can tell them from
    // other document numbers.
    if (!q.FieldByName(QStringLiteral("VENDA")).IsNull())
      vendas.insert(q.FieldByName(QStringLiteral("VENDA")).Value().toLongLong());
    linhas << l;
  }
  // If the user has no row, value(0) is an empty variant and the limit becomes 0.
  const QVariantList limite = LinhaConsulta(
      Dados(), QStringLiteral("select LIMITEDECREDITO from USUARIOS where CODUSUARIO = :u"), {codusuario});
  return zun::usuarios::ResumeFuncionario(linhas, vendas, de, ate, Currency(limite.value(0).toDouble()),
                                          salario);
}

// Reuses the summary with a zero salary and a fixed period from 1 January 2000 to today, so the
// dates chosen for Resumo do not affect the open amount shown with the record.
Currency TCadastroFuncionarios::ComprasEmAberto(int codusuario) const {
  return resumo(codusuario, Currency(), QDate(2000, 1, 1), QDate::currentDate()).totalCompras;
}
