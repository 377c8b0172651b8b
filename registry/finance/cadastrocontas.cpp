// The accounts registry's rules.
#include "registry/finance/cadastrocontas.h"

#include "base/currency.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"
#include "registry/search/dialogopesquisa.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. The order is that of the combo and not numeric: 399 comes after 756.
const QList<TBancoConta>& BancosDasContas() {
  static const QList<TBancoConta> lista = {{"Banco do Brasil", "001", cobBancoDoBrasil},
                                           {"Banco da Amazonia", "003", cobBancoDaAmazonia},
                                           {"Bando do Nordeste", "004", cobBancoDoNordeste},
                                           {"Santander", "008", cobSantander},
                                           {"Banestes", "021", cobBanestes},
                                           {"Banrisul", "024", cobBanrisul},
                                           {"BRB", "070", cobBRB},
                                           {"Unicred RS", "091", cobUnicredRS},
                                           {"Credi SIS", "097", cobCrediSIS},
                                           {"Uniprime", "099", cobUniprime},
                                           {"Caixa Econômica", "104", cobCaixaEconomica},
                                           {"Bradesco", "237", cobBradesco},
                                           {"Itau", "341", cobItau},
                                           {"Banco Mercantil", "389", cobBancoMercantil},
                                           {"Sicred", "748", cobSicred},
                                           {"Bancoob", "756", cobBancoob},
                                           {"HSBC", "399", cobHSBC},
                                           {"Safra Bradesco", "422", cobSafraBradesco},
                                           {"Banco CECRED", "085", cobBancoCECRED},
                                           {"Banese", "047", cobBanese}};
  return lista;
}

// Both sides are compared as integers, so leading zeros and outer spaces do not count: "001", "1"
// and " 1 " all give cobBancoDoBrasil. Text that is not a number, or a number outside the list
// such as "2", gives cobNenhum.
TOvTipoCobranca TipoDoValorBanco(const QString& valor) {
  bool ok = false;
  const int n = valor.trimmed().toInt(&ok);
  if (ok)
    for (const TBancoConta& b : BancosDasContas())
      if (QString::fromLatin1(b.valor).toInt() == n) return b.tipo;
  return cobNenhum;
}

// The data module is kept by reference and must outlive this object. TBUsuarios is a child of this
// object, so Qt deletes it; it gets only its SQL here and is opened by Abrir.
TCadastroContas::TCadastroContas(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBUsuarios = new TLXQuery(this);
  TBUsuarios->setObjectName(QStringLiteral("TBUsuarios"));
  TBUsuarios->SetSQL(
      QStringLiteral("select TIPO, CODUSUARIO, NOME from USUARIOS where TIPO = 'U' order by NOME"));
  // The engine as the form keeps it: Banco Mercantil.
  AplicarBancoGravado(OvBoleto.Banco(), BancoGravadoCadastroContas);
}

// The dataset belongs to the data module, so its current row and edit state are shared with
// whatever else uses it.
TLXQuery& TCadastroContas::Contas() const { return *dados_.TBContas; }

// The users are read again at each call, while accounts that are already open are left alone,
// which keeps their current row and any pending edit.
void TCadastroContas::Abrir() {
  TBUsuarios->Close();
  TBUsuarios->Open();
  if (!Contas().Active()) Contas().Open();
}

void TCadastroContas::NovaConta() {
  Contas().Append();
  // Set after Append, so a failed Append leaves it false. Gravar writes the opening entry by this
  // flag and not by the dataset's state.
  Novo = true;
}

void TCadastroContas::Gravar(const QString& nomeResponsavel) {
  TLXQuery& c = Contas();
  if (c.State() == TDataSetState::dsBrowse) return;
  const bool inserindo = c.State() == TDataSetState::dsInsert;
  // What the operator typed, to start the row again when the transaction fails.
  QVariantMap valores;
  // Taken before Post, because a rollback and refresh would lose what was typed.
  for (int i = 0; i < c.FieldCount(); ++i) valores.insert(c.Fields(i).FieldName(), c.Fields(i).Value());
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  try {
    c.Post();
    // The entry refers to the account's CODCC, so the account is posted first.
    if (Novo) gravaSaldoInicial(nomeResponsavel);
    escopo.Commit();
  } catch (...) {
    // Browse state here means that Post succeeded and a later step failed. If Post itself failed,
    // the row is still in edit or insert with the typed values and needs no rebuilding.
    if (c.State() == TDataSetState::dsBrowse) {
      // The rollback comes before the refresh, so that the refresh reads the table without the
      // undone row.
      escopo.Rollback();
      c.Refresh();
      // A new account vanished with the rollback and has to be appended again; an existing one is
      // still there and is found by its key.
      if (inserindo) {
        c.Append();
      } else {
        c.Locate(QStringLiteral("CODCC"), valores.value(QStringLiteral("CODCC")));
        c.Edit();
      }
      // Calculated fields cannot be assigned. On an insert the old CODCC is left out as well, so
      // the row does not take back the key of the undone one.
      for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        zun::data::TField& f = c.FieldByName(it.key());
        if (!f.Calculated() &&
            (!inserindo || it.key().compare(QLatin1String("CODCC"), Qt::CaseInsensitive) != 0))
          f.SetValue(it.value());
      }
    }
    // Rethrowing skips the reset of Novo, so the next Gravar tries the opening entry again.
    throw;
  }
  Novo = false;
}

void TCadastroContas::Cancelar() {
  Contas().Cancel();
  // Without this, saving an existing account next would write an opening entry for it.
  Novo = false;
}

void TCadastroContas::Excluir() {
  TLXQuery& c = Contas();
  if (c.IsEmpty()) return;
  const int conta = c.FieldByName(QStringLiteral("CODCC")).AsInteger();
  TLXQuery uso;
  // One row is enough to know that the account is in use.
  uso.SetSQL(QStringLiteral("select first 1 CODCONTA from CONTASPR where CODCC = :codcc"));
  uso.ParamByName(QStringLiteral("codcc")).SetAsInteger(conta);
  uso.Open();
  if (!uso.IsEmpty())
    throw ERecusa(QStringLiteral("Esta conta possui lançamentos e não pode ser excluída."), QString());
  c.Delete();
}

void TCadastroContas::AplicaBanco(const QString& caption, const QString& valor) {
  TLXQuery& c = Contas();
  if (c.State() == TDataSetState::dsBrowse) c.Edit();
  c.FieldByName(QStringLiteral("BANCO")).SetAsString(caption);
  c.FieldByName(QStringLiteral("NUMEROBANCO")).SetAsString(valor);
  TOvBanco& b = OvBoleto.Banco();
  // The kind has to be set before the three reads below, since they describe the engine's current
  // bank. The row stays in edit; nothing is posted here.
  b.setTipoCobranca(TipoDoValorBanco(valor));
  c.FieldByName(QStringLiteral("BANCO_NUMERO")).SetAsInteger(b.Numero());
  c.FieldByName(QStringLiteral("BANCO_DIGITO")).SetAsInteger(b.Digito());
  c.FieldByName(QStringLiteral("BANCO_TAMANHOMAXIMONOSSONUMERO")).SetAsInteger(b.TamanhoMaximoNossoNum());
}

void TCadastroContas::Recalcular() {
  TLXQuery& c = Contas();
  if (c.IsEmpty()) return;
  c.DisableControls();
  // The destructor turns the controls on again on every way out, exceptions included. Being
  // declared before the transaction scope, it runs after that scope has ended.
  struct TReabilita {
    TLXQuery& c;
    ~TReabilita() { c.EnableControls(); }
  } reabilita{c};
  zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
  if (c.State() == TDataSetState::dsBrowse) c.Edit();
  try {
    Currency receita, despesa;
    const Currency saldo =
        dados_.TotaisCaixa(c.FieldByName(QStringLiteral("CODCC")).AsInteger(), receita, despesa);
    c.FieldByName(QStringLiteral("SALDOINICIAL")).SetAsCurrency(saldo);
  } catch (...) {
    // When the totals fail, SALDOINICIAL keeps its value, the row is still posted and committed,
    // and then the error goes up.
    c.Post();
    escopo.Commit();
    throw;
  }
  c.Post();
  escopo.Commit();
}

// Runs inside Gravar's transaction and does not commit. A zero balance writes no entry.
void TCadastroContas::gravaSaldoInicial(const QString& nomeResponsavel) {
  TLXQuery& c = Contas();
  const Currency saldo = c.FieldByName(QStringLiteral("SALDOINICIAL")).AsCurrency();
  if (saldo == Currency(0)) return;
  const bool despesa = saldo < Currency(0);
  // The entry holds the amount without its sign, and RD tells the side: -150.00 becomes 150.00
  // with RD 1, and 200.00 stays 200.00 with RD 0.
  const Currency valor = despesa ? Currency(0) - saldo : saldo;
  const int chave = dados_.GravaCampoMestre_2(QStringLiteral("contaspr_codconta_gen"),
                                              QStringLiteral("contaspr"), QStringLiteral("codconta"));
  TLXQuery q;
  // Only the columns are needed for the Append; the filter keeps the existing entries from being
  // fetched.
  q.SetSQL(QStringLiteral("select * from CONTASPR where CODCONTA = -1"));
  q.Open();
  q.Append();
  const auto inteiro = [&q](const char* campo, int v) {
    q.FieldByName(QLatin1String(campo)).SetAsInteger(v);
  };
  inteiro("CODCONTA", chave);
  inteiro("DOCREF", chave);
  inteiro("CODLOJA", CodigoLojaConfigurada());
  inteiro("CODCAIXA", 0);
  inteiro("IDMOVIMENTO", 0);
  q.FieldByName(QStringLiteral("NOMECREDOR")).SetAsString(nomeResponsavel);
  inteiro("COD_FORN", c.FieldByName(QStringLiteral("RESP")).AsInteger());
  inteiro("TIPOCLIFORN", 3);
  inteiro("CODCC", c.FieldByName(QStringLiteral("CODCC")).AsInteger());
  inteiro("RECEBIDO_RESP", dados_.codigousuarioatual);
  inteiro("LANC_RESP", dados_.codigousuarioatual);
  // The clock is read once, so the three dates and three times agree even around midnight.
  const QDateTime agora = QDateTime::currentDateTime();
  for (const char* data : {"VENCIMENTO_DATA", "LANC_DATA", "RECEBIDO_DATA"})
    q.FieldByName(QLatin1String(data)).SetValue(agora.date());
  for (const char* hora : {"VENCIMENTO_HORA", "LANC_HORA", "RECEBIDO_HORA"})
    q.FieldByName(QLatin1String(hora)).SetValue(agora.time());
  q.FieldByName(QStringLiteral("NUMERODOC")).SetAsString(QString());
  q.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Valor Inicial da Conta"));
  inteiro("FECHOUCAIXA", 1);
  q.FieldByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
  q.FieldByName(QStringLiteral("TOTAL")).SetAsCurrency(valor);
  inteiro("RD", despesa ? 1 : 0);
  inteiro("FATURA", 0);
  inteiro("EXTRAFATURADO", 0);
  q.Post();
  q.Close();
}
