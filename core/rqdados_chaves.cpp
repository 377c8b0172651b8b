// Record keys and database generators.
#include <QDate>

#include "core/lxquery.h"
#include "core/rqdados.h"

// Hands out record keys from database generators and writes the few records that need such a key
// on the spot. The central path goes through proximaChave, which picks the Firebird, PostgreSQL or
// MySQL way from the connection's DriverID and reads its numbers through valorUnico. The set
// geradoresConferidos_ remembers what has already been prepared, so that work runs once per name.
// The record writers look for an existing row first and draw a key only when they must insert. The
// smaller generator helpers use Firebird syntax directly and leave that preparation out.
const QStringList& TRQDados::GeradoresDoSistema() {
  // Each entry reads generator=table.column. A column may appear under two generators, as
  // formaspagam.codfmpag does, so the column alone does not identify an entry. The list is built
  // on the first call and shared by reference afterwards.
  static const QStringList g = {"gen_bancos=bancos.codbanco",
                                "gen_carta=CARTACORRECAO.id",
                                "CATEGORIA_CODCATEGORIA_GEN=CATEGORIA.CODCATEGORIA",
                                "cidades_cod_cidade_gen=cidades.cod_cidade",
                                "clientes_cod_cli_gen=clientes.cod_cli",
                                "GEN_CONFDESOSSA=CONFDESOSSA.ID",
                                "GEN_CONFITEMSOSSA=CONFDESOSSAITENS.ID",
                                "gen_contaassinadafilha=contaassinadafilha.id",
                                "gen_contacor=contacorren.codcc",
                                "contaspr_codconta_gen=contaspr.codconta",
                                "gen_convenios=conveniobancos.id",
                                "GEN_DETALHEdescontos=DESCONTOREGRAS.ID",
                                "GEN_DESCONTOSMASTER=DESCONTOS.ID",
                                "FAMILPROD_FAMILIA_GEN=FAMILPROD.FAMILIA",
                                "gen_caixa_master=fechacaixamaster.id",
                                "gen_masterfechacaixa=fechacaixamaster.id",
                                "gen_grupofinalizadora=formapagcentro.id",
                                "formaspagam_codfmpag_gen=formaspagam.codfmpag",
                                "gen_formaspag=formaspagam.codfmpag",
                                "clientes_COD_FORN_gen=FORNECEDORES.COD_FORN",
                                "gen_fornecedores=FORNECEDORES.COD_FORN",
                                "gen_gradeprod=gradeprod.id",
                                "GEN_HISTBLOFUNC=HISTORICOBLOQUEIOFUNCIONARIO.ID",
                                "gen_impxml=importaxml.id",
                                "gen_id_marcaos=MARCAOS.ID_MARCA",
                                "modadest_codmotivo_gen=modadest.codmotivo",
                                "gen_objcli=OBJCLI.CODOBJ",
                                "GEN_OLEOS=oleo.id",
                                "pdv_codpdv_gen=pdv.codpdv",
                                "planocontas_id_plan_gen=planocontas.id_plan",
                                "GEN_PRODDESOSSA=PRODDESOSSA.ID",
                                "produtos_codproduto_gen=produtos.codproduto",
                                "gen_referencia=referenciaprod.id",
                                "gen_codserv=servicos.codserv",
                                "setor_codsetor_gen=setor.codsetor",
                                "GEN_SETCID=SETORCLIENTE.ID",
                                "SUBCATEGORIA_CODSUBCAT_GEN=SUBCATEGORIA.CODSUBCAT",
                                "GEN_SUPERVISORACOES=SUPERVISORACOES.ID",
                                "gen_tipclitelmkt=tipoclitlmkt.id",
                                "GEN_TIPOENTRADA=TIPOENTRADA.ID",
                                "gen_tipodoc=tiposdoc.doctipdoc",
                                "codtransp_gen=transportadora.cod_forn",
                                "TRIBUTOS_CODTRIBUTO_GEN=TRIBUTOS.CODTRIBUTO",
                                "GEN_TROCAOLEO=TROCAOLEO.ID",
                                "unidades_codunidade_gen=unidades.codunidade",
                                "USUARIOS_CODUSUARIO_GEN=USUARIOS.CODUSUARIO",
                                "gen_vendas=venda.codvenda",
                                "gen_sequenciacompra=venda.sequenciacompra"};
  return g;
}

// Runs a query and returns the first field of its first row as an integer. No row and a null both
// become 0, which lets max() over an empty table serve as a starting point, but a caller cannot
// tell these cases from a real 0.
qint64 TRQDados::valorUnico(const QString& sql, const QVariantList& params) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(sql);
  // Values are bound by position, not by name, so their order must follow the parameters in the
  // SQL. The double bound ignores whichever side has more.
  for (int i = 0; i < params.size() && i < q.Params().Count(); ++i) q.Params().Items(i).Value = params.at(i);
  q.Open();
  const qint64 v = q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsLargeInt();
  q.Close();
  return v;
}

// The next key of a table. On Firebird: the generator, raised once per session to the
// table's maximum by adding the difference (GEN_ID is atomic and outside transactions, so two
// workstations never get the same value and a rolled-back operation keeps no half state);
// after that the key comes from the generator alone. A key that some row already holds
// (written outside the generator) is skipped. A missing generator or sequence is made by
// scripts_atualizacao_dados, which never ends a business operation's transaction.
int TRQDados::proximaChave(const QString& generator, const QString& t, const QString& k) {
  // Any driver other than PG and MySQL falls through to the Firebird branch at the end.
  const QString driver = ZConnection1->Param(QStringLiteral("DriverID"));
  const QString tabela = t.trimmed();
  if (driver == QLatin1String("PG")) {
    // PostgreSQL folds unquoted names to lower case, so the lower-case form is the one that
    // matches relname in pg_class.
    const QString g = generator.toLower();
    if (!geradoresConferidos_.contains(g)) {
      if (valorUnico(QStringLiteral("select count(*) from pg_class where relkind = 'S' and relname = :g"),
                     {g}) == 0) {
        scripts_atualizacao_dados(("CREATE SEQUENCE " + g).toLatin1());
        // With this default, an insert that omits the key draws from the same sequence as this
        // method.
        scripts_atualizacao_dados(
            ("ALTER TABLE " + tabela + " ALTER COLUMN " + k + " SET DEFAULT nextval('" + g + "');")
                .toLatin1());
      }
      // The sequence is only ever raised here: with a table maximum of 120 and last_value 100 it
      // is set to 120 and the next key is 121; with last_value 150 it stays at 150 and the next is
      // 151. Taking last_value into account also keeps setval from receiving 0 for an empty table,
      // which a default sequence rejects.
      valorUnico("select setval('" + g + "', greatest((select coalesce(max(" + k + "),0) from " + tabela +
                 "), (select last_value from " + g + ")))");
      // Recorded only after the steps above, so an exception in one of them leaves the name
      // unmarked and the next call tries again.
      geradoresConferidos_.insert(g);
    }
    return int(valorUnico("select nextval('" + g + "')"));
  }
  if (driver == QLatin1String("MySQL")) {
    // A counter table of our own: LAST_INSERT_ID(expr) hands each connection its own value.
    const QString g = generator.toLower();
    // What is remembered here is the counter table, not the generator, since one table holds a row
    // for each generator name.
    if (!geradoresConferidos_.contains(QStringLiteral("zun_geradores"))) {
      scripts_atualizacao_dados(
          "create table if not exists zun_geradores (nome varchar(64) not null primary key, valor integer "
          "not "
          "null)");
      geradoresConferidos_.insert(QStringLiteral("zun_geradores"));
    }
    // Unlike the other branches, the maximum is read on every call, so rows written with higher
    // keys are taken into account at once.
    const qint64 m = valorUnico("select coalesce(max(" + k + "),0) from " + tabela);
    TLXCommand c(this, ZConnection1);
    // With a maximum of 40 and no counter row, the insert stores 41. On the next call, with valor
    // 41 and a maximum of 41, the update gives 42; had other rows raised the maximum to 60, it
    // would give 61.
    c.SetCommandText(
        QStringLiteral("insert into zun_geradores (nome, valor) values (:nome, last_insert_id(:v1)) "
                       "on duplicate key update valor = last_insert_id(greatest(valor, :v2) + 1)"));
    c.ParamByName(QStringLiteral("nome")).SetAsString(g);
    c.ParamByName(QStringLiteral("v1")).SetAsLargeInt(m + 1);
    c.ParamByName(QStringLiteral("v2")).SetAsLargeInt(m);
    c.Execute();
    // Must run on the same connection as the command above, because last_insert_id() is kept per
    // connection.
    return int(valorUnico(QStringLiteral("select last_insert_id()")));
  }
  // Firebird stores unquoted names in upper case, and the lookup in rdb$generators compares
  // against that form.
  const QString g = generator.toUpper();
  // The increment is left as %1: 0 reads the current value, 1 draws a key, and a larger number
  // raises the generator.
  const QString gerar = "SELECT GEN_ID( " + g + " , %1 ) AS TOTAL FROM RDB$DATABASE ";
  if (!geradoresConferidos_.contains(g)) {
    if (valorUnico(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = :g"),
                   {g}) == 0)
      scripts_atualizacao_dados(("create generator " + g + ";").toLatin1());
    const qint64 m = valorUnico("select max(" + k + ") as total from " + tabela);
    const qint64 atual = valorUnico(gerar.arg(0));
    // With a maximum of 120 and a generator at 100, 20 is added and the next key is 121. If two
    // workstations both add the 20, the generator lands on 140, which costs a gap in the numbers
    // but no duplicate.
    if (atual < m) valorUnico(gerar.arg(m - atual));
    geradoresConferidos_.insert(g);
  }
  qint64 chave = valorUnico(gerar.arg(1));
  // If 121 and 122 are already taken, the loop draws on and stops at 123. The bound keeps a long
  // run of taken keys from looping without end.
  for (int tentativa = 0; tentativa < 1000; ++tentativa) {
    if (valorUnico("select count(1) from " + tabela + " where " + k + " = :chave", {chave}) == 0) break;
    chave = valorUnico(gerar.arg(1));
  }
  return int(chave);
}

// Outside insert state the record's present key is returned and no number is used up. In insert
// state the new key is put in the field but not posted, and a second call before the post would
// draw another one.
int TRQDados::GravaCampoMestre(const QString& generator, const QString& nometabela, const QString& campochave,
                               TLXQuery* tabela) {
  if (tabela->State() != zun::data::TDataSetState::dsInsert)
    return tabela->FieldByName(campochave).AsInteger();
  const int chave = proximaChave(generator, nometabela, campochave);
  tabela->FieldByName(campochave).SetAsInteger(chave);
  return chave;
}

// For callers that need the key before they have a dataset in insert state.
int TRQDados::GravaCampoMestre_2(const QString& generator, const QString& nometabela,
                                 const QString& campochave) {
  return proximaChave(generator, nometabela, campochave);
}

// Advances the generator and returns the new value. It neither creates a missing generator nor
// compares it with a table's maximum, as proximaChave does.
qint64 TRQDados::GeradorBanco(const QString& Gerador) {
  return valorUnico("SELECT GEN_ID( " + Gerador + " , 1 ) AS TOTAL FROM RDB$DATABASE ");
}

// An increment of 0 reads the current value without using up a number.
qint64 TRQDados::GeradorBancoSemSomar(const QString& Gerador) {
  return valorUnico("SELECT GEN_ID( " + Gerador + " , 0) AS TOTAL FROM RDB$DATABASE ");
}

// A failed read is taken as a missing generator: it is created and read again, giving 1 as its
// first value. The second read is outside the try, so its error reaches the caller.
qint64 TRQDados::IncrementaGenerator(const QString& Generator) {
  const QString g = Generator.toUpper();
  try {
    return valorUnico("SELECT GEN_ID(" + g + ", 1) as valor FROM RDB$DATABASE");
  } catch (const std::exception&) {
    scripts_atualizacao_dados(("CREATE GENERATOR " + g + ";").toLatin1());
    return valorUnico("SELECT GEN_ID(" + g + ", 1) as valor FROM RDB$DATABASE");
  }
}

// Reads without advancing. After creating the generator it returns 0 directly, the value a new one
// holds before its first draw.
qint64 TRQDados::PegaValorGerador(const QString& Value) {
  try {
    return valorUnico("SELECT GEN_ID(" + Value + ", 0) as valor FROM RDB$DATABASE");
  } catch (const std::exception&) {
    scripts_atualizacao_dados(("create generator " + Value + ";").toLatin1());
    return 0;
  }
}

// Condicao is appended as it stands, so it must bring its own "where" or be empty. No matching
// rows gives 0.
double TRQDados::Maximo(const QString& Campo, const QString& Tabela, const QString& Condicao) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL("select Max(" + Campo + ") maximo from " + Tabela + "  " + Condicao);
  q.Open();
  const double v = q.IsEmpty() || q.Fields(0).IsNull() ? 0.0 : q.Fields(0).AsFloat();
  q.Close();
  return v;
}

// Returns the code of a reason, inserting the reason if it is not there. Both sides are compared
// in upper case and the text is stored that way, so a later call with different casing finds the
// same row.
int TRQDados::MotivoSaida(const QString& vDescricaoMotivo) {
  const QString motivo = vDescricaoMotivo.toUpper();
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select CODMOTIVO, MOTIVO, ES from MODADEST where Upper(MOTIVO)=:motivo"));
  q.ParamByName(QStringLiteral("motivo")).SetAsString(motivo);
  q.Open();
  if (!q.IsEmpty()) return q.FieldByName(QStringLiteral("CODMOTIVO")).AsInteger();
  const int chave = GravaCampoMestre_2(QStringLiteral("modadest_codmotivo_gen"), QStringLiteral("modadest"),
                                       QStringLiteral("codmotivo"));
  // The query is still open on its empty result, and its select list supplies the three fields
  // filled here.
  q.Append();
  q.FieldByName(QStringLiteral("CODMOTIVO")).SetAsInteger(chave);
  q.FieldByName(QStringLiteral("MOTIVO")).SetAsString(motivo);
  q.FieldByName(QStringLiteral("ES")).SetAsInteger(0);
  q.Post();
  return chave;
}

// Inserts or updates the account identified by codplanc. It works on the shared IBOQuery1, so
// whatever a caller had open there is closed.
void TRQDados::PlanoContasPorCodigo(int rc, int subnivel, const QString& codplanc,
                                    const QString& codplancorigem, const QString& descricao) {
  IBOQuery1->Close();
  IBOQuery1->SetSQL(
      QStringLiteral("select codplanc, descricao, rc, subnivel, codplancorigem, saldoatual, dtcadastro, "
                     "dtaltera, resmod, img, "
                     "id_plan, centrocusto from planocontas where codplanc = :codplanc"));
  IBOQuery1->ParamByName(QStringLiteral("codplanc")).SetAsString(codplanc);
  IBOQuery1->Open();
  if (!IBOQuery1->IsEmpty()) {
    IBOQuery1->Edit();
  } else {
    // Only a new account draws an id_plan; an existing one keeps its own. The assignments after
    // this block serve both cases.
    IBOQuery1->Append();
    IBOQuery1->FieldByName(QStringLiteral("id_plan"))
        .SetAsInteger(GravaCampoMestre_2(QStringLiteral("planocontas_id_plan_gen"),
                                         QStringLiteral("planocontas"), QStringLiteral("id_plan")));
  }
  auto f = [this](const char* n) -> zun::data::TField& { return IBOQuery1->FieldByName(QLatin1String(n)); };
  f("codplanc").SetAsString(codplanc);
  f("descricao").SetAsString(descricao);
  f("rc").SetAsInteger(rc);
  f("subnivel").SetAsInteger(subnivel);
  f("codplancorigem").SetAsString(codplancorigem);
  f("saldoatual").SetAsFloat(0);
  f("dtcadastro").SetAsDateTime(TDateTime::Today());
  f("dtaltera").SetAsDateTime(TDateTime::Today());
  f("resmod").SetAsInteger(0);
  f("img").SetAsInteger(0);
  f("centrocusto").SetAsInteger(0);
  IBOQuery1->Post();
  IBOQuery1->Close();
}

// Gives a confsistema column of the current store a default account, and leaves a value already
// set untouched. campo is a column name, which cannot be bound as a parameter, so it is joined
// into the SQL text.
void TRQDados::CampoConfigGenerico(int rc, int subnivel, const QString& codplanc,
                                   const QString& codplancorigem, const QString& descricao,
                                   const QString& campo) {
  bool nulo = false;
  try {
    IBOQuery1->Close();
    IBOQuery1->SetSQL("select " + campo + " from confsistema where codloja=:codloja");
    IBOQuery1->ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
    IBOQuery1->Open();
    nulo = IBOQuery1->IsEmpty() || IBOQuery1->Fields(0).IsNull();
    IBOQuery1->Close();
  } catch (...) {
    // If the column cannot be read, nothing is written to either table.
    return;
  }
  if (!nulo) return;
  try {
    // The account is written before confsistema refers to it. If the update then fails, the column
    // stays null and a later call repeats both steps, finding the account by its code instead of
    // adding a second one.
    PlanoContasPorCodigo(rc, subnivel, codplanc, codplancorigem, descricao);
    FDCommand1->SetCommandText("update confsistema set " + campo + "=:campo where codloja=:codloja");
    FDCommand1->ParamByName(QStringLiteral("campo")).SetAsString(codplanc);
    FDCommand1->ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
    FDCommand1->Execute();
  } catch (...) {
  }
}
