// The data module's openers over scripted stand-ins registered under the forms' class names: what
// each passes in (pre-search, positioned query, edit-only mode, caption, size, insert or edit),
// what it reads back on OK, and -1, "" and false (NovoCliente: 0) when cancelled; the services
// registry posted or cancelled around the caller's refreshed list; the general period dialog;
// pictures in blob fields.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimeEdit>

#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "registry/formularioscadastros.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

// A stand-in with the published parts the openers use: the search box, the record queries, the
// person-kind box, the edit-only flag, the key of the last save, the routines of the searches.
class TSubstituto : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString camposclientes MEMBER camposclientes)
  Q_PROPERTY(bool apenasedicao MEMBER apenasedicao)
  Q_PROPERTY(int codigocliente MEMBER codigocliente)
 public:
  explicit TSubstituto(const QString& sqlRegistro) {
    edPesq = new QLineEdit(this);
    edPesq->setObjectName(QStringLiteral("edPesq"));
    auto* combo = new QWidget(this);
    combo->setObjectName(QStringLiteral("ComboPessoa"));
    for (const char* nome : {"TBClientes", "tbFuncionarios", "TBFabricante"}) {
      auto* q = new TLXQuery(this);
      q->setObjectName(QLatin1String(nome));
      // Only the SQL is set here, so an insert or edit state seen later by a test is the opener's
      // work.
      q->SetSQL(sqlRegistro);
    }
    ultimo = this;
  }
  // Gives null for a name not created in the constructor, and the match is case-sensitive:
  // "tbFuncionarios" starts in lower case, "TBClientes" does not.
  TLXQuery* Consulta(const char* nome) { return findChild<TLXQuery*>(QLatin1String(nome)); }

  // Invokable, so it can be called by name without knowing this class. It searches nothing and
  // only records the call in order: field 1 with text 7 becomes "1:7".
  Q_INVOKABLE void Procura(int campo, const QString& texto) {
    chamadas << QStringLiteral("%1:%2").arg(campo).arg(texto);
  }
  // The field name is upper-cased before the lookup, so the keys of valores must be upper case. An
  // unknown field gives an invalid QVariant, which reads as 0 or an empty text.
  Q_INVOKABLE QVariant ValorCampo(const QString& campo) const { return valores.value(campo.toUpper()); }

  QLineEdit* edPesq;
  // Written by the opener through the property of the same name; a test then checks that the
  // query's SQL begins with it.
  QString camposclientes;
  bool apenasedicao = false;
  int codigocliente = 0;
  QStringList chamadas;
  static inline QVariantMap valores;
  static inline TSubstituto* ultimo = nullptr;
};

namespace {

void Substitui(const QString& classe,
               const QString& sql = QStringLiteral("select * from clientes where cod_cli=:cod_cli")) {
  TRegistroFormularios::Registrar(classe, [sql](QWidget*) -> QWidget* { return new TSubstituto(sql); });
}

class Abridores : public zuntest::DadosSuite {
 protected:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    RegistrarFormulariosCadastros();
    // These keep the default SQL on clientes. The forms below need their own because table and key
    // parameter differ, as :codusuario for users and :codserv for services.
    for (const char* c : {"TfrmRQ_PesquisaRapidaClientes", "TfrmPesquisaFormasPagamento",
                          "TfrmPesquisaUsuarios", "tfrmrq_pesquisarapida_servicos_os",
                          "tfrmrq_PesquisaTransportadoras", "tfrmrq_pesquisa_fornecedores",
                          "tfrmprodcodcaracter", "TfrmNovoCliente", "tfrmRQ_EditarClientesMDI"})
      Substitui(QLatin1String(c));
    Substitui(QStringLiteral("tfrmRQ_EditarFornecedoresMDI"),
              QStringLiteral("select * from fornecedores where cod_forn=:cod_forn"));
    Substitui(QStringLiteral("TfrmRQ_Editar_Transportadora"),
              QStringLiteral("select * from transportadora where cod_forn=:cod_forn"));
    Substitui(QStringLiteral("tfrmRQ_EditarFuncionariosMDI"),
              QStringLiteral("select * from usuarios where codusuario=:codusuario"));
    Substitui(QStringLiteral("tfrmrqcadastro_servicos_os"),
              QStringLiteral("select * from servicos where codserv=:codserv order by descricao"));
    Executa(QStringLiteral(
        "insert into fornecedores (cod_forn, nome_razaosocial, representante) values (7, 'ACME "
        "LTDA', 'JOAO')"));
    Executa(
        QStringLiteral("insert into transportadora (cod_forn, nome_razaosocial) values (8, 'RAPIDO SA')"));
    Executa(QStringLiteral("insert into servicos (codserv, descricao, valor) values (1, 'LAVAGEM', 20)"));
  }
  void SetUp() override {
    // Filled again before each test, since the map is shared. Each key field has a number of its
    // own, so an opener that reads the wrong field returns a wrong key: 22 in place of 21, for
    // example.
    TSubstituto::valores = {{QStringLiteral("COD_CLI"), 21},
                            {QStringLiteral("CODFMPAG"), 22},
                            {QStringLiteral("CODUSUARIO"), 23},
                            {QStringLiteral("CODSERV"), 24},
                            {QStringLiteral("COD_FORN"), 25},
                            {QStringLiteral("NOME_RAZAOSOCIAL"), QStringLiteral("NOME")},
                            {QStringLiteral("FORMA"), QStringLiteral("DINHEIRO")},
                            {QStringLiteral("DESCRICAO"), QStringLiteral("SERVICO")}};
  }
};

TEST_F(Abridores, PesquisasAceitasECanceladas) {
  using TPesquisa = std::function<bool(qint64&, QString&)>;
  TRQDados& d = Dados();
  // The lambdas bring openers with different parameters to one signature, so that the same loop
  // can run the accepted and the cancelled case for each.
  const struct {
    const char* nome;
    TPesquisa pesquisa;
    qint64 chave;
    const char* texto;
  } casos[] = {
      {"PesquisaCliente", [&](qint64& c, QString& n) { return d.PesquisaCliente(c, n); }, 21, "NOME"},
      {"PesquisaFormadePagamento", [&](qint64& c, QString& n) { return d.PesquisaFormadePagamento(c, n); },
       22, "DINHEIRO"},
      {"PesquisaUsuario", [&](qint64& c, QString& n) { return d.PesquisaUsuario(c, n); }, 23, "NOME"},
      {"pesquisaclientecadastrado",
       [&](qint64& c, QString& n) { return d.pesquisaclientecadastrado(QStringLiteral("Quem?"), c, n); }, 21,
       "NOME"},
      {"pesquisaservico",
       [&](qint64& c, QString& n) { return d.pesquisaservico(QStringLiteral("Serviço"), c, n); }, 24,
       "SERVICO"},
      {"pesquisatransportadora", [&](qint64& c, QString& n) { return d.pesquisatransportadora(8, c, n); }, 25,
       "NOME"},
      {"pesquisa_fornecedor", [&](qint64& c, QString& n) { return d.pesquisa_fornecedor(7, c, n); }, 25,
       "NOME"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TRoteiroUI ui;
    // One answer per call below, in order: the first search is accepted, the second gets 0, which
    // is QDialog::Rejected.
    ui.Responder(int(QDialog::Accepted)).Responder(0);
    qint64 chave = 0;
    QString nome;
    EXPECT_TRUE(c.pesquisa(chave, nome));
    EXPECT_EQ(chave, c.chave);
    EXPECT_EQ(nome, QString::fromLatin1(c.texto));
    // Values that a cancelled search must overwrite. Without them, -1 and the empty name could not
    // be told from variables left untouched.
    chave = 5;
    nome = QStringLiteral("X");
    EXPECT_FALSE(c.pesquisa(chave, nome));
    EXPECT_EQ(chave, -1);
    EXPECT_TRUE(nome.isEmpty());
  }
}

TEST_F(Abridores, PrePesquisaPeloCodigoEPeloNome) {
  TRoteiroUI ui;
  QStringList chamadas;
  QString caixa;
  auto guarda = [&](QDialog& dlg) {
    chamadas = static_cast<TSubstituto&>(dlg).chamadas;
    caixa = static_cast<TSubstituto&>(dlg).edPesq->text();
    return 0;
  };
  ui.Responder(guarda).Responder(guarda);
  qint64 chave = 7;
  QString nome = QStringLiteral("SIL");
  // With both a code and a name given, the search by code runs first and the search by name
  // second, and the name also stays in the search box.
  Dados().PesquisaCliente(chave, nome);
  EXPECT_EQ(chamadas, (QStringList{QStringLiteral("1:7"), QStringLiteral("2:SIL")}));
  EXPECT_EQ(caixa, QStringLiteral("SIL"));
  chave = 0;
  // Blanks count as no name and 0 as no code, so no search may run. The list still holds the two
  // earlier calls, so finding it empty also proves that the second dialog was answered.
  nome = QStringLiteral("   ");
  Dados().PesquisaUsuario(chave, nome);
  EXPECT_TRUE(chamadas.isEmpty());
}

TEST_F(Abridores, FornecedorETransportadoraAbremNoRegistroAtual) {
  const struct {
    std::function<bool(qint64&, QString&)> pesquisa;
    const char* nome;
    bool representante;
  } casos[] = {
      {[](qint64& c, QString& n) { return Dados().pesquisa_fornecedor(7, c, n); }, "ACME LTDA", true},
      {[](qint64& c, QString& n) { return Dados().pesquisatransportadora(8, c, n); }, "RAPIDO SA", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TRoteiroUI ui;
    ui.Responder([&](QDialog& dlg) {
      auto& s = static_cast<TSubstituto&>(dlg);
      TLXQuery* q = s.Consulta("TBClientes");
      EXPECT_TRUE(q->SQL().startsWith(s.camposclientes));
      // The opener replaces the SQL given at registration by one that names the table f and
      // selects on the current code.
      EXPECT_TRUE(q->SQL().endsWith(QStringLiteral(" where f.cod_forn=:cod_forn order by cod_forn")));
      // One record means that the query was opened with the code bound: 7 for the supplier, 8 for
      // the carrier.
      EXPECT_EQ(q->RecordCount(), 1);
      EXPECT_EQ(q->FieldByName(QStringLiteral("nome_razaosocial")).AsString(), QString::fromLatin1(c.nome));
      // Only the supplier's query brings this field; asking for it in the carrier's would find
      // nothing.
      EXPECT_EQ(q->FindField(QStringLiteral("representante")) != nullptr, c.representante);
      // The seeded rows set no city, yet the field must exist and the record must still come.
      EXPECT_NE(q->FindField(QStringLiteral("cidade")), nullptr);
      return 0;
    });
    qint64 chave = 0;
    QString nome;
    // The result is ignored: this test is about what the opener prepared before the dialog ran.
    c.pesquisa(chave, nome);
  }
}

TEST_F(Abridores, InserirEditarRegistros) {
  const QSize tela = QGuiApplication::primaryScreen()->geometry().size();
  // For each opener, the query it must put in insert, the caption it sets and its result when
  // cancelled. NovoCliente answers 0 there and the others -1, so its callers cannot share their
  // test for a cancelled form.
  const struct {
    const char* nome;
    std::function<int()> inserir;
    const char* consulta;
    const char* caption;  // nullptr: the registry's own
    int cancelado;
  } casos[] = {
      {"InserirCliente", [] { return Dados().InserirCliente(); }, "TBClientes", "Cadastro de cliente", -1},
      {"InserirFornecedor", [] { return Dados().InserirFornecedor(); }, "TBClientes",
       "Cadastro de fornecedores", -1},
      {"InserirUsuario", [] { return Dados().InserirUsuario(); }, "tbFuncionarios", "Cadastro de usuários",
       -1},
      {"InserirTransportadora", [] { return Dados().InserirTransportadora(); }, "TBClientes", nullptr, -1},
      {"NovoCliente", [] { return Dados().NovoCliente(); }, "TBClientes", nullptr, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TRoteiroUI ui;
    ui.Responder([&](QDialog& dlg) {
      auto& s = static_cast<TSubstituto&>(dlg);
      EXPECT_TRUE(s.apenasedicao);
      // The answer runs while the dialog is open, so the edit-only flag and the insert state must
      // already be set by then.
      EXPECT_EQ(s.Consulta(c.consulta)->State(), zun::data::TDataSetState::dsInsert);
      // The full-screen size goes with the caption; a row without a caption checks neither.
      if (c.caption) {
        EXPECT_EQ(s.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(s.size(), tela);
      }
      s.codigocliente = 33;
      return int(QDialog::Accepted);
    });
    EXPECT_EQ(c.inserir(), 33);
    ui.Responder(0);
    EXPECT_EQ(c.inserir(), c.cancelado);
  }

  TRoteiroUI ui;
  ui.Responder([](QDialog& dlg) {
    auto& s = static_cast<TSubstituto&>(dlg);
    TLXQuery* q = s.Consulta("TBClientes");
    EXPECT_TRUE(s.apenasedicao);
    EXPECT_EQ(q->State(), zun::data::TDataSetState::dsEdit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString(), QStringLiteral("ACME LTDA"));
    return 0;
  });
  Dados().EditaFornecedor(7);
  // EditaFornecedor gives no result here, so this shows that the dialog really opened. Had it not,
  // the checks inside the answer would have been skipped unnoticed.
  EXPECT_EQ(ui.Pendentes(), 0);
}

TEST_F(Abridores, NovoOuJaCadastrado) {
  TRoteiroUI ui;
  // The first answer is for the question and the second for the form it leads to: yes opens the
  // new client form, whose saved key 44 is returned.
  ui.Responder(mrYes).Responder([](QDialog& dlg) {
    static_cast<TSubstituto&>(dlg).codigocliente = 44;
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(Dados().CadastraouPesquisaCliente(), 44);
  ui.Responder(mrNo).Responder(int(QDialog::Accepted));
  EXPECT_EQ(Dados().CadastraouPesquisaCliente(), 21);
  ui.Responder(mrNo).Responder(0);
  EXPECT_EQ(Dados().CadastraouPesquisaCliente(), -1);
}

TEST_F(Abridores, ServicosGravadosOuCancelados) {
  // The caller's own list, opened while the table has one row. It sees a new service only if the
  // opener refreshes it.
  TLXQuery lista(nullptr, Dados().ZConnection1);
  lista.SetSQL(QStringLiteral("select codserv from servicos"));
  lista.Open();
  TRoteiroUI ui;
  auto preenche = [](const char* descricao, int resultado) {
    // Captured by value, because the answer runs after preenche has returned.
    return [descricao, resultado](QDialog& dlg) {
      auto& s = static_cast<TSubstituto&>(dlg);
      TLXQuery* q = s.Consulta("TBFabricante");
      // One answer serves both openers: the query's state tells an insert, where the key still has
      // to be given, from an edit of service 9.
      if (q->State() == zun::data::TDataSetState::dsInsert) {
        q->FieldByName(QStringLiteral("CODSERV")).SetAsInteger(9);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("cadastro de serviços"));
      } else {
        EXPECT_EQ(s.windowTitle(), QStringLiteral("editar serviço"));
      }
      // The fields are filled but not posted here. Posting on OK and cancelling otherwise is left
      // to the opener, and the counts and descriptions below check exactly that.
      q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QLatin1String(descricao));
      q->FieldByName(QStringLiteral("VALOR")).SetAsFloat(15);
      s.codigocliente = 9;
      return resultado;
    };
  };
  ui.Responder(preenche("DESCARTADO", 0));
  EXPECT_EQ(Dados().inserirservico(&lista), -1);
  // Still only LAVAGEM: the cancelled insert left no row although its fields were filled.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from servicos")).toInt(), 1);
  ui.Responder(preenche("POLIMENTO", int(QDialog::Accepted)));
  EXPECT_EQ(Dados().inserirservico(&lista), 9);
  // LAVAGEM and POLIMENTO, read from the caller's list without reopening it here.
  EXPECT_EQ(lista.RecordCount(), 2);
  ui.Responder(preenche("ESQUECIDO", 0));
  Dados().editarservico(9, &lista);
  EXPECT_EQ(Valor(QStringLiteral("select descricao from servicos where codserv=9")).toString(),
            QStringLiteral("POLIMENTO"));
  ui.Responder(preenche("ENCERADO", int(QDialog::Accepted)));
  Dados().editarservico(9, &lista);
  EXPECT_EQ(Valor(QStringLiteral("select descricao from servicos where codserv=9")).toString(),
            QStringLiteral("ENCERADO"));
  // Back to the single seeded row, because the tests of the suite share the table.
  Executa(QStringLiteral("delete from servicos where codserv=9"));
}

TEST_F(Abridores, IntervaloDeDatasEHoras) {
  // All four values are passed by reference: they set the dialog's start and receive its result.
  TDateTime di = TDateTime::EncodeDate(2026, 3, 1), df = TDateTime::EncodeDate(2026, 3, 31);
  TDateTime hi = TDateTime::EncodeTime(8, 0, 0), hf = TDateTime::EncodeTime(18, 30, 0);
  TRoteiroUI ui;
  // Hours hidden: OK gives the times back unchanged.
  ui.Responder([](QDialog& dlg) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Período"));
    // isHidden() is true only for a widget hidden on purpose, so it does not depend on whether the
    // dialog is already on screen.
    EXPECT_TRUE(dlg.findChild<QTimeEdit*>(QStringLiteral("tmInicio"))->isHidden());
    EXPECT_TRUE(dlg.findChild<QWidget*>(QStringLiteral("pnTexto"))->isHidden());
    // Only the end date changes, so the start date and both times must come back as they went in.
    dlg.findChild<QDateEdit*>(QStringLiteral("dtFim"))->setDate(QDate(2026, 4, 2));
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(
      Dados().IntervaloDataHora(di, df, hi, hf, QStringLiteral("Período"), QStringLiteral("Vendas"), false));
  EXPECT_EQ(df.toQDate(), QDate(2026, 4, 2));
  EXPECT_EQ(di.toQDate(), QDate(2026, 3, 1));
  EXPECT_EQ(hi.toQDateTime().time(), QTime(8, 0));
  EXPECT_EQ(hf.toQDateTime().time(), QTime(18, 30));
  // Cancelled: nothing changes.
  ui.Responder(0);
  EXPECT_FALSE(Dados().intervalodata(di, df, QStringLiteral("Período"), QStringLiteral("Vendas")));
  // Still 2 April from the accepted call, not the 31 March set at the start.
  EXPECT_EQ(df.toQDate(), QDate(2026, 4, 2));
}

TEST_F(Abridores, FormularioAusenteEListaDeCodigos) {
  TRoteiroUI ui;
  ui.Responder(0);
  Dados().verificaalfanumericos();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos().first().classe, QStringLiteral("TSubstituto"));
  TRegistroFormularios::Remover(QStringLiteral("TfrmNovoCliente"));
  // A form missing from the registry is an exception and not -1, so a caller can tell it from a
  // cancelled dialog.
  EXPECT_THROW(Dados().CadastraouPesquisaCliente(), EFormularioIndisponivel);
  // The registry is shared by the whole program; without this, later tests that open
  // TfrmNovoCliente would fail too.
  Substitui(QStringLiteral("TfrmNovoCliente"));
}

TEST_F(Abridores, FotoNoCampoBlob) {
  QTemporaryDir pasta;
  const QString jpeg = pasta.filePath(QStringLiteral("foto.jpg"));
  const QString texto = pasta.filePath(QStringLiteral("foto.txt"));
  QImage img(8, 6, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(jpeg, "JPEG"));
  {
    // The inner scope closes the file, so its bytes are on disk before GravaImagem reads it.
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nada");
  }
  TLXQuery q(nullptr, Dados().ZConnection1);
  q.SetSQL(QStringLiteral("select cod_forn, foto from fornecedores where cod_forn=7"));
  q.Open();
  QImage lida;
  Dados().mostraimagemg(q, QStringLiteral("FOTO"), lida);
  // The supplier was inserted without a picture, and an empty field gives a null image, not an
  // error.
  EXPECT_TRUE(lida.isNull());
  q.Edit();
  // The file exists but holds no picture. The refusal must leave the query in edit, since the next
  // call stores the JPEG without another Edit().
  EXPECT_THROW(Dados().GravaImagem(&q, QStringLiteral("FOTO"), texto), EOvException);
  Dados().GravaImagem(&q, QStringLiteral("FOTO"), jpeg);
  q.Post();
  // Closed and opened again so that the picture comes from the database and not from the edited
  // record in memory.
  q.Close();
  q.Open();
  Dados().mostraimagemg(q, QStringLiteral("FOTO"), lida);
  // Only the size is compared: JPEG is lossy and need not give back the exact red.
  EXPECT_EQ(lida.size(), QSize(8, 6));
}

}  // namespace

#include "test_abridores.moc"
