// The stock-entries browser on a fixture with every kind of document: the template and title of
// each report type, the kinds of an entry only, the situation and supplier conditions (a name
// with a quote), the same rows on a second print, a missing template, and the pages printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/report/frmpreview.h"
#include "core/report/modelorelatorio.h"
#include "core/rqdados.h"
#include "registry/formularioscadastros.h"
#include "registry/pickers/frmrq_selecionarentradas.h"
#include "registry/pickers/selecionarentradas.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using F = TSelecionarEntradas;

class SelecionarEntradas : public zuntest::DadosSuite {
 public:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Executa(
        QStringLiteral("insert into FORNECEDORES (COD_FORN, NOME_RAZAOSOCIAL, CPF_CNPJ) values (1, 'ATACADO "
                       "BOM PRECO', '11.222.333/0001-81')"));
    Executa(
        QStringLiteral("insert into FORNECEDORES (COD_FORN, NOME_RAZAOSOCIAL, CPF_CNPJ) values (2, "
                       "'FRIGORIFICO D''AVILA', '111.444.777-35')"));
    Executa(QStringLiteral("insert into UNIDADES (CODUNIDADE, UNIDADE) values (1, 'KG')"));
    // One document of every kind on 10/03/2026 (kind 1 is a sale, kind 0 an issued note), one
    // entry out of the period and one of another store.
    for (int t : {0, 1, 2, 3, 5, 6, 12, 13})
      Executa(
          QStringLiteral("insert into VENDA (CODVENDA, TIPOREGISTRO, COD_CLI, CODLOJA, NOTA_EMISSAO_DATA, "
                         "NOTA_NUMERO, VALORTOTALNOTA) values (%1, %2, %3, %4, '2026-03-10', %1, %5)")
              .arg(100 + t)
              .arg(t)
              .arg(t == 2 ? 2 : 1)
              .arg(t == 3 ? QStringLiteral("null") : QStringLiteral("0"))
              .arg(t * 10 + 1));
    Executa(
        QStringLiteral("insert into VENDA (CODVENDA, TIPOREGISTRO, COD_CLI, CODLOJA, NOTA_EMISSAO_DATA, "
                       "NOTA_NUMERO, VALORTOTALNOTA) values (200, 2, 2, 0, '2026-04-01', 200, 999)"));
    Executa(
        QStringLiteral("insert into VENDA (CODVENDA, TIPOREGISTRO, COD_CLI, CODLOJA, NOTA_EMISSAO_DATA, "
                       "NOTA_NUMERO, VALORTOTALNOTA) values (201, 2, 2, 7, '2026-03-10', 201, 888)"));
    const char* itens[] = {"(102, 1, 55, 'PICANHA', 2, 10, 20, 1)", "(102, 2, 56, 'ALCATRA', 1.5, 30, 45, 1)",
                           "(101, 1, 57, 'VENDIDO', 1, 1, 1, null)", "(112, 1, 58, 'ARROZ', 3, 5, 15, null)"};
    for (const char* i : itens)
      Executa(QStringLiteral("insert into PRODVENDA (CODVENDA, INDICEVENDA, CODPRODUTO, NOME, QUANTIDADE, "
                             "PRECOCUSTO, TOTAL, CODUNIDADE, CODPDV, CODMOVPDV, DATAVENDA) values ") +
              QString::fromLatin1(i).chopped(1) + QStringLiteral(", 0, 0, '2026-03-10')"));
  }
  void SetUp() override {
    Dados().varcodigolojaatual = 0;
    // The program's templates in its folder "rel".
    QDir(Pasta()).mkpath(QStringLiteral("rel"));
    for (const char* m : {"notaseresumidas.xml", "relatorioentradares.xml", "relatorioentradadet.xml"}) {
      const QString destino = Pasta() + QStringLiteral("/rel/") + QLatin1String(m);
      QFile::remove(destino);
      QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/apps/zunnfe/rel/") + QLatin1String(m), destino);
    }
  }
  static F::TFiltro Filtro(int tipo, int situacao = F::seTodas, int fornecedor = 0,
                           const QString& nome = {}) {
    F::TFiltro f;
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    f.tipo = tipo;
    f.situacao = situacao;
    f.fornecedor = fornecedor;
    f.nomeFornecedor = nome;
    return f;
  }
  // The printed rows of a report type for the filter, each as its cells joined by "|".
  static QStringList Linhas(F& e, const F::TFiltro& f) {
    TRelatorio r = CarregarModeloRelatorio(LocalizarModeloRelatorio(F::Modelo(f.tipo)));
    e.Abrir(f);
    e.Ligar(r, f);
    QStringList l;
    for (const QStringList& c : r.Preparar().Linhas.Linhas) l << c.join(QLatin1Char('|'));
    return l;
  }
  static QStringList Coluna(TLXQuery& q, const char* campo) {
    QStringList c;
    for (q.First(); !q.Eof(); q.Next()) c << q.FieldByName(QLatin1String(campo)).AsString().trimmed();
    return c;
  }
};

TEST_F(SelecionarEntradas, ModelosTitulosESituacoes) {
  const struct {
    int tipo;
    const char* arquivo;
    const char* titulo;
  } tipos[] = {
      {F::trTotais, "rel/notaseresumidas.xml",
       "Entrada no estoque com totais no período de 01/03/2026 à 31/03/2026 "},
      {F::trResumido, "rel/relatorioentradares.xml",
       "Entradas no estoque resumidas no período de 01/03/2026 à 31/03/2026 "},
      {F::trDetalhado, "rel/relatorioentradadet.xml",
       "Entradas no estoque detalhadas no período de 01/03/2026 à 31/03/2026 "},
  };
  for (const auto& t : tipos) {
    EXPECT_TRUE(LocalizarModeloRelatorio(F::Modelo(t.tipo)).endsWith(QLatin1String(t.arquivo))) << t.arquivo;
    EXPECT_EQ(F::Titulo(Filtro(t.tipo)), QString::fromUtf8(t.titulo));
  }
  EXPECT_EQ(F::Titulo(Filtro(F::trDetalhado, F::seConfirmadas, 2, QStringLiteral("FRIGORIFICO D'AVILA"))),
            QStringLiteral("Entradas no estoque detalhadas no período de 01/03/2026 à 31/03/2026  entrada "
                           "confirmada do fornecedor FRIGORIFICO D'AVILA"));
  EXPECT_TRUE(
      F::Titulo(Filtro(F::trResumido, F::seOrcamentos)).endsWith(QStringLiteral("31/03/2026  em orçamento")));
  const QStringList situacoes = {F::Situacao(0),  F::Situacao(1),  F::Situacao(2),
                                 F::Situacao(3),  F::Situacao(5),  F::Situacao(6),
                                 F::Situacao(12), F::Situacao(13), F::Situacao(4)};
  EXPECT_EQ(situacoes, (QStringList{"", "", "Entrada", "Orçamento", "Cancelada", "Orçamento", "NFe Importada",
                                    "Venda Importada", ""}));
}

TEST_F(SelecionarEntradas, SoEntradasDaLojaEDoPeriodo) {
  F e(Dados());
  // The six kinds of an entry of this store (a store left empty counts as 0), never the sale nor
  // the issued note, nor the entry of another store or of April.
  // Ordered by issue date, then supplier: ATACADO before FRIGORIFICO on the same day.
  e.Abrir(Filtro(F::trResumido));
  EXPECT_EQ(Coluna(*e.NotasLancadas, "COD_NOTA_ENT"),
            (QStringList{"103", "105", "106", "112", "113", "102"}));
  EXPECT_EQ(
      Coluna(*e.NotasLancadas, "SITUACAO"),
      (QStringList{"Orçamento", "Cancelada", "Orçamento", "NFe Importada", "Venda Importada", "Entrada"}));

  // "Totais": per situation and supplier, by supplier name then situation; both quotes together.
  e.Abrir(Filtro(F::trTotais));
  QStringList totais;
  for (e.TotaisNota->First(); !e.TotaisNota->Eof(); e.TotaisNota->Next())
    totais << e.TotaisNota->FieldByName(QStringLiteral("NOMERAZAOSOCIAL")).AsString() + QLatin1Char('/') +
                  e.TotaisNota->FieldByName(QStringLiteral("SITUACAO")).AsString() + QLatin1Char('/') +
                  e.TotaisNota->FieldByName(QStringLiteral("CPFCNPJ")).AsString() + QLatin1Char('/') +
                  QString::number(e.TotaisNota->FieldByName(QStringLiteral("TOTALDANOTA")).AsFloat());
  EXPECT_EQ(totais, (QStringList{"ATACADO BOM PRECO/Cancelada/11.222.333/0001-81/51",
                                 "ATACADO BOM PRECO/NFe Importada/11.222.333/0001-81/121",
                                 "ATACADO BOM PRECO/Orçamento/11.222.333/0001-81/92",
                                 "ATACADO BOM PRECO/Venda Importada/11.222.333/0001-81/131",
                                 "FRIGORIFICO D'AVILA/Entrada/111.444.777-35/21"}));

  // "Detalhado": each note with its items (a note without items still shows), never the sale's.
  e.Abrir(Filtro(F::trDetalhado));
  EXPECT_EQ(Coluna(*e.ProdNotasENtrada, "NOME"),
            (QStringList{"", "", "", "ARROZ", "", "PICANHA", "ALCATRA"}));
  EXPECT_EQ(Coluna(*e.ProdNotasENtrada, "UNIDADE"), (QStringList{"", "", "", "", "", "KG", "KG"}));
  EXPECT_EQ(Coluna(*e.ProdNotasENtrada, "COD_NOTA_ENT"),
            (QStringList{"103", "105", "106", "112", "113", "102", "102"}));
}

TEST_F(SelecionarEntradas, SituacaoEFornecedorFiltramEDuasImpressoesDaoAsMesmasLinhas) {
  F e(Dados());
  e.Abrir(Filtro(F::trResumido, F::seConfirmadas));
  EXPECT_EQ(Coluna(*e.NotasLancadas, "COD_NOTA_ENT"), QStringList{"102"});
  e.Abrir(Filtro(F::trResumido, F::seOrcamentos));
  EXPECT_EQ(Coluna(*e.NotasLancadas, "COD_NOTA_ENT"), (QStringList{"103", "106"}));
  // A supplier whose name holds a quote: bound, and only in the title.
  e.Abrir(Filtro(F::trResumido, F::seTodas, 2, QStringLiteral("FRIGORIFICO D'AVILA")));
  EXPECT_EQ(Coluna(*e.NotasLancadas, "CPFCNPJ"), QStringList{"111.444.777-35"});
  e.Abrir(Filtro(F::trTotais, F::seOrcamentos, 1, QStringLiteral("ATACADO BOM PRECO")));
  ASSERT_EQ(e.TotaisNota->RecordCount(), 1);
  EXPECT_EQ(e.TotaisNota->FieldByName(QStringLiteral("TOTALDANOTA")).AsFloat(), 92);

  const QStringList primeira = Linhas(e, Filtro(F::trDetalhado, F::seConfirmadas, 2, QStringLiteral("D'A")));
  EXPECT_EQ(Linhas(e, Filtro(F::trDetalhado, F::seConfirmadas, 2, QStringLiteral("D'A"))), primeira);
  EXPECT_TRUE(primeira.join(QLatin1Char('\n')).contains(QStringLiteral("PICANHA")));
  EXPECT_EQ(Linhas(e, Filtro(F::trTotais)), Linhas(e, Filtro(F::trTotais)));
  // A wider filter after a narrow one: no condition stays behind, and the kept statements are
  // the design's.
  const QString notas = e.SqlNotas();
  e.Abrir(Filtro(F::trResumido));
  EXPECT_EQ(e.NotasLancadas->RecordCount(), 6);
  EXPECT_EQ(e.SqlNotas(), notas);
  EXPECT_FALSE(notas.contains(QLatin1String(":fornecedor")));
}

TEST_F(SelecionarEntradas, FormImprimeNoPreviewOuAvisaSemModelo) {
  // Opened by its class name, as the workbench reaches it.
  RegistrarFormulariosCadastros();
  zuntest::TRoteiroUI ui;
  QTemporaryDir pdfs;
  const QString paginas = qEnvironmentVariable("ZUN_CAPTURAS");
  QString titulo;
  QStringList linhas;
  auto preview = [&](const QString& nome) {
    return [&, nome](QDialog& d) {
      auto& p = dynamic_cast<tfrmpreview&>(d);
      titulo = p.Relatorio().Variaveis.value(QStringLiteral("TITULO"));
      linhas.clear();
      for (const QStringList& c : p.Relatorio().Preparar().Linhas.Linhas) linhas << c.join(QLatin1Char('|'));
      const QString pdf =
          (paginas.isEmpty() ? pdfs.path() : paginas) + QLatin1Char('/') + nome + QStringLiteral(".pdf");
      EXPECT_TRUE(p.ExportaPara(QStringLiteral("pdf"), pdf));
      // The whole title on the page (the PDF's text joins blanks and writes "fi" as one glyph).
      const QString texto = zuntest::pdf::textoDoPdf(pdf).replace(QChar(0xFB01), QStringLiteral("fi"));
      EXPECT_TRUE(texto.simplified().contains(titulo.simplified())) << nome.toStdString();
      return int(QDialog::Accepted);
    };
  };
  std::unique_ptr<QWidget> criado(TRegistroFormularios::Criar(QStringLiteral("tfrmrq_selecionarentradas")));
  auto& f = dynamic_cast<tfrmrq_selecionarentradas&>(*criado);
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Selecionar Entradas"));
  EXPECT_TRUE(f.rbTodas->isChecked());
  EXPECT_TRUE(f.rbTotais->isChecked());
  EXPECT_EQ(f.dtInicio->date(), QDate::currentDate());
  EXPECT_EQ(f.cbFornecedor->itemText(0), QStringLiteral("< Todos Fornecedores >"));
  EXPECT_EQ(f.cbFornecedor->itemText(2), QStringLiteral("FRIGORIFICO D'AVILA"));
  // A period of one day includes the documents of that day.
  f.dtInicio->setDate(QDate(2026, 3, 10));
  f.dtFim->setDate(QDate(2026, 3, 10));
  f.rbDetalhado->setChecked(true);
  zuntest::Captura(f, QStringLiteral("selecionar_entradas"));
  ui.Responder(preview(QStringLiteral("entradas_detalhado")));
  QTest::keyClick(&f, Qt::Key_F8);
  EXPECT_EQ(titulo, QStringLiteral("Entradas no estoque detalhadas no período de 10/03/2026 à 10/03/2026 "));
  EXPECT_TRUE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("ALCATRA")));
  EXPECT_FALSE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("VENDIDO")));
  // Each note's heading carries its own value, also for a note without items.
  EXPECT_TRUE(linhas.filter(QStringLiteral("Nota 103"))
                  .value(0)
                  .split(QLatin1Char('|'))
                  .contains(QStringLiteral("31,00")));
  EXPECT_EQ(f.result(), QDialog::Accepted);

  // "Notas Confirmadas" of the supplier with a quote, then the totals, each in a fresh dialog.
  for (const auto& [tipo, nome] : {std::pair{1, "entradas_resumido"}, std::pair{0, "entradas_totais"}}) {
    tfrmrq_selecionarentradas g(nullptr, &Dados());
    g.show();
    g.dtInicio->setDate(QDate(2026, 3, 1));
    g.dtFim->setDate(QDate(2026, 3, 31));
    (tipo == 1 ? g.rbResumido : g.rbTotais)->setChecked(true);
    if (tipo == 1) {
      g.rbConfirmadas->setChecked(true);
      g.cbFornecedor->setCurrentIndex(2);
    }
    ui.Responder(preview(QLatin1String(nome)));
    g.btImprimir->click();
    if (tipo == 1) {
      EXPECT_EQ(titulo, QStringLiteral("Entradas no estoque resumidas no período de 01/03/2026 à 31/03/2026  "
                                       "entrada confirmada do fornecedor FRIGORIFICO D'AVILA"));
      EXPECT_EQ(linhas.filter(QStringLiteral("FRIGORIFICO")).size(), 1);
    } else {
      EXPECT_TRUE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("131,00")));
    }
  }

  // Without its template: the warning, nothing printed, and the dialog closes as after a print.
  QFile::remove(Pasta() + QStringLiteral("/rel/relatorioentradares.xml"));
  ui.Limpar();
  ui.Responder(mrOk);
  tfrmrq_selecionarentradas h(nullptr, &Dados());
  h.show();
  h.rbResumido->setChecked(true);
  h.btImprimir->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("o arquivo deste relatório não foi encontrado")});
  EXPECT_EQ(ui.Vistos().size(), 1);
  EXPECT_FALSE(h.isVisible());

  // Esc closes refused; the opener shows the browser modally.
  tfrmrq_selecionarentradas k(nullptr, &Dados());
  k.show();
  QTest::keyClick(&k, Qt::Key_Escape);
  EXPECT_EQ(k.result(), QDialog::Rejected);
  ui.Limpar();
  ui.Responder([](QDialog& d) { return d.windowTitle() == QStringLiteral("Selecionar Entradas") ? 0 : 1; });
  AbreSelecionarEntradas();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos().first().classe, QStringLiteral("tfrmrq_selecionarentradas"));
  EXPECT_EQ(ui.Vistos().first().resposta.toInt(), 0);
}

}  // namespace
