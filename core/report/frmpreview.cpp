/*
 * Extends the common preview window with a query pair bound to report datasets, field aliases, and
 * two commands, one that e-mails the report and one that opens the e-mail settings. A caller's
 * report is handed over and shown without blocking; a template is loaded, its query filled and
 * opened, and the window then run modally. In both cases the pages are prepared when the window is
 * shown, so datasets and parameters must be in place before that. The e-mail takes its PDF from
 * those prepared pages.
 */
#include "core/report/frmpreview.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "core/ligacaorelatorio.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/registroformularios.h"
#include "core/report/frmenviaemailrelatorio.h"
#include "net/mail/ovmail.h"
#include "platform/data/dbdataset.h"
#include "platform/ui/uiservicos.h"

tfrmpreview::tfrmpreview(QWidget* owner) : TJanelaPreview(owner) {
  setObjectName(QStringLiteral("frmpreview"));
  // No border icons, maximised.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowState(Qt::WindowMaximized);
  FPreview->SetCorFundo(QColor(0x3E, 0x3E, 0x3E));  // 4079166
  // The base constructor has already named some of these widgets; code that looks them up by
  // object name in this window must use the names given here.
  btImprimir->setObjectName(QStringLiteral("suiButton1"));
  btPrimeira->setObjectName(QStringLiteral("suiButton2"));
  btAnterior->setObjectName(QStringLiteral("suiButton4"));
  btProxima->setObjectName(QStringLiteral("suiButton5"));
  btUltima->setObjectName(QStringLiteral("suiButton6"));
  btSalvar->setObjectName(QStringLiteral("btnSalvar"));
  btFechar->setObjectName(QStringLiteral("btnFechar"));
  Painel1->setObjectName(QStringLiteral("RzStatusPane1"));

  bsSkinSpeedButton1 = NovoBotao(QStringLiteral("&Enviar e-mail"), QStyle::SP_ArrowRight);
  bsSkinSpeedButton1->setObjectName(QStringLiteral("bsSkinSpeedButton1"));
  bsSkinSpeedButton1->setIcon(QIcon::fromTheme(QStringLiteral("mail-send"), bsSkinSpeedButton1->icon()));
  bsSkinSpeedButton1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Executa turns an exception into the application's error handling, so that none escapes through
  // Qt's event loop.
  connect(bsSkinSpeedButton1, &QToolButton::clicked, this, [this] { Executa([this] { EnviarEmail(); }); });
  // A right click on the e-mail button opens the same export menu as the save button.
  connect(bsSkinSpeedButton1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { MenuSalvar->popup(bsSkinSpeedButton1->mapToGlobal(p)); });
  bsSkinSpeedButton2 = NovoBotao(QString(), QStyle::SP_FileDialogInfoView);
  bsSkinSpeedButton2->setObjectName(QStringLiteral("bsSkinSpeedButton2"));
  bsSkinSpeedButton2->setToolTip(QStringLiteral("Configurações de e-mail"));
  bsSkinSpeedButton2->setIcon(
      QIcon::fromTheme(QStringLiteral("preferences-system"), bsSkinSpeedButton2->icon()));
  connect(bsSkinSpeedButton2, &QToolButton::clicked, this,
          [this] { Executa([this] { AbrirConfiguracaoEmail(); }); });
  // "&Fechar" stays the last button.
  Botoes()->removeWidget(btFechar);
  // NovoBotao placed the two new buttons at 8 and 9, before the stretch. With btFechar taken out
  // of 7 they move to 7 and 8, so it goes back in at 9.
  Botoes()->insertWidget(Botoes()->indexOf(bsSkinSpeedButton2) + 1, btFechar);
  SetLegendasNosBotoes(true);
  // Must follow SetLegendasNosBotoes, which puts a caption under every button of the bar; this one
  // has no text to show.
  bsSkinSpeedButton2->setToolButtonStyle(Qt::ToolButtonIconOnly);

  TIBQuery = new TLXQuery(this);
  TIBQuery->setObjectName(QStringLiteral("TIBQuery"));
  IBOQueryTOTAIS = new TLXQuery(this);
  IBOQueryTOTAIS->setObjectName(QStringLiteral("IBOQueryTOTAIS"));
  // The names given here are the ones a template uses to reach the two queries.
  frxDBDataset1 = new TLigacaoRelatorio(this, QStringLiteral("frxDBDataset1"), TIBQuery);
  frxDBDataset2 = new TLigacaoRelatorio(this, QStringLiteral("frxDBDatasetTOTAIS"), IBOQueryTOTAIS);

  AliasesLV = new QTreeWidget(this);
  AliasesLV->setObjectName(QStringLiteral("AliasesLV"));
  AliasesLV->setHeaderLabels({QStringLiteral("User name"), QStringLiteral("Original name")});
  AliasesLV->setRootIsDecorated(false);
  AliasesLV->hide();
}

tfrmpreview::~tfrmpreview() = default;

tfrmpreview* tfrmpreview::MostrarRelatorio(const TRelatorio& relatorio, QWidget* owner) {
  // Opened from a modal dialog (a registry's print menu), the preview belongs to that dialog:
  // a window of its own would sit in front of it and take no input while the dialog runs.
  if (!owner) owner = QApplication::activeModalWidget();
  auto* p = new tfrmpreview(owner);
  p->setAttribute(Qt::WA_DeleteOnClose, true);
  // The window is not visible yet, so this only stores the report; showing it prepares the pages.
  p->SetRelatorio(relatorio);
  TUIServicos::Atual().Mostrar(*p);
  return p;
}

bool tfrmpreview::AbreModelo(const QString& nome, const QString& pasta) {
  if (!CarregaModelo(nome, pasta)) return false;
  // Done after the load, because loading replaces the report held by the window and would drop
  // links registered earlier.
  Relatorio().RegistrarLigacao(frxDBDataset1);
  Relatorio().RegistrarLigacao(frxDBDataset2);
  return true;
}

bool tfrmpreview::MostrarModelo(const QString& modelo, const QString& sql, const QVariantMap& parametros,
                                QWidget* owner, const QString& nomeDataSet, TMsgDlgType tipoFalta) {
  // The window lives on the stack: it goes when this function returns, after the modal run.
  tfrmpreview p(owner);
  if (!p.AbreModelo(modelo)) {
    messagedlgs(QStringLiteral("o arquivo deste relatório não foi encontrado"), tipoFalta, {mbOK});
    return false;
  }
  p.TIBQuery->SetSQL(sql);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    p.TIBQuery->ParamByName(it.key()).Value = it.value();
  p.TIBQuery->Open();
  // Runs after Open so that the aliases are built from the fields of this query.
  p.reset(p.frxDBDataset1);
  if (!nomeDataSet.isEmpty()) p.Relatorio().RegistrarDataSet(nomeDataSet, p.TIBQuery);
  // Showing the window prepares the report from a copy, so SQL, parameters, aliases and the extra
  // dataset name must all be set by now.
  TUIServicos::Atual().ExecutarModal(p);
  return true;
}

QString tfrmpreview::LegendaDoCampo(const QString& campo) {
  QString s = campo;
  // Only plain a to z count; accented letters get no blank beside them.
  auto minuscula = [](QChar c) { return c >= u'a' && c <= u'z'; };
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == u'_') s[i] = u' ';
    if (i >= 1 && minuscula(s[i - 1]) && minuscula(s[i])) {
      // The size is read again on each pass, so the grown text is covered: "abc" becomes "a bc" at
      // 1, then "a b c" at 3.
      s.insert(i, u' ');
      ++i;
    }
  }
  return s;
}

QString tfrmpreview::ProximoAssunto(const QString& assunto) {
  static const QString separador = QStringLiteral(" - ");
  const int p = int(assunto.indexOf(separador));
  if (p < 0) return assunto;
  const int inicio = p + int(separador.size());
  bool ok = false;
  // For "Pedido - 12" the number starts at 9, n is 12 and the result is "Pedido - 13". "Pedido -
  // abc" gives "Pedido - 1": whatever followed the separator is replaced.
  int n = assunto.mid(inicio, 5).toInt(&ok);
  if (!ok) n = 0;
  return assunto.left(inicio) + QString::number(n + 1);
}

void tfrmpreview::reset(TLigacaoRelatorio* dataset) {
  if (!dataset) return;
  // The aliases are set aside while the field list is read, so that it gives the field names.
  const QStringList antes = dataset->Aliases();
  dataset->SetAliases({});
  const QStringList campos = dataset->Campos();
  dataset->SetAliases(antes);
  QStringList pares;
  // A field NOME_CLIENTE gives the pair "NOME_CLIENTE=NOME CLIENTE".
  for (const QString& c : campos) pares << c + QLatin1Char('=') + LegendaDoCampo(c);
  buildaliaslist(pares);
  dataset->SetAliases(pares);
}

void tfrmpreview::buildaliaslist(const QStringList& pares) {
  AliasesLV->clear();
  for (const QString& par : pares) {
    // Splits at the first "="; a pair without one serves as both name and caption.
    const int igual = int(par.indexOf(QLatin1Char('=')));
    const QString nome = igual < 0 ? par : par.left(igual);
    QString legenda = igual < 0 ? par : par.mid(igual + 1);
    auto* item = new QTreeWidgetItem(AliasesLV);
    bool marcado = true;
    // A leading "-" marks an entry to leave unchecked: "CODIGO=-Código" shows "Código" without its
    // tick.
    if (legenda.startsWith(QLatin1Char('-'))) {
      legenda = legenda.mid(1, 255);
      marcado = false;
    }
    item->setText(0, legenda);
    item->setText(1, nome);
    item->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
  }
  if (AliasesLV->topLevelItemCount() > 0) AliasesLV->setCurrentItem(AliasesLV->topLevelItem(0));
}

void tfrmpreview::EnviarEmail() {
  // 1. The dialog, preset; anything but OK ends here.
  auto dialogo = std::make_unique<TfrmEnviaEmailRelatorio>(this);
  // Trimming only decides whether the preset is blank; the text goes in as it was given.
  if (!varEmailDestinatario.trimmed().isEmpty()) dialogo->edtAddressEmail->setText(varEmailDestinatario);
  if (!varNomeCliente.trimmed().isEmpty()) dialogo->edtAddressName->setText(varNomeCliente);
  if (!varDescricao.trimmed().isEmpty()) dialogo->edSubject->setText(varDescricao);
  if (TUIServicos::Atual().ExecutarModal(*dialogo) != QDialog::Accepted) return;
  // 2. The log and the progress.
  dialogo->Memo1->clear();
  dialogo->ProgressBar1->setValue(1);
  // 3. The subject's number.
  const QString assunto = ProximoAssunto(dialogo->edSubject->text());
  // 4. The message.
  TOvMail& mail = *dialogo->OvMail1;
  mail.Clear();
  mail.setIsHTML(false);
  mail.setSubject(assunto);
  // Has to come after the dialog was accepted, since it takes the recipient from the edited
  // fields.
  dialogo->AjustaParametrosDeEnvio();
  // One list entry per line of the text, empty lines included.
  mail.AltBody() = dialogo->mAltBody->toPlainText().split(QLatin1Char('\n'));
  // 5 and 6. The PDF of the shown pages, made in memory (no shared file on disk), inline.
  TMailAttachment* anexo = mail.Attachments().New();
  anexo->FileName = QStringLiteral("Relatorio.PDF");
  anexo->Description = QStringLiteral("Relatório");
  anexo->Disposition = adInline;
  anexo->Stream =
      Pronto().Paginas.PDF(MetadadosPDF(Pronto().Linhas.Titulo, QStringLiteral("ZUN TI - Relatório")));
  mail.Send(false);
  // 7. The dialog goes with the scope, also when a step raised.
}

void tfrmpreview::AbrirConfiguracaoEmail() {
  // The form also has this window as parent; deleting it here first detaches it, so it is not
  // freed twice.
  std::unique_ptr<QWidget> form(
      TRegistroFormularios::Criar(QStringLiteral("tfrmrq_configuracoes_sistema"), this));
  // Chooses the page before the form is shown; a missing routine raises, and the form is freed on
  // the way out.
  ChamarRotina(*form, "AbrirNaPagina", {QStringLiteral("&B - Opções do sistema"), QStringLiteral("E-mail")});
  if (auto* d = qobject_cast<QDialog*>(form.get())) TUIServicos::Atual().ExecutarModal(*d);
}
