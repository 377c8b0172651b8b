/*
 * Builds the small NF-e dialogs in code, with no form files. Each constructor makes its boxes with
 * the shared helpers of TDialogoNFe, lays them out and adds the button row, which also connects OK
 * and Cancel. OK runs the caller's Confere: a normal return accepts the dialog, an ERecusa keeps
 * it open. The public boxes are how a caller fills in values and reads them back. The
 * cancellation-type chooser and the status form derive from QDialog directly, so they have neither
 * the F8 and Enter keys nor Confere.
 */
#include "workbench/dialogosnfe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/recusa.h"

TDialogoNFe::TDialogoNFe(QWidget* parent) : QDialog(parent) {}

// Must run in the constructor of each dialog that uses F8, since it is what sets btnOK. The
// constructors call it last: Qt's default tab order follows creation, so Enter passes through the
// boxes before it reaches the buttons.
QWidget* TDialogoNFe::botoes(const QString& ok, const QString& cancelar) {
  auto* w = new QWidget(this);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 6, 0, 0);
  l->addStretch(1);
  btnOK = new QPushButton(ok, w);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // In a QDialog, push buttons are auto-default, and a focused one would take Enter as a click.
  // With this off, Enter reaches keyPressEvent and just moves the focus.
  btnOK->setAutoDefault(false);
  btnCancelar = new QPushButton(cancelar, w);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setAutoDefault(false);
  l->addWidget(btnOK);
  l->addWidget(btnCancelar);
  connect(btnOK, &QPushButton::clicked, this, &TDialogoNFe::confirma);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  return w;
}

QLineEdit* TDialogoNFe::caixa(const char* nome, bool somenteLeitura) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QLatin1String(nome));
  e->setReadOnly(somenteLeitura);
  return e;
}

// Text set by the program is left as it is, because textEdited fires on user edits alone. For the
// same reason the setText inside the handler does not call it again.
QLineEdit* TDialogoNFe::caixaMaiuscula(const char* nome) {
  QLineEdit* e = caixa(nome);
  connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString m = t.toUpper();
    if (m == t) return;
    // setText sends the cursor to the end, so the position is saved and put back. Typing b between
    // A and C gives AbC with the cursor at 2; it becomes ABC, still at 2, and typing goes on in
    // the middle.
    const int c = e->cursorPosition();
    e->setText(m);
    e->setCursorPosition(c);
  });
  return e;
}

// Only ERecusa counts as a refusal; another exception type leaves this method without accepting.
// An empty Confere accepts at once.
void TDialogoNFe::confirma() {
  try {
    if (Confere) Confere();
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return;
  }
  accept();
}

void TDialogoNFe::keyPressEvent(QKeyEvent* e) {
  // Going through click() gives F8 the same path as the mouse, including a disabled button that
  // does nothing. The null test covers a dialog that has not called botoes.
  if (e->key() == Qt::Key_F8 && btnOK) {
    btnOK->click();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    // QLineEdit passes Enter on to the dialog, so this works from inside a box. Other keys go to
    // QDialog, which closes on Esc through reject.
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

TfrmEscolheTipoCancelamentoNFe::TfrmEscolheTipoCancelamentoNFe(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEscolheTipoCancelamentoNFe"));
  setWindowTitle(QStringLiteral("Tipo de Cancelamento"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Cancelar NFe por..."), this));
  auto* b = new QHBoxLayout;
  // Each row holds the address of a member pointer, so the loop both creates the button and fills
  // the member.
  const struct {
    QPushButton** botao;
    const char *nome, *legenda, *tipo;
  } botoes[] = {{&btnXML, "btnXML", "XML", "XML"},
                {&btnChave, "btnChave", "Chave NFe", "Chave"},
                {&btnCancelar, "btnCancelar", "Cancelar", ""}};
  for (const auto& d : botoes) {
    *d.botao = new QPushButton(QString::fromUtf8(d.legenda), this);
    (*d.botao)->setObjectName(QLatin1String(d.nome));
    (*d.botao)->setAutoDefault(false);
    // Copied into a QString that the lambda holds by value, as the table is gone once the
    // constructor returns.
    const QString tipo = QLatin1String(d.tipo);
    connect(*d.botao, &QPushButton::clicked, this, [this, tipo] {
      // vTipo is set before done(), so it is ready when exec() returns. A click on btnChave leaves
      // Chave and Accepted; a row with an empty tipo ends as Rejected. Esc does not pass here and
      // leaves vTipo unchanged.
      vTipo = tipo;
      done(tipo.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    });
    b->addWidget(*d.botao);
  }
  l->addLayout(b);
}

TfrmCancelaNFE::TfrmCancelaNFE(QWidget* parent) : TDialogoNFe(parent) {
  setObjectName(QStringLiteral("frmCancelaNFE"));
  setWindowTitle(QStringLiteral("Cancelamento da NFe"));
  // The read-only boxes still take the focus and let their text be copied, so Enter stops on them
  // too.
  edChave = caixa("edChave", true);
  edLote = caixa("edLote", true);
  edValor = caixa("edValor", true);
  edValor->setAlignment(Qt::AlignRight);
  edData = new QDateEdit(this);
  edData->setObjectName(QStringLiteral("edData"));
  edData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edData->setCalendarPopup(true);
  edHora = new QTimeEdit(this);
  edHora->setObjectName(QStringLiteral("edHora"));
  edHora->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  edJusiticativa = caixaMaiuscula("edJusiticativa");
  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("Chave:"), edChave);
  f->addRow(QStringLiteral("Lote:"), edLote);
  f->addRow(QStringLiteral("Total:"), edValor);
  auto* quando = new QHBoxLayout;
  quando->addWidget(edData);
  quando->addWidget(edHora);
  quando->addStretch(1);
  f->addRow(QStringLiteral("Data emissão:"), quando);
  f->addRow(QStringLiteral("Justificativa"), edJusiticativa);
  auto* l = new QVBoxLayout(this);
  l->addLayout(f);
  l->addWidget(botoes(QStringLiteral("&OK - [F8]"), QStringLiteral("&Cancelar - [Esc]")));
  edChave->setMinimumWidth(340);
  // The justification is the box the user has to type here, so the focus starts there and not on
  // the read-only key, which was created first.
  edJusiticativa->setFocus();
}

TfrmCancelaNFEPelaChave::TfrmCancelaNFEPelaChave(QWidget* parent) : TDialogoNFe(parent) {
  setObjectName(QStringLiteral("frmCancelaNFEPelaChave"));
  setWindowTitle(QStringLiteral("Cancelamento da NFe"));
  // Unlike in TfrmCancelaNFE, key and lot can be edited, because no note file supplies them.
  edChave = caixa("edChave");
  edLote = caixa("edLote");
  edProtocolo = caixa("edProtocolo");
  edJusiticativa = caixaMaiuscula("edJusiticativa");
  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("Chave"), edChave);
  f->addRow(QStringLiteral("Lote"), edLote);
  f->addRow(QStringLiteral("Protocolo"), edProtocolo);
  f->addRow(QStringLiteral("Justificativa"), edJusiticativa);
  auto* l = new QVBoxLayout(this);
  l->addLayout(f);
  l->addWidget(botoes(QStringLiteral("&OK - [F8]"), QStringLiteral("&Cancelar - [Esc]")));
  edChave->setMinimumWidth(340);
  edJusiticativa->setFocus();
}

namespace {
// The numeric boxes show whole numbers with thousands separators.
void numerica(QLineEdit* e) {
  e->setAlignment(Qt::AlignRight);
  // Takes up to 12 characters, dots included: 999.999.999 fits with its 11. The dots may stand
  // anywhere and the box may be empty, so code that reads the number must remove them and handle
  // an empty text. The box owns the validator.
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,12}")), e));
}
}  // namespace

TfrmInutilizarNFe::TfrmInutilizarNFe(QWidget* parent) : TDialogoNFe(parent) {
  setObjectName(QStringLiteral("frmInutilizarNFe"));
  setWindowTitle(QStringLiteral("Inutilizar NFe"));
  edCNPJ = caixa("edCNPJ", true);
  edAno = caixa("edAno");
  edAno->setMaxLength(4);
  edSerie = caixa("edSerie");
  numerica(edSerie);
  edModelo = new QComboBox(this);
  edModelo->setObjectName(QStringLiteral("edModelo"));
  // Adding items to an empty combo selects the first, so the hidden box holds 55 unless code
  // changes it.
  edModelo->addItems({QStringLiteral("55"), QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("3")});
  edModelo->hide();
  edInicio = caixa("edInicio");
  numerica(edInicio);
  edJusiticativa = caixaMaiuscula("edJusiticativa");
  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("CNPJ:"), edCNPJ);
  f->addRow(QStringLiteral("Ano:"), edAno);
  f->addRow(QStringLiteral("Série:"), edSerie);
  auto* grupo = new QGroupBox(QStringLiteral(" Número da nota a ser inutilizada "), this);
  (new QHBoxLayout(grupo))->addWidget(edInicio);
  // A row added without a label spans both columns of the form.
  f->addRow(grupo);
  f->addRow(QStringLiteral("Justificativa"), edJusiticativa);
  auto* l = new QVBoxLayout(this);
  l->addLayout(f);
  l->addWidget(botoes(QStringLiteral("&OK - [F8]"), QStringLiteral("&Cancelar - [Esc]")));
  edJusiticativa->setMinimumWidth(340);
  edJusiticativa->setFocus();
}

TfrmSenhaNota::TfrmSenhaNota(QWidget* parent) : TDialogoNFe(parent) {
  setObjectName(QStringLiteral("frmSenhaNota"));
  setWindowTitle(QStringLiteral("Senha"));
  edSenha = caixa("edSenha");
  // Only the display is masked; text() still returns what was typed.
  edSenha->setEchoMode(QLineEdit::Password);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Senha para alterar sequência da NFe"), this));
  l->addWidget(edSenha);
  l->addWidget(botoes(QStringLiteral("OK - [F8]"), QStringLiteral("Cancelar - [Esc]")));
  edSenha->setFocus();
}

TfrmAjustaNumeroNota::TfrmAjustaNumeroNota(QWidget* parent) : TDialogoNFe(parent) {
  setObjectName(QStringLiteral("frmAjustaNumeroNota"));
  setWindowTitle(QStringLiteral("Sequência numérica NFe"));
  edNota = caixa("edNota");
  numerica(edNota);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Próximo número de NFe"), this));
  l->addWidget(edNota);
  l->addWidget(botoes(QStringLiteral("OK - [F8]"), QStringLiteral("Cancelar - [Esc]")));
  edNota->setFocus();
}

void TfrmAjustaNumeroNota::keyPressEvent(QKeyEvent* e) {
  // Tested before the base class, which would move the focus instead. There is no test of
  // modifiers, so the keypad's Enter, which Qt reports with KeypadModifier, clicks OK as well.
  // btnOK is set because the constructor calls botoes.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edNota) {
    btnOK->click();
    return;
  }
  TDialogoNFe::keyPressEvent(e);
}

TfrmStatusNFE::TfrmStatusNFE(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStatusNFE"));
  setWindowTitle(QStringLiteral("Muda Status NFe"));
  resize(499, 242);
}
