// The registry form pattern, as one table over its members, each opened by class name on a
// database of its own with three rows: captions and icons follow browse and edit, navigation
// by position (none while editing), Esc while inserting writes nothing, caption letters never
// act, "Não" keeps the row, a new key lies above the table and the generator while an edited
// row keeps its own, and print shows the list with its title and visible columns.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <memory>

#include "../captura.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/report/frmpreviewmodal.h"
#include "core/rqdados.h"
#include "registry/base/registryform.h"
#include "registry/formularioscadastros.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// One row of the table: what the shared cases need to seed, open, fill in and check one registry
// form. A new member gets the three cases by being added to membros().
struct Membro {
  const char* classe;
  // Seeds run in table order within one database, so a member may rely on rows of an earlier one:
  // categories refer to sector 31 and subcategories to category 41.
  QStringList semente;  // statements that give the member's list its three rows
  // The key that starts a new row while browsing and saves it while editing. The text is parsed as
  // a key sequence and also compared with the button's caption, as in "&Novo - [F8]".
  const char* teclaNovo;
  // The object name of the field that receives the typed name; it has to be a QLineEdit, since
  // nome() looks for that type.
  const char* edNome;
  const char* nome;                        // a valid name, as typed
  // May be empty; the caller tests it before calling, and it runs after the name is typed and
  // before the row is saved.
  std::function<void(QWidget&)> completa;  // what else a valid new row needs
  // Looked for in the text of the printed list. Some titles contain seeded names, such as
  // "Categorias do setor ALFA", so seed and title must change together.
  const char* titulo;
  QStringList colunas;  // the captions of the grid
  // Compared exactly, capitals included, which is why the "tem" and "Tem" variants are kept apart.
  QString exclusao;     // the delete question
};

// The member's class, in the names of the cases.
void PrintTo(const Membro& m, std::ostream* os) { *os << m.classe; }

// Finds a child widget by type and object name. The type counts as well: a widget of another class
// under the same name is not found, and the failure message gives the name searched for.
template <class W>
W* achar(QWidget& f, const char* nome) {
  W* w = f.findChild<W*>(QLatin1String(nome));
  EXPECT_NE(w, nullptr) << nome;
  return w;
}

// Selects by visible text. findText gives -1 for a text that is not in the list, and that index
// clears the selection, so the seed must supply the entry; the cities member adds the state SP for
// this.
void escolhe(QWidget& f, const char* combo, const QString& texto) {
  auto* c = achar<QComboBox>(f, combo);
  c->setCurrentIndex(c->findText(texto));
}

// The table is built on the first call and then shared by the seeding in SetUpTestSuite and by the
// instantiation at the end, so both see the same members in the same order.
const QList<Membro>& membros() {
  static const QList<Membro> m = {
      {"tfrmrq_cadastro_cidades",
       {"update confsistema set estado = 'SP'",
        "update or insert into estados (estado) values ('SP') matching (estado)",
        "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (11, 'ARARAS', 'SP', 3503307)",
        "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (12, 'BAURU', 'SP', 3506003)",
        "insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (13, 'CAMPINAS', 'SP', "
        "3509502)"},
       "F8",
       "edUnidade",
       "DESCALVADO",
       [](QWidget& f) { escolhe(f, "cbEstadoEdita", QStringLiteral("SP")); },
       "cidades",
       {"Cidade", "Estado", "Código IBGE"},
       QStringLiteral("tem certeza que deseja excluir este registro?")},
      {"tfrmrqcadastrounidades",
       {"insert into unidades (codunidade, unidade, descricaosped, fator, codloja) values (21, 'CX', "
        "'CAIXA', 12, 0)",
        "insert into unidades (codunidade, unidade, descricaosped, fator, codloja) values (22, 'KG', "
        "'QUILO', 1, 0)",
        "insert into unidades (codunidade, unidade, descricaosped, fator, codloja) values (23, 'UN', "
        "'UNIDADE', 1, 0)"},
       "F3",
       "edUnidade",
       "LT",
       {},
       "unidades",
       {"Unidade", "Descr. SPED", "Fator", "Particionar"},
       QStringLiteral("Tem certeza que deseja excluir este registro?")},
      {"tfrmrqcadastro_setor",
       {"insert into setor (codsetor, nomesetor) values (31, 'ALFA')",
        "insert into setor (codsetor, nomesetor) values (32, 'BETA')",
        "insert into setor (codsetor, nomesetor) values (33, 'GAMA')"},
       "F8",
       "edSetor",
       "FRIOS",
       {},
       "setores",
       {"Código", "Setor"},
       QStringLiteral("tem certeza que deseja excluir este registro?")},
      {"TfrmRQCadastro_Categoria",
       {"insert into categoria (codcategoria, categoria, codsetor) values (41, 'CA', 31)",
        "insert into categoria (codcategoria, categoria, codsetor) values (42, 'CB', 31)",
        "insert into categoria (codcategoria, categoria, codsetor) values (43, 'CC', 31)"},
       "F8",
       "edCategoria",
       "CD",
       {},
       "Categorias do setor ALFA",
       {"Código", "Categoria"},
       QStringLiteral("Tem certeza que deseja excluir esta categoria?")},
      {"TfrmRQCadastro_Subcategoria",
       {"insert into subcategoria (codsubcat, subcategoria, codcategoria) values (51, 'SA', 41)",
        "insert into subcategoria (codsubcat, subcategoria, codcategoria) values (52, 'SB', 41)",
        "insert into subcategoria (codsubcat, subcategoria, codcategoria) values (53, 'SC', 41)"},
       "F8",
       "edSubcategoria",
       "SD",
       {},
       "Subcategorias de ALFA/CA",
       {"Código", "Subcategoria"},
       QStringLiteral("Tem certeza que deseja excluir este registro?")},
      {"TfrmRQCadastroFamilias",
       {"insert into familprod (familia, nome) values (61, 'FA')",
        "insert into familprod (familia, nome) values (62, 'FB')",
        "insert into familprod (familia, nome) values (63, 'FC')"},
       "F8",
       "edNome",
       "FD",
       {},
       "Familia de produtos",
       {"Código", "Família"},
       QStringLiteral("Tem certeza que deseja excluir este registro?")},
      {"TfrmRQCadastro_Tributos_Saida",
       {"insert into tributos (codtributo, indice, tipo, valor, padrao) values (71, 71, 'ICMS', 1.1, 0)",
        "insert into tributos (codtributo, indice, tipo, valor, padrao) values (72, 72, 'ICMS', 2.2, 0)",
        "insert into tributos (codtributo, indice, tipo, valor, padrao) values (73, 73, 'ISS', 3.3, 0)"},
       "F8",
       "edValor",
       "12.5",
       [](QWidget& f) {
         auto* indice = achar<QLineEdit>(f, "edIndice");
         // Selecting the content first makes the typed 99 replace whatever the field holds. 99
         // also differs from the seeded indices 71 to 73.
         indice->selectAll();
         QTest::keyClicks(indice, QStringLiteral("99"));
       },
       "Tributos",
       {"Código", "Índice", "Tipo", "Valor", "Padrão", "Valor Redução"},
       QStringLiteral("Tem certeza que deseja excluir este registro?")},
      {"tfrmrq_cadastro_banco",
       {"insert into bancos (codbanco, banco) values (81, 'BANCO A')",
        "insert into bancos (codbanco, banco) values (82, 'BANCO B')",
        "insert into bancos (codbanco, banco) values (83, 'BANCO C')"},
       "F8",
       "edBanco",
       "BANCO D",
       {},
       "bancos",
       {"Código", "Banco"},
       QStringLiteral("tem certeza que deseja excluir este registro?")},
      {"tfrmrq_cad_tipocli_telemarketing",
       {"insert into tipoclitlmkt (id, descricao) values (91, 'ATACADO')",
        "insert into tipoclitlmkt (id, descricao) values (92, 'REVENDA')",
        "insert into tipoclitlmkt (id, descricao) values (93, 'VAREJO')"},
       "F8",
       "edDescricao",
       "OUTROS",
       {},
       "tipo de cliente de telemarketing",
       {"Código", "Descrição"},
       QStringLiteral("tem certeza que deseja excluir este registro?")},
  };
  return m;
}

// The database is prepared once for the suite, while each case gets a new form. Cases therefore
// compare row counts with one taken at their own start, not with a fixed number.
class PadraoRegistro : public zuntest::DadosSuite, public ::testing::WithParamInterface<Membro> {
 protected:
  static void SetUpTestSuite() {
    // This static method hides the one of the base class, so the base must be called by name, and
    // first, because the seeds below need its database.
    DadosSuite::SetUpTestSuite();
    // Forms are created by class name in SetUp, so their classes have to be registered before the
    // first case.
    RegistrarFormulariosCadastros();
    for (const Membro& m : membros())
      for (const QString& s : m.semente) Executa(s);
    // The cities seed changes confsistema; closing and opening the dataset makes it read its data
    // again after the seeds.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }

  void SetUp() override {
    // The cast gives null for a class that is not a RegistryForm as well as for a null result, and
    // the assertion below then ends the case before the form is used.
    form_.reset(qobject_cast<RegistryForm*>(TRegistroFormularios::Criar(QLatin1String(GetParam().classe))));
    ASSERT_NE(form_, nullptr);
    form_->show();
    // Caption letters are window shortcuts: they reach an active window only.
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // The navigation checks need a first, a middle and a last row, hence at least three.
    ASSERT_GE(tabela().RecordCount(), 3);
    tabela().First();
  }
  void TearDown() override { form_.reset(); }

  RegistryForm& f() { return *form_; }
  TLXQuery& tabela() { return f().Logica().Tabela(); }
  QString chave() { return f().Logica().Config().campoChave; }
  // Counts in the database with a query of its own, not through the form's dataset, so a row that
  // is only being edited on the form does not count as written.
  int contagem() {
    return Valor(QStringLiteral("select count(*) from %1").arg(f().Logica().Config().tabela)).toInt();
  }
  // F8 (or the member's key) pressed where the focus is.
  void novoOuGravar() {
    // The press goes to the widget that would receive it from a user: an edit field while editing,
    // or the grid when nothing on the form has the focus.
    QWidget* alvo = f().focusWidget() ? f().focusWidget() : f().gradeLista;
    QTest::keyClick(alvo, QKeySequence::fromString(QLatin1String(GetParam().teclaNovo))[0].key());
  }
  QLineEdit* nome() { return achar<QLineEdit>(f(), GetParam().edNome); }

  std::unique_ptr<RegistryForm> form_;
};

// Browsing: caption letters do nothing, "Não" keeps the row, navigation follows the position;
// then a new row turns the captions, icons and enabling to editing, and a cancel turns them back.
TEST_P(PadraoRegistro, EstadoNavegacaoLetrasEExclusao) {
  // Records the dialogs that appear and supplies their answers, so it has to exist before the
  // first key or click that might open one.
  zuntest::TRoteiroUI ui;
  zuntest::Captura(f(), QLatin1String(GetParam().classe));
  const int antes = contagem();
  QList<QChar> letras;
  for (QAbstractButton* b : f().findChildren<QAbstractButton*>()) {
    // The letter after the ampersand is the shortcut: "&Excluir" gives E. Texts without an
    // ampersand, or with one as their last character, are passed over.
    const int p = b->text().indexOf(QLatin1Char('&'));
    if (p >= 0 && p + 1 < b->text().size()) letras << b->text().at(p + 1).toUpper();
  }
  // Without a letter the loop below would test nothing and still pass.
  ASSERT_FALSE(letras.isEmpty());
  for (QChar l : letras) {
    // Qt's key codes for letters equal the code of the capital, which is why the letters were
    // raised to upper case above.
    const Qt::Key k = Qt::Key(l.unicode());
    // Each letter is sent twice, with Alt and alone, since either could set off a button.
    QTest::keyClick(f().gradeLista, k, Qt::AltModifier);
    QTest::keyClick(f().gradeLista, k);
  }
  QTest::qWait(400);  // a button pressed by its letter clicks after a short animation
  EXPECT_TRUE(f().isVisible());
  EXPECT_FALSE(f().Logica().Editando());
  // No dialog was seen, so the delete letter did not even raise its question.
  EXPECT_TRUE(ui.Vistos().isEmpty());
  EXPECT_EQ(contagem(), antes);

  // The letters were typed into the grid and may have moved its current row, so the delete starts
  // from a known one.
  tabela().First();
  // The answer is set before the click, because the question opens during the click.
  ui.Responder(mrNo);
  f().btExcluir->click();
  // A fatal check, since the lines below read element 0 of the list.
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].texto, GetParam().exclusao);
  EXPECT_EQ(ui.Vistos()[0].tipo, mtWarning);
  EXPECT_TRUE(ui.Vistos()[0].botoes.contem(mbYes) && ui.Vistos()[0].botoes.contem(mbNo));
  EXPECT_EQ(contagem(), antes);

  // Gives the enabled state of the four buttons as digits in the order first, previous, next,
  // last: "0011" means that only next and last can be pressed.
  auto navegacao = [&] {
    return QString::fromLatin1("%1%2%3%4")
        .arg(f().btPrimeiro->isEnabled())
        .arg(f().btAnterior->isEnabled())
        .arg(f().btProximo->isEnabled())
        .arg(f().btUltimo->isEnabled());
  };
  tabela().First();
  EXPECT_EQ(navegacao(), QStringLiteral("0011"));
  f().btProximo->click();
  // RecNo counts from 0 here: one step from the first row gives 1, a middle row, where the four
  // buttons are enabled.
  EXPECT_EQ(tabela().RecNo(), 1);
  EXPECT_EQ(navegacao(), QStringLiteral("1111"));
  f().btUltimo->click();
  EXPECT_EQ(navegacao(), QStringLiteral("1100"));
  // The grid's current row must follow the dataset when the buttons move it.
  EXPECT_EQ(f().gradeLista->currentIndex().row(), tabela().RecNo());
  f().btPrimeiro->click();
  EXPECT_EQ(tabela().RecNo(), 0);

  const QString tecla = QLatin1String(GetParam().teclaNovo);
  EXPECT_EQ(f().btNovo->text(), QStringLiteral("&Novo - [%1]").arg(tecla));
  EXPECT_EQ(f().btExcluir->text(), QStringLiteral("&Excluir"));
  // The cache key identifies an icon's content, so a different key after the switch to editing
  // shows that the icon was replaced. Both are read while browsing, before the new row starts.
  const qint64 iconeNovo = f().btNovo->icon().cacheKey(), iconeExcluir = f().btExcluir->icon().cacheKey();
  novoOuGravar();
  ASSERT_TRUE(f().Logica().Editando());
  EXPECT_EQ(f().btNovo->text(), QStringLiteral("&Gravar - [%1]").arg(tecla));
  EXPECT_EQ(f().btExcluir->text(), QStringLiteral("&Cancelar"));
  EXPECT_NE(f().btNovo->icon().cacheKey(), iconeNovo);
  EXPECT_NE(f().btExcluir->icon().cacheKey(), iconeExcluir);
  // Moving to another row is barred while one is being edited; the grid, print and close are
  // disabled below for the same state.
  EXPECT_EQ(navegacao(), QStringLiteral("0000"));
  EXPECT_FALSE(f().gradeLista->isEnabled());
  EXPECT_FALSE(f().btImprimir->isEnabled());
  EXPECT_FALSE(f().btFechar->isEnabled());
  // The same button that deletes while browsing cancels while editing.
  f().btExcluir->click();
  EXPECT_FALSE(f().Logica().Editando());
  EXPECT_EQ(f().btNovo->text(), QStringLiteral("&Novo - [%1]").arg(tecla));
  EXPECT_TRUE(f().gradeLista->isEnabled());
  EXPECT_EQ(contagem(), antes);
}

// A valid name is typed first, so the form has something to lose. Esc then closes it in one step,
// without a question, and the row count shows that nothing was written.
TEST_P(PadraoRegistro, EscAoIncluirFechaSemGravar) {
  zuntest::TRoteiroUI ui;
  const int antes = contagem();
  novoOuGravar();
  QTest::keyClicks(nome(), QLatin1String(GetParam().nome));
  QTest::keyClick(nome(), Qt::Key_Escape);
  EXPECT_FALSE(f().isVisible());
  EXPECT_FALSE(f().Logica().Editando());
  EXPECT_EQ(contagem(), antes);
  EXPECT_TRUE(ui.Vistos().isEmpty());
}

TEST_P(PadraoRegistro, ChaveNovaEditadaEImpressao) {
  zuntest::TRoteiroUI ui;
  const auto& c = f().Logica().Config();
  // The highest key and the generator's value are both read before the new row starts; read later,
  // they could already include the key being checked.
  const int maior = Valor(QStringLiteral("select max(%1) from %2").arg(c.campoChave, c.tabela)).toInt();
  const qint64 gerador = Dados().GeradorBancoSemSomar(c.gerador.toUpper());
  novoOuGravar();
  QTest::keyClicks(nome(), QLatin1String(GetParam().nome));
  if (GetParam().completa) GetParam().completa(f());
  novoOuGravar();
  // If the form refuses the row, it is still editing here, and the messages it showed are printed
  // with the failure.
  ASSERT_FALSE(f().Logica().Editando()) << ui.Mensagens().join(QLatin1Char('|'));
  // After saving, the dataset stands on the new row. For the units, seeded with 21 to 23, its key
  // must be above 23.
  const int nova = tabela().FieldByName(chave()).AsInteger();
  EXPECT_GT(nova, maior);
  EXPECT_GT(nova, gerador);
  // Asked of the database itself: the key shown by the form must exist there exactly once.
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from %1 where %2 = %3").arg(c.tabela, c.campoChave).arg(nova))
          .toInt(),
      1);
  // Deleting a character of the saved name puts the row in edit, so the next press of the member's
  // key saves it. Were a new row started instead, the key compared below would differ.
  QTest::keyClick(nome(), Qt::Key_Backspace);
  novoOuGravar();
  EXPECT_EQ(tabela().FieldByName(chave()).AsInteger(), nova);
  EXPECT_EQ(
      Valor(QStringLiteral("select count(*) from %1 where %2 = %3").arg(c.tabela, c.campoChave).arg(nova))
          .toInt(),
      1);

  // Print: the preview, whose PDF holds the title and the grid's columns.
  const QString pasta = zuntest::makeTempDir(QStringLiteral("impressao"));
  const QString pdf = pasta + QStringLiteral("/lista.pdf");
  // Kept outside the callback, because the dialog is no longer at hand once Imprimir returns. It
  // stays empty if no dialog opens, and the check on the class name then fails.
  QString classe;
  // The callback receives the dialog opened by Imprimir and exports its PDF while the dialog still
  // exists; it must be set before printing starts.
  ui.Responder([&](QDialog& d) {
    classe = QString::fromLatin1(d.metaObject()->className());
    if (auto* p = qobject_cast<tfrmPREVIEWModal*>(&d)) p->ExportaPara(QStringLiteral("pdf"), pdf);
    return 0;
  });
  f().Imprimir();
  EXPECT_EQ(classe, QStringLiteral("tfrmPREVIEWModal"));
  // Skipping returns from the case at once, so only the checks that need the PDF's text stand
  // below; those above have already run.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sem pdftotext";
  // The final "-" sends the text to standard output. UTF-8 is requested and decoded because
  // captions such as "Código" have accents.
  const QString texto = QString::fromUtf8(
      zuntest::run(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
          .out);
  EXPECT_TRUE(texto.contains(QLatin1String(GetParam().titulo))) << texto;
  for (const QString& coluna : GetParam().colunas)
    EXPECT_TRUE(texto.contains(coluna)) << coluna.toStdString() << "\n" << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Membros, PadraoRegistro, ::testing::ValuesIn(membros()),
                         [](const ::testing::TestParamInfo<Membro>& i) {
                           // The class name becomes part of the case's name, where gtest allows
                           // only letters, digits and underscores and requires each name to be
                           // unique.
                           return std::string(i.param.classe);
                         });

}  // namespace
