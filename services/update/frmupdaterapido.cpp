/*
 * Builds the update dialog and takes a download from the button click to the opened file. A
 * package button or the HTTP button prepares a request and hands it to download_, whose signals
 * feed the bar, the statistics line and the hidden message list. A successful end leads to
 * ConfereAssinatura, which fetches and checks the signature on a worker thread, and from there to
 * AbreDownload, which checks again, opens the file and ends the program. Arquivo and http_ must be
 * set before a transfer starts, because these later steps read them. Workers get copies of what
 * they need and post their results back to the form's thread.
 */
#include "services/update/frmupdaterapido.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/messagedlgs.h"
#include "platform/ui/uiservicos.h"
#include "services/update/assinaturaupdate.h"
#include "services/update/downloadpartes.h"

namespace up = zun::update;

namespace {

constexpr int kMaxMensagens = 1000;

// The object name lets findChild and style sheets reach the widget; it is read as Latin-1, so keep
// it plain ASCII.
QPushButton* Botao(const QString& texto, const char* nome, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  return b;
}

QLineEdit* Campo(const QString& texto, const char* nome, QWidget* pai) {
  auto* e = new QLineEdit(texto, pai);
  e->setObjectName(QString::fromLatin1(nome));
  return e;
}

}  // namespace

// ---- the segmented bar

TBarraSegmentos::TBarraSegmentos(QWidget* pai) : QWidget(pai) {
  // The fixed vertical policy holds the bar at the 22 pixels of sizeHint, while its width grows
  // with the form.
  setMinimumHeight(18);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TBarraSegmentos::Limpar() {
  segmentos_.clear();
  total_ = 0;
  update();
}

// Parts may be announced in any order: gaps are filled with empty segments, so index 2 on an empty
// bar makes three of them. Announcing an index again restarts its count at 0. indice must be 0 or
// more.
void TBarraSegmentos::AdicionaSegmento(int indice, qint64 inicio, qint64 fim, qint64 total) {
  while (segmentos_.size() <= indice) segmentos_.append(TSegmento{});
  segmentos_[indice] = TSegmento{inicio, fim, 0};
  total_ = total;
  update();
}

// Progress for an index without a segment is dropped, as can happen between Limpar and the next
// NovaParte.
void TBarraSegmentos::PosicaoSegmento(int indice, qint64 feitos) {
  if (indice < 0 || indice >= segmentos_.size()) return;
  segmentos_[indice].feitos = feitos;
  update();
}

qint64 TBarraSegmentos::Feitos() const {
  qint64 t = 0;
  for (const TSegmento& s : segmentos_) t += s.feitos;
  return t;
}

void TBarraSegmentos::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // One pixel less each way, because drawRect with a one-pixel pen draws its right and bottom
  // lines just outside the rectangle's size.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(r, palette().base());
  p.setPen(palette().mid().color());
  p.drawRect(r);
  if (segmentos_.isEmpty()) return;
  const QColor azul(0, 90, 200);
  const double largura = r.width() - 1;
  for (int i = 0; i < segmentos_.size(); ++i) {
    const TSegmento& s = segmentos_[i];
    double x0, x1;
    // With a known size a segment lies at its true place in the file. In a bar 400 pixels wide,
    // largura is 398; a part from byte 500 of 1000 with 250 bytes done runs from x0 = 199 to x1 =
    // 298.5.
    if (total_ > 0) {
      x0 = double(s.inicio) * largura / double(total_);
      x1 = double(s.inicio + s.feitos) * largura / double(total_);
    } else {
      // Without a size no proportion can be worked out, so the segments share the width equally
      // and each is filled whole as soon as it has a byte.
      x0 = double(i) * largura / segmentos_.size();
      x1 = x0 + (s.feitos > 0 ? largura / segmentos_.size() : 0);
    }
    p.fillRect(QRectF(r.left() + 1 + x0, r.top() + 1, std::max(0.0, x1 - x0), r.height() - 1), azul);
    // A line marks the start of each part after the first, so the borders show even before the
    // part has bytes.
    if (i > 0) {
      p.setPen(palette().mid().color());
      p.drawLine(QPointF(r.left() + 1 + x0, r.top()), QPointF(r.left() + 1 + x0, r.bottom()));
    }
  }
}

// ---- the form

TfrmUpdateRapido::TfrmUpdateRapido(QWidget* pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmUpdateRapido"));
  setWindowTitle(QStringLiteral("Orvalta, Atualização"));
  // Read before the widgets are made, since the server, port and user fields below start from it.
  config_ = up::TConfigUpdate::Le();

  auto* raiz = new QVBoxLayout(this);
  auto* pacotes = new QHBoxLayout;
  // A package group: its "Completo" and "Só EXE" buttons.
  auto grupo = [this](const QString& titulo, const char* nome, const char* completo, const char* exe,
                      QPushButton** btnCompleto, QPushButton** btnExe) {
    // The buttons come back through the two pointer arguments and belong to the group box, which
    // deletes them.
    auto* g = new QGroupBox(titulo, this);
    g->setObjectName(QString::fromLatin1(nome));
    auto* l = new QVBoxLayout(g);
    *btnCompleto = Botao(QStringLiteral("Completo"), completo, g);
    *btnExe = Botao(QStringLiteral("Só EXE"), exe, g);
    l->addWidget(*btnCompleto);
    l->addWidget(*btnExe);
    return g;
  };
  grpVekMaster = grupo(QStringLiteral("Vek Master"), "grpVekMaster", "btnMasterCompleto", "btnMasterExe",
                       &btnMasterCompleto, &btnMasterExe);
  grpVekNFe = grupo(QStringLiteral("Vek NFe"), "grpVekNFe", "btnNFeCompleto", "btnNFeExe", &btnNFeCompleto,
                    &btnNFeExe);
  auto* lpdv = new QVBoxLayout;
  btnPdvExe = Botao(QStringLiteral("Só EXE"), "btnPdvExe", this);
  btnPdvExe->setToolTip(QStringLiteral("Programa do ponto de venda"));
  lpdv->addStretch();
  lpdv->addWidget(btnPdvExe);
  pacotes->addWidget(grpVekMaster);
  pacotes->addWidget(grpVekNFe);
  pacotes->addLayout(lpdv);
  raiz->addLayout(pacotes);

  auto* lpartes = new QHBoxLayout;
  auto* rotPartes = new QLabel(QStringLiteral("Partes de download:"), this);
  edPartes = Campo(QStringLiteral("1"), "edPartes", this);
  edPartes->setMaximumWidth(60);
  rotPartes->setBuddy(edPartes);
  lpartes->addWidget(rotPartes);
  lpartes->addWidget(edPartes);
  lpartes->addStretch();
  raiz->addLayout(lpartes);

  lbEstatisticas = new QLabel(this);
  lbEstatisticas->setObjectName(QStringLiteral("lbEstatisticas"));
  raiz->addWidget(lbEstatisticas);
  barra = new TBarraSegmentos(this);
  barra->setObjectName(QStringLiteral("barra"));
  raiz->addWidget(barra);

  // The tool panel and the message list stay hidden; the commands are reachable as invokables.
  pnFerramentas = new QGroupBox(this);
  pnFerramentas->setObjectName(QStringLiteral("pnFerramentas"));
  auto* g = new QGridLayout(pnFerramentas);
  edServidor = Campo(config_.Servidor, "edServidor", pnFerramentas);
  // 21 is the standard FTP control port, shown when the settings give none.
  edPorta = Campo(config_.Porta.isEmpty() ? QStringLiteral("21") : config_.Porta, "edPorta", pnFerramentas);
  edUsuario = Campo(config_.Usuario, "edUsuario", pnFerramentas);
  // The password is read from the protected setting at each transfer; a text typed here
  // stands in for it.
  edSenha = Campo(QString(), "edSenha", pnFerramentas);
  edSenha->setEchoMode(QLineEdit::Password);
  edPasta = Campo(QStringLiteral("/www/down/"), "edPasta", pnFerramentas);
  edCaminhoLocal = Campo(QString(), "edCaminhoLocal", pnFerramentas);
  edArquivo = Campo(QString(), "edArquivo", pnFerramentas);
  edTamanhoAssumido = Campo(QString(), "edTamanhoAssumido", pnFerramentas);
  chkPassivo = new QCheckBox(QStringLiteral("Passive mode"), pnFerramentas);
  chkPassivo->setObjectName(QStringLiteral("chkPassivo"));
  chkPassivo->setChecked(true);
  chkBinario = new QCheckBox(QStringLiteral("Binary mode"), pnFerramentas);
  chkBinario->setObjectName(QStringLiteral("chkBinario"));
  chkBinario->setChecked(true);
  int linha = 0;
  // Only the first entry spells out std::pair; the bare braces after it take their type from that
  // one. The eight fields fill rows 0 to 7, linha moving on once the field is placed beside its
  // label.
  for (auto [rotulo, campo] : {std::pair{"Server", edServidor},
                               {"Port", edPorta},
                               {"User", edUsuario},
                               {"Password", edSenha},
                               {"Dir", edPasta},
                               {"Local path", edCaminhoLocal},
                               {"File", edArquivo},
                               {"Assumed size", edTamanhoAssumido}}) {
    g->addWidget(new QLabel(QString::fromLatin1(rotulo), pnFerramentas), linha, 0);
    g->addWidget(campo, linha++, 1);
  }
  // Both boxes share row 8; the second one moves linha to 9, where the command buttons span both
  // columns.
  g->addWidget(chkPassivo, linha, 0);
  g->addWidget(chkBinario, linha++, 1);
  auto* lcmd = new QHBoxLayout;
  auto* btnAbort = Botao(QStringLiteral("&Abort"), "btnAbort", pnFerramentas);
  auto* btnResume = Botao(QStringLiteral("&Resume"), "btnResume", pnFerramentas);
  auto* btnPause = Botao(QStringLiteral("&Pause"), "btnPause", pnFerramentas);
  auto* btnClear = Botao(QStringLiteral("&Clear display"), "btnClear", pnFerramentas);
  auto* btnTest = Botao(QStringLiteral("Test"), "btnTest", pnFerramentas);
  for (QPushButton* b : {btnAbort, btnResume, btnPause, btnClear, btnTest}) lcmd->addWidget(b);
  g->addLayout(lcmd, linha, 0, 1, 2);
  connect(btnAbort, &QPushButton::clicked, this, &TfrmUpdateRapido::Abortar);
  connect(btnResume, &QPushButton::clicked, this, &TfrmUpdateRapido::Retomar);
  connect(btnPause, &QPushButton::clicked, this, &TfrmUpdateRapido::Pausar);
  connect(btnClear, &QPushButton::clicked, this, &TfrmUpdateRapido::LimparMensagens);
  connect(btnTest, &QPushButton::clicked, this, &TfrmUpdateRapido::Testar);
  // Hidden, but still in use: BaixaPacote writes the folder, file and local path into these
  // fields, and IniciaFtp reads its request from them. Removing a field breaks the package buttons
  // too.
  pnFerramentas->hide();
  raiz->addWidget(pnFerramentas);
  lstMensagens = new QListWidget(this);
  lstMensagens->setObjectName(QStringLiteral("lstMensagens"));
  lstMensagens->hide();
  raiz->addWidget(lstMensagens);

  auto* lbaixo = new QHBoxLayout;
  lbSobre = new QLabel(QStringLiteral("<a href=\"sobre\">Sobre...</a>"), this);
  lbSobre->setObjectName(QStringLiteral("lbSobre"));
  btnBaixar = Botao(QStringLiteral("Baixar atualização "), "btnBaixar", this);
  btnFechar = Botao(QStringLiteral("Fechar"), "btnFechar", this);
  lbaixo->addWidget(lbSobre);
  lbaixo->addStretch();
  lbaixo->addWidget(btnBaixar);
  lbaixo->addWidget(btnFechar);
  raiz->addLayout(lbaixo);

  // The target "sobre" is only a marker: QLabel doesn't open links by itself unless told to, so
  // the click arrives here.
  connect(lbSobre, &QLabel::linkActivated, this, [] {
    messagedlgs(QStringLiteral("Orvalta, Atualização\n\nDownload dos pacotes e programas da loja em partes "
                               "paralelas, com retomada e conferência da assinatura do publicador.\n\n"
                               "Equipe Vek Retaguarda."),
                mtInformation, {mbOK});
  });
  // Static, so the lambdas below can use them without a capture and after the constructor has
  // returned. The server's name and the local one may differ: VekMasterFINAL.rar is saved as
  // VekMaster.rar.
  static const TPacote kMasterCompleto{"/www/system/", "VekMasterFINAL.rar", "VekMaster.rar"};
  static const TPacote kMasterExe{"/www/system/exe/", "ZUNMasterFINAL.EXE", "ZUNMaster.EXE"};
  static const TPacote kPdvExe{"/www/down/", "tolmar.exe", "tolmar.exe"};
  static const TPacote kNFeCompleto{"/www/system/", "ZunNfeFINAL.rar", "ZunNfe.rar"};
  static const TPacote kNFeExe{"/www/system/exe/", "ZunNfeFINAL.EXE", "ZUNNFE.EXE"};
  connect(btnMasterCompleto, &QPushButton::clicked, this, [this] { BaixaPacote(kMasterCompleto); });
  connect(btnMasterExe, &QPushButton::clicked, this, [this] { BaixaPacote(kMasterExe); });
  connect(btnPdvExe, &QPushButton::clicked, this, [this] { BaixaPacote(kPdvExe); });
  connect(btnNFeCompleto, &QPushButton::clicked, this, [this] { BaixaPacote(kNFeCompleto); });
  connect(btnNFeExe, &QPushButton::clicked, this, [this] { BaixaPacote(kNFeExe); });
  connect(btnBaixar, &QPushButton::clicked, this, &TfrmUpdateRapido::BaixaHttp);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

  download_ = new up::TDownloadPartes(this);
  connect(download_, &up::TDownloadPartes::Mensagem, this, &TfrmUpdateRapido::AdicionaMensagem);
  connect(download_, &up::TDownloadPartes::NovaParte, this,
          [this](int i, qint64 inicio, qint64 fim, qint64 total) {
            barra->AdicionaSegmento(i, inicio, fim, total);
          });
  // Goes straight to the bar; the part index of the download is also the segment index, which
  // NovaParte has set up.
  connect(download_, &up::TDownloadPartes::ProgressoParte, barra, &TBarraSegmentos::PosicaoSegmento);
  connect(download_, &up::TDownloadPartes::Estatisticas, this,
          [this](qint64 bytes, double pct, double kbps, qint64 ms) {
            lbEstatisticas->setText(up::TextoEstatisticas(bytes, pct, kbps, ms, http_));
          });
  connect(download_, &up::TDownloadPartes::Concluido, this, &TfrmUpdateRapido::Concluido);
  resize(520, 230);
}

TfrmUpdateRapido::~TfrmUpdateRapido() {
  // The transfers are told to stop first; then each helper thread is waited for, because its task
  // holds this form's pointer and deleting a running QThread aborts the program.
  download_->Abortar();
  for (QThread* t : std::as_const(auxiliares_)) {
    t->wait();
    delete t;
  }
}

// The thread is listed and connected before it starts, so even a very short task is seen to
// finish. Whoever takes it off the list deletes it: the finished handler in normal running, or the
// destructor for those still listed. The task runs off the form's thread and must not touch
// widgets.
void TfrmUpdateRapido::EmSegundoPlano(std::function<void()> tarefa) {
  QThread* t = QThread::create(std::move(tarefa));
  auxiliares_.append(t);
  connect(t, &QThread::finished, this, [this, t] {
    if (auxiliares_.removeOne(t)) t->deleteLater();
  });
  t->start();
}

// The name keeps the program's extension, so app.exe gives app.exe.ini. If there is no local data
// folder or the ICS folder can't be made, the file goes beside the program. Calling this creates
// the folder.
QString TfrmUpdateRapido::ArquivoConfiguracao() {
  const QString nome = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".ini");
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  const QString pasta = base + QStringLiteral("/ICS/");
  if (!base.isEmpty() && QDir().mkpath(pasta)) return pasta + nome;
  return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

QStringList TfrmUpdateRapido::Mensagens() const {
  QStringList r;
  for (int i = 0; i < lstMensagens->count(); ++i) r << lstMensagens->item(i)->text();
  return r;
}

// takeItem removes the oldest row from the list and hands over its ownership, hence the delete.
void TfrmUpdateRapido::AdicionaMensagem(const QString& texto) {
  lstMensagens->addItem(texto);
  while (lstMensagens->count() > kMaxMensagens) delete lstMensagens->takeItem(0);
  lstMensagens->scrollToBottom();
}

zun::net::TPedidoHttp TfrmUpdateRapido::PedidoServidor(const QString& nome) const {
  QString pasta = edPasta->text().trimmed();
  // A folder typed without its final slash still works: "/www/down" and "tolmar.exe" give
  // "/www/down/tolmar.exe".
  if (!pasta.endsWith(u'/')) pasta += u'/';
  zun::net::TPedidoHttp p = up::PedidoFtp(ConfigFtp(), pasta + nome);
  // Only a password that isn't blank replaces the one PedidoFtp put in the request.
  if (!edSenha->text().trimmed().isEmpty()) p.Senha = edSenha->text().trimmed().toUtf8();
  return p;
}

// A copy of the stored settings with server, port and user taken from the panel; config_ itself
// keeps its values, and so do the other settings in the copy.
up::TConfigUpdate TfrmUpdateRapido::ConfigFtp() const {
  up::TConfigUpdate c = config_;
  c.Servidor = edServidor->text().trimmed();
  c.Porta = edPorta->text().trimmed();
  c.Usuario = edUsuario->text().trimmed();
  return c;
}

// Carries no account. The limits are 10 seconds to connect and 60 seconds of inactivity, not a
// limit on the whole transfer.
zun::net::TPedidoHttp TfrmUpdateRapido::PedidoHttp(const QString& url) const {
  zun::net::TPedidoHttp p;
  p.Url = url;
  p.ArquivoCAs = config_.ArquivoCAs;
  p.TempoConexaoMs = 10000;
  p.TempoInativoMs = 60000;
  return p;
}

// Arquivo and the panel fields must be filled in before the call. True means only that the
// download has started; its result comes later through Concluido.
bool TfrmUpdateRapido::IniciaFtp(bool retomar, const QString& prefixoErro) {
  // Set before the start, since the statistics line and Concluido choose their FTP or HTTP form by
  // it.
  http_ = false;
  up::TDownloadPartes::TConfig c;
  c.Modelo = PedidoServidor(edArquivo->text().trimmed());
  c.TamanhoAssumido = up::InteiroComSinal(edTamanhoAssumido->text().trimmed());
  // The bytes go to the partial name, apart from Arquivo, which is the name handed to the
  // signature check. The state file is named from the local path field, which BaixaPacote sets to
  // the same path as Arquivo.
  c.ArquivoLocal = up::ArquivoParcial(Arquivo);
  c.ArquivoEstado = edCaminhoLocal->text() + QStringLiteral(".Status");
  c.Partes = up::ContagemPartes(edPartes->text());
  c.Retomar = retomar;
  QString erro;
  if (!download_->Iniciar(c, &erro)) {
    AdicionaMensagem(prefixoErro + QStringLiteral("EOvException: ") + erro);
    return false;
  }
  return true;
}

// Refused while a transfer runs or a signature is being checked, as both depend on Arquivo, which
// this replaces. The order matters: the fields are filled first because IniciaFtp reads them.
// PastaPacotes is joined as it stands, so it has to end with a separator.
void TfrmUpdateRapido::BaixaPacote(const TPacote& pacote) {
  if (download_->Ativo() || conferindo_) return;
  edPasta->setText(QString::fromUtf8(pacote.pastaServidor));
  edArquivo->setText(QString::fromUtf8(pacote.arquivoServidor));
  Arquivo = config_.PastaPacotes + QString::fromUtf8(pacote.arquivoLocal);
  edCaminhoLocal->setText(Arquivo);
  barra->Limpar();
  // A download stopped earlier goes on from its state.
  IniciaFtp(QFile::exists(Arquivo + QStringLiteral(".Status")),
            QStringLiteral("Não foi possível iniciar o download. "));
}

// Takes its source and target from the two properties, not from the tool panel; just the part
// count comes from a field. The base address and the file name are joined with nothing between
// them. An existing state file means a resume, otherwise a new start.
void TfrmUpdateRapido::BaixaHttp() {
  if (download_->Ativo() || conferindo_) return;
  http_ = true;
  Arquivo = ArquivodeDestino;
  barra->Limpar();
  up::TDownloadPartes::TConfig c;
  c.Http = true;
  c.Modelo = PedidoHttp(config_.HttpEndereco + ArquivodeOrigem.trimmed());
  c.ArquivoLocal = up::ArquivoParcial(Arquivo);
  c.ArquivoEstado = Arquivo + QStringLiteral(".Status");
  c.Partes = up::ContagemPartes(edPartes->text());
  c.Retomar = QFile::exists(c.ArquivoEstado);
  QString erro;
  if (!download_->Iniciar(c, &erro))
    AdicionaMensagem(QStringLiteral("Não foi possível iniciar o download. EOvException: ") + erro);
}

// 200 means success for both protocols, FTP included. The signature's source differs: for FTP a
// bare name, to which PedidoServidor adds the folder, for HTTP the full address. A failed HTTP
// download opens a dialog, while a failed FTP one only adds a line to the message list.
void TfrmUpdateRapido::Concluido(int codigo, const QString& motivo) {
  if (!http_) {
    if (codigo == 200) {
      AdicionaMensagem(QStringLiteral("Finished"));
      ConfereAssinatura(up::ArquivoAssinatura(edArquivo->text().trimmed()), false);
    } else {
      AdicionaMensagem(QStringLiteral("Finished, error #%1 %2").arg(codigo).arg(motivo));
    }
    return;
  }
  if (codigo == 200) {
    AdicionaMensagem(QStringLiteral("Finalizado"));
    ConfereAssinatura(up::ArquivoAssinatura(config_.HttpEndereco + ArquivodeOrigem.trimmed()), true);
  } else {
    messagedlgs(QStringLiteral("Finalizado com erro, Código #%1 %2").arg(codigo).arg(motivo), mtWarning,
                {mbOK});
  }
}

void TfrmUpdateRapido::ConfereAssinatura(const QString& origemAssinatura, bool http) {
  // Stays true until the worker's result is handled on this thread, and keeps the download buttons
  // from starting anything meanwhile.
  conferindo_ = true;
  zun::net::TPedidoHttp p = http ? PedidoHttp(origemAssinatura) : PedidoServidor(origemAssinatura);
  // The fields and settings are read here, on the form's thread; the worker sees only the copies.
  // The signature is stored under the local file's name, even where the server's name differs.
  const QString final = Arquivo;
  p.ArquivoDestino = up::ArquivoAssinatura(final);
  const QString chave = config_.ChavePublica;
  EmSegundoPlano([this, p, final, chave] {
    zun::net::TTransferenciaCurl curl;
    const zun::net::TRespostaHttp r = curl.Executar(p);
    // A broken transfer may leave part of a file, and an HTTP error such as 404 may leave the
    // server's error page. Removing it keeps either from being taken for the signature. The status
    // test is limited to HTTP addresses.
    if (!r.Completa() || (r.Status >= 400 && p.Url.startsWith(QLatin1String("http"))))
      QFile::remove(p.ArquivoDestino);
    QString motivo;
    // Runs even when the signature couldn't be fetched, so a refusal always has its reason from
    // this one check.
    const bool ok = up::AceitaDownload(final, chave, &motivo);
    // Queued to the form's thread, since the flag, the message list and the dialogs belong there.
    QMetaObject::invokeMethod(
        this,
        [this, ok, motivo] {
          conferindo_ = false;
          if (!ok) return Recusa(motivo);
          AdicionaMensagem(QStringLiteral("Assinatura conferida"));
          // The wait of 3 seconds doesn't block the form; having it as context, the timer call is
          // dropped if the form is destroyed first.
          QTimer::singleShot(3000, this, &TfrmUpdateRapido::AbreDownload);
        },
        Qt::QueuedConnection);
  });
}

// The common end of both signature checks when they fail: the callers return with it, so the file
// isn't opened.
void TfrmUpdateRapido::Recusa(const QString& motivo) {
  AdicionaMensagem(motivo);
  messagedlgs(motivo, mtWarning, {mbOK});
}

void TfrmUpdateRapido::AbreDownload() {
  QString motivo;
  // Checked a second time because the file lay on disk during the wait and could have changed
  // since the first check.
  if (!up::ConfereAntesDoUso(Arquivo, config_.ChavePublica, &motivo)) return Recusa(motivo);
  TUIServicos::Atual().AbrirNoShell(Arquivo);
  // Emitted before quit, so directly connected receivers run while the program is still fully up.
  emit EncerramentoPedido();
  QCoreApplication::quit();
}

void TfrmUpdateRapido::Abortar() { download_->Abortar(); }

// The same as Abortar, because stopping keeps the partial file and its state; Retomar goes on from
// either.
void TfrmUpdateRapido::Pausar() { download_->Abortar(); }

void TfrmUpdateRapido::Retomar() {
  if (download_->Ativo()) return;
  // Arquivo is empty until a download has been chosen in this form; then the typed local path is
  // used.
  if (Arquivo.isEmpty()) Arquivo = edCaminhoLocal->text();
  IniciaFtp(true, QStringLiteral("Unable to resume download. "));
}

void TfrmUpdateRapido::LimparMensagens() { lstMensagens->clear(); }

void TfrmUpdateRapido::Testar() {
  // One plain transfer of the file from the assumed-size field's offset onward.
  if (Arquivo.isEmpty()) Arquivo = edCaminhoLocal->text();
  zun::net::TPedidoHttp p = PedidoServidor(edArquivo->text().trimmed());
  // A negative or unreadable offset starts at the beginning: "1500" gives 1500, while "-5" and
  // "12a" both give 0.
  p.RetomarDe = std::max<qint64>(0, up::InteiroComSinal(edTamanhoAssumido->text().trimmed()));
  p.ArquivoDestino = up::ArquivoParcial(Arquivo);
  // The outcome is only logged; no signature is fetched and nothing is opened.
  EmSegundoPlano([this, p] {
    zun::net::TTransferenciaCurl curl;
    const zun::net::TRespostaHttp r = curl.Executar(p);
    const QString texto = r.Completa() ? QStringLiteral("Test: recebido a partir de %1").arg(p.RetomarDe)
                                       : QStringLiteral("Test: ") + r.TextoErro;
    QMetaObject::invokeMethod(
        this, [this, texto] { AdicionaMensagem(texto); }, Qt::QueuedConnection);
  });
}

// The password field is left out, so a typed password lasts only as long as the form. Top and Left
// include the window frame, while Width and Height don't, which suits move and resize. sync writes
// the file at once.
void TfrmUpdateRapido::GravaConfiguracao() {
  QSettings s(ArquivoConfiguracao(), QSettings::IniFormat);
  s.setValue(QStringLiteral("Window/Top"), y());
  s.setValue(QStringLiteral("Window/Left"), x());
  s.setValue(QStringLiteral("Window/Width"), width());
  s.setValue(QStringLiteral("Window/Height"), height());
  s.setValue(QStringLiteral("Data/Server"), edServidor->text());
  s.setValue(QStringLiteral("Data/Port"), edPorta->text());
  s.setValue(QStringLiteral("Data/UserCode"), edUsuario->text());
  s.setValue(QStringLiteral("Data/Dir"), edPasta->text());
  s.setValue(QStringLiteral("Data/File"), edArquivo->text());
  s.setValue(QStringLiteral("Data/LocalPath"), edCaminhoLocal->text());
  s.setValue(QStringLiteral("Data/PartCount"), edPartes->text());
  s.setValue(QStringLiteral("Data/AssumedSize"), edTamanhoAssumido->text());
  s.setValue(QStringLiteral("Data/Passive"), chkPassivo->isChecked());
  s.setValue(QStringLiteral("Data/Binary"), chkBinario->isChecked());
  s.sync();
}

// The Fechar button, Esc and the window's close button all end here through reject. The base call
// comes last, because it hides the dialog and reports the result.
void TfrmUpdateRapido::done(int resultado) {
  // A transfer stops; the partial file and its state stay for a resume.
  download_->Abortar();
  GravaConfiguracao();
  QDialog::done(resultado);
}
