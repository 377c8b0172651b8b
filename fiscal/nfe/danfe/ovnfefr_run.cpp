// Showing and printing the prepared pages, and the template DANFE component.
#include <QPrinter>

#include "fiscal/nfe/danfe/ovnfefr.h"
#include "platform/ui/uiservicos.h"

namespace {

// Prints the prepared pages without a preview, taking printer, copies and document name from the
// report.
void imprimirNaImpressora(TOvRelatorio& r) {
  QPrinter impressora(QPrinter::HighResolution);
  // Without a name QPrinter stays on the system's default printer.
  if (!r.Impressora.isEmpty()) impressora.setPrinterName(r.Impressora);
  // Zero or negative copies count as one.
  impressora.setCopyCount(qMax(1, r.Copias));
  impressora.setDocName(r.FileName.isEmpty() ? QStringLiteral("DANFE") : r.FileName);
  // A false answer from the dialog ends the printing silently: nothing is printed and nothing is
  // raised.
  if (r.MostrarSetup && !TUIServicos::Atual().EscolherImpressora(impressora)) return;
  // Tested after the dialog, since the choice made there can replace the configured printer.
  if (!impressora.isValid())
    throw EOvNFeDANFEFR(QStringLiteral("Impressora \"%1\" não encontrada.").arg(r.Impressora));
  r.Paginas.Imprimir(impressora);
}

// A static inside the function is built on first use, so the preview can be installed even while
// other globals are still being initialized.
std::function<void(TOvRelatorio&)>& previewPadrao() {
  static std::function<void(TOvRelatorio&)> p;
  return p;
}

}  // namespace

// One preview serves all objects of the program; an empty function removes it.
void TOvNFeFRClass::DefinirPreviewPadrao(std::function<void(TOvRelatorio&)> preview) {
  previewPadrao() = std::move(preview);
}

void TOvNFeFRClass::exibir() {
  // The preview is this object's own or the program's (installed at its start); a program
  // without one (the command-line driver) cannot show a preview.
  if (DANFEClassOwner()->MostraPreview) {
    if (MostrarPreview)
      MostrarPreview(relatorio_);
    else if (previewPadrao())
      previewPadrao()(relatorio_);
    else
      throw EOvNFeDANFEFR(QStringLiteral("Visualização de impressão não disponível neste programa."));
  } else if (Imprimir) {
    // With the preview off, the object's own print function, when set, replaces the direct
    // printing.
    Imprimir(relatorio_);
  } else {
    imprimirNaImpressora(relatorio_);
  }
}

// When PrepareReport answers false, nothing is shown or printed.
void TOvNFeFRClass::ImprimirDANFE(TNFe* ANFE) {
  if (PrepareReport(ANFE)) exibir();
}

void TOvNFeFRClass::ImprimirDANFEResumido(TNFe* ANFE) { ImprimirDANFE(ANFE); }

void TOvNFeFRClass::ImprimirEVENTO(TNFe* ANFE) {
  if (PrepareReportEvento(ANFE)) exibir();
}

// The note is ignored: this report is prepared without one.
void TOvNFeFRClass::ImprimirINUTILIZACAO(TNFe*) {
  if (PrepareReportInutilizacao()) exibir();
}

TOvNFeDANFEFR::TOvNFeDANFEFR() : FdmDanfe(std::make_unique<TOvNFeFRClass>(this)) {}

TOvNFeDANFEFR::~TOvNFeDANFEFR() = default;

void TOvNFeDANFEFR::ImprimirDANFE(TNFe* ANFe) { FdmDanfe->ImprimirDANFE(ANFe); }
void TOvNFeDANFEFR::ImprimirDANFEResumido(TNFe* ANFe) { FdmDanfe->ImprimirDANFEResumido(ANFe); }
void TOvNFeDANFEFR::ImprimirEVENTO(TNFe* ANFe) { FdmDanfe->ImprimirEVENTO(ANFe); }
void TOvNFeDANFEFR::ImprimirINUTILIZACAO(TNFe* ANFe) { FdmDanfe->ImprimirINUTILIZACAO(ANFe); }

void TOvNFeDANFEFR::ImprimirDANFEPDF(TNFe* ANFe) {
  // Cleared first, so that if the export raises, the path of an earlier PDF is not taken for this
  // one's.
  arquivoPDF_.clear();
  FdmDanfe->ImprimirDANFEPDF(ANFe);
  arquivoPDF_ = FdmDanfe->frxPDFExport().FileName;
}

void TOvNFeDANFEFR::ImprimirEVENTOPDF(TNFe* ANFe) {
  arquivoPDF_.clear();
  FdmDanfe->ImprimirEVENTOPDF(ANFe);
  arquivoPDF_ = FdmDanfe->frxPDFExport().FileName;
}

void TOvNFeDANFEFR::ImprimirINUTILIZACAOPDF(TNFe* ANFe) {
  arquivoPDF_.clear();
  FdmDanfe->ImprimirINUTILIZACAOPDF(ANFe);
  arquivoPDF_ = FdmDanfe->frxPDFExport().FileName;
}
