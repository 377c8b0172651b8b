/*
 * Turns a note, its events or a number voiding into rendered pages and, on request, a PDF. Each
 * PrepareReport method loads the model, copies the owner's options, sets the current document,
 * fills the data tables, draws the pages and then adjusts the margins. That order matters: the
 * renderers read the tables through dados(), and margins can only be set on existing pages. All
 * paths share relatorio_ and pdf_, so each preparation replaces the pages of the one before.
 */
#include "fiscal/nfe/danfe/ovnfefr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// Called in the constructor's initialiser list, so a null owner throws before the base class is
// built with it.
TOvDFeDANFeReport* exigirDono(TOvDFeDANFeReport* dono) {
  if (!dono) throw EOvNFeException(QStringLiteral("AOwner deve ser do tipo TOvDFeDANFeReport"));
  return dono;
}

// Puts back the export filter's save dialog setting when the export ends, also by an error.
class RestauraDialogo {
 public:
  // The old value is saved before the body turns the dialog off. The guard holds a reference, so
  // the filter must outlive it.
  explicit RestauraDialogo(TOvExportacaoPDF& f) : f_(f), antes_(f.ShowDialog) { f_.ShowDialog = false; }
  ~RestauraDialogo() { f_.ShowDialog = antes_; }
  // A copy would restore the setting a second time, possibly over a later change.
  RestauraDialogo(const RestauraDialogo&) = delete;
  RestauraDialogo& operator=(const RestauraDialogo&) = delete;

 private:
  TOvExportacaoPDF& f_;
  bool antes_;
};

}  // namespace

void TOvRelatorio::LoadFromFile(const QString& arquivo) {
  QFile f(arquivo);
  // A failed open throws before Modelo and FileName are touched, so the previous model stays in
  // place.
  if (!f.open(QIODevice::ReadOnly))
    throw EOvNFeDANFEFR(QStringLiteral("Não foi possível ler o arquivo de impressão \"%1\": %2")
                            .arg(arquivo, f.errorString()));
  Modelo = QString::fromUtf8(f.readAll());
  FileName = arquivo;
}

void TOvRelatorio::LoadFromText(const QString& texto) {
  // The text has no file behind it, so the path of an earlier model must not remain.
  FileName.clear();
  Modelo = texto;
}

// Hands the document properties and the finished pages to the PDF writer. FileName must already be
// set and the report prepared.
void TOvExportacaoPDF::Exportar(const TOvRelatorio& relatorio) const {
  TOvMetadadosPDF m;
  m.Titulo = Title;
  m.Assunto = Subject;
  m.PalavrasChave = Keywords;
  m.Autor = Author;
  m.Criador = Creator;
  m.Produtor = Producer;
  m.IncorporarFontes = EmbeddedFonts;
  relatorio.Paginas.ExportarPDF(FileName, m);
}

TOvNFeFRClass::TOvNFeFRClass(TOvDFeDANFeReport* AOwner) : TOvNFeFRDados(exigirDono(AOwner)) {
  // These are starting values: exportar copies the three PDF options again and replaces the
  // subject before each export.
  pdf_.Background = IncorporarBackgroundPdf;
  pdf_.EmbeddedFonts = IncorporarFontesPdf;
  pdf_.PrintOptimized = OtimizaImpressaoPdf;
  pdf_.Subject = QStringLiteral("Exportando DANFE para PDF");
  pdf_.ShowProgress = false;
}

TOvNFeFRClass::~TOvNFeFRClass() = default;

QString TOvNFeFRClass::MarcaDaguaMSG() const {
  // Only an owner of type TOvNFeDANFEFR carries a watermark text; with any other owner the result
  // is empty.
  if (auto* c = dynamic_cast<const TOvNFeDANFEFR*>(DANFEClassOwner())) return c->MarcaDaguaMSG;
  return QString();
}

void TOvNFeFRClass::SetDataSetsToFrxReport() {
  // Runs at each model load, so the list is emptied first to keep names from piling up.
  relatorio_.DataSetsHabilitados.clear();
  for (const char* nome :
       {ovdanfe::Identificacao, ovdanfe::Emitente, ovdanfe::Destinatario, ovdanfe::DadosProdutos,
        ovdanfe::CalculoImposto, ovdanfe::Transportador, ovdanfe::Veiculo, ovdanfe::Volumes, ovdanfe::Eventos,
        ovdanfe::ISSQN, ovdanfe::Fatura, ovdanfe::LocalRetirada, ovdanfe::LocalEntrega,
        ovdanfe::InformacoesAdicionais, ovdanfe::Pagamento, ovdanfe::Parametros, ovdanfe::Duplicatas,
        ovdanfe::Inutilizacao})
    relatorio_.DataSetsHabilitados << QString::fromLatin1(nome);
}

// Gives the renderers a lookup by table name that ignores case and returns null for tables not
// enabled. The lambda captures this and searches when asked, so the result must not outlive the
// object.
TOvDadosRelatorio TOvNFeFRClass::dados() const {
  return TOvDadosRelatorio([this](const QString& nome) -> const TOvTabelaMemoria* {
    if (!relatorio_.DataSetsHabilitados.contains(nome, Qt::CaseInsensitive)) return nullptr;
    return DataSetByName(nome);
  });
}

// The property may hold either a path or the model text itself. Only a value ending in .FR3, in
// any letter case, is taken as a path; anything else that is not blank is loaded as text.
void TOvNFeFRClass::carregarModelo(Modelo tipo) {
  SetDataSetsToFrxReport();
  const QString& prop = tipo == Modelo::DANFE    ? FastFile
                        : tipo == Modelo::Evento ? FastFileEvento
                                                 : FastFileInutilizacao;
  const QString nome = tipo == Modelo::DANFE    ? QStringLiteral("do DANFE")
                       : tipo == Modelo::Evento ? QStringLiteral("do EVENTO")
                                                : QStringLiteral("de INUTILIZAÇÃO");
  if (prop.trimmed().isEmpty()) {
    // The event and voiding prints have layouts of their own: no model is needed for them.
    if (tipo != Modelo::DANFE) {
      relatorio_.LoadFromText(QString());
      return;
    }
    throw EOvNFeDANFEFR(QStringLiteral("Caminho do arquivo de impressão %1 não assinalado.").arg(nome));
  }
  if (prop.right(4).toUpper() != QLatin1String(".FR3")) {
    relatorio_.LoadFromText(prop);
    return;
  }
  // Checked before loading so that the message can say which of the three models has the wrong
  // path.
  if (!QFileInfo::exists(prop))
    throw EOvNFeDANFEFR(
        QStringLiteral("Caminho do arquivo de impressão %1 \"%2\" inválido.").arg(nome, prop));
  relatorio_.LoadFromFile(prop);
}

// The DANFE passes true; events and voidings pass false and leave the print mode, sheet and
// editing settings as they are.
void TOvNFeFRClass::opcoesDeImpressao(bool completas) {
  TOvDFeDANFeReport* o = DANFEClassOwner();
  relatorio_.Copias = o->NumCopias();
  relatorio_.MostrarSetup = o->MostraSetup;
  if (completas) {
    relatorio_.PrintMode = PrintMode;
    relatorio_.PrintOnSheet = PrintOnSheet;
    relatorio_.PermitirEdicao = false;
  }
  relatorio_.MostrarProgresso = o->MostraStatus;
  relatorio_.LegendasNosBotoes = ExibeCaptionButton;
  relatorio_.Zoom = ZoomModePadrao;
  relatorio_.BordaPreview = BorderIcon;  // the preview event applies it when the window opens
  // Must come after the model is loaded, since both load methods set FileName and would overwrite
  // the document name. An empty name or printer leaves the current setting alone.
  if (!o->NomeDocumento().isEmpty()) relatorio_.FileName = o->NomeDocumento();
  if (!o->Impressora.isEmpty()) relatorio_.Impressora = o->Impressora;
}

void TOvNFeFRClass::frxReportBeforePrint(TOvOpcoesRender& opcoes) {
  TNFe* nfe = NFe();
  // Only model 65 (NFC-e) gets a QR code text here.
  if (!nfe || nfe->Ide.modelo != 65) return;
  QString qr = nfe->infNFeSupl.qrCode.trimmed();
  // The QR code stored in the note wins; only when it is blank is the URL built from the note's
  // data. The recipient is then the foreign id if there is one, otherwise the CNPJ or CPF.
  if (qr.isEmpty()) {
    const QString dest = !nfe->Dest.idEstrangeiro.isEmpty() ? nfe->Dest.idEstrangeiro : nfe->Dest.CNPJCPF;
    qr = ServicosNFe().GetURLQRCode(nfe->Ide.cUF, nfe->Ide.tpAmb, ExtrairAlgarismos(nfe->infNFe.ID), dest,
                                    nfe->Ide.dEmi, nfe->Total.ICMSTot.vNF, nfe->Total.ICMSTot.vICMS,
                                    nfe->signature.DigestValue, nfe->infNFe.Versao());
  }
  opcoes.TextoQRCode = qr;
}

void TOvNFeFRClass::desenharNota(bool limparPaginas) {
  // Passing false adds the note's pages after those already drawn, which is how several notes end
  // up in one report.
  if (limparPaginas) relatorio_.Paginas.Limpar();
  TOvOpcoesRender opcoes;
  frxReportBeforePrint(opcoes);
  const TOvDadosRelatorio d = dados();
  // The layout is chosen from the loaded table, not from the note object, so CarregaDadosNFe must
  // have run for this note.
  if (d.Texto(QString::fromLatin1(ovdanfe::Identificacao), QStringLiteral("Mod_")) == QLatin1String("65"))
    OvDanfeRender::DANFCe(d, opcoes, relatorio_.Paginas);
  else
    OvDanfeRender::DANFeRetrato(d, opcoes, relatorio_.Paginas);
}

void TOvNFeFRClass::AplicarMargensPaginas() {
  const TOvDFeDANFeReport* o = DANFEClassOwner();
  for (TOvPaginaRelatorio& p : relatorio_.Paginas.Paginas) {
    // A margin of zero or less means not set: the page keeps the one the renderer gave it.
    if (o->MargemSuperior > 0) p.Margens.setTop(o->MargemSuperior);
    if (o->MargemInferior > 0) p.Margens.setBottom(o->MargemInferior);
    if (o->MargemEsquerda > 0) p.Margens.setLeft(o->MargemEsquerda);
    if (o->MargemDireita > 0) p.Margens.setRight(o->MargemDireita);
  }
}

// Prints the given note, or all notes of the owner's component when ANFE is null. The result is
// true only if at least one page was drawn, so an empty list gives false.
bool TOvNFeFRClass::PrepareReport(TNFe* ANFE) {
  carregarModelo(Modelo::DANFE);
  opcoesDeImpressao(true);
  relatorio_.Paginas.Limpar();
  bool resultado = false;
  if (ANFE) {
    SetNFe(ANFE);
    CarregaDadosNFe();
    desenharNota(true);
    resultado = relatorio_.Paginas.Count() > 0;
  } else {
    auto* comp = dynamic_cast<TOvNFeBase*>(DANFEClassOwner()->OvNFe());
    if (!comp) throw EOvNFeDANFEFR(QStringLiteral("Propriedade OvNFe não assinalada."));
    for (int i = 0; i < comp->NotasFiscaisCount(); ++i) {
      SetNFe(comp->NotaFiscalNFe(i));
      CarregaDadosNFe();
      // Only the first note clears the pages. After the loop the current note is the last one.
      desenharNota(i == 0);
      resultado = relatorio_.Paginas.Count() > 0;
    }
  }
  if (NFe()) AplicarMargensPaginas();
  return resultado;
}

bool TOvNFeFRClass::PrepareReportEvento(TNFe* ANFE) {
  carregarModelo(Modelo::Evento);
  opcoesDeImpressao(false);
  auto* servicos = dynamic_cast<TOvNFeServicosDANFE*>(DANFEClassOwner()->OvNFe());
  if (!servicos) throw EOvNFeDANFEFR(QStringLiteral("Propriedade OvNFe não assinalada."));
  const TOvEventoNFeImpressao* ev = servicos->EventoNFeImpressao();
  if (!ev) throw EOvNFeDANFEFR(QStringLiteral("Evento não foi assinalado."));
  SetEvento(ev);
  CarregaDadosEventos();
  TNFe* nota = ANFE;
  // Without a note from the caller, the first one in the component is used. The event can also be
  // printed with none.
  if (!nota)
    if (auto* comp = dynamic_cast<TOvNFeBase*>(DANFEClassOwner()->OvNFe());
        comp && comp->NotasFiscaisCount() > 0)
      nota = comp->NotaFiscalNFe(0);
  // Set even when null, so that a note from an earlier print does not stay current.
  SetNFe(nota);
  TOvOpcoesRender opcoes;
  if (nota) {
    relatorio_.Variaveis[QStringLiteral("PossuiNFe")] = QStringLiteral("'S'");
    CarregaDadosNFe();
    opcoes.PossuiNFe = true;
  }
  relatorio_.Paginas.Limpar();
  OvDanfeRender::Eventos(dados(), opcoes, relatorio_.Paginas);
  AplicarMargensPaginas();
  return true;
}

bool TOvNFeFRClass::PrepareReportInutilizacao() {
  carregarModelo(Modelo::Inutilizacao);
  opcoesDeImpressao(false);
  auto* servicos = dynamic_cast<TOvNFeServicosDANFE*>(DANFEClassOwner()->OvNFe());
  if (!servicos) throw EOvNFeDANFEFR(QStringLiteral("Propriedade OvNFe não assinalada."));
  const TOvRetInutNFeImpressao* inut = servicos->InutNFeImpressao();
  if (!inut) throw EOvNFeDANFEFR(QStringLiteral("INUTILIZAÇÃO não foi assinalada."));
  SetInutilizacao(inut);
  // A voiding concerns a range of numbers and not a note, so the current note is dropped before
  // the data is loaded.
  SetNFe(nullptr);
  CarregaDadosInutilizacao();
  relatorio_.Paginas.Limpar();
  OvDanfeRender::Inutilizacao(dados(), TOvOpcoesRender{}, relatorio_.Paginas);
  AplicarMargensPaginas();
  return true;
}

TOvRelatorio* TOvNFeFRClass::GetPreparedReport() {
  // Returns null for a blank model, where carregarModelo would throw. The pointer refers to a
  // member of this object: the caller must not delete it, and the next preparation changes its
  // contents.
  if (FastFile.trimmed().isEmpty()) return nullptr;
  return PrepareReport(nullptr) ? &relatorio_ : nullptr;
}

TOvRelatorio* TOvNFeFRClass::GetPreparedReportEvento() {
  return PrepareReportEvento(nullptr) ? &relatorio_ : nullptr;
}

TOvRelatorio* TOvNFeFRClass::GetPreparedReportInutilizacao() {
  return PrepareReportInutilizacao() ? &relatorio_ : nullptr;
}

// Writes the prepared pages under the owner's PDF folder. The options are copied at this point so
// that changes made since construction take effect.
void TOvNFeFRClass::exportar(const QString& nomeArquivo, const QString& titulo) {
  const QString sistema = DANFEClassOwner()->Sistema;
  pdf_.Author = pdf_.Creator = pdf_.Producer = sistema;
  pdf_.Title = pdf_.Subject = pdf_.Keywords = titulo;
  pdf_.EmbeddedFonts = IncorporarFontesPdf;
  pdf_.Background = IncorporarBackgroundPdf;
  pdf_.PrintOptimized = OtimizaImpressaoPdf;
  // Keeps the save dialog off until this method ends, including when creating the folder or
  // exporting throws.
  RestauraDialogo dialogo(pdf_);
  pdf_.FileName = ComBarraFinal(DANFEClassOwner()->PathPDF()) + nomeArquivo;
  const QString pasta = QFileInfo(pdf_.FileName).absolutePath();
  // mkpath also creates missing parent folders and succeeds if the folder already exists.
  if (!QDir().mkpath(pasta))
    throw EOvNFeDANFEFR(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
  pdf_.Exportar(relatorio_);
}

void TOvNFeFRClass::ImprimirDANFEPDF(TNFe* ANFE) {
  if (!PrepareReport(ANFE)) {
    // An empty FileName shows that no PDF came from this call, instead of leaving the name of the
    // previous one.
    pdf_.FileName.clear();
    return;
  }
  // PrepareReport has set the current note. When several were printed together, the file is named
  // after the last.
  exportar(ExtrairAlgarismos(NFe()->infNFe.ID) + QStringLiteral("-nfe.pdf"),
           QStringLiteral("Nota Fiscal Eletrônica"));
}

void TOvNFeFRClass::ImprimirEVENTOPDF(TNFe* ANFE) {
  if (!PrepareReportEvento(ANFE)) {
    pdf_.FileName.clear();
    return;
  }
  // Must precede front(), which is undefined on an empty container.
  if (!Evento() || Evento()->Evento.empty())
    throw EOvNFeDANFEFR(QStringLiteral("Nenhum evento carregado: o PDF do evento não foi gerado."));
  // The event's id without its "ID": event type, access key and two-digit sequence.
  const TOvInfEventoImpressao& ev = Evento()->Evento.front().InfEvento;
  // The sequence is padded to two digits, so 1 becomes "01" and 12 stays "12". With several
  // events, the first one names the file.
  const QString id =
      ev.TipoEvento + ev.chNFe + QStringLiteral("%1").arg(ev.nSeqEvento, 2, 10, QLatin1Char('0'));
  exportar(id + QStringLiteral("-procEventoNFe.pdf"), QStringLiteral("Eventos Nota Fiscal Eletrônica"));
}

void TOvNFeFRClass::ImprimirINUTILIZACAOPDF(TNFe*) {
  if (!PrepareReportInutilizacao()) {
    pdf_.FileName.clear();
    return;
  }
  // Only the digits of the id go into the file name, so a letter prefix is dropped.
  exportar(ExtrairAlgarismos(Inutilizacao()->Id) + QStringLiteral("-procInutNFe.pdf"),
           QStringLiteral("Inutilização de Numeração"));
}
