// The message box and the form openers, driven through the scripted UI services.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "core/abreformularios.h"
#include "core/messagedlgs.h"
#include "platform/ui/frmdialogo.h"
#include "tests/support/qtapp.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// What the program's own dialog showed: its visible buttons and icon.
struct Visto {
  QStringList botoes;
  QString icone, mensagem;
};

Visto olha(const TfrmDialogo& d) {
  Visto v;
  for (QPushButton* b : {d.btn1, d.btn2})
    if (!b->isHidden()) v.botoes << b->text();
  for (QLabel* l : {d.imgWarning, d.imgError, d.imgInfo, d.imgDuvida})
    if (!l->isHidden()) v.icone = l->objectName();
  v.mensagem = d.lbMSG->text();
  return v;
}

class MessageDlgs : public ::testing::Test {
 protected:
  void SetUp() override { zuntest::qtApp(); }
  // Answers the next message box by pressing the button of that caption in the real dialog.
  void pressiona(const QString& caption) {
    ui.Responder([this, caption](QDialog& d) {
      auto& dlg = static_cast<TfrmDialogo&>(d);
      visto = olha(dlg);
      for (QPushButton* b : {dlg.btn1, dlg.btn2})
        if (!b->isHidden() && b->text() == caption) b->click();
      return d.result();
    });
  }
  zuntest::TRoteiroUI ui;
  Visto visto;
};

}  // namespace

TEST_F(MessageDlgs, ButtonSetsAndResults) {
  ui.DialogosReais(true);
  struct Caso {
    TMsgDlgButtons botoes;
    QStringList vistos;
    QString pressionar;
    int resultado;
  } casos[] = {
      {{mbYes, mbNo}, {"&Sim", "&Não"}, "&Sim", mrYes},
      {{mbYes, mbNo}, {"&Sim", "&Não"}, "&Não", mrNo},
      {{mbYes, mbCancel}, {"&Sim", "&Cancelar"}, "&Cancelar", mrCancel},
      {{mbYes, mbOK}, {"&OK", "&Não"}, "&OK", mrOk},
      {{mbOK}, {"&OK"}, "&OK", mrOk},
      {{mbNo}, {"&OK"}, "&OK", mrOk},  // no usable button: OK still closes it
  };
  for (const Caso& c : casos) {
    pressiona(c.pressionar);
    EXPECT_EQ(messagedlgs(QStringLiteral("Confirma?"), mtConfirmation, c.botoes, 0), c.resultado)
        << c.pressionar.toStdString();
    EXPECT_EQ(visto.botoes, c.vistos);
    EXPECT_EQ(visto.icone, QStringLiteral("imgDuvida"));
  }
  // The overlay and the dialog were built, recorded once as the message, never shown.
  EXPECT_EQ(ui.Vistos().size(), std::size(casos));
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}

TEST_F(MessageDlgs, BlankMessagesShowNothingAndOthersShowUnchanged) {
  EXPECT_EQ(messagedlgs(QStringLiteral(" \t\r\n "), mtError, {mbOK}), 0);
  EXPECT_EQ(messagedlgs(QString(), mtError, {mbOK}), 0);
  EXPECT_TRUE(ui.Vistos().isEmpty());
  ui.DialogosReais(true);
  pressiona(QStringLiteral("&OK"));
  EXPECT_EQ(messagedlgs(QStringLiteral("  Falha"), mtCustom, {mbOK}), mrOk);
  EXPECT_EQ(visto.mensagem, QStringLiteral("  Falha"));
  EXPECT_TRUE(visto.icone.isEmpty());
  for (auto [tipo, nome] :
       {std::pair{mtWarning, "imgWarning"}, {mtError, "imgError"}, {mtInformation, "imgInfo"}}) {
    pressiona(QStringLiteral("&OK"));
    messagedlgs(QStringLiteral("x"), tipo, {mbOK});
    EXPECT_EQ(visto.icone, QLatin1String(nome));
  }
  // The scripted answer reaches the caller unchanged, with what the box was asked to show.
  ui.DialogosReais(false);
  ui.Limpar();
  ui.Responder(mrNo);
  EXPECT_EQ(messagedlgs(QStringLiteral("Excluir?"), mtConfirmation, {mbYes, mbNo}), mrNo);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].tipo, mtConfirmation);
  EXPECT_TRUE(ui.Vistos()[0].botoes.contem(mbNo));
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("Excluir?")});
}

TEST_F(MessageDlgs, RightButtonComesFirstInTabOrderAndMessageCanBeCopied) {
  TfrmDialogo d;
  d.Monta(QStringLiteral("Nota 123 rejeitada"), mtError, {mbYes, mbNo});
  auto proximoTab = [](QWidget* w) {
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
  };
  EXPECT_EQ(proximoTab(d.btn2), d.btn1);
  d.copiarMensagem();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Nota 123 rejeitada"));
  d.show();
  const QImage img = d.grab().toImage();
  EXPECT_EQ(img.size(), QSize(745, 406));
  img.save(QStringLiteral(ZUN_BINARY_DIR) + QStringLiteral("/tests/core/dialogo.png"));
}

namespace {
class FormA : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
};
class FormB : public FormA {
  Q_OBJECT
 public:
  using FormA::FormA;
};
class Janela : public QWidget {
  Q_OBJECT
 public:
  explicit Janela(QWidget* p = nullptr) : QWidget(p) { ++criadas; }
  static inline int criadas = 0;
};
struct Tabela {
  int fechou = 0, abriu = 0;
  void Close() { ++fechou; }
  void Open() { ++abriu; }
};
}  // namespace

TEST_F(MessageDlgs, Openers) {
  // Modal forms live only for their loop; the caller's dataset is refreshed even on failure.
  ui.Responder(QDialog::Accepted);
  Tabela t;
  abremodaljanela([](QWidget* p) -> QDialog* { return new FormA(p); }, &t);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("FormA"));
  EXPECT_EQ(t.fechou, 1);
  EXPECT_EQ(t.abriu, 1);
  EXPECT_THROW(abremodaljanela([](QWidget*) -> QDialog* { throw std::runtime_error("falhou"); }, &t),
               std::runtime_error);
  EXPECT_EQ(t.abriu, 2);
  EXPECT_EQ(procurasemcaption<FormA>(), -1);

  // Modeless forms are reused; the lookup answers the last open one of the class or a derived one.
  Janela::criadas = 0;
  Janela* j1 = abreformulario<Janela>();
  Janela* j2 = abreformulario<Janela>();
  EXPECT_EQ(j1, j2);
  EXPECT_EQ(Janela::criadas, 1);
  FormA a;
  FormB b;
  TTela::Registrar(&a);
  TTela::Registrar(&b);
  const int ib = procurasemcaption<FormA>();
  EXPECT_EQ(ib, int(TTela::Formularios().size()) - 1);
  EXPECT_EQ(procurasemcaption<FormB>(), ib);
  delete j1;
  EXPECT_EQ(procurasemcaption<Janela>(), -1);
}

#include "test_messagedlgs.moc"
