// Reference rows and default records written at start-up when they are missing.
#include <functional>
#include <type_traits>

#include "core/lxquery.h"
#include "core/rqdados.h"

namespace {

// The code is text so that "00" keeps its leading zero. preencheCodigos inserts the rows in this
// order and takes their number from the array, so a new row needs no other change here.
const struct {
  const char* cst;
  const char* descricao;
} kIcms[] = {
    {"00", "Tributada integralmente"},
    {"10", "Tributada e com cobrança do ICMS por substituição tributária"},
    {"20", "Com redução de base de cálculo"},
    {"30", "Isenta ou não tributada e com cobrança do ICMS por substituição tributária"},
    {"40", "Isenta"},
    {"41", "Não tributada"},
    {"50", "Suspensão"},
    {"51", "Diferimento"},
    {"60", "ICMS cobrado anteriormente por substituição tributária"},
    {"70", "Com redução de base de cálculo e cobrança do ICMS por substituição tributária"},
    {"90", "Outras"},
};

// Here the code is a number, so PreencheCSTPisCofins binds an integer, unlike the ICMS list. The
// descriptions hold accents and are read back as UTF-8.
const struct {
  int id;
  const char* descricao;
} kPisCofins[] = {
    {1, "Operação Tributável com Alíquota Básica"},
    {2, "Operação Tributável com Alíquota Diferenciada"},
    {3, "Operação Tributável com Alíquota por Unidade de Medida de Produto"},
    {4, "Operação Tributável Monofásica - Revenda a Alíquota Zero"},
    {5, "Operação Tributável por Substituição Tributária"},
    {6, "Operação Tributável a Alíquota Zero"},
    {7, "Operação Isenta da Contribuição"},
    {8, "Operação sem Incidência da Contribuição"},
    {9, "Operação com Suspensão da Contribuição"},
    {49, "Outras Operações de Saída"},
    {50, "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno"},
    {51,
     "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno"},
    {52, "Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação"},
    {53,
     "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno"},
    {54,
     "Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação"},
    {55,
     "Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
     "Exportação"},
    {56,
     "Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, "
     "e de "
     "Exportação"},
    {60,
     "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado "
     "Interno"},
    {61,
     "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado "
     "Interno"},
    {62, "Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação"},
    {63,
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
     "Interno"},
    {64,
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de "
     "Exportação"},
    {65,
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
     "Exportação"},
    {66,
     "Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
     "Interno, e de Exportação"},
    {67, "Crédito Presumido - Outras Operações"},
    {70, "Operação de Aquisição sem Direito a Crédito"},
    {71, "Operação de Aquisição com Isenção"},
    {72, "Operação de Aquisição com Suspensão"},
    {73, "Operação de Aquisição a Alíquota Zero"},
    {74, "Operação de Aquisição sem Incidência da Contribuição"},
    {75, "Operação de Aquisição por Substituição Tributária"},
    {98, "Outras Operações de Entrada"},
    {99, "Outras Operações"},
};

// Kept in upper case because verifica_registros_padroes compares them with upper(forma), and
// stored exactly as written here.
const char* kFormasPagamento[] = {"DINHEIRO",   "CHEQUE",      "CARTAO", "VALES",
                                  "CHEQUE PRE", "PROMISSORIA", "TROCA"};

// An account of the default plan. coluna travels with the code and the name to CampoConfigGenerico
// in the last step of verifica_registros_padroes.
struct Conta {
  const char* codigo;
  const char* nome;
  const char* coluna;
};
// A group and its accounts. rc is passed on for the group and for each of its accounts alike: 0 on
// the two groups of receipts and sales, 1 on those of commissions, purchases and expenses.
struct Grupo {
  const char* codigo;
  const char* nome;
  int rc;
  std::vector<Conta> contas;
};
// Built at the first call and shared afterwards. The order of the list is the order of writing,
// which does not follow the codes: 104 comes before 102.
const std::vector<Grupo>& planoPadrao() {
  static const std::vector<Grupo> p = {
      {"104", "RECEITAS DIVERSAS", 0, {{"104.001", "QUEBRA DE CAIXA RECEITA", "quebracax_receita"}}},
      {"102",
       "VENDAS",
       0,
       {{"102.002", "VENDAS A VISTA", "pc_r_venda_prod"},
        {"102.003", "VENDAS A PRAZO", "pc_r_vendaprazo"},
        {"102.001", "ENTRADA DE CREDIÁRIO", "pc_r_entradavenda"},
        {"102.005", "ESTORNO DE COMISSÃO", "pc_r_estornocomvenda"},
        {"102.004", "FECHAMENTO DE PDV", "pc_r_fecha_pdv"},
        {"102.007", "SANGRIA DE PDV", "pc_r_sagrpdv"},
        {"102.008", "DIFERENÇA NO FECHAMENTO DO PDV", "pc_d_diffpdv"},
        {"102.009", "ORDENS DE SERVIÇO", "pc_r_os"},
        {"102.010", "DOAÇÕES", "pc_r_doacao"}}},
      {"008", "COMISSÕES", 1, {{"003.002", "COMISSÃO DE VENDA", "pc_d_comis_serv"}}},
      {"210", "DESPESAS DIVERSAS", 1, {{"210.001", "QUEBRA DE CAIXA DESPESA", "quebracax_despesa"}}},
      {"003", "COMPRAS", 1, {{"003.004", "COMPRAS DE PRODUTOS", "pc_c_compramerc"}}},
      {"203",
       "DESPESAS ADMINISTRATIVAS",
       1,
       {{"203.004", "CANCELAMENTO DE VENDAS", "pc_r_estornovenda"},
        {"203.011", "SUPRIMENTO DE PDV", "pc_d_suprpdv"}}},
  };
  return p;
}

}  // namespace

namespace {
// Fills an empty code table: "insert into <t>(<chave>, DESCRICAO)" once per row, each committed.
template <class Linha, std::size_t N>
void preencheCodigos(TRQDados& dm, const QString& t, const char* chave, const Linha (&linhas)[N],
                     const std::function<QVariant(const Linha&)>& codigo) {
  // The text before t ends in "from" without a blank, so t must bring its own leading blank, as "
  // CSTPIS " does; without it the statement would read "fromCSTPIS".
  TLXQuery q(&dm, dm.ZConnection1);
  q.SetSQL(QStringLiteral("select count(1) as conta from") + t);
  q.Open();
  // A single row is enough for the table to count as filled, so a code added to the lists later
  // reaches only databases where the table is still empty.
  const bool vazia = q.FieldByName(QStringLiteral("conta")).AsInteger() == 0;
  q.Close();
  if (!vazia) return;
  const QString c = QLatin1String(chave);
  // The text is set once and run again for each row with new parameter values. It replaces
  // whatever command IB_DSQL_Geral held before.
  dm.IB_DSQL_Geral->SetCommandText(QStringLiteral("insert into ") + t + QStringLiteral("(") + c +
                                   QStringLiteral(", ") + QStringLiteral("DESCRICAO) ") +
                                   QStringLiteral(" values  ") + QStringLiteral("(:") + c +
                                   QStringLiteral(", ") + QStringLiteral(":DESCRICAO) "));
  for (const Linha& l : linhas) {
    // The QVariant lets one template serve both lists, with a text key for ICMS and an integer key
    // for PIS and COFINS.
    dm.IB_DSQL_Geral->ParamByName(c).Value = codigo(l);
    dm.IB_DSQL_Geral->ParamByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(l.descricao));
    // A failure stops the filling and reaches the caller; ExecutaAtualizacaoEstrutura swallows it
    // for the ICMS tables but not for the PIS and COFINS ones.
    dm.IB_DSQL_Geral->Execute();
  }
}
}  // namespace

void TRQDados::PreencheCSTIcms(const QString& t) {
  // The row struct has no name, so its type is taken from an element, stripped of const and
  // reference. It must be given explicitly: a lambda does not let the compiler deduce the argument
  // of std::function.
  preencheCodigos<std::remove_cvref_t<decltype(kIcms[0])>>(
      *this, t, "CST", kIcms, [](const auto& l) { return QVariant(QString::fromUtf8(l.cst)); });
}

// One list serves both taxes: the upgrade calls this once for CSTCOFINS and once for CSTPIS.
void TRQDados::PreencheCSTPisCofins(const QString& t) {
  preencheCodigos<std::remove_cvref_t<decltype(kPisCofins[0])>>(*this, t, "ID", kPisCofins,
                                                                [](const auto& l) { return QVariant(l.id); });
}

// Payment forms have a check of their own; the steps after them depend on an empty plan of
// accounts. The plan is written last, so a start that stops before that step leaves it empty and
// the next start tries the earlier steps again.
void TRQDados::verifica_registros_padroes() {
  if (!TBConfig->Active()) TBConfig->Open();
  // Without a configuration row the payment forms go to the current store.
  const int loja =
      TBConfig->IsEmpty() ? varcodigolojaatual : TBConfig->FieldByName(QStringLiteral("codloja")).AsInteger();

  // 1. Payment forms, on a table without any.
  if (valorUnico(QStringLiteral("select count(1) as registros from formaspagam")) == 0) {
    for (const char* forma : kFormasPagamento) {
      IBOQuery1->Close();
      // The select does two jobs: it looks for the form in this store and is the dataset the new
      // row is appended to. Its column list must therefore hold every field set below.
      IBOQuery1->SetSQL(
          QStringLiteral("select forma, codfmpag, codloja, enviapdv from formaspagam where "
                         "upper(forma)=:forma and codloja=:codloja"));
      IBOQuery1->ParamByName(QStringLiteral("forma")).SetAsString(QString::fromUtf8(forma).toUpper());
      IBOQuery1->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
      IBOQuery1->Open();
      if (IBOQuery1->IsEmpty()) {
        // The code is obtained before Append, so that no half-filled row is pending while
        // GravaCampoMestre_2 works.
        const int cod = GravaCampoMestre_2(QStringLiteral("formaspagam_codfmpag_gen"),
                                           QStringLiteral("formaspagam"), QStringLiteral("codfmpag"));
        IBOQuery1->Append();
        IBOQuery1->FieldByName(QStringLiteral("codfmpag")).SetAsInteger(cod);
        IBOQuery1->FieldByName(QStringLiteral("codloja")).SetAsInteger(loja);
        IBOQuery1->FieldByName(QStringLiteral("forma")).SetAsString(QString::fromUtf8(forma));
        IBOQuery1->FieldByName(QStringLiteral("enviapdv")).SetAsInteger(0);
        IBOQuery1->Post();
      }
      // Closed on both paths, because the next turn gives the same query a new statement.
      IBOQuery1->Close();
    }
  }

  // 2. The rest only on a database whose plan of accounts is empty.
  if (valorUnico(QStringLiteral("select count(1) as registros from planocontas")) > 0) return;

  // 3. The placeholder client 0. A client -1 becomes client 0; when client 0 already exists
  // it is kept (documents may reference it) and so is client -1.
  try {
    // An update that fails is dropped and leaves client -1 untouched; the insert below is tried in
    // either case.
    IB_DSQL->SetCommandText(QStringLiteral("update clientes set cod_cli=0 where cod_cli=-1"));
    IB_DSQL->Execute();
  } catch (...) {
  }
  try {
    // When client 0 is already there, perhaps just renamed from -1 above, a refused insert is
    // dropped and the existing record stays.
    IB_DSQL->SetCommandText(QStringLiteral(
        "insert into clientes (cod_cli, fisica_juridica, nome_razaosocial, sexo, bloqueado, data_modificado, "
        "modificado) values (0, 'f', 'CLIENTE NÃO CADASTRADO', 'm', 0, :data_modificado, :modificado)"));
    IB_DSQL->ParamByName(QStringLiteral("data_modificado")).SetAsDate(TDateTime::Today());
    IB_DSQL->ParamByName(QStringLiteral("modificado")).SetAsInteger(1);
    IB_DSQL->Execute();
  } catch (...) {
  }

  // 4. The store's internal account.
  try {
    // As with the payment forms, the open select later receives the appended row, so it lists the
    // columns written below.
    IBOQuery1->Close();
    IBOQuery1->SetSQL(
        QStringLiteral("select codloja, codcc,tipo,descricao,agencia,conta,banco,datainicial,"
                       "saldoinicial from contacorren where codloja=:codloja "));
    IBOQuery1->ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
    IBOQuery1->Open();
  } catch (...) {
    // If the accounts cannot be read, the default account and the plan are skipped too. The plan
    // stays empty, so a later start comes back to this step.
    return;
  }
  // An account of the store, of whatever tipo, is enough to skip the creation.
  if (IBOQuery1->IsEmpty()) {
    try {
      const int cod = GravaCampoMestre_2(QStringLiteral("gen_contacor"), QStringLiteral("contacorren "),
                                         QStringLiteral("codcc"));
      IBOQuery1->Append();
      IBOQuery1->FieldByName(QStringLiteral("codcc")).SetAsInteger(cod);
      IBOQuery1->FieldByName(QStringLiteral("tipo")).SetAsInteger(0);
      IBOQuery1->FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("CONTA INTERNA"));
      IBOQuery1->FieldByName(QStringLiteral("agencia")).SetAsString(QString());
      IBOQuery1->FieldByName(QStringLiteral("conta")).SetAsString(QStringLiteral("1"));
      IBOQuery1->FieldByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
      IBOQuery1->FieldByName(QStringLiteral("saldoinicial")).SetAsFloat(0);
      IBOQuery1->Post();
    } catch (...) {
      // A failed Append or Post can leave a row pending; cancelling drops it before the Close
      // below. The start-up goes on without the account.
      if (IBOQuery1->State() != zun::data::TDataSetState::dsBrowse) IBOQuery1->Cancel();
    }
  }
  IBOQuery1->Close();

  // 5. The store's default account.
  if (!TBConfig->Active()) TBConfig->Open();
  if (!TBConfig->IsEmpty()) {
    // The reference is used across Edit and Post, so the reads further down see the value just
    // written.
    zun::data::TField& conta = TBConfig->FieldByName(QStringLiteral("CONTAPADRAO"));
    // A missing, zero or negative code first becomes 1, which is only a guess until the check
    // below confirms it.
    if (conta.IsNull() || conta.AsInteger() <= 0) {
      TBConfig->Edit();
      conta.SetAsInteger(1);
      TBConfig->Post();
    }
    // Tests the stored code as well as the 1 just set. With accounts 7 and 9 and an empty setting,
    // 1 is written, not found, and replaced by 7, the lowest code in the table.
    if (valorUnico(QStringLiteral("select count(1) from contacorren where codcc=:codcc"),
                   {conta.AsInteger()}) == 0) {
      const qint64 primeira =
          valorUnico(QStringLiteral("select first 1 codcc from contacorren order by codcc"));
      TBConfig->Edit();
      conta.SetAsInteger(int(primeira));
      TBConfig->Post();
    }
  }

  // 6. The plan of accounts.
  for (const Grupo& g : planoPadrao()) {
    // The group goes first, with an empty fourth argument; its accounts follow and carry the
    // group's code instead. So 104 is written before 104.001, which is passed with "104" and
    // quebracax_receita.
    PlanoContasPorCodigo(g.rc, 0, QString::fromUtf8(g.codigo), QString(), QString::fromUtf8(g.nome));
    for (const Conta& c : g.contas)
      CampoConfigGenerico(g.rc, 0, QString::fromUtf8(c.codigo), QString::fromUtf8(g.codigo),
                          QString::fromUtf8(c.nome), QString::fromUtf8(c.coluna));
  }
}
