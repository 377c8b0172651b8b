#include "workbench/frmrq_entr_nota_fiscal.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

#include "core/lxquery.h"
#include "core/rqdados.h"

TfrmRQ_Entr_Nota_Fiscal::TfrmRQ_Entr_Nota_Fiscal(QWidget* parent, const QStringList& argumentos)
    : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmRQ_Entr_Nota_Fiscal"));
  setWindowTitle(QStringLiteral("Entrada de notas e compra de produtos"));
  for (const QString& a : argumentos)
    if (a.toUpper().contains(QLatin1String("MASTER"))) semLogin_ = true;
  montaTela();
  aplicaModo(NomeExecutavel());
  TipoEntrada_Saida = standalone_ ? QStringLiteral("S") : QStringLiteral("E");
  Notebook1->setCurrentIndex(0);
}

QString TfrmRQ_Entr_Nota_Fiscal::NomeExecutavel() {
  QString nome = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
  if (!nome.endsWith(QLatin1String(".EXE"))) nome += QStringLiteral(".EXE");
  return nome;
}

void TfrmRQ_Entr_Nota_Fiscal::montaTela() {
  mnEdicao = menuBar()->addMenu(QStringLiteral("Edição"));
  mnEdicao->setObjectName(QStringLiteral("mnEdicao"));
  actFechar = mnEdicao->addAction(QStringLiteral("&Fechar"));
  actFechar->setObjectName(QStringLiteral("actFechar"));
  connect(actFechar, &QAction::triggered, this, &QWidget::close);
  actExibirRetornoNota = mnEdicao->addAction(QStringLiteral("Exibir Retornos"));
  actExibirRetornoNota->setObjectName(QStringLiteral("actExibirRetornoNota"));
  mnFerramentas = menuBar()->addMenu(QStringLiteral("Ferramentas"));
  mnFerramentas->setObjectName(QStringLiteral("mnFerramentas"));
  mnSeguranca = menuBar()->addMenu(QStringLiteral("Segurança"));
  mnSeguranca->setObjectName(QStringLiteral("mnSeguranca"));

  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  for (const char* pagina : {"PESQUISA", "EDICAO", "NFE", "NFEFERRAMENTAS"}) {
    auto* w = new QWidget(Notebook1);
    w->setObjectName(QLatin1String(pagina));
    Notebook1->addWidget(w);
  }
  setCentralWidget(Notebook1);

  pnTotalNota = new QLabel(QStringLiteral("Total :"), this);
  pnTotalNota->setObjectName(QStringLiteral("pnTotalNota"));
  auto* relogio = new QLabel(this);
  relogio->setObjectName(QStringLiteral("pnRelogio"));
  auto* tique = new QTimer(this);
  connect(tique, &QTimer::timeout, relogio,
          [relogio] { relogio->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
  tique->start(1000);
  relogio->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  pnUsuario = new QLabel(QStringLiteral("Usuário:"), this);
  pnUsuario->setObjectName(QStringLiteral("pnUsuario"));
  crdUpdate = new QWidget(this);
  crdUpdate->setObjectName(QStringLiteral("crdUpdate"));
  auto* lu = new QHBoxLayout(crdUpdate);
  lu->setContentsMargins(4, 0, 4, 0);
  lbStatusUpdate = new QLabel(QStringLiteral("Sistema Atualizado"), crdUpdate);
  lbStatusUpdate->setObjectName(QStringLiteral("lbStatusUpdate"));
  lu->addWidget(lbStatusUpdate);
  statusBar()->addWidget(pnTotalNota, 2);
  statusBar()->addWidget(relogio);
  statusBar()->addWidget(new QLabel(this), 1);
  statusBar()->addWidget(pnUsuario, 2);
  statusBar()->addPermanentWidget(crdUpdate);

  tmUpdate = new QTimer(this);
  tmUpdate->setObjectName(QStringLiteral("tmUpdate"));
  tmUpdate->setInterval(180000);
  resize(1024, 700);
}

void TfrmRQ_Entr_Nota_Fiscal::aplicaModo(const QString& nomeExecutavel) {
  standalone_ = nomeExecutavel == QLatin1String("ZUNNFE.EXE");
  actExibirRetornoNota->setVisible(standalone_);
  if (standalone_) {
    QCoreApplication::setApplicationName(QStringLiteral("OV - NFe"));
    setWindowTitle(QStringLiteral("OV - NFe"));
    setWindowTitle(QStringLiteral("Emissor de NF-e"));
  }
  crdUpdate->setVisible(standalone_);
  mnFerramentas->menuAction()->setVisible(standalone_);
  mnSeguranca->menuAction()->setVisible(standalone_);
}

void TfrmRQ_Entr_Nota_Fiscal::UserControl1LoginSucess(int codusuario, const QString& nome) {
  pnUsuario->setText(QStringLiteral("Usuário: ") + nome);
  TLXQuery q(RQDados, RQDados->ZConnection1);
  q.SetSQL(QStringLiteral("select codnivel, socio, iddesconto from usuarios where codusuario=:codusuario"));
  q.ParamByName(QStringLiteral("codusuario")).SetAsInteger(codusuario);
  q.Open();
  if (!q.IsEmpty()) {
    varVendedorCODNIVEL = q.FieldByName(QStringLiteral("codnivel")).AsInteger();
    varVendedorSOCIO = q.FieldByName(QStringLiteral("socio")).AsInteger();
    varVendedorIDDESCONTO = q.FieldByName(QStringLiteral("iddesconto")).AsInteger();
  }
  q.Close();
  // The chosen store becomes the current store of every per-store query.
  const int loja = RQDados->selecionarempresa();
  RQDados->varcodigoempresaatual = loja;
  RQDados->varcodigolojaatual = loja;
  RQDados->TBConfig->Close();
  RQDados->TBConfig->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
  RQDados->TBConfig->Open();
  RQDados->validaconfig();
  const QString fantasia = RQDados->TBConfig->IsEmpty()
                               ? QString()
                               : RQDados->TBConfig->FieldByName(QStringLiteral("NOMEFANTASIA")).AsString();
  setWindowTitle(QStringLiteral("Vek Retaguarda (") + fantasia + QLatin1Char(')'));
}
