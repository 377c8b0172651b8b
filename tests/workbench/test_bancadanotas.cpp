// The documents wired into the workbench: the list at creation and after the store choice, the
// program's start (the data and the hidden pages after the first paint, no input before them),
// the form's store datasets, F1 and F3 writing the store and the operator, "&Editar [F2]", the delete
// question and its refusal, the status applied to the frame's controls, the carrier and person
// searches and the person's registry, and a picture of the frame with its list.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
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
#include "workbench/painelparcelas.h"
#include "workbench/paineltransportadora.h"

namespace {

// The folder of the workbench tests' screenshots, made when missing (tests run in any order).
QString PastaDasFotos() {
  const QString pasta = QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-30");
  QDir().mkpath(pasta);
  return pasta;
}

QString hoje() { return QDate::currentDate().toString(Qt::ISODate); }

// An object's place in the window: the names (or kinds, for unnamed ones) from the window down.
QString caminho(const QObject* o, const QObject* janela) {
  QStringList r;
  for (; o && o != janela; o = o->parent())
    r.prepend(o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className()) : o->objectName());
  return r.join(QLatin1Char('/'));
}

// The window's objects, depth first and in their order: kind and name, and what the user sees of
// each (shown, enabled, texts, lists and current pages), so that two windows can be compared.
void arvore(const QObject* o, int nivel, QStringList& r) {
  QString l = QString(nivel * 2, QLatin1Char(' ')) + QLatin1String(o->metaObject()->className()) +
              QLatin1Char(' ') + o->objectName();
  const auto texto = [&l](const QString& t) { l += QStringLiteral(" [") + t + QLatin1Char(']'); };
  if (auto* w = qobject_cast<const QWidget*>(o)) {
    if (w->isVisible()) {
      const QRect g = w->geometry();
      l += QStringLiteral(" %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    if (w->isHidden()) l += QStringLiteral(" oculto");
    if (!w->isEnabled()) l += QStringLiteral(" desabilitado");
    // The clock changes by itself.
    if (auto* r = qobject_cast<const QLabel*>(o); r && o->objectName() != QLatin1String("pnRelogio"))
      texto(r->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) {
      texto(b->text());
      if (b->isChecked()) l += QStringLiteral(" marcado");
    }
    if (auto* e = qobject_cast<const QLineEdit*>(o)) {
      texto(e->text());
      if (e->isReadOnly()) l += QStringLiteral(" somente leitura");
    }
    if (auto* c = qobject_cast<const QComboBox*>(o))
      l += QStringLiteral(" %1 itens, %2").arg(c->count()).arg(c->currentIndex());
    if (auto* p = qobject_cast<const QStackedWidget*>(o))
      l += QStringLiteral(" página %1").arg(p->currentIndex());
    if (auto* t = qobject_cast<const QTabWidget*>(o)) l += QStringLiteral(" aba %1").arg(t->currentIndex());
    if (auto* v = qobject_cast<const QTableView*>(o); v && v->model())
      l += QStringLiteral(" %1 linhas").arg(v->model()->rowCount());
  } else if (auto* a = qobject_cast<const QAction*>(o)) {
    texto(a->text());
    if (!a->isEnabled()) l += QStringLiteral(" desabilitada");
    if (!a->isVisible()) l += QStringLiteral(" oculta");
  }
  r << l;
  // The scroll bars' containers, which Qt makes when first needed, by name.
  QObjectList filhos, barras;
  for (QObject* f : o->children()) {
    const QString n = f->objectName();
    const bool barra =
        n.startsWith(QLatin1String("qt_scrollarea_")) && n != QLatin1String("qt_scrollarea_viewport");
    (barra ? barras : filhos) << f;
  }
  std::sort(barras.begin(), barras.end(),
            [](const QObject* a, const QObject* b) { return a->objectName() < b->objectName(); });
  for (const QObject* f : filhos + barras) arvore(f, nivel + 1, r);
}
QStringList arvore(const QWidget& janela) {
  QStringList r;
  arvore(&janela, 0, r);
  return r;
}

// The order in which Tab goes through the controls that take the focus.
QStringList ordemDoTab(QWidget& janela) {
  QStringList r;
  for (QWidget* f = janela.nextInFocusChain(); f && f != &janela; f = f->nextInFocusChain())
    if (f->focusPolicy() & Qt::TabFocus) r << caminho(f, &janela);
  return r;
}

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
  // The instalments tab offers the store's payment methods.
  const auto formasNasParcelas = [&w] {
    QStringList r;
    for (int i = 0; i < w.PainelParcelas->ComboForma->count(); ++i)
      r << w.PainelParcelas->ComboForma->itemText(i);
    return r;
  };
  EXPECT_TRUE(formasNasParcelas().contains(QStringLiteral("DINHEIRO")));
  EXPECT_EQ(formasNasParcelas().size(), w.ConfigLoja->TBFormasPagamento->RecordCount());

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
  EXPECT_EQ(formasNasParcelas(), QStringList{QStringLiteral("PIX LOJA DOIS")});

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

// A login in the middle of an edit ("Desconectar usuário", then a login that chooses another
// store) keeps the document being edited with what was typed; the store datasets and the list follow
// the new store once the edit has been saved. A login that keeps the store reopens nothing.
TEST_F(BancadaNotas, LoginDuranteAEdicaoNaoPerdeOQueFoiDigitado) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Entr_Nota_Fiscal w;
  w.show();
  QSignalSpy reabertas(&w, &TfrmRQ_Entr_Nota_Fiscal::LojaEscolhida);
  auto escolheLoja = [&ui](const char* nome) {
    ui.Responder([nome](QDialog& d) {
      auto& f = static_cast<tfrmov_selecionar_empresa&>(d);
      const int i = f.Comboempresa->findText(QLatin1String(nome));
      f.Comboempresa->setCurrentIndex(i);
      emit f.Comboempresa->activated(i);
      f.suiButton1->click();
      return d.result();
    });
  };
  // The same store as the list's: nothing is reopened.
  escolheLoja("LOJA UM LTDA");
  w.UserControl1LoginSucess(7, QStringLiteral("ANA"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Dados().varcodigolojaatual, 0);
  EXPECT_EQ(reabertas.count(), 0);

  auto* d = w.TBNotas_Lancadas;
  ASSERT_TRUE(d->Locate(QStringLiteral("CODVENDA"), 101));
  w.AtualizaAcoes();
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(d->State(), zun::data::TDataSetState::dsEdit);
  d->FieldByName(QStringLiteral("PLACAVEICULO")).SetAsString(QStringLiteral("TST1A23"));

  // Another store chosen during the edit: the edit stays as it was, with the first store's data.
  escolheLoja("LOJA DOIS LTDA");
  w.UserControl1LoginSucess(7, QStringLiteral("ANA"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Dados().varcodigolojaatual, 2);
  EXPECT_EQ(d->State(), zun::data::TDataSetState::dsEdit);
  EXPECT_EQ(d->FieldByName(QStringLiteral("CODVENDA")).AsInteger(), 101);
  EXPECT_EQ(d->FieldByName(QStringLiteral("PLACAVEICULO")).AsString(), QStringLiteral("TST1A23"));
  EXPECT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
  EXPECT_EQ(w.PaginaConfiguracoes->edtEmitCNPJ->text(), QStringLiteral("11111111000191"));
  EXPECT_EQ(reabertas.count(), 0);

  // Saved: the typed plate is in the database, then the list and the store data are the new store's.
  QTest::keyClick(&w, Qt::Key_F3);
  QCoreApplication::processEvents();
  EXPECT_EQ(Valor(QStringLiteral("select placaveiculo from venda where codvenda = 101")).toString(),
            QStringLiteral("TST1A23"));
  EXPECT_EQ(reabertas.count(), 1);
  // (another test of this suite may have added a document of store 2)
  EXPECT_TRUE(chaves(w).contains(102));
  EXPECT_FALSE(chaves(w).contains(101));
  EXPECT_EQ(w.PaginaConfiguracoes->edtEmitCNPJ->text(), QStringLiteral("22222222000191"));
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
  Executa(QStringLiteral("update venda set placaveiculo = null where codvenda = 101"));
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
  // The items page is built with the load.
  EXPECT_EQ(w->PainelItens, nullptr);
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

// The program's start: the first paint comes before the hidden pages exist and input until they
// exist does nothing; after the load the window is the one a window made whole shows.
TEST_F(BancadaNotas, NaPartidaAsPaginasOcultasVemDepoisDaPrimeiraPintura) {
  zuntest::TRoteiroUI ui;
  QStringList inteira, tabInteira;
  {
    TfrmRQ_Entr_Nota_Fiscal w;
    w.show();
    QTest::qWait(20);
    // As the session does after the load.
    w.AtualizaAcoes();
    inteira = arvore(w);
    tabInteira = ordemDoTab(w);
  }
  std::unique_ptr<TfrmRQ_Entr_Nota_Fiscal> w(TfrmRQ_Entr_Nota_Fiscal::CriaNaPartida({}));
  EXPECT_TRUE(w->PaginasPendentes());
  for (const char* oculto : {"EDICAO", "NFE", "NFEFERRAMENTAS", "pnConfiguracoesNFe", "edChaveNFe"})
    EXPECT_EQ(w->findChild<QObject*>(QLatin1String(oculto)), nullptr) << oculto;
  EXPECT_EQ(w->pgEdicao, nullptr);
  EXPECT_EQ(w->PaginaConfiguracoes, nullptr);
  EXPECT_NE(w->PainelNotas, nullptr);

  // At the first paint: the pages still to come; right after it, before the load, input of every
  // kind: the keys of the actions and of the form, the ribbon's tab, a menu, a drop-down button.
  struct TPrimeiraPintura : QObject {
    TfrmRQ_Entr_Nota_Fiscal* w = nullptr;
    bool pintada = false, paginasNaPintura = true;
    QStringList depoisDaEntrada;
    QImage foto;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::Paint || pintada) return false;
      pintada = true;
      paginasNaPintura = w->findChild<QWidget*>(QStringLiteral("EDICAO")) != nullptr;
      QMetaObject::invokeMethod(
          this, [this] { entrada(); }, Qt::QueuedConnection);
      return false;
    }
    void entrada() {
      foto = w->grab().toImage();
      for (auto tecla : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F9, Qt::Key_Escape})
        QTest::keyClick(w, tecla);
      QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
      QTabBar* abas = w->bsRibbon1->tabBar();
      QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
      QTest::mouseDClick(w->PainelNotas->findChild<QTableView*>()->viewport(), Qt::LeftButton);
      QTest::mouseClick(w->btnCancelarRibbon, Qt::LeftButton);
      // (A drop-down button's menu would wait here for a choice: the main menu's does not.)
      QMenuBar* menu = w->menuBar();
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w->mnEdicao->menuAction()).center());
      depoisDaEntrada << w->PaginaAtual() << QString::number(w->bsRibbon1->currentIndex())
                      << (QApplication::activePopupWidget() ? QStringLiteral("menu aberto") : QString())
                      << (w->isVisible() ? QStringLiteral("visível") : QStringLiteral("fechada"))
                      << (w->PaginasPendentes() ? QStringLiteral("sem páginas") : QStringLiteral("páginas"));
      if (QWidget* aberto = QApplication::activePopupWidget()) aberto->close();
    }
  } pintura;
  pintura.w = w.get();
  w->installEventFilter(&pintura);
  w->show();
  QTRY_VERIFY_WITH_TIMEOUT(!w->CargaPendente(), 10000);
  w->removeEventFilter(&pintura);
  ASSERT_TRUE(pintura.pintada);
  EXPECT_FALSE(pintura.paginasNaPintura);
  EXPECT_EQ(pintura.depoisDaEntrada, (QStringList{QStringLiteral("PESQUISA"), QStringLiteral("0"), QString(),
                                                  QStringLiteral("visível"), QStringLiteral("sem páginas")}));
  EXPECT_TRUE(ui.Vistos().isEmpty()) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(w->PaginasPendentes());
  EXPECT_EQ(w->TBNotas_Lancadas->State(), zun::data::TDataSetState::dsBrowse);
  EXPECT_TRUE(pintura.foto.save(PastaDasFotos() + QStringLiteral("/partida-primeira-pintura.png")));

  // The same window as one made whole: every object in its place, the same texts, lists, pages,
  // states and places on screen, and the same order of the Tab key.
  QTest::qWait(20);
  const QStringList depois = arvore(*w);
  EXPECT_EQ(depois.size(), inteira.size());
  for (int i = 0; i < qMin(depois.size(), inteira.size()); ++i)
    if (depois[i] != inteira[i]) {
      ADD_FAILURE() << "linha " << i << ": " << depois[i].toStdString() << " <> " << inteira[i].toStdString();
      break;
    }
  EXPECT_EQ(ordemDoTab(*w), tabInteira);
  EXPECT_TRUE(w->grab().save(PastaDasFotos() + QStringLiteral("/partida-lista.png")));

  // Input now works: F1 opens a new document on the edit page.
  QTest::keyClick(w.get(), Qt::Key_F1);
  EXPECT_EQ(w->PaginaAtual(), QStringLiteral("EDICAO"));
  EXPECT_EQ(w->TBNotas_Lancadas->State(), zun::data::TDataSetState::dsInsert);
  QTest::qWait(20);
  EXPECT_TRUE(w->grab().save(PastaDasFotos() + QStringLiteral("/partida-edicao.png")));
  w->CancelaEdicao();
  EXPECT_EQ(w->PaginaAtual(), QStringLiteral("PESQUISA"));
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

// A new note saved shows its supplier's and carrier's names in the list at once, as after a
// search (the list's query reads them).
TEST_F(BancadaNotas, NotaGravadaMostraOsNomesNaLista) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmRQ_Entr_Nota_Fiscal w;
  w.show();
  auto* d = w.TBNotas_Lancadas;
  w.PainelCabecalho->PesquisaFornecedor = [](int) { return 5; };
  w.PainelTransportadora->PesquisaTransportadora = [](int) { return 3; };
  QTest::keyClick(&w, Qt::Key_F1);
  ASSERT_EQ(w.PaginaAtual(), QStringLiteral("EDICAO"));
  QTest::keyClick(w.PainelCabecalho->edFornecedorCliente, Qt::Key_S);
  QTest::keyClick(w.PainelTransportadora->edTransportadora, Qt::Key_T);
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(w.PaginaAtual(), QStringLiteral("PESQUISA"));
  const int codvenda = d->FieldByName(QStringLiteral("CODVENDA")).AsInteger();
  EXPECT_EQ(d->FieldByName(QStringLiteral("FORNECEDOR")).AsString(), QStringLiteral("SILO DISTRIBUIDORA"));
  EXPECT_EQ(d->FieldByName(QStringLiteral("TRANSPORTADORASTR")).AsString(),
            QStringLiteral("TRANSPORTES RAPIDO"));
  QTableView* grade = w.PainelNotas->grdNotas;
  ASSERT_NE(grade, nullptr);
  bool mostrado = false;
  for (int r = 0; r < grade->model()->rowCount(); ++r)
    for (int c = 0; c < grade->model()->columnCount(); ++c)
      mostrado |= grade->model()->index(r, c).data().toString() == QLatin1String("SILO DISTRIBUIDORA");
  EXPECT_TRUE(mostrado);
  Executa(QStringLiteral("delete from venda where codvenda = %1").arg(codvenda));
}

TEST_F(BancadaNotas, TransportadoraEPessoaPelasPesquisas) {
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmRQ_Entr_Nota_Fiscal w;
  w.show();
  auto* d = w.TBNotas_Lancadas;
  ASSERT_TRUE(d->Locate(QStringLiteral("CODVENDA"), 101));
  TPainelTransportadora* t = w.PainelTransportadora;
  // The data module's searches by default (the program's own test opens them); without a carrier
  // search the key does nothing.
  EXPECT_TRUE(t->PesquisaTransportadora && w.PainelCabecalho->PesquisaCliente &&
              w.PainelCabecalho->PesquisaFornecedor && w.PainelCabecalho->EditaFornecedor);
  t->PesquisaTransportadora = {};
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
