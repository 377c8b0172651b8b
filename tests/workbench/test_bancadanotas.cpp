// The documents wired into the workbench: the list at creation and after the store choice, the
// form's store datasets, F1 and F3 writing the store and the operator, "&Editar [F2]", the delete
// question and its refusal, the status applied to the frame's controls, the carrier and person
// searches and the person's registry, and a picture of the frame with its list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "core/frmov_selecionar_empresa.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/configloja.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/notaslancadas.h"
#include "workbench/paginaconfiguracoesnfe.h"
#include "workbench/painelcabecalho.h"
#include "workbench/painelitens.h"
#include "workbench/painelnotas.h"
#include "workbench/paineltransportadora.h"

namespace {

// The folder of the workbench tests' screenshots, made when missing (tests run in any order).
QString PastaDasFotos() {
  const QString pasta = QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-30");
  QDir().mkpath(pasta);
  return pasta;
}

QString hoje() { return QDate::currentDate().toString(Qt::ISODate); }

// The keys of the list's rows, in order.
QList<int> chaves(TfrmRQ_Entr_Nota_Fiscal& w) {
  QList<int> r;
  auto& d = *w.TBNotas_Lancadas;
  for (d.First(); !d.Eof(); d.Next()) r << d.FieldByName(QStringLiteral("CODVENDA")).AsInteger();
  std::sort(r.begin(), r.end());
  return r;
}
}  // namespace

class BancadaNotas : public zuntest::DadosSuite {
 public:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Executa(
        QStringLiteral("update confsistema set cnpj = '11111111000191', razaosocial = 'LOJA UM LTDA' where "
                       "codloja = 0"));
    Executa(
        QStringLiteral("insert into confsistema (codloja, razaosocial, nomefantasia, cnpj) values (2, 'LOJA "
                       "DOIS LTDA', 'LOJA DOIS', '22222222000191')"));
    // The payment methods of each store: the upgrade's own row moves to store 0.
    Executa(QStringLiteral("update formaspagam set codloja = 0"));
    Executa(QStringLiteral("insert into formaspagam (codfmpag, forma, codloja) values (901, 'DINHEIRO', 0)"));
    Executa(QStringLiteral(
        "insert into formaspagam (codfmpag, forma, codloja) values (902, 'PIX LOJA DOIS', 2)"));
    Executa(QStringLiteral(
        "insert into usuarios (codusuario, nome, codnivel, socio, iddesconto) values (7, 'ANA', "
        "2, 0, 0)"));
    Executa(
        QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial, email) values (5, 'SILO "
                       "DISTRIBUIDORA', 'silo@loja.com')"));
    Executa(
        QStringLiteral("update or insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (9, "
                       "'CUIABA', 'MT', 5103403) matching (cod_cidade)"));
    Executa(
        QStringLiteral("insert into transportadora (cod_forn, nome_razaosocial, cod_cidade) values (3, "
                       "'TRANSPORTES RAPIDO', 9)"));
    const struct {
      int codvenda, codloja, tipo, numero, saida;
      const char* status;
    } linhas[] = {{101, 0, 6, 111, 0, "null"},
                  {102, 2, 6, 222, 0, "null"},
                  {103, 0, 0, 333, 1, "'100'"},
                  {104, 0, 0, 444, 1, "'150'"},
                  {105, 0, 3, 555, 1, "null"}};
    for (const auto& l : linhas)
      Executa(QStringLiteral(
                  "insert into venda (codvenda, codloja, tiporegistro, nota_numero, tipocliforn, cod_cli, "
                  "saidaentrada, statusnfe, nota_emissao_data, entradasaida, valortotalnota) values (%1, "
                  "%2, %3, %4, %5, 5, %5, %6, '%7', '%7', 10)")
                  .arg(l.codvenda)
                  .arg(l.codloja)
                  .arg(l.tipo)
                  .arg(l.numero)
                  .arg(l.saida)
                  .arg(QLatin1String(l.status), hoje()));
  }

 protected:
  void SetUp() override {
    Dados().varcodigolojaatual = 0;
    Dados().varcodigoempresaatual = 0;
    Dados().codigousuarioatual = 0;
  }
};

TEST_F(BancadaNotas, EscolhaDaLojaReabreAListaEOsDadosDaLoja) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Entr_Nota_Fiscal w;
  // At creation: the list of the current store, the form's own store row and payment methods.
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("PESQUISA"));
  EXPECT_EQ(chaves(w), (QList<int>{101, 103, 104, 105}));
  EXPECT_EQ(w.PainelNotas->DI->date(), QDate::currentDate());
  EXPECT_EQ(w.PaginaConfiguracoes->edtEmitCNPJ->text(), QStringLiteral("11111111000191"));

  // The login's store choice: store 2.
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<tfrmov_selecionar_empresa&>(d);
    const int i = f.Comboempresa->findText(QStringLiteral("LOJA DOIS LTDA"));
    f.Comboempresa->setCurrentIndex(i);
    emit f.Comboempresa->activated(i);
    f.suiButton1->click();
    return d.result();
  });
  Dados().codigousuarioatual = 7;
  w.UserControl1LoginSucess(7, QStringLiteral("ANA"));
  EXPECT_EQ(Dados().varcodigolojaatual, 2);
  EXPECT_EQ(chaves(w), (QList<int>{102}));
  EXPECT_EQ(w.PaginaConfiguracoes->edtEmitCNPJ->text(), QStringLiteral("22222222000191"));
  auto* fp = w.ConfigLoja->TBFormasPagamento;
  ASSERT_EQ(fp->RecordCount(), 1);
  EXPECT_EQ(fp->FieldByName(QStringLiteral("FORMA")).AsString(), QStringLiteral("PIX LOJA DOIS"));

  // F1 and F3: a document of store 2 by the logged-in user.
  w.show();
  QTest::keyClick(&w, Qt::Key_F1);
  ASSERT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
  QTest::keyClick(&w, Qt::Key_F3);
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("PESQUISA"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from venda where codloja = 2 and codoperador = 7")).toInt(),
            1);
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
}

// The program's start: the window is on screen before it reads its data, then shows what a window
// that read them at creation shows, and the login comes after.
TEST_F(BancadaNotas, NaPartidaOsDadosVemDepoisDaPrimeiraPintura) {
  zuntest::TRoteiroUI ui;
  for (const char* c : {"000", "040"})
    Executa(
        QStringLiteral("update or insert into clasfiscal (clfiscal, origemmercadoria, tributacaoicms) values "
                       "('%1', '0', '%2') matching (clfiscal)")
            .arg(QLatin1String(c), QLatin1String(c + 1)));
  QStringList situacoes;
  QList<int> lista;
  int formas = 0;
  {
    TfrmRQ_Entr_Nota_Fiscal w;
    lista = chaves(w);
    formas = w.ConfigLoja->TBFormasPagamento->RecordCount();
    for (int i = 0; i < w.PainelItens->edSITTrib->count(); ++i)
      situacoes << w.PainelItens->edSITTrib->itemText(i);
    EXPECT_FALSE(w.CargaPendente());
  }
  ASSERT_FALSE(situacoes.isEmpty());
  const auto semLogin = [] {
    return Valor(QStringLiteral("select count(*) from logsistema where evento = 'inicio sem login'")).toInt();
  };
  const int antes = semLogin();
  std::unique_ptr<TfrmRQ_Entr_Nota_Fiscal> w(
      TfrmRQ_Entr_Nota_Fiscal::CriaNaPartida({QStringLiteral("/MASTER")}));
  EXPECT_TRUE(w->CargaPendente());
  EXPECT_FALSE(w->TBNotas_Lancadas->Active());
  EXPECT_FALSE(w->ConfigLoja->TBConfig->Active());
  EXPECT_EQ(w->PainelItens->edSITTrib->count(), 0);
  EXPECT_EQ(w->PaginaAtual(), QStringLiteral("PESQUISA"));
  QStringList ordem;
  bool pintada = false;
  struct TPintura : QObject {
    bool* pintada;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *pintada = true;
      return false;
    }
  } pintura;
  pintura.pintada = &pintada;
  w->installEventFilter(&pintura);
  QObject::connect(w.get(), &TfrmRQ_Entr_Nota_Fiscal::CargaIniciada,
                   [&] { ordem << (pintada ? QStringLiteral("pintada") : QStringLiteral("sem pintura")); });
  QObject::connect(w.get(), &TfrmRQ_Entr_Nota_Fiscal::CargaConcluida,
                   [&] { ordem << QStringLiteral("carga"); });
  w->show();
  QTRY_VERIFY_WITH_TIMEOUT(!w->CargaPendente(), 10000);
  // Then the start without a login (the parameter "MASTER"), once.
  QTRY_COMPARE_WITH_TIMEOUT(semLogin(), antes + 1, 10000);
  QTest::qWait(50);
  EXPECT_EQ(semLogin(), antes + 1);
  w->removeEventFilter(&pintura);
  EXPECT_EQ(ordem, (QStringList{QStringLiteral("pintada"), QStringLiteral("carga")}));
  EXPECT_EQ(chaves(*w), lista);
  EXPECT_EQ(w->PaginaConfiguracoes->edtEmitCNPJ->text(), QStringLiteral("11111111000191"));
  EXPECT_EQ(w->ConfigLoja->TBFormasPagamento->RecordCount(), formas);
  QStringList depois;
  for (int i = 0; i < w->PainelItens->edSITTrib->count(); ++i)
    depois << w->PainelItens->edSITTrib->itemText(i);
  EXPECT_EQ(depois, situacoes);
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BancadaNotas, EditarExcluirEStatusNaTela) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Entr_Nota_Fiscal w;
  w.show();
  auto* d = w.TBNotas_Lancadas;
  auto vaiPara = [d](int codvenda) { ASSERT_TRUE(d->Locate(QStringLiteral("CODVENDA"), codvenda)); };
  // An incoming document: the number box and "Nº Compra:"; editable access key.
  vaiPara(101);
  w.AtualizaAcoes();
  EXPECT_FALSE(w.edNumeroNota->isHidden());
  EXPECT_TRUE(w.lbNumeroNota->isHidden());
  EXPECT_EQ(w.lbNumeroCompra->text(), QStringLiteral("Nº Compra:"));
  EXPECT_FALSE(w.edChaveNFe->isReadOnly());
  EXPECT_TRUE(w.PainelCabecalho->cbTabelaPreco->isHidden());
  EXPECT_EQ(w.PainelCabecalho->lbPessoa->text(), QStringLiteral("Fornecedor:"));
  EXPECT_TRUE(w.PainelCabecalho->lbDadosPessoa->text().contains(QStringLiteral("SILO DISTRIBUIDORA")));

  // "&Editar [F2]": the header tab in editing; then cancelled.
  ASSERT_TRUE(w.actEditaProduto->isEnabled());
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
  EXPECT_EQ(w.pgEdicao->currentWidget(), w.tapEditaNota);
  EXPECT_EQ(d->State(), zun::data::TDataSetState::dsEdit);
  EXPECT_EQ(w.actCancelar->text(), QStringLiteral("Cancelar [ESC]"));
  EXPECT_FALSE(w.actEditaProduto->isEnabled());
  w.resize(1100, 700);
  EXPECT_TRUE(w.grab().save(PastaDasFotos() + QStringLiteral("/bancada-edicao.png")));
  w.CancelaEdicao();
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("PESQUISA"));

  // An authorised outgoing document: locked header, the cancel caption, no delete.
  for (int cod : {103, 104}) {
    SCOPED_TRACE(cod);
    vaiPara(cod);
    w.AtualizaAcoes();
    EXPECT_EQ(w.lbNumeroCompra->text(), QStringLiteral("Nº Venda:"));
    EXPECT_FALSE(w.lbNumeroNota->isHidden());
    EXPECT_TRUE(w.edChaveNFe->isReadOnly());
    EXPECT_FALSE(w.PainelCabecalho->edCEFOP->isEnabled());
    EXPECT_FALSE(w.PainelTransportadora->edTransportadora->isEnabled());
    EXPECT_FALSE(w.PainelCabecalho->cbTabelaPreco->isEnabled());
    const int antes = ui.Vistos().size();
    ui.Responder(mrOk);
    w.actExcluir->trigger();
    ASSERT_EQ(ui.Vistos().size(), antes + 1);
    EXPECT_EQ(ui.Vistos().last().texto,
              QStringLiteral(
                  "Esta NF-e foi autorizada pela SEFAZ e não pode ser excluída. Para retirá-la, cancele a "
                  "nota."));
    EXPECT_EQ(Valor(QStringLiteral("select tiporegistro from venda where codvenda = %1").arg(cod)).toInt(),
              0);
  }

  // A quote: "Não" changes nothing, "Sim" gives kind 9.
  vaiPara(105);
  w.AtualizaAcoes();
  EXPECT_TRUE(w.PainelCabecalho->edCEFOP->isEnabled());
  ui.Responder(mrNo);
  w.actExcluir->trigger();
  EXPECT_EQ(ui.Vistos().last().texto, QStringLiteral("Deseja excluir este lançamento?"));
  EXPECT_EQ(Valor(QStringLiteral("select tiporegistro from venda where codvenda = 105")).toInt(), 3);
  ui.Responder(mrYes);
  w.actExcluir->trigger();
  EXPECT_EQ(Valor(QStringLiteral("select tiporegistro from venda where codvenda = 105")).toInt(), 9);

  w.resize(1100, 700);
  EXPECT_TRUE(w.grab().save(PastaDasFotos() + QStringLiteral("/bancada-lista.png")));
}

TEST_F(BancadaNotas, TransportadoraEPessoaPelasPesquisas) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmRQ_Entr_Nota_Fiscal w;
  w.show();
  auto* d = w.TBNotas_Lancadas;
  ASSERT_TRUE(d->Locate(QStringLiteral("CODVENDA"), 101));
  TPainelTransportadora* t = w.PainelTransportadora;
  // Without the carrier search the key does nothing.
  QTest::keyClick(t->edTransportadora, Qt::Key_A);
  EXPECT_EQ(d->State(), zun::data::TDataSetState::dsBrowse);
  int posicao = -1;
  t->PesquisaTransportadora = [&posicao](int atual) {
    posicao = atual;
    return 3;
  };
  QTest::keyClick(t->edTransportadora, Qt::Key_Tab);
  EXPECT_EQ(posicao, -1);
  QTest::keyClick(t->edTransportadora, Qt::Key_A);
  EXPECT_EQ(posicao, 0);
  EXPECT_EQ(d->FieldByName(QStringLiteral("TRANSPORTADORA")).AsInteger(), 3);
  EXPECT_EQ(d->FieldByName(QStringLiteral("UFPLACA")).AsString(), QStringLiteral("MT"));
  EXPECT_EQ(t->lbNomeTransportadora->text(), QStringLiteral("TRANSPORTES RAPIDO"));
  t->cbModeloFrete->setCurrentIndex(3);
  emit t->cbModeloFrete->activated(3);
  EXPECT_EQ(d->FieldByName(QStringLiteral("MODELOFRETE")).AsString(), QStringLiteral("9"));

  // The supplier search for a supplier document; the CFOP is missing, so the items wait.
  TPainelCabecalho* c = w.PainelCabecalho;
  int fornecedorAtual = -1;
  c->PesquisaFornecedor = [&fornecedorAtual](int atual) {
    fornecedorAtual = atual;
    return 5;
  };
  c->PesquisaCliente = [] {
    ADD_FAILURE() << "a supplier document asks the supplier search";
    return 0;
  };
  QTest::keyClick(c->edFornecedorCliente, Qt::Key_1);
  EXPECT_EQ(fornecedorAtual, 5);
  EXPECT_EQ(d->FieldByName(QStringLiteral("COD_CLI")).AsInteger(), 5);
  EXPECT_EQ(ui.Mensagens().value(0),
            QStringLiteral("Está faltando o CFOP da nota, lance ele antes de incluir produtos. "));
  // The person's registry on the document's code, then the person again.
  QList<int> editados;
  c->EditaFornecedor = [&editados](int cod) {
    editados << cod;
    Executa(QStringLiteral("update fornecedores set nome_razaosocial = 'SILO NOVA' where cod_forn = 5"));
  };
  c->btnEditaPessoa->click();
  EXPECT_EQ(editados, (QList<int>{5}));
  EXPECT_TRUE(c->lbDadosPessoa->text().contains(QStringLiteral("SILO NOVA")));
  w.CancelaEdicao();
  Executa(
      QStringLiteral("update fornecedores set nome_razaosocial = 'SILO DISTRIBUIDORA' where cod_forn = 5"));
}
