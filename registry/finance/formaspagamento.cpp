// The payment methods' rules.
#include "registry/finance/formaspagamento.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/search/dialogopesquisa.h"

using zun::data::TDataSet;

namespace {

// Creates a query owned by dono, which deletes it. The query is left closed; opening it is up to
// the caller.
TLXQuery* Lista(QObject* dono, const char* nome, const QString& sql) {
  auto* q = new TLXQuery(dono);
  q->setObjectName(QLatin1String(nome));
  q->SetSQL(sql);
  return q;
}

// Each text is one branch of the counterpart search. All give the same four columns in the same
// order, as the union requires, and each ends inside its where clause because the callers append "
// and ...". TIPOID is the index plus one, which MostraTerceiro relies on.
const char* const kColunasTerceiros[] = {
    "select 'CLIENTE' as TIPO, 1 as TIPOID, COD_CLI as ID, NOME_RAZAOSOCIAL as NOME from CLIENTES where "
    "COD_CLI > 0",
    "select 'FORNECEDOR', 2, COD_FORN, NOME_RAZAOSOCIAL from FORNECEDORES where COD_FORN > 0",
    "select 'USUARIOS', 3, CODUSUARIO, NOME from USUARIOS where TIPO = 'U' and CODUSUARIO > 0",
    "select 'TRANSPORTADORA', 4, COD_FORN, NOME_RAZAOSOCIAL from TRANSPORTADORA where COD_FORN > 0"};
// The key and name columns of each registry, in the order above.
const char* const kChaveTerceiros[] = {"COD_CLI", "COD_FORN", "CODUSUARIO", "COD_FORN"};
// The three arrays are read with the same index. A new registry needs an entry in each, a case in
// NomeTipoTerceiro and a higher bound in the loops and in the check of MostraTerceiro.
const char* const kNomeTerceiros[] = {"NOME_RAZAOSOCIAL", "NOME_RAZAOSOCIAL", "NOME", "NOME_RAZAOSOCIAL"};

int Inteiro(const TDataSet& d, const char* campo) { return d.FieldByName(QLatin1String(campo)).AsInteger(); }

}  // namespace

// The whole name has to match after trimming and upper-casing: " dinheiro " opens Dinheiro, while
// "VISA" opens no panel. The accented spelling is accepted for the promissory note only.
TPainelForma PainelDaForma(const QString& forma) {
  const QString f = forma.trimmed().toUpper();
  if (f == QLatin1String("DINHEIRO")) return TPainelForma::Dinheiro;
  if (f == QLatin1String("CARTAO POS")) return TPainelForma::CartaoPOS;
  if (f == QLatin1String("PROMISSORIA") || f == QStringLiteral("PROMISSÓRIA"))
    return TPainelForma::Promissoria;
  return TPainelForma::Nenhum;
}

// The marks in angle brackets are stored as they stand; they are the same ones the editor's insert
// button writes. The third line is blank on purpose of layout, and five lines stay within
// MaximoLinhasPromissoria.
QStringList TextoPadraoPromissoria() {
  return {QStringLiteral(
              "Eu <NOME>, portador do CPF/CNPJ: <CPFCNPJ>, me comprometo a quitar a divida de <VALOR>,"),
          QStringLiteral("contra apresentacao."), QString(), QStringLiteral("<NOME>"),
          QStringLiteral("------------------------------------------------")};
}

QString NomeTipoTerceiro(int tipo) {
  switch (tipo) {
    case 1:
      return QStringLiteral("CLIENTE");
    case 2:
      return QStringLiteral("FORNECEDOR");
    case 3:
      return QStringLiteral("USUARIOS");
    case 4:
      return QStringLiteral("TRANSPORTADORA");
    // An unset or unknown kind gives an empty text, which leaves the label blank.
    default:
      return QString();
  }
}

// Only builds the queries and hangs the row rules on the main one; Abrir opens them. The hooks
// capture this, which holds because the queries are children of this object and go with it.
TFormasPagamento::TFormasPagamento(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBFormasPagamento =
      Lista(this, "TBFormasPagamento",
            QStringLiteral("select * from FORMASPAGAM where CODLOJA = :codloja order by FORMA"));
  TBFormasPagamento->UpdateTableName = QStringLiteral("FORMASPAGAM");
  TBFormasPagamento->KeyFields = QStringLiteral("CODFMPAG");
  TBFormasPagamento->OnNewRecord = [this](TDataSet& d) { novoRegistro(d); };
  TBFormasPagamento->BeforePost = [this](TDataSet& d) { antesDeGravar(d); };
  // A save can change the name, the payment type or the POS mark, and the two POS lists filter on
  // all three.
  TBFormasPagamento->AfterPost = [this](TDataSet&) { ReabrePOS(); };
  TBFormasPagamento->AfterOpen = [](TDataSet& d) {
    for (const char* campo : {"FIN_VALORPERTERCEIRO", "TROCOMAXIMO", "DESCACREPADRAO"})
      d.FieldByName(QLatin1String(campo)).DisplayFormat = QStringLiteral("###,###,###,###,##0.00");
  };
  TBGrupos = Lista(this, "TBGrupos", QStringLiteral("select ID, NOME from FORMAPAGCENTRO order by NOME"));
  TBContas =
      Lista(this, "TBContas",
            QStringLiteral("select CODCC, TIPO, DESCRICAO, AGENCIA, CONTA, BANCO from CONTACORREN order by "
                           "DESCRICAO"));
  // Top groups are the rows with no origin, a null one counting like a blank one; sub-groups name
  // their group in CODPLANCORIGEM. The %1 takes 0 for revenue and 1 for expense.
  const QString grupos = QStringLiteral(
      "select ID_PLAN, CODPLANC, DESCRICAO from PLANOCONTAS where RC = %1 and coalesce(CODPLANCORIGEM, '') = "
      "'' "
      "order by DESCRICAO");
  const QString subgrupos = QStringLiteral(
      "select ID_PLAN, CODPLANC, DESCRICAO from PLANOCONTAS where RC = %1 and CODPLANCORIGEM = :origem order "
      "by "
      "DESCRICAO");
  TBPlanoRec = Lista(this, "TBPlanoRec", grupos.arg(0));
  TBPlanoDesp = Lista(this, "TBPlanoDesp", grupos.arg(1));
  TBSubPlanoRec = Lista(this, "TBSubPlanoRec", subgrupos.arg(0));
  TBSubPlanoDesp = Lista(this, "TBSubPlanoDesp", subgrupos.arg(1));
  TBSubDespesas =
      Lista(this, "TBSubDespesas",
            QStringLiteral("select ID_PLAN, CODPLANC, DESCRICAO from PLANOCONTAS where RC = 1 and "
                           "coalesce(CODPLANCORIGEM, '') <> '' order by DESCRICAO"));
  TBFornecedores =
      Lista(this, "TBFornecedores",
            QStringLiteral("select COD_FORN, NOME_RAZAOSOCIAL from FORNECEDORES order by NOME_RAZAOSOCIAL"));
  // Both lists show card methods only (FIN_TIPOPGTO 1) and differ in the %1 condition. A null POS
  // counts as being out of the group, so a method never marked appears in the left list.
  const QString pos = QStringLiteral(
      "select CODFMPAG, FORMA, IDXIMG, POS, ENVIAPDV from FORMASPAGAM where CODLOJA = :codloja and "
      "FIN_TIPOPGTO = 1 "
      "and %1 and upper(FORMA) <> 'POS' order by CODFMPAG");
  TBSemPOS = Lista(this, "TBSemPOS", pos.arg(QStringLiteral("coalesce(POS, 0) = 0")));
  TBComPOS = Lista(this, "TBComPOS", pos.arg(QStringLiteral("POS = 1")));
  // posiciona edits rows of these two lists, so they need a table and a key like the main query.
  for (TLXQuery* q : {TBSemPOS, TBComPOS}) {
    q->UpdateTableName = QStringLiteral("FORMASPAGAM");
    q->KeyFields = QStringLiteral("CODFMPAG");
  }
  // Has no SQL yet; each counterpart search sets its own.
  TBTerceiros = Lista(this, "TBTerceiros", QString());
}

// The methods are opened first because ReabrePlanos reads the current method to know which
// sub-groups to list.
void TFormasPagamento::Abrir() {
  TBFormasPagamento->Close();
  TBFormasPagamento->ParamByName(QStringLiteral("codloja")).SetAsInteger(CodigoLojaConfigurada());
  TBFormasPagamento->Open();
  TBGrupos->Open();
  ReabreContas();
  ReabrePlanos();
  ReabreFornecedores();
  ReabrePOS();
}

void TFormasPagamento::ReabrePOS() {
  for (TLXQuery* q : {TBSemPOS, TBComPOS}) {
    q->Close();
    q->ParamByName(QStringLiteral("codloja")).SetAsInteger(CodigoLojaConfigurada());
    q->Open();
  }
}

void TFormasPagamento::ReabreSubPlanos(int rc, const QString& grupo) {
  // Any rc other than 0 selects the expense list.
  TLXQuery* sub = rc == 0 ? TBSubPlanoRec : TBSubPlanoDesp;
  sub->Close();
  sub->ParamByName(QStringLiteral("origem")).SetAsString(grupo);
  sub->Open();
}

void TFormasPagamento::ReabrePlanos() {
  for (TLXQuery* q : {TBPlanoRec, TBPlanoDesp, TBSubDespesas}) {
    q->Close();
    q->Open();
  }
  // Without a current method there are no group fields to read, so the sub-group lists are opened
  // with a blank group.
  const bool linha = TBFormasPagamento->Active() && !TBFormasPagamento->IsEmpty();
  ReabreSubPlanos(
      0, linha ? TBFormasPagamento->FieldByName(QStringLiteral("FIN_CARTAO_PLANCONTA_REC")).AsString()
               : QString());
  ReabreSubPlanos(1, linha
                         ? TBFormasPagamento->FieldByName(QStringLiteral("FIN_PLANCONTAAUTODESP")).AsString()
                         : QString());
}

void TFormasPagamento::ReabreContas() {
  TBContas->Close();
  TBContas->Open();
}

void TFormasPagamento::ReabreFornecedores() {
  TBFornecedores->Close();
  TBFornecedores->Open();
}

// Runs when a row is begun. The flags start at 0 instead of null, and CODLOJA has to be filled
// because the main list shows only the configured store.
void TFormasPagamento::novoRegistro(TDataSet& d) {
  for (const char* campo :
       {"TIPOPARCELAMENTO", "APENAVISTA", "PEDEFISCAL", "PEDECPF", "CHECACONVENIO", "PEDEBANCO",
        "IMPRIMECHEQUE", "AUTENTICA", "ABREGAVETA", "CHECALIMITECOMPRA", "IMPRIMERECIBO", "PEDETELEFONE"})
    d.FieldByName(QLatin1String(campo)).SetAsInteger(0);
  d.FieldByName(QStringLiteral("CODLOJA")).SetAsInteger(CodigoLojaConfigurada());
}

// Runs before every post of the main query, whoever asks for it. Throwing ERecusa stops the post,
// and its second argument names the editor's control at fault.
void TFormasPagamento::antesDeGravar(TDataSet& d) {
  if (Inteiro(d, "FIN_TIPOLANCAMENTODATACARTAO") == 1) {
    // A fixed date (0) needs a day of at least 1, while a count of days after the sale (1) may be
    // 0: type 0 with day 0 is refused, type 1 with day 0 passes.
    const int minimo = Inteiro(d, "FIN_TIPOLANCAMENTODATA") == 0 ? 1 : 0;
    if (Inteiro(d, "FIN_PROCAIXATODODIAX") < minimo)
      throw ERecusa(QStringLiteral("o dia de lançamento no cartão é inválido."),
                    QStringLiteral("edDiaCartao"));
  }
  // The settlement divides the card's gross by (100 - fee): a fee of 100 % or more is no fee.
  if (d.FieldByName(QStringLiteral("FIN_VALORPERTERCEIRO")).AsFloat() >= 100.0)
    throw ERecusa(QStringLiteral("o percentual da taxa do cartão é inválido."),
                  QStringLiteral("edPercentualTaxa"));
  // The key is drawn after the checks, so a refused row uses none up. Edited rows keep theirs.
  if (d.State() == zun::data::TDataSetState::dsInsert) {
    codigo = dados_.GravaCampoMestre_2(QStringLiteral("gen_formaspag"), QStringLiteral("formaspagam"),
                                       QStringLiteral("codfmpag"));
    d.FieldByName(QStringLiteral("CODFMPAG")).SetAsInteger(codigo);
  }
}

// Moves the current row of q into the group (pos 1) or out of it (pos 0). Leaving the group does
// not touch ENVIAPDV.
void TFormasPagamento::posiciona(TLXQuery* q, int pos) {
  if (!q->Active() || q->IsEmpty()) return;
  q->Edit();
  if (pos == 1) q->FieldByName(QStringLiteral("ENVIAPDV")).SetAsInteger(1);
  q->FieldByName(QStringLiteral("POS")).SetAsInteger(pos);
  q->Post();
  ReabrePOS();
  // The editor's row shows the change.
  const QVariant atual = TBFormasPagamento->IsEmpty()
                             ? QVariant()
                             : TBFormasPagamento->FieldByName(QStringLiteral("CODFMPAG")).Value();
  // The main query is a separate dataset over the same table and would still show the old values.
  // The key was read before, so the cursor can go back to the same method afterwards.
  TBFormasPagamento->Refresh();
  if (atual.isValid()) TBFormasPagamento->Locate(QStringLiteral("CODFMPAG"), atual);
}

void TFormasPagamento::AdicionarPOS() {
  if (TBSemPOS->IsEmpty()) return;
  posiciona(TBSemPOS, 1);
}

void TFormasPagamento::RemoverPOS() {
  if (TBComPOS->IsEmpty()) return;
  posiciona(TBComPOS, 0);
}

// An empty list in browse has no row to fill, but a first row being inserted does. The whole text
// is replaced and the row is left in edit, not posted.
void TFormasPagamento::TextoPadrao() {
  if (TBFormasPagamento->IsEmpty() && TBFormasPagamento->State() == zun::data::TDataSetState::dsBrowse)
    return;
  if (TBFormasPagamento->State() == zun::data::TDataSetState::dsBrowse) TBFormasPagamento->Edit();
  TBFormasPagamento->FieldByName(QStringLiteral("TXT_NOTAPROMISSORIA"))
      .SetAsString(TextoPadraoPromissoria().join(QLatin1Char('\n')));
}

int TFormasPagamento::Grupo(const QString& nome) {
  const QString n = nome.trimmed();
  if (TBGrupos->Locate(QStringLiteral("NOME"), n))
    return TBGrupos->FieldByName(QStringLiteral("ID")).AsInteger();
  const int id = dados_.GravaCampoMestre_2(QStringLiteral("gen_grupofinalizadora"),
                                           QStringLiteral("formapagcentro"), QStringLiteral("id"));
  // The insert goes through its own query, so TBGrupos has to be reopened to hold the new group;
  // it is then placed on it.
  TLXQuery grava;
  grava.SetSQL(QStringLiteral("insert into FORMAPAGCENTRO (ID, NOME) values (:id, :nome)"));
  grava.ParamByName(QStringLiteral("id")).SetAsInteger(id);
  grava.ParamByName(QStringLiteral("nome")).SetAsString(n);
  grava.ExecSQL();
  TBGrupos->Close();
  TBGrupos->Open();
  TBGrupos->Locate(QStringLiteral("ID"), id);
  return id;
}

bool TFormasPagamento::PesquisaTerceiro(bool porCodigo, const QString& texto) {
  QStringList partes;
  // Every branch gets its own parameter, p0 to p3. By name, the first one ends in " and
  // upper(NOME_RAZAOSOCIAL) like :p0"; by key, in " and COD_CLI = :p0".
  for (int i = 0; i < 4; ++i) {
    const QString p = QStringLiteral("p%1").arg(i);
    partes << QString::fromLatin1(kColunasTerceiros[i]) +
                  (porCodigo
                       ? QStringLiteral(" and %1 = :%2").arg(QLatin1String(kChaveTerceiros[i]), p)
                       : QStringLiteral(" and upper(%1) like :%2").arg(QLatin1String(kNomeTerceiros[i]), p));
  }
  TBTerceiros->Close();
  // The order is given by position, the fourth column being the name, since the branches name it
  // differently.
  TBTerceiros->SetSQL(partes.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 4"));
  // "silva" becomes "SILVA%", "%silva" becomes "%SILVA" and finds the name anywhere, and an empty
  // text becomes "%".
  QString padrao = texto.trimmed().toUpper();
  if (!padrao.contains(QLatin1Char('%'))) padrao += QLatin1Char('%');
  bool ok = false;
  const int chave = texto.trimmed().toInt(&ok);
  for (int i = 0; i < 4; ++i) {
    auto& p = TBTerceiros->ParamByName(QStringLiteral("p%1").arg(i));
    // Text that is not a number searches for key 0, which no branch returns because each asks for
    // keys above 0.
    if (porCodigo)
      p.SetAsInteger(ok ? chave : 0);
    else
      p.SetAsString(padrao);
  }
  TBTerceiros->Open();
  if (TBTerceiros->IsEmpty()) return false;
  // With several matches the first by name is taken. With none, vTipo and vCodigoUsuario keep
  // their values.
  vTipo = TBTerceiros->FieldByName(QStringLiteral("TIPOID")).AsInteger();
  vCodigoUsuario = TBTerceiros->FieldByName(QStringLiteral("ID")).AsInteger();
  return true;
}

bool TFormasPagamento::MostraTerceiro(int tipo, int chave) {
  // The range check also guards the array index below. These early refusals leave the list as it
  // was.
  if (tipo < 1 || tipo > 4 || chave <= 0) return false;
  TBTerceiros->Close();
  TBTerceiros->SetSQL(QString::fromLatin1(kColunasTerceiros[tipo - 1]) +
                      QStringLiteral(" and %1 = :chave").arg(QLatin1String(kChaveTerceiros[tipo - 1])));
  TBTerceiros->ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
  TBTerceiros->Open();
  if (TBTerceiros->IsEmpty()) return false;
  vTipo = tipo;
  vCodigoUsuario = chave;
  return true;
}

void TFormasPagamento::GravaTerceiro() {
  // vTipo stays 0 until some search has found a person. The row is left in edit for the user to
  // save.
  if (vTipo <= 0 || TBFormasPagamento->IsEmpty()) return;
  if (TBFormasPagamento->State() == zun::data::TDataSetState::dsBrowse) TBFormasPagamento->Edit();
  TBFormasPagamento->FieldByName(QStringLiteral("FIN_TIPOTERCEIRO")).SetAsInteger(vTipo);
  TBFormasPagamento->FieldByName(QStringLiteral("FIN_CODTERCEIRO")).SetAsInteger(vCodigoUsuario);
}
