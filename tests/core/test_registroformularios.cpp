// The form registry: forms of rooms above opened by class name, prepared through their
// properties and invokable routines, read back after their modal loop.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>

#include "core/abreformularios.h"
#include "core/registroformularios.h"
#include "tests/support/qtapp.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// A scripted stand-in of a registry editor of a room above: its public fields and a search.
class EditorSubstituto : public QDialog {
  Q_OBJECT
  Q_PROPERTY(bool apenasedicao MEMBER apenasedicao)
  Q_PROPERTY(qlonglong codigocliente MEMBER codigocliente)
 public:
  using QDialog::QDialog;
  // The constructor leaves it false, so the true seen while the form is showing can only come from
  // the caller's property list.
  bool apenasedicao = false;
  // Starts at -1, which is what a form that was cancelled untouched reads back.
  qlonglong codigocliente = -1;
  QStringList procuras;
  // Q_INVOKABLE makes it reachable by name through the meta-object. Each call adds one entry in
  // call order: 1 and "42" give "1:42".
  Q_INVOKABLE void Procura(int campo, const QString& texto) {
    procuras << QStringLiteral("%1:%2").arg(campo).arg(texto);
  }
  // The cast to int matters to the caller, which compares the returned value with QVariant(1).
  Q_INVOKABLE int Procuras() const { return int(procuras.size()); }
};

// A modeless stand-in.
class ConsultaSubstituta : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString titulo READ windowTitle WRITE setWindowTitle)
 public:
  using QWidget::QWidget;
};

const QString kEditor = QStringLiteral("tfrmRQ_EditarClientesMDI");
const QString kConsulta = QStringLiteral("tfrmConsultaSubstituta");

// Plays the caller's dataset for abremodaljanela. Close has no effect and Open counts, so a test
// can tell how often the dataset was reopened.
struct Tabela {
  int abriu = 0;
  void Close() {}
  void Open() { ++abriu; }
};

class RegistroFormularios : public ::testing::Test {
 protected:
  // The application object comes first because no QWidget can be built without it.
  void SetUp() override {
    zuntest::qtApp();
    RegistrarFormulariosCore();
    // The owner becomes the Qt parent, so a form that is still alive goes away together with its
    // owner.
    TRegistroFormularios::Registrar(kEditor,
                                    [](QWidget* dono) -> QWidget* { return new EditorSubstituto(dono); });
    TRegistroFormularios::Registrar(kConsulta,
                                    [](QWidget* dono) -> QWidget* { return new ConsultaSubstituta(dono); });
  }
  // The registry is reached through static calls and outlives the fixture, so the two names added
  // in SetUp are taken out again.
  void TearDown() override {
    TRegistroFormularios::Remover(kEditor);
    TRegistroFormularios::Remover(kConsulta);
  }
  zuntest::TRoteiroUI ui;
};

}  // namespace

TEST_F(RegistroFormularios, NomeNaoRegistradoNaoEstaDisponivel) {
  const QString nome = QStringLiteral("tfrmrq_pesquisa_produtos");
  const QString esperada = QStringLiteral("O formulário \"tfrmrq_pesquisa_produtos\" não está disponível.");
  Tabela t;
  // Each entry point has to refuse the name by itself. Criar returns a form the caller owns, hence
  // the delete; on a null pointer that would do nothing.
  const std::function<void()> aberturas[] = {
      [&] { abremodal(nome); },
      [&] { abremodaljanela(nome, &t); },
      [&] { abreformulario(nome); },
      [&] { delete TRegistroFormularios::Criar(nome); },
  };
  for (const auto& abrir : aberturas) {
    try {
      abrir();
      // Reached only when nothing was thrown. An exception of another type leaves the loop and
      // fails the test.
      ADD_FAILURE() << "abriu um formulário não registrado";
    } catch (const EFormularioIndisponivel& e) {
      // The text is checked twice, as a QString and as UTF-8 bytes, since its accented letters
      // would show a wrong conversion in what().
      EXPECT_EQ(e.Message(), esperada);
      EXPECT_STREQ(e.what(), esperada.toUtf8().constData());
    }
  }
  // The caller's dataset is refreshed all the same; nothing was shown.
  EXPECT_EQ(t.abriu, 1);
  EXPECT_TRUE(ui.Vistos().isEmpty());
  // The forms of this library are there.
  for (const char* c : {"tfrmov_selecionar_empresa", "TfrmOVConecta"})
    EXPECT_TRUE(TRegistroFormularios::Registrado(QLatin1String(c))) << c;
}

TEST_F(RegistroFormularios, SubstitutoPreparadoMostradoELido) {
  QPointer<EditorSubstituto> visto;
  // This answer runs while the form is in its modal loop, so it sees the form as the operator
  // would.
  ui.Responder([&](QDialog& d) {
    auto* f = qobject_cast<EditorSubstituto*>(&d);
    // An ASSERT cannot be used in a lambda that returns a value, so the check is followed by an
    // explicit return.
    EXPECT_NE(f, nullptr);
    if (!f) return 0;
    // A QPointer turns null when its object is destroyed, which lets the test look at the form's
    // fate after the call.
    visto = f;
    // Prepared before showing: the field set, the routines called in order.
    EXPECT_TRUE(f->apenasedicao);
    EXPECT_EQ(f->procuras, (QStringList{QStringLiteral("1:42"), QStringLiteral("2:MARIA")}));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de cliente"));
    // Differs from the initial -1, so the 77 read back below proves that the field is read after
    // the answer ran.
    f->codigocliente = 77;
    f->accept();
    return f->result();
  });
  const TResultadoFormulario r = abremodal(
      kEditor,
      {.propriedades = {{QStringLiteral("apenasedicao"), true}},
       .chamadas = {{"Procura", {1, QStringLiteral("42")}}, {"Procura", {2, QStringLiteral("MARIA")}}},
       .preparar = [](QWidget& f) { f.setWindowTitle(QStringLiteral("Cadastro de cliente")); },
       .ler = {QStringLiteral("codigocliente")}});
  EXPECT_EQ(r.resultado, QDialog::Accepted);
  EXPECT_EQ(r.lidos.value(QStringLiteral("codigocliente")).toLongLong(), 77);
  EXPECT_TRUE(visto.isNull());  // freed after its loop
  ASSERT_EQ(ui.Vistos().size(), 1);
  // The script records the C++ class of the dialog, not the name it was registered under.
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("EditorSubstituto"));

  // A cancel reads the fields all the same; the caller decides.
  ui.Responder(QDialog::Rejected);
  Tabela t;
  const TResultadoFormulario c = abremodaljanela(kEditor, &t, {.ler = {QStringLiteral("codigocliente")}});
  EXPECT_EQ(c.resultado, QDialog::Rejected);
  EXPECT_EQ(c.lidos.value(QStringLiteral("codigocliente")).toLongLong(), -1);
  EXPECT_EQ(t.abriu, 1);
}

TEST_F(RegistroFormularios, PropriedadesERotinasPorNome) {
  EditorSubstituto f;
  // The text "123" is converted to the property's integer type.
  DefinirPropriedades(f, {{QStringLiteral("codigocliente"), QStringLiteral("123")}});
  EXPECT_EQ(f.codigocliente, 123);
  // The double 4.5 is converted to the routine's text parameter, giving the entry "3:4.5". A void
  // routine returns an invalid QVariant.
  EXPECT_EQ(ChamarRotina(f, "Procura", {3, 4.5}), QVariant());
  EXPECT_EQ(f.procuras, QStringList{QStringLiteral("3:4.5")});
  EXPECT_EQ(ChamarRotina(f, "Procuras"), QVariant(1));
  // Names and arguments the form does not have are the caller's mistake, said at once.
  const std::function<void()> erros[] = {
      [&] {
        DefinirPropriedades(f, {{QStringLiteral("codigo_que_nao_ha"), 1}});
      },
      [&] {
        // The property exists here but "doze" is no number, so it is the conversion that fails.
        DefinirPropriedades(f, {{QStringLiteral("codigocliente"), QStringLiteral("doze")}});
      },
      [&] { ChamarRotina(f, "Procura", {1}); },
      [&] { ChamarRotina(f, "Apaga"); },
  };
  for (const auto& e : erros) EXPECT_THROW(e(), EOvException);
  // The failed calls left the value set at the start untouched.
  EXPECT_EQ(f.codigocliente, 123);
}

TEST_F(RegistroFormularios, SemModoReusaAJanelaAberta) {
  // This variant returns the widget at once instead of a result, so the test goes on holding the
  // window.
  QWidget* a = abreformulario(kConsulta, {{QStringLiteral("titulo"), QStringLiteral("Consulta 1")}});
  QWidget* b = abreformulario(kConsulta, {{QStringLiteral("titulo"), QStringLiteral("Consulta 2")}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->windowTitle(), QStringLiteral("Consulta 2"));
  // One window but two records: reopening it counts as being shown again, and its title has
  // followed the second call.
  ASSERT_EQ(ui.Vistos().size(), 2);
  EXPECT_EQ(ui.Vistos()[1].pergunta, zuntest::TRoteiroUI::TPergunta::Janela);
  EXPECT_FALSE(a->isVisible());
  // One delete is enough because a and b are the same widget.
  delete a;
}

#include "test_registroformularios.moc"
