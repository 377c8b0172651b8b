// The questions of the program answered by script with no window, and the real dialogs that
// the default services build for them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/uiservicos.h"
#include "tests/support/qtapp.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using TPergunta = zuntest::TRoteiroUI::TPergunta;

// SetUp asks for the Qt application before each test body runs, since Qt needs one before a widget
// can be built.
class UIServicos : public ::testing::Test {
 protected:
  void SetUp() override { zuntest::qtApp(); }
  // Asks for the current services at each call instead of keeping a reference, because
  // constructing a TRoteiroUI changes which object answers and destroying it changes that back.
  static TUIServicos& ui() { return TUIServicos::Atual(); }
};

}  // namespace

TEST_F(UIServicos, PerguntasRespondidasPeloRoteiroSemJanela) {
  zuntest::TRoteiroUI roteiro;
  // Answers are taken in the order they were queued, so this chain must match the order of the
  // calls below: mrYes goes to the first message, mrOk to the standard box, the first path to the
  // open dialog and so on. An empty QVariant stands for a cancel, here for the save dialog and the
  // last prompt.
  roteiro.Responder(mrYes)
      .Responder(mrOk)
      .Responder("/srv/notas/nota.xml")
      .Responder(QVariant())
      .Responder("/srv/backup")
      .Responder("FORTALEZA")
      .Responder(QVariant());
  EXPECT_EQ(ui().Mensagem(QStringLiteral("Confirma a exclusão?"), mtConfirmation, {mbYes, mbNo}), mrYes);
  EXPECT_EQ(ui().MensagemPadrao(QStringLiteral("Falhou"), mtError, {mbOK}, QStringLiteral("Pontex")), mrOk);
  EXPECT_EQ(ui().AbrirArquivo(QStringLiteral("Abrir nota"), QStringLiteral("/srv/notas"),
                              QStringLiteral("XML (*.xml)")),
            QStringLiteral("/srv/notas/nota.xml"));
  // A cancelled save gives an empty path, and the suffix is not added to it: the result is "" and
  // not ".pdf".
  EXPECT_EQ(ui().SalvarArquivo(QStringLiteral("Salvar"), {}, QStringLiteral("*.pdf"), QStringLiteral("pdf")),
            QString());
  EXPECT_EQ(ui().EscolherPasta(QStringLiteral("Pasta dos arquivos"), QStringLiteral("/srv")),
            QStringLiteral("/srv/backup"));
  EXPECT_EQ(ui().PedirTexto(QStringLiteral("Cidade"), QStringLiteral("Nome:")),
            std::optional<QString>(QStringLiteral("FORTALEZA")));
  // A cancel comes back as nullopt even though an initial text "X" was passed, so a caller can
  // tell it from a text that was accepted.
  EXPECT_EQ(ui().PedirTexto(QStringLiteral("Cidade"), QStringLiteral("Nome:"), QStringLiteral("X")),
            std::nullopt);

  // One row per question, in the order asked. Parameters that a question lacks, or that were
  // passed empty, are expected as "", and a null QString compares equal to an empty one. The texts
  // are UTF-8 literals because some have accents, hence fromUtf8 in the loop.
  struct Esperado {
    TPergunta pergunta;
    const char *titulo, *texto, *inicio, *filtro;
    QVariant resposta;
  } esperados[] = {
      {TPergunta::Mensagem, "", "Confirma a exclusão?", "", "", mrYes},
      {TPergunta::MensagemPadrao, "Pontex", "Falhou", "", "", mrOk},
      {TPergunta::AbrirArquivo, "Abrir nota", "", "/srv/notas", "XML (*.xml)",
       QStringLiteral("/srv/notas/nota.xml")},
      {TPergunta::SalvarArquivo, "Salvar", "", "", "*.pdf", QVariant()},
      {TPergunta::EscolherPasta, "Pasta dos arquivos", "", "/srv", "", QStringLiteral("/srv/backup")},
      {TPergunta::PedirTexto, "Cidade", "Nome:", "", "", QStringLiteral("FORTALEZA")},
      {TPergunta::PedirTexto, "Cidade", "Nome:", "X", "", QVariant()},
  };
  // Has to stop the test on a mismatch, because the loop below indexes Vistos() up to the size of
  // the table.
  ASSERT_EQ(roteiro.Vistos().size(), std::size(esperados));
  for (size_t i = 0; i < std::size(esperados); ++i) {
    // The assertions in the loop share their source lines between rows, so the trace adds the row
    // index to a failure.
    SCOPED_TRACE(i);
    const auto& v = roteiro.Vistos()[qsizetype(i)];
    const Esperado& e = esperados[i];
    EXPECT_EQ(v.pergunta, e.pergunta);
    EXPECT_EQ(v.titulo, QString::fromUtf8(e.titulo));
    EXPECT_EQ(v.texto, QString::fromUtf8(e.texto));
    EXPECT_EQ(v.inicio, QString::fromUtf8(e.inicio));
    EXPECT_EQ(v.filtro, QString::fromUtf8(e.filtro));
    // The record keeps the scripted answer, so a cancelled question shows an invalid QVariant here
    // although its caller got an empty path or nullopt.
    EXPECT_EQ(v.resposta, e.resposta);
  }
  // Kind, buttons and suffix apply only to some questions, so they are checked outside the table.
  // Index 0 is the confirmation and index 3 is the save dialog.
  EXPECT_EQ(roteiro.Vistos()[0].tipo, mtConfirmation);
  EXPECT_TRUE(roteiro.Vistos()[0].botoes.contem(mbNo));
  EXPECT_EQ(roteiro.Vistos()[3].sufixo, QStringLiteral("pdf"));
  // The print dialog answered with a file: the pages go there as PDF.
  QPrinter impressora;
  // Two answers for two calls on the same printer: the path accepts the first, the empty value
  // cancels the second. The printer is examined between them, so what is seen comes from the first
  // call.
  roteiro.Responder("/tmp/danfe.pdf").Responder(QVariant());
  EXPECT_TRUE(ui().EscolherImpressora(impressora));
  EXPECT_EQ(impressora.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(impressora.outputFileName(), QStringLiteral("/tmp/danfe.pdf"));
  EXPECT_FALSE(ui().EscolherImpressora(impressora));
  EXPECT_EQ(roteiro.Vistos().last().pergunta, TPergunta::EscolherImpressora);
  // Nine answers were queued, seven and then two, and nine questions were asked. A leftover would
  // also be reported as a failure when the script is destroyed.
  EXPECT_EQ(roteiro.Pendentes(), 0);
  // Not one widget was made.
  EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}

TEST_F(UIServicos, RoteiroCobraPerguntasEsperadasESobras) {
  {
    // The inner block makes the script end before the test does, so that the state after its
    // destruction can be checked below.
    zuntest::TRoteiroUI roteiro;
    // A question nobody scripted fails the test and is cancelled.
    int r = -1;
    // The macro catches the failure that the script reports and compares part of its text, so this
    // test still passes. The assignment sits inside the statement to keep the returned value, and
    // the -1 set before shows that it was really assigned.
    EXPECT_NONFATAL_FAILURE(r = ui().Mensagem(QStringLiteral("Inesperada"), mtWarning, {mbYes, mbNo}),
                            "sem resposta no roteiro para: mensagem \"Inesperada\"");
    EXPECT_EQ(r, mrCancel);
    // A text where a number is due, a callable where a path is due.
    roteiro.Responder("sim").Responder([](QDialog&) { return 1; });
    // A question uses up its answer even when it rejects it: "sim" is gone after this call, so the
    // next one meets the callable, and the queue is empty when the standing answer is set.
    EXPECT_NONFATAL_FAILURE(ui().Mensagem(QStringLiteral("x"), mtWarning, {mbOK}), "não é um número");
    EXPECT_NONFATAL_FAILURE(ui().AbrirArquivo(QStringLiteral("y")), "uma ação responde só a um diálogo");
    // A standing answer serves once the queue is empty.
    roteiro.ResponderSempre(mrNo);
    EXPECT_EQ(ui().Mensagem(QStringLiteral("z"), mtWarning, {mbYes, mbNo}), mrNo);
    // The previous services come back when the script ends.
    EXPECT_EQ(TUIServicos::Definidos(), &roteiro);
    {
      zuntest::TRoteiroUI dentro;
      // Scripts nest: the inner one takes over while it lives, and its destruction gives the place
      // back to the outer one, not to the default services.
      EXPECT_EQ(TUIServicos::Definidos(), &dentro);
    }
    EXPECT_EQ(TUIServicos::Definidos(), &roteiro);
  }
  // With no script alive there are no services set, which is also the state other tests start
  // from.
  EXPECT_EQ(TUIServicos::Definidos(), nullptr);
  // Answers never asked for fail the test.
  EXPECT_NONFATAL_FAILURE(
      {
        zuntest::TRoteiroUI roteiro;
        roteiro.Responder(mrOk);
      },
      "1 resposta(s) do roteiro não usada(s)");
}

TEST_F(UIServicos, DialogosPadraoMontadosComoPedido) {
  // Both files must exist on disk, because a dialog in ExistingFile mode does not accept a name
  // that is missing.
  const QString pasta = zuntest::makeTempDir(QStringLiteral("uiservicos"));
  ASSERT_TRUE(zuntest::writeFile(pasta + QStringLiteral("/atual.fdb"), "x"));
  ASSERT_TRUE(zuntest::writeFile(pasta + QStringLiteral("/outro.fdb"), "y"));
  zuntest::TRoteiroUI roteiro;
  // From here a callable answer receives the real dialog built by the default services. It checks
  // the dialog, acts on it as a user would and returns the result code.
  roteiro.DialogosReais(true);

  // Open: the file preset in its folder, the filters, an existing file chosen.
  roteiro.Responder([&](QDialog& d) {
    // The cast is to a reference, so a dialog of another type throws bad_cast at once instead of
    // leaving a null pointer to be used.
    auto& f = dynamic_cast<QFileDialog&>(d);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Open file"));
    EXPECT_EQ(f.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(f.fileMode(), QFileDialog::ExistingFile);
    // The single filter string is split at ";;" into two name filters.
    EXPECT_EQ(f.nameFilters(),
              (QStringList{QStringLiteral("Banco (*.fdb)"), QStringLiteral("Texto (*.txt)")}));
    // Comparing QDir objects and not strings keeps a different spelling of the same folder, such
    // as a final slash, from failing the test.
    EXPECT_EQ(QDir(f.directory()), QDir(pasta));
    // The start path named a file, so it was divided: its folder became the directory and the file
    // itself was selected. The save below starts from a folder alone.
    EXPECT_EQ(f.selectedFiles(), QStringList{pasta + QStringLiteral("/atual.fdb")});
    f.selectFile(pasta + QStringLiteral("/outro.fdb"));
    // accept() is protected in QFileDialog but public in QDialog. Calling it through the base
    // still runs the QFileDialog override, with its checks on the selected file.
    static_cast<QDialog&>(f).accept();
    // Returns what the dialog decided and not a fixed Accepted, because accept() can refuse the
    // selection and leave the dialog unaccepted.
    return f.result();
  });
  EXPECT_EQ(ui().AbrirArquivo(QStringLiteral("Open file"), pasta + QStringLiteral("/atual.fdb"),
                              QStringLiteral("Banco (*.fdb);;Texto (*.txt)")),
            pasta + QStringLiteral("/outro.fdb"));

  // Save: the suffix goes on a name typed without one; a cancel gives no path.
  roteiro.Responder([&](QDialog& d) {
    auto& f = dynamic_cast<QFileDialog&>(d);
    EXPECT_EQ(f.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(f.defaultSuffix(), QStringLiteral("pdf"));
    EXPECT_EQ(QDir(f.directory()), QDir(pasta));
    f.selectFile(pasta + QStringLiteral("/lista"));
    static_cast<QDialog&>(f).accept();
    return f.result();
  });
  EXPECT_EQ(ui().SalvarArquivo(QStringLiteral("Salvar como"), pasta, QStringLiteral("*.pdf"),
                               QStringLiteral("pdf")),
            pasta + QStringLiteral("/lista.pdf"));
  // A plain result code also answers a real dialog when there is nothing to inspect in it.
  roteiro.Responder(QDialog::Rejected);
  EXPECT_EQ(ui().SalvarArquivo(QStringLiteral("Salvar como"), pasta), QString());

  // Folder: folders only.
  roteiro.Responder([&](QDialog& d) {
    auto& f = dynamic_cast<QFileDialog&>(d);
    EXPECT_EQ(f.fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(f.testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(QDir(f.directory()), QDir(pasta));
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(ui().EscolherPasta(QStringLiteral("Pasta"), pasta), QString());

  // Prompt: title, label and initial text; OK gives the text typed.
  roteiro.Responder([](QDialog& d) {
    auto& p = dynamic_cast<QInputDialog&>(d);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Cidade"));
    EXPECT_EQ(p.labelText(), QStringLiteral("Nome:"));
    // The initial text is SOBRAL and is then replaced by CRATO, so the result shows that the
    // edited text is returned and not the initial one.
    EXPECT_EQ(p.textValue(), QStringLiteral("SOBRAL"));
    p.setTextValue(QStringLiteral("CRATO"));
    p.accept();
    return p.result();
  });
  EXPECT_EQ(ui().PedirTexto(QStringLiteral("Cidade"), QStringLiteral("Nome:"), QStringLiteral("SOBRAL")),
            std::optional<QString>(QStringLiteral("CRATO")));

  // The print dialog over the printer given.
  QPrinter impressora;
  roteiro.Responder([&](QDialog& d) {
    // Compares addresses: the dialog must work on the caller's own printer, or the choices made in
    // it would not reach the caller.
    EXPECT_EQ(dynamic_cast<QPrintDialog&>(d).printer(), &impressora);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(ui().EscolherImpressora(impressora));

  // The standard box: icon, title, text and buttons of the kind asked; the button pressed
  // comes back as the program's result.
  roteiro.Responder([](QDialog& d) {
    auto& m = dynamic_cast<QMessageBox&>(d);
    EXPECT_EQ(m.icon(), QMessageBox::Critical);
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Pontex"));
    EXPECT_EQ(m.text(), QStringLiteral("Não foi possível gravar"));
    EXPECT_EQ(m.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // A click closes the box with the Qt value of that button as its result, which the service
    // then has to turn into mrNo.
    m.button(QMessageBox::No)->click();
    return m.result();
  });
  EXPECT_EQ(ui().MensagemPadrao(QStringLiteral("Não foi possível gravar"), mtError, {mbYes, mbNo, mbCancel},
                                QStringLiteral("Pontex")),
            mrNo);
  // Recorded once each, as questions.
  EXPECT_EQ(roteiro.Vistos().size(), 7);
  // The seven questions are one open, two saves, a folder, a prompt, a printer and this box, so
  // the box is the last one recorded.
  EXPECT_EQ(roteiro.Vistos().last().pergunta, TPergunta::MensagemPadrao);
  QDir(pasta).removeRecursively();
}
