// The payment methods, users, sectors and tax codes, the store configuration and the clients.
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "platform/data/dbfield.h"
#include "platform/data/dbquery.h"
#include "services/pdv/passospdv.h"

namespace zun::pdv {

using T = TTipoPDV;

namespace {

// Reads the exception text as UTF-8, so that accents survive in the log.
QString mensagem(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Joins the names for a select: CODPDV and CODLOJA give "CODPDV, CODLOJA".
QString listaDe(const QList<TColunaPDV>& colunas) {
  QStringList n;
  for (const TColunaPDV& c : colunas) n << QLatin1String(c.nome);
  return n.join(QStringLiteral(", "));
}

// Both the back office query and the terminal query select this same list, so the two datasets
// have the same fields when a row is copied. A column added here must exist on both sides.
const char* const kColunasFormas =
    "codfmpag, IDCARTAO, FIN_TIPOPGTO, IDXIMG, POS, descacrepadrao, perguntardescpadrao, fazparcelamento, "
    "tipojuros, jurosmes, txt_parcelamento, forma, apenavista, trocomaximo, pedefiscal, pedecpf, "
    "checaconvenio, "
    "pedebanco, imprimecheque, autentica, abregaveta, checalimitecompra, imprimerecibo, pedetelefone";

// The terminal's configuration columns by the type they are written as.
const QList<TColunaPDV>& colunasConfiguracao() {
  // Built once, on the first call, and shared afterwards. Each loop gives its type to a whole
  // group of names, so a column's type is decided by the group it stands in. The order has no
  // effect on the values, since Executa reads and writes them by name.
  static const QList<TColunaPDV> c = [] {
    QList<TColunaPDV> r;
    for (const char* n :
         {"ALERTASANGRIA", "JUROSAOMES", "BOL_MULTASDIAATRASO", "ACRESCIMOPROMISSORIACLIENTE",
          "ACRESCIMOPROMISSORIAFUNCIONARIO", "COVER", "GORJETA", "PDV_QUANTMAX", "PIS", "COFINS", "IMP_RENDA",
          "CONTR_SOCIAL", "DESPE_OPERAR", "ACRESCIMO_MAXIMO", "DESCONTO_MAXIMO", "VALORMAXIMO"})
      r << TColunaPDV{n, T::Numero};
    for (const char* n : {"CODPDV",
                          "CODLOJA",
                          "DIASATRASOMULTA",
                          "NAORECEBECONTAPDV",
                          "TIRAZEROSCODIGO",
                          "QUANTIDADEZEROSTIRAR",
                          "OPTANTEDOSIMPLES",
                          "SUP_ACIMALIMITECREDITO",
                          "IDCIDADE",
                          "OPABREFECHAPDV",
                          "MAXPARCELAS",
                          "PDVTOTALFINALVENDA",
                          "DECIMAIS_ETIQUETAPESO",
                          "COMISSPRODOUVENDA",
                          "MAX_LISTAGEM",
                          "CUPOM_HABILITADESC_ACRESC",
                          "CUPOM_EMITESUPRIMENTOABRIR",
                          "ACRESCIMO_PERMITE",
                          "MEDIADESCPDV",
                          "ACRESCIMO_SUPERV_PASSA",
                          "DESCONTO_PERMITE",
                          "CUPOM_DADOSCLIENTE",
                          "CUPOM_SUPRIMENTOABRIR",
                          "CUPOM_NOMEOPERADORCAX",
                          "DESCONTO_SUPERV_PASSA",
                          "SUP_CANCELARITEM",
                          "VENDERCOMESTOQUE",
                          "ARREDONDAPARCELA",
                          "TIRAZEROESQUERDA",
                          "TIRAZEROEAN13",
                          "RETIRARDIGITOVALIDADOR",
                          "TIPOVENCPROMIS",
                          "BALANCA_DIGITOSCOD",
                          "SUP_CANCELACUPOM",
                          "SUP_SANGRIA",
                          "SUP_SUPRIMENTO",
                          "SUP_ABRIRCAIXA",
                          "SUP_FECHARCAIXA",
                          "SUP_LEITURAX",
                          "SUP_REDUCAOZ",
                          "SUP_RECEBERCHEQUE",
                          "SUP_DESCACRESC",
                          "INC_CLINOVOCAD",
                          "SUP_DESC"})
      r << TColunaPDV{n, T::Inteiro};
    for (const char* n : {"INSC_MUNICIPAL",
                          "NCMPADRAO",
                          "CESTPADRAO",
                          "BALANCA_PRECOOUPESO",
                          "RAZAOSOCIAL",
                          "NOMEFANTASIA",
                          "CNPJ",
                          "INSCESTAD",
                          "TELEFONE",
                          "DDD",
                          "FAX",
                          "EMAIL",
                          "PAGINAWEB",
                          "CUPOM_RODAPE",
                          "CUPOM_LOCALCHEQUE",
                          "CUPOM_FAVORECIDO",
                          "ACRESCIMO_PERC_VALOR",
                          "DESCONTO_PERC_VALOR",
                          "ENDERECONUMERO",
                          "ENDERECO",
                          "CIDADE",
                          "ESTADO",
                          "CEP",
                          "BAIRRO",
                          "TXT_NOTAPROMISSORIA"})
      r << TColunaPDV{n, T::Texto};
    r << TColunaPDV{"LOGO", T::Bytes};
    return r;
  }();
  return c;
}

}  // namespace

// Updates or adds each payment method of the store by its code. Methods that exist only on the
// terminal are left there, as nothing is deleted. The source is opened in a try of its own, before
// the terminal's table is touched.
bool TExportaFormasPagamento::Executa() {
  const QString falha = QStringLiteral(" Falha ao copiar formas de pagamentos ");
  // A null ENVIAPDV counts as 0 and is sent. A method with ENVIAPDV 1 is sent only when its POS is
  // 1.
  auto origem = c_.Retaguarda(QStringLiteral("select ") + QLatin1String(kColunasFormas) +
                              QStringLiteral(" from FORMASPAGAM where CODLOJA = :codloja and "
                                             "(coalesce(ENVIAPDV, 0) = 0 or POS = 1)"));
  try {
    origem->ParamByName(QStringLiteral("codloja")).SetAsInteger(c_.dados.varcodigolojaatual);
    origem->Open();
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    // The copy that would follow fails alike.
    c_.Log(TContextoPDV::Hora() + falha + mensagem(e));
    c_.Log(TContextoPDV::Hora() + falha + mensagem(e));
    return false;
  }
  try {
    // The whole table is opened, since Locate below searches it for each source row. The last two
    // arguments name the table and its key for the writes.
    auto destino = c_.Terminal(
        QStringLiteral("select ") + QLatin1String(kColunasFormas) + QStringLiteral(" from FORMASPAGAM"),
        QStringLiteral("FORMASPAGAM"), QStringLiteral("CODFMPAG"));
    destino->Open();
    const int total = origem->RecordCount();
    int posicao = 0;
    for (; !origem->Eof(); origem->Next()) {
      c_.Avanca(++posicao, total);
      // A known code is edited and a new one appended; the copy needs the row in one of these
      // states, and Post closes it.
      if (destino->Locate(QStringLiteral("codfmpag"),
                          origem->FieldByName(QStringLiteral("codfmpag")).Value()))
        destino->Edit();
      else
        destino->Append();
      c_.copiaib_origemdestino(*origem, *destino);
      destino->Post();
    }
    // Position 0 empties the bar for the next step.
    c_.ui.Progresso(0, total);
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + falha + mensagem(e));
    return false;
  }
  c_.Log(TContextoPDV::Hora() + QStringLiteral(" Formas de pagamento Atualizadas "));
  return true;
}

// Each of these columns is in the terminal query of Executa, which would fail on a terminal
// without them.
QStringList TExportaUsuariosParaPDV::Scripts() const {
  return {QStringLiteral("ALTER TABLE USUARIOS ADD INSCRICAOPESSOAFISICA VARCHAR(20)"),
          QStringLiteral("ALTER TABLE USUARIOS ADD FONE_RESIDENCIAL VARCHAR(15)"),
          QStringLiteral("ALTER TABLE USUARIOS ADD COMPLEMENTO VARCHAR(60)"),
          QStringLiteral("ALTER TABLE USUARIOS ADD NUMERO VARCHAR(5)"),
          QStringLiteral("ALTER TABLE USUARIOS ADD CODMUNICIPIO INTEGER"),
          QStringLiteral("ALTER TABLE USUARIOS ADD CIDADE VARCHAR(80)"),
          QStringLiteral("ALTER TABLE USUARIOS ADD UF Varchar(2)"),
          QStringLiteral("ALTER TABLE USUARIOS ADD SITUACAOFISCAL INTEGER"),
          QStringLiteral("ALTER TABLE USUARIOS ADD SENHA2 VARCHAR(50)")};
}

// Loads the queued users one by one: the keys are read first, then each key opens one row on each
// side and is appended or edited. The result is false after a failure in the copy, while an error
// in reading the queue goes to the caller.
bool TExportaUsuariosParaPDV::Executa() {
  // Reading the queue is not the step's to handle.
  auto fila = c_.Retaguarda(QStringLiteral(
      "select CODITEMATUALIZAR from PDVATUALIZA where TABELA = 'usuarios' and CODPDV = :codpdv"));
  fila->ParamByName(QStringLiteral("codpdv")).SetAsInteger(c_.pdv.codpdv);
  fila->Open();
  QList<int> chaves;
  // The keys are gathered and the queue closed before the copy starts, which also gives the total
  // for the progress.
  for (; !fila->Eof(); fila->Next()) chaves << fila->Fields(0).AsInteger();
  fila->Close();

  static const char* const colunas =
      "codusuario, nome, login, SITUACAOFISCAL, senha, INSCRICAOPESSOAFISICA, FONE_RESIDENCIAL, COMPLEMENTO, "
      "SENHA2, NUMERO, codnivel, FISICA_JURIDICA, comissao, CEP, COD_CIDADE, BAIRRO, OBSERVACOES, ENDERECO, "
      "SEXO, "
      "ATIVO, BLOQUEADO, CPF_CNPJ, LIMITEDECREDITO, desativado";
  int novos = 0, alterados = 0;
  try {
    QStringList daOrigem;
    // Each name gets the prefix "u.", so "nome" becomes "u.nome"; without it cod_cidade, which
    // both joined tables have, would be ambiguous. The split looks for a comma and one space, so
    // the list above must keep exactly that separator.
    for (const QString& c : QString::fromLatin1(colunas).split(QStringLiteral(", ")))
      daOrigem << QStringLiteral("u.") + c;
    // The left join keeps a user without a known city, whose three city columns then arrive null.
    // ESTADO is renamed to UF to meet the terminal's column.
    auto origem = c_.Retaguarda(QStringLiteral("select ") + daOrigem.join(QStringLiteral(", ")) +
                                QStringLiteral(", c.codmunicipio, c.cidade, c.estado as UF from usuarios u "
                                               "left join cidades c on c.cod_cidade = u.cod_cidade "
                                               "where u.codusuario = :codusuario"));
    // Opened again for each key, so it holds the one user being written, or nothing when the user
    // is new there.
    auto destino = c_.Terminal(QStringLiteral("select ") + QLatin1String(colunas) +
                                   QStringLiteral(", codmunicipio, cidade, UF from usuarios "
                                                  "where codusuario = :codusuario"),
                               QStringLiteral("USUARIOS"), QStringLiteral("CODUSUARIO"));
    int posicao = 0;
    for (int chave : chaves) {
      c_.Avanca(++posicao, int(chaves.size()));
      // Both queries are closed before their parameter changes; otherwise the next Open would not
      // run for the new key.
      origem->Close();
      origem->ParamByName(QStringLiteral("codusuario")).SetAsInteger(chave);
      origem->Open();
      // A queued user who is gone from the back office is passed over: the bar has already moved,
      // but neither counter does.
      if (origem->IsEmpty()) continue;
      destino->Close();
      destino->ParamByName(QStringLiteral("codusuario")).SetAsInteger(chave);
      destino->Open();
      // An empty result means the terminal does not know the user yet.
      if (destino->IsEmpty()) {
        destino->Append();
        ++novos;
      } else {
        destino->Edit();
        ++alterados;
      }
      // The password columns travel as the back office holds them: the terminals compare them.
      c_.copiaib_origemdestino(*origem, *destino);
      destino->Post();
    }
    c_.ui.Progresso(0, int(chaves.size()));
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar usuários, apenas ") +
           QString::number(novos + alterados) + QStringLiteral(" foram atualizados"));
    return false;
  }
  c_.Log(LinhaContagem(TContextoPDV::Hora() + QStringLiteral(" Usuários novos ("),
                       QStringLiteral("), alterados ("), novos, alterados));
  return true;
}

// Describes a table copy that Executa carries out. condicao is added to the select just as it is,
// so it must bring its own leading space. nomeamigaveltabela serves the log lines and is also
// handed to MontaUpdateOrInsert, so changing it is not only a change of wording. tabela is used
// solely by the delete that apagadestino turns on.
TExportaBasedeDados::TExportaBasedeDados(TContextoPDV& c, QString sqltabela, QString campochave,
                                         QString nomeamigaveltabela, QString condicao, bool apagadestino,
                                         QString tabela)
    : TPassoPDV(c),
      sqltabela_(std::move(sqltabela)),
      campochave_(std::move(campochave)),
      nomeamigaveltabela_(std::move(nomeamigaveltabela)),
      condicao_(std::move(condicao)),
      tabela_(std::move(tabela)),
      apagadestino_(apagadestino) {}

// Sends the sectors marked as modified in the current store. The select and the condition join
// into "select codsetor, foto from setor where modificado=1 and codloja=:codloja".
std::unique_ptr<TExportaBasedeDados> TExportaBasedeDados::Setores(TContextoPDV& c) {
  // The store's code is bound, never written into the text.
  auto p = std::make_unique<TExportaBasedeDados>(c, QStringLiteral("select codsetor, foto from setor"),
                                                 QStringLiteral("codsetor"), QStringLiteral("setores"),
                                                 QStringLiteral(" where modificado=1 and codloja=:codloja "));
  // The key is the parameter's name without the colon; Executa looks it up in the query by this
  // name.
  p->parametros.insert(QStringLiteral("codloja"), c.lojaAtual);
  return p;
}

// Sends the whole table: the condition is empty and there are no parameters to fill.
std::unique_ptr<TExportaBasedeDados> TExportaBasedeDados::Tributos(TContextoPDV& c) {
  return std::make_unique<TExportaBasedeDados>(
      c, QStringLiteral("select codtributo, valor,tipo,indice from tributos"), QStringLiteral("codtributo"),
      QStringLiteral("tributos"), QString());
}

// Copies a query's rows to the terminal with one generated statement, executed once for each row.
// A row that fails is logged and counted while the rest goes on; a failure outside a row's own
// write ends the step.
bool TExportaBasedeDados::Executa() {
  // Reading the source and building the statement are not the step's to handle.
  auto origem = c_.Retaguarda(sqltabela_ + condicao_);
  // The values are set before Open, and each name in parametros must appear in the query's text.
  for (auto i = parametros.cbegin(); i != parametros.cend(); ++i)
    origem->ParamByName(i.key()).Value = i.value();
  origem->Open();
  // The statement is built from the fields the query returned, so the source must be open already.
  // Trimming comes first, so that a semicolon followed by blanks is still found at the end and
  // cut.
  QString sql = MontaUpdateOrInsert(origem->FieldNames(), nomeamigaveltabela_, campochave_).trimmed();
  if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
  auto comando = c_.ComandoTerminal(sql);
  int linhas = 0, falhas = 0;
  try {
    // Runs once, before the first row, and inside the try, so a refused delete is reported as a
    // failed copy.
    if (apagadestino_) c_.ComandoTerminal(QStringLiteral("delete from ") + tabela_)->Execute();
    const int total = origem->RecordCount();
    for (; !origem->Eof(); origem->Next()) {
      // Written and failed rows both count as handled: after 3 written and 1 failed, the next row
      // shows as 5.
      c_.Avanca(linhas + falhas + 1, total);
      c_.CopiaCamposParaParametros(*origem, *comando);
      try {
        comando->Execute();
        ++linhas;
      } catch (const std::exception& e) {
        // A fatal error leaves through both handlers, since the outer one throws it again too;
        // other errors stop here and cost only this row.
        if (c_.Fatal(e)) throw;
        c_.Log(mensagem(e));
        ++falhas;
      }
    }
    c_.ui.Progresso(0, total);
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar ") + nomeamigaveltabela_ +
           QStringLiteral(", apenas ") + QString::number(linhas) + QStringLiteral(" foram atualizados"));
    return false;
  }
  // As the generated statement does not tell inserts from updates, the first number is 0 and the
  // written rows all appear as changed.
  QString linha = LinhaContagem(
      TContextoPDV::Hora() + QLatin1Char(' ') + nomeamigaveltabela_ + QStringLiteral(" inseridos ("),
      QStringLiteral("), alterados ("), 0, linhas);
  // Failed rows are mentioned only when there are some, for example " falhas (2)", and the step
  // still returns true.
  if (falhas > 0) linha += QStringLiteral(" falhas (%1)").arg(falhas);
  c_.Log(linha);
  return true;
}

// Each column added here also stands in colunasConfiguracao, so the select on the terminal depends
// on it.
QStringList TExportaConfiguracao::Scripts() const {
  return {QStringLiteral("ALTER TABLE confsistema ADD ALERTASANGRIA numeric(12,2)"),
          QStringLiteral("ALTER TABLE confsistema ADD JUROSAOMES numeric(12,4)"),
          QStringLiteral("ALTER TABLE confsistema ADD BOL_MULTASDIAATRASO numeric(12,4)"),
          QStringLiteral("ALTER TABLE confsistema ADD DIASATRASOMULTA INTEGER"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD NAORECEBECONTAPDV INTEGER"),
          QStringLiteral("ALTER TABLE confsistema ADD COMISSPRODOUVENDA INTEGER"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD NCMPADRAO VARCHAR(15)"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD CESTPADRAO VARCHAR(7)"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD TIRAZEROSCODIGO INTEGER"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD QUANTIDADEZEROSTIRAR INTEGER"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD SUP_SUPRIMENTO INTEGER;"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD OPTANTEDOSIMPLES INTEGER;"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD INSC_MUNICIPAL varchar(20)"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD ACRESCIMOPROMISSORIACLIENTE numeric(12,2)"),
          QStringLiteral("ALTER TABLE CONFSISTEMA ADD ACRESCIMOPROMISSORIAFUNCIONARIO numeric(12,2)")};
}

// Leaves the terminal with the current store's configuration: the rows of other stores are
// deleted, then the store's row is created or edited and filled column by column. A failure before
// the try goes to the caller; later ones are logged and give false, unless fatal.
bool TExportaConfiguracao::Executa() {
  // Both escape the step: the other stores' rows go, and the source is read.
  auto apaga = c_.ComandoTerminal(QStringLiteral("delete from confsistema where codloja<>:codloja"));
  apaga->ParamByName(QStringLiteral("codloja")).SetAsInteger(c_.lojaAtual);
  apaga->Execute();
  const QList<TColunaPDV>& colunas = colunasConfiguracao();
  const QString lista = listaDe(colunas) + QStringLiteral(", LOGOPDV");
  auto origem = c_.Retaguarda(QStringLiteral("select ") + lista +
                              QStringLiteral(" from confsistema where codloja = :codloja"));
  origem->ParamByName(QStringLiteral("codloja")).SetAsInteger(c_.lojaAtual);
  origem->Open();
  int inseridas = 0, alteradas = 0;
  try {
    auto destino = c_.Terminal(
        QStringLiteral("select ") + lista + QStringLiteral(" from confsistema where codloja = :codloja"),
        QStringLiteral("CONFSISTEMA"), QStringLiteral("CODLOJA"));
    destino->ParamByName(QStringLiteral("codloja")).SetAsInteger(c_.lojaAtual);
    destino->Open();
    // The terminal query is limited to this store, so an empty result means the row must be
    // created.
    if (destino->IsEmpty()) {
      destino->Append();
      ++inseridas;
    } else {
      destino->Edit();
      ++alteradas;
    }
    // With no configuration in the back office, each column goes through ValorTipado as a null
    // value and the row is still written. Otherwise the value is converted to the type of the
    // column's group.
    for (const TColunaPDV& c : colunas)
      destino->FieldByName(QLatin1String(c.nome))
          .SetValue(ValorTipado(
              origem->IsEmpty() ? QVariant() : origem->FieldByName(QLatin1String(c.nome)).Value(), c.tipo));
    // Must follow the loop, which has just filled both columns from the source. The terminal needs
    // its own code in CODPDV, and CODLOJA must be the store's, or the next load would not find the
    // row.
    destino->FieldByName(QStringLiteral("CODPDV")).SetAsInteger(c_.pdv.codpdv);
    destino->FieldByName(QStringLiteral("CODLOJA")).SetAsInteger(c_.lojaAtual);
    destino->Post();
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar a tabela de Configurações ") +
           mensagem(e));
    return false;
  }
  // One of the two counters is 1 and the other 0, as there is one row to write.
  c_.Log(LinhaContagem(TContextoPDV::Hora() + QStringLiteral(" Configuração Inserida ("),
                       QStringLiteral("), Alterada ("), inseridas, alteradas));
  return true;
}

// Each of these columns is also in Colunas, so the insert and the update both name it.
QStringList TExportaClientesParaPDV::Scripts() const {
  return {QStringLiteral("ALTER TABLE CLIENTES ADD INSCRICAOPESSOAFISICA VARCHAR(20)"),
          QStringLiteral("ALTER TABLE CLIENTES ADD FONE_RESIDENCIAL VARCHAR(15)"),
          QStringLiteral("ALTER TABLE CLIENTES ADD COMPLEMENTO VARCHAR(60)"),
          QStringLiteral("ALTER TABLE CLIENTES ADD NUMERO VARCHAR(5)"),
          QStringLiteral("ALTER TABLE CLIENTES ADD CODMUNICIPIO INTEGER"),
          QStringLiteral("ALTER TABLE CLIENTES ADD CIDADE VARCHAR(80)"),
          QStringLiteral("ALTER TABLE CLIENTES ADD UF Varchar(2)"),
          QStringLiteral("ALTER TABLE CLIENTES ADD SITUACAOFISCAL INTEGER")};
}

// Source select, insert, update and parameters are all derived from this list. The case of the
// names matters: Executa compares "CODMUNICIPIO", "CIDADE", "UF" and "cod_cli" exactly as spelled
// here, so respelling one would change the table it is read from or put the key among the updated
// columns.
const QList<TColunaPDV>& TExportaClientesParaPDV::Colunas() {
  static const QList<TColunaPDV> c = {
      {"SITUACAOFISCAL", T::Inteiro}, {"INSCRICAOPESSOAFISICA", T::Texto},
      {"FONE_RESIDENCIAL", T::Texto}, {"COMPLEMENTO", T::Texto},
      {"NUMERO", T::Texto},           {"CODMUNICIPIO", T::Inteiro},
      {"CIDADE", T::Texto},           {"UF", T::Texto},
      {"observacoes", T::Simples},    {"cod_cli", T::Inteiro},
      {"fisica_juridica", T::Texto},  {"cpf_cnpj", T::Texto},
      {"nome_razaosocial", T::Texto}, {"cep", T::Texto},
      {"bairro", T::Texto},           {"endereco", T::Texto},
      {"ativo", T::Inteiro},          {"bloqueado", T::Inteiro},
      {"limitedecredito", T::Numero}, {"cod_cidade", T::Inteiro},
  };
  return c;
}

// Serves both the insert and the update: it fills the parameters the given command has, skips
// those it lacks and runs it. origem must be open on the client's row.
void TExportaClientesParaPDV::PreencheParametrosCliente(zun::data::TDataSet& origem,
                                                        zun::data::TCommand& destino) const {
  for (const TColunaPDV& c : Colunas())
    if (zun::data::TParam* p = destino.Params().FindParam(QLatin1String(c.nome)))
      p->Value = ValorTipado(origem.FieldByName(QLatin1String(c.nome)).Value(), c.tipo);
  destino.Execute();
}

// Loads the queued clients by asking the terminal whether each one exists and then running the
// prepared insert or update. The keys are reported as delivered only when the whole list has gone
// through without an exception.
bool TExportaClientesParaPDV::Executa() {
  // Reading the queue is not the step's to handle.
  auto fila = c_.Retaguarda(QStringLiteral(
      "select CODITEMATUALIZAR from PDVATUALIZA where TABELA = 'clientes' and CODPDV = :codpdv "
      "and CODLOJA = :codloja"));
  fila->ParamByName(QStringLiteral("codpdv")).SetAsInteger(c_.pdv.codpdv);
  fila->ParamByName(QStringLiteral("codloja")).SetAsInteger(c_.pdv.loja);
  fila->Open();
  QList<int> chaves;
  // Gathered first, because the list is used three times: for the loop, for the progress total and
  // for the deliveries at the end.
  for (; !fila->Eof(); fila->Next()) chaves << fila->Fields(0).AsInteger();
  fila->Close();

  int inseridos = 0, alterados = 0;
  try {
    QStringList daOrigem;
    for (const TColunaPDV& c : Colunas()) {
      const QString n = QLatin1String(c.nome);
      // The city's data comes from the joined table "d", where the state is called ESTADO and is
      // renamed to UF. The other columns come from the client, as in "c.cep".
      if (n == QLatin1String("CODMUNICIPIO") || n == QLatin1String("CIDADE"))
        daOrigem << QStringLiteral("d.") + n;
      else if (n == QLatin1String("UF"))
        daOrigem << QStringLiteral("d.ESTADO as UF");
      else
        daOrigem << QStringLiteral("c.") + n;
    }
    // A client without a known city still comes, with null city columns, thanks to the left join.
    auto origem =
        c_.Retaguarda(QStringLiteral("select ") + daOrigem.join(QStringLiteral(", ")) +
                      QStringLiteral(" from clientes c left join cidades d on d.cod_cidade = c.cod_cidade "
                                     "where c.cod_cli = :cod_cli"));
    // A count returns one row even when nothing matches, so its field can be read without testing
    // for an empty result.
    auto existe = c_.Terminal(QStringLiteral("select count(*) from clientes where cod_cli = :cod_cli"));
    QStringList nomes, valores, atribuicoes;
    for (const TColunaPDV& c : Colunas()) {
      const QString n = QLatin1String(c.nome);
      nomes << n;
      valores << QLatin1Char(':') + n;
      // The key stays out of the assignments and appears only in the where clause; the others
      // become pairs such as "UF = :UF". The insert needs the key, so it remains in nomes and
      // valores.
      if (n != QLatin1String("cod_cli")) atribuicoes << n + QStringLiteral(" = :") + n;
    }
    auto insere = c_.ComandoTerminal(QStringLiteral("insert into clientes (") +
                                     nomes.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                                     valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    auto altera =
        c_.ComandoTerminal(QStringLiteral("update clientes set ") + atribuicoes.join(QStringLiteral(", ")) +
                           QStringLiteral(" where cod_cli = :cod_cli"));
    for (int chave : chaves) {
      origem->Close();
      origem->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(chave);
      origem->Open();
      // A client that no longer exists in the back office is passed over without counting, and the
      // terminal's copy, if there is one, stays untouched.
      if (origem->IsEmpty()) continue;
      existe->Close();
      existe->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(chave);
      existe->Open();
      // Each counter rises only after its command has run, so a client whose write fails is not in
      // the number logged below.
      if (existe->Fields(0).AsInteger() > 0) {
        PreencheParametrosCliente(*origem, *altera);
        ++alterados;
      } else {
        PreencheParametrosCliente(*origem, *insere);
        ++inseridos;
      }
      // The position is the number of clients written so far, so it must be computed after the
      // counters have moved.
      c_.Avanca(inseridos + alterados, int(chaves.size()));
    }
    c_.ui.Progresso(0, int(chaves.size()));
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    // The text of the exception closes the line, after the number of clients written before it.
    c_.Log(TContextoPDV::HoraCurta() + QStringLiteral(" Erro cli, ") +
           QString::number(inseridos + alterados) + QStringLiteral(" atualizados ") + mensagem(e));
    return false;
  }
  // The full key list is handed over, including clients passed over because the back office no
  // longer has them. After an exception this line is not reached, so no client is reported.
  c_.entregas.clientes << chaves;
  c_.Log(LinhaContagem(
      TContextoPDV::HoraCurta() + QStringLiteral(" PDV:") + c_.pdv.nome + QStringLiteral(" cli ins ("),
      QStringLiteral("), alt ("), inseridos, alterados));
  return true;
}

}  // namespace zun::pdv
