/*
 * Implements the preview window shared by the report forms: a bar of commands, the page view and a
 * status line. A report given through SetRelatorio or CarregaModelo is kept as a definition and
 * turned into pages by Preparar, at once if the window is visible and otherwise on showing,
 * printing or exporting; SetPaginas takes finished pages instead. The flags temRelatorio_ and
 * preparado_ tell these cases apart. Printing and export both read gerado_, which holds the drawn
 * pages and the report as lines. Button and menu commands that can raise run inside Executa.
 */
#include "core/report/janelapreview.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/excecoes.h"
#include "core/aplicacao.h"
#include "core/gradiente.h"
#include "core/messagedlgs.h"
#include "core/report/makereport.h"
#include "core/report/modelorelatorio.h"
#include "core/report/planilhaxlsx.h"
#include "platform/ui/uiservicos.h"

// Shared by the PDF export and the report e-mail, so both files carry the same author and creator
// data.
TOvMetadadosPDF MetadadosPDF(const QString& titulo, const QString& assunto) {
  TOvMetadadosPDF m;
  m.Titulo = titulo;
  m.Assunto = assunto;
  m.Autor = QStringLiteral("ZunNfe");
  m.Criador = QStringLiteral("ZunNfe");
  m.Produtor = QStringLiteral("ZunNfe");
  return m;
}

TJanelaPreview::TJanelaPreview(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Preview"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  auto* barra = new TGradiente(this);
  // Stored before the first button is made: NovoBotao uses barra_ as parent and botoes_ as layout.
  barra_ = barra;
  // The gradient lets the mouse through to what lies under it; as the bar of the buttons it must
  // not, or the clicks on them would never reach them.
  barra->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  barra->setFixedHeight(52);
  barra->SetCordeInicio(0x804000);
  barra->SetCordeFim(0xF0C080);
  botoes_ = new QHBoxLayout(barra);
  botoes_->setContentsMargins(6, 2, 6, 2);
  botoes_->setSpacing(2);
  // Binds a button to a member function and runs it inside Executa, so that an error in a command
  // reaches the application's handler.
  auto liga = [this](QToolButton* b, void (TJanelaPreview::*acao)()) {
    connect(b, &QToolButton::clicked, this, [this, acao] { Executa([this, acao] { (this->*acao)(); }); });
    return b;
  };
  btImprimir =
      liga(NovoBotao(QStringLiteral("Im&primir"), QStyle::SP_DialogSaveButton), &TJanelaPreview::Imprimir);
  btPrimeira =
      liga(NovoBotao(QStringLiteral("P&rimeira"), QStyle::SP_MediaSkipBackward), &TJanelaPreview::Primeira);
  btAnterior =
      liga(NovoBotao(QStringLiteral("&Anterior"), QStyle::SP_MediaSeekBackward), &TJanelaPreview::Anterior);
  btProxima =
      liga(NovoBotao(QStringLiteral("Pró&xima"), QStyle::SP_MediaSeekForward), &TJanelaPreview::Proxima);
  btUltima = liga(NovoBotao(QStringLiteral("Ú&ltima"), QStyle::SP_MediaSkipForward), &TJanelaPreview::Ultima);
  // The style's icon, already on the button, is the fallback when the theme has no printer icon.
  btImprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), btImprimir->icon()));

  auto* zoom = new QVBoxLayout;
  zoom->setSpacing(0);
  auto* rotulo = new QLabel(QStringLiteral("Zoom"), barra);
  ZoomCB = new QComboBox(barra);
  ZoomCB->setObjectName(QStringLiteral("ZoomCB"));
  ZoomCB->setEditable(true);
  ZoomCB->setInsertPolicy(QComboBox::NoInsert);
  for (const char* z : {"5%", "10%", "25%", "50%", "75%", "100%", "150%", "200%", "300%", "400%", "500%",
                        "600%", "700%", "800%"})
    ZoomCB->addItem(QLatin1String(z));
  // Set before the connection below is made: AplicaZoom uses FPreview, which is created only
  // further down.
  ZoomCB->setCurrentText(QStringLiteral("100%"));
  // The zoom follows the text as it changes; the page view takes the focus when an entry is
  // chosen or Return pressed (taking it at every keystroke would make typing a zoom impossible).
  connect(ZoomCB, &QComboBox::currentTextChanged, this, &TJanelaPreview::AplicaZoom);
  auto devolveFoco = [this] {
    if (isVisible()) FPreview->setFocus();
  };
  connect(ZoomCB, &QComboBox::activated, this, devolveFoco);
  zoom->addWidget(rotulo);
  zoom->addWidget(ZoomCB);
  botoes_->addLayout(zoom);

  btSalvar = NovoBotao(QStringLiteral("&Salvar"), QStyle::SP_DriveFDIcon);
  // The menu opens at the mouse pointer, also when the button was pressed from the keyboard.
  connect(btSalvar, &QToolButton::clicked, this, [this] { MenuSalvar->popup(QCursor::pos()); });
  btFechar = NovoBotao(QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);
  connect(btFechar, &QToolButton::clicked, this, &QDialog::close);
  botoes_->addStretch();
  // Buttons added by a window go before the stretch.
  raiz->addWidget(barra);

  MenuSalvar = new QMenu(this);
  MenuSalvar->setObjectName(QStringLiteral("MenuSalvar"));
  const struct {
    const char* texto;
    const char* tipo;
  } itens[] = {{"&A - Adobe acrobate (PDF)", "pdf"},
               {"&B - Documento do microsoft word (RTF)", "rtf"},
               {"&C - Somente texto", "txt"},
               {"&D - Imagem JPEG", "jpg"},
               {"&E - Formato HTML", "htm"},
               {"&F - Formato XML", "xml"},
               {"&G - Arquivo do microsoft Excel", "xls"}};
  for (const auto& i : itens) {
    // Captured by value in the action, because the table entry is gone by the time the action is
    // triggered.
    const QString tipo = QLatin1String(i.tipo);
    MenuSalvar->addAction(QString::fromUtf8(i.texto), this,
                          [this, tipo] { Executa([this, tipo] { exporta(tipo); }); });
  }

  FPreview = new TVisualizadorPaginas(this);
  raiz->addWidget(FPreview, 1);
  // While a report is being prepared the status shows the bare page count, so the handler passes
  // the current state of preparando_.
  connect(FPreview, &TVisualizadorPaginas::PaginaMudou, this, [this] { MostraPagina(preparando_); });
  // Connected here because devolveFoco needs the page view to exist.
  connect(ZoomCB->lineEdit(), &QLineEdit::returnPressed, this, devolveFoco);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  Painel1 = new QLabel(StatusBar1);
  Painel1->setObjectName(QStringLiteral("Painel1"));
  StatusBar1->addWidget(Painel1, 1);
  StatusBar1->addWidget(new QLabel(StatusBar1), 1);
  raiz->addWidget(StatusBar1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(5000);  // its tick does nothing

  SetLegendasNosBotoes(true);
  // Takes the whole primary screen, including the area of a task bar; without a screen the default
  // size remains.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(QRect(QPoint(0, 0), tela->size()));
  FPreview->setFocus();
}

TJanelaPreview::~TJanelaPreview() = default;

QToolButton* TJanelaPreview::NovoBotao(const QString& texto, int icone) {
  auto* b = new QToolButton(barra_);
  b->setText(texto);
  b->setToolTip(QString(texto).remove(QLatin1Char('&')));
  b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icone)));
  b->setAutoRaise(true);
  b->setToolButtonStyle(legendas_ ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  // A trailing stretch must stay last. After the base constructor the bar holds nine items (seven
  // buttons, the zoom and the stretch), so a new button goes in at 8; while the constructor is
  // still adding, there is no stretch and it goes at the end.
  const int antes = botoes_->count() && botoes_->itemAt(botoes_->count() - 1)->spacerItem()
                        ? botoes_->count() - 1
                        : botoes_->count();
  botoes_->insertWidget(antes, b);
  return b;
}

void TJanelaPreview::SetLegendasNosBotoes(bool legendas) {
  // Remembered for buttons made later by NovoBotao; the loop updates those that already exist.
  legendas_ = legendas;
  for (QToolButton* b : barra_->findChildren<QToolButton*>())
    b->setToolButtonStyle(legendas ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

// Qt does not support exceptions thrown through its event loop, so slots and event handlers call
// their work through here. Only exceptions derived from std::exception are caught.
void TJanelaPreview::Executa(const std::function<void()>& comando) {
  try {
    comando();
  } catch (const std::exception& e) {
    TAplicacao::TratarExcecao(this, e);
  }
}

void TJanelaPreview::SetRelatorio(const TRelatorio& r) {
  relatorio_ = r;
  temRelatorio_ = true;
  // Marks the old pages as out of date; for a hidden window the preparation waits until it is
  // shown, printed or exported.
  preparado_ = false;
  if (isVisible()) Preparar();
}

// Lets printing and export work on a window that was never shown, without preparing a second time
// what is ready.
void TJanelaPreview::garantePreparado() {
  if (temRelatorio_ && !preparado_) Preparar();
}

void TJanelaPreview::SetRelatorio(const TRelatorioLista& lista) { SetRelatorio(RelatorioDaLista(lista)); }

void TJanelaPreview::SetPaginas(const TRelatorioGerado& gerado) {
  // Without a definition Preparar returns at once, so showing the window does not replace the
  // pages given here.
  temRelatorio_ = false;
  preparado_ = true;
  gerado_ = gerado;
  mostraGerado();
}

bool TJanelaPreview::CarregaModelo(const QString& nome, const QString& pasta) {
  const QString arquivo = LocalizarModeloRelatorio(nome, pasta);
  // The report already in the window is left as it was when the template is not found.
  if (arquivo.isEmpty()) return false;
  SetRelatorio(CarregarModeloRelatorio(arquivo));
  return true;
}

void TJanelaPreview::Preparar() {
  if (!temRelatorio_) return;
  preparando_ = true;
  // Works on a copy, so the progress callback, which captures this window, does not stay in the
  // stored report.
  TRelatorio r = relatorio_;
  // Not in the final pass the status shows the page count alone.
  r.Progresso = [this](int paginas, bool final) {
    Painel1->setText(final ? QStringLiteral("página 1 de %1").arg(paginas) : QString::number(paginas));
    // Paints at once; a plain update would wait for the event loop, which is blocked during the
    // preparation.
    Painel1->repaint();
    return true;
  };
  try {
    gerado_ = r.Preparar();
  } catch (...) {
    // Reset before the view is refreshed, so that a page change signalled from there writes the
    // normal status text. The old pages are dropped, since they no longer match the report, and
    // the error goes on to the caller.
    preparando_ = false;
    gerado_ = TRelatorioGerado{};
    mostraGerado();
    throw;
  }
  preparando_ = false;
  preparado_ = true;
  mostraGerado();
}

void TJanelaPreview::mostraGerado() {
  FPreview->SetPaginas(gerado_.Paginas);
  // Written here explicitly, so the status is right whether or not the view signals a page change.
  MostraPagina(false);
}

void TJanelaPreview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, such as restoring a minimised window, and must
  // not prepare again. Each show made by the program does prepare, so the data is read afresh.
  if (!e->spontaneous()) {
    // An error is reported here and the window still opens, with no pages.
    Executa([this] { Preparar(); });
    Timer1->start();
    FPreview->setFocus();
  }
}

void TJanelaPreview::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Takes the same way out as the close button.
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

int TJanelaPreview::PaginaAtual() const { return FPreview->Pagina(); }
int TJanelaPreview::PageCount() const { return FPreview->Count(); }
void TJanelaPreview::Primeira() { FPreview->SetPagina(0); }
void TJanelaPreview::Anterior() { FPreview->SetPagina(FPreview->Pagina() - 1); }
void TJanelaPreview::Proxima() { FPreview->SetPagina(FPreview->Pagina() + 1); }
// Page numbers start at 0, so with 5 pages the last is 4.
void TJanelaPreview::Ultima() { FPreview->SetPagina(FPreview->Count() - 1); }
double TJanelaPreview::Zoom() const { return FPreview->Zoom(); }

// Runs at each change of the text, so typing 150 applies 1, 15 and 150 per cent in turn. Text that
// is empty, not a number or not above zero keeps the current zoom.
void TJanelaPreview::AplicaZoom(const QString& texto) {
  QString t = texto;
  const int pc = int(t.indexOf(QLatin1Char('%')));
  if (pc >= 0) t[pc] = QLatin1Char(' ');
  t.remove(QLatin1Char(' '));
  if (t.isEmpty()) return;
  bool ok = false;
  const double v = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok || v <= 0) return;
  FPreview->SetZoom(v / 100.0);
}

void TJanelaPreview::MostraPagina(bool preparando) {
  if (preparando)
    Painel1->setText(QString::number(PageCount()));
  else
    Painel1->setText(QStringLiteral("página %1 de %2").arg(PaginaAtual() + 1).arg(PageCount()));
}

void TJanelaPreview::Imprimir() {
  garantePreparado();
  const QList<QPrinterInfo> impressoras = QPrinterInfo::availablePrinters();
  if (impressoras.isEmpty()) {
    messagedlgs(QStringLiteral("atenção! não existem impressoras instaladas no sistema, não será possivel "
                               "continuar imprimindo"),
                mtError, {mbOK});
    return;
  }
  const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
  // Falls back to the first installed printer when the system has no default one; the list is
  // known not to be empty here.
  QPrinter impressora(padrao.isNull() ? impressoras.first() : padrao, QPrinter::HighResolution);
  impressora.setDocName(gerado_.Linhas.Titulo.isEmpty() ? QStringLiteral("Relatório")
                                                        : gerado_.Linhas.Titulo);
  gerado_.Paginas.Imprimir(impressora);
}

void TJanelaPreview::exporta(const QString& tipo) {
  static const QStringList tipos = {QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("txt"),
                                    QStringLiteral("jpg"), QStringLiteral("htm"), QStringLiteral("xml"),
                                    QStringLiteral("xls")};
  if (!tipos.contains(tipo)) return;
  // The menu type "xls" is kept as the key, but the file written is in the newer format, so the
  // dialog must offer and append "xlsx".
  const QString sufixo = tipo == QLatin1String("xls") ? QStringLiteral("xlsx") : tipo;
  const QString arquivo = TUIServicos::Atual().SalvarArquivo(QStringLiteral("Salvar como"), QString(),
                                                             QStringLiteral("*.") + sufixo, sufixo);
  // An empty name means that no file was chosen, and nothing is written.
  if (arquivo.isEmpty()) return;
  ExportaPara(tipo, arquivo);
}

// Writes without asking for a name. The pdf and jpg types use the drawn pages, the others the
// report's lines; a type not listed gives false, while a failed write detected here raises an
// exception.
bool TJanelaPreview::ExportaPara(const QString& tipo, const QString& arquivo) {
  garantePreparado();
  const QString falha = QStringLiteral("Não foi possível gravar o arquivo \"%1\".");
  auto grava = [&](const QByteArray& dados) {
    QFile f(arquivo);
    // Replaces an existing file. A short write counts as a failure too, as on a full disk.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
      throw EOvException(falha.arg(arquivo));
    return true;
  };
  const TRelatorioLista& linhas = gerado_.Linhas;
  if (tipo == QLatin1String("pdf")) {
    gerado_.Paginas.ExportarPDF(arquivo, MetadadosPDF(linhas.Titulo, QStringLiteral("ZunNfe PDF export")));
    return true;
  }
  if (tipo == QLatin1String("txt")) return grava(linhas.Texto().toUtf8());
  if (tipo == QLatin1String("htm")) return grava(linhas.Html().toUtf8());
  if (tipo == QLatin1String("xml")) return grava(linhas.XmlPlanilha().toUtf8());
  if (tipo == QLatin1String("rtf")) return grava(linhas.Rtf());
  if (tipo == QLatin1String("xls")) {
    if (!GravaPlanilhaXlsx(linhas, arquivo)) throw EOvException(falha.arg(arquivo));
    return true;
  }
  if (tipo == QLatin1String("jpg")) {
    const QFileInfo fi(arquivo);
    for (int i = 0; i < gerado_.Paginas.Count(); ++i) {
      // A JPEG file holds one image, so each page gets its own: "rel.jpg" with three pages gives
      // "rel.jpg", "rel_2.jpg" and "rel_3.jpg". completeBaseName keeps inner dots, so "a.b.jpg"
      // continues as "a.b_2.jpg".
      const QString nome = i == 0 ? arquivo
                                  : fi.path() + QLatin1Char('/') + fi.completeBaseName() +
                                        QStringLiteral("_%1.").arg(i + 1) + fi.suffix();
      // A failure stops the export at that page; the images saved before it stay on disk.
      if (!gerado_.Paginas.ImagemPagina(i, 150).save(nome, "JPG", 90)) throw EOvException(falha.arg(nome));
    }
    return true;
  }
  return false;
}
