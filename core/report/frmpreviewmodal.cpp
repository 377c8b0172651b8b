#include "core/report/frmpreviewmodal.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gradiente.h"
#include "core/messagedlgs.h"
#include "core/report/planilhaxlsx.h"
#include "platform/ui/uiservicos.h"

namespace {

QImage imagemDaPagina(const TRelatorioLista& r, int pagina, double escala) {
  QImage img(int(TRelatorioLista::kLargura * escala), int(TRelatorioLista::kAltura * escala),
             QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(escala, escala);
  r.PaintPage(p, pagina);
  return img;
}

}  // namespace

tfrmPREVIEWModal::tfrmPREVIEWModal(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmPREVIEWModal"));
  setWindowTitle(QStringLiteral("Preview"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  // The toolbar: a gradient band with the buttons over it.
  auto* barra = new TGradiente(this);
  barra->setFixedHeight(52);
  barra->SetCordeInicio(0x804000);
  barra->SetCordeFim(0xF0C080);
  barra->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  auto* botoes = new QHBoxLayout(barra);
  botoes->setContentsMargins(6, 2, 6, 2);
  auto botao = [&](const QString& texto, auto acao) {
    auto* b = new QToolButton(barra);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, acao);
    botoes->addWidget(b);
    return b;
  };
  btImprimir = botao(QStringLiteral("Im&primir"), [this] { Imprimir(); });
  btPrimeira = botao(QStringLiteral("P&rimeira"), [this] { Primeira(); });
  btAnterior = botao(QStringLiteral("&Anterior"), [this] { Anterior(); });
  btProxima = botao(QStringLiteral("Pró&xima"), [this] { Proxima(); });
  btUltima = botao(QStringLiteral("Ú&ltima"), [this] { Ultima(); });
  auto* zoomBox = new QVBoxLayout;
  auto* rotulo = new QLabel(QStringLiteral("Zoom"), barra);
  ZoomCB = new QComboBox(barra);
  for (const char* z : {"5%", "10%", "25%", "50%", "75%", "100%", "150%", "200%", "300%", "400%", "500%",
                        "600%", "700%", "800%"})
    ZoomCB->addItem(QLatin1String(z));
  ZoomCB->setCurrentText(QStringLiteral("100%"));
  connect(ZoomCB, &QComboBox::currentTextChanged, this, [this](const QString& t) { AplicaZoom(t); });
  zoomBox->addWidget(rotulo);
  zoomBox->addWidget(ZoomCB);
  botoes->addLayout(zoomBox);
  btSalvar = botao(QStringLiteral("&Salvar"), [this] { MenuSalvar->popup(QCursor::pos()); });
  btEditar = botao(QStringLiteral("&Editar"), [] {});
  btEditar->setEnabled(false);  // the list reports have no designer
  btFechar = botao(QStringLiteral("&Fechar"), [this] { close(); });
  botoes->addStretch();
  raiz->addWidget(barra);

  MenuSalvar = new QMenu(this);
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
    const QString tipo = QLatin1String(i.tipo);
    MenuSalvar->addAction(QString::fromUtf8(i.texto), this, [this, tipo] { exporta(tipo); });
  }

  auto* rolagem = new QScrollArea(this);
  rolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  rolagem->setBackgroundRole(QPalette::Dark);
  FPreview = new QLabel(rolagem);
  FPreview->setObjectName(QStringLiteral("FPreview"));
  rolagem->setWidget(FPreview);
  rolagem->setWidgetResizable(false);
  raiz->addWidget(rolagem, 1);

  StatusBar1 = new QStatusBar(this);
  Painel1 = new QLabel(StatusBar1);
  StatusBar1->addWidget(Painel1, 1);
  StatusBar1->addWidget(new QLabel(StatusBar1), 1);
  raiz->addWidget(StatusBar1);

  Timer1 = new QTimer(this);
  Timer1->setInterval(5000);

  if (const QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(QRect(QPoint(0, 0), tela->size()));
  FPreview->setFocus();
}

tfrmPREVIEWModal::~tfrmPREVIEWModal() = default;

void tfrmPREVIEWModal::SetRelatorio(const TRelatorioLista& r) {
  relatorio_ = r;
  pagina_ = 0;
  if (isVisible()) desenha();
}

void tfrmPREVIEWModal::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  MostraPagina(true);
  pagina_ = 0;
  desenha();
  Timer1->start();
}

void tfrmPREVIEWModal::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void tfrmPREVIEWModal::MostraPagina(bool preparando) {
  if (preparando)
    Painel1->setText(QString::number(relatorio_.PageCount()));
  else
    Painel1->setText(QStringLiteral("página %1 de %2").arg(pagina_ + 1).arg(relatorio_.PageCount()));
}

void tfrmPREVIEWModal::desenha() {
  // 100 % shows the page at the screen's size of an A4 sheet (96 pixels per inch).
  const QImage img = imagemDaPagina(relatorio_, pagina_, zoom_ * 96.0 / 72.0);
  FPreview->setPixmap(QPixmap::fromImage(img));
  FPreview->resize(img.size());
  MostraPagina(false);
}

void tfrmPREVIEWModal::Primeira() {
  pagina_ = 0;
  desenha();
}
void tfrmPREVIEWModal::Anterior() {
  if (pagina_ > 0) --pagina_;
  desenha();
}
void tfrmPREVIEWModal::Proxima() {
  if (pagina_ + 1 < relatorio_.PageCount()) ++pagina_;
  desenha();
}
void tfrmPREVIEWModal::Ultima() {
  pagina_ = relatorio_.PageCount() - 1;
  desenha();
}

void tfrmPREVIEWModal::AplicaZoom(const QString& texto) {
  QString t = texto;
  t.remove(QLatin1Char('%'));
  t.remove(QLatin1Char(' '));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || v <= 0) return;
  zoom_ = v / 100.0;
  desenha();
}

void tfrmPREVIEWModal::Imprimir() {
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    messagedlgs(
        QStringLiteral("atenção! não existem impressoras instaladas no sistema, não será possivel continuar "
                       "imprimindo"),
        mtError, {mbOK});
    return;
  }
  QPrinter impressora(QPrinterInfo::defaultPrinter().isNull() ? QPrinterInfo::availablePrinters().first()
                                                              : QPrinterInfo::defaultPrinter());
  impressora.setPageSize(QPageSize(QPageSize::A4));
  impressora.setDocName(relatorio_.Titulo);
  QPainter p(&impressora);
  const QRectF area = impressora.pageLayout().fullRectPixels(impressora.resolution());
  const double escala = area.width() / TRelatorioLista::kLargura;
  p.scale(escala, escala);
  for (int i = 0; i < relatorio_.PageCount(); ++i) {
    if (i > 0) impressora.newPage();
    relatorio_.PaintPage(p, i);
  }
}

void tfrmPREVIEWModal::exporta(const QString& tipo) {
  static const QStringList tipos = {QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("txt"),
                                    QStringLiteral("jpg"), QStringLiteral("htm"), QStringLiteral("xml"),
                                    QStringLiteral("xls")};
  if (!tipos.contains(tipo)) return;
  const QString sufixo = tipo == QLatin1String("xls") ? QStringLiteral("xlsx") : tipo;
  const QString arquivo = TUIServicos::Atual().SalvarArquivo(QStringLiteral("Salvar como"), QString(),
                                                             QStringLiteral("*.") + sufixo, sufixo);
  if (arquivo.isEmpty()) return;
  ExportaPara(tipo, arquivo);
}

bool tfrmPREVIEWModal::ExportaPara(const QString& tipo, const QString& arquivo) {
  auto grava = [&](const QByteArray& dados) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size()) {
      messagedlgs(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo), mtError, {mbOK});
      return false;
    }
    return true;
  };
  if (tipo == QLatin1String("pdf")) {
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    pdf.setTitle(relatorio_.Titulo);
    pdf.setCreator(QStringLiteral("ZunNfe"));
    QPainter p;
    if (!p.begin(&pdf)) {
      messagedlgs(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo), mtError, {mbOK});
      return false;
    }
    for (int i = 0; i < relatorio_.PageCount(); ++i) {
      if (i > 0) pdf.newPage();
      relatorio_.PaintPage(p, i);
    }
    p.end();
    return true;
  }
  if (tipo == QLatin1String("txt")) return grava(relatorio_.Texto().toUtf8());
  if (tipo == QLatin1String("htm")) return grava(relatorio_.Html().toUtf8());
  if (tipo == QLatin1String("xml")) return grava(relatorio_.XmlPlanilha().toUtf8());
  if (tipo == QLatin1String("xls")) {
    if (GravaPlanilhaXlsx(relatorio_, arquivo)) return true;
    messagedlgs(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo), mtError, {mbOK});
    return false;
  }
  if (tipo == QLatin1String("rtf")) return grava(relatorio_.Rtf());
  if (tipo == QLatin1String("jpg")) {
    // One picture per page: the first under the name chosen, the others numbered after it.
    const QFileInfo fi(arquivo);
    for (int i = 0; i < relatorio_.PageCount(); ++i) {
      const QString nome = i == 0 ? arquivo
                                  : fi.path() + QLatin1Char('/') + fi.completeBaseName() +
                                        QStringLiteral("_%1.").arg(i + 1) + fi.suffix();
      if (!imagemDaPagina(relatorio_, i, 150.0 / 72.0).save(nome, "JPG", 90)) {
        messagedlgs(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(nome), mtError, {mbOK});
        return false;
      }
    }
    return true;
  }
  return false;
}
