// Cash closings over the accounts table, the record of supervisor actions and the monthly
// fixed accounts.
#include <QDate>
#include <QTime>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

Currency TRQDados::TotaisCaixa(int Conta, Currency& Receita, Currency& Despesa) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(
      QStringLiteral("select sum(case when coalesce(rd, 0) = 0 then total end), "
                     "sum(case when rd = 1 then total end) from contaspr "
                     "where fechoucaixa = 1 and codcc = :conta"));
  q.ParamByName(QStringLiteral("conta")).SetAsInteger(Conta);
  q.Open();
  Receita = q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
  Despesa = q.Fields(1).IsNull() ? Currency() : q.Fields(1).AsCurrency();
  q.Close();
  return Receita - Despesa;
}

void TRQDados::AcaoSupervisor(int IDSupervisor, const QString& Descricao, const QString& Grupo,
                              Currency Valor, int IDOrigem, const QString& TipoOrigem) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select * from supervisoracoes where id = -1"));
  q.Open();
  q.Append();
  q.FieldByName(QStringLiteral("ID"))
      .SetAsInteger(GravaCampoMestre_2(QStringLiteral("GEN_SUPERVISORACOES"),
                                       QStringLiteral("SUPERVISORACOES"), QStringLiteral("ID")));
  q.FieldByName(QStringLiteral("IDSUPERVISOR")).SetAsInteger(IDSupervisor);
  q.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(Descricao);
  q.FieldByName(QStringLiteral("GRUPO")).SetAsString(Grupo);
  q.FieldByName(QStringLiteral("VALOR")).SetAsCurrency(Valor);
  q.FieldByName(QStringLiteral("IDORIGEM")).SetAsInteger(IDOrigem);
  q.FieldByName(QStringLiteral("TIPOORIGEM")).SetAsString(TipoOrigem);
  q.FieldByName(QStringLiteral("DATA")).SetAsDateTime(TDateTime::Now());
  q.Post();
  q.Close();
}

namespace {

// The first column of the first row as an amount; 0 when empty or null.
Currency somaDe(TRQDados& dm, const QString& sql, const QVariantList& params) {
  TLXQuery q(&dm, dm.ZConnection1);
  q.SetSQL(sql);
  for (int i = 0; i < params.size(); ++i) q.Params().Items(i).Value = params.at(i);
  q.Open();
  const Currency v = q.IsEmpty() || q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
  q.Close();
  return v;
}

void executa(TRQDados& dm, const QString& sql, const QVariantMap& params) {
  TLXCommand c(&dm, dm.ZConnection1);
  c.SetCommandText(sql);
  for (auto it = params.cbegin(); it != params.cend(); ++it) c.ParamByName(it.key()).Value = it.value();
  c.Execute();
}

const QString kAberturaInicial = QStringLiteral("ABERTURA INICIAL DO SISTEMA");

}  // namespace

int TRQDados::pegaCaixaAbertoMaster() {
  return int(
      valorUnico(QStringLiteral("select first 1 id from fechacaixamaster where fechado = 0 order by id")));
}

int TRQDados::pegaCaixaAbertoFilho() {
  return int(valorUnico(
      QStringLiteral("select first 1 id from fechamentocaixafilha where fechado = 0 order by id")));
}

void TRQDados::VerificaAberturadeCaixa() {
  if (valorUnico(QStringLiteral("select count(*) from fechacaixamaster")) > 0) return;
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select min(lanc_data) from contaspr where codloja = :loja"));
  q.ParamByName(QStringLiteral("loja")).SetAsInteger(varcodigolojaatual);
  q.Open();
  // A database without any entry opens its first closing today.
  const QDate data = q.Fields(0).IsNull() ? QDate::currentDate() : q.Fields(0).AsDateTime().toQDate();
  q.Close();
  const QTime meiaNoite(0, 0);

  zun::data::TTransacaoEscopo escopo(*ZConnection1);
  const int master = GravaCampoMestre_2(QStringLiteral("gen_caixa_master"),
                                        QStringLiteral("fechacaixamaster"), QStringLiteral("id"));
  executa(
      *this,
      QStringLiteral("insert into fechacaixamaster (id, codloja, abertura, abertura_hora, fechado, codcc, "
                     "saldoinicial, descricao) values (:id, :loja, :data, :hora, 0, -1, 0, :descricao)"),
      {{QStringLiteral("id"), master},
       {QStringLiteral("loja"), varcodigolojaatual},
       {QStringLiteral("data"), data},
       {QStringLiteral("hora"), meiaNoite},
       {QStringLiteral("descricao"), kAberturaInicial}});
  const int filha = GravaCampoMestre_2(QStringLiteral("gen_caixa_master"),
                                       QStringLiteral("fechamentocaixafilha"), QStringLiteral("id"));
  executa(*this,
          QStringLiteral(
              "insert into fechamentocaixafilha (id, codcaixa, idmaster, idmovcaixa, saldoinicial, data, "
              "aberturahora, fechado, descricao) values (:id, -1, :master, :master, 0, :data, :hora, 0, "
              ":descricao)"),
          {{QStringLiteral("id"), filha},
           {QStringLiteral("master"), master},
           {QStringLiteral("data"), data},
           {QStringLiteral("hora"), meiaNoite},
           {QStringLiteral("descricao"), kAberturaInicial}});
  escopo.Commit();
}

bool TRQDados::verificaSeCaixaFechado(int Codigo) {
  return valorUnico(QStringLiteral("select idfechamentomaster from contaspr where codconta = :c"), {Codigo}) >
         0;
}

Currency TRQDados::saldocontamovimento(int idmovimento, int codcc) {
  const QString sql = QStringLiteral(
      "select sum(total) from contaspr where idmovimento = :mov and codloja = :loja and codcc = :cc and rd = "
      "%1 "
      "and fechoucaixa = 1");
  const QVariantList p = {idmovimento, varcodigolojaatual, codcc};
  return somaDe(*this, sql.arg(0), p) - somaDe(*this, sql.arg(1), p);
}

int TRQDados::tipomovimentocaixa(int rd, int tipocliforn, int Codigo) {
  static const char* const consultas[] = {
      "select contasnulas from clientes where cod_cli = :c",
      "select contasnulas from fornecedores where cod_forn = :c",
      "select contasnulas from usuarios where codusuario = :c",
      "select contasnulas from transportadora where cod_forn = :c",
  };
  const int tipo = tipocliforn == 0 ? 1 : tipocliforn;
  const bool nula =
      tipo >= 1 && tipo <= 4 && valorUnico(QString::fromLatin1(consultas[tipo - 1]), {Codigo}) == 1;
  if (rd == 0) return nula ? 2 : 0;
  return nula ? 3 : 1;
}

void TRQDados::InsereEditaMensalidades(int ID, Currency Valor, int AnoI, int MesI, int AnoF, int MesF,
                                       const QString& vSuFixo, const QString& vPrefixo,
                                       const QString& vNumeroDocumento, int DiaVencimento, int RD,
                                       int CodCredor, int TipoCredor, int CodigoContaBancaria,
                                       const QString& Descricao, const QString& PlanodeContas,
                                       const QString& SubPlanoContas) {
  // Every due date first: a day the month lacks becomes its last day.
  auto vencimento = [DiaVencimento](int ano, int mes) {
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid()) throw EConvertError(QStringLiteral("Mês inválido: %1/%2").arg(mes).arg(ano));
    return QDate(ano, mes, qBound(1, DiaVencimento, primeiro.daysInMonth()));
  };
  const QDate inicio = vencimento(AnoI, MesI), fim = vencimento(AnoF, MesF);
  QList<QDate> datas;
  for (QDate m(AnoI, MesI, 1); m <= QDate(AnoF, MesF, 1); m = m.addMonths(1))
    datas << vencimento(m.year(), m.month());
  bool ok = false;
  int contador = vNumeroDocumento.trimmed().toInt(&ok);
  if (!ok) contador = -1;

  zun::data::TTransacaoEscopo escopo(*ZConnection1);
  executa(*this,
          QStringLiteral("delete from contaspr where fixadeorigem = :id and coalesce(fechoucaixa, 0) = 0"),
          {{QStringLiteral("id"), ID}});
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select * from contaspr where fixadeorigem = :id and vencimento_data = :venc"));
  for (const QDate& d : datas) {
    const QString documento = contador > 0 ? vPrefixo + QString::number(contador) + vSuFixo : QString();
    q.Close();
    q.ParamByName(QStringLiteral("id")).SetAsInteger(ID);
    q.ParamByName(QStringLiteral("venc")).SetAsDate(TDateTime::fromQDate(d));
    q.Open();
    if (!q.IsEmpty() && q.FieldByName(QStringLiteral("fechoucaixa")).AsInteger() == 1) {
      if (contador > 0) ++contador;
      continue;
    }
    if (q.IsEmpty()) {
      q.Append();
      q.FieldByName(QStringLiteral("codconta"))
          .SetAsInteger(GravaCampoMestre_2(QStringLiteral("contaspr_codconta_gen"),
                                           QStringLiteral("contaspr"), QStringLiteral("codconta")));
      q.FieldByName(QStringLiteral("fechoucaixa")).SetAsInteger(0);
      q.FieldByName(QStringLiteral("lanc_data")).SetAsDateTime(TDateTime::Today());
      q.FieldByName(QStringLiteral("lanc_hora")).SetAsDateTime(TDateTime::Now());
      q.FieldByName(QStringLiteral("vencimento_data")).SetAsDateTime(TDateTime::fromQDate(d));
      q.FieldByName(QStringLiteral("vencimento_hora")).SetAsDateTime(TDateTime::fromQDate(d));
      q.FieldByName(QStringLiteral("fixadeorigem")).SetAsInteger(ID);
      q.FieldByName(QStringLiteral("recebido")).SetAsInteger(0);
      q.FieldByName(QStringLiteral("codcaixa")).SetAsInteger(0);
      q.FieldByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
    } else {
      q.Edit();
    }
    q.FieldByName(QStringLiteral("rd")).SetAsInteger(RD);
    q.FieldByName(QStringLiteral("cod_forn")).SetAsInteger(CodCredor);
    q.FieldByName(QStringLiteral("tipocliforn")).SetAsInteger(TipoCredor);
    q.FieldByName(QStringLiteral("descricao")).SetAsString(Descricao);
    q.FieldByName(QStringLiteral("lanc_resp")).SetAsInteger(codigousuarioatual);
    q.FieldByName(QStringLiteral("numerodoc")).SetAsString(documento);
    q.FieldByName(QStringLiteral("valor")).SetAsCurrency(Valor);
    q.FieldByName(QStringLiteral("total")).SetAsCurrency(Valor);
    q.FieldByName(QStringLiteral("codcc")).SetAsInteger(CodigoContaBancaria);
    q.FieldByName(QStringLiteral("planocontas")).SetAsString(PlanodeContas);
    q.FieldByName(QStringLiteral("codcontcont")).SetAsString(SubPlanoContas);
    q.Post();
    if (contador > 0) ++contador;
  }
  q.Close();
  executa(*this,
          QStringLiteral(
              "update contasprfixas set periodogeradoinicial = :i, periodogeradofinal = :f where id = :id"),
          {{QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}, {QStringLiteral("id"), ID}});
  escopo.Commit();
}
