/*
 * Dialog that imports the tax-burden table on its first page and downloads, searches and exports
 * it on the second. Both pages work on the one TOvIBPTax component reached through logica_, so a
 * search or an export sees the table loaded last. The import button, a chosen file and a finished
 * download all lead to Importar. That method handles window events while it runs, so importando_
 * keeps a second run from starting and cancelar_ carries the user's wish to stop.
 */
#include "services/ncm/frmimportaibpt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/gradelista.h"
#include "services/lookups/enderecosservicos.h"
#include "services/lookups/ovibptax.h"
#include "services/ncm/acoesformulario.h"
#include "services/ncm/frproxyconfig.h"
#include "services/ncm/importaibpt.h"

namespace {

// The combo box entry, the title of the save dialog, the suggested file name and the label of the
// file filter. The extension is taken from the file name, so each name needs one.
struct TExportacao {
  const char *escolha, *titulo, *arquivo, *filtro;
};
// The position matters: the combo box is filled in this order, and its index picks both the row
// here and the case in Exportar. A new or moved row needs the same change in the exp constants;
// the last row is served by the default case.
const TExportacao kExportacoes[] = {
    {"Formato CSV", "Exportar arquivo CSV", "IBPTax.csv", "Arquivos CSV"},
    {"Formato DSV", "Exportar arquivo DSV", "IBPTax.dsv", "Arquivos DSV"},
    {"Formato XML", "Exportar arquivo XML", "IBPTax.xml", "Arquivos XML"},
    {"Formato HTML", "Exportar arquivo HTML", "IBPTax.html", "Arquivos HTML"},
    {"Formato TXT", "Exportar arquivo TXT", "IBPTaxTexto.txt", "Arquivos TXT"},
    {"Demilitado", "Exportar arquivo delimitado", "IBPTax.txt", "Arquivos TXT"},
};

}  // namespace

TfrmImportaIBPT::TfrmImportaIBPT(QWidget* dono)
    : QDialog(dono), logica_(std::make_unique<TImportaIBPT>(*RQDados)) {
  setObjectName(QStringLiteral("frmImportaIBPT"));
  setWindowTitle(QStringLiteral("Importa IBPT / NCM"));
  // Set before the pages exist, so no download can start without it.
  logica_->OvIBPTax1->ArquivoCAs = zun::servicos::ArquivoCAsConsultas();
  pgPaginas = new QStackedWidget(this);
  pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
  pgPaginas->addWidget(montaFrente());
  // The second page has to exist even for an import from the first one, because Importar reads
  // edArquivo and edURL and clears mmErrosLinha, which are created there.
  pgPaginas->addWidget(montaTabela());
  pgPaginas->setCurrentIndex(0);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgPaginas);
  resize(520, 380);
}

TfrmImportaIBPT::~TfrmImportaIBPT() = default;

QWidget* TfrmImportaIBPT::montaFrente() {
  auto* p = new QWidget(this);
  p->setObjectName(QStringLiteral("pgFrente"));
  auto* l = new QVBoxLayout(p);
  lbTexto =
      new QLabel(QStringLiteral("A tabela IBPT irá atualizar seus tributos aproximados e códigos NCM. "), p);
  lbTexto->setObjectName(QStringLiteral("lbTexto"));
  lbTexto->setWordWrap(true);
  l->addWidget(lbTexto);
  btnImportar = BotaoServico(p, QStringLiteral("&Importar IBPT / NCM"), "btnImportar");
  l->addWidget(btnImportar);
  lbVersao = new QLabel(p);
  lbVersao->setObjectName(QStringLiteral("lbVersao"));
  l->addWidget(lbVersao);
  auto* lg = new QHBoxLayout;
  pbProgresso = new QProgressBar(p);
  pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
  pbProgresso->hide();
  btnCancelarImportacao = BotaoServico(p, QStringLiteral("Cancelar"), "btnCancelarImportacao");
  btnCancelarImportacao->hide();
  lg->addWidget(pbProgresso, 1);
  lg->addWidget(btnCancelarImportacao);
  l->addLayout(lg);
  lbQuantidade = new QLabel(p);
  lbQuantidade->setObjectName(QStringLiteral("lbQuantidade"));
  l->addWidget(lbQuantidade);
  l->addWidget(new QLabel(QStringLiteral("Erros ao importar"), p));
  lstErros = new QListWidget(p);
  lstErros->setObjectName(QStringLiteral("lstErros"));
  l->addWidget(lstErros, 1);
  btnFechar = BotaoServico(p, QStringLiteral("&Fechar"), "btnFechar");
  l->addWidget(btnFechar, 0, Qt::AlignRight);
  connect(btnImportar, &QPushButton::clicked, this, [this] { acao([this] { Importar(); }); });
  // Only raises the flag. The running import notices it when its progress callback returns, so the
  // stop comes at the next step and not at once.
  connect(btnCancelarImportacao, &QPushButton::clicked, this, [this] { cancelar_ = true; });
  connect(btnFechar, &QPushButton::clicked, this, &TfrmImportaIBPT::reject);
  return p;
}

QWidget* TfrmImportaIBPT::montaTabela() {
  auto* p = new QWidget(this);
  p->setObjectName(QStringLiteral("pgTabela"));
  auto* l = new QVBoxLayout(p);
  tabTabela = new QTabWidget(p);
  tabTabela->setObjectName(QStringLiteral("tabTabela"));
  grdTIPI = new TGradeLista(p, logica_->IBQuery1, "grdTIPI");
  grdTIPI->Colunas({QStringLiteral("NCM"), QStringLiteral("EXCECAO"), QStringLiteral("DESCRICAO"),
                    QStringLiteral("ALIQUOTANACIONAL"), QStringLiteral("ALIQUOTAINTERNACIONAL")},
                   {QStringLiteral("NCM"), QStringLiteral("Exceção"), QStringLiteral("Descrição"),
                    QStringLiteral("Nacional"), QStringLiteral("Importado")});
  tabTabela->addTab(grdTIPI, QStringLiteral("Dados importados"));
  mmErrosLinha = new QPlainTextEdit(p);
  mmErrosLinha->setObjectName(QStringLiteral("mmErrosLinha"));
  mmErrosLinha->setReadOnly(true);
  tabTabela->addTab(mmErrosLinha, QStringLiteral("Erros"));
  l->addWidget(tabTabela, 1);

  auto* pesquisa = new QGroupBox(QStringLiteral("Pesquisar no componente"), p);
  auto* lp = new QHBoxLayout(pesquisa);
  edPesquisaNCM = new QLineEdit(pesquisa);
  edPesquisaNCM->setObjectName(QStringLiteral("edPesquisaNCM"));
  ckBuscaParcial = new QCheckBox(QStringLiteral("Busca parcial"), pesquisa);
  ckBuscaParcial->setObjectName(QStringLiteral("ckBuscaParcial"));
  btnPesquisar = BotaoServico(pesquisa, QStringLiteral("Pesquisar..."), "btnPesquisar");
  lp->addWidget(edPesquisaNCM, 1);
  lp->addWidget(ckBuscaParcial);
  lp->addWidget(btnPesquisar);
  l->addWidget(pesquisa);

  auto* cniee = new QGroupBox(QStringLiteral("Tabela CNIEE"), p);
  auto* lc = new QVBoxLayout(cniee);
  auto* la = new QHBoxLayout;
  edArquivo = new QLineEdit(cniee);
  edArquivo->setObjectName(QStringLiteral("edArquivo"));
  btnAbrirArquivo = BotaoServico(cniee, QStringLiteral("..."), "btnAbrirArquivo");
  la->addWidget(edArquivo, 1);
  la->addWidget(btnAbrirArquivo);
  lc->addLayout(la);
  lc->addWidget(new QLabel(QStringLiteral("URL do arquivo .csv no padrão IBPT"), cniee));
  auto* lu = new QHBoxLayout;
  // The configured address is only the starting text; downloads and imports use whatever stands in
  // the box when they begin.
  edURL = new QLineEdit(zun::servicos::EnderecoTabelaIBPT(), cniee);
  edURL->setObjectName(QStringLiteral("edURL"));
  btnDownload = BotaoServico(cniee, QStringLiteral("Download"), "btnDownload");
  lu->addWidget(edURL, 1);
  lu->addWidget(btnDownload);
  lc->addLayout(lu);
  l->addWidget(cniee);

  auto* lb = new QHBoxLayout;
  lb->addWidget(new QLabel(QStringLiteral("Tipo de exportação"), p));
  cbTipoExportacao = new QComboBox(p);
  cbTipoExportacao->setObjectName(QStringLiteral("cbTipoExportacao"));
  for (const TExportacao& e : kExportacoes) cbTipoExportacao->addItem(QString::fromUtf8(e.escolha));
  lb->addWidget(cbTipoExportacao);
  btnExportar = BotaoServico(p, QStringLiteral("Exportar"), "btnExportar");
  btnProxy = BotaoServico(p, QStringLiteral("Proxy"), "btnProxy");
  btnSair = BotaoServico(p, QStringLiteral("Sair"), "btnSair");
  lb->addWidget(btnExportar);
  lb->addStretch(1);
  lb->addWidget(btnProxy);
  lb->addWidget(btnSair);
  l->addLayout(lb);

  connect(btnPesquisar, &QPushButton::clicked, this, [this] { acao([this] { Pesquisar(); }); });
  connect(btnAbrirArquivo, &QPushButton::clicked, this, [this] { acao([this] { AbrirArquivo(); }); });
  connect(btnDownload, &QPushButton::clicked, this, [this] { acao([this] { Download(); }); });
  connect(btnExportar, &QPushButton::clicked, this, [this] { acao([this] { Exportar(); }); });
  connect(btnProxy, &QPushButton::clicked, this, [this] { acao([this] { Proxy(); }); });
  connect(btnSair, &QPushButton::clicked, this, &TfrmImportaIBPT::reject);
  return p;
}

template <class F>
void TfrmImportaIBPT::acao(F&& f) {
  ExecutarAcao(*this, f);
}

// Runs one import and puts the buttons and the progress bar back on both ways out, normal and
// failed. The flags are set first because the events handled during the run could call this method
// again, through btnAbrirArquivo for instance, and such a call returns at once.
void TfrmImportaIBPT::Importar() {
  if (importando_) return;
  importando_ = true;
  cancelar_ = false;
  lstErros->clear();
  mmErrosLinha->clear();
  TResultadoImportacaoIBPT r;
  try {
    btnImportar->setEnabled(false);
    // Called by the import with its position and total; a false result asks it to stop.
    auto progresso = [this](int posicao, int total) {
      // The version label and the bar are set up on the first step, position 0. The range ends at
      // total - 1, so with 500 lines position 499 fills the bar, and max keeps a total of 0 from
      // giving -1.
      if (posicao == 0) {
        lbVersao->setText(QStringLiteral("Versão: ") + logica_->OvIBPTax1->VersaoArquivo);
        pbProgresso->setRange(0, std::max(0, total - 1));
        pbProgresso->show();
        btnCancelarImportacao->show();
      }
      pbProgresso->setValue(posicao);
      // Repaints the bar and delivers a waiting click on Cancel. The flag is read afterwards, so
      // that click already counts in this step.
      QApplication::processEvents();
      return !cancelar_;
    };
    r = logica_->Importar(edArquivo->text(), edURL->text(), progresso);
  } catch (...) {
    // Same clean-up as after success, and the line errors gathered so far are still shown. Without
    // the reset of importando_ the form could neither import again nor close, since reject would
    // only go on asking for a cancellation.
    pbProgresso->hide();
    btnCancelarImportacao->hide();
    btnImportar->setEnabled(true);
    mmErrosLinha->setPlainText(logica_->ErrosLinha.join(QLatin1Char('\n')));
    importando_ = false;
    throw;
  }
  pbProgresso->hide();
  btnCancelarImportacao->hide();
  btnImportar->setEnabled(true);
  mmErrosLinha->setPlainText(logica_->ErrosLinha.join(QLatin1Char('\n')));
  importando_ = false;
  // Nothing was read, so there is no count and no final message; the error lists keep what this
  // run gave them.
  if (!r.lida) return;
  lstErros->addItems(r.rejeitados);
  lbQuantidade->setText(QStringLiteral("Quantidade de itens: %1").arg(r.linhas));
  // The information icon is kept for a complete run; one rejected item or a cancellation is enough
  // for the warning icon.
  messagedlgs(TImportaIBPT::MensagemFinal(r),
              r.rejeitados.isEmpty() && !r.cancelada ? mtInformation : mtWarning, {mbOK});
}

// Loads the table into the component, then offers to import it. A failed download throws past both
// messages and is shown by acao.
void TfrmImportaIBPT::Download() {
  logica_->IBQuery1->Close();
  logica_->OvIBPTax1->URLDownload = edURL->text().trimmed();
  logica_->OvIBPTax1->DownloadTabela();
  messagedlgs(QStringLiteral("Download da tabela efetuado com sucesso."), mtInformation, {mbOK});
  if (messagedlgs(QStringLiteral("Deseja abrir a tabela e mostrar os dados?"), mtConfirmation,
                  {mbYes, mbNo}) == mrYes)
    Importar();
}

void TfrmImportaIBPT::AbrirArquivo() {
  const QString arquivo = TUIServicos::Atual().AbrirArquivo(QStringLiteral("Abrir arquivo"), QString(),
                                                            QStringLiteral("Tabela IBPTax (*.csv)"));
  // An empty path means that no file was chosen, and the path already in the box stays.
  if (arquivo.isEmpty()) return;
  // Importar takes the path from this box, so it must be filled before the call.
  edArquivo->setText(arquivo);
  Importar();
}

void TfrmImportaIBPT::Pesquisar() {
  // The search answers with a finished text, so a hit and a miss are shown the same way.
  messagedlgs(logica_->Pesquisar(edPesquisaNCM->text(), ckBuscaParcial->isChecked()), mtInformation, {mbOK});
}

void TfrmImportaIBPT::Exportar() {
  // With nothing selected the index is -1; it is raised to 0, the CSV row, because it indexes the
  // array on the next line.
  const int escolha = std::max(0, cbTipoExportacao->currentIndex());
  const TExportacao& e = kExportacoes[escolha];
  // The part of the name after its last dot gives both the filter and the default extension:
  // "IBPTax.csv" yields "Arquivos CSV (*.csv)" and "csv".
  const QString arquivo = TUIServicos::Atual().SalvarArquivo(
      QString::fromUtf8(e.titulo), QString::fromUtf8(e.arquivo),
      QString::fromUtf8(e.filtro) + QStringLiteral(" (*") +
          QString::fromUtf8(e.arquivo).section(u'.', -1).prepend(u'.') + u')',
      QString::fromUtf8(e.arquivo).section(u'.', -1));
  if (arquivo.isEmpty()) return;
  // When the component holds no entries, each of these exports throws before opening the chosen
  // file, so that file is not changed.
  TOvIBPTax& t = *logica_->OvIBPTax1;
  switch (escolha) {
    case expCSV:
      t.Exportar(arquivo, exCSV);
      break;
    case expDSV:
      t.Exportar(arquivo, exDSV);
      break;
    case expXML:
      t.Exportar(arquivo, exXML);
      break;
    case expHTML:
      t.Exportar(arquivo, exHTML);
      break;
    case expTXT:
      t.Exportar(arquivo, exTXT);
      break;
    default:
      // The last row of kExportacoes: fields separated by a bar and not quoted.
      t.Exportar(arquivo, QStringLiteral("|"), false);
  }
  messagedlgs(QStringLiteral("Tabela exportada com sucesso em \"%1\"\n").arg(arquivo), mtInformation, {mbOK});
}

// Hands over the component itself, the same one that Download uses.
void TfrmImportaIBPT::Proxy() { TfrProxyConfig::Editar(*logica_->OvIBPTax1, this); }

// The Fechar and Sair buttons, Escape and the window's close button all arrive here. During an
// import the call only asks for the stop and leaves the dialog open, because Importar is still
// running and goes on using its widgets; the user closes it again once the run has ended.
void TfrmImportaIBPT::reject() {
  if (importando_) {
    cancelar_ = true;
    return;
  }
  QDialog::reject();
}
