// The employees and users registry's logic on a real database: what its opening writes, the ten
// save rules in order, the two passwords, the search and "Exibir Bloqueados", the block toggle
// with its history row, the postal-code lookup, the billing address and the financial summary.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "core/senha.h"
#include "core/servicocep.h"
#include "registry/base/registro.h"
#include "registry/users/cadastrofuncionarios.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"

namespace {

class CEPRoteirizado : public IServicoCEP {
 public:
  explicit CEPRoteirizado(QList<TEnderecoCEP> e, QString* pedido)
      : enderecos_(std::move(e)), pedido_(pedido) {}
  QList<TEnderecoCEP> BuscarPorCEP(const QString& cep) override {
    *pedido_ = cep;
    return enderecos_;
  }

 private:
  QList<TEnderecoCEP> enderecos_;
  QString* pedido_;
};

class CadastroFuncionarios : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"contasreceber", "contaspr", "venda", "cidades", "historicobloqueiofuncionario"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(QStringLiteral("delete from usuarios where codusuario <> 7"));
    Executa(QStringLiteral("update confsistema set validacpfcnpj = 0"));
    Executa(QStringLiteral(
        "update or insert into usuarios (codusuario, nome, nome_razaosocial, tipo, ativo) values (7, "
        "'VERA VENDAS', 'VERA VENDAS', 'U', 0) matching (codusuario)"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (1, 'CURITIBA', 'PR')"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (2, 'SÃO JOSÉ', 'SC')"));
    Executa(QStringLiteral("update or insert into estados (estado) values ('PR') matching (estado)"));
    Executa(QStringLiteral("update or insert into estados (estado) values ('SC') matching (estado)"));
    Dados().codigousuarioatual = 7;
  }
  static void Usuario(int cod, const QString& nome, const QString& extra = {}, const QString& valores = {}) {
    Executa(QStringLiteral(
                "insert into usuarios (codusuario, nome, nome_razaosocial, tipo, ativo, codnivel%1) values "
                "(%2, '%3', '%3', 'U', 0, 3%4)")
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
                .arg(cod)
                .arg(nome)
                .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
  }
  static QStringList Nomes(TCadastroFuncionarios& c) {
    QStringList r;
    TLXQuery& l = *c.TBPesquisa;
    for (l.First(); !l.Eof(); l.Next()) r << l.FieldByName(QStringLiteral("NOME")).AsString();
    return r;
  }
  static void Novo(TCadastroFuncionarios& c, const QString& nome, const QString& doc = {}) {
    c.Pesquisar(0, QString());
    c.Novo();
    c.tbFuncionarios->FieldByName(QStringLiteral("NOME")).SetAsString(nome);
    c.tbFuncionarios->FieldByName(QStringLiteral("CPF_CNPJ")).SetAsString(doc);
    c.tbFuncionarios->FieldByName(QStringLiteral("CODNIVEL")).SetAsInteger(3);
  }
  static QString Grava(TCadastroFuncionarios& c) {
    try {
      c.Gravar();
      return {};
    } catch (const ERecusaAviso& r) {
      return QStringLiteral("aviso: ") + r.Message();
    } catch (const ERecusa& r) {
      return r.Message();
    }
  }
  static void Edita(TCadastroFuncionarios& c, int cod) {
    c.exibirBloqueados = true;
    c.Pesquisar(TCadastroFuncionarios::pcNome, QString());
    TLXQuery& l = *c.TBPesquisa;
    for (l.First(); !l.Eof() && l.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger() != cod;) l.Next();
    ASSERT_FALSE(l.Eof());
    c.Editar();
    ASSERT_TRUE(c.Editando());
  }
};

TEST_F(CadastroFuncionarios, AberturaGravaNiveisECorrigeDocumentos) {
  Executa(QStringLiteral("delete from niveisacesso"));
  Executa(QStringLiteral("insert into niveisacesso (codnivel, descricao) values (1, 'CHEFE')"));
  Executa(QStringLiteral("insert into niveisacesso (codnivel, descricao) values (9, 'OUTRO')"));
  Executa(QStringLiteral("insert into contaspr (codconta, numerodoc) values (1, null)"));
  Executa(QStringLiteral("insert into contaspr (codconta, numerodoc) values (2, ' ')"));
  Executa(QStringLiteral("insert into contaspr (codconta, numerodoc) values (3, '55')"));
  TCadastroFuncionarios c(Dados());
  EXPECT_EQ(Valor(QStringLiteral("select list(codnivel || '=' || descricao, ',') from (select * from "
                                 "niveisacesso order by codnivel)"))
                .toString(),
            QStringLiteral("0=MASTER,1=GERENTE,2=SUPERVISOR,3=OPERADOR,9=OUTRO"));
  EXPECT_EQ(c.TBNiveis->RecordCount(), 5);
  EXPECT_EQ(Valor(QStringLiteral("select list(numerodoc, ',') from (select numerodoc from contaspr order by "
                                 "codconta)"))
                .toString(),
            QStringLiteral("0,0,55"));
}

TEST_F(CadastroFuncionarios, NovoUsuarioRecebeChavePadroesNomeDaListaESenhas) {
  TCadastroFuncionarios c(Dados());
  Novo(c, QStringLiteral("ANA SILVA"), QStringLiteral("529.982.247-25"));
  c.senha = c.confirmaSenha = QStringLiteral("4321");
  c.senhaPDV = c.confirmaSenhaPDV = QStringLiteral("pdv9");
  ASSERT_EQ(Grava(c), QString());
  const int cod = c.codigocliente;
  ASSERT_GT(cod, 7);
  EXPECT_EQ(
      Valor(QStringLiteral("select vendedorresp || '|' || ativo || '|' || bloqueado || '|' || tipo || '|' "
                           "|| end_cob_mesmo || '|' || fisica_juridica || '|' || modificado || '|' || "
                           "cadastradopor || '|' || nome_razaosocial || '|' || senha || '|' || senha2 "
                           "from usuarios where codusuario = %1")
                .arg(cod))
          .toString(),
      QStringLiteral("7|0|0|U|0|F|1|7|ANA SILVA|4321|pdv9"));
  const QString hash =
      Valor(QStringLiteral("select senhahash from usuarios where codusuario = %1").arg(cod)).toString();
  EXPECT_TRUE(zun::senha::ConfereSenha(QStringLiteral("4321"), hash));
  EXPECT_FALSE(
      Valor(QStringLiteral("select horacadastro from usuarios where codusuario = %1").arg(cod)).isNull());

  // Saved again without touching the passwords: both checks pass and nothing changes; a
  // rename follows into the list's name column.
  Edita(c, cod);
  EXPECT_EQ(c.senha, QStringLiteral("4321"));
  EXPECT_EQ(c.confirmaSenha, QStringLiteral("4321"));
  c.tbFuncionarios->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ANA SOUZA"));
  ASSERT_EQ(Grava(c), QString());
  EXPECT_EQ(c.codigocliente, cod);
  EXPECT_EQ(Valor(QStringLiteral("select senhahash from usuarios where codusuario = %1").arg(cod)).toString(),
            hash);
  EXPECT_EQ(Valor(QStringLiteral("select nome_razaosocial from usuarios where codusuario = %1").arg(cod))
                .toString(),
            QStringLiteral("ANA SOUZA"));
}

TEST_F(CadastroFuncionarios, RegrasRecusamNaOrdemSemGastarChave) {
  Usuario(20, QStringLiteral("BRUNO"), QStringLiteral("cpf_cnpj"), QStringLiteral("'52998224725'"));
  TCadastroFuncionarios c(Dados());
  const QVariant gerador =
      Valor(QStringLiteral("select gen_id(usuarios_codusuario_gen, 0) from rdb$database"));
  struct Caso {
    const char* nome;
    const char* doc;
    bool semNivel;
    const char* senha;
    const char* confirma;
    const char* pdv;
    const char* confirmaPdv;
    const char* recusa;
  } casos[] = {
      {"  ", "", false, "", "", "", "", "o nome do Usuário é inválido"},
      {"CAIO", "", true, "", "", "", "", "Nível de acesso inválido"},
      {"CAIO", "123.456.789-00", false, "", "", "", "", "CPF ou CNPJ inválidos"},
      {"CAIO", "529.982.247-25", false, "", "", "", "",
       "O CPF/CNPJ lançado já está cadastrado em nome de (BRUNO)."},
      {"CAIO", "", false, "12", "13", "", "", "A senha não confere, digite-a novamente, por favor."},
      {"CAIO", "", false, "12", "12", "a", "b", "A senha do PDV não confere, digite-a novamente, por favor."},
      {"CAIO", "", false, "12a", "12a", "", "",
       "A senha do retaguarda deve ter apenas números (no máximo 9 dígitos)."},
      {"bruno", "", false, "", "", "", "", "aviso: já existe um usuário cadastrado com este nome!"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.recusa);
    Novo(c, QString::fromUtf8(k.nome), QString::fromUtf8(k.doc));
    if (k.semNivel) c.tbFuncionarios->FieldByName(QStringLiteral("CODNIVEL")).Clear();
    c.senha = QString::fromUtf8(k.senha);
    c.confirmaSenha = QString::fromUtf8(k.confirma);
    c.senhaPDV = QString::fromUtf8(k.pdv);
    c.confirmaSenhaPDV = QString::fromUtf8(k.confirmaPdv);
    EXPECT_EQ(Grava(c), QString::fromUtf8(k.recusa));
    EXPECT_TRUE(c.Editando());
    c.Cancelar();
  }
  EXPECT_EQ(Valor(QStringLiteral("select gen_id(usuarios_codusuario_gen, 0) from rdb$database")), gerador);
  // With the store's setting the duplicate document is allowed.
  Executa(QStringLiteral("update confsistema set validacpfcnpj = 1"));
  Novo(c, QStringLiteral("CAIO"), QStringLiteral("529.982.247-25"));
  EXPECT_EQ(Grava(c), QString());
}

TEST_F(CadastroFuncionarios, DesativarComPendenciaRecusadoNaListaBloqueiaComHistorico) {
  Usuario(20, QStringLiteral("BRUNO"));
  Usuario(21, QStringLiteral("BRENO"), QStringLiteral("fone_celular"), QStringLiteral("'41999'"));
  Executa(QStringLiteral(
      "insert into contasreceber (cod_c_r, codusuario, quitado, valor) values (1, 20, 0, 10)"));
  TCadastroFuncionarios c(Dados());
  // On the edit page the state goes with the record, and the unpaid row refuses the save.
  Edita(c, 20);
  c.AlternarBloqueio(false);
  EXPECT_EQ(c.tbFuncionarios->FieldByName(QStringLiteral("ATIVO")).AsInteger(), 1);
  EXPECT_EQ(Grava(c),
            QStringLiteral("este cliente possui pendências de cheques-pré ou promissórias. não é possível "
                           "desativá-lo."));
  c.Cancelar();
  // From the list it is written at once, without that check.
  c.exibirBloqueados = false;
  c.Pesquisar(TCadastroFuncionarios::pcNome, QStringLiteral("BRU"));
  ASSERT_EQ(Nomes(c), QStringList{QStringLiteral("BRUNO")});
  c.AlternarBloqueio(true);
  EXPECT_EQ(Valor(QStringLiteral("select ativo from usuarios where codusuario = 20")).toInt(), 1);
  EXPECT_EQ(
      Valor(QStringLiteral("select list(idfuncionario || ':' || idbloqueadopor || ':' || acao || ':' || "
                           "iif(data = current_date, 1, 0), ',') from (select * from "
                           "historicobloqueiofuncionario order by id)"))
          .toString(),
      QStringLiteral("20:7:1:1,20:7:1:1"));
  // Hidden at the next search unless "Exibir Bloqueados".
  c.Pesquisar(TCadastroFuncionarios::pcNome, QStringLiteral("BR%"));
  EXPECT_EQ(Nomes(c), QStringList{QStringLiteral("BRENO")});
  c.exibirBloqueados = true;
  c.Pesquisar(TCadastroFuncionarios::pcNome, QStringLiteral("BR"));
  EXPECT_EQ(Nomes(c), (QStringList{QStringLiteral("BRENO"), QStringLiteral("BRUNO")}));
  c.Pesquisar(TCadastroFuncionarios::pcTelefone, QStringLiteral("4199"));
  EXPECT_EQ(Nomes(c), QStringList{QStringLiteral("BRENO")});
  c.Pesquisar(TCadastroFuncionarios::pcTelefone, QStringLiteral("999"));
  EXPECT_TRUE(Nomes(c).isEmpty());
}

TEST_F(CadastroFuncionarios, CEPPreencheEnderecoEEnderecoDeCobranca) {
  QString pedido;
  auto anterior = DefineServicoCEP(std::make_unique<CEPRoteirizado>(
      QList<TEnderecoCEP>{{QStringLiteral("Rua Um"), QString(), QStringLiteral("Centro"),
                           QStringLiteral("Curitiba"), QStringLiteral("PR")},
                          {QStringLiteral("Rua Dois"), QStringLiteral("fundos"), QStringLiteral("Kobrasol"),
                           QStringLiteral("São José"), QStringLiteral("SC")}},
      &pedido));
  TCadastroFuncionarios c(Dados());
  Novo(c, QStringLiteral("DORA"));
  EXPECT_EQ(c.BuscaCEP(), 0);  // an empty CEP asks nothing
  EXPECT_TRUE(pedido.isEmpty());
  c.tbFuncionarios->FieldByName(QStringLiteral("CEP")).SetAsString(QStringLiteral("88.101-000"));
  EXPECT_EQ(c.BuscaCEP(), 2);
  EXPECT_EQ(pedido, QStringLiteral("88101000"));
  TLXQuery& r = *c.tbFuncionarios;
  EXPECT_EQ(r.FieldByName(QStringLiteral("ENDERECO")).AsString(), QStringLiteral("RUA DOIS"));
  EXPECT_EQ(r.FieldByName(QStringLiteral("COMPLEMENTO")).AsString(), QStringLiteral("FUNDOS"));
  EXPECT_EQ(r.FieldByName(QStringLiteral("BAIRRO")).AsString(), QStringLiteral("KOBRASOL"));
  EXPECT_EQ(r.FieldByName(QStringLiteral("ESTADO")).AsString(), QStringLiteral("SC"));
  EXPECT_EQ(r.FieldByName(QStringLiteral("COD_CIDADE")).AsInteger(), 2);

  c.EnderecoCobranca(true);
  EXPECT_EQ(r.FieldByName(QStringLiteral("END_COB_ENDERECO")).AsString(), QStringLiteral("RUA DOIS"));
  EXPECT_EQ(r.FieldByName(QStringLiteral("END_COB_CEP")).AsString(), QStringLiteral("88.101-000"));
  EXPECT_EQ(r.FieldByName(QStringLiteral("END_COB_CIDADE")).AsInteger(), 2);
  EXPECT_EQ(r.FieldByName(QStringLiteral("END_COB_BAIRRO")).AsString(), QStringLiteral("KOBRASOL"));
  c.EnderecoCobranca(false);
  EXPECT_TRUE(r.FieldByName(QStringLiteral("END_COB_ENDERECO")).IsNull());
  EXPECT_EQ(r.FieldByName(QStringLiteral("END_COB_CIDADE")).AsInteger(), 0);
  c.Cancelar();
  DefineServicoCEP(std::move(anterior));
}

TEST_F(CadastroFuncionarios, ResumoSeparaComprasValesEDespesasDoBanco) {
  Usuario(20, QStringLiteral("BRUNO"), QStringLiteral("limitedecredito"), QStringLiteral("300"));
  Executa(QStringLiteral("insert into venda (codvenda) values (500)"));
  const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  auto conta = [&](int cod, const char* doc, int fechou, int rd, const char* descricao, double valor,
                   int tipo = 3) {
    Executa(
        QStringLiteral("insert into contaspr (codconta, cod_forn, tipocliforn, numerodoc, fechoucaixa, rd, "
                       "descricao, valor, vencimento_data, recebido_data) values (%1, 20, %7, '%2', %3, %4, "
                       "'%5', %6, '%8', '%8')")
            .arg(cod)
            .arg(QLatin1String(doc))
            .arg(fechou)
            .arg(rd)
            .arg(QLatin1String(descricao))
            .arg(valor)
            .arg(tipo)
            .arg(hoje));
  };
  conta(1, "500", 0, 0, "COMPRA", 50);
  conta(2, "77", 0, 0, "VALE", 20);
  conta(3, "X1", 0, 0, "ABERTURA DE CAIXA", 5);
  conta(4, "0", 1, 1, "ADIANTAMENTO", 100);
  conta(5, "500", 0, 0, "OUTRA PESSOA", 999, 1);
  TCadastroFuncionarios c(Dados());
  const auto r = c.Resumo(20, Currency(1000));
  EXPECT_EQ(r.totalCompras, Currency(50));
  EXPECT_EQ(r.totalVales, Currency(20));
  EXPECT_EQ(r.vales.size(), 2);
  EXPECT_EQ(r.totalDespesas, Currency(100));
  EXPECT_EQ(r.limite, Currency(300));
  EXPECT_EQ(r.saldo, Currency(830));
  EXPECT_EQ(c.ComprasEmAberto(20), Currency(50));
  Edita(c, 20);
  EXPECT_EQ(c.Estatisticas().emAberto, QStringLiteral("R$ 50,00"));
  c.Cancelar();
}

}  // namespace
