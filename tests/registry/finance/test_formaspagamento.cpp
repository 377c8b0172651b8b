// The payment methods: the editor's checks before a save, its pages by name, the POS group, the
// promissory text, the payment groups and the counterpart, offscreen; and the search with the
// data module's opener.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "../captura.h"
#include "core/grupoopcoes.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "platform/data/datasetmodel.h"
#include "registry/base/gradelista.h"
#include "registry/finance/formaspagamento.h"
#include "registry/finance/frmeditarformadepagamento.h"
#include "registry/finance/frmpesquisaformaspagamento.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using zuntest::TRoteiroUI;

// Runs the payment-method logic, its editor form and its search form against the suite's database,
// and reads results back with plain SQL so that a check does not rest on the dataset that wrote
// them. SetUp rebuilds the same five methods before each test, and the codes and row counts
// expected below follow from them. The form tests create TRoteiroUI before the form and queue an
// answer with Responder before the click that opens a dialog; Mensagens then returns the texts
// shown.
class FormasPagamento : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from FORMASPAGAM"));
    Executa(QStringLiteral("delete from FORMAPAGCENTRO"));
    // The codes 12, 120, 1234 and 121 share a prefix for the search by code, and 121 belongs to
    // store 1, so its absence from a list shows the store filter at work. It is also of type 1,
    // like the two cards offered to the POS group.
    const struct {
      int codigo, loja, tipo;
      const char* forma;
    } formas[] = {{5, 0, 0, "DINHEIRO"},
                  {12, 0, 1, "VISA CREDITO"},
                  {120, 0, 1, "MASTER DEBITO"},
                  {1234, 0, 2, "O'BRIEN CONVENIO"},
                  {121, 1, 1, "OUTRA LOJA"}};
    // The name goes into the statement as text, so its quote is doubled: O'BRIEN is sent as
    // O''BRIEN.
    for (const auto& f : formas)
      Executa(QStringLiteral(
                  "insert into FORMASPAGAM (CODFMPAG, CODLOJA, FIN_TIPOPGTO, FORMA) values (%1, %2, %3, "
                  "'%4')")
                  .arg(f.codigo)
                  .arg(f.loja)
                  .arg(f.tipo)
                  .arg(QString::fromLatin1(f.forma).replace(QLatin1String("'"), QLatin1String("''"))));
  }
  // Reads what the grid displays in one column, counted from 0, in row order, so a comparison
  // covers the sort as well as the filter.
  static QStringList coluna(TGradeLista* g, int c = 0) {
    QStringList r;
    auto* m = g->Modelo();
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, c).data().toString();
    return r;
  }
};

TEST_F(FormasPagamento, RegrasAntesDeGravar) {
  // The day is checked only with calcula 1 and tipo 0: there 0 and null are refused and 1 passes,
  // while day 0 passes once tipo is 1 or calcula is 0. The rate has to stay below 100: 99.99 is
  // saved, 100 is not.
  const struct {
    int calcula, tipo;
    QVariant dia;
    const char* taxa;
    const char* erro;  // empty: saved
  } casos[] = {
      {1, 0, 0, "2", "o dia de lançamento no cartão é inválido."},
      {1, 0, QVariant(), "2", "o dia de lançamento no cartão é inválido."},
      {1, 0, 1, "2", ""},
      {1, 1, 0, "2", ""},
      {0, 0, 0, "2", ""},
      {1, 1, 0, "100", "o percentual da taxa do cartão é inválido."},
      {1, 1, 0, "150", "o percentual da taxa do cartão é inválido."},
      {1, 1, 0, "99.99", ""},
  };
  TFormasPagamento f(Dados());
  f.Abrir();
  int n = 0;
  for (const auto& k : casos) {
    SCOPED_TRACE(k.erro);
    auto& d = *f.TBFormasPagamento;
    d.Append();
    d.FieldByName(QStringLiteral("FORMA")).SetAsString(QStringLiteral("CARTAO %1").arg(++n));
    d.FieldByName(QStringLiteral("FIN_TIPOLANCAMENTODATACARTAO")).SetAsInteger(k.calcula);
    d.FieldByName(QStringLiteral("FIN_TIPOLANCAMENTODATA")).SetAsInteger(k.tipo);
    d.FieldByName(QStringLiteral("FIN_PROCAIXATODODIAX")).SetValue(k.dia);
    d.FieldByName(QStringLiteral("FIN_VALORPERTERCEIRO")).SetAsFloat(QString::fromLatin1(k.taxa).toDouble());
    if (*k.erro) {
      // ADD_FAILURE records a missing refusal without leaving the test, so the remaining cases
      // still run.
      try {
        d.Post();
        ADD_FAILURE() << "gravou";
      } catch (const ERecusa& r) {
        EXPECT_EQ(r.Message(), QString::fromUtf8(k.erro));
      }
      // A refused Post keeps the new record in insert state; Cancel drops it before the next case
      // appends its own.
      EXPECT_EQ(d.State(), zun::data::TDataSetState::dsInsert);
      d.Cancel();
    } else {
      d.Post();
      // After a save, codigo holds the key of the stored row, which the query uses to find it.
      EXPECT_GT(f.codigo, 0);
      EXPECT_EQ(Valor(QStringLiteral(
                          "select TIPOPARCELAMENTO + PEDEFISCAL + PEDETELEFONE + CODLOJA from FORMASPAGAM "
                          "where CODFMPAG = %1")
                          .arg(f.codigo))
                    .toInt(),
                0);
    }
  }
}

TEST_F(FormasPagamento, PaineisPeloNomeEmMaiusculas) {
  // The whole name decides the page, ignoring case, outer blanks and the accent of PROMISSÓRIA;
  // "DINHEIRO 2" gets no page because a matching beginning is not enough.
  const struct {
    const char* nome;
    TPainelForma painel;
  } casos[] = {{"dinheiro", TPainelForma::Dinheiro},
               {" Cartao Pos ", TPainelForma::CartaoPOS},
               {"promissoria", TPainelForma::Promissoria},
               {"PROMISSÓRIA", TPainelForma::Promissoria},
               {"DINHEIRO 2", TPainelForma::Nenhum}};
  for (const auto& k : casos) EXPECT_EQ(PainelDaForma(QString::fromUtf8(k.nome)), k.painel) << k.nome;

  TRoteiroUI ui;
  tfrmeditarformadepagamento f;
  f.show();
  // One button does both jobs: this click starts a record and turns the caption to Gravar, the
  // next one saves. OK stays disabled in between.
  f.btnNovoGravar->click();
  EXPECT_EQ(f.btnNovoGravar->text(), QStringLiteral("&Gravar - [f8]"));
  EXPECT_FALSE(f.btnOK->isEnabled());
  // The page follows the text as it is typed, before anything is saved.
  QTest::keyClicks(f.edDescricao, QStringLiteral("dinheiro"));
  EXPECT_TRUE(f.pnDinheiro->isVisible());
  EXPECT_FALSE(f.pnPromissoria->isVisible());
  // The card fee switches the import choices off.
  f.chkCalculaTaxa->click();
  EXPECT_FALSE(f.rgImportarPara->isEnabled());
  f.chkCalculaTaxa->click();
  EXPECT_TRUE(f.rgImportarPara->isEnabled());
  // F8 pressed inside the description field saves just as the button does.
  QTest::keyClick(f.edDescricao, Qt::Key_F8);
  EXPECT_EQ(f.btnNovoGravar->text(), QStringLiteral("&Novo - [f8]"));
  // Two rows count: method 5 from SetUp and the one typed in small letters, which has to match the
  // capitals used here.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from FORMASPAGAM where FORMA = 'DINHEIRO'")).toInt(), 2);
  // Refused: the message, the card page and the day field.
  f.btnNovoGravar->click();
  QTest::keyClicks(f.edDescricao, QStringLiteral("ELO"));
  f.chkCalculaTaxa->click();
  // The message opens inside the click, so its answer has to be queued first.
  ui.Responder(mrOk);
  f.btnNovoGravar->click();
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("o dia de lançamento no cartão é inválido."));
  EXPECT_EQ(f.pgPrincipal->currentIndex(), 1);
  f.pgPrincipal->setCurrentIndex(0);
  // The refused record is still pending; it is given up here before Locate moves to a stored
  // method.
  f.btnExcluir->click();
  ASSERT_TRUE(f.Logica().TBFormasPagamento->Locate(QStringLiteral("FORMA"), QStringLiteral("DINHEIRO")));
  zuntest::Captura(f, QStringLiteral("formaspagamento-dinheiro"));
}

TEST_F(FormasPagamento, GrupoPOSAdicionaERemove) {
  // None of the SetUp methods has the name that shows the POS page, so one is added before the
  // form loads its data.
  Executa(QStringLiteral("insert into FORMASPAGAM (CODFMPAG, CODLOJA, FORMA) values (60, 0, 'CARTAO POS')"));
  TRoteiroUI ui;
  tfrmeditarformadepagamento f;
  f.show();
  ASSERT_TRUE(f.Logica().TBFormasPagamento->Locate(QStringLiteral("CODFMPAG"), 60));
  EXPECT_TRUE(f.pnCartaoPOS->isVisible());
  zuntest::Captura(f, QStringLiteral("formaspagamento-pdv"));
  for (int i = 1; i < 3; ++i) {
    f.pgPrincipal->setCurrentIndex(i);
    zuntest::Captura(f, QStringLiteral("formaspagamento-pagina%1").arg(i));
  }
  for (int i = 1; i < 3; ++i) {
    f.pgAvancado->setCurrentIndex(i);
    zuntest::Captura(f, QStringLiteral("formaspagamento-avancado%1").arg(i));
  }
  TFormasPagamento& l = f.Logica();
  // Only the type 1 methods of store 0 are offered: OUTRA LOJA is of store 1, and CARTAO POS was
  // inserted without a type. The name is column 0 in this grid but column 1 in gradeComPOS.
  EXPECT_EQ(coluna(f.gradeSemPOS), (QStringList{"VISA CREDITO", "MASTER DEBITO"}));
  EXPECT_TRUE(coluna(f.gradeComPOS, 1).isEmpty());
  EXPECT_FALSE(f.btnPOSREM->isEnabled());
  f.btnPOSADD->click();
  // Both flags are read as one string. Adding sets ENVIAPDV and POS, "1/1"; removing clears only
  // POS, so "1/0" is expected further down.
  EXPECT_EQ(
      Valor(QStringLiteral("select ENVIAPDV || '/' || POS from FORMASPAGAM where CODFMPAG = 12")).toString(),
      QStringLiteral("1/1"));
  EXPECT_EQ(coluna(f.gradeComPOS, 1), QStringList{"VISA CREDITO"});
  EXPECT_TRUE(f.btnPOSREM->isEnabled());
  f.btnPOSREM->click();
  EXPECT_EQ(
      Valor(QStringLiteral("select ENVIAPDV || '/' || POS from FORMASPAGAM where CODFMPAG = 12")).toString(),
      QStringLiteral("1/0"));
  EXPECT_TRUE(l.TBComPOS->IsEmpty());
  // Any post refreshes both lists.
  Executa(QStringLiteral("update FORMASPAGAM set POS = 1, IDXIMG = 1 where CODFMPAG = 120"));
  // The update above went past the datasets, so MASTER DEBITO can reach the list only through the
  // refresh. A Post with no field changed is enough to cause it.
  l.TBFormasPagamento->Edit();
  l.TBFormasPagamento->Post();
  EXPECT_EQ(coluna(f.gradeComPOS, 1), QStringList{"MASTER DEBITO"});
  f.pgPrincipal->setCurrentIndex(0);
  zuntest::Captura(f, QStringLiteral("formaspagamento-pos"));
}

TEST_F(FormasPagamento, TextoDaPromissoria) {
  TRoteiroUI ui;
  tfrmeditarformadepagamento f;
  f.show();
  // Loading the default text asks for confirmation first, hence the queued Yes.
  ui.Responder(mrYes);
  f.RzButton2->click();
  EXPECT_EQ(f.memoPromissoria->toPlainText().split(QLatin1Char('\n')), TextoPadraoPromissoria());
  // Replacing the text puts the record into editing by itself, which the Gravar caption shows.
  EXPECT_TRUE(f.btnNovoGravar->text().startsWith(QStringLiteral("&Gravar")));
  // Up to ten lines; an eleventh disappears at once.
  f.memoPromissoria->moveCursor(QTextCursor::End);
  for (int i = 0; i < 6; ++i) QTest::keyClick(f.memoPromissoria, Qt::Key_Return);
  EXPECT_EQ(f.memoPromissoria->document()->blockCount(), 10);
  // The field is chosen by its position: index 2 is <VALOR>, inserted at the cursor, here the end
  // of the text.
  f.cbCampo->setCurrentIndex(2);
  f.btnInserirCampo->click();
  EXPECT_TRUE(f.memoPromissoria->toPlainText().endsWith(QStringLiteral("<VALOR>")));
  f.btnNovoGravar->click();
  // No Locate was made, so the form is still on method 5, the record it opened on.
  const QString gravado =
      Valor(QStringLiteral("select TXT_NOTAPROMISSORIA from FORMASPAGAM where CODFMPAG = 5")).toString();
  // Ten lines are separated by nine line breaks.
  EXPECT_EQ(gravado.count(QLatin1Char('\n')), 9);
  // The marks are stored as typed; <NOME> is not replaced on saving.
  EXPECT_TRUE(gravado.startsWith(QStringLiteral("Eu <NOME>")));
}

TEST_F(FormasPagamento, GrupoNovoETerceiroFornecedor) {
  // SetUp does not clear the suppliers, so code 77 is freed before it is inserted.
  Executa(QStringLiteral("delete from FORNECEDORES where COD_FORN = 77"));
  Executa(QStringLiteral(
      "insert into FORNECEDORES (COD_FORN, NOME_RAZAOSOCIAL) values (77, 'O''BRIEN DISTRIBUIDORA')"));
  TFormasPagamento l(Dados());
  l.Abrir();
  // The first call creates the group and returns its id; the second finds it by name, so one row
  // remains.
  const int id = l.Grupo(QStringLiteral("CARTOES"));
  EXPECT_EQ(l.Grupo(QStringLiteral("CARTOES")), id);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from FORMAPAGCENTRO where NOME = 'CARTOES'")).toInt(), 1);
  // A name holding a quote and its own "%" is a plain parameter.
  ASSERT_TRUE(l.PesquisaTerceiro(false, QStringLiteral("o'brien%")));
  // The search leaves its result in vTipo, 2 for a supplier, and vCodigoUsuario. GravaTerceiro
  // copies both into the record and the Post stores them, so the three calls have to come in this
  // order.
  EXPECT_EQ(l.vTipo, 2);
  EXPECT_EQ(l.vCodigoUsuario, 77);
  l.GravaTerceiro();
  l.TBFormasPagamento->Post();
  EXPECT_EQ(Valor(QStringLiteral(
                      "select FIN_TIPOTERCEIRO || '/' || FIN_CODTERCEIRO from FORMASPAGAM where CODFMPAG = "
                      "%1")
                      .arg(l.TBFormasPagamento->FieldByName(QStringLiteral("CODFMPAG")).AsInteger()))
                .toString(),
            QStringLiteral("2/77"));
  // With true the text is taken as a code; one that is not a number gives false, not an exception.
  EXPECT_TRUE(l.PesquisaTerceiro(true, QStringLiteral("77")));
  EXPECT_FALSE(l.PesquisaTerceiro(true, QStringLiteral("abc")));
}

TEST_F(FormasPagamento, OKComDescricaoEmBrancoFicaAberto) {
  TRoteiroUI ui;
  tfrmeditarformadepagamento f;
  f.show();
  f.btnNovoGravar->click();
  f.btnNovoGravar->click();  // saved without a description
  // A save accepts a blank description and enables OK; it is OK that refuses it.
  ASSERT_TRUE(f.btnOK->isEnabled());
  ui.Responder(mrOk);
  f.btnOK->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{"Descrição inválida"});
  EXPECT_TRUE(f.isVisible());
  // Offscreen the window may never become active and then no field has focus, so focus is required
  // only in an active window.
  EXPECT_TRUE(f.edDescricao->hasFocus() || !f.isActiveWindow());
  // Typing reopens the saved record for editing, so the next click on the button saves it.
  QTest::keyClicks(f.edDescricao, QStringLiteral("PIX"));
  f.btnNovoGravar->click();
  f.btnOK->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(
      Valor(QStringLiteral("select FORMA from FORMASPAGAM where CODFMPAG = %1").arg(f.codfmpag())).toString(),
      QStringLiteral("PIX"));
}

TEST_F(FormasPagamento, PesquisaPorCodigoDaLojaAtual) {
  TRoteiroUI ui;
  TfrmPesquisaFormasPagamento p;
  p.show();
  zuntest::Captura(p, QStringLiteral("pesquisaformas"));
  EXPECT_TRUE(p.rbNome->isChecked());
  p.rbCodigo->click();
  EXPECT_TRUE(p.edPesq->hasFocus() || !p.isActiveWindow());
  // "12" is matched as the beginning of the code, so 12, 120 and 1234 come back; 121 would fit too
  // but belongs to store 1.
  p.Procura(2, QStringLiteral("12"));
  EXPECT_EQ(coluna(p.grade), (QStringList{"12", "120", "1234"}));
  EXPECT_FALSE(p.Pesquisando());
  p.rbNome->click();
  // The quote and the "%" do not break the statement, and small letters find the name in capitals.
  p.Procura(1, QStringLiteral("o'brien%"));
  EXPECT_EQ(coluna(p.grade, 1), QStringList{"O'BRIEN CONVENIO"});
}

TEST_F(FormasPagamento, PesquisaDoModuloDeDados) {
  // The data module reaches the search form through this registration, so it has to come before
  // the call.
  TRegistroFormularios::Registrar<TfrmPesquisaFormasPagamento>();
  TRoteiroUI ui;
  // This answer is a function run on the open dialog, which fills the list, presses OK and hands
  // back the result. The name is found although Procura gets 2, as in the search by code: the
  // radio button chooses the column, and here rbNome is still checked.
  ui.Responder([](QDialog& d) {
    auto& p = static_cast<TfrmPesquisaFormasPagamento&>(d);
    p.edPesq->setText(QStringLiteral("MASTER"));
    p.Procura(2, p.edPesq->text());
    p.btnOK->click();
    return d.result();
  });
  qint64 codigo = 0;
  QString nome;
  EXPECT_TRUE(Dados().PesquisaFormadePagamento(codigo, nome));
  EXPECT_EQ(codigo, 120);
  EXPECT_EQ(nome, QStringLiteral("MASTER DEBITO"));
  // An empty answer closes the search without a choice.
  ui.Responder(QVariant());
  EXPECT_FALSE(Dados().PesquisaFormadePagamento(codigo, nome));
  // codigo still held 120 from the first call, so -1 proves that a cancelled search overwrites it.
  EXPECT_EQ(codigo, -1);
  // OK with an empty list stays open with the message.
  TfrmPesquisaFormasPagamento p;
  p.show();
  p.Procura(2, QStringLiteral("NADA"));
  ui.Responder(mrOk);
  p.btnOK->click();
  EXPECT_EQ(
      ui.Mensagens().value(0),
      QStringLiteral("É necessário selecionar uma forma de pagamento ou pressionar ESC para cancelar."));
  EXPECT_TRUE(p.isVisible());
}

}  // namespace
