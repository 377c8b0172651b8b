// The terminal load on real Firebird files: the queue of "Enviar", a run through the loopback
// Firebird server and embedded, the product rules, the tables, all or nothing per terminal, the
// reference tables, clients and users, unreachable terminals and the settings.
#include <gtest/gtest.h>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "pdvteste.h"
#include "platform/data/dbconnection.h"
#include "platform/registroestacao.h"
#include "services/pdv/cargapdv.h"
#include "services/pdv/passospdv.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"

namespace {

using zuntest::TRoteiroCarga;

// Runs the terminal load on real databases and then reads both sides: the rows that reached the
// terminal, and in the back office the pdvatualiza queue with the modificado and alterado marks. A
// test creates terminals, rows and queue entries, runs TCargaPDV with a scripted interface that
// records its log and questions, and checks log, queue and tables together. What stays pending
// matters as much as what is sent, since the queue and marks decide what a later load sends. The
// TudoOuNada fixture below reuses these helpers to show that a load broken off midway changes
// neither side.
class CargaPDV : public zuntest::SuiteCarga {
 protected:
  // A run of "&Transfere dados" with the given options.
  TRoteiroCarga Transfere(std::function<void(TCargaPDV&)> opcoes = {}, TRoteiroCarga ui = {}) {
    // Connection and load object last for one call, so a second run in the same test depends only
    // on what the databases and settings hold.
    zun::data::TDBConnection terminal;
    TCargaPDV carga(Dados(), ui, terminal);
    // Set before opcoes runs, so a test that wants clients can turn them back on.
    carga.NaoAtualizarClientes = true;
    if (opcoes) opcoes(carga);
    carga.TransfereDadosPDVs();
    // Kept in the fixture because carga is gone once the function returns.
    fim = carga.MensagemFinal();
    return ui;
  }
  QString fim;
};

TEST_F(CargaPDV, EnviarEnfileiraPorTerminalUmaVezEZeraAsMarcas) {
  // Terminal 1 is marked for update. Terminal 2, of the same store, and terminal 3, of store 7,
  // are not, so what is meant for them can only wait in the queue.
  const QString banco = Terminal(1, "CAIXA 1");
  Terminal(2, "CAIXA 2", 0, 0);
  Terminal(3, "OUTRA", 7, 0);
  Produto(10, "10", "ARROZ");
  Produto(11, "11", "FEIJAO");
  Produto(12, "12", "SAL");
  Produto(13, "13", "NAO MUDOU", 0, 0);
  Produto(20, "20", "DE OUTRA LOJA", 7);
  Fila("produtos", 10, 2);  // already queued: changed twice, one row
  Executa("update clientes set modificado = 1 where cod_cli = (select min(cod_cli) from clientes)");
  const int clientes = Valor("select count(*) from clientes where modificado = 1").toInt();

  TRoteiroCarga ui;
  zun::data::TDBConnection terminal;
  TCargaPDV carga(Dados(), ui, terminal);
  carga.AbrirLista();
  ASSERT_TRUE(carga.suibutton2click()) << ui.status.join('|').toStdString();
  EXPECT_TRUE(ui.status.contains("dados para os pdv´s atualizados com sucesso"));
  // Terminal 1 got its three products in the run; the unmarked terminal keeps them queued.
  EXPECT_EQ(
      LinhasRetaguarda("select coditematualizar from pdvatualiza where tabela = 'produtos' and codpdv = 2 "
                       "order by 1"),
      (QStringList{"10", "11", "12"}));
  // Product 20 belongs to store 7, so a load of store 0 must not queue it.
  EXPECT_EQ(Valor("select count(*) from pdvatualiza where coditematualizar = 20").toInt(), 0);
  // The marks go although terminal 2 has received nothing: from here on its queue entries carry
  // the pending change.
  EXPECT_EQ(Valor("select count(*) from produtos where codloja = 0 and modificado = 1").toInt(), 0);
  // Product 13 was created with modificado 0 and therefore stays behind.
  EXPECT_EQ(Linhas(banco, "select codproduto from produtos order by 1"), (QStringList{"10", "11", "12"}));
  // Clients, for every terminal of every store under its own store (terminal 1 got its own).
  EXPECT_EQ(Valor("select count(*) from pdvatualiza where tabela = 'clientes' and codpdv = 2 and codloja = 0")
                .toInt(),
            clientes);
  EXPECT_EQ(Valor("select count(*) from pdvatualiza where tabela = 'clientes' and codpdv = 3 and codloja = 7")
                .toInt(),
            clientes);
  EXPECT_TRUE(ui.resumo.last().endsWith(" Processo concluído, PDVs online atualizados"))
      << ui.Todo().toStdString();

  // "Todos Produtos": every product of the store once, the tick cleared after the run.
  Executa("update pdv set transptudo = 1 where codpdv = 2");
  // Terminal 2 already has 10, 11 and 12 queued. The tick adds 13 in spite of its modificado 0,
  // and the other three must not be queued a second time.
  carga.AbrirLista();
  ASSERT_TRUE(carga.suibutton2click());
  EXPECT_EQ(
      LinhasRetaguarda("select coditematualizar from pdvatualiza where tabela = 'produtos' and codpdv = 2 "
                       "order by 1"),
      (QStringList{"10", "11", "12", "13"}));
  // Cleared even though terminal 2 took no part in the run, because its products are now in the
  // queue.
  EXPECT_EQ(Valor("select count(*) from pdv where transptudo = 1").toInt(), 0);
}

TEST_F(CargaPDV, ProdutosPeloServidorDeLoopback) {
  if (!zuntest::FirebirdServer::available()) GTEST_SKIP() << "sem servidor Firebird";
  zuntest::FirebirdServer srv;
  ASSERT_TRUE(srv.start()) << srv.error().toStdString();
  // Replaces the closed port that SetUp stored; with that one the terminal would be opened
  // embedded and the server would never be used.
  Dados().gravachavestring(zun::pdv::ChaveConfiguracaoPDV(Dados()), QString::number(srv.port()),
                           QStringLiteral("Porta banco"));
  zun::pdv::GravaSenhaBancoPDV(Dados(), srv.password());
  const QString banco = Terminal(1, "CAIXA 1");
  Executa("insert into tipi (ncm, descricao, aliquotanacional) values ('22021000', 'AGUAS', 13.45)");
  // Three rules in these rows. The tax situation is filled to three digits: '5' becomes 005, '40'
  // becomes 040 and an empty one 000. The national rate comes from tipi by NCM, 13,45 for 22021000
  // and 0 for 99999999, which is not there. A product with desativado 1 arrives with cancelado 1.
  Produto(1, "001", "AGUA", 0, 1, "situacaotributaria, codigoncm, desativado", "'5', '22021000', 1");
  Produto(2, "002", "SUCO", 0, 1, "situacaotributaria, codigoncm", "'40', '99999999'");
  Produto(3, "003", "PAO", 0, 1, "situacaotributaria", "''");
  Produto(4, "004", "LEITE", 0, 1, "situacaotributaria", "'0'");
  // Product 4 is marked as changed but not queued. The total of 3 shows that TransfereDadosPDVs
  // goes by the queue, not by the mark.
  for (int p : {1, 2, 3}) Fila("produtos", p, 1);

  auto executa = [&] {
    TRoteiroCarga ui;
    zun::data::TDBConnection terminal;
    TCargaPDV carga(Dados(), ui, terminal);
    carga.NaoAtualizarClientes = true;
    carga.TransfereDadosPDVs();
    // Proves the run went through the server; the product checks alone would also pass on an
    // embedded connection.
    EXPECT_FALSE(terminal.Embedded());
    terminal.Close();
    return ui;
  };
  TRoteiroCarga ui = executa();
  EXPECT_TRUE(ui.Todo().contains(" Conectado ao pdv CAIXA 1")) << ui.Todo().toStdString();
  EXPECT_TRUE(ui.Todo().contains(" Produtos inseridos (0), alterados (3). total (3)"))
      << ui.Todo().toStdString();
  EXPECT_FALSE(ui.Todo().contains("quillfern"));
  EXPECT_EQ(Valor("select count(*) from pdvatualiza where tabela = 'produtos'").toInt(), 0);
  // Linhas opens the file with the embedded engine, so the server is stopped before the terminal's
  // tables are read.
  srv.stop();
  EXPECT_EQ(Linhas(banco,
                   "select codproduto, codigo, nome, situacaotributaria, aliquotanacional, cancelado, "
                   "promocao from produtos order by 1"),
            (QStringList{"1|001|AGUA|005|13,45|1|0", "2|002|SUCO|040|0|0|0", "3|003|PAO|000|0|0|0"}));
  const QString colunas =
      "select count(*) from rdb$relation_fields where rdb$relation_name in ('PRODUTOS', 'USUARIOS', "
      "'CONFSISTEMA', "
      "'UNIDADES', 'TIPI')";
  // The number of columns in five tables, taken after the first load and compared after the
  // second, to show that preparing the terminal's tables can be repeated.
  const QStringList antes = Linhas(banco, colunas);
  for (const char* c : {"SITUACAOTRIBUTARIA", "ALIQUOTANACIONAL", "CEST", "PRECOQUANTIDADEITENS"})
    EXPECT_EQ(
        Linhas(banco, QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = "
                                     "'PRODUTOS' and rdb$field_name = '%1'")
                          .arg(c)),
        QStringList{"1"})
        << c;
  // Reads the length in characters, not bytes, so the result does not depend on the column's
  // character set.
  EXPECT_EQ(Linhas(banco,
                   "select rdb$character_length from rdb$relation_fields r join rdb$fields f on "
                   "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'PRODUTOS' and "
                   "r.rdb$field_name = 'NOME'"),
            QStringList{"120"});
  // A second run adds nothing.
  ASSERT_TRUE(srv.start());
  // The port is stored again because a restarted server may listen on a different one.
  Dados().gravachavestring(zun::pdv::ChaveConfiguracaoPDV(Dados()), QString::number(srv.port()),
                           QStringLiteral("Porta banco"));
  executa();
  srv.stop();
  EXPECT_EQ(Linhas(banco, colunas), antes);
}

TEST_F(CargaPDV, AliquotaNacionalDoProduto) {
  Executa("insert into tipi (ncm, descricao, aliquotanacional) values ('22021000', 'AGUAS', 13.45)");
  Produto(1, "001", "AGUA", 0, 1, "codigoncm", "'22021000'");
  Produto(2, "002", "SEM NCM");
  Produto(3, "003", "FORA", 0, 1, "codigoncm", "'11112222'");
  TRoteiroCarga ui;
  zun::data::TDBConnection terminal;
  // The test never opens the terminal connection, so the rate has to come from the back office
  // alone.
  zun::pdv::TContextoPDV c(Dados(), ui, terminal);
  EXPECT_DOUBLE_EQ(c.AliquotaNacionalProduto(1), 13.45);
  // A product without an NCM and one whose NCM is missing from tipi both give 0 and raise no
  // error.
  EXPECT_DOUBLE_EQ(c.AliquotaNacionalProduto(2), 0);
  EXPECT_DOUBLE_EQ(c.AliquotaNacionalProduto(3), 0);
}

TEST_F(CargaPDV, ProdutoRecusadoGradeECodigoLongo) {
  const QString banco = Terminal(1, "CAIXA 1");
  // One character longer than the 25 that product 50 holds on the terminal. Cut to 25, this code
  // would be the same as that product's.
  const QString longo(26, QLatin1Char('9'));
  Produto(1, "001", "COM GRADE", 0, 1, "idgrade", "1");
  Produto(2, "002", "RECUSADO");
  Produto(3, longo, "CODIGO LONGO");
  Produto(4, "004", "GRADE VAZIA", 0, 1, "idgrade", "1");
  Executa("insert into gradeprod (id, codproduto, descricao, lote, cor) values (1, 1, 'P', 'L1', 'AZUL')");
  Executa("insert into gradeprod (id, codproduto, descricao, lote, cor) values (2, 1, 'M', 'L1', 'VERDE')");
  for (int p : {1, 2, 3, 4}) Fila("produtos", p, 1);
  // The old grid row of product 4 has to disappear: the product has idgrade 1, but the back office
  // holds no gradeprod rows for it.
  NoTerminal(banco, {"insert into produtos (codproduto, codigo, nome) values (50, '" + longo.left(25) +
                         "', 'OUTRO')",
                     "insert into gradeprod (codproduto, id, descricao) values (4, 9, 'VELHA')"});
  // Puts the refusal on the terminal through a connection of its own, committed before the load
  // starts. It covers insert and update, so product 2 is refused whichever way the load writes it.
  auto recusa = [&](bool ligar) {
    if (ligar)
      NoTerminal(banco, {"create exception recusa 'produto recusado'",
                         "create trigger recusa_2 for produtos before insert or update as begin if "
                         "(new.codproduto = 2) then exception recusa; end"});
    else
      NoTerminal(banco, {"drop trigger recusa_2"});
  };
  recusa(true);
  TRoteiroCarga no;
  // The No answers the offer to try again. The list is then empty and the second question, the end
  // message, gets the default OK.
  no.respostas = {mrNo};
  TRoteiroCarga ui = Transfere({}, no);
  ASSERT_EQ(ui.perguntas.size(), 2) << ui.perguntas.join('|').toStdString();
  EXPECT_TRUE(ui.perguntas[0].startsWith("Ocorreu o seguinte erro ao tentar salvar o produto\n\n"));
  EXPECT_TRUE(ui.perguntas[0].endsWith("\n\nDeseja tentar salvar novamente?"));
  // Products 1 and 4 make up the two. Product 2 was refused and product 3 has the long code, which
  // is named in the log.
  EXPECT_TRUE(ui.Todo().contains(" Produtos inseridos (0), alterados (2). total (2)"))
      << ui.Todo().toStdString();
  EXPECT_TRUE(ui.Todo().contains(longo)) << ui.Todo().toStdString();
  // Both failed products stay queued, while the entries of the two that went are removed.
  EXPECT_EQ(LinhasRetaguarda("select coditematualizar from pdvatualiza where tabela = 'produtos' order by 1"),
            (QStringList{"2", "3"}));
  // The mark stays as well, since the terminal does not have the product yet.
  EXPECT_EQ(Valor("select modificado from produtos where codproduto = 2").toInt(), 1);
  EXPECT_EQ(Linhas(banco, "select codproduto from produtos order by 1"), (QStringList{"1", "4", "50"}));
  EXPECT_EQ(Linhas(banco, "select codproduto, id, descricao, lote, cor from gradeprod order by 1, 2"),
            (QStringList{"1|1|P|L1|AZUL", "1|2|M|L1|VERDE"}));

  recusa(false);
  // With the trigger gone product 2 goes from the queue left by the first run. Product 3 stays
  // queued, as its code is still too long.
  ui = Transfere();
  EXPECT_TRUE(ui.perguntas.size() == 1) << ui.perguntas.join('|').toStdString();  // the end message
  EXPECT_EQ(Linhas(banco, "select codproduto from produtos order by 1"), (QStringList{"1", "2", "4", "50"}));
  EXPECT_EQ(LinhasRetaguarda("select coditematualizar from pdvatualiza where tabela = 'produtos'"),
            QStringList{"3"});
}

TEST_F(CargaPDV, KitsNCMEUnidades) {
  const QString banco = Terminal(1, "CAIXA 1");
  // Kits are sent whole when one of their rows is marked. Kit 100 has a mark on item 1 only, yet
  // items 1 and 2 both go and the terminal's old item 9 is removed. Kit 200 has no mark, so the
  // terminal keeps its quantity of 7 and not the 1 held here.
  Executa(
      "insert into prodkit (id, cprodmestre, codproduto, quantidade, alterado, codigoean) values (1, 100, 1, "
      "2, 1, '789')");
  Executa("insert into prodkit (id, cprodmestre, codproduto, quantidade, alterado) values (2, 100, 2, 3, 0)");
  Executa("insert into prodkit (id, cprodmestre, codproduto, quantidade, alterado) values (3, 200, 5, 1, 0)");
  // Thirty codes from 10000000 up. The terminal's own 55555555 is not among them and must be gone
  // afterwards, because the table is replaced and not merged.
  for (int i = 0; i < 30; ++i)
    Executa(
        QStringLiteral("insert into tipi (ncm, descricao, aliquota, aliquotanacional, tabela) values ('%1', "
                       "'NCM %1', '12', %2, 0)")
            .arg(10000000 + i)
            .arg(i));
  Executa("insert into unidades (codunidade, unidade, codloja, particionar) values (1, 'UN', 0, 0)");
  // UNID reaches the terminal as UN, cut to two characters. Unit 3 belongs to store 7 and is not
  // sent.
  Executa("insert into unidades (codunidade, unidade, codloja, particionar) values (2, 'UNID', 0, 1)");
  Executa("insert into unidades (codunidade, unidade, codloja) values (3, 'KG', 7)");
  NoTerminal(banco, {"insert into prodkit (cprodmestre, codproduto, quantidade) values (100, 9, 1)",
                     "insert into prodkit (cprodmestre, codproduto, quantidade) values (200, 5, 7)",
                     "insert into tipi (ncm, descricao) values ('55555555', 'VELHO')"});
  TRoteiroCarga ui = Transfere([](TCargaPDV& c) { c.AtualizarNCM = true; });
  EXPECT_TRUE(ui.Todo().contains(" Kits inseridos (2), alterados (0). total (2)")) << ui.Todo().toStdString();
  EXPECT_EQ(Linhas(banco, "select cprodmestre, codproduto, quantidade, codigoean from prodkit order by 1, 2"),
            (QStringList{"100|1|2|789", "100|2|3|", "200|5|7|"}));
  EXPECT_TRUE(ui.Todo().contains(" IBPT / NCM inseridos (30), alterados (0). total (30)"))
      << ui.Todo().toStdString();
  // The same query on both sides, so codes, descriptions and rates are compared for all thirty
  // rows at once.
  EXPECT_EQ(Linhas(banco, "select ncm, descricao, aliquota, aliquotanacional from tipi order by 1"),
            LinhasRetaguarda("select ncm, descricao, aliquota, aliquotanacional from tipi order by 1"));
  EXPECT_EQ(Linhas(banco, "select codunidade, unidade, particionar from unidades order by 1"),
            (QStringList{"1|UN|0", "2|UN|1"}));
  EXPECT_TRUE(ui.Todo().contains(" Unidades Atualizadas "));
  // The kit marks are cleared once every terminal got them; nothing changed then says so.
  EXPECT_EQ(Valor("select count(*) from prodkit where alterado = 1").toInt(), 0);
  // The first run cleared the marks, so this one sends no kit and the terminal keeps its three
  // rows.
  ui = Transfere();
  EXPECT_TRUE(ui.Todo().contains(" Nenhum kit alterado ")) << ui.Todo().toStdString();
  EXPECT_EQ(Linhas(banco, "select count(*) from prodkit"), QStringList{"3"});
}

// The terminal's tables and the back office's queue and marks, to compare before and after.
struct TFoto {
  QStringList tipi, produtos, unidades, fila, marcas;
  // The defaulted comparison covers every list, so a field added to the struct is compared without
  // further change.
  bool operator==(const TFoto&) const = default;
};

class TudoOuNada : public CargaPDV {
 protected:
  // Gives several steps something to do, so that a partial load would show. The counts are used by
  // the tests: 20 NCM rows and 3 products are the progress maximums by which a callback knows the
  // step it is in.
  void SetUp() override {
    CargaPDV::SetUp();
    banco = Terminal(1, "CAIXA 1");
    for (int i = 0; i < 20; ++i)
      Executa(QStringLiteral("insert into tipi (ncm, descricao) values ('%1', 'NCM %1')").arg(20000000 + i));
    for (int p = 1; p <= 3; ++p) {
      Produto(p, QStringLiteral("00%1").arg(p), QStringLiteral("P%1").arg(p));
      Fila("produtos", p, 1);
    }
    Executa("insert into unidades (codunidade, unidade, codloja) values (1, 'UN', 0)");
    Executa("insert into setor (codsetor, nomesetor, codloja, modificado) values (1, 'BEBIDAS', 0, 1)");
    // Old rows that a load would remove or overwrite. Product 2 is already there under another
    // name, so an update that was not undone would show as well as an insert.
    NoTerminal(banco, {"insert into tipi (ncm, descricao) values ('1', 'ANTIGO')",
                       "insert into unidades (codunidade, unidade) values (7, 'CX')",
                       "insert into produtos (codproduto, codigo, nome) values (2, '002', 'VELHO')"});
  }
  // The terminal is read through separate connections, which see committed data only. The load's
  // own connection should be closed before the second picture is taken.
  TFoto Foto() const {
    return {Linhas(banco, "select ncm, descricao from tipi order by 1"),
            Linhas(banco, "select codproduto, codigo, nome from produtos order by 1"),
            Linhas(banco, "select codunidade, unidade from unidades order by 1"),
            LinhasRetaguarda("select tabela, coditematualizar, codpdv from pdvatualiza order by 1, 2"),
            LinhasRetaguarda("select codproduto, modificado from produtos order by 1") +
                LinhasRetaguarda("select codsetor, modificado from setor")};
  }
  QString banco;
};

TEST_F(TudoOuNada, ConexaoFechadaNoMeioDoNCM) {
  const TFoto antes = Foto();
  zun::data::TDBConnection terminal;
  TRoteiroCarga ui;
  ui.aoAvancar = [&](int p, int m) {
    // A maximum of 20 means the NCM rows, and position 10 is halfway through them, when part of
    // the table has already been handled.
    if (m == 20 && p == 10) terminal.Close();
  };
  TCargaPDV carga(Dados(), ui, terminal);
  carga.NaoAtualizarClientes = true;
  carga.AtualizarNCM = true;
  carga.TransfereDadosPDVs();
  // Makes sure the connection is closed before Foto opens the same file, whatever state the load
  // left it in.
  terminal.Close();
  EXPECT_TRUE(Foto() == antes) << ui.Todo().toStdString();
  EXPECT_TRUE(carga.MensagemFinal().contains("CAIXA 1")) << carga.MensagemFinal().toStdString();
  EXPECT_TRUE(ui.resumo.last().contains("CAIXA 1"));
}

TEST_F(TudoOuNada, CancelarNoMeio) {
  const TFoto antes = Foto();
  zun::data::TDBConnection terminal;
  TRoteiroCarga ui;
  ui.aoAvancar = [&](int p, int m) {
    // A maximum of 3 means the products. The flag only changes what Cancelado answers, so the load
    // stops when it next asks.
    if (m == 3 && p == 2) ui.cancelar = true;
  };
  TCargaPDV carga(Dados(), ui, terminal);
  carga.NaoAtualizarClientes = true;
  carga.AtualizarNCM = true;
  carga.TransfereDadosPDVs();
  terminal.Close();
  EXPECT_TRUE(Foto() == antes) << ui.Todo().toStdString();
  EXPECT_EQ(carga.MensagemFinal(), "Processo concluído, PDVs não atualizados: CAIXA 1 (cancelado)");
}

TEST_F(TudoOuNada, ErroQueEscapaDoPasso) {
  Terminal(2, "CAIXA 2");
  // The trigger makes the load fail when it deletes the terminal's settings row. Unlike a refused
  // product, which is asked about and left in the queue, this error ends the run.
  NoTerminal(banco,
             {"create exception sem_apagar 'configuração protegida'",
              "create trigger protege for confsistema before delete as begin exception sem_apagar; end"});
  const TFoto antes = Foto();
  TRoteiroCarga ui = Transfere([](TCargaPDV& c) { c.AtualizarNCM = true; });
  EXPECT_TRUE(Foto() == antes) << ui.Todo().toStdString();
  // The error is logged as a block: title, a line of 30 equals signs, the message and an empty
  // line. The checks below go by offset from the title.
  const int i = int(ui.resumo.indexOf("Envio de Itens de Carga"));
  ASSERT_GE(i, 0) << ui.Todo().toStdString();
  EXPECT_EQ(ui.resumo[i + 1], QString(30, '='));
  EXPECT_TRUE(ui.resumo[i + 2].contains("configuração protegida")) << ui.resumo[i + 2].toStdString();
  EXPECT_EQ(ui.resumo[i + 3], QString());
  // The next terminal is not reached.
  EXPECT_FALSE(ui.Todo().contains("Iniciando conexão a CAIXA 2")) << ui.Todo().toStdString();
  // The two reasons differ: terminal 1 was started and failed, terminal 2 was never tried. Both
  // must be named so that the user knows which ones are out of date.
  EXPECT_EQ(fim,
            "Processo concluído, PDVs não atualizados: CAIXA 1 (falha na carga), CAIXA 2 (não atualizado)");
}

TEST_F(CargaPDV, TabelasDeReferencia) {
  const QString banco = Terminal(1, "CAIXA 1");
  // The four forms cover the filter. Form 1 goes with enviapdv 0 and form 3 goes with enviapdv 1
  // because pos is 1. Form 2, with enviapdv 1 and pos 0, is not sent, so the terminal keeps its
  // own JA ESTAVA. Form 4 is of store 7.
  Executa(
      "insert into formaspagam (codfmpag, forma, codloja, enviapdv, pos) values (1, 'DINHEIRO', 0, 0, 0)");
  Executa(
      "insert into formaspagam (codfmpag, forma, codloja, enviapdv, pos) values (2, 'SO RETAGUARDA', 0, 1, "
      "0)");
  Executa(
      "insert into formaspagam (codfmpag, forma, codloja, enviapdv, pos) values (3, 'CARTAO POS', 0, 1, 1)");
  Executa("insert into formaspagam (codfmpag, forma, codloja) values (4, 'OUTRA LOJA', 7)");
  Executa("insert into tributos (codtributo, valor, tipo, indice) values (1, 17, 'ICMS', 1)");
  Executa("insert into tributos (codtributo, valor, tipo, indice) values (2, 12, 'ISS', 2)");
  Executa("insert into setor (codsetor, nomesetor, foto, codloja, modificado) values (1, 'VAZIO', '', 0, 1)");
  Executa("insert into setor (codsetor, nomesetor, codloja, modificado) values (2, 'OUTRA', 7, 1)");
  Executa(
      "update confsistema set razaosocial = 'LOJA TESTE LTDA', cover = 2.5, ddd = '41' where codloja = 0");
  // Only tax code 2 is refused. Code 1 must still arrive, and the failure must not undo the rest
  // of the terminal's load.
  NoTerminal(banco,
             {"insert into formaspagam (codfmpag, forma) values (2, 'JA ESTAVA')",
              "create exception sem_tributo 'tributo recusado'",
              "create trigger recusa_tributo for tributos before insert as begin if (new.codtributo = 2) "
              "then exception sem_tributo; end"});
  TRoteiroCarga ui = Transfere();
  EXPECT_TRUE(ui.Todo().contains(" Formas de pagamento Atualizadas ")) << ui.Todo().toStdString();
  EXPECT_EQ(Linhas(banco, "select codfmpag, forma from formaspagam order by 1"),
            (QStringList{"1|DINHEIRO", "2|JA ESTAVA", "3|CARTAO POS"}));
  EXPECT_EQ(Linhas(banco, "select codloja, codpdv, razaosocial, cover, ddd from confsistema"),
            QStringList{"0|1|LOJA TESTE LTDA|2,5|41"});
  EXPECT_TRUE(ui.Todo().contains(" Configuração Inserida (1), Alterada (0). total (1)"))
      << ui.Todo().toStdString();
  // The tax code whose write fails is logged with its message and counted among the failures.
  EXPECT_TRUE(ui.Todo().contains("tributo recusado")) << ui.Todo().toStdString();
  EXPECT_TRUE(ui.Todo().contains(" tributos inseridos (0), alterados (1). total (1) falhas (1)"))
      << ui.Todo().toStdString();
  EXPECT_EQ(Linhas(banco, "select codtributo from tributos"), QStringList{"1"});
  // The -1 tells a null photo from an empty one: the sector was created with an empty photo and
  // has to arrive with length 0, not as null.
  EXPECT_EQ(Linhas(banco, "select codsetor, coalesce(octet_length(foto), -1) from setores"),
            QStringList{"1|0"});
  // The settings row now exists on the terminal, so the same step counts it as changed and not as
  // inserted.
  ui = Transfere();
  EXPECT_TRUE(ui.Todo().contains(" Configuração Inserida (0), Alterada (1). total (1)"))
      << ui.Todo().toStdString();
}

TEST_F(CargaPDV, ClientesEUsuarios) {
  const QString banco = Terminal(1, "CAIXA 1");
  const QString outra = Terminal(2, "OUTRA", 7);
  Executa(
      "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (99001, 'CURITIBA', 'PR', "
      "4106902)");
  Executa(
      "insert into clientes (cod_cli, nome_razaosocial, cod_cidade, limitedecredito, ativo) values (900, "
      "'CLIENTE NOVO', 99001, 150.5, 1)");
  Executa("insert into clientes (cod_cli, nome_razaosocial) values (901, 'JA NO PDV')");
  Executa(
      "insert into usuarios (codusuario, nome, login, senha, senha2, cod_cidade, modificado) values (900, "
      "'OPERADOR', 'OP', 4321, 'x9!', 99001, 1)");
  Fila("clientes", 900, 1);
  Fila("clientes", 901, 1);
  // There is no client 999 to send, so it is in neither count, ins (1) and alt (1), yet its entry
  // must leave the queue or it would come back at every load.
  Fila("clientes", 999, 1);  // deleted in the back office
  Fila("clientes", 900, 2, 7);
  Fila("usuarios", 900, 1);
  // Queued for terminal 2, which is of store 7, to show that a terminal of another store gets no
  // products even when one is waiting for it.
  Produto(1, "001", "SO DESTA LOJA");
  Fila("produtos", 1, 2);
  NoTerminal(banco, {"insert into clientes (cod_cli, nome_razaosocial) values (901, 'NOME ANTIGO')"});
  TRoteiroCarga ui = Transfere([](TCargaPDV& c) { c.NaoAtualizarClientes = false; });
  EXPECT_TRUE(ui.Todo().contains(" PDV:CAIXA 1 cli ins (1), alt (1). total (2)")) << ui.Todo().toStdString();
  // The terminal has no link to cidades here: city, state and municipal code are written into the
  // client row. Client 901 has no city, so it gets empty texts and a 0.
  EXPECT_EQ(Linhas(banco,
                   "select cod_cli, nome_razaosocial, cidade, uf, codmunicipio, limitedecredito from "
                   "clientes order by 1"),
            (QStringList{"900|CLIENTE NOVO|CURITIBA|PR|4106902|150,5", "901|JA NO PDV|||0|0"}));
  EXPECT_EQ(Valor("select count(*) from pdvatualiza where tabela = 'clientes'").toInt(), 0);
  EXPECT_TRUE(ui.Todo().contains(" Usuários novos (1), alterados (0). total (1)")) << ui.Todo().toStdString();
  EXPECT_EQ(Linhas(banco, "select codusuario, senha, senha2, cidade from usuarios"),
            QStringList{"900|4321|x9!|CURITIBA"});
  // The other store's terminal: clients only.
  EXPECT_EQ(Linhas(outra, "select cod_cli from clientes"), QStringList{"900"});
  EXPECT_EQ(Linhas(outra, "select count(*) from produtos"), QStringList{"0"});
  EXPECT_EQ(Linhas(outra, "select count(*) from confsistema where codloja = 0"), QStringList{"0"});
  // A user once queued goes again at the next load.
  ui = Transfere();
  EXPECT_TRUE(ui.Todo().contains(" Usuários novos (0), alterados (1). total (1)")) << ui.Todo().toStdString();
}

TEST_F(CargaPDV, TerminalInalcancavel) {
  // The path does not exist, so opening the file with the embedded engine fails too, and not just
  // the closed port.
  Executa(
      "insert into pdv (codpdv, nome, computadorip, bancodados, codloja, atualiza) values (1, 'SUMIU', "
      "'127.0.0.1', '/nao/existe/PDV.FDB', 0, 1)");
  const QString banco = Terminal(2, "CAIXA 2");
  Executa("insert into setor (codsetor, nomesetor, codloja, modificado) values (1, 'BEBIDAS', 0, 1)");
  Executa("insert into prodkit (id, cprodmestre, codproduto, quantidade, alterado) values (1, 100, 1, 2, 1)");
  TRoteiroCarga ui = Transfere([](TCargaPDV& c) { c.NaoAtualizarClientes = false; });
  EXPECT_TRUE(ui.Todo().contains("  Falha ao conectar ao pdv SUMIU")) << ui.Todo().toStdString();
  EXPECT_FALSE(ui.Todo().contains(" Conectado ao pdv SUMIU"));
  EXPECT_TRUE(ui.Todo().contains(" PDV SUMIU não conectado"));
  EXPECT_TRUE(ui.Todo().contains(" Conectado ao pdv CAIXA 2"));
  EXPECT_EQ(Valor("select falhaconexao || '/' || falhasconexao from pdv where codpdv = 1").toString(), "1/2");
  EXPECT_EQ(fim, "Processo concluído, PDVs não atualizados: SUMIU (não conectou)");
  // The terminal after the failed one is still loaded in the same run.
  EXPECT_EQ(Linhas(banco, "select codsetor from setores"), QStringList{"1"});
  // The mark belongs to the row and not to a terminal. Clearing it now would leave SUMIU without
  // this sector, as nothing else records that it is missing there. The kit mark below follows the
  // same rule.
  EXPECT_EQ(Valor("select modificado from setor").toInt(), 1);
  EXPECT_EQ(Valor("select alterado from prodkit").toInt(), 1);
  // Once every terminal is reached the marks go and the Part's message shows.
  Executa("update pdv set atualiza = 0 where codpdv = 1");
  // SUMIU is no longer among the terminals to update, so every terminal of this run is reached and
  // the marks can be cleared.
  ui = Transfere();
  EXPECT_EQ(fim, "Processo concluído, PDVs online atualizados");
  EXPECT_EQ(ui.perguntas.last(), fim);
  EXPECT_EQ(Valor("select modificado from setor").toInt(), 0);
  EXPECT_EQ(Valor("select alterado from prodkit").toInt(), 0);
  // A terminal that was reached has both failure fields at 0, against the 1/2 that SUMIU got
  // above.
  EXPECT_EQ(Valor("select falhaconexao || '/' || falhasconexao from pdv where codpdv = 2").toString(), "0/0");
}

TEST_F(CargaPDV, TerminalLocalSemServidorAbreEmbutido) {
  Terminal(1, "CAIXA 1");
  TRoteiroCarga ui;
  zun::data::TDBConnection terminal;
  TCargaPDV carga(Dados(), ui, terminal);
  ASSERT_TRUE(carga.tentaconectaraopdv(1)) << ui.Todo().toStdString();
  EXPECT_TRUE(terminal.Embedded());
  EXPECT_TRUE(ui.resumo.last().endsWith(" Iniciando conexão a CAIXA 1"));
  // An unset password connects with the default, and neither setting reaches the log.
  zun::platform::TRegistroEstacao::GravarValor(zun::pdv::ChaveConfiguracaoPDV(Dados()), "Senha banco", "");
  EXPECT_EQ(zun::pdv::SenhaBancoPDV(Dados()), "quillfern");
  EXPECT_FALSE(ui.Todo().contains("quillfern"));
}

}  // namespace
