// The workbench's NF-e component and its settings page: the component with its DANFE printer
// and mailer, PreparaConfiguracaoNFe, reading, saving and cancelling the settings, "Status do
// Serviço", the library combos, the certificate buttons and the emitter's city picker.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include "core/abreformularios.h"
#include "core/escolhacidade.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ovnfe.h"
#include "platform/ui/uiservicos.h"
#include "workbench/configloja.h"
#include "workbench/configuracaonfe.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/guardas.h"
#include "workbench/paginaconfiguracoesnfe.h"

// Moves the NF-e settings between the ini file, the component OvNFe1 and the settings page.
// LerConfiguracaoNFe carries them from file to component and page, GravarConfiguracaoNFe from page
// to file; saving and the status query run the second and then the first, so the component works
// with what was on the page. montaConfiguracaoNFe must run before the rest, which use its objects
// untested, while RQDados and ConfigLoja may be null and their share is then skipped.
QString TfrmRQ_Entr_Nota_Fiscal::PastaPrograma() const {
  return RQDados ? RQDados->PastaPrograma() : QCoreApplication::applicationDirPath();
}

void TfrmRQ_Entr_Nota_Fiscal::montaConfiguracaoNFe() {
  // 7. The component, its DANFE printer (PDF folder and template beside the program) and mailer.
  componenteNFe_ = std::make_unique<TComponenteNFe>(PastaPrograma());
  // A borrowed pointer: componenteNFe_ keeps ownership, so OvNFe1 is valid only as long as that
  // object lives.
  OvNFe1 = componenteNFe_->OvNFe1.get();
  OvNFe1->OnStatusChange = [this](TOvNFe* nfe) { OvNFe1StatusChange(nfe->Status()); };
  // The ini takes its name from the executable but its folder from PastaPrograma: loja.exe gives
  // loja.ini, and renaming the program makes it use another file.
  const QString arquivo =
      QDir(PastaPrograma())
          .filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                    QStringLiteral(".ini"));
  configuracaoNFe_ = std::make_unique<TConfiguracaoNFe>(PastaPrograma(), arquivo);

  PaginaConfiguracoes = new TPaginaConfiguracoesNFe(PastaPrograma(), tabConfigurarNFE);
  PaginaConfiguracoes->setObjectName(QStringLiteral("pnConfiguracoesNFe"));
  tabConfigurarNFE->layout()->addWidget(PaginaConfiguracoes);
  PaginaConfiguracoes->SSL = [this] { return &OvNFe1->SSL(); };
  PaginaConfiguracoes->AoStatusServico = [this] { messagedlgs(StatusDoServico(), mtInformation, {mbOK}); };
  // Starts from the values on the page, not from the file, so unsaved edits in other fields
  // survive when Mostrar refills it.
  PaginaConfiguracoes->AoMudarBiblioteca = [this](int combo, int valor) {
    TDadosConfigNFe d = PaginaConfiguracoes->Valores();
    TConfiguracaoNFe::MudaBiblioteca(*OvNFe1, combo, valor, d);
    PaginaConfiguracoes->Mostrar(d);
  };
  PaginaConfiguracoes->AoBotaoCertificado = [this](const QString& b) { botaoCertificado(b); };
  PaginaConfiguracoes->AoEscolherCidade = [this](const QString& t) { escolheCidadeEmitente(t); };

  connect(actSalvarConfiguracoesNFE, &QAction::triggered, this,
          &TfrmRQ_Entr_Nota_Fiscal::SalvarConfiguracoesNFE);
  connect(actCancelarAlteracoes, &QAction::triggered, this, &TfrmRQ_Entr_Nota_Fiscal::CancelarAlteracoes);

  if (ConfigLoja) PaginaConfiguracoes->VinculaConfiguracao(ConfigLoja->TBConfig);
}

void TfrmRQ_Entr_Nota_Fiscal::PreparaConfiguracaoNFe() {
  // The combos are filled first so that Mostrar, called while reading, finds entries to select.
  PaginaConfiguracoes->PreencheCombos();
  // Must come before the assignment below, since Aplicar configures OvNFe1 from the file and could
  // undo it. Later reads apply the file again without repeating that assignment.
  LerConfiguracaoNFe();
  // Right after start the SOAP envelopes are saved, whatever "SalvarSOAP" says.
  OvNFe1->Configuracoes().WebServices().Salvar = true;
}

void TfrmRQ_Entr_Nota_Fiscal::LerConfiguracaoNFe() {
  TDadosConfigNFe d = configuracaoNFe_->Ler();
  // Copied before Aplicar runs, so the warnings from reading are kept whatever it does to the
  // list; those present afterwards are appended.
  QStringList avisos = configuracaoNFe_->Avisos();
  // This one setting comes through RQDados and replaces what Ler returned, before the component
  // and the page receive it. Without RQDados the value from Ler stands.
  if (RQDados) d.NaoPerguntarFinanceiro = TConfiguracaoNFe::LeNaoPerguntarFinanceiro(*RQDados);
  configuracaoNFe_->Aplicar(d, *OvNFe1);
  avisos << configuracaoNFe_->Avisos();
  PaginaConfiguracoes->Mostrar(d);
  if (avisos.isEmpty()) return;
  // At creation and while the start builds the hidden pages the warnings wait until the window is
  // up and its start has run.
  const QString texto = avisos.join(QLatin1Char('\n'));
  // The zero timer fires once control is back in the event loop. It holds its own copy of the
  // text, and passing this as context drops the call if the form is destroyed first.
  if (isVisible() && !PaginasPendentes())
    messagedlgs(texto, mtWarning, {mbOK});
  else
    QTimer::singleShot(0, this, [texto] { messagedlgs(texto, mtWarning, {mbOK}); });
}

// One page feeds up to three stores: the ini, the ConfigLoja data and the flag kept through
// RQDados. OvNFe1 is not touched, so callers read the settings back afterwards.
void TfrmRQ_Entr_Nota_Fiscal::GravarConfiguracaoNFe() {
  const TDadosConfigNFe d = PaginaConfiguracoes->Valores();
  configuracaoNFe_->Gravar(d);
  if (ConfigLoja) ConfigLoja->Gravar();
  if (RQDados) TConfiguracaoNFe::GravaNaoPerguntarFinanceiro(*RQDados, d.NaoPerguntarFinanceiro);
}

void TfrmRQ_Entr_Nota_Fiscal::voltaDasConfiguracoes() {
  // With PaginaAnterior empty or NFEFERRAMENTAS the user lands on PESQUISA; any other value is the
  // page to return to.
  MostraPagina(PaginaAnterior.isEmpty() || PaginaAnterior == QLatin1String("NFEFERRAMENTAS")
                   ? QStringLiteral("PESQUISA")
                   : PaginaAnterior);
  // Signals are blocked so that switching the ribbon tab does not trigger its change handlers,
  // which could move away from the page just chosen.
  const QSignalBlocker b(bsRibbon1);
  bsRibbon1->setCurrentWidget(rbpEdicao);
}

void TfrmRQ_Entr_Nota_Fiscal::SalvarConfiguracoesNFE() {
  try {
    // Checked before anything is written: a refusal shows its message and leaves the page open
    // with the edits intact.
    TConfiguracaoNFe::ConfereVersao(PaginaConfiguracoes->Valores());
  } catch (const ERecusa& r) {
    TUIServicos::Atual().MensagemPadrao(r.Message(), mtWarning, {mbOK});
    return;
  }
  GravarConfiguracaoNFe();
  LerConfiguracaoNFe();
  voltaDasConfiguracoes();
}

void TfrmRQ_Entr_Nota_Fiscal::CancelarAlteracoes() {
  // Reading the file again overwrites the edits on the page and reapplies the stored settings to
  // OvNFe1, which a library change may have altered already.
  LerConfiguracaoNFe();
  if (ConfigLoja) ConfigLoja->Cancelar();
  voltaDasConfiguracoes();
}

QString TfrmRQ_Entr_Nota_Fiscal::StatusDoServico() {
  // Asking for the status also saves the page, because the query runs on OvNFe1 and the edits
  // reach it only through the file.
  GravarConfiguracaoNFe();
  LerConfiguracaoNFe();
  // Both guards are named locals so that they last until the query on the return line has
  // finished, and they are released even if it throws.
  const TGuardaTratadorErros tratador;
  const TGuardaOcupado ocupado(acoes_.values());
  return TConfiguracaoNFe::StatusDoServico(*OvNFe1);
}

// The button is identified by its caption, so a caption changed on the page must be changed here
// too.
void TfrmRQ_Entr_Nota_Fiscal::botaoCertificado(const QString& botao) {
  using TInfo = TConfiguracaoNFe::TInfoCertificado;
  TDFeSSL& ssl = OvNFe1->SSL();
  const struct {
    const char* botao;
    TInfo info;
  } infos[] = {{"Data de Validade", TInfo::Validade},
               {"Num.Série", TInfo::NumeroSerie},
               {"Subject Name", TInfo::Subject},
               {"CNPJ", TInfo::CNPJ},
               {"Issuer Name", TInfo::Issuer}};
  for (const auto& i : infos) {
    // Decoded as UTF-8 because "Num.Série" has an accented letter that would not match if read as
    // Latin-1.
    if (botao != QString::fromUtf8(i.botao)) continue;
    const QString texto = TConfiguracaoNFe::InformacaoCertificado(ssl, i.info);
    // Only the CNPJ is also put on the clipboard, replacing what was there.
    if (i.info == TInfo::CNPJ) QApplication::clipboard()->setText(texto);
    TUIServicos::Atual().MensagemPadrao(texto, mtInformation, {mbOK});
    return;
  }
  // The digest and X509 tests answer in the (hidden) answers memo.
  QPlainTextEdit* resposta = PaginaConfiguracoes->MemoResp;
  if (botao == QLatin1String("Leitura de X509")) {
    resposta->appendPlainText(TConfiguracaoNFe::LeituraX509(ssl, PaginaConfiguracoes->mmX509->toPlainText()));
    return;
  }
  // Reached by every caption not matched above, so a new button without its own branch would run
  // the digest test.
  resposta->appendPlainText(TConfiguracaoNFe::ResumoSHA256(ssl, PaginaConfiguracoes->edtSha256->text(),
                                                           PaginaConfiguracoes->cbAssinar->isChecked()));
}

void TfrmRQ_Entr_Nota_Fiscal::escolheCidadeEmitente(const QString& texto) {
  if (!ConfigLoja) return;
  // The system's city picker; nothing until the cities registry exists.
  std::optional<TCidadeEscolhida> cidade;
  try {
    cidade = EscolheCidade(texto);
  } catch (const EFormularioIndisponivel&) {
    return;
  }
  // An empty result leaves the city in ConfigLoja unchanged.
  if (cidade) ConfigLoja->DefineCidade(cidade->codCidade);
}
