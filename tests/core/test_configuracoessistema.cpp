// The system configuration's logic on a database of its own: the row opened or made, its
// defaults and checks, the side tables' rules, the e-mail password, the quote settings and the
// save in one transaction.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "core/configuracaoemail.h"
#include "core/configuracoessistema.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/registroestacao.h"
#include "tests/support/dados/dadossuite.h"

using zun::platform::TRegistroEstacao;

namespace {

// Checks the configuration object against a store row that is rebuilt before each test. A typical
// test calls Abrir, then Mostrar, which puts the row in insert or edit, changes fields and calls
// Gravar. Results are then read back by separate SQL, so a value left only in the dataset does not
// count as saved. Rule violations arrive as ERecusa with the message and, for the commission, the
// control concerned. The quote settings lie outside the database, in the station's registry under
// this key, so the fixture does not reset them.
const QString kOrcamento = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\orcamento\\config");

class Configuracoes : public zuntest::DadosSuite {
 protected:
  // The rows are changed by direct SQL, which an open dataset does not notice, so the data
  // module's TBConfig is reopened last. Leaving permbalcao empty is what makes the permissions
  // start as an insert. The cidades table is not cleared here; the test that needs known cities
  // does it itself.
  void SetUp() override {
    loja = Dados().varcodigolojaatual;
    Executa(QStringLiteral("delete from confsistema"));
    Executa(
        QStringLiteral("insert into confsistema (codloja, razaosocial, nomefantasia) values (%1, 'LOJA TESTE "
                       "LTDA', 'LOJA TESTE')")
            .arg(loja));
    Executa(QStringLiteral("delete from permbalcao"));
    for (const char* t : {"descontoregras", "descontos", "tipoentrada"})
      Executa(QStringLiteral("delete from ") + QLatin1String(t));
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }
  // The store's row as text, every column.
  static QString Linha() {
    // A query of its own sees what is stored, not the edits pending in a dataset, so two calls
    // around a failed save can be compared.
    TLXQuery q(&Dados(), Dados().ZConnection1);
    q.SetSQL(QStringLiteral("select * from confsistema order by codloja"));
    q.Open();
    QStringList l;
    for (; !q.Eof(); q.Next())
      for (int i = 0; i < q.FieldCount(); ++i) l << q.Fields(i).FieldName() + u'=' + q.Fields(i).AsString();
    return l.join(u'|');
  }
  int loja = 0;
};

// Reads the dataset's current value, unsaved edits included, unlike Valor, which asks the
// database.
QString campo(const TConfiguracoesSistema& c, const char* nome) {
  return c.TBConfig->FieldByName(QLatin1String(nome)).AsString();
}

TEST_F(Configuracoes, LojaSemLinhaAbreUmaNovaComOsRotulosPadrao) {
  Executa(QStringLiteral("delete from confsistema"));
  TConfiguracoesSistema c(Dados());
  c.Abrir();
  // Opening alone adds nothing; the insert only starts in Mostrar.
  EXPECT_TRUE(c.TBConfig->IsEmpty());
  c.Mostrar();
  EXPECT_EQ(c.TBConfig->State(), zun::data::TDataSetState::dsInsert);
  EXPECT_EQ(c.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger(), loja);
  for (const char* l : {"A", "B", "C", "D"})
    EXPECT_EQ(c.TBConfig->FieldByName(QStringLiteral("DESCPRECO") + QLatin1String(l)).AsString(),
              QStringLiteral("Revenda ") + QLatin1String(l));
  // The permissions' table had no row: one is being inserted.
  EXPECT_EQ(c.TBPermBalcao->State(), zun::data::TDataSetState::dsInsert);
  // An empty argument stands for a default-built set of quote settings.
  c.Gravar({});
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from confsistema where codloja = %1").arg(loja)).toInt(),
            1);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from permbalcao")).toInt(), 1);
  // This test never sets the fixed day: the save itself turns it into 1.
  EXPECT_EQ(Valor(QStringLiteral("select pdvdiafixo from confsistema")).toInt(), 1);
}

TEST_F(Configuracoes, RotulosPreenchidosFicam) {
  // One label is filled and one holds only blanks, which counts as not filled and gets its default
  // back.
  Executa(QStringLiteral("update confsistema set descprecoa = 'Atacado', descprecob = '   '"));
  TConfiguracoesSistema c(Dados());
  c.Abrir();
  c.Mostrar();
  // The fixture's row exists, so Mostrar edits it instead of inserting.
  EXPECT_EQ(c.TBConfig->State(), zun::data::TDataSetState::dsEdit);
  EXPECT_EQ(campo(c, "DESCPRECOA"), QStringLiteral("Atacado"));
  EXPECT_EQ(campo(c, "DESCPRECOB"), QStringLiteral("Revenda B"));
}

TEST_F(Configuracoes, ComissaoPadraoEDiaFixo) {
  struct Caso {
    double comissao;
    int pdvdiafixo;
    bool aceita;
    int gravado;
  };
  // Both ends of the 0 to 100 range are accepted, and a hundredth beyond either is refused. A
  // fixed day of 0 is stored as 1, while 2 stays 2. The last member is not read for refused cases.
  // SetUp runs once for the whole loop, so each case starts from the row the one before left.
  for (const Caso& k :
       {Caso{100, 0, true, 1}, Caso{0, 2, true, 2}, Caso{100.01, 0, false, 0}, Caso{-0.01, 0, false, 0}}) {
    TConfiguracoesSistema c(Dados());
    c.Abrir();
    c.Mostrar();
    c.TBConfig->FieldByName(QStringLiteral("COMISSAOPADRAO")).SetAsFloat(k.comissao);
    c.TBConfig->FieldByName(QStringLiteral("PDVDIAFIXO")).SetAsInteger(k.pdvdiafixo);
    if (k.aceita) {
      c.Gravar({});
      EXPECT_EQ(Valor(QStringLiteral("select pdvdiafixo from confsistema")).toInt(), k.gravado) << k.comissao;
      EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select comissaopadrao from confsistema")).toDouble(),
                       k.comissao);
      continue;
    }
    // The new values are only in the dataset at this point, so this still takes the stored row.
    const QString antes = Linha();
    try {
      c.Gravar({});
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << k.comissao;
    } catch (const ERecusa& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Valor de comissão padrão é inválido"));
      // The refusal also names the edit it is about, so that name must follow any renaming of the
      // control.
      EXPECT_EQ(e.Controle(), QStringLiteral("edCOMISSAOPADRAO"));
    }
    EXPECT_EQ(Linha(), antes);
    // What was typed is still there, in edit.
    EXPECT_EQ(c.TBConfig->State(), zun::data::TDataSetState::dsEdit);
    EXPECT_DOUBLE_EQ(c.TBConfig->FieldByName(QStringLiteral("COMISSAOPADRAO")).AsFloat(), k.comissao);
  }
}

TEST_F(Configuracoes, GruposRegrasETiposDeEntrada) {
  TConfiguracoesSistema c(Dados());
  c.Abrir();
  // Posts and returns the refusal's message, or an empty string if the post went through, which
  // then matches no expected text. Cancel drops the refused row, so the next Append starts from a
  // clean state. Exceptions of other types pass through and fail the test.
  auto recusa = [](zun::data::TDataSet* d) {
    try {
      d->Post();
    } catch (const ERecusa& e) {
      d->Cancel();
      return e.Message();
    }
    return QString();
  };
  c.TBComissoes->Append();
  EXPECT_EQ(recusa(c.TBComissoes), QStringLiteral("A descrição é inválida"));
  c.TBComissoes->Append();
  c.TBComissoes->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Varejo"));
  c.TBComissoes->Post();
  // The group's number is read after the post and is needed below to check the link and to find
  // the group again.
  const int grupo = c.TBComissoes->FieldByName(QStringLiteral("ID")).AsInteger();
  EXPECT_GT(grupo, 0);
  c.TBComissaoRegras->Append();
  // The maximum must be above zero: 0 is refused, 500 is accepted.
  c.TBComissaoRegras->FieldByName(QStringLiteral("VALORMAXIMO")).SetAsFloat(0);
  EXPECT_EQ(recusa(c.TBComissaoRegras), QStringLiteral("O valor máximo para a comissão é inválido"));
  c.TBComissaoRegras->Append();
  c.TBComissaoRegras->FieldByName(QStringLiteral("VALORMAXIMO")).SetAsFloat(500);
  c.TBComissaoRegras->FieldByName(QStringLiteral("COMISSAOVENDEDOR")).SetAsFloat(2.5);
  c.TBComissaoRegras->Post();
  // The test never sets the link; the rule takes the number of the group that is current in
  // TBComissoes.
  EXPECT_EQ(Valor(QStringLiteral("select iddesconto from descontoregras")).toInt(), grupo);
  // Another group shows its own rules, none.
  c.TBComissoes->Append();
  c.TBComissoes->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Atacado"));
  c.TBComissoes->Post();
  EXPECT_TRUE(c.TBComissaoRegras->IsEmpty());
  // Moving back to the first group brings its single rule back into the rules dataset.
  ASSERT_TRUE(c.TBComissoes->Locate(QStringLiteral("ID"), grupo));
  EXPECT_EQ(c.TBComissaoRegras->RecordCount(), 1);
  // Button states follow the datasets.
  auto b = c.BotoesComissao();
  EXPECT_TRUE(b.grupoNovo && b.grupoEditar && b.grupoExcluir && !b.grupoSalvar);
  EXPECT_TRUE(b.regraNovo && b.regraEditar && !b.regraSalvar);
  // Editing a rule changes the rule buttons: save and cancel become available and new does not.
  c.TBComissaoRegras->Edit();
  b = c.BotoesComissao();
  EXPECT_TRUE(b.regraSalvar && b.regraCancelar && !b.regraNovo);
  c.TBComissaoRegras->Cancel();
  // Editing a group also blocks the rule buttons, since the rules hang on the group being changed.
  c.TBComissoes->Edit();
  b = c.BotoesComissao();
  EXPECT_TRUE(b.grupoSalvar && !b.grupoNovo && !b.regraNovo && !b.regraExcluir);
  c.TBComissoes->Cancel();

  c.TBTiposEntradas->Append();
  // This message ends with a full stop, unlike the commission group's. The texts are compared
  // exactly.
  EXPECT_EQ(recusa(c.TBTiposEntradas), QStringLiteral("A descrição é inválida."));
  c.TBTiposEntradas->Append();
  c.TBTiposEntradas->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Pista"));
  // The row is deliberately left unposted with product 0. AntesDeFechar posts it, and the 0 is
  // stored as -1.
  c.TBTiposEntradas->FieldByName(QStringLiteral("IDPRODUTO")).SetAsInteger(0);
  c.AntesDeFechar();
  EXPECT_EQ(Valor(QStringLiteral("select idproduto from tipoentrada")).toInt(), -1);
  // Sorting by a header twice reverses the order.
  c.TBTiposEntradas->Append();
  c.TBTiposEntradas->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Camarote"));
  c.TBTiposEntradas->Post();
  TConfiguracoesSistema::OrdenarPor(*c.TBTiposEntradas, QStringLiteral("DESCRICAO"));
  // The check reads the current row, so the cursor goes to the top after each sort: Camarote leads
  // in ascending order, Pista in descending.
  c.TBTiposEntradas->First();
  EXPECT_EQ(c.TBTiposEntradas->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
            QStringLiteral("Camarote"));
  TConfiguracoesSistema::OrdenarPor(*c.TBTiposEntradas, QStringLiteral("DESCRICAO"));
  c.TBTiposEntradas->First();
  EXPECT_EQ(c.TBTiposEntradas->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Pista"));
}

TEST_F(Configuracoes, RegrasDosRotulos) {
  struct Juros {
    double mes;
    QString dia;
  };
  // The monthly rate is divided by 30 and shown with two decimals and a comma: 3 gives 0,10 and 1
  // gives 0,03.
  for (const Juros& j : {Juros{3, QStringLiteral("0,10 %")}, Juros{1, QStringLiteral("0,03 %")},
                         Juros{0, QStringLiteral("0,00 %")}})
    EXPECT_EQ(TConfiguracoesSistema::JurosAoDia(j.mes), j.dia);
  EXPECT_EQ(TConfiguracoesSistema::TextoTributo(17), QStringLiteral("17,00 %"));
  EXPECT_TRUE(TConfiguracoesSistema::MaximoHabilitado(QStringLiteral("P")));
  EXPECT_FALSE(TConfiguracoesSistema::MaximoHabilitado(QStringLiteral("V")));
  EXPECT_TRUE(TConfiguracoesSistema::ModoHabilitado(1));
  // A null value, as in a field never filled, counts as not enabled.
  EXPECT_FALSE(TConfiguracoesSistema::ModoHabilitado(QVariant()));
  EXPECT_EQ(TConfiguracoesSistema::Charsets({}).first(), QStringLiteral("ISO_8859_1"));
  // The fixed list has four names. A known one such as UTF_8 leaves it at four, while an unknown
  // one is appended as the fifth, which gives the index 4 checked below. An empty name selects the
  // first.
  EXPECT_EQ(TConfiguracoesSistema::Charsets(QStringLiteral("KOI8_R")).last(), QStringLiteral("KOI8_R"));
  EXPECT_EQ(TConfiguracoesSistema::Charsets(QStringLiteral("UTF_8")).size(), 4);
  EXPECT_EQ(TConfiguracoesSistema::IndiceCharset({}), 0);
  EXPECT_EQ(TConfiguracoesSistema::IndiceCharset(QStringLiteral("KOI8_R")), 4);
  EXPECT_EQ(TConfiguracoesSistema::RotulosBalanca(QStringLiteral("V")).rotulo, QStringLiteral("Valor"));
  EXPECT_EQ(TConfiguracoesSistema::RotulosBalanca(QStringLiteral("P")).decimais,
            QStringLiteral("Decimais do Peso"));

  TConfiguracoesSistema c(Dados());
  c.Abrir();
  c.Mostrar();
  // The order matters: V leaves 2 decimals and P then keeps them, because the field is already
  // filled.
  for (const auto& [modo, decimais] : {std::pair{"V", 2}, std::pair{"P", 2}}) {
    c.TBConfig->FieldByName(QStringLiteral("BALANCA_PRECOOUPESO")).SetAsString(QLatin1String(modo));
    c.MudouEtiquetaBalanca();
    EXPECT_EQ(c.TBConfig->FieldByName(QStringLiteral("DECIMAIS_ETIQUETAPESO")).AsInteger(), decimais) << modo;
  }
  // With 0 in the field and the mode still P, the method fills in 3.
  c.TBConfig->FieldByName(QStringLiteral("DECIMAIS_ETIQUETAPESO")).SetAsInteger(0);
  c.MudouEtiquetaBalanca();
  EXPECT_EQ(c.TBConfig->FieldByName(QStringLiteral("DECIMAIS_ETIQUETAPESO")).AsInteger(), 3);

  // The update goes past the datasets, so the data module's TBConfig must be reopened before the
  // answer can change.
  Executa(QStringLiteral("update confsistema set ramoatividade = 'CASA NOTURNA'"));
  Dados().TBConfig->Close();
  Dados().TBConfig->Open();
  EXPECT_TRUE(c.MostraComandasContinuas());
  Executa(QStringLiteral("update confsistema set ramoatividade = 'MERCADO'"));
  Dados().TBConfig->Close();
  Dados().TBConfig->Open();
  EXPECT_FALSE(c.MostraComandasContinuas());
}

TEST_F(Configuracoes, CidadeGravadaMesmoSemMudancaEGoogle) {
  Executa(QStringLiteral("delete from cidades"));
  Executa(
      QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (70, 'LONDRINA', "
                     "'PR', 4113700)"));
  Executa(
      QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (71, 'MARINGA', "
                     "'PR', 4115200)"));
  // The row keeps its city number but loses the name, state and municipality code, and a save with
  // no edits has to fill them in again.
  Executa(QStringLiteral(
      "update confsistema set cod_cidade = 70, cidade = null, estado = null, idcidade = null"));
  // The mail host comes from the registry, so it is set before ConfiguracoesGoogle is called.
  TRegistroEstacao::GravarValor(QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config"),
                                QStringLiteral("email_host_google"), QStringLiteral("smtp.teste.google"));
  {
    TConfiguracoesSistema c(Dados());
    c.Abrir();
    c.Mostrar();
    // The dataset shows the municipality code 4113700, looked up from city number 70.
    EXPECT_EQ(campo(c, "CODCIDADE"), QStringLiteral("4113700"));
    c.Gravar({});
  }
  // In SQL, joining text with null gives null, so a single column left unfilled makes the whole
  // comparison fail.
  EXPECT_EQ(
      Valor(QStringLiteral("select cidade || '|' || estado || '|' || idcidade from confsistema")).toString(),
      QStringLiteral("LONDRINA|PR|4113700"));
  TConfiguracoesSistema c(Dados());
  c.Abrir();
  c.Mostrar();
  // The pair is the city's own number and its municipality code. The number 71 is what
  // contad_municipio stores, as the last check shows, while the code is what the form's field
  // holds.
  c.DefineCidadeContador({71, 4115200});
  EXPECT_EQ(campo(c, "CIDADECONTADOR"), QStringLiteral("MARINGA"));
  EXPECT_EQ(campo(c, "CODCIDADECONTADOR"), QStringLiteral("4115200"));
  c.ConfiguracoesGoogle();
  c.TBConfig->FieldByName(QStringLiteral("NOMEFANTASIA")).SetAsString(QStringLiteral("NOVA"));
  // The legal name is emptied first, so the value seen afterwards can only come from the copy.
  c.TBConfig->FieldByName(QStringLiteral("RAZAOSOCIAL")).SetAsString(QString());
  c.CopiaNomeFantasia();
  EXPECT_EQ(campo(c, "RAZAOSOCIAL"), QStringLiteral("NOVA"));
  c.Gravar({});
  EXPECT_EQ(Valor(QStringLiteral(
                      "select email_host || '|' || email_porta || '|' || email_tls || '|' || email_ssl || "
                      "'|' || contad_municipio from confsistema"))
                .toString(),
            QStringLiteral("smtp.teste.google|465|1|1|71"));
  // The data module reads the new values.
  EXPECT_EQ(Dados().campoconfigstring(QStringLiteral("razaosocial")), QStringLiteral("NOVA"));
}

TEST_F(Configuracoes, SenhaCifradaNuncaMostradaELimpa) {
  {
    TConfiguracoesSistema c(Dados());
    c.Abrir();
    c.Mostrar();
    EXPECT_FALSE(c.TemSenhaGravada());
    // The typed password goes through its own member and not through a dataset field.
    c.SenhaDigitada = QStringLiteral("Pr0va#2");
    c.Gravar({});
  }
  const QString gravada = Valor(QStringLiteral("select email_senha from confsistema")).toString();
  EXPECT_NE(gravada, QStringLiteral("Pr0va#2"));
  // The stored text differs from what was typed, yet deciphers back to it.
  EXPECT_EQ(DecifraSenhaEmail(gravada), QStringLiteral("Pr0va#2"));
  {
    // Reopened: nothing typed keeps it; the dataset never holds it.
    TConfiguracoesSistema c(Dados());
    c.Abrir();
    c.Mostrar();
    EXPECT_TRUE(c.TemSenhaGravada());
    // The column is left out of the dataset altogether, so no bound control can show it.
    EXPECT_EQ(c.TBConfig->FindField(QStringLiteral("EMAIL_SENHA")), nullptr);
    c.Gravar({});
  }
  // Compared with the exact stored text: a save with nothing typed leaves it unchanged and does
  // not encipher it again.
  EXPECT_EQ(Valor(QStringLiteral("select email_senha from confsistema")).toString(), gravada);
  {
    TConfiguracoesSistema c(Dados());
    c.Abrir();
    c.Mostrar();
    // An empty typed password means keep the old one, so clearing needs a flag of its own.
    c.LimparSenha = true;
    c.Gravar({});
  }
  // An empty and a null QString compare equal, so this accepts either form of an empty column.
  EXPECT_EQ(Valor(QStringLiteral("select email_senha from confsistema")).toString(), QString());
  EXPECT_EQ(LerConfiguracaoEmail(loja).Senha, QString());
  // A clear one of an earlier version is read as it is, and enciphered at the next OK.
  Executa(QStringLiteral("update confsistema set email_senha = 'antiga'"));
  EXPECT_EQ(LerConfiguracaoEmail(loja).Senha, QStringLiteral("antiga"));
  {
    TConfiguracoesSistema c(Dados());
    c.Abrir();
    c.Mostrar();
    c.Gravar({});
  }
  const QString cifrada = Valor(QStringLiteral("select email_senha from confsistema")).toString();
  // The prefix shows that the stored text is now enciphered; the clear "antiga" had none. The
  // password as read stays the same.
  EXPECT_TRUE(cifrada.startsWith(QStringLiteral("CIFRA1:")));
  EXPECT_EQ(LerConfiguracaoEmail(loja).Senha, QStringLiteral("antiga"));
}

TEST_F(Configuracoes, OrcamentoNaEstacaoECharsetGuardado) {
  // The registry keeps its values between tests, so the six are emptied first and the reads below
  // give the defaults.
  for (const char* n : {"impdeporc", "vencorc", "rodape", "obs", "relatoriograf", "sempreview"})
    TRegistroEstacao::GravarValor(kOrcamento, QLatin1String(n), QString());
  Executa(QStringLiteral("update confsistema set email_defaultcharset = 'KOI8_R'"));
  TConfiguracoesSistema c(Dados());
  c.Abrir();
  c.Mostrar();
  const TConfiguracoesSistema::TOrcamento o = c.LerOrcamento();
  EXPECT_TRUE(o.perguntaImprimir);
  EXPECT_EQ(o.validade, QStringLiteral("10"));
  EXPECT_FALSE(o.grafico);
  EXPECT_FALSE(o.semPreview);
  // Reading also writes: the emptied value now holds the default 1 in the registry.
  EXPECT_EQ(TRegistroEstacao::LerValor(kOrcamento, QStringLiteral("impdeporc"), {}), QStringLiteral("1"));
  TConfiguracoesSistema::TOrcamento novo;
  novo.perguntaImprimir = false;
  novo.validade = QStringLiteral("15");
  novo.rodape = QStringLiteral("Obrigado");
  novo.obs = QStringLiteral("Frete por conta");
  novo.grafico = true;
  novo.semPreview = true;
  c.Gravar(novo);
  // The values stand in the same order as the names in the loop below, which walks both together.
  // Booleans are stored as 0 and 1.
  const QStringList esperados = {"0", "15", "Obrigado", "Frete por conta", "1", "1"};
  int i = 0;
  for (const char* n : {"impdeporc", "vencorc", "rodape", "obs", "relatoriograf", "sempreview"})
    EXPECT_EQ(TRegistroEstacao::LerValor(kOrcamento, QLatin1String(n), {}), esperados[i++]) << n;
  // A character set outside the fixed list must survive a save that did not touch it.
  EXPECT_EQ(Valor(QStringLiteral("select email_defaultcharset from confsistema")).toString(),
            QStringLiteral("KOI8_R"));
}

TEST_F(Configuracoes, FalhaNasPermissoesNaoGravaNada) {
  TConfiguracoesSistema c(Dados());
  c.Abrir();
  c.Mostrar();
  // Taken before the edits, to be compared with the row after the failed save.
  const QString antes = Linha();
  c.TBConfig->FieldByName(QStringLiteral("NOMEFANTASIA")).SetAsString(QStringLiteral("NAO GRAVAR"));
  // The permissions need a pending change as well, so that the save reaches permbalcao and sets
  // off the trigger.
  c.TBPermBalcao->FieldByName(QStringLiteral("CANC_ITEM")).SetAsInteger(1);
  // The exception must exist before the trigger that raises it, and for the same reason is dropped
  // after it.
  Executa(QStringLiteral("create exception zun_teste_perm 'permissoes recusadas'"));
  Executa(QStringLiteral(
      "create trigger zun_teste_perm for permbalcao before insert or update as begin exception "
      "zun_teste_perm; end"));
  // A failed expectation does not leave the test, so the trigger and exception are dropped either
  // way. Left in place, they would block every later write to permbalcao.
  EXPECT_ANY_THROW(c.Gravar({}));
  Executa(QStringLiteral("drop trigger zun_teste_perm"));
  Executa(QStringLiteral("drop exception zun_teste_perm"));
  // The store's row is part of the same save, so its new name must have been rolled back along
  // with the permissions.
  EXPECT_EQ(Linha(), antes);
  EXPECT_EQ(Dados().campoconfigstring(QStringLiteral("nomefantasia")), QStringLiteral("LOJA TESTE"));
  // The dialog keeps what was typed, and a second OK saves it.
  EXPECT_EQ(campo(c, "NOMEFANTASIA"), QStringLiteral("NAO GRAVAR"));
  EXPECT_EQ(c.TBPermBalcao->FieldByName(QStringLiteral("CANC_ITEM")).AsInteger(), 1);
  // The datasets still hold both edits, so the same call now succeeds without anything being typed
  // again.
  c.Gravar({});
  EXPECT_EQ(Valor(QStringLiteral("select nomefantasia from confsistema")).toString(),
            QStringLiteral("NAO GRAVAR"));
  EXPECT_EQ(Valor(QStringLiteral("select canc_item from permbalcao")).toInt(), 1);
}

TEST_F(Configuracoes, FotoDoPdvBmpViraJpegSemArquivoTemporario) {
  const QString pasta = Pasta() + QStringLiteral("/fotos");
  QDir().mkpath(pasta);
  QImage imagem(40, 30, QImage::Format_RGB32);
  imagem.fill(Qt::darkGreen);
  // The upper-case extension checks that the file is recognised as a bitmap whatever the case of
  // its name.
  const QString bmp = pasta + QStringLiteral("/FUNDO.BMP");
  ASSERT_TRUE(imagem.save(bmp, "BMP"));
  const QString png = pasta + QStringLiteral("/fundo.png");
  ASSERT_TRUE(imagem.save(png, "PNG"));
  const QString atual = QDir::currentPath();
  // The working folder is moved here so that a temp.jpg written under a relative name would land
  // where the check below looks for it.
  QDir::setCurrent(pasta);
  TConfiguracoesSistema c(Dados());
  c.Abrir();
  c.Mostrar();
  EXPECT_FALSE(c.TemFotoPDV());
  c.CarregaFotoPDV(bmp);
  const QByteArray jpeg = c.TBConfig->FieldByName(QStringLiteral("LOGOPDV")).Value().toByteArray();
  ASSERT_GE(jpeg.size(), 2);
  // A JPEG stream begins with the bytes FF D8, so this tells the converted picture from the
  // original bitmap.
  EXPECT_EQ(jpeg.left(2), QByteArray("\xFF\xD8"));
  EXPECT_TRUE(c.TemFotoPDV());
  // The conversion keeps the picture's dimensions.
  EXPECT_EQ(c.FotoPDV().size(), QSize(40, 30));
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/temp.jpg")));
  QDir::setCurrent(atual);
  // Any other file is stored as it is.
  c.CarregaFotoPDV(png);
  QFile f(png);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The stored bytes must equal the file's own, so a PNG is not encoded again.
  EXPECT_EQ(c.TBConfig->FieldByName(QStringLiteral("LOGOPDV")).Value().toByteArray(), f.readAll());
  c.LimpaFotoPDV();
  EXPECT_FALSE(c.TemFotoPDV());
  c.CarregaLogo(png);
  EXPECT_FALSE(c.Logo().isNull());
  // A path that does not exist raises an error instead of leaving the logo empty.
  EXPECT_THROW(c.CarregaLogo(pasta + QStringLiteral("/nada.png")), EOvException);
}

}  // namespace
