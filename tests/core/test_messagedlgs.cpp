// The message box and the form openers, driven through scripted UI services.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/abreformularios.h"
#include "platform/ui/frmdialogo.h"
#include "core/messagedlgs.h"
#include "platform/ui/uiservicos.h"
#include "qtapp.h"
#include "testenv.h"

namespace {

// Records what each dialog showed and presses the button whose caption is scripted.
class Roteiro : public TUIServicos {
 public:
  QString pressionar;
  int modais = 0, janelas = 0;
  QStringList botoesVistos;
  QString icone, mensagem;
  QList<QWidget*> tabOrdem;
  int ExecutarModal(QDialog& d) override {
    ++modais;
    auto* dlg = qobject_cast<TfrmDialogo*>(&d);
    if (!dlg) return d.exec();
    botoesVistos.clear();
    for (QPushButton* b : {dlg->btn1, dlg->btn2})
      if (!b->isHidden()) botoesVistos << b->text();
    icone.clear();
    for (QLabel* l : {dlg->imgWarning, dlg->imgError, dlg->imgInfo, dlg->imgDuvida})
      if (!l->isHidden()) icone = l->objectName();
    mensagem = dlg->lbMSG->text();
    QTimer::singleShot(0, dlg, [this, dlg] {
      for (QPushButton* b : {dlg->btn1, dlg->btn2})
        if (!b->isHidden() && b->text() == pressionar) b->click();
    });
    return d.exec();
  }
  void Mostrar(QWidget& w) override {
    ++janelas;
    w.show();
  }
};

class MessageDlgs : public ::testing::Test {
 protected:
  void SetUp() override {
    zuntest::qtApp();
    TUIServicos::Definir(&r);
  }
  void TearDown() override { TUIServicos::Definir(nullptr); }
  Roteiro r;
};

}  // namespace

TEST_F(MessageDlgs, ButtonSetsAndResults) {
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
    r.pressionar = c.pressionar;
    EXPECT_EQ(messagedlgs(QStringLiteral("Confirma?"), mtConfirmation, c.botoes, 0), c.resultado) << c.pressionar.toStdString();
    EXPECT_EQ(r.botoesVistos, c.vistos);
    EXPECT_EQ(r.icone, QStringLiteral("imgDuvida"));
  }
}

TEST_F(MessageDlgs, BlankMessagesShowNothingAndOthersShowUnchanged) {
  r.pressionar = QStringLiteral("&OK");
  EXPECT_EQ(messagedlgs(QStringLiteral(" \t\r\n "), mtError, {mbOK}), 0);
  EXPECT_EQ(messagedlgs(QString(), mtError, {mbOK}), 0);
  EXPECT_EQ(r.modais, 0);
  EXPECT_EQ(r.janelas, 0);
  EXPECT_EQ(messagedlgs(QStringLiteral("  Falha"), mtCustom, {mbOK}), mrOk);
  EXPECT_EQ(r.mensagem, QStringLiteral("  Falha"));
  EXPECT_TRUE(r.icone.isEmpty());
  EXPECT_EQ(r.janelas, 1);  // the overlay
  for (auto [tipo, nome] : {std::pair{mtWarning, "imgWarning"}, {mtError, "imgError"}, {mtInformation, "imgInfo"}}) {
    messagedlgs(QStringLiteral("x"), tipo, {mbOK});
    EXPECT_EQ(r.icone, QLatin1String(nome));
  }
}

TEST_F(MessageDlgs, RightButtonComesFirstInTabOrderAndMessageCanBeCopied) {
  TfrmDialogo d;
  d.configurarBotao(d.btn1, 0, QStringLiteral("&Sim"), mrYes);
  d.configurarBotao(d.btn2, 1, QStringLiteral("&Não"), mrNo);
  auto proximoTab = [](QWidget* w) {
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
  };
  EXPECT_EQ(proximoTab(d.btn2), d.btn1);
  d.lbMSG->setText(QStringLiteral("Nota 123 rejeitada"));
  d.copiarMensagem();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Nota 123 rejeitada"));
  d.show();
  d.resize(d.size());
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
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<FormA*>(w)) d->accept();
  });
  Tabela t;
  abremodaljanela([](QWidget* p) -> QDialog* { return new FormA(p); }, &t);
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
