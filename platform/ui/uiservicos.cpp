/*
 * Puts the program's questions to the operator through real Qt dialogs. The asking methods build a
 * dialog, run it through the virtual ExecutarModal, and turn the outcome into a plain value: a
 * modal result, a path, a text or a yes/no. An override of ExecutarModal thus reaches all these
 * dialogs while the code that builds them still runs. Atual() picks between the installed services
 * and the built-in ones.
 */
#include "platform/ui/uiservicos.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "platform/ui/frmdialogo.h"

namespace {
// Borrowed pointer: whoever installs services keeps them alive until Definir is called again with
// something else.
TUIServicos* definidos = nullptr;

// The window a dialog belongs to: the modal one on top, else the active one.
QWidget* janelaAtual() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

// Opens the chooser at `inicio`: a folder, or a file preset in its folder.
void posiciona(QFileDialog& dlg, const QString& inicio) {
  if (inicio.isEmpty()) return;
  // A path that is not an existing folder is taken as a file, whether or not it exists:
  // "/tmp/nota.pdf" opens "/tmp" with "nota.pdf" filled in.
  const QFileInfo fi(inicio);
  if (fi.isDir()) {
    dlg.setDirectory(inicio);
    return;
  }
  dlg.setDirectory(fi.absolutePath());
  dlg.selectFile(fi.fileName());
}

QString escolhido(TUIServicos& ui, QFileDialog& dlg) {
  if (ui.ExecutarModal(dlg) != QDialog::Accepted) return {};
  const QStringList arquivos = dlg.selectedFiles();
  return arquivos.isEmpty() ? QString() : arquivos.first();
}
}  // namespace

TUIServicos::~TUIServicos() = default;

int TUIServicos::Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) {
  // The overlay is shown first so the dialog comes up in front of it, and both are destroyed on
  // return, the dialog before the overlay.
  auto overlay = std::make_unique<TfrmTransparente>();
  Mostrar(*overlay);
  auto dlg = std::make_unique<TfrmDialogo>();
  dlg->Monta(texto, tipo, botoes);
  return ExecutarModal(*dlg);
}

int TUIServicos::MensagemPadrao(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes,
                                const QString& titulo) {
  // Read in both directions: from the requested set to Qt's buttons, then from Qt's answer to the
  // modal result. Buttons without a row, such as mbAll or mbClose, are left out.
  static const struct {
    TMsgDlgBtn botao;
    QMessageBox::StandardButton padrao;
    int resultado;
  } tabela[] = {{mbYes, QMessageBox::Yes, mrYes},
                {mbNo, QMessageBox::No, mrNo},
                {mbOK, QMessageBox::Ok, mrOk},
                {mbCancel, QMessageBox::Cancel, mrCancel},
                {mbAbort, QMessageBox::Abort, mrAbort},
                {mbRetry, QMessageBox::Retry, mrRetry},
                {mbIgnore, QMessageBox::Ignore, mrIgnore}};
  QMessageBox::Icon icone = QMessageBox::NoIcon;
  switch (tipo) {
    case mtWarning:
      icone = QMessageBox::Warning;
      break;
    case mtError:
      icone = QMessageBox::Critical;
      break;
    case mtInformation:
      icone = QMessageBox::Information;
      break;
    case mtConfirmation:
      icone = QMessageBox::Question;
      break;
    case mtCustom:
      break;
  }
  QMessageBox::StandardButtons padroes;
  for (const auto& l : tabela)
    if (botoes.contem(l.botao)) padroes |= l.padrao;
  // A set with none of the table's buttons, {mbClose} for instance, gets an OK button.
  if (!padroes) padroes = QMessageBox::Ok;
  QMessageBox caixa(icone, titulo.isEmpty() ? QApplication::applicationDisplayName() : titulo, texto, padroes,
                    janelaAtual());
  // For a message box this is the StandardButton pressed, not Accepted or Rejected; an answer that
  // matches no row counts as cancel.
  const int r = ExecutarModal(caixa);
  for (const auto& l : tabela)
    if (r == l.padrao) return l.resultado;
  return mrCancel;
}

QString TUIServicos::AbrirArquivo(const QString& titulo, const QString& inicio, const QString& filtro) {
  QFileDialog dlg(janelaAtual(), titulo);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  if (!filtro.isEmpty()) dlg.setNameFilter(filtro);
  posiciona(dlg, inicio);
  return escolhido(*this, dlg);
}

QString TUIServicos::SalvarArquivo(const QString& titulo, const QString& inicio, const QString& filtro,
                                   const QString& sufixo) {
  QFileDialog dlg(janelaAtual(), titulo);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  if (!sufixo.isEmpty()) dlg.setDefaultSuffix(sufixo);
  if (!filtro.isEmpty()) dlg.setNameFilter(filtro);
  posiciona(dlg, inicio);
  return escolhido(*this, dlg);
}

QString TUIServicos::EscolherPasta(const QString& titulo, const QString& inicio) {
  QFileDialog dlg(janelaAtual(), titulo);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly);
  if (!inicio.isEmpty()) dlg.setDirectory(inicio);
  return escolhido(*this, dlg);
}

std::optional<QString> TUIServicos::PedirTexto(const QString& titulo, const QString& rotulo,
                                               const QString& inicial) {
  QInputDialog dlg(janelaAtual());
  dlg.setWindowTitle(titulo);
  dlg.setLabelText(rotulo);
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setTextValue(inicial);
  // No value means cancelled, which keeps it apart from an empty text that was confirmed.
  if (ExecutarModal(dlg) != QDialog::Accepted) return std::nullopt;
  return dlg.textValue();
}

bool TUIServicos::EscolherImpressora(QPrinter& impressora) {
  QPrintDialog dlg(&impressora, janelaAtual());
  return ExecutarModal(dlg) == QDialog::Accepted;
}

int TUIServicos::ExecutarModal(QDialog& dialogo) { return dialogo.exec(); }

void TUIServicos::Mostrar(QWidget& janela) { janela.show(); }

void TUIServicos::AbrirNoShell(const QString& documento) {
  const QString doc = documento.trimmed();
  if (doc.isEmpty()) return;
  // An existing file becomes an absolute file URL, so a relative name still resolves; anything
  // else is parsed as a URL.
  const QUrl url =
      QFileInfo::exists(doc) ? QUrl::fromLocalFile(QFileInfo(doc).absoluteFilePath()) : QUrl(doc);
  QDesktopServices::openUrl(url);
}

TUIServicos& TUIServicos::Atual() {
  // Built on the first call and used whenever nothing is installed.
  static TUIServicos reais;
  return definidos ? *definidos : reais;
}

void TUIServicos::Definir(TUIServicos* servicos) { definidos = servicos; }

TUIServicos* TUIServicos::Definidos() { return definidos; }
