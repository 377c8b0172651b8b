// The workbench's NF-e road: "Confirmar [F9]", "Gerar XML", "Criar e enviar NFe" and "Enviar NFe
// Email", the answer memo, the "Parcelas" tab and the note totals.
#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "documents/totaisnota.h"
#include "documents/venda.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "platform/ui/uiservicos.h"
#include "workbench/configloja.h"
#include "workbench/configuracaonfe.h"
#include "workbench/emissaonfe.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/guardas.h"
#include "workbench/notaslancadas.h"
#include "workbench/paginaconfiguracoesnfe.h"
#include "workbench/painelcabecalho.h"
#include "workbench/painelparcelas.h"

namespace {

// Insert counts as well as edit, since field values can be written in both states. A null dataset
// gives false, so callers need no check of their own.
bool editando(zun::data::TDataSet* d) {
  return d &&
         (d->State() == zun::data::TDataSetState::dsEdit || d->State() == zun::data::TDataSetState::dsInsert);
}

// A closed or empty dataset has no current row, so this is tested before fields are read. Null is
// tested first because the other two calls go through the pointer.
bool temDocumento(zun::data::TDataSet* d) { return d && d->Active() && !d->IsEmpty(); }

}  // namespace

void TfrmRQ_Entr_Nota_Fiscal::montaEmissao() {
  // Without data access or the notes module nothing is created or connected here; the lambdas
  // below rely on both being present.
  if (!RQDados || !Notas) return;
  PainelParcelas = new TPainelParcelas(*RQDados, TBNotas_Lancadas,
                                       ConfigLoja ? ConfigLoja->TBFormasPagamento : nullptr, tabParcelas);
  tabParcelas->layout()->addWidget(PainelParcelas);
  PainelParcelas->EditaFormasPagamento = [this] {
    AbreFormasDePagamento(ConfigLoja ? ConfigLoja->TBFormasPagamento : nullptr);
  };
  // Makes the instalments follow the current note by its codvenda. It is registered after the
  // panel is created because the lambda uses PainelParcelas without a check.
  Notas->RegistrarDetalhe([this](int codvenda) { PainelParcelas->AbreParcelasNota(codvenda); });

  // The totals of the document being edited, from its items.
  AtualizaTotaisNota = [this] {
    // In browse state the call does nothing, so the action and ConfirmaDocumento can both call it
    // without testing the state first.
    if (!editando(TBNotas_Lancadas)) return;
    TCamposVendaDataSet cab(*TBNotas_Lancadas);
    const TEmitenteNFe e = EmitenteDaLoja(*RQDados);
    const bool aproximados = PaginaConfiguracoes && PaginaConfiguracoes->chkAproximados &&
                             PaginaConfiguracoes->chkAproximados->isChecked();
    ::AtualizaTotaisNota(*RQDados, cab, e.Simples(), aproximados);
  };
  if (actAtualizaCalculos)
    connect(actAtualizaCalculos, &QAction::triggered, this, [this] {
      if (AtualizaTotaisNota) AtualizaTotaisNota();
    });

  connect(actConverterVenda, &QAction::triggered, this, [this] {
    if (memoResposta) memoResposta->clear();
    ConfirmaDocumento();
  });
  if (QAction* a = Acao(QStringLiteral("actNotaFiscalEletronica")))
    connect(a, &QAction::triggered, this, [this] {
      // This path goes straight to EnviaNFe and so skips the totals, the instalments and the
      // reprint question of ConfirmaDocumento. The guard lasts until the lambda returns.
      const TGuardaTratadorErros tratador;
      EnviaNFe();
    });
  LigaPorta(QStringLiteral("mnGerarXML"), [this] {
    // The request travels in this flag: ConfirmaDocumento leads to EnviaNFe, which reads it and
    // picks GeraXMLAssinado instead of a transmission.
    GerarNovoXMLdaNota = true;
    if (memoResposta) memoResposta->clear();
    ConfirmaDocumento();
  });
  if (auto* m = findChild<QAction*>(QStringLiteral("mnEmailNotaAtual")))
    connect(m, &QAction::triggered, Acao(QStringLiteral("actEnviarNFEEMail")), &QAction::trigger);
  if (QAction* a = Acao(QStringLiteral("actEnviarNFEEMail")))
    connect(a, &QAction::triggered, this, [this] { EnviaEmailNotaAtual(); });
  // Drops whatever was connected to this action before, so one click does not run an earlier
  // handler as well as the one linked next.
  if (auto* a = findChild<QAction*>(QStringLiteral("mnEmailEscolherXML"))) a->disconnect();
  LigaPorta(QStringLiteral("mnEmailEscolherXML"), [this] { EnviaEmailEscolherXML(); });
}

// Reached from the emission through ui.AbreCertificado and from btnTransmiteCCEClick when the
// result of a correction letter sets Certificado.
void TfrmRQ_Entr_Nota_Fiscal::AbreAbaCertificado() {
  bsRibbon1->setCurrentWidget(rbpConfiguraNFE);
  PaginaAnterior = QStringLiteral("EDICAO");
  MostraPagina(QStringLiteral("NFEFERRAMENTAS"));
  // Edit is called only from browse state with a row present, so a settings change already in
  // progress is left as it is.
  if (ConfigLoja && temDocumento(ConfigLoja->TBConfig) &&
      ConfigLoja->TBConfig->State() == zun::data::TDataSetState::dsBrowse)
    ConfigLoja->TBConfig->Edit();
  pgGerenciaNFE->setCurrentIndex(0);
  if (PaginaConfiguracoes && PaginaConfiguracoes->pgConfiguracoes)
    PaginaConfiguracoes->pgConfiguracoes->setCurrentIndex(1);
}

TConfigEmailNFe TfrmRQ_Entr_Nota_Fiscal::ConfigEmail() const {
  if (!PaginaConfiguracoes) return {};
  const TDadosConfigNFe d = PaginaConfiguracoes->Valores();
  // The values are matched by position, so their order must follow the members of TConfigEmailNFe.
  // The message becomes one list entry per line: "a\nb" gives two.
  return {d.EmailHost, d.EmailPort,    d.EmailUser,
          d.EmailPass, d.EmailAssunto, d.EmailMensagem.split(QLatin1Char('\n')),
          d.EmailSSL,  d.EmailAutoTLS};
}

// Builds an emission over the current note with its dialogs, callbacks and options. Callers first
// make sure that there is a note and a component, because both are dereferenced here.
std::unique_ptr<TEmissaoNFe> TfrmRQ_Entr_Nota_Fiscal::NovaEmissao() {
  // The emission works on the note through its fields, so the row is put in edit first unless it
  // is already being edited or inserted.
  if (!editando(TBNotas_Lancadas)) TBNotas_Lancadas->Edit();
  // Kept in a member so that the field adapter still exists after this function returns. Each call
  // replaces it, so finish with one emission before making the next.
  camposEmissao_ = std::make_unique<TCamposVendaDataSet>(*TBNotas_Lancadas);
  TInterfaceEmissao ui;
  ui.Pergunta = [](const QString& p) { return messagedlgs(p, mtConfirmation, {mbYes, mbNo}) == mrYes; };
  ui.Erro = [](const QString& m) { messagedlgs(m, mtError, {mbOK}); };
  ui.Aviso = [](const QString& m) { messagedlgs(m, mtWarning, {mbOK}); };
  ui.Resposta = [this](const QString& m) {
    if (memoResposta) memoResposta->appendPlainText(m);
  };
  ui.LimpaResposta = [this] {
    if (memoResposta) memoResposta->clear();
  };
  ui.AbreCertificado = [this] { AbreAbaCertificado(); };
  ui.Imprime = ImprimeDANFE;
  ui.EditaPessoa = [this] {
    if (PainelCabecalho) PainelCabecalho->EditaClienteFornecedor();
  };
  ui.GravaCabecalho = [this] {
    // Saving ends the edit, so the note is reopened at once for the fields the emission may still
    // write.
    Notas->GravaNota();
    TBNotas_Lancadas->Edit();
  };
  ui.VaiParaItens = [this] {
    if (PainelCabecalho) PainelCabecalho->VaiParaItens();
  };
  auto e = std::make_unique<TEmissaoNFe>(*RQDados, *OvNFe1, *camposEmissao_, ui);
  if (PaginaConfiguracoes) {
    const TDadosConfigNFe d = PaginaConfiguracoes->Valores();
    e->PastaNFe = d.PathNFe;
    e->Email = ConfigEmail();
    // The mail server is checked against the same trusted authorities as the tax authority's.
    if (OvNFe1) e->Email.ArquivoCAs = OvNFe1->SSL().ArquivoCAsHTTP;
    e->Opcoes.VersaoDF = d.VersaoDF;
    // Only the value 1 turns homologation on; 0 leaves it off.
    e->Opcoes.Homologacao = d.Ambiente == 1;
    e->Opcoes.RespTecnico = d.RespTecnico;
    // The page's value counts from zero and the option from one: a stored 0 becomes type 1.
    e->Opcoes.TipoDANFE = d.DANFETipo + 1;
    e->Opcoes.SemAproximados =
        PaginaConfiguracoes->chkAproximados && PaginaConfiguracoes->chkAproximados->isChecked();
  }
  // These four keys come from the stored settings and not from the page, so they are filled even
  // when there is no settings page.
  const QString raiz = QStringLiteral("NFe\\Config");
  e->Opcoes.RespCNPJ = RQDados->lechavestring(raiz, QString(), QStringLiteral("RespTecCNPJ"));
  e->Opcoes.RespContato = RQDados->lechavestring(raiz, QString(), QStringLiteral("RespTecContato"));
  e->Opcoes.RespEmail = RQDados->lechavestring(raiz, QString(), QStringLiteral("RespTecEmail"));
  e->Opcoes.RespFone = RQDados->lechavestring(raiz, QString(), QStringLiteral("RespTecFone"));
  return e;
}

void TfrmRQ_Entr_Nota_Fiscal::ConfirmaDocumento() {
  if (!temDocumento(TBNotas_Lancadas)) return;
  const bool autorizada =
      NotaAutorizada(TBNotas_Lancadas->FieldByName(QStringLiteral("STATUSNFE")).AsString());
  // Outside standalone mode no XML is generated here, so a request left by mnGerarXML is dropped
  // instead of waiting for a later EnviaNFe.
  if (!Standalone()) GerarNovoXMLdaNota = false;
  if (Standalone() && autorizada) {
    // An authorised note is never rebuilt: it is reprinted and mailed from its stored XML.
    const bool sim =
        messagedlgs(
            QStringLiteral("Esta nota já foi autorizada. Deseja reimprimir o DANFE e reenviar o e-mail a "
                           "partir do XML autorizado?"),
            mtWarning, {mbYes, mbNo}) == mrYes;
    // Cleared before the answer is looked at, so a refusal also leaves no pending request behind.
    GerarNovoXMLdaNota = false;
    if (!sim) return;
    const TGuardaTratadorErros tratador;
    const TGuardaOcupado ocupado(acoes_.values());
    NovaEmissao()->ReimprimeAutorizada();
    return;
  }
  // The order matters: payment type, then totals, then instalments, so that the plan is calculated
  // after the totals are refreshed. GravaNota stores the result and Edit reopens the row for the
  // emission.
  if (editando(TBNotas_Lancadas) && PainelParcelas) {
    TBNotas_Lancadas->FieldByName(QStringLiteral("TIPOPAGAMENTO")).SetValue(PainelParcelas->TipoPagamento());
    // The note's totals and its plan as the panel gives them, before the note is built.
    if (AtualizaTotaisNota) AtualizaTotaisNota();
    PainelParcelas->CalculaParcelasNota();
    Notas->GravaNota();
    TBNotas_Lancadas->Edit();
  }
  // When hosted, the confirmation belongs to the ConfirmaCompra callback; if none is set, the work
  // ends with the save above.
  if (!Standalone()) {
    if (ConfirmaCompra) ConfirmaCompra();
    return;
  }
  if (TBNotas_Lancadas->FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger() == trCompraImportada &&
      autorizada &&
      messagedlgs(QStringLiteral(
                      "Esta é uma nota de entrada.\r\n\r\nTransmitir NFe de compra? \r\n\r\nEm caso negativo "
                      "o sistema irá apenas confirmar ela no estoque e financeiro."),
                  mtWarning, {mbYes, mbNo}) != mrYes) {
    if (ConfirmaCompra) ConfirmaCompra();
    return;
  }
  const TGuardaTratadorErros tratador;
  EnviaNFe();
}

bool TfrmRQ_Entr_Nota_Fiscal::EnviaNFe() {
  if (!temDocumento(TBNotas_Lancadas) || !OvNFe1) return false;
  const TGuardaOcupado ocupado(acoes_.values());
  // The flag is taken and cleared before anything can throw, so a failed generation does not turn
  // the next plain send into another one. It serves one run: true gives GeraXMLAssinado now and
  // EnviaNFe next time.
  const bool gerar = GerarNovoXMLdaNota;
  GerarNovoXMLdaNota = false;
  std::unique_ptr<TEmissaoNFe> e = NovaEmissao();
  const bool r = gerar ? e->GeraXMLAssinado() : e->EnviaNFe();
  // Runs for a true and a false result alike, because the note's state may have changed in either
  // case.
  MostraPaginaPorEstado();
  return r;
}

void TfrmRQ_Entr_Nota_Fiscal::EnviaEmailNotaAtual() {
  if (!temDocumento(TBNotas_Lancadas) || !OvNFe1) return;
  NovaEmissao()->EnviaEmailNotaArquivo();
}

void TfrmRQ_Entr_Nota_Fiscal::EnviaEmailEscolherXML() {
  // A note is required even though the file is chosen by hand, because NovaEmissao is built over
  // the current row.
  if (!OvNFe1 || !temDocumento(TBNotas_Lancadas)) return;
  const std::optional<QString> para =
      TUIServicos::Atual().PedirTexto(QStringLiteral("Enviar Email"), QStringLiteral("Email de destino"));
  if (!para || para->trimmed().isEmpty()) return;
  const QString pasta = PaginaConfiguracoes ? PaginaConfiguracoes->Valores().PathNFe : QString();
  const QString arquivo = EscolheArquivoNFe(pasta);
  if (arquivo.isEmpty()) return;
  NovaEmissao()->EnviaEmailArquivo(arquivo, *para);
}
