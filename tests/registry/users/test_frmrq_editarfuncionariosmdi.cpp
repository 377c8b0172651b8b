// The users registry offscreen, prepared as its openers prepare it: a new user saved in
// edit-only mode with its level and passwords, "Exibir Bloqueados", the bar-code password with
// its badge, the financial summary with the salary typed and its report, and pictures of pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../camera.h"
#include "../captura.h"
#include "core/lxquery.h"
#include "core/report/frmpreview.h"
#include "core/rqdados.h"
#include "registry/base/gradelista.h"
#include "registry/people/frmvernomapa.h"
#include "registry/pickers/frmrq_selecionarmesano.h"
#include "registry/users/cadastrofuncionarios.h"
#include "registry/users/frmrq_editarfuncionariosmdi.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using TPergunta = zuntest::TRoteiroUI::TPergunta;

class FormFuncionarios : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"contasreceber", "contaspr", "venda", "historicobloqueiofuncionario"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(QStringLiteral("delete from usuarios where codusuario <> 7"));
    Executa(QStringLiteral(
        "update or insert into usuarios (codusuario, nome, nome_razaosocial, tipo, ativo, codnivel) values "
        "(7, 'VERA VENDAS', 'VERA VENDAS', 'U', 0, 0) matching (codusuario)"));
    Executa(
        QStringLiteral("insert into usuarios (codusuario, nome, nome_razaosocial, tipo, ativo, codnivel, "
                       "limitedecredito, salario) values (20, 'BRUNO', 'BRUNO', 'U', 1, 3, 300, 1000)"));
    Dados().codigousuarioatual = 7;
    // The program's templates beside the data module's folder.
    QDir(Pasta()).mkpath(QStringLiteral("rel"));
    for (const char* m : {"crachafuncionario.xml", "resumofinanceirofuncionario.xml"}) {
      const QString destino = Pasta() + QStringLiteral("/rel/") + QLatin1String(m);
      QFile::remove(destino);
      QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/apps/zunnfe/rel/") + QLatin1String(m), destino);
    }
  }
  static void Prepara(tfrmRQ_EditarFuncionariosMDI& f, int codigo) {
    f.setProperty("apenasedicao", true);
    auto* q = f.findChild<TLXQuery*>(QStringLiteral("tbFuncionarios"));
    ASSERT_NE(q, nullptr);
    q->Close();
    q->ParamByName(QStringLiteral("CODUSUARIO")).SetAsInteger(codigo);
    q->Open();
    if (codigo > 0)
      q->Edit();
    else
      q->Append();
  }
  // The report previews made so far (the script's UI records them without showing them); the
  // caller frees each one it looked at.
  static QList<tfrmpreview*> Previas() {
    QList<tfrmpreview*> l;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<tfrmpreview*>(w)) l << p;
    return l;
  }
  static int Janelas(const zuntest::TRoteiroUI& ui) {
    int n = 0;
    for (const auto& v : ui.Vistos()) n += v.pergunta == TPergunta::Janela;
    return n;
  }
};

TEST_F(FormFuncionarios, NovoComNivelESenhasFechaAceito) {
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  Prepara(f, 0);
  f.show();
  EXPECT_EQ(f.pgPrincipal->currentWidget(), f.EDITA);
  QTest::keyClicks(f.edNome, QStringLiteral("dora lima"));
  Q_EMIT f.edNome->editingFinished();
  // Without a level the save goes to "Segurança".
  ui.Responder(mrOk);
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Nível de acesso inválido"));
  EXPECT_EQ(f.pgEdicao->currentWidget(), f.tsSeguranca);
  f.cbNivel->setCurrentIndex(f.cbNivel->findText(QStringLiteral("OPERADOR")));
  Q_EMIT f.cbNivel->activated(f.cbNivel->currentIndex());
  QTest::keyClicks(f.edSenha, QStringLiteral("1234"));
  QTest::keyClicks(f.edConfirmaSenha, QStringLiteral("1235"));
  ui.Responder(mrOk);
  QTest::keyClick(f.edSenha, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("A senha não confere, digite-a novamente, por favor."));
  f.edConfirmaSenha->clear();
  QTest::keyClicks(f.edConfirmaSenha, QStringLiteral("1234"));
  zuntest::Captura(f, QStringLiteral("usuarios_seguranca"));
  QTest::keyClick(f.edSenha, Qt::Key_F8);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  const int codigo = f.property("codigocliente").toInt();
  EXPECT_EQ(
      Valor(QStringLiteral("select nome || '/' || nome_fantasia || '/' || codnivel || '/' || senha from "
                           "usuarios where codusuario = %1")
                .arg(codigo))
          .toString(),
      QStringLiteral("DORA LIMA/DORA LIMA/3/1234"));
}

TEST_F(FormFuncionarios, ListaExibeBloqueadosSoQuandoMarcado) {
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  f.show();
  EXPECT_EQ(f.gradePesquisa->model()->rowCount(), 1);  // BRUNO is blocked
  f.chkExibirBloqueados->click();
  EXPECT_EQ(f.gradePesquisa->model()->rowCount(), 2);
  EXPECT_EQ(f.gradePesquisa->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bloqueado"));
  zuntest::Captura(f, QStringLiteral("usuarios_lista"));
}

TEST_F(FormFuncionarios, SenhaDeCodigoDeBarrasEImprimeCracha) {
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  Prepara(f, 20);
  f.show();
  f.MostraPagina(f.pgEdicao->indexOf(f.tsSeguranca));
  ui.Responder(mrOk);
  f.btSenhaCodigoBarras->click();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Para prosseguir digite uma senha válida"));
  QTest::keyClicks(f.edSenha, QStringLiteral("1234"));
  QTest::keyClicks(f.edConfirmaSenha, QStringLiteral("1234"));
  ui.Responder(mrNo);
  f.btSenhaCodigoBarras->click();
  EXPECT_EQ(f.edSenha->text(), QStringLiteral("1234"));
  ui.Responder(mrYes).Responder(mrOk);
  f.btSenhaCodigoBarras->click();
  EXPECT_EQ(f.edSenha->text(), QStringLiteral("12348"));
  EXPECT_EQ(f.edConfirmaSenha->text(), QStringLiteral("12348"));
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("ATENÇÃO!!! Senha alterada para \"12348\" sem aspas. "));
  EXPECT_EQ(Janelas(ui), 1);  // the badge's preview
  QTest::keyClick(f.edSenha, Qt::Key_F8);
  EXPECT_EQ(Valor(QStringLiteral("select senha from usuarios where codusuario = 20")).toInt(), 12348);
}

TEST_F(FormFuncionarios, FinanceiroSomaEImprimeResumo) {
  const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  Executa(QStringLiteral("insert into venda (codvenda) values (500)"));
  Executa(
      QStringLiteral("insert into contaspr (codconta, cod_forn, tipocliforn, numerodoc, fechoucaixa, rd, "
                     "descricao, valor, vencimento_data) values (1, 20, 3, '500', 0, 0, 'COMPRA', 50, '%1')")
          .arg(hoje));
  Executa(QStringLiteral("insert into contaspr (codconta, cod_forn, tipocliforn, numerodoc, fechoucaixa, rd, "
                         "descricao, valor, vencimento_data) values (2, 20, 3, '9', 0, 0, 'VALE', 20, '%1')")
              .arg(hoje));
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  Prepara(f, 20);
  f.show();
  EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lbEmAberto"))->text(), QStringLiteral("R$ 50,00"));
  f.MostraPagina(f.pgEdicao->indexOf(f.tsHistorico));
  f.pgHistorico->setCurrentWidget(f.tsFinanceiro);
  EXPECT_EQ(f.gradeCompras->rowCount(), 1);
  EXPECT_EQ(f.gradeVales->rowCount(), 1);
  EXPECT_EQ(f.lbTotalAdiantamentos->text(), QStringLiteral("R$ 70,00"));
  EXPECT_EQ(f.lbLimite->text(), QStringLiteral("R$ 300,00"));
  EXPECT_EQ(f.lbSaldo->text(), QStringLiteral("R$ 930,00"));
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.edSalario->setFocus();
  f.edSalario->setValue(0);
  EXPECT_EQ(f.lbSaldo->text(), QStringLiteral("-R$ 70,00"));
  zuntest::Captura(f, QStringLiteral("usuarios_financeiro"));
  f.btImprimir->click();
  EXPECT_EQ(Janelas(ui), 1);
  // Balcão offers only its message.
  ui.Responder(mrOk);
  f.pgHistorico->setCurrentWidget(f.tsBalcao);
  f.btPesquisarHistorico->click();
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Esta função não está disponivel!"));
  f.Logica().Cancelar();
}

TEST_F(FormFuncionarios, MenuImprimirListasDeStatusEAniversarios) {
  // A row of another kind is listed too; the birthdays are the clients'.
  Executa(
      QStringLiteral("insert into usuarios (codusuario, nome, nome_razaosocial, tipo, ativo, bloqueado, "
                     "fone_comercial) values (21, 'CAIO CAIXA', 'CAIO CAIXA', 'C', 0, 1, '4133')"));
  Executa(QStringLiteral("delete from clientes"));
  Executa(
      QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, datanascimento) values (1, "
                     "'CLARA CLIENTE', '1990-03-08')"));
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  f.show();
  const QList<QAction*> menu = f.menuImprimir->actions();
  ASSERT_EQ(menu.size(), 9);
  QTemporaryDir pasta;
  const struct {
    int entrada;
    const char* titulo;
    const char* dataset;
    QStringList nomes;
  } casos[] = {
      {0, "Relatorio de Cliêntes Ativos", "ClienteAtivo", {"CAIO CAIXA", "VERA VENDAS"}},
      {1, "Relatorio de Cliêntes Desativos", "ClienteAtivo", {"BRUNO"}},
      {2, "Relatorio de Cliêntes Bloqueados", "ClienteBloqueado", {"CAIO CAIXA"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.titulo);
    f.showNormal();
    menu.at(c.entrada)->trigger();
    const QList<tfrmpreview*> previas = Previas();
    ASSERT_EQ(previas.size(), 1);
    tfrmpreview* p = previas.first();
    EXPECT_EQ(p->Relatorio().Titulo, QString::fromUtf8(c.titulo));
    auto& dados = static_cast<TLXQuery&>(*p->Relatorio().DataSet(QLatin1String(c.dataset)));
    QStringList nomes;
    for (dados.First(); !dados.Eof(); dados.Next())
      nomes << dados.FieldByName(QStringLiteral("NOME")).AsString();
    EXPECT_EQ(nomes, c.nomes);
    const QString pdf = pasta.filePath(QStringLiteral("status%1.pdf").arg(c.entrada));
    ASSERT_TRUE(p->ExportaPara(QStringLiteral("pdf"), pdf));
    EXPECT_TRUE(zuntest::pdf::textoDoPdf(pdf).contains(QString::fromUtf8(c.titulo)));
    EXPECT_TRUE(f.isMinimized());
    delete p;
  }

  f.showNormal();
  ui.Responder([](QDialog& d) {
    auto& m = dynamic_cast<tfrmrq_selecionarmesano&>(d);
    m.cbMes->setCurrentIndex(2);
    return int(QDialog::Accepted);
  });
  menu.at(3)->trigger();
  QList<tfrmpreview*> previas = Previas();
  ASSERT_EQ(previas.size(), 1);
  EXPECT_EQ(previas.first()->Relatorio().Titulo,
            QStringLiteral("Relatorio de Cliêntes Aniversáriantes no Mês de Março"));
  auto& aniv = static_cast<TLXQuery&>(*previas.first()->Relatorio().DataSet(QStringLiteral("Aniversarios")));
  EXPECT_EQ(aniv.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("CLARA CLIENTE"));
  EXPECT_TRUE(f.isMinimized());
  delete previas.first();

  // A refused month prints nothing; "&E" to "&I" do nothing at all.
  f.showNormal();
  ui.Limpar();
  ui.Responder(int(QDialog::Rejected));
  menu.at(3)->trigger();
  for (int i = 4; i < 9; ++i) menu.at(i)->trigger();
  EXPECT_TRUE(Previas().isEmpty());
  EXPECT_EQ(ui.Vistos().size(), 1);  // the month picker only
  EXPECT_FALSE(f.isMinimized());
}

TEST_F(FormFuncionarios, VerNoMapaECapturaDaFoto) {
  Executa(
      QStringLiteral("update usuarios set cep = '80000-000', endereco = 'RUA XV', numero = '12' where "
                     "codusuario = 20"));
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  Prepara(f, 20);
  f.show();
  QString cep, rua, nome;
  ui.Responder([&](QDialog& d) {
    auto& m = dynamic_cast<TfrmVernoMapa&>(d);
    cep = m.edCEP->text();
    rua = m.edRua->text();
    nome = m.lbNome->text();
    return int(QDialog::Rejected);
  });
  zuntest::Captura(f, QStringLiteral("usuarios_dados"));
  f.btVerNoMapa->click();
  EXPECT_EQ(cep, QStringLiteral("80000-000"));
  EXPECT_EQ(rua, QStringLiteral("RUA XV 12"));
  EXPECT_EQ(nome, QStringLiteral("BRUNO"));

  // "[F9] - Capturar" puts the webcam's frame into FOTO as a JPEG.
  zuntest::ConfirmaQuadroDaCamera(ui, QSize(40, 30), Qt::red);
  QTest::keyClick(f.edNome, Qt::Key_F9);
  const QByteArray foto = f.Logica().Registro().FieldByName(QStringLiteral("FOTO")).AsBytes();
  EXPECT_TRUE(foto.startsWith("\xFF\xD8"));
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_FALSE(Valor(QStringLiteral("select foto from usuarios where codusuario = 20")).isNull());
}

TEST_F(FormFuncionarios, PDVMostraVendasCanceladasSoDoFuncionario) {
  const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  Executa(QStringLiteral("insert into venda (codvenda, tiporegistro, datavenda, cancelada) values (600, 1, "
                         "'%1', 1)")
              .arg(hoje));
  Executa(QStringLiteral("insert into venda (codvenda, tiporegistro, datavenda) values (601, 1, '%1')")
              .arg(hoje));
  // The employee's two rows, and a client's row with the same key.
  for (const auto& [conta, venda, tipo] :
       {std::tuple{1, 600, 3}, std::tuple{2, 601, 3}, std::tuple{3, 601, 1}})
    Executa(QStringLiteral("insert into contaspr (codconta, cod_forn, tipocliforn, codorigem, valor) values "
                           "(%1, 20, %3, %2, 10)")
                .arg(conta)
                .arg(venda)
                .arg(tipo));
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  Prepara(f, 20);
  f.show();
  f.MostraPagina(f.pgEdicao->indexOf(f.tsHistorico));
  ASSERT_EQ(f.pgHistorico->currentWidget(), f.tsPDV);
  QStringList vendas;
  for (f.TBComprasPDV->First(); !f.TBComprasPDV->Eof(); f.TBComprasPDV->Next())
    vendas << f.TBComprasPDV->FieldByName(QStringLiteral("IDVENDA")).AsString() + QLatin1Char('/') +
                  f.TBComprasPDV->FieldByName(QStringLiteral("CANCELADO")).AsString();
  EXPECT_EQ(vendas, (QStringList{"600/SIM", "601/NAO"}));
  f.Logica().Cancelar();
}

}  // namespace

namespace {

TEST_F(FormFuncionarios, PaginasCompartilhadasComSuasLegendas) {
  // "&2 - Referências" and "&4 - Dados pessoais" are the people frame's pages, with this registry's
  // captions: "Usuários" for a legal person's people, "Redes Sociais" for MSN.
  zuntest::TRoteiroUI ui;
  tfrmRQ_EditarFuncionariosMDI f;
  Prepara(f, 20);
  f.show();
  f.ComboPessoa->setCurrentIndex(1);
  EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lbDependentes"))->text(), QStringLiteral("Usuários"));
  EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lbMSN"))->text(), QStringLiteral("Redes Sociais"));
  f.MostraPagina(1);
  zuntest::Captura(f, QStringLiteral("usuarios_2_referencias"));
  f.MostraPagina(3);
  zuntest::Captura(f, QStringLiteral("usuarios_4_pessoais"));
  // A personal reference's name fills an empty trade name with the user's name.
  TLXQuery& r = f.Logica().Registro();
  r.FieldByName(QStringLiteral("NOME_FANTASIA")).Clear();
  Q_EMIT f.findChild<QLineEdit*>(QStringLiteral("edRefPessoal1"))->editingFinished();
  EXPECT_EQ(r.FieldByName(QStringLiteral("NOME_FANTASIA")).AsString(), QStringLiteral("BRUNO"));
  // The billing check stores 1 for "the same" here; the group follows it.
  f.MostraPagina(2);
  for (int vez = 0; vez < 2; ++vez) {
    f.chkEnderecoCobranca->click();
    const bool mesmo = f.chkEnderecoCobranca->isChecked();
    EXPECT_EQ(r.FieldByName(QStringLiteral("END_COB_MESMO")).AsInteger(), mesmo ? 1 : 0);
    EXPECT_EQ(f.grCobranca->isEnabled(), !mesmo);
  }
  zuntest::Captura(f, QStringLiteral("usuarios_3_credito"));
  f.MostraPagina(0);
  zuntest::Captura(f, QStringLiteral("usuarios_1_dados"));
}

}  // namespace
