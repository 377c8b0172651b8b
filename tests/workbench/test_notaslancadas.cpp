// The document list: Filtra_Notas over a fixture of about twenty documents, the header
// dataset's events (defaults, purchase sequence, kind text, person names) and deleting.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/repositoriovenda.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/notaslancadas.h"
#include "workbench/painelcabecalho.h"
#include "workbench/painelnotas.h"
#include "workbench/pesquisapessoa.h"

namespace {
// All fixture dates are counted back from this fixed day, so the expected lists don't depend on
// the day the tests run.
const QDate kHoje(2026, 5, 10);

// The fixture: key, store, terminal, kind, number, person side, person, total, key text,
// emission, entry and import dates (days before kHoje; -1 none).
struct Linha {
  // A codpdv of 0 is written as SQL null, so no row can hold a literal terminal 0. The insert also
  // copies tipocliforn into saidaentrada: 1 is the customer side, 0 the supplier side.
  int codvenda, codloja, codpdv, tipo;
  qint64 numero;
  int tipocliforn, codcli;
  double total;
  const char* chave;
  int emissao, entrada, importacao;
};
// The expected lists below name these keys, so changing a row means rechecking them. Some values
// collide on purpose: number 1234 is in documents 1, 2 and 15, yet a search in store 0 may only
// return 1 and 2, and person 5 is both a customer and a supplier.
const Linha kLinhas[] = {
    {1, 0, -1, 0, 1234, 1, 5, 100.0, "35260512345678000195550010000012341000012345", 1, 1, -1},
    {2, 0, -1, 2, 1234, 0, 5, 250.5, "", 2, 20, -1},
    {3, 0, -1, 3, 55, 1, 5, 0, "", 3, 3, -1},
    {4, 0, -1, 4, 56, 1, 7, 80, "", 4, 4, -1},
    {5, 0, -1, 5, 57, 0, 8, 90, "", 5, 5, -1},
    {6, 0, -1, 6, 58, 0, 5, 0, "", 6, 6, -1},
    {7, 0, -1, 9, 59, 0, 9, 10, "", 7, 7, -1},
    {8, 0, -1, 12, 60, 0, 5, 300, "", 8, 30, 8},
    {9, 0, -1, 13, 61, 1, 9, 40, "", 9, 9, 15},
    {10, 0, 0, 0, 62, 1, 5, 50, "", 1, 1, -1},      // null terminal
    {11, 0, 3, 0, 63, 1, 5, 50, "", 1, 1, -1},      // a terminal's
    {12, 0, -1, 1, 64, 1, 5, 50, "", 1, 1, -1},     // kind 1
    {13, 0, -1, 7, 65, 1, 5, 50, "", 1, 1, -1},     // kind 7
    {14, 0, -1, 8, 66, 1, 5, 50, "", 1, 1, -1},     // kind 8
    {15, 2, -1, 0, 1234, 1, 5, 100, "", 1, 1, -1},  // store 2
    {16, 2, -1, 2, 67, 0, 5, 20, "", 2, 2, -1},     // store 2
    {17, 0, -1, 0, 68, 1, 5, 75, "", 40, 40, -1},   // outside the dates
    {18, 0, -1, 2, 69, 0, 6, 0, "", 12, 12, 12},
    {19, 0, -1, 0, 70, 0, 0, 0, "", 13, 13, -1},  // supplier document without person
    {20, 0, -1, 6, 71, 1, 0, 0, "", 14, 14, -1},
};
}  // namespace

class NotasLancadas : public zuntest::DadosSuite {
 public:
  // Runs once for the whole suite, so the tests share these rows. A test that adds or changes a
  // document has to leave the lists the others expect intact.
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Executa(
        QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, fisica_juridica) values (5, 'SILVA "
                       "E FILHOS', 'J')"));
    Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial) values (7, 'SILVEIRA')"));
    Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial) values (9, 'ANA')"));
    Executa(QStringLiteral(
        "insert into fornecedores (cod_forn, nome_razaosocial) values (5, 'SILO DISTRIBUIDORA')"));
    Executa(
        QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial) values (8, 'BRASIL ATACADO')"));
    Executa(QStringLiteral(
        "insert into transportadora (cod_forn, nome_razaosocial) values (3, 'TRANSPORTES RAPIDO')"));
    // The two products differ only in chkatualizado, which decides PRECIFICADO: document 2 holds
    // the product with 1 and reads 0, while document 8 holds the one with 0 and reads 1.
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, chkatualizado) values (1, '1', 'A', 1)"));
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, chkatualizado) values (2, '2', 'B', 0)"));
    for (const Linha& l : kLinhas) {
      // Returns a finished SQL piece, quotes included, which is why the date markers in the insert
      // have no quotes: 1 gives '2026-05-09' and -1 gives null.
      auto data = [](int dias) {
        return dias < 0 ? QStringLiteral("null")
                        : QStringLiteral("'%1'").arg(kHoje.addDays(-dias).toString(Qt::ISODate));
      };
      // Each arg() fills the lowest marker still left, so the calls must stay in the order of the
      // columns. Only document 1 gets status 100 and carrier 3; the others get a null status and
      // carrier 0.
      Executa(QStringLiteral(
                  "insert into venda (codvenda, codloja, codpdv, tiporegistro, nota_numero, tipocliforn, "
                  "cod_cli, valortotalnota, arquivonfe, nota_emissao_data, entradasaida, dataimportacao, "
                  "saidaentrada, statusnfe, transportadora, nota_emissao_hora) values (%1, %2, %3, %4, %5, "
                  "%6, %7, %8, '%9', %10, "
                  "%11, %12, %13, %14, %15, '10:30:00')")
                  .arg(l.codvenda)
                  .arg(l.codloja)
                  .arg(l.codpdv == 0 ? QStringLiteral("null") : QString::number(l.codpdv))
                  .arg(l.tipo)
                  .arg(l.numero)
                  .arg(l.tipocliforn)
                  .arg(l.codcli)
                  .arg(l.total)
                  .arg(QString::fromLatin1(l.chave))
                  .arg(data(l.emissao))
                  .arg(data(l.entrada))
                  .arg(data(l.importacao))
                  .arg(l.tipocliforn)
                  .arg(l.codvenda == 1 ? QStringLiteral("'100'") : QStringLiteral("null"))
                  .arg(l.codvenda == 1 ? 3 : 0));
    }
    // The markers are the document and its product. Only documents 2 and 8 receive an item; the
    // rest show what PRECIFICADO gives for a document without items.
    const QString item = QStringLiteral(
        "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda) "
        "values (%1, -1, %2, 1, -1, '2026-12-17')");
    Executa(item.arg(2).arg(1));
    Executa(item.arg(8).arg(2));
  }

 protected:
  // The base filter that the cases adjust: 2026-04-09 to 2026-05-10 in the current store. Document
  // 17, emitted 40 days back on 2026-03-31, falls outside it.
  static TFiltroNotas filtro() {
    TFiltroNotas f;
    f.di = kHoje.addDays(-31);
    f.df = kHoje;
    f.codloja = Dados().varcodigolojaatual;
    return f;
  }
  // Filters, then walks the result to its end and returns the keys in ascending order, so
  // comparisons ignore the list's own order. The cursor is left at the end, and a caller that
  // needs a row must locate it again.
  static QList<int> chaves(TNotasLancadas& n, const TFiltroNotas& f) {
    n.Filtra_Notas(f);
    QList<int> r;
    auto& d = *n.TBNotas_Lancadas;
    for (d.First(); !d.Eof(); d.Next()) r << d.FieldByName(QStringLiteral("CODVENDA")).AsInteger();
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_F(NotasLancadas, FiltraNotas) {
  // The expected keys are those of store 0, and filtro() takes the current store, so with another
  // store every case below would be meaningless.
  ASSERT_EQ(Dados().varcodigolojaatual, 0);
  TNotasLancadas n(Dados());
  using C = TCampoPesquisaNotas;
  using D = TColunaDataNotas;
  // ajuste changes a fresh base filter, so a case states only what differs from it and nothing
  // carries over to the next.
  struct Caso {
    const char* nome;
    std::function<void(TFiltroNotas&)> ajuste;
    QList<int> esperado;
  };
  // What the base filter leaves: 11 belongs to a terminal, 12 to 14 have kinds 1, 7 and 8, 15 and
  // 16 are in store 2, and 17 is too old. Document 10 stays because a null terminal counts like
  // -1.
  const QList<int> todas{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 19, 20};
  const Caso casos[] = {
      {"sem filtro (emissão)", [](TFiltroNotas&) {}, todas},
      {"número 1234", [](TFiltroNotas& f) { f.texto = QStringLiteral("1234"); }, {1, 2}},
      {"número abc vira 0", [](TFiltroNotas& f) { f.texto = QStringLiteral("abc"); }, {}},
      {"valor",
       [](TFiltroNotas& f) {
         // The value is typed with a decimal comma and must match the stored 250.5. With no text
         // the value is taken as zero, which finds the five documents whose total is 0.
         f.campo = C::Valor;
         f.texto = QStringLiteral("250,50");
       },
       {2}},
      {"valor vazio: total zero", [](TFiltroNotas& f) { f.campo = C::Valor; }, {3, 6, 18, 19, 20}},
      {"chave",
       [](TFiltroNotas& f) {
         f.campo = C::ChaveNFe;
         f.texto = QString::fromLatin1(kLinhas[0].chave);
       },
       {1}},
      {"cliente 5",
       [](TFiltroNotas& f) {
         // pessoaTipo 1 means customer and matches rows with tipocliforn 1. Supplier documents 2,
         // 6 and 8 have the same code 5 and must stay out.
         f.campo = C::ClienteFornecedor;
         f.pessoaCodigo = 5;
         f.pessoaTipo = 1;
       },
       {1, 3, 10}},
      {"fornecedor 5",
       [](TFiltroNotas& f) {
         // Here a supplier is pessoaTipo 2, although the rows store 0 for that side; the query has
         // to translate between the two.
         f.campo = C::ClienteFornecedor;
         f.pessoaCodigo = 5;
         f.pessoaTipo = 2;
       },
       {2, 6, 8}},
      {"data de entrada",
       [](TFiltroNotas& f) {
         // The range becomes 2026-04-09 to 2026-04-30. Document 2 was emitted 2 days back but
         // entered 20 days back, so it appears only if the entry date is the one compared.
         f.colunaData = D::Entrada;
         f.df = kHoje.addDays(-10);
       },
       {2, 8, 18, 19, 20}},
      {"data de importação", [](TFiltroNotas& f) { f.colunaData = D::Importacao; }, {8, 9, 18}},
      {"ignorar datas", [](TFiltroNotas& f) { f.ignorarDatas = true; }, todas + QList<int>{17}},
      {"loja 2", [](TFiltroNotas& f) { f.codloja = 2; }, {15, 16}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TFiltroNotas f = filtro();
    c.ajuste(f);
    QList<int> esperado = c.esperado;
    // The case that ignores dates appends 17 after 20, while chaves() returns sorted keys, so the
    // expected list is sorted as well.
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(chaves(n, f), esperado);
  }
  // Each kind of the kind filter, in the order of its items.
  const QList<QList<int>> porTipo{todas, {1, 10, 19}, {2, 18}, {3}, {4}, {5}, {6, 20}, {7}, {8}, {9}};
  // The position in the filter is not the kind itself: item 1 selects kind 0, item 7 kind 9 and
  // item 8 kind 12. Equal sizes are asserted first because the loop indexes both lists.
  ASSERT_EQ(ItensFiltroTipoNotas().size(), porTipo.size());
  for (int i = 0; i < porTipo.size(); ++i) {
    SCOPED_TRACE(ItensFiltroTipoNotas().at(i).toStdString());
    TFiltroNotas f = filtro();
    f.tipo = i;
    EXPECT_EQ(chaves(n, f), porTipo.at(i));
  }
}

// Builds the query for two different texts and expects identical SQL, which holds only if the text
// travels as a parameter. The last check runs the quoted text against the database and finds no
// document.
TEST_F(NotasLancadas, TextoDePesquisaComAspasEhUmParametro) {
  TNotasLancadas n(Dados());
  TFiltroNotas f = filtro();
  f.campo = TCampoPesquisaNotas::ChaveNFe;
  f.texto = QStringLiteral("x' or '1'='1");
  const TConsultaNotas c = MontaConsultaNotas(f, Dados().Campos_Notas);
  f.texto = QStringLiteral("outra");
  EXPECT_EQ(MontaConsultaNotas(f, Dados().Campos_Notas).sql, c.sql);
  // Stricter than comparing the two statements: the SQL may not contain a single quote anywhere,
  // so a literal added to it later would fail here.
  EXPECT_FALSE(c.sql.contains(QLatin1Char('\'')));
  EXPECT_EQ(c.parametros.value(QStringLiteral("arquivonfe")).toString(), QStringLiteral("x' or '1'='1"));
  f.texto = QStringLiteral("x' or '1'='1");
  EXPECT_EQ(chaves(n, f), QList<int>{});
}

TEST_F(NotasLancadas, ColunasCalculadasENomesNaMesmaConsulta) {
  TNotasLancadas n(Dados());
  TFiltroNotas f = filtro();
  f.ignorarDatas = true;
  n.Filtra_Notas(f);
  auto& d = *n.TBNotas_Lancadas;
  struct Caso {
    int codvenda;
    const char* situacao;
    const char* pessoa;
    const char* transportadora;
    int precificado;
  };
  // Documents 1 and 19 are both kind 0, and only the status 100 of document 1 turns "NF-e" into
  // "NF-e Emitida". Documents 1 and 2 share person code 5 but must show the customer's and the
  // supplier's name respectively.
  const Caso casos[] = {{1, "NF-e Emitida", "SILVA E FILHOS", "TRANSPORTES RAPIDO", 1},
                        {2, "Compra", "SILO DISTRIBUIDORA", "", 0},
                        {8, "Compra - Importada", "SILO DISTRIBUIDORA", "", 1},
                        {4, "Venda - Cancelada", "SILVEIRA", "", 1},
                        {19, "NF-e", "", "", 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codvenda);
    // Moving the cursor is also what makes TBForn follow to the row's person, so the checks on
    // TBForn depend on this call.
    ASSERT_TRUE(d.Locate(QStringLiteral("CODVENDA"), c.codvenda));
    EXPECT_EQ(d.FieldByName(QStringLiteral("SITUACAOSTR2")).AsString(), QString::fromUtf8(c.situacao));
    EXPECT_EQ(d.FieldByName(QStringLiteral("FORNECEDOR")).AsString(), QString::fromUtf8(c.pessoa));
    EXPECT_EQ(d.FieldByName(QStringLiteral("TRANSPORTADORASTR")).AsString(),
              QString::fromUtf8(c.transportadora));
    EXPECT_EQ(d.FieldByName(QStringLiteral("PRECIFICADO")).AsInteger(), c.precificado);
    // The person of the current row.
    EXPECT_EQ(n.TBForn->IsEmpty() ? QString()
                                  : n.TBForn->FieldByName(QStringLiteral("nome_razaosocial")).AsString(),
              QString::fromUtf8(c.pessoa));
  }
  ASSERT_TRUE(d.Locate(QStringLiteral("CODVENDA"), 1));
  EXPECT_EQ(n.TBForn->FieldByName(QStringLiteral("PESSOA")).AsString(), QStringLiteral("Jurídica"));
  EXPECT_EQ(n.TBTrans->FieldByName(QStringLiteral("nome_razaosocial")).AsString(),
            QStringLiteral("TRANSPORTES RAPIDO"));
  // A missing person type gives a visible "FALTA", whereas an unknown letter gives an empty text.
  EXPECT_EQ(TNotasLancadas::TipoPessoa(QString()), QStringLiteral("FALTA"));
  EXPECT_EQ(TNotasLancadas::TipoPessoa(QStringLiteral("F")), QStringLiteral("Física"));
  EXPECT_EQ(TNotasLancadas::TipoPessoa(QStringLiteral("X")), QString());
}

// Takes one document through its whole life: created, saved, edited, saved again, deleted, and
// finally refused deletion once it is authorised.
TEST_F(NotasLancadas, NovaNotaGravaComOsPadroesEExcluirMarcaNove) {
  TNotasLancadas n(Dados());
  // "S" makes the new document kind 3, and UsuarioAtual supplies the operator stored in
  // CODOPERADOR; both are checked before the first save.
  n.TipoEntrada_Saida = QStringLiteral("S");
  n.UsuarioAtual = [] { return 4; };
  QStringList ordem;
  // Detail handlers run in the order they were registered, once each for this filter call. The
  // exact list below would fail on a swapped or a repeated call.
  n.RegistrarDetalhe([&](int) { ordem << QStringLiteral("itens"); });
  n.RegistrarDetalhe([&](int) { ordem << QStringLiteral("parcelas"); });
  int pendentes = 0;
  n.RegistrarAntesDeGravar([&] { ++pendentes; });
  TFiltroNotas f = filtro();
  // The range is today alone, so the new document must carry today's date to be found again when
  // the same filter runs after the status change.
  f.di = f.df = QDate::currentDate();
  n.Filtra_Notas(f);
  EXPECT_EQ(ordem, (QStringList{QStringLiteral("itens"), QStringLiteral("parcelas")}));
  n.NovaNota();
  auto& d = *n.TBNotas_Lancadas;
  // The key already exists before the document is saved, and it is kept here to read the row
  // straight from the database.
  const int chave = d.FieldByName(QStringLiteral("CODVENDA")).AsInteger();
  EXPECT_EQ(d.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger(), 3);
  EXPECT_EQ(d.FieldByName(QStringLiteral("CODOPERADOR")).AsInteger(), 4);
  n.GravaNota();
  EXPECT_EQ(pendentes, 1);
  const int sequencia =
      Valor(QStringLiteral("select sequenciacompra from venda where codvenda=%1").arg(chave)).toInt();
  // The first save assigns the purchase sequence. The second save, with number 777, must keep that
  // value and not draw another.
  EXPECT_GT(sequencia, 0);
  n.EditaNota();
  d.FieldByName(QStringLiteral("NOTA_NUMERO")).SetAsInteger(777);
  n.GravaNota();
  EXPECT_EQ(Valor(QStringLiteral("select sequenciacompra from venda where codvenda=%1").arg(chave)).toInt(),
            sequencia);
  EXPECT_EQ(Valor(QStringLiteral("select nota_numero from venda where codvenda=%1").arg(chave)).toInt(), 777);

  ASSERT_TRUE(d.Locate(QStringLiteral("CODVENDA"), chave));
  n.ConfereExclusao();
  // Deleting keeps the row and changes its kind to 9, so the record can still be read afterwards.
  n.ExcluiNota();
  EXPECT_EQ(Valor(QStringLiteral("select tiporegistro from venda where codvenda=%1").arg(chave)).toInt(), 9);

  // An authorised note stays as it is.
  Executa(QStringLiteral("update venda set statusnfe='150', tiporegistro=0 where codvenda=%1").arg(chave));
  // The status was changed directly in the database, so the list is filtered again; otherwise the
  // dataset would still hold the old values.
  n.Filtra_Notas(f);
  ASSERT_TRUE(d.Locate(QStringLiteral("CODVENDA"), chave));
  EXPECT_THROW(n.ConfereExclusao(), ERecusa);
  EXPECT_THROW(n.ExcluiNota(), ERecusa);
  // A refused deletion must not leave the dataset in edit state, where a later save could still
  // write the change.
  EXPECT_EQ(d.State(), zun::data::TDataSetState::dsBrowse);
  EXPECT_EQ(Valor(QStringLiteral("select tiporegistro from venda where codvenda=%1").arg(chave)).toInt(), 0);
  // Removes the row for real, because the other tests expect only the fixture's documents.
  Executa(QStringLiteral("delete from venda where codvenda=%1").arg(chave));
}

// Runs the search's SQL with different patterns. The names are compared unsorted, so their
// alphabetical order across customers and suppliers is tested too. The carrier is missing even
// from "%", as carriers are not searched.
TEST_F(NotasLancadas, PesquisaPessoaListaClientesEFornecedoresPeloNome) {
  TLXQuery q(nullptr, Dados().ZConnection1);
  q.SetSQL(SqlPesquisaPessoa());
  struct Caso {
    const char* texto;
    QStringList nomes;
  };
  const Caso casos[] = {
      {"SIL%",
       {QStringLiteral("SILO DISTRIBUIDORA"), QStringLiteral("SILVA E FILHOS"), QStringLiteral("SILVEIRA")}},
      {"X' OR '1'='1%", {}},
      {"%",
       {QStringLiteral("ANA"), QStringLiteral("BRASIL ATACADO"), QStringLiteral("SILO DISTRIBUIDORA"),
        QStringLiteral("SILVA E FILHOS"), QStringLiteral("SILVEIRA")}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // The query is closed before the parameter changes, so each case is executed again with its
    // own pattern.
    q.Close();
    q.ParamByName(QStringLiteral("NOME")).SetAsString(QString::fromLatin1(c.texto));
    q.Open();
    QStringList nomes;
    for (q.First(); !q.Eof(); q.Next()) nomes << q.FieldByName(QStringLiteral("nome")).AsString();
    EXPECT_EQ(nomes, c.nomes);
  }
  ASSERT_TRUE(q.Locate(QStringLiteral("nome"), QStringLiteral("SILO DISTRIBUIDORA")));
  // The same 2 that the filter's pessoaTipo uses for a supplier, so a chosen person can be passed
  // on to the filter.
  EXPECT_EQ(q.FieldByName(QStringLiteral("tipoid")).AsInteger(), 2);
  EXPECT_EQ(q.FieldByName(QStringLiteral("tipo")).AsString(), QStringLiteral("FORNECEDOR"));
  // Without the searches' dialog nobody is chosen.
  EXPECT_FALSE(PesquisaPessoa(QStringLiteral("SIL")).escolhida);
}

TEST_F(NotasLancadas, PainelListaComAsCoresDaSituacao) {
  struct Caso {
    int tipo;
    QColor fundo, texto;
  };
  // An empty colour is an invalid QColor, meaning that the kind sets none. Kinds 12 and 13 share
  // the yellow background and differ only in the text colour, and kind 9 has neither.
  const Caso casos[] = {{3, QColor(0xE9, 0xDF, 0x2C), {}},
                        {6, QColor(0xE9, 0xDF, 0x2C), {}},
                        {12, QColor(Qt::yellow), QColor(Qt::black)},
                        {13, QColor(Qt::yellow), {}},
                        {0, QColor(Qt::green), QColor(Qt::black)},
                        {2, QColor(Qt::green), QColor(Qt::black)},
                        {4, QColor(0xFF, 0x5E, 0x5E), QColor(Qt::black)},
                        {9, {}, {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    const TCoresSituacao cores = CoresSituacao(c.tipo);
    EXPECT_EQ(cores.fundo, c.fundo);
    EXPECT_EQ(cores.texto, c.texto);
  }

  TNotasLancadas n(Dados());
  TPainelNotas painel(n);
  // The same ten items as the kind filter, whose index is passed on as the filter's kind.
  EXPECT_EQ(painel.cbStatus->count(), 10);
  EXPECT_TRUE(painel.chkEmissao->isChecked());
  // The date boxes are one choice.
  painel.chkEntrada->click();
  EXPECT_FALSE(painel.chkEmissao->isChecked());
  EXPECT_EQ(painel.Filtro().colunaData, TColunaDataNotas::Entrada);
  painel.chkEmissao->click();
  painel.cbPesquisa->setCurrentIndex(3);
  EXPECT_EQ(painel.lbPesquisa->text(), QStringLiteral("Chave da Nfe"));
  // Goes back to searching by number, so that 999999 below is looked up as a document number and
  // not as a key.
  painel.cbPesquisa->setCurrentIndex(0);
  painel.DI->setDate(kHoje.addDays(-31));
  painel.DF->setDate(kHoje);
  painel.resize(1100, 520);
  // A child of a hidden window always reports isVisible() as false, so the panel must be shown
  // before the "no documents" label is checked.
  painel.show();
  painel.edPesquisa->setText(QStringLiteral("999999"));
  painel.Filtra_Notas();
  EXPECT_TRUE(painel.lbSemNotas->isVisible());
  painel.edPesquisa->clear();
  painel.Filtra_Notas();
  EXPECT_FALSE(painel.lbSemNotas->isVisible());
  ASSERT_EQ(painel.grdNotas->model()->columnCount(), 11);
  QStringList titulos;
  for (int c = 0; c < 11; ++c) titulos << painel.grdNotas->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titulos, (QStringList{QStringLiteral("Situação"), QStringLiteral("Número"),
                                  QStringLiteral("Fornecedor/Cliente"), QStringLiteral("Emissão"),
                                  QStringLiteral("Hora"), QStringLiteral("Saída"), QStringLiteral("Total"),
                                  QStringLiteral("Importação"), QStringLiteral("Status NFe"),
                                  QStringLiteral("Chave NFe"), QStringLiteral("Precificado")}));
  // Thirteen is the length of the unfiltered list in FiltraNotas, since the panel now has the same
  // dates and an empty search.
  EXPECT_EQ(painel.grdNotas->model()->rowCount(), 13);
  auto* m = painel.grdNotas->model();
  QStringList totais;
  for (int r = 0; r < m->rowCount(); ++r) totais << m->index(r, 6).data().toString();
  EXPECT_TRUE(totais.contains(QStringLiteral("250,50"))) << totais.join(QLatin1Char(' ')).toStdString();
  // Seconds are dropped from the stored 10:30:00. All fixture rows have the same time, so it
  // doesn't matter which document comes first.
  EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("10:30"));
  const QString pasta = QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-30");
  // Saving a picture doesn't create folders, so the path is made first.
  QDir().mkpath(pasta);
  EXPECT_TRUE(painel.grab().save(pasta + QStringLiteral("/lista-notas.png")));
}

TEST_F(NotasLancadas, CabecalhoCFOPBloqueioEItens) {
  // Matching on the code lets this statement run again on the same database without a duplicate.
  Executa(QStringLiteral(
      "update or insert into cefop (codcefop, descricao, obs) values (5102, 'VENDA DE MERCADORIA', "
      "'Texto do CFOP') matching (codcefop)"));
  TNotasLancadas n(Dados());
  TPainelCabecalho cab(n);
  int aberturas = 0;
  // Stands in for the picker dialog: it counts the openings, expects an empty search text and
  // answers with the code inserted above.
  cab.PickerCFOP = [&](const QString& pesquisa) {
    ++aberturas;
    EXPECT_EQ(pesquisa, QString());
    return 5102;
  };
  TFiltroNotas f = filtro();
  f.ignorarDatas = true;
  n.Filtra_Notas(f);
  auto& d = *n.TBNotas_Lancadas;
  // The value is set behind the dataset's back, so the second filter call is needed to load it
  // before the check box can follow it.
  Executa(QStringLiteral("update venda set somaicmstotalnota = 1 where codvenda = 4"));
  n.Filtra_Notas(f);
  ASSERT_TRUE(d.Locate(QStringLiteral("CODVENDA"), 4));
  EXPECT_TRUE(cab.chkTotalizarICMSXX->isChecked());
  // isHidden() reports a child hidden explicitly, so it means something even though the panel has
  // not been shown yet.
  EXPECT_TRUE(cab.chkTotalizarICMSXX->isHidden());
  ASSERT_TRUE(d.Locate(QStringLiteral("CODVENDA"), 3));
  EXPECT_FALSE(cab.chkTotalizarICMSXX->isChecked());
  // Choosing a CFOP writes to the current row, so it must be in edit state. The "X" is there to
  // show that the CFOP's text is appended on a new line and doesn't replace the notes.
  d.Edit();
  d.FieldByName(QStringLiteral("OBSERVACOES")).SetAsString(QStringLiteral("X"));
  cab.show();
  // Esc, Tab and F5 move on without the picker; a letter opens it.
  for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_F5}) QTest::keyClick(cab.edCEFOP, k);
  EXPECT_EQ(aberturas, 0);
  QTest::keyClick(cab.edCEFOP, Qt::Key_A);
  EXPECT_EQ(aberturas, 1);
  EXPECT_EQ(d.FieldByName(QStringLiteral("CEFOP")).AsInteger(), 5102);
  EXPECT_EQ(d.FieldByName(QStringLiteral("NATUREZAOPERACAO")).AsString(),
            QStringLiteral("VENDA DE MERCADORIA"));
  EXPECT_EQ(d.FieldByName(QStringLiteral("OBSERVACOES")).AsString(), QStringLiteral("X\r\nTexto do CFOP"));
  EXPECT_EQ(cab.edCEFOP->text(), QStringLiteral("5102"));
  // Purchase or sale while editing sets the kind; the justification follows the emission form.
  cab.edVendaCompra->setCurrentIndex(0);
  // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
  // test emits it. The kind then goes from 3 to 6.
  Q_EMIT cab.edVendaCompra->activated(0);
  EXPECT_EQ(d.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger(), 6);
  cab.cbFormaEmissao->setCurrentIndex(1);
  EXPECT_TRUE(cab.pnJustificativa->isVisible());
  cab.cbFormaEmissao->setCurrentIndex(0);
  EXPECT_FALSE(cab.pnJustificativa->isVisible());
  cab.btnLimpaCFOP1->click();
  EXPECT_TRUE(d.FieldByName(QStringLiteral("CEFOP")).IsNull());
  {
    zuntest::TRoteiroUI ui;
    ui.Responder(1);
    // With the CFOP just cleared, moving on to the items is refused with exactly one message; its
    // trailing space is part of the expected text.
    EXPECT_FALSE(cab.VaiParaItens());
    EXPECT_EQ(
        ui.Mensagens(),
        QStringList{QStringLiteral("Está faltando o CFOP da nota, lance ele antes de incluir produtos. ")});
  }
  // Drops the edits made above, so document 3 keeps its fixture values.
  d.Cancel();

  cab.BloqueiaCabecalho(true);
  EXPECT_FALSE(cab.edCEFOP->isEnabled());
  EXPECT_FALSE(cab.edFornecedorCliente->isEnabled());
  EXPECT_FALSE(cab.edEntradaSaida->isEnabled());
  // The second argument exempts the entry/exit date from the lock, while the other fields, such as
  // the notes, stay disabled.
  cab.BloqueiaCabecalho(true, true);
  EXPECT_TRUE(cab.edEntradaSaida->isEnabled());
  EXPECT_FALSE(cab.mmObservacoes->isEnabled());
  cab.BloqueiaCabecalho(false);
  EXPECT_TRUE(cab.edCEFOP->isEnabled());
}
