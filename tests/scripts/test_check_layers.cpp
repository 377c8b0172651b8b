// scripts/check-layers on a small tree made here: the library order comes from the tree's own
// CMakeLists.txt, and each kind of forbidden include is caught on the line where it stands.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace {

// Libraries lowest first, with a listed sub-folder (platform/data, core/report) that comes
// after its parent, and an unlisted one (fiscal/dfe/services) that belongs to its parent.
const char* const kCMakeLists = R"(project(Arvore)
set(ZUN_LIBRARY_FOLDERS
  base      # value types
  platform
  platform/data
  fiscal/util
  fiscal/nfe
  fiscal/nfe/danfe
  fiscal/dfe
  fiscal/dfe/ui
  core
  core/report
)
foreach(folder IN LISTS ZUN_LIBRARY_FOLDERS)
  add_subdirectory(${folder})
endforeach()
)";

// One file of the made tree, with its path relative to the root.
struct Arquivo {
  const char* caminho;
  const char* texto;
};

// Every include here is allowed.
const Arquivo kArvoreCerta[] = {
    {"base/valor.h", "#pragma once\n#include <QString>\n"},
    {"platform/ajustes.h", "#pragma once\n#include \"base/valor.h\"\n#include <QSettings>\n"},
    {"platform/data/consulta.h",
     "#pragma once\n#include \"../ajustes.h\"\n#include \"consulta_campos.h\"\n#include <QSqlQuery>\n"},
    {"platform/data/consulta_campos.h", "#pragma once\n#include <QtSql/QSqlField>\n"},
    {"fiscal/util/texto.h", "#pragma once\n#include \"base/valor.h\"\n#include <QRegularExpression>\n"},
    {"fiscal/nfe/nota.h", "#pragma once\n#include \"fiscal/util/texto.h\"\n"},
    {"fiscal/nfe/nota.cpp",
     "#include \"nota.h\"\n"
     "#include \"nota_gerada.h\"\n"  // made in the build folder: not in the tree
     "// #include \"core/dados.h\"\n"
     "/* the old form:\n#include <QWidget>\n*/\n"
     "#include <QXmlStreamReader>\n#include <libxml/tree.h>\n"},
    {"fiscal/nfe/danfe/pagina.cpp",
     "#include \"fiscal/nfe/nota.h\"\n#include <QPainter>\n#include <QPrinter>\n#include <QtGui/QImage>\n"
     "#include <QPdfWriter>\n"},
    {"fiscal/dfe/componente.h", "#pragma once\n#include \"services/servico.h\"\n"},
    {"fiscal/dfe/services/servico.h",
     "#pragma once\n#include \"fiscal/dfe/componente.h\"\n#include \"fiscal/nfe/nota.h\"\n"},
    {"fiscal/dfe/ui/seletor.h",
     "#pragma once\n#include \"fiscal/dfe/componente.h\"\n#include <QDialog>\n#include "
     "<QtWidgets/QListWidget>\n"},
    {"core/dados.h",
     "#pragma once\n#include \"fiscal/dfe/ui/seletor.h\"\n#include \"platform/data/consulta.h\"\n#include "
     "<QWidget>\n"},
    {"core/report/relatorio.h", "#pragma once\n#include \"core/dados.h\"\n#include <QPrintDialog>\n"},
    // Not libraries: never checked.
    {"tests/fiscal/test_nota.cpp", "#include \"core/report/relatorio.h\"\n#include <QWidget>\n"},
    {"apps/programa/main.cpp", "#include \"core/report/relatorio.h\"\n"},
    {"tools/cli/main.h", "#pragma once\n"},
};
// The entries of kArvoreCerta outside tests/, apps/ and tools/. Adding or removing a library file
// there must change this number too; fiscal/dfe/services/servico.h is included, counted under
// fiscal/dfe.
const int kArquivosDeBiblioteca = 13;

// One run of the script. The exit codes told apart here are 0 for a tree in order, 1 for forbidden
// includes and 2 when the library order cannot be read; -1 stands until a run fills it.
struct Resultado {
  int codigo = -1;
  std::string saida;                // stdout and stderr
  std::vector<std::string> falhas;  // the "file:line: #include ..." lines
};

// Each test gets a new tree that passes, then adds or replaces files to break it. A fault reported
// afterwards can therefore only come from what the test wrote.
class CheckLayers : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the script is never judged on a
  // half-written tree.
  void SetUp() override {
    raiz_ = zuntest::makeTempDir(QStringLiteral("check-layers"));
    ASSERT_TRUE(Escreve("CMakeLists.txt", kCMakeLists));
    for (const Arquivo& a : kArvoreCerta) ASSERT_TRUE(Escreve(a.caminho, a.texto));
  }
  void TearDown() override { QDir(raiz_).removeRecursively(); }

  // Writing to a path of the correct tree replaces that file, which some cases rely on. No folder
  // is made here, so writeFile has to create the missing ones.
  bool Escreve(const char* caminho, const char* texto) {
    return zuntest::writeFile(raiz_ + QLatin1Char('/') + QString::fromUtf8(caminho), QByteArray(texto));
  }

  // Runs the script of the real source folder under bash, but gives it the temporary tree as its
  // argument, so the project's own includes do not affect the result.
  Resultado Roda() {
    const zuntest::ProcessResult p =
        zuntest::run(QStringLiteral("bash"), {QStringLiteral(ZUN_SOURCE_DIR "/scripts/check-layers"), raiz_});
    Resultado r;
    r.codigo = p.exitCode;
    r.saida = (p.out + p.err).toStdString();
    // Only stdout is searched, so a fault printed to stderr would show in saida and still be
    // missing from falhas. The summary line has no ": #include " and is not taken for a fault.
    for (const QByteArray& linha : p.out.split('\n'))
      if (linha.contains(": #include ")) r.falhas.push_back(linha.toStdString());
    return r;
  }

  QString raiz_;
};

// Besides the order itself, this proves what must not be reported: includes inside comments, a
// quoted header that is not in the tree, and a path relative to the including file.
TEST_F(CheckLayers, ArvoreCertaPassa) {
  const Resultado r = Roda();
  EXPECT_EQ(r.codigo, 0) << r.saida;
  EXPECT_TRUE(r.falhas.empty()) << r.saida;
  // tests/, apps/ and tools/ are not counted: only the library files were read.
  EXPECT_NE(r.saida.find(std::to_string(kArquivosDeBiblioteca) + " arquivos de 10 bibliotecas"),
            std::string::npos)
      << r.saida;
}

// One broken file and the exact line expected for it.
struct Caso {
  // Becomes the end of the test's name, so it may have only letters, digits and underscores, and
  // must not repeat in the table.
  const char* nome;
  const char* caminho;
  const char* texto;
  const char* falha;  // the fault line the script must print
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class CheckLayersFalhas : public CheckLayers, public ::testing::WithParamInterface<Caso> {};

TEST_P(CheckLayersFalhas, ApontaALinhaEFalha) {
  const Caso& c = GetParam();
  ASSERT_TRUE(Escreve(c.caminho, c.texto));
  const Resultado r = Roda();
  EXPECT_EQ(r.codigo, 1) << r.saida;
  // Must stop the test when it fails, since the next line reads the first element.
  ASSERT_EQ(r.falhas.size(), 1u) << r.saida;
  // The whole line is compared, so a change in the script's wording has to be made in kCasos as
  // well.
  EXPECT_EQ(r.falhas[0], c.falha);
  EXPECT_NE(r.saida.find("check-layers: 1 inclusão proibida em 1 arquivo"), std::string::npos) << r.saida;
}

const Caso kCasos[] = {
    {"IncluiBibliotecaDeCima", "fiscal/util/numero.h", "#pragma once\n#include \"core/dados.h\"\n",
     "fiscal/util/numero.h:2: #include \"core/dados.h\" (a biblioteca fiscal/util não pode incluir a "
     "biblioteca core, listada depois dela)"},
    // "data/consulta.h" is found beside the file: platform/data is a library of its own, above platform.
    {"SubpastaListadaEOutraBiblioteca", "platform/ajustes.cpp",
     "#include \"ajustes.h\"\n#include \"data/consulta.h\"\n",
     "platform/ajustes.cpp:2: #include \"data/consulta.h\" (a biblioteca platform não pode incluir a "
     "biblioteca platform/data, listada depois dela)"},
    {"PaiNaoIncluiSubpastaListadaDepois", "core/dados.cpp", "#include \"core/report/relatorio.h\"\n",
     "core/dados.cpp:1: #include \"core/report/relatorio.h\" (a biblioteca core não pode incluir a "
     "biblioteca core/report, listada depois dela)"},
    // fiscal/dfe/services is not listed: its files are fiscal/dfe's.
    {"SubpastaNaoListadaEDoPai", "fiscal/dfe/services/envio.cpp",
     "#include \"servico.h\"\n#include \"../ui/seletor.h\"\n",
     "fiscal/dfe/services/envio.cpp:2: #include \"../ui/seletor.h\" (a biblioteca fiscal/dfe não pode "
     "incluir a biblioteca fiscal/dfe/ui, listada depois dela)"},
    {"IncluiArquivoDeFora", "core/report/relatorio.cpp", "#include \"tools/cli/main.h\"\n",
     "core/report/relatorio.cpp:1: #include \"tools/cli/main.h\" (a biblioteca core/report não pode "
     "incluir tools/cli/main.h, que não é de biblioteca)"},
    {"FiscalComWidgets", "fiscal/nfe/nota.h",
     "#pragma once\n#include \"fiscal/util/texto.h\"\n#include <QWidget>\n",
     "fiscal/nfe/nota.h:3: #include <QWidget> (a biblioteca fiscal/nfe não pode incluir Qt Widgets)"},
    {"FiscalComWidgetsPeloNomeDoArquivo", "fiscal/dfe/services/tela.h", "#include <qlineedit.h>\n",
     "fiscal/dfe/services/tela.h:1: #include <qlineedit.h> (a biblioteca fiscal/dfe não pode incluir Qt "
     "Widgets)"},
    {"FiscalComSqlPeloModulo", "fiscal/util/banco.cpp", "#include <QtSql/QSqlQuery>\n",
     "fiscal/util/banco.cpp:1: #include <QtSql/QSqlQuery> (a biblioteca fiscal/util não pode incluir Qt "
     "Sql)"},
    {"SeletorPodeWidgetsMasNaoSql", "fiscal/dfe/ui/seletor.cpp",
     "#include \"seletor.h\"\n#include <QPushButton>\n#include <QSqlDatabase>\n",
     "fiscal/dfe/ui/seletor.cpp:3: #include <QSqlDatabase> (a biblioteca fiscal/dfe/ui não pode incluir Qt "
     "Sql)"},
    // A print dialog is a widget, though its header is Qt PrintSupport's.
    {"DanfePodeImprimirMasNaoAbrirDialogo", "fiscal/nfe/danfe/previa.cpp",
     "#include <QPrinter>\n#include <QPrintDialog>\n",
     "fiscal/nfe/danfe/previa.cpp:2: #include <QPrintDialog> (a biblioteca fiscal/nfe/danfe não pode "
     "incluir Qt Widgets, que QPrintDialog do Qt PrintSupport inclui)"},
    {"GuiSoNoDanfe", "fiscal/nfe/qrcode.cpp", "#include <QImage>\n",
     "fiscal/nfe/qrcode.cpp:1: #include <QImage> (a biblioteca fiscal/nfe não pode incluir Qt Gui)"},
};

// Names each test after its case instead of its index, as in
// Casos/CheckLayersFalhas.ApontaALinhaEFalha/GuiSoNoDanfe, so a case can be filtered by name and
// keeps it when the table is reordered.
INSTANTIATE_TEST_SUITE_P(Casos, CheckLayersFalhas, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// The script must not stop at the first fault, neither in a file nor in the tree: numero.h has
// two, core above fiscal/util and a widget, and base/texto.cpp has one, platform above base. The
// summary counts faults and files apart and takes its plural form here.
TEST_F(CheckLayers, TodasAsFalhasSaoListadas) {
  ASSERT_TRUE(Escreve("fiscal/util/numero.h", "#include \"core/dados.h\"\n#include <QWidget>\n"));
  ASSERT_TRUE(Escreve("base/texto.cpp", "#include <QString>\n#include \"platform/ajustes.h\"\n"));
  const Resultado r = Roda();
  EXPECT_EQ(r.codigo, 1) << r.saida;
  EXPECT_EQ(r.falhas.size(), 3u) << r.saida;
  EXPECT_NE(r.saida.find("check-layers: 3 inclusões proibidas em 2 arquivos"), std::string::npos) << r.saida;
}

// The folders are added without the list, so there is no order to check against. The script must
// answer with its own code, 2, and name the missing setting, rather than pass a tree it could not
// judge.
TEST_F(CheckLayers, SemOrdemDasBibliotecasNaoPassa) {
  ASSERT_TRUE(Escreve("CMakeLists.txt", "project(Arvore)\nadd_subdirectory(core)\n"));
  const Resultado r = Roda();
  EXPECT_EQ(r.codigo, 2) << r.saida;
  EXPECT_NE(r.saida.find("set(ZUN_LIBRARY_FOLDERS ...)"), std::string::npos) << r.saida;
}

}  // namespace
