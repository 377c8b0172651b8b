/*
 * Runs a company lookup in a two-sided dialog: the CNPJ and captcha are typed on the left, and the
 * answer fills read-only fields on the right. OvConsultaCNPJ1 holds the shared state: it fetches
 * the captcha image, runs the query and keeps the answer that both the fields and the properties
 * are read from. Showing the dialog starts Timer1, whose first tick loads the captcha. Consultar
 * then needs that captcha typed in, copies the answer to the screen and accepts the dialog through
 * the hidden btnOK.
 */
#include "services/ncm/frmpesquisacnpj.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/messagedlgs.h"
#include "registry/base/maiusculas.h"
#include "services/ncm/acoesformulario.h"

namespace {

// Read-only rather than disabled, so the user can still select and copy the text. The object name
// is read as Latin-1.
QLineEdit* Resultado(QWidget* dono, const char* nome) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(QString::fromLatin1(nome));
  e->setReadOnly(true);
  return e;
}

// A null date gives an empty text instead of a formatted dummy date. Other dates use the short
// format of the default locale, without the time.
QString DataCurta(TDateTime d) {
  return d.isNull() ? QString() : QLocale().toString(d.toQDateTime().date(), QLocale::ShortFormat);
}

}  // namespace

TfrmPesquisaCNPJ::TfrmPesquisaCNPJ(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmPesquisaCNPJ"));
  setWindowTitle(QStringLiteral("Consulta de CNPJ"));
  OvConsultaCNPJ1 = new TOvConsultaCNPJ(this);
  OvConsultaCNPJ1->setObjectName(QStringLiteral("OvConsultaCNPJ1"));
  OvConsultaCNPJ1->PesquisarIBGE = false;
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Milliseconds. The timer is only prepared here; showEvent starts it.
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TfrmPesquisaCNPJ::primeiroTique);

  // Input side.
  auto* entrada = new QGroupBox(this);
  auto* le = new QVBoxLayout(entrada);
  le->addWidget(new QLabel(QStringLiteral("Digite o CNPJ:"), entrada));
  EditCNPJ = new QLineEdit(entrada);
  EditCNPJ->setObjectName(QStringLiteral("EditCNPJ"));
  le->addWidget(EditCNPJ);
  Image1 = new QLabel(entrada);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(180, 50);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setFrameShape(QFrame::Box);
  le->addWidget(Image1, 0, Qt::AlignHCenter);
  // The text must contain an anchor, because linkActivated, connected below, fires only for links.
  // The "#" target is never opened.
  LabAtualizarCaptcha = new QLabel(QStringLiteral("<a href=\"#\">Atualizar Captcha</a>"), entrada);
  LabAtualizarCaptcha->setObjectName(QStringLiteral("LabAtualizarCaptcha"));
  le->addWidget(LabAtualizarCaptcha, 0, Qt::AlignHCenter);
  le->addWidget(new QLabel(QStringLiteral("Digite o Captcha"), entrada));
  EditCaptcha = new QLineEdit(entrada);
  EditCaptcha->setObjectName(QStringLiteral("EditCaptcha"));
  TValidadorMaiusculas::Aplicar(EditCaptcha);
  le->addWidget(EditCaptcha);
  ckRemoveEspacosDuplos =
      new QCheckBox(QStringLiteral("Remover espaços duplos dos dados retornados"), entrada);
  ckRemoveEspacosDuplos->setObjectName(QStringLiteral("ckRemoveEspacosDuplos"));
  le->addWidget(ckRemoveEspacosDuplos);
  ButBuscar = BotaoServico(entrada, QStringLiteral("Consultar"), "ButBuscar");
  le->addWidget(ButBuscar);
  // Hidden and left out of the layout: Consultar clicks it from code, which works on an invisible
  // button as long as it is enabled.
  btnOK = new QPushButton(QStringLiteral("OK"), entrada);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setVisible(false);
  le->addStretch(1);

  // Result side.
  auto* saida = new QGroupBox(this);
  auto* ls = new QGridLayout(saida);
  int linha = 0;
  // Puts the label in row linha and its field in the row below, spanning largura columns from
  // coluna. linha is captured by reference and not advanced here, so fields that share a line are
  // placed first and the caller then adds 2. For example, EditTipo takes columns 0 and 1 of row 1
  // and EditAbertura column 2; after linha += 2, Razão Social has its label in row 2 and its field
  // across row 3.
  auto campo = [&](const QString& rotulo, QWidget* w, int coluna = 0, int largura = 3) {
    ls->addWidget(new QLabel(rotulo, saida), linha, coluna);
    ls->addWidget(w, linha + 1, coluna, 1, largura);
  };
  EditTipo = Resultado(saida, "EditTipo");
  EditAbertura = Resultado(saida, "EditAbertura");
  campo(QStringLiteral("Tipo de Empresa"), EditTipo, 0, 2);
  campo(QStringLiteral("Abertura"), EditAbertura, 2, 1);
  linha += 2;
  EditRazaoSocial = Resultado(saida, "EditRazaoSocial");
  campo(QStringLiteral("Razão Social"), EditRazaoSocial);
  linha += 2;
  EditFantasia = Resultado(saida, "EditFantasia");
  campo(QStringLiteral("Fantasia"), EditFantasia);
  linha += 2;
  EditEndereco = Resultado(saida, "EditEndereco");
  EditNumero = Resultado(saida, "EditNumero");
  campo(QStringLiteral("Endereço:"), EditEndereco, 0, 2);
  campo(QStringLiteral("Número"), EditNumero, 2, 1);
  linha += 2;
  EditComplemento = Resultado(saida, "EditComplemento");
  EditBairro = Resultado(saida, "EditBairro");
  campo(QStringLiteral("Complemento"), EditComplemento, 0, 1);
  campo(QStringLiteral("Bairro"), EditBairro, 1, 2);
  linha += 2;
  EditCidade = Resultado(saida, "EditCidade");
  EditUF = Resultado(saida, "EditUF");
  EditCEP = Resultado(saida, "EditCEP");
  campo(QStringLiteral("Cidade"), EditCidade, 0, 1);
  campo(QStringLiteral("UF"), EditUF, 1, 1);
  campo(QStringLiteral("CEP"), EditCEP, 2, 1);
  linha += 2;
  EditSituacao = Resultado(saida, "EditSituacao");
  EditTelefone = Resultado(saida, "EditTelefone");
  campo(QStringLiteral("Situação"), EditSituacao, 0, 1);
  campo(QStringLiteral("Telefone"), EditTelefone, 1, 2);
  linha += 2;
  EditEmail = Resultado(saida, "EditEmail");
  campo(QStringLiteral("Endereço Eletrônico"), EditEmail);
  linha += 2;
  EditCNAE1 = Resultado(saida, "EditCNAE1");
  campo(QStringLiteral("CNAE Principal"), EditCNAE1);
  linha += 2;
  ListCNAE2 = new QListWidget(saida);
  ListCNAE2->setObjectName(QStringLiteral("ListCNAE2"));
  ListCNAE2->setMaximumHeight(90);
  campo(QStringLiteral("CNAE Secundário(s)"), ListCNAE2);

  auto* principal = new QHBoxLayout(this);
  principal->addWidget(entrada, 0);
  principal->addWidget(saida, 1);
  resize(860, 520);

  connect(LabAtualizarCaptcha, &QLabel::linkActivated, this,
          [this] { ExecutarAcao(*this, [this] { AtualizarCaptcha(); }); });
  connect(ButBuscar, &QPushButton::clicked, this, [this] { ExecutarAcao(*this, [this] { Consultar(); }); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  EditCaptcha->installEventFilter(this);
}

QString TfrmPesquisaCNPJ::cnpj() const { return EditCNPJ->text(); }

// The edit field is the only storage for the CNPJ, so the property and whatever the user types
// cannot differ.
void TfrmPesquisaCNPJ::setCnpj(const QString& v) { EditCNPJ->setText(v); }

// Maps a null date of the answer to a null QDate, so callers can test isNull() or isValid().
QDate TfrmPesquisaCNPJ::Abertura() const {
  return OvConsultaCNPJ1->Abertura.isNull() ? QDate() : OvConsultaCNPJ1->Abertura.toQDateTime().date();
}

void TfrmPesquisaCNPJ::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The captcha is fetched from the timer and not here, so this event returns and the window can
  // be painted first. Every later show starts the timer again and brings a new captcha.
  Timer1->start();
}

void TfrmPesquisaCNPJ::primeiroTique() {
  // The timer repeats by default; stopping it before the fetch gives one load per show, even if
  // the action runs an event loop of its own.
  Timer1->stop();
  ExecutarAcao(*this, [this] { AtualizarCaptcha(); });
  // Must follow AtualizarCaptcha, which moves the focus to the captcha field; on opening, the user
  // starts with the CNPJ.
  EditCNPJ->setFocus();
}

void TfrmPesquisaCNPJ::AtualizarCaptcha() {
  QBuffer imagem;
  imagem.open(QIODevice::ReadWrite);
  OvConsultaCNPJ1->Captcha(imagem);
  QImage png;
  // data() returns the whole buffer whatever its position, so no rewind is needed after the write.
  // Bytes that cannot be decoded leave a null image and Image1 goes blank.
  png.loadFromData(imagem.data(), "PNG");
  Image1->setPixmap(QPixmap::fromImage(png));
  // Text typed for the previous image no longer matches the new one.
  EditCaptcha->clear();
  EditCaptcha->setFocus();
}

// Spaces alone count as an empty captcha and stop the query before it is sent, though the text is
// passed on untrimmed. An exception from Consulta skips the two steps after it, so the old results
// stay and the dialog remains open.
void TfrmPesquisaCNPJ::Consultar() {
  if (EditCaptcha->text().trimmed().isEmpty()) {
    messagedlgs(QStringLiteral("É necessário digitar o captcha."), mtWarning, {mbOK});
    EditCaptcha->setFocus();
    return;
  }
  OvConsultaCNPJ1->Consulta(EditCNPJ->text(), EditCaptcha->text(), ckRemoveEspacosDuplos->isChecked());
  mostrarResultado();
  btnOK->click();
}

void TfrmPesquisaCNPJ::mostrarResultado() {
  const TOvConsultaCNPJ& c = *OvConsultaCNPJ1;
  EditTipo->setText(c.EmpresaTipo);
  EditRazaoSocial->setText(c.RazaoSocial);
  EditAbertura->setText(DataCurta(c.Abertura));
  EditEndereco->setText(c.Endereco);
  EditNumero->setText(c.Numero);
  EditComplemento->setText(c.Complemento);
  EditBairro->setText(c.Bairro);
  EditCidade->setText(c.Cidade);
  EditUF->setText(c.UF);
  EditCEP->setText(c.CEP);
  EditSituacao->setText(c.Situacao);
  EditFantasia->setText(c.Fantasia);
  EditCNAE1->setText(c.CNAE1);
  // addItems appends, so without this a second query would add its activities to those of the
  // first.
  ListCNAE2->clear();
  ListCNAE2->addItems(c.CNAE2);
  EditEmail->setText(c.EndEletronico);
  EditTelefone->setText(c.Telefone);
}

// Return and the keypad's Enter in the captcha field act as a click on ButBuscar, taking the same
// path as the mouse. Returning true consumes the key, so QDialog does not also use it to press its
// default button.
bool TfrmPesquisaCNPJ::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == EditCaptcha && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      ButBuscar->click();
      return true;
    }
  }
  return QDialog::eventFilter(alvo, e);
}
