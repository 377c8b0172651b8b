/*
 * Builds the connection dialog in code, fills its controls through logica_ and writes them back
 * when it closes. The button handlers change controls or ok_ and write nothing themselves: accept
 * and reject both reach done, which calls FormCloseQuery before the base class closes the window.
 * Save sets ok_ and Cancel clears it, and that flag decides whether the settings are written. An
 * import goes through the same CarregaConexao as the first load.
 */
#include "connector/frmovconecta.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <climits>

#include "base/excecoes.h"
#include "platform/ui/uiservicos.h"

namespace {

QLabel* Rotulo(const QString& texto, QWidget* companheiro, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setBuddy(companheiro);
  return l;
}

QSpinBox* NovoSpin(const QString& nome, QWidget* pai) {
  auto* s = new QSpinBox(pai);
  s->setObjectName(nome);
  // The range comes before the value: a new QSpinBox holds 0 to 99 and would clamp -1 to 0 and
  // port 3050 to 99.
  s->setRange(INT_MIN, INT_MAX);  // no limits
  s->setValue(-1);
  s->setAlignment(Qt::AlignRight);
  return s;
}

QPushButton* BotaoGrande(const QString& nome, const QString& texto, QStyle::StandardPixmap icone,
                         QWidget* pai) {
  auto* b = new QPushButton(pai->style()->standardIcon(icone), texto, pai);
  b->setObjectName(nome);
  b->setMinimumSize(130, 36);
  // Qt makes a dialog's buttons auto-default, so Enter in a text field would press one of them;
  // each button of this form turns that off.
  b->setAutoDefault(false);
  return b;
}

QString PastaPadrao(const QString& pasta) {
  return pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
}

// The file choosers of the database and of the import.
const char* kTituloBanco = "Open file";
const char* kFiltroBanco = "Todos arquivos (*.FDB *.fdb)";
// ";;" separates the two filters. The accented text is UTF-8, so it is read with fromUtf8, not
// fromLatin1.
const char* kFiltroImportar = "Arquivo de configuração (*.ini *.INI);;Arquivo texto (*.txt *.TXT)";

}  // namespace

TfrmOVConecta::TfrmOVConecta(QWidget* parent, const QString& pastaPrograma)
    : QDialog(parent), logica_(PastaPadrao(pastaPrograma)) {
  // The controls must exist before FormCreate fills them.
  MontaTela();
  FormCreate();
}

TfrmOVConecta::~TfrmOVConecta() = default;

void TfrmOVConecta::MontaTela() {
  setObjectName(QStringLiteral("frmOVConecta"));
  setWindowTitle(QStringLiteral("Conectar a base de dados"));
  // Dialog border with only the system menu: no minimise, maximise or resizing.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  edBancoDados_ = new QLineEdit(this);
  edBancoDados_->setObjectName(QStringLiteral("edBancoDados"));
  bsSkinButton4_ = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), this);
  bsSkinButton4_->setObjectName(QStringLiteral("bsSkinButton4"));
  bsSkinButton4_->setToolTip(QStringLiteral("Procurar o arquivo do banco de dados"));
  bsSkinButton4_->setAutoDefault(false);
  edServidor_ = new QLineEdit(this);
  edServidor_->setObjectName(QStringLiteral("edServidor"));
  cbTipoConexao_ = new QComboBox(this);
  cbTipoConexao_->setObjectName(QStringLiteral("cbTipoConexao"));
  // Editable so that a kind read from a file is shown even when it is not in the list; NoInsert
  // keeps typed text from being added to that list.
  cbTipoConexao_->setEditable(true);
  cbTipoConexao_->setInsertPolicy(QComboBox::NoInsert);
  cbTipoConexao_->addItems(TOVConecta::TiposConexao());
  edUsuario_ = new QLineEdit(this);
  edUsuario_->setObjectName(QStringLiteral("edUsuario"));
  edSenha_ = new QLineEdit(this);
  edSenha_->setObjectName(QStringLiteral("edSenha"));
  edSenha_->setEchoMode(QLineEdit::Password);
  edSenha_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // masks with "*"
  edPorta_ = NovoSpin(QStringLiteral("edPorta"), this);
  sButton1_ = new QPushButton(QStringLiteral("Exibir"), this);
  sButton1_->setObjectName(QStringLiteral("sButton1"));
  sButton1_->setAutoDefault(false);
  sButton1_->setVisible(false);
  spndtPortaWeb_ = NovoSpin(QStringLiteral("spndtPortaWeb"), this);
  bsSkinButton1_ = BotaoGrande(QStringLiteral("bsSkinButton1"), QStringLiteral("&Salvar"),
                               QStyle::SP_DialogSaveButton, this);
  bsSkinButton2_ = BotaoGrande(QStringLiteral("bsSkinButton2"), QStringLiteral("&Cancelar"),
                               QStyle::SP_DialogCancelButton, this);
  sBitBtn1_ = BotaoGrande(QStringLiteral("sBitBtn1"), QStringLiteral("   &Importar conexão"),
                          QStyle::SP_DialogOpenButton, this);
  sBitBtn1_->setMinimumWidth(190);

  auto* grade = new QGridLayout;
  grade->setHorizontalSpacing(12);
  grade->setVerticalSpacing(2);
  grade->addWidget(Rotulo(QStringLiteral("Banco de dados"), edBancoDados_, this), 0, 0, 1, 4);
  auto* linhaBanco = new QHBoxLayout;
  linhaBanco->addWidget(edBancoDados_, 1);
  linhaBanco->addWidget(bsSkinButton4_);
  grade->addLayout(linhaBanco, 1, 0, 1, 4);
  grade->addWidget(Rotulo(QStringLiteral("Servidor"), edServidor_, this), 2, 0, 1, 2);
  grade->addWidget(Rotulo(QStringLiteral("Tipo de conexão"), cbTipoConexao_, this), 2, 2, 1, 2);
  grade->addWidget(edServidor_, 3, 0, 1, 2);
  grade->addWidget(cbTipoConexao_, 3, 2, 1, 2);
  grade->addWidget(Rotulo(QStringLiteral("Usuário"), edUsuario_, this), 4, 0);
  grade->addWidget(Rotulo(QStringLiteral("Senha"), edSenha_, this), 4, 1);
  grade->addWidget(Rotulo(QStringLiteral("Porta"), edPorta_, this), 4, 2);
  grade->addWidget(Rotulo(QStringLiteral("Porta Web"), spndtPortaWeb_, this), 4, 3);
  grade->addWidget(edUsuario_, 5, 0);
  auto* linhaSenha = new QHBoxLayout;
  linhaSenha->addWidget(edSenha_, 1);
  linhaSenha->addWidget(sButton1_);
  grade->addLayout(linhaSenha, 5, 1);
  grade->addWidget(edPorta_, 5, 2);
  grade->addWidget(spndtPortaWeb_, 5, 3);
  for (int c = 0; c < 4; ++c) grade->setColumnStretch(c, 1);
  // Counting from 0, rows 2 and 4 hold labels. Their minimum height sets the groups apart, as the
  // vertical spacing of 2 only parts a label from its field.
  grade->setRowMinimumHeight(2, 22);
  grade->setRowMinimumHeight(4, 22);

  auto* botoes = new QHBoxLayout;
  botoes->addWidget(sBitBtn1_);
  botoes->addStretch(1);
  botoes->addWidget(bsSkinButton1_);
  botoes->addWidget(bsSkinButton2_);

  auto* principal = new QVBoxLayout(this);
  principal->setContentsMargins(16, 12, 16, 14);
  principal->addLayout(grade);
  principal->addStretch(1);
  principal->addLayout(botoes);
  // 691 x 256 as designed, larger only when the fonts need it.
  setFixedSize(QSize(691, 256).expandedTo(principal->sizeHint()));

  // Each call continues where the one before ended, so a new control must be linked in at its
  // place in the chain. Import comes last although it stands leftmost in its row.
  QWidget::setTabOrder(edBancoDados_, bsSkinButton4_);
  QWidget::setTabOrder(bsSkinButton4_, edServidor_);
  QWidget::setTabOrder(edServidor_, cbTipoConexao_);
  QWidget::setTabOrder(cbTipoConexao_, edUsuario_);
  QWidget::setTabOrder(edUsuario_, edSenha_);
  QWidget::setTabOrder(edSenha_, edPorta_);
  QWidget::setTabOrder(edPorta_, sButton1_);
  QWidget::setTabOrder(sButton1_, spndtPortaWeb_);
  QWidget::setTabOrder(spndtPortaWeb_, bsSkinButton1_);
  QWidget::setTabOrder(bsSkinButton1_, bsSkinButton2_);
  QWidget::setTabOrder(bsSkinButton2_, sBitBtn1_);

  connect(bsSkinButton1_, &QPushButton::clicked, this, &TfrmOVConecta::bsSkinButton1Click);
  connect(bsSkinButton2_, &QPushButton::clicked, this, &TfrmOVConecta::bsSkinButton2Click);
  connect(bsSkinButton4_, &QPushButton::clicked, this, &TfrmOVConecta::bsSkinButton4Click);
  connect(sBitBtn1_, &QPushButton::clicked, this, &TfrmOVConecta::sBitBtn1Click);
  connect(sButton1_, &QPushButton::clicked, this, &TfrmOVConecta::sButton1Click);
  // Connected after addItems, which selects the first kind and would otherwise run the handler
  // during construction.
  connect(cbTipoConexao_, &QComboBox::currentTextChanged, this, &TfrmOVConecta::cbTipoConexaoChange);
}

void TfrmOVConecta::FormCreate() { CarregaConexao(logica_.Arq()); }

void TfrmOVConecta::CarregaConexao(const QString& arquivo) {
  QStringList avisos;
  const TDadosConexao d = logica_.CarregaConexao(arquivo, &avisos);
  edBancoDados_->setText(d.Banco);
  edServidor_->setText(d.Servidor);
  edSenha_->setText(d.Senha);
  edUsuario_->setText(d.Usuario);
  edPorta_->setValue(d.Porta);
  {
    // Loading the kind must not replace the port just read by the kind's default.
    const QSignalBlocker bloqueio(cbTipoConexao_);
    cbTipoConexao_->setEditText(d.Protocolo);
  }
  spndtPortaWeb_->setValue(d.PortaWeb);
  // Shown after the controls are filled, so the default ports named in the warnings are already in
  // place. On the first load this box comes before the form itself, which is still being
  // constructed.
  if (!avisos.isEmpty()) MostraErro(avisos.join(QLatin1Char('\n')));
}

void TfrmOVConecta::bsSkinButton1Click() {
  // Must precede accept, which runs done, and with it the write, before it returns.
  ok_ = true;
  accept();
}

void TfrmOVConecta::bsSkinButton2Click() {
  // A Save whose write failed leaves ok_ true; clearing it lets Cancel close without another
  // attempt to write.
  ok_ = false;
  reject();
}

void TfrmOVConecta::bsSkinButton4Click() {
  // Opens on the current file in its folder; without a folder that exists, at the root.
  const QString atual = edBancoDados_->text();
  // Only the folder has to exist: for /dados/novo.fdb the chooser gets that path even when the
  // file itself is missing.
  const QString inicio = !atual.isEmpty() && QDir(QFileInfo(atual).absolutePath()).exists()
                             ? QFileInfo(atual).absoluteFilePath()
                             : QDir::rootPath();
  const QString escolhido = TUIServicos::Atual().AbrirArquivo(QString::fromLatin1(kTituloBanco), inicio,
                                                              QString::fromUtf8(kFiltroBanco));
  if (!escolhido.isEmpty()) edBancoDados_->setText(QFileInfo(escolhido).absoluteFilePath());
}

void TfrmOVConecta::sBitBtn1Click() {
  const QString escolhido = TUIServicos::Atual().AbrirArquivo(QString(), logica_.PastaPrograma(),
                                                              QString::fromUtf8(kFiltroImportar));
  // Fills the form only. The imported values reach the program's own file if the operator then
  // presses Save, since SalvaConexao writes to arq_.
  if (!escolhido.isEmpty()) CarregaConexao(escolhido);
}

void TfrmOVConecta::cbTipoConexaoChange(const QString& texto) {
  // Runs on each change of the text, typed letters included, and needs an exact match: while
  // "mysql-5" is typed, the port stays put until the final 5 sets 3306. An unknown kind leaves the
  // port alone.
  if (const std::optional<int> porta = TOVConecta::PortaDoTipoConexao(texto)) edPorta_->setValue(*porta);
}

void TfrmOVConecta::sButton1Click() {
  if (edSenha_->echoMode() == QLineEdit::Password) {
    edSenha_->setEchoMode(QLineEdit::Normal);
    sButton1_->setText(QStringLiteral("Ocultar"));
  } else {
    edSenha_->setEchoMode(QLineEdit::Password);
    sButton1_->setText(QStringLiteral("Exibir"));
  }
}

bool TfrmOVConecta::FormCloseQuery() {
  // Closing without Save is allowed at once and leaves the file as it was.
  if (!ok_) return true;
  TDadosConexao d;
  d.Banco = edBancoDados_->text();
  d.Servidor = edServidor_->text();
  d.Senha = edSenha_->text();
  d.Usuario = edUsuario_->text();
  d.Porta = edPorta_->value();
  // The editable box returns the typed text here, which need not be one of the listed kinds.
  d.Protocolo = cbTipoConexao_->currentText();
  d.PortaWeb = spndtPortaWeb_->value();
  try {
    logica_.SalvaConexao(d);
  } catch (const EOvException& e) {
    // Returning false keeps the form open with the entries intact, so they can be corrected and
    // saved again. Exceptions of unrelated types pass through.
    MostraErro(e.Message());
    return false;
  }
  return true;
}

void TfrmOVConecta::done(int resultado) {
  // Returning without the base call leaves the dialog open and its result unset.
  if (!FormCloseQuery()) return;
  QDialog::done(resultado);
}

void TfrmOVConecta::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // Centres on the first show only; later shows keep the place the operator moved the form to.
  if (centralizado_) return;
  centralizado_ = true;
  if (const QScreen* tela = screen()) {
    // frameGeometry counts the title bar and availableGeometry leaves out taskbars, so it is the
    // whole visible window that gets centred.
    QRect r = frameGeometry();
    r.moveCenter(tela->availableGeometry().center());
    move(r.topLeft());
  }
}

void TfrmOVConecta::MostraErro(const QString& mensagem) {
  TUIServicos::Atual().MensagemPadrao(mensagem, mtError, {mbOK});
}
