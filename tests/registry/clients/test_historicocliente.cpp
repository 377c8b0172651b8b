// A client's purchase history and reports: the period by hour, the instalment boxes, the notes,
// the purchase dialog (never closed by "&Imprimir"), the quick search without blocked clients, the
// birthday and status lists, and the client file of a legal person.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>

#include "core/lxquery.h"
#include "core/report/frmpreview.h"
#include "core/report/janelapreview.h"
#include "core/rqdados.h"
#include "registry/clients/fichacliente.h"
#include "registry/clients/frmrq_fast_cliente.h"
#include "registry/clients/frmsel_relclientes.h"
#include "registry/clients/historicocliente.h"
#include "registry/clients/paginahistorico.h"
#include "registry/people/frmrelaniversarios.h"
#include "registry/people/relatoriopessoa.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Checks a client's history object, its page, the purchase dialog, the quick search, the reports
// and the client file against one small set of rows that SetUp writes again before each test,
// dated around kDia. The current row of the sales query decides which items, instalments and
// "current sale" boxes are seen, so the tests place that cursor before reading them. Replies to
// message boxes and modal previews are queued in TRoteiroUI before the call that opens them.
// Reports are judged by the rows of their datasets and, for several, by the text of an exported
// PDF.
const QDate kDia(2026, 3, 10);

class HistoricoCliente : public zuntest::DadosSuite {
 protected:
  // The expected texts in the tests are sums of these rows, so changing an amount, a date or a
  // flag here shifts several tests at once.
  void SetUp() override {
    for (const char* t : {"clientes", "cidades", "venda", "prodvenda", "contaspr", "contasreceber", "pdv"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // PeriodoPorHoraQuadrosETotais turns this flag on, so it goes back to 0 here;
    // PaginaNotasEBalcao expects the hour fields hidden.
    Executa(QStringLiteral("update confsistema set filtroporhora = 0"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (1, 'CURITIBA', 'PR')"));
    Executa(QStringLiteral("insert into pdv (codpdv, nome) values (1, 'CAIXA 1')"));
    // 10 active; 11 blocked; 12 deactivated (legal person); 13 with ATIVO null.
    const char* clientes[] = {"(10, 'ANA SILVA', 'F', 0, 0, '1980-03-05', '4133', '4199', 1)",
                              "(11, 'BRUNO BLOQUEADO', 'F', 0, 1, '1975-03-20', '4144', null, 1)",
                              "(12, 'CASA DESATIVADA LTDA', 'J', 1, 0, '1990-03-01', null, '4188', null)",
                              "(13, 'DORA ANTIGA', 'F', null, 0, '1970-07-07', null, null, 1)"};
    // The fourth value of each tuple goes to ATIVO, where 1 marks a deactivated client, and the
    // fifth to BLOQUEADO. Three birthdays fall in March, on days 5, 20 and 1, and one in July,
    // which gives the birthday list both an order and an exclusion to prove.
    for (const char* c : clientes)
      Executa(QStringLiteral(
                  "insert into clientes (cod_cli, nome_razaosocial, fisica_juridica, ativo, bloqueado, "
                  "datanascimento, fone_comercial, fone_celular, cod_cidade) values ") +
              QLatin1String(c));
    // Sales of client 10: one of the day at 23:30 with two items and instalments, one cancelled the
    // day before, one of supplier 10 (TIPOCLIFORN 0) that never counts.
    venda(100, 10, "2026-03-10", "23:30:00", 150, 0, 1);
    venda(101, 10, "2026-03-09", "10:00:00", 40, 1, 1);
    // This sale lies on the same day and within the hours of the periods tested, so neither date
    // nor time can explain its absence from the lists. Its 999 would also stand out in a wrong
    // total.
    venda(102, 10, "2026-03-10", "09:00:00", 999, 0, 0);
    Executa(QStringLiteral("delete from produtos"));
    Executa(QStringLiteral("insert into produtos (codproduto, codigo, nome) values (1, '789', 'ARROZ')"));
    Executa(QStringLiteral("insert into produtos (codproduto, codigo, nome) values (2, '790', 'FEIJAO')"));
    // Item 1 costs 100 and stands; item 2 costs 50 and is cancelled. Together they make the 150 of
    // sale 100, so a cancelled item must still appear in the lists, marked as such.
    for (int i : {1, 2})
      Executa(QStringLiteral(
                  "insert into prodvenda (codvenda, codpdv, codmovpdv, datavenda, indicevenda, codproduto, "
                  "nome, precovenda, quantidade, total, cancelado) values (100, 1, 0, '2026-03-10', %1, %1, "
                  "'%2', %3, 1, %3, %4)")
                  .arg(i)
                  .arg(i == 1 ? QStringLiteral("ARROZ") : QStringLiteral("FEIJAO"))
                  .arg(i == 1 ? 100 : 50)
                  .arg(i == 1 ? 0 : 1));
    // The due dates in 2000 and 2999 keep "overdue" and "to fall due" stable whatever day the test
    // runs. Sale 100 has 60 + 40 = 100 left to pay, and the 25 of sale 101 brings all sales to
    // 125.
    parcela(1, 100, 1, "2026-01-10", 50);  // paid
    parcela(2, 100, 0, "2000-01-01", 60);  // open, overdue
    parcela(3, 100, 0, "2999-01-01", 40);  // open, to fall due
    parcela(4, 101, 0, "2999-02-01", 25);  // another sale
    // One open and one settled receivable for client 12: the client file has to show 70, not the
    // 100 of both.
    Executa(
        QStringLiteral("insert into contasreceber (cod_c_r, cod_cli, valor, quitado) values (1, 12, 70, 0)"));
    Executa(
        QStringLiteral("insert into contasreceber (cod_c_r, cod_cli, valor, quitado) values (2, 12, 30, 1)"));
  }
  // One row feeds both the sales list and the notes list: %1 is the sale code and the note number,
  // %2 fills both client columns, %3 both dates and %5 both totals. The two strings go into a
  // single arg call, which fills %3 and %4 in one pass.
  static void venda(int cod, int cli, const char* data, const char* hora, double total, int cancelada,
                    int tipo) {
    Executa(QStringLiteral(
                "insert into venda (codvenda, cod_cli, datavenda, horavenda, valortotal, cancelada, "
                "codpdv, tipocliforn, codcliente, emissao, numeronota, valortotaldanota) values (%1, %2, "
                "'%3', '%4', %5, %6, 1, %7, %2, '%3', %1, %5)")
                .arg(cod)
                .arg(cli)
                .arg(QLatin1String(data), QLatin1String(hora))
                .arg(total)
                .arg(cancelada)
                .arg(tipo));
  }
  // The instalment hangs on its sale through CODORIGEM and belongs to client 10 by the fixed
  // COD_FORN. A fechou of 1 makes it paid, whatever its due date; with 0 the due date decides
  // between overdue and to fall due.
  static void parcela(int cod, int venda, int fechou, const char* vencimento, double total) {
    Executa(QStringLiteral(
                "insert into contaspr (codconta, cod_forn, codorigem, rd, fechoucaixa, vencimento_data, "
                "valor, total, tipocliforn) values (%1, 10, %2, 0, %3, '%4', %5, %5, 1)")
                .arg(cod)
                .arg(venda)
                .arg(fechou)
                .arg(QLatin1String(vencimento))
                .arg(total));
  }
  // Walks the query itself, so the caller's cursor is moved and no longer on the row it had. Call
  // Last, First or PosicionarVenda afterwards before anything that depends on the current sale. An
  // empty query gives an empty list.
  static QStringList coluna(TLXQuery& q, const char* campo) {
    QStringList r;
    for (q.First(); !q.Eof(); q.Next()) r << q.FieldByName(QLatin1String(campo)).AsString();
    return r;
  }
  static QStringList coluna(const QString& sql, const QVariantMap& p, const char* campo) {
    auto q = ConsultaRelatorio(sql, p);
    return coluna(*q, campo);
  }
};

TEST_F(HistoricoCliente, PeriodoPorHoraQuadrosETotais) {
  Executa(QStringLiteral("update confsistema set filtroporhora = 1"));
  THistoricoCliente h(Dados());
  ASSERT_TRUE(h.FiltroPorHora());
  // From 9 March 00:00 to 10 March 23:59, which covers both sales of the client, at 10:00 on the
  // first day and 23:30 on the second.
  TPeriodoHistorico p{kDia.addDays(-1), kDia, QTime(0, 0), QTime(23, 59), true};
  h.CarregarVendas(10, p);
  // The end minute 23:59 takes the sale at 23:30 of the end date; 23:00 does not.
  EXPECT_EQ(coluna(*h.TBVendas, "CODVENDA"), (QStringList{"101", "100"}));
  EXPECT_EQ(coluna(*h.TBVendas, "CANCELADA"), (QStringList{"SIM", "NÃO"}));
  p.horaFim = QTime(23, 0);
  h.CarregarVendas(10, p);
  EXPECT_EQ(coluna(*h.TBVendas, "CODVENDA"), QStringList{"101"});

  p.horaFim = QTime(23, 59);
  h.CarregarVendas(10, p);
  // The rows come in date order, 101 then 100, so Last selects sale 100, the one with items and
  // instalments.
  h.TBVendas->Last();
  ASSERT_EQ(h.VendaAtual(), 100);
  EXPECT_EQ(coluna(*h.TBItens, "PRODUTO"), (QStringList{"ARROZ", "FEIJAO"}));
  EXPECT_EQ(coluna(*h.TBItens, "CANCELADO"), (QStringList{"NÃO", "SIM"}));
  // Instalments 1 to 3; the fourth belongs to sale 101 and must stay out while sale 100 is
  // current.
  EXPECT_EQ(h.TBParcelas->RecordCount(), 3);
  const TQuadroParcelas atual = h.ParcelasVendaAtual();
  EXPECT_EQ(atual.pagas.Texto(), QStringLiteral("(1) R$ 50,00"));
  EXPECT_EQ(atual.vencidas.Texto(), QStringLiteral("(1) R$ 60,00"));
  EXPECT_EQ(atual.aVencer.Texto(), QStringLiteral("(1) R$ 40,00"));
  // Overdue plus to fall due: 60 + 40 = 100 in two instalments. The paid 50 is left out.
  EXPECT_EQ(atual.totalAPagar.Texto(), QStringLiteral("(2) R$ 100,00"));
  // The same boxes over every sale of the client: to fall due becomes 40 + 25 = 65, and the amount
  // to pay 60 + 65 = 125 in three instalments.
  const TQuadroParcelas todas = h.ParcelasTodas();
  EXPECT_EQ(todas.aVencer.Texto(), QStringLiteral("(2) R$ 65,00"));
  EXPECT_EQ(todas.totalAPagar.Texto(), QStringLiteral("(3) R$ 125,00"));
  // The period's totals over its dates; the supplier's purchase never counts.
  EXPECT_EQ(h.TotalPeriodo().Texto(), QStringLiteral("(2) R$ 190,00"));
  // The cancelled 40 is already inside the 190 of the period (150 + 40), so the two totals overlap
  // and must not be added.
  EXPECT_EQ(h.TotalCancelado().Texto(), QStringLiteral("(1) R$ 40,00"));

  // A sale without instalments: "(0) " and zero everywhere in "Venda Atual".
  h.TBVendas->First();
  ASSERT_EQ(h.VendaAtual(), 101);
  // The delete comes after the cursor reached sale 101. A box worked out at the move would still
  // show 25, so zero proves that the sums are read when asked for.
  Executa(QStringLiteral("delete from contaspr where codorigem = 101"));
  for (const TSomaParcelas& s : {h.ParcelasVendaAtual().pagas, h.ParcelasVendaAtual().totalAPagar})
    EXPECT_EQ(s.Texto(), QStringLiteral("(0) R$ 0,00"));
}

TEST_F(HistoricoCliente, PaginaNotasEBalcao) {
  zuntest::TRoteiroUI ui;
  THistoricoCliente h(Dados());
  TPaginaHistorico pagina(nullptr, h);
  // The page asks for its client through this callback, so it is set before the first search
  // button is clicked.
  pagina.Cliente = [] { return 10; };
  EXPECT_FALSE(pagina.edHoraInicio->isVisibleTo(&pagina));
  pagina.edInicio->setDate(kDia.addDays(-1));
  pagina.edFim->setDate(kDia);
  // With the hour filter off the search goes by whole days, and the sale at 23:30 of the end date
  // is found without an hour being set.
  pagina.btPesquisarPDV->click();
  EXPECT_EQ(h.TBVendas->RecordCount(), 2);
  EXPECT_EQ(pagina.lbTotalPeriodo->text(), QStringLiteral("(2) R$ 190,00"));

  // 8 to 18 February, before either sale, so the notes search has nothing to find and must say so.
  pagina.edInicioNFe->setDate(kDia.addDays(-30));
  pagina.edFimNFe->setDate(kDia.addDays(-20));
  // The reply is queued first because click runs the handler at once, and the message box opens
  // before click returns.
  ui.Responder(mrOk);
  pagina.btPesquisarNFe->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Nenhum Registro de Venda Encontrado Nesse Período"});
  // Drops the recorded message, so the isEmpty check below speaks of the second search alone.
  ui.Limpar();
  pagina.edFimNFe->setDate(kDia);
  pagina.btPesquisarNFe->click();
  EXPECT_TRUE(ui.Mensagens().isEmpty());
  EXPECT_EQ(coluna(*h.TBNotas, "CODVENDA"), (QStringList{"101", "100"}));
  h.TBNotas->Last();
  // The notes' items spell the word "NAO" without the tilde, while the sales' items give "NÃO";
  // text compared with one query does not match the other.
  EXPECT_EQ(coluna(*h.TBItensNota, "CANCELADO"), (QStringList{"NAO", "SIM"}));

  ui.Responder(mrOk);
  pagina.btPesquisarBalcao->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Esta Função Não Está Disponivel!!"});
}

TEST_F(HistoricoCliente, DialogoDeComprasFicaAbertoEImprime) {
  zuntest::TRoteiroUI ui;
  TfrmSel_RelClientes d;
  d.show();
  // Start and end on the same day: sale 100 is listed, and sale 101 of the day before is not.
  d.Abrir(10, QStringLiteral("ANA SILVA"), kDia, kDia);
  EXPECT_EQ(d.lbCliente->text(), QStringLiteral("ANA SILVA"));
  EXPECT_EQ(d.Historico->TBVendas->RecordCount(), 1);
  EXPECT_EQ(coluna(*d.Historico->TBVendas, "HORA"), QStringList{"23:30"});
  // Changing a date reloads the sales.
  d.edInicio->setDate(kDia.addDays(-1));
  EXPECT_EQ(d.Historico->TBVendas->RecordCount(), 2);
  d.PosicionarVenda(100);
  EXPECT_EQ(d.Historico->VendaAtual(), 100);

  // A reversed period: the error, the focus on "Início", and the dialog stays open.
  d.edFim->setDate(kDia.addDays(-5));
  // At this point the period starts on 9 March and ends on 5 March.
  ui.Responder(mrOk);
  d.btImprimir->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Data de início não pode ser maior que a data final"});
  EXPECT_TRUE(d.isVisible());
  ui.Limpar();

  // No sale listed: the warning of the current sale's report.
  d.edInicio->setDate(kDia.addDays(-30));
  d.edFim->setDate(kDia.addDays(-20));
  ui.Responder(mrOk);
  d.btImprimir->click();
  EXPECT_EQ(ui.Mensagens(),
            QStringList{"Não existe compra selecionada.\n\nSelecione uma antes de imprimir."});
  ui.Limpar();

  // The end date moves first. Each date change reloads the sales, and a start of 9 March against
  // the old end of 18 February would pass through a reversed period.
  d.edFim->setDate(kDia);
  d.edInicio->setDate(kDia.addDays(-1));
  d.PosicionarVenda(100);
  // Imprimir is called directly because it returns the preview, whose report can then be
  // inspected; the button click gives no such handle. No option has been chosen yet, so this is
  // the report of the current sale, and it needs the cursor placed just above.
  tfrmpreview* atual = d.Imprimir();
  ASSERT_NE(atual, nullptr);
  EXPECT_EQ(atual->Relatorio().Titulo,
            QStringLiteral("Relatório de Compras Detalhadas do cliente: ANA SILVA"));
  EXPECT_EQ(atual->Relatorio().DataSet(QStringLiteral("frCompras_Detail"))->RecordCount(), 2);
  atual->close();
  d.rbResumidas->setChecked(true);
  tfrmpreview* resumidas = d.Imprimir();
  ASSERT_NE(resumidas, nullptr);
  EXPECT_EQ(
      resumidas->Relatorio().Titulo,
      QStringLiteral(
          "Relatório de Compras Resumidas do Cliente: ANA SILVA no Período de 09/03/2026 à 10/03/2026"));
  // Both sales of the period, the cancelled one included.
  EXPECT_EQ(resumidas->Relatorio().DataSet(QStringLiteral("frCompras_Res"))->RecordCount(), 2);
  // Each row shows its sale's time, not the time of printing.
  QTemporaryDir pastaResumidas;
  const QString pdfResumidas = pastaResumidas.filePath(QStringLiteral("resumidas.pdf"));
  ASSERT_TRUE(resumidas->ExportaPara(QStringLiteral("pdf"), pdfResumidas));
  const QString textoResumidas = zuntest::pdf::textoDoPdf(pdfResumidas);
  EXPECT_TRUE(textoResumidas.contains(QStringLiteral("10:00"))) << textoResumidas.toStdString();
  EXPECT_TRUE(textoResumidas.contains(QStringLiteral("23:30"))) << textoResumidas.toStdString();
  resumidas->close();
  d.rbDetalhadas->setChecked(true);
  tfrmpreview* detalhadas = d.Imprimir();
  ASSERT_NE(detalhadas, nullptr);
  EXPECT_EQ(detalhadas->Relatorio().DataSet(QStringLiteral("frCompras_Det"))->RecordCount(), 2);
  // The layout is laid out whole: every expression is a field or a variable.
  QTemporaryDir pasta;
  const QString pdf = pasta.filePath(QStringLiteral("compras.pdf"));
  ASSERT_TRUE(detalhadas->ExportaPara(QStringLiteral("pdf"), pdf));
  const QString texto = zuntest::pdf::textoDoPdf(pdf);
  // The cancelled item is printed too, and the till appears by its name, found through the sale's
  // CODPDV.
  EXPECT_TRUE(texto.contains(QStringLiteral("FEIJAO")));
  EXPECT_TRUE(texto.contains(QStringLiteral("CAIXA 1")));
  EXPECT_TRUE(texto.contains(QStringLiteral("23:30"))) << texto.toStdString();
  detalhadas->close();
  EXPECT_TRUE(d.isVisible());
}

TEST_F(HistoricoCliente, BuscaRapidaSemBloqueados) {
  tfrmrq_fast_cliente busca;
  // The one seeded name containing a "B" belongs to blocked client 11, so the search finds nothing
  // and returns false.
  EXPECT_TRUE(busca.Pesquisar(QStringLiteral("B")) == false);
  EXPECT_TRUE(busca.Pesquisar(QString()));
  // An empty text lists everyone who is not blocked: deactivated client 12 and client 13 with a
  // null ATIVO stay in.
  EXPECT_EQ(coluna(*busca.TBClientes, "COD_CLI"), (QStringList{"10", "12", "13"}));
  EXPECT_TRUE(busca.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(busca.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(HistoricoCliente, AniversariantesEStatus) {
  TfrmRelAniversarios r;
  // The month is chosen before the report is built; the year of birth plays no part, and the
  // client born in July drops out.
  r.vMes = 3;
  tfrmpreview* aniv = r.Aniversarios(TfrmRelAniversarios::TituloAniversarios(QStringLiteral("Março")));
  ASSERT_NE(aniv, nullptr);
  EXPECT_EQ(aniv->Relatorio().Titulo,
            QStringLiteral("Relatório de Clientes Aniversáriantes no Mês de Março"));
  // Deactivated and blocked clients too, by birth day (texts read without their trailing blanks).
  TLXQuery& a = static_cast<TLXQuery&>(*aniv->Relatorio().DataSet(QStringLiteral("Aniversarios")));
  // Ordered by day of birth, 1, 5 and 20; sorting by name or by code would give another sequence.
  EXPECT_EQ(coluna(a, "NOME"), (QStringList{"CASA DESATIVADA LTDA", "ANA SILVA", "BRUNO BLOQUEADO"}));
  // Business and mobile numbers joined by a slash. A null number leaves its side empty but does
  // not blank the whole text, and a null city behaves the same way below.
  EXPECT_EQ(coluna(a, "TELEFONE"), (QStringList{" / 4188", "4133 / 4199", "4144 /"}));
  EXPECT_EQ(coluna(a, "CIDADE"), (QStringList{" /", "CURITIBA / PR", "CURITIBA / PR"}));
  aniv->close();

  // "Ativos" lists blocked clients that are not deactivated (ATIVO null reads as active).
  EXPECT_EQ(coluna(r.SqlAtivoBloqueado(), {{QStringLiteral("ativo"), 0}}, "NOME"),
            (QStringList{"ANA SILVA", "BRUNO BLOQUEADO", "DORA ANTIGA"}));
  // The parameter is compared in the sense of the column: 1 asks for the deactivated clients, 0
  // for the active ones.
  EXPECT_EQ(coluna(r.SqlAtivoBloqueado(), {{QStringLiteral("ativo"), 1}}, "NOME"),
            QStringList{"CASA DESATIVADA LTDA"});
  tfrmpreview* bloq = r.Bloqueado(QStringLiteral("Relatório de Clientes Bloqueados"));
  TLXQuery& b = static_cast<TLXQuery&>(*bloq->Relatorio().DataSet(QStringLiteral("ClienteBloqueado")));
  // Unlike the birthday list, this report gives the business number alone and the city without its
  // state.
  EXPECT_EQ(coluna(b, "TELEFONE"), QStringList{"4144"});
  EXPECT_EQ(coluna(b, "CIDADE"), QStringList{"CURITIBA"});
  QTemporaryDir pasta;
  ASSERT_TRUE(bloq->ExportaPara(QStringLiteral("pdf"), pasta.filePath(QStringLiteral("b.pdf"))));
  EXPECT_TRUE(
      zuntest::pdf::textoDoPdf(pasta.filePath(QStringLiteral("b.pdf"))).contains(QStringLiteral("BRUNO")));
  bloq->close();
}

TEST_F(HistoricoCliente, FichaECartaoDoModelo) {
  zuntest::TRoteiroUI ui;
  const QString rel = Pasta() + QStringLiteral("/rel");
  // Without the folder neither template exists, so both prints must end in the message. It also
  // clears the way for the copies below, since QFile::copy refuses to overwrite a file.
  QDir(rel).removeRecursively();
  ui.Responder(mrOk);
  ImprimeFichaCliente(12);
  ui.Responder(mrOk);
  ImprimeCartaoCliente(12);
  EXPECT_EQ(ui.Mensagens(), (QStringList{"o arquivo deste relatório não foi encontrado",
                                         "o arquivo deste relatório não foi encontrado"}));
  ui.Limpar();

  QDir().mkpath(rel);
  for (const char* m : {"fichacliente.xml", "cartaocli.xml"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/rel/") + QLatin1String(m),
                            rel + QLatin1Char('/') + QLatin1String(m)));
  QTemporaryDir pasta;
  const QString ficha = pasta.filePath(QStringLiteral("ficha.pdf")),
                cartao = pasta.filePath(QStringLiteral("cartao.pdf"));
  // This preview is modal, so the test works on it from inside the reply: the dialog is exported
  // while open, and the returned 0 ends it. The cast to a reference throws if another kind of
  // dialog appears. The path is captured by reference and has to outlive the print call.
  ui.Responder([&](QDialog& d) {
    EXPECT_TRUE(dynamic_cast<TJanelaPreview&>(d).ExportaPara(QStringLiteral("pdf"), ficha));
    return 0;
  });
  ImprimeFichaCliente(12);
  ui.Responder([&](QDialog& d) {
    EXPECT_TRUE(dynamic_cast<TJanelaPreview&>(d).ExportaPara(QStringLiteral("pdf"), cartao));
    return 0;
  });
  ImprimeCartaoCliente(12);
  const QString t = zuntest::pdf::textoDoPdf(ficha);
  EXPECT_TRUE(t.contains(QStringLiteral("CASA DESATIVADA LTDA")));
  EXPECT_TRUE(t.contains(QStringLiteral("jurídica")));
  EXPECT_TRUE(t.contains(QStringLiteral("70,00")));  // the open receivables only
  EXPECT_TRUE(zuntest::pdf::textoDoPdf(cartao).contains(QStringLiteral("CASA DESATIVADA LTDA")));
  // The file's row carries every name the template reads.
  auto q = ConsultaRelatorio(SqlFichaCliente(), {{QStringLiteral("codigo"), 10}});
  EXPECT_EQ(q->FieldByName(QStringLiteral("pessoa")).AsString(), QStringLiteral("física"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("cidade")).AsString(), QStringLiteral("CURITIBA"));
  // The 999 comes from sale 102, so the client file's largest purchase takes in the sale that the
  // history totals leave out.
  EXPECT_EQ(q->FieldByName(QStringLiteral("valormaiorcompra")).AsFloat(), 999);
  // FindField gives null for an unknown name, so the loop can report every absent column by name
  // instead of stopping at the first.
  for (const char* campo : {"endcobcidade", "refbancagencia1", "orgexp", "data_modificado", "ruralurbano",
                            "contatoemptrab", "quantdependentes", "refpessoalfone2"})
    EXPECT_NE(q->FindField(QLatin1String(campo)), nullptr) << campo;
}

}  // namespace
