// The person searches offscreen on a fixture: the client search's contained match in any letter
// case, Enter that searches a changed text and then confirms, Esc, OK on an empty list, the code
// pre-search, the blocked rows; the users of kind "U"; the supplier search's contained match and
// the carrier search's prefix, their blank texts and a code that is not a number, the registry
// buttons; the person search over the four kinds and with a caller's statement; the return
// prompt's swallowed keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../captura.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "registry/base/gradelista.h"
#include "registry/formularioscadastros.h"
#include "registry/search/frmnovocliente.h"
#include "registry/search/frmvek_pesquisa_rapida_cliente.h"
#include "registry/search/pesquisaspessoas.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

// A registry stand-in: its record query on the key, and the edit-only flag the searches set.
class TRegistroSubstituto : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool apenasedicao MEMBER apenasedicao)
  Q_PROPERTY(int codigocliente MEMBER codigocliente)
 public:
  // The query is found later by its object name, so that name has to be the one the search looks
  // for. It is a child of the dialog and goes with it. The statement is set but not opened here;
  // the tests check the state the search brings it to.
  TRegistroSubstituto(const QString& consulta, const QString& sql) {
    auto* q = new TLXQuery(this);
    q->setObjectName(consulta);
    q->SetSQL(sql);
  }
  // Declared as a property, so the searches can set it by name without knowing this class, and the
  // tests read it back the same way.
  bool apenasedicao = false;
  int codigocliente = 0;
  // The class the last stand-in was made for.
  static inline QString criada;
};

namespace {

// The rows are chosen to overlap: supplier 7 and carrier 11 share the name ACME LTDA, supplier 8
// and carrier 8 share a key, and several names across the tables begin with SIL. A search that
// read the wrong table or skipped a filter would show an extra or a different row.
class PesquisasPessoas : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
    // Columns are key, name, ativo, bloqueado and business phone. An ativo of 0 marks a client
    // that is listed; client 31 has 1 and stays out of the results. Client 21 is the blocked one,
    // and the null phones serve the phone search.
    const char* clientes[] = {"1, 'SILVA JOAO', 0, 0, '3333-1000'", "10, 'MARIA SILVEIRA', 0, 0, null",
                              "21, 'JOSE SIL', 0, 1, '3333-2100'",  "30, 'ANTONIO', 0, 0, null",
                              "31, 'SILAS INATIVO', 1, 0, null",    "32, 'carla silvestre', 0, 0, null"};
    for (const char* c : clientes)
      Executa(QStringLiteral("insert into clientes (cod_cli, nome_razaosocial, ativo, bloqueado, "
                             "fone_comercial) values (%1)")
                  .arg(QLatin1String(c)));
    Executa(
        QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (900, 'LONDRINA', 'PR')"));
    Executa(
        QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial, nome_fantasia, representante, "
                       "fone_comercial, cod_cidade) values (7, 'ACME LTDA', 'ACME', 'PEDRO', '4444', 900)"));
    // The trade name ZETA shares nothing with the company name, so finding this supplier by "ZET"
    // proves that both names are searched. It has no city, unlike supplier 7.
    Executa(
        QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial, nome_fantasia, representante, "
                       "fone_comercial) values (8, 'BETO COMERCIO', 'ZETA', 'JOAO', '3333')"));
    Executa(QStringLiteral(
        "insert into fornecedores (cod_forn, nome_razaosocial, nome_fantasia) values (9, 'OMEGA', 'OMEGA')"));
    Executa(
        QStringLiteral("insert into fornecedores (cod_forn, nome_razaosocial, nome_fantasia) values (12, "
                       "'D''AGUA', 'AGUA')"));
    Executa(
        QStringLiteral("insert into transportadora (cod_forn, nome_razaosocial) values (8, 'RAPIDO SA')"));
    Executa(
        QStringLiteral("insert into transportadora (cod_forn, nome_razaosocial) values (11, 'ACME LTDA')"));
    // Of the three users just this one passes both filters: 51 is of kind P, and 52 is of kind U
    // but has ativo 1.
    Executa(
        QStringLiteral("insert into usuarios (codusuario, nome, tipo, ativo) values (50, 'SILVIO', 'U', 0)"));
    Executa(QStringLiteral(
        "insert into usuarios (codusuario, nome, tipo, ativo) values (51, 'SILVANA', 'P', 0)"));
    Executa(
        QStringLiteral("insert into usuarios (codusuario, nome, tipo, ativo) values (52, 'SILAS', 'U', 1)"));
  }

  // Collects one column in row order and puts the query back on its first row, so a test may press
  // Down afterwards and count from there.
  static QStringList Coluna(TLXQuery& q, const char* campo = "NOME_RAZAOSOCIAL") {
    QStringList r;
    // A closed query gives an empty list, the same as one without rows; a test that needs the
    // difference has to check Active itself.
    if (!q.Active()) return r;
    for (q.First(); !q.Eof(); q.Next()) r << q.FieldByName(QLatin1String(campo)).AsString();
    q.First();
    return r;
  }

  // A registry stand-in registered under the class while it lives (its record query named
  // `consulta`); the class is unregistered afterwards.
  struct TSubstituto {
    QString classe;
    TSubstituto(const QString& c, const QString& sql, const QString& consulta = QStringLiteral("TBClientes"))
        : classe(c) {
      // The lambda holds its own copies of the strings, because it runs later, when a search asks
      // for the class. Whoever asked for the form owns the dialog it returns.
      TRegistroFormularios::Registrar(c, [c, sql, consulta](QWidget*) -> QWidget* {
        TRegistroSubstituto::criada = c;
        return new TRegistroSubstituto(consulta, sql);
      });
    }
    // This does not bring back a real form registered under the same name. Tests that need the
    // real registries afterwards call RegistrarFormulariosCadastros again.
    ~TSubstituto() { TRegistroFormularios::Remover(classe); }
  };
};

TEST_F(PesquisasPessoas, TodasRegistradasPeloNomeDaClasse) {
  for (const char* c :
       {"TfrmRQ_PesquisaRapidaClientes", "TfrmPesquisaUsuarios", "tfrmrq_pesquisa_fornecedores",
        "tfrmrq_PesquisaTransportadoras", "TfrmVek_Pesquisa_Rapida_CLiente", "TfrmNovoCliente"}) {
    SCOPED_TRACE(c);
    // The form is created without a parent, so the pointer has to delete it.
    std::unique_ptr<QWidget> f(TRegistroFormularios::Criar(QLatin1String(c)));
    // The registered name must match the class name letter for letter, odd capitals included, as
    // callers open these forms by that text.
    EXPECT_EQ(QLatin1String(f->metaObject()->className()), QLatin1String(c));
  }
}

// Field 1 is the code, 2 the name and 3 the business phone. "SIL" is matched anywhere, but "sil%"
// is taken as a pattern and so finds only names that begin with it. Code "1" finds 1, 10 and 21,
// while 31 is inactive. Capitals sort before small letters, which puts carla silvestre last.
TEST_F(PesquisasPessoas, ClientesPorCampo) {
  const struct {
    int campo;
    const char* texto;
    QStringList esperado;
  } casos[] = {
      {2,
       "SIL",
       {QStringLiteral("JOSE SIL"), QStringLiteral("MARIA SILVEIRA"), QStringLiteral("SILVA JOAO"),
        QStringLiteral("carla silvestre")}},
      {2, "sil%", {QStringLiteral("SILVA JOAO")}},
      {2,
       "",
       {QStringLiteral("ANTONIO"), QStringLiteral("JOSE SIL"), QStringLiteral("MARIA SILVEIRA"),
        QStringLiteral("SILVA JOAO"), QStringLiteral("carla silvestre")}},
      // A null business phone is never listed, not even for an empty text.
      {3, "", {QStringLiteral("SILVA JOAO"), QStringLiteral("JOSE SIL")}},
      {1, "1", {QStringLiteral("SILVA JOAO"), QStringLiteral("MARIA SILVEIRA"), QStringLiteral("JOSE SIL")}},
      {2, "O'B", {}},
  };
  // One form serves all the cases, so each search must replace the rows and the parameters of the
  // one before.
  TfrmRQ_PesquisaRapidaClientes f;
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.campo).arg(QLatin1String(c.texto)).toStdString());
    f.Procura(c.campo, QLatin1String(c.texto));
    EXPECT_EQ(Coluna(*f.TBClientes), c.esperado);
  }
}

TEST_F(PesquisasPessoas, ClientesEnterPesquisaEDepoisConfirma) {
  TRoteiroUI ui;
  TfrmRQ_PesquisaRapidaClientes f;
  f.show();
  // The client search opens with its query closed; nothing is listed until a search runs.
  EXPECT_FALSE(f.TBClientes->Active());
  QTest::keyClicks(f.edPesq, QStringLiteral("sil"));
  QTest::keyClick(f.edPesq, Qt::Key_Return);
  // In name order the keys are 21, 10, 1 and 32, and the steps below count from this order.
  EXPECT_EQ(Coluna(*f.TBClientes, "COD_CLI"), (QStringList{QStringLiteral("21"), QStringLiteral("10"),
                                                           QStringLiteral("1"), QStringLiteral("32")}));
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(ui.Vistos().isEmpty());
  // Coluna left the query on client 21, so two steps down pass client 10 and stop on client 1,
  // whose phone the label then shows.
  QTest::keyClick(f.edPesq, Qt::Key_Down);
  QTest::keyClick(f.edPesq, Qt::Key_Down);
  EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lbFONE_COMERCIAL"))->text(), QStringLiteral("3333-1000"));
  zuntest::Captura(f, QStringLiteral("pesquisa_clientes"));
  // The blocked client of the first row: light red behind its cells.
  const QImage grade = f.grade->viewport()->grab().toImage();
  EXPECT_EQ(grade.pixelColor(grade.width() - 4, 4), QColor(0xFF, 0xC0, 0xC0));
  EXPECT_NE(grade.pixelColor(grade.width() - 4, 22 + 4), QColor(0xFF, 0xC0, 0xC0));
  QTest::keyClick(f.edPesq, Qt::Key_Up);
  // The text has not changed since the last search, so this Enter confirms. The step up before it
  // moved to client 10.
  QTest::keyClick(f.edPesq, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_FALSE(f.isVisible());
  // The chosen row stays readable after the dialog has closed, which callers depend on.
  EXPECT_EQ(f.ValorCampo(QStringLiteral("COD_CLI")).toInt(), 10);
}

TEST_F(PesquisasPessoas, ClientesSemLinhaEscEF2SoDepoisDaPesquisa) {
  TRoteiroUI ui;
  // The object needs a name: a temporary would be destroyed at the end of the statement and
  // unregister the class before F2 is pressed.
  TSubstituto registro(QStringLiteral("tfrmRQ_EditarClientesMDI"),
                       QStringLiteral("select * from clientes where cod_cli=:cod_cli"));
  TfrmRQ_PesquisaRapidaClientes f;
  f.show();
  QTest::keyClick(f.edPesq, Qt::Key_F2);
  QTest::keyClick(f.edPesq, Qt::Key_F3);
  // Before the first search both keys are ignored, although the registry is already registered.
  EXPECT_TRUE(ui.Vistos().isEmpty());
  QTest::keyClicks(f.edPesq, QStringLiteral("NINGUEM"));
  QTest::keyClick(f.edPesq, Qt::Key_Return);
  // A search without rows leaves nothing to edit, so the button is disabled.
  EXPECT_FALSE(f.btnAlterar->isEnabled());
  ui.Responder(mrOk);
  QTest::keyClick(f.edPesq, Qt::Key_F8);
  EXPECT_EQ(
      ui.Mensagens(),
      QStringList{QStringLiteral("É necessário selecionar um cliente ou pressionar ESC para cancelar.")});
  EXPECT_TRUE(f.isVisible());
  // Once searched, F2 opens the clients registry for a new client, edit only.
  ui.Limpar();
  // The search has opened the query and started the insert before the registry runs, so the state
  // can be checked as soon as the reply is called.
  ui.Responder([](QDialog& d) {
    EXPECT_TRUE(d.property("apenasedicao").toBool());
    EXPECT_EQ(d.findChild<TLXQuery*>(QStringLiteral("TBClientes"))->State(),
              zun::data::TDataSetState::dsInsert);
    return 0;
  });
  QTest::keyClick(f.edPesq, Qt::Key_F2);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(TRegistroSubstituto::criada, QStringLiteral("tfrmRQ_EditarClientesMDI"));
  // F3 edits the current client.
  f.Procura(1, QStringLiteral("21"));
  ui.Responder([](QDialog& d) {
    TLXQuery* q = d.findChild<TLXQuery*>(QStringLiteral("TBClientes"));
    EXPECT_EQ(q->State(), zun::data::TDataSetState::dsEdit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString(), QStringLiteral("JOSE SIL"));
    return 0;
  });
  QTest::keyClick(f.edPesq, Qt::Key_F3);
  // The list of dialogs seen was not emptied after F2, so the count is two: the insert and this
  // edit.
  EXPECT_EQ(ui.Vistos().size(), 2);
  QTest::keyClick(f.edPesq, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(PesquisasPessoas, PesquisaClientePeloCodigoEEsc) {
  TRoteiroUI ui;
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<TfrmRQ_PesquisaRapidaClientes&>(d);
    // The code passed in is searched like typed text, so 1 also brings 10 and 21. The exact one
    // comes first, and a plain Enter chooses it.
    EXPECT_EQ(Coluna(*f.TBClientes, "COD_CLI"),
              (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("21")}));
    f.show();
    QTest::keyClick(f.edPesq, Qt::Key_Return);
    return f.result();
  });
  // The code goes in as the text to search and comes out as the choice.
  qint64 codigo = 1;
  QString nome;
  EXPECT_TRUE(Dados().PesquisaCliente(codigo, nome));
  EXPECT_EQ(codigo, 1);
  EXPECT_EQ(nome, QStringLiteral("SILVA JOAO"));
  ui.Responder([](QDialog& d) {
    d.show();
    QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("edPesq")), Qt::Key_Escape);
    return d.result();
  });
  EXPECT_FALSE(Dados().PesquisaCliente(codigo, nome));
  // Both variables still held client 1 from the first call, so these checks show that Esc
  // overwrites them with -1 and an empty name.
  EXPECT_EQ(codigo, -1);
  EXPECT_TRUE(nome.isEmpty());
}

// The match is from the start of the value in either letter case: "sil" finds SILVIO and "ILV"
// nothing. Code "5" would fit 50, 51 and 52, but the filters on kind and ativo leave 50. The name
// is read as NOME_RAZAOSOCIAL here too, since the search gives it under that column.
TEST_F(PesquisasPessoas, UsuariosAtivosDoTipoUPeloInicio) {
  TfrmPesquisaUsuarios f;
  const struct {
    int campo;
    const char* texto;
    QStringList esperado;
  } casos[] = {
      {2, "sil", {QStringLiteral("SILVIO")}},
      {2, "ILV", {}},
      {1, "5", {QStringLiteral("SILVIO")}},
      {2, "", {QStringLiteral("SILVIO")}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.campo).arg(QLatin1String(c.texto)).toStdString());
    f.Procura(c.campo, QLatin1String(c.texto));
    EXPECT_EQ(Coluna(*f.TBClientes), c.esperado);
  }
  TRoteiroUI ui;
  f.show();
  f.resize(720, 480);
  zuntest::Captura(f, QStringLiteral("pesquisa_usuarios"));
  ui.Responder([](QDialog& d) { return d.property("apenasedicao").toBool() ? 0 : 1; });
  // The users search looks for a record query called tbFuncionarios, so the default name
  // TBClientes would not do here.
  TSubstituto registro(QStringLiteral("tfrmRQ_EditarFuncionariosMDI"),
                       QStringLiteral("select * from usuarios where codusuario=:codusuario"),
                       QStringLiteral("tbFuncionarios"));
  // The last case above, the blank text, left SILVIO as the current row, and that is the record
  // being edited.
  QTest::keyClick(f.edPesq, Qt::Key_F3);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(TRegistroSubstituto::criada, QStringLiteral("tfrmRQ_EditarFuncionariosMDI"));
}

// For suppliers field 1 covers name and trade name, 2 the code, 3 the phone and 4 the contact.
// "acme" finds nothing because letter case counts, and "oito" gives no rows instead of an error. A
// blank carrier text means names that begin with "A", so RAPIDO SA is missing there, while "%PID%"
// is used as written and finds it.
TEST_F(PesquisasPessoas, FornecedoresContendoETransportadorasPeloInicio) {
  const struct {
    bool transportadora;
    int campo;
    const char* texto;
    QStringList esperado;
  } casos[] = {
      {false, 1, "CME", {QStringLiteral("ACME LTDA")}},
      {false, 1, "ZET", {QStringLiteral("BETO COMERCIO")}},
      // Blank: the names or trade names holding an "A".
      {false,
       1,
       "",
       {QStringLiteral("ACME LTDA"), QStringLiteral("BETO COMERCIO"), QStringLiteral("D'AGUA"),
        QStringLiteral("OMEGA")}},
      {false, 1, "D'AG", {QStringLiteral("D'AGUA")}},
      {false, 1, "acme", {}},
      {false, 2, "8", {QStringLiteral("BETO COMERCIO")}},
      {false, 2, "oito", {}},
      {false, 3, "33", {QStringLiteral("BETO COMERCIO")}},
      {false, 4, "OA", {QStringLiteral("BETO COMERCIO")}},
      {true, 1, "RAP", {QStringLiteral("RAPIDO SA")}},
      {true, 1, "APIDO", {}},
      {true, 1, "", {QStringLiteral("ACME LTDA")}},
      {true, 1, "%PID%", {QStringLiteral("RAPIDO SA")}},
      {true, 2, "11", {QStringLiteral("ACME LTDA")}},
  };
  tfrmrq_pesquisa_fornecedores f;
  tfrmrq_PesquisaTransportadoras t;
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 '%3'")
                     .arg(c.transportadora)
                     .arg(c.campo)
                     .arg(QLatin1String(c.texto))
                     .toStdString());
    // The cast gives both branches the base type, so the result is a reference to one of the two
    // forms and nothing is copied.
    TPesquisaFornecedoresBase& p = c.transportadora ? static_cast<TPesquisaFornecedoresBase&>(t) : f;
    p.Procura(c.campo, QLatin1String(c.texto));
    EXPECT_EQ(Coluna(*p.TBClientes), c.esperado);
  }
}

TEST_F(PesquisasPessoas, FornecedorAbreNoAtualEEnterPesquisaNaCaixa) {
  TRoteiroUI ui;
  qint64 codigo = 0;
  QString nome;
  ui.Responder([&](QDialog& d) {
    auto& f = static_cast<tfrmrq_pesquisa_fornecedores&>(d);
    f.show();
    // The key 7 given by the caller is searched before the dialog runs, so its supplier is already
    // the current row.
    EXPECT_EQ(Coluna(*f.TBClientes), QStringList{QStringLiteral("ACME LTDA")});
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lbCIDADE"))->text(), QStringLiteral("LONDRINA"));
    zuntest::Captura(f, QStringLiteral("pesquisa_fornecedores"));
    // The box is upper case; "&4 - Contato" searches the contact.
    f.findChild<QAbstractButton*>(QStringLiteral("rbCampo4"))->click();
    EXPECT_EQ(f.CampoEscolhido(), 4);
    QTest::keyClicks(f.edPesq, QStringLiteral("joa"));
    // The capitals matter to the result: this search compares letter case, and "joa" would not
    // find JOAO.
    EXPECT_EQ(f.edPesq->text(), QStringLiteral("JOA"));
    QTest::keyClick(f.edPesq, Qt::Key_Return);
    EXPECT_EQ(Coluna(*f.TBClientes), QStringList{QStringLiteral("BETO COMERCIO")});
    // The first Enter searched the typed text; with that text unchanged, the second one accepts
    // the row found.
    QTest::keyClick(f.edPesq, Qt::Key_Return);
    return f.result();
  });
  EXPECT_TRUE(Dados().pesquisa_fornecedor(7, codigo, nome));
  // The key returned is that of the chosen supplier, 8, and not the 7 the search was opened on.
  EXPECT_EQ(codigo, 8);
  EXPECT_EQ(nome, QStringLiteral("BETO COMERCIO"));
}

TEST_F(PesquisasPessoas, FornecedorSemLinhaEF2DeImediato) {
  TRoteiroUI ui;
  // The class is unregistered first, so that the key can be tried without a registry whatever was
  // registered before this test.
  TRegistroFormularios::Remover(QStringLiteral("tfrmRQ_EditarFornecedoresMDI"));
  tfrmrq_pesquisa_fornecedores f;
  f.show();
  // No registry registered: the key does nothing.
  QTest::keyClick(f.edPesq, Qt::Key_F2);
  EXPECT_TRUE(ui.Vistos().isEmpty());
  TSubstituto registro(QStringLiteral("tfrmRQ_EditarFornecedoresMDI"),
                       QStringLiteral("select * from fornecedores where cod_forn=:cod_forn"));
  ui.Responder(0);
  // Unlike the client search, this one opens the registry for a new record before anything has
  // been searched.
  QTest::keyClick(f.edPesq, Qt::Key_F2);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(TRegistroSubstituto::criada, QStringLiteral("tfrmRQ_EditarFornecedoresMDI"));
  ui.Responder(mrOk);
  f.btnOK->click();
  // value(0) gives an empty text when there is no message, so a missing one fails the comparison
  // instead of stopping the program.
  EXPECT_EQ(ui.Mensagens().value(0),
            QStringLiteral("É necessário selecionar um fornecedor ou pressionar esc para cancelar."));
  EXPECT_TRUE(f.isVisible());
}

TEST_F(PesquisasPessoas, TransportadoraEditarSoPeloBotaoEQuandoRegistrada) {
  TRoteiroUI ui;
  // This query is already open when the form is created, while the client search waits for a first
  // search.
  tfrmrq_PesquisaTransportadoras t;
  // The design list: the carriers by name.
  EXPECT_EQ(Coluna(*t.TBClientes), (QStringList{QStringLiteral("ACME LTDA"), QStringLiteral("RAPIDO SA")}));
  t.show();
  EXPECT_EQ(t.btnNovo->text(), QStringLiteral("[F2] - Nova"));
  EXPECT_EQ(t.btnNovo->toolTip(), QStringLiteral("Nota Transportadora"));
  TRegistroFormularios::Remover(QStringLiteral("TfrmRQ_Editar_Transportadora"));
  t.btnAlterar->click();
  EXPECT_TRUE(ui.Vistos().isEmpty());
  TSubstituto registro(QStringLiteral("TfrmRQ_Editar_Transportadora"),
                       QStringLiteral("select * from transportadora where cod_forn=:cod_forn"));
  // Reading the column left the query on ACME LTDA; one step on is RAPIDO SA, key 8, which the
  // reply below expects.
  t.TBClientes->Next();
  QTest::keyClick(t.edPesq, Qt::Key_F3);
  // F3 does nothing in this form even with a registry and a current row. The reply is queued after
  // this check, so it is left for the button.
  EXPECT_TRUE(ui.Vistos().isEmpty());
  ui.Responder([](QDialog& d) {
    TLXQuery* q = d.findChild<TLXQuery*>(QStringLiteral("TBClientes"));
    EXPECT_TRUE(d.property("apenasedicao").toBool());
    EXPECT_EQ(q->State(), zun::data::TDataSetState::dsEdit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("COD_FORN")).AsInteger(), 8);
    return 0;
  });
  t.btnAlterar->click();
  EXPECT_EQ(ui.Vistos().size(), 1);
  zuntest::Captura(t, QStringLiteral("pesquisa_transportadoras"));
  ui.Responder(mrOk);
  // Emptying the list first is what makes F8 give the message rather than accept a carrier.
  t.Procura(1, QStringLiteral("ZZZ"));
  QTest::keyClick(t.edPesq, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().value(0),
            QStringLiteral("É necessário selecionar uma transportadora ou pressionar esc para cancelar."));
  QTest::keyClick(t.edPesq, Qt::Key_Escape);
  EXPECT_EQ(t.result(), QDialog::Rejected);
}

// As an operator from a note: the supplier search, "[F2] - Novo" in the real supplier registry,
// the new supplier found by part of its name, "[F3] - Editar" to change its phone, and chosen.
TEST_F(PesquisasPessoas, FornecedorNovoAchadoEditadoEEscolhido) {
  // Earlier tests removed this registry class or put a substitute under its name, and neither
  // restores the real form. Without this call F2 could find nothing to open.
  RegistrarFormulariosCadastros();
  Dados().codigousuarioatual = 0;
  TRoteiroUI ui;
  auto digita = [](QDialog& d, const char* nome, const QString& texto) {
    auto* e = d.findChild<QLineEdit*>(QLatin1String(nome));
    // A fatal check needs a function that returns nothing, and it leaves just this lambda. The
    // test itself goes on.
    ASSERT_NE(e, nullptr) << nome;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    // Typing keys does not leave the field, so the signal is sent by hand for whatever the form
    // does when an edit ends.
    Q_EMIT e->editingFinished();
  };
  // F8 saves and closes the registry. Returning the dialog's own result lets the search see
  // whether the save went through.
  auto grava = [](QDialog& d) {
    QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("edNome")), Qt::Key_F8);
    return d.result();
  };
  ui.Responder([&](QDialog& d) {
    auto& f = static_cast<tfrmrq_pesquisa_fornecedores&>(d);
    f.show();
    // This reply is queued from inside the running one, just before the key that opens the
    // registry, so the replies stay in the order in which the dialogs appear.
    ui.Responder([&](QDialog& r) {
      EXPECT_EQ(r.windowTitle(), QStringLiteral("Cadastro de fornecedores"));
      digita(r, "edNome", QStringLiteral("MERCEARIA CENTRAL"));
      digita(r, "edNomeFantasia", QStringLiteral("CENTRAL"));
      return grava(r);
    });
    QTest::keyClick(f.edPesq, Qt::Key_F2);
    // F2 returns once the registry has closed, so the new supplier is already stored when this
    // text is searched.
    QTest::keyClicks(f.edPesq, QStringLiteral("CENTR"));
    QTest::keyClick(f.edPesq, Qt::Key_Return);
    EXPECT_EQ(Coluna(*f.TBClientes), QStringList{QStringLiteral("MERCEARIA CENTRAL")});
    ui.Responder([&](QDialog& r) {
      EXPECT_EQ(r.findChild<QLineEdit*>(QStringLiteral("edNome"))->text(),
                QStringLiteral("MERCEARIA CENTRAL"));
      digita(r, "edFoneComercial", QStringLiteral("41 3030-4040"));
      return grava(r);
    });
    // The search left the new supplier as the current row, so F3 opens that record; its name is
    // checked before the phone is typed.
    QTest::keyClick(f.edPesq, Qt::Key_F3);
    QTest::keyClick(f.edPesq, Qt::Key_Return);
    return f.result();
  });
  qint64 codigo = 0;
  QString nome;
  ASSERT_TRUE(Dados().pesquisa_fornecedor(0, codigo, nome));
  // The highest supplier key in the fixture is 12, so a greater one must belong to the record just
  // created.
  EXPECT_GT(codigo, 12);
  EXPECT_EQ(nome, QStringLiteral("MERCEARIA CENTRAL"));
  // The phone is read straight from the table, which shows that the second save reached the
  // database and not just the form.
  EXPECT_EQ(Valor(QStringLiteral("select fone_comercial from fornecedores where cod_forn=%1").arg(codigo))
                .toString(),
            QStringLiteral("41 3030-4040"));
  // A refused save would show a message; joining the messages into the failure text tells which
  // one it was.
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(ui.Pendentes(), 0);
}

// The carrier search's "[F3] - Editar" on the real carrier registry.
TEST_F(PesquisasPessoas, TransportadoraEditadaNoCadastroReal) {
  // The carrier button test unregisters this class, so the real form has to be registered again.
  RegistrarFormulariosCadastros();
  TRoteiroUI ui;
  tfrmrq_PesquisaTransportadoras t;
  t.show();
  t.Procura(1, QStringLiteral("RAP"));
  ui.Responder([](QDialog& r) {
    // The class name tells the real registry from the substitute, which would report
    // TRegistroSubstituto.
    EXPECT_EQ(QLatin1String(r.metaObject()->className()), QLatin1String("TfrmRQ_Editar_Transportadora"));
    EXPECT_EQ(r.findChild<QLineEdit*>(QStringLiteral("edNome"))->text(), QStringLiteral("RAPIDO SA"));
    return 0;
  });
  t.btnAlterar->click();
  // The checks on the registry sit in the reply, so a pending one would mean that the button
  // opened nothing.
  EXPECT_EQ(ui.Pendentes(), 0);
}

TEST_F(PesquisasPessoas, PessoasDosQuatroTipos) {
  TRoteiroUI ui;
  TfrmVek_Pesquisa_Rapida_CLiente f;
  f.show();
  EXPECT_TRUE(f.TBPessoa->Active());
  // The query is open from the start but holds no one, so confirming here leads to the warning and
  // not to a closed dialog.
  EXPECT_TRUE(f.TBPessoa->IsEmpty());
  ui.Responder(mrOk);
  QTest::keyClick(f.edNome, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("É necessário escolher alguém. ")});
  EXPECT_EQ(ui.Vistos().value(0).tipo, mtWarning);
  EXPECT_TRUE(f.isVisible());
  QTest::keyClicks(f.edNome, QStringLiteral("a"));
  QTest::keyClick(f.edNome, Qt::Key_Return);
  QStringList linhas;
  for (f.TBPessoa->First(); !f.TBPessoa->Eof(); f.TBPessoa->Next())
    linhas << QStringLiteral("%1 %2 %3")
                  .arg(f.TBPessoa->FieldByName(QStringLiteral("TIPO")).AsString(),
                       f.TBPessoa->FieldByName(QStringLiteral("TIPOID")).AsString(),
                       f.TBPessoa->FieldByName(QStringLiteral("NOME")).AsString());
  // The match is from the start of the name in either letter case, and rows of different kinds are
  // sorted together by name. Supplier 12 has the trade name AGUA but the name D'AGUA, so it is not
  // listed: trade names play no part here.
  EXPECT_EQ(linhas,
            (QStringList{QStringLiteral("FORNECEDOR 2 ACME LTDA"),
                         QStringLiteral("TRANSPORTADORA 4 ACME LTDA"), QStringLiteral("CLIENTE 1 ANTONIO")}));
  f.edNome->clear();
  QTest::keyClicks(f.edNome, QStringLiteral("SILV"));
  QTest::keyClick(f.edNome, Qt::Key_Return);
  // The two rows are client SILVA JOAO and user SILVIO. SILVANA is of kind P, and MARIA SILVEIRA
  // holds the text but does not begin with it.
  EXPECT_EQ(Coluna(*f.TBPessoa, "TIPOID"), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
  zuntest::Captura(f, QStringLiteral("pesquisa_pessoa"));
  // Down moves the row and ends a pending search; Enter then accepts.
  QTest::keyClicks(f.edNome, QStringLiteral("X"));
  QTest::keyClick(f.edNome, Qt::Key_Down);
  EXPECT_FALSE(f.Pesquisando());
  QTest::keyClick(f.edNome, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.ID(), 50);
  EXPECT_EQ(f.TIPOID(), 3);
}

TEST_F(PesquisasPessoas, PessoaComOComandoDoChamador) {
  TRoteiroUI ui;
  ui.Responder([](QDialog& d) {
    auto& f = static_cast<TfrmVek_Pesquisa_Rapida_CLiente&>(d);
    EXPECT_EQ(f.edNome->text().toUpper(), QStringLiteral("AC"));
    // Carrier 11 is also called ACME LTDA, but the caller's statement reads clients and suppliers
    // alone, so a single row of kind 2 shows that it replaced the form's own statement.
    EXPECT_EQ(Coluna(*f.TBPessoa, "TIPOID"), QStringList{QStringLiteral("2")});
    return int(QDialog::Accepted);
  });
  TPreparoFormulario preparo;
  // These are form properties set by name. Nome is the text shown in the box, while ParametroNome
  // is the value bound to :NOME, with its "%" already added; the statement puts names in capitals,
  // so the value has to be in capitals too.
  preparo.propriedades = {
      {QStringLiteral("SQLPessoa"),
       QStringLiteral(
           "select 'CLIENTE' as tipo, 1 as tipoid, c.cod_cli as id, c.nome_razaosocial as nome from "
           "clientes c where c.cod_cli > 0 and upper(c.nome_razaosocial) like :NOME union all select "
           "'FORNECEDOR' as tipo, 2 as tipoid, f.cod_forn as id, f.nome_razaosocial as nome from "
           "fornecedores f where f.cod_forn > 0 and upper(f.nome_razaosocial) like :NOME order by 4")},
      {QStringLiteral("Nome"), QStringLiteral("ac")},
      {QStringLiteral("ParametroNome"), QStringLiteral("AC%")}};
  // These properties are read from the form after it closes and come back in lidos, since the
  // caller does not keep the form itself.
  preparo.ler = {QStringLiteral("ID"), QStringLiteral("TIPOID")};
  const TResultadoFormulario r = abremodal(QStringLiteral("TfrmVek_Pesquisa_Rapida_CLiente"), preparo);
  EXPECT_EQ(r.resultado, int(QDialog::Accepted));
  EXPECT_EQ(r.lidos.value(QStringLiteral("ID")).toInt(), 7);
  EXPECT_EQ(r.lidos.value(QStringLiteral("TIPOID")).toInt(), 2);
}

TEST_F(PesquisasPessoas, DevolucaoSoFechaPelosBotoes) {
  TfrmNovoCliente f;
  f.show();
  // The keys go to the form itself and not to a button, so it is the form's own handling that is
  // tried.
  for (Qt::Key k : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(&f, k);
  EXPECT_TRUE(f.isVisible());
  zuntest::Captura(f, QStringLiteral("novo_cliente"));
  f.btnNovoCliente->setFocus();
  // Enter is not among the swallowed keys: on the focused button it counts as a click and closes
  // the dialog with mrYes.
  QTest::keyClick(f.btnNovoCliente, Qt::Key_Return);
  EXPECT_EQ(f.result(), int(mrYes));
  // The first answer closed the dialog, so it is shown again to check that the second button
  // replaces the result with mrNo.
  f.show();
  f.btnJaCadastrado->click();
  EXPECT_EQ(f.result(), int(mrNo));
}

}  // namespace

#include "test_pesquisaspessoas.moc"
